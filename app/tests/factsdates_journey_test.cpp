// Journeys through the running program on the Smith project, driven through
// the main window's commands, the Property Box and the dialogs they open:
// a custom fact made and added from the Facts tab, a date phrase chosen in
// the Invalid Date dialog, and a misspelt word corrected from the Note
// Window's context menu. Each one ends in the written file (and, for the
// custom fact, in the file read again).

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "core/ui/messageservice.h"
#include "model/facts/facttype.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/ui/addfactdlg.h"
#include "model/ui/createfactdlg.h"
#include "model/ui/facttypepropsdlg.h"
#include "model/ui/fixdatedlg.h"
#include "propbox/datactl.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "ui/colbox.h"
#include "ui/commands/commandids.h"
#include "ui/dlgtoolbar.h"
#include "app/appservices.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

QByteArray FactsDatesRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n", "\n") : QByteArray();
}

// The lines of one record as written ("0 @I1@ INDI" up to the next record).
QByteArray FactsDatesRecord(const QByteArray &file, const QByteArray &head)
{
    const qsizetype at = file.indexOf(head + '\n');
    if (at < 0)
        return QByteArray();
    const qsizetype end = file.indexOf("\n0 ", at);
    return file.mid(at, end < 0 ? -1 : end - at + 1);
}

// Runs `act` on the next modal dialog of class T once it shows (checked on
// the event loop, so that it runs inside the dialog's own exec). The dialog
// that was active before is never taken for it.
template <class T>
void FactsDatesWhenDialog(std::function<void(T *)> act, bool *ran)
{
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act, ran, before, elapsed] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if ((!dialog || dialog == before) && elapsed->elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog && dialog != before) {
            *ran = true;
            act(dialog);
        }
    });
    timer->start();
}

void FactsDatesClick(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class FactsDatesJourney : public PropBoxJourneyTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    static CRecordNode *Person(int id)
    {
        return static_cast<CRecordNode *>(FindRecordById(0, id));
    }

    CPropertyDlg *ShowInPropertyBox(CRecordNode *person)
    {
        return ShowPersonInPropertyBox(m_frame, person);
    }

    // Types the text into the field's edit and leaves it with Tab.
    static void TypeInto(CPropertyDlg *box, CDataCtl *field, const QString &text)
    {
        QApplication::setActiveWindow(box->window());
        field->GetEditWnd()->setFocus();
        field->SelectAll();
        QTest::keyClicks(field->GetEditWnd(), text);
        QTest::keyClick(field->GetEditWnd(), Qt::Key_Tab);
        SpinIdle(10);
    }

    QByteArray SaveAndRead()
    {
        EXPECT_TRUE(Run(CommandId::FileSave));
        return FactsDatesRead(m_app->GetDocPathName());
    }

    CMainFrame *m_frame = nullptr;
};

// Facts tab > + > More Fact Types... > More >> > New...: "Emigration Permit"
// made as an individual event of the project's own fact set, the Fact
// Definition dialog closed, Add; a date and a place typed on the tab; File >
// Save. The file holds the fact under "EVEN" with its TYPE; the project opened
// again shows the fact as an Emigration Permit, not a general custom event.
TEST_F(FactsDatesJourney, CustomFactFromTheFactsTab_SavedWithItsTypeAndReadBack)
{
    Start();
    CRecordNode *john = Person(1);
    ASSERT_NE(john, nullptr);
    CPropertyDlg *box = ShowInPropertyBox(john);
    ASSERT_NE(box, nullptr);
    const int tab = box->FindTabByPageKind(kPropPageFacts);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);

    QStringList addMenu;
    TestModal().OnMenuId([&addMenu](QMenu *menu) {
        int chosen = 0;
        for (QAction *a : menu->actions()) {
            addMenu << a->text();
            if (a->text() == QLatin1String("More Fact Types..."))
                chosen = a->data().toInt();
        }
        return chosen;
    });
    struct PickerReset
    {
        ~PickerReset() { TestModal().OnMenuId(nullptr); }
    } pickerReset;

    bool factTypes = false, created = false, edited = false;
    CFactType *made = nullptr;
    FactsDatesWhenDialog<CAddFactDlg>(
        [&](CAddFactDlg *dialog) {
            FactsDatesClick(dialog, "3");   // More >>
            FactsDatesWhenDialog<CCreateFactDlg>(
                [&](CCreateFactDlg *create) {
                    auto *name = create->findChild<QLineEdit *>(QStringLiteral("1395"));
                    auto *project = create->findChild<QCheckBox *>(QStringLiteral("3128"));
                    ASSERT_TRUE(name && project && project->isEnabled());
                    QTest::keyClicks(name, QStringLiteral("Emigration Permit"));
                    project->setChecked(true);
                    FactsDatesWhenDialog<CFactTypePropertiesDlg>([](CFactTypePropertiesDlg *props) { props->reject(); },
                                                       &edited);
                    FactsDatesClick(create, "1");   // Create
                    made = create->created;
                },
                &created);
            FactsDatesClick(dialog, "1702");   // New...
            const std::vector<CFactType *> selected = dialog->SelectedFactTypes();
            ASSERT_EQ(selected.size(), 1u);
            ASSERT_EQ(selected.front(), made);
            FactsDatesClick(dialog, "1");   // Add
            if (dialog->isVisible())
                FactsDatesClick(dialog, "2");
        },
        &factTypes);
    CDlgToolBar *bar = page->List()->ToolBar();
    ASSERT_TRUE(bar);
    QWidget *plus = bar->widgetForAction(bar->ButtonAt(0));
    ASSERT_TRUE(plus);
    QApplication::setActiveWindow(box->window());
    QTest::mouseClick(plus, Qt::LeftButton);
    SpinIdle(10);
    ASSERT_TRUE(addMenu.contains(QStringLiteral("More Fact Types..."))) << addMenu.join(u'|').toStdString();
    ASSERT_TRUE(factTypes && created && edited);
    ASSERT_NE(made, nullptr);

    // The new fact, of the new type, on the person and listed; its row selected
    // for its details.
    CDataNode *fact = nullptr;
    for (CDataNode *n = john->GetFirstChild(); n; n = n->GetNextSibling())
        if (n->GetFieldType() && n->GetFieldType()->IsCustomFact())
            fact = n;
    ASSERT_NE(fact, nullptr);
    EXPECT_EQ(fact->GetFieldType()->GetDisplayName(), QStringLiteral("Emigration Permit"));
    ASSERT_NE(page->FindRow(fact), nullptr);
    page->SelectFacts({fact});
    ASSERT_EQ(page->GetSelectedFact(), fact);
    auto *date = page->findChild<CDataCtl *>(QStringLiteral("factDetail%1").arg(CQkPropPageFacts::DetDate));
    auto *place = page->findChild<CDataCtl *>(QStringLiteral("factDetail%1").arg(CQkPropPageFacts::DetPlace));
    ASSERT_TRUE(date && place && date->GetEditWnd() && place->GetEditWnd());
    TypeInto(box, date, QStringLiteral("12 May 1923"));
    TypeInto(box, place, QStringLiteral("Hull"));

    const QByteArray john1 = FactsDatesRecord(SaveAndRead(), "0 @I1@ INDI");
    EXPECT_TRUE(john1.contains("\n1 EVEN\n2 TYPE Emigration Permit\n2 DATE 12 MAY 1923\n2 PLAC Hull\n"))
        << john1.toStdString();

    // The project opened again: the fact is of the fact type it was made with.
    const QString project = m_app->ProjectFilePath();
    ASSERT_FALSE(project.isEmpty());
    StopApp();
    ASSERT_TRUE(StartApp({project}));
    SpinIdle();
    john = Person(1);
    ASSERT_NE(john, nullptr);
    const CDataNode *again = nullptr;
    for (const CDataNode *n = john->GetFirstChild(); n; n = n->GetNextSibling()) {
        const CTypeNode *type = n->GetFieldType();
        EXPECT_NE(n->GetTypeId(), TypeId::EVEN) << "read back as a general custom event";
        if (type && type->IsCustomFact())
            again = n;
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFieldType()->GetDisplayName(), QStringLiteral("Emigration Permit"));
    ASSERT_NE(again->GetFieldType()->FactType(), nullptr);
    EXPECT_EQ(again->GetFieldType()->FactType()->Name(), QStringLiteral("Emigration Permit"));
    EXPECT_EQ(again->FindChild(TypeId::TYPE), nullptr);
    CDataNode *dateAgain = again->FindChild(TypeId::DATE);
    ASSERT_NE(dateAgain, nullptr);
    QString dateText;
    dateAgain->GetText(dateText);
    EXPECT_TRUE(dateText.contains(QStringLiteral("1923"))) << dateText.toStdString();
}

// The birth date typed on the Main tab in the parentheses of a file's date
// phrase; the Invalid Date dialog either gets "Treat as Date Phrase" ticked
// and OK, or OK and Yes to "save it as quoted text". File > Save: the birth's
// DATE holds the phrase in one pair of parentheses.
TEST_F(FactsDatesJourney, DatePhraseFromTheInvalidDateDialog_WrittenOnceWrapped)
{
    Start();
    CRecordNode *john = Person(1);
    ASSERT_NE(john, nullptr);
    CPropertyDlg *box = ShowInPropertyBox(john);
    ASSERT_NE(box, nullptr);
    struct Way
    {
        const char *what;
        bool tick;
        const char *typed;
        const char *written;
    };
    const Way ways[] = {
        {"ticked", true, "(during the winter after the flood)", "2 DATE (during the winter after the flood)\n"},
        {"answered Yes", false, "(in the spring before the fire)", "2 DATE (in the spring before the fire)\n"},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        auto *date = box->findChild<CDataCtl *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
        ASSERT_TRUE(date && date->GetEditWnd() && date->isVisible());
        const QString typed = QString::fromLatin1(way.typed);
        bool shown = false;
        QString dialogText;
        FactsDatesWhenDialog<CFixDateDlg>(
            [&](CFixDateDlg *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("100"));
                ASSERT_TRUE(edit);
                if (way.tick) {
                    auto *phrase = dialog->findChild<QCheckBox *>(QStringLiteral("2912"));
                    ASSERT_TRUE(phrase && phrase->isVisible() && phrase->isEnabled());
                    phrase->click();
                    dialogText = edit->text();
                } else {
                    Script().Push(kIdYes);
                }
                FactsDatesClick(dialog, "1");
            },
            &shown);
        TypeInto(box, date, typed);
        ASSERT_TRUE(shown);
        if (way.tick)
            EXPECT_EQ(dialogText, u'"' + typed + u'"');
        const QByteArray written = FactsDatesRecord(SaveAndRead(), "0 @I1@ INDI");
        EXPECT_TRUE(written.contains("1 BIRT\n" + QByteArray(way.written))) << written.toStdString();
    }
}

// Add > Research Note: a misspelt word typed in the Note Window gets its mark;
// a right click on it (the caret elsewhere) offers "Ignore Spelling" and the
// suggestions, and choosing one replaces the word. Apply, File > Save: the
// file holds the corrected text.
TEST_F(FactsDatesJourney, NoteWindowRightClickOnAMisspeltWord_OffersSuggestions)
{
    Start();
    // Add > Research Note > Empty Research Note.
    QApplication::setActiveWindow(m_frame);
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ResearchNotesEmpty));
    SpinIdle(10);
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_TRUE(window && window->isVisible() && window->IsBound());
    CQkRichEditCtrl *rich = window->RichEdit();
    QApplication::setActiveWindow(window->window());
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("The familly moved to Hull last year. "));
    const QString plain = rich->toPlainText();
    const int word = int(plain.indexOf(QStringLiteral("familly")));
    ASSERT_GE(word, 0);
    QElapsedTimer waited;
    waited.start();
    while (!window->SpellingMarks().contains(qMakePair(word, word + 7)) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(window->SpellingMarks().contains(qMakePair(word, word + 7)))
        << "no spelling mark on the misspelt word";
    ASSERT_EQ(window->SpellingMarks().size(), 1);

    struct HookReset
    {
        ~HookReset() { TestModal().OnMenuId({}); }
    } hookReset;
    QStringList items, suggestions;
    TestModal().OnMenuId([&](QMenu *menu) {
        int chosen = 0;
        for (QAction *a : menu->actions()) {
            items << a->text();
            if (a->menu() && a->text() == QLatin1String("Suggested Spellings"))
                for (QAction *s : a->menu()->actions()) {
                    suggestions << s->text();
                    if (s->text() == QLatin1String("family"))
                        chosen = s->data().toInt();
                }
        }
        return chosen;
    });
    // The caret stays at the end of the text; the click is on the word.
    QTextCursor at(rich->document());
    at.setPosition(word + 3);
    const QPoint point = rich->cursorRect(at).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, rich->viewport()->mapToGlobal(point));
    QApplication::sendEvent(rich->viewport(), &click);
    EXPECT_TRUE(items.contains(QStringLiteral("Ignore Spelling"))) << items.join(u'|').toStdString();
    ASSERT_TRUE(suggestions.contains(QStringLiteral("family"))) << suggestions.join(u'|').toStdString();
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("The family moved to Hull last year. "));
    EXPECT_TRUE(window->SpellingMarks().isEmpty());

    window->OnApply();
    const QByteArray saved = SaveAndRead();
    EXPECT_TRUE(saved.contains("The family moved to Hull last year.")) << saved.right(400).toStdString();
}
