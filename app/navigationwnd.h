#pragma once

// CNavigationWnd: the narrow vertical strip beside the MDI area with one item
// per main window. The Focus Window and the Records Window have fixed items
// at the top (kept while their windows are closed, as the preferences say);
// every other open window follows. Clicking an item brings its window to the
// front (opening a fixed item's window first), the close box closes it, the
// context menu locks or closes it, and the overflow button at the bottom lists
// the items that do not fit. Child of the main frame (control id 77).

#include "workspace/subview.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CSubView;

class CNavigationWnd : public QWidget
{
    Q_OBJECT
public:
    enum ItemKind : int { FocusItem = 1, RecordsItem = 2, WindowItem = 3 };
    struct Item
    {
        int kind = WindowItem;
        QString caption;
        QPointer<CSubView> subView;   // not owned; null for a fixed item whose window is closed
    };

    explicit CNavigationWnd(QWidget *parent);

    // A view made its sub-view: its item is added (or a fixed item gets it).
    void AddSubView(CSubView *subView, bool select, bool forceAtEnd = false);
    // A sub-view is going (or, without one, the fixed item of a kind).
    void RemoveSubView(CSubView *subView, int kind = -1);
    void SelectSubView(CSubView *subView);
    // Item captions follow the windows' type captions.
    void RefreshLabels();
    void Relayout();
    bool CanCloseNonEssentialWindows() const;
    void CloseNonEssentialWindows();

    int ItemCount() const { return int(m_items.size()); }
    const Item &ItemAt(int index) const { return m_items[size_t(index)]; }
    int SelectedIndex() const { return m_selected; }
    int LastVisibleIndex() const { return m_lastVisible; }
    bool HasOverflow() const { return m_overflow; }
    bool LabelsShown() const { return m_labels; }
    int LabelLength() const { return m_labelLength; }
    QString ItemTip(int index) const;
    int FixedCount() const;
    int ItemHeight(int index) const;
    QRect ItemRect(int index) const;
    QRect CloseBoxRect(int index) const;
    int HitTest(const QPoint &point) const;

    // What clicking an item does (also for tests): select and bring forward.
    void ActivateItem(int index);
    void CloseItem(int index);
    // The context menu's lock command for an item.
    void ToggleLock(int index);

    QSize sizeHint() const override { return QSize(42, 200); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;

private:
    void AddFirstItems();
    void SyncRecordsItem();
    void ShowOverflowMenu();
    bool MayCloseItem(int index) const;
    int KindOf(const Item &item) const;

    std::vector<Item> m_items;
    int m_selected = -1;
    int m_pressed = -1;
    int m_hover = -1;          // -2: the overflow button
    int m_lastVisible = -1;
    bool m_overflow = false;
    bool m_labels = true;
    int m_fullLabelLength = 90;
    int m_labelLength = 70;
};
