// The Edit Role dialog's fields show their whole text: a role's sentence
// template is wider than the field's least width, and the field showed only
// its end ("was the midwife at the birth of ...", without "{individual}").

#include "model/ui/roledlgs.h"

#include "model/ui/tests/factdlg_fixture.h"

#include <QApplication>
#include <QLineEdit>

using namespace FactDlgTest;

namespace {

class RoleTemplateFit : public FactDlgEnv
{
};

} // namespace

TEST_F(RoleTemplateFit, SentenceTemplateFitsAndShowsItsStart)
{
    CFactType *birth = Standard("Birth");
    ASSERT_NE(birth, nullptr);
    const CFactRole midwife("Midwife", "Midwife at",
                            "{individual} was the midwife at the birth of {principal} {date} {place}");
    struct Case
    {
        const char *name;
        const CFactRole *role;   // null: a new role with the default template
    };
    const Case cases[] = {{"existing role", &midwife}, {"new role", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRoleEditDlg dlg(birth);
        dlg.SetRole(c.role);
        dlg.show();
        QApplication::processEvents();
        auto *sentence = dlg.findChild<QLineEdit *>(QStringLiteral("1537"));
        ASSERT_NE(sentence, nullptr);
        const QString text = sentence->text();
        ASSERT_FALSE(text.isEmpty());
        if (c.role)
            ASSERT_EQ(text, c.role->sentence);
        // The text's room inside the frame and the field's inner margins.
        const int room = sentence->contentsRect().width() - sentence->textMargins().left() -
                         sentence->textMargins().right() - 4;
        EXPECT_GE(room, sentence->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        EXPECT_EQ(sentence->cursorPosition(), 0);
        // The dialog grew with the field: nothing runs past its right edge.
        EXPECT_LE(sentence->geometry().right(), dlg.width());
    }
}
