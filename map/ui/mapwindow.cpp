#include "map/ui/mapwindow.h"
#include "core/appids.h"

#include "map/geocoder.h"
#include "map/tiledownloader.h"
#include "map/ui/mapicons.h"
#include "map/ui/mapuisink.h"
#include "map/ui/markersetdlg.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/accentpopup.h"
#include "ui/clipformats.h"
#include "ui/uiappsink.h"
#include "ui/commands/commandids.h"
#include "ui/splitmgr.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QFrame>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

// The location box: a click while another control has the focus takes the
// focus and selects the whole text (so a new place name replaces the old);
// once it has the focus a click places the caret as usual.
class CLocationClickFilter final : public QObject
{
public:
    explicit CLocationClickFilter(QLineEdit *edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // A click gives the focus before the press itself arrives.
            m_selectOnPress = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            return false;
        case QEvent::FocusOut:
            m_selectOnPress = false;
            return false;
        case QEvent::MouseButtonPress:
            if (!m_selectOnPress || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            m_selectOnPress = false;
            m_edit->selectAll();
            m_swallowRelease = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_swallowRelease)
                return false;
            // The release of the click that selected the text would place the caret.
            m_swallowRelease = false;
            return true;
        default:
            return false;
        }
    }

private:
    QLineEdit *m_edit;
    bool m_selectOnPress = false;
    bool m_swallowRelease = false;
};

constexpr int kMapGap = 5;
constexpr int kMapMargin = 10;
constexpr int kMapFitZoomLimit = 7;

// The first Place record a dragged node list stands for, and the fact that led
// to it (when a fact was dragged). The list is read through its checks: data
// of another running copy or of a project no longer open sets *foreign and
// names nothing; only a list of exactly one item is used.
CPlaRec *MapPlaceOfDropped(const QMimeData *data, CDataNode **fact, int *count, bool *foreign)
{
    *fact = nullptr;
    *count = 0;
    *foreign = false;
    RecordRefReadInfo info;
    const QList<CDataNode *> nodes = DecodeNodeRefList(data->data(UtClipboardFormatName(kClipDataNodeList)), &info);
    *count = info.codes;
    *foreign = info.foreign;
    if (info.codes != 1 || nodes.size() != 1)
        return nullptr;
    CDataNode *node = nodes.first();
    if (auto *place = dynamic_cast<CPlaRec *>(node))
        return place;
    if (node->GetTypeId() == TypeId::PLAC) {
        QString text;
        node->GetText(text);
        return FindPlaceRecordByText(text);
    }
    if (node->GetFieldType() && node->GetFieldType()->IsFact()) {
        *fact = node;
        return PlaceRecordOfFact(node);
    }
    return nullptr;
}

// "Check All": a click moves it from unchecked to checked, from checked to
// indeterminate and from indeterminate to unchecked.
// "Set Tasks": a button whose menu drops from its bottom-left corner, marked
// with a drop-down arrow at its right end (plain in the emulator-compatible
// look, where split buttons are not drawn).
class CMapTasksButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    static constexpr int kArrowWidth = 14;
    static bool ShowsArrow() { return !Prefs::emulatorCompatMode; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!ShowsArrow()) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        p.drawControl(QStyle::CE_PushButtonBevel, option);
        QStyleOptionButton label = option;
        label.rect = option.rect.adjusted(0, 0, -kArrowWidth, 0);
        p.drawControl(QStyle::CE_PushButtonLabel, label);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(option.rect.right() - kArrowWidth, option.rect.center().y() - 4, 9, 9);
        p.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    }
};

class CMapCheckAllBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                      : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
    }
};

} // namespace

// ===========================================================================
// CQkMapCtrl

CQkMapCtrl::CQkMapCtrl(CMapDlg *owner, QWidget *parent) : COSMCtrl(parent), m_owner(owner)
{
    setAcceptDrops(true);
}

void CQkMapCtrl::DeselectAll()
{
    COSMCtrl::DeselectAll();
    m_owner->CloseBalloon();
}

void CQkMapCtrl::OnMarkersChanging()
{
    if (m_owner->Balloon() && m_owner->Balloon()->isVisible())
        m_owner->CloseBalloon();
}

void CQkMapCtrl::ShowBalloonAtMarker(int index)
{
    if (index < 0 || index >= Markers().Count())
        return;
    QPointF p;
    if (!PositionToClient(Markers().At(index).position, &p))
        return;
    const QPoint at(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
    if (rect().contains(at))
        m_owner->Balloon()->ShowAt(static_cast<CMarkerRec *>(Markers().At(index).userData), mapTo(m_owner, at));
    else
        m_owner->CloseBalloon();
}

void CQkMapCtrl::OnMarkerClicked(Qt::KeyboardModifiers, const QPoint &, int index)
{
    QPointF p;
    if (!PositionToClient(Markers().At(index).position, &p))
        return;
    const QPoint at = mapTo(m_owner, QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5))));
    CMapBalloon *balloon = m_owner->Balloon();
    if (balloon->isVisible() && balloon->Element() == Markers().At(index).userData && balloon->Point() == at)
        m_owner->CloseBalloon();
    else
        ShowBalloonAtMarker(index);
}

bool CQkMapCtrl::AssignPlaceAt(CPlaRec *place, const QPoint &point, CDataNode *droppedNode)
{
    MapPosition position;
    if (!place || !ClientToPosition(QPointF(point), &position) || std::fabs(position.longitude) > 180
        || std::fabs(position.latitude) > 90)
        return false;
    const bool has = place->HasLatLong();
    const QString text = has ? QStringLiteral("The recorded latitude/longitude for the Place record will be changed to the specified location")
                             : QStringLiteral("The Place record will be assigned the latitude/longitude of the specified location");
    if (UtMessageBox(this, text, QStringLiteral("Lindorel"), kMbOkCancel) != kIdOk)
        return false;
    const bool undo = CUndoLog::IsRecording();
    if (undo)
        CUndoLog::BeginStep(has ? 189 : 188);
    place->SetLatLong(position.latitude, position.longitude, false);
    if (place->GetGeocodingState() == 1)
        place->SetGeocodingState(0);
    if (CMarkerSet *set = m_owner->CurrentSet())
        set->droppedNode = droppedNode ? droppedNode : place;
    CDataNode::BroadcastAndCommit();
    if (undo)
        CUndoLog::EndStep();
    update();
    return true;
}

void CQkMapCtrl::OnMarkerDropped(const QPoint &point, int index)
{
    setFocus();
    auto *element = static_cast<CMarkerRec *>(Markers().At(index).userData);
    const MapPosition start = DragStartPosition();
    if (!element || !element->place)
        return;
    CPlaRec *place = element->place;
    if (!AssignPlaceAt(place, point, place)) {
        if (index < Markers().Count())
            Markers().At(index).position = start;
        update();
    }
}

QList<CDataNode *> CQkMapCtrl::MarkerFacts(const MapMarker &marker) const
{
    auto *element = static_cast<CMarkerRec *>(marker.userData);
    return element ? element->facts : QList<CDataNode *>();
}

void CQkMapCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_owner->CloseBalloon();
        // The right button ends a select-area box without a box.
        if (m_owner->CancelRubberBand())
            return;
    }
    COSMCtrl::mousePressEvent(event);
}

void CQkMapCtrl::paintEvent(QPaintEvent *event)
{
    COSMCtrl::paintEvent(event);
    QPainter painter(this);
    m_owner->PaintOverlay(painter);
}

void CQkMapCtrl::resizeEvent(QResizeEvent *event)
{
    if (m_owner->Balloon() && m_owner->Balloon()->isVisible())
        m_owner->CloseBalloon();
    COSMCtrl::resizeEvent(event);
}

void CQkMapCtrl::dragEnterEvent(QDragEnterEvent *event)
{
    m_owner->CloseBalloon();
    if (event->mimeData()->hasFormat(UtClipboardFormatName(kClipDataNodeList))) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CQkMapCtrl::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(UtClipboardFormatName(kClipDataNodeList))) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    }
}

void CQkMapCtrl::dropEvent(QDropEvent *event)
{
    CDataNode *fact = nullptr;
    int count = 0;
    bool foreign = false;
    CPlaRec *place = MapPlaceOfDropped(event->mimeData(), &fact, &count, &foreign);
    event->setDropAction(Qt::LinkAction);
    event->accept();
    if (!place) {
        UtMessageBox(this, foreign ? QStringLiteral("Dragged item does not come from this project; drag it again from one of its windows")
                                   : QStringLiteral("Dragged item does not reference a Place record"));
        setFocus();
        return;
    }
    AssignPlaceAt(place, event->position().toPoint(), fact ? fact : place);
    setFocus();
}

// ===========================================================================
// CMapBalloon

namespace {

constexpr int kBalloonPointer = 10;     // the pointer's height above the body
constexpr int kBalloonPointerHalf = 8;  // half the pointer's base
const QSize kBalloonMinimum(288, 170);
QSize g_balloonSize;                     // shared by the run's balloons; empty until the first

} // namespace

QSize CMapBalloon::MinimumBalloonSize()
{
    return kBalloonMinimum;
}

QSize CMapBalloon::SharedSize()
{
    if (g_balloonSize.isEmpty())
        g_balloonSize = QSize(kBalloonMinimum.width() * 5 / 4, kBalloonMinimum.height() * 5 / 4);
    return g_balloonSize;
}

void CMapBalloon::ResetSharedSize()
{
    g_balloonSize = QSize();
}

CMapBalloon::CMapBalloon(CMapDlg *owner) : QFrame(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("895"));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::Button, QColor(255, 255, 225));
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    auto *top = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("2848"));
    m_title->setTextFormat(Qt::RichText);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    connect(m_title, &QLabel::linkActivated, this, [this]() {
        if (m_element && m_element->place)
            GetMapUiSink().ShowInPropertyBox(m_element->place);
    });
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("9999"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, m_owner, [this]() { m_owner->CloseBalloon(); });
    top->addWidget(m_title, 1);
    top->addWidget(close);
    layout->addLayout(top);
    // The list's one column heading, drawn as a header section.
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setFrameShape(QFrame::StyledPanel);
    m_heading->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(m_heading);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2302"));
    connect(m_list, &QListWidget::currentRowChanged, this, [this]() { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (auto *fact = static_cast<CDataNode *>(item->data(Qt::UserRole).value<void *>()))
            GetMapUiSink().ShowInPropertyBox(fact);
    });
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    m_findButton = new QToolButton(this);
    m_findButton->setObjectName(QString::number(CommandId::MapFindPlace));
    m_findButton->setText(QStringLiteral("Find Event in List"));
    m_findButton->setAutoRaise(true);
    connect(m_findButton, &QToolButton::clicked, this, [this]() {
        CMarkerSet *set = m_owner->CurrentSet();
        CDataNode *fact = CurrentFact();
        if (!set || set->Kind() != CMarkerSet::Individuals || !fact)
            return;
        if (!set->SelectByRecord(fact, true))
            UtMessageBox(this, QStringLiteral("Not found"));
    });
    m_menu = new QMenu(this);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QString::number(CommandId::MapBalloonMenu));
    m_menuButton->setText(QStringLiteral("Menu"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, [this]() { PlaceMenu(); });
    m_boxButton = new QToolButton(this);
    m_boxButton->setObjectName(QString::number(CommandId::LocateInPropertyBox));
    m_boxButton->setText(QStringLiteral("Locate in Property Box"));
    m_boxButton->setAutoRaise(true);
    connect(m_boxButton, &QToolButton::clicked, this, [this]() {
        if (CDataNode *fact = CurrentFact())
            GetMapUiSink().ShowInPropertyBox(fact);
    });
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_menuButton);
    buttons->addWidget(m_boxButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setMinimumSize(kBalloonMinimum);
    resize(SharedSize());
    UpdateButtons();
    hide();
}

QMenu *CMapBalloon::PlaceMenu()
{
    m_menu->clear();
    auto add = [this](const QString &text, int id, const std::function<void()> &run) {
        QAction *action = m_menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    add(QStringLiteral("Find Place in List"), 3001, [this]() {
        if (CMarkerSet *set = m_owner->CurrentSet(); set && m_element && m_element->place)
            set->SelectByPlace(m_element->place, true);
    });
    add(QStringLiteral("Show Place in Property Box"), 3002, [this]() {
        if (m_element && m_element->place)
            GetMapUiSink().ShowInPropertyBox(m_element->place);
    });
    QString centre = QStringLiteral("Centre Map Here");
    if (Prefs::language == 1)
        UtToAmericanSpelling(centre);
    add(centre, 3006, [this]() {
        // After the menu has gone: centring may close the balloon.
        CPlaRec *place = m_element ? m_element->place : nullptr;
        if (!place)
            return;
        QPointer<CMapDlg> owner(m_owner);
        QTimer::singleShot(0, m_owner, [owner, place]() {
            double lat = 0, lon = 0;
            if (owner && !place->IsDeleted() && place->GetLatLong(&lat, &lon))
                owner->MapCtrl()->SetCenter(MapPosition(lon, lat), Prefs::mapZoomAnimation);
        });
    });
    m_menu->addSeparator();
    const bool individuals = m_owner->CurrentSet() && m_owner->CurrentSet()->Kind() == CMarkerSet::Individuals;
    QAction *selected = add(QStringLiteral("List Selected Events at this Location"), 3003, [this]() { SetMode(1); });
    selected->setCheckable(true);
    selected->setChecked(m_mode == 1);
    selected->setEnabled(individuals);
    QAction *all = add(QStringLiteral("List All Events at this Location"), 3004, [this]() { SetMode(2); });
    all->setCheckable(true);
    all->setChecked(m_mode == 2);
    return m_menu;
}

CDataNode *CMapBalloon::CurrentFact() const
{
    QListWidgetItem *item = m_list->currentItem();
    return item ? static_cast<CDataNode *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

void CMapBalloon::UpdateButtons()
{
    const bool row = CurrentFact() != nullptr;
    CMarkerSet *set = m_owner->CurrentSet();
    m_findButton->setEnabled(row && set && set->Kind() == CMarkerSet::Individuals);
    m_boxButton->setEnabled(row);
}

QRect CMapBalloon::BodyRect() const
{
    return m_pointerBelow ? QRect(0, 0, width(), height() - kBalloonPointer)
                          : QRect(0, kBalloonPointer, width(), height() - kBalloonPointer);
}

QRect CMapBalloon::GripRect() const
{
    const QRect body = BodyRect();
    return QRect(body.right() - 13, body.bottom() - 13, 9, 9);
}

void CMapBalloon::ShowAt(CMarkerRec *element, const QPoint &point)
{
    m_element = element;
    m_set = element ? element->set : nullptr;
    m_place = element ? element->place : nullptr;
    m_point = point;
    m_mode = !element ? 0 : (element->set && element->set->Kind() == CMarkerSet::Places ? 2 : 1);
    resize(SharedSize());
    Place();
    Fill();
    show();
    raise();
}

// Below the marker with the pointer's tip on it, kept inside the window; above
// it (the pointer underneath) when there is no room below.
void CMapBalloon::Place()
{
    const int w = width(), h = height();
    int x = qBound(0, m_point.x() - w / 2, qMax(0, m_owner->width() - w));
    int y = m_point.y();
    m_pointerBelow = y + h > m_owner->height() && m_point.y() - h >= 0;
    if (m_pointerBelow)
        y = m_point.y() - h;
    move(x, y);
    m_pointerX = qBound(kBalloonPointerHalf + 6, m_point.x() - x, w - kBalloonPointerHalf - 6);
    const QRect body = BodyRect();
    layout()->setContentsMargins(6, body.top() + 4, 6, height() - body.bottom() + 6);
    Shape();
}

QPainterPath CMapBalloon::OutlinePath() const
{
    const QRectF body = QRectF(BodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 4, 4);
    QPolygonF pointer;
    const double edge = m_pointerBelow ? body.bottom() - 1 : body.top() + 1;
    const double tip = m_pointerBelow ? height() - 0.5 : 0.5;
    pointer << QPointF(m_pointerX - kBalloonPointerHalf, edge) << QPointF(m_pointerX + 0.5, tip)
            << QPointF(m_pointerX + kBalloonPointerHalf + 1, edge);
    QPainterPath arrow;
    arrow.addPolygon(pointer);
    arrow.closeSubpath();
    return path.united(arrow);
}

void CMapBalloon::Shape()
{
    // The window's shape: the rounded body and the pointer.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(BodyRect()), 4, 4);
    QPolygonF pointer;
    const QRect body = BodyRect();
    const int edge = m_pointerBelow ? body.bottom() : body.top() + 1;
    const int tip = m_pointerBelow ? height() : 0;
    pointer << QPointF(m_pointerX - kBalloonPointerHalf, edge) << QPointF(m_pointerX + 0.5, tip)
            << QPointF(m_pointerX + kBalloonPointerHalf + 1, edge);
    QPainterPath arrow;
    arrow.addPolygon(pointer);
    arrow.closeSubpath();
    setMask(QRegion(outline.united(arrow).toFillPolygon().toPolygon()));
    update();
}

void CMapBalloon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = OutlinePath();
    p.fillPath(path, palette().color(QPalette::Window));
    p.setPen(QPen(QColor(0xDF, 0xDF, 0xDF), 1));
    p.drawPath(path);
    // The size grip: three short diagonals in the body's corner.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect grip = GripRect();
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    for (int i = 0; i < 3; ++i) {
        const int d = 3 * i;
        p.drawLine(grip.right() - d, grip.bottom(), grip.right(), grip.bottom() - d);
    }
}

void CMapBalloon::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QRect grip = GripRect();
    if (event->button() == Qt::LeftButton && at.x() >= grip.left() && at.y() >= grip.top()) {
        m_resizing = true;
        m_resizePress = mapTo(m_owner, at);
        m_resizeStart = size();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

// Resizing keeps the balloon centred on its marker and never makes it smaller
// than the smallest balloon; the new size becomes the run's balloon size.
void CMapBalloon::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!m_resizing) {
        const QRect grip = GripRect();
        if (at.x() > grip.left() && at.y() > grip.top() - 12)
            setCursor(Qt::SizeFDiagCursor);
        else
            unsetCursor();
        QFrame::mouseMoveEvent(event);
        return;
    }
    // Measured in the window: the balloon itself moves while it grows.
    const QPoint moved = mapTo(m_owner, at) - m_resizePress;
    const int w = qMax(kBalloonMinimum.width(), m_resizeStart.width() + 2 * moved.x());
    const int h = qMax(kBalloonMinimum.height(), m_resizeStart.height() + moved.y());
    if (QSize(w, h) == size())
        return;
    g_balloonSize = QSize(w, h);
    resize(g_balloonSize);
    Place();
}

void CMapBalloon::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_resizing && event->button() == Qt::LeftButton) {
        m_resizing = false;
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void CMapBalloon::SetMode(int mode)
{
    if (mode == 1 && !(m_element && m_element->set && m_element->set->Kind() == CMarkerSet::Individuals))
        return;
    m_mode = mode;
    Fill();
}

void CMapBalloon::Detach()
{
    m_element = nullptr;
}

void CMapBalloon::Fill()
{
    m_list->clear();
    if (!m_element || !m_element->place) {
        m_title->clear();
        m_heading->clear();
        return;
    }
    m_title->setText(QStringLiteral("<a href=\"place\">%1</a>").arg(m_element->place->GetPlaceName().toHtmlEscaped()));
    QList<CDataNode *> facts;
    if (m_mode == 1) {
        // A family's fact stands under both partners' rows: listed once.
        for (CDataNode *fact : m_element->facts)
            if (!facts.contains(fact))
                facts.append(fact);
    } else {
        for (int kind : {int(RecordKind::Individual), int(RecordKind::Family)}) {
            CDataNode *root = CDataNode::GetRecordRoot(kind);
            for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
                if (r->IsDeleted())
                    continue;
                for (CDataNode *c = r->GetFirstChild(); c; c = c->GetNextSibling())
                    if (c->GetFieldType() && c->GetFieldType()->IsFact() && PlaceRecordOfFact(c) == m_element->place)
                        facts.append(c);
            }
        }
    }
    m_heading->setText(m_mode == 1 ? QStringLiteral("Selected Events") : QStringLiteral("All Events"));
    // In date order; undated events first, then in the order met.
    QList<std::pair<DTDate, bool>> keys;
    keys.reserve(facts.size());
    for (CDataNode *fact : facts) {
        DTDate date;
        const bool dated = GetFactSortDate(fact, &date);
        keys.append({date, dated});
    }
    QList<int> order(facts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        if (keys[a].second != keys[b].second)
            return !keys[a].second;
        return keys[a].second && keys[a].first.SortCompare(keys[b].first) < 0;
    });
    QList<CDataNode *> sorted;
    for (int i : order)
        sorted.append(facts[i]);
    facts = sorted;
    for (CDataNode *fact : facts) {
        QString date;
        if (CDataNode *d = fact->FindDate())
            d->GetText(date);
        QString label = fact->GetTypeLabel();
        if (label.isEmpty())
            label = QStringLiteral("fact/event");
        QString owner;
        if (CRecordNode *record = fact->GetOwnerRecord()) {
            if (record->GetRecordKind() == int(RecordKind::Family))
                static_cast<CFamRec *>(record)->GetCoupleText(owner, false);
            else
                record->GetDisplayText(owner);
        }
        QString text = date.trimmed().isEmpty() ? QString() : date.trimmed() + QStringLiteral(": ");
        text += label + QStringLiteral(" of ") + owner.trimmed();
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(fact));
    }
    if (facts.isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("No Events"), m_list);
        none->setFlags(Qt::ItemIsEnabled);
    }
    UpdateButtons();
}

// ===========================================================================
// CMapDlg

CMapDlg::CMapDlg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("755"));
    setAutoFillBackground(true);
    if (CUSplitMgr::SavedPosition(kMapSplitSlot) >= 0)
        m_splitterWanted = CUSplitMgr::SavedPosition(kMapSplitSlot);
    m_providers[0] = std::make_unique<COSMCtrlMapnikTileProvider>();
    m_providers[1] = std::make_unique<COSMCtrlCyclemapTileProvider>();
    m_providers[2] = std::make_unique<COSMCtrlMapquestOSMTileProvider>();
    m_providers[3] = std::make_unique<COSMCtrlMapquestOpenAerialTileProvider>();
    m_providers[4] = std::make_unique<COSMCtrlNlsProvider>();
    m_providers[5] = std::make_unique<COSMCtrlOpenMapSurferProvider>();

    auto *label = new QLabel(QStringLiteral("Marker Set:"), this);
    label->setObjectName(QStringLiteral("setLabel"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("2709"));
    m_combo->setIconSize(QSize(16, 16));
    connect(m_combo, &QComboBox::currentIndexChanged, this, &CMapDlg::OnComboChanged);
    m_tasks = new CMapTasksButton(QStringLiteral("Set Tasks"), this);
    m_tasks->setObjectName(QStringLiteral("2845"));
    connect(m_tasks, &QPushButton::clicked, this, &CMapDlg::OnSetTasks);
    m_checkAll = new CMapCheckAllBox(QStringLiteral("Check All"), this);
    m_checkAll->setObjectName(QStringLiteral("2713"));
    m_checkAll->setTristate(true);
    connect(m_checkAll, &QCheckBox::clicked, this, &CMapDlg::OnCheckAll);
    m_expand = new QPushButton(QStringLiteral("Expand All"), this);
    m_expand->setObjectName(QStringLiteral("1702"));
    connect(m_expand, &QPushButton::clicked, this, [this]() {
        if (!m_current)
            return;
        m_current->ExpandAll(m_expand->text() == QLatin1String("Expand All"));
        UpdateControls();
    });
    m_factTypes = new QPushButton(QStringLiteral("Fact Types..."), this);
    m_factTypes->setObjectName(QStringLiteral("1704"));
    connect(m_factTypes, &QPushButton::clicked, this, [this]() {
        if (m_current && m_current->Kind() == CMarkerSet::Individuals)
            MapRunFactTypesDialog(this, m_current);
        RefreshMarkers();
        UpdateControls();
    });
    m_records = new QPushButton(QStringLiteral("Records..."), this);
    m_records->setObjectName(QStringLiteral("2451"));
    connect(m_records, &QPushButton::clicked, this, [this]() {
        if (m_current && MapChooseRecords(this, m_current)) {
            RefreshMarkers();
            UpdateControls();
        }
    });
    m_locationLabel = new QLabel(QStringLiteral("Location:"), this);
    m_locationLabel->setObjectName(QStringLiteral("2330"));
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("2849"));
    InstallAccentPopup(m_location);
    new CLocationClickFilter(m_location);
    // Enter runs the place search.
    connect(m_location, &QLineEdit::returnPressed, this, &CMapDlg::OnGeocodeSearch);
    // The small tool bar right of the location box: the search, and the
    // map-type drop-down (types, the web maps, Options...).
    m_searchBar = new QWidget(this);
    m_searchBar->setObjectName(QStringLiteral("2814"));
    auto *barRow = new QHBoxLayout(m_searchBar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(1);
    m_searchButton = new QToolButton(m_searchBar);
    m_searchButton->setObjectName(QString::number(kMapCmdSearch));
    m_searchButton->setAutoRaise(true);
    m_searchButton->setIcon(UiCommandIcon(CommandId::EditFind, devicePixelRatioF()));
    m_searchButton->setIconSize(QSize(16, 16));
    m_searchButton->setToolTip(QStringLiteral("Find Location"));
    connect(m_searchButton, &QToolButton::clicked, this, [this]() { OnCommand(kMapCmdSearch); });
    m_typeButton = new QToolButton(m_searchBar);
    m_typeButton->setObjectName(QString::number(kMapCmdTypeMenu));
    m_typeButton->setAutoRaise(true);
    m_typeButton->setIcon(UiCommandIcon(CommandId::ViewMapWindow, devicePixelRatioF()));
    m_typeButton->setIconSize(QSize(16, 16));
    m_typeButton->setToolTip(QStringLiteral("Map Type"));
    // The whole button opens the menu; it is filled afresh each time.
    m_typeMenu = new QMenu(m_typeButton);
    m_typeMenu->setObjectName(QStringLiteral("mapTypeMenu"));
    m_typeButton->setMenu(m_typeMenu);
    m_typeButton->setPopupMode(QToolButton::InstantPopup);
    connect(m_typeMenu, &QMenu::aboutToShow, this, [this]() { FillMapTypeMenu(m_typeMenu); });
    connect(m_typeMenu, &QMenu::triggered, this, [this](QAction *action) {
        if (const int id = action->data().toInt(); id && action->isEnabled())
            OnCommand(id);
    });
    // Without the picture strips (no image folder) the buttons say what they are.
    m_searchButton->setText(QStringLiteral("Find"));
    m_typeButton->setText(QStringLiteral("Map"));
    for (QToolButton *b : {m_searchButton, m_typeButton})
        b->setToolButtonStyle(b->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    barRow->addWidget(m_searchButton);
    barRow->addWidget(m_typeButton);
    m_geoNote = new QLabel(this);
    m_geoNote->setObjectName(QStringLiteral("geocodingNote"));
    m_geoNote->setWordWrap(true);
    QPalette notePal = m_geoNote->palette();
    notePal.setColor(QPalette::WindowText, QColor(110, 80, 0));
    m_geoNote->setPalette(notePal);

    m_map = new CQkMapCtrl(this, this);
    m_map->setObjectName(QStringLiteral("65535"));
    m_map->SetDistanceUnits(Prefs::mapUnits == 0 ? 2 : 1);
    m_map->SetUserAgent(MapUserAgent());
    m_map->SetHandler(this);
    MapMakeMarkerIcons(&m_map->Markers().Icons());
    SelectMapType(Prefs::mapPrefType == 1 ? 4 : 0, true);
    m_map->SetWheelZoom(true);
    m_map->SetAnimationEnabled(Prefs::mapZoomAnimation);
    m_map->SetDownloadTiles(true);

    // What the geocoder tells the user: it stopped for this run, or automatic
    // geocoding was switched off.
    connect(&CGeoClient::Instance(), &CGeoClient::notice, this, [this](int kind, const QString &link) {
        m_geoNotice = kind == 2 ? QStringLiteral("Geocoding has stopped for the rest of this session.")
                                : QStringLiteral("Automatic geocoding has been switched off: too many places could not be found.");
        if (!link.isEmpty())
            m_geoNotice += QStringLiteral(" <a href=\"%1\">More information</a>").arg(link.toHtmlEscaped());
        UpdateControls();
        Relayout();
    });
    m_geoNote->setOpenExternalLinks(true);

    // Tiles that cannot be fetched: said above the map, with the server's host.
    m_tileNote = new QLabel(this);
    m_tileNote->setObjectName(QStringLiteral("tileNote"));
    m_tileNote->setWordWrap(true);
    m_tileNote->setPalette(notePal);
    m_tileNote->hide();
    connect(m_map, &COSMCtrl::tileLoadingChanged, this, &CMapDlg::UpdateTileNote);

    m_balloon = new CMapBalloon(this);
    resize(900, 600);
    Relayout();
    UpdateTileNote();
    ShowWorld();
    GoHome(false);
    // The zoom keys: Ctrl+L and Ctrl+K in the whole window, the keypad's plus
    // and minus on the map (the location box takes them as text).
    const struct { QKeySequence keys; int id; bool mapOnly; } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_L), kMapCmdZoomIn, false},
        {QKeySequence(Qt::CTRL | Qt::Key_K), kMapCmdZoomOut, false},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), kMapCmdZoomIn, true},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), kMapCmdZoomOut, true}};
    for (const auto &key : keys) {
        QWidget *on = key.mapOnly ? static_cast<QWidget *>(m_map) : static_cast<QWidget *>(this);
        auto *action = new QAction(on);
        action->setShortcut(key.keys);
        action->setShortcutContext(key.mapOnly ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
        const int id = key.id;
        connect(action, &QAction::triggered, this, [this, id]() { OnCommand(id); });
        on->addAction(action);
    }
    // The window's focus goes on to the map (not taken here: the window may
    // not be part of its frame yet).
    setFocusProxy(m_map);
    UpdateControls();
}

CMapDlg::~CMapDlg()
{
    delete m_slider;   // its closing notice comes to this window
    m_map->SetHandler(nullptr);
    m_map->DeleteAllMarkers();
    m_sets.clear();
}

bool CMapDlg::SelectMapType(int type, bool providerFirst)
{
    static const char *const kSubfolders[5] = {"Standard OSM", "Cyclemap", "MapquestOSM", "MapquestOpenAerial", "NLS"};
    if (type < 0 || type > 4)
        type = 0;
    // A style without a tile server would leave the map empty: the standard
    // style shows instead.
    if (!m_providers[type]->HasServer())
        type = 0;
    const QString base = GetUiAppSink().AppFolder(AppFolder::Map);
    const QString folder = base.isEmpty() ? QString() : base + QStringLiteral("/Cache/") + QLatin1String(kSubfolders[type]);
    m_map->SetTileBackground(type == 4);
    m_map->SetAttributionKind(type == 4 ? 3 : 1);
    if (providerFirst) {
        m_map->SetCacheFolder(folder);
        m_map->SetTileProvider(m_providers[type].get());
    } else {
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        m_map->SetCacheFolder(folder);
        m_map->SetTileProvider(m_providers[type].get());
    }
    return !base.isEmpty();
}

int CMapDlg::CurrentMapType() const
{
    for (int i = 0; i < 5; ++i)
        if (m_map->TileProvider() == m_providers[i].get())
            return i;
    return 0;
}

void CMapDlg::ShowWorld()
{
    ViewWorld(false);
}

void CMapDlg::FitMarkers()
{
    CloseBalloon();
    MapPosition nw, se;
    m_map->GetMarkerBounds(false, &nw, &se);
    if (m_map->Markers().Count() == 0 || !m_map->ZoomToBounds(nw, se, false, kMapFitZoomLimit, 30))
        ShowWorld();
}

QString CMapDlg::MakeUniqueSetName(const QString &wanted) const
{
    auto taken = [this](const QString &name) {
        for (const auto &s : m_sets)
            if (s->name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (wanted.isEmpty())
        return QString();
    if (!taken(wanted))
        return wanted;
    for (int i = 2; i <= 10000; ++i) {
        const QString name = QStringLiteral("%1 (%2)").arg(wanted).arg(i);
        if (!taken(name))
            return name;
    }
    return QString();
}

int CMapDlg::ChooseMarkerImage(int preferred) const
{
    int used[12] = {};
    for (const auto &s : m_sets)
        if (s->image >= 0 && s->image < 12)
            ++used[s->image];
    if (preferred >= 0 && preferred < 12 && used[preferred] == 0)
        return preferred;
    for (int group = 0; group < 3; ++group)
        if (!used[group * 4] && !used[group * 4 + 1] && !used[group * 4 + 2] && !used[group * 4 + 3])
            return 5 * group;
    int best = 0;
    for (int i = 1; i < 12; ++i)
        if (used[i] < used[best])
            best = i;
    return best;
}

CMarkerSet *CMapDlg::CreateMarkerSet(const QString &name, int kind, int image)
{
    std::unique_ptr<CMarkerSet> set = MakeMarkerSet(this, kind);
    if (!set->Create(this, QRect(kMapMargin, 100, 200, 200)))
        return nullptr;
    set->name = name;
    set->image = image;
    CMarkerSet *raw = set.get();
    m_sets.push_back(std::move(set));
    raw->ShowList(false);
    RebuildCombo();
    SelectSet(raw);
    Relayout();
    return raw;
}

void CMapDlg::RebuildCombo()
{
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    // The top set (drawn last) is listed first.
    for (auto it = m_sets.rbegin(); it != m_sets.rend(); ++it)
        m_combo->addItem(QIcon(QPixmap::fromImage(MapSmallMarkerImage((*it)->image))), (*it)->name,
                         QVariant::fromValue<void *>(it->get()));
    const int index = m_combo->findData(QVariant::fromValue<void *>(m_current));
    m_combo->setCurrentIndex(index);
}

void CMapDlg::SelectSet(CMarkerSet *set)
{
    const int index = m_combo->findData(QVariant::fromValue<void *>(set));
    if (index >= 0 && index != m_combo->currentIndex())
        m_combo->setCurrentIndex(index);   // runs OnComboChanged
    else
        OnComboChanged(index);
}

void CMapDlg::OnComboChanged(int index)
{
    CloseBalloon();
    auto *set = index >= 0 ? static_cast<CMarkerSet *>(m_combo->itemData(index).value<void *>()) : nullptr;
    if (set != m_current) {
        if (m_current)
            m_current->ShowList(false);
        m_current = set;
        if (m_current) {
            Relayout();
            m_current->ShowList(true);
        }
    }
    UpdateControls();
}

void CMapDlg::DeleteMarkerSet(CMarkerSet *set)
{
    if (!set)
        return;
    CloseBalloon();
    const int comboIndex = m_combo->findData(QVariant::fromValue<void *>(set));
    if (set == m_current)
        m_current = nullptr;
    m_map->DeleteAllMarkers();
    m_sets.erase(std::remove_if(m_sets.begin(), m_sets.end(),
                                [set](const std::unique_ptr<CMarkerSet> &s) { return s.get() == set; }),
                 m_sets.end());
    RebuildCombo();
    if (m_combo->count() > 0)
        SelectSet(static_cast<CMarkerSet *>(m_combo->itemData(qMin(comboIndex, m_combo->count() - 1)).value<void *>()));
    RefreshMarkers();
    UpdateControls();
}

void CMapDlg::MoveCurrentSet(int how)
{
    auto it = std::find_if(m_sets.begin(), m_sets.end(),
                           [this](const std::unique_ptr<CMarkerSet> &s) { return s.get() == m_current; });
    if (it == m_sets.end())
        return;
    const size_t i = size_t(it - m_sets.begin());
    const size_t last = m_sets.size() - 1;
    switch (how) {
    case 0:
        if (i < last)
            std::rotate(m_sets.begin() + i, m_sets.begin() + i + 1, m_sets.end());
        break;
    case 1:
        if (i < last)
            std::swap(m_sets[i], m_sets[i + 1]);
        break;
    case 2:
        if (i > 0)
            std::swap(m_sets[i], m_sets[i - 1]);
        break;
    case 3:
        if (i > 0)
            std::rotate(m_sets.begin(), m_sets.begin() + i, m_sets.begin() + i + 1);
        break;
    default: break;
    }
    RebuildCombo();
    RefreshMarkers();
}

void CMapDlg::NewSetFor(const QString &wanted, int kind, int preferredImage, bool fill)
{
    const QString name = MakeUniqueSetName(wanted);
    CMarkerSet *set = name.isEmpty() ? nullptr : CreateMarkerSet(name, kind, ChooseMarkerImage(preferredImage));
    if (!set) {
        RefreshMarkers();
        ShowWorld();
        return;
    }
    if (fill)
        set->FillAll();
    else
        set->Clear();
}

void CMapDlg::FinishSet()
{
    RefreshMarkers();
    if (m_current && m_current->IsWaitingForGeocoding())
        ShowWorld();
    else
        FitMarkers();
    UpdateControls();
}

void CMapDlg::ShowAllIndividuals()
{
    NewSetFor(QStringLiteral("All Individuals"), CMarkerSet::Individuals, 0, true);
    FinishSet();
}

void CMapDlg::ShowAllPlaces()
{
    NewSetFor(QStringLiteral("All Places"), CMarkerSet::Places, 1, true);
    FinishSet();
}

void CMapDlg::BeginIndividualsSet(const QString &name)
{
    NewSetFor(name, CMarkerSet::Individuals, 0, false);
}

void CMapDlg::AddIndividual(CRecordNode *record)
{
    if (m_current)
        m_current->AddRecord(record);
}

void CMapDlg::EndIndividualsSet()
{
    if (m_current)
        m_current->RebuildMarkerArray();
    FinishSet();
}

void CMapDlg::BeginPlacesSet(const QString &name)
{
    NewSetFor(name, CMarkerSet::Places, 1, false);
}

void CMapDlg::AddPlace(CRecordNode *record)
{
    AddIndividual(record);
}

void CMapDlg::EndPlacesSet()
{
    EndIndividualsSet();
}

void CMapDlg::RefreshMarkers()
{
    m_map->DeleteAllMarkers();
    for (const auto &set : m_sets) {
        for (const auto &element : set->MarkerArray()) {
            double lat = 0, lon = 0;
            if (!element->place || !element->place->GetLatLong(&lat, &lon))
                continue;
            const int index = m_map->AddMarker(lat, lon, set->image, element.get());
            m_map->Markers().At(index).tooltip = element->place->GetPlaceName();
        }
    }
    if (m_slider) {
        UpdateSliderRange(false);
        ApplyDateFilter();
    }
    m_map->update();
}

void CMapDlg::ClearSets()
{
    CloseBalloon();
    m_map->DeleteAllMarkers();
    for (const auto &set : m_sets)
        set->Clear();
    m_map->update();
    UpdateControls();
}

CRecordNode *CMapDlg::GetSelectedRecord() const
{
    return m_current ? m_current->GetSelectedRecord() : nullptr;
}

void CMapDlg::OnUpdate(BroadcastHint hint)
{
    switch (hint) {
    case BroadcastHint::DataChanged:
    case BroadcastHint::RecordListOptionsChanged:
    case BroadcastHint::GeocodingFreed: {
        bool changed = false;
        for (const auto &set : m_sets)
            changed = set->OnUpdate(hint) || changed;
        if (!changed)
            return;
        CMarkerSet *ballonSet = m_balloon->isVisible() ? m_balloon->RememberedSet() : nullptr;
        CPlaRec *balloonPlace = m_balloon->RememberedPlace();
        RefreshMarkers();
        UpdateControls();
        if (m_balloon->isVisible()) {
            CMarkerRec *again = nullptr;
            for (int i = 0; i < m_map->Markers().Count() && !again; ++i) {
                auto *e = static_cast<CMarkerRec *>(m_map->Markers().At(i).userData);
                if (e && e->set == ballonSet && e->place == balloonPlace && balloonPlace && !balloonPlace->IsDeleted())
                    again = e;
            }
            if (again)
                m_balloon->ShowAt(again, m_balloon->Point());
            else
                CloseBalloon();
        }
        break;
    }
    case BroadcastHint::ClearContents:
    case BroadcastHint::DataReloaded:
        ClearSets();
        break;
    case BroadcastHint::FontsChanged:
        m_map->ApplyCopyrightFont();
        break;
    case BroadcastHint::MapOptionsChanged:
        // The tile servers may have changed: a style left without one goes.
        if (!m_providers[CurrentMapType()]->HasServer())
            SelectMapType(0);
        m_map->SetAnimationEnabled(Prefs::mapZoomAnimation);
        m_map->SetDistanceUnits(Prefs::mapUnits == 0 ? 2 : 1);
        // The time slider's filter follows the hide-undated setting.
        if (m_slider)
            ApplyDateFilter();
        m_map->update();
        // A geocoding service may have been set or removed.
        UpdateControls();
        break;
    default: break;
    }
}

void CMapDlg::OnMarkerArrayChanged(CMarkerSet *)
{
    RefreshMarkers();
    UpdateControls();
}

void CMapDlg::SelectMarker(CMarkerRec *element)
{
    const int index = m_map->Markers().FindByData(element);
    if (index >= 0)
        m_map->ShowBalloonAtMarker(index);
}

void CMapDlg::ShowBalloonFor(CMarkerRec *element)
{
    SelectMarker(element);
}

void CMapDlg::CloseBalloon()
{
    if (m_balloon && m_balloon->isVisible()) {
        m_balloon->hide();
        m_balloon->Detach();
    }
}

void CMapDlg::UpdateControls()
{
    bool anyChecked = false, anyUnchecked = false, anyExpanded = false, anyCollapsed = false;
    if (m_current) {
        m_current->GetCheckState(&anyChecked, &anyUnchecked);
        m_current->GetExpandState(&anyExpanded, &anyCollapsed);
    }
    {
        const QSignalBlocker block(m_checkAll);
        m_checkAll->setCheckState(anyChecked && anyUnchecked ? Qt::PartiallyChecked
                                  : anyChecked              ? Qt::Checked
                                                            : Qt::Unchecked);
        m_checkAll->setEnabled(anyChecked || anyUnchecked);
    }
    m_expand->setText(anyExpanded && !anyCollapsed ? QStringLiteral("Collapse All") : QStringLiteral("Expand All"));
    m_expand->setEnabled(anyExpanded || anyCollapsed);
    m_records->setEnabled(m_current != nullptr);
    m_factTypes->setEnabled(m_current && m_current->Kind() == CMarkerSet::Individuals);
    m_combo->setEnabled(m_combo->count() > 0);
    m_tasks->setEnabled(true);
    const bool noService = !GeoIsConfigured() && Prefs::mapAutoGeocoding;
    const QString note = noService ? GeoNotConfiguredText() : m_geoNotice;
    const bool relayout = note.isEmpty() != m_geoNote->text().isEmpty();
    m_geoNote->setText(note);
    m_geoNote->setVisible(!note.isEmpty());
    if (relayout)
        Relayout();
}

void CMapDlg::OnCheckAll()
{
    if (m_current)
        m_current->CheckAll(m_checkAll->checkState() == Qt::Checked);
    UpdateControls();
    RefreshMarkers();
}

void CMapDlg::OnSetTasks()
{
    QMenu menu(this);
    QAction *add = menu.addAction(QStringLiteral("Add Marker Set..."));
    QAction *edit = menu.addAction(QStringLiteral("Edit Marker Set..."));
    QAction *del = menu.addAction(QStringLiteral("Delete Marker Set"));
    QMenu *rearrange = menu.addMenu(QStringLiteral("Rearrange"));
    QAction *top = rearrange->addAction(QStringLiteral("Move Set To Top"));
    QAction *up = rearrange->addAction(QStringLiteral("Move Set One Up"));
    QAction *down = rearrange->addAction(QStringLiteral("Move Set One Down"));
    QAction *bottom = rearrange->addAction(QStringLiteral("Move Set To Bottom"));
    edit->setEnabled(m_current != nullptr);
    del->setEnabled(m_current != nullptr);
    rearrange->setEnabled(m_current != nullptr);
    QAction *chosen = menu.exec(m_tasks->mapToGlobal(QPoint(0, m_tasks->height())));
    if (!chosen)
        return;
    if (chosen == add) {
        CMarkerSetDlg dlg(this, nullptr, ChooseMarkerImage(7));
        if (dlg.exec() == QDialog::Accepted) {
            if (CMarkerSet *set = CreateMarkerSet(dlg.Name(), dlg.Kind(), dlg.Image())) {
                set->Clear();
                MapChooseRecords(this, set);
            }
            RefreshMarkers();
            UpdateControls();
        }
    } else if (chosen == edit && m_current) {
        CMarkerSetDlg dlg(this, m_current, m_current->image);
        if (dlg.exec() == QDialog::Accepted) {
            m_current->name = dlg.Name();
            m_current->image = dlg.Image() >= 0 ? dlg.Image() : m_current->image;
            RebuildCombo();
            RefreshMarkers();
        }
    } else if (chosen == del) {
        DeleteMarkerSet(m_current);
    } else if (chosen == top) {
        MoveCurrentSet(0);
    } else if (chosen == up) {
        MoveCurrentSet(1);
    } else if (chosen == down) {
        MoveCurrentSet(2);
    } else if (chosen == bottom) {
        MoveCurrentSet(3);
    }
}

void CMapDlg::UpdateTileNote()
{
    const QString host = m_map->TileFailureHost();
    QString note;
    if (m_map->TilesFailing())
        note = (host.isEmpty() ? QStringLiteral("Map tiles cannot be loaded: this map style has no tile server.")
                               : QStringLiteral("Map tiles cannot be loaded from %1 (no connection to the tile "
                                                "server).").arg(host)) +
               QStringLiteral("  Tiles loaded before still show; the markers, lists and zoom work without them.");
    if (note == m_tileNote->text())
        return;
    m_tileNote->setText(note);
    m_tileNote->setVisible(!note.isEmpty());
    Relayout();
}

void CMapDlg::Relayout()
{
    const int w = width(), h = height();
    const QWidget *const rowButtons[] = {m_checkAll, m_expand, m_factTypes, m_records};
    // The list is at least as wide as its row of buttons; in a window too
    // narrow for that row and the map's least width (200), the buttons take
    // two rows so that the map keeps its width.
    int buttons = kMapMargin;
    for (const QWidget *b : rowButtons)
        buttons += b->sizeHint().width() + 4;
    const int twoRows = kMapMargin
                        + qMax(rowButtons[0]->sizeHint().width() + rowButtons[1]->sizeHint().width(),
                               rowButtons[2]->sizeHint().width() + rowButtons[3]->sizeHint().width())
                        + 8;
    // The row above them: the label, the chooser and Set Tasks. The chooser
    // is never narrower than a usual set name with its picture: the list
    // keeps room for the label and the chooser, and where Set Tasks does not
    // fit beside them it leads the row of buttons.
    auto *setLabel = findChild<QLabel *>(QStringLiteral("setLabel"));
    const int labelWidth = qMax(70, setLabel->sizeHint().width());
    const int tasksWidth = CMapTasksButton::ShowsArrow() ? 85 + CMapTasksButton::kArrowWidth : 85;
    const int comboLeft = kMapMargin + labelWidth + 2;
    const int comboLeast = SetComboLeastWidth();
    const int least = qMax(twoRows, comboLeft + comboLeast + 4);
    const int minimum = qMin(qMax(buttons, least), qMax(least, w - 200 - kMapGap)) + kMapGap;
    m_splitter = qBound(minimum, m_splitterWanted, qMax(minimum, w - 200));
    const int listRight = m_splitter - kMapGap;
    int y = 8;
    setLabel->setGeometry(kMapMargin, y + 4, labelWidth, 18);
    const bool tasksBeside = listRight - tasksWidth - 4 - comboLeft >= comboLeast;
    if (tasksBeside) {
        m_tasks->setGeometry(listRight - tasksWidth, y, tasksWidth, 26);
        m_combo->setGeometry(comboLeft, y, listRight - tasksWidth - 4 - comboLeft, 26);
    } else {
        m_combo->setGeometry(comboLeft, y, qMax(comboLeast, listRight - comboLeft), 26);
    }
    y = 40;
    int x = kMapMargin;
    if (!tasksBeside) {
        m_tasks->setGeometry(x, y, tasksWidth, 26);
        x += tasksWidth + 4;
    }
    for (QWidget *b : {static_cast<QWidget *>(m_checkAll), static_cast<QWidget *>(m_expand),
                       static_cast<QWidget *>(m_factTypes), static_cast<QWidget *>(m_records)}) {
        const int bw = b->sizeHint().width();
        if (x > kMapMargin && x + bw > listRight) {
            x = kMapMargin;
            y += 30;
        }
        b->setGeometry(x, y, bw, 26);
        x += bw + 4;
    }
    int listTop = y + 32;
    if (!m_geoNote->text().isEmpty()) {
        const int noteHeight = qMax(32, m_geoNote->wordWrap() ? m_geoNote->heightForWidth(listRight - kMapMargin) : 0);
        m_geoNote->setGeometry(kMapMargin, listTop, listRight - kMapMargin, noteHeight);
        listTop += noteHeight + 4;
    }
    const QRect listRect(kMapMargin, listTop, qMax(10, listRight - kMapMargin), qMax(10, h - kMapMargin - listTop));
    for (const auto &set : m_sets)
        set->MoveList(listRect);
    // The location box above the map, on the right.
    const int mapLeft = m_splitter + kMapGap;
    const int mapRight = qMax(mapLeft + 10, w - kMapMargin);
    // The tool bar at the right edge, the box left of it.
    const QSize bar = m_searchBar->sizeHint();
    m_searchBar->setGeometry(mapRight - bar.width(), 8 + (26 - bar.height()) / 2, bar.width(), bar.height());
    const int boxRight = mapRight - bar.width() - 4;
    const int editW = qMin(260, qMax(0, boxRight - mapLeft - 70));
    m_location->setGeometry(boxRight - editW, 8, editW, 26);
    m_locationLabel->setGeometry(boxRight - editW - 66, 12, 62, 18);
    m_locationLabel->setVisible(editW > 40);
    int mapTop = 40;
    if (m_tileNote && !m_tileNote->text().isEmpty()) {
        // The note's whole text, wrapped to the map's width.
        const int noteHeight = qBound(32, m_tileNote->heightForWidth(mapRight - mapLeft), qMax(32, (h - mapTop) / 3));
        m_tileNote->setGeometry(mapLeft, mapTop, mapRight - mapLeft, noteHeight);
        mapTop += noteHeight + 4;
    }
    int mapBottom = h - kMapMargin;
    if (m_slider) {
        // The time slider under the map.
        const int sh = qMax(30, m_slider->PreferredHeight());
        mapBottom -= sh + 4;
        m_slider->setGeometry(mapLeft, mapBottom + 4, mapRight - mapLeft, sh);
        m_slider->RecalcLayout();
    }
    m_map->setGeometry(mapLeft, mapTop, mapRight - mapLeft, qMax(10, mapBottom - mapTop));
}

int CMapDlg::SetComboLeastWidth() const
{
    // The longer of the names the program gives its sets, beside a picture.
    const QFontMetrics fm(m_combo->font());
    int text = 0;
    for (const QString &name : {QStringLiteral("All Individuals"), QStringLiteral("All Places")})
        text = qMax(text, fm.horizontalAdvance(name));
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    option.editable = false;
    option.iconSize = m_combo->iconSize();
    const QSize contents(text + m_combo->iconSize().width() + 4, qMax(fm.height(), m_combo->iconSize().height()));
    return m_combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, m_combo).width();
}

void CMapDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CMapDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The splitter bar between the list and the map.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(m_splitter, 44, m_splitter, height() - kMapMargin - 4);
}

void CMapDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && std::abs(event->position().x() - m_splitter) <= kMapGap
        && event->position().y() > 40)
        m_splitDrag = true;
}

void CMapDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_splitDrag) {
        m_splitterWanted = int(event->position().x());
        Relayout();
        update();
    } else {
        setCursor(std::abs(event->position().x() - m_splitter) <= kMapGap && event->position().y() > 40
                      ? Qt::SplitHCursor
                      : Qt::ArrowCursor);
    }
}

void CMapDlg::mouseReleaseEvent(QMouseEvent *)
{
    // The dropped bar is where every later Map Window starts (kept with the
    // preferences' window splits).
    if (m_splitDrag)
        CUSplitMgr::SetSavedPosition(kMapSplitSlot, m_splitter);
    m_splitDrag = false;
}
