#include "language/ui/accentdlg.h"
#include "core/appids.h"

#include "language/ui/accentoptsdlg.h"
#include "language/ui/languagepacksui.h"

#include "core/profile.h"
#include "ui/accentpopup.h"
#include "ui/fontsettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

QString AccentKeyName(QChar held)
{
    const char16_t c = held.unicode();
    if (c >= u'a' && c <= u'z')
        return QStringLiteral("l") + held;
    if (c >= u'A' && c <= u'Z')
        return QStringLiteral("U") + held;
    switch (c) {
    case u' ': return QStringLiteral("space");
    case u'!': return QStringLiteral("xmark");
    case u'"': return QStringLiteral("dquote");
    case u'$': return QStringLiteral("dollar");
    case u'\'': return QStringLiteral("squote");
    case u',': return QStringLiteral("comma");
    case u'-': return QStringLiteral("hyphen");
    case u'.': return QStringLiteral("fstop");
    case u'/': return QStringLiteral("slash");
    case u'?': return QStringLiteral("qmark");
    case u'\u00A3': return QStringLiteral("pound");
    default: return QString();
    }
}

QString AccentListFile()
{
    CLanguageUiHost &host = GetLanguageUiHost();
    const QString user = host.AppFolder(AppFolder::UserPreferences);
    if (!user.isEmpty() && QFileInfo::exists(user + QStringLiteral("/accent.dat")))
        return user + QStringLiteral("/accent.dat");
    const QString program = host.AppFolder(AppFolder::Program);
    return program.isEmpty() ? QString() : program + QStringLiteral("/accent.dat");
}

QString LoadAccentList(QChar held, const QString &file)
{
    const QString key = AccentKeyName(held);
    if (key.isEmpty() || file.isEmpty() || !QFileInfo::exists(file))
        return QString();
    const QString value = UtGetProfileString(nullptr, file, QStringLiteral("main"), key, QString());
    QString out;
    for (QChar c : value) {
        if (c.unicode() < 32 || out.size() >= kAccentMaxCells)
            break;
        out += c;
    }
    return out;
}

QRect AccentPopupRect(const QPoint &anchor, int count, int cellWidth, int numberRowHeight, int accentRowHeight,
                      int toolBarWidth, const QRect &screenArea)
{
    const int cells = count * cellWidth;
    const int bottom = anchor.y();
    const int top = bottom - numberRowHeight - accentRowHeight;
    const int left = anchor.x() - cells / 2;
    const int right = anchor.x() + toolBarWidth + cells - cells / 2;
    QRect rect(left, top, right - left, bottom - top);
    if (screenArea.isValid() && !screenArea.contains(rect)) {
        const int screenRight = screenArea.x() + screenArea.width();
        const int screenBottom = screenArea.y() + screenArea.height();
        if (rect.x() < screenArea.x())
            rect.moveLeft(screenArea.x());
        else if (rect.x() + rect.width() > screenRight)
            rect.moveLeft(screenRight - rect.width());
        if (rect.y() < screenArea.y())
            rect.moveTop(screenArea.y());
        else if (rect.y() + rect.height() > screenBottom)
            rect.moveTop(screenBottom - rect.height());
    }
    return rect;
}

namespace {

QRect VirtualScreen()
{
    QRect area;
    for (QScreen *screen : QGuiApplication::screens())
        area = area.united(screen->geometry());
    return area;
}

QColor NumberRowColour(const QPalette &p) { return p.color(QPalette::AlternateBase); }
QColor GridColour(const QPalette &p) { return p.color(QPalette::Mid); }
QColor HighlightColour(const QPalette &p) { return p.color(QPalette::Highlight).lighter(150); }

} // namespace

// ------------------------------------------------------------------ grid

CUtAccentCtl::CUtAccentCtl(CUtAccentDlg *popup) : QWidget(popup), m_popup(popup)
{
    setObjectName(QStringLiteral("100"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

int CUtAccentCtl::HitTest(const QPoint &point) const
{
    const int width = m_popup->CellWidth();
    if (width <= 0 || point.y() < m_popup->NumberRowHeight() || point.y() >= height() || point.x() < 0)
        return -1;
    const int cell = point.x() / width;
    return cell >= 0 && cell < m_popup->Accents().size() ? cell : -1;
}

void CUtAccentCtl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &p = palette();
    const int n = int(m_popup->Accents().size());
    const int w = m_popup->CellWidth();
    const int numberRow = m_popup->NumberRowHeight();
    painter.fillRect(rect(), p.color(QPalette::Base));
    painter.fillRect(QRect(0, 0, width(), numberRow), NumberRowColour(p));
    const int highlighted = m_pressed >= 0 ? (m_under == m_pressed ? m_pressed : -1) : m_current;
    if (highlighted >= 0 && highlighted < n)
        painter.fillRect(QRect(highlighted * w, numberRow, w, height() - numberRow), HighlightColour(p));
    painter.setPen(GridColour(p));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int i = 0; i <= n; ++i)
        painter.drawLine(i * w, 0, i * w, height());
    painter.drawLine(0, numberRow, width(), numberRow);
    painter.setPen(p.color(QPalette::Text));
    for (int i = 0; i < n; ++i) {
        painter.setFont(m_popup->NumberFont());
        const QString number = i < 9 ? QString::number(i + 1) : i == 9 ? QStringLiteral("0") : QString();
        painter.drawText(QRect(i * w, 0, w, numberRow), Qt::AlignCenter | Qt::TextSingleLine, number);
        painter.setFont(m_popup->AccentFont());
        painter.drawText(QRect(i * w, numberRow, w, height() - numberRow), Qt::AlignCenter | Qt::TextSingleLine,
                         QString(m_popup->Accents()[i]));
    }
}

void CUtAccentCtl::keyPressEvent(QKeyEvent *event)
{
    const int n = int(m_popup->Accents().size());
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (!m_digitHeldAtOpen && !event->isAutoRepeat()) {
            const int cell = key == Qt::Key_0 ? 9 : key - Qt::Key_1;
            if (cell < n) {
                m_current = cell;
                m_digitChosen = true;
                repaint();
            }
        }
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: m_popup->Choose(m_current); return;
    case Qt::Key_Escape: m_popup->CancelPopup(); return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp: m_current = std::max(0, m_current - 1); update(); return;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown: m_current = std::max(0, std::min(n - 1, m_current + 1)); update(); return;
    case Qt::Key_Home: m_current = 0; update(); return;
    case Qt::Key_End: m_current = std::max(0, n - 1); update(); return;
    default: QWidget::keyPressEvent(event);
    }
}

void CUtAccentCtl::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !event->isAutoRepeat()) {
        if (m_digitHeldAtOpen) {
            m_digitHeldAtOpen = false;
        } else if (m_digitChosen && m_current >= 0 && m_current < m_popup->Accents().size() && m_pressed < 0) {
            m_popup->Choose(m_current);
        }
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CUtAccentCtl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = m_under = HitTest(event->position().toPoint());
    if (m_pressed >= 0) {
        if (isVisible())
            grabMouse();
        update();
    }
}

void CUtAccentCtl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed < 0)
        return;
    const int under = HitTest(event->position().toPoint());
    if (under != m_under) {
        m_under = under;
        update();
    }
}

void CUtAccentCtl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    const int pressed = m_pressed;
    m_pressed = m_under = -1;
    if (pressed >= 0 && HitTest(event->position().toPoint()) == pressed)
        m_popup->Choose(pressed);
    else
        update();
}

// ----------------------------------------------------------------- popup

CUtAccentDlg::CUtAccentDlg(QWidget *parent, QChar held, const QPoint &anchor, const QString &listFile)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_held(held),
      m_anchor(anchor), m_listFile(listFile.isEmpty() ? AccentListFile() : listFile)
{
    setObjectName(QStringLiteral("QK_ACCENT_DIALOG"));
    // The fonts of the settings "Accent Number" and "Accent Character"
    // (Preferences > Fonts).
    const QFont *number = GetPrefFont(kAccentNumberFont);
    const QFont *accent = GetPrefFont(kAccentCharacterFont);
    m_fontsMissing = !number || !accent;
    m_numberFont = number ? *number : QApplication::font();
    m_accentFont = accent ? *accent : QApplication::font();
    m_grid = new CUtAccentCtl(this);
    m_toolBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto *close = new QToolButton(m_toolBar);
    close->setObjectName(QStringLiteral("33590"));
    close->setText(QStringLiteral("\u2715"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    m_options = new QToolButton(m_toolBar);
    m_options->setObjectName(QStringLiteral("33588"));
    m_options->setText(QStringLiteral("\u2026"));
    m_options->setAutoRaise(true);
    m_options->setToolTip(QStringLiteral("Options"));
    bar->addWidget(close);
    bar->addWidget(m_options);
    m_toolBar->adjustSize();
    connect(close, &QToolButton::clicked, this, &CUtAccentDlg::CancelPopup);
    connect(m_options, &QToolButton::clicked, this, &CUtAccentDlg::OpenOptions);
    if (m_fontsMissing) {
        // Without its fonts the popup cancels itself as soon as it runs.
        QMetaObject::invokeMethod(this, &CUtAccentDlg::CancelPopup, Qt::QueuedConnection);
        return;
    }
    Reload();
}

void CUtAccentDlg::LoadAccents()
{
    m_accents = m_held.isNull() ? QString() : LoadAccentList(m_held, m_listFile);
}

void CUtAccentDlg::PlaceWindow()
{
    const QFontMetrics accent(m_accentFont);
    const QFontMetrics number(m_numberFont);
    m_cellWidth = 3 * accent.averageCharWidth();
    m_accentRow = accent.height() * 5 / 4;
    m_cellWidth = std::max(m_cellWidth, number.averageCharWidth());
    m_numberRow = number.height() * 5 / 4;
    m_toolBarWidth = m_toolBar->sizeHint().width() + 2;
    const int barHeight = m_toolBar->sizeHint().height() + 2;
    if (barHeight > m_accentRow + m_numberRow)
        m_accentRow += barHeight - (m_accentRow + m_numberRow);
    const QRect rect = AccentPopupRect(m_anchor, int(m_accents.size()), m_cellWidth, m_numberRow, m_accentRow,
                                       m_toolBarWidth, VirtualScreen());
    setGeometry(rect);
    setFixedSize(rect.size());
    m_grid->setGeometry(0, 0, std::max(0, rect.width() - m_toolBarWidth + 1), rect.height());
}

void CUtAccentDlg::Reload()
{
    m_chosen = QChar();
    m_cellWidth = m_accentRow = m_numberRow = 0;
    LoadAccents();
    PlaceWindow();
    const QSize bar = m_toolBar->sizeHint();
    m_toolBar->setGeometry(width() - bar.width() - 1, 1, bar.width(), bar.height());
    m_toolBar->show();
    m_grid->setFocus();
}

void CUtAccentDlg::Choose(int cell)
{
    if (QWidget::mouseGrabber() == m_grid)
        m_grid->releaseMouse();
    m_keepOpen = true;
    if (cell < 0 || cell >= m_accents.size() || m_accents[cell].unicode() < 32) {
        reject();
        return;
    }
    m_chosen = m_accents[cell];
    accept();
}

void CUtAccentDlg::OpenOptions()
{
    if (QWidget::mouseGrabber() == m_grid)
        m_grid->releaseMouse();
    // Losing activation to the options dialog does not cancel the popup.
    m_keepOpen = true;
    // The options belong to the popup's owner, not to the popup: should the
    // window system close the popup meanwhile, the dialog is not taken with it.
    if (RunAccentOptions(parentWidget())) {
        m_listFile = AccentListFile();
        Reload();
    }
    activateWindow();
    m_grid->setFocus();
    m_keepOpen = false;
}

void CUtAccentDlg::CancelPopup()
{
    if (QWidget::mouseGrabber() == m_grid)
        m_grid->releaseMouse();
    m_keepOpen = true;
    reject();
}

void CUtAccentDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &p = palette();
    painter.fillRect(rect(), p.color(QPalette::Base));
    const QRect column(width() - m_toolBarWidth, 0, m_toolBarWidth, height());
    QLinearGradient gradient(column.topLeft(), column.topRight());
    gradient.setColorAt(0, p.color(QPalette::Button).lighter(110));
    gradient.setColorAt(1, p.color(QPalette::Button).darker(105));
    painter.fillRect(column, gradient);
    painter.setPen(GridColour(p));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CUtAccentDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !m_keepOpen)
        CancelPopup();
}

// ------------------------------------------------------------------ sink

namespace {

class CAccentPopup : public CAccentPopupSink
{
public:
    bool ShowAccentPopup(QWidget *edit, const QPoint &screenPos, QChar typed, QChar *chosen) override
    {
        CUtAccentDlg popup(edit, typed, screenPos);
        if (LangExecDialog(&popup) != QDialog::Accepted || popup.Chosen().isNull())
            return false;
        *chosen = popup.Chosen();
        return true;
    }
    bool OffersOptions() const override { return true; }
    bool ShowAccentOptions(QWidget *parent) override { return RunAccentOptions(parent); }
};

CAccentPopup g_accentPopup;

} // namespace

void RegisterAccentPopup() { SetAccentPopupSink(&g_accentPopup); }
