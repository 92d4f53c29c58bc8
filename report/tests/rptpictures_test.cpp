// Pictures collected into report sections: the limits per picture kind,
// facts' pictures, a family's partner and children, withheld people without
// pictures, captions with their labels, a media record shown itself, links
// that do not resolve, and side-column pictures ordered last.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Hugh has two portraits and a picture of his christening; he married Ada
// (one portrait) and they have Ned (one portrait) and Lil, who carries the
// "Private" flag (one portrait); the wedding photograph is the family's.
const char kPicGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hugh /Ormsby/\n1 SEX M\n1 OBJE @O1@\n1 OBJE @O2@\n"
    "1 CHR\n2 DATE 1870\n2 OBJE @O3@\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Ada /Quayle/\n1 SEX F\n1 OBJE @O4@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Ned /Ormsby/\n1 SEX M\n1 OBJE @O5@\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Lil /Ormsby/\n1 SEX F\n1 OBJE @O6@\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1895\n1 OBJE @O7@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @O1@ OBJE\n1 FILE hugh1.jpg\n2 FORM jpg\n2 TITL Hugh at twenty\n"
    "0 @O2@ OBJE\n1 FILE hugh2.jpg\n2 FORM jpg\n2 TITL Hugh at sixty\n"
    "0 @O3@ OBJE\n1 FILE font.jpg\n2 FORM jpg\n2 TITL The font\n"
    "0 @O4@ OBJE\n1 FILE ada.jpg\n2 FORM jpg\n2 TITL Ada\n"
    "0 @O5@ OBJE\n1 FILE ned.jpg\n2 FORM jpg\n2 TITL Ned\n"
    "0 @O6@ OBJE\n1 FILE lil.jpg\n2 FORM jpg\n2 TITL Lil\n"
    "0 @O7@ OBJE\n1 FILE wedding.jpg\n2 FORM jpg\n2 TITL Wedding\n1 _DATE 1895\n1 NOTE Taken at the church door.\n"
    "0 TRLR\n";

// The sections depth first with their picture counts and captions.
void PicCollect(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += QStringLiteral("[%1:%2").arg(s->heading.text).arg(s->PictureCount());
        for (const auto &p : s->pictures)
            out += QStringLiteral(" k%1 \"%2\"").arg(p->kind).arg(p->caption);
        out += u']';
        PicCollect(s->FirstChild(), out);
    }
}

class ReportPicturesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kPicGedcom), QStringLiteral("pictures.ged")), 0);
        CTypeNode *priv = FindFlagType(QStringLiteral("Private"), false);
        ASSERT_NE(priv, nullptr);
        CDataNode *flags = Record(RecordKind::Individual, 4)->AddChildOfType(TypeId::Flags);
        ASSERT_TRUE(flags && flags->AddChild(priv));
        CDataNode::BroadcastAndCommit();
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    static CRecordNode *Record(RecordKind kind, int id) { return FindRecordById(int(kind), id); }

    static std::unique_ptr<CNewReport> Make(int type, int subIndex = 0)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, QStringLiteral("Pictures"), kRptCustom, subIndex, 0, error));
        if (report) {
            report->options.captions[0] = false;   // "Pic Caption": captions only where a case asks
            report->options.flags[RptFlag::DatesWithNames] = false;
        }
        return report;
    }
    static QString Pictures(CNewReport &report, CRecordNode *subject)
    {
        report.SetSingleSubject(subject);
        EXPECT_TRUE(report.Generate(nullptr, true));
        QString out;
        if (report.EntryCount() > 0)
            PicCollect(report.Entry(0)->Sections(), out);
        return out;
    }
};

}   // namespace

TEST_F(ReportPicturesTest, IndividualSummary_LimitsPerKindFactsFamilyAndWithheld)
{
    const struct
    {
        int maxIndividuals, maxFamilies, maxChildren, maxSpouses;
        bool picFacts;
        bool hideLil;
        const char *sections;   // heading:count and each picture's kind per section, depth first
    } cases[] = {
        // The defaults: one of Hugh's own, the christening, the wedding
        // photograph, Ada and both children.
        {1, 1, 1, 1, true, false,
         "[:1 k0 \"\"][Individual Events and Attributes:1 k4 \"\"][Marriage:4 k1 \"\" k3 \"\" k2 \"\" k2 \"\"]"},
        {2, 1, 1, 1, true, false,
         "[:2 k0 \"\" k0 \"\"][Individual Events and Attributes:1 k4 \"\"][Marriage:4 k1 \"\" k3 \"\" k2 \"\" k2 \"\"]"},
        {0, 0, 0, 0, false, false, "[:0][Individual Events and Attributes:0][Marriage:0]"},
        // Lil is withheld: her portrait stays out.
        {1, 1, 1, 0, true, true, "[:1 k0 \"\"][Individual Events and Attributes:1 k4 \"\"][Marriage:2 k1 \"\" k2 \"\"]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sections);
        auto report = Make(0);
        ASSERT_TRUE(report);
        report->options.maxPics[0] = c.maxIndividuals;
        report->options.maxPics[1] = c.maxFamilies;
        report->options.maxPics[2] = c.maxChildren;
        report->options.maxPics[3] = c.maxSpouses;
        report->options.picFacts = c.picFacts;
        report->options.headings[RptHdg::RecInd].show = 2;   // no heading: "[:n]" for the root
        report->options.flags[RptFlag::SectionIndNotes] = false;
        if (c.hideLil) {
            report->options.hideDetails = true;
            report->options.hideDetailsFlag = QStringLiteral("Private");
        }
        EXPECT_EQ(Pictures(*report, Record(RecordKind::Individual, 1)).toStdString(), std::string(c.sections));
    }
}

TEST_F(ReportPicturesTest, Captions_LabelsAndTheMediaRecordItself)
{
    auto report = Make(0);
    ASSERT_TRUE(report);
    report->options.captions[0] = true;    // "Pic Caption"
    report->options.captions[1] = false;   // no year
    report->options.captions[3] = true;    // titles
    report->options.captions[4] = false;
    report->options.headings[RptHdg::RecInd].show = 2;
    report->options.flags[RptFlag::SectionIndNotes] = false;
    const QString text = Pictures(*report, Record(RecordKind::Individual, 1));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[:1 k0 \"Hugh ORMSBY")));
    EXPECT_TRUE(text.contains(QStringLiteral("Hugh at twenty\"")));
    EXPECT_TRUE(text.contains(QStringLiteral(" k3 \"Spouse: Ada QUAYLE")));
    EXPECT_TRUE(text.contains(QStringLiteral(" k2 \"Son: Ned ORMSBY")));
    EXPECT_TRUE(text.contains(QStringLiteral(" k2 \"Daughter: Lil ORMSBY")));
    EXPECT_TRUE(text.contains(QStringLiteral(" k4 \"")));   // the christening's picture, titled
    EXPECT_TRUE(text.contains(QStringLiteral("The font\"")));

    // A media record's own report shows the record itself with its date and note.
    auto media = Make(6, 7);
    ASSERT_TRUE(media);
    media->options.flags[32] = true;   // "Caption Date"
    media->options.flags[33] = true;   // "Caption Note"
    media->options.headings[0].show = 2;
    const QString shown = Pictures(*media, Record(RecordKind::Media, 7));
    EXPECT_EQ(shown.toStdString(), "[:1 k0 \"1895.  Taken at the church door.\"]");
    media->options.maxPics[0] = 0;
    EXPECT_EQ(Pictures(*media, Record(RecordKind::Media, 7)).toStdString(), "[:0]");
}

TEST_F(ReportPicturesTest, AddPictureAndOrder_RefusalsAndSideColumnLast)
{
    CNewRptEntry entry(CNewRptEntry::kSpecial);
    CRptSection *section = entry.CreateRootSection(QString(), nullptr);
    CRecordNode *hugh = Record(RecordKind::Individual, 1);
    // Not a media link, or nothing: refused.
    EXPECT_FALSE(section->AddPicture(nullptr, hugh, 0, nullptr, nullptr, nullptr));
    EXPECT_FALSE(section->AddPicture(nullptr, nullptr, 0, nullptr, nullptr, nullptr));
    CDataNode *first = hugh->FindChild(TypeId::OBJE);
    ASSERT_TRUE(first);
    CDataNode *second = hugh->FindChild(TypeId::OBJE, first);
    ASSERT_TRUE(second);
    const QString none;
    CRptSettings options;
    options.picOpts[0].position = 4;   // SR: a column at the right of the text
    options.picOpts[4].position = 1;   // TL: above the text
    options.picOpts[1].position = 5;   // BL: below the text
    ASSERT_TRUE(section->AddPicture(nullptr, first, 0, &none, nullptr, &options));
    ASSERT_TRUE(section->AddPicture(nullptr, Record(RecordKind::Media, 7), 1, nullptr, nullptr, &options));
    ASSERT_TRUE(section->AddPicture(nullptr, second, 4, &none, nullptr, &options));
    EXPECT_EQ(section->pictures[1]->caption, QStringLiteral("Wedding"));   // a record: its title
    EXPECT_NE(section->pictures[0]->GetMediaObject(), nullptr);
    bool other = false, below = false;
    section->OrderPicturesByOptions(options, other, below);
    EXPECT_TRUE(other);
    EXPECT_TRUE(below);
    ASSERT_EQ(section->PictureCount(), 3);
    EXPECT_EQ(section->pictures[0]->kind, 1);
    EXPECT_EQ(section->pictures[1]->kind, 4);
    EXPECT_EQ(section->pictures[2]->kind, 0);

    // A link set to "Use Link Note as Caption": its note is the caption.
    ASSERT_TRUE(second->SetChildText(TypeId::MediaFrame, QStringLiteral("Hugh at the mill")));
    ASSERT_TRUE(second->SetChildText(TypeId::MediaCaption, QStringLiteral("Y")));
    ASSERT_TRUE(section->AddPicture(nullptr, second, 2, nullptr, nullptr, &options));
    EXPECT_EQ(section->pictures.back()->caption, QStringLiteral("Hugh at the mill"));
}

// The other kinds' pictures, sections depth first as "count: kinds". Hugh
// has two portraits and the christening picture, Ada and Ned one each, Lil
// (excluded here) one; the wedding picture is the family's.
TEST_F(ReportPicturesTest, OtherKinds_SubjectFamilyPartnersAndParents)
{
    std::function<void(const CRptSection *, QString &)> kinds = [&](const CRptSection *s, QString &out) {
        for (; s; s = s->NextSibling()) {
            out += QStringLiteral("[%1:").arg(s->PictureCount());
            for (const auto &p : s->pictures)
                out += QString::number(p->kind);
            out += u']';
            kinds(s->FirstChild(), out);
        }
    };
    const struct
    {
        const char *name;
        int type;
        RecordKind subjectKind;
        int subjectId;
        const char *sections;
    } cases[] = {
        // Summary: the wedding; Hugh: his portrait and the christening;
        // Ada: hers; Ned: his (no spouse); Lil excluded.
        {"family group", 1, RecordKind::Family, 1, "[1:1][2:04][1:0][1:2]"},
        // Ned, then his parents' pictures (Max Pics Families).
        {"ancestor outline", 4, RecordKind::Individual, 3, "[3:011]"},
        // Hugh, the christening, then Ada as his partner.
        {"descendant outline", 3, RecordKind::Individual, 1, "[3:043]"},
        // Hugh's person block: his portrait, Ada's as his spouse, the christening.
        {"individual narrative", 10, RecordKind::Individual, 1, "[0:][3:034]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Make(c.type);
        ASSERT_TRUE(report);
        for (int &max : report->options.maxPics)
            max = 1;
        report->options.picFacts = true;
        report->options.excludePrivate = true;
        report->options.flags[RptFlag::SectionIndNotes] = false;
        report->options.flags[RptFlag::SectionIndEvents] = true;
        report->SetSingleSubject(Record(c.subjectKind, c.subjectId));
        ASSERT_TRUE(report->Generate(nullptr, true));
        QString out;
        kinds(report->Entry(0)->Sections(), out);
        EXPECT_EQ(out.toStdString(), std::string(c.sections));
    }
}
