// Media records: embedded data (BLOB) read with the right decoder, joined over
// continuation records and written back as the same text; keywords, frames,
// matching, conversion into media files and the upgrades of older files.

#include "mediamixin_fixture.h"

#include "core/utblob.h"
#include "core/utfile.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/values/textnode.h"
#include "testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <map>

using namespace MediaTest;

namespace {

const char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The other bit order of the program's versions 2 and 3: the first character
// holds the low six bits, the bytes are taken low byte first.
QString EncodeLowFirst(const QByteArray &bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        quint32 g = 0;
        for (int k = 0; k < 3; ++k) {
            const quint8 b = i + k < bytes.size() ? quint8(bytes.at(i + k)) : 0xFF;
            g |= quint32(b) << (8 * k);
        }
        for (int k = 0; k < 4; ++k)
            out += QLatin1Char(kAlphabet[(g >> (6 * k)) & 63]);
    }
    return out;
}

QByteArray SomeBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

// GEDCOM BLOB lines of 72 characters under a media record.
QString BlobRecord(int id, const QString &encoded, const QString &format = QStringLiteral("png"))
{
    QString text = QStringLiteral("0 @O%1@ OBJE\n1 FILE x.%2\n2 FORM %2\n1 BLOB\n").arg(id).arg(format);
    for (qsizetype pos = 0; pos < encoded.size(); pos += 72)
        text += QStringLiteral("2 CONT ") + encoded.mid(pos, 72) + u'\n';
    return text;
}

QString Header(const QString &source, const QString &version)
{
    QString h = QStringLiteral("0 HEAD\n1 SOUR ") + source + u'\n';
    if (!version.isEmpty())
        h += QStringLiteral("2 VERS ") + version + u'\n';
    return h + QStringLiteral("1 CHAR UTF-8\n");
}

QByteArray DecodedBytes(const CObjRec *rec)
{
    const QString path = rec ? rec->GetEmbeddedDataPath() : QString();
    return path.isEmpty() ? QByteArray() : UtLoadFileToMemory(path);
}

// The encoded text of the BLOB lines of written lines.
QString BlobText(const QStringList &lines)
{
    QString text;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("2 CONT ")))
            text += l.mid(7);
    }
    return text;
}

} // namespace

// The test's own encoder must agree with the decoder of the old bit order.
TEST(ObjRecBlob, LowFirstEncoder_MatchesCoreDecoder)
{
    const QByteArray bytes = SomeBytes(30, 7);
    EXPECT_EQ(UtBlobDecodeLowFirst(EncodeLowFirst(bytes)).value(), bytes);
    EXPECT_NE(EncodeLowFirst(bytes), UtBlobEncode(bytes));
}

// Embedded data decodes with the decoder of the writing program: the old bit
// order only for this program's versions 2 and 3.
TEST_F(MediaSourceTest, ObjRec_Blob_DecodesWithDecoderOfWritingVersion)
{
    const QByteArray bytes = SomeBytes(3 * 200, 11);
    const struct {
        const char *source;
        const char *version;
        bool lowFirst;
    } cases[] = {
        {"LINDOREL", "3.1", true}, {"LINDOREL", "2", true},      {"LINDOREL", "7.0", false},
        {"LINDOREL", "4.0", false}, {"OTHERPROG", "3.0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.version);
        const QString encoded = c.lowFirst ? EncodeLowFirst(bytes) : UtBlobEncode(bytes);
        Read(Header(QString::fromUtf8(c.source), QString::fromUtf8(c.version)) + BlobRecord(1, encoded)
             + QStringLiteral("0 TRLR\n"));
        auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
        ASSERT_NE(rec, nullptr);
        EXPECT_TRUE(rec->IsEmbedded());
        EXPECT_EQ(DecodedBytes(rec), bytes);
        EXPECT_TRUE(rec->GetEmbeddedDataPath().endsWith(QLatin1String(".png")));
    }
}

// Re-embedding on write gives the same BLOB text as was read, line by line.
TEST_F(MediaSourceTest, ObjRec_Blob_WritesBackSameText)
{
    const QByteArray bytes = SomeBytes(3 * 500, 5);
    const QString encoded = UtBlobEncode(bytes);
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0")) + BlobRecord(4, encoded) + QStringLiteral("0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    const QStringList lines = Write(rec);
    EXPECT_EQ(BlobText(lines), encoded);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 BLOB")));
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("2 CONT ")))
            EXPECT_LE(l.size() - 7, 72);
    }
}

// Lines of another program need not hold whole groups of four: a group cut by
// a line end still decodes (decoding each line alone would lose bytes).
TEST_F(MediaSourceTest, ObjRec_Blob_GroupsSplitAcrossLinesDecode)
{
    const QByteArray bytes = SomeBytes(3 * 40, 3);
    const QString encoded = UtBlobEncode(bytes);
    QString text = Header(QStringLiteral("OTHER"), {}) + QStringLiteral("0 @O1@ OBJE\n1 FORM bmp\n1 BLOB\n");
    for (qsizetype pos = 0; pos < encoded.size(); pos += 70)
        text += QStringLiteral("2 CONT ") + encoded.mid(pos, 70) + u'\n';
    Read(text + QStringLiteral("0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(DecodedBytes(rec), bytes);
}

// 125 lines fill a record; one more group starts a continuation record, and
// reading the written file joins the chain again into the same bytes.
TEST_F(MediaSourceTest, ObjRec_Blob_ContinuationRecordsRoundTrip)
{
    const QByteArray exact = SomeBytes(6750, 1);     // 9000 characters
    const QByteArray more = SomeBytes(6753, 2);      // 9004 characters
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0")) + BlobRecord(1, UtBlobEncode(exact))
         + BlobRecord(2, UtBlobEncode(more)) + QStringLiteral("0 TRLR\n"));
    auto *first = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(first, nullptr);
    auto *second = dynamic_cast<CObjRec *>(first->GetNextSibling());
    ASSERT_NE(second, nullptr);

    QStringList lines = Write(first);
    EXPECT_EQ(lines.filter(QStringLiteral("2 CONT ")).size(), 125);
    EXPECT_TRUE(lines.filter(QStringLiteral("OBJE @")).isEmpty());

    lines = Write(second);
    // The continuation takes the next number after the highest media record.
    EXPECT_TRUE(lines.contains(QStringLiteral("1 OBJE @O3@")));
    EXPECT_TRUE(lines.contains(QStringLiteral("0 @O3@ OBJE")));
    EXPECT_EQ(lines.filter(QStringLiteral("2 CONT ")).size(), 126);

    const QString file = Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0")) + lines.join(u'\n')
        + QStringLiteral("\n0 TRLR\n");
    Read(file);
    EXPECT_EQ(CDataNode::GetRecordCount(kMediaKind), 1);   // the continuation was merged away
    auto *joined = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(DecodedBytes(joined), more);
    EXPECT_EQ(joined->FindChild(3088), nullptr);
}

// A chain of continuation records that loops back ends instead of recursing
// for ever.
TEST_F(MediaSourceTest, ObjRec_Blob_LoopingChainEnds)
{
    const QString a = UtBlobEncode(SomeBytes(30, 8));
    const QString b = UtBlobEncode(SomeBytes(30, 9));
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0")) + QStringLiteral("0 @O1@ OBJE\n1 BLOB\n2 CONT ")
         + a + QStringLiteral("\n1 OBJE @O2@\n0 @O2@ OBJE\n1 BLOB\n2 CONT ") + b
         + QStringLiteral("\n1 OBJE @O1@\n0 TRLR\n"));
    EXPECT_GE(CDataNode::GetRecordCount(kMediaKind), 1);
}

// Empty data writes the BLOB line alone.
TEST_F(MediaSourceTest, ObjRec_Blob_EmptyDataWritesBlobLineAlone)
{
    CObjRec *rec = NewMedia();
    CDataNode *blob = rec->AddChildOfType(3021);
    ASSERT_NE(blob, nullptr);
    ASSERT_EQ(rec->DecodeBlobToFile(nullptr), 1);
    const QStringList lines = Write(rec);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 BLOB")));
    EXPECT_TRUE(lines.filter(QStringLiteral("CONT")).isEmpty());
}

// The export option "Embed Multimedia in Export File" embeds a linked file.
TEST_F(MediaSourceTest, ObjRec_ExportEmbedsLinkedFile)
{
    const QByteArray bytes = SomeBytes(99, 4);
    ASSERT_TRUE(UtSaveMemoryToFile(m_project + QStringLiteral("/Media/a.bin"), bytes));
    CObjRec *rec = NewMedia(QStringLiteral("Media\\a.bin"));
    EXPECT_TRUE(BlobText(Write(rec)).isEmpty());
    RecordExportOptions options;
    options.rewriting = true;
    options.mediaRecordsOption = 2;
    RecordExportScope scope(options);
    EXPECT_EQ(BlobText(Write(rec)), UtBlobEncode(bytes));
}

// The data becomes a file of the media folder stored as "Media\..." and the
// record is no longer embedded.
TEST_F(MediaSourceTest, ObjRec_ConvertBlobToMediaFile)
{
    const QByteArray bytes = SomeBytes(60, 12);
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0")) + BlobRecord(1, UtBlobEncode(bytes), QStringLiteral("dat"))
         + QStringLiteral("0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    const QString data = rec->GetEmbeddedDataPath();
    ASSERT_FALSE(data.isEmpty());
    QString base, ext;
    m_mediaProject.makeName = [&](const QString &b, const QString &e, const QString &) {
        base = b;
        ext = e;
        return m_project + QStringLiteral("/Media/") + b + QStringLiteral("1") + e;
    };
    ASSERT_TRUE(rec->ConvertBlobToMediaFile());
    EXPECT_EQ(base, QStringLiteral("item-"));
    EXPECT_EQ(ext, QStringLiteral(".dat"));
    EXPECT_FALSE(rec->IsEmbedded());
    EXPECT_EQ(rec->GetStoredPath(), QStringLiteral("Media/item-1.dat"));
    EXPECT_FALSE(QFile::exists(data));
    EXPECT_EQ(UtLoadFileToMemory(rec->GetFilePath()), bytes);
}

// Without a place in the media folder nothing changes.
TEST_F(MediaSourceTest, ObjRec_ConvertBlobToMediaFile_NoNameKeepsEmbedded)
{
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0")) + BlobRecord(1, UtBlobEncode(SomeBytes(6, 1)))
         + QStringLiteral("0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    m_mediaProject.makeName = [](const QString &, const QString &, const QString &) { return QString(); };
    EXPECT_FALSE(rec->ConvertBlobToMediaFile());
    EXPECT_TRUE(rec->IsEmbedded());
}

// Files under the source folder keep their place below it (less "Media");
// others go straight into the media folder.
TEST_F(MediaSourceTest, ObjRec_CopyFileIntoProject)
{
    const QString source = m_dir.filePath(QStringLiteral("old"));
    QDir().mkpath(source + QStringLiteral("/Media/sub"));
    ASSERT_TRUE(UtSaveMemoryToFile(source + QStringLiteral("/Media/sub/a.jpg"), "A"));
    ASSERT_TRUE(UtSaveMemoryToFile(m_dir.filePath(QStringLiteral("b.jpg")), "B"));
    CObjRec *inside = NewMedia(QStringLiteral("Media\\sub\\a.jpg"));
    CObjRec *outside = NewMedia(m_dir.filePath(QStringLiteral("b.jpg")));
    const QString media = m_project + QStringLiteral("/Media");
    ASSERT_TRUE(inside->CopyFileIntoProject(true, media, source));
    ASSERT_TRUE(outside->CopyFileIntoProject(true, media, source));
    EXPECT_EQ(inside->GetStoredPath(), QStringLiteral("Media/sub/a.jpg"));
    EXPECT_EQ(outside->GetStoredPath(), QStringLiteral("Media/b.jpg"));
    EXPECT_EQ(UtLoadFileToMemory(media + QStringLiteral("/sub/a.jpg")), QByteArray("A"));
    EXPECT_EQ(UtLoadFileToMemory(inside->GetFilePath()), QByteArray("A"));
}

// Keywords: empty fields skipped, kind words only for an empty field, the
// extension compared without regard to case.
TEST_F(MediaSourceTest, ObjRec_TypeKeyword_Table)
{
    const struct {
        const char *path;
        const char *keywords;
        const char *expected;
    } cases[] = {{"a.wav", "", "Audio"},      {"b.Mpeg", "", "Video"},   {"c.docx", "", "Document"},
                 {"d.wav", "Family", "Family"}, {"e.zip", "", ""},        {"f.jpg", "", "Picture"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        CObjRec *rec = NewMedia(QString::fromUtf8(c.path));
        rec->SetFormatFromExtension();
        if (*c.keywords)
            rec->AddKeyword(QString::fromUtf8(c.keywords));
        rec->SetTypeKeyword();
        EXPECT_EQ(Text(rec->FindChild(3153)), QString::fromUtf8(c.expected));
    }
    CObjRec *rec = NewMedia();
    rec->AddChildOfType(3153)->SetTextValue(QStringLiteral("a,, b ,a"));
    EXPECT_EQ(rec->GetKeywordCount(), 2);
    EXPECT_EQ(rec->GetKeyword(1), QStringLiteral("b"));
    EXPECT_TRUE(rec->HasKeyword(QStringLiteral("B")));
}

// Frames with ids come out in rising order, a frame without id keeps its place.
TEST_F(MediaSourceTest, ObjRec_CollectFrames_Order)
{
    CObjRec *rec = NewMedia(QStringLiteral("a.jpg"));
    CRecordNode *indi = NewRecord(kIndiKind);
    CDataNode *noId = indi->AddChildOfType(3088);
    CDataNode *id3 = indi->AddChildOfType(3088);
    ASSERT_NE(id3, nullptr);
    id3->AddChildOfType(3172)->SetTextValue(QStringLiteral("3"));
    rec->AddBackLink(id3);
    rec->AddBackLink(noId);   // at the head: chain is noId, id3
    Rect r(1, 2, 3, 4);
    CDataNode *own2 = rec->AddFrame(&r);   // takes id 4 (above link 3)...
    static_cast<CNumberNode *>(own2->FindChild(3172))->SetValue(2, false);
    CDataNode *own1 = rec->AddFrame(nullptr);
    static_cast<CNumberNode *>(own1->FindChild(3172))->SetValue(1, false);
    const QList<CDataNode *> frames = rec->CollectFrames(true, true);
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames.at(0), noId);
    EXPECT_EQ(frames.at(1), own1);
    EXPECT_EQ(frames.at(2), own2);
    EXPECT_EQ(frames.at(3), id3);
    EXPECT_EQ(rec->NextFrameId(), 3);
    EXPECT_EQ(rec->GetFrameLinkIndex(id3), 2);
    EXPECT_EQ(rec->RemoveBackLink(noId), id3);
    EXPECT_EQ(rec->RemoveBackLink(id3), nullptr);
}

// Duplicate scores: same file in other case 200; identical embedded data 500
// only once the merge marked the sizes unknown.
TEST_F(MediaSourceTest, ObjRec_MatchScore)
{
    CObjRec *a = NewMedia(QStringLiteral("Media\\Photo.JPG"));
    CObjRec *b = NewMedia(QStringLiteral("media\\photo.jpg"));
    a->SetKind(1);
    b->SetKind(1);
    EXPECT_EQ(a->GetMatchScore(b, nullptr), 200);
    b->SetKind(3);
    EXPECT_EQ(a->GetMatchScore(b, nullptr), -500);
    CRecordNode *note = NewRecord(kNoteKind);
    EXPECT_EQ(a->GetMatchScore(note, nullptr), -10000);

    const QString blob = UtBlobEncode(SomeBytes(90, 2));
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0")) + BlobRecord(1, blob) + BlobRecord(2, blob)
         + QStringLiteral("0 TRLR\n"));
    auto *x = dynamic_cast<CObjRec *>(First(kMediaKind));
    auto *y = dynamic_cast<CObjRec *>(x->GetNextSibling());
    x->SetKind(1);
    y->SetKind(1);
    EXPECT_EQ(x->GetMatchScore(y, nullptr), -100);   // sizes still 0
    x->SetCachedDataSize(-1);
    y->SetCachedDataSize(-1);
    EXPECT_EQ(x->GetMatchScore(y, nullptr), 500);
    QFile::remove(x->GetEmbeddedDataPath());
    x->SetCachedDataSize(-1);
    EXPECT_EQ(x->GetMatchScore(y, nullptr), -100);
    EXPECT_EQ(x->GetCachedDataSize(), 0);
}

// GEDCOM 5.5 records with FORM and TITL at record level get them under the file.
TEST_F(MediaSourceTest, ObjRec_UpgradeFormAndTitle_FromOtherProgram)
{
    Read(Header(QStringLiteral("OTHER"), QStringLiteral("1.0"))
         + QStringLiteral("0 @O1@ OBJE\n1 FORM JPEG\n1 TITL Wedding\n1 FILE C:\\pics\\w.jpeg\n0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    CDataNode *file = rec->FindChild(3060);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Text(file->FindChild(3061)).toLower(), QStringLiteral("jpeg"));
    EXPECT_EQ(Text(file->FindChild(3127)), QStringLiteral("Wedding"));
    EXPECT_EQ(rec->FindChildByTag(QStringLiteral("FORM")), nullptr);
    EXPECT_EQ(rec->GetKind(), 1);
    EXPECT_EQ(rec->GetStoredPath(), QStringLiteral("C:\\pics\\w.jpeg"));
}

namespace {

// Lines of a GEDCOM text by record ("@O1@" ...), each record's lines sorted;
// the header is left out (the writer makes its own).
std::map<QString, QStringList> LinesByRecord(const QString &text)
{
    std::map<QString, QStringList> out;
    QString current;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("0 "))) {
            current = line.section(u' ', 1, 1);
            if (!current.startsWith(u'@'))
                current.clear();   // HEAD, TRLR
        }
        if (!current.isEmpty())
            out[current].append(line);
    }
    for (auto &[key, list] : out)
        list.sort();
    return out;
}

} // namespace

// A file with notes, sources, media records with frames and embedded data is
// written back with every line it had (the embedded data after the record's
// other lines).
TEST_F(MediaSourceTest, MediaFile_ReadWrite_LosesNoLine)
{
    QFile file(LindorelTest::dataDir() + QStringLiteral("/media_roundtrip.ged"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString in = QString::fromUtf8(file.readAll());
    const GedcomReadResult result = Read(in);
    EXPECT_EQ(result.status, 0);
    // The format read under the first file sets the kind.
    auto *wedding = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(wedding, nullptr);
    EXPECT_EQ(wedding->GetKind(), 1);
    auto *bob = dynamic_cast<CObjNode *>(First(kIndiKind)->GetNextSibling()->FindChild(3089));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->GetKind(), 1);
    EXPECT_EQ(bob->GetFilePath(), m_project + QStringLiteral("/Media/bob.png"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GedcomStream stream;
    ASSERT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
    GedcomWriteSettings settings;
    settings.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(WriteGedcomTree(stream, settings));
    stream.close();
    const auto before = LinesByRecord(in);
    const auto after = LinesByRecord(QString::fromUtf8(buffer.data()));
    for (const auto &[xref, lines] : before) {
        SCOPED_TRACE(xref.toStdString());
        auto it = after.find(xref);
        ASSERT_NE(it, after.end());
        EXPECT_EQ(it->second, lines);
    }
}

// Filters: title and keyword at word starts, years within the bounds; a record
// without a date fails any bound.
TEST_F(MediaSourceTest, ObjRec_MatchesFilter_Table)
{
    CObjRec *rec = NewMedia(QStringLiteral("a.jpg"));
    rec->SetFileTitle(QStringLiteral("The Wedding Day"));
    rec->AddKeyword(QStringLiteral("Family"));
    CObjRec *undated = NewMedia(QStringLiteral("b.jpg"));
    ASSERT_TRUE(rec->AddChildOfType(3134)->SetTextValue(QStringLiteral("12 JUN 1881")));
    const struct {
        const char *title;
        const char *keyword;
        int from, to;
        bool match, undatedMatch;
    } cases[] = {{"wed", "", 0, 0, true, false},    {"edding", "", 0, 0, false, false},
                 {"", "fam", 0, 0, true, false},     {"", "", 1880, 1890, true, false},
                 {"", "", 1882, 0, false, false},    {"", "", 0, 1880, false, false},
                 {"", "", 0, 0, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.title) + "/" + c.keyword + "/" + std::to_string(c.from));
        EXPECT_EQ(rec->MatchesFilter(QString::fromUtf8(c.title), QString::fromUtf8(c.keyword), c.from, c.to), c.match);
        EXPECT_EQ(undated->MatchesFilter(QString::fromUtf8(c.title), QString::fromUtf8(c.keyword), c.from, c.to),
                  c.undatedMatch);
    }
}

// A title read from a file names the new media file; it cannot lead out of
// the media folder.
TEST_F(MediaSourceTest, ObjRec_ConvertBlobToMediaFile_TitleCannotLeaveFolder)
{
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0"))
         + QStringLiteral("0 @O1@ OBJE\n1 FILE x\n2 FORM ../../dat\n2 TITL ../..\\evil\n1 BLOB\n2 CONT ")
         + UtBlobEncode(SomeBytes(6, 1)) + QStringLiteral("\n0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    QString title, ext;
    m_mediaProject.makeName = [&](const QString &, const QString &e, const QString &t) {
        title = t;
        ext = e;
        return QString();
    };
    // The decoded data stays in the temporary folder.
    EXPECT_EQ(QFileInfo(rec->GetEmbeddedDataPath()).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    rec->ConvertBlobToMediaFile();
    EXPECT_FALSE(title.contains(u'/') || title.contains(u'\\') || title.startsWith(u'.'));
    EXPECT_FALSE(ext.contains(u'/') || ext.contains(u'\\'));
}

// The layout of the program's version 6 and earlier: the record note as
// "_NOTE", own frames as "NOTE" lines; reading such a file turns them back
// into the record note and frames.
TEST_F(MediaSourceTest, ObjRec_OldLayout_WrittenAndUpgradedBack)
{
    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("7.0"))
         + QStringLiteral("0 @O1@ OBJE\n1 FILE a.jpg\n1 _FRAME own frame\n2 _FRID 1\n2 _RECT {1,2,3,4}\n"
                          "1 NOTE record note\n0 TRLR\n"));
    auto *rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    QStringList lines;
    {
        RecordExportOptions o;
        o.oldMediaLayout = true;
        RecordExportScope scope(o);
        lines = Write(rec);
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("1 _NOTE record note")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 NOTE own frame")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2 _RECT {1,2,3,4}")));
    EXPECT_TRUE(lines.filter(QStringLiteral("_FRID")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("_FRAME")).isEmpty());

    Read(Header(QStringLiteral("LINDOREL"), QStringLiteral("6.0")) + lines.join(u'\n') + QStringLiteral("\n0 TRLR\n"));
    rec = dynamic_cast<CObjRec *>(First(kMediaKind));
    ASSERT_NE(rec, nullptr);
    CDataNode *frame = rec->FindChild(3171);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Text(frame), QStringLiteral("own frame"));
    auto *rect = dynamic_cast<CRectNode *>(frame->FindChild(3133));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetRect(), Rect(2, 1, 4, 3));
    auto *id = dynamic_cast<CNumberNode *>(frame->FindChild(3172));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetNumber(), 1);
    auto *note = dynamic_cast<CEditMultiNode *>(rec->FindChild(3085));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetValue(), QStringLiteral("record note"));
    EXPECT_EQ(rec->FindChildByTag(QStringLiteral("_NOTE")), nullptr);
    EXPECT_EQ(rec->FindChild(3171, frame), nullptr);   // one frame only
}

// A new file item: title from the file name, format from the contents (else
// the extension), the kind from the format, and a link with its caption.
TEST_F(MediaSourceTest, ObjRec_AddFileItem)
{
    UseRecordClasses();   // the media link class makes the link
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = m_project + QStringLiteral("/Media/shot.dat");
    ASSERT_TRUE(image.save(path, "PNG"));
    CObjRec *rec = NewMedia();
    rec->SetRecordId(5);
    CRecordNode *indi = NewRecord(kIndiKind);
    ASSERT_TRUE(rec->AddFileItem(QStringLiteral("Media\\shot.dat"), true, indi, QStringLiteral("At the beach")));
    CDataNode *file = rec->FindChild(3060);
    EXPECT_EQ(Text(file->FindChild(3127)), QStringLiteral("shot"));
    EXPECT_EQ(rec->GetFormatText(), QStringLiteral("png"));
    EXPECT_EQ(rec->GetKind(), 1);
    const QStringList lines = Write(indi);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 OBJE @O5@"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 _FRAME At the beach")));
    // The caption the link was made with is used as the caption.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(QStringLiteral("2 _CAPT")); }))
        << lines.join(u'|').toStdString();

    CObjRec *other = NewMedia();
    ASSERT_TRUE(other->AddFileItem(QStringLiteral("Media\\clip.MP3"), true, nullptr, QString(),
                                   QStringLiteral("Song")));
    EXPECT_EQ(other->GetFormatText(), QStringLiteral("mp3"));
    EXPECT_EQ(other->GetTitle(), QStringLiteral("Song"));
    EXPECT_EQ(other->GetKind(), 3);
}

// Only a link from an individual carrying one of the flags counts.
TEST_F(MediaSourceTest, ObjRec_LinkedFromFlaggedIndividual)
{
    CObjRec *rec = NewMedia(QStringLiteral("a.jpg"));
    CRecordNode *plain = NewRecord(kIndiKind);
    CRecordNode *flagged = NewRecord(kIndiKind);
    rec->AddBackLink(plain->AddChildOfType(3088));
    EXPECT_FALSE(rec->IsLinkedFromFlaggedIndividual(3204, 0));
    CDataNode *flags = flagged->AddChildOfType(3149);
    ASSERT_NE(flags, nullptr);
    ASSERT_NE(flags->AddChildOfType(3205), nullptr);
    rec->AddBackLink(flagged->AddChildOfType(3088));
    EXPECT_FALSE(rec->IsLinkedFromFlaggedIndividual(3204, 0));
    EXPECT_TRUE(rec->IsLinkedFromFlaggedIndividual(3204, 3205));
}
