// Function bodies about how individuals are related and how their families
// are arranged. The relationship questions go to the relationship cache of
// one individual, the root; in a column such as =Relationship(%INDI%,X) the
// second argument stays fixed, so the fixed one is the root and the call node
// holds its cache for the whole run.

#include "query/qkfn_p.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relcache.h"
#include "model/relations/relwording.h"
#include "model/tree/datanode.h"

#include <QSet>

namespace QkFn {

namespace {

struct QkRelPair
{
    CIndRec *root = nullptr;
    CIndRec *other = nullptr;
    bool reversed = false;   // the root is the second argument
};

// The root is the second argument when only the first changes from record to
// record; otherwise the first.
QkRelPair QkRelationPair(const CQkExpr &n, const CQkEvalContext &c)
{
    QkRelPair pair;
    CIndRec *a = IndArg(n, 0, c);
    CIndRec *b = IndArg(n, 1, c);
    pair.reversed = Arg(n, 0).DependsOnRecord() && !Arg(n, 1).DependsOnRecord();
    pair.root = pair.reversed ? b : a;
    pair.other = pair.reversed ? a : b;
    return pair;
}

// The generation count must be written as a number literal (anything else
// abandons the evaluation); from it the cache depth.
int QkRelationDepth(const CQkExpr &n, int i)
{
    const int generations = Arg(n, i).value.GetNumber();
    return generations < 1 ? 2 : generations;
}

// The wording of how the other individual is related to the root, in a text
// kind: with the record first and a fixed second (=Relationship(%INDI%,X)),
// how the record is related to X; with a fixed first and the record second
// (the Records Window's =Relationship(FileRoot())), how the record is related
// to the fixed one too.
QString QkRelationText(const CQkExpr &n, const CQkEvalContext &c, int textKind, int capacity)
{
    const QkRelPair pair = QkRelationPair(n, c);
    const int depth = QkRelationDepth(n, 3);
    if (!pair.root || !pair.other)
        return QString();
    CRTypeListCache *cache = n.AcquireRelCache(pair.root, depth);
    if (!cache)
        return QString();
    return cache->DescribePath(pair.other, capacity, textKind, false, 0, false);
}

// Whether x is a partner of a family met walking up from d through all parent
// families, at most 999 generations. Each individual is visited once, so data
// in which a parent link loops back costs no more than any other.
bool QkWalkFindsAncestor(const CIndRec *x, const CIndRec *d)
{
    QSet<const CIndRec *> seen{d};
    QList<const CIndRec *> level{d};
    for (int generation = 0; generation < 999 && !level.isEmpty(); ++generation) {
        QList<const CIndRec *> next;
        for (const CIndRec *child : level)
            for (const CFamRec *family : child->GetParentFamilies()) {
                CIndRec *husband = nullptr;
                CIndRec *wife = nullptr;
                family->GetPartners(&husband, &wife);
                for (const CIndRec *parent : {husband, wife}) {
                    if (!parent)
                        continue;
                    if (parent == x)
                        return true;
                    if (!seen.contains(parent)) {
                        seen.insert(parent);
                        next.append(parent);
                    }
                }
            }
        level.swap(next);
    }
    return false;
}

// Whether x is an ancestor of d (the individual asked about), by the fixed
// individual's cache where one can be had, else by walking up from d.
bool QkIsAncestor(const CQkExpr &n, const CQkEvalContext &c, int ancestorArg, int descendantArg)
{
    CIndRec *x = IndArg(n, ancestorArg, c);
    CIndRec *d = IndArg(n, descendantArg, c);
    if (!x || !d || x == d)
        return false;
    const CRecordNode *fileRoot = CDataNode::GetRootIndividual();
    const bool dFixed = !Arg(n, descendantArg).DependsOnRecord();
    const bool xFixed = !Arg(n, ancestorArg).DependsOnRecord();
    if (d == fileRoot || (x != fileRoot && dFixed)) {
        if (CRTypeListCache *cache = n.AcquireRelCache(d, 1))
            return IsAncestorIn(cache, x);
    } else if (x == fileRoot || xFixed) {
        if (CRTypeListCache *cache = n.AcquireRelCache(x, 1))
            return IsDescendantIn(cache, d);
    }
    return QkWalkFindsAncestor(x, d);
}

// The relative question of a DNA kind 0-4 asked of the root's cache.
void QkDnaTest(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o, int kind)
{
    if (!ArityOk(n))
        return;
    const QkRelPair pair = QkRelationPair(n, c);
    if (!pair.root || !pair.other)
        return;
    if (CRTypeListCache *cache = n.AcquireRelCache(pair.root, 1))
        o.boolean = HasRelationshipOfKind(pair.root, pair.other, kind, cache);
}

// The n-th parent family (a null n, or n of 1 or less, the first).
CFamRec *QkNthParentFamily(const CIndRec *ind, const CQkExpr &n, int i, const CQkEvalContext &c)
{
    bool isNull = true;
    const int index = Arg(n, i).GetInteger(c, isNull);
    const QList<CFamRec *> families = ind->GetParentFamilies();
    const int k = isNull || index <= 1 ? 0 : index - 1;
    return k < families.size() ? families.at(k) : nullptr;
}

void QkSibling(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o, int step)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    const CFamRec *family = ind ? QkNthParentFamily(ind, n, 1, c) : nullptr;
    if (!family)
        return;
    const QList<CIndRec *> children = family->GetChildren();
    const int at = int(children.indexOf(const_cast<CIndRec *>(ind)));
    if (at < 0)
        return;
    const int k = at + step;
    if (k >= 0 && k < children.size())
        o.item = children.at(k);
}

QString QkPartnerText(const CIndRec *partner)
{
    QString text;
    partner->GetFieldText(text, 512, 0);
    return text.isEmpty() ? QStringLiteral("[unnamed person]") : text;
}

} // namespace

void Relationship(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    bool isNull = true;
    const int option = Arg(n, 2).GetOption(c, isNull);
    const int textKind = !isNull && option == 1 ? kRelTextNumbers : kRelTextTerm;
    o.text = Cut(QkRelationText(n, c, textKind, o.textSize), o);
}

void RelationCode(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    bool isNull = true;
    const int option = Arg(n, 2).GetOption(c, isNull);
    if (isNull)
        return;
    // GENERATION, GENS_UP, GENS_DOWN, HALF, SPOUSE_START, SPOUSE_END.
    const QString text = QkRelationText(n, c, kRelTextGenDiff + option, 500);
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i >= text.size() || !text[i].isDigit() || text[i].unicode() > '9')
        return;
    qint64 v = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && v < qint64(1) << 32)
        v = v * 10 + (text[i++].unicode() - '0');
    SetInt(o, negative ? -v : v);
}

void RelationPool(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    if (!ind)
        return;
    n.HoldRelationPools();
    bool failed = true;
    const int pool = GetPoolNumber(ind, &failed);
    if (!failed)
        SetInt(o, pool);
}

void AhnentafelNumber(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    // The generation limit: one less than the count, or 1 for a count below 1.
    const int generations = Arg(n, 2).value.GetNumber();
    const int limit = generations < 1 ? 1 : generations - 1;
    CIndRec *a = IndArg(n, 0, c);
    CIndRec *b = IndArg(n, 1, c);
    if (!a || !b)
        return;
    qint64 number = 0;
    if (Arg(n, 0).DependsOnRecord() && !Arg(n, 1).DependsOnRecord()) {
        // A changes from record to record: a search up from A, no cache per A.
        int skip = 0;
        if (!a->FindAncestorNumber(b, &number, &skip, 1, qMin(limit, 30)))
            number = 0;
    } else if (CRTypeListCache *cache = n.AcquireRelCache(a, limit + 1)) {
        number = GetAncestorNumberOf(a, b, 0, cache);
    }
    if (number > 0)
        SetInt(o, number);
}

void IsAncestorOf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.boolean = QkIsAncestor(n, c, 0, 1);
}

void IsDescendantOf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.boolean = QkIsAncestor(n, c, 1, 0);
}

void IsRelativeOf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const bool aVaries = Arg(n, 0).DependsOnRecord();
    if (aVaries && Arg(n, 1).DependsOnRecord())
        return;
    CIndRec *a = IndArg(n, 0, c);
    CIndRec *b = IndArg(n, 1, c);
    if (!a || !b || a == b)
        return;
    CIndRec *root = aVaries ? b : a;
    CIndRec *other = aVaries ? a : b;
    if (CRTypeListCache *cache = n.AcquireRelCache(root, 1))
        o.boolean = IsRelatedIn(cache, other);
}

void IsSpouseOf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *a = IndArg(n, 0, c);
    const CIndRec *b = IndArg(n, 1, c);
    o.boolean = a && b && a != b && a->IsSpouseOf(b);
}

void DnaBloodRelation(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkDnaTest(n, c, o, 0); }
void DnaHalfBlood(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkDnaTest(n, c, o, 1); }
void DnaShareYChrom(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkDnaTest(n, c, o, 2); }
void DnaShareMtDna(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkDnaTest(n, c, o, 3); }
void DnaOverlapXChrom(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkDnaTest(n, c, o, 4); }

void DnaRelatedness(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QkRelPair pair = QkRelationPair(n, c);
    if (!pair.root || !pair.other)
        return;
    if (CRTypeListCache *cache = n.AcquireRelCache(pair.root, 1)) {
        o.number = GetRelationshipCoefficient(pair.root, pair.other, cache);
        o.isNull = false;
    }
}

void Parentage(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    const CFamRec *family = ind ? QkNthParentFamily(ind, n, 1, c) : nullptr;
    if (!family)
        return;
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    family->GetPartners(&husband, &wife);
    if (!husband && !wife)
        return;
    const int sex = ind->GetSex();
    QString text = sex == kSexMale ? QStringLiteral("son of ")
                   : sex == kSexFemale ? QStringLiteral("daughter of ")
                                       : QStringLiteral("child of ");
    if (husband)
        text += QkPartnerText(husband);
    if (husband && wife)
        text += QStringLiteral(" and ");
    if (wife)
        text += QkPartnerText(wife);
    o.text = Cut(text, o);
}

void NextSib(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkSibling(n, c, o, 1); }
void PrevSib(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkSibling(n, c, o, -1); }

void FamilyAsSpouseCount(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (const CIndRec *ind = IndArg(n, 0, c))
        SetInt(o, ind->CountSpouseFamilyLinks(false));
}

void FamilyAsChildCount(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (const CIndRec *ind = IndArg(n, 0, c))
        SetInt(o, ind->CountParentFamilies(false));
}

} // namespace QkFn
