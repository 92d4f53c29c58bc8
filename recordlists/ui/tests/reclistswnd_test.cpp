// The Records Window over the small family: tabs by the display options with
// the right counts, the filter bar narrowing a list, selection reported to the
// owner with real clicks, going to a record of a hidden kind, the refusal to
// delete several records, a commit refreshing the list, and every record row
// showing its picture.

#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/configcolshook.h"
#include "prefs/prefs.h"
#include "ui/commands/commandids.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "core/startup.h"
#include "model/schema/schema.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/tests/uitestsupport.h"
#include "ui/treebox.h"
#include "ui/treegridheaddlg.h"
#include "ui/uiimages.h"
#include "testing/grab.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

struct RecordsPaneSink : CRecListsWndSink
{
    QList<int> selected;
    QList<int> opened;
    QList<int> appCommands;   // the frame commands run for the window
    void OnRecordSelected(CRecordNode *record) override { selected.append(record->GetRecordId()); }
    void OnOpenProperties(CRecordNode *record) override { opened.append(record->GetRecordId()); }
    bool CanRunAppCommand(int command) override { return command == CommandId::RecordWindowOptions; }
    bool RunAppCommand(int command) override
    {
        appCommands.append(command);
        return command == CommandId::RecordWindowOptions;
    }
};

// Opens a menu with a right click at `at` on `target` and chooses the item
// with `text` when it is there and enabled; every item's text goes into `texts`.
bool RightClickMenu(QWidget *target, const QPoint &at, const QString &text, QStringList *texts)
{
    bool chose = false;
    QTimer::singleShot(30, [&]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                texts->append(a->text());
            if (a->text() == text && a->isEnabled())
                chosen = a;
        }
        if (chosen)
            chosen->trigger();
        chose = chosen != nullptr;
        menu->close();
    });
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
    QApplication::processEvents();
    return chose;
}

class RecordsWindowTest : public RecordsTest::FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        // Families always hidden, submitters and a few others only when present.
        int *tabs = RecordWindowOptions().tabSettings;
        tabs[int(RecordKind::Family)] = 2;
        tabs[int(RecordKind::Header)] = 0;
        for (RecordKind k : {RecordKind::Submitter, RecordKind::Submission, RecordKind::Place,
                             RecordKind::ResearchNote, RecordKind::SourceTemplate, RecordKind::Repository,
                             RecordKind::Media, RecordKind::Note})
            tabs[int(k)] = 1;
    }
    void TearDown() override
    {
        RecordsTest::TreeSink().passOn = nullptr;
        delete window;
    }

    CRecordsWnd *Open()
    {
        window = new CRecordsWnd(nullptr, &sink);
        window->resize(700, 420);
        window->show();
        QApplication::processEvents();
        RecordsTest::TreeSink().passOn = [this](BroadcastHint hint) { window->OnUpdate(nullptr, hint, nullptr); };
        return window;
    }
    CRecListsWnd *Pane() const { return window->RecordPane(); }
    static int RowId(const CTreeBoxItem *row)
    {
        auto *n = reinterpret_cast<CDataNode *>(row->data);
        return n && n->IsRecord() ? static_cast<CRecordNode *>(n)->GetRecordId() : -1;
    }
    static QList<int> ShownIds(CTagGrid *grid)
    {
        QList<int> ids;
        for (int i = 0; i < grid->Box()->ShownRowCount(); ++i)
            ids << RowId(grid->Box()->GetItemAtRow(i));
        return ids;
    }
    static void ClickRow(CTagGrid *grid, int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        CTreeBoxItem *row = grid->Box()->GetItemAtRow(index);
        const QPoint at(grid->GetLabelLeft(row) + 4 - grid->Box()->HorizontalPosition(),
                        grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
        QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, mods, at);
    }

    // Whether the row's band left of its label shows the picture as drawn on
    // the list's white background (each channel within 2; the picture's
    // clear pixels may show anything, such as a selection's edge). Compared
    // in screen pixels, so the picture is given at the screen's scale, as
    // the list draws it.
    static bool RowShows(CTagGrid *grid, CTreeBoxItem *row, const QPixmap &picture)
    {
        const QPixmap grabbed = grid->Box()->viewport()->grab();
        const qreal dpr = grabbed.devicePixelRatio();
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), dpr) << "the picture at the screen's scale";
        const QImage shot = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        const QRectF logical(0, grid->Box()->RowTop(row), grid->GetLabelLeft(row) - grid->Box()->HorizontalPosition(),
                             grid->Box()->RowHeight());
        const QRect band(QPoint(int(std::floor(logical.left() * dpr)), int(std::floor(logical.top() * dpr))),
                         QPoint(int(std::ceil(logical.right() * dpr)) - 1, int(std::ceil(logical.bottom() * dpr)) - 1));
        QImage alpha = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        alpha.setDevicePixelRatio(1.0);
        QImage expected(alpha.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter(&expected).drawImage(0, 0, alpha);
        auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
        };
        for (int y = band.top(); y + expected.height() <= band.bottom() + 1; ++y) {
            for (int x = band.left(); x + expected.width() <= band.right() + 1; ++x) {
                bool all = true;
                for (int py = 0; all && py < expected.height(); ++py)
                    for (int px = 0; all && px < expected.width(); ++px)
                        all = qAlpha(alpha.pixel(px, py)) == 0
                              || near(shot.pixel(x + px, y + py), expected.pixel(px, py));
                if (all)
                    return true;
            }
        }
        return false;
    }

    RecordsPaneSink sink;
    CRecordsWnd *window = nullptr;
};

TEST_F(RecordsWindowTest, TabsFollowTheOptionsWithCorrectCounts)
{
    Open();
    const QList<int> kinds = Pane()->TabKinds();
    EXPECT_EQ(kinds, (QList<int>{int(RecordKind::Individual), int(RecordKind::Source), int(RecordKind::Header)}));
    QTabBar *tabs = Pane()->TabBar();
    EXPECT_EQ(tabs->objectName(), QStringLiteral("70"));
    EXPECT_EQ(tabs->tabText(0), GetRecordKindPluralName(0));
    EXPECT_EQ(Pane()->CurrentGrid(), Pane()->Grid(0));
    EXPECT_EQ(Pane()->Grid(0)->objectName(), QStringLiteral("71"));
    EXPECT_EQ(Pane()->Grid(0)->Box()->ShownRowCount(), 5);
    EXPECT_EQ(Pane()->Grid(3)->Box()->ShownRowCount(), 1);
    EXPECT_TRUE(Pane()->Grid(0)->isVisible());
    EXPECT_FALSE(Pane()->Grid(3)->isVisible());
    EXPECT_EQ(window->LongTitle(), QStringLiteral("Individual Records - Records Window"));

    // A click on the Sources tab shows its grid alone.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(Pane()->CurrentGrid(), Pane()->Grid(3));
    EXPECT_TRUE(Pane()->Grid(3)->isVisible());
    EXPECT_FALSE(Pane()->Grid(0)->isVisible());
    EXPECT_EQ(ShownIds(Pane()->Grid(3)), (QList<int>{1}));

    // The window as drawn: not blank (LINDOREL_SHOT_DIR keeps a copy to look at).
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    QApplication::processEvents();
    const QImage image = LindorelTest::GrabImage(window);
    EXPECT_GT(UiTest::DistinctColours(image), 4);
    if (const QByteArray dir = qgetenv("LINDOREL_SHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/records-window.png"));
}

TEST_F(RecordsWindowTest, FilterBarNarrowsTheList)
{
    Open();
    CTagGrid *grid = Pane()->Grid(0);
    ASSERT_NE(grid->FilterBar(), nullptr);
    QTest::keyClick(grid->Box(), Qt::Key_D, Qt::ControlModifier);   // Ctrl+D: to the filter bar
    QLineEdit *surname = grid->FilterBar()->Field(0);
    EXPECT_TRUE(surname->hasFocus());
    QTest::keyClicks(surname, QStringLiteral("Smi"));
    EXPECT_EQ(grid->Box()->ShownRowCount(), 3);
    QTest::keyClicks(grid->FilterBar()->Field(1), QStringLiteral("Al"));
    EXPECT_EQ(ShownIds(grid), (QList<int>{4}));
    EXPECT_TRUE(grid->Box()->HasHiddenRows());

    // Going to a record the filter hides clears the filter.
    Pane()->ShowRecord(FindRecordById(0, 5));
    EXPECT_EQ(grid->Box()->ShownRowCount(), 5);
    EXPECT_EQ(RowId(grid->Box()->Caret()), 5);
    EXPECT_FALSE(grid->Box()->HasHiddenRows());
    // A record shown already is selected without the filter cleared.
    QTest::keyClicks(surname, QStringLiteral("Smi"));
    ASSERT_EQ(grid->Box()->ShownRowCount(), 3);
    const int shownId = ShownIds(grid).at(1);
    Pane()->ShowRecord(FindRecordById(0, shownId));
    EXPECT_EQ(grid->Box()->ShownRowCount(), 3);
    EXPECT_EQ(RowId(grid->Box()->Caret()), shownId);
    EXPECT_TRUE(grid->Box()->HasHiddenRows());
}

TEST_F(RecordsWindowTest, SelectionDrivesTheOwnerAndDoubleClickOpens)
{
    Open();
    CTagGrid *grid = Pane()->Grid(0);
    const int id2 = ShownIds(grid).at(2);
    ClickRow(grid, 2);
    ASSERT_FALSE(sink.selected.isEmpty());
    EXPECT_EQ(sink.selected.last(), id2);
    EXPECT_EQ(Pane()->SelectedRecord()->GetRecordId(), id2);

    ClickRow(grid, 1);
    CTreeBoxItem *row = grid->Box()->GetItemAtRow(1);
    const QPoint at(grid->GetLabelLeft(row) + 4 - grid->Box()->HorizontalPosition(),
                    grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
    QTest::mouseDClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_EQ(sink.opened.first(), ShownIds(grid).at(1));
}

// Window > Refresh and changed display options (hint 6) list the records
// again without losing the row the user selected; a reload starts afresh.
TEST_F(RecordsWindowTest, RefreshKeepsTheSelectedRow)
{
    Open();
    CTagGrid *grid = Pane()->Grid(0);
    const QList<int> before = ShownIds(grid);
    const int id2 = before.at(2);
    ClickRow(grid, 2);
    ASSERT_EQ(Pane()->SelectedRecord()->GetRecordId(), id2);
    const int notices = int(sink.selected.size());
    window->OnUpdate(nullptr, BroadcastHint::RecordDisplayChanged, nullptr);
    QApplication::processEvents();
    ASSERT_NE(Pane()->SelectedRecord(), nullptr);
    EXPECT_EQ(Pane()->SelectedRecord()->GetRecordId(), id2);
    EXPECT_EQ(int(sink.selected.size()), notices);   // the owner was not told of a change
    EXPECT_EQ(ShownIds(grid), before);
}

// The window's own options (Preferences, hint 10) take effect on the lists
// already shown without losing what the user selected there: every selected
// row and the caret stay, and the owner hears of no change.
TEST_F(RecordsWindowTest, WindowOptionsKeepTheSelectedRows)
{
    Open();
    CTagGrid *grid = Pane()->Grid(0);
    ASSERT_GE(grid->Box()->ShownRowCount(), 4);
    const QList<int> before = ShownIds(grid);
    ClickRow(grid, 1);
    ClickRow(grid, 3, Qt::ControlModifier);
    auto selectedIds = [grid] {
        QList<int> ids;
        for (CTreeBoxItem *row = grid->Box()->GetNextSelectedItem(nullptr); row;
             row = grid->Box()->GetNextSelectedItem(row))
            ids << RowId(row);
        return ids;
    };
    const QList<int> chosen{before.at(1), before.at(3)};
    ASSERT_EQ(selectedIds(), chosen);
    ASSERT_EQ(RowId(grid->Box()->Caret()), before.at(3));
    const int notices = int(sink.selected.size());
    for (BroadcastHint hint : {BroadcastHint::RecordListOptionsChanged, BroadcastHint::RecordDisplayChanged}) {
        SCOPED_TRACE(int(hint));
        window->OnUpdate(nullptr, hint, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(ShownIds(grid), before);
        EXPECT_EQ(selectedIds(), chosen);
        ASSERT_NE(grid->Box()->Caret(), nullptr);
        EXPECT_EQ(RowId(grid->Box()->Caret()), before.at(3));
        EXPECT_EQ(int(sink.selected.size()), notices);
    }
    // New data still starts the list afresh.
    window->OnUpdate(nullptr, BroadcastHint::DataReloaded, nullptr);
    EXPECT_NE(selectedIds(), chosen);
}

// Configure Columns on a record list starts from the widths on screen: the
// set the dialog saves holds a column the user widened; the header list
// cannot be configured at all.
TEST_F(RecordsWindowTest, ConfigureColumnsTakesTheWidthsOnScreenFirst)
{
    Open();
    CTagGrid *grid = Pane()->Grid(0);
    ASSERT_GE(grid->Header()->GetColumnCount(), 2);
    grid->Header()->SetColumnWidth(1, 173, true);
    static int seenWidth;
    static int calls;
    seenWidth = -1;
    calls = 0;
    SetConfigureColumnsRunner([](QWidget *, int target, int kind, const QString &) {
        ++calls;
        if (target == 1 && kind == 0 && CPrefs::GetColumnSet(0) && CPrefs::GetColumnSet(0)->size() > 1)
            seenWidth = (*CPrefs::GetColumnSet(0))[1].pixelWidth;
        return false;
    });
    EXPECT_TRUE(window->RunCommand(CommandId::ListsConfigureColumns));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenWidth, 173);

    ASSERT_TRUE(Pane()->SelectKindTab(int(RecordKind::Header)));
    ASSERT_EQ(Pane()->CurrentGrid(), Pane()->Grid(11));
    CUtMessageScript refused({kIdOk});
    EXPECT_TRUE(window->RunCommand(CommandId::ListsConfigureColumns));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(refused.Texts(), QStringList{QStringLiteral("You cannot configure the columns of this list.")});
    SetConfigureColumnsRunner(nullptr);
}

TEST_F(RecordsWindowTest, EmptyAreaAndHeaderMenusConfigureTheListsColumns)
{
    Open();
    static QList<int> kinds;
    kinds.clear();
    SetConfigureColumnsRunner([](QWidget *, int target, int kind, const QString &) {
        kinds.append(target * 100 + kind);
        return false;
    });
    CTagGrid *grid = Pane()->Grid(0);
    // Below the last of the five rows.
    const QPoint empty(20, grid->Box()->viewport()->height() - 4);
    ASSERT_GT(empty.y(), grid->Box()->RowHeight() * 6);
    QStringList texts;
    EXPECT_TRUE(RightClickMenu(grid->Box()->viewport(), empty, QStringLiteral("Columns..."), &texts));
    EXPECT_TRUE(texts.contains(QStringLiteral("Options...")));
    EXPECT_EQ(kinds, QList<int>{100});
    texts.clear();
    EXPECT_TRUE(RightClickMenu(grid->Box()->viewport(), empty, QStringLiteral("Options..."), &texts));
    EXPECT_EQ(sink.appCommands, QList<int>{CommandId::RecordWindowOptions});

    // The header's menu, over the first column.
    texts.clear();
    EXPECT_TRUE(RightClickMenu(grid->Header(), QPoint(10, grid->Header()->height() / 2),
                               QStringLiteral("Configure Columns..."), &texts));
    EXPECT_EQ(kinds, (QList<int>{100, 100}));

    // Another kind's list configures its own kind, even with the named-lists pane active.
    ASSERT_TRUE(Pane()->SelectKindTab(int(RecordKind::Source)));
    window->ShowListsPane(true, false);
    window->NamedListsPane()->Box()->Tree()->setFocus();
    QApplication::processEvents();
    CTagGrid *sources = Pane()->CurrentGrid();
    texts.clear();
    EXPECT_TRUE(RightClickMenu(sources->Box()->viewport(), QPoint(20, sources->Box()->viewport()->height() - 4),
                               QStringLiteral("Columns..."), &texts));
    EXPECT_EQ(kinds, (QList<int>{100, 100, 100 + int(RecordKind::Source)}));

    // The header list: no menu on its row, no editing; its columns cannot be configured.
    ASSERT_TRUE(Pane()->SelectKindTab(int(RecordKind::Header)));
    CTagGrid *header = Pane()->CurrentGrid();
    EXPECT_FALSE(header->editable);
    texts.clear();
    const QPoint onRow(header->GetLabelLeft(header->Box()->GetItemAtRow(0)) + 4 - header->Box()->HorizontalPosition(),
                       header->Box()->RowTop(header->Box()->GetItemAtRow(0)) + header->Box()->RowHeight() / 2);
    EXPECT_FALSE(RightClickMenu(header->Box()->viewport(), onRow, QStringLiteral("Columns..."), &texts));
    EXPECT_TRUE(texts.isEmpty()) << texts.join(u',').toStdString();
    CUtMessageScript refused({kIdOk});
    EXPECT_TRUE(RightClickMenu(header->Box()->viewport(), QPoint(20, header->Box()->viewport()->height() - 4),
                               QStringLiteral("Columns..."), &texts));
    EXPECT_EQ(refused.Texts(), QStringList{QStringLiteral("You cannot configure the columns of this list.")});
    EXPECT_EQ(kinds.size(), 3);
    SetConfigureColumnsRunner(nullptr);
}

TEST_F(RecordsWindowTest, GoingToAHiddenKindAddsItsTab)
{
    Open();
    EXPECT_FALSE(Pane()->TabKinds().contains(int(RecordKind::Family)));
    Pane()->ShowRecord(FindRecordById(int(RecordKind::Family), 1));
    EXPECT_TRUE(Pane()->TabKinds().contains(int(RecordKind::Family)));
    EXPECT_EQ(RecordWindowOptions().tabSettings[int(RecordKind::Family)], 0);
    EXPECT_EQ(Pane()->CurrentGrid(), Pane()->Grid(int(RecordKind::Family)));
    EXPECT_EQ(RowId(Pane()->CurrentGrid()->Box()->Caret()), 1);
    EXPECT_EQ(window->LongTitle(), QStringLiteral("Family Records - Records Window"));
}

TEST_F(RecordsWindowTest, DeletingSeveralIsRefusedOneIsDeleted)
{
    Open();
    CTagGrid *grid = Pane()->Grid(0);
    ClickRow(grid, 0);
    ClickRow(grid, 1, Qt::ControlModifier);
    {
        CUtMessageScript script({kIdOk});
        grid->Box()->setFocus();
        QTest::keyClick(grid->Box(), Qt::Key_Delete);
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts().first().contains(QStringLiteral("Deleting multiple records")));
    }
    EXPECT_EQ(CDataNode::GetRecordCount(0), 5);

    ClickRow(grid, 4);
    const int doomed = ShownIds(grid).at(4);
    ASSERT_EQ(Pane()->SelectedRecord()->GetRecordId(), doomed);
    {
        // The record is deleted only once the question is answered Yes.
        CUtMessageScript no({kIdNo});
        QTest::keyClick(grid->Box(), Qt::Key_Delete);
        ASSERT_EQ(no.Count(), 1);
        EXPECT_TRUE(no.Texts().first().startsWith(QStringLiteral("Careful!  Are you sure you want to delete")));
    }
    EXPECT_EQ(CDataNode::GetRecordCount(0), 5);
    CUtMessageScript yes({kIdYes});
    QTest::keyClick(grid->Box(), Qt::Key_Delete);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 4);
    EXPECT_EQ(FindRecordById(0, doomed), nullptr);
    // The commit's broadcast reached the window and refilled the list.
    EXPECT_EQ(grid->Box()->ShownRowCount(), 4);
    EXPECT_FALSE(ShownIds(grid).contains(doomed));
}

TEST_F(RecordsWindowTest, HeaderListCannotBeDeletedFrom)
{
    Open();
    ASSERT_TRUE(Pane()->SelectKindTab(int(RecordKind::Header)));
    CTagGrid *grid = Pane()->CurrentGrid();
    ASSERT_EQ(grid->Box()->ShownRowCount(), 1);
    ClickRow(grid, 0);
    EXPECT_FALSE(Pane()->DeleteSelected());
    EXPECT_NE(GetHeaderRecord(false), nullptr);
}

} // namespace

// Catches record rows drawn without their pictures: individuals show their
// row picture by sex, the other kinds the picture of their record kind.
TEST_F(RecordsWindowTest, EveryRecordRowShowsItsPicture)
{
    Open();
    CTagGrid *people = Pane()->Grid(int(RecordKind::Individual));
    ASSERT_TRUE(people->RowImagesLoaded());
    ASSERT_GT(people->Box()->ShownRowCount(), 0);
    auto rowPicture = [&](int cell) {
        return UiLoadStripCell(QStringLiteral("row-images.svg"), cell, QSize(24, 16), people->devicePixelRatioF());
    };
    QSet<int> cells;
    for (int i = 0; i < people->Box()->ShownRowCount(); ++i) {
        CTreeBoxItem *row = people->Box()->GetItemAtRow(i);
        const int cell = GetIndividualRowImage(people->RowObject(row));
        cells.insert(cell);
        EXPECT_TRUE(RowShows(people, row, rowPicture(cell))) << "individual " << RowId(row);
        // Not another sex's picture.
        EXPECT_FALSE(RowShows(people, row, rowPicture(cell == 1 ? 2 : 1))) << "individual " << RowId(row);
    }
    EXPECT_TRUE(cells.contains(1) && cells.contains(2));

    ASSERT_TRUE(Pane()->SelectKindTab(int(RecordKind::Source)));
    QApplication::processEvents();
    CTagGrid *sources = Pane()->Grid(int(RecordKind::Source));
    ASSERT_GT(sources->Box()->ShownRowCount(), 0);
    EXPECT_TRUE(RowShows(sources, sources->Box()->GetItemAtRow(0),
                         RecordImageList().at(int(RecordKind::Source))));
}
