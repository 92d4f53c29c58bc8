// Shots: the dialogs reached from the context menus of the Records, Focus,
// Diagram and Media Windows, the messages the program asks on the way (each
// built as the message service builds it), and the column choosers of the
// Preferences pages. A menu is opened the way a user opens it (a right click);
// it is pictured with the window behind it ("context-<window>-menu.png"),
// then each of its items that opens a dialog is chosen from the keyboard, and
// what it opens is pictured ("context-<window>-<item>.png") and cancelled.

#include "app/qkview.h"
#include "devtools/shots/shots.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreeselect.h"

#include "app/commandtable.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rthelpers.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagefamily.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/focussubview.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "media/ui/melinktooldlg.h"
#include "media/ui/melistpane.h"
#include "media/ui/meviewer.h"
#include "prefs/ui/prefsdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recordssubview.h"
#include "app/appservices.h"
#include "testing/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidgetItemIterator>

namespace {

// An item's text without the accelerator mark and the shortcut.
QString ItemText(const QAction *action)
{
    return action->text().remove(u'&').split(u'\t').first().trimmed();
}

// A text as a file name part: "Edit Note..." -> "edit-note".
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

// Items never chosen here: they end the session, close the window, print,
// bring in other files or open the desktop's web browser (help, look-ups).
bool Skipped(const QString &text)
{
    static const char *const words[] = {"Exit",   "Close",  "Print",  "Merge",  "Restore", "Revert", "Backup", "Import",
                                        "Refresh", "Export", "Delete", "Remove", "Cut",     "Help",   "Lookup"};
    for (const char *word : words)
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

bool OpensDialog(const QString &text)
{
    return text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026));
}

// Opens a context menu as the user does; false when its window is gone.
using MenuOpener = std::function<bool()>;

// Pictures what the program shows while a scene works a window through its
// menus: popup menus (with the window behind them), modal dialogs (then
// cancelled), dialogs run through the program's own modal steps, messages
// (built as the message service builds them, then answered No or Cancel
// where the box offers it) and tool windows left open (then closed).
class ContextShooter
{
public:
    explicit ContextShooter(CMainFrame *frame)
        : m_frame(frame)
        , m_messages()
    {
        TestModal().Prepare([this](QDialog *dialog) { PictureDialog(dialog); });
        TestModal().OnDialog([this](QDialog *dialog) {
            PictureDialog(dialog);
            return int(QDialog::Rejected);
        });
        m_messages.SetResponder([this](const QString &text, const QString &caption, int flags) {
            return Message(text, caption, flags);
        });
        m_watcher.setInterval(100);
        QObject::connect(&m_watcher, &QTimer::timeout, [this] { Tick(); });
        m_watcher.start();
    }
    ~ContextShooter()
    {
        m_watcher.stop();
        TestModal().Prepare({});
        TestModal().OnDialog({});
    }
    ContextShooter(const ContextShooter &) = delete;
    ContextShooter &operator=(const ContextShooter &) = delete;

    // The menu the opener opens, pictured as "<base>-menu", and each of its
    // items that opens a dialog (or that `also` names) chosen in turn, what
    // it opens pictured as "<base>-<item>". False when a dialog would not
    // close.
    bool ShootMenu(const MenuOpener &open, const QString &base, const QStringList &also = {})
    {
        m_collected.clear();
        m_collecting = true;
        m_also = also;
        m_base = base + QStringLiteral("-menu");
        m_pictured = 0;
        Trace(m_base);
        const bool opened = open();
        Settle(300);
        m_collecting = false;
        if (!opened)
            std::fprintf(stderr, "shots: %s: the menu did not open\n", qPrintable(m_base));
        if (!opened || !CloseAll())
            return opened;
        const QList<QStringList> paths = m_collected;
        QStringList names;
        for (const QStringList &path : paths) {
            QString name = base + u'-' + FilePart(path.join(u' '));
            while (names.contains(name))
                name += QStringLiteral("-again");
            names << name;
            if (!Choose(open, path, name))
                return false;
        }
        return true;
    }

    // Runs the step (a click of a button, a command) and pictures what it
    // opens as "<name>"; false when a dialog would not close.
    bool Shoot(const std::function<void()> &step, const QString &name)
    {
        m_base = name;
        m_pictured = 0;
        Trace(name);
        const QSet<QWidget *> before = ShownTopLevels();
        step();
        Settle(500);
        ForEachNewTopLevel(before, m_frame, [&](QWidget *w) {
            SaveNext(w);
            w->close();
            Spin();
        });
        if (m_pictured == 0)
            std::fprintf(stderr, "shots: %s showed nothing\n", qPrintable(name));
        return CloseAll();
    }

    // Presses each shown, enabled button of the window that opens something
    // (its text ends with "..." or it has a menu) and pictures what it opens
    // as "<base>-<button>"; false when a dialog would not close.
    bool ShootButtons(QWidget *window, const QString &base, const QStringList &skip = {},
                      const QStringList &also = {})
    {
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            buttons.append(b);
        QStringList names;
        for (const QPointer<QAbstractButton> &b : buttons) {
            if (!b || !b->isVisible() || !b->isEnabled())
                continue;
            const QString text = b->text().remove(u'&').trimmed();
            auto *push = qobject_cast<QPushButton *>(b.data());
            auto *tool = qobject_cast<QToolButton *>(b.data());
            const bool hasMenu = (push && push->menu()) || (tool && tool->menu());
            if (!also.contains(text) && ((!OpensDialog(text) && !hasMenu) || Skipped(text) || skip.contains(text)))
                continue;
            QString label = !text.isEmpty() ? text : !b->toolTip().isEmpty() ? b->toolTip() : b->objectName();
            if (FilePart(label).isEmpty())
                label = QStringLiteral("button");
            QString name = base + u'-' + FilePart(label);
            while (names.contains(name))
                name += QStringLiteral("-again");
            names << name;
            if (!Shoot(
                    [&] {
                        if (push && push->menu())
                            push->showMenu();
                        else if (tool && tool->menu())
                            tool->showMenu();
                        else
                            b->click();
                    },
                    name))
                return false;
        }
        return true;
    }

    // The menu's item at the path chosen once the menu opens.
    bool Choose(const MenuOpener &open, const QStringList &path, const QString &name)
    {
        m_path = path;
        m_step = 0;
        const bool ok = Shoot([&] { open(); }, name);
        m_path.clear();
        return ok;
    }

    // A menu built as its window builds it, shown at the point and pictured
    // as "<base>-menu"; the paths and data of its items that open a dialog
    // (or that `also` names).
    QList<QPair<QStringList, int>> ShootBuiltMenu(QMenu *menu, QPoint global, const QString &base,
                                                  const QStringList &also = {})
    {
        m_base = base + QStringLiteral("-menu");
        m_pictured = 0;
        m_also = also;
        m_collected.clear();
        m_data.clear();
        Collect(menu, {});
        menu->popup(global);
        Spin(10);
        SaveMenu(menu);
        menu->close();
        Spin();
        QList<QPair<QStringList, int>> out;
        for (qsizetype i = 0; i < m_collected.size(); ++i)
            out.append({m_collected[i], m_data[i]});
        return out;
    }

    int Pictured() const { return m_pictured; }
    // The name of the next pictures.
    void SetName(const QString &name)
    {
        m_base = name;
        m_pictured = 0;
    }
    // Only the items of these texts are chosen (all when empty).
    void SetOnly(const QStringList &texts) { m_only = texts; }
    // The items of these submenus are not chosen.
    void SetSkipSubmenus(const QStringList &texts) { m_skipSubmenus = texts; }

private:
    static void Trace(const QString &name)
    {
        if (qEnvironmentVariableIsSet("LINDOREL_SHOTS_TRACE"))
            std::fprintf(stderr, "shots: %s\n", qPrintable(name));
    }

    void Settle(int ms)
    {
        Spin();
        Wait(ms);
        Spin();
    }

    // Closes the menus and dialogs left open; false when one stays.
    bool CloseAll()
    {
        for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
            QApplication::activePopupWidget()->close();
            Spin();
        }
        if (!CloseModalsLeft()) {
            std::fprintf(stderr, "shots: %s left a dialog open\n", qPrintable(m_base));
            return false;
        }
        return true;
    }

    void Tick()
    {
        if (m_busy)
            return;
        m_busy = true;
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            OnMenu(menu);
        } else if (QWidget *modal = m_settled.Take(m_frame, 400)) {
            SaveNext(modal);
            DismissModal(modal);
        }
        m_busy = false;
    }

    void OnMenu(QMenu *menu)
    {
        if (m_step < m_path.size()) {
            if (menu == m_lastMenu)
                return;
            QAction *target = nullptr;
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && ItemText(action) == m_path[m_step])
                    target = action;
            if (!target || !target->isEnabled()) {
                std::fprintf(stderr, "shots: %s: no item %s\n", qPrintable(m_base), qPrintable(m_path[m_step]));
                m_step = int(m_path.size());
                menu->close();
                return;
            }
            m_lastMenu = menu;
            ++m_step;
            // Chosen from the keyboard: the menu ends as when a user picks the item.
            menu->setActiveAction(target);
            // Posted: what the item runs (a dialog's own loop) runs outside this watch.
            QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            return;
        }
        if (m_collecting)
            Collect(menu, {});
        SaveMenu(menu);
        // Every menu up to the top one is closed.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The items of the menu and its submenus that open a dialog.
    void Collect(QMenu *menu, const QStringList &prefix, int depth = 0)
    {
        if (depth > 3)
            return;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            const QString text = ItemText(action);
            if (QMenu *sub = action->menu()) {
                Q_EMIT sub->aboutToShow();
                Collect(sub, prefix + QStringList{text}, depth + 1);
                Q_EMIT sub->aboutToHide();
                continue;
            }
            if ((!m_only.isEmpty() && !m_only.contains(text)) ||
                (!prefix.isEmpty() && m_skipSubmenus.contains(prefix.first())))
                continue;
            if (m_also.contains(text) || m_also.contains(QStringLiteral("*")) || (OpensDialog(text) && !Skipped(text))) {
                m_collected.append(prefix + QStringList{text});
                m_data.append(action->data().toInt());
            }
        }
    }

    QString NextName()
    {
        ++m_pictured;
        return g_out + u'/' + (m_pictured == 1 ? m_base : m_base + QStringLiteral("-%1").arg(m_pictured)) +
               QStringLiteral(".png");
    }

    void SaveNext(QWidget *w) { w->grab().save(NextName()); }

    void SaveMenu(QMenu *menu)
    {
        // Over the window it was opened from, else over the main window.
        QWidget *window = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
        if (!window || !window->isVisible() || qobject_cast<QMenu *>(window))
            window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_frame;
        QPixmap shot = window->grab();
        QPainter p(&shot);
        p.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
        p.end();
        shot.save(NextName());
    }

    void PictureDialog(QDialog *dialog)
    {
        dialog->show();
        Settle(300);
        dialog->setProperty("lindorelShotTaken", true);
        SaveNext(dialog);
    }

    int Message(const QString &text, const QString &caption, int flags)
    {
        QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_frame;
        std::unique_ptr<QMessageBox> box = UtNewMessageBox(parent, text, caption, flags);
        box->setProperty("lindorelShotTaken", true);
        box->show();
        Settle(200);
        SaveNext(box.get());
        box->hide();
        switch (flags & 0xf) {
        case kMbOkCancel:
        case kMbYesNoCancel:
        case kMbRetryCancel: return kIdCancel;
        case kMbYesNo: return kIdNo;
        default: return kIdOk;
        }
    }

    CMainFrame *m_frame;
    CUtMessageScript m_messages;
    QTimer m_watcher;
    CSettledModal m_settled;
    bool m_busy = false;
    QString m_base;
    int m_pictured = 0;
    // Choosing an item: its path through the submenus and the next step.
    QStringList m_path;
    int m_step = 0;
    QPointer<QMenu> m_lastMenu;
    // Opening a menu for its items.
    bool m_collecting = false;
    QStringList m_also;
    QStringList m_only;
    QStringList m_skipSubmenus;
    QList<QStringList> m_collected;
    QList<int> m_data;
};

CRecordsWnd *RecordsWindow(CQkApp *app)
{
    CQkView *view = app->FindNextView(nullptr, SubViewKind::Records);
    auto *sub = view ? dynamic_cast<CRecordsSubView *>(view->GetSubView()) : nullptr;
    return sub && sub->Window() && sub->Window()->RecordPane() ? sub->Window() : nullptr;
}

} // namespace

// The Records Window's menus of an individual's row, of a link row and of the
// grid's background, and what their items open.
bool ContextRecordsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    Spin();
    Wait(500);
    CUtDialogScript cancelAll;
    ContextShooter shooter(frame);
    // The row of the first individual with a family of his or her own.
    const auto grid = [&]() -> CTagGrid * {
        CRecordsWnd *window = RecordsWindow(s.App());
        CRecListsWnd *lists = window ? window->RecordPane() : nullptr;
        return lists && lists->SelectKindTab(0) ? lists->Grid(0) : nullptr;
    };
    const auto rowMenu = [&](bool onLink, bool background) {
        return [&, onLink, background]() -> bool {
            CTagGrid *g = grid();
            if (!g)
                return false;
            CTreeBox *box = g->Box();
            CTreeBoxItem *row = nullptr;
            for (CTreeBoxItem *r = box->HeadItem(); r && !row; r = r->nextSibling) {
                auto *record = reinterpret_cast<CDataNode *>(r->data);
                if (record && record->FindChild(TypeId::FAMS))
                    row = r;
            }
            if (!row)
                return false;
            auto *record = reinterpret_cast<CDataNode *>(row->data);
            if (row->expandState != 1)
                box->ExpandItem(row, true, 1);
            box->ScrollItemToOffset(row, 1);
            Spin();
            CTreeBoxItem *at = row;
            int x = g->GetLabelLeft(row) + 6;
            if (onLink) {
                at = box->FindChildByData(row, reinterpret_cast<quintptr>(record->FindChild(TypeId::FAMS)));
                if (!at)
                    return false;
                x = g->ValueRect(at).left + 12;
            }
            if (background)
                x = box->viewport()->width() - 20;
            const QPoint point(x, box->RowTop(at) + box->RowHeight() / 2);
            ClickAt(box->viewport(), point, Qt::LeftButton);
            Spin();
            ClickAt(box->viewport(), point, Qt::RightButton);
            return true;
        };
    };
    return shooter.ShootMenu(rowMenu(false, false), QStringLiteral("context-records-row")) &&
           shooter.ShootMenu(rowMenu(true, false), QStringLiteral("context-records-link")) &&
           shooter.ShootMenu(rowMenu(false, true), QStringLiteral("context-records-background"));
}

// The Focus Window's menu of a partner's box and of a child's box, and what
// their items open.
bool ContextFocusScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = s.App()->FindOrOpenSubView(SubViewKind::Focus, true)));
    if (!sub)
        return false;
    if (CChildFrame *child = sub->GetParentView()->GetFrame())
        child->showMaximized();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    sub->Window()->SetRoot(root, 0, 2, true);
    Spin();
    Wait(500);
    // The window shows its record menu only on a screen; under a dialog
    // script the script's answer is the command chosen. The menu is pictured
    // as the window builds it, and each item is chosen through the script.
    CUtDialogScript script;
    ContextShooter shooter(frame);
    QPointer<CSubViewRelship> focus(sub);
    const struct
    {
        int slot;
        const char *name;
    } boxes[] = {{CRsFamilyWnd::kSlotPartner1, "context-focus-partner"},
                 {CRsFamilyWnd::kSlotFirstChild, "context-focus-child"}};
    for (const auto &b : boxes) {
        auto *page = dynamic_cast<CRsPageFamily *>(sub->Window()->GetCurrentPage());
        CRsFamilyWnd *panel = page ? page->Panel(0) : nullptr;
        QRect rect;
        if (!panel || !panel->GetSlotRect(b.slot, &rect) || rect.isEmpty() || !panel->GetSlotPerson(b.slot)) {
            std::fprintf(stderr, "shots: %s: no box\n", b.name);
            return false;
        }
        // Right of the middle: the focus button is at the box's left.
        const QPoint point(rect.center().x() + rect.width() / 4, rect.center().y());
        ClickAt(panel, point, Qt::LeftButton);
        Spin();
        QMenu menu(frame);
        sub->Window()->BuildRecordMenu(menu, panel->GetSlotPerson(b.slot), panel->Family(), false,
                                       b.slot >= CRsFamilyWnd::kSlotFirstChild);
        const auto items = shooter.ShootBuiltMenu(&menu, panel->mapToGlobal(point), QString::fromLatin1(b.name),
                                                  {QStringLiteral("Delete Record")});
        for (const auto &item : items) {
            script.Push(QString::number(item.second));
            const bool ok = shooter.Shoot(
                [&] {
                    if (focus)
                        ClickAt(panel, point, Qt::RightButton);
                },
                QString::fromLatin1(b.name) + u'-' + FilePart(item.first.join(u' ')));
            if (!ok)
                return false;
        }
    }
    return true;
}

// The Diagram Window's menu of a person's box and of the background of the
// sample's descendants diagram, and what their items open.
bool ContextDiagramScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CSubViewRelTree *sub = OpenSampleDiagram(s.App(), true);
    if (!sub)
        return false;
    Spin();
    Wait(500);
    QPointer<CRelTreeView> view(sub->View());
    // A point on a person's box and one on the background, found by testing
    // what lies under a grid of points.
    QPoint onBox(-1, -1);
    QPoint onBackground(-1, -1);
    const QSize area = view->viewport()->size();
    for (int y = 20; y < area.height() && onBox.x() < 0; y += 10)
        for (int x = 20; x < area.width() && onBox.x() < 0; x += 10) {
            CRtHitInfo hit;
            const int code = view->Selection().HitTest(hit, QPoint(x, y));
            if (code == 1 && hit.box)
                onBox = QPoint(x, y);
            else if (code == 0 && onBackground.x() < 0)
                onBackground = QPoint(x, y);
        }
    if (onBox.x() < 0 || onBackground.x() < 0)
        return false;
    CUtDialogScript cancelAll;
    ContextShooter shooter(frame);
    const auto menuAt = [&](QPoint point) {
        return [&, point]() -> bool {
            if (!view)
                return false;
            view->ItemCommands().OnRButtonUp(point);
            return true;
        };
    };
    return shooter.ShootMenu(menuAt(onBox), QStringLiteral("context-diagram-box")) &&
           shooter.ShootMenu(menuAt(onBackground), QStringLiteral("context-diagram-background"));
}

// The Media Window's menu of a picture in its list, and what its items open.
bool ContextMediaScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewMediaWindow);
    if (!frame)
        return false;
    Spin();
    Wait(500);
    auto *sub = dynamic_cast<CSubViewMedia *>(s.App()->GetActiveSubView());
    QPointer<CMediaWnd> wnd(sub ? sub->Window() : nullptr);
    if (!wnd)
        return false;
    CUtDialogScript cancelAll;
    ContextShooter shooter(frame);
    const auto listMenu = [&]() -> bool {
        CMeListPane *list = wnd ? wnd->ListPane() : nullptr;
        CTagGrid *grid = list ? list->Grid() : nullptr;
        CTreeBox *box = grid ? grid->Box() : nullptr;
        CTreeBoxItem *row = box ? box->HeadItem() : nullptr;
        if (!row)
            return false;
        const QPoint point(grid->GetLabelLeft(row) + 6, box->RowTop(row) + box->RowHeight() / 2);
        ClickAt(box->viewport(), point, Qt::LeftButton);
        Spin();
        ClickAt(box->viewport(), point, Qt::RightButton);
        return true;
    };
    if (!shooter.ShootMenu(listMenu, QStringLiteral("context-media-item"), {QStringLiteral("Properties")}))
        return false;
    // The picture's own menu in the viewer.
    if (!wnd->IsViewerShown())
        wnd->ToggleViewPicture();
    Spin();
    Wait(300);
    const auto viewerMenu = [&]() -> bool {
        CMeViewer *viewer = wnd ? wnd->Viewer() : nullptr;
        if (!viewer)
            return false;
        const QPoint point(viewer->viewport()->width() / 2, viewer->viewport()->height() / 2);
        ClickAt(viewer->viewport(), point, Qt::RightButton);
        return true;
    };
    if (!shooter.ShootMenu(viewerMenu, QStringLiteral("context-media-viewer")))
        return false;
    // The Media Link Tool tab (as the Media menu turns it on) and what its
    // buttons open.
    Prefs::enableMediaLinkTool = true;
    wnd->ListPane()->UpdateLinkToolTab();
    Spin();
    Wait(300);
    frame->grab().save(g_out + QStringLiteral("/context-media-link-tool.png"));
    QWidget *tool = wnd->ListPane()->LinkTool();
    return !tool || shooter.ShootButtons(tool, QStringLiteral("context-media-link-tool"));
}

// The column choosers of the Preferences pages: the Records Window's
// Columns... (a menu of record kinds, then the chooser for the one picked)
// and the Named Lists page's Named List Columns... (a menu of the lists).
bool ContextColumnsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    Wait(300);
    CUtDialogScript cancelAll;
    bool ok = true;
    // The dialog is made and shown here the way the command makes it.
    CPrefsDlg dialog(0, frame);
    dialog.show();
    Spin();
    Wait(300);
    ContextShooter shooter(frame);
    auto *tree = dialog.findChild<QTreeWidget *>();
    const auto pressOn = [&](const QString &page, const QString &button) {
        return [&, page, button]() -> bool {
            for (QTreeWidgetItemIterator it(tree); tree && *it; ++it)
                if ((*it)->text(0) == page)
                    tree->setCurrentItem(*it);
            Spin();
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                if (b->isVisible() && b->text().remove(u'&') == button) {
                    b->click();
                    return true;
                }
            std::fprintf(stderr, "shots: no %s button on %s\n", qPrintable(button), qPrintable(page));
            return false;
        };
    };
    ok = shooter.ShootMenu(pressOn(QStringLiteral("Records Window"), QStringLiteral("Columns...")),
                           QStringLiteral("context-prefs-records-columns"), {QStringLiteral("Individual")}) &&
         ok;
    ok = shooter.ShootMenu(pressOn(QStringLiteral("Named Lists"), QStringLiteral("Named List Columns...")),
                           QStringLiteral("context-prefs-named-list-columns"), {QStringLiteral("*")}) &&
         ok;
    dialog.reject();
    return ok;
}

// The messages most often seen, each built as the message service builds it
// (icon, caption, buttons, the text label as wide as its longest line):
// questions before a change is lost or a record deleted, and errors.
bool ContextMessagesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    const struct
    {
        const char *text;
        int flags;
        const char *name;
    } messages[] = {
        {"Save changes?", kMbYesNoCancel | kMbIconQuestion, "save-changes"},
        {"Careful!  Are you sure you wish to delete this record?", kMbYesNo | kMbIconQuestion | kMbDefButton2,
         "confirm-delete"},
        {"Delete selected snapshot(s)?  This action cannot be undone.", kMbYesNo | kMbIconWarning,
         "confirm-delete-snapshots"},
        {"An error has occurred - copy cannot be completed", kMbOk | kMbIconError, "error-copy"},
        {"Cannot rename.  The name \"Sample Project\" is already in use.", kMbOk | kMbIconWarning, "error-rename"},
        {"No printer detected.  Cannot print.\r\n\r\nDo you wish to save it as a PDF file instead?",
         kMbYesNo | kMbIconQuestion, "no-printer"},
        {"No named lists found", kMbOk, "information"},
    };
    for (const auto &m : messages) {
        std::unique_ptr<QMessageBox> box = UtNewMessageBox(frame, QString::fromLatin1(m.text), QString(), m.flags);
        Save(box.get(), QStringLiteral("context-message-") + QString::fromLatin1(m.name), 200);
        box->hide();
    }
    return true;
}

// The Property Box's Media tab on the record with the most pictures: its Add
// menu and the menu of a thumbnail, and what their items open (the media
// properties, the file and link choosers).
bool ContextPropBoxMediaScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewProperties);
    if (!frame)
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    QPointer<CQkPropPageMedia> page(box ? ShowMostPicturedMediaTab(box) : nullptr);
    if (!page)
        return false;
    page->SetPictureView(false);
    Spin();
    CUtDialogScript cancelAll;
    ContextShooter shooter(frame);
    const auto menu = [&](int kind) {
        return [&, kind]() -> bool {
            if (!page)
                return false;
            page->ShowMediaMenu(kind, page->mapToGlobal(QPoint(40, 80)));
            return true;
        };
    };
    return shooter.ShootMenu(menu(CQkPropPageMedia::kMenuAdd), QStringLiteral("context-propbox-media-add")) &&
           shooter.ShootMenu(menu(CQkPropPageMedia::kMenuThumbnail), QStringLiteral("context-propbox-media-thumbnail"),
                             {QStringLiteral("Properties"), QStringLiteral("Edit")});
}

// The Property Box's Menu on each tab of an individual and of a source, and
// what its items open (the Customize dialog of the tab, the options, the
// custom text size, the accents and character map).
bool ContextPropBoxMenuScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewProperties);
    if (!frame)
        return false;
    Spin();
    QPointer<CPropertyDlg> box(FindPropertyBox(s.App()));
    if (!box)
        return false;
    FitPropertyBox(box, 560, 520);
    CUtDialogScript cancelAll;
    ContextShooter shooter(frame);
    const auto menu = [&]() -> bool {
        if (!box)
            return false;
        box->OnMenuButton();
        return true;
    };
    const struct
    {
        int kind;
        const char *name;
    } records[] = {{0, "individual"}, {3, "source"}};
    for (const auto &r : records) {
        CDataNode *root = CDataNode::GetRecordRoot(r.kind);
        auto *record = root ? dynamic_cast<CRecordNode *>(root->GetFirstChild()) : nullptr;
        if (!record)
            return false;
        box->ShowRecord(record, false);
        Spin();
        for (int tab = 0; tab < box->TabCount(); ++tab) {
            box->SelectTab(tab);
            Spin();
            Wait(250);   // the Menu button's own guard against reopening
            const QString base = QStringLiteral("context-propbox-") + QString::fromLatin1(r.name) + u'-' +
                                 FilePart(box->TabText(tab));
            // The Menu's items but Customize are the same on every tab.
            shooter.SetOnly(tab == 0 ? QStringList() : QStringList{QStringLiteral("Customize Property Box...")});
            if (!shooter.ShootMenu(menu, base))
                return false;
        }
    }
    return true;
}

// The Note Window on an empty research note: the menus of its bar (Add Link,
// Add Source Citation, Add Hashtag, Options) and the dialogs their items
// open, and the menu of the text itself.
bool ContextNoteWindowScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CUtDialogScript cancelAll;
    ContextShooter shooter(frame);
    // On a screen a new research note first shows its beginners' hint.
    shooter.SetName(QStringLiteral("context-note-research-hint"));
    if (!frame->ExecuteCommand(CommandId::ResearchNotesEmpty))
        return false;
    Spin();
    Wait(600);
    QPointer<CQkRichEditDlg> window(GetRichEditDlg());
    if (!window)
        return false;
    window->RichEdit()->setFocus();
    window->RichEdit()->insertPlainText(QStringLiteral("Search the parish registers of Halifax for the 1842 baptism."));
    Spin();
    const auto barMenu = [&](int command) {
        return [&, command]() -> bool {
            if (!window)
                return false;
            for (QAction *action : window->findChildren<QAction *>())
                if (action->data().toInt() == command && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
            std::fprintf(stderr, "shots: the Note Window has no button %d\n", command);
            return false;
        };
    };
    const struct
    {
        int command;
        const char *name;
    } menus[] = {{CQkRichEditDlg::kBarAddLink, "add-link"},
                 {CQkRichEditDlg::kBarAddCitation, "add-citation"},
                 {CQkRichEditDlg::kBarAddHashtag, "add-hashtag"},
                 {CQkRichEditDlg::kBarOptions, "options"}};
    bool ok = true;
    for (const auto &m : menus) {
        if (!window)
            break;
        ok = shooter.ShootMenu(barMenu(m.command), QStringLiteral("context-note-") + QString::fromLatin1(m.name)) && ok;
    }
    if (window) {
        // The text's own menu, at the first word.
        const auto textMenu = [&]() -> bool {
            if (!window)
                return false;
            QWidget *text = window->RichEdit()->viewport();
            const QPoint point(20, 10);
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, text->mapToGlobal(point));
            QCoreApplication::sendEvent(text, &event);
            return true;
        };
        // Its Add Link items are the Add Link button's.
        shooter.SetSkipSubmenus({QStringLiteral("Add Link")});
        ok = shooter.ShootMenu(textMenu, QStringLiteral("context-note-text")) && ok;
        shooter.SetSkipSubmenus({});
    }
    if (window)
        window->OnCloseButton();
    Spin();
    return ok;
}

// The source template browser and the editor on a custom definition: what
// each of their buttons opens (the field dialog, the formats' helpers, the
// collections and the menus of the buttons that have one).
bool ContextSourceTemplatesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    if (!WriteCustomTemplateCollection())
        return false;
    CUtDialogScript cancelAll;
    ContextShooter shooter(frame);
    CSrcTempCollDlg browser(frame, 1);
    CSrcTemplateDef *custom = nullptr;
    for (int i = 0; i < browser.RowCount(); ++i)
        if (browser.RowDef(i)->GetOwner() && browser.RowDef(i)->GetOwner()->custom)
            custom = browser.RowDef(i);
    if (!custom)
        return false;
    browser.SelectRows({browser.FindRow(custom)});
    browser.show();
    Spin();
    // Edit... opens the editor pictured below; the others change the files.
    if (!shooter.ShootButtons(&browser, QStringLiteral("context-srctemplates-browser"), {QStringLiteral("Edit...")}))
        return false;
    CSrcTemplateDlg editor(frame, custom, &browser, true);
    editor.SelectFields({0});
    editor.show();
    Spin();
    const bool ok = shooter.ShootButtons(&editor, QStringLiteral("context-srctemplates-editor"), {},
                                         {QStringLiteral("Add Field"), QStringLiteral("Edit")});
    editor.hide();
    browser.hide();
    return ok;
}
