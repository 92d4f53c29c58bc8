#include "media/ui/medisplaypane.h"

#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "media/ui/melinktooldlg.h"
#include "media/ui/melistpane.h"
#include "media/ui/methumbnailviewer.h"
#include "media/ui/meviewer.h"
#include "media/ui/mediawnd.h"
#include "model/records/filenode.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/values/enumnode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "media/thumbloader.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/columnheader.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/treebox.h"
#include "ui/colours.h"
#include "ui/splitmgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

enum : int {
    kFormFile = 3060, kFormTitle = 3127, kFormDate = 3134, kFormKeywords = 3153, kFormNote = 3085,
    kFormLink = 3088, kFormAnnotNote = 3171, kFormOrder = 3172, kFormRect = 3133, kFormExclude = 3145,
    kFormCaption = 3146,
};
constexpr int kUndoAddMediaLink = 126;
constexpr int kUndoFrameRect = 540;
// The window splits' slot of the bar below the title and links form.
constexpr int kFormSplitSlot = 2;

QString FormText(const CDataNode *node)
{
    QString text;
    if (node)
        node->GetText(text);
    return text;
}

// The field of the media item that holds a value (the title sits under the
// file field of a media record, directly under an embedded object).
CDataNode *FormField(CDataNode *owner, int typeId, bool create)
{
    if (!owner)
        return nullptr;
    if (typeId == kFormTitle) {
        CDataNode *holder = owner;
        if (auto *rec = dynamic_cast<CObjRec *>(owner))
            holder = rec->GetFileField(create);
        if (!holder)
            return nullptr;
        CDataNode *t = holder->FindChild(kFormTitle);
        return t || !create ? t : holder->AddChildOfType(kFormTitle);
    }
    CDataNode *f = owner->FindChild(typeId);
    return f || !create ? f : owner->AddChildOfType(typeId);
}

int FormOrderOf(const CDataNode *annotation)
{
    const CDataNode *order = annotation ? annotation->FindChild(kFormOrder) : nullptr;
    return order ? FormText(order).toInt() : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Page 1: the media record

namespace {

CMeFieldControlMaker *g_fieldControlMaker = nullptr;   // not owned

struct FormFieldRow
{
    int typeId;
    int id;
    const char *label;
};
const FormFieldRow kFormFieldRows[CMeFormPage1::FieldCount] = {
    {kFormTitle, 21, "Title:"}, {kFormDate, 22, "Date:"}, {kFormKeywords, 24, "Keywords:"}, {kFormNote, 23, "Note:"}};

// The field types of a media record (the title under its file field).
const CTypeNode *FormFieldType(int field)
{
    const CSchema &schema = CSchema::Global();
    const CTypeNode *media = schema.IsLoaded() ? schema.RecordType(7) : nullptr;
    if (!media)
        return nullptr;
    if (field == CMeFormPage1::FieldTitle) {
        const CTypeNode *file = media->FindChildById(kFormFile);
        return file ? file->FindChildById(kFormTitle) : nullptr;
    }
    return media->FindChildById(kFormFieldRows[field].typeId);
}

} // namespace

void SetMeFieldControlMaker(CMeFieldControlMaker *maker)
{
    g_fieldControlMaker = maker;
}

CMeFieldControlMaker *GetMeFieldControlMaker()
{
    return g_fieldControlMaker;
}

CMeFormPage1::CMeFormPage1(CMeForm *form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("MeFormPage1"));
    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    CMeFieldControlMaker *maker = GetMeFieldControlMaker();
    for (int f = 0; f < FieldCount; ++f) {
        const FormFieldRow &row = kFormFieldRows[f];
        // The Property Box's control for the field where one is registered.
        if (const CTypeNode *type = maker ? FormFieldType(f) : nullptr) {
            CMeFieldControlHost host;
            host.editEnded = [this, f](bool reload) {
                if (m_loading)
                    return;
                if (reload)
                    m_controls[size_t(f)]->Load(FormField(m_form->MediaNode(), kFormFieldRows[f].typeId, false));
                else
                    Store(f);
            };
            host.record = [this] {
                CDataNode *owner = m_form->MediaNode();
                return owner ? owner->GetOwnerRecord() : nullptr;
            };
            host.field = [this, f] { return FormField(m_form->MediaNode(), kFormFieldRows[f].typeId, false); };
            m_controls[size_t(f)] = maker->Make(type, f == FieldNote, row.id, this, host);
        }
        QWidget *field = nullptr;
        if (m_controls[size_t(f)]) {
            field = m_controls[size_t(f)]->Widget();
            if (f == FieldNote)
                field->setMinimumHeight(48);
        } else if (f == FieldNote) {
            auto *note = new QPlainTextEdit(this);
            note->setMaximumHeight(60);
            field = note;
        } else {
            auto *edit = new QLineEdit(this);
            connect(edit, &QLineEdit::editingFinished, this, [this, f] { Store(f); });
            field = edit;
        }
        if (!m_controls[size_t(f)]) {
            field->setObjectName(QString::number(row.id));
            m_plain[size_t(f)] = field;
        }
        layout->addRow(QLatin1String(row.label), field);
    }
    // The file and its folder read as links: a click opens the file in its
    // program or shows it in its folder.
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("1467"));
    m_location = new QLabel(this);
    m_location->setObjectName(QStringLiteral("1470"));
    for (QLabel *link : {m_file, m_location}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QLabel::linkActivated, this, [this, link] { OnLinkClicked(link == m_file); });
    }
    // Both stay empty until a media record is shown.
    SetLinkText(m_file, QString(), false);
    SetLinkText(m_location, QString(), false);
    layout->addRow(QStringLiteral("File:"), m_file);
    layout->addRow(QStringLiteral("Location:"), m_location);
}

void CMeFormPage1::SetLinkText(QLabel *link, const QString &text, bool error)
{
    // Normal look: the "Link" colour, not underlined; error look: the "Link
    // error" colour, underlined.
    const QColor colour = Col_QColor(error ? 52 : 51);
    link->setProperty("linkText", text);
    link->setProperty("linkError", error);
    if (text.isEmpty()) {
        link->clear();
        return;
    }
    link->setText(QStringLiteral("<a href=\"link\" style=\"color:%1; text-decoration:%2\">%3</a>")
                      .arg(colour.name(), error ? QStringLiteral("underline") : QStringLiteral("none"),
                           text.toHtmlEscaped()));
}

QString CMeFormPage1::FileText() const
{
    return m_file->property("linkText").toString();
}

QString CMeFormPage1::LocationText() const
{
    return m_location->property("linkText").toString();
}

bool CMeFormPage1::IsFileLinkError() const
{
    return m_file->property("linkError").toBool();
}

bool CMeFormPage1::IsLocationLinkError() const
{
    return m_location->property("linkError").toBool();
}

void CMeFormPage1::OnLinkClicked(bool file)
{
    CMediaWnd *wnd = m_form ? m_form->Wnd() : nullptr;
    if (!wnd || !m_form->Media())
        return;
    CommitAll();
    wnd->OnCommand(file ? MediaCmd::OpenInEditor : MediaCmd::LocateOnDisk);
}

CMeFormPage1::~CMeFormPage1()
{
    // The controls' windows are children of the page: they go with the page,
    // their adapters first.
    for (auto &control : m_controls)
        control.reset();
}

CMeFieldControl *CMeFormPage1::FieldControl(int field) const
{
    return field >= 0 && field < FieldCount ? m_controls[size_t(field)].get() : nullptr;
}

QWidget *CMeFormPage1::FieldWidget(int field) const
{
    if (field < 0 || field >= FieldCount)
        return nullptr;
    return m_controls[size_t(field)] ? m_controls[size_t(field)]->Widget() : m_plain[size_t(field)];
}

int CMeFormPage1::FieldOf(QWidget *widget) const
{
    for (int f = 0; f < FieldCount; ++f) {
        QWidget *w = FieldWidget(f);
        if (w && (w == widget || w->isAncestorOf(widget)))
            return f;
    }
    return -1;
}

void CMeFormPage1::LoadFields()
{
    m_loading = true;
    CDataNode *owner = m_form->MediaNode();
    for (int f = 0; f < FieldCount; ++f) {
        CDataNode *node = FormField(owner, kFormFieldRows[f].typeId, false);
        // Title, date and note wait for a media item; keywords are kept only
        // by media records (an embedded object's stay as they are).
        const bool readOnly = !owner || (f == FieldKeywords && !owner->IsRecord());
        if (CMeFieldControl *control = m_controls[size_t(f)].get()) {
            control->Load(node);
            control->SetReadOnly(readOnly);
            control->Widget()->setEnabled(owner != nullptr);
        } else if (auto *edit = qobject_cast<QLineEdit *>(m_plain[size_t(f)])) {
            edit->setText(FormText(node));
            edit->setReadOnly(readOnly);
            edit->setEnabled(owner != nullptr);
            edit->setModified(false);
        } else if (auto *note = qobject_cast<QPlainTextEdit *>(m_plain[size_t(f)])) {
            note->setPlainText(FormText(node));
            note->setReadOnly(readOnly);
            note->setEnabled(owner != nullptr);
            note->document()->setModified(false);
        }
    }
    UpdateFileTexts();
    m_loading = false;
}

void CMeFormPage1::UpdateFileTexts()
{
    CMediaObject *media = m_form->Media();
    if (!media) {
        // No media record: nothing to name (not a placeholder a user could
        // take for a file called "(file)").
        SetLinkText(m_file, QString(), false);
        SetLinkText(m_location, QString(), false);
        return;
    }
    if (media->HasEmbeddedData()) {
        SetLinkText(m_file, QStringLiteral("(none)"), false);
        SetLinkText(m_location, QStringLiteral("(embedded)"), false);
        return;
    }
    // A web address shows whole; a file shows its name, and its folder as
    // the location, both as stored.
    const QString stored = media->GetOwnStoredPath();
    auto startsWith = [&stored](const char *scheme) {
        return stored.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
    };
    const bool address = startsWith("http:") || startsWith("https:") || startsWith("ftp:")
                         || stored.contains(QLatin1String("://"));
    QString fileText = address ? stored : UtGetFileNameOfPath(stored);
    if (startsWith("http:") || startsWith("https:")) {
        SetLinkText(m_file, fileText, false);
        SetLinkText(m_location, QStringLiteral("web location"), false);
        return;
    }
    SetLinkText(m_location, UtGetFolderOfPath(stored), false);
    const QString path = media->GetFilePath();
    if (!path.isEmpty() && UtFileExists(path)) {
        SetLinkText(m_file, fileText, false);
        return;
    }
    fileText = fileText.isEmpty() ? QStringLiteral("File name missing") : QStringLiteral("File not found - ") + fileText;
    SetLinkText(m_file, fileText, true);
    const QString folder = UtGetFolderOfPath(path);
    if (!folder.isEmpty() && !UtFolderExists(folder))
        SetLinkText(m_location, LocationText(), true);
}

bool CMeFormPage1::IsModified(int field) const
{
    if (const CMeFieldControl *control = m_controls[size_t(field)].get())
        return control->IsModified();
    if (auto *edit = qobject_cast<QLineEdit *>(m_plain[size_t(field)]))
        return edit->isModified();
    if (auto *note = qobject_cast<QPlainTextEdit *>(m_plain[size_t(field)]))
        return note->document()->isModified();
    return false;
}

bool CMeFormPage1::StoreInto(CDataNode *owner, int field, CMeFieldControl *control)
{
    const int typeId = kFormFieldRows[field].typeId;
    CDataNode *node = FormField(owner, typeId, false);
    // A missing field is made only for a value.
    if (!node) {
        bool empty = true;
        if (control)
            empty = control->IsEmpty();
        else if (auto *edit = qobject_cast<QLineEdit *>(m_plain[size_t(field)]))
            empty = edit->text().isEmpty();
        else if (auto *note = qobject_cast<QPlainTextEdit *>(m_plain[size_t(field)]))
            empty = note->toPlainText().isEmpty();
        if (empty) {
            if (control)
                control->Load(nullptr);
            return false;
        }
        node = FormField(owner, typeId, true);
        if (!node)
            return true;   // what is pending is committed all the same
    }
    m_loading = true;
    if (control) {
        control->Store(node);
    } else if (auto *edit = qobject_cast<QLineEdit *>(m_plain[size_t(field)])) {
        if (FormText(node) != edit->text())
            node->SetTextValue(edit->text());
        edit->setModified(false);
    } else if (auto *note = qobject_cast<QPlainTextEdit *>(m_plain[size_t(field)])) {
        if (FormText(node) != note->toPlainText())
            node->SetTextValue(note->toPlainText());
        note->document()->setModified(false);
    }
    m_loading = false;
    return true;
}

void CMeFormPage1::Store(int field)
{
    if (m_loading || field < 0 || field >= FieldCount)
        return;
    CDataNode *owner = m_form->MediaNode();
    if (!owner || !IsModified(field) || (field == FieldKeywords && !owner->IsRecord()))
        return;
    CMeFieldControl *control = m_controls[size_t(field)].get();
    {
        // One undo step per stored field (a field made for it included), as
        // the Property Box makes.
        CUndoStep step(CUndoLog::kAutoStep);
        if (!StoreInto(owner, field, control))
            return;
    }
    CDataNode::BroadcastAndCommit();
}

void CMeFormPage1::CommitFocused()
{
    QWidget *focus = focusWidget();
    if (focus && isAncestorOf(focus))
        Store(FieldOf(focus));
}

void CMeFormPage1::CommitAll()
{
    for (int f = 0; f < FieldCount; ++f)
        Store(f);
}

// ---------------------------------------------------------------------------
// Page 2: the links

namespace {

// The four flag icons of the links grid (16 x 15), drawn here rather than
// kept as bitmaps: a dotted frame, a crossed tree (not in diagrams), a
// crossed page (not in reports) and a caption line under a picture.
std::array<QPixmap, 4> MeLinksFlagIcons()
{
    std::array<QPixmap, 4> icons;
    for (int i = 0; i < 4; ++i) {
        QPixmap pm(16, 15);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, false);
        switch (i) {
        case 0:
            p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DotLine));
            p.drawRect(2, 2, 11, 10);
            p.fillRect(6, 5, 4, 4, QColor(0, 90, 200));
            break;
        case 1:
            p.setPen(QColor(40, 120, 40));
            p.drawRect(6, 1, 4, 3);
            p.drawRect(1, 10, 4, 3);
            p.drawRect(10, 10, 4, 3);
            p.drawLine(8, 4, 8, 7);
            p.drawLine(3, 7, 12, 7);
            p.drawLine(3, 7, 3, 10);
            p.drawLine(12, 7, 12, 10);
            p.setPen(QPen(QColor(200, 0, 0), 2));
            p.drawLine(1, 14, 15, 0);
            break;
        case 2:
            p.setPen(QColor(60, 60, 60));
            p.fillRect(3, 1, 10, 13, Qt::white);
            p.drawRect(3, 1, 10, 13);
            for (int y = 4; y < 13; y += 3)
                p.drawLine(5, y, 11, y);
            p.setPen(QPen(QColor(200, 0, 0), 2));
            p.drawLine(1, 14, 15, 0);
            break;
        default:
            p.fillRect(2, 1, 12, 8, QColor(120, 160, 210));
            p.setPen(QColor(60, 60, 60));
            p.drawRect(2, 1, 11, 8);
            p.drawLine(2, 11, 13, 11);
            p.drawLine(4, 13, 11, 13);
            break;
        }
        icons[size_t(i)] = pm;
    }
    return icons;
}

constexpr int kMeLinksToolIds[15] = {
    MeLinksCmd::AddFrameLink, 0, MeLinksCmd::AddSimpleLink, 0, MeLinksCmd::AddFrameOnly, MeLinksCmd::SelectFrame,
    MeLinksCmd::DeleteLink, 0, MeLinksCmd::MoveUp, MeLinksCmd::MoveDown, 0, MeLinksCmd::ShowAllFrames, 0,
    MeLinksCmd::LocateInPropertyBox, MeLinksCmd::GoTo,
};

// Exclusion of a link: 0 diagrams only, 1 reports only, 2 both, 3 neither.
int MeLinkExclusion(const CDataNode *link)
{
    const CDataNode *ex = link ? link->FindChild(kFormExclude) : nullptr;
    if (auto *e = dynamic_cast<const CEnumNode *>(ex))
        return e->GetIndex() >= 0 && e->GetIndex() <= 2 ? e->GetIndex() : 3;
    const QString value = FormText(ex);
    return !ex || value.isEmpty() ? 3 : std::clamp(value.toInt(), 0, 2);
}

// The highest order number among a media record's links and notes.
int MeHighestOrder(const CMediaObject *media)
{
    int highest = 0;
    for (CDataNode *a : CMeFormPage2::CollectAnnotations(media))
        highest = std::max(highest, FormOrderOf(a));
    return highest;
}

// The record that holds a link (the link may sit inside a fact).
CDataNode *MeLinkHolderRecord(CDataNode *annotation)
{
    if (!annotation || annotation->GetTypeId() != kFormLink)
        return nullptr;
    CDataNode *holder = annotation->GetParent();
    while (holder && !holder->IsRecord())
        holder = holder->GetParent();
    return holder;
}

} // namespace

int CMeLinksListTagGrid::GetFieldLabel(CTreeBoxItem *row, CDataNode *object, QString &out)
{
    if (row && row->level == 0 && object && !object->IsRecord()) {
        out = QStringLiteral("Note");
        return 1;
    }
    return CTagGrid::GetFieldLabel(row, object, out);
}

int CMeLinksListTagGrid::GetValueText(CTreeBoxItem *row, CDataNode *object, QString &out)
{
    if (row && row->level == 0 && object && !object->IsRecord()) {
        out.clear();
        return 1;
    }
    return CTagGrid::GetValueText(row, object, out);
}

void CMeLinksListTagGrid::ShowRowMenu(CTreeBoxItem *row, int x, int y)
{
    if (Sink() && row)
        Sink()->OnRowMenu(this, row, RowObject(row), x, y);
}

bool CMeLinksListTagGrid::DrawRow(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous,
                                  int lastIndex, const CTreeBoxColors &colours, const Rect &clip,
                                  int firstColumnRight, int *rightOut, bool hasFocus)
{
    const bool more = CTagGrid::DrawRow(box, painter, row, previous, lastIndex, colours, clip, firstColumnRight,
                                        rightOut, hasFocus);
    CDataNode *object = RowObject(row);
    if (!Sink() || !row || row->level != 0 || !object || object->IsRecord())
        return more;
    // Same cell geometry as the grid gives record rows.
    const int columns = Header()->GetColumnCount();
    const int inset = Header()->AverageCharWidth();
    const int h = box->RowHeight();
    const int y0 = box->RowTop(row);
    const int textTop = y0 + h / 2 - box->TextOffset();
    painter->save();
    painter->setPen(row->selected && box->isEnabled() ? ColorRefToQColor(colours.c[hasFocus ? 7 : 8])
                                                    : box->palette().color(QPalette::Text));
    for (int i = 1; i < columns; ++i) {
        const int left = Header()->EffectiveRight(i - 1) + inset;
        const bool last = i == columns - 1;
        const int cellRight = last ? box->viewport()->width() + box->HorizontalPosition() : Header()->EffectiveRight(i) - 1;
        int r = 0;
        Sink()->DrawCell(this, painter, i, row, object, last, Rect(left, y0, cellRight, y0 + h), inset, textTop, &r);
    }
    painter->restore();
    return more;
}

CMeFormPage2::CMeFormPage2(CMeForm *form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("MeFormPage2"));
    m_icons = MeLinksFlagIcons();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_grid = new CMeLinksListTagGrid(this);
    m_grid->Create(true, 0, Rect(0, 0, 400, 160), this, 108, false, 0, 0, this, true, false, 0, false, 0);
    m_grid->setObjectName(QStringLiteral("108"));
    m_grid->editable = false;
    m_grid->restoreSortOnReload = false;
    static const int widths[4] = {160, 60, 120, 105};
    m_grid->SetColumns(QStringLiteral("Links\tDetail\tNote\tFlags"), 0, 4, widths);
    for (int i = 0; i < 4; ++i)
        if (CColHdg *h = m_grid->Header()->GetColumn(i))
            h->clickable = false;
    m_grid->Box()->emptyText = QStringLiteral("No Links");
    m_gridFocus = new CMeFocusReasonWatch(m_grid->Box());
    const int size = Prefs::toolbarSize >= 2 ? 32 : (Prefs::toolbarSize == 1 ? 24 : 16);
    m_grid->CreateToolBar(15, kMeLinksToolIds, QStringLiteral("toolbar-753.svg"), this,
                          QStringLiteral("Add Frame Link"), QStringLiteral("Add Simple Link"), size, size);
    if (CDlgToolBar *bar = m_grid->ToolBar()) {
        static const char *const tips[15] = {
            "Add Frame Link", nullptr, "Add Simple Link", nullptr, "Add Frame Only",
            "Select frame for current link (create if none)", "Delete Link", nullptr, "Move Up", "Move Down",
            nullptr, "Show All Frames", nullptr, "Locate in Property Box", "Go To"};
        for (int i = 0; i < bar->ButtonCount() && i < 15; ++i)
            if (QAction *a = bar->ButtonAt(i); a && tips[i]) {
                a->setToolTip(QLatin1String(tips[i]));
                if (a->text().isEmpty() || i > 2)
                    a->setText(QLatin1String(tips[i]));
            }
        // The Media Window is the grid's only host here: "Go To" belongs to
        // the Property Box's copy of the page.
        if (QAction *a = bar->ButtonAt(14))
            a->setVisible(false);
        bar->FitToButtons();
    }
    m_grid->setMinimumHeight(GridLeastHeight());
    layout->addWidget(m_grid, 1);
    auto *noteRow = new QHBoxLayout;
    m_noteLabel = new QLabel(QStringLiteral("Link Note:"), this);
    noteRow->addWidget(m_noteLabel);
    // The note is rich text, edited with the Property Box's control where
    // one is registered.
    const CSchema &schema = CSchema::Global();
    const CTypeNode *mediaType = schema.IsLoaded() ? schema.RecordType(7) : nullptr;
    const CTypeNode *noteType = mediaType ? mediaType->FindChildById(kFormAnnotNote) : nullptr;
    if (CMeFieldControlMaker *maker = GetMeFieldControlMaker(); maker && noteType) {
        CMeFieldControlHost host;
        host.editEnded = [this](bool reload) {
            if (m_loadingNote)
                return;
            if (reload)
                RefreshDetails();
            else
                CommitNote();
        };
        host.record = [this] {
            CDataNode *node = m_form->MediaNode();
            return node ? node->GetOwnerRecord() : nullptr;
        };
        host.field = [this] { return SelectedNoteField(false); };
        m_noteControl = maker->Make(noteType, true, 109, this, host);
    }
    if (m_noteControl) {
        m_note = m_noteControl->Widget();
        m_note->setMinimumHeight(40);
        m_note->setMaximumHeight(48);
    } else {
        auto *plain = new QPlainTextEdit(this);
        plain->setObjectName(QStringLiteral("109"));
        plain->setMaximumHeight(40);
        plain->setTabChangesFocus(true);
        m_note = plain;
    }
    noteRow->addWidget(m_note, 1);
    layout->addLayout(noteRow);
    auto *flagsRow = new QHBoxLayout;
    m_excludeLabel = new QLabel(QStringLiteral("Exclude From:"), this);
    flagsRow->addWidget(m_excludeLabel);
    m_exclude = new QComboBox(this);
    m_exclude->setObjectName(QStringLiteral("2717"));
    m_exclude->addItems({QStringLiteral("Diagrams & Focus Window"), QStringLiteral("Reports & Web Pages"),
                         QStringLiteral("All Publications"), QStringLiteral("None")});
    flagsRow->addWidget(m_exclude);
    m_caption = new QCheckBox(QStringLiteral("Use Link Note as Caption"), this);
    m_caption->setObjectName(QStringLiteral("2718"));
    flagsRow->addWidget(m_caption);
    flagsRow->addStretch(1);
    layout->addLayout(flagsRow);
    m_flagsRow = flagsRow;
    m_captionRow = new QHBoxLayout;
    m_captionRow->addStretch(1);
    layout->addLayout(m_captionRow);

    connect(m_exclude, &QComboBox::activated, this, [this](int index) { SetExclusion(index); });
    connect(m_caption, &QCheckBox::clicked, this, [this](bool on) { SetCaption(on); });
    RefreshDetails();
}

CMeFormPage2::~CMeFormPage2()
{
    // The grid reports to this page while it goes: take it down first.
    delete m_grid;
    m_grid = nullptr;
    // The note control's window is a child of the page: its adapter goes first.
    m_noteControl.reset();
}

void CMeFormPage2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SizeColumns();
}

void CMeFormPage2::SizeColumns()
{
    // The flags keep 105 pixels; the rest is shared out, with floors for a narrow page.
    const int w = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 105;
    // The links' names (behind the tree's lines) get three fifths; Detail and
    // Note keep their headings whole where the page allows (a large font).
    const QFontMetrics fm(m_grid->font());
    const int pad = 2 * fm.averageCharWidth();
    const int detail = w < 55 ? 10 : std::max(w / 6, fm.horizontalAdvance(QStringLiteral("Detail")) + pad);
    const int note = fm.horizontalAdvance(QStringLiteral("Note")) + pad;
    const int links = w < 82 ? 40 : std::max(40, std::min(w * 3 / 5, w - detail - note));
    // Set quietly: a resize notification would be taken as the user dragging
    // the first column's edge.
    CColumnHeader *header = m_grid->Header();
    header->SetColumnWidth(0, links, false);
    header->SetColumnWidth(1, detail, false);
    header->SetColumnWidth(2, std::max(10, w - links - detail), false);
    header->SetColumnWidth(3, 105, false);
    m_grid->Box()->UpdateScrollBars();
    m_grid->Box()->viewport()->update();
    const bool noteShown = m_note->width() >= 2 || !m_note->isVisibleTo(this);
    m_noteLabel->setVisible(noteShown);
    PlaceCaptionCheck();
}

// "Use Link Note as Caption" stays beside the exclusion box while the row has
// room for it whole, and goes to a row of its own below on a narrow page (a
// docked Property Box, a large font) instead of being cut at the edge.
void CMeFormPage2::PlaceCaptionCheck()
{
    if (!m_flagsRow || !m_captionRow)
        return;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int spacing = qMax(0, m_flagsRow->spacing());
    const int wanted = m_excludeLabel->sizeHint().width() + m_exclude->sizeHint().width()
                       + m_caption->sizeHint().width() + 2 * spacing + margins.left() + margins.right();
    const bool beside = wanted <= width();
    const bool isBeside = m_flagsRow->indexOf(m_caption) >= 0;
    if (beside == isBeside)
        return;
    if (beside) {
        m_captionRow->removeWidget(m_caption);
        m_flagsRow->insertWidget(2, m_caption);
    } else {
        m_flagsRow->removeWidget(m_caption);
        m_captionRow->insertWidget(0, m_caption);
    }
}

QList<CDataNode *> CMeFormPage2::CollectAnnotations(const CMediaObject *media)
{
    QList<CDataNode *> links, notes;
    auto *rec = dynamic_cast<const CObjRec *>(media);
    if (!rec)
        return links;
    for (CDataNode *link : rec->GetBackLinks())
        if (!link->IsDeleted())
            links.append(link);
    // The chain is newest first: list the links in the order they were made.
    std::reverse(links.begin(), links.end());
    for (CDataNode *c = rec->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == kFormAnnotNote && !c->IsDeleted())
            notes.append(c);
    // Each row goes after the last row whose order number is not greater;
    // rows without an order number go to the end.
    QList<CDataNode *> rows;
    for (CDataNode *a : links + notes) {
        const int order = FormOrderOf(a);
        if (order <= 0) {
            rows.append(a);
            continue;
        }
        qsizetype at = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const int o = FormOrderOf(rows[i]);
            if (o > 0 && o <= order)
                at = i + 1;
        }
        rows.insert(at, a);
    }
    return rows;
}

Rect CMeFormPage2::FrameOf(const CDataNode *annotation)
{
    auto *r = annotation ? dynamic_cast<const CRectNode *>(annotation->FindChild(kFormRect)) : nullptr;
    return r ? r->GetRect() : Rect();
}

int MePickFrame(const QList<MeFrameCandidate> &frames, Point point)
{
    int best = -1, bestOrder = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const MeFrameCandidate &c = frames[i];
        if (c.frame.IsEmpty() || !c.frame.Contains(point))
            continue;
        if (c.order > 0) {
            if (bestOrder <= 0 || c.order < bestOrder) {
                best = int(i);
                bestOrder = c.order;
            }
        } else if (best < 0) {
            best = int(i);
        }
    }
    return best;
}

int CMeFormPage2::FindLinkRow(Point point, Rect *frame) const
{
    QList<MeFrameCandidate> frames;
    frames.reserve(m_annotations.size());
    for (CDataNode *a : m_annotations)
        frames.append({FormOrderOf(a), FrameOf(a)});
    const int row = MePickFrame(frames, point);
    if (frame)
        *frame = row >= 0 ? frames[row].frame : Rect();
    return row;
}

int CMeFormPage2::GridLeastHeight() const
{
    constexpr int kLeastRows = 4;
    const int header = m_grid->Header() ? m_grid->Header()->HeaderHeight() : 0;
    const int row = qMax(m_grid->Box()->RowHeight(), m_grid->Box()->fontMetrics().height());
    const int bar = m_grid->ToolBar() ? m_grid->ToolBar()->sizeHint().height() : 0;
    const int frame = 2 * m_grid->Box()->frameWidth() + 2;
    return header + kLeastRows * row + bar + frame;
}

void CMeFormPage2::Reload()
{
    LoadNote(nullptr, false);
    m_current = -1;
    m_selecting = true;
    m_grid->DeleteAllRows(true);
    m_annotations.clear();
    CMediaObject *media = m_form->Media();
    CDataNode *node = m_form->MediaNode();
    m_grid->setEnabled(node && node->IsRecord());
    if (node && node->IsRecord()) {
        m_annotations = CollectAnnotations(media);
        CTreeBoxItem *last = nullptr;
        for (CDataNode *a : m_annotations) {
            // A record may link twice (once itself, once through a fact): every
            // annotation gets its own row.
            CDataNode *shown = a->GetTypeId() == kFormLink ? MeLinkHolderRecord(a) : a;
            last = m_grid->InsertRowAfter(nullptr, last, shown ? shown : a, true, false, true);
        }
    }
    m_grid->Box()->viewport()->update();
    m_selecting = false;
    if (m_showAllFrames) {
        m_showAllFrames = false;
        ToggleShowAllFrames();
        return;
    }
    RefreshDetails();
    RefreshViewerFrames();
}

void CMeFormPage2::OnUpdate(BroadcastHint hint)
{
    if (hint == BroadcastHint::RecordDisplayChanged || hint == BroadcastHint::RecordListOptionsChanged) {
        m_grid->Box()->viewport()->update();
        return;
    }
    if (hint != BroadcastHint::DataChanged)
        return;
    const QList<CDataNode *> now = CollectAnnotations(m_form->Media());
    if (now != m_annotations || RowCount() != m_annotations.size()) {
        const QList<CDataNode *> selected = [this] {
            QList<CDataNode *> out;
            for (int r : SelectedRows())
                out.append(RowAnnotation(r));
            return out;
        }();
        const bool all = m_showAllFrames;
        Reload();
        if (!all)
            for (CDataNode *a : selected)
                if (const qsizetype row = m_annotations.indexOf(a); row >= 0)
                    SelectRow(int(row), true);
        return;
    }
    m_grid->Box()->viewport()->update();
    RefreshDetails();
    RefreshViewerFrames();
}

int CMeFormPage2::RowCount() const
{
    return m_grid->Box()->CountShownTopLevel();
}

CDataNode *CMeFormPage2::RowAnnotation(int row) const
{
    return row >= 0 && row < m_annotations.size() ? m_annotations[row] : nullptr;
}

CDataNode *CMeFormPage2::RowHolder(int row) const
{
    return MeLinkHolderRecord(RowAnnotation(row));
}

QList<int> CMeFormPage2::SelectedRows() const
{
    QList<int> rows;
    CTreeBox *box = m_grid->Box();
    const int n = RowCount();
    for (int i = 0; i < n; ++i)
        if (CTreeBoxItem *row = box->GetTopLevelItemAt(i); row && row->selected)
            rows.append(i);
    return rows;
}

CDataNode *CMeFormPage2::SelectedAnnotation() const
{
    return m_current >= 0 ? RowAnnotation(m_current) : nullptr;
}

void CMeFormPage2::RefreshDetails()
{
    CDataNode *a = SelectedAnnotation();
    const bool link = a && a->GetTypeId() == kFormLink;
    LoadNote(SelectedNoteField(false), a != nullptr);
    m_noteLabel->setEnabled(a != nullptr);
    m_exclude->setEnabled(link);
    m_excludeLabel->setEnabled(link);
    m_caption->setEnabled(link);
    if (link) {
        m_exclude->setCurrentIndex(MeLinkExclusion(a));
        m_caption->setChecked(a->FindChild(kFormCaption) != nullptr);
    } else {
        m_exclude->setCurrentIndex(-1);
        m_caption->setChecked(false);
    }
}

void CMeFormPage2::RefreshViewerFrames()
{
    CMeViewer *viewer = m_form->Viewer();
    if (!viewer || viewer->GetMediaObject() != m_form->Media())
        return;
    const QList<int> sel = SelectedRows();
    if (sel.size() == 1) {
        const Rect frame = FrameOf(RowAnnotation(sel.first()));
        viewer->SetCurrentFrame(frame.IsEmpty() ? nullptr : &frame, false);
    } else if (sel.size() > 1) {
        viewer->BeginFrameMarking();
        for (int row : sel) {
            const Rect frame = FrameOf(RowAnnotation(row));
            if (!frame.IsEmpty())
                viewer->MarkFrame(frame);
        }
        viewer->EndFrameMarking();
    } else {
        viewer->SetCurrentFrame(nullptr, false);
    }
}

void CMeFormPage2::OnSelectionChanged()
{
    if (m_selecting)
        return;
    m_showAllFrames = false;
    CommitNote();
    if (CMeViewer *viewer = m_form->Viewer())
        viewer->SetFrameDisplay(CMeViewer::kModeNormal);
    const QList<int> sel = SelectedRows();
    m_current = sel.size() > 1 ? -2 : (sel.isEmpty() ? -1 : sel.first());
    RefreshDetails();
    RefreshViewerFrames();
}

void CMeFormPage2::OnSelChanged(CTagGrid *)
{
    OnSelectionChanged();
}

bool CMeFormPage2::SelectRow(int row, bool toggle)
{
    CTreeBox *box = m_grid->Box();
    CTreeBoxItem *item = row >= 0 ? box->GetTopLevelItemAt(row) : nullptr;
    if (row >= 0 && !item)
        return false;
    if (!item) {
        box->DeselectAll(nullptr, true, false);
    } else if (toggle) {
        m_grid->SelectRow(item, false, !item->selected, false);
    } else {
        m_grid->SelectRow(item, false, true, true);
    }
    box->viewport()->update();
    OnSelectionChanged();
    if (m_grid->isVisible())
        m_grid->FocusGrid();
    return item != nullptr;
}

bool CMeFormPage2::SelectLink(const CDataNode *link)
{
    const qsizetype row = m_annotations.indexOf(const_cast<CDataNode *>(link));
    if (row < 0)
        return false;
    return SelectRow(int(row), false);
}

void CMeFormPage2::SetSelectedLinkFrame(const Rect &frame)
{
    CDataNode *a = SelectedAnnotation();
    if (!a)
        return;
    CUndoStep step(kUndoFrameRect);
    auto *rect = dynamic_cast<CRectNode *>(a->FindChild(kFormRect));
    if (frame.IsEmpty()) {
        if (rect)
            a->DeleteChild(rect);
    } else {
        if (!rect)
            rect = dynamic_cast<CRectNode *>(a->AddChildOfType(kFormRect));
        if (rect)
            rect->SetRect(frame);
    }
    RefreshViewerFrames();
    CDataNode::BroadcastAndCommit();
    // The whole picture's thumbnail shows the frames: have it made again.
    if (CMediaObject *media = m_form->Media())
        CThumbLoader::RequestReload(media);
}

CDataNode *CMeFormPage2::SelectedNoteField(bool create) const
{
    CDataNode *a = SelectedAnnotation();
    if (!a)
        return nullptr;
    if (a->GetTypeId() != kFormLink)
        return a;   // a note of the media record carries its text itself
    CDataNode *note = a->FindChild(kFormAnnotNote);
    if (!note && create)
        note = a->AddChildOfType(kFormAnnotNote);
    return note;
}

void CMeFormPage2::LoadNote(CDataNode *field, bool enabled)
{
    m_loadingNote = true;
    if (m_noteControl) {
        m_noteControl->Load(field);
        m_noteControl->SetReadOnly(!enabled);
    } else if (auto *plain = NoteEdit()) {
        plain->setPlainText(field ? FormText(field) : QString());
        plain->document()->setModified(false);
        plain->setReadOnly(!enabled);
    }
    m_note->setEnabled(enabled);
    m_loadingNote = false;
}

void CMeFormPage2::CommitNote()
{
    CDataNode *node = m_form->MediaNode();
    if (m_noteControl) {
        if (m_loadingNote || !m_noteControl->IsModified())
            return;
        CDataNode *a = SelectedAnnotation();
        if (!a || !node || !node->IsRecord()) {
            m_noteControl->Load(nullptr);
            return;
        }
        // A link without a note gets one only when something was typed.
        CDataNode *noteNode = SelectedNoteField(!m_noteControl->IsEmpty());
        if (!noteNode) {
            m_noteControl->Load(nullptr);
            return;
        }
        m_noteControl->Store(noteNode);
        CDataNode::BroadcastAndCommit();
        m_grid->Box()->viewport()->update();   // the Note column
        return;
    }
    QPlainTextEdit *plain = NoteEdit();
    if (!plain || !plain->document()->isModified())
        return;
    plain->document()->setModified(false);
    CDataNode *a = SelectedAnnotation();
    if (!a || !node || !node->IsRecord())
        return;
    CDataNode *noteNode = SelectedNoteField(true);
    if (noteNode && FormText(noteNode) != plain->toPlainText()) {
        noteNode->SetTextValue(plain->toPlainText());
        CDataNode::BroadcastAndCommit();
    }
}

bool CMeFormPage2::AddLink(CMediaObject *media, const Rect *frame)
{
    auto *rec = dynamic_cast<CObjRec *>(media);
    if (!rec)
        return false;
    CUndoStep step(kUndoAddMediaLink);
    CRecordNode *target = nullptr;
    if (!GetMeLinkTargetChooser().ChooseLinkTarget(this, !frame, true, &target))
        return false;
    CDataNode *made = nullptr;
    if (target) {
        if (CMediaWnd::HasLinkTo(target, rec)
            && UtMessageBox(this, QStringLiteral("You already have a link to this Media record.  Proceed anyway?"),
                            QString(), kMbOkCancel) != kIdOk)
            return false;
        // A new link or note takes the next order number (one more than the
        // highest in use among the links and notes).
        const int highest = MeHighestOrder(rec);
        made = rec->LinkRecordToMedia(target, QString());
        if (made)
            if (CDataNode *order = made->AddChildOfType(kFormOrder))
                order->SetTextValue(QString::number(highest + 1));
    } else {
        const int highest = MeHighestOrder(rec);
        made = rec->AddChildOfType(kFormAnnotNote);
        if (made)
            if (CDataNode *order = made->AddChildOfType(kFormOrder))
                order->SetTextValue(QString::number(highest + 1));
    }
    if (!made)
        return false;
    if (frame && !frame->IsEmpty())
        if (auto *rect = dynamic_cast<CRectNode *>(made->AddChildOfType(kFormRect)))
            rect->SetRect(*frame);
    CDataNode::BroadcastAndCommit();
    Reload();
    SelectLink(made);
    m_grid->FocusGrid();
    return true;
}

void CMeFormPage2::SetExclusion(int index)
{
    CDataNode *a = SelectedAnnotation();
    if (!a || a->GetTypeId() != kFormLink || index < 0 || index > 3 || MeLinkExclusion(a) == index)
        return;
    static const char *const values[3] = {"0", "1", "2"};
    CDataNode *field = a->FindChild(kFormExclude);
    if (index == 3) {
        if (field)
            a->DeleteChild(field);
    } else {
        if (!field)
            field = a->AddChildOfType(kFormExclude);
        if (auto *e = dynamic_cast<CEnumNode *>(field))
            e->SetIndex(index);
        else if (field)
            field->SetTextValue(QLatin1String(values[index]));
    }
    CDataNode::BroadcastAndCommit();
    m_grid->Box()->viewport()->update();
}

void CMeFormPage2::SetCaption(bool on)
{
    CDataNode *a = SelectedAnnotation();
    if (!a || a->GetTypeId() != kFormLink)
        return;
    CDataNode *field = a->FindChild(kFormCaption);
    if (on == (field != nullptr))
        return;
    if (on && !field)
        field = a->AddChildOfType(kFormCaption);
    if (auto *e = dynamic_cast<CEnumNode *>(field); on && e)
        e->SetIndex(0);   // "Y"
    else if (on && field)
        field->SetTextValue(QStringLiteral("Y"));
    else if (!on && field)
        a->DeleteChild(field);
    CDataNode::BroadcastAndCommit();
    m_grid->Box()->viewport()->update();
}

void CMeFormPage2::ToggleShowAllFrames()
{
    CommitNote();
    m_showAllFrames = !m_showAllFrames;
    CTreeBox *box = m_grid->Box();
    m_selecting = true;
    box->DeselectAll(nullptr, true, false);
    if (m_showAllFrames) {
        bool first = true;
        for (int i = 0; i < RowCount(); ++i) {
            if (FrameOf(RowAnnotation(i)).IsEmpty())
                continue;
            m_grid->SelectRow(box->GetTopLevelItemAt(i), false, true, first);
            first = false;
        }
    }
    m_selecting = false;
    box->viewport()->update();
    const bool keep = m_showAllFrames;
    const QList<int> sel = SelectedRows();
    m_current = sel.size() > 1 ? -2 : (sel.isEmpty() ? -1 : sel.first());
    RefreshDetails();
    RefreshViewerFrames();
    m_showAllFrames = keep;
}

bool CMeFormPage2::CanMove(bool up) const
{
    const QList<int> sel = SelectedRows();
    if (sel.isEmpty())
        return false;
    bool viaLink = false;
    if (!m_grid->GetCaretObject(false, nullptr, nullptr, &viaLink) || viaLink)
        return false;
    return up ? sel.first() > 0 : sel.last() < RowCount() - 1;
}

void CMeFormPage2::MoveSelection(bool up)
{
    CommitNote();
    if (!CanMove(up))
        return;
    const QList<int> sel = SelectedRows();
    QList<CDataNode *> order = m_annotations;
    QList<CDataNode *> moved;
    for (int r : sel)
        moved.append(order[r]);
    // Each selected row swaps with its unselected neighbour, the nearest first.
    if (up) {
        for (int r : sel)
            if (r > 0 && !moved.contains(order[r - 1]))
                order.swapItemsAt(r, r - 1);
    } else {
        for (qsizetype i = sel.size() - 1; i >= 0; --i) {
            const int r = sel[i];
            if (r + 1 < order.size() && !moved.contains(order[r + 1]))
                order.swapItemsAt(r, r + 1);
        }
    }
    {
        CUndoStep step(kUndoAddMediaLink);
        for (qsizetype i = 0; i < order.size(); ++i) {
            CDataNode *number = order[i]->FindChild(kFormOrder);
            if (!number)
                number = order[i]->AddChildOfType(kFormOrder);
            if (number && FormText(number) != QString::number(i + 1))
                number->SetTextValue(QString::number(i + 1));
        }
        CDataNode::BroadcastAndCommit();
    }
    Reload();
    bool first = true;
    for (CDataNode *a : moved)
        if (const qsizetype row = m_annotations.indexOf(a); row >= 0) {
            SelectRow(int(row), !first);
            first = false;
        }
}

bool CMeFormPage2::DeleteSelectedLink()
{
    CommitNote();
    const QList<int> sel = SelectedRows();
    if (sel.size() != 1)
        return false;
    const int row = sel.first();
    CDataNode *a = RowAnnotation(row);
    if (!a || !a->GetParent())
        return false;
    QString question;
    if (a->GetTypeId() == kFormLink) {
        QString holderText;
        if (CDataNode *holder = MeLinkHolderRecord(a))
            holder->GetDisplayText(holderText);
        question = QStringLiteral("Delete link to %1?").arg(holderText);
    } else {
        question = QStringLiteral("Delete selected note?");
    }
    if (UtMessageBox(this, question, QStringLiteral("Delete Link"), kMbOkCancel) != kIdOk)
        return false;
    {
        CUndoStep step(kUndoAddMediaLink);
        a->GetParent()->DeleteChild(a);
        CDataNode::BroadcastAndCommit();
    }
    if (RowCount() != m_annotations.size() - 1 || m_annotations.contains(a))
        Reload();
    if (RowCount() > 0)
        SelectRow(std::min(row, RowCount() - 1), false);
    return true;
}

int CMeFormPage2::CanDelete(CTagGrid *)
{
    m_grid->FocusGrid();
    DeleteSelectedLink();
    return 0;   // the grid itself deletes nothing on this path
}

int CMeFormPage2::CanMoveField(CTagGrid *, int direction)
{
    MoveSelection(direction == 1);
    return 0;
}

bool CMeFormPage2::QueryMoveField(CTagGrid *, int direction, bool *enable)
{
    if (enable)
        *enable = CanMove(direction == 1);
    return true;
}

bool CMeFormPage2::OnDblClick(CTagGrid *grid, CTreeBoxItem *, int)
{
    CDataNode *object = grid->GetCaretObject();
    const bool alt = QApplication::keyboardModifiers() & Qt::AltModifier;
    if (object && object->IsRecord() && (!m_form->Wnd() || alt != RecordWindowOptions().doubleClickOpensPropertyBox)) {
        m_form->RequestRecord(object);
        return false;
    }
    return true;
}

void CMeFormPage2::OnProperties(CTagGrid *grid)
{
    CDataNode *object = grid->GetCaretObject();
    if (object && object->IsRecord())
        m_form->RequestRecord(object);
}

CMeFocusReasonWatch::CMeFocusReasonWatch(QWidget *watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool CMeFocusReasonWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_reason = static_cast<QFocusEvent *>(event)->reason();
    return QObject::eventFilter(watched, event);
}

void CMeFormPage2::OnSetFocus(CTagGrid *)
{
    if (m_gridFocus && m_gridFocus->CameBackWithWindow())
        return;
    if (CMeViewer *viewer = m_form->Viewer())
        viewer->SetFrameDisplay(CMeViewer::kModeNormal);
}

bool CMeFormPage2::OnTab(CTagGrid *)
{
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
        m_caption->setFocus(Qt::BacktabFocusReason);
    else if (m_noteControl)
        m_noteControl->Focus();
    else
        m_note->setFocus(Qt::TabFocusReason);
    return true;
}

bool CMeFormPage2::DrawCell(CTagGrid *grid, QPainter *painter, int column, CTreeBoxItem *row, CDataNode *,
                            bool, const Rect &cell, int margin, int textY, int *rightOut)
{
    if (!row || row->level != 0)
        return false;
    CTreeBox *box = grid->Box();
    CDataNode *a = RowAnnotation(box->GetTopLevelIndex(row));
    if (!a)
        return false;
    const bool link = a->GetTypeId() == kFormLink;
    const QFontMetrics fm(box->font());
    const int left = cell.left;
    if (column == 3) {
        const bool shows[4] = {!FrameOf(a).IsEmpty(), link && (MeLinkExclusion(a) == 0 || MeLinkExclusion(a) == 2),
                               link && (MeLinkExclusion(a) == 1 || MeLinkExclusion(a) == 2),
                               link && a->FindChild(kFormCaption) != nullptr};
        const int y = textY + fm.ascent() - 7 - 4;
        for (int i = 0; i < 4; ++i)
            if (shows[i])
                painter->drawPixmap(left + i * 21, std::max(cell.top, y), m_icons[size_t(i)]);
        if (rightOut)
            *rightOut = left + 63 + 16;
        return true;
    }
    QString text;
    if (column == 1) {
        if (link && a->GetParent() && !a->GetParent()->IsRecord())
            a->GetParent()->GetDisplayText(text);
    } else if (column == 2) {
        text = FormText(link ? a->FindChild(kFormAnnotNote) : a);
    } else {
        return false;
    }
    text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    const int width = cell.right - left;
    if (width > 0 && !text.isEmpty()) {
        const QString shown = fm.elidedText(text, Qt::ElideRight, width);
        painter->drawText(QRect(left, textY, width, fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          shown);
        if (rightOut)
            *rightOut = left + fm.horizontalAdvance(shown);
    }
    Q_UNUSED(margin);
    return true;
}

QMenu *CMeFormPage2::BuildRowMenu(int row)
{
    CDataNode *a = RowAnnotation(row);
    if (!a)
        return nullptr;
    const bool link = a->GetTypeId() == kFormLink;
    auto *menu = new QMenu(this);
    const int exclusion = link ? MeLinkExclusion(a) : -1;
    struct Item
    {
        const char *text;
        int id;
        bool checked;
    };
    const Item items[5] = {
        {"Exclude From Diagrams and the Focus Window", MeLinksCmd::MenuExcludeDiagrams, exclusion == 0},
        {"Exclude From Reports and Web-Pages", MeLinksCmd::MenuExcludeReports, exclusion == 1},
        {"Exclude From All Publications", MeLinksCmd::MenuExcludeAll, exclusion == 2},
        {"No Exclusions", MeLinksCmd::MenuNoExclusions, exclusion == 3},
        {"Use Note As Caption", MeLinksCmd::MenuNoteAsCaption, link && a->FindChild(kFormCaption)},
    };
    for (int i = 0; i < 5; ++i) {
        if (i == 4)
            menu->addSeparator();
        QAction *act = menu->addAction(QLatin1String(items[i].text));
        act->setData(items[i].id);
        act->setCheckable(true);
        act->setChecked(items[i].checked);
        act->setEnabled(link);
    }
    if (link) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Properties"))->setData(int(MeLinksCmd::MenuProperties));
    }
    return menu;
}

void CMeFormPage2::RunRowMenuItem(int row, int item)
{
    CDataNode *a = RowAnnotation(row);
    if (!a || a->GetTypeId() != kFormLink)
        return;
    if (m_current != row)
        SelectRow(row, false);
    switch (item) {
    case MeLinksCmd::MenuExcludeDiagrams: SetExclusion(0); break;
    case MeLinksCmd::MenuExcludeReports: SetExclusion(1); break;
    case MeLinksCmd::MenuExcludeAll: SetExclusion(2); break;
    case MeLinksCmd::MenuNoExclusions: SetExclusion(3); break;
    case MeLinksCmd::MenuNoteAsCaption: SetCaption(!a->FindChild(kFormCaption)); break;
    case MeLinksCmd::MenuProperties:
        if (CDataNode *holder = MeLinkHolderRecord(a))
            m_form->RequestRecord(holder);
        break;
    default: break;
    }
    RefreshDetails();
}

bool CMeFormPage2::OnRowMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *, int x, int y)
{
    if (!row || row->level != 0)
        return false;
    const int index = grid->Box()->GetTopLevelIndex(row);
    SelectRow(index, false);
    std::unique_ptr<QMenu> menu(BuildRowMenu(index));
    if (!menu)
        return false;
    // The menu opens at the mouse x, under the row the mouse is on.
    const int h = grid->Box()->RowHeight();
    const int below = h > 0 ? (y / h + 1) * h : y;
    QAction *chosen = menu->exec(grid->Box()->viewport()->mapToGlobal(QPoint(x, below)));
    if (chosen)
        RunRowMenuItem(index, chosen->data().toInt());
    return false;
}

bool CMeFormPage2::OnCmdMsg(int id)
{
    CMeViewer *viewer = m_form->Viewer();
    CMediaWnd *wnd = m_form->Wnd();
    CMediaObject *media = m_form->Media();
    CDataNode *node = m_form->MediaNode();
    const bool viewerShown = wnd && viewer && wnd->IsViewerShown();
    switch (id) {
    case MeLinksCmd::AddFrameLink:
        CommitNote();
        if (!viewer)
            return true;
        if (viewer->GetFrameDisplay() == CMeViewer::kModeNewFrame) {
            viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        } else {
            CPrefs::ShowBeginnersHelp(10, 96);
            viewer->setFocus();
            viewer->SetFrameDisplay(CMeViewer::kModeNewFrame);
        }
        return true;
    case MeLinksCmd::AddFrameOnly:
        CommitNote();
        if (!viewer)
            return true;
        if (viewer->GetFrameDisplay() == CMeViewer::kModeReplace) {
            viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        } else if (viewerShown && SelectedAnnotation() && FrameOf(SelectedAnnotation()).IsEmpty() && media
                   && media->GetKind() == CMediaObject::KindPicture) {
            CPrefs::ShowBeginnersHelp(12, 125);
            viewer->setFocus();
            viewer->SetFrameDisplay(CMeViewer::kModeReplace);
        }
        return true;
    case MeLinksCmd::AddSimpleLink:
        CommitNote();
        if (viewerShown)
            viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        if (node && node->IsRecord())
            AddLink(media, nullptr);
        return true;
    case MeLinksCmd::SelectFrame: {
        CommitNote();
        CDataNode *a = SelectedAnnotation();
        if (!viewerShown || !a || !media || media->GetKind() != CMediaObject::KindPicture)
            return true;
        const int mode = viewer->GetFrameDisplay();
        if (mode == CMeViewer::kModeReplace || mode == CMeViewer::kModeEdit) {
            viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        } else if (!FrameOf(a).IsEmpty()) {
            viewer->SetFrameDisplay(CMeViewer::kModeEdit);
        } else if (UtMessageBox(this, QStringLiteral("Link has no frame.  Click-and-drag on the picture to add one."),
                                QString(), kMbOkCancel) == kIdOk) {
            viewer->setFocus();
            viewer->SetFrameDisplay(CMeViewer::kModeReplace);
        }
        return true;
    }
    case MeLinksCmd::DeleteLink:
        m_grid->FocusGrid();
        DeleteSelectedLink();
        return true;
    case MeLinksCmd::MoveUp: MoveSelection(true); return true;
    case MeLinksCmd::MoveDown: MoveSelection(false); return true;
    case MeLinksCmd::ShowAllFrames: ToggleShowAllFrames(); return true;
    case MeLinksCmd::LocateInPropertyBox:
    case MeLinksCmd::GoTo:
        CommitNote();
        if (CDataNode *holder = RowHolder(m_current); holder && wnd)
            emit wnd->PropertiesRequested(holder);
        return true;
    default:
        return false;
    }
}

void CMeFormPage2::UpdateToolBar()
{
    if (CDlgToolBar *bar = m_grid->ToolBar())
        bar->UpdateCmdUI(false);
}

bool CMeFormPage2::OnUpdateCmdUI(int id, bool *enabled, bool *checked)
{
    CMeViewer *viewer = m_form->Viewer();
    CMediaWnd *wnd = m_form->Wnd();
    CMediaObject *media = m_form->Media();
    CDataNode *node = m_form->MediaNode();
    const bool viewerShown = wnd && viewer && wnd->IsViewerShown();
    const bool picture = media && media->GetKind() == CMediaObject::KindPicture;
    const int mode = viewer ? viewer->GetFrameDisplay() : 0;
    CDataNode *a = SelectedAnnotation();
    bool viaLink = false;
    const bool caret = m_grid->GetCaretObject(false, nullptr, nullptr, &viaLink) && !viaLink;
    bool e = false, c = false;
    switch (id) {
    case MeLinksCmd::AddFrameLink:
        e = viewerShown && picture && node && node->IsRecord();
        c = mode == CMeViewer::kModeNewFrame;
        break;
    case MeLinksCmd::AddFrameOnly:
        e = viewerShown && a && FrameOf(a).IsEmpty() && picture;
        c = mode == CMeViewer::kModeReplace;
        break;
    case MeLinksCmd::AddSimpleLink: e = node && node->IsRecord(); break;
    case MeLinksCmd::SelectFrame:
        e = viewerShown && a && picture;
        c = mode == CMeViewer::kModeReplace || mode == CMeViewer::kModeEdit;
        break;
    case MeLinksCmd::DeleteLink: e = caret; break;
    case MeLinksCmd::MoveUp: e = CanMove(true); break;
    case MeLinksCmd::MoveDown: e = CanMove(false); break;
    case MeLinksCmd::ShowAllFrames: e = media != nullptr; c = m_showAllFrames; break;
    case MeLinksCmd::LocateInPropertyBox:
    case MeLinksCmd::GoTo: e = a && a->GetTypeId() == kFormLink; break;
    default: return false;
    }
    if (enabled)
        *enabled = e;
    if (checked)
        *checked = c;
    return true;
}

// ---------------------------------------------------------------------------
// The form

CMeForm::CMeForm(CMediaWnd *wnd, QWidget *parent) : QWidget(parent), m_wnd(wnd)
{
    setObjectName(QStringLiteral("303"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Col_QColor(98));   // "Media Window Background"
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("MeFormTabs"));
    m_tabs->setExpanding(false);
    m_tabs->addTab(QStringLiteral("Media Record"));
    m_tabs->addTab(QStringLiteral("Links"));
    top->addWidget(m_tabs);
    top->addStretch(1);
    m_showThumbnails = new QLabel(QStringLiteral("<a href=\"#\">Show Thumbnails</a>"), this);
    m_showThumbnails->setObjectName(QStringLiteral("98"));
    top->addWidget(m_showThumbnails);
    layout->addLayout(top);
    m_pages = new QStackedWidget(this);
    m_page1 = new CMeFormPage1(this, m_pages);
    m_page2 = new CMeFormPage2(this, m_pages);
    m_pages->addWidget(m_page1);
    m_pages->addWidget(m_page2);
    layout->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { SelectTab(tab); });
    connect(m_showThumbnails, &QLabel::linkActivated, this, [this] {
        if (m_wnd)
            m_wnd->ShowThumbnails();
    });
}

CMeViewer *CMeForm::Viewer() const
{
    return m_wnd ? m_wnd->Viewer() : m_hostViewer;
}

void CMeForm::ShowLinksOnly()
{
    SelectTab(1);
    m_tabs->hide();
    m_showThumbnails->hide();
}

void CMeForm::RequestRecord(CDataNode *record)
{
    if (!record)
        return;
    if (m_wnd)
        emit m_wnd->PropertiesRequested(record);
    else
        emit RecordRequested(record);
}

CDataNode *CMeForm::MediaNode() const
{
    return m_media ? m_media->GetOwner() : nullptr;
}

void CMeForm::SetMedia(CMediaObject *media)
{
    const bool same = media == m_media;
    if (!same)
        CommitEdits();
    m_media = media;
    m_page1->LoadFields();
    // The same media again (a refresh): the links page keeps its selection
    // unless its links changed.
    if (same && media)
        m_page2->OnUpdate(BroadcastHint::DataChanged);
    else
        m_page2->Reload();
}

void CMeForm::OnUpdate(BroadcastHint hint, void *)
{
    if ((hint == BroadcastHint::DataChanged || hint == BroadcastHint::ClearContents) && m_media) {
        CDataNode *node = MediaNode();
        if (!node || node->IsDeleted()) {
            SetMedia(nullptr);
            return;
        }
        CDataNode *record = node;
        while (record && !record->IsRecord())
            record = record->GetParent();
        if (record && record->IsChanged())
            m_page1->LoadFields();
        // The links page rebuilds its rows only when the links changed, so a
        // note stored while the selection moves keeps the new selection.
        m_page2->OnUpdate(BroadcastHint::DataChanged);
    }
}

void CMeForm::CommitEdits()
{
    m_page1->CommitAll();
    m_page2->CommitNote();
}

void CMeForm::SelectTab(int tab)
{
    m_pages->setCurrentIndex(tab == 1 ? 1 : 0);
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
    if (tab == 1)
        GrowForLinks();
}

void CMeForm::GrowForLinks()
{
    // Above the picture in the Media Window: the Links tab opens with room
    // for a few more rows than its least, taken from the picture while that
    // keeps at least half the split.
    auto *splitter = qobject_cast<QSplitter *>(parentWidget());
    const int index = splitter ? splitter->indexOf(this) : -1;
    if (index < 0 || splitter->count() != 2 || !splitter->isVisible())
        return;
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    const int extraRows = 4 * qMax(m_page2->Grid()->Box()->RowHeight(), fontMetrics().height());
    const int wanted = qMin(minimumSizeHint().height() + extraRows, total / 2);
    if (sizes[index] >= wanted)
        return;
    sizes[1 - index] = total - wanted;
    sizes[index] = wanted;
    splitter->setSizes(sizes);
}

int CMeForm::CurrentTab() const
{
    return m_tabs->currentIndex();
}

void CMeForm::SelectLinkRow(int row, bool toggle)
{
    if (row < 0)
        return;
    SelectTab(1);
    m_page2->SelectRow(row, toggle);
}

void CMeForm::SelectLink(const CDataNode *link)
{
    SelectTab(1);
    m_page2->SelectLink(link);
}

// ---------------------------------------------------------------------------
// The display pane

CMeDisplayPane::CMeDisplayPane(CMediaWnd *wnd, QWidget *parent) : QWidget(parent), m_wnd(wnd)
{
    setObjectName(QStringLiteral("MeDisplayPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_form = new CMeForm(wnd, m_splitter);
    m_lower = new QStackedWidget(m_splitter);
    m_viewer = new CMeViewer(m_lower);
    m_viewer->setObjectName(QStringLiteral("765"));
    m_viewer->centre = true;
    m_viewer->marginX = m_viewer->marginY = 4;
    m_viewer->SetSink(wnd);
    // The Media Window links records dropped on its picture.
    m_viewer->SetAcceptRecordDrops(wnd != nullptr);
    m_thumbnails = new CMeThumbnailViewer(m_lower);
    m_thumbnails->setObjectName(QStringLiteral("766"));
    m_thumbnails->SetSink(wnd);
    m_thumbnails->multiSelect = true;
    m_thumbnails->emptyText1 = QStringLiteral("No media to show");
    m_thumbnails->centreEmptyText = true;
    m_thumbnails->SetThumbSize(Prefs::mwThumbsize, false);
    m_lower->addWidget(m_viewer);
    m_lower->addWidget(m_thumbnails);
    m_lower->setCurrentWidget(m_thumbnails);
    m_splitter->addWidget(m_form);
    m_splitter->addWidget(m_lower);
    m_splitter->setStretchFactor(1, 1);
    // The title and links form starts as high as the user last made it (the
    // window splits' slot 2, shared with the record grids' relatives pane).
    const int savedForm = CUSplitMgr::SavedPosition(kFormSplitSlot);
    m_splitter->setSizes({savedForm >= 0 ? savedForm : 180, 400});
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [](int position, int) { CUSplitMgr::SetSavedPosition(kFormSplitSlot, position); });
    layout->addWidget(m_splitter);
    Relayout();
}

bool CMeDisplayPane::IsViewerShown() const
{
    return m_lower->currentWidget() == m_viewer;
}

void CMeDisplayPane::Relayout()
{
    const bool thumbs = !IsViewerShown();
    m_form->setVisible(!m_titleHidden && !(thumbs && !Prefs::enableTitlePaneWithThumbnails));
}

void CMeDisplayPane::SetDisplayMode(int mode, CMediaObject *media, int index, const Rect *frame)
{
    if (mode == 1) {
        if (!IsViewerShown())
            return;
        if (!Prefs::enableTitlePaneWithThumbnails)
            m_form->SetMedia(nullptr);
        m_viewer->SetMediaObject(nullptr);
        m_lower->setCurrentWidget(m_thumbnails);
        m_thumbnails->Refresh(false);
        m_thumbnails->SelectItem(index, true);
        m_thumbnails->setFocus();
    } else {
        if (IsViewerShown())
            return;
        m_viewer->SetMediaObject(media);
        m_viewer->SetCurrentFrame(frame, false, false);
        m_form->SetMedia(media);
        m_lower->setCurrentWidget(m_viewer);
    }
    Relayout();
}

void CMeDisplayPane::ShowMedia(CMediaObject *media, int index, bool several)
{
    if (several)
        media = nullptr;
    if (IsViewerShown()) {
        if (m_viewer->GetMediaObject() != media)
            m_viewer->SetMediaObject(media);
    } else if (!m_gridSelecting) {
        m_thumbnails->SelectItem(index, several);
    }
    m_form->SetMedia(media);
}

void CMeDisplayPane::ShowListSelection()
{
    m_thumbnails->Refresh(false);
    int index = -1;
    CMediaObject *media = m_wnd ? m_wnd->ListPane()->GetSelectedMedia(&index, true) : nullptr;
    if (IsViewerShown())
        m_viewer->SetMediaObject(media);
    m_form->SetMedia(media);
}

void CMeDisplayPane::ClearDisplay()
{
    m_form->SetMedia(nullptr);
    m_viewer->SetMediaObject(nullptr);
    m_thumbnails->ReleaseItems();
}

void CMeDisplayPane::OnUpdate(BroadcastHint hint, void *object)
{
    switch (hint) {
    case BroadcastHint::DataChanged:
    case BroadcastHint::ClearContents:
        if (!m_titleHidden)
            m_form->OnUpdate(hint, object);
        m_viewer->OnMediaUpdate(hint, object);
        if (!IsViewerShown())
            m_thumbnails->Refresh(false);
        break;
    case BroadcastHint::EmbeddedItemChanged:
        m_viewer->OnMediaUpdate(hint, object);
        break;
    case BroadcastHint::MediaThumbnailSizeChanged:
        m_thumbnails->SetThumbSize(Prefs::mwThumbsize, true);
        break;
    default:
        break;
    }
}

bool CMeDisplayPane::CanToggleTitlePane() const
{
    return !(!Prefs::enableTitlePaneWithThumbnails && !IsViewerShown());
}

void CMeDisplayPane::ToggleTitlePane()
{
    if (!CanToggleTitlePane())
        return;
    m_titleHidden = !m_titleHidden;
    if (!m_titleHidden) {
        m_form->SetMedia(m_viewer->GetMediaObject());
    } else {
        if (m_form->isAncestorOf(focusWidget()))
            m_viewer->setFocus();
        m_form->SetMedia(nullptr);
    }
    Relayout();
}

void CMeDisplayPane::CommitFormEdits()
{
    if (!m_titleHidden)
        m_form->CommitEdits();
}

void CMeDisplayPane::ResyncThumbnails(int index)
{
    m_thumbnails->Refresh(true);
    m_thumbnails->SelectItem(index, true);
}
