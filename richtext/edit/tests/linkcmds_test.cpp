// The link dialogs driven by control id, the Add Link menu and its commands,
// and right-click editing of record and web links. Records come from the
// small family; the picker, the menus and the dialogs are answered by hooks.

#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richlinkdlgs.h"
#include "richtext/richtext.h"

#include "core/startup.h"
#include "core/ui/utdialog.h"
#include "model/tree/recordrefs.h"
#include "testing/smallfamily.h"

#include "editfixture.h"
#include "qstringprint.h"
#include "testing/modalscript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The picker answers with a fixed record and remembers the kinds asked.
struct LinkCmdAppSink : CQkRichEditAppSink
{
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &text) override { messages << text; }
    CDataNode *PickRecordOfKind(QWidget *, const QString &, int kind) override
    {
        kinds.push_back(kind);
        return picked;
    }
    CDataNode *picked = nullptr;
    std::vector<int> kinds;
    QStringList messages;
};

CRecordNode *LinkRec(const char *code)
{
    return FindRecordByIdCode(QString::fromLatin1(code));
}

QString LinkName(const char *code)
{
    QString s;
    LinkRec(code)->GetDisplayText(s, 0);
    return s;
}

// The action with that command anywhere in the menu and its sub-menus.
QAction *FindCommand(QMenu *menu, int command)
{
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            if (QAction *inner = FindCommand(a->menu(), command))
                return inner;
        } else if (a->data().toInt() == command) {
            return a;
        }
    }
    return nullptr;
}

template<typename T>
T *Item(QWidget *dialog, int id)
{
    return qobject_cast<T *>(UtDlgItem(dialog, id));
}

class LinkCmds : public EditCtrlFixture
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        EditCtrlFixture::SetUp();
        SetRichEditAppSink(&app);
        ctrl = std::make_unique<CQkRichEditCtrl>();
        ctrl->resize(500, 300);
        ctrl->show();
        ctrl->ClearText();
    }
    void TearDown() override
    {
        TestModal().OnMenuId({});
        TestModal().OnDialog({});
        SetRichEditAppSink(nullptr);
        EditCtrlFixture::TearDown();
    }

public:
    void Load(const QString &markup, const CRichLinkTable *links = nullptr)
    {
        CRichLinkTable empty;
        empty.SetMarkup(true);
        ASSERT_TRUE(ctrl->SetRichTextAndLinks(&markup, links ? links : &empty, true));
    }
    void CaretAtEnd()
    {
        QTextCursor c(ctrl->document());
        c.movePosition(QTextCursor::End);
        ctrl->setTextCursor(c);
    }
    // Menus answer with the command; dialogs run the step, then OK (which
    // a dialog may refuse: then Rejected).
    void Answer(int command, std::function<void(QDialog *)> step = {})
    {
        TestModal().OnMenuId([this, command](QMenu *menu) {
            menusShown++;
            QAction *a = FindCommand(menu, command);
            return a && a->isEnabled() ? command : 0;
        });
        TestModal().OnDialog([this, step](QDialog *dialog) {
            dialogs << dialog->objectName();
            if (step)
                step(dialog);
            dialog->accept();
            return dialog->result();
        });
    }

    LinkCmdAppSink app;
    QStringList dialogs;
    int menusShown = 0;
};

// ---- the record-link dialog ----

TEST_F(LinkCmds, RecordLinkDialog_RefusesIncompleteChoicesWithTheirMessages)
{
    CUtMessageScript messages;
    CRichRecLinkDlg dlg;
    dlg.m_recordKind = -1;   // "Add Link to any Record..."
    dlg.m_insertMode = 1;
    dlg.Initialise();
    auto *type = Item<QComboBox>(&dlg, CRichRecLinkDlg::kIdRecordType);
    auto *automatic = Item<QRadioButton>(&dlg, CRichRecLinkDlg::kIdAutomatic);
    auto *textRadio = Item<QRadioButton>(&dlg, CRichRecLinkDlg::kIdText);
    auto *edit = Item<QLineEdit>(&dlg, CRichRecLinkDlg::kIdTextEdit);
    auto *ok = Item<QPushButton>(&dlg, CRichRecLinkDlg::kIdOk);
    ASSERT_TRUE(type && automatic && textRadio && edit && ok);
    EXPECT_EQ(ok->text(), QStringLiteral("Insert"));
    EXPECT_EQ(type->currentIndex(), -1);
    EXPECT_TRUE(automatic->isChecked());

    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // A type but no record.
    type->setCurrentIndex(0);
    emit type->activated(0);
    dlg.accept();
    // A record, "Text:" with an empty text.
    dlg.RecordCombo()->AddRecord(LinkRec("I2"), false, true);
    textRadio->setChecked(true);
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Please select a record type and a record"));
    EXPECT_EQ(messages.Texts()[1], QStringLiteral("Please select a record"));
    EXPECT_EQ(messages.Texts()[2], QStringLiteral("Please enter display text, or choose 'Auto'."));

    // Typing switches to "Text:", emptying switches back; blanks are kept.
    edit->setText(QStringLiteral("x"));
    EXPECT_TRUE(textRadio->isChecked());
    edit->clear();
    EXPECT_TRUE(automatic->isChecked());
    edit->setText(QStringLiteral("  "));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_record, LinkRec("I2"));
    EXPECT_EQ(dlg.m_recordKind, 0);
    EXPECT_FALSE(dlg.m_autoNamed);
    EXPECT_EQ(dlg.m_text, QStringLiteral("  "));
}

TEST_F(LinkCmds, RecordLinkDialog_AnotherTypeForgetsTheRecord)
{
    CRichRecLinkDlg dlg;
    dlg.m_record = LinkRec("I1");
    dlg.m_recordKind = 0;
    dlg.m_autoNamed = false;
    dlg.m_text = QStringLiteral("John");
    dlg.Initialise();
    EXPECT_EQ(dlg.RecordCombo()->GetSelectedRecord(), LinkRec("I1"));
    EXPECT_TRUE(Item<QRadioButton>(&dlg, CRichRecLinkDlg::kIdText)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(&dlg, CRichRecLinkDlg::kIdTextEdit)->text(), QStringLiteral("John"));
    EXPECT_EQ(Item<QPushButton>(&dlg, CRichRecLinkDlg::kIdOk)->text(), QStringLiteral("OK"));
    auto *type = Item<QComboBox>(&dlg, CRichRecLinkDlg::kIdRecordType);
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(dlg.RecordCombo()->GetSelectedRecord(), nullptr);
    EXPECT_EQ(dlg.m_record, nullptr);
    EXPECT_EQ(dlg.m_recordKind, 1);
}

// ---- the web-link dialog ----

TEST_F(LinkCmds, WebLinkDialog_RefusesABlankAddressAndTrims)
{
    CUtMessageScript messages;
    CRichWebLinkDlg dlg;
    dlg.Initialise();
    auto *address = Item<QLineEdit>(&dlg, CRichWebLinkDlg::kIdAddress);
    auto *display = Item<QLineEdit>(&dlg, CRichWebLinkDlg::kIdDisplayText);
    ASSERT_TRUE(address && display);
    EXPECT_EQ(Item<QPushButton>(&dlg, CRichWebLinkDlg::kIdOk)->text(), QStringLiteral("Insert"));
    address->setText(QStringLiteral("   "));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Please supply a web address"));
    address->setText(QStringLiteral("  https://archive.example/a  "));
    display->setText(QStringLiteral(" the archive "));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_webAddress, QStringLiteral("https://archive.example/a"));
    EXPECT_EQ(dlg.m_displayText, QStringLiteral("the archive"));
}

// ---- Add Link ----

TEST_F(LinkCmds, AddLinkMenu_InTheContextMenuAtACaretOnly)
{
    Load(QStringLiteral("Letter from home"));
    std::unique_ptr<QMenu> menu(ctrl->CreateContextMenu());
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1013})
        EXPECT_NE(FindCommand(menu.get(), id), nullptr) << id;
    Select(0, 6);
    menu.reset(ctrl->CreateContextMenu());
    EXPECT_EQ(FindCommand(menu.get(), 1001), nullptr);
    Select(0, 0);
    ctrl->SetReadOnly(true);
    menu.reset(ctrl->CreateContextMenu());
    EXPECT_EQ(FindCommand(menu.get(), 1001), nullptr);
    std::unique_ptr<QMenu> citations(ctrl->CreateCitationMenu());
    for (int id : {1351, 1352, 1353})
        EXPECT_NE(FindCommand(citations.get(), id), nullptr) << id;
}

TEST_F(LinkCmds, AddLinkToIndividual_OneLinkInOneUndoStep)
{
    Load(QStringLiteral("Letter from"));
    CaretAtEnd();
    app.picked = LinkRec("I2");
    Answer(CQkRichEditCtrl::kCmdLinkIndividual);
    ctrl->ShowContextMenu(QPoint(10, 10));
    EXPECT_EQ(menusShown, 1);
    ASSERT_EQ(app.kinds, std::vector<int>{0});
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Record Link")});
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("Letter from ") + LinkName("I2"));
    const std::string markup = Markup();
    EXPECT_EQ(markup.rfind("Letter from <rec=", 0), 0u) << markup;
    EXPECT_EQ(markup.find(",text>"), std::string::npos) << markup;   // auto-named
    ctrl->undo();
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("Letter from"));
}

TEST_F(LinkCmds, AddLinkCommands_CancelledOrWithoutRecordsInsertNothing)
{
    Load(QStringLiteral("x"));
    CaretAtEnd();
    // The picker cancelled: handled, nothing inserted, no dialog.
    app.picked = nullptr;
    Answer(0);
    EXPECT_TRUE(ctrl->OnAddLinkCommand(CQkRichEditCtrl::kCmdLinkFamily));
    EXPECT_TRUE(dialogs.isEmpty());
    // Not an Add Link id.
    EXPECT_FALSE(ctrl->OnAddLinkCommand(1012));
    // The record-link dialog cancelled.
    app.picked = LinkRec("F1");
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_TRUE(ctrl->OnAddLinkCommand(CQkRichEditCtrl::kCmdLinkFamily));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(ctrl->Links().RecLinks(), nullptr);
}

TEST_F(LinkCmds, AddWebLink_SelectedAddressGoesIntoTheAddress)
{
    Load(QStringLiteral("see www.example.org now"));
    Select(4, 19);
    QString offered;
    Answer(CQkRichEditCtrl::kCmdAddWebLink, [&offered](QDialog *d) {
        offered = Item<QLineEdit>(d, CRichWebLinkDlg::kIdAddress)->text();
        Item<QLineEdit>(d, CRichWebLinkDlg::kIdAddress)->setText(QStringLiteral("https://www.example.org"));
    });
    EXPECT_TRUE(ctrl->OnAddLinkCommand(CQkRichEditCtrl::kCmdAddWebLink));
    EXPECT_EQ(offered, QStringLiteral("www.example.org"));
    EXPECT_EQ(Markup(), "see <web=\"https://www.example.org\"> now");
}

// ---- editing links ----

TEST_F(LinkCmds, EditRecordLink_KeepsTheLinkIdOrTakesTheNewRecordsLink)
{
    CRichLinkTable links;
    links.SetMarkup(true);
    links.AddRecLink(3, LinkRec("I1"), 0);
    Load(QStringLiteral("from <rec=3,\"John\",text> today"), &links);
    QString shownText;
    Answer(CQkRichEditCtrl::kCmdEditRecordLink, [&shownText](QDialog *d) {
        auto *edit = Item<QLineEdit>(d, CRichRecLinkDlg::kIdTextEdit);
        shownText = edit->text();
        edit->setText(QStringLiteral("Johnny"));
    });
    EXPECT_TRUE(ctrl->OnLinkNotify(Qt::RightButton, QStringLiteral("rec:3"), QPoint()));
    EXPECT_EQ(shownText, QStringLiteral("John"));
    EXPECT_EQ(Markup(), "from <rec=3,\"Johnny\",text> today");
    ctrl->undo();
    EXPECT_EQ(Markup(), "from <rec=3,\"John\",text> today");

    // Another record, automatic: that record's link.
    Answer(CQkRichEditCtrl::kCmdEditRecordLink, [](QDialog *d) {
        auto *dlg = static_cast<CRichRecLinkDlg *>(d);
        dlg->RecordCombo()->AddRecord(LinkRec("I2"), false, true);
        Item<QLineEdit>(d, CRichRecLinkDlg::kIdTextEdit)->clear();
    });
    EXPECT_TRUE(ctrl->OnLinkNotify(Qt::RightButton, QStringLiteral("rec:3"), QPoint()));
    const std::string markup = Markup();
    EXPECT_EQ(markup.find("<rec=3,"), std::string::npos) << markup;
    EXPECT_NE(markup.find("\"> today"), std::string::npos) << markup;   // auto-named
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("from ") + LinkName("I2") + QStringLiteral(" today"));
}

TEST_F(LinkCmds, EditWebLink_AndCitationsShowNoMenu)
{
    LinkedTable table;
    Load(QStringLiteral("go <web=\"https://a.example/\",\"there\"> now<cit=5>"), &table.links);
    QString address, display;
    Answer(CQkRichEditCtrl::kCmdEditWebLink, [&](QDialog *d) {
        address = Item<QLineEdit>(d, CRichWebLinkDlg::kIdAddress)->text();
        display = Item<QLineEdit>(d, CRichWebLinkDlg::kIdDisplayText)->text();
        Item<QLineEdit>(d, CRichWebLinkDlg::kIdAddress)->setText(QStringLiteral("https://b.example/"));
    });
    EXPECT_TRUE(ctrl->OnLinkNotify(Qt::RightButton, QStringLiteral("web:https://a.example/"), QPoint()));
    EXPECT_EQ(address, QStringLiteral("https://a.example/"));
    EXPECT_EQ(display, QStringLiteral("there"));
    EXPECT_EQ(Markup(), "go <web=\"https://b.example/\",\"there\"> now<cit=5>");

    menusShown = 0;
    EXPECT_TRUE(ctrl->OnLinkNotify(Qt::RightButton, QStringLiteral("cit:5"), QPoint()));
    EXPECT_EQ(menusShown, 0);
    // The menu dismissed: nothing changes.
    TestModal().OnMenuId([](QMenu *) { return 0; });
    EXPECT_TRUE(ctrl->OnLinkNotify(Qt::RightButton, QStringLiteral("web:https://b.example/"), QPoint()));
    EXPECT_EQ(Markup(), "go <web=\"https://b.example/\",\"there\"> now<cit=5>");
}

} // namespace
