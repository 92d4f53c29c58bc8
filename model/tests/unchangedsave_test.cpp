// A save of a file nobody edited writes the file it read. A file this program
// wrote comes back line for line but for the header's date and time and its
// FILE line, which names the path the file is saved to. Another program's file
// differs only by what the load repaired, each repair named in the load report.
// An edit stamps only the records it changed.

#include "gedcomio_fixture.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomopen.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

using namespace GedioTest;

namespace {

// The lines of a GEDCOM text, without their line ends.
QStringList LinesOf(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines without the header's date and time (they name the moment of the
// save) and its FILE line (the path the file is saved to), which goes to *file.
QStringList WithoutDateTimeAndFile(const QStringList &lines, QString *file = nullptr)
{
    QStringList out;
    bool inHeader = false, inDate = false;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("0 ")))
            inHeader = l == QLatin1String("0 HEAD");
        if (inHeader && l.startsWith(QLatin1String("1 ")))
            inDate = l.startsWith(QLatin1String("1 DATE"));
        if (inHeader && (inDate || l.startsWith(QLatin1String("1 FILE")))) {
            if (file && l.startsWith(QLatin1String("1 FILE ")))
                *file = l.mid(7);
            continue;
        }
        out << l;
    }
    return out;
}

// The lines without the header fields the writer writes for itself: the
// writing program, the date and time, the file, the GEDCOM form and the charset.
QStringList WithoutOwnedHeaderFields(const QStringList &lines)
{
    QStringList out;
    bool inHeader = false, owned = false;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("0 ")))
            inHeader = l == QLatin1String("0 HEAD");
        if (inHeader && l.startsWith(QLatin1String("1 "))) {
            const QString tag = l.section(u' ', 1, 1);
            owned = tag == QLatin1String("SOUR") || tag == QLatin1String("DATE") || tag == QLatin1String("FILE") ||
                    tag == QLatin1String("GEDC") || tag == QLatin1String("CHAR");
        }
        if (!(inHeader && owned))
            out << l;
    }
    return out;
}

// What turns a into b, line by line: "- line" for a line of a that b lacks,
// "+ line" for a line b adds, in the order of the files.
QStringList LineDiff(const QStringList &a, const QStringList &b)
{
    const qsizetype n = a.size(), m = b.size();
    std::vector<std::vector<int>> common(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[size_t(i)][size_t(j)] = a[i] == b[j] ? common[size_t(i + 1)][size_t(j + 1)] + 1
                                                        : std::max(common[size_t(i + 1)][size_t(j)],
                                                                   common[size_t(i)][size_t(j + 1)]);
    QStringList out;
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j < m && (i == n || common[size_t(i)][size_t(j + 1)] >= common[size_t(i + 1)][size_t(j)])) {
            out << QStringLiteral("+ ") + b[j++];
        } else {
            out << QStringLiteral("- ") + a[i++];
        }
    }
    return out;
}

QString Joined(const QStringList &lines)
{
    return lines.join(u'\n');
}

// The program's whole model (record and link classes, load passes), a file
// opened as the program opens it, the tree written as a save writes it.
class UnchangedSave : public GedioOpenTestBase
{
protected:
    void TearDown() override
    {
        SetGedcomFamiliesFirst(false);
        SetGedcomSaveUtf16(false);
        GedioOpenTestBase::TearDown();
    }

    // The tree as a save to realPath writes it (UTF-8, CR LF).
    QByteArray Save(const QString &realPath)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        EXPECT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        GedcomWriteSettings settings;
        settings.realPath = realPath;
        EXPECT_TRUE(WriteGedcomTree(stream, settings));
        stream.close();
        return buffer.data();
    }

};

QString SourcePath(const char *relative)
{
    return QStringLiteral(LINDOREL_SOURCE_DIR "/") + QString::fromUtf8(relative);
}

} // namespace

// Catches the first save rewriting lines nobody edited in the program's own
// files (the sample project, as the build installs it, and a file as this
// program wrote it before): place records turned from "1 TEXT" into their
// record line, record kinds put in another order, notes put after the
// sample's citations and pictures, header fields moved, the program's version
// cut short. Only the date and time differ, and the FILE line names the path
// saved to, in the form (relative or absolute) the file's own line had.
TEST_F(UnchangedSave, ProgramsOwnFiles_WrittenAsRead)
{
    // A file as this program wrote it before: places with their name on the
    // record line, repositories before sources, the submitter after the charset.
    const QString written = WriteTempFile(
        QStringLiteral("written.ged"),
        "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0.7\r\n2 NAME Lindorel\r\n1 DEST ANY\r\n1 DATE 1 MAY 2026\r\n"
        "2 TIME 10:00:00\r\n1 SUBM @U1@\r\n1 FILE /home/ann/Ann.ged\r\n1 COPR Ann Lee\r\n1 GEDC\r\n2 VERS 5.5.1\r\n"
        "2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n1 LANG English\r\n"
        "0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 BIRT\r\n2 PLAC York\r\n1 SOUR @S1@\r\n1 NOTE @N1@\r\n"
        "0 @R1@ REPO\r\n1 NAME York Archive\r\n"
        "0 @S1@ SOUR\r\n1 TITL Parish register\r\n1 REPO @R1@\r\n"
        "0 @N1@ NOTE Ann kept the register.\r\n"
        "0 @U1@ SUBM\r\n1 NAME Ann Lee\r\n"
        "0 @P1@ _PLAC York\r\n1 LATLONG N53.959000 W1.081500\r\n"
        "0 TRLR\r\n");
    const QString files[] = {
        SourcePath("data/sample/Lindorel Sample Project/Lindorel Sample Project.qk_data/Lindorel Sample Project.ged"),
        written,
    };
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const GedcomOpenResult opened = Open(path);
        ASSERT_EQ(opened.read.status, 0) << m_report.toStdString();
        EXPECT_FALSE(opened.foreignFile);
        EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
        const QStringList read = LinesOf(GedioTest::ReadBytes(path));
        QString file;
        const QStringList written = LinesOf(Save(path));
        const QStringList diff = LineDiff(WithoutDateTimeAndFile(read), WithoutDateTimeAndFile(written, &file));
        EXPECT_TRUE(diff.isEmpty()) << Joined(diff).toStdString();
        // The FILE line names the file saved in the form the file had: the
        // sample names itself by its file name, the other by its full path.
        const bool relative = read.filter(QRegularExpression(QStringLiteral("^1 FILE /"))).isEmpty();
        EXPECT_EQ(file, relative ? QFileInfo(path).fileName() : path);
        // The header's date and time are the save's own.
        EXPECT_EQ(written.filter(QRegularExpression(QStringLiteral("^1 DATE \\d+ [A-Z]{3} \\d{4}$"))).size(), 1);
        EXPECT_EQ(written.filter(QRegularExpression(QStringLiteral("^2 TIME \\d\\d:\\d\\d:\\d\\d$"))).size(), 1);
    }
}

// Catches the first save of another program's file changing what the load
// did not repair, or a repair the load report does not name: each file of the
// real-file round trip (model/tests/data/gedio/keeps/) differs from its first
// save only by the lines of its repairs (the header's own fields aside: the
// writer names itself, the time and the path), and the report names each.
TEST_F(UnchangedSave, OtherProgramsFiles_DifferOnlyByTheNamedRepairs)
{
    const struct
    {
        const char *file;
        std::vector<const char *> diff;       // "- line" read, "+ line" written, in file order
        std::vector<const char *> reported;   // pieces of the load report, one per repair
    } cases[] = {
        // The family's marriage read after its children goes before them.
        {"date_order.ged",
         {"+ 1 MARR", "+ 2 DATE 1605", "- 1 MARR", "- 2 DATE 1605"},
         {"@F1@ FAM: MARR is put before CHIL, in the order this program keeps the fields"}},
        // A person's own note read before the birth goes after it; the report
        // names both by the tags the file has (it said "NOTE2", the name of
        // the note's field type).
        {"note_order.ged",
         {"- 1 NOTE Kept the parish register.", "+ 1 NOTE Kept the parish register."},
         {"@I1@ INDI: BIRT is put before NOTE, in the order this program keeps the fields"}},
        // John, husband of unknown sex, is taken as a man.
        {"partner_sex.ged", {"+ 1 SEX M", "- 1 SEX U"}, {"Family @F1@: partner roles set by sex"}},
        {"link_back.ged",
         {"+ 1 FAMC @F1@", "- 1 CHIL @I3@", "+ 1 CHIL @I3@"},
         {"@I3@ FAMC @F1@: the link back was added", "@F1@ FAM: MARR is put before CHIL"}},
        {"listed_twice.ged",
         {"- 1 CHIL @I3@", "- 1 CHIL @I3@", "+ 1 CHIL @I3@"},
         {"@F1@ CHIL @I3@ was listed twice; merged into the first", "@F1@ FAM: MARR is put before CHIL"}},
        // A third partner goes with the partner of the other role into a
        // family of their own.
        {"third_partner.ged",
         {"+ 1 FAMS @F2@", "+ 1 FAMS @F2@", "- 1 FAMS @F1@", "- 1 WIFE @I4@", "+ 0 @F2@ FAM", "+ 1 HUSB @I1@",
          "+ 1 WIFE @I4@"},
         {"Family @F1@ already has two partners: WIFE @I4@ is put with HUSB @I1@ in a family of their own, @F2@"}},
        // A pointer to a missing record is kept as it is (and reported).
        {"missing_record.ged", {}, {"Pointer to a missing record @F9@ is kept"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = FixturePath(QStringLiteral("keeps/") + QString::fromLatin1(c.file));
        const GedcomOpenResult opened = Open(path);
        ASSERT_EQ(opened.read.status, 0) << m_report.toStdString();
        EXPECT_TRUE(opened.foreignFile);
        const QStringList diff = LineDiff(WithoutOwnedHeaderFields(LinesOf(GedioTest::ReadBytes(path))),
                                          WithoutOwnedHeaderFields(LinesOf(Save(path))));
        QStringList expected;
        for (const char *line : c.diff)
            expected << QString::fromUtf8(line);
        EXPECT_EQ(Joined(diff).toStdString(), Joined(expected).toStdString());
        for (const char *piece : c.reported)
            EXPECT_TRUE(m_report.contains(QString::fromUtf8(piece))) << piece << "\n" << m_report.toStdString();
        // Every entry of the report is one of the repairs listed.
        EXPECT_EQ(m_report.count(QStringLiteral("\nLine ")) + m_report.count(QStringLiteral("\nNote: ")) +
                      m_report.count(QStringLiteral("\nWarning: ")),
                  qsizetype(c.reported.size()))
            << m_report.toStdString();
    }
}

namespace {

// The records ("@I1@") of a GEDCOM text that carry a change stamp.
QStringList StampedRecords(const QStringList &lines)
{
    QStringList out;
    QString record;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("0 ")))
            record = l.section(u' ', 1, 1);
        else if (l == QLatin1String("1 CHAN") && !out.contains(record))
            out << record;
    }
    return out;
}

constexpr int kTypeWitnessLink = 3157;

} // namespace

// Catches a witness's own record stamped when he is added to someone's fact:
// only the record whose fact gains the witness changes (the witness keeps the
// link back in memory, not in his record), so only it gets a change stamp, and
// the file differs from the one read by that record's lines alone.
TEST_F(UnchangedSave, WitnessAdded_OnlyTheFactsRecordStamped)
{
    const QString path = WriteTempFile(QStringLiteral("witness.ged"),
                                       "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0.7\r\n2 NAME Lindorel\r\n1 DATE 1 MAY 2026\r\n"
                                       "2 TIME 10:00:00\r\n1 FILE /home/ann/Ann.ged\r\n1 GEDC\r\n2 VERS 5.5.1\r\n"
                                       "2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n"
                                       "0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 BIRT\r\n2 DATE 1850\r\n"
                                       "0 @I2@ INDI\r\n1 NAME Tom /Lee/\r\n"
                                       "0 TRLR\r\n");
    ASSERT_EQ(Open(path).read.status, 0);
    const QStringList read = LinesOf(GedioTest::ReadBytes(path));
    CRecordNode *ann = FindRecordById(0, 1);
    auto *tom = dynamic_cast<CIndRec *>(FindRecordById(0, 2));
    ASSERT_TRUE(ann && tom);
    CDataNode *birth = ann->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    auto *link = dynamic_cast<CWitnessLinkNode *>(birth->AddChildOfType(kTypeWitnessLink));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->LinkIndividual(tom));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(tom->GetWitnessBackLinks().size(), 1);

    const QStringList written = LinesOf(Save(path));
    EXPECT_EQ(Joined(StampedRecords(written)).toStdString(), "@I1@") << Joined(written).toStdString();
    // Ann's record gains the witness and the stamp; nothing else changes.
    for (const QString &line : LineDiff(WithoutDateTimeAndFile(read), WithoutDateTimeAndFile(written)))
        EXPECT_TRUE(line.startsWith(QLatin1String("+ 2 ")) || line.startsWith(QLatin1String("+ 1 CHAN")) ||
                    line.startsWith(QLatin1String("+ 3 ")))
            << line.toStdString();
}

// Catches the "File Out Families First" preference lost with the file's own
// order of record kinds: the families go before the individuals when it is
// on, the other kinds stay where the file had them.
TEST_F(UnchangedSave, FamiliesFirst_SwapsOnlyIndividualsAndFamilies)
{
    const QString path =
        WriteTempFile(QStringLiteral("kinds.ged"),
                      "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0.7\r\n1 CHAR UTF-8\r\n"
                      "0 @N1@ NOTE A note\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 FAMS @F1@\r\n"
                      "0 @S1@ SOUR\r\n1 TITL Register\r\n0 @F1@ FAM\r\n1 WIFE @I1@\r\n0 TRLR\r\n");
    const auto recordLines = [](const QStringList &lines) {
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String("0 @")))
                out << l;
        return out;
    };
    for (const bool familiesFirst : {false, true}) {
        SCOPED_TRACE(familiesFirst);
        SetGedcomFamiliesFirst(familiesFirst);
        ASSERT_EQ(Open(path).read.status, 0);
        const QStringList expected =
            familiesFirst ? QStringList{QStringLiteral("0 @N1@ NOTE A note"), QStringLiteral("0 @F1@ FAM"),
                                        QStringLiteral("0 @S1@ SOUR"), QStringLiteral("0 @I1@ INDI")}
                          : QStringList{QStringLiteral("0 @N1@ NOTE A note"), QStringLiteral("0 @I1@ INDI"),
                                        QStringLiteral("0 @S1@ SOUR"), QStringLiteral("0 @F1@ FAM")};
        EXPECT_EQ(Joined(recordLines(LinesOf(Save(path)))).toStdString(), Joined(expected).toStdString());
    }
}

// Catches "Save in UTF-16 file format" that changed nothing: the saved file
// starts with the UTF-16LE byte-order mark, says so in its header and opens
// again to the same records.
TEST_F(UnchangedSave, Utf16Preference_WritesUtf16AndReadsBackTheSame)
{
    const QString path =
        WriteTempFile(QStringLiteral("utf16.ged"),
                      "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0.7\r\n1 CHAR UTF-8\r\n"
                      "0 @I1@ INDI\r\n1 NAME Zoë /Łódź/\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n2 PLAC São Paulo\r\n"
                      "0 TRLR\r\n");
    ASSERT_EQ(Open(path).read.status, 0);
    const QStringList before = LinesOf(Save(path));
    SetGedcomSaveUtf16(true);
    const QString saved = QFileInfo(path).absolutePath() + QStringLiteral("/utf16-saved.ged");
    ASSERT_EQ(WriteGedcomFile(saved, path), 0);
    const QByteArray bytes = GedioTest::ReadBytes(saved);
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("1 CHAR UNICODE\r\n"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 NAME Zoë /Łódź/\r\n")));

    SetGedcomSaveUtf16(false);
    ASSERT_EQ(Open(saved).read.status, 0);
    QStringList after = LinesOf(Save(path));
    EXPECT_EQ(Joined(WithoutDateTimeAndFile(after)).toStdString(), Joined(WithoutDateTimeAndFile(before)).toStdString());
}

// "Re-output the current file's header record": the save writes the file's
// own header as it stands (another program's source with its version, its
// date, file name and a field of its own) instead of this program's; only
// CHAR follows the encoding really written. Off, this program's header.
TEST_F(UnchangedSave, ReoutputHeader_WritesTheFilesOwnHeaderRecord)
{
    const QString path = WriteTempFile(QStringLiteral("reoutput.ged"),
                                       "0 HEAD\r\n1 SOUR OTHERTREE\r\n2 VERS 3.2\r\n2 NAME Other Tree\r\n"
                                       "1 DATE 4 JUL 2001\r\n1 FILE family.ged\r\n1 GEDC\r\n2 VERS 5.5\r\n"
                                       "2 FORM LINEAGE-LINKED\r\n1 CHAR ANSEL\r\n1 NOTE Kept by hand\r\n"
                                       "0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n0 TRLR\r\n");
    ASSERT_EQ(Open(path).read.status, 0);
    const auto headerOf = [](const QStringList &lines) {
        QStringList header;
        for (int i = 1; i < lines.size() && !lines[i].startsWith(u'0'); ++i)
            header.append(lines[i]);
        return header;
    };
    // The project file's save (WriteGedcomFile) reads the choice.
    const QString saved = QFileInfo(path).absolutePath() + QStringLiteral("/reoutput-saved.ged");
    SetGedcomReoutputHeader(true);
    ASSERT_EQ(WriteGedcomFile(saved, path), 0);
    SetGedcomReoutputHeader(false);
    const QStringList kept = headerOf(LinesOf(GedioTest::ReadBytes(saved)));
    EXPECT_EQ(kept, (QStringList{QStringLiteral("1 SOUR OTHERTREE"), QStringLiteral("2 VERS 3.2"),
                                 QStringLiteral("2 NAME Other Tree"), QStringLiteral("1 DATE 4 JUL 2001"),
                                 QStringLiteral("1 FILE family.ged"), QStringLiteral("1 GEDC"),
                                 QStringLiteral("2 VERS 5.5"), QStringLiteral("2 FORM LINEAGE-LINKED"),
                                 QStringLiteral("1 CHAR UTF-8"), QStringLiteral("1 NOTE Kept by hand")}))
        << kept.join(u'|').toStdString();
    ASSERT_EQ(WriteGedcomFile(saved, path), 0);
    const QStringList own = headerOf(LinesOf(GedioTest::ReadBytes(saved)));
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(own.first(), QStringLiteral("1 SOUR LINDOREL"));
    EXPECT_TRUE(own.contains(QStringLiteral("1 NOTE Kept by hand")));
}
