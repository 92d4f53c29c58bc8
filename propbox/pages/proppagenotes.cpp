#include "propbox/pages/proppagenotes.h"
#include "core/appids.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utmenu.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/records/noterec.h"
#include "model/records/resnoterec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"
#include "prefs/prefvalues.h"
#include "propbox/datactlrich.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "propbox/pages/proplistrows.h"
#include "propbox/prophistory.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/noteadddlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richlink.h"
#include "richtext/richtext.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QCollator>
#include <QFontMetrics>
#include <QLayout>
#include <QMenu>
#include <QSplitter>

#include <algorithm>
#include <optional>

namespace {

// Type ids of the fields the page lists.
constexpr int kNotesTypeIndividual = 3069;
constexpr int kNotesTypeFamily = 3055;
constexpr int kNotesTypeSource = 3115;
constexpr int kNotesTypePlace = 3148;
constexpr int kNotesTypeNoteLink = 3084;
constexpr int kNotesTypeNote = 3085;
constexpr int kNotesTypeText = 3125;
constexpr int kNotesTypeResearchLink = 3187;
constexpr int kNotesTypeSpouseFamily = 3058;
constexpr int kNotesTypeCitationData = 3041;
constexpr int kNotesNoteRecordKind = 2;
constexpr int kNotesResearchRecordKind = 9;
// Individuals with more spouse families than this get the dialog, not the menu.
constexpr int kNotesMaxCoupleItems = 12;
// Research-note links are listed for these record types.
constexpr int kNotesResearchTypes[] = {3055, 3069, 3088, 3105, 3115, 3148};

bool NotesHasResearchLinks(int typeId)
{
    return std::find(std::begin(kNotesResearchTypes), std::end(kNotesResearchTypes), typeId)
           != std::end(kNotesResearchTypes);
}

bool NotesIsFact(const CDataNode *node)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    return type && type->IsFact();
}

QString NotesTidy(QString text)
{
    int start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    text = text.mid(start);
    return text.isEmpty() ? QStringLiteral("<No text>") : text;
}

QString NotesDisplayText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out);
    // A research note is named by the first line of its text.
    if (out.isEmpty()) {
        if (auto *research = dynamic_cast<const CResNoteRec *>(node))
            out = research->GetTitle();
    }
    return out;
}

// Links that point at the record: those made since the file was read and
// those the reader made (counted apart by kind and id).
int NotesLinkCount(const CRecordNode *record)
{
    return record->GetLinkCount() + CGedcomReaderLink::CountLinksTo(record->GetRecordKind(), record->GetRecordId());
}

// The row's node.
CDataNode *NotesRowNode(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

int NotesRowKind(const CTreeBoxItem *row)
{
    return row ? int(row->key & 0xFFFF) : 0;
}

// The mark of a row during a merge (bit 28 of the key).
constexpr quint32 kNotesRowMark = 0x10000000;

} // namespace

CQkPropPageNotes::CQkPropPageNotes(CPropertyDlg *owner, int tabNumber, bool sourceTextMode, QWidget *parent)
    : CQkPropListPage(owner, tabNumber, sourceTextMode ? kPropPageSrcText : kPropPageNotes, parent),
      m_sourceText(sourceTextMode)
{
}

CQkPropPageNotes::~CQkPropPageNotes()
{
    if (m_editor)
        m_editor->SetSink(nullptr);
}

CDataNode *CQkPropPageNotes::CurrentRecord() const
{
    return Owner() ? Owner()->GetRecord() : nullptr;
}

CDataNode *CQkPropPageNotes::FindSourceTextNode(const CDataNode *node)
{
    return node ? node->FindChild(kNotesTypeText) : nullptr;
}

void CQkPropPageNotes::CreateContent(int *nextControlId, const CQkPropItemDef *)
{
    if (m_splitter)
        return;
    // The page keeps no blocks: the list and the editor replace the panel.
    CQkPropPage::CreateContent(nextControlId, nullptr);
    m_splitter = NewSplitterForPanel(QStringLiteral("notesSplit"));
    const bool citationWindow = Owner() && Owner()->IsCitationWindow();
    if (citationWindow)
        CreatePartChoice(QStringLiteral("notes"));

    m_list = new CColBox;
    m_list->Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleFullRowSelect | CTreeBox::kStyleSinkText, false,
                   Rect(0, 0, 300, 150), m_splitter, kListId, this, 16, 16);
    m_list->setObjectName(QStringLiteral("notesList"));
    m_list->installEventFilter(this);
    m_list->setMinimumHeight(6);
    m_list->Tree()->imageLists[0] = &RecordImageList();
    m_list->Tree()->imageLists[1] = &FieldImageList();
    m_list->Tree()->emptyText = m_sourceText ? tr("No Text from Source") : tr("No Notes");
    const bool person = !m_sourceText;
    if (citationWindow && m_sourceText) {
        m_columnIds[0] = kColText;
        m_columnIds[1] = kColCitation;
        m_columnCount = 2;
        const int edges[] = {200, -1};
        m_list->SetColumns(tr("Text from Source\tCit."), 0, 2, edges);
    } else if (citationWindow) {
        m_columnIds[0] = kColText;
        m_columnIds[1] = kColType;
        m_columnIds[2] = kColCitation;
        m_columnCount = 3;
        const int edges[] = {150, 300, -1};
        m_list->SetColumns(tr("Note\tType\tCit."), 0, 3, edges);
    } else if (m_sourceText) {
        m_columnIds[0] = kColText;
        m_columnCount = 1;
        const int edges[] = {-1};
        m_list->SetColumns(tr("Text from Source"), 0, 1, edges);
    } else {
        m_columnIds[0] = kColText;
        m_columnIds[1] = kColType;
        m_columnCount = 2;
        const int edges[] = {200, -1};
        m_list->SetColumns(tr("Note\tType"), 0, 2, edges);
    }
    m_list->Header()->SetStretchLast(true);
    m_list->SetFont(font(), false);
    // The tool bar: Add, Unlink/Delete, Move Up, Move Down, Show Fact Notes, Go To.
    const int ids[] = {CommandId::NoteAdd, 0, CommandId::NoteUnlinkDelete, 0, CommandId::NoteMoveUp,
                       CommandId::NoteMoveDown, 0, CommandId::NoteShowFactNotes, 0, CommandId::NoteGoTo};
    const int size = Prefs::toolbarSize <= 0 ? 16 : (Prefs::toolbarSize == 1 ? 24 : 32);
    m_list->CreateToolBar(int(std::size(ids)), ids, QString(), QString(), this,
                          m_sourceText ? tr("Add Text from Source") : tr("Add Note"), QString(), size, size);
    // The buttons' pictures, cut from the strip at the bar's size.
    if (CDlgToolBar *bar = m_list->ToolBar()) {
        int cell = 0;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            QAction *a = bar->ButtonAt(i);
            if (a && !a->isSeparator())
                a->setIcon(QIcon(UiLoadStripCell(QStringLiteral("toolbar-868.svg"), cell++, QSize(size, size),
                                                 devicePixelRatioF())));
        }
    }
    if (CDlgToolBar *bar = m_list->ToolBar()) {
        const QString tips[] = {tr("Add Note"), QString(), tr("Unlink/Delete Note"), QString(), tr("Move Up"),
                                tr("Move Down"), QString(), tr("Show Fact Notes"), QString(), tr("Go To")};
        for (int i = 0; i < bar->ButtonCount() && i < int(std::size(tips)); ++i) {
            if (QAction *a = bar->ButtonAt(i); a && !tips[i].isEmpty())
                a->setToolTip(tips[i]);
        }
        // Show Fact Notes means something only for individuals and families.
        CDataNode *record = GetRecord();
        const int type = record ? record->GetTypeId() : 0;
        if (QAction *facts = bar->ButtonAt(7))
            facts->setVisible(person && (type == kNotesTypeIndividual || type == kNotesTypeFamily));
        if (QAction *sep = bar->ButtonAt(6))
            sep->setVisible(person && (type == kNotesTypeIndividual || type == kNotesTypeFamily));
        if (QAction *goTo = bar->ButtonAt(9))
            goTo->setVisible(person && !citationWindow);
    }
    m_splitter->addWidget(m_list);

    m_editor = new CDataCtlEditRich;
    m_editor->SetPanelForm(true);
    const QFont f = font();
    m_editor->Create(true, Rect(0, 0, 300, 150), m_splitter, nullptr, kEditorId, &f, this, nullptr,
                     CDataCtl::StyleNormal);
    m_editor->setObjectName(QStringLiteral("notesEditor"));
    // The bar and the editor below it keep 46 pixels however far the bar
    // is dragged down.
    m_editor->setMinimumHeight(46 - m_splitter->handleWidth());
    m_splitter->addWidget(m_editor);
    m_editor->show();
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    layout()->addWidget(m_splitter);
    ResizeColumns();
}

void CQkPropPageNotes::resizeEvent(QResizeEvent *event)
{
    CQkPropPage::resizeEvent(event);
    ResizeColumns();
}

bool CQkPropPageNotes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::Resize)
        ResizeColumns();
    return CQkPropPage::eventFilter(watched, event);
}

void CQkPropPageNotes::ResizeColumns()
{
    if (!m_list || m_columnCount < 2)
        return;
    const QFontMetrics fm(font());
    const int typeWidth = fm.horizontalAdvance(QStringLiteral("Note Record (88 links) ")) + 16;
    const int markWidth = fm.horizontalAdvance(QStringLiteral("jpeg")) + 16;
    const int client = std::min(m_list->width() - 4, m_list->Tree()->viewport()->width() - 2);
    QStringList headings;
    for (int i = 0; i < m_columnCount; ++i)
        headings << (m_columnIds[i] == kColText ? (m_sourceText ? tr("Text from Source") : tr("Note"))
                     : m_columnIds[i] == kColType ? tr("Type")
                                                  : tr("Cit."));
    // The second column is the type, or the citation mark on the
    // text-from-source page; a third is the citation mark.
    const int second = m_columnIds[1] == kColType ? typeWidth : markWidth;
    const int third = m_columnCount > 2 ? markWidth : 0;
    const int first = std::max(second, client - second - third);
    if (m_columnCount > 2) {
        const int edges[] = {first, first + second, -1};
        m_list->SetColumns(headings.join(QLatin1Char('\t')), 0, 3, edges);
    } else {
        const int edges[] = {first, -1};
        m_list->SetColumns(headings.join(QLatin1Char('\t')), 0, 2, edges);
    }
    m_list->Header()->SetStretchLast(true);
}

// ---- rows ----

CDataNode *CQkPropPageNotes::RowNode(int index) const
{
    return m_list ? NotesRowNode(m_list->Tree()->GetItemAtRow(index)) : nullptr;
}

int CQkPropPageNotes::RowKind(int index) const
{
    return m_list ? NotesRowKind(m_list->Tree()->GetItemAtRow(index)) : 0;
}

QString CQkPropPageNotes::RowText(int index, int columnId) const
{
    CTreeBoxItem *row = m_list ? m_list->Tree()->GetItemAtRow(index) : nullptr;
    if (!row || !CurrentRecord())
        return QString();
    CDataNode *node = NotesRowNode(row);
    const int kind = NotesRowKind(row);
    switch (columnId) {
    case kColText:
        return GetNoteText(node, kind);
    case kColType:
        return GetTypeText(node, kind);
    case kColCitation:
        return (kind == kRowCitationText || kind == kRowCitationNote) ? QStringLiteral("C") : QStringLiteral("S");
    default:
        return QString();
    }
}

CTreeBoxItem *CQkPropPageNotes::SelectedRow() const
{
    const std::vector<CTreeBoxItem *> rows = SelectedRows();
    return rows.size() == 1 && NotesRowNode(rows.front()) ? rows.front() : nullptr;
}

CDataNode *CQkPropPageNotes::SelectedNode() const
{
    return NotesRowNode(SelectedRow());
}

CDataNode *CQkPropPageNotes::LinkedRecordOf(CTreeBoxItem *row) const
{
    CDataNode *node = NotesRowNode(row);
    return node ? node->GetLinkedRecord() : nullptr;
}

void CQkPropPageNotes::AddRow(bool keep, int image, CDataNode *node, int kind)
{
    CTreeBox *tree = m_list->Tree();
    m_fillOrder.push_back(node);
    if (keep) {
        if (CTreeBoxItem *row = tree->FindItemByData(quintptr(node))) {
            row->key &= ~kNotesRowMark;
            if (node->IsChanged())
                tree->viewport()->update();
            return;
        }
    }
    // Notes without a picture of their own show the note picture.
    if (image <= 0)
        image = kNodeImageNote;
    tree->InsertItem(nullptr, 1, 0, true, QString(), quint32(image), quint32(image), quintptr(node), quint32(kind),
                     true);
}

void CQkPropPageNotes::FillSourceTextList(bool keep)
{
    CDataNode *record = GetRecord();
    const int choice = PartChoiceIndex();
    if (choice == 0 || choice == 1) {
        if (CDataNode *text = FindSourceTextNode(record))
            AddRow(keep, GetNodeImageIndex(text), text, kRowSourceText);
    }
    // The texts of the shown citation, under its first citation data.
    CDataNode *citation = ShownCitation();
    if (citation && (choice == 0 || choice == 2)) {
        if (CDataNode *data = citation->FindChild(kNotesTypeCitationData)) {
            for (CDataNode *text = data->FindChild(kNotesTypeText); text; text = data->FindChild(kNotesTypeText, text))
                if (!text->IsDeleted())
                    AddRow(keep, GetNodeImageIndex(text), text, kRowCitationText);
        }
    }
}

void CQkPropPageNotes::FillList(bool keep)
{
    CDataNode *record = GetRecord();
    if (!record)
        return;
    if (m_sourceText) {
        FillSourceTextList(keep);
        return;
    }
    // In the Citation Window the choice narrows the listing: the source
    // record's notes, the citation's notes, or both.
    const int choice = PartChoiceIndex();
    if (choice == 0 || choice == 1)
        FillRecordNotes(keep);
    CDataNode *citation = ShownCitation();
    if (citation && record->GetTypeId() == kNotesTypeSource && (choice == 0 || choice == 2)) {
        for (CDataNode *child = citation->GetFirstChild(); child; child = child->GetNextSibling())
            if (!child->IsDeleted() && child->GetTypeId() == kNotesTypeNote)
                AddRow(keep, GetNodeImageIndex(child), child, kRowCitationNote);
    }
}

void CQkPropPageNotes::FillRecordNotes(bool keep)
{
    CDataNode *record = GetRecord();
    const int type = record->GetTypeId();
    // The record's own notes and Note-record links, in child order.
    for (CDataNode *child = record->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->IsDeleted())
            continue;
        if (child->GetTypeId() == kNotesTypeNote) {
            AddRow(keep, GetNodeImageIndex(child), child, kRowLocal);
        } else if (child->GetTypeId() == kNotesTypeNoteLink && type != kNotesTypePlace) {
            if (CDataNode *linked = child->GetLinkedRecord())
                AddRow(keep, GetNodeImageIndex(linked), child, kRowNoteLink);
        }
    }
    // The notes of an individual's spouse families.
    auto *individual = dynamic_cast<CIndRec *>(record);
    if (individual) {
        for (CFamRec *family = individual->GetNextSpouseFamily(); family;
             family = individual->GetNextSpouseFamily(family)) {
            for (CDataNode *child = family->GetFirstChild(); child; child = child->GetNextSibling()) {
                if (child->IsDeleted())
                    continue;
                if (child->GetTypeId() == kNotesTypeNote) {
                    AddRow(keep, GetNodeImageIndex(child), child, kRowFamily);
                } else if (child->GetTypeId() == kNotesTypeNoteLink) {
                    if (CDataNode *linked = child->GetLinkedRecord())
                        AddRow(keep, GetNodeImageIndex(linked), child, kRowFamilyNoteLink);
                }
            }
        }
    }
    // The notes of the facts, when wanted; empty ones never.
    if (Prefs::pdFactNotes && (individual || type == kNotesTypeFamily)) {
        auto addFactNotes = [&](CDataNode *owner) {
            for (CDataNode *fact = owner->GetFirstChild(); fact; fact = fact->GetNextSibling()) {
                if (fact->IsDeleted() || !NotesIsFact(fact))
                    continue;
                for (CDataNode *note = fact->FindChild(kNotesTypeNote, nullptr, true); note;
                     note = fact->FindChild(kNotesTypeNote, note, true))
                    AddRow(keep, kNodeImageNote, note, kRowFactNote);
            }
        };
        addFactNotes(record);
        if (individual) {
            for (CFamRec *family = individual->GetNextSpouseFamily(); family;
                 family = individual->GetNextSpouseFamily(family))
                addFactNotes(family);
        }
    }
    // Links to Research Notes.
    if (NotesHasResearchLinks(type)) {
        for (CDataNode *link = record->FindChild(kNotesTypeResearchLink); link;
             link = record->FindChild(kNotesTypeResearchLink, link)) {
            if (CDataNode *linked = link->GetLinkedRecord())
                AddRow(keep, GetNodeImageIndex(linked), link, kRowResearchLink);
        }
    }
}

void CQkPropPageNotes::Reload()
{
    if (!m_list)
        return;
    m_filling = true;
    m_list->Tree()->DeleteAllItems();
    if (GetRecord())
        FillList(false);
    m_filling = false;
    if (m_sortColumn != 0)
        SortRows();
    if (CTreeBoxItem *first = m_list->Tree()->GetItemAtRow(0)) {
        m_list->Tree()->SelectItem(first, true, true);
        m_list->Tree()->SetCaretItem(first, true);
    }
    SelChanged(m_list);
    m_list->Tree()->viewport()->update();
}

int CQkPropPageNotes::OnUpdate(void *, BroadcastHint hint, void *)
{
    if (!m_list)
        return 1;
    if (hint == BroadcastHint::NoteWindowChanged) {
        if (m_editor)
            m_editor->RefreshState();
        DropAbandonedNewNote();
        return 1;
    }
    if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::ClearContents)
        return 1;
    CTreeBox *tree = m_list->Tree();
    CDataNode *record = GetRecord();
    if (!record || record->IsDeleted()) {
        if (tree->RowCount() > 0) {
            tree->DeleteAllItems();
            SelChanged(m_list);
        }
        return 1;
    }
    CDataNode *before = SelectedNode();
    // Mark every row; the fill unmarks the rows still wanted and appends new ones.
    std::vector<CTreeBoxItem *> rows;
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling) {
        row->key |= kNotesRowMark;
        rows.push_back(row);
    }
    m_filling = true;
    m_fillOrder.clear();
    FillList(true);
    m_filling = false;
    bool removed = false;
    for (CTreeBoxItem *row : rows) {
        if (row->key & kNotesRowMark) {
            tree->DeleteItem(row);
            removed = true;
        }
    }
    // Entries moved elsewhere (or by undo) take their new places.
    if (m_sortColumn == 0) {
        std::vector<CTreeBoxItem *> ordered;
        for (CDataNode *node : m_fillOrder) {
            if (CTreeBoxItem *row = tree->FindItemByData(quintptr(node)))
                ordered.push_back(row);
        }
        std::vector<CTreeBoxItem *> present;
        for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
            present.push_back(row);
        if (ordered.size() == present.size() && ordered != present)
            tree->SetTopLevelOrder(ordered);
    }
    m_fillOrder.clear();
    if (removed && SelectedRows().empty()) {
        if (CTreeBoxItem *first = tree->GetItemAtRow(0)) {
            tree->SelectItem(first, true, true);
            tree->SetCaretItem(first, true);
        }
        SelChanged(m_list);
    } else if (before && SelectedNode() == before && before != m_adding) {
        // The selected entry may have changed elsewhere: show its text again.
        SelChanged(m_list);
    } else if (!SelectedNode() && before) {
        SelChanged(m_list);
    }
    tree->viewport()->update();
    return 1;
}

// ---- texts ----

QString CQkPropPageNotes::GetNoteText(CDataNode *node, int kind) const
{
    QString text;
    switch (kind) {
    case kRowNoteLink:
    case kRowFamilyNoteLink:
    case kRowResearchLink:
        text = NotesDisplayText(node ? node->GetLinkedRecord() : nullptr);
        break;
    case kRowFactNote: {
        CDataNode *fact = node ? node->GetParent() : nullptr;
        QString label = fact ? fact->GetTypeLabel() : QString();
        text = label + QStringLiteral(": ") + NotesDisplayText(node);
        break;
    }
    case kRowCitationText:
    case kRowSourceText:
    case kRowLocal:
    case kRowFamily:
    case kRowCitationNote:
        text = NotesDisplayText(node);
        break;
    default:
        break;
    }
    // One line: the list shows the start of the text.
    const int newline = text.indexOf(QLatin1Char('\n'));
    if (newline >= 0) {
        QString first = text.left(newline);
        // A text whose first line is blank shows its first line with text.
        if (first.trimmed().isEmpty())
            first = text.simplified();
        text = first;
    }
    return NotesTidy(text);
}

QString CQkPropPageNotes::GetTypeText(CDataNode *node, int kind) const
{
    auto linkText = [](CDataNode *link, const QString &one, const QString &many, const QString &none) {
        auto *linked = link ? link->GetLinkedRecord() : nullptr;
        if (!linked)
            return none;
        const int count = NotesLinkCount(linked);
        return count == 1 ? one : many.arg(count);
    };
    QString text;
    switch (kind) {
    case kRowCitationText:
    case kRowSourceText:
        text = tr("Text from Source");
        break;
    case kRowLocal:
        text = tr("Local");
        break;
    case kRowNoteLink:
        text = linkText(node, tr("Note Record (1 link)"), tr("Note Record (%1 links)"), tr("Note Record"));
        break;
    case kRowResearchLink:
        text = linkText(node, tr("Research Note (1 link)"), tr("Research Note (%1 links)"), tr("Research Note"));
        break;
    case kRowFactNote: {
        CDataNode *fact = node ? node->GetParent() : nullptr;
        text = fact ? fact->GetTypeLabel() : tr("Fact");
        break;
    }
    case kRowCitationNote:
        text = tr("Note");
        break;
    case kRowFamily:
    case kRowFamilyNoteLink: {
        auto *individual = dynamic_cast<CIndRec *>(CurrentRecord());
        auto *family = node ? dynamic_cast<CFamRec *>(node->GetParent()) : nullptr;
        CIndRec *spouse = (individual && family) ? individual->GetSpouseInFamily(family) : nullptr;
        text = spouse ? tr("Marr. to %1").arg(NotesDisplayText(spouse)) : tr("<no spouse>");
        if (kind == kRowFamilyNoteLink)
            text += QStringLiteral(" - ")
                    + linkText(node, tr("Note Record (1 link)"), tr("Note Record (%1 links)"), tr("Note Record"));
        break;
    }
    default:
        break;
    }
    return NotesTidy(text);
}

QString CQkPropPageNotes::GetCellText(CColBox *, CTreeBoxItem *row, QString &out, quintptr, int column, int,
                                      QPainter *, Size *)
{
    out.clear();
    if (!row || column < 0 || column >= m_columnCount || !CurrentRecord())
        return out;
    CDataNode *node = NotesRowNode(row);
    const int kind = NotesRowKind(row);
    switch (m_columnIds[column]) {
    case kColText:
        out = GetNoteText(node, kind);
        break;
    case kColType:
        out = GetTypeText(node, kind);
        break;
    case kColCitation:
        out = (kind == kRowCitationText || kind == kRowCitationNote) ? QStringLiteral("C") : QStringLiteral("S");
        break;
    default:
        break;
    }
    return out;
}

// ---- sorting ----

bool CQkPropPageNotes::HeaderClick(CColBox *, int column)
{
    if (!GetRecord() || column < 0 || column >= m_columnCount)
        return false;
    m_list->Tree()->setFocus();
    m_sortColumn = m_columnIds[column];
    SortRows();
    return false;
}

int CQkPropPageNotes::CompareRows(CColBox *, CTreeBoxItem *a, CTreeBoxItem *b)
{
    CDataNode *na = NotesRowNode(a);
    CDataNode *nb = NotesRowNode(b);
    if (!na || !nb)
        return 0;
    const int ka = NotesRowKind(a);
    const int kb = NotesRowKind(b);
    switch (m_sortColumn) {
    case kColType:
        return Collate(GetTypeText(na, ka), GetTypeText(nb, kb));
    case kColCitation: {
        const bool ca = ka == kRowCitationText || ka == kRowCitationNote;
        const bool cb = kb == kRowCitationText || kb == kRowCitationNote;
        return ca == cb ? 0 : (ca ? -1 : 1);
    }
    default:
        return Collate(GetNoteText(na, ka), GetNoteText(nb, kb));
    }
}

// ---- the editor ----

void CQkPropPageNotes::SelChanged(CColBox *)
{
    // The tool bar follows the selection.
    const ButtonsAfter buttons{this};
    if (!m_editor || m_filling)
        return;
    // The citations panel lists the sources of the row now selected.
    if (Owner())
        Owner()->ScheduleSidePanelUpdate();
    CTreeBoxItem *row = SelectedRow();
    const int kind = NotesRowKind(row);
    if (!row || kind < kRowCitationText || kind > kRowCitationNote) {
        m_editor->SetNode(nullptr);
        m_editor->Clear();
        m_editor->ClearModified();
        m_editor->SetReadOnly(true);
        return;
    }
    m_editor->SetReadOnly(false);
    CDataNode *source = NotesRowNode(row);
    if (kind == kRowNoteLink || kind == kRowFamilyNoteLink || kind == kRowResearchLink)
        source = FindSourceTextNode(LinkedRecordOf(row));
    m_editor->SetNode(source);
    if (source) {
        source->LoadEditor(m_editor, false, false);
    } else {
        m_editor->Clear();
    }
    m_editor->ClearModified();
}

void CQkPropPageNotes::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = nullptr;
    *typeId = 0;
    *subTypeId = 0;
    if (ctl != m_editor)
        return;
    CTreeBoxItem *row = SelectedRow();
    const int kind = NotesRowKind(row);
    if (!row)
        return;
    if (kind == kRowNoteLink || kind == kRowFamilyNoteLink) {
        *node = FindSourceTextNode(LinkedRecordOf(row));
    } else if (kind == kRowResearchLink) {
        CDataNode *linked = LinkedRecordOf(row);
        *node = FindSourceTextNode(linked);
        if (!*node && linked) {
            // The Note Window creates the text field when the user types.
            *node = linked;
            *typeId = kNotesTypeText;
        }
    } else if (kind >= kRowCitationText && kind <= kRowCitationNote) {
        *node = NotesRowNode(row);
    }
}

void CQkPropPageNotes::OnCtlCommit(CDataCtl *ctl, QWidget *, bool, bool)
{
    if (ctl != m_editor || !m_editor)
        return;
    CTreeBoxItem *row = SelectedRow();
    if (!row)
        return;
    const int kind = NotesRowKind(row);
    CDataNode *target = nullptr;
    if (kind == kRowNoteLink || kind == kRowFamilyNoteLink || kind == kRowResearchLink)
        target = FindSourceTextNode(LinkedRecordOf(row));
    else if (kind >= kRowCitationText && kind <= kRowCitationNote)
        target = NotesRowNode(row);
    if (!target || target != m_editor->GetNode())
        return;
    CUndoStep step(CUndoLog::kAutoStep);
    target->LoadEditor(m_editor, true, true);
}

void CQkPropPageNotes::OnCtlSetFocus(CDataCtl *)
{
    TakeFocus();
}

bool CQkPropPageNotes::OnCtlKey(CDataCtl *ctl, int key)
{
    if (ctl == m_editor && key == KeyEscape) {
        SelChanged(m_list);
        return true;
    }
    return false;
}

void CQkPropPageNotes::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = nullptr;
    *path = nullptr;
    *node = SelectedNode();
}

void CQkPropPageNotes::EndEdit()
{
    if (m_editor && m_editor->IsModified())
        OnCtlCommit(m_editor, nullptr, true, false);
}

void CQkPropPageNotes::FocusField(CDataNode *node)
{
    if (!node || !m_list)
        return;
    if (SelectRowOf(node, [this](int i) { return RowNode(i); })) {
        if (m_editor) {
            m_editor->CaretToStart();
            m_editor->ShowAndFocus();
        }
        return;
    }
    CQkPropPage::FocusField(node);
}

// ---- history ----

void CQkPropPageNotes::SaveViewState(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_list)
        return;
    PropListSaveRows(m_list->Tree(), rec);
    rec->m_viewValue = m_sortColumn;
    rec->m_viewValue2 = Prefs::pdFactNotes ? 1 : 0;
}

CPropGoBackRec *CQkPropPageNotes::CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex)
{
    auto *entry = new CPropGoBackFactRec(record, citation, tabIndex);
    SaveViewState(entry);
    return entry;
}

void CQkPropPageNotes::UpdateGoBackRec(CPropGoBackRec *entry)
{
    SaveViewState(entry);
}

void CQkPropPageNotes::RestoreGoBackRec(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_list)
        return;
    if ((rec->m_viewValue2 != 0) == Prefs::pdFactNotes) {
        m_sortColumn = rec->m_viewValue;
        if (m_sortColumn != 0)
            SortRows();
    } else {
        Prefs::pdFactNotes = rec->m_viewValue2 != 0;
        ReloadWithFactNotes(false, rec->m_viewValue);
    }
    CTreeBox *tree = m_list->Tree();
    if (tree->ShownRowCount() == 0) {
        SelChanged(m_list);
        return;
    }
    PropListRestoreRows(tree, *rec);
    SelChanged(m_list);
    tree->viewport()->update();
}

void CQkPropPageNotes::ReloadWithFactNotes(bool keepSelection, int sortColumn)
{
    m_sortColumn = sortColumn;
    std::vector<CDataNode *> selected;
    for (CTreeBoxItem *row : SelectedRows())
        selected.push_back(NotesRowNode(row));
    CDataNode *current = NotesRowNode(m_list->Tree()->Caret());
    Reload();
    CTreeBox *tree = m_list->Tree();
    tree->DeselectAll(nullptr, true, false);
    if (keepSelection && tree->ShownRowCount() > 0) {
        CTreeBoxItem *firstSelected = nullptr;
        CTreeBoxItem *caret = nullptr;
        for (int i = 0; i < tree->ShownRowCount(); ++i) {
            CTreeBoxItem *row = tree->GetItemAtRow(i);
            if (std::find(selected.begin(), selected.end(), NotesRowNode(row)) != selected.end()) {
                tree->SetItemSelected(row, true, false);
                if (!firstSelected)
                    firstSelected = row;
                if (NotesRowNode(row) == current)
                    caret = row;
            }
        }
        CTreeBoxItem *c = caret ? caret : (firstSelected ? firstSelected : tree->GetItemAtRow(0));
        tree->SetCaretItem(c, c && c->selected);
    }
    SelChanged(m_list);
    tree->viewport()->update();
}

// ---- tool bar ----

void CQkPropPageNotes::GetRowEnables(bool *up, bool *down, bool *goTo) const
{
    *up = *down = *goTo = false;
    CTreeBoxItem *row = SelectedRow();
    if (!row)
        return;
    CTreeBox *tree = m_list->Tree();
    const int index = row->displayIndex;
    CTreeBoxItem *above = index > 0 ? tree->GetItemAtRow(index - 1) : nullptr;
    CTreeBoxItem *below = tree->GetItemAtRow(index + 1);
    const int kind = NotesRowKind(row);
    const bool unsorted = m_sortColumn == 0;
    auto localish = [](CTreeBoxItem *r) {
        const int k = NotesRowKind(r);
        return r && (k == kRowLocal || k == kRowNoteLink);
    };
    auto sameKind = [kind](CTreeBoxItem *r) { return r && NotesRowKind(r) == kind; };
    auto sameFamily = [row](CTreeBoxItem *r) {
        return r && NotesRowKind(r) == kRowFamily && NotesRowNode(r)
               && NotesRowNode(r)->GetParent() == NotesRowNode(row)->GetParent();
    };
    switch (kind) {
    case kRowCitationText:
    case kRowCitationNote:
        *up = unsorted && sameKind(above);
        *down = unsorted && sameKind(below);
        break;
    case kRowLocal:
        *up = unsorted && localish(above);
        *down = unsorted && localish(below);
        break;
    case kRowFamily:
        *up = unsorted && sameFamily(above);
        *down = unsorted && sameFamily(below);
        *goTo = unsorted;
        break;
    case kRowNoteLink:
    case kRowFamilyNoteLink:
    case kRowFactNote:
        *up = unsorted && localish(above);
        *down = unsorted && localish(below);
        *goTo = true;
        break;
    case kRowResearchLink:
        *up = unsorted && sameKind(above);
        *down = unsorted && sameKind(below);
        *goTo = true;
        break;
    default:
        break;
    }
}

bool CQkPropPageNotes::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    CDataNode *record = GetRecord();
    bool up = false, down = false, goTo = false;
    GetRowEnables(&up, &down, &goTo);
    *checked = false;
    switch (commandId) {
    case CommandId::NoteAdd:
        *enabled = record != nullptr;
        return true;
    case CommandId::NoteUnlinkDelete:
        *enabled = record && SelectedRow();
        return true;
    case CommandId::NoteMoveUp:
        *enabled = up;
        return true;
    case CommandId::NoteMoveDown:
        *enabled = down;
        return true;
    case CommandId::NoteGoTo:
        *enabled = goTo;
        return true;
    case CommandId::NoteShowFactNotes: {
        const int type = record ? record->GetTypeId() : 0;
        const bool applies = type == kNotesTypeIndividual || type == kNotesTypeFamily;
        *enabled = applies;
        *checked = applies && Prefs::pdFactNotes;
        return true;
    }
    default:
        return false;
    }
}

bool CQkPropPageNotes::OnCmdMsg(int commandId)
{
    switch (commandId) {
    case CommandId::NoteAdd: {
        // The button shows the menu (its drop-down); Alt or a record with
        // many spouse families gets the dialog.
        CDataNode *record = GetRecord();
        if (!record)
            return true;
        const bool many = record->GetTypeId() == kNotesTypeIndividual
                          && record->CountChildren(kNotesTypeSpouseFamily) > kNotesMaxCoupleItems;
        if (many || (QApplication::keyboardModifiers() & Qt::AltModifier)) {
            AddNoteWithDialog();
        } else {
            ShowAddNoteMenu(false, FirstButtonMenuPoint());
        }
        if (Owner())
            Owner()->RestoreFocusAfterCommand();
        return true;
    }
    case CommandId::NoteUnlinkDelete:
        DeleteSelectedNote();
        return true;
    case CommandId::NoteMoveUp:
        MoveSelectedNoteUp();
        return true;
    case CommandId::NoteMoveDown:
        MoveSelectedNoteDown();
        return true;
    case CommandId::NoteGoTo:
        GoToSelectedNote();
        return true;
    case CommandId::NoteShowFactNotes:
        ToggleFactNotes();
        return true;
    default:
        return false;
    }
}

// ---- menus ----

CFamRec *CQkPropPageNotes::SpouseFamilyAt(int position) const
{
    auto *individual = dynamic_cast<CIndRec *>(CurrentRecord());
    if (!individual || position < 0)
        return nullptr;
    int n = 0;
    for (CFamRec *family = individual->GetNextSpouseFamily(); family;
         family = individual->GetNextSpouseFamily(family), ++n) {
        if (n == position)
            return family;
    }
    return nullptr;
}

void CQkPropPageNotes::AppendLocalNoteItems(QMenu *menu, const QString &prefix)
{
    CDataNode *record = GetRecord();
    if (!record)
        return;
    auto *individual = dynamic_cast<CIndRec *>(record);
    int nextCouple = MenuFirstCouple;
    if (individual) {
        const QString name = NotesDisplayText(individual);
        AddMenuItem(menu, name.isEmpty() ? prefix + tr("Local Note") : prefix + tr("Note about ") + name,
                     MenuLocalNote);
        if (individual->GetNextSpouseFamily()) {
            QMenu *couples = menu->addMenu(prefix + tr("Shared Note for a Couple"));
            for (CFamRec *family = individual->GetNextSpouseFamily(); family;
                 family = individual->GetNextSpouseFamily(family)) {
                CIndRec *spouse = individual->GetSpouseInFamily(family);
                QString text = tr("Unknown Spouse");
                if (spouse) {
                    QString spouseName = NotesDisplayText(spouse);
                    text = spouseName + QStringLiteral(" [%1]").arg(spouse->GetRecordId());
                }
                AddMenuItem(couples, tr("with ") + text, nextCouple++);
            }
        } else {
            AddMenuItem(menu, prefix + tr("Shared Note for a Couple"), nextCouple++, true);
        }
    } else {
        AddMenuItem(menu, prefix + tr("Local Note"), MenuLocalNote);
    }
    if (record->GetTypeId() != kNotesTypePlace)
        AddMenuItem(menu, prefix + tr("Shared Note Record..."), MenuSharedNote);
    if (NotesHasResearchLinks(record->GetTypeId())) {
        menu->addSeparator();
        AddMenuItem(menu, prefix + tr("Shared Research Note..."), MenuResearchNote);
    }
}

void CQkPropPageNotes::AppendAutotextMenu(QMenu *menu, const QString &caption, bool citation)
{
    CDataNode *record = GetRecord();
    if (!record)
        return;
    QMenu *sub = menu->addMenu(caption);
    // A source record has one text from source; a citation may have several.
    if (!citation && FindSourceTextNode(record)) {
        AddMenuItem(sub, tr("(already added)"), MenuAlreadyAdded, true);
    } else {
        int nextId = citation ? MenuFirstCitationAutotext : MenuFirstAutotext;
        int counter = 0;
        const QString folder = GetUiAppSink().AppFolder(AppFolder::AutotextTextFromSource);
        const bool any =
            !folder.isEmpty()
            && UtAddFolderFilesToMenu(sub, &nextId, citation ? MenuLastCitationAutotext : MenuLastAutotext, folder,
                                      QStringLiteral("kwt"), &counter, -1, nullptr);
        if (any)
            sub->addSeparator();
        AddMenuItem(sub, tr("<Empty Text>"), citation ? MenuEmptyCitationText : MenuEmptySourceText);
    }
    sub->addSeparator();
    const QString helpMissing = GetPropBoxHost().HelpUnavailableReason();
    QAction *howTo = AddMenuItem(sub, tr("How to Create Autotext..."), MenuHowToAutotext, !helpMissing.isEmpty());
    howTo->setToolTip(helpMissing);
}

void CQkPropPageNotes::AppendSelectionItems(QMenu *menu)
{
    CTreeBoxItem *row = SelectedRow();
    AddMenuItem(menu, tr("Edit..."), MenuEdit, !row);
    if (!Owner() || !Owner()->IsCitationWindow()) {
        AddMenuItem(menu, tr("Go To"), MenuGoTo, !row || NotesRowKind(row) == kRowLocal);
        menu->addSeparator();
    }
    AddMenuItem(menu, m_sourceText ? tr("Delete Text from Source") : tr("Unlink/Delete Note"), MenuDelete, !row);
}

void CQkPropPageNotes::BuildAddNoteMenu(QMenu *menu, bool context)
{
    CDataNode *record = GetRecord();
    if (!record || !menu)
        return;
    menu->setToolTipsVisible(true);
    const QString prefix = context ? tr("Add ") : QString();
    if (Owner() && Owner()->IsCitationWindow()) {
        // The choice decides whether new entries go to the source record,
        // the citation, or either.
        const int choice = PartChoiceIndex();
        const bool toSource = choice == 0 || choice == 1;
        const bool toCitation = choice == 0 || choice == 2;
        if (m_sourceText) {
            if (toSource)
                AppendAutotextMenu(menu, tr("Add to Source Record"), false);
            if (toCitation)
                AppendAutotextMenu(menu, CitationCaption(), true);
        } else {
            if (toSource)
                AppendLocalNoteItems(menu->addMenu(tr("Add to Source Record")), prefix);
            if (toCitation)
                AppendCitationNoteItem(menu->addMenu(CitationCaption()), prefix);
        }
        if (context) {
            menu->addSeparator();
            AppendSelectionItems(menu);
        }
        return;
    }
    if (m_sourceText) {
        AppendAutotextMenu(menu, tr("Add Text from Source"));
        if (context) {
            menu->addSeparator();
            AppendSelectionItems(menu);
        }
        return;
    }
    if (record->GetTypeId() != kNotesTypeSource && context) {
        QMenu *add = menu->addMenu(tr("Add"));
        AppendLocalNoteItems(add, prefix);
        menu->addSeparator();
        AppendSelectionItems(menu);
        return;
    }
    AppendLocalNoteItems(menu, prefix);
    if (context) {
        menu->addSeparator();
        AppendSelectionItems(menu);
    }
}

QString CQkPropPageNotes::CitationCaption() const
{
    return Owner() && Owner()->IsPreparedCitation() ? tr("Add to Prepared Citation") : tr("Add to Citation");
}

void CQkPropPageNotes::AppendCitationNoteItem(QMenu *menu, const QString &prefix)
{
    if (ShownCitation())
        AddMenuItem(menu, prefix + tr("Citation Note"), MenuCitationNote);
}

bool CQkPropPageNotes::ShowAddNoteMenu(bool context, const QPoint &globalPoint)
{
    if (!GetRecord())
        return false;
    CommitEdits(true);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("notesMenu"));
    BuildAddNoteMenu(&menu, context);
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, globalPoint);
    if (chosen)
        RunMenuId(chosen, context);
    return true;
}

void CQkPropPageNotes::RunMenuId(int id, bool context)
{
    switch (id) {
    case MenuLocalNote:
        AddNote(kRowLocal);
        return;
    case MenuSharedNote:
        AddNote(kRowNoteLink);
        return;
    case MenuResearchNote:
        AddNote(kRowResearchLink);
        return;
    case MenuEmptySourceText:
        AddNote(kRowSourceText);
        return;
    case MenuEmptyCitationText:
        AddNote(kRowCitationText);
        return;
    case MenuCitationNote:
        AddNote(kRowCitationNote);
        return;
    case MenuEdit:
        EditSelectedNote();
        return;
    case MenuGoTo:
        if (context)
            GoToSelectedNote();
        return;
    case MenuHowToAutotext:
        if (CPropBoxHost &host = GetPropBoxHost(); host.HelpUnavailableReason().isEmpty())
            host.ShowHelpTopic(QStringLiteral("howto_createeditanddeleteautotext.html"));
        return;
    case MenuDelete:
        if (context)
            DeleteSelectedNote();
        return;
    default:
        break;
    }
    if (id >= MenuFirstAutotext && id <= MenuLastAutotext) {
        AddAutotextNote(id - MenuFirstAutotext, false);
    } else if (id >= MenuFirstCitationAutotext && id <= MenuLastCitationAutotext) {
        AddAutotextNote(id - MenuFirstCitationAutotext, true);
    } else if (id >= MenuFirstCouple) {
        if (CFamRec *family = SpouseFamilyAt(id - MenuFirstCouple))
            AddNote(kRowFamily, family);
    }
}

bool CQkPropPageNotes::RButtonUp(CColBox *, CTreeBoxItem *row, int, int x, int y, int)
{
    CTreeBox *tree = m_list->Tree();
    QPoint at(x, y);
    if (row && row->displayIndex >= 0) {
        const int rowHeight = tree->RowHeight();
        at.setY(rowHeight * (row->displayIndex - tree->TopIndex() + 1));
    }
    ShowAddNoteMenu(true, tree->viewport()->mapToGlobal(at));
    if (Owner())
        Owner()->RestoreFocusAfterCommand();
    return false;
}

bool CQkPropPageNotes::LButtonDblClk(CColBox *, CTreeBoxItem *, int)
{
    // Alt+Ctrl: the selected note's markup in the text dialog (with Shift
    // its plain text, read-only).
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    if (m_editor && (mods & Qt::AltModifier) && (mods & Qt::ControlModifier)) {
        m_editor->EditRawText(mods & Qt::ShiftModifier);
        return false;
    }
    EditSelectedNote();
    return false;
}

// ---- operations ----

void CQkPropPageNotes::InsertNewRow(CDataNode *node, int image, int kind)
{
    CTreeBox *tree = m_list->Tree();
    if (image <= 0)
        image = kNodeImageNote;
    CTreeBoxItem *row = tree->InsertItem(nullptr, 1, 0, true, QString(), quint32(std::max(0, image)),
                                         quint32(std::max(0, image)), quintptr(node), quint32(kind));
    if (row) {
        tree->SelectItem(row, true, true);
        tree->SetCaretItem(row, true);
        tree->EnsureVisible(row);
        SelChanged(m_list);
    }
    if (!Prefs::pdNewNotesInNoteWin && m_editor)
        m_editor->ShowAndFocus();
    m_adding = node;
    CDataNode::BroadcastAndCommit();
    m_adding = nullptr;
    if (Prefs::pdNewNotesInNoteWin) {
        EditSelectedNote();
        // Only a note of its own (not a link to a record) is new and empty.
        if (kind != kRowNoteLink && kind != kRowResearchLink && GetRichEditAppSink().IsNoteWindowEditing(node, 0, 0)) {
            m_newInNoteWindow = node;
            m_newInNoteWindowParent = node->GetParent();
        }
    } else if (Owner())
        Owner()->SetRestoreFocus(true);
}

int CQkPropPageNotes::AddNote(int kind, CDataNode *parent, const CRichText *text)
{
    CDataNode *record = GetRecord();
    if (!record)
        return 0;
    CommitEdits(true);
    CDataNode *added = nullptr;
    int image = 0;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        switch (kind) {
        case kRowCitationText:
        case kRowSourceText:
            if (kind == kRowCitationText) {
                // Under the citation's first citation data, made when missing.
                CDataNode *citation = ShownCitation();
                if (!citation)
                    return 0;
                CDataNode *data = citation->FindChild(kNotesTypeCitationData);
                if (!data)
                    data = citation->AddChildOfType(kNotesTypeCitationData);
                if (!data)
                    return 0;
                added = data->AddChildOfType(kNotesTypeText);
            } else {
                if (FindSourceTextNode(record))
                    return 0;
                added = record->AddChildOfType(kNotesTypeText);
            }
            if (added && text) {
                if (auto *rich = dynamic_cast<CEditRichNode *>(added)) {
                    CValueEdit bracket;
                    rich->SetText(text->text);
                    text->links.WriteToNode(rich);
                    rich->MarkChanged();
                } else {
                    // A plain multi-line field takes the autotext's plain text.
                    added->SetTextValue(text->GetPlainText());
                }
            }
            break;
        case kRowLocal:
            added = record->AddChildOfType(kNotesTypeNote);
            break;
        case kRowCitationNote: {
            CDataNode *citation = ShownCitation();
            if (!citation)
                return 0;
            added = citation->AddChildOfType(kNotesTypeNote);
            break;
        }
        case kRowFamily:
            if (!parent)
                return 0;
            added = parent->AddChildOfType(kNotesTypeNote);
            break;
        case kRowNoteLink:
        case kRowResearchLink: {
            CRecSelExDlg picker(this);
            picker.m_strCaption = kind == kRowNoteLink ? tr("Select Note Record...") : tr("Select Research Note...");
            picker.m_nRecordKind = kind == kRowNoteLink ? kNotesNoteRecordKind : kNotesResearchRecordKind;
            picker.m_pListRoot = CDataNode::GetRecordRoot(picker.m_nRecordKind);
            if (RunRecordDialog(&picker) != QDialog::Accepted)
                return 0;
            auto *chosen = dynamic_cast<CRecordNode *>(picker.m_pResult);
            if (!chosen)
                return 0;
            CDataNode *link =
                record->AddChildOfType(kind == kRowNoteLink ? kNotesTypeNoteLink : kNotesTypeResearchLink);
            if (!link)
                return 0;
            // Note links name their record by kind and id; research-note
            // links are record links with a back-link.
            bool linked = false;
            if (auto *assoc = dynamic_cast<CAssocNode *>(link))
                linked = assoc->LinkToRecord(chosen, true, true) != 0;
            else if (auto *named = dynamic_cast<CGedcomReaderLink *>(link)) {
                named->SetTarget(chosen);
                linked = named->GetLinkedRecord() == chosen;
            }
            if (!linked) {
                record->DeleteChild(link);
                CDataNode::BroadcastAndCommit();
                return 0;
            }
            added = link;
            image = GetNodeImageIndex(chosen);
            break;
        }
        default:
            return 0;
        }
        if (!added)
            return 0;
        if (kind != kRowNoteLink && kind != kRowResearchLink)
            image = GetNodeImageIndex(added);
        InsertNewRow(added, image, kind);
    }
    return 1;
}

void CQkPropPageNotes::AddAutotextNote(int index, bool citation)
{
    if (index < 0)
        return;
    const QString folder = GetUiAppSink().AppFolder(AppFolder::AutotextTextFromSource);
    QString path;
    int counter = 0;
    int nextId = citation ? MenuFirstCitationAutotext : MenuFirstAutotext;
    if (folder.isEmpty()
        || !UtAddFolderFilesToMenu(nullptr, &nextId, citation ? MenuLastCitationAutotext : MenuLastAutotext, folder,
                                   QStringLiteral("kwt"), &counter, index, &path)
        || path.isEmpty())
        return;
    CRichText value;
    value.LoadKwtFile(path);
    AddNote(citation ? kRowCitationText : kRowSourceText, nullptr, &value);
}

void CQkPropPageNotes::AddNoteWithDialog()
{
    CommitEdits(true);
    CDataNode *record = GetRecord();
    if (!record)
        return;
    CNoteAddDlg dialog(this);
    dialog.record = record;
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    switch (dialog.choice) {
    case CNoteAddDlg::kLocalNote:
        AddNote(kRowLocal);
        break;
    case CNoteAddDlg::kFamilyNote:
        if (dialog.family)
            AddNote(kRowFamily, dialog.family);
        break;
    case CNoteAddDlg::kNoteLink:
        AddNote(kRowNoteLink);
        break;
    case CNoteAddDlg::kResearchNoteLink:
        AddNote(kRowResearchLink);
        break;
    default:
        break;
    }
}

void CQkPropPageNotes::DeleteSelectedNote()
{
    CTreeBoxItem *row = SelectedRow();
    CDataNode *record = GetRecord();
    if (!row || !record)
        return;
    CDataNode *node = NotesRowNode(row);
    const int kind = NotesRowKind(row);
    QString question;
    switch (kind) {
    case kRowCitationText:
    case kRowSourceText:
        question = tr("Delete Text?");
        break;
    case kRowLocal:
    case kRowFamily:
    case kRowFactNote:
    case kRowCitationNote:
        question = tr("Delete Note?");
        break;
    case kRowNoteLink:
    case kRowFamilyNoteLink:
        question = tr("Delete link to Note record?\n\n(The Note record itself will not be deleted)");
        break;
    case kRowResearchLink:
        question = tr("Delete link to Research Note?\n\n(The Research Note itself will not be deleted)");
        break;
    default:
        return;
    }
    if (UtMessageBox(this, question, QString(), kMbOkCancel) != kIdOk)
        return;
    CDataNode *parent = node->GetParent();
    if (!parent)
        return;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        m_list->Tree()->DeleteItem(row);
        parent->DeleteChild(node);
        CDataNode::BroadcastAndCommit();
    }
}

void CQkPropPageNotes::EditSelectedNote()
{
    CTreeBoxItem *row = SelectedRow();
    if (!row)
        return;
    CQkRichEditAppSink &app = GetRichEditAppSink();
    if (!app.CanOpenNoteWindow())
        return;
    // The text typed below the list is kept before the Note Window takes it.
    EndEdit();
    const int kind = NotesRowKind(row);
    if (kind == kRowNoteLink || kind == kRowFamilyNoteLink) {
        if (auto *note = dynamic_cast<CNoteRec *>(LinkedRecordOf(row)))
            app.OpenNoteWindow(note, kNotesTypeText, 0);
    } else if (kind == kRowResearchLink) {
        if (auto *note = dynamic_cast<CResNoteRec *>(LinkedRecordOf(row)))
            app.OpenNoteWindow(note, kNotesTypeText, 0);
    } else {
        app.OpenNoteWindow(NotesRowNode(row), 0, 0);
    }
}

void CQkPropPageNotes::DropAbandonedNewNote()
{
    CDataNode *node = m_newInNoteWindow;
    CDataNode *parent = m_newInNoteWindowParent;
    if (!node || !parent)
        return;
    if (GetRichEditAppSink().IsNoteWindowEditing(node, 0, 0))
        return;
    m_newInNoteWindow = nullptr;
    m_newInNoteWindowParent = nullptr;
    // The node is looked for among its parent's children before it is read:
    // OK with an empty text, or Undo, may have taken it out already.
    bool present = false;
    for (CDataNode *child = parent->GetFirstChild(); child && !present; child = child->GetNextSibling())
        present = child == node;
    if (!present || node->IsDeleted() || !node->IsEmpty() || node->GetFirstChild())
        return;
    if (CTreeBoxItem *row = m_list ? m_list->Tree()->FindItemByData(quintptr(node)) : nullptr)
        m_list->Tree()->DeleteItem(row);
    CUndoStep step(CUndoLog::kAutoStep);
    parent->DeleteChild(node);
    CDataNode::BroadcastAndCommit();
}

void CQkPropPageNotes::GoToSelectedNote()
{
    CTreeBoxItem *row = SelectedRow();
    CPropertyDlg *box = Owner();
    if (!row || !box)
        return;
    CommitEdits(true);
    CDataNode *node = NotesRowNode(row);
    CDataNode *record = GetRecord();
    switch (NotesRowKind(row)) {
    case kRowFamily: {
        auto *family = dynamic_cast<CFamRec *>(node->GetParent());
        if (!family)
            return;
        CIndRec *first = family->GetPartner1();
        CIndRec *second = family->GetPartner2();
        if (record == first) {
            if (second)
                box->ShowField(node, false, true);
        } else if (record == second) {
            if (first)
                box->ShowField(node, false, false);
        } else {
            box->ShowField(node, false, false);
        }
        return;
    }
    case kRowFamilyNoteLink:
        box->ShowField(node, false, false);
        return;
    case kRowFactNote: {
        CDataNode *fact = node->GetParent();
        bool second = false;
        if (auto *family = dynamic_cast<CFamRec *>(fact ? fact->GetParent() : nullptr))
            second = dynamic_cast<CIndRec *>(record) && family->GetPartner2() == record;
        if (fact)
            box->ShowField(fact, false, second);
        return;
    }
    case kRowNoteLink:
    case kRowResearchLink:
        if (CDataNode *linked = LinkedRecordOf(row))
            box->ShowRecord(linked, true);
        return;
    default:
        return;
    }
}

void CQkPropPageNotes::MoveSelectedNoteUp()
{
    EndEdit();
    CTreeBoxItem *row = SelectedRow();
    bool up = false, down = false, goTo = false;
    GetRowEnables(&up, &down, &goTo);
    if (!row || !up)
        return;
    CUndoStep step(CUndoLog::kAutoStep);
    const int index = row->displayIndex;
    if (NotesRowNode(row)->MoveUp()) {
        m_list->MoveRowUp(index);
        CDataNode::BroadcastAndCommit();
    }
}

void CQkPropPageNotes::MoveSelectedNoteDown()
{
    EndEdit();
    CTreeBoxItem *row = SelectedRow();
    bool up = false, down = false, goTo = false;
    GetRowEnables(&up, &down, &goTo);
    if (!row || !down)
        return;
    CUndoStep step(CUndoLog::kAutoStep);
    const int index = row->displayIndex;
    if (NotesRowNode(row)->MoveDown()) {
        m_list->MoveRowDown(index);
        CDataNode::BroadcastAndCommit();
    }
}

void CQkPropPageNotes::ToggleFactNotes()
{
    CommitEdits(true);
    CDataNode *record = GetRecord();
    const int type = record ? record->GetTypeId() : 0;
    if (type != kNotesTypeIndividual && type != kNotesTypeFamily)
        return;
    Prefs::pdFactNotes = !Prefs::pdFactNotes;
    ReloadWithFactNotes(true, m_sortColumn);
    if (Owner())
        Owner()->RestoreFocusAfterCommand();
}
