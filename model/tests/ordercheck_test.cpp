#include "familyfixture.h"

#include "model/values/datenode.h"
#include "model/values/namenode.h"
#include "model/records/ordercheck.h"
#include "model/tree/undolog.h"

using namespace FamilyTest;

namespace {

class OrderCheckTest : public RecordsTest
{
protected:
    // A family with children born on the given dates (empty: undated), in
    // that order; the children are named by their index.
    CFamRec *FamilyWithChildren(const QStringList &births)
    {
        CFamRec *fam = NewFamily();
        for (int i = 0; i < births.size(); ++i)
            Child(fam, Person(QStringLiteral("C%1 /X/").arg(i), kSexMale, births[i]));
        return fam;
    }
    // The given names of the children in their order.
    static QStringList ChildNames(const CFamRec *fam)
    {
        QStringList out;
        for (CIndRec *c : fam->GetChildren())
            out << c->GetName(kNameGiven);
        return out;
    }
    CIndRec *PersonWithMarriages(const QStringList &marriages)
    {
        CIndRec *p = Person("Pat /Y/", kSexMale);
        for (const QString &m : marriages) {
            CFamRec *fam = NewFamily();
            Partner(fam, p);
            Fact(fam, RecTypeId::Marr, m);
        }
        return p;
    }
    static QStringList MarriageTexts(const CIndRec *p)
    {
        QStringList out;
        for (CFamRec *f : p->GetSpouseFamilies()) {
            CDataNode *marr = f->FindChild(RecTypeId::Marr);
            out << DateText(marr ? dynamic_cast<CDateNode *>(marr->FindChild(RecTypeId::Date)) : nullptr);
        }
        return out;
    }
};

} // namespace

// Catches undated children used as order breakers, or a sort that moves them.
TEST_F(OrderCheckTest, Children_UndatedStayInPlace)
{
    CFamRec *fam = FamilyWithChildren({"1900", "", "1890"});
    EXPECT_FALSE(fam->AreChildrenInBirthOrder());
    EXPECT_TRUE(fam->ReorderChildren());
    EXPECT_EQ(ChildNames(fam), QStringList({"C2", "C0", "C1"}));
    EXPECT_TRUE(fam->AreChildrenInBirthOrder());
    EXPECT_FALSE(fam->ReorderChildren());
}

// Catches equal dates treated as out of order or swapped.
TEST_F(OrderCheckTest, Children_EqualDatesAreInOrder)
{
    CFamRec *fam = FamilyWithChildren({"3 MAR 1900", "3 MAR 1900"});
    EXPECT_TRUE(fam->AreChildrenInBirthOrder());
    EXPECT_FALSE(fam->ReorderChildren());
    EXPECT_EQ(ChildNames(fam), QStringList({"C0", "C1"}));
    CFamRec *single = FamilyWithChildren({"1900"});
    EXPECT_TRUE(single->AreChildrenInBirthOrder());
}

// Catches a sort date ignored where the DATE cannot be ordered.
TEST_F(OrderCheckTest, Children_SortDateStandsInForAPhrase)
{
    CFamRec *fam = FamilyWithChildren({"1900", "(in the spring)"});
    CIndRec *second = fam->GetChildren()[1];
    CDataNode *birth = second->FindChild(RecTypeId::Birt);
    auto *sort = dynamic_cast<CDateNode *>(birth->AddChildOfType(RecTypeId::SortDate));
    ASSERT_NE(sort, nullptr);
    sort->SetTextWithUndo(QStringLiteral("1890"));
    EXPECT_FALSE(fam->AreChildrenInBirthOrder());
    EXPECT_TRUE(fam->ReorderChildren());
    EXPECT_EQ(ChildNames(fam), QStringList({"C1", "C0"}));
}

// Catches spouse families re-ordered through undated ones.
TEST_F(OrderCheckTest, Spouses_MarriageOrder)
{
    CIndRec *p = PersonWithMarriages({"1900", "", "1880"});
    EXPECT_FALSE(p->AreSpousesInMarriageOrder());
    EXPECT_TRUE(p->ReorderSpouses());
    EXPECT_EQ(MarriageTexts(p), QStringList({"1880", "1900", ""}));
    EXPECT_TRUE(p->AreSpousesInMarriageOrder());
    // Dates that cannot be told apart are in order either way round.
    EXPECT_TRUE(PersonWithMarriages({"1900", "5 MAR 1900"})->AreSpousesInMarriageOrder());
    EXPECT_TRUE(PersonWithMarriages({"5 MAR 1900", "1900"})->AreSpousesInMarriageOrder());
}

// Catches facts left out of date order by the record's re-ordering.
TEST_F(OrderCheckTest, Facts_ReorderedByDate)
{
    CIndRec *p = Person("Pat /Z/", kSexMale);
    Fact(p, 3106, "1900");   // RESI
    Fact(p, 3106, "1880");
    Fact(p, 3106, "");
    EXPECT_FALSE(OrderCheck::AreFactsInDateOrder(p, false));
    EXPECT_TRUE(p->ReorderFacts());
    EXPECT_TRUE(OrderCheck::AreFactsInDateOrder(p, false));
    QStringList dates;
    for (CDataNode *n = p->FindChild(3106); n; n = p->FindChild(3106, n))
        dates << DateText(dynamic_cast<CDateNode *>(n->FindChild(RecTypeId::Date)));
    EXPECT_EQ(dates, QStringList({"1880", "1900", ""}));
}

// Catches the combined check: message wording, Cancel honoured, every spouse
// family's children fixed, undo back to the exact tree.
TEST_F(OrderCheckTest, CheckAndFixOrder_MessageCancelFixAndUndo)
{
    Family f = BuildFamily();
    // Out of order: Sarah's spouse families, and a child of her first family.
    Child(f.fThomasSarah, Person("Early /Bray/", kSexMale, "1839"));
    f.fThomasSarah->MoveChildToPosition(f.fThomasSarah->GetChildren().last(), 1);
    Child(f.fThomasSarah, Person("Late /Bray/", kSexMale, "1838"));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    const QString before = Dump();

    ui.answerOk = false;
    f.sarah->CheckAndFixOrder(true, true);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], QStringLiteral("Spouses are not in marriage order.  Children are not ordered by birth.  "
                                             "They will now be re-ordered."));
    EXPECT_EQ(Dump(), before);

    ui.answerOk = true;
    f.sarah->CheckAndFixOrder(true, true);
    EXPECT_EQ(f.sarah->GetSpouseFamilies(), QList<CFamRec *>({f.fThomasSarah, f.fGeorgeSarah}));
    EXPECT_EQ(Names(f.fThomasSarah->GetChildren()), QStringList({"Late Bray", "Early Bray", "Daniel Bray"}));
    EXPECT_TRUE(f.fThomasSarah->AreChildrenInBirthOrder());

    f.sarah->CheckAndFixOrder(true, true);
    EXPECT_EQ(ui.messages.last(),
              QStringLiteral("No out-of-sequence spouses, children, events or attributes have been found."));

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Dump(), before);

    // Non-interactive: fixed without a word.
    const qsizetype shown = ui.messages.size();
    f.sarah->CheckAndFixOrder(true, false);
    EXPECT_EQ(ui.messages.size(), shown);
    EXPECT_TRUE(f.sarah->AreSpousesInMarriageOrder());
}

// Catches the family's own check missing its wording.
TEST_F(OrderCheckTest, FamilyCheckAndFixOrder_Messages)
{
    CFamRec *fam = FamilyWithChildren({"1900", "1890"});
    fam->CheckAndFixOrder(true, true);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], QStringLiteral("Children are not ordered by birth.  They will now be re-ordered."));
    EXPECT_EQ(ChildNames(fam), QStringList({"C1", "C0"}));
    fam->CheckAndFixOrder(true, true);
    EXPECT_EQ(ui.messages.last(), QStringLiteral("No out-of-sequence children, events or attributes have been found."));
}
