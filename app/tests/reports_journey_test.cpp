// The journey through the reports: their subjects and their submenus.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"

#include "core/ui/appmodal.h"
#include "model/values/datenode.h"
#include "report/ui/rptcontspages.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptoptspages.h"
#include "testing/modalscript.h"

#include <QDir>
#include <QProcess>

// Reports ask for their subjects: the Individual Summary Report's dialog
// starts on the current person and reports on another one chosen there;
// Cancel opens nothing; the Family Group Sheet offers the current person's
// families; the List Report asks for the list; the Source Summary's dialog
// switched to several sources takes them from the selector.
TEST_F(Journey, ReportsAskForTheirSubjects)
{
    Start();
    ASSERT_TRUE(Run(kCmdGoToRoot));
    Settle();
    auto *current = dynamic_cast<CIndRec *>(WorkspaceHost()->CurrentRecord());
    ASSERT_NE(current, nullptr);
    CFamRec *family = current->GetNextSpouseFamily();
    ASSERT_NE(family, nullptr);
    CIndRec *spouse = current->GetSpouseInFamily(family);
    ASSERT_NE(spouse, nullptr);
    auto reportShown = [this]() -> CNewReport * {
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        return sub ? sub->Window()->Report() : nullptr;
    };
    auto menuId = [this](int first, const QString &text) { return DynamicMenuId(m_frame, first, text); };

    // Individual Summary Report: the current person chosen; the spouse instead.
    QString title;
    CDataNode *offered = nullptr;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->show();
        title = subject->windowTitle();
        offered = subject->RecordCombo()->GetSelectedRecord();
        subject->RecordCombo()->AddRecord(spouse, false, true);
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    bool ran = Choose(CommandId::ReportIndividualSummary);
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_EQ(title, QStringLiteral("Select Subject for Individual Summary Report"));
    EXPECT_EQ(offered, current);
    CNewReport *report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetSubjectIds(), QList<int>{spouse->GetRecordId()});
    EXPECT_GT(report->PageCount(), 0);

    // Cancel: no new window.
    const int windows = [this] {
        int n = 0;
        for (CQkView *v = m_app->GetNextViewOfKind(nullptr, SubViewKind::Report); v;
             v = m_app->GetNextViewOfKind(v, SubViewKind::Report))
            ++n;
        return n;
    }();
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    ran = Choose(CommandId::ReportIndividualSummary);
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    Settle();
    int after = 0;
    for (CQkView *v = m_app->GetNextViewOfKind(nullptr, SubViewKind::Report); v;
         v = m_app->GetNextViewOfKind(v, SubViewKind::Report))
        ++after;
    EXPECT_EQ(after, windows);

    // Family Group Sheet: several families, the current person's listed.
    ASSERT_TRUE(Run(kCmdGoToRoot));
    Settle();
    QList<CRecordNode *> listed;
    bool multiple = false;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        multiple = subject->IsMultiple();
        listed = subject->ListedRecords();
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    ran = Choose(CommandId::ReportFamilyGroupSheet);
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_TRUE(multiple);
    QList<CRecordNode *> families;
    for (CFamRec *f = current->GetNextSpouseFamily(); f; f = current->GetNextSpouseFamily(f))
        families.append(f);
    EXPECT_EQ(listed, families);
    report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->EntryCount() > 0 ? report->Entry(0)->record : nullptr, family);

    // Reports > Miscellaneous > List Report: the chooser names the list.
    auto *list = new CNamedList(QStringLiteral("Journey couple"));
    list->AddRecord(current, false, true);
    list->AddRecord(spouse, false, true);
    const int listId = menuId(CommandId::ReportsMiscellaneousFirst, QStringLiteral("List Report"));
    ASSERT_GE(listId, 0);
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *chooser = dynamic_cast<CNamedListSelDlg *>(dialog);
        if (!chooser || !chooser->Initialise())
            return int(QDialog::Rejected);
        chooser->name = QStringLiteral("Journey couple");
        return int(QDialog::Accepted);
    });
    ran = Choose(listId);
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    Settle();
    report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetSubjectText(), QStringLiteral("Journey couple"));
    EXPECT_GT(report->PageCount(), 0);
    QString body;
    if (report->EntryCount() > 0 && report->Entry(0)->Sections())
        for (const CRptSection *s = report->Entry(0)->Sections()->FirstChild(); s; s = s->NextSibling())
            body += s->body.text;
    EXPECT_TRUE(body.contains(QStringLiteral("[%1]").arg(current->GetRecordId()))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("[%1]").arg(spouse->GetRecordId()))) << body.toStdString();

    // Reports > Record Detail > Source Summary: sources from the selector.
    CRecordNode *source = dynamic_cast<CRecordNode *>(CDataNode::GetRecordRoot(3)->GetFirstChild());
    ASSERT_NE(source, nullptr);
    const int sourcesId = menuId(CommandId::ReportsRecordDetailFirst, QStringLiteral("Source Summary"));
    ASSERT_GE(sourcesId, 0);
    int kind = -1;
    // The subject dialog's "Select..." runs the selector through the record dialogs' runner.
    TestModal().OnDialogOf<CSelectorDlg>([&](CSelectorDlg &selector) {
        kind = selector.RecordKind();
        selector.AddRecords({source});
        return int(QDialog::Accepted);
    });
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->SetMultiple(true);
        subject->SelectRecords();
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    ran = Choose(sourcesId);
    TestModal().OnDialog({});
    TestModal().OnDialogOf<CSelectorDlg>({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_EQ(kind, 3);
    report = reportShown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetReportName(), QStringLiteral("Source Summary"));
    EXPECT_EQ(report->GetSubjectIds(), QList<int>{source->GetRecordId()});
    EXPECT_GT(report->PageCount(), 0);
}

// Reports: each category submenu lists its shipped reports; Special Data >
// Place List shows pages without asking; Record Detail > Individual Details
// of three people chosen in the selector gives one entry each.
TEST_F(Journey, ReportSubmenusListTheirReports)
{
    Start();
    ASSERT_TRUE(Run(kCmdGoToRoot));
    Settle();
    auto names = [this](int first) {
        QMenu menu;
        m_frame->BuildDynamicMenu(&menu, first);
        QStringList out;
        for (QAction *action : menu.actions())
            if (!action->isSeparator())
                out << action->text().remove(u'&');
        return out;
    };
    EXPECT_EQ(names(CommandId::ReportsOutlineFirst),
              (QStringList{QStringLiteral("Ancestor Outline"), QStringLiteral("Descendant Outline")}));
    EXPECT_EQ(names(CommandId::ReportsMiscellaneousFirst),
              (QStringList{QStringLiteral("How Related"), QStringLiteral("List Report")}));
    const QStringList data = names(CommandId::ReportsSpecialDataFirst);
    for (const char *n : {"Place List", "Occupation List", "Religion List", "Caste List", "Origin List",
                          "Source Type List", "Address List"})
        EXPECT_TRUE(data.contains(QString::fromLatin1(n))) << n;
    const QStringList detail = names(CommandId::ReportsRecordDetailFirst);
    for (const char *n : {"Source Summary", "Individual Details", "Family Details", "Note Details", "Source Details",
                          "Repository Details", "Media Details", "Place Details", "Submitter Details",
                          "Submission Details", "Research Note Details", "Source Template Details"})
        EXPECT_TRUE(detail.contains(QString::fromLatin1(n))) << n;

    auto shown = [this]() -> CNewReport * {
        auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
        return sub ? sub->Window()->Report() : nullptr;
    };
    // Place List: nothing asked.
    bool asked = false;
    TestModal().OnDialog([&](QDialog *) {
        asked = true;
        return int(QDialog::Rejected);
    });
    bool ran = Choose(CommandId::ReportsSpecialDataFirst + int(data.indexOf(QStringLiteral("Place List"))));
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    Settle();
    EXPECT_FALSE(asked);
    CNewReport *report = shown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetReportName(), QStringLiteral("Place List"));
    EXPECT_GT(report->PageCount(), 0);

    // Individual Details of three people from the selector.
    std::vector<CDataNode *> people;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && people.size() < 3; r = r->GetNextSibling())
        people.push_back(r);
    ASSERT_EQ(people.size(), 3u);
    QList<int> chosen;   // the selection starts with the current person
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        selector->AddRecords(people);
        for (CDataNode *row : selector->Rows())
            if (auto *record = dynamic_cast<CRecordNode *>(row))
                chosen.append(record->GetRecordId());
        return int(QDialog::Accepted);
    });
    ran = Choose(CommandId::ReportsRecordDetailFirst + int(detail.indexOf(QStringLiteral("Individual Details"))));
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    Settle();
    report = shown();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetReportName(), QStringLiteral("Individual Details"));
    for (CDataNode *p : people)
        EXPECT_TRUE(chosen.contains(static_cast<CRecordNode *>(p)->GetRecordId()));
    QList<int> reported = report->GetSubjectIds();
    std::sort(reported.begin(), reported.end());
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(reported, chosen);
    EXPECT_GE(report->EntryCount(), 3);
    EXPECT_GT(report->PageCount(), 0);
}

// Report Options... on an Individual Summary: the Format page's date style
// and the ages switches reach every fact row of the saved PDF.
TEST_F(Journey, ReportDatesInTheChosenStyleWithAges)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Start();
    ASSERT_TRUE(Run(kCmdGoToRoot));
    auto *person = dynamic_cast<CIndRec *>(WorkspaceHost()->CurrentRecord());
    ASSERT_NE(person, nullptr);
    const auto *birth = person->GetBirthDate();
    const CDataNode *death = person->FindChild(RecTypeId::Deat);
    ASSERT_TRUE(birth && death && death->FindDate());
    ASSERT_TRUE(Choose(CommandId::ReportIndividualSummary));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);

    TestModal().Prepare([](QDialog *dialog) {
        auto *sheet = qobject_cast<CRptOptsDlg *>(dialog);
        if (!sheet)
            return;
        for (int i = 0; i < sheet->PageCount(); ++i) {
            if (auto *format = qobject_cast<CRptPageFormat *>(sheet->Page(i)))
                format->DateFormat()->setCurrentText(QStringLiteral("Abbreviated(3)"));
            if (auto *contents = qobject_cast<CRptPageContsSrc *>(sheet->Page(i))) {
                contents->Flag(10)->setChecked(true);   // "Ages with events, if recorded"
                contents->Flag(11)->setChecked(true);   // "or calculated"
            }
        }
    });
    m_dialogs->Push(QStringLiteral("ok"));
    const bool ran = Run(CommandId::ReportOptions);
    TestModal().Prepare({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(sub->Window()->Report()->options.dateFormat, 11);

    const QString pdf = Home() + QStringLiteral("/out/dates.pdf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    m_dialogs->Push(pdf);
    ASSERT_TRUE(Run(CommandId::ReportSaveAsPdf));
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QString born, died, age;
    birth->GetDisplayText(born, false, 11);
    static_cast<const CDateNode *>(death->FindDate())->GetDisplayText(died, false, 11);
    person->GetAgeText(age, death, 0, false, false, true, false);
    ASSERT_FALSE(age.isEmpty());
    EXPECT_TRUE(text.contains(born)) << born.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(died + age)) << (died + age).toStdString() << "\n" << text.toStdString();
}
