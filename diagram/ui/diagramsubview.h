#pragma once

// The Diagram Window inside a view (kind 2): the diagram view of diagram/ui
// hosted as the view's sub-view. It builds the diagram an opener asks for,
// passes the broadcast on, keeps the window's printer page in step with the
// diagram's page metrics and prints the pages of the diagram's page grid.
// Its kind and the commands it handles while active (zoom, page boundaries,
// spouse display, the box, item and drawing-tool commands, saving and
// exporting, inserting trees and charts) are registered from
// RegisterDiagramUi, with the View > Charts commands on chart files.

#include "workspace/subview.h"

#include <vector>

class CCommandRegistry;
class CFamRec;
class CIndRec;
class CRelTreeView;
class CRecordNode;
struct CCmdUI;

// Commands only the Diagram Window answers (they have no place in the
// program's shared list): its Diagram menu names them.
namespace DiagramWindowCommand {
inline constexpr int SaveCurrentOptions = 32964;        // "Save Current Diagram Options"
inline constexpr int RestoreInstallDefaults = 33046;    // "Restore Installation Defaults..."
} // namespace DiagramWindowCommand

class CSubViewRelTree : public CSubView
{
    Q_OBJECT
public:
    explicit CSubViewRelTree(CQkView *parentView);
    ~CSubViewRelTree() override;

    CRelTreeView *View() const { return m_view; }
    // The status bar's zoom text: the zoom in whole percent, "<1%" below one.
    QString ZoomPaneText() const;
    static QString ZoomText(int hundredthsOfAPercent);

    int GetViewKind() const override { return SubViewKind::Diagram; }
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    void GetTypeCaption(QString &out) const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    void Refresh() override;
    void OnActivate(bool activate, CQkView *activated, CQkView *deactivated) override;
    // Only a working diagram is locked by the user: a chart's window is
    // never reused.
    bool CanLock() const override;
    int GetPlacementIndex() const override;
    void OnPrinterChanged() override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;
    // The export mode of Copy Diagram... and the Save Diagram As picture
    // commands (-1 for other commands).
    static int ExportModeOf(int commandId);

    bool CanSaveAsPdf() const override;
    // Printing while box pictures are still loading asks first.
    bool IsReadyToPrint() override;
    // File > Print Setup... while the window is active: refused without
    // layers; on OK the diagram counts as changed and new diagrams take its
    // paper orientation.
    bool ShowPrintSetup();
    // Save as PDF File: the pages of the page layout, or one page sized to
    // the diagram when the PDF dialog chose it.
    bool WritePdfFile(const QString &path) override;
    // Save as PDF File... as the command runs it: the layout question, the
    // file name, the file. False when cancelled or not written.
    bool SaveAsPdfWithLayout();
    // Whether a new working diagram may replace this one
    // (CResuseWindowDlg::Choice): a chart never; a diagram changed as the
    // "Inst Dgm Close Warning" preference counts changes after asking.
    int CheckReuse();
    bool CanPrintPreview() const override { return true; }
    // Two pages side by side when the diagram prints on more than one.
    int GetPreviewPagesShown() const override { return GetPrintPageCount() > 1 ? 2 : 1; }
    int GetPrintPageCount() const override;
    void PrintPage(QPainter &painter, const QRect &pageRect, int page) override;

    // The window's printer page (its printer's, else an A4 sheet in the
    // orientation of the diagram's print options) handed to the diagram.
    void SyncPrinterPage();

    // From RegisterDiagramUi: the window kind (unless a maker is there), its
    // window commands and the View > Charts commands on chart files; sets
    // the folders of the silhouette pictures.
    static void Register(CCommandRegistry &registry);

    // Edit > Find in Diagram: picks one of the diagram's people; the diagram
    // selects that person's box and scrolls it into the middle. False when
    // cancelled or when the diagram shows nobody.
    bool FindPerson(QWidget *owner);

    // ---- charts and diagram types ----
    // Save Diagram: the chart's own file when it exists, else Save Chart As.
    bool SaveChart();
    // Asks for a chart name and saves into the project's Charts folder.
    bool SaveChartAs();
    // Custom Diagram Type...: asks for a type name and saves the type.
    bool SaveCustomDiagramType();
    // Asks to save a changed chart or a hand-shaped working diagram.
    bool QueryClose(bool closingFile) override;
    // Opens a chart file in a new, locked Diagram Window (mode 0 as stored,
    // 1 box autosizing disabled); null (with the message shown) when the file
    // cannot be read or the user declines a chart of another project.
    static CSubViewRelTree *OpenChartFile(const QString &path, int mode);
    // View > Charts > Saved Charts...: the project's chart list.
    static void OpenSavedCharts();
    // View > Charts > Pedigree Chart... and Fan Chart...: the chart's dialog,
    // then the chart in a Diagram Window (open kinds 5 and 6). Null when
    // cancelled. The dialog starts on the current person; when there is
    // none it starts on fallbackRoot (the commands give the root of the
    // active diagram, ActiveDiagramRoot).
    enum : int { kOpenPedigreeChart = 5, kOpenFanChart = 6 };
    static CSubViewRelTree *OpenPedigreeChart(CIndRec *fallbackRoot = nullptr);
    static CSubViewRelTree *OpenFanChart(CIndRec *fallbackRoot = nullptr);
    // The root person (or, without one, the root couple) of the active
    // Diagram Window: where a chart command run from a diagram with nobody
    // selected starts. False, both null, when no Diagram Window is active or
    // its diagram has no root.
    static bool ActiveDiagramRoot(CIndRec **person, CFamRec **family);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The window's commands (zoom, pages, spouse display, the box, item and
    // drawing-tool commands, saving and exporting, inserting trees), each
    // added to the registry with what it does and its state.
    static void RegisterCommands(CCommandRegistry &registry);
    // View > Reset Scaling: back to 100%, asking whether uniform rows go too.
    void ResetScaling();
    // The "Project Language" button's menu: the diagram's language, or the
    // Diagram Options at their Language page.
    void ChooseDiagramLanguage();

    bool m_pdfOnePage = false;           // while a one-page PDF is being saved
    int m_pdfMargins[4] = {500, 500, 500, 500};
    void UpdateStatusPanes();
    void AddTreeFromDialog(int kind);
    void SettleAfterBuild();
    bool WriteChart(const QString &path);
    // The Property Box, the status bar and the selection panes follow the view.
    void ConnectSelection();

    // After the user cancelled the build of an opening diagram: a window
    // opened for it closes, as if the command had not been given.
    void DropCancelledBuild();

    CRelTreeView *m_view = nullptr;   // child
    int m_placementSlot = 0;          // 1, 2 or 0 (none)
    bool m_shownDiagram = false;      // an opening has completed in this window
};
