// The picture file dialog's detail list beside the preview: the size, type
// and date columns show their texts whole (they came out "31....KiB" and
// "JPE...age"), and the names column is not squeezed out by them.

#include "media/ui/mepicfiledlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QTemporaryDir &dir, const QString &name, qint64 bytes)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(int(bytes), 'x'));
}

} // namespace

TEST(PicFileColumns, DetailColumnsFitTheirTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        qint64 bytes;
    } files[] = {{"Ashworth family c1890.jpg", 31950}, {"Baptism register 1842.png", 800}, {"Mill Lane cottages.jpeg", 7900}};
    for (const auto &f : files)
        WriteFile(dir, QString::fromLatin1(f.name), f.bytes);
    CMePicFileDlg dlg(nullptr, QStringLiteral("Insert Pictures"), QStringLiteral("Pictures|*.jpg;*.jpeg;*.png||"), dir.path());
    dlg.setViewMode(QFileDialog::Detail);
    dlg.show();
    auto *details = dlg.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    QAbstractItemModel *model = details->model();
    ASSERT_NE(model, nullptr);
    // The folder is read in the background.
    QElapsedTimer waited;
    waited.start();
    while (model->rowCount(details->rootIndex()) < 3 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(model->rowCount(details->rootIndex()), 3);
    QApplication::processEvents();
    QHeaderView *header = details->header();
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column < 4; ++column) {
            const QModelIndex cell = model->index(row, column, details->rootIndex());
            SCOPED_TRACE(cell.data().toString().toStdString());
            // The room the cell's text needs with its margins.
            EXPECT_GE(header->sectionSize(column), details->sizeHintForIndex(cell).width());
        }
    // The names keep the larger share.
    for (int column = 1; column < 4; ++column)
        EXPECT_GT(header->sectionSize(0), header->sectionSize(column));
    // Together the columns fit the list: no sideways scrolling.
    EXPECT_LE(header->length(), details->viewport()->width());
}
