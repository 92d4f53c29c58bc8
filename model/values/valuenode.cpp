#include "model/values/valuenode.h"

#include "core/json.h"
#include "core/utstring.h"
#include "model/values/valueeditor.h"
#include "model/values/agenode.h"
#include "model/values/atomnode.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/values/linknodes.h"
#include "model/values/namenode.h"
#include "model/tree/nodefactory.h"
#include "model/values/recordflags.h"
#include "model/values/textnode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"
#include "model/stream/gedcomstream.h"

#include <QCollator>

#include <typeinfo>

namespace {

constexpr int kNumericCode = 35;          // "NUMERIC"
constexpr quint32 kNumericMark = 0xA;     // flag bits 1 and 3
constexpr quint32 kAlwaysWrite = 0x42;    // flag bits 1 and 6

// Leading blanks and tabs skipped; then whether a digit follows, and the
// integer read from there.
bool ReadLeadingNumber(const QString &text, qint64 *number)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    qint64 n = 0;
    bool any = false;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        any = true;
        if (n < (qint64(1) << 40))
            n = n * 10 + (text.at(i).unicode() - u'0');
        ++i;
    }
    *number = n;
    return any;
}

} // namespace

namespace {

class CNoAutoCitation final : public CAutoCitationSink
{
public:
    bool AutoCitationOn() override { return false; }
    void ApplyAutoCitation(CDataNode *) override {}
};
CNoAutoCitation g_noAutoCitation;
CAutoCitationSink *g_autoCitationSink = &g_noAutoCitation;   // not owned

class CNoIdleCommand final : public CIdleCommandSink
{
public:
    void SetPendingIdleCommand(int) override {}
};
CNoIdleCommand g_noIdleCommand;
CIdleCommandSink *g_idleCommandSink = &g_noIdleCommand;   // not owned

class CNoSpouseFamily final : public CSpouseFamilySink
{
public:
    bool HasSpouseFamily(const CDataNode *) override { return false; }
    void UpdateSpouseRoles(CDataNode *) override {}
};
CNoSpouseFamily g_noSpouseFamily;
CSpouseFamilySink *g_spouseFamilySink = &g_noSpouseFamily;   // not owned

} // namespace

void SetAutoCitationSink(CAutoCitationSink *sink)
{
    g_autoCitationSink = sink ? sink : &g_noAutoCitation;
}

CAutoCitationSink &GetAutoCitationSink()
{
    return *g_autoCitationSink;
}

void SetIdleCommandSink(CIdleCommandSink *sink)
{
    g_idleCommandSink = sink ? sink : &g_noIdleCommand;
}

CIdleCommandSink &GetIdleCommandSink()
{
    return *g_idleCommandSink;
}

void SetSpouseFamilySink(CSpouseFamilySink *sink)
{
    g_spouseFamilySink = sink ? sink : &g_noSpouseFamily;
}

CSpouseFamilySink &GetSpouseFamilySink()
{
    return *g_spouseFamilySink;
}

void RegisterValueNodeClasses()
{
    RegisterNodeClass<CEditNode>(QStringLiteral("CEditNode"));
    RegisterNodeClass<CEditMultiNode>(QStringLiteral("CEditMultiNode"));
    RegisterNodeClass<CEditRichNode>(QStringLiteral("CEditRichNode"));
    RegisterNodeClass<CNoteTextNode>(QStringLiteral("CNoteTextNode"));
    RegisterNodeClass<CEnumNode>(QStringLiteral("CEnumNode"));
    RegisterNodeClass<CEnumPediNode>(QStringLiteral("CEnumPediNode"));
    RegisterNodeClass<CSexNode>(QStringLiteral("CSexNode"));
    RegisterNodeClass<CEnumLangNode>(QStringLiteral("CEnumLangNode"));
    RegisterNodeClass<CEnumEditNode>(QStringLiteral("CEnumEditNode"));
    RegisterNodeClass<CEnumEditBNode>(QStringLiteral("CEnumEditBNode"));
    RegisterNodeClass<CEnumListNode>(QStringLiteral("CEnumListNode"));
    RegisterNodeClass<CNameNode>(QStringLiteral("CNameNode"));
    RegisterNodeClass<CFlagNode>(QStringLiteral("CFlagNode"));
}

// ---------------------------------------------------------------------------
// Helpers

namespace ValueNode {

QString GedcomTag(const CTypeNode *type)
{
    if (!type)
        return QString();
    const QString &tag = type->Tag();
    if ((type->Flags() & CTypeNode::FlagTwinMask) == CTypeNode::FlagTwinInline && !tag.isEmpty())
        return tag.left(tag.size() - 1);
    return tag;
}

QStringView GedcomTagView(const CTypeNode *type)
{
    if (!type)
        return {};
    const QString &tag = type->Tag();
    if ((type->Flags() & CTypeNode::FlagTwinMask) == CTypeNode::FlagTwinInline && !tag.isEmpty())
        return QStringView(tag).chopped(1);
    return tag;
}

QString FieldLabel(const CDataNode *node)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    return type ? type->GetDisplayName() : QString();
}

void StartDisplayText(const CDataNode *node, QString &out, bool withLabel)
{
    out.clear();
    if (withLabel) {
        out = FieldLabel(node);
        out += QStringLiteral(": ");
    }
}

bool WriteChildren(const CDataNode *node, GedcomStream &stream, int level)
{
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!c->WriteGedcom(stream, level))
            return false;
    }
    return true;
}

bool WriteFilteredCitations(const CDataNode *node, GedcomStream &stream, int level, bool withLinkTable)
{
    const auto isCitation = [](const CDataNode *c) {
        return (c->GetTypeId() == TypeId::SOUR && !c->FindChild(TypeId::LinkId)) || c->GetTypeId() == TypeId::SOURInline;
    };
    if (withLinkTable)
        for (const CDataNode *c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            if (!c->IsDeleted() && !isCitation(c) && !c->WriteGedcom(stream, level + 1))
                return false;
    for (const CDataNode *c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        if (c->IsDeleted() || !isCitation(c))
            continue;
        if (c->GetTypeId() == TypeId::SOUR && (!c->GetLinkedRecord() || !c->LinksToWrittenRecord()))
            continue;
        if (!c->WriteGedcom(stream, level + 1))
            return false;
    }
    return true;
}

QString CollapseAts(const QString &text)
{
    if (!HasDoubledAt(text))
        return text;
    QString out;
    UtAppendCollapsingAts(out, text);
    return out;
}

namespace {

const QCollator &noCaseCollator()
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// A UTF-16 unit as the collator without a locale compares it: case-folded,
// a low surrogate together with the high one before it (last).
char32_t foldedUnit(char16_t unit, char16_t &last)
{
    char32_t c = unit;
    if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last))
        c = QChar::surrogateToUcs4(last, unit);
    last = unit;
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

} // namespace

int CollateNoCase(const QString &a, const QString &b)
{
    const int r = noCaseCollator().compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

CollationKey MakeCollationKey(const QString &text)
{
    return MakeCollationKey(noCaseCollator(), text);
}

const CollationKey &CollationKeyCache::KeyOf(const QString &text)
{
    auto it = m_keys.find(text);
    if (it == m_keys.end())
        it = m_keys.emplace(text, MakeCollationKey(text)).first;
    return it->second;
}

CollationKey MakeCollationKey(const QCollator &collator, const QString &text)
{
    CollationKey key;
    key.empty = text.isEmpty();
    if (key.empty)
        return key;
    if (collator.locale().language() != QLocale::C) {
        // ICU's sort keys order as its string comparison does.
        key.icu.emplace(collator.sortKey(text));
        return key;
    }
    // Without a locale the collator compares the case-folded UTF-16 units
    // (a low surrogate folded with its high one) as numbers, and a text that
    // is a prefix of another first. The sort key of that collator keeps the
    // case, so the folded units are written here, three bytes each, high
    // byte first.
    key.bytes.resize(text.size() * 3);
    char *out = key.bytes.data();
    char16_t last = 0;
    for (const QChar ch : text) {
        const char32_t f = foldedUnit(ch.unicode(), last);
        *out++ = char((f >> 16) & 0xFF);
        *out++ = char((f >> 8) & 0xFF);
        *out++ = char(f & 0xFF);
    }
    return key;
}

bool AppendCollationKey(QByteArray &out, QStringView text)
{
    static const bool withLocale = noCaseCollator().locale().language() != QLocale::C;
    if (withLocale)
        return false;
    // The collator puts an empty text first: a mark byte says which it is.
    // Then the folded units as in MakeCollationKey, each one up so that the
    // three zero bytes that end the text come before any unit: a text that
    // is a prefix of another sorts first, and the next text's key starts at
    // the same place in both.
    if (text.isEmpty()) {
        out.append('\x01');
        return true;
    }
    out.append('\x02');
    const qsizetype at = out.size();
    out.resize(at + (text.size() + 1) * 3);
    char *o = out.data() + at;
    char16_t last = 0;
    for (const QChar ch : text) {
        const char32_t f = foldedUnit(ch.unicode(), last) + 1;
        *o++ = char((f >> 16) & 0xFF);
        *o++ = char((f >> 8) & 0xFF);
        *o++ = char(f & 0xFF);
    }
    *o++ = 0;
    *o++ = 0;
    *o++ = 0;
    return true;
}

int CompareCollationKeys(const CollationKey &a, const CollationKey &b)
{
    if (a.empty || b.empty)
        return a.empty ? (b.empty ? 0 : -1) : 1;
    if (a.icu && b.icu) {
        const int r = a.icu->compare(*b.icu);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    const qsizetype n = qMin(a.bytes.size(), b.bytes.size());
    const int r = n ? memcmp(a.bytes.constData(), b.bytes.constData(), size_t(n)) : 0;
    if (r)
        return r < 0 ? -1 : 1;
    return a.bytes.size() == b.bytes.size() ? 0 : (a.bytes.size() < b.bytes.size() ? -1 : 1);
}

QString CutToBuffer(const QString &text, int size)
{
    if (size <= 1)
        return QString();
    return text.size() > size - 1 ? text.left(size - 1) : text;
}

bool AutoCitationOn()
{
    return GetAutoCitationSink().AutoCitationOn();
}

bool TextMatchesQuery(const CDataNode *node, const QString &value, const QStringList &words, int mode,
                      bool matchCase, bool searchChildren)
{
    bool all = !words.isEmpty();
    for (const QString &w : words) {
        const bool found = matchCase ? value.contains(w, Qt::CaseSensitive)
                                     : UtFindWithCasePair(value, w.toLower(), w.toUpper());
        if (!found) {
            all = false;
            break;
        }
    }
    if (all)
        return true;
    if (!searchChildren)
        return false;
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetFieldType() && c->GetFieldType()->IsHidden())
            continue;
        if (c->MatchesTextQuery(words, mode, matchCase, true))
            return true;
    }
    return false;
}

CDataCtl *CreateLoadedEditor(CDataNode *node, const Rect &rect, QWidget *parent, int controlId,
                             const QFont *font, CDataCtlSink *sink, void (*prepare)(CValueEditor *editor))
{
    CDataCtl *control = node->CDataNode::CreateEditor(rect, parent, controlId, font, sink);
    if (!control)
        return nullptr;
    try {
        CValueEditor *editor = GetValueEditor(control);
        if (!editor)
            throw 0;
        node->LoadEditor(control, false, false);
        if (prepare)
            prepare(editor);
        editor->ShowAndFocus();
        return control;
    } catch (...) {
        DestroyValueControl(control);
        return nullptr;
    }
}

CValueEditor *EditorToSave(CDataCtl *control, bool toNode, const QString &shown, bool &done, bool clearModified)
{
    done = true;
    CValueEditor *editor = GetValueEditor(control);
    if (!editor || editor->IsBusy())
        return editor;
    if (!toNode) {
        editor->SetText(shown);
        if (clearModified)
            editor->ClearModified();
        return editor;
    }
    done = false;
    return editor;
}

} // namespace ValueNode

// ---------------------------------------------------------------------------
// CValueEdit

CValueEdit::CValueEdit()
{
    if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen()) {
        CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
        m_began = true;
    }
}

CValueEdit::~CValueEdit()
{
    if (m_began)
        CUndoLog::EndStep();
}

void CValueEdit::FinishEditorSave(CDataNode *node, CValueEditor *editor, bool commit, bool citation)
{
    if (citation && ValueNode::AutoCitationOn())
        GetAutoCitationSink().ApplyAutoCitation(node);
    node->MarkChanged();
    if (commit)
        CommitFromEditor(editor);
}

void CValueEdit::CommitFromEditor(CValueEditor *editor)
{
    // The commit's broadcast reloads the open editors; the busy flag keeps
    // this one from writing back while it does.
    if (editor)
        editor->SetBusy(true);
    struct BusyReset {
        CValueEditor *e;
        ~BusyReset()
        {
            if (e)
                e->SetBusy(false);
        }
    } reset{editor};
    CDataNode::BroadcastAndCommit();
}

// ---------------------------------------------------------------------------
// CEditNode

bool CEditNode::SetText(const QString &text)
{
    if (text == GetValue())
        return true;
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    m_value.Set(text);
    MarkChanged();
    return true;
}

void CEditNode::AssignTrimmed(const QString &text)
{
    QString t = text.trimmed();
    if (UtIsNameUntidy(t))
        UtNormaliseNameSlashes(t, 1);
    m_value.Set(t);
}

CDataCtl *CEditNode::CreateAndLoad(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                   CDataCtlSink *sink, bool selectAll)
{
    // Only edit-like controls have a text to select.
    auto selectText = [](CValueEditor *editor) {
        const int kind = editor->GetKind();
        if (kind == CValueEditor::KindEdit || kind == CValueEditor::KindFile
            || kind == CValueEditor::KindKeywords)
            editor->SelectAll();
    };
    return ValueNode::CreateLoadedEditor(this, rect, parent, controlId, font, sink,
                                         selectAll ? +selectText : nullptr);
}

CDataCtl *CEditNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                  CDataCtlSink *sink)
{
    return CreateAndLoad(rect, parent, controlId, font, sink, true);
}

void CEditNode::SaveFromEditor(CValueEditor *editor, const QString &newText, bool commit, bool citation)
{
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(this);
    m_value.Set(newText);
    CValueEdit::FinishEditorSave(this, editor, commit, citation);
}

bool CEditNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    bool done = false;
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, GetValue(), done);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        if (text != GetValue())
            SaveFromEditor(editor, text, commit, true);
        return true;
    } catch (...) {
        return false;
    }
}

int CEditNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    out += GetValue();
    return int(out.size());
}

bool CEditNode::IsNumericText() const
{
    const CTypeNode *type = GetFieldType();
    return type && (type->Flags() & kNumericMark) == kNumericMark;
}

bool CEditNode::SupportsFormat(int code) const
{
    return code == kNumericCode && IsNumericText();
}

int CEditNode::GetFieldText(QString &out, int size, int format) const
{
    out.clear();
    if (format == kNumericCode && IsNumericText()) {
        qint64 n = 0;
        ReadLeadingNumber(GetValue(), &n);
        const QString text = QString::number(n);
        // A number that does not fit is left out rather than cut.
        if (text.size() <= size - 1)
            out = text;
        return int(out.size());
    }
    out = ValueNode::CutToBuffer(GetValue(), size);
    return int(out.size());
}

bool CEditNode::SetFromGedcomValue(const QString &value)
{
    m_value.Set(ValueNode::CollapseAts(value));
    return true;
}

bool CEditNode::AppendContinuation(const QString &value, int kind)
{
    QString *text = CLoadBuffer::Find(this);
    if (!text)
        text = &CLoadBuffer::Open(this, GetValue(), [](CDataNode *node, QString &t) {
            static_cast<CEditNode *>(node)->m_value.Set(t);
        });
    // A single-line field cannot hold a line break: CONT becomes a blank. Not so
    // for uncategorised data (custom tags): its text is kept as the file had it,
    // and the writer continues it on CONT lines again.
    if (kind == 2)
        *text += GetFieldType() && GetFieldType()->IsCustomTag() ? u'\n' : u' ';
    *text += ValueNode::CollapseAts(value);
    CLoadBuffer::Appended();
    return true;
}

bool CEditNode::CopyValueFrom(const CDataNode *other)
{
    if (!other || other == this)
        return false;
    if (auto *e = dynamic_cast<const CEditNode *>(other)) {
        m_value = e->m_value;
        return true;
    }
    QString text;
    other->GetText(text);
    m_value.Set(text);
    return true;
}

int CEditNode::CompareText(const CDataNode *other, int flags) const
{
    if (!other || typeid(*other) != typeid(CEditNode))
        return CDataNode::CompareText(other, flags);
    const auto *o = static_cast<const CEditNode *>(other);
    if (flags == kNumericCode && IsNumericText()) {
        qint64 a = 0, b = 0;
        const bool da = ReadLeadingNumber(GetValue(), &a);
        const bool db = ReadLeadingNumber(o->GetValue(), &b);
        if (!da || !db)
            return da == db ? 0 : (da ? 1 : -1);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    return ValueNode::CollateNoCase(GetValue(), o->GetValue());
}

bool CEditNode::ValueEquals(const CDataNode *other, const CMergeMaps *maps) const
{
    auto *e = dynamic_cast<const CEditNode *>(other);
    if (!e)
        return CDataNode::ValueEquals(other, maps);
    return GetValue().compare(e->GetValue(), Qt::CaseInsensitive) == 0;
}

bool CEditNode::MatchesTextQuery(const QStringList &words, int mode, bool matchCase,
                                 bool searchChildren) const
{
    if (mode != 2)
        return CDataNode::MatchesTextQuery(words, mode, matchCase, searchChildren);
    return ValueNode::TextMatchesQuery(this, GetValue(), words, mode, matchCase, searchChildren);
}

bool CEditNode::GetValueElement(CJsonObject &out) const
{
    out.AddString(QStringLiteral("sl_text"), GetValue());
    return true;
}

bool CEditNode::SetValueElement(const CJsonObject &in)
{
    QString text;
    if (!in.GetString(u"sl_text", &text) || text.isEmpty())
        return false;
    return SetText(text);
}

bool CEditNode::ClearValue()
{
    if (m_value.IsEmpty())
        return true;
    return CEditNode::SetText(QString());
}

namespace {
// The longest line the writer makes (the long-text writer's own bound).
constexpr int kGedcomLineBudget = 252;
} // namespace

bool CEditNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return false;
    if (m_value.IsEmpty() && !GetFirstChild() && (type->Flags() & kAlwaysWrite) == 0)
        return true;
    // A value too long for one GEDCOM line (255 characters at most) goes on
    // CONC lines below it, which the reader joins back (a 5,000-character
    // name was one line of 5,011 characters).
    const QString value = GetValue();
    const QStringView tag = ValueNode::GedcomTagView(type);
    int digits = 1;
    for (int rest = level; rest >= 10 || rest <= -10; rest /= 10)
        ++digits;
    const int line = digits + (level < 0 ? 1 : 0) + int(tag.size()) + 2 + int(value.size() + value.count(u'@'));
    if (line > kGedcomLineBudget) {
        GedcomLineSplit split;
        split.first = 1;
        if (!stream.writeLongText(QString::number(level) + u' ' + tag.toString() + u' ', level, value, split))
            return false;
    } else if (!stream.writeLine(level, {}, tag, value)) {
        return false;
    }
    return ValueNode::WriteChildren(this, stream, level + 1);
}

void RegisterStandardNodeClasses()
{
    RegisterTreeNodeClasses();
    RegisterValueNodeClasses();
    RegisterDateNodeClasses();
    RegisterAgeNodeClasses();
    RegisterAtomNodeClasses();
    RegisterLinkNodeClasses();
}
