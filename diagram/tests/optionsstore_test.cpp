// Diagram options kept in INI sections and in the options block of diagram
// and chart files: every option and every kind of condition set survives a
// write and a read, older blocks read with the values of their time, and
// damaged blocks are refused without growing or crashing.

#include "diagram/options/treeopts.h"
#include "diagram/options/treeoptsfields_p.h"
#include "diagram/options/treeoptsprofile.h"

#include "core/profile.h"
#include "core/startup.h"
#include "core/stdiofile.h"
#include "prefs/prefvalues.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TreeOptsStore;

namespace {

const char kOtherFont[] = "-200,0,0,0,700,1,0,0,0,3,2,5,18,Georgia";

// Every stored option moved off its default, and a condition set of every
// kind with features that are not those of a new set.
void Scramble(CTreeOpts &o)
{
    int n = 0;
    for (const Row &r : kRows) {
        ++n;
        if (r.special != Special::None)
            continue;
        if (r.b)
            o.*r.b = !(o.*r.b);
        else if (r.c)
            o.*r.c = qRgb(n, 255 - n, (n * 7) & 0xFF);
        else if (r.s)
            o.*r.s = r.ini == Ini::Font ? QString::fromLatin1(kOtherFont) : QStringLiteral("text %1 ü").arg(n);
        else if (r.i)
            o.*r.i = r.bin == Bin::Byte ? ((o.*r.i) == 0 ? 1 : 0) : 1000 + n;
    }
    o.contents = 1;   // a kind with a generation slot
    o.languageId = QStringLiteral("fr");
    for (size_t k = 0; k < 4; ++k)
        o.generationSlots[k] = {int(k) + 2, int(k) + 5};
    o.LoadGenerations();
    for (int col = 0; col < 4; ++col)
        for (size_t i = 0; i < 8; ++i)
            DupColumn(o, col)[i] = qRgb(col * 40 + int(i), 10, 200 - int(i));
    o.marrStatusLine = {4, 3, 1, 0, 5};
    for (size_t i = 0; i < o.colours.size(); ++i) {
        o.colours[i].colour = qRgb(int(i) * 9, 100, 50);
        o.colours[i].transparent = o.colours[i].mayBeTransparent;
    }
    for (int i = 0; i < kDimCount; ++i)
        if (*CTreeOpts::DimKey(i))
            o.dims[size_t(i)] = 3000 + i;

    for (size_t t = 0; t < o.titles.size(); ++t) {
        CTreeTitleOpts &title = o.titles[t];
        title.frame = Rect(10 + int(t), 500, 300, 20);
        title.text.SetText(QStringLiteral("Title %1\r\nsecond line").arg(t));
        title.font = QString::fromLatin1(kOtherFont);
        title.textColour = qRgb(1, 2, 3);
        title.alignment = 2;
        title.wordWrap = false;
        title.marginT = 11, title.marginL = 12, title.marginB = 13, title.marginR = 14;
        title.lineColour = qRgb(4, 5, 6);
        title.lineWidth = 8;
        title.lineStyle = 2;
        title.fillColour = qRgb(7, 8, 9);
        title.fillStyle = 0;
    }

    auto features = [](CTO_AccentSet &a, int seed) {
        a.enabled = {true, false, true, seed % 2 == 0, true, true};
        a.textColour = qRgb(seed, 1, 2);
        a.fillColour = qRgb(3, seed, 4);
        a.noFill = seed % 3 == 0;
        a.lineColour = qRgb(5, 6, seed);
        a.lineWidth = seed + 1;
        a.lineType = 1;
        a.boxShape = seed % 5;
        a.cornerSize = 100 + seed;
        a.indentXChoice = 1;
        a.indentYChoice = 2;
        a.shadowPosition = seed % 7;
        a.shadowColour = qRgb(9, 9, seed);
        a.shadowSize = 70 + seed;
        a.iconDpi = 300 + seed;
        a.iconPath = QStringLiteral("icon%1.svg").arg(seed);
    };
    o.ClearConditionSets();
    features(o.featureRules.Default().features, 1);
    auto *expr = static_cast<CTO_CondSetExpr *>(o.AddConditionSet(kCondExpr));
    expr->SetExpression(QStringLiteral("=not a real expression ("));
    features(expr->features, 2);
    auto *flg = static_cast<CTO_CondSetFlg *>(o.AddConditionSet(kCondFlag));
    features(*flg->AddFlag(QStringLiteral("Alpha")), 3);
    features(*flg->AddFlag(QStringLiteral("Beta Flag")), 4);
    flg->hasConflict = true;
    features(flg->conflict, 5);
    auto *gen = static_cast<CTO_CondSetGen *>(o.AddConditionSet(kCondGen));
    gen->SetCount(3);
    for (int i = 0; i < 3; ++i)
        features(gen->features[size_t(i)], 6 + i);
    auto *sex = static_cast<CTO_CondSetSex *>(o.AddConditionSet(kCondSex));
    for (int i = 0; i < 3; ++i)
        features(sex->features[size_t(i)], 10 + i);
    auto *box = static_cast<CTO_CondSetBox *>(o.AddConditionSet(kCondBox));
    box->typeEnabled = {true, false, true, true, false, false, true};
    for (int i = 0; i < 7; ++i)
        features(box->features[size_t(i)], 20 + i);
}

CTreeOpts Scrambled()
{
    CTreeOpts o;
    o.SetDefaults(0);
    Scramble(o);
    return o;
}

QByteArray Block(const CTreeOpts &o)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile f(&buffer);
    EXPECT_TRUE(o.WriteBinary(f));
    return bytes;
}

// Reads a block; the thrown code, or 1 when it read cleanly.
int ReadBlock(CTreeOpts &o, const QByteArray &bytes, int version, qint64 *left = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile f(&buffer);
    try {
        o.ReadBinary(f, version);
    } catch (int code) {
        return code;
    }
    if (left)
        *left = f.BytesLeft();
    return 1;
}

QStringList ConditionTypes(const CTreeOpts &o)
{
    QStringList out;
    for (const auto &s : o.featureRules.sets)
        out << QString::number(s->Type());
    return out;
}

// Every stored value agrees: the whole block (which holds all options but
// the titles, condition sets included) and the titles.
void ExpectSameStored(const CTreeOpts &a, const CTreeOpts &b)
{
    EXPECT_EQ(ConditionTypes(a), ConditionTypes(b));
    EXPECT_EQ(Block(a).toHex(), Block(b).toHex());
    for (size_t t = 0; t < a.titles.size(); ++t)
        EXPECT_TRUE(a.titles[t].SameAs(b.titles[t])) << "title " << t + 1;
}

class OptionsIni : public ::testing::Test
{
protected:
    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

} // namespace

// ---------------------------------------------------------------- INI

TEST_F(OptionsIni, EveryOptionAndConditionSetKindReadsBackEqual)
{
    const CTreeOpts written = Scrambled();
    CTreeOpts source = written;
    ASSERT_TRUE(source.WriteIniFile(Path("opts.ini")));
    EXPECT_EQ(source.iniCondSetCount, 6);
    EXPECT_EQ(source.iniFeatureSetCount, 1 + 1 + 3 + 3 + 3 + 4);

    CTreeOpts back;
    back.ReadIniFile(Path("opts.ini"));
    ExpectSameStored(written, back);
    // The list keeps its order and ends with the default set.
    EXPECT_EQ(ConditionTypes(back).join(u','), QStringLiteral("1,2,3,4,5,0"));
    auto *flg = static_cast<CTO_CondSetFlg *>(back.FindConditionSet(kCondFlag));
    ASSERT_EQ(flg->flags.size(), 2u);
    EXPECT_EQ(flg->flags[1]->flagName, QStringLiteral("Beta Flag"));
    EXPECT_EQ(back.ancGens, written.generationSlots[1][0]);
    EXPECT_EQ(back.titles[2].text.Text(), written.titles[2].text.Text());
    EXPECT_EQ(back.CompareForRebuild(written), 4);
}

TEST_F(OptionsIni, TheProfileKeepsTheDefaults)
{
    CTreeOpts written = Scrambled();
    ASSERT_TRUE(written.SaveProfileSection(0));
    CTreeOpts back;
    back.ReadProfile();
    ExpectSameStored(written, back);

    // Copying one section with saving makes only that section the default.
    CTreeOpts defaults;
    defaults.SetDefaults(0);
    CTreeOpts profile;
    profile.ReadProfile();
    profile.CopySection(defaults, 8, true);
    CTreeOpts again;
    again.ReadProfile();
    EXPECT_EQ(again.lineThickness, 4);
    EXPECT_EQ(again.marrStatusLine, (std::array<int, 5>{1, 0, 2, 2, 2}));
    EXPECT_EQ(again.pictureIndex, written.pictureIndex) << "section 6 kept";
    UtDeleteProfileSection(UtTheAppProfile(), QString(), QStringLiteral("Diagram Options"));
}

TEST_F(OptionsIni, AbsentKeysGiveTheirValues)
{
    QFile f(Path("empty.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Other]\r\nx=1\r\n");
    f.close();
    CTreeOpts o = Scrambled();
    o.ReadIniFile(Path("empty.ini"));
    CTreeOpts defaults;
    defaults.SetDefaults(0);
    EXPECT_EQ(o.contents, 3);
    EXPECT_EQ(o.overhangGens, 1);
    EXPECT_EQ(o.lineThickness, 4);
    EXPECT_EQ(o.relTextFont, QString::fromLatin1(CTreeOpts::DefaultFontText()));
    EXPECT_EQ(o.dims, defaults.dims);
    EXPECT_EQ(o.dupFamLine, defaults.dupFamLine);
    EXPECT_EQ(o.colours[10].colour, defaults.colours[10].colour);
    EXPECT_FALSE(o.colours[0].transparent);
    EXPECT_EQ(o.ancGens, kAllGenerations);
    // "Condition Sets" absent: the standard preset.
    EXPECT_EQ(ConditionTypes(o), ConditionTypes(defaults));
    EXPECT_EQ(o.titles[0].alignment, 1);
    EXPECT_EQ(o.titles[0].marginT, 0);
    EXPECT_TRUE(o.titles[0].frame.IsEmpty());
}

TEST_F(OptionsIni, SectionWritesTouchOnlyTheirSections)
{
    CTreeOpts o = Scrambled();
    ASSERT_TRUE(o.WriteIni(nullptr, Path("colours.ini"), 2));
    EXPECT_EQ(UtGetProfileSectionNames(Path("colours.ini")),
              (QStringList{QStringLiteral("Diagram Options"), QStringLiteral("Diagram Colours")}));
    EXPECT_EQ(UtGetProfileKeyNames(Path("colours.ini"), QStringLiteral("Diagram Options")),
              QStringList{QStringLiteral("Test")});

    // Writing twice leaves exactly the sections of the second write.
    ASSERT_TRUE(o.WriteIniFile(Path("twice.ini")));
    o.RemoveConditionSet(o.FindConditionSet(kCondBox));
    o.RemoveConditionSet(o.FindConditionSet(kCondSex));
    o.RemoveConditionSet(o.FindConditionSet(kCondFlag));
    ASSERT_TRUE(o.WriteIni(nullptr, Path("twice.ini"), 7));
    QStringList sets;
    for (const QString &s : UtGetProfileSectionNames(Path("twice.ini")))
        if (s.startsWith(QLatin1String("Condition Set")) || s.startsWith(QLatin1String("Feature Set")))
            sets << s;
    sets.sort();
    EXPECT_EQ(sets.join(u',').toStdString(),
              "Condition Set 1,Condition Set 2,Condition Set 3,Feature Set 1,Feature Set 2,Feature Set 3,"
              "Feature Set 4,Feature Set 5");
    CTreeOpts back;
    back.ReadIniFile(Path("twice.ini"));
    EXPECT_EQ(ConditionTypes(back).join(u','), QStringLiteral("3,5,0"));
}

TEST_F(OptionsIni, HandWrittenSectionsReadAsTheyMean)
{
    QFile f(Path("hand.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Diagram Options]\r\nCondition Sets=4\r\nFeature Sets=12\r\n"
            "[Condition Set 1]\r\nSet Type=0\r\n"
            "[Condition Set 2]\r\nSet Type=9\r\n"                  // unknown: skipped
            "[Condition Set 3]\r\nSet Type=3\r\nMax Gens=15\r\n"    // at most 10
            "[Condition Set 4]\r\nSet Type=4\r\nFlag Count=2000000000\r\n"
            "[Feature Set 1]\r\nEnabled 2=1\r\nBox Fill=255\r\n"    // no "Has Fill"
            "[Feature Set 2]\r\nHas Fill=1\r\nEnabled 4=1\r\nBox Shape=3\r\n"
            "[Title Options 1]\r\nFrame={100,10,50,200}\r\nVisible=0\r\n"
            "[Title Options 2]\r\nFrame={100,10,50,200}\r\nText Template=Old form\r\n");
    f.close();
    CTreeOpts o;
    o.ReadIniFile(Path("hand.ini"));
    EXPECT_EQ(ConditionTypes(o).join(u','), QStringLiteral("3,4,0"));
    const CTO_AccentSet &def = o.featureRules.Default().features;
    EXPECT_TRUE(def.noFill);
    EXPECT_TRUE(def.enabled[kFeatFill]);
    EXPECT_EQ(def.fillColour, qRgb(255, 0, 0));
    auto *gen = static_cast<CTO_CondSetGen *>(o.FindConditionSet(kCondGen));
    EXPECT_EQ(gen->GetCount(), 10);
    EXPECT_FALSE(gen->features[0].noFill);
    EXPECT_EQ(gen->features[0].boxShape, 3);
    // A count the file cannot hold makes no flag sets.
    EXPECT_LT(static_cast<CTO_CondSetFlg *>(o.FindConditionSet(kCondFlag))->flags.size(), 100u);

    EXPECT_TRUE(o.titles[0].frame.IsEmpty());
    EXPECT_TRUE(UtGetProfileString(nullptr, Path("hand.ini"), QStringLiteral("Title Options 1"),
                                   QStringLiteral("Visible"), QStringLiteral("gone")) == QStringLiteral("gone"));
    EXPECT_EQ(o.titles[1].frame, Rect(10, 100, 200, 50));
    EXPECT_EQ(o.titles[1].text.Text(), QStringLiteral("Old form"));
}

TEST_F(OptionsIni, LongTitleTextIsStoredInPiecesAndReadsBack)
{
    CTreeOpts o;
    o.SetDefaults(0);
    const QString text(200, u'x');
    o.titles[0].text.SetText(text);
    ASSERT_TRUE(o.WriteIni(nullptr, Path("title.ini"), 12));
    const QString sec = QStringLiteral("Text-Title Options 1-Text Template");
    EXPECT_EQ(UtGetProfileInt(nullptr, Path("title.ini"), sec, QStringLiteral("Count"), 0), 3);
    EXPECT_TRUE(UtGetProfileString(nullptr, Path("title.ini"), sec, QStringLiteral("Line3"), QString())
                    .startsWith(QLatin1String("0;")));
    CTreeOpts back;
    back.ReadIniFile(Path("title.ini"));
    EXPECT_EQ(back.titles[0].text.Text(), text);
}

TEST_F(OptionsIni, AFileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    // A file inside a "folder" that is a plain file can never be made.
    QFile blocker(Path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = Path("blocker/opts.ini");
    CUtMessageScript script;
    CTreeOpts o = Scrambled();
    EXPECT_FALSE(o.WriteIniFile(path));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("Unable to save settings in file ") + path
                                     + QStringLiteral(".  Is this file Read Only?"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(OptionsIni, StringsReadAsIntoTheirBuffers)
{
    QFile f(Path("long.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Diagram Options]\r\nText Scheme=" + QByteArray(300, 'a') + "\r\nLanguage Id=  de  \r\n");
    f.close();
    CTreeOpts o;
    o.ReadIniFile(Path("long.ini"));
    EXPECT_EQ(o.textScheme.size(), 149);
    EXPECT_EQ(o.languageId, QStringLiteral("de"));
    EXPECT_EQ(TreeOptsGetProfileString(nullptr, Path("long.ini"), QStringLiteral("Diagram Options"),
                                       QStringLiteral("Text Scheme"), QString(), 10),
              QStringLiteral("aaaaaaaaa"));
}

// ---------------------------------------------------------------- the block

TEST(OptionsBlock, NewestVersionRoundTrips)
{
    const CTreeOpts written = Scrambled();
    const QByteArray bytes = Block(written);
    CTreeOpts back;
    qint64 left = -1;
    ASSERT_EQ(ReadBlock(back, bytes, kTreeOptsBinaryVersion, &left), 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Block(back).toHex(), bytes.toHex());
    EXPECT_EQ(ConditionTypes(back).join(u','), QStringLiteral("1,2,3,4,5,0"));
    EXPECT_EQ(back.languageId, QStringLiteral("fr"));
    EXPECT_EQ(back.dims[kDimIconGapY], written.dims[kDimIconGapY]);
    EXPECT_EQ(back.ancGens, written.generationSlots[1][0]);
    EXPECT_EQ(back.CompareForRebuild(written), 4);
}

// A version this reader does not know is refused before anything is read.
TEST(OptionsBlock, UnknownVersionsAreRefused)
{
    const QByteArray bytes = Block(Scrambled());
    for (int version : {0, -3, kTreeOptsBinaryVersion + 1}) {
        CTreeOpts o;
        o.SetDefaults(0);
        EXPECT_EQ(ReadBlock(o, bytes, version), 0) << version;
        EXPECT_EQ(o.scaling, 10000) << "nothing read";
    }
}

TEST(OptionsBlock, ByteOptionsAndScaleAreNormalised)
{
    CTreeOpts o;
    o.SetDefaults(0);
    o.printerDefaultLineThickness = 3;
    o.scaling = 0;
    CTreeOpts back;
    ASSERT_EQ(ReadBlock(back, Block(o), kTreeOptsBinaryVersion), 1);
    EXPECT_EQ(back.printerDefaultLineThickness, 1);
    EXPECT_EQ(back.scaling, 10000);
}

namespace {

// A block of an older version written field by field from the version
// history (independently of the reader's table). Every value is 7 (bytes 1,
// fonts and strings their own), so what the reader supplies stands out.
QByteArray OldBlock(int v)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile f(&buffer);
    LogFont font;
    UtParseLogFont(QString::fromLatin1(kOtherFont), font);
    auto i = [&](int n = 1) {
        for (int k = 0; k < n; ++k)
            f.WriteInt32(7);
    };
    auto b = [&](int n = 1) {
        for (int k = 0; k < n; ++k)
            f.WriteByte(1);
    };
    f.WriteInt32(1);                      // Contents
    if (v >= 15) b();                     // DNA Mode
    if (v >= 10) b();                     // Fixed Layout
    i(4);                                 // Scaling, Spouse Option, Special, Orientation
    if (v >= 7) i(2);                     // Alignment, Style-Rels
    i();                                  // Background
    if (v >= 7) { i(); f.WriteCountedString(u"bkg.png"); i(); }
    if (v >= 3) b();                      // Fork Ancs
    if (v >= 7) b();                      // Fork Ancs Exc
    if (v >= 3) b();                      // Centre Descs & Spouses
    i(2);                                 // Boundaries, Relationship Descriptions
    f.WriteLogFont(font);
    i(3);                                 // Rel Text Col, Duplicate Line, Spouse Layout
    b(5);
    f.WriteByte(0);                       // reserved
    b(5);
    i(3);
    b(); f.WriteLogFont(font); i();
    b(); f.WriteLogFont(font); i();
    b(4);
    if (v >= 3) b();                      // Dups Hooks
    b(3);
    if (v >= 14) { b(); i(); }            // Dups Ribbons, Dup Line Width
    i(2);
    if (v >= 3) i();                      // Dup Hook Width
    i(4);                                 // ovals, curves
    if (v >= 3) i();                      // Dup Hook Curve
    i(2);                                 // column counts
    i(32);                                // duplicate colours
    b(); i();                             // Limit Overhang, Overhang Gens
    if (v >= 13) b();                     // KeepFirstChildNear
    i(8);                                 // generation slots
    i();                                  // RELS
    f.WriteCountedString(u"Scheme"); i();
    i(2); b(); b(8);
    if (v >= 7) b();                      // Picture Silhouette
    b(2);
    f.WriteInt32(1); f.WriteInt32(0);     // condition sets: the default only
    CTO_AccentSet().WriteBinary(f);
    if (v >= 3) i(2);                     // line thicknesses
    if (v >= 7) i();                      // Xing Line Type
    if (v >= 3) i(5);                     // marriage status lines
    i(2);                                 // Proxy Boxes, Proxy Spouse Boxes
    if (v >= 2) i();                      // Proxy If Exp. Branch
    b(); i(); b(2); i();
    if (v >= 13) b();                     // Proxy If Wrong Sib Order
    for (int k = 0; k < (v == 1 ? 11 : 12); ++k) { i(); b(); }
    f.WriteLogFont(font);
    if (v >= 15) b();                     // Dims exc pics
    i(26);
    if (v >= 13) i();                     // Dim pic min sliver
    i(3);
    if (v >= 7) i();                      // Flat Rels - Ancestor Offset
    i(12);
    if (v >= 16) i(4);                    // icon sizes and gaps
    b(8); i(7); b();
    if (v >= 18) { f.WriteCountedString(u"nl"); b(); }
    return bytes;
}

} // namespace

TEST(OptionsBlock, OlderVersionsReadWithTheValuesOfTheirTime)
{
    struct Expect
    {
        int version;
        int alignment, styleRels, transparency;
        bool forkAncs, forkAncsExc, hooks, ribbons, keepFirst, silhouette, dimsExcPics, wrongSibOrder;
        int dupLineWidth, xing, lineThickness, marr0, sliver, flatRels, iconW, iconGapX;
        int lastColourRed;   // "Background if one colour": built-in 254 when version 1
        const char *language;
        bool markUntrans;
    };
    const Expect cases[] = {
        {1, 0, 1, 50, false, true, false, true, false, false, true, false, 10, 1, 0, 0, 120, 0, 250, 0, 254, "", true},
        {7, 7, 7, 7, true, true, true, true, false, true, true, false, 10, 7, 7, 7, 120, 7, 250, 0, 7, "", true},
        {14, 7, 7, 7, true, true, true, true, true, true, true, true, 7, 7, 7, 7, 7, 7, 250, 0, 7, "", true},
        {17, 7, 7, 7, true, true, true, true, true, true, true, true, 7, 7, 7, 7, 7, 7, 7, 7, 7, "", true},
        {18, 7, 7, 7, true, true, true, true, true, true, true, true, 7, 7, 7, 7, 7, 7, 7, 7, 7, "nl", true},
    };
    for (const Expect &c : cases) {
        SCOPED_TRACE(c.version);
        CTreeOpts o = Scrambled();   // nothing of what it held may leak through
        o.colours[11].colour = qRgb(254, 252, 233);
        o.languageId = QStringLiteral("xx");
        o.markUntransNotesEtc = false;
        const QByteArray bytes = OldBlock(c.version);
        qint64 left = -1;
        ASSERT_EQ(ReadBlock(o, bytes, c.version, &left), 1);
        EXPECT_EQ(left, 0) << "the reader took exactly the version's fields";
        EXPECT_EQ(o.contents, 1);
        EXPECT_EQ(o.alignment, c.alignment);
        EXPECT_EQ(o.styleRels, c.styleRels);
        EXPECT_EQ(o.bkgPicPath.isEmpty(), c.version < 7);
        EXPECT_EQ(o.bkgPicTransparency, c.transparency);
        EXPECT_EQ(o.forkAncs, c.forkAncs);
        EXPECT_EQ(o.forkAncsExc, c.forkAncsExc);
        EXPECT_EQ(o.centreDescsAndSpouses, c.forkAncs);
        EXPECT_EQ(o.dupsHooks, c.hooks);
        EXPECT_EQ(o.dupHookWidth, c.version < 3 ? 40 : 7);
        EXPECT_EQ(o.dupHookCurve, c.version < 3 ? 25 : 7);
        EXPECT_EQ(o.dupsRibbons, c.ribbons);
        EXPECT_EQ(o.dupLineWidth, c.dupLineWidth);
        EXPECT_EQ(o.keepFirstChildNear, c.keepFirst);
        EXPECT_EQ(o.pictureSilhouette, c.silhouette);
        EXPECT_EQ(o.dimsExcPics, c.dimsExcPics);
        EXPECT_EQ(o.proxyIfWrongSibOrder, c.wrongSibOrder ? 1 : 0);
        EXPECT_EQ(o.proxyIfExpBranch, c.version < 2 ? 0 : 7);
        EXPECT_EQ(o.xingLineType, c.xing);
        EXPECT_EQ(o.lineThickness, c.lineThickness);
        EXPECT_EQ(o.dottedLineThickness, c.lineThickness);
        EXPECT_EQ(o.marrStatusLine[0], c.marr0);
        EXPECT_EQ(o.marrStatusLine[4], c.marr0);
        EXPECT_EQ(o.dims[kDimPicMinSliver], c.sliver);
        EXPECT_EQ(o.dims[kDimFlatRelsAncOffset], c.flatRels);
        EXPECT_EQ(o.dims[kDimIconWidth], c.iconW);
        EXPECT_EQ(o.dims[kDimIconHeight], c.iconW);
        EXPECT_EQ(o.dims[kDimIconGapX], c.iconGapX);
        EXPECT_EQ(o.dims[kDimIconGapY], c.iconGapX);
        EXPECT_EQ(qRed(o.colours[11].colour), c.lastColourRed);
        EXPECT_EQ(o.languageId, QString::fromLatin1(c.language));
        EXPECT_EQ(o.markUntransNotesEtc, c.markUntrans);
        EXPECT_EQ(o.textScheme, QStringLiteral("Scheme"));
        EXPECT_EQ(o.relTextFont, QString::fromLatin1(kOtherFont));
        EXPECT_EQ(ConditionTypes(o), QStringList{QStringLiteral("0")});
        EXPECT_EQ(o.ancGens, 7);
    }
}

TEST(OptionsBlock, ACutBlockIsRefusedAtEveryOffset)
{
    const QByteArray bytes = Block(Scrambled());
    for (int len = 0; len < bytes.size(); ++len) {
        CTreeOpts o;
        o.SetDefaults(0);
        const int code = ReadBlock(o, bytes.left(len), kTreeOptsBinaryVersion);
        ASSERT_TRUE(code == -1 || code == 0) << "cut at " << len << " read as " << code;
        EXPECT_EQ(o.featureRules.sets.back()->Type(), kCondDefault);
    }
}

TEST(OptionsBlock, DamagedConditionSetsAreRefused)
{
    // The block up to the condition sets, then a damaged list.
    CTreeOpts plain;
    plain.SetDefaults(0);
    plain.ClearConditionSets();
    const QByteArray whole = Block(plain);
    QByteArray list;
    {
        QBuffer buffer(&list);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile f(&buffer);
        plain.WriteBinaryFeatures(f);
    }
    const int at = int(whole.indexOf(list));
    ASSERT_GT(at, 0);
    const QByteArray head = whole.left(at);
    const QByteArray tail = whole.mid(at + list.size());
    auto i32 = [](qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    QByteArray feature;
    {
        QBuffer buffer(&feature);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile f(&buffer);
        CTO_AccentSet().WriteBinary(f);
    }
    struct Case
    {
        const char *name;
        QByteArray sets;
    };
    const Case cases[] = {
        {"count 0", i32(0)},
        {"absurd count", i32(2000000000) + i32(0) + feature},
        {"unknown type", i32(2) + i32(9) + feature + i32(0) + feature},
        {"no default marker", i32(1) + i32(2) + feature},
        {"generation count 11", i32(2) + i32(3) + i32(11) + feature + i32(0) + feature},
        {"absurd flag count", i32(2) + i32(4) + i32(0x7fffffff) + QByteArray(1, 0) + i32(0) + feature},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CTreeOpts o = Scrambled();
        EXPECT_NE(ReadBlock(o, head + c.sets + tail, kTreeOptsBinaryVersion), 1);
        EXPECT_EQ(ConditionTypes(o), QStringList{QStringLiteral("0")}) << "only the default set is left";
    }
    // The same list with a count of 1 holds just the default set.
    CTreeOpts o = Scrambled();
    EXPECT_EQ(ReadBlock(o, head + i32(1) + i32(0) + feature + tail, kTreeOptsBinaryVersion), 1);
    EXPECT_EQ(ConditionTypes(o), QStringList{QStringLiteral("0")});
}

// ---------------------------------------------------------------- list operations

TEST(OptionsConditionSets, AddRemoveMoveKeepTheDefaultLast)
{
    CTreeOpts o;
    o.SetDefaults(0);
    o.ClearConditionSets();
    CTO_CondSet *sex = o.AddConditionSet(kCondSex);
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(o.AddConditionSet(kCondSex), nullptr);
    EXPECT_EQ(o.AddConditionSet(0), nullptr);
    EXPECT_EQ(o.AddConditionSet(6), nullptr);
    CTO_CondSet *e1 = o.AddConditionSet(kCondExpr);
    CTO_CondSet *e2 = o.AddConditionSet(kCondExpr);
    ASSERT_NE(e2, nullptr);
    EXPECT_EQ(o.featureRules.sets.front().get(), e2);
    EXPECT_EQ(o.FindConditionSet(kCondExpr), e2);
    EXPECT_EQ(ConditionTypes(o).join(u','), QStringLiteral("5,5,2,0"));

    CTO_CondSet *def = o.featureRules.sets.back().get();
    o.MoveConditionSetDown(sex);   // just above the default: stays
    o.MoveConditionSetUp(def);
    o.MoveConditionSetDown(def);
    o.MoveConditionSetUp(e2);      // first: stays
    EXPECT_EQ(o.IndexOfConditionSet(e2), 0);
    EXPECT_EQ(o.IndexOfConditionSet(sex), 2);
    o.MoveConditionSetUp(sex);
    EXPECT_EQ(o.IndexOfConditionSet(sex), 1);
    o.MoveConditionSetDown(e2);
    EXPECT_EQ(o.IndexOfConditionSet(e2), 1);
    EXPECT_EQ(o.IndexOfConditionSet(e1), 2);

    o.RemoveConditionSet(def);
    CTO_CondSetSex stranger;
    o.RemoveConditionSet(&stranger);
    o.RemoveConditionSet(e1);
    EXPECT_EQ(ConditionTypes(o).join(u','), QStringLiteral("2,5,0"));

    CTreeOpts copy;
    copy.CopyConditionSets(o);
    EXPECT_EQ(ConditionTypes(copy), ConditionTypes(o));
    EXPECT_NE(copy.featureRules.sets.front().get(), o.featureRules.sets.front().get());
}

TEST(OptionsTitles, CopiesParseTheirOwnTemplates)
{
    CTreeOpts a;
    a.SetDefaults(0);
    a.titles[1].text.SetText(QStringLiteral("Family of <NAME>"));
    a.titles[1].frame = Rect(0, 10, 100, 0);
    CTreeOpts b;
    b.CopySection(a, 12);
    a.titles[1].text.SetText(QStringLiteral("changed"));
    EXPECT_EQ(b.titles[1].text.Text(), QStringLiteral("Family of <NAME>"));
    EXPECT_EQ(b.titles[1].frame, Rect(0, 10, 100, 0));
    b.SetDefaults(12);
    EXPECT_TRUE(b.titles[1].frame.IsEmpty());
    EXPECT_TRUE(b.titles[1].text.Text().isEmpty());
}

TEST(OptionsLanguage, LanguageIdFallsBackToThePreference)
{
    CTreeOpts o;
    o.languageId = QStringLiteral("0");
    EXPECT_TRUE(o.GetLanguageId().isEmpty());
    o.languageId = QStringLiteral("de");
    EXPECT_EQ(o.GetLanguageId(), QStringLiteral("de"));
    const QString saved = Prefs::outputLanguageId;
    Prefs::outputLanguageId = QStringLiteral("sv");
    o.languageId.clear();
    EXPECT_EQ(o.GetLanguageId(), QStringLiteral("sv"));
    Prefs::outputLanguageId = saved;
}

TEST_F(OptionsIni, TheDefaultsComeFromTheProfileOnceItHoldsThem)
{
    const UtAppProfile *app = UtTheAppProfile();
    UtDeleteProfileSection(app, QString(), QStringLiteral("Diagram Options"));
    const CTreeOpts saved = GetDefaultTreeOptions();
    EXPECT_FALSE(LoadDefaultTreeOptions());
    EXPECT_EQ(Block(GetDefaultTreeOptions()).toHex(), Block(saved).toHex()) << "built-ins stay";

    CTreeOpts kept = Scrambled();
    ASSERT_TRUE(kept.SaveProfileSection(0));
    EXPECT_TRUE(LoadDefaultTreeOptions());
    ExpectSameStored(kept, GetDefaultTreeOptions());

    GetDefaultTreeOptions() = saved;
    UtDeleteProfileSection(app, QString(), QStringLiteral("Diagram Options"));
}
