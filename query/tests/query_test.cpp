// Queries: filters run on the fixture family, sorting, inverting, query files
// (shipped queries and hand-written fixtures load, save byte for byte and run;
// damaged files load what they can), and a run cancelled from another thread.

#include "query_fixture.h"

#include "query/qkexpr.h"
#include "query/qkfilter.h"

#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QDirIterator>
#include <thread>

namespace {

using QueryTest::QueryFixture;

QByteArray Utf16File(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class QueryRunTest : public QueryFixture
{
protected:
    // Writes a custom query of the lines (after the header and TYPE) and loads it.
    std::unique_ptr<CQkQuery> Make(const QStringList &lines, const char *type = "INDI")
    {
        const QString text = QStringLiteral("[Lindorel Query]\r\nTYPE=") + QLatin1String(type) + QStringLiteral("\r\n")
                             + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        QFile f(QDir(GetQueryFolder(true)).filePath(QStringLiteral("t.qkq")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16File(text));
        f.close();
        auto query = std::make_unique<CQkQuery>();
        QString error;
        EXPECT_TRUE(query->Load(QStringLiteral("t"), true, error)) << error.toStdString();
        return query;
    }
};

TEST_F(QueryRunTest, FiltersSelectTheRightRecords)
{
    struct Case { const char *name; QStringList filters; QList<int> ids; };
    const Case cases[] = {
        {"no filter", {}, {1, 2, 3, 4, 5}},
        {"null", {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.FAMC\",,\"null\""}, {1, 2, 5}},
        {"exists", {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.FAMC\",,\"exists\""}, {3, 4}},
        {"unless", {"FILTER=GEN,ADD,UNLESS,N,\"\",\"INDI.DEAT\",,\"exists\""}, {2, 3, 4, 5}},
        {"contains", {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.PLAC\",,\"contains\",TEXT,\"london\""}, {1, 3}},
        {"match case", {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.PLAC\",MC,\"contains\",TEXT,\"london\""}, {}},
        {"date before", {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.DATE\",,\"<\",DATE,\"1850\""}, {5}},
        {"missing field fails other operators", {"FILTER=GEN,ADD,UNLESS,N,\"\",\"INDI.BIRT.PLAC\",,\"contains\",TEXT,\"a\""}, {4}},
        {"disabled add before exclude",
         {"FILTER=(disabled)GEN,ADD,IF,N,\"\",\"INDI.FAMC\",,\"null\"", "FILTER=GEN,EXC,IF,N,\"\",\"INDI.DEAT\",,\"exists\""},
         {2, 3, 4, 5}},
        {"expression true",
         {"FILTER=GEN,ADD,IF,N,\"\",\"=Bool(%INDI.BIRT.DATE% <= Date(1850))\",,\"true\""}, {1, 2, 5}},
        {"expression text ends",
         {"FILTER=GEN,ADD,IF,N,\"\",\"=Text(%INDI.BIRT.PLAC%)\",,\"ends\",TEXT,\"england\""}, {1, 2, 3}},
        {"expression integer",
         {"FILTER=GEN,ADD,IF,N,\"\",\"=NumberIf(Exists(%INDI.DEAT%),1,0)\",,\">\",NUMBER,0"}, {1}},
        {"list that does not exist, unless", {"FILTER=LST,ADD,UNLESS,N,\"\",\"Nowhere\""}, {1, 2, 3, 4, 5}},
        {"descendants of the result",
         {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.FAMC\",,\"null\"", "FILTER=REL,ADD,IF,N,\"\",DESC,,"}, {1, 2, 3, 4, 5}},
        {"spouses of the result",
         {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"John\"", "FILTER=REL,ADD,IF,N,\"\",SPOUSE,,"}, {1, 2}},
        {"ancestors excluded",
         {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.FAMC\",,\"exists\"", "FILTER=REL,ADD,IF,N,\"\",ANC,,",
          "FILTER=GEN,EXC,IF,N,\"\",\"INDI.SEX\",,\"=\",ENUM,\"F\""},
         {1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto query = Make(c.filters);
        ASSERT_EQ(query->filters.size(), std::size_t(c.filters.size()));
        ASSERT_TRUE(query->Execute());
        EXPECT_FALSE(query->HasError());
        EXPECT_EQ(SortedIds(*query), c.ids);
    }
}

TEST_F(QueryRunTest, PromptedRelationshipAndInvert)
{
    auto query = Make({"FILTER=REL,ADD,IF,Y,\"Of\",DESC,ORG,"});
    CQkFilter *filter = query->filters[0].get();
    EXPECT_TRUE(filter->IsValueMissing());
    ASSERT_TRUE(query->Execute());
    EXPECT_TRUE(SortedIds(*query).isEmpty());   // no individual given: nothing moves
    CQkValue john;
    john.SetRecord(Ind(1));
    ASSERT_TRUE(filter->SetParameterValue(john));
    CQkValue family;
    family.SetRecord(CDataNode::GetRecordRoot(1)->GetFirstChild());
    EXPECT_FALSE(filter->SetParameterValue(family));
    ASSERT_TRUE(query->Execute());
    EXPECT_EQ(SortedIds(*query), (QList<int>{1, 3, 4}));
    query->invert = true;
    ASSERT_TRUE(query->Execute());
    EXPECT_EQ(SortedIds(*query), (QList<int>{2, 5}));
    EXPECT_EQ(filter->GetDescription(), QStringLiteral("Add if a descendant of [\"Of\"].  Include original individual."));
    // A run from a record fills record parameters and still asks.
    EXPECT_TRUE(query->PrefillRecordParameters(Ind(2)));
    int kind = 0;
    const CTypeNode *type = nullptr;
    CQkValue value;
    QString prompt;
    ASSERT_TRUE(filter->GetParameter(kind, type, value, prompt));
    EXPECT_EQ(value.NodeOrNull(), Ind(2));
    EXPECT_FALSE(query->PrepareRun(false, false, Ind(2)));   // no prompter registered: not accepted
}

TEST_F(QueryRunTest, SortColumnsOrderTheRows)
{
    auto query = Make({"TAG=\"Place\",\"=Text(%INDI.BIRT.PLAC%)\",,ASC,80"});
    ASSERT_TRUE(query->Execute());
    const QList<int> ids = Ids(*query);
    ASSERT_EQ(ids.size(), 5);
    EXPECT_EQ(ids.first(), 4);   // no place sorts first
    EXPECT_EQ(ids[1], 2);        // Leeds
    EXPECT_EQ(ids.last(), 5);    // Paris
    auto descending = Make({"TAG=\"Died\",\"INDI.DEAT\",,DESC,80"});
    ASSERT_TRUE(descending->Execute());
    EXPECT_EQ(Ids(*descending).first(), 1);   // descending: the one with a death comes first
    auto unsorted = Make({"TAG=\"Name\",\"INDI.NAME\""});
    ASSERT_TRUE(unsorted->Execute());
    EXPECT_TRUE(unsorted->SortedRows().empty());
}

TEST_F(QueryRunTest, FactQueryRowsAreFacts)
{
    auto query = Make({"TAG=\"Date\",\"FACT.DATE\"", "FILTER=LST,ADD,UNLESS,N,\"\",\"Nowhere\""}, "FACT");
    ASSERT_TRUE(query->Execute());
    // Births of four, one death and one marriage; the list filter never moves facts.
    EXPECT_EQ(query->ResultSet().size(), 0);
    auto all = Make({"TAG=\"Date\",\"FACT.DATE\""}, "FACT");
    ASSERT_TRUE(all->Execute());
    EXPECT_EQ(all->ResultSet().size(), 6);
}

TEST_F(QueryRunTest, DescriptionsOfFilters)
{
    auto query = Make({"FILTER=GEN,EXC,UNLESS,N,\"\",\"INDI.BIRT.PLAC\",MC,\"contains\",TEXT,\"Lon\"",
                       "FILTER=GEN,ADD,IF,Y,\"Town\",\"INDI.BIRT.PLAC\",,\"begins\"",
                       "FILTER=GEN,ADD,IF,N,\"\",\"INDI.DEAT\",,\"exists\"",
                       "FILTER=GEN,ADD,IF,N,\"\",\"=Number(1)\",,\"=\"",
                       "FILTER=LST,ADD,IF,N,\"\",\"Cousins\"",
                       "FILTER=REL,ADD,IF,N,\"\",ANC,,,4"});
    ASSERT_EQ(query->filters.size(), 6u);
    QStringList d;
    for (const auto &f : query->filters)
        d << f->GetDescription();
    EXPECT_EQ(d[0], QStringLiteral("Exclude unless %INDI.BIRT.PLAC% contains 'Lon'.  Case-sensitive."));
    EXPECT_EQ(d[1], QStringLiteral("Add if %INDI.BIRT.PLAC% begins with [\"Town\"]."));
    EXPECT_TRUE(d[2].startsWith(QStringLiteral("Add if %INDI.DEAT% ")));
    EXPECT_EQ(d[3], QStringLiteral("Add if =Number(1) equals <error>"));
    EXPECT_EQ(d[4], QStringLiteral("Add if in list \"Cousins\""));
    EXPECT_EQ(d[5], QStringLiteral("Add if an ancestor (max. 4 generations) of anyone in the current result set."));
}

// ---- files ----------------------------------------------------------------------

void ExpectRoundTrip(const QString &file, bool custom)
{
    SCOPED_TRACE(file.toStdString());
    const QString folder = QFileInfo(file).absolutePath();
    const QString name = QFileInfo(file).completeBaseName();
    CQkQuery query;
    QString error;
    ASSERT_TRUE(query.Load(name, custom, error, file)) << error.toStdString();
    EXPECT_TRUE(query.SkippedLines().isEmpty()) << query.SkippedLines().join(u'\n').toStdString();
    EXPECT_EQ(query.readOnly, !custom);
    const QByteArray original = ReadAll(file);
    EXPECT_EQ(Utf16File(query.ToFileText()), original);
    // Saving in place writes the same bytes.
    const QString copy = QDir(GetQueryFolder(custom)).filePath(name + QStringLiteral(".qkq"));
    QFile::remove(copy);
    query.isNew = 0;
    ASSERT_TRUE(query.Save());
    EXPECT_EQ(ReadAll(copy), original);
    // And it runs.
    EXPECT_TRUE(query.Execute());
    EXPECT_FALSE(query.HasError());
    Q_UNUSED(folder);
}

TEST_F(QueryRunTest, ShippedQueriesLoadSaveIdenticallyAndRun)
{
    QDirIterator it(QStringLiteral(LINDOREL_STANDARD_QUERIES), {QStringLiteral("*.qkq")}, QDir::Files);
    int n = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        ExpectRoundTrip(file, false);
        CQkQuery query;
        QString error;
        ASSERT_TRUE(query.Load(QFileInfo(file).completeBaseName(), false, error, file));
        EXPECT_FALSE(query.HasDisabledParts()) << file.toStdString();
        EXPECT_FALSE(query.title.Text().isEmpty());
        ++n;
    }
    EXPECT_GE(n, 15);
    EXPECT_LE(n, 25);
}

TEST_F(QueryRunTest, HandWrittenFilesLoadSaveIdenticallyAndRun)
{
    QDirIterator it(LindorelTest::dataDir() + QStringLiteral("/qkq"), {QStringLiteral("*.qkq")}, QDir::Files);
    int n = 0;
    while (it.hasNext()) {
        ExpectRoundTrip(it.next(), true);
        ++n;
    }
    EXPECT_GE(n, 4);
    CQkQuery query;
    QString error;
    ASSERT_TRUE(query.Load(QStringLiteral("Quotes and tails"), true, error,
                           LindorelTest::dataDir() + QStringLiteral("/qkq/Quotes and tails.qkq")));
    EXPECT_EQ(query.descriptionText, QStringLiteral("First paragraph.\r\n\r\n") + QString(75, u'x') + QString(75, u'y')
                                         + QString(10, u'z'));
    EXPECT_EQ(query.group[0], QStringLiteral("Checks|Say \"hi\""));
    EXPECT_EQ(query.title.Text(), QStringLiteral("The \"best\" query"));
    ASSERT_EQ(query.columns.size(), 3u);
    EXPECT_TRUE(query.columns[1]->buddy && query.columns[1]->hidden);
    EXPECT_EQ(query.columns[2]->width, 40);
    EXPECT_EQ(query.CountColumns(true), 1);
    CQkQuery males;
    ASSERT_TRUE(males.Load(QStringLiteral("Males"), true, error, LindorelTest::dataDir() + QStringLiteral("/qkq/Males.qkq")));
    ASSERT_TRUE(males.Execute());
    EXPECT_EQ(SortedIds(males), (QList<int>{1, 3, 5}));
}

TEST_F(QueryRunTest, DamagedFileLoadsWhatItCanAndSaysWhatItSkipped)
{
    auto query = Make({
        "VERSION=3.0",
        "TAG=\"Good\",\"INDI.NAME\"",
        "TAG=\"No comma\" \"INDI.NAME\"",
        "TAG=\"Bad flag\",\"INDI.NAME\",SHOWN,,80",
        "TAG=\"Broken\",\"=Nonsense(\"",
        "FILTER=GEN,ADD,IF,N,\"\",\"INDI.FAMC\",,\"null\"",
        "FILTER=GEN,ADD,IF,N,\"\",\"INDI.FAMC\",,\"almost\"",
        "FILTER=GEN,ADD,IF,NO,\"\",\"INDI.FAMC\",,\"null\"",
        "FILTER=GEN,ADD,IF,N,\"unclosed,\"INDI.FAMC\",,\"null\"",
        "FILTER=XYZ,ADD",
        "; a comment",
        "",
        "SOMETHING=else",
        "FILTER=REL,ADD,IF,N,\"\",ANC,,",
    });
    EXPECT_EQ(query->columns.size(), 2u);   // the good one and the disabled broken one
    EXPECT_FALSE(query->columns[1]->enabled);
    EXPECT_EQ(query->filters.size(), 2u);
    const QStringList skipped = query->SkippedLines();
    ASSERT_EQ(skipped.size(), 7) << skipped.join(u'\n').toStdString();
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("No comma")));
    EXPECT_TRUE(skipped.last().contains(QStringLiteral("SOMETHING=else")));
    ASSERT_TRUE(query->Execute());
    EXPECT_EQ(SortedIds(*query), (QList<int>{1, 2, 5}));
}

TEST_F(QueryRunTest, LoadErrors)
{
    struct Case { const char *name; QByteArray bytes; const char *error; };
    const Case cases[] = {
        {"no header", Utf16File(QStringLiteral("TYPE=INDI\r\n")), "File is not a valid Lindorel Query file"},
        {"header with trailing blank", Utf16File(QStringLiteral("[Lindorel Query] \r\nTYPE=INDI\r\n")),
         "File is not a valid Lindorel Query file"},
        {"no type", Utf16File(QStringLiteral("[Lindorel Query]\r\nTITLE=\"x\"\r\n")), "Invalid data in query - cannot load"},
        {"unknown type", Utf16File(QStringLiteral("[Lindorel Query]\r\nTYPE=XYZZY\r\n")), "Invalid data in query - cannot load"},
        {"empty", QByteArray(), "Invalid data in query - cannot load"},
        {"capital header, leading blanks, 8-bit", QByteArray("  [LINDOREL QUERY]\r\n; note\r\nTYPE=FAM\r\n"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(GetQueryFolder(true)).filePath(QStringLiteral("e.qkq"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        CQkQuery query;
        QString error;
        const bool ok = query.Load(QStringLiteral("e"), true, error);
        EXPECT_EQ(ok, *c.error == 0);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        if (!ok) {
            EXPECT_TRUE(query.columns.empty());
            EXPECT_TRUE(query.name.isEmpty());
        }
    }
    // A missing file leaves an empty UTF-16 file behind.
    CQkQuery query;
    QString error;
    EXPECT_FALSE(query.Load(QStringLiteral("missing"), true, error));
    EXPECT_EQ(error, QStringLiteral("Invalid data in query - cannot load"));
    EXPECT_EQ(ReadAll(QDir(GetQueryFolder(true)).filePath(QStringLiteral("missing.qkq"))), QByteArray("\xFF\xFE", 2));
}

TEST_F(QueryRunTest, StandardQueryIsReadOnlyAndItsCustomCopyIsNot)
{
    const QString path = QDir(GetQueryFolder(false)).filePath(QStringLiteral("s.qkq"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Utf16File(QStringLiteral("[Lindorel Query]\r\nTYPE=INDI\r\n")));
    f.close();
    CQkQuery query;
    QString error;
    ASSERT_TRUE(query.Load(QStringLiteral("s"), false, error));
    EXPECT_TRUE(query.readOnly);
    EXPECT_FALSE(query.DeleteFile());
    EXPECT_TRUE(query.ToFileText().contains(QStringLiteral("ATTR=READ_ONLY")));
    ASSERT_TRUE(query.Save(QStringLiteral("mine"), true));
    EXPECT_FALSE(query.readOnly);
    EXPECT_TRUE(query.custom);
    const QByteArray saved = ReadAll(QDir(GetQueryFolder(true)).filePath(QStringLiteral("mine.qkq")));
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved.indexOf(Utf16File(QStringLiteral("ATTR")).mid(2)), -1);
    QStringList names;
    ListQueryFiles(names, true, true, true);
    EXPECT_TRUE(names.contains(QStringLiteral("mine (custom)")));
    // Saving a new query over an existing file asks first; without an answer it is not replaced.
    CQkQuery fresh;
    fresh.name = QStringLiteral("mine");
    EXPECT_FALSE(fresh.Save());
    EXPECT_TRUE(query.DeleteFile());
    EXPECT_FALSE(QFile::exists(QDir(GetQueryFolder(true)).filePath(QStringLiteral("mine.qkq"))));
}

TEST_F(QueryRunTest, NewCustomQueryTemplates)
{
    std::unique_ptr<CQkQuery> facts(CQkQuery::NewCustomQueryTemplate(QStringLiteral("f"), CSchema::Global().FactGroup()));
    ASSERT_TRUE(facts);
    ASSERT_EQ(facts->columns.size(), 5u);
    EXPECT_EQ(facts->columns[0]->sort, 2);
    std::unique_ptr<CQkQuery> people(CQkQuery::NewCustomQueryTemplate(QStringLiteral("p"), CTypeNode::FindRecordType(QStringLiteral("INDI"))));
    ASSERT_TRUE(people);
    ASSERT_EQ(people->columns.size(), 1u);
    EXPECT_EQ(people->subtitle.Text(), QStringLiteral("%#x"));
    // The title until the user gives it one on the General page.
    EXPECT_EQ(people->title.Text(), QStringLiteral("New Custom Query"));
    ASSERT_TRUE(people->Execute());
    EXPECT_EQ(people->ResultSet().size(), 5);
}

// A named-list source that cancels the run from another thread the first time
// it is asked, and waits until that thread is done.
class CancellingLists : public CQkNamedListSource
{
public:
    explicit CancellingLists(CQkQuery *query) : m_query(query) {}
    bool ListExists(const QString &) const override { return true; }
    bool ListContains(const QString &, const CDataNode *) const override
    {
        if (!m_done) {
            std::thread other([this] { m_query->RequestCancel(); });
            other.join();
            m_done = true;
        }
        return true;
    }

private:
    CQkQuery *m_query;
    mutable bool m_done = false;
};

TEST_F(QueryRunTest, RunCancelledFromAnotherThread)
{
    auto query = Make({"FILTER=LST,ADD,IF,N,\"\",\"Any\"", "FILTER=GEN,EXC,IF,N,\"\",\"INDI.DEAT\",,\"exists\""});
    CancellingLists lists(query.get());
    SetQkNamedListSource(&lists);
    EXPECT_FALSE(query->Execute());
    EXPECT_TRUE(query->IsCancelled());
    EXPECT_FALSE(query->HasError());
    SetQkNamedListSource(nullptr);
    // The next run starts afresh.
    EXPECT_TRUE(query->Execute());
}

// A birth date cleared in the Property Box leaves an empty date field until
// the file is read again (the file no longer holds it): "is null" finds the
// person at once, "exists" no longer does.
TEST_F(QueryRunTest, ClearedFieldCountsAsMissing)
{
    CDataNode *birth = Ind(1)->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    CDataNode *date = birth->FindChild(TypeId::DATE);
    ASSERT_NE(date, nullptr);
    QString before;
    date->GetText(before);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(date->SetTextValue(QString()));
    ASSERT_TRUE(date->IsEmpty());
    struct Restore
    {
        CDataNode *date;
        QString text;
        ~Restore() { date->SetTextValue(text); }
    } restore{date, before};
    const struct
    {
        const char *filter;
        bool listed;
    } cases[] = {
        {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.DATE\",,\"null\"", true},
        {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.DATE\",,\"exists\"", false},
        {"FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT\",,\"exists\"", true},   // the event itself is still there
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        auto query = Make({QString::fromLatin1(c.filter)});
        ASSERT_TRUE(query->Execute());
        EXPECT_EQ(SortedIds(*query).contains(1), c.listed);
    }
}

TEST_F(QueryRunTest, DeletedRecordsLeaveTheResult)
{
    auto query = Make({});
    ASSERT_TRUE(query->Execute());
    ASSERT_EQ(query->ResultSet().size(), 5);
    Ind(4)->SetFlag(kNodeDeleted);
    query->OnDataChanged(nullptr, BroadcastHint::DataChanged, nullptr);
    Ind(4)->ClearFlag(kNodeDeleted);
    EXPECT_EQ(query->ResultSet().size(), 4);
    query->OnDataChanged(nullptr, BroadcastHint::ClearContents, nullptr);
    EXPECT_TRUE(query->ResultSet().isEmpty());
}

} // namespace
