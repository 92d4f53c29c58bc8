#include "familyfixture.h"

#include "model/records/lifedatesettings.h"
#include "model/values/enumnode.h"
#include "model/values/namenode.h"
#include "model/tree/undolog.h"

using namespace FamilyTest;

namespace {

class LinkingTest : public RecordsTest
{
protected:
    // Every family link has exactly one reciprocal pointing back: FAMC with
    // CHIL, FAMS with HUSB or WIFE. Returns the first mismatch, empty when
    // the tree is consistent.
    static QString Inconsistency()
    {
        auto count = [](const CRecordNode *in, const CRecordNode *target, std::initializer_list<int> types) {
            int n = 0;
            for (CDataNode *c = in->GetFirstChild(); c; c = c->GetNextSibling()) {
                for (int t : types)
                    n += (c->GetTypeId() == t && c->GetLinkedRecord() == target) ? 1 : 0;
            }
            return n;
        };
        for (CDataNode *r = IndividualsRoot()->GetFirstChild(); r; r = r->GetNextSibling()) {
            auto *ind = static_cast<CIndRec *>(r);
            for (CFamRec *f : ind->GetParentFamilies()) {
                if (count(ind, f, {RecTypeId::Famc}) != count(f, ind, {RecTypeId::Chil}))
                    return QStringLiteral("FAMC/CHIL %1").arg(Name(ind));
            }
            for (CFamRec *f : ind->GetSpouseFamilies()) {
                if (count(ind, f, {RecTypeId::Fams}) != count(f, ind, {RecTypeId::Husb, RecTypeId::Wife}))
                    return QStringLiteral("FAMS/partner %1").arg(Name(ind));
            }
        }
        for (CDataNode *r = FamiliesRoot()->GetFirstChild(); r; r = r->GetNextSibling()) {
            auto *fam = static_cast<CFamRec *>(r);
            for (CDataNode *c = fam->GetFirstChild(); c; c = c->GetNextSibling()) {
                auto *ind = dynamic_cast<CIndRec *>(c->GetLinkedRecord());
                if (!ind)
                    continue;
                if (c->GetTypeId() == RecTypeId::Chil && !ind->FindParentFamilyLink(fam))
                    return QStringLiteral("CHIL without FAMC %1").arg(Name(ind));
                if ((c->GetTypeId() == RecTypeId::Husb || c->GetTypeId() == RecTypeId::Wife)
                    && !ind->FindSpouseFamilyLink(fam))
                    return QStringLiteral("partner without FAMS %1").arg(Name(ind));
            }
        }
        return QString();
    }
};

} // namespace

// Catches a re-pointed spouse-family link that drops its old back-link and
// then fails (a one-sided link that the next save writes), or that gives a
// family of two partners a third. Every refusal leaves the tree as it was.
TEST_F(LinkingTest, LinkToRecord_RefusedBeforeAnythingChanges)
{
    CIndRec *robin = Person("Robin /Vale/", kSexMale);
    CIndRec *wren = Person("Wren /Vale/", kSexFemale);
    CIndRec *ash = Person("Ash /Dunmore/", kSexMale);
    CIndRec *ivy = Person("Ivy /Dunmore/", kSexFemale);
    CIndRec *moss = Person("Moss /Tarrant/", kSexMale);
    CFamRec *vale = NewFamily();
    Partner(vale, robin);
    Partner(vale, wren);
    CFamRec *dunmore = NewFamily();
    Partner(dunmore, ash);
    Partner(dunmore, ivy);
    CFamRec *tarrant = NewFamily();
    Partner(tarrant, moss);
    CFamRec *empty = NewFamily();
    CDataNode::BroadcastAndCommit();
    // Robin's sex is no longer known (a file that said SEX U, a field
    // emptied): his spouse-family link cannot name a role.
    auto *robinSex = dynamic_cast<CEnumNode *>(robin->FindChild(RecTypeId::Sex));
    ASSERT_NE(robinSex, nullptr);
    robinSex->SetIndex(-1);
    CDataNode::BroadcastAndCommit();
    ASSERT_EQ(robin->GetSex(), kSexUnknown);
    CUndoLog::Clear();
    CUndoLog::Reset();
    const QString before = Dump();
    const int steps = CUndoLog::GetStepCount();

    auto *robinFams = dynamic_cast<CAssocNode *>(robin->FindSpouseFamilyLink(vale));
    auto *mossFams = dynamic_cast<CAssocNode *>(moss->FindSpouseFamilyLink(tarrant));
    ASSERT_NE(robinFams, nullptr);
    ASSERT_NE(mossFams, nullptr);
    const struct
    {
        const char *what;
        CAssocNode *link;
        CRecordNode *target;
    } cases[] = {
        {"unknown sex", robinFams, empty},
        {"unknown sex, full family", robinFams, dunmore},
        {"full family", mossFams, dunmore},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.link->LinkToRecord(c.target), 0);
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(Inconsistency(), QString());
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    }
    EXPECT_EQ(dunmore->CountPartners(), 2);
    EXPECT_EQ(vale->GetPartner1(), robin);

    // An empty partner field of a full family is not filled either.
    {
        CUndoStep step(CUndoLog::kAutoStep);
        auto *extra = dynamic_cast<CAssocNode *>(dunmore->AddChildOfType(RecTypeId::Husb, false, nullptr, false, false));
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->LinkToRecord(moss), 0);
        EXPECT_THROW(extra->LinkBothWays(moss, false, false, kSexMale), int);
        dunmore->DeleteChild(extra);
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(dunmore->CountPartners(), 2);
    EXPECT_EQ(moss->GetSpouseFamilies(), QList<CFamRec *>({tarrant}));
    EXPECT_EQ(Inconsistency(), QString());

    // A family with a free place still takes the partner.
    EXPECT_EQ(mossFams->LinkToRecord(empty), 1);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(empty->GetPartner1(), moss);
    EXPECT_EQ(tarrant->CountPartners(), 0);
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches a new spouse made without a family, of the wrong sex, or an undo
// that leaves half of it behind.
TEST_F(LinkingTest, CreateNewSpouse_MaleWithoutFamily_OneUndoStep)
{
    CIndRec *man = Person("Adam /Reed/", kSexMale);
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    const QString before = Dump();
    CFamRec *fam = nullptr;
    bool cancelled = false;
    CIndRec *spouse = man->CreateNewSpouse(&fam, kSexUnknown, &cancelled);
    CDataNode::BroadcastAndCommit();
    ASSERT_NE(spouse, nullptr);
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(spouse->GetSex(), kSexFemale);
    EXPECT_EQ(fam->GetPartner1(), man);
    EXPECT_EQ(fam->GetPartner2(), spouse);
    EXPECT_EQ(Inconsistency(), QString());
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    QString text;
    CUndoLog::GetUndoText(&text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Create Spouse"))) << text.toStdString();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(man->GetSpouseFamilies().size(), 0);
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(man->GetSpouseFamilies().size(), 1);
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches a child linked into a new family when the user chose the child's
// existing family, and a parent left out of it.
TEST_F(LinkingTest, LinkExistingChild_ChosenFamilyMakesThisAPartner)
{
    CIndRec *mother = Person("Mona /Lake/", kSexFemale);
    CIndRec *child = Person("Carl /Lake/", kSexMale);
    CIndRec *man = Person("Mark /Hill/", kSexMale);
    CFamRec *fam = NewFamily();
    Partner(fam, mother);
    Child(fam, child);
    CDataNode::BroadcastAndCommit();
    ui.picks = {child};
    ui.choices = {{fam, false, RecTypeId::Husb}};
    CFamRec *out = nullptr;
    bool linked = false, cancelled = false;
    EXPECT_EQ(man->LinkExistingChild(&out, nullptr, true, nullptr, false, &linked, &cancelled), child);
    EXPECT_EQ(ui.chooseModes, std::vector<int>({1}));
    EXPECT_TRUE(linked);
    EXPECT_EQ(out, fam);
    EXPECT_EQ(fam->GetPartner1(), man);
    EXPECT_EQ(man->GetChildren(), QList<CIndRec *>({child}));
    EXPECT_EQ(child->GetParentFamilies().size(), 1);
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches a link into a full family, which must be refused before the picker.
TEST_F(LinkingTest, LinkExistingParent_FullFamilyRefusedWithoutPicker)
{
    Family f = BuildFamily();
    CFamRec *fam = f.fGeorgeMary;
    bool linked = false, cancelled = false;
    EXPECT_EQ(f.albert->LinkExistingParent(&fam, nullptr, true, &linked, &cancelled), nullptr);
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_FALSE(cancelled);
}

// Catches the wrong role asked for the missing parent and a missing back-link.
TEST_F(LinkingTest, LinkExistingParent_FillsTheFreeSlot)
{
    CIndRec *child = Person("Cy /Dale/", kSexMale);
    CIndRec *father = Person("Fred /Dale/", kSexMale);
    CIndRec *mother = Person("Meg /Vane/", kSexFemale);
    CFamRec *fam = nullptr;
    ui.sexes = {kSexMale};
    ASSERT_NE(child->CreateNewParent(kSexUnknown, nullptr, &fam), nullptr);
    ASSERT_NE(fam, nullptr);
    // A new father was made; the mother's slot is free.
    ui.picks = {mother};
    bool linked = false, cancelled = false;
    EXPECT_EQ(child->LinkExistingParent(&fam, nullptr, true, &linked, &cancelled), mother);
    EXPECT_EQ(ui.asked.last(), QStringLiteral("Select Individual to Link as Mother"));
    EXPECT_EQ(fam->GetPartner2(), mother);
    EXPECT_EQ(mother->GetChildren(), QList<CIndRec *>({child}));
    // A second parent family with an existing father, no family given, the
    // father without spouse families: a new parent family.
    ui.picks = {father};
    CFamRec *second = nullptr;
    EXPECT_EQ(child->LinkExistingParent(&second, nullptr, true, &linked, &cancelled, true, kSexMale), father);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, fam);
    EXPECT_EQ(child->GetParentFamilies(), QList<CFamRec *>({fam, second}));
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches a sex question for two individuals of the same known sex.
TEST_F(LinkingTest, LinkExistingSpouse_SameSexCoupleWithoutQuestion)
{
    CIndRec *a = Person("Alan /Ray/", kSexMale);
    CIndRec *b = Person("Bob /Fox/", kSexMale);
    ui.picks = {b};
    CFamRec *fam = nullptr;
    bool linked = false, cancelled = false;
    EXPECT_EQ(a->LinkExistingSpouse(&fam, nullptr, true, &linked, &cancelled), b);
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(fam->CountPartners(), 2);
    EXPECT_TRUE(a->IsSpouseOf(b));
    EXPECT_EQ(ui.asked, QStringList({"Select Individual to Link as Spouse"}));
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches the spouse's lone family ignored when a matching slot is free.
TEST_F(LinkingTest, LinkExistingSpouse_OffersSpousesFamilyWithFreeSlot)
{
    CIndRec *widow = Person("Wilma /Gray/", kSexFemale);
    CIndRec *kid = Person("Kim /Gray/", kSexFemale);
    CFamRec *fam = NewFamily();
    Partner(fam, widow);
    Child(fam, kid);
    CIndRec *man = Person("Max /Gray/", kSexMale);
    ui.picks = {widow};
    ui.choices = {{fam, false, 0}};
    CFamRec *out = nullptr;
    bool linked = false, cancelled = false;
    EXPECT_EQ(man->LinkExistingSpouse(&out, nullptr, true, &linked, &cancelled), widow);
    EXPECT_EQ(ui.chooseModes, std::vector<int>({4}));
    EXPECT_TRUE(linked);
    EXPECT_EQ(out, fam);
    EXPECT_EQ(fam->GetPartner1(), man);
    EXPECT_TRUE(man->IsParentOf(kid));
}

// Catches a cancelled picker that still changes the tree.
TEST_F(LinkingTest, Cancel_ChangesNothing)
{
    Family f = BuildFamily();
    const QString before = Dump();
    CFamRec *fam = nullptr;
    bool linked = false, cancelled = false;
    EXPECT_EQ(f.kate->LinkExistingSpouse(&fam, nullptr, true, &linked, &cancelled), nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(f.kate->AddSibling(&fam, kSexMale, true, &cancelled), nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Dump(), before);
}

// Catches a new child without the father's surname, or the first child's
// surname not used when there is no father.
TEST_F(LinkingTest, AddChild_AutoAddSurnames)
{
    CIndRec *dad = Person("John /Smith/", kSexMale);
    CFamRec *fam = nullptr;
    bool newFamily = false, cancelled = false;
    CIndRec *child = dad->AddChild(&fam, kSexFemale, false, &newFamily, &cancelled);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(newFamily);
    EXPECT_EQ(child->GetSex(), kSexFemale);
    EXPECT_EQ(child->GetName(kNameStored), QStringLiteral("/Smith/"));

    CIndRec *mum = Person("Jane /Doe/", kSexFemale);
    CFamRec *fam2 = NewFamily();
    Partner(fam2, mum);
    Child(fam2, Person("Tom /Brown/", kSexMale));
    CIndRec *second = mum->AddChild(&fam2, kSexMale, false, &newFamily, &cancelled);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(newFamily);
    EXPECT_EQ(second->GetName(kNameStored), QStringLiteral("/Brown/"));

    LifeDateSettings::autoAddSurnames = false;
    CIndRec *third = dad->AddChild(&fam, kSexMale, false, &newFamily, &cancelled);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetPrimaryNameNode(), nullptr);
}

// Catches a surname written over a name that already has text.
TEST_F(LinkingTest, InheritSurname_KeepsExistingName)
{
    CIndRec *a = Person("Ann /Old/", kSexFemale);
    CIndRec *b = Person("Bea /New/", kSexFemale);
    a->InheritSurname(b);
    EXPECT_EQ(a->GetName(kNameStored), QStringLiteral("Ann /Old/"));
}

// Catches a sibling not placed in a parent family with the individual.
TEST_F(LinkingTest, AddSibling_NewParentFamilyHoldsBoth)
{
    CIndRec *a = Person("Al /Tate/", kSexMale);
    CFamRec *fam = nullptr;
    bool cancelled = false;
    CIndRec *sib = a->AddSibling(&fam, kSexFemale, false, &cancelled);
    ASSERT_NE(sib, nullptr);
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(fam->GetChildren(), QList<CIndRec *>({a, sib}));
    EXPECT_EQ(sib->GetName(kNameStored), QStringLiteral("/Tate/"));
    EXPECT_EQ(Names(a->GetSiblings()), QStringList({"Tate"}));
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches a sibling that cannot be linked (here the individual itself, which
// the new family already holds) leaving the new parent family behind.
TEST_F(LinkingTest, AddSibling_LinkRefused_LeavesNoFamily)
{
    CIndRec *a = Person("Al /Tate/", kSexMale);
    CDataNode::BroadcastAndCommit();
    const QString before = Dump();
    const int families = CDataNode::GetRecordCount(1);
    ui.picks.push_back(a);
    CFamRec *fam = nullptr;
    bool cancelled = false;
    EXPECT_EQ(a->AddSibling(&fam, kSexMale, true, &cancelled), nullptr);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(fam, nullptr);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CDataNode::GetRecordCount(1), families);
    EXPECT_EQ(a->FindChild(RecTypeId::Famc), nullptr);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches unlinking that leaves the family's back-link, and the message for an
// individual without parents.
TEST_F(LinkingTest, Unlink_BothSidesAndUndo)
{
    Family f = BuildFamily();
    const QString before = Dump();
    EXPECT_FALSE(f.george->UnlinkFromParentFamily());
    EXPECT_EQ(ui.messages, QStringList({"The selected individual, George Hale, does not have a parent family to "
                                        "unlink from."}));
    EXPECT_EQ(Dump(), before);

    ui.familyPicks = {f.fGeorgeSarah};
    EXPECT_TRUE(f.daniel->UnlinkFromParentFamily());
    EXPECT_EQ(ui.asked.last(), QStringLiteral("Select parent family to unlink from"));
    EXPECT_FALSE(f.fGeorgeSarah->HasChild(f.daniel));
    EXPECT_EQ(Inconsistency(), QString());
    QString text;
    ASSERT_TRUE(CUndoLog::GetUndoText(&text));
    EXPECT_EQ(text, QStringLiteral("Unlink From Parents"));
    ui.familyPicks = {f.fThomasSarah};
    EXPECT_TRUE(f.sarah->UnlinkFromSpouseFamily());
    EXPECT_FALSE(f.fThomasSarah->HasPartner(f.sarah));
    EXPECT_EQ(Inconsistency(), QString());
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);
}

// Catches a deleted individual whose family links stay behind pointing at it.
TEST_F(LinkingTest, DeleteIndividual_FamiliesLoseTheLinksAndUndoRestores)
{
    Family f = BuildFamily();
    const QString before = Dump();
    {
        CUndoStep step(CUndoLog::kAutoStep);
        ASSERT_TRUE(IndividualsRoot()->DeleteChild(f.sarah));
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(f.fGeorgeSarah->HasPartner(f.sarah));
    EXPECT_FALSE(f.fThomasSarah->HasPartner(f.sarah));
    EXPECT_EQ(Inconsistency(), QString());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches a family link moved to the wrong side of its reference.
TEST_F(LinkingTest, MoveFamilyLink_BeforeAndAfter)
{
    Family f = BuildFamily();
    EXPECT_TRUE(f.sarah->MoveFamilyLink(f.fThomasSarah, f.fGeorgeSarah, true, true));
    EXPECT_EQ(f.sarah->GetSpouseFamilies(), QList<CFamRec *>({f.fThomasSarah, f.fGeorgeSarah}));
    EXPECT_TRUE(f.sarah->MoveFamilyLink(f.fThomasSarah, f.fGeorgeSarah, true, false));
    EXPECT_EQ(f.sarah->GetSpouseFamilies(), QList<CFamRec *>({f.fGeorgeSarah, f.fThomasSarah}));
    EXPECT_TRUE(f.daniel->MoveFamilyLink(f.fGeorgeSarah, nullptr, false, false));
    EXPECT_EQ(f.daniel->GetParentFamilies(), QList<CFamRec *>({f.fGeorgeSarah, f.fThomasSarah}));
    EXPECT_FALSE(f.daniel->MoveFamilyLink(f.fCousins, nullptr, false, true));
}

// Catches a new parent made in a full family, or the family not returned.
TEST_F(LinkingTest, CreateNewParent_UsesFirstParentFamily)
{
    CIndRec *kid = Person("Kit /Bell/", kSexMale);
    CFamRec *fam = kid->CreateParentFamily();
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(fam->GetChildren(), QList<CIndRec *>({kid}));
    CIndRec *dad = kid->CreateNewParent(kSexMale, nullptr, nullptr);
    ASSERT_NE(dad, nullptr);
    EXPECT_EQ(fam->GetPartner1(), dad);
    CIndRec *mum = kid->CreateNewParent(kSexUnknown, nullptr, nullptr);   // the free slot decides
    ASSERT_NE(mum, nullptr);
    EXPECT_EQ(mum->GetSex(), kSexFemale);
    EXPECT_EQ(kid->CreateNewParent(kSexMale, nullptr, nullptr), nullptr);
    EXPECT_EQ(Inconsistency(), QString());
}

// Catches a link cleared or re-pointed in an editor that leaves the old
// family's back-link behind.
TEST_F(LinkingTest, LinkField_ClearAndRepointKeepBothSides)
{
    Family f = BuildFamily();
    const QString before = Dump();
    auto *famc = dynamic_cast<CAssocNode *>(f.harriet->FindParentFamilyLink(f.fAlbertEmma));
    ASSERT_NE(famc, nullptr);
    EXPECT_EQ(famc->GetReciprocalLink(), f.fAlbertEmma->FindChildLink(f.harriet));
    {
        CUndoStep step(CUndoLog::kAutoStep);
        EXPECT_EQ(famc->LinkToRecord(f.fHenryBeatrice), 1);
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(f.fAlbertEmma->HasChild(f.harriet));
    EXPECT_TRUE(f.fHenryBeatrice->HasChild(f.harriet));
    EXPECT_EQ(Inconsistency(), QString());
    // A link to a record of another kind is refused.
    EXPECT_EQ(famc->LinkToRecord(f.george), 0);
    {
        CUndoStep step(CUndoLog::kAutoStep);
        EXPECT_TRUE(famc->ClearValue());
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(f.fHenryBeatrice->HasChild(f.harriet));
    EXPECT_EQ(f.harriet->CountParentFamilies(true), 1);    // the empty link stays
    EXPECT_EQ(f.harriet->CountParentFamilies(false), 0);
    EXPECT_EQ(Inconsistency(), QString());
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);
}

// Catches a new spouse family whose link count or sex question goes wrong for
// an individual of unknown sex.
TEST_F(LinkingTest, CreateSpouseFamily_AsksUnknownSex)
{
    CIndRec *p = Person("Sam /Ives/", kSexUnknown);
    bool cancelled = false;
    EXPECT_EQ(p->CreateSpouseFamily(kSexUnknown, nullptr, true, true, &cancelled), nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(p->GetSpouseFamilies().size(), 0);
    ui.sexes = {kSexFemale};
    CFamRec *fam = p->CreateSpouseFamily(kSexUnknown, nullptr, true, true, &cancelled);
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(p->GetSex(), kSexFemale);
    EXPECT_EQ(fam->GetPartner2(), p);
    EXPECT_EQ(fam->GetLinkCount(), 1);
    EXPECT_EQ(p->GetLinkCount(), 1);
}

// Catches one-sided family links from a file left in place, where deleting
// the individual would leave the family pointing at a freed record.
TEST_F(LinkingTest, RepairFamilyBackLinks_AddsMissingSide)
{
    CIndRec *kid = Person("Kay /Lone/", kSexFemale);
    CIndRec *dad = Person("Dan /Lone/", kSexMale);
    CFamRec *fam = NewFamily();
    auto *chil = dynamic_cast<CAssocNode *>(fam->AddChildOfType(RecTypeId::Chil));
    auto *fams = dynamic_cast<CAssocNode *>(dad->AddChildOfType(RecTypeId::Fams));
    ASSERT_TRUE(chil && fams);
    chil->AssignTarget(kid);
    fams->AssignTarget(fam);
    EXPECT_NE(Inconsistency(), QString());
    EXPECT_EQ(RepairFamilyBackLinks(IndividualsRoot(), FamiliesRoot()), 2);
    EXPECT_EQ(Inconsistency(), QString());
    EXPECT_EQ(kid->GetParentFamilies(), QList<CFamRec *>({fam}));
    EXPECT_EQ(fam->GetPartner1(), dad);
    EXPECT_EQ(RepairFamilyBackLinks(IndividualsRoot(), FamiliesRoot()), 0);
}
