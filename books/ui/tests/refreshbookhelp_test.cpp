// The Edit Book window's reminder after Item Settings: while Auto-Refresh
// Book is off and a Book Window shows the book, the beginners' help says
// that Refresh Book brings the changes in; it says nothing when the book
// refreshes itself or is not shown, and never again once the user unticks
// "Show this again".

#include "books/bookmodel.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/prefssinks.h"
#include "prefs/prefvalues.h"
#include "testing/booksink.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Stands in for the help dialog and the program's string table.
class RbRecordingHelp final : public CPrefsHelpSink
{
public:
    RbRecordingHelp() : m_before(GetPrefsHelpSink()) { SetPrefsHelpSink(this); }
    ~RbRecordingHelp() override { SetPrefsHelpSink(&m_before); }
    QString LoadResourceString(int id) override
    {
        return id == 550 ? QStringLiteral("Click 'Refresh Book' to show updates in the Book Window.") : QString();
    }
    bool ShowOptionalInfo(int number, const QString &text, const QString &) override
    {
        seen.append({number, text});
        return showAgain;
    }
    QList<QPair<int, QString>> seen;
    bool showAgain = true;

private:
    CPrefsHelpSink &m_before;
};

class RefreshBookHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
        m_autoRefresh = Prefs::bookAutorefresh;
        m_helpOn = CPrefs::IsBeginnersHelpOn(23);
        CPrefs::SetBeginnersHelpOn(23, true);
    }
    void TearDown() override
    {
        Prefs::bookAutorefresh = m_autoRefresh;
        CPrefs::SetBeginnersHelpOn(23, m_helpOn);
        m_messages.reset();
        TestBooks().SetBooksFolderFunction({});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CUtMessageScript> m_messages;
    bool m_autoRefresh = false;
    bool m_helpOn = true;
};

}   // namespace

// The message has its own stored name, so "don't show again" survives a restart.
TEST(RefreshBookHelpName, MessageHasAStoredName)
{
    EXPECT_EQ(CPrefs::BeginnersHelpName(23), QStringLiteral("Refresh Book"));
    EXPECT_TRUE(CPrefs::BeginnersHelpName(24).isEmpty());
}

TEST_F(RefreshBookHelpTest, ItemSettingsRemindsOfRefreshOnlyForAShownBookWithoutAutoRefresh)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Reminded"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
    text->heading = QStringLiteral("Foreword");
    text->text = QStringLiteral("Written for the family.");
    CBookDialogDriver driver([](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    });
    RbRecordingHelp help;
    CEditBookDlg editor(book);   // takes the use
    editor.SelectItem(0);

    struct Case
    {
        const char *what;
        bool autoRefresh;
        bool shown;
        int messages;   // help messages seen after Item Settings
    };
    const Case cases[] = {
        {"not shown, auto-refresh off", false, false, 0},
        {"shown, auto-refresh on", true, true, 0},
        {"shown, auto-refresh off", false, true, 1},
    };
    QPointer<CBookWindow> window;
    for (const Case &c : cases) {
        help.seen.clear();
        Prefs::bookAutorefresh = c.autoRefresh;
        if (c.shown && !window) {
            window = OpenBookWindow(book, false);
            ASSERT_FALSE(window.isNull());
        }
        ASSERT_EQ(FindBookWindow(book) != nullptr, c.shown) << c.what;
        ASSERT_TRUE(editor.ItemSettings()) << c.what;
        ASSERT_EQ(help.seen.size(), c.messages) << c.what;
        if (c.messages) {
            EXPECT_EQ(help.seen.first().first, 23);
            EXPECT_EQ(help.seen.first().second,
                      QStringLiteral("Click 'Refresh Book' to show updates in the Book Window."));
        }
    }

    // Unticked once: never again.
    help.seen.clear();
    help.showAgain = false;
    ASSERT_TRUE(editor.ItemSettings());
    EXPECT_EQ(help.seen.size(), 1);
    EXPECT_FALSE(CPrefs::IsBeginnersHelpOn(23));
    ASSERT_TRUE(editor.ItemSettings());
    EXPECT_EQ(help.seen.size(), 1);

    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
