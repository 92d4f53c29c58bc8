// CWorkWithTextSchemesDlg: the scheme editor ("Edit Text Scheme").

#include "diagram/ui/textschemes/textschemedlgs.h"

#include "core/broadcasthint.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/utpath.h"
#include "model/facts/factset.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "model/facts/facttype.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "ui/ttfontdialog.h"
#include "ui/uiappsink.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSet>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <class T> T *edCtl(const QWidget *w, int id)
{
    return w->findChild<T *>(QString::number(id));
}

bool g_showTemplates = false;

struct HeldCopy
{
    std::vector<CTextTemplateLine> lines;
    bool held = false;
    QMetaObject::Connection watch;
};
HeldCopy &heldCopy()
{
    static HeldCopy h;
    return h;
}

bool clipboardCarriesFormat()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(TextSchemeClipboardFormat());
}

struct FormatRow { int code; const char *label; };
const FormatRow kNameFormats[] = {{21, "Full"}, {22, "Surname First"}, {23, "Preferred"}, {24, "Adorned"},
                                  {25, "Prefixed"}, {26, "Suffixed"}, {27, "Adorned (full)"},
                                  {28, "Prefixed (full)"}, {29, "Suffixed (full)"}, {30, "Stored"}};
const FormatRow kDateFormats[] = {{6, "Year"}, {7, "Long"}, {8, "Compact"}, {9, "Abbrev"}, {10, "Abbrev(2)"},
                                  {11, "Abbrev(3)"}, {12, "Abbrev(4)"}};
const FormatRow kPlaceFormats[] = {{36, "Short"}, {37, "Medium"}, {38, "Tidy"}, {39, "Full"}};

struct AvailableRow { const char *text; const char *type; int kind; };
const AvailableRow kAvailableRows[] = {
    {"Name", "Data", CWorkWithTextSchemesDlg::kName},
    {"Name (a.k.a)", "Data", CWorkWithTextSchemesDlg::kAka},
    {"Sex", "Data", CWorkWithTextSchemesDlg::kSex},
    {"Relationship to Chart Root", "Calculated", CWorkWithTextSchemesDlg::kRelChart},
    {"Relationship to File Root", "Calculated", CWorkWithTextSchemesDlg::kRelFile},
    {"DNA Relatedness", "Calculated", CWorkWithTextSchemesDlg::kDna},
    {"Life Dates", "Calculated", CWorkWithTextSchemesDlg::kLifeDates},
    {"Life Dates (est.)", "Calculated", CWorkWithTextSchemesDlg::kLifeDatesEst},
    {"Ahnentafel Number", "Calculated", CWorkWithTextSchemesDlg::kAhnentafel},
    {"Record Id", "Identifier", CWorkWithTextSchemesDlg::kRecordId},
    {"Custom Id", "Identifier", CWorkWithTextSchemesDlg::kCustomId},
    {"Notes, Individual", "Data", CWorkWithTextSchemesDlg::kNotesInd},
    {"Notes, Spouse Family", "Data", CWorkWithTextSchemesDlg::kNotesFam},
    {"Notes, Shared", "Data", CWorkWithTextSchemesDlg::kNotesShared},
    {"<'No Record' text>", "Text", CWorkWithTextSchemesDlg::kNoRecord},
    {"<Vertical Gap>", "Gap", CWorkWithTextSchemesDlg::kGap},
    {"<Picture Marker>", "Picture Marker", CWorkWithTextSchemesDlg::kPicture},
    {"<Font change (style, text colour etc)>", "Font Change", CWorkWithTextSchemesDlg::kFont},
    {"<All events and attributes>", "Pre-Formatted Data", CWorkWithTextSchemesDlg::kEvAtt},
    {"<Custom Item...>", "Data", CWorkWithTextSchemesDlg::kCustom},
};

// The standard facts offered as rows: (name, family, attribute).
struct FactRow { const char *name; bool family; bool attribute; };
const FactRow kFactRows[] = {
    {"Birth", false, false}, {"Baptism", false, false}, {"Christening", false, false}, {"Death", false, false},
    {"Burial", false, false}, {"Cremation", false, false}, {"Occupation", false, true},
    {"Residence", false, false}, {"Education", false, true}, {"Religion", false, true},
    {"Marriage", true, false}, {"Divorce", true, false}, {"Engagement", true, false},
};

enum : int { kRoleKind = Qt::UserRole, kRoleFactTag = Qt::UserRole + 1, kRoleFactName = Qt::UserRole + 2,
             kRoleFactFamily = Qt::UserRole + 3, kRoleFactAttr = Qt::UserRole + 4, kRoleFactId = Qt::UserRole + 5 };

// Applies a format to every data reference of a line (also inside function
// expressions) whose field is of the group and whose format is none or of the same group.
void applyFormat(CTextTemplateLine &line, int group, int fieldKind, int code)
{
    for (CTextTemplateItem &it : line.items) {
        if (it.kind != kItemExpr || !it.expr)
            continue;
        if (const CDataRefPath *path = it.expr->Path()) {
            // Formats outside the combo's set (a day, a month) stay.
            const int now = path->GetFormatCode();
            const bool sameSet = now == 0 || (group == 1 && IsDateFormatCode(now)) ||
                                 (group == 2 && IsNameFormatCode(now)) || (group == 6 && IsPlaceFormatCode(now));
            if (!sameSet)
                continue;
            CDataRefPath copy = *path;
            copy.ApplyFormat(group, code);
            it.expr->SetDataRef(copy);
        } else if (CQkExpr *expr = it.expr->Expr()) {
            expr->SetFormatCodes(fieldKind, code);
            if (fieldKind == kVtPlace)
                expr->SetFormatCodes(kVtAtomPlaceR, code);
        }
    }
}

} // namespace

bool CWorkWithTextSchemesDlg::HasHeldLines()
{
    HeldCopy &h = heldCopy();
    // Another program took the clipboard: the held copy is gone.
    if (h.held && !clipboardCarriesFormat())
        FreeHeldLines();
    return h.held;
}

void CWorkWithTextSchemesDlg::FreeHeldLines()
{
    heldCopy().lines.clear();
    heldCopy().held = false;
}

bool CWorkWithTextSchemesDlg::ShowTemplates()
{
    return g_showTemplates;
}

CWorkWithTextSchemesDlg::CWorkWithTextSchemesDlg(QWidget *parent, CTextSchemeEntry *scheme)
    : QDialog(parent), runDialog(DefaultTextSchemeDialogRunner()), m_scheme(scheme)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Edit Text Scheme"));
    setSizeGripEnabled(true);
    if (scheme) {
        m_work.Assign(*scheme);
        type = scheme->standard ? 1 : 2;
    } else {
        m_work.standard = false;
        m_work.EnsureInitialFont();
    }
    m_work.modified = false;

    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Scheme Name:"), this), 0, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(kNameEdit));
    m_name->setText(m_work.name);
    m_name->setReadOnly(scheme != nullptr);
    top->addWidget(m_name, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Type:"), this), 0, 2);
    auto *typeEdit = new QLineEdit(this);
    typeEdit->setObjectName(QString::number(kTypeEdit));
    typeEdit->setReadOnly(true);
    top->addWidget(typeEdit, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Initial Font:"), this), 1, 0);
    auto *fontText = new QLabel(this);
    fontText->setObjectName(QString::number(kFontText));
    top->addWidget(fontText, 1, 1, 1, 2);
    auto *select = new QPushButton(QStringLiteral("<< Select"), this);
    select->setObjectName(QString::number(kSelectFont));
    top->addWidget(select, 1, 3, Qt::AlignLeft);
    const struct { int id; const char *label; const FormatRow *rows; int count; } combos[] = {
        {kNameFormat, "Name Format:", kNameFormats, int(std::size(kNameFormats))},
        {kDateFormat, "Date Format:", kDateFormats, int(std::size(kDateFormats))},
        {kPlaceFormat, "Place Format:", kPlaceFormats, int(std::size(kPlaceFormats))}};
    auto *formats = new QHBoxLayout;
    for (const auto &c : combos) {
        formats->addWidget(new QLabel(QString::fromLatin1(c.label), this));
        auto *combo = new QComboBox(this);
        combo->setObjectName(QString::number(c.id));
        for (int i = 0; i < c.count; ++i)
            combo->addItem(QString::fromLatin1(c.rows[i].label), c.rows[i].code);
        formats->addWidget(combo);
        const int id = c.id;
        connect(combo, &QComboBox::activated, this, [this, id] { ChooseFormat(id); });
    }
    layout->addLayout(top);
    layout->addLayout(formats);

    auto *lists = new QHBoxLayout;
    m_available = new QTreeWidget(this);
    m_available->setObjectName(QString::number(kAvailable));
    m_available->setRootIsDecorated(false);
    m_available->setHeaderLabels({QStringLiteral("Available Items"), QStringLiteral("Type")});
    m_available->header()->setStretchLastSection(false);
    m_available->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_available->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_available->setMinimumWidth(320);
    lists->addWidget(m_available, 2);
    auto *add = new QPushButton(QStringLiteral(">"), this);
    add->setObjectName(QString::number(kAdd));
    add->setFixedWidth(add->fontMetrics().horizontalAdvance(QStringLiteral(">>>")) + 16);
    lists->addWidget(add);
    auto *usedSide = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    const struct { int id; const char *text; } tools[] = {
        {kEdit, "Edit"}, {kCloneLine, "Clone Line"}, {kShowTemplates, "Show Templates"}, {kMoveUp, "Move Up"},
        {kMoveDown, "Move Down"}, {kCopy, "Copy"}, {kPaste, "Paste"}, {kDelete, "Delete"}};
    for (const auto &t : tools) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::number(t.id));
        b->setText(QString::fromLatin1(t.text));
        b->setToolTip(QString::fromLatin1(t.text));
        bar->addWidget(b);
    }
    bar->addStretch(1);
    usedSide->addLayout(bar);
    m_used = new QTreeWidget(this);
    m_used->setObjectName(QString::number(kUsed));
    m_used->setRootIsDecorated(false);
    m_used->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_used->setHeaderLabels({QStringLiteral("Used Items"), QStringLiteral("Box Types"), QStringLiteral("Conditions")});
    m_used->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_used->header()->setStretchLastSection(true);
    m_used->header()->resizeSection(0, 300);
    m_used->header()->resizeSection(1, 120);
    usedSide->addWidget(m_used, 1);
    lists->addLayout(usedSide, 3);
    layout->addLayout(lists, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *restore = buttons->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
    restore->setObjectName(QString::number(kRestore));
    if (scheme) {
        auto *apply = buttons->addButton(QDialogButtonBox::Apply);
        apply->setObjectName(QString::number(kApply));
        connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    }
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkWithTextSchemesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    typeEdit->setText(!scheme ? QStringLiteral("Custom") : scheme->standard ? QStringLiteral("Standard")
                                                                            : QStringLiteral("Custom"));
    restore->setEnabled(scheme && scheme->standard);

    connect(select, &QPushButton::clicked, this, [this] { SelectFont(); });
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(add, &QPushButton::clicked, this, [this] { AddAvailableRow(m_available->currentIndex().row()); });
    connect(m_available, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { AddAvailableRow(m_available->indexOfTopLevelItem(item)); });
    connect(m_used, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelection(); });
    // The used list's right-click menu: Edit.
    auto *editAction = new QAction(QStringLiteral("Edit"), m_used);
    connect(editAction, &QAction::triggered, this, [this] { EditSelection(); });
    m_used->addAction(editAction);
    m_used->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_used, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(edCtl<QToolButton>(this, kEdit), &QToolButton::clicked, this, [this] { EditSelection(); });
    connect(edCtl<QToolButton>(this, kCloneLine), &QToolButton::clicked, this, [this] { CloneLine(); });
    connect(edCtl<QToolButton>(this, kShowTemplates), &QToolButton::clicked, this, [this] { ToggleShowTemplates(); });
    connect(edCtl<QToolButton>(this, kMoveUp), &QToolButton::clicked, this, [this] { MoveSelection(-1); });
    connect(edCtl<QToolButton>(this, kMoveDown), &QToolButton::clicked, this, [this] { MoveSelection(1); });
    connect(edCtl<QToolButton>(this, kCopy), &QToolButton::clicked, this, [this] { CopySelection(); });
    connect(edCtl<QToolButton>(this, kPaste), &QToolButton::clicked, this, [this] { Paste(); });
    connect(edCtl<QToolButton>(this, kDelete), &QToolButton::clicked, this, [this] { DeleteSelection(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateButtons(); });

    RefreshFont();
    FillAvailable();
    FillUsed();
    DetectFormats();
    UpdateButtons();
    resize(1040, 540);
    // The window can grow, not shrink below its size at start.
    setMinimumSize(size());
    m_available->setFocus();

    // The saved column widths of the used items (the available list stretches).
    m_layout = CPrefs::GetWndLayout(4, 0);
    if (m_layout) {
        const QList<int> widths = m_layout->GetColumnWidths(1);
        for (int i = 0; i < widths.size() && i < m_used->columnCount() - 1; ++i)
            if (widths[i] >= 4)
                m_used->header()->resizeSection(i, widths[i]);
    }
    connect(m_used->header(), &QHeaderView::sectionResized, this, [this] {
        if (!m_layout)
            return;
        QList<int> widths;
        for (int i = 0; i < m_used->columnCount(); ++i)
            widths << m_used->header()->sectionSize(i);
        m_layout->SetColumnWidths(widths, 1);
    });
}

void CWorkWithTextSchemesDlg::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        if (m_layout)
            m_layout->ApplyTo(this);
    }
    QDialog::showEvent(event);
}

void CWorkWithTextSchemesDlg::StoreLayout()
{
    // Only a placed, normal window is kept.
    if (!m_placed || !m_layout || isMaximized() || !isVisible())
        return;
    m_layout->rect = Rect::FromQRect(geometry());
}

void CWorkWithTextSchemesDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    StoreLayout();
}

void CWorkWithTextSchemesDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    StoreLayout();
}

CWorkWithTextSchemesDlg::~CWorkWithTextSchemesDlg() = default;

void CWorkWithTextSchemesDlg::SetLanguageVariant(const QString &displayName, const QString &path)
{
    languageVariant = displayName;
    variantPath = path;
    type = 2;
    setWindowTitle(QStringLiteral("Text Scheme Language Variant: ") + displayName);
    edCtl<QLineEdit>(this, kTypeEdit)->setText(QStringLiteral("Language Variant"));
    edCtl<QWidget>(this, kRestore)->setEnabled(false);
}

QString CWorkWithTextSchemesDlg::SchemeName() const
{
    return m_name->text().trimmed();
}

void CWorkWithTextSchemesDlg::FillAvailable()
{
    std::vector<std::pair<QString, QTreeWidgetItem *>> rows;
    for (const auto &r : kAvailableRows) {
        auto *item = new QTreeWidgetItem({QString::fromLatin1(r.text), QString::fromLatin1(r.type)});
        item->setData(0, kRoleKind, r.kind);
        rows.emplace_back(item->text(0), item);
    }
    // Every fact type of the loaded fact sets that is bound to the schema and
    // not hidden, once per name and kind; the standard list when none is loaded.
    QSet<QString> seen;
    auto addFact = [&](const CFactType *ft) {
        if (!ft || ft->IsHidden() || ft->Tag().isEmpty())
            return;
        if (const CTypeNode *node = ft->BoundTypeNode()) {
            const int id = node->TypeId();
            if (id == 3054 || id == 3137 || id == 3203)
                return;
        }
        const QString key = QStringLiteral("%1/%2/%3").arg(ft->Name().toCaseFolded()).arg(ft->IsFamily()).arg(ft->IsAttribute());
        if (seen.contains(key))
            return;
        seen.insert(key);
        auto *item = new QTreeWidgetItem({ft->Name(), ft->IsAttribute() ? QStringLiteral("Attribute") : QStringLiteral("Event")});
        item->setData(0, kRoleKind, ft->IsFamily() ? kFamFact : kIndFact);
        item->setData(0, kRoleFactTag, ft->Tag());
        item->setData(0, kRoleFactName, ft->Label().isEmpty() ? ft->Name() : ft->Label());
        item->setData(0, kRoleFactAttr, ft->IsAttribute());
        item->setData(0, kRoleFactId, ft->BoundTypeNode() ? ft->BoundTypeNode()->TypeId() : 0);
        rows.emplace_back(item->text(0), item);
    };
    for (const CFactSet *set = CFactSet::Head(); set; set = set->Next())
        for (const auto &ft : set->FactTypes())
            if (ft->BoundTypeNode())
                addFact(ft.get());
    if (seen.isEmpty())
        for (const auto &f : kFactRows)
            addFact(FindStandardByName(QString::fromLatin1(f.name), f.family, f.attribute));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (auto &r : rows)
        m_available->addTopLevelItem(r.second);
}

void CWorkWithTextSchemesDlg::FillUsed()
{
    const std::vector<int> keep = SelectedRows();
    m_used->clear();
    for (const auto &l : m_work.lines) {
        auto *item = new QTreeWidgetItem({l->Describe(0, g_showTemplates), l->Describe(1, g_showTemplates),
                                          l->Describe(2, g_showTemplates)});
        if (!l->group)
            item->setText(0, QStringLiteral("  ") + item->text(0));
        m_used->addTopLevelItem(item);
    }
    if (m_work.lines.empty()) {
        auto *none = new QTreeWidgetItem({QStringLiteral("No items found")});
        none->setFlags(Qt::NoItemFlags);
        m_used->addTopLevelItem(none);
    }
    SelectRows(keep);
}

void CWorkWithTextSchemesDlg::RefreshFont()
{
    m_work.EnsureInitialFont();
    edCtl<QLabel>(this, kFontText)->setText(m_work.initialFont->GetDescription());
}

std::vector<int> CWorkWithTextSchemesDlg::SelectedRows() const
{
    std::vector<int> rows;
    if (!m_used)
        return rows;
    for (int i = 0; i < m_used->topLevelItemCount() && i < m_work.GetLineCount(); ++i)
        if (m_used->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void CWorkWithTextSchemesDlg::SelectRows(const std::vector<int> &rows)
{
    m_used->clearSelection();
    for (int r : rows)
        if (r >= 0 && r < m_work.GetLineCount() && r < m_used->topLevelItemCount()) {
            m_used->topLevelItem(r)->setSelected(true);
            m_used->setCurrentItem(m_used->topLevelItem(r), 0, QItemSelectionModel::NoUpdate);
        }
    UpdateButtons();
}

void CWorkWithTextSchemesDlg::UpdateButtons()
{
    const size_t n = SelectedRows().size();
    for (int id : {kEdit, kCopy, kMoveUp, kMoveDown, kDelete})
        edCtl<QToolButton>(this, id)->setEnabled(n > 0);
    edCtl<QToolButton>(this, kCloneLine)->setEnabled(n == 1);
    edCtl<QToolButton>(this, kPaste)->setEnabled(HasHeldLines());
}

void CWorkWithTextSchemesDlg::AddedLines(int firstRow)
{
    m_work.modified = true;
    FillUsed();
    std::vector<int> rows;
    for (int r = firstRow; r < m_work.GetLineCount(); ++r)
        rows.push_back(r);
    SelectRows(rows);
}

void CWorkWithTextSchemesDlg::SetBoxKinds(CTextTemplateLine &line, int set) const
{
    // 0 every box kind; 1 an individual's item; 2 a family's item.
    for (auto &c : line.boxKinds)
        c = CTextBoxCondition();
    if (set == 0) {
        line.EnableAllBoxKinds();
        return;
    }
    line.boxKinds[1].enabled = line.boxKinds[2].enabled = line.boxKinds[3].enabled = true;
    if (set == 2) {
        line.boxKinds[1].sex = 2;
        line.boxKinds[2].spouses = 2;
        line.boxKinds[2].duplicates = 1;
        line.boxKinds[4].enabled = true;
        line.boxKinds[4].spouses = 2;
    }
}

CTextTemplateLine *CWorkWithTextSchemesDlg::AddLineChecked(const QString &text, int boxKindSet, int align,
                                                           const QString &label, bool &problem)
{
    CTextTemplateLine l;
    QString error;
    if (!l.CheckText(text, error, nullptr, false, false, nullptr, false))
        problem = true;
    l.type = kLineText;
    l.label = label;
    l.align = align;
    SetBoxKinds(l, boxKindSet);
    return m_work.AddLine(l);
}

void CWorkWithTextSchemesDlg::AddAvailableRow(int row)
{
    if (row < 0 || row >= m_available->topLevelItemCount())
        return;
    QTreeWidgetItem *item = m_available->topLevelItem(row);
    AddItem(item->data(0, kRoleKind).toInt(), item->data(0, kRoleFactName).toString(),
            item->data(0, kRoleFactTag).toString(), item->data(0, kRoleFactAttr).toBool(),
            item->data(0, kRoleFactId).toInt());
}

namespace {
// A data reference between percent signs with the format (group and code;
// none for group 0) and, for instance 0, 2 or 3 (All, First, Last), that
// instance on its second step.
QString refWithFormat(const QString &ref, int group, int code, int instance = -1)
{
    CQkDataExpr e;
    if (!e.ParseDataRef(ref) || !e.Path())
        return u'%' + ref + u'%';
    CDataRefPath path = *e.Path();
    if (group)
        path.ApplyFormat(group, code);
    if (instance >= 0 && path.GetStepCount() > 1)
        if (CDataRefStep *step = path.GetStep(1))
            step->instance = instance == 2 ? CDataRefStep::First : instance == 3 ? CDataRefStep::Last
                                                                                 : CDataRefStep::Every;
    return u'%' + path.GetCodeText() + u'%';
}
} // namespace

void CWorkWithTextSchemesDlg::AddItem(int kind, const QString &factName, const QString &factTag, bool factAttribute,
                                      int factTypeId)
{
    const int first = m_work.GetLineCount();
    bool problem = false;
    switch (kind) {
    case kFont: {
        CTextFont f;
        if (!chooseTextSchemeFont(this, f, runDialog))
            return;
        m_work.AddFontLine(f);
        break;
    }
    case kPicture:
        m_work.AddPictureLine();
        break;
    case kGap:
        m_work.AddGapLine(60);
        break;
    case kEvAtt: {
        CTextTemplateLine l;
        l.type = kLineEvAtt;
        l.indentPara = l.indentOther = 250;
        SetBoxKinds(l, 1);
        m_work.AddLine(l);
        break;
    }
    case kCustom: {
        CTextTemplateLine l;
        l.type = kLineText;
        l.indentPara = l.indentOther = 250;
        l.EnableAllBoxKinds();
        CEditTempLineDlg dlg(l, this, &m_work);
        if (!dlg.Run(runDialog))
            return;
        m_work.AddLine(dlg.line);
        break;
    }
    case kIndFact:
    case kFamFact: {
        const bool family = kind == kFamFact;
        CTextTempAddDlg dlg(this);
        dlg.item = factName;
        dlg.label = factName + u':';
        dlg.cause = factTag == QLatin1String("DEAT");
        dlg.disableAge = factTag == QLatin1String("BIRT");
        // Only a fact that has a cause field offers its cause.
        if (const CTypeNode *record = CTypeNode::FindRecordType(family ? QStringLiteral("FAM") : QStringLiteral("INDI")))
            if (const CTypeNode *fact = factTypeId > 0 ? record->FindChildById(factTypeId) : nullptr)
                dlg.disableCause = !fact->FindChildById(TypeId::CAUS);
        dlg.hideInstance = family;
        if (!dlg.Run(runDialog))
            return;
        QString ref = (family ? QStringLiteral("FAM.") : QStringLiteral("INDI.")) + factTag;
        if (!family && dlg.instance != 2) {
            // All, Preferred or Last on the fact's step (First is the reference as written).
            CQkDataExpr e;
            if (e.ParseDataRef(ref) && e.Path() && e.Path()->GetStepCount() > 1) {
                CDataRefPath path = *e.Path();
                path.GetStep(1)->instance = dlg.instance == 0   ? CDataRefStep::Every
                                            : dlg.instance == 1 ? CDataRefStep::Preferred
                                                                : CDataRefStep::Last;
                ref = path.GetCodeText();
            }
        }
        const int set = family ? 2 : 1;
        bool any = false;
        if (dlg.date || dlg.place) {
            const char dateLetter = !dlg.date ? '0' : m_dateFormat == 6 ? 'Y' : m_dateFormat == 7 ? 'L'
                                    : m_dateFormat == 9 ? '1' : m_dateFormat == 10 ? '2' : m_dateFormat == 11 ? '3'
                                    : m_dateFormat == 12 ? '4' : 'C';
            const char placeLetter = !dlg.place ? '0' : m_placeFormat == 36 ? 'S' : m_placeFormat == 37 ? 'M'
                                     : m_placeFormat == 39 ? 'F' : 'T';
            QString format = QString(QLatin1Char(dateLetter)) + QLatin1Char(placeLetter);
            if (dlg.cause || dlg.age || dlg.notes)
                format += u'A';
            QString label = dlg.label;
            label.replace(u'_', u' ');
            const QString pattern = factAttribute ? QStringLiteral("A_") + label + QStringLiteral(" _ _ in _")
                                    : QStringLiteral("E_") + label +
                                          (factTypeId == 3051   ? QStringLiteral(" _ from _")
                                           : factTypeId == 3068 ? QStringLiteral(" _ to _")
                                                                : QStringLiteral(" _ in _"));
            QString text = QStringLiteral("=FactText(%%1%, \"%2\", \"%3\")").arg(ref, format, pattern);
            CTextTemplateLine *l = AddLineChecked(text, set, dlg.alignment, factName, problem);
            l->indentPara = l->indentOther = 250;
            if (dlg.noDataOn) {
                l->forceLine = true;
                l->noDataText = dlg.noDataText;
            }
            any = true;
        }
        auto follow = [&](const QString &text, const QString &label) {
            CTextTemplateLine *l = AddLineChecked(text, set, dlg.alignment, label, problem);
            l->indentInitial = l->indentPara = l->indentOther = 250;
            l->group = !any;
            any = true;
        };
        if (dlg.age) {
            if (family) {
                follow(QStringLiteral("His age: %%1.DATE:HUSBAND_AGE_AT%").arg(ref), factName + QStringLiteral(", his age at"));
                follow(QStringLiteral("Her age: %%1.DATE:WIFE_AGE_AT%").arg(ref), factName + QStringLiteral(", her age at"));
            } else {
                follow(QStringLiteral("Age: %%1.DATE:AGE_AT%").arg(ref), factName + QStringLiteral(", age at"));
            }
        }
        if (dlg.cause)
            follow(QStringLiteral("Cause: %%1.CAUS%").arg(ref), factName + QStringLiteral(" Cause"));
        if (dlg.notes)
            follow(QStringLiteral("%%1.NOTE%").arg(ref), factName + QStringLiteral(" Notes"));
        if (factTypeId == TypeId::MARR && any) {
            // A box of one person per marriage names the spouse of each
            // marriage: descendants' boxes without spouse boxes (as
            // duplicates) and remarriage boxes.
            CTextTemplateLine *l = AddLineChecked(
                QStringLiteral("Spouse: ") + refWithFormat(QStringLiteral("CUR~SPOU>NAME"), 2, m_nameFormat), set,
                dlg.alignment, QStringLiteral("Spouse Name if 'One Box Per Marriage'"), problem);
            l->group = false;
            for (auto &c : l->boxKinds)
                c = CTextBoxCondition();
            l->boxKinds[2] = CTextBoxCondition{true, 0, 2, 1};
            l->boxKinds[4] = CTextBoxCondition{true, 0, 2, 0};
        }
        break;
    }
    default: {
        // The other data items: the small add dialog.
        CTextTempAddSmlDlg dlg(this);
        QString itemText;
        for (const auto &r : kAvailableRows)
            if (r.kind == kind)
                dlg.itemName = QString::fromLatin1(r.text);
        switch (kind) {
        case kAka: dlg.label = QStringLiteral("a.k.a."); break;
        case kSex: dlg.label = QStringLiteral("Sex:"); break;
        case kAhnentafel: dlg.label = QStringLiteral("Ahnentafel:"); break;
        case kRecordId: dlg.label = QStringLiteral("Record Id:"); break;
        case kCustomId: dlg.label = QStringLiteral("Custom Id:"); break;
        case kNoRecord:
            dlg.label = QStringLiteral("?");
            dlg.labelCaption = QStringLiteral("Text:");
            break;
        default: break;
        }
        dlg.disableLabel = kind == kName || kind == kLifeDates || kind == kLifeDatesEst;
        dlg.hideInstance = !(kind >= kNotesInd && kind <= kNotesShared);
        if (kind == kName || kind == kNoRecord)
            dlg.alignment = 1;
        if (!dlg.Run(runDialog))
            return;
        switch (kind) {
        case kName: itemText = refWithFormat(QStringLiteral("INDI.NAME"), 2, m_nameFormat); break;
        case kAka: itemText = refWithFormat(QStringLiteral("INDI.NAME[2+]"), 2, m_nameFormat); break;
        case kSex: itemText = QStringLiteral("%INDI.SEX%"); break;
        case kRelChart: itemText = QStringLiteral("=Relationship(%CUR_DGM_ROOT%,%INDI%,TEXT,1)"); break;
        case kRelFile: itemText = QStringLiteral("=Relationship(FileRoot(),%INDI%,TEXT,1)"); break;
        case kDna:
            itemText = QStringLiteral("=Text(FormatFloat(DnaRelatedness(%CUR_DGM_ROOT%,%INDI%) * Float(100),2,16) . "
                                      "\"% atDNA\")");
            break;
        case kLifeDates: itemText = QStringLiteral("=LifeDates()"); break;
        case kLifeDatesEst: itemText = QStringLiteral("=LifeDates(,EXT)"); break;
        // Counted from the diagram's root over every generation a number
        // can stand for (numbers past 2^30 are dropped).
        case kAhnentafel: itemText = QStringLiteral("=AhnentafelNumber(%CUR_DGM_ROOT%,%INDI%,31)"); break;
        case kRecordId: itemText = QStringLiteral("=RecordId()"); break;
        case kCustomId: itemText = QStringLiteral("%INDI.REFN%"); break;
        case kNotesInd: itemText = refWithFormat(QStringLiteral("INDI.NOTE2"), 0, 0, dlg.instance); break;
        case kNotesFam: itemText = refWithFormat(QStringLiteral("FAM.NOTE2"), 0, 0, dlg.instance); break;
        case kNotesShared: itemText = refWithFormat(QStringLiteral("INDI.NOTE>"), 0, 0, dlg.instance); break;
        default: break;
        }
        QString text = dlg.label;
        if (kind != kNoRecord) {
            if (!text.isEmpty() && !itemText.isEmpty())
                text += u' ';
            text += itemText;
        }
        const bool everyBox = kind == kName || kind == kRecordId || kind == kCustomId || kind == kNoRecord;
        if (kind == kNoRecord) {
            CTextTemplateLine l;
            l.SetNoRecordText(text);
            l.label = dlg.itemName;
            l.align = dlg.alignment;
            SetBoxKinds(l, 0);
            m_work.AddLine(l);
        } else {
            AddLineChecked(text, everyBox ? 0 : kind == kNotesFam ? 2 : 1, dlg.alignment, dlg.itemName, problem);
        }
        break;
    }
    }
    AddedLines(first);
    if (problem)
        UtShowProblem(this);
    DetectFormats();
}

void CWorkWithTextSchemesDlg::EditSelection()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    if (rows.size() == 1) {
        CTextTemplateLine &target = *m_work.lines[size_t(rows[0])];
        CEditTempLineDlg dlg(target, this, &m_work);
        if (!dlg.Run(runDialog))
            return;
        target = dlg.line;
    } else {
        for (int r : rows)
            if (m_work.lines[size_t(r)]->type != kLineText) {
                UtMessageBox(this, QStringLiteral(
                    "You can edit multiple items at the same, but only if they are all data items.  The selection "
                    "must not include any special items such as font changes, vertical gaps, etc (special items have "
                    "angle brackets, <>, round their item names).  Press and hold the Ctrl key while clicking on "
                    "items to add or remove them from the current selection."));
                return;
            }
        const CTextTemplateLine &first = *m_work.lines[size_t(rows[0])];
        CEditTempLineDlg dlg(first, this, &m_work);
        dlg.multiple = true;
        auto agree = [&](auto field) {
            for (int r : rows)
                if (!(field(*m_work.lines[size_t(r)]) == field(first)))
                    return false;
            return true;
        };
        dlg.applyGroup = agree([](const CTextTemplateLine &l) { return l.group; });
        dlg.applyNewLine = agree([](const CTextTemplateLine &l) { return l.newLine; });
        dlg.applyAlign = agree([](const CTextTemplateLine &l) { return l.align; });
        dlg.applyIndents = agree([](const CTextTemplateLine &l) {
            return std::tuple(l.indentInitial, l.indentPara, l.indentOther);
        });
        for (int k = 1; k <= 5; ++k)
            dlg.applyBoxKind[k] = agree([k](const CTextTemplateLine &l) { return l.boxKinds[size_t(k)]; });
        dlg.applyFlag = agree([](const CTextTemplateLine &l) {
            return std::pair(l.flagName.toCaseFolded(), l.flagState);
        });
        if (!dlg.Run(runDialog))
            return;
        for (int r : rows)
            dlg.ApplyTo(*m_work.lines[size_t(r)]);
    }
    m_work.modified = true;
    FillUsed();
    DetectFormats();
}

void CWorkWithTextSchemesDlg::CloneLine()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    if (!m_work.InsertCopyAfter(m_work.lines[size_t(rows[0])].get()))
        return;
    m_work.modified = true;
    FillUsed();
    SelectRows({rows[0] + 1});
}

void CWorkWithTextSchemesDlg::MoveSelection(int delta)
{
    std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    const int n = m_work.GetLineCount();
    if ((delta < 0 && rows.front() == 0) || (delta > 0 && rows.back() == n - 1))
        return;
    std::vector<CTextTemplateLine *> order;
    for (const auto &l : m_work.lines)
        order.push_back(l.get());
    if (delta < 0) {
        for (int r : rows)
            std::swap(order[size_t(r)], order[size_t(r - 1)]);
    } else {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            std::swap(order[size_t(*it)], order[size_t(*it + 1)]);
    }
    // The scheme's lines in the order of the rows.
    const CTextTemplateLine *after = nullptr;
    for (CTextTemplateLine *l : order) {
        m_work.MoveLine(l, after);
        after = l;
    }
    for (int &r : rows)
        r += delta;
    m_work.modified = true;
    FillUsed();
    SelectRows(rows);
}

void CWorkWithTextSchemesDlg::CopySelection()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    std::vector<CTextTemplateLine> copy;
    for (int r : rows)
        copy.push_back(*m_work.lines[size_t(r)]);
    // The held copy first: every editor updates its Paste when the clipboard changes.
    HeldCopy &h = heldCopy();
    h.lines = std::move(copy);
    h.held = true;
    auto *mime = new QMimeData;
    // The format tells only that the program holds copied lines.
    mime->setData(TextSchemeClipboardFormat(), QByteArray());
    QApplication::clipboard()->setMimeData(mime);
    if (!clipboardCarriesFormat())
        FreeHeldLines();
    UpdateButtons();
}

void CWorkWithTextSchemesDlg::Paste()
{
    if (!HasHeldLines())
        return;
    const int first = m_work.GetLineCount();
    for (const CTextTemplateLine &l : heldCopy().lines) {
        // Only lines that this program can hold and write are taken.
        if (l.type < kLineText || l.type > kLineNoRec || l.items.size() > size_t(kTextTemplateMaxItems))
            continue;
        m_work.AddLine(l);
    }
    if (m_work.GetLineCount() == first)
        return;
    AddedLines(first);
    DetectFormats();
}

void CWorkWithTextSchemesDlg::DeleteSelection()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    std::vector<const CTextTemplateLine *> doomed;
    for (int r : rows)
        doomed.push_back(m_work.lines[size_t(r)].get());
    for (const CTextTemplateLine *l : doomed)
        m_work.RemoveLine(l);
    m_work.modified = true;
    FillUsed();
    UpdateButtons();
}

void CWorkWithTextSchemesDlg::ToggleShowTemplates()
{
    g_showTemplates = !g_showTemplates;
    FillUsed();
}

void CWorkWithTextSchemesDlg::SelectFont()
{
    m_work.EnsureInitialFont();
    if (chooseTextSchemeFont(this, *m_work.initialFont, runDialog)) {
        m_work.modified = true;
        RefreshFont();
    }
}

void CWorkWithTextSchemesDlg::RestoreDefaults()
{
    if (!m_work.ReloadStandard())
        return;
    RefreshFont();
    FillUsed();
    DetectFormats();
}

void CWorkWithTextSchemesDlg::DetectFormats()
{
    int name = 0, date = 0, place = 0;
    for (const auto &l : m_work.lines)
        for (const CTextTemplateItem &it : l->items) {
            if (it.kind != kItemExpr || !it.expr)
                continue;
            if (const CDataRefPath *p = it.expr->Path())
                p->CollectFormats(name, date, place);
            else if (const CQkExpr *e = it.expr->Expr())
                e->GetFormatCodes(name, date, place);
        }
    const struct { int id; int found; int fallback; int *current; } formatSlots[] = {
        {kNameFormat, name, 21, &m_nameFormat}, {kDateFormat, date, 8, &m_dateFormat},
        {kPlaceFormat, place, 38, &m_placeFormat}};
    for (const auto &s : formatSlots) {
        auto *combo = edCtl<QComboBox>(this, s.id);
        if (combo->itemData(0).toInt() == 0)
            combo->removeItem(0);
        if (s.found == -1) {
            combo->insertItem(0, QStringLiteral("<multiple>"), 0);
            combo->setCurrentIndex(0);
            continue;
        }
        const int code = s.found > 0 ? s.found : s.fallback;
        const int at = combo->findData(code);
        combo->setCurrentIndex(at >= 0 ? at : combo->findData(s.fallback));
        *s.current = combo->currentData().toInt();
    }
}

void CWorkWithTextSchemesDlg::ChooseFormat(int comboId)
{
    auto *combo = edCtl<QComboBox>(this, comboId);
    const int code = combo->currentData().toInt();
    if (code == 0)
        return;
    if (combo->itemData(0).toInt() == 0) {
        combo->removeItem(0);
        combo->setCurrentIndex(combo->findData(code));
    }
    const int group = comboId == kNameFormat ? 2 : comboId == kDateFormat ? 1 : 6;
    const int fieldKind = comboId == kNameFormat ? kVtName : comboId == kDateFormat ? kVtDate : kVtPlace;
    for (auto &l : m_work.lines)
        applyFormat(*l, group, fieldKind, code);
    (comboId == kNameFormat ? m_nameFormat : comboId == kDateFormat ? m_dateFormat : m_placeFormat) = code;
    m_work.modified = true;
    FillUsed();
}

bool CWorkWithTextSchemesDlg::Apply()
{
    if (!m_scheme)
        return false;
    const QString keepName = m_scheme->name;
    const bool keepStandard = m_scheme->standard;
    m_scheme->Assign(m_work);
    m_scheme->name = keepName;
    m_scheme->standard = keepStandard;
    m_scheme->modified = true;
    bool saved = true;
    if (languageVariant.isEmpty()) {
        if (CTextSchemeList *list = m_scheme->List())
            saved = list->SaveChanges();
    } else if (!variantPath.isEmpty()) {
        saved = m_scheme->Save(variantPath);
        m_scheme->modified = !saved;
    }
    m_work.modified = false;
    GetUiAppSink().Broadcast(BroadcastHint::DiagramTextChanged, false);
    return saved;
}

void CWorkWithTextSchemesDlg::accept()
{
    if (m_scheme) {
        Apply();
        QDialog::accept();
        return;
    }
    const QString name = SchemeName();
    auto refuse = [this](const QString &text) {
        UtMessageBox(this, text);
        m_name->selectAll();
        m_name->setFocus();
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("Scheme name must be supplied"));
    for (const auto &e : TheTextSchemeList().Entries())
        if (!e->standard && e->name.compare(name, Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("Another custom text scheme already has the entered scheme name.  Please "
                                         "change the name to make it unique."));
    QString error;
    if (!UtValidateFileName(name, &error, false))
        return refuse(error);
    m_work.name = name;
    type = 2;
    QDialog::accept();
}
