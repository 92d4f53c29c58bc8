// The main window's media commands on the Smith sample project, each ending
// in the file written by File > Save:
//
// - Add > Pictures..., Document... and Other Media...: the chosen files become
//   media records linked from the current person, one undo step with the
//   command's label, the Media Window listing all media with the first new
//   one selected; Edit > Undo gives the file back as it was;
// - Add > Picture From Clipboard > Paste Copied Picture: the copied picture
//   kept as a JPEG file in the project's Media folder;
// - View Media: the selected person's own media in the Media Window;
// - the Media Window's Pane Layout button: its drop-down switches panes;
// - the Property Box's "Link to Existing Media Record...": the question about
//   media the person already links to;
// - and the failures: a file that cannot be read, an empty clipboard.

#include "appfixture.h"
#include "propboxjourney.h"

#include "media/ui/mediasubview.h"
#include "app/qkview.h"
#include "media/ui/mediawnd.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/melistpane.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectordlg.h"
#include "testing/modalscript.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The lines of one record ("0 @I1@ INDI") up to the next record.
QByteArray MediaRecordLines(const QByteArray &file, const QByteArray &head)
{
    const qsizetype at = file.indexOf("\n" + head + "\n");
    if (at < 0)
        return QByteArray();
    QByteArray out = head + '\n';
    for (const QByteArray &line : file.mid(at + 1).split('\n').mid(1)) {
        if (line.startsWith("0 "))
            break;
        out += line + '\n';
    }
    return out;
}

QString WritePicture(const QString &path, const QColor &colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

} // namespace

class MediaCommandsJourney : public PropBoxJourneyTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        QGuiApplication::clipboard()->clear();
        m_dialogs.reset();
        AppTest::TearDown();
    }

    // The program on a fresh copy of the Smith project with John Smith
    // current in the Records Window.
    void StartOnJohn()
    {
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        Settle();
        m_john = FindRecordById(0, 1);
        ASSERT_NE(m_john, nullptr);
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewRecordsWindow));
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = m_john});
        Settle();
        ASSERT_EQ(WorkspaceHost()->CurrentRecord(), m_john);
        // The file as File > Save writes it before any change.
        m_original = Save();
        ASSERT_FALSE(m_original.isEmpty());
    }

    QByteArray Save()
    {
        EXPECT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
        return AppTestWithoutSaveTime(AppTestReadGedcom(m_app->GetDocPathName()));
    }

    // The Media Window that is active, or null.
    CMediaWnd *ActiveMediaWindow() const
    {
        CSubView *sub = m_app->GetActiveSubView();
        auto *media = dynamic_cast<CSubViewMedia *>(sub);
        return media ? media->Window() : nullptr;
    }

    QString UndoText()
    {
        m_frame->Commands()->Update(CommandId::EditUndoStep);
        QAction *undo = m_frame->Commands()->Action(CommandId::EditUndoStep);
        return undo ? undo->text() : QString();
    }

    QString Outside(const QString &name) const { return Home() + QStringLiteral("/outside/") + name; }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
    CRecordNode *m_john = nullptr;
    QByteArray m_original;
};

// Add > Pictures... with two pictures from outside the project: two media
// records linked from John, listed in the Media Window with the first one
// selected, under one undo step "Insert Pictures"; the file keeps them, and
// Edit > Undo gives the file back as it was.
TEST_F(MediaCommandsJourney, AddPictures_TwoOutsidePicturesLinkedToThePerson_UndoRemovesThem)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    const QString harvest = WritePicture(Outside(QStringLiteral("Harvest.png")), QColor(90, 140, 60));
    const QString mill = WritePicture(Outside(QStringLiteral("Mill pond.jpg")), QColor(40, 60, 160));
    m_dialogs->Push(harvest + QLatin1Char('\n') + mill);
    m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPictures));

    CMediaWnd *wnd = ActiveMediaWindow();
    ASSERT_NE(wnd, nullptr) << "the Media Window shows the new media";
    EXPECT_EQ(wnd->ListKind(), 1);
    ASSERT_EQ(wnd->ListPane()->RowCount(), 2);
    auto *first = dynamic_cast<CObjRec *>(wnd->ListPane()->GetSelectedMediaNode());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(CMediaWnd::HasLinkTo(m_john, first));
    EXPECT_EQ(m_john->CountChildren(TypeId::OBJE), 2);
    EXPECT_EQ(UndoText(), QStringLiteral("&Undo Insert Pictures\tCtrl+Z"));

    const QByteArray saved = Save();
    const QByteArray john = MediaRecordLines(saved, "0 @I1@ INDI");
    EXPECT_TRUE(john.contains("1 OBJE @O1@\n") && john.contains("1 OBJE @O2@\n")) << john.toStdString();
    const QByteArray m1 = MediaRecordLines(saved, "0 @O1@ OBJE");
    const QByteArray m2 = MediaRecordLines(saved, "0 @O2@ OBJE");
    EXPECT_TRUE(m1.contains("1 FILE " + harvest.toUtf8() + "\n")) << m1.toStdString();
    EXPECT_TRUE(m1.contains("2 FORM png\n")) << m1.toStdString();
    EXPECT_TRUE(m1.contains("Harvest")) << m1.toStdString();
    EXPECT_TRUE(m2.contains("1 FILE " + mill.toUtf8() + "\n")) << m2.toStdString();
    EXPECT_TRUE(m2.contains("2 FORM jpg\n")) << m2.toStdString();

    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(m_john->CountChildren(TypeId::OBJE), 0);
    EXPECT_EQ(Save(), m_original) << "undone in one step";
}

// Add > Document... and Other Media...: each file a media record of its own
// kind (not a picture), linked from John, undone under the command's label.
TEST_F(MediaCommandsJourney, AddDocumentAndOtherMedia_RecordsOfTheirKind)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    const struct
    {
        int command;
        const char *file;
        const char *form;
        const char *undo;
    } cases[] = {
        {CommandId::AddDocument, "Census 1911.txt", "2 FORM txt\n", "&Undo Insert Documents\tCtrl+Z"},
        {CommandId::AddOtherMedia, "Interview.wav", "2 FORM wav\n", "&Undo Insert Media\tCtrl+Z"},
        // Through Add > Pictures too, a file that is not a picture stays a
        // document.
        {CommandId::AddPictures, "Letter.rtf", "2 FORM rtf\n", "&Undo Insert Pictures\tCtrl+Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Outside(QString::fromLatin1(c.file));
        AppTestWriteFile(path, "Not a picture: a few words of text.\n");
        m_dialogs->Push(path);
        m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
        const int before = m_john->CountChildren(TypeId::OBJE);
        ASSERT_TRUE(RunEnabledCommand(m_frame, c.command));
        ASSERT_EQ(m_john->CountChildren(TypeId::OBJE), before + 1);
        EXPECT_EQ(UndoText(), QString::fromLatin1(c.undo));
        CMediaWnd *wnd = ActiveMediaWindow();
        ASSERT_NE(wnd, nullptr);
        auto *record = dynamic_cast<CObjRec *>(wnd->ListPane()->GetSelectedMediaNode());
        ASSERT_NE(record, nullptr);
        EXPECT_NE(record->GetKind(), CMediaObject::KindPicture);
        const QByteArray saved = Save();
        const QByteArray head = "0 @O" + QByteArray::number(before + 1) + "@ OBJE";
        const QByteArray lines = MediaRecordLines(saved, head);
        EXPECT_TRUE(lines.contains("1 FILE " + path.toUtf8() + "\n")) << lines.toStdString();
        EXPECT_TRUE(lines.contains(c.form)) << lines.toStdString();
        // Back to the Records Window, John current again.
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = static_cast<CRecordNode *>(m_john)});
        Settle();
    }
}

// A chosen file that cannot be read (gone since it was chosen): a message
// says which, and nothing is added.
TEST_F(MediaCommandsJourney, AddPictures_FileThatCannotBeRead_MessageAndNothingChanged)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    const QString good = WritePicture(Outside(QStringLiteral("Good.png")), Qt::red);
    const QString gone = Outside(QStringLiteral("Gone.png"));
    m_dialogs->Push(good + QLatin1Char('\n') + gone);
    const int messages = Script().Count();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPictures));
    ASSERT_EQ(Script().Count(), messages + 1);
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("Media insert failed")));
    EXPECT_TRUE(Script().Texts().last().contains(QDir::toNativeSeparators(gone)));
    EXPECT_EQ(m_john->CountChildren(TypeId::OBJE), 0);
    EXPECT_EQ(CDataNode::GetRecordRoot(7)->GetFirstChild(), nullptr);
    EXPECT_EQ(Save(), m_original);
}

// Paste Copied Picture with a picture on the clipboard: one media record
// whose JPEG file is in the project's Media folder, linked from John; with
// an empty clipboard the command is disabled and says why.
TEST_F(MediaCommandsJourney, PasteCopiedPicture_KeptInTheProject_EmptyClipboardDisabled)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    m_frame->Commands()->Update(CommandId::AddPastedPicture);
    QAction *paste = m_frame->Commands()->Action(CommandId::AddPastedPicture);
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled()) << "nothing on the clipboard";
    EXPECT_TRUE(paste->statusTip().contains(QStringLiteral("clipboard"))) << paste->statusTip().toStdString();
    EXPECT_FALSE(RunEnabledCommand(m_frame, CommandId::AddPastedPicture));
    EXPECT_EQ(Save(), m_original);

    QImage copied(32, 20, QImage::Format_RGB32);
    copied.fill(QColor(200, 120, 40));
    QGuiApplication::clipboard()->setImage(copied);
    SpinIdle(2);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPastedPicture));
    ASSERT_EQ(m_john->CountChildren(TypeId::OBJE), 1) << Script().Texts().join(u'|').toStdString();
    EXPECT_EQ(UndoText(), QStringLiteral("&Undo Insert Media\tCtrl+Z"));
    const QByteArray saved = Save();
    const QByteArray m1 = MediaRecordLines(saved, "0 @O1@ OBJE");
    ASSERT_FALSE(m1.isEmpty()) << saved.toStdString();
    const qsizetype at = m1.indexOf("1 FILE ");
    ASSERT_GE(at, 0);
    const QString stored = QString::fromUtf8(m1.mid(at + 7, m1.indexOf('\n', at) - at - 7));
    EXPECT_TRUE(stored.contains(QStringLiteral("Pasted Picture"))) << stored.toStdString();
    EXPECT_TRUE(stored.endsWith(QStringLiteral(".jpg"))) << stored.toStdString();
    const QString kept = CMediaObject::ResolveStoredPath(stored);
    EXPECT_TRUE(kept.startsWith(QFileInfo(m_app->GetDocPathName()).absolutePath())) << kept.toStdString();
    const QImage file(kept);
    EXPECT_EQ(file.size(), copied.size());
    EXPECT_TRUE(m1.contains("2 FORM jpg\n")) << m1.toStdString();
}

// View Media on John, who has two pictures: the Media Window lists his own
// media (list kind 19); the Pane Layout drop-down lists the three pane modes
// with the current one checked and switches panes.
TEST_F(MediaCommandsJourney, ViewMediaOfTheSelection_AndPaneLayoutSwitchesPanes)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    // An unlinked media record (added with the Media Window current), which
    // View Media of John must leave out.
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewMediaWindow));
    m_dialogs->Push(WritePicture(Outside(QStringLiteral("Unlinked.png")), Qt::gray));
    m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddOtherMedia));
    CDataNode *unlinked = CDataNode::GetRecordRoot(7)->GetFirstChild();
    ASSERT_NE(unlinked, nullptr);
    ASSERT_EQ(m_john->CountChildren(TypeId::OBJE), 0);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = m_john});
    Settle();
    m_dialogs->Push(WritePicture(Outside(QStringLiteral("One.png")), Qt::red));
    m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPictures));
    CMediaWnd *wnd = ActiveMediaWindow();
    ASSERT_NE(wnd, nullptr);
    ASSERT_EQ(wnd->ListPane()->RowCount(), 2) << "all media";

    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = m_john});
    Settle();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewMedia));
    wnd = ActiveMediaWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->ListKind(), 19);
    ASSERT_EQ(wnd->ListPane()->RowCount(), 1) << "John's own media only";
    EXPECT_NE(wnd->ListPane()->RowObject(0), unlinked);

    // The Pane Layout button on the Media Window's tool bar.
    QToolButton *button = m_frame->GetToolBarButton(CommandId::MediaPaneLayout);
    ASSERT_NE(button, nullptr);
    m_frame->Commands()->Update(CommandId::MediaPaneLayout);
    EXPECT_TRUE(m_frame->Commands()->Action(CommandId::MediaPaneLayout)->isEnabled());
    ASSERT_NE(button->menu(), nullptr);
    const struct
    {
        const char *item;
        int mode;
        bool listShown;
        bool displayShown;
    } modes[] = {
        {"List Pane Only", 0, true, false},
        {"Display Pane Only", 2, false, true},
        {"List and Display Panes", 1, true, true},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.item);
        QMenu *menu = button->menu();
        emit menu->aboutToShow();
        QStringList texts;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            texts << action->text();
            if (action->text() == QLatin1String(m.item))
                chosen = action;
            if (action->isChecked())
                EXPECT_EQ(action->objectName().toInt() - CommandId::MediaListPaneOnly, wnd->PaneMode());
        }
        EXPECT_EQ(texts, (QStringList{QStringLiteral("List Pane Only"), QStringLiteral("List and Display Panes"),
                                      QStringLiteral("Display Pane Only")}));
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        Settle();
        EXPECT_EQ(wnd->PaneMode(), m.mode);
        EXPECT_EQ(wnd->ListPane()->isVisible(), m.listShown);
        EXPECT_EQ(wnd->DisplayPane()->isVisible(), m.displayShown);
    }
}

// The Property Box's "Link to Existing Media Record..." over two media
// records of which John already links one: asked whether to leave the
// duplicate out; Yes links only the other, No links both again, Cancel
// nothing; one media record already linked asks "Proceed anyway?".
TEST_F(MediaCommandsJourney, LinkExistingMedia_DuplicateLinksQuestion)
{
    ASSERT_NO_FATAL_FAILURE(StartOnJohn());
    // Two media records, the first linked from John.
    m_dialogs->Push(WritePicture(Outside(QStringLiteral("Linked.png")), Qt::red));
    m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPictures));
    m_dialogs->Push(WritePicture(Outside(QStringLiteral("Other.png")), Qt::blue));
    m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddOtherMedia));   // current: the media record
    CDataNode *linked = CDataNode::GetRecordRoot(7)->GetFirstChild();
    CDataNode *other = linked->GetNextSibling();
    ASSERT_TRUE(linked && other);
    ASSERT_EQ(m_john->CountChildren(TypeId::OBJE), 1);
    const QByteArray before = Save();

    CPropertyDlg *box = ShowPersonInPropertyBox(m_frame, m_john);
    ASSERT_NE(box, nullptr);
    const int tab = box->FindTabByPageKind(kPropPageMedia);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = dynamic_cast<CQkPropPageMedia *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);

    std::vector<CDataNode *> choose;
    TestModal().OnDialog([&choose](QDialog *dialog) {
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        EXPECT_EQ(selector->RecordKind(), 7);
        selector->AddRecords(choose);
        selector->accept();
        return selector->result();
    });
    const struct
    {
        const char *name;
        std::vector<CDataNode *> chosen;
        int answer;
        const char *question;
        int links;
    } cases[] = {
        {"two, one linked: Cancel", {linked, other}, kIdCancel, "You already have a link to 1 of the (2) items you selected.  Exclude duplicates when adding links?", 1},
        {"one linked: Cancel", {linked}, kIdCancel, "You already have a link to this item.  Proceed anyway?", 1},
        {"two, one linked: Yes", {linked, other}, kIdYes, "You already have a link to 1 of the (2) items you selected.  Exclude duplicates when adding links?", 2},
        {"two, both linked: No", {linked, other}, kIdNo, "You already have a link to 2 of the (2) items you selected.  Exclude duplicates when adding links?", 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        choose = c.chosen;
        const int messages = Script().Count();
        Script().Push(c.answer);
        page->RunMenuId(CQkPropPageMedia::MenuLinkExisting);
        Settle();
        ASSERT_EQ(Script().Count(), messages + 1);
        EXPECT_EQ(Script().Texts().last(), QString::fromLatin1(c.question));
        EXPECT_EQ(m_john->CountChildren(TypeId::OBJE), c.links);
        if (c.answer == kIdCancel)
            EXPECT_EQ(Save(), before) << "nothing changed";
    }
    EXPECT_EQ(UndoText(), QStringLiteral("&Undo Link to Media\tCtrl+Z"));
    const QByteArray john = MediaRecordLines(Save(), "0 @I1@ INDI");
    EXPECT_EQ(john.count("1 OBJE @O1@\n"), 2) << john.toStdString();
    EXPECT_EQ(john.count("1 OBJE @O2@\n"), 2) << john.toStdString();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(m_john->CountChildren(TypeId::OBJE), 2) << "the last linking is one step";
}
