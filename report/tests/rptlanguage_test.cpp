// Report wording in another language and the LDS ordinance sections: numbered
// labels translated as formats (a translation that loses or reorders a
// placeholder is not used), the individual summary's and family group's
// ordinance tables and the ordinance notes under "Additional Information".

#include "model/datamodel.h"
#include "report/tests/sectiontext.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptlanguage.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <QHash>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Paul has two wives and ordinances (one with a note); Rose and Paul have
// Lily, who has a baptism of her own.
const char kLdsGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Paul /Reed/\n1 SEX M\n1 BIRT\n2 DATE 1820\n"
    "1 BAPL\n2 DATE 12 MAY 1850\n2 TEMP SLAKE\n2 PLAC Salt Lake City\n2 NOTE Baptised by his brother\n"
    "1 ENDL\n2 DATE 1852\n1 NOTE First note\n1 NOTE Second note\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I2@ INDI\n1 NAME Rose /Hill/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Ann /Cole/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Lily /Reed/\n1 SEX F\n1 BAPL\n2 DATE 1870\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 SLGS\n2 DATE 1855\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n"
    "0 TRLR\n";

// A language of fixed translations; the engine object is a token the
// report only hands back.
class FakeLanguageSink : public CRptLanguageSink
{
public:
    QHash<QString, QString> words;
    int released = 0;

    CQkLanguage *CreateForReport(const CRptSettings &) override { return reinterpret_cast<CQkLanguage *>(&words); }
    void ReleaseLanguage(CQkLanguage *) override { ++released; }
    void TranslateText(CQkLanguage *language, QString &text, bool) override
    {
        EXPECT_EQ(language, reinterpret_cast<CQkLanguage *>(&words));
        text = words.value(text, text);
    }
    // Shared values under "kind:value" (0 places, 1 attribute values, 2 program texts).
    QString ValueText(CQkLanguage *, int kind, const QString &text) override
    {
        return words.value(QString::number(kind) + u':' + text, text);
    }
};

TEST(RptLanguage, FormatTranslatedKeepsOnlyTranslationsWithTheSamePlaceholders)
{
    FakeLanguageSink sink;
    sink.words = {{QStringLiteral("Marriage (%d)"), QStringLiteral("Ehe (%d)")},
                  {QStringLiteral("Individual Note %d"), QStringLiteral("Notiz")},
                  {QStringLiteral("Child %d: %s"), QStringLiteral("%s, Kind %d")},
                  {QStringLiteral("Note on Marriage to %s (%d)"), QStringLiteral("Notiz zur Ehe mit %s (Nr. %3d)")},
                  {QStringLiteral("%d%% done"), QStringLiteral("%d%% fertig")}};
    SetRptLanguageSink(&sink);
    auto *language = reinterpret_cast<CQkLanguage *>(&sink.words);
    struct Case
    {
        const char *format;
        QStringList args;
        bool withLanguage;
        const char *expected;
    } cases[] = {
        {"Marriage (%d)", {"2"}, false, "Marriage (2)"},
        {"Marriage (%d)", {"2"}, true, "Ehe (2)"},
        {"Individual Note %d", {"3"}, true, "Individual Note 3"},            // placeholder lost
        {"Child %d: %s", {"2", "Lily"}, true, "Child 2: Lily"},              // placeholders reordered
        {"Note on Marriage to %s (%d)", {"Ann", "1"}, true, "Notiz zur Ehe mit Ann (Nr. 1)"},
        {"%d%% done", {"50"}, true, "50% fertig"},
        {"Untranslated %s", {"text"}, true, "Untranslated text"},
        {"No placeholder", {}, true, "No placeholder"},
        {"%s and %s", {"one"}, false, "one and "},                           // a missing argument is empty
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LangFormatTranslated(QString::fromUtf8(c.format), c.args, c.withLanguage ? language : nullptr),
                  QString::fromUtf8(c.expected))
            << c.format;
    }
    SetRptLanguageSink(nullptr);
}

class RptLanguageReportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kLdsGedcom), QStringLiteral("lds.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        SetRptLanguageSink(nullptr);
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CRecordNode *Record(int kind, int id) { return dynamic_cast<CRecordNode *>(FindRecordById(kind, id)); }

    static QString Generate(CNewReport &report, CRecordNode *subject)
    {
        report.SetSingleSubject(subject);
        EXPECT_TRUE(report.Generate(nullptr, true));
        QString text;
        if (report.EntryCount() > 0)
            RptCollectSectionText(report.Entry(0)->Sections(), text);
        return text;
    }

    static std::unique_ptr<CNewReport> Make(int type)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, QStringLiteral("Lang"), kRptCustom, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        return report;
    }
};

TEST_F(RptLanguageReportTest, IndividualSummaryLabelsInTheLanguage)
{
    FakeLanguageSink sink;
    sink.words = {{QStringLiteral("Marriage (%d)"), QStringLiteral("Ehe (%d)")},
                  {QStringLiteral("Spouse:"), QStringLiteral("Gatte:")},
                  {QStringLiteral("Individual Note %d"), QStringLiteral("Notiz")}};
    SetRptLanguageSink(&sink);
    auto report = Make(0);
    report->options.flags[RptFlag::SectionIndNotes] = true;
    const QString text = Generate(*report, Record(int(RecordKind::Individual), 1));
    SetRptLanguageSink(nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Ehe (1)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Ehe (2)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Gatte:|")));
    EXPECT_FALSE(text.contains(QStringLiteral("Spouse:")));
    // The translation lost its number: the English label stays.
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Individual Note 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("#1 Individual Note 2")));
    EXPECT_EQ(sink.released, 1);
}

TEST_F(RptLanguageReportTest, GenerationTitlesAndFamilyRolesInTheLanguage)
{
    FakeLanguageSink sink;
    sink.words = {{QStringLiteral("%s Generation"), QStringLiteral("Generation: %s")},
                  {QStringLiteral("Second"), QStringLiteral("Zweite")},
                  {QStringLiteral("Wife: %s"), QStringLiteral("Ehefrau: %s")},
                  {QStringLiteral("Child %d: %s"), QStringLiteral("Kind %d")}};
    SetRptLanguageSink(&sink);
    auto ancestors = Make(9);
    const QString anc = Generate(*ancestors, Record(int(RecordKind::Individual), 4));
    auto group = Make(1);
    const QString fam = Generate(*group, Record(int(RecordKind::Family), 1));
    SetRptLanguageSink(nullptr);
    EXPECT_TRUE(anc.contains(QStringLiteral("#1 Generation: Zweite"))) << anc.toStdString();
    EXPECT_TRUE(fam.contains(QStringLiteral("Ehefrau: <"))) << fam.toStdString();
    EXPECT_TRUE(fam.contains(QStringLiteral("Child 1: <"))) << fam.toStdString();
}

// The report's title (its running "=Title()") and the empty-section text
// are in the report's language.
TEST_F(RptLanguageReportTest, TitleAndEmptySectionTextInTheLanguage)
{
    FakeLanguageSink sink;
    sink.words = {{QStringLiteral("Lang"), QStringLiteral("Sprache")}, {QStringLiteral("(none)"), QStringLiteral("(keine)")}};
    SetRptLanguageSink(&sink);
    auto report = Make(0);
    report->options.headings[RptHdg::IndEvn].show = 1;   // the events section even when empty
    const QString text = Generate(*report, Record(int(RecordKind::Individual), 3));
    SetRptLanguageSink(nullptr);
    EXPECT_EQ(report->GetTitle(), QStringLiteral("Sprache"));
    EXPECT_TRUE(text.contains(QStringLiteral("\t(keine)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("(none)"))) << text.toStdString();
}

// A data list's values in the language, each as its kind of value.
TEST_F(RptLanguageReportTest, DataListValuesInTheLanguage)
{
    FakeLanguageSink sink;
    sink.words = {{QStringLiteral("0:Salt Lake City"), QStringLiteral("Salzseestadt")},
                  {QStringLiteral("2:Salt Lake City"), QStringLiteral("wrong kind")}};
    SetRptLanguageSink(&sink);
    QString error;
    std::unique_ptr<CNewReport> report(CreateReport(7, QStringLiteral("Places"), kRptCustom, 0, 0, error));
    ASSERT_TRUE(report) << error.toStdString();
    ASSERT_TRUE(report->Generate(nullptr, true));
    QString text;
    RptCollectSectionText(report->Entry(0)->Sections(), text);
    SetRptLanguageSink(nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Salzseestadt|<align=r>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Salt Lake City"))) << text.toStdString();
}

TEST_F(RptLanguageReportTest, OrdinanceSectionsAndTheirNotes)
{
    CRecordNode *paul = Record(int(RecordKind::Individual), 1);
    struct Case
    {
        int addInfoLoc;
        bool notes;
        bool expectNotes;
    } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
    for (const Case &c : cases) {
        auto report = Make(0);
        report->options.flags[RptFlag::SectionLds] = true;
        report->options.addInfoLoc = c.addInfoLoc;
        report->options.flags[RptFlag::IncFactNotes] = c.notes;
        const QString text = Generate(*report, paul);
        // The person's ordinances, then the first family's sealing; the
        // second family has none.
        const qsizetype lds = text.indexOf(QStringLiteral("#1 LDS Ordinances"));
        ASSERT_GE(lds, 0) << text.toStdString();
        const qsizetype bapl = text.indexOf(QStringLiteral("12 May 1850"), lds);
        const qsizetype endl = text.indexOf(QStringLiteral("1852"), lds);
        const qsizetype slgs = text.indexOf(QStringLiteral("1855"), lds);
        EXPECT_TRUE(bapl > lds && endl > bapl && slgs > endl) << text.toStdString();
        EXPECT_TRUE(text.indexOf(QStringLiteral("SLAKE"), lds) > lds);
        EXPECT_TRUE(text.indexOf(QStringLiteral("Salt Lake City"), lds) > lds);
        const qsizetype add = text.indexOf(QStringLiteral("#2 Additional Information"));
        EXPECT_EQ(add > lds, c.expectNotes) << c.addInfoLoc << c.notes << text.toStdString();
        if (c.expectNotes) {
            EXPECT_TRUE(text.indexOf(QStringLiteral("Baptised by his brother"), add) > add);
            // Only ordinances with notes get a row.
            EXPECT_EQ(text.mid(add).count(QStringLiteral("<row>")), 1) << text.mid(add).toStdString();
        }
    }

    // The family group: the family's, the partners' and the children's
    // ordinances in that order, no notes sub-section.
    auto group = Make(1);
    group->options.flags[RptFlag::SectionLds] = true;
    group->options.addInfoLoc = 1;
    group->options.flags[RptFlag::IncFactNotes] = true;
    const QString fam = Generate(*group, Record(int(RecordKind::Family), 1));
    const qsizetype lds = fam.indexOf(QStringLiteral("LDS Ordinances"));
    ASSERT_GE(lds, 0) << fam.toStdString();
    const qsizetype slgs = fam.indexOf(QStringLiteral("1855"), lds);
    const qsizetype bapl = fam.indexOf(QStringLiteral("12 May 1850"), lds);
    const qsizetype lily = fam.indexOf(QStringLiteral("1870"), lds);
    EXPECT_TRUE(slgs > lds && bapl > slgs && lily > bapl) << fam.toStdString();
    EXPECT_LT(fam.indexOf(QStringLiteral("Baptised by his brother"), lds), 0);

}

} // namespace
