#pragma once

#include "ui/commands/commandids.h"

// The Property Box: the record editor window.
//
// Shows one record at a time on tabs of pages whose data-entry controls edit
// its fields in place. The window is docked into a host widget of the main
// frame (SetDockHost) or floats as a tool window; switching keeps the shown
// record and any edit in progress. Every edit made on a page reaches the
// record tree through ApplyFieldEdit inside an undo step that the page opens,
// and is followed by the tree's commit and broadcast; the broadcast comes back
// through OnUpdate and reloads the pages. The same class in citation mode is
// the Citation Window (title and toolbar only, for now).
//
// The tab row is the kit's tab strip: the record kind's standard tabs (those
// whose pages exist), the All tab and the user's tabs from the kind's layout
// file; a tab's page is made the first time the tab is selected. Every show
// request and change of tab is written into the window's history, which Go
// Back and Go Forward walk and the menu's Recent list reads.
//
// Ownership: the application owns the window; the window owns its toolbar,
// tab row, pages (child widgets) and history. Records and editors are not
// owned.
//
// Threads: user-interface thread only.

#include "core/broadcasthint.h"
#include "propbox/prophistory.h"
#include "ui/dlgtoolbar.h"
#include "ui/utabctl.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

class CDataCtl;
class CDataNode;
class CFamRec;
class CIndRec;
class CPropertyDlg;
class CQkPropEditSink;
class CQkParentDlg;
class CWitnessesDlg;
class CPdMediaViewDlg;
class CPdNamePlusDlg;
class CPropBoxSidePanel;
class CQkPropPage;
class CRecordNode;
class CQkPropItemList;
class CQkPropPageBlock;
class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QSplitter;
class QToolBar;

// Options of a show request.
struct CPropShowOptions
{
    bool firstField = false;       // select the first tab and focus its first field
    CFamRec *family = nullptr;     // not owned
};

// Keeps the focus in the Property Box across a modal dialog: when the box
// held the focus before, it gets it back afterwards (if it still exists, is
// shown and lost it meanwhile).
class CPropBoxFocusKeeper
{
public:
    CPropBoxFocusKeeper();
    ~CPropBoxFocusKeeper();
    CPropBoxFocusKeeper(const CPropBoxFocusKeeper &) = delete;
    CPropBoxFocusKeeper &operator=(const CPropBoxFocusKeeper &) = delete;

private:
    QPointer<CPropertyDlg> m_box;
    bool m_hadFocus = false;
};

// Page kinds of the tab row (the high half of a tab's value).
enum PropPageKind : int {
    kPropPageGeneric = 1, kPropPageFacts = 2, kPropPageNotes = 3, kPropPageMedia = 4, kPropPageAll = 5,
    kPropPageIndMain = 6, kPropPageObjMain = 7, kPropPageObjLinks = 8, kPropPageSrcMain = 9,
    kPropPageSrcText = 10,
};
// Tab number of the All tab; user tab n has number n + 100.
inline constexpr int kPropAllTabNumber = 65535;

class CPropertyDlg : public QWidget, public CUTabCtlSink, public CDlgCmdTarget
{
    Q_OBJECT
public:
    // Toolbar command ids.
    enum Command : int {
        CmdBack = CommandId::PropBack,
        CmdForward = CommandId::PropForward,
        CmdGoToParent = CommandId::PropGoToParent,
        CmdShowInFocus = CommandId::PropShowInFocus,
        CmdGoToRecord = CommandId::PropGoToRecord,
        CmdShowSources = CommandId::PropShowSources,
        CmdParentsWindow = CommandId::PropParentsWindow,
        CmdMenu = CommandId::PropMenu,
        CmdSync = CommandId::PropSync,
        CmdFloat = CommandId::PropFloat,
        CmdClose = CommandId::PropClose,
    };

    explicit CPropertyDlg(bool citationMode = false);
    ~CPropertyDlg() override;
    Q_DISABLE_COPY_MOVE(CPropertyDlg)

    // Makes the window's parts; false when it cannot.
    bool Create();
    bool IsCitationWindow() const { return m_citationMode; }

    // Docking: the host the box docks into (a widget of the main frame with
    // or without a layout; not owned). SetDocked switches between docked and
    // floating; nothing in the Citation Window, which always floats.
    void SetDockHost(QWidget *host) { m_dockHost = host; }
    void SetDocked(bool docked, bool keepHidden = false);
    bool IsDocked() const { return m_docked; }
    void ShowWindowEx(bool show);

    // Showing records (null empties the box). Pending edits are committed
    // first; a show request during a show is ignored. Returns 1 when shown.
    // highlight: the docked box frames the record's name field (SetHighlight);
    // a show without it takes an earlier frame off.
    int ShowRecord(CDataNode *record, bool setFocus = false, const CPropShowOptions *options = nullptr,
                   bool highlight = false, CDataNode *citation = nullptr);
    // Shows the record that holds node on the tab that shows the node's
    // field (the All tab when onAllTab, or when no other tab shows it) and
    // puts the focus on it. A family's field is shown on one of its
    // partners (the second first when secondPartnerFirst).
    void ShowField(CDataNode *node, bool onAllTab = false, bool secondPartnerFirst = false);
    void ShowNoRecord(bool multiple);
    void RefreshAll();
    void UpdateTitle();
    void ClearRecord();
    // Lets go of the record and every control at once, writing nothing: the
    // tree the record belongs to is going away.
    void DropRecord();
    CDataNode *GetRecord() const { return m_record; }
    CDataNode *GetCitation() const { return m_citation; }
    bool IsSyncPending() const { return m_syncPending; }
    void SetSyncPending(bool pending) { m_syncPending = pending; }
    bool IsSync() const { return m_sync; }

    // Ends every pending in-place edit of the window.
    void CommitEdits(bool withCitationContext);
    // The application's idle pass: the page shown does its idle work.
    void OnIdle();
    // Writes a control's value into the record and commits (pages call it
    // inside their undo step).
    void ApplyFieldEdit(CDataNode *record, CDataCtl *ctl, bool nodeChanged);
    // ApplyFieldEdit, then, when the value stored is a fact's date that
    // changed (or came into being) and "Enable AutoReorder Events" is on,
    // the facts of its record are put in date order as the Facts tab does
    // (committed when anything moved). Inside the caller's undo step.
    void ApplyFieldEditAndReorder(CDataNode *record, CDataCtl *ctl, bool nodeChanged);

    // The editor registry.
    void SetActiveEditor(CQkPropEditSink *editor, bool citationContext, bool mediaContext, bool focusEditor);
    void RemoveEditor(CQkPropEditSink *editor);
    CQkPropEditSink *GetCommitEditor() const { return m_commitEditor; }

    // Focus.
    bool FindFocus(CDataCtl **ctl) const;
    void RestoreFocus();
    // A command may ask for the focus to come back to the box afterwards
    // (SetRestoreFocus); the command's end then gives it back unless the
    // focus already lies in the box.
    void SetRestoreFocus(bool on) { m_restoreFocus = on; }
    void RestoreFocusAfterCommand();
    // The Property Box (not the Citation Window) while one exists.
    static CPropertyDlg *TheBox();
    // A floating window without a remembered place of its own takes its
    // size centred on the main window, fitted into the screen's available
    // area (shrunk to it when larger). False when it already had a place.
    bool PlaceByDefault(const QRect &mainWindow);
    // The rectangle of that default place: centred on the main window, then
    // moved (and, when larger, shrunk) into the available area.
    static QRect DefaultFloatingRect(const QSize &size, const QRect &mainWindow, const QRect &available);
    void RememberFocusPath();
    const int *FocusPath() const { return m_focusPath; }

    // Broadcast receiver: the application passes every update hint on.
    virtual void OnUpdate(void *sender, BroadcastHint hint, void *object);
    // What the closed, hidden box keeps up with: its history.
    void OnUpdateHidden(void *sender, BroadcastHint hint, void *object);
    // Passes a broadcast to the side panel and the side windows (parents,
    // witnesses, media viewer, names); hints 2 and 3 close the windows.
    void UpdateSideDialogs(void *sender, BroadcastHint hint, void *object);
    // Makes the fonts again from the settings and shows the record anew on
    // the same tab.
    void RebuildFonts();
    // Lets the application flash the docked box (a show of the same record).
    void Flash();
    // The highlight of the docked box: a frame of the highlight colour, 3
    // pixels wide, around the name field of the current page (its first
    // name row), painted behind the field by the page's panel. A show
    // request asks for it; only a docked box takes it on. Any size change,
    // SetDocked, a later show request without it and a change of the name's
    // text take it off. Each change repaints the frame's rectangle.
    void SetHighlight(bool on);
    bool IsHighlighted() const { return m_highlight; }
    // The frame's rectangle in w's coordinates; empty while the highlight is
    // off or when the current page shows no name row.
    QRect HighlightRect(const QWidget *w) const;
    // The box that w lies in (null when none).
    static CPropertyDlg *BoxOf(const QWidget *w);

    // History (Go Back / Go Forward, Recent).
    void RecordHistory(bool reuseOnly, bool storeFocus);
    void RecordHistoryIfValid();
    void Navigate(bool back);
    void CheckHistory();
    CDataNode *GetHistoryRecord() const;
    // When no individual is shown: shows the individual of the nearest
    // history entry at or before the current one, if any.
    void ShowRecentIndividual();
    // Records shown, newest first, at most 15; with index >= 0 the record at
    // that place is shown instead of being listed further.
    void GetRecentRecords(std::vector<CDataNode *> *list, int index);
    // Appends the "Recent" submenu (ids from kRecentFirstId); the number of items.
    int AppendRecentRecords(QMenu *menu);
    const CPropGoBackList &History() const { return m_history; }
    static constexpr int kRecentFirstId = 2015;

    // The menu: builds it (for tests and the Menu button) and carries out
    // the chosen id.
    enum MenuId : int {
        MenuVeryLarge = 2001, MenuLarge = 2002, MenuMedium = 2003, MenuSmall = 2004, MenuCustomSize = 2005,
        MenuAccents = 2006, MenuCharMap = 2007, MenuSourceCitations = 2008, MenuSort = 2009,
        MenuParents = 2010, MenuCustomize = 2012, MenuHowToDelete = 2013, MenuOptions = 2014,
    };
    void BuildMenu(QMenu *menu);
    void RunMenuCommand(int id);
    // Lists the shown source's citations in a result window, after committing
    // the edits; the Citation Window first stops following the panel.
    void ShowSourceCitations();
    bool CanShowSourceCitations() const;
    void OnMenuButton();
    // The character map program the menu opens (empty: none installed).
    static QString CharacterMapProgram();

    // The parents window beside the box (opened for an individual, closed
    // with the box's other side dialogs); null when it is not open.
    CQkParentDlg *OpenParentsWindow();
    void ToggleParentsWindow();
    CQkParentDlg *ParentsWindow() const;
    void CloseSideDialogs();
    // The witnesses window of a fact (opened, or raised and pointed at the
    // fact); null when the box shows no individual or family.
    CWitnessesDlg *ShowWitnesses(CDataNode *fact);
    void CloseWitnesses();
    CWitnessesDlg *WitnessesWindow() const;
    // The "View/Edit Media" window of a fact or citation (opened, or raised
    // and pointed at it); null in the Citation Window.
    CPdMediaViewDlg *ShowMediaViewer(CDataNode *node);
    CPdMediaViewDlg *MediaViewer() const;
    // The media window on the node of the editor that has the media context.
    void FollowMediaEditor();
    void CloseMediaViewer();
    // The names and titles window of the individual shown (opened, or raised);
    // null when the box shows no individual.
    CPdNamePlusDlg *OpenNamesDialog();
    CPdNamePlusDlg *NamesWindow() const;
    void CloseNamesWindow();

    // The Go to Parent command: with Alt held the parents window opens,
    // otherwise GoToParent.
    void OnGoToParent(bool altHeld);
    // Go to Parent: the first partner of the (chosen) parent family.
    void GoToParent();
    CFamRec *ChooseParentFamily(CRecordNode *individual);
    // Go to Parent without a parent: the add-parent dialog, then a new father
    // or mother, or an existing person, in one undo step; the parent is shown.
    CIndRec *AskToAddParent(CIndRec *individual, CFamRec *family);

    // CDlgCmdTarget (the toolbar)
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;
    // Enables and checks the toolbar buttons from the window's state.
    void UpdateToolBarState();

    CQkPropPage *GetCurrentPage() const;
    // F1: the current page's help page for the record (the box's general
    // page without a page); ShowHelp opens it when the help is installed.
    QString HelpTopic() const;
    void ShowHelp();
    int GetCurrentTab() const;
    CUTabCtl *Tabs() const { return m_tabs; }
    // A tab row too long for the box (a big text size in a narrow dock)
    // takes its tabs' text down a point at a time, as far as the Medium
    // size, before it scrolls.
    void FitTabFont();
    // The tab row's captions and the page of a tab (null until first selected).
    int TabCount() const;
    QString TabText(int index) const;
    CQkPropPage *TabPage(int index) const;
    int TabNumber(int index) const;
    int TabPageKind(int index) const;
    void SelectTab(int index);
    int FindTabByPageKind(int pageKind) const;
    int FindTabByNumber(int tabNumber) const;
    // The first tab whose layout shows the node's field, else the All tab.
    int FindTabForField(CDataNode *node) const;
    CQkPropPage *FindPage(int pageKind) const;
    QToolBar *ToolBar() const { return m_toolBar; }
    // True while a show that asks for the first field (CPropShowOptions::
    // firstField) gives the page the focus.
    bool IsFirstFieldShow() const { return m_firstFieldShow; }
    // The main font (the "RAZ Font" setting) the pages and panels use.
    const QFont &MainFont() const { return m_mainFont; }
    // The margins around the tab row, from the screen's resolution
    // (0.085 inch each way); the side panels size themselves by them.
    int PageMarginX() const;
    int PageMarginY() const;
    // The folder whose layout files give the tabs (tests give a fixture;
    // empty: the user's layout files).
    void SetLayoutFolder(const QString &folder) { m_layoutFolder = folder; }
    const QString &LayoutFolder() const { return m_layoutFolder; }
    // The folder of the installed layouts the Customize dialog offers items
    // from (empty: the application's).
    void SetProgramLayoutFolder(const QString &folder) { m_programLayoutFolder = folder; }
    QString LayoutFile(int recordKind) const;
    // The tabs a record kind shows, in order: the main tab (id 1) and the
    // enabled custom tabs by position. Tabs without any item are left out.
    struct TabEntry
    {
        QString name;
        int id = 0;          // tab number
        int pageKind = kPropPageGeneric;
        int position = 0;    // user tabs: where they go (1-based)
        int image = 0;       // below 100 a record picture (1 + kind), else kTabImage...
    };
    // The box's own tab pictures.
    enum TabImage : int {
        kTabImageFacts = 102, kTabImageNotes = 103, kTabImageMedia = 104, kTabImageLinks = 105, kTabImageAll = 106,
        kTabImageCustom = 107, kTabImageCitation = 109, kTabImagePrepared = 111, kTabImageSourceText = 112
    };
    // The picture a tab of that image shows (16 by 16 at the scale): record
    // pictures below 100, the box's own above; the citation's becomes the
    // prepared citation's while that is shown. Null for an unknown image.
    QPixmap TabPicture(int image, qreal devicePixelRatio = 1.0) const;
    // The tabs of the row for a record kind, in order.
    std::vector<TabEntry> GetTabLayout(int recordKind) const;
    // The kind's enabled user tabs that have items, with their positions.
    std::vector<TabEntry> LoadCustomTabList(int recordKind) const;
    // A tab's item list for area 1 (cached; null when no file gives one).
    const CQkPropItemList *GetTabItems(int recordKind, int tabNumber) const;
    // Frees the cached item lists of every kind (after the layouts changed).
    static void FreeTabCaches();
    // Menu > Customize Property Box...: the Customize dialog for the record's
    // kind and tab; on OK every box rebuilds its tabs.
    void RunCustomize();
    // The natural height of a chain of blocks; -1 when one stretches.
    int GetBlocksHeight(CQkPropPageBlock *blocks);
    CQkPropPage *CreatePage(int tabNumber, int pageKind);

    // ---- the side panel (propertydlgcit.cpp) ----
    // The Property Box's citations panel, the Citation Window's information
    // panel; null while closed. Show Sources toggles it.
    CPropBoxSidePanel *SidePanel() const;
    void ToggleSidePanel();
    // Where the box's panel stands: 0 right of the pages, 1 below them, 2 a
    // floating "Sources" window (the preference's side-panel place).
    int SidePanelPlace() const;
    // The attached panel's width (beside the pages) or height (below them)
    // in the present layout: "PD Cit Docked Dim" / "PD Cit Undocked Dim"
    // ("CitWnd Dim" in the Citation Window). A value not yet known is taken
    // from the panel and stored. The user's drag of the splitter stores it.
    int GetSidePanelSize();
    // The least height (panel below) or width (beside) the tab row and its
    // page keep while the panel is attached: the tabs and a few field rows.
    int MinPagesLength(bool below) const;
    // The attached panel stands below the pages: its place says so, or the
    // docked box is too narrow to have it beside them.
    bool SidePanelBelow() const;
    // A page's rows changed their least width: an attached panel beside the
    // pages is fitted again (from the event loop).
    void PageNeedChanged();
    // Docked: the box's least width follows the shown page's rows at their
    // narrowest, at most about 40 average characters and at least the
    // host's floor (a label and a field), so that the main window can be
    // made small; a page wider than the box scrolls sideways.
    // A narrow main window: the box's least width is also held to what
    // leaves the central windows about half the window (their own least
    // width if more), and when the window is resized the dock gives way to
    // that share (`frameResized`), keeping the rows' width where the widening
    // below gave it to them.
    void FitDockedWidth(bool frameResized = false);
    int DockedLeastWidth() const;
    int DockedRowsWidth() const;
    void WidenDockForRows();
    void GiveWayToCentral();
    // The main window and the dock holding the docked box; null when the box
    // floats or its dock does.
    QDockWidget *FrameDock(QMainWindow **frame) const;
    // The most the docked box may keep of a main window `frameWidth` wide so
    // that the central windows keep about half of it; 0 when not docked in
    // a main window.
    int DockedShareWidth(int frameWidth) const;
    // Tells the panel which field the active editor edits (at idle time);
    // the Citation Window follows the panel's selection while synced.
    void UpdateSidePanels();
    void ScheduleSidePanelUpdate();
    // Moves the focus between the side panel and the current page.
    void FocusSidePanel();

    // ---- the Citation Window (propertydlgcit.cpp) ----
    // Shows a citation: its source on the source's tabs, the citation as the
    // current field. pageKind > 0 selects that page, with citationView
    // handed to it. Returns 1 when shown.
    int ShowCitation(CDataNode *citation, bool syncOff = false, bool syncOn = false, int pageKind = 0,
                     bool newSource = false, int citationView = -1);
    void SetSync(bool on);
    bool SuspendSync();
    bool IsPreparedCitation() const { return m_prepared; }
    bool IsChangingPrepared() const { return m_changingPrepared; }
    bool ShowsFormats() const { return m_showFormats; }
    int PendingCitationView() const { return m_pendingCitationView; }
    // Copies the shown citation to the citation clipboard; false (with a
    // message) when it cannot.
    bool CopyCitationToClipboard();
    // Citations shown, newest first, at most 15; with index >= 0 the
    // citation at that place is shown instead.
    void GetRecentCitations(std::vector<CDataNode *> *list, int index);
    int AppendRecentCitations(QMenu *menu);
    enum CitationMenuId : int {
        CitMenuShowSource = 2001, CitMenuShowCitationAll = 2002, CitMenuCopy = 2003, CitMenuShowFormats = 2004,
        CitMenuSourceCitations = 2005, CitMenuCustomize = 2006, CitMenuOptions = 2007, CitMenuViewPrepared = 2008,
        CitMenuCopyToPrepared = 2009,
    };
    void BuildCitationMenu(QMenu *menu);
    void RunCitationMenuCommand(int id);

    // CUTabCtlSink
    void TabSelected(CUTabCtl *strip, int index, int value) override;
    void TabLeaving(CUTabCtl *strip, int index) override;
    bool DrawTabImage(CUTabCtl *strip, QPainter *painter, const QRect &textRect, const CUTabCtlItem &tab) override;
    void BackClicked(CUTabCtl *strip) override { Navigate(true); }
    void ForwardClicked(CUTabCtl *strip) override { Navigate(false); }
    ColorRef SelectedFill() override;
    ColorRef BackgroundColour() override;
    // Without a record the tab row says why: "No record selection",
    // "Multiple record selection", in the Citation Window "No citation".
    void AfterPaint(CUTabCtl *strip, QPainter *painter) override;
    QString EmptyBoxText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // While floating, every move and size change is the remembered
    // placement ("PD Float"; the Citation Window's "CitWnd Rect").
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Tab and Shift+Tab go round the box's own fields, docked too: the focus
    // never runs on into the main window's other windows (which would make
    // another window the active one).
    bool focusNextPrevChild(bool next) override;

private:
    void StoreFloatingPlacement();
    void ShowRecordCore(CDataNode *record, bool setFocus, const CPropShowOptions *options, int tabIndex = -1,
                        CPropGoBackRec *entry = nullptr);
    // A source citation shown by ShowField: the citations panel opens on
    // its field and selects it (Property Box only).
    void ShowCitationInSidePanel(CDataNode *node);
    void ShowFieldCore(CDataNode *node, bool onAllTab, bool secondPartnerFirst);
    void BuildTabs(int tabIndex);
    void AddCustomTabs();
    void PlacePages();
    void FitPage(CQkPropPage *page);
    void ApplyFonts();
    void EmptyHistory();
    void DestroyPages();
    void UpdateToolBar();
    QString TitleForRecord() const;

    void CreateSidePanel();
    void DestroySidePanel();
    // Gives the attached panel its size, the pages the rest (never less than
    // MinPagesLength); run once the tab row has changed size. A docked box
    // too narrow for the panel beside its pages puts it below them.
    void FitSidePanel();
    // Sets the attached panel below the pages or beside them, with the
    // panel's own layout to match.
    void SetSidePanelOrientation(bool below);
    // A floating box grows (or shrinks, delta < 0) by the panel's extent so
    // that opening it takes no room from the fields; kept on the screen.
    void ResizeForSidePanel(int delta, bool below);

    bool m_citationMode = false;
    bool m_prepared = false;
    bool m_changingPrepared = false;
    bool m_showFormats = false;
    bool m_sidePanelUpdatePending = false;
    bool m_fittingSidePanel = false;
    // Docked, the panel whose place is beside the pages stands below them
    // while the box is too narrow for both (FitSidePanel).
    bool m_sidePanelBelowForRoom = false;
    // The part of the panel's room the screen kept the floating box from
    // growing by when the panel opened (ResizeForSidePanel).
    int m_sidePanelScreenKept = 0;
    bool m_sidePanelFitPending = false;
    bool m_dockedWidthPending = false;
    bool m_frameResizePending = false;
    QPointer<QWidget> m_watchedFrame;            // the main window whose resizes the docked box follows
    int m_hostMinWidth = -1;            // the least width the host gave the box
    int m_pendingCitationView = -1;
    QSplitter *m_body = nullptr;                 // child widget: the tab row and the docked panel
    QPointer<CPropBoxSidePanel> m_sidePanel;     // child (or floating) window, deletes itself
    bool m_docked = false;
    bool m_sync = true;
    bool m_syncPending = true;
    bool m_showing = false;
    bool m_firstFieldShow = false;   // while a show that asks for the first field places the focus
    bool m_fittingTabs = false;   // while FitTabFont sets the tabs' font
    bool m_applying = false;
    bool m_committing = false;
    bool m_multiple = false;
    int m_pagesKind = -1;                        // record kind the pages were built for
    QString m_layoutFolder;
    QString m_programLayoutFolder;
    CDataNode *m_record = nullptr;               // not owned
    CDataNode *m_citation = nullptr;             // not owned
    QPointer<QWidget> m_dockHost;                // not owned
    QRect m_floatRect;
    // The floating place makes room for the citations panel beside or below
    // the pages (it was taken with the panel open).
    bool m_floatRectHoldsPanel = false;
    bool m_placementKnown = false;   // set once Create has placed the window
    bool m_placementRemembered = false;   // Create found a remembered floating place
    CDlgToolBar *m_toolBar = nullptr;            // child widget
    QLabel *m_caption = nullptr;                 // child widget: caption band while docked
    CUTabCtl *m_tabs = nullptr;                  // child widget
    QAction *m_floatAction = nullptr;            // owned by the toolbar
    QAction *m_backAction = nullptr;
    QAction *m_forwardAction = nullptr;
    QAction *m_menuAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_syncAction = nullptr;
    CQkPropEditSink *m_commitEditor = nullptr;   // not owned (the editors remove themselves)
    CQkPropEditSink *m_citationEditor = nullptr;
    CQkPropEditSink *m_mediaEditor = nullptr;
    CQkPropEditSink *m_focusEditor = nullptr;
    bool m_citationContext = false;
    bool m_mediaContext = false;
    int m_focusPath[4] = {0, 0, 0, 0};
    CPropGoBackList m_history;
    QPointer<CQkParentDlg> m_parentsWnd;         // child window, deleted on closing
    QPointer<CWitnessesDlg> m_witnessesWnd;      // child window, deleted on closing
    QPointer<CPdMediaViewDlg> m_mediaViewWnd;    // child window, deleted on closing
    QPointer<CPdNamePlusDlg> m_namesWnd;         // child window, deleted on closing
    bool m_navigating = false;
    bool m_updating = false;
    bool m_menuOpen = false;
    bool m_flash = false;
    bool m_highlight = false;
    bool m_restoreFocus = false;
    QFont m_mainFont;
    std::map<int, CQkPropPage *> m_pages;        // tab number -> page (child widgets of the tab row)
};
