#pragma once

// Rows that sorting gets wrong easily, as GEDCOM text: names that differ only
// in case, accents, blanks or the suffix, an empty given name, a surname
// span left open, no name at all, a character outside the basic plane;
// birth dates of every form (qualifiers, ranges, periods, B.C., dual years,
// the Julian calendar (and death dates mixing the Hebrew one), phrases, texts that are no date, equal dates, an empty
// date, a birth without a date, no birth); partners missing in families.

#include <QByteArray>

namespace SortRowsTest {

inline QByteArray SortRowsGedcom()
{
    return QByteArrayLiteral(
        "0 HEAD\n1 SOUR Test\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC London\n1 OCCU Baker\n"
        "0 @I2@ INDI\n1 NAME john /SMITH/\n1 SEX M\n1 BIRT\n2 DATE ABT 1850\n2 PLAC london\n1 OCCU baker\n"
        "0 @I3@ INDI\n1 NAME John /Smith/ Jr.\n1 SEX M\n1 BIRT\n2 DATE 12 JAN 1850\n1 OCCU Äpfelhändler\n"
        "0 @I4@ INDI\n1 NAME John  /Smith/\n1 SEX M\n1 BIRT\n2 DATE JAN 1850\n1 OCCU \n"
        "0 @I5@ INDI\n1 NAME /Smith/\n1 SEX F\n1 BIRT\n2 DATE BET 1840 AND 1845\n2 PLAC Paris\n"
        "0 @I6@ INDI\n1 NAME Émile /Durand/\n1 SEX M\n1 BIRT\n2 DATE FROM 1840 TO 1850\n2 PLAC Île-de-France\n"
        "0 @I7@ INDI\n1 NAME emile /durand/\n1 SEX M\n1 BIRT\n2 DATE 44 B.C.\n"
        "0 @I8@ INDI\n1 NAME Emile /Durand/\n1 SEX M\n1 BIRT\n2 DATE 100 B.C.\n"
        "0 @I9@ INDI\n1 NAME Zoë /Ünal/\n1 SEX F\n1 BIRT\n2 DATE @#DJULIAN@ 11 FEB 1750\n"
        "0 @I10@ INDI\n1 NAME Anna Maria /Smith/\n1 SEX F\n1 BIRT\n2 DATE 1750/51\n"
        "0 @I11@ INDI\n1 SEX U\n1 BIRT\n2 DATE (unknown)\n"
        "0 @I12@ INDI\n1 NAME Peter /Miller\n1 SEX M\n1 BIRT\n2 DATE INT 1850 (about then)\n"
        "0 @I13@ INDI\n1 NAME Hugh (4th/5th Baron) /Oakes/\n1 SEX M\n1 BIRT\n2 DATE not a date at all\n"
        "0 @I14@ INDI\n1 NAME \xF0\x9D\x92\x9C" "lice /Test/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
        "0 @I15@ INDI\n1 NAME alice /test/\n1 SEX F\n1 BIRT\n2 DATE BEF 1850\n"
        "0 @I16@ INDI\n1 NAME Bob /O'Neil/\n1 SEX M\n1 BIRT\n2 PLAC Cork\n"
        "0 @I17@ INDI\n1 NAME Bob /ONeil/\n1 SEX M\n"
        "0 @I18@ INDI\n1 NAME Bob /Oneil/\n1 SEX M\n1 BIRT\n2 DATE AFT 1850\n"
        "0 @I19@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE 2 JAN 1850\n"
        "0 @I20@ INDI\n1 NAME ann /smith/\n1 SEX F\n1 BIRT\n2 DATE 30 DEC 1849\n"
        "0 @I21@ INDI\n1 NAME Ruth /Levi/\n1 SEX F\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE @#DHEBREW@ 5670\n"
        "0 @I22@ INDI\n1 NAME Saul /Levi/\n1 SEX M\n1 DEAT\n2 DATE 1912\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n"
        "0 @F2@ FAM\n1 HUSB @I2@\n"
        "0 @F3@ FAM\n1 WIFE @I10@\n"
        "0 @F4@ FAM\n1 HUSB @I1@\n1 WIFE @I19@\n"
        "0 @F5@ FAM\n1 HUSB @I11@\n1 WIFE @I20@\n"
        "0 @F6@ FAM\n1 HUSB @I6@\n1 WIFE @I9@\n"
        "0 @F7@ FAM\n"
        "0 @N1@ NOTE Zebra notes\n"
        "0 @N2@ NOTE apple tree\n1 CONT second line\n"
        "0 @N3@ NOTE Apple tree\n"
        "0 @N4@ NOTE \xc3\x89mile's letter\n"
        "0 @N5@ NOTE 1850 census\n"
        "0 @S1@ SOUR\n1 TITL Parish register\n"
        "0 @S2@ SOUR\n1 TITL census 1851\n"
        "0 @S3@ SOUR\n1 TITL Parish Register\n"
        "0 @R1@ REPO\n1 NAME Record Office\n"
        "0 @R2@ REPO\n1 NAME archive\n"
        "0 TRLR\n");
}

} // namespace SortRowsTest
