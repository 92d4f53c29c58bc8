#pragma once

// Test environment of the fact type and fact set tests: temporary folders for
// the program's "Fact Types" folder, the Standard, custom and project folders,
// registered as the fact sets' folder hooks, and helpers to read files.

#include "model/facts/factbinding.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"

#include "core/profile.h"
#include "testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FactsTest {

// The Standard set the build installs.
inline QString BuiltStandardPath()
{
    return QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Fact Types/Standard.qkf");
}

inline QString Fixture(const QString &name)
{
    return LindorelTest::dataDir() + QLatin1Char('/') + name;
}

using TestFiles::ReadBytes;

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// The text of a UTF-16LE file with byte-order mark; null when it is not one.
inline QString ReadUtf16(const QString &path)
{
    const QByteArray b = ReadBytes(path);
    if (b.size() < 2 || b[0] != '\xFF' || b[1] != '\xFE' || b.size() % 2)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + 2), (b.size() - 2) / 2);
}

// Writes text (LF or CR LF line ends) as a UTF-16LE file with CR LF.
inline bool WriteUtf16(const QString &path, QString text)
{
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    UtFlushProfile(nullptr, path);
    return WriteBytes(path, bytes);
}

struct Folders {
    QString program, standard, custom, project;
};
inline Folders &Current()
{
    static Folders f;
    return f;
}

// The folders of the test under way (Current()).
class CurrentFolders final : public CFactSetFolderSink
{
public:
    QString ProgramFolder() override { return Current().program; }
    QString StandardFolder() override { return Current().standard; }
    QString CustomFolder() override { return Current().custom; }
    QString ProjectFolder() override { return Current().project; }
};

// Fresh folders per test; the program folder holds a copy of the built
// Standard set unless told otherwise. Frees the fact sets and the hooks after.
class FactsEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString root = m_dir.path();
        Folders &f = Current();
        f.program = root + QStringLiteral("/program/Fact Types");
        f.standard = root + QStringLiteral("/shared/Fact Types/Standard");
        f.custom = root + QStringLiteral("/shared/Fact Types/Custom");
        f.project = QString();
        QDir().mkpath(f.program);
        QDir().mkpath(f.standard);
        QDir().mkpath(f.custom);
        if (m_copyMaster)
            ASSERT_TRUE(QFile::copy(BuiltStandardPath(), f.program + QStringLiteral("/Standard.qkf")));
        SetFactSetFolderSink(&m_folders);
    }

    void TearDown() override
    {
        CFactSet::FreeAll();
        SetFactSetFolderSink(nullptr);
        SetFactSetChangeSink(nullptr);
        SetFactTemplateDefaultsSink(nullptr);
        SetFactLanguageSink(nullptr);
        UnregisterFactSetServices();
    }

    // Opens a "project": its Fact Types folder becomes the project folder.
    QString OpenProject()
    {
        Current().project = m_dir.path() + QStringLiteral("/project/Fact Types");
        return Current().project;
    }
    void CloseProject() { Current().project.clear(); }

    QString Path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString MasterPath() const { return Current().program + QStringLiteral("/Standard.qkf"); }
    QString UserPath() const { return Current().standard + QStringLiteral("/Standard.qkf"); }
    QString CustomPath(const QString &name) const
    {
        return Current().custom + QLatin1Char('/') + name + QStringLiteral(".qkf");
    }

    bool m_copyMaster = true;
    QTemporaryDir m_dir;
    CurrentFolders m_folders;
};

} // namespace FactsTest
