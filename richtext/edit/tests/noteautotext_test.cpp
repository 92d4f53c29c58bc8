// The Note Window's autotext commands (Insert Autotext over a small library in
// a temporary folder, Save as Autotext), the new-research-note hint and the
// floating icon beside the caption.

#include "richtext/edit/noteautotext.h"

#include "notewindowfixture.h"
#include "qstringprint.h"

#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/prefssinks.h"
#include "richtext/richtext.h"
#include "ui/cloudiconwnd.h"
#include "ui/uiappsink.h"
#include "testing/modalscript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void PutKwt(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The library (folder 43) in a temporary folder.
class AutotextLibrary : public CUiAppSink
{
public:
    AutotextLibrary()
    {
        root = dir.filePath(QStringLiteral("Autotext"));
        QDir().mkpath(root);
        SetUiAppSink(this);
    }
    ~AutotextLibrary() override { SetUiAppSink(nullptr); }
    QString AppFolder(int id) override { return id == 43 ? root : QString(); }
    void Broadcast(BroadcastHint, bool) override {}

    QTemporaryDir dir;
    QString root;
};

// The menu as "text=command" lines, submenus as "name/" with their items
// indented by the level.
QStringList MenuLines(const QMenu *menu, const QString &indent = QString())
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            out << indent + a->text() + QLatin1Char('/');
            out << MenuLines(a->menu(), indent + QStringLiteral("  "));
        } else if (!a->isSeparator()) {
            out << indent + a->text() + QLatin1Char('=') + QString::number(a->data().toInt());
        }
    }
    return out;
}

TEST(AutotextMenu, FoldersFirstInCaselessOrderAndEmptyFoldersLeftOut)
{
    AutotextLibrary library;
    const QString &r = library.root;
    PutKwt(r + QStringLiteral("/b item.kwt"), "b");
    PutKwt(r + QStringLiteral("/A & B.kwt"), "ab");
    PutKwt(r + QStringLiteral("/readme.txt"), "not autotext");
    PutKwt(r + QStringLiteral("/research/Log.kwt"), "log");
    PutKwt(r + QStringLiteral("/research/deeper/Census.kwt"), "census");
    PutKwt(r + QStringLiteral("/General/Letter.kwt"), "letter");
    QDir().mkpath(r + QStringLiteral("/Empty/Nothing"));
    PutKwt(r + QStringLiteral("/Empty/Nothing/skip.txt"), "x");

    QStringList paths;
    std::unique_ptr<QMenu> menu(BuildAutotextMenu(r, 2000, 2999, &paths, nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuLines(menu.get()), (QStringList{QStringLiteral("General/"), QStringLiteral("  Letter=2000"),
                                                  QStringLiteral("research/"), QStringLiteral("  deeper/"),
                                                  QStringLiteral("    Census=2001"), QStringLiteral("  Log=2002"),
                                                  QStringLiteral("A && B=2003"), QStringLiteral("b item=2004")}));
    ASSERT_EQ(paths.size(), 5);
    EXPECT_TRUE(paths[1].endsWith(QStringLiteral("/research/deeper/Census.kwt"))) << paths[1].toStdString();

    CRichText value;
    ASSERT_TRUE(LoadAutotextItem(paths, 1, value));
    EXPECT_EQ(value.text, QStringLiteral("census"));
    EXPECT_TRUE(value.IsMarkup());
    EXPECT_FALSE(LoadAutotextItem(paths, 5, value));
    EXPECT_FALSE(LoadAutotextItem(paths, -1, value));
    QFile::remove(paths[0]);
    EXPECT_FALSE(LoadAutotextItem(paths, 0, value)) << "a file gone since the menu was built";

    // The command range caps the items.
    menu.reset(BuildAutotextMenu(r, 2000, 2001, &paths, nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(paths.size(), 2);
}

TEST(AutotextMenu, NoMenuWithoutItems)
{
    AutotextLibrary library;
    QStringList paths{QStringLiteral("stale")};
    EXPECT_EQ(BuildAutotextMenu(library.root, 2000, 2999, &paths, nullptr), nullptr);
    EXPECT_TRUE(paths.isEmpty());
    QDir().mkpath(library.root + QStringLiteral("/Only/Folders"));
    EXPECT_EQ(BuildAutotextMenu(library.root, 2000, 2999, &paths, nullptr), nullptr);
    EXPECT_EQ(BuildAutotextMenu(QString(), 2000, 2999, &paths, nullptr), nullptr);
    EXPECT_EQ(BuildAutotextMenu(library.root + QStringLiteral("/missing"), 2000, 2999, &paths, nullptr), nullptr);
}

class NoteAutotext : public NoteWindowFixture
{
protected:
    // The Options menu's Insert Autotext submenu (null when absent) and the
    // enabled state of an item of the menu by text.
    QMenu *InsertMenu(QMenu *options)
    {
        for (QAction *a : options->actions())
            if (a->menu() && a->text() == QStringLiteral("Insert Autotext"))
                return a->menu();
        return nullptr;
    }
    QAction *Item(QMenu *options, const QString &text)
    {
        for (QAction *a : options->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    AutotextLibrary library;
};

TEST_F(NoteAutotext, InsertedAtTheCaretInOneUndoStep)
{
    PutKwt(library.root + QStringLiteral("/General/Greeting.kwt"), "<b>Dear</b> cousin");
    dlg->SetData(NoteOwner(), kOwnerNote, 0, false);
    Type(QStringLiteral("Start. End."));
    QTextCursor c = dlg->RichEdit()->textCursor();
    c.setPosition(7);
    dlg->RichEdit()->setTextCursor(c);

    std::unique_ptr<QMenu> options(dlg->CreateOptionsMenu());
    QMenu *insert = InsertMenu(options.get());
    ASSERT_TRUE(insert);
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_EQ(MenuLines(insert), (QStringList{QStringLiteral("General/"), QStringLiteral("  Greeting=2000")}));
    ASSERT_TRUE(Item(options.get(), QStringLiteral("Save as Autotext...")));
    EXPECT_TRUE(Item(options.get(), QStringLiteral("Save as Autotext..."))->isEnabled());
    options.reset();

    dlg->RunOptionsCommand(2000);
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("Start. Dear cousinEnd."));
    CRichText value;
    ASSERT_TRUE(dlg->RichEdit()->GetRichTextValue(value, true));
    EXPECT_TRUE(value.text.contains(QStringLiteral("<b>Dear</b>"))) << value.text.toStdString();
    EXPECT_TRUE(dlg->IsTextModified());
    dlg->RichEdit()->undo();
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("Start. End."));
    // A command past the menu's items inserts nothing.
    EXPECT_FALSE(dlg->InsertAutotext(1));
}

TEST_F(NoteAutotext, SavedNoteComesBackInAnotherNote)
{
    dlg->SetData(NoteOwner(), kOwnerNote, 0, false);
    Type(QStringLiteral("Checked the parish register"));
    QTextCursor c = dlg->RichEdit()->textCursor();
    c.setPosition(0);
    c.setPosition(7, QTextCursor::KeepAnchor);
    dlg->RichEdit()->setTextCursor(c);
    dlg->RichEdit()->SetSelectionBold(true);
    const QString file = library.root + QStringLiteral("/Mine/Parish.kwt");
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        CUtDialogScript files({file.left(file.size() - 4)});   // the extension is added
        dlg->RunOptionsCommand(CQkRichEditDlg::kOptSaveAutotext);
        ASSERT_EQ(files.Starts().size(), 1);
        EXPECT_EQ(QDir::cleanPath(files.Starts()[0]), QDir::cleanPath(library.root));
    }
    ASSERT_TRUE(QFile::exists(file));
    CRichText saved;
    saved.LoadKwtFile(file);
    EXPECT_EQ(saved.text, QStringLiteral("<b>Checked</b> the parish register"));
    EXPECT_TRUE(dlg->IsTextModified()) << "saving autotext applies nothing";

    // Cancelled: nothing written.
    {
        CUtDialogScript cancelled;
        EXPECT_FALSE(dlg->SaveNoteAsAutotext());
    }

    // Another note: the saved item from the menu.
    CQkRichEditDlg other;
    other.SetData(FindRecordByIdCode(QStringLiteral("I2")), kOwnerNote, 0, false);
    std::unique_ptr<QMenu> options(other.CreateOptionsMenu());
    ASSERT_TRUE(InsertMenu(options.get()));
    EXPECT_EQ(MenuLines(InsertMenu(options.get())), (QStringList{QStringLiteral("Mine/"), QStringLiteral("  Parish=2000")}));
    options.reset();
    other.RunOptionsCommand(2000);
    EXPECT_EQ(other.RichEdit()->toPlainText(), QStringLiteral("Checked the parish register"));
}

TEST_F(NoteAutotext, SaveFailureIsReportedAndAutotextModeOffersNoSaving)
{
    dlg->SetData(NoteOwner(), kOwnerNote, 0, false);
    Type(QStringLiteral("text"));
    {
        CUtDialogScript files({library.root + QStringLiteral("/no such folder/x.kwt")});
        CUtMessageScript script;
        EXPECT_FALSE(dlg->SaveNoteAsAutotext());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Save failed."));
    }
    CQkRichEditDlg editor;
    editor.SetAutotextMode(true);
    editor.SetInitialText(QStringLiteral("x"), nullptr);
    std::unique_ptr<QMenu> options(editor.CreateOptionsMenu());
    EXPECT_EQ(Item(options.get(), QStringLiteral("Save as Autotext...")), nullptr);
    EXPECT_FALSE(editor.SaveNoteAsAutotext());
}

TEST_F(NoteAutotext, ReadOnlyTextTakesNoAutotext)
{
    PutKwt(library.root + QStringLiteral("/Item.kwt"), "more");
    CQkRichEditDlg viewer;
    viewer.SetEditable(false);
    viewer.SetInitialText(QStringLiteral("fixed"), nullptr);
    bool insertEnabled = true;
    QString text;
    TestModal().OnDialog([&](QDialog *) {
        std::unique_ptr<QMenu> options(viewer.CreateOptionsMenu());
        QMenu *insert = InsertMenu(options.get());
        insertEnabled = insert && insert->isEnabled();
        options.reset();
        viewer.RunOptionsCommand(2000);
        text = viewer.RichEdit()->toPlainText();
        return int(QDialog::Rejected);
    });
    viewer.DoModal();
    EXPECT_FALSE(insertEnabled);
    EXPECT_EQ(text, QStringLiteral("fixed"));
}

// ---- the new-research-note hint ----

// Beginners' help texts by number, the shown messages recorded.
class HelpTexts : public CPrefsHelpSink
{
public:
    HelpTexts() { SetPrefsHelpSink(this); }
    ~HelpTexts() override { SetPrefsHelpSink(nullptr); }
    QString LoadResourceString(int id) override { return QStringLiteral("text %1").arg(id); }
    bool ShowOptionalInfo(int messageNumber, const QString &text, const QString &) override
    {
        shown << QStringLiteral("%1: %2").arg(messageNumber).arg(text);
        return showAgain;
    }
    QStringList shown;
    bool showAgain = true;
};

class ResearchHint : public NoteWindowFixture
{
protected:
    void SetUp() override
    {
        NoteWindowFixture::SetUp();
        m_wasOn = CPrefs::IsBeginnersHelpOn(21);
        CPrefs::SetBeginnersHelpOn(21, true);
        record = CDataNode::GetRecordRoot(9)->AddChild();
        CDataNode::BroadcastAndCommit();
    }
    void TearDown() override
    {
        delete dlg.data();
        if (record)
            record->GetParent()->DeleteChild(record);
        CDataNode::BroadcastAndCommit();
        CPrefs::SetBeginnersHelpOn(21, m_wasOn);
        NoteWindowFixture::TearDown();
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    HelpTexts help;
    CDataNode *record = nullptr;

private:
    bool m_wasOn = true;
};

TEST_F(ResearchHint, ShownOnceAfterTheWindowShows)
{
    dlg->hide();
    ASSERT_TRUE(dlg->SetData(record, TypeId::TEXT, 0, true));
    Settle();
    EXPECT_TRUE(help.shown.isEmpty()) << "not while the window is hidden";
    EXPECT_TRUE(dlg->ResearchHintPending());
    dlg->show();
    EXPECT_TRUE(help.shown.isEmpty()) << "a queued call, after the show";
    Settle();
    EXPECT_EQ(help.shown, QStringList{QStringLiteral("21: text 542")});
    EXPECT_FALSE(dlg->ResearchHintPending());
    dlg->hide();
    dlg->show();
    Settle();
    EXPECT_EQ(help.shown.size(), 1);
}

TEST_F(ResearchHint, OnlyForANewResearchNoteWhileTheHelpIsOn)
{
    const struct {
        const char *name;
        bool research;
        bool isNew;
        bool helpOn;
        int shown;
    } cases[] = {
        {"new research note, window already shown", true, true, true, 1},
        {"research note opened again", true, false, true, 0},
        {"a person's note", false, true, true, 0},
        {"help switched off", true, true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        help.shown.clear();
        CPrefs::SetBeginnersHelpOn(21, c.helpOn);
        CDataNode *node = c.research ? record : NoteOwner();
        ASSERT_TRUE(dlg->SetData(node, c.research ? int(TypeId::TEXT) : kOwnerNote, 0, c.isNew));
        Settle();
        EXPECT_EQ(help.shown.size(), c.shown);
        EXPECT_FALSE(dlg->ResearchHintPending());
    }
    // Turned off in the message: the flag stays off.
    CPrefs::SetBeginnersHelpOn(21, true);
    help.showAgain = false;
    dlg->SetData(record, TypeId::TEXT, 0, true);
    Settle();
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(21));
}

TEST_F(ResearchHint, NotShownWhenTheWindowGoesBeforeTheCall)
{
    ASSERT_TRUE(dlg->SetData(record, TypeId::TEXT, 0, true));
    dlg->SetData(nullptr, 0, 0, false);
    Settle();
    EXPECT_TRUE(help.shown.isEmpty());
}

// ---- the floating icon ----

TEST_F(NoteAutotext, FloatingIconFollowsTheModelessWindowOnly)
{
    ASSERT_TRUE(dlg->FloatIcon());
    EXPECT_TRUE(dlg->FloatIcon()->isVisible());
    dlg->hide();
    EXPECT_FALSE(dlg->FloatIcon()->isVisible());
    dlg->show();
    EXPECT_TRUE(dlg->FloatIcon()->isVisible());
    dlg->move(dlg->pos() + QPoint(40, 30));
    QCoreApplication::processEvents();
    const QRect frame = dlg->frameGeometry();
    const QRect icon = dlg->FloatIcon()->geometry();
    EXPECT_TRUE(frame.intersects(icon)) << "beside the caption buttons after a move";
    EXPECT_LT(icon.right(), frame.right());

    CQkRichEditDlg modal;
    modal.SetInitialText(QStringLiteral("x"), nullptr);
    modal.show();
    EXPECT_EQ(modal.FloatIcon(), nullptr) << "constrained mode has none";
}

} // namespace

// An untitled research note's window names the note, not the program.
TEST_F(ResearchHint, UntitledNoteCaptionNamesTheNote)
{
    CPrefs::SetBeginnersHelpOn(21, false);
    ASSERT_TRUE(dlg->SetData(record, TypeId::TEXT, 0, false));
    const QString caption = dlg->windowTitle();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Research Note"))) << caption.toStdString();
    EXPECT_FALSE(caption.trimmed().isEmpty());
}
