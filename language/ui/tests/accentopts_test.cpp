// The accent options: the hold keys' order and names, the lists a new user
// starts from and OK's personal copy, hiding unused keys and clearing,
// merging a named set (Yes / No / Cancel), the one-list editor's limits,
// saving and deleting sets, and the popup's options button.

#include "language/ui/accentdlg.h"
#include "language/ui/accentoptsdlg.h"
#include "language/ui/languagepacksui.h"

#include "core/codepage.h"
#include "core/profile.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "ui/accentpopup.h"
#include "testing/modalscript.h"

#include <QFile>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class AccentOptsFolders : public CLanguageUiHost
{
public:
    QString AppFolder(int id) override
    {
        switch (id) {
        case 1: return program;
        case 56: return user;
        case 32: return sets;
        default: return QString();
        }
    }
    QString program, user, sets;
};

class AccentOpts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folders.program = m_dir.filePath(QStringLiteral("program"));
        m_folders.user = m_dir.filePath(QStringLiteral("prefs"));
        m_folders.sets = m_dir.filePath(QStringLiteral("international"));
        for (const QString &f : {m_folders.program, m_folders.user, m_folders.sets})
            QDir().mkpath(f);
        WriteIni(m_folders.program + QStringLiteral("/accent.dat"), "[main]\nle=\u00e8\u00e9\u00ea\u00eb\nla=\u00e0\u00e1\n"
                                                                   "dollar=\u00a2\u20ac\n");
        SetLanguageUiHost(&m_folders);
    }
    void TearDown() override
    {
        TestModal().Prepare(nullptr);
        SetLanguageUiHost(nullptr);
    }
    static void WriteIni(const QString &path, const char *text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString::fromUtf8(text).toUtf8());
    }
    static QStringList RowTexts(const CUtAccentOptsDlg &d)
    {
        QStringList out;
        for (int i = 0; i < d.List()->topLevelItemCount(); ++i)
            out.append(d.List()->topLevelItem(i)->text(0) + QLatin1Char('|') + d.List()->topLevelItem(i)->text(1));
        return out;
    }
    QTemporaryDir m_dir;
    AccentOptsFolders m_folders;
};

TEST(AccentHoldKeys, IndexToCharacterAndKeyName)
{
    struct Case
    {
        int index;
        char16_t c;
        const char *key;
    };
    const Case cases[] = {{0, u'a', "la"},      {1, u'A', "UA"},       {8, u'e', "le"},      {9, u'E', "UE"},
                          {51, u'Z', "UZ"},     {52, u'$', "dollar"},  {53, u'\u00a3', "pound"},
                          {54, u'!', "xmark"},  {55, u'?', "qmark"},   {56, u'"', "dquote"}, {57, u'\'', "squote"},
                          {58, u'.', "fstop"},  {59, u'-', "hyphen"},  {60, u' ', "space"},  {61, u',', "comma"},
                          {62, u'/', "slash"},  {-1, 0, ""},           {63, 0, ""}};
    for (const Case &c : cases) {
        QString key;
        EXPECT_EQ(AccentHoldKey(c.index, &key), QChar(c.c)) << c.index;
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.index;
        // The popup reads the list under the same key.
        if (c.c)
            EXPECT_EQ(AccentKeyName(QChar(c.c)), key) << c.index;
    }
    QString list = QStringLiteral("\u00e8\u00e9");
    AccentMergeList(list, QStringLiteral("\u00e9\u00ea\u00e9"));
    EXPECT_EQ(list, QStringLiteral("\u00e8\u00e9\u00ea"));
}

// A new user sees the program's lists; OK makes the personal copy and
// writes the edited lists into it, leaving the program's file alone.
TEST_F(AccentOpts, NewUserStartsFromTheProgramsListsAndOkMakesThePersonalCopy)
{
    CUtAccentOptsDlg d(nullptr);
    EXPECT_EQ(d.Lists().at(8), QStringLiteral("\u00e8\u00e9\u00ea\u00eb"));
    EXPECT_EQ(RowTexts(d), QStringList({QStringLiteral("a|\u00e0\u00e1"), QStringLiteral("e|\u00e8\u00e9\u00ea\u00eb"),
                                        QStringLiteral("$|\u00a2\u20ac")}));
    d.SetList(8, QStringLiteral("\u00e9"));
    d.SetList(60, QStringLiteral("\u00a0"));
    d.SetList(0, QString());
    const QString user = m_folders.user + QStringLiteral("/accent.dat");
    ASSERT_FALSE(QFileInfo::exists(user));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(QFileInfo::exists(user));
    EXPECT_EQ(LoadAccentList(QChar(u'e'), user), QStringLiteral("\u00e9"));
    EXPECT_EQ(LoadAccentList(QChar(u' '), user), QStringLiteral("\u00a0"));
    EXPECT_TRUE(LoadAccentList(QChar(u'a'), user).isEmpty());
    EXPECT_EQ(LoadAccentList(QChar(u'$'), user), QStringLiteral("\u00a2\u20ac"));
    EXPECT_EQ(LoadAccentList(QChar(u'e'), m_folders.program + QStringLiteral("/accent.dat")),
              QStringLiteral("\u00e8\u00e9\u00ea\u00eb"));
    // The popup now reads the personal copy.
    EXPECT_EQ(AccentListFile(), user);

    // Without a program file and no personal one, OK stays open silently.
    QFile::remove(user);
    QFile::remove(m_folders.program + QStringLiteral("/accent.dat"));
    CUtMessageScript messages;
    CUtAccentOptsDlg again(nullptr);
    again.setResult(-1);
    again.accept();
    EXPECT_EQ(again.result(), -1);
    EXPECT_EQ(messages.Count(), 0);
}

// Hide Unused Keys lists only keys with lists; Clear All shows all 63 keys,
// each empty, and unchecks the box; Restore Defaults reads the program's.
TEST_F(AccentOpts, HideUnusedClearAllAndRestoreDefaults)
{
    CUtAccentOptsDlg d(nullptr);
    EXPECT_TRUE(d.HideUnused()->isChecked());
    EXPECT_EQ(d.List()->topLevelItemCount(), 3);
    EXPECT_FALSE(d.Button(1713)->isEnabled());
    d.List()->setCurrentItem(d.List()->topLevelItem(1));
    EXPECT_TRUE(d.Button(1713)->isEnabled());
    d.OnHideUnused();
    EXPECT_FALSE(d.HideUnused()->isChecked());
    EXPECT_EQ(d.List()->topLevelItemCount(), 63);
    EXPECT_EQ(d.List()->topLevelItem(60)->text(0), QStringLiteral("(space)"));
    d.OnHideUnused();
    d.OnClearAll();
    EXPECT_FALSE(d.HideUnused()->isChecked());
    EXPECT_TRUE(d.AllListsEmpty());
    ASSERT_EQ(d.List()->topLevelItemCount(), 63);
    for (int i = 0; i < 63; ++i)
        EXPECT_TRUE(d.List()->topLevelItem(i)->text(1).isEmpty()) << i;
    d.OnRestoreDefaults();
    EXPECT_EQ(d.Lists().at(0), QStringLiteral("\u00e0\u00e1"));
}

// Merging a set: Yes merges without doubling a character, No replaces every
// list by the set's (keys the set lacks become empty), Cancel changes nothing;
// no sets at all says so.
TEST_F(AccentOpts, MergingASet)
{
    {
        CUtMessageScript messages;
        CUtAccentOptsDlg d(nullptr);
        d.OnAddSet();
        EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("No accent sets found")}));
    }
    WriteIni(m_folders.sets + QStringLiteral("/French.qkacc"), "[main]\nle=\u00e9\u0119\nUE=\u00c9\n");
    EXPECT_EQ(CUtAccentOptsDlg::SetNames(), QStringList({QStringLiteral("French")}));
    struct Case
    {
        int answer;
        const char *e, *E, *a;
    };
    const Case cases[] = {{kIdYes, "\u00e8\u00e9\u00ea\u00eb\u0119", "\u00c9", "\u00e0\u00e1"},
                          {kIdNo, "\u00e9\u0119", "\u00c9", ""},
                          {kIdCancel, "\u00e8\u00e9\u00ea\u00eb", "", "\u00e0\u00e1"}};
    for (const Case &c : cases) {
        CUtMessageScript messages({c.answer});
        CUtAccentOptsDlg d(nullptr);
        d.OnAddSet(QStringLiteral("French"));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts().first().startsWith(QLatin1String("Merge selected set with existing values?")));
        EXPECT_EQ(d.Lists().at(8), QString::fromUtf8(c.e)) << c.answer;
        EXPECT_EQ(d.Lists().at(9), QString::fromUtf8(c.E)) << c.answer;
        EXPECT_EQ(d.Lists().at(0), QString::fromUtf8(c.a)) << c.answer;
    }
    // Into empty lists the set goes without asking.
    CUtMessageScript messages;
    CUtAccentOptsDlg d(nullptr);
    d.OnClearAll();
    d.OnAddSet(QStringLiteral("French"));
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(d.Lists().at(8), QStringLiteral("\u00e9\u0119"));
}

// The one-list editor: trimmed; 21 characters and control characters are
// refused with their messages and the dialog stays; Cancel keeps the list.
TEST_F(AccentOpts, EditingOneList)
{
    struct Case
    {
        QString typed;
        bool accepted;
        const char *message;
        QString list;
    };
    const Case cases[] = {
        {QStringLiteral("  \u00e9\u00e8  "), true, "", QStringLiteral("\u00e9\u00e8")},
        {QString(20, QChar(u'x')), true, "", QString(20, QChar(u'x'))},
        {QString(21, QChar(u'x')), false, "List exceeds the maximum length (20).", QStringLiteral("old")},
        {QStringLiteral("a\tb"), false, "Accent list contains invalid characters.", QStringLiteral("old")},
    };
    for (const Case &c : cases) {
        CUtMessageScript messages;
        CAccentEditDlg d(nullptr, QChar(u'e'), QStringLiteral("old"));
        EXPECT_EQ(d.ListEdit()->text(), QStringLiteral("old"));
        EXPECT_EQ(d.ListEdit()->selectedText(), QStringLiteral("old"));
        d.ListEdit()->setText(c.typed);
        d.setResult(-1);
        d.accept();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.message;
        EXPECT_EQ(messages.Texts().join(QLatin1Char('|')), QString::fromUtf8(c.message));
        EXPECT_EQ(d.List(), c.list);
    }
    // Through the options dialog: an accepted edit changes the list and its row.
    CUtAccentOptsDlg options(nullptr);
    options.List()->setCurrentItem(options.List()->topLevelItem(1));
    TestModal().Prepare([](QDialog *dialog) {
        if (auto *edit = qobject_cast<CAccentEditDlg *>(dialog))
            edit->ListEdit()->setText(QStringLiteral("\u00e9"));
    });
    {
        CUtDialogScript script({QStringLiteral("ok")});
        options.OnEdit();
    }
    EXPECT_EQ(options.Lists().at(8), QStringLiteral("\u00e9"));
    EXPECT_EQ(options.List()->topLevelItem(1)->text(1), QStringLiteral("\u00e9"));
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        TestModal().Prepare([](QDialog *dialog) {
            if (auto *edit = qobject_cast<CAccentEditDlg *>(dialog))
                edit->ListEdit()->setText(QStringLiteral("zz"));
        });
        options.OnEdit();
    }
    EXPECT_EQ(options.Lists().at(8), QStringLiteral("\u00e9"));
}

// Saving a set writes a UTF-16 file of the non-empty lists; with every list
// empty an existing set may be deleted, and otherwise there is nothing to
// save. The name dialog refuses an empty or bad name and asks before
// replacing.
TEST_F(AccentOpts, SavingAndDeletingSets)
{
    const QString file = m_folders.sets + QStringLiteral("/Mine.qkacc");
    auto named = [](const QString &name) {
        TestModal().Prepare([name](QDialog *dialog) {
            if (auto *n = qobject_cast<CAccentSetNameDlg *>(dialog))
                n->NameEdit()->setText(name);
        });
    };
    {
        CUtAccentOptsDlg d(nullptr);
        named(QStringLiteral("  Mine "));
        CUtDialogScript script({QStringLiteral("ok")});
        d.OnSaveSet();
    }
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ConvertFileCharset(file, 0), kUtCharsetUtf16);
    EXPECT_EQ(LoadAccentList(QChar(u'e'), file), QStringLiteral("\u00e8\u00e9\u00ea\u00eb"));
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral("main"), QStringLiteral("lb"), QStringLiteral("none")),
              QStringLiteral("none"));

    struct Case
    {
        bool exists;
        int answer;
        const char *message;
        bool existsAfter;
    };
    const Case cases[] = {{true, kIdNo, "Current set is empty. Do you wish to delete set \"Mine\"?", true},
                          {true, kIdYes, "Current set is empty. Do you wish to delete set \"Mine\"?", false},
                          {false, kIdOk, "Current set is empty.  No data to save.", false}};
    for (const Case &c : cases) {
        ASSERT_EQ(QFileInfo::exists(file), c.exists);
        CUtMessageScript messages({kIdOk, c.answer});   // "Replace existing file?" first when it exists
        CUtAccentOptsDlg d(nullptr);
        d.OnClearAll();
        named(QStringLiteral("Mine"));
        CUtDialogScript script({QStringLiteral("ok")});
        d.OnSaveSet();
        EXPECT_EQ(messages.Texts().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(QFileInfo::exists(file), c.existsAfter);
    }

    // The name dialog's own checks.
    struct NameCase
    {
        const char *typed;
        int answer;
        bool accepted;
        const char *message;
    };
    WriteIni(file, "[main]\nle=x\n");
    const NameCase names[] = {{"   ", kIdOk, false, "Please supply missing value"},
                              {"a/b", kIdOk, false, "Name may not contain any of the characters \\/:*?\"<>|"},
                              {"Mine", kIdCancel, false, "Replace existing file?"},
                              {"Mine", kIdOk, true, "Replace existing file?"},
                              {"Other", kIdOk, true, ""}};
    for (const NameCase &c : names) {
        CUtMessageScript messages({c.answer});
        CAccentSetNameDlg d(nullptr, m_folders.sets + QLatin1Char('/'));
        d.NameEdit()->setText(QString::fromUtf8(c.typed));
        d.setResult(-1);
        d.accept();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.typed;
        EXPECT_EQ(messages.Texts().join(QLatin1Char('|')), QString::fromUtf8(c.message)) << c.typed;
    }
}

// The popup's options button opens the options; after OK the popup shows the
// lists as saved.
TEST_F(AccentOpts, PopupOptionsButtonOpensTheOptions)
{
    CUtAccentDlg popup(nullptr, QChar(u'e'), QPoint(400, 400));
    EXPECT_EQ(popup.Accents(), QStringLiteral("\u00e8\u00e9\u00ea\u00eb"));
    ASSERT_TRUE(popup.OptionsButton()->isEnabled());
    bool opened = false;
    TestModal().Prepare([&](QDialog *dialog) {
        if (auto *options = qobject_cast<CUtAccentOptsDlg *>(dialog)) {
            opened = true;
            options->SetList(8, QStringLiteral("\u0119\u00e9"));
        }
    });
    CUtDialogScript script({QStringLiteral("ok")});
    popup.OptionsButton()->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(popup.Accents(), QStringLiteral("\u0119\u00e9"));
    // The registered sink offers the options to the Property Box too.
    RegisterAccentPopup();
    EXPECT_TRUE(GetAccentPopupSink().OffersOptions());
    SetAccentPopupSink(nullptr);
    EXPECT_FALSE(GetAccentPopupSink().OffersOptions());
}

} // namespace
