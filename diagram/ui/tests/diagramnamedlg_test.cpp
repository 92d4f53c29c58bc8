// The "Save As Custom Diagram" name dialog: OK needs a name that is not only
// blanks, a refused name leaves the dialog open, and saving a diagram again
// under its own name replaces the file without asking while another
// existing name asks first.

#include "diagram/ui/chartlistdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

void NameDlgTouch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

TEST(DiagramNameDlg, BlankNamesAreRefusedAndOnlyAnotherExistingNameAsks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    NameDlgTouch(folder.filePath(QStringLiteral("Cousins.qkdx")));
    NameDlgTouch(folder.filePath(QStringLiteral("Uncles.qkdx")));

    {
        CRtChartDlg dlg(nullptr, QStringLiteral("  Cousins "), folder.path(), QStringLiteral("qkdx"), false);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Save As Custom Diagram"));
        QPushButton *ok = dlg.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // A name of blanks leaves OK off; typing a letter turns it on.
        dlg.Edit()->setText(QStringLiteral("   "));
        EXPECT_FALSE(ok->isEnabled());
        dlg.Edit()->setText(QStringLiteral(" a "));
        EXPECT_TRUE(ok->isEnabled());
    }

    struct Case
    {
        const char *start;     // the diagram's own name
        const char *typed;
        int answer;            // to the question, when asked
        bool accepted;
        const char *message;   // the start of the one message shown; null: none
    };
    const Case cases[] = {
        // Accept on blanks (OK forced) says the name is needed.
        {"", "   ", kIdOk, false, "Diagram name must be supplied"},
        // The diagram's own name, in another case and with blanks: no question.
        {"Cousins", " cousins ", kIdOk, true, nullptr},
        // Another diagram's name: asked; Cancel keeps the dialog open, OK replaces.
        {"Cousins", "Uncles", kIdCancel, false, "A Custom Diagram with this name already exists."},
        {"Cousins", "Uncles", kIdOk, true, "A Custom Diagram with this name already exists."},
        // A new name needs no question; an invalid file name is refused.
        {"Cousins", "Nephews", kIdOk, true, nullptr},
        {"", "a/b", kIdOk, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        CRtChartDlg dlg(nullptr, QString::fromLatin1(c.start), folder.path(), QStringLiteral("qkdx"), false);
        dlg.Edit()->setText(QString::fromLatin1(c.typed));
        dlg.setResult(QDialog::Rejected);
        CUtMessageScript script({c.answer});
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        ASSERT_EQ(script.Count(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_TRUE(script.Texts().front().startsWith(QString::fromLatin1(c.message)))
                << script.Texts().front().toStdString();
        if (c.message && QByteArray(c.message).startsWith("A Custom"))
            EXPECT_EQ(script.Captions().front(), QStringLiteral("Replace existing diagram?"));
        if (c.accepted)
            EXPECT_EQ(dlg.Name(), QString::fromLatin1(c.typed).trimmed());
    }
}
