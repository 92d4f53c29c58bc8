// The role, advanced template, language variant and event list dialogs.

#include "model/ui/advancedtemplatedlg.h"
#include "model/ui/eventlistdlg.h"
#include "model/ui/facttypepropsdlg.h"
#include "model/ui/roledlgs.h"

#include "core/profile.h"
#include "core/startup.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/ui/tests/factdlg_fixture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QCheckBox>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace FactDlgTest;

namespace {

class RoleDlgTest : public FactDlgEnv
{
};

QLineEdit *RoleField(QWidget *w, const char *id)
{
    return w->findChild<QLineEdit *>(QString::fromLatin1(id));
}

} // namespace

// Catches role names that clash or are reserved being accepted, and the own name refused.
TEST_F(RoleDlgTest, EditRole_Checks)
{
    CFactType *bapm = Standard("Baptism");
    ASSERT_NE(bapm, nullptr);
    const std::vector<CFactRole> roles = {CFactRole("Godparent", "Godparent at", "s1"),
                                          CFactRole("Witness", "Witness at", "s2")};
    struct Case {
        int editing;
        const char *name, *past, *sentence;
        const char *message;   // null: accepted
    };
    const Case cases[] = {
        {0, "WITNESS", "x", "y", "Role name is not unique fo this fact type."},
        {0, "godparent", "x", "y", nullptr},
        {-1, "principal", "x", "y", "The words 'Principal' and 'Principals' are reserved and may not be used as role names."},
        {-1, "Principals", "x", "y", "The words 'Principal' and 'Principals' are reserved"},
        {-1, "Sponsor", "", "y", "Please supply missing values.  All values are required."},
        {-1, "Sponsor", "Sponsor at", "  ", "Please supply missing values.  All values are required."},
        {-1, "Sponsor", "Sponsor at", "{individual} sponsored {principal}", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRoleEditDlg dlg(bapm);
        dlg.SetRole(c.editing >= 0 ? &roles[size_t(c.editing)] : nullptr);
        dlg.SetUniquenessList(&roles, c.editing);
        dlg.Initialise();
        if (c.editing < 0) {
            EXPECT_EQ(dlg.windowTitle(), "New Role");
            EXPECT_EQ(RoleField(&dlg, "1537")->text(), GetFactTemplateDefaultsSink().DefaultWitnessTemplate());
        }
        RoleField(&dlg, "2869")->setText(c.name);
        RoleField(&dlg, "1536")->setText(c.past);
        RoleField(&dlg, "1537")->setText(c.sentence);
        CUtMessageScript script;
        dlg.accept();
        if (c.message) {
            ASSERT_EQ(script.Count(), 1);
            EXPECT_TRUE(script.Texts()[0].startsWith(c.message)) << script.Texts()[0].toStdString();
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(script.Count(), 0);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.role.name, c.name);
            EXPECT_TRUE(dlg.role.summary.isEmpty());
        }
    }
}

// Catches the role order lost, or kept only when Close is pressed.
TEST_F(RoleDlgTest, WitnessRoles_OrderKeptOnEveryClose)
{
    CFactType *bapm = Standard("Baptism");
    std::vector<CFactRole> roles = {CFactRole("A", "a", "s"), CFactRole("B", "b", "s"), CFactRole("C", "c", "s")};
    CRolesDlg dlg(bapm);
    dlg.SetRoles(&roles);
    dlg.Initialise();
    EXPECT_EQ(dlg.windowTitle(), "Witness Roles for " + bapm->Label());
    EXPECT_FALSE(dlg.findChild<QPushButton *>("1513")->isEnabled());
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(2));
    EXPECT_TRUE(dlg.findChild<QPushButton *>("1513")->isEnabled());
    dlg.MoveSelected(-1);
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(0));
    dlg.DeleteSelected();
    dlg.reject();   // the window's close box
    ASSERT_EQ(roles.size(), 2u);
    EXPECT_EQ(roles[0].name, "C");
    EXPECT_EQ(roles[1].name, "B");
    EXPECT_TRUE(dlg.Changed());

    CRolesDlg none(bapm);
    EXPECT_EQ(none.exec(), QDialog::Rejected);   // no list: nothing to edit
}

// The columns stay a third of the list each; the dialog opens wider for a
// long sentence template where the screen has room (never past the screen).
// A sentence wider than its third wraps: its row is as tall as its lines,
// also after its column narrows, so the whole sentence shows and needs no
// tip; only a text taller than the list is cut, and then a tip shows it.
TEST_F(RoleDlgTest, Roles_SentenceShownWholeOrInATip)
{
    CFactType *bapm = Standard("Baptism");
    const QString usual = "[WIT:name] was the midwife at the birth of [P:name] {date} {place}";
    const QString huge = usual.repeated(40);
    for (const QString &sentence : {usual, huge}) {
        SCOPED_TRACE(sentence.size());
        std::vector<CFactRole> roles = {CFactRole("Midwife", "was midwife", sentence), CFactRole("Nurse", "n", "s")};
        CRolesDlg dlg(bapm);
        dlg.SetRoles(&roles);
        dlg.show();
        QApplication::processEvents();
        QTreeWidget *list = dlg.List();
        const int third = list->columnWidth(0);
        EXPECT_EQ(list->columnWidth(1), third);
        EXPECT_GE(list->columnWidth(2), third);
        const int screenWidth = dlg.screen()->availableGeometry().width();
        EXPECT_LE(dlg.width(), std::max(screenWidth, dlg.minimumSizeHint().width()));
        if (screenWidth * 9 / 10 > dlg.minimumSizeHint().width() + 60) {
            EXPECT_GT(list->width(), list->minimumWidth()) << "the room on the screen is not used";
        }

        // The sentence's lines, wrapped at its column, fit its row; the
        // short row stays one line high.
        const auto linesHeight = [list](const QString &text) {
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            return list->fontMetrics()
                .boundingRect(QRect(0, 0, list->columnWidth(2) - 2 * margin, 1 << 20), Qt::TextWordWrap, text)
                .height();
        };
        const auto rowHeight = [list](int row) { return list->visualItemRect(list->topLevelItem(row)).height(); };
        EXPECT_GE(rowHeight(0), linesHeight(sentence));
        EXPECT_LT(rowHeight(1), 2 * list->fontMetrics().height());
        // First columns just wide enough for their texts leave the sentence
        // a wider one: fewer
        // lines, a row measured again (not left at its old height).
        const int before = rowHeight(0);
        for (int column : {0, 1})
            list->setColumnWidth(column, list->fontMetrics().horizontalAdvance(QStringLiteral("was midwife")) + 20);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_GE(rowHeight(0), linesHeight(sentence));
        EXPECT_LT(rowHeight(0), linesHeight(sentence) + list->fontMetrics().height());
        EXPECT_LT(rowHeight(0), before);

        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // A short cell is whole: no tip.
        list->scrollToItem(list->topLevelItem(1));
        const QPoint shortCell(10, list->visualItemRect(list->topLevelItem(1)).center().y());
        QHelpEvent plain(QEvent::ToolTip, shortCell, list->viewport()->mapToGlobal(shortCell));
        QApplication::sendEvent(list->viewport(), &plain);
        EXPECT_FALSE(QToolTip::isVisible());
        // The sentence's cell: a tip with the whole text only where the list
        // is too short for its lines.
        list->scrollToTop();
        const QRect cell = list->visualRect(list->model()->index(0, 2)).intersected(list->viewport()->rect());
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &help);
        const bool cut = linesHeight(sentence) > cell.height();
        EXPECT_EQ(cut, sentence == huge) << "lines " << linesHeight(sentence) << ", cell " << cell.height();
        EXPECT_EQ(QToolTip::isVisible(), cut);
        if (cut) {
            EXPECT_EQ(QToolTip::text(), sentence);
        }
        dlg.reject();
    }
}

// Catches an unticked template kept, or a blank ticked one accepted.
TEST_F(RoleDlgTest, Advanced_TicksDecideTheTemplates)
{
    CFactType *birth = Standard("Birth");
    CFactsAdvancedEditDlg dlg(birth);
    dlg.summaryTemplate = "{date}";
    dlg.recordsTemplate = "";
    dlg.autoNote = "line1\r\nline2";
    dlg.Initialise();
    auto *summaryBox = dlg.findChild<QCheckBox *>("2314");
    auto *recordsBox = dlg.findChild<QCheckBox *>("2315");
    EXPECT_TRUE(summaryBox->isChecked());
    EXPECT_FALSE(recordsBox->isChecked());
    EXPECT_FALSE(dlg.findChild<QLineEdit *>("1540")->isEnabled());
    recordsBox->setChecked(true);
    dlg.findChild<QLineEdit *>("1540")->setText("   ");
    {
        CUtMessageScript script;
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], "Missing template");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    recordsBox->setChecked(false);
    summaryBox->setChecked(false);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.summaryTemplate.isEmpty());
    EXPECT_TRUE(dlg.recordsTemplate.isEmpty());
    EXPECT_EQ(dlg.autoNote, "line1\r\nline2");

    CRoleAdvancedEditDlg role(birth);
    role.Initialise();
    EXPECT_FALSE(role.findChild<QPushButton *>("1704")->isVisible());
    EXPECT_FALSE(role.findChild<QCheckBox *>("2314")->isChecked());
}

// Catches language-file roles shown as the fact type's, deletable fact type
// roles, or a variant save that leaves out roles without translation.
TEST_F(RoleDlgTest, LanguageVariant_RolesAndSave)
{
    CFactType *bapm = Standard("Baptism");
    ASSERT_GE(bapm->RoleCount(), 2);
    const QString folder = CurrentDlgFolders().languages + "/fr";
    QDir().mkpath(folder);
    const QString file = folder + "/lang_facts.qkf";
    ASSERT_TRUE(UtCreateUnicodeIniFile(file, 6, 0));
    const QString roleSection = bapm->GetSectionName() + "-ROLE";
    UtWriteProfileString(nullptr, file, bapm->GetSectionName(), "Label", "Baptême");
    UtWriteProfileString(nullptr, file, roleSection, "Roles", "2");
    UtWriteProfileString(nullptr, file, roleSection, "Role1", bapm->RoleAt(0)->name.toUpper());
    UtWriteProfileString(nullptr, file, roleSection, "Role1-Verb", "Parrain de");
    UtWriteProfileString(nullptr, file, roleSection, "Role2", "Ancien");
    UtFlushProfile(nullptr, file);

    CFactTypePropLangVarDlg dlg(nullptr, bapm, "fr");
    ASSERT_TRUE(dlg.Initialise());
    EXPECT_EQ(dlg.windowTitle(), "Fact Definition Language Variant: FR");
    EXPECT_EQ(RoleField(&dlg, "1764")->text(), "Baptême");
    QTreeWidget *list = dlg.RoleList();
    ASSERT_EQ(list->topLevelItemCount(), 1 + bapm->RoleCount());
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Y");   // matched without case
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Parrain de");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Ancien");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "-");
    EXPECT_EQ(list->topLevelItem(2)->text(1), "Y");
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_FALSE(dlg.findChild<QPushButton *>("1704")->isEnabled());
    list->setCurrentItem(list->topLevelItem(1));
    ASSERT_TRUE(dlg.findChild<QPushButton *>("1704")->isEnabled());
    {
        CUtMessageScript script({kIdOk});
        dlg.DeleteSelectedRole();
        EXPECT_EQ(script.Texts().value(0), "Delete item?");
    }
    EXPECT_TRUE(dlg.IsModified());
    ASSERT_TRUE(dlg.SaveVariant());
    UtFlushProfile(nullptr, file);
    EXPECT_EQ(UtGetProfileInt(nullptr, file, roleSection, "Roles", -1), bapm->RoleCount());
    EXPECT_EQ(UtGetProfileString(nullptr, file, roleSection, "Role1-Verb", "?"), "Parrain de");
    // A role without translation still has its keys.
    EXPECT_EQ(UtGetProfileString(nullptr, file, roleSection, "Role2", "?"), bapm->RoleAt(1)->name);
    EXPECT_TRUE(UtGetProfileKeyNames(file, roleSection).contains("Role2-Verb", Qt::CaseInsensitive));

    // No pack file: the dialog refuses to open.
    CFactTypePropLangVarDlg missing(nullptr, bapm, "de");
    CUtMessageScript script;
    EXPECT_FALSE(missing.Initialise());
    EXPECT_EQ(script.Texts().value(0), "A problem occurred.  Task may not have completed correctly.");
}

// Catches duplicate entries, individual facts offered for families, or dead
// type ids kept in a report's list.
TEST_F(RoleDlgTest, EventList_ReportMode)
{
    std::vector<CReportEventEntry> entries(2);
    entries[0].typeId = TypeId::BIRT;
    entries[1].typeId = 999999;   // no such type
    CEventListDlg ind(nullptr, false, &entries);
    ind.Initialise();
    EXPECT_EQ(ind.SelectedCount(), 1);
    EXPECT_EQ(ind.SelectedRowText(0), Standard("Birth")->Label() + "\tEvent\t");
    ind.AddCustom("Voyage", false);
    ind.AddCustom("voyage", false);
    EXPECT_EQ(ind.SelectedCount(), 2);
    EXPECT_EQ(ind.SelectedRowText(1), "Voyage\tAttribute\tCustom");
    // ">" on Birth selects the existing row instead of adding a second.
    QTreeWidget *events = ind.AvailableList(0);
    for (int i = 0; i < events->topLevelItemCount(); ++i)
        events->topLevelItem(i)->setSelected(events->topLevelItem(i)->text(0) == Standard("Birth")->Label());
    ind.AddSelected();
    EXPECT_EQ(ind.SelectedCount(), 2);
    ind.SelectedList()->clearSelection();
    ind.SelectedList()->topLevelItem(1)->setSelected(true);
    ind.MoveSelected(-1);
    ind.accept();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].customKind, CReportEventEntry::kCustomAttribute);
    EXPECT_EQ(entries[0].customName, "Voyage");
    EXPECT_EQ(entries[1].typeId, TypeId::BIRT);

    std::vector<CReportEventEntry> famEntries;
    CEventListDlg fam(nullptr, true, &famEntries);
    fam.Initialise();
    for (int tab : {0, 1}) {
        QTreeWidget *l = fam.AvailableList(tab);
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            EXPECT_NE(l->topLevelItem(i)->text(0), Standard("Birth")->Label());
    }
    fam.SelectTab(0);
    fam.AddAll();
    EXPECT_GT(fam.SelectedCount(), 0);
    fam.reject();
    EXPECT_TRUE(famEntries.empty());
}

// Catches empty lists that show nothing at all, and a dialog that cannot
// fill its lists opening empty instead of saying so and ending as cancelled.
TEST_F(RoleDlgTest, EventList_NoneInEmptyListsAndAProblemMessage)
{
    std::vector<CReportEventEntry> entries;
    CEventListDlg dlg(nullptr, false, &entries);
    ASSERT_TRUE(dlg.Initialise());
    dlg.resize(700, 400);
    QTreeWidget *selected = dlg.SelectedList();
    ASSERT_EQ(selected->topLevelItemCount(), 0);
    dlg.show();
    const QImage image = selected->viewport()->grab().toImage();
    const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
    bool drawn = false;
    for (int y = 0; y < qMin(image.height(), 40) && !drawn; ++y)
        for (int x = 0; x < qMin(image.width(), 120) && !drawn; ++x)
            drawn = image.pixel(x, y) != background;
    EXPECT_TRUE(drawn) << "\"None\" is written in the empty list";
    dlg.hide();

    CUtMessageScript script;
    CEventListDlg broken(nullptr, false, nullptr);
    EXPECT_FALSE(broken.Initialise());
    EXPECT_EQ(script.Texts().value(0), "A problem occurred.  Task may not have completed correctly.");
    EXPECT_EQ(broken.exec(), int(QDialog::Rejected));
}

// Catches fact-list mode losing the order or offering the generic event.
TEST_F(RoleDlgTest, EventList_FactListMode)
{
    std::vector<CTypeNode *> nodes;
    CEventListDlg dlg(nullptr, &nodes);
    dlg.Initialise();
    EXPECT_EQ(dlg.windowTitle(), "Edit Fact List");
    EXPECT_FALSE(dlg.findChild<QPushButton *>("3")->isVisibleTo(&dlg));
    QTreeWidget *available = dlg.AvailableList();
    ASSERT_GT(available->topLevelItemCount(), 3);
    for (int i = 0; i < available->topLevelItemCount(); ++i)
        EXPECT_NE(available->topLevelItem(i)->text(0), "Event");
    available->topLevelItem(2)->setSelected(true);
    dlg.AddSelected();
    available->clearSelection();
    available->topLevelItem(0)->setSelected(true);
    dlg.AddSelected();
    dlg.accept();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->GetDisplayName(), available->topLevelItem(2)->text(0));
    EXPECT_EQ(nodes[1]->GetDisplayName(), available->topLevelItem(0)->text(0));
}
