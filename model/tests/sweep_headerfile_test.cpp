// The header's FILE line keeps the form the loaded header had: a file that
// named itself relatively (the shipped sample names only its file) is saved
// naming its file name, not this computer's absolute path; a rooted or
// missing line gets the real path. Checked through a save to disk and a read
// back, as Save does it.

#include "gedcomio_fixture.h"

#include <QFileInfo>

using namespace GedioTest;

namespace {

QString FileLine(const QByteArray &bytes)
{
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("1 FILE "))
            return QString::fromUtf8(trimmed.mid(7));
    }
    return QString();
}

}   // namespace

class HeaderFileForm : public GedioTestBase
{
};

TEST_F(HeaderFileForm, SavedFileLineKeepsTheStoredForm)
{
    const QString target = TempPath(QStringLiteral("Family Project.ged"));
    const struct
    {
        const char *stored;   // the loaded header's FILE line (null: none)
        bool relative;        // expected: the file name alone
    } cases[] = {
        {"Lindorel Sample Project.ged", true},
        {"Data/old name.ged", true},
        {"/home/someone/old.ged", false},
        {"C:\\Users\\someone\\old.ged", false},
        {"\\\\server\\share\\old.ged", false},
        {nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no FILE line)");
        QByteArray input = "0 HEAD\n1 SOUR LINDOREL\n";
        if (c.stored)
            input += QByteArray("1 FILE ") + c.stored + "\n";
        input += "1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n";
        ReadBytes(input);
        QString error;
        ASSERT_EQ(SaveGedcomFile(target, nullptr, &error), 0) << error.toStdString();
        const QByteArray saved = GedioTest::ReadBytes(target);
        const QString expected = c.relative ? QStringLiteral("Family Project.ged") : target;
        EXPECT_EQ(FileLine(saved), expected);

        // Read back and saved again (the next Save): the form holds.
        ReadBytes(saved);
        ASSERT_EQ(SaveGedcomFile(target, nullptr, &error), 0) << error.toStdString();
        EXPECT_EQ(FileLine(GedioTest::ReadBytes(target)), expected);
    }
}
