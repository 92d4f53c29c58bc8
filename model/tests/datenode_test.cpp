#include "model/values/valuenode.h"
#include "model/tests/nullsink_fixture.h"
#include "model/schema/schematypeids.h"
#include "model/tests/dates_fixture.h"
#include "model/values/datenode.h"

#include "core/json.h"
#include "model/tree/datatree.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include "schema_testutil.h"
#include "testing/scopedsink.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

using DateTestHelpers::D;
using DateTestHelpers::G;

} // namespace

// Facts order by date with BEF before and AFT after the plain date.
TEST(DateValue, Compare_OrdersQualifiersAroundThePlainDate)
{
    struct Case { const char *a; const char *b; int expected; };
    const Case cases[] = {
        {"BEF 1900", "1900", -1},
        {"1900", "AFT 1900", -1},
        {"BEF 1900", "BEF MAR 1900", -1},
        {"AFT MAR 1900", "AFT 1900", -1},
        {"FROM 1900 TO 1950", "1900", 0},
        {"1900", "5 MAR 1900", 0},
        {"1899", "BEF 1900", -1},
        {"(unknown)", "1900", 0},
        {"", "1900", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(G(c.a).Compare(G(c.b)), c.expected);
        EXPECT_EQ(G(c.b).Compare(G(c.a)), -c.expected);
    }
}

// Sorting by the LONG code puts undated values first and phrases in text order.
TEST(DateValue, Compare2_Long_PhrasesFirstThenDates)
{
    std::vector<CDateValue> v = {G("1900"), G("(zebra)"), G("BEF 1850"), G("(Apple)"), G(""),
                                 G("5 MAR 1900")};
    std::stable_sort(v.begin(), v.end(), [](const CDateValue &a, const CDateValue &b) {
        return a.Compare2(b, 7) < 0;
    });
    QStringList got;
    for (const CDateValue &d : v)
        got << d.ToGedcom();
    EXPECT_EQ(got.join(QLatin1Char('|')), QStringLiteral("|(Apple)|(zebra)|BEF 1850|1900|5 MAR 1900"));
}

TEST(DateValue, Compare2_FieldCodes)
{
    EXPECT_LT(G("1900").Compare2(G("5 MAR 1900"), 1), 0);       // unknown day first
    EXPECT_GT(G("5 MAR 1900").Compare2(G("FROM 1900"), 3), 0);  // single date after none
    EXPECT_LT(G("FROM 1899 TO 1899").Compare2(G("1900"), 6), 0); // same-year span has a year
    EXPECT_GT(G("1900").Compare2(G("FROM 1899 TO 1901"), 6), 0);
    EXPECT_LT(G("TO 1900").Compare2(G("FROM 1800"), 13), 0);     // no start date first
    EXPECT_GT(G("BET 1800 AND 1950").Compare2(G("1900"), 14), 0); // by the end dates
    EXPECT_LT(G("BET 1800 AND 1950").Compare2(G("1700"), 15), 0); // "Between" before "Date"
}

TEST(DateValue, FormalText_WritesAndReadsGedcomXForms)
{
    struct Case { const char *gedcom; const char *formal; const char *readBack; };
    const Case cases[] = {
        {"5 MAR 1900", "+1900-03-05", "5 MAR 1900"},
        {"ABT 1900", "A+1900", "ABT 1900"},
        {"EST MAR 1900", "A+1900-03", "ABT MAR 1900"},
        {"FROM 1900", "+1900/", "FROM 1900"},
        {"TO 1900", "/+1900", "TO 1900"},
        {"BEF 1900", "/+1900", "TO 1900"},
        {"AFT 1900", "+1900/", "FROM 1900"},
        {"BET 1900 AND 1910", "+1900/+1910", "FROM 1900 TO 1910"},
        {"44 B.C.", "-0044", "44 B.C."},
        {"INT 1900 (about then)", "+1900", "1900"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gedcom);
        QString formal;
        ASSERT_TRUE(G(c.gedcom).ToFormalText(formal));
        EXPECT_EQ(formal, QLatin1String(c.formal));
        CDateValue back;
        QStringView view(formal);
        ASSERT_TRUE(back.SetFromFormalText(view));
        EXPECT_EQ(back.ToGedcom(), QLatin1String(c.readBack));
    }
    QString formal = QStringLiteral("x");
    EXPECT_FALSE(G("(unknown)").ToFormalText(formal));
    EXPECT_TRUE(formal.isEmpty());
    EXPECT_FALSE(G("@#DJULIAN@ 1700").ToFormalText(formal));
    CDateValue bad;
    const QString text = QStringLiteral("1900");
    QStringView view(text);
    EXPECT_FALSE(bad.SetFromFormalText(view));
    EXPECT_TRUE(bad.IsEmpty());
}

TEST(DateValue, MatchDate_ByKindAndRelation)
{
    const DTDate y1950 = D(0, 0, 1950);
    EXPECT_TRUE(G("FROM 1900").MatchDate(7, 4, y1950));
    EXPECT_TRUE(G("FROM 1900").MatchDate(7, 3, y1950));
    EXPECT_TRUE(G("FROM 1900").MatchDate(7, 5, y1950));   // it starts earlier
    EXPECT_TRUE(G("FROM 1900 TO 1960").MatchDate(7, 4, y1950));
    EXPECT_FALSE(G("FROM 1900 TO 1940").MatchDate(7, 4, y1950));
    EXPECT_TRUE(G("FROM 1900 TO 1960").MatchDate(7, 3, y1950));
    EXPECT_TRUE(G("TO 1960").MatchDate(7, 5, y1950));
    EXPECT_TRUE(G("AFT 1950").MatchDate(7, 4, y1950));   // lower edge 1951
    EXPECT_FALSE(G("AFT 1949").MatchDate(7, 4, y1950));  // lower edge 1950: undecided
    EXPECT_TRUE(G("BEF 1951").MatchDate(7, 5, D(0, 0, 1951)));
    EXPECT_TRUE(G("BET 1950 AND 1950").MatchDate(7, 3, y1950));
    EXPECT_FALSE(G("BET 1950 AND 1951").MatchDate(7, 3, y1950));
    EXPECT_FALSE(G("AFT 1900").MatchDate(7, 3, y1950));  // needs both edges
    EXPECT_TRUE(G("5 MAR 1950").MatchDate(7, 3, y1950));
    EXPECT_FALSE(G("(1950)").MatchDate(7, 3, y1950));
    EXPECT_TRUE(G("FROM 1900 TO 1960").MatchDate(14, 4, y1950));
    EXPECT_FALSE(G("FROM 1900").MatchDate(14, 4, y1950));
    EXPECT_FALSE(G("1950").MatchDate(7, 3, DTDate()));
}

TEST(DateValue, SetQuarterAndQuarterDates)
{
    CDateValue v;
    ASSERT_TRUE(v.SetQuarter(2, 1900));
    EXPECT_EQ(v.ToGedcom(), QStringLiteral("BET APR 1900 AND JUN 1900"));
    EXPECT_TRUE(v.IsQuarterDate());
    EXPECT_FALSE(v.SetQuarter(5, 1900));
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_FALSE(v.SetQuarter(1, 0));
    EXPECT_FALSE(G("BET FEB 1900 AND APR 1900").IsQuarterDate());
    EXPECT_FALSE(G("BET JAN 1900 AND MAR 1901").IsQuarterDate());
    EXPECT_FALSE(G("BET 1 JAN 1900 AND MAR 1900").IsQuarterDate());
}

TEST(DateValue, GetAgeRange_AllowsForSpans)
{
    int mn = 0, mx = 0, yrs = 0;
    ASSERT_TRUE(G("1950").GetAgeRange(G("BET 1900 AND 1905"), mn, mx, yrs));
    EXPECT_EQ(mn, 44);
    EXPECT_EQ(mx, 50);
    EXPECT_GE(yrs, 44);
    EXPECT_LE(yrs, 50);
    ASSERT_TRUE(G("1950").GetAgeRange(G("1900"), mn, mx, yrs));
    EXPECT_EQ(mn, 49);
    EXPECT_EQ(mx, 50);
    EXPECT_FALSE(G("@#DJULIAN@ 1950").GetAgeRange(G("1900"), mn, mx, yrs));
    EXPECT_FALSE(G("(unknown)").GetAgeRange(G("1900"), mn, mx, yrs));
}

TEST(DateValue, Validate_NamesTheBadDate)
{
    struct Case { const char *gedcom; bool ok; const char *message; };
    const Case cases[] = {
        {"5 MAR 1900", true, ""},
        {"30 FEB 1900", false, "The date entered is not valid.  30 is not a valid day number."},
        {"BET 30 FEB 1900 AND 1910", false,
         "The first date entered is not valid.  30 is not a valid day number."},
        {"FROM 1900 TO 31 APR 1910", false,
         "The second date entered is not valid.  31 is not a valid day number."},
        {"BET 30 FEB 1900 AND 31 APR 1910", false,
         "Neither of the dates entered are valid.  First date error: 30 is not a valid day "
         "number.  Second date error: 31 is not a valid day number."},
        {"@#DJULIAN@ 30 FEB 1900", true, ""},
        {"(30 FEB 1900)", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gedcom);
        QString message;
        EXPECT_EQ(G(c.gedcom).Validate(message), c.ok);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}

// The phrase is owned: copies must not share or double-free it.
TEST(DateValue, CopyAndEquality_AreDeep)
{
    CDateValue a = G("INT 1900 (About Then)");
    CDateValue b = a;
    EXPECT_TRUE(b.IsEqual(a));
    b.SetFromGedcomValue(QStringLiteral("(other)"));
    EXPECT_EQ(*a.GetPhrase(), QStringLiteral("About Then"));
    b = a;
    b = b;
    EXPECT_TRUE(b.IsEqual(G("INT 1900 (about then)"))); // phrases compare without case
    EXPECT_FALSE(b.IsEqual(G("INT 1901 (about then)")));
    EXPECT_FALSE(G("BET 1900 AND 1910").IsEqual(G("BET 1900 AND 1911")));
    CDateValue c = G("BET 1900 AND 1910");
    c = a;
    EXPECT_TRUE(c.IsEqual(a));
    EXPECT_EQ(c.GetSecondDate(), nullptr);
}

TEST(DateValue, DerivedDatesAndYears)
{
    const CDateValue fromTo = G("FROM 1900 TO 1910");
    EXPECT_EQ(fromTo.GetStartDate()->year, 1900);
    EXPECT_EQ(fromTo.GetEndDate()->year, 1910);
    EXPECT_EQ(G("TO 1910").GetStartDate(), nullptr);
    EXPECT_EQ(G("AFT 1910").GetEndDate(), nullptr);
    EXPECT_EQ(G("ABT 1910").GetSingleDate()->year, 1910);
    EXPECT_EQ(G("FROM 1900 TO 1900").GetYear(), 1900);
    EXPECT_EQ(G("FROM 1900 TO 1901").GetYear(), 0);
    EXPECT_TRUE(G("BET JAN 1900 AND MAR 1900").IsInYear(1900));
    EXPECT_TRUE(G("FROM 1900").OverlapsYears(1905, 1920));   // open end: default range 10
    EXPECT_FALSE(G("FROM 1900").OverlapsYears(1911, 1920));
    EXPECT_TRUE(G("BEF 1900").OverlapsYears(1880, 1890));
    EXPECT_FALSE(G("(1900)").OverlapsYears(0, 9999));

    bool bounded = false;
    EXPECT_EQ(G("AFT 1900").GetRangeDate(false, bounded).year, 1900);
    EXPECT_FALSE(bounded);
    EXPECT_EQ(G("BET 1900 AND 1910").GetRangeDate(false, bounded).year, 1910);
    EXPECT_TRUE(bounded);
    const DTDate born = G("5 MAR 1950").SubtractAge(30, -1, 4, true);
    EXPECT_TRUE(born.IsIdentical(D(1, 3, 1920)));
}

// A phrase is a value: only kind 0 (or a dated kind without its date) is empty.
TEST(DateValue, IsEmpty_PhraseIsAValue)
{
    EXPECT_TRUE(CDateValue().IsEmpty());
    EXPECT_FALSE(G("(unknown)").IsEmpty());
    EXPECT_FALSE(G("1900").IsEmpty());
    CDateValue v;
    EXPECT_FALSE(v.SetDates(nullptr, nullptr, CDateValue::KindSimple, 0));
    const DTDate first = D(0, 0, 1900);
    EXPECT_FALSE(v.SetDates(&first, nullptr, CDateValue::KindRange, CDateValue::QualBetAnd));
    EXPECT_TRUE(v.SetDates(&first, nullptr, CDateValue::KindRange, CDateValue::QualBef));
    EXPECT_EQ(v.ToGedcom(), QStringLiteral("BEF 1900"));
    EXPECT_FALSE(v.SetInterpreted(QString(), &first));
    EXPECT_TRUE(v.IsEmpty());
}

// ---------------------------------------------------------------- the tree node

namespace {


using FixtureSinks::NullSink;

// A small schema whose DATE and _SDATE fields are date nodes, and the record tree on it.
class DateNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStandardNodeClasses();
        RegisterDateNodeClasses();
        SchemaTest::PlainBuilder b;
        b.Def(0, "HEAD", 3065, QStringLiteral("Record"));
        b.Def(0, "INDI", TypeId::INDI, QStringLiteral("Record"))
            .Def(1, "NAME", TypeId::NAME, "Edit", {}, 0, -1)
            .Def(1, "BIRT", TypeId::BIRT, "Complex", "E", 0, -1)
            .Def(2, "DATE", TypeId::DATE, "Date")
            .Def(2, "_SDATE", TypeId::SortDate, "Date")
            .Def(2, "PLAC", TypeId::PLAC, "Edit");
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadPlain(b.End(), &error)) << error.toStdString();
        CUndoLog::SetMaxLevels(50);
        ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));
        m_indi = CDataNode::GetRecordRoot(0)->AddChild();
        ASSERT_NE(m_indi, nullptr);
        m_birth = m_indi->AddChildOfType(TypeId::BIRT);
        ASSERT_NE(m_birth, nullptr);
        CDataNode::BroadcastAndCommit();
    }
    void TearDown() override
    {
        FreeDataTree();
        m_schema.reset();
    }
    CDateNode *AddDate(int typeId, const QString &text)
    {
        auto *d = dynamic_cast<CDateNode *>(m_birth->AddChildOfType(typeId));
        EXPECT_NE(d, nullptr);
        if (d && !text.isEmpty())
            d->SetTextValue(text);
        CDataNode::BroadcastAndCommit();
        return d;
    }
    static QString Written(const CDataNode *node, int level)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        EXPECT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        EXPECT_TRUE(node->WriteGedcom(stream, level));
        stream.close();
        return QString::fromUtf8(buffer.data());
    }

    NullSink m_sink;
    std::unique_ptr<CSchema> m_schema;
    CDataNode *m_indi = nullptr;
    CDataNode *m_birth = nullptr;
};

} // namespace

// The schema's date class must create date nodes, or dates would be read as plain text.
TEST_F(DateNodeTest, Factory_CreatesDateNodesForDateFields)
{
    CDataNode *n = NodeFactory::Create(QStringLiteral("CDateNode"));
    ASSERT_NE(dynamic_cast<CDateNode *>(n), nullptr);
    EXPECT_STREQ(n->GetClassName(), "CDateNode");
    delete n;
    CDateNode *d = AddDate(TypeId::DATE, QStringLiteral("abt 1850"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ToGedcom(), QStringLiteral("ABT 1850"));
    QString text;
    const int length = d->GetDisplayText(text, 0);
    EXPECT_EQ(text, QStringLiteral("circa 1850"));
    EXPECT_EQ(length, int(text.size()));
    EXPECT_EQ(d->GetDisplayText(text, true, 8), d->GetFieldType()->Label() + QStringLiteral(": c. 1850"));
    EXPECT_EQ(d->GetDisplayText(text, false, 8), QStringLiteral("c. 1850"));
}

// Typed edits are undoable steps that restore the exact earlier value.
TEST_F(DateNodeTest, SetTextWithUndo_IsOneUndoableStep)
{
    CDateNode *d = AddDate(TypeId::DATE, QStringLiteral("INT 1900 (about then)"));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->SetTextWithUndo(QStringLiteral("between 1840 and 1845")));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(d->ToGedcom(), QStringLiteral("BET 1840 AND 1845"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(d->ToGedcom(), QStringLiteral("INT 1900 (about then)"));
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(d->ToGedcom(), QStringLiteral("BET 1840 AND 1845"));

    ASSERT_TRUE(d->SetQuarter(2, 1900));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(d->ToGedcom(), QStringLiteral("BET APR 1900 AND JUN 1900"));
    ASSERT_TRUE(d->ClearValue());
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(d->IsEmpty());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(d->ToGedcom(), QStringLiteral("BET APR 1900 AND JUN 1900"));
}

// Saving the editor with an unchanged value must not create an undo step.
TEST_F(DateNodeTest, SaveEditorText_ChangesOnlyWhenTheValueDiffers)
{
    CDateNode *d = AddDate(TypeId::DATE, QStringLiteral("5 MAR 1900"));
    ASSERT_NE(d, nullptr);
    const int steps = CUndoLog::GetStepCount();
    ASSERT_TRUE(d->SaveEditorText(QStringLiteral("5 march\r\n 1900"), true));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    ASSERT_TRUE(d->SaveEditorText(QStringLiteral("c. 1850"), true));
    EXPECT_EQ(d->ToGedcom(), QStringLiteral("ABT 1850"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}

// Catches an editor save of a date that skips the automatic citation, or cites
// while it is off or when nothing changed.
TEST_F(DateNodeTest, SaveEditorText_AppliesTheAutomaticCitationWhenOn)
{
    class RecordingCitations final : public CAutoCitationSink
    {
    public:
        bool AutoCitationOn() override { return on; }
        void ApplyAutoCitation(CDataNode *node) override { cited.push_back(node); }
        bool on = false;
        std::vector<CDataNode *> cited;
    } citations;
    LindorelTest::ScopedSink<CAutoCitationSink> use(SetAutoCitationSink, GetAutoCitationSink, &citations);
    CDateNode *d = AddDate(TypeId::DATE, QStringLiteral("5 MAR 1900"));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->SaveEditorText(QStringLiteral("1901"), true));
    EXPECT_TRUE(citations.cited.empty());   // off
    citations.on = true;
    ASSERT_TRUE(d->SaveEditorText(QStringLiteral("1901"), true));
    EXPECT_TRUE(citations.cited.empty());   // unchanged
    ASSERT_TRUE(d->SaveEditorText(QStringLiteral("1902"), true));
    EXPECT_EQ(citations.cited, std::vector<CDataNode *>{d});
}

// Calendar escapes are written as they are; only the phrase's at-signs are doubled.
TEST_F(DateNodeTest, WriteGedcom_WritesTheValueAndDoublesPhraseAtsOnly)
{
    CDateNode *d = AddDate(TypeId::DATE, QStringLiteral("@#DJULIAN@ 1 MAR 1700"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Written(d, 2), QStringLiteral("2 DATE @#DJULIAN@ 1 MAR 1700\r\n"));
    d->SetTextValue(QStringLiteral("INT @#DJULIAN@ 1700 (ask me@home)"));
    EXPECT_EQ(Written(d, 2), QStringLiteral("2 DATE INT @#DJULIAN@ 1700 (ask me@@home)\r\n"));
    d->SetTextValue(QStringLiteral("(unknown)"));
    EXPECT_EQ(Written(d, 2), QStringLiteral("2 DATE (unknown)\r\n"));
    d->SetTextValue(QString());
    EXPECT_EQ(Written(d, 2), QString());
    // and reading what was written gives the same value
    CDateValue back;
    back.SetFromGedcomValue(QStringLiteral("INT @#DJULIAN@ 1700 (ask me@@home)"));
    EXPECT_EQ(*back.GetPhrase(), QStringLiteral("ask me@home"));
}

TEST_F(DateNodeTest, CopyValueFromAndEquality)
{
    CDateNode *a = AddDate(TypeId::DATE, QStringLiteral("(Easter)"));
    CDateNode *b = AddDate(TypeId::SortDate, QStringLiteral("1900"));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->CopyValueFrom(a));
    ASSERT_TRUE(b->CopyValueFrom(a));
    EXPECT_TRUE(b->ValueEquals(a));
    b->SetTextValue(QStringLiteral("(other)"));
    EXPECT_EQ(a->ToGedcom(), QStringLiteral("(Easter)"));
    EXPECT_FALSE(b->ValueEquals(a));
}

// A DATE field may be undated when its sort date holds a real date.
TEST_F(DateNodeTest, IsValidSortDate_NeedsADatedSibling)
{
    CDateNode *date = AddDate(TypeId::DATE, QStringLiteral("(in the spring)"));
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(date->IsValidSortDate());
    CDateNode *sort = AddDate(TypeId::SortDate, QStringLiteral("(spring)"));
    EXPECT_FALSE(date->IsValidSortDate());
    sort->SetTextValue(QStringLiteral("ABT 1850"));
    EXPECT_TRUE(date->IsValidSortDate());
    EXPECT_FALSE(sort->IsValidSortDate());
}

TEST_F(DateNodeTest, AgeCodes_UseTheRegisteredBirthDate)
{
    // The individual's own birth date only (code 32); no partners.
    class OwnBirthDate final : public CBirthDateSink
    {
    public:
        const CDateValue *BirthDate(const CDataNode *, int code) override { return code == 32 ? &birth : nullptr; }
        CDateValue birth;
    } sink;
    sink.birth.SetFromGedcomValue(QStringLiteral("5 MAR 1900"));
    LindorelTest::ScopedSink<CBirthDateSink> use(SetBirthDateSink, GetBirthDateSink, &sink);
    CDateNode *d = AddDate(TypeId::DATE, QStringLiteral("4 MAR 1950"));
    ASSERT_NE(d, nullptr);
    QString out;
    EXPECT_EQ(d->GetFieldTextByCode(out, 32), QStringLiteral("49"));
    EXPECT_TRUE(d->SupportsFormat(32));
    EXPECT_FALSE(d->SupportsFormat(33));
    EXPECT_EQ(d->GetFieldTextByCode(out, 33), QString());
    CDateNode *later = AddDate(TypeId::SortDate, QStringLiteral("1990"));
    EXPECT_LT(d->Compare2(*later, 32), 0);
    EXPECT_EQ(d->GetFieldText(out, 2, 32), 0); // does not fit: nothing
    EXPECT_EQ(d->GetFieldText(out, 6, 8), 5);  // display texts are cut
    EXPECT_EQ(out, QStringLiteral("4 Mar"));
}

// The clipboard form carries the compact text, which pastes back as the same date.
TEST_F(DateNodeTest, ValueElement_RoundTripsThroughTheCompactText)
{
    CDateNode *a = AddDate(TypeId::DATE, QStringLiteral("BET 5 MAR 1900 AND 1910"));
    CDateNode *b = AddDate(TypeId::SortDate, QString());
    ASSERT_TRUE(a && b);
    CJsonObject json;
    ASSERT_TRUE(a->GetValueElement(json));
    QString text;
    ASSERT_TRUE(json.GetString(u"DATE", &text));
    EXPECT_EQ(text, QStringLiteral("btw 5 Mar 1900 and 1910"));
    ASSERT_TRUE(b->SetValueElement(json));
    EXPECT_TRUE(b->ValueEquals(a));
    CJsonObject empty;
    EXPECT_FALSE(b->SetValueElement(empty));
}

// A phrase too long for one line is continued on CONC lines and must read back whole.
TEST_F(DateNodeTest, LongPhrase_WrittenOnContinuationLinesReadsBackWhole)
{
    QString phrase;
    for (int i = 0; i < 40; ++i)
        phrase += QStringLiteral("word%1 (x) @ ").arg(i);
    phrase = phrase.trimmed();
    CDateNode *d = AddDate(TypeId::DATE, QString());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->SetInterpreted(phrase, nullptr));
    const QStringList lines = Written(d, 2).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1);
    CDateNode *back = AddDate(TypeId::SortDate, QString());
    ASSERT_TRUE(lines[0].startsWith(QStringLiteral("2 DATE ")));
    back->SetFromGedcomValue(lines[0].mid(7));
    for (int i = 1; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].startsWith(QStringLiteral("3 CONC ")) || lines[i].startsWith(QStringLiteral("3 CONT ")));
        back->AppendContinuation(lines[i].mid(7), lines[i].startsWith(QStringLiteral("3 CONC")) ? 1 : 2);
    }
    ASSERT_NE(back->GetPhrase(), nullptr);
    EXPECT_EQ(*back->GetPhrase(), phrase);
}

// The file reader's plain-date path must give exactly the value the grammar
// gives (it is taken for nearly every DATE line of a file), and leave every
// other text to the grammar.
TEST(DateNodePlainRead, PlainForms_ReadAsTheGrammarReadsThem)
{
    static const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QStringList simple;
    for (const int year : {1, 12, 99, 999, 1582, 1752, 2024, 9999}) {
        simple << QString::number(year);
        for (const char *month : kMonths) {
            simple << QStringLiteral("%1 %2").arg(QLatin1String(month)).arg(year);
            for (const int day : {1, 9, 10, 28, 29, 30, 31})
                simple << QStringLiteral("%1 %2 %3").arg(day).arg(QLatin1String(month)).arg(year);
        }
    }
    const char *const forms[] = {"%1", "ABT %1", "CAL %1", "EST %1", "BEF %1", "AFT %1",
                                 "TO %1", "FROM %1", "FROM %1 TO %2", "BET %1 AND %2"};
    const auto fields = [](const DTDate *d) {
        return d ? std::vector<int>{int(d->empty), int(d->bc), int(d->dual), int(d->calendar), d->day, d->month, d->year}
                 : std::vector<int>{};
    };
    int checked = 0;
    for (const char *form : forms) {
        for (qsizetype i = 0; i < simple.size(); ++i) {
            const QString pattern = QString::fromLatin1(form);
            const QString text = pattern.contains(QLatin1String("%2"))
                                     ? pattern.arg(simple[i], simple[(i * 7 + 3) % simple.size()])
                                     : pattern.arg(simple[i]);
            CDateNode grammar;
            grammar.SetFromGedcomView(text);
            ASSERT_FALSE(CDateValue::LastGedcomReadWasLenient()) << text.toStdString();
            CDateNode plain;
            const QByteArray bytes = text.toLatin1();
            ASSERT_TRUE(plain.ReadPlainGedcomDate(bytes)) << text.toStdString();
            ASSERT_EQ(plain.GetKind(), grammar.GetKind()) << text.toStdString();
            ASSERT_EQ(plain.GetQualifier(), grammar.GetQualifier()) << text.toStdString();
            ASSERT_EQ(fields(&plain.GetFirstDate()), fields(&grammar.GetFirstDate())) << text.toStdString();
            ASSERT_EQ(fields(plain.GetSecondDate()), fields(grammar.GetSecondDate())) << text.toStdString();
            ASSERT_EQ(plain.ToGedcom(), grammar.ToGedcom()) << text.toStdString();
            ASSERT_TRUE(plain.IsEqual(grammar)) << text.toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, int(std::size(forms)) * int(simple.size()));
}

TEST(DateNodePlainRead, OtherTexts_LeftToTheGrammar)
{
    const char *const texts[] = {
        "", "0 JAN 1850", "05 JAN 1850", "32 JAN 1850", "123 JAN 1850", "1 Jan 1850", "1 jan 1850",
        "1 JAN", "JAN", "1850 ", " 1850", "1  JAN 1850", "1 JAN  1850", "12345", "01850", "0",
        "1 JAN 01850", "1 JAN 0", "JANUARY 1850", "1 JANX 1850", "1850/51", "1 JAN 1850/51",
        "1 JAN 1850 B.C.", "1850 BC", "@#DJULIAN@ 1 JAN 1850", "@#DHEBREW@ 1 TSH 5600", "INT 1850 (text)",
        "(phrase)", "ABT", "ABT ", "ABT  1850", "abt 1850", "ABOUT 1850", "BET 1850", "BET 1850 TO 1860",
        "BET 1850 AND", "FROM 1850 AND 1860", "FROM 1850 TO", "FROM 1850 TO  1860", "ABT 1850 TO 1860",
        "1850 TO 1860", "FROM FROM 1850", "TO TO 1850", "BEF ABT 1850", "1850-1860", "20.05.2000",
        "5/3/1900", "2000-05-20", "1850?", "1 JAN 1850 ", "1 JAN 1850\t", "Q2 1900",
    };
    for (const char *text : texts) {
        CDateNode plain;
        EXPECT_FALSE(plain.ReadPlainGedcomDate(QByteArrayView(text))) << text;
        EXPECT_TRUE(plain.IsEmpty()) << text;
    }
}
