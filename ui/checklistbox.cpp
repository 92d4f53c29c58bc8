#include "ui/checklistbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

namespace {

int checkImageSize(const QWidget *w)
{
    return w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
}

// Draws the check part and the text part of each item.
class CheckDelegate : public QStyledItemDelegate
{
public:
    explicit CheckDelegate(CUACheckListBox *box) : QStyledItemDelegate(box), m_box(box) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int state = index.data(CUACheckListBox::kCheckRole).toInt();
        const bool enabled = index.data(CUACheckListBox::kEnabledRole).isValid()
                                 ? index.data(CUACheckListBox::kEnabledRole).toBool()
                                 : true;
        const bool boxEnabled = m_box->isEnabled();
        const bool selected = (option.state & QStyle::State_Selected) && enabled && boxEnabled;
        const QPalette &pal = option.palette;
        const int cw = checkImageSize(m_box);
        QRect r = option.rect;
        if (m_box->fillUnderCheck)
            p->fillRect(QRect(r.left(), r.top(), cw + 2, r.height()),
                        pal.color(selected ? QPalette::Highlight : QPalette::Base));
        QStyleOptionButton check;
        check.rect = QRect(r.left() + 1, r.top() + (r.height() - cw) / 2, cw, cw);
        check.state = state == 1 ? QStyle::State_On : state == 2 ? QStyle::State_NoChange : QStyle::State_Off;
        if (enabled && boxEnabled)
            check.state |= QStyle::State_Enabled;
        m_box->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, p, m_box);
        r.setLeft(r.left() + cw + m_box->checkTextGap);
        p->fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        QColor text = pal.color(QPalette::Text);
        if (!enabled || !boxEnabled)
            text = QColor(128, 128, 128);
        else if (selected)
            text = pal.color(QPalette::HighlightedText);
        p->setPen(text);
        p->drawText(r.adjusted(m_box->leftTextMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        if (m_box->drawFocus && (option.state & QStyle::State_HasFocus)) {
            QStyleOptionFocusRect f;
            f.rect = option.rect;
            f.palette = pal;
            m_box->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, m_box);
        }
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(qMax(s.height(), m_box->MinimumItemHeight()));
        return s;
    }
    // The list toggles checks itself.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }

private:
    CUACheckListBox *m_box; // the delegate's parent
};

Qt::CheckState toQt(int state)
{
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

CUACheckListBox::CUACheckListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new CheckDelegate(this));
    setUniformItemSizes(true);
}

bool CUACheckListBox::Create(QWidget *parent, int id, bool multipleSelection, bool extendedSelection)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QString::number(id));
    if (multipleSelection)
        setSelectionMode(QAbstractItemView::MultiSelection);
    else if (extendedSelection)
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    else
        setSelectionMode(QAbstractItemView::SingleSelection);
    show();
    return true;
}

int CUACheckListBox::MinimumItemHeight() const
{
    return qMax(fontMetrics().height(), checkImageSize(this) + 1);
}

int CUACheckListBox::CheckAreaWidth() const
{
    return checkImageSize(this) + 2;
}

int CUACheckListBox::AddString(const QString &text, quintptr data)
{
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    item->setData(kCheckRole, 0);
    item->setData(kEnabledRole, true);
    item->setData(Qt::CheckStateRole, Qt::Unchecked);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    addItem(item);
    return count() - 1;
}

void CUACheckListBox::SetCheck(int index, int state)
{
    QListWidgetItem *it = item(index);
    if (!it)
        return;
    if (state == 2 && (m_checkStyle == kManual2 || m_checkStyle == kAuto2))
        return; // a two-state box has no third state
    it->setData(kCheckRole, state);
    it->setData(Qt::CheckStateRole, toQt(state));
}

int CUACheckListBox::GetCheck(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->data(kCheckRole).toInt() : 0;
}

bool CUACheckListBox::IsEnabled(int index) const
{
    const QListWidgetItem *it = item(index);
    if (!it || !it->data(kEnabledRole).isValid())
        return true;
    return it->data(kEnabledRole).toBool();
}

void CUACheckListBox::Enable(int index, bool enabled)
{
    if (QListWidgetItem *it = item(index))
        it->setData(kEnabledRole, enabled);
}

quintptr CUACheckListBox::GetItemData(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? quintptr(it->data(Qt::UserRole).toULongLong()) : 0;
}

void CUACheckListBox::SetItemData(int index, quintptr data)
{
    if (QListWidgetItem *it = item(index))
        it->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
}

int CUACheckListBox::NextState(int state) const
{
    const int n = m_checkStyle == kAuto3 ? 3 : 2;
    return (state + (state != n ? 1 : 0)) % n;
}

int CUACheckListBox::HitTest(const QPoint &point, bool *inCheck) const
{
    const QModelIndex idx = indexAt(point);
    if (inCheck)
        *inCheck = false;
    if (!idx.isValid())
        return -1;
    if (inCheck)
        *inCheck = point.x() < visualRect(idx).left() + CheckAreaWidth();
    return idx.row();
}

void CUACheckListBox::ApplyToggle(int index, bool notify)
{
    const int next = NextState(GetCheck(index));
    SetCheck(index, next);
    const bool multi = selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
    if (multi && item(index)->isSelected())
        for (int i = 0; i < count(); ++i)
            if (i != index && item(i)->isSelected() && IsEnabled(i))
                SetCheck(i, next);
    if (notify)
        emit checkChanged(index);
}

bool CUACheckListBox::HandleLeftButton(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    bool inCheck = false;
    const int index = HitTest(event->position().toPoint(), &inCheck);
    if (index < 0)
        return false;
    if (!IsEnabled(index))
        return true; // a disabled item ignores clicks
    const bool automatic = m_checkStyle == kAuto2 || m_checkStyle == kAuto3;
    if (!textClickToggles) {
        if (automatic && inCheck) {
            const bool multi = selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
            if (multi && item(index)->isSelected()) {
                ApplyToggle(index, true);
                return true;
            }
            const int next = NextState(GetCheck(index));
            SetCheck(index, next);
            viewport()->update();
            emit checkChanged(index);
            return false; // the click also selects
        }
        return false;
    }
    if (!inCheck)
        SetCheck(index, GetCheck(index) == 1 ? 0 : 1);
    return !inCheck ? false : true;
}

void CUACheckListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && HandleLeftButton(event))
        return;
    QListWidget::mousePressEvent(event);
}

void CUACheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    bool inCheck = false;
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint(), &inCheck) >= 0 && inCheck) {
        if (HandleLeftButton(event))
            return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CUACheckListBox::keyPressEvent(QKeyEvent *event)
{
    const int caret = currentRow();
    const bool automatic = m_checkStyle == kAuto2 || m_checkStyle == kAuto3;
    if (event->key() == Qt::Key_Space && caret >= 0 && IsEnabled(caret) && automatic) {
        if (selectionMode() == MultiSelection) {
            if (item(caret)->isSelected()) {
                SetCheck(caret, NextState(GetCheck(caret)));
                emit checkChanged(caret);
                item(caret)->setSelected(false);
            } else {
                item(caret)->setSelected(true);
            }
        } else {
            ApplyToggle(caret, true);
            viewport()->update();
        }
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- CUCheckListBox

CUCheckListBox::CUCheckListBox(QWidget *parent) : CUACheckListBox(parent)
{
    checkTextGap = 3;
    fillUnderCheck = true;
}

int CUCheckListBox::FindItemData(quintptr data) const
{
    for (int i = 0; i < count(); ++i)
        if (GetItemData(i) == data)
            return i;
    return -1;
}

void CUCheckListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        CUACheckListBox::mousePressEvent(event);
        return;
    }
    bool inCheck = false;
    const int index = HitTest(event->position().toPoint(), &inCheck);
    if (index < 0 || !IsEnabled(index))
        return;
    if (inCheck) {
        // Only the program can set the third state.
        SetCheck(index, GetCheck(index) == 1 ? 0 : 1);
        viewport()->update();
        emit checkChanged(index);
    }
    CUACheckListBox::mousePressEvent(event);
    if (m_sink)
        m_sink->OnCheckListClick(index);
}

void CUCheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_sink && event->button() == Qt::LeftButton) {
        bool inCheck = false;
        const int index = HitTest(event->position().toPoint(), &inCheck);
        if (!m_sink->OnCheckListDblClk(this, index, inCheck))
            return;
    }
    CUACheckListBox::mouseDoubleClickEvent(event);
}
