#include "hints/ui/wdlookupdlg.h"

#include "hints/wdhttp.h"
#include "hints/wdrequest.h"

#include "hints/wdclient.h"
#include "hints/wdrecord.h"

#include "core/ui/utshell.h"
#include "core/ui/modalservice.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"
#include "ui/colours.h"
#include "ui/commands/commandids.h"
#include "ui/fontsettings.h"
#include "ui/uiimages.h"
#include "websearch/ui/websearchuisink.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr int kColLink = 44;
constexpr int kColText = 45;
constexpr int kColFill = 46;

// The callout's measures (pixels).
constexpr int kPointer = 10;        // the pointer's height above the box
constexpr int kPointerHalf = 8;     // half its base
constexpr int kPad = 10;
constexpr int kLineGap = 4;
constexpr int kButton = 22;

CWdLookupDlg *g_popup = nullptr;
QPointer<QWidget> g_mainWindow;

QString FmpLineText(const CWdRec *e)
{
    const int n = e->fmpNew, a = e->fmpAccepted, r = e->fmpRejected;
    switch (Prefs::wdFmpMatchStatus) {
    case 2: return QStringLiteral("Findmypast accepted matches: %1").arg(a);
    case 3: return QStringLiteral("Findmypast matches (ex. rejects): %1").arg(n + a);
    case 4: return QStringLiteral("Findmypast rejected matches: %1").arg(r);
    case 5: return QStringLiteral("Findmypast matches (any): %1").arg(n + a + r);
    default: return QStringLiteral("Findmypast matches (new): %1").arg(n);
    }
}

QString MhLineText(const CWdRec *e)
{
    const int p = e->mhRecordPending + e->mhSmartPending;
    const int c = e->mhRecordConfirmed + e->mhSmartConfirmed;
    const int r = e->mhRecordRejected + e->mhSmartRejected;
    const QString star = e->mhValueAddText.isEmpty() ? QString() : QStringLiteral(" *");
    switch (Prefs::wdMhMatchStatus) {
    case 2: return QStringLiteral("MyHeritage confirmed matches: %1%2").arg(c).arg(star);
    case 3: return QStringLiteral("MyHeritage matches (ex. rejects): %1%2").arg(p + c).arg(star);
    case 4: return QStringLiteral("MyHeritage rejected matches: %1%2").arg(r).arg(star);
    case 5: return QStringLiteral("MyHeritage matches (any): %1%2").arg(p + c + r).arg(star);
    default: return QStringLiteral("MyHeritage matches (pending): %1%2").arg(p).arg(star);
    }
}

// Findmypast's count of the configured kind, answered or not.
int FmpCountOfKind(const CWdRec *e)
{
    switch (Prefs::wdFmpMatchStatus) {
    case 2: return e->fmpAccepted;
    case 3: return e->fmpNew + e->fmpAccepted;
    case 4: return e->fmpRejected;
    case 5: return e->fmpNew + e->fmpAccepted + e->fmpRejected;
    default: return e->fmpNew;
    }
}

bool MyHeritageFirst()
{
    return Prefs::wdProviderRankings[1] < Prefs::wdProviderRankings[0];
}

} // namespace

QString WdHintsOffText(bool findmypast)
{
    QString reason = WdServiceOffReason(findmypast ? WdService::Findmypast : WdService::MyHeritage);
    if (reason.isEmpty())
        reason = QStringLiteral("no service address is set");
    return QStringLiteral("%1 hints are off: %2 (Tools > Preferences, page \"Online Services\")")
        .arg(findmypast ? QStringLiteral("Findmypast") : QStringLiteral("MyHeritage"), reason);
}

void WdOpenHintPage(const QString &address, bool external)
{
    if (address.isEmpty())
        return;
    if (external)
        WebSearchOpenExternal(g_mainWindow, address);   // http and https with a host only
    else
        GetWebSearchUiSink().ShowInWebSearch(address);
}

bool CWdLookupDlg::OpenServiceMatches(CWdRec *entry, bool myHeritage)
{
    if (!entry)
        return false;
    if (myHeritage)
        WdOpenMyHeritagePage(entry);
    else
        WdOpenFindmypastPage(entry);
    return true;
}

void WdOpenFindmypastPage(const CWdRec *entry)
{
    QString address;
    if (entry && entry->GetFindmypastPageUrl(Prefs::wdFmpMatchStatus, &address))
        WdOpenHintPage(address, Prefs::wdLinksInExternalBrowser);
}

void WdOpenMyHeritagePage(const CWdRec *entry)
{
    QString address;
    // The link came from the relay's answer: only a web address is opened.
    if (entry && entry->GetMyHeritagePageUrl(Prefs::wdMhMatchStatus, &address) && WebSearchIsWebAddress(address))
        WdOpenHintPage(address, Prefs::wdLinksInExternalBrowser);
}

bool WdOnDetailsLinkClicked(const CWdRec *entry, const QString &address)
{
    if (!entry)
        return false;
    static const struct
    {
        const char *address;
        bool myHeritage;
        int kind;
    } kLinks[] = {{"FP-N", false, 1}, {"FP-A", false, 2}, {"FP-R", false, 4},
                  {"MH-N", true, 1},  {"MH-A", true, 2},  {"MH-R", true, 4}};
    for (const auto &link : kLinks) {
        if (address != QLatin1String(link.address))
            continue;
        QString page;
        const bool built = link.myHeritage ? entry->GetMyHeritagePageUrl(link.kind, &page)
                                           : entry->GetFindmypastPageUrl(link.kind, &page);
        // Whatever the preference says, these open in the desktop browser.
        if (!built || page.isEmpty() || !WebSearchIsWebAddress(page))
            return false;
        WdOpenHintPage(page, true);
        return true;
    }
    return false;
}

namespace {

// The window-layout kind of the record-hint results window.
constexpr int kWdDetailsLayout = 16;

// The details window's link sink: holds a reference of the entry while the
// window is open.
class CWdDetailsLinks final : public CQkRichEditDlgSink
{
public:
    explicit CWdDetailsLinks(CWdRec *entry) : m_entry(entry) { ++m_entry->refCount; }
    ~CWdDetailsLinks() override { CWdRec::Release(m_entry); }
    CWdDetailsLinks(const CWdDetailsLinks &) = delete;
    CWdDetailsLinks &operator=(const CWdDetailsLinks &) = delete;
    void OnWebLinkClicked(const QString &address) override { WdOnDetailsLinkClicked(m_entry, address); }

private:
    CWdRec *m_entry;
};

} // namespace

void WdShowMatchDetails(CWdRec *entry, CIndRec *individual, QWidget *parent)
{
    if (!entry)
        return;
    CIndRec *ind = individual ? individual
                              : dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), entry->recordId));
    if (!ind || ind->GetRecordId() != entry->recordId)
        return;
    CWdDetailsLinks links(entry);
    const CRichText text(WdMatchDetailsMarkup(entry, ind->GetDisplayName(DisplayNameOptions())), true);
    // Read-only, without the editing tool bar.
    CQkRichEditDlg dialog(parent ? parent : g_mainWindow.data());
    dialog.SetInitialText(text.text, &text.links);
    dialog.SetCaption(QStringLiteral("Automatic Internet Data Matching"));
    dialog.setWindowIcon(UiCommandIcon(CommandId::InfoWindow, dialog.devicePixelRatioF()));
    dialog.SetEditable(false);
    dialog.SetFormatBarShown(false);
    // The record-hint results window keeps a size of its own.
    dialog.SetWndLayout(CPrefs::GetWndLayout(kWdDetailsLayout, 0));
    dialog.SetLinkSink(&links);
    dialog.DoModal();
}

QString WdMatchDetailsMarkup(const CWdRec *e, const QString &name)
{
    QString text = QStringLiteral("<fs=\"+10\"><font=\"Calibri\",\"Swiss\",0>Match Details for ") + name
                   + QStringLiteral("</font></fs>\n");
    auto count = [](bool link, const char *address, int n) {
        return link ? QStringLiteral("<web=\"%1\",\"%2\">").arg(QLatin1String(address)).arg(n) : QStringLiteral("0");
    };
    auto findmypast = [&] {
        if (!WdIsFindmypastEnabled())
            return;
        text += QStringLiteral("\n<b>Findmypast matches</b>");
        if (!WdServiceOffReason(WdService::Findmypast).isEmpty()) {
            // Never asked: no zeros, but why.
            text += QStringLiteral("\n>") + WdHintsOffText(true) + QLatin1Char('\n');
            return;
        }
        const bool link = !e->fmpLink.isEmpty();
        text += QStringLiteral("\n>New:      \t") + count(link, "FP-N", e->fmpNew);
        text += QStringLiteral("\n>Accepted: \t") + count(link, "FP-A", e->fmpAccepted);
        text += QStringLiteral("\n>Rejected: \t") + count(link, "FP-R", e->fmpRejected);
        text += QLatin1Char('\n');
    };
    auto myheritage = [&] {
        if (!WdIsMyHeritageEnabled())
            return;
        text += QStringLiteral("\n<b>MyHeritage matches</b>");
        if (!WdServiceOffReason(WdService::MyHeritage).isEmpty()) {
            text += QStringLiteral("\n>") + WdHintsOffText(false) + QLatin1Char('\n');
            return;
        }
        const bool link = !e->mhLink.isEmpty();
        text += QStringLiteral("\n>Pending:   \t") + count(link, "MH-N", e->mhRecordPending + e->mhSmartPending);
        text += QStringLiteral("\n>Confirmed: \t") + count(link, "MH-A", e->mhRecordConfirmed + e->mhSmartConfirmed);
        text += QStringLiteral("\n>Rejected:  \t") + count(link, "MH-R", e->mhRecordRejected + e->mhSmartRejected);
        if (link && !e->mhValueAddText.isEmpty())
            text += QStringLiteral("\n><i>") + e->mhValueAddText + QStringLiteral("</i>");
        text += QLatin1Char('\n');
    };
    if (MyHeritageFirst()) {
        myheritage();
        findmypast();
    } else {
        findmypast();
        myheritage();
    }
    return text;
}

CWdLookupDlg::CWdLookupDlg(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("RecordHintCallout"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    for (CUTextLink &link : m_links) {
        link.Create(this, false, QRect(kPad, kPointer + kPad, 100, 16), this, CUTextLink::ColourTable, kColFill);
        link.SetTextColourIndexes(kColLink, kColLink);
        link.SetText(QStringLiteral("Provider X Matches: 0"));
        link.hide();
    }
    m_valueAdd = new QLabel(this);
    m_valueAdd->setAlignment(Qt::AlignCenter);
    m_valueAdd->setWordWrap(true);
    if (const QFont *font = GetPrefFont(9))
        m_valueAdd->setFont(*font);
    m_valueAdd->hide();
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("9999"));
    m_menuButton->setText(QStringLiteral("\u25BE"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setToolTip(QStringLiteral("Refresh Matches, View Match Details"));
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        if (!m_entry)
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Refresh Matches"))->setData(int(kRefreshMatches));
        menu.addAction(QStringLiteral("View Match Details..."))->setData(int(kViewDetails));
        const QPoint at = mapToGlobal(QPoint(m_frame.left(), m_frame.bottom()));
        RunMenuCommand(UtRunMenuForId(menu, at));
    });
    resize(220, 80);
}

CWdLookupDlg::~CWdLookupDlg()
{
    Detach();
    if (g_popup == this)
        g_popup = nullptr;
}

QRect CWdLookupDlg::Show(CWdLookupDlgSink *sink, CWdRec *entry, const QRect &badge, int slot, const QRect &box,
                         int count)
{
    if (slot < 0 && box.isEmpty()) {
        // The record menu's View Match Details...
        WdShowMatchDetails(entry, nullptr, g_mainWindow);
        return QRect();
    }
    if (isVisible() && sink == m_sink && entry == m_entry && badge == m_anchor && slot == m_slot)
        return GetOutlineScreenRect();
    Hide();
    m_sink = sink;
    m_slot = slot;
    m_anchor = badge;
    m_lastTotal = count;
    if (entry) {
        ++entry->refCount;
        m_entry = entry;
        UpdateLines();
    }
    return isVisible() ? GetOutlineScreenRect() : QRect();
}

void CWdLookupDlg::Close()
{
    Hide();
}

CWdLookupDlgSink *CWdLookupDlg::OpenSink() const
{
    return isVisible() ? m_sink : nullptr;
}

void CWdLookupDlg::Hide()
{
    hide();
    Detach();
}

void CWdLookupDlg::Detach()
{
    CWdLookupDlgSink *sink = m_sink;
    const QRect area = m_entry ? QRect(mapToGlobal(QPoint(0, 0)), size()) : QRect();
    m_sink = nullptr;
    m_slot = -1;
    m_anchor = QRect();
    if (m_entry) {
        CWdRec *entry = m_entry;
        m_entry = nullptr;
        CWdRec::Release(entry);
    }
    m_lastTotal = -1;
    if (sink)
        sink->OnLookupDlgClosed(area);
}

int CWdLookupDlg::TotalShown() const
{
    return m_entry && m_entry->state == CWdRec::kAnswered ? m_entry->GetMyHeritageCount() + m_entry->GetFindmypastCount() : 0;
}

void CWdLookupDlg::OnEntryUpdated()
{
    if (!m_entry || !isVisible())
        return;
    const int total = TotalShown();
    if (total != m_lastTotal || (m_busy && m_entry->state != CWdRec::kRefreshPending)) {
        m_lastTotal = total;
        UpdateLines();
        update();
    }
}

QRect CWdLookupDlg::GetOutlineScreenRect() const
{
    return QRect(mapToGlobal(m_frame.topLeft() - QPoint(0, kPointer)), QSize(m_frame.width(), m_frame.height() + kPointer));
}

void CWdLookupDlg::ChooseLines()
{
    const CWdRec *e = m_entry;
    m_lineCount = 0;
    // A service switched on without its address or key shows its "off" line.
    const bool fmpOff = !WdServiceOffReason(WdService::Findmypast).isEmpty();
    const bool mhOff = !WdServiceOffReason(WdService::MyHeritage).isEmpty();
    const bool fmp = WdIsFindmypastEnabled()
                     && (fmpOff || e->state != CWdRec::kAnswered || FmpCountOfKind(e) > 0 || !e->fmpAnswered);
    const bool mh = WdIsMyHeritageEnabled()
                    && (mhOff || e->GetMyHeritageCount() > 0 || e->state != CWdRec::kAnswered || !e->mhAnswered);
    if (fmp && mh && MyHeritageFirst()) {
        m_lineKinds[m_lineCount++] = kMyHeritage;
        m_lineKinds[m_lineCount++] = kFindmypast;
        return;
    }
    if (fmp)
        m_lineKinds[m_lineCount++] = kFindmypast;
    if (mh)
        m_lineKinds[m_lineCount++] = kMyHeritage;
}

void CWdLookupDlg::UpdateLines()
{
    if (!m_entry)
        return;
    const CWdRec *e = m_entry;
    ChooseLines();
    m_busy = !(e->state == CWdRec::kAnswered && e->fmpAnswered && e->mhAnswered);
    bool anyAnswer = false;
    for (int i = 0; i < m_lineCount; ++i) {
        const bool answered = e->state == CWdRec::kAnswered
                              && (m_lineKinds[i] == kFindmypast ? e->fmpAnswered : e->mhAnswered);
        const bool fmp = m_lineKinds[i] == kFindmypast;
        // A service without its address or key is never asked: its zero
        // would say nothing, so the line says why there are no hints.
        const bool off = !WdServiceOffReason(fmp ? WdService::Findmypast : WdService::MyHeritage).isEmpty();
        QString text;
        if (off)
            text = WdHintsOffText(fmp);
        else if (fmp)
            text = answered ? FmpLineText(e) : QStringLiteral("Findmypast searching...");
        else
            text = answered ? MhLineText(e) : QStringLiteral("MyHeritage searching...");
        const bool clickable = answered && !off;
        m_links[i].SetText(text, true, false, true);
        m_links[i].SetClickable(clickable);
        m_lineClickable[i] = clickable;
        anyAnswer = anyAnswer || clickable;
    }
    for (int i = 0; i < 2; ++i)
        m_links[i].setVisible(i < m_lineCount);
    m_menuButton->setEnabled(anyAnswer);
    QPalette palette = m_valueAdd->palette();
    palette.setColor(QPalette::WindowText, Col_QColor(kColText));
    m_valueAdd->setPalette(palette);
    if (!e->mhValueAddText.isEmpty() && WdIsMyHeritageEnabled() && e->mhAnswered) {
        m_valueAdd->setText(QStringLiteral("* ") + e->mhValueAddText);
        m_valueAdd->show();
    } else {
        m_valueAdd->clear();
        m_valueAdd->hide();
    }
    LayoutCallout();
    show();
}

void CWdLookupDlg::LayoutCallout()
{
    // The box fits the lines, the value-add text and the button.
    int width = 140;
    for (int i = 0; i < m_lineCount; ++i)
        width = qMax(width, m_links[i].width() + 2 * (kPad + kButton));   // centred, clear of the button
    int height = kPad;
    int lineHeight = m_lineCount ? m_links[0].height() : 0;
    height += m_lineCount * lineHeight + qMax(0, m_lineCount - 1) * kLineGap;
    int textHeight = 0;
    if (m_valueAdd->isVisible() || !m_valueAdd->text().isEmpty()) {
        width = qMax(width, qMin(360, m_valueAdd->sizeHint().width() + 2 * kPad));
        textHeight = m_valueAdd->heightForWidth(width - 2 * kPad);
        if (textHeight <= 0)
            textHeight = m_valueAdd->sizeHint().height();
        height += kLineGap + textHeight;
    }
    height = qMax(height + kPad, kButton + 6);
    m_frame = QRect(0, kPointer, width, height);
    int y = m_frame.top() + kPad;
    for (int i = 0; i < m_lineCount; ++i) {
        // Each line centred in the box (the button keeps its corner).
        m_links[i].move(m_frame.left() + (width - m_links[i].width()) / 2, y);
        y += lineHeight + kLineGap;
    }
    if (textHeight > 0)
        m_valueAdd->setGeometry(m_frame.left() + kPad, y, width - 2 * kPad, textHeight);
    m_menuButton->setGeometry(m_frame.right() - kButton - 3, m_frame.top() + 3, kButton, kButton - 2);
    resize(width, m_frame.bottom() + 1);

    // Under the badge: the box's centre below the badge's centre, the
    // pointer's tip at the badge's bottom; kept on the badge's screen.
    QPoint at(m_anchor.center().x() - width / 2, m_anchor.bottom() + 1);
    if (QScreen *screen = QGuiApplication::screenAt(m_anchor.center())) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width)));
    }
    move(at);

    QPainterPath path;
    path.addRoundedRect(QRectF(m_frame), 4, 4);
    const int tipX = qBound(kPointerHalf + 4, m_anchor.center().x() - at.x(), width - kPointerHalf - 4);
    QPolygon pointer({QPoint(tipX, 0), QPoint(tipX - kPointerHalf, kPointer + 1), QPoint(tipX + kPointerHalf, kPointer + 1)});
    QRegion shape = QRegion(path.toFillPolygon().toPolygon()).united(QRegion(pointer));
    setMask(shape);
}

void CWdLookupDlg::RefreshMatches()
{
    if (!m_entry)
        return;
    m_busy = true;
    m_menuButton->setEnabled(false);
    m_lineCount = 0;
    if (WdIsFindmypastEnabled())
        m_lineKinds[m_lineCount++] = kFindmypast;
    else if (WdIsMyHeritageEnabled())
        m_lineKinds[m_lineCount++] = kMyHeritage;
    for (int i = 0; i < 2; ++i) {
        m_links[i].SetText(QStringLiteral("refreshing..."), true, false, true);
        m_links[i].SetClickable(false);
        m_lineClickable[i] = false;
        m_links[i].setVisible(i < m_lineCount);
    }
    m_valueAdd->clear();
    m_valueAdd->hide();
    LayoutCallout();
    m_entry->RefreshMatches();
    repaint();
}

void CWdLookupDlg::RunMenuCommand(int command)
{
    if (!m_entry)
        return;
    if (command == kRefreshMatches) {
        RefreshMatches();
    } else if (command == kViewDetails) {
        // The callout goes away first: it must not float over the details.
        CWdRec *entry = m_entry;
        ++entry->refCount;
        Hide();
        WdShowMatchDetails(entry, nullptr, g_mainWindow);
        CWdRec::Release(entry);
    }
}

QStringList CWdLookupDlg::LineTexts() const
{
    QStringList lines;
    for (int i = 0; i < m_lineCount; ++i)
        lines << m_links[i].Text();
    return lines;
}

bool CWdLookupDlg::IsLineClickable(int index) const
{
    return index >= 0 && index < m_lineCount && m_lineClickable[index];
}

QString CWdLookupDlg::ValueAddText() const
{
    return m_valueAdd->isHidden() ? QString() : m_valueAdd->text();
}

bool CWdLookupDlg::IsMenuEnabled() const
{
    return m_menuButton->isEnabled();
}

void CWdLookupDlg::ClickLine(int index)
{
    if (!m_entry || !IsLineClickable(index))
        return;
    const CWdRec *e = m_entry;
    if (m_lineKinds[index] == kMyHeritage) {
        if (e->mhLink.isEmpty())
            return;
        WdOpenMyHeritagePage(e);
    } else {
        if (e->fmpLink.isEmpty())
            return;
        WdOpenFindmypastPage(e);
    }
    Hide();
}

void CWdLookupDlg::OnLinkClicked(CUTextLink *link, int, int, int)
{
    for (int i = 0; i < 2; ++i)
        if (link == &m_links[i])
            ClickLine(i);
}

void CWdLookupDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Col_QColor(kColFill));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(223, 223, 223), 1));
    QPainterPath path;
    path.addRoundedRect(QRectF(m_frame).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.drawPath(path);
}

void CWdLookupDlg::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Hidden once the pointer has left the callout (not into one of its lines).
    if (!geometry().contains(QCursor::pos()))
        Hide();
}

void RegisterRecordHintsUi(QWidget *mainWindow)
{
    g_mainWindow = mainWindow;
    if (!g_popup) {
        g_popup = new CWdLookupDlg(nullptr);
        // The callout stays on top of the program's windows: it goes as soon
        // as another window (a dialog, a menu, another program) takes the
        // focus, so it never covers what the user turned to.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, g_popup, [](QWindow *focus) {
            if (!g_popup || !g_popup->isVisible())
                return;
            const QWindow *main = g_mainWindow ? g_mainWindow->windowHandle() : nullptr;
            // Its own menu (Refresh Matches, View Match Details...) keeps it.
            const QWidget *popupMenu = QApplication::activePopupWidget();
            if (popupMenu && popupMenu->parentWidget() == g_popup)
                return;
            if (focus != main)
                g_popup->Close();
        });
    }
    WdSetRecordHintPopup(g_popup);
}

void UnregisterRecordHintsUi()
{
    if (WdGetRecordHintPopup() == g_popup)
        WdSetRecordHintPopup(nullptr);
    delete g_popup;
    g_popup = nullptr;
}
