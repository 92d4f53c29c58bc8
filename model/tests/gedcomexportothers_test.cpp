// What a file exported for another program holds of this computer and of this
// program: the event places carry their coordinates as GEDCOM 5.5.1 has them
// (PLAC > MAP > LATI, LONG), the media are copied beside the file and named
// relative to it (or, when linked, by their full paths), the header names the
// file by its name alone and holds none of this program's own header fields.
// An export for this program keeps its own form.

#include "gedcomio_fixture.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/stream/gedcomstream.h"
#include "model/records/mediaobject.h"

#include <QDir>
#include <QRegularExpression>

using namespace GedioTest;

namespace ExportOthersTest {

namespace {

const QByteArray kOthersTree = "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0\n1 FILE /home/someone/trees/family.ged\n"
                         "1 _FILEID 0123456789ABCDEF\n1 _ACIT\n2 SOUR @S1@\n1 CHAR UTF-8\n1 _ROOT @I1@\n"
                         "0 @I1@ INDI\n1 NAME Anna /Meier/\n1 BIRT\n2 DATE 1921\n2 PLAC Zürich, Schweiz\n"
                         "1 DEAT\n2 DATE 1990\n2 PLAC Kraków\n3 MAP\n4 LATI N50.0\n4 LONG E19.9\n"
                         "1 RESI\n2 PLAC Nowhere\n"
                         "1 OBJE @O1@\n1 OBJE @O2@\n"
                         "0 @S1@ SOUR\n1 TITL Register\n"
                         "0 @O1@ OBJE\n1 FILE Media/p1.jpg\n2 FORM jpg\n1 TITL Anna\n"
                         "0 @O2@ OBJE\n1 FILE Other/p1.jpg\n2 FORM jpg\n1 TITL Anna again\n"
                         "0 @P1@ _PLAC\n1 TEXT Zürich, Schweiz\n1 LATLONG N47.376900 E8.541700\n"
                         "0 @P2@ _PLAC\n1 TEXT Kraków\n1 LATLONG N50.061400 E19.936600\n"
                         "0 @P3@ _PLAC\n1 TEXT Nowhere\n"
                         "0 TRLR\n";

class ExportProject final : public CMediaProjectSink
{
public:
    QString folder;
    bool ProjectMode() override { return true; }
    QString ProjectDataFolder() override { return folder; }
    QString MakeNewMediaFileName(const QString &, const QString &, const QString &) override { return QString(); }
};

class GedcomExportOthers : public GedioTestBase
{
protected:
    void SetUp() override
    {
        GedioTestBase::SetUp();
        FreeDataTree();
        m_schema.reset();
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        m_project.folder = TempPath(QStringLiteral("project"));
        for (const char *file : {"Media/p1.jpg", "Other/p1.jpg"}) {
            const QString path = m_project.folder + u'/' + QLatin1String(file);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("picture ") + file);
        }
        SetMediaProjectSink(&m_project);
        ReadBytes(kOthersTree);
    }
    void TearDown() override
    {
        SetMediaProjectSink(nullptr);
        FreeDataModel();
    }

    // The exported file's lines.
    QStringList Export(const GedcomExportSettings &settings, const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        bool internal = true;
        QString error;
        EXPECT_EQ(ExportGedcomFile(path, settings, &internal, &error), 0) << error.toStdString();
        EXPECT_FALSE(internal);
        QString text = QString::fromUtf8(GedioTest::ReadBytes(path));
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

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

    // The FILE lines of the records (the header's left out).
    static QStringList MediaFiles(const QStringList &lines)
    {
        return lines.mid(Header(lines).size()).filter(QRegularExpression(QStringLiteral("^1 FILE ")));
    }

    // The lines of the record whose line is `head`.
    static QStringList Record(const QStringList &lines, const QString &head)
    {
        QStringList out;
        qsizetype at = lines.indexOf(head);
        if (at < 0)
            return out;
        out << lines[at];
        while (++at < lines.size() && !lines[at].startsWith(QLatin1String("0 ")))
            out << lines[at];
        return out;
    }

    ExportProject m_project;
};

GedcomExportSettings For(GedcomExportDestination destination)
{
    GedcomExportSettings s;
    s.SetDestination(destination);
    return s;
}

} // namespace

// Catches coordinates kept only in this program's place records: each event's
// place gets MAP/LATI/LONG from its Place record; a place with its own MAP
// keeps it (once); a place without coordinates gets none; an export for this
// program writes the places as the save does.
TEST_F(GedcomExportOthers, EventPlacesCarryTheirCoordinates)
{
    const QString path = TempPath(QStringLiteral("out/gx-export.ged"));
    const QStringList person = Record(Export(For(GedcomExportDestination::OtherPrograms), path),
                                      QStringLiteral("0 @I1@ INDI"));
    const QString joined = person.join(u'|');
    EXPECT_TRUE(joined.contains(QStringLiteral("2 PLAC Zürich, Schweiz|3 MAP|4 LATI N47.376900|4 LONG E8.541700")))
        << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("2 PLAC Kraków|3 MAP|4 LATI N50.0|4 LONG E19.9|1 RESI")))
        << joined.toStdString();
    EXPECT_EQ(person.filter(QStringLiteral("MAP")).size(), 2);
    EXPECT_TRUE(joined.contains(QStringLiteral("2 PLAC Nowhere|1 OBJE"))) << joined.toStdString();

    const QStringList own = Record(Export(For(GedcomExportDestination::ThisProgram), path), QStringLiteral("0 @I1@ INDI"));
    EXPECT_EQ(own.filter(QStringLiteral("MAP")).size(), 1) << own.join(u'|').toStdString();
}

// Catches a media path that leads nowhere beside the export ("Media/p1.jpg" of
// the project) or names this computer's folders: by default the files are
// copied into "<export name> Media" beside the export and named relative to
// it (two files of one name kept apart); linked, their full paths are
// written; this program's own export keeps the stored paths.
TEST_F(GedcomExportOthers, MediaAreReachableFromTheExport)
{
    const QString path = TempPath(QStringLiteral("out/gx-export.ged"));
    GedcomExportSettings copy = For(GedcomExportDestination::OtherPrograms);
    EXPECT_EQ(copy.mediaRecordsOption, 1);
    QStringList lines = Export(copy, path);
    const QStringList files = MediaFiles(lines);
    ASSERT_EQ(files, (QStringList{QStringLiteral("1 FILE gx-export Media/p1.jpg"),
                                  QStringLiteral("1 FILE gx-export Media/p1 (2).jpg")}))
        << lines.join(u'|').toStdString();
    const QString beside = TempPath(QStringLiteral("out/"));
    EXPECT_EQ(GedioTest::ReadBytes(beside + QStringLiteral("gx-export Media/p1.jpg")), QByteArray("picture Media/p1.jpg"));
    EXPECT_EQ(GedioTest::ReadBytes(beside + QStringLiteral("gx-export Media/p1 (2).jpg")),
              QByteArray("picture Other/p1.jpg"));
    EXPECT_FALSE(lines.join(u'\n').contains(m_project.folder));

    GedcomExportSettings link = copy;
    link.mediaRecordsOption = 0;
    lines = Export(link, path);
    EXPECT_EQ(MediaFiles(lines),
              (QStringList{QStringLiteral("1 FILE ") + m_project.folder + QStringLiteral("/Media/p1.jpg"),
                           QStringLiteral("1 FILE ") + m_project.folder + QStringLiteral("/Other/p1.jpg")}));

    lines = Export(For(GedcomExportDestination::ThisProgram), path);
    EXPECT_EQ(MediaFiles(lines),
              (QStringList{QStringLiteral("1 FILE Media/p1.jpg"), QStringLiteral("1 FILE Other/p1.jpg")}));
}

// Catches this computer's path in the header's FILE line and this program's
// header fields (_FILEID, _ACIT, _ROOT) in a file for another program; this
// program's own export keeps them and the full path.
// The named lists a project keeps in the header (a new project has three).
class NamedListsHeader final : public CGedcomHeaderWriteSink
{
public:
    bool WriteNamedLists(GedcomStream &stream) override
    {
        return stream.writeLine(1, {}, u"_LIST", u"Bookmarks") && stream.writeLine(2, {}, u"_IND", u"@I1@");
    }
};

TEST_F(GedcomExportOthers, HeaderNamesTheFileAndHoldsNoProgramFields)
{
    NamedListsHeader lists;
    SetGedcomHeaderWriteSink(&lists);
    struct ResetSink
    {
        ~ResetSink() { SetGedcomHeaderWriteSink(nullptr); }
    } reset;
    const QString path = TempPath(QStringLiteral("out/gx-export.ged"));
    QStringList header = Header(Export(For(GedcomExportDestination::OtherPrograms), path));
    EXPECT_EQ(header.filter(QRegularExpression(QStringLiteral("^1 FILE"))), QStringList{QStringLiteral("1 FILE gx-export.ged")});
    EXPECT_TRUE(header.filter(QRegularExpression(QStringLiteral("^1 _"))).isEmpty()) << header.join(u'|').toStdString();

    header = Header(Export(For(GedcomExportDestination::ThisProgram), path));
    EXPECT_EQ(header.filter(QRegularExpression(QStringLiteral("^1 FILE"))), QStringList{QStringLiteral("1 FILE ") + path});
    for (const char *tag : {"1 _FILEID", "1 _ACIT", "1 _ROOT @I1@", "1 _LIST Bookmarks"})
        EXPECT_EQ(header.filter(QString::fromLatin1(tag)).size(), 1) << tag << " " << header.join(u'|').toStdString();
}

} // namespace ExportOthersTest
