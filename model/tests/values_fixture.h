#pragma once

// Fixture of the value-node tests: a small schema whose individual record holds
// one field of each value-node kind, the record tree built on it, a recording
// fake of the UI's editing controls, and a minimal GEDCOM field reader and
// writer for golden round trips.

#include "core/geometry.h"
#include "model/tests/nullsink_fixture.h"
#include "model/tests/fixture_typeids.h"
#include "model/tree/editorfactory.h"
#include "model/values/valueeditor.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/values/enumnode.h"
#include "model/stream/gedcomline.h"
#include "model/stream/gedcomstream.h"
#include "model/values/namenode.h"
#include "model/tree/nodefactory.h"
#include "model/values/recordflags.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/values/textnode.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"
#include "model/values/valuenode.h"

#include "testing/testenv.h"

#include "nodeclass_saver.h"
#include "schema_testutil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <memory>
#include <vector>

namespace ValuesTest {

using namespace FixtureTypeId;

// Type ids of the fixture schema (those of the program's schema where it has
// the field).
enum : int {
    kNpfx = 3086,
    kNsfx = 3087,
    kUsed = 3140,
    kGivn = 3063,
    kSurn = 3123,
    kSpfx = 3117,
    kNameNote = 3085,
    kRefn = 3102,         // CEditNode, always written (custom-tag bit is not settable: attribute bit)
    kNumText = 3190,      // CEditNode with the numeric-text mark
    kNote = 3085,         // CEditMultiNode, inline twin form, continuation allowed
    kText = 3125,         // CEditMultiNode without continuation (every line CONT)
    kNoteText = 3180,     // CNoteTextNode
    kPedi = 3094,
    kExcl = 3145,         // CEnumNode
    kType = 3128,         // CEnumEditBNode
    kRela = 3103,         // CEnumListNode
    kCaus = 3025,         // CEnumEditNode
    kLang = 3070,         // CEnumLangNode
    kFlags = 3149,
    kLiving = 3204,
    kPrivate = 3205,
    kStar = 3206,
    kHiddenFlag = 3207,
};

// Writes schema records as the loader reads them, with labels and line-split
// values.
class SchemaWriter
{
public:
    SchemaWriter &Def(int depth, const QString &tag, int id, const QString &cls, const QString &label,
                      const QString &flags = QString(), int max = 1, const QString &value = QString(),
                      int twin = 0, int split = 0)
    {
        m_builder.Field(depth, tag, id, cls, label, flags, 0, max, split, value, twin);
        return *this;
    }
    QByteArray End() const { return m_builder.End(); }

private:
    SchemaTest::PlainBuilder m_builder;
};

inline QString PedigreeValues()
{
    return QStringLiteral(
        "|adopted=Adopted|adopted_father=Adopted by father|adopted_mother=Adopted by mother|birth=Birth"
        "|birth_father=Birth (father only)|birth_mother=Birth (mother only)|de_facto=De facto"
        "|de_facto_father=De facto (father only)|de_facto_mother=De facto (mother only)|foster=Foster"
        "|foster_father=Foster (father only)|foster_mother=Foster (mother only)|illegitimate=Illegitimate"
        "|sealing=Sealing|step=Step|step_father=Step (father only)|step_mother=Step (mother only)");
}

inline QByteArray FixtureSchema()
{
    SchemaWriter w;
    w.Def(0, "HEAD", kHead, "Record", "Header");
    w.Def(0, "FAM", kFam, "Record", "Family", {}, -1);
    w.Def(0, "INDI", kIndi, "Record", "Individual", {}, -1)
        .Def(1, "NAME", kName, "Name", "Name", {}, -1)
        .Def(2, "NPFX", kNpfx, "Edit", "Name Prefix")
        .Def(2, "NSFX", kNsfx, "Edit", "Name Suffix")
        .Def(2, "_USED", kUsed, "Edit", "Given Name Used")
        .Def(2, "GIVN", kGivn, "Edit", "Given Names")
        .Def(2, "SPFX", kSpfx, "Edit", "Surname Prefix")
        .Def(2, "SURN", kSurn, "Edit", "Surname")
        .Def(1, "SEX", kSex, "Sex", "Sex", {}, 1, "|M=Male|F=Female|U=Unknown|<noval>=(none)")
        .Def(1, "TITL", kTitle, "Edit", "Title", {}, -1)
        .Def(2, "TITL", kTitle, "Edit", "Title", {}, -1)
        .Def(1, "REFN", kRefn, "Edit", "Reference", "A", -1)
        .Def(1, "_NUM", kNumText, "Edit", "Number Text", "AC", -1)
        .Def(1, "NOTE2", kNote, "EditMulti", "Note", {}, -1, {}, 2, -1)
        .Def(1, "TEXT", kText, "EditMulti", "Text", {}, -1, {}, 0, 0)
        .Def(1, "_TEXT", kNoteText, "NoteText", "Note Text", {}, 1, {}, 0, -1)
        .Def(2, "TITL", kTitle, "Edit", "Title", {}, -1)
        .Def(1, "PEDI", kPedi, "EnumPedi", "Pedigree", {}, -1, PedigreeValues())
        .Def(2, "TITL", kTitle, "Edit", "Title", {}, -1)
        .Def(1, "_EXCL", kExcl, "Enum", "Exclude From", {}, -1, "|0=Diagrams|1=Reports|2=Diagrams and Reports")
        .Def(1, "TYPE", kType, "EnumEditB", "Name Type", {}, -1, "|birth=Birth name|married=Married name")
        .Def(1, "RELA", kRela, "EnumMulti", "Relationship", {}, -1, "|GODP=Godparent|WITN=Witness")
        .Def(1, "CAUS", kCaus, "EnumEdit", "Cause", {}, -1)
        .Def(1, "LANG", kLang, "EnumLang", "Language", {}, 1, "|English=English (UK)|English-US=English (US)")
        .Def(1, "_FLGS", kFlags, "Complex", "Flags")
        .Def(2, "__LIVING", kLiving, "Flag", "Living", {}, 1)
        .Def(2, "__PRIVATE", kPrivate, "Flag", "Private", {}, 1)
        .Def(2, "__STAR", kStar, "Flag", "Star Person", {}, 1)
        .Def(2, "__OLDMARK", kHiddenFlag, "Flag", "Old Mark", "H", 1);
    w.Def(0, "SUBM", kSubm, "Record", "Submitter");
    return w.End();
}

// A control as the fake UI makes it: records what the node did to it.
class FakeEditor : public CValueEditor
{
public:
    explicit FakeEditor(int kind) : kind(kind) {}
    int GetKind() const override { return kind; }
    bool IsBusy() const override { return busy; }
    void SetBusy(bool b) override
    {
        busy = b;
        if (b)
            ++busySets;
    }
    QString GetText() const override { return text; }
    void SetText(const QString &t) override { text = t; }
    void ClearModified() override { modifiedCleared = true; }
    void SelectAll() override { selectedAll = true; }
    void CaretToStart() override { caretAtStart = true; }
    bool IsOneLineMode() const override { return oneLine; }
    int GetCurSel() const override { return curSel; }
    void SetCurSel(int index) override { curSel = index; }
    void ClearChanged() override { changedCleared = true; }
    void Clear() override
    {
        curSel = -1;
        text.clear();
        cleared = true;
    }
    void LoadFromNode(const CDataNode *node) override
    {
        if (node)
            node->GetText(text);
    }
    bool TakeRedisplayRequest() override
    {
        const bool r = redisplay;
        redisplay = false;
        return r;
    }
    void Redraw() override { ++redraws; }
    void ShowAndFocus() override { shown = true; }

    int kind;
    bool busy = false;
    int busySets = 0;
    QString text;
    bool modifiedCleared = false;
    bool selectedAll = false;
    bool caretAtStart = false;
    bool oneLine = false;
    int curSel = -1;
    bool changedCleared = false;
    bool cleared = false;
    bool redisplay = false;
    int redraws = 0;
    bool shown = false;
};

inline CDataCtl *AsControl(FakeEditor *e)
{
    return reinterpret_cast<CDataCtl *>(e);
}

// Both seams of the fake UI: the record tree's editor factory (makes the
// control) and the value nodes' control factory (its value face).
class FakeUi : public CEditorFactory
{
public:
    CDataCtl *CreateEditor(CDataNode *node, const Rect &, QWidget *, int, const QFont *, CDataCtlSink *) override
    {
        editors.push_back(std::make_unique<FakeEditor>(nextKind));
        return AsControl(editors.back().get());
    }
    bool LoadEditor(CDataNode *, CDataCtl *, bool, bool) override { return true; }
    CDataCtl *CreateControl(const QString &, const CTypeNode *) override { return nullptr; }
    CValueEditor *GetEditor(CDataCtl *control) override
    {
        return reinterpret_cast<FakeEditor *>(control);
    }
    void DestroyControl(CDataCtl *control) override { ++destroyed; }

    int nextKind = CValueEditor::KindEdit;
    int destroyed = 0;
    std::vector<std::unique_ptr<FakeEditor>> editors;
};

using FixtureSinks::NullSink;

class ValuesTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadPlain(FixtureSchema(), &error)) << error.toStdString();
        // Other suites of this binary may rely on the classes registered before.
        m_savedClasses.SaveAll(kValueClasses);
        RegisterValueNodeClasses();
        CUndoLog::SetMaxLevels(50);
        RegisterStandardNodeClasses();   // a bare tree: value and date classes too
        ASSERT_TRUE(InitDataTree(&sink, m_schema.get()));
        CNameNode::ResolveUsedType(m_schema->IndividualType());
        CNameNode::surnamesInUpperCase = true;
        CNameNode::surnameSlashes = 1;
        SetEditorFactory(&ui);
        person = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(0)->AddChild());
        ASSERT_NE(person, nullptr);
        CDataNode::BroadcastAndCommit();
    }

    void TearDown() override
    {
        SetAutoCitationSink(nullptr);
        SetIdleCommandSink(nullptr);
        SetSpouseFamilySink(nullptr);
        CEditMultiNode::includePrivate = true;
        CEditMultiNode::stripMarkers = false;
        CEditMultiNode::exportExcludesPrivate = false;
        SetEditorFactory(nullptr);
        CNameNode::ResolveUsedType(nullptr);
        FreeDataTree();
        m_schema.reset();
        m_savedClasses.Restore();
    }

    const CTypeNode *IndiType(int typeId) const
    {
        return m_schema->IndividualType()->FindChildById(typeId);
    }

    // A new field of the type under the individual (as an edit, committed).
    template <class T>
    T *Add(int typeId, CDataNode *owner = nullptr)
    {
        CDataNode *n = (owner ? owner : person)->AddChildOfType(typeId);
        CDataNode::BroadcastAndCommit();
        auto *t = dynamic_cast<T *>(n);
        EXPECT_NE(t, nullptr) << "type " << typeId;
        return t;
    }

    // A detached node of the fixture type (no tree, no undo).
    template <class T>
    std::unique_ptr<T> Make(int typeId)
    {
        return std::make_unique<T>(IndiType(typeId));
    }

    bool RecordChanged() const { return person->HasFlag(kNodeChanged); }

    // The GEDCOM lines a node writes at level 1 (CR LF line ends, UTF-8).
    static QByteArray Written(const CDataNode *node, int level = 1, bool *ok = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        stream.openWrite(&buffer, GedcomCharset::Utf8, false);
        const bool r = node->WriteGedcom(stream, level);
        stream.close();
        if (ok)
            *ok = r;
        return buffer.data();
    }

    static constexpr const char *kValueClasses[] = {
        "CEditNode", "CEditMultiNode", "CEditRichNode", "CNoteTextNode", "CEnumNode",
        "CEnumPediNode", "CSexNode", "CEnumLangNode", "CEnumEditNode", "CEnumEditBNode",
        "CEnumListNode", "CNameNode", "CFlagNode"};
    SavedNodeClasses m_savedClasses;

    NullSink sink;
    FakeUi ui;
    std::unique_ptr<CSchema> m_schema;
    CRecordNode *person = nullptr;
};

// Minimal field reader and writer for golden files: the fields under one
// record, level 1 and below, built with the value nodes' file operations.
inline bool ReadFields(CDataNode *record, const QByteArray &bytes, QString *error)
{
    GedcomStream stream;
    if (!stream.openReadBytes(bytes)) {
        *error = QStringLiteral("cannot open");
        return false;
    }
    std::vector<CDataNode *> path{record};   // path[level] = last node at that level
    GedcomLine line;
    while (stream.readLine(line)) {
        if (!line.isValid()) {
            *error = QStringLiteral("bad line %1").arg(line.number);
            return false;
        }
        if (line.level == 0)
            continue;
        const QString tag = line.tag.toString();
        const QString value = line.value.toString();
        if (tag == QLatin1String("CONC") || tag == QLatin1String("CONT")) {
            CDataNode *owner = path.at(size_t(line.level - 1));
            owner->AppendContinuation(value, tag == QLatin1String("CONT") ? 2 : 1);
            continue;
        }
        if (size_t(line.level) > path.size()) {
            *error = QStringLiteral("level jump at line %1").arg(line.number);
            return false;
        }
        CDataNode *parent = path.at(size_t(line.level - 1));
        const CTypeNode *parentType = parent->GetFieldType();
        CTypeNode *type = nullptr;
        for (CTypeNode *t = parentType ? parentType->FirstChildType() : nullptr; t; t = t->NextSibling()) {
            if (ValueNode::GedcomTag(t) == tag || t->Tag() == tag) {
                type = t;
                break;
            }
        }
        if (!type && (tag == QLatin1String("PEDI") || tag == QLatin1String("_PEDI")))
            type = parentType->FindChildById(kPedi);
        if (!type) {
            *error = QStringLiteral("unknown tag %1 at line %2").arg(tag).arg(line.number);
            return false;
        }
        CDataNode *node = NodeFactory::CreateForType(type);
        parent->InsertChild(node, parent->GetLastChild(), true);
        if (!node->SetFromGedcomValue(value)) {
            *error = QStringLiteral("value refused at line %1").arg(line.number);
            return false;
        }
        path.resize(size_t(line.level));
        path.push_back(node);
    }
    return true;
}

// Writes a field: value nodes through their own writer; complex fields as
// their tag line and their sub-fields.
inline bool WriteField(const CDataNode *node, GedcomStream &stream, int level)
{
    if (dynamic_cast<const CEditNode *>(node) || dynamic_cast<const CEditMultiNode *>(node)
        || dynamic_cast<const CEnumNode *>(node) || dynamic_cast<const CFlagNode *>(node))
        return node->WriteGedcom(stream, level);
    if (!stream.writeLine(level, {}, node->GetFieldType()->Tag()))
        return false;
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!WriteField(c, stream, level + 1))
            return false;
    }
    return true;
}

inline QByteArray WriteRecord(const CDataNode *record, const QByteArray &headLine)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GedcomStream stream;
    stream.openWrite(&buffer, GedcomCharset::Utf8, false);
    stream.WriteLine(QString::fromUtf8(headLine));
    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
        WriteField(c, stream, 1);
    stream.close();
    return buffer.data();
}

inline QByteArray ReadFixture(const QString &name)
{
    QFile f(LindorelTest::dataDir() + QStringLiteral("/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace ValuesTest
