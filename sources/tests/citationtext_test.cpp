// Citation text generation: punctuation between parts that may be empty,
// optional groups and alternatives, style tags, qualifiers, error markers,
// data references and expressions on a real source record, and the Ibid form.
// Also the expression sinks' principals and witness.

#include "sources/citationtext.h"
#include "sources/exprsinks.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "prefs/prefvalues.h"
#include "testing/testenv.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"
#include "testing/smallfamily.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Template fields from a table; names the table lacks are not in the template.
class TableFields : public CCitationFieldSink
{
public:
    QHash<QString, QString> values;
    bool FieldValue(CDataNode *, CDataNode *, CDataNode *, const QString &name, int qualifier, CQkLanguage *,
                    QString *value) override
    {
        const QString key = name.toLower();
        if (!values.contains(key))
            return false;
        *value = values.value(key);
        if (qualifier == CitationQualifier::Year)
            *value = value->right(4);
        return true;
    }
};

class CitationText : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LindorelTest::StartModelWithSmallFamily();
    }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        SetCitationFieldSink(&m_fields);
        m_book = Prefs::reportFootnoteStyleBook;
        m_title = Prefs::reportFootnoteStyleTitle;
        Prefs::reportFootnoteStyleBook = Prefs::reportFootnoteStyleTitle = 1;
    }
    void TearDown() override
    {
        SetCitationFieldSink(nullptr);
        Prefs::reportFootnoteStyleBook = m_book;
        Prefs::reportFootnoteStyleTitle = m_title;
    }
    QString Format(const QString &format, bool rich = false, CDataNode *source = nullptr, CDataNode *citation = nullptr)
    {
        QString out;
        FormatCitationText(citation, source, nullptr, format, out, rich);
        return out;
    }
    static CDataNode *Source() { return CDataNode::GetRecordRoot(3)->GetFirstChild(); }

    TableFields m_fields;
    int m_book = 1, m_title = 1;
};

} // namespace

// Parts and separators: empty parts take their separator with them.
TEST_F(CitationText, Punctuation_EmptyPartsAndSeparators)
{
    struct Case { QHash<QString, QString> values; const char *format; const char *expected; };
    const Case cases[] = {
        {{{"author", "Smith"}, {"title", ""}, {"page", "7"}}, "{Author}, {Title}, {Page}", "Smith, 7"},
        {{{"author", ""}, {"title", "Title"}, {"page", "7"}}, "{Author}, {Title}, {Page}", "Title, 7"},
        {{{"a", "A"}, {"b", ""}, {"c", "C"}}, "{A}: {B}, {C}", "A: C"},
        {{{"page", "7"}}, "p. {Page}", "p. 7"},
        {{{"a", "Done."}}, "{A}.", "Done."},
        {{{"a", "A"}, {"b", "B"}}, "{A} - {B};", "A - B;"},
        {{{"years", ""}, {"child", "Ann"}}, "register <{Years}>, {Child}", "register, Ann"},
        {{{"a", ""}, {"b", "B"}}, "Entry <of {A}>: {B}", "Entry: B"},
        {{{"year", "1990"}}, "<({Year})>", "(1990)"},
        {{{"year", ""}}, "<({Year})>", ""},
        {{{"year", "1990"}}, "({Year})", "( 1990 )"},
        {{{"a", "x"}, {"b", "y"}}, "<{A}|{B}>", "x"},
        {{{"a", ""}, {"b", "y"}}, "<{A}|{B}>", "y"},
        {{{"a", ""}}, "<{A}|n.d.>", "n.d."},
        {{}, "<only words>", ""},
        {{{"date", "3 May 1875"}}, "{Date:YEAR}", "1875"},
        {{}, "{Missing}", "ERROR: ***  ***"},
        {{{"a", "A"}}, "{A", "ERROR: ***  ***"},
    };
    for (const Case &c : cases) {
        m_fields.values = c.values;
        EXPECT_EQ(Format(QLatin1String(c.format)), QString::fromUtf8(c.expected)) << c.format;
    }
}

// Style tags: a top-level tag is a part; inside a group it stays attached and
// vanishes with the group; plain output drops tags; BOOK and TITLE style values.
TEST_F(CitationText, StyleTagsAndQualifiers)
{
    m_fields.values = {{"a", "A"}, {"t", "T"}, {"e", ""}};
    EXPECT_EQ(Format(QStringLiteral("{A} <i>{T}</i>"), true), QStringLiteral("A <i> T </i>"));
    EXPECT_EQ(Format(QStringLiteral("<<i>{T}</i>>"), true), QStringLiteral("<i>T</i>"));
    EXPECT_EQ(Format(QStringLiteral("<<i>{E}</i>>"), true), QString());
    EXPECT_EQ(Format(QStringLiteral("{A} <i>{T}</i>"), false), QStringLiteral("A T"));
    EXPECT_EQ(Format(QStringLiteral("<caps>{A}"), true), QStringLiteral("A"));
    EXPECT_EQ(Format(QStringLiteral("{T:t}"), true), QStringLiteral("<i>T</i>"));      // ":t" is TITLE
    EXPECT_EQ(Format(QStringLiteral("{T:BOOKS}"), true), QStringLiteral("T"));         // longer than BOOK: NONE
    EXPECT_EQ(Format(QStringLiteral("{T:TITLE}"), false), QStringLiteral("T"));        // plain text: no style
    m_fields.values = {{"a", "a < b"}};
    EXPECT_EQ(Format(QStringLiteral("{A}"), true), QStringLiteral("a \\< b"));         // markup escaped
    const QString qualifier = QStringLiteral(":s}");
    const QChar *c = qualifier.constData();
    EXPECT_EQ(ParseCodeQualifier(c), int(CitationQualifier::Surname));
    EXPECT_EQ(*c, QLatin1Char('}'));
}

// Data references and expressions: evaluated on the source record; without a
// source each gives its own text (the language collection run).
TEST_F(CitationText, DataRefsAndExpressions)
{
    CDataNode *source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Format(QStringLiteral("{%SOUR.TITL%}"), false, source), QStringLiteral("Parish register"));
    EXPECT_EQ(Format(QStringLiteral("<In {%SOUR.TITL%:BOOK}>."), true, source), QStringLiteral("In <i>Parish register</i>."));
    EXPECT_EQ(Format(QStringLiteral("{%SOUR.TITL%}")), QStringLiteral("%SOUR.TITL%"));
    EXPECT_EQ(Format(QStringLiteral("{=Number(1)}")), QStringLiteral("=Number(1)"));
    EXPECT_EQ(Format(QStringLiteral("<No. {=Number(12)}>"), false, source), QStringLiteral("No. 12"));
    EXPECT_TRUE(Format(QStringLiteral("{%NOPE.XYZ%}"), false, source).startsWith(QStringLiteral("ERROR: *** %NOPE.XYZ%")));
    EXPECT_TRUE(Format(QStringLiteral("{=Nonsense(}")).startsWith(QStringLiteral("ERROR: *** {=Nonsense(")));
    EXPECT_EQ(Format(QStringLiteral("{%SOUR.TITL}"), false, source), QStringLiteral("ERROR: ***  ***"));
}

// Ibid: identical citations whose values total 4 characters or more give the
// Ibid form; fewer give none.
TEST_F(CitationText, Ibid_RepeatedCitation)
{
    m_fields.values = {{"title", "Register"}, {"page", "7"}};
    CDataNode *source = Source();
    CDataNode *a = source, *b = source;   // any two nodes stand for the two citations
    QString out;
    int matched = 0;
    ASSERT_TRUE(FormatReportCitation(a, b, source, nullptr, QStringLiteral("{Title}, {Page}"), out, matched, false));
    EXPECT_TRUE(out.startsWith(QStringLiteral("Ibid.")));
    EXPECT_EQ(matched, 9);   // "Register" and "7"
    m_fields.values = {{"title", "Reg"}};
    matched = 0;
    EXPECT_FALSE(FormatReportCitation(a, b, source, nullptr, QStringLiteral("{Title}"), out, matched, false));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(FormatReportCitation(nullptr, b, source, nullptr, QStringLiteral("{Title}"), out, matched, false));
}

TEST_F(CitationText, SentencePunctuation)
{
    EXPECT_TRUE(EndsWithSentencePunctuation(QStringLiteral("Done.</i> ")));
    EXPECT_TRUE(EndsWithSentencePunctuation(QStringLiteral("Really?'")));
    EXPECT_FALSE(EndsWithSentencePunctuation(QStringLiteral("Done<x>")));
    EXPECT_FALSE(EndsWithSentencePunctuation(QString()));
}

// Principals of a family fact: the wife's narrative names her first; an
// unrelated witness's narrative names the first partner first.
TEST_F(CitationText, WitnessSink_Principals)
{
    auto *family = dynamic_cast<CFamRec *>(CDataNode::GetRecordRoot(1)->GetFirstChild());
    ASSERT_NE(family, nullptr);
    CDataNode *marriage = family->GetLastChild();
    CDataNode *husband = family->GetPartner1();
    CDataNode *wife = family->GetPartner2();
    ASSERT_TRUE(husband && wife);
    CDataNode *stranger = CDataNode::GetRecordRoot(0)->GetLastChild();
    CDataNode *witnessLink = stranger;   // any node stands for the witness field
    {
        CQkExprSinkWitness sink(witnessLink, marriage, wife);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Prin), wife);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Prin2), husband);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Witn), witnessLink);
        EXPECT_EQ(sink.GetContextObjectLinked(ExprRoot::Prin, true), nullptr);
    }
    {
        CQkExprSinkWitness sink(witnessLink, marriage, stranger);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Prin), husband);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Prin2), wife);
        EXPECT_EQ(sink.GetContextItem(2), witnessLink);
    }
    {
        CQkExprSinkWitness sink(nullptr, marriage, stranger);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Prin), stranger);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Prin2), nullptr);
        EXPECT_EQ(sink.GetContextObject(ExprRoot::Witn), nullptr);
    }
    CQkExprSinkSourceFormat format(marriage, Source());
    EXPECT_EQ(format.GetContextObject(ExprRoot::Citn), marriage);
    EXPECT_EQ(format.GetContextObject(ExprRoot::Witn), nullptr);
}
