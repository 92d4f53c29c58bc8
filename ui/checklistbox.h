#pragma once

// Check list boxes.
//
// CUACheckListBox: a list in which every item carries a check box: per-item
// check state (0 unchecked, 1 checked, 2 indeterminate) and enabled flag,
// toggling by mouse and Space in the automatic styles, the check-change
// notification (checkChanged, the list's CLBN_CHKCHANGE), and the check state
// reported to screen readers through the item's check-state role.
//
// CUCheckListBox: the same with an owner sink, click-to-toggle on the check
// box (also in the manual styles, which owners use) and a lookup by item data.
//
// Item data: each item keeps its owner value in Qt::UserRole.

#include <QListWidget>

class CUCheckListBox;

class CUACheckListBox : public QListWidget
{
    Q_OBJECT
public:
    // Check styles.
    enum : int { kManual2 = 2, kAuto2 = 3, kManual3 = 5, kAuto3 = 6 };
    enum : int { kCheckRole = Qt::UserRole + 100, kEnabledRole = Qt::UserRole + 101 };

    explicit CUACheckListBox(QWidget *parent = nullptr);

    bool Create(QWidget *parent, int id, bool multipleSelection = false, bool extendedSelection = false);
    int AddString(const QString &text, quintptr data = 0);
    void SetCheckStyle(int style) { m_checkStyle = style; }
    int CheckStyle() const { return m_checkStyle; }
    void SetCheck(int index, int state);
    int GetCheck(int index) const;
    bool IsEnabled(int index) const;
    void Enable(int index, bool enabled);
    quintptr GetItemData(int index) const;
    void SetItemData(int index, quintptr data);
    // The state after a user toggle: 0 -> 1 -> 0, or 0 -> 1 -> 2 -> 0 in style 6.
    int NextState(int state) const;
    // The item under the point and whether the point is in its check area.
    int HitTest(const QPoint &point, bool *inCheck) const;
    int CheckAreaWidth() const;
    int MinimumItemHeight() const;

    int leftTextMargin = 0;
    bool drawFocus = false;
    bool textClickToggles = false;
    int checkTextGap = 0;
    bool fillUnderCheck = false;

signals:
    void checkChanged(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool HandleLeftButton(QMouseEvent *event);
    void ApplyToggle(int index, bool notify);

private:
    int m_checkStyle = 0;
};

class CUCheckListBoxSink
{
public:
    virtual ~CUCheckListBoxSink() = default;
    // After a left-button press on an enabled item was handled.
    virtual void OnCheckListClick(int index) {}
    // Before a double click is handled; false swallows it.
    virtual bool OnCheckListDblClk(CUCheckListBox *list, int index, bool inCheckBox) { return true; }
};

class CUCheckListBox : public CUACheckListBox
{
    Q_OBJECT
public:
    explicit CUCheckListBox(QWidget *parent = nullptr);
    void SetSink(CUCheckListBoxSink *sink) { m_sink = sink; } // not owned
    int FindItemData(quintptr data) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    CUCheckListBoxSink *m_sink = nullptr;
};
