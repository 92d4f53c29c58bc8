#include "website/webbinary.h"
#include "website/webpackagesettings.h"
#include "website/webtocitem.h"
#include "testing/webfixture.h"

#include "report/engine/newreport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace WebSettingsTests {
using namespace WebTest;

QString TempFile(const QTemporaryDir &dir)
{
    return dir.path() + QStringLiteral("/Settings.qka");
}

// Every field survives a save and a load into a reset object; the colour
// flags come back at their defaults.
TEST(WebSettings, SaveThenLoadGivesBackEveryField)
{
    QTemporaryDir dir;
    CWebPackageSettings s;
    s.omitPrivate = false;
    s.basicDetailsOnly = false;
    s.basicDetailsFlag = QStringLiteral("Lebend ü");
    s.basicDetailsLiving = false;
    s.hidePictures = false;
    s.hidePrivateFacts = false;
    s.featuredIds = {5, 3, 9};
    s.primaryReport = QStringLiteral("My Sheet (custom)");
    s.secondaryReport = QStringLiteral("Other");
    s.primaryOptionsText = QStringLiteral("[Options]\nGens=2\n");
    s.secondaryOptionsText = QStringLiteral("[Options]\nGens=3\n");
    auto *rpt = new CWebTocRpt(CWebTocItem::kCustomReport);
    rpt->entryText = QStringLiteral("Report");
    rpt->reportName = QStringLiteral("Desc (custom)");
    rpt->reportType = 5;
    rpt->optionsText = QStringLiteral("opts");
    rpt->recordKind = 0;
    rpt->recordIds = {1, 2};
    s.tocItems.append(rpt);
    auto *pic = new CWebTocPic;
    pic->entryText = QStringLiteral("Pic");
    pic->picture = QStringLiteral("/a/b.jpg");
    pic->title = QStringLiteral("T");
    pic->caption = QStringLiteral("C");
    pic->sizeMode = 2;
    pic->width = 300;
    pic->height = 200;
    s.tocItems.append(pic);
    auto *in = new CWebTocInt;
    in->entryText = QStringLiteral("Link");
    in->recordId = 7;
    s.tocItems.append(in);
    auto *ext = new CWebTocExt;
    ext->entryText = QStringLiteral("Site");
    ext->address = QStringLiteral("https://example.org/");
    s.tocItems.append(ext);
    auto *dnl = new CWebTocDnl;
    dnl->entryText = QStringLiteral("Get");
    dnl->path = QStringLiteral("/x/tree.ged");
    s.tocItems.append(dnl);
    auto *idx = new CWebTocIndex;
    idx->entryText = QStringLiteral("Changed");
    s.tocItems.append(idx);
    s.homeTitle = QStringLiteral("Home");
    s.homePicture = QStringLiteral("/p.jpg");
    s.pictureCaption = QStringLiteral("cap");
    s.pictureSizeMode = 2;
    s.pictureWidth = 10;
    s.pictureHeight = 20;
    s.welcomeText = QStringLiteral("Hello\nthere");
    s.welcomeCentred = 1;
    s.contactPage = 0;
    s.contactEmail = QStringLiteral("a@b.c");
    s.contactAddress = QStringLiteral("Street");
    s.statisticsPage = 0;
    s.headerText = QStringLiteral("Head");
    s.logoFile = QStringLiteral("/l.png");
    s.logoMode = 1;
    s.clickAction = 4;
    s.maxSizeMode = 2;
    s.maxWidth = 11;
    s.maxHeight = 12;
    s.animatePopups = false;
    s.colours[3].colour = 0x00123456;
    s.colours[3].flag = false;
    s.homePageName = QStringLiteral("start");
    s.htmlHeadEnd = QStringLiteral("<meta name=\"x\">");
    s.htmlBodyStart = QStringLiteral("b1");
    s.htmlBelowMenu = QStringLiteral("b2");
    s.htmlBodyEnd = QStringLiteral("b3");
    ASSERT_TRUE(s.Save(TempFile(dir)));

    CWebPackageSettings t;
    QString error = QStringLiteral("x");
    ASSERT_TRUE(t.Load(TempFile(dir), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(t.omitPrivate);
    EXPECT_FALSE(t.basicDetailsOnly);
    EXPECT_EQ(t.basicDetailsFlag, s.basicDetailsFlag);
    EXPECT_FALSE(t.basicDetailsLiving);
    EXPECT_EQ(t.primaryOptionsText, s.primaryOptionsText);
    EXPECT_EQ(t.secondaryOptionsText, s.secondaryOptionsText);
    EXPECT_FALSE(t.hidePictures);
    EXPECT_FALSE(t.hidePrivateFacts);
    EXPECT_EQ(t.featuredIds, s.featuredIds);
    EXPECT_EQ(t.primaryReport, s.primaryReport);
    EXPECT_EQ(t.secondaryReport, s.secondaryReport);
    ASSERT_EQ(t.tocItems.size(), 6);
    auto *r2 = dynamic_cast<CWebTocRpt *>(t.tocItems.at(0));
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->kind, 2);
    EXPECT_EQ(r2->reportName, rpt->reportName);
    EXPECT_EQ(r2->DefinitionName(), QStringLiteral("Desc"));
    EXPECT_EQ(r2->reportType, 5);
    EXPECT_EQ(r2->optionsText, QStringLiteral("opts"));
    EXPECT_EQ(r2->recordKind, 0);
    EXPECT_EQ(r2->recordIds, (QList<int>{1, 2}));
    EXPECT_EQ(r2->recordCount, 2);
    auto *p2 = dynamic_cast<CWebTocPic *>(t.tocItems.at(1));
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->picture, pic->picture);
    EXPECT_EQ(p2->sizeMode, 2);
    EXPECT_EQ(p2->width, 300);
    EXPECT_EQ(p2->height, 200);
    EXPECT_EQ(dynamic_cast<CWebTocInt *>(t.tocItems.at(2))->recordId, 7);
    EXPECT_EQ(dynamic_cast<CWebTocExt *>(t.tocItems.at(3))->address, ext->address);
    EXPECT_EQ(dynamic_cast<CWebTocDnl *>(t.tocItems.at(4))->path, dnl->path);
    EXPECT_EQ(t.tocItems.at(5)->entryText, QStringLiteral("Index"));
    EXPECT_EQ(t.homeTitle, s.homeTitle);
    EXPECT_EQ(t.homePicture, s.homePicture);
    EXPECT_EQ(t.pictureCaption, s.pictureCaption);
    EXPECT_EQ(t.pictureSizeMode, 2);
    EXPECT_EQ(t.pictureWidth, 10);
    EXPECT_EQ(t.pictureHeight, 20);
    EXPECT_EQ(t.welcomeText, s.welcomeText);
    EXPECT_EQ(t.welcomeCentred, 1);
    EXPECT_EQ(t.contactPage, 0);
    EXPECT_EQ(t.contactEmail, s.contactEmail);
    EXPECT_EQ(t.contactAddress, s.contactAddress);
    EXPECT_EQ(t.statisticsPage, 0);
    EXPECT_EQ(t.headerText, s.headerText);
    EXPECT_EQ(t.logoFile, s.logoFile);
    EXPECT_EQ(t.logoMode, 1);
    EXPECT_EQ(t.clickAction, 4);
    EXPECT_EQ(t.maxSizeMode, 2);
    EXPECT_EQ(t.maxWidth, 11);
    EXPECT_EQ(t.maxHeight, 12);
    EXPECT_FALSE(t.animatePopups);
    EXPECT_EQ(t.colours[3].colour, 0x00123456u);
    EXPECT_TRUE(t.colours[3].flag);
    EXPECT_EQ(t.ColourHex(3), QStringLiteral("#563412"));
    EXPECT_EQ(t.homePageName, s.homePageName);
    EXPECT_EQ(t.htmlHeadEnd, s.htmlHeadEnd);
    EXPECT_EQ(t.htmlBodyStart, s.htmlBodyStart);
    EXPECT_EQ(t.htmlBelowMenu, s.htmlBelowMenu);
    EXPECT_EQ(t.htmlBodyEnd, s.htmlBodyEnd);
}

// Writes an old file by hand, field by field.
class OldFileWriter
{
public:
    OldFileWriter(int version) : m_version(version)
    {
        m_buffer.open(QIODevice::WriteOnly);
        Int(0x00814A53);
        Int(version);
    }
    void Int(qint32 v) { CWebBinWriter(m_buffer).Int(v); }
    void Byte(int v) { CWebBinWriter(m_buffer).Byte(v); }
    void Str(const QString &s)
    {
        if (m_version <= 3) {
            const QByteArray b = s.toLatin1();
            Int(qint32(b.size()));
            m_buffer.write(b);
        } else {
            CWebBinWriter(m_buffer).String(s);
        }
    }
    bool SaveTo(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(m_buffer.data()) == m_buffer.data().size();
    }

private:
    int m_version;
    QBuffer m_buffer;
};

// Writes the fields of a file of the version up to and including the home page name.
void WriteOldBody(OldFileWriter &w, int version, bool featureAll)
{
    w.Byte(1);
    w.Byte(0);
    w.Str(QStringLiteral("Living"));
    if (version >= 2)
        w.Byte(1);
    if (version >= 8)
        w.Byte(1);
    w.Byte(featureAll ? 1 : 0);
    if (!featureAll) {
        w.Int(0);
        w.Int(0);
        w.Int(2);
        w.Int(4);
        w.Int(8);
    }
    w.Str(QStringLiteral("Primary"));
    w.Str(QStringLiteral("Secondary"));
    w.Int(3);   // items: report, picture, index
    w.Int(1);
    w.Str(QStringLiteral("R"));
    w.Str(QStringLiteral("Name"));
    w.Byte(0);
    if (version >= 9) {
        w.Int(5);
        w.Str(QStringLiteral("o"));
    }
    w.Int(0);
    w.Int(1);
    w.Int(42);
    w.Int(3);
    w.Str(QStringLiteral("P"));
    w.Str(QStringLiteral("pic.jpg"));
    w.Str(QStringLiteral("t"));
    w.Str(QStringLiteral("c"));
    if (version >= 3) {
        w.Int(0);
        w.Int(640);
        w.Int(480);
    }
    w.Int(7);
    w.Str(QStringLiteral("Home"));
    w.Str(QString());
    w.Str(QString());
    if (version >= 3) {
        w.Int(0);
        w.Int(640);
        w.Int(480);
    }
    w.Str(QStringLiteral("Welcome"));
    w.Byte(0);
    w.Byte(1);
    w.Str(QString());
    w.Str(QStringLiteral("Addr"));
    w.Byte(1);
    w.Str(QStringLiteral("Header"));
    w.Str(QString());
    w.Int(0);
    if (version >= 3) {
        w.Int(2);
        w.Int(1);
        w.Int(10);
        w.Int(10);
        w.Byte(0);
    }
    const int colours = version >= 3 ? 11 : 10;
    for (int i = 0; i < colours; ++i)
        w.Int(0x010101 * (i + 1));
    w.Str(QStringLiteral("index"));
    if (version < 7)
        w.Str(QStringLiteral("dropped"));
    w.Str(QStringLiteral("h1"));
    w.Str(QStringLiteral("h2"));
    w.Str(QStringLiteral("h3"));
    w.Str(QStringLiteral("h4"));
}

TEST(WebSettings, Version2FileTakesTheDefaultsOfLaterFields)
{
    QTemporaryDir dir;
    OldFileWriter w(2);
    WriteOldBody(w, 2, false);
    ASSERT_TRUE(w.SaveTo(TempFile(dir)));
    CWebPackageSettings s;
    QString error;
    ASSERT_TRUE(s.Load(TempFile(dir), error));
    EXPECT_FALSE(s.hidePrivateFacts);
    EXPECT_TRUE(s.basicDetailsLiving);   // the safe rule for files made before it
    EXPECT_TRUE(s.primaryOptionsText.isEmpty());   // the definitions' own options
    EXPECT_EQ(s.pictureSizeMode, 1);
    EXPECT_EQ(s.pictureWidth, 0);
    EXPECT_EQ(s.clickAction, 1);
    EXPECT_EQ(s.maxWidth, 1000);
    EXPECT_EQ(s.maxHeight, 800);
    EXPECT_TRUE(s.animatePopups);
    EXPECT_EQ(s.colours[10].colour, s.colours[4].colour);
    ASSERT_EQ(s.tocItems.size(), 3);
    auto *rpt = dynamic_cast<CWebTocRpt *>(s.tocItems.at(0));
    ASSERT_NE(rpt, nullptr);
    EXPECT_EQ(rpt->reportType, -1);
    EXPECT_TRUE(rpt->optionsText.isEmpty());
    EXPECT_EQ(rpt->recordIds, QList<int>{42});
    auto *pic = dynamic_cast<CWebTocPic *>(s.tocItems.at(1));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->sizeMode, 1);
    EXPECT_EQ(pic->width, 0);
    EXPECT_EQ(s.featuredIds, (QList<int>{4, 8}));
    EXPECT_EQ(s.htmlHeadEnd, QStringLiteral("h1"));
    EXPECT_EQ(s.htmlBodyEnd, QStringLiteral("h4"));
}

// A version 6 file's extra string after the home page name is skipped; a
// feature-all file empties the ids the object held.
TEST(WebSettings, Version6ExtraStringAndFeatureAll)
{
    QTemporaryDir dir;
    OldFileWriter w(6);
    WriteOldBody(w, 6, true);
    ASSERT_TRUE(w.SaveTo(TempFile(dir)));
    CWebPackageSettings s;
    s.featuredIds = {1, 2, 3};
    QString error;
    ASSERT_TRUE(s.Load(TempFile(dir), error));
    EXPECT_TRUE(s.featureAll);
    EXPECT_TRUE(s.featuredIds.isEmpty());
    EXPECT_EQ(s.homePageName, QStringLiteral("index"));
    EXPECT_EQ(s.htmlHeadEnd, QStringLiteral("h1"));
    EXPECT_EQ(s.clickAction, 2);
    EXPECT_FALSE(s.animatePopups);
}

// Damaged and foreign files fail; only a too new (or zero) version explains itself.
TEST(WebSettings, BadFilesAreRefused)
{
    QTemporaryDir dir;
    const QString path = TempFile(dir);
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool newer;
    };
    CWebPackageSettings good;
    ASSERT_TRUE(good.Save(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    QByteArray newer = whole;
    newer[4] = char(CWebPackageSettings::kVersion + 1);
    QByteArray zero = whole;
    zero[4] = 0;
    QByteArray magic = whole;
    magic[0] = 0x54;
    QByteArray badKind = whole;
    // A settings object with one index item, whose kind (after the count 1) is damaged.
    {
        CWebPackageSettings s;
        s.tocItems.append(new CWebTocIndex);
        ASSERT_TRUE(s.Save(path));
        QFile g(path);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        badKind = g.readAll();
        const qsizetype at = badKind.indexOf(QByteArray("\x01\x00\x00\x00\x07\x00\x00\x00", 8));
        ASSERT_GT(at, 0);
        badKind[at + 4] = 9;
    }
    const Case cases[] = {
        {"version above the current one", newer, true},
        {"version 0", zero, true},
        {"wrong magic", magic, false},
        {"short file", whole.left(whole.size() - 3), false},
        {"empty file", QByteArray(), false},
        {"item kind outside 1-8", badKind, false},
    };
    for (const Case &c : cases) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        CWebPackageSettings s;
        QString error;
        EXPECT_FALSE(s.Load(path, error)) << c.what;
        EXPECT_EQ(error.isEmpty(), !c.newer) << c.what;
    }
    CWebPackageSettings s;
    QString error;
    EXPECT_FALSE(s.Load(dir.path() + QStringLiteral("/missing.qka"), error));
    EXPECT_TRUE(error.isEmpty());
}

class WebFeaturedTest : public WebModelTest
{
};

// Listed ids in order; a deleted id is skipped; a private one is left out
// while omitting private individuals; the marks follow the list.
TEST_F(WebFeaturedTest, BuildFeaturedListSkipsMissingAndPrivate)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /One/\n0 @I2@ INDI\n1 NAME B /Two/\n"
                              "0 @I3@ INDI\n1 NAME C /Three/\n0 TRLR\n"));
    ASSERT_TRUE(SetPrivate(Individual(2)));
    CWebPackageSettings s;
    s.featuredIds = {3, 99, 2, 1};
    QList<CIndRec *> list;
    s.BuildFeaturedList(list);
    EXPECT_EQ(list, (QList<CIndRec *>{Individual(3), Individual(1)}));
    EXPECT_FALSE(Individual(2)->HasFlag(CWebPackageSettings::kFeaturedMark));
    EXPECT_TRUE(Individual(1)->HasFlag(CWebPackageSettings::kFeaturedMark));

    s.omitPrivate = false;
    s.featuredIds = {2};
    list.clear();
    s.BuildFeaturedList(list);
    EXPECT_EQ(list, QList<CIndRec *>{Individual(2)});
    EXPECT_FALSE(Individual(1)->HasFlag(CWebPackageSettings::kFeaturedMark));

    s.omitPrivate = true;
    s.featureAll = true;
    list.clear();
    s.BuildFeaturedList(list);
    EXPECT_EQ(list, (QList<CIndRec *>{Individual(1), Individual(3)}));
}

} // namespace WebSettingsTests

namespace WebTocReportTests {
using namespace WebTest;

class WebTocReportTest : public WebModelTest
{
};

// The item's ids follow the report's record entries in order; entries
// without a record and other kinds are ignored; the record kind stays.
TEST_F(WebTocReportTest, UpdateFromReportTakesTheRecordEntries)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /One/\n0 @I2@ INDI\n1 NAME B /Two/\n0 TRLR\n"));
    CNewReport report(0, QStringLiteral("R"), 0);
    report.AppendEntry(new CNewRptEntry(CNewRptEntry::kSubject, Individual(2)));
    report.AppendEntry(new CNewRptEntry(CNewRptEntry::kSpecial));
    report.AppendEntry(new CNewRptEntry(CNewRptEntry::kSubject));
    report.AppendEntry(new CNewRptEntry(CNewRptEntry::kSubject, Individual(1)));
    CWebTocRpt item;
    item.recordKind = 3;
    item.recordIds = {9};
    item.UpdateFromReport(report);
    EXPECT_EQ(item.recordIds, (QList<int>{2, 1}));
    EXPECT_EQ(item.recordKind, 3);

    CNewReport empty(0, QStringLiteral("E"), 0);
    item.UpdateFromReport(empty);
    EXPECT_TRUE(item.recordIds.isEmpty());
    EXPECT_EQ(item.recordKind, 3);
}

TEST(WebTocReport, CustomSuffixDroppedOnlyForCustomAndPluginItems)
{
    const struct
    {
        int kind;
        const char *name;
        const char *definition;
        int location;
    } cases[] = {
        {CWebTocItem::kStandardReport, "Desc (custom)", "Desc (custom)", 0},
        {CWebTocItem::kCustomReport, "Desc (CUSTOM)", "Desc", 1},
        {CWebTocItem::kPluginReport, "Plug (custom)", "Plug", 2},
        {CWebTocItem::kCustomReport, "Plain", "Plain", 1},
    };
    for (const auto &c : cases) {
        CWebTocRpt item(c.kind);
        item.reportName = QString::fromLatin1(c.name);
        EXPECT_EQ(item.DefinitionName(), QString::fromLatin1(c.definition)) << c.name;
        EXPECT_EQ(item.LocationKind(), c.location) << c.name;
    }
}

} // namespace WebTocReportTests
