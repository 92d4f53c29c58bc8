// Several file readers make the nodes of distinct records at once, each on its
// own thread: node classes made through the node factory, values set from
// GEDCOM lines (dates of every form, names, places, ages, addresses, notes
// continued over several lines), record ids and change stamps, and the schema
// asked for the types all the while. Each thread's records must come out
// exactly as a run on one thread makes them, and the shared counters must
// count every record.

#include "model/dates/calendar.h"
#include "model/gedcom/changestamp.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/filenode.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/records/noterec.h"
#include "model/records/objrec.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tests/nullsink_fixture.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/values/agenode.h"
#include "model/values/agevalue.h"
#include "model/values/atomnode.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/values/namenode.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"

#include "nodeclass_saver.h"
#include "schema_testutil.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace ConcurrentNodesTest {

// ---------------------------------------------------------------------------
// The node and text pools serve several threads, each within a
// CNodePoolScope, and the buffer that gathers a field's continuation lines is
// one per thread. The lock below stays for a check that wants the old single
// thread use back (set either switch false): whatever takes memory from the
// pools or gives it back, and every use of the continuation buffer, then runs
// under one lock.
constexpr bool kPoolsServeThreads = true;
constexpr bool kBufferPerThread = true;

std::recursive_mutex &SharedLock()
{
    static std::recursive_mutex lock;
    return lock;
}

class ScopedShared
{
public:
    explicit ScopedShared(bool needed) : m_locked(needed)
    {
        if (m_locked)
            SharedLock().lock();
    }
    ~ScopedShared()
    {
        if (m_locked)
            SharedLock().unlock();
    }
    ScopedShared(const ScopedShared &) = delete;
    ScopedShared &operator=(const ScopedShared &) = delete;

private:
    bool m_locked;
};

// Around pool use: allocation, text stores, freeing.
struct PoolGuard : ScopedShared
{
    PoolGuard() : ScopedShared(!kPoolsServeThreads) {}
};
// Around continuation lines (they use the buffer and store text).
struct BufferGuard : ScopedShared
{
    BufferGuard() : ScopedShared(!kPoolsServeThreads || !kBufferPerThread) {}
};

// The node factory's creation functions for the classes the records below
// use: the node's memory comes from the pool under the lock, its constructor
// runs outside it (constructors count records and set tree flags).
template <class T>
CDataNode *MakeNode()
{
    void *place;
    {
        PoolGuard guard;
        place = T::operator new(sizeof(T));
    }
    return ::new (place) T;
}

struct WrappedClass
{
    const char *name;
    NodeFactory::CreateFn fn;
};

const WrappedClass kWrapped[] = {
    {"CRecordNode", &MakeNode<CRecordNode>},     {"CComplexNode", &MakeNode<CComplexNode>},
    {"CPlainTextNode", &MakeNode<CPlainTextNode>}, {"CIndRec", &MakeNode<CIndRec>},
    {"CFamRec", &MakeNode<CFamRec>},             {"CNoteRec", &MakeNode<CNoteRec>},
    {"CObjRec", &MakeNode<CObjRec>},             {"CNameNode", &MakeNode<CNameNode>},
    {"CEditNode", &MakeNode<CEditNode>},         {"CEditMultiNode", &MakeNode<CEditMultiNode>},
    {"CEditRichNode", &MakeNode<CEditRichNode>}, {"CNoteTextNode", &MakeNode<CNoteTextNode>},
    {"CSexNode", &MakeNode<CSexNode>},           {"CEnumNode", &MakeNode<CEnumNode>},
    {"CDateNode", &MakeNode<CDateNode>},         {"CPlaceNode", &MakeNode<CPlaceNode>},
    {"CAgeNode", &MakeNode<CAgeNode>},           {"CAddressNode", &MakeNode<CAddressNode>},
    {"CObjNode", &MakeNode<CObjNode>},           {"CFileNode", &MakeNode<CFileNode>},
    {"CFormatNode", &MakeNode<CFormatNode>},
};

// ---------------------------------------------------------------------------
// The values, as a file gives them.

const char *const kDates[] = {
    "1 JAN 1900",           "ABT 1850",          "BET 1 MAR 1900 AND 5 APR 1901", "FROM 1900 TO 1910",
    "@#DJULIAN@ 11 FEB 1731/32", "@#DHEBREW@ 1 TSH 5660", "@#DFRENCH R@ 1 VEND 10", "20.05.2000",
    "5/3/1900",             "13/25/1900",        "INT 1900 (census)",             "(just a phrase)",
    "1 JAN 100 B.C.",       "31 FEB 1900",       "EST 1700",                      "AFT 1750",
    "BEF 1 DEC 1800",       "1 Jan. 1900",       "about 1850",                    "CAL 1 MAY 1820",
    "1637/8",               "MAR 1901",          "a@@b 1900",                     "13 25 1900",
};

const char *const kNames[] = {
    "John /Smith/",      "  Mary  /Jones/ ", "Anne /de la/ /Cruz/", "/Surname/",
    "Jean-Luc Picard",   "Zo\xc3\xab /M\xc3\xbcller/", "O'Brien /Mc@@Gee/ Jr.", "",
};

// Latin-1 bytes, as the reader hands a line it did not need to decode.
const char *const kPlaces[] = {
    "M\xfcnchen, Bayern, Deutschland", "Springfield, Illinois, USA", "a @@ b", "Paris",
};

const char *const kAges[] = {"< 30y 6m", "CHILD", "INFANT", "STILLBORN", "> 2y 3m 4d", "12", "unknown", "0y"};

struct Continued
{
    const char *head;
    const char *lines[3];
    int kinds[3];   // 1 CONC, 2 CONT, 0 end
};

const Continued kAddresses[] = {
    {"1 Main Street", {"Springfield", "USA", nullptr}, {2, 2, 0}},
    {"Flat 2", {", 3 High St", "London", nullptr}, {1, 2, 0}},
    {"", {"PO Box 7", nullptr, nullptr}, {2, 0, 0}},
};

const Continued kNotes[] = {
    {"A note with @@ in it", {" and more", "a second line", "@@ at the start"}, {1, 2, 2}},
    {"Short", {nullptr, nullptr, nullptr}, {0, 0, 0}},
    {"", {"only continued", " then joined", nullptr}, {2, 1, 0}},
};

const Continued kDatePhrases[] = {
    {"INT 1850 (about the time of the", {" great flood)", nullptr, nullptr}, {1, 0, 0}},
    {"(a phrase", {"over two lines)", nullptr, nullptr}, {2, 0, 0}},
};

const char *const kSexes[] = {"M", "F", "U", "X", ""};
const char *const kFormats[] = {"jpg", "PNG", "wav", "pdf", "other"};

template <class T, std::size_t N>
const T &Pick(const T (&table)[N], int i)
{
    return table[std::size_t(i) % N];
}

// ---------------------------------------------------------------------------
// Making records as a reader does, and writing down what they hold.

constexpr int kThreads = 4;
constexpr int kIndividuals = 240;
constexpr int kOthers = 60;   // families, notes and media records each

struct Types
{
    const CTypeNode *indi = nullptr, *fam = nullptr, *note = nullptr, *obje = nullptr;
    const CTypeNode *name = nullptr, *sex = nullptr, *birt = nullptr, *resi = nullptr;
    const CTypeNode *noteLink = nullptr, *mediaLink = nullptr;
};

Types FindTypes(const CSchema &schema)
{
    Types t;
    t.indi = schema.RecordType(0);
    t.fam = schema.RecordType(1);
    t.note = schema.RecordType(2);
    t.obje = schema.RecordType(7);
    if (t.indi) {
        t.name = t.indi->FindChildByTag(QStringLiteral("NAME"));
        t.sex = t.indi->FindChildByTag(QStringLiteral("SEX"));
        t.birt = t.indi->FindChildByTag(QStringLiteral("BIRT"));
        t.resi = t.indi->FindChildByTag(QStringLiteral("RESI"));
        t.noteLink = t.indi->FindChildByTag(QStringLiteral("NOTE"));
        t.mediaLink = t.indi->FindChildByTag(QStringLiteral("OBJE"));
    }
    return t;
}

// What one thread made and saw.
struct Batch
{
    std::vector<CRecordNode *> records;
    QStringList dumps;
    bool monthFlagAtStart = true;
    bool monthFlagAtEnd = false;
};

class Maker
{
public:
    Maker(const Types &types, int thread, const QTimeZone &zone) : m_t(types), m_thread(thread), m_clock(zone, &Days()) {}

    void Run(Batch *out)
    {
        out->monthFlagAtStart = g_bMonthOutOfRange;
        for (int i = 0; i < kIndividuals; ++i)
            Keep(out, MakeIndividual(i));
        for (int i = 0; i < kOthers; ++i) {
            Keep(out, MakeFamily(i));
            Keep(out, MakeNoteRecord(i));
            Keep(out, MakeMediaRecord(i));
        }
        out->monthFlagAtEnd = g_bMonthOutOfRange;
        CDateNode::ForgetReadLine();
    }

private:
    void Keep(Batch *out, CRecordNode *record)
    {
        out->records.push_back(record);
        QString text;
        Dump(record, 0, text);
        out->dumps.append(text);
    }

    // Ids as a file gives them: distinct over the threads, each above the last.
    int IdOf(int i) const { return i * kThreads + m_thread + 1; }

    CRecordNode *MakeRecord(const CTypeNode *type, int id, int i)
    {
        auto *record = dynamic_cast<CRecordNode *>(NodeFactory::CreateForType(type));
        if (!record)
            return nullptr;
        record->SetRecordId(id);
        const QDate day(1995 + i % 31, 1 + i % 12, 1 + (i * 7) % 28);
        record->SetChangeSecs(m_clock.SecsOf(day, QTime(i % 24, (i * 13) % 60, (i * 29) % 60)));
        return record;
    }

    // A child of the type, linked after `after` (first when null).
    static CDataNode *Add(CDataNode *parent, const CTypeNode *type, CDataNode *after)
    {
        if (!parent || !type)
            return nullptr;
        CDataNode *node = NodeFactory::CreateForType(type);
        if (node)
            parent->LinkChildAfter(node, after);
        return node;
    }

    static CDataNode *AddChild(CDataNode *parent, const char *tag, CDataNode *after)
    {
        if (!parent || !parent->GetFieldType())
            return nullptr;
        return Add(parent, parent->GetFieldType()->FindChildByTag(QString::fromLatin1(tag)), after);
    }

    // A stored text: the value goes into the text pool.
    static void SetText(CDataNode *node, const QString &value)
    {
        if (!node)
            return;
        PoolGuard guard;
        node->SetFromGedcomValue(value);
    }

    static void Continue(CDataNode *node, const Continued &c)
    {
        if (!node)
            return;
        BufferGuard guard;
        CLoadBuffer::Batch batch;
        for (int k = 0; k < 3 && c.kinds[k]; ++k)
            node->AppendContinuation(QString::fromUtf8(c.lines[k]), c.kinds[k]);
    }

    CRecordNode *MakeIndividual(int i)
    {
        CRecordNode *indi = MakeRecord(m_t.indi, IdOf(i), i);
        if (!indi)
            return nullptr;
        CDataNode *last = nullptr;
        if (CDataNode *name = Add(indi, m_t.name, last)) {
            last = name;
            SetText(name, QString::fromUtf8(Pick(kNames, i)));
            SetText(AddChild(name, "GIVN", nullptr), QStringLiteral("Given%1").arg(i));
        }
        if (CDataNode *sex = Add(indi, m_t.sex, last)) {
            last = sex;
            sex->SetFromGedcomValue(QString::fromLatin1(Pick(kSexes, i)));   // an index, no text
        }
        if (CDataNode *birt = Add(indi, m_t.birt, last)) {
            last = birt;
            CDataNode *date = AddChild(birt, "DATE", nullptr);
            if (date)   // a date keeps no pooled text: parsed outside the lock
                date->SetFromGedcomValue(QString::fromLatin1(Pick(kDates, i)));
            CDataNode *plac = AddChild(birt, "PLAC", date);
            if (auto *place = dynamic_cast<CPlainTextNode *>(plac)) {
                PoolGuard guard;
                place->AssignGedcomBytes(QByteArrayView(Pick(kPlaces, i)));
            }
            CDataNode *age = AddChild(birt, "AGE", plac);
            if (auto *a = dynamic_cast<CPlainTextNode *>(age)) {
                PoolGuard guard;
                a->AssignGedcomView(QString::fromLatin1(Pick(kAges, i)));
            }
        }
        if (CDataNode *resi = Add(indi, m_t.resi, last)) {
            last = resi;
            CDataNode *date = AddChild(resi, "DATE", nullptr);
            if (date) {
                const Continued &phrase = Pick(kDatePhrases, i);
                date->SetFromGedcomValue(QString::fromLatin1(phrase.head));
                Continue(date, phrase);
            }
            CDataNode *addr = AddChild(resi, "ADDR", date);
            const Continued &address = Pick(kAddresses, i);
            SetText(addr, QString::fromUtf8(address.head));
            Continue(addr, address);
        }
        // The inline form of the note link: its twin type.
        if (CDataNode *note = Add(indi, m_t.noteLink ? m_t.noteLink->InlineTwin() : nullptr, last)) {
            last = note;
            const Continued &text = Pick(kNotes, i);
            SetText(note, QString::fromUtf8(text.head));
            Continue(note, text);
        }
        if (i % 3 == 0) {
            if (CDataNode *obj = Add(indi, m_t.mediaLink ? m_t.mediaLink->InlineTwin() : nullptr, last)) {
                CDataNode *file = AddChild(obj, "FILE", nullptr);
                SetText(file, QStringLiteral("photo%1.%2").arg(i).arg(QString::fromLatin1(Pick(kFormats, i))));
                SetText(AddChild(file, "FORM", nullptr), QString::fromLatin1(Pick(kFormats, i)));
            }
        }
        return indi;
    }

    CRecordNode *MakeFamily(int i)
    {
        CRecordNode *fam = MakeRecord(m_t.fam, IdOf(i), i);
        if (fam) {
            CDataNode *stat = AddChild(fam, "_STAT", nullptr);
            if (stat)
                stat->SetFromGedcomValue(i % 2 ? QStringLiteral("DIVORCED") : QStringLiteral("separated "));
        }
        return fam;
    }

    CRecordNode *MakeNoteRecord(int i)
    {
        auto *note = dynamic_cast<CNoteRec *>(MakeRecord(m_t.note, IdOf(i), i));
        if (!note)
            return note;
        const Continued &text = Pick(kNotes, i + 1);
        PoolGuard guard;   // the head line's text and its continuations are stored
        note->SetFromGedcomValue(QString::fromUtf8(text.head));
        for (int k = 0; k < 3 && text.kinds[k]; ++k)
            note->AppendContinuation(QString::fromUtf8(text.lines[k]), text.kinds[k]);
        note->CommitLoadedText();
        return note;
    }

    CRecordNode *MakeMediaRecord(int i)
    {
        CRecordNode *obje = MakeRecord(m_t.obje, IdOf(i), i);
        if (obje) {
            CDataNode *file = AddChild(obje, "FILE", nullptr);
            SetText(file, QStringLiteral("scan%1.jpg").arg(i));
            SetText(AddChild(file, "FORM", nullptr), QString::fromLatin1(Pick(kFormats, i + 1)));
            if (CDataNode *date = AddChild(obje, "_DATE", file))
                date->SetFromGedcomValue(QString::fromLatin1(Pick(kDates, i + 5)));
        }
        return obje;
    }

    // One line per node: depth, class, type and what the schema says of it,
    // then the value.
    static void Dump(const CDataNode *node, int depth, QString &out)
    {
        if (!node) {
            out += QStringLiteral("<none>\n");
            return;
        }
        const CTypeNode *type = node->GetFieldType();
        out += QStringLiteral("%1 %2 %3").arg(depth).arg(QString::fromLatin1(node->GetClassName())).arg(node->GetTypeId());
        if (type) {
            out += QStringLiteral(" %1 vt%2 twin%3 min%4 custom%5 kind%6 class%7")
                       .arg(type->Tag())
                       .arg(type->ValueType())
                       .arg(type->TwinForm())
                       .arg(type->MinCount())
                       .arg(int(type->IsCustomTag()))
                       .arg(type->GetRecordKind())
                       .arg(int(NodeFactory::Lookup(type->DataClassName()) != nullptr));
            if (const CTypeNode *target = type->LinkTarget())
                out += QStringLiteral(" ->") + target->Tag();
            if (const CTypeNode *twin = type->InlineTwin())
                out += QStringLiteral(" twin:") + twin->Tag();
        }
        if (const auto *record = dynamic_cast<const CRecordNode *>(node)) {
            out += QStringLiteral(" id%1 kind%2 stamp%3")
                       .arg(record->GetRecordId())
                       .arg(record->GetRecordKind())
                       .arg(record->GetChangeSecs());
        } else if (const auto *date = dynamic_cast<const CDateNode *>(node)) {
            QString display;
            date->GetDisplayText(display, 0);
            out += QStringLiteral(" [%1] {%2} k%3").arg(date->ToGedcom(), display).arg(date->GetKind());
        } else if (const auto *age = dynamic_cast<const CAgeNode *>(node)) {
            CAgeValue value;
            const bool ok = age->GetAge(&value);
            out += QStringLiteral(" [%1] age%2 {%3}").arg(age->GetValue()).arg(int(ok)).arg(ok ? AgeValueText(value) : QString());
        } else if (!dynamic_cast<const CComplexNode *>(node)) {
            QString display;
            node->GetDisplayText(display, 0);
            out += QStringLiteral(" [%1]").arg(display);
        }
        out += u'\n';
        for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
            Dump(c, depth + 1, out);
    }

    const Types &m_t;
    const int m_thread;
    // The days the readers' clocks met, shared as the readers of one file share them.
    static CSharedDayOffsets &Days()
    {
        static CSharedDayOffsets days;
        return days;
    }
    CLocalStampClock m_clock;   // one per reader, as each reader keeps its own
};

void FreeBatch(Batch &batch)
{
    PoolGuard guard;
    for (CRecordNode *record : batch.records)
        delete record;
    batch.records.clear();
}

// Every class name met in the records, and the data class of every type met
// with the function that makes it, so that the test knows no node was made
// outside the wrapped creation functions.
void CollectClasses(const CDataNode *node, QSet<QString> *names, QHash<QString, NodeFactory::CreateFn> *makers)
{
    if (!node)
        return;
    names->insert(QString::fromLatin1(node->GetClassName()));
    if (const CTypeNode *type = node->GetFieldType())
        makers->insert(type->DataClassName(), NodeFactory::Lookup(type->DataClassName()));
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
        CollectClasses(c, names, makers);
}

class ConcurrentNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadFile(SchemaTest::BuiltSchemaPath(), &error)) << error.toStdString();
        for (const WrappedClass &c : kWrapped)
            m_saved.Save(c.name);
        m_savedLinkSink = &GetGedcomLinkSink();
        ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));   // registers the tree's classes
        RegisterStandardNodeClasses();
        RegisterRecordNodeClasses();
        RegisterFileNodeClasses();
        for (const WrappedClass &c : kWrapped)
            NodeFactory::Register(QString::fromLatin1(c.name), c.fn);
        m_types = FindTypes(*m_schema);
        RecordIdCounters::Reset();
    }
    void TearDown() override
    {
        for (Batch &b : m_reference)
            FreeBatch(b);
        for (Batch &b : m_concurrent)
            FreeBatch(b);
        RecordIdCounters::Reset();
        FreeDataTree();
        SetGedcomLinkSink(m_savedLinkSink);
        m_saved.Restore();
        m_schema.reset();
    }

    FixtureSinks::NullSink m_sink;
    std::unique_ptr<CSchema> m_schema;
    SavedNodeClasses m_saved;
    CGedcomLinkSink *m_savedLinkSink = nullptr;
    Types m_types;
    Batch m_reference[kThreads];
    Batch m_concurrent[kThreads];
};

// Each thread's records (individuals with names, sex, a birth's date, place
// and age, a residence's continued date phrase and address, a continued
// inline note and a media object; families; note records continued over
// lines; media records) hold exactly what one thread alone makes of the same
// lines; every record is counted, the highest id of each kind is the highest
// given, and a date read leniently on a reader thread leaves the flag of the
// user-interface thread alone.
TEST_F(ConcurrentNodes, FourReaderThreads_MakeWhatOneThreadMakes)
{
    ASSERT_TRUE(m_types.indi && m_types.fam && m_types.note && m_types.obje);
    ASSERT_TRUE(m_types.name && m_types.sex && m_types.birt && m_types.resi);
    ASSERT_TRUE(m_types.noteLink && m_types.noteLink->InlineTwin());
    ASSERT_TRUE(m_types.mediaLink && m_types.mediaLink->InlineTwin());
    const QTimeZone zone("Europe/Berlin");
    ASSERT_TRUE(zone.isValid()) << "no zone data";

    // One thread, each reader's share in turn.
    for (int t = 0; t < kThreads; ++t) {
        Maker maker(m_types, t, zone);
        maker.Run(&m_reference[t]);
    }
    QSet<QString> classes;
    QHash<QString, NodeFactory::CreateFn> makers;
    for (const Batch &b : m_reference)
        for (const CRecordNode *record : b.records)
            CollectClasses(record, &classes, &makers);
    QSet<QString> wrapped;
    QSet<NodeFactory::CreateFn> wrappedFns;
    for (const WrappedClass &c : kWrapped) {
        wrapped.insert(QString::fromLatin1(c.name));
        wrappedFns.insert(c.fn);
    }
    for (const QString &name : classes)
        EXPECT_TRUE(wrapped.contains(name)) << "made outside the guarded creation: " << name.toStdString();
    for (auto it = makers.cbegin(); it != makers.cend(); ++it)
        EXPECT_TRUE(wrappedFns.contains(it.value())) << "made outside the guarded creation: " << it.key().toStdString();
    for (const char *must : {"CIndRec", "CFamRec", "CNoteRec", "CObjRec", "CNameNode", "CSexNode", "CDateNode",
                             "CPlaceNode", "CAgeNode", "CAddressNode", "CObjNode", "CFormatNode"})
        EXPECT_TRUE(classes.contains(QString::fromLatin1(must))) << must;
    ASSERT_EQ(m_reference[0].records.size(), std::size_t(kIndividuals + 3 * kOthers));
    for (const Batch &b : m_reference)
        for (const CRecordNode *record : b.records)
            ASSERT_NE(record, nullptr);

    const int individuals = CIndRec::GetLiveCount();
    const int families = CFamRec::GetLiveCount();
    const int media = CObjRec::GetMediaRecordCount();
    RecordIdCounters::Reset();
    GetDataTreeFlags().inRecordMedia = false;
    g_bMonthOutOfRange = false;

    // The same on four threads at once.
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([this, t, &zone] {
                CNodePoolScope pools;
                Maker maker(m_types, t, zone);
                maker.Run(&m_concurrent[t]);
            });
        for (std::thread &th : threads)
            th.join();
    }

    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(m_concurrent[t].dumps.size(), m_reference[t].dumps.size());
        for (qsizetype r = 0; r < m_reference[t].dumps.size(); ++r)
            ASSERT_EQ(m_concurrent[t].dumps[r].toStdString(), m_reference[t].dumps[r].toStdString()) << "record " << r;
        // A thread's own flag: clear when it started, raised by "13 25 1900".
        EXPECT_FALSE(m_concurrent[t].monthFlagAtStart);
        EXPECT_TRUE(m_concurrent[t].monthFlagAtEnd);
    }
    EXPECT_FALSE(g_bMonthOutOfRange);
    EXPECT_EQ(CIndRec::GetLiveCount(), individuals + kThreads * kIndividuals);
    EXPECT_EQ(CFamRec::GetLiveCount(), families + kThreads * kOthers);
    EXPECT_EQ(CObjRec::GetMediaRecordCount(), media + kThreads * kOthers);
    for (const int kind : {0, 1, 2, 7}) {
        const int count = kind == 0 ? kIndividuals : kOthers;
        EXPECT_EQ(RecordIdCounters::GetHighest(kind), count * kThreads) << "kind " << kind;
    }
    EXPECT_TRUE(GetDataTreeFlags().inRecordMedia);

    for (Batch &b : m_concurrent)
        FreeBatch(b);
    EXPECT_EQ(CIndRec::GetLiveCount(), individuals);
    EXPECT_EQ(CFamRec::GetLiveCount(), families);
    EXPECT_EQ(CObjRec::GetMediaRecordCount(), media);
}

// The highest id of a kind is only ever raised, and not from an exhausted
// (negative) counter, whichever thread gives which id when.
TEST(RecordIdCountersRaise, ManyThreads_KeepTheHighest)
{
    struct Case
    {
        int start;
        int expected;
    };
    const Case cases[] = {{0, 4000}, {5000, 5000}, {-1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        RecordIdCounters::Reset();
        RecordIdCounters::SetHighest(3, c.start);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 1000; ++i)
                    RecordIdCounters::RaiseHighest(3, i * kThreads + t + 1);
            });
        for (std::thread &th : threads)
            th.join();
        EXPECT_EQ(RecordIdCounters::GetHighest(3), c.expected);
        RecordIdCounters::RaiseHighest(-1, 10);   // no kind: nothing happens
        RecordIdCounters::RaiseHighest(kRecordKindCount, 10);
    }
    RecordIdCounters::Reset();
}

// A registration changed after a thread made nodes is seen by that thread's
// next creation (each thread keeps its own class cache).
TEST_F(ConcurrentNodes, RegistrationChange_ReachesEveryThreadsCache)
{
    const CTypeNode *sex = m_types.sex;
    ASSERT_TRUE(sex);
    auto classOnThread = [sex] {
        QString name;
        std::thread th([&] {
            std::unique_ptr<CDataNode> first(NodeFactory::CreateForType(sex));
            name = QString::fromLatin1(first ? first->GetClassName() : "null");
        });
        th.join();
        return name;
    };
    // A worker thread that lives across the change, as a pooled reader does.
    QString before, after;
    std::mutex m;
    std::condition_variable cv;
    int stage = 0;
    std::thread worker([&] {
        {
            std::unique_ptr<CDataNode> n(NodeFactory::CreateForType(sex));
            before = QString::fromLatin1(n ? n->GetClassName() : "null");
        }
        std::unique_lock<std::mutex> lock(m);
        stage = 1;
        cv.notify_all();
        cv.wait(lock, [&] { return stage == 2; });
        lock.unlock();
        std::unique_ptr<CDataNode> n(NodeFactory::CreateForType(sex));
        after = QString::fromLatin1(n ? n->GetClassName() : "null");
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return stage == 1; });
        NodeFactory::Register(sex->DataClassName(), &MakeNode<CEnumNode>);
        stage = 2;
        cv.notify_all();
    }
    worker.join();
    EXPECT_EQ(before, QStringLiteral("CSexNode"));
    EXPECT_EQ(after, QStringLiteral("CEnumNode"));
    EXPECT_EQ(classOnThread(), QStringLiteral("CEnumNode"));
}

} // namespace ConcurrentNodesTest
