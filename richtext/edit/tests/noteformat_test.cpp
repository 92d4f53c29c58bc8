// The Note Window's format bar, spelling marks and find dialog, on the small
// family's John Smith (I1) and his note written in place: each format command
// is one undo step and survives Apply and a reload; the size list and typed
// sizes; the colour pop-ups; spelling with a scripted checker; find next,
// the end of the text and back to the start.

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"

#include "model/schema/schematypeids.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/dlgtoolbar.h"
#include "testing/smallfamily.h"

#include "notewindowfixture.h"
#include "qstringprint.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// A checker that knows a few words: suggestions for the misspellings it is
// told about, and the words added through Ignore Spelling.
class ScriptedSpelling : public CQkRichEditAppSink
{
public:
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &text) override { messages.append(text); }
    bool IsSpellingActive() const override { return active; }
    bool SpellWord(const QString &word) override
    {
        ++asked;
        return known.contains(word.toLower());
    }
    QStringList SuggestSpellings(const QString &word) override { return suggestions.value(word); }
    // What the application does: every window hears the new sizes, the Note
    // Window too (through its control).
    void BroadcastTextSizesChanged() override
    {
        ++sizeBroadcasts;
        QkRichEditCtrlsBroadcast(BroadcastHint::PropertyBoxFontsChanged);
    }
    int sizeBroadcasts = 0;
    bool AddSpellingWord(const QString &word) override
    {
        added.append(word);
        known.insert(word.toLower());
        return true;
    }

    bool active = true;
    int asked = 0;
    QSet<QString> known{QStringLiteral("parish"), QStringLiteral("register"), QStringLiteral("of"),
                        QStringLiteral("the"),    QStringLiteral("church"),   QStringLiteral("old"),
                        QStringLiteral("word"),   QStringLiteral("cat"),      QStringLiteral("and"),
                        QStringLiteral("dog"),    QStringLiteral("end"),      QStringLiteral("then")};
    QHash<QString, QStringList> suggestions{{QStringLiteral("regster"), {QStringLiteral("register"), QStringLiteral("regs")}}};
    QStringList added;
    QStringList messages;
};

class NoteFormat : public NoteWindowFixture
{
protected:
    void SetUp() override
    {
        SetRichEditAppSink(&sink);
        NoteWindowFixture::SetUp();
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    }
    void TearDown() override
    {
        delete dlg.data();
        SetRichEditAppSink(nullptr);
        NoteWindowFixture::TearDown();
    }

    CQkRichEditCtrl *Rich() { return dlg->RichEdit(); }
    void Select(int from, int to)
    {
        QTextCursor c = Rich()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        Rich()->setTextCursor(c);
    }
    void Caret(int at) { Select(at, at); }
    // Runs every spelling pass that is due.
    void CheckAll()
    {
        while (dlg->CheckSpelling(false, CQkRichEditDlg::kSpellWordsPerIdle)) {
        }
    }
    QString Markup()
    {
        CRichText value;
        EXPECT_TRUE(Rich()->GetRichTextValue(value, false));
        return value.text;
    }

    ScriptedSpelling sink;
};

// ---- format bar ----

TEST_F(NoteFormat, EachCommandIsOneUndoStepAndSurvivesApplyAndReload)
{
    struct Case
    {
        const char *name;
        int command;
        const char *tag;   // in the stored markup
    };
    const Case cases[] = {
        {"bold", CQkRichEditDlg::kBarBold, "<b>"},
        {"italics", CQkRichEditDlg::kBarItalic, "<i>"},
        {"underline", CQkRichEditDlg::kBarUnderline, "<u>"},
        {"strikeout", CQkRichEditDlg::kBarStrike, "<s>"},
        {"bullets", CQkRichEditDlg::kBarBullets, "* Parish"},
        {"centre", CQkRichEditDlg::kBarCentre, "<align=\"c\">"},
        {"right", CQkRichEditDlg::kBarAlignRight, "<align=\"r\">"},
        {"increase indent", CQkRichEditDlg::kBarIndentMore, ">Parish"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DropOwnerNote();
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
        Type(QStringLiteral("Parish register"));
        Select(7, 15);
        const QString before = Markup();
        ASSERT_TRUE(dlg->OnCmdMsg(c.command));
        const QString after = Markup();
        EXPECT_NE(after, before);
        // One Undo takes it back, one Redo brings it again.
        Rich()->undo();
        EXPECT_EQ(Markup(), before);
        Rich()->redo();
        EXPECT_EQ(Markup(), after);
        bool enabled = false, checked = false;
        if (c.command != CQkRichEditDlg::kBarIndentMore) {
            dlg->OnUpdateCmdUI(c.command, &enabled, &checked);
            EXPECT_TRUE(checked);
        }
        ASSERT_TRUE(dlg->ApplyChanges());
        const QString stored = NoteOwnerText();
        EXPECT_TRUE(stored.contains(QLatin1String(c.tag))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("register"))) << stored.toStdString();
        // Read again from the field: the same markup comes back.
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
        EXPECT_EQ(Markup(), stored);
    }
}

TEST_F(NoteFormat, SecondBoldAndBulletsSwitchOff)
{
    Type(QStringLiteral("Parish register"));
    // Partly bold, the end bold: Bold makes all of it bold (not plain).
    Select(3, 6);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarBold);
    Select(0, 6);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarBold);
    EXPECT_EQ(Markup(), QStringLiteral("<b>Parish</b> register"));
    dlg->OnCmdMsg(CQkRichEditDlg::kBarBold);
    EXPECT_EQ(Markup(), QStringLiteral("Parish register"));
    Select(0, 6);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarBold);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarBold);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarBullets);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarBullets);
    EXPECT_EQ(Markup(), QStringLiteral("Parish register"));
    // Decrease indent at level 0 changes nothing; increase and decrease return.
    const int undo = Rich()->document()->availableUndoSteps();
    dlg->OnCmdMsg(CQkRichEditDlg::kBarIndentLess);
    EXPECT_EQ(Rich()->document()->availableUndoSteps(), undo);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarIndentMore);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarIndentMore);
    EXPECT_EQ(Rich()->SelectionIndentLevel(), 2);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarIndentLess);
    EXPECT_EQ(Rich()->SelectionIndentLevel(), 1);
}

// The bar's buttons left to right, with their tips as the user reads them
// (a separator shows as "|").
TEST_F(NoteFormat, BarButtonsAndTipsInOrder)
{
    QStringList tips;
    for (QAction *a : dlg->FormatBar()->actions())
        tips.append(a->isSeparator() ? QStringLiteral("|") : a->toolTip());
    const QStringList expected{
        "Cut (Ctrl+X)",   "Copy (Ctrl+C)",      "Paste (Ctrl+V)",  "|",           "Undo  (Ctrl+Z)",
        "Redo (Ctrl+Y)",  "|",                  "Bold (Ctrl+B)",   "Italics (Ctrl+I)", "Underline (Ctrl+U)",
        "Strikeout",      "Text Colour",        "Highlight Colour", "|",          "Bullets",
        "|",              "Align Left",         "Centre Text",     "Align Right", "Justify",
        "|",              "Decrease Indent",    "Increase Indent", "|",           "Add Table",
        "Add Link",       "Add Source Citation", "Add Hashtag",    "|",           "Menu"};
    EXPECT_EQ(tips, expected) << tips.join(u',').toStdString();
}

TEST_F(NoteFormat, SizeListAroundTheDefaultSize)
{
    struct Case
    {
        const char *name;
        int twips;
        QStringList head;   // the first entries
    };
    const Case cases[] = {
        {"10 points", 200, {"8", "9", "10 (default)", "11", "12"}},
        {"10.5 points", 210, {"8", "9", "10", "10.5 (default)", "11"}},
        {"above 72 points", 1500, {"8", "9", "10", "11", "12"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::razFont.lfHeight = c.twips;
        Rich()->ReloadWithCurrentFont();
        dlg->FillSizeList();
        QStringList items;
        for (int i = 0; i < dlg->SizeBox()->count(); ++i)
            items.append(dlg->SizeBox()->itemText(i));
        EXPECT_EQ(items.mid(0, c.head.size()), c.head) << items.join(u'|').toStdString();
        EXPECT_EQ(items.filter(QStringLiteral("default")).size(), c.twips <= 1440 ? 1 : 0);
        EXPECT_EQ(items.last(), QStringLiteral("72"));
    }
}

TEST_F(NoteFormat, TypedSizesAreClampedAndApplied)
{
    struct Case
    {
        const char *typed;
        double points;
        const char *shown;
    };
    const Case cases[] = {{"9.5", 9.5, "9.5"}, {"600", 512, "512"}, {"0", 1, "1"}, {"14", 14, "14"}};
    Type(QStringLiteral("Parish register"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Select(0, 6);
        dlg->SizeBox()->setEditText(QString::fromLatin1(c.typed));
        dlg->Notify(dlg->SizeBox(), 13);
        Select(1, 2);
        EXPECT_DOUBLE_EQ(Rich()->currentCharFormat().fontPointSize(), c.points);
        EXPECT_EQ(dlg->SizeBox()->currentText(), QString::fromLatin1(c.shown));
    }
    // The default size takes the size away again.
    Select(0, 6);
    dlg->SizeBox()->setEditText(QStringLiteral("10"));
    dlg->Notify(dlg->SizeBox(), 13);
    EXPECT_EQ(Markup(), QStringLiteral("Parish register"));
}

TEST_F(NoteFormat, ColourPopupsApplyAndCloseOnSecondClick)
{
    Type(QStringLiteral("Parish register"));
    Select(7, 15);
    ASSERT_TRUE(dlg->OnCmdMsg(CQkRichEditDlg::kBarTextColour));
    ASSERT_NE(dlg->TextColourPopup(), nullptr);
    bool enabled = false, checked = false;
    dlg->OnUpdateCmdUI(CQkRichEditDlg::kBarTextColour, &enabled, &checked);
    EXPECT_TRUE(checked);
    // A second click only closes it.
    dlg->OnCmdMsg(CQkRichEditDlg::kBarTextColour);
    EXPECT_EQ(dlg->TextColourPopup(), nullptr);

    dlg->OnCmdMsg(CQkRichEditDlg::kBarTextColour);
    ASSERT_NE(dlg->TextColourPopup(), nullptr);
    const int undo = Rich()->document()->availableUndoSteps();
    dlg->TextColourPopup()->Choose(Rgb(255, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->TextColourPopup(), nullptr);
    EXPECT_EQ(Rich()->document()->availableUndoSteps(), undo + 1);
    EXPECT_TRUE(Markup().contains(QStringLiteral("<clr="))) << Markup().toStdString();

    dlg->OnCmdMsg(CQkRichEditDlg::kBarHighlight);
    ASSERT_NE(dlg->HighlightPopup(), nullptr);
    dlg->HighlightPopup()->Choose(Rgb(255, 255, 0));
    EXPECT_TRUE(Markup().contains(QStringLiteral("<hl="))) << Markup().toStdString();

    // Automatic (0) takes the colour away.
    Select(7, 15);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarTextColour);
    dlg->TextColourPopup()->Choose(0);
    EXPECT_FALSE(Markup().contains(QStringLiteral("<clr="))) << Markup().toStdString();
}

TEST_F(NoteFormat, AddLinkAndOptionsMenusFromTheBar)
{
    QStringList offered;
    TestModal().OnMenuId([&offered](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                offered.append(a->text());
        return 0;
    });
    dlg->OnCmdMsg(CQkRichEditDlg::kBarAddLink);
    EXPECT_TRUE(offered.contains(QStringLiteral("Add Web Link..."))) << offered.join(u'|').toStdString();
    offered.clear();
    dlg->OnCmdMsg(CQkRichEditDlg::kBarOptions);
    EXPECT_TRUE(offered.contains(QStringLiteral("Find in this Note...\tCtrl+F"))) << offered.join(u'|').toStdString();
}

// Options... and Custom... open the Preferences on the text sizes' page
// (modal over a constrained window, left to the main window otherwise), Help
// and F1 open the window's page; without them the items are greyed.
TEST(NoteOptions, PreferencesAndHelpGoToTheApplication)
{
    struct Sink : CQkRichEditAppSink
    {
        void ShowRecordInPropertyBox(CRecordNode *) override {}
        void ShowMessage(QWidget *, const QString &) override {}
        bool CanShowPreferences() const override { return can; }
        void ShowPreferences(QWidget *parent, int page, bool posted) override
        {
            calls << QStringLiteral("prefs %1 %2 %3").arg(page).arg(parent ? "window" : "none").arg(posted);
        }
        bool CanShowHelp() const override { return can; }
        void ShowHelpTopic(const QString &topic) override { calls << topic; }
        bool can = true;
        QStringList calls;
    } sink;
    SetRichEditAppSink(&sink);
    auto enabled = [](QMenu *menu, int command) {
        std::function<QAction *(QMenu *)> find = [&](QMenu *m) -> QAction * {
            for (QAction *a : m->actions()) {
                if (a->data().toInt() == command)
                    return a;
                if (a->menu())
                    if (QAction *inner = find(a->menu()))
                        return inner;
            }
            return nullptr;
        };
        QAction *a = find(menu);
        return a && a->isEnabled();
    };
    {
        CQkRichEditDlg modeless;
        modeless.show();
        std::unique_ptr<QMenu> menu(modeless.CreateOptionsMenu());
        for (int command : {CQkRichEditDlg::kOptPreferences, CQkRichEditDlg::kOptSizeCustom, CQkRichEditDlg::kOptHelp})
            EXPECT_TRUE(enabled(menu.get(), command)) << command;
        modeless.RunOptionsCommand(CQkRichEditDlg::kOptPreferences);
        modeless.RunOptionsCommand(CQkRichEditDlg::kOptSizeCustom);
        modeless.RunOptionsCommand(CQkRichEditDlg::kOptHelp);
        modeless.RichEdit()->setFocus();
        QTest::keyClick(modeless.RichEdit(), Qt::Key_F1);
        EXPECT_EQ(sink.calls, (QStringList{QStringLiteral("prefs 7 none 0"), QStringLiteral("prefs 7 none 1"),
                                           QStringLiteral("notewindow.html"), QStringLiteral("notewindow.html")}));
    }
    sink.calls.clear();
    {
        CQkRichEditDlg constrained;
        constrained.SetInitialText(QStringLiteral("x"), nullptr);
        constrained.RunOptionsCommand(CQkRichEditDlg::kOptSizeCustom);
        EXPECT_EQ(sink.calls, QStringList{QStringLiteral("prefs 7 window 0")});
    }
    sink.can = false;
    sink.calls.clear();
    {
        CQkRichEditDlg alone;
        std::unique_ptr<QMenu> menu(alone.CreateOptionsMenu());
        for (int command : {CQkRichEditDlg::kOptPreferences, CQkRichEditDlg::kOptSizeCustom, CQkRichEditDlg::kOptHelp})
            EXPECT_FALSE(enabled(menu.get(), command)) << command;
        alone.RunOptionsCommand(CQkRichEditDlg::kOptHelp);
        EXPECT_TRUE(sink.calls.isEmpty());
    }
    SetRichEditAppSink(nullptr);
}

TEST_F(NoteFormat, DefaultTextSizeFromTheOptionsMenu)
{
    Prefs::razFont.lfHeight = 200;
    Prefs::razTitleFont.lfHeight = 240;
    const LogFont savedTitle = Prefs::razTitleFont;
    Type(QStringLiteral("Parish register"));
    std::unique_ptr<QMenu> menu(dlg->CreateOptionsMenu());
    QMenu *sizes = menu->actions().first()->menu();
    ASSERT_NE(sizes, nullptr);
    QStringList checkedNames;
    for (QAction *a : sizes->actions())
        if (a->isChecked())
            checkedNames.append(a->text());
    EXPECT_EQ(checkedNames, QStringList{QStringLiteral("Medium")});
    dlg->RunOptionsCommand(CQkRichEditDlg::kOptSizeLarge);
    EXPECT_EQ(Prefs::razFont.lfHeight, 240);
    EXPECT_EQ(Rich()->DefaultFont().lfHeight, 240);
    EXPECT_EQ(Rich()->toPlainText(), QStringLiteral("Parish register"));
    EXPECT_TRUE(dlg->EditButtonsShown());
    EXPECT_EQ(sink.sizeBroadcasts, 1);
    // The current size again: nothing happens.
    dlg->RunOptionsCommand(CQkRichEditDlg::kOptSizeLarge);
    EXPECT_EQ(sink.sizeBroadcasts, 1);

    // The Preferences change the size and broadcast it: the window takes it,
    // its unapplied text kept.
    Prefs::razFont.lfHeight = 160;
    QkRichEditCtrlsBroadcast(BroadcastHint::PropertyBoxFontsChanged);
    EXPECT_EQ(Rich()->DefaultFont().lfHeight, 160);
    EXPECT_EQ(Rich()->toPlainText(), QStringLiteral("Parish register"));
    EXPECT_TRUE(dlg->EditButtonsShown());
    EXPECT_TRUE(dlg->IsTextModified());
    Prefs::razFont.lfHeight = 200;
    Prefs::razTitleFont = savedTitle;
}

// ---- spelling ----

TEST_F(NoteFormat, MisspeltWordsAreMarkedButNotWhileTyped)
{
    Type(QStringLiteral("Parish regster of the chruch"));
    CheckAll();
    // "chruch" holds the caret: not marked yet.
    EXPECT_EQ(dlg->SpellingMarks(), (QList<QPair<int, int>>{{7, 14}}));
    Caret(0);
    CheckAll();
    EXPECT_EQ(dlg->SpellingMarks(), (QList<QPair<int, int>>{{7, 14}, {22, 28}}));
    // Marks are no undo steps and never reach the markup.
    EXPECT_EQ(Markup(), QStringLiteral("Parish regster of the chruch"));
    EXPECT_EQ(Rich()->extraSelections().size(), 2);
    // Typing the word right takes its mark away, the other mark follows.
    Select(22, 28);
    QTest::keyClicks(Rich(), QStringLiteral("church"));
    Caret(0);
    CheckAll();
    EXPECT_EQ(dlg->SpellingMarks(), (QList<QPair<int, int>>{{7, 14}}));
    Select(0, 0);
    QTest::keyClicks(Rich(), QStringLiteral("Old "));
    CheckAll();
    EXPECT_EQ(dlg->SpellingMarks(), (QList<QPair<int, int>>{{11, 18}}));
}

TEST_F(NoteFormat, UnderlinedAndLinkedWordsAreNotMarked)
{
    Type(QStringLiteral("Parish zzword "));
    Select(7, 13);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarUnderline);
    Caret(14);
    Rich()->InsertWebLink(QStringLiteral("https://example.org/"), QStringLiteral("qqsite"));
    QTest::keyClicks(Rich(), QStringLiteral(" xxbad "));
    Caret(0);
    CheckAll();
    const QList<QPair<int, int>> marks = dlg->SpellingMarks();
    ASSERT_EQ(marks.size(), 1);
    QTextCursor c(Rich()->document());
    c.setPosition(marks.first().first);
    c.setPosition(marks.first().second, QTextCursor::KeepAnchor);
    EXPECT_EQ(c.selectedText(), QStringLiteral("xxbad"));
}

TEST_F(NoteFormat, PassesContinueWhereTheLastStopped)
{
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("the ");
    text += QStringLiteral("wrongg");
    Type(text);
    Caret(0);
    Rich()->SetNeedsSpellCheck(true);
    dlg->RestartSpelling();
    int passes = 0;
    while (dlg->CheckSpelling(false, CQkRichEditDlg::kSpellWordsPerIdle))
        ++passes;
    EXPECT_EQ(passes, 2);   // 40, 40, then the last 21
    EXPECT_EQ(dlg->SpellingMarks().size(), 1);
    // Switched off: marks go.
    Rich()->SetNeedsSpellCheck(true);
    dlg->CheckSpelling(true, 0);
    EXPECT_TRUE(dlg->SpellingMarks().isEmpty());
}

TEST_F(NoteFormat, ContextMenuSuggestionsReplaceAndIgnoreAdds)
{
    Type(QStringLiteral("Parish regster of xqz "));
    CheckAll();
    ASSERT_EQ(dlg->SpellingMarks().size(), 2);

    Caret(9);
    std::unique_ptr<QMenu> menu(Rich()->CreateContextMenu());
    QAction *ignore = nullptr;
    QMenu *suggested = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->data().toInt() == CQkRichEditDlg::kSpellIgnore)
            ignore = a;
        if (a->menu() && a->text() == QStringLiteral("Suggested Spellings"))
            suggested = a->menu();
    }
    ASSERT_TRUE(ignore && suggested);
    // The spelling items follow the paste commands, before Add Link and the
    // (greyed, outside a table) Modify Table.
    QStringList order;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            order.append(a->text());
    const auto at = [&order](const char *text) { return order.indexOf(QString::fromLatin1(text)); };
    EXPECT_LT(at("Paste Citation"), at("Ignore Spelling")) << order.join(u'|').toStdString();
    EXPECT_LT(at("Suggested Spellings"), at("Add Link")) << order.join(u'|').toStdString();
    EXPECT_LT(at("Add Link"), at("Modify Table")) << order.join(u'|').toStdString();
    ASSERT_EQ(suggested->actions().size(), 2);
    EXPECT_EQ(suggested->actions().first()->text(), QStringLiteral("register"));
    Rich()->RunContextCommand(CQkRichEditDlg::kSpellFirstSuggestion);
    EXPECT_EQ(Rich()->toPlainText(), QStringLiteral("Parish register of xqz "));
    Rich()->undo();
    EXPECT_EQ(Rich()->toPlainText(), QStringLiteral("Parish regster of xqz "));
    Rich()->redo();
    ASSERT_EQ(dlg->SpellingMarks().size(), 1);

    // No suggestions: a greyed entry; Ignore Spelling adds the word.
    Caret(19);
    menu.reset(Rich()->CreateContextMenu());
    QStringList names;
    for (QAction *a : menu->actions())
        if (a->menu())
            for (QAction *s : a->menu()->actions())
                names.append(s->text() + (s->isEnabled() ? QString() : QStringLiteral(" (grey)")));
    EXPECT_TRUE(names.contains(QStringLiteral("(no suggestions) (grey)"))) << names.join(u'|').toStdString();
    Rich()->RunContextCommand(CQkRichEditDlg::kSpellIgnore);
    EXPECT_EQ(sink.added, QStringList{QStringLiteral("xqz")});
    EXPECT_TRUE(dlg->SpellingMarks().isEmpty());

    // A correct word offers nothing.
    Caret(2);
    menu.reset(Rich()->CreateContextMenu());
    for (QAction *a : menu->actions())
        EXPECT_NE(a->data().toInt(), int(CQkRichEditDlg::kSpellIgnore));
}

TEST_F(NoteFormat, NoCheckerNoMarks)
{
    sink.active = false;
    Type(QStringLiteral("Parish regster "));
    CheckAll();
    EXPECT_TRUE(dlg->SpellingMarks().isEmpty());
    EXPECT_EQ(sink.asked, 0);
}

// ---- find ----

TEST_F(NoteFormat, FindNextThenTheEndThenFromTheStart)
{
    Type(QStringLiteral("the cat and then the dog and The end"));
    struct Case
    {
        const char *name;
        bool matchCase;
        bool wholeWord;
        int startAt;
        QList<int> found;   // match starts, -1 for the end message
    };
    const Case cases[] = {
        {"plain from the start", false, false, 0, {0, 12, 17, 29, -1, 0}},
        {"whole word skips then", false, true, 0, {0, 17, 29, -1}},
        {"match case skips The", true, true, 0, {0, 17, -1}},
        {"from the caret, a selected match skipped", false, true, 17, {17, 29, -1}},
    };
    dlg->OpenFindDialog();
    CQkRichEditFindDlg *find = dlg->FindDialog();
    ASSERT_NE(find, nullptr);
    find->SetFindWhat(QStringLiteral("the"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        find->SetMatchCase(c.matchCase);
        find->SetWholeWord(c.wholeWord);
        sink.messages.clear();
        Caret(c.startAt);
        if (c.startAt)
            Select(c.startAt, c.startAt + 3);
        bool first = true;
        for (int expected : c.found) {
            if (first && c.startAt) {
                // The selection itself is that match.
                EXPECT_EQ(Rich()->textCursor().selectionStart(), expected);
                first = false;
                continue;
            }
            first = false;
            const bool found = find->FindNext();
            EXPECT_EQ(found, expected >= 0);
            if (expected >= 0) {
                EXPECT_EQ(Rich()->textCursor().selectionStart(), expected);
                EXPECT_EQ(Rich()->textCursor().selectedText().toLower(), QStringLiteral("the"));
            } else {
                EXPECT_EQ(sink.messages, QStringList{QString::fromLatin1(CQkRichEditFindDlg::kFinished)});
                EXPECT_EQ(Rich()->textCursor().position(), 0);
            }
        }
    }
    // Ctrl+F in the text and the Options entry: the same dialog, then closed.
    Rich()->setFocus();
    QTest::keyClick(Rich(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(dlg->FindDialog(), find);
    dlg->RunOptionsCommand(CQkRichEditDlg::kOptFind);
    EXPECT_EQ(dlg->FindDialog(), nullptr);
}

} // namespace
