// Shots: the dialogs reached from inside the windows. Each window is opened on
// the sample project and every command of its own menus that opens a dialog
// (its text ends with "...") is run the way a user picks it: the dialog it
// shows, and any it opens at once, is pictured and cancelled; a modeless tool
// window is pictured and closed. Pictures are named
// "window-<window>-<command>.png". The dialogs that come up on their own
// (messages, questions, a missing file) are pictured last.

#include "devtools/shots/shots.h"

#include "app/appcommandregistry.h"
#include "app/commandtable.h"
#include "core/ui/appmodal.h"
#include "model/ui/agedlg.h"
#include "model/ui/datedlg.h"
#include "propbox/controls/latlongdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/filenamedlg.h"
#include "ui/twochoicedlg.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace {

// A menu command of a window: its id and its text without the accelerator mark.
struct MenuCommand
{
    int id;
    QString text;
};

// The commands in a menu and its submenus, each menu filled first the way it
// is filled when it opens.
void CollectMenu(QMenu *menu, QList<MenuCommand> *out, QSet<QMenu *> *seen)
{
    if (!menu || seen->contains(menu))
        return;
    seen->insert(menu);
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu()) {
            CollectMenu(action->menu(), out, seen);
            continue;
        }
        const int id = action->data().toInt();
        if (id > 0)
            out->append({id, action->text().remove(u'&').split(u'\t').first().trimmed()});
    }
    Q_EMIT menu->aboutToHide();
}

// A command's text as a file name part: "Text Schemes..." -> "text-schemes".
QString FilePart(const QString &text)
{
    QString s = text.toLower();
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    while (s.startsWith(u'-'))
        s.remove(0, 1);
    while (s.endsWith(u'-'))
        s.chop(1);
    return s;
}

// Runs one command of the main window and pictures each dialog it shows
// (modal ones cancelled once pictured) and any tool window it opens (closed
// once pictured). Returns how many pictures it saved; -1 when a dialog stayed open.
int ShootCommandDialogs(CMainFrame *frame, int id, const QString &base)
{
    int pictured = 0;
    auto save = [&](QWidget *w) {
        ++pictured;
        const QString name = pictured == 1 ? base : base + QStringLiteral("-%1").arg(pictured);
        w->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    auto picture = [&](QDialog *dialog) {
        dialog->show();
        Spin();
        Wait(300);
        Spin();
        save(dialog);
    };
    TestModal().Prepare(picture);
    TestModal().OnDialog([&](QDialog *dialog) {
        picture(dialog);
        return int(QDialog::Rejected);
    });
    const QSet<QWidget *> before = ShownTopLevels();
    CSettledModal settled;
    // A popup menu is pictured and closed.
    QTimer watcher;
    watcher.setInterval(100);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            save(popup);
            popup->close();
            return;
        }
        QWidget *modal = settled.Take(frame, 400);
        if (!modal)
            return;
        save(modal);
        DismissModal(modal);
    });
    watcher.start();
    frame->ExecuteCommand(id);
    Spin();
    Wait(600);
    Spin();
    watcher.stop();
    // Tool windows and modeless dialogs it left open.
    ForEachNewTopLevel(before, frame, [&](QWidget *w) {
        save(w);
        w->close();
        Spin();
    });
    TestModal().Prepare({});
    TestModal().OnDialog({});
    return CloseModalsLeft() ? pictured : -1;
}

// Commands never run here: they end the session, close the window, print, or
// change the records.
bool Skipped(const QString &text)
{
    static const char *const words[] = {"Delete", "Remove", "Exit", "Close", "Print", "Merge", "Restore",
                                        "Revert", "Backup", "Import", "Refresh"};
    for (const char *word : words)
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// Every command of the active window's own menus that opens a dialog, each
// run and its dialogs pictured as "window-<window>-<command>". False when a
// dialog would not close.
bool ShootWindowMenus(CMainFrame *frame, int kind, const QString &window, const QSet<int> &alsoRun = {})
{
    Spin();
    Wait(300);
    CAppCommandRegistry *registry = CAppCommandRegistry::Of(frame->Commands());
    QList<MenuCommand> commands;
    QSet<QMenu *> seen;
    for (QAction *top : frame->menuBar()->actions())
        CollectMenu(top->menu(), &commands, &seen);
    QSet<int> done;
    QStringList names;
    for (const MenuCommand &command : commands) {
        if (done.contains(command.id) || Skipped(command.text))
            continue;
        const bool own = registry && registry->HasWindowCommand(kind, command.id);
        const bool opensDialog = command.text.endsWith(QLatin1String("...")) || command.text.endsWith(QChar(0x2026));
        if (!alsoRun.contains(command.id) && !(own && opensDialog))
            continue;
        done.insert(command.id);
        frame->Commands()->Update(command.id);
        QAction *action = frame->Commands()->Action(command.id);
        if (action && !action->isEnabled()) {
            std::fprintf(stderr, "shots: %s: %s is not enabled\n", qPrintable(window), qPrintable(command.text));
            continue;
        }
        QString base = QStringLiteral("window-") + window + u'-' + FilePart(command.text);
        while (names.contains(base))
            base += QStringLiteral("-again");
        names << base;
        if (qEnvironmentVariableIsSet("LINDOREL_SHOTS_TRACE"))
            std::fprintf(stderr, "shots: running %s\n", qPrintable(base));
        const int pictured = ShootCommandDialogs(frame, command.id, base);
        if (pictured < 0) {
            std::fprintf(stderr, "shots: %s left a dialog open\n", qPrintable(base));
            return false;
        }
        if (pictured == 0)
            std::fprintf(stderr, "shots: %s showed no dialog\n", qPrintable(base));
    }
    return true;
}

} // namespace

// The Diagram Window's own commands on the sample's descendants diagram.
bool WindowDialogsDiagramScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CSubViewRelTree *sub = OpenSampleDiagram(s.App(), true);
    if (!sub)
        return false;
    CUtDialogScript cancelAll;
    return ShootWindowMenus(frame, SubViewKind::Diagram, QStringLiteral("diagram"));
}

// The Report Window's own commands on the Individual Summary.
bool WindowDialogsReportScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame || !s.App()->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")}))
        return false;
    CUtDialogScript cancelAll;
    return ShootWindowMenus(frame, SubViewKind::Report, QStringLiteral("report"));
}

// The Query Window's own commands with All Individuals run.
bool WindowDialogsQueryScene()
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
    CUtDialogScript cancelAll;
    return ShootWindowMenus(frame, SubViewKind::Query, QStringLiteral("query"));
}

// The Media, Records, Focus and Map Windows' own commands.
bool WindowDialogsOtherWindowsScene()
{
    const struct
    {
        int command;
        int kind;
        const char *name;
    } windows[] = {{CommandId::ViewMediaWindow, SubViewKind::Media, "media"},
                   {CommandId::ViewRecordsWindow, SubViewKind::Records, "records"},
                   {CommandId::ViewInFocusWindow, SubViewKind::Focus, "focus"},
                   {CommandId::ViewMapWindow, SubViewKind::Map, "map"}};
    bool ok = true;
    for (const auto &w : windows) {
        Session s(true);
        CMainFrame *frame = s.StartShownAndRun(w.command);
        if (!frame) {
            std::fprintf(stderr, "shots: the %s window did not open\n", w.name);
            ok = false;
            continue;
        }
        Spin();
        Wait(800);
        CUtDialogScript cancelAll;
        ok = ShootWindowMenus(frame, w.kind, QString::fromLatin1(w.name)) && ok;
    }
    return ok;
}

// Dialogs that come up on their own or from a field, each made as its opener
// makes it and shown over the main window: a missing file, a two-way choice,
// the latitude and longitude, date and age editors, and message boxes as the
// message service builds them.
bool WindowDialogsOnTheirOwnScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    {
        CUtFileNotFoundDlg missing(frame);
        missing.path = s.Home() + QStringLiteral("/Documents/Lindorel Projects/Sample Project.qk_data/Media/"
                                                 "Ashworth family at Hebden Bridge 1911.jpg");
        missing.InitControls();
        Save(&missing, QStringLiteral("window-own-file-not-found"));
    }
    {
        CUt2ChoiceDlg choice(frame);
        choice.title = QStringLiteral("Add Relatives");
        choice.firstText = QStringLiteral("Add the new person as a child of the current family");
        choice.secondText = QStringLiteral("Create a new family for the new person and his or her parents");
        choice.InitControls();
        Save(&choice, QStringLiteral("window-own-two-choices"));
    }
    {
        CLatLongDlg place(frame);
        place.empty = false;
        place.latitude = 53.7232;
        place.longitude = -1.8575;
        place.Initialise();
        Save(&place, QStringLiteral("window-own-latitude-longitude"));
    }
    {
        CDateDlg date(QString(), frame);
        Save(&date, QStringLiteral("window-own-date"));
    }
    {
        CAgeDlg age(frame);
        Save(&age, QStringLiteral("window-own-age"));
    }
    // Message boxes as the message service makes them: a question, a warning
    // and a box without an icon.
    const struct
    {
        int flags;
        const char *text;
        const char *name;
    } boxes[] = {{kMbYesNoCancel | kMbIconQuestion, "Do you want to save the changes you made to 'Sample Project'?",
                  "question"},
                 {kMbOk | kMbIconWarning, "The file 'Ashworth family at Hebden Bridge 1911.jpg' could not be found.",
                  "warning"},
                 {kMbOk, "No named lists found", "plain"}};
    for (const auto &b : boxes) {
        std::unique_ptr<QMessageBox> box = UtNewMessageBox(frame, QString::fromLatin1(b.text), QString(), b.flags);
        Save(box.get(), QStringLiteral("window-own-message-") + QString::fromLatin1(b.name));
        box->hide();
    }
    return true;
}
