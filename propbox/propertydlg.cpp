#include "propbox/propertydlg.h"
#include "model/ui/recordcaption.h"
#include "propbox/panels/citationlistwnd.h"

#include "ui/accentpopup.h"
#include "ui/cloudiconwnd.h"
#include "propbox/datactldate.h"

#include "core/geometry.h"
#include "core/ui/utdialog.h"
#include "model/facts/templatestring.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/custom/propitemdef.h"
#include "propbox/custom/proplayoutfile.h"
#include "propbox/datactl.h"
#include "propbox/pages/proppageall.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/namesdlg.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/pedigreedlg.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/pages/proppageobjmain.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/pages/proppageobjlinks.h"
#include "propbox/pages/proppagesrcmain.h"
#include "propbox/scrollablepanel.h"
#include "propbox/citationwindow.h"
#include "propbox/propboxhost.h"
#include "propbox/proppage.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"
#include "ui/picturestrips.h"
#include "recordlists/ui/nodeimages.h"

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
#include <QProcess>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

int PropRecordKind(const CDataNode *record)
{
    const auto *rec = dynamic_cast<const CRecordNode *>(record);
    return rec ? rec->GetRecordKind() : -1;
}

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

// Raises a flag for a scope (and lowers it on every exit).
class PropDlgFlagGuard
{
public:
    explicit PropDlgFlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~PropDlgFlagGuard() { m_flag = false; }
    PropDlgFlagGuard(const PropDlgFlagGuard &) = delete;
    PropDlgFlagGuard &operator=(const PropDlgFlagGuard &) = delete;

private:
    bool &m_flag;
};

// The standard tabs of the record kinds, in order (record kind, tab number,
// page kind, caption, image). Tabs whose pages are not built yet are left out
// of the row. Images below 100 are record pictures (1 + the record kind, as
// in the record lists), 100 and above the box's own tab pictures.
struct PropStdTab
{
    int recordKind;
    int tabNumber;
    int pageKind;
    const char *caption;
    int image;
};
const PropStdTab kPropStdTabs[] = {
    {0, 1, kPropPageIndMain, "Main", 1},   {0, 2, kPropPageFacts, "Facts", 102},
    {0, 3, kPropPageNotes, "Notes", 103},  {0, 4, kPropPageMedia, "Media", 104},
    {1, 1, kPropPageGeneric, "Main", 2},   {1, 2, kPropPageFacts, "Facts", 102},
    {1, 3, kPropPageNotes, "Notes", 103},  {1, 4, kPropPageMedia, "Media", 104},
    {2, 1, kPropPageGeneric, "Main", 3},   {3, 1, kPropPageSrcMain, "Main", 4},
    {3, 3, kPropPageSrcText, "Text from Source", 112},
    {3, 4, kPropPageNotes, "Notes", 103},  {3, 5, kPropPageMedia, "Media", 104},
    {4, 1, kPropPageGeneric, "Main", 5},   {4, 2, kPropPageNotes, "Notes", 103},
    {5, 1, kPropPageGeneric, "Main", 6},   {6, 1, kPropPageGeneric, "Main", 7},
    {7, 1, kPropPageObjMain, "Main", 8},   {7, 2, kPropPageObjLinks, "Links", 105},
    {7, 3, kPropPageNotes, "Notes", 103},  {8, 1, kPropPageGeneric, "Main", 9},
    {8, 2, kPropPageNotes, "Notes", 103},  {8, 3, kPropPageMedia, "Media", 104},
    {9, 1, kPropPageGeneric, "Main", 10},  {10, 1, kPropPageGeneric, "Main", 11},
    {11, 1, kPropPageGeneric, "Main", 12},
};

// The box's tab pictures by image number (propbox-tabs.svg).
int PropTabPictureCell(int image)
{
    switch (image) {
    case CPropertyDlg::kTabImageFacts: return PropboxTabsPicture::Facts;
    case CPropertyDlg::kTabImageNotes: return PropboxTabsPicture::Notes;
    case CPropertyDlg::kTabImageMedia: return PropboxTabsPicture::Media;
    case CPropertyDlg::kTabImageLinks: return PropboxTabsPicture::Links;
    case CPropertyDlg::kTabImageAll: return PropboxTabsPicture::All;
    case CPropertyDlg::kTabImageCustom: return PropboxTabsPicture::CustomTab;
    case CPropertyDlg::kTabImageCitation: return PropboxTabsPicture::Citation;
    case CPropertyDlg::kTabImagePrepared: return PropboxTabsPicture::PreparedCitation;
    case CPropertyDlg::kTabImageSourceText: return PropboxTabsPicture::TextFromSource;
    default: return -1;
    }
}

// Page kinds whose pages exist.
bool PropPageKindBuilt(int pageKind)
{
    switch (pageKind) {
    case kPropPageGeneric:
    case kPropPageAll:
    case kPropPageFacts:
    case kPropPageIndMain:
    case kPropPageObjMain:
    case kPropPageSrcMain:
    case kPropPageNotes:
    case kPropPageSrcText:
    case kPropPageMedia:
    case kPropPageObjLinks:
        return true;
    default:
        return false;
    }
}

int PropTabValue(int tabNumber, int pageKind)
{
    return (pageKind << 16) | (tabNumber & 0xffff);
}

// The cached item lists of the tabs: (file, tab number) -> list.
std::map<std::pair<QString, int>, std::unique_ptr<CQkPropItemList>> &PropTabLayoutCache()
{
    static std::map<std::pair<QString, int>, std::unique_ptr<CQkPropItemList>> cache;
    return cache;
}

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

// Text Size choices: main and title font sizes in points.
struct PropTextSize
{
    int id;
    int mainPoints;
    int titlePoints;
};
const PropTextSize kPropTextSizes[] = {
    {CPropertyDlg::MenuVeryLarge, 14, 18},
    {CPropertyDlg::MenuLarge, 12, 14},
    {CPropertyDlg::MenuMedium, 10, 12},
    {CPropertyDlg::MenuSmall, 8, 12},
};

// The help page the menu's "How to Delete Records and Change Relationships..." opens.
constexpr char kHowToDeleteHelpTopic[] = "howto_deleterecordsandchangerelationships.html";

} // namespace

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

int CPropertyDlg::ShowRecord(CDataNode *record, bool setFocus, const CPropShowOptions *options, bool highlight,
                             CDataNode *citation)
{
    CommitEdits(false);
    if (m_showing)
        return 0;
    RecordHistory(false, true);
    {
        PropDlgFlagGuard showing(m_showing);
        if (citation && m_citationMode)
            m_citation = citation;
        ShowRecordCore(record, setFocus, options);
    }
    RecordHistory(false, false);
    if (m_parentsWnd)
        m_parentsWnd->RefreshOrClose(false);
    if (m_witnessesWnd)
        m_witnessesWnd->OnRecordShown();
    if (m_namesWnd)
        m_namesWnd->SetIndividual(false);
    if (options && options->firstField) {
        if (CQkPropPage *page = GetCurrentPage()) {
            if (CDataCtl *ctl = page->GetActiveControl())
                ctl->OnFocusPlaced();
        }
    }
    if (m_docked && highlight != m_highlight)
        SetHighlight(highlight);
    UpdateToolBarState();
    return 1;
}

void CPropertyDlg::ShowRecordCore(CDataNode *record, bool setFocus, const CPropShowOptions *options, int tabIndex,
                                  CPropGoBackRec *entry)
{
    if (record && !record->IsRecord())
        record = record->GetOwnerRecord();
    if (!record) {
        if (m_record)
            ClearRecord();
        if (!isVisible())
            ShowWindowEx(true);
        UpdateTitle();
        m_syncPending = true;
        return;
    }
    m_multiple = false;
    // A date warning about the record shown so far goes with it (it stayed
    // over the next person's empty fields).
    if (record != m_record) {
        for (CDataCtlDate *date : findChildren<CDataCtlDate *>())
            date->DropTip();
        if (QWidget *tip = UiTrackingTipControl(); tip && isAncestorOf(tip))
            UiHideTrackingTip(tip);
    }
    const int kind = PropRecordKind(record);
    if (options && options->firstField)
        tabIndex = 0;
    if (m_record && kind == m_pagesKind && m_tabs->Count() > 0) {
        // Same kind: keep the pages, load the new record into them.
        m_record = record;
        RefreshAll();
        if (tabIndex >= 0 && tabIndex < m_tabs->Count() && tabIndex != m_tabs->GetCurSel())
            SelectTab(tabIndex);
    } else {
        DestroyPages();
        m_record = record;
        BuildTabs(tabIndex);
    }
    if (entry) {
        if (CQkPropPage *page = GetCurrentPage())
            page->RestoreGoBackRec(entry);
    }
    // A show that names a family (Go to Parent: the family the child came
    // from) puts the individual's main tab on that family's spouse tab.
    if (options && options->family) {
        const int mainTab = FindTabByPageKind(kPropPageIndMain);
        if (auto *main = dynamic_cast<CQkPropPageIndMain *>(mainTab >= 0 ? TabPage(mainTab) : nullptr))
            main->SelectSpouseFamily(options->family);
    }
    m_syncPending = false;
    if (m_sidePanel) {
        m_sidePanel->SetRecord(m_record);
        if (m_citationMode)
            m_sidePanel->Refresh();
    }
    UpdateTitle();
    if (!isVisible())
        ShowWindowEx(true);
    // The first field of the new record, not the one that had the focus for
    // the record shown before (the page is kept for a record of its kind).
    if (options && options->firstField)
        if (CQkPropPage *page = GetCurrentPage())
            page->ForgetActiveControl();
    if (setFocus || (options && options->firstField)) {
        PropDlgFlagGuard firstField(m_firstFieldShow);
        m_firstFieldShow = options && options->firstField;
        RestoreFocus();
    }
}

QString CPropertyDlg::LayoutFile(int recordKind) const
{
    return m_layoutFolder.isEmpty() ? PropLayoutFileForBox(recordKind)
                                    : MakePropLayoutFileNameIn(m_layoutFolder, recordKind, false);
}

std::vector<CPropertyDlg::TabEntry> CPropertyDlg::LoadCustomTabList(int recordKind) const
{
    std::vector<TabEntry> tabs;
    CQkPropTabDefs defs = ReadPropTabDefs(recordKind, LayoutFile(recordKind), true);
    int last = 1;
    for (const CQkPropTabDef &def : defs) {
        // A disabled tab keeps its number; a tab without items is never shown.
        if (!def.IsCustom() || !def.enabled || !def.items || !def.items->First())
            continue;
        const int position = std::max(def.position, last + 1);
        last = position;
        tabs.push_back({def.name, def.id, kPropPageGeneric, position, kTabImageCustom});
    }
    return tabs;
}

std::vector<CPropertyDlg::TabEntry> CPropertyDlg::GetTabLayout(int recordKind) const
{
    std::vector<TabEntry> tabs;
    for (const PropStdTab &t : kPropStdTabs) {
        if (t.recordKind != recordKind || !PropPageKindBuilt(t.pageKind))
            continue;
        // A main tab without items would be an empty page.
        if (t.tabNumber == 1 && t.pageKind != kPropPageObjMain) {
            const CQkPropItemList *items = GetTabItems(recordKind, 1);
            if (!items || !items->First())
                continue;
        }
        QString caption = tr(t.caption);
        int image = t.image;
        if (m_citationMode && t.tabNumber == 1) {
            caption = m_prepared ? tr("Prepared Citation") : tr("Citation");
            image = kTabImageCitation;
        }
        tabs.push_back({caption, t.tabNumber, t.pageKind, 0, image});
    }
    if (!m_citationMode)
        tabs.push_back({tr("All"), kPropAllTabNumber, kPropPageAll, 0, kTabImageAll});
    for (const TabEntry &custom : LoadCustomTabList(recordKind)) {
        const size_t at = size_t(std::clamp(custom.position - 1, 1, int(tabs.size())));
        tabs.insert(tabs.begin() + std::ptrdiff_t(std::min(at, tabs.size())), custom);
    }
    return tabs;
}

const CQkPropItemList *CPropertyDlg::GetTabItems(int recordKind, int tabNumber) const
{
    const QString file = LayoutFile(recordKind);
    if (file.isEmpty())
        return nullptr;
    auto &cache = PropTabLayoutCache();
    const auto key = std::make_pair(file, tabNumber);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::unique_ptr<CQkPropItemList> items(ReadPropItemList(recordKind, file, tabNumber, 1, false));
        it = cache.emplace(key, std::move(items)).first;
    }
    return it->second.get();
}

void CPropertyDlg::FreeTabCaches()
{
    PropTabLayoutCache().clear();
}

void CPropertyDlg::BuildTabs(int tabIndex)
{
    m_pagesKind = PropRecordKind(m_record);
    if (m_pagesKind < 0)
        return;   // a record kind without tabs
    for (const TabEntry &tab : GetTabLayout(m_pagesKind))
        m_tabs->AddTab(tab.name, PropTabValue(tab.id, tab.pageKind), nullptr, 0, false, tab.image);
    if (m_tabs->Count() == 0)
        return;
    const int select = (tabIndex >= 0 && tabIndex < m_tabs->Count()) ? tabIndex : 0;
    m_tabs->SetCurSel(select, true, 0);
    m_tabs->update();
    FitTabFont();
}

void CPropertyDlg::FitTabFont()
{
    if (!m_tabs || m_tabs->Count() == 0 || m_fittingTabs)
        return;
    PropDlgFlagGuard fitting(m_fittingTabs);
    const int room = m_tabs->Bounds().width();
    QFont font = m_mainFont;
    const qreal least = std::min(font.pointSizeF(), 10.0);
    m_tabs->SetTabFont(font);
    while (m_tabs->NeededWidth() > room && font.pointSizeF() - 1 >= least) {
        font.setPointSizeF(font.pointSizeF() - 1);
        m_tabs->SetTabFont(font);
    }
    m_tabs->EnsureVisible(m_tabs->GetCurSel());
}

QPixmap CPropertyDlg::TabPicture(int image, qreal devicePixelRatio) const
{
    // In the Citation Window the citation's tab shows whether the prepared
    // citation is shown.
    if (m_citationMode && m_prepared && image == kTabImageCitation)
        image = kTabImagePrepared;
    if (image >= 1 && image < 100) {
        const QList<QPixmap> &records = RecordImageList();
        return image <= records.size() ? records.at(image - 1) : QPixmap();
    }
    const int cell = PropTabPictureCell(image);
    return cell < 0 ? QPixmap()
                    : UiLoadStripCell(QString::fromLatin1(PropboxTabsPicture::kFile), cell, QSize(16, 16),
                                      devicePixelRatio);
}

bool CPropertyDlg::DrawTabImage(CUTabCtl *strip, QPainter *painter, const QRect &textRect, const CUTabCtlItem &tab)
{
    const QPixmap picture = TabPicture(tab.image, strip ? strip->devicePixelRatioF() : devicePixelRatioF());
    if (picture.isNull())
        return false;
    // 16 by 16, centred on the text's height.
    painter->drawPixmap(QRect(textRect.x(), textRect.y() + (textRect.height() - 16) / 2, 16, 16), picture);
    return true;
}

CQkPropPage *CPropertyDlg::CreatePage(int tabNumber, int pageKind)
{
    CQkPropPage *page = nullptr;
    switch (pageKind) {
    case kPropPageGeneric:
        page = new CQkPropPage(this, tabNumber, pageKind, m_tabs);
        break;
    case kPropPageSrcMain:
        page = new CQkPropPageSrcMain(this, tabNumber, m_tabs);
        break;
    case kPropPageIndMain:
        page = new CQkPropPageIndMain(this, tabNumber, m_tabs);
        break;
    case kPropPageAll:
        page = new CQkPropPageAll(this, tabNumber, m_tabs);
        break;
    case kPropPageObjMain:
        page = new CQkPropPageObjMain(this, tabNumber, m_tabs);
        break;
    case kPropPageNotes:
    case kPropPageSrcText:
        page = new CQkPropPageNotes(this, tabNumber, pageKind == kPropPageSrcText, m_tabs);
        break;
    case kPropPageMedia:
        page = new CQkPropPageMedia(this, tabNumber, m_tabs);
        break;
    case kPropPageObjLinks:
        page = new CQkPropPageObjLinks(this, tabNumber, m_tabs);
        break;
    case kPropPageFacts:
        page = new CQkPropPageFacts(this, tabNumber, m_tabs);
        break;
    default:
        return nullptr;
    }
    int nextId = 1000 + 1000 * int(m_pages.size());
    const CQkPropItemList *items = GetTabItems(m_pagesKind, tabNumber == kPropAllTabNumber ? 0 : tabNumber);
    page->setFont(m_mainFont);
    page->CreateContent(&nextId, pageKind == kPropPageAll || !items ? nullptr : items->First());
    return page;
}

void CPropertyDlg::TabSelected(CUTabCtl *strip, int index, int value)
{
    if (index < 0 || index >= m_tabs->Count())
        return;
    const int tabNumber = TabNumber(index);
    CQkPropPage *page = TabPage(index);
    if (!page && m_record) {
        page = CreatePage(tabNumber, TabPageKind(index));
        if (!page) {
            if (!m_navigating)
                RecordHistory(false, false);
            return;
        }
        m_pages[tabNumber] = page;
        page->Reload();
    }
    if (!page)
        return;
    QRect pageRect;
    if (m_tabs->GetPageRect(&pageRect))
        page->setGeometry(pageRect);
    page->show();
    page->raise();
    FitPage(page);
    page->Activate();
    // Another page may need another least width or height.
    PageNeedChanged();
    CDataCtl *focusCtl = nullptr;
    if (FindFocus(&focusCtl))
        page->SetInitialFocus();
    if (!m_navigating && !m_showing)
        RecordHistory(false, false);
}

void CPropertyDlg::TabLeaving(CUTabCtl *strip, int index)
{
    if (CQkPropPage *page = TabPage(index)) {
        if (!m_showing)
            RecordHistory(true, true);
        page->hide();
        // A warning pointing at a field of the page going out of sight goes
        // with it (it stood over the next page's rows).
        if (QWidget *tipControl = UiTrackingTipControl(); tipControl && page->isAncestorOf(tipControl))
            UiHideTrackingTip(tipControl);
    }
}

int CPropertyDlg::TabCount() const
{
    return m_tabs ? m_tabs->Count() : 0;
}

QString CPropertyDlg::TabText(int index) const
{
    return index >= 0 && index < TabCount() ? m_tabs->Tab(index).text : QString();
}

int CPropertyDlg::TabNumber(int index) const
{
    return index >= 0 && index < TabCount() ? (m_tabs->Tab(index).value & 0xffff) : 0;
}

int CPropertyDlg::TabPageKind(int index) const
{
    return index >= 0 && index < TabCount() ? (m_tabs->Tab(index).value >> 16) : 0;
}

CQkPropPage *CPropertyDlg::TabPage(int index) const
{
    const auto it = m_pages.find(TabNumber(index));
    return it == m_pages.end() ? nullptr : it->second;
}

void CPropertyDlg::SelectTab(int index)
{
    if (index < 0 || index >= TabCount())
        return;
    m_tabs->SetCurSel(index, true, 0);
    m_tabs->update();
}

int CPropertyDlg::FindTabByPageKind(int pageKind) const
{
    for (int i = 0; i < TabCount(); ++i) {
        if (TabPageKind(i) == pageKind)
            return i;
    }
    return -1;
}

int CPropertyDlg::FindTabByNumber(int tabNumber) const
{
    for (int i = 0; i < TabCount(); ++i) {
        if (TabNumber(i) == tabNumber)
            return i;
    }
    return -1;
}

CQkPropPage *CPropertyDlg::FindPage(int pageKind) const
{
    return TabPage(FindTabByPageKind(pageKind));
}

int CPropertyDlg::FindTabForField(CDataNode *node) const
{
    if (node && m_pagesKind >= 0) {
        CDataRefPath path;
        path.SetFromNode(node);
        const QString text = path.GetCodeText();
        if (!text.isEmpty()) {
            for (int i = 0; i < TabCount(); ++i) {
                const int kind = TabPageKind(i);
                if (kind == kPropPageAll)
                    continue;
                const CQkPropItemList *items = GetTabItems(m_pagesKind, TabNumber(i));
                for (const CQkPropItemDef *item = items ? items->First() : nullptr; item; item = item->next) {
                    if (item->part1.dataRef.compare(text, Qt::CaseInsensitive) == 0
                        || item->part2.dataRef.compare(text, Qt::CaseInsensitive) == 0)
                        return i;
                }
            }
        }
    }
    return FindTabByPageKind(kPropPageAll);
}

int CPropertyDlg::GetBlocksHeight(CQkPropPageBlock *blocks)
{
    CQkPropPage *page = GetCurrentPage();
    if (!page)
        return 0;
    int height = 0;
    bool afterField = false;
    for (CQkPropPageBlock *b = blocks; b; b = b->next) {
        if (b->GetWeight() > 0)
            return -1;
        if (b->kind == CQkPropPageBlock::Separator) {
            if (afterField)
                height -= page->GetRowGap();
            height += 2 * page->GetSeparatorGap();
            afterField = false;
        } else {
            height += b->GetHeight(page) + page->GetRowGap();
            afterField = b->kind == CQkPropPageBlock::Field;
        }
    }
    if (afterField)
        height -= page->GetRowGap();
    return height;
}

void CPropertyDlg::DestroyPages()
{
    // Every page goes first (from the last tab to the first), then the tabs.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it)
        delete it->second;
    m_pages.clear();
    if (m_tabs)
        m_tabs->DeleteAllTabs();
    m_pagesKind = -1;
    // The docked box's least width followed the pages gone.
    if (m_docked)
        PageNeedChanged();
}

QString CPropertyDlg::TitleForRecord() const
{
    const QString title = RecordCaptionTitle(m_record);
    return title.isEmpty() ? tr("Record Properties") : title;
}

void CPropertyDlg::UpdateTitle()
{
    QString title;
    if (m_citationMode) {
        if (m_citation) {
            title = (m_prepared ? QStringLiteral("Prepared Citation: ") : QStringLiteral("Citation: "))
                    + CitationDisplayText(m_citation);
        } else {
            title = QStringLiteral("Citation Window");
        }
    } else {
        title = m_record ? TitleForRecord() : QStringLiteral("Record Properties");
    }
    if (windowTitle() != title)
        setWindowTitle(title);
    if (m_caption && m_caption->toolTip() != title) {
        // The whole caption stays readable as the tip of a narrow box.
        m_caption->setToolTip(title);
        m_caption->setText(title);
    }
}

void CPropertyDlg::CommitEdits(bool withCitationContext)
{
    if (m_showing || CDataNode::IsCommitRunning())
        return;
    if (m_commitEditor)
        m_commitEditor->EndEdit();
    if (m_parentsWnd)
        m_parentsWnd->CommitFields();
    if (m_namesWnd)
        m_namesWnd->CommitFields();
    if (m_sidePanel)
        m_sidePanel->CommitEdits();
    // The citations panel shows the field just committed (a field the edit
    // has only now made, a birth for a typed birth date, has citations of
    // its own from now on), not only from the next idle turn.
    if (withCitationContext && m_sidePanel && m_citationContext && m_citationEditor
        && !m_citationEditor->IsCitationPanel()) {
        CDataNode *record = nullptr;
        CDataNode *node = nullptr;
        CDataRefPath *path = nullptr;
        m_citationEditor->GetEditContext(&record, &node, &path);
        m_sidePanel->SetCurrentField(record ? record : m_record, node, path, false, false);
    }
}

void CPropertyDlg::ApplyFieldEdit(CDataNode *record, CDataCtl *ctl, bool nodeChanged)
{
    if (m_applying || !ctl || ctl->IsReadOnly() || ctl->IsEnding() || !ctl->GetRefPath() || !record)
        return;
    PropDlgFlagGuard applying(m_applying);
    CDataRefPath *path = ctl->GetRefPath();
    CDataNode *node = path->Evaluate(record);
    const CTypeNode *type = node ? node->GetFieldType() : path->GetLastFieldType();
    if (!type)
        return;
    bool changed = false;
    if (type->ValueType() == kVtFlag) {
        // A field whose presence is its value.
        if (node) {
            if (!ctl->IsEmpty())
                return;
            if (CDataNode *parent = node->GetParent())
                parent->DeleteChild(node);
            ctl->SetNode(nullptr);
        } else {
            if (ctl->IsEmpty())
                return;
            node = path->FindFirstMatch(record, false, 1);
            ctl->SetNode(node);
        }
        changed = true;
    } else if (node) {
        QString before;
        node->GetText(before);
        ctl->SetNode(node);
        node->LoadEditor(ctl, !nodeChanged, false);
        QString after;
        node->GetText(after);
        changed = node->IsChanged() || before != after;
        if (nodeChanged)
            changed = false;
    } else {
        if (ctl->IsEmpty())
            return;
        if (nodeChanged) {
            ctl->Clear();
            return;
        }
        // The field comes into being with its first value.
        node = path->FindFirstMatch(record, false, 1);
        if (node) {
            ctl->SetNode(node);
            node->LoadEditor(ctl, true, false);
        }
        changed = true;
    }
    if (!changed)
        return;
    ctl->ClearModified();
    PropDlgFlagGuard committing(m_committing);
    CDataNode::BroadcastAndCommit();
}

void CPropertyDlg::ApplyFieldEditAndReorder(CDataNode *record, CDataCtl *ctl, bool nodeChanged)
{
    const CDataRefPath *path = ctl && record ? ctl->GetRefPath() : nullptr;
    const CTypeNode *type = path ? path->GetLastFieldType() : nullptr;
    const bool date = type && type->ValueType() == kVtDate;
    const CDataNode *before = date ? path->Evaluate(record) : nullptr;
    QString old;
    if (before)
        before->GetText(old);
    ApplyFieldEdit(record, ctl, nodeChanged);
    if (!date || nodeChanged || !Prefs::enableAutoReorderEvents)
        return;
    CDataNode *after = path->Evaluate(record);
    QString now;
    if (after)
        after->GetText(now);
    CDataNode *fact = after ? after->GetParent() : nullptr;
    if (!fact || !fact->GetFieldType() || !fact->GetFieldType()->IsFact() || (after == before && now == old))
        return;
    CRecordNode *owner = fact->GetOwnerRecord();
    if (owner && owner->ReorderFacts()) {
        PropDlgFlagGuard committing(m_committing);
        CDataNode::BroadcastAndCommit();
    }
}

void CPropertyDlg::SetActiveEditor(CQkPropEditSink *editor, bool citationContext, bool mediaContext,
                                   bool focusEditor)
{
    if (!editor)
        return;
    m_commitEditor = editor;
    if (editor->IsCitationPanel()) {
        m_citationEditor = nullptr;
        m_citationContext = false;
    }
    if (m_citationMode)
        return;
    if (citationContext && !editor->IsCitationPanel()) {
        m_citationEditor = editor;
        m_citationContext = true;
    }
    if (mediaContext) {
        m_mediaEditor = editor;
        m_mediaContext = true;
        // An open media window follows the field being edited.
        if (m_mediaViewWnd)
            QTimer::singleShot(0, m_mediaViewWnd, [this] { FollowMediaEditor(); });
    }
    if (focusEditor)
        m_focusEditor = editor;
    ScheduleSidePanelUpdate();
}

void CPropertyDlg::RemoveEditor(CQkPropEditSink *editor)
{
    if (m_commitEditor == editor)
        m_commitEditor = nullptr;
    if (m_citationEditor == editor) {
        m_citationEditor = nullptr;
        m_citationContext = false;
    }
    if (m_mediaEditor == editor) {
        m_mediaEditor = nullptr;
        m_mediaContext = false;
    }
    if (m_focusEditor == editor)
        m_focusEditor = nullptr;
}

bool CPropertyDlg::FindFocus(CDataCtl **ctl) const
{
    *ctl = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<CDataCtl *>(w))
            *ctl = found;   // the outermost control wins
        if (w == this)
            return true;
    }
    *ctl = nullptr;
    return false;
}

int CPropertyDlg::PageMarginX() const
{
    return MulDiv(logicalDpiX(), 85, 1000);
}

int CPropertyDlg::PageMarginY() const
{
    return MulDiv(logicalDpiY(), 85, 1000);
}

void CPropertyDlg::RestoreFocus()
{
    if (!m_docked)
        activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (CQkPropPage *page = GetCurrentPage())
        page->SetInitialFocus();
}

void CPropertyDlg::RememberFocusPath()
{
    CQkPropPage *page = GetCurrentPage();
    QWidget *focus = QApplication::focusWidget();
    if (!page || !focus || focus == page)
        return;
    std::fill(std::begin(m_focusPath), std::end(m_focusPath), 0);
    // The control ids from the page down to the focused control.
    int ids[4] = {0, 0, 0, 0};
    int n = 0;
    for (QWidget *w = focus; w && w != page; w = w->parentWidget()) {
        auto *ctl = qobject_cast<CDataCtl *>(w);
        if (!ctl)
            continue;   // layout helpers (scroll area, content) carry no id
        if (n == 4 || ctl->GetControlId() == 0)
            return;
        ids[n++] = ctl->GetControlId();
    }
    for (int i = 0; i < n; ++i)
        m_focusPath[i] = ids[n - 1 - i];
}

void CPropertyDlg::closeEvent(QCloseEvent *event)
{
    // A closed box is hidden and reused.
    CommitEdits(true);
    event->ignore();
    ShowWindowEx(false);
}

namespace {

// The letter of a record kind before its id in record labels ("[I12]").
const char kPropKindLetters[] = "IFNSRUBOPQTH";

QString PropRecordLabel(CDataNode *record)
{
    QString text;
    record->GetDisplayText(text, 0);
    const auto *rec = dynamic_cast<const CRecordNode *>(record);
    const int kind = rec ? rec->GetRecordKind() : -1;
    if (!rec || kind < 0 || kind >= int(sizeof(kPropKindLetters)) - 1)
        return text;
    return QStringLiteral("[%1%2] %3").arg(QLatin1Char(kPropKindLetters[kind])).arg(rec->GetRecordId()).arg(text);
}

// A family's partner to show its fields on (the second first when asked).
CDataNode *PropPartnerOf(CDataNode *family, bool secondFirst)
{
    auto *fam = dynamic_cast<CFamRec *>(family);
    if (!fam)
        return nullptr;
    CDataNode *first = secondFirst ? static_cast<CDataNode *>(fam->GetPartner2()) : fam->GetPartner1();
    CDataNode *second = secondFirst ? static_cast<CDataNode *>(fam->GetPartner1()) : fam->GetPartner2();
    return first ? first : second;
}

} // namespace

void CPropertyDlg::ShowField(CDataNode *node, bool onAllTab, bool secondPartnerFirst)
{
    if (!node || m_showing)
        return;
    RecordHistory(false, true);
    ShowFieldCore(node, onAllTab, secondPartnerFirst);
    RecordHistory(false, false);
    UpdateToolBarState();
}

void CPropertyDlg::ShowFieldCore(CDataNode *node, bool onAllTab, bool secondPartnerFirst)
{
    CommitEdits(false);
    CDataNode *record = node->IsRecord() ? node : node->GetOwnerRecord();
    CDataNode *fact = nullptr;
    if (node->GetTypeId() == TypeId::Witness && !onAllTab) {
        if (CDataNode *linked = node->GetLinkedRecord()) {
            record = linked;
            fact = node->GetParent();
        }
    }
    if (!record)
        return;
    auto showRecord = [this](CDataNode *r) {
        if (r != m_record)
            ShowRecord(r);
    };
    auto focusOn = [this](int tab, CDataNode *n) {
        if (tab < 0 || tab >= TabCount())
            tab = FindTabByPageKind(kPropPageAll);
        if (tab < 0)
            return;
        if (tab != GetCurrentTab())
            SelectTab(tab);
        if (CQkPropPage *page = TabPage(tab))
            page->FocusField(n);
    };
    if (onAllTab) {
        showRecord(record);
        focusOn(FindTabByPageKind(kPropPageAll), node);
        ShowCitationInSidePanel(node);
        return;
    }
    if (node == record) {
        if (record->GetTypeId() == TypeId::FAM) {
            if (CDataNode *partner = PropPartnerOf(record, secondPartnerFirst)) {
                showRecord(partner);
                SelectTab(FindTabByPageKind(kPropPageIndMain));
                return;
            }
        }
        showRecord(record);
        return;
    }
    if (!fact) {
        fact = node;
        while (fact->GetParent() && fact->GetParent() != record)
            fact = fact->GetParent();
    }
    // The page that shows the fact; pages not built yet fall back to the
    // tab whose layout shows the field, else the All tab.
    int pageKind = kPropPageAll;
    const int typeId = fact->GetTypeId();
    const CTypeNode *factType = fact->GetFieldType();
    if (typeId == TypeId::NOTE || typeId == TypeId::NOTEInline) {
        pageKind = kPropPageNotes;
    } else if (typeId == TypeId::OBJE || typeId == TypeId::OBJEInline) {
        pageKind = kPropPageMedia;
    } else if (typeId == TypeId::NAME || typeId == TypeId::SEX) {
        const bool firstOfIndividual = node == fact && record->GetTypeId() == TypeId::INDI
                                       && fact->GetSiblingIndex() == 0;
        pageKind = firstOfIndividual ? kPropPageIndMain : kPropPageAll;
    } else if (factType && (factType->IsEvent() || factType->IsAttribute())) {
        pageKind = kPropPageFacts;
    } else if (typeId == TypeId::TEXT) {
        pageKind = record->GetTypeId() == TypeId::NOTE ? kPropPageGeneric : kPropPageAll;
    }
    // A family's event or note is shown among a partner's (the Facts and
    // Notes tabs of an individual list the family's too); a family without
    // partners shows it itself.
    if (record->GetTypeId() == TypeId::FAM && (pageKind == kPropPageFacts || typeId == TypeId::NOTEInline))
        if (CDataNode *partner = PropPartnerOf(record, secondPartnerFirst))
            record = partner;
    showRecord(record);
    int tab = pageKind == kPropPageAll ? -1 : FindTabByPageKind(pageKind);
    if (tab < 0)
        tab = FindTabForField(node);
    focusOn(tab, node);
    ShowCitationInSidePanel(node);
}

void CPropertyDlg::ShowCitationInSidePanel(CDataNode *node)
{
    // A source citation is shown in the citations panel too: opened when
    // closed, following the page that now shows its field, with the
    // citation selected.
    if (m_citationMode || !node || node->IsRecord() || node->GetTypeId() != TypeId::SOUR)
        return;
    if (!m_sidePanel)
        ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(m_sidePanel.data());
    if (!panel)
        return;
    CDataNode *record = m_record;
    CDataNode *field = nullptr;
    CDataRefPath *path = nullptr;
    if (CQkPropPage *page = GetCurrentPage()) {
        SetActiveEditor(page, true, true, true);
        page->GetEditContext(&record, &field, &path);
    }
    panel->SetRecord(m_record);
    panel->SetCurrentField(record ? record : m_record, field, path, false, false);
    bool listed = false;
    for (int row = 0; row < panel->RowCount() && !listed; ++row)
        listed = panel->RowNode(row) == node;
    if (!listed) {
        // The page's field is not the one the citation belongs to (the All
        // tab's caret on the citation itself): list the citation's owner.
        panel->SetCurrentField(m_record, node->GetParent(), nullptr, false, false);
    }
    for (int row = 0; row < panel->RowCount(); ++row)
        if (panel->RowNode(row) == node) {
            panel->SelectRow(row);
            break;
        }
}

void CPropertyDlg::ShowNoRecord(bool multiple)
{
    if (m_record || m_citation || m_multiple != multiple) {
        ClearRecord();
        m_multiple = multiple;
        UpdateTitle();
        update();
        if (m_tabs)
            m_tabs->update();
    }
    // The windows that follow the record have nothing left to follow.
    CloseSideDialogs();
    UpdateToolBarState();
}

QString CPropertyDlg::EmptyBoxText() const
{
    if (m_record)
        return QString();
    if (m_citationMode)
        return tr("No citation");
    return m_multiple ? tr("Multiple record selection") : tr("No record selection");
}

void CPropertyDlg::AfterPaint(CUTabCtl *strip, QPainter *painter)
{
    if (!strip || !painter || strip->Count() > 0)
        return;
    const QString text = EmptyBoxText();
    if (text.isEmpty())
        return;
    painter->save();
    painter->setFont(m_mainFont);
    painter->setPen(palette().color(QPalette::WindowText));
    painter->drawText(strip->rect(), int(Qt::AlignCenter | Qt::TextSingleLine), text);
    painter->restore();
}

void CPropertyDlg::DropRecord()
{
    if (!m_record && !m_citation && TabCount() == 0)
        return;
    // Destroying the pages makes a focused field lose its focus: its commit
    // must find nothing to write into.
    PropDlgFlagGuard applying(m_applying);
    m_commitEditor = nullptr;
    ClearRecord();
    UpdateTitle();
    update();
}

void CPropertyDlg::ClearRecord()
{
    m_record = nullptr;
    m_citation = nullptr;
    m_prepared = false;
    DestroyPages();
    if (m_sidePanel)
        m_sidePanel->SetRecord(nullptr);
    m_multiple = false;
    m_syncPending = true;
}

void CPropertyDlg::RefreshAll()
{
    for (auto &[number, page] : m_pages)
        page->Reload();
}

void CPropertyDlg::OnIdle()
{
    if (CQkPropPage *page = GetCurrentPage(); page && isVisible())
        page->OnIdle();
}

CQkPropPage *CPropertyDlg::GetCurrentPage() const
{
    return m_tabs ? TabPage(m_tabs->GetCurSel()) : nullptr;
}

QString CPropertyDlg::HelpTopic() const
{
    const CQkPropPage *page = GetCurrentPage();
    // The general page: the page prefix with no suffix.
    return page ? page->HelpTopic(m_record, GetCurrentTab()) : QStringLiteral("PropertyBox") + QStringLiteral(".html");
}

void CPropertyDlg::ShowHelp()
{
    CPropBoxHost &host = GetPropBoxHost();
    if (host.HelpUnavailableReason().isEmpty())
        host.ShowHelpTopic(HelpTopic());
}

int CPropertyDlg::GetCurrentTab() const
{
    return m_tabs ? m_tabs->GetCurSel() : -1;
}

void CPropertyDlg::EmptyHistory()
{
    m_history.RemoveAll();
    UpdateToolBarState();
}

void CPropertyDlg::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    // The library's own Citation Window (no application finder) hears what
    // the box hears.
    if (!m_citationMode)
        if (CPropertyDlg *citationWindow = OwnCitationWindow(); citationWindow && citationWindow != this)
            citationWindow->OnUpdate(sender, hint, object);
    // The box's own commit: the field that wrote the value already shows it
    // (its page ignores the commit it makes), but the caption may have to
    // follow it (a renamed person), and so may what the other pages and the
    // page's other parts show of it (a spouse tab's caption, a fact typed on
    // the Main tab in the Facts tab's list).
    // The side panel and the side windows show the record too (the names
    // window its names, the parents window its parents): they follow it
    // like any other commit.
    if (m_committing && hint == BroadcastHint::DataChanged) {
        if (m_updating)
            return;
        PropDlgFlagGuard updating(m_updating);
        UpdateSideDialogs(sender, hint, object);
        for (auto &[number, page] : m_pages)
            page->OnUpdate(sender, hint, object);
        UpdateTitle();
        return;
    }
    if (m_updating)
        return;   // a broadcast caused by handling one
    PropDlgFlagGuard updating(m_updating);
    UpdateSideDialogs(sender, hint, object);
    switch (hint) {
    case BroadcastHint::ClearContents:
    case BroadcastHint::DataReloaded:
        // The tree is about to be emptied (another file opens, a new one
        // starts) or has just been: the box lets go of its record and every
        // control's binding at once, without writing anything. An edit still
        // open in a field was committed before the document was asked to
        // close; nothing typed afterwards may reach a record of the next file.
        DropRecord();
        EmptyHistory();
        return;
    case BroadcastHint::DataChanged:
        if ((m_record && m_record->IsDeleted()) || (m_citation && m_citation->IsDeleted())) {
            ShowNoRecord(false);
            UpdateTitle();
            EmptyHistory();
            return;
        }
        if (!CDataNode::NoPendingDeletes())
            CheckHistory();
        if (m_citationMode && m_citation && m_citation->GetLinkedRecord() != m_record) {
            // An edit moved the citation to another source: show that one.
            QTimer::singleShot(0, this, [this, citation = m_citation] {
                if (m_citation == citation && !citation->IsDeleted()) {
                    m_citation = nullptr;
                    ShowCitation(citation);
                }
            });
        }
        for (auto &[number, page] : m_pages)
            page->OnUpdate(sender, hint, object);
        UpdateTitle();
        UpdateToolBarState();
        return;
    case BroadcastHint::RecordDisplayChanged:
        if (CQkPropPage *page = GetCurrentPage())
            page->update();
        UpdateTitle();
        return;
    case BroadcastHint::NodeClipboardChanged:
        if (CQkPropPage *page = GetCurrentPage())
            page->OnUpdate(sender, hint, object);
        return;
    case BroadcastHint::PropertyBoxFontsChanged:
        RebuildFonts();
        return;
    case BroadcastHint::PropertyBoxLayoutChanged: {
        const auto *type = static_cast<const CTypeNode *>(object);
        if (type && (!m_record || m_record->GetFieldType() != type))
            return;
        FreeTabCaches();
        RebuildFonts();
        return;
    }
    default:
        // Every other hint goes to the pages (the Note Window's changes, the
        // output language ...).
        for (auto &[number, page] : m_pages)
            page->OnUpdate(sender, hint, object);
        return;
    }
}

void CPropertyDlg::UpdateSideDialogs(void *sender, BroadcastHint hint, void *object)
{
    if (m_sidePanel)
        m_sidePanel->OnUpdate(sender, int(hint), object);
    const bool emptied = hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded;
    if (m_parentsWnd) {
        if (emptied)
            CloseSideDialogs();
        else
            m_parentsWnd->OnUpdate(hint);
    }
    if (m_witnessesWnd) {
        if (emptied)
            CloseWitnesses();
        else
            m_witnessesWnd->OnUpdate(hint);
    }
    if (m_mediaViewWnd) {
        if (emptied)
            CloseMediaViewer();
        else
            m_mediaViewWnd->OnUpdate(hint);
    }
    if (m_namesWnd) {
        if (emptied)
            CloseNamesWindow();
        else
            m_namesWnd->OnBroadcast(hint);
    }
}

void CPropertyDlg::OnUpdateHidden(void *sender, BroadcastHint hint, void *object)
{
    if (hint == BroadcastHint::DataChanged && !CDataNode::NoPendingDeletes())
        CheckHistory();
    else if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded)
        EmptyHistory();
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

// ---- history ----

namespace {

// A page may still show a node that an undo just deleted (it is told after
// the history): such a node is kept only by the undo log, which frees it
// when a new edit drops the redo steps, so it never enters the history.
CPropGoBackRec *Checked(CPropGoBackRec *entry)
{
    if (entry && entry->HasNodeRefs())
        entry->Validate();
    return entry;
}

} // namespace

void CPropertyDlg::RecordHistory(bool reuseOnly, bool storeFocus)
{
    CQkPropPage *page = GetCurrentPage();
    const int tab = GetCurrentTab();
    if (!m_record || !page || tab < 0)
        return;
    // The file's prepared citation is reached by its own command, never
    // by going back.
    if (m_citation && m_citation == CDataNode::GetAutoCitation())
        return;
    if (storeFocus)
        RememberFocusPath();
    CPropGoBackRec *current = nullptr;
    if (m_history.GetCurrent(&current) && current && current->m_record == m_record
        && current->m_citation == m_citation) {
        if (storeFocus)
            current->SetFocusPath(m_focusPath);
        if (current->m_tabIndex == tab)
            page->UpdateGoBackRec(current);
        else if (!reuseOnly)
            m_history.Add(Checked(page->CreateGoBackRec(m_record, m_citation, tab)));
        Checked(current);
        UpdateToolBarState();
        return;
    }
    if (reuseOnly)
        return;
    if (CPropGoBackRec *entry = m_history.Add(Checked(page->CreateGoBackRec(m_record, m_citation, tab)))) {
        if (storeFocus)
            entry->SetFocusPath(m_focusPath);
    }
    UpdateToolBarState();
}

void CPropertyDlg::RecordHistoryIfValid()
{
    if (m_record && !m_record->IsDeleted())
        RecordHistory(false, false);
}

void CPropertyDlg::Navigate(bool back)
{
    if (back ? !m_history.CanStepBack() : !m_history.CanStepForward())
        return;
    CommitEdits(true);
    const bool fromNewest = back && !m_history.CanStepForward();
    RecordHistory(!fromNewest, false);
    PropDlgFlagGuard navigating(m_navigating);
    CPropGoBackRec *entry = nullptr;
    const bool stepped = back ? m_history.StepBack(&entry) : m_history.StepForward(&entry);
    UpdateToolBarState();
    if (!stepped || !entry || !entry->m_record)
        return;
    int path[4];
    std::copy(std::begin(entry->m_focusPath), std::end(entry->m_focusPath), path);
    if (!m_showing) {
        PropDlgFlagGuard showing(m_showing);
        ShowRecordCore(entry->m_record, true, nullptr, entry->m_tabIndex, entry);
    }
    CQkPropPage *page = GetCurrentPage();
    if (!page || path[0] == 0)
        return;
    // The focus goes back down the stored path of control ids.
    QWidget *found = nullptr;
    QWidget *in = page;
    for (int id : path) {
        if (id == 0)
            break;
        QWidget *next = nullptr;
        for (auto *ctl : in->findChildren<CDataCtl *>()) {
            if (ctl->GetControlId() == id) {
                next = ctl;
                break;
            }
        }
        if (!next)
            return;   // the show's focus stays
        found = in = next;
    }
    if (auto *ctl = qobject_cast<CDataCtl *>(found)) {
        QWidget *edit = ctl->GetEditWnd();
        (edit ? edit : ctl)->setFocus(Qt::OtherFocusReason);
    }
}

void CPropertyDlg::CheckHistory()
{
    const int count = m_history.GetCount();
    for (int i = 0; i < count; ++i) {
        CPropGoBackRec *entry = nullptr;
        if (!m_history.GetAt(i, &entry) || !entry || !entry->m_record || entry->m_record->IsDeleted()
            || (entry->m_citation && entry->m_citation->IsDeleted())) {
            m_history.RemoveAll();
            break;
        }
        if (entry->HasNodeRefs())
            entry->Validate();
    }
    RecordHistoryIfValid();
    UpdateToolBarState();
}

CDataNode *CPropertyDlg::GetHistoryRecord() const
{
    CPropGoBackRec *entry = nullptr;
    return m_history.GetCurrent(&entry) && entry ? entry->m_record : nullptr;
}

void CPropertyDlg::ShowRecentIndividual()
{
    // Only entries at or before the current one count: the individual the
    // user last stood on, not one reached again by going back.
    if ((m_record && m_record->GetTypeId() == TypeId::INDI) || m_history.GetCount() == 0)
        return;
    for (int i = m_history.GetCurrentIndex(); i >= 0; --i) {
        CPropGoBackRec *entry = nullptr;
        if (!m_history.GetAt(i, &entry) || !entry || !entry->m_record)
            continue;
        if (entry->m_record->GetTypeId() == TypeId::INDI && !entry->m_record->IsDeleted()) {
            ShowRecord(entry->m_record);
            return;
        }
    }
}

void CPropertyDlg::GetRecentRecords(std::vector<CDataNode *> *list, int index)
{
    for (int i = m_history.GetCount() - 1; i >= 0; --i) {
        CPropGoBackRec *entry = nullptr;
        if (!m_history.GetAt(i, &entry) || !entry || !entry->m_record)
            continue;
        if (std::find(list->begin(), list->end(), entry->m_record) != list->end())
            continue;
        if (index >= 0 && int(list->size()) == index) {
            ShowField(entry->m_record, false, false);
            return;
        }
        list->push_back(entry->m_record);
        if (list->size() == 15)
            return;
    }
}

int CPropertyDlg::AppendRecentRecords(QMenu *menu)
{
    std::vector<CDataNode *> records;
    GetRecentRecords(&records, -1);
    if (records.empty())
        return 0;
    QMenu *recent = new QMenu(tr("Recent"), menu);
    recent->setObjectName(QStringLiteral("recent"));
    for (size_t i = 0; i < records.size(); ++i) {
        QAction *a = recent->addAction(PropRecordLabel(records[i]));
        a->setData(kRecentFirstId + int(i));
    }
    menu->addSeparator();
    menu->addMenu(recent);
    return int(records.size());
}

// ---- the menu ----

QString CPropertyDlg::CharacterMapProgram()
{
    for (const char *name : {"gucharmap", "kcharselect"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void CPropertyDlg::BuildMenu(QMenu *menu)
{
    if (m_citationMode) {
        BuildCitationMenu(menu);
        return;
    }
    auto add = [menu](QMenu *to, int id, const QString &text, bool enabled = true, const QString &tip = QString()) {
        QAction *a = to->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        if (!tip.isEmpty())
            a->setToolTip(tip);
        return a;
    };
    const QString later = tr("Not available yet");
    menu->setToolTipsVisible(true);
    QMenu *size = menu->addMenu(tr("Text Size"));
    size->setObjectName(QStringLiteral("textSize"));
    const int mainPoints = Prefs::razFont.lfHeight / 20;
    const int titlePoints = Prefs::razTitleFont.lfHeight / 20;
    const char *const sizeNames[] = {"Very Large", "Large", "Medium", "Small"};
    for (size_t i = 0; i < std::size(kPropTextSizes); ++i) {
        QAction *a = add(size, kPropTextSizes[i].id, tr(sizeNames[i]));
        a->setCheckable(true);
        a->setChecked(mainPoints == kPropTextSizes[i].mainPoints && titlePoints == kPropTextSizes[i].titlePoints);
    }
    size->addSeparator();
    add(size, MenuCustomSize, tr("Custom..."), GetPropBoxHost().HasApplication());
    menu->addSeparator();
    const bool accents = GetAccentPopupSink().OffersOptions();
    add(menu, MenuAccents, tr("Configure Language && Accent Characters..."), accents, accents ? QString() : later);
    const bool charMap = !CharacterMapProgram().isEmpty();
    add(menu, MenuCharMap, tr("Open Character Map"), charMap,
        charMap ? QString() : tr("No character map program (gucharmap or kcharselect) is installed"));
    const int kind = PropRecordKind(m_record);
    if (kind == 3) {
        menu->addSeparator();
        add(menu, MenuSourceCitations, tr("Show Source Record's Citations in Result Window"),
            CanShowSourceCitations());
    }
    menu->addSeparator();
    if (kind == 0 || kind == 1)
        add(menu, MenuSort, tr("Sort Family && Events in Date Order"));
    else
        add(menu, 0, tr("Sort"), false);
    add(menu, kind == 0 ? MenuParents : 0, tr("Open Parent Window"), kind == 0 && !m_citationMode);
    if (kind == 0 || kind == 1) {
        menu->addSeparator();
        const QString helpMissing = GetPropBoxHost().HelpUnavailableReason();
        add(menu, MenuHowToDelete, tr("How to Delete Records and Change Relationships..."), helpMissing.isEmpty(),
            helpMissing);
    }
    menu->addSeparator();
    add(menu, MenuCustomize, tr("Customize Property Box..."));
    add(menu, MenuOptions, tr("Options..."), GetPropBoxHost().HasApplication());
    // Items that show the pictures of their menu commands.
    static const struct
    {
        int item;
        int command;
    } kItemPictures[] = {{MenuAccents, CommandId::ConfigureAccents},
                         {MenuCharMap, CommandId::OpenCharacterMap},
                         {MenuParents, CommandId::PropParentsWindow},
                         {MenuHowToDelete, CommandId::HelpFinder}};
    for (QAction *a : menu->actions())
        for (const auto &picture : kItemPictures)
            if (a->data().toInt() == picture.item)
                a->setIcon(UiCommandIcon(picture.command, devicePixelRatioF()));
    AppendRecentRecords(menu);
}

void CPropertyDlg::RunMenuCommand(int id)
{
    if (m_citationMode) {
        RunCitationMenuCommand(id);
        return;
    }
    if (id >= kRecentFirstId && id < kRecentFirstId + 15) {
        std::vector<CDataNode *> records;
        GetRecentRecords(&records, id - kRecentFirstId);
        return;
    }
    for (const PropTextSize &size : kPropTextSizes) {
        if (size.id != id)
            continue;
        if (Prefs::razFont.lfHeight == size.mainPoints * 20 && Prefs::razTitleFont.lfHeight == size.titlePoints * 20)
            return;
        Prefs::razFont.lfHeight = size.mainPoints * 20;
        Prefs::razTitleFont.lfHeight = size.titlePoints * 20;
        if (Prefs::razTitleFont.lfWeight == 0)
            Prefs::razTitleFont.lfWeight = kFwBold;
        if (CPropBoxHost &host = GetPropBoxHost(); host.HasApplication())
            host.Broadcast(BroadcastHint::PropertyBoxFontsChanged);
        else
            RebuildFonts();
        return;
    }
    switch (id) {
    case MenuParents:
        OpenParentsWindow();
        return;
    case MenuSourceCitations:
        ShowSourceCitations();
        return;
    case MenuCustomSize:
    case MenuOptions:
        GetPropBoxHost().PostFrameMessage(6);
        return;
    case MenuAccents:
        GetAccentPopupSink().ShowAccentOptions(this);
        return;
    case MenuCharMap: {
        const QString program = CharacterMapProgram();
        if (!program.isEmpty())
            QProcess::startDetached(program, {});
        return;
    }
    case MenuCustomize:
        RunCustomize();
        return;
    case MenuHowToDelete:
        if (CPropBoxHost &host = GetPropBoxHost(); host.HelpUnavailableReason().isEmpty())
            host.ShowHelpTopic(QString::fromLatin1(kHowToDeleteHelpTopic));
        return;
    case MenuSort:
        CommitEdits(false);
        if (auto *ind = dynamic_cast<CIndRec *>(m_record))
            ind->CheckAndFixOrder(true, true);
        else if (auto *fam = dynamic_cast<CFamRec *>(m_record))
            fam->CheckAndFixOrder(true, true);
        return;
    default:
        return;
    }
}

void CPropertyDlg::RunCustomize()
{
    CommitEdits(false);
    const int current = GetCurrentTab();
    const int tab = current >= 0 ? TabNumber(current) : -1;
    const auto *source = dynamic_cast<const CSrcRec *>(m_record);
    CPdCustomizeDlg dlg(this, m_record ? PropRecordKind(m_record) : -1, tab == kPropAllTabNumber ? -1 : tab,
                        source && source->GetTemplate(), m_citationMode);
    dlg.SetFolders(m_layoutFolder, m_programLayoutFolder);
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    // Every box shows the new tabs: the layouts are read again.
    FreeTabCaches();
    if (CPropBoxHost &host = GetPropBoxHost(); host.HasApplication()) {
        host.Broadcast(BroadcastHint::PropertyBoxLayoutChanged);
        host.PostInstanceBroadcast(1);
    } else {
        RebuildFonts();
    }
}

void CPropertyDlg::OnMenuButton()
{
    if (m_menuOpen) {
        // The click that closed the menu does not open it again.
        m_menuOpen = false;
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("propertyBoxMenu"));
    BuildMenu(&menu);
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (QWidget *button = m_toolBar->widgetForAction(m_menuAction))
        at = button->mapToGlobal(QPoint(0, button->height()));
    m_menuOpen = true;
    UpdateToolBarState();
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    if (chosen) {
        RunMenuCommand(chosen);
        m_menuOpen = false;
        if (!m_docked)
            activateWindow();
        setFocus(Qt::OtherFocusReason);
    } else {
        QTimer::singleShot(200, this, [this] { m_menuOpen = false; });
    }
    UpdateToolBarState();
}

// ---- Go to Parent ----

CFamRec *CPropertyDlg::ChooseParentFamily(CRecordNode *individual)
{
    auto *ind = dynamic_cast<CIndRec *>(individual);
    if (!ind)
        return nullptr;
    QMenu menu(this);
    std::vector<CFamRec *> families;
    for (CFamRec *fam = ind->GetNextParentFamily(); fam; fam = ind->GetNextParentFamily(fam)) {
        QString name;
        fam->GetDisplayName(name, false, false, false, false, false);
        QAction *a = menu.addAction(tr("Go to ") + name);
        a->setData(703 + int(families.size()));
        families.push_back(fam);
    }
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (QWidget *button = m_toolBar->widgetForAction(m_toolBar->findChild<QAction *>(QString::number(CmdGoToParent))))
        at = button->mapToGlobal(QPoint(0, button->height()));
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    const int index = chosen - 703;
    return index >= 0 && index < int(families.size()) ? families[size_t(index)] : nullptr;
}

void CPropertyDlg::OnGoToParent(bool altHeld)
{
    if (altHeld)
        OpenParentsWindow();
    else
        GoToParent();
}

void CPropertyDlg::GoToParent()
{
    auto *ind = dynamic_cast<CIndRec *>(m_record);
    if (!ind)
        return;
    CFamRec *family = ind->GetNextParentFamily();
    if (family && ind->GetNextParentFamily(family)) {
        family = ChooseParentFamily(ind);
        if (!family)
            return;
    }
    CDataNode *parent = family ? PropPartnerOf(family, false) : nullptr;
    if (!parent) {
        AskToAddParent(ind, family);
        return;
    }
    CPropShowOptions options;
    options.family = family;
    ShowRecord(parent, true, &options);
}

CIndRec *CPropertyDlg::AskToAddParent(CIndRec *individual, CFamRec *family)
{
    QString name;
    individual->GetDisplayText(name, 0);
    const QString text = family ? tr("No parent found in selected family.  Add one now?")
                                : tr("No parent found for %1.  Add one now?").arg(name);
    CPdAddParentDlg dialog(this, text);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.Choice() == CPdAddParentDlg::ChoiceNone) {
        RestoreFocusAfterCommand();
        return nullptr;
    }
    const int choice = dialog.Choice();
    bool newFamily = false, cancelled = false;
    CIndRec *parent = nullptr;
    {
        // The parent, the family and the surname are one step.
        CUndoStep step(CQkParentDlg::kUndoCreateParent, 1);
        parent = individual->AddParent(&family, choice, choice == CPdAddParentDlg::ChoiceLinkExisting, &newFamily,
                                       &cancelled);
        if (parent && choice == CPdAddParentDlg::ChoiceFather && Prefs::autoAddSurnames)
            parent->InheritSurname(individual);
    }
    if (!parent && cancelled)
        return nullptr;
    CDataNode::BroadcastAndCommit();
    if (parent) {
        CPropShowOptions options;
        options.family = family;
        // A parent made here still needs a name: a docked box frames the field.
        ShowRecord(parent, true, &options, choice != CPdAddParentDlg::ChoiceLinkExisting);
    }
    return parent;
}

// ---------------------------------------------------------------- side dialogs

CQkParentDlg *CPropertyDlg::OpenParentsWindow()
{
    if (m_citationMode || !dynamic_cast<CIndRec *>(m_record))
        return nullptr;
    CommitEdits(true);
    if (!m_parentsWnd) {
        m_parentsWnd = new CQkParentDlg(this);
        connect(m_parentsWnd, &QObject::destroyed, m_toolBar, [this] { UpdateToolBarState(); });
        m_parentsWnd->RefreshOrClose(true);
        m_parentsWnd->show();
    } else {
        m_parentsWnd->RefreshOrClose(false);
        m_parentsWnd->raise();
    }
    UpdateToolBarState();
    return m_parentsWnd;
}

void CPropertyDlg::ToggleParentsWindow()
{
    if (m_parentsWnd)
        CloseSideDialogs();
    else
        OpenParentsWindow();
}

void CPropertyDlg::CloseSideDialogs()
{
    if (m_parentsWnd) {
        m_parentsWnd->CommitFields();
        CQkParentDlg *window = m_parentsWnd;
        m_parentsWnd = nullptr;
        delete window;
    }
    CloseWitnesses();
    CloseNamesWindow();
    CloseMediaViewer();
    UpdateToolBarState();
}

CPdNamePlusDlg *CPropertyDlg::OpenNamesDialog()
{
    if (m_citationMode || !dynamic_cast<CIndRec *>(m_record))
        return nullptr;
    CommitEdits(true);
    if (!m_namesWnd) {
        m_namesWnd = new CPdNamePlusDlg(this);
        m_namesWnd->show();
    } else {
        m_namesWnd->SetIndividual(false);
        m_namesWnd->raise();
    }
    return m_namesWnd;
}

CPdNamePlusDlg *CPropertyDlg::NamesWindow() const
{
    return m_namesWnd;
}

void CPropertyDlg::CloseNamesWindow()
{
    if (m_namesWnd) {
        m_namesWnd->CommitFields();
        CPdNamePlusDlg *window = m_namesWnd;
        m_namesWnd = nullptr;
        window->deleteLater();
        window->hide();
    }
}

CWitnessesDlg *CPropertyDlg::ShowWitnesses(CDataNode *fact)
{
    const int kind = m_record ? m_record->GetTypeId() : 0;
    if (m_citationMode || (kind != 3069 && kind != 3055))
        return nullptr;
    CommitEdits(true);
    if (!m_witnessesWnd) {
        m_witnessesWnd = new CWitnessesDlg(this);
        m_witnessesWnd->SetFact(fact, true);
        m_witnessesWnd->show();
    } else {
        m_witnessesWnd->SetFact(fact, false);
        m_witnessesWnd->raise();
    }
    return m_witnessesWnd;
}

CPdMediaViewDlg *CPropertyDlg::ShowMediaViewer(CDataNode *node)
{
    if (m_citationMode)
        return nullptr;
    CommitEdits(true);
    if (!m_mediaViewWnd) {
        m_mediaViewWnd = new CPdMediaViewDlg(this);
        m_mediaViewWnd->SetContextFromNode(node, true);
        m_mediaViewWnd->show();
    } else {
        m_mediaViewWnd->SetContextFromNode(node, false);
        m_mediaViewWnd->raise();
    }
    return m_mediaViewWnd;
}

void CPropertyDlg::FollowMediaEditor()
{
    if (!m_mediaViewWnd || !m_mediaEditor || !m_mediaContext)
        return;
    CDataNode *record = nullptr;
    CDataNode *node = nullptr;
    CDataRefPath *path = nullptr;
    m_mediaEditor->GetEditContext(&record, &node, &path);
    if (node)
        m_mediaViewWnd->SetContextFromNode(node, false);
}

CPdMediaViewDlg *CPropertyDlg::MediaViewer() const
{
    return m_mediaViewWnd;
}

void CPropertyDlg::CloseMediaViewer()
{
    if (m_mediaViewWnd) {
        CPdMediaViewDlg *window = m_mediaViewWnd;
        m_mediaViewWnd = nullptr;
        window->deleteLater();
        window->hide();
    }
}

CWitnessesDlg *CPropertyDlg::WitnessesWindow() const
{
    return m_witnessesWnd;
}

void CPropertyDlg::CloseWitnesses()
{
    if (m_witnessesWnd) {
        CWitnessesDlg *window = m_witnessesWnd;
        m_witnessesWnd = nullptr;
        RemoveEditor(window);
        window->deleteLater();
        window->hide();
    }
}

CQkParentDlg *CPropertyDlg::ParentsWindow() const
{
    return m_parentsWnd;
}
