// The expression dialog of diagram box conditions over the quiet model: what
// OK accepts and refuses (with the message and the dialog left open), the
// trimmed text handed back, and the picked data reference replacing the
// selection.

#include "query/ui/exprdlg.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/ui/datarefdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/quietsink.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace {

class ExprDlgTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void TearDown() override { TestModal().OnDialog(nullptr); }

    // OK pressed on the text: the message shown ("" when none) and whether the
    // dialog ended.
    struct Outcome
    {
        QString message;
        bool accepted = false;
        QString expression;
    };
    static Outcome PressOk(const QString &text)
    {
        CExprDlg dialog;
        dialog.expression = text;
        dialog.Load();
        CUtMessageScript messages({kIdOk});
        dialog.OkButton()->click();
        Outcome out;
        out.message = messages.Texts().value(0);
        out.accepted = dialog.result() == QDialog::Accepted;
        out.expression = dialog.expression;
        return out;
    }
};

const QString kWrongType = QStringLiteral(
    "Function expressions can be used in this context, but only if they return a Boolean value (True or "
    "False).  The entered function has the wrong return type.");
const QString kPrompt = QStringLiteral(
    "This function expression contains a prompt (for data entry).  Prompts cannot be used in this context.");

TEST_F(ExprDlgTest, OkAcceptsReferencesAndBooleanFunctionsOnly)
{
    struct Case
    {
        const char *text;
        QString message;   // empty: accepted
    };
    const Case cases[] = {
        {"%INDI.OCCU%", QString()},
        {"=Exists(%INDI.BIRT%)", QString()},
        {"  =Exists(%INDI.BIRT%)  ", QString()},
        {"=Year(%INDI.BIRT.DATE%)", kWrongType},
        {"=Text(%INDI.NAME%)", kWrongType},
        {"=IsInList(,[\"Which list\"])", kPrompt},
        {"", QStringLiteral("Please enter an expression.")},
        {"    ", QStringLiteral("Please enter an expression.")},
        {"=Exists(", QStringLiteral("Expression is not valid")},
        {"=NoSuchFunction(1)", QStringLiteral("Expression is not valid")},
        {"=Exists(%INDI.BIRT%) junk", QStringLiteral("Expression is not valid")},   // the whole text, one expression
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = PressOk(QString::fromUtf8(c.text));
        EXPECT_EQ(out.message.toStdString(), c.message.toStdString());
        EXPECT_EQ(out.accepted, c.message.isEmpty());
        if (out.accepted)
            EXPECT_EQ(out.expression, QString::fromUtf8(c.text).trimmed());   // handed back trimmed
        else
            EXPECT_EQ(out.expression, QString::fromUtf8(c.text));             // the opener's text untouched
    }
}

TEST_F(ExprDlgTest, TheEditHoldsAtMostAThousandCharacters)
{
    CExprDlg dialog;
    dialog.expression = QStringLiteral("%INDI.OCCU%") + QString(1200, u' ');
    dialog.Load();
    EXPECT_EQ(dialog.ExpressionEdit()->text().size(), CExprDlg::kMaxLength);
    CUtMessageScript messages({kIdOk});
    dialog.OkButton()->click();
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(dialog.expression, QStringLiteral("%INDI.OCCU%"));
}

TEST_F(ExprDlgTest, InsertDataRefReplacesTheSelection)
{
    QString pick = QStringLiteral("%INDI.OCCU%");
    int opened = 0;
    TestModal().OnDialog([&](QDialog *d) {
        ++opened;
        auto *picker = qobject_cast<CDataRefDlg *>(d);
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("1024"));
        if (!picker || !edit || pick.isEmpty())
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->Mode(), CDataRefDlg::kModePick);
        EXPECT_EQ(picker->ContextKind(), 1);
        edit->setText(pick);
        picker->Insert();   // checks the text, then ends with it
        return d->result();
    });
    CExprDlg dialog;
    dialog.expression = QStringLiteral("=Exists(%INDI.BIRT%)");
    dialog.Load();

    // No record kinds: nothing opens.
    dialog.InsertButton()->click();
    EXPECT_EQ(opened, 0);

    dialog.recordKindMask = 1;
    QLineEdit *edit = dialog.ExpressionEdit();
    edit->setSelection(8, 11);   // "%INDI.BIRT%"
    dialog.InsertButton()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("=Exists(%INDI.OCCU%)"));
    edit->undo();
    EXPECT_EQ(edit->text(), QStringLiteral("=Exists(%INDI.BIRT%)"));

    // A function expression typed in the picker goes in as it is.
    pick = QStringLiteral("=Exists(%INDI.DEAT%)");
    edit->selectAll();
    dialog.InsertButton()->click();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(edit->text(), QStringLiteral("=Exists(%INDI.DEAT%)"));
    // A bare reference is put between percent signs.
    pick = QStringLiteral("INDI.OCCU");
    edit->selectAll();
    dialog.InsertButton()->click();
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(edit->text(), QStringLiteral("%INDI.OCCU%"));
    edit->setText(QStringLiteral("=Exists(%INDI.BIRT%)"));

    // Cancel in the picker leaves the edit as it was.
    pick.clear();
    edit->setSelection(8, 11);
    dialog.InsertButton()->click();
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(edit->text(), QStringLiteral("=Exists(%INDI.BIRT%)"));
}

TEST_F(ExprDlgTest, ShowsTheOpenersTextAndCancelKeepsIt)
{
    CExprDlg dialog;
    dialog.expression = QStringLiteral("%INDI.OCCU%");
    dialog.show();
    EXPECT_EQ(dialog.ExpressionEdit()->text(), QStringLiteral("%INDI.OCCU%"));
    EXPECT_EQ(dialog.ExpressionEdit()->selectedText(), QStringLiteral("%INDI.OCCU%"));
    dialog.ExpressionEdit()->setText(QStringLiteral("=Year(%INDI.BIRT.DATE%)"));
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.expression, QStringLiteral("%INDI.OCCU%"));
}

} // namespace
