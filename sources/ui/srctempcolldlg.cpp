#include "sources/ui/srctempcolldlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefswndlayoutkeeper.h"
#include "sources/ui/srctempcolllistdlg.h"
#include "sources/ui/srctempcomparedlg.h"
#include "sources/ui/srctemplatedlg.h"
#include "sources/ui/srctemplatedlgs.h"
#include "sources/ui/srctemplateui.h"
#include "sources/ui/srctreerows.h"
#include "ui/treebox.h"
#include "ui/uiimages.h"

#include <array>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace {

// The collection chosen last, for as long as the program runs.
QString g_lastCollection;
const QString kAllCollections = QStringLiteral("<All>");
constexpr int kUndoAddTemplates = 224;
// The browser's window-layout record.
constexpr int kBrowserLayoutKind = 13;

QString StateText(int state)
{
    return state == 1 ? QStringLiteral("yes") : state == 2 ? QStringLiteral("mod") : QString();
}

QString FieldTypeText(int type)
{
    const QString name = CFieldDefNode::GetTypeName(type);
    return name.isEmpty() ? QStringLiteral("(unknown)") : name;
}

QString NoTabs(QString text)
{
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

CSrcTempCollDlg::CSrcTempCollDlg(QWidget *parent, int mode) : QDialog(parent), m_mode(mode ? 1 : 0)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Source Template Definitions"));
    setSizeGripEnabled(true);
    auto *outer = new QHBoxLayout(this);
    auto *main = new QVBoxLayout;
    outer->addLayout(main, 1);

    // Collection and filter.
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Collection:"), this));
    m_collection = new QComboBox(this);
    m_collection->setObjectName(QString::number(kCollection));
    m_collection->setMinimumContentsLength(16);
    top->addWidget(m_collection, 1);
    top->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QString::number(kFilter));
    top->addWidget(m_filter, 1);
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QString::number(kClear));
    top->addWidget(m_clear);
    main->addLayout(top);

    // The template list above the divider, the details below it.
    m_divider = new QSplitter(Qt::Vertical, this);
    m_divider->setChildrenCollapsible(false);
    m_templates = new CColBox;
    m_templates->Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleFullRowSelect, true, Rect(0, 0, 560, 220),
                        m_divider, kTemplates, this);
    m_templates->setObjectName(QString::number(kTemplates));
    m_templates->SetFont(font(), false);
    m_templates->Tree()->emptyText = QStringLiteral("No Matching Source Template Definitions Found");
    m_divider->addWidget(m_templates);
    auto *details = new QGroupBox(QStringLiteral("Template Details"), m_divider);
    details->setObjectName(QStringLiteral("2002"));
    auto *detailsLayout = new QVBoxLayout(details);
    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Template:"), details);
    nameLabel->setObjectName(QStringLiteral("2969"));
    nameRow->addWidget(nameLabel);
    m_templateName = new QLineEdit(details);
    m_templateName->setObjectName(QString::number(kTemplateName));
    m_templateName->setReadOnly(true);
    nameRow->addWidget(m_templateName, 1);
    detailsLayout->addLayout(nameRow);
    m_fields = new CColBox;
    m_fields->Create(CTreeBox::kStyleFullRowSelect, true, Rect(0, 0, 560, 140), details, kFields, this);
    m_fields->setObjectName(QString::number(kFields));
    m_fields->SetFont(font(), false);
    m_fields->Tree()->emptyText = QStringLiteral("No Fields");
    detailsLayout->addWidget(m_fields, 1);
    m_divider->addWidget(details);
    m_fields->setMinimumHeight(110);
    m_templates->installEventFilter(this);
    m_fields->installEventFilter(this);
    m_divider->setStretchFactor(0, 3);
    m_divider->setStretchFactor(1, 2);
    m_divider->setSizes({300, 210});
    main->addWidget(m_divider, 1);

    // Add, Close, More.
    auto *bottom = new QHBoxLayout;
    m_add = new QPushButton(this);
    m_add->setObjectName(QString::number(kAdd));
    const SrcTemplateUiHost &host = GetSrcTemplateUiHost();
    m_add->setText(host.isStandAloneFile && host.isStandAloneFile() ? QStringLiteral("Add to File")
                                                                     : QStringLiteral("Add to Project"));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QString::number(kClose));
    m_more = new QPushButton(this);
    m_more->setObjectName(QString::number(kMore));
    bottom->addWidget(m_add);
    bottom->addStretch(1);
    bottom->addWidget(close);
    bottom->addWidget(m_more);
    main->addLayout(bottom);

    // The command column of the wide form.
    m_commandColumn = new QWidget(this);
    m_commandColumn->setObjectName(QStringLiteral("1911"));
    auto *commands = new QVBoxLayout(m_commandColumn);
    commands->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        int id;
        const char *text;
        void (CSrcTempCollDlg::*slot)();
    } buttons[] = {{kNew, "&New...", &CSrcTempCollDlg::OnNew},       {kViewEdit, "View/Edit...", &CSrcTempCollDlg::OnViewEdit},
                   {kClone, "Clone...", &CSrcTempCollDlg::OnClone},  {kDelete, "Delete", &CSrcTempCollDlg::OnDelete},
                   {kImport, "Import...", &CSrcTempCollDlg::OnImport}, {kExport, "Export...", &CSrcTempCollDlg::OnExport}};
    for (const auto &b : buttons) {
        QPushButton *button = AddButton(b.id, QString::fromLatin1(b.text));
        commands->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.slot);
    }
    QPushButton *collections = AddButton(kCollections, QStringLiteral("Collections..."));
    connect(collections, &QPushButton::clicked, this, &CSrcTempCollDlg::OnCollections);
    commands->addWidget(collections);
    QPushButton *compare = AddButton(kCompare, QStringLiteral("Compare/Sync with Source Template Record..."));
    connect(compare, &QPushButton::clicked, this, &CSrcTempCollDlg::OnCompare);
    commands->addWidget(compare);
    QPushButton *help = AddButton(kHelp, QStringLiteral("Help"));
    connect(help, &QPushButton::clicked, this, [] {
        if (GetSrcTemplateUiHost().showHelp)
            GetSrcTemplateUiHost().showHelp(QStringLiteral("sourcetemplatedefinitionsdialog.html"));
    });
    commands->addWidget(help);
    commands->addStretch(1);
    m_picture = new QLabel(m_commandColumn);
    m_picture->setObjectName(QString::number(kPicture));
    m_picture->setAlignment(Qt::AlignCenter);
    const QPixmap picture = UiLoadStripCell(QStringLiteral("srctempdef.svg"), 0, QSize(96, 96), devicePixelRatioF());
    if (!picture.isNull())
        m_picture->setPixmap(picture);
    commands->addWidget(m_picture);
    outer->addWidget(m_commandColumn);

    connect(m_add, &QPushButton::clicked, this, &CSrcTempCollDlg::OnAdd);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_more, &QPushButton::clicked, this, [this] { SetMode(m_mode ? 0 : 1); });
    connect(m_clear, &QPushButton::clicked, this, [this] { SetFilterText(QString()); });
    connect(m_filter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(m_collection, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (m_inFilter)
            return;
        if (!m_initialising)
            g_lastCollection = name == kAllCollections ? QString() : name;
        FillRows();
        m_lastFilter.clear();
        ApplyFilter();
    });

    SetMode(m_mode);
    resize(680, 560);
    Reload(false);
    m_initialising = false;
    FitWidth();
    // Its place and size are remembered with the preferences, always in the
    // narrow form: the wide form adds the command column's width.
    new CPrefsWndLayoutKeeper(
        this, kBrowserLayoutKind, 0,
        [this](const Rect &stored) {
            Rect rect = stored;
            rect.right += m_mode ? CommandColumnWidth() : 0;
            return rect;
        },
        [this](const Rect &shown) {
            Rect rect = shown;
            rect.right -= m_mode ? CommandColumnWidth() : 0;
            return rect;
        });
    m_templates->setFocus();
}

CSrcTempCollDlg::~CSrcTempCollDlg()
{
    // The lists report to this object while they are destroyed: they go
    // first, unwatched and forgotten before either goes (the divider lays
    // out the other one while the first is deleted).
    CColBox *templates = std::exchange(m_templates, nullptr);
    CColBox *fields = std::exchange(m_fields, nullptr);
    templates->removeEventFilter(this);
    fields->removeEventFilter(this);
    delete templates;
    delete fields;
}

QPushButton *CSrcTempCollDlg::AddButton(int id, const QString &text)
{
    auto *button = new QPushButton(text, m_commandColumn);
    button->setObjectName(QString::number(id));
    return button;
}

void CSrcTempCollDlg::ResetLastCollection()
{
    g_lastCollection.clear();
}

int CSrcTempCollDlg::CommandColumnWidth() const
{
    // As laid out while it shows; before that, as it asks to be.
    const int column = m_commandColumn->isVisible() ? m_commandColumn->width() : m_commandColumn->sizeHint().width();
    return column + layout()->spacing();
}

void CSrcTempCollDlg::SetMode(int mode)
{
    const int wasMode = m_mode;
    const int shownColumn = CommandColumnWidth();
    m_mode = mode ? 1 : 0;
    m_commandColumn->setVisible(m_mode == 1);
    m_more->setText(m_mode ? QStringLiteral("<< Less") : QStringLiteral("&More >>"));
    if (!m_initialising && wasMode != m_mode) {
        // The smallest size follows the column at once, so that the narrow
        // form can shrink by the column's width.
        layout()->activate();
        const int column = m_mode ? m_commandColumn->sizeHint().width() + layout()->spacing() : shownColumn;
        resize(width() + (m_mode ? column : -column), height());
        if (m_mode)
            FitWidth();
    }
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// Collections and rows

void CSrcTempCollDlg::Reload(bool showAll)
{
    m_templates->Tree()->DeleteAllItems();
    m_rowDefs.clear();
    m_collections = LoadSrcTemplateCollections();
    // A collection file that could not be read is listed empty and said so.
    QStringList unread;
    for (const auto &collection : m_collections)
        if (!collection->readError.isEmpty())
            unread.append(collection->readError);
    if (!unread.isEmpty())
        UtMessageBox(this, unread.join(QStringLiteral("\n\n")), QString(), kMbOk | kMbIconWarning);
    m_inFilter = true;
    m_collection->clear();
    QStringList names = CollectionNames();
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    m_collection->addItem(kAllCollections);
    m_collection->addItems(names);
    const CSrcTemplateCollection *last = g_lastCollection.isEmpty() ? nullptr : FindCollection(g_lastCollection);
    if (!showAll && last && last->DefCount() > 0)
        m_collection->setCurrentIndex(m_collection->findText(last->name));
    else
        m_collection->setCurrentIndex(0);
    m_inFilter = false;
    FillRows();
    m_lastFilter.clear();
    ApplyFilter();
    UpdateColumns();
}

CSrcTemplateCollection *CSrcTempCollDlg::FindCollection(const QString &name) const
{
    for (const auto &c : m_collections)
        if (c->name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

QStringList CSrcTempCollDlg::CollectionNames() const
{
    QStringList out;
    for (const auto &c : m_collections)
        out << c->name;
    return out;
}

QString CSrcTempCollDlg::RowText(const CSrcTemplateDef *def)
{
    auto *mutableDef = const_cast<CSrcTemplateDef *>(def);
    const bool custom = def->GetOwner() && def->GetOwner()->custom;
    return QStringList{NoTabs(def->GetCollectionName()), NoTabs(def->category), NoTabs(def->subcategory),
                       NoTabs(def->name), custom ? QStringLiteral("yes") : QString(),
                       StateText(mutableDef->GetProjectState())}
        .join(u'\t');
}

void CSrcTempCollDlg::AppendRow(CSrcTemplateDef *def, int afterRow)
{
    CTreeBox *tree = m_templates->Tree();
    const QString text = RowText(def);
    if (afterRow >= 0) {
        if (CTreeBoxItem *after = tree->GetItemAtRow(afterRow)) {
            tree->InsertItemAfter(nullptr, after, 0, false, text, 0, 0, quintptr(def), 0, true);
            return;
        }
    }
    tree->InsertItem(nullptr, 1, 0, false, text, 0, 0, quintptr(def), 0, true);
}

void CSrcTempCollDlg::FillRows()
{
    CTreeBox *tree = m_templates->Tree();
    tree->DeleteAllItems();
    const QString choice = m_collection->currentText();
    const bool all = choice.isEmpty() || choice == kAllCollections;
    for (const auto &c : m_collections) {
        if (!all && c->name.compare(choice, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < c->DefCount(); ++i)
            AppendRow(c->Def(i));
    }
    tree->Refresh();
    ShowFields();
}

void CSrcTempCollDlg::ApplyFilter()
{
    if (m_inFilter)
        return;
    m_inFilter = true;
    const QString text = m_filter->text().trimmed();
    if (text.isEmpty()) {
        if (!m_filter->text().isEmpty())
            m_filter->clear();
        if (!m_lastFilter.isEmpty()) {
            m_lastFilter.clear();
            FillRows();
        }
    } else {
        // Typing more only narrows the rows; anything else starts again.
        if (m_lastFilter.isEmpty() || !text.contains(m_lastFilter, Qt::CaseInsensitive))
            FillRows();
        CTreeBox *tree = m_templates->Tree();
        for (int row = tree->ShownRowCount() - 1; row >= 0; --row) {
            CTreeBoxItem *item = tree->GetItemAtRow(row);
            const auto *def = item ? reinterpret_cast<const CSrcTemplateDef *>(item->data) : nullptr;
            if (def && !def->category.contains(text, Qt::CaseInsensitive)
                && !def->subcategory.contains(text, Qt::CaseInsensitive)
                && !def->GetDisplayName().contains(text, Qt::CaseInsensitive))
                tree->DeleteItem(item);
        }
        tree->Refresh();
        m_lastFilter = text;
        ShowFields();
    }
    m_inFilter = false;
    UpdateButtons();
}

void CSrcTempCollDlg::SetFilterText(const QString &text)
{
    m_filter->setText(text);
    ApplyFilter();
}

void CSrcTempCollDlg::ChooseCollection(const QString &name)
{
    const int index = name.isEmpty() ? 0 : m_collection->findText(name, Qt::MatchFixedString);
    m_collection->setCurrentIndex(index < 0 ? 0 : index);
}

int CSrcTempCollDlg::RowCount() const
{
    return m_templates->Tree()->ShownRowCount();
}

CSrcTemplateDef *CSrcTempCollDlg::RowDef(int row) const
{
    CTreeBoxItem *item = m_templates->Tree()->GetItemAtRow(row);
    return item ? reinterpret_cast<CSrcTemplateDef *>(item->data) : nullptr;
}

int CSrcTempCollDlg::FindRow(const CSrcTemplateDef *def) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (RowDef(i) == def)
            return i;
    return -1;
}

QList<int> CSrcTempCollDlg::SelectedRows() const
{
    return SrcTreeSelectedRows(m_templates->Tree());
}

void CSrcTempCollDlg::SelectRows(const QList<int> &rows)
{
    SrcTreeSelectRows(m_templates->Tree(), rows);
    SelChanged(m_templates);
}

QString CSrcTempCollDlg::CellText(int row, int column) const
{
    CTreeBoxItem *item = m_templates->Tree()->GetItemAtRow(row);
    return item ? m_templates->GetCellText(item, column) : QString();
}

QStringList CSrcTempCollDlg::FieldRows() const
{
    QStringList out;
    CTreeBox *tree = m_fields->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (CTreeBoxItem *item = tree->GetItemAtRow(i))
            out << item->text;
    return out;
}

void CSrcTempCollDlg::RedrawRow(int row)
{
    CTreeBox *tree = m_templates->Tree();
    CTreeBoxItem *item = tree->GetItemAtRow(row);
    if (!item)
        return;
    const QString text = RowText(reinterpret_cast<CSrcTemplateDef *>(item->data));
    tree->SetItem(item, &text, false, 0, false, 0, false, 0, false, 0, 0);
    tree->Refresh();
}

void CSrcTempCollDlg::RefreshRowState(int row)
{
    if (CSrcTemplateDef *def = RowDef(row))
        def->ResetProjectState();
    RedrawRow(row);
}

void CSrcTempCollDlg::ShowFields()
{
    CTreeBox *tree = m_fields->Tree();
    tree->DeleteAllItems();
    const QList<int> rows = SelectedRows();
    const CSrcTemplateDef *def = rows.size() == 1 ? RowDef(rows.front()) : nullptr;
    m_templateName->setText(def ? def->GetDisplayName() : QString());
    if (def) {
        for (int i = 0; i < def->FieldCount(); ++i) {
            const CSrcTemplateDefField *f = def->Field(i);
            tree->InsertItem(nullptr, 1, 0, false,
                             QStringList{NoTabs(f->name), FieldTypeText(f->type), NoTabs(f->description),
                                         f->citation ? QStringLiteral("Yes") : QString()}
                                 .join(u'\t'),
                             0, 0, 0, 0, true);
        }
    }
    tree->Refresh();
    for (QWidget *w : {static_cast<QWidget *>(m_fields), static_cast<QWidget *>(m_templateName)})
        w->setEnabled(def != nullptr);
}

void CSrcTempCollDlg::AddCollectionName(const QString &name)
{
    if (m_collection->findText(name, Qt::MatchFixedString) >= 0)
        return;
    m_inFilter = true;
    m_collection->addItem(name);
    m_inFilter = false;
}

// The widths of the longest collection name, category, subcategory and
// template name over every collection.
static std::array<int, 4> LongestTemplateTexts(const SrcTemplateCollections &collections, const QFontMetrics &fm)
{
    std::array<int, 4> wanted{0, 0, 0, 0};
    for (const auto &collection : collections) {
        for (int i = 0; i < collection->DefCount(); ++i) {
            const CSrcTemplateDef *def = collection->Def(i);
            wanted[0] = qMax(wanted[0], fm.horizontalAdvance(def->GetCollectionName()));
            wanted[1] = qMax(wanted[1], fm.horizontalAdvance(def->category));
            wanted[2] = qMax(wanted[2], fm.horizontalAdvance(def->subcategory));
            wanted[3] = qMax(wanted[3], fm.horizontalAdvance(def->name));
        }
    }
    return wanted;
}

// The widths of the collection, category and subcategory columns: each what
// its longest text wants, bounded by [low, high]; when the three together
// exceed room, each gives up its part of the excess in proportion to what it
// has above its floor (its heading), never going below the floor.
static std::array<int, 3> ShareLeadColumns(const std::array<int, 3> &wanted, const std::array<int, 3> &floors, int low,
                                           int high, int room)
{
    std::array<int, 3> share{};
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        share[size_t(c)] = qBound(low, wanted[size_t(c)], qMax(low, high));
        total += share[size_t(c)];
    }
    int excess = total - room;
    if (excess <= 0)
        return share;
    int slack = 0;
    for (int c = 0; c < 3; ++c)
        slack += qMax(0, share[size_t(c)] - floors[size_t(c)]);
    if (slack <= 0)
        return share;
    excess = qMin(excess, slack);
    int given = 0;
    for (int c = 0; c < 3; ++c) {
        const int above = qMax(0, share[size_t(c)] - floors[size_t(c)]);
        const int part = c == 2 ? excess - given : int(qint64(excess) * above / slack);
        share[size_t(c)] -= qMin(part, above);
        given += qMin(part, above);
    }
    return share;
}

void CSrcTempCollDlg::UpdateColumns()
{
    if (!m_templates || !m_fields)
        return;
    const int width = qMax(m_templates->width() - 4, 112);
    const QFontMetrics fm(m_templates->Tree()->font());
    const int seventh = width / 7;
    const int custom = fm.horizontalAdvance(QStringLiteral("Custom? "));
    const int used = fm.horizontalAdvance(QStringLiteral("Used ")) + 18;
    // Collection, category and subcategory get what their longest texts want
    // (a seventh of the list at least, a fifth at most), so "Census and Tax"
    // or "Court and Legal" are not cut while the template column has room.
    // When the list is too narrow for all of that, these three give way to the
    // template's name first, down to their headings' widths.
    const int pad = 2 * fm.averageCharWidth();
    const std::array<int, 4> wanted = LongestTemplateTexts(m_collections, fm);
    const int available = width - custom - used;
    const int templateWanted = qMax(seventh, wanted[3] + pad);
    const std::array<int, 3> columns = ShareLeadColumns(
        {wanted[0] + pad, wanted[1] + pad, wanted[2] + pad},
        {fm.horizontalAdvance(QStringLiteral("Collection")) + pad, fm.horizontalAdvance(QStringLiteral("Category")) + pad,
         fm.horizontalAdvance(QStringLiteral("Subcategory")) + pad},
        seventh, qMax(seventh, width / 5), available - templateWanted);
    const int share[3] = {columns[0], columns[1], columns[2]};
    const int lead = share[0] + share[1] + share[2];
    const int templateWidth = qMax(qMin(seventh, templateWanted), available - lead);
    const int edges[] = {share[0], share[0] + share[1], lead, lead + templateWidth, lead + templateWidth + custom,
                         -1};
    m_templates->SetColumns(QStringLiteral("Collection\tCategory\tSubcategory\tTemplate\tCustom\tUsed"), 0, 6, edges);
    const int fieldWidth = qMax(m_fields->width() - 4, 60);
    // The field type column holds "Repository" whole.
    const int typeWidth = qMax(fieldWidth / 10, fm.horizontalAdvance(QStringLiteral("Repository")) + pad);
    const int fieldEdge = qMax(15, fieldWidth * 3 / 10);
    const int fieldEdges[] = {fieldEdge, fieldEdge + typeWidth, qMax(fieldEdge + typeWidth + 30, fieldWidth * 9 / 10),
                              -1};
    m_fields->SetColumns(QStringLiteral("Field\tType\tDescription\tCitation"), 0, 4, fieldEdges);
}

// The template list as wide as its longest texts want and no narrower than the compact form's; the
// wide form adds its command column beside it, so that opening the command
// column never squeezes the list. Never wider than the screen allows.
void CSrcTempCollDlg::FitWidth()
{
    const QFontMetrics fm(m_templates->Tree()->font());
    const int pad = 2 * fm.averageCharWidth();
    const std::array<int, 4> wanted = LongestTemplateTexts(m_collections, fm);
    const int fixed = fm.horizontalAdvance(QStringLiteral("Custom? ")) + fm.horizontalAdvance(QStringLiteral("Used ")) + 18
                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // UpdateColumns gives the first three columns a fifth of the list at most.
    const int lead = qMax(wanted[0], qMax(wanted[1], wanted[2])) + pad;
    const int list = qMax(5 * lead, wanted[0] + wanted[1] + wanted[2] + wanted[3] + 4 * pad)
                     + fixed;
    const QMargins margins = layout()->contentsMargins();
    int target = qMax(680, list + margins.left() + margins.right());
    if (m_mode)
        target += m_commandColumn->sizeHint().width() + layout()->spacing();
    const QScreen *screen = this->screen();
    if (screen)
        target = qMin(target, screen->availableGeometry().width() * 9 / 10);
    if (target > width())
        resize(target, height());
}

void CSrcTempCollDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    UpdateColumns();
}

bool CSrcTempCollDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_templates || watched == m_fields))
        UpdateColumns();
    return QDialog::eventFilter(watched, event);
}

void CSrcTempCollDlg::UpdateButtons()
{
    if (!m_templates)
        return;
    const QList<int> rows = SelectedRows();
    const SrcTemplateUiHost &host = GetSrcTemplateUiHost();
    m_clear->setEnabled(!m_filter->text().isEmpty());
    m_add->setEnabled(!rows.isEmpty() && host.isDataOpen && host.isDataOpen());
    auto button = [this](int id) { return findChild<QPushButton *>(QString::number(id)); };
    const bool one = rows.size() == 1;
    button(kViewEdit)->setEnabled(one);
    button(kClone)->setEnabled(one);
    button(kCompare)->setEnabled(one);
    const CSrcTemplateDef *def = one ? RowDef(rows.front()) : nullptr;
    button(kDelete)->setEnabled(rows.size() >= 2 || (def && def->GetOwner() && def->GetOwner()->custom));
}

bool CSrcTempCollDlg::LButtonDblClk(CColBox *, CTreeBoxItem *, int)
{
    if (m_mode == 1 && SelectedRows().size() == 1)
        OnViewEdit();
    return true;
}

void CSrcTempCollDlg::SelChanged(CColBox *box)
{
    if (box != m_templates)
        return;
    ShowFields();
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// Commands

void CSrcTempCollDlg::OnAdd()
{
    const QList<int> rows = SelectedRows();
    const SrcTemplateUiHost &host = GetSrcTemplateUiHost();
    if (rows.isEmpty() || !host.isDataOpen || !host.isDataOpen())
        return;
    int present = 0, fresh = 0;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        for (int row : rows) {
            const int state = RowDef(row)->GetProjectState();
            (state == 1 || state == 2 ? present : fresh)++;
        }
        QGuiApplication::restoreOverrideCursor();
    }
    const QString caption = windowTitle();
    if (rows.size() == 1 && present == 1) {
        UtCoreMessageBox(QStringLiteral("The selected source template cannot be added to the current project as it "
                                        "has already been added."),
                         caption, kMbOk | kMbIconInformation, this);
        return;
    }
    if (present > 0) {
        QString text = QStringLiteral("Source Templates marked as 'Used' (or as 'mod') already exist in the project "
                                      "and will not be added again.");
        if (fresh == 0) {
            UtCoreMessageBox(text + QStringLiteral(" This applies to all the selected source templates, so no source "
                                                   "templates will be added."),
                             caption, kMbOk | kMbIconInformation, this);
            return;
        }
        text += QStringLiteral(" Do you wish to add the selected source templates that are not marked as 'Used' "
                               "(or 'mod')?");
        if (UtCoreMessageBox(text, caption, kMbOkCancel | kMbIconQuestion, this) != kIdOk)
            return;
    }
    int added = 0, errors = 0;
    {
        CUndoStep step(kUndoAddTemplates, 0);
        for (int row : rows) {
            CSrcTemplateDef *def = RowDef(row);
            const SrtDefinition d = def->ToRecordDefinition();
            const int result = CSrtRec::AddFromDefinition(&d);
            if (result == 0)
                ++added;
            else if (result == 1)
                ++errors;
        }
        CDataNode::BroadcastAndCommit();
    }
    for (int row : rows)
        RefreshRowState(row);
    QStringList report;
    if (added > 0)
        report << QStringLiteral("%1 source template record%2 added.")
                      .arg(added)
                      .arg(added == 1 ? QStringLiteral(" was") : QStringLiteral("s were"));
    if (errors > 0)
        report << QStringLiteral("%1 error%2 occurred.").arg(errors).arg(errors == 1 ? QString() : QStringLiteral("s"));
    if (!report.isEmpty())
        UtCoreMessageBox(report.join(u' '), caption, kMbOk | kMbIconInformation, this);
}

void CSrcTempCollDlg::OnNew()
{
    CSrcTemplateDlg editor(this, nullptr, this, true);
    if (RunSrcTemplateDialog(&editor) != QDialog::Accepted || !editor.Result())
        return;
    CSrcTemplateDef *def = editor.Result();
    AppendRow(def);
    m_templates->Tree()->Refresh();
    AddCollectionName(def->GetCollectionName());
    SelectRows({FindRow(def)});
}

void CSrcTempCollDlg::OnViewEdit()
{
    const QList<int> rows = SelectedRows();
    CSrcTemplateDef *def = rows.size() == 1 ? RowDef(rows.front()) : nullptr;
    if (!def || !def->GetOwner())
        return;
    const bool editable = def->GetOwner()->custom;
    CSrcTemplateDlg editor(this, def, this, editable);
    RunSrcTemplateDialog(&editor);
    if (editable) {
        const int row = FindRow(def);
        if (row >= 0)
            RedrawRow(row);
        AddCollectionName(def->GetCollectionName());
        ShowFields();
    }
}

void CSrcTempCollDlg::OnClone()
{
    const QList<int> rows = SelectedRows();
    CSrcTemplateDef *source = rows.size() == 1 ? RowDef(rows.front()) : nullptr;
    if (!source || !source->GetOwner())
        return;
    const QString proposed = source->GetOwner()->custom ? source->GetCollectionName() : QStringLiteral("Custom");
    CSrcTemplateCloneDlg dialog(this, this, source->name, proposed);
    if (RunSrcTemplateDialog(&dialog) != QDialog::Accepted)
        return;
    CSrcTemplateCollection *target = FindCollection(dialog.ChosenCollection());
    const bool created = !target;
    if (created) {
        m_collections.push_back(std::make_unique<CSrcTemplateCollection>(dialog.ChosenCollection(), true));
        target = m_collections.back().get();
    }
    if (!target->custom)
        return;
    auto copy = std::make_unique<CSrcTemplateDef>();
    copy->CopyFrom(*source);
    copy->name = dialog.ChosenName();
    CSrcTemplateDef *clone = target->AppendDef(std::move(copy));
    if (!target->Write()) {
        // The write said why; the list keeps what the file holds.
        target->RemoveDef(clone);
        if (created)
            m_collections.pop_back();
        return;
    }
    AddCollectionName(target->name);
    AppendRow(clone, FindRow(source));
    m_templates->Tree()->Refresh();
    SelectRows({FindRow(clone)});
}

void CSrcTempCollDlg::OnDelete()
{
    const QList<int> rows = SelectedRows();
    int standard = 0, custom = 0;
    for (int row : rows) {
        const CSrcTemplateDef *def = RowDef(row);
        (def->GetOwner() && def->GetOwner()->custom ? custom : standard)++;
    }
    const QString caption = windowTitle();
    if (standard > 0 && custom > 0) {
        UtCoreMessageBox(QStringLiteral("Selection includes one or more standard templates.  Only custom templates "
                                        "can be deleted."),
                         caption, kMbOk | kMbIconWarning, this);
        return;
    }
    if (custom == 0) {
        UtCoreMessageBox(QStringLiteral("Only custom templates can be deleted"), caption, kMbOk | kMbIconWarning, this);
        return;
    }
    if (UtCoreMessageBox(QStringLiteral("Delete selected template(s)?"), caption, kMbOkCancel | kMbIconQuestion, this)
        != kIdOk)
        return;
    std::vector<CSrcTemplateDef *> defs;
    for (int row : rows)
        defs.push_back(RowDef(row));
    CTreeBox *tree = m_templates->Tree();
    for (CSrcTemplateDef *def : defs) {
        CSrcTemplateCollection *owner = def->GetOwner();
        std::unique_ptr<CSrcTemplateDef> gone = owner->RemoveDef(def);
        if (!owner->Write()) {
            // The write said why; the template is still in its file, so it
            // stays listed, and the rest are left as they are.
            owner->AppendDef(std::move(gone));
            owner->SortDefs();
            break;
        }
        if (CTreeBoxItem *item = tree->FindItemByData(quintptr(def)))
            tree->DeleteItem(item);
    }
    tree->Refresh();
    ShowFields();
    UpdateButtons();
}

void CSrcTempCollDlg::OnImport()
{
    const SrcTemplateUiHost &host = GetSrcTemplateUiHost();
    if (!host.importFile || !host.importFile(this))
        return;
    ChooseCollection(QString());
    m_filter->clear();
    Reload(true);
}

void CSrcTempCollDlg::OnExport()
{
    if (GetSrcTemplateUiHost().exportFiles)
        GetSrcTemplateUiHost().exportFiles(this);
}

void CSrcTempCollDlg::OnCollections()
{
    // The list dialog reloads this browser after each change it makes.
    CSrcTempCollListDlg dialog(this, this);
    RunSrcTemplateDialog(&dialog);
}

void CSrcTempCollDlg::OnCompare()
{
    const QList<int> rows = SelectedRows();
    CSrcTemplateDef *def = rows.size() == 1 ? RowDef(rows.front()) : nullptr;
    if (!def)
        return;
    CSrcTempCompareDlg dialog(this, def);
    RunSrcTemplateDialog(&dialog);
    if (!dialog.Changed())
        return;
    // Either side may have changed: the row's state, its text and the fields.
    const int row = FindRow(def);
    if (row >= 0)
        RefreshRowState(row);
    ShowFields();
}
