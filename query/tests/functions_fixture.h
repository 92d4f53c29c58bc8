#pragma once

// Fixture of the function-family tests: the data model with the tree of
// tests/data/functions.ged:
//
//   I1 John Smith (m, b 1850 London, census 1881 (London, I2 witness as
//      "Informant") and 1891 (Leeds), d 12 Jan 1910, occupation Farmer 1881,
//      flag "Private", media O1, note N1, cites S1)
//   = I2 Mary Jones (f, b 3 May 1850 Leeds)  [F1, marr 1875 London, cites S1,
//      I6 witness as "Best man"]
//       children I3 William (m, b 1880), I4 Alice (f), I5 Chris (sex unknown, b 1915)
//   I2's parent family F2 has only a wife: I7 Emma Jones (f)
//   I6 Pierre Dupont (m, b 1 Jun 1849 Paris, the birth and the record cite S1)
//   I8 Loop One and I9 Loop Two: each recorded as a child of their own
//      families F3 and F4 (a parent link that loops back); I10 Loop Three a
//      child of F4
//   O1 media "Media\family.jpg", keywords Wedding, Church; N1 a three-line note

#include "query/qkexpr.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"

#include "testing/testenv.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace QueryFnTest {

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// One case: an expression, the individual it is evaluated for, the text it gives.
struct FnCase
{
    const char *text;
    int individual;
    const char *value;
};

class FunctionsFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        const QByteArray bytes = LindorelTest::ReadTestFile(LindorelTest::dataDir() + QStringLiteral("/functions.ged"));
        ASSERT_FALSE(bytes.isEmpty());
        LindorelTest::ReadTestGedcom(bytes, QStringLiteral("functions.ged"));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 10);
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    static CIndRec *Ind(int id) { return FindIndRecById(id); }

    // The expression's text value for a record ("<abandoned>" when abandoned,
    // "<compile error>" when it does not compile).
    static QString Eval(const QString &text, CDataNode *record, int size = 500)
    {
        CQkExpr expr;
        if (!expr.Compile(text))
            return QStringLiteral("<compile error>");
        CQkEvalContext context{record, 0, nullptr, nullptr};
        try {
            return expr.EvaluateText(context, size);
        } catch (const CQkAbandon &) {
            return QStringLiteral("<abandoned>");
        }
    }
    static QString Eval(const QString &text, int individual = 1, int size = 500)
    {
        return Eval(text, Ind(individual), size);
    }

    // Runs a table of cases, each traced by its expression.
    static void RunCases(const FnCase *cases, int count)
    {
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(cases[i].text);
            EXPECT_EQ(Eval(QString::fromUtf8(cases[i].text), cases[i].individual).toStdString(),
                      std::string(cases[i].value));
        }
    }
    template <int N>
    static void RunCases(const FnCase (&cases)[N]) { RunCases(cases, N); }
};

} // namespace QueryFnTest
