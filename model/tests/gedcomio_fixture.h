#pragma once

// Fixture of the GEDCOM reader, writer, export and validation tests: the
// program's schema (built qk.xr, loaded fresh per test so that custom tag types
// do not leak between tests) and the record tree on it; helpers that reduce a
// GEDCOM text to its logical lines for round-trip comparison.

#include "model/datamodel.h"
#include "model/gedcom/gedcomopen.h"
#include "model/values/valuenode.h"
#include "model/tests/nullsink_fixture.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/gedcom/gedcomreader.h"
#include "model/stream/gedcomstream.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/values/textnode.h"

#include "schema_testutil.h"
#include "testing/testenv.h"

#include <QDirIterator>
#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace GedioTest {

using FixtureSinks::NullSink;

// Every GEDCOM fixture of the reader tests, sorted.
inline QStringList AllGedcomFixtures()
{
    QStringList files;
    QDirIterator it(LindorelTest::dataDir() + QStringLiteral("/gedio"), {QStringLiteral("*.ged")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// A field's value with its line breaks (the display text of a multi-line
// field flattens them).
inline QString RawText(const CDataNode *node)
{
    if (!node)
        return QString();
    if (const auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        return multi->GetValue();
    if (const auto *plain = dynamic_cast<const CPlainTextNode *>(node))
        return plain->GetValue();
    QString t;
    node->GetDisplayText(t, 0);
    return t;
}

inline QString FixturePath(const QString &name)
{
    return LindorelTest::dataDir() + QStringLiteral("/gedio/") + name;
}

using TestFiles::ReadBytes;

// The logical lines of a GEDCOM text: "path|value" for every line, where the
// path is the chain of tags from the record ("@I1@ INDI/BIRT/DATE") and CONC
// and CONT lines are merged into their line's value (a line break read as a
// blank, as single-line fields keep it). Header fields the writer owns are left
// out. Counted, so that repeated lines must all come back.
inline std::map<QString, int> LogicalLines(const QByteArray &bytes)
{
    std::map<QString, int> out;
    GedcomStream stream;
    stream.openReadBytes(bytes);
    GedcomLine line;
    QStringList path;
    QString pendingKey, pendingValue;
    auto flush = [&] {
        if (!pendingKey.isEmpty())
            ++out[pendingKey + u'|' + pendingValue.simplified()];
        pendingKey.clear();
        pendingValue.clear();
    };
    while (stream.readLine(line)) {
        if (!line.isValid())
            continue;
        if (line.tag == u"CONC" || line.tag == u"CONT") {
            pendingValue += (line.tag == u"CONT" ? QStringLiteral(" ") : QString()) + line.value.toString();
            continue;
        }
        flush();
        const int level = line.level;
        while (path.size() > level)
            path.removeLast();
        while (path.size() < level)
            path.append(QStringLiteral("?"));
        if (level == 0)
            path.append(line.xref.isEmpty() ? line.tag.toString()
                                            : u'@' + line.xref.toString() + QStringLiteral("@ ") + line.tag.toString());
        else
            path.append(line.tag.toString());
        const QString key = path.join(u'/');
        static const QStringList owned = {QStringLiteral("HEAD/SOUR"), QStringLiteral("HEAD/DATE"),
                                          QStringLiteral("HEAD/FILE"), QStringLiteral("HEAD/GEDC"),
                                          QStringLiteral("HEAD/CHAR")};
        bool skip = false;
        for (const QString &o : owned)
            if (key == o || key.startsWith(o + u'/'))
                skip = true;
        if (skip || key == QLatin1String("TRLR"))
            continue;
        pendingKey = key;
        pendingValue = line.value.toString();
    }
    flush();
    return out;
}

// Lines of `in` missing from `out` (as "path|value", with how many are missing).
inline QStringList MissingLines(const QByteArray &in, const QByteArray &out)
{
    const auto a = LogicalLines(in);
    const auto b = LogicalLines(out);
    QStringList missing;
    for (const auto &[key, count] : a) {
        auto it = b.find(key);
        const int have = it == b.end() ? 0 : it->second;
        if (have < count)
            missing.append(key + QStringLiteral("  (x%1)").arg(count - have));
    }
    return missing;
}

// The record tree written to memory with a fixed header time.
inline QByteArray WriteTreeToBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GedcomStream stream;
    EXPECT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
    GedcomWriteSettings settings;
    settings.realPath = QStringLiteral("/projects/test.ged");
    settings.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    EXPECT_TRUE(WriteGedcomTree(stream, settings));
    stream.close();
    return buffer.data();
}

class GedioTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadFile(SchemaTest::BuiltSchemaPath(), &error)) << error.toStdString();
        RegisterStandardNodeClasses();   // a bare tree: value and date classes too
        ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));
        ASSERT_TRUE(m_dir.isValid());
        m_options.reportFolder = m_dir.path();
    }
    void TearDown() override
    {
        FreeDataTree();
        m_schema.reset();
    }

    // Reads bytes into the record tree.
    GedcomReadResult ReadBytes(const QByteArray &bytes, GedcomReadOptions options = {})
    {
        if (options.reportFolder.isEmpty())
            options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(bytes, QStringLiteral("test.ged"), options, &result);
        return result;
    }

    // The tree written to memory with a fixed header time.
    QByteArray WriteToBytes() { return WriteTreeToBytes(); }

    QString TempPath(const QString &name) const { return m_dir.filePath(name); }
    // Writes bytes to a file of that name in the test's folder; its path.
    QString WriteTempFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = TempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    NullSink m_sink;
    std::unique_ptr<CSchema> m_schema;
    QTemporaryDir m_dir;
    GedcomReadOptions m_options;
};

// The program's whole model (record and link classes, load passes) and a file
// opened as the program opens it.
class GedioOpenTestBase : public GedioTestBase
{
protected:
    void SetUp() override
    {
        GedioTestBase::SetUp();
        FreeDataTree();
        m_schema.reset();
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
    }
    void TearDown() override { FreeDataModel(); }

    // Opens the file; the load report's text goes to m_report.
    GedcomOpenResult Open(const QString &path)
    {
        FreeDataModel();
        EXPECT_TRUE(InitDataModel(&m_sink));
        GedcomOpenOptions options;
        options.reportFolder = m_dir.path();
        GedcomOpenResult result;
        EXPECT_EQ(OpenGedcomFile(path, options, &result), 0);
        m_report = result.read.reportPath.isEmpty() ? QString() : QString::fromUtf8(TestFiles::ReadBytes(result.read.reportPath));
        if (!result.read.reportPath.isEmpty())
            QFile::remove(result.read.reportPath);
        return result;
    }

    QString m_report;
};

} // namespace GedioTest
