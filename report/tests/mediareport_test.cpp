// The media report on a small fixture: the picture and its caption, the
// media's items, what the picture is linked to (links without a region first,
// then the people and the other regions, numbered), privacy, and the
// factory's several-records subject dialog.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The Hale family picture: John and Ann in regions, Kit at her work (a
// region linked from her occupation), their family in a region, a citation of the mill ledger showing it whole, and a note of the
// picture's own on the chimney.
const char kMediaGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME John /Hale/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMS @F1@\n"
    "1 SOUR @S1@\n2 PAGE folio 3\n2 OBJE @O1@\n"
    "1 OBJE @O1@\n2 _FRID 1\n2 _RECT {10,10,50,50}\n2 _FRAME John at the loom <left>\n"
    "0 @I2@ INDI\n1 NAME Ann /Hale/\n1 SEX F\n1 FAMS @F1@\n"
    "1 OBJE @O1@\n2 _FRID 2\n2 _RECT {60,10,90,50}\n"
    "0 @I3@ INDI\n1 NAME Kit /Hale/\n1 SEX F\n1 OCCU Spinner\n2 PLAC Mill Lane\n"
    "2 OBJE @O1@\n3 _FRID 5\n3 _RECT {40,30,60,60}\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n"
    "1 OBJE @O1@\n2 _FRID 3\n2 _RECT {0,0,100,60}\n"
    "0 @S1@ SOUR\n1 TITL Mill ledger\n"
    "0 @O1@ OBJE\n1 FILE Media/hale.jpg\n2 FORM jpg\n2 TITL The Hale family, about 1890\n"
    "1 _DATE 1890\n1 NOTE Taken at the mill\n"
    "1 _FRAME The mill chimney\n2 _FRID 4\n2 _RECT {90,0,100,20}\n"
    "0 TRLR\n";

void MediaDump(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += QStringLiteral("\n#%1 %2\n").arg(s->level).arg(s->heading.text);
        for (int i = 0; i < s->PictureCount(); ++i) {
            const CRptPicItem &p = *s->pictures[size_t(i)];
            out += QStringLiteral("[picture%1 %2]\n")
                       .arg(p.mediaLink ? QStringLiteral(" region") : QString(), p.caption);
        }
        out += s->body.text;
        MediaDump(s->FirstChild(), out);
    }
}

class MediaReportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kMediaGedcom), QStringLiteral("media.ged")), 0);
        // Kit is private; John and Ann are living.
        for (const auto &[id, flagName] : {std::pair{1, "Living"}, std::pair{2, "Living"}, std::pair{3, "Private"}}) {
            CTypeNode *flag = FindFlagType(QString::fromLatin1(flagName), false);
            ASSERT_NE(flag, nullptr) << flagName;
            CDataNode *flags = FindRecordById(int(RecordKind::Individual), id)->AddChildOfType(TypeId::Flags);
            ASSERT_TRUE(flags && flags->AddChild(flag));
        }
        CDataNode::BroadcastAndCommit();
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    static CObjRec *Media() { return dynamic_cast<CObjRec *>(FindRecordById(int(RecordKind::Media), 1)); }

    static std::unique_ptr<CNewReport> Make()
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(11, QStringLiteral("Media"), kRptCustom, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        if (report) {
            report->options.includeSources = false;
            report->options.flags[RptFlag::DatesWithNames] = false;
            report->options.flags[RptFlag::RecordIds] = false;
        }
        return report;
    }
    static QString Generate(CNewReport &report)
    {
        report.SetSingleSubject(Media());
        EXPECT_TRUE(report.Generate(nullptr, true));
        QString text;
        if (report.EntryCount() > 0)
            MediaDump(report.Entry(0)->Sections(), text);
        return text;
    }
};

}   // namespace

// Catches a picture that is missing from its own report, links written in
// the wrong groups or order, and a caption note repeated in the note rows.
TEST_F(MediaReportTest, PictureThenUnregionedLinksThenPeopleAndDetails)
{
    ASSERT_TRUE(Media());
    auto report = Make();
    ASSERT_TRUE(report);
    const QString text = Generate(*report);
    SCOPED_TRACE(text.toStdString());
    const CRptSection *root = report->Entry(0)->Sections();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->heading.text.contains(QStringLiteral("The Hale family, about 1890")));
    ASSERT_GE(root->PictureCount(), 1);
    EXPECT_EQ(root->pictures[0]->mediaRecord, Media());
    EXPECT_EQ(root->pictures[0]->caption, QStringLiteral("1890.  Taken at the mill"));
    // The caption took the only note: the note rows do not repeat it.
    EXPECT_EQ(text.count(QStringLiteral("Taken at the mill")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Format:|jpg")));
    // The media items in the table's order: title, date (shown even if empty), ..., file.
    const qsizetype title = text.indexOf(QStringLiteral("<row>Title:|"));
    const qsizetype date = text.indexOf(QStringLiteral("<row>Date:|1890"));
    const qsizetype file = text.indexOf(QStringLiteral("<row>File:|"));
    EXPECT_TRUE(title >= 0 && date > title && file > date) << title << ' ' << date << ' ' << file;

    // In this order: the citation (no region, unnumbered), the people, the details.
    const QStringList order = {QStringLiteral("#1 Source: Mill ledger"), QStringLiteral("#1 People"),
                               QStringLiteral("#2 1. John HALE"),        QStringLiteral("#2 2. Ann HALE"),
                               QStringLiteral("#1 Details"),             QStringLiteral("#2 1. John HALE and Ann HALE"),
                               QStringLiteral("#2 2. Note")};
    qsizetype at = 0;
    for (const QString &step : order) {
        const qsizetype next = text.indexOf(step, at);
        EXPECT_GE(next, at) << "missing or out of order: " << step.toStdString();
        if (next >= 0)
            at = next;
    }
    // Linked records get their item tables: the source's, the family's.
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Title:|Mill ledger</row>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>Husband:|John HALE</row>\n<row>Wife:|Ann HALE</row>\n"
                                             "<row>Married:|1875</row>")));
    // The media's own frame shows its cut-out of the picture.
    const CRptSection *details = root->FirstChild();
    while (details && !details->heading.text.contains(QStringLiteral("Details")))
        details = details->NextSibling();
    ASSERT_TRUE(details);
    const CRptSection *note = details->FirstChild() ? details->FirstChild()->NextSibling() : nullptr;
    ASSERT_TRUE(note);
    ASSERT_EQ(note->PictureCount(), 1);
    EXPECT_EQ(note->pictures[0]->mediaRecord, Media());
    const Rect cut = note->pictures[0]->frame;
    EXPECT_GT(cut.Width(), 0);
    EXPECT_GT(cut.Height(), 0);
    // Not the whole picture, and not a region of a linked record's.
    EXPECT_FALSE(cut.left == 0 && cut.top == 0 && cut.right == 100 && cut.bottom == 60);
    for (const auto &p : root->pictures)
        EXPECT_FALSE(p->frame.left == cut.left && p->frame.top == cut.top && p->mediaLink);
    // A region's link note in the sub-data style, escaped; the region's cut-out.
    EXPECT_TRUE(text.contains(QStringLiteral("<style=\"subdata\">John at the loom ")));
    EXPECT_FALSE(text.contains(QStringLiteral("<left>")));
    EXPECT_GE(text.count(QStringLiteral("[picture region")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("The mill chimney")));
}

// Catches a person a region shows being told although the report leaves
// them out, and a family told whose partners are both withheld.
TEST_F(MediaReportTest, ExcludedAndWithheldPeopleAreLeftOut)
{
    auto report = Make();
    ASSERT_TRUE(report);
    const QString open = Generate(*report);
    // A link from a fact names the fact as an outline tells it.
    EXPECT_TRUE(open.contains(QStringLiteral("#2 3. Occupation Spinner, Mill Lane: Kit HALE"))) << open.toStdString();

    report->options.excludePrivate = true;
    report->options.hideDetails = true;
    report->options.hideDetailsFlag = QStringLiteral("Living");
    const QString text = Generate(*report);
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(text.contains(QStringLiteral("Kit")));
    EXPECT_TRUE(text.contains(QStringLiteral("#2 1. John HALE")));
    EXPECT_TRUE(text.contains(QStringLiteral("#2 2. Ann HALE")));
    // Both partners withheld: the family region writes nothing, the note
    // region is the first detail.
    EXPECT_FALSE(text.contains(QStringLiteral("John HALE and Ann HALE")));
    EXPECT_TRUE(text.contains(QStringLiteral("#2 1. Note")));
    // A withheld person's details stay out.
    EXPECT_FALSE(text.contains(QStringLiteral("1850")));
}

namespace {

class SeveralSink final : public CRptOpenSink
{
public:
    bool ChooseSubjects(CNewReport &) override
    {
        ++single;
        return false;
    }
    bool ChooseSeveralSubjects(CNewReport &report) override
    {
        ++several;
        report.SetSubjectsFromSelector({MediaReportTestMedia()});
        return true;
    }
    static CRecordNode *MediaReportTestMedia() { return FindRecordById(int(RecordKind::Media), 1); }
    int single = 0, several = 0;
};

}   // namespace

// Catches the media report asking for one record instead of several, and
// the shipped definition not mapping to the media kind.
TEST_F(MediaReportTest, FactoryAsksForSeveralRecords)
{
    SeveralSink sink;
    SetRptOpenSink(&sink);
    QString error;
    std::unique_ptr<CNewReport> report(CreateReport(11, QStringLiteral("Media"), kRptCustom, 0, 1, error));
    SetRptOpenSink(nullptr);
    ASSERT_TRUE(report) << error.toStdString();
    EXPECT_EQ(sink.several, 1);
    EXPECT_EQ(sink.single, 0);
    ASSERT_EQ(report->EntryCount(), 1);
    EXPECT_EQ(report->Entry(0)->record, SeveralSink::MediaReportTestMedia());
}

namespace {

// The program's Reports folder is the one the build ships.
class ShippedFolders final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

}   // namespace

// Catches a shipped definition that does not reach the media kind or is
// missing from the catalog's main category.
TEST_F(MediaReportTest, ShippedDefinitionInTheMainCategory)
{
    ShippedFolders folders;
    SetRptFolderSink(&folders);
    FreeReportCatalog();
    EXPECT_TRUE(IsStdReportAvailable(StdReportNameMultimedia()));
    EXPECT_EQ(GetReportCategory(StdReportNameMultimedia()), 0);
    FreeReportCatalog();
    SetRptFolderSink(nullptr);
}
