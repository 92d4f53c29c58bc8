// Shots: the dialogs behind the Diagram Options sheet and the text-scheme
// editors. The sheet is opened from a diagram's Options command; each page
// is pictured and each of its buttons that opens a dialog (text schemes, box
// features and conditions, line, font and colour choosers, background,
// layout and dimension options) is pressed, two levels deep. The text-scheme
// editor is opened on the default scheme: each kind of item it holds edited,
// each available item's add dialog, and the scheme cloned. Pictures are
// named "diagram-options-..." and "text-scheme-...".

#include "devtools/shots/dialogexplorer.h"

#include "diagram/options/boxfeatures.h"
#include "diagram/textschemes/textschemelist.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/ui/selectdgmtypedlg.h"
#include "model/records/indrec.h"
#include "diagram/ui/textschemes/textschemedlgs.h"

#include <QTreeWidget>

using ShotsExplore::Explore;
using ShotsExplore::Part;
using ShotsExplore::RunCatching;

// The Diagram Options sheet of the sample's descendants diagram, its pages
// and the dialogs its buttons open.
bool DiagramOptionsDialogsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CSubViewRelTree *sub = OpenSampleDiagram(s.App());
    if (!sub)
        return false;
    Spin();
    Wait(300);
    ShotsExplore::ScopedPreparer preparer;
    frame->Commands()->Update(CommandId::DiagramOptions);
    QAction *action = frame->Commands()->Action(CommandId::DiagramOptions);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "shots: Diagram Options is not enabled\n");
        return false;
    }
    RunCatching([frame] { frame->ExecuteCommand(CommandId::DiagramOptions); }, QStringLiteral("diagram-options"), 3,
                frame);
    // The Boxes page's condition editors, which "<< Add Condition" opens
    // from its menu: each kind added on a sheet of the defaults.
    CTreeOpts options = CRelTreeView::DefaultOptions();
    CSubViewRelTreeDefSink sink;
    CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &options, &sink, frame, CTreeOptsDlg::kPageBox, false,
                       nullptr, false, false, false, false);
    sheet.Start();
    sheet.setWindowModality(Qt::ApplicationModal);
    sheet.show();
    Spin();
    if (CTreePageBox *box = sheet.BoxPage()) {
        const struct
        {
            int kind;
            const char *name;
        } kinds[] = {{kCondBox, "box-type"}, {kCondGen, "generation"}, {kCondFlag, "record-flag"},
                     {kCondExpr, "expression"}};
        for (const auto &k : kinds)
            RunCatching([box, &k] { box->AddCondition(k.kind); },
                        QStringLiteral("diagram-options-boxes-add-condition-") + QString::fromLatin1(k.name), 1,
                        &sheet);
    }
    sheet.hide();
    // The diagram type dialog (a book's "Other Diagram Type..." item) on the
    // root person: it opens on a type, not blank.
    CSelectDgmTypeDlg types(frame);
    types.rootIndividual = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    types.Prepare();
    Save(&types, QStringLiteral("select-diagram-type"));
    return true;
}

// The text-scheme editor on the default scheme, its item editors and add
// dialogs, and the clone dialog.
bool TextSchemeDialogsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    CTextSchemeList schemes;
    FindTextSchemeFiles(schemes);
    CTextSchemeEntry *scheme = schemes.FindDefault();
    if (!scheme && schemes.Count() > 0)
        scheme = schemes.Entries().front().get();
    if (!scheme) {
        std::fprintf(stderr, "shots: no text scheme was found\n");
        return false;
    }
    ShotsExplore::ScopedPreparer preparer;
    {
        CNewSchemeDlg clone(&schemes, scheme, frame);
        Explore(&clone, QStringLiteral("text-scheme-clone"), 0);
    }
    CWorkWithTextSchemesDlg editor(frame, scheme);
    editor.type = scheme->standard ? 1 : 2;
    editor.setWindowModality(Qt::ApplicationModal);
    editor.show();
    Spin();
    Wait(300);
    Explore(&editor, QStringLiteral("text-scheme-editor"), 0);
    RunCatching([&editor] { editor.SelectFont(); }, QStringLiteral("text-scheme-editor-font"), 1, &editor);
    // Each kind of line the scheme holds, edited (the first line of a kind).
    QTreeWidget *used = editor.UsedList();
    QSet<QString> kinds;
    for (int row = 0; row < used->topLevelItemCount() && row < 60; ++row) {
        QTreeWidgetItem *item = used->topLevelItem(row);
        const QString kind = item->text(0).section(u' ', 0, 0);
        if (kinds.contains(kind))
            continue;
        kinds.insert(kind);
        editor.SelectRows({row});
        Spin();
        RunCatching([&editor] { editor.EditSelection(); }, QStringLiteral("text-scheme-item-") + Part(item->text(0)), 1,
                    &editor);
    }
    // Each available item's add dialog.
    QTreeWidget *available = editor.AvailableList();
    for (int row = 0; row < available->topLevelItemCount() && row < 40; ++row) {
        const QString name = QStringLiteral("text-scheme-add-") + Part(available->topLevelItem(row)->text(0));
        RunCatching([&editor, row] { editor.AddAvailableRow(row); }, name, 1, &editor);
    }
    editor.hide();
    return true;
}
