// Shots: The Records Window and the record tools: the filter, kind pictures, named
// lists, grid rows, editing and menus, the record pickers, file links.

#include "devtools/shots/shots.h"

namespace {

// Types text into a field as key presses, the way a user does.
void TypeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

// The application started, its main window shown with the Records Window
// open; null when it does not open.
CRecordsWnd *OpenRecordsWindow(Session &s)
{
    if (!s.StartShownAndRun(CommandId::ViewRecordsWindow))
        return nullptr;
    Spin();
    CQkView *view = s.App()->FindNextView(nullptr, SubViewKind::Records);
    auto *sub = view ? dynamic_cast<CRecordsSubView *>(view->GetSubView()) : nullptr;
    return sub && sub->Window() && sub->Window()->RecordPane() ? sub->Window() : nullptr;
}

// The individuals' grid of the Records Window, its tab selected; null when
// there is none.
CTagGrid *IndividualsGrid(CRecordsWnd *window)
{
    CRecListsWnd *lists = window ? window->RecordPane() : nullptr;
    return lists && lists->SelectKindTab(0) ? lists->Grid(0) : nullptr;
}

} // namespace

// The Records Window on the sample project with the individuals' filter bar
// narrowed to a surname and a given name, the way a user types them.
bool RecordsFilterScene()
{
    Session s(true);
    CTagGrid *grid = IndividualsGrid(OpenRecordsWindow(s));
    if (!grid || !grid->FilterBar())
        return false;
    CMainFrame *frame = s.Frame();
    CTreeGridHeadDlg *bar = grid->FilterBar();
    TypeInto(bar->Field(0), QStringLiteral("ashw"));
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-filter-surname.png"));
    TypeInto(bar->Field(1), QStringLiteral("Wal"));
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-filter-given.png"));
    return true;
}

// The Records Window's individuals, families and sources, each row with its
// record's picture.
bool RecordsKindPicturesScene()
{
    Session s(true);
    CRecordsWnd *window = OpenRecordsWindow(s);
    if (!window)
        return false;
    CMainFrame *frame = s.Frame();
    // The families' tab shows whatever the options say.
    RecordWindowOptions().tabSettings[int(RecordKind::Family)] = 0;
    window->RecordPane()->RebuildTabs();
    const struct
    {
        RecordKind kind;
        const char *file;
    } tabs[] = {{RecordKind::Individual, "/records-pictures-individuals.png"},
                {RecordKind::Family, "/records-pictures-families.png"},
                {RecordKind::Source, "/records-pictures-sources.png"}};
    for (const auto &tab : tabs) {
        if (!window->RecordPane()->SelectKindTab(int(tab.kind)))
            return false;
        Spin();
        frame->grab().save(g_out + QString::fromLatin1(tab.file));
    }
    return true;
}

// The Records Window with the named-lists pane: a list holding the first
// individuals, one of them selected with its note showing.
bool RecordsNamedListsScene()
{
    Session s(true);
    CRecordsWnd *window = OpenRecordsWindow(s);
    if (!window)
        return false;
    CMainFrame *frame = s.Frame();
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Research"), false);
    CTagGrid *grid = window->RecordPane()->Grid(0);
    CTreeBoxItem *row = grid ? grid->Box()->HeadItem() : nullptr;
    for (int i = 0; row && i < 4; ++i, row = row->nextSibling)
        if (auto *record = dynamic_cast<CRecordNode *>(grid->RowObject(row)))
            list->AddRecord(record, false, true);
    if (list->GetCount() > 0)
        list->GetItems().front().text = QStringLiteral("Ask the archive for the parish register.");
    window->SelectNamedList(list);
    Spin();
    CTagGrid *items = window->NamedListsPane()->Grid();
    if (CTreeBoxItem *first = items->Box()->HeadItem())
        items->SelectRow(first, false, true, true);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-named-lists.png"));
    return true;
}

// Record grids of the sample project drawn as a user sees them: a person's
// fields with the spouse family's link followed (its fields under it, the
// path highlighted) and an empty alias link showing its prompt, then
// the same record in a read-only grid ("<none>"), and the individuals' list
// with row images.
bool RecordGridScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame || !s.App()->IsDataOpen())
        return false;
    CDataNode *person = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !person; n = n->GetNextSibling())
        if (n->FindChild(TypeId::FAMS) && n->FindChild(TypeId::BIRT))
            person = n;
    if (!person)
        return false;
    person->AddChildOfType(TypeId::ALIA, false, nullptr, false, false);
    for (const bool editable : {true, false}) {
        QWidget window;
        window.resize(720, 420);
        auto *grid = new CTagGrid;
        grid->editable = editable;
        if (!grid->Create(true, 0, Rect(0, 0, 720, 420), &window, 600, false, 16, 16, nullptr, false, false, 0,
                          false, 0))
            return false;
        grid->SetColumnWidth(0, 300);
        grid->SetRecordList(person);
        CTreeBox *box = grid->Box();
        for (CTreeBoxItem *r = box->HeadItem() ? box->HeadItem()->firstChild : nullptr; r; r = r->nextSibling) {
            CDataNode *field = grid->RowObject(r);
            if (field->GetTypeId() == TypeId::FAMS) {
                grid->ToggleLink(r);
                if (r->firstChild)
                    grid->SelectRow(r->firstChild->nextSibling ? r->firstChild->nextSibling : r->firstChild, false,
                                    true, true);
            }
            if (field->GetTypeId() == TypeId::BIRT && r->expandState == 2)
                box->ExpandItem(r, true, 1);
        }
        window.show();
        Spin();
        window.grab().save(g_out + (editable ? QStringLiteral("/record-grid-followed-link.png")
                                             : QStringLiteral("/record-grid-read-only.png")));
    }
    QWidget window;
    window.resize(720, 300);
    auto *list = new CTagGrid;
    if (!list->Create(true, 0, Rect(0, 0, 720, 300), &window, 601, false, 16, 16, nullptr, true, false, 0, false, 0))
        return false;
    list->LoadImages();
    list->SetRecord(CDataNode::GetRecordRoot(0));
    window.show();
    Spin();
    window.grab().save(g_out + QStringLiteral("/record-grid-list.png"));
    return true;
}

// The Records Window on the sample project: an individual's occupation open
// in its in-place editor, and the row, link and background menus.
bool RecordsEditScene()
{
    Session s(true);
    CTagGrid *grid = IndividualsGrid(OpenRecordsWindow(s));
    if (!grid)
        return false;
    CMainFrame *frame = s.Frame();
    CTreeBox *box = grid->Box();
    CTreeBoxItem *row = nullptr;
    CDataNode *occupation = nullptr;
    for (CTreeBoxItem *r = box->HeadItem(); r && !occupation; r = r->nextSibling) {
        auto *record = reinterpret_cast<CDataNode *>(r->data);
        if (record && (occupation = record->FindChild(TypeId::OCCU)) && record->FindChild(TypeId::FAMS))
            row = r;
        else
            occupation = nullptr;
    }
    if (!row)
        return false;
    box->ExpandItem(row, true, 1);
    box->ScrollItemToOffset(row, 1);
    Spin();
    CTreeBoxItem *occupationRow = box->FindItemByData(reinterpret_cast<quintptr>(occupation));
    CTreeBoxItem *familyRow = box->FindChildByData(
        row, reinterpret_cast<quintptr>(reinterpret_cast<CDataNode *>(row->data)->FindChild(TypeId::FAMS)));
    if (!occupationRow || !familyRow)
        return false;
    auto middle = [box](CTreeBoxItem *r) { return box->RowTop(r) + box->RowHeight() / 2; };
    const QPoint value(grid->ValueRect(occupationRow).left + 12, middle(occupationRow));
    ClickAt(box->viewport(), value, Qt::LeftButton);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-edit-open-editor.png"));
    grid->CloseEditor(false);
    Spin();
    ShootMenuAt(frame, box->viewport(), QPoint(grid->GetLabelLeft(row) + 6, middle(row)),
                QStringLiteral("records-menu-row.png"));
    ShootMenuAt(frame, box->viewport(), QPoint(grid->ValueRect(familyRow).left + 12, middle(familyRow)),
                QStringLiteral("records-menu-link.png"));
    ShootMenuAt(frame, box->viewport(), QPoint(box->viewport()->width() - 20, middle(row)),
                QStringLiteral("records-menu-background.png"));
    return true;
}

// The record pickers on the sample project (the link picker with its filter,
// the general picker's three views, sources), the record flags, record links,
// family and named-list dialogs.
bool PickersScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CDataNode *people = CDataNode::GetRecordRoot(0);
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    if (!people || !people->GetFirstChild())
        return false;
    {
        CRecSelDlg picker;
        picker.m_pListRoot = people;
        picker.m_nLinkType = TypeId::CHIL;
        picker.m_bOfferFilter = true;
        if (picker.Initialise())
            Save(&picker, QStringLiteral("picker-link"));
    }
    {
        CRecSelExDlg picker;
        picker.m_pListRoot = people;
        if (picker.Initialise()) {
            Save(&picker, QStringLiteral("picker-all"));
            picker.SetViewMode(CRecSelExDlg::kViewBookmarks);
            Save(&picker, QStringLiteral("picker-bookmarks"), 100);
            picker.SetViewMode(CRecSelExDlg::kViewRecent);
            Save(&picker, QStringLiteral("picker-recent"), 100);
        }
    }
    if (sources) {
        CRecSelExDlg picker;
        picker.m_pListRoot = sources;
        picker.m_pTypeNode = sources->GetFieldType();
        if (picker.Initialise())
            Save(&picker, QStringLiteral("picker-sources"));
    }
    QList<CIndRec *> three;
    for (CDataNode *c = people->GetFirstChild(); c && three.size() < 3; c = c->GetNextSibling())
        if (auto *ind = dynamic_cast<CIndRec *>(c))
            three.append(ind);
    {
        CRecordFlagsDlg flags(nullptr, three);
        if (flags.Initialise())
            Save(&flags, QStringLiteral("record-flags"), 100);
    }
    if (sources && sources->GetFirstChild()) {
        CAssocListDlg links;
        links.m_pRecord = sources->GetFirstChild();
        if (links.Initialise())
            Save(&links, QStringLiteral("record-links"));
    }
    if (!three.isEmpty()) {
        CSelectFamDlg families(nullptr, three.front(), CSelectFamDlg::kSpouseFamilies);
        if (families.Initialise())
            Save(&families, QStringLiteral("select-family"), 100);
        CNewFamDlg newFamily;
        newFamily.individual = three.front();
        if (newFamily.Initialise())
            Save(&newFamily, QStringLiteral("new-family"), 100);
    }
    {
        CNamedListsAndFlagsDlg lists;
        if (lists.Initialise())
            Save(&lists, QStringLiteral("named-lists-and-flags"), 100);
        CSelectNamedListDlg add(nullptr, false);
        if (add.Initialise())
            Save(&add, QStringLiteral("add-to-named-list"), 100);
        CNewRepoDlg repository;
        if (repository.Initialise())
            Save(&repository, QStringLiteral("new-repository"), 100);
        CSexSelDlg sex;
        sex.name = QStringLiteral("new parent");
        if (sex.Initialise())
            Save(&sex, QStringLiteral("choose-sex"), 100);
    }
    return true;
}

// The external file links dialog on a file with a present, a relative and a
// missing link; the file statistics and uncategorised-data dialogs.
bool FileLinksScene()
{
    Session s(false);
    if (!s.Start())
        return false;
    const QString folder = s.Home() + QStringLiteral("/files");
    const QString path = folder + QStringLiteral("/tree.ged");
    WriteFile(path, QStringLiteral("0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n1 FILE %1\n"
                                   "0 @O1@ OBJE\n1 FILE %2/Old/Photos/a.jpg\n2 FORM jpg\n"
                                   "0 @O2@ OBJE\n1 FILE Media/b.jpg\n2 FORM jpg\n"
                                   "0 @O3@ OBJE\n1 FILE /elsewhere/c.jpg\n2 FORM jpg\n0 TRLR\n")
                        .arg(path, folder)
                        .toUtf8());
    s.App()->SetSuppressWarningsOnLoad(true);
    s.App()->OpenDocumentFile(path);
    if (s.App()->GetDocPathName() != path)
        return false;
    CFileMgrDlg dialog(false, folder, s.App()->GetDocPathName(), nullptr);
    dialog.SelectRowByPath(QStringLiteral("/elsewhere/c.jpg"));
    Save(&dialog, QStringLiteral("file-links"));
    // A folder chosen: Where Used has nothing to show and is disabled.
    if (dialog.SelectRowByPath(QStringLiteral("/elsewhere")))
        Save(&dialog, QStringLiteral("file-links-folder"), 100);
    CFileStatsDlg stats(s.App()->GetDocPathName(), nullptr);
    Save(&stats, QStringLiteral("file-stats"), 200);
    CFindUdfsDlg udfs(nullptr);
    Save(&udfs, QStringLiteral("find-udfs"), 200);
    return true;
}

// The record tools' dialogs on the sample project: Find after a search,
// Find and Replace's options and a confirmation, Re-order's options and
// progress, Record Identifiers.
bool RecordToolsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    {
        CQkFindDlg find;
        find.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
        find.show();
        find.FindNow();
        Save(&find, QStringLiteral("tools-find"));
    }
    {
        CQkSearchReplaceDlg options;
        options.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
        options.findChild<QLineEdit *>(QStringLiteral("2562"))->setText(QStringLiteral("Ashton"));
        Save(&options, QStringLiteral("tools-replace-options"));
        options.options.searchText = QStringLiteral("Ashworth");
        options.replaceText = QStringLiteral("Ashton");
        bool shot = false;
        CQkSearchReplaceConfirmDlg::SetScript([&shot](CQkSearchReplaceConfirmDlg &dlg) {
            if (!shot)
                Save(&dlg, QStringLiteral("tools-replace-confirm"));
            shot = true;
            return CTextReplaceRun::Answer::Cancel;
        });
        CQkSearchReplaceConfirmDlg run(nullptr, options);
        run.DoModal();
        CQkSearchReplaceConfirmDlg::SetScript({});
    }
    {
        CReorderDlg options;
        options.findChild<QCheckBox *>(QStringLiteral("1654"))->setChecked(true);
        Save(&options, QStringLiteral("tools-reorder-options"));
        bool shot = false;
        CReorderProgressDlg::SetScript([&shot](CReorderProgressDlg &dlg) {
            Save(&dlg, QStringLiteral("tools-reorder-progress"));
            shot = true;
            return CReorderProgressDlg::Answer::Cancel;
        });
        // The first record out of order, as the prompt shows it.
        CReorderProgressDlg run(nullptr, options);
        run.DoModal();
        if (!shot)
            Save(&run, QStringLiteral("tools-reorder-progress"));
        CReorderProgressDlg::SetScript({});
    }
    {
        CWorkWithRecIdsDlg ids;
        ids.Initialise();
        Save(&ids, QStringLiteral("tools-record-ids"));
    }
    {
        // The root person and the first other person with a relationship.
        CHowRelatedDlg related;
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        CIndRec *other = nullptr;
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !other; n = n->GetNextSibling())
            if (n != root && n->GetNextSibling() && n->GetNextSibling() != root)
                other = dynamic_cast<CIndRec *>(n->GetNextSibling());
        related.SetPersons(root, other);
        Save(&related, QStringLiteral("tools-how-related"));
    }
    {
        CValidateDlg validate;
        validate.Initialise();
        Save(&validate, QStringLiteral("tools-validate"));
        CRenameDlg rename;
        rename.Setup(CRenameDlg::Folder, QStringLiteral("Photos"), {QStringLiteral("Letters")});
        Save(&rename, QStringLiteral("tools-rename"));
    }
    {
        CBackupExitDlg backup;
        backup.name = QStringLiteral("/home/ann/Family Trees/Ashworth and Smith families of Annan/ashworth.ged");
        backup.documentHasPath = true;
        backup.alwaysPrompt = true;
        backup.Initialise();
        Save(&backup, QStringLiteral("tools-backup-exit"));
    }
    {
        // The add-relative questions on the root person and his first family.
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        CFamRec *family = root ? root->GetSpouseFamilies().value(0) : nullptr;
        CAddRelChooseFamDlg choose;
        choose.m_pIndividual = root;
        choose.Initialise();
        Save(&choose, QStringLiteral("tools-addrel-child"));
        CAddRelMissingParDlg missing;
        missing.m_pFamily = family;
        missing.m_nMode = CAddRelMissingParDlg::kSpouseMode;
        missing.Initialise();
        Save(&missing, QStringLiteral("tools-addrel-missing"));
        CAddRelCreateOrLinkDlg createOrLink;
        createOrLink.m_pIndividual = root;
        createOrLink.Initialise();
        Save(&createOrLink, QStringLiteral("tools-addrel-create-or-link"));
        CLinkChoiceDlg choice;
        choice.m_nMode = CLinkChoiceDlg::kParentMode;
        choice.m_pPerson = root;
        choice.m_pIndividual = family ? family->GetChildren().value(0) : nullptr;
        if (family)
            choice.m_families = {family};
        choice.Initialise();
        Save(&choice, QStringLiteral("tools-addrel-link-choice"));
    }
    {
        QTemporaryDir folder;
        for (const char *name : {"2026-12-15 10.02 Load report for ashworth.ged.txt", "Validation report.kwt",
                                 "Old Outline.qkr", "Brief Summary.qkr"})
            QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        CLogFilesDlg logs;
        logs.m_strProjectLogFolder = folder.path();
        logs.Initialise();
        logs.SelectRows({QStringLiteral("Validation report")});
        Save(&logs, QStringLiteral("tools-log-files"));
        CDeleteCustomItemDlg custom(nullptr, CDeleteCustomItemDlg::kReports);
        custom.m_strFolder = folder.path();
        custom.Initialise();
        Save(&custom, QStringLiteral("tools-delete-custom"));
    }
    {
        CMultiDlg text;
        text.caption = QStringLiteral("Note Template");
        text.text = QStringLiteral("Census of %1\n\tHousehold:\n\tAddress:\n");
        text.showRichText = true;
        text.dataRefButton = 1;
        text.Initialise();
        Save(&text, QStringLiteral("tools-multi-line-text"));
        CChooseLangDlg language;
        language.Initialise();
        Save(&language, QStringLiteral("tools-choose-language"));
        QLabel splash;
        splash.setPixmap(CSplashWnd::Picture());
        // Its own size: adjustSize() would hold it to two thirds of the
        // (small, offscreen) screen at a large scale.
        splash.resize(splash.sizeHint());
        Save(&splash, QStringLiteral("tools-splash"));
    }
    {
        // The loaded fact sets, the Standard set selected.
        CGroupsDlg sets;
        sets.Initialise();
        sets.SelectRow(int(sets.RowTexts().indexOf(QStringLiteral("Standard\tSystem"))));
        Save(&sets, QStringLiteral("tools-fact-sets"));
    }
    {
        // The word-split question after "2 words" was chosen.
        CWordSplitDlg split;
        split.samples = {QStringLiteral("the-animals"), QStringLiteral("horse-woman"), QStringLiteral("18-64"),
                         QStringLiteral("Black-smith")};
        split.Initialise();
        split.findChild<QRadioButton *>(QString::number(CWordSplitDlg::kTwoWordsId))->click();
        Save(&split, QStringLiteral("tools-word-split"));
    }
    {
        // The close relatives of the root person, as beside the link tool's grid.
        QWidget holder;
        CTagGrid owner;
        owner.Create(true, 0, Rect(0, 0, 200, 200), &holder, 87, false, 0, 0, nullptr, false, false, 0, false, 0);
        owner.hide();
        CCloseRelsDlg relatives(&owner, nullptr);
        relatives.resize(300, 380);
        relatives.ShowIndividual(dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()));
        Save(&relatives, QStringLiteral("tools-close-relatives"));
        // Narrow: the chosen name ends in an ellipsis.
        relatives.resize(190, 380);
        Save(&relatives, QStringLiteral("tools-close-relatives-narrow"));
    }
    return true;
}
