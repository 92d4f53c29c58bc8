#pragma once

// The dialog explorer of the shots program: pictures a dialog (each tab of
// its sheet, each step of a wizard) and, a few levels deep, the dialogs
// behind its buttons, the way a user opens them one after the other. A
// button "opens a dialog" when its text ends with "..." (or it is a colour
// swatch); buttons that delete, print, run or close are never pressed.
//
// A dialog may come up three ways: run modally (exec), caught by a watcher
// once it has settled; handed to AppExecDialog while a dialog script is
// active (the preparer); or handed to a window group's own dialog driver
// (ExploreDriven). Each is pictured, explored and then cancelled. Pictures
// are named "<base>-<tab or button>..." with "-2", "-3" added to a name
// already used.

#include "devtools/shots/shots.h"

#include "core/ui/appmodal.h"
#include "ui/ubutton.h"
#include "testing/modalscript.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QWizard>

namespace ShotsExplore {

// The name and the levels of buttons still to press of what is being opened.
struct Context
{
    QString base;
    int depth = 0;
};

inline QList<Context> &Stack()
{
    static QList<Context> stack;
    return stack;
}

inline QSet<QString> &Names()
{
    static QSet<QString> names;
    return names;
}

// A caption as a file name part: "Text Schemes..." -> "text-schemes".
inline QString Part(const QString &text)
{
    QString s = text.toLower();
    s.remove(u'&');
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    while (s.startsWith(u'-'))
        s.remove(0, 1);
    while (s.endsWith(u'-'))
        s.chop(1);
    return s.left(40);
}

inline QString Unique(const QString &base)
{
    QString name = base;
    for (int i = 2; Names().contains(name); ++i)
        name = base + QStringLiteral("-%1").arg(i);
    Names().insert(name);
    return name;
}

inline void Picture(QWidget *w, const QString &base)
{
    const QString name = Unique(base);
    if (qEnvironmentVariableIsSet("LINDOREL_SHOTS_TRACE"))
        std::fprintf(stderr, "shots: picture %s\n", qPrintable(name));
    if (!w->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png")))
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(name));
}

// Whether pressing a button with this text is expected to open a dialog and
// is safe to press.
inline bool OpensDialog(const QString &raw)
{
    const QString text = QString(raw).remove(u'&').trimmed();
    if (!text.endsWith(QLatin1String("...")) && !text.endsWith(QChar(0x2026)))
        return false;
    static const char *const never[] = {"Delete", "Remove", "Print", "Exit", "Close", "Run", "Rebuild", "Refresh",
                                        "Go To", "Build", "Preview", "View", "Help", "Restore", "Debug", "Store",
                                        "Resources"};
    for (const char *word : never)
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return false;
    return true;
}

void Explore(QWidget *w, const QString &base, int depth);

// Called before a wizard is moved on a step: a scene fills in what the step
// needs before it lets the user go on.
inline std::function<void(QWizard *)> &BeforeNext()
{
    static std::function<void(QWizard *)> hook;
    return hook;
}

// Runs act (which opens dialogs) and pictures and explores each dialog that
// comes up, then cancels it; modeless windows it opened are pictured and
// closed. owner: the window act was started from (never pictured again).
inline int RunCatching(const std::function<void()> &act, const QString &base, int depth, QWidget *owner)
{
    Stack().append({base, depth});
    // Only the innermost run watches: an outer one waits while an inner
    // one opens its dialogs.
    const qsizetype level = Stack().size();
    int caught = 0;
    QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
    const QSet<QWidget *> before = ShownTopLevels();
    CSettledModal settled;
    QTimer watcher;
    watcher.setInterval(100);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (Stack().size() != level)
            return;
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QWidget *behind = owner ? owner->window() : popup;
            QPixmap shot = behind->grab();
            QPainter p(&shot);
            p.drawPixmap(behind->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
            p.end();
            shot.save(g_out + QLatin1Char('/') + Unique(base + QStringLiteral("-menu")) + QStringLiteral(".png"));
            popup->close();
            ++caught;
            return;
        }
        QWidget *modal = settled.Take(owner, 300);
        if (!modal || modal == owner)
            return;
        ++caught;
        Explore(modal, base, depth);
        DismissModal(modal);
    });
    watcher.start();
    act();
    Spin();
    Wait(250);
    Spin();
    watcher.stop();
    // Modeless windows it left open.
    ForEachNewTopLevel(before, owner, [&](QWidget *w) {
        if (w->property("lindorelShotTaken").toBool())
            return;
        ++caught;
        QPointer<QWidget> kept(w);
        Explore(w, base, depth);
        // What closing asks (a save question, a name) is pictured too.
        QWidget *closing = kept;
        if (closing)
            RunCatching([closing] { closing->close(); }, base + QStringLiteral("-closing"), 0, closing);
    });
    // Anything still modal above the window it started from.
    for (int i = 0; i < 5; ++i) {
        QWidget *top = QApplication::activeModalWidget();
        if (!top || top == modalBefore || top == owner)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(top))
            dialog->reject();
        else
            top->close();
        Spin();
    }
    Stack().removeLast();
    return caught;
}

// Presses each button under scope (not under skip) that opens a dialog.
inline void ExploreButtons(QWidget *scope, QWidget *window, const QString &base, int depth, QWidget *skip = nullptr)
{
    auto inside = [](QWidget *w, QWidget *ancestor) {
        for (QWidget *up = w; up; up = up->parentWidget())
            if (up == ancestor)
                return true;
        return false;
    };
    struct Press
    {
        QPointer<QWidget> button;
        QString name;
        bool swatch;
    };
    QList<Press> presses;
    int swatches = 0;
    for (QWidget *child : scope->findChildren<QWidget *>()) {
        if (child->window() != window || !child->isVisible() || !child->isEnabled() || (skip && inside(child, skip)))
            continue;
        if (auto *ub = qobject_cast<CUButton *>(child)) {
            if (ub->Options() & CUButton::OptSwatch)
                presses.append({child, QStringLiteral("colour%1").arg(++swatches), true});
            continue;
        }
        auto *button = qobject_cast<QAbstractButton *>(child);
        if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            continue;
        if (!OpensDialog(button->text()))
            continue;
        const QString part = Part(button->text());
        presses.append({child, part.isEmpty() ? QStringLiteral("browse") : part, false});
    }
    for (const Press &press : presses) {
        if (!press.button || !press.button->isVisible() || !press.button->isEnabled())
            continue;
        QPointer<QWidget> b = press.button;
        const bool swatch = press.swatch;
        RunCatching(
            [b, swatch] {
                if (!b)
                    return;
                if (swatch)
                    ClickAt(b, b->rect().center(), Qt::LeftButton);
                else
                    static_cast<QAbstractButton *>(b.data())->click();
            },
            base + u'-' + press.name, depth - 1, window);
    }
}

// The outermost tab widget of a window (null when it has none).
inline QTabWidget *OuterTabs(QWidget *w)
{
    for (QTabWidget *tabs : w->findChildren<QTabWidget *>()) {
        if (tabs->window() != w)
            continue;
        bool nested = false;
        for (QWidget *up = tabs->parentWidget(); up && up != w; up = up->parentWidget())
            if (qobject_cast<QTabWidget *>(up))
                nested = true;
        if (!nested)
            return tabs;
    }
    return nullptr;
}

// Pictures a window (each tab, each wizard step) and, depth > 0, the dialogs
// behind its buttons.
inline void Explore(QWidget *w, const QString &base, int depth)
{
    QPointer<QWidget> guard = w;
    w->setProperty("lindorelShotTaken", true);
    if (!w->isVisible())
        w->show();
    Spin();
    Wait(250);
    Spin();
    if (!guard)
        return;
    if (auto *wizard = qobject_cast<QWizard *>(w)) {
        for (int step = 0; step < 12 && guard; ++step) {
            const int id = wizard->currentId();
            const QString name = base + QStringLiteral("-step%1").arg(step + 1);
            Picture(w, name);
            if (depth > 0 && wizard->currentPage())
                ExploreButtons(wizard->currentPage(), w, name, depth);
            if (!guard || wizard->nextId() < 0)
                break;
            if (BeforeNext())
                BeforeNext()(wizard);
            wizard->next();
            Spin();
            Wait(150);
            if (!guard || wizard->currentId() == id)
                break;
        }
        return;
    }
    QTabWidget *tabs = OuterTabs(w);
    if (tabs && tabs->count() > 1) {
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count() && guard; ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            Spin();
            Wait(120);
            const QString name = base + u'-' + Part(tabs->tabText(i));
            Picture(w, name);
            if (depth > 0)
                ExploreButtons(tabs->widget(i), w, name, depth);
        }
        if (!guard)
            return;
        tabs->setCurrentIndex(first);
        if (depth > 0)
            ExploreButtons(w, w, base, depth, tabs);
        return;
    }
    Picture(w, base);
    if (depth > 0 && guard)
        ExploreButtons(w, w, base, depth);
}

// For a window group's dialog driver (and the AppExecDialog preparer): the
// dialog pictured and explored modally, then answered Cancel.
inline int ExploreDriven(QDialog &dialog)
{
    const Context c = Stack().isEmpty() ? Context{QStringLiteral("dialog-") + Part(dialog.windowTitle()), 0}
                                        : Stack().last();
    dialog.setWindowModality(Qt::ApplicationModal);
    Explore(&dialog, c.base, c.depth);
    dialog.hide();
    return QDialog::Rejected;
}

// While one lives, AppExecDialog's dialogs are explored: with no screen a
// dialog script answers them (after the preparer has pictured them); on a
// screen they run for real and the watchers catch them.
class ScopedPreparer
{
public:
    ScopedPreparer()
    {
        if (!UtCanShowModalBoxes())
            m_script = std::make_unique<CUtDialogScript>();
        TestModal().Prepare([](QDialog *dialog) { ExploreDriven(*dialog); });
    }
    ~ScopedPreparer() { TestModal().Prepare({}); }
    ScopedPreparer(const ScopedPreparer &) = delete;
    ScopedPreparer &operator=(const ScopedPreparer &) = delete;

private:
    std::unique_ptr<CUtDialogScript> m_script;
};

} // namespace ShotsExplore
