#include "model/records/famrec.h"
#include "model/schema/schematypeids.h"
#include "model/records/recordlanguage.h"
#include "model/records/recordhelpers_p.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/tree/recordkind.h"
#include "model/stream/gedcomstream.h"
#include "model/records/extfact.h"
#include "model/records/indjson.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/records/linking.h"
#include "model/records/matchscore.h"
#include "model/records/ordercheck.h"
#include "model/values/textnode.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordchunks.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace {

bool IsPartnerLink(const CDataNode *n)
{
    const int id = n->GetTypeId();
    return (id == RecTypeId::Husb || id == RecTypeId::Wife) && n->GetLinkedRecord();
}

bool IsChildLink(const CDataNode *n)
{
    return n->GetTypeId() == RecTypeId::Chil && n->GetLinkedRecord();
}

using RecordDetail::LinkedInd;

using RecordDetail::DisplayOf;

void AddYears(DTDate &d, int years)
{
    if (!d.empty)
        d.AddYMD(years, 0, 0);
}

} // namespace

CDataNode *IndividualsRoot()
{
    return CDataNode::GetRecordRoot(0);
}

CDataNode *FamiliesRoot()
{
    return CDataNode::GetRecordRoot(1);
}

CFamRec::CFamRec()
{
    ++s_liveCount;
}

CFamRec::CFamRec(const CTypeNode *type) : CRecordNode(type)
{
    ++s_liveCount;
}

CFamRec::~CFamRec()
{
    if (!IsDeleted())
        --s_liveCount;
}

int CFamRec::GetLiveCount()
{
    return s_liveCount.load(std::memory_order_relaxed);
}

bool CFamRec::BindLinkTypes(const CTypeNode *familyType)
{
    if (!familyType)
        return false;
    return familyType->FindChildByTag(QStringLiteral("HUSB")) && familyType->FindChildByTag(QStringLiteral("WIFE"))
        && familyType->FindChildByTag(QStringLiteral("CHIL"));
}

namespace {

// The partner links whose role the writer changes: a family is written with
// at most one HUSB and one WIFE. The roles the links hold are kept (the load
// keeps a file's roles where sexes would give two of one); when two of the
// first two partner links hold the same role (a partner added or re-linked
// in the program), the later one takes the free role.
const CDataNode *PartnerWrittenInOtherRole(const CFamRec *family)
{
    const CDataNode *first = nullptr;
    for (const CDataNode *n = family->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!IsPartnerLink(n) || n->IsDeleted())
            continue;
        if (!first) {
            first = n;
            continue;
        }
        return n->GetTypeId() == first->GetTypeId() ? n : nullptr;
    }
    return nullptr;
}

// A link line under another tag than its type's, with the link's fields.
bool WriteLinkUnderTag(const CDataNode *link, GedcomStream &stream, int level, QStringView tag)
{
    const CRecordNode *target = link->GetLinkedRecord();
    if (GedcomExportLeavesOut(target))
        target = nullptr;
    QChar letter;
    int id = 0;
    if (GedcomXrefParts(target, &letter, &id)) {
        if (!stream.writePointerLine(level, tag, letter, id))
            return false;
    } else {
        if (!link->GetFirstChild())
            return true;
        if (!stream.writeLine(level, {}, tag))
            return false;
    }
    for (const CDataNode *n = link->GetFirstChild(); n; n = n->GetNextSibling())
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    return true;
}

// A link and its fields, with a child's relationship words under it: the
// father's word before a mother's word kept from a file (the order the
// fields are kept in), the other words after the link's own fields.
bool WriteChildLinkWithWords(const CDataNode *link, GedcomStream &stream, int level, const char *father,
                             const char *mother)
{
    auto word = [&stream, level](const char16_t *tag, const char *&text) {
        const bool ok = !text || stream.writeLine(level + 1, {}, QStringView(tag), QString::fromLatin1(text));
        text = nullptr;
        return ok;
    };
    const CRecordNode *target = link->GetLinkedRecord();
    QChar letter;
    int id = 0;
    if (!father || GedcomExportLeavesOut(target) || !GedcomXrefParts(target, &letter, &id)) {
        if (!link->WriteGedcom(stream, level))
            return false;
        return word(u"_FREL", father) && word(u"_MREL", mother);
    }
    if (!stream.writePointerLine(level, GedcomTagView(link->GetFieldType()), letter, id))
        return false;
    for (const CDataNode *n = link->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (father && n->GetFieldType() && n->GetFieldType()->Tag() == QLatin1String("_MREL") && !word(u"_FREL", father))
            return false;
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    }
    return word(u"_FREL", father) && word(u"_MREL", mother);
}

} // namespace

bool CFamRec::WriteGedcom(GedcomStream &stream, int level) const
{
    bool typed = false;
    if (!WriteRecordHead(this, stream, level, &typed))
        return false;
    if (!typed)
        return true;
    const CDataNode *otherRole = PartnerWrittenInOtherRole(this);
    // Written as HUSB, the second of two wives goes before the first, where
    // a husband stands: read back, the lines keep their places.
    const CDataNode *husbandFirst = nullptr;
    if (otherRole && otherRole->GetTypeId() == RecTypeId::Wife)
        for (const CDataNode *n = GetFirstChild(); n && !husbandFirst; n = n->GetNextSibling())
            if (IsPartnerLink(n) && !n->IsDeleted())
                husbandFirst = n;
    const CDataNode *stamp = nullptr;
    // The children whose first link was met: a child linked twice has its
    // relationships written under the first link only.
    QSet<const CRecordNode *> childrenMet;
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == TypeId::CHAN) {   // written last as the change stamp
            if (!stamp)
                stamp = n;
            continue;
        }
        if (n == husbandFirst && !WriteLinkUnderTag(otherRole, stream, level + 1, u"HUSB"))
            return false;
        if (n == otherRole) {
            if (!husbandFirst &&
                !WriteLinkUnderTag(n, stream, level + 1, n->GetTypeId() == RecTypeId::Husb ? u"WIFE" : u"HUSB"))
                return false;
            continue;
        }
        const bool firstChildLink = n->GetTypeId() == RecTypeId::Chil && n->GetLinkedRecord() &&
                                    !childrenMet.contains(n->GetLinkedRecord());
        if (firstChildLink)
            childrenMet.insert(n->GetLinkedRecord());
        // The child's per-parent relationships, as the programs that write
        // them read them (the child's FAMC link keeps GEDCOM's PEDI).
        const char *father = nullptr, *mother = nullptr;
        QByteArray word;   // holds the words' text while they are written
        const CIndRec *child = IsChildLink(n) ? LinkedInd(n) : nullptr;
        if (child && firstChildLink && !(GetGedcomExportState().markedOnly && !child->HasFlag(kNodeMarked))) {
            const ChildRelationshipForm form = ChildRelationshipFormOf(child->FindParentFamilyLink(this));
            if (form.viaFamily) {
                word = form.word;
                const char *own = word.isEmpty() ? nullptr : word.constData();
                father = form.writeFather ? (form.father >= 0 ? RelationshipWordOf(form.father) : own) : nullptr;
                mother = form.writeMother ? (form.mother >= 0 ? RelationshipWordOf(form.mother) : own) : nullptr;
            }
        }
        if (!WriteChildLinkWithWords(n, stream, level + 1, father, mother))
            return false;
    }
    return WriteChangeStamp(stream, level + 1, stamp);
}

void CFamRec::OnDeleteNotify(bool applies)
{
    CRecordNode::OnDeleteNotify(applies);
    s_liveCount += applies ? -1 : 1;
}

// ---------------------------------------------------------------------------
// Reading

bool CFamRec::GetPartners(CIndRec **husbandSlot, CIndRec **wifeSlot, bool *firstIsHusband,
                          bool *secondIsHusband) const
{
    CIndRec *p[2] = {nullptr, nullptr};
    bool husb[2] = {true, true};
    int count = 0;
    for (CDataNode *n = GetFirstChild(); n && count < 2; n = n->GetNextSibling()) {
        if (!IsPartnerLink(n))
            continue;
        p[count] = LinkedInd(n);
        husb[count] = n->GetTypeId() == RecTypeId::Husb;
        ++count;
    }
    if (count == 2 && !husb[0] && husb[1]) {
        qSwap(p[0], p[1]);
        qSwap(husb[0], husb[1]);
    } else if (count == 1 && !husb[0]) {
        p[1] = p[0];
        p[0] = nullptr;
        husb[0] = true;
        husb[1] = false;
    }
    if (husbandSlot)
        *husbandSlot = p[0];
    if (wifeSlot)
        *wifeSlot = p[1];
    if (firstIsHusband)
        *firstIsHusband = husb[0];
    if (secondIsHusband)
        *secondIsHusband = husb[1];
    return husb[1];
}

CIndRec *CFamRec::GetPartner1() const
{
    CIndRec *a = nullptr;
    GetPartners(&a, nullptr);
    return a;
}

CIndRec *CFamRec::GetPartner2() const
{
    CIndRec *b = nullptr;
    GetPartners(nullptr, &b);
    return b;
}

CIndRec *CFamRec::GetOtherPartner(const CIndRec *partner) const
{
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (IsPartnerLink(n) && n->GetLinkedRecord() != partner)
            return LinkedInd(n);
    }
    return nullptr;
}

int CFamRec::CountPartners() const
{
    int count = 0;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling())
        count += IsPartnerLink(n) ? 1 : 0;
    return count;
}

int CFamRec::CountLinkedChildren() const
{
    int count = 0;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling())
        count += IsChildLink(n) ? 1 : 0;
    return count;
}

int CFamRec::CountChildren(bool *notApplicable) const
{
    if (notApplicable)
        *notApplicable = false;
    return CountLinkedChildren();
}

QList<CIndRec *> CFamRec::GetChildren() const
{
    QList<CIndRec *> out;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (IsChildLink(n)) {
            if (CIndRec *c = LinkedInd(n))
                out.append(c);
        }
    }
    return out;
}

CDataNode *CFamRec::FindChildLink(const CIndRec *child) const
{
    if (!child)
        return nullptr;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == RecTypeId::Chil && n->GetLinkedRecord() == child)
            return n;
    }
    return nullptr;
}

CDataNode *CFamRec::FindPartnerLink(const CIndRec *partner) const
{
    if (!partner)
        return nullptr;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (IsPartnerLink(n) && n->GetLinkedRecord() == partner)
            return n;
    }
    return nullptr;
}

bool CFamRec::HasChild(const CIndRec *individual) const
{
    return FindChildLink(individual) != nullptr;
}

bool CFamRec::HasPartner(const CIndRec *individual) const
{
    return FindPartnerLink(individual) != nullptr;
}

bool CFamRec::HasMember(const CIndRec *individual, bool *isPartner) const
{
    if (isPartner)
        *isPartner = false;
    if (!individual)
        return false;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetLinkedRecord() != individual)
            continue;
        if (n->GetTypeId() == RecTypeId::Chil)
            return true;
        if (IsPartnerLink(n)) {
            if (isPartner)
                *isPartner = true;
            return true;
        }
    }
    return false;
}

bool CFamRec::HasOtherMember(const CIndRec *individual) const
{
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if ((IsPartnerLink(n) || IsChildLink(n)) && n->GetLinkedRecord() != individual)
            return true;
    }
    return false;
}

CIndRec *CFamRec::GetNthChildOrLast(int n, int *index) const
{
    const QList<CIndRec *> children = GetChildren();
    if (children.isEmpty())
        return nullptr;
    const int i = (n < 0) ? 0 : qMin(n, int(children.size()) - 1);
    if (index)
        *index = i;
    return children[i];
}

CIndRec *CFamRec::GetNextChild(const CIndRec *after) const
{
    const QList<CIndRec *> children = GetChildren();
    if (!after)
        return children.value(0);
    const qsizetype i = children.indexOf(const_cast<CIndRec *>(after));
    return (i >= 0 && i + 1 < children.size()) ? children[i + 1] : nullptr;
}

CIndRec *CFamRec::GetPartnerByIndex(int n, int mode) const
{
    QList<CIndRec *> partners;
    for (CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (IsPartnerLink(c))
            partners.append(LinkedInd(c));
    }
    if (n < 0 || partners.isEmpty())
        return nullptr;
    switch (mode) {
    case 1:
    case 5:
        return partners.value(n);
    case 2:
        return partners[qMin(n, int(partners.size()) - 1)];
    case 3:
        return n < partners.size() ? partners[partners.size() - 1 - n] : nullptr;
    default:
        return nullptr;
    }
}

int CFamRec::GetStatus() const
{
    auto *e = dynamic_cast<const CEnumNode *>(FindChild(RecTypeId::Status));
    if (!e)
        return -1;
    const int v = e->GetIndex();
    return (v >= -1 && v <= 4) ? v : -1;
}

int CFamRec::CountMarkedIndividualLinks() const
{
    int count = 0;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        CIndRec *ind = LinkedInd(n);
        if (ind && ind->HasFlag(kNodeMarked))
            ++count;
    }
    return count;
}

void CFamRec::GetParentDateLimits(DTDate *motherBirth, DTDate *fatherBirth, DTDate *motherDeath,
                                  DTDate *fatherDeath, DTDate *motherEarliest, DTDate *motherLatest,
                                  DTDate *fatherEarliest, DTDate *fatherLatest) const
{
    DTDate *all[] = {motherBirth, fatherBirth, motherDeath, fatherDeath,
                     motherEarliest, motherLatest, fatherEarliest, fatherLatest};
    for (DTDate *d : all) {
        if (d)
            d->Clear();
    }
    const CIndRec *father = LinkedInd(FindChild(RecTypeId::Husb, nullptr, true));
    const CIndRec *mother = LinkedInd(FindChild(RecTypeId::Wife, nullptr, true));
    auto fill = [](const CIndRec *p, bool mum, DTDate *birth, DTDate *death, DTDate *earliest, DTDate *latest) {
        if (!p)
            return;
        if (const CDateNode *b = p->GetBirthDate()) {
            const DTDate *second = b->GetSecondDateOrFirst();
            if (!b->GetFirstDate().empty && second && !second->empty) {
                if (birth)
                    *birth = b->GetFirstDate();
                if (earliest) {
                    *earliest = b->GetFirstDate();
                    AddYears(*earliest, mum ? LifeDateSettings::stdMumsAgeBirthMin
                                            : LifeDateSettings::stdDadsAgeBirthMin);
                }
                if (latest) {
                    *latest = *second;
                    AddYears(*latest, mum ? LifeDateSettings::stdMumsAgeBirthMax
                                          : LifeDateSettings::stdDadsAgeBirthMax);
                }
            }
        }
        if (const CDateNode *d = p->GetDeathDate()) {
            const DTDate *second = d->GetSecondDateOrFirst();
            if (death && second)
                *death = *second;
        }
    };
    fill(mother, true, motherBirth, motherDeath, motherEarliest, motherLatest);
    fill(father, false, fatherBirth, fatherDeath, fatherEarliest, fatherLatest);
}

// ---------------------------------------------------------------------------
// Texts

void CFamRec::GetDisplayName(QString &out, bool excludePartner1, bool excludePartner2, bool lowerCase,
                             bool ellipsis, bool familyOf, const CQkLanguage *language) const
{
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    GetPartners(&a, &b);
    if (excludePartner1)
        a = nullptr;
    if (excludePartner2)
        b = nullptr;
    out.clear();
    // The pack words the family from the partners' texts.
    if (language && GetRecordLanguageSink().FamilyText(language, a != nullptr, DisplayOf(a), b != nullptr,
                                                       DisplayOf(b), lowerCase, !familyOf, &out) &&
        !out.isEmpty())
        return;
    out.clear();
    if (ellipsis)
        out = QStringLiteral("...of ");
    else if (familyOf)
        out = lowerCase ? QStringLiteral("family of ") : QStringLiteral("Family of ");
    auto name = [](const CIndRec *p) {
        QString s = DisplayOf(p);
        return s.isEmpty() ? QStringLiteral("(no name)") : s;
    };
    if (a && b)
        out += name(a) + QStringLiteral(" and ") + name(b);
    else if (a || b)
        out += name(a ? a : b);
    else
        out += QStringLiteral("(parents not known)");
}

int CFamRec::GetDisplayText(QString &out, int mode) const
{
    Q_UNUSED(mode);
    GetDisplayName(out, false, false, false, true, true);
    return int(out.size());
}

void CFamRec::GetCoupleText(QString &out, bool withRole, const CIndRec *viewpoint,
                            const CQkLanguage *language) const
{
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    bool firstHusb = true;
    bool secondHusb = true;
    GetPartners(&a, &b, &firstHusb, &secondHusb);
    const bool sameRole = firstHusb == secondHusb;
    // The role phrase ("his wife") and the unnamed couple in the language.
    auto words = [language](const QString &english) {
        QString text = english;
        if (language)
            GetRecordLanguageSink().TranslateText(language, text);
        return text;
    };
    const QString andWord = language ? GetRecordLanguageSink().AndWord(language) : QStringLiteral(" and ");
    out.clear();
    if (a && b) {
        if (viewpoint == b)
            out = DisplayOf(b) + andWord + DisplayOf(a);
        else
            out = DisplayOf(a) + andWord + DisplayOf(b);
    } else if (a) {
        out = DisplayOf(a);
        if (withRole)
            out += andWord + words((firstHusb ? QStringLiteral("his ") : QStringLiteral("her ")) +
                                   (sameRole ? QStringLiteral("partner") : QStringLiteral("wife")));
    } else if (b) {
        out = DisplayOf(b);
        if (withRole)
            out += andWord + words((secondHusb ? QStringLiteral("his ") : QStringLiteral("her ")) +
                                   (sameRole ? QStringLiteral("partner") : QStringLiteral("husband")));
    } else {
        out = words(QStringLiteral("[unnamed couple]"));
    }
}

QString CFamRec::CopyCoupleNames(int size) const
{
    // size counts the terminating character of the caller's buffer.
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    GetPartners(&a, &b);
    QString out;
    auto free = [&] { return size - 1 - int(out.size()); };
    auto append = [&](const QString &s) { out += s.left(qMax(0, free())); };
    if (a)
        append(a->GetPreferredName());
    else if (free() >= 11)
        append(QStringLiteral("<unknown>"));
    if (free() > 6)
        append(QStringLiteral(" and "));
    if (b)
        append(b->GetPreferredName());
    else if (free() > 10)
        append(QStringLiteral("<unknown>"));
    return out;
}

QString CFamRec::GetPartnerRoleWord(int slot) const
{
    const int status = GetStatus();
    if (status >= 2 && status <= 4)
        return QStringLiteral("partner");
    if (slot == 0)
        return QStringLiteral("husband");
    if (slot == 1)
        return QStringLiteral("wife");
    return QStringLiteral("spouse");
}

int CFamRec::CompareText(const CDataNode *other, int flags) const
{
    auto *fam = dynamic_cast<const CFamRec *>(other);
    if (!fam)
        return CRecordNode::CompareText(other, flags);
    CIndRec *mine[2];
    CIndRec *theirs[2];
    GetPartners(&mine[0], &mine[1]);
    fam->GetPartners(&theirs[0], &theirs[1]);
    int result = 0;
    for (int slot = 0; slot < 2; ++slot) {
        result = 0;
        if (mine[slot]) {
            if (!theirs[slot])
                result = -1;
            else if (mine[slot] != theirs[slot])
                result = mine[slot]->CompareText(theirs[slot], flags);
        } else if (theirs[slot]) {
            result = 1;
        }
        if (slot == 0 && result != 0)
            return result;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Changing the family

CIndRec *CFamRec::AddNewPartner(int sex, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    GetPartners(&a, &b);
    if (a && b)
        return nullptr;
    if (a)
        sex = kSexFemale;
    else if (b)
        sex = kSexMale;
    else if (sex != kSexMale && sex != kSexFemale) {
        sex = GetRecordUiSink().AskSex(QStringLiteral("new parent/spouse"));
        if (sex != kSexMale && sex != kSexFemale) {
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
    }
    CIndRec *ind = AsIndRec(IndividualsRoot() ? IndividualsRoot()->AddChild() : nullptr);
    if (!ind)
        return nullptr;
    auto *link = dynamic_cast<CAssocNode *>(AddChildOfType(sex == kSexFemale ? RecTypeId::Wife : RecTypeId::Husb));
    try {
        if (!link)
            throw 0;
        link->LinkBothWays(ind, true, false, sex);
    } catch (...) {
        if (link)
            CDataNode::AbortEdit(link);
        CDataNode::AbortEdit(ind);
        return nullptr;
    }
    return ind;
}

bool CFamRec::AddSpouseLink(CIndRec *individual, int sexHint)
{
    if (!individual || CountPartners() >= 2)
        return false;
    // Already a partner here: a second partner link is refused.
    if (HasFamilyLink(this, RecTypeId::Husb, individual) || HasFamilyLink(individual, RecTypeId::Fams, this))
        return false;
    int sex = individual->GetSex();
    if (sex == kSexUnknown) {
        if (sexHint != kSexMale && sexHint != kSexFemale)
            return false;
        if (!individual->SetSex(sexHint, false))
            return false;
        sex = sexHint;
    }
    auto *link = dynamic_cast<CAssocNode *>(AddChildOfType(sex == kSexFemale ? RecTypeId::Wife : RecTypeId::Husb));
    if (!link)
        return false;
    if (!link->IsEmpty())
        return false;
    if (link->LinkToRecord(individual) == 1)
        return true;
    DeleteChild(link);
    return false;
}

bool CFamRec::AddChildLink(CIndRec *child, const CIndRec *afterChild, bool placement)
{
    if (!child)
        return false;
    // Already a child here: a second child link is refused before anything is
    // added (the picker normally leaves the family's children out).
    if (HasFamilyLink(this, RecTypeId::Chil, child) || HasFamilyLink(child, RecTypeId::Famc, this))
        return false;
    CDataNode *after = FindChildLink(afterChild);
    if (!after && placement) {
        // After the last child.
        for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n->GetTypeId() == RecTypeId::Chil)
                after = n;
        }
    }
    auto *link = dynamic_cast<CAssocNode *>(AddChildOfType(RecTypeId::Chil, false, after));
    try {
        if (!link)
            throw 0;
        link->LinkBothWays(child, false, false, kSexUnknown);
    } catch (...) {
        if (link)
            CDataNode::AbortEdit(link);
        return false;
    }
    return true;
}

CIndRec *CFamRec::AddNewChild(const CIndRec *afterChild, bool placement, bool commit)
{
    CUndoStep step(500, 1);
    CIndRec *child = AsIndRec(IndividualsRoot() ? IndividualsRoot()->AddChild() : nullptr);
    if (!child)
        return nullptr;
    try {
        if (LifeDateSettings::autoAddSurnames) {
            const CIndRec *source = GetPartner1();
            if (!source)
                source = GetNthChildOrLast(0);
            if (source)
                child->InheritSurname(source);
        }
        if (!AddChildLink(child, afterChild, placement))
            throw 0;
    } catch (...) {
        CDataNode::AbortEdit(child);
        return nullptr;
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
    return child;
}

CIndRec *CFamRec::LinkExistingChild(const CIndRec *afterChild, bool placement, bool *cancelled,
                                    const QString *caption, bool commit)
{
    if (cancelled)
        *cancelled = false;
    CUndoStep step(503, 5);
    const QString title = caption ? *caption : QStringLiteral("Select Individual to Link as Child");
    CIndRec *child = GetRecordUiSink().PickIndividual(title, RecTypeId::Chil, nullptr, this);
    if (!child) {
        if (cancelled)
            *cancelled = true;
        return nullptr;
    }
    if (!AddChildLink(child, afterChild, placement))
        return nullptr;
    if (commit)
        CDataNode::BroadcastAndCommit();
    return child;
}

CIndRec *CFamRec::AddChildNewOrExisting(int sex, bool existing, const QString &caption, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    CIndRec *child = nullptr;
    if (existing) {
        child = LinkExistingChild(nullptr, true, cancelled, caption.isEmpty() ? nullptr : &caption, false);
    } else {
        child = AddNewChild(nullptr, true, false);
        if (child && (sex == kSexMale || sex == kSexFemale))
            child->SetSex(sex, false);
    }
    return child;
}

namespace {

// The next CHIL link with a record after `from` (exclusive; from the start for null).
CDataNode *NextChildLink(const CDataNode *parent, const CDataNode *from)
{
    for (CDataNode *n = from ? from->GetNextSibling() : parent->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (IsChildLink(n))
            return n;
    }
    return nullptr;
}

} // namespace

bool CFamRec::MoveChildBefore(CIndRec *child, const CIndRec *before)
{
    CDataNode *link = FindChildLink(child);
    if (!link)
        return false;
    CDataNode *next = FindChildLink(before);
    if (next == link)
        return false;
    return CRecordNode::MoveChildBefore(link, next);
}

bool CFamRec::MoveChildUp(CIndRec *child, bool commit)
{
    CUndoStep step(517);
    CDataNode *link = FindChildLink(child);
    if (!link)
        return false;
    CDataNode *prev = nullptr;
    for (CDataNode *n = GetFirstChild(); n && n != link; n = n->GetNextSibling()) {
        if (IsChildLink(n))
            prev = n;
    }
    if (!prev)
        return false;
    const bool moved = CRecordNode::MoveChildBefore(link, prev);
    if (commit)
        CDataNode::BroadcastAndCommit();
    return moved;
}

bool CFamRec::MoveChildDown(CIndRec *child, bool commit)
{
    CUndoStep step(517);
    CDataNode *link = FindChildLink(child);
    if (!link)
        return false;
    CDataNode *next = NextChildLink(this, link);
    if (!next)
        return false;
    CDataNode *after = NextChildLink(this, next);
    const bool moved = after ? CRecordNode::MoveChildBefore(link, after) : CRecordNode::MoveChildAfter(link, next);
    if (commit)
        CDataNode::BroadcastAndCommit();
    return moved;
}

bool CFamRec::MoveChildToPosition(CIndRec *child, int place)
{
    if (place < 1)
        return false;
    CDataNode *link = FindChildLink(child);
    if (!link)
        return false;
    CDataNode *at = nullptr;
    CDataNode *last = nullptr;
    int i = 0;
    for (CDataNode *n = NextChildLink(this, nullptr); n; n = NextChildLink(this, n)) {
        last = n;
        if (++i == place)
            at = n;
    }
    if (at == link || (!at && last == link))
        return false;
    return at ? CRecordNode::MoveChildBefore(link, at) : CRecordNode::MoveChildAfter(link, last);
}

bool CFamRec::RemoveMember(CIndRec *individual, bool commit)
{
    CUndoStep step(523);
    if (!individual)
        return false;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        if ((id == RecTypeId::Chil || id == RecTypeId::Husb || id == RecTypeId::Wife)
            && n->GetLinkedRecord() == individual) {
            const bool done = DeleteChild(n);
            if (done)
                DeleteIfUnused();
            if (commit)
                CDataNode::BroadcastAndCommit();
            return done;
        }
    }
    return false;
}

bool CFamRec::DeleteIfUnused()
{
    CDataNode *parent = GetParent();
    if (!autoCleanup || !parent || IsDeleted())
        return false;
    int partners = 0;
    bool ownData = false;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->IsDeleted())
            continue;
        const int id = n->GetTypeId();
        if (id == RecTypeId::Chil) {
            if (n->GetLinkedRecord())
                return false;
        } else if (id == RecTypeId::Husb || id == RecTypeId::Wife) {
            if (n->GetLinkedRecord())
                ++partners;
        } else if (!n->IsEmpty() || n->GetFirstChild()) {
            ownData = true;
        }
    }
    if (partners >= 2 || (partners == 1 && ownData))
        return false;
    return parent->DeleteChild(this);
}

void CFamRec::SetStatus(int value, bool commit)
{
    CUndoStep step(525);
    if (value >= 0 && value <= 4) {
        CDataNode *node = FindChild(RecTypeId::Status);
        if (!node)
            node = AddChildOfType(RecTypeId::Status);
        auto *e = dynamic_cast<CEnumNode *>(node);
        if (!e)
            return;
        e->SetIndex(value);
    } else if (value == -1) {
        if (CDataNode *node = FindChild(RecTypeId::Status))
            DeleteChild(node);
    } else {
        return;
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
}

void CFamRec::MarkAncestralFamilies(int generations)
{
    SetFlag(kNodeMarked);
    if (generations <= 0)
        return;
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    GetPartners(&a, &b);
    for (CIndRec *p : {a, b}) {
        if (!p)
            continue;
        if (CFamRec *f = p->GetNextParentFamily(nullptr)) {
            if (f != this)
                f->MarkAncestralFamilies(generations - 1);
        }
    }
}

CFamRec *GetOrCreateCoupleFamily(CIndRec *a, CIndRec *b)
{
    CIndRec *x = a ? a : b;
    CIndRec *y = a ? b : nullptr;
    if (!x)
        return nullptr;
    if (y) {
        if (CFamRec *f = x->FindSpouseFamilyWith(y))
            return f;
        const int sx = x->GetSex();
        const int sy = y->GetSex();
        if (sx == kSexUnknown && sy == kSexUnknown) {
            x->SetSex(kSexMale, false);
            y->SetSex(kSexFemale, false);
        } else if (sx == kSexUnknown) {
            x->SetSexOpposite(y);
        } else if (sy == kSexUnknown) {
            y->SetSexOpposite(x);
        }
    } else if (x->GetSex() == kSexUnknown) {
        x->SetSex(kSexMale, false);
    }
    CFamRec *family = x->CreateSpouseFamily(kSexUnknown, nullptr, true, false);
    if (family && y)
        family->AddSpouseLink(y, kSexUnknown);
    return family;
}

// ---------------------------------------------------------------------------
// Repairs after a load

QChar CFamRec::DefaultRelationshipCode(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1String("adopt")))
        return QLatin1Char('a');
    if (t == QLatin1String("birth") || t == QLatin1String("natural") || t == QLatin1String("biological"))
        return QLatin1Char('b');
    if (t.startsWith(QLatin1String("de facto")))
        return QLatin1Char('d');
    if (t.startsWith(QLatin1String("foster")))
        return QLatin1Char('f');
    if (t == QLatin1String("illegitimate"))
        return QLatin1Char('i');
    if (t.startsWith(QLatin1String("seal")))
        return QLatin1Char('l');
    if (t.startsWith(QLatin1String("step")))
        return QLatin1Char('s');
    return QChar();
}

namespace {

// A pedigree word's value for one parent (0 father, 1 mother): the per-parent
// value where the list has one (birth, adopted, de facto, foster, step),
// otherwise the list's own entry for the word (guardian, sealing, ...), or -1
// for a word the list does not know. perParent tells which of the two it is.
int PedigreeValueOfWord(const QString &word, int parent, const CTypeNode *pediType,
                        CFamRec::RelationshipCodeFn codeTable, bool *perParent)
{
    *perParent = false;
    const QChar code = codeTable ? codeTable(word) : QChar();
    if (!code.isNull()) {
        static const struct
        {
            char code;
            int father, mother, common;
        } kinds[] = {{'a', kPediAdoptedFather, kPediAdoptedMother, kPediAdopted},
                     {'b', kPediBirthFather, kPediBirthMother, kPediBirth},
                     {'d', kPediDeFactoFather, kPediDeFactoMother, kPediDeFacto},
                     {'f', kPediFosterFather, kPediFosterMother, kPediFoster},
                     {'s', kPediStepFather, kPediStepMother, kPediStep},
                     {'i', -1, -1, kPediIllegitimate},
                     {'l', -1, -1, kPediSealing}};
        for (const auto &k : kinds) {
            if (code.toLatin1() != k.code)
                continue;
            const int own = parent == 0 ? k.father : k.mother;
            *perParent = own >= 0;
            return own >= 0 ? own : k.common;
        }
    }
    if (!pediType)
        return -1;
    std::unique_ptr<CDataNode> probe(NodeFactory::CreateForType(pediType));
    auto *e = dynamic_cast<CEnumNode *>(probe.get());
    if (!e)
        return -1;
    QString stored = word.trimmed().toLower();
    stored.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!e->SetFromGedcomValue(stored) && !e->SetFromGedcomValue(word.trimmed()))
        return -1;
    return e->GetIndex();
}

// The common value of a per-parent value (birth_father -> birth).
int KindOfPerParent(int v)
{
    switch (v) {
    case kPediAdoptedFather: case kPediAdoptedMother: return kPediAdopted;
    case kPediBirthFather: case kPediBirthMother: return kPediBirth;
    case kPediDeFactoFather: case kPediDeFactoMother: return kPediDeFacto;
    case kPediFosterFather: case kPediFosterMother: return kPediFoster;
    case kPediStepFather: case kPediStepMother: return kPediStep;
    default: return -1;
    }
}

} // namespace

bool CFamRec::ConvertChildRelationshipTags(int fatherTypeId, int motherTypeId, RelationshipCodeFn codeTable)
{
    bool converted = false;
    for (CDataNode *link = GetFirstChild(); link; link = link->GetNextSibling()) {
        if (link->GetTypeId() != RecTypeId::Chil)
            continue;
        QString texts[2];
        const int types[2] = {fatherTypeId, motherTypeId};
        for (int i = 0; i < 2; ++i)
            if (CDataNode *sub = types[i] ? link->FindChild(types[i]) : nullptr)
                sub->GetText(texts[i]);
        CIndRec *child = LinkedInd(link);
        if (!child || (texts[0].trimmed().isEmpty() && texts[1].trimmed().isEmpty()))
            continue;
        CDataNode *famc = child->FindParentFamilyLink(this);
        if (!famc)
            continue;
        const CTypeNode *pediType = famc->GetFieldType() ? famc->GetFieldType()->FindChildById(RecTypeId::Pedi) : nullptr;
        int values[2] = {-1, -1};
        bool perParent[2] = {false, false};
        for (int i = 0; i < 2; ++i)
            if (!texts[i].trimmed().isEmpty())
                values[i] = PedigreeValueOfWord(texts[i], i, pediType, codeTable, &perParent[i]);
        // Only a relationship the writer says again under CHIL (in its own
        // word) leaves its tag; any other word (guardian, a program's own)
        // stays as read, so that other programs read it back.
        const bool relationship[2] = {PedigreeCommonValue(values[0]) >= 0, PedigreeCommonValue(values[1]) >= 0};
        QList<int> pedi;
        bool exact[2] = {false, false};
        if (famc->FindChild(RecTypeId::Pedi)) {
            // A child whose pedigree is given already (this program writes
            // both forms): a tag that says what the pedigree says for its
            // parent goes; a relationship for a parent the pedigree says
            // nothing of joins it; any other stays as it is.
            const ChildRelationshipForm given = ChildRelationshipFormOf(famc);
            const int kinds[2] = {given.father, given.mother};
            for (int i = 0; i < 2; ++i) {
                const int said = PedigreeCommonValue(values[i]);
                if (said >= 0 && said == kinds[i] && types[i])
                    link->DeleteFieldsOfType(types[i]);
                else if (relationship[i] && kinds[i] < 0 && perParent[i] && !pedi.contains(values[i])) {
                    pedi << values[i];
                    exact[i] = true;
                }
            }
        } else {
            // The pedigree fields, and which tags they say exactly (those go).
            const bool same = values[0] >= 0 && values[1] >= 0 && !perParent[0] && !perParent[1] &&
                              values[0] == values[1];
            if (same) {
                pedi << values[0];
                exact[0] = exact[1] = relationship[0];
            } else if (values[0] >= 0 && values[1] >= 0 && perParent[0] && perParent[1] &&
                       KindOfPerParent(values[0]) == KindOfPerParent(values[1])) {
                // Both parents alike: the common value.
                pedi << KindOfPerParent(values[0]);
                exact[0] = exact[1] = true;
            } else {
                for (int i = 0; i < 2; ++i) {
                    if (values[i] < 0 || pedi.contains(values[i]))
                        continue;
                    pedi << values[i];
                    // A word the list has only for both parents (illegitimate)
                    // is kept in its tag too when the other parent has a
                    // word of its own: the field cannot say which parent.
                    exact[i] = relationship[i] && (perParent[i] || texts[1 - i].trimmed().isEmpty());
                }
            }
        }
        for (int i = 0; i < 2; ++i)
            if (exact[i] && types[i])
                link->DeleteFieldsOfType(types[i]);
        CDataNode *after = nullptr;
        for (CDataNode *n = famc->FindChild(RecTypeId::Pedi); n; n = famc->FindChild(RecTypeId::Pedi, n))
            after = n;
        for (int v : pedi) {
            auto *e = dynamic_cast<CEnumNode *>(famc->AddChildOfType(RecTypeId::Pedi, false, after));
            if (!e)
                break;
            e->SetIndex(v);
            after = e;
            converted = true;
        }
        if (!pedi.isEmpty())
            GetDataTreeFlags().relationshipsChanged = true;
    }
    return converted;
}

bool CFamRec::FixPartnerRolesBySex(QStringList *changes)
{
    const CTypeNode *husbType = GetFieldType() ? GetFieldType()->FindChildById(RecTypeId::Husb) : nullptr;
    const CTypeNode *wifeType = GetFieldType() ? GetFieldType()->FindChildById(RecTypeId::Wife) : nullptr;
    struct Partner
    {
        CDataNode *link;
        CIndRec *ind;
        bool husband;   // the role the link holds
        int sex;
    };
    std::vector<Partner> partners;
    int husbands = 0;   // roles the partners hold by sex (unknown sex: by link)
    int wives = 0;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        // The role first: a child's record is not read at all.
        if (n->GetTypeId() != RecTypeId::Husb && n->GetTypeId() != RecTypeId::Wife)
            continue;
        CIndRec *ind = LinkedInd(n);
        if (!ind)
            continue;
        const int sex = ind->GetSex();
        const bool husband = n->GetTypeId() == RecTypeId::Husb;
        partners.push_back({n, ind, husband, sex});
        const bool known = sex == kSexMale || sex == kSexFemale;
        ((known ? sex == kSexMale : husband) ? husbands : wives) += 1;
    }
    // A partner of unknown sex takes the sex of the role its link holds; only
    // a partner whose recorded sex contradicts its role moves, and not when
    // that gives the family two husbands (or two wives): other programs drop
    // one of them, so the file's roles stay.
    const bool bySex = husbands <= 1 && wives <= 1;
    bool changed = false;
    for (Partner &p : partners) {
        const bool known = p.sex == kSexMale || p.sex == kSexFemale;
        const bool husband = known && bySex ? p.sex == kSexMale : p.husband;
        const QString tag = p.husband ? QStringLiteral("HUSB") : QStringLiteral("WIFE");
        if (!known && p.ind->SetSex(husband ? kSexMale : kSexFemale, false)) {
            changed = true;
            if (changes)
                changes->append(QStringLiteral("%1 (%2) of unknown sex set %3")
                                    .arg(RecordXref(p.ind), tag,
                                         husband ? QStringLiteral("male") : QStringLiteral("female")));
        }
        if (husband != p.husband && (husband ? husbType : wifeType) &&
            p.link->ChangeFieldType(husband ? husbType : wifeType)) {
            changed = true;
            if (changes)
                changes->append(QStringLiteral("%1 (%2) linked as %3 instead of %4")
                                    .arg(RecordXref(p.ind), husband ? QStringLiteral("male") : QStringLiteral("female"),
                                         husband ? QStringLiteral("HUSB") : QStringLiteral("WIFE"), tag));
        }
    }
    return changed;
}

bool CFamRec::HasPartnerInRoleOfOtherSex() const
{
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() != RecTypeId::Husb && n->GetTypeId() != RecTypeId::Wife)
            continue;   // a child's record is not read
        const CIndRec *ind = LinkedInd(n);
        if (!ind)
            continue;
        const int sex = ind->GetSex();
        if ((n->GetTypeId() == RecTypeId::Husb && sex == kSexFemale) ||
            (n->GetTypeId() == RecTypeId::Wife && sex == kSexMale))
            return true;
    }
    return false;
}

bool CFamRec::MayNeedLoadRepair() const
{
    // The repairs of other families set only sexes not yet known and change
    // only their own family's fields, so a family that passes here stays one
    // that needs nothing.
    int partners = 0;
    int men = 0;
    int women = 0;
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        if (id == RecTypeId::Chil) {
            if (n->GetFirstChild())
                return true;   // relationship tags, maybe
            continue;
        }
        if (id != RecTypeId::Husb && id != RecTypeId::Wife)
            continue;
        const CRecordNode *record = n->GetLinkedRecord();
        if (!record)
            continue;
        if (++partners > kMaxFamilyPartners)
            return true;
        const CIndRec *ind = LinkedInd(n);
        if (!ind)
            continue;
        const int sex = ind->GetSex();
        if (sex != (id == RecTypeId::Husb ? kSexMale : kSexFemale))
            return true;   // unknown, or not the role's
        if (++(sex == kSexMale ? men : women) > 1)
            return true;
    }
    return false;
}

namespace {
int g_partnerRolePass = 0;
} // namespace

void InstallPartnerRoleReport()
{
    if (g_partnerRolePass)
        return;
    GedcomLoadPass pass;
    pass.order = 90;   // after the family repairs
    pass.readsOnly = true;
    pass.run = [](GedcomLoadContext &context) {
        if (!context.roots || !context.report || !context.roots[int(RecordKind::Family)])
            return;
        // The families are looked at by runs side by side (they are only
        // read), the report lines written here in the order of the list.
        const std::vector<CDataNode *> &families = RecordChunks::ListRecords({context.roots[int(RecordKind::Family)]});
        // Per family: bit 0 a partner kept in the role of the other sex,
        // bit 1 a second partner in the first one's role (written in the other).
        std::vector<char> kept(families.size(), 0);
        RecordChunks::ForEachRun(families.size(), RecordChunks::RunsFor(families.size()),
                                 [&](int, size_t begin, size_t end) {
                                     for (size_t i = begin; i < end; ++i) {
                                         auto *family = dynamic_cast<const CFamRec *>(families[i]);
                                         kept[i] = char((family && family->HasPartnerInRoleOfOtherSex() ? 1 : 0) |
                                                        (family && PartnerWrittenInOtherRole(family) ? 2 : 0));
                                     }
                                 });
        for (size_t i = 0; i < families.size(); ++i) {
            if (!kept[i])
                continue;
            const auto *family = static_cast<const CFamRec *>(families[i]);
            // The report keeps the text of its first entries only.
            const bool text = context.report->KeepsText();
            if (kept[i] & 1)
                context.report->Note(0, text ? QStringLiteral("Family %1: the partners keep the roles the file gives "
                                                              "them (by sex it would have two husbands or two wives)")
                                                   .arg(RecordXref(family))
                                             : QString());
            if (kept[i] & 2) {
                const CDataNode *link = PartnerWrittenInOtherRole(family);
                const bool husb = link->GetTypeId() == RecTypeId::Husb;
                context.report->Note(0, text ? QStringLiteral("Family %1: %2 is a second partner linked as %3; a "
                                                              "family is written with one HUSB and one WIFE, so %2 "
                                                              "is written as %4")
                                                   .arg(RecordXref(family), RecordXref(link->GetLinkedRecord()),
                                                        husb ? QStringLiteral("HUSB") : QStringLiteral("WIFE"),
                                                        husb ? QStringLiteral("WIFE") : QStringLiteral("HUSB"))
                                             : QString());
            }
        }
    };
    g_partnerRolePass = AddGedcomLoadPass(pass);
}

void RemovePartnerRoleReport()
{
    if (g_partnerRolePass)
        RemoveGedcomLoadPass(g_partnerRolePass);
    g_partnerRolePass = 0;
}

// ---------------------------------------------------------------------------
// Order

namespace {

const CDateValue *ChildOrderDate(const CDataNode *link)
{
    const CIndRec *child = LinkedInd(link);
    return child ? OrderCheck::OrderDateOfDate(child->GetBirthDate()) : nullptr;
}

} // namespace

bool CFamRec::AreChildrenInBirthOrder() const
{
    const CDateValue *kept = nullptr;
    for (CDataNode *n = NextChildLink(this, nullptr); n; n = NextChildLink(this, n)) {
        const CDateValue *d = ChildOrderDate(n);
        if (!d)
            continue;
        if (!kept) {
            kept = d;
            continue;
        }
        const int c = OrderCheck::CompareDates(*d, *kept);
        if (c < 0)
            return false;
        if (c > 0)
            kept = d;
    }
    return true;
}

CDataNode *CFamRec::FindFirstChildBornAfter(const CDataNode *stopLink, const CDateNode *date) const
{
    const CDateValue *given = OrderCheck::OrderDateOfDate(date);
    if (!given)
        return nullptr;
    for (CDataNode *n = NextChildLink(this, nullptr); n && n != stopLink; n = NextChildLink(this, n)) {
        const CDateValue *d = ChildOrderDate(n);
        if (d && OrderCheck::CompareDates(*d, *given) > 0)
            return n;
    }
    return nullptr;
}

bool CFamRec::ReorderChildren()
{
    QList<CDataNode *> links;
    for (CDataNode *n = NextChildLink(this, nullptr); n; n = NextChildLink(this, n))
        links.append(n);
    bool moved = false;
    for (int i = 1; i < links.size(); ++i) {
        CIndRec *child = LinkedInd(links[i]);
        CDateNode *birth = child ? child->GetBirthDate() : nullptr;
        if (!OrderCheck::OrderDateOfDate(birth))
            continue;
        if (CDataNode *target = FindFirstChildBornAfter(links[i], birth)) {
            if (CRecordNode::MoveChildBefore(links[i], target))
                moved = true;
        }
    }
    return moved;
}

bool CFamRec::ReorderFacts()
{
    return OrderCheck::ReorderFactsByDate(this, false);
}

bool CFamRec::ReorderLdsOrdinances()
{
    return OrderCheck::ReorderFactsByDate(this, true);
}

void CFamRec::CheckAndFixOrder(bool commit, bool interactive)
{
    const bool factsOk = OrderCheck::AreFactsInDateOrder(this, false);
    const bool ldsOk = OrderCheck::AreFactsInDateOrder(this, true);
    const bool childrenOk = AreChildrenInBirthOrder();
    if (!OrderCheck::ConfirmReorder(interactive, false, true, childrenOk, factsOk, ldsOk))
        return;
    CUndoStep step(CUndoLog::kAutoStep);
    if (!childrenOk)
        ReorderChildren();
    if (!factsOk)
        ReorderFacts();
    if (!ldsOk)
        ReorderLdsOrdinances();
    if (commit)
        CDataNode::BroadcastAndCommit();
}

// ---------------------------------------------------------------------------
// Record slots

int CFamRec::GetMatchScore(const CRecordNode *other, void *context) const
{
    auto *fam = dynamic_cast<const CFamRec *>(other);
    if (!fam)
        return -10000;
    // The context maps this file's individuals to their matched individuals.
    auto *matched = static_cast<const QHash<const CRecordNode *, const CRecordNode *> *>(context);
    auto matchOf = [matched](const CIndRec *p) -> const CRecordNode * {
        return (matched && p) ? matched->value(p, nullptr) : nullptr;
    };
    CIndRec *mine[2];
    CIndRec *theirs[2];
    GetPartners(&mine[0], &mine[1]);
    fam->GetPartners(&theirs[0], &theirs[1]);
    int total = 0;
    for (int slot = 0; slot < 2; ++slot) {
        if (mine[slot] && theirs[slot])
            total += (matchOf(mine[slot]) == theirs[slot]) ? 50 : -100;
    }
    if (total < 0 || (mine[0] && mine[1]))
        return total;
    const QList<CIndRec *> otherChildren = fam->GetChildren();
    for (CIndRec *c : GetChildren()) {
        const CRecordNode *m = matchOf(c);
        if (m && otherChildren.contains(static_cast<CIndRec *>(const_cast<CRecordNode *>(m))))
            total += 25;
    }
    return total;
}

void CFamRec::GetExtFacts(CExtFactList &list, bool skipPrivate, bool skipRejected) const
{
    list.Clear();
    int number = 0;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->GetFieldType() || !n->GetFieldType()->IsFact())
            continue;
        if ((skipPrivate && FactHasQualifier(n, RecTypeId::QualPrivate))
            || (skipRejected && FactHasQualifier(n, RecTypeId::QualRejected)))
            continue;
        CExtFactRec rec;
        rec.fact = n;
        rec.relationCode = kExtOwn;
        rec.runningNumber = ++number;
        GetFactSortDate(n, &rec.sortDate);
        list.AddExtFact(rec);
    }
}

bool CFamRec::MatchesSearchText(QList<NameSearchTerm> &terms, int option) const
{
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    GetPartners(&a, &b);
    QList<bool> byFirst(terms.size(), false);
    if (a) {
        if (::MatchesSearchText(a, terms, option))
            return true;
        for (int i = 0; i < terms.size(); ++i)
            byFirst[i] = terms[i].matched;
    }
    if (b && ::MatchesSearchText(b, terms, option))
        return true;
    if (!a && !b)
        return false;
    for (int i = 0; i < terms.size(); ++i) {
        if (!byFirst[i] && !(b && terms[i].matched))
            return false;
    }
    return true;
}

namespace {

// Whether the record's flags field holds a flag of the type.
bool carriesFlag(const CDataNode *record, const CTypeNode *flag)
{
    const CDataNode *flags = record && flag ? record->FindChild(RecTypeId::Flags) : nullptr;
    for (const CDataNode *c = flags ? flags->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (c->GetFieldType() == flag)
            return true;
    return false;
}

} // namespace

void CFamRec::WriteJson(QString &out, const CTypeNode *memberFlag, const CTypeNode *factsFlag) const
{
    out += QStringLiteral("{\"Family Id\":%1,\"Family Members\":[").arg(GetRecordId());
    bool first = true;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        const CIndRec *ind = LinkedInd(n);
        if (!ind || carriesFlag(ind, memberFlag))
            continue;
        const char *type = id == RecTypeId::Chil ? "Child" : id == RecTypeId::Husb ? "Husband"
                         : id == RecTypeId::Wife ? "Wife" : nullptr;
        if (!type)
            continue;
        if (!first)
            out += QLatin1Char(',');
        first = false;
        out += QStringLiteral("{\"Individual Id\":%1,\"Type\":\"%2\"}").arg(ind->GetRecordId()).arg(QLatin1String(type));
    }
    out += QStringLiteral("],\"Facts\":[");
    // A flagged partner keeps the couple's facts out.
    CIndRec *husband = nullptr, *wife = nullptr;
    GetPartners(&husband, &wife);
    bool withheld = false;
    for (const CTypeNode *flag : {memberFlag, factsFlag})
        withheld = withheld || (flag && (carriesFlag(husband, flag) || carriesFlag(wife, flag)));
    if (!withheld)
        WriteFactsJson(this, out);
    out += QStringLiteral("]}");
}
