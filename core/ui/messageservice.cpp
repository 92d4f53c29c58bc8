#include "core/ui/messageservice.h"

#include "core/ui/utwaitwindow.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtGlobal>

#include <algorithm>
#include <memory>

namespace {

QMessageBox::Icon iconFor(int flags)
{
    switch (flags & 0xF0) {
    case kMbIconError: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconWarning: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int id;
};

std::vector<ButtonSpec> buttonsFor(int flags)
{
    switch (flags & 0xF) {
    case kMbOkCancel: return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNoCancel:
        return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNo: return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case kMbRetryCancel: return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    case kMbAbortRetryIgnore:
        return {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    default: return {{QMessageBox::Ok, kIdOk}};
    }
}

int showBox(QWidget *parent, const QString &text, const QString &caption, int flags)
{
    if (CUtMessageScript *script = CUtMessageScript::Active())
        return script->Answer(text, caption, flags);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !UtCanShowModalBoxes()) {
        qWarning("Message not shown (no screen): %s", qUtf8Printable(text));
        return UtDefaultMessageAnswer(flags);
    }
    const std::vector<ButtonSpec> buttons = buttonsFor(flags);
    std::unique_ptr<QMessageBox> made = UtNewMessageBox(parent, text, caption, flags);
    QMessageBox &box = *made;
    const int pressed = box.exec();
    for (const ButtonSpec &b : buttons)
        if (b.button == pressed)
            return b.id;
    // Closed with Escape or the title bar: Cancel when there is one, else No, else OK.
    for (const ButtonSpec &b : buttons)
        if (b.id == kIdCancel)
            return kIdCancel;
    for (const ButtonSpec &b : buttons)
        if (b.id == kIdNo)
            return kIdNo;
    return buttons.front().id;
}

class MessageService : public CUtMessageSink
{
public:
    int ShowMessage(void *owner, const QString &text, const QString &caption, int flags) override
    {
        return showBox(static_cast<QWidget *>(owner), text, caption, flags);
    }
};

MessageService g_service;

// The size the box settles on in its own show handler (QMessageBox fixes its
// size there, and again when its layout asks): the layout's minimum width,
// wrapping past the soft limit and cut off at the hard one, widened for its
// title, and the height its layout needs at that width.
QSize settledSize(QMessageBox &box, QLabel *label)
{
    QSize screenSize(1024, 768);
    if (const QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        screenSize = screen->availableGeometry().size();
    else if (const QScreen *own = box.screen())
        screenSize = own->availableGeometry().size();
    const int hardLimit = screenSize.width() <= 1024 ? screenSize.width() : std::min(screenSize.width() - 480, 1000);
    const int softLimit = std::min(screenSize.width() / 2, 500);
    QLayout *layout = box.layout();
    if (!layout)
        return box.sizeHint();
    const bool wrapped = label->wordWrap();
    label->setWordWrap(false);
    layout->invalidate();
    int width = layout->totalMinimumSize().width();
    if (width > softLimit) {
        label->setWordWrap(true);
        layout->invalidate();
        width = std::min(std::max(softLimit, layout->totalMinimumSize().width()), hardLimit);
    } else {
        label->setWordWrap(wrapped);
    }
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    width = std::max(width, std::min(title.horizontalAdvance(box.windowTitle()) + 50, hardLimit));
    layout->activate();
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
    return {width, height};
}

// Keeps a box of a fixed size at that size. The window manager's first
// report of the box's geometry can arrive after the box has fixed its size
// and still carry the size the native window had before (a box never sized
// got Qt's placeholder of 100 by 30): Qt takes the report as it stands, and
// the box would stay that small, its text cut off. The box asks for its own
// size again, a few times at most, so that a window manager that insists is
// not fought for ever.
class CFixedSizeKeeper : public QObject
{
public:
    explicit CFixedSizeKeeper(QWidget *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::Show)
            m_restores = 0;
        if (watched == m_box && event->type() == QEvent::Resize && !m_pending && m_restores < kMaxRestores
            && Wrong()) {
            m_pending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pending = false;
                    if (m_box->isVisible() && Wrong()) {
                        ++m_restores;
                        m_box->resize(m_box->size().expandedTo(m_box->minimumSize()).boundedTo(m_box->maximumSize()));
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static constexpr int kMaxRestores = 3;

    bool Wrong() const
    {
        const QSize size = m_box->size();
        return size.width() < m_box->minimumWidth() || size.height() < m_box->minimumHeight()
               || size.width() > m_box->maximumWidth() || size.height() > m_box->maximumHeight();
    }

    QWidget *m_box;
    bool m_pending = false;
    int m_restores = 0;
};

} // namespace

std::unique_ptr<QMessageBox> UtNewMessageBox(QWidget *parent, const QString &text, const QString &caption, int flags)
{
    auto box = std::make_unique<QMessageBox>(parent ? parent : QApplication::activeWindow());
    box->setIcon(iconFor(flags));
    box->setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
    box->setText(text);
    const std::vector<ButtonSpec> buttons = buttonsFor(flags);
    QMessageBox::StandardButtons all;
    for (const ButtonSpec &b : buttons)
        all |= b.button;
    box->setStandardButtons(all);
    const size_t def = size_t((flags & 0xF00) >> 8);
    box->setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    // Without an icon the text starts at the box's own margin: the indent
    // kept where the icon would stand goes, and the text takes the whole
    // width above the buttons.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    auto *textLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (box->icon() == QMessageBox::NoIcon && grid && textLabel) {
        for (int i = grid->count() - 1; i >= 0; --i)
            if (grid->itemAt(i)->spacerItem())
                delete grid->takeAt(i);
        grid->removeWidget(textLabel);
        grid->addWidget(textLabel, 0, 0, 1, grid->columnCount());
        // The buttons keep the distance from the text that the icon gives
        // other boxes.
        grid->addItem(new QSpacerItem(0, 8, QSizePolicy::Fixed, QSizePolicy::Fixed), 1, 0);
    }
    // The box sizes itself to its text: the text label is at least as wide
    // as its longest line in the box's own font (up to half the screen, where
    // longer lines wrap), so no window manager or style can make the box
    // narrower than the words it shows.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        label->ensurePolished();
        const QFontMetrics fm(label->font());
        int longest = 0;
        for (const QString &line : text.split(u'\n'))
            longest = std::max(longest, fm.horizontalAdvance(line));
        int limit = 500;
        int boxLimit = 0;
        if (const QScreen *screen = box->screen()) {
            const int screenWidth = screen->availableGeometry().width();
            limit = UtMessageLabelWidthLimit(screenWidth);
            // The box never makes itself wider than this (a small screen's
            // width, else the width less 480, at most 1000): a wider text
            // would be cut off at its right edge.
            boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
        }
        label->setMinimumWidth(std::min(longest + 2 * label->margin() + 1, limit));
        if (QLayout *layout = box->layout(); layout && boxLimit > 0) {
            layout->invalidate();
            const int excess = layout->totalMinimumSize().width() - boxLimit;
            if (excess > 0)
                label->setMinimumWidth(std::max(100, label->minimumWidth() - excess));
        }
        // The native window is made at the size the box has when it is
        // shown, before its show handler fixes the size: made at its own
        // size, a late report of that size from the window manager changes
        // nothing.
        box->resize(settledSize(*box, label));
    }
    new CFixedSizeKeeper(box.get());
    return box;
}

int UtMessageLabelWidthLimit(int screenWidth)
{
    // The icon's column and the margins beside the label.
    constexpr int kBeside = 150;
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return std::max(1, std::min(std::max(500, screenWidth / 2), boxLimit - kBeside));
}

bool UtCanShowModalBoxes()
{
    // A script answers the questions (tests, the start-up probe's answers):
    // nothing waits for a person.
    if (CUtMessageScript::Active())
        return false;
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen")
           && platform != QLatin1String("minimal");
}

int UtMessageBox(QWidget *parent, const QString &text, const QString &caption, int flags)
{
    return showBox(parent, text, caption, flags);
}

void UtInitMessageService()
{
    UtSetMessageSink(&g_service);
    UtInitWaitWindow();
}

void UtShutdownMessageService()
{
    if (&UtGetMessageSink() == &g_service)
        UtSetMessageSink(nullptr);
    UtShutdownWaitWindow();
}

namespace {
CUtDialogScript *g_dialogScript = nullptr; // not owned; user-interface thread only
}

CUtDialogScript::CUtDialogScript(std::initializer_list<QString> answers)
    : m_answers(answers), m_previous(g_dialogScript)
{
    g_dialogScript = this;
}

CUtDialogScript::~CUtDialogScript()
{
    if (g_dialogScript == this)
        g_dialogScript = m_previous;
}

CUtDialogScript *CUtDialogScript::Active()
{
    return g_dialogScript;
}

bool CUtDialogScript::Answer(const QString &start, QString *answer)
{
    m_starts.append(start);
    if (m_answers.isEmpty()) {
        answer->clear();
        return false;
    }
    *answer = m_answers.takeFirst();
    return !answer->isEmpty();
}
