// GEDCOM export: every charset reads back, marked-only exports leave out the
// other records and the links to them, the options reach the writers, and the
// export state is reset afterwards.

#include "gedcomio_fixture.h"

#include "model/gedcom/gedcomexport.h"
#include "model/tree/recordids.h"
#include "model/schema/schematypeids.h"
#include "model/records/filenode.h"
#include "model/records/linking.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "nodeclass_saver.h"

#include <QRegularExpression>

using namespace GedioTest;

class GedcomExport : public GedioTestBase
{
protected:
    QByteArray Export(const GedcomExportSettings &settings, int *cause = nullptr)
    {
        const QString path = TempPath(QStringLiteral("export.ged"));
        bool internal = true;
        QString error;
        const int c = ExportGedcomFile(path, settings, &internal, &error);
        EXPECT_FALSE(internal);
        if (cause)
            *cause = c;
        else
            EXPECT_EQ(c, 0) << error.toStdString();
        return GedioTest::ReadBytes(path);
    }
};

// Each of the nine format choices writes its CHAR word and reads back to the
// same names (ASCII and ANSI keep the letters they can hold).
TEST_F(GedcomExport, EveryFormat_ReadsBack)
{
    struct Case
    {
        int index;
        const char *charWord;
        const char *name;   // as read back
    };
    const Case cases[] = {
        {0, "ANSI", "José /Müller/"},     {1, "UNICODE", "Łukasz /Dvořák/"}, {2, "UNICODE", "Łukasz /Dvořák/"},
        {3, "UNICODE", "Łukasz /Dvořák/"}, {4, "UNICODE", "Łukasz /Dvořák/"}, {5, "UTF-8", "Łukasz /Dvořák/"},
        {6, "UTF-8", "Łukasz /Dvořák/"},   {7, "ANSEL", "Łukasz /Dvořák/"},   {8, "ASCII", "Jose /Muller/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const bool latin1 = c.index == 0 || c.index == 8;
        ReadBytes(QByteArray("0 HEAD\n0 @I1@ INDI\n1 NAME ") +
                  (latin1 ? QByteArray("José /Müller/") : QByteArray("Łukasz /Dvořák/")) + "\n0 TRLR\n");
        GedcomExportSettings settings;
        settings.formatIndex = c.index;
        const QByteArray bytes = Export(settings);
        GedcomStream s;
        s.openReadBytes(bytes);
        GedcomLine line;
        QString charLine;
        while (s.readLine(line))
            if (line.tag == u"CHAR")
                charLine = line.value.toString();
        EXPECT_EQ(charLine, QLatin1String(c.charWord));
        const GedcomReadResult r = ReadBytes(bytes);
        EXPECT_EQ(r.status, 0);
        CRecordNode *i1 = FindRecordById(0, 1);
        ASSERT_NE(i1, nullptr);
        // The name's display form drops the slashes and may upper-case the surname.
        const QString name = RawText(i1->FindChildByTag(QStringLiteral("NAME"))).remove(u'/').simplified();
        const QString expected = QString::fromUtf8(c.name).remove(u'/').simplified();
        EXPECT_EQ(name.compare(expected, Qt::CaseInsensitive), 0) << name.toStdString();
    }
}

// Only marked records are written, and links to unmarked records are left out.
TEST_F(GedcomExport, MarkedOnly_LeavesOutOthersAndTheirLinks)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 FAMS @F1@\n1 ASSO @I2@\n0 @I2@ INDI\n1 NAME Hidden\n"
              "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
    FindRecordById(0, 1)->SetFlag(kNodeMarked);
    FindRecordById(1, 1)->SetFlag(kNodeMarked);
    GedcomExportSettings settings;
    settings.markedOnly = true;
    const QString out = QString::fromUtf8(Export(settings));
    EXPECT_TRUE(out.contains(QStringLiteral("0 @I1@ INDI")));
    EXPECT_TRUE(out.contains(QStringLiteral("1 FAMS @F1@")));
    EXPECT_FALSE(out.contains(QStringLiteral("@I2@"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Hidden")));
    EXPECT_FALSE(GetGedcomExportState().running);
    EXPECT_FALSE(GetGedcomExportState().markedOnly);
}

// "Exclude [[private]] notes" removes the private parts of note texts; without
// the option they stay.
TEST_F(GedcomExport, ExcludePrivateNotes)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 NOTE public [[secret]] text\n0 TRLR\n");
    GedcomExportSettings settings;
    EXPECT_TRUE(Export(settings).contains("secret"));
    settings.excludePrivateNotes = true;
    const QByteArray out = Export(settings);
    EXPECT_FALSE(out.contains("secret")) << out.toStdString();
    EXPECT_TRUE(out.contains("public"));
}

// A note's own citations under "_TEXT" as a rewriting export keeps them: no
// in-text citation with its link id once the text is plain, no citation of a
// source the export leaves out, a citation written as text always. For the
// bare tree's note record and for the note record class.
TEST_F(GedcomExport, NoteCitations_Filtered)
{
    for (const bool recordClasses : {false, true}) {
        SCOPED_TRACE(recordClasses ? "CNoteRec" : "plain record");
        SavedNodeClasses saved;
        CGedcomLinkSink *savedLinks = &GetGedcomLinkSink();
        if (recordClasses) {
            saved.SaveAll(std::initializer_list<const char *>{
                "CIndRec", "CFamRec", "CAssocNode", "CAssocFamcNode", "CAssocChilNode", "CFileNode", "CFormatNode",
                "CKeywordsNode", "CNumberNode", "CAutoTitleNode", "CRectNode", "CObjNode", "CBlobNode", "CNoteRec",
                "CObjRec", "CSrcRec", "CWitnessLinkNode", "CMediaAnnotLinkNode", "CAssocNoteNode", "CCitationNode",
                "CPlaRec", "CRepRec", "CResNoteRec", "CSrtRec"});
            RegisterRecordNodeClasses();
            RegisterFileNodeClasses();
        }
        ReadBytes("0 HEAD\n0 @N1@ NOTE Some [[hidden]] text\n1 _TEXT\n2 SOUR @S1@\n3 PAGE kept page\n"
                  "2 SOUR @S1@\n3 _LKID 4\n2 SOUR @S2@\n3 PAGE gone page\n2 SOUR Plain source text\n"
                  "0 @S1@ SOUR\n1 TITL Kept\n0 @S2@ SOUR\n1 TITL Gone\n0 TRLR\n");
        ASSERT_NE(FindRecordById(2, 1), nullptr);
        ASSERT_NE(FindRecordById(3, 1), nullptr);
        EXPECT_EQ(recordClasses, FindRecordById(2, 1)->GetClassName() == QLatin1String("CNoteRec"));
        FindRecordById(2, 1)->SetFlag(kNodeMarked);
        FindRecordById(3, 1)->SetFlag(kNodeMarked);
        struct Case { bool plain; bool excludePrivate; bool inTextKept; };
        const Case cases[] = {{true, false, false}, {true, true, false}, {false, true, true}};
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "plain " << c.plain << ", private left out " << c.excludePrivate);
            GedcomExportSettings settings;
            settings.markedOnly = true;
            settings.notesToPlainText = c.plain;
            settings.excludePrivateNotes = c.excludePrivate;
            const QString out = QString::fromUtf8(Export(settings)).remove(u'\r');
            EXPECT_TRUE(out.contains(QStringLiteral("2 SOUR @S1@\n3 PAGE kept page"))) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("2 SOUR Plain source text")));
            EXPECT_FALSE(out.contains(QStringLiteral("gone page")));
            EXPECT_FALSE(out.contains(QRegularExpression(QStringLiteral("\\d SOUR\\s*\\n"))));
            EXPECT_EQ(out.contains(QStringLiteral("_LKID")), c.inTextKept);
        }
        if (recordClasses) {
            saved.Restore();
            SetGedcomLinkSink(savedLinks);
        }
    }
}

// An unknown format index is an error, and nothing is written.
TEST_F(GedcomExport, BadFormat_Refused)
{
    GedcomExportSettings settings;
    settings.formatIndex = 42;
    int cause = 0;
    Export(settings, &cause);
    EXPECT_NE(cause, 0);
    EXPECT_FALSE(QFile::exists(TempPath(QStringLiteral("export.ged"))));
}

// The exported header's FILE line of a file for this program names the file
// the export wrote, by its full path, whatever the loaded header named (or
// when it named nothing): never the file the tree was read from. A header that
// named itself by its file name alone keeps that form, as a save does. (A file
// for another program names itself by its file name: gedcomexportothers_test.)
TEST_F(GedcomExport, HeaderFileLine_NamesTheExportedFile)
{
    const QString target = TempPath(QStringLiteral("export.ged"));
    const struct
    {
        const char *stored;   // the loaded header's FILE line (null: none)
        bool nameOnly;        // expected: the file name alone
    } cases[] = {
        {nullptr, false},
        {"/home/someone/trees/original.ged", false},
        {"C:\\Users\\someone\\original.ged", false},
        {"original.ged", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no FILE line)");
        QByteArray input = "0 HEAD\n1 SOUR OTHER\n";
        if (c.stored)
            input += QByteArray("1 FILE ") + c.stored + "\n";
        ReadBytes(input + "1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n");
        GedcomExportSettings settings;
        settings.formatIndex = 5;
        settings.destination = GedcomExportDestination::ThisProgram;
        QStringList fileLines;
        bool inHead = false;
        QByteArray bytes = Export(settings);
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        for (const QByteArray &line : bytes.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.startsWith("0 "))
                inHead = l == "0 HEAD";
            else if (inHead && l.startsWith("1 FILE"))
                fileLines << QString::fromUtf8(l.mid(7));
        }
        EXPECT_EQ(fileLines, QStringList{c.nameOnly ? QStringLiteral("export.ged") : target});
    }
}

// The settings survive their text form; bad or unknown values keep defaults.
TEST(GedcomExportSettingsText, RoundTripAndBadValues)
{
    GedcomExportSettings s;
    s.formatIndex = 7;
    s.excludePrivateNotes = true;
    s.sourceRecordsOption = 2;
    s.mediaRecordsOption = 2;
    s.markedOnly = true;
    const GedcomExportSettings back = GedcomExportSettings::FromText(s.ToText());
    EXPECT_EQ(back.formatIndex, 7);
    EXPECT_TRUE(back.excludePrivateNotes);
    EXPECT_EQ(back.sourceRecordsOption, 2);
    EXPECT_EQ(back.mediaRecordsOption, 2);
    EXPECT_TRUE(back.markedOnly);
    const GedcomExportSettings bad =
        GedcomExportSettings::FromText(QStringLiteral("Format=99\nMediaRecords=x\nNoSuchKey=1\nFileTag=2\n"));
    EXPECT_EQ(bad.formatIndex, 5);
    EXPECT_EQ(bad.mediaRecordsOption, 0);
    EXPECT_EQ(bad.fileTagSetting, 2);
}
