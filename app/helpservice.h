#pragma once

// The help pages: where they are, which page a help context or a window
// opens, and how a page is opened. The pages ship in the program folder's
// "Help" folder (data/help in the source tree, copied there by the build);
// "contexts.ini" in it maps the numeric help contexts (kDialogHelpBase plus
// a dialog's template id, or a main window's help id) to pages. See
// docs/help.md for the rule that every window and dialog has its page.

#include <QMap>
#include <QString>
#include <QUrl>

#include <vector>
#include <QObject>

class CCommandRegistry;
class CCommandTable;
class CMainFrame;
class CQkApp;
class QWidget;

namespace HelpPage {
// The contents page (Help > Lindorel Help, and any unknown context).
inline constexpr const char *Contents = "welcometolindorel.html";
inline constexpr const char *GettingStarted = "gettingstarted.html";
inline constexpr const char *Search = "search.html";
inline constexpr const char *Index = "helpindex.html";
} // namespace HelpPage

// The numeric contexts of contexts.ini ("[Contexts]", decimal context =
// page, with an optional "#anchor").
class CHelpContexts
{
public:
    // Reads the file; false (and the table empty) when it cannot be read.
    bool Load(const QString &path);
    void Parse(const QString &text);
    // The page of the context, empty when the file does not name it.
    QString Page(int context) const { return m_pages.value(context); }
    const QMap<int, QString> &Pages() const { return m_pages; }

private:
    QMap<int, QString> m_pages;
};

// One dialog of the program with its template id: the dialog's help context
// is kDialogHelpBase plus the id. className is the class name as moc gives it
// (for the dialogs not built on CQkDialogEx, whose id is found by their
// class); what says which dialog it is.
struct HelpDialogEntry
{
    int templateId;
    const char *className;
    const char *what;
};
// Every dialog, page of a dialog (the Preferences' pages, the Date Entry
// Assistant's tabs) and main window that asks for help by number.
const std::vector<HelpDialogEntry> &HelpDialogRegistry();
// The main windows' help ids (CSubView::SetFrameHelpId); their contexts are
// kDialogHelpBase plus the id.
const std::vector<HelpDialogEntry> &HelpWindowRegistry();
// Registers the class names of the registry with the dialog help (once).
void RegisterHelpDialogClasses();

// The program's Help folder with a trailing slash; empty without an
// installation folder.
QString HelpFolder(const CQkApp *app);
// The page's file path in the folder (a "#anchor" cut off).
QString HelpPagePath(const QString &folder, const QString &topic);
// The file URL of the page, the anchor as the fragment.
QUrl HelpPageUrl(const QString &folder, const QString &topic);
// The URL handed to the desktop: the page's own, or for "page#anchor" a
// small page of ours (in the user's "Help Links" folder) that forwards to the
// anchor, because desktop openers give the browser a file path and drop the
// anchor. Falls back to the page's own URL when that page cannot be written.
QUrl HelpLaunchUrl(const QString &folder, const QString &topic);
// The page a forwarding page leads to; an empty URL for any other file.
QUrl HelpForwardTarget(const QString &path);
// The page of a help context: contexts.ini's, or the contents page when the
// file does not name the context.
QString HelpTopicForContext(const QString &folder, int context);
// The pages of the main frame's own (Report Window in book mode, box
// features in override mode, Media, Map and Web Search windows): empty when
// the request is not one of them.
QString MainFrameOwnHelpTopic(int data, int command, int helpMode);

// The application's help mode: 1 while the Report Window shows a book, 2
// while the box features dialog edits an override; 0 otherwise.
int AppHelpMode();
void SetAppHelpMode(int mode);

// Opens the page in the desktop's browser. A page that is not there, or a
// browser that does not answer, gives a message naming the page's path.
bool OpenHelpPage(QWidget *parent, const QString &folder, const QString &topic);

// The dialogs' Help buttons and F1 (CHelpButtonGuard), from the first dialog
// of start-up to shut-down; the service list's entry.
void RegisterHelpServices();
void UnregisterHelpServices();
bool HelpServicesInstalled();

// The Help menu's help commands, F1 and Shift+F1 of the main window.
void RegisterHelpCommands(CCommandRegistry *registry, CMainFrame *frame, CQkApp *app);
// F1 and Shift+F1 of the main window.
void BindHelpKeys(CMainFrame *frame, CCommandTable *table);

// Whether the help pages are installed, and what the help commands and the
// dialogs' Help buttons do while they are not: disabled, with a tip saying
// help is not available yet, rather than doing nothing when pressed.
class CQkApp;
class CPropertyDlg;
class QAbstractButton;
class QWidget;

// The Property Box that widget lies in, within widget's own window; null
// when none does. F1 there opens the page of the box's current tab.
CPropertyDlg *PropertyBoxOfWidget(QWidget *widget);
// A Property Box page that the Help folder lacks falls back to the box's
// general page (installed under its lower-case name); other topics stay.
QString PropertyBoxHelpTopic(const QString &folder, const QString &topic);

// The installation's Help folder holds the help's first page.
bool AppHelpInstalled(const CQkApp *app);
QString AppHelpUnavailableText();

// Watches every push button the program shows. A Help button (object name
// "Help" or the help command's id (CommandId::Help), or the text "Help") is kept
// disabled with the tip while help is not installed; once it is, a Help button
// that no handler answers opens its dialog's page (help context
// kDialogHelpBase + template id), and F1 in any window but the main one
// presses the window's Help button, or opens the window's page when it has
// none. Lives as long as its parent.
class CHelpButtonGuard : public QObject
{
public:
    CHelpButtonGuard(CQkApp *app, QObject *parent);
    ~CHelpButtonGuard() override;

    static bool IsHelpButton(const QObject *object);
    // The window's page: the page its "helpTopic" property names, else its
    // template id's context, else the contents page.
    void ShowWindowHelp(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepareButton(QAbstractButton *button);

    CQkApp *m_app;   // not owned
};
