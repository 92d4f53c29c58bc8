#pragma once

// Fixture of the note, media and source record tests: the program's schema,
// the record tree built on it with the record classes registered, a project
// folder in a temporary directory, and helpers to read GEDCOM text into the
// tree and to write single records.

#include "model/values/valuenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/records/filenode.h"
#include "model/records/recordexportoptions.h"
#include "model/gedcom/gedcomreader.h"
#include "model/stream/gedcomstream.h"
#include "model/records/linking.h"
#include "model/records/mediaobject.h"
#include "model/tree/nodefactory.h"
#include "model/records/noterec.h"
#include "model/records/objrec.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/records/srcrec.h"
#include "model/tree/undolog.h"

#include "nodeclass_saver.h"
#include "schema_testutil.h"
#include "testing/quietsink.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace MediaTest {

enum : int { kIndiKind = 0, kNoteKind = 2, kSourceKind = 3, kMediaKind = 7, kTemplateKind = 10 };

class MediaSourceTest;

// The test's project: its mode and data folder come from the fixture; a test
// scripts the new media file names through makeName (none without it).
class TestMediaProject final : public CMediaProjectSink
{
public:
    bool ProjectMode() override;
    QString ProjectDataFolder() override;
    QString MakeNewMediaFileName(const QString &base, const QString &ext, const QString &title) override
    {
        return makeName ? makeName(base, ext, title) : QString();
    }

    const MediaSourceTest *fixture = nullptr;   // not owned
    std::function<QString(const QString &base, const QString &ext, const QString &title)> makeName;
};

class MediaSourceTest : public ::testing::Test
{
    friend class TestMediaProject;

protected:
    void SetUp() override
    {
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadFile(SchemaTest::BuiltSchemaPath(), &error)) << error.toStdString();
        RegisterStandardNodeClasses();   // a bare tree: value and date classes too
        ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));
        m_savedLinkSink = &GetGedcomLinkSink();
        m_savedRecordLoadSink = &GetGedcomRecordLoadSink();
        m_savedClasses.SaveAll(kClasses);
        RegisterFileNodeClasses();
        InstallMediaSourceLoadHooks();
        ASSERT_TRUE(m_dir.isValid());
        m_project = m_dir.filePath(QStringLiteral("project"));
        QDir().mkpath(m_project + QStringLiteral("/Media"));
        m_mediaProject.fixture = this;
        SetMediaProjectSink(&m_mediaProject);
    }
    void TearDown() override
    {
        SetMediaProjectSink(nullptr);
        FreeDataTree();
        m_schema.reset();
        // Other tests of the binary see the registrations they had.
        RemoveMediaSourceLoadHooks();
        SetGedcomLinkSink(m_savedLinkSink);
        SetGedcomRecordLoadSink(m_savedRecordLoadSink);
        m_savedClasses.Restore();
    }

    // Links resolve through the record helpers' classes (restored afterwards).
    static void UseRecordClasses() { RegisterRecordNodeClasses(); }

    CRecordNode *NewRecord(int kind)
    {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        EXPECT_NE(root, nullptr);
        return root ? static_cast<CRecordNode *>(root->AddChild()) : nullptr;
    }
    CObjRec *NewMedia(const QString &storedPath = QString())
    {
        auto *rec = dynamic_cast<CObjRec *>(NewRecord(kMediaKind));
        EXPECT_NE(rec, nullptr);
        if (rec && !storedPath.isEmpty())
            rec->SetFilePath(storedPath);
        return rec;
    }

    // Reads GEDCOM text (a header is put in front when it has none).
    GedcomReadResult Read(const QString &text)
    {
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        const QByteArray bytes = text.toUtf8();
        ReadGedcomBytes(bytes, QStringLiteral("test.ged"), options, &result);
        return result;
    }

    // The record written alone, as lines.
    static QStringList Write(const CDataNode *record)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        EXPECT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        EXPECT_TRUE(record->WriteGedcom(stream, 0));
        stream.close();
        QString text = QString::fromUtf8(buffer.data());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    static CDataNode *First(int kind)
    {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        return root ? root->GetFirstChild() : nullptr;
    }
    static QString Text(const CDataNode *node)
    {
        QString out;
        if (node)
            node->GetText(out);
        return out;
    }

    LindorelTest::QuietSink m_sink;
    std::unique_ptr<CSchema> m_schema;
    QTemporaryDir m_dir;
    QString m_project;
    bool m_projectMode = true;
    TestMediaProject m_mediaProject;

private:
    // Ours, and the record helpers' link and record classes (UseRecordClasses).
    static constexpr const char *kClasses[] = {"CFileNode", "CFormatNode", "CKeywordsNode", "CNumberNode",
                                               "CAutoTitleNode", "CRectNode", "CObjNode", "CBlobNode",
                                               "CNoteRec", "CObjRec", "CSrcRec", "CIndRec", "CFamRec",
                                               "CAssocNode", "CAssocFamcNode", "CAssocChilNode",
                                               "CWitnessLinkNode", "CMediaAnnotLinkNode",
                                               "CAssocNoteNode", "CCitationNode"};
    CGedcomLinkSink *m_savedLinkSink = nullptr;               // not owned
    CGedcomRecordLoadSink *m_savedRecordLoadSink = nullptr;   // not owned
    SavedNodeClasses m_savedClasses;
};

inline bool TestMediaProject::ProjectMode()
{
    return fixture && fixture->m_projectMode;
}

inline QString TestMediaProject::ProjectDataFolder()
{
    return fixture ? fixture->m_project : QString();
}

} // namespace MediaTest
