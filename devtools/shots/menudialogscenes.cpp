// Shots: the dialogs the main window's menus and tool bar open that the
// command dialogs scene leaves out, each opened as the user opens it (the
// command run through the main window) on the sample project; dialogs with
// pages (Preferences, tabbed dialogs) have each page pictured. Pictures are
// named "menu-<name>.png", a dialog opened from that one "menu-<name>-2.png".

#include "devtools/shots/shots.h"

#include "app/commandtable.h"
#include "core/ui/appmodal.h"
#include "prefs/ui/prefsdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QWizard>

namespace {

// Commands whose dialogs no other scene pictures, in menu order.
const ShotCommand kFileCommands[] = {
    {CommandId::FileMergeCompare, "merge-compare-file"},
    {CommandId::BackupSmall, "backup-small"},
    {CommandId::BackupFull, "backup-full"},
    {CommandId::BackupRestore, "backup-restore"},
    {CommandId::RevertToSnapshot, "revert-to-snapshot"},
    {CommandId::FileSaveCopy, "save-copy"},
    {CommandId::ImportGedcom, "import-gedcom"},
    {CommandId::ImportProject, "import-project"},
    {CommandId::ImportFamilySearchTree, "import-familysearch"},
    {CommandId::ImportOtherFamilyTreeFile, "import-other-file"},
    {CommandId::ImportChartFile, "import-chart-file"},
    {CommandId::ImportDiagramType, "import-diagram-type"},
    {CommandId::ImportDiagramTextScheme, "import-text-scheme"},
    {CommandId::ImportReportType, "import-report-type"},
    {CommandId::ImportQuery, "import-query"},
    {CommandId::ImportPropertyBoxTab, "import-property-box-tab"},
    {CommandId::ImportAccentSet, "import-accent-set"},
    {CommandId::ImportFactSet, "import-fact-set"},
    {CommandId::ImportSourceTemplateCollection, "import-source-template-collection"},
    {CommandId::ImportColourScheme, "import-colour-scheme"},
    {CommandId::ImportUserCredentials, "import-user-credentials"},
    {CommandId::ImportPlugin, "import-plugin"},
    {CommandId::ImportAutotext, "import-autotext"},
    {CommandId::ImportLanguagePack, "import-language-pack"},
    {CommandId::ExportChartFile, "export-chart-file"},
    {CommandId::ExportDiagramType, "export-diagram-type"},
    {CommandId::ExportDiagramTextScheme, "export-text-scheme"},
    {CommandId::ExportReportType, "export-report-type"},
    {CommandId::ExportQuery, "export-query"},
    {CommandId::ExportPropertyBoxTab, "export-property-box-tab"},
    {CommandId::ExportAccentSet, "export-accent-set"},
    {CommandId::ExportSourceTemplateCollection, "export-source-template-collection"},
    {CommandId::ExportColourScheme, "export-colour-scheme"},
    {CommandId::ExportUserCredentials, "export-user-credentials"},
    {CommandId::ExportPlugin, "export-plugin"},
    {CommandId::ExportAutotext, "export-autotext"},
    {CommandId::ExportLanguagePack, "export-language-pack"},
    {CommandId::FilePrintSetup, "print-setup"},
    {CommandId::FilePrint, "print"},
};

const ShotCommand kEditAndViewCommands[] = {
    {CommandId::EditFind, "find"},
    {CommandId::EditAddToNamedList, "add-to-named-list"},
    {CommandId::EditUnlinkFromParents, "unlink-from-parents"},
    {CommandId::EditUnlinkFromSpouse, "unlink-from-spouse"},
    {CommandId::ViewCitationsToSource, "citations-to-source"},
    {CommandId::ViewPreparedCitation, "prepared-citation"},
    {CommandId::ChartAncestors, "chart-ancestors"},
    {CommandId::ChartDescendants, "chart-descendants"},
    {CommandId::ChartAncestorsAndDescendants, "chart-ancestors-and-descendants"},
    {CommandId::ChartAllRelatives, "chart-all-relatives"},
    {CommandId::ChartAllRelativesIndirect, "chart-all-relatives-indirect"},
    {CommandId::ChartEveryone, "chart-everyone"},
    {CommandId::ChartWaterfall, "chart-waterfall"},
    {CommandId::ChartPedigree, "chart-pedigree"},
    {CommandId::ChartFan, "chart-fan"},
    {CommandId::ChartSharedYChromosome, "chart-shared-y"},
    {CommandId::ChartSharedAutosomalDna, "chart-shared-autosomal"},
    {CommandId::ChartSavedCharts, "saved-charts"},
    {CommandId::DeleteCustomDiagram, "delete-custom-diagram"},
    {CommandId::DeleteCustomReport, "delete-custom-report"},
    {CommandId::QueryAllCustom, "all-custom-queries"},
    {CommandId::QueryNewCustom, "new-custom-query"},
    {CommandId::ListsNewNamedList, "new-named-list"},
    {CommandId::ListsNamedListProperties, "named-list-properties"},
    {CommandId::ListsDeleteListedRecords, "delete-named-list-records"},
};

const ShotCommand kAddAndToolsCommands[] = {
    {CommandId::AddChild, "add-child"},
    {CommandId::AddParent, "add-parent"},
    {CommandId::AddSpouse, "add-spouse"},
    {CommandId::AddRepository, "add-repository"},
    {CommandId::AddSourceFromTemplate, "add-source-from-template"},
    {CommandId::AddCitationToExistingSource, "add-citation-to-existing-source"},
    {CommandId::AddDocument, "add-document"},
    {CommandId::AddPictures, "add-pictures"},
    {CommandId::AddOtherMedia, "add-other-media"},
    {CommandId::DataPlaces, "work-with-places"},
    {CommandId::DataAddresses, "work-with-addresses"},
    {CommandId::DataOccupations, "work-with-occupations"},
    {CommandId::DataSourceTypes, "work-with-source-types"},
    {CommandId::DataFactSentences, "work-with-fact-sentences"},
    {CommandId::LanguageVariant, "language-packs"},
    {CommandId::ToolsRecoverUncategorisedData, "recover-uncategorised-data"},
    {CommandId::InternetMatchFamilySearch, "match-familysearch"},
    {CommandId::HelpSearch, "help-search"},
    {CommandId::HelpNoticeBoard, "notice-board"},
    {CommandId::HelpCheckForUpdates, "check-for-updates"},
};

const ShotCommand kPreferencesCommand[] = {{CommandId::ToolsPreferences, "preferences"}};

// Runs the commands on the sample project in the main window, picturing
// every dialog each one opens (then cancelling it); a command that opens a
// window or nothing modal has the window on top pictured. False when a
// dialog could not be closed.
class MenuDialogDriver
{
public:
    explicit MenuDialogDriver(CMainFrame *frame)
        : m_frame(frame)
    {
        TestModal().Prepare([this](QDialog *dialog) { Picture(dialog); });
        TestModal().OnDialog([this](QDialog *dialog) {
            Picture(dialog);
            return int(QDialog::Rejected);
        });
    }
    ~MenuDialogDriver()
    {
        TestModal().Prepare({});
        TestModal().OnDialog({});
    }
    MenuDialogDriver(const MenuDialogDriver &) = delete;
    MenuDialogDriver &operator=(const MenuDialogDriver &) = delete;

    bool Run(const ShotCommand &command)
    {
        m_base = QStringLiteral("menu-") + QString::fromLatin1(command.name);
        m_pictured = 0;
        CProjectModalDriver projectDialogs([this](QDialog &dialog) {
            Picture(&dialog);
            return int(QDialog::Rejected);
        });
        const auto picture = [this](QWidget *window) {
            if (auto *dialog = qobject_cast<QDialog *>(window))
                Picture(dialog);
            else
                SaveNext(window);
        };
        return RunShotCommand(m_frame, command, picture, picture, [this] { return m_pictured > 0; }) >= 0;
    }

    // Pictures the dialog, and each of its pages: the Preferences pages, the
    // tabs of a tabbed dialog.
    void Picture(QDialog *dialog)
    {
        dialog->show();
        Spin();
        Wait(400);
        Spin();
        SaveNext(dialog);
        if (qobject_cast<CPrefsDlg *>(dialog)) {
            // Each page chosen in the tree of captions, as the user does.
            auto *tree = dialog->findChild<QTreeWidget *>();
            int page = 0;
            for (QTreeWidgetItemIterator it(tree); tree && *it; ++it, ++page) {
                if (page == 0)
                    continue;
                tree->setCurrentItem(*it);
                Spin();
                Wait(150);
                SavePage(dialog, page);
            }
            // The dialogs the pages' buttons open (colours, fonts, columns, ...).
            page = 0;
            for (QTreeWidgetItemIterator it(tree); tree && *it; ++it, ++page) {
                tree->setCurrentItem(*it);
                Spin();
                OpenButtonDialogs(dialog, QStringLiteral("page%1").arg(page + 1, 2, 10, QLatin1Char('0')));
            }
            return;
        }
        if (qobject_cast<QWizard *>(dialog))
            return;
        ForEachOtherTabPage(dialog, 150, [&](int page) { SavePage(dialog, page); });
    }

private:
    // Clicks each shown button of the dialog that opens another ("...", but
    // for the file and font choosers) and
    // pictures what it opens, named after the button.
    void OpenButtonDialogs(QDialog *dialog, const QString &where)
    {
        const QString base = m_base;
        const int pictured = m_pictured;
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons.append(button);
        for (const QPointer<QPushButton> &button : buttons) {
            if (!button)
                continue;
            const QString text = button->text().remove(QLatin1Char('&'));
            // Select... and Fonts... ask for a file or a font (the desktop's
            // choosers). Columns... and Named List Columns... open a menu
            // first (its chooser is pictured by the context columns scene).
            if (!button->isVisible() || !button->isEnabled() || !text.endsWith(QLatin1String("...")) ||
                text == QLatin1String("Select...") || text == QLatin1String("Fonts..."))
                continue;
            m_base = base + QLatin1Char('-') + where + QLatin1Char('-') +
                     text.chopped(3).toLower().remove(QLatin1Char('.')).replace(QLatin1Char(' '), QLatin1Char('-'));
            m_pictured = 0;
            if (qEnvironmentVariableIsSet("LINDOREL_SHOTS_TRACE"))
                std::fprintf(stderr, "shots: %s\n", qPrintable(m_base));
            // A menu the button opens waits for a choice: it is closed.
            QTimer::singleShot(300, [] {
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
            });
            button->click();
            Spin();
            for (int i = 0; i < 5 && QApplication::activeModalWidget() && QApplication::activeModalWidget() != dialog;
                 ++i) {
                if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    open->reject();
                Spin();
            }
        }
        m_base = base;
        m_pictured = pictured;
    }

    void SaveNext(QWidget *w)
    {
        ++m_pictured;
        const QString name = m_pictured == 1 ? m_base : m_base + QStringLiteral("-%1").arg(m_pictured);
        w->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    void SavePage(QWidget *w, int page)
    {
        const QString name = m_base + (m_pictured > 1 ? QStringLiteral("-%1").arg(m_pictured) : QString()) +
                             QStringLiteral("-page%1").arg(page + 1, 2, 10, QLatin1Char('0'));
        w->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    CMainFrame *m_frame;
    QString m_base;
    int m_pictured = 0;
};

// The sample project shown, the Records Window open (its record selected is
// where the Add and Edit commands act) and the commands run.
template <size_t N>
bool RunShotCommands(const ShotCommand (&commands)[N])
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    Wait(500);
    CUtDialogScript cancelAll;
    MenuDialogDriver driver(frame);
    for (const ShotCommand &command : commands)
        if (!driver.Run(command))
            return false;
    return true;
}

} // namespace

bool MenuDialogsFileScene()
{
    return RunShotCommands(kFileCommands);
}

bool MenuDialogsEditViewScene()
{
    return RunShotCommands(kEditAndViewCommands);
}

bool MenuDialogsAddToolsScene()
{
    return RunShotCommands(kAddAndToolsCommands);
}

// Preferences with every page, as Tools > Preferences opens it.
bool MenuDialogsPreferencesScene()
{
    return RunShotCommands(kPreferencesCommand);
}
