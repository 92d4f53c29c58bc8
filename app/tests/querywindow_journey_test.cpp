// The journey through the Query Window: prompted queries to named lists,
// flags and CSV, saving, the columns and rows pages, the split-tree helper and
// the query fonts.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"
#include "testing/modalscript.h"

// View > Query Window, "Individuals Born in a Place": the place is asked for
// (a scripted answer typed into the real parameter dialog), the Result Set
// lists the matches, the Query Menu puts the rows into a named list and sets a
// flag on them, and Save Results to File > CSV writes the golden file.
TEST_F(Journey, QueryWindow_PromptedQueryToNamedListFlagAndCsv)
{
    struct HookReset
    {
        ~HookReset()
        {
            TestModal().OnDialog({});
            TestModal().OnMenuId({});
        }
    } hookReset;
    Start();
    const QString places = Home() + QStringLiteral("/files/Places.ged");
    AppTestWriteFile(places, "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Ansel /Thorne/\n1 SEX M\n1 BIRT\n2 DATE 4 JUN 1850\n"
                             "2 PLAC Yarrow, Bexshire\n"
                             "0 @I2@ INDI\n1 NAME Briony /Thorne/\n1 SEX F\n1 BIRT\n2 DATE 1855\n2 PLAC Tolbury\n"
                             "0 @I3@ INDI\n1 NAME C\xc3\xa9line /Ashdown/\n1 SEX F\n1 BIRT\n2 PLAC Yarrow Mill\n"
                             "1 DEAT\n2 DATE 1901\n"
                             "0 TRLR\n");
    OpenFile(places);
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CQryBarWnd *bar = sub->Window()->QueryBar();
    const int entry = bar->Combo()->findText(QStringLiteral("Individuals Born in a Place"));
    ASSERT_GE(entry, 0);
    bar->Combo()->setCurrentIndex(entry);
    bar->LoadSelectedQuery();
    ASSERT_EQ(sub->Window()->GetQuery()->GetName(), QStringLiteral("Individuals Born in a Place"));

    // Run Query asks for the place first.
    m_dialogs->Push(QStringLiteral("Yarrow"));
    bar->RunAction()->trigger();
    Settle();
    CResultsWin *grid = sub->Window()->ResultGrid();
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(sub->Window()->Tabs()->currentWidget(), grid);

    // Query Menu > Add Row Records to Named List...
    TestModal().OnMenuId([](QMenu *) { return int(kQryCmdAddRowsToList); });
    TestModal().OnDialog([](QDialog *d) {
        auto *lists = dynamic_cast<CSelectNamedListDlg *>(d);
        if (!lists)
            return int(QDialog::Rejected);
        lists->listName = QStringLiteral("Born at Yarrow");
        return int(QDialog::Accepted);
    });
    bar->ShowQueryMenu();
    CNamedList *list = FindNamedList(QStringLiteral("Born at Yarrow"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);

    // Query Menu > Set Flag on Row Records... (after the menu's 500 ms toggle).
    QTest::qWait(550);
    TestModal().OnMenuId([](QMenu *) { return int(kQryCmdSetFlagOnRows); });
    TestModal().OnDialog([](QDialog *d) {
        auto *flags = dynamic_cast<CSetOrClearFlagDlg *>(d);
        if (!flags)
            return int(QDialog::Rejected);
        flags->flag = FindFlagType(QStringLiteral("Private"), true);
        return flags->flag ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    bar->ShowQueryMenu();
    const QString written = QString::fromUtf8(WriteOpenTree());
    EXPECT_EQ(written.count(QStringLiteral("\n1 _FLGS")), 2) << written.toStdString();

    // Save Results to File > Comma-Separated CSV File...: headings yes, view no.
    const QString csv = Home() + QStringLiteral("/born-in-yarrow.csv");
    Script().Push(kIdYes);
    Script().Push(kIdNo);
    m_dialogs->Push(csv);
    ASSERT_TRUE(bar->OnCommand(kQryCmdSaveCsv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(LINDOREL_SOURCE_DIR "/app/tests/data/born-in-yarrow.csv"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), golden.readAll());

    // The PDF of the Result Set: a paginated table of at least one page.
    // It first asks whether to view the file afterwards; Cancel writes nothing.
    const QString pdf = Home() + QStringLiteral("/born-in-yarrow.pdf");
    Script().Push(kIdCancel);
    EXPECT_FALSE(sub->WriteResultsPdf(pdf));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Will you wish to view the newly-created PDF file?"));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    Script().Push(kIdNo);
    ASSERT_TRUE(sub->WriteResultsPdf(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // File > Print Preview shows the Result Set's pages over the main window;
    // Close brings the Query Window's menus back.
    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    ASSERT_TRUE(m_frame->IsInPrintPreview());
    EXPECT_EQ(m_frame->PreviewFrame()->PageCount(), sub->GetPrintPageCount());
    // The pages are the query's: landscape unless the query says portrait.
    EXPECT_EQ(m_frame->PreviewFrame()->Printer()->pageLayout().orientation(),
              sub->Window()->GetQuery()->orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    // The table keeps inside the preferences' margins (half an inch each).
    const QPageLayout previewPage = m_frame->PreviewFrame()->Printer()->pageLayout();
    EXPECT_GE(previewPage.paintRect(QPageLayout::Point).left(), 35.5);
    EXPECT_LE(previewPage.paintRect(QPageLayout::Point).right(), previewPage.fullRect(QPageLayout::Point).right() - 35.5);
    QTest::mouseClick(m_frame->PreviewFrame()->Button(QStringLiteral("Close")), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(m_frame->IsInPrintPreview());
    EXPECT_EQ(m_frame->GetMenuKind(), SubViewKind::Query);
}

// The custom queries from the menus: Query Menu > Save As Custom Query makes a
// custom copy of "All Individuals" that the General page retitles; View >
// Query > New Custom Query opens the new query in the window; All Custom
// Queries runs one and deletes the other.
TEST_F(Journey, QueryWindow_SaveAsNewAndAllCustomQueries)
{
    struct HookReset
    {
        ~HookReset()
        {
            TestModal().OnDialog({});
            TestModal().OnMenuId({});
        }
    } hookReset;
    Start();
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    ASSERT_EQ(window->GetQuery()->GetName(), QStringLiteral("All Individuals"));
    EXPECT_EQ(window->KindLabel()->text(), QStringLiteral("Standard Query (read only)"));

    int listPass = 0;
    TestModal().OnDialog([&listPass](QDialog *d) {
        if (auto *save = qobject_cast<CQrySaveDlg *>(d))
            save->NameEdit()->setText(QStringLiteral("Everyone of mine"));
        else if (auto *made = qobject_cast<CQryNewDlg *>(d))
            made->NameEdit()->setText(QStringLiteral("Journey families"));
        else if (auto *list = qobject_cast<CCustomQueryListDlg *>(d)) {
            // Run the first; the dialog is asked twice (run, then delete).
            QTreeWidget *rows = list->List();
            if (listPass++ == 0) {
                rows->topLevelItem(0)->setSelected(true);
                list->Run();
            } else {
                rows->topLevelItem(1)->setSelected(true);
                CUtMessageScript sure({kIdOk});
                list->DeleteSelected();
                return int(QDialog::Rejected);
            }
            return list->result();
        }
        d->accept();
        return d->result();
    });
    TestModal().OnMenuId([](QMenu *) { return int(kQryCmdSaveAsCustom); });
    bar->ShowQueryMenu();
    ASSERT_EQ(window->GetQuery()->GetName(), QStringLiteral("Everyone of mine"));
    EXPECT_EQ(window->KindLabel()->text(), QStringLiteral("Custom Query"));
    window->GeneralPage()->TitleBox()->setText(QStringLiteral("Everyone, retitled"));
    window->GeneralPage()->CommitEdits();
    QString error;
    std::unique_ptr<CQkQuery> saved(LoadQuery(QStringLiteral("Everyone of mine"), true, error));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title.Text(), QStringLiteral("Everyone, retitled"));

    ASSERT_TRUE(Run(CommandId::QueryNewCustom));
    Settle();
    auto *opened = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->Window()->GetQuery());
    EXPECT_EQ(opened->Window()->GetQuery()->GetName(), QStringLiteral("Journey families"));

    // All Custom Queries > Run: "Everyone of mine" comes first and lists everyone.
    ASSERT_TRUE(Run(CommandId::QueryAllCustom));
    Settle();
    auto *ran = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(ran, nullptr);
    EXPECT_EQ(ran->Window()->GetQuery()->GetName(), QStringLiteral("Everyone of mine"));
    EXPECT_EQ(ran->Window()->ResultGrid()->GetRowCount(), CDataNode::GetRecordCount(0));
    // All Custom Queries > Delete: "Journey families" goes.
    ASSERT_TRUE(Run(CommandId::QueryAllCustom));
    Settle();
    EXPECT_FALSE(QFileInfo::exists(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Journey families.qkq"))));
}

// The Columns and Rows pages of a custom copy of "All Individuals": a field
// and a typed column on the Columns page; a click on the Rows tab, a filter
// on the birth date (its value through the Date Entry
// Assistant) added with Add; leaving the page with an edit pending asks
// first; Run lists only the individuals born before 1850.
TEST_F(Journey, QueryWindow_ColumnsAndRowsPagesShapeTheResult)
{
    struct HookReset
    {
        ~HookReset()
        {
            TestModal().OnDialog({});
            TestModal().OnMenuId({});
        }
    } hookReset;
    Start();
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    TestModal().OnDialog([](QDialog *d) {
        if (auto *save = qobject_cast<CQrySaveDlg *>(d))
            save->NameEdit()->setText(QStringLiteral("Born early"));
        d->accept();
        return d->result();
    });
    TestModal().OnMenuId([](QMenu *) { return int(kQryCmdSaveAsCustom); });
    bar->ShowQueryMenu();
    ASSERT_EQ(window->GetQuery()->GetName(), QStringLiteral("Born early"));

    QTabBar *tabs = window->Tabs()->tabBar();
    // Columns: the sex from the field tree with ">", an age column typed in,
    // moved up one place, then disabled from the list.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->Tabs()->indexOf(window->ColumnsPage())).center());
    ASSERT_EQ(window->Tabs()->currentWidget(), window->ColumnsPage());
    CQryPageCol *columns = window->ColumnsPage();
    CTypeTree *fields = columns->Tree();
    CTreeBoxItem *sex = nullptr;
    for (CTreeBoxItem *row = fields->HeadItem(); row && !sex; row = row->nextSibling) {
        if (row->expandState == 2)
            fields->ExpandItem(row, true);
        for (CTreeBoxItem *child = row->firstChild; child && !sex; child = child->nextSibling) {
            QString code;
            if (child->data && fields->BuildDataRef(child, code, false, false) == QStringLiteral("INDI.SEX"))
                sex = child;
        }
    }
    ASSERT_NE(sex, nullptr);
    fields->SelectItem(sex, true, true);
    fields->SetCaretItem(sex, true);
    const size_t before = window->GetQuery()->columns.size();
    QTest::mouseClick(columns->AddFieldButton(), Qt::LeftButton);
    ASSERT_EQ(window->GetQuery()->columns.size(), before + 1);
    EXPECT_EQ(window->GetQuery()->columns.back()->rawText, QStringLiteral("INDI.SEX"));
    columns->HeadingBox()->setText(QStringLiteral("Age"));
    columns->ExpressionBox()->setText(QStringLiteral("=AgeAt(%INDI%,Today())"));
    QTest::mouseClick(columns->AddButton(), Qt::LeftButton);
    ASSERT_EQ(window->GetQuery()->columns.size(), before + 2);
    columns->SelectRow(int(before + 1));
    ASSERT_TRUE(columns->MoveColumn(true));
    EXPECT_EQ(window->GetQuery()->columns[before]->heading, QStringLiteral("Age"));
    columns->SelectRow(int(before + 1));
    ASSERT_TRUE(columns->ToggleColumnEnabled());
    EXPECT_FALSE(window->GetQuery()->columns[before + 1]->enabled);
    ASSERT_TRUE(columns->ToggleColumnEnabled());

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->Tabs()->indexOf(window->RowsPage())).center());
    ASSERT_EQ(window->Tabs()->currentWidget(), window->RowsPage());
    CQryPageRow *rows = window->RowsPage();
    EXPECT_EQ(rows->TabTexts(), (QStringList{QStringLiteral("General"), QStringLiteral("Relations"),
                                             QStringLiteral("List")}));
    CFilterWndGen *gen = rows->GeneralWindow();
    gen->ExpressionBox()->setEditText(QStringLiteral("%INDI.BIRT.DATE%"));
    const int earlier = gen->OperatorBox()->findText(QStringLiteral("was earlier than"));
    ASSERT_GE(earlier, 0);
    gen->OperatorBox()->setCurrentIndex(earlier);
    emit gen->OperatorBox()->activated(earlier);
    {
        CUtDialogScript date({QStringLiteral("1 JAN 1850")});
        QTest::mouseClick(gen->DateButton(), Qt::LeftButton);
    }
    ASSERT_FALSE(gen->ValueBox()->text().isEmpty());
    // Leaving with the filter not yet added: Cancel stays, Add adds it.
    const QPoint resultTab = tabs->tabRect(window->Tabs()->indexOf(window->ResultGrid())).center();
    {
        CUtDialogScript cancel({QString()});
        QTest::mouseClick(tabs, Qt::LeftButton, {}, resultTab);
        EXPECT_EQ(window->Tabs()->currentWidget(), rows);
    }
    {
        CUtDialogScript add({QStringLiteral("add")});
        QTest::mouseClick(tabs, Qt::LeftButton, {}, resultTab);
    }
    ASSERT_EQ(window->GetQuery()->filters.size(), 1u);
    EXPECT_EQ(rows->RowCount(), 1);

    QTest::mouseClick(bar->ToolBar()->widgetForAction(bar->RunAction()), Qt::LeftButton);
    Settle();
    EXPECT_EQ(window->Tabs()->currentWidget(), window->ResultGrid());
    EXPECT_LT(window->ResultGrid()->GetRowCount(), CDataNode::GetRecordCount(0));
    EXPECT_GT(window->ResultGrid()->GetRowCount(), 0);
    // The filter is in the custom query's file.
    QString error;
    std::unique_ptr<CQkQuery> saved(LoadQuery(QStringLiteral("Born early"), true, error));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->filters.size(), 1u);
}

// File > Split Tree Helper on the sample project: a custom query finds the
// Ashworths and every other individual goes, in one step that Undo takes
// back. Then Preferences > Query Window > Fonts...: the Results Font chosen in
// the sheet reaches the open Query Window's grid.
TEST_F(Journey, QueryWindow_SplitTreeHelperAndQueryFonts)
{
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } hookReset;
    Start();
    const QByteArray before = WriteOpenTree();
    ASSERT_TRUE(before.contains("Ashworth"));
    QDir().mkpath(GetQueryFolder(true));
    QFile query(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Ashworths.qkq")));
    ASSERT_TRUE(query.open(QIODevice::WriteOnly));
    query.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\n"
                "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"Ashworth\"\r\n");
    query.close();
    TestModal().OnDialog([](QDialog *d) {
        auto *split = qobject_cast<CDeleteUnwantedRecsDlg *>(d);
        if (!split)
            return int(QDialog::Rejected);
        split->IndividualsButton(2)->click();
        split->QueryBox()->SelectQuery(QStringLiteral("Ashworths"), true);
        split->PerformButton()->click();
        return split->result();
    });
    ASSERT_TRUE(Run(CommandId::FileSplitTreeHelper));
    Settle();
    int people = 0;
    for (const CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling()) {
        QString name;
        if (const CDataNode *n = r->FindChild(TypeId::NAME))
            n->GetText(name);
        EXPECT_TRUE(name.contains(QStringLiteral("Ashworth"))) << name.toStdString();
        ++people;
    }
    EXPECT_GT(people, 0);
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(WriteOpenTree(), before);

    // Again with "Delete all [[private]] notes": a note given a private
    // passage keeps the rest of its text, and every individual stays.
    auto countPeople = [] {
        int n = 0;
        for (const CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling())
            n += r->IsDeleted() ? 0 : 1;
        return n;
    };
    const int everyone = countPeople();
    auto *note = dynamic_cast<CEditMultiNode *>(
        CDataNode::GetRecordRoot(0)->GetFirstChild()->AddChildOfType(TypeId::NOTEInline));
    ASSERT_NE(note, nullptr);
    note->SetText(QStringLiteral("Shared text [[not for cousins]] and more"));
    CDataNode::BroadcastAndCommit();
    TestModal().OnDialog([](QDialog *d) {
        auto *split = qobject_cast<CDeleteUnwantedRecsDlg *>(d);
        if (!split)
            return int(QDialog::Rejected);
        split->NoteFieldsBox()->setCurrentIndex(CDeleteUnwantedRecsDlg::kDeletePrivateText);
        split->PerformButton()->click();
        return split->result();
    });
    ASSERT_TRUE(Run(CommandId::FileSplitTreeHelper));
    Settle();
    EXPECT_EQ(note->GetValue(), QStringLiteral("Shared text and more"));
    EXPECT_EQ(countPeople(), everyone);

    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CPrefsDlg prefs(CPrefsDlg::kPageQueryWindow, m_frame);
    ASSERT_NE(prefs.GetCurrentPage(), nullptr);
    auto *fontsButton = prefs.GetCurrentPage()->findChild<QPushButton *>(QStringLiteral("2395"));
    ASSERT_NE(fontsButton, nullptr);
    TestModal().OnDialog([this](QDialog *d) {
        auto *sheet = qobject_cast<CQryOptsDlg *>(d);
        if (!sheet)
            return int(QDialog::Rejected);
        sheet->List()->setCurrentItem(sheet->List()->topLevelItem(0));
        m_dialogs->Push(QStringLiteral("-24,0,0,0,700,0,0,0,0,1,2,5,32,Serif"));
        sheet->EditSelected();
        sheet->accept();
        return sheet->result();
    });
    fontsButton->click();
    Settle();
    const QFont shown = sub->Window()->ResultGrid()->Font();
    EXPECT_TRUE(shown.bold());
    EXPECT_EQ(CQryFonts::Loaded().fonts[CQryFonts::kResults].lfHeight, 180);
}
