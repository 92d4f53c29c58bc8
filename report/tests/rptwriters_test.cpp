// The shared markup writers.

#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"

#include <gtest/gtest.h>

TEST(RptWriters, WriteRow_FillsColumnsAfterTheLastValue)
{
    CNewReport report(0, QString(), 1);
    const QString v2 = QStringLiteral("1850"), v3 = QStringLiteral("Boston | MA");
    struct Case { int columns; const QString *v2; const QString *v3; bool tags; const char *expected; };
    const Case cases[] = {
        {3, &v2, nullptr, false, "Born:|1850<|>"},
        {3, nullptr, nullptr, false, "Born:<|><|>"},
        {3, &v2, &v3, true, "\n<row>Born:|1850|Boston \\| MA</row>"},
        {2, &v2, &v3, false, "Born:|1850"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        QString out;
        report.WriteRow(out, c.columns, false, QStringLiteral("Born:"), c.v2, c.v3, nullptr, c.tags);
        EXPECT_EQ(out, QString::fromUtf8(c.expected));
    }
}

TEST(RptWriters, PlaceIndexMarks_SkipNumbersAndEmptyParts)
{
    CNewReport report(0, QString(), 1);
    QString out;
    report.IndexMarkForPlaceText(out, QStringLiteral("12, High Street,, Boston"));
    EXPECT_TRUE(out.isEmpty()) << "off unless the index is enabled";
    report.options.idxEnabled = true;
    report.IndexMarkForPlaceText(out, QStringLiteral("12, High Street,, Boston"));
    EXPECT_EQ(out, QStringLiteral("<index=\"High Street\"><index=\"Boston\">"));
    out.clear();
    CNewReport::AppendIndexMark(out, QStringLiteral("O\"Neil"));
    EXPECT_EQ(out, QStringLiteral("<index=\"O\\\"Neil\">"));
}

TEST(RptWriters, EmptySectionTextAndNotesSection)
{
    CNewReport report(0, QString(), 1);
    QString out;
    report.WriteEmptySectionText(out);
    EXPECT_EQ(out, QStringLiteral("\n\t(none)"));
    CNewRptEntry entry(CNewRptEntry::kSpecial);
    CRptSection *root = entry.CreateRootSection(QStringLiteral("R"), nullptr);
    EXPECT_EQ(report.AddNotesSection(*root, QStringLiteral("  \n"), QStringLiteral("Notes")), nullptr);
    CRptSection *notes = report.AddNotesSection(*root, QStringLiteral("<b>n</b>"), QStringLiteral("Notes"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->level, 1);
    EXPECT_EQ(notes->body.text, QStringLiteral("<b>n</b>"));
}
