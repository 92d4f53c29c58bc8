#include "core/ui/uttextviewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

namespace {

QPlainTextEdit *ViewOf(QDialog *viewer)
{
    return viewer ? viewer->findChild<QPlainTextEdit *>(QStringLiteral("text")) : nullptr;
}

// A report's long lines wrap at the window's width, at spaces, and a path
// longer than a line wraps within itself: nothing needs a sideways scroll.
// The text itself (what a copy gives) keeps the file's own lines; a
// byte-order mark is dropped and bytes that are not UTF-8 show as Latin-1.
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
        QPlainTextEdit *view = ViewOf(viewer);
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
            if (block.text().contains(u' ')) {
                const QTextLine first = block.layout()->lineAt(0);
                const int end = first.textStart() + first.textLength();
                EXPECT_TRUE(block.text().at(end - 1).isSpace()) << block.text().left(end).toStdString();
            }
        }
        delete viewer;
    }
}

} // namespace
