#pragma once

// CCitationListWnd: the Property Box's citations panel ("Show Sources"). It
// lists the source citations of one field of the shown record: the field
// whose control has the focus, or the one the user picks in its "Sources
// For:" chooser. From it the user cites an existing source, makes a new
// source (generic or from a template) and cites it, copies citations to the
// program's citation clipboard and pastes them on another field, deletes a
// citation (never its source), opens a citation in the Citation Window,
// goes to the cited source and opens the media of a citation.
//
// The panel stands docked beside or below the pages, or floats as the
// "Sources" window. Each command that changes the tree is one undo step.
//
// Owned by the box (a child widget, or a tool window parented to the box).
// UI thread only.

#include "propbox/propeditsink.h"
#include "propbox/scrollablepanel.h"
#include "ui/commands/commandids.h"

#include <QString>

#include <vector>

class CCitationListCombo;
class QBoxLayout;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;
class QAction;

class CCitationListWnd : public CPropBoxSidePanel, public CQkPropEditSink
{
    Q_OBJECT
public:
    // The tool bar's commands (the panel's own ids; Show Media is the
    // program's command of that name).
    enum Command : int {
        CmdAdd = 33598,
        CmdEdit = 33599,
        CmdCopy = 33600,
        CmdPaste = 33594,
        CmdDelete = 33595,
        CmdShowMedia = CommandId::CitShowMedia,
        CmdMenu = 33908,
        CmdGoToSource = 33597,
    };
    // Items of the add, panel and context menus.
    enum MenuId : int {
        MenuCiteExisting = 1010, MenuNewGeneric = 1011, MenuNewFromTemplate = 1012,
        MenuMediaWindow = 1007, MenuMediaMore = 1002, MenuFormFootnote = 1013, MenuFormShort = 1014,
        MenuFormBibliography = 1015, MenuFormSource = 1016, MenuMediaFirst = 2001,
        MenuOpenCitation = 1009, MenuCopyCitation = 1004, MenuDeleteCitation = 1006,
        MenuMoveUp = 1020, MenuMoveDown = 1021,
    };
    static constexpr int kMediaItems = 26;
    enum Column : int { kColText = 0, kColSource = 1, kColMedia = 2 };

    explicit CCitationListWnd(bool floating, QWidget *parent = nullptr);
    ~CCitationListWnd() override;

    // The citations of a field: its linked source citations, then its text
    // citations, each in child order.
    static std::vector<CDataNode *> ListCitations(CDataNode *field);
    // The column text of a citation in the display form (0 footnote, 1 short
    // footnote, 2 bibliography entry, 3 source record), as plain text.
    static QString CitationText(CDataNode *citation, int form);
    // The media records of a citation and then of its source, each once.
    static std::vector<CDataNode *> CitationMedia(CDataNode *citation);

    CCitationListCombo *Chooser() const { return m_chooser; }
    QTreeWidget *Grid() const { return m_grid; }
    QToolBar *ToolBar() const { return m_toolBar; }
    bool IsApplicable() const { return m_applicable; }
    CDataNode *CurrentField() const;
    QString FieldText() const;
    // The selected row's citation (null without a current field or row).
    CDataNode *CurrentCitation() const;
    int RowCount() const;
    QString RowText(int row, int column) const;
    CDataNode *RowNode(int row) const;
    void SelectRow(int row);
    // The grid's heading of column 0 ("Citation (Text: Footnote)").
    QString TextHeading() const;
    // Column 0 shows the whole heading where it has room, else "Citation".
    void FitTextHeading();

    // Commands (tool bar ids and menu ids); false when not carried out.
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    void UpdateCommandState();
    void BuildAddMenu(QMenu *menu);
    void BuildPanelMenu(QMenu *menu);
    void BuildContextMenu(QMenu *menu);
    void CiteExistingSource();
    void AddNewGenericSource();
    void AddNewSourceFromTemplate();
    void EditCitation(bool openMedia);
    // The current citation's media (and its source's) listed in the
    // workspace Media Window; false when there are none or no window.
    bool ShowMediaInMediaWindow();
    void CopyCitation();
    void PasteCitation();
    void DeleteCitation();
    void GoToSource();
    // Moves the selected citation before the row above it (after the row
    // below it) among the field's citations of its kind: one undo step.
    // Ctrl+Up and Ctrl+Down in the list, and its context menu.
    bool MoveCitation(bool up);
    bool CanMoveCitation(bool up) const;
    void SetDisplayForm(int form);
    // The "Source Rec" column: its narrowest width (a five-digit id or its
    // heading, whichever is wider), and the end of the user's drag of its
    // edge: a width above the narrowest is kept ("PD Cit Rec Col CX"), a
    // narrower one snaps back to it and keeps 0 (meaning the narrowest).
    int SourceColumnMinWidth() const;
    // A point of the grid's viewport on a row's media mark.
    bool IsOnMediaMark(const QPoint &viewportPos) const;
    void SourceColumnDragged();

    // CPropBoxSidePanel
    void Refresh() override {}
    bool IsFloating() override { return m_floating; }
    void OnUpdate(void *sender, int hint, void *object) override;
    void CommitEdits() override {}
    void SetRecord(CDataNode *record) override;
    CDataNode *GetRecord() override { return m_record; }
    void SetCurrentField(CDataNode *base, CDataNode *field, CDataRefPath *path, bool force,
                         bool holdRebuild) override;
    void SetInitialField(CDataNode *base, CDataNode *field, CDataRefPath *path) override;
    CDataNode *GetSelectedCitation() override;
    // The size the panel asks for where none is kept: with T the text height
    // of the box's main font, E = T + 6 (an edit row), G = 3T/8, B = 6T/8:
    // width 2 x the box's horizontal page margin + 209 (50 without a box),
    // height 11E + 9G + 2(B + the vertical page margin) + 23.
    int GetPreferredWidth() override;
    int GetPreferredHeight() override;
    int GetHeadingsWidth() override;
    void SetStacked(bool stacked) override;
    bool IsStacked() const;
    void UpdateToolbarState() override { UpdateCommandState(); }
    void UpdateCaption() override;

    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override {}
    bool IsCitationPanel() override { return true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The floating window's place is kept ("PD Cit Dlg") as it is moved and
    // sized, except while maximised or hidden.
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void RebuildGrid();
    void RefreshRows();
    void CommitOwnerEdits();
    bool FieldCheck();
    int RunMenu(QMenu *menu, QAction *at);
    // Adds a citation of source to the current field, commits and selects it.
    CDataNode *AddCitationTo(CDataNode *source);
    void OpenInCitationWindow(CDataNode *citation, bool newSource, bool media);
    void SelectNode(CDataNode *node);

    void KeepFloatingPlace();
    bool m_floating = false;
    bool m_applicable = true;
    bool m_refreshing = false;
    bool m_sourceColumnDragged = false;
    bool m_busy = false;   // the panel's command commits the box's edits: SetCurrentField waits   // the user is dragging the "Source Rec" edge
    CDataNode *m_record = nullptr;          // not owned
    CDataNode *m_select = nullptr;          // not owned: the citation to select after a commit
    CDataNode *m_lastBase = nullptr;        // not owned
    CDataNode *m_lastField = nullptr;       // not owned
    QString m_lastPath;
    CCitationListCombo *m_chooser = nullptr;   // child widget
    QLabel *m_forLabel = nullptr;              // child widget
    QBoxLayout *m_forRow = nullptr;            // the label and the chooser, a row or stacked
    QLabel *m_notApplicable = nullptr;         // child widget
    QToolBar *m_toolBar = nullptr;             // child widget
    QTreeWidget *m_grid = nullptr;             // child widget
};
