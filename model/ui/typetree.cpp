#include "model/ui/typetree.h"

#include "model/schema/condition.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "prefs/prefssinks.h"
#include "ui/picturestrips.h"
#include "ui/uiimages.h"

#include <QCollator>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

const CSchema *TreeSchema()
{
    if (const CSchema *s = GetDataTreeSchema())
        return s;
    return &CSchema::Global();
}

quint32 RowClass(const CTreeBoxItem *row)
{
    return row ? (row->key & CTypeTree::kKeyClassMask) : 0;
}

int ContextIndex(const CTreeBoxItem *row)
{
    if (!row || RowClass(row) != CTypeTree::kKeyGroup)
        return 0;
    return int((row->key & CTypeTree::kKeyContextMask) >> CTypeTree::kKeyContextShift);
}

int ShortcutKind(const CTreeBoxItem *row)
{
    if (!row || RowClass(row) != CTypeTree::kKeyGroup)
        return 0;
    return int((row->key & CTypeTree::kKeyShortcutMask) >> CTypeTree::kKeyShortcutShift);
}

bool IsQualifierRow(const CTreeBoxItem *row)
{
    return RowClass(row) == CTypeTree::kKeyQualifier;
}

// The record type a type stands for: itself for a record type, else the
// record a link points at.
const CTypeNode *RecordOf(const CTypeNode *type)
{
    if (!type)
        return nullptr;
    if (type->GetRecordKind() >= 0)
        return type;
    return type->LinkTarget();
}

// Context roots offered for each context kind, in order; the file roots
// follow for every kind but 3 and 7.
QList<int> OfferedRoots(int contextKind)
{
    QList<int> roots;
    switch (contextKind) {
    case 1:
        roots = {kRefRootSpouse, kRefRootFams, kRefRootFamc, kRefRootSpouseFams, kRefRootSpouseFamc,
                 kRefRootTreeRoot, kRefRootTreeRootFam, kRefRootDiagramRoot, kRefRootDiagramRootFam,
                 kRefRootDiagramCoupleFam};
        break;
    case 2:
        roots = {kRefRootBase, kRefRootDiagramRoot, kRefRootDiagramRootFam, kRefRootDiagramCoupleFam};
        break;
    case 4:
        roots = {kRefRootOtherIndividual};
        break;
    case 5:
        roots = {kRefRootPrincipal, kRefRootPrincipal2};
        break;
    case 6:
        roots = {kRefRootPrincipal, kRefRootPrincipal2, kRefRootWitness};
        break;
    default:
        break;
    }
    if (contextKind != 3 && contextKind != 7)
        roots << kRefRootFileRoot << kRefRootFileOwner << kRefRootFileHeader;
    return roots;
}

QString RootName(int index)
{
    const DataRefContextRoot &r = DataRefContextRoots[index];
    return r.name ? QString::fromUtf16(r.name, r.nameLength) : QString();
}

// Fields kept apart from the miscellaneous ones of an individual: the
// ordinances of the Latter-day Saints.
bool IsLdsField(const CTypeNode *type)
{
    static const QStringList tags = {QStringLiteral("BAPL"), QStringLiteral("CONL"), QStringLiteral("ENDL"),
                                     QStringLiteral("SLGC"), QStringLiteral("SLGS"), QStringLiteral("WAC"),
                                     QStringLiteral("_LDS")};
    return type && tags.contains(type->Tag());
}

// What each data-reference qualifier (ids 1-48, in order) gives, shown in
// the description pane when the program has no text of its own for the
// qualifier's string id.
const char16_t *const kQualifierDescriptions[] = {
    u"The day of the month, upon which the event occurred.",
    u"The day of the week, upon which the event occurred (i.e. Sunday, Monday, Tuesday, etc).",
    u"The month in which the event occurred.",
    u"The month in which the event occurred.",
    u"The day and month upon which the event occurred.",
    u"The year in which the event occurred.",
    u"Unabbreviated date information in a long format",
    u"Unabbreviated date information in a compact format",
    u"Dates are displayed in an abbreviated format to take up less space.  For example, a date range \"From 12 June 1901 to 14 May 1917\" would be displayed as \"Frm 1901 to 1917\".",
    u"Dates are displayed in a much abbreviated format to take up less space.  For example, a date range \"From 12 June 1901 to 14 May 1917\" would be displayed as \"1901-1917\".",
    u"Dates are displayed in an abbreviated format, similar to ABBREV2, except that 12 December 1989 would be displayed as 12/12/1989 or similar (depending on locale options for numeric display of dates).",
    u"Dates are displayed in an abbreviated format, similar to ABBREV3, except that only years are shown.",
    u"The first date in a period or range, or the only date if just one, in compact format.  Useful for copying dates to other applications.  See also XDATE2 and XDATETYPE.",
    u"The second date in a period or range, or the only date if just one, in compact format.  Useful for copying dates to other applications.  See also XDATE1 and XDATETYPE.",
    u"Gives information about the type of a date.  Use in conjunction with XDATE1 and XDATE2 for copying dates to  other applications.",
    u"Surname",
    u"First name",
    u"The 'given name' is the always first name, unless a 'name used' value has been provided, in which case that is the given name, or unless the first name is the surname, in which case the given name is the first non-surname word in the name.",
    u"All given names - ie. everything except the surname.",
    u"All middle names - i.e. everything except the first name and the surname.",
    u"Full name",
    u"Full name, with the surname first, separated from the rest of the name by a comma.",
    u"Given name and surname (see also description for 'given name').",
    u"Given name and surname, preceded by name prefix, if any, and followed by name suffix, if any.",
    u"Given name and surname, preceded by name prefix, if any.",
    u"Given name and surname, followed by name suffix, if any.",
    u"Full name preceded by name prefix, if any, and followed by name suffix, if any.",
    u"Full name preceded by name prefix, if any.",
    u"Full name followed by name suffix, if any.",
    u"Displays name exactly as it is stored in your records - e.g. \"John /Smith/\" will display as \"John /Smith/\".",
    u"Soundex is a system designed to encode surnames so that names that sound alike have the same code.  By sorting on a name's soundex you should find that like-sounding names are grouped together.",
    u"The age of the individual at the time of the event.",
    u"The age of the husband at the time of the event.",
    u"The age of the wife at the time of the event",
    u"Numeric data",
    u"Places are displayed in shortened format.  Only text up to the first comma (if any) is displayed.",
    u"Places are displayed in a slightly shortened format.  Text up to the second comma only (if there are two) is displayed.",
    u"The full place details are displayed, but extra commas are removed.",
    u"The full place details are displayed (this is the default).",
    u"Map coordinates are displayed in degrees, minutes and seconds.",
    u"Map coordinates are displayed in degrees only.",
    u"Map coordinates are displayed in degrees only, with negative values for south or west.",
    u"Latitude is displayed in degrees, minutes and seconds.",
    u"Latitude is displayed in degrees only.",
    u"Latitude is displayed in degrees only, with negative values for south or west.",
    u"Longitude is displayed in degrees, minutes and seconds.",
    u"Longitude is displayed in degrees only.",
    u"Longitude is displayed in degrees only, with negative values for south or west.",
};
static_assert(std::size(kQualifierDescriptions) == 48, "one text per qualifier");

// A resource string of the program, or the fallback when it has none.
QString DescriptionText(int id, const QString &fallback)
{
    const QString text = id > 0 ? GetPrefsHelpSink().LoadResourceString(id) : QString();
    return text.isEmpty() ? fallback : text;
}

// Image values: 1-100 the first list (record kinds), 101-200 the second
// (field types by record kind); the folder and root pictures are drawn here.
constexpr quint32 kImageClosedFolder = 201;
constexpr quint32 kImageOpenFolder = 202;
constexpr quint32 kImageRoot = 203;

} // namespace

CTypeTree::CTypeTree(QWidget *parent) : CTreeBox(parent) {}

CTypeTree::~CTypeTree()
{
    // The rows go before the sink part: no notices to a half-destroyed tree.
    m_sink = nullptr;
    DeleteAllItems(false);
}

bool CTypeTree::Create(const Rect &rect, QWidget *parent, int id, quint32 options, quint32 kindMask,
                       CTypeTreeSink *sink)
{
    m_citationOnly = kindMask == kMaskCitationRoot;
    m_showShortcuts = true;
    m_followLinks = options & kFollowLinks;
    m_showQualifiers = options & kShowQualifiers;
    m_singleRecordType = options & kSingleRecordType;
    m_expandAll = options & kExpandAll;
    m_sink = sink;
    quint32 style = kStyleTree | kStyleSinkText | kStyleTextSortOnly | kStyleSinkImages;
    if (options & kCaptureOnClick)
        style |= kStyleCaptureOnClick;
    if (!CTreeBox::Create(style, rect, parent, id, this, 16, 16))
        return false;
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (const CTypeNode *family = TreeSchema()->RecordType(1)) {
        m_husbandType = family->FindChildById(TypeId::HUSB);
        m_wifeType = family->FindChildById(TypeId::WIFE);
        m_childType = family->FindChildById(TypeId::CHIL);
    }
    return Populate(kindMask);
}

int CTypeTree::ImageOf(const CTypeNode *recordType) const
{
    if (m_citationOnly || !recordType)
        return 1;
    return qMax(0, recordType->GetRecordKind()) + 1;
}

CTreeBoxItem *CTypeTree::AddRow(CTreeBoxItem *parent, const CTypeNode *type, quint32 key, int image, int state,
                                const QString &text)
{
    return InsertItem(parent, 1, state, false, text, quint32(image), quint32(image),
                      reinterpret_cast<quintptr>(type), key, true);
}

CTreeBoxItem *CTypeTree::AddGroup(CTreeBoxItem *parent, const QString &label, quint32 linkedBit)
{
    return InsertItem(parent, 1, 2, false, label, kImageClosedFolder, kImageOpenFolder, 0, kKeyGroup | linkedBit,
                      true);
}

void CTypeTree::FinishGroup(CTreeBoxItem *group)
{
    if (group && !group->firstChild)
        group->expandState = 0;
}

bool CTypeTree::Populate(quint32 kindMask)
{
    DeleteAllItems(true);
    m_rootType = nullptr;
    const CSchema *schema = TreeSchema();
    if (kindMask) {
        for (int row = 0; row < kRecordTableRows; ++row) {
            const CRecordTypeRow &entry = schema->Row(row);
            if (!entry.type || !(entry.kindMask & kindMask))
                continue;
            if (m_singleRecordType) {
                if (m_rootType)
                    return false;
                m_rootType = entry.type;
                if (!AddChildren(nullptr, entry.type))
                    return false;
            } else if (!AddRow(nullptr, entry.type, kKeyRecordType, ImageOf(entry.type), 2)) {
                return false;
            }
        }
        struct Root
        {
            quint32 bit;
            const CTypeNode *type;
            const char *label;
        };
        const CTypeNode *citation = schema->CitationGroup() ? schema->CitationGroup()->FindChildById(TypeId::SOUR)
                                                            : nullptr;
        const Root roots[] = {
            {kMaskFactRoot, schema->FactGroup(), "Fact (event or attribute)"},
            {kMaskCitationRoot, citation, "Source Citation"},
        };
        for (const Root &r : roots) {
            if (!(kindMask & r.bit) || !r.type)
                continue;
            if (m_singleRecordType) {
                if (m_rootType)
                    return false;
                m_rootType = r.type;
                if (!AddChildren(nullptr, r.type))
                    return false;
            } else if (!AddRow(nullptr, r.type, kKeyRoot, 1, 2, tr(r.label))) {
                return false;
            }
        }
    }
    for (int index : OfferedRoots(contextKind)) {
        const DataRefContextRoot &root = DataRefContextRoots[index];
        QString text = tr(root.label);
        if (root.viaLink)
            text += QLatin1Char('>');
        const CTypeNode *type = root.linkType ? root.linkType : root.recordType;
        if (!InsertItem(nullptr, 1, 2, false, text, kImageRoot, kImageRoot, reinterpret_cast<quintptr>(type),
                        quint32(index) << kKeyContextShift | kKeyGroup, true))
            return false;
    }
    Refresh();
    if (m_expandAll) {
        std::vector<CTreeBoxItem *> tops;
        for (CTreeBoxItem *r = HeadItem(); r; r = r->nextSibling)
            if (!r->hidden && !ContextIndex(r))
                tops.push_back(r);
        for (CTreeBoxItem *r : tops)
            ExpandItem(r, true, 1);
    }
    viewport()->update();
    return true;
}

// ---------------------------------------------------------------- filling

bool CTypeTree::AddChildren(CTreeBoxItem *row, const CTypeNode *type)
{
    if (!type)
        return true;
    const CSchema *schema = TreeSchema();
    if (type == schema->RecordType(0))
        return AddIndividualFields(row, type);
    if (type == schema->RecordType(1))
        return AddFamilyFields(row, type);
    if (ShortcutKind(row) == kShortcutWitnessed)
        return AddWitnessFields(row, type);
    if (row && !row->parent && type->TypeId() == TypeId::SOUR && type->Parent() == schema->CitationGroup())
        return AddCitationFields(row, type);
    const CTypeNode *record = GetRowRecordType(row);
    const int image = ImageOf(record);
    const quint32 mask = record ? record->GetRecordKindMask() : 0;
    for (const CTypeNode *c = type->FirstChildType(); c; c = c->NextSibling()) {
        if (c->IsHidden())
            continue;
        if (!AddRow(row, c, kKeyField, image, GetExpandState(c, mask)))
            return false;
    }
    if (!m_citationOnly) {
        if (m_showQualifiers)
            AddQualifierRows(row, type, mask);
        if (m_followLinks && CTypeNode::IsLinkType(type))
            return AddLinkedRecordFields(row, type);
    }
    return true;
}

int CTypeTree::GetExpandState(const CTypeNode *type, quint32 mask) const
{
    if (!type)
        return 0;
    for (const CTypeNode *c = type->FirstChildType(); c; c = c->NextSibling())
        if (!c->IsHidden())
            return 2;
    if (m_citationOnly)
        return 0;
    if (m_showQualifiers) {
        int cursor = 0;
        if (type->NextQualifier(mask, &cursor) > 0)
            return 2;
    }
    if (m_followLinks && CTypeNode::IsLinkType(type))
        return 2;
    return 0;
}

void CTypeTree::RefreshExpandState(const CTypeNode *type, CTreeBoxItem *row)
{
    if (!row || row->expandState == 1)
        return;
    const CTypeNode *record = GetRowRecordType(row);
    const int state = GetExpandState(type, record ? record->GetRecordKindMask() : 0);
    if (state != row->expandState) {
        row->expandState = state;
        viewport()->update();
    }
}

const CTypeNode *CTypeTree::AddLinkField(const CTypeNode *field, CTreeBoxItem *parent, int image, bool inOwnGroup,
                                         quint32 linkedBit, quint32 mask)
{
    CTreeBoxItem *under = parent;
    if (inOwnGroup)
        under = AddGroup(parent, field->GetDisplayName(), linkedBit);
    AddRow(under, field, kKeyField | (inOwnGroup ? 0 : linkedBit), image, GetExpandState(field, mask));
    const CTypeNode *skip = nullptr;
    // A field paired with the one after it (its inline twin) lists both.
    if ((field->Flags() & CTypeNode::FlagTwinMask) == CTypeNode::FlagTwinPointer && field->NextSibling()) {
        skip = field->NextSibling();
        AddRow(under, skip, kKeyField | (inOwnGroup ? 0 : linkedBit), image, GetExpandState(skip, mask));
    }
    FinishGroup(inOwnGroup ? under : nullptr);
    return skip;
}

void CTypeTree::AddFieldGroup(const CTypeNode *group, CTreeBoxItem *parent, int image, bool withGroupRow,
                              quint32 mask)
{
    CTreeBoxItem *under = withGroupRow ? AddGroup(parent, group->GetDisplayName(), 0) : parent;
    const CTypeNode *skip = nullptr;
    for (const CTypeNode *m = group->GetFirstMember(); m; m = m->GetNextMember()) {
        if (m == skip || m->IsHidden())
            continue;
        if (CTypeNode::IsLinkType(m))
            skip = AddLinkField(m, under, image, true, 0, mask);
        else
            AddRow(under, m, kKeyField, image, GetExpandState(m, mask));
    }
    if (withGroupRow)
        FinishGroup(under);
}

void CTypeTree::AddFacts(const CTypeNode *recordType, CTreeBoxItem *group, bool events, int image, quint32 mask)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const CTypeNode *c = recordType->FirstChildType(); c; c = c->NextSibling()) {
        if (c->IsHidden() || !(events ? c->IsEvent() : c->IsAttribute()))
            continue;
        const int id = c->TypeId();
        if (id == TypeId::EVEN || id == TypeId::FamGenericAttr || id == TypeId::FACT)
            continue;
        const QString name = c->GetDisplayName();
        CTreeBoxItem *after = nullptr;
        for (CTreeBoxItem *r = group->firstChild; r; r = r->nextSibling) {
            if (collator.compare(r->text, name) > 0)
                break;
            after = r;
        }
        InsertItemAfter(group, after, GetExpandState(c, mask), false, name, quint32(image), quint32(image),
                        reinterpret_cast<quintptr>(c), kKeyField, true);
    }
}

bool CTypeTree::AddIndividualFields(CTreeBoxItem *row, const CTypeNode *type)
{
    const bool linked = CTypeNode::IsLinkType(type);
    const CTypeNode *person = linked ? type->LinkTarget() : type;
    if (!person)
        return true;
    const quint32 bit = linked ? quint32(kKeyLinked) : 0u;
    const int image = ImageOf(person);
    const quint32 mask = person->GetRecordKindMask();
    for (int id : {int(TypeId::NAME), int(TypeId::SEX), int(TypeId::FAMC), int(TypeId::FAMS)})
        if (const CTypeNode *c = person->FindChildById(id))
            if (!c->IsHidden())
                AddRow(row, c, kKeyField | bit, image, GetExpandState(c, mask));
    CTreeBoxItem *attributes = AddGroup(row, tr("Attributes"), bit);
    CTreeBoxItem *events = AddGroup(row, tr("Events"), bit);
    if (const CTypeNode *flags = person->FindChildById(TypeId::Flags))
        InsertItem(row, 1, GetExpandState(flags, mask), false, QString(), kImageClosedFolder, kImageOpenFolder,
                   reinterpret_cast<quintptr>(flags), kKeyGroup | bit, true);
    CTreeBoxItem *misc = AddGroup(row, tr("Miscellaneous"), bit);
    CTreeBoxItem *sources = AddGroup(row, tr("Sources"), bit);
    CTreeBoxItem *notes = AddGroup(row, tr("Notes"), bit);
    if (!attributes || !events || !misc || !sources || !notes)
        return false;
    AddFacts(person, attributes, false, image, mask);
    AddFacts(person, events, true, image, mask);
    CTreeBoxItem *lds = nullptr;
    const CTypeNode *skip = nullptr;
    for (const CTypeNode *c = person->FirstChildType(); c;) {
        const CTypeNode *next = c->NextSibling();
        if (c == skip || c->IsInclude() || c->IsFact() || c->TypeId() == TypeId::Flags) {
            c = next;
            continue;
        }
        CTreeBoxItem *home = misc;
        if (IsLdsField(c)) {
            if (!lds)
                lds = AddGroup(misc, tr("Lds"), 0);
            home = lds;
        }
        if (CTypeNode *include = c->GetReferenceTarget(true); include && !include->Label().isEmpty()) {
            AddFieldGroup(include, home, image, true, mask);
            // On after the group's members.
            const CTypeNode *resume = next;
            while (resume && resume->Parent() == include)
                resume = resume->NextSibling();
            c = resume;
            continue;
        }
        if (!c->IsHidden()) {
            const int id = c->TypeId();
            if (CTypeNode::IsLinkType(c)) {
                if (id != TypeId::FAMC && id != TypeId::FAMS) {
                    CTreeBoxItem *to = id == TypeId::NOTE ? notes : id == TypeId::SOUR ? sources : home;
                    skip = AddLinkField(c, to, image, false, 0, mask);
                }
            } else if (id != TypeId::NAME && id != TypeId::SEX) {
                AddRow(home, c, kKeyField, image, GetExpandState(c, mask));
            }
        }
        c = next;
    }
    for (CTreeBoxItem *g : {attributes, events, lds, misc, sources, notes})
        FinishGroup(g);
    if (m_showShortcuts) {
        const CTypeNode *witness = TreeSchema()->FactGroup() ? TreeSchema()->FactGroup()->FindChildById(TypeId::Witness)
                                                             : nullptr;
        const struct
        {
            int kind;
            const CTypeNode *data;
        } shortcuts[] = {
            {kShortcutFather, person}, {kShortcutMother, person}, {kShortcutSpouse, person},
            {kShortcutChild, person}, {kShortcutWitnessed, witness},
        };
        for (const auto &s : shortcuts)
            if (s.data)
                InsertItem(row, 1, 2, false, QString(), kImageRoot, kImageRoot, reinterpret_cast<quintptr>(s.data),
                           kKeyGroup | (quint32(s.kind) << kKeyShortcutShift) | bit, true);
    }
    return true;
}

bool CTypeTree::AddFamilyFields(CTreeBoxItem *row, const CTypeNode *type)
{
    const bool linked = CTypeNode::IsLinkType(type);
    const CTypeNode *family = linked ? type->LinkTarget() : type;
    if (!family)
        return true;
    const quint32 bit = linked ? quint32(kKeyLinked) : 0u;
    const int image = ImageOf(family);
    const quint32 mask = family->GetRecordKindMask();
    for (int id : {int(TypeId::HUSB), int(TypeId::WIFE), int(TypeId::CHIL)})
        if (const CTypeNode *c = family->FindChildById(id))
            if (!c->IsHidden())
                AddRow(row, c, kKeyField | bit, image, GetExpandState(c, mask));
    CTreeBoxItem *attributes = AddGroup(row, tr("Attributes"), bit);
    CTreeBoxItem *events = AddGroup(row, tr("Events"), bit);
    CTreeBoxItem *misc = AddGroup(row, tr("Miscellaneous"), bit);
    CTreeBoxItem *sources = AddGroup(row, tr("Sources"), bit);
    CTreeBoxItem *notes = AddGroup(row, tr("Notes"), bit);
    if (!attributes || !events || !misc || !sources || !notes)
        return false;
    AddFacts(family, attributes, false, image, mask);
    AddFacts(family, events, true, image, mask);
    const CTypeNode *skip = nullptr;
    for (const CTypeNode *c = family->FirstChildType(); c; c = c->NextSibling()) {
        const int id = c->TypeId();
        if (c == skip || c->IsInclude() || c->IsFact() || id == TypeId::HUSB || id == TypeId::WIFE || id == TypeId::CHIL)
            continue;
        if (CTypeNode::IsLinkType(c)) {
            if (c->IsHidden())
                continue;
            CTreeBoxItem *to = id == TypeId::NOTE ? notes : id == TypeId::SOUR ? sources : misc;
            skip = AddLinkField(c, to, image, false, 0, mask);
        } else {
            // Unlike an individual's, a family's hidden plain fields are listed.
            AddRow(misc, c, kKeyField, image, GetExpandState(c, mask));
        }
    }
    for (CTreeBoxItem *g : {attributes, events, misc, sources, notes})
        FinishGroup(g);
    if (m_showShortcuts)
        if (const CTypeNode *person = TreeSchema()->RecordType(0))
            InsertItem(row, 1, 2, false, QString(), kImageRoot, kImageRoot, reinterpret_cast<quintptr>(person),
                       kKeyGroup | (quint32(kShortcutSpouse) << kKeyShortcutShift) | bit, true);
    return true;
}

bool CTypeTree::AddWitnessFields(CTreeBoxItem *row, const CTypeNode *type)
{
    const CTypeNode *record = GetRowRecordType(row);
    const int image = ImageOf(record);
    const quint32 mask = record ? record->GetRecordKindMask() : 0;
    for (const CTypeNode *c = type->FirstChildType(); c; c = c->NextSibling())
        if (!c->IsHidden())
            AddRow(row, c, kKeyField, image, GetExpandState(c, mask));
    if (m_showQualifiers)
        AddQualifierRows(row, type, mask);
    if (m_followLinks && CTypeNode::IsLinkType(type)) {
        // The witnessed event's own fields, as any event of the person has them.
        const CTypeNode *person = TreeSchema()->RecordType(0);
        if (const CTypeNode *event = person ? person->FindChildById(TypeId::BURI) : nullptr)
            for (const CTypeNode *c = event->FirstChildType(); c; c = c->NextSibling())
                if (!c->IsHidden())
                    AddRow(row, c, kKeyField | kKeyLinked, image, GetExpandState(c, mask));
    }
    return true;
}

bool CTypeTree::AddCitationFields(CTreeBoxItem *row, const CTypeNode *type)
{
    for (const CTypeNode *c = type->FirstChildType(); c; c = c->NextSibling())
        if (!c->IsHidden())
            AddRow(row, c, kKeyField, 1, GetExpandState(c, 0));
    return true;
}

bool CTypeTree::AddLinkedRecordFields(CTreeBoxItem *row, const CTypeNode *linkType)
{
    const CTypeNode *target = linkType ? linkType->LinkTarget() : nullptr;
    if (!target)
        return true;
    const CSchema *schema = TreeSchema();
    if (target == schema->RecordType(0))
        return AddIndividualFields(row, linkType);
    if (target == schema->RecordType(1))
        return AddFamilyFields(row, linkType);
    const int image = ImageOf(target);
    const quint32 mask = target->GetRecordKindMask();
    for (const CTypeNode *c = target->FirstChildType(); c; c = c->NextSibling())
        if (!c->IsHidden())
            AddRow(row, c, kKeyField | kKeyLinked, image, GetExpandState(c, mask));
    return true;
}

void CTypeTree::AddQualifierRows(CTreeBoxItem *row, const CTypeNode *type, quint32 mask)
{
    if (!type)
        return;
    CTreeBoxItem *after = nullptr;
    int cursor = 0;
    // A qualifier table has a few dozen rows; the bound only keeps a cursor
    // that stopped moving from spinning.
    for (int guard = 0; guard < 1000; ++guard) {
        const int id = type->NextQualifier(mask, &cursor);
        if (id <= 0)
            break;
        CTreeBoxItem *q = InsertItemAfter(row, after, 0, false, QString(), 0, 0, reinterpret_cast<quintptr>(type),
                                          kKeyQualifier | (quint32(id) & kKeyQualifierIdMask), true);
        if (!q)
            break;
        after = q;
    }
}

// ---------------------------------------------------------------- reading rows

const CTypeNode *CTypeTree::GetRowRecordType(CTreeBoxItem *row) const
{
    if (!row)
        return m_singleRecordType ? m_rootType : nullptr;
    if (const int index = ContextIndex(row))
        return DataRefContextRoots[index].recordType;
    const CTreeBoxItem *r = row;
    while (r) {
        if (r->key & kKeyLinked) {
            const CTypeNode *parentType = r->parent ? RowType(r->parent) : nullptr;
            return RecordOf(parentType);
        }
        if (!r->parent)
            break;
        r = r->parent;
    }
    if (const int index = ContextIndex(r))
        return DataRefContextRoots[index].recordType;
    if (m_singleRecordType)
        return m_rootType;
    return RowType(r);
}

bool CTypeTree::IsUnderLinkedRecord(const CTreeBoxItem *row) const
{
    for (const CTreeBoxItem *r = row; r; r = r->parent) {
        if (r->key & kKeyLinked)
            return true;
        if (r != row && RowType(r))
            return false;
        if (r != row && RowClass(r) != kKeyGroup)
            return false;
    }
    return false;
}

QString CTypeTree::RowText(CTreeBoxItem *row) const
{
    if (!row)
        return QString();
    const CTypeNode *type = RowType(row);
    if (!type || !row->text.isEmpty())
        return row->text;
    switch (ShortcutKind(row)) {
    case kShortcutFather: return tr("Father");
    case kShortcutMother: return tr("Mother");
    case kShortcutSpouse: return tr("Spouse");
    case kShortcutChild: return tr("Child");
    case kShortcutWitnessed: return tr("Witnessed Event");
    default: break;
    }
    if (IsQualifierRow(row))
        return QLatin1Char(':') + GetDataRefQualifierName(int(row->key & kKeyQualifierIdMask));
    const CTypeNode *parentType = row->parent ? RowType(row->parent) : nullptr;
    if (parentType && parentType->TypeId() == TypeId::FAMC) {
        if (type == m_husbandType)
            return tr("Father>");
        if (type == m_wifeType)
            return tr("Mother>");
        if (type == m_childType)
            return tr("Sibling>");
    }
    QString text = type->GetDisplayName();
    if (CTypeNode::IsLinkType(type))
        text += QLatin1Char('>');
    // A sub-field of the link itself, not a field of the linked record.
    if (!m_citationOnly && CTypeNode::IsLinkType(parentType) && !(row->key & kKeyLinked)
        && parentType->HasChildType(type))
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

QString CTypeTree::BuildDataRef(CTreeBoxItem *row, QString &out, bool linkArrow, bool withIndex) const
{
    out.clear();
    if (!row)
        return out;
    if (!row->parent && m_citationOnly)
        linkArrow = false;
    if (const int index = ContextIndex(row)) {
        const DataRefContextRoot &root = DataRefContextRoots[index];
        if (root.viaLink)
            out = QStringLiteral("CUR~") + RootName(index) + (linkArrow ? QStringLiteral(">") : QString());
        else
            out = QStringLiteral("CUR_") + RootName(index);
        return out;
    }
    const CTypeNode *type = RowType(row);
    if (!row->parent) {
        if (m_singleRecordType && m_rootType) {
            out = m_rootType->GetTagText();
            if (type)
                out += QLatin1Char('.');
        }
    } else {
        BuildDataRef(row->parent, out, false, withIndex);
        if (type) {
            if (IsUnderLinkedRecord(row))
                out += QLatin1Char('>');
            else if (IsQualifierRow(row))
                out += QLatin1Char(':');
            else if (!out.isEmpty() && !out.endsWith(QLatin1Char('>')) && !out.endsWith(QLatin1Char('.')))
                out += QLatin1Char('.');
        }
    }
    if (const int shortcut = ShortcutKind(row)) {
        static const char *const codes[] = {"~FATH", "~MOTH", "~SPOU", "~CHIL", "~SHAR"};
        const int i = shortcut - kShortcutFather;
        if (i < 0 || i > 4)
            return out;
        out += QLatin1String(codes[i]);
        if (withIndex)
            out += QStringLiteral("[1]");
        if (shortcut != kShortcutWitnessed || linkArrow)
            out += QLatin1Char('>');
        return out;
    }
    if (IsQualifierRow(row)) {
        out += GetDataRefQualifierName(int(row->key & kKeyQualifierIdMask));
        return out;
    }
    if (!type)
        return out;
    const bool before = !out.isEmpty();
    out += type->GetTagText();
    if (withIndex && type->MaxCount() != 1 && before)
        out += QStringLiteral("[1]");
    if (linkArrow && CTypeNode::IsLinkType(type))
        out += QLatin1Char('>');
    return out;
}

bool CTypeTree::GetItemExprText(CTreeBoxItem *row, CDataRefPath &path, QString &out) const
{
    QString code;
    BuildDataRef(row, code, true, true);
    if (!path.Parse(code))
        return false;
    path.GetText(out, path.GetLength() > 1, -1);
    return true;
}

void CTypeTree::GetItemDescription(CTreeBoxItem *row, QString &out) const
{
    out.clear();
    if (!row)
        return;
    if (const int index = ContextIndex(row)) {
        const DataRefContextRoot &root = DataRefContextRoots[index];
        out = DescriptionText(root.descriptionId, tr(root.label));
        return;
    }
    if (IsQualifierRow(row)) {
        const int id = int(row->key & kKeyQualifierIdMask);
        const bool known = id >= 1 && id <= int(std::size(kQualifierDescriptions));
        out = DescriptionText(GetDataRefQualifierDescriptionId(id),
                              known ? QString::fromUtf16(kQualifierDescriptions[id - 1]) : GetDataRefQualifierLabel(id));
        return;
    }
    switch (ShortcutKind(row)) {
    case kShortcutFather: out = tr("Shortcut to Father Record"); return;
    case kShortcutMother: out = tr("Shortcut to Mother Record"); return;
    case kShortcutSpouse: out = tr("Shortcut to Spouse Record"); return;
    case kShortcutChild: out = tr("Shortcut to Child Record"); return;
    case kShortcutWitnessed: out = tr("Shortcut to Witnessed Event (or Attribute)"); return;
    default: break;
    }
    if (const CTypeNode *type = RowType(row))
        out = DescriptionText(type->GetDescriptionId(), type->GetDisplayName());
}

// ---------------------------------------------------------------- settings

namespace {

// Every row of the tree in pre-order, expanded or not; rows of linked
// records are listed but not entered when skipLinked.
std::vector<CTreeBoxItem *> AllRows(CTreeBoxItem *head, bool skipLinked)
{
    std::vector<CTreeBoxItem *> rows;
    for (CTreeBoxItem *top = head; top; top = top->nextSibling) {
        std::vector<CTreeBoxItem *> stack{top};
        while (!stack.empty()) {
            CTreeBoxItem *r = stack.back();
            stack.pop_back();
            rows.push_back(r);
            if (skipLinked && (r->key & CTypeTree::kKeyLinked))
                continue;
            std::vector<CTreeBoxItem *> children;
            for (CTreeBoxItem *c = r->firstChild; c; c = c->nextSibling)
                children.push_back(c);
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
    return rows;
}

} // namespace

void CTypeTree::SetFollowLinks(bool on)
{
    if (m_followLinks == on)
        return;
    m_followLinks = on;
    const std::vector<CTreeBoxItem *> rows = AllRows(HeadItem(), true);
    if (on) {
        for (CTreeBoxItem *r : rows) {
            const CTypeNode *type = RowType(r);
            if ((r->key & kKeyLinked) || !CTypeNode::IsLinkType(type) || IsQualifierRow(r) || ShortcutKind(r))
                continue;
            if (r->expandState == 1)
                AddLinkedRecordFields(r, type);
            else if (!r->firstChild)
                RefreshExpandState(type, r);
        }
    } else {
        // Each linked row goes with its subtree (the walk did not enter them).
        for (CTreeBoxItem *r : rows)
            if (r->key & kKeyLinked)
                DeleteItem(r, false);
        for (CTreeBoxItem *r : AllRows(HeadItem(), false)) {
            if (r->expandState == 1 && !r->firstChild)
                r->expandState = 2;
            if (r->expandState == 2 && !r->firstChild)
                RefreshExpandState(RowType(r), r);
        }
    }
    Refresh();
    viewport()->update();
}

void CTypeTree::SetShowQualifiers(bool on)
{
    if (m_showQualifiers == on)
        return;
    m_showQualifiers = on;
    const std::vector<CTreeBoxItem *> rows = AllRows(HeadItem(), false);
    for (CTreeBoxItem *r : rows) {
        if (on) {
            const CTypeNode *type = RowType(r);
            if (IsQualifierRow(r) || !type)
                continue;
            if (r->expandState == 1 && (RowClass(r) == kKeyField || ContextIndex(r))) {
                const CTypeNode *record = GetRowRecordType(r);
                AddQualifierRows(r, type, record ? record->GetRecordKindMask() : 0);
            } else if (r->expandState == 0) {
                RefreshExpandState(type, r);
            }
        } else if (IsQualifierRow(r)) {
            CTreeBoxItem *parent = r->parent;
            DeleteItem(r, false);
            if (parent && !parent->firstChild && parent->expandState == 1)
                parent->expandState = 2;
        }
    }
    if (!on)
        for (CTreeBoxItem *r : AllRows(HeadItem(), false))
            if (r->expandState == 2 && !r->firstChild)
                RefreshExpandState(RowType(r), r);
    Refresh();
    viewport()->update();
}

void CTypeTree::ExpandEveryField()
{
    std::vector<CTreeBoxItem *> stack;
    for (CTreeBoxItem *r = HeadItem(); r; r = r->nextSibling)
        stack.push_back(r);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        CTreeBoxItem *r = stack.back();
        stack.pop_back();
        if (ShortcutKind(r) || (m_followLinks && CTypeNode::IsLinkType(RowType(r)) && r->parent))
            continue;
        if (r->expandState == 2)
            ExpandItem(r, true, 1);
        std::vector<CTreeBoxItem *> children;
        for (CTreeBoxItem *c = r->firstChild; c; c = c->nextSibling)
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// ---------------------------------------------------------------- box sink

bool CTypeTree::OnItemExpanding(CTreeBox *, CTreeBoxItem *row, bool expand)
{
    if (expand && row && !row->firstChild) {
        AddChildren(row, RowType(row));
        // Nothing to show: no button that does nothing.
        if (!row->firstChild)
            row->expandState = 0;
    }
    return true;
}

bool CTypeTree::OnLButtonDblClk(CTreeBox *, CTreeBoxItem *row, int part)
{
    if (!row)
        return true;
    if (dblClickExpandsOnly || !RowType(row)) {
        ExpandItem(row, row->expandState != 1, 1);
        return false;
    }
    if (part == kPartText && m_sink)
        m_sink->OnChosen(this);
    return false;
}

void CTypeTree::OnSelChanged(CTreeBox *)
{
    if (m_sink)
        m_sink->OnSelChanged(this);
}

QString CTypeTree::GetItemText(CTreeBox *, CTreeBoxItem *row, QString &out, quintptr, int, int, QPainter *painter,
                               Size *size)
{
    out = RowText(row);
    if (painter && size)
        *size = Size(painter->fontMetrics().horizontalAdvance(out), painter->fontMetrics().height());
    return out;
}

void CTypeTree::DrawItemImage(CTreeBox *, QPainter *painter, CTreeBoxItem *row, int x, int y)
{
    const quint32 image = (row->selected && isEnabled()) ? row->selectedImage : row->image;
    // The program's pictures: folders and roots from the type tree's strip,
    // record types by their record kind (image = kind + 1); drawn by hand
    // below when the picture files are missing.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture;
    if (image == kImageClosedFolder || image == kImageOpenFolder || image == kImageRoot)
        picture = UiLoadStripCell(QString::fromLatin1(TypeTreePicture::kFile),
                                  image == kImageClosedFolder ? TypeTreePicture::FolderClosed
                                  : image == kImageOpenFolder ? TypeTreePicture::FolderOpen
                                                              : TypeTreePicture::Root,
                                  QSize(16, 16), dpr);
    else if (image >= 1 && image <= 12 && !imageLists[0])
        picture = UiLoadStripCell(QString::fromLatin1(RecordKindsPicture::kFile), int(image) - 1, QSize(16, 16), dpr);
    if (!picture.isNull()) {
        painter->drawPixmap(x, y, picture);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (image == kImageClosedFolder || image == kImageOpenFolder) {
        // A folder: a tab and a body, the open one with its front flap tilted.
        painter->setPen(QColor(0x9A, 0x7B, 0x2E));
        painter->setBrush(QColor(0xF2, 0xC9, 0x4C));
        painter->drawRect(QRectF(x + 1.5, y + 3.5, 6, 3));
        painter->drawRect(QRectF(x + 1.5, y + 5.5, 13, 9));
        if (image == kImageOpenFolder) {
            painter->setBrush(QColor(0xF8, 0xDE, 0x8A));
            const QPointF flap[] = {{x + 3.5, y + 8.5}, {x + 15.5, y + 8.5}, {x + 13.5, y + 14.5}, {x + 1.5, y + 14.5}};
            painter->drawPolygon(flap, 4);
        }
    } else if (image == kImageRoot) {
        // A shortcut or context root: a blue arrow into a box.
        painter->setPen(QColor(0x2D, 0x5F, 0xA8));
        painter->setBrush(QColor(0xDD, 0xE8, 0xF7));
        painter->drawRect(QRectF(x + 5.5, y + 2.5, 9, 11));
        painter->setBrush(QColor(0x2D, 0x5F, 0xA8));
        const QPointF arrow[] = {{x + 1.0, y + 6.5}, {x + 6.0, y + 6.5}, {x + 6.0, y + 4.0}, {x + 10.0, y + 8.0},
                                 {x + 6.0, y + 12.0}, {x + 6.0, y + 9.5}, {x + 1.0, y + 9.5}};
        painter->drawPolygon(arrow, 7);
    } else if (image && imageLists[0]) {
        DrawRowImage(painter, image, x, y);
    } else if (image) {
        // Without the shared lists: a small page, darker for record types.
        const bool record = RowClass(row) == kKeyRecordType;
        painter->setPen(QColor(0x60, 0x60, 0x60));
        painter->setBrush(record ? QColor(0xC8, 0xD8, 0xC0) : QColor(0xFF, 0xFF, 0xFF));
        painter->drawRect(QRectF(x + 3.5, y + 1.5, 9, 12));
        painter->drawLine(QPointF(x + 5.5, y + 5.5), QPointF(x + 10.5, y + 5.5));
        painter->drawLine(QPointF(x + 5.5, y + 8.5), QPointF(x + 10.5, y + 8.5));
    }
    painter->restore();
}

void CTypeTree::keyPressEvent(QKeyEvent *event)
{
    // The paging and arrow keys stay with the tree, whatever dialog holds it.
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        CTreeBox::keyPressEvent(event);
        event->accept();
        return;
    default:
        CTreeBox::keyPressEvent(event);
    }
}
