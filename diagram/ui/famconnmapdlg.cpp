// The Family Connection Mapper and its route dialog.

#include "diagram/ui/famconnmapdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/rtroutelistbox.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/comboptsize.h"
#include "ui/picturestrips.h"
#include "ui/sglcolourdlg.h"
#include "ui/uiimages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QRgb RouteFromColorRef(ColorRef c)
{
    return qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

ColorRef RouteToColorRef(QRgb c)
{
    return Rgb(qRed(c), qGreen(c), qBlue(c));
}

// The sample line of the route dialog.
class RouteSample : public QWidget
{
public:
    RouteSample(QWidget *parent, const CFamConnRouteDlg *dlg) : QWidget(parent), m_dlg(dlg)
    {
        setMinimumSize(120, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Quarter points at the screen's resolution.
        const qreal width = qMax<qreal>(1.0, m_dlg->thickness / 4.0 * logicalDpiX() / 72.0);
        p.setPen(QPen(QColor::fromRgb(m_dlg->colour), width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8, height() / 2.0), QPointF(width > 0 ? this->width() - 8 : 8, height() / 2.0));
    }

private:
    const CFamConnRouteDlg *m_dlg;
};

CFamConnMapDlg *&TheMapper()
{
    static CFamConnMapDlg *mapper = nullptr;
    return mapper;
}

// Kept while the program runs (never saved): the window's offset from the
// top left of its diagram's client area (0, 0 at first), remembered as it
// moves, and the screen rectangle it had when it was last sized (empty at
// first).
QPoint &MapperOffset()
{
    static QPoint offset;
    return offset;
}

QRect &MapperRect()
{
    static QRect rect;
    return rect;
}

}   // namespace

// ---------------------------------------------------------------------------
// The route dialog

QRgb CFamConnRouteDlg::PaletteColour(int count)
{
    static const QRgb palette[10] = {qRgb(255, 0, 0),   qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(255, 128, 0),
                                     qRgb(128, 0, 128), qRgb(255, 255, 0), qRgb(255, 0, 128), qRgb(0, 255, 255),
                                     qRgb(0, 128, 0),   qRgb(128, 0, 0)};
    return count < 0 ? qRgb(255, 0, 0) : palette[count % 10];
}

CFamConnRouteDlg::CFamConnRouteDlg(QWidget *parent, const CRtRoute *route, int routeCount) : QDialog(parent)
{
    setObjectName(QStringLiteral("665"));
    setWindowTitle(QStringLiteral("Family Connection 'Route'"));
    if (route) {
        colour = route->colour;
        thickness = route->width;
        type = route->kind;
    } else {
        colour = PaletteColour(routeCount);
    }
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Line"), this);
    group->setObjectName(QStringLiteral("2091"));
    auto *grid = new QGridLayout(group);
    m_width = new CUComboPtSize(group);
    m_width->setObjectName(QStringLiteral("1703"));
    m_width->Fill(nullptr, thickness);
    m_colour = new QPushButton(group);
    m_colour->setObjectName(QStringLiteral("1708"));
    m_colour->setFixedWidth(48);
    m_type = new QComboBox(group);
    m_type->setObjectName(QStringLiteral("2119"));
    m_type->addItems({QStringLiteral("Solid"), QStringLiteral("Match Existing Line Styles")});
    m_type->setCurrentIndex(type == 1 ? 1 : 0);
    m_sample = new RouteSample(group, this);
    m_sample->setObjectName(QStringLiteral("2093"));
    grid->addWidget(m_width, 0, 0);
    grid->addWidget(m_colour, 0, 1);
    grid->addWidget(m_type, 1, 0, 1, 2);
    grid->addWidget(m_sample, 2, 0, 1, 2);
    layout->addWidget(group);
    m_save = new QCheckBox(QStringLiteral("Save Options"), this);
    m_save->setObjectName(QStringLiteral("1278"));
    layout->addWidget(m_save);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(route ? QStringLiteral("OK") : QStringLiteral("Create"),
                                         QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    SetColour(colour);

    connect(m_width, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        thickness = qBound(0, m_width->GetSelectedSize(), int(CUComboPtSize::kMaximum));
        m_sample->update();
    });
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index < 0)
            m_type->setCurrentIndex(type);
        else
            type = index;
    });
    connect(m_colour, &QPushButton::clicked, this, [this] {
        ColorRef c = RouteToColorRef(colour);
        if (CQkSglColourDlg::DoModal(this, &c))
            SetColour(RouteFromColorRef(c));
    });
}

void CFamConnRouteDlg::SetColour(QRgb value)
{
    colour = value;
    QPixmap swatch(32, 14);
    swatch.fill(QColor::fromRgb(colour));
    m_colour->setIcon(QIcon(swatch));
    m_colour->setIconSize(swatch.size());
    m_sample->update();
}

void CFamConnRouteDlg::accept()
{
    if (m_save->isChecked()) {
        CPrefs::SetRouteSettings(RouteToColorRef(colour), thickness, type);
        CPrefs::Save();
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// The mapper

CFamConnMapDlg *CFamConnMapDlg::Instance()
{
    return TheMapper();
}

void CFamConnMapDlg::Toggle(CRelTreeView *view, QWidget *parent)
{
    if (CFamConnMapDlg *open = TheMapper()) {
        open->close();
        delete open;
        return;
    }
    if (!view)
        return;
    auto *mapper = new CFamConnMapDlg(parent);
    TheMapper() = mapper;
    mapper->Bind(view);
    // Never sized smaller than it first opens; back on the rectangle it was
    // last sized to, when there is one.
    const QSize least = mapper->sizeHint();
    mapper->setMinimumSize(least);
    if (MapperRect().isEmpty())
        mapper->resize(least);
    else
        mapper->setGeometry(MapperRect());
    // Then at its offset inside the view's client area, cut so that it fits.
    // That placing is the window's own move, not part of setting it up, so
    // the offset it ends at is the one remembered.
    const QPoint offset = MapperOffset();
    const QPoint origin = view->viewport()->mapToGlobal(QPoint(0, 0));
    const QSize room = view->viewport()->size() - mapper->size();
    const QPoint placed(qBound(0, offset.x(), qMax(0, room.width())), qBound(0, offset.y(), qMax(0, room.height())));
    mapper->move(origin + placed);
    mapper->show();
    mapper->m_initialising = false;
    MapperOffset() = placed;
}

void CFamConnMapDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (!m_initialising && !isMaximized() && m_view)
        MapperOffset() = pos() - m_view->viewport()->mapToGlobal(QPoint(0, 0));
}

void CFamConnMapDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!m_initialising && !isMaximized())
        MapperRect() = geometry();
}

void CFamConnMapDlg::Rebind(CRelTreeView *view)
{
    if (CFamConnMapDlg *open = TheMapper(); open && view && open->m_view != view)
        open->Bind(view);
}

CFamConnMapDlg::CFamConnMapDlg(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("664"));
    setWindowTitle(QStringLiteral("Family Connection Mapper"));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);   // the grip hides itself while maximised
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Family Connection 'Routes'"), this));
    auto *row = new QHBoxLayout;
    m_list = new CRtRouteListBox(this);
    m_list->setObjectName(QStringLiteral("2512"));
    m_list->SetCheckStyle(CUACheckListBox::kManual3);
    row->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    auto *newRoute = new QPushButton(QStringLiteral("New Route..."), this);
    newRoute->setObjectName(QStringLiteral("1512"));
    m_format = new QPushButton(QStringLiteral("Format..."), this);
    m_format->setObjectName(QStringLiteral("4"));
    // Help: the program's dialog help opens the window's page.
    setProperty("templateId", 664);
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("57670"));
    for (QPushButton *b : {newRoute, m_format, help}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row);

    auto *bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("100"));
    // Pictures from the mapper's strip; the text stands in only when the
    // picture cannot be read.
    auto tool = [this, bar](int id, const QString &tip, const QString &text, int cell) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::number(id));
        b->setText(text);
        b->setToolTip(tip);
        const QIcon icon = UiStripIcon(QString::fromLatin1(Toolbar883Picture::kFile), cell, {16}, devicePixelRatioF());
        if (!icon.isNull()) {
            b->setIcon(icon);
            b->setIconSize(QSize(16, 16));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    m_delete = tool(33717, QStringLiteral("Delete"), QStringLiteral("Delete"),
                    Toolbar883Picture::Delete);
    bar->addSpacing(8);
    m_up = tool(32833, QStringLiteral("Move Up"), QStringLiteral("Up"), Toolbar883Picture::MoveUp);
    m_down = tool(32834, QStringLiteral("Move Down"), QStringLiteral("Down"), Toolbar883Picture::MoveDown);
    bar->addSpacing(8);
    m_connect = tool(33719, QStringLiteral("Connect Two Boxes"), QStringLiteral("Connect"),
                     Toolbar883Picture::ConnectTwoBoxes);
    bar->addSpacing(8);
    m_menu = tool(33588, QStringLiteral("Menu"), QStringLiteral("Menu"), Toolbar883Picture::Menu);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_menu);
    QAction *clear = menu->addAction(QStringLiteral("Clear Route"));
    clear->setObjectName(QStringLiteral("601"));
    menu->addSeparator();
    QAction *select = menu->addAction(QStringLiteral("Select Route Boxes"));
    select->setObjectName(QStringLiteral("602"));
    m_menu->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, clear, select] {
        const bool any = GetSelectedRoute(nullptr) >= 0;
        clear->setEnabled(any);
        select->setEnabled(any);
    });
    connect(clear, &QAction::triggered, this, [this] { ClearRoute(); });
    connect(select, &QAction::triggered, this, [this] { SelectRouteBoxes(); });
    bar->addStretch(1);
    layout->addLayout(bar);

    connect(newRoute, &QPushButton::clicked, this, [this] { NewRoute(); });
    connect(m_format, &QPushButton::clicked, this, [this] { FormatRoute(); });
    connect(m_delete, &QToolButton::clicked, this, [this] { DeleteRoute(); });
    connect(m_up, &QToolButton::clicked, this, [this] { MoveUp(); });
    connect(m_down, &QToolButton::clicked, this, [this] { MoveDown(); });
    connect(m_connect, &QToolButton::clicked, this, [this] { ConnectTwoBoxes(); });
    connect(m_list, &CUACheckListBox::checkChanged, this, [this](int index) { OnCheckChanged(index); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { FormatRoute(); });
    UpdateControls();
}

CFamConnMapDlg::~CFamConnMapDlg()
{
    disconnect(m_selectionLink);
    disconnect(m_destroyedLink);
    if (m_view)
        m_view->routesChanged = nullptr;
    if (TheMapper() == this)
        TheMapper() = nullptr;
}

void CFamConnMapDlg::Bind(CRelTreeView *view)
{
    disconnect(m_selectionLink);
    disconnect(m_destroyedLink);
    if (m_view)
        m_view->routesChanged = nullptr;
    m_view = view;
    if (view) {
        m_list->SetRoutes(&view->Routes());
        m_selectionLink = connect(view, &CRelTreeView::selectionChanged, this, [this] { RefreshChecks(); });
        // A closed diagram closes the window.
        m_destroyedLink = connect(view, &QObject::destroyed, this, [this] { close(); });
        view->routesChanged = [this] {
            FillRouteList();
            RefreshChecks();
        };
    }
    FillRouteList();
    RefreshChecks();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    UpdateControls();
}

void CFamConnMapDlg::FillRouteList()
{
    m_list->clear();
    if (!m_view)
        return;
    if (m_view->Routes().empty())
        m_view->Paths().AddRoute();   // the default route settings
    m_list->SetRoutes(&m_view->Routes());
    for (const CRtRoute &route : m_view->Routes()) {
        m_list->AddRoute(QStringLiteral("  "), route.id);
        // Latest at the top: the item just added moves to row 0.
        QListWidgetItem *item = m_list->takeItem(m_list->count() - 1);
        m_list->insertItem(0, item);
        m_list->SetCheck(0, 0);
    }
    UpdateControls();
}

void CFamConnMapDlg::RefreshChecks()
{
    if (!m_view)
        return;
    std::vector<CRtNode *> selected;
    for (CRtNode *b : m_view->SelectedBoxes())
        if (b->visible)
            selected.push_back(b);
    for (int i = 0; i < m_list->count(); ++i) {
        const int id = int(m_list->GetItemData(i));
        if (!m_view->Paths().FindRoute(id))
            continue;
        int carrying = 0;
        for (CRtNode *b : selected)
            carrying += b->HasRoute(id) ? 1 : 0;
        m_list->SetCheck(i, carrying == 0 ? 0 : carrying == int(selected.size()) ? 1 : 2);
    }
    UpdateControls();
}

int CFamConnMapDlg::GetSelectedRoute(int *routeId) const
{
    const int row = m_list->currentRow();
    const int id = row >= 0 ? int(m_list->GetItemData(row)) : 0;
    if (routeId)
        *routeId = m_view && m_view->Paths().FindRoute(id) ? id : 0;
    return row;
}

void CFamConnMapDlg::UpdateControls()
{
    const int row = m_list->currentRow();
    const bool any = row >= 0;
    m_format->setEnabled(any);
    m_delete->setEnabled(any);
    m_up->setEnabled(any && row > 0);
    m_down->setEnabled(any && row < m_list->count() - 1);
    m_connect->setEnabled(any);
}

bool CFamConnMapDlg::RunRouteDialog(CFamConnRouteDlg &dlg)
{
    if (runRouteDialog)
        return runRouteDialog(dlg);
    return dlg.exec() == QDialog::Accepted;
}

bool CFamConnMapDlg::NewRoute()
{
    if (!m_view)
        return false;
    CFamConnRouteDlg dlg(this, nullptr, m_list->count());
    if (!RunRouteDialog(dlg))
        return false;
    const int id = m_view->Paths().AddRoute();
    CRtRoute *route = m_view->Paths().FindRoute(id);
    if (!route)
        return false;
    route->colour = dlg.colour;
    route->width = dlg.thickness;
    route->kind = dlg.type;
    m_list->AddRoute(QStringLiteral("  "), id);
    QListWidgetItem *item = m_list->takeItem(m_list->count() - 1);
    m_list->insertItem(0, item);
    m_list->SetCheck(0, 0);
    m_list->setCurrentRow(0);
    UpdateControls();
    return true;
}

bool CFamConnMapDlg::FormatRoute()
{
    int id = 0;
    if (GetSelectedRoute(&id) < 0 || !id)
        return false;
    CFamConnRouteDlg dlg(this, m_view->Paths().FindRoute(id), -1);
    if (!RunRouteDialog(dlg))
        return false;
    if (CRtRoute *route = m_view->Paths().FindRoute(id)) {
        route->colour = dlg.colour;
        route->width = dlg.thickness;
        route->kind = dlg.type;
    }
    m_view->viewport()->update();
    m_list->viewport()->update();
    return true;
}

void CFamConnMapDlg::DeleteRoute()
{
    int id = 0;
    const int row = GetSelectedRoute(&id);
    if (row < 0 || !m_view)
        return;
    delete m_list->takeItem(row);
    if (m_list->count() > 0)
        m_list->setCurrentRow(qMin(row, m_list->count() - 1));
    else
        m_list->setCurrentRow(-1);
    if (id)
        m_view->Paths().DeleteRoute(id);
    UpdateControls();
}

void CFamConnMapDlg::MoveUp()
{
    int id = 0;
    const int row = GetSelectedRoute(&id);
    if (row <= 0 || !m_view)
        return;
    m_view->Paths().MoveRouteLater(id);   // the list is the routes reversed
    const quintptr above = m_list->GetItemData(row - 1);
    m_list->SetItemData(row - 1, m_list->GetItemData(row));
    m_list->SetItemData(row, above);
    const int checkAbove = m_list->GetCheck(row - 1);
    m_list->SetCheck(row - 1, m_list->GetCheck(row));
    m_list->SetCheck(row, checkAbove);
    m_list->setCurrentRow(row - 1);
    m_list->viewport()->update();
    UpdateControls();
}

void CFamConnMapDlg::MoveDown()
{
    int id = 0;
    const int row = GetSelectedRoute(&id);
    if (row < 0 || row >= m_list->count() - 1 || !m_view)
        return;
    m_view->Paths().MoveRouteEarlier(id);
    const quintptr below = m_list->GetItemData(row + 1);
    m_list->SetItemData(row + 1, m_list->GetItemData(row));
    m_list->SetItemData(row, below);
    const int checkBelow = m_list->GetCheck(row + 1);
    m_list->SetCheck(row + 1, m_list->GetCheck(row));
    m_list->SetCheck(row, checkBelow);
    m_list->setCurrentRow(row + 1);
    m_list->viewport()->update();
    UpdateControls();
}

bool CFamConnMapDlg::ConnectTwoBoxes()
{
    int id = 0;
    if (GetSelectedRoute(&id) < 0 || !id || !m_view)
        return false;
    if (!m_view->Paths().ConnectRouteBoxes(id))
        return false;
    RefreshChecks();
    return true;
}

void CFamConnMapDlg::ClearRoute()
{
    int id = 0;
    if (GetSelectedRoute(&id) >= 0 && id && m_view) {
        m_view->Paths().ClearRoute(id);
        RefreshChecks();
    }
}

void CFamConnMapDlg::SelectRouteBoxes()
{
    int id = 0;
    if (GetSelectedRoute(&id) >= 0 && id && m_view)
        m_view->Paths().SelectRouteBoxes(id);
}

void CFamConnMapDlg::OnCheckChanged(int index)
{
    if (index < 0 || index >= m_list->count() || !m_view)
        return;
    const int id = int(m_list->GetItemData(index));
    const int state = m_list->GetCheck(index);
    std::vector<CRtNode *> selected;
    for (CRtNode *b : m_view->SelectedBoxes())
        if (b->visible)
            selected.push_back(b);
    if (selected.empty()) {
        if (state == 1) {
            UtMessageBox(this, QStringLiteral("No diagram boxes selected"));
            m_list->SetCheck(index, 0);
        }
        m_view->viewport()->update();
        return;
    }
    for (CRtNode *b : selected) {
        if (state == 1)
            b->AddRoute(id);
        else
            b->RemoveRoute(id);
    }
    m_view->viewport()->update();
}
