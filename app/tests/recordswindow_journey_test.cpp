// The journey through the Records Window and the record tools: columns,
// named lists, a picked data reference, find and replace, reordering, record
// ids and the fact sets.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "propbox/pages/proppageall.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/taggrid.h"
#include "testing/modalscript.h"

#include <QTreeWidget>

// Lists > Configure Columns on the Individuals tab: "Birth Date" and the
// Bookmarks membership column added in the dialog, OK; the grid's headings
// show them at once.
TEST_F(Journey, RecordsWindow_ConfigureColumnsAddsColumnsToTheGrid)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    grid->FocusGrid();
    QApplication::processEvents();
    CreateNamedListIfAbsent(QStringLiteral("Bookmarks"), true);
    bool shown = false;
    TestModal().OnDialog([&shown](QDialog *d) {
        auto *dialog = qobject_cast<CConfigColsDlg *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown = true;
        for (const char *offered : {"Birth Date", "\"Bookmarks\""}) {
            QTreeWidgetItem *row = dialog->FindOffered(QString::fromLatin1(offered));
            if (!row)
                continue;
            dialog->OfferedBox()->setCurrentItem(row);
            row->setSelected(true);
            dialog->AddSelected();
        }
        dialog->accept();
        return dialog->result();
    });
    const bool ran = Run(CommandId::ListsConfigureColumns);
    TestModal().OnDialog({});
    ASSERT_TRUE(ran);
    ASSERT_TRUE(shown);
    Settle();
    QStringList headings;
    for (int i = 0; i < grid->Header()->GetColumnCount(); ++i)
        headings << grid->Header()->GetColumn(i)->text;
    EXPECT_TRUE(headings.contains(QStringLiteral("Birth Date"))) << headings.join(u'|').toStdString();
    EXPECT_TRUE(headings.contains(QStringLiteral("\"Bookmarks\""))) << headings.join(u'|').toStdString();
    CPrefs::SetDefaultColumnSet(0);
}

// The named-lists pane through the Lists menu: the pane shown, a new list
// made through its dialog, F4 from the Individuals tab adding the selected
// person, and the list in the saved file's header.
TEST_F(Journey, RecordsWindow_NamedListsPaneNewListAndF4_Saved)
{
    Start();
    ASSERT_TRUE(Run(kCmdRecordsWindow));
    CRecordsSubView *sub = RecordsWindow();
    ASSERT_NE(sub, nullptr);
    CRecordsWnd *window = sub->Window();
    if (window->IsListsPaneVisible())
        ASSERT_TRUE(Run(CommandId::ListsNamedListsPane));
    ASSERT_TRUE(Run(CommandId::ListsNamedListsPane));
    ASSERT_TRUE(window->IsListsPaneVisible());
    TestModal().OnDialog([](QDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("1178"));
        if (!name)
            return int(QDialog::Rejected);
        name->setText(QStringLiteral("Journey people"));
        dialog->accept();
        return dialog->result();
    });
    const bool made = Run(CommandId::ListsNewNamedList);
    TestModal().OnDialog({});
    ASSERT_TRUE(made);
    CNamedList *list = FindNamedList(QStringLiteral("Journey people"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(window->NamedListsPane()->GetCurrentList(), list);
    CRecListsWnd *lists = window->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(0));
    CTagGrid *grid = lists->Grid(0);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    grid->SelectRow(row, false, true, true);
    grid->FocusGrid();
    QApplication::processEvents();
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    ASSERT_TRUE(Run(CommandId::ListsAddToNamedList));
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItems().front().record, person);
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_sample);
    const QByteArray ids = "2 _IDS I" + QByteArray::number(person->GetRecordId());
    EXPECT_TRUE(saved.contains("1 _LIST Journey people"));
    EXPECT_TRUE(saved.contains(ids));

    // Closed and opened again through the menus, the list holds the person.
    const int id = person->GetRecordId();
    ASSERT_TRUE(Run(kCmdCloseProject));
    OpenFile(m_sample);
    CNamedList *reopened = FindNamedList(QStringLiteral("Journey people"));
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetCount(), 1);
    EXPECT_EQ(reopened->GetItems().front().record->GetRecordId(), id);
}

// Tools > Preferences, the Property Box page, Captions..., then "<< Insert
// Data Ref" beside the family caption: the Data Reference Assistant opens for
// families and the picked reference goes into the caption's edit. (The
// command runs the Preferences modally, which a screenless test platform
// answers at once, so the step builds the dialog the command builds.)
TEST_F(Journey, PreferencesCaptionTakesAPickedDataReference)
{
    Start();
    ASSERT_TRUE(Enabled(CommandId::ToolsPreferences));
    CPrefsDlg prefs(6, m_frame);
    CPrefsPage *page = prefs.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    auto *captionsButton = page->findChild<QPushButton *>(QStringLiteral("1702"));
    ASSERT_NE(captionsButton, nullptr);
    quint32 offered = 0;
    QString inEdit;
    CProjectModalDriver user([&](QDialog &dialog) {
        auto *picker = dynamic_cast<CDataRefDlg *>(&dialog);
        if (!picker || !picker->Tree())
            return int(QDialog::Rejected);
        dialog.show();
        CTypeTree *tree = picker->Tree();
        for (CTreeBoxItem *r = tree->HeadItem(); r; r = r->nextSibling)
            if (const CTypeNode *type = CTypeTree::RowType(r))
                offered |= type->GetRecordKindMask();
        // The family's marriage date, picked in the tree.
        CTreeBoxItem *family = tree->HeadItem();
        while (family && !(CTypeTree::RowType(family) && CTypeTree::RowType(family)->GetRecordKind() == 1))
            family = family->nextSibling;
        if (!family)
            return int(QDialog::Rejected);
        tree->ExpandItem(family, true, 1);
        CTreeBoxItem *events = nullptr;
        for (CTreeBoxItem *g = family->firstChild; g && !events; g = g->nextSibling)
            if (!CTypeTree::RowType(g) && tree->RowText(g) == QLatin1String("Events"))
                events = g;
        if (!events)
            return int(QDialog::Rejected);
        tree->ExpandItem(events, true, 1);
        for (CTreeBoxItem *c = events->firstChild; c; c = c->nextSibling)
            if (CTypeTree::RowType(c) && CTypeTree::RowType(c)->TypeId() == TypeId::MARR)
                tree->SetCaretItem(c, true);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("1013")), Qt::LeftButton);
        return dialog.result();
    });
    QTimer::singleShot(0, [&] {
        auto *captions = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(captions, nullptr);
        auto *edit = captions->findChild<QLineEdit *>(QStringLiteral("1439"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("Family "));
        edit->setCursorPosition(edit->text().size());
        QTest::mouseClick(captions->findChild<QPushButton *>(QStringLiteral("1704")), Qt::LeftButton);
        inEdit = edit->text();
        captions->reject();
    });
    QTest::mouseClick(captionsButton, Qt::LeftButton);
    EXPECT_EQ(offered, quint32(2));   // families only
    EXPECT_EQ(inEdit, QStringLiteral("Family %FAM.MARR[1]%"));
}

// The record tools from their menus on the sample project: Find lists the
// Ashworths; Find and Replace changes them in one step that Undo takes back
// to the very file written before; Re-order runs to its closing message;
// Record Identifiers opens on the individuals.
TEST_F(Journey, RecordTools_FindReplaceUndoReorderAndRecordIds)
{
    Start();
    const QByteArray before = WriteOpenTree();

    ASSERT_TRUE(Run(CommandId::EditFind));
    auto *find = qobject_cast<CQkFindDlg *>(m_app->GetToolWindow(ToolWindow::Find));
    ASSERT_TRUE(find);
    find->findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
    find->FindNow();
    EXPECT_GT(find->MatchCount(), 0);
    EXPECT_TRUE(find->StatusText().startsWith(QStringLiteral("Matches: ")));
    // Locate takes the Property Box to the found field itself, on the All
    // tab when asked: the field's record, with the caret on the field.
    {
        auto *results = find->findChild<QTreeWidget *>();
        ASSERT_TRUE(results);
        ASSERT_GT(results->topLevelItemCount(), 0);
        const QList<CDataNode *> fields = find->ResultFields();
        ASSERT_FALSE(fields.isEmpty());
        results->setCurrentItem(results->topLevelItem(0));
        results->topLevelItem(0)->setSelected(true);
        find->LocateSelected(true);
        Settle();
        auto *box = qobject_cast<CPropertyDlg *>(m_app->GetToolWindow(ToolWindow::PropertyBox));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->GetRecord(), fields.first()->GetOwnerRecord());
        auto *all = qobject_cast<CQkPropPageAll *>(box->GetCurrentPage());
        ASSERT_TRUE(all);
        ASSERT_TRUE(all->Grid());
        EXPECT_EQ(all->Grid()->GetCaretObject(), fields.first());
    }
    find->close();
    Settle();

    // Find and Replace, all at once, then Undo.
    TestModal().OnDialog([](QDialog *dialog) {
        if (auto *options = qobject_cast<CQkSearchReplaceDlg *>(dialog)) {
            options->findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
            options->findChild<QLineEdit *>(QStringLiteral("2562"))->setText(QStringLiteral("Ashton"));
            options->findChild<QCheckBox *>(QStringLiteral("1642"))->setChecked(false);
            options->accept();
            return options->result();
        }
        return int(QDialog::Rejected);
    });
    {
        CUtMessageScript messages({kIdNo});
        ASSERT_TRUE(Run(CommandId::EditFindAndReplace));
        EXPECT_TRUE(messages.Texts().value(0).contains(QStringLiteral("replacements have been made in")));
    }
    const QByteArray replaced = WriteOpenTree();
    EXPECT_LT(replaced.count("Ashworth"), before.count("Ashworth"));
    EXPECT_GT(replaced.count("Ashton"), before.count("Ashton"));
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    EXPECT_EQ(undo, QStringLiteral("Find and Replace"));
    ASSERT_TRUE(Run(kCmdUndo));
    EXPECT_EQ(WriteOpenTree(), before);

    // Re-order without prompting, no list.
    TestModal().OnDialog([](QDialog *dialog) {
        if (auto *options = qobject_cast<CReorderDlg *>(dialog)) {
            options->findChild<QCheckBox *>(QStringLiteral("1642"))->setChecked(false);
            options->accept();
            return options->result();
        }
        return int(QDialog::Rejected);
    });
    {
        CUtMessageScript messages;
        ASSERT_TRUE(Run(CommandId::ToolsReorderData));
        EXPECT_TRUE(messages.Texts().value(0).startsWith(QStringLiteral("Re-ordering complete.")));
    }

    // Record Identifiers opens on the record kinds; Close changes nothing.
    bool opened = false;
    TestModal().OnDialog([&opened](QDialog *dialog) {
        if (auto *base = dynamic_cast<CRecDlgBase *>(dialog))
            base->Initialise();
        auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("1103"));
        opened = kinds && kinds->count() == 11;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(CommandId::ToolsRecordIdentifiers));
    EXPECT_TRUE(opened);
    TestModal().OnDialog({});
}

// Tools > Fact Types... > Fact Sets...: the fact-sets dialog opens over the
// Fact Types dialog and lists the Standard set and the shipped "Extended Set"
// as system sets, in that order, both of which can be reset.
TEST_F(Journey, FactTypesOpensTheFactSetsDialog)
{
    Start();
    QStringList rows;
    bool resetAllowed = false, extendedResetAllowed = false;
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *sets = qobject_cast<CGroupsDlg *>(dialog)) {
            sets->Initialise();
            rows = sets->RowTexts();
            auto *reset = sets->findChild<QPushButton *>(QString::number(CGroupsDlg::kResetId));
            sets->SelectRow(int(rows.indexOf(QStringLiteral("Standard\tSystem"))));
            resetAllowed = reset->isEnabled();
            sets->SelectRow(int(rows.indexOf(QStringLiteral("Extended Set\tSystem"))));
            extendedResetAllowed = reset->isEnabled();
        }
        return int(QDialog::Rejected);
    });
    {
        CUtDialogScript script({QStringLiteral("1707")});
        ASSERT_TRUE(Run(CommandId::ToolsFactTypes));
    }
    TestModal().OnDialog({});
    EXPECT_TRUE(rows.contains(QStringLiteral("Standard\tSystem"))) << rows.join(u',').toStdString();
    EXPECT_LT(rows.indexOf(QStringLiteral("Standard\tSystem")), rows.indexOf(QStringLiteral("Extended Set\tSystem")))
        << rows.join(u',').toStdString();
    EXPECT_TRUE(resetAllowed);
    EXPECT_TRUE(extendedResetAllowed);
    // Its fact types are offered with the others.
    CFactType *service = CFactType::Find(QStringLiteral("EVEN-MILITARY_SERVICE"), false, false);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Set()->Name(), QStringLiteral("Extended Set"));
}
