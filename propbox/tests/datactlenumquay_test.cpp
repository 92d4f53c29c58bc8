// A citation's quality and a text's language: the quality shows the stored
// GEDCOM digit as its level and stores a pick as the digit again (the clear
// entry removes it, a text that is no level stays); the language lists the
// installed packs and maps them to the field's entries by language code.

#include "propbox/datactlenumquay.h"
#include "propbox/datactlfactory.h"

#include "core/geometry.h"
#include "language/packs/langfiles.h"
#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datactlsink.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"
#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStandardItemModel>
#include <QWidget>

namespace {

class CommitSink : public CDataCtlSink
{
public:
    void OnCtlCommit(CDataCtl *, QWidget *, bool, bool) override { ++commits; }
    int commits = 0;
};

class QuayCtlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterDataCtlFactory();
        CUndoLog::SetMaxLevels(100);
        CUndoLog::Reset();
    }
    void TearDown() override
    {
        UnregisterDataCtlFactory();
        CUndoLog::Clear();
        FreeDataModel();
    }
    // One person citing S1 with the given quality text (none when empty).
    CDataNode *ReadQuality(const QString &quay)
    {
        QByteArray text = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ada /Marsh/\n1 SOUR @S1@\n";
        if (!quay.isEmpty())
            text += "2 QUAY " + quay.toUtf8() + "\n";
        text += "0 @S1@ SOUR\n1 TITL Vestry book\n0 TRLR\n";
        LindorelTest::ReadTestGedcom(text, QStringLiteral("quay.ged"));
        CDataNode *person = FindIndRecById(1);
        return person ? person->FindChild(TypeId::SOUR) : nullptr;
    }
    CDataCtlEnumQuay *Edit(CDataNode *node)
    {
        auto *ctl = dynamic_cast<CDataCtlEnumQuay *>(
            node->CreateEditor(Rect{0, 0, 200, 24}, &frame, 1, nullptr, &sink));
        if (ctl)
            node->LoadEditor(ctl, false, false);
        return ctl;
    }
    // The sink outlives the frame, whose fields tell it of their end.
    CommitSink sink;
    QWidget frame;
};

TEST_F(QuayCtlTest, ItemsLevelsAndTheLaterEntries)
{
    CDataNode *citation = ReadQuality(QStringLiteral("2"));
    ASSERT_NE(citation, nullptr);
    CDataNode *quay = citation->FindChild(TypeId::QUAY);
    ASSERT_NE(quay, nullptr);
    CDataCtlEnumQuay *ctl = Edit(quay);
    ASSERT_NE(ctl, nullptr);
    ASSERT_EQ(ctl->GetItemCount(), 6);
    EXPECT_EQ(ctl->GetDisplayText(0), QStringLiteral("Unreliable"));
    EXPECT_EQ(ctl->GetDisplayText(3), QStringLiteral("Primary"));
    EXPECT_EQ(ctl->MoreIndex(), 4);
    EXPECT_EQ(ctl->ClearIndex(), 5);
    EXPECT_EQ(ctl->GetDisplayText(5), QStringLiteral("<clear>"));
    EXPECT_EQ(ctl->GetCurSel(), 2);
    EXPECT_EQ(ctl->GetAssessment(), CDataCtlEnumQuay::kSecondary);
    // Without the assessment dialog its entry cannot be picked.
    ctl->OpenDropList();
    ASSERT_NE(ctl->DropList(), nullptr);
    EXPECT_FALSE(ctl->DropList()->item(ctl->MoreIndex())->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(ctl->DropList()->item(ctl->ClearIndex())->flags() & Qt::ItemIsEnabled);
    ctl->CloseDropList();

    // A combined code gets a custom item before the later entries; a second
    // code reuses it.
    ctl->SetAssessment(CDataCtlEnumQuay::kUnreliable | CDataCtlEnumQuay::kQuestionable);
    EXPECT_EQ(ctl->CustomIndex(), 4);
    EXPECT_EQ(ctl->MoreIndex(), 5);
    EXPECT_EQ(ctl->ClearIndex(), 6);
    EXPECT_EQ(ctl->GetCurSel(), 4);
    EXPECT_EQ(ctl->GetDisplayText(4), QStringLiteral("Unreliable, Questionable"));
    ctl->SetAssessment(48);
    EXPECT_EQ(ctl->GetItemCount(), 7);
    EXPECT_EQ(ctl->GetAssessment(), 48);
    EXPECT_FALSE(ctl->IsItemEnabled(ctl->MoreIndex()));
    ctl->SetAssessment(0);
    EXPECT_EQ(ctl->GetCurSel(), CDataCtlEnum::kNoSelection);
}

TEST_F(QuayCtlTest, PickStoresTheDigit_ClearRemovesIt_OtherTextStays)
{
    const struct {
        const char *stored;
        int shown;       // selection after loading
        int pick;        // item picked; -1 none
        const char *after;
    } cases[] = {
        {"0", 0, 3, "3"},
        {"3", 3, 1, "1"},
        {"", -1, 0, "0"},
        {"1", 1, 5, ""},      // the clear entry
        {"2", 2, 2, "2"},     // the same level: nothing stored
        {"x", CDataCtlEnum::kCustomText, -1, "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(nullptr));
        CUndoLog::Reset();
        CDataNode *citation = ReadQuality(QString::fromLatin1(c.stored));
        ASSERT_NE(citation, nullptr);
        CDataNode *quay = citation->FindChild(TypeId::QUAY);
        if (!quay)
            quay = citation->AddChildOfType(TypeId::QUAY);
        ASSERT_NE(quay, nullptr);
        CDataCtlEnumQuay *ctl = Edit(quay);
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(ctl->GetCurSel(), c.shown);
        const int steps = CUndoLog::GetStepCount();
        if (c.pick >= 0) {
            ctl->SelectItem(c.pick);
            quay->LoadEditor(ctl, true, true);
        }
        QString out;
        quay->GetText(out);
        EXPECT_EQ(out, QString::fromLatin1(c.after));
        const bool changed = QString::fromLatin1(c.stored) != QString::fromLatin1(c.after);
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + (changed ? 1 : 0));
        delete ctl;
    }
}

// The assessment dialog's stand-in: answers a fixed mask, or cancels.
class ScriptedAssess : public CQuayAssessSink
{
public:
    bool EditAssessment(QWidget *, unsigned *mask) override
    {
        shown.push_back(*mask);
        if (answer < 0)
            return false;
        *mask = unsigned(answer);
        return true;
    }
    int answer = -1;
    std::vector<unsigned> shown;
};

// "<more options...>" opens the dialog with the current assessment; a level
// comes back as its digit, a combination as its words (read back as the same
// assessment), mask 0 clears, Cancel commits the earlier choice unchanged.
TEST_F(QuayCtlTest, MoreOptions_StoresTheDialogsAssessment)
{
    ScriptedAssess assess;
    SetQuayAssessSink(&assess);
    const struct {
        const char *stored;
        int answer;          // -1 cancels
        unsigned shown;      // the mask the dialog opened with
        const char *after;
        int code;            // the control's assessment afterwards
    } cases[] = {
        {"2", 168, 16, "Original Primary Direct", 168},
        {"", 32, 0, "3", 32},
        {"1", 0, 2, "", 0},
        {"0", -1, 1, "0", 1},
        {"Derivative Secondary", 64 + 16 + 1, 80, "Derivative Secondary Unreliable", 81},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(nullptr));
        CUndoLog::Reset();
        CDataNode *citation = ReadQuality(QString::fromLatin1(c.stored));
        ASSERT_NE(citation, nullptr);
        CDataNode *quay = citation->FindChild(TypeId::QUAY);
        if (!quay)
            quay = citation->AddChildOfType(TypeId::QUAY);
        CDataCtlEnumQuay *ctl = Edit(quay);
        ASSERT_NE(ctl, nullptr);
        EXPECT_TRUE(ctl->IsItemEnabled(ctl->MoreIndex()));
        assess.answer = c.answer;
        assess.shown.clear();
        const int commits = sink.commits;
        ctl->SelectItem(ctl->MoreIndex());
        ctl->OnPicked();
        ASSERT_EQ(assess.shown.size(), 1u);
        EXPECT_EQ(assess.shown[0], c.shown);
        EXPECT_EQ(sink.commits, commits + 1);
        EXPECT_EQ(ctl->GetAssessment(), c.code);
        EXPECT_NE(ctl->SelectedItem(), ctl->MoreIndex());
        quay->LoadEditor(ctl, true, true);
        QString out;
        quay->GetText(out);
        EXPECT_EQ(out, QString::fromLatin1(c.after));
        // Read back, the stored text shows the same assessment.
        CDataCtlEnumQuay *again = Edit(quay);
        EXPECT_EQ(again->GetAssessment(), c.code);
        delete again;
        delete ctl;
    }
    SetQuayAssessSink(nullptr);
}

TEST(LangCtl, PacksThenClear_CodesMapToTheFieldEntries)
{
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QList<CQkLangHeader> packs;
    LangListPacks(packs, false);
    CommitSink sink;   // outlives the frame, whose field tells it of its end
    QWidget frame;
    auto *ctl = new CDataCtlEnumLang;
    ASSERT_TRUE(ctl->Create(true, Rect{0, 0, 200, 24}, &frame, nullptr, 1, nullptr, &sink, nullptr,
                            CDataCtl::StyleNormal));
    ASSERT_EQ(ctl->GetItemCount(), int(packs.size()) + 1);
    EXPECT_EQ(ctl->ClearIndex(), int(packs.size()));
    EXPECT_EQ(ctl->GetItemText(ctl->ClearIndex()), QStringLiteral("<clear>"));
    for (int i = 0; i < packs.size(); ++i) {
        const CQkLangHeader &p = packs.at(i);
        EXPECT_EQ(ctl->GetItemText(i), QStringLiteral("%1/%2 (%3)").arg(p.englishName, p.ownName, p.code));
        ctl->SetLangCode(p.code.toLower());
        EXPECT_EQ(ctl->SelectedItem(), i);
        EXPECT_EQ(ctl->GetLangCode(), p.code);
    }
    ctl->SetLangCode(QStringLiteral("no such code"));
    EXPECT_EQ(ctl->SelectedItem(), CDataCtlEnum::kNoSelection);
    // Without a field type, no entry: the node's face selects nothing.
    ctl->SetCurSel(0);
    EXPECT_EQ(ctl->GetCurSel(), -1);
    ctl->SelectItem(ctl->ClearIndex());
    EXPECT_EQ(ctl->GetCurSel(), -1);
}

} // namespace
