#include "diagram/ui/zoomsliderdlg.h"

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The open popup of each view.
QPointer<CZoomSliderDlg> g_open;

} // namespace

CZoomSliderDlg::CZoomSliderDlg(CRelTreeView *view, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_view(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_minus = new QPushButton(QStringLiteral("-"), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_plus = new QPushButton(QStringLiteral("+"), this);
    for (QPushButton *b : {m_minus, m_plus}) {
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("+")) * 3 + 8);
        b->setAutoDefault(false);
    }
    m_slider->setRange(1, 100);
    m_slider->setMinimumWidth(160);
    row->addWidget(m_minus);
    row->addWidget(m_slider, 1);
    row->addWidget(m_plus);
    layout->addLayout(row);
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setMaximumWidth(60);
    editRow->addWidget(m_edit);
    editRow->addStretch(1);
    m_reset = new QPushButton(QStringLiteral("Reset"), this);
    m_reset->setAutoDefault(false);
    editRow->addWidget(m_reset);
    layout->addLayout(editRow);
    auto *centre = new QHBoxLayout;
    auto *onDiagram = new QPushButton(QStringLiteral("Centre on Diagram"), this);
    auto *onRoot = new QPushButton(QStringLiteral("Centre on Root"), this);
    for (QPushButton *b : {onDiagram, onRoot}) {
        b->setAutoDefault(false);
        centre->addWidget(b);
    }
    layout->addLayout(centre);

    m_edit->installEventFilter(this);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        if (!m_applying)
            ApplyPosition(position);
    });
    connect(m_plus, &QPushButton::clicked, this, [this] {
        const int p = m_slider->value();
        if (p < 100)
            m_slider->setValue(std::min(p + 5, 100));
    });
    connect(m_minus, &QPushButton::clicked, this, [this] {
        const int p = m_slider->value();
        if (p >= 2)
            m_slider->setValue(std::max(p - 5, 1));
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (m_slider->value() == 100)
            ApplyPosition(100);
        else
            m_slider->setValue(100);
    });
    connect(onDiagram, &QPushButton::clicked, this, [this] {
        if (!m_view)
            return;
        const RtRect e = m_view->Geometry().GetDiagramExtent();
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(e.left + e.Width() / 2, e.bottom + e.Height() / 2, c.width() / 2, c.height() / 2, true);
    });
    connect(onRoot, &QPushButton::clicked, this, [this] {
        if (m_view)
            m_view->BoxCommands().OnCentreOnRoot();
    });

    // Opening: the edit shows the zoom in whole percent, the slider as much
    // of it as its range holds, and takes the focus.
    const int zoom = m_view ? m_view->GetZoomPercent() : 10000;
    m_applying = true;
    m_slider->setValue(std::clamp((zoom + 50) / 100, 1, 100));
    m_applying = false;
    ShowZoom();
    m_slider->setFocus();
}

CZoomSliderDlg::~CZoomSliderDlg()
{
    // The edit's last focus change must not apply anything half destroyed.
    m_edit->removeEventFilter(this);
}

CZoomSliderDlg *CZoomSliderDlg::Open(CRelTreeView *view, QPoint globalTopLeft, QWidget *parent)
{
    if (g_open) {
        g_open->close();
        g_open = nullptr;
    }
    auto *dlg = new CZoomSliderDlg(view, parent);
    g_open = dlg;
    // Kept on the screen: a button at the right edge opens it leftwards.
    dlg->adjustSize();
    QPoint at = globalTopLeft;
    if (const QScreen *screen = QGuiApplication::screenAt(globalTopLeft) ? QGuiApplication::screenAt(globalTopLeft)
                                                                          : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - dlg->width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - dlg->height())));
    }
    dlg->move(at);
    dlg->show();
    return dlg;
}

void CZoomSliderDlg::ShowZoom()
{
    const int zoom = m_view ? m_view->GetZoomPercent() : 10000;
    m_edit->setText(QString::number((zoom + 50) / 100));
}

void CZoomSliderDlg::ApplyPosition(int position)
{
    if (m_view)
        m_view->Geometry().SetZoomPercent(position * 100);
    ShowZoom();
}

void CZoomSliderDlg::ApplyEdit()
{
    bool ok = false;
    int value = m_edit->text().trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    value = std::clamp(value, 1, 500);
    m_applying = true;
    m_slider->setValue(std::min(value, 100));
    m_applying = false;
    if (m_view)
        m_view->Geometry().SetZoomPercent(value * 100);
    ShowZoom();
}

bool CZoomSliderDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ApplyEdit();
                m_edit->selectAll();
                return true;
            }
            if (key->key() == Qt::Key_Tab) {
                m_reset->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Backtab) {
                m_plus->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            ApplyEdit();
        } else if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CZoomSliderDlg::event(QEvent *event)
{
    // Losing the activation ends the popup.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return QDialog::event(event);
}
