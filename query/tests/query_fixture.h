#pragma once

// Fixture of the query tests: the program's data model (schema, fact sets,
// record classes) with a small family read from testing/data/family.ged:
//
//   John Smith (m, b 1850 London, d 1910) = Mary Jones (f, b 3 May 1850 Leeds)  [F1, marr 1875]
//       William Smith (m, b 1880 London), Alice Smith (f, no birth)
//   Pierre Dupont (m, b 1 Jun 1849 Paris, cites S1), unrelated

#include "query/qkexpr.h"
#include "query/qkquery.h"

#include "model/datamodel.h"
#include "model/tree/datatree.h"
#include "model/relations/relatives.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/records/indrec.h"

#include "testing/testenv.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"
#include "testing/smallfamily.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace QueryTest {

class QueryFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LindorelTest::StartModelWithSmallFamily();
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("std")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("custom")));
        SetQueryFolders(m_dir.filePath(QStringLiteral("std")), m_dir.filePath(QStringLiteral("custom")));
    }

    static CIndRec *Ind(int id) { return FindIndRecById(id); }

    // The expression's text value for an individual (empty when abandoned).
    static QString Eval(const QString &text, int individual = 1, bool *compiled = nullptr)
    {
        CQkExpr expr;
        const bool ok = expr.Compile(text);
        if (compiled)
            *compiled = ok;
        if (!ok)
            return QStringLiteral("<compile error>");
        CQkEvalContext context{Ind(individual), 0, nullptr, nullptr};
        QString out;
        try {
            out = expr.EvaluateText(context, 500);
        } catch (const CQkAbandon &) {
            return QStringLiteral("<abandoned>");
        }
        return out;
    }

    // Record ids of a query's rows in display order.
    static QList<int> Ids(const CQkQuery &query)
    {
        QList<int> ids;
        for (CDataNode *n : query.Rows())
            ids.append(static_cast<CRecordNode *>(n)->GetRecordId());
        return ids;
    }
    static QList<int> SortedIds(const CQkQuery &query)
    {
        QList<int> ids = Ids(query);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    QTemporaryDir m_dir;
};

} // namespace QueryTest
