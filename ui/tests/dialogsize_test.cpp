// A small dialog fixed at one size: not resizable, at least the width asked,
// and tall enough that its wrapped text is shown whole.

#include "ui/dialogsize.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TEST(DialogSize, FixedAtTheWidthAskedAndTallEnoughForWrappedText)
{
    const QString longText = QStringLiteral("A new version of Lindorel is now available as a free upgrade.  The new "
                                            "version is 7.1.0 (your current version is 7.0.7).  You are "
                                            "recommended to upgrade now.  ")
                                 .repeated(3);
    for (int minWidth : {0, 300, 700}) {
        SCOPED_TRACE(minWidth);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *label = new QLabel(longText, &dialog);
        label->setWordWrap(true);
        layout->addWidget(label);
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
        UiFixDialogSize(&dialog, minWidth);
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_GE(dialog.width(), minWidth);
        dialog.show();
        QApplication::processEvents();
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
    // A dialog without a layout is left as it is.
    QDialog bare;
    UiFixDialogSize(&bare, 400);
    EXPECT_NE(bare.minimumSize(), bare.maximumSize());
}

// Made as small as it allows, a resizable dialog still shows its wrapped text
// whole and is no narrower than asked.
TEST(DialogSize, SmallestResizableSizeKeepsWrappedTextWhole)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(QStringLiteral("The import file contains a special code used by Genbox to refer to a "
                                            "particular folder on your hard disk.  ")
                                 .repeated(4),
                             &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
    // A constraint that would put the layout's own smallest size over the asked one.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    const int first = UiSetDialogMinimumSize(&dialog, 520, 700);
    EXPECT_EQ(dialog.minimumWidth(), 520);
    EXPECT_GT(dialog.minimumHeight(), first - 1);   // narrower wraps to more lines
    dialog.resize(700, first);
    dialog.show();
    QApplication::processEvents();
    dialog.resize(dialog.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(dialog.width(), 520);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_EQ(UiSetDialogMinimumSize(nullptr, 100, 100), 0);
}

} // namespace
