// The template-value field: the template's list read into items, values
// found without case or added before "<Add new...>", the two entries'
// picks, the add-new flow and the new-value dialog's refusals.

#include "propbox/controls/enumsdnewvaluedlg.h"
#include "propbox/datactlenumsd.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "model/tree/datactlsink.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

class SdPickSink : public CDataCtlSink
{
public:
    void OnCtlCommit(CDataCtl *, QWidget *, bool, bool) override { ++commits; }
    int commits = 0;
};

std::unique_ptr<CDataCtlEnumSd> MakeSd(QWidget *frame, CDataCtlSink *sink, const char *list)
{
    auto ctl = std::make_unique<CDataCtlEnumSd>();
    if (!ctl->Create(true, Rect{0, 0, 200, 24}, frame, nullptr, 1, nullptr, sink, nullptr, CDataCtl::StyleNormal))
        return nullptr;
    ctl->FillValues(QString::fromLatin1(list));
    return ctl;
}

QStringList SdItems(const CDataCtlEnumSd &ctl)
{
    QStringList out;
    for (int i = 0; i < ctl.GetItemCount(); ++i)
        out << ctl.GetItemText(i);
    return out;
}

TEST(EnumSdCtl, SplitValueList)
{
    const struct {
        const char *list;
        std::vector<const char *> values;
    } cases[] = {
        {"High | Low\\|Medium |", {"High", "Low|Medium"}},
        {"a\\\\b|c", {"a\\b", "c"}},
        {" | |", {}},
        {"", {}},
        {"one", {"one"}},
        {"end\\", {"end"}},
    };
    for (const auto &c : cases) {
        QStringList want;
        for (const char *v : c.values)
            want << QString::fromLatin1(v);
        EXPECT_EQ(CDataCtlEnumSd::SplitValueList(QString::fromLatin1(c.list)), want) << c.list;
    }
}

// Values are found without regard to case; an unknown one is inserted before
// "<Add new...>"; the two entries are never values.
TEST(EnumSdCtl, SetValueFindsOrInserts_GetValueSkipsEntries)
{
    QWidget frame;
    auto ctl = MakeSd(&frame, nullptr, "High|Low");
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(SdItems(*ctl), (QStringList{"High", "Low", "<Add new...>", "<Clear>"}));
    ctl->SetValue(QStringLiteral("high"));
    EXPECT_EQ(ctl->SelectedItem(), 0);
    EXPECT_EQ(ctl->GetValue(), QStringLiteral("High"));
    ctl->SetValue(QStringLiteral("Other"));
    EXPECT_EQ(SdItems(*ctl), (QStringList{"High", "Low", "Other", "<Add new...>", "<Clear>"}));
    EXPECT_EQ(ctl->GetValue(), QStringLiteral("Other"));
    EXPECT_EQ(ctl->AddNewIndex(), 3);
    EXPECT_EQ(ctl->ClearIndex(), 4);
    // "<Add new...>" typed as a value is a value of its own, not the entry.
    ctl->SetValue(QStringLiteral("<clear>"));
    EXPECT_EQ(ctl->GetValue(), QStringLiteral("<clear>"));
    ctl->SetValue(QString());
    EXPECT_EQ(ctl->SelectedItem(), CDataCtlEnum::kNoSelection);
    EXPECT_FALSE(ctl->AddValue(QStringLiteral("LOW")));
    EXPECT_EQ(ctl->GetValue(), QStringLiteral("Low"));
    EXPECT_TRUE(ctl->AddValue(QStringLiteral("Medium")));
    EXPECT_EQ(ctl->GetValue(), QStringLiteral("Medium"));
}

// "<Clear>" picks nothing; "<Add new...>" stays selected for the field; both
// reach the host as a pick.
TEST(EnumSdCtl, PickedEntries)
{
    QWidget frame;
    SdPickSink sink;
    auto ctl = MakeSd(&frame, &sink, "High|Low");
    ASSERT_NE(ctl, nullptr);
    ctl->SetValue(QStringLiteral("Low"));
    ctl->SelectItem(ctl->ClearIndex());
    ctl->OnPicked();
    EXPECT_EQ(ctl->SelectedItem(), CDataCtlEnum::kNoSelection);
    EXPECT_EQ(ctl->GetValue(), QString());
    ctl->SelectItem(ctl->AddNewIndex());
    ctl->OnPicked();
    EXPECT_TRUE(ctl->IsAddNewSelected());
    EXPECT_EQ(ctl->GetValue(), QString());
    EXPECT_EQ(sink.commits, 2);
}

QString g_sdTyped;
bool g_sdKeep = true;
bool g_sdAnswer = true;
bool AnswerSdNewValue(QString &text, bool &remember)
{
    text = g_sdTyped;
    remember = g_sdKeep;
    return g_sdAnswer;
}

// The add-new flow: Cancel brings the stored value back; a new value is
// added, selected and remembered when asked; an existing one (any case) is
// selected and never remembered.
TEST(EnumSdCtl, AddNewFlow)
{
    QWidget frame;
    auto ctl = MakeSd(&frame, nullptr, "High|Low");
    ASSERT_NE(ctl, nullptr);
    CDataCtlEnumSd::SetNewValueHook(&AnswerSdNewValue);
    const struct {
        const char *typed;
        bool keep;
        bool answer;
        bool ok;
        const char *value;
        bool remember;
    } cases[] = {
        {"Medium", true, false, false, "Low", false},
        {"  Medium ", true, true, true, "Medium", true},
        {"Rare", false, true, true, "Rare", false},
        {"high", true, true, true, "High", false},
    };
    for (const auto &c : cases) {
        g_sdTyped = QString::fromLatin1(c.typed);
        g_sdKeep = c.keep;
        g_sdAnswer = c.answer;
        QString value;
        bool remember = false;
        EXPECT_EQ(ctl->RunAddNew(QStringLiteral("Low"), &value, &remember), c.ok) << c.typed;
        EXPECT_EQ(ctl->GetValue(), QString::fromLatin1(c.value)) << c.typed;
        if (c.ok) {
            EXPECT_EQ(value, QString::fromLatin1(c.value)) << c.typed;
            EXPECT_EQ(remember, c.remember) << c.typed;
        }
    }
    EXPECT_EQ(SdItems(*ctl), (QStringList{"High", "Low", "Medium", "Rare", "<Add new...>", "<Clear>"}));
    CDataCtlEnumSd::SetNewValueHook(nullptr);
}

// The dialog offers OK only for a text that is not blank, refuses blanks
// with a message and stays open; a value is trimmed; Remember is checked at
// first.
TEST(EnumSdNewValueDlg, RefusesBlank_TrimsValue)
{
    CDataCtlEnumSd_NewValueDlg dialog;
    EXPECT_TRUE(dialog.RememberBox()->isChecked());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.ValueEdit()->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    {
        CUtMessageScript script;
        dialog.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().value(0), QStringLiteral("Please supply a value"));
    }
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    dialog.ValueEdit()->setText(QStringLiteral("  Parish chest "));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.RememberBox()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.value, QStringLiteral("Parish chest"));
    EXPECT_FALSE(dialog.remember);
}

} // namespace
