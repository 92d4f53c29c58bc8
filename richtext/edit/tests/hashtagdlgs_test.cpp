// Hashtags in the Note Window: the control's menu, the Manage Hashtags list
// with its file kept in step, the edit dialog, and a hashtag inserted from
// the Add Hashtag button.

#include "richtext/edit/hashtagdlgs.h"

#include "notewindowfixture.h"

#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/hashtags.h"
#include "ui/uiappsink.h"
#include "testing/modalscript.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The application's folders 36 and 37 in a temporary folder.
class HashtagFolders : public CUiAppSink
{
public:
    HashtagFolders()
    {
        user = dir.filePath(QStringLiteral("shared/General"));
        install = dir.filePath(QStringLiteral("program/General"));
        QDir().mkpath(install);
        SetUiAppSink(this);
    }
    ~HashtagFolders() override { SetUiAppSink(nullptr); }
    QString AppFolder(int id) override { return id == 36 ? user : id == 37 ? install : QString(); }
    void Broadcast(BroadcastHint, bool) override {}

    QString UserFile() const { return user + QStringLiteral("/Hashtags.ini"); }
    QString InstalledFile() const { return install + QStringLiteral("/Hashtags.ini"); }
    // "[Hashtags] count" and one section per label.
    static void Write(const QString &path, const QStringList &labels, int count = -1)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QByteArray text = "[Hashtags]\r\ncount=" + QByteArray::number(count < 0 ? labels.size() : count) + "\r\n";
        for (int i = 0; i < labels.size(); ++i)
            text += "[Hashtag" + QByteArray::number(i + 1) + "]\r\nmenu={" + labels[i].toUtf8() + "}\r\ntext={" +
                    labels[i].toUtf8() + "}\r\ntextcol={255,255,255}\r\nfillcol={10,20,30}\r\nprivate=1\r\n";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        UtFlushProfile(nullptr, path);
    }

    QTemporaryDir dir;
    QString user, install;
};

QStringList MenuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QStringList ListLabels(const CHashTagDlg &dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.RowCount(); ++i)
        out << dlg.ItemAt(i)->label;
    return out;
}

QStringList FileLabels(const QString &file)
{
    UtFlushProfile(nullptr, file);
    QStringList out;
    const int count = ReadHashtagCount(file);
    for (int i = 1; i <= count; ++i)
        out << ReadHashtag(file, i).label;
    return out;
}

class HashtagDlgTest : public EditFontFixture
{
protected:
    void TearDown() override
    {
        TestModal().OnDialog({});
        TestModal().OnMenuId({});
        EditFontFixture::TearDown();
    }
    // A shown list dialog over the user's file.
    std::unique_ptr<CHashTagDlg> Open()
    {
        auto dlg = std::make_unique<CHashTagDlg>();
        dlg->show();
        return dlg;
    }
    HashtagFolders folders;
};

TEST_F(HashtagDlgTest, MenuListsAtMostNinetyNineThenManage)
{
    CQkRichEditCtrl ctrl;
    struct Case
    {
        int count;
        int items;   // hashtag items
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{100, 99}}) {
        QStringList labels;
        for (int i = 1; i <= c.count; ++i)
            labels << QStringLiteral("#t%1").arg(i);
        HashtagFolders::Write(folders.UserFile(), labels);
        std::unique_ptr<QMenu> menu(ctrl.CreateHashtagMenu(folders.UserFile()));
        const QList<QAction *> actions = menu->actions();
        ASSERT_EQ(actions.size(), c.items + 2) << c.count;
        if (c.items)
            EXPECT_EQ(actions.first()->text(), QStringLiteral("Add #t1"));
        if (c.items)
            EXPECT_EQ(actions[c.items - 1]->data().toInt(), CQkRichEditCtrl::kHashtagManage + c.items);
        EXPECT_TRUE(actions[c.items]->isSeparator());
        EXPECT_EQ(actions.last()->text(), QStringLiteral("Manage Hashtags..."));
        EXPECT_EQ(actions.last()->data().toInt(), CQkRichEditCtrl::kHashtagManage);
    }
    // A section without its menu value reads "(missing)".
    HashtagFolders::Write(folders.UserFile(), {QStringLiteral("#a")}, 2);
    std::unique_ptr<QMenu> menu(ctrl.CreateHashtagMenu(folders.UserFile()));
    EXPECT_EQ(MenuTexts(menu.get()), (QStringList{QStringLiteral("Add #a"), QStringLiteral("Add (missing)"),
                                                  QStringLiteral("-"), QStringLiteral("Manage Hashtags...")}));
}

TEST_F(HashtagDlgTest, ListCopiesTheInstalledFileAndShowsEmptyText)
{
    HashtagFolders::Write(folders.InstalledFile(), {});
    auto dlg = Open();
    EXPECT_TRUE(QFile::exists(folders.UserFile()));
    EXPECT_EQ(dlg->RowCount(), 0);
    EXPECT_EQ(dlg->List()->Tree()->emptyText, QStringLiteral("No Hashtag Definitions Found"));
    for (int id : {CHashTagDlg::kIdEdit, CHashTagDlg::kIdDelete, CHashTagDlg::kIdMoveUp, CHashTagDlg::kIdMoveDown})
        EXPECT_FALSE(dlg->findChild<QPushButton *>(QString::number(id))->isEnabled()) << id;
}

TEST_F(HashtagDlgTest, WithoutAnyFileTheProblemIsReported)
{
    CUtMessageScript script;
    auto dlg = Open();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QString::fromLatin1(kHashtagProblemText));
    EXPECT_FALSE(dlg->InitDialog());
}

TEST_F(HashtagDlgTest, DeletingTheSecondOfThreeRenumbersTheSections)
{
    HashtagFolders::Write(folders.UserFile(), {QStringLiteral("#a"), QStringLiteral("#b"), QStringLiteral("#c")});
    auto dlg = Open();
    ASSERT_EQ(dlg->RowCount(), 3);
    dlg->SelectRow(1);
    {
        CUtMessageScript script({kIdCancel});
        dlg->OnDelete();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Delete Hashtag?")});
    }
    EXPECT_EQ(dlg->RowCount(), 3) << "Cancel keeps it";
    CUtMessageScript script({kIdOk});
    dlg->OnDelete();
    EXPECT_EQ(ListLabels(*dlg), (QStringList{QStringLiteral("#a"), QStringLiteral("#c")}));
    EXPECT_EQ(FileLabels(folders.UserFile()), (QStringList{QStringLiteral("#a"), QStringLiteral("#c")}));
    EXPECT_FALSE(UtGetProfileSectionNames(folders.UserFile()).contains(QStringLiteral("Hashtag3")));
}

TEST_F(HashtagDlgTest, MovesStopAtTheEndsAndAreSaved)
{
    HashtagFolders::Write(folders.UserFile(), {QStringLiteral("#a"), QStringLiteral("#b"), QStringLiteral("#c")});
    auto dlg = Open();
    dlg->SelectRow(0);
    dlg->OnMoveUp();
    EXPECT_EQ(FileLabels(folders.UserFile()), (QStringList{QStringLiteral("#a"), QStringLiteral("#b"), QStringLiteral("#c")}));
    dlg->OnMoveDown();
    EXPECT_EQ(ListLabels(*dlg), (QStringList{QStringLiteral("#b"), QStringLiteral("#a"), QStringLiteral("#c")}));
    EXPECT_EQ(FileLabels(folders.UserFile()), ListLabels(*dlg));
    dlg->SelectRow(2);
    dlg->OnMoveDown();
    EXPECT_EQ(ListLabels(*dlg), (QStringList{QStringLiteral("#b"), QStringLiteral("#a"), QStringLiteral("#c")}));
}

TEST_F(HashtagDlgTest, AddedHashtagIsStoredInBracesAndEditsWithoutItsHash)
{
    HashtagFolders::Write(folders.UserFile(), {QStringLiteral("#a")});
    auto dlg = Open();
    QStringList seen;
    TestModal().OnDialog([&](QDialog *d) {
        auto *edit = qobject_cast<CHashTagEditDlg *>(d);
        if (!edit)
            return int(QDialog::Rejected);
        edit->InitControls();
        seen << d->windowTitle() + QLatin1Char('|') + edit->OkButton()->text() + QLatin1Char('|') +
                    d->findChild<QLineEdit *>(QString::number(CHashTagEditDlg::kIdLabel))->text();
        d->findChild<QLineEdit *>(QString::number(CHashTagEditDlg::kIdLabel))->setText(QStringLiteral("  x "));
        d->findChild<QLineEdit *>(QString::number(CHashTagEditDlg::kIdText))->setText(QStringLiteral("x y"));
        edit->accept();
        return d->result();
    });
    dlg->OnAdd();
    UtFlushProfile(nullptr, folders.UserFile());
    EXPECT_EQ(UtGetProfileString(nullptr, folders.UserFile(), QStringLiteral("Hashtag2"), QStringLiteral("menu"), QString()),
              QStringLiteral("{#x}"));
    EXPECT_EQ(UtGetProfileString(nullptr, folders.UserFile(), QStringLiteral("Hashtag2"), QStringLiteral("text"), QString()),
              QStringLiteral("{#x y}"));
    EXPECT_EQ(ReadHashtagCount(folders.UserFile()), 2);
    dlg->SelectRow(1);
    dlg->OnEdit();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("Add Hashtag|Add|"));
    EXPECT_EQ(seen[1], QStringLiteral("Edit Hashtag|OK|x"));
}

TEST_F(HashtagDlgTest, RestoreDefaultsPutsTheInstalledOnesFirstAndReplacesByLabel)
{
    HashtagFolders::Write(folders.InstalledFile(), {QStringLiteral("#a"), QStringLiteral("#b")});
    HashtagFolders::Write(folders.UserFile(), {QStringLiteral("#mine"), QStringLiteral("#B")});
    auto dlg = Open();
    CUtMessageScript script({kIdOk, kIdOk});
    dlg->OnRestoreDefaults();
    EXPECT_EQ(ListLabels(*dlg), (QStringList{QStringLiteral("#a"), QStringLiteral("#b"), QStringLiteral("#mine")}));
    EXPECT_EQ(FileLabels(folders.UserFile()), ListLabels(*dlg));
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.Texts()[1], QStringLiteral("Standard hashtags have been reset"));
    // A second restore replaces both again and adds nothing.
    CUtMessageScript again({kIdOk, kIdOk});
    dlg->OnRestoreDefaults();
    EXPECT_EQ(FileLabels(folders.UserFile()), (QStringList{QStringLiteral("#a"), QStringLiteral("#b"), QStringLiteral("#mine")}));
}

TEST_F(HashtagDlgTest, EditDialogNeedsBothFieldsAndSpellsColourTheAmericanWay)
{
    const int savedLanguage = Prefs::language;
    Prefs::language = 1;
    CHashTagEditDlg dlg;
    dlg.InitControls();
    Prefs::language = savedLanguage;
    EXPECT_EQ(dlg.findChild<QGroupBox *>(QString::number(CHashTagEditDlg::kIdTextColourGroup))->title(),
              QStringLiteral("Text Color"));
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    auto *label = dlg.findChild<QLineEdit *>(QString::number(CHashTagEditDlg::kIdLabel));
    auto *text = dlg.findChild<QLineEdit *>(QString::number(CHashTagEditDlg::kIdText));
    label->setText(QStringLiteral("a"));
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    text->setText(QStringLiteral("b"));
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    // Blanks alone are no label.
    label->setText(QStringLiteral("   "));
    CUtMessageScript script;
    dlg.accept();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Please supply missing fields")});
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    // The colour buttons take the chooser's colour.
    CUtDialogScript colours({QStringLiteral("1,2,3")});
    dlg.OnButtonClicked(dlg.FillColourButton());
    EXPECT_EQ(dlg.FillColourButton()->Color(), Rgb(1, 2, 3));
    EXPECT_EQ(dlg.fillColour, Rgb(1, 2, 3));
}

// The research-note picker of the application, answered by a test.
class PickingSink : public CQkRichEditAppSink
{
public:
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &) override {}
    CDataNode *PickRecordOfKind(QWidget *, const QString &, int kind) override
    {
        kinds.append(kind);
        return answer;
    }
    CDataNode *answer = nullptr;
    QList<int> kinds;
};

class NoteHashtagTest : public NoteWindowFixture
{
protected:
    void SetUp() override
    {
        NoteWindowFixture::SetUp();
        SetRichEditAppSink(&sink);
        HashtagFolders::Write(folders.InstalledFile(), {QStringLiteral("#todo"), QStringLiteral("#open")});
        UtWriteProfileInt(nullptr, folders.InstalledFile(), QStringLiteral("Hashtag1"), QStringLiteral("research-link"), 1);
        UtWriteProfileInt(nullptr, folders.InstalledFile(), QStringLiteral("Hashtag2"), QStringLiteral("private"), 0);
        UtFlushProfile(nullptr, folders.InstalledFile());
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    }
    void TearDown() override
    {
        SetRichEditAppSink(nullptr);
        NoteWindowFixture::TearDown();
    }
    // Add Hashtag from the bar, the menu answered with the command.
    void ChooseHashtag(int command)
    {
        TestModal().OnMenuId([command](QMenu *) { return command; });
        ASSERT_TRUE(dlg->OnCmdMsg(CQkRichEditDlg::kBarAddHashtag));
    }

    HashtagFolders folders;
    PickingSink sink;
};

TEST_F(NoteHashtagTest, ButtonIsEnabledAndInsertsAColouredOpenTagWithBlanks)
{
    bool enabled = false, checked = false;
    ASSERT_TRUE(dlg->OnUpdateCmdUI(CQkRichEditDlg::kBarAddHashtag, &enabled, &checked));
    EXPECT_TRUE(enabled);
    Type(QStringLiteral("ab"));
    QTextCursor c = dlg->RichEdit()->textCursor();
    c.setPosition(1);
    dlg->RichEdit()->setTextCursor(c);
    ChooseHashtag(CQkRichEditCtrl::kHashtagFirst + 1);
    // The tag keeps its own coloured blank; a plain blank on each side
    // separates it from the letters.
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("a #open  b"));
    EXPECT_TRUE(sink.kinds.isEmpty()) << "no research link asked";
    QTextCursor at(dlg->RichEdit()->document());
    at.setPosition(4);
    const QTextCharFormat format = at.charFormat();
    QTextCursor plain(dlg->RichEdit()->document());
    plain.setPosition(2);
    EXPECT_NE(plain.charFormat().background().color(), QColor(10, 20, 30)) << "the blank before is plain";
    EXPECT_EQ(format.foreground().color(), QColor(255, 255, 255));
    EXPECT_EQ(format.background().color(), QColor(10, 20, 30));
    // One undo takes it away.
    dlg->RichEdit()->undo();
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("ab"));
}

TEST_F(NoteHashtagTest, PrivateTagAsksForAResearchNoteAndLinksItInside)
{
    sink.answer = nullptr;
    ChooseHashtag(CQkRichEditCtrl::kHashtagFirst);
    EXPECT_EQ(sink.kinds, QList<int>{9});
    EXPECT_TRUE(dlg->RichEdit()->toPlainText().isEmpty()) << "cancelled pick inserts nothing";
    sink.answer = NoteOwner();
    ChooseHashtag(CQkRichEditCtrl::kHashtagFirst);
    const QString text = dlg->RichEdit()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[[#todo "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("]]"))) << text.toStdString();
    EXPECT_GT(text.size(), 10) << "the link's name is inside";
    EXPECT_EQ(dlg->RichEdit()->textCursor().position(), text.size()) << "the caret goes past the closing ]]";
    CRichText value;
    ASSERT_TRUE(dlg->RichEdit()->GetRichTextValue(value, true));
    EXPECT_TRUE(value.text.contains(QStringLiteral("<rec="))) << value.text.toStdString();
}

TEST_F(NoteHashtagTest, ManageHashtagsRunsTheListAndAMissingFileIsReported)
{
    QStringList titles;
    TestModal().OnDialog([&](QDialog *d) {
        titles << d->windowTitle();
        return int(QDialog::Rejected);
    });
    ChooseHashtag(CQkRichEditCtrl::kHashtagManage);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Manage Hashtags")});
    QFile::remove(folders.UserFile());
    QFile::remove(folders.InstalledFile());
    CUtMessageScript script;
    ChooseHashtag(CQkRichEditCtrl::kHashtagFirst);
    EXPECT_EQ(script.Texts(), QStringList{QString::fromLatin1(kHashtagProblemText)});
}

} // namespace
