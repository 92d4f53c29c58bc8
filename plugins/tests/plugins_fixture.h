#pragma once

// Fixture of the plugin tests: the program's data model with a small family
// (testing/data/family.ged: five individuals, one family, a note-free tree),
// undo recording on, and a host sink that counts how the main windows are
// disabled and enabled and gives the plugin folders of a temporary tree.

#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include "testing/testenv.h"
#include "testing/quietsink.h"
#include "testing/smallfamily.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace PluginTest {

inline constexpr int kInlineNoteType = 3085;

class RecordingHostSink : public CPluginHostSink
{
public:
    QString AppFolder(int id) override { return folders.value(id); }
    void EnableMainWindows(bool enable) override
    {
        disabledDepth += enable ? -1 : 1;
        ++enableCalls;
    }
    bool IsAutoCitationOn() override { return autoCitation; }
    void KeepResponsive() override
    {
        ++responsiveCalls;
        if (onResponsive)
            onResponsive();
        CPluginHostSink::KeepResponsive();
    }
    void PluginRunning(const QString &name, bool running) override
    {
        if (running && throwWhenRunning)
            throw 0;
    }
    void FocusWindow(void *window) override { focused = window; }
    void OpenResultSet(CQkResultSet *set) override;

    QHash<int, QString> folders;
    int disabledDepth = 0;
    int enableCalls = 0;
    int responsiveCalls = 0;
    bool autoCitation = false;
    bool throwWhenRunning = false;
    void *focused = nullptr;
    int resultSets = 0;
    std::function<void()> onResponsive;
};

class PluginFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (int id : {13, 14, 35, 36}) {
            const QString folder = m_dir.filePath(QStringLiteral("folder%1").arg(id));
            QDir().mkpath(folder);
            m_host.folders.insert(id, folder);
        }
        SetPluginHostSink(&m_host);
        ClearRecordTree();
        QFile f(LindorelTest::SmallFamilyPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(f.readAll(), QStringLiteral("family.ged"), options, &result);
        ASSERT_EQ(CDataNode::GetRecordCount(0), 5);
        CUndoLog::Clear();
        CUndoLog::Reset();
        ASSERT_TRUE(CUndoLog::IsRecording());
    }

    void TearDown() override
    {
        SetPluginHostSink(nullptr);
        CUndoLog::Clear();
    }

    // Writes a plugin file into the plugins folder; returns its path.
    QString WritePlugin(const QString &name, const QByteArray &text)
    {
        const QString path = m_host.folders.value(35) + QLatin1Char('/') + name + QStringLiteral(".qk_lua");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }

    // Notes (inline note fields) of every individual, in record order.
    static QList<int> NoteCounts()
    {
        QList<int> counts;
        CDataNode *root = CDataNode::GetRecordRoot(0);
        for (CDataNode *ind = root ? root->GetFirstChild() : nullptr; ind; ind = ind->GetNextSibling())
            counts.append(ind->CountChildren(kInlineNoteType));
        return counts;
    }

    QTemporaryDir m_dir;
    RecordingHostSink m_host;
};

} // namespace PluginTest
