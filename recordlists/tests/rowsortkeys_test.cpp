// Sort keys of record-list rows: every pair of rows compares through the keys
// as through the nodes (so a stable sort gives the nodes' order), for names,
// individuals, families, dates and texts of the tricky rows; columns the keys
// do not cover are refused; collation keys agree with the collator in the C
// locale and in real ones.

#include "query/rowsortkeys.h"
#include "recordlists/tests/records_fixture.h"
#include "recordlists/tests/sortrows_fixture.h"

#include "model/tree/datarefpath.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/atomnode.h"
#include "model/values/datenode.h"
#include "model/values/valuenode.h"

#include "testing/scopedruns.h"

#include <QCollator>

#include <memory>

namespace {

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

std::vector<const CDataNode *> SkRecords(RecordKind kind, int count)
{
    std::vector<const CDataNode *> out;
    for (int id = 1; id <= count; ++id)
        out.push_back(FindRecordById(int(kind), id));
    return out;
}

std::vector<const CDataNode *> SkEvaluate(const std::vector<const CDataNode *> &records, const QString &path)
{
    CDataRefPath p;
    EXPECT_TRUE(p.Parse(path)) << qPrintable(path);
    std::vector<const CDataNode *> out;
    for (const CDataNode *r : records)
        out.push_back(p.Evaluate(const_cast<CDataNode *>(r)));
    return out;
}

// What the record grid compared before it had keys.
int SkValueReference(const CDataNode *x, const CDataNode *y)
{
    return (!x || !y) ? (x == y ? 0 : (!x ? -1 : 1)) : Sign(x->CompareText(y));
}

// Every ordered pair, each pair twice (keys made on first use must not
// change a later answer).
void SkExpectSameAsNodes(const CRowSortKeys &keys, const std::vector<const CDataNode *> &nodes,
                         int (*reference)(const CDataNode *, const CDataNode *))
{
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            for (size_t j = 0; j < nodes.size(); ++j) {
                SCOPED_TRACE(testing::Message() << "rows " << i + 1 << " and " << j + 1 << ", pass " << pass);
                EXPECT_EQ(keys.Compare(i, j), reference(nodes[i], nodes[j]));
            }
        }
    }
}

// The rows' numbers order them as the reference orders their nodes.
void SkExpectNumbersAsNodes(const std::vector<quint64> &numbers, const std::vector<const CDataNode *> &nodes,
                            int (*reference)(const CDataNode *, const CDataNode *))
{
    ASSERT_EQ(numbers.size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = 0; j < nodes.size(); ++j)
            EXPECT_EQ(numbers[i] < numbers[j] ? -1 : numbers[i] > numbers[j] ? 1 : 0, reference(nodes[i], nodes[j]))
                << "rows " << i + 1 << " and " << j + 1;
}

class RowSortKeysTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RecordsTest::StartRecordsModel());
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(SortRowsTest::SortRowsGedcom()));
    }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
};

// The label column: individuals by their primary names (no name, open
// surname span, case, accents, blanks, suffix, a surrogate pair).
TEST_F(RowSortKeysTest, Individuals_CompareAsTheirNames)
{
    const auto people = SkRecords(RecordKind::Individual, 22);
    for (const CDataNode *p : people)
        ASSERT_NE(p, nullptr);
    // Once in one walk, once with the names hashed in runs of two and told
    // apart in shares of their hashes.
    LindorelTest::ScopedRuns runs;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) {
        SCOPED_TRACE(tuning.minItems);
        RecordChunks::Settings() = tuning;
        CRowSortKeys keys;
        ASSERT_TRUE(keys.BuildRecords(people));
        SkExpectSameAsNodes(keys, people,
                            [](const CDataNode *a, const CDataNode *b) { return Sign(a->CompareText(b)); });
        // Without I12's open surname span every name has a complete surname:
        // the names are then ranked all at once (repeated names, I11 without
        // one, the rest by their packed keys).
        std::vector<const CDataNode *> complete;
        for (const CDataNode *p : people)
            if (p != FindRecordById(int(RecordKind::Individual), 12))
                complete.push_back(p);
        complete.push_back(people[0]);
        complete.push_back(people[10]);
        CRowSortKeys ranked;
        ASSERT_TRUE(ranked.BuildRecords(complete));
        std::vector<quint64> numbers;
        ASSERT_TRUE(ranked.Numbers(numbers));
        SkExpectNumbersAsNodes(numbers, complete,
                               [](const CDataNode *a, const CDataNode *b) { return Sign(a->CompareText(b)); });
        SkExpectSameAsNodes(ranked, complete,
                            [](const CDataNode *a, const CDataNode *b) { return Sign(a->CompareText(b)); });
    }
}

// Families by first and then second partner, a missing partner after a present one.
TEST_F(RowSortKeysTest, Families_CompareAsTheirPartners)
{
    const auto families = SkRecords(RecordKind::Family, 7);
    CRowSortKeys keys;
    ASSERT_TRUE(keys.BuildRecords(families));
    SkExpectSameAsNodes(keys, families, [](const CDataNode *a, const CDataNode *b) { return Sign(a->CompareText(b)); });
    // The families' numbers (their partners' names ranked together) order
    // them the same way, where the names rank.
    CRowSortKeys numbered;
    ASSERT_TRUE(numbered.BuildRecords(families));
    std::vector<quint64> numbers;
    if (numbered.Numbers(numbers))
        SkExpectNumbersAsNodes(numbers, families,
                               [](const CDataNode *a, const CDataNode *b) { return Sign(a->CompareText(b)); });
}

// Data-reference columns of names, dates (every form, no date, no birth) and
// texts, each also on its own reversed: nulls first, undated before dated.
TEST_F(RowSortKeysTest, ValueColumns_CompareAsTheirNodes)
{
    const auto people = SkRecords(RecordKind::Individual, 22);
    // Once in one walk, once in runs of two (the dates are keyed in runs).
    LindorelTest::ScopedRuns runs;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall})
    for (const char *path : {"INDI.NAME", "INDI.BIRT.DATE", "INDI.OCCU", "INDI.BIRT.PLAC"}) {
        SCOPED_TRACE(testing::Message() << path << ", runs from " << tuning.minItems);
        RecordChunks::Settings() = tuning;
        const auto nodes = SkEvaluate(people, QString::fromLatin1(path));
        CRowSortKeys keys;
        const bool built = keys.BuildValues(nodes);
        EXPECT_TRUE(built);
        if (!built)
            continue;
        SkExpectSameAsNodes(keys, nodes, SkValueReference);
        // The rows' numbers order them as the nodes do, where the keys give numbers.
        std::vector<quint64> numbers;
        if (keys.Numbers(numbers))
            SkExpectNumbersAsNodes(numbers, nodes, SkValueReference);
    }
}

// The records of every other kind compare by their display texts: the keys
// (each row's text made once) order them as the records do, and so do their
// numbers. A record class of its own CompareText would fail here.
TEST_F(RowSortKeysTest, OtherRecordKinds_CompareAsTheRecords)
{
    int kindsSeen = 0;
    for (int kind = int(RecordKind::Note); kind <= int(RecordKind::SourceTemplate); ++kind) {
        SCOPED_TRACE(kind);
        std::vector<const CDataNode *> records;
        for (CDataNode *r = CDataNode::GetRecordRoot(kind) ? CDataNode::GetRecordRoot(kind)->GetFirstChild() : nullptr;
             r; r = r->GetNextSibling())
            records.push_back(r);
        if (records.size() < 2)
            continue;
        ++kindsSeen;
        CRowSortKeys keys;
        ASSERT_TRUE(keys.BuildRecords(records));
        auto byRecord = [](const CDataNode *a, const CDataNode *b) { return Sign(a->CompareText(b)); };
        SkExpectSameAsNodes(keys, records, byRecord);
        std::vector<quint64> numbers;
        ASSERT_TRUE(keys.Numbers(numbers));
        SkExpectNumbersAsNodes(numbers, records, byRecord);
    }
    EXPECT_GE(kindsSeen, 2);
}

// Place texts keyed by their stored characters: equal texts in many rows,
// case apart, letters outside Latin-1, texts alike in their first 300
// characters, an empty one; each row's number orders it as the nodes do.
TEST_F(RowSortKeysTest, PlaceTexts_NumbersOrderAsTheNodes)
{
    const QString longStart(300, QLatin1Char('m'));
    const QStringList texts = {QStringLiteral("London"), QStringLiteral("london"), QStringLiteral("Łódź"),
                               QStringLiteral("Lodz"), QString(), QStringLiteral("London"),
                               longStart + QStringLiteral("a"), longStart + QStringLiteral("b"),
                               QStringLiteral("Łódź"), QStringLiteral("Zürich"), QStringLiteral("Zurich")};
    std::vector<std::unique_ptr<CPlaceNode>> owned;
    std::vector<const CDataNode *> nodes;
    for (const QString &t : texts) {
        owned.push_back(std::make_unique<CPlaceNode>());
        owned.back()->AssignValue(t);
        nodes.push_back(owned.back().get());
    }
    nodes.push_back(nullptr);
    // Once in one walk, once with the rows read in runs of two on several
    // threads (each run numbering its own texts, joined afterwards).
    LindorelTest::ScopedRuns runs;
    std::vector<quint64> oneWalk;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) {
        SCOPED_TRACE(tuning.minItems);
        RecordChunks::Settings() = tuning;
        CRowSortKeys keys;
        ASSERT_TRUE(keys.BuildValues(nodes));
        SkExpectSameAsNodes(keys, nodes, SkValueReference);
        std::vector<quint64> numbers;
        ASSERT_TRUE(keys.Numbers(numbers));
        SkExpectNumbersAsNodes(numbers, nodes, SkValueReference);
        if (oneWalk.empty())
            oneWalk = numbers;
        else
            EXPECT_EQ(numbers, oneWalk);
        // A node of another class among them, in the last run: not keyed.
        CEditNode other;
        std::vector<const CDataNode *> mixed = nodes;
        mixed.push_back(&other);
        EXPECT_FALSE(CRowSortKeys().BuildValues(mixed));
    }
}

// A Hebrew date among Gregorian ones is compared through its approximate
// year, which the packed dates do not do: the column is left to the nodes.
TEST_F(RowSortKeysTest, MixedCalendarsNeedingConversion_AreRefused)
{
    const auto nodes = SkEvaluate(SkRecords(RecordKind::Individual, 22), QStringLiteral("INDI.DEAT.DATE"));
    CRowSortKeys keys;
    {
        // In runs of two too: the calendars then differ between runs.
        LindorelTest::ScopedRuns runs;
        for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) {
            SCOPED_TRACE(tuning.minItems);
            RecordChunks::Settings() = tuning;
            EXPECT_FALSE(keys.BuildValues(nodes));
            EXPECT_FALSE(keys.IsBuilt());
        }
        // The Hebrew date and a Gregorian one each in a run of its own:
        // neither run is mixed, the two together are.
        const CDataNode *hebrew = nullptr;
        const CDataNode *gregorian = nullptr;
        for (const CDataNode *n : nodes) {
            const auto *d = dynamic_cast<const CDateNode *>(n);
            if (d && d->IsDated())
                (d->GetFirstDate().calendar > 1 ? hebrew : gregorian) = n;
        }
        ASSERT_TRUE(hebrew && gregorian);
        RecordChunks::Settings() = LindorelTest::ScopedRuns::kSplitSmall;
        EXPECT_FALSE(keys.BuildValues({gregorian, nullptr, hebrew, nullptr}));
        EXPECT_TRUE(keys.BuildValues({gregorian, nullptr, gregorian, nullptr}));
        // Records of two kinds, each kind in a run of its own.
        auto record = [](RecordKind kind, int id) -> const CDataNode * { return FindRecordById(int(kind), id); };
        EXPECT_FALSE(keys.BuildRecords({record(RecordKind::Individual, 1), record(RecordKind::Individual, 2),
                                        record(RecordKind::Family, 1), record(RecordKind::Family, 2)}));
        EXPECT_TRUE(keys.BuildRecords({record(RecordKind::Individual, 1), record(RecordKind::Individual, 2),
                                       record(RecordKind::Individual, 3), record(RecordKind::Individual, 4)}));
    }
    // Records of two kinds are not keyed either.
    std::vector<const CDataNode *> mixed{FindRecordById(int(RecordKind::Individual), 1),
                                         FindRecordById(int(RecordKind::Family), 1)};
    EXPECT_FALSE(keys.BuildRecords(mixed));
}

const QStringList &SkTexts()
{
    static const QStringList texts = {
        QString(), QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("á"),
        QStringLiteral("Á"), QStringLiteral("b"), QStringLiteral("ab"), QStringLiteral("aB"), QStringLiteral("a b"),
        QStringLiteral("a-b"), QStringLiteral("ß"), QStringLiteral("ss"), QStringLiteral("SS"), QStringLiteral("Æ"),
        QStringLiteral("ae"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("Ñ"),
        QStringLiteral("ñ"), QStringLiteral("İ"), QStringLiteral("i"), QStringLiteral("ı"), QStringLiteral("𝒜"),
        QStringLiteral("\uFFFD"), QStringLiteral("\u00A0"), QStringLiteral("O'Neil"), QStringLiteral("ONeil"),
        QStringLiteral("Oneil"), QStringLiteral("e\u0301"), QStringLiteral("é"), QStringLiteral("\x01"),
        QStringLiteral("z"), QStringLiteral("Zoë"), QStringLiteral("zoe"), QStringLiteral("Ω"), QStringLiteral("ω"),
        QStringLiteral("µ"), QStringLiteral("μ"), QStringLiteral("ÿ"), QStringLiteral("Ÿ"),
        QString(QChar(char16_t(0xD835))) + QStringLiteral("x")};   // a lone high surrogate
    return texts;
}

// Collation keys of the C locale (folded units) and of real locales (the
// collator's own keys) order as the collator compares.
TEST(CollationKeys, AgreeWithTheCollator)
{
    for (const char *locale : {"C", "en_US", "de_DE", "sv_SE", "tr_TR"}) {
        SCOPED_TRACE(locale);
        QCollator collator{QLocale(QString::fromLatin1(locale))};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<ValueNode::CollationKey> keys;
        for (const QString &t : SkTexts())
            keys.push_back(ValueNode::MakeCollationKey(collator, t));
        for (qsizetype i = 0; i < SkTexts().size(); ++i)
            for (qsizetype j = 0; j < SkTexts().size(); ++j)
                EXPECT_EQ(ValueNode::CompareCollationKeys(keys[size_t(i)], keys[size_t(j)]),
                          Sign(collator.compare(SkTexts()[i], SkTexts()[j])))
                    << qPrintable(SkTexts()[i]) << " / " << qPrintable(SkTexts()[j]);
    }
}

// Keys appended one after another compare like the texts one after another:
// "a" then "b" against "ab" then "" must not run together.
TEST(CollationKeys, AppendedKeysCompareTextByText)
{
    QByteArray probe;
    if (!ValueNode::AppendCollationKey(probe, u"x"))
        GTEST_SKIP() << "the program's collator has a locale; its keys are objects";
    const QStringList &t = SkTexts();
    for (const QString &a1 : t) {
        for (const QString &b1 : t) {
            const int first = ValueNode::CollateNoCase(a1, b1);
            for (const QString &a2 : {QString(), QStringLiteral("b"), QStringLiteral("B b")}) {
                for (const QString &b2 : {QString(), QStringLiteral("b"), QStringLiteral("ab")}) {
                    QByteArray ka, kb;
                    ValueNode::AppendCollationKey(ka, a1);
                    ValueNode::AppendCollationKey(ka, a2);
                    ValueNode::AppendCollationKey(kb, b1);
                    ValueNode::AppendCollationKey(kb, b2);
                    const int want = first ? first : ValueNode::CollateNoCase(a2, b2);
                    const qsizetype n = qMin(ka.size(), kb.size());
                    int got = Sign(memcmp(ka.constData(), kb.constData(), size_t(n)));
                    if (!got)
                        got = ka.size() == kb.size() ? 0 : (ka.size() < kb.size() ? -1 : 1);
                    EXPECT_EQ(got, want) << qPrintable(a1 + u'|' + a2) << " / " << qPrintable(b1 + u'|' + b2);
                }
            }
        }
    }
}

// The rows' numbers put in order as a stable sort puts them, equal numbers
// keeping their places' order: few rows and many, numbers that differ only
// in their low bits, only in their high ones, in every bit, all alike, and
// reversed (~v) as the grid and the query reverse them.
TEST(SortPlacesByNumbers, AgreesWithAStableSort)
{
    struct Case
    {
        const char *name;
        size_t count;
        quint64 (*number)(quint64 random);
    };
    const Case cases[] = {
        {"few rows, many ties", 40, [](quint64 r) { return r % 5; }},
        {"ranks", 5000, [](quint64 r) { return r % 1500; }},
        {"high bits only", 3000, [](quint64 r) { return (r % 7) << 57; }},
        {"every bit", 4000, [](quint64 r) { return r; }},
        {"all alike", 600, [](quint64) { return quint64(42); }},
        {"reversed ranks", 5000, [](quint64 r) { return ~(r % 900); }},
        {"packed dates", 5000, [](quint64 r) { return (quint64(2) << 40) | (quint64(1) << 34) | ((r % 300 + 1700) << 16) | (r % 13 << 8) | (r % 29); }},
    };
    quint64 seed = 0x243F6A8885A308D3ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<quint64> numbers(c.count);
        std::vector<quint32> places(c.count);
        for (size_t i = 0; i < c.count; ++i) {
            numbers[i] = c.number(next());
            places[i] = quint32(c.count - 1 - i);   // places not in number order to start with
        }
        std::vector<std::pair<quint64, quint32>> want(c.count);
        for (size_t i = 0; i < c.count; ++i)
            want[i] = {numbers[i], places[i]};
        std::stable_sort(want.begin(), want.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        SortPlacesByNumbers(places.data(), numbers.data(), c.count);
        for (size_t i = 0; i < c.count; ++i) {
            ASSERT_EQ(places[i], want[i].second) << "at " << i;
            ASSERT_EQ(numbers[i], want[i].first) << "at " << i;
        }
    }
}

// Text ranks compare as the texts do (code unit by code unit), an empty text
// first and equal texts one rank: texts that differ in case only, in one
// unit, in length, a surrogate pair, repeats.
TEST(RankTexts, CompareAsTheTexts)
{
    const QStringList texts = {QStringLiteral("london"), QString(), QStringLiteral("London"), QStringLiteral("Leeds"),
                               QStringLiteral("london"), QStringLiteral("Lond"), QStringLiteral("b\U0001F600"),
                               QStringLiteral("b\u00e9"), QString(), QStringLiteral("Leeds"), QStringLiteral("b")};
    std::vector<const QString *> pointers;
    for (const QString &t : texts)
        pointers.push_back(&t);
    const std::vector<quint32> ranks = RankTexts(pointers.data(), pointers.size());
    ASSERT_EQ(ranks.size(), size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(ranks[size_t(i)] == 0, texts[i].isEmpty()) << i;
        for (qsizetype j = 0; j < texts.size(); ++j) {
            const int want = texts[i].isEmpty() || texts[j].isEmpty()
                                 ? int(!texts[i].isEmpty()) - int(!texts[j].isEmpty())
                                 : Sign(texts[i].compare(texts[j]));
            const int got = ranks[size_t(i)] < ranks[size_t(j)] ? -1 : ranks[size_t(i)] > ranks[size_t(j)] ? 1 : 0;
            EXPECT_EQ(got, want) << qPrintable(texts[i]) << " / " << qPrintable(texts[j]);
        }
    }
}

} // namespace
