#include "ui/treegrid.h"

#include "prefs/prefvalues.h"
#include "ui/dlgtoolbar.h"
#include "ui/kitcolours.h"
#include "ui/treegridheaddlg.h"
#include "ui/uiimages.h"
#include "ui/virtualkey.h"

#include <QAction>
#include <QChildEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QToolTip>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

constexpr int kGridToolTipLength = 79;   // an 80-character buffer with its terminator

// A line of a framed grid drawn as a strip kept above its children: one side
// of the frame line (over the frame's margin, above the header, the outline
// and the tool bar), or the header's bottom line under its scroll buttons. At
// a fractional screen scale the children's edges are rounded to whole screen
// pixels and would otherwise paint over a line drawn beneath them.
class CGridLineStrip : public QWidget
{
public:
    // schemeLook: the colour the header draws its own bottom line in, else
    // the frame's.
    CGridLineStrip(QWidget *parent, const char *name, bool schemeLook) : QWidget(parent), m_schemeLook(schemeLook)
    {
        setObjectName(QLatin1String(name));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_schemeLook ? KitSchemeColour(58) : palette().color(QPalette::Shadow));
    }

private:
    bool m_schemeLook;
};

} // namespace

CGridWnd::CGridWnd(QWidget *parent, bool framed) : QWidget(parent), m_framed(framed)
{
    setObjectName(QStringLiteral("GridWnd"));
    if (framed) {
        setContentsMargins(1, 1, 1, 1);
        for (QWidget *&edge : m_edges)
            edge = new CGridLineStrip(this, "GridFrameEdge", false);
        PlaceEdges();
    }
}

void CGridWnd::PlaceEdges()
{
    if (!m_edges[3])
        return;
    const int w = width();
    const int h = height();
    m_edges[0]->setGeometry(0, 0, w, 1);
    m_edges[1]->setGeometry(0, h - 1, w, 1);
    m_edges[2]->setGeometry(0, 0, 1, h);
    m_edges[3]->setGeometry(w - 1, 0, 1, h);
    RaiseEdges();
}

void CGridWnd::RaiseEdges()
{
    if (!m_edges[3] || m_raisingEdges)
        return;   // unframed, or the strips are still being made
    m_raisingEdges = true;
    for (QWidget *edge : m_edges)
        edge->raise();
    m_raisingEdges = false;
}

void CGridWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceEdges();
}

void CGridWnd::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A child added later (the tool bar) goes on top: the frame stays above it.
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
        RaiseEdges();
}

void CGridWnd::SetToolBar(CDlgToolBar *bar)
{
    if (m_toolBar)
        m_toolBar->removeEventFilter(this);
    m_toolBar = bar;
    if (bar) {
        // The band shows through the bar.
        bar->setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: 0px; }"));
        bar->installEventFilter(this);
    }
    update();
}

bool CGridWnd::RouteCommand(int commandId)
{
    if (!m_toolBar || !m_toolBar->CommandOwner() || commandId == 0)
        return false;
    return m_toolBar->CommandOwner()->OnCmdMsg(commandId);
}

QString CGridWnd::ToolTipFromCommandString(const QString &text)
{
    const int feed = text.indexOf(QLatin1Char('\n'));
    QString tip = feed < 0 ? text : text.mid(feed + 1);
    if (tip.size() > kGridToolTipLength)
        tip.truncate(kGridToolTipLength);
    return tip;
}

QString CGridWnd::ToolTipFor(int commandId) const
{
    if (commandId == 0)
        return QString();
    if (m_toolBar)
        for (QAction *a : m_toolBar->actions())
            if (a->data().toInt() == commandId)
                return ToolTipFromCommandString(a->toolTip());
    return QString();
}

QRect CGridWnd::BandRect() const
{
    if (!m_toolBar || !m_toolBar->isVisibleTo(this))
        return QRect();
    const QRect bar = m_toolBar->geometry();
    return QRect(0, bar.top(), width(), bar.height());
}

void CGridWnd::PaintBackground(QPainter &p) const
{
    const QRect band = BandRect();
    if (!band.isEmpty()) {
        p.setPen(KitSchemeColour(55));
        p.drawLine(band.left(), band.top(), band.right(), band.top());
        p.setPen(KitSchemeColour(56));
        p.drawLine(band.left(), band.top() + 1, band.right(), band.top() + 1);
        const QRect fill(band.left(), band.top() + 2, band.width(), std::max(0, band.height() - 1));
        QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
        gradient.setColorAt(0, KitSchemeColour(53));
        gradient.setColorAt(1, KitSchemeColour(54));
        p.fillRect(fill, gradient);
    }
    if (m_framed) {
        // Also drawn by the edge strips above the children; here for a
        // picture of the background alone.
        p.setPen(palette().color(QPalette::Shadow));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CGridWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintBackground(p);
}

bool CGridWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolBar && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        QAction *action = m_toolBar->actionAt(help->pos());
        const int id = action ? action->data().toInt() : 0;
        if (id == 0)
            return false;   // not ours to answer
        const QString tip = ToolTipFor(id);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_toolBar);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

CTreeGrid::CTreeGrid(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("TreeGrid"));
}

CTreeGrid::~CTreeGrid()
{
    // The box reports its rows' deletion to this object: remove the rows while
    // the sink (this) is still whole.
    if (m_box)
        m_box->DeleteAllItems(false);
    delete m_box;
    m_box = nullptr;
    delete m_header;
    m_header = nullptr;
}

bool CTreeGrid::Create(quint32 gridFlags, quint32 boxFlags, const Rect &rect, QWidget *parent, int id,
                       int imageWidth, int imageHeight, const QCursor *resizeCursor, unsigned filterTemplate,
                       bool themedFilterBar, bool vScroll, bool hScroll)
{
    Q_UNUSED(themedFilterBar);
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(id ? QString::number(id) : QStringLiteral("TreeGrid"));
    m_headerShown = !(gridFlags & kGridNoHeader);
    const int look = (gridFlags & kGridPlainHeader) ? 0 : CColumnHeader::kLookScheme;
    if (filterTemplate) {
        m_filterBar = new CTreeGridHeadDlg(filterTemplate, this);
        if (!m_filterBar->Create(this)) {
            delete m_filterBar;
            m_filterBar = nullptr;
            return false;
        }
        m_filterBarHeight = m_filterBar->HeightFor(rect.Width());
    }
    m_frame = new CGridWnd(this, (gridFlags & kGridFramed) != 0);
    m_frame->show();
    if ((gridFlags & kGridHeaderButtons) && m_headerShown) {
        m_buttonA = new CUButton;
        m_buttonB = new CUButton;
        if (!m_buttonA->Create(QRect(0, 0, 16, 16), m_frame, kButtonAId, this, 9, 11, ImgTabScrollBackAlt, 0, 4)
            || !m_buttonB->Create(QRect(0, 0, 16, 16), m_frame, kButtonBId, this, 9, 11, ImgTabScrollForwardAlt, 0,
                                  4))
            return false;
        // The header's bottom line carried on under its scroll buttons, which stand
        // over the header's right end and would otherwise break the line short.
        m_buttonLine = new CGridLineStrip(m_frame, "HeaderButtonsLine", look != 0);
    }
    m_header = new CColumnHeader;
    QCursor defaultCursor(Qt::SplitHCursor);
    if (!m_header->Create(Rect(), m_frame, kHeaderId, resizeCursor ? resizeCursor : &defaultCursor, nullptr, this,
                          look))
        return false;
    m_header->setVisible(m_headerShown);
    m_box = new CTreeBox;
    if (!m_box->Create(boxFlags | (hScroll ? 0u : quint32(CTreeBox::kStyleNoHScroll)), Rect(), m_frame, kBoxId, this,
                       imageWidth, imageHeight, m_header, true))
        return false;
    if (!vScroll)
        m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_box);
    setGeometry(rect.ToQRect());
    show();
    Relayout();
    return true;
}

// ---------------------------------------------------------------- layout

void CTreeGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CTreeGrid::Relayout()
{
    const int w = width();
    const int h = LayoutHeight();
    if (w <= 0 || h <= 0 || !m_frame)
        return;
    if (m_filterBar) {
        m_filterBarHeight = m_filterBar->HeightFor(w);
        m_filterBar->setGeometry(0, 0, w, m_filterBarHeight);
    }
    m_frame->setGeometry(0, m_filterBarHeight, w, qMax(0, h - m_filterBarHeight));
    const QRect c = m_frame->contentsRect();
    const int W = c.width();
    const int H = c.height();
    const int hh = m_headerShown ? m_header->HeaderHeight() : 0;
    if (m_buttonA) {
        m_buttonA->setGeometry(c.left() + W - 32, c.top(), 16, hh);
        m_buttonB->setGeometry(c.left() + W - 16, c.top(), 16, hh);
        m_buttonLine->setGeometry(c.left() + W - 32, c.top() + hh - 1, 32, 1);
        m_buttonLine->setVisible(hh > 0);
        m_buttonLine->raise();
        m_frame->RaiseEdges();
    }
    if (m_headerShown) {
        m_header->setGeometry(c.left(), c.top(), m_buttonA ? W - 32 : W, hh);
        m_header->update();
    }
    if (m_toolBar) {
        if (m_labelledButtons)
            UpdateLabelMode(W);
        const int bh = m_toolBar->height();
        const int top = qMax(H - bh, hh);
        const int bw = m_toolBar->width() < W ? W + 100 : m_toolBar->width();
        m_toolBar->setGeometry(c.left(), c.top() + top, bw, bh);
        m_box->setGeometry(c.left(), c.top() + hh, W, qMax(0, H - bh - hh));
    } else if (hh < H) {
        m_box->setGeometry(c.left(), c.top() + hh, W, H - hh);
    } else {
        m_box->setGeometry(c.left(), c.top() + hh, W, 0);
    }
}

int CTreeGrid::ColumnRoom() const
{
    if (!m_box)
        return 0;
    const int room = m_box->viewport()->width();
    if (m_headerShown && m_header && m_buttonA)
        return qMin(room, m_header->width());
    return room;
}

void CTreeGrid::UpdateLabelMode(int width)
{
    const int mode = width < m_widthFirst ? 0 : width < m_widthBoth || m_labelledButtons < 2 ? 1 : 2;
    const int wanted = qMin(mode, m_labelledButtons);
    if (wanted == m_labelMode)
        return;
    m_labelMode = wanted;
    m_toolBar->SetButtonShowText(0, m_labelMode >= 1);
    if (m_toolBar->ButtonCount() > 2)
        m_toolBar->SetButtonShowText(2, m_labelMode >= 2);
    FitToolBar();
}

void CTreeGrid::FitToolBar()
{
    if (!m_toolBar)
        return;
    m_toolBar->FitToButtons();
    const QRect c = m_frame->contentsRect();
    const int w = qMax(qMax(m_toolBar->width(), c.width()), qMax(m_widthNone + 40, m_widthFirst + 40));
    const QRect r(m_toolBar->x(), c.bottom() + 1 - m_toolBar->height(), w, m_toolBar->height());
    if (r != m_toolBar->geometry())
        m_toolBar->setGeometry(r);
}

void CTreeGrid::CreateToolBar(int count, const int ids[], const QString &strip, CDlgCmdTarget *owner,
                              const QString &label0, const QString &label2, int imageWidth, int imageHeight)
{
    if (m_toolBar || !m_frame)
        return;
    QString first = label0, third = label2;
    if (Prefs::emulatorCompatMode)
        first.clear(), third.clear();
    m_toolBar = new CDlgToolBar(m_frame);
    m_toolBar->setObjectName(QStringLiteral("59392"));
    m_toolBar->SetCommandOwner(owner);
    m_frame->SetToolBar(m_toolBar);
    m_toolBar->setIconSize(QSize(imageWidth, imageHeight));
    int cell = 0;
    for (int i = 0; i < count; ++i) {
        QIcon icon;
        if (ids[i] && !strip.isEmpty())
            icon = QIcon(UiLoadStripCell(strip, cell++, QSize(imageWidth, imageHeight), devicePixelRatioF()));
        m_toolBar->AddButton(ids[i], icon);
    }
    m_toolBar->show();
    m_toolBar->FitToButtons();
    m_widthNone = m_toolBar->LastButtonRight();
    if (!first.isEmpty() && m_toolBar->ButtonAt(0)) {
        m_toolBar->ButtonAt(0)->setText(first);
        m_toolBar->SetButtonShowText(0, true);
        m_toolBar->FitToButtons();
        m_widthFirst = m_toolBar->LastButtonRight();
        m_labelledButtons = 1;
        m_labelMode = 1;
    }
    if (!third.isEmpty() && m_toolBar->ButtonAt(2)) {
        m_toolBar->ButtonAt(2)->setText(third);
        m_toolBar->SetButtonShowText(2, true);
        m_toolBar->FitToButtons();
        m_widthBoth = m_toolBar->LastButtonRight();
        m_labelledButtons = 2;
        m_labelMode = 2;
    }
    if (!m_labelledButtons)
        m_toolBar->FitToButtons();
    Relayout();
}

void CTreeGrid::UpdateToolBarButtons()
{
    if (m_toolBar)
        m_toolBar->UpdateCmdUI(false);
}

// ---------------------------------------------------------------- columns

bool CTreeGrid::SetColumns(const QString &headings, int unitFlag, int count, const int widths[])
{
    if (!m_header)
        return false;
    if (headings.isNull()) {
        m_header->DeleteAllColumns();
        m_box->viewport()->update();
        return true;
    }
    const QStringList texts = headings.split(QLatin1Char('\t'));
    CColHdgArray array;
    int right = 0;
    for (int i = 0; i < count; ++i) {
        auto h = std::make_unique<CColHdg>();
        h->text = i < texts.size() ? texts[i] : QString();
        // The header takes cumulative right edges.
        if (i == count - 1 && widths[i] < 0) {
            h->right = -1;   // up to the end of the header
        } else {
            right += widths[i];
            h->right = right;
        }
        h->alignment = 0;
        h->clickable = true;
        h->textWidth = 40;
        array.push_back(std::move(h));
    }
    if (!m_header->SetColumns(&array, unitFlag == 1 ? 1 : 0))
        return false;
    m_box->SetStateBit(CTreeBox::kStateResizing, false);
    m_box->UpdateScrollBars();
    m_box->viewport()->update();
    return true;
}

int CTreeGrid::GetColumnWidth(int column) const
{
    if (!m_header || column < 0 || column >= m_header->GetColumnCount())
        return 0;
    return m_header->GetColumnWidth(column, false);
}

void CTreeGrid::SetColumnWidth(int column, int width)
{
    if (!m_header || column < 0 || column >= m_header->GetColumnCount())
        return;
    m_header->SetColumnWidth(column, width, true);
    m_box->UpdateScrollBars();
    m_box->viewport()->update();
}

bool CTreeGrid::HitTestColumn(int x, CColHdg **heading, int *index, int *left) const
{
    if (heading)
        *heading = nullptr;
    if (index)
        *index = -1;
    if (left)
        *left = 0;
    const int n = m_header ? m_header->GetColumnCount() : 0;
    if (x < 0 || n == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        const bool fills = i == n - 1 && m_header->StretchLast();
        if (fills || x < m_header->EffectiveRight(i)) {
            if (heading)
                *heading = m_header->GetColumn(i);
            if (index)
                *index = i;
            if (left)
                *left = m_header->LeftEdge(i);
            return true;
        }
    }
    return false;
}

bool CTreeGrid::GetColumnExtent(int column, int *left, int *right, bool content) const
{
    const int n = m_header ? m_header->GetColumnCount() : 0;
    if (column < 0 || column >= n)
        return false;
    int l = m_header->LeftEdge(column);
    int r = m_header->EffectiveRight(column);
    if (column == n - 1 && m_header->StretchLast())
        r = qMax(r, m_box->viewport()->width() + m_box->HorizontalPosition());
    r = qMax(r, l);
    if (!content) {
        l -= m_box->HorizontalPosition();
        r -= m_box->HorizontalPosition();
    }
    if (left)
        *left = l;
    if (right)
        *right = r;
    return true;
}

bool CTreeGrid::SetGridFont(const QFont &font, bool redraw)
{
    if (!m_box->SetFont(font, redraw))
        return false;
    m_header->SetFont(font, redraw);
    Relayout();
    return true;
}

void CTreeGrid::SetGridPointFont(const LogFont &font)
{
    m_header->SetPointFont(font);
    m_box->SetPointFont(font);
    Relayout();
}

QFont CTreeGrid::GetListFont(bool fromFilterBar) const
{
    if (fromFilterBar && m_filterBar)
        return m_filterBar->font();
    return m_box->font();
}

// ---------------------------------------------------------------- focus and keys

void CTreeGrid::FocusGrid()
{
    if (m_box)
        m_box->setFocus(Qt::OtherFocusReason);
}

void CTreeGrid::FocusFilterBar(bool reset)
{
    if (!m_filterBar)
        return;
    if (reset) {
        ResetView();
        if (CTreeBoxItem *first = m_box->FirstShownItem())
            m_box->SelectItem(first, true, true);
    }
    m_filterBar->FocusFirstField();
}

bool CTreeGrid::OnKeyDown(CTreeBox *, int key, int, int keyFlags)
{
    if (key == 'D' && (keyFlags & CTreeBox::kKeyControl) && m_filterBar) {
        FocusFilterBar((keyFlags & CTreeBox::kKeyShift) != 0);
        return false;
    }
    return true;
}

void CTreeGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_box)
        m_box->setFocus(event->reason());
}

void CTreeGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && m_box) {
        m_header->setEnabled(isEnabled());
        m_box->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

void CTreeGrid::paintEvent(QPaintEvent *)
{
    ColorRef c;
    if (GetBackgroundColour(&c)) {
        QPainter p(this);
        p.fillRect(rect(), ColorRefToQColor(c));
    }
}

// ---------------------------------------------------------------- scrolling and resizing

bool CTreeGrid::OnHScroll(CTreeBox *, int position, int delta, const Rect &, bool final)
{
    Q_UNUSED(delta);
    if (final)
        return false;
    m_header->SetScrollOffset(position);
    m_header->update();
    return true;
}

void CTreeGrid::Resizing(CColumnHeader *header, CColHdgArray &headings, int column, int x, int scroll, int, int phase)
{
    if (phase == 0) {
        m_box->SetStateBit(CTreeBox::kStateResizing, true);
        m_box->LockSelChange(false);
        if (m_box->RowCount())
            m_resizingColumn = column;
        m_box->viewport()->update();
        return;
    }
    if (column >= 0 && column < int(headings.size())) {
        int target = qMin(x, width());
        if (column == 0)
            target = qMax(target, m_box->ImageWidth() + m_box->IndentStep());
        else
            target = qMax(target, header->EffectiveRight(column - 1) - scroll);
        const int delta = target - (header->EffectiveRight(column) - scroll);
        if (delta != 0) {
            for (int i = column; i < int(headings.size()); ++i) {
                CColHdg &h = *headings[i];
                if (h.right >= 0)
                    h.right += delta;
                h.units = -1;
            }
            header->update();
            m_box->viewport()->update();
        }
    }
    if (phase == 2) {
        m_box->SetStateBit(CTreeBox::kStateResizing, false);
        m_box->UpdateScrollBars();
        m_resizingColumn = -1;
        m_box->viewport()->update();
        m_box->LockSelChange(true);
    }
}
