// The journey through notes: links dropped and added, research notes in the
// Note Window and their format bar, hints, tables, autotext and hashtags.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"
#include "app/appservices.h"
#include "testing/modalscript.h"

// An individual's drag data dropped into a note's text in the Property Box
// becomes a record link: stored with its link child when the focus leaves,
// saved, and taken away again by one Undo.
TEST_F(Journey, PersonDroppedIntoNote_BecomesLinkSaved)
{
    Start();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CNoteRec *note = added.note;
    CQkRichEditCtrl *rich = added.field->RichEdit();
    QApplication::setActiveWindow(added.box->window());
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Letter from"));
    CRecordNode *person = FindRecordById(0, 1);
    ASSERT_TRUE(person);
    QString name;
    person->GetDisplayText(name, 0);

    // The drag as the Records Window's grid makes it, dropped at the end.
    QMimeData mime;
    mime.setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList({person}));
    QTextCursor end(rich->document());
    end.movePosition(QTextCursor::End);
    const QPoint at = rich->cursorRect(end).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rich->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rich->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rich->viewport(), &drop);
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Letter from ") + name);

    const int steps = CUndoLog::GetStepCount();
    FocusBackToMainWindow();
    const QString stored = StoredNoteText(note);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("Letter from <rec=1,"))) << stored.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("Letter from <rec=1,")) << saved.right(400).toStdString();

    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    const QString after = StoredNoteText(note);
    EXPECT_FALSE(after.contains(QStringLiteral("<rec="))) << after.toStdString();
}

// Right-click in a note's text in the Property Box > Add Link > Add Link to
// Individual Record...: the picker (answered) and the Record Link dialog
// (OK) put one link at the caret; stored with its link child when the focus
// leaves, in one undo step.
TEST_F(Journey, NoteAddLinkThroughTheContextMenu_Saved)
{
    Start();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CNoteRec *note = added.note;
    CQkRichEditCtrl *rich = added.field->RichEdit();
    QApplication::setActiveWindow(added.box->window());
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Letter from"));
    CRecordNode *person = FindRecordById(0, 3);
    ASSERT_TRUE(person);
    QString name;
    person->GetDisplayText(name, 0);

    struct HookReset
    {
        ~HookReset()
        {
            TestModal().OnMenuId({});
            TestModal().OnDialogOf<CRecSelExDlg>({});
            TestModal().OnDialog({});
        }
    } reset;
    QStringList offered;
    TestModal().OnMenuId([&offered](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->menu())
                for (QAction *inner : a->menu()->actions())
                    offered << inner->text();
        return int(CQkRichEditCtrl::kCmdLinkIndividual);
    });
    TestModal().OnDialogOf<CRecSelExDlg>([person](CRecSelExDlg &picker) {
        if (!picker.Initialise())
            return int(QDialog::Rejected);
        picker.Grid()->SelectObjectRow(person);
        picker.accept();
        return picker.result();
    });
    QStringList dialogs;
    TestModal().OnDialog([&dialogs](QDialog *d) {
        dialogs << d->windowTitle();
        d->accept();
        return d->result();
    });
    // The menu key on the text: the context menu at the caret.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, rich->cursorRect().center(),
                              rich->viewport()->mapToGlobal(rich->cursorRect().center()));
    QApplication::sendEvent(rich->viewport(), &menuKey);
    EXPECT_TRUE(offered.contains(QStringLiteral("Add Link to Individual Record..."))) << offered.join(u'|').toStdString();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Record Link")});
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Letter from ") + name);

    const int steps = CUndoLog::GetStepCount();
    FocusBackToMainWindow();
    const QString stored = StoredNoteText(note);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("Letter from <rec=1,"))) << stored.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    const QString after = StoredNoteText(note);
    EXPECT_FALSE(after.contains(QStringLiteral("<rec="))) << after.toStdString();
}

// Add > Research Note > <Empty Research Note> opens the new note in the Note
// Window; typed text applied is stored in one undo step, the window closes,
// and Undo of the record closes a window opened on it again.
TEST_F(Journey, EmptyResearchNoteOpensInTheNoteWindow_Applied)
{
    Start();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->IsBound());
    CDataNode *note = NoteWindowRecord(window);
    ASSERT_TRUE(note && note->GetTypeId() == TypeId::ResearchNote);
    EXPECT_FALSE(window->EditButtonsShown());

    window->RichEdit()->setFocus();
    QTest::keyClicks(window->RichEdit(), QStringLiteral("Visit the county archive."));
    EXPECT_TRUE(window->EditButtonsShown());
    const int steps = CUndoLog::GetStepCount();
    window->OnApply();
    QString stored;
    if (CDataNode *text = note->FindChild(TypeId::TEXT))
        text->GetText(stored);
    EXPECT_TRUE(stored.contains(QStringLiteral("Visit the county archive."))) << stored.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    window->OnCloseButton();
    Settle();
    EXPECT_EQ(GetRichEditDlg(), nullptr);

    // Opened again on the note, then the note undone away: the window goes.
    ASSERT_NE(OpenRichEditDlg(m_app.get(), note, TypeId::TEXT, 0, false), nullptr);
    ASSERT_TRUE(Run(kCmdUndo));   // the text
    ASSERT_TRUE(Run(kCmdUndo));   // the record
    Settle();
    EXPECT_EQ(GetRichEditDlg(), nullptr);
}

// Add > Research Note, a word made bold with the Note Window's format bar,
// Apply, File > Save: the written file holds the bold word.
TEST_F(Journey, ResearchNoteWordMadeBoldFromTheFormatBar_Saved)
{
    Start();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->FormatBar());
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Visit the county archive."));
    const QString plain = rich->toPlainText();
    const int at = int(plain.indexOf(QStringLiteral("county")));
    ASSERT_GE(at, 0);
    QTextCursor c = rich->textCursor();
    c.setPosition(at);
    c.setPosition(at + 6, QTextCursor::KeepAnchor);
    rich->setTextCursor(c);
    QAction *bold = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarBold));
    ASSERT_TRUE(bold);
    QWidget *button = window->FormatBar()->widgetForAction(bold);
    ASSERT_TRUE(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(bold->isChecked());
    window->OnApply();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("<b>county</b>")) << saved.right(400).toStdString();
}

// Add > Research Note, then the Note Window's Add Source Citation > Cite
// Existing Source...: the picked source is cited at the caret and opens in the
// Citation Window; Apply and File > Save write the citation under the note's
// text with its link id, and the text's tag points at it.
TEST_F(Journey, ResearchNoteCitesASourceFromTheFormatBar_Saved)
{
    Start();
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    CRecordNode *source = sources ? dynamic_cast<CRecordNode *>(sources->GetFirstChild()) : nullptr;
    ASSERT_TRUE(source);
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->FormatBar());
    CDataNode *note = NoteWindowRecord(window);
    ASSERT_TRUE(note);
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Baptism register "));
    struct HookReset
    {
        ~HookReset()
        {
            TestModal().OnMenuId({});
            TestModal().OnDialog({});
        }
    } reset;
    TestModal().OnMenuId([](QMenu *) { return int(CQkRichEditCtrl::kCmdCiteExistingSource); });
    TestModal().OnDialog([source](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        picker->Grid()->SelectObjectRow(source);
        picker->accept();
        return picker->result();
    });
    QAction *cite = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarAddCitation));
    ASSERT_TRUE(cite);
    QWidget *button = window->FormatBar()->widgetForAction(cite);
    ASSERT_TRUE(button && button->isEnabled());
    const int steps = CUndoLog::GetStepCount();
    QTest::mouseClick(button, Qt::LeftButton);
    SpinIdle(5);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("Baptism register 1"));
    window->OnApply();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("<cit=1>")) << saved.right(600).toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("2 SOUR @S%1@").arg(source->GetRecordId()).toUtf8()))
        << saved.right(600).toStdString();
    EXPECT_TRUE(saved.contains("3 _LKID 1")) << saved.right(600).toStdString();
}

// Add > Research Note shows the new-research-note hint once the Note Window
// shows, with the floating icon; Options > Save as Autotext... writes the note
// into the autotext library, and Options > Insert Autotext puts it into a
// second research note.
TEST_F(Journey, ResearchNoteHintThenSavedAndInsertedAsAutotext)
{
    Start();
    const QString hint = QStringLiteral("A new Research Note record has been created.");
    const int before = Script().Count();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(Script().Texts().mid(before).filter(hint).size(), 1);
    ASSERT_TRUE(window->FloatIcon());
    EXPECT_TRUE(window->FloatIcon()->isVisible());
    window->RichEdit()->setFocus();
    QTest::keyClicks(window->RichEdit(), QStringLiteral("Ask the vicar about the 1841 register."));

    const QString file = QDir(m_app->AppFolder(43)).filePath(QStringLiteral("Journey/Vicar.kwt"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        CUtDialogScript files({file});
        TestModal().OnMenuId([](QMenu *) { return int(CQkRichEditDlg::kOptSaveAutotext); });
        window->OnCmdMsg(CQkRichEditDlg::kBarOptions);
        TestModal().OnMenuId({});
    }
    ASSERT_TRUE(QFile::exists(file));
    window->OnApply();
    window->OnCloseButton();
    Settle();

    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(Script().Texts().mid(before).filter(hint).size(), 2) << "once per new research note";
    std::function<int(QMenu *)> findVicar = [&findVicar](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu()) {
                if (const int command = findVicar(a->menu()))
                    return command;
            } else if (a->text() == QStringLiteral("Vicar") && a->isEnabled()) {
                return a->data().toInt();
            }
        }
        return 0;
    };
    TestModal().OnMenuId(findVicar);
    window->OnCmdMsg(CQkRichEditDlg::kBarOptions);
    TestModal().OnMenuId({});
    EXPECT_TRUE(window->RichEdit()->toPlainText().contains(QStringLiteral("Ask the vicar about the 1841 register.")))
        << window->RichEdit()->toPlainText().toStdString();
    window->OnApply();
    window->OnCloseButton();
    Settle();
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

// Add > Research Note, a 3 x 2 table picked from the Add Table grid, a
// column inserted to the right of a cell through Options > Modify Table,
// Apply, File > Save: the written file holds the four-column table.
TEST_F(Journey, ResearchNoteTableFromTheGridAndModified_Saved)
{
    Start();
    ASSERT_TRUE(Choose(kCmdResearchNote));
    SpinIdle(10);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->FormatBar());
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("Households"));
    QAction *add = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarAddTable));
    ASSERT_TRUE(add);
    QWidget *button = window->FormatBar()->widgetForAction(add);
    ASSERT_TRUE(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    CRichAddTableDlg *popup = window->TablePopup();
    ASSERT_TRUE(popup && popup->isVisible());
    // The third cell of the second row: three columns, two rows.
    const int top = popup->findChild<QLabel *>()->geometry().bottom() + 1;
    const QPoint cell(popup->Margin() + 2 * (popup->CellWidth() + popup->Margin()) + 2,
                      top + popup->Margin() + popup->CellHeight() + popup->Margin() + 2);
    QTest::mouseMove(popup, cell);
    popup->PickAt(cell);
    EXPECT_EQ(popup->Title(), QStringLiteral("3x2 Table"));
    QTest::mouseClick(popup, Qt::LeftButton, {}, cell);
    ASSERT_TRUE(rich->IsSelectionInTable());
    QTest::keyClicks(rich, QStringLiteral("Ann"));
    TestModal().OnMenuId([](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->menu() && a->text() == QStringLiteral("Modify Table"))
                return int(CQkRichEditCtrl::kTableColumnsRight);
        return 0;
    });
    TestModal().OnDialog([](QDialog *d) {
        d->accept();   // one column
        return d->result();
    });
    QAction *options = window->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarOptions));
    ASSERT_TRUE(options);
    window->OnCmdMsg(CQkRichEditDlg::kBarOptions);
    TestModal().OnMenuId({});
    TestModal().OnDialog({});
    window->OnApply();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("<table=\"800|800|800|800\">")) << saved.right(600).toStdString();
    EXPECT_TRUE(saved.contains("Ann")) << saved.right(600).toStdString();
}

// The field button of a note's text in the Property Box opens that field in
// the Note Window.
TEST_F(Journey, NoteFieldButtonOpensTheNoteWindow)
{
    Start();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CDataCtlEditRich *field = added.field;
    ASSERT_TRUE(field->Button());
    ASSERT_TRUE(field->Button()->isEnabled());
    QTest::mouseClick(field->Button(), Qt::LeftButton);
    SpinIdle(5);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(window->IsBound());
    EXPECT_EQ(NoteWindowRecord(window), added.box->GetRecord());
    // The box's field gives way to "(see Note Window)" while the window
    // edits it, and comes back when the window closes.
    field = added.box->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->IsLocked());
    EXPECT_TRUE(field->LockLabel()->isVisibleTo(field));
    window->OnCloseButton();
    Settle();
    field = added.box->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT"));
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->IsLocked());
    EXPECT_TRUE(field->RichEdit()->isVisibleTo(field));
}

// Add > Research Note > Research Log: the installed template opens in the
// Note Window with the caret after "Title: "; Add Hashtag > Add #check puts
// the coloured tag in the text; Tools > Manage Autotext... and File >
// Import/Export > Export > Autotext... open the manager on the standard
// library.
TEST_F(Journey, ResearchTemplateHashtagAndAutotextManager)
{
    Start();
    QMenu *research = m_frame->FindMenuPath(QStringLiteral("Add|Research Note"));
    ASSERT_NE(research, nullptr);
    m_frame->BuildDynamicMenu(research, CommandId::ResearchNotesFirst);
    int logCommand = 0;
    for (QAction *a : research->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Research Log"))
            logCommand = a->data().toInt();
    ASSERT_NE(logCommand, 0);
    ASSERT_TRUE(m_frame->RunDynamicCommand(logCommand));
    SpinIdle(10);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible());
    CQkRichEditCtrl *rich = window->RichEdit();
    EXPECT_TRUE(rich->toPlainText().startsWith(QStringLiteral("Title: \nType: Research Log")))
        << rich->toPlainText().left(60).toStdString();
    EXPECT_EQ(rich->textCursor().position(), 7) << "after \"Title: \"";

    TestModal().OnMenuId([](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Add #check"))
                return a->data().toInt();
        return 0;
    });
    ASSERT_TRUE(window->OnCmdMsg(CQkRichEditDlg::kBarAddHashtag));
    TestModal().OnMenuId({});
    EXPECT_TRUE(rich->toPlainText().startsWith(QStringLiteral("Title: [[#check ]]"))) << rich->toPlainText().left(40).toStdString();
    window->OnApply();
    window->OnCloseButton();
    Settle();

    for (int command : {int(CommandId::ToolsManageAutotext), int(CommandId::ExportAutotext)}) {
        QStringList rows;
        int logKind = 0;
        TestModal().OnDialog([&](QDialog *dialog) {
            if (auto *manager = qobject_cast<CAutotextMgrDlg *>(dialog)) {
                manager->InitDialog();
                rows = manager->RowPaths();
                if (CTreeBoxItem *log = manager->FindRow(QStringLiteral("Research/Research Log")))
                    logKind = int(log->key);
            }
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(Run(command)) << command;
        TestModal().OnDialog({});
        EXPECT_TRUE(rows.contains(QStringLiteral("Text from Source/Census Entry"))) << rows.join(u',').toStdString();
        EXPECT_EQ(logKind, int(CAutotextMgrDlg::kStandardFile)) << command;
    }
}

// The Note Window's Options > "Locate this Note in Property Box": the note's
// record is shown in the Property Box, which floats (a docked box is
// undocked) and has the keyboard focus.
TEST_F(Journey, LocateThisNoteFloatsThePropertyBoxWithTheFocus)
{
    Start();
    CDataNode *people = CDataNode::GetRecordRoot(0);
    auto *person = people ? dynamic_cast<CRecordNode *>(people->GetFirstChild()) : nullptr;
    ASSERT_NE(person, nullptr);
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    SpinIdle();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    if (!box->IsDocked())
        box->SetDocked(true);
    box->ShowRecord(nullptr);
    ASSERT_TRUE(box->IsDocked());

    CQkRichEditDlg *window = OpenRichEditDlg(m_app.get(), person, TypeId::NOTEInline, 0, false);
    ASSERT_NE(window, nullptr);
    SpinIdle();
    // A note of one's own first: the window then has its field.
    window->RichEdit()->setFocus();
    QTest::keyClicks(window->RichEdit(), QStringLiteral("Seen in the 1881 census."));
    window->OnApply();
    SpinIdle();
    window->activateWindow();
    window->RunOptionsCommand(CQkRichEditDlg::kOptLocate);
    SpinIdle();
    EXPECT_EQ(box->GetRecord(), person);
    EXPECT_FALSE(box->IsDocked());
    EXPECT_TRUE(box->isVisible());
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == box || box->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "none");
}
