// The diagram's file records (see rtrecords.h).

#include "diagram/engine/rtrecords.h"

#include "core/uterror.h"
#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/relations/relatives.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <climits>

namespace {

// Nesting of sets, boxes and sub-trees beyond any real diagram: a damaged
// file stops here instead of running the stack out.
constexpr int kRecMaxDepth = 4000;

// Media reference kinds.
constexpr quint32 kRecMediaNone = 0, kRecMediaRecord = 1, kRecMediaField = 2;

quint32 RecId(const CRecordNode *r)
{
    return r ? quint32(std::max(0, r->GetRecordId())) : 0u;
}

bool RecSeparateSpouses(const CTreeOpts &o)
{
    return o.spouseOption == 2 && !o.useDuplicatesWithSpouses;
}

class CRecWriter
{
public:
    CRecWriter(QDataStream &out, const CRtRecordContext &context) : m_out(out), m_context(context)
    {
        m_out.setByteOrder(QDataStream::LittleEndian);
    }

    void U8(int v) { m_out << quint8(v); }
    void U16(quint32 v) { m_out << quint16(v); }
    void I32(int v) { m_out << qint32(v); }
    void U32(quint32 v) { m_out << v; }
    void Rect(const RtRect &r) { I32(r.left), I32(r.top), I32(r.right), I32(r.bottom); }

    void Settings(const CRtBoxSettings &s)
    {
        U32(quint32(s.routes.size()));
        for (int id : s.routes)
            U32(quint32(id));
        quint32 position = 0;
        if (s.ownFeatures && m_context.featureSets) {
            const auto &list = *m_context.featureSets;
            const auto it = std::find(list.begin(), list.end(), s.ownFeatures);
            if (it != list.end())
                position = quint32(it - list.begin()) + 1;
        }
        U32(position);
        U8(s.ownPicture ? 1 : 0);
        I32(s.picturePreference);
        U8(s.silhouetteIfNone ? 1 : 0);
        U8(s.preventLinking ? 1 : 0);
    }

    void Box(const CRtNode &n)
    {
        I32(n.generation);
        Rect(n.rect);
        Rect(RtRect{n.extents.left, n.extents.top, n.extents.right, n.extents.bottom});
        I32(n.expansion);
        U8(n.visible ? 1 : 0);
        // A picture is written with what finds its media again: the media
        // record, or the record holding the media field and the path to it.
        // One without either (not in the tree) is left out.
        const CRtPic *pic = n.picture.get();
        const auto *mediaRecord = pic ? dynamic_cast<const CObjRec *>(pic->media) : nullptr;
        const CDataNode *field = pic && !mediaRecord ? dynamic_cast<const CDataNode *>(pic->media) : nullptr;
        const CRecordNode *owner = nullptr;
        QString fieldPath;
        if (field) {
            const CDataNode *up = field;
            while (up && !up->IsRecord())
                up = up->GetParent();
            owner = up && up != field && !up->IsDeleted() ? static_cast<const CRecordNode *>(up) : nullptr;
            if (owner) {
                CDataRefPath path;
                path.SetFromNode(field);
                fieldPath = path.GetCodeText();
            }
            if (fieldPath.isEmpty())
                owner = nullptr;
        }
        U8(mediaRecord || owner ? 1 : 0);
        if (mediaRecord || owner) {
            I32(pic->width);
            I32(pic->height);
            U8(pic->freeSize ? 1 : 0);
            if (mediaRecord) {
                U32(kRecMediaRecord);
                U32(RecId(mediaRecord));
            } else {
                U32(kRecMediaField);
                U32(RecId(owner));
                U32(quint32(fieldPath.size()));
                for (const QChar c : fieldPath)
                    U16(c.unicode());
            }
            I32(pic->frame.left), I32(pic->frame.top), I32(pic->frame.right), I32(pic->frame.bottom);
        }
        U16(n.flags & 0xffffu);
        U8(n.settings ? 1 : 0);
        if (n.settings)
            Settings(*n.settings);
    }

    void Set(const CRtSet &s)
    {
        U16(s.flags);
        I32(s.rowOffset);
        I32(s.extraGap);
        U8(s.side ? 1 : 0);
        U32(quint32(s.boxes.size()));
        for (const auto &b : s.boxes)
            Family(*b);
    }

    void Family(const CRtNodeFam &f)
    {
        Box(f);
        U32(RecId(f.family));
        U8(f.current ? 1 : 0);
        I32(f.extraGap);
        I32(f.midX);
        I32(f.lineY);
        I32(f.childLineDrop);
        I32(f.childrenOffset);
        I32(f.depth);
        U8(f.spouse ? 1 : 0);
        if (f.spouse) {
            Box(*f.spouse);
            U32(RecId(f.spouse->spouse));
        }
        U32(quint32(f.childSets.size()));
        for (const auto &c : f.childSets) {
            U32(RecId(c->person));
            Set(*c);
        }
    }

    void Pair(const CRtParentPair &p)
    {
        U32(RecId(p.family));
        U16(p.flags);
        U8(p.father ? 1 : 0);
        U8(p.mother ? 1 : 0);
        if (p.father)
            Ancestor(*p.father);
        if (p.mother)
            Ancestor(*p.mother);
    }

    void Ancestor(const CRtNodeAnc &a)
    {
        Box(a);
        U32(RecId(a.person));
        I32(a.extraSpacing);
        I32(a.junctionX);
        I32(a.junctionY);
        I32(a.junctionHeight);
        I32(a.verticalOffset);
        I32(a.junctionBar);
        I32(a.topExtent);
        Pair(a.parents);
        U8(a.otherFamiliesTree ? 1 : 0);
        U8(a.siblingTree ? 1 : 0);
        if (a.otherFamiliesTree)
            Tree(*a.otherFamiliesTree);
        if (a.siblingTree)
            Tree(*a.siblingTree);
    }

    void Tree(const CRtTree &t)
    {
        U32(RecId(t.rootPerson));
        U32(RecId(t.rootFamily));
        int setIndex = -1, boxIndex = -1;
        for (size_t i = 0; i < t.sets.size() && setIndex < 0; ++i)
            for (size_t j = 0; j < t.sets[i]->boxes.size(); ++j)
                if (t.sets[i]->boxes[j].get() == t.rootBox) {
                    setIndex = int(i);
                    boxIndex = int(j);
                    break;
                }
        I32(setIndex);
        I32(boxIndex);
        I32(t.minShift);
        U8(t.minShiftValid ? 1 : 0);
        I32(t.bandOffset);
        I32(t.parentsOffsetX);
        I32(t.parentsOffsetY);
        U8(t.parentsFollow ? 1 : 0);
        I32(t.setXOffset);
        I32(t.rootRowOffset);
        U8(t.rowsFollowBands ? 1 : 0);
        U8(t.parentsPlacement);
        U8(t.otherFamilies ? 1 : 0);
        U16(t.treeFlags);
        I32(t.baseGeneration);
        I32(t.horizontalOffset);
        I32(t.spareInt);
        U8(t.spareFlag ? 1 : 0);
        I32(t.originX);
        I32(t.originY);
        U8(t.soleAncFatherSide ? 1 : 0);
        U8(t.soleAncMotherSide ? 1 : 0);
        U8(t.solePlacement);
        U32(quint32(t.sets.size()));
        for (const auto &s : t.sets) {
            U32(RecId(s->person));
            Set(*s);
        }
        Pair(t.parents);
    }

private:
    QDataStream &m_out;
    const CRtRecordContext &m_context;
};

class CRecReader
{
public:
    CRecReader(QDataStream &in, int version, const CRtRecordContext &context)
        : m_in(in), m_version(version), m_context(context)
    {
        m_in.setByteOrder(QDataStream::LittleEndian);
    }

    quint8 U8() { return Read<quint8>(); }
    quint16 U16() { return Read<quint16>(); }
    int I32() { return Read<qint32>(); }
    quint32 U32() { return Read<quint32>(); }
    RtRect Rect()
    {
        RtRect r;
        r.left = I32();
        r.top = I32();
        r.right = I32();
        r.bottom = I32();
        return r;
    }

    // A count read from the file, each item at least `minBytes` long: more
    // than the bytes left can hold is a short read, found before anything
    // is made.
    quint32 Count(qint64 minBytes)
    {
        const quint32 n = U32();
        const QIODevice *d = m_in.device();
        if (d && !d->isSequential() && qint64(n) * minBytes > d->size() - d->pos())
            throw Lindorel::kUtShortRead;
        return n;
    }

    // Smallest records, by the file's version.
    qint64 MinBox() const { return 44 + (m_version >= 7 ? 1 : 0); }
    qint64 MinSet() const { return 15 + (m_version < 6 ? 4 : 0); }
    qint64 MinFamily() const { return MinBox() + 34; }
    qint64 MinPair() const { return 8 + (m_version < 6 ? 8 : m_version == 6 ? 4 : 0); }

    void Settings(CRtBoxSettings &s)
    {
        const quint32 n = Count(4);
        s.routes.clear();
        s.routes.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            s.routes.push_back(int(U32()));
        const quint32 position = U32();
        s.ownFeatures = nullptr;
        if (position > 0 && m_context.featureSets && position <= m_context.featureSets->size())
            s.ownFeatures = (*m_context.featureSets)[position - 1];
        s.ownPicture = U8() != 0;
        s.picturePreference = I32();
        s.silhouetteIfNone = U8() != 0;
        s.preventLinking = U8() != 0;
    }

    void Box(CRtNode &n)
    {
        n.generation = I32();
        n.rect = Rect();
        const RtRect e = Rect();
        n.extents = RtMargins{e.left, e.top, e.right, e.bottom};
        n.expansion = I32();
        n.visible = U8() != 0;
        // The measured size is the rectangle's until the box is measured again.
        n.width = n.rect.Width();
        n.height = n.rect.Height();
        if (U8()) {
            auto pic = std::make_unique<CRtPic>();
            pic->width = I32();
            pic->height = I32();
            pic->freeSize = m_version >= 9 ? U8() != 0 : true;
            CMediaObject *media = Media();
            ::Rect frame;
            frame.left = I32();
            frame.top = I32();
            frame.right = I32();
            frame.bottom = I32();
            // A picture whose media is gone is dropped.
            if (media) {
                pic->SetMedia(media, frame);
                n.picture = std::move(pic);
            }
        }
        n.flags = U16();
        if (m_version >= 7 && U8()) {
            n.settings = std::make_unique<CRtBoxSettings>();
            Settings(*n.settings);
        }
    }

    // A media reference: the media record it names, or the media field that
    // the path reaches inside the record it names; none when either is gone.
    CMediaObject *Media()
    {
        const quint32 kind = U32();
        if (kind == kRecMediaNone)
            return nullptr;
        if (kind != kRecMediaRecord && kind != kRecMediaField)
            UtThrowError();
        const int id = int(U32());
        if (kind == kRecMediaField) {
            const quint32 units = Count(2);
            QString text;
            text.reserve(int(units));
            for (quint32 i = 0; i < units; ++i)
                text.append(QChar(char16_t(U16())));
            return MediaField(id, text);
        }
        return dynamic_cast<CObjRec *>(FindRecordById(int(RecordKind::Media), id));
    }

    static CMediaObject *MediaField(int recordId, const QString &pathText)
    {
        CDataRefPath path;
        if (recordId <= 0 || !path.Parse(pathText) || path.GetStepCount() < 2)
            return nullptr;
        const CTypeNode *recordType = path.GetStepType(0);
        const int recordKind = recordType ? recordType->GetRecordKind() : -1;
        CDataNode *record = recordKind >= 0 ? FindRecordById(recordKind, recordId) : nullptr;
        if (!record || record->IsDeleted())
            return nullptr;
        return dynamic_cast<CMediaObject *>(path.Evaluate(record));
    }

    CIndRec *Person(bool required)
    {
        const quint32 id = U32();
        CIndRec *p = id ? FindIndRecById(int(id)) : nullptr;
        if (p && p->IsDeleted())
            p = nullptr;
        if (required && !p)
            p = m_context.missingPerson;
        if (required && !p)
            UtThrowError();
        return p;
    }
    CFamRec *Family()
    {
        const quint32 id = U32();
        CFamRec *f = id ? dynamic_cast<CFamRec *>(FindRecordById(int(RecordKind::Family), int(id))) : nullptr;
        return f && !f->IsDeleted() ? f : nullptr;
    }

    void Set(CRtSet &s)
    {
        Depth guard(*this);
        s.flags = U16();
        if (m_version < 6)
            U32();
        s.rowOffset = I32();
        s.extraGap = I32();
        s.side = U8() != 0;
        const quint32 n = Count(MinFamily());
        const bool separate = RecSeparateSpouses(s.tree->group->Options());
        const bool firstOfSibling = !s.parentBox && s.tree->anchor && !s.tree->otherFamilies && s.tree->sets.size() == 1;
        bool currentBefore = false;
        for (quint32 i = 0; i < n; ++i) {
            auto box = std::make_unique<CRtNodeFam>(s.tree, 0);
            box->set = &s;
            CRtNodeFam &f = *box;
            s.boxes.push_back(std::move(box));
            FamilyBox(f);
            f.spouseRight = (f.current || !separate || firstOfSibling) ? s.side : currentBefore;
            currentBefore = currentBefore || f.current;
        }
    }

    void FamilyBox(CRtNodeFam &f)
    {
        Box(f);
        f.family = Family();
        f.current = U8() != 0;
        f.extraGap = I32();
        f.midX = I32();
        f.lineY = I32();
        f.childLineDrop = I32();
        f.childrenOffset = I32();
        f.depth = I32();
        if (U8()) {
            f.spouse = std::make_unique<CRtNodeSpoz>(f.tree, 0, &f, nullptr);
            f.spouse->spouseMark = true;
            Box(*f.spouse);
            f.spouse->spouse = Person(false);
        }
        const quint32 n = Count(4 + MinSet());
        for (quint32 i = 0; i < n; ++i) {
            CIndRec *person = Person(true);
            f.childSets.push_back(std::make_unique<CRtSet>(f.tree, &f, person));
            Set(*f.childSets.back());
        }
    }

    void Pair(CRtParentPair &p, CRtTree &tree)
    {
        p.family = Family();
        p.flags = U16();
        int offset = 0;
        if (m_version < 6) {
            const int a = I32();
            const int b = I32();
            offset = a - b;
        } else if (m_version == 6) {
            offset = I32();
        }
        const bool father = U8() != 0;
        const bool mother = U8() != 0;
        const std::pair<bool, std::unique_ptr<CRtNodeAnc> CRtParentPair::*> sides[2] = {
            {father, &CRtParentPair::father}, {mother, &CRtParentPair::mother}};
        for (const auto &[present, member] : sides) {
            if (!present)
                continue;
            p.*member = std::make_unique<CRtNodeAnc>(&tree, 0);
            AncestorBox(*(p.*member), &p, tree);
            if (m_version <= 6) {
                CRtNodeAnc &a = *(p.*member);
                a.ChangeFlags(0x400, (p.flags & 0x1) != 0);
                a.ChangeFlags(0x800, (p.flags & 0x2) != 0);
                a.verticalOffset = offset;
            }
        }
        if (m_version <= 6)
            p.flags &= quint16(~0x3u);
    }

    void AncestorBox(CRtNodeAnc &a, CRtParentPair *childLink, CRtTree &tree)
    {
        Depth guard(*this);
        a.childLink = childLink;
        a.parents.owner = &a;
        Box(a);
        a.person = Person(false);
        a.extraSpacing = I32();
        a.junctionX = I32();
        a.junctionY = I32();
        a.junctionHeight = I32();
        a.verticalOffset = m_version >= 7 ? I32() : 0;
        a.junctionBar = I32();
        a.topExtent = I32();
        Pair(a.parents, tree);
        const bool otherFamilies = U8() != 0;
        const bool sibling = U8() != 0;
        const bool onMotherSide = childLink->mother.get() == &a;
        if (otherFamilies) {
            a.otherFamiliesTree = std::make_unique<CRtTree>(tree.group, &a);
            SubTree(*a.otherFamiliesTree, tree, onMotherSide);
        }
        if (sibling) {
            a.siblingTree = std::make_unique<CRtTree>(tree.group, &a);
            SubTree(*a.siblingTree, tree, onMotherSide);
            a.siblingTree->motherSide = childLink->father.get() != &a;
        }
    }

    // A sub-tree enters the tree list beside its owner tree: before it on
    // the father's side, after it on the mother's, as a build places it.
    void SubTree(CRtTree &sub, CRtTree &owner, bool motherSide)
    {
        auto &list = owner.group->treeList;
        const auto it = std::find(list.begin(), list.end(), &owner);
        if (it == list.end())
            list.push_back(&sub);
        else
            list.insert(motherSide ? it + 1 : it, &sub);
        Tree(sub);
    }

    void Tree(CRtTree &t)
    {
        Depth guard(*this);
        t.rootPerson = Person(false);
        t.rootFamily = Family();
        const int setIndex = I32();
        const int boxIndex = I32();
        t.minShift = I32();
        t.minShiftValid = U8() != 0;
        t.bandOffset = I32();
        if (m_version >= 6) {
            t.parentsOffsetX = I32();
            t.parentsOffsetY = I32();
            t.parentsFollow = U8() != 0;
        } else {
            t.parentsOffsetX = t.parentsOffsetY = 0;
            t.parentsFollow = true;
        }
        t.setXOffset = I32();
        t.rootRowOffset = I32();
        if (m_version <= 5)
            U8(), U8(), U8();
        t.rowsFollowBands = U8() != 0;
        t.parentsPlacement = U8();
        t.otherFamilies = U8() != 0;
        t.treeFlags = U16();
        t.baseGeneration = I32();
        t.horizontalOffset = I32();
        t.spareInt = I32();
        t.spareFlag = U8();
        t.originX = I32();
        t.originY = I32();
        t.soleAncFatherSide = U8() != 0;
        t.soleAncMotherSide = U8() != 0;
        t.solePlacement = U8();
        const quint32 n = Count(4 + MinSet());
        for (quint32 i = 0; i < n; ++i) {
            CIndRec *person = Person(true);
            t.sets.push_back(std::make_unique<CRtSet>(&t, nullptr, person));
            Set(*t.sets.back());
        }
        t.parents.owner = nullptr;
        Pair(t.parents, t);
        // The root box again from its place among the top sets; a tree rooted
        // in its parents (an ancestors diagram) finds it by the root mark.
        t.rootBox = nullptr;
        if (setIndex >= 0 && size_t(setIndex) < t.sets.size() && boxIndex >= 0
            && size_t(boxIndex) < t.sets[size_t(setIndex)]->boxes.size())
            t.rootBox = t.sets[size_t(setIndex)]->boxes[size_t(boxIndex)].get();
        else if (t.parents.father && (t.parents.father->flags & kBoxRoot))
            t.rootBox = t.parents.father.get();
        else if (t.parents.mother && (t.parents.mother->flags & kBoxRoot))
            t.rootBox = t.parents.mother.get();
    }

    int Version() const { return m_version; }

private:
    // One little-endian number; a short read is found by Check.
    template <typename T>
    T Read()
    {
        T v = 0;
        m_in >> v;
        Check();
        return v;
    }
    void Check()
    {
        if (m_in.status() != QDataStream::Ok)
            throw Lindorel::kUtShortRead;
    }

    struct Depth
    {
        explicit Depth(CRecReader &r) : reader(r)
        {
            if (++reader.m_depth > kRecMaxDepth)
                UtThrowError();
        }
        ~Depth() { --reader.m_depth; }
        Depth(const Depth &) = delete;
        Depth &operator=(const Depth &) = delete;
        CRecReader &reader;
    };

    QDataStream &m_in;
    int m_version;
    const CRtRecordContext &m_context;
    int m_depth = 0;
};

// Files before version 6 kept the drawing frame: every box and the tree
// origin turn back into the layout frame before the layout runs again.
void RecTurnOldTree(CRtTree &t, int orientation)
{
    auto turn = [orientation](int &x, int &y) {
        const int ox = x, oy = y;
        switch (orientation) {
        case 1: x = -oy, y = -ox; break;
        case 2: x = -oy, y = ox; break;
        case 3: y = -oy; break;
        default: break;
        }
    };
    turn(t.originX, t.originY);
    t.ForEachBox([&](CRtNode *n) {
        RtRect &r = n->rect;
        turn(r.left, r.top);
        turn(r.right, r.bottom);
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top < r.bottom)
            std::swap(r.top, r.bottom);
        n->width = r.Width();
        n->height = r.Height();
    });
}

} // namespace

void RtWriteGroupRecord(QDataStream &out, const CRtTreeGroup &group, const CRtRecordContext &context)
{
    CRecWriter w(out, context);
    w.I32(group.kind);
    w.I32(group.orientation.orientation);
    // The origin the layout stands on (moving a tree layer moves it).
    w.I32(group.originX);
    w.I32(group.originY);
    w.I32(group.band0Reference);
    w.U8(group.builtFromFamily ? 1 : 0);
    w.U8(group.ancestorAligned ? 1 : 0);
    w.U8(group.descendantAligned ? 1 : 0);
    w.U32(quint32(group.treeList.size()));
    if (group.mainTree)
        w.Tree(*group.mainTree);
}

void RtReadGroupRecord(QDataStream &in, int version, CRtTreeGroup &group, const CRtRecordContext &context)
{
    CRecReader r(in, version, context);
    group.mainTree.reset();
    group.treeList.clear();
    try {
        group.kind = r.I32();
        const int orientation = r.I32();
        group.orientation.orientation = (orientation >= 0 && orientation <= 3) ? orientation : 0;
        group.originX = r.I32();
        group.originY = r.I32();
        group.orientation.originX = group.originX;
        group.orientation.originY = group.originY;
        group.band0Reference = version >= 6 ? r.I32() : 0;
        group.builtFromFamily = r.U8() != 0;
        if (version >= 6) {
            group.ancestorAligned = r.U8() != 0;
            group.descendantAligned = r.U8() != 0;
        } else {
            group.ancestorAligned = group.descendantAligned = true;
        }
        const int count = r.I32();
        if (count <= 0)
            UtThrowError();
        group.mainTree = std::make_unique<CRtTree>(&group, nullptr);
        group.treeList.push_back(group.mainTree.get());
        r.Tree(*group.mainTree);
        if (size_t(count) != group.treeList.size())
            UtThrowError();
    } catch (...) {
        group.mainTree.reset();
        group.treeList.clear();
        throw;
    }
    if (version < 6)
        for (CRtTree *t : group.treeList)
            RecTurnOldTree(*t, group.orientation.orientation);
    group.Relayout();
}

void RtWriteBoxSettings(QDataStream &out, const CRtBoxSettings &settings, const CRtRecordContext &context)
{
    CRecWriter(out, context).Settings(settings);
}

void RtReadBoxSettings(QDataStream &in, CRtBoxSettings &settings, const CRtRecordContext &context)
{
    CRecReader(in, kRtFileVersion, context).Settings(settings);
}

void RtWriteRoute(QDataStream &out, const CRtRoute &route)
{
    const CRtRecordContext none;
    CRecWriter w(out, none);
    w.U32(quint32(qRed(route.colour)) | quint32(qGreen(route.colour)) << 8 | quint32(qBlue(route.colour)) << 16);
    w.U32(quint32(route.width));
    w.U32(quint32(route.kind));
    w.U32(quint32(route.id));
}

void RtReadRoute(QDataStream &in, CRtRoute &route)
{
    const CRtRecordContext none;
    CRecReader r(in, kRtFileVersion, none);
    const quint32 c = r.U32();
    const int width = int(r.U32());
    const int kind = int(r.U32());
    const int id = int(r.U32());
    route.colour = qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
    route.width = width;
    route.kind = kind;
    route.id = id;
}
