#pragma once

// CAutoCitationDlgBar: the Automatic Source Citations pane, a bar along the top
// of the main frame's client area. The user chooses the prepared citation's
// source (the source box, "Select", "x"), fills in its details (one row of the
// Property Box's citation fields), copies or pastes a prepared citation ("v")
// and switches automatic citations on and off (the toggle button). The
// prepared citation belongs to the file header (model/records/autocitation.h):
// hiding the pane keeps it.
//
// The main frame owns the pane, passes it the application's update hints
// (OnBroadcast) and its width, and gives it the services of the windows above
// this library through AutoCitationPaneHost.
//
// Threads: user-interface thread only.

#include "core/broadcasthint.h"
#include "model/tree/datactlsink.h"
#include "propbox/custom/propblocks.h"
#include "sources/ui/combosrcrec.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QWidget>

#include <functional>

class CDataCtl;
class CQkPropItemList;
class QLabel;
class QMenu;
class QToolButton;

// What the pane asks of the program.
struct AutoCitationPaneHost
{
    // Close: hide the pane (citing is switched off by the pane first).
    std::function<void()> close;
    // The frame lays out its bars again (the pane's height changed).
    std::function<void()> relayout;
    // Help on the topic.
    std::function<void(const QString &topic)> help;
    // Opens the Citation Window on the prepared citation at a page (0 the
    // first, 10 text from source, 3 notes, 4 media); null while the program
    // has no Citation Window (View and the links are then disabled).
    std::function<void(int page)> openCitationWindow;
    // Commits every open edit of the program's windows.
    std::function<void()> commitAllEdits;
    // Runs a pop-up menu at a screen point; answers the chosen action's data
    // (0 for none). Null: the menu is executed.
    std::function<int(QMenu *menu, const QPoint &at)> runMenu;
};

// The toggle: "Enable Automatic Source Citations" while off, "Enabled" while on,
// shorter when the pane is collapsed.
class CAutoCitationBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CAutoCitationBtn(QWidget *parent = nullptr);
    void SetState(bool on, bool compact);
    bool IsCompact() const { return m_compact; }

private:
    bool m_compact = false;
};

class CAutoCitationDlgBar : public QWidget,
                            public CDataCtlSink,
                            public CComboSrcRecSink,
                            public CQkPropPageBlockSink
{
    Q_OBJECT
public:
    // Control ids (object names of the controls).
    enum : int {
        kToggle = 2878, kSourceBox = 2764, kClear = 2879, kSelect = 2872, kView = 2876, kMenu = 2877,
        kMoreLess = 2866, kClose = 2881, kHelp = 2890, kLinks = 2826,
    };
    // Menu commands.
    enum : int {
        kSelectExisting = 2081, kAddGeneric = 2082, kAddFromTemplate = 2083,
        kCloneSource = 3002, kCopyPrepared = 3003, kPastePrepared = 3004, kClearPrepared = 3005,
    };
    static constexpr int kSelectGuardMs = 500;
    static constexpr int kMenuGuardMs = 200;

    explicit CAutoCitationDlgBar(QWidget *parent = nullptr);
    ~CAutoCitationDlgBar() override;

    void SetHost(const AutoCitationPaneHost &host) { m_host = host; }

    // Shown (rebuilt) or hidden (the citation block dropped).
    void Activate(bool on);
    bool IsActive() const { return m_active; }
    void FitToFrame(int frameWidth);
    void OnBroadcast(BroadcastHint hint, void *object);
    // Commits the focused field of the citation block.
    void CommitFocusedEdit();
    void SwitchOffAndRedraw();

    bool IsCollapsed() const { return m_collapsed; }
    CComboSrcRec *SourceBox() const { return m_sourceBox; }
    CAutoCitationBtn *ToggleButton() const { return m_toggle; }
    QPushButton *Button(int id) const;
    // The citation block's controls by data reference ("~SOUR.PAGE").
    CDataCtl *BlockControl(const QString &dataRef) const;
    QString LinksText() const;

    // The commands, as the buttons and menus run them.
    void OnToggle();
    void OnSelect();
    void RunSelectCommand(int command);
    void OnClear();
    void OnView();
    void OnMenu();
    void RunMenuCommand(int command);
    bool IsMenuCommandEnabled(int command) const;
    void OnMoreLess();
    void OnClose();

    // CComboSrcRecSink
    void OnSrcRecChanged(CComboSrcRec *combo) override;
    void OnSrcRecMoreMatches(CComboSrcRec *combo) override;
    // CDataCtlSink
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    void OnCtlSetFocus(CDataCtl *ctl) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    // CQkPropPageBlockSink
    QFont GetFont() override;
    QFont GetLinkFont() override;
    int GetRowHeight() override;
    int GetLineHeight() override;
    int GetSeparatorGap() override;
    int GetLabelOffset() override;
    int DluToPixelsX(int n) override;
    int DluToPixelsY(int n) override;
    CDataNode *GetRecord() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Rebuild();
    void ResetPane();
    void RefreshValues();
    void DropBlock();
    void LayoutBlock();
    void UpdateButtons();
    void UpdateToggleTexts();
    int RunMenu(QMenu *menu, QWidget *under);
    void MakeNewSource(bool fromTemplate);
    void CloneSource();
    void CopyPrepared();
    void SetSource(CRecordNode *source);
    // The field the data reference names below the prepared citation, created
    // when asked.
    CDataNode *ResolveField(const CDataCtl *ctl, bool create) const;
    void ShowMessage(const QString &text);

    AutoCitationPaneHost m_host;
    CAutoCitationBtn *m_toggle = nullptr;     // children
    CComboSrcRec *m_sourceBox = nullptr;
    QLabel *m_sourceLabel = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_view = nullptr;
    QPushButton *m_menu = nullptr;
    QPushButton *m_moreLess = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_help = nullptr;
    QWidget *m_placeholder = nullptr;          // the citation block's area
    QLabel *m_links = nullptr;

    CQkPropItemList *m_items = nullptr;        // owned
    CQkPropPageBlock *m_blocks = nullptr;      // owned chain
    CDataNode *m_shownCitation = nullptr;      // not owned: the prepared citation the block shows
    const CDataNode *m_shownTemplate = nullptr;
    CDataCtl *m_focused = nullptr;             // not owned

    bool m_active = false;
    bool m_collapsed = false;
    bool m_updating = false;
    bool m_writing = false;
    bool m_menuGuard = false;
    int m_menuTimer = 0;
    QElapsedTimer m_selectClosed;
    int m_fullHeight = 0;
    int m_collapsedHeight = 0;

protected:
    void timerEvent(QTimerEvent *event) override;
};
