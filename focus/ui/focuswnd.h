#pragma once

// CFocusWnd: the Focus Window's frame, centred on one individual, the focus
// person. At the top the title box shows the focus person's name and life
// dates; below it a tab strip holds the four pages ("Spouses & Children",
// "Parents & Siblings", "Ancestors", "Descendants"), created when their tab
// is first shown. Either the title box or the current page holds the
// selection. The window keeps a back/forward history of focus persons and
// follows the record tree's change broadcast.
//
// The pages are made by the factory registered for the program (none yet:
// empty pages stand in). The application's sub-view (app/) wraps this
// window. User-interface thread only.

#include "core/broadcasthint.h"
#include "focus/ui/focushistory.h"
#include "ui/utabctl.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class CIndRec;
class CRecordNode;
class CRsPageWnd;

class CFocusWnd : public QWidget, public CUTabCtlSink
{
    Q_OBJECT
public:
    explicit CFocusWnd(QWidget *parent = nullptr);
    ~CFocusWnd() override;

    // The page of a tab value (1-4); null when the factory makes none.
    using PageFactory = std::function<CRsPageWnd *(int value)>;
    static void RegisterPageFactory(PageFactory factory);

    CIndRec *FocusPerson() const { return m_focus; }
    bool IsTitleSelected() const { return m_titleSelected; }
    QRect TitleRect() const { return m_titleRect; }
    // The name the title box shows (every given name).
    QString TitleName() const { return m_titleName; }
    CUTabCtl *Tabs() const { return m_tabs; }
    const CFocusHistory &History() const { return m_history; }
    int CurrentTab() const;
    CRsPageWnd *GetCurrentPage() const;
    CRsPageWnd *PageOfTab(int index) const;

    // Shows a record: mode 0 show, 1 show with the title box selected, 2
    // let the page select the focus person, 3 let a family page select
    // `extra`; value is a focus flag (modes 0-2). Tab -1 keeps the tab.
    void SetRoot(CRecordNode *record, int tab, int mode, bool value, CRecordNode *extra = nullptr);
    // The same without touching the history.
    void ShowRecord(CRecordNode *record, int mode, bool value);
    void RefreshPictures();
    void SelectTitleBox(bool select, bool focus);
    bool DeselectTitleBox();
    void ClearFocusPerson();
    void ReleaseDocObjects();
    bool HandleKey(int key);

    void *GetCurrentObject(const char *className);
    QString LongTitle() const;
    void OnUpdate(BroadcastHint hint, void *object);

    // Commands.
    bool CanGoBack() const { return m_history.CanGoBack(); }
    bool CanGoForward() const { return m_history.CanGoForward(); }
    void GoBack();
    void GoForward();
    bool CanDelete();
    void OnDelete();
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    void MoveUp();
    void MoveDown();

    // CUTabCtlSink
    void TabSelected(CUTabCtl *strip, int index, int value) override;
    void TabLeaving(CUTabCtl *strip, int index) override;
    bool KeyDown(CUTabCtl *strip, int key, int repeat, int flags) override;
    void SetFocus(CUTabCtl *strip, QWidget *losing) override;
    bool ClickOnSelected(CUTabCtl *strip) override { return true; }
    ColorRef UnselectedFill() override;
    ColorRef BackgroundColour() override;
    void BackClicked(CUTabCtl *strip) override { GoBack(); }
    void ForwardClicked(CUTabCtl *strip) override { GoForward(); }

signals:
    // The focus person or the selection moved to another record (the
    // property box and the frame's title follow).
    void currentRecordChanged();
    // The title box was double-clicked: the Property Box opens on the
    // focus person.
    void propertyBoxRequested();
    // A page added a new relative (now selected): the Property Box shows it.
    void relativeAdded(CRecordNode *record);

protected:
    bool event(QEvent *event) override;
    // Ctrl+Tab and Ctrl+Shift+Tab reach the window before the main window's
    // own window switching does, wherever the keyboard focus is inside it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void BuildTitleBox();
    QRect GetTabArea() const;
    void Relayout();
    CRsPageWnd *CreatePage(int value);
    void DiscardPage(int index);
    void UpdateHistoryButtons();
    void SelectNextTab(bool back);
    static bool IsCtrlTab(QEvent *event, bool *back);

    CUTabCtl *m_tabs = nullptr;                    // child
    std::array<CRsPageWnd *, 4> m_pages{};         // children of the strip, by tab index
    CIndRec *m_focus = nullptr;                    // not owned
    QRect m_titleRect;
    bool m_titleSelected = false;
    bool m_hasFocus = false;
    QString m_titleName, m_titleDates;
    CFocusHistory m_history{20};
    int m_maxTitleWidth = 800;
    int m_hGap = 10, m_vPad = 10;
};
