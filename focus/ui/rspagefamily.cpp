#include "focus/ui/rspagefamily.h"

#include <QThread>

#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/colours.h"
#include "workspace/workspacehost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

constexpr int kFamPageGap = 34;          // between two panels
constexpr int kFamPageScrollInset = 10;  // panels keep clear of the scroll bar
constexpr int kFamPageFirstId = 3001;
constexpr int kFamPageWheelUnit = 40;    // wheel delta per line step
constexpr int kFamPageTabFill = 26;      // "Tab Fill"
constexpr int kFamPageLinkGap = 4;       // between the last panel and the add link

} // namespace

CRsPageFamily::CRsPageFamily(bool spouseMode, QWidget *parent) : CRsPageWnd(parent), m_spouseMode(spouseMode)
{
    setFocusPolicy(Qt::ClickFocus);
}

CRsPageFamily::~CRsPageFamily()
{
    // The panels (also those waiting for deletion) are child widgets that
    // QWidget deletes after this body: they must not call back into the page.
    for (CRsFamilyWnd *p : findChildren<CRsFamilyWnd *>(Qt::FindDirectChildrenOnly)) {
        p->ForgetPage();
        p->SetNext(nullptr);
    }
    m_firstPanel = nullptr;
}

CIndRec *CRsPageFamily::FocusPerson() const
{
    return Owner() ? Owner()->FocusPerson() : nullptr;
}

int CRsPageFamily::PanelCount() const
{
    int n = 0;
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        ++n;
    return n;
}

CRsFamilyWnd *CRsPageFamily::Panel(int index) const
{
    CRsFamilyWnd *p = m_firstPanel;
    for (; p && index > 0; --index)
        p = p->Next();
    return index == 0 ? p : nullptr;
}

int CRsPageFamily::ScrollPos() const
{
    return m_scroll ? m_scroll->value() : 0;
}

QList<CFamRec *> CRsPageFamily::Families() const
{
    CIndRec *focus = FocusPerson();
    if (!focus)
        return {};
    if (m_spouseMode)
        return focus->GetSpouseFamilies();
    QList<CFamRec *> out;
    for (CFamRec *f = focus->GetNextParentFamily(nullptr); f; f = focus->GetNextParentFamily(f))
        out.append(f);
    return out;
}

// ---------------------------------------------------------------------------
// Page operations

bool CRsPageFamily::CreatePage(QWidget *parent, const QRect &rect, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("QkRsPageFam"));
    setProperty("controlId", id);
    setGeometry(rect);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("QkRsPageFamScroll"));
    m_scroll->setRange(0, 0);
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) { OnScrollValue(v); });
    m_addLink = new CUTextLink(this);
    m_addLink->Create(this, false, QRect(0, 0, 10, 10), this, CUTextLink::ColourTable, kFamPageTabFill);
    m_addLink->setObjectName(QStringLiteral("addMoreRelativesLink"));
    m_addLink->hide();
    if (FocusPerson())
        Rebuild();
    return true;
}

void *CRsPageFamily::GetCurrentObject(const char *className)
{
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->SelectedSlot() >= 0)
            return p->GetSelectedRecord(className);
    return nullptr;
}

void CRsPageFamily::ClearSelection(bool alsoTitleBox)
{
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        p->ClearSelection();
    if (alsoTitleBox && Owner())
        Owner()->DeselectTitleBox();
}

void CRsPageFamily::SelectFocusPerson(bool focus)
{
    if (m_firstPanel)
        m_firstPanel->SelectRootSlot(focus);
}

void CRsPageFamily::SelectRecord(CRecordNode *record, bool focus)
{
    Q_UNUSED(focus);
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->SelectRecord(record))
            return;
}

void CRsPageFamily::EnterFromTabs(bool focus)
{
    if (m_firstPanel)
        m_firstPanel->SelectFirstPerson(focus);
}

CRsFamilyWnd *CRsPageFamily::SelectedPanel() const
{
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->SelectedSlot() >= 0)
            return p;
    return nullptr;
}

bool CRsPageFamily::CanMoveUp() const
{
    CRsFamilyWnd *panel = SelectedPanel();
    return panel && panel->CanMoveSelectedEarlier();
}

bool CRsPageFamily::CanMoveDown() const
{
    CRsFamilyWnd *panel = SelectedPanel();
    return panel && panel->CanMoveSelectedLater();
}

void CRsPageFamily::MoveUp()
{
    if (CRsFamilyWnd *panel = SelectedPanel())
        panel->MoveSelectedEarlier();
}

void CRsPageFamily::MoveDown()
{
    if (CRsFamilyWnd *panel = SelectedPanel())
        panel->MoveSelectedLater();
}

CRsFamilyWnd *CRsPageFamily::CreatePanel(CFamRec *family, int id)
{
    auto *panel = new CRsFamilyWnd(this, family, this);
    panel->setProperty("controlId", id);
    panel->setGeometry(0, 0, PanelWidth(), 10);
    if (!panel->RecalcLayout()) {
        panel->SetNext(nullptr);
        delete panel;
        return nullptr;
    }
    panel->FillBoxes();
    panel->resize(PanelWidth(), panel->GetTotalHeight());
    return panel;
}

void CRsPageFamily::DestroyPanel(CRsFamilyWnd *panel)
{
    UnlinkPanel(panel);
    panel->hide();
    // A panel may be destroyed from inside its own event handler (a click
    // that moves the focus person), so it goes once that handler returns.
    panel->deleteLater();
}

void CRsPageFamily::DestroyPanels()
{
    while (m_firstPanel)
        DestroyPanel(m_firstPanel);
    if (m_addLink)
        m_addLink->hide();
    if (m_scroll) {
        QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, 0);
        m_scroll->setValue(0);
        m_scroll->hide();
    }
    m_shownPos = 0;
}

void CRsPageFamily::UnlinkPanel(CRsFamilyWnd *panel)
{
    if (m_firstPanel == panel) {
        m_firstPanel = panel->Next();
    } else {
        for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
            if (p->Next() == panel) {
                p->SetNext(panel->Next());
                break;
            }
    }
    panel->SetNext(nullptr);
}

void CRsPageFamily::Rebuild()
{
    setUpdatesEnabled(false);
    try {
        DestroyPanels();
        if (FocusPerson()) {
            const QList<CFamRec *> families = Families();
            CRsFamilyWnd *last = nullptr;
            const auto append = [&](CFamRec *family, int id) {
                CRsFamilyWnd *panel = CreatePanel(family, id);
                if (!panel)
                    return;
                if (last)
                    last->SetNext(panel);
                else
                    m_firstPanel = panel;
                last = panel;
            };
            if (families.isEmpty())
                append(nullptr, kFamPageFirstId);
            for (int i = 0; i < families.size(); ++i)
                append(families[i], kFamPageFirstId + i);
            UpdateScrollRange(true);
            PlacePanels();
            for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next()) {
                p->ClearFamilyChanged();
                p->show();
            }
            PositionAddLink();
        }
    } catch (...) {
        // A record that cannot be read ends the rebuild here.
    }
    setUpdatesEnabled(true);
    update();
}

void CRsPageFamily::OnUpdate(BroadcastHint hint, void *object)
{
    if (hint == BroadcastHint::RootIndividualChanged || hint == BroadcastHint::RecordHintsStopping
        || hint == BroadcastHint::RecordHintsRestarted || hint == BroadcastHint::RecordHintItemChanged) {
        for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
            p->OnUpdate(hint, object);
        return;
    }
    if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::Refresh)
        return;
    if (!FocusPerson()) {
        DestroyPanels();
        update();
        return;
    }
    const QList<CFamRec *> families = Families();
    bool changed = false;
    bool reordered = false;
    if (!families.isEmpty()) {
        // Reconcile the chain with the families, in order; a family that
        // stays keeps its panel.
        CRsFamilyWnd *prev = nullptr;
        CRsFamilyWnd *pos = m_firstPanel;
        for (CFamRec *family : families) {
            CRsFamilyWnd *use = nullptr;
            if (pos && pos == m_firstPanel && !pos->Family()) {
                pos->SetFamily(family);
                use = pos;
                changed = true;
            } else if (pos && pos->Family() == family) {
                use = pos;
            } else {
                CRsFamilyWnd *found = pos ? pos->Next() : nullptr;
                while (found && found->Family() != family)
                    found = found->Next();
                if (found) {
                    UnlinkPanel(found);
                    reordered = changed = true;
                } else {
                    found = CreatePanel(family, kFamPageFirstId);
                    changed = true;
                    if (!found)
                        continue;
                }
                use = found;
                use->SetNext(pos);
                if (prev)
                    prev->SetNext(use);
                else
                    m_firstPanel = use;
            }
            prev = use;
            pos = use->Next();
        }
        while (pos) {
            CRsFamilyWnd *next = pos->Next();
            DestroyPanel(pos);
            pos = next;
            changed = true;
        }
    } else {
        if (!m_firstPanel) {
            m_firstPanel = CreatePanel(nullptr, kFamPageFirstId);
            changed = true;
        } else if (m_firstPanel->SetFamily(nullptr)) {
            changed = true;
        }
        while (m_firstPanel && m_firstPanel->Next()) {
            DestroyPanel(m_firstPanel->Next());
            changed = true;
        }
    }
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        p->OnUpdate(BroadcastHint::DataChanged, object);
    if (PlacePanels())
        changed = true;
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next()) {
        if (p->isHidden())
            p->show();
        if (p->IsFamilyChanged()) {
            p->update();
            p->ClearFamilyChanged();
        }
    }
    if (changed)
        LayoutPanels(true);
    else
        PositionAddLink();   // the name may have changed
    if (reordered)
        update();
}

// ---------------------------------------------------------------------------
// Placing and scrolling

int CRsPageFamily::PanelWidth() const
{
    if (m_scroll && m_scroll->isVisible())
        return qMax(0, width() - m_scroll->width() - kFamPageScrollInset);
    return width();
}

bool CRsPageFamily::PlacePanels()
{
    bool moved = false;
    int top = -ScrollPos();
    m_shownPos = ScrollPos();
    const int w = PanelWidth();
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next()) {
        const QRect r(0, top, w, p->GetTotalHeight());
        if (p->geometry() != r) {
            p->setGeometry(r);
            moved = true;
        }
        top = r.bottom() + 1 + kFamPageGap;
    }
    PositionAddLink();
    return moved;
}

bool CRsPageFamily::UpdateScrollRange(bool reset)
{
    if (m_inScrollRange || !m_scroll)
        return false;
    m_inScrollRange = true;
    const bool wasShown = !m_scroll->isHidden();
    int content = 0;
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        content += p->GetTotalHeight() + (p->Next() ? kFamPageGap : 0);
    if (m_firstPanel && m_addLink)
        content += AddLinkHeight() + 8;
    const int page = height();
    const bool shown = content > page;
    {
        QSignalBlocker block(m_scroll);
        m_scroll->setPageStep(qMax(1, page));
        m_scroll->setSingleStep(m_lineStep);
        m_scroll->setRange(0, shown ? content - page : 0);
        if (reset)
            m_scroll->setValue(0);
        const int sbw = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        m_scroll->setGeometry(width() - sbw, 0, sbw, height());
        m_scroll->setVisible(shown);
    }
    m_inScrollRange = false;
    return wasShown != shown;
}

void CRsPageFamily::LayoutPanels(bool allowRepeat)
{
    const int w = PanelWidth();
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->width() != w)
            p->resize(w, p->GetTotalHeight());
    if (UpdateScrollRange(false) && allowRepeat) {
        LayoutPanels(false);
        return;
    }
    PlacePanels();
    update();
}

void CRsPageFamily::OnScrollValue(int value)
{
    if (value == m_shownPos)
        return;
    PlacePanels();
    update();
}

void CRsPageFamily::ScrollTo(int position)
{
    if (!m_scroll)
        return;
    m_scroll->setValue(qBound(m_scroll->minimum(), position, m_scroll->maximum()));
}

void CRsPageFamily::ScrollIntoView(const QRect &globalRect)
{
    const QRect r(mapFromGlobal(globalRect.topLeft()), globalRect.size());
    int diff = 0;
    if (r.bottom() >= height())
        diff = r.bottom() + 1 - height();
    if (r.top() - diff < 0)
        diff = r.top();
    if (diff)
        ScrollTo(ScrollPos() + diff);
}

void CRsPageFamily::resizeEvent(QResizeEvent *event)
{
    CRsPageWnd::resizeEvent(event);
    LayoutPanels(true);
}

void CRsPageFamily::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // A remainder of the other direction is dropped.
    if ((m_wheelRemainder > 0) != (delta > 0))
        m_wheelRemainder = 0;
    const int total = m_wheelRemainder + delta;
    const int steps = total / kFamPageWheelUnit;
    m_wheelRemainder = total - steps * kFamPageWheelUnit;
    if (steps)
        ScrollTo(ScrollPos() - steps * m_lineStep);
}

// ---------------------------------------------------------------------------
// The "Add More Relatives for" link

int CRsPageFamily::AddLinkHeight() const
{
    return m_addLink ? QFontMetrics(m_addLink->GetFont()).height() : 0;
}

void CRsPageFamily::PositionAddLink()
{
    if (!m_addLink)
        return;
    CRsFamilyWnd *last = m_firstPanel;
    while (last && last->Next())
        last = last->Next();
    CIndRec *focus = FocusPerson();
    if (!last || !focus) {
        m_addLink->hide();
        return;
    }
    QString name = focus->GetName(0);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("[unnamed person]");
    // Refitted every time: a narrow page earlier left the link cut short,
    // and the same text again would keep that width.
    m_addLink->SetText(QStringLiteral("Add More Relatives for ") + name, false, false, true);
    const QRect panel = last->geometry();
    const int w = qMin(m_addLink->width(), qMax(0, panel.right() + 1 - panel.left()));
    m_addLink->setGeometry(panel.left(), panel.bottom() + 1 + kFamPageLinkGap, w, m_addLink->height());
    m_addLink->show();
    m_addLink->update();
}

void CRsPageFamily::ShowAddRelativesMenu(const QPoint *point)
{
    CIndRec *focus = FocusPerson();
    if (!focus)
        return;
    QPoint at;
    if (point)
        at = mapToGlobal(*point);
    else if (m_addLink)
        at = mapToGlobal(QPoint(m_addLink->geometry().left() + 4, m_addLink->geometry().bottom() + 1 - 2));
    QMenu menu(this);
    const struct { const char *text; int id; } items[] = {
        {"Add Parent...", kAddMenuParent}, {"Add Spouse...", kAddMenuSpouse}, {"Add Child...", kAddMenuChild}};
    for (const auto &item : items)
        menu.addAction(QString::fromLatin1(item.text))->setData(item.id);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cancel"))->setData(int(kAddMenuCancel));
    const int chosen = RunRecordMenu(&menu, at);
    if (chosen < kAddMenuParent || chosen > kAddMenuChild)
        return;
    try {
        // The Add menu's road, as the shell runs it (0 a parent, 1 a spouse, 2 a child).
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(WindowKind::AddRelative, WindowVerb::Open, focus, chosen - kAddMenuParent);
    } catch (...) {
        // The Add menu's road reports its own errors; nothing more here.
    }
}

void CRsPageFamily::OnLinkKeyDown(CUTextLink *link, int key, int, int)
{
    if (link != m_addLink)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        ShowAddRelativesMenu(nullptr);
    } else if (key == Qt::Key_Up) {
        CRsFamilyWnd *last = m_firstPanel;
        while (last && last->Next())
            last = last->Next();
        if (last)
            last->SelectAddRow(true);
    }
}

void CRsPageFamily::OnLinkClicked(CUTextLink *link, int, int x, int y)
{
    if (link != m_addLink)
        return;
    const QPoint point = m_addLink->mapTo(this, QPoint(x, y));
    ShowAddRelativesMenu(&point);
}

// ---------------------------------------------------------------------------
// Painting, mouse and keys

void CRsPageFamily::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Col_HasValues() ? Col_QColor(26) : QColor(Qt::white));
    const QPalette pal = QApplication::palette();
    for (CRsFamilyWnd *panel = m_firstPanel; panel && panel->Next(); panel = panel->Next()) {
        const QRect g = panel->geometry();
        const int T = g.bottom() + 1;
        const int L = g.left() + 80;
        const int R = g.right() + 1 - 80;
        if (L >= R - 1)
            continue;
        p.setPen(pal.color(QPalette::Light));
        p.drawPolyline(QPolygon({QPoint(L, T + 18), QPoint(L, T + 15), QPoint(R - 1, T + 15)}));
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(L + 1, T + 16, R - 1, T + 16);
        p.drawLine(L + 1, T + 17, R - 1, T + 17);
        p.setPen(pal.color(QPalette::Dark));
        p.drawPolyline(QPolygon({QPoint(L + 1, T + 18), QPoint(R - 1, T + 18), QPoint(R - 1, T + 14)}));
    }
}

void CRsPageFamily::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    ClearSelection(true);
    setFocus(Qt::MouseFocusReason);
}

void CRsPageFamily::focusInEvent(QFocusEvent *event)
{
    CRsPageWnd::focusInEvent(event);
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->SelectedSlot() >= 0) {
            p->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (m_firstPanel)
        m_firstPanel->setFocus(Qt::OtherFocusReason);
}

void CRsPageFamily::OnPanelKey(CRsFamilyWnd *panel, int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return;
    case Qt::Key_Home:
        if (!m_firstPanel || m_firstPanel->HasNoRootSlot() || m_firstPanel->IsRootSlotSelected()) {
            if (Owner())
                Owner()->SelectTitleBox(true, true);
        } else {
            m_firstPanel->SelectRootSlot(true);
        }
        return;
    case Qt::Key_Down:
        if (panel && panel->Next())
            panel->Next()->SelectFirstPerson(true);
        return;
    default:
        if (Owner())
            Owner()->HandleKey(key);
        return;
    }
}

// ---------------------------------------------------------------------------
// Record hints and pictures

bool CRsPageFamily::HasRecordHintWork() const
{
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->HasRecordHintWork())
            return true;
    return false;
}

bool CRsPageFamily::DoRecordHintWork()
{
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->AcquireNextHint())
            return true;
    return false;
}

void CRsPageFamily::OnRecordHintsChanged()
{
    const bool flash = Prefs::wdFwProminence == 1;
    bool highlighted = false;
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        highlighted = p->MarkNewHints(flash) || highlighted;
    if (!highlighted)
        return;
    // The flash: the new matches drawn inverted for a moment, then as usual.
    repaint();
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        p->repaint();
    QThread::msleep(100);
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        p->MarkNewHints(false);
}

bool CRsPageFamily::WantsThumbnails() const
{
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        if (p->HasPendingPictures())
            return true;
    return false;
}

void CRsPageFamily::OnThumbnailsReady()
{
    for (CRsFamilyWnd *p = m_firstPanel; p; p = p->Next())
        p->PollPictures();
}
