// The Media tab: the media links of a record in the list (columns, ages,
// sorting), the flag, preference and unlink commands with their undo, new
// media from files and from a drop of two pictures, and the switch between
// the thumbnail grid and the picture viewer.

#include "propbox/pages/proppagemedia.h"
#include "propbox/tests/propboxfixture.h"

#include "media/ui/meviewer.h"

#include "core/ui/messageservice.h"
#include "media/ui/mediainsert.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QColor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

std::string MediaStr(const QString &text)
{
    return text.toStdString();
}

// I1 Ida Moor (born 3 May 1860) links O1 (1880), O2 (1 Jan 1850, before
// her birth; its link has a note), O3 (no date); O1 is excluded from reports. F1 (her family with
// nobody else) links O1. I2 has no media.
const char kMediaGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Ida /Moor/
1 SEX F
1 BIRT
2 DATE 3 MAY 1860
1 OBJE @O3@
1 OBJE @O1@
2 _EXCL 1
1 OBJE @O2@
2 _FRAME Seen at the mill
1 FAMS @F1@
0 @I2@ INDI
1 NAME Olaf /Dahl/
1 SEX M
0 @F1@ FAM
1 WIFE @I1@
1 OBJE @O1@
0 @O1@ OBJE
1 FILE Media/harvest.jpg
2 FORM jpg
2 TITL Harvest
1 _DATE 1880
0 @O2@ OBJE
1 FILE Media/mill.png
2 FORM png
2 TITL Mill
1 _DATE 1 JAN 1850
0 @O3@ OBJE
1 FILE Media/letter.pdf
2 FORM pdf
2 TITL Letter
0 TRLR
)";

class MediaPageTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kMediaGedcom, QStringLiteral("media.ged"));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 2);
        StartUndo();
        onePic = Prefs::pdOnePicOnly;
        Prefs::pdOnePicOnly = false;
        ShowBox(600, QRect(300, 0, 600, 600));
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        CloseBox();
        Prefs::pdOnePicOnly = onePic;
        FreeTree();
    }
    CQkPropPageMedia *ShowPage(CDataNode *record) { return ShowPageOf<CQkPropPageMedia>(record, kPropPageMedia); }
    static QString Titles(CQkPropPageMedia *page)
    {
        QStringList titles;
        for (int i = 0; i < page->RowCount(); ++i)
            titles << page->RowText(i, 0);
        return titles.join(QLatin1Char('|'));
    }
    static int Exclusion(CDataNode *link)
    {
        CDataNode *ex = link ? link->FindChild(3145) : nullptr;
        if (!ex)
            return 3;
        QString text;
        ex->GetDisplayText(text);
        return text.isEmpty() ? 3 : 0;
    }
    // Two small pictures in a folder of the test.
    QStringList TwoPictures()
    {
        QStringList files;
        for (const char *name : {"Dance.png", "Fair.png"}) {
            QImage image(12, 8, QImage::Format_RGB32);
            image.fill(QColor(40, 120, 200));
            const QString path = pictures.filePath(QString::fromLatin1(name));
            EXPECT_TRUE(image.save(path, "PNG"));
            files << path;
        }
        return files;
    }

    QTemporaryDir pictures;
    bool onePic = false;
};

// ---- listing ----

TEST_F(MediaPageTest, Individual_ColumnsAgesAndDateOrder)
{
    CQkPropPageMedia *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(box->TabText(box->FindTabByPageKind(kPropPageMedia)), QStringLiteral("Media"));
    EXPECT_EQ(MediaStr(page->Headings().join(QLatin1Char('|'))), "Media|Fmt|Pref|Date|Age|Flags");
    // Sorted by date; no date last.
    ASSERT_EQ(page->RowCount(), 3);
    struct Row
    {
        const char *title, *format, *pref, *age, *flags;
    };
    const Row rows[] = {
        {"Mill", "png", "3", "-11 (!)", ""},
        {"Harvest", "jpg", "2", "19-20", "R"},
        {"Letter", "pdf", "1", "", ""},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MediaStr(page->RowText(i, 0)), rows[i].title);
        EXPECT_EQ(MediaStr(page->RowText(i, 1)), rows[i].format);
        EXPECT_EQ(MediaStr(page->RowText(i, 2)), rows[i].pref);
        EXPECT_EQ(MediaStr(page->RowText(i, 4)), rows[i].age);
        EXPECT_EQ(MediaStr(page->RowText(i, 5)), rows[i].flags);
    }
    // The first link of the record is selected.
    ASSERT_NE(page->CurrentLink(), nullptr);
    EXPECT_EQ(page->CurrentLink()->GetLinkedRecord(), Record(7, 3));
}

TEST_F(MediaPageTest, Sorting_ByHeadingClick)
{
    CQkPropPageMedia *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    struct Case
    {
        int column;
        const char *titles;
    };
    const Case cases[] = {
        {0, "Harvest|Letter|Mill"},
        {1, "Harvest|Letter|Mill"},   // jpg, pdf, png
        {2, "Letter|Harvest|Mill"},   // the record's order
        {4, "Mill|Harvest|Letter"},   // -11, 19-20, none
        {3, "Mill|Harvest|Letter"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        page->HeaderClick(page->List(), c.column);
        EXPECT_EQ(MediaStr(Titles(page)), c.titles);
    }
}

TEST_F(MediaPageTest, RecordKinds_ColumnsAndEmptyList)
{
    CQkPropPageMedia *family = ShowPage(Record(1, 1));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(MediaStr(family->Headings().join(QLatin1Char('|'))), "Media|Fmt|Pref|Date|Flags");
    EXPECT_EQ(family->RowCount(), 1);
    CQkPropPageMedia *none = ShowPage(Record(0, 2));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->RowCount(), 0);
    EXPECT_EQ(none->List()->Tree()->emptyText, QStringLiteral("Drag media files here, or click Add Media"));
    EXPECT_EQ(none->CurrentLink(), nullptr);
}

// ---- commands ----

TEST_F(MediaPageTest, FlagOptions_AllSelectedRows_SameValueChangesNothing)
{
    CQkPropPageMedia *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    // Mill and Harvest selected: a mixed selection shows no check mark.
    page->SelectRow(0);
    page->List()->Tree()->SetItemSelected(page->List()->Tree()->GetItemAtRow(1), true, false);
    CDataNode *mill = page->RowLink(0);
    CDataNode *harvest = page->RowLink(1);
    {
        QMenu menu;
        page->BuildMediaMenu(&menu, CQkPropPageMedia::kMenuList);
        QMenu *flags = nullptr;
        for (QAction *a : menu.actions())
            if (a->menu() && a->text() == QStringLiteral("Flag Options"))
                flags = a->menu();
        ASSERT_NE(flags, nullptr);
        for (QAction *a : flags->actions())
            EXPECT_FALSE(a->isChecked()) << MediaStr(a->text());
    }
    // Harvest (the last selected row) is already excluded from reports.
    const int steps = CUndoLog::GetStepCount();
    page->RunMenuId(CQkPropPageMedia::MenuExcludeReports);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    EXPECT_EQ(Exclusion(mill), 3);
    // Both from everything, in one step.
    page->RunMenuId(CQkPropPageMedia::MenuExcludeAll);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(MediaStr(page->RowText(0, 5)), "D R");
    EXPECT_EQ(MediaStr(page->RowText(1, 5)), "D R");
    // Caption: both take the opposite of the last row.
    page->RunMenuId(CQkPropPageMedia::MenuNoteAsCaption);
    EXPECT_NE(mill->FindChild(3146), nullptr);
    EXPECT_NE(harvest->FindChild(3146), nullptr);
    CUndoLog::Undo();
    CUndoLog::Undo();
    EXPECT_EQ(mill->FindChild(3145), nullptr);
    EXPECT_EQ(mill->FindChild(3146), nullptr);
    EXPECT_EQ(MediaStr(page->RowText(1, 5)), "R");
}

TEST_F(MediaPageTest, Preference_MovesTheLinkAndKeepsTheRow)
{
    CRecordNode *ida = Record(0, 1);
    CQkPropPageMedia *page = ShowPage(ida);
    ASSERT_NE(page, nullptr);
    page->HeaderClick(page->List(), 2);   // by preference: Letter, Harvest, Mill
    bool enabled = true, checked = false;
    page->SelectRow(0);
    page->OnUpdateCmdUI(CommandId::MediaHigherPreference, &enabled, &checked);
    EXPECT_FALSE(enabled);
    page->SelectRow(1);
    CDataNode *harvest = page->CurrentLink();
    page->OnUpdateCmdUI(CommandId::MediaHigherPreference, &enabled, &checked);
    EXPECT_TRUE(enabled);
    page->OnCmdMsg(CommandId::MediaHigherPreference);
    EXPECT_EQ(ida->FindChild(3088), harvest);
    EXPECT_EQ(page->CurrentLink(), harvest);
    EXPECT_EQ(MediaStr(Titles(page)), "Harvest|Letter|Mill");
    EXPECT_EQ(MediaStr(page->RowText(0, 2)), "1");
    CUndoLog::Undo();
    EXPECT_NE(ida->FindChild(3088), harvest);
    EXPECT_EQ(MediaStr(Titles(page)), "Letter|Harvest|Mill");
}

TEST_F(MediaPageTest, UnlinkOrDelete_ByAnswer)
{
    struct Case
    {
        const char *name;
        const char *answer;  // the Unlink or Delete question's button
        int links;           // Ida's media links afterwards
        bool recordStays;    // O2
    };
    const Case cases[] = {
        {"cancel", "cancel", 3, true},
        {"unlink only", "unlink", 2, true},
        {"delete the record", "delete", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRecordNode *ida = Record(0, 1);
        CQkPropPageMedia *page = ShowPage(ida);
        ASSERT_NE(page, nullptr);
        page->SelectRow(0);   // Mill
        CRecordNode *mill = Record(7, 2);
        ASSERT_EQ(page->CurrentLink()->GetLinkedRecord(), mill);
        {
            CUtDialogScript script({QString::fromLatin1(c.answer)});
            page->OnCmdMsg(CommandId::MediaUnlinkDelete);
            EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("mediaUnlinkDlg")});
        }
        EXPECT_EQ(ida->CountChildren(3088), c.links);
        EXPECT_EQ(page->RowCount(), c.links);
        EXPECT_EQ(Record(7, 2) != nullptr && !Record(7, 2)->IsDeleted(), c.recordStays);
        if (QByteArray(c.answer) != "cancel") {
            CUndoLog::Undo();
            EXPECT_EQ(ida->CountChildren(3088), 3);
            EXPECT_EQ(page->RowCount(), 3);
        }
    }
}

// ---- new media ----

TEST_F(MediaPageTest, InsertTwoFiles_LinkedAndSelected_UndoRemoves)
{
    CRecordNode *olaf = Record(0, 2);
    CQkPropPageMedia *page = ShowPage(olaf);
    ASSERT_NE(page, nullptr);
    const int records = CDataNode::GetRecordRoot(7)->CountChildren(0);
    EXPECT_EQ(page->InsertFiles(TwoPictures()), 2);
    EXPECT_EQ(olaf->CountChildren(3088), 2);
    EXPECT_EQ(CDataNode::GetRecordRoot(7)->CountChildren(0), records + 2);
    ASSERT_EQ(page->RowCount(), 2);
    EXPECT_EQ(MediaStr(Titles(page)), "Dance|Fair");
    EXPECT_TRUE(page->List()->Tree()->GetItemAtRow(0)->selected);
    EXPECT_TRUE(page->List()->Tree()->GetItemAtRow(1)->selected);
    EXPECT_EQ(MediaStr(page->RowText(0, 1)), "png");
    CUndoLog::Undo();
    EXPECT_EQ(olaf->CountChildren(3088), 0);
    EXPECT_EQ(CDataNode::GetRecordRoot(7)->CountChildren(0), records);
    EXPECT_EQ(page->RowCount(), 0);
}

TEST_F(MediaPageTest, DropOfTwoPictures_AddsMedia_PlainTextRefused)
{
    CRecordNode *olaf = Record(0, 2);
    CQkPropPageMedia *page = ShowPage(olaf);
    ASSERT_NE(page, nullptr);
    // The application's insertion is what the drop hands the files to.
    struct Inserter : CUMediaInsertSink
    {
        bool OnDropFiles(const UtMediaInsertRequest &r) override { return InsertMediaFiles(r) > 0; }
        int InsertMediaFiles(const UtMediaInsertRequest &r) override
        {
            std::vector<CDataNode *> made;
            const int n = MeInsertMediaFiles(r.files, static_cast<CDataNode *>(r.context1), r.fromTemporary,
                                             r.suggestedName, &made);
            for (CDataNode *m : made)
                r.results->push_back(m);
            target = static_cast<CDataNode *>(r.context1);
            return n;
        }
        CDataNode *target = nullptr;
    } inserter;
    SetMediaInsertSink(&inserter);
    const QPoint at = page->rect().center();
    {
        QMimeData text;
        text.setText(QStringLiteral("Olaf at the fair"));
        QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    QMimeData files;
    QList<QUrl> urls;
    for (const QString &f : TwoPictures())
        urls << QUrl::fromLocalFile(f);
    files.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    SetMediaInsertSink(nullptr);
    EXPECT_EQ(inserter.target, olaf);
    EXPECT_EQ(olaf->CountChildren(3088), 2);
    ASSERT_EQ(page->RowCount(), 2);
    EXPECT_TRUE(page->List()->Tree()->GetItemAtRow(0)->selected);
    EXPECT_TRUE(page->List()->Tree()->GetItemAtRow(1)->selected);
}

// ---- views ----

TEST_F(MediaPageTest, PictureView_ShowsTheCurrentLinksMedia)
{
    CQkPropPageMedia *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsPictureView());
    EXPECT_TRUE(page->Grid()->isVisibleTo(page));
    EXPECT_EQ(page->Grid()->ItemCount(), 3);
    page->SelectRow(1);
    page->OnCmdMsg(CommandId::MediaToggleThumbnails);
    EXPECT_TRUE(page->IsPictureView());
    EXPECT_TRUE(Prefs::pdOnePicOnly);
    EXPECT_TRUE(page->Viewer()->isVisibleTo(page));
    EXPECT_EQ(page->Viewer()->GetMediaObject(), dynamic_cast<CMediaObject *>(Record(7, 1)));
    // The picture (here the mark of a missing file) stands in the middle.
    CMeViewer *viewer = page->Viewer();
    viewer->ComputeView(false);
    ASSERT_GT(viewer->viewport()->width(), 2 * viewer->DisplayedSize().cx);
    EXPECT_EQ(viewer->Origin().x, (viewer->viewport()->width() - viewer->DisplayedSize().cx) / 2);
    page->SelectRow(0);
    EXPECT_EQ(page->Viewer()->GetMediaObject(), dynamic_cast<CMediaObject *>(Record(7, 2)));
    page->OnCmdMsg(CommandId::MediaToggleThumbnails);
    EXPECT_FALSE(page->IsPictureView());
    EXPECT_EQ(page->Viewer()->GetMediaObject(), nullptr);
}

// With Show Face on the grid frames each cell and an individual's captions
// give the picture's date with her age then ("(no date)" without one) and the
// link's note on a line of its own; with it off the captions are the titles.
TEST_F(MediaPageTest, ShowFace_FramesCellsWithDatedCaptions)
{
    const bool closeup = Prefs::pdCloseup;
    Prefs::pdCloseup = true;
    CQkPropPageMedia *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    CMeThumbnailViewer *grid = page->Grid();
    ASSERT_EQ(page->RowCount(), 3);
    auto captions = [&]() {
        std::vector<CMeThumbItem> items(3);
        bool needLoad = false;
        page->GetItems(grid, items, 0, &needLoad);
        QStringList out;
        for (const CMeThumbItem &item : items)
            out << grid->CaptionText(item);
        for (CMeThumbItem &item : items)
            item.Clear();
        return out;
    };
    EXPECT_TRUE(grid->framesMode);
    EXPECT_EQ(grid->captionRecord, Record(0, 1));
    // Rows by date: Mill (1850, before her birth: no age), Harvest (1880), Letter.
    const QStringList dated = captions();
    const QStringList mill = dated.value(0).split(u'\n');
    ASSERT_EQ(mill.size(), 2) << MediaStr(dated.value(0));
    EXPECT_TRUE(mill[0].contains(QLatin1String("1850")) && !mill[0].contains(QLatin1String("age")))
        << MediaStr(mill[0]);
    EXPECT_EQ(mill[1], QStringLiteral("Seen at the mill"));
    EXPECT_TRUE(dated.value(1).startsWith(QLatin1String("1880, age "))) << MediaStr(dated.value(1));
    EXPECT_FALSE(dated.value(1).contains(u'\n'));
    EXPECT_EQ(dated.value(2), QStringLiteral("(no date)"));

    page->OnCmdMsg(CommandId::MediaShowFace);
    EXPECT_FALSE(grid->framesMode);
    EXPECT_EQ(captions(), QStringList({QStringLiteral("Mill"), QStringLiteral("Harvest"), QStringLiteral("Letter")}));
    page->OnCmdMsg(CommandId::MediaShowFace);
    EXPECT_TRUE(grid->framesMode);

    // A family's media keep their titles: captions are dated only for an individual.
    CQkPropPageMedia *family = ShowPage(Record(1, 1));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->Grid()->captionRecord, nullptr);
    Prefs::pdCloseup = closeup;
}

} // namespace
