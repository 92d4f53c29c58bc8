#include "familyfixture.h"

#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/records/extfact.h"
#include "model/records/linking.h"
#include "model/records/matchscore.h"
#include "model/records/lifedatesettings.h"
#include "model/values/namenode.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include "model/stream/gedcomstream.h"

#include <QBuffer>
#include <QHash>

using namespace FamilyTest;

namespace {

class FamRecTest : public RecordsTest
{
protected:
    QString DisplayText(const CFamRec *f)
    {
        QString s;
        f->GetDisplayText(s, 0);
        return s;
    }
    QString Couple(const CFamRec *f, bool withRole, const CIndRec *viewpoint = nullptr)
    {
        QString s;
        f->GetCoupleText(s, withRole, viewpoint);
        return s;
    }
};

} // namespace

// Catches a lone wife put in the husband slot, and texts that name a missing
// partner.
TEST_F(FamRecTest, PartnerSlots_LoneWifeAndNoPartner)
{
    CIndRec *mary = Person("Mary /Ward/", kSexFemale);
    CFamRec *fam = NewFamily();
    Partner(fam, mary);
    EXPECT_EQ(fam->GetPartner1(), nullptr);
    EXPECT_EQ(fam->GetPartner2(), mary);
    EXPECT_EQ(DisplayText(fam), QStringLiteral("...of Mary Ward"));
    EXPECT_EQ(Couple(fam, true), QStringLiteral("Mary Ward and her husband"));

    CFamRec *empty = NewFamily();
    EXPECT_EQ(DisplayText(empty), QStringLiteral("...of (parents not known)"));
    EXPECT_EQ(Couple(empty, true), QStringLiteral("[unnamed couple]"));

    CIndRec *george = Person("George /Hale/", kSexMale);
    CFamRec *lone = NewFamily();
    Partner(lone, george);
    // A lone HUSB partner has both flags set: same role, so "partner".
    EXPECT_EQ(Couple(lone, true), QStringLiteral("George Hale and his partner"));
}

// Catches partners swapped by role where two links share a role, and a third
// partner or a sexless one accepted.
TEST_F(FamRecTest, AddSpouseLink_SameRoleKeepsOrderAndRefusesExtras)
{
    CIndRec *a = Person("Ann /One/", kSexFemale);
    CIndRec *b = Person("Beth /Two/", kSexFemale);
    CIndRec *c = Person("Cara /Three/", kSexFemale);
    CIndRec *u = Person("Uma /Four/", kSexUnknown);
    CFamRec *fam = NewFamily();
    Partner(fam, a);
    Partner(fam, b);
    CIndRec *p1 = nullptr;
    CIndRec *p2 = nullptr;
    bool firstHusb = true, secondHusb = true;
    fam->GetPartners(&p1, &p2, &firstHusb, &secondHusb);
    EXPECT_EQ(p1, a);
    EXPECT_EQ(p2, b);
    EXPECT_FALSE(firstHusb);
    EXPECT_FALSE(secondHusb);
    EXPECT_FALSE(fam->AddSpouseLink(c, kSexFemale));
    EXPECT_EQ(fam->CountPartners(), 2);
    CFamRec *other = NewFamily();
    EXPECT_FALSE(other->AddSpouseLink(u, kSexUnknown));
    EXPECT_EQ(u->GetSpouseFamilies().size(), 0);
    EXPECT_TRUE(other->AddSpouseLink(u, kSexFemale));
    EXPECT_EQ(u->GetSex(), kSexFemale);
    EXPECT_EQ(other->GetPartner2(), u);
    EXPECT_EQ(u->GetSpouseFamilies(), QList<CFamRec *>({other}));
}

// Catches names written past the buffer or the unknown marker squeezed in.
TEST_F(FamRecTest, CopyCoupleNames_FitsTheBuffer)
{
    CIndRec *mary = Person("Mary /Ward/", kSexFemale);
    CFamRec *fam = NewFamily();
    Partner(fam, mary);
    const QString small = fam->CopyCoupleNames(10);
    EXPECT_FALSE(small.contains(QStringLiteral("<unknown>")));
    EXPECT_TRUE(small.startsWith(QStringLiteral(" and "))) << small.toStdString();
    EXPECT_EQ(small.size(), 9);
    EXPECT_EQ(fam->CopyCoupleNames(100), QStringLiteral("<unknown> and ") + mary->GetPreferredName());
}

// Catches a status out of range that changes data or leaves the step open.
TEST_F(FamRecTest, SetStatus_RangeAndRoleWord)
{
    CFamRec *fam = NewFamily();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(fam->GetStatus(), -1);
    EXPECT_EQ(fam->GetPartnerRoleWord(0), QStringLiteral("husband"));
    fam->SetStatus(5);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(fam->FindChild(RecTypeId::Status), nullptr);
    fam->SetStatus(2);
    EXPECT_EQ(fam->GetStatus(), 2);
    EXPECT_EQ(fam->GetPartnerRoleWord(1), QStringLiteral("partner"));
    fam->SetStatus(-1);
    EXPECT_EQ(fam->FindChild(RecTypeId::Status), nullptr);
    EXPECT_EQ(fam->GetPartnerRoleWord(1), QStringLiteral("wife"));
    EXPECT_EQ(fam->GetPartnerRoleWord(2), QStringLiteral("spouse"));
}

// Catches member objects in the wrong order or with the wrong type words.
TEST_F(FamRecTest, WriteJson_MembersInFieldOrder)
{
    CIndRec *h = Person("H /X/", kSexMale);
    CIndRec *w = Person("W /X/", kSexFemale);
    NewFamily();
    NewFamily();
    CFamRec *fam = NewFamily();
    ASSERT_EQ(fam->GetRecordId(), 3);
    Partner(fam, h);
    Partner(fam, w);
    QString json;
    fam->WriteJson(json);
    EXPECT_EQ(json, QStringLiteral("{\"Family Id\":3,\"Family Members\":[{\"Individual Id\":1,\"Type\":\"Husband\"},"
                                   "{\"Individual Id\":2,\"Type\":\"Wife\"}],\"Facts\":[]}"));
}

// Catches the family's facts left out, a flagged member written, or a flagged
// partner's couple facts written all the same.
TEST_F(FamRecTest, WriteJson_FactsAndFlags)
{
    CIndRec *h = Person("H /X/", kSexMale);
    CIndRec *w = Person("W /X/", kSexFemale);
    CIndRec *c = Person("C /X/", kSexMale);
    CFamRec *fam = NewFamily();
    Partner(fam, h);
    Partner(fam, w);
    Child(fam, c);
    ASSERT_NE(Fact(fam, RecTypeId::Marr, "1880"), nullptr);
    CDataNode::BroadcastAndCommit();
    QString json;
    fam->WriteJson(json);
    EXPECT_TRUE(json.contains(QStringLiteral("\"Type\":\"Child\"")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"Date\":\"1880\""))) << json.toStdString();
    // Two flag types of the schema's record flags.
    CDataNode *flags = c->AddChildOfType(RecTypeId::Flags);
    ASSERT_NE(flags, nullptr);
    const CTypeNode *memberFlag = flags->GetFieldType()->FirstChildType();
    ASSERT_NE(memberFlag, nullptr);
    const CTypeNode *factsFlag = memberFlag->NextSibling();
    ASSERT_NE(factsFlag, nullptr);
    ASSERT_NE(flags->AddChild(memberFlag), nullptr);
    CDataNode::BroadcastAndCommit();
    struct Case
    {
        const char *what;
        CIndRec *flagged;          // carries the facts flag (c always carries the member flag)
        bool child, facts;
    } const cases[] = {
        {"a flagged child is left out", nullptr, false, true},
        {"a partner with the facts flag withholds the facts", w, false, false},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        if (t.flagged) {
            CDataNode *own = t.flagged->AddChildOfType(RecTypeId::Flags);
            ASSERT_NE(own, nullptr);
            ASSERT_NE(own->AddChild(factsFlag), nullptr);
            CDataNode::BroadcastAndCommit();
        }
        json.clear();
        fam->WriteJson(json, memberFlag, factsFlag);
        EXPECT_EQ(json.contains(QStringLiteral("\"Type\":\"Child\"")), t.child) << json.toStdString();
        EXPECT_EQ(json.contains(QStringLiteral("1880")), t.facts) << json.toStdString();
        EXPECT_TRUE(json.contains(QStringLiteral("\"Type\":\"Wife\"")));
    }
}

// Catches children moved to the wrong place or a move past the ends reported
// as done.
TEST_F(FamRecTest, MoveChildren_UpDownAndToPosition)
{
    Family f = BuildFamily();
    CFamRec *fam = f.fAlbertEmma;
    CIndRec *x = Person("Xena /Hale/", kSexFemale);
    Child(fam, x);
    EXPECT_EQ(Names(fam->GetChildren()), QStringList({"Frederick Hale", "Harriet Hale", "Xena Hale"}));
    EXPECT_FALSE(fam->MoveChildUp(f.frederick));
    EXPECT_FALSE(fam->MoveChildDown(x));
    EXPECT_TRUE(fam->MoveChildUp(x));
    EXPECT_EQ(Names(fam->GetChildren()), QStringList({"Frederick Hale", "Xena Hale", "Harriet Hale"}));
    EXPECT_TRUE(fam->MoveChildDown(f.frederick));
    EXPECT_EQ(Names(fam->GetChildren()), QStringList({"Xena Hale", "Frederick Hale", "Harriet Hale"}));
    EXPECT_TRUE(fam->MoveChildToPosition(f.harriet, 1));
    EXPECT_EQ(Names(fam->GetChildren()), QStringList({"Harriet Hale", "Xena Hale", "Frederick Hale"}));
    EXPECT_FALSE(fam->MoveChildToPosition(f.harriet, 1));
    EXPECT_FALSE(fam->MoveChildToPosition(f.harriet, 0));
    EXPECT_TRUE(fam->MoveChildBefore(f.frederick, x));
    EXPECT_EQ(Names(fam->GetChildren()), QStringList({"Harriet Hale", "Frederick Hale", "Xena Hale"}));
}

// Catches a removed member whose back-link stays in the individual, and an
// undo that does not bring both sides back.
TEST_F(FamRecTest, RemoveMember_DropsBothSidesAndUndoRestores)
{
    Family f = BuildFamily();
    const QString before = Dump();
    EXPECT_TRUE(f.fGeorgeSarah->RemoveMember(f.daniel));
    EXPECT_FALSE(f.fGeorgeSarah->HasChild(f.daniel));
    EXPECT_EQ(f.daniel->GetParentFamilies(), QList<CFamRec *>({f.fThomasSarah}));
    EXPECT_TRUE(f.fGeorgeSarah->RemoveMember(f.george));
    EXPECT_EQ(f.george->GetSpouseFamilies(), QList<CFamRec *>({f.fGeorgeMary}));
    EXPECT_EQ(f.fGeorgeSarah->GetPartner1(), nullptr);
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(f.daniel->GetParentFamilies(), QList<CFamRec *>({f.fThomasSarah, f.fGeorgeSarah}));
}

// Catches a new child that misses the surname or lands before older children.
TEST_F(FamRecTest, AddNewChild_InheritsSurnameAndUndoesAsOneStep)
{
    Family f = BuildFamily();
    const QString before = Dump();
    CIndRec *child = f.fAlbertEmma->AddNewChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetName(kNameStored), QStringLiteral("/Hale/"));
    EXPECT_EQ(f.fAlbertEmma->GetChildren().last(), child);
    EXPECT_EQ(child->GetParentFamilies(), QList<CFamRec *>({f.fAlbertEmma}));
    QString text;
    ASSERT_TRUE(CUndoLog::GetUndoText(&text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Create Child"))) << text.toStdString();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);
}

// Catches the asked sex ignored or a cancel that still creates someone.
TEST_F(FamRecTest, AddNewPartner_AsksSexOnlyWhenBothSlotsAreFree)
{
    CFamRec *fam = NewFamily();
    bool cancelled = false;
    EXPECT_EQ(fam->AddNewPartner(kSexUnknown, &cancelled), nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ui.asked, QStringList({"new parent/spouse"}));
    ui.sexes = {kSexFemale};
    CIndRec *wife = fam->AddNewPartner(kSexUnknown, &cancelled);
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->GetSex(), kSexFemale);
    EXPECT_EQ(fam->GetPartner2(), wife);
    // Only the husband slot is free: a husband whatever is asked.
    CIndRec *husband = fam->AddNewPartner(kSexFemale, &cancelled);
    ASSERT_NE(husband, nullptr);
    EXPECT_EQ(husband->GetSex(), kSexMale);
    EXPECT_EQ(fam->AddNewPartner(kSexMale, &cancelled), nullptr);
    EXPECT_EQ(husband->GetSpouseFamilies(), QList<CFamRec *>({fam}));
}

// Catches partner roles left against the partners' sexes after a load, a
// partner of unknown sex moved into the other role (two WIFE lines whose
// first had no SEX made that one the husband), and a change left unsaid.
TEST_F(FamRecTest, FixPartnerRolesBySex_RolesFollowSex)
{
    const struct
    {
        int first, second;           // the sexes of the partners linked as first and second
        bool firstHusb, secondHusb;  // their links as the file gives them
        bool husbAfter[2];           // the links' roles after the repair
        int sexAfter[2];
        const char *changes;
    } cases[] = {
        // A woman as HUSB with a man as WIFE: both move.
        {kSexFemale, kSexMale, true, false, {false, true}, {kSexFemale, kSexMale},
         "%1 (female) linked as WIFE instead of HUSB|%2 (male) linked as HUSB instead of WIFE"},
        // Two WIFE lines, the first without sex: she is a wife, not a husband.
        {kSexUnknown, kSexFemale, false, false, {false, false}, {kSexFemale, kSexFemale},
         "%1 (WIFE) of unknown sex set female"},
        // A woman as HUSB beside a WIFE of unknown sex: by sex both would be
        // wives, so the file's roles stay and the unknown takes her link's.
        {kSexFemale, kSexUnknown, true, false, {true, false}, {kSexFemale, kSexFemale},
         "%2 (WIFE) of unknown sex set female"},
        // A woman as HUSB beside a HUSB of unknown sex: she is the wife.
        {kSexFemale, kSexUnknown, true, true, {false, true}, {kSexFemale, kSexMale},
         "%1 (female) linked as WIFE instead of HUSB|%2 (HUSB) of unknown sex set male"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.changes);
        CIndRec *a = Person("Ansel /A/", c.first);
        CIndRec *b = Person("Bryn /B/", c.second);
        CFamRec *fam = NewFamily();
        auto *first = dynamic_cast<CAssocNode *>(fam->AddChildOfType(c.firstHusb ? RecTypeId::Husb : RecTypeId::Wife));
        auto *second =
            dynamic_cast<CAssocNode *>(fam->AddChildOfType(c.secondHusb ? RecTypeId::Husb : RecTypeId::Wife));
        ASSERT_TRUE(first && second);
        first->AssignTarget(a);
        second->AssignTarget(b);
        QStringList changes;
        EXPECT_TRUE(fam->FixPartnerRolesBySex(&changes));
        QString expected = QString::fromLatin1(c.changes);
        expected.replace(QLatin1String("%1"), RecordXref(a)).replace(QLatin1String("%2"), RecordXref(b));
        EXPECT_EQ(changes.join(u'|'), expected);
        EXPECT_EQ(first->GetTypeId(), c.husbAfter[0] ? RecTypeId::Husb : RecTypeId::Wife);
        EXPECT_EQ(second->GetTypeId(), c.husbAfter[1] ? RecTypeId::Husb : RecTypeId::Wife);
        EXPECT_EQ(a->GetSex(), c.sexAfter[0]);
        EXPECT_EQ(b->GetSex(), c.sexAfter[1]);
        EXPECT_FALSE(fam->FixPartnerRolesBySex());
    }
}

// Catches a family given two husbands (or two wives) by the repair: partners
// of one sex keep the roles the file gave them, so the family is written with
// one HUSB and one WIFE.
TEST_F(FamRecTest, FixPartnerRolesBySex_SameSexKeepsTheFilesRoles)
{
    for (const int sex : {int(kSexMale), int(kSexFemale)}) {
        SCOPED_TRACE(sex);
        CIndRec *a = Person("Ansel /A/", sex);
        CIndRec *b = Person("Bryn /B/", sex);
        CFamRec *fam = NewFamily();
        auto *husb = dynamic_cast<CAssocNode *>(fam->AddChildOfType(RecTypeId::Husb));
        auto *wife = dynamic_cast<CAssocNode *>(fam->AddChildOfType(RecTypeId::Wife));
        ASSERT_TRUE(husb && wife);
        husb->AssignTarget(a);
        wife->AssignTarget(b);
        EXPECT_FALSE(fam->FixPartnerRolesBySex());
        EXPECT_EQ(husb->GetTypeId(), RecTypeId::Husb);
        EXPECT_EQ(wife->GetTypeId(), RecTypeId::Wife);
        EXPECT_TRUE(fam->HasPartnerInRoleOfOtherSex());
    }
}

// Catches relationship tags of other programs lost or put on the wrong parent.
TEST_F(FamRecTest, ConvertChildRelationshipTags_BecomePedigree)
{
    Family f = BuildFamily();
    const CTypeNode *chil = m_schema->FamilyType()->FindChildById(RecTypeId::Chil);
    const CTypeNode *frel = chil->AddCustomTagType(QStringLiteral("_FREL"));
    const CTypeNode *mrel = chil->AddCustomTagType(QStringLiteral("_MREL"));
    ASSERT_TRUE(frel && mrel);
    CDataNode *link = f.fAlbertEmma->FindChildLink(f.harriet);
    ASSERT_TRUE(link->AddChild(frel)->SetTextValue(QStringLiteral("Adopted")));
    ASSERT_TRUE(link->AddChild(mrel)->SetTextValue(QStringLiteral("Natural")));
    EXPECT_TRUE(f.fAlbertEmma->ConvertChildRelationshipTags(frel->TypeId(), mrel->TypeId(),
                                                            &CFamRec::DefaultRelationshipCode));
    EXPECT_EQ(link->FindChild(frel->TypeId()), nullptr);
    EXPECT_EQ(link->FindChild(mrel->TypeId()), nullptr);
    QString letters;
    EXPECT_TRUE(f.harriet->GetChildRelationship(f.fAlbertEmma, &letters));
    EXPECT_EQ(letters, QStringLiteral("ab"));
}

// Catches a couple family duplicated, or partners left without a sex.
TEST_F(FamRecTest, GetOrCreateCoupleFamily_FindsOrMakes)
{
    Family f = BuildFamily();
    EXPECT_EQ(GetOrCreateCoupleFamily(f.sarah, f.thomas), f.fThomasSarah);
    CIndRec *a = Person("Ash /A/", kSexUnknown);
    CIndRec *b = Person("Bay /B/", kSexUnknown);
    CFamRec *fam = GetOrCreateCoupleFamily(a, b);
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(a->GetSex(), kSexMale);
    EXPECT_EQ(b->GetSex(), kSexFemale);
    EXPECT_EQ(fam->GetPartner1(), a);
    EXPECT_EQ(fam->GetPartner2(), b);
    EXPECT_EQ(GetOrCreateCoupleFamily(a, b), fam);
}

// Catches family comparison that ignores the second partner.
TEST_F(FamRecTest, CompareTextAndMatchScore)
{
    Family f = BuildFamily();
    EXPECT_EQ(f.fGeorgeMary->CompareText(f.fGeorgeMary), 0);
    EXPECT_NE(f.fGeorgeMary->CompareText(f.fGeorgeSarah), 0);
    QHash<const CRecordNode *, const CRecordNode *> matched;
    matched.insert(f.george, f.george);
    matched.insert(f.mary, f.mary);
    EXPECT_EQ(f.fGeorgeMary->GetMatchScore(f.fGeorgeMary, &matched), 100);
    EXPECT_EQ(f.fGeorgeMary->GetMatchScore(f.fGeorgeSarah, &matched), -50);
    EXPECT_EQ(f.fGeorgeMary->GetMatchScore(f.george, &matched), -10000);
}

// Catches ancestral marks that stop after one generation or miss a line.
TEST_F(FamRecTest, MarkAncestralFamilies_BothLines)
{
    Family f = BuildFamily();
    f.fCousins->MarkAncestralFamilies(2);
    EXPECT_TRUE(f.fAlbertEmma->HasFlag(kNodeMarked));
    EXPECT_TRUE(f.fHenryBeatrice->HasFlag(kNodeMarked));
    EXPECT_TRUE(f.fGeorgeMary->HasFlag(kNodeMarked));
    EXPECT_FALSE(f.fGeorgeSarah->HasFlag(kNodeMarked));
}

// Catches record head lines that carry the display name, and links written as
// names or with doubled "@".
TEST_F(FamRecTest, WriteGedcom_HeadLinesAndPointers)
{
    Family f = BuildFamily();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        GedcomStream stream;
        ASSERT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        ASSERT_TRUE(f.fThomasSarah->WriteGedcom(stream, 0));
        ASSERT_TRUE(f.daniel->WriteGedcom(stream, 0));
    }
    const QString text = QString::fromUtf8(buffer.data());
    const QString fam = QStringLiteral("@F%1@").arg(f.fThomasSarah->GetRecordId());
    EXPECT_TRUE(text.startsWith(QStringLiteral("0 %1 FAM\r\n").arg(fam))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 HUSB @I%1@\r\n").arg(f.thomas->GetRecordId()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 CHIL @I%1@\r\n").arg(f.daniel->GetRecordId())));
    EXPECT_TRUE(text.contains(QStringLiteral("0 @I%1@ INDI\r\n").arg(f.daniel->GetRecordId())));
    EXPECT_TRUE(text.contains(QStringLiteral("1 FAMC %1\r\n").arg(fam)));
    EXPECT_FALSE(text.contains(QStringLiteral("@@")));
}

// Catches a family written with two HUSB (or two WIFE) lines, which other
// programs read by dropping a partner: two partners linked in one role in the
// program are written with the later one in the free role.
TEST_F(FamRecTest, WriteGedcom_OneHusbandAndOneWife)
{
    for (const int sex : {int(kSexMale), int(kSexFemale)}) {
        SCOPED_TRACE(sex);
        CIndRec *a = Person("Alan /A/", sex);
        CIndRec *b = Person("Bram /B/", sex);
        CFamRec *fam = NewFamily();
        Partner(fam, a);
        Partner(fam, b);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            GedcomStream stream;
            ASSERT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
            ASSERT_TRUE(fam->WriteGedcom(stream, 0));
        }
        const QString text = QString::fromUtf8(buffer.data());
        const QString first = sex == kSexMale ? QStringLiteral("HUSB") : QStringLiteral("WIFE");
        const QString other = sex == kSexMale ? QStringLiteral("WIFE") : QStringLiteral("HUSB");
        EXPECT_TRUE(text.contains(QStringLiteral("1 %1 @I%2@\r\n").arg(first).arg(a->GetRecordId()))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1 %1 @I%2@\r\n").arg(other).arg(b->GetRecordId()))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("1 HUSB")), 1);
        EXPECT_EQ(text.count(QStringLiteral("1 WIFE")), 1);
    }
}

// Catches family facts listed out of date order or rejected ones kept.
TEST_F(FamRecTest, GetExtFacts_DateOrderAndQualifiers)
{
    CFamRec *fam = NewFamily();
    Fact(fam, RecTypeId::Marr, "1880");
    CDataNode *rejected = Fact(fam, RecTypeId::Marr, "1870");
    Fact(fam, RecTypeId::Marr, "1860");
    CDataNode *flags = rejected->AddChildOfType(RecTypeId::Flags);
    ASSERT_NE(flags, nullptr);
    ASSERT_NE(flags->AddChildOfType(RecTypeId::QualRejected), nullptr);
    CExtFactList list;
    fam->GetExtFacts(list, false, true);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0).sortDate.year, 1860);
    EXPECT_EQ(list.At(0).runningNumber, 2);
    EXPECT_EQ(list.At(1).sortDate.year, 1880);
    fam->GetExtFacts(list, false, false);
    EXPECT_EQ(list.Count(), 3);
}

// Catches a couple search that needs every word in one partner's name.
TEST_F(FamRecTest, MatchesSearchText_TermsSplitOverPartners)
{
    Family f = BuildFamily();
    auto terms = [](std::initializer_list<const char *> words) {
        QList<NameSearchTerm> out;
        for (const char *w : words)
            out.append(NameSearchTerm{QString::fromLatin1(w)});
        return out;
    };
    QList<NameSearchTerm> t = terms({"George", "Hale"});
    EXPECT_TRUE(f.fGeorgeMary->MatchesSearchText(t));
    t = terms({"George", "Ward"});
    EXPECT_TRUE(f.fGeorgeMary->MatchesSearchText(t));
    t = terms({"George", "Bray"});
    EXPECT_FALSE(f.fGeorgeMary->MatchesSearchText(t));
    t = terms({"Mary"});
    EXPECT_FALSE(NewFamily()->MatchesSearchText(t));
}
