#include "media/ui/mediawnd.h"
#include "media/ui/keywordsdlg.h"

#include "core/ui/utshell.h"

#include "core/ui/messageservice.h"
#include "media/thumbloader.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/melinktooldlg.h"
#include "media/ui/melinktypedlg.h"
#include "core/ui/appmodal.h"
#include "recordlists/ui/recordpick.h"
#include "media/ui/melistpane.h"
#include "model/records/filenode.h"
#include "model/records/objrec.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/splitmgr.h"
#include "ui/uiappsink.h"
#include "recordlists/ui/taggrid.h"

#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The Preferences dialog's Media page (the Media Window's Options...).
constexpr int kMediaPrefsPage = 11;

constexpr int kWndMargin = 10;
// The window splits' slot of the bar between the list and the display pane,
// and how near either edge a remembered bar may come.
constexpr int kMediaWndSplitSlot = 1;
constexpr int kSplitMargin = 30;
constexpr int kWndUndoAddLink = 126;
constexpr int kWndUndoKeywords = 537;
constexpr int kWndMediaLink = 3088;
constexpr int kWndFrameRect = 3133;
constexpr int kWndOrder = 3172;
constexpr int kWndKeywords = 3153;

// The link-type dialog ("Create Link"), then the record picker of the chosen
// kind.
class CMeDefaultLinkTargetChooser final : public CMeLinkTargetChooser
{
public:
    bool ChooseLinkTarget(QWidget *parent, bool linkToWording, bool allowNoteOnly, CRecordNode **target) override
    {
        *target = nullptr;
        CMeLinkTypeDlg types(parent, linkToWording, allowNoteOnly);
        if (AppExecDialog(&types) != QDialog::Accepted)
            return false;
        int kind = -1;
        QString title;
        switch (types.Result()) {
        case CMeLinkTypeDlg::kIndividual: kind = 0; title = QStringLiteral("Select individual to link to..."); break;
        case CMeLinkTypeDlg::kFamily: kind = 1; title = QStringLiteral("Select family to link to..."); break;
        case CMeLinkTypeDlg::kSource: kind = 3; title = QStringLiteral("Select source to link to..."); break;
        case CMeLinkTypeDlg::kPlace: kind = 8; title = QStringLiteral("Select Place"); break;
        default: return true;   // a note of the media record itself
        }
        CDataNode *picked = PickRecordOfKind(parent, title, kind);
        *target = picked && picked->IsRecord() ? static_cast<CRecordNode *>(picked) : nullptr;
        return *target != nullptr;
    }
};

CMeDefaultLinkTargetChooser g_defaultLinkTargetChooser;
CMeLinkTargetChooser *g_linkTargetChooser = &g_defaultLinkTargetChooser;   // not owned

} // namespace

void SetMeLinkTargetChooser(CMeLinkTargetChooser *chooser)
{
    g_linkTargetChooser = chooser ? chooser : &g_defaultLinkTargetChooser;
}

CMeLinkTargetChooser &GetMeLinkTargetChooser()
{
    return *g_linkTargetChooser;
}

// ---------------------------------------------------------------------------

CMediaWnd::CMediaWnd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QK SubViewMedia"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Col_QColor(98));   // "Media Window Background"
    setPalette(pal);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(5);
    m_splitter->setChildrenCollapsible(false);
    m_list = new CMeListPane(this, m_splitter);
    m_display = new CMeDisplayPane(this, m_splitter);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_display);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({230, 600});
    // Where the user drops the bar, every later Media Window starts (kept
    // with the preferences' window splits).
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [](int position, int) { CUSplitMgr::SetSavedPosition(kMediaWndSplitSlot, position); });
    ApplyPaneMode();
}

CMediaWnd::~CMediaWnd()
{
    // The panes call back into this window while they go.
    delete m_splitter;
    m_splitter = nullptr;
    m_list = nullptr;
    m_display = nullptr;
}

CMeViewer *CMediaWnd::Viewer() const
{
    return m_display ? m_display->Viewer() : nullptr;
}

CMeThumbnailViewer *CMediaWnd::Thumbnails() const
{
    return m_display ? m_display->Thumbnails() : nullptr;
}

void CMediaWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CMediaWnd::Layout()
{
    if (!m_splitter)
        return;
    m_splitter->setGeometry(rect().adjusted(kWndMargin, kWndMargin, -kWndMargin, -kWndMargin));
    // Once it has its real width, the list starts where the user last left
    // the bar, or else wide enough for its filter row's cues ("Title",
    // "Keyword", "yyyy") and a usual title.
    if (m_listWidthSet)
        return;
    const int saved = CUSplitMgr::SavedPosition(kMediaWndSplitSlot);
    const int wanted = qMax(230, fontMetrics().averageCharWidth() * 60);
    const int width = m_splitter->width();
    if (saved >= 0 ? width >= saved + kSplitMargin : width > 2 * wanted) {
        m_listWidthSet = true;
        const int list = saved >= 0 ? qBound(kSplitMargin, saved, width - kSplitMargin) : wanted;
        m_splitter->setSizes({list, width - list - m_splitter->handleWidth()});
    }
}

// ---------------------------------------------------------------------------
// The list

void CMediaWnd::Fill(bool filtered, bool showListTab)
{
    m_listUpdating = true;
    m_list->FillList(filtered, m_linkFlags, showListTab);
    m_listUpdating = false;
    emit TitleChanged();
}

void CMediaWnd::BeginList(int kind)
{
    CommitEdits();
    m_listKind = kind;
    m_pending.clear();
    if (kind == 16 || kind == 17) {
        m_linkFlags = quint8((Prefs::mwLinkRecs ? MediaLinkFlags::Record : 0) | (Prefs::mwLinkFacts ? MediaLinkFlags::Facts : 0)
                             | (Prefs::mwLinkPlaces ? MediaLinkFlags::Places : 0)
                             | (Prefs::mwLinkSources ? MediaLinkFlags::Sources : 0)
                             | (Prefs::mwIncFamsWithInds ? MediaLinkFlags::SpouseFamilies : 0));
    }
}

void CMediaWnd::AddListItem(CDataNode *node)
{
    m_listUpdating = true;
    if (node)
        m_pending.append(node);
    m_listUpdating = false;
}

void CMediaWnd::EndList(bool filtered, CDataNode *select, bool force)
{
    Fill(filtered, true);
    if (select && m_list->SelectMedia(select) && (force || m_list->RowCount() == 1)) {
        ShowSelectedInViewer();
    } else {
        ResetDisplay(true);
    }
}

void CMediaWnd::ShowMediaOfKind(int recordKind, bool filtered)
{
    CommitEdits();
    m_pending.clear();
    switch (recordKind) {
    case 0: m_listKind = 2; break;
    case 1: m_listKind = 3; break;
    case 3: m_listKind = 6; break;
    case 8: m_listKind = 5; break;
    case -2: m_listKind = 4; break;
    default: m_listKind = 1; break;
    }
    Fill(filtered, true);
    ResetDisplay(true);
}

void CMediaWnd::SetKindAndFill(int kind, bool filtered, bool keepDisplay)
{
    CommitEdits();
    m_listKind = kind;
    m_pending.clear();
    Fill(filtered, true);
    if (keepDisplay) {
        m_display->SetDisplayMode(1, nullptr, -1, nullptr);
        if (m_list->LinkTool())
            m_list->LinkTool()->UpdateAvailability();
        m_display->ShowListSelection();
    } else {
        ResetDisplay(true);
    }
}

void CMediaWnd::ShowResultSet(CDataNode *record, CDataNode *select)
{
    if (record) {
        BeginList(19);
        AddListItem(record);
        EndList(false, select, false);
    } else {
        ShowMediaOfKind(-1, false);
    }
}

void CMediaWnd::Refill(bool filtered)
{
    Fill(filtered, false);
    if (!IsViewerShown())
        Thumbnails()->Refresh(false);
}

void CMediaWnd::ClearContents()
{
    m_pending.clear();
    m_display->ClearDisplay();
    m_list->ClearList();
    emit TitleChanged();
}

QString CMediaWnd::LongTitle() const
{
    QString title = m_list->MediaListCombo()->currentText();
    if (title.isEmpty())
        title = QStringLiteral("Media");
    if (m_list && const_cast<CMeListPane *>(m_list)->Filter().active)
        title += QStringLiteral(" (filtered)");
    return title + QStringLiteral(" - Multimedia Window");
}

QStringList CMediaWnd::CollectMediaKeywords()
{
    QStringList out = {QStringLiteral("Audio"), QStringLiteral("Document"), QStringLiteral("Picture"),
                       QStringLiteral("Video")};
    static const QRegularExpression separators(QStringLiteral("[,\\t\\r\\n]"));
    if (CDataNode *root = CDataNode::GetRecordRoot(7)) {
        for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
            const CDataNode *field = r->FindChild(kWndKeywords);
            if (!field)
                continue;
            QString text;
            field->GetText(text);
            for (QString word : text.split(separators)) {
                word = word.trimmed().left(40);
                if (!word.isEmpty() && !out.contains(word, Qt::CaseInsensitive))
                    out.append(word);
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

// ---------------------------------------------------------------------------
// Display

void CMediaWnd::SetPaneMode(int mode)
{
    CommitEdits();
    m_paneMode = std::clamp(mode, 0, 2);
    ApplyPaneMode();
}

void CMediaWnd::ApplyPaneMode()
{
    m_list->setVisible(m_paneMode != 2);
    m_display->setVisible(m_paneMode != 0);
    Layout();
    if (m_list->LinkTool())
        m_list->LinkTool()->UpdateAvailability();
}

bool CMediaWnd::IsViewerShown() const
{
    return m_display && m_display->IsViewerShown();
}

void CMediaWnd::ToggleViewPicture()
{
    CommitEdits();
    if (m_paneMode == 0)
        return;
    int index = -1;
    CMediaObject *media = m_list->GetSelectedMedia(&index, true);
    if (IsViewerShown())
        m_display->SetDisplayMode(1, nullptr, index, nullptr);
    else
        m_display->SetDisplayMode(0, media, index, nullptr);
    if (m_list->LinkTool())
        m_list->LinkTool()->UpdateAvailability();
}

void CMediaWnd::ShowSelectedInViewer()
{
    if (IsViewerShown())
        return;
    int index = -1;
    CMediaObject *media = m_list->GetSelectedMedia(&index, true);
    m_display->SetDisplayMode(0, media, index, nullptr);
    if (m_list->LinkTool())
        m_list->LinkTool()->UpdateAvailability();
}

void CMediaWnd::ShowThumbnails()
{
    if (!IsViewerShown())
        return;
    int index = -1;
    m_list->GetSelectedMedia(&index, false);
    m_display->SetDisplayMode(1, nullptr, index, nullptr);
    if (m_list->LinkTool())
        m_list->LinkTool()->UpdateAvailability();
}

void CMediaWnd::ResetDisplay(bool reset)
{
    if (reset) {
        ShowThumbnails();
        if (m_list->LinkTool())
            m_list->LinkTool()->UpdateAvailability();
    }
    m_display->ShowListSelection();
}

void CMediaWnd::CommitEdits()
{
    if (m_display)
        m_display->CommitFormEdits();
}

// ---------------------------------------------------------------------------
// Links

bool CMediaWnd::CanHoldMediaLinks(const CDataNode *node)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type || node->GetTypeId() == kWndMediaLink)
        return false;
    return type->FindChildById(kWndMediaLink) != nullptr;
}

bool CMediaWnd::HasLinkTo(const CDataNode *holder, const CObjRec *media)
{
    if (!holder || !media)
        return false;
    for (const CDataNode *c = holder->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == kWndMediaLink && !c->IsDeleted() && c->GetLinkedRecord() == media)
            return true;
    return false;
}

bool CMediaWnd::AddSimpleLinks(CRecordNode *target)
{
    QList<CObjRec *> media;
    for (CDataNode *row : m_list->SelectedRows())
        if (auto *rec = dynamic_cast<CObjRec *>(row))
            media.append(rec);
    if (media.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Links can only be added to media records."));
        return false;
    }
    const bool targetGiven = target != nullptr;
    if (!target) {
        if (!GetMeLinkTargetChooser().ChooseLinkTarget(this, true, false, &target) || !target)
            return false;
    }
    if (!CanHoldMediaLinks(target))
        return false;
    CUndoStep step(kWndUndoAddLink);
    int made = 0;
    CDataNode *first = nullptr;
    for (qsizetype i = 0; i < media.size(); ++i) {
        if (i == 0 && HasLinkTo(target, media[i]) && m_list->SelectedRows().size() == 1
            && UtMessageBox(this, QStringLiteral("You already have a link to this item.  Proceed anyway?"), QString(),
                            kMbOkCancel) != kIdOk)
            return false;
        if (CDataNode *link = media[i]->LinkRecordToMedia(target, QString())) {
            ++made;
            if (!first)
                first = link;
        }
    }
    CDataNode::BroadcastAndCommit();
    if (targetGiven && first) {
        if (IsViewerShown())
            m_display->Form()->SelectLink(first);
    } else if (made == 0) {
        UtMessageBox(this, QStringLiteral("No links were added."));
    } else {
        UtMessageBox(this, QStringLiteral("%1 link%2 added.").arg(made).arg(made == 1 ? QStringLiteral(" was")
                                                                                        : QStringLiteral("s were")));
    }
    return made > 0;
}

CDataNode *CMediaWnd::AddFrameLink(CDataNode *target, CMediaObject *media, const Rect &rect)
{
    auto *rec = dynamic_cast<CObjRec *>(media);
    if (!target || !rec)
        return nullptr;
    if (HasLinkTo(target, rec)
        && UtMessageBox(this, QStringLiteral("You already have a link to this item.  Proceed anyway?"), QString(),
                        kMbOkCancel) != kIdOk)
        return nullptr;
    CDataNode *link = nullptr;
    {
        CUndoStep step(kWndUndoAddLink);
        link = rec->LinkRecordToMedia(target, QString());
        if (!link)
            return nullptr;
        int highest = 0;
        for (CDataNode *other : rec->GetBackLinks())
            if (other != link)
                if (const CDataNode *order = other->FindChild(kWndOrder)) {
                    QString text;
                    order->GetText(text);
                    highest = std::max(highest, text.toInt());
                }
        if (CDataNode *order = link->AddChildOfType(kWndOrder))
            order->SetTextValue(QString::number(highest + 1));
        if (!rect.IsEmpty())
            if (auto *r = dynamic_cast<CRectNode *>(link->AddChildOfType(kWndFrameRect)))
                r->SetRect(rect);
    }
    if (!rect.IsEmpty())
        Viewer()->SetCurrentFrame(&rect, false);
    CDataNode::BroadcastAndCommit();
    m_display->Form()->Page2()->Reload();
    m_display->Form()->SelectLink(link);
    return link;
}

// ---------------------------------------------------------------------------
// Viewer sink

bool CMediaWnd::OnNewFrame(CMeViewer *viewer, CMediaObject *media, const Rect &pictureRect, CDataNode *record)
{
    if (viewer->GetFrameDisplay() == CMeViewer::kModeNewFrame)
        return m_display->Form()->AddLink(media, &pictureRect);
    if (viewer->GetFrameDisplay() == CMeViewer::kModeRecordFrame) {
        CMeLinkToolDlg *tool = m_list->LinkTool();
        if (!record && tool)
            record = tool->GetSelectedObject();
        if (tool)
            tool->EndFrameMode();
        if (!record || !record->IsRecord() || !CanHoldMediaLinks(record))
            return false;
        return AddFrameLink(record, media, pictureRect) != nullptr;
    }
    return false;
}

void CMediaWnd::OnFrameRectChanged(CMeViewer *, const Rect &pictureRect)
{
    m_display->Form()->SetLinkFrame(pictureRect);
}

int CMediaWnd::HitTestFrame(CMeViewer *viewer, Point p, Rect *pictureRect)
{
    if (viewer && viewer->GetMediaObject() != m_display->Form()->Media())
        return -1;
    Rect frame;
    const int row = m_display->Form()->Page2()->FindLinkRow(p, &frame);
    if (row >= 0 && pictureRect)
        *pictureRect = frame;
    return row;
}

void CMediaWnd::OnFrameClicked(CMeViewer *, int index, bool add)
{
    if (index >= 0)
        m_display->Form()->SelectLinkRow(index, add);
}

CDataNode *CMediaWnd::GetCurrentFrameLink(CMeViewer *)
{
    return m_display->Form()->Page2()->SelectedAnnotation();
}

void CMediaWnd::OnViewMediaRecord(CMeViewer *)
{
    CDataNode *node = m_list->GetSelectedMediaNode();
    if (node && node->IsRecord())
        emit PropertiesRequested(node);
}

void CMediaWnd::OnViewChanged(CMeViewer *)
{
    emit ZoomChanged(ZoomText());
}

QString CMediaWnd::ZoomText() const
{
    return QStringLiteral("%1%").arg(Viewer()->GetZoom());
}

void CMediaWnd::OnZoomBoxEdited(const QString &text)
{
    CommitEdits();
    // The number the text begins with (leading blanks skipped); empty: 100.
    const QString t = text.trimmed();
    qsizetype digits = 0;
    while (digits < t.size() && t.at(digits).isDigit())
        ++digits;
    Viewer()->SetZoom(t.isEmpty() ? 100 : t.left(digits).toInt());
}

bool CMediaWnd::OnContextMenu(CMeViewer *viewer, int, int x, int y)
{
    CDataNode *node = m_list->GetSelectedMediaNode();
    if (!node || !node->IsRecord())
        return false;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Show Thumbnails"), this, [this] { OnCommand(MediaCmd::TogglePictureView); });
    menu.addSeparator();
    const bool adding = viewer->GetFrameDisplay() == CMeViewer::kModeNewFrame;
    menu.addAction(adding ? QStringLiteral("Cancel Adding Frame Link") : QStringLiteral("Add Frame Link"), this,
                   [this] { OnCommand(MediaCmd::AddFrameLink); });
    menu.addAction(QStringLiteral("Add Simple Link"), this, [this] { AddSimpleLinks(nullptr); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("View Media Record"), this, [this, viewer] { OnViewMediaRecord(viewer); });
    menu.exec(viewer->viewport()->mapToGlobal(QPoint(x, y)));
    return true;
}

int CMediaWnd::OnDropRecord(CMeViewer *viewer, CMediaObject *media, CDataNode *record, bool frameLink)
{
    CommitEdits();
    if (!dynamic_cast<CObjRec *>(media)) {
        UtMessageBox(this, QStringLiteral("Links can only be added to media records."));
        return 0;
    }
    if (!record || !CanHoldMediaLinks(record))
        return 0;
    if (!frameLink)
        return AddFrameLink(record, media, Rect()) ? 1 : 0;
    if (media->GetKind() != CMediaObject::KindPicture)
        return 0;
    // The user draws the frame next; OnNewFrame makes the link for the record.
    CPrefs::ShowBeginnersHelp(10, 96);
    viewer->setFocus();
    viewer->SetFrameDisplay(CMeViewer::kModeRecordFrame, record);
    return 1;
}

int CMediaWnd::OnDropItem(CMeViewer *, CMediaObject *media, CDataNode *item)
{
    CommitEdits();
    if (!dynamic_cast<CObjRec *>(media)) {
        UtMessageBox(this, QStringLiteral("Links can only be added to media records."));
        return 0;
    }
    if (!item || !CanHoldMediaLinks(item))
        return 0;
    return AddFrameLink(item, media, Rect()) ? 1 : 0;
}

void CMediaWnd::OnFrameDisplayChanged(CMeViewer *, int mode)
{
    if (mode != CMeViewer::kModeRecordFrame && m_list->LinkTool() && m_list->LinkTool()->FrameMode())
        m_list->LinkTool()->EndFrameMode();
}

// ---------------------------------------------------------------------------
// Thumbnail sink

int CMediaWnd::GetItemCount(CMeThumbnailViewer *)
{
    return m_list->RowCount();
}

int CMediaWnd::GetItems(CMeThumbnailViewer *, std::vector<CMeThumbItem> &items, int first, bool *needLoad)
{
    const int count = m_list->RowCount();
    for (size_t i = 0; i < items.size(); ++i) {
        const int index = first + int(i);
        if (index < count)
            items[i].Set(CMeListPane::MediaOf(m_list->RowObject(index)), Rect(), nullptr, needLoad);
        else
            items[i].Clear();
    }
    return int(items.size());
}

void CMediaWnd::OnCurrentChanged(CMeThumbnailViewer *, int index)
{
    m_list->SelectRow(index, true, true, true);
}

void CMediaWnd::OnItemActivated(CMeThumbnailViewer *)
{
    ToggleViewPicture();
}

bool CMediaWnd::OnKeyDown(CMeThumbnailViewer *, int key, int, int)
{
    if (key != Qt::Key_Delete)
        return true;
    m_list->CanDelete(m_list->Grid());
    return false;
}

void CMediaWnd::OnContextMenu(CMeThumbnailViewer *viewer, int, int x, int y)
{
    const QList<CDataNode *> rows = m_list->SelectedRows();
    auto *single = rows.size() == 1 ? dynamic_cast<CObjRec *>(rows.first()) : nullptr;
    if (rows.isEmpty())
        return;
    QMenu menu(this);
    if (single) {
        menu.addAction(QStringLiteral("View Picture"), this, [this] { OnCommand(MediaCmd::TogglePictureView); });
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("Add Simple Link..."), this, [this] { AddSimpleLinks(nullptr); });
    menu.addAction(QStringLiteral("Keywords..."), this, [this] { OnCommand(MediaCmd::Keywords); });
    if (single) {
        QAction *refresh = menu.addAction(QStringLiteral("Refresh Thumbnail..."), this,
                                          [this] { OnCommand(MediaCmd::RefreshThumbnail); });
        refresh->setEnabled(single->GetKind() == CMediaObject::KindPicture);
        menu.addSeparator();
        menu.addAction(QStringLiteral("View Media Record"), this, [this] { OnCommand(MediaCmd::Properties); });
    }
    menu.exec(viewer->viewport()->mapToGlobal(QPoint(x, y)));
}

void CMediaWnd::SetItemSelected(CMeThumbnailViewer *, int index, bool select, bool exclusive)
{
    m_list->SelectRow(index, select, exclusive, true);
}

void CMediaWnd::SelectRange(CMeThumbnailViewer *, int from, int to, bool replace)
{
    for (int i = from; i <= to; ++i)
        m_list->SelectRow(i, true, replace && i == from, false);
    m_list->OnSelChanged(m_list->Grid());
}

bool CMediaWnd::IsItemSelected(CMeThumbnailViewer *, int index)
{
    return m_list->IsRowSelected(index);
}

int CMediaWnd::GetCurrentItem(CMeThumbnailViewer *, bool evenIfUnselected, bool *several)
{
    return m_list->CaretIndex(evenIfUnselected, several);
}

// ---------------------------------------------------------------------------
// Broadcast and commands

void CMediaWnd::OnUpdate(BroadcastHint hint, void *object)
{
    switch (hint) {
    case BroadcastHint::DataChanged: {
        if (!m_pending.isEmpty())
            m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                           [](CDataNode *n) { return n->IsDeleted(); }),
                            m_pending.end());
        m_list->OnUpdate(hint, object);
        // New or deleted records: lists of whole kinds are filled again.
        bool recordsCameOrWent = false;
        for (CRecordNode *r : GetCommittedRecords())
            if (r->IsDeleted() || r->GetRecordKind() == 7)
                recordsCameOrWent = true;
        if (recordsCameOrWent && (m_listKind == 1 || m_listKind == 2 || m_listKind == 3 || m_listKind == 6 || m_listKind == 9))
            Refill(m_list->Filter().active);
        break;
    }
    case BroadcastHint::ClearContents:
        ClearContents();
        break;
    case BroadcastHint::DataReloaded:
        ClearContents();
        m_list->OnUpdate(hint, object);
        break;
    case BroadcastHint::RecordDisplayChanged:
    case BroadcastHint::RecordListOptionsChanged:
    case BroadcastHint::ColumnsConfigured:
    case BroadcastHint::ColoursChanged:
        m_list->OnUpdate(hint, object);
        break;
    case BroadcastHint::EmbeddedItemChanged:
        Viewer()->OnMediaUpdate(hint, object);
        break;
    case BroadcastHint::MediaThumbnailSizeChanged:
    case BroadcastHint::NoteWindowChanged:
        m_display->OnUpdate(hint, object);
        break;
    default:
        break;
    }
}

bool CMediaWnd::OnCommand(int id)
{
    CMeViewer *viewer = Viewer();
    switch (id) {
    case MediaCmd::PaneLayout: {
        // From the menu: the same choice as the tool-bar button's drop-down.
        QMenu menu(this);
        FillDropDownMenu(&menu, id);
        if (UtCanShowModalBoxes())
            menu.exec(QCursor::pos());
        return true;
    }
    case MediaCmd::ListPaneOnly: SetPaneMode(0); return true;
    case MediaCmd::ListAndDisplayPanes: SetPaneMode(1); return true;
    case MediaCmd::DisplayPaneOnly: SetPaneMode(2); return true;
    case MediaCmd::TogglePictureView: ToggleViewPicture(); return true;
    case MediaCmd::SelectPrevious:
    case MediaCmd::SelectNext: {
        bool several = false;
        const int caret = m_list->CaretIndex(true, &several);
        const int next = caret + (id == MediaCmd::SelectNext ? 1 : -1);
        if (next >= 0 && next < m_list->RowCount())
            m_list->SelectRow(next, true, true, true);
        return true;
    }
    case MediaCmd::ZoomIn: if (IsViewerShown()) viewer->ZoomIn(); return true;
    case MediaCmd::ZoomOut: if (IsViewerShown()) viewer->ZoomOut(); return true;
    case MediaCmd::Autosize: viewer->ToggleFitToWindow(); emit ZoomChanged(ZoomText()); return true;
    case MediaCmd::FullSize: if (IsViewerShown()) viewer->SetZoom(100); return true;
    case MediaCmd::Grabber: viewer->SetPanMode(!viewer->IsPanMode()); return true;
    case MediaCmd::ShowTitlePane: m_display->ToggleTitlePane(); return true;
    case MediaCmd::AddFrameLink:
        CommitEdits();
        if (viewer->GetFrameDisplay() == CMeViewer::kModeNewFrame) {
            viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        } else {
            viewer->setFocus();
            viewer->SetFrameDisplay(CMeViewer::kModeNewFrame);
        }
        return true;
    case MediaCmd::SelectFrame:
        if (viewer->GetFrameDisplay() == CMeViewer::kModeEdit)
            viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        else if (!viewer->GetCurrentFrame().IsEmpty())
            viewer->SetFrameDisplay(CMeViewer::kModeEdit);
        return true;
    case MediaCmd::AddSimpleLink: CommitEdits(); AddSimpleLinks(nullptr); return true;
    case MediaCmd::Keywords: CommitEdits(); RunKeywordsForRecords(this, m_list->SelectedRows()); return true;
    case MediaCmd::Properties:
        if (CDataNode *node = m_list->GetSelectedMediaNode())
            emit PropertiesRequested(node);
        return true;
    case MediaCmd::GenerateKeywords: {
        if (UtMessageBox(this,
                         QStringLiteral("This command will add keywords such as 'Picture', 'Video', 'Audio' or "
                                        "'Document' to recognised types of Media records that do not currently have "
                                        "any keywords."),
                         QString(), kMbOkCancel) != kIdOk)
            return true;
        CUndoStep step(kWndUndoKeywords);
        if (CDataNode *root = CDataNode::GetRecordRoot(7))
            for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
                if (auto *rec = dynamic_cast<CObjRec *>(r); rec && rec->GetKeywordCount() == 0)
                    rec->SetTypeKeyword();
        CDataNode::BroadcastAndCommit();
        return true;
    }
    case MediaCmd::OpenInEditor:
    case MediaCmd::LocateOnDisk: {
        CommitEdits();
        int index = -1;
        CMediaObject *media = m_list->GetSelectedMedia(&index, true);
        if (!media)
            return true;
        // The path comes from the file: it reaches the desktop only through
        // the shell helpers, which never start programs or launchers.
        const QString path = media->GetFilePath();
        if (path.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
            || path.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
            UtOpenUrl(this, path);
        else if (QFileInfo::exists(path) && id == MediaCmd::LocateOnDisk)
            UtLocateFile(this, path);
        else if (QFileInfo::exists(path))
            UtOpenUrl(this, path);
        else
            media->FixMissingFile();
        return true;
    }
    case MediaCmd::RunMediaQuery:
        // The list pane's Find Using Query: the chosen query's results listed.
        m_list->FindUsingQuery();
        return true;
    case MediaCmd::Options:
        CommitEdits();
        GetUiAppSink().ShowPreferences(kMediaPrefsPage);
        return true;
    case MediaCmd::RefreshThumbnail: {
        int index = -1;
        CMediaObject *media = m_list->GetSelectedMedia(&index, true);
        if (media && media->GetOwner() && media->GetOwner()->IsRecord()
            && media->GetKind() == CMediaObject::KindPicture)
            CThumbLoader::RequestReload(media);
        return true;
    }
    case MediaCmd::EnableLinkTool:
        CommitEdits();
        Prefs::enableMediaLinkTool = m_list->CurrentTab() >= 0 && !Prefs::enableMediaLinkTool;
        if (Prefs::enableMediaLinkTool && m_paneMode != 1)
            SetPaneMode(1);
        m_list->UpdateLinkToolTab();
        return true;
    default:
        return false;
    }
}

bool CMediaWnd::FillDropDownMenu(QMenu *menu, int buttonId)
{
    if (buttonId != MediaCmd::PaneLayout || !menu)
        return false;
    static const struct
    {
        int id;
        const char *text;
        int mode;
    } kModes[] = {
        {MediaCmd::ListPaneOnly, "List Pane Only", 0},
        {MediaCmd::ListAndDisplayPanes, "List and Display Panes", 1},
        {MediaCmd::DisplayPaneOnly, "Display Pane Only", 2},
    };
    for (const auto &m : kModes) {
        QAction *action = menu->addAction(QString::fromLatin1(m.text));
        action->setObjectName(QString::number(m.id));
        action->setCheckable(true);
        action->setChecked(m_paneMode == m.mode);
        const int id = m.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    return true;
}

bool CMediaWnd::OnUpdateCommand(int id, bool *enabled, bool *checked)
{
    bool e = true, c = false;
    CMeViewer *viewer = Viewer();
    const bool viewerShown = IsViewerShown() && m_paneMode != 0;
    int index = -1;
    CMediaObject *media = m_list->GetSelectedMedia(&index, true);
    switch (id) {
    case MediaCmd::PaneLayout: break;
    case MediaCmd::ListPaneOnly: c = m_paneMode == 0; break;
    case MediaCmd::ListAndDisplayPanes: c = m_paneMode == 1; break;
    case MediaCmd::DisplayPaneOnly: c = m_paneMode == 2; break;
    case MediaCmd::TogglePictureView: e = m_paneMode != 0; break;
    case MediaCmd::SelectPrevious: e = m_list->CaretIndex(true, nullptr) > 0; break;
    case MediaCmd::SelectNext: {
        const int caret = m_list->CaretIndex(true, nullptr);
        e = caret >= 0 && caret + 1 < m_list->RowCount();
        break;
    }
    case MediaCmd::ZoomIn: case MediaCmd::ZoomOut: e = viewerShown; break;
    case MediaCmd::Autosize: c = viewer->IsFitToWindow(); break;
    case MediaCmd::FullSize: e = viewerShown; c = viewer->GetZoom() == 100; break;
    case MediaCmd::Grabber: c = viewer->IsPanMode(); break;
    case MediaCmd::ShowTitlePane: e = m_paneMode != 0 && m_display->CanToggleTitlePane(); c = !m_display->IsTitlePaneHidden(); break;
    case MediaCmd::AddFrameLink:
        e = viewerShown && media && media->GetKind() == CMediaObject::KindPicture;
        c = viewer->GetFrameDisplay() == CMeViewer::kModeNewFrame;
        break;
    case MediaCmd::AddFrameOnly: e = false; break;
    case MediaCmd::SelectFrame:
        e = viewerShown && !viewer->GetCurrentFrame().IsEmpty() && GetCurrentFrameLink(viewer);
        c = viewer->GetFrameDisplay() == CMeViewer::kModeEdit;
        break;
    case MediaCmd::AddSimpleLink: case MediaCmd::Keywords: e = !m_list->SelectedRows().isEmpty(); break;
    case MediaCmd::OpenInEditor: case MediaCmd::LocateOnDisk: e = media && !media->HasEmbeddedData(); break;
    case MediaCmd::EnableLinkTool: c = Prefs::enableMediaLinkTool; break;
    default:
        return false;
    }
    if (enabled)
        *enabled = e;
    if (checked)
        *checked = c;
    return true;
}
