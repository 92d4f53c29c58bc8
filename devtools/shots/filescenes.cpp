// Shots: the dialogs of the File menu's roads that wait behind a file chooser
// or a server's answer, each reached as the user reaches it with the chooser
// answered by the path a user would pick: the file merge from its matching
// choice to its results, the backups and their restore, the import and export
// options, the version check's answers, the Project Window's own dialogs, a
// load report and the first-run choices. Pictures are named "file-<name>.png".

#include "devtools/shots/shots.h"
#include "core/appids.h"

#include "app/commandtable.h"
#include "app/logfiles.h"
#include "core/ui/appmodal.h"
#include "import/ui/importdlg.h"
#include "import/ui/importmediasubdlg.h"
#include "import/ui/tmgdatasetdlg.h"
#include "merge/ui/mergedialogs.h"
#include "model/ui/gedcomexportdlg.h"
#include "projects/ui/restoredlg.h"
#include "projects/ui/zipbackup.h"
#include "testing/localhttpserver.h"
#include "updates/ui/downloaddlg.h"
#include "updates/updateservice.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTabWidget>
#include <QWizard>

namespace {

// A resizable dialog pictured again at its smallest size and wide, as
// "<name>-narrow.png" and "<name>-wide.png", then put back.
void SaveNarrowAndWide(QWidget *dialog, const QString &name)
{
    if (dialog->minimumSize() == dialog->maximumSize())
        return;
    const QSize was = dialog->size();
    const QSize smallest = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
    const struct
    {
        QSize size;
        const char *suffix;
    } sizes[] = {{smallest, "-narrow"}, {QSize(std::max(1400, was.width()), was.height()), "-wide"}};
    for (const auto &size : sizes) {
        dialog->resize(size.size);
        Spin();
        Wait(100);
        dialog->grab().save(g_out + QLatin1Char('/') + name + QString::fromLatin1(size.suffix) + QStringLiteral(".png"));
    }
    dialog->resize(was);
    Spin();
}

// Pictures every dialog that AppExecDialog answers from the script while it
// is alive, as "file-<base>.png", "file-<base>-2.png" ..., the pages of a
// tabbed dialog as "...-pageNN.png".
class FileDialogPictures
{
public:
    FileDialogPictures()
    {
        TestModal().Prepare([this](QDialog *dialog) { Picture(dialog); });
    }
    ~FileDialogPictures() { TestModal().Prepare({}); }
    FileDialogPictures(const FileDialogPictures &) = delete;
    FileDialogPictures &operator=(const FileDialogPictures &) = delete;

    void Begin(const QString &base)
    {
        m_base = QStringLiteral("file-") + base;
        m_count = 0;
    }
    int Count() const { return m_count; }

    void Picture(QWidget *dialog)
    {
        dialog->show();
        Spin();
        Wait(300);
        Spin();
        ++m_count;
        const QString name = m_count == 1 ? m_base : m_base + QStringLiteral("-%1").arg(m_count);
        dialog->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
        SaveNarrowAndWide(dialog, name);
        ForEachOtherTabPage(dialog, 100, [&](int page) {
            dialog->grab().save(g_out + QLatin1Char('/') + name +
                                QStringLiteral("-page%1.png").arg(page + 1, 2, 10, QLatin1Char('0')));
        });
        Spin();
    }

private:
    QString m_base;
    int m_count = 0;
};

// Shows a dialog made by the scene and pictures it as "file-<name>.png".
void Shoot(QWidget *dialog, const QString &name)
{
    Save(dialog, QStringLiteral("file-") + name);
    SaveNarrowAndWide(dialog, QStringLiteral("file-") + name);
    dialog->close();
}

// A session shown on the sample project; null when it did not start.
CMainFrame *StartOnSample(Session &s)
{
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return nullptr;
    Spin();
    Wait(400);
    return frame;
}

// A copy of the open project's GEDCOM file with a changed name or two, to
// merge with the project; empty when there is none.
QString MergeSource(Session &s)
{
    const QString open = s.App()->GetDocPathName();
    QFile in(open);
    if (open.isEmpty() || !in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = in.readAll();
    bytes.replace("1 NAME Ann", "1 NAME Anne");
    const QString path = s.Home() + QStringLiteral("/Incoming/Cousin's tree.ged");
    WriteFile(path, bytes);
    return path;
}

} // namespace

// File > Merge/Compare File...: the file chosen, matching suggested, the
// review accepted, the merge options and the new source's details accepted
// and the results; then each small dialog of the road on its own with its
// other choices.
bool FileMergeScene()
{
    Session s(true);
    CMainFrame *frame = StartOnSample(s);
    if (!frame)
        return false;
    const QString incoming = MergeSource(s);
    if (incoming.isEmpty())
        return false;
    FileDialogPictures pictures;
    {
        pictures.Begin(QStringLiteral("merge-compare"));
        // The chooser, the matching choice, the review, the merge options,
        // the source's details, the results.
        CUtDialogScript answers{incoming, QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                                QStringLiteral("ok"), QStringLiteral("ok")};
        frame->ExecuteCommand(CommandId::FileMergeCompare);
        Spin();
        if (!CloseModalsLeft())
            return false;
    }
    {
        CMatchDlg match(frame);
        match.NoMatchButton()->setChecked(true);
        Shoot(&match, QStringLiteral("merge-matching-none"));
        CMergeOpts2Dlg options(false, frame);
        Shoot(&options, QStringLiteral("merge-options-no-project"));
        CMrgDialogOpts source(incoming, frame);
        Shoot(&source, QStringLiteral("merge-source-details"));
        CMergeCounts counts;
        counts.merged[0] = 12;
        counts.added[0] = 3;
        counts.deleted[1] = 1;
        counts.otherUpdated[2] = 4;
        counts.mediaCopied = 2;
        counts.mediaNotFound = 1;
        counts.fieldsWithoutRoom = 1;
        CMrgResultsDlg results(counts, frame);
        Shoot(&results, QStringLiteral("merge-results"));
    }
    return CloseModalsLeft();
}

// File > Backup/Restore: the backup file's name asked, a full backup made,
// and the restore of it to a new project's name and location.
bool FileBackupScene()
{
    Session s(true);
    CMainFrame *frame = StartOnSample(s);
    if (!frame)
        return false;
    const QString zip = s.Home() + QStringLiteral("/Backups/Sample backup.zip");
    QDir().mkpath(QFileInfo(zip).absolutePath());
    FileDialogPictures pictures;
    {
        CSaveBackupDlg name(frame, QStringLiteral("Enter Backup File Name"), QFileInfo(zip).absolutePath(),
                            QStringLiteral("Zipped File (*.zip)|*.zip|GEDCOM File (*.ged)|*.ged||"));
        name.setOption(QFileDialog::DontUseNativeDialog);
        name.selectFile(DefaultBackupFileName(2, s.App()->GetDocPathName()));
        Shoot(&name, QStringLiteral("backup-name"));
    }
    {
        pictures.Begin(QStringLiteral("backup-full"));
        CUtDialogScript answers{zip};
        frame->ExecuteCommand(CommandId::BackupFull);
        Spin();
        if (!CloseModalsLeft())
            return false;
    }
    if (!QFileInfo::exists(zip))
        std::fprintf(stderr, "shots: the backup was not written\n");
    {
        pictures.Begin(QStringLiteral("restore"));
        CUtDialogScript answers{zip, QStringLiteral("cancel")};
        frame->ExecuteCommand(CommandId::BackupRestore);
        Spin();
        if (!CloseModalsLeft())
            return false;
    }
    {
        QString projects;
        s.App()->GetAppFolder(AppFolder::Projects, projects, false);
        CRestoreLocationDlg where(frame, QStringLiteral("Lindorel Sample Project with a long name from 2019"),
                                  projects);
        Shoot(&where, QStringLiteral("restore-location-long"));
    }
    return CloseModalsLeft();
}

// File > Import/Export: the GEDCOM import's choice, the export options for
// each destination and the format list, and the other importers' questions
// (a Genbox media folder, a TMG data set, the new project's import page for
// another program's file).
bool FileImportExportScene()
{
    Session s(true);
    CMainFrame *frame = StartOnSample(s);
    if (!frame)
        return false;
    {
        CImportDlg import(frame);
        Shoot(&import, QStringLiteral("import-gedcom"));
        import.SetMergeAvailable(false, QStringLiteral("Open a project first"));
        Shoot(&import, QStringLiteral("import-gedcom-no-merge"));
    }
    {
        GedcomExportSettings settings;
        CGedcomExportDlg other(frame, settings);
        Shoot(&other, QStringLiteral("export-gedcom-other-programs"));
        settings.SetDestination(GedcomExportDestination::ThisProgram);
        CGedcomExportDlg own(frame, settings);
        Shoot(&own, QStringLiteral("export-gedcom-this-program"));
        CExportFmtDlg format(frame, 7);
        Shoot(&format, QStringLiteral("export-format"));
    }
    {
        CImportMediaSubDlg media(QStringLiteral("C:\\GENBOX\\PICTURES"),
                                 QStringLiteral("C:\\GENBOX\\PICTURES\\Ashworth family 1911.jpg"), s.Home(), frame);
        Shoot(&media, QStringLiteral("import-genbox-media-folder"));
        QList<TmgDataset> sets;
        sets.append({1, QStringLiteral("Ashworth family")});
        sets.append({2, QStringLiteral("Hebden Bridge one-name study (transcribed parish registers)")});
        CImportTmg_DatasetSelDlg dataset(sets, frame);
        Shoot(&dataset, QStringLiteral("import-tmg-data-set"));
    }
    {
        QString projects;
        s.App()->GetAppFolder(AppFolder::Projects, projects, false);
        CNewProjectDlg wizard(projects, frame);
        if (auto *other = wizard.findChild<QRadioButton *>(QStringLiteral("2517")))
            other->setChecked(true);
        Shoot(&wizard, QStringLiteral("import-other-file"));
    }
    {
        CFileDialogProgressDlg download(frame);
        download.url = QStringLiteral("https://www.lindorel.example/downloads/Lindorel Setup 7.1.0.exe");
        download.destination = s.Home() + QStringLiteral("/Documents/Downloads/Lindorel Setup 7.1.0.exe");
        Shoot(&download, QStringLiteral("update-download"));
    }
    return CloseModalsLeft();
}

// Help > Check for Updates: the service's three answers (this is the latest
// version, a free upgrade, a new version), each pictured in "Version Status".
bool FileUpdatesScene()
{
    Session s(true);
    CMainFrame *frame = StartOnSample(s);
    if (!frame)
        return false;
    QByteArray reply;
    LindorelTest::LocalHttpServer server([&reply](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse response;
        response.body = reply;
        response.contentType = "text/plain";
        response.close = true;
        return response;
    });
    SetUpdateServiceAddress(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    const struct
    {
        const char *reply;
        const char *name;
    } answers[] = {
        {"Ver=7.0.7\r\n", "version-latest"},
        {"Ver=7.1.0\r\nWhatsNew=https://www.lindorel.example/new\r\nHowToUpgrade=https://www.lindorel.example/how\r\n"
         "MinorUpgradeFile=https://www.lindorel.example/up.exe\r\nMinorUpgradeFileName=Lindorel Setup.exe\r\n"
         "MinorUpgradeFileSize=1000\r\nMinorUpgradeFileMD5=0123456789abcdef0123456789abcdef\r\n",
         "version-free-upgrade"},
        {"Ver=8.0.0\r\nWhatsNew=https://www.lindorel.example/new\r\nHowToUpgrade=https://www.lindorel.example/how\r\n",
         "version-new"},
    };
    FileDialogPictures pictures;
    for (const auto &answer : answers) {
        reply = QByteArray(answer.reply);
        pictures.Begin(QString::fromLatin1(answer.name));
        CUtDialogScript cancel{QStringLiteral("cancel")};
        frame->Commands()->Update(CommandId::HelpCheckForUpdates);
        frame->ExecuteCommand(CommandId::HelpCheckForUpdates);
        Spin();
        if (pictures.Count() == 0)
            std::fprintf(stderr, "shots: no Version Status for %s\n", answer.name);
        if (!CloseModalsLeft())
            return false;
    }
    SetUpdateServiceAddress(QStringLiteral("http://127.0.0.1:9/"));
    return true;
}

// The Project Window's own dialogs, as its buttons and menus open them: New
// Project (each page), the project's name (Rename Project...) and its
// properties; and the first-run choices.
bool FileProjectScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    QString projects;
    s.App()->GetAppFolder(AppFolder::Projects, projects, false);
    if (projects.isEmpty())
        return false;
    MakeProject(projects, QStringLiteral("Smith Tree"), QStringLiteral("Smith"));
    int pictured = 0;
    QString base;
    CProjectModalDriver driver([&](QDialog &dialog) {
        ++pictured;
        const QString name = pictured == 1 ? base : base + QStringLiteral("-%1").arg(pictured);
        Save(&dialog, QStringLiteral("file-") + name);
        // Each page of the wizard, the empty project's road.
        if (auto *wizard = qobject_cast<QWizard *>(&dialog)) {
            for (int page = 2; page <= 3 && wizard->currentPage(); ++page) {
                if (auto *empty = wizard->findChild<QRadioButton *>(QStringLiteral("1110")))
                    empty->setChecked(true);
                if (auto *root = qobject_cast<CProjPageRoot *>(wizard->currentPage())) {
                    root->PersonEdit()->setText(QStringLiteral("Ann /Lee/"));
                    root->SexCombo()->setCurrentIndex(1);
                }
                wizard->next();
                Spin();
                Save(wizard, QStringLiteral("file-%1-page%2").arg(base).arg(page));
            }
        }
        return int(QDialog::Rejected);
    });
    {
        CProjectDlg window(s.App(), nullptr);
        window.resize(700, 460);
        window.show();
        Spin();
        window.SelectProjectByName(QStringLiteral("Smith"));
        const struct
        {
            int command;
            const char *name;
        } commands[] = {{CProjectDlg::kRename, "project-rename"},
                        {CProjectDlg::kAutosave, "project-autosave"},
                        {CProjectDlg::kCopy, "project-copy"}};
        for (const auto &c : commands) {
            base = QString::fromLatin1(c.name);
            pictured = 0;
            window.RunCommand(c.command);
            Spin();
        }
        base = QStringLiteral("project-new");
        pictured = 0;
        window.NewProject();
        Spin();
    }
    {
        CPrefsInitialDlg initial;
        Shoot(&initial, QStringLiteral("initial-preferences"));
    }
    return CloseModalsLeft();
}

// A GEDCOM file with faults opened: the load report the program offers to
// show, in its viewer.
bool FileLoadReportScene()
{
    Session s(true);
    CMainFrame *frame = StartOnSample(s);
    if (!frame)
        return false;
    const QString report = s.Home() + QStringLiteral("/Log Files/Load report for Cousin's tree.ged.txt");
    QByteArray text = "Load report for Cousin's tree.ged\n\n";
    for (int line = 0; line < 30; ++line)
        text += "Line " + QByteArray::number(120 + line * 17) +
                ": Unrecognised tag '_MILT' in record @I" + QByteArray::number(line + 4) +
                "@ (Ashworth, Thomas).  The data has been kept as uncategorised data.\n";
    WriteFile(report, text);
    QDialog *viewer = ShowTextFileViewer(frame, report);
    if (!viewer)
        return false;
    Shoot(viewer, QStringLiteral("load-report"));
    return CloseModalsLeft();
}
