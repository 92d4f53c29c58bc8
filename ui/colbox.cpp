#include "ui/colbox.h"

#include "core/ui/utdraw.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "ui/dlgtoolbar.h"
#include "ui/kitcolours.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// Forwards the rows' events to the column box's sink (slot mapping kept in
// one place so owners see one interface).
class CColBox::CTbSink : public CTreeBoxAdviseSink
{
public:
    explicit CTbSink(CColBox *box) : m_box(box) {}
    CColBoxSink *s() const { return m_box->Sink(); }

    bool OnLButtonDown(CTreeBox *, CTreeBoxItem *row, int f, int x, int y, int *part) override
    { return !s() || s()->LButtonDown(m_box, row, f, x, y, *part); }
    bool OnLButtonUp(CTreeBox *, CTreeBoxItem *row, int f, int x, int y, int part) override
    { return !s() || s()->LButtonUp(m_box, row, f, x, y, part); }
    bool OnRButtonDown(CTreeBox *, CTreeBoxItem *row, int f, int x, int y, int *part) override
    { return !s() || s()->RButtonDown(m_box, row, f, x, y, *part); }
    bool OnRButtonUp(CTreeBox *, CTreeBoxItem *row, int f, int x, int y, int *part) override
    { return !s() || s()->RButtonUp(m_box, row, f, x, y, *part); }
    bool OnSetCursor(QWidget *w, int hit, int msg) override
    { return !s() || s()->SetCursor(m_box, w, hit, msg); }
    void OnItemDeleting(CTreeBox *, CTreeBoxItem *row) override
    { if (s()) s()->ItemDeleting(m_box, row); }
    bool OnLButtonDblClk(CTreeBox *, CTreeBoxItem *row, int part) override
    { return !s() || s()->LButtonDblClk(m_box, row, part); }
    bool OnKeyDown(CTreeBox *, int key, int repeat, int f) override
    { return !s() || s()->KeyDown(m_box, key, repeat, f); }
    void OnSelChanging(CTreeBox *) override { if (s()) s()->SelChanging(m_box); }
    void OnSelChanged(CTreeBox *) override { if (s()) s()->SelChanged(m_box); }
    bool OnVScroll(CTreeBox *, int top, int rows, const Rect &r, bool final) override
    { return s() ? s()->VScroll(m_box, top, rows, r, final) != 0 : false; }
    bool OnHScroll(CTreeBox *, int pos, int delta, const Rect &, bool final) override
    { return m_box->OnHScroll(pos, delta, false); }
    int CompareItems(CTreeBox *, quintptr d1, quint32 k1, quintptr d2, quint32 k2) override
    { return s() ? s()->CompareItems(m_box, d1, k1, d2, k2) : 0; }
    int CompareRows(CTreeBox *, CTreeBoxItem *a, CTreeBoxItem *b) override
    { return s() ? s()->CompareRows(m_box, a, b) : 0; }
    void OnTextPressed(CTreeBox *) override { if (s()) s()->TextClicked(m_box); }
    QString GetItemText(CTreeBox *, CTreeBoxItem *row, QString &out, quintptr data, int column,
                        int second, QPainter *p, Size *size) override
    { return s() ? s()->GetCellText(m_box, row, out, data, column, second, p, size) : QString(); }
    void DrawItemText(CTreeBox *, CTreeBoxItem *row, int column, bool selected, QPainter *p, int x,
                      int y, const Rect *cell, const QString &text, int *rightOut) override
    {
        if (s())
            s()->DrawCell(m_box, row, column, selected ? 1 : 0, p, x, cell ? *cell : Rect(), text);
        if (rightOut && cell)
            *rightOut = cell->right;
    }
    void OnSetFocus(CTreeBox *) override { if (s()) s()->SetFocus(m_box); }
    void OnKillFocus(CTreeBox *) override { if (s()) s()->KillFocus(m_box); }
    void OnEraseBackground(CTreeBox *, QPainter *p) override { if (s()) s()->EraseBackground(m_box, p); }

private:
    CColBox *m_box; // not owned: the box owns this forwarder
};

class CColBox::CHdrSink : public CColumnHeaderAdviseSink
{
public:
    explicit CHdrSink(CColBox *box) : m_box(box) {}
    void EndResize(CColumnHeader *header, int column) override
    {
        if (m_box->Sink())
            m_box->Sink()->ColumnResized(m_box, header, column);
        if (m_box->m_tree->RowCount() == 0 && !m_box->m_tree->emptyText.isEmpty())
            m_box->m_tree->viewport()->update();
    }
    void Resizing(CColumnHeader *header, CColHdgArray &h, int column, int x, int scroll, int minimum,
                  int phase) override
    {
        m_box->OnHeaderResizing(header, h, column, x, scroll, minimum, phase);
    }
    void Click(CColumnHeader *, int column) override { m_box->OnHeaderClick(column); }
    void RightClick(CColumnHeader *header, int column) override
    {
        if (m_box->Sink())
            m_box->Sink()->HeaderRightClick(m_box, header, column);
    }

private:
    CColBox *m_box; // not owned
};

CColBox::CColBox(QWidget *parent) : QWidget(parent)
{
    m_tbSink = std::make_unique<CTbSink>(this);
    m_hdrSink = std::make_unique<CHdrSink>(this);
    setFocusPolicy(Qt::StrongFocus);
}

CColBox::~CColBox()
{
    // The rows report their deletion to the sink while the forwarders live.
    if (m_tree)
        m_tree->DeleteAllItems(false);
    // The children report to forwarders that die with this object: destroy
    // them while the forwarders live.
    delete m_tree;
    delete m_header;
}

bool CColBox::Create(quint32 treeFlags, bool clientEdge, const Rect &rect, QWidget *parent, int id,
                     CColBoxSink *sink, int indent1, int indent2, const QCursor *resizeCursor,
                     bool tabStop)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(id ? QString::number(id) : QStringLiteral("ColumnListBox"));
    setAccessibleName(QStringLiteral("ColumnListBox"));
    m_ownBorder = clientEdge;
    setContentsMargins(clientEdge ? 2 : 1, clientEdge ? 2 : 1, clientEdge ? 2 : 1, clientEdge ? 2 : 1);
    int look = 0;
    if (!clientEdge && !(treeFlags & CTreeBox::kStyleNoHScroll))
        look = CColumnHeader::kLookScheme;
    m_header = new CColumnHeader;
    QCursor defaultCursor(Qt::SplitHCursor);
    if (!m_header->Create(Rect(), this, kHeaderId, resizeCursor ? resizeCursor : &defaultCursor, nullptr,
                          m_hdrSink.get(), look)) {
        delete m_header;
        m_header = nullptr;
        return false;
    }
    m_tree = new CTreeBox;
    if (!m_tree->Create(treeFlags, Rect(), this, kTreeId, m_tbSink.get(), indent1, indent2, m_header, tabStop)) {
        delete m_tree;
        m_tree = nullptr;
        return false;
    }
    int spacing[19];
    m_tree->GetSpacing(spacing);
    spacing[1] = 2;
    m_tree->SetSpacing(spacing);
    setFocusProxy(m_tree);
    m_sink = sink;
    m_sinkWatch = sink ? sink->Life().Watch() : CSinkLife::CWatch();
    m_delayTimer = new QTimer(this);
    m_delayTimer->setSingleShot(true);
    m_delayTimer->setInterval(kDelayedMs);
    connect(m_delayTimer, &QTimer::timeout, this, [this] {
        if (Sink())
            Sink()->DelayedNotify(this);
    });
    setGeometry(rect.ToQRect());
    show();
    if (!rect.IsEmpty())
        Relayout();
    return true;
}

bool CColBox::SetColumns(const QString &headings, int mode, int count, const int values[])
{
    if (!m_header)
        return false;
    if (headings.isNull()) {
        m_header->SetColumns(nullptr, mode);
        return true;
    }
    const QStringList texts = headings.split(QLatin1Char('\t'));
    CColHdgArray array;
    for (int i = 0; i < count; ++i) {
        auto h = std::make_unique<CColHdg>();
        h->text = i < texts.size() ? texts[i] : QString();
        h->right = values[i];
        h->alignment = 0;
        h->clickable = true;
        h->textWidth = 40;
        array.push_back(std::move(h));
    }
    if (!m_header->SetColumns(&array, mode))
        return false;
    m_tree->SetStateBit(CTreeBox::kStateResizing, false);
    // The rows' widest text was measured under the old columns (a list made
    // narrower kept a sideways scroll for text drawn further right before):
    // measured again, and widened by the next paint where the rows need it.
    m_tree->RecalcTextWidth();
    m_tree->viewport()->update();
    return true;
}

bool CColBox::SetFont(const QFont &font, bool repaint)
{
    if (!m_tree->SetFont(font, repaint))
        return false;
    m_header->SetFont(font, repaint);
    Relayout();
    return true;
}

bool CColBox::SetPointFont(const LogFont &font)
{
    m_header->SetPointFont(font);
    m_tree->SetPointFont(font);
    Relayout();
    return true;
}

void CColBox::SetRowIndent(int value)
{
    int spacing[19];
    m_tree->GetSpacing(spacing);
    // The row indent is the rows' left margin; the text then follows at once.
    spacing[1] = value;
    spacing[2] = 0;
    m_tree->SetSpacing(spacing);
}

void CColBox::SpreadColumnsEvenly()
{
    const int n = m_header->GetColumnCount();
    if (n == 0)
        return;
    const int client = m_tree->viewport()->width();
    const int w = client / n;
    int right = 0;
    for (int i = 0; i < n; ++i) {
        CColHdg *h = m_header->GetColumn(i);
        const int width = i < n - 1 ? w : qMax(1, client - w * (n - 1));
        right += width;
        h->right = right;
        h->units = -1;
    }
    m_header->update();
    m_tree->viewport()->update();
}

void CColBox::CapFirstColumnWidth()
{
    if (m_header->GetColumnCount() == 0)
        return;
    const int cap = qMax(m_tree->viewport()->width() / 2, 100);
    if (m_header->GetColumnWidth(0, false) > cap)
        m_header->SetColumnWidth(0, cap, false);
}

bool CColBox::RestoreColumnWidths(CPrefsWndLayout *layout, int group)
{
    if (!layout) {
        CapFirstColumnWidth();
        return false;
    }
    const int count = m_header->GetColumnCount();
    if (count == 0)
        return true;
    const QList<int> widths = layout->GetColumnWidths(group);
    if (widths.isEmpty()) {
        CapFirstColumnWidth();
        return false;
    }
    if (widths.size() != count)
        CapFirstColumnWidth();
    const int n = qMin(count, int(widths.size()));
    for (int i = 0; i < n; ++i)
        m_header->SetColumnWidth(i, qBound(4, widths[i], qMax(4, Prefs::maxColumnWidth)), false);
    m_tree->RecalcTextWidth();
    m_tree->viewport()->update();
    m_header->update();
    return true;
}

void CColBox::SaveColumnWidths(CPrefsWndLayout *layout, int group) const
{
    if (!layout)
        return;
    QList<int> widths;
    for (int i = 0; i < m_header->GetColumnCount(); ++i)
        widths.append(m_header->GetColumnWidth(i, true));
    layout->SetColumnWidths(widths, group);
}

QString CColBox::GetCellText(CTreeBoxItem *row, int column) const
{
    if (!row)
        return QString();
    if ((m_tree->StyleFlags() & CTreeBox::kStyleSinkText) && Sink()) {
        QString out;
        const QString r = Sink()->GetCellText(const_cast<CColBox *>(this), row, out, row->data, column, 0,
                                              nullptr, nullptr);
        return r.isNull() ? out : r;
    }
    return CTreeBox::ColumnOfText(row->text, column);
}

int CColBox::ColumnFromX(int x, int *textLeft, int *right) const
{
    const int scroll = m_tree->HorizontalPosition();
    int previous = 0;
    for (int i = 0; i < m_header->GetColumnCount(); ++i) {
        const int edge = m_header->EffectiveRight(i);
        if (edge >= x + scroll) {
            if (textLeft)
                *textLeft = previous + m_header->AverageCharWidth() - scroll;
            if (right)
                *right = edge - scroll;
            return i;
        }
        previous = edge;
    }
    return -1;
}

void CColBox::InvalidateColumn(int column)
{
    if (!m_header->GetColumn(column))
        return;
    const int scroll = m_tree->HorizontalPosition();
    const int left = m_header->LeftEdge(column) - scroll;
    const int right = m_header->EffectiveRight(column) - scroll;
    m_tree->viewport()->update(QRect(left, 0, right - left + 1, m_tree->viewport()->height()));
}

void CColBox::MoveRowDown(int index)
{
    const int count = m_tree->ShownRowCount();
    if (index < 0 || index >= count - 1)
        return;
    m_tree->MoveItem(m_tree->GetItemAtRow(index), nullptr, m_tree->GetItemAtRow(index + 1));
}

void CColBox::MoveRowUp(int index)
{
    if (index <= 0 || index >= m_tree->ShownRowCount())
        return;
    CTreeBoxItem *after = index < 2 ? nullptr : m_tree->GetItemAtRow(index - 2);
    m_tree->MoveItem(m_tree->GetItemAtRow(index), nullptr, after);
}

void CColBox::StartDelayedNotify()
{
    m_delayTimer->stop();
    m_delayTimer->start();
}

bool CColBox::DelayedNotifyRunning() const
{
    return m_delayTimer && m_delayTimer->isActive();
}

// ---------------------------------------------------------------- tool bar

void CColBox::CreateToolBar(int count, const int ids[], const QString &strip, const QString &hotStrip,
                            CDlgCmdTarget *owner, const QString &leftCaption, const QString &rightCaption,
                            int imageWidth, int imageHeight)
{
    if (m_toolBar)
        return;
    m_toolBar = new CDlgToolBar(this);
    m_toolBar->setObjectName(QString::number(0xE800));
    m_toolBar->setIconSize(QSize(imageWidth, imageHeight));
    m_toolBar->SetCommandOwner(owner);
    QList<QIcon> icons = strip.isEmpty() ? QList<QIcon>() : UtLoadImageStrip(strip, imageWidth, imageHeight);
    // The hot strip's pictures show while the pointer is over a button.
    const QList<QIcon> hot = hotStrip.isEmpty() ? QList<QIcon>() : UtLoadImageStrip(hotStrip, imageWidth, imageHeight);
    for (int i = 0; i < icons.size() && i < hot.size(); ++i)
        icons[i].addPixmap(hot[i].pixmap(imageWidth, imageHeight), QIcon::Active);
    int image = 0;
    for (int i = 0; i < count; ++i) {
        if (ids[i] == 0) {
            m_toolBar->AddButton(0, QIcon());
            continue;
        }
        m_toolBar->AddButton(ids[i], image < icons.size() ? icons[image] : QIcon());
        ++image;
    }
    m_toolBar->show();
    m_toolBar->FitToButtons();
    m_plainThreshold = m_toolBar->LastButtonRight();
    const bool captions = !Prefs::emulatorCompatMode;
    m_leftCaption = captions ? leftCaption : QString();
    m_rightCaption = captions ? rightCaption : QString();
    m_captionCount = 0;
    m_leftThreshold = m_rightThreshold = m_plainThreshold;
    if (!m_leftCaption.isEmpty() && m_toolBar->ButtonAt(0)) {
        m_toolBar->ButtonAt(0)->setText(m_leftCaption);
        m_toolBar->SetButtonShowText(0, true);
        m_toolBar->FitToButtons();
        m_leftThreshold = m_rightThreshold = m_toolBar->LastButtonRight();
        ++m_captionCount;
    }
    if (!m_rightCaption.isEmpty() && m_toolBar->ButtonAt(2)) {
        m_toolBar->ButtonAt(2)->setText(m_rightCaption);
        m_toolBar->SetButtonShowText(2, true);
        m_toolBar->FitToButtons();
        m_rightThreshold = m_toolBar->LastButtonRight();
        ++m_captionCount;
    }
    m_captionMode = 2;
    Relayout();
}

void CColBox::UpdateToolBarUI()
{
    if (m_toolBar)
        m_toolBar->UpdateCmdUI(false);
}

void CColBox::UpdateCaptionMode()
{
    if (!m_toolBar || m_captionCount == 0)
        return;
    const int w = contentsRect().width();
    int mode = 2;
    if (w < m_leftThreshold)
        mode = 0;
    else if (w < m_rightThreshold)
        mode = 1;
    if (mode == m_captionMode)
        return;
    m_captionMode = mode;
    if (!m_leftCaption.isEmpty())
        m_toolBar->SetButtonShowText(0, mode >= 1);
    if (!m_rightCaption.isEmpty())
        m_toolBar->SetButtonShowText(2, mode >= 2);
    FitToolBar();
}

void CColBox::FitToolBar()
{
    if (!m_toolBar)
        return;
    m_toolBar->FitToButtons();
    const QRect c = contentsRect();
    int w = std::max({c.width(), m_plainThreshold + 40, m_leftThreshold + 40, m_rightThreshold + 40});
    w = qMax(w, m_toolBar->width());
    const QRect target(m_toolBar->x(), c.bottom() + 1 - m_toolBar->height(), w, m_toolBar->height());
    if (target != m_toolBar->geometry())
        m_toolBar->setGeometry(target);
}

void CColBox::Relayout()
{
    if (!m_header || !m_tree)
        return;
    const QRect c = contentsRect();
    const int hh = m_header->HeaderHeight();
    m_header->setGeometry(c.left(), c.top(), c.width(), hh);
    int rowsBottom = c.bottom() + 1;
    if (m_toolBar) {
        UpdateCaptionMode();
        m_toolBar->FitToButtons();
        const int bh = m_toolBar->height();
        const int y = qMax(c.bottom() + 1 - bh, c.top() + hh);
        const int w = c.width() > m_toolBar->width() ? c.width() + 200 : m_toolBar->width() + 100;
        m_toolBar->setGeometry(c.left(), y, w, bh);
        rowsBottom = y;
    }
    m_tree->setGeometry(c.left(), c.top() + hh, c.width(), qMax(0, rowsBottom - (c.top() + hh)));
    update();
}

// ---------------------------------------------------------------- events

void CColBox::OnHeaderClick(int column)
{
    if (Sink() && !Sink()->HeaderClick(this, column))
        return;
    const bool descending =
        ((QGuiApplication::queryKeyboardModifiers() | m_header->LastReleaseModifiers()) & Qt::AltModifier) != 0;
    m_tree->SortByColumn(nullptr, column, descending);
}

void CColBox::OnHeaderResizing(CColumnHeader *header, CColHdgArray &headings, int column, int x,
                               int scroll, int minimum, int phase)
{
    Q_UNUSED(minimum);
    if (phase == 0) {
        m_tree->SetStateBit(CTreeBox::kStateResizing, true);
        m_tree->LockSelChange(false);
        if (Sink())
            Sink()->ColumnResizing(this, header, column);
        return;
    }
    if (column < 0 || column >= int(headings.size()))
        return;
    int target = qMin(x, header->width());
    if (column == 0) {
        target = qMax(target, m_tree->LeftMargin() + m_tree->ImageWidth());
    } else {
        target = qMax(target, header->EffectiveRight(column - 1) - scroll);
    }
    const int delta = target - (header->EffectiveRight(column) - scroll);
    if (delta != 0) {
        for (int i = column; i < int(headings.size()); ++i) {
            CColHdg &h = *headings[i];
            if (h.right >= 0)
                h.right += delta;
            h.units = -1;
        }
        header->update();
        m_tree->viewport()->update();
    }
    if (phase == 2) {
        m_tree->RecalcTextWidth();
        m_tree->SetStateBit(CTreeBox::kStateResizing, false);
        m_tree->UpdateScrollBars();
        m_tree->LockSelChange(true);
    }
    if (Sink())
        Sink()->ColumnResizing(this, header, column);
    if (m_tree->RowCount() == 0 && !m_tree->emptyText.isEmpty())
        m_tree->viewport()->update();
}

bool CColBox::OnHScroll(int position, int delta, bool queryOnly)
{
    if (queryOnly)
        return true;
    m_header->SetScrollOffset(position);
    m_header->update();
    Q_UNUSED(delta);
    return true;
}

void CColBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CColBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_toolBar) {
        const int top = m_toolBar->y();
        const int h = m_toolBar->height();
        const int w = width();
        p.setPen(KitSchemeColour(55));
        p.drawLine(0, top, w, top);
        p.setPen(KitSchemeColour(56));
        p.drawLine(0, top + 1, w, top + 1);
        QLinearGradient g(0, top + 2, 0, top + h);
        g.setColorAt(0, KitSchemeColour(53));
        g.setColorAt(1, KitSchemeColour(54));
        p.fillRect(QRect(0, top + 2, w, h - 1), g);
    }
    if (m_ownBorder) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Shadow));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    } else {
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CColBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && m_tree) {
        m_header->setEnabled(isEnabled());
        m_tree->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

void CColBox::focusInEvent(QFocusEvent *event)
{
    if (m_tree)
        m_tree->setFocus();
    QWidget::focusInEvent(event);
}
