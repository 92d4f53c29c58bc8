// The Media Window's record page with no media record shown: the File and
// Location texts are empty, not the placeholders "(file)" and "(location)".

#include "media/ui/medisplaypane.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

TEST(MediaFormNoMedia, FileAndLocationAreEmpty)
{
    CMeForm form(nullptr);
    form.resize(600, 400);
    form.show();
    QApplication::processEvents();
    CMeFormPage1 *page = form.Page1();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->FileLink(), nullptr);
    ASSERT_NE(page->LocationLink(), nullptr);
    // As made, and after the form is told again that there is no media.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as made" : "no media set");
        if (pass == 1)
            form.SetMedia(nullptr);
        EXPECT_EQ(page->FileLink()->text(), QString());
        EXPECT_EQ(page->LocationLink()->text(), QString());
    }
}
