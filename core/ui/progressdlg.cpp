#include "core/ui/progressdlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

#include <climits>
#include <ctime>

namespace {

// Longest time StepIt lets go by without serving events.
constexpr qint64 kPumpIntervalMs = 50;
// Counter mode: the count line changes every kCountSteps steps; events are
// served about every kPacePumpMs (never fewer steps apart than kCountSteps,
// never more than kMaxPumpSteps).
constexpr int kCountSteps = 30;
constexpr qint64 kPacePumpMs = 25;
constexpr int kMaxPumpSteps = 1 << 24;

// Whether the longest wait has passed since `since` started, read from the
// coarse monotonic clock (the same time line a few milliseconds behind, read
// from memory): counter mode asks at every step, and a build steps millions
// of times a few microseconds apart.
bool PumpDueCoarse(const QElapsedTimer &since)
{
    if (!since.isValid())
        return false;
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0)
        return since.hasExpired(kPumpIntervalMs);
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs - since.msecsSinceReference() >= kPumpIntervalMs;
}

int g_shownCount = 0;   // progress windows shown (UI thread)

} // namespace

CUtProgressDlg::CUtProgressDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setModal(false);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_countLine = new QLabel(this);
    m_countLine->setObjectName(QStringLiteral("count"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("bar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2")); // IDCANCEL
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_countLine);
    layout->addWidget(m_bar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // A box of one size (the window manager then draws no resize handle
    // along its bottom edge): a line of room for each text, at least 360
    // pixels wide; a longer text widens it (FitTexts).
    for (QLabel *label : {m_title, m_countLine})
        label->setMinimumHeight(label->fontMetrics().height());
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void CUtProgressDlg::FitTexts()
{
    // The labels' room is the box's width less the layout's margins.
    const QMargins around = layout() ? layout()->contentsMargins() : QMargins();
    const int margins = around.left() + around.right();
    int needed = width();
    for (const QLabel *label : {m_title, m_countLine})
        needed = std::max(needed, label->fontMetrics().horizontalAdvance(label->text()) + margins + 2);
    needed = std::min(needed, 720);
    if (needed > width())
        setFixedWidth(needed);
}

CUtProgressDlg::~CUtProgressDlg()
{
    if (m_shown) {
        --g_shownCount;
        hide();
        EnableDisabled();
    }
}

bool CUtProgressDlg::AnyShown()
{
    return g_shownCount > 0;
}

bool CUtProgressDlg::CreateModeless(QWidget *parent, bool disableParentOnly, bool autoDelete)
{
    if (m_shown)
        return false;
    if (parent && parent != parentWidget())
        setParent(parent, windowFlags() | Qt::Dialog);
    m_autoDelete = autoDelete;
    m_disabled.clear();
    m_activeBefore = QApplication::activeWindow();
    auto disable = [this](QWidget *w) {
        m_disabled.append(Disabled{w, w->focusWidget()});
        w->setEnabled(false);
    };
    if (parent && disableParentOnly) {
        if (parent->isEnabled())
            disable(parent);
    } else {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w == this || !w->isVisible() || !w->isEnabled())
                continue;
            disable(w);
        }
    }
    // A child of a disabled window would be disabled too.
    setEnabled(true);
    show();
    m_shown = true;
    ++g_shownCount;
    PumpMessages();
    return true;
}

void CUtProgressDlg::SetStepText(const QString &text, bool resetBar, int step, int steps)
{
    if (step > 0 && step <= steps)
        m_title->setText(QStringLiteral("Step %1 of %2: ").arg(step).arg(steps) + text);
    else
        m_title->setText(text);
    FitTexts();
    m_countDue = -1;
    m_countLine->clear();
    if (resetBar) {
        m_counterMode = false;
        m_bar->setRange(0, 100);
        m_total = 100;
        m_granularity = 10;
        m_count = 0;
        m_bar->setValue(0);
    }
    PumpMessages();
}

void CUtProgressDlg::SetTotal(int total)
{
    m_countDue = -1;
    m_countLine->clear();
    m_count = 0;
    m_total = total;
    if (total == INT_MAX) {
        m_counterMode = true;
        m_pumpSteps = kCountSteps;
        m_nextPump = kCountSteps;
        m_bar->setRange(0, 0);
    } else {
        m_counterMode = false;
        m_granularity = qMax(1, total / 100);
        m_bar->setRange(0, qMax(0, total));
        m_bar->setValue(0);
    }
    PumpMessages();
}

void CUtProgressDlg::StepIt()
{
    ++m_count;
    if (m_counterMode) {
        // Nothing is painted between two servings: the count line takes
        // the count of the last 30 steps when they are served.
        if (m_count % kCountSteps == 0)
            m_countDue = m_count;
        if (m_count < m_nextPump && !PumpDueCoarse(m_sincePump))
            return;
        // Events are served first at the 30th step (a short task hears an
        // early Cancel), then the steps between two servings double while
        // they come quicker than kPacePumpMs apart and halve when slower: a
        // build of millions of short steps spent two thirds of its time
        // laying out and painting this window when it was served every 30.
        const qint64 gap = m_sincePump.isValid() ? m_sincePump.elapsed() : kPacePumpMs;
        if (gap < kPacePumpMs)
            m_pumpSteps = std::min(m_pumpSteps * 2, kMaxPumpSteps);
        else if (gap > 2 * kPacePumpMs)
            m_pumpSteps = std::max(m_pumpSteps / 2, kCountSteps);
        m_nextPump = m_count + m_pumpSteps;
        m_countDue = -1;
        m_countLine->setText(QString::number(m_count));
        PumpMessages();
        return;
    }
    const bool due = m_sincePump.isValid() && m_sincePump.hasExpired(kPumpIntervalMs);
    if (m_count > m_total) {
        if (due)
            PumpMessages();
        return;
    }
    if (m_count % m_granularity == 0 || m_count == m_total || due) {
        m_bar->setValue(m_count);
        PumpMessages();
    }
}

void CUtProgressDlg::AdvanceTo(int count)
{
    if (m_counterMode || count <= m_count)
        return;
    m_count = qMin(count, m_total);
    m_bar->setValue(m_count);
    PumpMessages();
}

void CUtProgressDlg::SetCountText(const QString &text)
{
    m_countDue = -1;
    m_countLine->setText(text);
    FitTexts();
    PumpMessages();
}

void CUtProgressDlg::SetMarquee(bool on, int milliseconds)
{
    Q_UNUSED(milliseconds); // the style paints its own busy animation
    if (on) {
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(0, m_counterMode ? 0 : qMax(0, m_total));
        m_bar->setValue(qMin(m_count, m_total));
    }
}

void CUtProgressDlg::FillBar()
{
    if (m_bar->maximum() == 0)
        m_bar->setRange(0, 1);
    m_bar->setValue(m_bar->maximum());
    PumpMessages();
}

bool CUtProgressDlg::PumpMessages()
{
    if (QCoreApplication::closingDown())
        return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    m_sincePump.start();
    return !QCoreApplication::closingDown();
}

void CUtProgressDlg::WaitWithTimer(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds < 0 ? 1000 : milliseconds);
    while (!deadline.hasExpired() && !m_cancelled) {
        if (!PumpMessages())
            return;
        QThread::msleep(10);
    }
}

void CUtProgressDlg::Close()
{
    if (!m_shown)
        return;
    m_shown = false;
    --g_shownCount;
    hide();
    EnableDisabled();
    if (m_autoDelete)
        deleteLater();
}

QString CUtProgressDlg::TitleText() const
{
    return m_title->text();
}

QString CUtProgressDlg::CountText() const
{
    return m_countDue >= 0 ? QString::number(m_countDue) : m_countLine->text();
}

void CUtProgressDlg::reject()
{
    OnCancel();
}

void CUtProgressDlg::closeEvent(QCloseEvent *event)
{
    OnCancel();
    event->ignore();
}

void CUtProgressDlg::OnCancel()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

void CUtProgressDlg::EnableDisabled()
{
    for (const Disabled &d : m_disabled) {
        if (!d.window)
            continue;
        d.window->setEnabled(true);
        // The focus goes back where it was (in a window that is not active,
        // it is only remembered for when the window is activated).
        if (d.focus && d.focus->isEnabled() && d.focus->isVisible() && d.focus->window() == d.window->window())
            d.focus->setFocus(Qt::OtherFocusReason);
    }
    m_disabled.clear();
    // The window that was active when the dialog came up is again.
    QWidget *before = m_activeBefore.data();
    m_activeBefore = nullptr;
    QWidget *active = QApplication::activeWindow();
    if (before && before != this && before->isVisible() && before->isEnabled() && (!active || active == this))
        before->activateWindow();
}
