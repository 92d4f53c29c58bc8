#pragma once

// CFocusWnd: the Focus Window's frame, centred on one individual, the focus
// person. At the top the title box shows the focus person's name, life
// dates and relationship to the file's root, followed by his pictures; the
// mouse pointer is a hand over it. Below it a tab strip holds the four pages
// ("Spouses & Children", "Parents & Siblings", "Ancestors", "Descendants"),
// created when their tab is first shown. Either the title box or the current
// page holds the selection. The window keeps a back/forward history of focus
// persons and follows the record tree's change broadcast.
//
// The pages are made by the factory registered for the program (the focus
// pages of focus/ui register all four; without a factory empty pages stand
// in). The Focus Window's sub-view (focus/ui/focussubview) wraps this
// window. User-interface thread only.

#include "core/broadcasthint.h"
#include "focus/ui/recordhistory.h"
#include "ui/utabctl.h"
#include "ui/utextlink.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDataNode;
class CFamRec;
class CIndRec;
class CRecordNode;
class CRsPageWnd;
class QPainter;
class CMediaObject;
class CThumbCacheSink;
class CWdRec;
class QMenu;
struct CMediaFrame;

class CFocusWnd : public QWidget, public CUTabCtlSink, public CUTextLinkSink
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
    // The title box's third line: the focus person's relationship to the
    // file's root ("Root Person", "<Relation> of  <root>", "No direct
    // relationship to <root>"), empty without a root.
    QString TitleCaption() const { return m_caption; }
    // The pictures right of the title box (focustitlebox.cpp): the focus
    // person's picture links in order, at most "FW Max Root Pics" (and 30),
    // each holding one reference to its thumbnail entry.
    struct TitlePicture
    {
        CDataNode *link = nullptr;          // not owned: the media link (or own media field)
        CMediaObject *media = nullptr;      // not owned
        int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;   // crop; empty: whole picture
        int width = 0;
        CMediaFrame *entry = nullptr;       // one reference held
        bool placeholder = false;           // width made before the thumbnail came
    };
    const std::vector<TitlePicture> &TitlePictures() const { return m_pictures; }
    QRect TitlePictureRect(int index) const;
    // The tooltip of the picture under a point (empty: none).
    QString PictureTipAt(const QPoint &point) const;
    // Thumbnails arrived: placeholders whose entry is ready are replaced.
    bool PicturesArrived();
    void OnThumbnailsReady();
    bool IsListeningForThumbnails() const { return m_listening; }
    // Record hints: tells the application there is idle work when the
    // current page has entries to acquire; one entry per call.
    void RequestRecordHintWork();
    bool DoRecordHintWork();
    CUTabCtl *Tabs() const { return m_tabs; }
    const CRecordHistory &History() const { return m_history; }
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

    // The record context menu of every place that shows people (focusrecordmenu.cpp).
    // With an individual: Make File Root, Relationship to Parents (with
    // relationshipMenu and a family), Delete Record, Unlink Record (from the
    // family, or with unlinkChoice from a parent family the user picks),
    // Properties. Without one, for a family: Marriage Status and Properties.
    // Each action's data is its command number (kRecordMenu...).
    enum RecordMenuCommand : int {
        kRecordMenuMakeRoot = 701, kRecordMenuDelete = 702, kRecordMenuUnlink = 703,
        kRecordMenuRelFirst = 705, kRecordMenuRelPair = 712, kRecordMenuRelMore = 713, kRecordMenuRelClear = 714,
        kRecordMenuMarried = 715, kRecordMenuDivorced = 716, kRecordMenuUnknownStatus = 720,
        kRecordMenuRefreshMatches = 721, kRecordMenuMatchDetails = 722,
        kRecordMenuDisabled = 33783, kRecordMenuProperties = 32802
    };
    // With record hints on and the person's hint entry given, "Refresh
    // Internet Matches" and "View Match Details..." (the matches popup).
    void BuildRecordMenu(QMenu &menu, CIndRec *individual, CFamRec *family, bool relationshipMenu,
                         bool unlinkChoice, CWdRec *hintEntry = nullptr) const;
    // Shows the menu at a screen point and carries out the chosen command. A
    // test answers through the dialog script (start "Record Menu", answer the
    // command number); without a script and without a screen nothing happens.
    void ShowRecordMenu(const QPoint &globalPos, CIndRec *individual, CFamRec *family, bool unlinkChoice,
                        bool relationshipMenu = false, CWdRec *hintEntry = nullptr);
    void OnRecordCommand(int command, CIndRec *individual, CFamRec *family, bool unlinkChoice,
                         CWdRec *hintEntry = nullptr, const QPoint &globalPos = QPoint());
    // The word of a pedigree letter ("adopted", "de facto", ...; "birth" for
    // any other letter).
    static QString PedigreeCodeName(QChar letter);

    // CUTabCtlSink
    void TabSelected(CUTabCtl *strip, int index, int value) override;
    void TabLeaving(CUTabCtl *strip, int index) override;
    bool KeyDown(CUTabCtl *strip, int key, int repeat, int flags) override;
    void SetFocus(CUTabCtl *strip, QWidget *losing) override;
    bool ClickOnSelected(CUTabCtl *strip) override { return true; }
    ColorRef UnselectedFill() override;
    ColorRef BackgroundColour() override;
    void BackClicked(CUTabCtl *strip) override { GoBack(); }

    // The "Customize View..." link at the top right ("FW Customize Link").
    CUTextLink *CustomizeLink() const { return m_customize; }
    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;
    void ForwardClicked(CUTabCtl *strip) override { GoForward(); }

signals:
    // The focus person or the selection moved to another record (the
    // property box and the frame's title follow).
    void currentRecordChanged();
    // The title box was double-clicked: the Property Box opens on the
    // focus person.
    void propertyBoxRequested();
    // A page added a relative (now selected): the Property Box shows it,
    // a record just made (created) with the keys in its first field.
    void relativeAdded(CRecordNode *record, bool created);
    // A command of the application's frame on its current object (Make File
    // Root runs "Set as File Root").
    void frameCommandRequested(int commandId);
    // "Customize View..." was clicked: the Preferences open at a page (3,
    // the Focus Window's).
    void preferencesRequested(int page);
    // Record-hint entries wait to be acquired: the application's idle work
    // calls DoRecordHintWork until it answers false.
    void recordHintWorkWanted();

protected:
    bool event(QEvent *event) override;
    // Ctrl+Tab and Ctrl+Shift+Tab reach the window before the main window's
    // own window switching does, wherever the keyboard focus is inside it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void BuildTitleBox();
    void FillTitlePictures(int height);
    void PaintTitleBox(QPainter &p);
    void ReleaseTitlePictures();
    void UpdateThumbnailSink();
    QRect GetTabArea() const;
    void Relayout();
    CRsPageWnd *CreatePage(int value);
    void DiscardPage(int index);
    void UpdateHistoryButtons();
    void SelectNextTab(bool back);
    static bool IsCtrlTab(QEvent *event, bool *back);

    CUTabCtl *m_tabs = nullptr;                    // child
    CUTextLink *m_customize = nullptr;             // child
    std::array<CRsPageWnd *, 4> m_pages{};         // children of the strip, by tab index
    CIndRec *m_focus = nullptr;                    // not owned
    QRect m_titleRect;
    bool m_titleSelected = false;
    bool m_hasFocus = false;
    QString m_titleName, m_titleDates, m_caption;
    std::vector<TitlePicture> m_pictures;
    std::unique_ptr<CThumbCacheSink> m_thumbSink;
    bool m_listening = false;
    int m_lineGap = 5;
    CRecordHistory m_history{20};
    int m_maxTitleWidth = 800;
    int m_hGap = 10, m_vPad = 10;
};
