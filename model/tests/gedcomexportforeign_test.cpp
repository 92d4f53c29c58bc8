// GEDCOM export for other programs and for this program's own versions: the
// submitter that GEDCOM 5.5.1 asks for (a SUBM record the header names), the
// source templates (only those the written sources follow, or none when their
// fields go into notes), the note text (no markup link table, private parts
// dropped or without their markers), with the record classes the program
// registers. The ordinary save is not touched by any of it.

#include "gedcomio_fixture.h"
#include "nodeclass_saver.h"

#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/filenode.h"
#include "model/records/linking.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"

#include <QRegularExpression>

using namespace GedioTest;

namespace {

// A small tree: one person with a marked-up inline note and a private
// hashtag, two sources (one following template T2), three templates.
const QByteArray kTree = "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0\n"
                         "0 @I1@ INDI\n1 NAME Ann /Lee/\n"
                         "1 NOTE <b>Important:</b> born at home [[#check ]]\n2 _FMT 1\n"
                         "1 SOUR @S1@\n2 PAGE entry 4\n"
                         "0 @I2@ INDI\n1 NAME Tom /Lee/\n"
                         "0 @S1@ SOUR\n1 TITL Parish register\n1 _SRCT @T2@\n"
                         "0 @S2@ SOUR\n1 TITL Family Bible\n"
                         "0 @T1@ _SRCT\n1 NAME Census\n"
                         "0 @T2@ _SRCT\n1 NAME Church register\n"
                         "0 @T3@ _SRCT\n1 NAME Will\n"
                         "0 TRLR\n";

GedcomExportSettings For(GedcomExportDestination destination)
{
    GedcomExportSettings s;
    s.SetDestination(destination);
    return s;
}

} // namespace

class GedcomExportForeign : public GedioTestBase
{
protected:
    void SetUp() override
    {
        m_saved.SaveAll(kClasses);
        m_savedLinkSink = &GetGedcomLinkSink();
        RegisterRecordNodeClasses();
        RegisterFileNodeClasses();
        GedioTestBase::SetUp();
    }
    void TearDown() override
    {
        GedioTestBase::TearDown();
        SetGedcomLinkSink(m_savedLinkSink);
        m_saved.Restore();
    }

    // The exported file's lines (CR LF split off).
    QStringList Export(const GedcomExportSettings &settings)
    {
        const QString path = TempPath(QStringLiteral("export.ged"));
        bool internal = true;
        QString error;
        EXPECT_EQ(ExportGedcomFile(path, settings, &internal, &error), 0) << error.toStdString();
        EXPECT_FALSE(internal);
        return QString::fromUtf8(GedioTest::ReadBytes(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The header's lines (up to the first record).
    static QStringList Header(const QStringList &lines)
    {
        QStringList out;
        for (const QString &l : lines) {
            if (l.startsWith(QLatin1String("0 ")) && l != QLatin1String("0 HEAD"))
                break;
            out << l;
        }
        return out;
    }

    static constexpr const char *kClasses[] = {
        "CIndRec",   "CFamRec",   "CAssocNode", "CAssocFamcNode", "CAssocChilNode", "CFileNode",
        "CFormatNode", "CKeywordsNode", "CNumberNode", "CAutoTitleNode", "CRectNode", "CObjNode",
        "CBlobNode", "CNoteRec",  "CObjRec",    "CSrcRec", "CWitnessLinkNode", "CMediaAnnotLinkNode",
        "CAssocNoteNode", "CCitationNode", "CPlaRec", "CRepRec", "CResNoteRec", "CSrtRec"};
    SavedNodeClasses m_saved;
    CGedcomLinkSink *m_savedLinkSink = nullptr;   // not owned
};

// Catches a file without the submitter GEDCOM 5.5.1 asks for, one whose
// header names a submitter the file lacks, or one that names a second one
// beside the tree's: the header's own submitter wins, else the first one;
// a tree without any gets one made for the file. The tree is not changed.
TEST_F(GedcomExportForeign, Submitter_NamedByTheHeaderAndPresent)
{
    struct Case
    {
        const char *name;
        const char *header;       // lines under HEAD
        const char *submitters;   // submitter records
        const char *named;        // the header's SUBM line
        const char *record;       // the record line of that submitter
        const char *recordName;   // its NAME line
    };
    const Case cases[] = {
        {"none: one made", "", "", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME Unknown"},
        {"first of the tree", "", "0 @U2@ SUBM\n1 NAME Jo Lee\n0 @U3@ SUBM\n1 NAME Al Lee\n", "1 SUBM @U2@",
         "0 @U2@ SUBM", "1 NAME Jo Lee"},
        {"the header's own", "1 SUBM @U3@\n", "0 @U2@ SUBM\n1 NAME Jo Lee\n0 @U3@ SUBM\n1 NAME Al Lee\n",
         "1 SUBM @U3@", "0 @U3@ SUBM", "1 NAME Al Lee"},
        {"header names a missing one", "1 SUBM @U9@\n", "0 @U4@ SUBM\n1 NAME Jo Lee\n", "1 SUBM @U4@",
         "0 @U4@ SUBM", "1 NAME Jo Lee"},
    };
    for (const GedcomExportDestination d : {GedcomExportDestination::OtherPrograms, GedcomExportDestination::ThisProgram})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(int(d));
            ReadBytes(QByteArray("0 HEAD\n") + c.header + "0 @I1@ INDI\n1 NAME Ann /Lee/\n" + c.submitters + "0 TRLR\n");
            const QByteArray saved = WriteToBytes();
            const QStringList lines = Export(For(d));
            const QStringList header = Header(lines);
            EXPECT_EQ(header.filter(QRegularExpression(QStringLiteral("^1 SUBM"))), QStringList{c.named})
                << lines.join(u'|').toStdString();
            const qsizetype at = lines.indexOf(QString::fromLatin1(c.record));
            ASSERT_GE(at, 0) << lines.join(u'|').toStdString();
            EXPECT_EQ(lines.value(at + 1), QString::fromLatin1(c.recordName));
            EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^0 @U\\d+@ SUBM$"))).size(),
                      QByteArray(c.submitters).count(" SUBM\n") + (c.submitters[0] ? 0 : 1));
            // The export leaves the tree as it was: the save writes what it wrote before.
            EXPECT_EQ(WriteToBytes(), saved);
        }
}

// Catches the submitter lost on the way back: the exported file reads in with
// the header's link pointing at the submitter record.
TEST_F(GedcomExportForeign, Submitter_ReadsBackLinked)
{
    ReadBytes(kTree);
    const QString path = TempPath(QStringLiteral("export.ged"));
    ASSERT_EQ(ExportGedcomFile(path, For(GedcomExportDestination::OtherPrograms)), 0);
    const GedcomReadResult r = ReadBytes(GedioTest::ReadBytes(path));
    EXPECT_EQ(r.status, 0);
    CRecordNode *submitter = FindRecordById(int(RecordKind::Submitter), 1);
    ASSERT_NE(submitter, nullptr);
    const CDataNode *header = CDataNode::GetRecordRoot(int(RecordKind::Header))->GetFirstChild();
    ASSERT_NE(header, nullptr);
    const CDataNode *link = header->FindChildByTag(QStringLiteral("SUBM"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLinkedRecord(), submitter);
}

// Catches every template of the tree written into a file for another program
// (a standard collection is about a thousand lines), a used one left out, or
// a pointer to a template the file lacks; this program's own versions keep
// them all.
TEST_F(GedcomExportForeign, Templates_OnlyTheUsedOnesForOtherPrograms)
{
    struct Case
    {
        GedcomExportDestination destination;
        int sourceRecords;
        QStringList written;   // template records in the file
        bool pointer;          // the source's "1 _SRCT @T2@"
    };
    const QStringList all = {QStringLiteral("0 @T1@ _SRCT"), QStringLiteral("0 @T2@ _SRCT"),
                             QStringLiteral("0 @T3@ _SRCT")};
    const Case cases[] = {
        {GedcomExportDestination::OtherPrograms, 0, {QStringLiteral("0 @T2@ _SRCT")}, true},
        {GedcomExportDestination::OtherPrograms, 1, {}, false},
        {GedcomExportDestination::OtherPrograms, 2, {}, false},
        {GedcomExportDestination::ThisProgram, 0, all, true},
        {GedcomExportDestination::ThisProgram, 1, all, true},
        {GedcomExportDestination::ThisProgramV6, 0, all, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.destination));
        SCOPED_TRACE(c.sourceRecords);
        // The source's data fields are its own values, not the template's:
        // every export keeps them, as the source writer writes every field.
        QByteArray tree = kTree;
        tree.replace("1 _SRCT @T2@\n", "1 _SRCT @T2@\n1 _SDATA TX-AUTHOR Jane Doe\n");
        ReadBytes(tree);
        GedcomExportSettings settings = For(c.destination);
        settings.sourceRecordsOption = c.sourceRecords;
        const QStringList lines = Export(settings);
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^0 @T\\d+@ _SRCT$"))), c.written)
            << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("1 _SDATA TX-AUTHOR Jane Doe"))) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.contains(QStringLiteral("1 _SRCT @T2@")), c.pointer) << lines.join(u'|').toStdString();
        // Both sources are there whatever happens to the templates.
        EXPECT_TRUE(lines.contains(QStringLiteral("0 @S1@ SOUR")));
        EXPECT_TRUE(lines.contains(QStringLiteral("0 @S2@ SOUR")));
    }
    // The save keeps every template.
    ReadBytes(kTree);
    const QString saved = QString::fromUtf8(WriteToBytes());
    for (const QString &t : all)
        EXPECT_TRUE(saved.contains(t + QStringLiteral("\r\n")));
}

// Catches a marked-only export that drops the submitter or the template its
// marked source follows (neither is marked), or writes the unused ones.
TEST_F(GedcomExportForeign, MarkedOnly_KeepsSubmitterAndUsedTemplate)
{
    ReadBytes(QByteArray(kTree).replace("0 TRLR\n", "0 @U1@ SUBM\n1 NAME Jo Lee\n0 TRLR\n"));
    FindRecordById(int(RecordKind::Individual), 1)->SetFlag(kNodeMarked);
    FindRecordById(int(RecordKind::Source), 1)->SetFlag(kNodeMarked);
    for (const GedcomExportDestination d : {GedcomExportDestination::OtherPrograms, GedcomExportDestination::ThisProgram}) {
        SCOPED_TRACE(int(d));
        GedcomExportSettings settings = For(d);
        settings.markedOnly = true;
        const QStringList lines = Export(settings);
        EXPECT_TRUE(lines.contains(QStringLiteral("0 @U1@ SUBM"))) << lines.join(u'|').toStdString();
        EXPECT_TRUE(Header(lines).contains(QStringLiteral("1 SUBM @U1@")));
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^0 @T\\d+@ _SRCT$"))),
                  QStringList{QStringLiteral("0 @T2@ _SRCT")});
        EXPECT_TRUE(lines.contains(QStringLiteral("1 _SRCT @T2@")));
        EXPECT_FALSE(lines.contains(QStringLiteral("0 @I2@ INDI")));
        EXPECT_FALSE(lines.contains(QStringLiteral("0 @S2@ SOUR")));
    }
}

// Catches a plain-text file that still carries the markup's link table or
// this program's private markers: for another program a kept private part
// loses its "[[" and "]]", an excluded one goes with its text; this program
// keeps the markers; without plain text the markup's lines stay.
TEST_F(GedcomExportForeign, InlineNotes_PlainTextAndPrivateParts)
{
    struct Case
    {
        GedcomExportDestination destination;
        bool plain;
        bool excludePrivate;
        const char *tail;   // how the note ends
        bool formatLine;    // "2 _FMT 1" under it
    };
    const Case cases[] = {
        {GedcomExportDestination::OtherPrograms, true, false, "born at home #check ", false},
        {GedcomExportDestination::OtherPrograms, true, true, "born at home ", false},
        {GedcomExportDestination::ThisProgram, true, false, "born at home [[#check ]]", false},
        {GedcomExportDestination::ThisProgram, false, false, "born at home [[#check ]]", true},
        {GedcomExportDestination::OtherPrograms, false, true, "born at home ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.destination));
        SCOPED_TRACE(c.plain);
        SCOPED_TRACE(c.excludePrivate);
        ReadBytes(kTree);
        GedcomExportSettings settings = For(c.destination);
        settings.notesToPlainText = c.plain;
        settings.excludePrivateNotes = c.excludePrivate;
        const QStringList lines = Export(settings);
        const QStringList notes = lines.filter(QRegularExpression(QStringLiteral("^1 NOTE ")));
        ASSERT_EQ(notes.size(), 1) << lines.join(u'|').toStdString();
        EXPECT_TRUE(notes.first().endsWith(QLatin1String(c.tail))) << notes.first().toStdString();
        EXPECT_EQ(lines.contains(QStringLiteral("2 _FMT 1")), c.formatLine) << lines.join(u'|').toStdString();
        // The citation under the person stays.
        EXPECT_TRUE(lines.contains(QStringLiteral("1 SOUR @S1@")));
    }
    // The switches are off again: a save writes the note as stored.
    const QString saved = QString::fromUtf8(WriteToBytes());
    EXPECT_TRUE(saved.contains(QStringLiteral("born at home [[#check ]]\r\n2 _FMT 1\r\n"))) << saved.toStdString();
}

// Catches a destination that does not survive the stored settings, or the
// earlier key for the old media layout read as nothing.
TEST(GedcomExportSettingsDestination, TextRoundTrip)
{
    for (const GedcomExportDestination d : {GedcomExportDestination::OtherPrograms, GedcomExportDestination::ThisProgram,
                                            GedcomExportDestination::ThisProgramV6}) {
        GedcomExportSettings s;
        s.SetDestination(d);
        const GedcomExportSettings back = GedcomExportSettings::FromText(s.ToText());
        EXPECT_EQ(back.destination, d);
        EXPECT_EQ(back.notesToPlainText, d == GedcomExportDestination::OtherPrograms);
    }
    EXPECT_EQ(GedcomExportSettings::FromText(QStringLiteral("OldMediaLayout=1\n")).destination,
              GedcomExportDestination::ThisProgramV6);
    EXPECT_EQ(GedcomExportSettings::FromText(QStringLiteral("Destination=7\n")).destination,
              GedcomExportDestination::OtherPrograms);
}

// Catches research notes (written by the writer's own note path) keeping this
// program's private markers in a file for another program, or a private part
// written although the export leaves private text out.
TEST_F(GedcomExportForeign, ResearchNotes_PrivatePartsAsOtherNotes)
{
    struct Case
    {
        GedcomExportDestination destination;
        bool excludePrivate;
        const char *line;
    };
    const Case cases[] = {
        {GedcomExportDestination::OtherPrograms, false, "0 @E1@ _RNOT Ask aunt again"},
        {GedcomExportDestination::OtherPrograms, true, "0 @E1@ _RNOT Ask again"},
        {GedcomExportDestination::ThisProgram, false, "0 @E1@ _RNOT Ask [[aunt ]]again"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ReadBytes("0 HEAD\n0 @E1@ _RNOT Ask [[aunt ]]again\n0 TRLR\n");
        GedcomExportSettings settings = For(c.destination);
        settings.excludePrivateNotes = c.excludePrivate;
        const QStringList lines = Export(settings);
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line))) << lines.join(u'|').toStdString();
    }
}
