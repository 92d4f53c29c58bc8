// A user opens the sample project and saves it without an edit: the file on
// disk is the sample as installed, line for line, but for the header's date
// and time (the moment of the save) and its FILE line, which names where the
// project's file now stands.

#include "appfixture.h"

#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "ui/commands/commandids.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QStringList LinesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines without the header's date and time; its FILE line goes to *file.
QStringList WithoutDateTimeAndFile(const QStringList &lines, QString *file)
{
    QStringList out;
    bool inHeader = false, inDate = false;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("0 ")))
            inHeader = l == QLatin1String("0 HEAD");
        if (inHeader && l.startsWith(QLatin1String("1 ")))
            inDate = l.startsWith(QLatin1String("1 DATE "));
        if (inHeader && l.startsWith(QLatin1String("1 FILE "))) {
            *file = l.mid(7);
            continue;
        }
        if (!(inHeader && inDate))
            out << l;
    }
    return out;
}

} // namespace

// Catches the first save of the sample project rewriting lines nobody edited
// (place records in another form, record kinds or fields in another order,
// header fields moved, records stamped): File > Save on the project as the
// first start opens it writes the installed sample back.
TEST_F(AppTest, SampleProjectSavedUnedited_WritesTheSampleBack)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    Settle();
    const QString path = m_app->GetDocPathName();
    ASSERT_TRUE(path.endsWith(QStringLiteral("Lindorel Sample Project.ged"))) << path.toStdString();
    EXPECT_FALSE(m_app->GetDocument()->IsModified());

    frame->ExecuteCommand(CommandId::FileSave);
    Settle();

    const QStringList installed = LinesOf(QStringLiteral(
        LINDOREL_BUILD_DATA_DIR
        "/Samples/Lindorel Sample Project/Lindorel Sample Project.qk_data/Lindorel Sample Project.ged"));
    ASSERT_FALSE(installed.isEmpty());
    const QStringList saved = LinesOf(path);
    QString installedFile, savedFile;
    EXPECT_EQ(WithoutDateTimeAndFile(saved, &savedFile).join(u'\n').toStdString(),
              WithoutDateTimeAndFile(installed, &installedFile).join(u'\n').toStdString());
    // The FILE line keeps the sample's form: its file name, not this
    // computer's absolute path.
    EXPECT_EQ(savedFile, installedFile);
    EXPECT_EQ(savedFile, QFileInfo(path).fileName());
    // The save happened: the header has its date and time.
    EXPECT_EQ(saved.filter(QRegularExpression(QStringLiteral("^2 TIME \\d\\d:\\d\\d:\\d\\d$"))).size(), 1);
    EXPECT_EQ(Script().Count(), 0) << Script().Texts().join(QLatin1Char('|')).toStdString();
}
