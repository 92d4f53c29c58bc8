// View > Publish's report submenus, filled when they open: the standard
// reports of each catalog category (Narrative, Outline, Record Detail,
// Special Data, Miscellaneous) and the Custom Reports (the user's
// definitions and the report plugins, with Delete Custom Report after
// them). A report chosen asks for its subjects, then shows in a Report
// Window.

#include "report/ui/reportui.h"

#include "core/appids.h"
#include "core/utfile.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "ui/commands/commandids.h"
#include "ui/commands/menucontainers.h"

#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// The standard reports of one catalog category, in the sorted order of the
// standard folder (a report the catalog does not list is miscellaneous). The
// shipped definitions are copied into the folder first.
QStringList standardReportsOf(int category)
{
    QStringList files;
    ListReportFiles(files, kRptStandard);
    QStringList kept;
    for (const QString &name : files)
        if (GetReportCategory(name) == category)
            kept << name;
    return kept;
}

// Custom Reports: the custom definitions merged with the report plugins,
// sorted ignoring case (files first among equal names).
QList<QPair<QString, int>> customReportEntries(const CMenuContainerRegistry &containers)
{
    const QString folder = containers.AppFolderPath(AppFolder::ReportsCustom);
    QStringList files;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        UtListFiles(&files, folder + QStringLiteral("/*.qkr"), QStringLiteral("qkr"), true);
    QStringList plugins;
    ListReportFiles(plugins, kRptPlugin);
    QList<QPair<QString, int>> entries;
    for (const QString &name : files)
        entries.append({name, kRptCustom});
    for (const QString &name : plugins)
        entries.append({name, kRptPlugin});
    std::stable_sort(entries.begin(), entries.end(), [](const QPair<QString, int> &a, const QPair<QString, int> &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

} // namespace

void RegisterReportMenuContainers(CCommandRegistry &registry)
{
    CMenuContainerRegistry *containers = MenuContainersOf(registry);
    if (!containers)
        return;
    containers->AddLockableKind(SubViewKind::Report, QStringLiteral("Report"));
    // Each category's submenu holds the ids up to where the next one's start.
    const struct
    {
        int first, last, category;
    } categories[] = {
        {CommandId::ReportsMiscellaneousFirst, CommandId::ReportsRecordDetailFirst - 1, 5},
        {CommandId::ReportsRecordDetailFirst, CommandId::ReportsSpecialDataFirst - 1, 3},
        {CommandId::ReportsSpecialDataFirst, CommandId::ReportsNarrativeFirst - 1, 4},
        {CommandId::ReportsNarrativeFirst, CommandId::ReportsOutlineFirst - 1, 1},
        {CommandId::ReportsOutlineFirst, CommandId::CustomReportsFirst - 1, 2},
    };
    for (const auto &c : categories) {
        CMenuContainer reports;
        reports.first = c.first;
        reports.last = c.last;
        reports.fill = [containers, c](QMenu &menu) {
            const QStringList files = standardReportsOf(c.category);
            int count = 0;
            for (int i = 0; i < files.size() && c.first + i <= c.last; ++i, ++count)
                containers->AddListItem(menu, c.first + i, MenuItemText(files[i]));
            if (count == 0)
                containers->AddEmptyItem(menu, c.first);
        };
        reports.run = [c](int id) {
            // The same list as the submenu's: the (id - first)-th report of its category.
            const QStringList files = standardReportsOf(c.category);
            const int index = id - c.first;
            if (index < files.size())
                OpenReportFile(files[index], kRptStandard);   // asks for the subjects, then shows it
        };
        containers->AddMenuContainer(c.first, std::move(reports));
    }

    CMenuContainer custom;
    custom.first = CommandId::CustomReportsFirst;
    custom.last = CommandId::ReportsLast;
    custom.fill = [containers](QMenu &menu) {
        const auto files = customReportEntries(*containers);
        for (int i = 0; i < files.size() && CommandId::CustomReportsFirst + i <= CommandId::ReportsLast; ++i)
            containers->AddListItem(menu, CommandId::CustomReportsFirst + i, MenuItemText(files[i].first));
        if (files.isEmpty())
            containers->AddEmptyItem(menu, CommandId::CustomReportsFirst);
        menu.addSeparator();
        if (QAction *remove = containers->CommandAction(CommandId::DeleteCustomReport))
            menu.addAction(remove);
    };
    custom.run = [containers](int id) {
        const auto files = customReportEntries(*containers);
        const int index = id - CommandId::CustomReportsFirst;
        if (index < files.size())
            OpenReportFile(files[index].first, files[index].second);
    };
    containers->AddMenuContainer(CommandId::CustomReportsFirst, std::move(custom));
}
