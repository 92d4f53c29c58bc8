// Notes in reports keep their rich text: formatting and record links as
// markup, citations the text links where the text has them and the others
// after it, each citation once; markup the engine cannot read is written as
// it is stored, escaped. Event lists of the options name custom facts by
// name: a report limited to a custom fact lists it.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "report/options/rptsettings.h"
#include "richtext/kwtwriters.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// I1: a rich note with bold text, a link to I2, the register cited inside
// the text (link id 1) and the census cited on the note only. I3: markup
// with an unclosed colour tag, citing the register. I4: a plain note with
// characters that are markup elsewhere. I5: a custom "Ship Voyage" event
// beside a birth. I6: a rich note whose only words are private.
const char kNotesGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME John /Morrow/\n1 SEX M\n"
    "1 NOTE Sailed <b>from Cork</b> with <rec=1,\"Mary Hart\",text><cit=1> and more\n"
    "2 _FMT 1\n2 _LINK_I @I2@\n3 _LKID 1\n2 SOUR @S1@\n3 PAGE p. 4\n3 _LKID 1\n2 SOUR @S2@\n"
    "0 @I2@ INDI\n1 NAME Mary /Hart/\n1 SEX F\n"
    "0 @I3@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n"
    "1 NOTE Weather <clr=\"red\">stormy all week\n2 _FMT 1\n2 SOUR @S1@\n"
    "0 @I4@ INDI\n1 NAME Tom /Lee/\n1 SEX M\n"
    "1 NOTE Kept the ledger <sic> & the keys\n2 SOUR @S2@\n"
    "0 @I5@ INDI\n1 NAME Ned /Voy/\n1 SEX M\n1 BIRT\n2 DATE 1830\n2 PLAC Dublin\n"
    "1 EVEN\n2 TYPE Ship Voyage\n2 DATE 1850\n2 PLAC Cork\n"
    "0 @I6@ INDI\n1 NAME Sue /Hid/\n1 SEX F\n1 NOTE [[only private]]\n2 _FMT 1\n"
    "0 @S1@ SOUR\n1 TITL Parish Register of Oldtown\n"
    "0 @S2@ SOUR\n1 TITL Census 1901\n"
    "0 TRLR\n";

// Text as the report writes it escaped.
QString Escaped(QString text)
{
    return KwtEncode(text);
}

// Every section body of an entry, in order.
QString AllBodies(const CRptSection *s)
{
    QString out;
    for (; s; s = s->NextSibling())
        out += s->body.text + u'\n' + AllBodies(s->FirstChild());
    return out;
}

class ReportRichNotesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kNotesGedcom), QStringLiteral("notes.ged")), 0);
        // The general event becomes the custom fact its TYPE names, as the
        // reader makes it when the project's fact set defines that fact.
        CTypeNode *voyage = CTypeNode::FindFactType(true, true, QStringLiteral("Ship Voyage"), true);
        ASSERT_NE(voyage, nullptr);
        CIndRec *ned = Person(5);
        ASSERT_NE(ned, nullptr);
        CDataNode *general = ned->FindChild(TypeId::EVEN);
        ASSERT_NE(general, nullptr);
        general->SetFieldType(voyage);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }

    // The markup of an Individual Summary of one person (all sections).
    static QString SummaryMarkup(int id, const std::function<void(CRptSettings &)> &options = {})
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(0, QStringLiteral("Individual Summary"), kRptStandard, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        if (!report)
            return QString();
        report->SetSubjectsFromIds({id}, int(RecordKind::Individual));
        report->options.flags[RptFlag::SectionIndNotes] = true;
        if (options)
            options(report->options);
        EXPECT_TRUE(report->Generate(nullptr, true));
        return report->EntryCount() > 0 ? AllBodies(report->Entry(0)->Sections()) : QString();
    }
};

} // namespace

TEST_F(ReportRichNotesTest, NoteMarkupInTheReport)
{
    const struct
    {
        const char *name;
        int person;
        bool includeSources;
        QStringList present;
        QStringList absent;
        int citations;   // "<cit=" tags in the whole entry (sources section aside)
    } cases[] = {
        // Formatting and the record link stay markup; the register is cited
        // where the text cites it, the census after the text: once each.
        {"rich note", 1, true, {QStringLiteral("<b>from Cork</b>"), QStringLiteral("<rec=")}, {}, 2},
        {"rich note without sources", 1, false, {QStringLiteral("<b>from Cork</b>")}, {QStringLiteral("<cit=")}, 0},
        // Unreadable markup: the stored text, escaped, nothing lost.
        {"unparsable markup", 3, true, {Escaped(QStringLiteral("Weather <clr=\"red\">stormy all week"))},
         {QStringLiteral(" <clr=")}, 1},
        // A plain note is text: its characters are escaped, its citation follows.
        {"plain note", 4, true, {Escaped(QStringLiteral("Kept the ledger <sic> & the keys"))}, {QStringLiteral(" <sic>")}, 1},
        // A rich note of private text only says nothing.
        {"private only", 6, true, {}, {QStringLiteral("only private")}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString markup = SummaryMarkup(c.person, [&](CRptSettings &o) {
            o.includeSources = c.includeSources;
            o.flags[RptFlag::IncPrivateNotes] = false;
        });
        for (const QString &p : c.present)
            EXPECT_TRUE(markup.contains(p)) << p.toStdString() << "\n" << markup.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(markup.contains(a)) << a.toStdString() << "\n" << markup.toStdString();
        // Citation tags of the body sections (the sources list uses anchors).
        EXPECT_EQ(markup.count(QStringLiteral("<cit=")), c.citations) << markup.toStdString();
    }
}

TEST_F(ReportRichNotesTest, LinkedCitationStaysWhereTheTextHasIt)
{
    const QString markup = SummaryMarkup(1);
    const qsizetype first = markup.indexOf(QStringLiteral("<cit="));
    const qsizetype more = markup.indexOf(QStringLiteral(" and more"));
    ASSERT_GE(first, 0) << markup.toStdString();
    ASSERT_GE(more, 0) << markup.toStdString();
    EXPECT_LT(first, more) << markup.toStdString();
    // The census, which the text does not link, comes after the text.
    EXPECT_GT(markup.indexOf(QStringLiteral("<cit="), more), more) << markup.toStdString();
}

TEST_F(ReportRichNotesTest, ContainsFactType_BuiltInAndCustomFacts)
{
    CIndRec *ned = Person(5);
    ASSERT_NE(ned, nullptr);
    const CDataNode *birth = ned->FindChild(TypeId::BIRT);
    const CDataNode *voyage = nullptr;
    for (const CDataNode *c = ned->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetFieldType() && c->GetFieldType()->IsCustomFact())
            voyage = c;
    ASSERT_NE(birth, nullptr);
    ASSERT_NE(voyage, nullptr) << "the general event was not read as the custom fact";
    const CDataNode *name = ned->FindChild(TypeId::NAME);

    auto list = [](std::initializer_list<CRptOptsEvent> entries) {
        CRptOptsEventList l;
        for (const CRptOptsEvent &e : entries)
            l.append(e);
        return l;
    };
    const struct
    {
        const char *name;
        CRptOptsEventList list;
        const CDataNode *fact;
        bool contained;
    } cases[] = {
        {"built-in by id", list({{TypeId::BIRT, QString(), 0}}), birth, true},
        {"built-in not listed", list({{TypeId::DEAT, QString(), 0}}), birth, false},
        {"custom by name, any case", list({{0, QStringLiteral("ship voyage"), 1}}), voyage, true},
        {"custom of the other kind", list({{0, QStringLiteral("Ship Voyage"), 2}}), voyage, false},
        {"custom by another name", list({{0, QStringLiteral("Land Voyage"), 1}}), voyage, false},
        {"custom by its type id", list({{voyage->GetTypeId(), QString(), 0}}), voyage, true},
        {"a custom entry never names a built-in fact", list({{0, QStringLiteral("Birth"), 1}}), birth, false},
        {"not a fact", list({{TypeId::NAME, QString(), 0}}), name, false},
        {"no fact", list({{TypeId::BIRT, QString(), 0}}), nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list.ContainsFactType(c.fact), c.contained);
    }
}

TEST_F(ReportRichNotesTest, ReportLimitedToACustomFactListsIt)
{
    const CRptOptsEvent voyage{0, QStringLiteral("Ship Voyage"), 1};
    const QString only = SummaryMarkup(5, [&](CRptSettings &o) {
        o.indEventsMode = 1;
        o.indEvents = {};
        o.indEvents.append(voyage);
    });
    EXPECT_TRUE(only.contains(QStringLiteral("Cork"))) << only.toStdString();
    EXPECT_FALSE(only.contains(QStringLiteral("Dublin"))) << only.toStdString();

    const QString except = SummaryMarkup(5, [&](CRptSettings &o) {
        o.indEventsMode = 2;
        o.indEvents = {};
        o.indEvents.append(voyage);
    });
    EXPECT_FALSE(except.contains(QStringLiteral("Cork"))) << except.toStdString();
    EXPECT_TRUE(except.contains(QStringLiteral("Dublin"))) << except.toStdString();
}

// A record report writes a rich-text value as markup (its formatting and
// record links kept, its citations left to the outline's own lines), a
// plain one escaped, and a name as stored with "Slashes round Surnames".
TEST_F(ReportRichNotesTest, RecordReport_RichValuesAndNamesAsStored)
{
    const struct
    {
        const char *name;
        int person;
        bool slashes;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"rich note", 1, true,
         {QStringLiteral("Note: Sailed <b>from Cork</b> with <rec="), QStringLiteral("Name: John /Morrow/")},
         {QStringLiteral("\\<b\\>"), QStringLiteral("<cit=")}},
        {"plain note", 4, false,
         {Escaped(QStringLiteral("Note: Kept the ledger <sic> & the keys")), QStringLiteral("Name: Tom LEE")},
         {QStringLiteral("/Lee/")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(6, QStringLiteral("Records"), kRptCustom, 0, 0, error));
        ASSERT_TRUE(report) << error.toStdString();
        report->options.flags[26] = c.slashes;   // "Slashes round Surnames"
        report->options.flags[24] = false;        // no bullets
        report->SetSingleSubject(Person(c.person));
        ASSERT_TRUE(report->Generate(nullptr, true));
        const QString markup = AllBodies(report->Entry(0)->Sections());
        SCOPED_TRACE(markup.toStdString());
        for (const QString &want : c.present)
            EXPECT_TRUE(markup.contains(want)) << want.toStdString();
        for (const QString &unwanted : c.absent)
            EXPECT_FALSE(markup.contains(unwanted)) << unwanted.toStdString();
    }
}
