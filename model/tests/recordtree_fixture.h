#pragma once

// Fixture of the record-tree tests: a small schema (header, family, individual
// with names, two facts, family links), the record tree built on it with a
// recording sink, and a link node class standing in for the link fields.

#include "model/values/valuenode.h"
#include "model/tests/fixture_typeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include "nodeclass_saver.h"
#include "schema_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TreeTest {

using namespace FixtureTypeId;

// Type ids of the fixture schema (those of the program's schema).
enum : int {
    kFileId = 3150,
    kHusb = 3066,
    kWife = 3130,
    kChil = 3029,
    kMarr = 3075,
    kBirt = 3019,
    kDeat = 3043,
    kDate = 3042,
    kPlac = 3096,
    kFamc = 3056,
    kFams = 3058,
    kChan = 3027,
    kSour = 3115,
    kNoteInline = 3085,
};

// A link field: points at a record. Registered under the link classes of the
// schema for the fixture's lifetime.
class TestLinkNode : public CDataNode
{
public:
    const char *GetClassName() const override { return "TestLinkNode"; }
    CRecordNode *GetLinkedRecord() const override { return m_target; }
    bool IsLinkType() const override { return true; }
    bool IsEmpty() const override { return m_target == nullptr; }
    bool CopyValueFrom(const CDataNode *other) override
    {
        auto *link = dynamic_cast<const TestLinkNode *>(other);
        m_target = link ? link->m_target : nullptr;
        return link != nullptr;
    }
    int GetDisplayText(QString &out, int mode = 0) const override
    {
        out = m_target ? QStringLiteral("@%1@").arg(m_target->GetRecordId()) : QString();
        return int(out.size());
    }
    // Points the link at a record as an edit.
    void SetTarget(CRecordNode *record)
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CUndoLog::RecordNodeEdit(this);
        MarkChanged();
        m_target = record;
    }

private:
    CRecordNode *m_target = nullptr;   // not owned
};

struct SinkEvent
{
    BroadcastHint hint;
    int deletedWaiting;   // size of the deleted-nodes list during the broadcast
};

class RecordingSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint hint, void *, bool) override
    {
        events.push_back({hint, int(GetDeletedNodeList().size())});
    }
    std::vector<BroadcastHint> Hints() const
    {
        std::vector<BroadcastHint> h;
        for (const SinkEvent &e : events)
            h.push_back(e.hint);
        return h;
    }
    std::vector<SinkEvent> events;
};

inline QByteArray FixtureSchema()
{
    using SchemaTest::PlainBuilder;
    const QString rec = QStringLiteral("Record");
    PlainBuilder b;
    b.Def(0, "HEAD", kHead, rec)
        .Def(1, "_FILEID", kFileId, "Edit");
    b.Def(0, "FAM", kFam, rec)
        .Def(1, "HUSB", kHusb, "Assoc", {}, 0, 1, "INDI")
        .Def(1, "WIFE", kWife, "Assoc", {}, 0, 1, "INDI")
        .Def(1, "CHIL", kChil, "AssocChil", {}, 0, -1, "INDI")
        .Def(1, "MARR", kMarr, "Complex", "E", 0, -1)
        .Def(2, "DATE", kDate, "Date")
        .Def(2, "PLAC", kPlac, "Edit");
    b.Def(0, "INDI", kIndi, rec)
        .Def(1, "NAME", kName, "Name", {}, 0, -1)
        .Def(1, "SEX", kSex, "Edit")
        .Def(1, "BIRT", kBirt, "Complex", "E", 0, -1)
        .Def(2, "DATE", kDate, "Date")
        .Def(2, "PLAC", kPlac, "Edit")
        .Def(2, "SOUR", kSour, "Complex", {}, 0, -1)
        .Def(1, "DEAT", kDeat, "Complex", "E", 0, -1)
        .Def(2, "DATE", kDate, "Date")
        .Def(2, "PLAC", kPlac, "Edit")
        .Def(2, "SOUR", kSour, "Complex", "U", 0, -1)
        .Def(1, "FAMC", kFamc, "AssocFamc", {}, 0, -1, "FAM")
        .Def(1, "FAMS", kFams, "Assoc", {}, 0, -1, "FAM")
        .Def(1, "CHAN", kChan, "Complex")
        .Def(2, "NOTE", kNoteInline, "Edit");
    b.Def(0, "SUBM", kSubm, rec)
        .Def(1, "NAME", kName, "Edit");
    return b.End();
}

class RecordTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadPlain(FixtureSchema(), &error)) << error.toStdString();
        CUndoLog::SetMaxLevels(50);
        RegisterStandardNodeClasses();   // a bare tree: value and date classes too
        ASSERT_TRUE(InitDataTree(&sink, m_schema.get()));
        // The value classes that other parts of the library register are
        // replaced by plain nodes, so that these tests see only the tree.
        for (const char *name : kOverridden) {
            m_saved.Save(name);
            const bool link = QByteArray(name).startsWith("CAssoc");
            if (link)
                RegisterNodeClass<TestLinkNode>(QString::fromLatin1(name));
            else
                RegisterNodeClass<CPlainTextNode>(QString::fromLatin1(name));
        }
        RegisterNodeClass<TestLinkNode>(QStringLiteral("TestLinkNode"));
        m_liveAtStart = GetNodePoolStats().liveNodes;
    }

    void TearDown() override
    {
        FreeDataTree();
        m_saved.Restore();
        m_schema.reset();
    }

    const CTypeNode *RecordType(int kind) const { return m_schema->RecordType(kind); }
    CDataNode *Root(int kind) const { return CDataNode::GetRecordRoot(kind); }

    // A new individual (as an edit in the open step, if any).
    CRecordNode *AddIndividual(const QString &name = QString())
    {
        CDataNode *n = Root(0)->AddChild();
        EXPECT_NE(n, nullptr);
        if (n && !name.isEmpty())
            n->SetChildText(kName, name);
        return static_cast<CRecordNode *>(n);
    }
    CRecordNode *AddFamily()
    {
        return static_cast<CRecordNode *>(Root(1)->AddChild());
    }
    // A fact with a date and a place.
    CDataNode *AddFact(CDataNode *owner, int typeId, const QString &date, const QString &place)
    {
        CDataNode *fact = owner->AddChildOfType(typeId);
        EXPECT_NE(fact, nullptr);
        if (!fact)
            return nullptr;
        if (!date.isEmpty())
            fact->SetChildText(kDate, date);
        if (!place.isEmpty())
            fact->SetChildText(kPlac, place);
        return fact;
    }
    TestLinkNode *Link(CDataNode *owner, int typeId, CRecordNode *target)
    {
        auto *link = dynamic_cast<TestLinkNode *>(owner->AddChildOfType(typeId));
        EXPECT_NE(link, nullptr);
        if (link)
            link->SetTarget(target);
        return link;
    }
    static QString Text(const CDataNode *node)
    {
        QString out;
        if (node)
            node->GetDisplayText(out, 0);
        return out;
    }
    static QString ChildText(const CDataNode *node, int typeId)
    {
        return node ? Text(node->FindChild(typeId)) : QString();
    }

    RecordingSink sink;
    std::unique_ptr<CSchema> m_schema;
    quint64 m_liveAtStart = 0;   // pooled nodes right after InitDataTree

private:
    static constexpr const char *kOverridden[] = {"CAssocNode", "CAssocChilNode", "CAssocFamcNode",
                                                  "CEditNode", "CDateNode", "CNameNode"};
    SavedNodeClasses m_saved;
};

} // namespace TreeTest
