// Shots: the dialogs behind the publishing windows. The Edit Book window's
// add, edit and settings dialogs (every available item added once, every item
// edited and its Item Settings opened, the Book Settings sheet page by page);
// the website list's new-package name, the website wizard step by step with
// every contents-entry dialog and what its "..." buttons open; the Plugins
// window with what its buttons open and the plugin editor with its menus'
// dialogs. Pictures are named "book-...", "web-..." and "plugin-...".

#include "devtools/shots/dialogexplorer.h"
#include "core/appids.h"

#include "books/bookmodel.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "plugins/ui/plugineditordlgs.h"
#include "plugins/ui/plugineditorwnd.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "report/ui/newbookdlg.h"
#include "website/ui/websitelistdlg.h"
#include "website/ui/websiteui.h"
#include "website/ui/webwizard.h"
#include "website/ui/webwizcontents.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using ShotsExplore::Explore;
using ShotsExplore::ExploreDriven;
using ShotsExplore::Part;
using ShotsExplore::RunCatching;

namespace {

QString ItemRowText(const QTreeWidget *items, int row)
{
    const QTreeWidgetItem *item = items->topLevelItem(row);
    return item ? item->text(0) : QString();
}

} // namespace

// The Edit Book window of a new book, each available item added, each item
// edited and its settings opened, and the Book Settings sheet.
bool BookDialogsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    ShotsExplore::ScopedPreparer preparer;
    CBookDialogDriver driver([](QDialog &dialog) { return ExploreDriven(dialog); });
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Ashworth Family History"));
    if (!book) {
        std::fprintf(stderr, "shots: no book was made\n");
        return false;
    }
    CEditBookDlg *editor = OpenBookEditor(book, frame);
    if (!editor)
        return false;
    editor->show();
    Spin();
    Wait(300);
    Explore(editor, QStringLiteral("book-edit-book"), 0);
    for (int row = 0; row < CEditBookDlg::kRowCount; ++row) {
        QListWidgetItem *item = editor->Available()->item(row);
        const QString name = QStringLiteral("book-add-") + Part(item ? item->text() : QString::number(row));
        RunCatching([editor, row] { editor->AddRow(row); }, name, 1, editor);
        if (!FindBookEditor())
            return false;
    }
    Explore(editor, QStringLiteral("book-edit-book-filled"), 0);
    for (int i = 0; i < editor->Items()->topLevelItemCount(); ++i) {
        const QString part = Part(ItemRowText(editor->Items(), i));
        editor->SelectItem(i);
        Spin();
        RunCatching([editor] { editor->EditSelected(); }, QStringLiteral("book-edit-") + part, 1, editor);
        editor->SelectItem(i);
        Spin();
        RunCatching([editor] { editor->ItemSettings(); }, QStringLiteral("book-item-settings-") + part, 1, editor);
    }
    RunCatching([editor] { editor->BookSettings(); }, QStringLiteral("book-settings"), 1, editor);
    editor->close();
    Spin();
    return true;
}

// The websites list, a new package through its wizard (people and contact
// details given so that every step is reached), each contents entry's
// dialog and the export choice.
bool WebsiteDialogsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    ShotsExplore::ScopedPreparer preparer;
    const QString site = QStringLiteral("Ashworth Family Website");
    CWebDialogDriver driver([&site](QDialog &dialog) {
        // The new package's name is given so that its wizard opens.
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            ExploreDriven(dialog);
            name->NameEdit()->setText(site);
            name->accept();
            return name->result();
        }
        return ExploreDriven(dialog);
    });
    // The wizard's people step is given everyone so that it lets the user on.
    ShotsExplore::BeforeNext() = [](QWizard *wizard) {
        if (auto *people = qobject_cast<CWebWizPage1 *>(wizard->currentPage()))
            people->AddAll(false);
        // The contact page wants some contact details.
        if (auto *pages = qobject_cast<CWebWizPage5 *>(wizard->currentPage()))
            if (auto *email = pages->findChild<QLineEdit *>())
                email->setText(QStringLiteral("ann.ashworth@example.org"));
    };
    auto *list = qobject_cast<CWebSiteListDlg *>(s.App()->OpenToolWindow(ToolWindow::WebsiteList, true));
    if (!list) {
        std::fprintf(stderr, "shots: the websites window did not open\n");
        return false;
    }
    Spin();
    Wait(300);
    RunCatching([list] { list->OnNew(); }, QStringLiteral("web-new"), 1, list);
    // The contents step's entry dialogs: each kind of available entry added.
    {
        CWebWizSheet sheet(list, site, list->GetPackagesFolder());
        sheet.setWindowModality(Qt::ApplicationModal);
        sheet.show();
        Spin();
        for (int i = 0; i < 8 && sheet.currentPage() != sheet.ContentsPage(); ++i) {
            ShotsExplore::BeforeNext()(&sheet);
            sheet.next();
            Spin();
        }
        CWebWizPage3 *contents = sheet.ContentsPage();
        if (sheet.currentPage() == contents) {
            Wait(200);
            QSet<QString> kinds;
            QTreeWidget *available = contents->Available();
            for (int row = 0; row < available->topLevelItemCount() && row < 40; ++row) {
                const QString text = available->topLevelItem(row)->text(1).isEmpty()
                                         ? available->topLevelItem(row)->text(0)
                                         : available->topLevelItem(row)->text(1);
                // One entry of each kind (the second column names it).
                if (kinds.contains(text) && row > 1)
                    continue;
                kinds.insert(text);
                const QString name = QStringLiteral("web-contents-add-") + Part(available->topLevelItem(row)->text(0));
                RunCatching([contents, row] { contents->AddAvailable(row); }, name, 1, &sheet);
            }
            Explore(&sheet, QStringLiteral("web-contents"), 0);
        } else {
            std::fprintf(stderr, "shots: the website wizard did not reach its contents step\n");
        }
        sheet.hide();
    }
    {
        CWebSiteExportDlg exporter(WebUiHost(), list);
        Explore(&exporter, QStringLiteral("web-export"), 0);
    }
    list->close();
    Spin();
    ShotsExplore::BeforeNext() = nullptr;
    return true;
}

// The Plugins window with a plugin of each state, what its buttons open,
// and a plugin editor with its menus' dialogs.
bool PluginDialogsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    const QString folder = s.App()->AppFolder(AppFolder::Plugins);
    QDir().mkpath(folder);
    WriteFile(folder + QStringLiteral("/Birthdays and Anniversaries.qk_lua"),
              QByteArrayLiteral("--[[\n@title: Birthdays and Anniversaries\n@author: Ann Ashworth\n@version: 2\n"
                                "@type: standard\n@description: Lists the birthdays and wedding anniversaries of "
                                "the living, month by month\n]]\n\nlocal count = 0\nfor indi in "
                                "qkEnumIndividuals() do\n  count = count + 1\nend\nqkMessageBox(count)\n"));
    WriteFile(folder + QStringLiteral("/Old Census Helper.disabled_qk_lua"), QByteArrayLiteral("-- disabled\n"));
    Spin();
    ShotsExplore::ScopedPreparer preparer;
    auto *manager = qobject_cast<CPlugInDlg *>(s.App()->OpenToolWindow(ToolWindow::PluginManager, true));
    if (!manager) {
        std::fprintf(stderr, "shots: the plugins window did not open\n");
        return false;
    }
    Spin();
    Wait(300);
    manager->SetExpanded(true);
    manager->AddOrSelectRow(QStringLiteral("Birthdays and Anniversaries"));
    Spin();
    Explore(manager, QStringLiteral("plugin-manager"), 1);
    manager->close();
    Spin();
    // The editor on the plugin, and every dialog of its menus.
    CPluginEditorWnd *editor = OpenPluginEditor(folder + QStringLiteral("/Birthdays and Anniversaries.qk_lua"));
    if (!editor)
        return false;
    editor->resize(1000, 700);
    editor->show();
    Spin();
    Wait(300);
    ShotsExplore::Picture(editor, QStringLiteral("plugin-editor"));
    QSet<QAction *> seen;
    for (QAction *top : editor->menuBar()->actions()) {
        if (!top->menu())
            continue;
        for (QAction *action : top->menu()->actions()) {
            const QString text = action->text().remove(u'&').split(u'\t').first().trimmed();
            if (action->menu() || seen.contains(action) || !ShotsExplore::OpensDialog(text)
                || text.startsWith(QLatin1String("Open")) || text.startsWith(QLatin1String("Save")))
                continue;
            seen.insert(action);
            editor->activateWindow();
            Spin();
            RunCatching([action] { action->trigger(); }, QStringLiteral("plugin-editor-") + Part(text), 1, editor);
        }
    }
    // The dialogs of a debugging run and of the help look-up, made as their
    // openers make them.
    {
        CPluginVarDlg variable(editor, QStringLiteral("count"), QStringLiteral("Local"), QStringLiteral("42"));
        Explore(&variable, QStringLiteral("plugin-editor-inspect-variable"), 0);
    }
    {
        QString name = QStringLiteral("qkGetItemText");
        const QString letters = LookUpApiHelp(name);
        CChooseHelpPageDlg help(editor, name, letters.isEmpty() ? QStringLiteral("FP") : letters);
        Explore(&help, QStringLiteral("plugin-editor-choose-help-page"), 0);
    }
    RunCatching([editor] { editor->close(); }, QStringLiteral("plugin-editor-closing"), 0, editor);
    DestroyAllPluginEditors();
    Spin();
    return true;
}
