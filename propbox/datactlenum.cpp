#include "propbox/datactlenum.h"

#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The one open list's mouse watch: a button pressed anywhere outside the list
// and its control closes the list (the list itself never takes the
// activation, so nothing else would tell it).
class DropListMouseHook : public QObject
{
public:
    static DropListMouseHook &Instance()
    {
        static DropListMouseHook hook;
        return hook;
    }
    void Hold(CDataCtlEnum *owner)
    {
        if (m_owner && m_owner != owner)
            m_owner->CloseDropList();
        m_owner = owner;
        qApp->installEventFilter(this);
    }
    void Release(CDataCtlEnum *owner)
    {
        if (m_owner != owner)
            return;
        m_owner = nullptr;
        qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::NonClientAreaMouseButtonPress)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        if (!m_owner || !watched->isWidgetType())
            return false;
        const QPoint at = mouse->globalPosition().toPoint();
        const auto inside = [at](const QWidget *w) {
            return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(at);
        };
        if (!inside(m_owner->DropList()) && !inside(m_owner))
            m_owner->CloseDropList();
        return false;
    }

private:
    QPointer<CDataCtlEnum> m_owner;
};

// The rows of an owner-drawn list go to the control's MeasureListItem and
// DrawListItem.
class DropListOwnerDraw : public QStyledItemDelegate
{
public:
    explicit DropListOwnerDraw(CDataCtlEnum *owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        m_owner->DrawListItem(painter, option.rect, index.row(), selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(option.rect.width(), m_owner->MeasureListItem(index.row()));
    }

private:
    CDataCtlEnum *m_owner;
};

} // namespace

// ---- CDCE_DropListBox ----

CDCE_DropListBox::CDCE_DropListBox(CDataCtlEnum *owner)
    : QListWidget(nullptr), m_owner(owner)
{
    setObjectName(QStringLiteral("dropList"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setSpacing(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

CDCE_DropListBox::~CDCE_DropListBox()
{
    if (m_owner)
        m_owner->OnListGone(this);
}

void CDCE_DropListBox::TrackRow(const QPoint &pos)
{
    QListWidgetItem *row = itemAt(pos);
    if (row && (row->flags() & Qt::ItemIsEnabled) && row != currentItem())
        setCurrentItem(row);
}

void CDCE_DropListBox::mouseMoveEvent(QMouseEvent *event)
{
    // Hot tracking: the row under the mouse is the selection.
    TrackRow(event->position().toPoint());
    QListWidget::mouseMoveEvent(event);
}

void CDCE_DropListBox::mousePressEvent(QMouseEvent *event)
{
    TrackRow(event->position().toPoint());
    event->accept();
}

void CDCE_DropListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void CDCE_DropListBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_owner)
        return;
    const QPoint pos = event->position().toPoint();
    CDataCtlEnum *owner = m_owner;
    if (!rect().contains(pos)) {
        owner->CloseDropList();   // released outside: no pick
        return;
    }
    QListWidgetItem *row = itemAt(pos);
    if (!row || !(row->flags() & Qt::ItemIsEnabled))
        return;   // a greyed row (or the gap below the rows) picks nothing
    setCurrentItem(row);
    owner->PickListSelection();
}

// ---- CDataCtlEnum ----

CDataCtlEnum::CDataCtlEnum() = default;

CDataCtlEnum::~CDataCtlEnum()
{
    CloseDropList();
}

bool CDataCtlEnum::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlEnum"));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_button = new QToolButton(this);
    m_button->setObjectName(QString::number(id + 1));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(style == StyleInCell);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (IsReadOnly())
            return;
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        ToggleDropList();
    });
    PlaceButton();
    if (m_fillFromType) {
        if (const CTypeNode *type = GetFieldType()) {
            const int n = type->GetEnumValueCount();
            for (int i = 0; i < n; ++i) {
                AddItem(type->GetEnumValueText(i, false));
                GetDisplayItems()[i] = type->GetEnumValueText(i, true);
            }
        }
    }
    FillItems();
    update();
    return true;
}

int CDataCtlEnum::GetSideButtonsWidth() const
{
    return m_button && !m_button->isHidden() ? m_button->width() : 0;
}

void CDataCtlEnum::SetNoButton(bool on)
{
    if (m_button)
        m_button->setHidden(on);
    update();
}

int CDataCtlEnum::GetItemHeight() const
{
    const int h = QFontMetrics(font()).height();
    return h > 0 ? h : 16;
}

void CDataCtlEnum::PlaceButton()
{
    if (!m_button)
        return;
    const int w = GetDataCtlButtonSize(height() < 20);
    const int x = std::max(width() - w, GetDataCtlMinEditWidth());
    m_button->setGeometry(x, 0, w, height());
}

void CDataCtlEnum::resizeEvent(QResizeEvent *event)
{
    CDataCtl::resizeEvent(event);
    PlaceButton();
}

void CDataCtlEnum::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const QRect all = rect();
    p.fillRect(all, IsReadOnly() ? ReadOnlyColour() : pal.color(QPalette::Base));
    if (GetStyle() != StyleInCell && GetStyle() != StyleBorderless) {
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(all.adjusted(0, 0, -1, -1));
    }
    QRect text = all.adjusted(1, 1, -1, -1);
    if (m_button && !m_button->isHidden())
        text.setRight(m_button->x() - 1);
    QString shown;
    if (m_alwaysShowText || m_cur == kCustomText)
        shown = m_customText;
    else if (m_cur >= 0)
        shown = GetDisplayText(m_cur);
    const bool highlighted = hasFocus() && !m_list && !IsReadOnly();
    if (highlighted) {
        p.fillRect(text, pal.color(QPalette::Highlight));
        p.setPen(pal.color(QPalette::HighlightedText));
    } else {
        p.setPen(pal.color(isEnabled() ? QPalette::Text : QPalette::PlaceholderText));
    }
    const int flags = Qt::AlignVCenter | (m_centredText ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextSingleLine;
    p.drawText(text.adjusted(m_centredText ? 0 : 3, 0, 0, 0), flags, shown);
    if (highlighted) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text;
        focus.backgroundColor = pal.color(QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void CDataCtlEnum::SyncList()
{
    update();
    if (!m_list)
        return;
    // The rows are rebuilt only when they differ: a reload while the list is
    // open (the field's own commit, the box's refresh) leaves it as it is.
    bool same = m_list->count() == GetItemCount();
    for (int i = 0; same && i < GetItemCount(); ++i)
        same = m_list->item(i)->text() == GetListText(i)
               && bool(m_list->item(i)->flags() & Qt::ItemIsEnabled) == IsItemEnabled(i);
    if (!same) {
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (int i = 0; i < GetItemCount(); ++i) {
            auto *row = new QListWidgetItem(GetListText(i), m_list);
            row->setSizeHint(QSize(0, m_ownerDraw ? MeasureListItem(i) : m_list->ItemHeight()));
            if (!IsItemEnabled(i)) {
                row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
                row->setToolTip(ItemTip(i));
            }
        }
    }
    if (m_cur >= 0 && m_cur < m_list->count()) {
        m_list->setCurrentRow(m_cur);
        m_list->scrollToItem(m_list->item(m_cur));
    } else {
        m_list->setCurrentRow(-1);
    }
}

void CDataCtlEnum::OpenDropList()
{
    if (m_list || IsReadOnly())
        return;
    try {
        if (CDataCtlSink *sink = GetSink())
            sink->OnEnumFillItems(this);
        auto *list = new CDCE_DropListBox(this);
        m_list = list;
        list->setFont(font());
        list->SetItemHeight(GetItemHeight());
        if (m_ownerDraw) {
            list->setItemDelegate(new DropListOwnerDraw(this));
            list->setUniformItemSizes(false);
        }
        SyncList();
        const int rows = std::clamp(GetItemCount(), 1, m_maxRows);
        int width = this->width();
        if (m_widenList) {
            if (m_widest < 0) {
                const QFontMetrics fm(font());
                m_widest = 0;
                for (int i = 0; i < GetItemCount(); ++i)
                    m_widest = std::max(m_widest, fm.horizontalAdvance(GetListText(i)));
            }
            const int scroll = GetItemCount() > m_maxRows ? list->verticalScrollBar()->sizeHint().width() : 0;
            width = std::max(width, m_widest + 7 + scroll);
        }
        QPoint at = mapToGlobal(QPoint(0, height()));
        if (m_centreList)
            at.rx() -= (width - this->width()) / 2;
        // The scroll bar only when the rows do not all show.
        list->setVerticalScrollBarPolicy(GetItemCount() > m_maxRows ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
        int rowsHeight = rows * list->ItemHeight();
        if (m_ownerDraw && GetItemCount() > 0) {
            rowsHeight = 0;
            for (int i = 0; i < rows; ++i)
                rowsHeight += MeasureListItem(i);
        }
        list->setGeometry(at.x(), at.y(), width, rowsHeight + 2 * list->frameWidth());
        list->show();
        DropListMouseHook::Instance().Hold(this);
        update();
    } catch (...) {
        CloseDropList();
    }
}

void CDataCtlEnum::CloseDropList()
{

    CDCE_DropListBox *list = m_list;
    if (!list)
        return;
    list->hide();
    list->deleteLater();
    OnListGone(list);
}

void CDataCtlEnum::OnListGone(CDCE_DropListBox *list)
{
    if (list != m_list)
        return;
    m_list = nullptr;
    list->m_owner = nullptr;
    DropListMouseHook::Instance().Release(this);
    update();
    OnDropListClosed();
}

void CDataCtlEnum::ToggleDropList()
{
    if (m_list)
        CloseDropList();
    else
        OpenDropList();
}

void CDataCtlEnum::PickListSelection()
{
    if (!m_list)
        return;
    const int row = m_list->currentRow();
    CloseDropList();
    if (row < 0 || row >= GetItemCount() || !IsItemEnabled(row))
        return;
    SelectItem(row);
    OnPicked();
}

int CDataCtlEnum::EnabledFrom(int index, int step) const
{
    for (int i = index; i >= 0 && i < GetItemCount(); i += step)
        if (IsItemEnabled(i))
            return i;
    return -1;
}

void CDataCtlEnum::KeyToIndex(int index)
{
    if (index < 0 || index == m_cur)
        return;
    SelectItem(index);
    if (m_pickOnKey)
        OnPicked();
}

bool CDataCtlEnum::HandleEnumKey(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool open = m_list != nullptr;
    const int last = GetItemCount() - 1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!open)
            return false;
        PickListSelection();
        return true;
    case Qt::Key_Escape:
        if (!open)
            return false;
        CloseDropList();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F5:
        return false;
    default:
        break;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return key == Qt::Key_Down && (mods & Qt::AltModifier) ? (ToggleDropList(), true) : false;
    if (IsReadOnly())
        return key != Qt::Key_Tab;
    switch (key) {
    case Qt::Key_Space:
        if (open)
            PickListSelection();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        KeyToIndex(EnabledFrom(0, 1));
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_End:
        KeyToIndex(EnabledFrom(last, -1));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (m_cur > 0)
            KeyToIndex(EnabledFrom(m_cur - 1, -1));
        return true;
    case Qt::Key_Down:
        if (!open) {
            OpenDropList();
            return true;
        }
        [[fallthrough]];
    case Qt::Key_Right:
        if (m_cur < 0)
            KeyToIndex(EnabledFrom(0, 1));
        else if (m_cur < last)
            KeyToIndex(EnabledFrom(m_cur + 1, 1));
        return true;
    case Qt::Key_F4:
        ToggleDropList();
        return true;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isLetter()) {
        for (int i = 0; i < GetItemCount(); ++i)
            if (IsItemEnabled(i) && GetDisplayText(i).startsWith(typed, Qt::CaseInsensitive)) {
                KeyToIndex(i);
                break;
            }
        return true;
    }
    return false;
}

bool CDataCtlEnum::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress
        && HandleEnumKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == this && event->type() == QEvent::FocusOut && m_list
        && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason) {
        // A window system that activates the list as it shows it takes the
        // activation from the field's window: that is no leaving. Once the
        // activation has settled, the field's window gets it back, or, when
        // another window took it, the list closes and the field is left.
        QTimer::singleShot(0, this, [this] {
            QWidget *active = QApplication::activeWindow();
            if (m_list && (!active || active == m_list || active == window())) {
                if (active != window())
                    window()->activateWindow();
                setFocus(Qt::OtherFocusReason);
                return;
            }
            if (!hasFocus()) {
                CloseDropList();
                HandleFocusOut();
            }
        });
        return true;
    }
    if (watched == this && event->type() == QEvent::ShortcutOverride) {
        // Escape and Return belong to the open list, not to the window.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (m_list && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            event->accept();
            return true;
        }
    }
    return CDataCtl::eventFilter(watched, event);
}

void CDataCtlEnum::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || IsReadOnly()) {
        CDataCtl::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    ToggleDropList();
    event->accept();
}

void CDataCtlEnum::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void CDataCtlEnum::wheelEvent(QWheelEvent *event)
{
    if (!m_list) {
        event->ignore();
        return;
    }
    m_wheelRest += event->angleDelta().y();
    while (m_wheelRest >= 120 || m_wheelRest <= -120) {
        const int step = m_wheelRest > 0 ? -1 : 1;
        m_wheelRest += step * 120;
        const int from = m_list->currentRow();
        const int to = EnabledFrom(from < 0 ? 0 : from + step, step);
        if (to >= 0)
            m_list->setCurrentRow(to);
    }
    event->accept();
}

void CDataCtlEnum::HandleFocusIn()
{
    update();
    CDataCtl::HandleFocusIn();
}

void CDataCtlEnum::HandleFocusOut()
{
    CloseDropList();
    update();
    CDataCtl::HandleFocusOut();
}

void CDataCtlEnum::Clear()
{
    CloseDropList();
    m_cur = kNoSelection;
    SyncList();
}

void CDataCtlEnum::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    if (readOnly)
        CloseDropList();
    if (m_button)
        m_button->setEnabled(!readOnly);
    update();
}

QWidget *CDataCtlEnum::GetEditWnd() const
{
    return const_cast<CDataCtlEnum *>(this);
}

void CDataCtlEnum::OnPicked()
{
    CDataCtlSink *sink = GetSink();
    if (!sink)
        return;
    if (ValidateWithHost()) {
        if (sink->OnEnumSelChanged(this))
            return;
        const bool was = IsBusyFlag();
        SetBusyFlag(true);
        sink->OnCtlCommit(this, nullptr, true, false);
        SetBusyFlag(was);
        m_changed = false;
        return;
    }
    // Refused: the stored value comes back.
    if (CDataNode *node = GetNode()) {
        try {
            node->LoadEditor(this, false, true);
        } catch (...) {
        }
    }
}

int CDataCtlEnum::AddItem(const QString &text)
{
    return InsertItem(-1, text);
}

int CDataCtlEnum::InsertItem(int index, const QString &text)
{
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    m_items.insert(index, text);
    m_data.insert(m_data.begin() + index, nullptr);
    if (m_hasDisplay)
        m_display.insert(index, text);
    if (m_cur >= index)
        ++m_cur;
    SyncList();
    return index;
}

void CDataCtlEnum::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items.removeAt(index);
    m_data.erase(m_data.begin() + index);
    if (m_hasDisplay)
        m_display.removeAt(index);
    // A current item at or after the removed one moves back by one (the
    // first item removed while current leaves no selection).
    if (m_cur >= index)
        --m_cur;
    SyncList();
}

int CDataCtlEnum::FindItem(const QString &text) const
{
    const QStringList &list = m_hasDisplay ? m_display : m_items;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString CDataCtlEnum::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index] : QString();
}

QString CDataCtlEnum::GetDisplayText(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return QString();
    return m_hasDisplay ? m_display[index] : m_items[index];
}

QString CDataCtlEnum::GetListText(int index) const
{
    return m_listShowsItems ? GetItemText(index) : GetDisplayText(index);
}

void *CDataCtlEnum::GetItemData(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_data[size_t(index)] : nullptr;
}

int CDataCtlEnum::SetItemData(int index, void *data)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    m_data[size_t(index)] = data;
    return index;
}

QStringList &CDataCtlEnum::GetDisplayItems()
{
    if (!m_hasDisplay) {
        m_display = m_items;
        m_hasDisplay = true;
    }
    return m_display;
}

void CDataCtlEnum::SetCustomText(const QString &text)
{
    m_customText = text;
    SyncList();
}

void CDataCtlEnum::ResetItems()
{
    Clear();
    m_items.clear();
    m_display.clear();
    m_data.clear();
    SyncList();
}

QString CDataCtlEnum::GetText() const
{
    if (m_cur == kCustomText)
        return m_customText;
    return GetDisplayText(m_cur);
}

void CDataCtlEnum::SetText(const QString &text)
{
    // Text-like loads select the item with that text, or show it as custom text.
    const int index = FindItem(text);
    if (index >= 0 || text.isEmpty()) {
        SelectItem(index);
    } else {
        m_customText = text;
        SelectItem(kCustomText);
    }
}

void CDataCtlEnum::SetCurSel(int index)
{
    SelectItem(index);
}

void CDataCtlEnum::SelectItem(int index)
{
    if ((index < 0 && index != kCustomText) || index >= GetItemCount())
        index = kNoSelection;
    const bool changed = index != m_cur;
    m_cur = index;
    OnSelectionSet();
    SyncList();
    update();
    if (changed)
        m_changed = true;
}
