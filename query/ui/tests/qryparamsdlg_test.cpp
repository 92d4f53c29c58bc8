// The parameter dialog over a small hand-written family: every editor kind
// refuses what it must with its message and keeps the dialog open, one
// prompt wording shared by two filters gets one editor whose value reaches
// both, Cancel changes nothing, and a run from the Query Window asks first
// (a cancelled prompt runs nothing and leaves the run state reset).

#include "query/ui/qryparamsdlg.h"

#include "core/startup.h"
#include "query/ui/tests/querytreetest.h"
#include "core/ui/messageservice.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/ui/comborec.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "query/ui/querywnd.h"
#include "query/ui/resultswin.h"
#include "recordlists/recentrecords.h"
#include "testing/scopedsink.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char kQpGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Alder /Quennell/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1871\n2 PLAC Yarrow, Bexshire\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Bryony /Quennell/\n1 SEX F\n1 BIRT\n2 DATE 1902\n2 PLAC Tolbury, Bexshire\n"
    "0 @I3@ INDI\n1 NAME Corwen /Pask/\n1 SEX M\n1 BIRT\n2 DATE 1840\n2 PLAC Yarrow Mill, Dunmoor\n"
    "0 @I4@ INDI\n1 NAME Dilys /Pask/\n1 SEX F\n1 BIRT\n2 DATE 1845\n2 PLAC Ashcombe\n"
    "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I1@\n"
    "0 TRLR\n";

// One prompt of each editor kind the filters give: text, date, enumeration
// and individual; the text prompt is asked by two filters.
const char kQpQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
    "FILTER=GEN,ADD,IF,Y,\"Place contains\",\"INDI.BIRT.PLAC\",,\"contains\"\r\n"
    "FILTER=GEN,EXC,UNLESS,Y,\"Place contains\",\"INDI.BIRT.PLAC\",,\"contains\"\r\n"
    "FILTER=GEN,EXC,UNLESS,Y,\"Born after\",\"INDI.BIRT.DATE\",,\">\"\r\n"
    "FILTER=GEN,EXC,UNLESS,Y,\"Sex is\",\"INDI.SEX\",,\"=\"\r\n"
    "FILTER=REL,EXC,UNLESS,Y,\"Ancestors of\",ANC,,\r\n";

const char kQpPlaceQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\nTITLE=\"Born in a Place\"\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
    "FILTER=GEN,ADD,IF,Y,\"Birth place contains\",\"INDI.BIRT.PLAC\",,\"contains\"\r\n";

class QryParamsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(QByteArray(kQpGedcom), QStringLiteral("small.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 4);
        SetQueryFolders(folder->path(), folder->path());
        Write(QStringLiteral("prompts"), kQpQuery);
        Write(QStringLiteral("place"), kQpPlaceQuery);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete folder;
    }
    static void Write(const QString &name, const char *text)
    {
        QFile f(QDir(folder->path()).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static std::unique_ptr<CQkQuery> Load(const QString &name)
    {
        QString error;
        std::unique_ptr<CQkQuery> query(LoadQuery(name, true, error));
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
    static QString FilterText(const CQkQuery &query, int index)
    {
        const auto *gen = dynamic_cast<const CQkFilterGen *>(query.filters[size_t(index)].get());
        return gen && gen->value.Kind() == CQkValue::TEXT ? gen->value.GetTextPtr() : QString();
    }

    static inline QTemporaryDir *folder = nullptr;
};

TEST_F(QryParamsTest, OneEditorPerDistinctPromptOfItsKind)
{
    auto query = Load(QStringLiteral("prompts"));
    ASSERT_TRUE(query);
    CUtMessageScript messages;
    CQryParamsDlg dialog(nullptr, *query);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("prompts"));
    EXPECT_EQ(messages.Count(), 0);
    // The shared wording has one editor for two targets.
    ASSERT_EQ(dialog.EditorCount(), 4);
    EXPECT_EQ(dialog.TargetCount(), 5);
    EXPECT_NE(dynamic_cast<CEdText *>(dialog.Editor(0)), nullptr);
    EXPECT_NE(dynamic_cast<CEdDate *>(dialog.Editor(1)), nullptr);
    EXPECT_NE(dynamic_cast<CEdEnum *>(dialog.Editor(2)), nullptr);
    EXPECT_NE(dynamic_cast<CEdRec *>(dialog.Editor(3)), nullptr);
    EXPECT_EQ(dialog.Editor(0)->Label()->text(), QStringLiteral("Place contains:"));
    // Stacked in creation order, the buttons below the last.
    for (int i = 1; i < dialog.EditorCount(); ++i)
        EXPECT_GT(dialog.Editor(i)->y(), dialog.Editor(i - 1)->geometry().bottom());
    EXPECT_GT(dialog.OkButton()->y(), dialog.Editor(3)->geometry().bottom());
    EXPECT_LE(dialog.CancelButton()->geometry().bottom(), dialog.height());
    // An enumeration without a value shows nothing chosen.
    EXPECT_EQ(static_cast<CEdEnum *>(dialog.Editor(2))->Combo()->currentIndex(), -1);

    // Wording that differs in letter case is another prompt.
    auto *gen = dynamic_cast<CQkFilterGen *>(query->filters[1].get());
    ASSERT_NE(gen, nullptr);
    gen->prompt = QStringLiteral("place contains");
    CQryParamsDlg second(nullptr, *query);
    EXPECT_EQ(second.EditorCount(), 5);
}

TEST_F(QryParamsTest, EditorsRefuseMissingOrBadEntriesAndKeepTheDialogOpen)
{
    struct Case
    {
        const char *name;
        int editor;           // the entry made bad
        const char *entry;    // its text; null: left empty
        const char *message;  // start of the message shown
    };
    const Case cases[] = {
        {"empty text", 0, nullptr, "Missing parameter value"},
        {"empty date", 1, nullptr, "Missing value"},
        {"date range", 1, "bet 1900 and 1910", "The data entered is not recognised as a valid date."},
        {"date period", 1, "from 1900 to 1910", "The data entered is not recognised as a valid date."},
        {"not a date", 1, "soon", "The data entered is not recognised as a valid date."},
        {"no sex chosen", 2, nullptr, "Missing parameter value"},
        {"no individual", 3, nullptr, "Missing value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto query = Load(QStringLiteral("prompts"));
        ASSERT_TRUE(query);
        CQryParamsDlg dialog(nullptr, *query);
        ASSERT_EQ(dialog.EditorCount(), 4);
        const QStringList good = {QStringLiteral("Yarrow"), QStringLiteral("1850"), QStringLiteral("Male"),
                                  QStringLiteral("@I1@")};
        for (int i = 0; i < 4; ++i)
            if (i != c.editor)
                ASSERT_TRUE(dialog.Editor(i)->SetEntryText(good[i])) << i;
        if (c.entry)
            ASSERT_TRUE(dialog.Editor(c.editor)->SetEntryText(QString::fromUtf8(c.entry)));
        CUtMessageScript messages;
        dialog.OnOK();
        EXPECT_NE(dialog.result(), int(QDialog::Accepted));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QString::fromUtf8(c.message))) << messages.Texts()[0].toStdString();
        EXPECT_EQ(dialog.focusWidget(), dialog.Editor(c.editor)->ValueControl());
        // Nothing was handed out.
        EXPECT_TRUE(FilterText(*query, 0).isEmpty());
        if (c.editor == 1 && c.entry)   // a refused date empties the field
            EXPECT_TRUE(static_cast<CEdDate *>(dialog.Editor(1))->Edit()->text().isEmpty());
    }
}

TEST_F(QryParamsTest, OkHandsEachValueToEveryTargetAndCancelChangesNothing)
{
    auto query = Load(QStringLiteral("prompts"));
    ASSERT_TRUE(query);
    {
        CQryParamsDlg dialog(nullptr, *query);
        dialog.Editor(0)->SetEntryText(QStringLiteral("Mill"));
        dialog.Editor(1)->SetEntryText(QStringLiteral("1800"));
        dialog.Editor(2)->SetEntryText(QStringLiteral("Male"));
        dialog.Editor(3)->SetEntryText(QStringLiteral("@I1@"));
        dialog.reject();   // Cancel
    }
    EXPECT_TRUE(FilterText(*query, 0).isEmpty());
    EXPECT_TRUE(FilterText(*query, 1).isEmpty());
    EXPECT_EQ(static_cast<CQkFilterRels *>(query->filters[4].get())->individual, nullptr);

    CUtMessageScript messages;
    CQryParamsDlg dialog(nullptr, *query);
    EXPECT_TRUE(dialog.RunScripted({QStringLiteral("Mill"), QStringLiteral("abt 1800"), QStringLiteral("Male"),
                                    QStringLiteral("Alder Quennell")}));
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(FilterText(*query, 0), QStringLiteral("Mill"));
    EXPECT_EQ(FilterText(*query, 1), QStringLiteral("Mill"));
    const auto *born = static_cast<CQkFilterGen *>(query->filters[2].get());
    ASSERT_EQ(born->value.Kind(), int(CQkValue::DATE));
    EXPECT_EQ(born->value.GetDate().year, 1800);
    EXPECT_EQ(static_cast<CQkFilterGen *>(query->filters[3].get())->value.Kind(), int(CQkValue::ENUM));
    EXPECT_EQ(static_cast<CQkFilterRels *>(query->filters[4].get())->individual, Ind(1));
    // The run finds the parents born after 1800 at a mill, not the child.
    ASSERT_TRUE(query->Execute());
    EXPECT_EQ(query->Rows(), std::vector<CDataNode *>{Ind(3)});

    // The next prompt shows the values given.
    CQryParamsDlg again(nullptr, *query);
    EXPECT_EQ(static_cast<CEdText *>(again.Editor(0))->Edit()->text(), QStringLiteral("Mill"));
    EXPECT_EQ(static_cast<CEdRec *>(again.Editor(3))->SelectedRecord(), Ind(1));
    EXPECT_FALSE(static_cast<CEdDate *>(again.Editor(1))->Edit()->text().isEmpty());
}

// The pickers above the record chooser: the current record and the answer of
// the record picker.
struct QpRecordPickers : CQkComboRecUiSink
{
    CDataNode *CurrentRecord() override { return current; }
    CDataNode *PickRecord(QWidget *, int kind, int) override
    {
        pickedKinds.push_back(kind);
        return pick;
    }
    CDataNode *current = nullptr;
    CDataNode *pick = nullptr;
    std::vector<int> pickedKinds;
};

TEST_F(QryParamsTest, RecordPromptIsAnsweredThroughTheRecordChooser)
{
    ClearRecentRecordLists();
    QpRecordPickers pickers;
    LindorelTest::ScopedSink<CQkComboRecUiSink> scoped{SetComboRecUiSink, GetComboRecUiSink, &pickers};
    pickers.current = Ind(2);
    auto query = Load(QStringLiteral("prompts"));
    ASSERT_TRUE(query);
    {
        CQryParamsDlg dialog(nullptr, *query);
        auto *editor = dynamic_cast<CEdRec *>(dialog.Editor(3));
        ASSERT_NE(editor, nullptr);
        CQkComboRec *combo = editor->Combo();
        ASSERT_NE(combo, nullptr);
        // The chooser holds the control's id; no plain list is left beside it.
        EXPECT_EQ(editor->findChildren<QComboBox *>().size(), 1);
        EXPECT_EQ(editor->ValueControl(), combo);
        EXPECT_EQ(combo->objectName(), QString::number(CEdRec::kComboId));
        EXPECT_GT(combo->width(), editor->Label()->width());
        // The current individual is offered at the top, selected; Browse... last.
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(editor->SelectedRecord(), Ind(2));
        ASSERT_TRUE(combo->IsBrowseIndex(combo->count() - 1));
        EXPECT_EQ(combo->itemText(combo->count() - 1), QStringLiteral("Browse..."));

        // Browse... with the picker cancelled keeps the selection.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_End);
        EXPECT_EQ(pickers.pickedKinds, std::vector<int>{0});
        EXPECT_EQ(editor->SelectedRecord(), Ind(2));
        // Browse... with a pick puts it at the top, selected, and OK hands it over.
        pickers.pick = Ind(3);
        QTest::keyClick(combo, Qt::Key_End);
        EXPECT_EQ(pickers.pickedKinds, (std::vector<int>{0, 0}));
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(editor->SelectedRecord(), Ind(3));
        // The earlier choice is still listed: choosing it again takes it.
        EXPECT_GE(combo->FindRecord(Ind(2)), 1);
        ASSERT_TRUE(editor->SetEntryText(combo->itemText(combo->FindRecord(Ind(2)))));
        EXPECT_EQ(editor->SelectedRecord(), Ind(2));
        QTest::keyClick(combo, Qt::Key_End);   // the picker answers I3 again
        EXPECT_EQ(editor->SelectedRecord(), Ind(3));

        dialog.Editor(0)->SetEntryText(QStringLiteral("Mill"));
        dialog.Editor(1)->SetEntryText(QStringLiteral("1800"));
        dialog.Editor(2)->SetEntryText(QStringLiteral("Male"));
        CUtMessageScript messages;
        dialog.OnOK();
        EXPECT_EQ(messages.Count(), 0);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(static_cast<CQkFilterRels *>(query->filters[4].get())->individual, Ind(3));
    }
    {
        // A current record of another kind is not offered; the query's
        // individual is, selected; nothing selected is refused.
        pickers.current = CDataNode::GetRecordRoot(1)->GetFirstChild();
        ASSERT_NE(pickers.current, nullptr);
        CQryParamsDlg dialog(nullptr, *query);
        auto *editor = static_cast<CEdRec *>(dialog.Editor(3));
        EXPECT_LT(editor->Combo()->FindRecord(pickers.current), 0);
        EXPECT_EQ(editor->SelectedRecord(), Ind(3));
        EXPECT_EQ(editor->Combo()->currentIndex(), 0);
        editor->Combo()->setCurrentIndex(-1);
        CUtMessageScript messages;
        EXPECT_FALSE(editor->Validate());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts()[0], QStringLiteral("Missing value"));
    }
    ClearRecentRecordLists();
}

TEST_F(QryParamsTest, DateEntriesAcceptOnlyASingleDate)
{
    auto query = Load(QStringLiteral("prompts"));
    ASSERT_TRUE(query);
    CQryParamsDlg dialog(nullptr, *query);
    auto *date = static_cast<CEdDate *>(dialog.Editor(1));
    const struct
    {
        const char *text;
        int year;   // 0: refused
    } cases[] = {{"1958", 1958},  {"May 1958", 1958}, {"22 May 1958", 1958}, {"abt 1900", 1900},
                 {"bef 1900", 0}, {"bet 1900 and 1910", 0}, {"1900-1910", 0},  {"next Tuesday", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        date->SetEntryText(QString::fromUtf8(c.text));
        EXPECT_EQ(date->ParseDate(), c.year != 0);
        CQkValue value;
        date->GetValue(value);
        if (c.year) {
            ASSERT_EQ(value.Kind(), int(CQkValue::DATE));
            EXPECT_EQ(value.GetDate().year, c.year);
            EXPECT_FALSE(date->Edit()->text().isEmpty());
        } else {
            EXPECT_TRUE(value.IsNone());
            EXPECT_TRUE(date->Edit()->text().isEmpty());
        }
    }
}

TEST_F(QryParamsTest, NumbersAndYesNoReadAsThePromptsSay)
{
    const struct
    {
        const char *text;
        int number;
        double real;
    } cases[] = {{"42", 42, 42.0},   {"  -7x", -7, -7.0}, {"+3.5", 3, 3.5},   {"abc", 0, 0.0},
                 {"", 0, 0.0},       {".25", 0, 0.25},    {"1e3", 1, 1000.0}, {"99999999999", 2147483647, 99999999999.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CEdNumber::ReadNumber(QString::fromUtf8(c.text)), c.number);
        EXPECT_DOUBLE_EQ(CEdFloat::ReadFloat(QString::fromUtf8(c.text)), c.real);
    }

    QWidget parent;
    // A yes/no prompt without a value shows "True"; a false value "False".
    std::unique_ptr<CEd> yesNo(CreateParamEditor(&parent, CQkValue::BOOL, nullptr, CQkValue(), QStringLiteral("Living")));
    ASSERT_TRUE(yesNo);
    EXPECT_EQ(static_cast<CEdEnum *>(yesNo.get())->Combo()->currentText(), QStringLiteral("True"));
    CQkValue no;
    no.SetBool(false);
    std::unique_ptr<CEd> noEd(CreateParamEditor(&parent, CQkValue::BOOL, nullptr, no, QStringLiteral("Living")));
    EXPECT_EQ(static_cast<CEdEnum *>(noEd.get())->Combo()->currentText(), QStringLiteral("False"));
    CQkValue out;
    noEd->GetValue(out);
    ASSERT_EQ(out.Kind(), int(CQkValue::BOOL));
    EXPECT_FALSE(out.GetBool());
    // A number entry takes digits only; a named-list prompt any name.
    std::unique_ptr<CEd> number(CreateParamEditor(&parent, CQkValue::NUMBER, nullptr, CQkValue(), QStringLiteral("Count")));
    ASSERT_TRUE(number);
    EXPECT_FALSE(static_cast<CEdNumber *>(number.get())->Edit()->validator() == nullptr);
    std::unique_ptr<CEd> list(CreateParamEditor(&parent, CQkValue::LIST, nullptr, CQkValue(), QStringLiteral("List")));
    ASSERT_TRUE(list);
    list->SetEntryText(QStringLiteral("No such list"));
    EXPECT_TRUE(list->Validate());
    // Kinds without an editor get none.
    EXPECT_EQ(CreateParamEditor(&parent, CQkValue::TIME, nullptr, CQkValue(), QStringLiteral("When")), nullptr);
    EXPECT_EQ(CreateParamEditor(&parent, CQkValue::SPAN, nullptr, CQkValue(), QStringLiteral("Span")), nullptr);
}

TEST_F(QryParamsTest, QueryWindowRunAsksFirstAndACancelledPromptRunsNothing)
{
    InstallQueryParameterPrompter();
    CQueryWnd window;
    window.SetQuery(Load(QStringLiteral("place")).release());
    CQkQuery *query = window.GetQuery();
    {
        CUtDialogScript cancel({QString()});
        CUtMessageScript messages;
        window.QueryBar()->RunQuery(true, true);
        EXPECT_EQ(cancel.Starts(), QStringList{QStringLiteral("Enter Query Parameters: place")});
        EXPECT_EQ(messages.Count(), 0);
    }
    EXPECT_TRUE(window.ResultRecords().empty());
    EXPECT_TRUE(FilterText(*query, 0).isEmpty());
    EXPECT_FALSE(query->invert);
    EXPECT_TRUE(query->ResultSet().isEmpty());

    {
        CUtDialogScript answer({QStringLiteral("Yarrow")});
        window.QueryBar()->RunQuery(true, false);
    }
    const std::vector<CDataNode *> &found = window.ResultRecords();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(std::find(found.begin(), found.end(), Ind(1)), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), Ind(3)), found.end());
    EXPECT_EQ(window.ResultGrid()->GetRowCount(), 2);
    EXPECT_EQ(FilterText(*query, 0), QStringLiteral("Yarrow"));
}

} // namespace
