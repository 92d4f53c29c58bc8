// Journeys through the report and chart dialogs, How Related and the
// Diagram Window as two new users took them: the dialogs that ask for a
// person start on the one the user is looking at, and a chart saved with a
// box's picture opens again with it.

#include "appfixture.h"

#include "app/commandtable.h"
#include "diagram/ui/diagramsubview.h"
#include "focus/ui/focussubview.h"
#include "app/mainframe.h"
#include "app/qkview.h"
#include "report/ui/reportsubview.h"
#include "workspace/subview.h"
#include "core/ui/messageservice.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/ui/comborec.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/howrelateddlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/taggrid.h"
#include "report/engine/newreport.h"
#include "report/ui/selectrptrootdlg.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/chartlistdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/rtfmtpagetext.h"
#include "diagram/ui/rtformatdlg.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtlayer.h"
#include "model/records/mediaobject.h"
#include "ui/commands/commandids.h"
#include "ui/utabctl.h"
#include "report/ui/rptwnd.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

class Diagrams89 : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
    }

    bool Choose(int id) { return ChooseCommand(m_frame, id); }

    // The id of a report in one of the Reports submenus, -1 when not listed.
    int ReportMenuId(int first, const QString &text) { return DynamicMenuId(m_frame, first, text); }

    CNewReport *ShownReport()
    {
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        return sub && sub->Window() ? sub->Window()->Report() : nullptr;
    }

    // A married person who is not the file's root, with the families.
    static CIndRec *MarriedPersonOtherThanRoot()
    {
        CDataNode *root = CDataNode::GetRootIndividual();
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling()) {
            auto *person = dynamic_cast<CIndRec *>(n);
            if (person && person != root && person->GetNextSpouseFamily())
                return person;
        }
        return nullptr;
    }

    // The person shown in the Focus Window, the person's box clicked, then
    // the Ancestors tab: the person stays in the title, nothing is selected.
    CSubViewRelship *LookAtInFocusWindow(CIndRec *person)
    {
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = person});
        SpinIdle();
        auto *focus = dynamic_cast<CSubViewRelship *>(m_app->GetActiveSubView());
        if (!focus)
            return nullptr;
        // A click on the person's box, then on the Ancestors tab.
        auto *page = dynamic_cast<CRsPageFamily *>(focus->Window()->GetCurrentPage());
        CRsFamilyWnd *panel = page ? page->FirstPanel() : nullptr;
        QRect box;
        if (!panel || panel->RootSlot() < 0 || !panel->GetSlotRect(panel->RootSlot(), &box))
            return nullptr;
        QTest::mouseClick(panel, Qt::LeftButton, {}, box.center());
        SpinIdle();
        if (WorkspaceHost()->CurrentRecord() != person)
            return nullptr;
        focus->Window()->Tabs()->SetCurSel(2, true, 0);
        SpinIdle();
        return focus;
    }

    CMainFrame *m_frame = nullptr;
};

} // namespace

// The Focus Window shows a person (a tab was clicked, so nothing in it is
// selected): the Family Group Sheet lists that person's families, the
// Individual Summary offers that person, and the Pedigree and Fan Chart
// dialogs start with that person as root (OK builds the chart on it).
TEST_F(Diagrams89, ReportAndChartDialogsStartOnTheFocusPerson)
{
    Start();
    CIndRec *person = MarriedPersonOtherThanRoot();
    ASSERT_NE(person, nullptr);
    CSubViewRelship *focus = LookAtInFocusWindow(person);
    ASSERT_NE(focus, nullptr);
    ASSERT_EQ(focus->Window()->FocusPerson(), person);
    ASSERT_EQ(WorkspaceHost()->CurrentRecord(), nullptr) << "nothing selected in the Focus Window";

    // Family Group Sheet: the person's families listed.
    QList<CRecordNode *> listed;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        listed = subject->ListedRecords();
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    bool ran = Choose(CommandId::ReportFamilyGroupSheet);
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    QList<CRecordNode *> families;
    for (CFamRec *f = person->GetNextSpouseFamily(); f; f = person->GetNextSpouseFamily(f))
        families.append(f);
    EXPECT_EQ(listed, families);
    CNewReport *report = ShownReport();
    if (report && report->EntryCount() > 0)
        EXPECT_EQ(report->Entry(0)->record, families.first());
    else
        ADD_FAILURE() << "no Family Group Sheet opened";

    // Individual Summary: the person offered and reported on.
    ASSERT_NE(LookAtInFocusWindow(person), nullptr);
    CDataNode *offered = nullptr;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        offered = subject->RecordCombo()->GetSelectedRecord();
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    ran = Choose(CommandId::ReportIndividualSummary);
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(offered, person);
    report = ShownReport();
    if (report)
        EXPECT_EQ(report->GetSubjectIds(), QList<int>{person->GetRecordId()});
    else
        ADD_FAILURE() << "no Individual Summary opened";

    // Pedigree Chart... and Fan Chart...: OK at once builds on the person.
    for (int command : {int(CommandId::ChartPedigree), int(CommandId::ChartFan)}) {
        SCOPED_TRACE(command);
        ASSERT_NE(LookAtInFocusWindow(person), nullptr);
        CUtMessageScript refused({kIdOk});   // "Missing mandatory field", if asked
        CUtDialogScript user({QStringLiteral("ok")});
        ASSERT_TRUE(Choose(command));
        EXPECT_EQ(refused.Count(), 0) << refused.Texts().join(QLatin1Char('|')).toStdString();
        auto *chart = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->View()->RootIndividual(), person);
        m_app->CloseViewFrame(chart->GetParentView(), false);
        SpinIdle();
    }
}

// Reports > Outline Reports > Descendant Outline: "Browse..." in the
// subject's list opens the record picker; the person picked there is the
// one reported on.
TEST_F(Diagrams89, DescendantOutlineBrowseTakesThePickedPerson)
{
    Start();
    const int outline = ReportMenuId(CommandId::ReportsOutlineFirst, QStringLiteral("Descendant Outline"));
    ASSERT_GE(outline, 0);
    CIndRec *picked = MarriedPersonOtherThanRoot();
    ASSERT_NE(picked, nullptr);
    int pickerRuns = 0;
    TestModal().OnDialogOf<CRecSelExDlg>([&](CRecSelExDlg &picker) {
        if (!picker.Initialise())
            return int(QDialog::Rejected);
        ++pickerRuns;
        if (!picker.Grid()->SelectObjectRow(picked))
            return int(QDialog::Rejected);
        picker.accept();
        return picker.result();
    });
    CDataNode *chosen = nullptr;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->show();
        CQkComboRec *combo = subject->RecordCombo();
        const int browse = combo->count() - 1;
        if (!combo->IsBrowseIndex(browse))
            return int(QDialog::Rejected);
        // The user picks the list's "Browse..." entry.
        combo->setCurrentIndex(browse);
        emit combo->activated(browse);
        chosen = combo->GetSelectedRecord();
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    const bool ran = Choose(outline);
    TestModal().OnDialog({});
    TestModal().OnDialogOf<CRecSelExDlg>({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(pickerRuns, 1);
    EXPECT_EQ(chosen, picked);
    CNewReport *report = ShownReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetSubjectIds(), QList<int>{picked->GetRecordId()});
}

// A person whose picture is kept in the person's own record shows it in
// the diagram; Diagram > Save Diagram writes the box's picture into the
// chart (by the record and the field's path), and the chart opened again
// through View > Charts > Saved Charts... shows the same picture; saved
// again unchanged it is the same file.
TEST_F(Diagrams89, ChartSavedWithABoxPictureReopensWithIt)
{
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    const QString picture = Home() + QStringLiteral("/pictures/john.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).absolutePath()));
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(picture));
    const QString gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
    QFile file(gedcom);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll().replace("\r\n", "\n");
    file.close();
    const QByteArray john = "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n";
    ASSERT_TRUE(text.contains(john));
    text.replace(john, john + "1 OBJE\n2 FILE " + picture.toUtf8() + "\n2 FORM png\n");
    AppTestWriteFile(gedcom, text);
    ASSERT_TRUE(StartApp({folder + QStringLiteral("/Smith.qk_proj")}));
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame, nullptr);
    SpinIdle();

    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetRecordId(), 1);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    ASSERT_TRUE(Choose(CommandId::ChartDescendants));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRtNode *box = sub->View()->Selection().GetRootBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->picture && box->picture->media) << "the person's picture is shown in the box";
    CMediaObject *media = box->picture->media;

    // Diagram > Save Diagram, named in the chart name dialog.
    bool named = false;
    QTimer::singleShot(0, [&named] {
        if (auto *dlg = qobject_cast<CRtChartDlg *>(QApplication::activeModalWidget())) {
            dlg->Edit()->setText(QStringLiteral("Pictured"));
            dlg->accept();
            named = true;
        }
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::DiagramSave));
    ASSERT_TRUE(named);
    const QString path = sub->View()->ChartPath();
    ASSERT_TRUE(QFileInfo::exists(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    // The picture is found by John's record and the path to his media field.
    const QString fieldPath = QStringLiteral("INDI.OBJE");
    const QByteArray wide(reinterpret_cast<const char *>(fieldPath.utf16()), fieldPath.size() * 2);
    EXPECT_TRUE(bytes.contains(wide));

    ASSERT_TRUE(m_app->CloseViewFrame(sub->GetParentView(), true));
    SpinIdle();
    bool chosen = false;
    QTimer::singleShot(0, [&chosen] {
        if (auto *dlg = qobject_cast<CRtChartListDlg *>(QApplication::activeModalWidget())) {
            const auto found = dlg->List()->findItems(QStringLiteral("Pictured"), Qt::MatchExactly);
            if (found.isEmpty()) {
                dlg->reject();
                return;
            }
            dlg->Choose(dlg->List()->row(found.first()), 0);
            chosen = true;
        }
    });
    {
        CUtMessageScript script{kIdOk};   // a project without a file id: open anyway
        ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ChartSavedCharts));
    }
    ASSERT_TRUE(chosen);
    auto *reopened = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened, sub);
    CRtNode *again = reopened->View()->Selection().GetRootBox();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->picture) << "the box's picture is lost";
    EXPECT_EQ(again->picture->media, media);

    ASSERT_TRUE(Choose(CommandId::DiagramSave));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
}

// Diagram > Insert into Diagram > Text Box: a click makes a box "Text" and
// the tool stays on (a second click would make a second box), so the right
// button gives no menu yet; Esc leaves the tool. Then the right button on
// the box gives the item menu with Format..., and a double click opens the
// Format sheet, where the box's text is typed.
TEST_F(Diagrams89, NewTextBoxTypedInTheFormatSheet)
{
    Start();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    ASSERT_TRUE(Choose(CommandId::ChartAncestors));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    QWidget *port = view->viewport();
    const int layers = view->CountLayers();

    ASSERT_TRUE(Choose(CommandId::DrawTextBox));
    ASSERT_NE(view->ToolMode(), 0);
    const QPoint at(12, 12);
    QTest::mouseClick(port, Qt::LeftButton, {}, at);
    SpinIdle();
    ASSERT_EQ(view->CountLayers(), layers + 1);
    const std::vector<CRtLayer *> selected = view->Selection().SelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    auto *text = dynamic_cast<CRtItemText *>(selected.front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ExpandedText(), QStringLiteral("Text"));
    EXPECT_NE(view->ToolMode(), 0) << "the Text Box tool stays on";

    int menus = 0;
    QStringList items;
    view->runContextMenu = [&](QMenu &menu, QPoint) {
        ++menus;
        for (QAction *action : menu.actions())
            items << action->text();
    };
    const QPoint inside = at + QPoint(6, 6);
    QTest::mousePress(port, Qt::RightButton, {}, inside);
    QTest::mouseRelease(port, Qt::RightButton, {}, inside);
    EXPECT_EQ(menus, 0) << "no menu while a tool is on";
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(view->ToolMode(), 0);
    QTest::mousePress(port, Qt::RightButton, {}, inside);
    QTest::mouseRelease(port, Qt::RightButton, {}, inside);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(items.contains(QStringLiteral("Format..."))) << items.join(QLatin1Char('|')).toStdString();
    view->runContextMenu = {};

    // A double click on the selected box: the Format sheet, its text typed.
    bool formatted = false;
    QTimer::singleShot(0, [&formatted] {
        auto *sheet = qobject_cast<CRtFormatDlg *>(QApplication::activeModalWidget());
        if (!sheet || !sheet->TextPage() || !sheet->TextPage()->textEdit)
            return;
        sheet->TextPage()->textEdit->setPlainText(QStringLiteral("Ashworth family"));
        static_cast<QDialog *>(sheet)->accept();   // OK
        formatted = true;
    });
    QTest::mouseDClick(port, Qt::LeftButton, {}, inside);
    SpinIdle();
    EXPECT_TRUE(formatted);
    EXPECT_EQ(text->ExpandedText(), QStringLiteral("Ashworth family"));
    EXPECT_EQ(view->CountLayers(), layers + 1);
}

// Tools > How Related... (also chosen a second time while it is open): one
// window, showing how the two persons are related; one click on Close
// closes it, and so does Escape (the main window's Esc short-cut does not
// take it).
TEST_F(Diagrams89, HowRelatedIsOneWindowClosedByCloseOrEscape)
{
    Start();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CFamRec *family = root->GetNextSpouseFamily();
    ASSERT_NE(family, nullptr);
    CIndRec *spouse = root->GetSpouseInFamily(family);
    ASSERT_NE(spouse, nullptr);
    const auto shown = [] {
        QList<CHowRelatedDlg *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<CHowRelatedDlg *>(w); d && d->isVisible())
                windows << d;
        return windows;
    };
    ASSERT_TRUE(Choose(CommandId::ToolsHowRelated));
    ASSERT_TRUE(Choose(CommandId::ToolsHowRelated));
    const QList<CHowRelatedDlg *> windows = shown();
    ASSERT_EQ(windows.size(), 1);
    CHowRelatedDlg *related = windows.front();
    related->SetPersons(root, spouse);
    EXPECT_TRUE(related->DetailsText().contains(QStringLiteral(" is "))) << related->DetailsText().toStdString();
    auto *close = related->findChild<QPushButton *>(QStringLiteral("2"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    SpinIdle();
    EXPECT_TRUE(shown().isEmpty());

    // Opened again, Escape closes it as Close does.
    ASSERT_TRUE(Choose(CommandId::ToolsHowRelated));
    ASSERT_EQ(shown().size(), 1);
    QWidget *focused = shown().front()->focusWidget() ? shown().front()->focusWidget() : shown().front();
    QTest::keyClick(focused, Qt::Key_Escape);
    SpinIdle();
    EXPECT_TRUE(shown().isEmpty());
}
