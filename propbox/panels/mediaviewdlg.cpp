#include "propbox/panels/mediaviewdlg.h"

#include "propbox/panels/mediaeditdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "media/ui/copytoprojdlg.h"
#include "media/ui/mediacommands.h"
#include "media/ui/mediainsert.h"
#include "model/dates/datevalue.h"
#include "model/records/filenode.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/ui/recordcaption.h"
#include "prefs/prefvalues.h"
#include "prefs/prefswndlayoutkeeper.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/commands/subviewkind.h"
#include "ui/uiimages.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

enum : int { kIdAdd = 2426, kIdEdit = 3, kIdUnlink = 1513, kIdUp = 1514, kIdDown = 1515, kIdView = 4, kIdClose = 2 };
enum : int { kMediaListRecordKind = 7 };
constexpr int kUndoUnlink = 529;
constexpr int kUndoDelete = 530;
constexpr int kUndoMove = 43;
constexpr int kUndoLink = 541;
// The Media Window's list kind of a handed-over list of media records.
constexpr int kHandedOverMediaList = 19;
// The window-layout record of this window.
constexpr int kMediaViewLayoutKind = 11;

// An undo step of the kind, opened only when recording and none is open.
class MediaViewStep
{
public:
    explicit MediaViewStep(int kind)
    {
        if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen()) {
            CUndoLog::BeginStep(kind, 0);
            m_began = true;
        }
    }
    ~MediaViewStep()
    {
        if (m_began)
            CUndoLog::EndStep();
    }
    MediaViewStep(const MediaViewStep &) = delete;
    MediaViewStep &operator=(const MediaViewStep &) = delete;

private:
    bool m_began = false;
};

bool TakesMedia(const CDataNode *node)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    return type && type->FindChildById(CPdMediaViewDlg::kMediaLinkType);
}

void AddLinksOf(CDataNode *holder, std::vector<CDataNode *> &out)
{
    if (!holder)
        return;
    for (CDataNode *c = holder->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted() || c->GetTypeId() != CPdMediaViewDlg::kMediaLinkType)
            continue;
        CDataNode *media = c->GetLinkedRecord();
        if (!media)
            continue;   // an empty link
        const bool listed = std::any_of(out.begin(), out.end(), [media](CDataNode *n) {
            return CPdMediaViewDlg::MediaRecordOf(n) == media;
        });
        if (!listed)
            out.push_back(c);
    }
}

} // namespace

CPdMediaViewDlg::CPdMediaViewDlg(CPropertyDlg *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("mediaViewDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Tool);
    setWindowTitle(tr("Media Viewer"));
    // The picture of the Facts tab's Show Media.
    setWindowIcon(UiCommandIcon(CommandId::FactShowMedia, devicePixelRatioF()));
    auto *grid = new QGridLayout(this);
    // The citation form: the source record's media or the citation's own.
    auto *radios = new QHBoxLayout;
    m_citSource = new QRadioButton(tr("Source Record Media (0)"), this);
    m_citSource->setObjectName(QStringLiteral("sourceRecordMedia"));
    m_citOwn = new QRadioButton(tr("Citation Media (0)"), this);
    m_citOwn->setObjectName(QStringLiteral("citationMedia"));
    radios->addWidget(m_citSource);
    radios->addWidget(m_citOwn);
    radios->addStretch(1);
    grid->addLayout(radios, 10, 0, 1, 2);
    connect(m_citSource, &QRadioButton::clicked, this, [this] {
        if (!m_switching && m_kind == ContextCitation)
            SetCitation(m_context, false, 1);
    });
    connect(m_citOwn, &QRadioButton::clicked, this, [this] {
        if (!m_switching && m_kind == ContextCitation)
            SetCitation(m_context, false, 2);
    });
    m_viewer = new CMeThumbnailViewer(this);
    m_viewer->setObjectName(QStringLiteral("Qk TViewer"));
    m_viewer->SetSink(this);
    m_viewer->centreEmptyText = true;
    m_viewer->SetThumbSize(Prefs::pdThumbsize, false);
    grid->addWidget(m_viewer, 0, 0, 10, 1);
    auto button = [this, grid](const QString &text, int id, int row) {
        auto *b = new QPushButton(text, this);
        b->setProperty("commandId", id);
        b->setAutoDefault(false);
        grid->addWidget(b, row, 1);
        return b;
    };
    m_add = button(tr("Add..."), kIdAdd, 0);
    m_edit = button(tr("Edit..."), kIdEdit, 1);
    m_unlink = button(tr("Unlink/Delete..."), kIdUnlink, 2);
    m_up = button(tr("Move Up"), kIdUp, 3);
    m_down = button(tr("Move Down"), kIdDown, 4);
    m_view = button(tr("View..."), kIdView, 5);
    m_incCitations = new QCheckBox(tr("Include Citation Media"), this);
    m_incCitations->setObjectName(QStringLiteral("includeCitationMedia"));
    grid->addWidget(m_incCitations, 6, 1);
    m_incSources = new QCheckBox(tr("Include Source Record Media"), this);
    m_incSources->setObjectName(QStringLiteral("includeSourceMedia"));
    grid->addWidget(m_incSources, 7, 1);
    m_close = button(tr("Close"), kIdClose, 9);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(0, 1);
    connect(m_add, &QPushButton::clicked, this, &CPdMediaViewDlg::ShowAddMenu);
    connect(m_edit, &QPushButton::clicked, this, [this] { EditCurrent(); });
    connect(m_unlink, &QPushButton::clicked, this, [this] { UnlinkOrDelete(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveCurrent(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveCurrent(false); });
    connect(m_view, &QPushButton::clicked, this,
            [this] { ShowViewMenu(m_view->mapToGlobal(QPoint(0, m_view->height())), false); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_incCitations, &QCheckBox::clicked, this,
            [this](bool on) { SetIncludes(on, Prefs::pdfmIncSources); });
    connect(m_incSources, &QCheckBox::clicked, this,
            [this](bool on) { SetIncludes(Prefs::pdfmIncCitations, on); });
    resize(560, 360);
    // Its place and size are remembered with the preferences.
    new CPrefsWndLayoutKeeper(this, kMediaViewLayoutKind, 0);
    m_dropTarget.Register(this, this);
    SetFact(nullptr, true);
}

CPdMediaViewDlg::~CPdMediaViewDlg()
{
    m_dropTarget.Revoke();
    m_viewer->SetSink(nullptr);
    if (m_owner)
        m_owner->RemoveEditor(this);
}

QPushButton *CPdMediaViewDlg::Button(int id) const
{
    for (QPushButton *b : {m_add, m_edit, m_unlink, m_up, m_down, m_view, m_close})
        if (b->property("commandId").toInt() == id)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------- context

void CPdMediaViewDlg::SetContextFromNode(CDataNode *node, bool force)
{
    if (node && node->GetTypeId() == kCitationType) {
        SetCitation(node, force, 0);
        return;
    }
    CDataNode *n = node;
    while (n && !n->IsRecord() && !TakesMedia(n))
        n = n->GetParent();
    SetFact(n && !n->IsRecord() ? n : nullptr, force);
}

void CPdMediaViewDlg::SetFact(CDataNode *node, bool force)
{
    if (!force && node == m_context && m_kind != ContextCitation)
        return;
    if (node && !TakesMedia(node))
        node = nullptr;
    m_kind = node ? ContextFact : ContextNone;
    m_context = node;
    m_owning = node;
    Refresh(true);
    if (!m_list.empty())
        m_viewer->SetCurSel(0, false);
    UpdateTitle();
    const bool fact = m_kind == ContextFact;
    m_incCitations->setChecked(fact && Prefs::pdfmIncCitations);
    m_incSources->setChecked(fact && Prefs::pdfmIncSources);
    m_add->setText(fact ? tr("Add Media\nfor Fact...") : tr("Add..."));
    Arrange();
    UpdateButtons();
}

void CPdMediaViewDlg::SetCitation(CDataNode *citation, bool force, int which)
{
    if (which == 1 || which == 2) {
        const bool sourceMedia = which == 1;
        if (Prefs::pdcmShowSourceRecMed != sourceMedia)
            force = true;
        Prefs::pdcmShowSourceRecMed = sourceMedia;
    }
    if (!citation || citation->GetTypeId() != kCitationType) {
        SetFact(nullptr, true);
        return;
    }
    if (!force && m_kind == ContextCitation && citation == m_context)
        return;
    if (m_switching)
        return;
    m_switching = true;
    CDataNode *owning = citation;
    if (Prefs::pdcmShowSourceRecMed) {
        owning = citation->GetLinkedRecord();
        if (!owning) {
            m_switching = false;
            SetFact(nullptr, true);
            return;
        }
        m_add->setText(tr("Add Media\nfor Source Record..."));
    } else {
        m_add->setText(tr("Add Media\nfor Citation..."));
    }
    m_kind = ContextCitation;
    m_context = citation;
    m_owning = owning;
    Refresh(true);
    if (!m_list.empty())
        m_viewer->SetCurSel(0, false);
    UpdateRadioTexts();
    UpdateTitle();
    m_citSource->setChecked(Prefs::pdcmShowSourceRecMed);
    m_citOwn->setChecked(!Prefs::pdcmShowSourceRecMed);
    if (which == 1)
        m_citSource->setFocus(Qt::OtherFocusReason);
    else if (which == 2)
        m_citOwn->setFocus(Qt::OtherFocusReason);
    m_switching = false;
    Arrange();
    UpdateButtons();
}

void CPdMediaViewDlg::UpdateRadioTexts()
{
    if (m_kind != ContextCitation || !m_context)
        return;
    CDataNode *source = m_context->GetLinkedRecord();
    const QString own = tr("Citation Media (%1)").arg(m_context->CountMediaLinks());
    const QString record = tr("Source Record Media (%1)").arg(source ? source->CountMediaLinks() : 0);
    if (m_citOwn->text() != own)
        m_citOwn->setText(own);
    if (m_citSource->text() != record)
        m_citSource->setText(record);
}

void CPdMediaViewDlg::SetIncludes(bool citations, bool sources)
{
    Prefs::pdfmIncCitations = citations;
    Prefs::pdfmIncSources = sources;
    SetFact(m_context, true);
    if (m_owner)
        m_owner->update();
}

CDataNode *CPdMediaViewDlg::MediaRecordOf(CDataNode *listed)
{
    if (!listed)
        return nullptr;
    return listed->IsRecord() ? listed : listed->GetLinkedRecord();
}

std::vector<CDataNode *> CPdMediaViewDlg::BuildList(CDataNode *owning)
{
    std::vector<CDataNode *> out;
    if (!owning)
        return out;
    AddLinksOf(owning, out);
    // A citation or a source record lists its own media only.
    if (owning->GetTypeId() == kCitationType || owning->IsRecord())
        return out;
    for (CDataNode *c = owning->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted() || c->GetTypeId() != kCitationType)
            continue;
        if (Prefs::pdfmIncCitations)
            AddLinksOf(c, out);
        if (Prefs::pdfmIncSources)
            AddLinksOf(c->GetLinkedRecord(), out);
    }
    return out;
}

void CPdMediaViewDlg::Refresh(bool reset)
{
    m_list = BuildList(m_owning);
    m_viewer->Refresh(reset);
}

void CPdMediaViewDlg::OnUpdate(BroadcastHint hint)
{
    if (hint == BroadcastHint::PropertyBoxThumbnailSizeChanged) {
        m_viewer->SetThumbSize(Prefs::pdThumbsize, true);
        return;
    }
    if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::Refresh)
        return;
    if (!m_owning || !m_context)
        return;
    const auto gone = [](CDataNode *n) { return n->IsDeleted() || (!n->IsRecord() && !n->GetOwnerRecord()); };
    if (gone(m_owning) || gone(m_context)) {
        SetFact(nullptr, true);
        return;
    }
    UpdateRadioTexts();
    if (BuildList(m_owning) != m_list) {
        const int index = CurrentIndex();
        Refresh(true);
        if (!m_list.empty())
            m_viewer->SetCurSel(std::clamp(index, 0, int(m_list.size()) - 1), false);
    } else {
        m_viewer->viewport()->update();
    }
    UpdateTitle();
    UpdateButtons();
}

void CPdMediaViewDlg::Arrange()
{
    if (!m_owning) {
        m_viewer->emptyText1 = tr("Select a fact or source citation to view media");
        m_viewer->emptyText2.clear();
    } else {
        m_viewer->emptyText1 = tr("Drag media files here, or click Add Media,");
        m_viewer->emptyText2 = m_kind == ContextFact      ? tr("to add media for fact")
                               : m_owning->IsRecord() ? tr("to add media for Source record")
                                                      : tr("to add media for citation");
    }
    const bool fact = m_kind == ContextFact;
    const bool citation = m_kind == ContextCitation;
    m_incCitations->setVisible(fact);
    m_incSources->setVisible(fact);
    m_citSource->setVisible(citation);
    m_citOwn->setVisible(citation);
    m_viewer->viewport()->update();
}

void CPdMediaViewDlg::UpdateTitle()
{
    QString title;
    if (m_kind == ContextCitation && m_context) {
        QString text;
        m_context->GetDisplayText(text);
        // A citation of a record is for the record (its name); one of a
        // field for the field.
        CDataNode *holder = m_context->GetParent();
        QString holderText;
        if (!holder)
            holderText = tr("<unknown>");
        else if (holder->IsRecord())
            holder->GetDisplayText(holderText);
        else
            holderText = holder->GetFieldLabel(250);
        title = tr("Media for Citation to %1 ... as Source for %2").arg(text, holderText);
    } else if (m_owning) {
        // The fact type's name, the date (the blank-date text without one)
        // and the record as the box's caption template names it.
        const CTypeNode *type = m_owning->GetFieldType();
        const QString label = type && type->FactType() ? type->FactType()->Label() : m_owning->GetFieldLabel();
        QString date;
        if (const CDataNode *d = m_owning->FindChild(TypeId::DATE))
            d->GetDisplayText(date);
        else
            date = CDateValue::GetBlankText();
        const QString who = RecordCaptionTitle(m_owning->GetOwnerRecord());
        title = tr("Media for Fact - %1").arg(QStringLiteral("%1 (%2) - %3").arg(label, date, who));
    }
    if (title.isEmpty())
        title = tr("Media Viewer");
    if (windowTitle() != title)
        setWindowTitle(title);
}

int CPdMediaViewDlg::CurrentIndex() const
{
    const int index = m_viewer->GetCurSel();
    return index >= 0 && index < int(m_list.size()) ? index : -1;
}

void CPdMediaViewDlg::SetCurrentIndex(int index)
{
    m_viewer->SetCurSel(index, true);
    UpdateButtons();
}

void CPdMediaViewDlg::UpdateButtons()
{
    const int index = CurrentIndex();
    const bool selected = m_owning && index >= 0;
    const bool link = selected && !m_list[size_t(index)]->IsRecord();
    // Only the owning node's own links move or unlink here.
    const bool own = link && m_list[size_t(index)]->GetParent() == m_owning;
    m_add->setEnabled(m_owning != nullptr);
    m_edit->setEnabled(selected);
    m_unlink->setEnabled(link);
    m_up->setEnabled(own);
    m_down->setEnabled(own);
    m_view->setEnabled(m_owning && !m_list.empty());
}

// ---------------------------------------------------------------- commands

int CPdMediaViewDlg::InsertFiles(const QStringList &files)
{
    if (!m_owning || files.isEmpty())
        return 0;
    const int before = int(m_list.size());
    std::vector<CDataNode *> created;
    QStringList stored = files;
    if (!MeAskCopyIntoProject(this, stored, m_owning))
        return 0;
    const int made = MeInsertMediaFiles(stored, m_owning, false, QString(), &created);
    if (made > 0) {
        Refresh(true);
        if (int(m_list.size()) > before)
            m_viewer->SetCurSel(before, false);
    }
    UpdateButtons();
    return made;
}

CDataNode *CPdMediaViewDlg::LinkExisting()
{
    if (!m_owning)
        return nullptr;
    CRecSelExDlg picker(this);
    picker.m_strCaption = tr("Link to Existing Media Record");
    picker.m_nRecordKind = kMediaListRecordKind;
    picker.m_pListRoot = CDataNode::GetRecordRoot(kMediaListRecordKind);
    if (RunRecordDialog(&picker) != QDialog::Accepted)
        return nullptr;
    auto *media = dynamic_cast<CObjRec *>(picker.m_pResult);
    if (!media)
        return nullptr;
    const int before = int(m_list.size());
    CDataNode *link = nullptr;
    {
        MediaViewStep step(kUndoLink);
        link = media->LinkRecordToMedia(m_owning, QString());
    }
    if (!link)
        return nullptr;
    CDataNode::BroadcastAndCommit();
    Refresh(true);
    if (int(m_list.size()) > before)
        m_viewer->SetCurSel(before, false);
    UpdateButtons();
    return link;
}

bool CPdMediaViewDlg::UnlinkOrDelete()
{
    const int index = CurrentIndex();
    if (!m_owning || index < 0 || m_list[size_t(index)]->IsRecord())
        return false;
    CDataNode *link = m_list[size_t(index)];
    CDataNode *media = link->GetLinkedRecord();
    if (!media)
        return false;
    const int answer = CPdMediaUnlinkDlg::Ask(this, dynamic_cast<CRecordNode *>(media));
    if (answer == CPdMediaUnlinkDlg::kUnlinkOnly) {
        MediaViewStep step(kUndoUnlink);
        if (CDataNode *parent = link->GetParent())
            parent->DeleteChild(link);
    } else if (answer == CPdMediaUnlinkDlg::kDelete) {
        MediaViewStep step(kUndoDelete);
        if (CDataNode *root = CDataNode::GetRecordRoot(kMediaListRecordKind))
            root->DeleteChild(media);
    } else {
        return false;
    }
    CDataNode::BroadcastAndCommit();
    Refresh(true);
    if (!m_list.empty())
        m_viewer->SetCurSel(std::min(index, int(m_list.size()) - 1), false);
    UpdateButtons();
    return true;
}

bool CPdMediaViewDlg::EditCurrent()
{
    const int index = CurrentIndex();
    if (!m_owning || index < 0)
        return false;
    CDataNode *listed = m_list[size_t(index)];
    auto *media = dynamic_cast<CMediaObject *>(MediaRecordOf(listed));
    if (!media)
        return false;
    CPdMediaEditDlg editor(this);
    if (listed->IsRecord()) {
        editor.SetInputs(nullptr, nullptr, media, Rect());
    } else {
        auto *rect = dynamic_cast<CRectNode *>(listed->FindChild(CPdMediaEditDlg::kTypeRect));
        // The context is the field or record that holds the link (a citation's
        // link listed under a fact belongs to the citation).
        editor.SetInputs(listed->GetParent(), listed, media, rect ? rect->GetRect() : Rect());
    }
    const bool ok = editor.Run() == QDialog::Accepted;
    if (ok && editor.ShowInMediaWindowAsked())
        GetPropBoxHost().ShowInMediaWindow(dynamic_cast<CRecordNode *>(MediaRecordOf(listed)));
    else
        m_viewer->setFocus(Qt::OtherFocusReason);
    m_viewer->viewport()->update();
    UpdateButtons();
    return ok;
}

bool CPdMediaViewDlg::MoveCurrent(bool up)
{
    const int index = CurrentIndex();
    if (!m_owning || index < 0 || m_list[size_t(index)]->IsRecord())
        return false;
    CDataNode *link = m_list[size_t(index)];
    if (link->GetParent() != m_owning)
        return false;
    const int target = up ? index - 1 : index + 1;
    if (target < 0 || target >= int(m_list.size()) || m_list[size_t(target)]->GetParent() != m_owning)
        return false;
    int moved = 0;
    {
        MediaViewStep step(kUndoMove);
        moved = up ? link->MoveUp() : link->MoveDown();
    }
    if (!moved)
        return false;
    CDataNode::BroadcastAndCommit();
    Refresh(false);
    const auto it = std::find(m_list.begin(), m_list.end(), link);
    if (it != m_list.end())
        m_viewer->SetCurSel(int(it - m_list.begin()), false);
    UpdateButtons();
    return true;
}

int CPdMediaViewDlg::RunMenu(QMenu *menu, const QPoint &at)
{
    return GetPropBoxHost().TrackPopupMenuWithData(menu, at);
}

void CPdMediaViewDlg::ShowAddMenu()
{
    if (!m_owning)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mediaAddMenu"));
    menu.addAction(tr("Insert From File..."))->setData(int(ItemInsertFile));
    menu.addAction(tr("Link to Existing Media Record..."))->setData(int(ItemLinkExisting));
    menu.addSeparator();
    QAction *paste = menu.addAction(tr("Paste Copied Image"));
    paste->setData(int(ItemPasteImage));
    paste->setEnabled(ClipboardHasPicture());
    m_add->setDown(true);
    const int chosen = RunMenu(&menu, m_add->mapToGlobal(QPoint(0, m_add->height())));
    QTimer::singleShot(200, m_add, [this] { m_add->setDown(false); });
    if (chosen > 0)
        RunMenuItem(chosen);
}

void CPdMediaViewDlg::ShowViewMenu(const QPoint &globalPos, bool withEdit)
{
    const bool selected = CurrentIndex() >= 0;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mediaViewMenu"));
    if (withEdit) {
        QAction *edit = menu.addAction(tr("Edit..."));
        edit->setData(int(ItemEdit));
        edit->setEnabled(selected);
        menu.addSeparator();
    }
    menu.addAction(tr("View in Editor/Player"))->setData(int(ItemOpenFile));
    menu.addSeparator();
    menu.addAction(tr("View Record in Property Box"))->setData(int(ItemShowRecord));
    QAction *window = menu.addAction(selected ? tr("View in Workspace Media Window")
                                              : tr("View All in Workspace Media Window"));
    window->setData(int(ItemMediaWindow));
    window->setEnabled(m_owning && !m_list.empty());
    for (QAction *a : menu.actions())
        if (a->data().toInt() == ItemOpenFile || a->data().toInt() == ItemShowRecord)
            a->setEnabled(selected);
    const int chosen = RunMenu(&menu, globalPos);
    if (chosen > 0)
        RunMenuItem(chosen);
}

void CPdMediaViewDlg::RunMenuItem(int item)
{
    const int index = CurrentIndex();
    CDataNode *media = index >= 0 ? MediaRecordOf(m_list[size_t(index)]) : nullptr;
    switch (item) {
    case ItemInsertFile: {
        // The picture file dialog, several files at once, as one undo step.
        if (!m_owning)
            break;
        const int before = int(m_list.size());
        if (BrowseMediaFiles(kMeUndoInsertMedia,
                             tr("Pictures|*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff|All Files|*.*||"),
                             tr("Insert pictures or other media"), true, {}, this, m_owning, nullptr, nullptr)
            > 0) {
            Refresh(true);
            if (int(m_list.size()) > before)
                m_viewer->SetCurSel(before, false);
        }
        UpdateButtons();
        break;
    }
    case ItemEdit:
        EditCurrent();
        break;
    case ItemLinkExisting:
        LinkExisting();
        break;
    case ItemPasteImage: {
        if (!m_owning)
            break;
        // The application's one road for a pasted picture.
        const int before = int(m_list.size());
        if (PasteMediaFromClipboard(this, m_owning, {})) {
            Refresh(true);
            if (int(m_list.size()) > before)
                m_viewer->SetCurSel(before, false);
        }
        UpdateButtons();
        break;
    }
    case ItemOpenFile:
        if (auto *object = dynamic_cast<CMediaObject *>(media)) {
            const QString path = object->GetFilePath();
            if (!path.isEmpty())
                UtOpenUrl(this, path);
        }
        break;
    case ItemShowRecord:
        if (media && m_owner)
            m_owner->ShowRecord(media, true);
        break;
    case ItemMediaWindow:
        if (ShowInMediaWindow(media))
            close();
        break;
    default:
        break;
    }
}

bool CPdMediaViewDlg::ShowInMediaWindow(CDataNode *select)
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!m_owning || m_list.empty() || !host)
        return false;
    CWindowRequest request;
    request.kind = SubViewKind::Media;
    if (!host->RequestWindow(request) || !request.window)
        return false;
    // A handed-over list: the media record of every listed item, in order.
    CSubViewOpenRequest open;
    open.action = CSubViewOpenRequest::MediaList;
    open.kind = kHandedOverMediaList;
    for (CDataNode *listed : m_list)
        if (CDataNode *record = MediaRecordOf(listed); record && record->IsRecord())
            open.records.append(static_cast<CRecordNode *>(record));
    if (select && select->IsRecord())
        open.record = static_cast<CRecordNode *>(select);
    request.window->OpenRequest(open);
    host->ActivateView(request.window->GetParentView());
    return true;
}

// ---------------------------------------------------------------- the window

// The floating help icon comes with the window and goes with it (hidden,
// minimised), so that it never floats alone.
void CPdMediaViewDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_floatIcon) {
        m_floatIcon = std::make_unique<CCloudIconWnd>();
        m_floatIcon->Create(this, false);
    }
    m_floatIcon->Show(!(windowState() & Qt::WindowMinimized));
}

void CPdMediaViewDlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (m_floatIcon)
        m_floatIcon->Show(false);
}

void CPdMediaViewDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (m_floatIcon)
        m_floatIcon->Reposition(true);
}

void CPdMediaViewDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_floatIcon)
        m_floatIcon->Reposition(true);
}

void CPdMediaViewDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_floatIcon)
        m_floatIcon->Show(isVisible() && !(windowState() & Qt::WindowMinimized));
}

// ---------------------------------------------------------------- the viewer

int CPdMediaViewDlg::GetItemCount(CMeThumbnailViewer *)
{
    return m_owning ? int(m_list.size()) : 0;
}

int CPdMediaViewDlg::GetItems(CMeThumbnailViewer *, std::vector<CMeThumbItem> &items, int first, bool *needLoad)
{
    int n = 0;
    for (CMeThumbItem &item : items) {
        const int index = first + n;
        CDataNode *listed = index >= 0 && index < int(m_list.size()) ? m_list[size_t(index)] : nullptr;
        auto *media = dynamic_cast<CMediaObject *>(MediaRecordOf(listed));
        if (media)
            item.Set(media, Rect(), listed->IsRecord() ? nullptr : listed, needLoad);
        else
            item.Clear();
        ++n;
    }
    return n;
}

void CPdMediaViewDlg::OnCurrentChanged(CMeThumbnailViewer *, int)
{
    UpdateButtons();
}

void CPdMediaViewDlg::OnItemActivated(CMeThumbnailViewer *)
{
    EditCurrent();
}

void CPdMediaViewDlg::OnContextMenu(CMeThumbnailViewer *viewer, int, int x, int y)
{
    ShowViewMenu(viewer->viewport()->mapToGlobal(QPoint(x, y)), true);
}

void CPdMediaViewDlg::OnBeforeRefresh(CMeThumbnailViewer *)
{
    m_list = BuildList(m_owning);
}

// ---------------------------------------------------------------- focus and drops

void CPdMediaViewDlg::OnViewerFocus(CMeThumbnailViewer *, QWidget *)
{
    if (m_owner)
        m_owner->SetActiveEditor(this, false, false, false);
}

void CPdMediaViewDlg::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = nullptr;
    *node = nullptr;
    *path = nullptr;
}

QRect CPdMediaViewDlg::DropFrame() const
{
    return m_viewer->viewport()->rect().adjusted(2, 2, -2, -2);
}

int CPdMediaViewDlg::OnDragEnter(QWidget *, const QMimeData *data, int, const QPoint &)
{
    m_dropAccepted = m_owning && CanDropFileOrUrl(data);
    return m_dropAccepted ? kDropEffectCopy : kDropEffectNone;
}

int CPdMediaViewDlg::OnDragOver(QWidget *, const QMimeData *, int, const QPoint &)
{
    if (!m_dropAccepted)
        return kDropEffectNone;
    m_viewer->viewport()->update();
    const QRect frame = DropFrame();
    DrawDropHighlight(m_viewer->viewport(), &frame, 5);
    return kDropEffectCopy;
}

void CPdMediaViewDlg::OnDragLeave(QWidget *)
{
    m_dropAccepted = false;
    EraseDropHighlight(m_viewer->viewport());
}

bool CPdMediaViewDlg::OnDrop(QWidget *, const QMimeData *data, int, const QPoint &)
{
    const bool accepted = m_dropAccepted;
    m_dropAccepted = false;
    EraseDropHighlight(m_viewer->viewport());
    if (!accepted || !m_owning)
        return false;
    // The program's drop road: files (asked whether to copy them into the
    // project), a picture path, a picture address (downloaded).
    const int before = int(m_list.size());
    std::vector<void *> created;
    ProcessDroppedData(data, 2, this, m_owning, nullptr, &created);
    if (!created.empty() || BuildList(m_owning) != m_list) {
        Refresh(true);
        if (int(m_list.size()) > before)
            m_viewer->SetCurSel(before, false);
    }
    UpdateButtons();
    m_viewer->viewport()->update();
    return true;
}
