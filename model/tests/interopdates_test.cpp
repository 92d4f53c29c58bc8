// Dates of other programs' files that this program would otherwise read as
// another date than other programs do: days a calendar does not have, and
// periods or ranges that run backwards. Each line of a file: what the model
// keeps, what the writer writes, what the load report says. A file this
// program wrote reads back the same.

#include "model/datamodel.h"
#include "model/dates/dtdate.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace GedioTest;

namespace {

class InteropDates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { FreeDataModel(); }

    // One birth date in a file of another program (or this program's own).
    static QByteArray FileWithDate(const char *date, bool own = false)
    {
        return QByteArray("0 HEAD\n1 SOUR ") + (own ? "LINDOREL\n2 VERS 7.0" : "ELSEWHERE\n2 VERS 2.0") +
               "\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
               "0 @I1@ INDI\n1 NAME Batya /Lerensohn/\n1 BIRT\n2 DATE " + date + "\n0 TRLR\n";
    }
    void Read(const QByteArray &bytes, bool foreign)
    {
        GedcomReadOptions options;
        options.foreignFile = foreign;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(bytes, QStringLiteral("test.ged"), options, &result);
        EXPECT_EQ(result.status, 0);
        QFile report(result.reportPath);
        m_report = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
    }
    static CDateNode *BirthDate()
    {
        CDataNode *person = CDataNode::GetRecordRoot(0)->GetFirstChild();
        CDataNode *birth = person ? person->FindChild(3019) : nullptr;
        return birth ? dynamic_cast<CDateNode *>(birth->FindChild(3042)) : nullptr;
    }

    NullSink m_sink;
    QTemporaryDir m_dir;
    QString m_report;
};

struct DateCase
{
    const char *line;      // the DATE line's value in another program's file
    bool phrase;           // kept as a date phrase (else a date)
    const char *written;   // the DATE line written
    const char *reported;  // a piece of the load report's text, or empty for none
};

// Each case read from another program's file and written; the written file
// read as this program's own: the same bytes, and nothing to report.
TEST_F(InteropDates, DaysACalendarDoesNotHave)
{
    const DateCase cases[] = {
        // Gregorian: kept as the date read (Tools > Validate lists it), said.
        {"31 APR 1900", false, "31 APR 1900", "(April has 30 days)"},
        {"30 FEB 1900", false, "30 FEB 1900", "(February has 29 days)"},
        {"29 FEB 1900", false, "29 FEB 1900", "(February 1900 has 28 days)"},
        {"29 FEB 1634/35", false, "29 FEB 1634/35", "(February 1635 has 28 days)"},
        {"32 JAN 1900", false, "32 JAN 1900", "(January has 31 days)"},
        {"BET 1 JAN 1900 AND 31 SEP 1900", false, "BET 1 JAN 1900 AND 31 SEP 1900", "(September has 30 days)"},
        // Days there are: nothing said.
        {"29 FEB 1700", false, "29 FEB 1700", ""},   // a leap year by the Julian reckoning
        {"29 FEB 2000", false, "29 FEB 2000", ""},
        {"29 FEB 1635/36", false, "29 FEB 1635/36", ""},
        {"30 APR 1900", false, "30 APR 1900", ""},
        // Hebrew: Cheshvan and Kislev by the year's length, Adar Sheni only in
        // a leap year, with or without a day.
        {"@#DHEBREW@ 30 KSL 5784", true, "(@@#DHEBREW@@ 30 KSL 5784)", "(Kislev 5784 has 29 days)"},
        {"@#DHEBREW@ 30 CSH 5784", true, "(@@#DHEBREW@@ 30 CSH 5784)", "(Cheshvan 5784 has 29 days)"},
        {"@#DHEBREW@ 30 CSH 5778", true, "(@@#DHEBREW@@ 30 CSH 5778)", "(Cheshvan 5778 has 29 days)"},
        {"@#DHEBREW@ ADS 5780", true, "(@@#DHEBREW@@ ADS 5780)",
         "(Adar Sheni exists only in leap years, and 5780 is not one)"},
        {"@#DHEBREW@ 30 KSL 5778", false, "@#DHEBREW@ 30 KSL 5778", ""},
        {"@#DHEBREW@ 30 CSH 5785", false, "@#DHEBREW@ 30 CSH 5785", ""},
        {"@#DHEBREW@ 30 KSL 5785", false, "@#DHEBREW@ 30 KSL 5785", ""},
        {"@#DHEBREW@ ADS 5784", false, "@#DHEBREW@ ADS 5784", ""},
        // Julian: 29 February only every fourth year.
        {"@#DJULIAN@ 29 FEB 1701", true, "(@@#DJULIAN@@ 29 FEB 1701)", "(February 1701 has 28 days)"},
        {"@#DJULIAN@ 29 FEB 1700", false, "@#DJULIAN@ 29 FEB 1700", ""},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.line);
        Read(FileWithDate(c.line), true);
        CDateNode *date = BirthDate();
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->GetKind() == CDateValue::KindPhrase, c.phrase) << date->ToGedcom().toStdString();
        if (*c.reported) {
            EXPECT_TRUE(m_report.contains(QStringLiteral("names a day its calendar does not have")))
                << m_report.toStdString();
            EXPECT_TRUE(m_report.contains(QString::fromLatin1(c.reported))) << m_report.toStdString();
        } else {
            EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
        }
        const QByteArray out = WriteTreeToBytes();
        EXPECT_TRUE(out.contains(QByteArray("2 DATE ") + c.written + "\r\n")) << out.toStdString();
        Read(out, false);
        EXPECT_EQ(WriteTreeToBytes(), out);
        EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
    }
}

// A period or range whose end comes before its start is kept in its own
// words (a date phrase) with a load report line; non-standard dates whose
// every word is read stay dates (the lenient reading of a file's dates), each
// named in the load report.
TEST_F(InteropDates, BackwardsPeriodsKeptInTheirOwnWords)
{
    const DateCase cases[] = {
        {"18 to 26 BC", true, "(18 to 26 BC)", "runs backwards"},
        {"FROM 18 TO 26 B.C.", true, "(FROM 18 TO 26 B.C.)", "runs backwards"},
        {"FROM 1850 TO 1840", true, "(FROM 1850 TO 1840)", "runs backwards"},
        {"BET 1 MAR 1900 AND 28 FEB 1900", true, "(BET 1 MAR 1900 AND 28 FEB 1900)", "runs backwards"},
        {"FROM 26 B.C. TO 18", false, "FROM 26 B.C. TO 18", ""},
        {"1322?", false, "ABT 1322", "DATE 1322? is not written as GEDCOM writes dates: read as ABT 1322"},
        {"782 - 783", false, "FROM 782 TO 783",
         "DATE 782 - 783 is not written as GEDCOM writes dates: read as FROM 782 TO 783"},
        {"BET 1840 AND 1850", false, "BET 1840 AND 1850", ""},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.line);
        Read(FileWithDate(c.line), true);
        CDateNode *date = BirthDate();
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->GetKind() == CDateValue::KindPhrase, c.phrase) << date->ToGedcom().toStdString();
        if (*c.reported)
            EXPECT_TRUE(m_report.contains(QString::fromLatin1(c.reported))) << m_report.toStdString();
        else
            EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
        const QByteArray out = WriteTreeToBytes();
        EXPECT_TRUE(out.contains(QByteArray("2 DATE ") + c.written + "\r\n")) << out.toStdString();
        Read(out, false);
        EXPECT_EQ(WriteTreeToBytes(), out);
        EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
    }
}

// A backwards period the user let stand in this program stays a date when
// its file is read again, without a word (the Validate command lists it).
TEST_F(InteropDates, OwnFileBackwardsPeriod_StaysADate)
{
    Read(FileWithDate("FROM 1850 TO 1840", true), false);
    CDateNode *date = BirthDate();
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->IsDated());
    EXPECT_EQ(date->ToGedcom(), QStringLiteral("FROM 1850 TO 1840"));
    EXPECT_TRUE(WriteTreeToBytes().contains("2 DATE FROM 1850 TO 1840\r\n"));
    EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
}

} // namespace

// Catches dates of another program's file that end as phrases without a word
// in the load report (its counts said "Warnings: 0"), and the weekday form
// such files write, which is read as the date it names when the day agrees.
TEST_F(InteropDates, UnreadDatesAreReportedAndWeekdaysRead)
{
    const DateCase cases[] = {
        // Read as the date it names, and said as the other lenient readings are.
        {"Tuesday, 9th November 1841", false, "9 NOV 1841", "is not written as GEDCOM writes dates: read as 9 NOV 1841"},
        {"Tue 9 Nov 1841", false, "9 NOV 1841", "is not written as GEDCOM writes dates: read as 9 NOV 1841"},
        {"Wednesday, 9th November 1841", true, "(Wednesday, 9th November 1841)", "is not a date Lindorel can read"},
        {"sometime in spring 1841", true, "(sometime in spring 1841)", "is not a date Lindorel can read"},
        {"(in the spring)", true, "(in the spring)", ""},   // written as a phrase: nothing to say
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.line);
        Read(FileWithDate(c.line), true);
        CDateNode *date = BirthDate();
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->GetKind() == CDateValue::KindPhrase, c.phrase) << date->ToGedcom().toStdString();
        if (*c.reported) {
            EXPECT_TRUE(m_report.contains(QString::fromLatin1(c.reported))) << m_report.toStdString();
            EXPECT_TRUE(m_report.contains(QString::fromLatin1(c.line))) << m_report.toStdString();
            // A phrase kept is a warning; a date read leniently a note.
            EXPECT_TRUE(m_report.contains(c.phrase ? QStringLiteral("Warnings: 1") : QStringLiteral("Warnings: 0")))
                << m_report.toStdString();
        } else {
            EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
        }
        const QByteArray out = WriteTreeToBytes();
        EXPECT_TRUE(out.contains(QByteArray("2 DATE ") + c.written + "\r\n")) << out.toStdString();
        // This program's own file holds the phrase the user let stand.
        Read(out, false);
        EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
    }
}
