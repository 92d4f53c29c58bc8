#include "model/relations/relcachegraph.h"

#include "core/uthugepages.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/records/linking.h"
#include "model/values/enumnode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordchunks.h"
#include "model/schema/schematypeids.h"

#include <algorithm>
#include <atomic>

namespace {

enum : int {
    kRecordIndividuals = 0,
    kRecordFamilies = 1,
};

int EnumIndexOf(const CDataNode *node)
{
    if (auto *e = dynamic_cast<const CEnumNode *>(node))
        return e->GetIndex();
    return -1;
}

int ReadSex(const CDataNode *record)
{
    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() != TypeId::SEX || c->IsEmpty())
            continue;
        int index = EnumIndexOf(c);
        if (!dynamic_cast<const CEnumNode *>(c)) {
            // Plain text fields (schemas without the sex enumeration).
            QString t;
            c->GetDisplayText(t);
            t = t.trimmed().toUpper();
            index = t.startsWith(QLatin1Char('M')) ? 0 : t.startsWith(QLatin1Char('F')) ? 1 : 2;
        }
        return index == 0 ? CRelGraph::kMale : index == 1 ? CRelGraph::kFemale : CRelGraph::kUnknown;
    }
    return CRelGraph::kUnknown;
}

// Partner slots: the first two partner links; a WIFE link before a HUSB link
// swaps, a lone WIFE partner sits in the wife slot.
void AssignSlots(CRelGraph::Family &f, const std::pair<qint32, bool> *links, std::size_t count)
{
    if (count == 1) {
        (links[0].second ? f.husband : f.wife) = links[0].first;
    } else if (count >= 2) {
        f.husband = links[0].first;
        f.wife = links[1].first;
        if (!links[0].second && links[1].second)
            std::swap(f.husband, f.wife);
    }
}

// An array of `count` default entries, its memory asked for as huge pages.
template <typename T>
void SizeArray(std::vector<T> &array, std::size_t count)
{
    array.clear();
    array.reserve(count);
    UtAdviseHugePages(array.data(), count * sizeof(T));
    array.resize(count);
}

// A record's range into an array moved by where its part of the array begins.
void MoveRange(qint32 &begin, qint32 &end, qint32 by)
{
    begin += by;
    end += by;
}

} // namespace

std::shared_ptr<const CRelGraph::RecordIds> CRelGraph::IndexRecords(const std::vector<const CRecordNode *> &records,
                                                                     const std::vector<int> &recordIds)
{
    auto ids = std::make_shared<RecordIds>();
    // Ids far above the count (a file numbered with gaps) stay out of the
    // array: it never takes more than a few times the records' own room.
    // Records are placed in the order given, nulls (id 0) included.
    const std::size_t limit = records.size() * 4 + 1024;
    std::size_t highest = 0;
    for (const int id : recordIds)
        if (id > 0 && std::size_t(id) < limit)
            highest = std::max(highest, std::size_t(id));
    ids->byId.assign(records.empty() ? 0 : highest + 1, -1);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i])
            continue;   // graphs built in code
        const int id = recordIds[i];
        if (id > 0 && std::size_t(id) <= highest && ids->byId[std::size_t(id)] < 0)
            ids->byId[std::size_t(id)] = qint32(i);
        else
            ids->others.insert(records[i], qint32(i));
    }
    return ids;
}

void CRelGraph::IndexAll(const std::vector<int> *personIds, const std::vector<int> *familyIds)
{
    auto index = [](const auto &entries, const std::vector<int> *known) {
        std::vector<const CRecordNode *> records;
        records.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            records.push_back(entries[i].record);
        std::vector<int> ids;
        if (!known)
            for (const CRecordNode *r : records)
                ids.push_back(r ? r->GetRecordId() : 0);
        return IndexRecords(records, known ? *known : ids);
    };
    m_personIds = index(persons, personIds);
    m_familyIds = index(families, familyIds);
    m_idChangeCount = CRecordNode::IdChangeCount();
}

int CRelGraph::Find(const RecordIds *ids, bool family, const CRecordNode *record) const
{
    if (!record)
        return -1;
    if (ids) {
        const int id = record->GetRecordId();
        if (id > 0 && std::size_t(id) < ids->byId.size()) {
            const qint32 i = ids->byId[std::size_t(id)];
            if (i >= 0 && (family ? families[std::size_t(i)].record : persons[std::size_t(i)].record) == record)
                return i;
        }
        if (!ids->others.isEmpty())
            if (auto it = ids->others.constFind(record); it != ids->others.cend())
                return *it;
    }
    if (!m_added.isEmpty())
        if (auto it = m_added.constFind(record); it != m_added.cend())
            return *it;
    // Not under its id, nor elsewhere: not in the graph, unless ids changed
    // since they were read.
    if (CRecordNode::IdChangeCount() == m_idChangeCount)
        return -1;
    return AllByPointer(family).value(record, -1);
}

const QHash<const CRecordNode *, qint32> &CRelGraph::AllByPointer(bool family) const
{
    std::call_once(m_byPointer.made, [this] {
        m_byPointer.persons.reserve(qsizetype(persons.size()));
        for (std::size_t i = 0; i < persons.size(); ++i)
            if (persons[i].record)
                m_byPointer.persons.insert(persons[i].record, qint32(i));
        m_byPointer.families.reserve(qsizetype(families.size()));
        for (std::size_t i = 0; i < families.size(); ++i)
            if (families[i].record)
                m_byPointer.families.insert(families[i].record, qint32(i));
    });
    return family ? m_byPointer.families : m_byPointer.persons;
}

int CRelGraph::SpouseInFamily(int person, int family) const
{
    if (family < 0 || family >= FamilyCount())
        return -1;
    const Family &f = families[std::size_t(family)];
    for (qint32 i = f.partnerBegin; i < f.partnerEnd; ++i)
        if (partners[std::size_t(i)] != person)
            return partners[std::size_t(i)];
    return -1;
}

int CRelGraph::MarriageKind(int family) const
{
    const int status = families[std::size_t(family)].status;
    if (status == 0)
        return 2;
    if (status == 2 || status == 3)
        return 3;
    return 1;
}

void CRelGraph::BirthFlags(int person, int family, bool *fatherBirth, bool *motherBirth) const
{
    *fatherBirth = *motherBirth = true;
    const Person &p = persons[std::size_t(person)];
    for (qint32 i = p.famcBegin; i < p.famcEnd; ++i) {
        const ParentLink &l = parentLinks[std::size_t(i)];
        if (l.family == family) {
            *fatherBirth = l.fatherBirth;
            *motherBirth = l.motherBirth;
            return;
        }
    }
}

void CRelGraph::PedigreeBirthFlags(int value1, int value2, bool *fatherBirth, bool *motherBirth)
{
    *fatherBirth = *motherBirth = true;
    for (int v : {value1, value2}) {
        if (v < 0 || v > 16)
            continue;
        // Values come in threes per kind (common, father, mother) except
        // illegitimate (12) and sealing (13); 3-5 are birth, 12 illegitimate.
        if (v == 12 || (v >= 3 && v <= 5))
            continue;
        if (v == 13) {
            *fatherBirth = *motherBirth = false;
            continue;
        }
        const int which = v == 14 ? 0 : v == 15 ? 1 : v == 16 ? 2 : v % 3;
        if (which == 0 || which == 1)
            *fatherBirth = false;
        if (which == 0 || which == 2)
            *motherBirth = false;
    }
}

void CRelGraph::ReadPerson(int person, std::vector<ParentLink> &parentLinks, std::vector<qint32> &spouseFamilies)
{
    Person &p = persons.Write(std::size_t(person));
    p.famcBegin = qint32(parentLinks.size());
    p.famsBegin = qint32(spouseFamilies.size());
    std::vector<ParentLink> adoptions;   // families an ADOP fact names, with its flags
    bool sexRead = false;
    p.sex = kUnknown;
    for (CDataNode *c = p.record->GetFirstChild(); c; c = c->GetNextSibling()) {
        const int t = c->GetTypeId();
        if (t == TypeId::SEX && !sexRead && !c->IsEmpty()) {
            p.sex = quint8(ReadSex(p.record));
            sexRead = true;
            continue;
        }
        if (t == TypeId::ADOP) {
            const CRecordNode *family = nullptr;
            ParentLink a{-1, true, true};
            AdoptionBirthFlags(c, &family, &a.fatherBirth, &a.motherBirth);
            a.family = family ? FamilyIndexOf(family) : -1;
            if (a.family >= 0)
                adoptions.push_back(a);
            continue;
        }
        if (t != TypeId::FAMC && t != TypeId::FAMS)
            continue;
        const int f = FamilyIndexOf(c->GetLinkedRecord());
        if (f < 0)
            continue;
        if (t == TypeId::FAMS) {
            spouseFamilies.push_back(f);
            continue;
        }
        int values[2] = {-1, -1};
        int n = 0;
        for (CDataNode *v = c->GetFirstChild(); v && n < 2; v = v->GetNextSibling())
            if (v->GetTypeId() == TypeId::PEDI)
                values[n++] = EnumIndexOf(v);
        bool fb = true, mb = true;
        PedigreeBirthFlags(values[0], values[1], &fb, &mb);
        parentLinks.push_back({f, fb, mb});
    }
    p.famcEnd = qint32(parentLinks.size());
    // An adoption into one of the parent families: the adopting parent is
    // no birth parent, whatever the pedigree says.
    for (const ParentLink &a : adoptions) {
        for (qint32 i = p.famcBegin; i < p.famcEnd; ++i) {
            ParentLink &l = parentLinks[std::size_t(i)];
            if (l.family == a.family) {
                l.fatherBirth = l.fatherBirth && a.fatherBirth;
                l.motherBirth = l.motherBirth && a.motherBirth;
            }
        }
    }
    p.famsEnd = qint32(spouseFamilies.size());
}

void CRelGraph::ReadFamily(int family, std::vector<qint32> &partners, std::vector<ChildLink> &children)
{
    Family &f = families.Write(std::size_t(family));
    f.childBegin = qint32(children.size());
    f.partnerBegin = qint32(partners.size());
    f.status = -1;
    f.husband = f.wife = -1;
    std::pair<qint32, bool> firstPartners[2];   // the first two partner links, for the slots
    std::size_t partnerLinks = 0;
    for (CDataNode *c = f.record->GetFirstChild(); c; c = c->GetNextSibling()) {
        const int t = c->GetTypeId();
        if (t == TypeId::FamStatus) {
            const int status = EnumIndexOf(c);
            f.status = qint8(status < -1 || status > 4 ? -1 : status);
            continue;
        }
        if (t != TypeId::HUSB && t != TypeId::WIFE && t != TypeId::CHIL)
            continue;
        const int p = IndexOf(c->GetLinkedRecord());
        if (p < 0)
            continue;
        if (t == TypeId::CHIL) {
            ChildLink cl{p, true, true};
            BirthFlags(p, family, &cl.fatherBirth, &cl.motherBirth);
            if (c->GetFirstChild()) {
                // A relationship word of another program's own under the
                // CHIL link: no birth link, seen from the child too.
                ChildLinkBirthFlags(c, &cl.fatherBirth, &cl.motherBirth);
                const Person &person = persons[std::size_t(p)];
                for (qint32 i = person.famcBegin; i < person.famcEnd; ++i) {
                    if (parentLinks[std::size_t(i)].family == family) {
                        ParentLink &l = parentLinks.Write(std::size_t(i));
                        l.fatherBirth = cl.fatherBirth;
                        l.motherBirth = cl.motherBirth;
                    }
                }
            }
            children.push_back(cl);
        } else {
            if (partnerLinks < 2)
                firstPartners[partnerLinks] = {p, t == TypeId::HUSB};
            ++partnerLinks;
            partners.push_back(p);
        }
    }
    f.childEnd = qint32(children.size());
    f.partnerEnd = qint32(partners.size());
    AssignSlots(f, firstPartners, std::min<std::size_t>(partnerLinks, 2));
}

std::shared_ptr<CRelGraph> CRelGraph::FromRecordTree()
{
    // Individuals and families are read in list order. A large tree is read
    // in runs on the kept threads (the reads wait for memory far more than
    // they compute, and the waits of several threads overlap): each run
    // appends its records' links to arrays of its own, which are then joined
    // in run order, so the graph is the one a single walk makes.
    auto g = std::make_shared<CRelGraph>();
    std::vector<int> familyIds, personIds;
    // The records from the lists' arrays, the ones ahead asked for (a walk
    // over the lists' links waits for memory at each record); their ids are
    // read on the way. Deleted entries (none in a tree just read) are left
    // out afterwards.
    auto take = [](int kind, auto &into, std::vector<int> &ids) {
        if (!CDataNode::GetRecordRoot(kind))
            return;
        std::vector<typename std::decay_t<decltype(into)>::value_type> entries;
        const std::vector<CDataNode *> &records = CDataTree::RecordsInOrder(kind);
        SizeArray(entries, records.size());
        SizeArray(ids, records.size());
        std::atomic<bool> gaps{false};
        RecordChunks::ForEachRun(records.size(), RecordChunks::RunsFor(records.size()),
                                 [&](int, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                if (i + 8 < end)
                    __builtin_prefetch(records[i + 8]);
                CDataNode *r = records[i];
                if (r->IsRecord() && !r->IsDeleted()) {
                    entries[i].record = static_cast<CRecordNode *>(r);
                    ids[i] = static_cast<CRecordNode *>(r)->GetRecordId();
                } else {
                    gaps = true;
                }
            }
        });
        if (!gaps) {
            into = std::move(entries);
            return;
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].record) {
                entries[kept] = entries[i];
                ids[kept++] = ids[i];
            }
        entries.resize(kept);
        ids.resize(kept);
        into = std::move(entries);
    };
    take(kRecordFamilies, g->families, familyIds);
    take(kRecordIndividuals, g->persons, personIds);
    g->IndexAll(&personIds, &familyIds);

    // Reads records [0, count) in runs: read(i, run's arrays) for each, the
    // records some places ahead and their first fields asked for meanwhile;
    // then the runs' arrays are joined into the graph's and each record's
    // ranges moved by where its run's part begins (shift(i, offsets)).
    auto readAll = [](int count, auto recordOf, auto &&read, CSharedPages<qint32> &intoFirst, auto &intoSecond,
                      auto &&shift) {
        using SecondT = typename std::decay_t<decltype(intoSecond)>::value_type;
        struct Part
        {
            std::size_t begin = 0, end = 0;
            std::vector<qint32> a;
            std::vector<SecondT> b;
            std::size_t atA = 0, atB = 0;
        };
        const int runs = RecordChunks::RunsFor(std::size_t(count));
        std::vector<Part> parts(std::size_t(std::max(1, runs)));
        RecordChunks::ForEachRun(std::size_t(count), runs, [&](int run, std::size_t begin, std::size_t end) {
            Part &part = parts[std::size_t(run)];
            part.begin = begin;
            part.end = end;
            part.a.reserve(end - begin);
            part.b.reserve(end - begin);
            for (std::size_t i = begin; i < end; ++i) {
                if (i + 16 < end)
                    __builtin_prefetch(recordOf(i + 16));
                if (i + 8 < end)
                    if (const CDataNode *child = recordOf(i + 8)->GetFirstChild())
                        __builtin_prefetch(child);
                read(int(i), part.a, part.b);
            }
        });
        if (parts.size() == 1) {
            intoFirst = std::move(parts[0].a);
            intoSecond = std::move(parts[0].b);
            return;
        }
        std::vector<qint32> first;
        std::vector<SecondT> second;
        std::size_t totalA = 0, totalB = 0;
        for (Part &part : parts) {
            part.atA = totalA;
            part.atB = totalB;
            totalA += part.a.size();
            totalB += part.b.size();
        }
        SizeArray(first, totalA);
        SizeArray(second, totalB);
        RecordChunks::ForEachRun(parts.size(), int(parts.size()), [&](int run, std::size_t, std::size_t) {
            const Part &part = parts[std::size_t(run)];
            std::copy(part.a.begin(), part.a.end(), first.begin() + std::ptrdiff_t(part.atA));
            std::copy(part.b.begin(), part.b.end(), second.begin() + std::ptrdiff_t(part.atB));
            if (part.atA || part.atB)
                for (std::size_t i = part.begin; i < part.end; ++i)
                    shift(i, qint32(part.atA), qint32(part.atB));
        });
        intoFirst = std::move(first);
        intoSecond = std::move(second);
    };
    // Individuals first: a family's child flags read its children's links.
    // (The two arrays of a run: spouse families, parent links.)
    readAll(
        g->PersonCount(), [&](std::size_t i) { return g->persons[i].record; },
        [&](int i, std::vector<qint32> &fams, std::vector<ParentLink> &famc) { g->ReadPerson(i, famc, fams); },
        g->spouseFamilies, g->parentLinks, [&](std::size_t i, qint32 fams, qint32 famc) {
            Person &p = g->persons.Write(i);
            MoveRange(p.famsBegin, p.famsEnd, fams);
            MoveRange(p.famcBegin, p.famcEnd, famc);
        });
    // A family writes only the birth flags of its own children's links to it,
    // so runs of families touch no entry of another run's.
    readAll(
        g->FamilyCount(), [&](std::size_t i) { return g->families[i].record; },
        [&](int i, std::vector<qint32> &partners, std::vector<ChildLink> &children) {
            g->ReadFamily(i, partners, children);
        },
        g->partners, g->children, [&](std::size_t i, qint32 partners, qint32 children) {
            Family &f = g->families.Write(i);
            MoveRange(f.partnerBegin, f.partnerEnd, partners);
            MoveRange(f.childBegin, f.childEnd, children);
        });
    return g;
}

std::shared_ptr<CRelGraph> CRelGraph::Patched(const CRelGraph &old, const QSet<const CRecordNode *> &changed)
{
    // New records are appended to their lists, so they take the next numbers;
    // the counts tell whether records were removed meanwhile.
    std::vector<const CRecordNode *> newPersons, newFamilies;
    for (const CRecordNode *r : changed) {
        if (!r->IsNew() || r->IsDeleted())
            continue;
        const int kind = r->GetRecordKind();
        if (kind == kRecordIndividuals && old.IndexOf(r) < 0)
            newPersons.push_back(r);
        else if (kind == kRecordFamilies && old.FamilyIndexOf(r) < 0)
            newFamilies.push_back(r);
    }
    if (CDataNode::GetRecordCount(kRecordIndividuals) != old.PersonCount() + int(newPersons.size())
        || CDataNode::GetRecordCount(kRecordFamilies) != old.FamilyCount() + int(newFamilies.size()))
        return nullptr;
    auto byId = [](const CRecordNode *a, const CRecordNode *b) { return a->GetRecordId() < b->GetRecordId(); };
    std::sort(newPersons.begin(), newPersons.end(), byId);
    std::sort(newFamilies.begin(), newFamilies.end(), byId);
    auto g = std::make_shared<CRelGraph>(old);
    for (const CRecordNode *r : newFamilies) {
        g->m_added.insert(r, qint32(g->families.size()));
        Family f;
        f.record = r;
        g->families.push_back(f);
    }
    for (const CRecordNode *r : newPersons) {
        g->m_added.insert(r, qint32(g->persons.size()));
        Person p;
        p.record = r;
        g->persons.push_back(p);
    }
    // The changed records found through the old graph's index (not by
    // asking of every record whether it changed), read again in list order:
    // individuals first, whose links a family's child flags read.
    std::vector<int> persons, families;
    for (const CRecordNode *r : changed) {
        if (const int i = old.IndexOf(r); i >= 0)
            persons.push_back(i);
        else if (const int f = old.FamilyIndexOf(r); f >= 0)
            families.push_back(f);
    }
    for (int i = old.PersonCount(); i < g->PersonCount(); ++i)
        persons.push_back(i);
    for (int i = old.FamilyCount(); i < g->FamilyCount(); ++i)
        families.push_back(i);
    std::sort(persons.begin(), persons.end());
    std::sort(families.begin(), families.end());
    // Each record's links are read on their own and appended to the graph's
    // arrays (the pages they land in copied from the old graph's first).
    std::vector<ParentLink> famc;
    std::vector<qint32> fams, partners;
    std::vector<ChildLink> children;
    for (const int i : persons) {
        famc.clear();
        fams.clear();
        g->ReadPerson(i, famc, fams);
        Person &p = g->persons.Write(std::size_t(i));
        MoveRange(p.famcBegin, p.famcEnd, qint32(g->parentLinks.size()));
        MoveRange(p.famsBegin, p.famsEnd, qint32(g->spouseFamilies.size()));
        g->parentLinks.Append(famc.begin(), famc.end());
        g->spouseFamilies.Append(fams.begin(), fams.end());
    }
    for (const int i : families) {
        partners.clear();
        children.clear();
        g->ReadFamily(i, partners, children);
        Family &f = g->families.Write(std::size_t(i));
        MoveRange(f.partnerBegin, f.partnerEnd, qint32(g->partners.size()));
        MoveRange(f.childBegin, f.childEnd, qint32(g->children.size()));
        g->partners.Append(partners.begin(), partners.end());
        g->children.Append(children.begin(), children.end());
    }
    return g;
}

int CRelGraph::Builder::AddPerson(int sex, const CRecordNode *record)
{
    m_p.push_back({quint8(sex == 0 ? kMale : sex == 1 ? kFemale : kUnknown), record, {}, {}});
    return int(m_p.size()) - 1;
}

int CRelGraph::Builder::AddFamily(int status, const CRecordNode *record)
{
    m_f.push_back({qint8(status < -1 || status > 4 ? -1 : status), record, {}, {}});
    return int(m_f.size()) - 1;
}

void CRelGraph::Builder::AddPartner(int family, int person, bool asHusband)
{
    AddPartnerLinkOnly(family, person, asHusband);
    AddSpouseLinkOnly(person, family);
}

void CRelGraph::Builder::AddPartner(int family, int person)
{
    AddPartner(family, person, m_p[std::size_t(person)].sex != kFemale);
}

void CRelGraph::Builder::AddChild(int family, int person, bool fatherBirth, bool motherBirth)
{
    AddChildLinkOnly(family, person);
    AddParentLinkOnly(person, family, fatherBirth, motherBirth);
}

void CRelGraph::Builder::AddChildLinkOnly(int family, int person)
{
    m_f[std::size_t(family)].children.push_back(person);
}

void CRelGraph::Builder::AddParentLinkOnly(int person, int family, bool fatherBirth, bool motherBirth)
{
    m_p[std::size_t(person)].famc.push_back({family, fatherBirth, motherBirth});
}

void CRelGraph::Builder::AddSpouseLinkOnly(int person, int family)
{
    m_p[std::size_t(person)].fams.push_back(family);
}

void CRelGraph::Builder::AddPartnerLinkOnly(int family, int person, bool asHusband)
{
    m_f[std::size_t(family)].partners.push_back({person, asHusband});
}

std::shared_ptr<CRelGraph> CRelGraph::Builder::Finish()
{
    auto g = std::make_shared<CRelGraph>();
    std::vector<Person> persons(m_p.size());
    std::vector<Family> families(m_f.size());
    std::vector<ParentLink> parentLinks;
    std::vector<qint32> spouseFamilies, partners;
    std::vector<ChildLink> children;
    for (std::size_t i = 0; i < m_p.size(); ++i) {
        Person &p = persons[i];
        p.record = m_p[i].rec;
        p.sex = m_p[i].sex;
        p.famcBegin = qint32(parentLinks.size());
        parentLinks.insert(parentLinks.end(), m_p[i].famc.begin(), m_p[i].famc.end());
        p.famcEnd = qint32(parentLinks.size());
        p.famsBegin = qint32(spouseFamilies.size());
        spouseFamilies.insert(spouseFamilies.end(), m_p[i].fams.begin(), m_p[i].fams.end());
        p.famsEnd = qint32(spouseFamilies.size());
    }
    for (std::size_t i = 0; i < m_f.size(); ++i) {
        Family &f = families[i];
        const F &src = m_f[i];
        f.record = src.rec;
        f.status = src.status;
        f.partnerBegin = qint32(partners.size());
        for (const auto &pl : src.partners)
            partners.push_back(pl.first);
        f.partnerEnd = qint32(partners.size());
        AssignSlots(f, src.partners.data(), src.partners.size());
        f.childBegin = qint32(children.size());
        for (qint32 c : src.children) {
            ChildLink cl{c, true, true};
            for (const ParentLink &pl : m_p[std::size_t(c)].famc)
                if (pl.family == qint32(i)) {
                    cl.fatherBirth = pl.fatherBirth;
                    cl.motherBirth = pl.motherBirth;
                    break;
                }
            children.push_back(cl);
        }
        f.childEnd = qint32(children.size());
    }
    g->persons = std::move(persons);
    g->families = std::move(families);
    g->parentLinks = std::move(parentLinks);
    g->spouseFamilies = std::move(spouseFamilies);
    g->partners = std::move(partners);
    g->children = std::move(children);
    g->IndexAll();
    return g;
}
