#include "familyfixture.h"

#include "model/values/valuenode.h"
#include "model/values/datenode.h"
#include "model/facts/facttype.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/lifedatesettings.h"
#include "model/values/namenode.h"
#include "model/tree/nodefactory.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include "schema_testutil.h"

namespace FamilyTest {

// ---------------------------------------------------------------------------
// ScriptedUi

int ScriptedUi::AskSex(const QString &caption)
{
    asked << caption;
    if (sexes.empty())
        return -1;
    const int s = sexes.front();
    sexes.erase(sexes.begin());
    return s;
}

CIndRec *ScriptedUi::PickIndividual(const QString &title, int, const CIndRec *, const CFamRec *)
{
    asked << title;
    if (picks.empty())
        return nullptr;
    CIndRec *p = picks.front();
    picks.erase(picks.begin());
    return p;
}

CFamRec *ScriptedUi::ChooseFamily(int mode, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *role,
                                  bool *cancelled)
{
    chooseModes.push_back(mode);
    Choice c{nullptr, true, 0};
    if (!choices.empty()) {
        c = choices.front();
        choices.erase(choices.begin());
    }
    if (cancelled)
        *cancelled = c.cancel;
    if (role)
        *role = c.role;
    return c.family;
}

CFamRec *ScriptedUi::PickFamily(const QString &prompt, const QList<CFamRec *> &)
{
    asked << prompt;
    if (familyPicks.empty())
        return nullptr;
    CFamRec *f = familyPicks.front();
    familyPicks.erase(familyPicks.begin());
    return f;
}

bool ScriptedUi::ShowMessage(const QString &text, bool)
{
    messages << text;
    return answerOk;
}

// ---------------------------------------------------------------------------
// RecordsTest

void RecordsTest::SetUp()
{
    LifeDateSettings::Reset();
    CNameNode::surnamesInUpperCase = false;
    m_schema = std::make_unique<CSchema>();
    QString error;
    ASSERT_TRUE(m_schema->LoadFile(SchemaTest::BuiltSchemaPath(), &error)) << error.toStdString();
    CUndoLog::SetMaxLevels(50);
    RegisterStandardNodeClasses();   // a bare tree: value and date classes too
    ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));
    for (const char *name : {"CIndRec", "CFamRec", "CAssocNode", "CAssocFamcNode", "CAssocChilNode", "CWitnessLinkNode",
                              "CMediaAnnotLinkNode", "CAssocNoteNode", "CCitationNode"})
        m_savedClasses.Save(name);
    m_savedLinkSink = &GetGedcomLinkSink();
    RegisterRecordNodeClasses();
    CUndoLog::Clear();
    CUndoLog::Reset();
    SetRecordUiSink(&ui);

    // Time frames of the usual facts, as the Standard fact set gives them.
    const struct { int record; int typeId; int frame; } bindings[] = {
        {0, RecTypeId::Birt, kTimeFrameBirth},       {0, RecTypeId::Bapm, kTimeFrameSoonAfterBirth},
        {0, RecTypeId::Chr, kTimeFrameSoonAfterBirth}, {0, RecTypeId::Deat, kTimeFrameDeath},
        {0, RecTypeId::Buri, kTimeFramePostDeath},   {0, RecTypeId::Crem, kTimeFramePostDeath},
        {0, 3090 /* OCCU */, kTimeFrameLife},         {0, 3106 /* RESI */, kTimeFrameLife},
        {1, RecTypeId::Marr, kTimeFrameMarriage},
    };
    for (const auto &b : bindings) {
        CTypeNode *recordType = m_schema->RecordType(b.record);
        const CTypeNode *type = recordType ? recordType->FindChildById(b.typeId) : nullptr;
        if (!type)
            continue;
        CFactType *ft = TestFactType(b.frame, b.record == 1);
        type->SetFactType(ft);
    }
}

void RecordsTest::TearDown()
{
    SetRecordUiSink(nullptr);
    FreeDataTree();
    m_savedClasses.Restore();
    if (m_savedLinkSink)
        SetGedcomLinkSink(m_savedLinkSink);
    m_savedLinkSink = nullptr;
    m_schema.reset();
    m_factTypes.clear();
    CNameNode::surnamesInUpperCase = true;
    LifeDateSettings::Reset();
}

CFactType *RecordsTest::TestFactType(int timeFrame, bool family)
{
    auto ft = std::make_unique<CFactType>(nullptr, false, QStringLiteral("TEST"), family, false);
    ft->SetTimeFrame(timeFrame);
    m_factTypes.push_back(std::move(ft));
    return m_factTypes.back().get();
}

CIndRec *RecordsTest::Person(const QString &name, int sex, const QString &birth, const QString &death)
{
    CIndRec *ind = AsIndRec(IndividualsRoot()->AddChild());
    EXPECT_NE(ind, nullptr);
    if (!ind)
        return nullptr;
    if (!name.isEmpty()) {
        auto *n = dynamic_cast<CNameNode *>(ind->AddChildOfType(RecTypeId::Name, true));
        EXPECT_NE(n, nullptr);
        if (n)
            n->SetText(name);
    }
    if (sex != kSexUnknown)
        EXPECT_TRUE(ind->SetSex(sex));
    if (!birth.isEmpty())
        Fact(ind, RecTypeId::Birt, birth);
    if (!death.isEmpty())
        Fact(ind, RecTypeId::Deat, death);
    return ind;
}

CFamRec *RecordsTest::NewFamily()
{
    CFamRec *f = AsFamRec(FamiliesRoot()->AddChild());
    EXPECT_NE(f, nullptr);
    return f;
}

CDataNode *RecordsTest::Fact(CRecordNode *owner, int typeId, const QString &date)
{
    CDataNode *fact = owner->AddChildOfType(typeId);
    EXPECT_NE(fact, nullptr) << typeId;
    if (fact && !date.isEmpty()) {
        auto *d = dynamic_cast<CDateNode *>(fact->AddChildOfType(RecTypeId::Date, true));
        EXPECT_NE(d, nullptr);
        if (d)
            EXPECT_TRUE(d->SetTextWithUndo(date)) << date.toStdString();
    }
    return fact;
}

QString RecordsTest::DateText(const CDateNode *date)
{
    return date ? date->ToGedcom() : QString();
}

void RecordsTest::Partner(CFamRec *family, CIndRec *ind)
{
    ASSERT_TRUE(family->AddSpouseLink(ind, ind->GetSex()));
}

void RecordsTest::Child(CFamRec *family, CIndRec *ind)
{
    ASSERT_TRUE(family->AddChildLink(ind));
}

Family RecordsTest::BuildFamily()
{
    Family f{};
    f.george = Person("George /Hale/", kSexMale, "1800", "1870");
    f.mary = Person("Mary /Ward/", kSexFemale, "1805", "1840");
    f.sarah = Person("Sarah /Lee/", kSexFemale, "1815");
    f.thomas = Person("Thomas /Bray/", kSexMale, "1810", "1843");
    f.albert = Person("Albert /Hale/", kSexMale, "1826");
    f.beatrice = Person("Beatrice /Hale/", kSexFemale, "1830");
    f.charles = Person("Charles /Hale/", kSexMale, "1846");
    f.daniel = Person("Daniel /Bray/", kSexMale, "1840");
    f.emma = Person("Emma /Cole/", kSexFemale, "1828");
    f.henry = Person("Henry /Moss/", kSexMale, "1825");
    f.frederick = Person("Frederick /Hale/", kSexMale, "1852");
    f.harriet = Person("Harriet /Hale/", kSexFemale, "1855");
    f.isabel = Person("Isabel /Moss/", kSexFemale, "1856");
    f.john = Person("John /Moss/", kSexMale, "1858");
    f.kate = Person("Kate /Hale/", kSexFemale, "1880");

    auto family = [&](CIndRec *a, CIndRec *b, const char *married, std::initializer_list<CIndRec *> children) {
        CFamRec *fam = NewFamily();
        Partner(fam, a);
        Partner(fam, b);
        Fact(fam, RecTypeId::Marr, QString::fromLatin1(married));
        for (CIndRec *c : children)
            Child(fam, c);
        return fam;
    };
    f.fGeorgeMary = family(f.george, f.mary, "1825", {f.albert, f.beatrice});
    // The remarriage is linked first, so Sarah's spouse families are listed
    // out of marriage order.
    f.fGeorgeSarah = family(f.george, f.sarah, "1845", {f.charles});
    f.fThomasSarah = family(f.thomas, f.sarah, "1838", {f.daniel});
    Child(f.fGeorgeSarah, f.daniel);
    f.daniel->SetChildRelationship(f.fGeorgeSarah, QStringLiteral("sb"), false);
    f.fAlbertEmma = family(f.albert, f.emma, "1850", {f.frederick, f.harriet});
    f.fHenryBeatrice = family(f.henry, f.beatrice, "1852", {f.isabel, f.john});
    f.john->SetChildRelationship(f.fHenryBeatrice, QStringLiteral("a"), false);
    f.fCousins = family(f.frederick, f.isabel, "1878", {f.kate});

    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    return f;
}

QString RecordsTest::Name(const CIndRec *ind)
{
    return ind ? ind->GetName(kNameFull) : QStringLiteral("(null)");
}

QStringList RecordsTest::Names(const QList<CIndRec *> &list)
{
    QStringList out;
    for (const CIndRec *i : list)
        out << Name(i);
    return out;
}

namespace {

void DumpNode(const CDataNode *node, int depth, QString &out)
{
    out += QString(depth * 2, QLatin1Char(' '));
    const CTypeNode *t = node->GetFieldType();
    out += t ? t->Tag() : QStringLiteral("?");
    if (const CRecordNode *target = node->GetLinkedRecord()) {
        out += QStringLiteral(" @%1%2@").arg(target->GetRecordKind()).arg(target->GetRecordId());
    } else if (node->IsRecord()) {
        out += QStringLiteral(" #%1").arg(static_cast<const CRecordNode *>(node)->GetRecordId());
    } else {
        QString text;
        node->GetText(text);
        if (!text.isEmpty())
            out += QLatin1Char(' ') + text;
    }
    out += QLatin1Char('\n');
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
        DumpNode(c, depth + 1, out);
}

} // namespace

QString RecordsTest::Dump()
{
    QString out;
    for (int kind : {0, 1}) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (const CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            DumpNode(r, 0, out);
    }
    return out;
}

} // namespace FamilyTest
