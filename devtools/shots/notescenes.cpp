// Shots: Notes: the note tab, context menu, link dialogs, the Note Window, autotext,
// the format bar and tables.

#include "devtools/shots/shots.h"
#include "core/appids.h"

#include "app/apptexts.h"
#include "prefs/ui/prefsdialogs.h"
#include "app/appservices.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {

// The text field of a new note in the Property Box's Note tab; null when it
// does not open.
CDataCtlEditRich *NewNoteField(Session &s, CPropertyDlg **box)
{
    if (!s.StartShownAndRun(CommandId::AddNoteRecord)) {
        std::fprintf(stderr, "shots: Add > Note Record did not run\n");
        return nullptr;
    }
    // The box may come up a moment after the command.
    CDataCtlEditRich *field = nullptr;
    for (int i = 0; i < 20 && !field; ++i) {
        Spin();
        *box = FindPropertyBox(s.App());
        field = *box ? (*box)->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT")) : nullptr;
        if (!field)
            Wait(100);
    }
    if (!field)
        std::fprintf(stderr, "shots: the new note's text field is not there (Property Box %s)\n",
                     *box ? "open" : "not open");
    return field;
}

} // namespace

// A new note in the Property Box's Note tab holding formatted text, a list,
// a record link and a table, typed into and left.
bool NoteTabScene()
{
    Session s(true);
    CPropertyDlg *box = nullptr;
    CDataCtlEditRich *field = NewNoteField(s, &box);
    if (!field)
        return false;
    CRecordNode *person = nullptr;
    if (CDataNode *root = CDataNode::GetRecordRoot(0))
        person = static_cast<CRecordNode *>(root->GetFirstChild());
    CRichLinkTable links;
    links.SetMarkup(true);
    if (person)
        links.AddRecLink(1, person, LinkFieldTypeForRecordType(person->GetTypeId()));
    const QString markup = QStringLiteral(
        "<b>Letters</b> kept by <rec=1,\"the family\",text>, <i>copied</i> in <u>1911</u>.\n"
        "* first bundle\n* second bundle\n"
        "<table=\"2000|2000\">\n<row> Year | Letters </row>\n<row> 1890 | 12 </row>\n</table>\n"
        "See <web=\"https://example.org/letters\",\"the catalogue\">.");
    field->RichEdit()->SetRichTextAndLinks(&markup, &links, true);
    // Written to the record as a typed text is when the field is left, so
    // that the Records Window's list and the box's title show the note's
    // text rather than the new record's "<no text>".
    field->RichEdit()->SetModified(true);
    box->ApplyFieldEdit(box->GetRecord(), field, false);
    CDataNode::BroadcastAndCommit();
    FitPropertyBox(box, 520, 460);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/note-tab.png"));
    // The field's button: the Note Window takes the text, the box's field
    // shows where it went.
    field->Button()->click();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/note-tab-locked.png"));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<CQkRichEditDlg *>(w); window && window->isVisible())
            window->OnCloseButton();
    Spin();
    return true;
}

// The context menu of a note's text: a word selected, HTML on the clipboard
// (so "Paste with Website Link" shows) and a dictionary address set.
bool NoteMenuScene()
{
    Session s(true);
    CPropertyDlg *box = nullptr;
    CDataCtlEditRich *field = NewNoteField(s, &box);
    if (!field)
        return false;
    const QString markup = QStringLiteral("Letters kept by the <b>family</b> since 1890.");
    CRichLinkTable links;
    links.SetMarkup(true);
    CQkRichEditCtrl *rich = field->RichEdit();
    rich->SetRichTextAndLinks(&markup, &links, true);
    FitPropertyBox(box, 520, 460);
    Spin();
    QTextCursor c(rich->document());
    c.setPosition(0);
    c.setPosition(7, QTextCursor::KeepAnchor);
    rich->setTextCursor(c);
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>copied</b> from a page"));
    mime->setText(QStringLiteral("copied from a page"));
    QApplication::clipboard()->setMimeData(mime);
    const QString savedDictionary = Prefs::lookupDictionary;
    Prefs::lookupDictionary = QStringLiteral("https://en.wiktionary.org/wiki/{word}");
    QWidget *window = box->window();
    const QPoint at = rich->viewport()->mapToGlobal(rich->cursorRect(c).bottomRight() + QPoint(4, 6));
    ShootNextMenu(window, QStringLiteral("note-context-menu.png"));
    rich->ShowContextMenu(at);
    Spin();
    Prefs::lookupDictionary = savedDictionary;
    QApplication::clipboard()->clear();
    return true;
}

// The two link dialogs of a note's text: "Record Link" on a person with a
// typed display text, "Web Link" in insert mode; and the context menu at a
// caret, with its Add Link entry.
bool LinkDialogsScene()
{
    Session s(true);
    CPropertyDlg *box = nullptr;
    CDataCtlEditRich *field = NewNoteField(s, &box);
    if (!field)
        return false;
    CDataNode *people = CDataNode::GetRecordRoot(0);
    CDataNode *person = people ? people->GetFirstChild() : nullptr;
    {
        CRichRecLinkDlg dialog(box);
        dialog.m_record = person;
        dialog.m_recordKind = 0;
        dialog.m_autoNamed = false;
        dialog.m_text = QStringLiteral("the family");
        dialog.Initialise();
        Save(&dialog, QStringLiteral("note-record-link-dialog"));
    }
    {
        CRichWebLinkDlg dialog(box);
        dialog.m_webAddress = QStringLiteral("https://example.org/letters");
        dialog.m_displayText = QStringLiteral("the catalogue");
        dialog.Initialise();
        Save(&dialog, QStringLiteral("note-web-link-dialog"));
    }
    CQkRichEditCtrl *rich = field->RichEdit();
    const QString markup = QStringLiteral("Letters kept by the family since 1890.");
    CRichLinkTable links;
    links.SetMarkup(true);
    rich->SetRichTextAndLinks(&markup, &links, true);
    FitPropertyBox(box, 520, 460);
    Spin();
    QTextCursor c(rich->document());
    c.setPosition(15);
    rich->setTextCursor(c);
    const QPoint at = rich->viewport()->mapToGlobal(rich->cursorRect(c).bottomRight() + QPoint(4, 6));
    ShootNextMenu(box->window(), QStringLiteral("note-context-menu-caret.png"));
    rich->ShowContextMenu(at);
    Spin();
    return true;
}

// The Note Window on a new research note, with typed text not yet applied
// (OK and Apply shown, "*" in the caption).
bool NoteWindowScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
        return false;
    Spin();
    CQkRichEditDlg *window = GetRichEditDlg();
    if (!window)
        return false;
    window->RichEdit()->setFocus();
    window->RichEdit()->insertPlainText(QStringLiteral("Search the parish registers of Halifax for the 1842 baptism."));
    Spin();
    Save(window, QStringLiteral("note-window"));
    {
        // The beginners' hint a new research note gives, with its tick box.
        CPrefsOptInfoDlg hint(17, QString::fromLatin1(AppText::kNewResearchNote), QString(), window);
        Save(&hint, QStringLiteral("note-window-research-hint"));
    }
    window->OnCloseButton();
    Spin();
    return true;
}

// The autotext manager on the standard library (a standard file selected),
// the Manage Hashtags list, the Add Hashtag dialog and a note with two
// inserted hashtags.
bool AutotextScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
        return false;
    Spin();
    CQkRichEditDlg *window = GetRichEditDlg();
    if (!window)
        return false;
    window->RichEdit()->setFocus();
    window->RichEdit()->insertPlainText(QStringLiteral("Baptism of Ann Pike still not found "));
    QString hashtags;
    EnsureHashtagsFile(hashtags, s.App()->AppFolder(AppFolder::General, false), s.App()->AppFolder(AppFolder::ProgramGeneral, false));
    window->InsertHashtag(hashtags, 2);
    window->RichEdit()->insertPlainText(QStringLiteral("in the 1851 census; "));
    window->InsertHashtag(hashtags, 6);
    Spin();
    Save(window, QStringLiteral("note-hashtags"));
    window->OnApply();
    window->OnCloseButton();
    Spin();
    {
        CAutotextMgrDlg manager;
        manager.show();
        if (CTreeBoxItem *row = manager.FindRow(QStringLiteral("Research/Research Log")))
            manager.SelectRow(row);
        Spin();
        Save(&manager, QStringLiteral("autotext-manager"));
    }
    {
        CHashTagDlg list;
        list.show();
        list.SelectRow(1);
        Spin();
        Save(&list, QStringLiteral("hashtags-manage"));
    }
    {
        CHashTagEditDlg edit;
        edit.addMode = true;
        edit.label = QStringLiteral("census");
        edit.text = QStringLiteral("census");
        edit.fillColour = Rgb(0, 120, 200);
        edit.textColour = Rgb(255, 255, 255);
        edit.show();
        Spin();
        Save(&edit, QStringLiteral("hashtag-edit"));
    }
    return true;
}

// The Note Window's format bar at the three tool bar sizes, a bold and a
// coloured word, a bulleted line, a spelling mark, the colour pop-up and the
// find dialog.
bool NoteFormatScene()
{
    // Marks words starting "zz" when no dictionary is installed.
    struct ShotSpelling : CQkRichEditAppSink
    {
        void ShowRecordInPropertyBox(CRecordNode *) override {}
        void ShowMessage(QWidget *, const QString &) override {}
        bool IsSpellingActive() const override { return true; }
        bool SpellWord(const QString &word) override { return !word.startsWith(QStringLiteral("zz")); }
    };
    static ShotSpelling shotSpelling;
    const int savedSize = Prefs::toolbarSize;
    for (int size : {0, 1, 2}) {
        Prefs::toolbarSize = size;
        Session s(true);
        if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
            return false;
        Spin();
        CQkRichEditDlg *window = GetRichEditDlg();
        if (!window)
            return false;
        CQkRichEditAppSink *appSink = &GetRichEditAppSink();
        SetRichEditAppSink(&shotSpelling);
        Prefs::toolbarSize = size;
        window->UpdateBarPictures();
        CQkRichEditCtrl *rich = window->RichEdit();
        rich->setFocus();
        QTextCursor c = rich->textCursor();
        c.movePosition(QTextCursor::End);
        rich->setTextCursor(c);
        rich->insertPlainText(QStringLiteral("Search the parish registers of Halifax for the 1842 baptism.\n"
                                             "Ask the zzarchivist about the churchwardens' accounts."));
        const QString text = rich->toPlainText();
        auto select = [&](const QString &word) {
            const int at = int(text.indexOf(word));
            QTextCursor w = rich->textCursor();
            w.setPosition(at);
            w.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
            rich->setTextCursor(w);
        };
        select(QStringLiteral("parish registers"));
        window->OnCmdMsg(CQkRichEditDlg::kBarBold);
        select(QStringLiteral("Halifax"));
        window->OnCmdMsg(CQkRichEditDlg::kBarTextColour);
        if (window->TextColourPopup())
            window->TextColourPopup()->Choose(Rgb(192, 0, 0));
        select(QStringLiteral("churchwardens"));
        window->OnCmdMsg(CQkRichEditDlg::kBarBullets);
        QTextCursor home = rich->textCursor();
        home.setPosition(0);
        rich->setTextCursor(home);
        window->RestartSpelling();
        while (window->CheckSpelling(false, CQkRichEditDlg::kSpellWordsPerIdle)) {
        }
        Spin();
        Save(window, QStringLiteral("note-format-%1").arg(16 + 8 * size));
        if (size == 0) {
            window->OnCmdMsg(CQkRichEditDlg::kBarHighlight);
            Spin();
            if (window->HighlightPopup())
                Save(window->HighlightPopup(), QStringLiteral("note-colour-popup"));
            window->ClosePopups();
            window->OpenFindDialog();
            if (window->FindDialog()) {
                window->FindDialog()->SetFindWhat(QStringLiteral("the"));
                window->FindDialog()->FindNext();
                Spin();
                Save(window->FindDialog(), QStringLiteral("note-find"));
                Save(window, QStringLiteral("note-find-match"));
            }
        }
        SetRichEditAppSink(appSink);
        window->OnCloseButton();
        Spin();
    }
    Prefs::toolbarSize = savedSize;
    return true;
}

// The Note Window with a table: the Insert Table grid with 3 x 2 picked, the
// table with text in its cells, the Modify Table menu, and the two size
// dialogs.
bool NoteTableScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
        return false;
    Spin();
    CQkRichEditDlg *window = GetRichEditDlg();
    if (!window)
        return false;
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    rich->insertPlainText(QStringLiteral("Households in the 1851 census:"));
    window->OnCmdMsg(CQkRichEditDlg::kBarAddTable);
    Spin();
    if (CRichAddTableDlg *popup = window->TablePopup()) {
        const int top = popup->findChild<QLabel *>()->geometry().bottom() + 1;
        popup->PickAt(QPoint(popup->Margin() + 2 * (popup->CellWidth() + popup->Margin()) + 2,
                             top + popup->Margin() + popup->CellHeight() + popup->Margin() + 2));
        Spin();
        Save(popup, QStringLiteral("note-table-popup"));
        popup->InsertPicked();
    }
    Spin();
    const char *const cells[] = {"Name", "Age", "Born", "John Smith", "42", "Halifax"};
    for (const char *cell : cells) {
        rich->insertPlainText(QString::fromLatin1(cell));
        rich->moveCursor(QTextCursor::NextBlock);
    }
    QTextCursor end = rich->textCursor();
    end.movePosition(QTextCursor::End);
    rich->setTextCursor(end);
    rich->insertPlainText(QStringLiteral("Two more households follow."));
    Spin();
    Save(window, QStringLiteral("note-table"));
    QTextCursor inTable(rich->document());
    inTable.setPosition(int(rich->toPlainText().indexOf(QStringLiteral("42"))));
    rich->setTextCursor(inTable);
    int row = 0, column = 0, rows = 0, columns = 0;
    if (QMenu *menu = rich->CreateTableMenu(false, row, column, rows, columns, window)) {
        menu->popup(window->mapToGlobal(QPoint(40, 80)));
        Spin();
        Save(menu, QStringLiteral("note-table-menu"));
        menu->hide();
        delete menu;
    }
    {
        CRichNumRowColsDlg ask(window);
        ask.m_columnsMode = false;
        ask.Initialise();
        ask.show();
        Spin();
        Save(&ask, QStringLiteral("note-table-rows-dialog"));
    }
    {
        CRichAddTableSizeDlg size(window);
        size.show();
        Spin();
        Save(&size, QStringLiteral("note-table-size-dialog"));
    }
    window->OnCloseButton();
    Spin();
    return true;
}
