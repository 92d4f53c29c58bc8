#pragma once

// The Media tab of the Property Box: the media links of the shown record in
// a list (title, format, preference, date, the individual's age at that
// date, flags), and below a split bar either a thumbnail grid of the linked
// pictures or one picture in a viewer. Its tool bar and menus add media
// (files, existing media records, a copied picture), edit, unlink or delete,
// change the preference order, set the exclusion and caption flags and go to
// the media record; files and picture addresses dropped on the page become
// media linked to the record.
//
// Each row keeps its link node (never owned); every change goes through the
// record tree's edit bracket and comes back through the broadcast, which
// rebuilds the rows when the links differ from them.
//
// Ownership: the page owns its list, grid, viewer and drop target (child
// widgets and members). UI thread only.

#include "media/ui/methumbnailviewer.h"
#include "media/ui/meviewer.h"
#include "propbox/pages/proplistpage.h"
#include "ui/droptarget.h"

#include <QPoint>
#include <functional>
#include <QString>

#include <vector>

class CRecordNode;

class CMediaObject;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;

class CQkPropPageMedia : public CQkPropListPage,
                         public CMeThumbnailViewerSink,
                         public CMeViewerSink,
                         public CUDropTargetSink
{
    Q_OBJECT
public:
    // Sort columns.
    enum : int { kSortTitle = 0, kSortFormat = 1, kSortPref = 2, kSortDate = 3, kSortAge = 4 };
    // Ids of the page's menus.
    enum MenuId : int {
        MenuInsertFile = 1001, MenuLinkExisting = 1002, MenuCitationInsertFile = 1003,
        MenuCitationLinkExisting = 1004, MenuEdit = 1005, MenuViewPicture = 1006,
        MenuPasteImage = 1007, MenuCitationPasteImage = 1008, MenuExcludeDiagrams = 1009, MenuExcludeReports = 1010, MenuExcludeAll = 1011,
        MenuNoExclusions = 1012, MenuNoteAsCaption = 1013, MenuUnlinkDelete = 1014, MenuGoToRecord = 1015,
    };
    // Menu kinds of ShowMediaMenu.
    enum : int { kMenuAdd = 0, kMenuList = 1, kMenuPicture = 2, kMenuThumbnail = 3 };

    CQkPropPageMedia(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageMedia() override;

    CMeThumbnailViewer *Grid() const { return m_grid; }
    CMeViewer *Viewer() const { return m_viewer; }
    QSplitter *Splitter() const { return m_splitter; }
    bool IsPictureView() const { return m_pictureView; }
    // The "Show:" drop-down (PartChoice) chooses the links: 0 the source
    // record's and the citation's, 1 the source record's only, 2 the
    // citation's only.
    // The user type of a row: 1 a link of the shown record, 2 of the citation.
    int RowUserType(int index) const;

    // The rows in display order (RowCount, SelectRow: the base's).
    CDataNode *RowLink(int index) const;
    // A cell's text by column index (the columns as shown).
    QString RowText(int index, int column) const;
    QStringList Headings() const;
    // The caret row's link when it is selected (null otherwise).
    CDataNode *CurrentLink() const;

    // ---- the Menu button (View menu) ----
    // 3002 shows the record's media (the Citation Window: the listed media)
    // in the Media Window, 3003 the media linked to an individual or family.
    enum ViewItem : int { ViewRecordMedia = 3002, ViewLinkedMedia = 3003 };
    void BuildViewMenu(QMenu *menu);
    void ShowViewMenu(const QPoint &globalPoint);
    void RunViewItem(int item);
    // The Media Window is asked for by its kind through the workspace host
    // (WindowVerb::ShowMedia); without a workspace the Menu button stays
    // disabled.
    static bool HasRecordMediaViewer();

    // ---- commands ----
    void BuildMediaMenu(QMenu *menu, int kind);
    void RunMenuId(int id);
    void ShowMediaMenu(int kind, const QPoint &globalPoint);
    // The add commands link new media to the shown record, or with
    // toCitation to the citation the Citation Window edits.
    // Insert from File...: chooses files and links new media records.
    int InsertMediaFiles(bool toCitation = false);
    // Files given directly (the drop and the file choice end here).
    int InsertFiles(const QStringList &files, bool toCitation = false);
    void LinkExistingMedia(bool toCitation = false);
    void PasteImage(bool toCitation = false);
    bool EditCurrent();
    void UnlinkOrDeleteCurrent();
    void MovePreference(bool higher);
    void SetExclusion(int value);   // 0 diagrams, 1 reports, 2 both, 3 none
    void ToggleCaption();
    void SetPictureView(bool picture);
    void ToggleShowFaces();
    void OpenInEditor();
    void GoToMediaRecord();

    // CQkPropPage
    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void LayoutBlocks() override {}
    void Reload() override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;
    void FocusField(CDataNode *node) override;
    // Ctrl+I: the Add Media menu, as the tool bar's Add button shows it.
    void OnInsertCommand() override;
    CPropGoBackRec *CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex) override;
    void UpdateGoBackRec(CPropGoBackRec *entry) override;
    void RestoreGoBackRec(CPropGoBackRec *entry) override;

    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override {}

    // CColBoxSink
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;
    QString GetCellText(CColBox *box, CTreeBoxItem *row, QString &out, quintptr userValue, int column,
                        int second, QPainter *painter, Size *size) override;
    bool HeaderClick(CColBox *box, int column) override;
    int CompareRows(CColBox *box, CTreeBoxItem *rowA, CTreeBoxItem *rowB) override;

    // CMeThumbnailViewerSink
    int GetItemCount(CMeThumbnailViewer *viewer) override;
    int GetItems(CMeThumbnailViewer *viewer, std::vector<CMeThumbItem> &items, int first, bool *needLoad) override;
    void OnCurrentChanged(CMeThumbnailViewer *viewer, int index) override;
    void OnItemActivated(CMeThumbnailViewer *viewer) override;
    void OnMouseDown(CMeThumbnailViewer *viewer) override {}
    void OnContextMenu(CMeThumbnailViewer *viewer, int flags, int x, int y) override;
    bool IsItemSelected(CMeThumbnailViewer *viewer, int index) override;
    int GetCurrentItem(CMeThumbnailViewer *viewer, bool evenIfUnselected, bool *several) override;

    // CMeViewerSink
    void OnMouseDown(CMeViewer *viewer) override {}
    bool OnDoubleClick(CMeViewer *viewer) override;
    bool OnContextMenu(CMeViewer *viewer, int flags, int x, int y) override;

    // CUDropTargetSink
    int OnDragEnter(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) override;
    int OnDragOver(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) override;
    void OnDragLeave(QWidget *window) override;
    bool OnDrop(QWidget *window, const QMimeData *data, int dropEffect, const QPoint &point) override;

    // CDlgCmdTarget
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;

    // The age text of an individual at a date (empty when either is missing).
    static QString AgeText(CDataNode *individual, CDataNode *mediaRecord);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyColumns();
    void FillList();
    void ShowCurrentPicture();
    void SelectLinks(const std::vector<CDataNode *> &records);
    QString CellText(CTreeBoxItem *row, int column) const;
    void SaveViewState(CPropGoBackRec *entry);
    bool CanPasteImage() const;
    // Where new media go: the shown record, or the citation; null when missing.
    CDataNode *AddTarget(bool toCitation) const;
    // The links to list: the record's, then the citation's, as the choice says.
    std::vector<CDataNode *> LinkOwners() const;

    QSplitter *m_splitter = nullptr;          // child widget
    QStackedWidget *m_lower = nullptr;        // child widget: the grid or the viewer
    CMeThumbnailViewer *m_grid = nullptr;     // child widget
    CMeViewer *m_viewer = nullptr;            // child widget
    CUDropTarget m_drop;
    CDataNode *m_moving = nullptr;            // the link whose preference changes during its commit
    bool m_individual = false;
    bool m_showFaces = true;
    bool m_pictureView = false;
    bool m_syncing = true;
    bool m_dropAccepted = false;
};
