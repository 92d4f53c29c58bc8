#pragma once

// The fact dialogs' test environment: fresh fact-set folders per test (the
// program folder holds the built Standard set), the real model on them
// (schema, fact sets, binding, an empty record tree), a recording dialogs
// sink, and a helper that answers the modal dialogs a button opens.

#include "model/datamodel.h"
#include "model/facts/factbinding.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/tree/datatree.h"
#include "model/ui/modeldlgsink.h"
#include "testing/quietsink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace FactDlgTest {

struct DlgFolders {
    QString program, standard, custom, project, languages;
};
inline DlgFolders &CurrentDlgFolders()
{
    static DlgFolders f;
    return f;
}

class DlgFolderSink final : public CFactSetFolderSink
{
public:
    QString ProgramFolder() override { return CurrentDlgFolders().program; }
    QString StandardFolder() override { return CurrentDlgFolders().standard; }
    QString CustomFolder() override { return CurrentDlgFolders().custom; }
    QString ProjectFolder() override { return CurrentDlgFolders().project; }
};

class RecordingDialogsSink final : public CModelDialogsSink
{
public:
    void ShowHelpTopic(const QString &topic) override { topics << topic; }
    void ShowHelpContext(int id) override { contexts.push_back(id); }
    void Broadcast(BroadcastHint hint) override { hints.push_back(hint); }
    void PostInstanceBroadcast(int code) override { instanceCodes.push_back(code); }
    QString LanguagePacksFolder() override { return CurrentDlgFolders().languages; }
    QString LanguageDisplayName(const QString &code) override { return code.toUpper(); }
    bool CanOpenFactSetsDialog() override { return false; }
    void OpenFactSetsDialog(QWidget *) override {}
    bool ChooseFamily(QWidget *, CRecordNode *, CRecordNode **family) override
    {
        *family = chosenFamily;
        return chosenFamily != nullptr;
    }
    QStringList topics;
    std::vector<int> contexts, instanceCodes;
    std::vector<BroadcastHint> hints;
    CRecordNode *chosenFamily = nullptr;   // not owned
};

// Answers the modal dialogs that open while a step runs: each action waits for
// a modal widget with the given object name and is run on it. Actions left
// over when the helper is destroyed fail the test.
class ModalScript
{
public:
    using Action = std::function<void(QWidget *)>;
    ModalScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
        m_timer.start();
    }
    ~ModalScript()
    {
        m_timer.stop();
        EXPECT_TRUE(m_steps.empty()) << "modal dialogs expected but not opened: " << m_steps.size();
    }
    void Expect(const QString &objectName, Action action) { m_steps.push_back({objectName, std::move(action)}); }

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog is acted on once (a new dialog may reuse an old one's address).
        if (!modal || m_steps.empty() || modal->property("modalScriptDone").toBool())
            return;
        if (modal->objectName() != m_steps.front().first) {
            ADD_FAILURE() << "unexpected modal " << modal->objectName().toStdString() << ", waiting for "
                          << m_steps.front().first.toStdString();
            modal->close();
            return;
        }
        Action act = std::move(m_steps.front().second);
        m_steps.pop_front();
        modal->setProperty("modalScriptDone", true);
        act(modal);
    }
    QTimer m_timer;
    std::deque<std::pair<QString, Action>> m_steps;
};

class FactDlgEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString root = m_dir.path();
        DlgFolders &f = CurrentDlgFolders();
        f.program = root + QStringLiteral("/program/Fact Types");
        f.standard = root + QStringLiteral("/shared/Fact Types/Standard");
        f.custom = root + QStringLiteral("/shared/Fact Types/Custom");
        f.project.clear();
        f.languages = root + QStringLiteral("/languages");
        for (const QString &p : {f.program, f.standard, f.custom, f.languages})
            QDir().mkpath(p);
        ASSERT_TRUE(QFile::copy(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Fact Types/Standard.qkf"),
                                f.program + QStringLiteral("/Standard.qkf")));
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        SetFactSetFolderSink(&m_folders);
        SetModelDialogsSink(&m_dialogs);
        ASSERT_TRUE(InitDataModel(&m_tree));
    }
    void TearDown() override
    {
        FreeDataModel();
        SetModelDialogsSink(nullptr);
        SetFactSetFolderSink(nullptr);
    }
    // A restart of the program: the model taken down and built again from the folders.
    void Restart()
    {
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(&m_tree));
    }
    QString CustomPath(const QString &set) const
    {
        return CurrentDlgFolders().custom + QLatin1Char('/') + set + QStringLiteral(".qkf");
    }
    static CFactType *Standard(const QString &name, bool family = false, bool attribute = false)
    {
        CFactSet *s = CFactSet::GetFirstStandard();
        return s ? s->FindFactType(name, family, attribute) : nullptr;
    }

    QTemporaryDir m_dir;
    DlgFolderSink m_folders;
    RecordingDialogsSink m_dialogs;
    LindorelTest::QuietSink m_tree;
};

} // namespace FactDlgTest
