// The individuals who are probably living (no death, burial or cremation;
// born, or married, within the last 100 years) in a GEDCOM export: by default
// their basic details only (names, sex, family links; a family with such a
// partner keeps its links only), in full when the user chose it, or left out
// with every link to them. The project's own save is never filtered.

#include "gedcomio_fixture.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomwriter.h"

#include <QDir>

using namespace GedioTest;

namespace ExportLivingTest {

namespace {

// Pat, born 1960 and no death, married in 1985 to Sam (died 2010); her father
// Old, born 1850 with no death: long dead by the rule.
const QByteArray kLivingTree = "0 HEAD\n1 SOUR LINDOREL\n1 CHAR UTF-8\n"
                               "0 @I1@ INDI\n1 NAME Pat /Young/\n1 SEX F\n1 BIRT\n2 DATE 12 MAR 1960\n2 PLAC Leeds\n"
                               "1 NOTE lives at 4 Elm Road\n1 FAMS @F1@\n1 FAMC @F2@\n"
                               "0 @I2@ INDI\n1 NAME Old /Young/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC York\n1 FAMS @F2@\n"
                               "0 @I3@ INDI\n1 NAME Sam /Young/\n1 SEX M\n1 BIRT\n2 DATE 1958\n1 DEAT\n2 DATE 2010\n"
                               "1 FAMS @F1@\n"
                               "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n1 MARR\n2 DATE 1985\n2 PLAC Harrogate\n"
                               "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n1 MARR\n2 DATE 1849\n2 PLAC York\n"
                               "0 TRLR\n";

class GedcomExportLivingTest : public GedioTestBase
{
protected:
    void SetUp() override
    {
        GedioTestBase::SetUp();
        // The record classes (individuals and families) of the data model.
        FreeDataTree();
        m_schema.reset();
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ReadBytes(kLivingTree);
    }
    void TearDown() override { FreeDataModel(); }

    QStringList Lines(const QString &path)
    {
        return QString::fromUtf8(GedioTest::ReadBytes(path)).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"),
                                                                                           Qt::SkipEmptyParts);
    }

    QStringList Export(GedcomExportLiving living, GedcomExportDestination destination, const QString &name)
    {
        GedcomExportSettings settings;
        settings.SetDestination(destination);
        settings.living = living;
        const QString path = TempPath(name);
        bool internal = true;
        QString error;
        EXPECT_EQ(ExportGedcomFile(path, settings, &internal, &error), 0) << error.toStdString();
        EXPECT_FALSE(internal);
        return Lines(path);
    }

    // The lines of the record whose first line is head, sorted.
    static QStringList Record(const QStringList &lines, const QString &head)
    {
        QStringList out;
        const qsizetype at = lines.indexOf(head);
        for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].startsWith(QLatin1String("0 ")); ++i)
            out << lines[i];
        out.sort();
        return out;
    }
};

} // namespace

// Catches a living person's birth, places and notes in a file that leaves
// the program, the choice not reaching the file, or dead people withheld
// with them: each choice, for each destination.
TEST_F(GedcomExportLivingTest, EachChoice_WritesTheLivingAsItSays)
{
    EXPECT_EQ(GedcomExportSettings().living, GedcomExportLiving::BasicDetails) << "the default";
    EXPECT_EQ(GedcomExportLivingCount(GedcomExportSettings()), 1);
    const QStringList oldYoung = {QStringLiteral("1 BIRT"), QStringLiteral("1 FAMS @F2@"),
                                  QStringLiteral("1 NAME Old /Young/"), QStringLiteral("1 SEX M"),
                                  QStringLiteral("2 DATE 1850"), QStringLiteral("2 PLAC York")};
    for (const GedcomExportDestination destination :
         {GedcomExportDestination::OtherPrograms, GedcomExportDestination::ThisProgram}) {
        SCOPED_TRACE(int(destination));
        const QStringList full = Export(GedcomExportLiving::FullDetails, destination, QStringLiteral("full.ged"));
        EXPECT_TRUE(full.contains(QStringLiteral("2 DATE 12 MAR 1960"))) << full.join(u'\n').toStdString();
        EXPECT_TRUE(full.contains(QStringLiteral("1 NOTE lives at 4 Elm Road")));
        EXPECT_TRUE(full.contains(QStringLiteral("2 PLAC Harrogate")));

        const QStringList basic = Export(GedcomExportLiving::BasicDetails, destination, QStringLiteral("basic.ged"));
        const QString text = basic.join(u'\n');
        EXPECT_FALSE(text.contains(QLatin1String("1960"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Leeds")));
        EXPECT_FALSE(text.contains(QLatin1String("Elm Road")));
        EXPECT_FALSE(text.contains(QLatin1String("Harrogate"))) << "the living partner's marriage";
        EXPECT_EQ(Record(basic, QStringLiteral("0 @I1@ INDI")),
                  (QStringList{QStringLiteral("1 FAMC @F2@"), QStringLiteral("1 FAMS @F1@"),
                               QStringLiteral("1 NAME Pat /Young/"), QStringLiteral("1 SEX F")}));
        EXPECT_EQ(Record(basic, QStringLiteral("0 @F1@ FAM")),
                  (QStringList{QStringLiteral("1 HUSB @I3@"), QStringLiteral("1 WIFE @I1@")}));
        EXPECT_EQ(Record(basic, QStringLiteral("0 @I2@ INDI")), oldYoung) << "born 1850: not living";
        EXPECT_TRUE(Record(basic, QStringLiteral("0 @F2@ FAM")).contains(QStringLiteral("2 PLAC York")))
            << "a family whose partners are not living keeps its facts";
        EXPECT_TRUE(Record(basic, QStringLiteral("0 @I3@ INDI")).contains(QStringLiteral("2 DATE 2010")));

        const QStringList out = Export(GedcomExportLiving::LeaveOut, destination, QStringLiteral("out.ged"));
        const QString outText = out.join(u'\n');
        EXPECT_FALSE(outText.contains(QLatin1String("@I1@"))) << outText.toStdString();
        EXPECT_FALSE(outText.contains(QLatin1String("Pat")));
        EXPECT_FALSE(outText.contains(QLatin1String("1960")));
        EXPECT_EQ(Record(out, QStringLiteral("0 @I2@ INDI")), oldYoung);
        EXPECT_EQ(Record(out, QStringLiteral("0 @F1@ FAM")), (QStringList{QStringLiteral("1 HUSB @I3@")}));
    }
}

// Catches the project's own save filtered like an export: it keeps the
// living in full whatever the export options say.
TEST_F(GedcomExportLivingTest, ProjectSave_KeepsTheLivingInFull)
{
    const QString path = TempPath(QStringLiteral("project.ged"));
    ASSERT_EQ(WriteGedcomFile(path, path), 0);
    const QStringList lines = Lines(path);
    EXPECT_TRUE(lines.contains(QStringLiteral("2 DATE 12 MAR 1960")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 NOTE lives at 4 Elm Road")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2 PLAC Harrogate")));
}

// Catches the choice forgotten between exports, or an earlier settings text
// (no key) read as full details.
TEST_F(GedcomExportLivingTest, Choice_IsKeptWithTheSettings)
{
    for (const GedcomExportLiving living :
         {GedcomExportLiving::FullDetails, GedcomExportLiving::BasicDetails, GedcomExportLiving::LeaveOut}) {
        GedcomExportSettings s;
        s.living = living;
        EXPECT_EQ(GedcomExportSettings::FromText(s.ToText()).living, living);
    }
    EXPECT_EQ(GedcomExportSettings::FromText(QStringLiteral("Format=5\nDestination=0\n")).living,
              GedcomExportLiving::BasicDetails);
    EXPECT_EQ(GedcomExportSettings::FromText(QStringLiteral("LivingPeople=9\n")).living,
              GedcomExportLiving::BasicDetails);
}

} // namespace ExportLivingTest
