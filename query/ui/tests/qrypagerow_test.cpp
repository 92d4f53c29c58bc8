// The Rows page of the Query Window and its three filter editors, over a
// small hand-written family and query folders of the test's own: the tabs
// each query type offers, filters built in the editors surviving a save and
// reload (and shown again unchanged), date values that are not one date, the
// record-value question, the unsaved-changes question when leaving the page,
// Update replacing a filter by one of another kind, Delete and the moves, and
// a standard query that shows its filters but takes no change.

#include "query/ui/qrypagerow.h"
#include "query/ui/tests/queryfolderstest.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "query/qkfilter.h"
#include "query/qkquery.h"
#include "query/ui/filterwnd.h"
#include "query/ui/querywnd.h"
#include "ui/uiappsink.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

const char kPrGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Alder /Quennell/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1871\n2 PLAC Yarrow\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Corwen /Pask/\n1 SEX M\n1 BIRT\n2 DATE 1840\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Dilys /Pask/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "0 TRLR\n";

class QryPageRowTest : public QueryFoldersTest
{
protected:
    static void SetUpTestSuite()
    {
        QueryFoldersTest::SetUpTestSuite();
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
        GedcomReadOptions options;
        options.reportFolder = QDir::tempPath();
        GedcomReadResult result;
        ReadGedcomBytes(QByteArray(kPrGedcom), QStringLiteral("rows.ged"), options, &result);
        ASSERT_EQ(CDataNode::GetRecordCount(0), 3);
    }
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        Write(true, QStringLiteral("Mine"), "TYPE=INDI\r\n");
        Write(true, QStringLiteral("Fams"), "TYPE=FAM\r\n");
        Write(true, QStringLiteral("Facts"), "TYPE=FACT\r\n");
        Write(true, QStringLiteral("Locked"), "TYPE=INDI\r\nATTR=READ_ONLY\r\n");
        Write(false, QStringLiteral("Std"),
              "TYPE=INDI\r\nFILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.DATE\",,\"null\"\r\n"
              "FILTER=REL,ADD,IF,Y,\"Ancestors of\",ANC,,\r\n");
        Write(true, QStringLiteral("Three"),
              "TYPE=INDI\r\nFILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.DATE\",,\"null\"\r\n"
              "FILTER=LST,EXC,IF,N,\"\",\"Friends\"\r\n"
              "FILTER=GEN,EXC,UNLESS,N,\"\",\"INDI.BIRT.PLAC\",,\"contains\",TEXT,\"Yarrow\"\r\n");
    }
    static void Write(bool isCustom, const QString &name, const QByteArray &body)
    {
        QFile f(QDir(GetQueryFolder(isCustom)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\n" + body + "TAG=\"Name\",\"INDI.NAME\"\r\n");
    }
    static CQkQuery *Load(const QString &name, bool isCustom)
    {
        QString error;
        CQkQuery *query = LoadQuery(name, isCustom, error);
        EXPECT_NE(query, nullptr) << error.toStdString();
        return query;
    }
    static CDataNode *Ind(int n)
    {
        CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild();
        while (r && --n > 0)
            r = r->GetNextSibling();
        return r;
    }
    static QString Line(const CQkFilter *filter)
    {
        QString out;
        if (filter)
            filter->Write(out);
        return out;
    }
    // Types the expression and chooses the operator by its label, as a user does.
    static void SetGeneral(CFilterWndGen *w, const QString &expression, const QString &op)
    {
        w->ExpressionBox()->setEditText(expression);
        const int at = w->OperatorBox()->findText(op);
        ASSERT_GE(at, 0) << op.toStdString() << " not offered for " << expression.toStdString();
        w->OperatorBox()->setCurrentIndex(at);
        emit w->OperatorBox()->activated(at);
    }
    CQueryWnd *Open(const QString &name, bool isCustom)
    {
        window.reset(new CQueryWnd);
        window->resize(900, 600);
        window->SetQuery(Load(name, isCustom));
        window->SelectPage(window->RowsPage());
        return window.get();
    }
    CQryPageRow *Page() const { return window->RowsPage(); }
    std::unique_ptr<CQueryWnd> window;
};

} // namespace

TEST_F(QryPageRowTest, EachQueryTypeOffersItsFilterTabs)
{
    const struct {
        const char *name;
        bool custom;
        QStringList tabs;
    } cases[] = {
        {"Mine", true, {"General", "Relations", "List"}},
        {"Std", false, {"General", "Relations", "List"}},
        {"Fams", true, {"General", "List"}},
        {"Facts", true, {"General"}},
    };
    for (const auto &c : cases) {
        Open(QString::fromLatin1(c.name), c.custom);
        EXPECT_EQ(Page()->TabTexts(), c.tabs) << c.name;
        EXPECT_EQ(Page()->CurrentTab(), CQryPageRow::kTabGeneral) << c.name;
        EXPECT_TRUE(Page()->GeneralWindow()->isVisibleTo(Page())) << c.name;
    }
    // A fact query suggests its own label last; an individual query its record.
    Open(QStringLiteral("Facts"), true);
    Page()->OnShow();
    QComboBox *suggestions = Page()->GeneralWindow()->ExpressionBox();
    ASSERT_GT(suggestions->count(), 0);
    EXPECT_EQ(suggestions->itemText(suggestions->count() - 1), QStringLiteral("=FactLabel(%FACT%)"));
    Open(QStringLiteral("Mine"), true);
    Page()->OnShow();
    EXPECT_EQ(Page()->GeneralWindow()->ExpressionBox()->itemText(0), QStringLiteral("%INDI.NAME%"));
    EXPECT_EQ(Page()->GeneralWindow()->ExpressionBox()->itemText(1), QStringLiteral("%INDI%"));
}

TEST_F(QryPageRowTest, FiltersBuiltInTheEditorsSurviveSaveAndReload)
{
    // Each case fills one editor; Add appends, the custom file is written at
    // once, and the reloaded filter shown in a fresh window builds the same line.
    const struct {
        const char *what;
        int tab;
        std::function<void(CQryPageRow *)> fill;
        const char *expected;
    } cases[] = {
        {"text, match case", CQryPageRow::kTabGeneral,
         [](CQryPageRow *p) {
             SetGeneral(p->GeneralWindow(), QStringLiteral("%INDI.NAME%"), QStringLiteral("contains"));
             p->GeneralWindow()->ValueBox()->setText(QStringLiteral("Quen"));
             p->GeneralWindow()->MatchCaseBox()->setChecked(true);
         },
         "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",MC,\"contains\",TEXT,\"Quen\""},
        {"date", CQryPageRow::kTabGeneral,
         [](CQryPageRow *p) {
             p->GeneralWindow()->ConditionBox()->setCurrentIndex(2);
             SetGeneral(p->GeneralWindow(), QStringLiteral("%INDI.BIRT.DATE%"), QStringLiteral("was earlier than"));
             p->GeneralWindow()->ValueBox()->setText(QStringLiteral("1906"));
         },
         nullptr},
        {"no value", CQryPageRow::kTabGeneral,
         [](CQryPageRow *p) {
             SetGeneral(p->GeneralWindow(), QStringLiteral("%INDI.BIRT.DATE%"), QStringLiteral("is null"));
         },
         "FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.DATE\",,\"null\""},
        {"expression, number", CQryPageRow::kTabGeneral,
         [](CQryPageRow *p) {
             SetGeneral(p->GeneralWindow(), QStringLiteral("=Year(%INDI.BIRT.DATE%)"),
                        QStringLiteral("is greater than"));
             p->GeneralWindow()->ValueBox()->setText(QStringLiteral(" 1850x"));
         },
         nullptr},
        {"enumeration", CQryPageRow::kTabGeneral,
         [](CQryPageRow *p) {
             SetGeneral(p->GeneralWindow(), QStringLiteral("%INDI.SEX%"), QStringLiteral("matches"));
             ASSERT_TRUE(p->GeneralWindow()->EnumBox()->isVisibleTo(p->GeneralWindow()));
             ASSERT_GT(p->GeneralWindow()->EnumBox()->count(), 1);
             p->GeneralWindow()->EnumBox()->setCurrentIndex(1);
         },
         nullptr},
        {"parameter", CQryPageRow::kTabGeneral,
         [](CQryPageRow *p) {
             SetGeneral(p->GeneralWindow(), QStringLiteral("%INDI.BIRT.PLAC%"), QStringLiteral("begins with"));
             p->GeneralWindow()->ParameterBox()->setChecked(true);
             p->GeneralWindow()->LabelBox()->setText(QStringLiteral("Place begins"));
         },
         "FILTER=GEN,ADD,IF,Y,\"Place begins\",\"INDI.BIRT.PLAC\",,\"begins\""},
        {"relationship", CQryPageRow::kTabRelations,
         [](CQryPageRow *p) {
             CFilterWndRels *w = p->RelationsWindow();
             w->ConditionBox()->setCurrentIndex(1);
             w->RelationBox()->setCurrentIndex(1);
             w->GenerationsBox()->setText(QStringLiteral("3"));
             w->IncSpousesBox()->setChecked(true);
             w->IncOriginalBox()->setChecked(true);
             w->LabelBox()->setText(QStringLiteral("Descendants of"));
         },
         "FILTER=REL,ADD,UNLESS,Y,\"Descendants of\",DESC,ORG,SP,3"},
        {"relationship to the result", CQryPageRow::kTabRelations,
         [](CQryPageRow *p) {
             CFilterWndRels *w = p->RelationsWindow();
             w->AnyoneButton()->click();
             w->RelationBox()->setCurrentIndex(0);
         },
         nullptr},
        {"list", CQryPageRow::kTabList,
         [](CQryPageRow *p) {
             p->ListWindow()->ConditionBox()->setCurrentIndex(3);
             p->ListWindow()->ListBox()->setEditText(QStringLiteral("Friends"));
         },
         "FILTER=LST,EXC,UNLESS,N,\"\",\"Friends\""},
    };
    for (const auto &c : cases) {
        Write(true, QStringLiteral("Mine"), "TYPE=INDI\r\n");
        Open(QStringLiteral("Mine"), true);
        ASSERT_TRUE(Page()->SelectTab(c.tab)) << c.what;
        c.fill(Page());
        ASSERT_TRUE(Page()->AddButton()->isEnabled()) << c.what;
        Page()->AddButton()->click();
        CQkQuery *query = window->GetQuery();
        ASSERT_EQ(query->filters.size(), 1u) << c.what;
        const QString line = Line(query->filters[0].get());
        if (c.expected)
            EXPECT_EQ(line.toStdString(), std::string(c.expected)) << c.what;
        EXPECT_EQ(Page()->RowCount(), 1) << c.what;
        EXPECT_EQ(Page()->SelectedRow(), 0) << c.what;
        EXPECT_FALSE(Page()->CurrentWindow()->IsModified()) << c.what;

        // The file holds the filter; a fresh window shows it and builds it again.
        std::unique_ptr<CQkQuery> reloaded(Load(QStringLiteral("Mine"), true));
        ASSERT_EQ(reloaded->filters.size(), 1u) << c.what;
        EXPECT_EQ(Line(reloaded->filters[0].get()).toStdString(), line.toStdString()) << c.what;
        Open(QStringLiteral("Mine"), true);
        EXPECT_EQ(Page()->CurrentTab(), c.tab) << c.what;
        CQkFilter *again = nullptr;
        ASSERT_TRUE(Page()->CurrentWindow()->BuildFilter(nullptr, again)) << c.what;
        std::unique_ptr<CQkFilter> owned(again);
        EXPECT_EQ(Line(again).toStdString(), line.toStdString()) << c.what;
    }
}

TEST_F(QryPageRowTest, DateValuesKeepOnlyASingleDate)
{
    const struct {
        const char *typed;
        bool kept;
    } cases[] = {
        {"1906", true}, {"ABT 1900", true}, {"BET 1900 AND 1910", false}, {"FROM 1900 TO 1910", false},
        {"when the war ended", false}, {"", false},
    };
    Open(QStringLiteral("Mine"), true);
    CFilterWndGen *w = Page()->GeneralWindow();
    SetGeneral(w, QStringLiteral("%INDI.BIRT.DATE%"), QStringLiteral("was later than"));
    EXPECT_TRUE(w->DateButton()->isVisibleTo(w));
    EXPECT_FALSE(w->MatchCaseBox()->isVisibleTo(w));
    for (const auto &c : cases) {
        w->ValueBox()->setText(QString::fromLatin1(c.typed));
        CQkFilter *built = nullptr;
        ASSERT_TRUE(w->BuildFilter(nullptr, built)) << c.typed;
        std::unique_ptr<CQkFilter> owned(built);
        const auto *gen = static_cast<CQkFilterGen *>(built);
        EXPECT_EQ(gen->value.Kind(), c.kept ? int(CQkValue::DATE) : int(CQkValue::NONE)) << c.typed;
    }
    // The assistant's answer lands in the Value box as display text.
    CUtDialogScript script({QStringLiteral("2 JAN 1880")});
    w->DateButton()->click();
    EXPECT_FALSE(w->ValueBox()->text().isEmpty());
    EXPECT_TRUE(w->IsModified());
}

TEST_F(QryPageRowTest, TheAssistantButtonsShowTheirSmallPictureDimmedWhenDisabled)
{
    Open(QStringLiteral("Mine"), true);
    CFilterWndGen *w = Page()->GeneralWindow();
    for (QToolButton *button : {w->ExprButton(), w->DateButton()}) {
        ASSERT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->iconSize(), QSize(11, 11));
        const QImage normal = button->icon().pixmap(QSize(11, 11), QIcon::Normal).toImage();
        const QImage disabled = button->icon().pixmap(QSize(11, 11), QIcon::Disabled).toImage();
        bool ink = false;
        for (int y = 0; y < normal.height() && !ink; ++y)
            for (int x = 0; x < normal.width() && !ink; ++x)
                ink = qAlpha(normal.pixel(x, y)) > 0;
        EXPECT_TRUE(ink);
        EXPECT_NE(normal, disabled);
    }
}

TEST_F(QryPageRowTest, LinkFieldsOfferIsNullAndRecordValuesMustBeParameters)
{
    Open(QStringLiteral("Mine"), true);
    CFilterWndGen *w = Page()->GeneralWindow();
    w->ExpressionBox()->setEditText(QStringLiteral("%INDI.FAMS%"));
    ASSERT_EQ(w->OperatorBox()->count(), 1);
    EXPECT_EQ(w->OperatorBox()->itemText(0), QStringLiteral("is null"));
    // Text that does not parse leaves no operator, and Add stays off.
    w->ExpressionBox()->setEditText(QStringLiteral("=NoSuchFunction("));
    EXPECT_EQ(w->OperatorBox()->count(), 0);
    EXPECT_FALSE(Page()->AddButton()->isEnabled());

    // A relation step compares with a record: not a parameter yet, so asked.
    SetGeneral(w, QStringLiteral("%INDI.~FATHER%"), QStringLiteral("is"));
    EXPECT_TRUE(w->RecordBox()->isVisibleTo(w));
    EXPECT_FALSE(w->ValueBox()->isVisibleTo(w));
    {
        CUtMessageScript messages({kIdCancel});
        EXPECT_FALSE(Page()->AddFilter());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("Filters that reference specific records")));
        EXPECT_TRUE(window->GetQuery()->filters.empty());
        EXPECT_FALSE(w->ParameterBox()->isChecked());
    }
    CUtMessageScript messages({kIdOk});
    EXPECT_TRUE(Page()->AddFilter());
    ASSERT_EQ(window->GetQuery()->filters.size(), 1u);
    EXPECT_EQ(window->GetQuery()->filters[0]->prompting, 1);
    EXPECT_TRUE(w->ParameterBox()->isChecked());
}

TEST_F(QryPageRowTest, ConditionCarriesAcrossTabsAndSpouseStoresNoGenerations)
{
    Open(QStringLiteral("Mine"), true);
    Page()->GeneralWindow()->ConditionBox()->setCurrentIndex(2);
    ASSERT_TRUE(Page()->SelectTab(CQryPageRow::kTabList));
    EXPECT_EQ(Page()->ListWindow()->ConditionBox()->currentIndex(), 2);
    EXPECT_FALSE(Page()->GeneralWindow()->isVisibleTo(Page()));

    ASSERT_TRUE(Page()->SelectTab(CQryPageRow::kTabRelations));
    CFilterWndRels *w = Page()->RelationsWindow();
    EXPECT_EQ(w->ConditionBox()->currentIndex(), 2);
    w->GenerationsBox()->setText(QStringLiteral("7"));
    w->RelationBox()->setCurrentIndex(2);
    emit w->RelationBox()->activated(2);
    EXPECT_FALSE(w->GenerationsBox()->isVisibleTo(w));
    w->RecordBox()->SelectRecord(Ind(2));
    CQkFilter *built = nullptr;
    ASSERT_TRUE(w->BuildFilter(nullptr, built));
    std::unique_ptr<CQkFilter> owned(built);
    const auto *rels = static_cast<CQkFilterRels *>(built);
    EXPECT_EQ(rels->relation, int(CQkFilterRels::Spouses));
    EXPECT_EQ(rels->generations, 0);
    EXPECT_EQ(rels->individual, Ind(2));
    EXPECT_EQ(rels->exclude, 1);

    // Anyone in the result: no parameter, no individual, the original not asked.
    w->AnyoneButton()->click();
    EXPECT_FALSE(w->ParameterBox()->isChecked());
    EXPECT_FALSE(w->IncOriginalBox()->isVisibleTo(w));
    w->IncOriginalBox()->setChecked(true);
    CQkFilter *second = nullptr;
    ASSERT_TRUE(w->BuildFilter(nullptr, second));
    std::unique_ptr<CQkFilter> owned2(second);
    EXPECT_EQ(second->prompting, 0);
    EXPECT_EQ(static_cast<CQkFilterRels *>(second)->individual, nullptr);
    EXPECT_EQ(static_cast<CQkFilterRels *>(second)->includeOriginal, 0);
}

TEST_F(QryPageRowTest, SelectingAFilterShowsItsKindAndUpdateCanChangeTheKind)
{
    Open(QStringLiteral("Three"), true);
    ASSERT_EQ(Page()->RowCount(), 3);
    EXPECT_EQ(Page()->SelectedRow(), 0);
    EXPECT_EQ(Page()->CurrentTab(), CQryPageRow::kTabGeneral);
    EXPECT_EQ(Page()->GeneralWindow()->ExpressionBox()->currentText(), QStringLiteral("%INDI.BIRT.DATE%"));
    EXPECT_EQ(Page()->GeneralWindow()->OperatorBox()->currentText(), QStringLiteral("is null"));

    Page()->SelectRow(1);
    EXPECT_EQ(Page()->CurrentTab(), CQryPageRow::kTabList);
    EXPECT_EQ(Page()->ListWindow()->ListBox()->currentText(), QStringLiteral("Friends"));
    EXPECT_EQ(Page()->ListWindow()->ConditionBox()->currentIndex(), 2);
    // The other editors fall back to their defaults.
    EXPECT_TRUE(Page()->GeneralWindow()->ExpressionBox()->currentText().isEmpty());

    // Row 0 rewritten from the List tab: a list filter in its place.
    Page()->SelectRow(0);
    ASSERT_TRUE(Page()->SelectTab(CQryPageRow::kTabList));
    Page()->ListWindow()->ListBox()->setEditText(QStringLiteral("Cousins"));
    ASSERT_TRUE(Page()->UpdateButton()->isEnabled());
    Page()->UpdateButton()->click();
    CQkQuery *query = window->GetQuery();
    ASSERT_EQ(query->filters.size(), 3u);
    ASSERT_EQ(query->filters[0]->FilterKind(), int(CQkFilter::List));
    EXPECT_EQ(static_cast<CQkFilterList *>(query->filters[0].get())->listName, QStringLiteral("Cousins"));
    EXPECT_EQ(Page()->CurrentFilter(), query->filters[0].get());
    EXPECT_EQ(Page()->RowText(0), CQryPageRow::FormatFilterRow(query->filters[0].get()));

    // A disabled filter updated comes back enabled.
    Page()->SelectRow(2);
    CQkFilter *third = query->filters[2].get();
    ASSERT_TRUE(Page()->ToggleFilterEnabled());
    EXPECT_FALSE(third->enabled);
    Page()->GeneralWindow()->ConditionBox()->setCurrentIndex(0);
    ASSERT_TRUE(Page()->UpdateFilter());
    EXPECT_TRUE(query->filters[2]->enabled);
    EXPECT_EQ(query->filters[2]->exclude, 0);
}

TEST_F(QryPageRowTest, DeleteAndMovesKeepListAndQueryInStep)
{
    Open(QStringLiteral("Three"), true);
    CQkQuery *query = window->GetQuery();
    CQkFilter *a = query->filters[0].get(), *b = query->filters[1].get(), *c = query->filters[2].get();
    Page()->SelectRow(0);
    EXPECT_FALSE(Page()->IsCommandEnabled(CQryPageRow::kCmdMoveUp));
    ASSERT_TRUE(Page()->MoveFilter(false));
    EXPECT_EQ(query->filters[0].get(), b);
    EXPECT_EQ(query->filters[1].get(), a);
    EXPECT_EQ(Page()->SelectedRow(), 1);
    EXPECT_EQ(Page()->CurrentFilter(), a);
    EXPECT_EQ(Page()->RowText(0), CQryPageRow::FormatFilterRow(b));

    // Deleting the last row selects the new last row.
    Page()->SelectRow(2);
    ASSERT_TRUE(Page()->DeleteFilter());
    ASSERT_EQ(query->filters.size(), 2u);
    EXPECT_EQ(Page()->SelectedRow(), 1);
    EXPECT_EQ(Page()->CurrentFilter(), a);
    EXPECT_NE(query->IndexOfFilter(b), -1);
    (void)c;
    ASSERT_TRUE(Page()->DeleteFilter());
    ASSERT_TRUE(Page()->DeleteFilter());
    EXPECT_TRUE(query->filters.empty());
    EXPECT_EQ(Page()->CurrentFilter(), nullptr);
    EXPECT_EQ(Page()->CurrentTab(), CQryPageRow::kTabGeneral);
    EXPECT_FALSE(Page()->IsCommandEnabled(CQryPageRow::kCmdDelete));

    // The file follows every change.
    std::unique_ptr<CQkQuery> reloaded(Load(QStringLiteral("Three"), true));
    EXPECT_TRUE(reloaded->filters.empty());
}

TEST_F(QryPageRowTest, PendingEditsAreSettledBeforeLeavingThePage)
{
    Open(QStringLiteral("Mine"), true);
    QTabWidget *tabs = window->Tabs();
    ASSERT_EQ(tabs->currentWidget(), Page());
    SetGeneral(Page()->GeneralWindow(), QStringLiteral("%INDI.NAME%"), QStringLiteral("contains"));
    Page()->GeneralWindow()->ValueBox()->setText(QStringLiteral("Pask"));
    ASSERT_TRUE(Page()->CurrentWindow()->IsModified());

    // A click on another tab asks; Cancel keeps the user on the page.
    window->show();
    QTabBar *bar = tabs->tabBar();
    const QPoint resultTab = bar->tabRect(tabs->indexOf(window->ResultGrid())).center();
    {
        CUtDialogScript script({QString()});
        QTest::mouseClick(bar, Qt::LeftButton, {}, resultTab);
        EXPECT_EQ(tabs->currentWidget(), Page());
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("filter")});
    }
    // Add: the filter joins the query and the page is left.
    {
        CUtDialogScript script({QStringLiteral("add")});
        QTest::mouseClick(bar, Qt::LeftButton, {}, resultTab);
        EXPECT_EQ(tabs->currentWidget(), window->ResultGrid());
        ASSERT_EQ(window->GetQuery()->filters.size(), 1u);
    }
    // Discard drops the edit.
    window->SelectPage(Page());
    Page()->GeneralWindow()->ValueBox()->setText(QStringLiteral("Quennell"));
    Page()->GeneralWindow()->SetModified(true);
    {
        CUtDialogScript script({QStringLiteral("discard")});
        EXPECT_TRUE(window->CommitPageEdits());
        EXPECT_FALSE(Page()->CurrentWindow()->IsModified());
        EXPECT_EQ(window->GetQuery()->filters.size(), 1u);
    }
    window->hide();
}

TEST_F(QryPageRowTest, StandardAndReadOnlyQueriesShowFiltersButTakeNoChange)
{
    for (const auto &[name, isCustom] : {std::pair{"Std", false}, std::pair{"Locked", true}}) {
        Open(QString::fromLatin1(name), isCustom);
        CQkQuery *query = window->GetQuery();
        const size_t before = query->filters.size();
        if (before > 0) {
            Page()->SelectRow(int(before) - 1);
            EXPECT_EQ(Page()->CurrentTab(), CQryPageRow::kTabRelations) << name;
        }
        for (int tab = 0; tab < CQryPageRow::kTabCount; ++tab)
            EXPECT_FALSE(Page()->Window(tab)->ConditionBox()->isEnabled()) << name << " tab " << tab;
        EXPECT_FALSE(Page()->RelationsWindow()->RelationBox()->isEnabled()) << name;
        EXPECT_FALSE(Page()->AddButton()->isEnabled()) << name;
        EXPECT_FALSE(Page()->UpdateButton()->isEnabled()) << name;
        EXPECT_FALSE(Page()->IsCommandEnabled(CQryPageRow::kCmdDelete)) << name;
        EXPECT_FALSE(Page()->DeleteFilter()) << name;
        EXPECT_FALSE(Page()->ToggleFilterEnabled()) << name;
        Page()->SelectTab(CQryPageRow::kTabList);
        Page()->ListWindow()->ListBox()->setEditText(QStringLiteral("Friends"));
        Page()->AddFilter();
        EXPECT_EQ(query->filters.size(), before) << name;
    }
}
