// The record editor window's side panel (the Property Box's citations panel,
// the Citation Window's information panel) and what the window does in
// citation mode: showing a citation, following the citations panel, its
// menu, copying the citation and the recent citations.

#include "model/records/srcrec.h"
#include "propbox/citationwindow.h"
#include "propbox/propertydlg.h"

#include "core/json.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/records/autocitation.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "model/schema/schematypeids.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/panels/infosidepanel.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/propboxhost.h"
#include "propbox/propeditsink.h"
#include "propbox/proppage.h"
#include "propbox/scrollablepanel.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kCitWndSourceCitation = 3115;
constexpr int kCitWndRecentMax = 15;
constexpr int kCitWndPage = 3093;
// Beginners' help "New Source Record": the window shows a source just made.
constexpr int kNewSourceHelpMessage = 22;
constexpr int kNewSourceHelpText = 543;
// The narrowest an attached side panel gets, by drag or by a small window.
constexpr int kMinSidePanel = 31;
// Field rows the pages keep visible when the panel is below them.
constexpr int kMinFieldRows = 4;

CitationWindowFinder &CitWndFinder()
{
    static CitationWindowFinder finder;
    return finder;
}

QPointer<CPropertyDlg> &CitWndOwn()
{
    static QPointer<CPropertyDlg> window;
    return window;
}

} // namespace

// ---- reaching the Citation Window ----

void SetCitationWindowFinder(CitationWindowFinder finder)
{
    CitWndFinder() = std::move(finder);
}

CPropertyDlg *FindCitationWindow(bool create)
{
    if (CitWndFinder())
        return CitWndFinder()(create);
    if (!CitWndOwn() && create) {
        auto *window = new CPropertyDlg(true);
        if (!window->Create()) {
            delete window;
            return nullptr;
        }
        // The same layouts as the Property Box.
        if (CPropertyDlg *box = CPropertyDlg::TheBox())
            window->SetLayoutFolder(box->LayoutFolder());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(750, 480);
        CPropertyDlg *box = CPropertyDlg::TheBox();
        QWidget *main = box ? box->window() : QApplication::activeWindow();
        window->PlaceByDefault(main && main != window ? main->frameGeometry() : QRect());
        CitWndOwn() = window;
    }
    return CitWndOwn();
}

CPropertyDlg *OwnCitationWindow()
{
    return CitWndFinder() ? nullptr : CitWndOwn().data();
}

CPropertyDlg *OpenCitationWindow(CDataNode *citation, bool setFocus, bool syncOn, bool syncOff, int pageKind,
                                 bool newSource, int citationView)
{
    CPropertyDlg *window = FindCitationWindow(true);
    if (!window)
        return nullptr;
    window->ShowCitation(citation, syncOff, syncOn, pageKind, newSource, citationView);
    window->ShowWindowEx(true);
    if (setFocus) {
        window->activateWindow();
        window->RestoreFocus();
    }
    return window;
}

QString CitationDisplayText(const CDataNode *citation)
{
    QString text;
    if (!citation)
        return QStringLiteral("(citation)");
    if (CRecordNode *source = citation->GetLinkedRecord())
        source->GetDisplayText(text, 0);
    else
        citation->GetText(text);
    if (const CDataNode *where = citation->FindChild(kCitWndPage)) {
        QString page;
        where->GetText(page);
        if (!page.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + page;
    }
    return text.isEmpty() ? QStringLiteral("(citation)") : text;
}

void CloseCitationWindow()
{
    CPropertyDlg *window = FindCitationWindow(false);
    if (!window)
        return;
    window->CommitEdits(true);
    window->close();
}

// ---- the side panel ----

CPropBoxSidePanel *CPropertyDlg::SidePanel() const
{
    return m_sidePanel.data();
}

int CPropertyDlg::SidePanelPlace() const
{
    if (m_citationMode)
        return 0;
    const int place = m_docked ? Prefs::pdCitDockedPos2 : Prefs::pdCitUndockedPos2;
    return place >= 0 && place <= 2 ? place : 1;
}

bool CPropertyDlg::SidePanelBelow() const
{
    return !m_citationMode && (SidePanelPlace() == 1 || m_sidePanelBelowForRoom);
}

int CPropertyDlg::GetSidePanelSize()
{
    if (m_sidePanelBelowForRoom && m_sidePanel) {
        // Below the pages only for want of room: the stored size is the
        // width beside them, so the panel takes its own height.
        return std::max({kMinSidePanel, m_sidePanel->minimumSizeHint().height(), m_sidePanel->GetPreferredHeight()});
    }
    int &size = m_citationMode ? Prefs::citWndDim : m_docked ? Prefs::pdCitDockedDim : Prefs::pdCitUndockedDim;
    const bool below = SidePanelBelow();
    if (size < 0 && m_sidePanel) {
        const int preferred = below ? m_sidePanel->GetPreferredHeight() : m_sidePanel->GetPreferredWidth();
        if (preferred > 0)
            size = preferred;
    }
    int least = kMinSidePanel;
    // The panel's own controls need their room, whatever is stored.
    if (m_sidePanel && !m_sidePanel->IsFloating()) {
        const QSize hint = m_sidePanel->minimumSizeHint();
        least = std::max(least, below ? hint.height() : hint.width());
        // Beside the pages its column headings show whole; the fit still
        // keeps the fields' own least width first.
        if (!below)
            least = std::max(least, m_sidePanel->GetHeadingsWidth());
    }
    return std::max(least, size < 0 ? 220 : size);
}

int CPropertyDlg::MinPagesLength(bool below) const
{
    const QSize tabs = m_tabs ? m_tabs->GetMinimumSize() : QSize(120, 40);
    if (!below) {
        // Beside the panel the fields keep room for a date and a usual place
        // name ("Heptonstall, Yorkshire, England") side by side; the panel
        // gives way first.
        const int fields = 64 * QFontMetrics(m_mainFont).averageCharWidth();
        // And the shown page's rows at their narrowest (its labels, a date
        // and a place's least width), with the tab frame and scroll bar
        // around them, so that no field runs under the panel.
        int rows = 0;
        if (const CQkPropPage *page = GetCurrentPage(); page && page->NeededWidth() > 0 && page->Panel()) {
            const int chrome = std::max(0, m_tabs ? m_tabs->width() - page->Panel()->viewport()->width() : 0);
            const int bar = page->Panel()->verticalScrollBar()->isVisible()
                                ? 0
                                : page->Panel()->verticalScrollBar()->sizeHint().width();
            rows = page->NeededWidth() + chrome + bar;
        }
        return std::max({tabs.width(), 200, fields, rows});
    }
    // A field row: an edit box of the main font with its frame and gap.
    const int row = QFontMetrics(m_mainFont).height() + 14;
    int least = tabs.height() + 35 + kMinFieldRows * row;
    // A page split between a list and its fields (Facts) keeps both: four
    // rows of the list and the fields of the selected one.
    if (const CQkPropPage *page = GetCurrentPage(); page && page->NeededHeight() > 0 && m_tabs)
        least = std::max(least, page->NeededHeight() + std::max(0, m_tabs->height() - page->height()));
    return least;
}

void CPropertyDlg::FitSidePanel()
{
    if (m_fittingSidePanel || m_citationMode || !m_sidePanel || m_sidePanel->IsFloating() || !m_body
        || m_body->count() < 2)
        return;
    if (m_sidePanelBelowForRoom && !(m_docked && SidePanelPlace() == 0)) {
        m_sidePanelBelowForRoom = false;
        SetSidePanelOrientation(SidePanelPlace() == 1);
    }
    if (m_docked && SidePanelPlace() == 0) {
        // Beside the pages only while the box has room for the rows at their
        // least width and the panel with its headings whole; otherwise the
        // panel goes below the pages rather than both being cut (the place
        // chosen comes back once the box is wide enough).
        const int width = m_body->width() - m_body->handleWidth();
        const int panelLeast = std::max(kMinSidePanel, m_sidePanel->GetHeadingsWidth());
        const bool below = width > 0 && width < MinPagesLength(false) + panelLeast;
        if (below != m_sidePanelBelowForRoom) {
            m_sidePanelBelowForRoom = below;
            SetSidePanelOrientation(below);
        }
    }
    const bool below = m_body->orientation() == Qt::Vertical;
    const int total = (below ? m_body->height() : m_body->width()) - m_body->handleWidth();
    if (total <= 0)
        return;
    if (!below && m_tabs) {
        // The shown page's rows decide how far the splitter lets the pages
        // be squeezed; a box too narrow for both scrolls the page sideways.
        const int panelLeast = std::max(kMinSidePanel, m_sidePanel->minimumSizeHint().width());
        const int least = std::min(MinPagesLength(false), std::max(200, total - panelLeast));
        if (m_tabs->minimumWidth() != least)
            m_tabs->setMinimumWidth(least);
    }
    const int want = std::max(kMinSidePanel, std::min(GetSidePanelSize(), total - MinPagesLength(below)));
    const QList<int> sizes = m_body->sizes();
    if (sizes.size() == 2 && sizes[1] == want && sizes[0] == total - want)
        return;
    m_fittingSidePanel = true;
    m_body->setSizes({std::max(0, total - want), want});
    m_fittingSidePanel = false;
}

void CPropertyDlg::SetSidePanelOrientation(bool below)
{
    if (!m_body || !m_sidePanel || m_sidePanel->IsFloating())
        return;
    m_fittingSidePanel = true;
    m_body->setOrientation(below ? Qt::Vertical : Qt::Horizontal);
    m_fittingSidePanel = false;
    m_sidePanel->SetStacked(!below);
    if (m_tabs) {
        m_tabs->setMinimumSize(0, 0);
        if (below)
            m_tabs->setMinimumHeight(MinPagesLength(true));
        else
            m_tabs->setMinimumWidth(MinPagesLength(false));
    }
}

int CPropertyDlg::DockedLeastWidth() const
{
    // The host's own least width (a label and a field) is the floor.
    const int floor = std::max(m_hostMinWidth, 0);
    if (!m_docked || m_citationMode || !m_tabs)
        return floor;
    int least = 0;
    const CQkPropPage *page = GetCurrentPage();
    if (page && page->NeededWidth() > 0 && page->Panel()) {
        const int chrome = std::max(0, width() - page->Panel()->viewport()->width());
        const bool beside = m_sidePanel && !m_sidePanel->IsFloating() && m_body
                            && m_body->orientation() == Qt::Horizontal && m_body->count() > 1;
        const int panel = beside ? m_sidePanel->width() + m_body->handleWidth() : 0;
        const int bar = page->Panel()->verticalScrollBar()->isVisible()
                            ? 0
                            : page->Panel()->verticalScrollBar()->sizeHint().width();
        // The shown page's rows at their narrowest (the citations panel
        // beside them goes below the pages when the box is narrower).
        least = page->NeededWidth() + chrome - panel + bar;
    }
    // No more than a usual short row (about 40 characters): the main window
    // keeps room for its own view down to a small width, the fields shrink
    // and a wider page scrolls sideways. In a narrow main window no more
    // than its share either, so that the dock can give way to the central
    // windows.
    int cap = 40 * QFontMetrics(m_mainFont).averageCharWidth();
    QMainWindow *frame = nullptr;
    if (FrameDock(&frame) && frame->width() > 0)
        cap = std::min(cap, DockedShareWidth(frame->width()));
    return std::max(floor, std::min(least, cap));
}

QDockWidget *CPropertyDlg::FrameDock(QMainWindow **frame) const
{
    *frame = nullptr;
    if (!m_docked)
        return nullptr;
    QDockWidget *dock = nullptr;
    for (QWidget *w = parentWidget(); w && !dock; w = w->parentWidget())
        dock = qobject_cast<QDockWidget *>(w);
    auto *host = dock ? qobject_cast<QMainWindow *>(dock->parentWidget()) : nullptr;
    if (!host || dock->isFloating())
        return nullptr;
    *frame = host;
    return dock;
}

int CPropertyDlg::DockedShareWidth(int frameWidth) const
{
    QMainWindow *frame = nullptr;
    QDockWidget *dock = FrameDock(&frame);
    if (!dock)
        return 0;
    // The central windows keep half the window, or their own least width
    // where that is more (the Focus Window's tiles and scroll bar).
    const QWidget *central = frame->centralWidget();
    const int centralLeast =
        central ? std::max(central->minimumSizeHint().width(), central->minimumWidth()) : 0;
    const int keep = std::max(centralLeast, frameWidth / 2);
    const int separator = frame->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, frame);
    // The dock's own frame round the box.
    const int chrome = std::max(0, dock->width() - width());
    return std::max(0, frameWidth - keep - separator - chrome);
}

void CPropertyDlg::FitDockedWidth(bool frameResized)
{
    // Docked, the box's least width follows the page shown (recomputed as
    // its rows or the tab change), within the limits above.
    if (m_hostMinWidth < 0)
        m_hostMinWidth = minimumWidth();
    QMainWindow *frame = nullptr;
    FrameDock(&frame);
    if (frame != m_watchedFrame.data()) {
        // The main window's resizes decide the share (the box's own resize
        // follows only when the central windows are already at their least).
        if (m_watchedFrame)
            m_watchedFrame->removeEventFilter(this);
        m_watchedFrame = frame;
        if (frame)
            frame->installEventFilter(this);
    }
    const int least = DockedLeastWidth();
    if (minimumWidth() != least)
        setMinimumWidth(least);
    WidenDockForRows();
    // Only a resize of the main window takes room back: a width the user
    // drags the dock to in a steady window is the user's.
    if (frameResized)
        GiveWayToCentral();
}

void CPropertyDlg::GiveWayToCentral()
{
    QMainWindow *frame = nullptr;
    QDockWidget *dock = FrameDock(&frame);
    if (!dock || !isVisible())
        return;
    // The page's rows keep the width the widening gave them (up to three
    // fifths of the window); beyond that the box keeps its share.
    int allowed = DockedShareWidth(frame->width());
    const int rows = DockedRowsWidth();
    const int chrome = std::max(0, dock->width() - width());
    if (rows > 0 && rows + chrome <= frame->width() * 3 / 5)
        allowed = std::max(allowed, rows);
    allowed = std::max(allowed, minimumWidth());
    if (width() <= allowed)
        return;
    frame->resizeDocks({dock}, {allowed + chrome}, Qt::Horizontal);
}

int CPropertyDlg::DockedRowsWidth() const
{
    if (!m_docked || m_citationMode || !m_tabs)
        return 0;
    const CQkPropPage *page = GetCurrentPage();
    if (!page || page->NeededWidth() <= 0 || !page->Panel())
        return 0;
    const int chrome = std::max(0, width() - page->Panel()->viewport()->width());
    const bool beside = m_sidePanel && !m_sidePanel->IsFloating() && m_body
                        && m_body->orientation() == Qt::Horizontal && m_body->count() > 1;
    const int panel = beside ? m_sidePanel->width() + m_body->handleWidth() : 0;
    // The panel's least with its headings whole, so that the dock makes room
    // for both rather than squeezing either.
    const int panelLeast = beside ? std::max({kMinSidePanel, m_sidePanel->minimumSizeHint().width(),
                                              m_sidePanel->GetHeadingsWidth()})
                                        + m_body->handleWidth()
                                  : 0;
    const int bar = page->Panel()->verticalScrollBar()->isVisible()
                        ? 0
                        : page->Panel()->verticalScrollBar()->sizeHint().width();
    return page->NeededWidth() + chrome - panel + panelLeast + bar;
}

void CPropertyDlg::WidenDockForRows()
{
    // The least width lets the main window go narrow; the dock itself widens
    // to show the page's rows whole when the window can give them up to
    // three fifths of its width (a large desktop scale on a small screen).
    // Rows that would scroll sideways all the same leave the window its share.
    const int rows = DockedRowsWidth();
    if (rows <= 0 || width() >= rows)
        return;
    QMainWindow *host = nullptr;
    QDockWidget *dock = FrameDock(&host);
    if (!dock)
        return;
    const int want = rows + std::max(0, dock->width() - width());
    if (want > host->width() * 3 / 5)
        return;
    host->resizeDocks({dock}, {want}, Qt::Horizontal);
}

void CPropertyDlg::PageNeedChanged()
{
    if (!m_dockedWidthPending) {
        m_dockedWidthPending = true;
        QTimer::singleShot(0, this, [this] {
            m_dockedWidthPending = false;
            FitDockedWidth();
        });
    }
    if (m_citationMode || !m_sidePanel || m_sidePanel->IsFloating() || m_sidePanelFitPending)
        return;
    m_sidePanelFitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_sidePanelFitPending = false;
        FitSidePanel();
    });
}

void CPropertyDlg::ResizeForSidePanel(int delta, bool below)
{
    m_sidePanelScreenKept = 0;
    if (m_docked || m_citationMode || delta == 0)
        return;
    const QSize before = this->size();
    QSize size = before + (below ? QSize(0, delta) : QSize(delta, 0));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size());
    }
    size = size.expandedTo(QSize(10, 10));
    resize(size);
    // Grown less than the panel's room (the screen's edge), the box gives
    // back only what it grew by when the panel closes.
    if (delta > 0)
        m_sidePanelScreenKept = std::max(0, delta - (below ? size.height() - before.height()
                                                           : size.width() - before.width()));
}

void CPropertyDlg::ToggleSidePanel()
{
    if (m_sidePanel) {
        CommitEdits(true);
        // A floating box gives back the room the panel took.
        const bool attached = !m_sidePanel->IsFloating() && m_body && m_body->count() > 1;
        const bool below = attached && m_body->orientation() == Qt::Vertical;
        const int extent = attached ? (below ? m_sidePanel->height() : m_sidePanel->width()) + m_body->handleWidth()
                                    : 0;
        DestroySidePanel();
        ResizeForSidePanel(-std::max(0, extent - m_sidePanelScreenKept), below);
    } else {
        CreateSidePanel();
        if (m_sidePanel && !m_sidePanel->IsFloating() && !m_citationMode)
            ResizeForSidePanel(GetSidePanelSize() + m_body->handleWidth(), SidePanelPlace() == 1);
    }
    if (m_citationMode)
        Prefs::citWndOpen = m_sidePanel != nullptr;
    else
        Prefs::pdCitOpen = m_sidePanel != nullptr;
    UpdateToolBarState();
}

void CPropertyDlg::CreateSidePanel()
{
    if (m_sidePanel || !m_body)
        return;
    const int place = SidePanelPlace();
    CPropBoxSidePanel *panel = nullptr;
    if (m_citationMode)
        panel = new CInfoSidePanel;
    else
        panel = new CCitationListWnd(place == 2);
    panel->SetOwner(this);
    m_sidePanel = panel;
    // The panel deletes itself with its window; the box then has none.
    connect(panel, &QObject::destroyed, this, [this] { UpdateToolBarState(); });
    if (panel->IsFloating()) {
        panel->setParent(this, Qt::Tool);
        // Where the user last left the floating window ("PD Cit Dlg"), else
        // beside the box at its preferred size.
        const QRect kept = Prefs::pdCitDlg.ToQRect();
        if (!kept.isEmpty() && kept.width() > 0 && kept.height() > 0) {
            panel->setGeometry(kept);
        } else {
            // (never smaller than its controls need).
            const QSize least = panel->minimumSizeHint();
            panel->resize(std::max(panel->GetPreferredWidth(), least.width()),
                          std::max(panel->GetPreferredHeight(), least.height()));
            panel->move(mapToGlobal(QPoint(width(), 0)));
        }
    } else {
        const bool below = place == 1 || (place == 0 && m_sidePanelBelowForRoom);
        m_body->setOrientation(below ? Qt::Vertical : Qt::Horizontal);
        m_body->addWidget(panel);
        panel->SetStacked(!below);
        if (m_citationMode) {
            // The source's and the citation's fields take three fifths (a
            // usual title or publication line fits), the formatted texts,
            // which wrap, the rest; a change of the window's size is shared
            // alike.
            const int total = m_body->width();
            m_body->setStretchFactor(0, 3);
            m_body->setStretchFactor(1, 2);
            m_body->setSizes({std::max(100, total - total * 2 / 5), std::max(80, total * 2 / 5)});
        } else {
            // The pages take every change of the window's size; the panel
            // keeps its own, and the splitter stops before the fields are
            // squeezed.
            m_body->setStretchFactor(0, 1);
            m_body->setStretchFactor(1, 0);
            if (below)
                m_tabs->setMinimumHeight(MinPagesLength(true));
            else
                m_tabs->setMinimumWidth(MinPagesLength(false));
            FitSidePanel();
        }
    }
    panel->SetRecord(m_record);
    if (m_citationMode) {
        panel->Refresh();
    } else {
        CDataNode *record = nullptr;
        CDataNode *node = nullptr;
        CDataRefPath *path = nullptr;
        if (m_focusEditor && m_focusEditor != static_cast<CQkPropEditSink *>(dynamic_cast<CCitationListWnd *>(panel)))
            m_focusEditor->GetEditContext(&record, &node, &path);
        panel->SetInitialField(record ? record : m_record, node, path);
    }
    panel->show();
}

void CPropertyDlg::DestroySidePanel()
{
    if (!m_sidePanel)
        return;
    CPropBoxSidePanel *panel = m_sidePanel.data();
    m_sidePanel = nullptr;
    m_sidePanelBelowForRoom = false;
    if (auto *editor = dynamic_cast<CQkPropEditSink *>(panel))
        RemoveEditor(editor);
    delete panel;
    if (m_tabs)
        m_tabs->setMinimumSize(0, 0);
}

void CPropertyDlg::ScheduleSidePanelUpdate()
{
    if (m_sidePanelUpdatePending || (!m_sidePanel && m_citationMode))
        return;
    m_sidePanelUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_sidePanelUpdatePending = false;
        UpdateSidePanels();
    });
}

void CPropertyDlg::UpdateSidePanels()
{
    if (m_citationMode)
        return;
    // An open witnesses window follows the field of the focus editor; the
    // citations panel follows the editor that last took the focus with the
    // citation context (a page, the children grid or the witnesses list).
    if (m_witnessesWnd) {
        const int type = m_record ? m_record->GetTypeId() : 0;
        if (type != TypeId::INDI && type != TypeId::FAM) {
            CloseWitnesses();
        } else if (m_focusEditor) {
            CDataNode *record = nullptr;
            CDataNode *node = nullptr;
            CDataRefPath *path = nullptr;
            m_focusEditor->GetEditContext(&record, &node, &path);
            m_witnessesWnd->FollowField(node, false);
        }
    }
    if (m_sidePanel && m_citationContext && m_citationEditor && !m_citationEditor->IsCitationPanel()) {
        CDataNode *record = nullptr;
        CDataNode *node = nullptr;
        CDataRefPath *path = nullptr;
        m_citationEditor->GetEditContext(&record, &node, &path);
        m_sidePanel->SetCurrentField(record ? record : m_record, node, path, false, false);
    }
    // The Citation Window follows the panel's selection while synced.
    CPropertyDlg *window = FindCitationWindow(false);
    if (window && window != this && window->IsSync() && window->isVisible()) {
        CDataNode *citation = m_sidePanel ? m_sidePanel->GetSelectedCitation() : nullptr;
        if (citation != window->GetCitation())
            window->ShowCitation(citation);
    }
}

void CPropertyDlg::FocusSidePanel()
{
    if (!m_sidePanel)
        return;
    if (m_sidePanel->isAncestorOf(QApplication::focusWidget())) {
        if (CQkPropPage *page = GetCurrentPage())
            page->SetInitialFocus();
    } else {
        m_sidePanel->setFocus(Qt::OtherFocusReason);
        if (QWidget *next = m_sidePanel->nextInFocusChain())
            if (m_sidePanel->isAncestorOf(next))
                next->setFocus(Qt::OtherFocusReason);
    }
}

// ---- the Citation Window ----

int CPropertyDlg::ShowCitation(CDataNode *citation, bool syncOff, bool syncOn, int pageKind, bool newSource,
                               int citationView)
{
    if (!m_citationMode || m_committing)
        return 0;
    if (syncOff && m_sync)
        SetSync(false);
    if (syncOn && !m_sync)
        SetSync(true);
    if (citation && citation->IsDeleted())
        citation = nullptr;
    // The formats panel is open unless the user closed it ("CitWnd Open").
    if (Prefs::citWndOpen && !m_sidePanel)
        CreateSidePanel();
    CDataNode *source = citation ? citation->GetLinkedRecord() : nullptr;
    const bool prepared = citation && citation == CDataNode::GetAutoCitation();
    m_changingPrepared = prepared != m_prepared;
    if (source != m_record || citation != m_citation || prepared != m_prepared) {
        if (prepared != m_prepared)
            DestroyPages();   // the first tab's caption changes
        m_prepared = prepared;
        if (!source) {
            CommitEdits(false);
            ClearRecord();
            m_prepared = prepared;
            m_citation = citation;
            UpdateTitle();
        } else {
            ShowRecord(source, false, nullptr, false, citation);
        }
        if (m_sidePanel)
            m_sidePanel->Refresh();
    }
    if (pageKind > 0) {
        const int tab = FindTabByPageKind(pageKind);
        if (tab >= 0 && tab == GetCurrentTab()) {
            if (CQkPropPage *page = TabPage(tab); page && citationView > 0)
                page->SetCitationView(citationView);
        } else if (tab >= 0) {
            // The page takes the view when its tab is shown.
            m_pendingCitationView = citationView;
            SelectTab(tab);
        }
        m_pendingCitationView = -1;
    }
    m_changingPrepared = false;
    if (newSource && isVisible())
        CPrefs::ShowBeginnersHelp(kNewSourceHelpMessage, kNewSourceHelpText);
    UpdateTitle();
    UpdateToolBarState();
    return 1;
}

void CPropertyDlg::SetSync(bool on)
{
    m_sync = on;
    if (m_syncAction)
        m_syncAction->setChecked(on);
}

bool CPropertyDlg::SuspendSync()
{
    if (m_sync)
        SetSync(false);
    return true;
}

bool CPropertyDlg::CopyCitationToClipboard()
{
    CommitEdits(false);
    CDataNode *citation = m_citation;
    if (!citation || citation->IsDeleted())
        return false;
    ClearCitationClipboard();
    AppendCitationJson(GetCitationClipboard(), citation);
    const bool copied = GetCitationClipboard().GetElementCount() > 0;
    CDataNode::BroadcastRecordsChanged();
    if (!copied)
        UtMessageBox(this, tr("An error has occurred - copy failed"));
    return copied;
}

void CPropertyDlg::GetRecentCitations(std::vector<CDataNode *> *list, int index)
{
    for (int i = m_history.GetCount() - 1; i >= 0; --i) {
        CPropGoBackRec *entry = nullptr;
        if (!m_history.GetAt(i, &entry) || !entry || !entry->m_citation || entry->m_citation->IsDeleted())
            continue;
        if (std::find(list->begin(), list->end(), entry->m_citation) != list->end())
            continue;
        if (index >= 0 && int(list->size()) == index) {
            SuspendSync();
            ShowCitation(entry->m_citation);
            return;
        }
        list->push_back(entry->m_citation);
        if (int(list->size()) == kCitWndRecentMax)
            return;
    }
}

int CPropertyDlg::AppendRecentCitations(QMenu *menu)
{
    std::vector<CDataNode *> citations;
    GetRecentCitations(&citations, -1);
    if (citations.empty())
        return 0;
    QMenu *recent = new QMenu(tr("Recent Citations"), menu);
    recent->setObjectName(QStringLiteral("recentCitations"));
    for (size_t i = 0; i < citations.size(); ++i) {
        recent->addAction(CitationDisplayText(citations[i]))->setData(kRecentFirstId + int(i));
    }
    menu->addSeparator();
    menu->addMenu(recent);
    return int(citations.size());
}

void CPropertyDlg::BuildCitationMenu(QMenu *menu)
{
    auto add = [menu](int id, const QString &text, bool enabled) {
        QAction *a = menu->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        return a;
    };
    menu->setToolTipsVisible(true);
    CDataNode *prepared = CDataNode::GetAutoCitation();
    const bool record = m_record != nullptr;
    add(CitMenuShowSource, tr("Show Source Record in Property Box"), record)
        ->setIcon(UiCommandIcon(CommandId::ViewProperties, devicePixelRatioF()));
    add(CitMenuShowCitationAll, tr("Show Citation in Property Box (All tab)"), record && !m_prepared);
    menu->addSeparator();
    add(CitMenuCopy, tr("Copy Citation"), record)
        ->setIcon(UiCommandIcon(CommandId::CitationMenuPicture3, devicePixelRatioF()));
    menu->addSeparator();
    QAction *formats = add(CitMenuShowFormats, tr("Show Formats in Side Panel"), true);
    formats->setCheckable(true);
    formats->setChecked(m_showFormats);
    menu->addSeparator();
    add(CitMenuSourceCitations, tr("Show Source Record's Citations in Result Window"), CanShowSourceCitations());
    menu->addSeparator();
    add(CitMenuCustomize, tr("Customize Citation Window..."), record);
    add(CitMenuOptions, tr("Options..."), GetPropBoxHost().HasApplication());
    menu->addSeparator();
    add(CitMenuCopyToPrepared, tr("Copy to Prepared Citation"), m_citation && !m_prepared && record);
    add(CitMenuViewPrepared, tr("View Prepared Citation"), prepared && prepared != m_citation)
        ->setIcon(UiCommandIcon(CommandId::ViewPreparedCitation, devicePixelRatioF()));
    AppendRecentCitations(menu);
}

void CPropertyDlg::RunCitationMenuCommand(int id)
{
    if (id >= kRecentFirstId && id < kRecentFirstId + kCitWndRecentMax) {
        std::vector<CDataNode *> citations;
        GetRecentCitations(&citations, id - kRecentFirstId);
        return;
    }
    switch (id) {
    case CitMenuShowSource:
        if (m_record) {
            SuspendSync();
            if (CPropertyDlg *box = TheBox())
                box->ShowRecord(m_record, true);
        }
        return;
    case CitMenuShowCitationAll:
        if (m_record && m_citation && !m_prepared) {
            SuspendSync();
            if (CPropertyDlg *box = TheBox())
                box->ShowField(m_citation, true, false);
        }
        return;
    case CitMenuCopy:
        if (m_record)
            CopyCitationToClipboard();
        return;
    case CitMenuShowFormats:
        m_showFormats = !m_showFormats;
        if (m_sidePanel)
            m_sidePanel->Refresh();
        else if (m_showFormats)
            ToggleSidePanel();
        return;
    case CitMenuCustomize:
        if (m_record) {
            SuspendSync();
            RunCustomize();
        }
        return;
    case CitMenuOptions:
        GetPropBoxHost().PostFrameMessage(8);
        return;
    case CitMenuSourceCitations:
        ShowSourceCitations();
        return;
    case CitMenuViewPrepared:
        if (CDataNode *prepared = CDataNode::GetAutoCitation(); prepared && prepared != m_citation)
            ShowCitation(prepared, true, false);
        return;
    case CitMenuCopyToPrepared: {
        if (!m_record || !m_citation || m_prepared)
            return;
        if (!CopyCitationToClipboard() || !CitationClipboardHasOne())
            return;
        CDataNode::PasteAutoCitation();
        CDataNode *prepared = CDataNode::GetAutoCitation();
        if (!prepared) {
            UtShowProblem(this);
            return;
        }
        if (UtMessageBox(this, tr("Citation has been copied to the Prepared Citation.  View Prepared Citation now?"),
                         QString(), kMbYesNo)
            == kIdYes)
            ShowCitation(prepared, true, false);
        return;
    }
    default:
        return;
    }
}

bool CPropertyDlg::CanShowSourceCitations() const
{
    return dynamic_cast<CSrcRec *>(m_record) && GetPropBoxHost().CanShowSourceCitations();
}

void CPropertyDlg::ShowSourceCitations()
{
    if (!CanShowSourceCitations())
        return;
    CommitEdits(false);
    if (m_citationMode)
        SuspendSync();
    // The commit may have shown another record.
    if (CanShowSourceCitations())
        GetPropBoxHost().ShowSourceCitations(static_cast<CRecordNode *>(m_record));
}
