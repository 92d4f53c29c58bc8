// Copy Diagram... and Save Diagram As pictures: every file format read back
// to the same pixels with its resolution, the picture's size and area, the
// options dialog's checks, and the whole command with its file prompt.

#include "diagram/ui/copydiagramdlg.h"
#include "diagram/ui/diagramexport.h"
#include "diagram/ui/diagramimagefile.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"
#include "viewfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <random>

namespace {

// A picture with flat areas (long runs), single odd pixels and colours with
// the two top bits set (PCX must escape them), `colours` distinct colours.
QImage TestPicture(int w, int h, int colours)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(7);
    std::vector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(qRgb(int(rng() % 256) | 0xc0, int(rng() % 256), int(rng() % 256)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool flat = (y / 8) % 2 == 0;
            img.setPixel(x, y, flat ? palette[size_t(y) % palette.size()] : palette[rng() % palette.size()]);
        }
    return img;
}

// The pixels of a 24-bit PCX file, decoded by hand (Qt reads no PCX).
QImage DecodePcx(const QByteArray &b)
{
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const int w = u16(8) - u16(4) + 1, h = u16(10) - u16(6) + 1, bpl = u16(66);
    if (b[0] != 10 || b[3] != 8 || b[65] != 3)
        return QImage();
    QImage img(w, h, QImage::Format_RGB32);
    int at = 128;
    std::vector<uchar> line(size_t(bpl) * 3);
    for (int y = 0; y < h; ++y) {
        size_t n = 0;
        while (n < line.size() && at < b.size()) {
            uchar c = uchar(b[at++]);
            int run = 1;
            if ((c & 0xc0) == 0xc0) {
                run = c & 0x3f;
                c = uchar(b[at++]);
            }
            while (run-- > 0 && n < line.size())
                line[n++] = c;
        }
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(line[size_t(x)], line[size_t(bpl + x)], line[size_t(2 * bpl + x)]));
    }
    return img;
}

// The pixels of a raw RGB Photoshop file, and its horizontal resolution.
QImage DecodePsd(const QByteArray &b, int *dpi)
{
    const auto u32 = [&](int at) { return qFromBigEndian<quint32>(b.constData() + at); };
    const auto u16 = [&](int at) { return qFromBigEndian<quint16>(b.constData() + at); };
    if (!b.startsWith("8BPS") || u16(12) != 3 || u16(22) != 8 || u16(24) != 3)
        return QImage();
    const int h = int(u32(14)), w = int(u32(18));
    int at = 26 + 4 + int(u32(26));
    const int resources = int(u32(at));
    at += 4;
    if (resources >= 28 && b.mid(at, 4) == "8BIM" && u16(at + 4) == 0x03ed)
        *dpi = int(u32(at + 12) >> 16);
    at += resources;
    at += 4 + int(u32(at));
    if (u16(at) != 0)
        return QImage();
    at += 2;
    QImage img(w, h, QImage::Format_RGB32);
    const int plane = w * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = at + y * w + x;
            img.setPixel(x, y, qRgb(uchar(b[i]), uchar(b[i + plane]), uchar(b[i + 2 * plane])));
        }
    return img;
}

QImage ReadWithQt(const QByteArray &bytes, const char *format)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

// Largest difference of one channel between two pictures of the same size.
int MaxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

// Each file format read back gives the picture written (JPEG within its
// loss) and the resolution it was given: PNG at 96 dpi records 3779 pixels
// per metre. GIF keeps a 256-colour picture exactly, past the LZW table's
// reset; BMP is 24-bit.
TEST(DiagramPictureFiles, EveryFormatReadsBackTheSamePicture)
{
    using namespace RtPictureFormat;
    struct Case
    {
        int mode;
        int colours;
        int tolerance;
        int dotsPerMetre;   // recorded, 0 when the format records none we read
    };
    const Case cases[] = {
        {kBmp, 500, 0, 3779}, {kJpeg, 1, 8, 3780}, {kTiff, 500, 0, 3779}, {kPng, 500, 0, 3779},
        {kGif, 256, 0, 0},    {kPcx, 500, 0, 0},      {kTga, 500, 0, 0},    {kPsd, 500, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // JPEG is measured on flat colour (its blocks smear noise).
        const QImage picture = TestPicture(301, 213, c.mode == kJpeg ? 1 : c.colours);
        QString error;
        const QByteArray bytes = RtEncodePicture(picture, c.mode, 96, 96, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
        QImage back;
        int dpi = 0;
        switch (c.mode) {
        case kPcx:
            back = DecodePcx(bytes);
            EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 12), 96);
            break;
        case kPsd:
            back = DecodePsd(bytes, &dpi);
            EXPECT_EQ(dpi, 96);
            break;
        case kTga: back = ReadWithQt(bytes, "tga"); break;
        case kGif: back = ReadWithQt(bytes, "gif"); break;
        case kBmp:
            back = ReadWithQt(bytes, "bmp");
            EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);   // bits per pixel
            break;
        case kJpeg: back = ReadWithQt(bytes, "jpeg"); break;
        case kTiff: back = ReadWithQt(bytes, "tiff"); break;
        default: back = ReadWithQt(bytes, "png"); break;
        }
        ASSERT_FALSE(back.isNull());
        if (c.mode == kJpeg) {
            EXPECT_LE(MaxDifference(back, picture), c.tolerance);
        } else {
            EXPECT_EQ(MaxDifference(back, picture), 0);
        }
        if (c.dotsPerMetre) {
            EXPECT_NEAR(back.dotsPerMeterX(), c.dotsPerMetre, 1);
            EXPECT_NEAR(back.dotsPerMeterY(), c.dotsPerMetre, 1);
        }
    }
    // The PNG's own field holds exactly dots per inch x 10000 / 254.
    const QByteArray png = RtEncodePicture(TestPicture(10, 10, 4), kPng, 96, 96, nullptr);
    const int phys = int(png.indexOf("pHYs"));
    ASSERT_GT(phys, 0);
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + phys + 4), 3779u);
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + phys + 8), 3779u);
    EXPECT_EQ(png.indexOf("gAMA"), -1);
    // The clipboard is no file format; the Enhanced Metafile is drawn as
    // vectors, not encoded from the bitmap.
    for (int mode : {kClipboard, kEnhancedMetafile}) {
        QString error;
        EXPECT_TRUE(RtEncodePicture(TestPicture(4, 4, 2), mode, 96, 96, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    // Too wide for a 16-bit size field: refused, not cut.
    QString error;
    EXPECT_TRUE(RtEncodePicture(QImage(70000, 1, QImage::Format_RGB32), kTga, 96, 96, &error).isEmpty());
}

namespace {

class DiagramExportTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(2400, 3000));
        Load(DiagramTest::Pedigree(4));
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        m_savedMargin = Prefs::saveDiagramMargin;
    }
    void TearDown() override
    {
        m_view.reset();
        Prefs::saveDiagramMargin = m_savedMargin;
    }

    static int NonWhite(const QImage &img)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xffffff) != 0xffffff;
        return n;
    }

    int m_savedMargin = 500;
};

} // namespace

// The whole diagram at actual size is the extent at 100% zoom plus the
// margin on each side (500 thousandths at 96 dpi: 48 pixels); one page is
// one page of the grid on screen; a margin never applies to pages.
TEST_F(DiagramExportTest, PictureSizeFollowsAreaSizeAndMargin)
{
    RtExportRequest request;
    request.actualSize = true;
    request.margin = 0;
    request.background = false;
    const QImage bare = m_view->Painter().RenderExportPicture(request);
    ASSERT_FALSE(bare.isNull());
    EXPECT_GT(NonWhite(bare), 100);
    const RtRect extent = m_view->Geometry().GetDiagramExtent(true);
    const double scale = double(m_view->PageScreenWidth()) / m_view->PageLogWidth();
    EXPECT_NEAR(bare.width(), extent.Width() * scale, 1.5);

    request.margin = 500;
    request.background = false;
    const QImage framed = m_view->Painter().RenderExportPicture(request);
    EXPECT_NEAR(framed.width(), bare.width() + 96, 2);
    EXPECT_NEAR(framed.height(), bare.height() + 96, 2);
    EXPECT_EQ(framed.dotsPerMeterX(), 3779);
    // The margin is white all round.
    EXPECT_EQ(NonWhite(framed.copy(0, 0, framed.width(), 40)), 0);
    EXPECT_EQ(NonWhite(framed.copy(0, 0, 40, framed.height())), 0);

    request.page = 0;
    const QImage page = m_view->Painter().RenderExportPicture(request);
    EXPECT_NEAR(page.width(), m_view->PageScreenWidth(), 1);
    EXPECT_NEAR(page.height(), m_view->PageScreenHeight(), 1);

    // Black and white leaves no coloured pixel.
    request.page = -1;
    request.blackWhite = true;
    request.background = false;
    const QImage bw = m_view->Painter().RenderExportPicture(request);
    int coloured = 0;
    for (int y = 0; y < bw.height(); ++y)
        for (int x = 0; x < bw.width(); ++x) {
            const QRgb p = bw.pixel(x, y);
            coloured += std::abs(qRed(p) - qGreen(p)) > 8 || std::abs(qGreen(p) - qBlue(p)) > 8;
        }
    EXPECT_EQ(coloured, 0);
}

// The options dialog: one page only offers no page choice; a page outside
// the grid or a missing one keeps the dialog open with the message; a save
// mode hides the format and keeps the bitmap format; a margin above ten
// inches is refused for the whole diagram only, and a new margin is kept
// in the preference.
TEST_F(DiagramExportTest, CopyOptionsDialogChecksItsFields)
{
    {
        CCopyDiagramDlg single(0, 1);
        EXPECT_EQ(single.AllPagesButton()->text(), QStringLiteral("All Pages (1 only)"));
        EXPECT_FALSE(single.OnePageButton()->isEnabled());
        // Copying offers the metafile first.
        single.accept();
        EXPECT_EQ(single.m_format, 1);
        // The metafile save keeps its format behind the hidden buttons.
        CCopyDiagramDlg metafile(1, 1);
        EXPECT_TRUE(metafile.FormatGroup()->isHidden());
        metafile.accept();
        EXPECT_EQ(metafile.m_format, 1);
    }
    CUtMessageScript script;
    CCopyDiagramDlg dlg(8, 6);
    EXPECT_EQ(dlg.AllPagesButton()->text(), QStringLiteral("All Pages (1-6)"));
    EXPECT_TRUE(dlg.FormatGroup()->isHidden());
    dlg.PageField()->setText(QStringLiteral("7"));
    EXPECT_TRUE(dlg.OnePageButton()->isChecked());
    EXPECT_FALSE(dlg.MarginField()->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("Invalid page number.  Please enter a page number between 1 and 6"));
    dlg.PageField()->setText(QString());
    dlg.accept();
    EXPECT_EQ(script.Texts().value(1), QStringLiteral("Missing page number"));
    dlg.PageField()->setText(QStringLiteral("3"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.m_page, 2);
    EXPECT_FALSE(dlg.m_wholeDiagram);
    EXPECT_EQ(dlg.m_format, 2);

    CCopyDiagramDlg whole(2, 6);
    whole.MarginField()->setText(QStringLiteral("11"));
    whole.accept();
    EXPECT_EQ(whole.result(), int(QDialog::Rejected));
    EXPECT_EQ(script.Texts().back(), QStringLiteral("Maximum margin is 10\""));
    whole.AllPagesButton()->click();
    whole.accept();
    EXPECT_EQ(whole.result(), int(QDialog::Accepted));
    EXPECT_EQ(whole.m_margin, 10000);
    EXPECT_EQ(Prefs::saveDiagramMargin, 10000);
}

// Save Diagram As PNG through the command: the options dialog (closed by
// the test), the file prompt, the file written with its resolution, and
// the question whether to view it. Cancel at the prompt writes nothing.
TEST_F(DiagramExportTest, SaveAsPngWritesTheFileAndAsksToViewIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tree.png"));
    const auto acceptOptions = [] {
        QTimer::singleShot(0, [] {
            if (auto *dlg = qobject_cast<CCopyDiagramDlg *>(QApplication::activeModalWidget()))
                dlg->accept();
        });
    };
    {
        CUtDialogScript prompt{QString()};
        acceptOptions();
        EXPECT_FALSE(RtCopyOrSaveDiagram(m_view.get(), RtPictureFormat::kPng, nullptr));
        EXPECT_FALSE(QFile::exists(path));
    }
    CUtDialogScript prompt{path};
    CUtMessageScript script{kIdNo};
    acceptOptions();
    QString written;
    ASSERT_TRUE(RtCopyOrSaveDiagram(m_view.get(), RtPictureFormat::kPng, nullptr, &written));
    EXPECT_EQ(written, path);
    QImage png(path);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.dotsPerMeterX(), 3779);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QString::fromLatin1(RtExportText::kViewFile));

    // Copy Diagram puts the same picture on the clipboard.
    acceptOptions();
    ASSERT_TRUE(RtCopyOrSaveDiagram(m_view.get(), RtPictureFormat::kClipboard, nullptr));
    EXPECT_EQ(QApplication::clipboard()->image().size(), png.size());
}
