// Rich-text notes shown where no formatting can be: a file whose person has
// a note written in the Note Window (bold lead words, a private hashtag) and
// whose shared note links a person, opened through File > Open. The Focus
// Window's person box and the Records Window's Notes list show the notes'
// words without their markup; a private hashtag keeps its brackets there, as
// stored. Saving the file writes the notes back unchanged.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "focus/ui/focussubview.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "workspace/subview.h"
#include "core/ui/messageservice.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QFile>

namespace {

const char kNotesFile[] =
    "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0.7\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME John /Morrow/\n1 SEX M\n1 FAMS @F1@\n"
    "1 NOTE <b>Important:</b> sailed from Cork in 1847 [[#check ]]\n2 _FMT 1\n"
    "0 @I2@ INDI\n1 NAME Mary /Hart/\n1 SEX F\n1 FAMS @F1@\n"
    "1 NOTE Kept the ledger <sic> & the keys\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 @N1@ NOTE <i>Letter</i> from <rec=1,\"Mary Hart\",text> about the farm\n"
    "1 _TEXT\n2 _FMT 1\n2 _LINK_I @I2@\n3 _LKID 1\n"
    "0 @N2@ NOTE Plain <not a tag> note\n"
    "0 TRLR\n";

class NotesMarkupJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Script().SetResponder([](const QString &, const QString &, int flags) {
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
        m_file = Home() + QStringLiteral("/files/Morrow.ged");
        AppTestWriteFile(m_file, kNotesFile);
    }

    // Starts the program and opens the file through File > Open.
    void StartOnTheFile() { StartAndOpenFile(m_file, &m_frame); }

    static CRecordNode *Record(RecordKind kind, int id) { return FindRecordById(int(kind), id); }

    // The lines of the saved file from the record's head line to the next record.
    QByteArray SavedRecord(const QByteArray &xref)
    {
        const QByteArray text = AppTestReadFile(m_file).replace("\r\n", "\n");
        const qsizetype start = text.indexOf("0 " + xref + " ");
        if (start < 0)
            return QByteArray();
        const qsizetype end = text.indexOf("\n0 ", start);
        return text.mid(start, end < 0 ? -1 : end - start + 1);
    }

    QString m_file;
    CMainFrame *m_frame = nullptr;
};

} // namespace

// View > Focus Window on John with "FW Notes" on: his couple box shows his
// note's words, not "<b>"; Mary's plain note keeps its own angle brackets.
TEST_F(NotesMarkupJourney, FocusWindowPersonBoxShowsTheNoteWithoutMarkup)
{
    StartOnTheFile();
    Prefs::fwNotes = true;
    auto *john = dynamic_cast<CIndRec *>(Record(RecordKind::Individual, 1));
    auto *mary = dynamic_cast<CIndRec *>(Record(RecordKind::Individual, 2));
    ASSERT_TRUE(john && mary);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = john});
    Settle();
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ViewInFocusWindow));
    Settle();
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, false)));
    ASSERT_NE(sub, nullptr);
    sub->Window()->SetRoot(john, 0, 0, false);
    auto *page = dynamic_cast<CRsPageFamily *>(sub->Window()->GetCurrentPage());
    ASSERT_TRUE(page && page->FirstPanel());
    CRsFamilyWnd *panel = page->FirstPanel();
    ASSERT_EQ(panel->GetSlotPerson(CRsFamilyWnd::kSlotPartner1), john);
    ASSERT_EQ(panel->GetSlotPerson(CRsFamilyWnd::kSlotPartner2), mary);
    EXPECT_EQ(panel->NoteLine(john), QStringLiteral("Important: sailed from Cork in 1847 [[#check ]]"));
    EXPECT_EQ(panel->NoteLine(mary), QStringLiteral("Kept the ledger <sic> & the keys"));
    Prefs::fwNotes = false;
}

// Lists > Records Window, the Notes tab: each note record's row shows its
// text as the reader sees it (a record link as the person's name); File >
// Save writes the notes' markup back as it was read.
TEST_F(NotesMarkupJourney, NotesListShowsTheTextWithoutMarkup)
{
    StartOnTheFile();
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ViewRecordsWindow));
    Settle();
    CRecordsSubView *sub = nullptr;
    for (CQkView *v = m_app->FindNextView(nullptr, SubViewKind::Records); v && !sub;
         v = m_app->FindNextView(v, SubViewKind::Records))
        sub = dynamic_cast<CRecordsSubView *>(v->GetSubView());
    ASSERT_TRUE(sub && sub->Window());
    CRecListsWnd *lists = sub->Window()->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(int(RecordKind::Note)));
    Settle();
    CTagGrid *grid = lists->Grid(int(RecordKind::Note));
    ASSERT_NE(grid, nullptr);
    const struct
    {
        int id;
        const char *shown;
    } rows[] = {{1, "Letter from Mary Hart about the farm"}, {2, "Plain <not a tag> note"}};
    for (const auto &r : rows) {
        CRecordNode *note = Record(RecordKind::Note, r.id);
        ASSERT_NE(note, nullptr);
        CTreeBoxItem *row = grid->FindRecordRow(note);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_EQ(grid->CellText(row, 0).trimmed(), QString::fromUtf8(r.shown)) << r.id;
    }

    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileSave));
    Settle();
    const QByteArray n1 = SavedRecord("@N1@");
    EXPECT_TRUE(n1.startsWith("0 @N1@ NOTE <i>Letter</i> from <rec=1,\"Mary Hart\",text> about the farm\n1 _TEXT\n"))
        << n1.toStdString();
    EXPECT_TRUE(n1.contains("\n2 _FMT 1\n")) << n1.toStdString();
    EXPECT_TRUE(n1.contains("\n2 _LINK_I @I2@\n3 _LKID 1\n")) << n1.toStdString();
    EXPECT_TRUE(SavedRecord("@I1@").contains("1 NOTE <b>Important:</b> sailed from Cork in 1847 [[#check ]]\n2 _FMT 1\n"))
        << SavedRecord("@I1@").toStdString();
}
