// A gallery window with the column box and header, splitters, the range
// slider and a check list, rendered and checked for real content. With
// LINDOREL_GALLERY_SHOT set the picture is also written there; with
// LINDOREL_GALLERY_HOLD_MS the window stays up that long (to be looked at on
// a real display).

#include "ui/checklistbox.h"
#include "ui/colbox.h"
#include "ui/dlgtoolbar.h"
#include "ui/editmulti.h"
#include "ui/rangeslider.h"
#include "ui/separator.h"
#include "ui/splitterwnd.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

struct NoopSlider : CUSliderSink
{
};

struct GallerySink : CColBoxSink
{
};

const char *kPeople[][3] = {
    {"Abbott, Mary", "York", "1841"},       {"Baines, Thomas", "Leeds", "1838"},
    {"Carter, Eliza", "Whitby", "1852"},    {"Dawson, John", "Hull", "1829"},
    {"Ellis, Hannah", "Scarborough", "1861"}, {"Fairbairn, George", "Ripon", "1845"},
    {"Gill, Sarah", "Selby", "1870"},       {"Hargreaves, William", "Skipton", "1833"},
};

} // namespace

TEST(Gallery_Screenshot, RendersControlsWithContent)
{
    // The sinks outlive the window, whose controls report to them while it is destroyed.
    GallerySink sink;
    NoopSlider sliderSink;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Control kit gallery"));
    window.resize(900, 560);
    auto *split = new CUSplitterWnd;
    ASSERT_TRUE(split->Create(&window, CUSplitterWnd::kSideBySide, true, nullptr));

    auto *box = new CColBox;
    ASSERT_TRUE(box->Create(CTreeBox::kStyleQuickSort | CTreeBox::kStyleMultiSelect, false, Rect(), split, 2100, &sink));
    const int edges[] = {170, 290, -1};
    box->SetColumns(QStringLiteral("Name\tPlace\tBorn"), 0, 3, edges);
    for (int i = 0; i < 120; ++i) {
        const auto &p = kPeople[i % 8];
        box->Tree()->InsertItem(nullptr, 1, 0, false,
                                QStringLiteral("%1 (%2)\t%3\t%4").arg(QString::fromLatin1(p[0])).arg(i / 8 + 1)
                                    .arg(QString::fromLatin1(p[1])).arg(QString::fromLatin1(p[2])),
                                0, 0, 0, 0, true);
    }
    box->Tree()->Refresh();
    box->Tree()->SelectItem(box->Tree()->GetItemAtRow(2), true, true);
    box->Tree()->SetItemSelected(box->Tree()->GetItemAtRow(4), true, false);
    const int ids[] = {3001, 0, 3002, 3003};
    box->CreateToolBar(4, ids, QString(), QString(), nullptr, QStringLiteral("Add person"), QStringLiteral("Remove"));
    split->AddPane(60, box);

    auto *right = new CUSplitterWnd;
    right->setParent(split);
    right->Create(split, CUSplitterWnd::kStacked, true, nullptr);
    split->AddPane(40, right);

    auto *sliderHost = new QWidget;
    sliderHost->setAutoFillBackground(true);
    auto *slider = new CUSlider;
    QFont small;
    small.setPointSize(8);
    ASSERT_TRUE(slider->Create(sliderHost, &sliderSink, &small, Rgb(250, 250, 250), Rgb(60, 60, 90),
                               Rgb(0, 90, 200), Rect(0, 0, 340, 70)));
    slider->SetRange(1800, 1900);
    slider->SetValueAndSpan(1870, 30, false);
    slider->showValues = true;
    auto *sep = new CUSeparator;
    sep->Create(sliderHost, Rgb(240, 240, 240), Rgb(255, 255, 255), Rgb(160, 160, 160), Rect(6, 82, 330, 84));
    right->AddPane(30, sliderHost);

    auto *checks = new CUCheckListBox;
    checks->setParent(right);
    checks->SetCheckStyle(CUACheckListBox::kManual3);
    for (const char *t : {"Births", "Marriages", "Deaths", "Census", "Burials"})
        checks->AddString(QString::fromLatin1(t));
    checks->SetCheck(0, 1);
    checks->SetCheck(2, 2);
    checks->SetCheck(3, 1);
    right->AddPane(40, checks);

    auto *edit = new CQkEditMulti;
    edit->setParent(right);
    edit->SetMargins(6, 10, 6, 10);
    edit->enabledColour = Rgb(230, 238, 250);
    edit->setPlainText(QStringLiteral("<Name> was born in <Place> on <Date>."));
    right->AddPane(30, edit);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    split->setGeometry(window.rect());
    split->Layout();
    right->Layout();
    slider->resize(sliderHost->width() - 10, 70);
    QApplication::processEvents();

    const QImage img = window.grab().toImage();
    ASSERT_FALSE(img.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            colours.insert(img.pixel(x, y));
    // A blank or single-colour window would have one or two colours.
    EXPECT_GT(colours.size(), 20);
    // The selection of the column box shows, in the focused or unfocused fill.
    CTreeBoxColors c;
    box->Tree()->GetColors(&c);
    EXPECT_TRUE(colours.contains(ColorRefToQColor(c.c[2]).rgb()) || colours.contains(ColorRefToQColor(c.c[4]).rgb()));

    const QByteArray shot = qgetenv("LINDOREL_GALLERY_SHOT");
    if (!shot.isEmpty())
        img.save(QString::fromLocal8Bit(shot));
    const int hold = qEnvironmentVariableIntValue("LINDOREL_GALLERY_HOLD_MS");
    if (hold > 0) {
        QEventLoop loop;
        QTimer::singleShot(hold, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

#include "ui/filenamedlg.h"
#include "ui/pointsizedlg.h"
#include "ui/ttfontdialog.h"
#include "ui/twochoicedlg.h"

#include <QPainter>

// The small dialogs laid out and rendered: each has real content.
TEST(Gallery_Dialogs, RenderWithContent)
{
    CUtFileNameDlg name;
    name.initialName = QStringLiteral("Smith family");
    name.folderMode = true;
    CUPointSizeDlg size;
    size.text = QStringLiteral("7.25");
    CUt2ChoiceDlg choice;
    choice.title = QStringLiteral("Delete Record or Delete Link?");
    choice.firstText = QStringLiteral("Delete link to Source record: 1851 Census");
    choice.secondText = QStringLiteral("Delete the Source record itself: 1851 Census");
    CUtFileNotFoundDlg missing;
    missing.path = QStringLiteral("/home/user/Documents/Lindorel Projects/Smith.qk_data/Media/wedding.jpg");
    CTTFontDialog font(QFont(QStringLiteral("DejaVu Sans"), 10));
    font.colour = Rgb(160, 30, 30);
    std::vector<QDialog *> dialogs{&name, &size, &choice, &missing, &font};
    QImage sheet(1400, 900, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter p(&sheet);
    int x = 10, y = 10, rowHeight = 0;
    for (QDialog *d : dialogs) {
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        QApplication::processEvents();
        const QImage img = d->grab().toImage();
        QSet<QRgb> colours;
        for (int yy = 0; yy < img.height(); yy += 2)
            for (int xx = 0; xx < img.width(); xx += 2)
                colours.insert(img.pixel(xx, yy));
        EXPECT_GT(colours.size(), 4) << d->windowTitle().toStdString();
        if (x + img.width() > sheet.width()) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        p.drawImage(x, y, img);
        p.setPen(Qt::white);
        p.drawText(x, y + img.height() + 12, d->windowTitle());
        x += img.width() + 10;
        rowHeight = qMax(rowHeight, img.height() + 16);
    }
    p.end();
    const QByteArray shot = qgetenv("LINDOREL_GALLERY_DIALOGS_SHOT");
    if (!shot.isEmpty())
        sheet.save(QString::fromLocal8Bit(shot));
}
