#include "ui/colourchooser.h"

#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

namespace {

class RecordingColSink : public CColSink
{
public:
    void OnColoursChanged(ColourChooserItem *items, int count) override
    {
        ++changed;
        lastFirst = items[0].colour;
        Q_UNUSED(count);
    }
    void OnRestoreDefaults(ColourChooserItem *items, int count) override
    {
        for (int i = 0; i < count; ++i)
            items[i].colour = Rgb(1, 1, 1);
        ++restored;
    }
    int changed = 0;
    int restored = 0;
    ColorRef lastFirst = 0;
};

// Drives the chooser once it is open.
void whenOpen(std::function<void(CColourChooserDlg *)> steps)
{
    QTimer::singleShot(0, [steps] {
        auto *dialog = qobject_cast<CColourChooserDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(dialog);
    });
}

QPushButton *button(QWidget *dialog, const char *id)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(id));
}

class ColourChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Col_Init();
        items[0].name = QStringLiteral("Box Fill");
        items[0].colour = Rgb(217, 225, 234);
        items[1].name = QStringLiteral("Link Colour");
        items[1].colour = Rgb(73, 73, 146);
        items[1].mayBeTransparent = true;
    }
    ColourChooserItem items[2];
    RecordingColSink sink;
};

// Cancelling after several "<< Select" presses restores every item and
// custom colour and tells the owner once.
TEST_F(ColourChooserTest, Cancel_RestoresEverything)
{
    const ColorRef custom3 = Col_CustomColours()[3];
    whenOpen([](CColourChooserDlg *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("115"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Colours"));
        dialog->SetPickerColour(Rgb(255, 0, 0));
        button(dialog, "1")->click();
        dialog->findChild<QListWidget *>(QStringLiteral("729"))->setCurrentRow(1);
        dialog->SetPickerColour(Rgb(0, 255, 0));
        button(dialog, "1")->click();
        button(dialog, "712")->click();   // add to the custom colours
        button(dialog, "2")->click();
    });
    EXPECT_FALSE(DoChooseColour(nullptr, items, 2, &sink));
    EXPECT_EQ(items[0].colour, Rgb(217, 225, 234));
    EXPECT_EQ(items[1].colour, Rgb(73, 73, 146));
    EXPECT_EQ(sink.changed, 3);   // two selects, then one for the Cancel
    EXPECT_EQ(sink.lastFirst, Rgb(217, 225, 234));
    EXPECT_EQ(Col_CustomColours()[3], custom3);
}

TEST_F(ColourChooserTest, Select_TransparentAndOk)
{
    bool saveOptions = true;
    whenOpen([](CColourChooserDlg *dialog) {
        auto *transparent = dialog->findChild<QCheckBox *>(QStringLiteral("1350"));
        EXPECT_FALSE(transparent->isEnabled());   // item 0 may not be transparent
        EXPECT_TRUE(dialog->findChild<QCheckBox *>(QStringLiteral("1389"))->isVisibleTo(dialog));
        dialog->SetPickerColour(Rgb(10, 20, 30));
        button(dialog, "1")->click();
        dialog->findChild<QListWidget *>(QStringLiteral("729"))->setCurrentRow(1);
        EXPECT_TRUE(transparent->isEnabled());
        transparent->click();
        dialog->findChild<QCheckBox *>(QStringLiteral("1389"))->setChecked(false);
        button(dialog, "730")->click();
    });
    EXPECT_TRUE(DoChooseColour(nullptr, items, 2, &sink, true, &saveOptions));
    EXPECT_EQ(items[0].colour, Rgb(10, 20, 30));
    EXPECT_TRUE(items[1].transparent);
    EXPECT_FALSE(saveOptions);
    EXPECT_EQ(sink.changed, 2);
}

TEST_F(ColourChooserTest, RestoreDefaultsAndSpelling)
{
    const int language = Prefs::language;
    Prefs::language = 1;
    whenOpen([](CColourChooserDlg *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("556"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Colors"));
        EXPECT_EQ(dialog->findChild<QListWidget *>(QStringLiteral("729"))->item(1)->text(),
                  QStringLiteral("Link Color"));
        button(dialog, "732")->click();
        button(dialog, "730")->click();
    });
    EXPECT_TRUE(DoChooseColour(nullptr, items, 2, &sink));
    Prefs::language = language;
    EXPECT_EQ(sink.restored, 1);
    EXPECT_EQ(items[1].colour, Rgb(1, 1, 1));
    // Without a sink there is no "Restore Defaults"; no items: no chooser.
    whenOpen([](CColourChooserDlg *dialog) {
        EXPECT_FALSE(button(dialog, "732")->isVisibleTo(dialog));
        button(dialog, "2")->click();
    });
    EXPECT_FALSE(DoChooseColour(nullptr, items, 2, nullptr));
    EXPECT_FALSE(DoChooseColour(nullptr, items, 0, &sink));
}

// Squeezed by a small screen, the items' list still shows each name whole
// beside its swatch, and there is one "Add to Custom Colours" button: the
// picker's own is not shown beside it.
TEST_F(ColourChooserTest, NamesStayWholeOneAddButton)
{
    items[0].name = QStringLiteral("Background if stripes (even)");
    whenOpen([](CColourChooserDlg *dialog) {
        dialog->resize(200, 300);
        QApplication::processEvents();
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("729"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) {
            const QRect row = list->visualItemRect(list->item(i));
            EXPECT_LE(list->iconSize().width() + list->fontMetrics().horizontalAdvance(list->item(i)->text()),
                      list->viewport()->width())
                << list->item(i)->text().toStdString();
            EXPECT_GE(row.width(), list->fontMetrics().horizontalAdvance(list->item(i)->text()));
        }
        int adding = 0;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->isVisibleTo(dialog) && b->text().remove(u'&').startsWith(QLatin1String("Add to Custom")))
                ++adding;
        EXPECT_EQ(adding, 1);
        button(dialog, "2")->click();
    });
    EXPECT_FALSE(DoChooseColour(nullptr, items, 2, &sink));
}

} // namespace

// The list shows each name whole beside its swatch, at the default text size
// and at a large one.
TEST(ColourChooserListTest, LongestNameFitsBesideItsSwatch)
{
    for (int pointSize : {9, 15}) {
        ColourChooserItem items[2];
        items[0].name = QStringLiteral("FW-Box");
        items[1].name = QStringLiteral("FW-Section (inactive) Heading Fill");
        QWidget parent;
        QFont font = parent.font();
        font.setPointSize(pointSize);
        parent.setFont(font);
        CColourChooserDlg dialog(&parent, items, 2, nullptr, false, false);
        dialog.show();
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("729"));
        ASSERT_NE(list, nullptr);
        const int needed = list->fontMetrics().horizontalAdvance(items[1].name) + list->iconSize().width();
        EXPECT_GE(list->viewport()->width() - list->verticalScrollBar()->sizeHint().width(), needed) << pointSize;
    }
}
