// Shots: The Query Window: its pages, custom queries, the split-tree helper, the
// multi-record selector and the expression dialog.

#include "devtools/shots/shots.h"

#include <QScrollBar>

// The Query Window's full strength: the parameter dialog with four editor
// kinds, the Result Set of a prompted query, the Query Menu, and the Result
// Set printed to a PDF file (query-results.pdf, to be turned into a picture
// with pdftoppm).
bool QueryWindowScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    // A query whose filters ask for a text, a date, a sex and an individual.
    const QString folder = s.Home() + QStringLiteral("/shot-queries");
    QDir().mkpath(folder);
    WriteFile(folder + QStringLiteral("/Four Prompts.qkq"),
              "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
              "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
              "FILTER=GEN,ADD,IF,Y,\"Birth place contains\",\"INDI.BIRT.PLAC\",,\"contains\"\r\n"
              "FILTER=GEN,EXC,UNLESS,Y,\"Born after\",\"INDI.BIRT.DATE\",,\">\"\r\n"
              "FILTER=GEN,EXC,UNLESS,Y,\"Sex is\",\"INDI.SEX\",,\"=\"\r\n"
              "FILTER=REL,EXC,UNLESS,Y,\"Descendants of\",DESC,,\r\n");
    CQkQuery prompts;
    QString error;
    if (prompts.Load(QStringLiteral("Four Prompts"), true, error, folder + QStringLiteral("/Four Prompts.qkq"))) {
        CQryParamsDlg dialog(frame, prompts);
        if (dialog.EditorCount() == 4) {
            dialog.Editor(0)->SetEntryText(QStringLiteral("England"));
            dialog.Editor(1)->SetEntryText(QStringLiteral("May 1850"));
            dialog.Editor(2)->SetEntryText(QStringLiteral("Female"));
        }
        Save(&dialog, QStringLiteral("query-parameters"));
        dialog.reject();
    }

    CQryBarWnd *bar = sub->Window()->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    bar->RunAction()->trigger();
    Spin();
    CResultsWin *grid = sub->Window()->ResultGrid();
    grid->SetCaret(2, 0);
    grid->SetCaret(4, 1, true);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-result-set.png"));
    // The Query Menu under its button.
    ShootNextMenu(frame, QStringLiteral("query-menu.png"));
    bar->ShowQueryMenu();
    Spin();
    // View > Query: the shipped queries under their groups, the Places group open.
    {
        QMenu menu(frame);
        frame->BuildDynamicMenu(&menu, CommandId::ViewQueryWindow);
        menu.popup(frame->mapToGlobal(QPoint(120, 60)));
        Spin();
        QMenu *places = nullptr;
        for (QAction *a : menu.actions())
            if (a->menu() && a->text() == QLatin1String("Places"))
                places = a->menu();
        if (places) {
            menu.setActiveAction(places->menuAction());
            places->popup(menu.mapToGlobal(QPoint(menu.width() - 4, menu.actionGeometry(places->menuAction()).top())));
            Spin();
        }
        QPixmap shot = frame->grab();
        QPainter p(&shot);
        p.drawPixmap(frame->mapFromGlobal(menu.mapToGlobal(QPoint(0, 0))), menu.grab());
        if (places)
            p.drawPixmap(frame->mapFromGlobal(places->mapToGlobal(QPoint(0, 0))), places->grab());
        p.end();
        shot.save(g_out + QStringLiteral("/query-groups-menu.png"));
        if (places)
            places->close();
        menu.close();
    }
    // Sorted by birth date, descending, then printed.
    grid->SortByColumn(1, true);
    sub->WriteResultsPdf(g_out + QStringLiteral("/query-results.pdf"));
    return true;
}

// File > Split Tree Helper with its notes choice on the private passages.
bool SplitTreeScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CDeleteUnwantedRecsDlg dialog(frame);
    dialog.NoteFieldsBox()->setCurrentIndex(CDeleteUnwantedRecsDlg::kDeletePrivateText);
    Save(&dialog, QStringLiteral("split-tree-helper"));
    dialog.reject();
    return true;
}

// The custom queries: the General page of a custom copy of "All Individuals"
// (grouped, with a description), the Save As, New Custom Query, Add Group and
// Custom Queries dialogs, and the Query Window fonts sheet.
bool CustomQueriesScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    {
        CQrySaveDlg save(frame, window->GetQuery());
        save.NameEdit()->setText(QStringLiteral("Everyone in the tree"));
        Save(&save, QStringLiteral("query-save-as"));
        save.accept();
    }
    bar->SyncQueryList();
    window->RefreshPages();
    CQkQuery *query = window->GetQuery();
    query->descriptionText = QStringLiteral("Every individual of the file, by name.\r\nA copy of the standard query.");
    query->group[0] = QStringLiteral("People | Everyone");
    window->StoreQueryChanges();
    window->RefreshPages();
    window->SelectPage(window->GeneralPage());
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-general-custom.png"));
    // A standard query's General page: the blue label, the type fixed.
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("Individuals Born in a Place")));
    bar->LoadSelectedQuery();
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-general-standard.png"));
    {
        CQryNewDlg made(frame);
        made.NameEdit()->setText(QStringLiteral("Families by marriage"));
        made.TypeBox()->setCurrentIndex(made.TypeBox()->findData(1));
        Save(&made, QStringLiteral("query-new-custom"));
        made.reject();
    }
    {
        CQryAddGroupDlg group(frame);
        group.text = QStringLiteral("Events | Marriages");
        Save(&group, QStringLiteral("query-add-group"));
        group.reject();
    }
    {
        CCustomQueryListDlg list(frame);
        if (list.List()->topLevelItemCount() > 0)
            list.List()->topLevelItem(0)->setSelected(true);
        Save(&list, QStringLiteral("query-custom-list"));
        list.reject();
    }
    {
        CQryOptsDlg fonts(QStringLiteral("Fonts"), frame);
        fonts.List()->setCurrentItem(fonts.List()->topLevelItem(1));
        Save(&fonts, QStringLiteral("query-fonts"));
        fonts.reject();
    }
    {
        CQrySelectDlg select(frame, false);
        select.List()->setCurrentRow(2);
        Save(&select, QStringLiteral("query-select"));
        select.reject();
    }
    return true;
}

// The Columns and Rows pages of a custom copy of "All Individuals": a typed
// column with a field of the tree chosen; a general, a relationship and a
// list filter in the list, each shown on its own tab.
bool QueryPagesScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    if (!window->GetQuery() || !window->GetQuery()->Save(QStringLiteral("Shots rows"), true))
        return false;
    bar->FillQueryList();
    bar->SyncQueryList();
    window->RefreshPages();
    window->SelectPage(window->RowsPage());
    CQryPageRow *page = window->RowsPage();
    CFilterWndGen *gen = page->GeneralWindow();
    gen->ExpressionBox()->setEditText(QStringLiteral("%INDI.BIRT.DATE%"));
    gen->OperatorBox()->setCurrentIndex(gen->OperatorBox()->findText(QStringLiteral("was later than")));
    emit gen->OperatorBox()->activated(gen->OperatorBox()->currentIndex());
    gen->ValueBox()->setText(QStringLiteral("1 JAN 1850"));
    page->AddFilter();
    page->SelectTab(CQryPageRow::kTabRelations);
    page->RelationsWindow()->GenerationsBox()->setText(QStringLiteral("3"));
    page->RelationsWindow()->LabelBox()->setText(QStringLiteral("Ancestors of"));
    page->AddFilter();
    page->SelectTab(CQryPageRow::kTabList);
    page->ListWindow()->ListBox()->setEditText(QStringLiteral("Bookmarks"));
    page->AddFilter();
    // The Columns page: a typed column, the sex chosen in the field tree.
    window->SelectPage(window->ColumnsPage());
    CQryPageCol *columns = window->ColumnsPage();
    columns->HeadingBox()->setText(QStringLiteral("Age"));
    columns->ExpressionBox()->setText(QStringLiteral("=AgeAt(%INDI%,Today())"));
    columns->AddColumn();
    columns->SelectRow(1);
    CTypeTree *fields = columns->Tree();
    for (CTreeBoxItem *row = fields->HeadItem(); row; row = row->nextSibling) {
        if (row->expandState == 2)
            fields->ExpandItem(row, true);
        for (CTreeBoxItem *child = row->firstChild; child; child = child->nextSibling) {
            QString code;
            if (child->data && fields->BuildDataRef(child, code, false, false) == QStringLiteral("INDI.SEX")) {
                fields->SelectItem(child, true, true);
                fields->SetCaretItem(child, true);
            }
        }
    }
    columns->SetDescriptionMode(CQryPageCol::kBoth);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-columns.png"));
    window->SelectPage(window->RowsPage());
    const char *const names[] = {"query-rows-general", "query-rows-relations", "query-rows-list"};
    for (int row = 0; row < 3; ++row) {
        page->SelectRow(row);
        Spin();
        frame->grab().save(g_out + QStringLiteral("/") + QLatin1String(names[row]) + QStringLiteral(".png"));
    }
    window->GetQuery()->DeleteFile();
    return true;
}

// The multi-record selector for families with three families chosen, and for
// individuals on its records page; Configure Columns for the individuals'
// list and for a named list.
bool SelectorScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    {
        CSelectorDlg families(1, frame);
        if (!families.Prepare())
            return false;
        std::vector<CDataNode *> chosen;
        for (CDataNode *r = CDataNode::GetRecordRoot(1)->GetFirstChild(); r && chosen.size() < 3; r = r->GetNextSibling())
            chosen.push_back(r);
        families.AddRecords(chosen);
        Save(&families, QStringLiteral("selector-families"));
    }
    {
        // Configure Columns for the individuals' list, the birth date added.
        CConfigColsDlg records(frame);
        records.SetTarget(CConfigColsDlg::kRecordsList, 0);
        if (!records.Prepare())
            return false;
        if (QTreeWidgetItem *birth = records.FindOffered(QStringLiteral("Birth Date"))) {
            records.OfferedBox()->setCurrentItem(birth);
            birth->setSelected(true);
            records.AddSelected();
        }
        Save(&records, QStringLiteral("configure-columns-individuals"));
        CreateNamedListIfAbsent(QStringLiteral("Bookmarks"), false);
        CConfigColsDlg list(frame);
        list.SetTarget(CConfigColsDlg::kNamedList, -1, QStringLiteral("Bookmarks"));
        if (!list.Prepare())
            return false;
        Save(&list, QStringLiteral("configure-columns-named-list"));
    }
    {
        CSelectorDlg individuals(0, frame);
        if (!individuals.Prepare())
            return false;
        individuals.AddRecords({CDataNode::GetRecordRoot(0)->GetFirstChild()});
        Save(&individuals, QStringLiteral("selector-individuals"));
        // Scrolled sideways to its end, the records list shows its last columns whole.
        QScrollBar *sideways = individuals.AvailableGrid()->Box()->horizontalScrollBar();
        sideways->setValue(sideways->maximum());
        Save(&individuals, QStringLiteral("selector-individuals-scrolled"));
    }
    return true;
}

// The selector's other sources: the named-lists page of an individuals'
// selector, the media selector's thumbnails, the generations question of
// "Add Relatives...", the dialog of a name dropped on the Property Box, and
// a record grid with its close-relatives pane below the rows.
bool SelectorSourcesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    CIndRec *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    {
        CNamedList *list = FindOrCreateNamedList(QStringLiteral("Root's family"), false);
        if (list && list->GetCount() == 0) {
            list->AddRecord(root, false, true);
            for (CFamRec *f = root->GetNextSpouseFamily(); f; f = root->GetNextSpouseFamily(f))
                for (CIndRec *p : {f->GetPartner1(), f->GetPartner2()})
                    if (p)
                        list->AddRecord(p, false, true);
        }
        CSelectorDlg individuals(0, frame);
        if (!individuals.Prepare())
            return false;
        individuals.SelectPage(individuals.NamedListsPage());
        if (list)
            individuals.NamedListsPane()->SelectList(list);
        individuals.AddAll();
        Save(&individuals, QStringLiteral("selector-named-lists"));
    }
    {
        CSelectorDlg media(7, frame);
        if (!media.Prepare())
            return false;
        if (media.ThumbnailsPage() >= 0)
            media.SelectPage(media.ThumbnailsPage());
        Save(&media, QStringLiteral("selector-media-thumbnails"), 900);
    }
    {
        // The media viewer beside the selection shows its only selected record.
        CSelectorDlg media(7, frame);
        media.prefillFromActive = false;
        if (!media.Prepare())
            return false;
        media.AddAll();
        if (CTreeBoxItem *first = media.SelectionGrid()->Box()->FirstShownItem()) {
            media.SelectionGrid()->Box()->DeselectAll(nullptr, true, false);
            media.SelectionGrid()->Box()->SelectItem(first, true, true);
            media.SelectionGrid()->Box()->SetCaretItem(first, true);
        }
        media.SelectionGrid()->OnSetFocus(media.SelectionGrid()->Box());
        Save(&media, QStringLiteral("selector-media-viewer"), 900);
    }
    {
        CSelRelsDlg generations(frame);
        generations.subject = root;
        generations.ancestors = false;
        if (generations.Initialise()) {
            generations.CountEdit()->insert(QStringLiteral("3"));
            Save(&generations, QStringLiteral("selector-add-descendants"));
        }
    }
    {
        CAddNamedRelativeDlg named(frame, CAddNamedRelativeDlg::kChild);
        named.name = QStringLiteral("Emily Ashworth");
        named.individual = root;
        if (named.Initialise())
            Save(&named, QStringLiteral("add-named-relative"));
    }
    {
        QWidget holder;
        holder.resize(460, 520);
        CTagGrid grid(&holder);
        grid.Create(true, 0, Rect(0, 0, 460, 520), &holder, 87, false, 0, 0, nullptr, false, false,
                    unsigned(std::max(0, GetRecordFilterBarTemplate(0, true))), false, CTagGrid::kOptionClosePane);
        grid.SetRecordType(GetRecordTypeNode(0));
        grid.SetRecord(CDataNode::GetRecordRoot(0));
        grid.setGeometry(0, 0, 460, 520);
        grid.SelectObjectRow(root);
        Save(&holder, QStringLiteral("grid-close-relatives-pane"));
    }
    return true;
}

// The expression dialog of diagram box conditions, opened on a condition.
bool ExprDlgScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CExprDlg dialog(frame);
    dialog.recordKindMask = 1;
    dialog.expression = QStringLiteral("=Exists(%INDI.BIRT%)");
    Save(&dialog, QStringLiteral("expression-dialog"));
    return true;
}
