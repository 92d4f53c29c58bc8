// A heading sort by a computed column over rows whose values tie (names that
// differ only in case, blank values): the order must be the stable order of
// the texts compared without case, empty values first, the query's own order
// kept among equals, in both directions. The grid works each row's value out
// once and sorts the rows' numbers; this checks it against a plain stable
// sort of the shown texts.

#include "query/ui/tests/querytreetest.h"
#include "query/ui/resultswin.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "testing/quietsink.h"
#include "testing/scopedruns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const char kTiesQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
    "TAG=\"Name Text\",\"=Text(%INDI.NAME%)\"\r\n"
    "TAG=\"Place Text\",\"=Text(%INDI.BIRT.PLAC%)\"\r\n"
    "TAG=\"Upper Name\",\"=ToUpper(%INDI.NAME%)\"\r\n"
    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"exists\"\r\n";

QByteArray TiesGedcom()
{
    // Names and places from short lists in several cases, so that many rows
    // compare equal; some people have no place.
    static const char *const kNames[] = {"ann /smith/", "Ann /Smith/", "ANN /SMITH/", "Bo /\xC3\x85sen/",
                                         "bo /\xC3\xA5sen/", "Ann /Smyth/", "Zo\xC3\xAB /Ray/", "zo\xC3\xAB /ray/"};
    static const char *const kPlaces[] = {"york", "York", "", "YORK", "Leeds", "leeds", "\xC3\x85rhus", ""};
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 64; ++i) {
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME " + kNames[(i * 5) % 8] + "\n";
        const char *place = kPlaces[(i * 3) % 8];
        if (*place)
            g += QByteArray("1 BIRT\n2 PLAC ") + place + "\n";
    }
    return g + "0 TRLR\n";
}

class ResultsSortTiesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(TiesGedcom(), QStringLiteral("ties.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 64);
        SetQueryFolders(folder->path(), folder->path());
        QFile f(QDir(folder->path()).filePath(QStringLiteral("ties.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTiesQuery);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete folder;
    }
    static inline QTemporaryDir *folder = nullptr;
};

TEST_F(ResultsSortTiesTest, FunctionColumnSortIsTheStableOrderOfItsTexts)
{
    QString error;
    std::unique_ptr<CQkQuery> query(LoadQuery(QStringLiteral("ties"), true, error));
    ASSERT_NE(query, nullptr) << error.toStdString();
    QWidget host;
    auto *grid = new CResultsWin(&host);
    ASSERT_TRUE(query->Execute());
    // Once on this thread, once with the texts worked out in runs of two
    // (the names' texts; the places' are not of the kinds that may be, and
    // are worked out on this thread after all).
    LindorelTest::ScopedRuns runs;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall})
    for (const int column : {1, 2, 3})
        for (const bool descending : {false, true}) {
            RecordChunks::Settings() = tuning;
            grid->LoadFromQuery(query.get());
            ASSERT_EQ(grid->GetRowCount(), 64);
            const std::vector<CDataNode *> before = grid->RowNodes();
            std::vector<std::pair<CDataNode *, QString>> expected;
            for (int r = 0; r < grid->GetRowCount(); ++r)
                expected.emplace_back(before[size_t(r)], grid->CellText(r, column));
            const auto less = [](const QString &a, const QString &b) {
                if (a.isEmpty() || b.isEmpty())
                    return a.isEmpty() && !b.isEmpty();
                return a.compare(b, Qt::CaseInsensitive) < 0;
            };
            std::stable_sort(expected.begin(), expected.end(), [&](const auto &a, const auto &b) {
                return descending ? less(b.second, a.second) : less(a.second, b.second);
            });
            grid->SortByColumn(column, descending);
            const std::vector<CDataNode *> got = grid->RowNodes();
            SCOPED_TRACE(testing::Message() << "column " << column << " descending " << descending << " runs from "
                                            << tuning.minItems);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], expected[i].first) << "row " << i << " '" << expected[i].second.toStdString() << "'";
        }
}

} // namespace
