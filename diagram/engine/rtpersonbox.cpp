#include "diagram/engine/rtpersonbox.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtpicture.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/textschemes/texttemplate.h"
#include "media/isimage.h"

#include "query/qkdataexpr.h"
#include "query/qkexpr.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "model/records/rolesummary.h"
#include "model/relations/relatives.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datarefpath.h"

#include "core/glyphfallback.h"
#include "core/utstring.h"
#include "prefs/prefvalues.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>

#include <climits>
#include <optional>

namespace {

bool PersonBoxIsRoot(const CRtNode &box)
{
    return (box.flags & kBoxRoot) && box.tree && !box.tree->anchor && box.tree->group
           && box.tree == box.tree->group->mainTree.get();
}

bool PersonBoxInAnchorSet(const CRtNodeFam *fam)
{
    return fam && fam->set && (fam->set->flags & kSetAnchor);
}

} // namespace

int RtBoxCategory(const CRtNode &box)
{
    switch (box.GetBoxKind()) {
    case kBoxAncestor: return 1;
    case kBoxSpouse: {
        const auto &sp = static_cast<const CRtNodeSpoz &>(box);
        return PersonBoxInAnchorSet(sp.owner) ? 5 : 3;
    }
    case kBoxFamily: {
        const auto &fam = static_cast<const CRtNodeFam &>(box);
        if (PersonBoxInAnchorSet(&fam))
            return 5;
        if (fam.flags & kBoxRoot)
            return 2;
        if (!fam.current)
            return 4;
        return fam.generation == 0 && fam.tree && fam.tree->otherFamilies ? 4 : 2;
    }
    default: return -1;
    }
}

int RtBoxSex(const CDataNode *record)
{
    if (!record)
        return 3;
    const auto *ind = dynamic_cast<const CIndRec *>(record);
    if (!ind)
        return 2;
    const int sex = ind->GetSex();
    return sex == kSexMale ? 0 : sex == kSexFemale ? 1 : 2;
}

void RtResolveFeatures(const CRtNode &box, const CTreeOpts &o, CRtBoxFeatures &f, bool screen)
{
    f.record = box.GetRecord();
    if (box.GetBoxKind() == kBoxFamily)
        f.family = static_cast<const CRtNodeFam &>(box).family;
    else if (box.GetBoxKind() == kBoxSpouse) {
        const auto &sp = static_cast<const CRtNodeSpoz &>(box);
        f.family = sp.owner ? sp.owner->family : nullptr;
    }
    f.sex = f.record ? RtBoxSex(f.record) : 3;
    const CRtTreeGroup *group = box.tree ? box.tree->group : nullptr;
    f.category = RtBoxCategory(box);
    switch (box.GetBoxKind()) {
    case kBoxAncestor:
        f.topAligned = group ? group->ancestorAligned : true;
        f.isRoot = PersonBoxIsRoot(box);
        break;
    case kBoxSpouse:
        f.topAligned = group ? group->descendantAligned : true;
        f.proxySpouse = f.category == 5;
        f.isRoot = f.category != 5 && PersonBoxIsRoot(box);
        break;
    case kBoxFamily:
        f.topAligned = group ? group->descendantAligned : true;
        f.isRoot = f.category != 5 && (box.flags & kBoxRoot) && PersonBoxIsRoot(box);
        break;
    default: f.topAligned = true; break;
    }
    CTO_AccentSet &m = f.features;
    if (box.settings && box.settings->ownFeatures)
        m.MergeFrom(*box.settings->ownFeatures);
    // The rule lookups are read-only; they are not const only because they
    // hand out the sets the options page edits.
    auto &rules = const_cast<CTO_CondSetList &>(o.featureRules);
    for (auto &cs : rules.sets) {
        switch (cs->Type()) {
        case kCondDefault: m.MergeFrom(static_cast<CTO_CondSetDef &>(*cs).features); break;
        case kCondBox:
            if (CTO_AccentSet *a = static_cast<CTO_CondSetBox &>(*cs).GetForBox(f.category, f.isRoot, f.proxySpouse))
                m.MergeFrom(*a);
            break;
        case kCondSex: m.MergeFrom(*static_cast<CTO_CondSetSex &>(*cs).GetForSex(f.record ? f.sex : 2)); break;
        case kCondGen:
            if (CTO_AccentSet *a = static_cast<CTO_CondSetGen &>(*cs).GetForGeneration(box.AbsGeneration()))
                m.MergeFrom(*a);
            break;
        case kCondFlag:
            if (f.record)
                m.MergeFrom(static_cast<CTO_CondSetFlg &>(*cs).Resolve(f.record));
            break;
        case kCondExpr:
            if (CTO_AccentSet *a = static_cast<CTO_CondSetExpr &>(*cs).Match(f.record))
                m.MergeFrom(*a);
            break;
        default: break;
        }
    }
    m.Prepare(o.logicalDpi > 0 ? o.logicalDpi : 300);
    f.pen = m.enabled[kFeatLine] ? m.pens[screen ? 0 : 1] : QPen(Qt::NoPen);
}

QPainterPath RtBoxShapePath(const QRect &rect, int shape, int c)
{
    // Built with y up, as the shapes are defined, then flipped into the
    // painter's frame.
    const int l = rect.left(), r = rect.left() + rect.width();
    const int t = -rect.top(), b = -(rect.top() + rect.height());
    QPainterPath path;
    auto polygon = [&path](std::initializer_list<QPoint> pts) {
        QPolygon poly;
        for (const QPoint &pt : pts)
            poly << QPoint(pt.x(), -pt.y());
        path.addPolygon(poly);
        path.closeSubpath();
    };
    const int h = c / 2;
    switch (shape) {
    case kShapeRectangle: path.addRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height())); break;
    case kShapeRounded: {
        const qreal rad = std::min<qreal>(c, std::min(rect.width(), rect.height()) / 2.0);
        path.addRoundedRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height()), rad, rad);
        break;
    }
    case kShapeBevelled: {
        const int ex = std::min(c, (r - l) / 2), ey = std::min(c, (t - b) / 2);
        polygon({{l + ex, t}, {r - ex, t}, {r, t - ey}, {r, b + ey}, {r - ex, b}, {l + ex, b}, {l, b + ey},
                 {l, t - ey}, {l + ex, t}});
        break;
    }
    case kShapeOneStep: {
        const int ex = std::min(h, (r - l) / 2), ey = std::min(h, (t - b) / 2);
        polygon({{l + ex, t}, {r - ex, t}, {r - ex, t - ey}, {r, t - ey}, {r, b + ey}, {r - ex, b + ey},
                 {r - ex, b}, {l + ex, b}, {l + ex, b + ey}, {l, b + ey}, {l, t - ey}, {l + ex, t - ey},
                 {l + ex, t}});
        break;
    }
    case kShapeTwoStep: {
        const int ex = std::min(c, (r - l) / 2), ey = std::min(c, (t - b) / 2);
        const int hx = ex / 2, hy = ey / 2;
        polygon({{l + ex, t}, {r - ex, t}, {r - ex, t - hy}, {r - hx, t - hy}, {r - hx, t - ey}, {r, t - ey},
                 {r, b + ey}, {r - hx, b + ey}, {r - hx, b + hy}, {r - ex, b + hy}, {r - ex, b},
                 {l + ex, b}, {l + ex, b + hy}, {l + hx, b + hy}, {l + hx, b + ey}, {l, b + ey},
                 {l, t - ey}, {l + hx, t - ey}, {l + hx, t - hy}, {l + ex, t - hy}, {l + ex, t}});
        break;
    }
    default: break;   // no box
    }
    return path;
}

int RtHandleHalfSize(int screenDpi)
{
    int size = screenDpi / 16;
    if (size % 2)
        --size;
    return std::max(size, 6) / 2;
}

RtRect RtDrawingRect(const CRtNode &box)
{
    return box.tree && box.tree->group ? box.tree->group->orientation.ToDrawing(box.rect) : box.rect;
}

QRect RtPainterRect(const CRtNode &box)
{
    const RtRect d = RtDrawingRect(box);
    return QRect(d.left, -d.top, d.Width(), d.Height());
}

namespace {

// Icons hang below a top-aligned box; bottom-up diagrams turn that over, so
// that they stay clear of the lines to the parents.
bool PersonBoxBottomUp(const CRtNode &box)
{
    return box.tree && box.tree->group && box.tree->group->orientation.orientation == 3;
}

bool PersonBoxIconsBelow(const CRtNode &box, const CRtBoxFeatures &f)
{
    return f.topAligned != PersonBoxBottomUp(box);
}

// The side of the drawn box that faces its children: below the box in the
// layout frame, turned by the orientation.
enum PersonBoxSide { kSideBelow, kSideAbove, kSideRight, kSideLeft };

PersonBoxSide PersonBoxChildrenSide(const CRtNode &box)
{
    switch (box.tree && box.tree->group ? box.tree->group->orientation.orientation : 0) {
    case 1: return kSideRight;
    case 2: return kSideLeft;
    case 3: return kSideAbove;
    default: return kSideBelow;
    }
}

} // namespace

CRtPersonBoxes::CRtPersonBoxes(CTextTemplate *scheme, int logicalDpi) : m_scheme(scheme), m_dpi(logicalDpi)
{
    m_scheme->PrepareFonts(m_dpi);
}

namespace {

// The family a box's marriage references read from.
CDataNode *PersonBoxFamily(const CRtNode &box)
{
    if (box.GetBoxKind() == kBoxFamily)
        return static_cast<const CRtNodeFam &>(box).family;
    if (box.GetBoxKind() == kBoxSpouse) {
        const auto &sp = static_cast<const CRtNodeSpoz &>(box);
        return sp.owner ? sp.owner->family : nullptr;
    }
    return nullptr;
}

// Whether a scheme line applies to a box of the category: a line with
// per-kind entries shows for the kinds it enables; a plain parsed line
// (only entry 0) shows everywhere its entry-0 conditions allow.
bool PersonBoxLineApplies(const CTextTemplateLine &line, int category, const CRtNode &box, const CTreeOpts *options)
{
    bool anyKind = false;
    for (int k = 1; k < 6; ++k)
        anyKind = anyKind || line.boxKinds[size_t(k)].enabled;
    const CTextBoxCondition &c = anyKind ? line.boxKinds[size_t(category)] : line.boxKinds[0];
    if (!c.enabled)
        return false;
    if (c.sex) {
        auto *ind = dynamic_cast<CIndRec *>(box.GetRecord());
        if (!ind)
            return false;
        CQkDataExpr sex;
        const QString s = sex.ParseDataRef(QStringLiteral("INDI.SEX")) ? sex.GetText(ind) : QString();
        if (!s.startsWith(c.sex == 1 ? u'M' : u'F', Qt::CaseInsensitive))
            return false;
    }
    // Duplicates and spouses follow how the diagram shows spouses: "Spouse
    // Option" 1 shows a remarried person again (duplicates), 2 in spouse
    // boxes, which show duplicates too with "Use duplicates with spouses".
    const int spouseOption = options ? options->spouseOption : 2;
    const bool duplicates = spouseOption == 1 || (spouseOption == 2 && options && options->useDuplicatesWithSpouses);
    if ((c.duplicates == 1 && !duplicates) || (c.duplicates == 2 && duplicates))
        return false;
    if ((c.spouses == 1 && spouseOption != 2) || (c.spouses == 2 && spouseOption == 2))
        return false;
    // A line tied to a record flag shows when the record's flag equals the
    // line's flag state; without a record or a known flag, when the state
    // is off.
    if (line.type != kLineNoRec && !line.flagName.isEmpty()) {
        const CDataNode *record = box.GetRecord();
        const CTypeNode *type = record ? FindFlagType(line.flagName, true) : nullptr;
        bool has = false;
        const CDataNode *flags = type ? record->FindChild(RecTypeId::Flags) : nullptr;
        for (const CDataNode *c = flags ? flags->GetFirstChild() : nullptr; c && !has; c = c->GetNextSibling())
            has = c->GetFieldType() == type;
        if (type ? has != line.flagState : line.flagState)
            return false;
    }
    return true;
}

// A scheme value in thousandths of an inch in diagram units: the window's
// scaled value when it has one.
int PersonBoxScaled(int scaled, int raw, int dpi)
{
    return scaled > 0 ? scaled : (raw * dpi + 500) / 1000;
}

// A paragraph with the line's three indents.
RtBoxTextPara PersonBoxPara(const QString &text, const CTextFont *font, const CTextTemplateLine &line, int gap,
                            bool continues, int dpi)
{
    RtBoxTextPara p{text, font, line.align, gap, continues};
    p.indentFirst = PersonBoxScaled(line.indentInitialScaled, line.indentInitial, dpi);
    p.indentBreak = PersonBoxScaled(line.indentParaScaled, line.indentPara, dpi);
    p.indentWrapped = PersonBoxScaled(line.indentOtherScaled, line.indentOther, dpi);
    return p;
}

// Answers the context names of a box's text: its tree's root, and the
// diagram's roots through the window's provider.
class PersonBoxContextSink : public CQkExprSink
{
public:
    PersonBoxContextSink(const CRtNode &box, const std::function<CDataNode *(int)> &roots)
        : m_box(box), m_roots(roots)
    {
    }
    CDataNode *GetContextObject(int rootKind) override
    {
        CDataNode *found = nullptr;
        if (rootKind == kRefRootTreeRoot || rootKind == kRefRootTreeRootFam) {
            if (const CRtTree *tree = m_box.tree)
                found = rootKind == kRefRootTreeRoot ? static_cast<CDataNode *>(tree->rootPerson)
                                                     : static_cast<CDataNode *>(tree->rootFamily);
        } else if (m_roots) {
            found = m_roots(rootKind);
        }
        return found && !found->IsDeleted() ? found : nullptr;
    }

private:
    const CRtNode &m_box;
    const std::function<CDataNode *(int)> &m_roots;
};

} // namespace

std::vector<RtBoxTextPara> CRtPersonBoxes::BoxText(const CRtNode &box, const CTreeOpts *options) const
{
    std::vector<RtBoxTextPara> out;
    PersonBoxContextSink sink(box, contextRoots);
    m_scheme->PrepareFonts(m_dpi);
    const CTextFont *font = m_scheme->initialFont.get();
    CDataNode *record = box.GetRecord();
    CDataNode *family = PersonBoxFamily(box);
    const int category = RtBoxCategory(box);
    const bool includePrivate = options ? options->incPrivateNotes : false;
    const bool removeBrackets = options ? options->removeBrackets : true;
    int gap = 0;
    bool groupShown = true;
    // What an "Alternative" line looks back at: whether the last text line
    // that is not an alternative applied, whether the text line just before
    // wrote nothing, and, for an alternative that starts a group, whether
    // the previous group's first text line applied and its group wrote
    // nothing.
    bool lastTextApplied = true;
    bool lastTextEmpty = true;
    bool groupHeadApplied = true;
    bool nothingSinceGroupStart = true;
    // A group whose first line has witness references runs once per witness
    // while that line finds a value (passes 0 to 25).
    constexpr int kLastRepeat = 25;
    size_t groupStart = 0;
    int repeatIndex = 0;
    bool repeating = false;
    bool valueFound = false;
    const size_t count = m_scheme->lines.size();
    for (size_t i = 0; i < count; ++i) {
        CTextTemplateLine &line = *m_scheme->lines[i];
        const bool repeatPass = line.group && repeating && i == groupStart && repeatIndex > 0;
        if (line.group && !repeatPass) {
            groupStart = i;
            repeatIndex = 0;
            repeating = line.type == kLineText && line.ScanWitnessRefs();
            valueFound = false;
        }
        // The end of the group: a repeating group whose first line found a
        // value runs again with the next witness.
        auto endOfGroup = [&] {
            const bool last = i + 1 >= count || m_scheme->lines[i + 1]->group;
            if (!last || !repeating || !valueFound || repeatIndex >= kLastRepeat)
                return false;
            ++repeatIndex;
            valueFound = false;
            groupShown = true;
            i = groupStart - 1;   // the loop steps onto the group's first line
            return true;
        };
        if (!line.group && !groupShown) {
            endOfGroup();
            continue;
        }
        bool applies;
        if (line.type == kLineText && line.alternative) {
            applies = line.group && !repeatPass ? groupHeadApplied && nothingSinceGroupStart
                                                : lastTextApplied && lastTextEmpty;
        } else {
            applies = PersonBoxLineApplies(line, category, box, options);
            if (line.type == kLineText) {
                lastTextApplied = applies;
                if (line.group && !repeatPass)
                    groupHeadApplied = applies;
            }
        }
        if (line.group)
            groupShown = applies;
        if (!applies) {
            endOfGroup();
            continue;
        }
        switch (line.type) {
        case kLineFont:
            if (line.font)
                font = line.font.get();
            break;
        case kLineGap:
            gap += line.gapScaled > 0 ? line.gapScaled : (line.gapSize * m_dpi + 500) / 1000;
            break;
        case kLineNoRec: {
            const size_t before = out.size();
            WriteNoRecordText(box, line, font, gap, out);
            if (out.size() != before)
                gap = 0;
            break;
        }
        case kLineEvAtt: {
            const size_t before = out.size();
            WriteEventsText(box, line, font, gap, out);
            if (out.size() != before)
                gap = 0;
            break;
        }
        case kLineText: {
            if (line.group && !repeatPass)
                nothingSinceGroupStart = true;
            lastTextEmpty = true;
            if (!record) {
                if (line.group)
                    groupShown = false;
                break;
            }
            bool found = false;
            const bool detect = repeating && i == groupStart;
            const CTextExpandContext context{record, family, repeatIndex, &sink, fieldText};
            QString text = line.ExpandAllParts(context, 500, includePrivate, removeBrackets, detect, &found);
            if (detect)
                valueFound = found;
            if (text.isEmpty()) {
                // A forced line writes its no-data text yet counts as empty:
                // its group is dropped and an alternative after it is written.
                if (line.forceLine && repeatIndex == 0) {
                    text = line.noDataText.isEmpty() ? QStringLiteral(" ") : line.noDataText;
                    out.push_back(PersonBoxPara(text, font, line, gap, !line.newLine, m_dpi));
                    gap = 0;
                }
                if (line.group)
                    groupShown = false;
                break;
            }
            lastTextEmpty = false;
            nothingSinceGroupStart = false;
            out.push_back(PersonBoxPara(text, font, line, gap, !line.newLine, m_dpi));
            gap = 0;
            break;
        }
        case kLinePicture: {
            RtBoxTextPara marker;
            marker.picture = true;
            marker.font = font;
            marker.gapBefore = gap;
            gap = 0;
            out.push_back(marker);
            break;
        }
        default: break;
        }
        endOfGroup();
    }
    return out;
}

namespace {

// A fact's child field shown on one line.
QString PersonBoxFieldText(const CDataNode *node)
{
    if (!node)
        return QString();
    QString out;
    node->GetDisplayText(out, 0);
    return out.simplified();
}

// Adds a paragraph of its own, ended by a full stop unless it ends in one:
// a fact's line with the scheme line's indents, its details (`detail`) with
// the "other" indent for every line.
void PersonBoxAddFactPara(QString text, const CTextFont *font, const CTextTemplateLine &line, bool detail, int dpi,
                          int &gap, std::vector<RtBoxTextPara> &out)
{
    text = text.trimmed();
    if (text.isEmpty())
        return;
    UtAppendUnlessPunctuated(text, true, u'.');
    RtBoxTextPara p = PersonBoxPara(text, font, line, gap, false, dpi);
    if (detail)
        p.indentFirst = p.indentBreak = p.indentWrapped;
    out.push_back(p);
    gap = 0;
}

// The special details of a fact: its age, cause, agency and type, each as
// its label and value, in record order.
QString PersonBoxFactSpecials(const CDataNode *fact)
{
    QStringList parts;
    for (const CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling()) {
        const int type = c->GetTypeId();
        if (type != TypeId::AGE && type != TypeId::CAUS && type != TypeId::AGNC && type != TypeId::TYPE)
            continue;
        const QString value = PersonBoxFieldText(c);
        if (!value.isEmpty())
            parts.append(c->GetTypeLabel() + QStringLiteral(": ") + value);
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

void CRtPersonBoxes::WriteEventsText(const CRtNode &box, const CTextTemplateLine &line, const CTextFont *font,
                                     int gapBefore, std::vector<RtBoxTextPara> &out) const
{
    auto *person = dynamic_cast<CIndRec *>(box.GetRecord());
    if (!person)
        return;
    CollectFactsOptions options;
    options.skipPrivateQualifier = !line.factPrivate;
    options.withFamilyFacts = true;
    QList<CDataNode *> facts;
    CollectFacts(person, facts, options);
    int gap = gapBefore;
    for (const CDataNode *fact : facts) {
        if (!fact || fact->GetTypeId() == TypeId::FAM)
            continue;   // a family listed without facts of its own
        QString text = fact->GetTypeLabel();
        if (fact->GetTypeId() == TypeId::MARR) {
            // A marriage names the spouse of that family.
            const auto *family = dynamic_cast<const CFamRec *>(fact->GetParent());
            if (const CIndRec *spouse = family ? person->GetSpouseInFamily(family) : nullptr) {
                const QString name = spouse->GetName(21).trimmed();
                if (!name.isEmpty())
                    text += u' ' + name;
            }
        }
        const QString date = PersonBoxFieldText(fact->FindDate());
        // What it says, where, and who witnessed it.
        const QString summary = GetRoleSummary(fact, QStringLiteral(", "));
        if (!date.isEmpty() || !summary.isEmpty()) {
            text += u' ' + date;
            if (!date.isEmpty() && !summary.isEmpty())
                text += QStringLiteral(", ");
            text += summary;
        }
        PersonBoxAddFactPara(text, font, line, false, m_dpi, gap, out);
        if (line.factSpecials)
            PersonBoxAddFactPara(PersonBoxFactSpecials(fact), font, line, true, m_dpi, gap, out);
        if (line.factNotes)
            for (const CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling())
                if (c->GetTypeId() == TypeId::NOTEInline)
                    PersonBoxAddFactPara(PersonBoxFieldText(c), font, line, true, m_dpi, gap, out);
        if (line.factAddrs)
            PersonBoxAddFactPara(PersonBoxFieldText(fact->FindChild(TypeId::ADDR)), font, line, true, m_dpi, gap,
                                 out);
    }
}

void CRtPersonBoxes::WriteNoRecordText(const CRtNode &box, const CTextTemplateLine &line, const CTextFont *font,
                                       int gapBefore, std::vector<RtBoxTextPara> &out) const
{
    if (box.GetRecord() || line.noDataText.isEmpty())
        return;
    out.push_back(PersonBoxPara(line.noDataText, font, line, gapBefore, !line.newLine, m_dpi));
}

namespace {

// What a measuring layout of a box's text beside a side picture depends on:
// the paragraphs (text, font, indents, gaps, picture markers; not the
// alignment or colour, which only move or paint lines), the area and the
// room left for the picture. A large diagram shows a person in several
// boxes (duplicates, spouse and family boxes) with the same text, and
// shaping the text is the dearest part of measuring a box.
struct MeasureKey
{
    struct Para
    {
        QString text;
        QFont font;
        int gapBefore, indentFirst, indentBreak, indentWrapped;
        bool picture, hasFont;
        bool operator==(const Para &o) const
        {
            return text == o.text && hasFont == o.hasFont && font == o.font && gapBefore == o.gapBefore
                   && indentFirst == o.indentFirst && indentBreak == o.indentBreak
                   && indentWrapped == o.indentWrapped && picture == o.picture;
        }
    };
    std::vector<Para> paras;
    int top, width, height;
    bool wrap;
    int side, wrapWidth, wrapHeight, room;
    bool operator==(const MeasureKey &o) const
    {
        return paras == o.paras && top == o.top && width == o.width && height == o.height && wrap == o.wrap
               && side == o.side && wrapWidth == o.wrapWidth && wrapHeight == o.wrapHeight && room == o.room;
    }
};

size_t qHash(const MeasureKey &k, size_t seed = 0)
{
    size_t h = ::qHash(k.width, seed) ^ (::qHash(k.height, seed) * 31) ^ (size_t(k.room) * 131);
    for (const MeasureKey::Para &p : k.paras)
        h = h * 1000003u ^ ::qHash(p.text, seed) ^ (size_t(p.gapBefore) << 7);
    return h;
}

// What measuring one paragraph depends on when no side picture shortens its
// lines: its text, font, indents and the width of the area. Boxes of
// different people share most of their lines ("b. 1850", a place, a common
// name), so a paragraph is shaped once however many boxes show it. The key
// carries its hash, which a probe compares before the text, and names its
// font by a number in the thread's font list (the few fonts of the text
// schemes in use), so a probe never compares two fonts.
struct ParaKey
{
    QString text;
    size_t hash = 0;
    int font = 0, width = 0, indentFirst = 0, indentBreak = 0, indentWrapped = 0;
    bool operator==(const ParaKey &o) const
    {
        return hash == o.hash && width == o.width && font == o.font && indentFirst == o.indentFirst
               && indentBreak == o.indentBreak && indentWrapped == o.indentWrapped && text == o.text;
    }
};

size_t qHash(const ParaKey &k, size_t seed = 0)
{
    return k.hash ^ seed;
}

struct ParaSize
{
    int height, widest;
};

// Per thread, like the box cache below; emptied when it grows past its bound.
// Fonts are told apart by value (an edited text scheme gives new fonts), a
// copy of a listed font found without comparing; the list and the table are
// emptied together.
constexpr int kParaCacheMax = 400000;
constexpr size_t kParaFontsMax = 64;
thread_local QHash<ParaKey, ParaSize> t_paraCache;
thread_local std::vector<QFont> t_paraFonts;

int ParaFontNumber(const QFont &font)
{
    for (size_t i = 0; i < t_paraFonts.size(); ++i)
        if (t_paraFonts[i].isCopyOf(font))
            return int(i);
    for (size_t i = 0; i < t_paraFonts.size(); ++i)
        if (t_paraFonts[i] == font)
            return int(i);
    if (t_paraFonts.size() >= kParaFontsMax) {
        t_paraFonts.clear();
        t_paraCache.clear();
    }
    t_paraFonts.push_back(font);
    return int(t_paraFonts.size()) - 1;
}

ParaKey MakeParaKey(const QString &text, const QFont &font, int width, int indentFirst, int indentBreak,
                    int indentWrapped)
{
    ParaKey k;
    k.text = text;
    k.font = ParaFontNumber(font);
    k.width = width;
    k.indentFirst = indentFirst;
    k.indentBreak = indentBreak;
    k.indentWrapped = indentWrapped;
    size_t h = ::qHash(text);
    for (const int v : {k.font, width, indentFirst, indentBreak, indentWrapped})
        h = (h ^ size_t(unsigned(v))) * 0x100000001b3ull;
    k.hash = h ^ (h >> 29);
    return k;
}

// A line of printable ASCII that fits the width with room to spare is one
// line whatever the wrapping: its size comes from the font's metrics (the
// advance of its text, the line's ascent and descent, as a laid-out line
// counts them) without breaking it into lines. Anything else (other characters, which may come
// from other fonts, tabs, breaks, trailing blanks, a text about as wide as
// the line) is laid out. False when the paragraph is not such a line.
bool MeasureOneLine(const QString &text, const QFont &font, int maxWidth, int indentFirst, ParaSize &out)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 200 || text[n - 1] == u' ')
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    const int indent = std::clamp(indentFirst, 0, std::max(0, maxWidth - 1));
    const int width = maxWidth - indent;
    const QFontMetricsF fm(font);
    // A last letter whose ink leans past its advance (an italic, an "f",
    // perhaps joined with the letter before it) widens a laid-out line by
    // what the shaped glyph leans out: laid out.
    if (fm.rightBearing(text[n - 1]) < 0)
        return false;
    const qreal natural = fm.horizontalAdvance(text);
    // Two units of room: the layout adds in fixed point.
    if (natural + 2 >= width)
        return false;
    out.height = int(std::ceil(fm.ascent() + fm.descent()));
    out.widest = int(std::ceil(natural)) + indent;
    return true;
}

// Shapes one paragraph alone (no side picture, nothing drawn): its height
// and widest line at the width. `shown` is the text with the characters no
// font can show replaced (the same length). Reentrant: worker threads call
// it with fonts of their own.
ParaSize ShapePara(const QString &text, const QString &shown, const QFont &font, int maxWidth, int indentFirst,
                   int indentBreak, int indentWrapped)
{
    ParaSize size{0, 0};
    if (MeasureOneLine(shown, font, maxWidth, indentFirst, size))
        return size;
    size = ParaSize{0, 0};
    QTextLayout layout(shown, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    int y = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        int indent = indentWrapped;
        if (l.lineNumber() == 0) {
            indent = indentFirst;
        } else {
            const int at = l.textStart() - 1;
            if (at >= 0 && at < text.size() && (text[at] == u'\n' || text[at] == QChar::LineSeparator))
                indent = indentBreak;
        }
        indent = std::clamp(indent, 0, std::max(0, maxWidth - 1));
        l.setLineWidth(maxWidth - indent);
        l.setPosition(QPointF(0, y));
        y += int(std::ceil(l.height()));
        size.widest = std::max(size.widest, int(std::ceil(l.naturalTextWidth())) + indent);
    }
    layout.endLayout();
    size.height = y;
    return size;
}

// Lays the paragraphs out in the area (drawing them with a painter).
QSize LayoutTextUncached(const std::vector<RtBoxTextPara> &paras, const QRect &area, QPainter *painter,
                         const QColor *colour, RtTextWrap *wrap, bool everyFont)
{
    int y = area.top();
    int widest = 0;
    const int maxWidth = std::max(1, area.width());
    bool pictureDone = !wrap || wrap->room <= 0;
    auto placePicture = [&] {
        wrap->pictureTop = y - area.top();
        y += wrap->room;
        pictureDone = true;
    };
    for (size_t index = 0; index < paras.size(); ++index) {
        const RtBoxTextPara &p = paras[index];
        y += p.gapBefore;
        if (p.picture) {
            if (!pictureDone)
                placePicture();
            continue;
        }
        // Measured alone, a paragraph that no side picture shortens is laid
        // out once per text, font, indents and width.
        const bool cacheable = !painter && !(wrap && wrap->side);
        const QFont font = p.font ? p.font->font : QFont();
        if (cacheable) {
            ParaKey paraKey = MakeParaKey(p.text, font, maxWidth, p.indentFirst, p.indentBreak, p.indentWrapped);
            const auto it = t_paraCache.constFind(paraKey);
            if (it != t_paraCache.constEnd()) {
                y += it->height;
                widest = std::max(widest, it->widest);
                continue;
            }
            const ParaSize size = ShapePara(p.text, UtShowMissingGlyphs(p.text, font), font, maxWidth, p.indentFirst,
                                            p.indentBreak, p.indentWrapped);
            if (t_paraCache.size() >= kParaCacheMax)
                t_paraCache.clear();
            t_paraCache.insert(std::move(paraKey), size);
            y += size.height;
            widest = std::max(widest, size.widest);
            continue;
        }
        int paraWidest = 0;
        // A character that no font can show is drawn as a mark; the length
        // stays, so positions into p.text still hold.
        const QString text = UtShowMissingGlyphs(p.text, font);
        QTextLayout layout(text, font);
        QTextOption opt;
        // A word longer than the line (a long name without blanks) is broken
        // between characters, so that it stays inside the box.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        struct Placed
        {
            QTextLine line;
            int x, width;   // the line's room within the area
        };
        std::vector<Placed> placed;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // Lines that start beside a side picture are shortened by it.
            int x = 0, width = maxWidth;
            const bool besidePicture = wrap && wrap->side && y - area.top() < wrap->height;
            if (besidePicture) {
                width = std::max(1, maxWidth - wrap->width);
                x = wrap->side == 1 ? wrap->width : 0;
            }
            // The paragraph's indent for this line: its first line, a line
            // after a break in the text, or a wrapped line.
            int indent = p.indentWrapped;
            if (l.lineNumber() == 0) {
                indent = p.indentFirst;
            } else {
                const int at = l.textStart() - 1;
                if (at >= 0 && at < p.text.size() && (p.text[at] == u'\n' || p.text[at] == QChar::LineSeparator))
                    indent = p.indentBreak;
            }
            indent = std::clamp(indent, 0, std::max(0, width - 1));
            x += indent;
            width -= indent;
            l.setLineWidth(width);
            l.setPosition(QPointF(0, y - area.top()));
            y += int(std::ceil(l.height()));
            const int natural = int(std::ceil(l.naturalTextWidth()));
            paraWidest = std::max(paraWidest, natural + indent + (besidePicture ? wrap->width : 0));
            placed.push_back(Placed{l, x, width});
        }
        layout.endLayout();
        widest = std::max(widest, paraWidest);
        if (painter) {
            painter->setFont(font);
            // The box's colour only where the font lets the box decide.
            const bool boxColour = colour && (everyFont || !p.font || p.font->allowOverride);
            painter->setPen(boxColour ? *colour : p.font ? ColorRefToQColor(p.font->colour) : QColor(Qt::black));
            // Only whole lines are drawn: a line that would pass the bottom of
            // the area (a box made smaller than its text) is left out, and the
            // last line drawn ends in an ellipsis to show that text is missing.
            size_t fitting = placed.size();
            for (size_t k = 0; k < placed.size(); ++k) {
                const QTextLine &l = placed[k].line;
                if (area.top() + int(std::ceil(l.y() + l.height())) > area.top() + area.height() + 1) {
                    fitting = k;
                    break;
                }
            }
            for (size_t k = 0; k < fitting; ++k) {
                const Placed &pl = placed[k];
                const bool cut = k + 1 == fitting && fitting < placed.size();
                QString elided;
                if (cut) {
                    const QFontMetricsF fm(font, painter->device());
                    elided = fm.elidedText(text.mid(pl.line.textStart()).simplified(), Qt::ElideRight, pl.width);
                }
                const int w = cut ? int(std::ceil(QFontMetricsF(font, painter->device()).horizontalAdvance(elided)))
                                  : int(std::ceil(pl.line.naturalTextWidth()));
                int x = area.left() + pl.x;
                if (p.align == 1)
                    x += (pl.width - w) / 2;
                else if (p.align == 2)
                    x += pl.width - w;
                if (cut)
                    painter->drawText(QPointF(x, area.top() + pl.line.y() + pl.line.ascent()), elided);
                else
                    pl.line.draw(painter, QPointF(x, area.top()));
            }
        }
    }
    // Without a marker the picture goes below the last line.
    if (!pictureDone)
        placePicture();
    return QSize(widest, y - area.top());
}

struct MeasureResult
{
    QSize size;
    int pictureTop;
};

// The features MeasureBox resolved for the box it measured last on this
// thread: a box's extents are measured right after its size (CRtNode::
// Measure), and resolving its features a second time cost a tenth of
// measuring the boxes of a large diagram. Taken by the next MeasureExtents
// of the same box with the same options and pen, else dropped.
struct MeasuredFeatures
{
    const CRtPersonBoxes *owner = nullptr;
    const CRtNode *box = nullptr;
    const CTreeOpts *options = nullptr;
    bool screen = true;
    CRtBoxFeatures features;
};
thread_local MeasuredFeatures t_measured;

// Per thread (builds may run off the window's thread); emptied when it
// grows past its bound.
constexpr int kMeasureCacheMax = 100000;
thread_local QHash<MeasureKey, MeasureResult> t_measureCache;

} // namespace

QSize CRtPersonBoxes::LayoutText(const std::vector<RtBoxTextPara> &paras, const QRect &area, QPainter *painter,
                                 const QColor *colour, RtTextWrap *wrap, bool everyFont) const
{
    // Without a side picture each paragraph is measured once per text (the
    // paragraph cache in LayoutTextUncached): a second table keyed by all of
    // them would only hash the texts again.
    if (!painter && wrap && wrap->side) {
        MeasureKey key;
        key.paras.reserve(paras.size());
        for (const RtBoxTextPara &p : paras)
            key.paras.push_back(MeasureKey::Para{p.text, p.font ? p.font->font : QFont(), p.gapBefore, p.indentFirst,
                                                 p.indentBreak, p.indentWrapped, p.picture, p.font != nullptr});
        key.top = area.top();
        key.width = area.width();
        key.height = area.height();
        key.wrap = wrap != nullptr;
        key.side = wrap ? wrap->side : 0;
        key.wrapWidth = wrap ? wrap->width : 0;
        key.wrapHeight = wrap ? wrap->height : 0;
        key.room = wrap ? wrap->room : 0;
        const auto it = t_measureCache.constFind(key);
        if (it != t_measureCache.constEnd()) {
            if (wrap && !(wrap->room <= 0))
                wrap->pictureTop = it->pictureTop;
            return it->size;
        }
        const QSize size = LayoutTextUncached(paras, area, nullptr, colour, wrap, everyFont);
        if (t_measureCache.size() >= kMeasureCacheMax)
            t_measureCache.clear();
        t_measureCache.insert(std::move(key), MeasureResult{size, wrap ? wrap->pictureTop : 0});
        return size;
    }
    return LayoutTextUncached(paras, area, painter, colour, wrap, everyFont);
}


QSize CRtPersonBoxes::MeasureBox(const CRtNode &box, const CTreeOpts &o)
{
    // Measuring keeps the box's picture up to date (chosen, sized, loaded).
    CRtNode &node = const_cast<CRtNode &>(box);
    CRtBoxFeatures f;
    RtResolveFeatures(box, o, f, screenTarget);
    const int ix = f.features.enabled[kFeatShape] ? f.features.indentX : 0;
    const int iy = f.features.enabled[kFeatShape] ? f.features.indentY : 0;
    const int ml = o.Dim(kDimTextMarginL), mr = o.Dim(kDimTextMarginR);
    const int mt = o.Dim(kDimTextMarginT), mb = o.Dim(kDimTextMarginB);
    const int maxBox = o.Dim(kDimMaxBoxWidth) > 0 ? o.Dim(kDimMaxBoxWidth) : INT_MAX / 4;
    const int maxText = std::max(1, maxBox - 2 * ix);           // text with its margins
    const int maxContent = std::max(1, maxText - ml - mr);
    const int layoutKind = o.pictureLayout;
    const std::vector<RtBoxTextPara> paras = BoxText(box, &o);
    bool anyText = false;
    for (const RtBoxTextPara &p : paras)
        anyText = anyText || !p.picture;
    int width = 0, height = 0;
    if (!anyText) {
        width = o.Dim(kDimStdBoxWidth) - 2 * ix;
        height = o.Dim(kDimStdBoxHeight) - 2 * iy;
    } else {
        const QSize text = LayoutText(paras, QRect(0, 0, maxContent, INT_MAX / 4), nullptr);
        width = std::min(text.width(), maxContent) + ml + mr;
        height = text.height() + mt + mb;
    }
    if (layoutKind != 2)
        height = std::max(height, o.Dim(kDimMinBoxHeight) - 2 * iy);
    bool show = false;
    switch (f.category) {
    case 1: show = o.pictureAncestors != 0; break;
    case 2: show = o.pictureDescendants != 0; break;
    case 3: show = o.pictureSpouses != 0; break;
    case 4: show = o.pictureDuplicates != 0; break;
    case 5: show = o.pictureProxies != 0; break;
    default: break;
    }
    SizePicture(node, o, width, height, show, f.record ? f.sex : 2);
    if (!o.dimsExcPics)
        width = std::min(width, maxText);
    const CRtPic *pic = node.picture.get();
    if (pic && o.picWrap && layoutKind != 2 && anyText && pic->TotalHeight(o) < height) {
        // Text shorter beside the picture, full width below it.
        RtTextWrap wrap;
        wrap.side = layoutKind == 0 ? 1 : 2;
        wrap.width = pic->TotalWidth(o);
        wrap.height = std::max(0, pic->TotalHeight(o) - mt);
        const int area = maxContent + (o.dimsExcPics ? wrap.width : 0);
        const QSize text = LayoutText(paras, QRect(0, 0, area, INT_MAX / 4), nullptr, nullptr, &wrap);
        width = std::max(std::min(text.width(), area), wrap.width) + ml + mr;
        if (!o.dimsExcPics)
            width = std::min(width, maxText);
        height = text.height() + mt + mb;
    }
    const int w = std::max({width + 2 * ix, o.Dim(kDimMinBoxWidth), 1});
    int h = std::max({height + 2 * iy, o.Dim(kDimMinBoxHeight), 1});
    if (pic) {
        // The picture stands inside the indents, like the text.
        const int picture = pic->TotalHeight(o) + 2 * iy;
        h = std::max(h, picture);
        const int sliver = o.Dim(kDimPicMinSliver);
        if (o.pictureMarginsMidOnly && layoutKind != 2 && h > picture && h - picture < sliver)
            h = picture + sliver;
    }
    t_measured.owner = this;
    t_measured.box = &box;
    t_measured.options = &o;
    t_measured.screen = screenTarget;
    t_measured.features = std::move(f);
    return QSize(w, h);
}

QSvgRenderer *CRtPersonBoxes::Silhouette(bool male) const
{
    if (!m_silhouettesTried) {
        m_silhouettesTried = true;
        const QString folder = GetDiagramSettingsSink().IconsFolder();
        const char *names[2] = {"Male.svg", "Female.svg"};
        for (int k = 0; k < 2; ++k) {
            const QString path = folder + QStringLiteral("/Silhouettes/") + QLatin1String(names[k]);
            if (folder.isEmpty() || !QFileInfo::exists(path))
                continue;
            auto svg = std::make_shared<QSvgRenderer>(path);
            if (svg->isValid())
                m_silhouettes[k] = svg;
        }
    }
    return m_silhouettes[male ? 0 : 1].get();
}

const QImage *CRtPersonBoxes::UserSilhouette(bool male) const
{
    const QImage *image = userSilhouette ? userSilhouette(male) : nullptr;
    return image && !image->isNull() ? image : nullptr;
}

QSize CRtPersonBoxes::SilhouetteSize(bool male) const
{
    if (const QImage *image = UserSilhouette(male))
        return image->size();
    QSvgRenderer *svg = Silhouette(male);
    return svg ? svg->defaultSize() : QSize(0, 0);
}

namespace {

// The key of a picture's background loads: its file and frame.
QString PersonBoxPicKey(const QString &path, const Rect &frame)
{
    return path + QStringLiteral("|%1,%2,%3,%4").arg(frame.left).arg(frame.top).arg(frame.right).arg(frame.bottom);
}

} // namespace

void CRtPersonBoxes::RequestPicture(const QString &path, const Rect &frame, int height) const
{
    if (path.isEmpty() || height < 1)
        return;
    const auto key = std::make_pair(PersonBoxPicKey(path, frame), height);
    if (m_requested.count(key))
        return;
    CPictureRequest request;
    request.path = path;
    request.frame = frame;
    request.maxHeight = height;
    request.turn = GetMediaDisplaySink().PictureTurn(path);
    if (holdRequests) {
        m_held.emplace_back(key.first, request);
        m_requested.insert(key);
        return;
    }
    if (onRequestSent)
        onRequestSent(request);
    if (CPictureLoader::Request(request, const_cast<CRtPersonBoxes *>(this)))
        m_requested.insert(key);
}

int CRtPersonBoxes::ReleaseHeld(const std::vector<const CRtNode *> &boxes)
{
    if (m_held.empty())
        return 0;
    int sent = 0;
    for (const CRtNode *box : boxes) {
        const CRtPic *pic = box ? box->picture.get() : nullptr;
        if (!pic || !pic->media)
            continue;
        const QString key = PersonBoxPicKey(pic->media->GetFilePath(), pic->frame);
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (it->first != key) {
                ++it;
                continue;
            }
            if (onRequestSent)
                onRequestSent(it->second);
            if (!CPictureLoader::Request(it->second, this))
                m_requested.erase(std::make_pair(key, it->second.maxHeight));
            ++sent;
            it = m_held.erase(it);
        }
        if (m_held.empty())
            break;
    }
    return sent;
}

int CRtPersonBoxes::ReleaseAllHeld()
{
    std::vector<std::pair<QString, CPictureRequest>> held;
    held.swap(m_held);
    for (const auto &[key, request] : held) {
        if (onRequestSent)
            onRequestSent(request);
        if (!CPictureLoader::Request(request, this))
            m_requested.erase(std::make_pair(key, request.maxHeight));
    }
    return int(held.size());
}

void CRtPersonBoxes::StartPictureLoad(CRtPic &pic, CMediaObject *media, int target) const
{
    if (!backgroundPictures || media->GetKind() != CMediaObject::KindPicture || media->IsLoaded()) {
        // At once: the item is read (or is in memory already).
        pic.UpdateLoadState();
        return;
    }
    const QString path = media->GetFilePath();
    const QString key = PersonBoxPicKey(path, pic.frame);
    if (media->NeedsReload()) {
        // The file changed: what was read of it is forgotten. The item holds
        // no load, so this only clears its flags.
        media->Reload();
        m_arrived.erase(key);
        m_loaded.erase(key);
        for (auto it = m_pictures.begin(); it != m_pictures.end();)
            it = it->first.startsWith(key + QLatin1Char('|')) ? m_pictures.erase(it) : std::next(it);
        std::erase_if(m_requested, [&](const auto &r) { return r.first == key; });
        std::erase_if(m_held, [&](const auto &h) { return h.first == key; });
    }
    const auto it = m_arrived.find(key);
    if (it != m_arrived.end()) {
        pic.pixels = it->second.ok ? it->second.pixels : QSize();
        pic.resolution = it->second.resolution;
        pic.state = it->second.ok ? pic.LoadedState(pic.pixels) : kPicMissing;
        return;
    }
    pic.state = kPicWaiting;
    RequestPicture(path, pic.frame, target);
}

void CRtPersonBoxes::PictureLoaded(const CPictureResult &result)
{
    const CPictureRequest &r = result.request;
    const QString key = PersonBoxPicKey(r.path, r.frame);
    m_requested.erase(std::make_pair(key, r.maxHeight));
    Arrived &a = m_arrived[key];
    a.ok = result.ok;
    a.pixels = result.ok ? result.pixels : QSize();
    a.resolution = result.resolution;
    if (result.ok) {
        QImage &kept = m_loaded[key];
        if (kept.isNull() || kept.height() < result.image.height())
            kept = result.image;
        a.wholeCopy = a.wholeCopy || r.maxHeight <= 0 || result.image.height() < r.maxHeight;
    }
    m_newArrivals = true;
    if (onPicturesArrived)
        onPicturesArrived();
}

int CRtPersonBoxes::ApplyArrivedPictures(CRtTreeGroup &group)
{
    int report = 0;
    const CTreeOpts &o = group.Options();
    for (const CRtNode *box : group.VisibleBoxes()) {
        CRtPic *pic = box->picture.get();
        if (!pic || !pic->media)
            continue;
        if (pic->state != kPicWaiting) {
            // A loaded picture whose copy was asked for while drawing.
            if (pic->Ready() && pic->height > 0)
                report = std::max(report, 1);
            continue;
        }
        const auto it = m_arrived.find(PersonBoxPicKey(pic->media->GetFilePath(), pic->frame));
        if (it == m_arrived.end())
            continue;
        pic->pixels = it->second.ok ? it->second.pixels : QSize();
        pic->resolution = it->second.resolution;
        pic->state = it->second.ok ? pic->LoadedState(pic->pixels) : kPicMissing;
        QSize size = pic->Ready()
                         ? RtScalePictureSizeAt(o, pic->resolution, pic->pixels, &pic->frame, pic->targetHeight)
                         : QSize(pic->width, pic->height);
        if (!pic->freeSize && pic->height > 0 && size.height() > 0)
            size = QSize(RtMulDiv(pic->height, size.width(), size.height()), pic->height);
        report = std::max(report, size == QSize(pic->width, pic->height) ? 1 : 2);
    }
    return report;
}

void CRtPersonBoxes::SizePicture(CRtNode &box, const CTreeOpts &o, int &width, int &height, bool show,
                                 int sex) const
{
    int index = 0;
    bool silhouette = false;
    if (box.settings && box.settings->ownPicture) {
        index = box.settings->picturePreference;
        silhouette = box.settings->silhouetteIfNone;
    } else if (show) {
        index = o.pictureIndex;
        silhouette = o.pictureSilhouette;
    }
    if (sex != 0 && sex != 1)
        silhouette = false;   // unknown sex never gets a silhouette
    Rect frame;
    CMediaObject *media =
        index > 0 ? RtFindPictureLink(box.GetRecord(), index - 1, o.pictureIncludeOle != 0, &frame) : nullptr;
    if (!media && !silhouette) {
        box.picture.reset();
        return;
    }
    if (!box.picture)
        box.picture = std::make_unique<CRtPic>();
    CRtPic &pic = *box.picture;
    if (pic.media != media || !(pic.frame == frame))
        pic.SetMedia(media, frame);
    const bool margins = RtPictureMarginsApply(o);
    const int tb = margins ? RtPictureMargin(o, 0) + RtPictureMargin(o, 2) : 0;
    int target = o.Dim(kDimMaxPicHeight) + tb;
    if (o.useBoxHeight)
        target = std::min(target, height);
    target -= tb;
    pic.targetHeight = target;
    QSize size;
    if (media) {
        if (pic.state == kPicNone || pic.state == kPicWaiting || media->NeedsReload())
            StartPictureLoad(pic, media, target);
        if (pic.Ready())
            size = RtScalePictureSizeAt(o, pic.resolution, pic.pixels, &frame, target);
        else if (frame.IsEmpty())
            size = QSize(std::max(0, target), std::max(0, target));
        else
            size = RtScalePictureSizeAt(o, QSize(), QSize(frame.right, frame.bottom), &frame, target);
    } else {
        pic.silhouette = sex == 1 ? 2 : 1;
        const QSize s = SilhouetteSize(sex == 0);
        if (target > 0 && !s.isEmpty())
            size = QSize(std::max(1, RtMulDiv(s.width(), target, s.height())), target);
    }
    if (size.isEmpty()) {
        box.picture.reset();
        return;
    }
    if (!pic.freeSize && pic.height > 0) {
        pic.width = RtMulDiv(pic.height, size.width(), size.height());
    } else {
        pic.width = size.width();
        pic.height = size.height();
    }
    if (o.pictureLayout == 2) {
        width = std::max(width, pic.width + RtPictureMargin(o, 1) + RtPictureMargin(o, 3));
        height += pic.TotalHeight(o);
    } else {
        width += pic.TotalWidth(o);
        height = std::max(height, pic.TotalHeight(o));
    }
}

const QImage &CRtPersonBoxes::DeviceCopy(const QImage &image, QSize size) const
{
    const auto key = std::make_pair(image.cacheKey(), std::make_pair(size.width(), size.height()));
    auto it = m_deviceCopies.find(key);
    if (it != m_deviceCopies.end())
        return it->second;
    if (m_deviceCopies.size() > 1024)
        m_deviceCopies.clear();   // zoomed many times: start over
    return m_deviceCopies.emplace(key, image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
        .first->second;
}

int CRtPersonBoxes::KeptPictureHeight(int height) const
{
    // "Dgm/Rpt Pic DPI" caps the pixels kept per inch of the box's picture;
    // print and export only with "Use Max Image DPI On Print".
    const int cap = Prefs::dgmRptPicDpi;
    if (cap <= 0 || m_dpi <= cap || (!screenTarget && !Prefs::useMaxImageDpiOnPrint))
        return height;
    return std::max(1, RtMulDiv(height, cap, m_dpi));
}

const QImage &CRtPersonBoxes::PictureImage(const CRtPic &pic) const
{
    static const QImage none;
    if (!pic.media || pic.height <= 0)
        return none;
    const int kept = KeptPictureHeight(pic.height);
    const QString key = pic.media->GetFilePath() + QStringLiteral("|%1,%2,%3,%4|%5")
                                                       .arg(pic.frame.left)
                                                       .arg(pic.frame.top)
                                                       .arg(pic.frame.right)
                                                       .arg(pic.frame.bottom)
                                                       .arg(kept);
    auto it = m_pictures.find(key);
    if (it != m_pictures.end())
        return it->second;
    QImage copy;
    const QString loadKey = PersonBoxPicKey(pic.media->GetFilePath(), pic.frame);
    const auto loaded = m_loaded.find(loadKey);
    if (loaded != m_loaded.end()) {
        // The loader's copy, cut to the frame already; it may be shorter
        // than the box wants only when the picture itself is.
        const QImage &part = loaded->second;
        const auto arrived = m_arrived.find(loadKey);
        const bool tallEnough =
            part.height() >= kept || arrived == m_arrived.end() || arrived->second.wholeCopy;
        if (tallEnough) {
            copy = part.height() > kept
                       ? part.scaled(std::max(1, RtMulDiv(part.width(), kept, part.height())), kept,
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       : part;
            return m_pictures.emplace(key, copy).first->second;
        }
    }
    if (backgroundPictures && screenTarget && pic.media->GetKind() == CMediaObject::KindPicture
        && !pic.media->IsLoaded()) {
        // Not read yet: asked for, and drawn when it arrives.
        RequestPicture(pic.media->GetFilePath(), pic.frame, pic.height);
        return none;
    }
    pic.media->AddLoadRef();
    if (const QImage *image = pic.media->GetImage(); image && !image->isNull()) {
        QImage part = *image;
        if (!pic.frame.IsEmpty()) {
            const Rect r = CMediaObject::ClampRect(pic.frame, image->width(), image->height());
            part = r.IsEmpty() ? QImage() : image->copy(r.ToQRect());
        }
        // Kept at its size in diagram units (or at the picture resolution
        // the preferences allow): sharp on screen and in print, small
        // enough for many boxes.
        if (!part.isNull())
            copy = part.height() > kept
                       ? part.scaled(std::max(1, RtMulDiv(part.width(), kept, part.height())), kept,
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       : part;
    }
    pic.media->ReleaseLoad();
    return m_pictures.emplace(key, copy).first->second;
}

void CRtPersonBoxes::DrawPicture(const CRtNode &box, const CTreeOpts &o, QPainter &p, const QRect &area,
                                 int pictureTop) const
{
    const CRtPic *pic = box.picture.get();
    if (!pic || pic->width <= 0 || pic->height <= 0)
        return;
    const QRect a = area.adjusted(RtPictureMargin(o, 1), RtPictureMargin(o, 0), -RtPictureMargin(o, 3),
                                  -RtPictureMargin(o, 2));
    const int top = o.pictureLayout == 2 ? pictureTop + RtPictureMargin(o, 0) : a.top();
    int left = a.left();
    if (o.pictureLayout == 1)
        left = a.left() + a.width() - pic->width;
    else if (o.pictureLayout == 2)
        left = a.left() + (a.width() - pic->width) / 2;
    const QRect r(left, top, pic->width, pic->height);
    p.save();
    if (pic->media && pic->state == kPicMissing) {
        // A file that cannot be read: a white box with a cross.
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight() + QPoint(1, 1));
        p.drawLine(QPoint(r.left(), r.bottom() + 1), QPoint(r.right() + 1, r.top()));
    } else if (pic->media) {
        const QImage &image = PictureImage(*pic);
        if (!image.isNull()) {
            QSizeF s = image.size();
            s.scale(QSizeF(r.size()), Qt::KeepAspectRatio);
            const QRectF target(QPointF(r.left() + (r.width() - s.width()) / 2, r.top()), s);
            const QRectF device = p.transform().mapRect(target);
            const QSize deviceSize = device.size().toSize();
            if (p.transform().type() <= QTransform::TxScale && !deviceSize.isEmpty()
                && deviceSize.height() < image.height()) {
                // Shrunk once per zoom and copied, not scaled again for
                // every box that shows the same picture.
                p.save();
                p.resetTransform();
                p.drawImage(device.topLeft().toPoint(), DeviceCopy(image, deviceSize));
                p.restore();
            } else {
                // Enlarged, turned or printed: drawn in logical units, in
                // tiles when the device copy would be huge.
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                CISImageEx picture;
                picture.SetImage(image);
                const QRect t = target.toRect();
                if (picture.IsEmpty() || t.isEmpty()
                    || picture.DrawScaledLogical(p, Point(t.left(), t.top()), Size(t.width(), t.height()))
                           != CISImageEx::kOk)
                    p.drawImage(target, image);
            }
        }
    } else if (const QImage *own = UserSilhouette(pic->silhouette != 2)) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(r), *own);
    } else if (QSvgRenderer *svg = Silhouette(pic->silhouette != 2)) {
        svg->render(&p, QRectF(r));
    }
    if (o.picFrame && !(pic->media && pic->state == kPicMissing)) {
        p.setPen(QPen(blackAndWhite ? QColor(Qt::black) : QColor(Qt::darkGray), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    p.restore();
}

namespace {

// The number-of-children field of a record: -1 without one.
int PersonBoxChildrenField(const CDataNode *record)
{
    const CDataNode *n = record ? record->FindChild(TypeId::NCHI) : nullptr;
    if (!n)
        return -1;
    bool ok = false;
    const int v = n->GetTextShared().trimmed().toInt(&ok);
    return ok ? v : -1;
}

} // namespace

bool RtNoOffspringMarked(const CRtNode &box, const CTreeOpts &o)
{
    // Rows aligned on their tops as drawn: a bottom-up diagram keeps its
    // alignment bytes turned over in the layout frame.
    if (!o.noChildMark || box.IsTopAligned() == PersonBoxBottomUp(box))
        return false;
    const CRtNodeFam *fam = nullptr;
    if (box.GetBoxKind() == kBoxFamily)
        fam = static_cast<const CRtNodeFam *>(&box);
    else if (box.GetBoxKind() == kBoxSpouse)
        fam = static_cast<const CRtNodeSpoz &>(box).owner;
    if (!fam)
        return false;
    const bool childless = !fam->family || fam->family->CountChildren() == 0;
    if (!childless)
        return false;
    auto ownRule = [&] {
        const CIndRec *person = fam->Person();
        if (PersonBoxChildrenField(person) == 0)
            return true;
        return o.noChildBachelor && person && person->CountChildrenInFamilies() == 0;
    };
    if (box.GetBoxKind() == kBoxSpouse) {
        int field = PersonBoxChildrenField(fam->family);
        if (field < 0)
            field = PersonBoxChildrenField(static_cast<const CRtNodeSpoz &>(box).spouse);
        if (field >= 0)
            return field == 0;
    }
    return ownRule();
}

int RtNoOffspringRoom(const CRtNode &box, const CTreeOpts &o)
{
    return RtNoOffspringMarked(box, o) ? 2 * o.scaledNoChildOffset : 0;
}

namespace {

// A spouse box's number: its family's 1-based place among the person's
// spouse families, shown ("Num Spouses") once the person's families stand in
// another order than the records'; 0 when not shown.
int PersonBoxSpouseNumber(const CRtNode &box, const CTreeOpts &o)
{
    if (!o.numSpouses || box.GetBoxKind() != kBoxSpouse)
        return 0;
    const CRtNodeFam *fam = static_cast<const CRtNodeSpoz &>(box).owner;
    if (!fam || !fam->set || !(fam->set->flags & kSetOutOfOrder) || !fam->family)
        return 0;
    const CIndRec *person = fam->Person();
    return person ? person->GetSpouseFamilyIndex(fam->family) : 0;
}

// The number's text, font and place beside the box in the drawing frame
// (y up): on the side facing the family box, standing on the couple lines.
struct PersonBoxNumber
{
    QString text;
    CTextFont font;
    QRect area;          // left, bottom (y up), width, height
    bool leftSide = false;
};

bool PersonBoxNumberPlace(const CRtNode &box, const CTreeOpts &o, int dpi, PersonBoxNumber &out)
{
    const int n = PersonBoxSpouseNumber(box, o);
    if (n <= 0)
        return false;
    out.text = QString::number(n);
    if (!o.numSpousesFont.isEmpty())
        UtParseLogFont(o.numSpousesFont, out.font.logFont);
    out.font.Prepare(dpi);
    const QFontMetrics fm(out.font.font);
    const int w = fm.horizontalAdvance(out.text), h = fm.height();
    const RtRect R = RtDrawingRect(box);
    // The family box stands right of its spouse box unless the spouse is on
    // its right.
    out.leftSide = static_cast<const CRtNodeSpoz &>(box).owner->spouseRight;
    const int x = out.leftSide ? R.left - w - h / 6 : R.right + h / 6;
    const int off = std::max(0, o.Dim(kDimMarrLineOff));
    const int bottom = box.IsTopAligned() ? R.top - off : R.bottom + off - h;
    out.area = QRect(x, bottom, w, h);
    return true;
}

} // namespace

void CRtPersonBoxes::MeasureExtents(const CRtNode &box, const CTreeOpts &o, RtMargins &extents)
{
    std::optional<CRtBoxFeatures> resolved;
    CRtBoxFeatures *measured = nullptr;
    if (t_measured.box == &box && t_measured.owner == this && t_measured.options == &o
        && t_measured.screen == screenTarget) {
        measured = &t_measured.features;
    } else {
        resolved.emplace();
        RtResolveFeatures(box, o, *resolved, screenTarget);
        measured = &*resolved;
    }
    t_measured.box = nullptr;
    CRtBoxFeatures &f = *measured;
    if (f.category == 5)
        return;   // proxies show no icons
    // The marker goes on the children's side of the frame; icons on that
    // side stand beyond it.
    const int markRoom = RtNoOffspringRoom(box, o);
    switch (PersonBoxChildrenSide(box)) {
    case kSideBelow: extents.bottom += markRoom; break;
    case kSideAbove: extents.top += markRoom; break;
    case kSideRight: extents.right += markRoom; break;
    case kSideLeft: extents.left += markRoom; break;
    }
    // Its font is made only for a box that shows a number.
    if (PersonBoxSpouseNumber(box, o) > 0) {
        PersonBoxNumber number;
        if (PersonBoxNumberPlace(box, o, m_dpi, number)) {
            const int room = number.area.width() + number.area.height() / 3;
            (number.leftSide ? extents.left : extents.right) += room;
        }
    }
    const int room = DrawIcons(box, o, f, nullptr);
    if (PersonBoxIconsBelow(box, f))
        extents.bottom += room;
    else
        extents.top += room;
}

const CRtPersonBoxes::Icon &CRtPersonBoxes::LoadIcon(const CTO_AccentSet &set) const
{
    const QString path = set.GetIconPath();
    auto it = m_icons.find(path);
    if (it != m_icons.end())
        return it->second;
    Icon icon;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive)) {
            icon.svg = std::make_shared<QSvgRenderer>(path);
            icon.ok = icon.svg->isValid();
        } else {
            QImageReader reader(path);
            const bool png = reader.format() == "png";
            auto image = std::make_shared<QImage>(reader.read());
            if (!image->isNull()) {
                icon.image = image;
                icon.fixedSize = png;
                icon.ok = true;
            }
        }
    }
    return m_icons.emplace(path, icon).first->second;
}

QSize CRtPersonBoxes::IconSize(const Icon &icon, const CTO_AccentSet &set, const CTreeOpts &o) const
{
    if (icon.fixedSize)
        return QSize(o.Dim(kDimIconWidth), o.Dim(kDimIconHeight));
    const int dpi = set.iconDpi > 0 ? set.iconDpi : 250;
    const int L = o.logicalDpi > 0 ? o.logicalDpi : m_dpi;
    return QSize(RtMulDiv(L, icon.image->width(), dpi), RtMulDiv(L, icon.image->height(), dpi));
}

int CRtPersonBoxes::DrawIcons(const CRtNode &box, const CTreeOpts &o, CRtBoxFeatures &f, QPainter *p) const
{
    const RtRect R = RtDrawingRect(box);
    const bool below = PersonBoxIconsBelow(box, f);
    int x = R.left;
    const PersonBoxSide markSide = PersonBoxChildrenSide(box);
    int y = below ? R.bottom - (markSide == kSideBelow ? RtNoOffspringRoom(box, o) : 0)
                  : R.top + (markSide == kSideAbove ? RtNoOffspringRoom(box, o) : 0);
    int rowHeight = 0;
    bool first = true;
    const int gapX = o.Dim(kDimIconGapX), gapY = o.Dim(kDimIconGapY);
    auto place = [&](const CTO_AccentSet *set) {
        if (!set || !set->enabled[kFeatIcon])
            return;
        const Icon &icon = LoadIcon(*set);
        if (!icon.ok)
            return;
        const QSize size = IconSize(icon, *set, o);
        if (size.isEmpty())
            return;
        if (first) {
            y = below ? y - gapY : y + gapY;
            first = false;
        }
        if (x > R.left && x + gapX + size.width() > R.right) {
            y = below ? y - (rowHeight + gapY) : y + rowHeight + gapY;
            x = R.left;
            rowHeight = size.height();
        } else {
            rowHeight = std::max(rowHeight, size.height());
            if (x > R.left)
                x += gapX;
        }
        if (p) {
            // Painter frame: the icon's top edge is the layout y of its top.
            const int top = below ? y : y + size.height();
            const QRectF target(x, -top, size.width(), size.height());
            if (icon.svg) {
                QSizeF s = icon.svg->defaultSize();
                if (s.isEmpty())
                    s = target.size();
                s.scale(target.size(), Qt::KeepAspectRatio);
                icon.svg->render(p, QRectF(target.center() - QPointF(s.width() / 2, s.height() / 2), s));
            } else {
                QSizeF s = icon.image->size();
                s.scale(target.size(), Qt::KeepAspectRatio);
                p->drawImage(QRectF(target.center() - QPointF(s.width() / 2, s.height() / 2), s), *icon.image);
            }
        }
        x += size.width();
    };
    auto &rules = const_cast<CTO_CondSetList &>(o.featureRules);
    for (auto &cs : rules.sets) {
        switch (cs->Type()) {
        case kCondDefault: place(&static_cast<CTO_CondSetDef &>(*cs).features); break;
        case kCondBox: place(static_cast<CTO_CondSetBox &>(*cs).GetForBox(f.category, f.isRoot, f.proxySpouse)); break;
        case kCondSex:
            if (f.sex == 3 && f.record)
                f.sex = RtBoxSex(f.record);
            place(static_cast<CTO_CondSetSex &>(*cs).GetForSex(f.record ? f.sex : 2));
            break;
        case kCondGen: place(static_cast<CTO_CondSetGen &>(*cs).GetForGeneration(box.AbsGeneration())); break;
        case kCondFlag: {
            const auto &fs = static_cast<const CTO_CondSetFlg &>(*cs);
            for (const CTO_AccentSetFlg *m = fs.NextMatch(f.record, nullptr); m; m = fs.NextMatch(f.record, m))
                place(m);
            break;
        }
        case kCondExpr: place(static_cast<CTO_CondSetExpr &>(*cs).Match(f.record)); break;
        default: break;
        }
    }
    if (first)
        return 0;
    return below ? R.bottom - y + rowHeight : y - R.top + rowHeight;
}

void CRtPersonBoxes::DrawBox(const CRtNode &box, const CTreeOpts &o, QPainter &p, const QRect &clip) const
{
    const RtRect ext = box.tree && box.tree->group ? box.tree->group->orientation.ToDrawing(box.GetExtentRect())
                                                   : box.GetExtentRect();
    const QRect extent(ext.left, -ext.top, ext.right - ext.left, ext.top - ext.bottom);
    if (!clip.isEmpty() && !box.selected && !extent.intersects(clip))
        return;
    CRtBoxFeatures f;
    RtResolveFeatures(box, o, f, screenTarget);
    const CTO_AccentSet &a = f.features;
    const QRect r = RtPainterRect(box);
    const int shape = a.enabled[kFeatShape] ? a.boxShape : kShapeRectangle;
    const int corner = a.enabled[kFeatShape] ? a.cornerDiameter : 0;
    p.save();
    // Shadow first, offset or grown by its size (black and white output
    // keeps it).
    if (a.shadowBrush.style() != Qt::NoBrush && a.shadowScaled > 0) {
        const int sz = a.shadowScaled;
        QRect sr = r;
        switch (a.shadowPosition) {
        case 0: sr.adjust(0, sz, -sz, sz); break;
        case 1: sr.translate(sz, sz); break;
        case 2: sr.translate(-sz, -sz); break;
        case 3: sr.translate(sz, -sz); break;
        case 4: sr.adjust(0, -sz, 0, sz); break;
        case 5: sr.adjust(-sz, 0, sz, 0); break;
        case 6: sr.adjust(-sz, -sz, sz, sz); break;
        default: break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(a.shadowBrush);
        p.drawPath(RtBoxShapePath(sr, shape, corner));
    }
    QBrush fill = a.enabled[kFeatFill] ? a.fillBrush : QBrush(Qt::NoBrush);
    // The hidden-box and marked-box brushes, hollow when their colour is
    // transparent.
    auto markBrush = [&o](int index) {
        const CTreeColour &c = o.colours[size_t(index)];
        return c.mayBeTransparent && c.transparent ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgb(c.colour));
    };
    if ((box.flags & kBoxHiddenBox) && box.tree && box.tree->group && box.tree->group->showHiddenBoxes)
        fill = markBrush(1);
    else if (box.flags & 0x2)
        fill = markBrush(0);   // marked by a search
    else if (blackAndWhite)
        fill = Qt::white;
    const QPainterPath outline = RtBoxShapePath(r, shape, corner);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(outline);
    // Text and picture clipped to the shape; shape 5 clips to the frame.
    // The clip is taken back by restoring the painter, never by turning
    // clipping off: that would also drop the page's clip when printing.
    p.save();
    if (!outline.isEmpty())
        p.setClipPath(outline, Qt::IntersectClip);
    else
        p.setClipRect(r, Qt::IntersectClip);
    const QRect inner = r.adjusted(a.indentX, a.indentY, -a.indentX, -a.indentY);
    QRect area = inner.adjusted(o.Dim(kDimTextMarginL), o.Dim(kDimTextMarginT), -o.Dim(kDimTextMarginR),
                                -o.Dim(kDimTextMarginB));
    std::vector<RtBoxTextPara> paras = BoxText(box, &o);
    const CRtPic *pic = box.picture.get();
    RtTextWrap wrap;
    if (pic) {
        if (o.pictureLayout == 2) {
            wrap.room = pic->TotalHeight(o);
        } else if (o.picWrap) {
            wrap.side = o.pictureLayout == 0 ? 1 : 2;
            wrap.width = pic->TotalWidth(o);
            wrap.height = std::max(0, pic->TotalHeight(o) - o.Dim(kDimTextMarginT));
        } else if (o.pictureLayout == 0) {
            area.setLeft(area.left() + pic->TotalWidth(o));
        } else {
            area.setRight(area.right() - pic->TotalWidth(o));
        }
    }
    const QColor *textColour = nullptr;
    QColor featureText;
    if (blackAndWhite) {
        featureText = Qt::black;
        textColour = &featureText;
    } else if (a.enabled[kFeatTextColour]) {
        featureText = QColor::fromRgb(a.textColour);
        textColour = &featureText;
    }
    LayoutText(paras, area, &p, textColour, &wrap, blackAndWhite);
    if (pic)
        DrawPicture(box, o, p, inner, area.top() + wrap.pictureTop);
    p.restore();
    p.setPen(blackAndWhite && f.pen.style() != Qt::NoPen ? QPen(Qt::black, f.pen.widthF()) : f.pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();
    if (f.category != 5 && RtNoOffspringMarked(box, o)) {
        // A line across the box, the offset beyond its frame on the
        // children's side: below it in the layout frame, then turned.
        const int y = box.rect.bottom - o.scaledNoChildOffset;
        QPoint a(box.rect.left, y), b(box.rect.right, y);
        if (box.tree && box.tree->group) {
            a = box.tree->group->orientation.ToDrawing(a);
            b = box.tree->group->orientation.ToDrawing(b);
        }
        p.save();
        p.setPen(CreateLinePen(false, false, o.noChildThickness,
                               blackAndWhite ? QColor(Qt::black) : QColor::fromRgb(o.noChildColour), m_dpi, false));
        p.drawLine(QPoint(a.x(), -a.y()), QPoint(b.x(), -b.y()));
        p.restore();
    }
    PersonBoxNumber number;
    if (PersonBoxNumberPlace(box, o, m_dpi, number)) {
        p.save();
        p.setFont(number.font.font);
        p.setPen(blackAndWhite ? QColor(Qt::black) : QColor::fromRgb(o.numSpousesCol));
        const QRect a = number.area;
        p.drawText(QRect(a.left(), -(a.top() + a.height()), a.width(), a.height()), Qt::AlignCenter, number.text);
        p.restore();
    }
    if (f.category != 5) {
        p.save();
        DrawIcons(box, o, f, &p);
        p.restore();
    }
    if (box.selected && !suppressHandles)
        DrawHandles(box, p);
}

void CRtPersonBoxes::DrawFrameAgain(const CRtNode &box, const CTreeOpts &o, QPainter &p) const
{
    CRtBoxFeatures f;
    RtResolveFeatures(box, o, f, screenTarget);
    const CTO_AccentSet &a = f.features;
    const int shape = a.enabled[kFeatShape] ? a.boxShape : kShapeRectangle;
    const int corner = a.enabled[kFeatShape] ? a.cornerDiameter : 0;
    p.save();
    p.setPen(blackAndWhite && f.pen.style() != Qt::NoPen ? QPen(Qt::black, f.pen.widthF()) : f.pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(RtBoxShapePath(RtPainterRect(box), shape, corner));
    p.restore();
    if (box.selected && !suppressHandles)
        DrawHandles(box, p);
}

namespace {

// A box's corners in device pixels (y down), from the painter's transform.
QRect PersonBoxDeviceRect(const CRtNode &box, const QPainter &p)
{
    return p.transform().mapRect(QRectF(RtPainterRect(box))).toAlignedRect();
}

} // namespace

void CRtPersonBoxes::DrawHandles(const CRtNode &box, QPainter &p) const
{
    const QRect d = PersonBoxDeviceRect(box, p);
    if (d.width() <= 0 || d.height() <= 0)
        return;
    const int k = RtHandleHalfSize();
    const int mx = d.left() + d.width() / 2, my = d.top() + d.height() / 2;
    const int xr = d.left() + d.width(), yb = d.top() + d.height();
    const QPoint points[8] = {{d.left(), d.top()}, {mx, d.top()}, {xr, d.top()}, {xr, my},
                              {xr, yb},            {mx, yb},      {d.left(), yb}, {d.left(), my}};
    p.save();
    p.resetTransform();
    p.setClipping(false);
    for (const QPoint &pt : points) {
        const QRect h(pt.x() - k, pt.y() - k, 2 * k, 2 * k);
        if (filledHandles) {
            p.fillRect(h, QColor::fromRgba(handleColour));
        } else {
            p.setPen(QPen(Qt::black, 0));
            p.setBrush(Qt::white);
            p.drawRect(h);
        }
    }
    p.restore();
}

void CRtPersonBoxes::DrawFocusFrame(const CRtNode &box, QPainter &p) const
{
    if (!screenTarget)
        return;
    const QRect d = PersonBoxDeviceRect(box, p);
    if (d.width() <= 0 || d.height() <= 0)
        return;
    const int k = RtHandleHalfSize();
    const int l = d.left(), t = d.top(), r = d.left() + d.width(), b = d.top() + d.height();
    const QColor bar(225, 68, 0);
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.fillRect(QRect(QPoint(l - k, t - k), QPoint(l + k - 1, b + k - 1)), bar);
    p.fillRect(QRect(QPoint(l - k, t - k), QPoint(r + k - 1, t + k - 1)), bar);
    p.fillRect(QRect(QPoint(r - k, t - k), QPoint(r + k - 1, b + k - 1)), bar);
    p.fillRect(QRect(QPoint(l - k, b - k), QPoint(r + k - 1, b + k - 1)), bar);
    p.restore();
    if (box.selected && !suppressHandles)
        DrawHandles(box, p);
}
