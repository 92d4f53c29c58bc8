// Report options against written definition files: a file with a changed
// value in every group is read and written back byte for byte, and copying
// each group into the defaults writes exactly the file kept for that group.
// Set LINDOREL_UPDATE_GOLDEN=1 to write the files anew after a deliberate
// change of the stored form.

#include "report/options/rptsettings.h"

#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString GoldenPath(const QString &name)
{
    return QStringLiteral(LINDOREL_TEST_DATA_DIR "/settings/") + name;
}

bool UpdateGolden()
{
    return qEnvironmentVariableIntValue("LINDOREL_UPDATE_GOLDEN") != 0;
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Saves into a fresh file and returns its bytes.
QByteArray SavedBytes(CRptSettings &o, const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    UtEnsureUnicodeIniFile(path);
    EXPECT_TRUE(o.Save(path));
    UtFlushProfile(nullptr, path);
    return ReadBytes(path);
}

// A value other than the default in every group (and in both kinds of list).
CRptSettings VariedSettings()
{
    CRptSettings o;
    o.Load(QString());
    o.cls = QStringLiteral("Individual");
    o.templ = QStringLiteral("Individual Summary Report");
    o.flags[3] = false;
    o.flags[12] = true;
    o.itemLists[CRptSettings::kIndItems][4].state = 2;
    o.itemLists[CRptSettings::kIndItems].insert(1, {QStringLiteral("Said \"hi\""), QStringLiteral("%INDI%"), -1, 1});
    o.itemLists[CRptSettings::kFamItems][5].state = 0;
    o.itemLists[CRptSettings::kSrcItems][2].state = 0;
    o.itemLists[CRptSettings::kRepItems][3].state = 2;
    o.itemLists[CRptSettings::kObjItems][5].state = 1;
    o.indEventsMode = 1;
    o.indEvents.append({3043, QString(), 0});
    o.indEvents.append({0, QStringLiteral("Census"), 1});
    o.famEventsMode = 2;
    o.famEvents.append({0, QStringLiteral("Residence"), 2});
    o.numbering = 2;
    o.textLayout = 1;
    o.gens = 9;
    o.addInfoLoc = 1;
    o.routeIndex = 3;

    o.maxPics[1] = 4;
    o.picOpts[2] = ParseRptPicOpts(QStringLiteral("[TR,C,100,200]"));
    o.picOpts[0] = ParseRptPicOpts(QStringLiteral("[TL,L]"));
    o.picturePrefs = 2;
    o.captions[5] = true;
    o.picGaps.gaps[1] = 75;
    o.picFacts = false;
    o.picPlaces = false;

    o.includeSources = false;
    o.shortFootnotes = true;
    o.sourcesNewPage = true;
    o.sourcePictures = 2;
    o.citationPictures = 1;
    o.matchEachCitation = false;
    o.sourcePicOpts.position = 2;
    o.sourcePicOpts.width = 1700;
    o.sourcePicOpts.height = 2500;
    o.sourcePicGaps.gaps[0] = 90;
    o.sourcePicEnlarge = true;
    o.captionSrcTitle = true;
    o.append[2] = true;
    o.includeBibliography = false;

    o.fonts[3].lfFaceName = QStringLiteral("DejaVu Serif");
    o.fonts[0].lfHeight = 24;
    o.fontColours[2] = 0x123456;
    o.hdgStyles[1].keepWith = 3;
    o.hdgStyles[2].gapBelow = 7;
    o.headings[4].show = 2;
    o.headings[6].text = QStringLiteral("Citations");
    o.emptySectionText = QStringLiteral("(nothing)");
    o.dateFormat = 3;
    o.highlightRecLinks = true;
    o.colours[1].colour = 0x00FF00;
    o.colours[0].transparent = true;

    o.mirrorPages = true;
    o.landscape = true;
    o.marginLeft = 1234;
    o.headerTexts[0] = QStringLiteral("\"quoted\" left");
    o.headerFonts[1].lfWeight = 700;
    o.headerColours[2] = 0x0000FF;
    o.minHeaderDepth = 600;
    o.headerLine = true;
    o.footerTexts[1] = QStringLiteral("Page =Page()");
    o.footerColours[0] = 0x808080;
    o.minFooterDepth = 400;
    o.footerLine = true;
    o.footerLineDepth = 70;
    o.startingPageNo = 3;
    o.recordStart = false;
    o.colStarts[2] = 3600;
    o.colGap = 160;
    o.tabWidth = 550;
    o.paraIndent = 320;
    o.mainNumberingWidth = 4000;
    o.srcNumberingWidth = 3000;

    o.excludePrivate = true;
    o.hideDetails = true;
    o.hideDetailsFlag = QStringLiteral("Private");
    o.hideLinkedPics = true;
    o.excPrivateFacts = false;

    o.idxEnabled = true;
    o.idxNameRecIds = true;
    o.idxAttrs = false;
    o.idxHdg = QStringLiteral("Names");
    o.idxVGapHdg = 300;
    o.idxHGapCols = 200;
    o.idxMinColWidth = 1200;

    o.languageId = QStringLiteral("fr");
    o.untranslatedMarkers[5] = true;
    o.untranslatedMarkers[0] = false;
    return o;
}

} // namespace

// Reading and writing agree on every key, default and the order of writing.
TEST(RptSettingsGolden, ReadThenWrite_GivesTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString golden = GoldenPath(QStringLiteral("varied.qkr"));
    if (UpdateGolden()) {
        CRptSettings o = VariedSettings();
        QDir().mkpath(QFileInfo(golden).path());
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(SavedBytes(o, dir, QStringLiteral("varied.qkr")));
        return;
    }
    const QByteArray want = ReadBytes(golden);
    ASSERT_FALSE(want.isEmpty()) << golden.toStdString();
    CRptSettings o;
    o.Load(golden);
    EXPECT_EQ(SavedBytes(o, dir, QStringLiteral("again.qkr")), want);
    CRptSettings made = VariedSettings();
    EXPECT_EQ(SavedBytes(made, dir, QStringLiteral("made.qkr")), want);
}

// Each group copies its own options and nothing else (contents leaves the
// family and media item lists to the items group; format takes the fonts).
TEST(RptSettingsGolden, CopyGroups_EachGroupWritesItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CRptSettings varied = VariedSettings();
    for (int group = CRptSettings::kGroupAll; group <= CRptSettings::kGroupPlugin; ++group) {
        SCOPED_TRACE(group);
        for (const bool keepIdentity : {true, false}) {
            if (group != CRptSettings::kGroupAll && !keepIdentity)
                continue;
            CRptSettings o;
            o.Load(QString());
            o.cls = QStringLiteral("Family");
            o.templ = QStringLiteral("Family Group Sheet");
            o.CopyGroups(varied, group, keepIdentity);
            const QString name = QStringLiteral("copy-%1%2.qkr").arg(group).arg(keepIdentity ? "" : "-identity");
            const QByteArray got = SavedBytes(o, dir, name);
            if (UpdateGolden()) {
                QFile f(GoldenPath(name));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(got);
                continue;
            }
            EXPECT_EQ(got, ReadBytes(GoldenPath(name))) << name.toStdString();
        }
    }
}
