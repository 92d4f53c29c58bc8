// The named-list and source summary reports on a small file, and the report
// factory's open modes with scripted answers: what each kind asks, what a
// cancel does, and the hand-over to a Report Window.

#include "model/datamodel.h"
#include "report/tests/sectiontext.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "query/queryservices.h"
#include "recordlists/namedlist.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptsection.h"
#include "report/kinds/howrelated.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Agnes and Bertram, their son Cyril; a register held at the county record
// office, cited by Agnes's birth; a source without a repository. Cyril
// carries the "Private" flag. Agnes lived in two places. The family has a
// note of its own and a shared one.
const char kListGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Agnes /Tolley/\n1 SEX F\n1 BIRT\n2 DATE 1861\n2 SOUR @S1@\n3 PAGE folio 4\n"
    "1 RESI\n2 DATE 1881\n2 PLAC Orme\n1 RESI\n2 DATE 1891\n2 PLAC Slade\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bertram /Fyfe/\n1 SEX M\n1 BIRT\n2 DATE 1858\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cyril /Fyfe/\n1 SEX M\n1 BIRT\n2 DATE 1890\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 NOTE Married at Orme chapel\n1 NOTE @N1@\n"
    "0 @N1@ NOTE Banns read three times\n"
    "0 @S1@ SOUR\n1 TITL Parish Register of Orme & Slade\n1 AUTH Rev. J. Pell\n1 REPO @R1@\n"
    "0 @S2@ SOUR\n1 TITL Loose <letters>\n"
    "0 @R1@ REPO\n1 NAME County Record Office\n"
    "0 TRLR\n";

QString ListEntryText(const CNewReport &report, int entry = 0)
{
    QString text;
    if (report.EntryCount() > entry)
        RptCollectSectionText(report.Entry(entry)->Sections(), text);
    return text;
}

// Scripted answers; records what was asked.
class CScriptedOpenSink : public CRptOpenSink
{
public:
    bool ChooseSubjects(CNewReport &report) override
    {
        asked << QStringLiteral("subjects");
        if (!subject)
            return false;
        report.SetSingleSubject(subject);
        return true;
    }
    bool ChooseNamedList(QString &name) override
    {
        asked << QStringLiteral("list");
        if (listName.isEmpty())
            return false;
        name = listName;
        return true;
    }
    bool SelectRecords(int kind, bool twoPersons, QList<CRecordNode *> &out) override
    {
        asked << QStringLiteral("records %1%2").arg(kind).arg(twoPersons ? QStringLiteral(" two") : QString());
        out = records;
        return !records.isEmpty();
    }
    bool ShowReport(CNewReport *report) override
    {
        asked << QStringLiteral("show");
        if (!takeReports)
            return false;
        shown.reset(report);
        return true;
    }
    void Message(const QString &text) override { asked << QStringLiteral("message ") + text; }

    CRecordNode *subject = nullptr;
    QString listName;
    QList<CRecordNode *> records;
    bool takeReports = true;
    QStringList asked;
    std::unique_ptr<CNewReport> shown;
};

class ListReportsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kListGedcom), QStringLiteral("lists.ged")), 0);
        CTypeNode *priv = FindFlagType(QStringLiteral("Private"), false);
        ASSERT_NE(priv, nullptr);
        CDataNode *flags = Person(3)->AddChildOfType(TypeId::Flags);
        ASSERT_TRUE(flags && flags->AddChild(priv));
        CDataNode::BroadcastAndCommit();
    }
    static void TearDownTestSuite()
    {
        ResetNamedLists(true);
        FreeDataModel();
        UnregisterQueryServices();
    }
    void TearDown() override
    {
        SetRptOpenSink(nullptr);
        ResetNamedLists(true);
    }

    static CRecordNode *Record(RecordKind kind, int id) { return FindRecordById(int(kind), id); }
    static CRecordNode *Person(int id) { return Record(RecordKind::Individual, id); }

    static std::unique_ptr<CNewReport> Make(int type, int mode = 0, const QString &subjectText = QString(),
                                            int subIndex = 0)
    {
        QString error;
        std::unique_ptr<CNewReport> report(
            CreateReport(type, QStringLiteral("Lists"), kRptCustom, subIndex, mode, error, subjectText));
        if (report) {
            report->options.flags[RptFlag::RecordIds] = false;
            report->options.flags[RptFlag::DatesWithNames] = false;
        }
        return report;
    }
};

}   // namespace

TEST_F(ListReportsTest, NamedList_NoteMembersCommentsAndEmptyList)
{
    auto *list = new CNamedList(QStringLiteral("Fyfe <line>"));
    list->SetText(QStringLiteral("Gathered from the 1891 census."));
    list->AddRecord(Person(2), false, true);
    list->AddRecord(Person(1), false, true);
    list->AddRecord(Record(RecordKind::Source, 1), false, true);
    list->FindItem(Person(1))->text = QStringLiteral("Née Tolley");

    auto report = Make(5, 0, QStringLiteral("Fyfe <line>"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetTitle(), QStringLiteral("Fyfe <line>"));
    ASSERT_TRUE(report->Generate(nullptr, true));
    ASSERT_GE(report->EntryCount(), 1);
    EXPECT_EQ(report->Entry(0)->kind, CNewRptEntry::kSpecial);
    EXPECT_EQ(ListEntryText(*report).toStdString(),
              "\n#0 Fyfe \\<line\\>\n"
              "\n#1 List Note\n<body-indent=1>\nGathered from the 1891 census.\n<body-indent=0>"
              "\n#1 List Members\n<body-indent=1>\nBertram FYFE (1858- ) [2]\nAgnes TOLLEY (1861- ) [1]"
              "\n<body-indent=2>\nNée Tolley\n<body-indent=1>"
              "\nParish Register of Orme & Slade [1]\n<body-indent=0>");

    // A list whose only member is kept out of the report: no note section,
    // "(none)" under the members, and the excluded person named nowhere.
    auto *kept = new CNamedList(QStringLiteral("Private ones"));
    kept->AddRecord(Person(3), false, true);
    auto privateList = Make(5, 0, QStringLiteral("Private ones"));
    ASSERT_TRUE(privateList);
    privateList->options.excludePrivate = true;
    ASSERT_TRUE(privateList->Generate(nullptr, true));
    const QString text = ListEntryText(*privateList);
    EXPECT_EQ(text.toStdString(), "\n#0 Private ones\n\n#1 List Members\n<body-indent=1>\n(none)\n<body-indent=0>");

    // A name no list has: the heading alone.
    auto missing = Make(5, 0, QStringLiteral("No such list"));
    ASSERT_TRUE(missing);
    ASSERT_TRUE(missing->Generate(nullptr, true));
    EXPECT_EQ(ListEntryText(*missing).toStdString(), "\n#0 No such list\n");
}

TEST_F(ListReportsTest, SourceSummary_ItemsRepositoryAndNeverCites)
{
    auto report = Make(2);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordKind, 3);
    report->options.includeSources = true;   // the summary cites nothing whatever this says
    report->SetSingleSubject(Record(RecordKind::Source, 1));
    ASSERT_TRUE(report->Generate(nullptr, true));
    const QString text = ListEntryText(*report);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n#0 Parish Register of Orme & Slade\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Title:|Parish Register of Orme & Slade</row>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Author:|Rev. J. Pell</row>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Short Title:|-</row>")));   // state 2: "-" when empty
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Citations:|1</row>")));
    EXPECT_FALSE(text.contains(QStringLiteral("Record Id:")));                   // state 0
    EXPECT_TRUE(text.contains(QStringLiteral("\n#1 Repository\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Name:|County Record Office</row>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<cit=")));
    for (int i = 0; i < report->EntryCount(); ++i)
        EXPECT_NE(report->Entry(i)->kind, CNewRptEntry::kBibliography);

    // Without a repository no section, unless its heading shows empty ones;
    // markup in a title is escaped.
    report->SetSingleSubject(Record(RecordKind::Source, 2));
    ASSERT_TRUE(report->Generate(nullptr, true));
    EXPECT_FALSE(ListEntryText(*report).contains(QStringLiteral("Repository")));
    EXPECT_TRUE(ListEntryText(*report).contains(QStringLiteral("Loose \\<letters\\>")));
    report->options.headings[RptHdg::Repo].show = 1;
    ASSERT_TRUE(report->Generate(nullptr, true));
    EXPECT_TRUE(ListEntryText(*report).contains(QStringLiteral("\n#1 Repository\n<table=")));
    EXPECT_TRUE(ListEntryText(*report).contains(QStringLiteral("<row>Name:|-</row>")));
}

TEST_F(ListReportsTest, OpenModes_AskTheKindsQuestionCancelGivesUp)
{
    CScriptedOpenSink sink;
    SetRptOpenSink(&sink);
    new CNamedList(QStringLiteral("Chosen"));
    const struct
    {
        int type;
        int mode;
        int subIndex;
        const char *subjectText;
        bool answer;        // the question is answered
        const char *asked;  // what was asked, joined by "|"
        bool made;
    } cases[] = {
        {0, 1, 0, "", true, "subjects", true},
        {0, 1, 0, "", false, "subjects", false},       // Cancel: no report, no message
        {0, 0, 0, "", true, "", true},                 // mode 0 asks nothing
        {0, 2, 0, "", true, "subjects|show", true},
        {5, 1, 0, "", true, "list", true},
        {5, 1, 0, "", false, "list", false},
        {5, 0, 0, "", true, "", false},                // mode 0 needs the list's name
        {5, 0, 0, "Chosen", true, "", true},
        {6, 1, 3, "", true, "records 3", true},
        {6, 1, 3, "", false, "records 3", false},
        {7, 2, 0, "", true, "show", true},             // data lists ask nothing
        {12, 1, 0, "", true, "records 0 two", true},
        {12, 1, 0, "", false, "records 0 two", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode << " answer " << c.answer);
        sink.asked.clear();
        sink.shown.reset();
        sink.subject = c.answer ? Person(1) : nullptr;
        sink.listName = c.answer ? QStringLiteral("Chosen") : QString();
        sink.records.clear();
        if (c.answer)
            sink.records = c.type == 12 ? QList<CRecordNode *>{Person(3), Person(1)}
                                        : QList<CRecordNode *>{Record(RecordKind::Source, 2), Record(RecordKind::Source, 1)};
        QString error;
        CNewReport *report = CreateReport(c.type, QStringLiteral("Asked"), kRptCustom, c.subIndex, c.mode, error,
                                          QString::fromLatin1(c.subjectText));
        std::unique_ptr<CNewReport> owned(c.mode == 2 ? nullptr : report);
        EXPECT_EQ(sink.asked.join(u'|').toStdString(), std::string(c.asked));
        EXPECT_EQ(report != nullptr, c.made);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        if (!report)
            continue;
        if (c.mode == 2)
            EXPECT_EQ(sink.shown.get(), report);
        if (c.type == 0 && c.mode != 0)
            EXPECT_EQ(report->GetSubjectIds(), QList<int>{1});
        if (c.type == 5)
            EXPECT_EQ(report->GetSubjectText(), QStringLiteral("Chosen"));
        if (c.type == 6)   // the selector's order
            EXPECT_EQ(report->GetSubjectIds(), (QList<int>{2, 1}));
        if (auto *related = dynamic_cast<CNewReportHowRelated *>(report)) {
            EXPECT_EQ(related->FirstPerson(), Person(3));
            EXPECT_EQ(related->SecondPerson(), Person(1));
        }
    }
}

// "Event/Attr Insts" numbers the facts of a type a person has several of.
TEST_F(ListReportsTest, EventInstances_NumberSeveralFactsOfAType)
{
    for (const bool numbered : {true, false}) {
        SCOPED_TRACE(numbered);
        auto report = Make(0);
        ASSERT_TRUE(report);
        report->options.includeSources = false;
        report->options.flags[RptFlag::EventInsts] = numbered;
        report->SetSingleSubject(Person(1));
        ASSERT_TRUE(report->Generate(nullptr, true));
        const QString text = ListEntryText(*report);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("<row>Birth|1861")));   // the only one: never numbered
        EXPECT_EQ(text.contains(QStringLiteral("<row>Residence (1)|1881")), numbered);
        EXPECT_EQ(text.contains(QStringLiteral("<row>Residence (2)|1891")), numbered);
        EXPECT_EQ(text.contains(QStringLiteral("<row>Residence|1891")), !numbered);
    }
}

// A family's marriage notes are its own notes: a shared note linked to the
// family is not one of them (nor counted in their numbering).
TEST_F(ListReportsTest, MarriageNotes_OwnNotesOnly)
{
    const struct { int type; CRecordNode *subject; const char *heading; } cases[] = {
        {0, Person(1), "Note on Marriage to Bertram FYFE\n"},
        {1, Record(RecordKind::Family, 1), "Note on Marriage\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        auto report = Make(c.type);
        ASSERT_TRUE(report);
        report->options.flags[RptFlag::SectionMarrNotes] = true;
        report->options.flags[RptFlag::SectionIndNotes] = false;
        report->SetSingleSubject(c.subject);
        ASSERT_TRUE(report->Generate(nullptr, true));
        const QString text = ListEntryText(*report);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QLatin1String(c.heading)));
        EXPECT_TRUE(text.contains(QStringLiteral("Married at Orme chapel")));
        EXPECT_FALSE(text.contains(QStringLiteral("Banns read")));
    }
}

// Records... on a data list says why nothing can be chosen.
TEST_F(ListReportsTest, DataList_SelectRecordsSaysItCannot)
{
    CScriptedOpenSink sink;
    SetRptOpenSink(&sink);
    auto report = Make(7);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->ChooseSubjects());
    EXPECT_EQ(sink.asked, QStringList{QStringLiteral("message You cannot select records for this report")});
}

TEST_F(ListReportsTest, OpenModes_AWindowThatRefusesTheReportIsAnError)
{
    CScriptedOpenSink sink;
    SetRptOpenSink(&sink);
    sink.subject = Person(2);
    sink.takeReports = false;
    QString error;
    EXPECT_EQ(CreateReport(0, QStringLiteral("Refused"), kRptCustom, 0, 2, error), nullptr);
    EXPECT_EQ(error, QStringLiteral("An error has occurred - unable to open report"));

    // OpenReportFile tells the user why nothing opened (no such definition here).
    sink.asked.clear();
    EXPECT_FALSE(OpenReportFile(QStringLiteral("/nowhere/Not There.qkr"), kRptCustom, true));
    EXPECT_EQ(sink.asked, QStringList{QStringLiteral("message Report not found")});
}

// Record reports' headings: the id with the record kind's letter in front
// when "Record Type Prefix" is on.
TEST_F(ListReportsTest, RecordHeading_IdWithTheKindLetter)
{
    const struct
    {
        int kind;
        int id;
        bool ids;
        bool prefix;
        const char *heading;
    } cases[] = {
        {0, 1, true, true, "[I1] Agnes TOLLEY"},
        {0, 1, true, false, "[1] Agnes TOLLEY"},
        {0, 1, false, true, "Agnes TOLLEY"},
        {3, 2, true, true, "[S2] Loose \\<letters\\>"},
        {4, 1, true, true, "[R1] County Record Office"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading);
        auto report = Make(6, 0, QString(), c.kind);
        ASSERT_TRUE(report);
        report->options.flags[RptFlag::RecordIds] = c.ids;
        report->options.flags[25] = c.prefix;   // "Record Type Prefix"
        report->SetSingleSubject(FindRecordById(c.kind, c.id));
        ASSERT_TRUE(report->Generate(nullptr, true));
        ASSERT_TRUE(report->Entry(0)->Sections());
        EXPECT_EQ(report->Entry(0)->Sections()->heading.text.toStdString(), std::string(c.heading));
    }
}
