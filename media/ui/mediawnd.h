#pragma once

// CMediaWnd: the Media Window's contents. A list pane on the left (the record
// grid of media with its filter, and the Media Link Tool) and a display pane on
// the right (the thumbnail grid, or the picture viewer with the media record
// form), side by side with a splitter. The window decides what the list
// shows (its list kind and pending records), connects the panes, creates
// links between media and records and carries the window's commands. The
// application's sub-view of kind 3 (CSubViewMedia) hosts one and forwards the
// broadcast, the commands and the focus to it.
//
// List kinds: 1 all media records, 2 media of individuals, 3 of families,
// 4 of facts, 5 of places, 6 of sources, 7 media of citations, 9 unlinked
// media, 10-15 own media of the pending records (11 individuals, 12 families,
// 13 places, 14 sources, 15 media records), 16 and 17 media linked to the
// pending individuals or families (with the link-type preferences), 18 the
// pending media records or links, 19 a result set or a single record.
//
// Parent-owned widget; user-interface thread only.

#include "core/broadcasthint.h"
#include "core/geometry.h"
#include "media/ui/methumbnailviewer.h"
#include "media/ui/meviewer.h"
#include "ui/commands/commandids.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class CDataNode;
class CMeDisplayPane;
class CMeListPane;
class CMediaObject;
class CObjRec;
class CRecordNode;
class QMenu;
class QSplitter;

// Chooses the record a new link goes to (the link-type dialog, then a record
// picker). The windows register a default; tests script their own.
class CMeLinkTargetChooser
{
public:
    virtual ~CMeLinkTargetChooser() = default;
    // False when cancelled. *target null with true: no record (a note of the
    // media record itself, when allowNoteOnly).
    virtual bool ChooseLinkTarget(QWidget *parent, bool linkToWording, bool allowNoteOnly, CRecordNode **target) = 0;
};
void SetMeLinkTargetChooser(CMeLinkTargetChooser *chooser);   // not owned; null resets to the default
CMeLinkTargetChooser &GetMeLinkTargetChooser();                // never null

// The commands of the Media Window (menu and tool-bar ids).
namespace MediaCmd {
enum : int {
    ListPaneOnly = CommandId::MediaListPaneOnly,
    ListAndDisplayPanes = CommandId::MediaListAndDisplayPanes,
    DisplayPaneOnly = CommandId::MediaDisplayPaneOnly,
    PaneLayout = CommandId::MediaPaneLayout,
    TogglePictureView = CommandId::MediaTogglePictureView,
    SelectPrevious = CommandId::MediaSelectPrevious,
    SelectNext = CommandId::MediaSelectNext,
    Delete = CommandId::EditDelete,
    Properties = CommandId::ViewProperties,
    ZoomIn = CommandId::ZoomIn,
    ZoomOut = CommandId::ZoomOut,
    Autosize = CommandId::MediaAutosize,
    FullSize = CommandId::MediaFullSize,
    Grabber = CommandId::MediaGrabber,
    ShowTitlePane = CommandId::MediaShowTitlePane,
    AddFrameLink = CommandId::MediaAddFrameLink,
    AddFrameOnly = CommandId::MediaAddFrameOnly,
    SelectFrame = CommandId::MediaSelectFrame,
    AddSimpleLink = CommandId::MediaAddSimpleLink,
    Keywords = CommandId::MediaKeywords,
    GenerateKeywords = CommandId::MediaGenerateKeywords,
    OpenInEditor = CommandId::MediaOpenInEditor,
    LocateOnDisk = CommandId::MediaLocateOnDisk,
    RefreshThumbnail = CommandId::MediaRefreshThumbnail,
    // Only the Media menu has these.
    RunMediaQuery = 32940,
    Options = 33750,
    EnableLinkTool = CommandId::MediaEnableLinkTool,
    AddSimpleLinkViewer = CommandId::MediaAddSimpleLinkViewer,
};
}

class CMediaWnd : public QWidget, public CMeViewerSink, public CMeThumbnailViewerSink
{
    Q_OBJECT
public:
    explicit CMediaWnd(QWidget *parent = nullptr);
    ~CMediaWnd() override;

    CMeListPane *ListPane() const { return m_list; }
    CMeDisplayPane *DisplayPane() const { return m_display; }
    CMeViewer *Viewer() const;
    CMeThumbnailViewer *Thumbnails() const;

    // ---- the list ----
    int ListKind() const { return m_listKind; }
    const QList<CDataNode *> &PendingList() const { return m_pending; }
    quint8 LinkTypeFlags() const { return m_linkFlags; }
    void BeginList(int kind);
    void AddListItem(CDataNode *node);
    void EndList(bool filtered, CDataNode *select, bool force);
    // Media of a record kind (0 individuals, 1 families, 3 sources, 8 places,
    // -2 facts, anything else all media).
    void ShowMediaOfKind(int recordKind, bool filtered);
    void SetKindAndFill(int kind, bool filtered, bool keepDisplay);
    void ShowResultSet(CDataNode *record, CDataNode *select);
    void Refill(bool filtered);
    void ClearContents();
    QString LongTitle() const;

    // ---- display ----
    // Pane modes: 0 list only, 1 list and display (initial), 2 display only.
    int PaneMode() const { return m_paneMode; }
    void SetPaneMode(int mode);
    bool IsViewerShown() const;
    void ToggleViewPicture();
    void ShowSelectedInViewer();
    void ShowThumbnails();
    void ResetDisplay(bool reset);
    void CommitEdits();
    void SetFocusedPane(int pane) { m_focusedPane = pane; }
    int FocusedPane() const { return m_focusedPane; }

    // ---- links ----
    // Simple links from the selected media records to the target (asked for
    // when null); true when links were made.
    bool AddSimpleLinks(CRecordNode *target);
    // A frame link from the target to the media record; the link, or null.
    CDataNode *AddFrameLink(CDataNode *target, CMediaObject *media, const Rect &rect);
    static bool CanHoldMediaLinks(const CDataNode *node);
    static bool HasLinkTo(const CDataNode *holder, const CObjRec *media);
    static QStringList CollectMediaKeywords();

    // ---- broadcast and commands ----
    void OnUpdate(BroadcastHint hint, void *object);
    bool OnCommand(int id);
    bool OnUpdateCommand(int id, bool *enabled, bool *checked);
    // The Pane Layout button's menu: the three pane modes, the current one
    // checked, each switching to its mode. False for any other button.
    bool FillDropDownMenu(QMenu *menu, int buttonId);
    // The zoom box was edited (leading blanks ignored; empty: 100).
    void OnZoomBoxEdited(const QString &text);
    // The zoom the main frame's zoom box should show ("%d%%").
    QString ZoomText() const;

    // CMeViewerSink
    void OnMouseDown(CMeViewer *) override { CommitEdits(); }
    bool OnNewFrame(CMeViewer *viewer, CMediaObject *media, const Rect &pictureRect, CDataNode *record) override;
    void OnFrameRectChanged(CMeViewer *viewer, const Rect &pictureRect) override;
    int HitTestFrame(CMeViewer *viewer, Point picturePoint, Rect *pictureRect) override;
    void OnFrameClicked(CMeViewer *viewer, int index, bool add) override;
    CDataNode *GetCurrentFrameLink(CMeViewer *viewer) override;
    void OnViewMediaRecord(CMeViewer *viewer) override;
    void OnViewChanged(CMeViewer *viewer) override;
    bool OnContextMenu(CMeViewer *viewer, int flags, int x, int y) override;
    void OnFrameDisplayChanged(CMeViewer *viewer, int mode) override;
    // A dropped record: a frame link is drawn next (frame display mode 2 for
    // the record), a simple link is made at once. A dropped field gets a
    // simple link.
    int OnDropRecord(CMeViewer *viewer, CMediaObject *media, CDataNode *record, bool frameLink) override;
    int OnDropItem(CMeViewer *viewer, CMediaObject *media, CDataNode *item) override;

    // CMeThumbnailViewerSink
    int GetItemCount(CMeThumbnailViewer *viewer) override;
    int GetItems(CMeThumbnailViewer *viewer, std::vector<CMeThumbItem> &items, int first, bool *needLoad) override;
    void OnCurrentChanged(CMeThumbnailViewer *viewer, int index) override;
    void OnItemActivated(CMeThumbnailViewer *viewer) override;
    void OnMouseDown(CMeThumbnailViewer *) override { CommitEdits(); }
    bool OnKeyDown(CMeThumbnailViewer *viewer, int key, int repeat, int flags) override;
    void OnContextMenu(CMeThumbnailViewer *viewer, int flags, int x, int y) override;
    void OnViewerFocus(CMeThumbnailViewer *viewer, QWidget *previous) override { m_focusedPane = 5; }
    void SetItemSelected(CMeThumbnailViewer *viewer, int index, bool select, bool exclusive) override;
    void SelectRange(CMeThumbnailViewer *viewer, int from, int to, bool replace) override;
    bool IsItemSelected(CMeThumbnailViewer *viewer, int index) override;
    int GetCurrentItem(CMeThumbnailViewer *viewer, bool evenIfUnselected, bool *several) override;

signals:
    // The window's title or the zoom box text changed.
    void TitleChanged();
    void ZoomChanged(const QString &text);
    // Ask the application to show a record's properties.
    void PropertiesRequested(CDataNode *record);
    // The user selected a record in one of the window's lists: the Property
    // Box follows it at idle time.
    void RecordSelected(CRecordNode *record);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ApplyPaneMode();
    void Layout();
    void Fill(bool filtered, bool showListTab);

    CMeListPane *m_list = nullptr;         // child
    CMeDisplayPane *m_display = nullptr;   // child
    QSplitter *m_splitter = nullptr;       // child
    bool m_listWidthSet = false;           // the list's opening width was given
    int m_listKind = 1;
    QList<CDataNode *> m_pending;          // not owned
    quint8 m_linkFlags = 0;
    bool m_listUpdating = false;
    int m_focusedPane = 1;
    int m_paneMode = 1;
};
