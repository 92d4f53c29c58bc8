// Shots: The Report Window: report kinds, subjects, option pages, pictures and
// exports, printing.

#include "devtools/shots/shots.h"
#include "core/appids.h"
#include "testing/modalscript.h"

// The Query Window with the results of "All Individuals" and the Report
// Window on the sample project.
bool QueryAndReportScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    CQryBarWnd *bar = sub->Window()->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    bar->RunAction()->trigger();
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-window-app.png"));
    s.App()->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")});
    Spin();
    frame->grab().save(g_out + QStringLiteral("/report-window-app.png"));
    return true;
}

// The Reports menu's reports about the sample's current person: the
// Individual Summary with its numbered sources, then each narrative, data
// list and record report, the main window grabbed for each.
bool ReportKindsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    const struct
    {
        int command;
        const char *file;
    } reports[] = {{CommandId::ReportIndividualSummary, "report-summary-sources"},
                   {CommandId::ReportsNarrativeFirst, "report-narrative-1"},
                   {CommandId::ReportsNarrativeFirst + 1, "report-narrative-2"},
                   {CommandId::ReportsNarrativeFirst + 2, "report-narrative-3"},
                   {CommandId::ReportsSpecialDataFirst + 4, "report-data-list"},
                   {CommandId::ReportsRecordDetailFirst + 1, "report-record-details"}};
    // The subject dialog and the record reports' selector (which starts with
    // the current record) are taken as they open.
    TestModal().OnDialog([](QDialog *dialog) {
        if (auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog))
            return subject->Initialise() && subject->TryAccept() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        if (selector->RowCount() == 0)   // from a list's report: the root person
            selector->AddRecords({CDataNode::GetRootIndividual()});
        return int(QDialog::Accepted);
    });
    for (const auto &r : reports) {
        if (!frame->ExecuteCommand(r.command))
            continue;
        Spin();
        frame->grab().save(g_out + u'/' + QLatin1String(r.file) + QStringLiteral(".png"));
    }
    TestModal().OnDialog({});
    return true;
}

// "Select Subject for ...": an outline's dialog with its generations, the
// Individual Summary Report's on the current person, the Family Group
// Sheet's with the person's families; then the List Report of a named list of
// the sample and the Source Summary of its first source.
bool ReportSubjectsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    int shot = 0;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->show();
        Spin();
        subject->grab().save(g_out + QStringLiteral("/report-subject-%1.png").arg(++shot));
        subject->accept();
        return subject->result();
    });
    // The outline first, from the Records Window: its generations row shows.
    for (int command : {int(CommandId::ReportsOutlineFirst), int(CommandId::ReportIndividualSummary),
                        int(CommandId::ReportFamilyGroupSheet)})
        frame->ExecuteCommand(command);
    Spin();
    // A named list of three people, reported on.
    auto *list = new CNamedList(QStringLiteral("Shots: three Ashworths"));
    int added = 0;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && added < 3; r = r->GetNextSibling(), ++added)
        list->AddRecord(dynamic_cast<CRecordNode *>(r), false, true);
    if (!list->GetItems().empty())
        list->GetItems().front().text = QStringLiteral("The first of the family in the file.");
    auto menuId = [frame](int first, const QString &text) {
        QMenu menu;
        frame->BuildDynamicMenu(&menu, first);
        int id = first;
        for (QAction *action : menu.actions()) {
            if (action->isSeparator())
                continue;
            if (action->text().remove(u'&') == text)
                return id;
            ++id;
        }
        return -1;
    };
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *chooser = dynamic_cast<CNamedListSelDlg *>(dialog)) {
            chooser->Initialise();
            chooser->grab().save(g_out + QStringLiteral("/report-list-chooser.png"));
            chooser->name = QStringLiteral("Shots: three Ashworths");
            return int(QDialog::Accepted);
        }
        if (auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog)) {
            if (!subject->Initialise())
                return int(QDialog::Rejected);
            subject->SetMultiple(true);
            for (CDataNode *r = CDataNode::GetRecordRoot(3)->GetFirstChild(); r; r = r->GetNextSibling())
                subject->AddToList(dynamic_cast<CRecordNode *>(r));
            // Shown, as the user sees it: the list has its width.
            subject->show();
            Spin();
            subject->grab().save(g_out + QStringLiteral("/report-subject-sources.png"));
            subject->accept();
            return subject->result();
        }
        return int(QDialog::Rejected);
    });
    const struct
    {
        int first;
        const char *name;
        const char *file;
    } reports[] = {{CommandId::ReportsMiscellaneousFirst, "List Report", "report-named-list"},
                   {CommandId::ReportsRecordDetailFirst, "Source Summary", "report-source-summary"}};
    for (const auto &r : reports) {
        const int id = menuId(r.first, QLatin1String(r.name));
        if (id < 0 || !frame->ExecuteCommand(id))
            continue;
        Spin();
        frame->grab().save(g_out + u'/' + QLatin1String(r.file) + QStringLiteral(".png"));
    }
    TestModal().OnDialog({});
    return true;
}

// Every page of the Report Options of three report kinds (an Individual
// Summary, a Descendant Narrative, How Related), at a roomy size and narrow
// and short, and the Individual Summary's at the size the sheet opens at;
// then the Report Window's pane at a narrow and a short size.
bool ReportOptionPagesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    auto *sub = dynamic_cast<CReportSubView *>(s.App()->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")}));
    if (!sub || !sub->Window()->Report())
        return false;
    CNewReport *report = sub->Window()->Report();
    const struct
    {
        int type;
        const char *name;
    } kinds[] = {{0, "summary"}, {8, "narrative"}, {12, "howrelated"}};
    for (const auto &k : kinds) {
        for (const QSize size : {QSize(900, 640), QSize(460, 380)}) {
            CRptOptsDlg options(frame, report->options, QString::fromLatin1(k.name), k.type);
            options.resize(size);
            options.show();
            for (int i = 0; i < options.PageCount(); ++i) {
                options.Tabs()->setCurrentIndex(i);
                Spin();
                options.grab().save(g_out + QStringLiteral("/rptopts-%1-%2-%3.png")
                                                .arg(QString::fromLatin1(k.name))
                                                .arg(size.width() < 600 ? QStringLiteral("small") : QStringLiteral("big"))
                                                .arg(i + 1));
            }
            options.hide();
        }
    }
    // The sheet as it opens, at its own size: its largest page whole.
    {
        CRptOptsDlg options(frame, report->options, QStringLiteral("Individual Summary"), 0);
        options.show();
        for (int i = 0; i < options.PageCount(); ++i) {
            options.Tabs()->setCurrentIndex(i);
            Spin();
            options.grab().save(g_out + QStringLiteral("/rptopts-summary-own-%1.png").arg(i + 1));
        }
        options.hide();
    }
    for (const QSize size : {QSize(520, 700), QSize(1100, 330), QSize(1100, 520)}) {
        frame->resize(size);
        Spin();
        frame->grab().save(g_out + QStringLiteral("/rptpane-%1x%2.png").arg(size.width()).arg(size.height()));
    }
    frame->resize(1200, 800);
    // A plugin report from the plugins folder, and its options sheet's Main page.
    const QString plugins = s.App()->AppFolder(AppFolder::Plugins);
    QDir().mkpath(plugins);
    QFile script(plugins + QStringLiteral("/Shots Overview.qk_lua"));
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        script.write("--[[\n@title: Shots Overview\n@type: report\n]]\n"
                     "function QK_Requirements()\n"
                     "  return { record_type = 'NONE', startup = 'none', tabs = 'format,privacy', generations = true,\n"
                     "    options = '~depth|Depth:|integer|4|40:20(4)~all|Show everyone|checkbox|true|80\\n'..\n"
                     "              '~order|Order:|dropdownlist(Ascending;Descending)|ascending|40:60\\n'..\n"
                     "              '~title|Title:|edit|Family Book|40:120~note|(shown on the first page)|static|100' }\n"
                     "end\n"
                     "function QK_GetMiscSectionContent(s, index)\n"
                     "  s:SetHeading(qkNewRichText('Overview'))\n"
                     "  s:SetBodyText(qkNewRichText('Written by the <b>script</b>.'))\n"
                     "end\n");
        script.close();
    }
    OpenReportFile(QStringLiteral("Shots Overview"), 2);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/rptplugin-window.png"));
    auto *plugin = dynamic_cast<CReportSubView *>(s.App()->GetActiveSubView());
    if (plugin && plugin->Window()->Report()) {
        CNewReport *r = plugin->Window()->Report();
        CRptOptsDlg options(frame, r->options, QStringLiteral("Shots Overview"), r->TypeIndex(), r->recordKind,
                            r->GetPlugin());
        options.resize(700, 480);
        options.show();
        Spin();
        options.grab().save(g_out + QStringLiteral("/rptplugin-main.png"));
        options.hide();
    }
    return true;
}

// The sample's Individual Summary with its pictures in each placement (the
// first page drawn), then the report written as a web page (shown by
// chromium headless when it is there) and as RTF read into the rich edit
// control.
bool ReportPicturesAndExportsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    auto *sub = dynamic_cast<CReportSubView *>(s.App()->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")}));
    if (!sub || !sub->Window()->Report())
        return false;
    CRptWnd *window = sub->Window();
    const CRptSettings original = window->Report()->options;
    for (int placement = 0; placement <= 5; ++placement) {
        CRptSettings options = original;
        for (int kind = 0; kind < 5; ++kind)
            options.picOpts[kind].position = placement;
        window->ApplyReportOptions(options);
        Spin();
        window->Viewer()->PageImage(0, 2).save(g_out + QStringLiteral("/rptpics-placement-%1.png").arg(placement));
    }
    window->ApplyReportOptions(original);
    Spin();
    CNewReport *report = window->Report();
    const QString web = g_out + QStringLiteral("/QK Web Page");
    QDir().mkpath(web);
    QString error;
    if (!sub->ExportReport(web + QStringLiteral("/index.html"), RptExportKind::Html, error))
        std::fprintf(stderr, "shots: web page: %s\n", qPrintable(error));
    if (QFileInfo::exists(QStringLiteral("/usr/bin/chromium"))) {
        QProcess chromium;
        chromium.start(QStringLiteral("/usr/bin/chromium"),
                       {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--window-size=1000,1400"),
                        QStringLiteral("--screenshot=") + g_out + QStringLiteral("/rpt-web-page.png"),
                        QUrl::fromLocalFile(web + QStringLiteral("/index.html")).toString()});
        chromium.waitForFinished(60000);
    }
    const QString rtfPath = g_out + QStringLiteral("/report.rtf");
    CRptRtfWriter rtf(&report->options);
    if (!rtf.SaveFile(report, rtfPath, error))
        std::fprintf(stderr, "shots: rtf: %s\n", qPrintable(error));
    QFile file(rtfPath);
    CRichText text;
    if (file.open(QIODevice::ReadOnly) && RtfToRichText(QStringLiteral("Arial"), 10, &text, file.readAll())) {
        CQkRichEditCtrl edit;
        edit.resize(900, 1000);
        edit.SetRichTextAndLinks(&text.text, &text.links, true);
        edit.show();
        Spin();
        edit.grab().save(g_out + QStringLiteral("/rpt-rtf-in-richedit.png"));
    }
    return true;
}

// The Report Window on a Letter landscape printer: the pages laid out again
// on the turned paper, the PDF written from them (look at it through
// pdftoppm), and the Go To Page and Select Page dialogs.
bool ReportPrintScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ReportIndividualSummary);
    if (!frame)
        return false;
    Spin();
    auto *sub = dynamic_cast<CReportSubView *>(s.App()->GetActiveSubView());
    if (!sub)
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Landscape);
    sub->UsePrinter(std::move(printer));
    sub->OnPrinterChanged();
    Spin();
    frame->grab().save(g_out + QStringLiteral("/report-letter-landscape.png"));
    sub->WritePdfFile(g_out + QStringLiteral("/report-letter-landscape.pdf"));
    CRptGotoPageDlg go(frame);
    go.firstPageNumber = 5;
    go.pageCount = 12;
    go.totalText = QStringLiteral("12");
    go.startText = QStringLiteral("5");
    go.number = 7;
    go.Prepare();
    go.show();
    Spin();
    go.grab().save(g_out + QStringLiteral("/report-goto-page.png"));
    go.hide();
    CRptSelPageDlg select(frame);
    select.pageCount = 12;
    select.page = 2;
    select.Prepare();
    select.show();
    Spin();
    select.grab().save(g_out + QStringLiteral("/report-select-page.png"));
    select.hide();
    if (CNewReport *report = sub->Window()->Report()) {
        CRptOptsDlg options(frame, report->options, sub->Window()->DocumentTitle(), report->TypeIndex(),
                            report->recordKind);
        options.resize(900, 640);
        options.show();
        for (int i = 0; i < options.PageCount(); ++i) {
            options.Tabs()->setCurrentIndex(i);
            Spin();
            options.grab().save(g_out + QStringLiteral("/report-options-%1.png").arg(i + 1));
        }
        options.hide();
        // A narrative's contents, Heading Details and the picture gaps.
        CRptOptsDlg narrative(frame, report->options, QStringLiteral("Descendant Narrative"), 8);
        narrative.resize(900, 640);
        narrative.show();
        Spin();
        narrative.grab().save(g_out + QStringLiteral("/report-options-narrative-contents.png"));
        narrative.hide();
        CRptSettings edited = report->options;
        CRptHdgDlg heading(frame, &edited, 9);
        heading.show();
        Spin();
        heading.grab().save(g_out + QStringLiteral("/report-heading-details.png"));
        heading.hide();
        CRptPicGapDlg gaps(&edited.picGaps, frame);
        gaps.show();
        Spin();
        gaps.grab().save(g_out + QStringLiteral("/report-picture-gaps.png"));
        gaps.hide();
    }
    return true;
}
