#pragma once

// CPdMediaViewDlg ("View/Edit Media"): the media of the fact (or source
// citation) the user works on in the Property Box, as thumbnails. Adds media
// from files, by linking existing media records or by pasting a copied
// picture; unlinks or deletes, moves links, opens a file in its program or
// the media record in the box. A fact's list may include the media of its
// citations and of their source records ("PDFM Inc Citations", "PDFM Inc
// Sources"); a media record is listed once. The window follows the box's
// current field, every change of the tree and the box's thumbnail size
// ("PD Thumbsize"). Files and picture addresses dropped on it become media
// of the shown item (the program's drop road, ui/droptarget.h); a blue frame
// inside the thumbnails shows where a drag would go. While its thumbnails
// have the focus it is the box's active editor (with no edit of its own).
//
// Ownership: a child window of the box (closing deletes it); nodes are not
// owned: the list is rebuilt from the tree on every refresh. UI thread only.

#include "core/broadcasthint.h"
#include "media/ui/methumbnailviewer.h"
#include "propbox/propeditsink.h"
#include "ui/droptarget.h"

#include <QDialog>

#include <memory>
#include <vector>

class CCloudIconWnd;
class CDataNode;
class CPropertyDlg;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CPdMediaViewDlg : public QDialog,
                        public CMeThumbnailViewerSink,
                        public CUDropTargetSink,
                        public CQkPropEditSink
{
    Q_OBJECT
public:
    enum MenuItem : int {
        ItemInsertFile = 1, ItemLinkExisting = 2, ItemPasteImage = 3, ItemEdit = 10, ItemOpenFile = 11,
        ItemShowRecord = 12, ItemMediaWindow = 13,
    };
    enum : int { kMediaLinkType = 3088, kCitationType = 3115 };

    explicit CPdMediaViewDlg(CPropertyDlg *owner);
    ~CPdMediaViewDlg() override;

    // The node's media: the node or its first parent that takes media links
    // (none at the record).
    void SetContextFromNode(CDataNode *node, bool force);
    void SetFact(CDataNode *node, bool force);
    // A source citation's media: its own (which 2) or its source record's
    // (which 1; "PDCM Show Source Rec Med"); which 0 keeps the choice.
    void SetCitation(CDataNode *citation, bool force, int which);
    enum Context : int { ContextNone = 0, ContextFact = 1, ContextCitation = 2 };
    int ContextKind() const { return m_kind; }
    CDataNode *ContextNode() const { return m_context; }
    QRadioButton *SourceRecordRadio() const { return m_citSource; }
    QRadioButton *CitationRadio() const { return m_citOwn; }
    void OnUpdate(BroadcastHint hint);

    CDataNode *Owning() const { return m_owning; }
    // The listed nodes (media links, or media records) and the media record
    // each stands for.
    const std::vector<CDataNode *> &Listed() const { return m_list; }
    static CDataNode *MediaRecordOf(CDataNode *listed);
    // The list a node's media would show (as a refresh builds it).
    static std::vector<CDataNode *> BuildList(CDataNode *owning);
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    CMeThumbnailViewer *Viewer() const { return m_viewer; }
    QPushButton *Button(int id) const;
    QCheckBox *IncludeCitations() const { return m_incCitations; }
    QCheckBox *IncludeSources() const { return m_incSources; }
    // The floating help icon beside the caption (made at the first show).
    CCloudIconWnd *FloatIcon() const { return m_floatIcon.get(); }

    // The commands.
    int InsertFiles(const QStringList &files);
    CDataNode *LinkExisting();
    bool UnlinkOrDelete();
    // Opens the media editor for the selected item; true after OK.
    bool EditCurrent();
    bool MoveCurrent(bool up);
    void RunMenuItem(int item);
    void ShowAddMenu();
    void ShowViewMenu(const QPoint &globalPos, bool withEdit);
    void SetIncludes(bool citations, bool sources);
    // The workspace Media Window lists the media of every listed item, with
    // the given media record selected; false with an empty list or when no
    // window opens.
    bool ShowInMediaWindow(CDataNode *select);

    // CMeThumbnailViewerSink
    int GetItemCount(CMeThumbnailViewer *viewer) override;
    int GetItems(CMeThumbnailViewer *viewer, std::vector<CMeThumbItem> &items, int first, bool *needLoad) override;
    void OnCurrentChanged(CMeThumbnailViewer *viewer, int index) override;
    void OnItemActivated(CMeThumbnailViewer *viewer) override;
    void OnMouseDown(CMeThumbnailViewer *) override {}
    void OnContextMenu(CMeThumbnailViewer *viewer, int flags, int x, int y) override;
    void OnBeforeRefresh(CMeThumbnailViewer *viewer) override;
    void OnViewerFocus(CMeThumbnailViewer *viewer, QWidget *previous) override;

    // CUDropTargetSink: files and picture addresses, while an item is shown.
    int OnDragEnter(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) override;
    int OnDragOver(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) override;
    void OnDragLeave(QWidget *window) override;
    bool OnDrop(QWidget *window, const QMimeData *data, int dropEffect, const QPoint &point) override;
    // The frame drawn while a drag is over the window: 2 pixels inside the
    // thumbnails' area, 5 wide.
    QRect DropFrame() const;

    // CQkPropEditSink: nothing is edited here.
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override {}
    bool IsCitationPanel() override { return false; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Refresh(bool reset);
    void Arrange();
    void UpdateButtons();
    void UpdateTitle();
    void UpdateRadioTexts();
    int RunMenu(QMenu *menu, const QPoint &at);

    CPropertyDlg *m_owner = nullptr;     // not owned
    CDataNode *m_context = nullptr;      // not owned: the fact or citation
    CDataNode *m_owning = nullptr;       // not owned: the node holding the shown links
    std::vector<CDataNode *> m_list;     // not owned
    CMeThumbnailViewer *m_viewer = nullptr;   // child widgets from here on
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_unlink = nullptr, *m_up = nullptr, *m_down = nullptr,
                *m_view = nullptr, *m_close = nullptr;
    QCheckBox *m_incCitations = nullptr;
    QCheckBox *m_incSources = nullptr;
    QRadioButton *m_citSource = nullptr;
    QRadioButton *m_citOwn = nullptr;
    int m_kind = ContextNone;
    bool m_switching = false;
    bool m_dropAccepted = false;
    CUDropTarget m_dropTarget;
    std::unique_ptr<CCloudIconWnd> m_floatIcon;
};
