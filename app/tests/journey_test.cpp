// A user's journey through the running program, driven through the main
// window's commands as the menus and tool bars run them: the sample project,
// a person made current, every kind of window opened, other files opened on
// top of them, a project made and closed. After every step the tree of the
// file that is open writes back exactly what the same file wrote when it was
// opened with no window about (a window that outlived its document and wrote
// into the next one shows up here), no file on disk has changed, and no
// "Save changes?" question came when nothing was edited.
//
// The same steps are also run in random orders from fixed seeds; a seed that
// once failed stays in the list. LINDOREL_JOURNEY_MINUTES=<n> keeps drawing
// new seeds for that long (the sanitizer run uses it).
//
// The driver is journey.h; the other journeys are in the *_journey_test.cpp
// files that use the Journey fixture.

#include "app/tests/journey.h"
#include "app/appservices.h"

// The journey in the order a user would take it, ending with a new project
// and closing it.
TEST_F(Journey, EveryWindowOpen_SwitchingFilesChangesNoTree)
{
    Start();
    std::map<std::string, std::function<void()>> step;
    for (auto &[name, run] : Steps())
        step[name] = run;
    // Not among the random steps yet: it would change the seeded orders.
    step["add a spouse, then undo"] = [this] { AddSpouseAndUndo(); };
    step["add a parent and a child, then undo"] = [this] { AddParentAndChildThenUndo(); };
    step["delete a custom report"] = [this] { DeleteCustomReport(); };
    step["filter the sample's individuals"] = [this] { FilterSampleIndividuals(); };
    step["edit an occupation in the records window, save"] = [this] { EditOccupationInRecords(); };
    step["individual summary with numbered sources"] = [this] { ReportWithNumberedSources(); };
    step["narrative reports"] = [this] { NarrativeReports(); };
    const char *order[] = {"current person", "property box", "media window with a picture", "records window",
                           "focus window", "blank diagram", "ancestors chart", "every chart kind",
                           "report saved as PDF", "query window", "map window",
                           "open Tarrant.ged", "type in the records filter",
                           "edit an occupation in the records window, save", "current person", "property box",
                           "open Quill.ged", "project window", "install a plugin, run it from the Tools menu",
                           "log files window", "type in the records filter", "research note, then undo",
                           "open the sample project", "individual summary with numbered sources", "narrative reports",
                           "filter the sample's individuals", "edit in the property box, then undo", "current person",
                           "add a spouse, then undo", "add a parent and a child, then undo", "delete a custom report",
                           "type in the records filter",
                           "export GEDCOM and open the export", "current person", "every chart kind",
                           "report saved as PDF", "close"};
    for (const char *name : order) {
        const int outputs = m_outputs;
        step.at(name)();
        Check(name);
        // The steps that write files did, in this order of the journey.
        if (std::string(name) == "report saved as PDF" || std::string(name) == "export GEDCOM and open the export")
            EXPECT_EQ(m_outputs, outputs + 1) << name;
        if (std::string(name) == "export GEDCOM and open the export")
            EXPECT_TRUE(m_app->GetDocPathName().contains(QStringLiteral("/exports/export-")));
        if (std::string(name) == "map window") {
            // Every kind of window is open on the sample project, and the
            // box shows the current person (the Map Window closes it, as the
            // Workspaces page's defaults have it).
            for (int kind : {SubViewKind::Focus, SubViewKind::Records, SubViewKind::Diagram, SubViewKind::Media,
                             SubViewKind::Query, SubViewKind::Map})
                EXPECT_GE(ViewsOfKind(kind), 1) << "window kind " << kind;
            CPropertyDlg *box = FindPropertyBox(m_app.get());
            EXPECT_TRUE(box && box->GetRecord());
        }
        if (HasFatalFailure() || HasFailure())
            FAIL() << "after step: " << name;
    }
    CreateProject();
    EXPECT_TRUE(m_app->GetDocPathName().endsWith(QStringLiteral("Gwynne.ged")))
        << m_app->GetDocPathName().toStdString() << " / " << Script().Texts().join(QLatin1Char('|')).toStdString();
    Check("create a project");
    Run(kCmdCloseProject);
    Check("close the new project");
}

// In the Records Window, Edit > Copy on a field row of one person and Edit >
// Paste on another person copy the field; File > Save writes it.
TEST_F(Journey, RecordsWindow_CopyFieldToAnotherPerson_Saved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    // A fact one person has once and another lacks (occupations first).
    auto count = [](const CDataNode *person, int typeId) {
        int n = 0;
        for (const CDataNode *c = person->GetFirstChild(); c; c = c->GetNextSibling())
            n += c->GetTypeId() == typeId ? 1 : 0;
        return n;
    };
    CTreeBoxItem *source = nullptr;
    CTreeBoxItem *target = nullptr;
    int fact = 0;
    for (int typeId : {TypeId::OCCU, TypeId::DEAT, TypeId::BURI, TypeId::BIRT}) {
        source = target = nullptr;
        for (CTreeBoxItem *r = grid->Box()->HeadItem(); r && !(source && target); r = r->nextSibling) {
            const CDataNode *person = grid->RowObject(r);
            if (!source && count(person, typeId) == 1)
                source = r;
            else if (!target && count(person, typeId) == 0)
                target = r;
        }
        if (source && target) {
            fact = typeId;
            break;
        }
    }
    ASSERT_TRUE(source && target);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(target));
    const int targetId = person->GetRecordId();
    const QByteArray tag = grid->RowObject(source)->FindChild(fact)->GetFieldType()->Tag().toLatin1();
    grid->Box()->ExpandItem(source, true, 1);
    CTreeBoxItem *field = source->firstChild;
    while (field && grid->RowObject(field)->GetTypeId() != fact)
        field = field->nextSibling;
    ASSERT_NE(field, nullptr);
    grid->SelectRow(field, false, true, true);
    ASSERT_TRUE(Run(CommandId::EditCopy));
    grid->SelectRow(grid->FindRecordRow(person), false, true, true);
    ASSERT_TRUE(Run(CommandId::EditPaste));
    EXPECT_EQ(count(person, fact), 1);
    ASSERT_TRUE(Run(CommandId::FileSave));
    // The saved file: the person's record has the fact now.
    const QList<QByteArray> lines = JourneyRead(m_sample).split('\n');
    const QByteArray head = "0 @I" + QByteArray::number(targetId) + "@ INDI";
    int saved = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != head)
            continue;
        saved = 0;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith('0'); ++j)
            saved += lines[j].trimmed().startsWith("1 " + tag) ? 1 : 0;
    }
    EXPECT_EQ(saved, 1);
}

// New projects through the wizard and a backup through the File menu: a
// first person typed "Anna Müller" keeps her surname; a project made from a
// GEDCOM file with "Copy any linked multimedia files" on links the copies,
// not the originals; the full backup's Zip names every entry with "/" (a
// "\" makes Linux unzip write files named "Media\photo.jpg").
TEST_F(Journey, NewProjects_TypedNameCopiedMediaAndBackupEntries)
{
    Start();
    CreateProject(QStringLiteral("Anna Müller"), QStringLiteral("Mueller"));
    const QString mueller = m_app->GetDocPathName();
    ASSERT_TRUE(mueller.endsWith(QStringLiteral("Mueller.ged"))) << mueller.toStdString();
    EXPECT_TRUE(QString::fromUtf8(JourneyRead(mueller)).contains(QStringLiteral("\n1 NAME Anna /Müller/")))
        << JourneyRead(mueller).toStdString();
    Run(kCmdCloseProject);

    // A file of another program linking a picture beside it (relative) and one
    // elsewhere (absolute).
    const QString elsewhere = Home() + QStringLiteral("/elsewhere/portrait.png");
    AppTestWriteFile(Home() + QStringLiteral("/import/pictures/photo.jpg"), QByteArray("JPEG bytes"));
    AppTestWriteFile(Home() + QStringLiteral("/import/older/photo.jpg"), QByteArray("older JPEG"));
    AppTestWriteFile(Home() + QStringLiteral("/import/pictures/grave.jpg"), QByteArray("grave JPEG"));
    AppTestWriteFile(elsewhere, QByteArray("PNG bytes"));
    const QString gedcom = Home() + QStringLiteral("/import/Penhale.ged");
    AppTestWriteFile(gedcom, QStringLiteral("0 HEAD\n1 SOUR OTHERPROG\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                                            "0 @I1@ INDI\n1 NAME Rose /Penhale/\n1 OBJE @O1@\n1 OBJE @O2@\n"
                                            "1 OBJE @O3@\n1 OBJE\n2 FILE pictures\\grave.jpg\n3 FORM jpg\n"
                                            "0 @O1@ OBJE\n1 FILE pictures/photo.jpg\n2 FORM jpg\n"
                                            "0 @O2@ OBJE\n1 FILE %1\n2 FORM png\n"
                                            "0 @O3@ OBJE\n1 FILE older/photo.jpg\n2 FORM jpg\n0 TRLR\n")
                                 .arg(elsewhere)
                                 .toUtf8());
    CreateProject(QString(), QStringLiteral("Penhale"), gedcom);
    const QString penhale = m_app->GetDocPathName();
    ASSERT_TRUE(penhale.endsWith(QStringLiteral("Penhale.ged"))) << penhale.toStdString();
    const QString data = QFileInfo(penhale).absolutePath();
    EXPECT_EQ(JourneyRead(data + QStringLiteral("/Media/photo.jpg")), QByteArray("JPEG bytes"));
    EXPECT_EQ(JourneyRead(data + QStringLiteral("/Media/portrait.png")), QByteArray("PNG bytes"));
    QStringList links;
    for (CDataNode *m = CDataNode::GetRecordRoot(7)->GetFirstChild(); m; m = m->GetNextSibling()) {
        QString link;
        if (CDataNode *file = m->FindChild(3060))
            file->GetDisplayText(link, 0);
        links << link;
    }
    links.sort();
    EXPECT_EQ(links.size(), 4) << links.join(u' ').toStdString();
    for (const QString &link : links) {
        EXPECT_TRUE(link.startsWith(QStringLiteral("Media/"))) << link.toStdString();
        EXPECT_TRUE(QFileInfo(data + u'/' + link).isFile()) << link.toStdString();
    }
    EXPECT_TRUE(links.contains(QStringLiteral("Media/photo.jpg")));
    EXPECT_TRUE(links.contains(QStringLiteral("Media/portrait.png")));
    EXPECT_TRUE(links.contains(QStringLiteral("Media/grave.jpg")));
    const QString written = QString::fromUtf8(JourneyRead(penhale));
    EXPECT_TRUE(written.contains(QStringLiteral("1 FILE Media/photo.jpg"))) << written.toStdString();
    EXPECT_FALSE(written.contains(elsewhere)) << written.toStdString();

    // File > Backup/Restore > Full Backup.
    const QString zip = Home() + QStringLiteral("/backups/Penhale.zip");
    QDir().mkpath(QFileInfo(zip).absolutePath());
    m_dialogs->Push(zip);
    ASSERT_TRUE(Run(CommandId::BackupFull));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Backup completed."));
    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(zip));
    QStringList entries;
    for (const CUtZipEntry &e : reader.Entries())
        entries << e.name;
    EXPECT_TRUE(entries.contains(QStringLiteral("Penhale/Penhale.qk_data/Media/photo.jpg"))) << entries.join(u' ').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Penhale/Penhale.qk_proj")));
    for (const QString &e : entries)
        EXPECT_FALSE(e.contains(QLatin1Char('\\'))) << e.toStdString();
    Run(kCmdCloseProject);
}

// The same steps in random orders, seeded.
TEST_F(Journey, RandomOrders)
{
    Start();
    const std::vector<Step> steps = Steps();
    // Seed 2 crashed once: Add > Research Note, Undo, then the Records
    // Window made active again reached the deleted note through its last
    // open request.
    std::vector<unsigned> seeds = {1, 2, 3};
    // LINDOREL_JOURNEY_SEEDS="110 111" replays chosen seeds (a failure's report names its seed).
    const QStringList chosen = qEnvironmentVariable("LINDOREL_JOURNEY_SEEDS").split(u' ', Qt::SkipEmptyParts);
    if (!chosen.isEmpty()) {
        seeds.clear();
        for (const QString &seed : chosen)
            seeds.push_back(seed.toUInt());
    }
    const int minutes = qEnvironmentVariableIntValue("LINDOREL_JOURNEY_MINUTES");
    QElapsedTimer clock;
    clock.start();
    for (unsigned next = 100; minutes > 0 && seeds.size() < 10000; ++next)
        seeds.push_back(next);
    for (unsigned seed : seeds) {
        if (minutes > 0 && seed >= 100 && clock.elapsed() > qint64(minutes) * 60000)
            break;
        std::mt19937 random(seed);
        QStringList done;
        for (int i = 0; i < 24; ++i) {
            const Step &s = steps[random() % steps.size()];
            done << QString::fromLatin1(s.first);
            if (qEnvironmentVariableIsSet("LINDOREL_JOURNEY_TRACE"))
                fprintf(stderr, "journey %u: %s\n", seed, s.first);
            s.second();
            Check(s.first);
            if (HasFailure())
                FAIL() << "seed " << seed << ": " << done.join(QStringLiteral(" > ")).toStdString();
        }
    }
}

// A window that comes and goes as a dialog (Log Files, the Project Window)
// leaves the program to be activated again; a chart chosen at once opens on
// top, on the file's first person when none is current, and the focus that
// comes back with the activation does not bring the old window over it.
TEST_F(Journey, ChartsAfterADialogWindow_OpenOnTop)
{
    Start();
    std::map<std::string, std::function<void()>> step;
    for (auto &[name, run] : Steps())
        step[name] = run;
    for (const char *window : {"log files window", "project window"}) {
        SCOPED_TRACE(window);
        step.at("open Quill.ged")();
        step.at(window)();
        ASSERT_TRUE(Run(CommandId::ChartAncestors));
        auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
        ASSERT_NE(sub, nullptr) << "active kind "
                                << (m_app->GetActiveView() ? m_app->GetActiveView()->GetViewKind() : -1);
        EXPECT_NE(sub->View()->RootIndividual(), nullptr);
        step.at("every chart kind")();
        Check(window);
    }
}

// Help > Lindorel Help, Getting Started and Search Help... open their pages in
// the browser; in the Media Window F1 opens its page, in the Records Window
// its own. No page is reported missing.
TEST_F(Journey, HelpMenuAndF1OpenTheShippedPages)
{
    ScopedUrlCatcher files(QStringLiteral("file"));
    Start();
    auto lastPage = [&files] {
        return files.urls.isEmpty() ? QString() : QFileInfo(QUrl(files.urls.last()).toLocalFile()).fileName();
    };
    ASSERT_TRUE(Run(CommandId::HelpFinder));
    EXPECT_EQ(lastPage(), QStringLiteral("welcometolindorel.html"));
    ASSERT_TRUE(Run(CommandId::HelpGettingStarted));
    EXPECT_EQ(lastPage(), QStringLiteral("gettingstarted.html"));
    ASSERT_TRUE(Run(CommandId::HelpSearch));
    EXPECT_EQ(lastPage(), QStringLiteral("search.html"));
    ASSERT_TRUE(Run(kCmdMediaWindow));
    ASSERT_TRUE(Run(CommandId::Help));   // F1
    EXPECT_EQ(lastPage(), QStringLiteral("mediawindow.html"));
    ASSERT_TRUE(Run(kCmdRecordsWindow));
    ASSERT_TRUE(Run(CommandId::Help));
    EXPECT_EQ(lastPage(), QStringLiteral("recordswindow.html"));
    for (const QString &text : Script().Texts())
        EXPECT_FALSE(text.contains(QStringLiteral("help page"))) << text.toStdString();
}

// The pictures a user sees: the Tools menu opened from the menu bar shows
// the How Related picture, and the Note Window opened from a note field
// carries the Note Window command's picture as its icon.
TEST_F(Journey, MenuPicturesAndTheNoteWindowIcon)
{
    Start();
    CMainFrame *frame = m_app->GetMainFrame();
    QMenu *tools = nullptr;
    for (QAction *top : frame->menuBar()->actions())
        if (top->menu() && top->text().remove(QLatin1Char('&')) == QStringLiteral("Tools"))
            tools = top->menu();
    ASSERT_TRUE(tools);
    tools->popup(frame->mapToGlobal(QPoint(20, 20)));
    SpinIdle(2);
    QAction *howRelated = nullptr;
    for (QAction *action : tools->actions())
        if (action->objectName() == QString::number(CommandId::ToolsHowRelated))
            howRelated = action;
    ASSERT_TRUE(howRelated);
    EXPECT_FALSE(howRelated->icon().isNull());
    tools->hide();
    SpinIdle(2);

    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    ASSERT_TRUE(added.field->Button());
    QTest::mouseClick(added.field->Button(), Qt::LeftButton);
    SpinIdle(5);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    const QIcon expected = m_app->GetCommandIcon(CommandId::NoteWindow);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(window->windowIcon().pixmap(QSize(16, 16)).toImage(), expected.pixmap(QSize(16, 16)).toImage());
    window->OnCloseButton();
    Settle();
}
