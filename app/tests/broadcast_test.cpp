#include "appfixture.h"

#include "app/broadcastsink.h"
#include "app/cntritem.h"
#include "app/instancechannel.h"
#include "plugins/host/pluginhost.h"
#include "plugins/ui/pluginmanagerdlg.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QThread>

#include <functional>
#include <utility>
#include <vector>

namespace {
struct RecordingSink : CQkBroadcastSink
{
    RecordingSink(std::vector<int> *order, int name) : order(order), name(name) {}
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *object) override
    {
        hints.push_back(hint);
        if (order)
            order->push_back(name);
        if (onCall)
            onCall();
    }
    std::vector<int> *order;
    int name;
    std::vector<BroadcastHint> hints;
    std::function<void()> onCall;
};
} // namespace

using Broadcast = AppTest;

// Catches a sink list that loses the rest when a sink removes itself, and the wrong order.
TEST_F(Broadcast, SinkRemovingItself_OthersStillCalled_NewestFirst)
{
    m_app = std::make_unique<CQkApp>();
    std::vector<int> order;
    RecordingSink first(&order, 1);
    auto second = std::make_unique<RecordingSink>(&order, 2);
    RecordingSink third(&order, 3);
    second->onCall = [&] { m_app->RemoveBroadcastSink(second.get()); };
    m_app->Broadcast(nullptr, BroadcastHint::RecordDisplayChanged, nullptr, false);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    order.clear();
    m_app->Broadcast(nullptr, BroadcastHint::DiagramTextChanged, nullptr, false);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    // Removing a sink that is not in the list changes nothing.
    m_app->RemoveBroadcastSink(second.get());
    EXPECT_EQ(m_app->FirstBroadcastSink(), &third);
    // Adding a sink that is already in (it joined as it was made) neither
    // loops the broadcast nor calls the sink twice.
    m_app->AddBroadcastSink(&first);
    order.clear();
    m_app->Broadcast(nullptr, BroadcastHint::EmbeddedItemChanged, nullptr, false);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
}

// Catches BookDeleted (a deleted book) reaching windows: it never does, with or without an object.
TEST_F(Broadcast, Hint18_IsNotPassedOn)
{
    m_app = std::make_unique<CQkApp>();
    RecordingSink sink(nullptr, 1);
    int book = 0;
    m_app->Broadcast(nullptr, BroadcastHint::BookDeleted, nullptr, false);
    m_app->Broadcast(nullptr, BroadcastHint::BookDeleted, &book, false);
    EXPECT_TRUE(sink.hints.empty());
    m_app->BroadcastFreeResources();
    EXPECT_EQ(sink.hints, (std::vector<BroadcastHint>{BroadcastHint::FreeDrawingResources}));
}

// Catches an embedded item's change reaching windows without the item: the
// receiver reads it typed for EmbeddedItemChanged, and gets no item for a hint
// that carries none.
TEST_F(Broadcast, EmbeddedItemChanged_CarriesTheItem)
{
    m_app = std::make_unique<CQkApp>();
    struct ItemSink : CQkBroadcastSink
    {
        void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *object) override
        {
            hints.push_back(hint);
            items.push_back(HintObject<BroadcastHint::EmbeddedItemChanged>(hint, object));
        }
        std::vector<BroadcastHint> hints;
        std::vector<CQkCntrItem *> items;
    } sink;
    CQkCntrItem item;
    item.OnChange();
    ASSERT_TRUE(item.IsChanged());
    item.SetItemRects(Rect(0, 0, 50, 40));
    m_app->Broadcast(nullptr, BroadcastHint::DataChanged, &item, false);
    EXPECT_EQ(sink.hints, (std::vector<BroadcastHint>{BroadcastHint::EmbeddedItemChanged, BroadcastHint::Refresh,
                                                      BroadcastHint::DataChanged}));
    EXPECT_EQ(sink.items, (std::vector<CQkCntrItem *>{&item, nullptr, nullptr}));
}

// Catches a sink left registered after it is destroyed (a dangling pointer in the list).
TEST_F(Broadcast, SinkDestroyed_Unregisters)
{
    m_app = std::make_unique<CQkApp>();
    {
        RecordingSink sink(nullptr, 1);
        EXPECT_EQ(m_app->FirstBroadcastSink(), &sink);
    }
    EXPECT_EQ(m_app->FirstBroadcastSink(), nullptr);
    m_app->Broadcast(nullptr, BroadcastHint::DataChanged, nullptr, false);
}

// Catches the trace log's name not fixed at the first trace, or lines going elsewhere.
TEST_F(Broadcast, TraceLog_OneFileNamedByFirstTrace)
{
    m_app = std::make_unique<CQkApp>();
    const QDateTime before = QDateTime::currentDateTime();
    m_app->WriteTrace(QStringLiteral("CQkApp::InitInstance() - (7)"), true);
    m_app->WriteTrace(QStringLiteral("second line"), true);
    const QString name = m_app->TraceFileName();
    ASSERT_TRUE(name.startsWith(QStringLiteral("QK trace log - "))) << name.toStdString();
    const QDateTime stamp =
        QDateTime::fromString(name.mid(15), QStringLiteral("yyyy-MM-dd HHmm"));
    ASSERT_TRUE(stamp.isValid());
    EXPECT_LE(qAbs(stamp.secsTo(before)), 120);
    QString folder;
    ASSERT_TRUE(m_app->GetTraceFolder(folder, true));
    EXPECT_EQ(folder, Home() + QStringLiteral("/shared/Brindlemoth/Lindorel/Log Files/"));
    QFile file(folder + name + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("CQkApp::InitInstance() - (7)\nsecond line\n"));
}

// Catches the trace file kept after a normal exit at a low level, or removed at a high one.
TEST_F(Broadcast, TraceLog_RemovedAtExitOnlyUpToLevel30)
{
    for (const int level : {5, 31}) {
        SCOPED_TRACE(level);
        m_app = std::make_unique<CQkApp>();
        Prefs::traceLevel = level;
        m_app->Trace(0, QStringLiteral("a trace point"));
        QString folder;
        m_app->GetTraceFolder(folder, true);
        const QString path = folder + m_app->TraceFileName() + QStringLiteral(".txt");
        ASSERT_TRUE(QFileInfo::exists(path));
        m_app->ExitInstance();
        EXPECT_EQ(QFileInfo::exists(path), level > 30);
        QFile::remove(path);
        m_app.reset();
    }
    Prefs::traceLevel = 0;
}

// Catches a notice not reaching the sending instance itself, or a stale entry of a
// vanished instance stopping the broadcast.
TEST_F(Broadcast, InstanceBroadcast_ReachesSelf_SkipsVanishedInstances)
{
    CInstanceChannel channel;
    EXPECT_FALSE(channel.Post(2, 1));   // not registered yet
    ASSERT_TRUE(channel.Register());
    const QString stale = CInstanceChannel::RuntimeFolder() + QStringLiteral("/bcast-999999999");
    {
        QFile entry(stale);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("Lindorel-Broadcast-gone-999999999");
    }
    std::vector<int> codes;
    channel.SetReceiver([&](int code, qint64) { codes.push_back(code); });
    ASSERT_TRUE(channel.Post(2, 1));
    QElapsedTimer timer;
    timer.start();
    while (codes.empty() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(codes, (std::vector<int>{2}));
    EXPECT_FALSE(QFileInfo::exists(stale));
}

// Catches the entries and socket files of instances that ended without
// closing staying in the folder: registering removes those of processes that
// no longer run and keeps the others.
TEST_F(Broadcast, InstanceRegister_RemovesEntriesOfDeadInstances)
{
    const QString folder = CInstanceChannel::RuntimeFolder();
    const QString deadSocket = folder + QStringLiteral("/dead.sock");
    const QString dead = folder + QStringLiteral("/bcast-999999998");
    const QString alive = folder + QStringLiteral("/bcast-1");   // the system's first process runs
    for (const auto &[path, text] : {std::pair{deadSocket, QByteArray("socket")},
                                     std::pair{dead, deadSocket.toUtf8()}, std::pair{alive, QByteArray("other")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    CInstanceChannel channel;
    ASSERT_TRUE(channel.Register());
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(deadSocket));
    EXPECT_TRUE(QFileInfo::exists(alive));
    QFile::remove(alive);
}

// Catches an instance acting on its own fact-type notice, or codes mapped to the wrong bits.
TEST_F(Broadcast, InstanceCodes_SetDeferredRefreshBits)
{
    m_app = std::make_unique<CQkApp>();
    const qint64 ownThread = qint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    m_app->OnInstanceBroadcast(3, ownThread);
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 0);
    m_app->OnInstanceBroadcast(3, ownThread + 1);
    m_app->OnInstanceBroadcast(1, ownThread);
    m_app->OnInstanceBroadcast(9, ownThread + 1);
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 5);
    m_app->ClearDeferredRefreshBits(4);
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 1);
}

// Another instance re-enabled a plugin: the idle refresh lists the plugin
// files again in an open Plugins window.
TEST_F(Broadcast, PluginNotice_RefreshesAnOpenPluginsWindow)
{
    struct Folders : CPluginHostSink
    {
        QString AppFolder(int id) override { return id == 35 ? folder : QString(); }
        QString folder;
    } sink;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sink.folder = dir.path();
    CPluginHostSink *previous = &GetPluginHostSink();
    SetPluginHostSink(&sink);
    m_app = std::make_unique<CQkApp>();
    {
        CPlugInDlg window(nullptr);
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("1021"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->topLevelItemCount(), 0);
        QFile file(dir.filePath(QStringLiteral("Census.qk_lua")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("-- census\n");
        file.close();
        m_app->OnInstanceBroadcast(2, 0);
        EXPECT_EQ(m_app->GetDeferredRefreshBits(), 2);
        m_app->ProcessDeferredRefreshes();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Census"));
    }
    SetPluginHostSink(previous);
}
