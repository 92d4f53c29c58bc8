// Shots: The Property Box: its tabs, panels, field editors and side dialogs, and
// customising it.

#include "devtools/shots/shots.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {

// The citations panel of a person's Property Box, docked right of the pages,
// below them and floating ("Sources"), on a birth cited for the scene; then
// the Citation Window on that citation with the formats shown in its side
// panel. Nothing is saved.
// A source that follows a template, with its fields on the Main tab; the
// prepared citation with its buttons; the plugin store's list of
// assistants, served from 127.0.0.1.
bool SourceTemplateFieldsShots(CPropertyDlg *box)
{
    CSrtRec *tpl = CSrtRec::AllTemplates().value(0);
    if (!tpl) {
        SrtDefinition def;
        def.name = QStringLiteral("Book");
        def.category = QStringLiteral("Published");
        def.fields = {{QStringLiteral("Author"), QStringLiteral("Author"), {}, {}, SrtFieldKind::Name, false},
                      {QStringLiteral("Title"), QStringLiteral("Title"), {}, {}, SrtFieldKind::Text, false},
                      {QStringLiteral("Publisher"), QStringLiteral("Publisher"), {}, {}, SrtFieldKind::Text, false},
                      {QStringLiteral("Page"), QStringLiteral("Page"), {}, {}, SrtFieldKind::Text, true}};
        CSrtRec::AddFromDefinition(&def);
        tpl = CSrtRec::AllTemplates().value(0);
    }
    auto *source = tpl ? dynamic_cast<CSrcRec *>(CDataNode::GetRecordRoot(3)->AddChild()) : nullptr;
    auto *link = source ? dynamic_cast<CAssocNode *>(source->AddChildOfType(TypeId::SourceTemplate)) : nullptr;
    if (!link)
        return false;
    link->SetTarget(tpl);
    const QStringList values = {QStringLiteral("Jane Doe"), QStringLiteral("A History of the Parish"),
                                QStringLiteral("Parish Press"), QStringLiteral("12")};
    int next = 0;
    for (const CFieldDefNode *field : tpl->GetFieldDefs())
        if (!field->IsFlagSet())
            CSdFieldNode::AddTo(source, field->GetFieldType(), field->GetFieldCode(), values.value(next++));
    source->UpdateAutoTitle();
    CDataNode::BroadcastAndCommit();
    FitPropertyBox(box, 480, 600);
    box->ShowRecord(source, false);
    box->SelectTab(0);
    Spin();
    Save(box->window(), QStringLiteral("propbox-source-template"));

    if (!CDataNode::SetAutoCitationSource(source, 0, true))
        return false;
    CPropertyDlg *window = OpenCitationWindow(CDataNode::GetAutoCitation(), false, false);
    if (!window)
        return false;
    window->resize(900, 560);
    Spin();
    Save(window, QStringLiteral("citation-window-prepared"));
    CloseCitationWindow();

    QTcpServer store;
    if (!store.listen(QHostAddress::LocalHost, 0))
        return false;
    QObject::connect(&store, &QTcpServer::newConnection, &store, [&store] {
        while (QTcpSocket *socket = store.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                QByteArray body = "[";
                const char *const names[] = {"Parish Register Helper", "Census Helper", "Probate Helper"};
                for (int i = 0; i < 3; ++i)
                    body += QByteArray(i ? "," : "") + R"({"title":{"rendered":")" + names[i]
                          + R"("},"version":"1.)" + QByteArray::number(i)
                          + R"(","content":{"rendered":"<p>Enters a source of this kind and its citation from a few questions.</p>"},)"
                            R"("plugin_file":{"guid":"x"},"plugin_status":"Approved","plugin_type":"Source-driven Data Entry","version_7":"1"})";
                body += "]";
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
    });
    const QString oldStore = PluginStoreAddress();
    SetPluginStoreAddress(QStringLiteral("http://127.0.0.1:%1/").arg(store.serverPort()));
    PluginStoreDeaServices services;
    services.isAssistant = [](const QString &type) { return type.contains(QLatin1String("data entry"), Qt::CaseInsensitive); };
    CQkPluginStoreDeaListDlg dlg(services);
    dlg.show();
    dlg.LoadLists();
    dlg.SelectRow(0);
    Spin();
    Save(&dlg, QStringLiteral("dea-list"));
    SetPluginStoreAddress(oldStore);
    return true;
}

} // namespace

// The Property Box's Facts tab on the sample's first person with a family:
// the list with the marriage worded for the person and the detail panel of
// the birth; then with the timeline facts of the relatives on their band.
bool FactsTabScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    CRecordNode *person = nullptr;
    for (int id = 1; id < 200 && !person; ++id)
        if (auto *ind = dynamic_cast<CIndRec *>(FindIndRecById(id)); ind && ind->GetNextSpouseFamily()
                                                                    && ind->GetNextParentFamily())
            person = ind;
    if (!person)
        return false;
    FitPropertyBox(box, 560, 560);
    box->ShowRecord(person, false);
    box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
    Spin();
    auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    if (!page)
        return false;
    const bool timeline = Prefs::pdShowTimelineFacts;
    Prefs::pdShowTimelineFacts = false;
    page->Reload();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-facts.png"));
    Prefs::pdShowTimelineFacts = true;
    page->RebuildKeepSelection(true, CQkPropPageFacts::SortChronological);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-facts-timeline.png"));
    Prefs::pdShowTimelineFacts = timeline;
    // The sentence line with an own sentence typed in (plain, not tinted).
    page->RebuildKeepSelection(true, CQkPropPageFacts::SortChronological);
    if (CQkEditSentence *line = page->SentenceEditor()) {
        page->OnSentenceBeginEdit(line);
        line->Edit()->setPlainText(QStringLiteral("{individual} came into the world {date} {place}."));
        page->OnSentenceCommit(line);
        Spin();
        box->window()->grab().save(g_out + QStringLiteral("/propbox-facts-sentence.png"));
    }
    return true;
}

bool CitationsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    CDataNode *source = sources ? sources->GetFirstChild() : nullptr;
    if (!box || !source)
        return false;
    CRecordNode *person = nullptr;
    for (int id = 1; id < 200 && !person; ++id)
        if (auto *ind = dynamic_cast<CIndRec *>(FindIndRecById(id)); ind && ind->FindChild(TypeId::BIRT))
            person = ind;
    if (!person)
        return false;
    CDataNode *birth = person->FindChild(TypeId::BIRT);
    CDataNode *citation = birth->AddChildOfType(TypeId::SOUR);
    auto *link = dynamic_cast<CGedcomReaderLink *>(citation);
    if (!link)
        return false;
    link->SetTarget(static_cast<CRecordNode *>(source));
    if (CDataNode *page = citation->AddChildOfType(TypeId::PAGE))
        page->SetTextValue(QStringLiteral("p. 12, entry 4"));
    CDataNode::BroadcastAndCommit();
    const int docked = Prefs::pdCitDockedPos2;
    const int undocked = Prefs::pdCitUndockedPos2;
    const char *const names[] = {"propbox-sources-right", "propbox-sources-below", "propbox-sources-floating"};
    for (int place = 0; place < 3; ++place) {
        Prefs::pdCitDockedPos2 = place;
        Prefs::pdCitUndockedPos2 = place;
        FitPropertyBox(box, place == 0 ? 760 : 480, 600);
        box->ShowRecord(person, false);
        if (box->SidePanel())
            box->ToggleSidePanel();
        box->ToggleSidePanel();
        auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
        if (!panel)
            return false;
        panel->SetCurrentField(person, birth, nullptr, true, false);
        panel->SelectRow(0);
        Spin();
        Save(place == 2 ? static_cast<QWidget *>(panel) : box->window(), QString::fromLatin1(names[place]));
    }
    box->ToggleSidePanel();
    Prefs::pdCitDockedPos2 = docked;
    Prefs::pdCitUndockedPos2 = undocked;
    CPropertyDlg *window = OpenCitationWindow(citation, false, false);
    if (!window)
        return false;
    window->resize(900, 560);
    if (!window->SidePanel())
        window->ToggleSidePanel();
    window->RunCitationMenuCommand(CPropertyDlg::CitMenuShowFormats);
    Spin();
    Save(window, QStringLiteral("citation-window"));
    CloseCitationWindow();
    return SourceTemplateFieldsShots(box);
}

// The witnesses window on the birth of the sample's first person with a
// family: a linked witness (the father) and a name-only one, with roles; then
// the details dialog of the linked one. Nothing is saved.
bool WitnessesScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    CIndRec *person = nullptr;
    for (int id = 1; id < 200 && !person; ++id)
        if (auto *ind = dynamic_cast<CIndRec *>(FindIndRecById(id)); ind && ind->GetNextParentFamily()
                                                                    && ind->FindChild(3019))
            person = ind;
    if (!person)
        return false;
    box->ShowRecord(person, false);
    Spin();
    CDataNode *birth = person->FindChild(3019);
    // Opened as from the Facts tab, which it then follows.
    const int tab = box->FindTabByPageKind(kPropPageFacts);
    if (tab < 0)
        return false;
    box->SelectTab(tab);
    if (auto *facts = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage()))
        facts->SelectFacts({birth});
    CWitnessesDlg *dlg = box->ShowWitnesses(birth);
    if (!dlg)
        return false;
    CIndRec *father = nullptr, *mother = nullptr;
    if (CFamRec *family = person->GetNextParentFamily())
        family->GetPartners(&father, &mother);
    dlg->AddIndividuals({father ? father : mother}, false);
    if (!dlg->RowFields().empty())
        dlg->RowFields().front()->SetChildText(3111, QStringLiteral("Informant"));
    if (CDataNode *name = birth->AddChildOfType(3158)) {
        name->SetTextValue(QStringLiteral("Ann Baker"));
        name->SetChildText(3111, QStringLiteral("Midwife"));
    }
    CDataNode::BroadcastAndCommit();
    dlg->SelectRows(0, 0);
    Spin();
    dlg->grab().save(g_out + QStringLiteral("/propbox-witnesses.png"));
    CWitnessEditDlg edit(dlg);
    edit.fact = birth;
    edit.witnessLink = dlg->RowFields().front();
    if (edit.Initialise()) {
        edit.show();
        Spin();
        edit.grab().save(g_out + QStringLiteral("/propbox-witness-edit.png"));
        edit.hide();
    }
    box->CloseSideDialogs();
    return true;
}

// The Property Box's Main tab on the sample's person with the most spouse
// families: the spouse tabs, the spouse's and the family's fields and the
// children; then the add tab with its Add Spouse/Partner link.
bool SpouseTabsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    CIndRec *person = nullptr;
    int best = -1;
    for (int id = 1; id < 200; ++id)
        if (CIndRec *ind = FindIndRecById(id)) {
            const int score = ind->CountSpouseFamilyLinks(true) * 100 + ind->CountChildrenInFamilies();
            if (score > best) {
                best = score;
                person = ind;
            }
        }
    if (!person)
        return false;
    box->ShowRecord(person, false);
    box->SelectTab(0);
    Spin();
    auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    if (!page || !page->SpouseTab())
        return false;
    box->window()->grab().save(g_out + QStringLiteral("/propbox-main-spouses.png"));
    page->SpouseTab()->SelectTab(page->SpouseTab()->TabCount() - 1);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-main-add-spouse.png"));
    // The parents window of one of the children.
    if (CFamRec *family = person->GetNextSpouseFamily())
        if (CIndRec *child = family->GetNextChild(nullptr)) {
            box->ShowRecord(child, false);
            if (CQkParentDlg *parents = box->OpenParentsWindow()) {
                Spin();
                parents->grab().save(g_out + QStringLiteral("/propbox-parents.png"));
                parents->AddSet();
                Spin();
                parents->grab().save(g_out + QStringLiteral("/propbox-parents-new-set.png"));
                box->CloseSideDialogs();
            }
        }
    return true;
}

// The individual's other windows: Names/Titles on the sample's person with
// the most names (an alternate name and a title added to show the list), the
// Name Details and Title dialogs, the relationship type dialog in its
// two-code form and the add-parent question.
bool NamesAndParentDialogsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    CIndRec *person = FindIndRecById(1);
    if (!box || !person)
        return false;
    box->ShowRecord(person, false);
    box->SelectTab(0);
    Spin();
    if (CDataNode *name = person->AddChildOfType(TypeId::NAME))
        static_cast<CNameNode *>(name)->SetText(QStringLiteral("Johnny /Tester/"));
    if (auto *title = dynamic_cast<CEditNode *>(person->AddChildOfType(TypeId::TITL)))
        title->SetText(QStringLiteral("Sergeant"));
    CDataNode::BroadcastAndCommit();
    CPdNamePlusDlg *names = box->OpenNamesDialog();
    if (!names)
        return false;
    names->SelectRow(0);
    Spin();
    names->grab().save(g_out + QStringLiteral("/propbox-names.png"));
    {
        CPdNameDetsDlg details(names, names->RowNode(0));
        details.show();
        Spin();
        details.grab().save(g_out + QStringLiteral("/propbox-name-details.png"));
    }
    {
        CPdTitleDlg title(names, QStringLiteral("Sergeant"));
        title.show();
        Spin();
        title.grab().save(g_out + QStringLiteral("/propbox-title.png"));
    }
    box->CloseSideDialogs();
    {
        CPedigreeDlg pedigree(box, QChar(u'b'), QChar(u's'));
        pedigree.show();
        Spin();
        pedigree.grab().save(g_out + QStringLiteral("/propbox-pedigree.png"));
    }
    {
        CPdAddParentDlg ask(box, QStringLiteral("No parent found for John Smith.  Add one now?"));
        ask.show();
        Spin();
        ask.grab().save(g_out + QStringLiteral("/propbox-add-parent.png"));
    }
    return true;
}

// The Property Box's Main tab on a person, a place and a media record with
// their date, place and shared-value fields; a birth date in the year 15 with
// its warning tip; the places list the place fields pick from.
bool FieldEditorsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    auto first = [](const char *tag) -> CRecordNode * {
        CDataNode *root = CDataNode::GetRecordRootByTag(QString::fromLatin1(tag));
        return root ? static_cast<CRecordNode *>(root->GetFirstChild()) : nullptr;
    };
    FitPropertyBox(box, 520, 420);
    const struct {
        const char *tag;
        const char *file;
    } kinds[] = {{"INDI", "propbox-main-individual"}, {"_PLAC", "propbox-main-place"}, {"OBJE", "propbox-main-media"}};
    for (const auto &k : kinds) {
        CRecordNode *record = first(k.tag);
        if (!record)
            continue;
        box->ShowRecord(record, false);
        Spin();
        box->window()->grab().save(g_out + QLatin1Char('/') + QLatin1String(k.file) + QStringLiteral(".png"));
    }
    // The early-year tip under the birth date.
    if (CRecordNode *person = first("INDI")) {
        box->ShowRecord(person, true);
        Spin();
        if (auto *date = box->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"))) {
            date->LineEdit()->setFocus();
            date->LineEdit()->setText(QStringLiteral("15"));
            date->SetModified(true);
            date->Validate();
            Spin();
            QImage picture = box->window()->grab().toImage();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // Qt's own tips, and the box's warning balloon.
                const bool tip = QLatin1String(w->metaObject()->className()) == QLatin1String("QTipLabel")
                                 || w->objectName() == QLatin1String("trackingTip");
                if (w->isVisible() && tip) {
                    QPainter painter(&picture);
                    painter.drawPixmap(box->window()->mapFromGlobal(w->pos()), w->grab());
                }
            }
            picture.save(g_out + QStringLiteral("/propbox-date-tip.png"));
            // The stored date back in the field: the typed year must not be
            // stored when the box shows the next record.
            if (CDataNode *stored = date->GetNode())
                stored->LoadEditor(date, false, false);
            else
                date->SetDateNode(nullptr);
        }
    }
    CWorkWithDataDlg list(CAtomMgr::Places, box->window());
    list.SetPickMode(QStringLiteral("L"));
    Save(&list, QStringLiteral("propbox-place-list"));
    // A source's title and its template link (one that follows a template
    // when the sample has one).
    if (CDataNode *sources = CDataNode::GetRecordRootByTag(QStringLiteral("SOUR"))) {
        CSrcRec *shown = nullptr;
        for (CDataNode *n = sources->GetFirstChild(); n; n = n->GetNextSibling()) {
            auto *source = dynamic_cast<CSrcRec *>(n);
            if (source && (!shown || (source->GetTemplate() && !shown->GetTemplate())))
                shown = source;
        }
        if (shown) {
            box->ShowRecord(shown, false);
            Spin();
            box->window()->grab().save(g_out + QStringLiteral("/propbox-main-source.png"));
        }
    }
    CDataCtlListDlg chooser(box->window());
    chooser.allItems = {QStringLiteral("Divorced"), QStringLiteral("Separated"), QStringLiteral("Unmarried couple"),
                        QStringLiteral("Never married")};
    chooser.checkedItems = {QStringLiteral("Separated")};
    chooser.Initialise();
    Save(&chooser, QStringLiteral("propbox-list-chooser"));
    CPlaceNameEditDlg placeName(nullptr, QStringLiteral("Heptonstall, Yorkshire, England"), box->window());
    Save(&placeName, QStringLiteral("propbox-place-name"));
    CDataCtlEnumSd_NewValueDlg newValue(box->window());
    Save(&newValue, QStringLiteral("propbox-new-template-value"));
    return true;
}

// The Property Box's Notes tab on the sample person with the most notes
// (own, family and fact notes), a note selected and shown below the list.
bool PropBoxNotesScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    CDataNode *root = CDataNode::GetRecordRoot(0);
    if (!box || !root)
        return false;
    CRecordNode *best = nullptr;
    int most = -1;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
        int notes = r->CountChildren(3085) + r->CountChildren(3084);
        for (CDataNode *f = r->GetFirstChild(); f; f = f->GetNextSibling())
            notes += f->CountChildren(3085, true);
        if (notes > most) {
            most = notes;
            best = static_cast<CRecordNode *>(r);
        }
    }
    if (!best)
        return false;
    FitPropertyBox(box, 520, 480);
    box->ShowRecord(best, false);
    Spin();
    const int tab = box->FindTabByPageKind(kPropPageNotes);
    if (tab < 0)
        return false;
    box->SelectTab(tab);
    Spin();
    auto *page = dynamic_cast<CQkPropPageNotes *>(box->GetCurrentPage());
    if (!page)
        return false;
    page->SelectRow(std::min(1, std::max(0, page->RowCount() - 1)));
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-notes.png"));
    return true;
}

// Shows the person with the most media links on the box's Media tab (the
// box sized for the pictures); null when there is none.
CQkPropPageMedia *ShowMostPicturedMediaTab(CPropertyDlg *box)
{
    CDataNode *root = CDataNode::GetRecordRoot(0);
    if (!root)
        return nullptr;
    CRecordNode *best = nullptr;
    int most = -1;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
        if (r->CountChildren(3088) > most) {
            most = r->CountChildren(3088);
            best = static_cast<CRecordNode *>(r);
        }
    }
    if (!best)
        return nullptr;
    FitPropertyBox(box, 560, 520);
    box->ShowRecord(best, false);
    Spin();
    const int tab = box->FindTabByPageKind(kPropPageMedia);
    if (tab < 0)
        return nullptr;
    box->SelectTab(tab);
    Spin();
    return dynamic_cast<CQkPropPageMedia *>(box->GetCurrentPage());
}

// The Property Box's Media tab on the sample person with the most media
// links: the thumbnail grid under the list, then the picture view.
bool PropBoxMediaScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    auto *page = box ? ShowMostPicturedMediaTab(box) : nullptr;
    if (!page)
        return false;
    page->SetPictureView(false);
    Spin();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-media-thumbnails.png"));
    page->SetPictureView(true);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-media-picture.png"));
    page->SetPictureView(false);
    // The Links tab of the person's first picture.
    CDataNode *link = box->GetRecord() ? box->GetRecord()->FindChild(3088) : nullptr;
    CDataNode *media = link ? link->GetLinkedRecord() : nullptr;
    if (!media)
        return false;
    box->ShowRecord(media, false);
    Spin();
    const int links = box->FindTabByPageKind(kPropPageObjLinks);
    if (links < 0)
        return false;
    box->SelectTab(links);
    Spin();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-media-links.png"));
    return true;
}

// The Media Window of the sample project with its thumbnails.
// The Property Box on an individual, a family, a source and a media record,
// docked and floating, at Small and Very Large text.
bool PropertyBoxScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewProperties);
    if (!frame)
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    const struct
    {
        int kind;
        const char *name;
    } kinds[] = {{0, "individual"}, {1, "family"}, {3, "source"}, {7, "media"}};
    const struct
    {
        int menuId;
        const char *name;
    } sizes[] = {{CPropertyDlg::MenuSmall, "small"}, {CPropertyDlg::MenuVeryLarge, "very-large"}};
    bool shotAll = true;
    for (const auto &size : sizes) {
        box->RunMenuCommand(size.menuId);
        Spin();
        for (const auto &kind : kinds) {
            CDataNode *root = CDataNode::GetRecordRoot(kind.kind);
            CDataNode *record = root ? root->GetFirstChild() : nullptr;
            if (!record) {
                std::fprintf(stderr, "shots: the sample project has no %s record\n", kind.name);
                shotAll = false;
                continue;
            }
            box->ShowRecord(record);
            for (bool docked : {true, false}) {
                box->SetDocked(docked);
                box->ShowWindowEx(true);
                if (!docked)
                    box->resize(375, 480);
                Spin();
                Wait(200);
                QWidget *shot = docked ? static_cast<QWidget *>(frame) : box;
                shot->grab().save(g_out + QStringLiteral("/propbox-%1-%2-%3.png")
                                              .arg(QLatin1String(kind.name), QLatin1String(size.name),
                                                   QLatin1String(docked ? "docked" : "floating")));
            }
        }
    }
    box->RunMenuCommand(CPropertyDlg::MenuMedium);
    return shotAll;
}

// The Customize Property Box dialog on an individual's main tab, all items
// offered, one selected; then a new tab of its own.
bool CustomizeBoxScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CPdCustomizeDlg dlg(nullptr, 0, 1, false, false);
    if (!dlg.Initialise())
        return false;
    if (auto *common = dlg.findChild<QCheckBox *>(QStringLiteral("2351")))
        common->setChecked(false);
    dlg.AvailableList()->setCurrentRow(3);
    dlg.SelectedList()->setCurrentRow(1);
    Save(&dlg, QStringLiteral("customize-property-box"), 100);
    {
        CUtDialogScript names({QStringLiteral("Research")});
        dlg.NewTab();
    }
    Save(&dlg, QStringLiteral("customize-property-box-new-tab"), 100);
    return true;
}
