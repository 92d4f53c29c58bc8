#include "focus/ui/focuswnd.h"
#include "hints/wdclient.h"

#include "focus/ui/rspagewnd.h"

#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "media/thumbloader.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

CFocusWnd::PageFactory &FocusPageFactory()
{
    static CFocusWnd::PageFactory factory;
    return factory;
}

// Colour slots of the program's colour table.
constexpr int kFocusFillSlot = 25;       // "Focus Window Fill"
constexpr int kFocusTabFillSlot = 26;    // "Tab Fill"

QColor FocusColour(int slot, QColor fallback)
{
    return Col_HasValues() ? Col_QColor(slot) : fallback;
}

ColorRef FocusColourRef(const QColor &c)
{
    return Rgb(c.red(), c.green(), c.blue());
}

// A page that is not part of the program yet: the page area with a line
// saying so, so that the tab is not mistaken for an empty family.
class CRsPageEmpty : public CRsPageWnd
{
public:
    explicit CRsPageEmpty(const QString &caption)
        : m_text(QStringLiteral("The %1 page is not available yet.").arg(caption))
    {
        setObjectName(QStringLiteral("notAvailablePage"));
        setProperty("notAvailableText", m_text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(96, 96, 96));
        p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }

private:
    QString m_text;
};

const char *const kFocusTabCaptions[4] = {"Spouses & Children", "Parents & Siblings", "Ancestors", "Descendants"};

} // namespace

void CFocusWnd::RegisterPageFactory(PageFactory factory)
{
    FocusPageFactory() = std::move(factory);
}

CFocusWnd::CFocusWnd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QK SubViewRelship"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The hand over the title box (mouseMoveEvent).
    setMouseTracking(true);
    const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    m_maxTitleWidth = dpiX * 9;
    m_hGap = dpiX / 10;
    m_vPad = dpiY / 10;
    m_lineGap = dpiY / 20;
    BuildTitleBox();
    m_customize = new CUTextLink(this);
    m_customize->Create(this, false, QRect(0, 0, 10, 10), this, CUTextLink::ColourTable, kFocusFillSlot);
    m_customize->SetText(QStringLiteral("Customize View..."));
    m_customize->setObjectName(QStringLiteral("customizeViewLink"));
    m_customize->setVisible(Prefs::fwCustomizeLink);
    m_tabs = new CUTabCtl(this);
    m_tabs->CreateWnd(0, 0, GetTabArea(), this, 70, nullptr, this);
    m_tabs->CreateHistoryButtons();
    for (int i = 0; i < 4; ++i)
        m_tabs->AddTab(QString::fromLatin1(kFocusTabCaptions[i]), i + 1);
    m_tabs->SetCurSel(0, true, 0);
    m_tabs->show();
    UpdateHistoryButtons();
    qApp->installEventFilter(this);
}

CFocusWnd::~CFocusWnd()
{
    ReleaseTitlePictures();
    if (m_listening && m_thumbSink)
        CThumbLoader::RemoveSink(m_thumbSink.get());
}

int CFocusWnd::CurrentTab() const
{
    return m_tabs ? m_tabs->GetCurSel() : -1;
}

CRsPageWnd *CFocusWnd::PageOfTab(int index) const
{
    return index >= 0 && index < 4 ? m_pages[size_t(index)] : nullptr;
}

CRsPageWnd *CFocusWnd::GetCurrentPage() const
{
    return PageOfTab(CurrentTab());
}

// ---------------------------------------------------------------------------
// Title box and layout

QRect CFocusWnd::GetTabArea() const
{
    QRect r;
    r.setLeft(10);
    r.setRight(qMax(10, width() - 10));
    r.setTop(m_titleRect.bottom() + 20);
    r.setBottom(qMax(qMax(r.top(), height() - 10), 250));
    if (m_tabs) {
        const QSize min = m_tabs->GetMinimumSize();
        if (r.width() < min.width())
            r.setWidth(min.width());
        if (r.height() < min.height())
            r.setHeight(min.height());
    }
    return r;
}

void CFocusWnd::Relayout()
{
    if (m_customize) {
        m_customize->setVisible(Prefs::fwCustomizeLink);
        m_customize->move(qMax(m_titleRect.right() + 10, width() - 10 - m_customize->width()), 4);
    }
    if (!m_tabs)
        return;
    m_tabs->SetBounds(GetTabArea());
    if (CRsPageWnd *page = GetCurrentPage()) {
        QRect pageRect;
        if (m_tabs->GetPageRect(&pageRect))
            page->setGeometry(pageRect);
    }
}

void CFocusWnd::OnLinkClicked(CUTextLink *link, int, int, int)
{
    if (link == m_customize)
        emit preferencesRequested(3);
}

void CFocusWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CFocusWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FocusColour(kFocusFillSlot, QColor(241, 239, 226)));
    PaintTitleBox(p);
}

// ---------------------------------------------------------------------------
// Pages

CRsPageWnd *CFocusWnd::CreatePage(int value)
{
    if (value < 1 || value > 4)
        return nullptr;
    CRsPageWnd *page = FocusPageFactory() ? FocusPageFactory()(value) : nullptr;
    if (!page)
        page = new CRsPageEmpty(QString::fromLatin1(kFocusTabCaptions[value - 1]));
    page->SetOwner(this);
    QRect pageRect;
    m_tabs->GetPageRect(&pageRect);
    if (!page->CreatePage(m_tabs, pageRect, 2000 + value)) {
        delete page;
        return nullptr;
    }
    return page;
}

void CFocusWnd::DiscardPage(int index)
{
    if (CRsPageWnd *page = PageOfTab(index)) {
        m_pages[size_t(index)] = nullptr;
        page->hide();
        page->deleteLater();
    }
}

void CFocusWnd::TabSelected(CUTabCtl *strip, int index, int value)
{
    if (index < 0 || index >= 4)
        return;
    if (!m_pages[size_t(index)])
        m_pages[size_t(index)] = CreatePage(index + 1);
    CRsPageWnd *page = m_pages[size_t(index)];
    if (!page)
        return;
    QRect pageRect;
    if (m_tabs && m_tabs->GetPageRect(&pageRect))
        page->setGeometry(pageRect);
    if (m_titleSelected)
        page->ClearSelection(false);
    page->show();
    page->Rebuild();
    if (value)
        SelectTitleBox(false, false);
    else if (!hasFocus())
        page->setFocus(Qt::OtherFocusReason);
    UpdateThumbnailSink();
    RequestRecordHintWork();
}

void CFocusWnd::TabLeaving(CUTabCtl *strip, int index)
{
    if (CRsPageWnd *page = PageOfTab(index))
        page->hide();
}

bool CFocusWnd::KeyDown(CUTabCtl *strip, int key, int repeat, int flags)
{
    if (key == Qt::Key_Up) {
        SelectTitleBox(true, true);
        return true;
    }
    if (key == Qt::Key_Down) {
        if (CRsPageWnd *page = GetCurrentPage())
            page->EnterFromTabs(true);
        return true;
    }
    return false;
}

void CFocusWnd::SetFocus(CUTabCtl *strip, QWidget *losing)
{
    SelectTitleBox(false, false);
}

ColorRef CFocusWnd::UnselectedFill()
{
    return FocusColourRef(FocusColour(kFocusTabFillSlot, QColor(255, 255, 255)));
}

ColorRef CFocusWnd::BackgroundColour()
{
    return FocusColourRef(FocusColour(kFocusFillSlot, QColor(241, 239, 226)));
}

// ---------------------------------------------------------------------------
// Focus person and selection

void CFocusWnd::SelectTitleBox(bool select, bool focus)
{
    if (select)
        emit currentRecordChanged();
    if (CRsPageWnd *page = GetCurrentPage())
        page->ClearSelection(false);
    if (select != m_titleSelected) {
        m_titleSelected = select;
        update(m_titleRect);
    }
    if (focus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

bool CFocusWnd::DeselectTitleBox()
{
    if (!m_titleSelected)
        return false;
    m_titleSelected = false;
    update();
    return true;
}

void CFocusWnd::SetRoot(CRecordNode *record, int tab, int mode, bool value, CRecordNode *extra)
{
    emit currentRecordChanged();
    if (record && (m_history.IsEmpty() || m_history.Current() != record))
        m_history.Add(record);
    if (mode == 3 && tab != 0 && tab != 1)
        mode = 0;
    if (tab == -1) {
        if (mode == 3)
            mode = 0;
        ShowRecord(record, mode, value);
        return;
    }
    ShowRecord(record, mode == 1 ? 1 : 0, mode == 1 ? value : false);
    if (tab >= 0 && tab < 4 && tab != CurrentTab())
        m_tabs->SetCurSel(tab, true, 0);
    switch (mode) {
    case 1:
        m_titleSelected = true;
        if (value)
            setFocus(Qt::OtherFocusReason);
        break;
    case 0:
        if (value)
            setFocus(Qt::OtherFocusReason);
        break;
    case 2:
        if (CRsPageWnd *page = GetCurrentPage())
            page->SelectFocusPerson(value);
        break;
    case 3:
        if (CRsPageWnd *page = GetCurrentPage())
            page->SelectRecord(extra, value);
        break;
    default:
        break;
    }
    update();
}

void CFocusWnd::ShowRecord(CRecordNode *record, int mode, bool value)
{
    m_focus = dynamic_cast<CIndRec *>(record);
    m_titleSelected = mode == 1;
    RefreshPictures();
    UpdateHistoryButtons();
    if (mode == 2) {
        if (CRsPageWnd *page = GetCurrentPage())
            page->SelectFocusPerson(value);
    } else if (value) {
        setFocus(Qt::OtherFocusReason);
    }
}

void CFocusWnd::RefreshPictures()
{
    BuildTitleBox();
    const int current = CurrentTab();
    for (int i = 0; i < 4; ++i) {
        if (!m_pages[size_t(i)])
            continue;
        if (i == current)
            m_pages[size_t(i)]->Rebuild();
        else
            DiscardPage(i);
    }
    Relayout();
    update();
    UpdateThumbnailSink();
    RequestRecordHintWork();
}

void CFocusWnd::RequestRecordHintWork()
{
    if (AreRecordHintsEnabled() && GetCurrentPage() && GetCurrentPage()->HasRecordHintWork())
        emit recordHintWorkWanted();
}

bool CFocusWnd::DoRecordHintWork()
{
    CRsPageWnd *page = GetCurrentPage();
    return page && page->DoRecordHintWork();
}

void CFocusWnd::UpdateHistoryButtons()
{
    if (!m_tabs)
        return;
    m_tabs->EnableBackButton(m_history.CanGoBack());
    m_tabs->EnableForwardButton(m_history.CanGoForward());
}

void CFocusWnd::ClearFocusPerson()
{
    m_focus = nullptr;
    m_titleSelected = false;
    RefreshPictures();
}

void CFocusWnd::ReleaseDocObjects()
{
    ClearFocusPerson();
    m_history.Clear();
    UpdateHistoryButtons();
}

void CFocusWnd::GoBack()
{
    if (CRecordNode *r = m_history.GoBack())
        ShowRecord(r, 1, true);
    emit currentRecordChanged();
}

void CFocusWnd::GoForward()
{
    if (CRecordNode *r = m_history.GoForward())
        ShowRecord(r, 1, true);
    emit currentRecordChanged();
}

void *CFocusWnd::GetCurrentObject(const char *className)
{
    if (m_titleSelected) {
        if (!m_focus)
            return nullptr;
        if (!className || !*className || qstrcmp(className, "CIndRec") == 0 || qstrcmp(className, "CRecordNode") == 0
            || qstrcmp(className, "CDataNode") == 0)
            return m_focus;
        return nullptr;
    }
    CRsPageWnd *page = GetCurrentPage();
    return page ? page->GetCurrentObject(className) : nullptr;
}

QString CFocusWnd::LongTitle() const
{
    QString text;
    if (m_focus)
        m_focus->GetDisplayText(text);
    return text + QStringLiteral(" - Focus Window");
}

bool CFocusWnd::HandleKey(int key)
{
    if (key == Qt::Key_Delete) {
        OnDelete();
        return true;
    }
    return false;
}

bool CFocusWnd::CanMoveUp() const
{
    const CRsPageWnd *page = GetCurrentPage();
    return !m_titleSelected && page && page->CanMoveUp();
}

bool CFocusWnd::CanMoveDown() const
{
    const CRsPageWnd *page = GetCurrentPage();
    return !m_titleSelected && page && page->CanMoveDown();
}

void CFocusWnd::MoveUp()
{
    if (CanMoveUp())
        GetCurrentPage()->MoveUp();
}

void CFocusWnd::MoveDown()
{
    if (CanMoveDown())
        GetCurrentPage()->MoveDown();
}

bool CFocusWnd::CanDelete()
{
    return dynamic_cast<CIndRec *>(static_cast<CDataNode *>(GetCurrentObject("CIndRec"))) != nullptr;
}

void CFocusWnd::OnDelete()
{
    auto *record = dynamic_cast<CIndRec *>(static_cast<CDataNode *>(GetCurrentObject("CIndRec")));
    if (!record)
        return;
    QString text;
    record->GetDisplayText(text);
    const QString type = record->GetFieldType() ? record->GetFieldType()->GetDisplayName() : QStringLiteral("Individual");
    const QString question =
        QStringLiteral("Careful!  Are you sure you want to delete the %1 record: %2?").arg(type, text);
    if (UtMessageBox(this, question, QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = CUndoLog::IsRecording() && !CUndoLog::IsStepOpen();
    if (opened)
        CUndoLog::BeginStep(489, 2);
    if (CDataNode *parent = record->GetParent())
        parent->DeleteChild(record);
    CDataNode::BroadcastAndCommit();
    if (opened)
        CUndoLog::EndStep();
    QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------
// Change broadcast

void CFocusWnd::OnUpdate(BroadcastHint hint, void *object)
{
    switch (hint) {
    case BroadcastHint::DataChanged: {
        if (!CDataNode::NoPendingDeletes() && m_focus && !m_focus->IsDeleted()) {
            m_history.PruneDeleted();
            if (m_history.IsEmpty() || m_history.Current() != m_focus)
                m_history.Add(m_focus);
            UpdateHistoryButtons();
        }
        try {
            if (!m_focus)
                break;
            if (m_focus->IsDeleted()) {
                ReleaseDocObjects();
                SetRoot(CDataNode::GetRootIndividual(), -1, 1, false, nullptr);
                break;
            }
            // A change of order (Move Up, its undo) or a relative deleted can
            // leave another record in the selected place: the Property Box
            // and the caption then follow the record now selected.
            void *const selected = GetCurrentObject(nullptr);
            BuildTitleBox();
            update();
            for (CRsPageWnd *page : m_pages)
                if (page)
                    page->OnUpdate(hint, object);
            UpdateThumbnailSink();
            RequestRecordHintWork();
            if (GetCurrentObject(nullptr) != selected)
                emit currentRecordChanged();
        } catch (...) {
            ReleaseDocObjects();
        }
        break;
    }
    case BroadcastHint::ClearContents:
        ReleaseDocObjects();
        break;
    case BroadcastHint::RootIndividualChanged:
        BuildTitleBox();
        update();
        for (CRsPageWnd *page : m_pages)
            if (page)
                page->OnUpdate(hint, object);
        break;
    case BroadcastHint::FontsChanged:
        BuildTitleBox();
        for (int i = 0; i < 4; ++i) {
            if (!m_pages[size_t(i)])
                continue;
            if (i == CurrentTab())
                m_pages[size_t(i)]->ApplyFonts();
            else
                DiscardPage(i);
        }
        Relayout();
        update();
        break;
    case BroadcastHint::RecordHintsStopping:
    case BroadcastHint::RecordHintsRestarted:
    case BroadcastHint::RecordHintItemChanged:
        for (CRsPageWnd *page : m_pages)
            if (page)
                page->OnUpdate(hint, object);
        if (hint == BroadcastHint::RecordHintsRestarted)
            RequestRecordHintWork();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Keys, mouse and focus

void CFocusWnd::SelectNextTab(bool back)
{
    const int count = m_tabs->Count();
    if (count <= 0)
        return;
    int index = CurrentTab();
    if (index < 0)
        index = back ? 0 : count - 1;
    index = back ? (index + count - 1) % count : (index + 1) % count;
    m_tabs->SetCurSel(index, true, 0);
}

bool CFocusWnd::IsCtrlTab(QEvent *event, bool *back)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
        return false;
    *back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    return true;
}

bool CFocusWnd::event(QEvent *event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab move through the tabs, wrapping.
    bool back = false;
    if (IsCtrlTab(event, &back)) {
        if (event->type() == QEvent::KeyPress)
            SelectNextTab(back);
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = PictureTipAt(help->pos());
        QRect area;
        for (int i = 0; i < int(m_pictures.size()) && area.isNull(); ++i)
            if (TitlePictureRect(i).contains(help->pos()))
                area = TitlePictureRect(i);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, area, 25000);
        return true;
    }
    return QWidget::event(event);
}

bool CFocusWnd::eventFilter(QObject *watched, QEvent *event)
{
    bool back = false;
    if (watched->isWidgetType() && IsCtrlTab(event, &back)) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == this || isAncestorOf(widget)) {
            if (event->type() == QEvent::KeyPress)
                SelectNextTab(back);
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CFocusWnd::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        if (m_titleSelected) {
            if (CRsPageWnd *page = GetCurrentPage())
                page->SelectFocusPerson(true);
        } else {
            SelectTitleBox(true, true);
        }
        return;
    case Qt::Key_Up:
        if (!m_titleSelected)
            SelectTitleBox(true, true);
        return;
    case Qt::Key_Down:
        if (m_titleSelected)
            m_tabs->setFocus(Qt::OtherFocusReason);
        else
            SelectTitleBox(true, true);
        return;
    case Qt::Key_Delete:
        OnDelete();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CFocusWnd::mousePressEvent(QMouseEvent *event)
{
    if (!m_focus)
        return;
    SelectTitleBox(m_titleRect.contains(event->position().toPoint()), true);
}

void CFocusWnd::mouseMoveEvent(QMouseEvent *event)
{
    // The title box is clicked like a link: the hand over it while there is
    // a focus person.
    const bool hand = m_focus && m_titleRect.contains(event->position().toPoint());
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void CFocusWnd::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton && m_focus && m_titleSelected && m_titleRect.contains(point))
        ShowRecordMenu(mapToGlobal(point), m_focus, nullptr, false);
}

void CFocusWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_focus && m_titleSelected && m_titleRect.contains(event->position().toPoint()))
        emit propertyBoxRequested();
}

void CFocusWnd::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    if (m_titleSelected)
        update(m_titleRect);
}

void CFocusWnd::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    if (m_titleSelected)
        update(m_titleRect);
}
