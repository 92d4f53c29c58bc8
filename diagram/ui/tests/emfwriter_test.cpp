// Metafiles of diagram pictures: the Enhanced Metafile the paint device
// records (its records walked by hand, and read back by an independent EMF
// reader when one is built in), the placeable metafile's one bitmap record,
// and the Save Diagram As / Copy Diagram commands that make them.

#include "diagram/ui/copydiagramdlg.h"
#include "diagram/ui/diagramexport.h"
#include "diagram/ui/diagramimagefile.h"
#include "diagram/ui/emfwriter.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"

#include "core/ui/messageservice.h"
#include "viewfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <map>

#ifdef LINDOREL_HAVE_EMF2SVG
extern "C" {
#include <emf2svg.h>
}
#endif

namespace {

struct EmfRec
{
    quint32 type = 0;
    QByteArray bytes;   // the whole record
    quint32 U32(int at) const { return qFromLittleEndian<quint32>(bytes.constData() + at); }
    qint32 I32(int at) const { return qFromLittleEndian<qint32>(bytes.constData() + at); }
};

// The records of an Enhanced Metafile, checked while walked: every size a
// multiple of four that stays inside the file, the header's byte and record
// counts right, the end-of-file record last. Failures are recorded with
// ADD_FAILURE and an empty list comes back.
std::vector<EmfRec> EmfWalk(const QByteArray &emf)
{
    std::vector<EmfRec> records;
    if (emf.size() < 108) {
        ADD_FAILURE() << "too short: " << emf.size();
        return {};
    }
    qsizetype at = 0;
    while (at < emf.size()) {
        if (emf.size() - at < 8) {
            ADD_FAILURE() << "record header cut at " << at;
            return {};
        }
        const quint32 type = qFromLittleEndian<quint32>(emf.constData() + at);
        const quint32 size = qFromLittleEndian<quint32>(emf.constData() + at + 4);
        if (size < 8 || size % 4 || qsizetype(size) > emf.size() - at) {
            ADD_FAILURE() << "bad size " << size << " of record " << type << " at " << at;
            return {};
        }
        records.push_back({type, emf.mid(at, size)});
        at += size;
    }
    const EmfRec &header = records.front();
    EXPECT_EQ(header.type, 1u);
    EXPECT_EQ(header.U32(40), 0x464D4520u);   // " EMF"
    EXPECT_EQ(header.U32(48), quint32(emf.size()));
    EXPECT_EQ(header.U32(52), quint32(records.size()));
    EXPECT_EQ(records.back().type, 14u);
    for (size_t i = 1; i + 1 < records.size(); ++i)
        EXPECT_NE(records[i].type, 14u) << "end of file before the end, record " << i;
    return records;
}

std::vector<const EmfRec *> EmfOfType(const std::vector<EmfRec> &records, quint32 type)
{
    std::vector<const EmfRec *> out;
    for (const EmfRec &r : records)
        if (r.type == type)
            out.push_back(&r);
    return out;
}

QString EmfHeaderDescription(const EmfRec &header)
{
    const quint32 chars = header.U32(60), offset = header.U32(64);
    QString text;
    for (quint32 i = 0; i < chars; ++i)
        text += QChar(qFromLittleEndian<quint16>(header.bytes.constData() + offset + 2 * i));
    return text;
}

// The pixels of a bottom-up 24-bit DIB.
QImage EmfDecodeDib(const char *info, const char *bits)
{
    const int w = qFromLittleEndian<qint32>(info + 4), h = qFromLittleEndian<qint32>(info + 8);
    if (qFromLittleEndian<quint16>(info + 14) != 24 || w <= 0 || h <= 0)
        return QImage();
    const int stride = (w * 3 + 3) & ~3;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uchar *row = reinterpret_cast<const uchar *>(bits) + qsizetype(stride) * (h - 1 - y);
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return img;
}

QImage EmfCheckerPicture()
{
    QImage img(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 30, y * 50, (x + y) % 2 ? 255 : 0));
    return img;
}

// A drawing with each kind of record: filled rectangle and ellipse, a
// dashed polyline under a scale, a curved path, text, a picture, and
// (when asked) a fill of everything under a small clip.
QByteArray EmfSampleDrawing(bool clipped)
{
    CEmfDevice device(QSize(400, 300), 96, RtEmfDescription(true, -1));
    QPainter p(&device);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawRect(QRect(20, 20, 100, 60));
    p.setPen(QPen(QColor(0, 0, 255), 3));
    p.setBrush(QColor(0, 200, 0));
    p.drawEllipse(QRect(200, 20, 80, 60));
    p.save();
    p.scale(2, 2);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(QPointF(10, 60), QPointF(40, 60));
    p.restore();
    QPainterPath path;
    path.moveTo(20, 200);
    path.cubicTo(60, 150, 100, 250, 140, 200);
    path.closeSubpath();
    p.setPen(QPen(Qt::darkMagenta, 2));
    p.setBrush(Qt::yellow);
    p.drawPath(path);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(200, 150), QStringLiteral("Abc Åsa"));
    p.drawImage(QRect(300, 200, 14, 10), EmfCheckerPicture());
    if (clipped) {
        p.setClipRect(QRect(0, 250, 50, 50));
        p.fillRect(QRect(0, 0, 400, 300), QColor(1, 2, 3));
    }
    p.end();
    return device.Data();
}

} // namespace

// Every kind of drawing lands in well-formed records with the device
// coordinates, pen, brush and font it was drawn with: the scaled dashed line
// at twice its coordinates, the text in UTF-16 with one advance a character,
// the picture's own pixels in the bitmap record, the fill after the clip
// limited by a clip region of the clip rectangle.
TEST(EmfWriter, RecordsHoldWhatWasDrawn)
{
    const QByteArray emf = EmfSampleDrawing(true);
    const std::vector<EmfRec> records = EmfWalk(emf);
    ASSERT_FALSE(records.empty());
    const EmfRec &header = records.front();
    EXPECT_EQ(header.I32(16), 399);   // bounds right, bottom
    EXPECT_EQ(header.I32(20), 299);
    EXPECT_EQ(header.I32(32), 400 * 2540 / 96);   // frame in 0.01 mm
    EXPECT_EQ(EmfHeaderDescription(header), QStringLiteral("Lindorel") + QChar(0) + QStringLiteral("Whole Diagram") +
                                                QChar(0) + QChar(0));

    const auto rects = EmfOfType(records, 43);
    ASSERT_EQ(rects.size(), 2u);   // the red one, the clipped fill
    EXPECT_EQ(rects[0]->I32(8), 20);
    EXPECT_EQ(rects[0]->I32(12), 20);
    EXPECT_NEAR(rects[0]->I32(16), 119, 1);
    ASSERT_EQ(EmfOfType(records, 42).size(), 1u);

    // Brushes: red, then green; a pen 3 wide in blue, a dashed one.
    std::vector<quint32> brushColours, penColours, penStyles, penWidths;
    for (const EmfRec *b : EmfOfType(records, 39))
        brushColours.push_back(b->U32(16));
    for (const EmfRec *pen : EmfOfType(records, 38)) {
        penStyles.push_back(pen->U32(12));
        penWidths.push_back(pen->U32(16));
        penColours.push_back(pen->U32(24));
    }
    ASSERT_GE(brushColours.size(), 2u);
    EXPECT_EQ(brushColours[0], 0x0000ffu);
    EXPECT_EQ(brushColours[1], 0x00c800u);
    ASSERT_GE(penColours.size(), 2u);
    EXPECT_EQ(penColours[0], 0xff0000u);
    EXPECT_EQ(penWidths[0], 3u);
    EXPECT_EQ(penStyles[1], 1u);   // dash

    // The dashed line under scale(2, 2): (20, 120) to (80, 120).
    bool scaledLine = false;
    for (const EmfRec *line : EmfOfType(records, 4))
        scaledLine |= line->U32(24) == 2 && line->I32(28) == 20 && line->I32(32) == 120 && line->I32(36) == 80;
    EXPECT_TRUE(scaledLine);
    // The curve's fill is one polygon set of many points.
    const auto polys = EmfOfType(records, 8);
    ASSERT_FALSE(polys.empty());
    EXPECT_GT(polys[0]->U32(28), 10u);

    const auto texts = EmfOfType(records, 84);
    ASSERT_EQ(texts.size(), 1u);
    const EmfRec &text = *texts[0];
    const quint32 chars = text.U32(44), offString = text.U32(48), offDx = text.U32(72);
    ASSERT_EQ(chars, 7u);
    QString drawn;
    for (quint32 i = 0; i < chars; ++i)
        drawn += QChar(qFromLittleEndian<quint16>(text.bytes.constData() + offString + 2 * i));
    EXPECT_EQ(drawn, QStringLiteral("Abc Åsa"));
    EXPECT_EQ(text.I32(36), 200);   // reference point on the baseline
    EXPECT_EQ(text.I32(40), 150);
    ASSERT_LE(offDx + 4 * chars, quint32(text.bytes.size()));
    for (quint32 i = 0; i < chars; ++i)
        EXPECT_GT(text.I32(int(offDx + 4 * i)), 0) << i;
    const auto fonts = EmfOfType(records, 82);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0]->I32(12), -20);   // character height in pixels

    const auto dibs = EmfOfType(records, 81);
    ASSERT_EQ(dibs.size(), 1u);
    const EmfRec &dib = *dibs[0];
    EXPECT_EQ(dib.I32(24), 300);                           // destination
    EXPECT_EQ(dib.I32(28), 200);
    EXPECT_EQ(dib.I32(72), 14);                            // destination size
    EXPECT_EQ(dib.I32(76), 10);
    const QImage back = EmfDecodeDib(dib.bytes.constData() + dib.U32(48), dib.bytes.constData() + dib.U32(56));
    EXPECT_EQ(back, EmfCheckerPicture());

    // The clip is selected before the last fill, as the rectangle set.
    const auto clips = EmfOfType(records, 75);
    ASSERT_FALSE(clips.empty());
    const EmfRec &clip = *clips.back();
    EXPECT_EQ(clip.U32(12), 5u);   // replaces the clip
    EXPECT_EQ(clip.U32(24), 1u);   // one rectangle
    EXPECT_EQ(clip.I32(48), 0);
    EXPECT_EQ(clip.I32(52), 250);
    EXPECT_EQ(clip.I32(56), 50);
    EXPECT_EQ(clip.I32(60), 300);
    EXPECT_LT(&clip - records.data(), &records[records.size() - 2] - records.data());
}

// Text turned with the painter keeps its angle as the font's escapement
// (tenths of a degree, counter-clockwise as seen) and its height under a
// scale; a font change makes a new font, the same font none.
TEST(EmfWriter, TurnedAndScaledTextKeepsItsFont)
{
    struct Case
    {
        qreal rotate;
        qreal scale;
        int escapement;
        int height;
    };
    const Case cases[] = {{0, 1, 0, -12}, {-90, 1, 900, -12}, {90, 1, 2700, -12}, {0, 2.5, 0, -30}, {-30, 2, 300, -24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotate);
        CEmfDevice device(QSize(200, 200), 96);
        QPainter p(&device);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        p.setFont(font);
        p.translate(100, 100);
        p.rotate(c.rotate);
        p.scale(c.scale, c.scale);
        p.drawText(QPointF(0, 0), QStringLiteral("Ab"));
        p.drawText(QPointF(0, 20), QStringLiteral("Cd"));
        p.end();
        const std::vector<EmfRec> records = EmfWalk(device.Data());
        const auto fonts = EmfOfType(records, 82);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0]->I32(12), c.height);
        EXPECT_EQ(fonts[0]->I32(20), c.escapement);
        const auto texts = EmfOfType(records, 84);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->I32(36), 100);
        EXPECT_EQ(texts[0]->I32(40), 100);
    }
}

#ifdef LINDOREL_HAVE_EMF2SVG
// An independent reader turns the metafile into SVG that draws the same
// picture: the red rectangle, the green ellipse, the yellow curve and the
// text where they were drawn. (That reader ignores clip regions.)
TEST(EmfWriter, IndependentReaderDrawsTheSamePicture)
{
    QByteArray emf = EmfSampleDrawing(false);
    generatorOptions options{};
    char ns[] = "";
    options.nameSpace = ns;
    options.svgDelimiter = true;
    options.imgWidth = 400;
    options.imgHeight = 300;
    char *out = nullptr;
    size_t outLength = 0;
    ASSERT_TRUE(emf2svg(emf.data(), size_t(emf.size()), &out, &outLength, &options));
    ASSERT_NE(out, nullptr);
    const QByteArray svg(out, qsizetype(outLength));
    free(out);
    EXPECT_TRUE(svg.contains("Abc")) << svg.left(400).constData();
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid()) << svg.left(400).constData();
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        renderer.render(&p, QRectF(0, 0, 400, 300));
    }
    EXPECT_EQ(img.pixelColor(70, 50), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(240, 50), QColor(0, 200, 0));
    EXPECT_EQ(img.pixelColor(110, 205), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(200, 100), QColor(255, 255, 255));
}
#endif

// The placeable metafile: its header checksum and bounds, then a walk of
// its records ending with the end record, exactly one stretched bitmap of
// the picture's own pixels; too wide for 16-bit coordinates gives nothing.
TEST(PlaceableMetafile, OneBitmapRecordOfThePicture)
{
    const QImage picture = EmfCheckerPicture();
    const QByteArray wmf = RtEncodePlaceableMetafile(picture, 96);
    ASSERT_GT(wmf.size(), 22 + 18);
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(wmf.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(wmf.constData() + at); };
    EXPECT_EQ(u32(0), 0x9AC6CDD7u);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= u16(2 * i);
    EXPECT_EQ(u16(20), sum);
    EXPECT_EQ(u16(10), 7);    // right
    EXPECT_EQ(u16(12), 5);    // bottom
    EXPECT_EQ(u16(14), 96);   // units per inch
    EXPECT_EQ(u16(24), 9);    // header words
    EXPECT_EQ(u32(28) * 2, quint32(wmf.size() - 22));
    qsizetype at = 22 + 18;
    int stretch = 0;
    quint32 largest = 0;
    quint16 last = 0xffff;
    while (at < wmf.size()) {
        const quint32 words = u32(at);
        ASSERT_GE(words, 3u);
        ASSERT_LE(qsizetype(words) * 2, wmf.size() - at);
        last = u16(at + 4);
        largest = std::max(largest, words);
        if (last == 0x0F43) {
            ++stretch;
            EXPECT_EQ(u32(at + 6), 0x00CC0020u);
            EXPECT_EQ(u16(at + 20), 5);   // destination height, width
            EXPECT_EQ(u16(at + 22), 7);
            EXPECT_EQ(EmfDecodeDib(wmf.constData() + at + 28, wmf.constData() + at + 68), picture);
        }
        at += qsizetype(words) * 2;
    }
    EXPECT_EQ(at, wmf.size());
    EXPECT_EQ(stretch, 1);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(u32(34), largest);
    EXPECT_TRUE(RtEncodePlaceableMetafile(QImage(40000, 2, QImage::Format_RGB32), 96).isEmpty());
    QString error;
    EXPECT_TRUE(RtEncodePicture(QImage(40000, 2, QImage::Format_RGB32), RtPictureFormat::kPlaceableMetafile, 96, 96,
                                &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

namespace {

class DiagramMetafileTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(2400, 3000));
        Load(DiagramTest::Pedigree(4));
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    }

    // Accepts the options dialog once it shows, the metafile chosen first
    // when asked.
    static void AcceptOptions(bool metafile)
    {
        QTimer::singleShot(0, [metafile] {
            if (auto *dlg = qobject_cast<CCopyDiagramDlg *>(QApplication::activeModalWidget())) {
                if (metafile)
                    dlg->MetafileButton()->click();
                dlg->accept();
            }
        });
    }

};

} // namespace

// The diagram's metafile has the bitmap's size and holds the boxes' text;
// one page is clipped to that page and described as it.
TEST_F(DiagramMetafileTest, MetafileOfTheDiagramAndOfOnePage)
{
    RtExportRequest request;
    request.actualSize = true;
    const QImage bitmap = m_view->Painter().RenderExportPicture(request);
    ASSERT_FALSE(bitmap.isNull());
    const QByteArray emf = RtRenderMetafile(m_view.get(), request);
    const std::vector<EmfRec> records = EmfWalk(emf);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().I32(16) + 1, bitmap.width());
    EXPECT_EQ(records.front().I32(20) + 1, bitmap.height());
    EXPECT_GE(EmfOfType(records, 84).size(), 4u);   // box texts

    request.page = 0;
    const QByteArray page = RtRenderMetafile(m_view.get(), request);
    const std::vector<EmfRec> pageRecords = EmfWalk(page);
    ASSERT_FALSE(pageRecords.empty());
    EXPECT_TRUE(EmfHeaderDescription(pageRecords.front()).contains(QStringLiteral("Diagram Page 1")));
    const auto clips = EmfOfType(pageRecords, 75);
    ASSERT_FALSE(clips.empty());
    const EmfRec &clip = *clips.front();
    ASSERT_EQ(clip.U32(24), 1u);
    EXPECT_NEAR(clip.I32(56), pageRecords.front().I32(16) + 1, 1);   // the page's right edge
    // Clipped before anything is drawn.
    const auto firstDrawing = std::find_if(pageRecords.begin(), pageRecords.end(), [](const EmfRec &r) {
        return r.type == 3 || r.type == 4 || r.type == 8 || r.type == 42 || r.type == 43 || r.type == 84 ||
               r.type == 81;
    });
    ASSERT_NE(firstDrawing, pageRecords.end());
    EXPECT_LT(&clip - pageRecords.data(), &*firstDrawing - pageRecords.data());
}

// Save Diagram As > Enhanced Metafile and Placeable Metafile through the
// command write their files; Copy Diagram with the metafile chosen offers
// the metafile, its SVG and the bitmap on the clipboard.
TEST_F(DiagramMetafileTest, SaveAndCopyMetafiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        int mode;
        const char *name;
        QByteArray start;
    };
    const Case cases[] = {
        {RtPictureFormat::kEnhancedMetafile, "tree.emf", QByteArray::fromHex("01000000")},
        {RtPictureFormat::kPlaceableMetafile, "tree.wmf", QByteArray::fromHex("d7cdc69a")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        CUtDialogScript prompt{path};
        CUtMessageScript script{kIdNo};
        AcceptOptions(false);
        QString written;
        ASSERT_TRUE(RtCopyOrSaveDiagram(m_view.get(), c.mode, nullptr, &written));
        EXPECT_EQ(written, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(c.start));
        if (c.mode == RtPictureFormat::kEnhancedMetafile)
            EXPECT_FALSE(EmfWalk(bytes).empty());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QString::fromLatin1(RtExportText::kViewFile));
    }

    AcceptOptions(true);
    ASSERT_TRUE(RtCopyOrSaveDiagram(m_view.get(), RtPictureFormat::kClipboard, nullptr));
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(EmfWalk(data->data(QString::fromLatin1(RtExportMime::kEmf))).empty());
    EXPECT_EQ(data->data(QString::fromLatin1(RtExportMime::kXEmf)), data->data(QString::fromLatin1(RtExportMime::kEmf)));
    QSvgRenderer svg(data->data(QString::fromLatin1(RtExportMime::kSvg)));
    EXPECT_TRUE(svg.isValid());
    EXPECT_TRUE(data->hasImage());
}
