#include "ui/dlgtemplate.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

CDlgTemplateData sample()
{
    CDlgTemplateData data;
    data.x = 0;
    data.y = 0;
    data.cx = 200;
    data.cy = 80;
    data.items = {
        {0, 4, 4, 60, 14, 1001, DlgAtomButton, QString(), QStringLiteral("Go")},
        {kWsBorder, 70, 4, 100, 12, 1002, DlgAtomEdit, QString(), QStringLiteral("text")},
        {0, 4, 24, 180, 50, 1003, DlgAtomNone, QStringLiteral("sysListView32"), QString()},
        {kWsBorder, 4, 76, 40, 10, 1004, DlgAtomButton, QString(), QStringLiteral("B")},
    };
    return data;
}

// Without a font and without the set-font bit the units come from "System"
// at 10 points (bold); dialog units convert by x / 4 and y / 8 of them.
TEST(DlgTemplate, UnitsFromSystemFont)
{
    CDlgTemplate tmpl(sample());
    EXPECT_EQ(tmpl.UnitsFont().family(), QFont(QStringLiteral("System")).family());
    EXPECT_EQ(tmpl.UnitsFont().pointSize(), 10);
    EXPECT_EQ(tmpl.UnitsFont().weight(), QFont::Bold);
    EXPECT_EQ(tmpl.BaseUnitY(), QFontMetrics(tmpl.UnitsFont()).height());
    EXPECT_GT(tmpl.BaseUnitX(), 0);
    EXPECT_EQ(tmpl.GetDialogRect(), QRect(0, 0, 200 * tmpl.BaseUnitX() / 4, 80 * tmpl.BaseUnitY() / 8));
}

TEST(DlgTemplate, CreateChildren_ClassesAndFrames)
{
    QWidget parent;
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(13);
    CDlgTemplate tmpl(sample(), &font);
    ASSERT_TRUE(tmpl.CreateChildren(&parent, &font, false));
    auto *button = parent.findChild<QPushButton *>(QStringLiteral("1001"));
    auto *edit = parent.findChild<QLineEdit *>(QStringLiteral("1002"));
    auto *list = parent.findChild<QTreeWidget *>(QStringLiteral("1003"));
    ASSERT_TRUE(button && edit && list);
    EXPECT_EQ(button->geometry(), tmpl.ItemRect(sample().items[0]));
    EXPECT_EQ(edit->font().pixelSize(), 13);
    // A named list view (any case) gets the client edge; a button never does.
    EXPECT_TRUE(list->property("clientEdge").toBool());
    EXPECT_FALSE(button->property("clientEdge").toBool());
    EXPECT_FALSE(parent.findChild<QWidget *>(QStringLiteral("1004"))->property("clientEdge").toBool());
    EXPECT_TRUE(edit->property("border").toBool());
}

// With the remove-border flag an edit whose template has a border gets none.
TEST(DlgTemplate, RemoveBorder)
{
    QWidget parent;
    CDlgTemplate tmpl(sample());
    ASSERT_TRUE(tmpl.CreateChildren(&parent, nullptr, true));
    EXPECT_FALSE(parent.findChild<QWidget *>(QStringLiteral("1002"))->property("border").toBool());
}

// An unknown class fails the creation; those made before it stay.
TEST(DlgTemplate, UnknownClass_Fails)
{
    CDlgTemplateData data = sample();
    data.items.insert(1, {0, 0, 0, 10, 10, 1010, DlgAtomNone, QStringLiteral("NoSuchClass"), QString()});
    QWidget parent;
    CDlgTemplate tmpl(data);
    EXPECT_FALSE(tmpl.CreateChildren(&parent, nullptr, false));
    EXPECT_NE(parent.findChild<QWidget *>(QStringLiteral("1001")), nullptr);
    EXPECT_EQ(parent.findChild<QWidget *>(QStringLiteral("1002")), nullptr);
    CDlgTemplate::RegisterClass(QStringLiteral("NoSuchClass"), [](QWidget *p, const CDlgItemTemplate &) {
        return new QWidget(p);
    });
    QWidget again;
    EXPECT_TRUE(tmpl.CreateChildren(&again, nullptr, false));
    CDlgTemplate::UnregisterClass(QStringLiteral("NoSuchClass"));
}

} // namespace
