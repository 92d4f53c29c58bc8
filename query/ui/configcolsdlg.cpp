#include "query/ui/configcolsdlg.h"
#include "model/schema/schematypeids.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/schema/customtypes.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/ui/datarefdlg.h"
#include "prefs/prefs.h"
#include "query/qkdataexpr.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/configcolshook.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectrectypedlg.h"
#include "ui/uiappsink.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCcListPrefix = QStringLiteral("=IsInList(,\"");
const QString kCcTip = QStringLiteral(
    "Tip: You can always reverse the sort direction by pressing the Alt key when you click on a column heading");
constexpr int kCcExprRole = Qt::UserRole;
constexpr int kCcAscRole = Qt::UserRole + 1;
constexpr int kCcOfferRole = Qt::UserRole + 2;
constexpr int kOfferedMinWidth = 260;
constexpr int kChosenMinWidth = 300;

QGroupBox *CcSortGroup(QWidget *parent, QRadioButton *&ascending, QRadioButton *&descending)
{
    auto *group = new QGroupBox(QStringLiteral("Default Sort Direction"), parent);
    auto *row = new QHBoxLayout(group);
    ascending = new QRadioButton(QStringLiteral("Ascending"), group);
    descending = new QRadioButton(QStringLiteral("Descending"), group);
    ascending->setObjectName(QString::number(CConfigColsEditDlg::kAscendingId));
    descending->setObjectName(QString::number(CConfigColsEditDlg::kDescendingId));
    row->addWidget(ascending);
    row->addWidget(descending);
    row->addStretch(1);
    return group;
}

// Each column as wide as its texts (up to 40 average characters), and the
// list at least as wide as all its columns, so that no name or type is cut.
void CcFitColumns(QTreeWidget *tree, int minimumWidth)
{
    QHeaderView *header = tree->header();
    const int longest = tree->fontMetrics().averageCharWidth() * 40;
    header->setStretchLastSection(false);
    int total = 0;
    for (int c = 0; c < tree->columnCount(); ++c) {
        tree->resizeColumnToContents(c);
        if (tree->columnWidth(c) > longest)
            tree->setColumnWidth(c, longest);
        total += tree->columnWidth(c);
    }
    header->setStretchLastSection(true);
    total += 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) + 4;
    tree->setMinimumWidth(qMax(minimumWidth, total));
}

QLabel *CcTipLabel(QWidget *parent)
{
    auto *tip = new QLabel(kCcTip, parent);
    tip->setWordWrap(true);
    return tip;
}

// The lower part of the column dialogs: the sort direction, the tip, and OK
// (named Add when adding) with Cancel. Returns the OK button.
QPushButton *CcSortAndButtons(QDialog *dialog, QVBoxLayout *layout, bool addMode, QRadioButton *&ascending,
                              QRadioButton *&descending)
{
    layout->addWidget(CcSortGroup(dialog, ascending, descending));
    layout->addWidget(CcTipLabel(dialog));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    if (addMode)
        ok->setText(QStringLiteral("Add"));
    layout->addWidget(buttons);
    // accept is virtual: the dialog's own check runs.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return ok;
}

// The record kind the user picks; -1 when cancelled.
int CcAskRecordKind(QWidget *parent)
{
    CSelectRecTypeDlg choose(parent);
    choose.recordKind = 0;
    for (int kind = 0; kind <= 10; ++kind)
        choose.AllowKind(kind);
    if (RunRecordDialog(&choose) != QDialog::Accepted)
        return -1;
    return choose.recordKind >= 0 && choose.recordKind <= 10 ? choose.recordKind : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// CConfigColsEditDlg

CConfigColsEditDlg::CConfigColsEditDlg(QWidget *parent, bool addMode, int recordKind)
    : QDialog(parent), m_recordKind(recordKind)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(addMode ? QStringLiteral("Add Column") : QStringLiteral("Edit Column Details"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Heading:"), this), 0, 0);
    m_heading = new QLineEdit(this);
    m_heading->setObjectName(QString::number(kHeadingId));
    grid->addWidget(m_heading, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Expression:"), this), 1, 0);
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QString::number(kExpressionId));
    m_expression->setMinimumWidth(m_expression->fontMetrics().averageCharWidth() * 50);
    grid->addWidget(m_expression, 1, 1);
    auto *insert = new QPushButton(QStringLiteral("<< &Insert Data Ref..."), this);
    insert->setObjectName(QString::number(kInsertRefId));
    insert->setAutoDefault(false);
    grid->addWidget(insert, 2, 1, Qt::AlignRight);
    layout->addLayout(grid);
    m_ok = CcSortAndButtons(this, layout, addMode, m_ascending, m_descending);
    connect(insert, &QPushButton::clicked, this, &CConfigColsEditDlg::InsertDataRef);
    connect(m_heading, &QLineEdit::textChanged, this, [this](const QString &) { UpdateOk(); });
    connect(m_expression, &QLineEdit::textChanged, this, [this](const QString &) { UpdateOk(); });
    Load();
}

void CConfigColsEditDlg::Load()
{
    m_heading->setText(heading);
    m_expression->setText(expression);
    (ascending ? m_ascending : m_descending)->setChecked(true);
    UpdateOk();
}

void CConfigColsEditDlg::UpdateOk()
{
    m_ok->setEnabled(!m_heading->text().isEmpty() && !m_expression->text().isEmpty());
}

void CConfigColsEditDlg::InsertDataRef()
{
    int kind = m_recordKind;
    if (kind < 0 || kind > 10)
        kind = CcAskRecordKind(this);
    const CTypeNode *type = kind >= 0 ? GetRecordTypeNode(kind) : nullptr;
    if (!type)
        return;
    CDataRefDlg picker(this, type->GetRecordKindMask(), CDataRefDlg::kModePick, nullptr, 0);
    if (RunRecordDialog(&picker) != QDialog::Accepted || picker.referenceText.isEmpty())
        return;
    QString text = picker.referenceText;
    if (!text.startsWith(u'%'))
        text = u'%' + text + u'%';
    m_expression->insert(text);   // replaces the selection; undoable
}

void CConfigColsEditDlg::accept()
{
    const QString h = m_heading->text().trimmed();
    const QString e = m_expression->text().trimmed();
    if (h.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Column heading is missing"));
        m_heading->setFocus();
        return;
    }
    if (e.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Expression is missing"));
        m_expression->setFocus();
        return;
    }
    CQkDataExpr parsed;
    if (!parsed.Parse(e)) {
        UtMessageBox(this, QStringLiteral("Expression is not valid"));
        m_expression->selectAll();
        m_expression->setFocus();
        return;
    }
    heading = h;
    expression = e;
    ascending = m_ascending->isChecked();
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// CConfigColsEditNLDlg

CConfigColsEditNLDlg::CConfigColsEditNLDlg(QWidget *parent, bool addMode) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(addMode ? QStringLiteral("Add Column For Named List") : QStringLiteral("Edit Column Details"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Named List:"), this));
    m_list = new QComboBox(this);
    m_list->setObjectName(QString::number(kListId));
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    for (CNamedList *list = GetFirstNamedList(); list; list = list->GetNext())
        m_list->addItem(list->GetName());
    m_list->setMinimumContentsLength(24);
    row->addWidget(m_list, 1);
    layout->addLayout(row);
    m_ok = CcSortAndButtons(this, layout, addMode, m_ascending, m_descending);
    connect(m_list, &QComboBox::editTextChanged, this, [this](const QString &) { UpdateOk(); });
    connect(m_list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { UpdateOk(); });
    Load();
}

void CConfigColsEditNLDlg::Load()
{
    m_list->setEditText(listName);
    (ascending ? m_ascending : m_descending)->setChecked(true);
    UpdateOk();
}

void CConfigColsEditNLDlg::UpdateOk()
{
    m_ok->setEnabled(!m_list->currentText().isEmpty());
}

void CConfigColsEditNLDlg::accept()
{
    const QString name = m_list->currentText().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please select a Named List or enter the name of a new one"));
        m_list->setFocus();
        return;
    }
    if (!FindNamedList(name)) {
        if (!CheckNamedListNameLength(name, true))
            return;
        if (UtMessageBox(this, QStringLiteral("No list found with this name.  Use this list name anyway?"), QString(),
                         kMbOkCancel) != kIdOk)
            return;
    }
    listName = name;
    ascending = m_ascending->isChecked();
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// CConfigColsDlg

CConfigColsDlg::CConfigColsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Record Type:"), this));
    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QString::number(kKindId));
    kindRow->addWidget(m_kindBox);
    kindRow->addStretch(1);
    auto *hint = new QLabel(QStringLiteral("Columns shown, in order:"), this);
    hint->setObjectName(QString::number(kHintId));
    kindRow->addWidget(hint);
    layout->addLayout(kindRow);

    auto *boxes = new QHBoxLayout;
    m_offered = new QTreeWidget(this);
    m_offered->setObjectName(QString::number(kOfferedId));
    m_offered->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Type")});
    m_offered->setRootIsDecorated(false);
    m_offered->header()->setSectionsClickable(false);
    m_offered->setMinimumSize(kOfferedMinWidth, 280);
    boxes->addWidget(m_offered, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    m_add = new QPushButton(QStringLiteral(">"), this);
    m_add->setObjectName(QString::number(kAddId));
    m_remove = new QPushButton(QStringLiteral("<"), this);
    m_remove->setObjectName(QString::number(kRemoveId));
    for (QPushButton *b : {m_add, m_remove}) {
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 24);
        b->setAutoDefault(false);
        middle->addWidget(b);
    }
    middle->addStretch(1);
    boxes->addLayout(middle);
    auto *right = new QVBoxLayout;
    m_chosenBox = new QTreeWidget(this);
    m_chosenBox->setObjectName(QString::number(kChosenId));
    m_chosenBox->setHeaderLabels({QStringLiteral("Column"), QStringLiteral("Sort"), QStringLiteral("Type")});
    m_chosenBox->setRootIsDecorated(false);
    m_chosenBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_chosenBox->header()->setSectionsClickable(false);
    m_chosenBox->setMinimumSize(kChosenMinWidth, 280);
    right->addWidget(m_chosenBox, 1);
    auto *moves = new QHBoxLayout;
    m_up = new QPushButton(QStringLiteral("Up"), this);
    m_up->setObjectName(QString::number(kUpId));
    m_down = new QPushButton(QStringLiteral("Down"), this);
    m_down->setObjectName(QString::number(kDownId));
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    m_edit->setObjectName(QString::number(kEditId));
    for (QPushButton *b : {m_up, m_down}) {
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    m_edit->setAutoDefault(false);
    moves->addWidget(m_edit);
    right->addLayout(moves);
    boxes->addLayout(right, 1);
    layout->addLayout(boxes, 1);

    auto *bottom = new QHBoxLayout;
    auto *defaults = new QPushButton(QStringLiteral("Restore Defaults"), this);
    defaults->setObjectName(QString::number(kDefaultsId));
    auto *load = new QPushButton(QStringLiteral("Load from Query..."), this);
    load->setObjectName(QString::number(kLoadQueryId));
    auto *save = new QPushButton(QStringLiteral("Save to Query..."), this);
    save->setObjectName(QString::number(kSaveQueryId));
    for (QPushButton *b : {defaults, load, save}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &CConfigColsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] { AddSelected(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(defaults, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(load, &QPushButton::clicked, this, [this] { LoadFromQuery(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveToQuery(); });
    connect(m_offered, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { AddSelected(); });
    connect(m_chosenBox, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { EditSelected(); });
    connect(m_offered, &QTreeWidget::itemSelectionChanged, this, &CConfigColsDlg::UpdateButtons);
    connect(m_offered, &QTreeWidget::currentItemChanged, this, &CConfigColsDlg::UpdateButtons);
    connect(m_chosenBox, &QTreeWidget::itemSelectionChanged, this, &CConfigColsDlg::UpdateButtons);
    connect(m_kindBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (m_target != kNamedList)
            return;
        m_kind = m_kindBox->itemData(index).toInt();
        FillOffered();
    });
}

CConfigColsDlg::~CConfigColsDlg() = default;

void CConfigColsDlg::SetTarget(int target, int kind, const QString &listName)
{
    m_target = target;
    m_kind = kind;
    m_listName = target == kNamedList ? listName : QString();
}

QString CConfigColsDlg::ColumnType(const QString &expression)
{
    if (expression.compare(QLatin1String("=RecordId()"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Record Id");
    if (expression.startsWith(QLatin1String("=HasFlag("), Qt::CaseInsensitive))
        return QStringLiteral("Flag");
    if (expression.startsWith(kCcListPrefix, Qt::CaseInsensitive))
        return QStringLiteral("List Membership");
    return QStringLiteral("Data");
}

CPrefsColumnSet *CConfigColsDlg::TargetSet() const
{
    switch (m_target) {
    case kRecordsList: return CPrefs::GetColumnSet(m_kind);
    case kNamedList: {
        CNamedList *list = FindNamedList(m_listName);
        return list ? &list->GetColumnSet() : nullptr;
    }
    case kFamilySearch: return CPrefs::GetFamilySearchColumnSet();
    default: return nullptr;
    }
}

bool CConfigColsDlg::Prepare()
{
    if ((m_target == kRecordsList && (m_kind < 0 || m_kind > 10)) || m_target < kRecordsList ||
        m_target > kFamilySearch)
        return false;
    if (m_target == kFamilySearch)
        m_kind = 0;
    switch (m_target) {
    case kRecordsList:
        setWindowTitle(QStringLiteral("Configure Columns for the %1 Records List")
                           .arg(GetRecordKindName(m_kind, false, true)));
        break;
    case kFamilySearch: setWindowTitle(QStringLiteral("Configure Columns for FamilySearch List Pane")); break;
    default: setWindowTitle(QStringLiteral("Configure Columns for Named List \"%1\"").arg(m_listName)); break;
    }
    m_kindBox->clear();
    if (m_target != kNamedList) {
        m_kindBox->addItem(GetRecordKindName(m_kind, false, true), m_kind);
    } else {
        for (int kind = 0; kind <= 10; ++kind)
            m_kindBox->addItem(GetRecordKindName(kind, false, true), kind);
        m_kindBox->addItem(QStringLiteral("<Any>"), -1);
        const int at = m_kindBox->findData(m_kind >= 0 && m_kind <= 10 ? m_kind : -1);
        m_kindBox->setCurrentIndex(at);
        if (m_kind < 0 || m_kind > 10)
            m_kind = -1;
    }
    m_kindBox->setEnabled(m_target == kNamedList);
    FillOffered();
    FillChosen();
    return true;
}

bool CConfigColsDlg::Run()
{
    if (!Prepare())
        return false;
    return RunRecordDialog(this) == QDialog::Accepted;
}

void CConfigColsDlg::AddOffered(const QString &heading, const QString &expression, bool ascending,
                                const QString &type, int offer)
{
    auto *row = new QTreeWidgetItem(m_offered, {heading, type});
    row->setData(0, kCcExprRole, expression);
    row->setData(0, kCcAscRole, ascending);
    row->setData(0, kCcOfferRole, offer);
}

void CConfigColsDlg::AddFieldOffer(const CTypeNode *recordType, int typeId, bool ascending, const QString &qualifier)
{
    const CTypeNode *field = recordType ? recordType->FindChildById(typeId) : nullptr;
    if (!field)
        return;
    QString expression = recordType->Tag() + u'.' + field->Tag();
    if (!qualifier.isEmpty())
        expression += u':' + qualifier;
    AddOffered(field->GetDisplayName(), expression, ascending, QStringLiteral("Data"));
}

void CConfigColsDlg::AddFacts(const CTypeNode *recordType)
{
    const CTypeNode *owner = recordType->Target() ? recordType->Target() : recordType;
    const QString tag = recordType->Tag();
    const bool individual = m_kind == 0;
    const CTypeNode *family = individual ? GetRecordTypeNode(1) : nullptr;
    auto events = [&](const CTypeNode *type, const QString &prefix) {
        for (const CTypeNode *t = type->FirstChildType(); t; t = t->NextSibling())
            if (t->IsEvent() && !t->IsHidden() && t->TypeId() != TypeId::EVEN) {
                const QString name = t->GetDisplayName();
                AddOffered(QStringLiteral("%1 Date").arg(name), prefix + t->Tag() + QStringLiteral(".DATE:ABBREV2"),
                           false, QStringLiteral("Event"));
                AddOffered(QStringLiteral("%1 Place").arg(name), prefix + t->Tag() + QStringLiteral(".PLAC"), true,
                           QStringLiteral("Event"));
            }
    };
    auto attributes = [&](const CTypeNode *type, const QString &prefix, int skipId) {
        for (const CTypeNode *t = type->FirstChildType(); t; t = t->NextSibling())
            if (t->IsAttribute() && !t->IsHidden() && t->TypeId() != skipId && t->TypeId() != TypeId::FamGenericAttr)
                AddOffered(t->GetDisplayName(), prefix + t->Tag(), true, QStringLiteral("Attribute"));
    };
    events(owner, tag + u'.');
    if (family)
        events(family->Target() ? family->Target() : family, QStringLiteral("INDI.FAMS[1]>"));
    attributes(owner, tag + u'.', individual ? 3203 : 3137);
    if (family)
        attributes(family->Target() ? family->Target() : family, QStringLiteral("INDI.FAMS[1]>"), 3137);
}

void CConfigColsDlg::FillOffered()
{
    m_offered->clear();
    AddOffered(QStringLiteral("Record Id"), QStringLiteral("=RecordId()"), true, QStringLiteral("Record Id"));
    AddOffered(QStringLiteral("Updated"), QStringLiteral("=LastUpdated()"), false, QStringLiteral("Data"));
    const CTypeNode *type = m_kind >= 0 && m_kind <= 10 ? GetRecordTypeNode(m_kind) : nullptr;
    const QString data = QStringLiteral("Data");
    if (type) {
        switch (m_kind) {
        case 0:
            AddOffered(QStringLiteral("Dates"), QStringLiteral("=LifeDates()"), false, data);
            AddOffered(QStringLiteral("Dates (est.)"), QStringLiteral("=LifeDates(,EXT)"), false, data);
            AddOffered(QStringLiteral("Surname"), QStringLiteral("INDI.NAME:SURNAME"), true, data);
            AddOffered(QStringLiteral("Given Names"), QStringLiteral("INDI.NAME:GIVEN_ALL"), true, data);
            AddOffered(QStringLiteral("Soundex"), QStringLiteral("INDI.NAME:SOUNDEX"), true, data);
            AddFieldOffer(type, 3112, true);
            AddOffered(QStringLiteral("Relationship to Root"), QStringLiteral("=Relationship(FileRoot())"), true, data);
            AddOffered(QStringLiteral("Pics etc"), QStringLiteral("=MediaCount()"), false, data);
            AddFieldOffer(type, 3102, true);
            AddFieldOffer(type, 3110, true);
            AddFieldOffer(type, 3109, true);
            AddFieldOffer(type, 3185, false);
            AddFacts(type);
            for (const CTypeNode *flag = GetFirstFlagType(); flag; flag = flag->NextSibling())
                if (flag->IsRecordFlag() && !flag->IsHidden())
                    AddOffered(flag->GetDisplayName(), QStringLiteral("=HasFlag(,\"%1\")").arg(flag->GetDisplayName()),
                               true, QStringLiteral("Flag"));
            break;
        case 1:
            AddOffered(QStringLiteral("Children"), QStringLiteral("=ChildCount()"), false, data);
            AddOffered(QStringLiteral("Status"), QStringLiteral("FAM._STAT"), false, data);
            AddOffered(QStringLiteral("Pics etc"), QStringLiteral("=MediaCount()"), false, data);
            AddFieldOffer(type, 3102, true);
            AddFieldOffer(type, 3110, true);
            AddFacts(type);
            break;
        case 2:
            AddOffered(QStringLiteral("Links"), QStringLiteral("=LinksTo()"), false, data);
            AddFieldOffer(type, 3102, true);
            AddFieldOffer(type, 3110, true);
            break;
        case 3:
            AddOffered(QStringLiteral("Links"), QStringLiteral("=LinksTo()"), false, data);
            AddOffered(QStringLiteral("Pics etc"), QStringLiteral("=MediaCount()"), false, data);
            AddFieldOffer(type, 3147, true);
            AddFieldOffer(type, 3102, true);
            AddFieldOffer(type, 3110, true);
            break;
        case 4:
            AddOffered(QStringLiteral("Sources"), QStringLiteral("=LinksTo()"), false, data);
            AddFieldOffer(type, 3102, true);
            AddFieldOffer(type, 3110, true);
            break;
        case 5:
        case 6:
            AddOffered(QStringLiteral("Links"), QStringLiteral("=LinksTo()"), false, data);
            break;
        case 7:
            AddOffered(QStringLiteral("Type"), QStringLiteral("=MediaType()"), true, data);
            AddOffered(QStringLiteral("Year"), QStringLiteral("OBJE._DATE:YEAR"), false, data);
            AddOffered(QStringLiteral("Links"), QStringLiteral("=LinksTo()"), false, data);
            AddOffered(QStringLiteral("File"), QStringLiteral("OBJE.FILE"), false, data);
            AddOffered(QStringLiteral("Embedded"), QStringLiteral("=IsEmbedded()"), false, data);
            AddFieldOffer(type, 3102, true);
            AddFieldOffer(type, 3110, true);
            break;
        default:
            break;
        }
    }
    for (CNamedList *list = GetFirstNamedList(); list; list = list->GetNext()) {
        const QString quoted = u'"' + list->GetName() + u'"';
        AddOffered(quoted, QStringLiteral("=IsInList(,%1)").arg(quoted), true, QStringLiteral("List Membership"),
                   kOfferList);
    }
    AddOffered(QStringLiteral("<Other List Membership...>"), QString(), true, QString(), kOfferOtherList);
    AddOffered(QStringLiteral("<Other...>"), QString(), true, QString(), kOfferOther);
    CcFitColumns(m_offered, kOfferedMinWidth);
    UpdateButtons();
}

QString CConfigColsDlg::ChosenRowText(const CPrefsColData &column, const QString &type) const
{
    return column.heading + u'\t' + (column.ascending ? QStringLiteral("Asc") : QStringLiteral("Desc")) + u'\t' +
           (type.isEmpty() ? ColumnType(column.expression) : type);
}

void CConfigColsDlg::AddChosen(const CPrefsColData &column, const QString &type)
{
    m_chosen.append(column);
    const QStringList cells = ChosenRowText(column, type).split(u'\t');
    new QTreeWidgetItem(m_chosenBox, cells);
}

void CConfigColsDlg::FillChosen()
{
    m_chosen.clear();
    m_chosenBox->clear();
    CPrefsColumnSet *set = TargetSet();
    CPrefsColumnSet fallback;
    if (!set) {
        if (m_target == kNamedList)
            SetDefaultNamedListColumns(&fallback);
        set = &fallback;
    }
    m_first = set->isEmpty() ? CPrefsColData() : set->first();
    for (int i = 1; i < set->size(); ++i)
        AddChosen(set->at(i));
    CcFitColumns(m_chosenBox, kChosenMinWidth);
    UpdateButtons();
}

QTreeWidgetItem *CConfigColsDlg::FindOffered(const QString &text) const
{
    const QList<QTreeWidgetItem *> found = m_offered->findItems(text, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

void CConfigColsDlg::UpdateButtons()
{
    QTreeWidgetItem *current = m_offered->currentItem();
    const int selected = int(m_chosenBox->selectedItems().size());
    m_add->setEnabled(current && current->isSelected());
    m_remove->setEnabled(selected > 0);
    m_up->setEnabled(selected > 0);
    m_down->setEnabled(selected > 0);
    m_edit->setEnabled(selected == 1);
}

bool CConfigColsDlg::AddSelected()
{
    QTreeWidgetItem *row = m_offered->currentItem();
    if (!row || !row->isSelected())
        return false;
    CPrefsColData column;
    column.alignment = CPrefsColData::AlignLeft;
    column.pixelWidth = -1;
    column.width = 10;
    switch (row->data(0, kCcOfferRole).toInt()) {
    case kOfferOther: {
        CConfigColsEditDlg edit(this, true, m_kind);
        edit.ascending = true;
        edit.Load();
        if (RunRecordDialog(&edit) != QDialog::Accepted)
            return false;
        column.heading = edit.heading;
        column.expression = edit.expression;
        column.ascending = edit.ascending;
        column.checkColumn = false;
        break;
    }
    case kOfferOtherList: {
        CConfigColsEditNLDlg edit(this, true);
        if (RunRecordDialog(&edit) != QDialog::Accepted)
            return false;
        column.heading = QStringLiteral("\"%1\"").arg(edit.listName);
        column.expression = QStringLiteral("=IsInList(,\"%1\")").arg(edit.listName);
        column.ascending = edit.ascending;
        column.checkColumn = false;
        break;
    }
    default:
        column.heading = row->text(0);
        column.expression = row->data(0, kCcExprRole).toString();
        column.ascending = row->data(0, kCcAscRole).toBool();
        column.checkColumn = true;
        break;
    }
    AddChosen(column, row->data(0, kCcOfferRole).toInt() == kOfferColumn ? row->text(1) : QString());
    CcFitColumns(m_chosenBox, kChosenMinWidth);
    UpdateButtons();
    return true;
}

bool CConfigColsDlg::RemoveSelected()
{
    QList<int> rows;
    for (QTreeWidgetItem *item : m_chosenBox->selectedItems())
        rows << m_chosenBox->indexOfTopLevelItem(item);
    if (rows.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Nothing selected"));
        return false;
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        delete m_chosenBox->takeTopLevelItem(row);
        m_chosen.removeAt(row);
    }
    UpdateButtons();
    return true;
}

bool CConfigColsDlg::EditSelected()
{
    const QList<QTreeWidgetItem *> selected = m_chosenBox->selectedItems();
    if (selected.size() != 1)
        return false;
    const int row = m_chosenBox->indexOfTopLevelItem(selected.first());
    CPrefsColData &column = m_chosen[row];
    CConfigColsEditDlg edit(this, false, m_kind);
    edit.heading = column.heading;
    edit.expression = column.expression;
    edit.ascending = column.ascending;
    edit.Load();
    if (RunRecordDialog(&edit) != QDialog::Accepted)
        return false;
    column.heading = edit.heading;
    column.expression = edit.expression;
    column.ascending = edit.ascending;
    const QStringList cells = ChosenRowText(column, QString()).split(u'\t');
    for (int i = 0; i < cells.size(); ++i)
        selected.first()->setText(i, cells[i]);
    CcFitColumns(m_chosenBox, kChosenMinWidth);
    return true;
}

void CConfigColsDlg::MoveSelected(bool up)
{
    // The selected rows move one place as a block, keeping their order.
    const int count = m_chosenBox->topLevelItemCount();
    QList<bool> selected(count, false);
    for (int i = 0; i < count; ++i)
        selected[i] = m_chosenBox->topLevelItem(i)->isSelected();
    if (up ? (count == 0 || selected[0]) : (count == 0 || selected[count - 1]))
        return;
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order << i;
    if (up) {
        for (int i = 1; i < count; ++i)
            if (selected[i] && !selected[i - 1]) {
                std::swap(order[i], order[i - 1]);
                std::swap(selected[i], selected[i - 1]);
            }
    } else {
        for (int i = count - 2; i >= 0; --i)
            if (selected[i] && !selected[i + 1]) {
                std::swap(order[i], order[i + 1]);
                std::swap(selected[i], selected[i + 1]);
            }
    }
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < count; ++i)
        items << m_chosenBox->topLevelItem(i);
    CPrefsColumnSet columns;
    for (int i : order)
        columns << m_chosen[i];
    m_chosen = columns;
    while (m_chosenBox->topLevelItemCount() > 0)
        m_chosenBox->takeTopLevelItem(0);
    for (int i : order)
        m_chosenBox->addTopLevelItem(items[i]);
    for (int i = 0; i < count; ++i)
        m_chosenBox->topLevelItem(i)->setSelected(selected[i]);
    UpdateButtons();
}

void CConfigColsDlg::RestoreDefaults()
{
    CPrefsColumnSet set;
    switch (m_target) {
    case kRecordsList: CPrefs::MakeDefaultColumnSet(m_kind, &set); break;
    case kNamedList: SetDefaultNamedListColumns(&set); break;
    case kFamilySearch: CPrefs::MakeDefaultFamilySearchColumns(&set); break;
    default: return;
    }
    m_chosen.clear();
    m_chosenBox->clear();
    m_first = set.isEmpty() ? CPrefsColData() : set.first();
    for (int i = 1; i < set.size(); ++i)
        AddChosen(set.at(i));
    UpdateButtons();
}

bool CConfigColsDlg::LoadFromQuery()
{
    int kind = m_kind;
    if (kind < 0 || kind > 10)
        kind = CcAskRecordKind(this);
    const CTypeNode *type = kind >= 0 ? GetRecordTypeNode(kind) : nullptr;
    if (!type)
        return false;
    QString name;
    bool custom = false;
    if (!ChooseQueryDlg(this, true, type, &name, &custom))
        return false;
    CQkQuery query;
    QString error;
    if (!query.Load(name, custom, error)) {
        UtMessageBox(this, error);
        return false;
    }
    m_chosen.clear();
    m_chosenBox->clear();
    for (int i = 0; i < query.CountColumns(true); ++i) {
        const CQkQueryCol *qc = query.GetColumn(i, true);
        if (!qc || qc->hidden)
            continue;
        if (i == 0 && qc->rawText == type->Tag())
            continue;
        CPrefsColData column(qc->heading, qc->rawText, qc->width / 4, true);
        column.checkColumn = qc->rawText.startsWith(kCcListPrefix);
        AddChosen(column);
    }
    UpdateButtons();
    if (m_chosen.isEmpty()) {
        UtMessageBox(this, QStringLiteral("This query contains no columns that are suitable to add.  The first "
                                          "column of each query often represents the record itself.  If so, it "
                                          "is not added.  Also hidden columns are not added."));
        return false;
    }
    return true;
}

bool CConfigColsDlg::SaveToQuery()
{
    CQryNewDlg made(this, m_kind, m_target != kNamedList);
    if (RunRecordDialog(&made) != QDialog::Accepted)
        return false;
    std::unique_ptr<CQkQuery> query(made.TakeQuery());
    if (!query || !query->recordType || query->recordType->GetRecordKind() < 0)
        return false;
    for (const CPrefsColData &column : std::as_const(m_chosen)) {
        auto *qc = new CQkQueryCol;
        qc->heading = column.heading;
        qc->SetExpressionText(column.expression);
        qc->width = column.width > 0 ? column.width * 4 : 0;
        query->AddColumn(qc);
    }
    return QrySaveWithDialog(this, query.get(), false);
}

void CConfigColsDlg::accept()
{
    CPrefsColumnSet *set = TargetSet();
    if (!set)
        return;
    CPrefsColumnSet replaced;
    replaced << m_first;
    replaced << m_chosen;
    *set = replaced;
    switch (m_target) {
    case kRecordsList: CPrefs::SaveColumnSets(false); break;
    case kNamedList:
        if (CNamedList *list = FindNamedList(m_listName))
            list->SaveColumnSet();
        break;
    default: CPrefs::Save(); break;
    }
    GetUiAppSink().Broadcast(BroadcastHint::ColumnsConfigured, false);
    QDialog::accept();
}

bool RunConfigureColumnsDialog(QWidget *parent, int target, int kind, const QString &listName)
{
    CConfigColsDlg dialog(parent);
    dialog.SetTarget(target, kind, listName);
    return dialog.Run();
}

void InstallConfigureColumnsDialog()
{
    SetConfigureColumnsRunner(&RunConfigureColumnsDialog);
}
