// The custom item dialog (see pdcustomitemdlg.h).

#include "propbox/custom/pdcustomitemdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/modalservice.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/ui/datarefdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// The citation field's type: what the references of a citation area start at.
constexpr int kItemCitationContextType = 1018;
constexpr quint32 kItemCitationRootMask = 0x2000;

// Control ids of the two parts, in the order BuildPart takes them: box, label,
// reference, select, group A, group B, fixed width, min width, percent,
// height, weight, label above.
constexpr int kItemPart1Ids[] = {2361, 2362, 2363, 1702, 1536, 1537, 2355, 1542, 1538, 3127, 2356, 2357};
constexpr int kItemPart2Ids[] = {2364, 2365, 2366, 1703, 1539, 1540, 2358, 1543, 1541, 3017, 2359, 2360};

int ItemNumberOf(const QLineEdit *edit)
{
    return edit->text().trimmed().toInt();
}

void ItemSetNumber(QLineEdit *edit, int value)
{
    edit->setText(QString::number(value));
}

template <typename T>
T *ItemNamed(T *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CPdCustomItemDlg::CPdCustomItemDlg(QWidget *parent, int recordKind, bool newItem, bool readOnly, int area,
                                   const QString &name)
    : CQkDialogEx(kTemplateId, parent), m_kind(recordKind), m_new(newItem), m_readOnly(readOnly), m_area(area),
      m_givenName(name)
{
    setWindowTitle(newItem ? tr("New Item") : tr("Edit Item"));
    auto *layout = new QVBoxLayout(this);
    auto *warning = new QLabel(tr("Item layout is an advanced configuration for technically-minded users.  Some "
                                  "items are not editable or only partially. Incorrectly configured items could "
                                  "adversely affect the layout of the Property Box."),
                               this);
    warning->setWordWrap(true);
    layout->addWidget(warning);
    auto *help = new QLabel(tr("Please read the help before configuring items."), this);
    layout->addWidget(help);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Item Name:"), this));
    m_name = ItemNamed(new QLineEdit(this), 1395);
    nameRow->addWidget(m_name, 1);
    layout->addLayout(nameRow);

    auto *parts = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto *frame = new QGroupBox(this);
        auto *grid = new QGridLayout(frame);
        BuildPart(m_parts[i], i + 1, i == 0 ? kItemPart1Ids : kItemPart2Ids, grid);
        parts->addWidget(frame);
    }
    layout->addLayout(parts);
    m_bigGap = ItemNamed(new QCheckBox(tr("Big Gap Between Parts"), this), 1734);
    layout->addWidget(m_bigGap);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = ItemNamed(buttons->button(QDialogButtonBox::Ok), 1);
    m_cancel = ItemNamed(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPdCustomItemDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPdCustomItemDlg::reject);
}

void CPdCustomItemDlg::BuildPart(PartControls &p, int part, const int ids[], QGridLayout *grid)
{
    const bool part1 = part == 1;
    QWidget *frame = grid->parentWidget();
    p.present = ItemNamed(new QCheckBox(part1 ? tr("Part 1") : tr("Part 2"), frame), ids[0]);
    grid->addWidget(p.present, 0, 0, 1, 3);
    int row = 1;
    auto addRow = [&](const QString &caption, QWidget *control, QWidget *extra = nullptr) {
        auto *label = new QLabel(caption, frame);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        p.all << label << control;
        if (extra)
            p.all << extra;
        ++row;
        return label;
    };
    p.label = ItemNamed(new QLineEdit(frame), ids[1]);
    addRow(tr("Label:"), p.label);
    p.dataRef = ItemNamed(new QLineEdit(frame), ids[2]);
    p.select = ItemNamed(new QPushButton(tr("<< Select"), frame), ids[3]);
    addRow(tr("Data Reference:"), p.dataRef, p.select);
    p.groupA = ItemNamed(new QLineEdit(frame), ids[4]);
    addRow(part1 ? tr("Initial Indent:") : tr("Alignment Group 2:"), p.groupA);
    p.groupB = ItemNamed(new QLineEdit(frame), ids[5]);
    addRow(part1 ? tr("Alignment Group 1:") : tr("Alignment Group 3:"), p.groupB);
    p.fixedWidth = ItemNamed(new QCheckBox(tr("Fixed Width"), frame), ids[6]);
    grid->addWidget(p.fixedWidth, row++, 1);
    p.all << p.fixedWidth;
    p.minWidth = ItemNamed(new QLineEdit(frame), ids[7]);
    addRow(tr("Min Width:"), p.minWidth);
    p.percent = ItemNamed(new QLineEdit(frame), ids[8]);
    addRow(tr("Percent:"), p.percent);
    p.height = ItemNamed(new QComboBox(frame), ids[9]);
    p.height->addItems({tr("Single Line"), tr("Multiple Lines"), tr("Variable")});
    addRow(tr("Height:"), p.height);
    p.weight = ItemNamed(new QLineEdit(frame), ids[10]);
    p.weightLabel = addRow(tr("Weight:"), p.weight);
    p.labelAbove = ItemNamed(new QCheckBox(tr("Label Above Data"), frame), ids[11]);
    grid->addWidget(p.labelAbove, row++, 1);
    p.all << p.labelAbove;
    grid->setRowStretch(row, 1);

    connect(p.present, &QCheckBox::toggled, this, [this, &p, part1] { OnPartToggled(p, part1); });
    connect(p.height, &QComboBox::currentIndexChanged, this, [this, &p] { OnHeightChanged(p); });
    connect(p.select, &QPushButton::clicked, this, [this, &p] { SelectDataRef(p); });
}

int CPdCustomItemDlg::DoModal()
{
    Load();
    return GetModalService().RunDialog(*this, [this] {
        if (!UtCanShowModalBoxes())
            return int(QDialog::Rejected);
        return CQkDialogEx::DoModal();
    });
}

void CPdCustomItemDlg::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_name->setText(!m_readOnly && !item.name.isEmpty() ? item.name : m_givenName);
    LoadPart(m_parts[0], item.part1, true);
    LoadPart(m_parts[1], item.part2, false);
    m_bigGap->setChecked(item.bigGap);
    // The boxes' handlers run once: controls follow their box, empty numbers
    // get their defaults.
    OnPartToggled(m_parts[0], true);
    OnPartToggled(m_parts[1], false);

    const bool nameItem = item.kind == CQkPropItemDef::KindName;
    if (m_readOnly || nameItem) {
        for (PartControls &p : m_parts) {
            const bool shown = p.present->isChecked();
            p.present->setVisible(shown);
            p.present->setEnabled(false);
            for (QWidget *w : p.all) {
                w->setVisible(shown);
                w->setEnabled(false);
            }
            OnHeightChanged(p);
            for (QWidget *w : {static_cast<QWidget *>(p.weight), static_cast<QWidget *>(p.weightLabel),
                               static_cast<QWidget *>(p.labelAbove)})
                w->setEnabled(false);
        }
        m_name->setEnabled(false);
        m_bigGap->setEnabled(false);
    }
    if (m_readOnly) {
        m_ok->setText(tr("Close"));
        m_cancel->hide();
        setWindowTitle(tr("View Standard Item (Read Only)"));
    } else if (nameItem) {
        m_parts[0].label->setEnabled(true);
        setWindowTitle(tr("Edit Name Item (label only)"));
    }
}

void CPdCustomItemDlg::LoadPart(PartControls &p, const CQkPropPartDef &def, bool part1)
{
    const QSignalBlocker block(p.present);
    p.present->setChecked(!def.absent);
    if (def.absent)
        return;
    p.label->setText(def.label);
    p.dataRef->setText(def.dataRef);
    // Part 1's indent is shown as stored; groups one higher.
    ItemSetNumber(p.groupA, part1 ? def.indentOrLabelGroup : def.indentOrLabelGroup + 1);
    ItemSetNumber(p.groupB, def.valueGroup + 1);
    p.fixedWidth->setChecked(def.fixedWidth);
    ItemSetNumber(p.minWidth, def.minWidth);
    ItemSetNumber(p.percent, def.percent);
    p.height->setCurrentIndex(def.height == CQkPropPartDef::MultiLine  ? 1
                              : def.height == CQkPropPartDef::Variable ? 2
                                                                       : 0);
    ItemSetNumber(p.weight, def.weight);
    p.labelAbove->setChecked(def.labelAbove);
}

void CPdCustomItemDlg::OnPartToggled(PartControls &p, bool part1)
{
    const bool on = p.present->isChecked();
    for (QWidget *w : p.all)
        w->setEnabled(on);
    if (on) {
        auto fill = [](QLineEdit *edit, int value) {
            if (ItemNumberOf(edit) == 0)
                ItemSetNumber(edit, value);
        };
        if (part1) {
            fill(p.groupB, 1);
        } else {
            fill(p.groupA, 10);
            fill(p.groupB, 11);
        }
        fill(p.minWidth, 50);
        fill(p.percent, 50);
        if (p.groupA->text().isEmpty())
            ItemSetNumber(p.groupA, 0);
    }
    OnHeightChanged(p);
    UpdateEnabling();
}

void CPdCustomItemDlg::OnHeightChanged(PartControls &p)
{
    const int height = p.height->currentIndex();
    const bool tall = height == 1 || height == 2;
    p.weightLabel->setText(height == 1 ? tr("Lines:") : tr("Weight:"));
    const bool visible = tall && (!(m_readOnly || item.kind == CQkPropItemDef::KindName) || p.present->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(p.weight), static_cast<QWidget *>(p.weightLabel),
                       static_cast<QWidget *>(p.labelAbove)}) {
        w->setVisible(visible);
        w->setEnabled(tall && p.present->isChecked());
    }
}

void CPdCustomItemDlg::UpdateEnabling()
{
    m_bigGap->setEnabled(m_parts[0].present->isChecked() && m_parts[1].present->isChecked());
}

void CPdCustomItemDlg::SelectDataRef(PartControls &p)
{
    const bool citation = m_kind == kCitationContext;
    const CTypeNode *type = citation ? CTypeNode::FindTopLevelType(kItemCitationContextType) : GetRecordTypeNode(m_kind);
    if (!type)
        return;
    QString text;
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        if (!script->Answer(p.dataRef->text(), &text) || text.isEmpty())
            return;
    } else {
        if (!UtCanShowModalBoxes())
            return;
        const quint32 mask = citation ? kItemCitationRootMask : type->GetRecordKindMask();
        CDataRefDlg dialog(this, mask, CDataRefDlg::kModePick, nullptr, 7);
        if (dialog.exec() != QDialog::Accepted)
            return;
        text = dialog.referenceText;
    }
    p.dataRef->setText(text);
}

int CPdCustomItemDlg::CheckDataRef(const QString &text, int recordKind, bool *readOnly)
{
    if (readOnly)
        *readOnly = false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return -1;
    const bool citation = recordKind == kCitationContext;
    const CTypeNode *context = citation ? CTypeNode::FindTopLevelType(kItemCitationContextType) : nullptr;
    CDataRefPath path;
    if (!path.Parse(trimmed, context) || path.IsEmpty() || path.ResetIterator())
        return 103;
    if (!citation) {
        const CTypeNode *recordType = GetRecordTypeNode(recordKind);
        if (!recordType || path.GetStepType(0) != recordType || !path.GetLastFieldType())
            return 103;
    }
    if (path.HasLinkStep())
        return 157;
    if (const CTypeNode *last = path.GetLastFieldType()) {
        const int vt = last->ValueType();
        if (citation && vt == kVtLink && path.GetStepCount() < 2)
            return 103;
        if (vt == kVtComplex || vt == kVtRecord || vt == kVtBlob)
            return 158;
    }
    if (readOnly)
        *readOnly = path.IsReadOnly();
    return 0;
}

QString CPdCustomItemDlg::DataRefMessage(int code)
{
    switch (code) {
    case -1:
        return tr("Missing Data Reference");
    case 157:
        return tr("This data reference contains one or more links to other records.  These are not permitted in "
                  "this context.");
    case 158:
        return tr("This data reference refers to a composite data item which does not have a value of its own.  "
                  "Such data references cannot be used in this context.  Instead, you should use a data reference "
                  "to a simple editable value, such as a date, place, number, etc.");
    default:
        return tr("Data Reference is invalid, or not valid for this context");
    }
}

bool CPdCustomItemDlg::ReadNumber(QLineEdit *edit, int low, int high, int *value)
{
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    if (!ok || n < low || n > high) {
        UtMessageBox(this, tr("Please enter an integer between %1 and %2.").arg(low).arg(high));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    *value = n;
    return true;
}

bool CPdCustomItemDlg::StorePart(PartControls &p, CQkPropPartDef &def, bool part1, bool *readOnly)
{
    if (!p.present->isChecked()) {
        def = CQkPropPartDef();
        def.absent = true;
        return true;
    }
    const QString label = p.label->text().trimmed();
    if (label.isEmpty()) {
        UtMessageBox(this, tr("Label missing"));
        p.label->setFocus();
        return false;
    }
    // A name item's reference is not editable: only its label is taken.
    if (item.kind != CQkPropItemDef::KindName) {
        bool partReadOnly = false;
        const int code = CheckDataRef(p.dataRef->text(), m_kind, &partReadOnly);
        if (code != 0) {
            UtMessageBox(this, DataRefMessage(code));
            p.dataRef->setFocus();
            return false;
        }
        *readOnly = *readOnly || partReadOnly;
        def.dataRef = p.dataRef->text().trimmed();
    }
    def.label = label;
    def.indentOrLabelGroup = part1 ? ItemNumberOf(p.groupA) : ItemNumberOf(p.groupA) - 1;
    def.valueGroup = ItemNumberOf(p.groupB) - 1;
    def.fixedWidth = p.fixedWidth->isChecked();
    def.minWidth = ItemNumberOf(p.minWidth);
    def.percent = ItemNumberOf(p.percent);
    const int height = p.height->currentIndex();
    def.height = height == 1 ? CQkPropPartDef::MultiLine
                 : height == 2 ? CQkPropPartDef::Variable
                               : CQkPropPartDef::SingleLine;
    const bool single = def.height == CQkPropPartDef::SingleLine;
    def.weight = single ? 0 : ItemNumberOf(p.weight);
    def.labelAbove = !single && p.labelAbove->isChecked();
    def.absent = false;
    return true;
}

bool CPdCustomItemDlg::CheckAndStore()
{
    // Ranges of the checked parts first, as the fields are read.
    for (int i = 0; i < 2; ++i) {
        PartControls &p = m_parts[i];
        if (!p.present->isChecked())
            continue;
        int v = 0;
        if (i == 0 ? !ReadNumber(p.groupA, 0, 50, &v) : !ReadNumber(p.groupA, 1, kPropAlignGroups, &v))
            return false;
        if (!ReadNumber(p.groupB, 1, kPropAlignGroups, &v) || !ReadNumber(p.minWidth, 4, 200, &v)
            || !ReadNumber(p.percent, 1, 100, &v))
            return false;
        if (p.height->currentIndex() != 0 && !ReadNumber(p.weight, 1, 50, &v))
            return false;
    }
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, tr("Name missing"));
        m_name->setFocus();
        return false;
    }
    const bool has1 = m_parts[0].present->isChecked();
    const bool has2 = m_parts[1].present->isChecked();
    if (!has1 && !has2) {
        UtMessageBox(this, tr("A custom item must have at least one part"));
        m_parts[0].present->setFocus();
        return false;
    }
    CQkPropItemDef result;
    result.CopyFrom(item);
    if (result.kind != CQkPropItemDef::KindName)
        result.kind = CQkPropItemDef::KindCustom;
    result.name = name;
    bool readOnly = false;
    if (!StorePart(m_parts[0], result.part1, true, &readOnly) || !StorePart(m_parts[1], result.part2, false, &readOnly))
        return false;
    if (has1 && has2) {
        if (result.part1.percent + result.part2.percent > 100) {
            UtMessageBox(this, tr("If both parts are enabled, the sum of the Percent values for both parts must not "
                                  "be greater than 100"));
            m_parts[0].percent->setFocus();
            return false;
        }
        if (result.part1.valueGroup >= result.part2.indentOrLabelGroup
            || result.part2.indentOrLabelGroup >= result.part2.valueGroup) {
            UtMessageBox(this, tr("If both parts are enabled, Alignment Group 3 must have a higher value than "
                                  "Alignment Group 2 and Alignment Group 2 must have a higher value than Alignment "
                                  "Group 1"));
            m_parts[1].groupB->setFocus();
            return false;
        }
    } else if (has2 && result.part2.indentOrLabelGroup >= result.part2.valueGroup) {
        UtMessageBox(this, tr("Alignment Group 3 must have a higher value than Alignment Group 2"));
        m_parts[1].groupB->setFocus();
        return false;
    }
    result.userMade = true;
    result.bigGap = has1 && has2 && m_bigGap->isChecked();
    if (readOnly
        && UtMessageBox(this, tr("One or more parts will be read-only (see Help).  Proceed anyway?"), QString(),
                        kMbOkCancel)
               != kIdOk)
        return false;
    item.CopyFrom(result);
    return true;
}

void CPdCustomItemDlg::accept()
{
    if (m_readOnly) {
        reject();
        return;
    }
    if (CheckAndStore())
        CQkDialogEx::accept();
}
