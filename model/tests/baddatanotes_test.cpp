// "Move invalid data into note fields where possible": values their fields
// cannot hold become notes of the field or record above them, in their
// place, each listed in the load report; with the switch off they stay as
// the reader keeps them; a value with lines below it stays in every case;
// and a record line's value the record cannot hold is kept as a note, not
// left out.

#include "gedcomio_fixture.h"

#include "model/datamodel.h"
#include "model/gedcom/baddatanotes.h"
#include "model/gedcom/loadreport.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/recordids.h"

#include <QFile>

using namespace GedioTest;

namespace {

class BadDataToNotes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        SetGedcomBadDataToNotes(true);
        FreeDataModel();
    }

    GedcomReadResult ReadBytes(const QByteArray &bytes)
    {
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(bytes, QStringLiteral("test.ged"), options, &result);
        return result;
    }

    static QString Report(const GedcomReadResult &r)
    {
        QFile file(r.reportPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The tags and values of a record's level-1 fields, in order.
    static QStringList Fields(const CDataNode *record)
    {
        QStringList out;
        for (CDataNode *n = record ? record->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) {
            QString text;
            n->GetText(text);
            out << n->GetFieldType()->Tag() + u' ' + text;
        }
        return out;
    }

    NullSink m_sink;
    QTemporaryDir m_dir;
};

const QByteArray kFile = "0 HEAD\n"
                         "1 GEDC\n2 VERS 5.5.1\n"
                         "1 CHAR UTF-8\n"
                         "0 @I1@ INDI\n"
                         "1 NAME Anna /Berg/\n"
                         "1 SEX F\n"
                         "1 FAMC the Berg family of Oslo\n"
                         "1 OCCU Weaver\n"
                         "1 FAMS the other Bergs\n"
                         "2 NOTE said so by her aunt\n"
                         "1 SEX Q\n"
                         "1 ASSO Uncle Per\n"
                         "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC @P1@\n2 SOUR Parish book\n"
                         "1 RESN nonsense\n"
                         "0 @I2@ INDI Carl Berg\n"
                         "1 SEX M\n"
                         "0 TRLR\n";

TEST_F(BadDataToNotes, ValuesNoFieldCanHoldBecomeNotesInTheirPlace)
{
    SetGedcomBadDataToNotes(true);
    const GedcomReadResult r = ReadBytes(kFile);
    EXPECT_EQ(Fields(FindRecordById(0, 1)),
              QStringList({QStringLiteral("NAME Anna /Berg/"), QStringLiteral("SEX Female"),
                           QStringLiteral("NOTE2 Sex: Q"), QStringLiteral("OCCU Weaver"), QStringLiteral("BIRT "),
                           QStringLiteral("NOTE2 Parents' Family: the Berg family of Oslo"),
                           // Its own note below it keeps it where the reader put it.
                           QStringLiteral("FAMS the other Bergs"), QStringLiteral("ASSO Uncle Per"),
                           QStringLiteral("NOTE2 Restriction: nonsense")}));
    // The record line's value: a note of the record, not lost.
    EXPECT_TRUE(Fields(FindRecordById(0, 2)).contains(QStringLiteral("NOTE2 INDI: Carl Berg")));
    const QString report = Report(r);
    for (const char *line : {"@I1@: the value of SEX is moved into a note: Q",
                             "@I1@: the value of FAMC is moved into a note: the Berg family of Oslo",
                             "The value of a INDI record is moved into a note: Carl Berg"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line << "\n" << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("FAMS is moved")));
}

// Off, the values stay in the fields of their tags as the reader keeps them,
// and nothing is moved into a note (the record line's value is left out, as
// the report says).
TEST_F(BadDataToNotes, SwitchedOff_ValuesStayWhereTheReaderKeepsThem)
{
    SetGedcomBadDataToNotes(false);
    const GedcomReadResult r = ReadBytes(kFile);
    const QStringList anna = Fields(FindRecordById(0, 1));
    for (const char *field : {"SEX Q", "FAMC the Berg family of Oslo", "RESN nonsense", "FAMS the other Bergs"})
        EXPECT_TRUE(anna.contains(QString::fromUtf8(field))) << field << " in " << anna.join(u'|').toStdString();
    EXPECT_FALSE(anna.join(u'|').contains(QStringLiteral("NOTE2"))) << anna.join(u'|').toStdString();
    EXPECT_TRUE(Report(r).contains(QStringLiteral("The value of a INDI record is not read: Carl Berg")));
}

} // namespace
