#include "books/ui/publishfinderdlg.h"

#include "core/ui/messageservice.h"

#include "books/ui/booksui.h"
#include "core/appids.h"
#include "core/profile.h"
#include "core/utstring.h"
#include "diagram/ui/diagramopen.h"
#include "plugins/host/pluginfiles.h"
#include "prefs/prefvalues.h"
#include "workspace/workspacehost.h"
#include "core/ui/appmodal.h"
#include "query/qkquery.h"
#include "query/ui/queryui.h"
#include "report/engine/reportfactory.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/commands/subviewkind.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum Role : int { kKindRole = Qt::UserRole, kCommandRole = Qt::UserRole + 1, kNumberRole = Qt::UserRole + 2 };

struct Tool
{
    int kind;
    const char *name;   // a fixed tool's text; a numbered tool's name when the texts file has none
    int command;        // the command of a fixed tool (0 for reports and queries)
    char letter = 0;    // a numbered tool: R report, Q query, T table
    int number = 0;
};

struct Category
{
    int number;
    const char *name;
    std::initializer_list<Tool> tools;
};

// Categories in display order with their tools; 12 and 13 are filled from
// the query and report folders, 16 from the diagram types. The numbered
// tools take their names from the tool-texts file.
const Category kCategories[] = {
    {1, "Individual Reports",
     {{1, "Individual Summary", 0, 'R', 1}, {1, "Individual Narrative", 0, 'R', 2},
      {1, "Individual Details", 0, 'R', 3}, {4, "Individuals With a Name", 0, 'Q', 10}}},
    {2, "Family Reports", {{1, "Family Group Sheet", 0, 'R', 4}, {1, "Family Details", 0, 'R', 5}}},
    {3, "Relationship Reports",
     {{1, "Ancestors By Generation", 0, 'R', 6}, {1, "Descendants By Generation", 0, 'R', 7},
      {1, "Ancestor Outline", 0, 'R', 8}, {1, "Descendant Outline", 0, 'R', 9}, {1, "How Related", 0, 'R', 10},
      {4, "Ancestors of an Individual", 0, 'Q', 1}, {4, "Descendants of an Individual", 0, 'Q', 2}}},
    {11, "Lists of Individuals",
     {{4, "All Individuals", 0, 'Q', 3}, {4, "Possibly Living Individuals", 0, 'Q', 9}}},
    {4, "Place & Address Reports",
     {{1, "Place List", 0, 'R', 11}, {1, "Address List", 0, 'R', 12}, {1, "Place Details", 0, 'R', 19}}},
    {5, "Occupation Reports", {{1, "Occupation List", 0, 'R', 13}}},
    {6, "Religion Reports", {{1, "Religion List", 0, 'R', 14}}},
    {7, "Fact & Event Reports",
     {{4, "Individuals Born Between Two Dates", 0, 'Q', 4}, {4, "Marriages by Date", 0, 'Q', 5}}},
    {8, "Source Reports",
     {{1, "Source Summary", 0, 'R', 16}, {1, "Source Details", 0, 'R', 17}, {1, "Repository Details", 0, 'R', 18},
      {4, "All Sources", 0, 'Q', 6}, {4, "Sources Without an Author", 0, 'Q', 7},
      {4, "Individuals Without Source Citations", 0, 'Q', 8},
      {CPublishFinderDlg::kNumberedTable, "Citations to a Source", CommandId::ViewCitationsToSource, 'T', 1}}},
    {9, "Picture/Multimedia Reports", {{1, "Multimedia Report", 0, 'R', 15}}},
    {10, "Project/Statistics Reports", {}},
    {23, "Notes & Note Record Reports", {}},
    {22, "Research Reports", {}},
    {14, "DNA Tools",
     {{24, "Shared Y Chromosome", CommandId::ChartSharedYChromosome},
      {25, "Shared Mitochondrial DNA", CommandId::ChartSharedMitochondrialDna},
      {26, "Overlapping X Chromosome", CommandId::ChartOverlappingXChromosome},
      {27, "Shared Autosomal DNA", CommandId::ChartSharedAutosomalDna},
      {4, "DNA - Shared Y Chromosome", 0}, {4, "DNA - Shared Mitochondrial DNA", 0},
      {4, "DNA - Overlapping X Chromosome", 0}, {4, "DNA - Shared Autosomal DNA (Blood Relatives)", 0}}},
    {15, "Key Diagrams",
     {{11, "Fan Chart", CommandId::ChartFan}, {12, "Ancestors", CommandId::ChartAncestors},
      {13, "Descendants", CommandId::ChartDescendants},
      {14, "Ancestors & Descendants", CommandId::ChartAncestorsAndDescendants},
      {15, "All Relatives", CommandId::ChartAllRelatives}, {16, "Everyone", CommandId::ChartEveryone},
      {17, "Pedigree Chart", CommandId::ChartPedigree}, {18, "Waterfall", CommandId::ChartWaterfall},
      {19, "All Relatives + Indirect Relatives", CommandId::ChartAllRelativesIndirect}}},
    {16, "More Diagrams", {}},
    {17, "Saved Charts", {{6, "Saved Charts Tool", CommandId::ChartSavedCharts}}},
    {18, "Books & Booklets", {{7, "Books & Booklets", CommandId::ViewBookWindow}}},
    {19, "Websites", {{8, "Websites & Family Tree CD/DVDs", CommandId::PublishWebsites}}},
    {20, "Family Tree CD/DVDs", {{8, "Websites & Family Tree CD/DVDs", CommandId::PublishWebsites}}},
    {13, "All Reports", {}},
    {12, "All Queries (Lists & Tables)", {}},
    {21, "Named Lists", {{1, "List Report", 0}}},
};

QString &ToolTextsOverride()
{
    static QString path;
    return path;
}

// The tool-texts file: "pubtools.qka" in the program folder.
QString ToolTextsPath()
{
    if (!ToolTextsOverride().isEmpty())
        return ToolTextsOverride();
    CWorkspaceHost *host = WorkspaceHost();
    const QString program = host ? host->AppFolder(AppFolder::Program) : QString();
    return program.isEmpty() ? QString() : program + QStringLiteral("/pubtools.qka");
}

// A text of the tool-texts file (read as into 500 characters); empty when
// the file or the key is missing.
QString ToolTextFromFile(const QString &section, const QString &key)
{
    const QString path = ToolTextsPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QString();
    return UtGetProfileStringBuf(nullptr, path, section, key, QString(), 500).trimmed();
}

// A numbered tool's name ("R4-NAME" of "Reports") or a table's description.
QString NumberedToolText(char letter, int number, const char *what)
{
    const QString section = letter == 'R'   ? QStringLiteral("Reports")
                            : letter == 'Q' ? QStringLiteral("Queries")
                                            : QStringLiteral("Tables");
    return ToolTextFromFile(section, QStringLiteral("%1%2-%3").arg(QChar::fromLatin1(letter)).arg(number).arg(
                                         QLatin1String(what)));
}

bool QueryExists(const QString &name)
{
    QStringList names;
    ListQueryFiles(names, false, false, false);
    return names.contains(name, Qt::CaseInsensitive);
}

// The words a plugin report's keywords must hold to be listed under a
// category (either word will do); none for categories without plugins.
QStringList PluginKeywords(int category)
{
    switch (category) {
    case 1: return {QStringLiteral("Individual")};
    case 2: return {QStringLiteral("Family")};
    case 3: return {QStringLiteral("Relationships")};
    case 4: return {QStringLiteral("Places"), QStringLiteral("Addresses")};
    case 5: return {QStringLiteral("Occupations")};
    case 6: return {QStringLiteral("Religions")};
    case 7: return {QStringLiteral("Facts"), QStringLiteral("Events")};
    case 8: return {QStringLiteral("Sources"), QStringLiteral("Citations")};
    case 9: return {QStringLiteral("Media"), QStringLiteral("Pictures")};
    case 10: return {QStringLiteral("Project")};
    case 11: return {QStringLiteral("List of Individuals")};
    case 21: return {QStringLiteral("Named Lists")};
    case 22: return {QStringLiteral("Research")};
    case 23: return {QStringLiteral("Notes")};
    default: return {};
    }
}

// The report scripts of a folder with keywords: name (the file name without
// ".qk_lua") and keywords.
QList<QPair<QString, QString>> LoadPluginReportList(const QString &folder)
{
    QList<QPair<QString, QString>> list;
    if (folder.isEmpty())
        return list;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.qk_lua")}, QDir::Files)) {
        PluginHeaderInfo header;
        // The type as written, letter case counting: a script of the type
        // "Report" is not listed here (it is still a report plugin elsewhere).
        if (!ReadPluginHeader(dir.filePath(file), header, true) || header.keywords.trimmed().isEmpty() ||
            !header.type.contains(QStringLiteral("report")))
            continue;
        list.append({file.left(file.size() - 7), header.keywords});
    }
    return list;
}

QString StandardPluginFolder()
{
    QString folder;
    GetReportPluginFolder(folder);
    return folder;
}

QString CustomPluginFolder()
{
    QString path;
    GetPluginFilePath(QStringLiteral("x"), path);
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// A plugin script's description: the program's own scripts for a standard
// report, the plugins folder's for a custom one; empty when there is none.
QString PluginDescription(const QString &name, bool custom)
{
    const QString folder = custom ? CustomPluginFolder() : StandardPluginFolder();
    PluginHeaderInfo header;
    if (folder.isEmpty() || !ReadPluginHeader(QDir(folder).filePath(name + QStringLiteral(".qk_lua")), header))
        return QString();
    return header.description.trimmed();
}

// The names of the diagram type files of a folder, without the extension.
QStringList DiagramTypeNames(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.qkdx")}, QDir::Files))
        names << QFileInfo(file).completeBaseName();
    return names;
}

QString CustomDiagramFolder()
{
    CWorkspaceHost *host = WorkspaceHost();
    return host ? host->AppFolder(AppFolder::DiagramsCustom) : QString();
}

bool LessNoCase(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}   // namespace

CPublishFinderDlg::CPublishFinderDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Publishing Tools Finder"));
    setObjectName(QStringLiteral("738"));
    resize(860, 420);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto column = [&](const QString &title, QWidget *widget, int stretch) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(title, this));
        box->addWidget(widget, 1);
        row->addLayout(box, stretch);
    };
    m_categories = new QListWidget(this);
    m_tools = new QListWidget(this);
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    column(QStringLiteral("Publication Types"), m_categories, 2);
    column(QStringLiteral("Publication Tools"), m_tools, 2);
    column(QStringLiteral("Description"), m_description, 3);
    layout->addLayout(row, 1);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("Open Report"), QDialogButtonBox::AcceptRole);
    // Wide enough for every label the button takes.
    m_ok->setMinimumWidth(m_ok->fontMetrics().horizontalAdvance(QStringLiteral("Open Diagram")) + 32);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (const Category &c : kCategories) {
        auto *item = new QListWidgetItem(QString::fromLatin1(c.name), m_categories);
        item->setData(kKindRole, c.number);
    }
    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { FillTools(); });
    connect(m_tools, &QListWidget::currentRowChanged, this, [this] { ShowToolDescription(); });
    connect(m_tools, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    m_categories->setCurrentRow(0);
}

void CPublishFinderDlg::SetToolTextsFile(const QString &path)
{
    ToolTextsOverride() = path;
}

bool CPublishFinderDlg::SelectCategory(const QString &text)
{
    const QList<QListWidgetItem *> found = m_categories->findItems(text, Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    m_categories->setCurrentItem(found.first());
    return true;
}

bool CPublishFinderDlg::SelectTool(const QString &text)
{
    const QList<QListWidgetItem *> found = m_tools->findItems(text, Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    m_tools->setCurrentItem(found.first());
    return true;
}

void CPublishFinderDlg::FillTools()
{
    m_tools->clear();
    m_description->clear();
    const int row = m_categories->currentRow();
    if (row < 0 || row >= int(std::size(kCategories)))
        return;
    const Category &category = kCategories[row];
    auto add = [this](const QString &text, int kind, int command) {
        auto *item = new QListWidgetItem(text, m_tools);
        item->setData(kKindRole, kind);
        item->setData(kCommandRole, command);
    };
    // Rows inserted sorted: gathered, sorted ignoring case, then added.
    QList<std::pair<QString, int>> sorted;
    auto addSorted = [&] {
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &x, const auto &y) { return LessNoCase(x.first, y.first); });
        for (const auto &r : sorted)
            add(r.first, r.second, 0);
        sorted.clear();
    };
    if (category.number == 13) {
        QStringList names;
        ListReportFiles(names, kRptStandard);
        for (const QString &n : names)
            sorted.append({n, kReport});
        ListReportFiles(names, kRptCustom);
        for (const QString &n : names)
            sorted.append({n + QStringLiteral(" (custom)"), kCustomReport});
        ListReportFiles(names, kRptPlugin);
        for (const QString &n : names)
            sorted.append({n + QStringLiteral(" (custom)"), kPluginReport});
        addSorted();
    } else if (category.number == 12) {
        QStringList names;
        ListQueryFiles(names, false, false, true);
        for (const QString &n : names)
            sorted.append({n, kQuery});
        QStringList custom;   // the lister adds to what the list holds
        ListQueryFiles(custom, true, true, true);
        for (const QString &n : custom)
            sorted.append({n, kCustomQuery});
        addSorted();
    } else if (category.number == 15) {
        for (const Tool &t : category.tools) {
            auto *item = new QListWidgetItem(QString::fromLatin1(t.name));
            item->setData(kKindRole, t.kind);
            item->setData(kCommandRole, t.command);
            int at = 0;
            while (at < m_tools->count() && !LessNoCase(item->text(), m_tools->item(at)->text()))
                ++at;
            m_tools->insertItem(at, item);
        }
    } else if (category.number == 16) {
        // The diagram types with no place among the key diagrams.
        for (const QString &n : DiagramTypeNames(StandardDiagramFolder()))
            if (n.compare(QLatin1String("Everyone"), Qt::CaseInsensitive) != 0 &&
                n.compare(QLatin1String("Waterfall"), Qt::CaseInsensitive) != 0 &&
                n.compare(QLatin1String("All Relatives + Indirect Relatives"), Qt::CaseInsensitive) != 0)
                sorted.append({n, kDiagramType});
        for (const QString &n : DiagramTypeNames(CustomDiagramFolder()))
            sorted.append({n + QStringLiteral(" (custom)"), kCustomDiagramType});
        addSorted();
    } else {
        QStringList reports;
        ListReportFiles(reports, kRptStandard);
        for (const Tool &t : category.tools) {
            // A numbered tool's name is the texts file's; the program's own
            // when the file has none.
            QString name = t.letter ? NumberedToolText(t.letter, t.number, "NAME") : QString();
            if (name.isEmpty())
                name = QString::fromLatin1(t.name);
            // A report or query the program does not hold is not offered.
            if (t.kind == kReport && !reports.contains(name, Qt::CaseInsensitive))
                continue;
            if (t.kind == kQuery && !QueryExists(name))
                continue;
            auto *row = new QListWidgetItem(name, m_tools);
            row->setData(kKindRole, t.kind);
            row->setData(kCommandRole, t.command);
            row->setData(kNumberRole, t.number);
        }
        // The plugin reports whose keywords name the category: the user's
        // (marked custom), then the program's own.
        const QStringList words = PluginKeywords(category.number);
        if (!words.isEmpty()) {
            if (!m_pluginListsLoaded) {
                m_customPlugins = LoadPluginReportList(CustomPluginFolder());
                m_standardPlugins = LoadPluginReportList(StandardPluginFolder());
                m_pluginListsLoaded = true;
            }
            auto matches = [&words](const QString &keywords) {
                for (const QString &w : words)
                    if (UtInCommaList(keywords, w))
                        return true;
                return false;
            };
            for (const auto &p : std::as_const(m_customPlugins))
                if (matches(p.second))
                    sorted.append({p.first + QStringLiteral(" (custom)"), kPluginReport});
            for (const auto &p : std::as_const(m_standardPlugins))
                if (matches(p.second))
                    sorted.append({p.first, kReport});
            addSorted();
        }
    }
    if (m_tools->count() > 0)
        m_tools->setCurrentRow(0);
    ShowToolDescription();
}

void CPublishFinderDlg::ShowToolDescription()
{
    QListWidgetItem *item = m_tools->currentItem();
    if (!item) {
        m_ok->setText(QStringLiteral("Open"));
        m_ok->setEnabled(false);
        m_description->clear();
        return;
    }
    m_ok->setEnabled(true);
    const int kind = item->data(kKindRole).toInt();
    const QString name = item->text();
    QString bare = name;
    if (bare.endsWith(QStringLiteral(" (custom)")))
        bare.chop(9);
    QString text;
    QString description;
    QString button = QStringLiteral("Open");
    switch (kind) {
    case kReport: {
        text = QStringLiteral("Location: Publish Menu\r\n\r\n");
        description = ToolTextFromFile(QStringLiteral("Report Descs"), name);
        if (description.isEmpty())
            description = PluginDescription(name, false);
        button = QStringLiteral("Open Report");
        break;
    }
    case kCustomReport:
        text = QStringLiteral("Location: Publish Menu (Custom Reports)\r\n\r\n");
        description = QStringLiteral("Custom report type.");
        button = QStringLiteral("Open Report");
        break;
    case kPluginReport:
        text = QStringLiteral("Location: Publish Menu (Custom Reports)\r\n\r\n");
        description = PluginDescription(bare, true);
        if (description.isEmpty())
            description = QStringLiteral("Custom report type.");
        button = QStringLiteral("Open Report");
        break;
    case kQuery:
    case kCustomQuery: {
        text = kind == kQuery ? QStringLiteral("Location: View Menu (Standard Queries)\r\n\r\n")
                              : QStringLiteral("Location: View Menu (Custom Queries)\r\n\r\n");
        CQkQuery query;
        QString error;
        if (query.Load(bare, kind == kCustomQuery, error))
            text += query.descriptionText;
        text += QStringLiteral("\r\n\r\nDouble-click on dark-text cells in the output table to locate that item in "
                               "the Property Box");
        button = QStringLiteral("Open Query");
        break;
    }
    case kSavedCharts:
        text = QStringLiteral("Location: View Menu\r\n\r\nA saved chart is a specific instance of a diagram that has "
                              "been saved using the 'Save Diagram' command on the Diagram menu.  Any diagram can be "
                              "saved as a saved chart.");
        button = QStringLiteral("Open Saved Charts Tool");
        break;
    case kBooks:
        text = QStringLiteral("Location: Publish Menu\r\n\r\nCreate as many books or booklets as you wish.  Each book "
                              "can have any combination of reports and diagrams - as many as you wish - as well as "
                              "free text, title page, table-of-contents, and an index.");
        button = QStringLiteral("Open Books Tools");
        break;
    case kWebsites:
        text = QStringLiteral("Location: Publish Menu\r\n\r\nCreate as many websites or Family Tree CD/DVDs as you "
                              "wish using the Website & Family Tree CD/DVD wizard.");
        button = QStringLiteral("Open Websites && CD/DVDs Tool");
        break;
    case kDiagramType:
        text = QStringLiteral("Location: View Menu (Standard Diagram Types)\r\n\r\n");
        description = ToolTextFromFile(QStringLiteral("Diagrams"), name);
        button = QStringLiteral("Open Diagram");
        break;
    case kNumberedTable:
        text = QStringLiteral("Location: View Menu\r\n\r\n");
        description = NumberedToolText('T', item->data(kNumberRole).toInt(), "DESC");
        button = QStringLiteral("Open");
        break;
    case kCustomDiagramType:
        text = QStringLiteral("Location: View Menu (Custom Diagram Types)\r\n\r\nCustom diagram type.");
        button = QStringLiteral("Open Diagram");
        break;
    default:
        if ((kind >= kKeyDiagram && kind <= kKeyDiagram + 8) || (kind >= kDnaDiagram && kind <= kDnaDiagram + 3)) {
            text = QStringLiteral("Location: Main toolbar or View Menu (Standard Diagram Types)\r\n\r\n");
            description = ToolTextFromFile(QStringLiteral("Diagrams"), name);
            button = QStringLiteral("Open Diagram");
        }
        break;
    }
    if (!description.isEmpty()) {
        if (Prefs::language == 1)
            UtToAmericanSpelling(description);
        text += description;
    }
    m_description->setPlainText(text);
    m_ok->setText(button);
}

void CPublishFinderDlg::accept()
{
    QListWidgetItem *item = m_tools->currentItem();
    if (!item)
        return;
    m_toolText = item->text();
    m_toolKind = item->data(kKindRole).toInt();
    m_toolCommand = item->data(kCommandRole).toInt();
    if (m_toolText.isEmpty() || m_toolKind == 0)
        return;
    QDialog::accept();
}

bool CPublishFinderDlg::OpenChosenTool(CCommandRegistry &registry) const
{
    QString name = m_toolText;
    if (name.endsWith(QStringLiteral(" (custom)")))
        name.chop(9);
    switch (m_toolKind) {
    case kReport:
    case kCustomReport:
    case kPluginReport: {
        CWindowRequest request;
        request.kind = SubViewKind::Report;
        request.verb = WindowVerb::OpenReport;
        request.name = name;
        request.number = m_toolKind == kCustomReport ? kRptCustom : m_toolKind == kPluginReport ? kRptPlugin : kRptStandard;
        return registry.OpenWindow(request);
    }
    case kDiagramType:
    case kCustomDiagramType:
        return OpenDiagramTypeWindow(name, m_toolKind == kCustomDiagramType) != nullptr;
    case kQuery:
    case kCustomQuery:
        OpenQueryInWindow(name, m_toolKind == kCustomQuery, false);
        return true;
    default:
        return m_toolCommand != 0 && registry.ExecuteCommand(m_toolCommand);
    }
}

void RegisterPublishFinder(CCommandRegistry &registry)
{
    const auto run = [&registry] {
        CPublishFinderDlg dlg(registry.MainWindow());
        if (BookExecDialog(&dlg) == QDialog::Accepted)
            dlg.OpenChosenTool(registry);
    };
    const auto update = [&registry](CCmdUI &ui) {
        ui.enabled = registry.IsDataOpen();
        if (!ui.enabled)
            ui.reason = QStringLiteral("Open a file or project first: the Publishing Tools Finder opens its reports.");
    };
    registry.AddCommand(CommandId::PublishingToolsFinder, run, update);
    // View > More Workspace Windows > Reports Window: a Report Window shows
    // one report, so the user is first offered the finder to choose it.
    registry.AddCommand(
        CommandId::ViewReportsWindow,
        [&registry] {
            if (UtMessageBox(registry.MainWindow(),
                             QStringLiteral("To view the Report Window, you must first select a report.  Do you wish "
                                            "to choose a report now using the Publishing Tools Finder?"),
                             QString(), kMbOkCancel) == kIdOk)
                registry.ExecuteCommand(CommandId::PublishingToolsFinder);
        },
        update);
}
