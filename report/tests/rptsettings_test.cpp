// Report options: defaults, the stored value forms, item and event lists,
// legacy keys, and a save/load round trip of a definition file.

#include "report/options/rptsettings.h"

#include "core/profile.h"
#include "core/startup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes an INI file with the given lines.
QString WriteIni(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("def.qkr"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    f.close();
    UtFlushProfile(nullptr, path);
    return path;
}

}   // namespace

TEST(RptSettings, Defaults_WhenFileIsMissing)
{
    CRptSettings o;
    o.Load(QStringLiteral("/nonexistent/x.qkr"));
    EXPECT_TRUE(o.flags[0]);
    EXPECT_FALSE(o.flags[12]);
    EXPECT_EQ(o.itemLists[CRptSettings::kIndItems].size(), 15);
    EXPECT_EQ(o.itemLists[CRptSettings::kIndItems][9].state, 2);
    EXPECT_EQ(o.fonts[0].lfHeight, 20);
    EXPECT_EQ(o.fonts[0].lfWeight, 700);
    EXPECT_EQ(o.fonts[7].lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_EQ(o.hdgStyles[0].keepWith, 4);
    EXPECT_EQ(o.hdgStyles[2].gapAbove, 4);
    EXPECT_EQ(o.headerTexts[1], QStringLiteral("=Title()"));
    EXPECT_EQ(o.footerTexts[2], QStringLiteral("Produced by Lindorel"));
    EXPECT_EQ(o.footerFonts[2].lfHeight, 6);
    EXPECT_EQ(o.marginTop, 500);
    EXPECT_EQ(o.picGaps.gaps[4], 20);
    EXPECT_EQ(o.picOpts[0].position, 4);
    EXPECT_EQ(o.headings[9].text, QStringLiteral("Individual Events and Attributes"));
    EXPECT_EQ(o.colours[0].colour, ColorRef(0x85BE89));
    EXPECT_EQ(o.hideDetailsFlag, QStringLiteral("Living"));
    EXPECT_EQ(o.idxHdg, QStringLiteral("Index"));
}

TEST(RptSettings, StoredForms_PlacementsGapsAndBooleans)
{
    struct PicCase { const char *text; int position, size, width, height; };
    const PicCase pics[] = {{"{SR,C,150,0}", 4, 3, 1500, 0}, {"[TL,L]", 1, 2, 0, 0}, {"[BL,S]", 5, 0, 0, 0},
                            {"[RL,M]", 0, 1, 0, 0}, {"[TC,C,10,20]", 2, 3, 10, 20}};
    for (const PicCase &c : pics) {
        SCOPED_TRACE(c.text);
        const RptPicOpts o = ParseRptPicOpts(QLatin1String(c.text));
        EXPECT_EQ(o.position, c.position);
        EXPECT_EQ(o.size, c.size);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        EXPECT_EQ(ParseRptPicOpts(FormatRptPicOpts(o)), o);
    }
    const RptPicGaps g = ParseRptPicGaps(QStringLiteral("[150,150,150,150,020]"));
    EXPECT_EQ(g.gaps[4], 20);
    EXPECT_EQ(ParseRptPicGaps(QStringLiteral("[1,-5,3,4,5]")).gaps[1], 0);
    EXPECT_EQ(ParseRptPicGaps(QStringLiteral("{1,2,3,4,5}")).gaps[2], 30);

    QTemporaryDir dir;
    const QString path = WriteIni(dir, QStringLiteral("[Report Options]\r\nIdx Enabled=2\r\nRecord Start=2\r\n"
                                                      "Margin - Top=60\r\n_Margin - Left=700\r\n"));
    CRptSettings o;
    o.Load(path);
    EXPECT_FALSE(o.idxEnabled) << "a byte boolean is on only for 1";
    EXPECT_TRUE(o.recordStart) << "an int boolean is on for any non-zero value";
    EXPECT_EQ(o.marginTop, 600);
    EXPECT_EQ(o.marginLeft, 700);
    EXPECT_EQ(o.marginBottom, 500);
}

TEST(RptSettings, ItemLists_ReadingRules)
{
    QTemporaryDir dir;
    struct Case { const char *section; int expectedSize; int firstIndex; };
    // Ten standard entries gain items 10-14; S7,3 is skipped but counts;
    // X1,3 is skipped and does not count; a custom entry keeps its place.
    const QString path = WriteIni(dir, QStringLiteral(
        "[Report Opts - Ind Items]\r\nCount=12\r\n"
        "Item1=S2,0\r\nItem2=S1,1\r\nItem3=S1,2\r\nItem4=C1,\"Born \"\"here\"\"\",\"%INDI.BIRT%\"\r\n"
        "Item5=S1,3\r\nItem6=S7,3\r\nItem7=X1,3\r\nItem8=S1,4\r\nItem9=S0,5\r\nItem10=S0,6\r\nItem11=S0,7\r\nItem12=S0,8\r\n"
        "[Report Opts - Fam Items]\r\nCount=0\r\n"
        "[Report Opts - Ind Events]\r\nCount=4\r\nItem1=S:0\r\nItem2=CX:Census\r\nItem3=CA:Occupation\r\nItem4=S:3043\r\n"));
    CRptSettings o;
    o.Load(path);
    const QList<CBOOL3Item> &ind = o.itemLists[CRptSettings::kIndItems];
    // 9 standard entries read (S7,3 counted but skipped) + 1 custom; standard 10..14 appended.
    ASSERT_EQ(ind.size(), 9 + 1 + 5);
    EXPECT_EQ(ind[3].index, -1);
    EXPECT_EQ(ind[3].label, QStringLiteral("Born \"here\""));
    EXPECT_EQ(ind[3].expression, QStringLiteral("%INDI.BIRT%"));
    EXPECT_EQ(ind[10].index, 10);
    EXPECT_EQ(ind.last().index, 14);
    // A Count of 0 is a list without entries: every standard item, defaults.
    EXPECT_EQ(o.itemLists[CRptSettings::kFamItems].size(), 6);
    ASSERT_EQ(o.indEvents.size(), 2);
    EXPECT_EQ(o.indEvents[0].text, QStringLiteral("Occupation"));
    EXPECT_EQ(o.indEvents[0].kind, 2);
    EXPECT_TRUE(o.indEvents.ContainsId(3043));
    EXPECT_FALSE(o.indEvents.ContainsId(0));
}

TEST(RptSettings, SaveAndLoad_RoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.qkr"));
    UtEnsureUnicodeIniFile(path);
    CRptSettings o;
    o.Load(QString());
    o.cls = QStringLiteral("Individual");
    o.templ = QStringLiteral("Individual Summary Report");
    o.flags[12] = true;
    o.itemLists[CRptSettings::kIndItems].insert(2, {QStringLiteral("Said \"hi\""), QStringLiteral("%INDI%"), -1, 2});
    o.indEvents.append({0, QStringLiteral("Census"), 1});
    o.marginLeft = 1234;
    o.hdgStyles[1].keepWith = 3;
    o.headerTexts[0] = QStringLiteral("\"quoted\" left");
    o.fonts[3].lfFaceName = QStringLiteral("DejaVu Serif");
    o.idxEnabled = true;
    o.picOpts[2] = ParseRptPicOpts(QStringLiteral("[TR,C,100,200]"));
    ASSERT_TRUE(o.Save(path));
    UtFlushProfile(nullptr, path);
    CRptSettings back;
    back.Load(path);
    EXPECT_EQ(back.version, QStringLiteral("7"));
    EXPECT_EQ(back.cls, o.cls);
    EXPECT_EQ(back.templ, o.templ);
    EXPECT_TRUE(back.flags[12]);
    EXPECT_EQ(back.itemLists[CRptSettings::kIndItems], o.itemLists[CRptSettings::kIndItems]);
    EXPECT_EQ(back.indEvents, o.indEvents);
    EXPECT_EQ(back.marginLeft, 1234);
    EXPECT_EQ(back.hdgStyles[1].keepWith, 3);
    EXPECT_EQ(back.headerTexts[0], o.headerTexts[0]);
    EXPECT_EQ(back.fonts[3], o.fonts[3]);
    EXPECT_TRUE(back.idxEnabled);
    EXPECT_EQ(back.picOpts[2], o.picOpts[2]);

    // A shorter list leaves no item keys beyond the new count.
    o.indEvents.clear();
    ASSERT_TRUE(o.Save(path));
    UtFlushProfile(nullptr, path);
    EXPECT_TRUE(UtGetProfileString(nullptr, path, QStringLiteral("Report Opts - Ind Events"), QStringLiteral("Item1"),
                                   QStringLiteral("gone")) == QStringLiteral("gone"));
}

TEST(RptSettings, Save_ReadOnlyFileTellsTheUser)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ro.qkr"));
    UtEnsureUnicodeIniFile(path);
    QFile::setPermissions(path, QFile::ReadOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (QFile(path).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "running with rights that ignore read-only files";
    CUtMessageScript script;
    CRptSettings o;
    o.Load(QString());
    EXPECT_FALSE(o.Save(path));
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(script.Texts()[0],
              QStringLiteral("Unable to save settings in file ") + path + QStringLiteral(".  Is this file Read Only?"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(RptSettings, CopyGroups_CopiesOnlyTheGroup)
{
    CRptSettings a, b;
    a.Load(QString());
    b.Load(QString());
    b.marginTop = 900;
    b.idxEnabled = true;
    b.cls = QStringLiteral("Family");
    a.CopyGroups(b, CRptSettings::kGroupLayout, true);
    EXPECT_EQ(a.marginTop, 900);
    EXPECT_FALSE(a.idxEnabled);
    a.CopyGroups(b, CRptSettings::kGroupAll, true);
    EXPECT_TRUE(a.idxEnabled);
    EXPECT_TRUE(a.cls.isEmpty()) << "identity kept";
    a.CopyGroups(b, CRptSettings::kGroupAll, false);
    EXPECT_EQ(a.cls, QStringLiteral("Family"));
}
