#pragma once

// CCommandRegistry: what a feature's window library sees of the main frame
// when it brings its commands and tool windows. Each feature's window
// library has one Register<Feature>Ui(CCommandRegistry &) that the
// application calls once, in the order of its feature list, when the main
// frame builds its command table; the application implements the interface
// (the command table, the tool-window makers, the window openers).
//
// A command is known by its fixed id (ui/commands/commandids.h). Its text, place in
// the menus and short-cut come from the menu rows; a feature gives the
// handler and the update handler that sets the enabled and checked state
// before a menu opens. A command whose dialog or window is not built yet is
// added unavailable with the reason shown as its tip, so nothing looks
// enabled and does nothing.
//
// A feature's workspace window (a CSubView, workspace/subview.h) comes the
// same way: AddWindowKind gives the maker of the window of a kind, and
// AddWindowCommand each command that window handles, straight from the
// feature's registration function. A command has one road: its QAction (or
// key, or a window's context menu through CWorkspaceHost::ExecuteCommand)
// asks the registry, which gives it to the active window when that window's
// kind registered the command, else to the frame's own handler. The update
// handler runs once per click (just before the handler) and once per menu
// show; the handlers get the active window as the feature's own class.
//
// Header only, so any window library may include it whatever it links.
// User-interface thread only.

#include "ui/commands/subviewkind.h"
#include "ui/commands/windowrequest.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

class CDataNode;
class CFamRec;
class CIndRec;
class CQkView;
class CRecordNode;
class CSubView;
class QWidget;

// The state an update handler fills in.
struct CCmdUI
{
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
    QString text;   // empty: keep the current text
    bool textSet = false;   // set the text even when it is empty
    QString tip;            // the tool tip while enabled, when it is not the text
    // Why the command is disabled when its window or dialog is not part of
    // the program yet; shown as the item's status and tool tip.
    QString reason;
};

// What the frame shows while a window of a kind is active: the kind's own
// menu (inserted before Internet), its mode tool bar, and its picture in the
// navigation bar. A feature registers its kinds' modes with AddWindowMode;
// the frame asks the registry for the active window's, never naming kinds.
struct CWindowMenuItem
{
    int id = 0;                   // the command; 0: a separator
    QString submenu;              // the submenu it goes in (made where first named); empty: the menu
    QString text;                 // its text in this menu; empty: the command's own
    bool textWhenEmpty = false;   // text only for a command that has none (it is shared with others)
    bool checkable = false;       // shown with a check mark
};

struct CWindowMode
{
    int subKind = -1;             // only the windows of this sub-kind (-1: any other)
    int menuId = 0;               // the menu's number (its object name); 0: no menu of its own
    QString menuTitle;            // "&Diagram"
    QList<CWindowMenuItem> menu;  // in order; a command without a handler and without text is left out
    int toolBar = 0;              // the mode tool bar shown while active (0: none)
    int drawingBar = 0;           // a bar shown beside it while the window asks (0: none)
    int picture = -1;             // its cell in the window-kinds picture strip (-1: none)
    QString windowName;           // "the Map Window": where its commands work, for their tips

    // Appends commands (0: a separator) to the menu, or to its submenu.
    CWindowMode &Add(std::initializer_list<int> ids, const QString &submenu = QString())
    {
        for (int id : ids) {
            CWindowMenuItem item;
            item.id = id;
            item.submenu = submenu;
            menu.append(item);
        }
        return *this;
    }
    // Shows these commands of the menu with a check mark.
    CWindowMode &Checkable(std::initializer_list<int> ids)
    {
        for (CWindowMenuItem &item : menu)
            for (int id : ids)
                if (item.id == id)
                    item.checkable = true;
        return *this;
    }
};

// The long-lived modeless windows the application keeps (created on first
// use, brought forward when asked again, closed with the project).
namespace ToolWindow {
enum : int {
    PropertyBox = 0,
    CitationWindow,
    NoteWindow,
    Find,
    HowRelated,
    Notifications,
    PluginManager,
    MediaViewer,
    BookList,
    WebsiteList,
    BookEditor,
    LanguagePacks,
    RecordHintLookup,
    MapBalloon,
    InternetSearch,
    Count,
};
} // namespace ToolWindow

class CCommandRegistry
{
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI &)>;
    // Makes a tool window (parented to owner); the application keeps it and
    // shows it again when asked a second time.
    using ToolWindowFactory = std::function<QWidget *(QWidget *owner)>;

    virtual ~CCommandRegistry() = default;

    // Adds the command's handler and update handler (replacing what the id
    // had). Without an update handler the command is enabled.
    virtual void AddCommand(int id, Handler handler, UpdateHandler update = {}) = 0;
    // Adds a command that stays disabled, reason being its tip.
    virtual void AddUnavailable(int id, const QString &reason) = 0;
    // Registers the maker of a tool window (ToolWindow::).
    virtual void AddToolWindow(int window, ToolWindowFactory factory) = 0;
    virtual bool HasCommand(int id) const = 0;
    // Whether the command is enabled now (its update handler asked); when
    // not, its tip goes to *reason.
    virtual bool IsCommandEnabled(int id, QString *reason = nullptr)
    {
        Q_UNUSED(reason);
        return HasCommand(id);
    }

    // ---- workspace windows ----
    // Makes the window of a kind (SubViewKind::) inside the application's
    // view; subKind is the Report Window's 1 report or 2 book (0 otherwise),
    // argument the opener's data. Return null when it cannot be made.
    using WindowFactory = std::function<CSubView *(CQkView *view, int subKind, void *argument)>;
    // A window command's handler and update handler: they get the active
    // window (made by the kind's maker). Without an update handler the
    // command is enabled. The update handler may set ui.text (the menu text
    // now) and, when it disables the command, ui.reason (its tip).
    using WindowHandler = std::function<void(CSubView &window)>;
    using WindowUpdateHandler = std::function<void(CSubView &window, CCmdUI &ui)>;
    // Registers the maker of a kind's window (a maker already registered,
    // such as a test's stand-in window, is kept).
    virtual void AddWindowKind(int kind, WindowFactory factory) = 0;
    // Whether a window of the kind takes the kind's commands (a window of
    // another class, such as a test's stand-in, does not).
    using WindowFilter = std::function<bool(CSubView &window)>;
    // Adds a command the windows of a kind handle while active (replacing
    // what the kind had for the id). While such a window is the active one
    // the command is its; with another window active, or none, the frame's
    // own command (AddCommand) runs. Without accepts every window of the
    // kind takes it.
    virtual void AddWindowCommand(int kind, int id, WindowHandler handler, WindowUpdateHandler update = {},
                                  WindowFilter accepts = {}) = 0;
    // The same for the windows of a feature's own class: the handlers get
    // the window as that class, and a window of the kind that is not one has
    // none of these commands.
    template <class Window>
    void AddWindowCommand(int kind, int id, std::function<void(Window &window)> run,
                          std::function<void(Window &window, CCmdUI &ui)> update = {})
    {
        AddWindowCommand(
            kind, id,
            run ? WindowHandler([run = std::move(run)](CSubView &window) { run(static_cast<Window &>(window)); })
                : WindowHandler(),
            update ? WindowUpdateHandler([update = std::move(update)](CSubView &window, CCmdUI &ui) {
                update(static_cast<Window &>(window), ui);
            })
                   : WindowUpdateHandler(),
            [](CSubView &window) { return qobject_cast<Window *>(&window) != nullptr; });
    }
    // The frame's menu, mode tool bar and picture for the kind's windows
    // (a sub-kind's own mode, when given, comes before the kind's).
    virtual void AddWindowMode(int kind, const CWindowMode &mode) = 0;
    // The mode of the windows of kind and subKind: the sub-kind's own, else
    // the kind's; null when the kind registered none.
    virtual const CWindowMode *WindowMode(int kind, int subKind) const = 0;
    // What answers the requests for a kind's window (replacing what the kind
    // had). The application answers the kinds whose opening it still does.
    using WindowService = std::function<void(const CWindowRequest &request)>;
    virtual void AddWindowService(int kind, WindowService service) = 0;
    // Passes a request to its kind's service: a feature asks for another
    // feature's window (or its own) by kind, never by a method of its own.
    // False when the kind has no service. The service sets request.window
    // to the window it showed the request in. Special diagram types: 1
    // Everyone and 4 all relatives plus indirect relatives (linked
    // all-relatives trees), or, always in a new window and only on a
    // person, a DNA line (7 shared Y chromosome, 8 shared mitochondrial
    // DNA, 9 overlapping X chromosome, 10 shared autosomal DNA).
    virtual bool OpenWindow(const CWindowRequest &request) = 0;
    bool OpenWindow(int kind, int verb = WindowVerb::Open, CRecordNode *record = nullptr, int number = 0)
    {
        CWindowRequest request;
        request.kind = kind;
        request.verb = verb;
        request.record = record;
        request.number = number;
        return OpenWindow(request);
    }

    // ---- what handlers may ask of the application ----
    // Runs a command as its menu item would; false when disabled or unknown.
    virtual bool ExecuteCommand(int id) = 0;
    // The main window: the parent of the dialogs that commands open.
    virtual QWidget *MainWindow() const = 0;
    // Whether a file or project is open (most commands need one).
    virtual bool IsDataOpen() const = 0;
    // What the active window has selected is asked of the workspace host
    // (CWorkspaceHost::CurrentRecord and its neighbours), the one place.
    // The active workspace window when it is of the kind (SubViewKind::),
    // else null.
    virtual CSubView *ActiveWindow(int kind) const
    {
        (void)kind;
        return nullptr;
    }
    // The Property Box and the Preferences are asked for by their kinds
    // (WindowKind::): OpenWindow(WindowKind::PropertyBox, WindowVerb::ShowRecord,
    // record), OpenWindow(WindowKind::Preferences, WindowVerb::Open, nullptr, page).

    // Tool windows: whether a maker is registered, and showing one (made on
    // first use).
    virtual bool HasToolWindow(int window) const = 0;
    virtual void OpenToolWindow(int window) = 0;
    // A command that opens a tool window: enabled while the window's maker
    // is registered (and, with needsData, a file is open); without the
    // maker it is disabled with its menu row's reason as the tip.
    virtual void AddToolWindowCommand(int id, int window, bool needsData) = 0;

    // An update handler for commands that need an open file.
    UpdateHandler WhenDataOpen() const
    {
        return [this](CCmdUI &ui) { ui.enabled = IsDataOpen(); };
    }
    // A handler that does nothing unless a file is open.
    Handler IfDataOpen(Handler handler) const
    {
        return [this, handler = std::move(handler)] {
            if (IsDataOpen())
                handler();
        };
    }
};
