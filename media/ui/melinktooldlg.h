#pragma once

// CMeLinkToolDlg: the Media Link Tool, a page of the Media Window's list pane.
// The user picks a record (an individual, a family, a source record, a place,
// or a record of a named list) and links the media record shown in the viewer to it, as a simple
// link (the whole picture) or as a frame link (a rectangle drawn on the
// picture, typically round a face). The pane only chooses the target and
// drives the viewer's frame-drawing mode; the Media Window makes the links.
//
// The record lists are created on first use. Parent-owned; UI thread only.

#include "core/broadcasthint.h"
#include "recordlists/ui/namedlistswnd.h"
#include "recordlists/ui/taggridsink.h"

#include <QWidget>

#include <array>

class CCloseRelsDlg;
class CDataNode;
class CMediaWnd;
class CTagGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class CMeLinkToolDlg : public QWidget, public CTagGridSink, public CNameListsWndSink
{
    Q_OBJECT
public:
    explicit CMeLinkToolDlg(CMediaWnd *wnd, QWidget *parent = nullptr);
    ~CMeLinkToolDlg() override;

    // Selector entries: 0 individuals, 1 families, 2 source records, 3 places,
    // 4 named lists.
    enum : int { kNamedListsEntry = 4 };
    void ShowSelector(int entry);
    int Selector() const;
    // The list the link goes to: the selector's grid (for the named lists,
    // the grid of the current list's records), or the close relatives' list
    // beside the individuals' grid when it was used last.
    CTagGrid *GetActiveList() const;
    CCloseRelsDlg *CloseRelatives() const;
    // The named-lists pane; null until its entry was first chosen.
    CNamedListsWnd *NamedLists() const { return m_namedLists; }
    // Passes a change broadcast on to every list made so far (rows of deleted
    // records go, changed ones are redrawn), then updates the buttons.
    void DoGridCommand(void *sender, BroadcastHint hint, void *object);
    CDataNode *GetSelectedObject() const;
    void CanLink(CDataNode *object, bool *simple, bool *frame) const;
    void UpdateButtons();
    void UpdateAvailability();
    bool IsAvailable() const { return m_available; }
    bool FrameMode() const { return m_frameMode; }
    // Frame mode off (a frame was drawn or the viewer changed).
    void EndFrameMode();
    // The label the buttons name the target with.
    static QString TargetName(const CDataNode *object);
    QPushButton *FrameButton() const { return m_frameButton; }
    QPushButton *SimpleButton() const { return m_simpleButton; }

    // CTagGridSink
    void OnSelChanged(CTagGrid *grid) override;
    void OnSetFocus(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, class CTreeBoxItem *row, int part) override;

    // CNameListsWndSink: the pane's grid stands for the selector's list.
    void OnNamedListsFocus(CNamedListsWnd *pane) override;
    void OnNamedListsSelChanged(CNamedListsWnd *pane) override;
    void OnNamedListsOpenProperties(CRecordNode *record) override;
    // A double-click in the tool opens the Property Box either way.
    void OnNamedListsGoToRecord(CRecordNode *record) override { OnNamedListsOpenProperties(record); }

private:
    void OnFrameButton();
    void OnSimpleButton();

    CMediaWnd *m_wnd = nullptr;                   // not owned: the owning window
    QLabel *m_selectorLabel = nullptr;            // 2766
    QComboBox *m_selector = nullptr;              // 2764
    QStackedWidget *m_lists = nullptr;            // in place of 1021
    std::array<CTagGrid *, 4> m_grids{};          // children, made on first use
    CCloseRelsDlg *m_closeRels = nullptr;         // below the rows of the individuals' grid, which owns it
    CNamedListsWnd *m_namedLists = nullptr;       // child, made on first use (read-only)
    QPushButton *m_frameButton = nullptr;         // 2762
    QPushButton *m_simpleButton = nullptr;        // 2763
    QLabel *m_unavailable = nullptr;              // 2765
    bool m_frameMode = false;
    bool m_refreshing = false;   // DoGridCommand under way
    bool m_available = false;
    bool m_firstUpdate = true;
};
