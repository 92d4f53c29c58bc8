// What the merge engine's tests share: an open file read from text, an
// incoming file read into a session, the open file as a save writes it, and
// the pairs of a kind as "current=incoming" cross-references.

#pragma once

#include "merge/mergesession.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace MergeTest {

// A couple with a birth, a stranger and a source: the open file.
inline const char *const kCurrent = "0 HEAD\n"
                                    "1 CHAR UTF-8\n"
                                    "0 @I1@ INDI\n"
                                    "1 NAME John /Smith/\n"
                                    "1 SEX M\n"
                                    "1 BIRT\n"
                                    "2 DATE 1 JAN 1900\n"
                                    "1 FAMS @F1@\n"
                                    "0 @I2@ INDI\n"
                                    "1 NAME Mary /Jones/\n"
                                    "1 SEX F\n"
                                    "1 FAMS @F1@\n"
                                    "0 @I3@ INDI\n"
                                    "1 NAME Peter /Brown/\n"
                                    "1 SEX M\n"
                                    "0 @F1@ FAM\n"
                                    "1 HUSB @I1@\n"
                                    "1 WIFE @I2@\n"
                                    "0 @S1@ SOUR\n"
                                    "1 TITL Parish register\n"
                                    "0 TRLR\n";

// The same couple from another program, with a death, a daughter and a cited
// census: the file merged in.
inline const char *const kIncoming = "0 HEAD\n"
                                     "1 SOUR OTHER\n"
                                     "1 CHAR UTF-8\n"
                                     "0 @I7@ INDI\n"
                                     "1 NAME John /Smith/\n"
                                     "1 SEX M\n"
                                     "1 BIRT\n"
                                     "2 DATE 1 JAN 1900\n"
                                     "1 DEAT\n"
                                     "2 DATE 1970\n"
                                     "1 FAMS @F3@\n"
                                     "0 @I8@ INDI\n"
                                     "1 NAME Mary /Jones/\n"
                                     "1 SEX F\n"
                                     "1 FAMS @F3@\n"
                                     "0 @I9@ INDI\n"
                                     "1 NAME Alice /Smith/\n"
                                     "1 SEX F\n"
                                     "1 FAMC @F3@\n"
                                     "1 SOUR @S5@\n"
                                     "2 PAGE p. 7\n"
                                     "0 @F3@ FAM\n"
                                     "1 HUSB @I7@\n"
                                     "1 WIFE @I8@\n"
                                     "1 CHIL @I9@\n"
                                     "0 @S2@ SOUR\n"
                                     "1 TITL Parish register\n"
                                     "0 @S5@ SOUR\n"
                                     "1 TITL Census 1911\n"
                                     "0 TRLR\n";

class MergeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
    }
    void TearDown() override { FreeDataModel(); }

    void Open(const char *text)
    {
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(text), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    void ReadIncoming(CMergeSession &session, const char *text, const QString &name = QStringLiteral("incoming.ged"))
    {
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ASSERT_EQ(session.ReadBytes(QByteArray(text), name, options, &result), 0);
        ASSERT_EQ(result.status, 0);
    }
    // The whole file as written, byte for byte (fixed header time).
    static QByteArray Bytes()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        EXPECT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        GedcomWriteSettings settings;
        settings.now = QDateTime(QDate(2020, 1, 1), QTime(12, 0));
        EXPECT_TRUE(WriteGedcomTree(stream, settings));
        stream.close();
        return buffer.data();
    }
    // The open file as a save writes it, without the header and the change
    // stamps (a merge stamps what it changed).
    static QString TreeText()
    {
        QStringList out;
        bool skip = false;
        int skipBelow = -1;
        for (const QString &line : QString::fromUtf8(Bytes()).split(QStringLiteral("\r\n"))) {
            if (line.isEmpty())
                continue;
            const int level = line.section(u' ', 0, 0).toInt();
            if (level == 0)
                skip = line == QLatin1String("0 HEAD");
            if (skipBelow >= 0 && level > skipBelow)
                continue;
            skipBelow = -1;
            if (line.section(u' ', 1, 1) == QLatin1String("CHAN")) {
                skipBelow = level;
                continue;
            }
            if (!skip)
                out << line;
        }
        return out.join(u'\n');
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    static QString Xref(const CRecordNode *r) { return r ? GedcomXrefOf(r) : QStringLiteral("-"); }
    // The rows of a kind as "current=incoming" cross-references ("-" for none).
    static QStringList Rows(const CMergeSession &s, int kind)
    {
        QStringList rows;
        for (const CMrgPair *p : s.Pairs(kind))
            rows << Xref(p->current) + u'=' + Xref(p->incoming);
        return rows;
    }
    // The nth record of a kind in the incoming file.
    static CRecordNode *Incoming(const CMergeSession &s, int kind, int nth)
    {
        CDataNode *n = s.IncomingRoot(kind) ? s.IncomingRoot(kind)->GetFirstChild() : nullptr;
        while (n && nth-- > 0)
            n = n->GetNextSibling();
        return static_cast<CRecordNode *>(n);
    }

    QTemporaryDir m_reports;
};

}   // namespace MergeTest
