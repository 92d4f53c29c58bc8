#include "sources/ui/srctempcomparedlg.h"

#include "core/startup.h"
#include "core/ui/modalservice.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recselexdlg.h"
#include "sources/srctemplates.h"
#include "sources/ui/srctemplateui.h"
#include "sources/ui/srctreerows.h"
#include "ui/treebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr qint64 kCmpMenuGuardMs = 500;

// The record fields of the nine template values, in row order.
const int kCmpValueTypeIds[10] = {0,           TypeId::NAME, TypeId::CATG,     TypeId::SUBC,         TypeId::COLL,
                                  TypeId::DESC, TypeId::TITL, TypeId::Bibliography, TypeId::Footnote, TypeId::ShortFootnote};
const char *const kCmpValueNames[10] = {"",           "Name",          "Category",           "Subcategory",
                                        "Collection", "Description",   "Record Title Format", "Bibliography Format",
                                        "Footnote Format", "Short Footnote Format"};

const QString kCmpUpdateDefinitionAsk =
    QStringLiteral("The source template definition will be updated.\n\nCaution: there is no 'undo' command for edits "
                   "to source template definitions.");
const QString kCmpUpdateRecordAsk = QStringLiteral("The Source Template record will be updated.");

bool CmpSameNoCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString CmpNodeText(const CDataNode *owner, int typeId)
{
    QString out;
    if (const CDataNode *c = owner ? owner->FindChild(typeId) : nullptr)
        c->GetText(out);
    return out;
}

int CmpTypeOf(const CSrcTemplateDefField *f)
{
    return f->type < 0 ? SrtFieldKind::Text : f->type;
}

QString CmpDefFieldEntry(const CSrcTemplateDef *def, const CSrcTemplateDefField *f)
{
    return SrcTempFieldEntry(def->GetFieldIndex(f) + 1, f->name, CmpTypeOf(f), f->citation);
}

QString CmpRecFieldEntry(const CSrtRec *rec, const CFieldDefNode *f)
{
    return SrcTempFieldEntry(rec->GetFieldDefIndex(f) + 1, f->GetName(), f->GetFieldType(), f->IsFlagSet());
}

bool CmpFieldsMatch(const CSrcTemplateDefField *d, const CFieldDefNode *r)
{
    return d && r && r->MatchesDefinitionField(d->ToRecordField());
}

// Every citation below node (citations of citations too).
void CmpCollectCitations(CDataNode *node, std::vector<CDataNode *> &out)
{
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() == TypeId::SOUR && !c->IsRecord())
            out.push_back(c);
        CmpCollectCitations(c, out);
    }
}

QLineEdit *CmpReadOnlyEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QPushButton *CmpTaskButton(QWidget *parent)
{
    auto *task = new QPushButton(QStringLiteral("Perform Task \u25BE"), parent);
    task->setObjectName(QStringLiteral("task"));
    return task;
}

void CmpShowHelp()
{
    if (GetSrcTemplateUiHost().showHelp)
        GetSrcTemplateUiHost().showHelp(QStringLiteral("sourcetemplatedefinitioncomparedialog.html"));
}

QPushButton *CmpButton(QWidget *parent, const QString &text, int id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    return button;
}

// The bottom row of the compare dialogs: the dialog's own button at the left,
// then the closing button (it rejects the dialog) and Help.
QHBoxLayout *CmpButtonRow(QDialog *dialog, QPushButton *own, const QString &closeText, int closeId, int helpId)
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(own);
    buttons->addStretch(1);
    auto *close = CmpButton(dialog, closeText, closeId);
    buttons->addWidget(close);
    auto *help = CmpButton(dialog, QStringLiteral("Help"), helpId);
    buttons->addWidget(help);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [] { CmpShowHelp(); });
    return buttons;
}

} // namespace

QString SrcTempFieldEntry(int position, const QString &name, int type, bool citation)
{
    return QStringLiteral("%1. %2 (%3)%4")
        .arg(position)
        .arg(name, CFieldDefNode::GetTypeName(type), citation ? QStringLiteral("; citation") : QString());
}

// ---------------------------------------------------------------------------
// CSrcTempTaskButton

QAction *CSrcTempTaskButton::Run(QPushButton *button, QMenu *menu)
{
    // A second click of a double click lands after the menu closed: ignored.
    if (m_closed.isValid() && m_closed.elapsed() <= kCmpMenuGuardMs)
        return nullptr;
    QAction *chosen = GetModalService().RunMenu(*menu, button->mapToGlobal(QPoint(0, button->height())));
    m_closed.start();
    return chosen && chosen->isEnabled() ? chosen : nullptr;
}

// ---------------------------------------------------------------------------
// CSrcTempCompareDlg

CSrcTempCompareDlg::CSrcTempCompareDlg(QWidget *parent, CSrcTemplateDef *definition)
    : QDialog(parent), m_def(definition)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Compare Source Template Definition to Source Template Record"));
    setSizeGripEnabled(true);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Source Template Definition:"), this), 0, 0);
    auto *defBox = new QComboBox(this);
    defBox->setObjectName(QString::number(kDefinition));
    if (m_def) {
        const bool custom = m_def->GetOwner() && m_def->GetOwner()->custom;
        defBox->addItem(QStringLiteral("%1 (%2collection: %3)")
                            .arg(m_def->name, custom ? QStringLiteral("custom ") : QStringLiteral("standard "),
                                 m_def->GetCollectionName()));
    }
    layout->addWidget(defBox, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Source Template Record:"), this), 1, 0);
    m_recordBox = new QComboBox(this);
    m_recordBox->setObjectName(QString::number(kRecord));
    layout->addWidget(m_recordBox, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Match Status:"), this), 2, 0);
    m_status = CmpReadOnlyEdit(this, QString::number(kStatus));
    layout->addWidget(m_status, 2, 1);
    m_list = new CColBox;
    m_list->Create(CTreeBox::kStyleFullRowSelect, true, Rect(0, 0, 640, 300), this, 0, this);
    m_list->setObjectName(QStringLiteral("rows"));
    m_list->SetFont(font(), false);
    m_list->Tree()->emptyText = QStringLiteral("Empty");
    layout->addWidget(m_list, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
    m_viewSync = CmpButton(this, QStringLiteral("&View/Sync..."), kViewSync);
    layout->addLayout(CmpButtonRow(this, m_viewSync, QStringLiteral("Close"), kClose, kHelp), 4, 0, 1, 2);
    connect(m_viewSync, &QPushButton::clicked, this, &CSrcTempCompareDlg::OnViewSync);

    resize(760, 460);
    setMinimumSize(sizeHint());
    FillRecordBox();
    connect(m_recordBox, &QComboBox::currentIndexChanged, this, &CSrcTempCompareDlg::OnRecordChosen);
    OnRecordChosen(m_recordBox->currentIndex());
    m_list->setFocus();
}

CSrcTempCompareDlg::~CSrcTempCompareDlg()
{
    delete std::exchange(m_list, nullptr);
}

void CSrcTempCompareDlg::FillRecordBox()
{
    const QSignalBlocker quiet(m_recordBox);
    m_recordBox->clear();
    const QList<QPixmap> &images = RecordImageList();
    const QIcon icon = int(RecordKind::SourceTemplate) < images.size()
                           ? QIcon(images.at(int(RecordKind::SourceTemplate)))
                           : QIcon();
    if (m_def) {
        for (CSrtRec *rec : CSrtRec::AllTemplates()) {
            if (CmpSameNoCase(rec->FieldText(TypeId::NAME), m_def->name.trimmed())
                && CmpSameNoCase(rec->FieldText(TypeId::CATG), m_def->category.trimmed())
                && CmpSameNoCase(rec->FieldText(TypeId::SUBC), m_def->subcategory.trimmed()))
                m_recordBox->addItem(icon, QStringLiteral("%1 [%2]").arg(rec->FieldText(TypeId::NAME)).arg(rec->GetRecordId()),
                                     QVariant::fromValue<void *>(rec));
        }
    }
    m_recordBox->addItem(QStringLiteral("Browse..."), QVariant::fromValue<void *>(nullptr));
    m_recordBox->setCurrentIndex(m_recordBox->count() > 1 ? 0 : -1);
}

void CSrcTempCompareDlg::ChooseRecordEntry(int index)
{
    if (index == m_recordBox->currentIndex())
        OnRecordChosen(index);
    else
        m_recordBox->setCurrentIndex(index);
}

void CSrcTempCompareDlg::OnRecordChosen(int index)
{
    if (m_inRecordChange)
        return;
    m_inRecordChange = true;
    if (index >= 0 && index == m_recordBox->count() - 1) {
        // "Browse...": any Source Template record of the project.
        CRecSelExDlg picker(this);
        picker.m_strCaption = QStringLiteral("Select source template record...");
        picker.m_pListRoot = CDataNode::GetRecordRoot(int(RecordKind::SourceTemplate));
        picker.m_nRecordKind = int(RecordKind::SourceTemplate);
        picker.m_pResult = m_record;
        auto *chosen = RunSrcTemplatePicker(&picker) == QDialog::Accepted ? dynamic_cast<CSrtRec *>(picker.m_pResult)
                                                                            : nullptr;
        int entry = -1;
        CSrtRec *want = chosen ? chosen : m_record;
        for (int i = 0; want && i < m_recordBox->count() - 1; ++i)
            if (m_recordBox->itemData(i).value<void *>() == want)
                entry = i;
        if (chosen && entry < 0) {
            const QList<QPixmap> &images = RecordImageList();
            const QIcon icon = int(RecordKind::SourceTemplate) < images.size()
                                   ? QIcon(images.at(int(RecordKind::SourceTemplate)))
                                   : QIcon();
            entry = m_recordBox->count() - 1;
            m_recordBox->insertItem(entry, icon,
                                    QStringLiteral("%1 [%2]").arg(chosen->FieldText(TypeId::NAME)).arg(chosen->GetRecordId()),
                                    QVariant::fromValue<void *>(chosen));
        }
        m_recordBox->setCurrentIndex(entry);
        m_record = want;
    } else {
        m_record = index >= 0 ? static_cast<CSrtRec *>(m_recordBox->itemData(index).value<void *>()) : nullptr;
    }
    RebuildRows();
    GetTemplateMatchText();
    m_inRecordChange = false;
}

void CSrcTempCompareDlg::RebuildRows()
{
    CTreeBox *tree = m_list->Tree();
    tree->DeleteAllItems();
    m_rows.clear();
    if (m_def) {
        for (int item = 1; item <= 9; ++item)
            m_rows.push_back({kRowValue, item, nullptr, nullptr});
        QList<CFieldDefNode *> noted;
        for (int i = 0; i < m_def->FieldCount(); ++i) {
            CSrcTemplateDefField *f = m_def->Field(i);
            CFieldDefNode *r = m_record ? m_record->FindFieldDefByCodeName(f->code) : nullptr;
            if (r)
                noted << r;
            m_rows.push_back({kRowField, 0, f, r});
        }
        if (m_record)
            for (CFieldDefNode *r : m_record->GetFieldDefs())
                if (!noted.contains(r))
                    m_rows.push_back({kRowRecordField, 0, nullptr, r});
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        tree->InsertItem(nullptr, 1, 0, false, RowText(m_rows[i]), 0, 0, quintptr(i), 0, true);
    tree->Refresh();
    UpdateColumns();
    UpdateButtons();
}

QString CSrcTempCompareDlg::MatchCell(const Row &row) const
{
    if (row.kind == kRowValue) {
        if (!m_def || !m_record)
            return QString();
        if (row.item == 4)
            return QStringLiteral("n/a");
        const QString d = CSrcTempCompDetailDlg::DefinitionValue(m_def, row.item);
        const QString r = CSrcTempCompDetailDlg::RecordValue(m_record, row.item);
        const bool same = row.item <= 5 ? CmpSameNoCase(d.trimmed(), r.trimmed()) : d == r;
        return same ? QStringLiteral("yes") : QStringLiteral("no");
    }
    if (row.kind == kRowField)
        return CmpFieldsMatch(row.defField, row.recField) ? QStringLiteral("yes") : QStringLiteral("no");
    return QStringLiteral("no");
}

QString CSrcTempCompareDlg::RowText(const Row &row) const
{
    auto flat = [](QString text) {
        text.replace(u'\t', u' ');
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        return text;
    };
    QString item, def, rec;
    if (row.kind == kRowValue) {
        item = QString::fromLatin1(kCmpValueNames[row.item]);
        def = CSrcTempCompDetailDlg::DefinitionValue(m_def, row.item);
        rec = m_record ? CSrcTempCompDetailDlg::RecordValue(m_record, row.item) : QString();
    } else {
        item = QStringLiteral("Field");
        if (row.defField)
            def = CmpDefFieldEntry(m_def, row.defField);
        if (row.recField && m_record)
            rec = CmpRecFieldEntry(m_record, row.recField);
    }
    return QStringList{item, flat(def), flat(rec), MatchCell(row)}.join(u'\t');
}

void CSrcTempCompareDlg::RedrawRow(int row)
{
    CTreeBoxItem *item = m_list->Tree()->GetItemAtRow(row);
    if (!item || row < 0 || row >= RowCount())
        return;
    const QString text = RowText(m_rows[std::size_t(row)]);
    m_list->Tree()->SetItem(item, &text, false, 0, false, 0, false, 0, false, 0, 0);
    m_list->Tree()->Refresh();
}

QString CSrcTempCompareDlg::GetTemplateMatchText()
{
    QString text;
    bool exact = false;
    if (!m_def || !m_record) {
        text = QStringLiteral("n/a");
    } else if (!m_record->MatchesDefinition(m_def->ToRecordDefinition(), &exact)) {
        text = QStringLiteral("Not a match");
    } else if (exact) {
        text = QStringLiteral("Match");
    } else {
        bool differs = false;
        for (const Row &row : m_rows)
            differs = differs || MatchCell(row) == QLatin1String("no");
        text = differs ? QStringLiteral("Partial match (see differences below)")
                       : QStringLiteral("Partial match (field order differs - see Help)");
    }
    m_status->setText(text);
    return text;
}

int CSrcTempCompareDlg::RowCount() const
{
    return int(m_rows.size());
}

QString CSrcTempCompareDlg::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return QString();
    return RowText(m_rows[std::size_t(row)]).split(u'\t').value(column);
}

int CSrcTempCompareDlg::RowKind(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[std::size_t(row)].kind : 0;
}

void CSrcTempCompareDlg::SelectRow(int row)
{
    SrcTreeSelectRows(m_list->Tree(), row >= 0 ? QList<int>{row} : QList<int>{});
    UpdateButtons();
}

int CSrcTempCompareDlg::SelectedRow() const
{
    const QList<int> rows = SrcTreeSelectedRows(m_list->Tree());
    return rows.size() == 1 ? rows.front() : -1;
}

void CSrcTempCompareDlg::UpdateButtons()
{
    m_viewSync->setEnabled(SelectedRow() >= 0);
}

bool CSrcTempCompareDlg::LButtonDblClk(CColBox *, CTreeBoxItem *, int)
{
    OnViewSync();
    return true;
}

void CSrcTempCompareDlg::SelChanged(CColBox *)
{
    UpdateButtons();
}

void CSrcTempCompareDlg::OnViewSync()
{
    const int selected = SelectedRow();
    if (selected < 0 || !m_def || !m_record)
        return;
    const Row row = m_rows[std::size_t(selected)];
    if (row.kind == kRowValue) {
        CSrcTempCompDetailDlg detail(this, m_def, m_record, row.item);
        if (RunSrcTemplateDialog(&detail) != QDialog::Accepted)
            return;
        m_changed = true;
        RedrawRow(selected);
        GetTemplateMatchText();
        return;
    }
    CFieldDefNode *recField = row.kind == kRowField ? m_record->FindFieldDefByCodeName(row.defField->code) : row.recField;
    CSrcTempCompMetafieldDlg fields(this, m_def, m_record, row.defField, recField);
    const int result = RunSrcTemplateDialog(&fields);
    // A dialog run for real ends with done(6); a test hook may answer it too.
    const int end = fields.result() == CSrcTempCompMetafieldDlg::kRebuild ? int(CSrcTempCompMetafieldDlg::kRebuild) : result;
    if (end == QDialog::Rejected)
        return;
    m_changed = true;
    if (end == QDialog::Accepted) {
        RedrawRow(selected);
        GetTemplateMatchText();
        return;
    }
    RebuildRows();
    int select = -1;
    for (int i = 0; i < RowCount(); ++i) {
        const Row &r = m_rows[std::size_t(i)];
        if (fields.CreatedDefField() && r.defField == fields.CreatedDefField())
            select = i;
        else if (fields.CreatedRecField() && r.kind == kRowField && r.recField == fields.CreatedRecField() && select < 0)
            select = i;
        else if (!fields.CreatedDefField() && !fields.CreatedRecField()
                 && ((row.defField && r.defField == row.defField) || (!row.defField && r.recField == row.recField)))
            select = i;
    }
    if (select < 0 && fields.CreatedRecField())
        for (int i = 0; i < RowCount(); ++i)
            if (m_rows[std::size_t(i)].recField == fields.CreatedRecField())
                select = i;
    SelectRow(select);
    GetTemplateMatchText();
}

void CSrcTempCompareDlg::UpdateColumns()
{
    if (!m_list)
        return;
    // Room for a vertical scroll bar, so that no horizontal one appears.
    const int width = qMax(m_list->width() - 6 - style()->pixelMetric(QStyle::PM_ScrollBarExtent), 60);
    const int match = qMax(15, QFontMetrics(font()).horizontalAdvance(QStringLiteral("Match ")) + 8);
    const int rest = qMax(0, width - match);
    // The Item column fits its longest name ("Short Footnote Format") when
    // the two sides keep a third of the room each.
    const int itemText = QFontMetrics(font()).horizontalAdvance(QStringLiteral("Short Footnote Format")) + 12;
    const int item = rest < 80 ? 15 : qMax(rest / 5, qMin(itemText, rest / 3));
    const int side = rest < 80 ? qMax(15, (rest - 15) / 2) : (rest - item) / 2;
    const int edges[] = {item, item + side, item + 2 * side, -1};
    m_list->SetColumns(QStringLiteral("Item\tSource Template Definition\tSource Template Record\tMatch"), 0, 4, edges);
}

void CSrcTempCompareDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    UpdateColumns();
}

// ---------------------------------------------------------------------------
// CSrcTempCompDetailDlg

QString CSrcTempCompDetailDlg::ItemName(int item)
{
    return item >= 1 && item <= 9 ? QString::fromLatin1(kCmpValueNames[item]) : QString();
}

QString CSrcTempCompDetailDlg::DefinitionValue(const CSrcTemplateDef *d, int item)
{
    if (!d)
        return QString();
    switch (item) {
    case 1: return d->name;
    case 2: return d->category;
    case 3: return d->subcategory;
    case 4: return d->GetCollectionName();
    case 5: return d->description;
    case 6: return d->title;
    case 7: return d->bibliography;
    case 8: return d->footnote;
    case 9: return d->shortFootnote;
    default: return QString();
    }
}

QString CSrcTempCompDetailDlg::RecordValue(const CSrtRec *record, int item)
{
    if (!record || item < 1 || item > 9)
        return QString();
    return item <= 4 ? record->FieldText(kCmpValueTypeIds[item]) : CmpNodeText(record, kCmpValueTypeIds[item]);
}

CSrcTempCompDetailDlg::CSrcTempCompDetailDlg(QWidget *parent, CSrcTemplateDef *definition, CSrtRec *record, int item)
    : QDialog(parent), m_def(definition), m_record(record), m_item(qBound(1, item, 9))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Compare Values from Source Template Definition and Source Template Record"));
    setSizeGripEnabled(true);
    auto *layout = new QGridLayout(this);
    auto *label = new QLabel(ItemName(m_item) + u':', this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Source Template Definition"), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Source Template Record"), this), 1, 1);
    const bool multiLine = m_item >= 5;
    auto side = [this, multiLine](const char *name, const QString &text) -> QWidget * {
        if (!multiLine) {
            QLineEdit *edit = CmpReadOnlyEdit(this, QString::fromLatin1(name));
            edit->setText(text);
            return edit;
        }
        auto *edit = new QPlainTextEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        return edit;
    };
    layout->addWidget(side("definition", DefinitionValue(m_def, m_item)), 2, 0);
    layout->addWidget(side("record", RecordValue(m_record, m_item)), 2, 1);
    layout->setRowStretch(2, 1);
    m_task = CmpTaskButton(this);
    layout->addLayout(CmpButtonRow(this, m_task, QStringLiteral("Cancel"), kCancel, kHelp), 3, 0, 1, 2);
    connect(m_task, &QPushButton::clicked, this, &CSrcTempCompDetailDlg::OnPerformTask);
    resize(multiLine ? 640 : 560, multiLine ? 300 : 140);
}

void CSrcTempCompDetailDlg::OnPerformTask()
{
    QMenu menu(this);
    QAction *updateDef = nullptr, *updateRec = nullptr;
    if (DefinitionValue(m_def, m_item) != RecordValue(m_record, m_item)) {
        updateDef = menu.addAction(QStringLiteral("Update Definition (left-side) version to match right-side version..."));
        updateDef->setEnabled(m_def && m_def->GetOwner() && m_def->GetOwner()->custom && m_item != 4);
        menu.addSeparator();
        updateRec = menu.addAction(QStringLiteral("Update Record (right-side) version to match left-side version..."));
    } else {
        menu.addAction(QStringLiteral("(items match - nothing to do)"))->setEnabled(false);
    }
    QAction *chosen = m_taskButton.Run(m_task, &menu);
    if (chosen && chosen == updateDef)
        UpdateDefinition();
    else if (chosen && chosen == updateRec)
        UpdateRecord();
}

void CSrcTempCompDetailDlg::UpdateDefinition()
{
    if (!m_def || !m_def->GetOwner() || !m_def->GetOwner()->custom || m_item == 4)
        return;
    if (UtCoreMessageBox(kCmpUpdateDefinitionAsk, windowTitle(), kMbOkCancel | kMbIconWarning, this) != kIdOk)
        return;
    const QString value = RecordValue(m_record, m_item);
    QString *target[10] = {nullptr, &m_def->name, &m_def->category, &m_def->subcategory, nullptr,
                           &m_def->description, &m_def->title, &m_def->bibliography, &m_def->footnote,
                           &m_def->shortFootnote};
    const QString before = std::exchange(*target[m_item], value);
    if (!m_def->GetOwner()->Write()) {
        *target[m_item] = before;   // the file keeps the old value: so does the definition
        return;
    }
    accept();
}

void CSrcTempCompDetailDlg::UpdateRecord()
{
    if (!m_record)
        return;
    if (UtCoreMessageBox(kCmpUpdateRecordAsk, windowTitle(), kMbOkCancel | kMbIconQuestion, this) != kIdOk)
        return;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        m_record->SetChildText(kCmpValueTypeIds[m_item], DefinitionValue(m_def, m_item));
        CDataNode::BroadcastAndCommit();
    }
    accept();
}

// ---------------------------------------------------------------------------
// CSrcTempCompMetafieldDlg

CSrcTempCompMetafieldDlg::CSrcTempCompMetafieldDlg(QWidget *parent, CSrcTemplateDef *definition, CSrtRec *record,
                                                   CSrcTemplateDefField *defField, CFieldDefNode *recField)
    : QDialog(parent), m_def(definition), m_record(record), m_defField(defField), m_recField(recField)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Compare Fields from Source Template Definition and Source Template Record"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Source Template Definition Field:"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Source Template Record Field:"), this), 0, 2);
    m_defBox = new QComboBox(this);
    m_defBox->setObjectName(QString::number(kDefinitionFields));
    m_recBox = new QComboBox(this);
    m_recBox->setObjectName(QString::number(kRecordFields));
    layout->addWidget(m_defBox, 1, 1);
    layout->addWidget(m_recBox, 1, 2);
    const char *const rows[] = {"name", "code", "type", "prompt", "description", "citation"};
    const char *const labels[] = {"Name:", "Code:", "Type:", "Prompt:", "Description:", "Citation:"};
    for (int i = 0; i < 6; ++i) {
        layout->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i + 2, 0);
        layout->addWidget(CmpReadOnlyEdit(this, QStringLiteral("def.") + QString::fromLatin1(rows[i])), i + 2, 1);
        layout->addWidget(CmpReadOnlyEdit(this, QStringLiteral("rec.") + QString::fromLatin1(rows[i])), i + 2, 2);
    }
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    m_task = CmpTaskButton(this);
    layout->addLayout(CmpButtonRow(this, m_task, QStringLiteral("Cancel"), kCancel, kHelp), 8, 0, 1, 3);

    if (m_def)
        for (int i = 0; i < m_def->FieldCount(); ++i)
            m_defBox->addItem(CmpDefFieldEntry(m_def, m_def->Field(i)));
    if (m_record)
        for (CFieldDefNode *f : m_record->GetFieldDefs())
            m_recBox->addItem(CmpRecFieldEntry(m_record, f));
    m_defBox->setCurrentIndex(m_def && m_defField ? m_def->GetFieldIndex(m_defField) : -1);
    m_recBox->setCurrentIndex(m_record && m_recField ? m_record->GetFieldDefIndex(m_recField) : -1);
    connect(m_defBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_inSelect || !m_def)
            return;
        m_defField = index >= 0 && index < m_def->FieldCount() ? m_def->Field(index) : nullptr;
        ShowSides();
    });
    connect(m_recBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_inSelect || !m_record)
            return;
        m_recField = m_record->GetFieldDefs().value(index);
        ShowSides();
    });
    connect(m_task, &QPushButton::clicked, this, &CSrcTempCompMetafieldDlg::OnPerformTask);
    ShowSides();
    resize(640, sizeHint().height());
}

void CSrcTempCompMetafieldDlg::ShowSides()
{
    m_inSelect = true;
    auto set = [this](const QString &name, const QString &text) {
        if (auto *edit = findChild<QLineEdit *>(name))
            edit->setText(text);
    };
    const CSrcTemplateDefField *d = m_defField;
    set(QStringLiteral("def.name"), d ? d->name : QString());
    set(QStringLiteral("def.code"), d ? QStringLiteral("{%1}").arg(d->code) : QString());
    set(QStringLiteral("def.type"), d ? CFieldDefNode::GetTypeName(CmpTypeOf(d)) : QString());
    set(QStringLiteral("def.prompt"), d ? d->prompt : QString());
    set(QStringLiteral("def.description"), d ? d->description : QString());
    set(QStringLiteral("def.citation"), d ? (d->citation ? QStringLiteral("Yes") : QStringLiteral("No")) : QString());
    const CFieldDefNode *r = m_recField;
    set(QStringLiteral("rec.name"), r ? r->GetName() : QString());
    set(QStringLiteral("rec.code"), r ? QStringLiteral("{%1}").arg(r->GetFieldCode()) : QString());
    set(QStringLiteral("rec.type"), r ? CFieldDefNode::GetTypeName(r->GetFieldType()) : QString());
    set(QStringLiteral("rec.prompt"), r ? r->GetPrompt() : QString());
    set(QStringLiteral("rec.description"), r ? r->GetDescription() : QString());
    set(QStringLiteral("rec.citation"), r ? (r->IsFlagSet() ? QStringLiteral("Yes") : QStringLiteral("No")) : QString());
    m_inSelect = false;
}

void CSrcTempCompMetafieldDlg::OnPerformTask()
{
    QMenu menu(this);
    QAction *updateDef = nullptr, *createDef = nullptr, *updateRec = nullptr, *createRec = nullptr;
    if (m_defField && m_recField && CmpFieldsMatch(m_defField, m_recField)) {
        menu.addAction(QStringLiteral("(fields match - nothing to do)"))->setEnabled(false);
    } else {
        const bool custom = m_def && m_def->GetOwner() && m_def->GetOwner()->custom;
        updateDef = menu.addAction(QStringLiteral("Update definition field (left-side) to match record field (right-side)..."));
        createDef = menu.addAction(
            QStringLiteral("Create new source template definition field to match record field (right-side)..."));
        updateDef->setEnabled(custom);
        createDef->setEnabled(custom);
        menu.addSeparator();
        updateRec = menu.addAction(QStringLiteral("Update record field (right-side) to match definition field (left-side)..."));
        createRec = menu.addAction(
            QStringLiteral("Create new Source Template record field to match definition field (left-side)..."));
    }
    QAction *chosen = m_taskButton.Run(m_task, &menu);
    if (!chosen)
        return;
    if (chosen == updateDef)
        UpdateDefinitionField();
    else if (chosen == createDef)
        CreateDefinitionField();
    else if (chosen == updateRec)
        UpdateRecordField();
    else if (chosen == createRec)
        CreateRecordField();
}

void CSrcTempCompMetafieldDlg::UpdateDefinitionField()
{
    if (!m_defField || !m_recField || !m_def || !m_def->GetOwner() || !m_def->GetOwner()->custom)
        return;
    const bool nameDiffers = !CmpSameNoCase(m_defField->name, m_recField->GetName());
    const bool typeDiffers = CmpTypeOf(m_defField) != m_recField->GetFieldType();
    if (nameDiffers) {
        CSrcTemplateDefField *byName = m_def->FindFieldByName(m_recField->GetName());
        CSrcTemplateDefField *byCode = m_def->FindFieldByCode(m_recField->GetFieldCode());
        if ((byName && byName != m_defField) || (byCode && byCode != m_defField)) {
            UtCoreMessageBox(QStringLiteral("Cannot perform task.  A field with this name or code already exists in the "
                                            "source template definition."),
                             windowTitle(), kMbOk | kMbIconWarning, this);
            return;
        }
    }
    if (UtCoreMessageBox(kCmpUpdateDefinitionAsk, windowTitle(), kMbOkCancel | kMbIconWarning, this) != kIdOk)
        return;
    const CSrcTemplateDefField before = *m_defField;
    if (nameDiffers || typeDiffers) {
        m_defField->name = m_recField->GetName();
        m_defField->code = m_recField->GetFieldCode();
    }
    m_defField->type = m_recField->GetFieldType();
    m_defField->prompt = m_recField->GetPrompt();
    m_defField->description = m_recField->GetDescription();
    m_defField->citation = m_recField->IsFlagSet();
    if (!m_def->GetOwner()->Write()) {
        *m_defField = before;
        return;
    }
    done(nameDiffers || typeDiffers ? kRebuild : int(QDialog::Accepted));
}

void CSrcTempCompMetafieldDlg::CreateDefinitionField()
{
    if (!m_recField || !m_def || !m_def->GetOwner() || !m_def->GetOwner()->custom)
        return;
    if (m_def->FindFieldByName(m_recField->GetName()) || m_def->FindFieldByCode(m_recField->GetFieldCode())) {
        UtCoreMessageBox(QStringLiteral("Cannot perform task.  A field with this name or code already exists in the "
                                        "source template definition."),
                         windowTitle(), kMbOk | kMbIconWarning, this);
        return;
    }
    if (UtCoreMessageBox(kCmpUpdateDefinitionAsk, windowTitle(), kMbOkCancel | kMbIconWarning, this) != kIdOk)
        return;
    auto field = std::make_unique<CSrcTemplateDefField>();
    field->name = m_recField->GetName();
    field->code = m_recField->GetFieldCode();
    field->type = m_recField->GetFieldType();
    field->prompt = m_recField->GetPrompt();
    field->description = m_recField->GetDescription();
    field->citation = m_recField->IsFlagSet();
    CSrcTemplateDefField *added = field.get();
    if (!m_def->AddField(field, true))
        return;
    if (!m_def->GetOwner()->Write()) {
        m_def->DeleteField(added);
        return;
    }
    m_createdDef = added;
    done(kRebuild);
}

void CSrcTempCompMetafieldDlg::UpdateRecordField()
{
    if (!m_defField || !m_recField || !m_record)
        return;
    const QString caption = windowTitle();
    const bool nameDiffers = !CmpSameNoCase(m_defField->name, m_recField->GetName());
    const bool typeDiffers = CmpTypeOf(m_defField) != m_recField->GetFieldType();
    const bool citationDiffers = m_defField->citation != m_recField->IsFlagSet();
    if (nameDiffers) {
        CFieldDefNode *byName = m_record->FindFieldDef(m_defField->name);
        CFieldDefNode *byCode = m_record->FindFieldDefByCodeName(m_defField->code);
        if ((byName && byName != m_recField) || (byCode && byCode != m_recField)) {
            UtCoreMessageBox(QStringLiteral("Cannot perform task.  A field with this name or code already exists in the "
                                            "Source Template record."),
                             caption, kMbOk | kMbIconWarning, this);
            return;
        }
    }
    const int uses = m_recField->CountUses();
    const QString count = m_recField->IsFlagSet() ? QStringLiteral("%1 citation(s)").arg(uses)
                                                  : QStringLiteral("%1 Source record(s)").arg(uses);
    if (citationDiffers && uses > 0) {
        UtCoreMessageBox(QStringLiteral("Cannot update.  You cannot change the 'Citation' setting for a field if it is "
                                        "in use.  This field is in use in ")
                             + count,
                         caption, kMbOk | kMbIconWarning, this);
        return;
    }
    QString ask = kCmpUpdateRecordAsk;
    if ((nameDiffers || typeDiffers) && uses > 0)
        ask = QStringLiteral("Caution: You are changing the field name and/or type.  This field is used in ") + count
            + QStringLiteral(" which will need to be updated appropriately, as will the relevant Source Template record. "
                             " Changing a field's type can result in data loss.  You are recommended to backup your "
                             "project data before proceeding.\n\nProceed anyway?");
    if (UtCoreMessageBox(ask, caption, kMbOkCancel | kMbIconWarning, this) != kIdOk)
        return;
    ApplyToRecordField();
    done(nameDiffers || typeDiffers ? kRebuild : int(QDialog::Accepted));
}

void CSrcTempCompMetafieldDlg::ApplyToRecordField()
{
    CUndoStep step(CUndoLog::kAutoStep);
    const QString oldCode = m_recField->GetFieldCode();
    const int oldType = m_recField->GetFieldType();
    const bool nameDiffers = !CmpSameNoCase(m_defField->name, m_recField->GetName());
    const int newType = CmpTypeOf(m_defField);
    if (nameDiffers) {
        m_recField->SetChildText(TypeId::NAME, m_defField->name);
        m_recField->SetChildText(TypeId::FieldCode, m_defField->code);
    }
    if (newType != oldType)
        m_recField->SetFieldType(newType);
    if (m_defField->citation != m_recField->IsFlagSet())
        m_recField->SetCitationField(m_defField->citation);
    m_recField->SetChildText(TypeId::FieldPrompt, m_defField->prompt);
    m_recField->SetChildText(TypeId::DESC, m_defField->description);
    if (nameDiffers || newType != oldType)
        MoveFieldValues(m_record, m_recField->IsFlagSet(), oldCode, oldType, m_recField->GetFieldCode(), newType);
    CDataNode::BroadcastAndCommit();
}

int CSrcTempCompMetafieldDlg::MoveFieldValues(CSrtRec *record, bool citation, const QString &oldCode, int oldType,
                                              const QString &newCode, int newType)
{
    if (!record || oldCode.isEmpty())
        return 0;
    // The owners first: citations of sources of this template, or the sources.
    std::vector<CDataNode *> owners;
    if (citation) {
        for (int k = 0; k < kRecordKindCount; ++k)
            if (CDataNode *root = CDataNode::GetRecordRoot(k))
                CmpCollectCitations(root, owners);
        std::erase_if(owners, [record](CDataNode *c) {
            const auto *source = dynamic_cast<const CSrcRec *>(c->GetLinkedRecord());
            return !source || source->GetTemplate() != record;
        });
    } else if (CDataNode *sources = CDataNode::GetRecordRoot(int(RecordKind::Source))) {
        for (CDataNode *s = sources->GetFirstChild(); s; s = s->GetNextSibling()) {
            const auto *source = dynamic_cast<const CSrcRec *>(s);
            if (source && source->GetTemplate() == record)
                owners.push_back(s);
        }
    }
    int moved = 0;
    for (CDataNode *owner : owners) {
        // Every value under the old key, gathered before any moves (a new key
        // may read like the old one).
        std::vector<CSdFieldNode *> values;
        for (CDataNode *c = owner->FindChild(TypeId::SourceData); c; c = owner->FindChild(TypeId::SourceData, c))
            if (auto *f = dynamic_cast<CSdFieldNode *>(c); f && f->GetFieldKind() == oldType && CmpSameNoCase(f->GetFieldCode(), oldCode))
                values.push_back(f);
        for (CSdFieldNode *f : values)
            if (CSdFieldNode::ChangeFieldKind(owner, f, newType, newCode))
                ++moved;
    }
    return moved;
}

void CSrcTempCompMetafieldDlg::CreateRecordField()
{
    if (!m_defField || !m_record)
        return;
    if (m_record->FindFieldDef(m_defField->name) || m_record->FindFieldDefByCodeName(m_defField->code)) {
        UtCoreMessageBox(QStringLiteral("Cannot perform task.  A field with this name or code already exists in the "
                                        "Source Template record."),
                         windowTitle(), kMbOk | kMbIconWarning, this);
        return;
    }
    if (UtCoreMessageBox(QStringLiteral("New field will be added to the Source Template record."), windowTitle(),
                         kMbOkCancel | kMbIconQuestion, this)
        != kIdOk)
        return;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        m_createdRec = m_record->AddFieldDefFromDefinition(m_defField->ToRecordField());
        CDataNode::BroadcastAndCommit();
    }
    if (m_createdRec)
        done(kRebuild);
}
