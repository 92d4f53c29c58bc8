#include "familyfixture.h"

#include "model/records/addmenu.h"
#include "model/records/menudesc.h"
#include "model/schema/schematypeids.h"

#include <QStringList>

using namespace FamilyTest;

namespace {

constexpr unsigned kPlain = 22214;     // add-field command: type id + this
constexpr unsigned kContext = 22006;   // add with context (new linked record)

class AddMenuTest : public RecordsTest
{
protected:
    static QStringList Texts(const CMenuDesc &menu)
    {
        QStringList out;
        for (const CMenuDesc::Item &item : menu.Items())
            out << (item.separator ? QStringLiteral("---") : item.text);
        return out;
    }
    static const CMenuDesc &Popup(const CMenuDesc &menu, const QString &text)
    {
        const CMenuDesc::Item *item = menu.Find(text);
        static const CMenuDesc empty;
        EXPECT_TRUE(item && item->subMenu) << text.toStdString();
        return item && item->subMenu ? *item->subMenu : empty;
    }
    static QStringList Entries(const QList<CFieldComboEntry> &entries)
    {
        QStringList out;
        for (const CFieldComboEntry &e : entries)
            out << e.text;
        return out;
    }
};

} // namespace

// Catches pop-ups out of order, NAME/SEX put into a pop-up, and a missing or
// misplaced Properties item.
TEST_F(AddMenuTest, IndividualMenu_PopupOrderAndProperties)
{
    CIndRec *ann = Person(QStringLiteral("Ann /Lee/"), kSexFemale);
    CMenuDesc menu;
    ann->BuildAddMenu(menu, true);
    EXPECT_EQ(Texts(menu),
              (QStringList{"Name", "Sex", "Add Family (as Child)", "Add Family (as Spouse)", "Add Attribute",
                           "Add Event", "Set Flag", "Add Miscellaneous", "Add Source", "Add Note", "---",
                           "Properties"}));
    EXPECT_EQ(menu.At(menu.Count() - 1).command, AddMenu::kPropertiesCommand);
    EXPECT_EQ(menu.At(0).command, TypeId::NAME + kPlain);
    EXPECT_TRUE(menu.At(0).enabled);     // names repeat
    EXPECT_FALSE(menu.At(1).enabled);    // the one SEX is there

    CMenuDesc bare;
    ann->BuildAddMenu(bare, false);
    EXPECT_EQ(bare.Count(), menu.Count() - 2);
    EXPECT_EQ(bare.At(bare.Count() - 1).text, QStringLiteral("Add Note"));
}

// Catches facts sorted into the wrong pop-up, wrong command offsets, and the
// inline twin of a link (NOTE2, SOUR2) listed as a second type.
TEST_F(AddMenuTest, IndividualMenu_PopupContents)
{
    CIndRec *ann = Person(QStringLiteral("Ann /Lee/"), kSexFemale);
    CMenuDesc menu;
    ann->BuildAddMenu(menu, false);
    struct Case { const char *popup; const char *first; unsigned command; };
    const Case cases[] = {
        {"Add Family (as Child)", "Add Link to New Family Record", TypeId::FAMC + kContext},
        {"Add Family (as Spouse)", "Add Link to New Family Record", TypeId::FAMS + kContext},
        {"Add Attribute", "Add Caste", 3024 + kPlain},
        {"Add Event", "Add Birth", TypeId::BIRT + kPlain},
        {"Set Flag", "Living", 3204 + kPlain},
        {"Add Miscellaneous", "Add Link to New Individual Record", 25019},
        {"Add Source", "Add Link to New Source Record", TypeId::SOUR + kContext},
        {"Add Note", "Add Link to New Note Record", TypeId::NOTE + kContext},
    };
    for (const Case &c : cases) {
        const CMenuDesc &p = Popup(menu, QString::fromLatin1(c.popup));
        ASSERT_FALSE(p.IsEmpty()) << c.popup;
        EXPECT_EQ(p.At(0).text, QString::fromLatin1(c.first)) << c.popup;
        EXPECT_EQ(p.At(0).command, c.command) << c.popup;
    }
    EXPECT_EQ(Texts(Popup(menu, "Add Note")),
              (QStringList{"Add Link to New Note Record", "Link to Existing Note Record", "Add Note"}));
    EXPECT_EQ(Popup(menu, "Add Note").At(1).command, TypeId::NOTE + kPlain);
    // Events and attributes do not leak into the other pop-ups.
    EXPECT_EQ(Popup(menu, "Add Attribute").Find("Add Birth"), nullptr);
    EXPECT_EQ(Popup(menu, "Add Miscellaneous").Find("Add Birth"), nullptr);
    EXPECT_EQ(Popup(menu, "Add Event").Find("Add Caste"), nullptr);
    // The LDS ordinances (an include marked for the extra sub-menu) sit in the
    // "LDS" pop-up at the end of "Add Miscellaneous", not in the list itself.
    const CMenuDesc &misc = Popup(menu, "Add Miscellaneous");
    ASSERT_FALSE(misc.IsEmpty());
    EXPECT_EQ(misc.At(misc.Count() - 1).text, QStringLiteral("LDS"));
    const CMenuDesc &lds = Popup(misc, QStringLiteral("LDS"));
    ASSERT_FALSE(lds.IsEmpty());
    EXPECT_EQ(lds.At(0).text, QStringLiteral("Add LDS Baptism"));
    EXPECT_EQ(lds.At(0).command, 3015 + kPlain);
    EXPECT_EQ(misc.Find(QStringLiteral("Add LDS Baptism")), nullptr);
    // Hidden types (CHAN, SUBM) are not offered.
    EXPECT_EQ(Popup(menu, "Add Miscellaneous").Find("Add Changed"), nullptr);
}

// Catches a record flag shown unchecked while set, and repeatable facts greyed.
TEST_F(AddMenuTest, IndividualMenu_FlagCheckedAndRepeatableFactsStayEnabled)
{
    CIndRec *ann = Person(QStringLiteral("Ann /Lee/"), kSexFemale, QStringLiteral("1900"));
    CDataNode *flags = ann->AddChildOfType(TypeId::Flags);
    ASSERT_NE(flags, nullptr);
    ASSERT_NE(flags->AddChildOfType(3204), nullptr);   // __LIVING
    CMenuDesc menu;
    ann->BuildAddMenu(menu, false);
    const CMenuDesc &flagMenu = Popup(menu, "Set Flag");
    ASSERT_EQ(flagMenu.Count(), 2);
    EXPECT_TRUE(flagMenu.At(0).checkable);
    EXPECT_TRUE(flagMenu.At(0).checked);
    EXPECT_FALSE(flagMenu.At(1).checked);
    const CMenuDesc::Item *birth = Popup(menu, "Add Event").Find("Add Birth");
    ASSERT_NE(birth, nullptr);
    EXPECT_TRUE(birth->enabled);
}

// Catches the partner pop-ups not greyed when the slot is taken (or greyed when
// it is free), and single-valued family fields offered twice.
TEST_F(AddMenuTest, FamilyMenu_PartnerSlotsGreyedAtMaxCount)
{
    CIndRec *george = Person(QStringLiteral("George /Hale/"), kSexMale);
    CFamRec *fam = NewFamily();
    Partner(fam, george);
    CMenuDesc menu;
    fam->BuildAddMenu(menu, true);
    EXPECT_EQ(Texts(menu),
              (QStringList{"Add Husband", "Add Wife", "Add Child", "Add Attribute", "Add Event",
                           "Add Miscellaneous", "Add Source", "Add Note", "---", "Properties"}));
    EXPECT_FALSE(menu.Find("Add Husband")->enabled);
    for (const CMenuDesc::Item &item : Popup(menu, "Add Husband").Items())
        EXPECT_FALSE(item.enabled) << item.text.toStdString();
    EXPECT_TRUE(menu.Find("Add Wife")->enabled);
    EXPECT_TRUE(Popup(menu, "Add Wife").At(0).enabled);
    EXPECT_EQ(Popup(menu, "Add Child").At(0).command, TypeId::CHIL + kContext);
    EXPECT_EQ(Popup(menu, "Add Event").At(0).text, QStringLiteral("Add Engagement"));

    const CMenuDesc::Item *status = Popup(menu, "Add Miscellaneous").Find("Add Status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->command, 3144 + kPlain);
    EXPECT_TRUE(status->enabled);
    ASSERT_NE(fam->AddChildOfType(3144), nullptr);
    CMenuDesc again;
    fam->BuildAddMenu(again, false);
    EXPECT_FALSE(Popup(again, "Add Miscellaneous").Find("Add Status")->enabled);

    CMenuDesc empty;
    NewFamily()->BuildAddMenu(empty, false);
    EXPECT_TRUE(empty.Find("Add Husband")->enabled);
}

// Catches children's fields missing from the family's field list, the wrong
// prefix, repeats not numbered (or single fields numbered) and entries that
// point at the wrong node.
TEST_F(AddMenuTest, FamilyFieldList_ChildEntriesPrefixedAndNumbered)
{
    Family f = BuildFamily();
    CDataNode *secondBirth = Fact(f.john, TypeId::BIRT, QStringLiteral("1859"));
    CDataNode *adoption = Fact(f.john, TypeId::ADOP, QStringLiteral("1860"));
    QList<CFieldComboEntry> entries;
    f.fHenryBeatrice->FillFieldCombo(entries);
    EXPECT_EQ(Entries(entries),
              (QStringList{"Husband", "Wife", "Marriage", "Child [1]", "Child [2]",
                           "Child (Isabel Moss): Name", "Child (Isabel Moss): Birth",
                           "Child (John Moss): Name", "Child (John Moss): Birth [1]",
                           "Child (John Moss): Birth [2]", "Child (John Moss): Adoption"}));
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(entries[0].node, f.fHenryBeatrice->FindChild(TypeId::HUSB));
    EXPECT_EQ(entries[5].node, f.isabel->FindChild(TypeId::NAME));
    EXPECT_EQ(entries[8].node, f.john->FindChild(TypeId::BIRT));
    EXPECT_EQ(entries[9].node, secondBirth);
    EXPECT_EQ(entries[10].node, adoption);
}

// Catches a long child name pushing the prefix past 100 characters or cutting
// off its closing "): ".
TEST_F(AddMenuTest, FamilyFieldList_LongChildNameCutInsidePrefix)
{
    CFamRec *fam = NewFamily();
    CIndRec *kid = Person(QString(150, QLatin1Char('x')) + QStringLiteral(" /Long/"), kSexMale);
    Child(fam, kid);
    QList<CFieldComboEntry> entries;
    fam->FillFieldCombo(entries);
    ASSERT_FALSE(entries.isEmpty());
    const QString text = entries.last().text;
    const int colon = text.indexOf(QStringLiteral("): "));
    ASSERT_GT(colon, 0) << text.toStdString();
    EXPECT_LE(colon + 3, 100);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Child (xxx")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("): Name")));
}
