// The Validate dialog's note is set when the dialog starts: the dialog must
// grow to show all of its wrapped lines, with and without a project.

#include "records/ui/validatedlg.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

TEST(ValidateDialogLayout, NoteShowsAllItsLines)
{
    for (const bool projectOpen : {true, false}) {
        SCOPED_TRACE(projectOpen);
        CValidateDlg dialog;
        dialog.projectOpen = projectOpen;
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        QApplication::processEvents();
        auto *note = dialog.findChild<QLabel *>(QStringLiteral("1295"));
        ASSERT_NE(note, nullptr);
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    }
}
