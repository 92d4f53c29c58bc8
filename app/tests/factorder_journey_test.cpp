// One date order of a person's facts everywhere: the Facts tab's rows (with
// the timeline's facts of relatives shown), the timeline list, a plugin's
// qkIndGetFactList(sorted) and what Edit > Re-order Events by Date makes of
// the record (and saves) agree, over births and christenings in either file
// order, with and without a sort date, on equal and on different dates. A
// christening and a birth of one date stand birth first.

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/mainframe.h"
#include "model/records/extfact.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "prefs/prefvalues.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/propertydlg.h"
#include "ui/colbox.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// One person per case, in record order; the last person is the first one's
// child, born in December 1849: a timeline fact among the first person's own.
const char kFactOrderFile[] = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
                              // christening first; the birth sorts by its sort date 1849
                              "0 @I1@ INDI\n1 NAME Ann /Order/\n1 SEX F\n"
                              "1 CHR\n2 DATE DEC 1849\n1 BIRT\n2 DATE 1850\n2 _SDATE 1849\n1 FAMS @F1@\n"
                              // birth first, the same dates
                              "0 @I2@ INDI\n1 NAME Bea /Order/\n1 SEX F\n"
                              "1 BIRT\n2 DATE 1850\n2 _SDATE 1849\n1 CHR\n2 DATE DEC 1849\n"
                              // christening first, equal dates, no sort date
                              "0 @I3@ INDI\n1 NAME Cy /Order/\n1 SEX M\n"
                              "1 CHR\n2 DATE 1850\n1 BIRT\n2 DATE 1850\n"
                              // birth first, equal dates
                              "0 @I4@ INDI\n1 NAME Dan /Order/\n1 SEX M\n"
                              "1 BIRT\n2 DATE 1850\n1 CHR\n2 DATE 1850\n"
                              // christening first and earlier (a birth dated later than it)
                              "0 @I5@ INDI\n1 NAME Eve /Order/\n1 SEX F\n"
                              "1 CHR\n2 DATE 1849\n1 BIRT\n2 DATE 1850\n"
                              // the sort date takes the birth before an earlier christening
                              "0 @I6@ INDI\n1 NAME Fay /Order/\n1 SEX F\n"
                              "1 CHR\n2 DATE 1849\n1 BIRT\n2 DATE 1851\n2 _SDATE 1848\n"
                              // ... and after a later one
                              "0 @I7@ INDI\n1 NAME Gus /Order/\n1 SEX M\n"
                              "1 BIRT\n2 DATE 1848\n2 _SDATE 1851\n1 CHR\n2 DATE 1849\n"
                              // a death first, then the pair of the first case
                              "0 @I8@ INDI\n1 NAME Hal /Order/\n1 SEX M\n"
                              "1 DEAT\n2 DATE 1900\n1 CHR\n2 DATE DEC 1849\n1 BIRT\n2 DATE 1850\n2 _SDATE 1849\n"
                              "0 @I9@ INDI\n1 NAME Ivy /Order/\n1 SEX F\n1 BIRT\n2 DATE DEC 1849\n1 FAMC @F1@\n"
                              "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I9@\n"
                              "0 TRLR\n";

struct FactOrderCase
{
    int id;
    const char *order;   // the tags of the person's own facts, as Re-order leaves them
};
const FactOrderCase kFactOrderCases[] = {
    {1, "BIRT,CHR"}, {2, "BIRT,CHR"}, {3, "BIRT,CHR"}, {4, "BIRT,CHR"},
    {5, "CHR,BIRT"}, {6, "BIRT,CHR"}, {7, "CHR,BIRT"}, {8, "BIRT,CHR,DEAT"},
};

// For each individual in record order, the tags of qkIndGetFactList(p, with
// witnessed facts, without relatives, sorted), in one message.
const char kFactListPlugin[] = "local lines = {}\n"
                               "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
                               "while p:IsNotNull() do\n"
                               "  local s = {}\n"
                               "  for i, f in ipairs(qkIndGetFactList(p, true, false, false, true)) do\n"
                               "    s[#s + 1] = qkGetTag(f)\n"
                               "  end\n"
                               "  lines[#lines + 1] = table.concat(s, ',')\n"
                               "  p:MoveNext()\n"
                               "end\n"
                               "qkMessageBox(table.concat(lines, ';'))\n";

QString FactOrderTag(const CDataNode *fact)
{
    return fact && fact->GetFieldType() ? fact->GetFieldType()->Tag() : QString();
}

// The tags of the record's own facts in field order.
QString FactOrderOfRecord(const CDataNode *record)
{
    QStringList tags;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetFieldType() && c->GetFieldType()->IsFact())
            tags << FactOrderTag(c);
    return tags.join(u',');
}

// The tags of the list's own facts (code 1) in list order.
template <class Entries>
QString FactOrderOfOwn(const Entries &entries)
{
    QStringList tags;
    for (const CExtFactRec *e : entries)
        if (e->relationCode == kExtOwn)
            tags << FactOrderTag(e->fact);
    return tags.join(u',');
}

} // namespace

class FactOrderJourney : public PropBoxJourneyTest
{
protected:
    void SetUp() override
    {
        PropBoxJourneyTest::SetUp();
        m_savedTimeline = Prefs::pdShowTimelineFacts;
    }
    void TearDown() override
    {
        Prefs::pdShowTimelineFacts = m_savedTimeline;
        PropBoxJourneyTest::TearDown();
    }
    // The Property Box on the person selected in the Records Window.
    CPropertyDlg *BoxOn(CMainFrame *frame, CIndRec *person)
    {
        CPropertyDlg *box = ShowPersonInPropertyBox(frame, person);
        if (!box && RunEnabledCommand(frame, CommandId::ViewProperties)) {
            // An open box on another person: View > Properties takes the
            // selected one.
            Settle();
            box = Box() && Box()->GetRecord() == person ? Box() : nullptr;
        }
        return box;
    }
    bool m_savedTimeline = false;
};

TEST_F(FactOrderJourney, FactsTabTimelinePluginListAndReorderAgree)
{
    const QString path = Home() + QStringLiteral("/order.ged");
    AppTestWriteFile(path, kFactOrderFile);
    CMainFrame *frame = nullptr;
    StartAndOpenFile(path, &frame);
    ASSERT_NE(frame, nullptr);
    Prefs::pdShowTimelineFacts = true;

    // The plugin's lists, before anything is re-ordered.
    const QString plugins = m_app->AppFolder(35, false);
    ASSERT_FALSE(plugins.isEmpty());
    AppTestWriteFile(plugins + QStringLiteral("/Fact order.qk_lua"), kFactListPlugin);
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ToolsPlugins));
    Settle();
    CPlugInDlg *manager = CPlugInDlg::Instance();
    ASSERT_NE(manager, nullptr);
    auto *pluginList = manager->findChild<QTreeWidget *>(QStringLiteral("1021"));
    ASSERT_NE(pluginList, nullptr);
    const QList<QTreeWidgetItem *> rows = pluginList->findItems(QStringLiteral("Fact order"), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    pluginList->setCurrentItem(rows.first());
    const int asked = Script().Count();
    Script().Push(kIdOk);
    manager->findChild<QPushButton *>(QStringLiteral("2548"))->click();
    Settle();
    ASSERT_GT(Script().Count(), asked);
    const QStringList pluginLists = Script().Texts().at(asked).split(u';');
    ASSERT_EQ(pluginLists.size(), 9) << Script().Texts().at(asked).toStdString();
    manager->close();
    Settle();

    for (const FactOrderCase &c : kFactOrderCases) {
        SCOPED_TRACE("I" + std::to_string(c.id));
        auto *person = dynamic_cast<CIndRec *>(FindRecordById(0, c.id));
        ASSERT_NE(person, nullptr);
        const QString expected = QString::fromLatin1(c.order);

        // The Facts tab, with the relatives' timeline facts shown.
        CPropertyDlg *box = BoxOn(frame, person);
        ASSERT_NE(box, nullptr);
        const int tab = box->FindTabByPageKind(kPropPageFacts);
        ASSERT_GE(tab, 0);
        box->SelectTab(tab);
        SpinIdle(3);
        auto *facts = dynamic_cast<CQkPropPageFacts *>(box->TabPage(tab));
        ASSERT_NE(facts, nullptr);
        facts->RebuildKeepSelection(false, 1);
        const std::vector<const CExtFactRec *> shown = facts->RowEntries();
        EXPECT_EQ(FactOrderOfOwn(shown), expected);
        if (c.id == 1) {
            // The child's birth of the same month is shown among them.
            bool childShown = false;
            for (const CExtFactRec *e : shown)
                childShown = childShown || e->relationCode == kExtChildren;
            EXPECT_TRUE(childShown);
        }

        // The timeline list (relatives' facts, witnessed facts).
        CExtFactList timeline;
        person->GetExtFacts(timeline, false, false, true, true);
        std::vector<const CExtFactRec *> listed;
        for (const CExtFactRec &e : timeline.Items())
            listed.push_back(&e);
        EXPECT_EQ(FactOrderOfOwn(listed), expected);

        EXPECT_EQ(pluginLists.at(c.id - 1), expected);

        // Re-order Events by Date on the person selected in the Records
        // Window leaves the record in that order, and then finds nothing out
        // of order.
        Script().Push(kIdOk);
        ASSERT_TRUE(RunEnabledCommand(frame, CommandId::EditReorderEventsByDate));
        EXPECT_EQ(FactOrderOfRecord(person), expected);
        const int before = Script().Count();
        Script().Push(kIdOk);
        ASSERT_TRUE(RunEnabledCommand(frame, CommandId::EditReorderEventsByDate));
        ASSERT_GT(Script().Count(), before);
        EXPECT_TRUE(Script().Texts().at(before).startsWith(QStringLiteral("No out-of-sequence")))
            << Script().Texts().at(before).toStdString();
        // The Facts tab still shows that order.
        box = BoxOn(frame, person);
        ASSERT_NE(box, nullptr);
        facts = dynamic_cast<CQkPropPageFacts *>(box->TabPage(box->FindTabByPageKind(kPropPageFacts)));
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(FactOrderOfOwn(facts->RowEntries()), expected);
        // Move Up/Down offers no swap Re-order would undo: a birth and a
        // christening of one date are of two time frames.
        CTreeBox *tree = facts->List()->Tree();
        EXPECT_FALSE(facts->CanSwap(tree->GetItemAtRow(0), tree->GetItemAtRow(1), true));
    }

    // The saved file holds the re-ordered first person: birth, then christening.
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::FileSave));
    const QByteArray saved = AppTestReadGedcom(path);
    const qsizetype ann = saved.indexOf("0 @I1@ INDI\n");
    ASSERT_GE(ann, 0);
    const QByteArray record = saved.mid(ann, saved.indexOf("\n0 ", ann) - ann);
    EXPECT_LT(record.indexOf("1 BIRT\n2 DATE 1850\n"), record.indexOf("1 CHR\n2 DATE DEC 1849\n")) << record.toStdString();
    EXPECT_GE(record.indexOf("1 CHR\n"), 0);
}
