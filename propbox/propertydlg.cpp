#include "propbox/propertydlg.h"
#include "propbox/propertydlg_p.h"
#include "propbox/panels/citationlistwnd.h"


#include "core/geometry.h"
#include "core/ui/utdialog.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "propbox/datactl.h"
#include "propbox/panels/namesdlg.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/scrollablepanel.h"
#include "propbox/citationwindow.h"
#include "propbox/propboxhost.h"
#include "propbox/proppage.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QScreen>
#include <QAction>
#include <QGuiApplication>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The caption band of the docked box: the title on one line in the title
// font, ending in an ellipsis when the box is too narrow. Its height is that
// of one line, whatever the title, so the pages below never move while a
// title is typed (the whole title is the band's tip).
class PropCaptionBand : public QLabel
{
public:
    explicit PropCaptionBand(QWidget *parent) : QLabel(parent)
    {
        setWordWrap(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The title font's height and a twentieth of an inch above and below.
        const int pad = MulDiv(logicalDpiY(), 50, 1000);
        return QSize(40, fontMetrics().height() + 2 * pad + 2 * margin());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        // Too long for the band, the title steps down towards the box's
        // own text size before it is cut.
        QFont shownFont = font();
        const qreal least = parentWidget() ? parentWidget()->font().pointSizeF() : 0;
        while (shownFont.pointSizeF() - 1 >= least && least > 0
               && QFontMetrics(shownFont).horizontalAdvance(text()) > area.width())
            shownFont.setPointSizeF(shownFont.pointSizeF() - 1);
        painter.setFont(shownFont);
        painter.setPen(palette().color(foregroundRole()));
        const QString shown = QFontMetrics(shownFont).elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }
};

// Without an application: menus run here, nothing is broadcast or opened.
class CNoPropBoxHost final : public CPropBoxHost
{
public:
    bool HasApplication() const override { return false; }
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &globalPos) override { return RunRecordMenu(menu, globalPos); }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
};
CNoPropBoxHost g_noPropBoxHost;
CPropBoxHost *g_propBoxHost = &g_noPropBoxHost;   // not owned
CPropertyDlg *g_propertyBox = nullptr;   // the Property Box while it exists

// The box's fonts from a font setting (height in twips); the application's
// font when the setting is empty.
QFont PropFontFromSetting(const LogFont &setting, bool bold)
{
    QFont font = QApplication::font();
    if (setting.lfHeight != 0) {
        if (!setting.lfFaceName.isEmpty())
            font.setFamilies({setting.lfFaceName, font.family()});
        font.setPointSizeF(qAbs(setting.lfHeight) / 20.0);
        font.setBold(setting.lfWeight >= 600);
    } else if (bold) {
        font.setBold(true);
    }
    return font;
}

} // namespace

int PropRecordKind(const CDataNode *record)
{
    const auto *rec = dynamic_cast<const CRecordNode *>(record);
    return rec ? rec->GetRecordKind() : -1;
}

CPropBoxHost &GetPropBoxHost()
{
    return *g_propBoxHost;
}

void SetPropBoxHost(CPropBoxHost *host)
{
    g_propBoxHost = host ? host : &g_noPropBoxHost;
}

CPropertyDlg::CPropertyDlg(bool citationMode) : m_citationMode(citationMode)
{
    setObjectName(citationMode ? QStringLiteral("CitationWindow") : QStringLiteral("PropertyBox"));
    m_history.SetCapacity(30);
    if (!citationMode && !g_propertyBox)
        g_propertyBox = this;
}

CPropertyDlg *CPropertyDlg::TheBox()
{
    return g_propertyBox;
}

void CPropertyDlg::RestoreFocusAfterCommand()
{
    const bool wanted = m_restoreFocus;
    m_restoreFocus = false;
    CDataCtl *ctl = nullptr;
    if (wanted && isVisible() && !FindFocus(&ctl))
        RestoreFocus();
}

CPropBoxFocusKeeper::CPropBoxFocusKeeper() : m_box(CPropertyDlg::TheBox())
{
    CDataCtl *ctl = nullptr;
    m_hadFocus = m_box && m_box->FindFocus(&ctl);
}

CPropBoxFocusKeeper::~CPropBoxFocusKeeper()
{
    CDataCtl *ctl = nullptr;
    if (m_hadFocus && m_box && m_box->isVisible() && !m_box->FindFocus(&ctl))
        m_box->RestoreFocus();
}

CPropertyDlg::~CPropertyDlg()
{
    if (g_propertyBox == this)
        g_propertyBox = nullptr;
    // The parents window goes while the box can still hear of it.
    DestroySidePanel();
    delete m_parentsWnd.data();
    delete m_witnessesWnd.data();
    delete m_mediaViewWnd.data();
    delete m_namesWnd.data();
    // Pages remove themselves as editors while they go.
    DestroyPages();
    m_history.Free();
    // The tab strip tells the box of focus changes; the window's own closing
    // (in QWidget's destructor, after this one) moves the focus, when the box
    // is no longer there to hear it.
    if (m_tabs) {
        m_tabs->removeEventFilter(this);
        delete m_tabs;
        m_tabs = nullptr;
    }
}

namespace {

// The toolbar's picture cells (data/ui/toolbar-710.svg, disabled looks in
// toolbar-834.svg), by command.
struct PropToolButton
{
    int command;
    int cell;
    const char *tip;
};
const PropToolButton kPropToolButtons[] = {
    {CommandId::PropBack, 0, "Go Back"},
    {CommandId::PropForward, 1, "Go Forward"},
    {0, 0, nullptr},
    {CommandId::PropGoToParent, 2, "Go to Parent"},
    {CommandId::PropShowInFocus, 3, "Display in Focus Window"},
    {CommandId::PropGoToRecord, 4, "Go To Record"},
    {0, 0, nullptr},
    {CommandId::PropShowSources, 5, "Show Sources"},
    {CommandId::PropParentsWindow, 6, "Open Parent Window"},
    {CommandId::PropSync, 8, "Sync with Workspace Selection"},
    {CommandId::PropMenu, 7, "Menu"},
    {0, 0, nullptr},
    {CommandId::PropFloat, 10, "Float Property Box"},
    {CommandId::PropClose, 11, "Close Property Box"},
};
// The Citation Window keeps Show Sources, Sync and Menu.
bool PropCitationButton(int command)
{
    return command == CommandId::PropShowSources || command == CommandId::PropSync || command == CommandId::PropMenu;
}

QIcon PropToolIcon(int cell)
{
    QIcon icon;
    const QPixmap normal = UiLoadStripCell(QStringLiteral("toolbar-710.svg"), cell, QSize(16, 16), 2.0);
    const QPixmap disabled = UiLoadStripCell(QStringLiteral("toolbar-834.svg"), cell, QSize(16, 16), 2.0);
    if (!normal.isNull())
        icon.addPixmap(normal, QIcon::Normal);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

} // namespace

bool CPropertyDlg::Create()
{
    m_mainFont = PropFontFromSetting(Prefs::razFont, false);
    setFont(m_mainFont);

    m_toolBar = new CDlgToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("662"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->SetCommandOwner(this);
    for (const PropToolButton &b : kPropToolButtons) {
        if (m_citationMode && b.command && !PropCitationButton(b.command))
            continue;
        if (m_citationMode && !b.command)
            continue;
        QAction *a = m_toolBar->AddButton(b.command, b.command ? PropToolIcon(b.cell) : QIcon(),
                                          b.tip ? tr(b.tip) : QString());
        if (!b.command)
            continue;
        a->setText(a->toolTip());
        switch (b.command) {
        case CommandId::PropBack: m_backAction = a; break;
        case CommandId::PropForward: m_forwardAction = a; break;
        case CommandId::PropSync:
            m_syncAction = a;
            a->setCheckable(true);
            a->setChecked(m_sync);
            if (m_citationMode)
                a->setToolTip(tr("Sync with Citation List"));
            break;
        case CommandId::PropMenu: m_menuAction = a; break;
        case CommandId::PropFloat: m_floatAction = a; break;
        case CommandId::PropClose: m_closeAction = a; break;
        default: break;
        }
    }
    if (m_menuAction) {
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(m_menuAction)))
            button->setPopupMode(QToolButton::InstantPopup);
    }

    m_caption = new PropCaptionBand(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setMargin(4);
    m_caption->setMinimumWidth(40);
    m_caption->setFont(PropFontFromSetting(Prefs::razTitleFont, true));

    m_tabs = new CUTabCtl(this);
    if (!m_tabs->CreateWindowed(0, 0, QRect(0, 0, 300, 300), this, 70, &m_mainFont, this))
        return false;   // the kit's pictures are missing
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->installEventFilter(this);
    // The tabs' pictures come from DrawTabImage.
    m_tabs->SetImageMode(true);

    // The toolbar at the top right; docked, the caption band below it
    // (a large title font would not fit beside the buttons).
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar, 0, Qt::AlignRight);
    layout->addWidget(m_caption);
    // The tab row and, when open, the docked side panel beside or below it.
    m_body = new QSplitter(Qt::Horizontal, this);
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setChildrenCollapsible(false);
    m_body->addWidget(m_tabs);
    layout->addWidget(m_body, 1);
    // The user's drag sets the panel's size in the present layout.
    connect(m_body, &QSplitter::splitterMoved, this, [this] {
        // Below the pages only for want of room, the panel's height is its
        // own, not the stored width beside them.
        if (m_fittingSidePanel || !m_sidePanel || m_sidePanel->IsFloating() || m_body->count() < 2
            || m_sidePanelBelowForRoom)
            return;
        const int size = m_body->orientation() == Qt::Vertical ? m_sidePanel->height() : m_sidePanel->width();
        (m_citationMode ? Prefs::citWndDim : m_docked ? Prefs::pdCitDockedDim : Prefs::pdCitUndockedDim) = size;
    });

    // Floating is the start state; the application docks the box when the
    // user's setting says so.
    setWindowFlags(Qt::Tool);
    m_docked = false;
    // The first floating size: the screen's default Property Box size (the
    // preferences work it out from the screen at start).
    if (!m_citationMode && Prefs::defaultPdWidth > 0 && Prefs::defaultPdHeight > 0)
        resize(Prefs::defaultPdWidth, Prefs::defaultPdHeight);
    else
        resize(375, 480);
    // The floating window comes back where the user left it ("PD Float", the
    // Citation Window's "CitWnd Rect"): at least 50 pixels each way and on
    // the screen.
    bool placed = false;
    if (Rect saved = m_citationMode ? Prefs::citWndRect : Prefs::pdFloat; !saved.IsEmpty()) {
        saved.right = std::max(saved.right, saved.left + 50);
        saved.bottom = std::max(saved.bottom, saved.top + 50);
        UtKeepRectOnScreen(saved);
        m_floatRect = QRect(saved.left, saved.top, saved.Width(), saved.Height());
        setGeometry(m_floatRect);
        placed = true;
    }
    m_placementRemembered = placed;
    m_placementKnown = true;
    // The citations panel comes back as the user left it (not as the
    // separate window, which the user opens).
    if (!m_citationMode && Prefs::pdCitOpen && SidePanelPlace() != 2) {
        CreateSidePanel();
        // The default size is the fields' own; the panel adds to it. A
        // remembered placement already holds the panel.
        if (!placed && m_sidePanel && !m_sidePanel->IsFloating())
            ResizeForSidePanel(GetSidePanelSize() + m_body->handleWidth(), SidePanelPlace() == 1);
    }
    m_floatRectHoldsPanel = m_sidePanel && !m_sidePanel->IsFloating();
    UpdateToolBar();
    UpdateTitle();
    return true;
}

bool CPropertyDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedFrame.data() && event->type() == QEvent::Resize && m_docked && !m_frameResizePending
        && static_cast<QResizeEvent *>(event)->size().width() != static_cast<QResizeEvent *>(event)->oldSize().width()) {
        // After the main window has laid out its central windows and docks
        // (a change of its height alone leaves the dock as it is).
        m_frameResizePending = true;
        QTimer::singleShot(0, this, [this] {
            m_frameResizePending = false;
            if (m_docked)
                FitDockedWidth(true);
        });
    }
    if (watched == m_tabs && event->type() == QEvent::Resize) {
        FitTabFont();
        // After the splitter has finished with its children: a drag of the
        // splitter sets the size first, and must not be undone halfway.
        if (m_sidePanel && !m_sidePanelFitPending) {
            m_sidePanelFitPending = true;
            QTimer::singleShot(0, this, [this] {
                m_sidePanelFitPending = false;
                FitSidePanel();
            });
        }
        PlacePages();
    }
    return QWidget::eventFilter(watched, event);
}

void CPropertyDlg::PlacePages()
{
    QRect pageRect;
    if (!m_tabs || !m_tabs->GetPageRect(&pageRect))
        return;
    for (auto &[number, page] : m_pages) {
        if (page->geometry() != pageRect) {
            page->setGeometry(pageRect);
            FitPage(page);
        }
    }
}

void CPropertyDlg::FitPage(CQkPropPage *page)
{
    // The page's panel takes its size now, so that the blocks are laid out
    // for it before anything is shown or measured.
    if (QLayout *pageLayout = page->layout())
        pageLayout->activate();
    page->LayoutBlocks();
}

void CPropertyDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_flash && m_docked) {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }
}

void CPropertyDlg::Flash()
{
    if (!m_docked || m_flash)
        return;
    m_flash = true;
    update();
    QTimer::singleShot(200, this, [this] {
        m_flash = false;
        update();
    });
}

CPropertyDlg *CPropertyDlg::BoxOf(const QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *box = qobject_cast<CPropertyDlg *>(p))
            return box;
    return nullptr;
}

QRect CPropertyDlg::HighlightRect(const QWidget *w) const
{
    CQkPropPage *page = m_highlight && w ? GetCurrentPage() : nullptr;
    if (!page)
        return {};
    for (CQkPropPageBlock *b = page->Blocks(); b; b = b->next) {
        if (b->kind != CQkPropPageBlock::Name)
            continue;
        // The first name row decides, even when its field is not shown.
        const CDataCtl *ctl = static_cast<CQkPropPageBlock_Std *>(b)->part1.control;
        if (!ctl || !ctl->isVisibleTo(page))
            return {};
        const QPoint at = w->isAncestorOf(ctl) ? ctl->mapTo(w, QPoint(0, 0))
                                               : w->mapFromGlobal(ctl->mapToGlobal(QPoint(0, 0)));
        return QRect(at, ctl->size()).adjusted(-3, -3, 3, 3);
    }
    return {};
}

void CPropertyDlg::SetHighlight(bool on)
{
    // Floating, the box has no frame to draw.
    if (on && !m_docked)
        return;
    if (on == m_highlight)
        return;
    // The frame's place: while on (the rectangle is empty while off).
    CQkPropPage *page = GetCurrentPage();
    QWidget *panel = page && page->Panel() ? page->Panel()->Inner() : nullptr;
    QRect area;
    if (m_highlight && panel)
        area = HighlightRect(panel);
    m_highlight = on;
    if (m_highlight && panel)
        area = HighlightRect(panel);
    if (panel && !area.isEmpty())
        panel->update(area);
}

ColorRef CPropertyDlg::SelectedFill()
{
    return ColorRefFromQColor(palette().color(QPalette::Base));
}

ColorRef CPropertyDlg::BackgroundColour()
{
    return ColorRefFromQColor(palette().color(QPalette::Window));
}

void CPropertyDlg::SetDocked(bool docked, bool keepHidden)
{
    if (m_citationMode)
        return;
    SetHighlight(false);
    if (docked == m_docked)
        return;
    if (docked && !m_dockHost)
        return;   // nowhere to dock into
    const bool wasVisible = isVisible();
    // Remember where the typing was; reparenting takes the focus away, and
    // that must not count as leaving the field.
    CDataCtl *focusCtl = nullptr;
    FindFocus(&focusCtl);
    if (focusCtl)
        focusCtl->SetBusyFlag(true);
    const bool panelAttached = m_sidePanel && !m_sidePanel->IsFloating();
    const QPoint dockedAt = isWindow() ? pos() : mapToGlobal(QPoint(0, 0));
    const bool placeWhereDocked = !docked && !m_floatRect.isValid();
    // The citations panel goes, and comes back below in the new layout's
    // place ("PD Cit Open"), unless that place is the separate window.
    DestroySidePanel();
    if (docked) {
        // Only a place the user saw: a box docked before it was ever shown
        // (as the program docks it at start) has none, and floats at the
        // default size.
        if (wasVisible) {
            m_floatRect = geometry();
            m_floatRectHoldsPanel = panelAttached;
        }
        setParent(m_dockHost, Qt::Widget);
        if (QLayout *hostLayout = m_dockHost->layout())
            hostLayout->addWidget(this);
        else
            setGeometry(m_dockHost->rect());
    } else {
        if (m_dockHost && m_dockHost->layout())
            m_dockHost->layout()->removeWidget(this);
        setParent(m_dockHost ? m_dockHost->window() : nullptr, Qt::Tool);
        if (m_floatRect.isValid()) {
            setGeometry(m_floatRect);
        } else {
            // No place of its own yet: it floats where it stood docked (left
            // where it was, it stood at the screen's corner with its title
            // bar off the screen).
            resize(375, 480);
            move(dockedAt);
        }
    }
    m_docked = docked;
    PageNeedChanged();
    if (Prefs::pdCitOpen && SidePanelPlace() != 2) {
        CreateSidePanel();
        // A floating box at its default size, or at a place taken without
        // the panel (opened while docked), makes room for the panel.
        if (!docked && (!m_floatRect.isValid() || !m_floatRectHoldsPanel) && m_sidePanel
            && !m_sidePanel->IsFloating())
            ResizeForSidePanel(GetSidePanelSize() + m_body->handleWidth(), SidePanelPlace() == 1);
    }
    if (placeWhereDocked) {
        // Grown for the panel, it stays on the screen.
        if (const QScreen *screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            QPoint at = pos();
            at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
            move(at);
        }
    }
    UpdateToolBar();
    UpdateTitle();
    if (wasVisible && !keepHidden)
        ShowWindowEx(true);
    if (focusCtl) {
        QWidget *edit = focusCtl->GetEditWnd();
        if (!keepHidden)
            (edit ? edit : focusCtl)->setFocus(Qt::OtherFocusReason);
        focusCtl->SetBusyFlag(false);
    }
}

QRect CPropertyDlg::DefaultFloatingRect(const QSize &size, const QRect &mainWindow, const QRect &available)
{
    QRect r(QPoint(0, 0), size.expandedTo(QSize(50, 50)));
    if (mainWindow.isValid())
        r.moveCenter(mainWindow.center());
    if (available.isValid())
        return UtFitInArea(r, available);
    r.moveTopLeft(QPoint(std::max(r.left(), 0), std::max(r.top(), 0)));
    return r;
}

bool CPropertyDlg::PlaceByDefault(const QRect &mainWindow)
{
    if (m_placementRemembered || m_docked || !isWindow())
        return false;
    QRect available;
    const QScreen *screen = nullptr;
    if (mainWindow.isValid())
        screen = QGuiApplication::screenAt(mainWindow.center());
    if (!screen)
        screen = this->screen();
    if (screen)
        available = screen->availableGeometry();
    // The frame counts, so that the title bar is on the screen too (its
    // size is known once the window system has framed the window).
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    const QSize frame = (frameGeometry().size() - geometry().size()).expandedTo(QSize(0, 0));
    const QRect r = DefaultFloatingRect(size() + frame, mainWindow, available);
    resize((r.size() - frame).expandedTo(QSize(50, 50)));
    move(r.topLeft());   // the frame's corner
    m_placementRemembered = true;
    return true;
}

void CPropertyDlg::StoreFloatingPlacement()
{
    if (!m_placementKnown || m_docked || !isWindow() || !isVisible())
        return;
    const QRect r = geometry();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    m_floatRect = r;
    m_floatRectHoldsPanel = m_sidePanel && !m_sidePanel->IsFloating();
    (m_citationMode ? Prefs::citWndRect : Prefs::pdFloat) = Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CPropertyDlg::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    StoreFloatingPlacement();
}

bool CPropertyDlg::focusNextPrevChild(bool next)
{
    QWidget *start = QApplication::focusWidget();
    if (isWindow() || !start || !isAncestorOf(start))
        return QWidget::focusNextPrevChild(next);
    // The window's focus chain is a ring; the widgets of other windows are
    // passed over, so the search comes round to the box's first (last) field.
    QWidget *w = start;
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            break;
        if (!isAncestorOf(w) || w->focusProxy() || !w->isVisible() || !w->isEnabled()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return true;
}

void CPropertyDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    StoreFloatingPlacement();
    // A size change takes the highlight off, except the docked box's own
    // widening to the least width of the page just shown (FitDockedWidth):
    // that one follows the show that asked for the highlight.
    const QSize before = event->oldSize();
    const bool ownFit = m_docked && before.height() == height() && before.width() < width()
                        && width() == minimumWidth();
    if (!ownFit)
        SetHighlight(false);
}

void CPropertyDlg::ShowWindowEx(bool show)
{
    setVisible(show);
    if (show && !m_docked) {
        raise();
        activateWindow();
    }
}

void CPropertyDlg::UpdateToolBar()
{
    if (!m_floatAction) {
        UpdateToolBarState();
        return;
    }
    m_floatAction->setText(m_docked ? tr("Float") : tr("Dock"));
    m_floatAction->setToolTip(m_docked ? tr("Float Property Box") : tr("Dock Property Box"));
    m_floatAction->setIcon(PropToolIcon(m_docked ? 10 : 9));
    // Close is on the toolbar only while docked (floating, the title bar has it).
    if (m_closeAction)
        m_closeAction->setVisible(!m_citationMode && m_docked);
    m_caption->setVisible(m_docked);
    UpdateToolBarState();
}

bool CPropertyDlg::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    const bool individual = m_record && PropRecordKind(m_record) == 0;
    *checked = false;
    switch (commandId) {
    case CmdBack: *enabled = m_history.CanStepBack(); return true;
    case CmdForward: *enabled = m_history.CanStepForward(); return true;
    case CmdGoToParent: *enabled = individual; return true;
    case CmdShowInFocus: *enabled = individual && GetPropBoxHost().HasApplication(); return true;
    case CmdGoToRecord: *enabled = m_record && GetPropBoxHost().HasApplication(); return true;
    case CmdShowSources:
        *enabled = m_citationMode || m_record != nullptr;
        *checked = m_sidePanel != nullptr;
        return true;
    case CmdParentsWindow:
        *enabled = individual && !m_citationMode;
        // isNull() reads the guard without casting: this runs from the
        // window's own destroyed signal too.
        *checked = !m_parentsWnd.isNull();
        return true;
    case CmdSync: *enabled = true; *checked = m_sync; return true;
    case CmdMenu: *enabled = true; *checked = m_menuOpen; return true;
    case CmdFloat: *enabled = m_docked || m_dockHost; return true;
    case CmdClose: *enabled = true; return true;
    default: return false;
    }
}

void CPropertyDlg::UpdateToolBarState()
{
    if (!m_toolBar)
        return;
    for (QAction *a : m_toolBar->actions()) {
        const int id = a->data().toInt();
        bool enabled = false;
        bool checked = false;
        if (!id || !OnUpdateCmdUI(id, &enabled, &checked))
            continue;
        a->setEnabled(enabled);
        if (a->isCheckable())
            a->setChecked(checked);
        if (id == CmdShowSources) {
            a->setCheckable(true);
            a->setChecked(checked);
        }
    }
}

bool CPropertyDlg::OnCmdMsg(int commandId)
{
    switch (commandId) {
    case CmdBack: Navigate(true); return true;
    case CmdForward: Navigate(false); return true;
    case CmdGoToParent:
        OnGoToParent((QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0);
        return true;
    case CmdShowInFocus:
    case CmdGoToRecord: {
        auto *record = dynamic_cast<CRecordNode *>(m_record);
        CPropBoxHost &host = GetPropBoxHost();
        if (!record || !host.HasApplication())
            return true;
        CommitEdits(false);
        if (commandId == CmdGoToRecord)
            host.GoToRecord(record);
        else if (record->GetRecordKind() == 0)
            host.ShowInFocusWindow(record);
        return true;
    }
    case CmdSync:
        m_sync = m_syncAction ? m_syncAction->isChecked() : !m_sync;
        return true;
    case CmdMenu: OnMenuButton(); return true;
    case CmdShowSources: ToggleSidePanel(); return true;
    case CmdParentsWindow: ToggleParentsWindow(); return true;
    case CmdFloat: SetDocked(!m_docked); return true;
    case CmdClose:
        CommitEdits(true);
        ShowWindowEx(false);
        return true;
    default: return false;
    }
}


void CPropertyDlg::closeEvent(QCloseEvent *event)
{
    // A closed box is hidden and reused.
    CommitEdits(true);
    event->ignore();
    ShowWindowEx(false);
}

void CPropertyDlg::RebuildFonts()
{
    CDataNode *record = m_record;
    CDataNode *citation = m_citation;
    const int tab = GetCurrentTab();
    ClearRecord();
    m_mainFont = PropFontFromSetting(Prefs::razFont, false);
    setFont(m_mainFont);
    if (m_caption)
        m_caption->setFont(PropFontFromSetting(Prefs::razTitleFont, true));
    if (m_tabs)
        m_tabs->SetTabFont(m_mainFont);
    if (layout())
        layout()->activate();
    if (record && !m_showing) {
        PropDlgFlagGuard showing(m_showing);
        m_citation = citation;
        ShowRecordCore(record, false, nullptr, tab);
    }
    update();
}
