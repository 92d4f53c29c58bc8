// The small preference dialogs: beginners help, first run, lookup templates,
// timeline facts, filter options, TMG import options, silhouettes and the
// FamilySearch login (against a token server on 127.0.0.1).

#include "prefs/ui/tests/prefsuitestenv.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utsecret.h"
#include "prefs/ui/prefsdialogs.h"
#include "prefs/ui/prefsfamilysearchlogin.h"
#include "ui/checklistbox.h"
#include "ui/picturestrips.h"
#include "ui/treegrid.h"
#include "ui/treegridheaddlg.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

QPushButton *Button(QWidget *dlg, int id)
{
    return dlg->findChild<QPushButton *>(QString::number(id));
}

// Catches the long-text growth off by one and the show-again answer lost.
TEST_F(PrefsUiTest, OptInfo_GrowsForLongTextsAndReportsTheTick)
{
    CPrefsOptInfoDlg exact(3, QString(475, QLatin1Char('a')), QString());
    EXPECT_FALSE(exact.Grown());
    CPrefsOptInfoDlg longer(3, QString(476, QLatin1Char('a')), QString());
    EXPECT_TRUE(longer.Grown());
    EXPECT_GT(longer.width(), exact.width());
    EXPECT_EQ(exact.windowTitle(), QStringLiteral("Lindorel"));

    CPrefsOptInfoDlg dlg(14, QStringLiteral("See <a href=\"x\">how</a>."), QStringLiteral("Tip"));
    dlg.findChild<QCheckBox *>(QStringLiteral("1258"))->setChecked(false);
    emit dlg.findChild<QLabel *>(QStringLiteral("2899"))->linkActivated(QStringLiteral("x"));
    QTest::mouseClick(Button(&dlg, 1), Qt::LeftButton);
    EXPECT_FALSE(dlg.ShowAgain());
    EXPECT_EQ(sink.helpTopics, QStringList{QStringLiteral("howto_enterapersonsname.html")});
    CPrefsOptInfoDlg closed(3, QStringLiteral("x"), QString());
    closed.findChild<QCheckBox *>(QStringLiteral("1258"))->setChecked(false);
    closed.reject();
    EXPECT_TRUE(closed.ShowAgain());
}

// Catches first-run choices not stored (so the dialog would come back) and
// the no-provider and close questions.
TEST_F(PrefsUiTest, FirstRun_StoresTheChoicesOnce)
{
    {
        // A fresh store lacks the choices.
        EXPECT_FALSE(Prefs::firstRunChoicesMade);
        CUtMessageScript script({kIdCancel, kIdOk});
        CPrefsInitialDlg dlg;
        EXPECT_EQ(dlg.Providers()->GetCheck(0), 1);
        EXPECT_EQ(dlg.Providers()->GetCheck(1), 1);
        EXPECT_EQ(dlg.Schemes()->currentText(), QStringLiteral("Default"));
        QTest::mouseClick(Button(&dlg, 1704), Qt::LeftButton);
        dlg.accept();   // no providers: Cancel returns to the dialog
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("No data providers selected.")));
        dlg.accept();   // OK this time
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    RestartStore();
    EXPECT_TRUE(Prefs::firstRunChoicesMade);
    EXPECT_FALSE(Prefs::wdFmpMatching);
    EXPECT_FALSE(Prefs::wdMhMatching);
    EXPECT_EQ(Prefs::colourScheme, QString());
    // Not shown again.
    EXPECT_TRUE(PrefsRunFirstRunDialog());

    CUtMessageScript close({kIdCancel, kIdOk});
    CPrefsInitialDlg dlg;
    dlg.show();
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(close.Texts()[0], QStringLiteral("Close Lindorel?"));
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
}

// The first-run dialog is one fixed size, its texts written for 440 pixels:
// not resizable (a resizable window carries the window manager's resize
// strip under the buttons, and a smaller one cut the wrapped texts), every
// wrapped text whole, and no gap of spare height under the buttons.
TEST_F(PrefsUiTest, FirstRun_FixedSizeFitsItsTexts)
{
    CPrefsInitialDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QApplication::processEvents();
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_EQ(dlg.size(), dlg.minimumSize());
    EXPECT_GE(dlg.width(), 440);
    const QList<QLabel *> labels = dlg.findChildren<QLabel *>();
    int wrapped = 0;
    for (QLabel *label : labels) {
        if (!label->wordWrap())
            continue;
        ++wrapped;
        SCOPED_TRACE(label->text().left(30).toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        const QRect inDialog(label->mapTo(&dlg, QPoint(0, 0)), label->size());
        EXPECT_TRUE(dlg.rect().contains(inDialog));
    }
    EXPECT_EQ(wrapped, 2);
    QWidget *buttons = Button(&dlg, 1)->parentWidget();
    const int below = dlg.height() - buttons->mapTo(&dlg, QPoint(0, buttons->height())).y();
    EXPECT_LE(below, dlg.layout()->contentsMargins().bottom() + 2);
}

// Catches a missing scheme selected anyway, and a vanished scheme overwritten.
TEST_F(PrefsUiTest, FirstRun_ColourSchemeList)
{
    QTemporaryDir themes;
    QFile(themes.filePath(QStringLiteral("High Contrast.qkcol"))).open(QIODevice::WriteOnly);
    sink.folders[41] = themes.path();
    Prefs::colourScheme = QStringLiteral("Gone");
    CPrefsInitialDlg dlg;
    EXPECT_EQ(dlg.Schemes()->count(), 2);
    EXPECT_EQ(dlg.Schemes()->currentIndex(), -1);
    dlg.accept();
    EXPECT_EQ(Prefs::colourScheme, QStringLiteral("Gone"));
}

// Catches templates accepted without the word code, or kept with blanks.
TEST_F(PrefsUiTest, LookupTemplates_NeedTheWordCode)
{
    CUtMessageScript script;
    CPrefsThesaurusDlg dlg;
    dlg.SetTemplates(QStringLiteral("  https://d.example/{word}  "), QStringLiteral("https://t.example/"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("Templates, if not blank, must contain '{word}' to show where the search word "
                                                "will be inserted."));
    dlg.findChild<QLineEdit *>(QStringLiteral("2952"))->clear();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Dictionary(), QStringLiteral("https://d.example/{word}"));
    EXPECT_EQ(dlg.Thesaurus(), QString());
    QTest::mouseClick(Button(&dlg, 3), Qt::LeftButton);
    EXPECT_TRUE(dlg.findChild<QLineEdit *>(QStringLiteral("1539"))->text().contains(QStringLiteral("{word}")));
}

// Catches the defaults or the cut-off mapped wrongly.
TEST_F(PrefsUiTest, TimelineFacts_DefaultsAndCutoff)
{
    {
        CTimelineFactsDlg dlg;
        QTest::mouseClick(Button(&dlg, 6), Qt::LeftButton);   // Clear All
        QTest::mouseClick(Button(&dlg, 3), Qt::LeftButton);   // Restore Defaults
        dlg.accept();
    }
    const bool expected[5][4] = {{false, false, true, true}, {false, true, true, true}, {false, true, true, true},
                                 {true, true, true, true}, {false, false, false, false}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Prefs::timelineFact[r][c], expected[r][c]) << r << "," << c;
    }
    EXPECT_EQ(Prefs::efTimelineCutoff, 1);
    EXPECT_FALSE(Prefs::pdShowTimelineFullNames);
    CTimelineFactsDlg dlg;
    dlg.findChild<QComboBox *>(QStringLiteral("2764"))->setCurrentIndex(0);
    dlg.accept();
    EXPECT_EQ(Prefs::efTimelineCutoff, -1);
    CTimelineFactsDlg cancelled;
    cancelled.findChild<QComboBox *>(QStringLiteral("2764"))->setCurrentIndex(1);
    cancelled.reject();
    EXPECT_EQ(Prefs::efTimelineCutoff, -1);
}

// Catches the dialog without its window icon, or with another cell of the
// shared marks than the timeline.
TEST_F(PrefsUiTest, TimelineFacts_WindowIconIsTheTimelineMark)
{
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    UiClearImageCache();
    CTimelineFactsDlg dlg;
    // The icon is asked for at the screen's scale (16 logical pixels are 24
    // at 150%), so the cells it is told from are drawn at that scale too: a
    // cell drawn at 16 device pixels and blown up would not match.
    const qreal dpr = dlg.devicePixelRatioF();
    const QImage shown = dlg.windowIcon().pixmap(QSize(16, 16)).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(16, 16) * dpr);
    const QString file = QString::fromLatin1(SharedMarksPicture::kFile);
    EXPECT_EQ(shown, UiStripIcon(file, SharedMarksPicture::Timeline, {16}, dpr).pixmap(QSize(16, 16)).toImage());
    EXPECT_NE(shown, UiStripIcon(file, SharedMarksPicture::Witness, {16}, dpr).pixmap(QSize(16, 16)).toImage());
}

// Catches Reset storing at once, and the match type mapped wrongly.
TEST_F(PrefsUiTest, FilterOptions_ResetThenCancelAndMatchType)
{
    Prefs::tgFiltHusbSurn = true;
    {
        CPrefsTgFilterOptsIndDlg dlg;
        QTest::mouseClick(Button(&dlg, 3), Qt::LeftButton);
        dlg.reject();
    }
    EXPECT_TRUE(Prefs::tgFiltHusbSurn);
    CPrefsTgFilterOptsIndDlg dlg;
    dlg.findChild<QComboBox *>(QStringLiteral("2764"))->setCurrentIndex(0);
    dlg.accept();
    EXPECT_EQ(Prefs::tgFiltSrcNameMatchType, 0);
    EXPECT_TRUE(MatchNameText(Prefs::tgFiltSrcNameMatchType, QStringLiteral("Parish Registers of Dale"), 3,
                              QStringLiteral("Par")));
    EXPECT_FALSE(MatchNameText(Prefs::tgFiltSrcNameMatchType, QStringLiteral("Parish Registers of Dale"), 4,
                               QStringLiteral("Dale")));
}

// Catches the filter bar's Options button left without its dialog, a
// cancelled dialog that filters again, and an unregistration that removes a
// dialog someone else put in place.
TEST_F(PrefsUiTest, FilterOptions_RunFromTheFilterBar)
{
    class CountingGrid : public CTreeGrid
    {
    public:
        int filtered = 0;
        void OnFilterChanged(unsigned, unsigned) override { ++filtered; }
    };
    QWidget parent;
    auto *grid = new CountingGrid;
    ASSERT_TRUE(grid->Create(0, CTreeBox::kStyleTreeColumns, Rect(0, 0, 600, 300), &parent, 77, 0, 0, nullptr, 345));
    auto *options = grid->FilterBar()->findChild<QPushButton *>(QStringLiteral("2759"));
    ASSERT_NE(options, nullptr);
    RegisterFilterOptionsDialog();
    Prefs::tgFiltAllSurname = true;
    {
        CUtDialogScript script{QStringLiteral("cancel")};
        QTest::mouseClick(options, Qt::LeftButton);
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("768")});
    }
    EXPECT_EQ(grid->filtered, 0);
    {
        CUtDialogScript script{QStringLiteral("ok")};
        QTest::mouseClick(options, Qt::LeftButton);
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("768")});
    }
    EXPECT_EQ(grid->filtered, 1);
    EXPECT_TRUE(Prefs::tgFiltAllSurname);   // OK stored what the dialog showed

    class OtherDialog final : public CTreeGridFilterOptionsSink
    {
        bool RunFilterOptions(QWidget *) override { return false; }
    } other;
    SetTreeGridFilterOptionsSink(&other);
    UnregisterFilterOptionsDialog();
    EXPECT_EQ(&GetTreeGridFilterOptionsSink(), &other);
    RegisterFilterOptionsDialog();
    UnregisterFilterOptionsDialog();
    EXPECT_NE(&GetTreeGridFilterOptionsSink(), &other);
    SetTreeGridFilterOptionsSink(nullptr);
}

// Catches language codes and modes mapped wrongly, and the question skipped.
TEST_F(PrefsUiTest, TmgImport_LanguageCodes)
{
    CTmgImportOptions options;
    CProjPageTmg page(&options);
    auto *language = page.findChild<QComboBox *>(QStringLiteral("1998"));
    language->setCurrentText(QStringLiteral("welsh"));
    ASSERT_TRUE(page.OnWizardNext());
    EXPECT_EQ(options.language, QStringLiteral("WELSH"));
    EXPECT_EQ(options.languageMode, 1);
    EXPECT_EQ(options.attributeNoteOption, 1);
    language->setCurrentText(QStringLiteral("English (U.K.)"));
    ASSERT_TRUE(page.OnWizardNext());
    EXPECT_EQ(options.language, QStringLiteral("ENGLISHUK"));
    EXPECT_EQ(options.languageMode, 1);

    CUtMessageScript script({kIdCancel, kIdOk});
    language->setCurrentText(QStringLiteral("(no language)"));
    EXPECT_FALSE(page.OnWizardNext());
    EXPECT_EQ(options.language, QStringLiteral("ENGLISHUK"));
    ASSERT_TRUE(page.OnWizardNext());
    EXPECT_EQ(options.language, QString());
    EXPECT_EQ(options.languageMode, 0);
}

// Catches the reset reporting failure for a user without an own file.
TEST_F(PrefsUiTest, TmgImport_ResetCodeReplacements)
{
    QTemporaryDir user;
    sink.folders[36] = user.path();
    CTmgImportOptions options;
    CProjPageTmg page(&options);
    CUtMessageScript script({kIdOk, kIdOk, kIdOk, kIdOk});
    page.ResetCodeReplacements();
    EXPECT_EQ(script.Texts().back(), QStringLiteral("Code replacements have been reset"));
    QFile own(user.filePath(QStringLiteral("tmg_code_map.qkdata")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    page.ResetCodeReplacements();
    EXPECT_FALSE(QFile::exists(own.fileName()));
}

// Catches copies made without a change, and Restore Defaults not taking the program's pair.
TEST_F(PrefsUiTest, Silhouettes_CopyOnlyWhatChanged)
{
    QTemporaryDir program;
    QTemporaryDir user;
    sink.folders[1] = program.path();
    sink.folders[36] = user.path();
    QImage male(20, 30, QImage::Format_RGB32);
    male.fill(Qt::blue);
    ASSERT_TRUE(male.save(program.filePath(QStringLiteral("Silhouette_M.jpg"))));
    QImage female(20, 30, QImage::Format_RGB32);
    female.fill(Qt::red);
    ASSERT_TRUE(female.save(program.filePath(QStringLiteral("Silhouette_F.jpg"))));
    {
        CPrefsSilhouetteDlg dlg;
        EXPECT_FALSE(dlg.Image(0).isNull());
        dlg.accept();
    }
    EXPECT_FALSE(QFile::exists(user.filePath(QStringLiteral("Silhouette_M.jpg"))));
    CPrefsSilhouetteDlg dlg;
    dlg.RestoreDefaults();
    dlg.accept();
    EXPECT_TRUE(QFile::exists(user.filePath(QStringLiteral("Silhouette_M.jpg"))));
    EXPECT_TRUE(QFile::exists(user.filePath(QStringLiteral("Silhouette_F.jpg"))));
}

// A token endpoint on 127.0.0.1: answers every request with one reply and
// keeps the request bodies.
class TokenServer : public QObject
{
public:
    TokenServer(int status, QByteArray body) : m_status(status), m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                qsizetype length = 0;
                for (const QByteArray &line : buffer->left(end).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (buffer->size() < end + 4 + length)
                    return;
                requests.append(buffer->mid(end + 4, length));
                const QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) +
                                         " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                         QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
                socket->write(reply);
                socket->disconnectFromHost();
            });
        });
    }
    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1/token").arg(m_server.serverPort());
    }

    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
};

// Catches credentials stored without being asked, a password sent or kept in
// the clear where it must not be, and failures reported as a login.
TEST_F(PrefsUiTest, FamilySearchLogin_AgainstALocalServer)
{
    TokenServer server(200, R"({"access_token":"tok-123","token_type":"Bearer"})");
    Prefs::wdFsTokenAddress = server.Address();
    Prefs::wdFsUser = QStringLiteral("old");
    CUtMessageScript script;
    {
        CPrefsPageInternetFsDlg dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("2979"))->setText(QStringLiteral(" ann "));
        dlg.findChild<QLineEdit *>(QStringLiteral("1536"))->setText(QStringLiteral("s3cret+&"));
        dlg.findChild<QCheckBox *>(QStringLiteral("2983"))->setChecked(false);
        EXPECT_FALSE(dlg.findChild<QCheckBox *>(QStringLiteral("1733"))->isEnabled());
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(sink.fsToken, QStringLiteral("tok-123"));
    EXPECT_EQ(sink.fsUser, QStringLiteral("ann"));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].contains("grant_type=password"));
    EXPECT_TRUE(server.requests[0].contains("password=s3cret%2B%26"));
    // Not asked to save: nothing kept.
    EXPECT_EQ(Prefs::wdFsUser, QString());
    EXPECT_EQ(CPrefs::GetFamilySearchPassword(), QString());
    EXPECT_TRUE(Prefs::wdFsAutologinEnabled);

    // Saved with no keyring running (the tests' case): the user is asked
    // first. No: the password lasts for the run and is written nowhere.
    const auto saveLogin = [&]() {
        sink.fsToken.clear();
        CPrefsPageInternetFsDlg dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("2979"))->setText(QStringLiteral("ann"));
        dlg.findChild<QLineEdit *>(QStringLiteral("1536"))->setText(QStringLiteral("s3cret"));
        dlg.findChild<QCheckBox *>(QStringLiteral("2983"))->setChecked(true);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    };
    script.Push(kIdNo);
    saveLogin();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("No keyring is running")));
    EXPECT_EQ(CPrefs::GetFamilySearchPassword(), QStringLiteral("s3cret"));
    CPrefs::Save();
    EXPECT_FALSE(TestFilesSnapshot().contains("s3cret"));
    EXPECT_FALSE(QFileInfo::exists(UtSecretFilePath()));
    RestartStore();
    EXPECT_EQ(CPrefs::GetFamilySearchPassword(), QString());

    // Yes: kept in a file only the user can read, never in the settings; not
    // asked again.
    script.Push(kIdYes);
    saveLogin();
    EXPECT_EQ(script.Count(), 2);
    CPrefs::Save();
    EXPECT_FALSE(TestFilesSnapshot().contains("s3cret"));
    ASSERT_TRUE(QFileInfo::exists(UtSecretFilePath()));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(UtSecretFilePath()).permissions() & others, QFileDevice::Permissions());
    RestartStore();
    EXPECT_EQ(Prefs::wdFsUser, QStringLiteral("ann"));
    EXPECT_EQ(CPrefs::GetFamilySearchPassword(), QStringLiteral("s3cret"));
    saveLogin();
    EXPECT_EQ(script.Count(), 2);
}

TEST_F(PrefsUiTest, FamilySearchLogin_FailuresKeepTheDialogOpen)
{
    TokenServer refused(401, R"({"error":"invalid_grant"})");
    Prefs::wdFsTokenAddress = refused.Address();
    CUtMessageScript script;
    CPrefsPageInternetFsDlg dlg;
    dlg.accept();
    EXPECT_EQ(script.Texts().value(0), QStringLiteral("Please supply a user name and password"));
    dlg.findChild<QLineEdit *>(QStringLiteral("2979"))->setText(QStringLiteral("ann"));
    dlg.findChild<QLineEdit *>(QStringLiteral("1536"))->setText(QStringLiteral("wrong"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(script.Texts().value(1), QStringLiteral("Unable to login.  Please check user name and password and try again."));
    // A plain-http address elsewhere than this machine gets no password.
    Prefs::wdFsTokenAddress = QStringLiteral("http://192.0.2.1/token");
    dlg.accept();
    EXPECT_EQ(script.Texts().value(2), QStringLiteral("An error has occurred.  Unable to login."));
    EXPECT_EQ(refused.requests.size(), 1);
}

} // namespace
