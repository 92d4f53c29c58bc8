#include "app/helpservice.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "ui/commands/subviewkind.h"
#include "app/childframe.h"
#include "app/commandtable.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "propbox/propertydlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/dialoghelp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

#include <memory>
#include "app/appcommands.h"
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

int g_helpMode = 0;

QString pageFile(const QString &topic)
{
    const int hash = topic.indexOf(QLatin1Char('#'));
    return hash < 0 ? topic : topic.left(hash);
}

} // namespace

int AppHelpMode()
{
    return g_helpMode;
}

void SetAppHelpMode(int mode)
{
    g_helpMode = mode;
}

bool CHelpContexts::Load(const QString &path)
{
    m_pages.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Parse(QString::fromUtf8(file.readAll()));
    return true;
}

void CHelpContexts::Parse(const QString &text)
{
    m_pages.clear();
    bool inContexts = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inContexts = line.compare(QLatin1String("[Contexts]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inContexts || equals <= 0)
            continue;
        bool ok = false;
        const int context = line.left(equals).trimmed().toInt(&ok);
        const QString page = line.mid(equals + 1).trimmed();
        if (ok && !page.isEmpty())
            m_pages.insert(context, page);
    }
}

QString HelpFolder(const CQkApp *app)
{
    QString folder;
    if (!app || !app->GetInstallationFolder(folder) || folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Help/");
}

QString HelpPagePath(const QString &folder, const QString &topic)
{
    return folder + pageFile(topic);
}

QUrl HelpPageUrl(const QString &folder, const QString &topic)
{
    QUrl url = QUrl::fromLocalFile(HelpPagePath(folder, topic));
    const int hash = topic.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        url.setFragment(topic.mid(hash + 1));
    return url;
}

namespace {

QString forwardFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Lindorel/Help Links/");
}

const char kForwardMark[] = "<meta http-equiv=\"refresh\" content=\"0; url=";

} // namespace

QUrl HelpLaunchUrl(const QString &folder, const QString &topic)
{
    const QUrl target = HelpPageUrl(folder, topic);
    const QString links = forwardFolder();
    if (!target.hasFragment() || links.isEmpty() || !QDir().mkpath(links))
        return target;
    // One file per page and anchor, its name made only of safe characters.
    QString name = QFileInfo(pageFile(topic)).completeBaseName() + QLatin1Char('-') + target.fragment();
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    const QString path = links + name + QStringLiteral(".html");
    const QString href = target.toString(QUrl::FullyEncoded).toHtmlEscaped();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return target;
    file.write(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head>"
                              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n%1%2\">\n"
                              "<title>Lindorel Help</title></head>\n<body><p><a href=\"%2\">Lindorel Help</a></p></body></html>\n")
                   .arg(QString::fromLatin1(kForwardMark), href)
                   .toUtf8());
    if (!file.commit())
        return target;
    return QUrl::fromLocalFile(path);
}

QUrl HelpForwardTarget(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QUrl();
    const QString text = QString::fromUtf8(file.read(4096));
    const int at = text.indexOf(QString::fromLatin1(kForwardMark));
    if (at < 0)
        return QUrl();
    const int start = at + int(qstrlen(kForwardMark));
    const int end = text.indexOf(QLatin1Char('"'), start);
    if (end < 0)
        return QUrl();
    QString href = text.mid(start, end - start);
    href.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return QUrl(href, QUrl::StrictMode);
}

QString HelpTopicForContext(const QString &folder, int context)
{
    // Read on every request: a few kilobytes, and an edited file counts at once.
    CHelpContexts contexts;
    contexts.Load(folder + QStringLiteral("contexts.ini"));
    const QString page = contexts.Page(context);
    if (!page.isEmpty() && QFileInfo::exists(HelpPagePath(folder, page)))
        return page;
    return QString::fromLatin1(HelpPage::Contents);
}

QString MainFrameOwnHelpTopic(int data, int command, int helpMode)
{
    if (command != 1)
        return QString();
    switch (data - kDialogHelpBase) {
    case 251: return helpMode == 1 ? QStringLiteral("bookwindow.html") : QString();
    case 476: return helpMode == 2 ? QStringLiteral("overrideboxfeatures.html") : QString();
    case 635: return QStringLiteral("mediawindow.html");
    case 755: return QStringLiteral("mapwindow.html");
    case 785: return QStringLiteral("websearchwindow.html");
    default: return QString();
    }
}

bool OpenHelpPage(QWidget *parent, const QString &folder, const QString &topic)
{
    if (topic.isEmpty())
        return false;
    const QString path = HelpPagePath(folder, topic);
    if (folder.isEmpty() || !QFileInfo::exists(path)) {
        UtMessageBox(parent, QStringLiteral("The help page \"%1\" is missing from this installation. It should be at:\n%2")
                                 .arg(pageFile(topic), QDir::toNativeSeparators(path)));
        return false;
    }
    QString reason;
    if (UtDesktopOpen(HelpLaunchUrl(folder, topic), &reason))
        return true;
    UtMessageBox(parent, QStringLiteral("No web browser opened the help page (%1). You can open it yourself; it is at:\n%2")
                             .arg(reason, QDir::toNativeSeparators(path)));
    return false;
}

// ---------------------------------------------------------------------------
// The application's and the main frame's help

void CQkApp::ShowHelpTopic(const QString &topic)
{
    if (topic.isEmpty())
        return;
    OpenHelpPage(GetMainFrame(), HelpFolder(this), topic);
}

void CQkApp::ShowHelpContext(int context, int file)
{
    const QString folder = HelpFolder(this);
    if (file == 1) {
        // The script interface's own help, when it ships; else our plugins page.
        const QString plugins = folder + QStringLiteral("plugins/");
        const QString page = HelpTopicForContext(plugins, context);
        if (QFileInfo::exists(HelpPagePath(plugins, page))) {
            OpenHelpPage(GetMainFrame(), plugins, page);
            return;
        }
        OpenHelpPage(GetMainFrame(), folder, QStringLiteral("plugins.html"));
        return;
    }
    OpenHelpPage(GetMainFrame(), folder, HelpTopicForContext(folder, context));
}

void CMainFrame::WinHelp(int data, int command)
{
    if (!m_app)
        return;
    const QString own = MainFrameOwnHelpTopic(data, command, AppHelpMode());
    if (!own.isEmpty()) {
        m_app->ShowHelpTopic(own);
        return;
    }
    if (command == 1)
        m_app->ShowHelpContext(data, 0);
}

int CMainFrame::ActiveHelpContext() const
{
    CQkView *view = GetActiveView();
    QWidget *frame = view ? static_cast<QWidget *>(view->GetFrame()) : nullptr;
    const int id = frame ? frame->property("helpId").toInt() : 0;
    return id > 0 ? kDialogHelpBase + id : 0;
}

namespace {
std::unique_ptr<CHelpButtonGuard> g_helpGuard;
} // namespace

void RegisterHelpServices()
{
    RegisterHelpDialogClasses();
    if (!g_helpGuard)
        g_helpGuard = std::make_unique<CHelpButtonGuard>(QkApp(), nullptr);
}

void UnregisterHelpServices()
{
    g_helpGuard.reset();
}

bool HelpServicesInstalled()
{
    return bool(g_helpGuard);
}

void RegisterHelpCommands(CCommandRegistry *registry, CMainFrame *frame, CQkApp *app)
{
    RegisterHelpDialogClasses();
    auto installed = [app](CCmdUI &ui) {
        ui.enabled = AppHelpInstalled(app);
        if (!ui.enabled)
            ui.reason = AppHelpUnavailableText();
    };
    auto page = [app](const char *topic) {
        return [app, topic] { app->ShowHelpTopic(QString::fromLatin1(topic)); };
    };
    registry->AddCommand(CommandId::HelpFinder, page(HelpPage::Contents), installed);
    registry->AddCommand(CommandId::DefaultHelp, page(HelpPage::Contents), installed);
    registry->AddCommand(CommandId::HelpGettingStarted, page(HelpPage::GettingStarted), installed);
    registry->AddCommand(CommandId::HelpSearch, page(HelpPage::Search), installed);
    // The active main window's page; the contents when no window is open.
    auto currentView = [app, frame] {
        const int context = frame->ActiveHelpContext();
        if (context) {
            // A Report Window that shows a book has the book's page.
            CQkView *view = frame->GetActiveView();
            CSubView *sub = view ? view->GetSubView() : nullptr;
            const bool book = sub && sub->GetViewKind() == SubViewKind::Report && sub->GetSubKind() == 2;
            const int mode = AppHelpMode();
            if (book)
                SetAppHelpMode(1);
            frame->WinHelp(context, 1);
            if (book)
                SetAppHelpMode(mode);
        } else
            app->ShowHelpTopic(QString::fromLatin1(HelpPage::Contents));
    };
    for (int id : {CommandId::HelpCurrentView, CommandId::Help, CommandId::ContextHelp})
        registry->AddCommand(id, currentView, installed);
}

void BindHelpKeys(CMainFrame *frame, CCommandTable *table)
{
    const struct
    {
        int id;
        QKeySequence keys;
    } keys[] = {{CommandId::Help, QKeySequence(Qt::Key_F1)},
                {CommandId::ContextHelp, QKeySequence(Qt::SHIFT | Qt::Key_F1)}};
    if (QAction *current = table->Action(CommandId::HelpCurrentView))
        current->setText(QStringLiteral("Help with &Current View\tF1"));
    for (const auto &key : keys) {
        QAction *action = table->Action(key.id);
        if (!action)
            continue;
        action->setShortcut(key.keys);
        // The main window's own: a dialog's F1 opens the dialog's page.
        action->setShortcutContext(Qt::WindowShortcut);
        frame->addAction(action);
    }
}

// The dialogs and main windows that ask for help by number. Each id's page is
// named in the Help folder's contexts.ini (kDialogHelpBase + id); the help
// tests walk this table. A new dialog adds its row here and its line there.

namespace {

const std::vector<HelpDialogEntry> kDialogs = {
    {1105, "CDateDlg", "Date Entry Assistant"},
    {139, nullptr, "Date Entry Assistant, Date tab"},
    {140, nullptr, "Date Entry Assistant, Period tab"},
    {146, nullptr, "Date Entry Assistant, Date Phrase tab"},
    {142, nullptr, "Date Entry Assistant, Range tab"},
    {419, nullptr, "Date Entry Assistant, Quarter Date tab"},
    {299, "CAgeDlg", "Age Entry Assistant"},
    {707, "CFixDateDlg", "Invalid Date"},
    {1122, "CAutotextMgrDlg", "Manage Autotext"},
    {1079, "CHashTagDlg", "Manage Hashtags"},
    {751, "CLatLongDlg", "Latitude and Longitude"},
    {439, "CAddFactDlg", "Add Fact"},
    {449, "CCreateFactDlg", "Create New Fact Type"},
    {373, "CEventAddCustom2Dlg", "New Fact Type: kind"},
    {374, "CEventListDlg", "Fact Types"},
    {444, "CFactTypePropertiesDlg", "Fact Type Properties"},
    {1109, "CFactTypePropLangVarDlg", "Fact Type Language Variant"},
    {551, "CFactsAdvancedEditDlg", "Sentence Template (advanced)"},
    {949, "CFactSetNameDlg", "Fact Set Name"},
    {465, "CFlagAddCustomDlg", "New Flag"},
    {911, "CRolesDlg", "Witness Roles"},
    {602, "CPedigreeDlg", "Select Relationship Type"},
    {450, "CGroupsDlg", "Fact Sets"},
    {663, "CLogFilesDlg", "Log Files"},
    {912, "CRoleEditDlg", "Edit Role"},
    {1111, "CRoleEditLangVarDlg", "Role Language Variant"},
    {915, "CRoleAdvancedEditDlg", "Role Sentence Template (advanced)"},
    {164, "CDataRefDlg", "Insert Data Reference"},
    {638, "CProjectDlg", "Project Window"},
    {671, "CProjectCopyDlg", "Copy Project"},
    {672, "CProjectDeleteDlg", "Delete Project"},
    {661, "CProjectPropertiesDlg", "Project Properties"},
    {306, "CRenameDlg", "Edit External File Link"},
    {383, "CBackupExitDlg", "Backup on Exit"},
    {706, "CRestoreLocationDlg", "Restore Location"},
    {953, "CSnapshotMgrDlg", "Daily Snapshots"},
    {522, "CExportSelectDlg", "Export Definitions"},
    {545, "CImportDlg", "Import"},
    {1015, "CFsImportDlg", "FamilySearch Import"},
    {784, "CQkFindDlg", "Find"},
    {782, "CQkSearchReplaceDlg", "Find and Replace"},
    {783, "CQkSearchReplaceConfirmDlg", "Confirm Replace"},
    {367, "CReorderDlg", "Re-order Out-of-Sequence Data"},
    {366, "CReorderProgressDlg", "Re-order progress"},
    {320, "CWorkWithRecIdsDlg", "Work with Record Ids"},
    {428, "CFileStatsDlg", "File Statistics"},
    {411, "CFindUdfsDlg", "Find Uncategorised Data"},
    {653, "CHowRelatedDlg", "How Related"},
    {781, "CHowRelatedHelperDlg", "How Related: choose"},
    {305, "CFileMgrDlg", "Work with External File Links"},
    {391, "CNamedListSelDlg", "Choose Named List"},
    {393, "CNamedListDelRecsDlg", "Remove from Named List"},
    {351, "CNewNamedListDlg", "New Named List"},
    {352, "CNamedListPropertiesDlg", "Named List Properties"},
    {466, "CNamedListsAndFlagsDlg", "Named Lists and Flags"},
    {500, "CRecordFlagsDlg", "Record Flags"},
    {609, "CRecordFlagStatusDlg", "Flag Status"},
    {297, "CNoteAddDlg", "Add Note"},
    {443, "CNewFamDlg", "New Family"},
    {295, "CNewRepoDlg", "New Repository"},
    {217, "CQryParamsDlg", "Query Parameters"},
    {264, "CQryOutputFileOptsDlg", "Query Output File"},
    {447, "CFamQryTypeDlg", "Family Query Type"},
    {303, "CMeForm", "Media Properties"},
    {636, "CMeKeywordFilterDlg", "Keyword Filter"},
    {773, "CMeLinkToolDlg", "Media Link Tool"},
    {762, "CMeSelectLinkTypesDlg", "Linked Media Types"},
    {894, "CMarkerSetDlg", "Marker Set"},
    {791, "CAddBookmarkDlg", "Add Bookmark"},
    {792, "CEditBookmarkDlg", "Edit Bookmark"},
    {544, "CInternetSearchDlg", "Search the Internet"},
    {355, "CRptPaneDlg", "Report Options pane"},
    {740, "CPrintChooseDlg", "Print"},
    {713, "CExportFmtDlg", "Export Format"},
    {749, "CPrefsDlg", "Preferences"},
    {437, nullptr, "Preferences: General"},
    {436, nullptr, "Preferences: Backup"},
    {293, nullptr, "Preferences: File Load/Save"},
    {376, nullptr, "Preferences: Startup"},
    {673, nullptr, "Preferences: Records Window"},
    {433, nullptr, "Preferences: Property Box"},
    {626, nullptr, "Preferences: Focus Window"},
    {652, nullptr, "Preferences: Query Window"},
    {501, nullptr, "Preferences: Diagrams"},
    {560, nullptr, "Preferences: Estimates"},
    {438, nullptr, "Preferences: Named Lists"},
    {555, nullptr, "Preferences: International"},
    {982, nullptr, "Preferences: FamilySearch"},
    {763, nullptr, "Preferences: Internet Data Matches"},
    {710, nullptr, "Preferences: Display"},
    {969, nullptr, "Preferences: Notes"},
    {1070, nullptr, "Preferences: Sources"},
    {765, nullptr, "Preferences: Media"},
    {896, nullptr, "Preferences: Map Window"},
    {1180, nullptr, "Preferences: Web Search Window"},
    {788, nullptr, "Preferences: Workspaces"},
    {517, nullptr, "General: accent entry options"},
    {432, nullptr, "Property Box: caption templates"},
    {674, nullptr, "Records Window: columns"},
    {402, "CPrefsOptInfoDlg", "Name entry information"},
    {962, "CPrefsInitialDlg", "First start"},
    {705, "CPrefsSilhouetteDlg", "Silhouettes"},
    {768, "CPrefsTgFilterOptsIndDlg", "Timeline filter"},
    {970, "CPrefsThesaurusDlg", "Thesaurus"},
    {766, "CTimelineFactsDlg", "Select Timeline Facts"},
    {947, "CProjPageTmg", "Import options"},
    {978, "CPrefsPageInternetFsDlg", "FamilySearch sign-in"},
    {981, "CNotificationsDlg", "Notifications"},
    {950, "CFileDialogProgressDlg", "Download"},
    {973, "CSrcTempCollDlg", "Source Template Definitions"},
    {974, "CSrcTemplateDlg", "Source Template Definition"},
    {976, "CSrcTemplateFieldDlg", "Source Template Field"},
    {975, "CSrcTemplateCloneDlg", "Copy Source Template"},
    {1125, "CSrcTemplateStartDlg", "Source Templates: start"},
    {952, "CQkRichEditDlg", "Note editor"},
    {1019, "CQkRichEditFindDlg", "Find in note"},
    {549, "CUPointSizeDlg", "Point Size"},
    {239, "CUt2ChoiceDlg", "Two choices"},
    {1123, "CUtFileNameDlg", "File Name"},
    {760, "CUtFileNotFoundDlg", "File Not Found"},
    {761, "CUtSearchingDlg", "Searching"},
    {275, "CUtProgressDlg", "Progress"},
    {472, "CTTFontDialog", "Font"},
    {651, "CQkFontPage", "Font page"},
    {456, "CDgmDisplayOrderDlg", "Movement Control Box"},
    {664, nullptr, "Family Connection Mapper"},
    {1021, nullptr, "Pedigree Chart"},
    {476, nullptr, "Box Features"},
    {508, nullptr, "Duplicate Options"},
    {547, nullptr, "Advanced Diagram Features"},
    {470, nullptr, "Edit Text Scheme Item"},
    // The Diagram Options sheet names the page in front (its "templateId").
    {121, "CTreeOptsDlg", "Diagram Options: General"},
    {22, nullptr, "Diagram Options: Text"},
    {314, nullptr, "Diagram Options: Pictures"},
    {474, nullptr, "Diagram Options: Boxes"},
    {489, nullptr, "Diagram Options: Lines"},
    {453, nullptr, "Diagram Options: Proxies"},
    {225, nullptr, "Diagram Options: Print"},
    {111, nullptr, "Diagram Options: Dimensions"},
    {502, "CTreeLayoutDlg", "More Layout Options"},
    {315, "CMoreDimsDlg", "More Dimensions"},
    {495, "CNoKidMarkerOptsDlg", "No-Offspring Marker Options"},
    {468, "CTextDimsDlg", "Text Box Margins"},
    {666, "CTreeScaleDlg", "Diagram Scale"},
    {498, "CSpozDisplayOptsDlg", "Spouse Display Options"},
    {467, "CWorkWithTextSchemesDlg", "Text scheme editor"},
    {509, "CTextTempAddDlg", "Add Item To Text Scheme (fact)"},
    {510, "CTextTempAddSmlDlg", "Add Item To Text Scheme"},
    {163, "CNewSchemeDlg", "New or Clone Text Scheme"},
    {197, "CMrgDialog", "Merge File"},
    {277, "CMrgDialogOpts", "Source details for merge"},
};

const std::vector<HelpDialogEntry> kWindows = {
    {27, nullptr, "Diagram Window"},
    {28, nullptr, "Records Window"},
    {29, nullptr, "Query Window"},
    {30, nullptr, "Focus Window"},
    {200, nullptr, "Map Window"},
    {201, nullptr, "Web Search Window"},
    {251, nullptr, "Report Window"},
    {271, nullptr, "Media Window"},
};

} // namespace

const std::vector<HelpDialogEntry> &HelpDialogRegistry()
{
    return kDialogs;
}

const std::vector<HelpDialogEntry> &HelpWindowRegistry()
{
    return kWindows;
}

void RegisterHelpDialogClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const HelpDialogEntry &entry : kDialogs)
        if (entry.className)
            RegisterDialogTemplate(entry.className, entry.templateId);
}

bool AppHelpInstalled(const CQkApp *app)
{
    QString folder;
    if (!app || !app->GetInstallationFolder(folder) || folder.isEmpty())
        return false;
    return QFileInfo::exists(folder + QStringLiteral("Help/welcometolindorel.html"));
}

QString AppHelpUnavailableText()
{
    return QString::fromLatin1(AppUnavailablePrefix()) + QStringLiteral("the help pages, which are not part of this "
                                                                         "version.");
}

CHelpButtonGuard::CHelpButtonGuard(CQkApp *app, QObject *parent) : QObject(parent), m_app(app)
{
    if (qApp)
        qApp->installEventFilter(this);
}

CHelpButtonGuard::~CHelpButtonGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool CHelpButtonGuard::IsHelpButton(const QObject *object)
{
    return IsDialogHelpButton(object);
}

void CHelpButtonGuard::ShowWindowHelp(QWidget *window)
{
    if (!m_app)
        return;
    // A window whose page depends on how it was opened names that page.
    const QString topic = window ? window->property("helpTopic").toString() : QString();
    if (!topic.isEmpty()) {
        m_app->ShowHelpTopic(topic);
        return;
    }
    const int id = DialogTemplateId(window);
    if (id > 0)
        m_app->ShowHelpContext(kDialogHelpBase + id, 0);
    else
        m_app->ShowHelpTopic(QString::fromLatin1(HelpPage::Contents));
}

void CHelpButtonGuard::prepareButton(QAbstractButton *button)
{
    if (!AppHelpInstalled(m_app)) {
        if (button->isEnabled()) {
            const QString tip = AppHelpUnavailableText();
            button->setEnabled(false);
            button->setToolTip(tip);
            button->setStatusTip(tip);
        }
        return;
    }
    // Buttons that were switched off only for want of the pages.
    if (!button->isEnabled() && (button->toolTip() == QLatin1String("Help is not installed.") ||
                                 button->toolTip() == AppHelpUnavailableText())) {
        button->setToolTip(QString());
        button->setStatusTip(QString());
        button->setEnabled(true);
    }
    // A Help button that nothing answers opens its dialog's page.
    if (!button->property("lindorelHelpWired").toBool() && !HelpButtonHasHandler(button)) {
        button->setProperty("lindorelHelpWired", true);
        QPointer<QAbstractButton> guarded(button);
        connect(button, &QAbstractButton::clicked, this, [this, guarded] {
            if (guarded)
                ShowWindowHelp(guarded->window());
        });
    }
}

QString PropertyBoxHelpTopic(const QString &folder, const QString &topic)
{
    if (!topic.startsWith(QLatin1String("PropertyBox")) || folder.isEmpty() ||
        QFileInfo::exists(HelpPagePath(folder, topic)))
        return topic;
    const QString lower = topic.toLower();
    if (QFileInfo::exists(HelpPagePath(folder, lower)))
        return lower;
    return QStringLiteral("propertybox.html");
}

CPropertyDlg *PropertyBoxOfWidget(QWidget *widget)
{
    // Only within the widget's own window: a dialog opened over the box
    // keeps its own page.
    QWidget *window = widget ? widget->window() : nullptr;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<CPropertyDlg *>(w))
            return box;
        if (w == window)
            break;
    }
    return nullptr;
}

bool CHelpButtonGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::EnabledChange) && IsHelpButton(watched)) {
        prepareButton(static_cast<QAbstractButton *>(watched));
    } else if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool f1 = key->key() == Qt::Key_F1 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
        // F1 in the Property Box (docked or not) opens the page of its tab,
        // not the main window's page; the shortcut is held back for it.
        if (f1) {
            if (CPropertyDlg *box = PropertyBoxOfWidget(static_cast<QWidget *>(watched))) {
                if (type == QEvent::ShortcutOverride) {
                    event->accept();
                } else if (AppHelpInstalled(m_app)) {
                    box->CommitEdits(false);
                    box->ShowHelp();
                }
                return true;
            }
        }
        if (type == QEvent::KeyPress && f1) {
            QWidget *window = DialogHelpWindow(static_cast<QWidget *>(watched));
            // The main window's F1 is its command (the active view's page).
            if (window && window != (m_app ? static_cast<QWidget *>(m_app->GetMainFrame()) : nullptr) &&
                AppHelpInstalled(m_app)) {
                if (QAbstractButton *help = DialogHelpButton(window))
                    help->click();
                else
                    ShowWindowHelp(window);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
