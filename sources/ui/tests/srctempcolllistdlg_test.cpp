// The collection dialogs offscreen, on a standard folder of two copied
// collections and an empty custom folder: the buttons by kind, clone and
// rename with their refusals (empty, file-name characters, names in use, a
// case-only rename), delete with its question, the details of standard and
// custom collections, and the browser reloaded after each change.

#include "sources/ui/srctempcolllistdlg.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "sources/srctemplates.h"
#include "testing/quietsink.h"
#include "testing/modalscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool CollButtonEnabled(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    return button && button->isEnabled();
}

class SrcTempCollections : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_standard.isValid() && m_custom.isValid());
        for (const char *name : {"Essentials", "Military"}) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".qkst");
            ASSERT_TRUE(QFile::copy(QStringLiteral(LINDOREL_STANDARD_SOURCETEMPLATES "/") + file,
                                    m_standard.path() + u'/' + file));
        }
        SetSrcTemplateFolders(m_standard.path() + u'/', m_custom.path() + u'/');
        CSrcTempCollDlg::ResetLastCollection();
        CSrcTempCollNameDlg::SetRenameRetryDelay(0);
    }
    void TearDown() override
    {
        TestModal().OnDialog({});
        CSrcTempCollNameDlg::SetRenameRetryDelay(1000);
    }
    QString CustomFile(const QString &name) const { return m_custom.path() + u'/' + name + QStringLiteral(".qkst"); }
    // Writes a custom collection of one definition.
    void WriteCustom(const QString &name, const QString &description)
    {
        CSrcTemplateCollection c(name, true);
        c.description = description;
        auto def = std::make_unique<CSrcTemplateDef>();
        def->name = QStringLiteral("Tithe Map");
        def->title = QStringLiteral("t");
        c.AppendDef(std::move(def));
        ASSERT_TRUE(c.Write());
    }
    static bool BrowserHas(CSrcTempCollDlg &browser, const QString &name, bool custom)
    {
        const CSrcTemplateCollection *c = browser.FindCollection(name);
        return c && c->custom == custom && c->name == name;
    }

    QTemporaryDir m_standard, m_custom;
};

// A name dialog answered with each text in turn (OK pressed after each);
// the messages shown are collected.
struct NameAnswers {
    QStringList texts;
    QStringList messages;
    QString caption;
    int operator()(QDialog *dialog)
    {
        auto *names = qobject_cast<CSrcTempCollNameDlg *>(dialog);
        if (!names)
            return int(QDialog::Rejected);
        caption = names->windowTitle();
        CUtMessageScript script;
        auto *edit = names->findChild<QLineEdit *>(QStringLiteral("1395"));
        for (const QString &t : std::as_const(texts)) {
            edit->setText(t);
            names->accept();
            if (names->result() == QDialog::Accepted)
                break;
        }
        messages = script.Texts();
        return names->result();
    }
};

} // namespace

// Rows of both folders, sorted; a standard row can be cloned and shown but
// not renamed or deleted.
TEST_F(SrcTempCollections, List_RowsAndButtonsByKind)
{
    WriteCustom(QStringLiteral("Parish"), QString());
    CSrcTempCollDlg browser(nullptr, 1);
    CSrcTempCollListDlg list(&browser, &browser);
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.RowName(0), QStringLiteral("Essentials"));
    EXPECT_EQ(list.RowName(1), QStringLiteral("Military"));
    EXPECT_EQ(list.RowName(2), QStringLiteral("Parish"));
    EXPECT_TRUE(list.RowIsCustom(2));
    EXPECT_FALSE(CollButtonEnabled(&list, "details"));
    EXPECT_FALSE(CollButtonEnabled(&list, "clone"));
    const struct {
        int row;
        bool rename;
    } cases[] = {{0, false}, {2, true}};
    for (const auto &c : cases) {
        list.SelectRow(c.row);
        EXPECT_TRUE(CollButtonEnabled(&list, "details"));
        EXPECT_TRUE(CollButtonEnabled(&list, "clone"));
        EXPECT_EQ(CollButtonEnabled(&list, "rename"), c.rename);
        EXPECT_EQ(CollButtonEnabled(&list, "delete"), c.rename);
    }
}

// Clone: the refusals keep the dialog open; a standard collection's clone
// lands in the custom folder and the browser shows it.
TEST_F(SrcTempCollections, Clone_RefusalsThenCopyInCustomFolder)
{
    CSrcTempCollDlg browser(nullptr, 1);
    CSrcTempCollListDlg list(&browser, &browser);
    list.SelectRow(list.FindRow(QStringLiteral("Essentials"), false));
    NameAnswers answers;
    answers.texts = {QStringLiteral("  "), QStringLiteral("a:b"), QStringLiteral(".hidden"),
                     QStringLiteral("military"), QStringLiteral("My Essentials")};
    TestModal().OnDialog(std::ref(answers));
    list.OnClone();
    EXPECT_EQ(answers.caption, QStringLiteral("New Collection Name"));
    ASSERT_EQ(answers.messages.size(), 4);
    EXPECT_EQ(answers.messages[0], QStringLiteral("Please supply missing value"));
    EXPECT_TRUE(answers.messages[1].contains(QStringLiteral("may not contain")));
    EXPECT_TRUE(answers.messages[2].contains(QStringLiteral("may not begin with a .")));
    // A standard name is in use although no custom file has it.
    EXPECT_EQ(answers.messages[3], QStringLiteral("Name is in use.  Please choose another one."));
    EXPECT_FALSE(QFileInfo::exists(CustomFile(QStringLiteral("military"))));
    EXPECT_TRUE(QFileInfo::exists(CustomFile(QStringLiteral("My Essentials"))));
    EXPECT_TRUE(QFileInfo(CustomFile(QStringLiteral("My Essentials"))).isWritable());
    const int row = list.FindRow(QStringLiteral("My Essentials"), true);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.SelectedRow(), row);
    EXPECT_TRUE(BrowserHas(browser, QStringLiteral("My Essentials"), true));
    EXPECT_EQ(browser.FindCollection(QStringLiteral("My Essentials"))->DefCount(),
              browser.FindCollection(QStringLiteral("Essentials"))->DefCount());
}

// Rename: a case-only change does nothing and ends with OK; a name in use is
// refused; a new name moves the file and the browser follows.
TEST_F(SrcTempCollections, Rename_CaseOnlyInUseAndMoved)
{
    WriteCustom(QStringLiteral("Parish"), QString());
    WriteCustom(QStringLiteral("Chapel"), QString());
    CSrcTempCollDlg browser(nullptr, 1);
    CSrcTempCollListDlg list(&browser, &browser);
    list.SelectRow(list.FindRow(QStringLiteral("Parish"), true));
    {
        NameAnswers answers;
        answers.texts = {QStringLiteral("PARISH")};
        TestModal().OnDialog(std::ref(answers));
        list.OnRename();
        EXPECT_TRUE(answers.messages.isEmpty());
        EXPECT_GE(list.FindRow(QStringLiteral("Parish"), true), 0);
        EXPECT_TRUE(QFileInfo::exists(CustomFile(QStringLiteral("Parish"))));
    }
    {
        NameAnswers answers;
        answers.texts = {QStringLiteral("chapel"), QStringLiteral("Essentials"), QStringLiteral("Vestry")};
        TestModal().OnDialog(std::ref(answers));
        list.OnRename();
        EXPECT_EQ(answers.messages, QStringList(2, QStringLiteral("Name is in use.  Please choose another one.")));
    }
    EXPECT_FALSE(QFileInfo::exists(CustomFile(QStringLiteral("Parish"))));
    EXPECT_TRUE(QFileInfo::exists(CustomFile(QStringLiteral("Vestry"))));
    EXPECT_EQ(list.FindRow(QStringLiteral("Parish"), true), -1);
    EXPECT_EQ(list.SelectedRow(), list.FindRow(QStringLiteral("Vestry"), true));
    EXPECT_TRUE(BrowserHas(browser, QStringLiteral("Vestry"), true));
    EXPECT_EQ(browser.FindCollection(QStringLiteral("Parish")), nullptr);
}

// A rename the file system refuses (the file is gone) reports an error and
// keeps the dialog open.
TEST_F(SrcTempCollections, Rename_FailureReported)
{
    WriteCustom(QStringLiteral("Parish"), QString());
    CSrcTempCollNameDlg names(nullptr, QStringLiteral("Parish"), QStringLiteral("Parish"), false,
                              {QStringLiteral("Parish")});
    ASSERT_TRUE(QFile::remove(CustomFile(QStringLiteral("Parish"))));
    names.findChild<QLineEdit *>(QStringLiteral("1395"))->setText(QStringLiteral("Vestry"));
    CUtMessageScript script;
    names.accept();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("An error has occurred.")});
    EXPECT_NE(names.result(), QDialog::Accepted);
}

// Delete asks first; Cancel keeps the file, OK removes it and the row.
TEST_F(SrcTempCollections, Delete_AskedThenGone)
{
    WriteCustom(QStringLiteral("Parish"), QString());
    CSrcTempCollDlg browser(nullptr, 1);
    CSrcTempCollListDlg list(&browser, &browser);
    list.SelectRow(list.FindRow(QStringLiteral("Parish"), true));
    {
        CUtMessageScript script({kIdCancel});
        list.OnDelete();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Careful!  Are you quite sure you want to delete "
                                                             "\"Parish\"?  This action cannot be undone.")});
        EXPECT_TRUE(QFileInfo::exists(CustomFile(QStringLiteral("Parish"))));
    }
    {
        CUtMessageScript script({kIdOk, kIdOk});
        list.OnDelete();
        EXPECT_EQ(script.Texts().last(), QStringLiteral("Collection has been deleted"));
    }
    EXPECT_FALSE(QFileInfo::exists(CustomFile(QStringLiteral("Parish"))));
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(browser.FindCollection(QStringLiteral("Parish")), nullptr);
}

// Details: a standard collection is shown only (one Close button); a custom
// one stores a changed description in its file; an unreadable file shows
// empty texts.
TEST_F(SrcTempCollections, Details_StandardShownCustomEdited)
{
    WriteCustom(QStringLiteral("Parish"), QStringLiteral("Old words"));
    {
        QFile broken(CustomFile(QStringLiteral("Broken")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<Collection><Description>half");
    }
    CSrcTempCollDlg browser(nullptr, 1);
    CSrcTempCollListDlg list(&browser, &browser);
    QString copyright, description;
    bool okShown = true, readOnly = false;
    QString cancelText;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *details = qobject_cast<CSrcTempCollEditDlg *>(dialog);
        if (!details)
            return int(QDialog::Rejected);
        copyright = details->findChild<QLabel *>(QStringLiteral("copyright"))->text();
        auto *edit = details->findChild<QPlainTextEdit *>(QStringLiteral("description"));
        description = edit->toPlainText();
        readOnly = edit->isReadOnly();
        okShown = !details->findChild<QPushButton *>(QStringLiteral("1"))->isHidden();
        cancelText = details->findChild<QPushButton *>(QStringLiteral("2"))->text();
        if (!readOnly) {
            edit->setPlainText(QStringLiteral("New words"));
            details->accept();
        }
        return details->result();
    });
    list.SelectRow(list.FindRow(QStringLiteral("Essentials"), false));
    list.OnDetails();
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(okShown);
    EXPECT_EQ(cancelText, QStringLiteral("Close"));
    EXPECT_FALSE(copyright.isEmpty());
    EXPECT_TRUE(description.startsWith(QStringLiteral("The templates most projects need")));

    list.SelectRow(list.FindRow(QStringLiteral("Parish"), true));
    list.OnDetails();
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(description, QStringLiteral("Old words"));
    CSrcTemplateCollection read(QStringLiteral("Parish"), true);
    ASSERT_TRUE(read.Read(CustomFile(QStringLiteral("Parish"))));
    EXPECT_EQ(read.description, QStringLiteral("New words"));

    list.SelectRow(list.FindRow(QStringLiteral("Broken"), true));
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *details = qobject_cast<CSrcTempCollEditDlg *>(dialog);
        if (details) {
            copyright = details->findChild<QLabel *>(QStringLiteral("copyright"))->text();
            description = details->findChild<QPlainTextEdit *>(QStringLiteral("description"))->toPlainText();
        }
        return int(QDialog::Rejected);
    });
    list.OnDetails();
    EXPECT_TRUE(copyright.isEmpty());
    EXPECT_TRUE(description.isEmpty());
}

// The browser's "Collections..." opens the list on its own collections.
TEST_F(SrcTempCollections, Browser_CollectionsButtonOpensTheList)
{
    CSrcTempCollDlg browser(nullptr, 1);
    auto *button = browser.findChild<QPushButton *>(QString::number(CSrcTempCollDlg::kCollections));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    int rows = -1;
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *list = qobject_cast<CSrcTempCollListDlg *>(dialog))
            rows = list->RowCount();
        return int(QDialog::Rejected);
    });
    button->click();
    EXPECT_EQ(rows, 2);
}
