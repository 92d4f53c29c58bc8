// The program's picture strips: every cell that a table gives a command or a
// meaning is drawn at each tool-bar size, no strip holds a text placeholder,
// the inventory names only files that exist and the credits name every
// borrowed picture.

#include "ui/picturestrips.h"
#include "ui/uiimages.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <iterator>

namespace {

QString sourceFile(const QString &relative)
{
    return QStringLiteral(LINDOREL_SOURCE_DIR "/") + relative;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasInk(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

struct StripCase
{
    const char *table;
    const UiPictureStrip *strips;
    int count;
};

const StripCase kTables[] = {
    {"tool bars", kUiToolBarStrips, int(std::size(kUiToolBarStrips))},
    {"menus", kUiMenuStrips, int(std::size(kUiMenuStrips))},
    {"lists", kUiMeaningStrips, int(std::size(kUiMeaningStrips))},
};

class PictureStripsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiTest::UseSourceImages();
        UiClearImageCache();
    }
};

} // namespace

TEST_F(PictureStripsTest, EveryCellOfEveryTableIsDrawnAtEachBarSize)
{
    for (const StripCase &table : kTables) {
        for (int s = 0; s < table.count; ++s) {
            const UiPictureStrip &strip = table.strips[s];
            const QString file = QString::fromLatin1(strip.file);
            // The file is exactly as wide as its cells.
            QSvgRenderer renderer(UiImageFolder() + QLatin1Char('/') + file);
            ASSERT_TRUE(renderer.isValid()) << table.table << ": " << strip.file;
            EXPECT_EQ(renderer.defaultSize(), QSize(strip.cells * strip.cellSize, strip.cellSize)) << strip.file;
            for (int cell = 0; cell < strip.cells; ++cell) {
                if (strip.ids && strip.ids[cell] == 0)
                    continue;
                for (int size : {16, 24, 32}) {
                    const QIcon icon = UiStripIcon(file, cell, {size});
                    ASSERT_FALSE(icon.isNull()) << strip.file << " cell " << cell << " at " << size;
                    const QPixmap pixmap = icon.pixmap(QSize(size, size));
                    EXPECT_EQ(pixmap.size(), QSize(size, size)) << strip.file << " cell " << cell;
                    EXPECT_TRUE(hasInk(pixmap)) << strip.file << " cell " << cell << " is empty at " << size;
                }
            }
            // No cell past the end.
            EXPECT_TRUE(UiStripIcon(file, strip.cells, {16}).isNull()) << strip.file;
        }
    }
}

TEST_F(PictureStripsTest, AnIconHoldsOneSharpPixmapPerAskedSize)
{
    const QIcon icon = UiStripIcon(QStringLiteral("toolbar-518.svg"), 0, {16, 24, 32}, 2.0);
    ASSERT_FALSE(icon.isNull());
    QList<int> widths;
    for (const QSize &size : icon.availableSizes())
        widths.append(size.width());
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, QList<int>({32, 48, 64}));
    EXPECT_TRUE(UiStripIcon(QStringLiteral("no-such-strip.svg"), 0, {16}).isNull());
}

TEST_F(PictureStripsTest, ACommandIconIsItsFirstStripsPicture)
{
    // The 16-pixel pictures themselves, whatever the screen's scale.
    auto image = [](const QIcon &icon) { return icon.pixmap(QSize(16, 16), 1.0).toImage(); };
    // Web Search is on the main bar (cell 8) and in the View menu: the bar wins.
    const QIcon web = UiCommandIcon(CommandId::ViewWebSearchWindow);
    ASSERT_FALSE(web.isNull());
    EXPECT_EQ(image(web), image(UiStripIcon(QStringLiteral("toolbar-2.svg"), 8, {16})));
    // A menu-only command; the Charts menu's Ancestors borrows the diagram button's.
    EXPECT_EQ(image(UiCommandIcon(CommandId::FileStatistics)),
              image(UiStripIcon(QStringLiteral("menu-836.svg"), 1, {16})));
    EXPECT_EQ(image(UiCommandIcon(CommandId::ChartAncestors)), image(UiCommandIcon(CommandId::DiagramAncestors)));
    EXPECT_TRUE(UiCommandIcon(0).isNull());
    EXPECT_TRUE(UiCommandIcon(CommandId::FileNew).isNull());
}

TEST_F(PictureStripsTest, NoStripHoldsATextPlaceholder)
{
    const QDir folder(UiImageFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files)
        EXPECT_FALSE(readAll(folder.filePath(name)).contains("<text")) << qPrintable(name);
}

TEST_F(PictureStripsTest, TheInventoryNamesOnlyFilesThatExistAndTheCreditsEveryBorrowedPicture)
{
    const QString inventory = QString::fromUtf8(readAll(sourceFile(QStringLiteral("docs/pictures.md"))));
    ASSERT_FALSE(inventory.isEmpty());
    // Every file the note names.
    static const QRegularExpression fileRef(QStringLiteral("`((?:data|devtools)/[^`]+\\.(?:svg|py|md)|data/ui/CREDITS)`"));
    int named = 0;
    for (auto it = fileRef.globalMatch(inventory); it.hasNext();) {
        const QString path = it.next().captured(1);
        EXPECT_TRUE(QFile::exists(sourceFile(path))) << qPrintable(path);
        ++named;
    }
    EXPECT_GT(named, 0);
    // Every strip of the tables is in the note.
    for (const StripCase &table : kTables)
        for (int s = 0; s < table.count; ++s)
            EXPECT_TRUE(inventory.contains(QStringLiteral("data/ui/") + QString::fromLatin1(table.strips[s].file)))
                << table.strips[s].file;
    // Every Tango picture the note names is credited.
    const QString credits = QString::fromUtf8(readAll(sourceFile(QStringLiteral("data/ui/CREDITS"))));
    static const QRegularExpression tango(QStringLiteral("tango:([a-z-]+)"));
    QSet<QString> borrowed;
    for (auto it = tango.globalMatch(inventory); it.hasNext();)
        borrowed.insert(it.next().captured(1));
    EXPECT_FALSE(borrowed.isEmpty());
    for (const QString &name : borrowed)
        EXPECT_TRUE(credits.contains(QLatin1Char('/') + name + QStringLiteral(".svg"))) << qPrintable(name);
}

TEST_F(PictureStripsTest, TheApplicationAndEveryFileTypeHaveAnIcon)
{
    EXPECT_FALSE(UiAppIcon().isNull());
    EXPECT_TRUE(hasInk(UiAppIcon().pixmap(QSize(16, 16))));
    static const char *const kinds[] = {"project", "gedcom", "diagram", "chart", "textscheme", "report",
                                        "query", "factset", "plugin", "pboxtab", "colorscheme", "credentials",
                                        "accentset", "sourcetemplates", "textformat", "autotext", "langpack"};
    for (const char *kind : kinds) {
        const QString path = UiImageFolder() + QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-lindorel-") +
                             QString::fromLatin1(kind) + QStringLiteral(".svg");
        QSvgRenderer renderer(path);
        EXPECT_TRUE(renderer.isValid()) << kind;
    }
}
