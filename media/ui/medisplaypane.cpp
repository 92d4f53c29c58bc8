#include "media/ui/medisplaypane.h"

#include "core/ui/messageservice.h"
#include "media/ui/melinktooldlg.h"
#include "media/ui/melistpane.h"
#include "media/ui/methumbnailviewer.h"
#include "media/ui/meviewer.h"
#include "media/ui/mediawnd.h"
#include "model/records/filenode.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum : int {
    kFormFile = 3060, kFormTitle = 3127, kFormDate = 3134, kFormKeywords = 3153, kFormNote = 3085,
    kFormLink = 3088, kFormAnnotNote = 3171, kFormOrder = 3172, kFormRect = 3133, kFormExclude = 3145,
    kFormCaption = 3146,
};
constexpr int kUndoAddMediaLink = 126;
constexpr int kUndoFrameRect = 540;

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

CMeFormPage1::CMeFormPage1(CMeForm *form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("MeFormPage1"));
    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("21"));
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("22"));
    m_keywords = new QLineEdit(this);
    m_keywords->setObjectName(QStringLiteral("24"));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("23"));
    m_note->setMaximumHeight(60);
    m_file = new QLabel(QStringLiteral("(file)"), this);
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_location = new QLabel(QStringLiteral("(location)"), this);
    m_location->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addRow(QStringLiteral("Title:"), m_title);
    layout->addRow(QStringLiteral("Date:"), m_date);
    layout->addRow(QStringLiteral("Keywords:"), m_keywords);
    layout->addRow(QStringLiteral("Note:"), m_note);
    layout->addRow(QStringLiteral("File:"), m_file);
    layout->addRow(QStringLiteral("Location:"), m_location);
    for (QLineEdit *edit : {m_title, m_date, m_keywords})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { Store(edit); });
}

void CMeFormPage1::LoadFields()
{
    m_loading = true;
    CDataNode *owner = m_form->MediaNode();
    const bool enabled = owner != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{m_title, m_date, m_keywords, m_note})
        w->setEnabled(enabled);
    m_title->setText(FormText(FormField(owner, kFormTitle, false)));
    m_date->setText(FormText(FormField(owner, kFormDate, false)));
    m_keywords->setText(FormText(FormField(owner, kFormKeywords, false)));
    m_keywords->setReadOnly(owner && !owner->IsRecord());   // embedded objects keep no keywords here
    m_note->setPlainText(FormText(FormField(owner, kFormNote, false)));
    m_note->document()->setModified(false);
    for (QLineEdit *edit : {m_title, m_date, m_keywords})
        edit->setModified(false);
    UpdateFileTexts();
    m_loading = false;
}

void CMeFormPage1::UpdateFileTexts()
{
    CMediaObject *media = m_form->Media();
    if (!media) {
        m_file->setText(QStringLiteral("(file)"));
        m_location->setText(QStringLiteral("(location)"));
        return;
    }
    if (media->HasEmbeddedData()) {
        m_file->setText(QStringLiteral("(none)"));
        m_location->setText(QStringLiteral("(embedded)"));
        return;
    }
    const QString stored = media->GetOwnStoredPath();
    if (stored.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
        || stored.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) {
        m_file->setText(stored);
        m_location->setText(QStringLiteral("web location"));
        return;
    }
    const QString path = media->GetFilePath();
    const QFileInfo info(path);
    const bool exists = info.exists();
    m_file->setText(exists ? info.fileName() : QStringLiteral("File not found - ") + stored);
    m_location->setText(QDir::toNativeSeparators(info.absolutePath()));
    const QString error = exists ? QString() : QStringLiteral("color: #b00000;");
    m_file->setStyleSheet(error);
    m_location->setStyleSheet(QDir(info.absolutePath()).exists() ? QString() : error);
}

void CMeFormPage1::Store(QWidget *control)
{
    if (m_loading)
        return;
    CDataNode *owner = m_form->MediaNode();
    if (!owner)
        return;
    int typeId = 0;
    QString text;
    if (control == m_title && m_title->isModified()) {
        typeId = kFormTitle;
        text = m_title->text();
    } else if (control == m_date && m_date->isModified()) {
        typeId = kFormDate;
        text = m_date->text();
    } else if (control == m_keywords && m_keywords->isModified() && owner->IsRecord()) {
        typeId = kFormKeywords;
        text = m_keywords->text();
    } else if (control == m_note && m_note->document()->isModified()) {
        typeId = kFormNote;
        text = m_note->toPlainText();
    }
    if (!typeId)
        return;
    CDataNode *field = FormField(owner, typeId, true);
    if (!field) {
        CDataNode::BroadcastAndCommit();
        return;
    }
    if (FormText(field) != text)
        field->SetTextValue(text);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setModified(false);
    else
        m_note->document()->setModified(false);
    CDataNode::BroadcastAndCommit();
}

void CMeFormPage1::CommitFocused()
{
    QWidget *focus = focusWidget();
    if (focus && isAncestorOf(focus))
        Store(focus);
}

void CMeFormPage1::CommitAll()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_title, m_date, m_keywords, m_note})
        Store(w);
}

// ---------------------------------------------------------------------------
// Page 2: the links

CMeFormPage2::CMeFormPage2(CMeForm *form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("MeFormPage2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_grid = new QTreeWidget(this);
    m_grid->setObjectName(QStringLiteral("108"));
    m_grid->setColumnCount(4);
    m_grid->setHeaderLabels({QStringLiteral("Links"), QStringLiteral("Detail"), QStringLiteral("Note"),
                             QStringLiteral("Flags")});
    m_grid->setRootIsDecorated(false);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->header()->setSectionsClickable(false);
    layout->addWidget(m_grid, 1);
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("Link Note:"), this));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("109"));
    m_note->setMaximumHeight(40);
    noteRow->addWidget(m_note, 1);
    layout->addLayout(noteRow);
    auto *flagsRow = new QHBoxLayout;
    flagsRow->addWidget(new QLabel(QStringLiteral("Exclude From:"), this));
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

    connect(m_grid, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_selecting)
            return;
        CommitNote();
        if (CMeViewer *viewer = m_form->Viewer())
            viewer->SetFrameDisplay(CMeViewer::kModeNormal);
        const QList<QTreeWidgetItem *> sel = m_grid->selectedItems();
        m_current = sel.size() > 1 ? -2 : (sel.isEmpty() ? -1 : m_grid->indexOfTopLevelItem(sel.first()));
        RefreshDetails();
        RefreshViewerFrames();
    });
    connect(m_exclude, &QComboBox::activated, this, [this](int index) {
        CDataNode *a = SelectedAnnotation();
        if (!a || a->GetTypeId() != kFormLink)
            return;
        static const char *const values[4] = {"0", "1", "2", ""};
        CDataNode *field = a->FindChild(kFormExclude);
        if (index == 3) {
            if (field)
                a->DeleteChild(field);
        } else {
            if (!field)
                field = a->AddChildOfType(kFormExclude);
            if (field)
                field->SetTextValue(QLatin1String(values[index]));
        }
        CDataNode::BroadcastAndCommit();
    });
    connect(m_caption, &QCheckBox::clicked, this, [this](bool on) {
        CDataNode *a = SelectedAnnotation();
        if (!a || a->GetTypeId() != kFormLink)
            return;
        CDataNode *field = a->FindChild(kFormCaption);
        if (on && !field)
            field = a->AddChildOfType(kFormCaption);
        if (on && field)
            field->SetTextValue(QStringLiteral("Y"));
        else if (!on && field)
            a->DeleteChild(field);
        CDataNode::BroadcastAndCommit();
    });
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
    const int links = w < 82 ? 40 : w / 2;
    const int detail = w < 55 ? 10 : w / 5;
    m_grid->setColumnWidth(0, links);
    m_grid->setColumnWidth(1, detail);
    m_grid->setColumnWidth(2, std::max(10, w - links - detail));
    m_grid->setColumnWidth(3, 105);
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

void CMeFormPage2::Reload()
{
    m_note->clear();
    m_note->document()->setModified(false);
    m_current = -1;
    m_selecting = true;
    m_grid->clear();
    m_annotations.clear();
    CMediaObject *media = m_form->Media();
    CDataNode *node = m_form->MediaNode();
    m_grid->setEnabled(node && node->IsRecord());
    if (node && node->IsRecord()) {
        m_annotations = CollectAnnotations(media);
        for (CDataNode *a : m_annotations) {
            auto *item = new QTreeWidgetItem(m_grid);
            QString holderText, detail;
            if (a->GetTypeId() == kFormLink) {
                CDataNode *holder = a->GetParent();
                while (holder && !holder->IsRecord())
                    holder = holder->GetParent();
                if (holder)
                    holder->GetDisplayText(holderText);
                if (a->GetParent() && !a->GetParent()->IsRecord())
                    a->GetParent()->GetDisplayText(detail);
            } else {
                holderText = QStringLiteral("Note");
            }
            item->setText(0, holderText);
            item->setText(1, detail);
            const CDataNode *noteNode = a->GetTypeId() == kFormLink ? a->FindChild(kFormAnnotNote) : a;
            item->setText(2, FormText(noteNode).section(QLatin1Char('\n'), 0, 0));
            QStringList flags;
            if (!FrameOf(a).IsEmpty())
                flags << QStringLiteral("frame");
            if (a->FindChild(kFormCaption))
                flags << QStringLiteral("caption");
            item->setText(3, flags.join(QLatin1Char(' ')));
        }
    }
    m_selecting = false;
    RefreshDetails();
    RefreshViewerFrames();
}

void CMeFormPage2::OnUpdate(int hint)
{
    if (hint != 1)
        return;
    const QList<CDataNode *> now = CollectAnnotations(m_form->Media());
    if (now != m_annotations) {
        Reload();
        return;
    }
    RefreshDetails();
    RefreshViewerFrames();
}

int CMeFormPage2::RowCount() const
{
    return m_grid->topLevelItemCount();
}

CDataNode *CMeFormPage2::RowAnnotation(int row) const
{
    return row >= 0 && row < m_annotations.size() ? m_annotations[row] : nullptr;
}

CDataNode *CMeFormPage2::SelectedAnnotation() const
{
    return m_current >= 0 ? RowAnnotation(m_current) : nullptr;
}

void CMeFormPage2::RefreshDetails()
{
    CDataNode *a = SelectedAnnotation();
    const bool link = a && a->GetTypeId() == kFormLink;
    m_note->setPlainText(a ? FormText(link ? a->FindChild(kFormAnnotNote) : a) : QString());
    m_note->document()->setModified(false);
    m_note->setEnabled(a != nullptr);
    m_exclude->setEnabled(link);
    m_caption->setEnabled(link);
    if (link) {
        const CDataNode *ex = a->FindChild(kFormExclude);
        const QString value = FormText(ex);
        m_exclude->setCurrentIndex(!ex || value.isEmpty() ? 3 : std::clamp(value.toInt(), 0, 2));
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
    const QList<QTreeWidgetItem *> sel = m_grid->selectedItems();
    if (sel.size() == 1) {
        const Rect frame = FrameOf(RowAnnotation(m_grid->indexOfTopLevelItem(sel.first())));
        viewer->SetCurrentFrame(frame.IsEmpty() ? nullptr : &frame, false);
    } else if (sel.size() > 1) {
        viewer->BeginFrameMarking();
        for (QTreeWidgetItem *item : sel) {
            const Rect frame = FrameOf(RowAnnotation(m_grid->indexOfTopLevelItem(item)));
            if (!frame.IsEmpty())
                viewer->MarkFrame(frame);
        }
        viewer->EndFrameMarking();
    } else {
        viewer->SetCurrentFrame(nullptr, false);
    }
}

void CMeFormPage2::SelectRow(int row, bool toggle)
{
    QTreeWidgetItem *item = m_grid->topLevelItem(row);
    if (!item)
        return;
    if (toggle) {
        item->setSelected(!item->isSelected());
    } else {
        m_grid->clearSelection();
        m_grid->setCurrentItem(item);
        item->setSelected(true);
    }
}

bool CMeFormPage2::SelectLink(const CDataNode *link)
{
    const qsizetype row = m_annotations.indexOf(const_cast<CDataNode *>(link));
    if (row < 0)
        return false;
    SelectRow(int(row), false);
    return true;
}

void CMeFormPage2::SetSelectedLinkFrame(const Rect &frame)
{
    CDataNode *a = SelectedAnnotation();
    if (!a)
        return;
    CUndoStep step(kUndoFrameRect);
    auto *rect = dynamic_cast<CRectNode *>(a->FindChild(kFormRect));
    if (!rect)
        rect = dynamic_cast<CRectNode *>(a->AddChildOfType(kFormRect));
    if (rect)
        rect->SetRect(frame);
    CDataNode::BroadcastAndCommit();
}

void CMeFormPage2::CommitNote()
{
    if (!m_note->document()->isModified())
        return;
    m_note->document()->setModified(false);
    CDataNode *a = SelectedAnnotation();
    CDataNode *node = m_form->MediaNode();
    if (!a || !node || !node->IsRecord())
        return;
    CDataNode *noteNode = a->GetTypeId() == kFormLink ? a->FindChild(kFormAnnotNote) : a;
    if (!noteNode && a->GetTypeId() == kFormLink)
        noteNode = a->AddChildOfType(kFormAnnotNote);
    if (noteNode && FormText(noteNode) != m_note->toPlainText()) {
        noteNode->SetTextValue(m_note->toPlainText());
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
        made = rec->LinkRecordToMedia(target, QString());
        // A new link takes the next order number among the media record's links.
        int highest = 0;
        for (CDataNode *other : rec->GetBackLinks())
            if (other != made)
                highest = std::max(highest, FormOrderOf(other));
        if (made)
            if (CDataNode *order = made->AddChildOfType(kFormOrder))
                order->SetTextValue(QString::number(highest + 1));
    } else {
        int highest = 0;
        for (CDataNode *c = rec->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == kFormAnnotNote)
                highest = std::max(highest, FormOrderOf(c));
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
    m_grid->setFocus();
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
    return m_wnd ? m_wnd->Viewer() : nullptr;
}

CDataNode *CMeForm::MediaNode() const
{
    return m_media ? m_media->GetOwner() : nullptr;
}

void CMeForm::SetMedia(CMediaObject *media)
{
    if (media != m_media)
        CommitEdits();
    m_media = media;
    m_page1->LoadFields();
    m_page2->Reload();
}

void CMeForm::OnUpdate(int hint, void *)
{
    if ((hint == 1 || hint == 2) && m_media) {
        CDataNode *node = MediaNode();
        if (!node || node->IsDeleted()) {
            SetMedia(nullptr);
            return;
        }
        CDataNode *record = node;
        while (record && !record->IsRecord())
            record = record->GetParent();
        if (record && record->IsChanged()) {
            m_page1->LoadFields();
            m_page2->Reload();
        } else {
            m_page2->OnUpdate(1);
        }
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
    m_splitter->setSizes({180, 400});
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

void CMeDisplayPane::OnUpdate(int hint, void *object)
{
    switch (hint) {
    case 1:
    case 2:
        if (!m_titleHidden)
            m_form->OnUpdate(hint, object);
        m_viewer->OnMediaUpdate(hint, object);
        if (!IsViewerShown())
            m_thumbnails->Refresh(false);
        break;
    case 8:
        m_viewer->OnMediaUpdate(hint, object);
        break;
    case 32:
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
