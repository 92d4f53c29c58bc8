// The Preferences dialog as a whole: every page opened, one control of each
// kind changed, Apply or OK, and the new value found in a restarted store.

#include "prefs/ui/tests/prefsuitestenv.h"

#include "core/startup.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <set>

namespace {

// Open-at numbers of the twenty pages in the tree.
const int kPageNumbers[] = {0, 2, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

QPushButton *DlgButton(CPrefsDlg &dlg, int id)
{
    return dlg.findChild<QPushButton *>(QString::number(id));
}

// A value the control does not hold now, valid for its row.
QVariant OtherValue(const CPrefsPage &page, const CPrefsBinding &row, const std::map<QString, QVariant> &special)
{
    const auto it = special.find(row.id);
    if (it != special.end())
        return it->second;
    const QVariant now = page.ControlValue(row);
    switch (row.kind) {
    case PrefCtl::Check:
        return !now.toBool();
    case PrefCtl::Combo: {
        const int count = static_cast<QComboBox *>(row.widget)->count();
        return (qMax(0, now.toInt()) + 1) % count;
    }
    case PrefCtl::EditCombo: {
        auto *combo = static_cast<QComboBox *>(row.widget);
        return combo->itemText(combo->count() - 1) == now.toString() ? combo->itemText(0)
                                                                        : combo->itemText(combo->count() - 1);
    }
    case PrefCtl::IntEdit: {
        const int v = now.toInt();
        if (!row.ranged)
            return v + 1;
        return v < row.max ? v + 1 : v - 1;
    }
    case PrefCtl::Text:
        return now.toString() + QStringLiteral("Zq");
    case PrefCtl::Slider: {
        auto *slider = static_cast<QSlider *>(row.widget);
        return now.toInt() == slider->minimum() ? slider->maximum() : slider->minimum();
    }
    case PrefCtl::Measure:
        return QVariant::fromValue<quint32>(now.value<quint32>() == 750 ? 1250 : 750);
    }
    return now;
}

// One row of each kind that the user can change on the page.
std::vector<const CPrefsBinding *> OneOfEachKind(const CPrefsPage &page)
{
    std::vector<const CPrefsBinding *> rows;
    std::set<PrefCtl> seen;
    for (const CPrefsBinding &row : page.Bindings()) {
        if (!row.stored || seen.count(row.kind) || !row.widget->isEnabled() || !row.widget->isVisibleTo(&page))
            continue;
        seen.insert(row.kind);
        rows.push_back(&row);
    }
    return rows;
}

class PrefsDialogPages : public PrefsUiTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        PrefsUiTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        QFile file(m_dir.filePath(QStringLiteral("start.ged")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 HEAD\n0 TRLR\n");
        file.close();
        m_special = {
            {QStringLiteral("1537"), m_dir.path()},                                       // backup folder exists
            {QStringLiteral("1628"), m_dir.filePath(QStringLiteral("start.ged"))},        // startup file exists
            {QStringLiteral("2857"), QStringLiteral("NZ")},                               // two-letter country code
            {QStringLiteral("1387"), QStringLiteral("-")},                                // one separator character
            {QStringLiteral("1558"), QStringLiteral("250%")},
        };
        sink.projectOpen = true;
        // A project whose hint providers are on (held in memory: no project file).
        CPrefs::SetFindmypastSearch(true);
        CPrefs::SetMyHeritageSearch(true);
    }

    QTemporaryDir m_dir;
    std::map<QString, QVariant> m_special;
};

// Catches pages whose controls do not reach the store or read it back wrongly.
TEST_P(PrefsDialogPages, ApplyStoresOneControlOfEachKind)
{
    const int number = GetParam();
    std::vector<std::pair<QString, QVariant>> expected;
    QString caption;
    {
        CUtMessageScript script;
        CPrefsDlg dlg(number, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        ASSERT_NE(page, nullptr);
        caption = page->Caption();
        ASSERT_TRUE(page->HasWindow());
        const auto rows = OneOfEachKind(*page);
        ASSERT_FALSE(rows.empty()) << caption.toStdString();
        for (const CPrefsBinding *row : rows) {
            const QVariant value = OtherValue(*page, *row, m_special);
            page->SetControlValue(*row, value);
            expected.emplace_back(row->id, page->ControlValue(*row));
        }
        EXPECT_TRUE(DlgButton(dlg, 4)->isEnabled()) << caption.toStdString();
        QTest::mouseClick(DlgButton(dlg, 4), Qt::LeftButton);
        EXPECT_FALSE(DlgButton(dlg, 4)->isEnabled()) << caption.toStdString();
        // A valid change brings no refusal: only the country code's notice or
        // the offer to create missing named lists.
        for (const QString &text : script.Texts())
            EXPECT_TRUE(text.contains(QStringLiteral("country code")) || text.contains(QStringLiteral("named lists")))
                << text.toStdString();
        dlg.reject();
    }
    RestartStore();
    CPrefsDlg again(number, nullptr, false);
    CPrefsPage *page = again.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    for (const auto &[id, value] : expected) {
        SCOPED_TRACE(caption.toStdString() + " control " + id.toStdString());
        const CPrefsBinding *row = nullptr;
        for (const CPrefsBinding &r : page->Bindings()) {
            if (r.id == id)
                row = &r;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(page->ControlValue(*row), value);
    }
}

// Catches pages that store something although the user cancelled.
TEST_P(PrefsDialogPages, CancelLeavesTheStoreUntouched)
{
    const int number = GetParam();
    const QByteArray before = TestFilesSnapshot();
    {
        CUtMessageScript script;
        CPrefsDlg dlg(number, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        ASSERT_NE(page, nullptr);
        for (const CPrefsBinding &row : page->Bindings())
            page->SetControlValue(row, OtherValue(*page, row, m_special));
        QTest::mouseClick(DlgButton(dlg, 2), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(TestFilesSnapshot(), before);
}

// Catches Restore Defaults rows that put in nothing or another value than
// their table says (a list index out of range, a flag on the wrong control).
TEST_P(PrefsDialogPages, RestoreDefaultsPutsInTheTableDefaults)
{
    CUtMessageScript script;
    CPrefsDlg dlg(GetParam(), nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    for (const CPrefsBinding &row : page->Bindings())
        page->SetControlValue(row, OtherValue(*page, row, m_special));
    // 1704 on most pages, 1705 on Diagrams, 1010 on Records Window.
    QPushButton *restore = nullptr;
    for (const char *id : {"1704", "1705", "1010"}) {
        auto *b = page->findChild<QPushButton *>(QString::fromLatin1(id));
        if (b && b->text() == QStringLiteral("Restore Defaults"))
            restore = b;
    }
    if (!restore || !restore->isVisibleTo(page))
        GTEST_SKIP() << "page without Restore Defaults";
    QTest::mouseClick(restore, Qt::LeftButton);
    for (const CPrefsBinding &row : page->Bindings()) {
        if (!row.restore.isValid())
            continue;
        SCOPED_TRACE(page->Caption().toStdString() + " control " + row.id.toStdString());
        if (row.kind == PrefCtl::Measure)
            EXPECT_EQ(page->ControlValue(row).value<quint32>(), row.restore.value<quint32>());
        else
            EXPECT_EQ(page->ControlValue(row), row.restore);
    }
    EXPECT_TRUE(DlgButton(dlg, 4)->isEnabled());
}

// Catches OK storing nothing on pages whose values need no change to be kept
// (the Display page always keeps its font and tells the lists).
TEST_F(PrefsUiTest, Display_OkWithoutChangeStillKeepsTheFont)
{
    CPrefsDlg dlg(2, nullptr, false);
    EXPECT_EQ(dlg.GetCurrentPage()->findChild<QLabel *>(QStringLiteral("1884"))->text(), QStringLiteral("Tahoma, 10 pt"));
    dlg.accept();
    EXPECT_EQ(sink.hints, std::vector<BroadcastHint>{BroadcastHint::RecordListOptionsChanged});
    EXPECT_EQ(sink.navBarRebuilds, 0);
    EXPECT_EQ(sink.toolbarRebuilds, 0);
}

// Catches a deleted startup file shown (and kept) as the default.
TEST_F(PrefsUiTest, Startup_DeletedDefaultFileIsDropped)
{
    Prefs::defaultFile = QStringLiteral("/no/such/project.ged");
    CPrefsDlg dlg(1, nullptr, false);
    EXPECT_EQ(dlg.GetCurrentPage()->findChild<QLineEdit *>(QStringLiteral("1628"))->text(), QString());
    auto *records = dlg.GetCurrentPage()->findChild<QCheckBox *>(QStringLiteral("2391"));
    records->setChecked(true);
    EXPECT_FALSE(dlg.GetCurrentPage()->findChild<QCheckBox *>(QStringLiteral("3150"))->isEnabled());
    dlg.accept();
    RestartStore();
    EXPECT_EQ(Prefs::defaultFile, QString());
    EXPECT_TRUE(Prefs::recWinStartup);
    EXPECT_TRUE(Prefs::rememberFocusWindowRoot);
}

// The tallest pages once squeezed the caption bar above them to a sliver at
// the dialog's opening size.
TEST_P(PrefsDialogPages, CaptionBarKeepsItsHeight)
{
    CPrefsDlg dlg(GetParam(), nullptr, false);
    dlg.show();
    QTest::qWait(20);
    auto *bar = dlg.findChild<CSAPrefsStatic *>(QStringLiteral("2698"));
    ASSERT_TRUE(bar);
    EXPECT_GE(bar->height(), bar->sizeHint().height());
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PrefsDialogPages, ::testing::ValuesIn(kPageNumbers));

} // namespace

// The caption bar builds its background picture per size. Catches the picture
// leaked when the bar goes (the sanitizer run's leak check).
TEST(PrefsCaptionBar, BackgroundRebuiltPerSizeAndFreed)
{
    auto bar = std::make_unique<CSAPrefsStatic>();
    bar->SetText(QStringLiteral("Display"));
    bar->SetConstantText(QStringLiteral("Preferences"));
    bar->resize(300, 24);
    const QImage first = bar->grab().toImage();
    bar->resize(200, 24);
    const QImage second = bar->grab().toImage();
    // The grab is in device pixels (300 wide at 150%); sizes and points are
    // given in the bar's own pixels and scaled to them.
    const qreal dpr = second.devicePixelRatio();
    const auto at = [dpr](const QImage &image, int x, int y) {
        return image.pixelColor(QPointF(QPointF(x, y) * dpr).toPoint());
    };
    EXPECT_EQ(second.size(), QSize(200, 24) * dpr);
    // Black at the left edge, the button face at the right, in either size.
    EXPECT_EQ(at(first, 0, 2), QColor(Qt::black));
    EXPECT_EQ(at(second, 0, 2), QColor(Qt::black));
    EXPECT_NE(at(second, 195, 2), QColor(Qt::black));
    EXPECT_NE(at(first, 295, 2), QColor(Qt::black));
    bar.reset();
}
