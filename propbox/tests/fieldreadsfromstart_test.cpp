// One-line fields of the Property Box show a long value from its start: a
// media record's title or file path wider than its field must not be shown
// by its tail ("...rth family c1890.jpg"), also after the box's text size
// grows with the value unchanged.

#include "propbox/datactl.h"
#include "propbox/datactledit.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "ui/subedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

namespace {

using PropBoxTest::FamilyFixture;

struct QuietCtlSink : CDataCtlSink
{
};

class FieldReadsFromStartTest : public FamilyFixture
{
protected:
    void SetUp() override
    {
        FamilyFixture::SetUp();
        host.resize(400, 200);
        other = new QLineEdit(&host);
        other->setGeometry(0, 100, 200, 24);
        host.show();
    }
    QWidget host;
    QLineEdit *other = nullptr;   // holds the focus when the field must not
    QuietCtlSink sink;
};

} // namespace

TEST_F(FieldReadsFromStartTest, OneLineMultiField_LongValueShownFromItsStart)
{
    const QString longText = QStringLiteral("Media/Ashworth family c1890 taken at the studio in Hebden Bridge.jpg");
    const struct
    {
        const char *what;
        bool growFont;   // the box's text size made larger after the value was shown
        bool sameTwice;  // the value set again, unchanged
    } cases[] = {{"value set", false, false}, {"value set again", false, true}, {"text grown", true, true}};
    for (const auto &c : cases) {
        auto *ctl = new CDataCtlEditMulti;
        ASSERT_TRUE(ctl->Create(true, Rect(0, 0, 160, 24), &host, nullptr, 710, nullptr, &sink, nullptr, 0));
        ctl->show();
        ctl->SetText(longText);
        QApplication::processEvents();
        if (c.sameTwice)
            ctl->SetText(longText);
        if (c.growFont) {
            QFont big = ctl->Edit()->font();
            big.setPointSizeF(big.pointSizeF() * 1.6);
            ctl->SetEditFont(&big);
        }
        QApplication::processEvents();
        EXPECT_EQ(ctl->Edit()->textCursor().position(), 0) << c.what;
        EXPECT_EQ(ctl->Edit()->horizontalScrollBar()->value(), 0) << c.what;
        delete ctl;
    }
}

// Catches the single-line field (a media record's title) loaded by setting
// its text: the caret went to the end, so a value wider than the field
// showed its tail. A field with the focus keeps the caret where typing left it.
TEST_F(FieldReadsFromStartTest, LineField_LongValueShownFromItsStart)
{
    const QString longText = QStringLiteral("The Ashworth family outside the mill cottages, about 1890");
    for (const bool focused : {false, true}) {
        auto *ctl = new CDataCtlEdit;
        ASSERT_TRUE(ctl->Create(true, Rect(0, 0, 160, 24), &host, nullptr, 700, nullptr, &sink, nullptr, 0));
        ctl->show();
        QApplication::setActiveWindow(&host);
        if (focused)
            ctl->LineEdit()->setFocus();
        else
            other->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(ctl->LineEdit()->hasFocus(), focused);
        ctl->SetText(QStringLiteral("short"));
        ctl->SetText(longText);
        QApplication::processEvents();
        if (focused)
            EXPECT_EQ(ctl->LineEdit()->cursorPosition(), longText.size());
        else
            EXPECT_EQ(ctl->LineEdit()->cursorPosition(), 0);
        EXPECT_EQ(ctl->LineEdit()->text(), longText);
        delete ctl;
    }
}
