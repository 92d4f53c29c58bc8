// The Movement Control Box (see the header).

#include "diagram/ui/dgmdisplayorderdlg.h"

#include "core/ui/messageservice.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreecommands.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char kPageBoundariesQuestion[] =
    "Selecting this option will cause page boundaries to be shown (you may need to zoom back to see them properly).";
const char kHiddenBoxesShown[] =
    "You cannot change the display order of spouses or siblings when the diagram is showing hidden boxes.";

CDgmDisplayOrderDlg *&TheBox()
{
    static CDgmDisplayOrderDlg *box = nullptr;
    return box;
}

// The box's right edge from the right edge of the diagram's client area and
// its top from the client area's top, remembered while the program runs.
QPoint &RememberedPlace()
{
    static QPoint place(0, 0);
    return place;
}

// Ids of the four shift buttons, in the order of the box's array.
constexpr int kShiftIds[4] = {1702, 1703, 1704, 1705};

} // namespace

// ---------------------------------------------------------------------------
// Opening and closing

CDgmDisplayOrderDlg *CDgmDisplayOrderDlg::Instance()
{
    return TheBox();
}

CDgmDisplayOrderDlg *CDgmDisplayOrderDlg::Open(CRelTreeView *view, QWidget *parent)
{
    if (CDgmDisplayOrderDlg *open = TheBox()) {
        Rebind(view);
        return open;
    }
    if (!view)
        return nullptr;
    auto *box = new CDgmDisplayOrderDlg(parent);
    TheBox() = box;
    box->Bind(view);
    box->adjustSize();
    box->show();
    // Right edge and top at the remembered distances from the client area's
    // top right corner, kept inside the client area (placed once shown, when
    // the frame's size is known).
    const QPoint place = RememberedPlace();
    const QRect client(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
    const QSize size = box->frameGeometry().size();
    const int fromRight = std::clamp(place.x(), 0, std::max(0, client.width() - size.width()));
    const int fromTop = std::clamp(place.y(), 0, std::max(0, client.height() - size.height()));
    box->move(client.right() + 1 - fromRight - size.width(), client.top() + fromTop);
    return box;
}

void CDgmDisplayOrderDlg::Toggle(CRelTreeView *view, QWidget *parent)
{
    if (CDgmDisplayOrderDlg *open = TheBox()) {
        open->close();   // deletes itself
        return;
    }
    Open(view, parent);
}

void CDgmDisplayOrderDlg::Rebind(CRelTreeView *view)
{
    CDgmDisplayOrderDlg *open = TheBox();
    if (!open || !view)
        return;
    if (open->m_view != view)
        open->Bind(view);
    else
        open->Refresh();
}

CDgmDisplayOrderDlg::CDgmDisplayOrderDlg(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("456"));
    // Its Help button opens the box's page through the dialog help.
    setProperty("templateId", 456);
    setWindowTitle(QStringLiteral("Movement Control Box"));
    setWindowIcon(UiAppIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto *modes = new QGroupBox(QStringLiteral("Drag-and-Move"), this);
    auto *grid = new QGridLayout(modes);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    auto radio = [this, modes](int id, const QString &text) {
        auto *r = new QRadioButton(text, modes);
        r->setObjectName(QString::number(id));
        r->setAutoExclusive(false);   // the box checks them (a mode may check none)
        connect(r, &QRadioButton::clicked, this, [this, r] {
            // The radio clicked is the one now chosen; the others clear.
            for (QRadioButton *other : {m_boxBar, m_fixedPoint, m_tree, m_everything})
                if (other != r)
                    other->setChecked(false);
            r->setChecked(true);
            OnModeClicked();
        });
        return r;
    };
    m_boxBar = radio(2205, QStringLiteral("Box && Bar"));
    m_fixedPoint = radio(2206, QStringLiteral("Fixed Point:"));
    m_set = new QPushButton(QStringLiteral("Set"), modes);
    m_set->setObjectName(QStringLiteral("2196"));
    m_set->setAutoDefault(false);
    m_tree = radio(1878, QStringLiteral("Tree"));
    m_everything = radio(2661, QStringLiteral("Everything (position on page)"));
    m_withinRow = new QCheckBox(QStringLiteral("...within row"), modes);
    m_withinRow->setObjectName(QStringLiteral("2338"));
    grid->addWidget(m_boxBar, 0, 0);
    grid->addWidget(m_withinRow, 0, 1);
    grid->addWidget(m_fixedPoint, 1, 0);
    grid->addWidget(m_set, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_tree, 2, 0, 1, 2);
    grid->addWidget(m_everything, 3, 0, 1, 2);
    layout->addWidget(modes);

    auto *lower = new QHBoxLayout;
    auto *shift = new QGroupBox(QStringLiteral("Shift Box"), this);
    auto *shiftGrid = new QGridLayout(shift);
    shiftGrid->setContentsMargins(6, 4, 6, 4);
    shiftGrid->addWidget(new QLabel(QStringLiteral("Spouse"), shift), 0, 0, 1, 2, Qt::AlignHCenter);
    shiftGrid->addWidget(new QLabel(QStringLiteral("Sibling"), shift), 2, 0, 1, 2, Qt::AlignHCenter);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(shift);
        b->setObjectName(QString::number(kShiftIds[i]));
        b->setToolTip(i % 2 ? QStringLiteral("Later") : QStringLiteral("Earlier"));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(false);
        m_shift[i] = b;
        shiftGrid->addWidget(b, i < 2 ? 1 : 3, i % 2);
        const int id = kShiftIds[i];
        connect(b, &QToolButton::clicked, this, [this, id] { OnShift(id); });
    }
    lower->addWidget(shift);

    auto *scaleBox = new QVBoxLayout;
    auto *scaleLabel = new QLabel(QStringLiteral("Scale:"), this);
    scaleLabel->setObjectName(QStringLiteral("2666"));
    m_scale = new QLineEdit(this);
    m_scale->setObjectName(QStringLiteral("2668"));
    m_scale->setMaximumWidth(64);
    m_scale->installEventFilter(this);
    m_track = new QSlider(Qt::Vertical, this);
    m_track->setObjectName(QStringLiteral("2665"));
    m_track->setRange(1, 40);
    m_track->setInvertedAppearance(true);   // position 1 at the top
    m_track->setInvertedControls(true);
    m_track->setTickPosition(QSlider::NoTicks);
    m_track->setMinimumHeight(90);
    scaleBox->addWidget(scaleLabel);
    scaleBox->addWidget(m_scale);
    scaleBox->addWidget(m_track, 1, Qt::AlignHCenter);
    lower->addLayout(scaleBox);
    layout->addLayout(lower);

    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    layout->addWidget(help, 0, Qt::AlignRight);

    connect(m_set, &QPushButton::clicked, this, [this] { OnSetFixedPoint(); });
    connect(m_withinRow, &QCheckBox::toggled, this, [this](bool on) {
        if (m_view)
            m_view->Drag().SetMoveWithinRow(on);
    });
    connect(m_track, &QSlider::valueChanged, this, [this](int position) {
        if (!m_updatingTrack)
            OnTrack(position);
    });
    connect(m_scale, &QLineEdit::textEdited, this, [this] { OnScaleEdited(); });

    m_createdHeight = sizeHint().height();
    UpdateArrowIcons();
}

CDgmDisplayOrderDlg::~CDgmDisplayOrderDlg()
{
    disconnect(m_selectionLink);
    disconnect(m_destroyedLink);
    if (TheBox() == this)
        TheBox() = nullptr;
}

void CDgmDisplayOrderDlg::closeEvent(QCloseEvent *event)
{
    // Closed by the user (Escape, the close box, the menu command): moving
    // is switched off in the diagram. The end of the program deletes the
    // box without closing it and leaves the diagrams alone.
    if (TheBox() == this)
        TheBox() = nullptr;   // gone for the program at once, deleted later
    if (m_view)
        m_view->Drag().OnMovementControlBoxClosed();
    QDialog::closeEvent(event);
}

void CDgmDisplayOrderDlg::RememberPlace()
{
    if (!m_view)
        return;
    const QRect client(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
    const QRect frame = frameGeometry();
    RememberedPlace() = QPoint(std::max(0, client.right() - frame.right()), std::max(0, frame.top() - client.top()));
}

void CDgmDisplayOrderDlg::hideEvent(QHideEvent *event)
{
    RememberPlace();
    QDialog::hideEvent(event);
}

void CDgmDisplayOrderDlg::Bind(CRelTreeView *view)
{
    disconnect(m_selectionLink);
    m_view = view;
    disconnect(m_destroyedLink);
    if (view) {
        m_selectionLink = connect(view, &CRelTreeView::selectionChanged, this, [this] { RefreshControls(); });
        // A closed diagram leaves the box with nothing to act on.
        // The pointer is let go first: while the view is destroyed it is no
        // longer a diagram view, and reading it through its type is undefined.
        m_destroyedLink = connect(view, &QObject::destroyed, this, [this] {
            m_view = nullptr;
            RefreshControls();
        });
    }
    Refresh();
}

void CDgmDisplayOrderDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter does nothing; Escape closes the box (QDialog's reject).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_scale->hasFocus()) {
            OnScaleFocusLost();   // take what was typed
            m_scaleHasFocus = true;   // the edit keeps the focus
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Showing the view's state

QIcon CDgmDisplayOrderDlg::ArrowIcon(int id)
{
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    QIcon icon;
    const QString path = UiImageFolder() + QStringLiteral("/icon-%1.svg").arg(id);
    if (QFile::exists(path)) {
        QSvgRenderer svg(path);
        if (svg.isValid()) {
            for (int size : {16, 32}) {
                QPixmap pm(size, size);
                pm.fill(Qt::transparent);
                QPainter p(&pm);
                p.setRenderHint(QPainter::Antialiasing);
                svg.render(&p);
                p.end();
                icon.addPixmap(pm);
            }
            cache.insert(id, icon);
        }
    }
    return icon;
}

void CDgmDisplayOrderDlg::Refresh()
{
    UpdateArrowIcons();
    RefreshControls();
    UpdateScale();
}

void CDgmDisplayOrderDlg::UpdateArrowIcons()
{
    const int orientation = m_view ? m_view->Options().orientation : 0;
    const int set = orientation != 0 && orientation != 3 ? 1 : 0;
    if (set == m_iconSet)
        return;
    m_iconSet = set;
    const int earlier = set ? 759 : 757, later = set ? 760 : 758;
    const QString earlierText = set ? QStringLiteral("^") : QStringLiteral("<<");
    const QString laterText = set ? QStringLiteral("v") : QStringLiteral(">>");
    for (int i = 0; i < 4; ++i) {
        const QIcon icon = ArrowIcon(i % 2 ? later : earlier);
        m_shift[i]->setIcon(icon);
        // Without the picture the button keeps a text arrow.
        m_shift[i]->setText(icon.isNull() ? (i % 2 ? laterText : earlierText) : QString());
    }
}

void CDgmDisplayOrderDlg::RefreshControls()
{
    bool spouseEarlier = false, spouseLater = false, siblingEarlier = false, siblingLater = false;
    int mode = 0;
    bool canSet = false, withinRow = false;
    if (m_view) {
        m_view->Drag().CanShiftSelectedBox(&spouseEarlier, &spouseLater, &siblingEarlier, &siblingLater);
        const auto &selected = m_view->SelectedBoxes();
        canSet = selected.size() == 1 && selected.front() != m_view->Drag().FixedPointBox();
        mode = m_view->GetMoveMode();
        withinRow = m_view->Drag().MoveWithinRow();
    }
    m_shift[0]->setEnabled(spouseEarlier);
    m_shift[1]->setEnabled(spouseLater);
    m_shift[2]->setEnabled(siblingEarlier);
    m_shift[3]->setEnabled(siblingLater);
    m_set->setEnabled(canSet);
    QRadioButton *radios[] = {m_boxBar, m_fixedPoint, m_tree, m_everything};
    for (int i = 0; i < 4; ++i)
        radios[i]->setChecked(mode == i + 1);
    {
        const QSignalBlocker block(m_withinRow);
        m_withinRow->setChecked(withinRow);
    }
    m_withinRow->setEnabled(mode == CRelTreeView::kMoveBoxBar);
}

int CDgmDisplayOrderDlg::TrackPosition(int scale)
{
    if (scale > 9999)
        return 1;
    if (scale > 250)
        return 41 - scale / 250;
    return 40;
}

int CDgmDisplayOrderDlg::ScaleAtPosition(int position)
{
    return 10250 - 250 * position;
}

QString CDgmDisplayOrderDlg::PercentText(int scale)
{
    const QString sign = scale < 0 ? QStringLiteral("-") : QString();
    const int a = std::abs(scale);
    if (a % 100 == 0)
        return sign + QString::number(a / 100) + QLatin1Char('%');
    if (a % 10 == 0)
        return sign + QStringLiteral("%1.%2%").arg(a / 100).arg((a % 100) / 10);
    return sign + QStringLiteral("%1.%2%").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

void CDgmDisplayOrderDlg::UpdateScale()
{
    if (!m_view)
        return;
    const int scale = m_view->Options().scaling;
    {
        m_updatingTrack = true;
        m_track->setValue(TrackPosition(scale));
        m_updatingTrack = false;
    }
    if (!m_scaleHasFocus)
        m_scale->setText(PercentText(scale));
}

// ---------------------------------------------------------------------------
// The controls

void CDgmDisplayOrderDlg::OnModeClicked()
{
    if (m_inModeClick)
        return;
    m_inModeClick = true;
    if (m_view) {
        if (m_boxBar->isChecked()) {
            m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        } else if (m_fixedPoint->isChecked()) {
            m_view->SetMoveMode(CRelTreeView::kMoveFixedPoint);
        } else if (m_tree->isChecked()) {
            m_view->SetMoveMode(CRelTreeView::kMoveTree);
        } else if (m_everything->isChecked()) {
            bool go = true;
            if (!m_view->PageBoundariesShown()) {
                go = UtMessageBox(this, QString::fromLatin1(kPageBoundariesQuestion), QString(), kMbOkCancel) == kIdOk;
                if (go && m_view)
                    m_view->ToggleShowPageBoundaries();
            }
            if (go && m_view)
                m_view->SetMoveMode(CRelTreeView::kMoveDiagram);
        }
    }
    RefreshControls();   // a refused choice checks the previous mode again
    m_inModeClick = false;
}

void CDgmDisplayOrderDlg::OnSetFixedPoint()
{
    if (m_view && m_view->SelectedBoxes().size() == 1) {
        m_view->Drag().SetFixedPointBox(m_view->SelectedBoxes().front());
        m_view->viewport()->update();
    }
    RefreshControls();
}

void CDgmDisplayOrderDlg::OnShift(int id)
{
    if (!m_view)
        return;
    if (m_view->BoxCommands().ShowsHiddenBoxes()) {
        UtMessageBox(this, QString::fromLatin1(kHiddenBoxesShown));
        return;
    }
    switch (id) {
    case 1702: m_view->Drag().ShiftSpouseBox(false); break;
    case 1703: m_view->Drag().ShiftSpouseBox(true); break;
    case 1704: m_view->Drag().ShiftSiblingBox(true); break;
    case 1705: m_view->Drag().ShiftSiblingBox(false); break;
    default: break;
    }
    if (m_view)
        RefreshControls();
}

void CDgmDisplayOrderDlg::OnTrack(int position)
{
    if (m_view)
        m_view->Geometry().SetScaleKeepingCentre(ScaleAtPosition(position));
}

void CDgmDisplayOrderDlg::OnScaleEdited()
{
    if (!m_view || !m_scaleHasFocus)
        return;
    QString text = m_scale->text().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double x = text.toDouble(&ok);
    if (ok && x >= 5 && x <= 500)
        m_view->Geometry().SetScaleKeepingCentre(int(std::lround(x * 100)));   // "12.34" is 1234, not 1233.99...
}

void CDgmDisplayOrderDlg::OnScaleFocusLost()
{
    m_scaleHasFocus = false;
    if (!m_view)
        return;
    QString text = m_scale->text().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double x = text.toDouble(&ok);
    const int scale =
        ok && std::isfinite(x) ? int(std::lround(std::clamp(x * 100, -1e9, 1e9))) : m_view->Options().scaling;
    if (scale == m_view->Options().scaling)
        UpdateScale();   // the text in its standard form
    else
        m_view->Geometry().SetScaleKeepingCentre(scale);   // kept within the view's limits
    UpdateScale();
}

bool CDgmDisplayOrderDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scale) {
        if (event->type() == QEvent::FocusIn)
            m_scaleHasFocus = true;
        else if (event->type() == QEvent::FocusOut)
            OnScaleFocusLost();
    }
    return QDialog::eventFilter(watched, event);
}
