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

// Catches lists and Re-order placing facts of one date differently: items
// placed one by one in their given order (year, or 0 undated; time-frame rank)
// end where the facts' one date order puts them, ties of one date going by
// time frame and then by the given order.
TEST(DateOrderPlacement, TableOfCases)
{
    struct Item
    {
        int year;
        int rank;
        char name;
    };
    struct Case
    {
        const char *what;
        std::vector<Item> given;
        const char *placed;
    };
    const std::vector<Case> cases = {
        {"christening first, one year", {{1849, 30, 'c'}, {1849, 20, 'b'}}, "bc"},
        {"birth first, one year", {{1849, 20, 'b'}, {1849, 30, 'c'}}, "bc"},
        {"christening earlier", {{1849, 30, 'c'}, {1850, 20, 'b'}}, "cb"},
        {"birth later in the list but earlier", {{1851, 30, 'c'}, {1848, 20, 'b'}}, "bc"},
        {"one date and time frame keep their order", {{1850, 40, 'x'}, {1850, 40, 'y'}}, "xy"},
        {"death first", {{1900, 50, 'd'}, {1849, 30, 'c'}, {1849, 20, 'b'}}, "bcd"},
        {"undated stays after a dated one", {{1849, 40, 'r'}, {0, 40, 'u'}}, "ru"},
        {"undated passes undated of a later time frame", {{0, 60, 'z'}, {0, 20, 'b'}}, "bz"},
        {"undated does not pass a dated one", {{1900, 60, 'z'}, {0, 20, 'b'}}, "zb"},
        {"a dated fact passes an undated one of a later time frame",
         {{0, 60, 'z'}, {1900, 50, 'd'}, {1850, 20, 'b'}}, "bdz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CDateValue> dates(c.given.size());
        for (size_t i = 0; i < c.given.size(); ++i)
            if (c.given[i].year)
                dates[i].SetSimpleDate(0, 0, c.given[i].year);
        auto keyOf = [&](size_t i) {
            return OrderCheck::DateOrderKey{c.given[i].year ? &dates[i] : nullptr, c.given[i].rank};
        };
        std::vector<size_t> placed;
        for (size_t i = 0; i < c.given.size(); ++i) {
            const int at = OrderCheck::PlaceInDateOrder(
                int(placed.size()), [&](int j) { return keyOf(placed[size_t(j)]); }, keyOf(i));
            placed.insert(placed.begin() + at, i);
        }
        std::string names;
        for (size_t i : placed)
            names += c.given[i].name;
        EXPECT_EQ(names, c.placed);
    }
}
