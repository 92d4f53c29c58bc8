// The open file's digest, taken on a worker thread after an open or a save:
// asked for at once (before the worker could be done) it still tells a file
// touched with the same contents from one rewritten with other bytes of the
// same length.

#include "appfixture.h"

#include "app/qkdoc.h"
#include "ui/commands/commandids.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace {

const QString kReloadQuestion = QStringLiteral("This file has been modified by another application.");

struct ReloadCase
{
    const char *what;
    bool save;     // saved before the file is touched
    bool change;   // one byte changed, the length kept
    int questions;
};

const ReloadCase kReloadCases[] = {
    {"after the open, same bytes", false, false, 0},
    {"after the open, one byte changed", false, true, 1},
    {"after a save, same bytes", true, false, 0},
    {"after a save, one byte changed", true, true, 1},
};

class ReloadCheck : public AppTest, public ::testing::WithParamInterface<ReloadCase>
{
protected:
    int ReloadQuestions()
    {
        int n = 0;
        for (const QString &text : Script().Texts())
            n += text.contains(kReloadQuestion);
        return n;
    }

    // The file's bytes copied back as a backup tool does (a new file renamed
    // over it), one of them changed when asked, with a time three days back
    // (the copy keeps its own time).
    static void WriteBack(const QString &path, bool changeOneByte)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (changeOneByte) {
            const qsizetype at = bytes.indexOf("1 NAME ");
            ASSERT_GE(at, 0);
            bytes[at + 7] = bytes[at + 7] == 'Q' ? 'R' : 'Q';
        }
        const QString copy = path + QStringLiteral(".copy");
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        ASSERT_TRUE(out.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        out.close();
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    }
};

} // namespace

// Right after the open or a save, before anything else runs: the same
// bytes ask nothing, one byte changed asks once.
TEST_P(ReloadCheck, SameLengthOtherBytes_AskedAtOnceAfterOpenAndSave)
{
    const ReloadCase &c = GetParam();
    ASSERT_TRUE(StartAppOnSmith());
    const QString ged = m_app->GetDocument()->GetPathName();
    ASSERT_FALSE(ged.isEmpty());
    if (c.save)
        ASSERT_TRUE(m_app->GetDocument()->DoFileSave());
    const int before = ReloadQuestions();
    WriteBack(ged, c.change);
    m_app->CheckReloadOnActivate();
    EXPECT_EQ(ReloadQuestions() - before, c.questions);
    // Asked once for one change.
    m_app->CheckReloadOnActivate();
    EXPECT_EQ(ReloadQuestions() - before, c.questions);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReloadCheck, ::testing::ValuesIn(kReloadCases),
                         [](const ::testing::TestParamInfo<ReloadCase> &info) {
                             return std::string(info.param.save ? "Saved" : "Opened") +
                                    (info.param.change ? "OneByteChanged" : "SameBytes");
                         });
