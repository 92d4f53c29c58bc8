#include "propbox/pages/proppagemedia.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "media/ui/mediacommands.h"
#include "media/ui/copytoprojdlg.h"
#include "media/ui/mediainsert.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/records/filenode.h"
#include "prefs/prefvalues.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "propbox/pages/proplistrows.h"
#include "propbox/panels/mediaeditdlg.h"
#include "propbox/prophistory.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "ui/commands/windowrequest.h"
#include "workspace/workspacehost.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QClipboard>
#include <QCollator>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>

namespace {

enum : int {
    kMediaTypeLink = 3088, kMediaTypeFile = 3060, kMediaTypeFormat = 3061, kMediaTypeDate = 3134,
    kMediaTypeExclude = 3145, kMediaTypeCaption = 3146, kMediaTypeRect = 3133, kMediaTypeIndividual = 3069,
    kMediaTypeFamily = 3055, kMediaTypeSource = 3115, kMediaTypePlace = 3148, kMediaRecordKind = 7,
};
// Undo step kinds of the page's commands.
constexpr int kMediaUndoPreference = 43;
constexpr int kMediaUndoUnlink = 529;
constexpr int kMediaUndoDelete = 530;
constexpr int kMediaUndoFlags = 541;

CDataNode *MediaRowLink(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

QString MediaNodeText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out);
    return out;
}

// The exclusion of a link: 0 diagrams, 1 reports, 2 both, 3 none.
int MediaLinkExclusion(const CDataNode *link)
{
    const CDataNode *ex = link ? link->FindChild(kMediaTypeExclude) : nullptr;
    if (!ex)
        return 3;
    if (auto *e = dynamic_cast<const CEnumNode *>(ex))
        return e->GetIndex() >= 0 && e->GetIndex() <= 2 ? e->GetIndex() : 3;
    QString value;
    ex->GetText(value);
    return value.isEmpty() ? 3 : std::clamp(value.toInt(), 0, 2);
}

bool MediaLinkCaption(const CDataNode *link)
{
    return link && link->FindChild(kMediaTypeCaption);
}

// Sets the link's exclusion (3 removes it) as an edit, without committing.
void MediaLinkSetExclusion(CDataNode *link, int value)
{
    if (!link || MediaLinkExclusion(link) == value)
        return;
    CDataNode *field = link->FindChild(kMediaTypeExclude);
    if (value == 3) {
        if (field)
            link->DeleteChild(field);
        return;
    }
    if (!field)
        field = link->AddChildOfType(kMediaTypeExclude);
    if (auto *e = dynamic_cast<CEnumNode *>(field))
        e->SetIndex(value);
    else if (field)
        field->SetTextValue(QString::number(value));
}

// Sets or clears the link's caption flag as an edit, without committing.
void MediaLinkSetNoteAsCaption(CDataNode *link, bool on)
{
    if (!link || MediaLinkCaption(link) == on)
        return;
    CDataNode *field = link->FindChild(kMediaTypeCaption);
    if (!on) {
        link->DeleteChild(field);
        return;
    }
    field = link->AddChildOfType(kMediaTypeCaption);
    if (auto *e = dynamic_cast<CEnumNode *>(field))
        e->SetIndex(0);
    else if (field)
        field->SetTextValue(QStringLiteral("Y"));
}

CDateNode *MediaDate(const CDataNode *link)
{
    CDataNode *record = link ? link->GetLinkedRecord() : nullptr;
    return record ? dynamic_cast<CDateNode *>(record->FindChild(kMediaTypeDate)) : nullptr;
}

// The sort key of an age text: the leading number doubled, one more for a
// span, so 7 sorts before 7-8 before 8; no number sorts last.
long long MediaAgeKey(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int start = i;
    if (i < text.size() && text.at(i) == QLatin1Char('-'))
        ++i;
    const int digits = i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (i == digits)
        return LLONG_MAX;
    const long long number = text.mid(start, i - start).toLongLong();
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    return number * 2 + (i < text.size() && text.at(i) == QLatin1Char('-') ? 1 : 0);
}

// "Choose Destination": whether dropped media go to the source record or
// to the citation.
class CQkPropSrcOrCitDlg : public QDialog
{
public:
    explicit CQkPropSrcOrCitDlg(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("chooseDestination"));
        setWindowTitle(QCoreApplication::translate("CQkPropPageMedia", "Choose Destination"));
        auto *layout = new QVBoxLayout(this);
        auto *group = new QGroupBox(QCoreApplication::translate("CQkPropPageMedia", "Destination for Media"), this);
        auto *inner = new QVBoxLayout(group);
        source = new QRadioButton(QCoreApplication::translate("CQkPropPageMedia", "Source Record"), group);
        source->setObjectName(QStringLiteral("3118"));
        citation = new QRadioButton(QCoreApplication::translate("CQkPropPageMedia", "Citation"), group);
        citation->setObjectName(QStringLiteral("3119"));
        source->setChecked(true);
        inner->addWidget(source);
        inner->addWidget(citation);
        layout->addWidget(group);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
    bool CitationChosen() const { return citation->isChecked(); }

    QRadioButton *source = nullptr;     // child widget
    QRadioButton *citation = nullptr;   // child widget
};

} // namespace

CQkPropPageMedia::CQkPropPageMedia(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropListPage(owner, tabNumber, kPropPageMedia, parent)
{
    m_sortColumn = kSortDate;
    m_showFaces = Prefs::pdCloseup;
    m_pictureView = Prefs::pdOnePicOnly;
}

CQkPropPageMedia::~CQkPropPageMedia()
{
    m_drop.Revoke();
    if (m_viewer) {
        m_viewer->SetSink(nullptr);
        m_viewer->SetMediaObject(nullptr);
    }
    if (m_grid) {
        m_grid->ReleaseItems();
        m_grid->SetSink(nullptr);
    }
}

void CQkPropPageMedia::CreateContent(int *nextControlId, const CQkPropItemDef *)
{
    if (m_splitter)
        return;
    CQkPropPage::CreateContent(nextControlId, nullptr);
    m_splitter = NewSplitterForPanel(QStringLiteral("mediaTabSplit"));
    m_drop.Register(this, this);
    CDataNode *record = GetRecord();
    m_individual = record && record->GetTypeId() == kMediaTypeIndividual;
    const bool citationWindow = Owner() && Owner()->IsCitationWindow();
    if (citationWindow) {
        // "Show:" and the choice of the links listed, above the list.
        CreatePartChoice(QStringLiteral("media"));
    }

    m_list = new CColBox;
    m_list->Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleFullRowSelect | CTreeBox::kStyleSinkText, false,
                   Rect(0, 0, 300, 150), m_splitter, 5000, this, 16, 16);
    m_list->setObjectName(QStringLiteral("mediaList"));
    m_list->setMinimumHeight(6);
    // The page hears its new size before the splitter gives the list its
    // own: the columns are made again once the list has it, else the title
    // keeps the old narrow width beside an empty stretched last column.
    m_list->installEventFilter(this);
    m_list->Tree()->imageLists[0] = &RecordImageList();
    m_list->Tree()->imageLists[1] = &FieldImageList();
    m_list->Tree()->emptyText = tr("Drag media files here, or click Add Media");
    ApplyColumns();
    m_list->Header()->SetStretchLast(true);
    m_list->SetFont(font(), false);
    const int ids[] = {CommandId::MediaAdd, 0, CommandId::MediaEdit, 0, CommandId::MediaUnlinkDelete, 0,
                       CommandId::MediaHigherPreference, CommandId::MediaLowerPreference, 0,
                       CommandId::MediaToggleThumbnails, CommandId::MediaShowFace, CommandId::MediaOpenEditorPlayer,
                       CommandId::MediaViewMenu, 0, CommandId::MediaGoToRecord};
    const int size = Prefs::toolbarSize <= 0 ? 16 : (Prefs::toolbarSize == 1 ? 24 : 32);
    m_list->CreateToolBar(int(std::size(ids)), ids, QString(), QString(), this,
                          tr("Add Media"), tr("Edit"), size, size);
    // The buttons' pictures, cut from the strip at the bar's size.
    if (CDlgToolBar *bar = m_list->ToolBar()) {
        int cell = 0;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            QAction *a = bar->ButtonAt(i);
            if (a && !a->isSeparator())
                a->setIcon(QIcon(UiLoadStripCell(QStringLiteral("toolbar-870.svg"), cell++, QSize(size, size),
                                                 devicePixelRatioF())));
        }
    }
    if (CDlgToolBar *bar = m_list->ToolBar()) {
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            QAction *a = bar->ButtonAt(i);
            if (!a || a->isSeparator())
                continue;
            switch (a->data().toInt()) {
            case CommandId::MediaAdd: a->setToolTip(tr("Add Media")); break;
            case CommandId::MediaEdit: a->setToolTip(tr("Edit Media")); break;
            case CommandId::MediaUnlinkDelete: a->setToolTip(tr("Unlink/Delete Media")); break;
            case CommandId::MediaHigherPreference: a->setToolTip(tr("Higher Preference")); break;
            case CommandId::MediaLowerPreference: a->setToolTip(tr("Lower Preference")); break;
            case CommandId::MediaToggleThumbnails: a->setToolTip(tr("Toggle Picture/Thumbnail View")); break;
            case CommandId::MediaShowFace: a->setToolTip(tr("Show Face")); break;
            case CommandId::MediaOpenEditorPlayer: a->setToolTip(tr("Open in Editor/Player")); break;
            case CommandId::MediaViewMenu: a->setToolTip(tr("Menu")); break;
            case CommandId::MediaGoToRecord:
                a->setToolTip(tr("Go To Media Record"));
                a->setVisible(!citationWindow);
                break;
            default: break;
            }
        }
    }
    m_splitter->addWidget(m_list);

    m_lower = new QStackedWidget(m_splitter);
    m_grid = new CMeThumbnailViewer(m_lower);
    m_grid->setObjectName(QStringLiteral("766"));
    m_grid->SetSink(this);
    m_grid->multiSelect = true;
    m_grid->framesMode = m_showFaces;   // framed cells; an individual's captions give date and age
    m_grid->SetThumbSize(Prefs::pdThumbsize, false);
    m_viewer = new CMeViewer(m_lower);
    m_viewer->setObjectName(QStringLiteral("9999"));
    m_viewer->SetSink(this);
    // The picture (or the message of a missing file) in the middle.
    m_viewer->centre = true;
    m_viewer->SetFitToWindow(true);
    m_lower->addWidget(m_grid);
    m_lower->addWidget(m_viewer);
    m_lower->setCurrentWidget(m_pictureView ? static_cast<QWidget *>(m_viewer) : m_grid);
    // The bar and the pictures below it keep 46 pixels however far the
    // bar is dragged down.
    m_lower->setMinimumHeight(46 - m_splitter->handleWidth());
    m_splitter->addWidget(m_lower);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    layout()->addWidget(m_splitter);
    m_syncing = false;
}

void CQkPropPageMedia::ApplyColumns()
{
    if (!m_list)
        return;
    // The title takes what the others leave, but at least twice the date.
    const QFontMetrics fm(font());
    const int fmt = fm.horizontalAdvance(QStringLiteral("jpeg")) + 16;
    const int pref = fm.horizontalAdvance(QStringLiteral("Pref")) + 18;
    const int date = fm.horizontalAdvance(QStringLiteral("...1986")) + 16;
    const int age = fm.horizontalAdvance(QStringLiteral("88-88")) + 16;
    const int flags = 16 + 51;
    const int others = fmt + pref + date + flags + (m_individual ? age : 0);
    const int title = std::max(2 * date, m_list->width() - 4 - others);
    if (m_individual) {
        const int edges[] = {title, title + fmt, title + fmt + pref, title + fmt + pref + date,
                             title + fmt + pref + date + age, -1};
        m_list->SetColumns(tr("Media\tFmt\tPref\tDate\tAge\tFlags"), 0, 6, edges);
    } else if (m_partChoice) {
        // The citation mark takes the format's width.
        const int narrower = std::max(2 * date, title - fmt);
        const int edges[] = {narrower, narrower + fmt, narrower + fmt + pref, narrower + fmt + pref + date,
                             narrower + fmt + pref + date + flags, -1};
        m_list->SetColumns(tr("Media\tFmt\tPref\tDate\tFlags\tCit."), 0, 6, edges);
    } else {
        const int edges[] = {title, title + fmt, title + fmt + pref, title + fmt + pref + date, -1};
        m_list->SetColumns(tr("Media\tFmt\tPref\tDate\tFlags"), 0, 5, edges);
    }
    m_list->Header()->SetStretchLast(true);
}

void CQkPropPageMedia::resizeEvent(QResizeEvent *event)
{
    CQkPropPage::resizeEvent(event);
    ApplyColumns();
}

bool CQkPropPageMedia::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::Resize)
        ApplyColumns();
    return CQkPropListPage::eventFilter(watched, event);
}

// ---- rows ----

CDataNode *CQkPropPageMedia::RowLink(int index) const
{
    return m_list ? MediaRowLink(m_list->Tree()->GetItemAtRow(index)) : nullptr;
}

QStringList CQkPropPageMedia::Headings() const
{
    if (m_individual)
        return {"Media", "Fmt", "Pref", "Date", "Age", "Flags"};
    if (m_partChoice)
        return {"Media", "Fmt", "Pref", "Date", "Flags", "Cit."};
    return {"Media", "Fmt", "Pref", "Date", "Flags"};
}

QString CQkPropPageMedia::RowText(int index, int column) const
{
    return m_list ? CellText(m_list->Tree()->GetItemAtRow(index), column) : QString();
}

int CQkPropPageMedia::RowUserType(int index) const
{
    CTreeBoxItem *row = m_list ? m_list->Tree()->GetItemAtRow(index) : nullptr;
    return row ? int(row->key) : 0;
}

CDataNode *CQkPropPageMedia::AddTarget(bool toCitation) const
{
    CDataNode *record = Owner() ? Owner()->GetRecord() : nullptr;
    if (!record)
        return nullptr;
    return toCitation ? ShownCitation() : record;
}

std::vector<CDataNode *> CQkPropPageMedia::LinkOwners() const
{
    std::vector<CDataNode *> owners;
    CDataNode *record = Owner() ? Owner()->GetRecord() : nullptr;
    if (!record)
        return owners;
    const int choice = PartChoiceIndex();
    if (choice == 0 || choice == 1)
        owners.push_back(record);
    if (CDataNode *citation = ShownCitation(); citation && (choice == 0 || choice == 2))
        owners.push_back(citation);
    return owners;
}

CDataNode *CQkPropPageMedia::CurrentLink() const
{
    if (!m_list || !Owner() || !Owner()->GetRecord())
        return nullptr;
    CTreeBoxItem *caret = m_list->Tree()->Caret();
    return caret && caret->selected ? MediaRowLink(caret) : nullptr;
}

QString CQkPropPageMedia::AgeText(CDataNode *individual, CDataNode *mediaRecord)
{
    auto *ind = dynamic_cast<CIndRec *>(individual);
    CDateNode *birth = ind ? ind->GetBirthDate() : nullptr;
    auto *date = mediaRecord ? dynamic_cast<CDateNode *>(mediaRecord->FindChild(kMediaTypeDate)) : nullptr;
    if (!birth || !date || birth->IsEmpty() || date->IsEmpty())
        return QString();
    int lower = 0, upper = 0;
    if (!date->GetAgeSpan(*birth, lower, upper))
        return QString();
    QString text = lower == upper ? QString::number(lower) : QStringLiteral("%1-%2").arg(lower).arg(upper);
    if (lower < 0)
        text += QStringLiteral(" (!)");
    return text;
}

QString CQkPropPageMedia::CellText(CTreeBoxItem *row, int column) const
{
    CDataNode *link = MediaRowLink(row);
    CDataNode *record = link ? link->GetLinkedRecord() : nullptr;
    if (!record)
        return QString();
    const int flagsColumn = m_individual ? 5 : 4;
    QString text;
    switch (column) {
    case 0:
        text = MediaNodeText(record);
        break;
    case 1: {
        CDataNode *file = record->FindChild(kMediaTypeFile);
        text = MediaNodeText(file ? file->FindChild(kMediaTypeFormat) : nullptr);
        break;
    }
    case 2:
        text = QString::number(link->GetSiblingIndex() + 1);
        break;
    case 3:
        if (CDateNode *date = MediaDate(link))
            date->GetDisplayText(text, 10);
        break;
    default:
        if (m_individual && column == 4) {
            text = AgeText(Owner() ? Owner()->GetRecord() : nullptr, record);
        } else if (m_partChoice && column == 5) {
            // "S" for a link of the source record itself, "C" for the citation's.
            text = link->GetParent() == (Owner() ? Owner()->GetRecord() : nullptr) ? QStringLiteral("S") : QStringLiteral("C");
        } else if (column == flagsColumn) {
            // The flags as short marks: excluded from diagrams, from
            // reports, link note as caption.
            const int ex = MediaLinkExclusion(link);
            QStringList marks;
            if (ex == 0 || ex == 2)
                marks << tr("D");
            if (ex == 1 || ex == 2)
                marks << tr("R");
            if (MediaLinkCaption(link))
                marks << tr("C");
            text = marks.join(QLatin1Char(' '));
        }
        break;
    }
    int start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

QString CQkPropPageMedia::GetCellText(CColBox *, CTreeBoxItem *row, QString &out, quintptr, int column, int,
                                      QPainter *, Size *)
{
    out = CellText(row, column);
    // A date column too narrow for its date shows "..." and the year.
    if (column == 3 && !out.isEmpty() && m_list) {
        const int width = m_list->Header()->GetColumnWidth(3, true);
        const QFontMetrics fm(m_list->font());
        if (width > 0 && fm.horizontalAdvance(out) + 8 > width) {
            if (CDateNode *date = MediaDate(MediaRowLink(row))) {
                const int year = date->GetYear();
                if (year != 0)
                    out = QStringLiteral("...") + QString::number(year);
            }
        }
    }
    return out;
}

void CQkPropPageMedia::FillList()
{
    if (!m_list)
        return;
    CTreeBox *tree = m_list->Tree();
    m_syncing = true;
    tree->DeleteAllItems();
    if (m_viewer)
        m_viewer->SetMediaObject(nullptr);
    CDataNode *record = GetRecord();
    CDataNode *first = nullptr;
    for (CDataNode *owner : LinkOwners()) {
        const quint32 userType = owner == record ? 1 : 2;
        for (CDataNode *link = owner->FindChild(kMediaTypeLink); link; link = owner->FindChild(kMediaTypeLink, link)) {
            if (!first)
                first = link;
            CDataNode *linked = link->GetLinkedRecord();
            if (!linked || link->IsDeleted())
                continue;
            const int image = GetNodeImageIndex(linked);
            tree->InsertItem(nullptr, 1, 0, true, QString(), quint32(std::max(0, image)), quint32(std::max(0, image)),
                             quintptr(link), userType, true);
        }
    }
    SortRows();
    m_syncing = false;
    if (m_grid && !m_pictureView) {
        m_grid->captionRecord = record && record->GetTypeId() == kMediaTypeIndividual ? record : nullptr;
        m_grid->Refresh(true);
    }
    CTreeBoxItem *select = first ? tree->FindItemByData(quintptr(first)) : nullptr;
    if (!select)
        select = tree->GetItemAtRow(0);
    if (select) {
        tree->SelectItem(select, true, true);
        tree->SetCaretItem(select, true);
    }
    SelChanged(m_list);
    tree->viewport()->update();
}

void CQkPropPageMedia::Reload()
{
    m_sortColumn = kSortDate;
    FillList();
}

int CQkPropPageMedia::OnUpdate(void *, BroadcastHint hint, void *)
{
    if (!m_list)
        return 1;
    if (hint == BroadcastHint::ClearContents) {
        if (m_viewer)
            m_viewer->SetMediaObject(nullptr);
        if (m_grid)
            m_grid->ReleaseItems();
        return 1;
    }
    if (hint == BroadcastHint::PropertyBoxThumbnailSizeChanged) {
        if (m_grid)
            m_grid->SetThumbSize(Prefs::pdThumbsize, true);
        return 1;
    }
    if (hint != BroadcastHint::DataChanged)
        return 1;
    CTreeBox *tree = m_list->Tree();
    CDataNode *record = GetRecord();
    const bool citationGone = Owner() && Owner()->IsCitationWindow() && !ShownCitation();
    if (!record || record->IsDeleted() || citationGone) {
        if (tree->RowCount() > 0) {
            if (m_viewer)
                m_viewer->SetMediaObject(nullptr);
            if (m_grid)
                m_grid->ReleaseItems();
            tree->DeleteAllItems();
            SelChanged(m_list);
        }
        return 1;
    }
    // The rows must stand for exactly the record's live links.
    int links = 0;
    bool rebuild = false;
    bool changed = false;
    for (CDataNode *owner : LinkOwners()) {
        for (CDataNode *link = owner->FindChild(kMediaTypeLink); link; link = owner->FindChild(kMediaTypeLink, link)) {
            CDataNode *linked = link->GetLinkedRecord();
            if (!linked || link->IsDeleted())
                continue;
            ++links;
            if (!tree->FindItemByData(quintptr(link)))
                rebuild = true;
            if (linked->IsChanged() || link->IsChanged())
                changed = true;
        }
    }
    if (rebuild || links != int(tree->RowCount())) {
        std::vector<CDataNode *> keep;
        for (CTreeBoxItem *row : SelectedRows())
            keep.push_back(MediaRowLink(row));
        FillList();
        // The selection stays with the links that are still there.
        bool any = false;
        for (CDataNode *link : keep) {
            if (CTreeBoxItem *row = tree->FindItemByData(quintptr(link))) {
                if (!any) {
                    tree->SelectItem(row, true, true);
                    tree->SetCaretItem(row, true);
                    any = true;
                } else {
                    tree->SetItemSelected(row, true, false);
                }
            }
        }
        if (any)
            SelChanged(m_list);
        return 1;
    }
    if (changed) {
        SortRows();
        if (m_grid && !m_pictureView)
            m_grid->Refresh(false);
        CDataNode *current = CurrentLink();
        if (current && current != m_moving)
            SelChanged(m_list);
    }
    tree->viewport()->update();
    return 1;
}

// ---- sorting ----

bool CQkPropPageMedia::HeaderClick(CColBox *, int column)
{
    if (!GetRecord())
        return false;
    switch (column) {
    case 1: m_sortColumn = kSortFormat; break;
    case 2: m_sortColumn = kSortPref; break;
    case 3: m_sortColumn = kSortDate; break;
    case 4: m_sortColumn = m_individual ? kSortAge : kSortTitle; break;
    default: m_sortColumn = kSortTitle; break;
    }
    SortRows();
    if (m_grid && !m_pictureView)
        m_grid->Refresh(false);
    return false;
}

int CQkPropPageMedia::CompareRows(CColBox *, CTreeBoxItem *a, CTreeBoxItem *b)
{
    CDataNode *la = MediaRowLink(a);
    CDataNode *lb = MediaRowLink(b);
    switch (m_sortColumn) {
    case kSortPref: {
        const int pa = la ? la->GetSiblingIndex() : INT_MAX;
        const int pb = lb ? lb->GetSiblingIndex() : INT_MAX;
        return pa < pb ? -1 : (pa > pb ? 1 : 0);
    }
    case kSortDate: {
        CDateNode *da = MediaDate(la);
        CDateNode *db = MediaDate(lb);
        const bool ea = !da || da->IsEmpty();
        const bool eb = !db || db->IsEmpty();
        if (ea || eb)
            return ea == eb ? 0 : (ea ? 1 : -1);
        return da->Compare2(*db, 0);
    }
    case kSortAge: {
        const long long ka = MediaAgeKey(CellText(a, 4));
        const long long kb = MediaAgeKey(CellText(b, 4));
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
    }
    case kSortFormat:
        return Collate(CellText(a, 1), CellText(b, 1));
    default:
        return Collate(CellText(a, 0), CellText(b, 0));
    }
}

// ---- selection and pictures ----

void CQkPropPageMedia::ShowCurrentPicture()
{
    if (!m_viewer)
        return;
    CDataNode *link = CurrentLink();
    auto *media = link ? dynamic_cast<CMediaObject *>(link->GetLinkedRecord()) : nullptr;
    if (m_viewer->GetMediaObject() != media)
        m_viewer->SetMediaObject(media);
    if (media && media->GetKind() == CMediaObject::KindPicture) {
        auto *r = dynamic_cast<CRectNode *>(link->FindChild(kMediaTypeRect));
        const Rect frame = r ? r->GetRect() : Rect();
        m_viewer->SetCurrentFrame(m_showFaces && !frame.IsEmpty() ? &frame : nullptr);
    }
}

void CQkPropPageMedia::SelChanged(CColBox *)
{
    // The tool bar follows the selection.
    const ButtonsAfter buttons{this};
    if (m_syncing)
        return;
    if (m_pictureView) {
        ShowCurrentPicture();
    } else if (m_grid && m_list) {
        m_syncing = true;
        CTreeBoxItem *caret = m_list->Tree()->Caret();
        if (caret && caret->displayIndex >= 0)
            m_grid->SetCurSel(caret->displayIndex, false);
        m_grid->viewport()->update();
        m_syncing = false;
    }
}

void CQkPropPageMedia::FocusField(CDataNode *node)
{
    if (!node || !m_list)
        return;
    if (SelectRowOf(node, [this](int i) { return RowLink(i); })) {
        m_list->Tree()->setFocus(Qt::OtherFocusReason);
        return;
    }
    CQkPropPage::FocusField(node);
}

void CQkPropPageMedia::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = nullptr;
    *path = nullptr;
    *node = CurrentLink();
}

bool CQkPropPageMedia::RButtonUp(CColBox *, CTreeBoxItem *row, int, int x, int y, int)
{
    CTreeBox *tree = m_list->Tree();
    QPoint at(x, y);
    if (row && row->displayIndex >= 0)
        at.setY(tree->RowHeight() * (row->displayIndex - tree->TopIndex() + 1));
    ShowMediaMenu(kMenuList, tree->viewport()->mapToGlobal(at));
    if (Owner())
        Owner()->RestoreFocusAfterCommand();
    return false;
}

bool CQkPropPageMedia::LButtonDblClk(CColBox *, CTreeBoxItem *, int)
{
    EditCurrent();
    return false;
}

// ---- the thumbnail grid ----

int CQkPropPageMedia::GetItemCount(CMeThumbnailViewer *)
{
    return RowCount();
}

int CQkPropPageMedia::GetItems(CMeThumbnailViewer *, std::vector<CMeThumbItem> &items, int first, bool *needLoad)
{
    int n = 0;
    for (CMeThumbItem &item : items) {
        CDataNode *link = RowLink(first + n);
        auto *media = link ? dynamic_cast<CMediaObject *>(link->GetLinkedRecord()) : nullptr;
        if (media) {
            auto *r = dynamic_cast<CRectNode *>(link->FindChild(kMediaTypeRect));
            const Rect frame = m_showFaces && r ? r->GetRect() : Rect();
            item.Set(media, frame, link, needLoad);
        } else {
            item.Clear();
        }
        ++n;
    }
    return n;
}

void CQkPropPageMedia::OnCurrentChanged(CMeThumbnailViewer *, int index)
{
    if (m_syncing || !m_list)
        return;
    m_syncing = true;
    if (CTreeBoxItem *row = m_list->Tree()->GetItemAtRow(index)) {
        m_list->Tree()->SelectItem(row, true, true);
        m_list->Tree()->SetCaretItem(row, true);
    }
    m_syncing = false;
}

void CQkPropPageMedia::OnItemActivated(CMeThumbnailViewer *)
{
    EditCurrent();
}

void CQkPropPageMedia::OnContextMenu(CMeThumbnailViewer *viewer, int, int x, int y)
{
    ShowMediaMenu(kMenuThumbnail, viewer->viewport()->mapToGlobal(QPoint(x, y)));
}

bool CQkPropPageMedia::IsItemSelected(CMeThumbnailViewer *, int index)
{
    CTreeBoxItem *row = m_list ? m_list->Tree()->GetItemAtRow(index) : nullptr;
    return row && row->selected;
}

int CQkPropPageMedia::GetCurrentItem(CMeThumbnailViewer *, bool evenIfUnselected, bool *several)
{
    if (several)
        *several = SelectedRows().size() > 1;
    CTreeBoxItem *caret = m_list ? m_list->Tree()->Caret() : nullptr;
    if (!caret || (!caret->selected && !evenIfUnselected))
        return -1;
    return caret->displayIndex;
}

bool CQkPropPageMedia::OnDoubleClick(CMeViewer *)
{
    EditCurrent();
    return true;
}

bool CQkPropPageMedia::OnContextMenu(CMeViewer *viewer, int, int x, int y)
{
    ShowMediaMenu(kMenuPicture, viewer->viewport()->mapToGlobal(QPoint(x, y)));
    return true;
}

// ---- drops ----

int CQkPropPageMedia::OnDragEnter(QWidget *, const QMimeData *data, int, const QPoint &)
{
    CDataNode *record = GetRecord();
    const int type = record ? record->GetTypeId() : 0;
    m_dropAccepted = (type == kMediaTypeFamily || type == kMediaTypeIndividual || type == kMediaTypeSource
                      || type == kMediaTypePlace)
                     && CanDropFileOrUrl(data);
    return m_dropAccepted ? kDropEffectCopy : kDropEffectNone;
}

int CQkPropPageMedia::OnDragOver(QWidget *window, const QMimeData *, int, const QPoint &)
{
    if (!m_dropAccepted)
        return kDropEffectNone;
    DrawDropHighlight(window, nullptr, 5);
    return kDropEffectCopy;
}

void CQkPropPageMedia::OnDragLeave(QWidget *window)
{
    m_dropAccepted = false;
    EraseDropHighlight(window);
    update();
}

bool CQkPropPageMedia::OnDrop(QWidget *window, const QMimeData *data, int, const QPoint &)
{
    CDataNode *record = GetRecord();
    const bool accepted = m_dropAccepted;
    m_dropAccepted = false;
    EraseDropHighlight(window);
    if (!record || !accepted)
        return false;
    CommitEdits(true);
    // In the Citation Window the choice, or the user, names the destination.
    CDataNode *destination = record;
    if (CDataNode *citation = ShownCitation()) {
        const int choice = PartChoiceIndex();
        if (choice == 2) {
            destination = citation;
        } else if (choice == 0) {
            CQkPropSrcOrCitDlg ask(this);
            if (RunRecordDialog(&ask) != QDialog::Accepted) {
                update();
                return false;
            }
            if (ask.CitationChosen())
                destination = citation;
        }
    }
    std::vector<void *> results;
    ProcessDroppedData(data, 2, this, destination, nullptr, &results);
    std::vector<CDataNode *> records;
    for (void *r : results)
        records.push_back(static_cast<CDataNode *>(r));
    SelectLinks(records);
    update();
    return true;
}

void CQkPropPageMedia::SelectLinks(const std::vector<CDataNode *> &records)
{
    if (!m_list || records.empty())
        return;
    CTreeBox *tree = m_list->Tree();
    bool first = true;
    for (int i = 0; i < tree->ShownRowCount(); ++i) {
        CTreeBoxItem *row = tree->GetItemAtRow(i);
        CDataNode *link = MediaRowLink(row);
        CDataNode *linked = link ? link->GetLinkedRecord() : nullptr;
        if (!linked || std::find(records.begin(), records.end(), linked) == records.end())
            continue;
        if (first) {
            tree->SelectItem(row, true, true);
            tree->SetCaretItem(row, true);
            first = false;
        } else {
            tree->SetItemSelected(row, true, false);
        }
    }
    SelChanged(m_list);
}

// ---- commands ----

bool CQkPropPageMedia::CanPasteImage() const
{
    return Owner() && Owner()->GetRecord() && ClipboardHasPicture();
}

void CQkPropPageMedia::BuildMediaMenu(QMenu *menu, int kind)
{
    const std::vector<CTreeBoxItem *> rows = SelectedRows();
    const bool one = rows.size() == 1;
    const bool none = rows.empty();
    bool allDiagrams = !none, allReports = !none, anyDiagrams = false, anyReports = false, allCaption = !none;
    for (CTreeBoxItem *row : rows) {
        const int ex = MediaLinkExclusion(MediaRowLink(row));
        const bool d = ex == 0 || ex == 2;
        const bool r = ex == 1 || ex == 2;
        allDiagrams = allDiagrams && d;
        allReports = allReports && r;
        anyDiagrams = anyDiagrams || d;
        anyReports = anyReports || r;
        allCaption = allCaption && MediaLinkCaption(MediaRowLink(row));
    }
    auto addItemsTo = [this](QMenu *m, bool citation) {
        AddMenuItem(m, tr("Insert from File..."), citation ? MenuCitationInsertFile : MenuInsertFile);
        AddMenuItem(m, tr("Link to Existing Media Record..."), citation ? MenuCitationLinkExisting : MenuLinkExisting);
        m->addSeparator();
        AddMenuItem(m, tr("Paste Copied Image"), citation ? MenuCitationPasteImage : MenuPasteImage,
                     !CanPasteImage());
    };
    // In the Citation Window the choice decides where new media may go.
    auto addItems = [&, this](QMenu *m) {
        if (!m_partChoice) {
            addItemsTo(m, false);
            return;
        }
        const int choice = PartChoiceIndex();
        if (choice == 0 || choice == 1)
            addItemsTo(m->addMenu(tr("Add to Source Record")), false);
        if (choice == 0 || choice == 2) {
            QMenu *sub = m->addMenu(Owner() && Owner()->IsPreparedCitation() ? tr("Add to Prepared Citation")
                                                                              : tr("Add to Citation"));
            addItemsTo(sub, true);
            sub->setEnabled(ShownCitation() != nullptr);
        }
    };
    auto flagItems = [&](QMenu *m) {
        QMenu *flags = m->addMenu(tr("Flag Options"));
        AddMenuItem(flags, tr("Exclude from Diagrams and the Focus Window"), MenuExcludeDiagrams, none,
                     allDiagrams && !anyReports);
        AddMenuItem(flags, tr("Exclude from Reports and Web-Pages"), MenuExcludeReports, none,
                     allReports && !anyDiagrams);
        AddMenuItem(flags, tr("Exclude from All Publications"), MenuExcludeAll, none, allDiagrams && allReports);
        AddMenuItem(flags, tr("No Exclusions"), MenuNoExclusions, none, !none && !anyDiagrams && !anyReports);
        flags->addSeparator();
        AddMenuItem(flags, tr("Use Link Note as Caption"), MenuNoteAsCaption, none, allCaption);
        m->addSeparator();
    };
    auto editItem = [&](QMenu *m) {
        AddMenuItem(m, tr("Edit..."), MenuEdit, !one);
    };
    menu->setToolTipsVisible(true);
    switch (kind) {
    case kMenuAdd:
        addItems(menu);
        break;
    case kMenuList:
        addItems(m_partChoice ? menu : menu->addMenu(tr("Add Media")));
        menu->addSeparator();
        editItem(menu);
        flagItems(menu);
        AddMenuItem(menu, tr("Unlink/Delete Media"), MenuUnlinkDelete, !one);
        if (!m_partChoice)
            AddMenuItem(menu, tr("Go To Media Record"), MenuGoToRecord, !one);
        break;
    case kMenuPicture:
        editItem(menu);
        AddMenuItem(menu, tr("Unlink/Delete Media"), MenuUnlinkDelete, !one);
        if (!m_partChoice)
            AddMenuItem(menu, tr("Go To Media Record"), MenuGoToRecord, !one);
        break;
    case kMenuThumbnail:
        editItem(menu);
        AddMenuItem(menu, tr("View Picture..."), MenuViewPicture, !one);
        flagItems(menu);
        AddMenuItem(menu, tr("Unlink/Delete Media"), MenuUnlinkDelete, !one);
        if (!m_partChoice)
            AddMenuItem(menu, tr("Go To Media Record"), MenuGoToRecord, !one);
        break;
    default:
        break;
    }
}

void CQkPropPageMedia::ShowMediaMenu(int kind, const QPoint &globalPoint)
{
    if (!GetRecord())
        return;
    CommitEdits(true);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mediaMenu"));
    BuildMediaMenu(&menu, kind);
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, globalPoint);
    if (chosen)
        RunMenuId(chosen);
}

void CQkPropPageMedia::RunMenuId(int id)
{
    switch (id) {
    case MenuInsertFile: InsertMediaFiles(false); break;
    case MenuLinkExisting: LinkExistingMedia(false); break;
    case MenuPasteImage: PasteImage(false); break;
    case MenuCitationInsertFile: InsertMediaFiles(true); break;
    case MenuCitationLinkExisting: LinkExistingMedia(true); break;
    case MenuCitationPasteImage: PasteImage(true); break;
    case MenuEdit: EditCurrent(); break;
    case MenuViewPicture: SetPictureView(!m_pictureView); break;
    case MenuExcludeDiagrams: SetExclusion(0); break;
    case MenuExcludeReports: SetExclusion(1); break;
    case MenuExcludeAll: SetExclusion(2); break;
    case MenuNoExclusions: SetExclusion(3); break;
    case MenuNoteAsCaption: ToggleCaption(); break;
    case MenuUnlinkDelete: UnlinkOrDeleteCurrent(); break;
    case MenuGoToRecord: GoToMediaRecord(); break;
    default: break;
    }
}

int CQkPropPageMedia::InsertMediaFiles(bool toCitation)
{
    if (!AddTarget(toCitation))
        return 0;
    QString file;
    if (!AppPromptOpenFile(this, tr("Insert pictures or other media"),
                           tr("Pictures|*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff|All Files|*.*||"), QString(),
                           &file))
        return 0;
    return InsertFiles(QStringList{file}, toCitation);
}

int CQkPropPageMedia::InsertFiles(const QStringList &files, bool toCitation)
{
    CDataNode *target = AddTarget(toCitation);
    if (!target || files.isEmpty())
        return 0;
    CommitEdits(true);
    std::vector<CDataNode *> created;
    QStringList stored = files;
    if (!MeAskCopyIntoProject(this, stored, target))
        return 0;
    const int made = MeInsertMediaFiles(stored, target, false, QString(), &created);
    SelectLinks(created);
    return made;
}

void CQkPropPageMedia::LinkExistingMedia(bool toCitation)
{
    CDataNode *record = AddTarget(toCitation);
    if (!record)
        return;
    CommitEdits(true);
    // The record selector over media records; several may be linked at once.
    CDataNode *first = nullptr;
    if (LinkMediaRecords(this, record, &first) > 0 && first)
        SelectLinks({first});
}

void CQkPropPageMedia::PasteImage(bool toCitation)
{
    CDataNode *record = AddTarget(toCitation);
    if (!record || !CanPasteImage())
        return;
    CommitEdits(true);
    // The application's one road for a pasted picture.
    if (CDataNode *made = PasteMediaFromClipboard(this, record, {})) {
        std::vector<CDataNode *> created{made};
        SelectLinks(created);
    }
}

bool CQkPropPageMedia::EditCurrent()
{
    CDataNode *link = CurrentLink();
    if (!link || SelectedRows().size() != 1)
        return false;
    auto *media = dynamic_cast<CMediaObject *>(link->GetLinkedRecord());
    if (!media)
        return false;
    CommitEdits(true);
    CPdMediaEditDlg editor(this);
    auto *rect = dynamic_cast<CRectNode *>(link->FindChild(kMediaTypeRect));
    editor.SetInputs(link->GetParent(), link, media, rect ? rect->GetRect() : Rect());
    if (editor.Run() != QDialog::Accepted)
        return false;
    if (editor.ShowInMediaWindowAsked())
        GetPropBoxHost().ShowInMediaWindow(dynamic_cast<CRecordNode *>(link->GetLinkedRecord()));
    return true;
}

void CQkPropPageMedia::UnlinkOrDeleteCurrent()
{
    CDataNode *link = CurrentLink();
    if (!link || SelectedRows().size() != 1)
        return;
    auto *media = dynamic_cast<CRecordNode *>(link->GetLinkedRecord());
    const int answer = CPdMediaUnlinkDlg::Ask(this, media);
    if (answer == CPdMediaUnlinkDlg::kUnlinkOnly) {
        CUndoStep step(kMediaUndoUnlink);
        if (CDataNode *parent = link->GetParent())
            parent->DeleteChild(link);
        CDataNode::BroadcastAndCommit();
    } else if (answer == CPdMediaUnlinkDlg::kDelete && media) {
        CUndoStep step(kMediaUndoDelete);
        if (CDataNode *root = CDataNode::GetRecordRoot(kMediaRecordKind))
            root->DeleteChild(media);
        CDataNode::BroadcastAndCommit();
    }
}

void CQkPropPageMedia::MovePreference(bool higher)
{
    CDataNode *link = CurrentLink();
    if (!link || SelectedRows().size() != 1)
        return;
    CUndoStep step(kMediaUndoPreference);
    const int moved = higher ? link->MoveUp() : link->MoveDown();
    if (moved) {
        m_moving = link;
        CDataNode::BroadcastAndCommit();
        m_moving = nullptr;
        if (m_list)
            m_list->Tree()->viewport()->update();
    }
}

void CQkPropPageMedia::SetExclusion(int value)
{
    const std::vector<CTreeBoxItem *> rows = SelectedRows();
    if (rows.empty())
        return;
    // Nothing when the last selected row already has that value.
    if (MediaLinkExclusion(MediaRowLink(rows.back())) == value)
        return;
    CUndoStep step(kMediaUndoFlags);
    for (CTreeBoxItem *row : rows)
        MediaLinkSetExclusion(MediaRowLink(row), value);
    CDataNode::BroadcastAndCommit();
    m_list->Tree()->viewport()->update();
}

void CQkPropPageMedia::ToggleCaption()
{
    const std::vector<CTreeBoxItem *> rows = SelectedRows();
    if (rows.empty())
        return;
    const bool on = !MediaLinkCaption(MediaRowLink(rows.back()));
    CUndoStep step(kMediaUndoFlags);
    for (CTreeBoxItem *row : rows)
        MediaLinkSetNoteAsCaption(MediaRowLink(row), on);
    CDataNode::BroadcastAndCommit();
    m_list->Tree()->viewport()->update();
}

void CQkPropPageMedia::SetPictureView(bool picture)
{
    if (picture == m_pictureView || !m_lower)
        return;
    m_pictureView = picture;
    Prefs::pdOnePicOnly = picture;
    if (picture) {
        m_grid->ReleaseItems();
        m_lower->setCurrentWidget(m_viewer);
        ShowCurrentPicture();
    } else {
        m_viewer->SetMediaObject(nullptr);
        CDataNode *record = GetRecord();
        m_grid->captionRecord = record && record->GetTypeId() == kMediaTypeIndividual ? record : nullptr;
        m_lower->setCurrentWidget(m_grid);
        m_grid->Refresh(true);
        SelChanged(m_list);
    }
}

void CQkPropPageMedia::ToggleShowFaces()
{
    m_showFaces = !m_showFaces;
    Prefs::pdCloseup = m_showFaces;
    if (m_grid)
        m_grid->framesMode = m_showFaces;
    if (m_pictureView)
        ShowCurrentPicture();
    else if (m_grid)
        m_grid->Refresh(false);
}

void CQkPropPageMedia::OpenInEditor()
{
    CDataNode *link = CurrentLink();
    auto *media = link ? dynamic_cast<CMediaObject *>(link->GetLinkedRecord()) : nullptr;
    if (!media)
        return;
    const QString path = media->GetFilePath();
    if (!path.isEmpty())
        UtOpenUrl(this, path);
}

void CQkPropPageMedia::GoToMediaRecord()
{
    CDataNode *link = CurrentLink();
    CDataNode *record = link ? link->GetLinkedRecord() : nullptr;
    // The Citation Window shows sources only.
    if (record && Owner() && !Owner()->IsCitationWindow() && SelectedRows().size() == 1)
        Owner()->ShowRecord(record, true);
}

bool CQkPropPageMedia::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    const bool shown = GetRecord() != nullptr;
    const std::vector<CTreeBoxItem *> rows = SelectedRows();
    CDataNode *link = CurrentLink();
    const bool one = rows.size() == 1 && link;
    *checked = false;
    switch (commandId) {
    case CommandId::MediaAdd:
        *enabled = shown;
        return true;
    case CommandId::MediaEdit:
        *enabled = shown && one;
        return true;
    case CommandId::MediaViewMenu:
        *enabled = shown && HasRecordMediaViewer();
        return true;
    case CommandId::MediaUnlinkDelete:
        *enabled = shown && one;
        return true;
    case CommandId::MediaGoToRecord:
        *enabled = shown && one && !m_partChoice;
        return true;
    case CommandId::MediaHigherPreference:
        *enabled = one && link->GetPrevSibling() && link->GetPrevSibling()->GetTypeId() == kMediaTypeLink;
        return true;
    case CommandId::MediaLowerPreference:
        *enabled = one && link->GetNextSibling() && link->GetNextSibling()->GetTypeId() == kMediaTypeLink;
        return true;
    case CommandId::MediaToggleThumbnails:
        *enabled = shown;
        *checked = m_pictureView;
        return true;
    case CommandId::MediaShowFace:
        *enabled = shown;
        *checked = m_showFaces;
        return true;
    case CommandId::MediaOpenEditorPlayer: {
        auto *media = one ? dynamic_cast<CMediaObject *>(link->GetLinkedRecord()) : nullptr;
        *enabled = one && media && !media->GetFilePath().isEmpty();
        return true;
    }
    default:
        return false;
    }
}

void CQkPropPageMedia::OnInsertCommand()
{
    CommitEdits(true);
    OnCmdMsg(CommandId::MediaAdd);
}

bool CQkPropPageMedia::OnCmdMsg(int commandId)
{
    switch (commandId) {
    case CommandId::MediaAdd: {
        ShowMediaMenu(kMenuAdd, FirstButtonMenuPoint());
        if (Owner())
            Owner()->RestoreFocusAfterCommand();
        return true;
    }
    case CommandId::MediaEdit: EditCurrent(); return true;
    case CommandId::MediaUnlinkDelete: UnlinkOrDeleteCurrent(); return true;
    case CommandId::MediaHigherPreference: MovePreference(true); return true;
    case CommandId::MediaLowerPreference: MovePreference(false); return true;
    case CommandId::MediaToggleThumbnails: SetPictureView(!m_pictureView); return true;
    case CommandId::MediaShowFace: ToggleShowFaces(); return true;
    case CommandId::MediaOpenEditorPlayer: OpenInEditor(); return true;
    case CommandId::MediaGoToRecord: GoToMediaRecord(); return true;
    case CommandId::MediaViewMenu: {
        QPoint at = FirstButtonMenuPoint();
        if (CDlgToolBar *bar = m_list ? m_list->ToolBar() : nullptr)
            for (int i = 0; bar->ButtonAt(i); ++i)
                if (bar->ButtonAt(i)->data().toInt() == CommandId::MediaViewMenu)
                    if (QWidget *button = bar->widgetForAction(bar->ButtonAt(i)))
                        at = button->mapToGlobal(QPoint(0, button->height()));
        ShowViewMenu(at);
        return true;
    }
    default: return false;
    }
}

namespace {
// Asks for the Media Window on the record's media (linked: those linked to
// the individual or family), with select chosen in its list.
void ViewMediaOf(bool linked, CRecordNode *record, CDataNode *select)
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->RequestWindow({.kind = SubViewKind::Media,
                             .verb = WindowVerb::ShowMedia,
                             .record = record,
                             .number = linked ? 1 : 0,
                             .field = select});
}
} // namespace

bool CQkPropPageMedia::HasRecordMediaViewer()
{
    return WorkspaceHost() != nullptr;
}

void CQkPropPageMedia::BuildViewMenu(QMenu *menu)
{
    CDataNode *record = GetRecord();
    if (!menu || !record)
        return;
    const bool citationWindow = Owner() && Owner()->IsCitationWindow();
    QString name;
    if (!citationWindow && record->GetTypeId() == kMediaTypeIndividual) {
        record->GetDisplayText(name);
        name = name.trimmed();
    }
    QAction *own = nullptr;
    if (!name.isEmpty())
        own = menu->addAction(tr("View Pictures (etc) of %1 in Media Window").arg(name));
    else if (citationWindow)
        own = menu->addAction(tr("View Media in Media Window"));
    else
        own = menu->addAction(tr("View Media for this Record in Media Window"));
    own->setData(int(ViewRecordMedia));
    own->setEnabled(!citationWindow || RowCount() > 0);
    if (!citationWindow) {
        QAction *linked = menu->addAction(name.isEmpty()
                                              ? tr("View Media Linked to this Record in Media Window...")
                                              : tr("View Media Linked to %1 in Media Window...").arg(name));
        linked->setData(int(ViewLinkedMedia));
        const int type = record->GetTypeId();
        linked->setEnabled(type == kMediaTypeIndividual || type == kMediaTypeFamily);
    }
}

void CQkPropPageMedia::ShowViewMenu(const QPoint &globalPoint)
{
    if (!GetRecord() || !HasRecordMediaViewer())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mediaViewMenu"));
    BuildViewMenu(&menu);
    const int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, globalPoint);
    if (chosen)
        RunViewItem(chosen);
}

void CQkPropPageMedia::RunViewItem(int item)
{
    auto *record = dynamic_cast<CRecordNode *>(GetRecord());
    if (!record || !HasRecordMediaViewer())
        return;
    CDataNode *link = CurrentLink();
    CDataNode *media = link ? link->GetLinkedRecord() : nullptr;
    const bool citationWindow = Owner() && Owner()->IsCitationWindow();
    if (item == ViewRecordMedia) {
        if (citationWindow) {
            // The listed media: those of the citation (or of the source).
            if (RowCount() == 0)
                return;
            CDataNode *citation = ShownCitation();
            auto *target = dynamic_cast<CRecordNode *>(citation ? citation : record);
            ViewMediaOf(false, target ? target : record, media);
        } else {
            ViewMediaOf(false, record, media);
        }
    } else if (item == ViewLinkedMedia && !citationWindow) {
        const int type = record->GetTypeId();
        if (type == kMediaTypeIndividual || type == kMediaTypeFamily)
            ViewMediaOf(true, record, media);
    }
}

// ---- history ----

void CQkPropPageMedia::SaveViewState(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_list)
        return;
    PropListSaveRows(m_list->Tree(), rec);
    rec->m_viewValue = m_sortColumn;
}

CPropGoBackRec *CQkPropPageMedia::CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex)
{
    auto *entry = new CPropGoBackFactRec(record, citation, tabIndex);
    SaveViewState(entry);
    return entry;
}

void CQkPropPageMedia::UpdateGoBackRec(CPropGoBackRec *entry)
{
    SaveViewState(entry);
}

void CQkPropPageMedia::RestoreGoBackRec(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_list)
        return;
    if (rec->m_viewValue != kSortDate) {
        m_sortColumn = rec->m_viewValue;
        SortRows();
    }
    CTreeBox *tree = m_list->Tree();
    if (tree->ShownRowCount() == 0)
        return;
    PropListRestoreRows(tree, *rec);
    SelChanged(m_list);
    tree->viewport()->update();
}
