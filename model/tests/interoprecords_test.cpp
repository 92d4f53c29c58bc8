// Other programs' files opened and saved, so that those programs read the
// saved copy as they read the original: one small fixture per case
// (model/tests/data/gedio/interop/). Each is opened as the program opens a
// file, its load report checked for the line that names what the load did,
// written as a save writes it and the written text checked; the written file,
// opened again, gives the same records (its own save is the same text).

#include "gedcomio_fixture.h"

#include <vector>

using namespace GedioTest;

namespace {

// The text without the header's date, time and FILE lines (the moment and
// the path of a save).
QByteArray WithoutSaveMoment(const QByteArray &bytes)
{
    QByteArray out;
    bool inHeader = false, skip = false;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith("0 "))
            inHeader = line.startsWith("0 HEAD");
        if (inHeader && line.startsWith("1 "))
            skip = line.startsWith("1 DATE") || line.startsWith("1 FILE");
        if (!(inHeader && skip))
            out += line + '\n';
    }
    return out;
}

class InteropRecords : public GedioOpenTestBase
{
};

} // namespace

// Catches a saved copy that other programs read otherwise than the file
// read (a partner turned into a husband, a guardian read as a birth parent,
// an attribute read under another tag, dates read as other dates), a change
// the load made without a word in the load report, a save adding lines
// nobody asked for (place records, change times, media formats), and a
// written file that reads back as other records.
TEST_F(InteropRecords, OtherProgramsFiles_ReadAlikeReportedAndReadBack)
{
    const struct
    {
        const char *file;
        std::vector<const char *> reported;   // pieces of the load report ("!piece": not in it)
        std::vector<const char *> written;    // pieces of the written text
        std::vector<const char *> absent;     // pieces the written text must not hold
    } cases[] = {
        // Two WIFE lines, the first of a person without SEX: she is a wife.
        {"two_wives_first_no_sex.ged",
         {"Family @F1@: partner roles set by sex: @I1@ (WIFE) of unknown sex set female",
          "Family @F1@: @I2@ is a second partner linked as WIFE; a family is written with one HUSB and one WIFE, so "
          "@I2@ is written as HUSB"},
         {"0 @I1@ INDI\r\n1 NAME Morwenna /Trelawny/\r\n1 SEX F\r\n", "0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I1@\r\n"},
         {"1 SEX M"}},
        // A second husband: with the wife in a family of their own, which
        // GEDCOM can say (no "_HUSB" or "_FAMS" that other programs read as events).
        {"second_husband.ged",
         {"Family @F1@ already has two partners: HUSB @I3@ is put with WIFE @I2@ in a family of their own, @F2@"},
         {"0 @I3@ INDI\r\n1 NAME Jago /Pendarves/\r\n1 SEX M\r\n1 FAMS @F2@\r\n",
          "0 @I2@ INDI\r\n1 NAME Tamsin /Penhallow/\r\n1 SEX F\r\n1 FAMS @F1@\r\n1 FAMS @F2@\r\n",
          "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n0 @F2@ FAM\r\n1 HUSB @I3@\r\n1 WIFE @I2@\r\n"},
         {"_HUSB", "_FAMS"}},
        // Two HUSB lines, both men: the second is written as WIFE, and the
        // report says so.
        {"two_husbands_no_wife.ged",
         {"Family @F1@: @I2@ is a second partner linked as HUSB; a family is written with one HUSB and one WIFE, so "
          "@I2@ is written as WIFE"},
         {"0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n"},
         {"1 SEX F"}},
        // One person as HUSB and WIFE: one partner link, said as it is.
        {"same_person_husband_and_wife.ged",
         {"@F1@ WIFE @I1@: @I1@ is also the family's HUSB; a family holds a person as one partner, so the WIFE "
          "link is merged into the HUSB link"},
         {"0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I2@\r\n"},
         {"listed twice", "1 WIFE @I1@"}},
        // An attribute of a type the fact set does not know: "_ATTR" with its
        // TYPE, date and place, not GEDCOM's "FACT".
        {"attr_unknown_type.ged",
         {},
         {"1 _ATTR Tall\r\n2 TYPE Hat size\r\n2 DATE 1790\r\n2 PLAC Truro\r\n"},
         {"1 FACT"}},
        // A pedigree word GEDCOM does not have: no birth link for other programs.
        {"pedigree_guardian.ged",
         {"Line 20: Note: PEDI guardian under FAMC is not one of GEDCOM's words (adopted, birth, foster, sealing): "
          "the relationship is written as _FREL/_MREL under the family's CHIL link"},
         {"1 CHIL @I3@\r\n2 _FREL Guardian\r\n2 _MREL Guardian\r\n", "1 FAMC @F1@\r\n0 @F1@ FAM"},
         {"_PEDI"}},
        // Julian and Gregorian ends compared as days: the Julian 20 March 1800
        // is the Gregorian 1 April, so the first runs backwards, the second not.
        {"julian_gregorian_range.ged",
         {"Line 12: Warning: DATE FROM @#DJULIAN@ 20 MAR 1800 TO 25 MAR 1800 runs backwards",
          "!DATE FROM 5 MAR 1800 TO @#DJULIAN@ 1 MAR 1800 runs"},
         {"1 RESI\r\n2 DATE (FROM @@#DJULIAN@@ 20 MAR 1800 TO 25 MAR 1800)\r\n",
          "2 DATE FROM 5 MAR 1800 TO @#DJULIAN@ 1 MAR 1800\r\n"},
         {"(FROM 5 MAR"}},
        // An ISO date is the day it names.
        {"iso_date.ged", {"Line 12: Note: DATE 2000-05-20 is an ISO date: read as 20 MAY 2000"},
         {"1 BIRT\r\n2 DATE 20 MAY 2000\r\n"}, {"2000-05-20"}},
        // Dates read leniently, each named with its line.
        {"lenient_dates.ged",
         {"Line 12: Note: DATE 1322? is not written as GEDCOM writes dates: read as ABT 1322",
          "Line 14: Note: DATE 782 - 783 is not written as GEDCOM writes dates: read as FROM 782 TO 783",
          "Line 16: Note: DATE 15 Nov 1037 (?) is not written as GEDCOM writes dates: read as ABT 15 NOV 1037"},
         {"2 DATE ABT 1322\r\n", "2 DATE FROM 782 TO 783\r\n", "2 DATE ABT 15 NOV 1037\r\n"},
         {}},
        // A change date without a time keeps that form.
        {"change_date_without_time.ged",
         {},
         {"1 CHAN\r\n2 DATE 4 MAR 2021\r\n0 @I2@", "1 CHAN\r\n2 DATE 5 MAY 2020\r\n3 TIME 09:08:07\r\n"},
         {"00:00:00"}},
        // A media record's format as the file gives it; one without gets the
        // file's extension.
        {"media_form.ged",
         {},
         {"1 FILE photos/jory.jpg\r\n2 FORM jpeg\r\n", "1 FILE photos/mill.png\r\n2 FORM png\r\n"},
         {"FORM jpg"}},
        // The coordinates of the facts' places make no Place records of the
        // file (the open makes one for the map, which a save leaves out).
        {"place_coordinates.ged",
         {},
         {"3 MAP\r\n4 LATI N50.2632\r\n4 LONG W5.0510\r\n"},
         {"_PLAC", "LATLONG"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = FixturePath(QStringLiteral("interop/") + QString::fromLatin1(c.file));
        const GedcomOpenResult opened = Open(path);
        ASSERT_EQ(opened.read.status, 0) << m_report.toStdString();
        EXPECT_TRUE(opened.foreignFile);
        for (const char *piece : c.reported) {
            const bool absent = *piece == '!';
            EXPECT_EQ(m_report.contains(QString::fromUtf8(piece + absent)), !absent)
                << piece << "\n" << m_report.toStdString();
        }
        if (QLatin1String(c.file) == QLatin1String("place_coordinates.ged"))
            EXPECT_EQ(opened.placesFromCoordinates, 1);
        const QByteArray out = WriteTreeToBytes();
        for (const char *piece : c.written)
            EXPECT_TRUE(out.contains(piece)) << piece << "\n" << out.toStdString();
        for (const char *piece : c.absent)
            EXPECT_FALSE(out.contains(piece)) << piece << "\n" << out.toStdString();
        // Read back: the same records, written the same.
        const QString saved = WriteTempFile(QString::fromLatin1(c.file), out);
        ASSERT_EQ(Open(saved).read.status, 0) << m_report.toStdString();
        EXPECT_EQ(WithoutSaveMoment(WriteTreeToBytes()).toStdString(), WithoutSaveMoment(out).toStdString());
    }
}
