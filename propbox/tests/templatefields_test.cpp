// The fields a source template adds to a source's main tab get the control
// their kind asks for: a date with its checks and assistant, a place with
// completion, a name, an address, a URL, a repository picked from the
// records, plain text; each with its prompt (or its kind) as the cue of the
// empty field. Values are kept as the template's source data. The
// source's Text from Source shows its paragraphs as wrapped lines.

#include "propbox/tests/propboxfixture.h"

#include "model/records/srtrec.h"
#include "model/tree/recordkind.h"
#include "model/records/linking.h"
#include "model/ui/datedlg.h"
#include "propbox/datactlassoc.h"
#include "propbox/datactlatom.h"
#include "propbox/datactldate.h"
#include "propbox/datactledit.h"
#include "propbox/datactlmisc.h"
#include "propbox/datactlname.h"
#include "propbox/pages/proppagesrcmain.h"
#include "ui/subeditmulti.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

const char kTfRegisterGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @R1@ REPO
1 NAME County Archive
0 @R2@ REPO
1 NAME Parish Chest
0 @S1@ SOUR
1 TITL Register
1 TEXT Baptisms of the parish, entered by the curate in a fair hand week by week.
2 CONT
2 CONT Marriages follow, with the banns.
2 CONT
2 CONT Burials close the volume.
0 TRLR
)";

int g_tfFixCalls = 0;
QString g_tfFixMessage;
bool TfAnswerFixDate(const QString &message, QString &)
{
    ++g_tfFixCalls;
    g_tfFixMessage = message;
    return false;
}

int g_tfAssistCalls = 0;
int TfAnswerAssistant(CDateDlg &dlg)
{
    ++g_tfAssistCalls;
    dlg.resultDate.SetSimpleDate(3, 4, 1851);
    return QDialog::Accepted;
}

CDataNode *g_tfPicked = nullptr;
int g_tfPickKind = -1;
CDataNode *TfAnswerPick(int kind, CDataNode *)
{
    g_tfPickKind = kind;
    return g_tfPicked;
}
int TfAnswerMenu(const QStringList &, const QList<bool> &) { return 0; }

class TemplateFieldsTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kTfRegisterGedcom, QStringLiteral("register.ged"));
        StartUndo();
        ShowBox(600, QRect(400, 0, 500, 600));
        g_tfFixCalls = g_tfAssistCalls = 0;
        g_tfPicked = nullptr;
        g_tfPickKind = -1;
        CDataCtlDate::SetFixDateHook(&TfAnswerFixDate);
        CDataCtlDate::SetAssistantHook(&TfAnswerAssistant);
        CDataCtlAssoc::SetHooks(nullptr, &TfAnswerPick, &TfAnswerMenu, nullptr);
        AttachTemplate();
        box->ShowRecord(Source());
        page = dynamic_cast<CQkPropPageSrcMain *>(box->GetCurrentPage());
    }
    void TearDown() override
    {
        CDataCtlDate::SetFixDateHook(nullptr);
        CDataCtlDate::SetAssistantHook(nullptr);
        CDataCtlAssoc::SetHooks(nullptr, nullptr, nullptr, nullptr);
        CloseBox();
        FreeTree();
    }
    static CDataNode *Source() { return Record(3, 1); }
    void AttachTemplate()
    {
        SrtDefinition def;
        def.name = QStringLiteral("Register");
        def.fields = {{QStringLiteral("Accessed"), QStringLiteral("Accessed"), {}, {}, SrtFieldKind::Date, false},
                      {QStringLiteral("Year"), QStringLiteral("Year"), {}, {}, SrtFieldKind::Date, false},
                      {QStringLiteral("Parish"), QStringLiteral("Parish"), QStringLiteral("Town, county"), {},
                       SrtFieldKind::Place, false},
                      {QStringLiteral("Archive"), QStringLiteral("Archive"), {}, {}, SrtFieldKind::Repository, false},
                      {QStringLiteral("Website"), QStringLiteral("Website"), {}, {}, SrtFieldKind::Url, false},
                      {QStringLiteral("Clerk"), QStringLiteral("Clerk"), {}, {}, SrtFieldKind::Name, false},
                      {QStringLiteral("Office"), QStringLiteral("Office"), {}, {}, SrtFieldKind::Address, false},
                      {QStringLiteral("Remark"), QStringLiteral("Remark"), {}, {}, SrtFieldKind::Text, false}};
        {
            CUndoStep step(CUndoLog::kAutoStep);
            ASSERT_EQ(CSrtRec::AddFromDefinition(&def), 0);
            CDataNode *link = Source()->AddChildOfType(3174, false, nullptr, false, false);
            dynamic_cast<CAssocNode *>(link)->SetTarget(CSrtRec::AllTemplates().value(0));
        }
        CDataNode::BroadcastAndCommit();
    }
    CDataCtl *Field(const char *key) const
    {
        return box->findChild<CDataCtl *>(QStringLiteral("SOUR.~") + QLatin1String(key));
    }
    static QString Cue(const CDataCtl *ctl)
    {
        QWidget *edit = ctl ? ctl->GetEditWnd() : nullptr;
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            return line->placeholderText();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(edit))
            return plain->placeholderText();
        return QStringLiteral("<no edit>");
    }
    static QString Stored(const char *code, int kind)
    {
        CSdFieldNode *value = CSdFieldNode::FindIn(Source(), QLatin1String(code), kind);
        return value ? value->GetValueText() : QStringLiteral("<none>");
    }
    CQkPropPageSrcMain *page = nullptr;
};

TEST_F(TemplateFieldsTest, EachKindGetsItsControlAndCue)
{
    ASSERT_NE(page, nullptr);
    const struct
    {
        const char *key;
        bool (*isKind)(CDataCtl *);
        const char *cue;
    } cases[] = {
        {"DT-ACCESSED", [](CDataCtl *c) { return dynamic_cast<CDataCtlDate *>(c) != nullptr; }, "Date"},
        {"DT-YEAR", [](CDataCtl *c) { return dynamic_cast<CDataCtlDate *>(c) != nullptr; }, "Year"},
        {"PL-PARISH", [](CDataCtl *c) { return dynamic_cast<CDataCtlPlace *>(c) != nullptr; }, "Town, county"},
        {"UL-WEBSITE", [](CDataCtl *c) { return dynamic_cast<CDataCtlUrl *>(c) != nullptr; }, "URL"},
        {"NM-CLERK", [](CDataCtl *c) { return dynamic_cast<CDataCtlName *>(c) != nullptr; }, "Name"},
        {"AD-OFFICE", [](CDataCtl *c) { return dynamic_cast<CDataCtlAddress *>(c) != nullptr; }, "Address"},
        {"TX-REMARK", [](CDataCtl *c) { return typeid(*c) == typeid(CDataCtlEdit); }, ""},
        {"RP-ARCHIVE", [](CDataCtl *c) { return dynamic_cast<CDataCtlAssoc *>(c) != nullptr; }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        CDataCtl *ctl = Field(c.key);
        ASSERT_NE(ctl, nullptr);
        EXPECT_TRUE(c.isKind(ctl));
        if (!dynamic_cast<CDataCtlAssoc *>(ctl))
            EXPECT_EQ(Cue(ctl), QString::fromLatin1(c.cue));
    }
    auto *archive = dynamic_cast<CDataCtlAssoc *>(Field("RP-ARCHIVE"));
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->IsOneButtonForm());
    EXPECT_EQ(archive->GetSingleKind(), int(RecordKind::Repository));
}

// Catches the first-field show of a source leaving the caret on whatever
// control came first: the first name field takes the focus, a name that
// begins with "/" (surname first) shows a blank in front, the caret at the
// start; the stored name is not changed by it.
TEST_F(TemplateFieldsTest, FirstFieldShowFocusesTheNameWithABlankBeforeASlash)
{
    ASSERT_NE(page, nullptr);
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    QApplication::processEvents();
    const struct { const char *typed; const char *shown; } cases[] = {
        {"/Smith/ John", " /Smith/ John"},
        {"John Smith", "John Smith"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto *clerk = qobject_cast<QLineEdit *>(Field("NM-CLERK") ? Field("NM-CLERK")->GetEditWnd() : nullptr);
        ASSERT_NE(clerk, nullptr);
        clerk->setFocus();
        clerk->selectAll();
        QTest::keyClicks(clerk, QString::fromLatin1(c.typed));
        QTest::keyClick(clerk, Qt::Key_Tab);
        const QString stored = Stored("CLERK", SrtFieldKind::Name);
        ASSERT_EQ(stored.trimmed(), QString::fromLatin1(c.typed));

        CPropShowOptions first;
        first.firstField = true;
        box->ShowRecord(Source(), true, &first);
        clerk = qobject_cast<QLineEdit *>(Field("NM-CLERK")->GetEditWnd());
        ASSERT_NE(clerk, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), clerk);
        EXPECT_EQ(clerk->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(clerk->cursorPosition(), 0);
        EXPECT_FALSE(clerk->hasSelectedText());
        // Leaving the field writes nothing new.
        QTest::keyClick(clerk, Qt::Key_Tab);
        EXPECT_EQ(Stored("CLERK", SrtFieldKind::Name), stored);
    }
    // A plain show keeps the page's own focus: no blank put in.
    box->ShowRecord(Source(), true);
    EXPECT_EQ(qobject_cast<QLineEdit *>(Field("NM-CLERK")->GetEditWnd())->text(), QStringLiteral("John Smith"));
}

// "31 Feb 1900" is caught by the fix-date dialog and nothing is stored; the
// assistant's date is stored as the field's value.
TEST_F(TemplateFieldsTest, DateFieldChecksAndOpensTheAssistant)
{
    ASSERT_NE(page, nullptr);
    auto *date = dynamic_cast<CDataCtlDate *>(Field("DT-ACCESSED"));
    ASSERT_NE(date, nullptr);
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    date->LineEdit()->setFocus();
    QTest::keyClicks(date->LineEdit(), QStringLiteral("31 Feb 1900"));
    QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
    EXPECT_EQ(g_tfFixCalls, 1);
    EXPECT_FALSE(g_tfFixMessage.isEmpty());
    EXPECT_NE(Stored("ACCESSED", SrtFieldKind::Date), QStringLiteral("31 Feb 1900"));

    const int steps = CUndoLog::GetStepCount();
    date->ShowAssistant();
    EXPECT_EQ(g_tfAssistCalls, 1);
    EXPECT_EQ(Stored("ACCESSED", SrtFieldKind::Date), date->LineEdit()->text());
    EXPECT_TRUE(date->LineEdit()->text().contains(QStringLiteral("1851")));
    EXPECT_GT(CUndoLog::GetStepCount(), steps);
}

// The repository field picks a repository record and keeps its name; a
// stored name shows the record again after a reload.
TEST_F(TemplateFieldsTest, RepositoryFieldPicksARepositoryRecord)
{
    ASSERT_NE(page, nullptr);
    auto *archive = dynamic_cast<CDataCtlAssoc *>(Field("RP-ARCHIVE"));
    ASSERT_NE(archive, nullptr);
    g_tfPicked = Record(4, 2);
    archive->ShowLinkMenu();
    EXPECT_EQ(g_tfPickKind, int(RecordKind::Repository));
    EXPECT_EQ(Stored("ARCHIVE", SrtFieldKind::Repository), QStringLiteral("Parish Chest"));
    box->ShowRecord(nullptr);
    box->ShowRecord(Source());
    archive = dynamic_cast<CDataCtlAssoc *>(Field("RP-ARCHIVE"));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->GetLinkedRecord(), Record(4, 2));
}

// Three paragraphs of Text from Source: real lines (no pilcrows), wrapped,
// on a field several rows high.
TEST_F(TemplateFieldsTest, TextFromSourceShowsItsParagraphsWrapped)
{
    ASSERT_NE(page, nullptr);
    auto *text = box->findChild<CDataCtlEditMulti *>(QStringLiteral("SOUR.TEXT"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->ShowsLineBreaks());
    const QString shown = text->Edit()->toPlainText();
    EXPECT_FALSE(shown.contains(QChar(0x00B6))) << shown.toStdString();
    EXPECT_EQ(shown.count(u'\n'), 4) << shown.toStdString();
    EXPECT_NE(text->Edit()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_GT(text->height(), 3 * page->GetRowHeight());

    // The template's own format fields (rows of several lines) likewise.
    box->ShowRecord(CSrtRec::AllTemplates().value(0));
    for (const char *path : {"_SRCT._FOOT", "_SRCT._SFOOT", "_SRCT._BIBL", "_SRCT.DESC"}) {
        SCOPED_TRACE(path);
        auto *format = box->findChild<CDataCtlEditMulti *>(QLatin1String(path));
        ASSERT_NE(format, nullptr);
        EXPECT_TRUE(format->ShowsLineBreaks());
    }
}

} // namespace
