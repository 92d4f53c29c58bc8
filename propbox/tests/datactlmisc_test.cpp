// The one-line field editors with a button of their own kind (web address,
// file, keywords, coordinate) and the flag and number editors: what they
// store, what their buttons do, and that cancelled dialogs commit nothing.

#include "propbox/controls/latlongdlg.h"
#include "propbox/datactlenumedit.h"
#include "propbox/datactlmisc.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "model/tree/datactlsink.h"
#include "model/values/linknodes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

class CountingSink : public CDataCtlSink
{
public:
    void OnCtlCommit(CDataCtl *, QWidget *, bool applyNow, bool) override
    {
        ++commits;
        applied += applyNow ? 1 : 0;
    }
    int commits = 0;
    int applied = 0;
};

template<typename Ctl>
Ctl *Make(QWidget *frame, CDataCtlSink *sink, int top = 0)
{
    auto *ctl = new Ctl;
    if (!ctl->Create(true, Rect{0, top, 240, top + 24}, frame, nullptr, 1, nullptr, sink, nullptr,
                     CDataCtl::StyleNormal)) {
        delete ctl;
        return nullptr;
    }
    return ctl;
}

TEST(FileCtl, StoredPathRelativeToMediaFolder_StartPathEitherSeparator)
{
    const struct {
        const char *chosen;
        const char *folder;
        const char *stored;
    } stored[] = {
        {"/p/data/Media/photos/a.jpg", "/p/data", "Media/photos/a.jpg"},
        {"/p/data/media/a.jpg", "/p/data", "Media/a.jpg"},
        {"/p/data/Media", "/p/data", "/p/data/Media"},
        {"/p/data/Mediaeval/a.jpg", "/p/data", "/p/data/Mediaeval/a.jpg"},
        {"/elsewhere/a.jpg", "/p/data", "/elsewhere/a.jpg"},
        {"/p/data/Media/a.jpg", "", "/p/data/Media/a.jpg"},
    };
    for (const auto &c : stored)
        EXPECT_EQ(CDataCtlFile::StoredFilePath(QString::fromLatin1(c.chosen), QString::fromLatin1(c.folder)),
                  QString::fromLatin1(c.stored))
            << c.chosen;
    const struct {
        const char *text;
        const char *start;
    } starts[] = {
        {"Media\\x\\a.jpg", "/p/data/Media/x/a.jpg"},
        {"media/a.jpg", "/p/data/Media/a.jpg"},
        {"/elsewhere/a.jpg", "/elsewhere/a.jpg"},
    };
    for (const auto &c : starts)
        EXPECT_EQ(CDataCtlFile::BrowseStartPath(QString::fromLatin1(c.text), QStringLiteral("/p/data")),
                  QString::fromLatin1(c.start))
            << c.text;
}

TEST(LatLongCtl, TidyText)
{
    const struct {
        const char *typed;
        const char *tidy;
    } cases[] = {
        {"53.962, -2.0168", "N53.962000 W2.016800"}, {"N53.962 W2.0168", "N53.962000 W2.016800"},
        {"s 10 e 20", "S10.000000 E20.000000"},      {"10S 20E", "S10.000000 E20.000000"},
        {"95 10", "95 10"},                          {"somewhere", "somewhere"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CDataCtlLatLong::TidyText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.tidy)) << c.typed;
}

bool g_dialogAnswer = true;
bool g_dialogEmpty = false;
bool AnswerLatLong(bool &empty, double &latitude, double &longitude)
{
    empty = g_dialogEmpty;
    latitude = 51.5;
    longitude = -0.25;
    return g_dialogAnswer;
}

// The dialog starts from the typed coordinate; OK shows its coordinate and
// commits; Clear empties the field; Cancel commits nothing.
TEST(LatLongCtl, DialogOkClearCancel)
{
    QWidget frame;
    CountingSink sink;
    CDataCtlLatLong *ctl = Make<CDataCtlLatLong>(&frame, &sink);
    ASSERT_NE(ctl, nullptr);
    CDataCtlLatLong::SetDialogHook(&AnswerLatLong);
    g_dialogAnswer = true;
    g_dialogEmpty = false;
    ctl->ShowDialog();
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("N51.500000 W0.250000"));
    EXPECT_EQ(sink.applied, 1);
    g_dialogEmpty = true;
    ctl->ShowDialog();
    EXPECT_TRUE(ctl->LineEdit()->text().isEmpty());
    EXPECT_EQ(sink.applied, 2);
    g_dialogAnswer = false;
    ctl->ShowDialog();
    EXPECT_EQ(sink.applied, 2);
    CDataCtlLatLong::SetDialogHook(nullptr);
    delete ctl;
}

QStringList g_opened;
bool RecordOpen(const QString &address)
{
    g_opened << address;
    return true;
}

// The address opens without its blanks, also while read-only; an empty one
// opens nothing.
TEST(UrlCtl, OpensTrimmedAddress)
{
    QWidget frame;
    CDataCtlUrl *ctl = Make<CDataCtlUrl>(&frame, nullptr);
    ASSERT_NE(ctl, nullptr);
    CDataCtlUrl::SetOpenHook(&RecordOpen);
    g_opened.clear();
    ctl->SetUrlText(QStringLiteral("  https://example.org/parish  "));
    ctl->SetReadOnly(true);
    EXPECT_TRUE(ctl->Button()->isEnabled());
    QTest::mouseClick(ctl->Button(), Qt::LeftButton);
    ctl->SetUrlText(QString());
    ctl->OpenUrl();
    EXPECT_EQ(g_opened, QStringList{QStringLiteral("https://example.org/parish")});
    CDataCtlUrl::SetOpenHook(nullptr);
    delete ctl;
}

// Only web, mail and file addresses reach the desktop; any other scheme a
// file may hold is refused with a message and opens nothing.
TEST(UrlCtl, OpensOnlyWebMailAndFileAddresses)
{
    QWidget frame;
    CDataCtlUrl *ctl = Make<CDataCtlUrl>(&frame, nullptr);
    ASSERT_NE(ctl, nullptr);
    CDataCtlUrl::SetOpenHook(&RecordOpen);
    const struct {
        const char *address;
        bool opens;
    } cases[] = {
        {"http://example.org/a", true},      {"HTTPS://example.org", true},
        {"mailto:clerk@example.org", true},  {"file:///home/ann/scan.jpg", true},
        {"/home/ann/scan.jpg", true},        {"www.example.org/parish", true},
        {"javascript:alert(1)", false},      {"ftp://example.org/f", false},
        {"smb://server/share/a.jpg", false}, {"data:text/html,<b>x</b>", false},
        {"vbscript:run", false},
    };
    for (const auto &c : cases) {
        g_opened.clear();
        CUtMessageScript script;
        ctl->SetUrlText(QString::fromLatin1(c.address));
        ctl->OpenUrl();
        EXPECT_EQ(g_opened.size(), c.opens ? 1 : 0) << c.address;
        EXPECT_EQ(script.Count(), c.opens ? 0 : 1) << c.address;
        EXPECT_EQ(CUrlNode::IsOpenable(QString::fromLatin1(c.address)), c.opens) << c.address;
    }
    CDataCtlUrl::SetOpenHook(nullptr);
    delete ctl;
}

bool g_keywordsOk = true;
bool AnswerKeywords(QString &lines)
{
    lines += QStringLiteral("\nharbour\n\nwedding");
    return g_keywordsOk;
}

TEST(KeywordsCtl, DialogLinesJoined_CancelCommitsNothing)
{
    QWidget frame;
    CountingSink sink;
    CDataCtlKeywords *ctl = Make<CDataCtlKeywords>(&frame, &sink);
    ASSERT_NE(ctl, nullptr);
    CDataCtlKeywords::SetEditHook(&AnswerKeywords);
    ctl->SetTextQuiet(QStringLiteral("wedding, church"));
    g_keywordsOk = false;
    ctl->EditKeywords();
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("wedding, church"));
    EXPECT_EQ(sink.commits, 0);
    g_keywordsOk = true;
    ctl->EditKeywords();
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("wedding, church, harbour"));
    EXPECT_EQ(sink.applied, 1);
    CDataCtlKeywords::SetEditHook(nullptr);
    delete ctl;
}

QString g_browseStart;
bool AnswerBrowse(const QString &start, QString &chosen)
{
    g_browseStart = start;
    chosen = QStringLiteral("/somewhere/else/scan.png");
    return true;
}

// Without a project the chosen path is kept as chosen and committed.
TEST(FileCtl, BrowseWithoutProject_KeepsPath)
{
    QWidget frame;
    CountingSink sink;
    CDataCtlFile *ctl = Make<CDataCtlFile>(&frame, &sink);
    ASSERT_NE(ctl, nullptr);
    CDataCtlFile::SetBrowseHook(&AnswerBrowse);
    ctl->SetTextQuiet(QStringLiteral("old.png"));
    ctl->BrowseFile();
    EXPECT_EQ(g_browseStart, QStringLiteral("old.png"));
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("/somewhere/else/scan.png"));
    EXPECT_TRUE(ctl->IsModified());
    EXPECT_EQ(sink.applied, 1);
    CDataCtlFile::SetBrowseHook(nullptr);
    delete ctl;
}

// A flag reports each change at once; loading it does not.
TEST(FlagCtl, ToggleCommits_LoadQuiet)
{
    QWidget frame;
    CountingSink sink;
    CDataCtlFlag *ctl = Make<CDataCtlFlag>(&frame, &sink);
    ASSERT_NE(ctl, nullptr);
    ctl->SetText(QStringLiteral("Y"));
    ctl->Clear();
    EXPECT_EQ(sink.commits, 0);
    EXPECT_TRUE(ctl->IsEmpty());
    ctl->CheckBox()->click();
    EXPECT_FALSE(ctl->IsEmpty());
    EXPECT_EQ(sink.applied, 1);
    delete ctl;
}

TEST(NumberCtl, DigitsOnly)
{
    QWidget frame;
    CDataCtlNumber *ctl = Make<CDataCtlNumber>(&frame, nullptr);
    ASSERT_NE(ctl, nullptr);
    frame.show();
    ctl->LineEdit()->setFocus();
    QTest::keyClicks(ctl->LineEdit(), QStringLiteral("1a2-3"));
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("123"));
    delete ctl;
}

// A typed text that is no item stays the value with no item current; a pick
// replaces the whole text, is selected and committed at once; a stored text
// equal to an item in another case makes that item current.
TEST(EnumEditCtl, TypedKept_PickReplacesAndCommits)
{
    QWidget frame;
    CountingSink sink;
    CDataCtlEnumEdit *ctl = Make<CDataCtlEnumEdit>(&frame, &sink);
    ASSERT_NE(ctl, nullptr);
    for (const char *v : {"jpg", "png", "tif"})
        ctl->AddItem(QString::fromLatin1(v));
    frame.show();
    QApplication::setActiveWindow(&frame);
    ctl->LineEdit()->setFocus();
    QTest::keyClicks(ctl->LineEdit(), QStringLiteral("webp"));
    EXPECT_EQ(ctl->GetText(), QStringLiteral("webp"));
    EXPECT_EQ(ctl->GetCurSel(), -1);
    EXPECT_TRUE(ctl->IsModified());
    EXPECT_EQ(sink.commits, 0);

    emit ctl->Combo()->activated(1);
    EXPECT_EQ(ctl->GetText(), QStringLiteral("png"));
    EXPECT_EQ(ctl->LineEdit()->selectedText(), QStringLiteral("png"));
    EXPECT_EQ(sink.applied, 1);

    ctl->SetText(QStringLiteral("TIF"));
    EXPECT_EQ(ctl->GetCurSel(), 2);
    EXPECT_EQ(ctl->GetText(), QStringLiteral("TIF"));
    EXPECT_FALSE(ctl->IsModified());
    delete ctl;
}

} // namespace
