#include "core/ui/uttextviewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QWindow>
#include <QTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

namespace {

QTextEdit *ViewOf(QDialog *viewer)
{
    return viewer ? viewer->findChild<QTextEdit *>(QStringLiteral("text")) : nullptr;
}

// A report's long lines wrap at the window's width, at spaces, and a path
// longer than a line wraps within itself: nothing needs a sideways scroll.
// The text itself (what a copy gives) keeps the file's own lines; a
// byte-order mark is dropped and bytes that are not UTF-8 show as Latin-1.
// A wrapped line's continuation is indented, so that entries read apart.
TEST(UtTextViewer, WrapsLongLinesAndKeepsTheText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Load report.txt"));
    const QByteArray sentence = "Line 120: Unrecognised tag '_MILT' in record @I4@ (Ashworth, Thomas).  "
                                "The data has been kept as uncategorised data, and the rest of the "
                                "record was read as it stands in the file.";
    const QByteArray path_line = "/home/" + QByteArray(300, 'x') + "/tree.ged";
    const struct
    {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"\xEF\xBB\xBF" + sentence + "\n" + path_line + "\n",
         QString::fromUtf8(sentence + "\n" + path_line + "\n")},
        {"caf\xE9 " + sentence, QStringLiteral("caf\u00E9 ") + QString::fromLatin1(sentence)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.left(12).toStdString());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        QDialog *viewer = UtShowTextFileViewer(nullptr, path);
        QTextEdit *view = ViewOf(viewer);
        ASSERT_NE(view, nullptr);
        viewer->resize(420, 300);
        QApplication::processEvents();
        EXPECT_EQ(view->toPlainText(), c.shown);
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "a line needs a sideways scroll";
        for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty())
                continue;
            ASSERT_NE(block.layout(), nullptr);
            EXPECT_GT(block.layout()->lineCount(), 1) << block.text().left(20).toStdString();
            // Wrapped at a space where there is one: no word is cut in two.
            const QTextLine first = block.layout()->lineAt(0);
            if (block.text().contains(u' ')) {
                const int end = first.textStart() + first.textLength();
                EXPECT_TRUE(block.text().at(end - 1).isSpace()) << block.text().left(end).toStdString();
            }
            // The continuation lines hang: indented under the entry's first
            // line, which starts at the edge like every other entry's.
            EXPECT_LT(first.x(), 2.0);
            for (int i = 1; i < block.layout()->lineCount(); ++i)
                EXPECT_GE(block.layout()->lineAt(i).x() - first.x(), 2 * view->fontMetrics().horizontalAdvance(u' '))
                    << i;
        }
        delete viewer;
    }
}

// Catches a viewer that is a window of its own beside the main window: the
// window manager then stacks the main window over it when the load activates
// the main window after its questions, and the report the user asked to see
// never shows. As a dialog of its owner it stays above it (its window is
// transient for the owner's), modeless, and keeps its sizing buttons.
TEST(UtTextViewer, StaysAboveItsOwner)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Load report.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Note: @I3@ FAMC @F15@: the link back was added\n");
    }
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QPointer<QDialog> viewer = UtShowTextFileViewer(&owner, path);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->windowType(), Qt::Dialog);
    EXPECT_FALSE(viewer->isModal());
    ASSERT_TRUE(viewer->windowHandle());
    EXPECT_EQ(viewer->windowHandle()->transientParent(), owner.windowHandle());
    EXPECT_TRUE(viewer->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(viewer->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(viewer);
}

} // namespace
