// The journey through the Property Box: record flags and record links, typed
// dates, places, notes and coordinates, citations, pictures dropped on the
// Media tab, and its tabs exported, installed, customised and rebuilt.
//
// Driven by the Journey fixture (journey.h): after every step no tree and no
// file on disk changed unless the step saved, and no unasked question came.

#include "app/tests/journey.h"
#include "testing/modalscript.h"

// Edit > Record Flags on three people selected in the Records Window sets the
// checked flag on each of them, in the file written; View > Record Links on a
// source lists the two people who cite it, and Close shows nothing.
TEST_F(Journey, RecordFlagsOnSelectedPeopleAndRecordLinksOfASource)
{
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } hookReset;
    Start();
    const QString cited = Home() + QStringLiteral("/files/Cited.ged");
    AppTestWriteFile(cited, "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Edith /Vale/\n1 SEX F\n1 SOUR @S1@\n"
                            "0 @I2@ INDI\n1 NAME Owen /Vale/\n1 SEX M\n"
                            "0 @I3@ INDI\n1 NAME Ruth /Vale/\n1 SEX F\n1 BIRT\n2 DATE 1901\n2 SOUR @S1@\n3 PAGE 4\n"
                            "2 SOUR @S1@\n3 PAGE 5\n"
                            "0 @I4@ INDI\n1 NAME Amos /Vale/\n1 SEX M\n"
                            "0 @S1@ SOUR\n1 TITL Vale family bible\n0 TRLR\n");
    OpenFile(cited);
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    for (int id : {1, 2, 3}) {
        CTreeBoxItem *row = grid->FindRecordRow(FindRecordById(0, id));
        ASSERT_NE(row, nullptr);
        grid->SelectRow(row, false, true, id == 1);
    }
    Settle();
    QStringList offered;
    TestModal().OnDialog([&offered](QDialog *d) {
        auto *flags = dynamic_cast<CRecordFlagsDlg *>(d);
        if (!flags || !flags->Initialise())
            return int(QDialog::Rejected);
        CUACheckListBox *list = flags->List();
        for (int i = 0; i < list->count(); ++i) {
            offered << list->item(i)->text();
            if (list->item(i)->text() == QLatin1String("Private"))
                list->SetCheck(i, 1);
        }
        flags->accept();
        return flags->result();
    });
    ASSERT_TRUE(Run(CommandId::EditRecordFlags));
    EXPECT_TRUE(offered.contains(QStringLiteral("Private"))) << offered.join(QLatin1Char('|')).toStdString();
    const QString written = QString::fromUtf8(WriteOpenTree());
    EXPECT_EQ(written.count(QStringLiteral("\n1 _FLGS")), 3) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("Amos /Vale/\n1 SEX M\n1 _FLGS")));

    // The source in its list, then View > Record Links.
    CDataNode *source = CDataNode::GetRecordRoot(3)->GetFirstChild();
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = static_cast<CRecordNode *>(source)});
    Settle();
    ASSERT_EQ(WorkspaceHost()->CurrentRecord(), source);
    QList<int> linked;
    TestModal().OnDialog([&linked](QDialog *d) {
        auto *links = dynamic_cast<CAssocListDlg *>(d);
        if (!links || !links->Initialise())
            return int(QDialog::Rejected);
        CTreeBoxItem *row = nullptr;
        while (CDataNode *object = links->Grid()->NextRowObject(&row))
            linked << static_cast<CRecordNode *>(object)->GetRecordId();
        links->reject();
        return links->result();
    });
    ASSERT_TRUE(Run(CommandId::ViewRecordLinks));
    TestModal().OnDialog({});
    EXPECT_EQ(linked, (QList<int>{1, 3}));

    // Edit > Find in Diagram on an ancestors diagram of Ruth: the picker lists
    // the diagram's people, and the diagram selects the one chosen.
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = FindRecordById(0, 3)});
    Settle();
    ASSERT_TRUE(Run(kCmdAncestorsChart));
    QList<int> people;
    TestModal().OnDialog([&people](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        CTreeBoxItem *row = nullptr;
        while (CDataNode *object = picker->Grid()->NextRowObject(&row))
            people << static_cast<CRecordNode *>(object)->GetRecordId();
        picker->Grid()->SelectObjectRow(FindRecordById(0, 3));
        picker->accept();
        return picker->result();
    });
    ASSERT_TRUE(Run(CommandId::EditFindInDiagram));
    EXPECT_EQ(people, QList<int>{3});
    CQkView *diagram = m_app->FindNextView(nullptr, SubViewKind::Diagram);
    auto *sub = diagram ? dynamic_cast<CSubViewRelTree *>(diagram->GetSubView()) : nullptr;
    ASSERT_TRUE(sub && sub->View()->CurrentBox());
    EXPECT_EQ(sub->View()->CurrentBox()->GetRecord(), FindRecordById(0, 3));
}

// Add > Note Record, a paragraph typed into the Property Box's Note tab with
// real keys, the focus moved away: the note holds the text in one undo step,
// and File > Save writes it on the note's line.
TEST_F(Journey, NoteRecordTypedInPropertyBox_Saved)
{
    Start();
    const int steps = CUndoLog::GetStepCount();
    NewNoteBox added;
    ASSERT_NO_FATAL_FAILURE(AddNoteInPropertyBox(added));
    CDataCtlEditRich *field = added.field;
    ASSERT_TRUE(field->isVisible());
    QApplication::setActiveWindow(added.box->window());
    field->RichEdit()->setFocus();
    QTest::keyClicks(field->RichEdit(), QStringLiteral("Letters kept by the family."));
    FocusBackToMainWindow();
    EXPECT_EQ(StoredNoteText(added.note), QStringLiteral("Letters kept by the family."));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);   // the new record, the text
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("NOTE Letters kept by the family.")) << saved.right(400).toStdString();
}

// View > Properties on the first person of the Records Window, a birth date
// and (from the file's own places, completed from three typed letters) a
// birth place typed over the Main tab's with real keys, File > Save: the
// person's record in the written file holds both under its birth.
TEST_F(Journey, BirthDateAndPlaceTypedInPropertyBox_Saved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && box->GetRecord() == person);
    auto *date = box->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    auto *place = box->findChild<CDataCtlAtom *>(QStringLiteral("INDI.BIRT[preferred].PLAC"));
    ASSERT_TRUE(date && place && date->isVisible() && place->isVisible());
    // A place of the file that is not the person's birth place yet, whose
    // first three letters start no other place before it.
    const QString current = place->GetText();
    CAtomMgr *places = CAtomMgr::Get(CAtomMgr::Places);
    QString known;
    places->VisitAll([&](const QString &value, int) {
        if (known.isEmpty() && value.size() > 3 && value != current && places->FindByPrefix(value.left(3)) == value)
            known = value;
    });
    ASSERT_FALSE(known.isEmpty()) << "the sample's places were not listed when it was read";
    const int steps = CUndoLog::GetStepCount();

    QApplication::setActiveWindow(box->window());
    date->LineEdit()->setFocus();
    date->SelectAll();
    QTest::keyClicks(date->LineEdit(), QStringLiteral("12 Jan 1850"));
    QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
    SpinIdle(10);
    place->Edit()->setFocus();
    place->SelectAll();
    QTest::keyClicks(place->Edit(), known.left(3));
    EXPECT_EQ(place->GetText(), known);
    const QString stored = place->GetText();
    QTest::keyClick(place->Edit(), Qt::Key_Tab);
    SpinIdle(10);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);
    CDataNode *birt = person->FindChild(TypeId::BIRT);
    ASSERT_NE(birt, nullptr);

    ASSERT_TRUE(Run(CommandId::FileSave));
    const QList<QByteArray> lines = JourneyRead(m_app->GetDocPathName()).split('\n');
    const QByteArray head = "0 @I" + QByteArray::number(person->GetRecordId()) + "@ INDI";
    QList<QByteArray> birth;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != head)
            continue;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith('0'); ++j) {
            if (lines[j].trimmed() != "1 BIRT")
                continue;
            for (qsizetype k = j + 1; k < lines.size() && lines[k].startsWith('2'); ++k)
                birth << lines[k].trimmed();
        }
    }
    EXPECT_TRUE(birth.contains("2 DATE 12 JAN 1850")) << birth.join('|').toStdString();
    EXPECT_TRUE(birth.contains("2 PLAC " + stored.toUtf8())) << birth.join('|').toStdString();
}

// Automatic source citations: Tools > Automatic Source Citations shows the
// pane; a source typed and chosen in its box, a page typed in its block and
// the toggle switch citing on; a birth date typed in the Property Box then
// cites that source and page, and one undo takes the date and its citation
// back. The prepared citation copies and pastes (pasting switches citing off);
// Close hides the pane and switches citing off.
TEST_F(Journey, AutoCitationPane_BirthDateTypedInPropertyBoxIsCited)
{
    Start();
    // The person's Property Box, open before the pane.
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *propBox = FindPropertyBox(m_app.get());
    if (!propBox || !IsPropertyBoxShown(propBox))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    propBox = FindPropertyBox(m_app.get());
    ASSERT_TRUE(propBox && propBox->GetRecord() == person);
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(Run(CommandId::ToolsAutoCitations));
    CAutoCitationDlgBar *pane = frame->AutoCitationPane();
    ASSERT_TRUE(pane && pane->isVisible());
    EXPECT_TRUE(frame->IsAutoCitationOn());

    // A source of the project, chosen by typing part of its title.
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    ASSERT_TRUE(sources && sources->GetFirstChild()) << "the sample has no sources";
    auto *source = static_cast<CRecordNode *>(sources->GetFirstChild());
    const QString entry = CComboSrcRec::EntryText(source);
    CComboSrcRec *box = pane->SourceBox();
    box->TypeText(entry.left(entry.size() - 1));
    const int index = box->GetEntries().records.indexOf(source);
    ASSERT_GE(index, 0) << entry.toStdString();
    box->ChooseEntry(index);
    SpinIdle(5);
    EXPECT_EQ(CDataNode::GetAutoCitation() ? CDataNode::GetAutoCitation()->GetLinkedRecord() : nullptr, source);

    // The page, typed in the pane's citation block.
    CDataCtl *page = pane->BlockControl(QStringLiteral("~SOUR.PAGE"));
    ASSERT_NE(page, nullptr);
    page->SetText(QStringLiteral("folio 17"));
    pane->OnCtlCommit(page, nullptr, true, false);
    ASSERT_NE(CDataNode::GetAutoCitation()->FindChild(TypeId::PAGE), nullptr);

    pane->ToggleButton()->click();
    EXPECT_TRUE(CDataNode::IsAutoCitationOn());
    EXPECT_EQ(frame->PaneText(int(PaneId::AutoCitation)), QStringLiteral("Auto-citation Enabled"));

    // A birth date typed in the Property Box.
    propBox = FindPropertyBox(m_app.get());
    ASSERT_TRUE(propBox && propBox->GetRecord() == person);
    auto *date = propBox->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    ASSERT_TRUE(date && date->isVisible());
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(propBox->window());
    date->LineEdit()->setFocus();
    date->SelectAll();
    QTest::keyClicks(date->LineEdit(), QStringLiteral("14 Feb 1851"));
    QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
    SpinIdle(10);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CDataNode *birth = person->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    auto citedHere = [&](const CDataNode *fact) {
        for (const CDataNode *c = fact->FindChild(TypeId::SOUR); c; c = fact->FindChild(TypeId::SOUR, c)) {
            const CDataNode *p = c->FindChild(TypeId::PAGE);
            QString text;
            if (p)
                p->GetText(text);
            if (c->GetLinkedRecord() == source && text == QLatin1String("folio 17"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(citedHere(birth));

    // One undo: the date and its citation go together.
    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    birth = person->FindChild(TypeId::BIRT);
    EXPECT_TRUE(!birth || !citedHere(birth));
    if (birth) {
        QString text;
        if (const CDataNode *d = birth->FindChild(TypeId::DATE))
            d->GetText(text);
        EXPECT_NE(text, QStringLiteral("14 FEB 1851"));
    }

    // Copy and paste the prepared citation: pasting switches citing off.
    ASSERT_TRUE(pane->IsMenuCommandEnabled(CAutoCitationDlgBar::kCopyPrepared));
    pane->RunMenuCommand(CAutoCitationDlgBar::kCopyPrepared);
    EXPECT_TRUE(CitationClipboardHasOne());
    ASSERT_TRUE(pane->IsMenuCommandEnabled(CAutoCitationDlgBar::kPastePrepared));
    pane->RunMenuCommand(CAutoCitationDlgBar::kPastePrepared);
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_EQ(CDataNode::GetAutoCitation()->GetLinkedRecord(), source);

    // Close: the pane goes and citing stays off.
    pane->ToggleButton()->click();
    EXPECT_TRUE(CDataNode::IsAutoCitationOn());
    QTest::mouseClick(pane->Button(CAutoCitationDlgBar::kClose), Qt::LeftButton);
    SpinIdle(3);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_FALSE(frame->IsAutoCitationOn());
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_TRUE(frame->PaneText(int(PaneId::AutoCitation)).isEmpty());
}

// A page typed in the Citation Window and Ctrl+S pressed with the caret
// still in the field: the file saved holds the page (the window's pending
// edit is committed before saving, as the Property Box's is).
TEST_F(Journey, CitationWindowPageTypedThenCtrlS_IsSaved)
{
    Start();
    const QString cited = Home() + QStringLiteral("/files/Pages.ged");
    AppTestWriteFile(cited, "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Ruth /Vale/\n1 SEX F\n1 BIRT\n2 DATE 1901\n2 SOUR @S1@\n3 PAGE 4\n"
                            "0 @S1@ SOUR\n1 TITL Vale family bible\n0 TRLR\n");
    OpenFile(cited);
    CDataNode *birth = FindRecordById(0, 1)->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    CDataNode *citation = birth->FindChild(TypeId::SOUR);
    ASSERT_NE(citation, nullptr);
    CPropertyDlg *window = OpenCitationWindow(citation, true, false, true);
    Settle();
    ASSERT_TRUE(window && window->isVisible());
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CDataCtl *pageField = nullptr;
    for (CDataCtl *ctl : page->CitationControls())
        if (ctl->GetRefPath() && ctl->GetRefPath()->GetLastFieldType()
            && ctl->GetRefPath()->GetLastFieldType()->TypeId() == TypeId::PAGE)
            pageField = ctl;
    ASSERT_TRUE(pageField && pageField->GetEditWnd());
    QApplication::setActiveWindow(window->window());
    pageField->GetEditWnd()->setFocus();
    SpinIdle(2);
    pageField->SelectAll();
    QTest::keyClicks(pageField->GetEditWnd(), QStringLiteral("folio 77 verso"));
    QTest::keyClick(pageField->GetEditWnd(), Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(pageField->GetEditWnd()->hasFocus());
    const QByteArray saved = AppTestReadFile(cited);
    EXPECT_TRUE(saved.contains("3 PAGE folio 77 verso")) << saved.toStdString();
}

// Show Sources on the first person's Property Box: the citations panel
// follows the birth date's field, Add Citation cites the project's first
// source (one undo step), Edit Source Citation opens the Citation Window on
// it with the source's fields and the citation's own, and View > Prepared
// Citation... shows the prepared citation there.
TEST_F(Journey, ShowSourcesCitesABirthAndOpensTheCitationWindow)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *propBox = FindPropertyBox(m_app.get());
    if (!propBox || !IsPropertyBoxShown(propBox))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    propBox = FindPropertyBox(m_app.get());
    ASSERT_TRUE(propBox && propBox->GetRecord() == person);
    EXPECT_FALSE(Run(CommandId::ViewPreparedCitation)) << "no prepared citation yet";

    // The tool bar's Show Sources opens the panel beside the pages.
    QAction *showSources = nullptr;
    for (QAction *a : propBox->ToolBar()->actions())
        if (a->data().toInt() == CPropertyDlg::CmdShowSources)
            showSources = a;
    ASSERT_TRUE(showSources && showSources->isEnabled());
    // The panel comes back as the user left it ("PD Cit Open"): closed
    // first when it is open.
    if (propBox->SidePanel()) {
        showSources->trigger();
        EXPECT_EQ(propBox->SidePanel(), nullptr);
    }
    showSources->trigger();
    auto *panel = dynamic_cast<CCitationListWnd *>(propBox->SidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    // The focus on the birth date: the panel reads "Sources For:" Birth.
    auto *date = propBox->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    ASSERT_TRUE(date && date->isVisible());
    QApplication::setActiveWindow(propBox->window());
    date->LineEdit()->setFocus();
    SpinIdle(10);
    EXPECT_TRUE(panel->FieldText().startsWith(QStringLiteral("Birth"))) << panel->FieldText().toStdString();
    CDataNode *birth = person->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    ASSERT_EQ(panel->CurrentField(), birth);

    // Add Citation > Cite Existing Source... picks the first source.
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    ASSERT_TRUE(sources && sources->GetFirstChild()) << "the sample has no sources";
    CDataNode *source = sources->GetFirstChild();
    TestModal().OnMenuId([](QMenu *) { return int(CCitationListWnd::MenuCiteExisting); });
    TestModal().OnDialog([source](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->m_pResult = source;
        return int(QDialog::Accepted);
    });
    const int steps = CUndoLog::GetStepCount();
    const int before = int(CCitationListWnd::ListCitations(birth).size());
    panel->RunCommand(CCitationListWnd::CmdAdd);
    TestModal().OnMenuId(nullptr);
    TestModal().OnDialog(nullptr);
    SpinIdle(5);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_EQ(int(CCitationListWnd::ListCitations(birth).size()), before + 1);
    CDataNode *citation = panel->CurrentCitation();
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(citation->GetLinkedRecord(), source);

    // Edit Source Citation: the Citation Window on the citation.
    panel->RunCommand(CCitationListWnd::CmdEdit);
    SpinIdle(5);
    CPropertyDlg *window = FindCitationWindow(false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_app->GetToolWindow(ToolWindow::CitationWindow), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetCitation(), citation);
    EXPECT_EQ(window->GetRecord(), source);
    auto *page = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CitationFrameText(), QStringLiteral("Citation-specific Details"));
    EXPECT_FALSE(page->CitationControls().empty());

    // One undo takes the citation away; the window then shows none.
    ASSERT_TRUE(Run(kCmdUndo));
    SpinIdle(5);
    EXPECT_EQ(int(CCitationListWnd::ListCitations(birth).size()), before);
    EXPECT_EQ(window->GetCitation(), nullptr);

    // View > Prepared Citation... once the file has one.
    ASSERT_TRUE(CDataNode::SetAutoCitationSource(static_cast<CRecordNode *>(source), 0, true));
    ASSERT_TRUE(Run(CommandId::ViewPreparedCitation));
    SpinIdle(5);
    EXPECT_EQ(window->GetCitation(), CDataNode::GetAutoCitation());
    EXPECT_TRUE(window->IsPreparedCitation());
    EXPECT_FALSE(window->IsSync());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Prepared Citation: ")));

    // The Source tab's "Citation media" link opens the Media tab on the
    // citation's own media; then back to the Source tab.
    {
        auto *main = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
        ASSERT_TRUE(main && main->CitationMediaLink());
        main->OnLinkClicked(main->CitationMediaLink(), 0, 0, 0);
        auto *media = dynamic_cast<CQkPropPageMedia *>(window->GetCurrentPage());
        ASSERT_TRUE(media && media->PartChoice());
        EXPECT_EQ(media->PartChoice()->currentText(), QStringLiteral("Citation-specific Only"));
        window->SelectTab(window->FindTabByPageKind(kPropPageSrcMain));
    }

    // Its Data Entry Assistant button: with none installed the question,
    // then the store's list (served here) of assistants.
    auto *prepared = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(prepared, nullptr);
    ASSERT_TRUE(prepared->AssistantButton() && !prepared->AssistantButton()->isHidden());
    QTcpServer store;
    ASSERT_TRUE(store.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&store, &QTcpServer::newConnection, &store, [&store] {
        while (QTcpSocket *socket = store.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray body = R"([{"title":{"rendered":"Parish Helper"},"version":"1.2",)"
                                        R"("content":{"rendered":"<p>Parish registers.</p>"},"plugin_file":{"guid":"x"},)"
                                        R"("plugin_status":"Approved","plugin_type":"Source-driven Data Entry","version_7":"1"}])";
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
    });
    const QString oldStore = PluginStoreAddress();
    SetPluginStoreAddress(QStringLiteral("http://127.0.0.1:%1/").arg(store.serverPort()));
    QStringList listed;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&listed] {
        auto *dlg = qobject_cast<CQkPluginStoreDeaListDlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        listed = dlg->RowTexts();
        if (!listed.isEmpty() || dlg->EmptyText() != QStringLiteral("Searching..."))
            dlg->reject();
    });
    closer.start();
    {
        // The question when no assistant is installed, else the menu's
        // "Browse/Install Data Entry Assistants...".
        CUtMessageScript script({kIdOk});
        TestModal().OnMenuId([](QMenu *) { return int(CQkPropPageSrcMain::kAssistantBrowse); });
        QTest::mouseClick(prepared->AssistantButton(), Qt::LeftButton);
        TestModal().OnMenuId(nullptr);
    }
    closer.stop();
    SetPluginStoreAddress(oldStore);
    EXPECT_EQ(listed, QStringList({QStringLiteral("Parish Helper\t1.2\t-")}));
}

// The Notes tab of the first person in the Property Box: Add Note's menu
// (through the main frame) gives a note about the person, a sentence typed
// with real keys into the editor below the list is stored when the focus
// leaves, and File > Save writes it as the person's note.
TEST_F(Journey, LocalNoteTypedOnTheNotesTab_Saved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && box->GetRecord() == person);
    const int tab = box->FindTabByPageKind(kPropPageNotes);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = dynamic_cast<CQkPropPageNotes *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    const int rows = page->RowCount();
    const int notes = person->CountChildren(TypeId::NOTEInline);
    const bool inNoteWindow = Prefs::pdNewNotesInNoteWin;
    Prefs::pdNewNotesInNoteWin = false;
    TestModal().OnMenuId([](QMenu *menu) -> int {
        for (QAction *a : menu->actions())
            if (a->data().toInt() == CQkPropPageNotes::MenuLocalNote && a->isEnabled())
                return CQkPropPageNotes::MenuLocalNote;
        return 0;
    });
    auto *add = page->List()->ToolBar()->findChild<QAction *>(QString::number(CommandId::NoteAdd));
    ASSERT_NE(add, nullptr);
    add->trigger();
    TestModal().OnMenuId(nullptr);
    Prefs::pdNewNotesInNoteWin = inNoteWindow;
    SpinIdle(5);
    ASSERT_EQ(page->RowCount(), rows + 1);
    ASSERT_EQ(person->CountChildren(TypeId::NOTEInline), notes + 1);
    CDataNode *note = page->SelectedNode();
    ASSERT_TRUE(note && note->GetParent() == person);
    QApplication::setActiveWindow(box->window());
    page->Editor()->RichEdit()->setFocus();
    QTest::keyClicks(page->Editor()->RichEdit(), QStringLiteral("Met the vicar at the fair."));
    FocusBackToMainWindow();
    QString stored;
    note->GetDisplayText(stored);
    EXPECT_EQ(stored.trimmed(), QStringLiteral("Met the vicar at the fair."));
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("1 NOTE Met the vicar at the fair.")) << saved.right(400).toStdString();
}

// Two pictures dropped on the Media tab of the first person in the
// Property Box: two new media records linked to the person, listed and
// selected on the tab, and File > Save writes the person's two new links.
TEST_F(Journey, TwoPicturesDroppedOnTheMediaTab_LinkedAndSaved)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_TRUE(grid);
    CTreeBoxItem *row = grid->Box()->HeadItem();
    ASSERT_NE(row, nullptr);
    auto *person = static_cast<CRecordNode *>(grid->RowObject(row));
    grid->SelectRow(row, false, true, true);
    SpinIdle(10);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && box->GetRecord() == person);
    const int tab = box->FindTabByPageKind(kPropPageMedia);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = dynamic_cast<CQkPropPageMedia *>(box->GetCurrentPage());
    ASSERT_TRUE(page && page->isVisible());
    const int rows = page->RowCount();
    const int links = person->CountChildren(TypeId::OBJE);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QList<QUrl> urls;
    for (const char *name : {"Harvest festival.png", "Mill pond.png"}) {
        QImage image(20, 14, QImage::Format_RGB32);
        image.fill(QColor(90, 140, 60));
        const QString path = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(image.save(path, "PNG"));
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData files;
    files.setUrls(urls);
    const QPoint at = page->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    SpinIdle(5);
    EXPECT_EQ(person->CountChildren(TypeId::OBJE), links + 2);
    ASSERT_EQ(page->RowCount(), rows + 2);
    QStringList titles;
    for (int i = 0; i < page->RowCount(); ++i)
        titles << page->RowText(i, 0);
    EXPECT_TRUE(titles.contains(QStringLiteral("Harvest festival"))) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Mill pond"))) << titles.join(u'|').toStdString();
    ASSERT_TRUE(Run(CommandId::FileSave));
    const QByteArray saved = JourneyRead(m_app->GetDocPathName());
    EXPECT_TRUE(saved.contains("Mill pond.png")) << saved.right(400).toStdString();
}

// A place's coordinate typed on its Main tab in the Property Box: stored in
// the files' form in one step and saved.
TEST_F(Journey, PlaceCoordinateTypedInPropertyBox_Saved)
{
    Start();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(Run(kCmdPropertyBox));
    SpinIdle(10);
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box);
    CDataNode *places = CDataNode::GetRecordRootByTag(QStringLiteral("_PLAC"));
    auto *place = places ? static_cast<CRecordNode *>(places->GetFirstChild()) : nullptr;
    ASSERT_NE(place, nullptr);
    box->ShowRecord(place, true);
    SpinIdle(10);
    auto *coordinate = box->findChild<CDataCtlLatLong *>(QStringLiteral("_PLAC.LATLONG"));
    ASSERT_TRUE(coordinate && coordinate->isVisible());
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(box->window());
    coordinate->LineEdit()->setFocus();
    coordinate->SelectAll();
    QTest::keyClicks(coordinate->LineEdit(), QStringLiteral("53.5712N 1.7903W"));
    QTest::keyClick(coordinate->LineEdit(), Qt::Key_Tab);
    SpinIdle(10);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    ASSERT_TRUE(Run(CommandId::FileSave));
    const QList<QByteArray> lines = JourneyRead(m_app->GetDocPathName()).split('\n');
    // The place's record, found by its id (its name stands on the record line
    // or, as in the sample, on a TEXT line of its own).
    const QByteArray head = "0 @P" + QByteArray::number(place->GetRecordId()) + "@ _PLAC";
    QByteArray saved;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line != head && !line.startsWith(head + ' '))
            continue;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith('0'); ++j)
            if (lines[j].trimmed().startsWith("1 LATLONG"))
                saved = lines[j].trimmed();
    }
    EXPECT_EQ(saved, QByteArray("1 LATLONG N53.571200 W1.790300"));
}

// File > Import/Export > Export > Property Box Tab... leads to the Customize
// dialog, where a new tab with an item is exported; File > Import/Export >
// Import > Property Box Tab... installs the file again: a second such tab is
// on the open Property Box's row.
TEST_F(Journey, PropertyBoxTabExportedThenInstalled)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    SpinIdle(5);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box);
    CDataNode *person = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
    ASSERT_TRUE(person);
    auto workTabs = [&] {
        box->ShowRecord(person, false);
        int count = 0;
        for (int i = 0; i < box->TabCount(); ++i)
            count += box->TabText(i) == QStringLiteral("Work") ? 1 : 0;
        return count;
    };
    ASSERT_EQ(workTabs(), 0);

    const QString file = Home() + QStringLiteral("/files/Work.qkpbt");
    // Acts on the Customize dialog once it is the modal window; the action
    // ends the dialog.
    auto whenShown = [](std::function<void(CPdCustomizeDlg *)> act) {
        auto *timer = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
            auto *dlg = qobject_cast<CPdCustomizeDlg *>(QApplication::activeModalWidget());
            if (!dlg && ++*tries < 500)
                return;
            timer->stop();
            timer->deleteLater();
            if (dlg)
                act(dlg);
        });
        timer->start(10);
    };
    bool driven = false;
    whenShown([&](CPdCustomizeDlg *dlg) {
        {
            CUtDialogScript names({QStringLiteral("Work")});
            dlg->NewTab();
        }
        const auto found = dlg->AvailableList()->findItems(QStringLiteral("Sex & Occupation"), Qt::MatchExactly);
        if (!found.isEmpty()) {
            dlg->AvailableList()->setCurrentItem(found.first());
            dlg->AddSelected();
        }
        {
            CUtDialogScript files({file});
            dlg->ExportTab();
        }
        driven = true;
        dlg->accept();
    });
    ASSERT_TRUE(Run(CommandId::ExportPropertyBoxTab));
    ASSERT_TRUE(driven);
    ASSERT_TRUE(QFile::exists(file));
    Settle();
    EXPECT_EQ(workTabs(), 1) << "the box rebuilt after OK";

    const int before = Script().Count();
    whenShown([](CPdCustomizeDlg *dlg) { dlg->accept(); });
    m_dialogs->Push(file);
    ASSERT_TRUE(Run(CommandId::ImportPropertyBoxTab));
    Settle();
    const QStringList said = Script().Texts().mid(before);
    EXPECT_TRUE(said.contains(QStringLiteral("Property Box Tab has been installed successfully")))
        << said.join(u'|').toStdString();
    EXPECT_EQ(workTabs(), 2);

    // Named on the command line: installed once the main window and its
    // first window are there (the dialog is the main window's), then the
    // program ends.
    StopApp();
    bool ownedByMainWindow = false;
    whenShown([&](CPdCustomizeDlg *dlg) {
        ownedByMainWindow = m_app && m_app->GetMainFrame() && dlg->parentWidget() == m_app->GetMainFrame() &&
                            m_app->GetDocument() && !m_app->GetDocument()->GetViews().empty();
        dlg->accept();
    });
    const int told = Script().Count();
    EXPECT_FALSE(StartApp({file}));
    EXPECT_TRUE(ownedByMainWindow);
    EXPECT_TRUE(Script().Texts().mid(told).contains(QStringLiteral("Property Box Tab has been installed successfully")));
}

// Property Box Menu > Customize Property Box...: a new tab with Sex &
// Occupation and a custom item of one's own; after OK the box shows the tab
// with the item's label and field.
TEST_F(Journey, CustomizeAddsATabAndACustomItem)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    SpinIdle(5);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && IsPropertyBoxShown(box));
    CDataNode *person = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
    ASSERT_TRUE(person);
    box->ShowRecord(person, false);
    SpinIdle(2);
    ASSERT_TRUE(dynamic_cast<CIndRec *>(box->GetRecord()));
    CustomizeBoxTabs();
    QStringList captions;
    for (int i = 0; i < box->TabCount(); ++i)
        captions << box->TabText(i);
    EXPECT_TRUE(captions.contains(QStringLiteral("Journey"))) << captions.join(u'|').toStdString();
}

// Another running instance changes the Property Box layouts (its Customize
// dialog writes the user's layout file) and tells the others (code 1): this
// instance's open box shows the new tab after its next idle turn, not before.
TEST_F(Journey, PropertyBoxRebuiltWhenAnotherInstanceChangedTheLayout)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    SpinIdle(5);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box);
    CDataNode *person = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
    ASSERT_TRUE(person);
    auto researchTabs = [&] {
        box->ShowRecord(person, false);
        int count = 0;
        for (int i = 0; i < box->TabCount(); ++i)
            count += box->TabText(i) == QStringLiteral("Research") ? 1 : 0;
        return count;
    };
    ASSERT_EQ(researchTabs(), 0);
    {
        // What the other instance's dialog writes.
        CPdCustomizeDlg other(nullptr, 0, -1, false, false);
        ASSERT_TRUE(other.Initialise());
        CUtDialogScript names({QStringLiteral("Research")});
        ASSERT_TRUE(other.NewTab());
        const auto found = other.AvailableList()->findItems(QStringLiteral("Sex & Occupation"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        other.AvailableList()->setCurrentItem(found.first());
        ASSERT_TRUE(other.AddSelected());
        other.accept();
        ASSERT_EQ(other.result(), int(QDialog::Accepted));
    }
    Settle();
    EXPECT_EQ(researchTabs(), 0) << "the layouts read before stay until told";
    const qint64 otherThread = qint64(reinterpret_cast<quintptr>(QThread::currentThreadId())) + 1;
    m_app->OnInstanceBroadcast(1, otherThread);
    Settle();
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 0);
    EXPECT_EQ(researchTabs(), 1);
}
