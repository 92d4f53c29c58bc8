#pragma once

// The right pane of the Media Window and its record form.
//
// CMeDisplayPane holds, from top to bottom, the media record form (the title
// pane), a splitter bar, and either the media viewer or the thumbnail grid.
// CMeForm has two tabs: "Media Record" (CMeFormPage1: title, date, keywords,
// note, and where the file is) and "Links" (CMeFormPage2: everything that
// points into the media record, with the record's own notes on areas of the
// picture; each link's note, exclusion, caption flag and frame).
//
// The panes own no records: edits go through the model's edit bracket (an
// undo step, the values set, a commit and broadcast). Parent-owned widgets;
// user-interface thread only.

#include "core/broadcasthint.h"
#include "core/geometry.h"
#include "media/ui/meformfields.h"
#include "ui/dlgtoolbar.h"
#include "recordlists/ui/taggrid.h"
#include "recordlists/ui/taggridsink.h"
#include "ui/commands/commandids.h"

#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>

#include <array>
#include <memory>

class CDataNode;
class CMediaObject;
class CMediaWnd;
class CMeForm;
class CMeThumbnailViewer;
class CMeViewer;
class QHBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;

class CMeFormPage1 : public QWidget
{
    Q_OBJECT
public:
    // The page's fields, in the order shown.
    enum Field : int { FieldTitle = 0, FieldDate = 1, FieldKeywords = 2, FieldNote = 3, FieldCount = 4 };

    explicit CMeFormPage1(CMeForm *form, QWidget *parent = nullptr);
    ~CMeFormPage1() override;
    void LoadFields();
    void CommitFocused();
    // Stores every edited field (the form commits before another media is shown).
    void CommitAll();
    // The field's data-entry control, made by the registered maker; null when
    // the page uses a plain text box for it.
    CMeFieldControl *FieldControl(int field) const;
    // The field's window: the control's, or the plain text box.
    QWidget *FieldWidget(int field) const;
    // The plain text boxes (null where a data-entry control is used).
    QLineEdit *TitleEdit() const { return qobject_cast<QLineEdit *>(m_plain[FieldTitle]); }
    QLineEdit *DateEdit() const { return qobject_cast<QLineEdit *>(m_plain[FieldDate]); }
    QLineEdit *KeywordsEdit() const { return qobject_cast<QLineEdit *>(m_plain[FieldKeywords]); }
    QPlainTextEdit *NoteEdit() const { return qobject_cast<QPlainTextEdit *>(m_plain[FieldNote]); }
    QLabel *FileLink() const { return m_file; }
    QLabel *LocationLink() const { return m_location; }
    // The links' texts as shown, and whether each has its error look (a
    // missing file; a missing folder).
    QString FileText() const;
    QString LocationText() const;
    bool IsFileLinkError() const;
    bool IsLocationLinkError() const;
    // A click on the file link opens the file, one on the location link
    // shows it in its folder (edits are stored first).
    void OnLinkClicked(bool file);

private:
    void Store(int field);
    // Writes the field's value (made for a value when missing); false when
    // nothing was to be stored.
    bool StoreInto(CDataNode *owner, int field, CMeFieldControl *control);
    int FieldOf(QWidget *widget) const;
    bool IsModified(int field) const;
    void UpdateFileTexts();
    static void SetLinkText(QLabel *link, const QString &text, bool error);

    CMeForm *m_form = nullptr;                                   // not owned
    std::array<QWidget *, FieldCount> m_plain{};                  // children; null where a control is used
    std::array<std::unique_ptr<CMeFieldControl>, FieldCount> m_controls;
    QLabel *m_file = nullptr;
    QLabel *m_location = nullptr;
    bool m_loading = false;
};

// The links grid: a record grid whose top-level rows stand for the media
// record's annotations. A link row shows the record that holds the link; a
// note row (the media record's own note on an area) reads "Note".
class CMeLinksListTagGrid : public CTagGrid
{
    Q_OBJECT
public:
    using CTagGrid::CTagGrid;
    int GetFieldLabel(CTreeBoxItem *row, CDataNode *object, QString &out) override;
    int GetValueText(CTreeBoxItem *row, CDataNode *object, QString &out) override;
    bool DeleteSelected() override { return false; }   // the page deletes (CanDelete)
    void ShowRowMenu(CTreeBoxItem *row, int x, int y) override;
    // Note rows are fields, which the grid draws as one value: their cells
    // are drawn by the sink the way record rows get them.
    bool DrawRow(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous, int lastIndex,
                 const CTreeBoxColors &colours, const Rect &clip, int firstColumnRight, int *rightOut,
                 bool hasFocus) override;
};

// Commands of the links grid's tool bar.
namespace MeLinksCmd {
enum : int {
    AddFrameLink = CommandId::MediaAddFrameLink,
    AddSimpleLink = CommandId::MediaAddSimpleLinkViewer,
    AddFrameOnly = CommandId::MediaAddFrameOnly,
    SelectFrame = CommandId::MediaSelectFrame,
    DeleteLink = 498,
    MoveUp = CommandId::MediaLinkMoveUp,
    MoveDown = CommandId::MediaLinkMoveDown,
    ShowAllFrames = CommandId::MediaShowAllFrames,
    LocateInPropertyBox = CommandId::LocateInPropertyBox,
    GoTo = CommandId::MediaLinkGoTo,
};
// Items of the row menu.
enum : int {
    MenuExcludeDiagrams = 2001, MenuExcludeReports = 2002, MenuExcludeAll = 2003, MenuNoExclusions = 2004,
    MenuNoteAsCaption = 2005, MenuProperties = 2006,
};
}

// One frame a click may pick: the annotation's order number (0 or less for
// none) and its frame on the picture.
struct MeFrameCandidate
{
    int order = 0;
    Rect frame;
};
// Which of overlapping frames a click at the point picks: among the non-empty
// frames that contain it, the one with the smallest positive order number;
// a frame without an order number only when no frame before it in the list
// contains the point. The index in the list, -1 for none.
int MePickFrame(const QList<MeFrameCandidate> &frames, Point point);

// Remembers why a widget last got the focus. A grid whose focus only came
// back with its window (a question or dialog closed, or the user switched
// back to the program) leaves the viewer's frame as it was: a frame just
// drawn keeps its handles.
class CMeFocusReasonWatch : public QObject
{
public:
    explicit CMeFocusReasonWatch(QWidget *watched);
    bool CameBackWithWindow() const { return m_reason == Qt::ActiveWindowFocusReason; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Qt::FocusReason m_reason = Qt::OtherFocusReason;
};

class CMeFormPage2 : public QWidget, public CTagGridSink, public CDlgCmdTarget
{
    Q_OBJECT
public:
    explicit CMeFormPage2(CMeForm *form, QWidget *parent = nullptr);
    ~CMeFormPage2() override;
    void Reload();
    // Rebuilds the rows when the links changed, else refreshes the details.
    void OnUpdate(BroadcastHint hint);
    // A new link (or note of the media record itself) for a target the user
    // picks; the frame is stored with it. False when nothing was added.
    bool AddLink(CMediaObject *media, const Rect *frame);
    bool SelectRow(int row, bool toggle);
    bool SelectLink(const CDataNode *link);
    void SetSelectedLinkFrame(const Rect &frame);
    void CommitNote();
    int RowCount() const;
    CDataNode *RowAnnotation(int row) const;
    // The annotation of the one selected row (null for none or several).
    CDataNode *SelectedAnnotation() const;
    QList<int> SelectedRows() const;
    QList<CDataNode *> Annotations() const { return m_annotations; }
    // Links then the record's own notes, in order-number order.
    static QList<CDataNode *> CollectAnnotations(const CMediaObject *media);
    static Rect FrameOf(const CDataNode *annotation);
    // The row whose frame a click at the picture point picks (-1 for none),
    // its frame in *frame (empty for none). See MePickFrame.
    int FindLinkRow(Point point, Rect *frame) const;
    // The least height of the links grid: its header, four rows, its tool
    // bar and frame (the grid takes whatever more the tab has).
    int GridLeastHeight() const;
    CMeLinksListTagGrid *Grid() const { return m_grid; }
    // The link note: the Property Box's rich-text control where one is
    // registered (NoteControl), else a plain text box (NoteEdit).
    QWidget *NoteWidget() const { return m_note; }
    CMeFieldControl *NoteControl() const { return m_noteControl.get(); }
    QPlainTextEdit *NoteEdit() const { return qobject_cast<QPlainTextEdit *>(m_note); }
    QComboBox *ExcludeCombo() const { return m_exclude; }
    QCheckBox *CaptionCheck() const { return m_caption; }
    bool IsShowingAllFrames() const { return m_showAllFrames; }
    // The row menu of a top-level row (its items carry the MeLinksCmd menu
    // ids in their data); the caller owns it. Running it is RunRowMenuItem.
    QMenu *BuildRowMenu(int row);
    void RunRowMenuItem(int row, int item);
    // Moves the selected rows one place and renumbers every annotation.
    void MoveSelection(bool up);
    bool CanMove(bool up) const;
    // "Delete link to ...?" and the deletion; false when nothing was deleted.
    bool DeleteSelectedLink();

    // CDlgCmdTarget (the tool bar and the window's menus)
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;
    // The links tool bar's buttons take their enabled and checked states
    // (the window's idle work).
    void UpdateToolBar();

    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    void OnSetFocus(CTagGrid *grid) override;
    int CanDelete(CTagGrid *grid) override;
    int CanMoveField(CTagGrid *grid, int direction) override;
    bool QueryMoveField(CTagGrid *grid, int direction, bool *enable) override;
    bool OnRowMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, int x, int y) override;
    void OnProperties(CTagGrid *grid) override;
    bool DrawCell(CTagGrid *grid, QPainter *painter, int column, CTreeBoxItem *row, CDataNode *object,
                  bool lastColumn, const Rect &cell, int margin, int textY, int *rightOut) override;
    bool OnTab(CTagGrid *grid) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnSelectionChanged();
    void RefreshDetails();
    void RefreshViewerFrames();
    void SizeColumns();
    void PlaceCaptionCheck();
    void ToggleShowAllFrames();
    void SetExclusion(int index);
    void SetCaption(bool on);
    CDataNode *RowHolder(int row) const;
    // The field that holds the selected annotation's note (null when none
    // yet); create makes it on a link.
    CDataNode *SelectedNoteField(bool create) const;
    void LoadNote(CDataNode *field, bool enabled);

    CMeForm *m_form = nullptr;                 // not owned
    CMeLinksListTagGrid *m_grid = nullptr;     // child, 108
    CMeFocusReasonWatch *m_gridFocus = nullptr; // child of the grid's box
    QWidget *m_note = nullptr;                 // child, 109: the control's window or a QPlainTextEdit
    std::unique_ptr<CMeFieldControl> m_noteControl;   // null when the plain text box is used
    bool m_loadingNote = false;
    QLabel *m_noteLabel = nullptr;             // child
    QLabel *m_excludeLabel = nullptr;          // child
    QComboBox *m_exclude = nullptr;            // child, 2717
    QCheckBox *m_caption = nullptr;            // child, 2718
    QHBoxLayout *m_flagsRow = nullptr;         // the exclusion's row; the caption box ends it when it fits
    QHBoxLayout *m_captionRow = nullptr;       // the caption box's own row when a narrow page has no room beside
    QList<CDataNode *> m_annotations;          // not owned: the rows' annotations, in row order
    std::array<QPixmap, 4> m_icons;            // frame, not in diagrams, not in reports, caption
    int m_current = -1;                        // -1 none, -2 several
    bool m_selecting = false;
    bool m_showAllFrames = false;
};

class CMeForm : public QWidget
{
    Q_OBJECT
public:
    explicit CMeForm(CMediaWnd *wnd, QWidget *parent = nullptr);

    CMediaWnd *Wnd() const { return m_wnd; }
    CMeViewer *Viewer() const;
    CMediaObject *Media() const { return m_media; }
    CDataNode *MediaNode() const;
    void SetMedia(CMediaObject *media);
    void OnUpdate(BroadcastHint hint, void *object);
    void CommitEdits();
    bool AddLink(CMediaObject *media, const Rect *frame) { return m_page2->AddLink(media, frame); }
    void SelectLinkRow(int row, bool toggle);
    void SelectLink(const CDataNode *link);
    void SetLinkFrame(const Rect &frame) { m_page2->SetSelectedLinkFrame(frame); }
    void SelectTab(int tab);
    int CurrentTab() const;
    CMeFormPage1 *Page1() const { return m_page1; }
    CMeFormPage2 *Page2() const { return m_page2; }
    // Without a Media Window (the Property Box's Links tab): the viewer that
    // shows the media (not owned), and the links page alone, without tabs.
    void SetHostViewer(CMeViewer *viewer) { m_hostViewer = viewer; }
    void ShowLinksOnly();
    // A record the user asked to see: the Media Window's Properties, or
    // RecordRequested without a window.
    void RequestRecord(CDataNode *record);

signals:
    void RecordRequested(CDataNode *record);

private:
    void GrowForLinks();

    CMediaWnd *m_wnd = nullptr;          // not owned
    CMeViewer *m_hostViewer = nullptr;   // not owned
    CMediaObject *m_media = nullptr;     // not owned
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    CMeFormPage1 *m_page1 = nullptr;
    CMeFormPage2 *m_page2 = nullptr;
    QLabel *m_showThumbnails = nullptr;  // 98
};

class CMeDisplayPane : public QWidget
{
    Q_OBJECT
public:
    explicit CMeDisplayPane(CMediaWnd *wnd, QWidget *parent = nullptr);

    CMeForm *Form() const { return m_form; }
    CMeViewer *Viewer() const { return m_viewer; }
    CMeThumbnailViewer *Thumbnails() const { return m_thumbnails; }
    bool IsViewerShown() const;
    // Mode 1 shows the thumbnail grid, mode 0 the viewer with the media.
    void SetDisplayMode(int mode, CMediaObject *media, int index, const Rect *frame);
    void ShowMedia(CMediaObject *media, int index, bool several);
    void ShowListSelection();
    void ClearDisplay();
    void OnUpdate(BroadcastHint hint, void *object);
    void ToggleTitlePane();
    bool CanToggleTitlePane() const;
    bool IsTitlePaneHidden() const { return m_titleHidden; }
    void CommitFormEdits();
    void ResyncThumbnails(int index);

private:
    void Relayout();

    CMediaWnd *m_wnd = nullptr;                   // not owned
    QSplitter *m_splitter = nullptr;              // child
    CMeForm *m_form = nullptr;                    // child
    QStackedWidget *m_lower = nullptr;            // child: the viewer or the grid
    CMeViewer *m_viewer = nullptr;                // child, 765
    CMeThumbnailViewer *m_thumbnails = nullptr;   // child, 766
    bool m_titleHidden = false;
    bool m_gridSelecting = false;
};
