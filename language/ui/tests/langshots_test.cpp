// Pictures of the language windows for a person to look at: run with
// LINDOREL_LANG_SHOTS=<folder> (under a real display for faithful
// pictures); skipped otherwise.

#include "language/packs/langfiles.h"
#include "language/packs/langpackops.h"
#include "language/ui/accentdlg.h"
#include "language/ui/accentoptsdlg.h"
#include "language/ui/langnewpackdlg.h"
#include "language/ui/langpackdlg.h"
#include "language/ui/langpacksdlg.h"
#include "language/ui/langtablesdlg.h"
#include "language/ui/languagepacksui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ShotFolders : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString ProgramLanguageFolder() override { return program; }
    QString packs;
    QString program;
};

void Save(QWidget *w, const QString &folder, const QString &name)
{
    w->show();
    w->raise();
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    EXPECT_TRUE(w->grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

TEST(LangShots, Windows)
{
    const QString out = QString::fromLocal8Bit(qgetenv("LINDOREL_LANG_SHOTS"));
    if (out.isEmpty())
        GTEST_SKIP() << "LINDOREL_LANG_SHOTS not set";
    QDir().mkpath(out);
    QTemporaryDir dir;
    ShotFolders folders;
    folders.packs = dir.filePath(QStringLiteral("Lang"));
    folders.program = QStringLiteral(LINDOREL_LANG_SOURCE);
    QDir().mkpath(folders.packs);
    SetLangHostSink(&folders);
    LangReadLanguageTable();
    ASSERT_TRUE(LangCreatePack(QStringLiteral("FRA"), {QStringLiteral("FRA"), QStringLiteral("French"),
                                                       QStringLiteral("Français"), QString(), QStringLiteral("Mon pack")},
                               QString(), QStringList()));
    ASSERT_TRUE(LangCreatePack(QStringLiteral("DEU"), {QStringLiteral("DEU"), QStringLiteral("German"),
                                                       QStringLiteral("Deutsch"), QString(), QString()},
                               QString(), QStringList()));
    {
        CQkLangPacksDlg window;
        window.SelectId(QStringLiteral("FRA"));
        Save(&window, out, QStringLiteral("langpacks"));
    }
    {
        CQkLangPackTablesDlg tables(nullptr, QStringLiteral("FRA"));
        tables.InsertItem(-1, {QStringLiteral("son of"), QStringLiteral("fils de"), QString()});
        tables.InsertItem(-1, {QStringLiteral("son of"), QStringLiteral("fille de"), QStringLiteral("FEMALE")});
        tables.InsertItem(-1, {QStringLiteral("and"), QStringLiteral("et"), QString()});
        Save(&tables, out, QStringLiteral("langtables"));
        CQkLangTransItemDlg item(&tables, 0);
        Save(&item, out, QStringLiteral("langitem"));
    }
    {
        CQkLangPackDlg header(nullptr, false, QStringLiteral("FRA"));
        Save(&header, out, QStringLiteral("langheader"));
        CQkLangPackDlg fresh(nullptr, true);
        fresh.SelectLanguage(QStringLiteral("ITA"));
        Save(&fresh, out, QStringLiteral("langnew1"));
        CQkLangNewPackWizardDlg words(nullptr, QStringLiteral("ITA"), fresh.Input());
        words.SetTranslation(0, QStringLiteral("Nato"));
        words.List()->setCurrentItem(words.List()->topLevelItem(0));
        Save(&words, out, QStringLiteral("langnew2"));
    }
    {
        CUtAccentDlg popup(nullptr, QChar(u'e'), QPoint(300, 300), QStringLiteral(LINDOREL_ACCENT_SOURCE));
        Save(&popup, out, QStringLiteral("accentpopup"));
        popup.close();
    }
    {
        // The accent options over the program's lists, its list editor and
        // the set name dialog.
        class AccentShotFolders : public CLanguageUiHost
        {
        public:
            QString AppFolder(int id) override { return id == 1 ? program : id == 32 || id == 56 ? user : QString(); }
            QString program, user;
        } accentFolders;
        accentFolders.program = dir.filePath(QStringLiteral("program"));
        accentFolders.user = dir.filePath(QStringLiteral("user"));
        QDir().mkpath(accentFolders.program);
        QDir().mkpath(accentFolders.user);
        QFile::copy(QStringLiteral(LINDOREL_ACCENT_SOURCE), accentFolders.program + QStringLiteral("/accent.dat"));
        SetLanguageUiHost(&accentFolders);
        CUtAccentOptsDlg options(nullptr);
        options.List()->setCurrentItem(options.List()->topLevelItem(4));
        Save(&options, out, QStringLiteral("accentoptions"));
        CAccentEditDlg edit(nullptr, QChar(u'e'), options.Lists().at(8));
        Save(&edit, out, QStringLiteral("accentedit"));
        CAccentSetNameDlg name(nullptr, accentFolders.user + u'/');
        name.NameEdit()->setText(QStringLiteral("French"));
        Save(&name, out, QStringLiteral("accentsetname"));
        SetLanguageUiHost(nullptr);
    }
    SetLangHostSink(nullptr);
    LangReadLanguageTable();
}

} // namespace
