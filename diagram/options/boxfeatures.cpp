#include "diagram/options/boxfeatures.h"

#include "diagram/engine/rthelpers.h"

#include "core/fieldtable.h"

#include "query/qkdataexpr.h"
#include "query/qkexpr.h"

#include "model/records/famrec.h"
#include "model/schema/customtypes.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"

#include <QDir>
#include <QFileInfo>

namespace {

class CNoDiagramSettings final : public CDiagramSettingsSink
{
public:
    QString IconsFolder() override { return QString(); }
};
CNoDiagramSettings g_noDiagramSettings;
CDiagramSettingsSink *g_diagramSettingsSink = &g_noDiagramSettings;   // not owned

// Fill and line colours of the built-in colour scheme, rows 1-10.
struct BoxFeatureSchemeRow
{
    QRgb fill, line;
};
const BoxFeatureSchemeRow kBoxFeatureScheme[10] = {
    {qRgb(192, 220, 192), qRgb(47, 86, 47)},    {qRgb(208, 201, 170), qRgb(104, 95, 57)},
    {qRgb(255, 255, 210), qRgb(79, 79, 0)},     {qRgb(255, 215, 208), qRgb(133, 19, 0)},
    {qRgb(147, 176, 253), qRgb(2, 44, 156)},    {qRgb(206, 238, 123), qRgb(61, 80, 10)},
    {qRgb(128, 255, 255), qRgb(0, 81, 81)},     {qRgb(255, 205, 155), qRgb(113, 56, 0)},
    {qRgb(255, 255, 111), qRgb(108, 108, 0)},   {qRgb(219, 183, 255), qRgb(85, 0, 171)},
};

void BoxFeatureSetColours(CTO_AccentSet &s, int row, bool fillOn, bool lineOn)
{
    s.enabled[kFeatFill] = fillOn;
    s.enabled[kFeatLine] = lineOn;
    s.noFill = false;
    s.fillColour = kBoxFeatureScheme[row - 1].fill;
    s.lineColour = kBoxFeatureScheme[row - 1].line;
    s.lineWidth = 4;
}

void BoxFeatureProxyLook(CTO_AccentSet &s, bool proxyStyle)
{
    s.enabled[kFeatFill] = true;
    s.enabled[kFeatLine] = true;
    s.noFill = true;
    s.fillColour = qRgb(255, 255, 255);
    s.lineColour = qRgb(124, 124, 124);
    s.lineWidth = 6;
    if (proxyStyle) {
        s.lineType = 1;
        s.enabled[kFeatShadow] = true;
        s.shadowPosition = kShadowNone;
    }
}

} // namespace

void SetDiagramSettingsSink(CDiagramSettingsSink *sink)
{
    g_diagramSettingsSink = sink ? sink : &g_noDiagramSettings;
}

CDiagramSettingsSink &GetDiagramSettingsSink()
{
    return *g_diagramSettingsSink;
}

// ---------------------------------------------------------------- CTO_AccentSet

namespace {

using Acc = CTO_AccentSet;

// Copy groups of a feature set: each kind's members (kind + 1), and the
// stored members (kAccStored) that CopyFrom takes; the prepared pens,
// brushes and scaled sizes go only with their kind.
constexpr unsigned AccKind(int kind)
{
    return FieldGroup(kind + 1);
}
constexpr unsigned kAccStored = FieldGroup(7);
constexpr unsigned kAccInit = FieldGroup(8);
// Grades: 0 compared by SameFeature and Equals, 1 by Equals alone.
constexpr int kAccSame = 0;
constexpr int kAccEquals = 1;
constexpr int kAccNo = kFieldNotCompared;

const CFieldRow<CTO_AccentSet> kAccentRows[] = {
    Field<&Acc::enabled>(kAccStored, kAccNo, kAccStored, [](Acc &s, int) { s.enabled.fill(false); }),
    Field<&Acc::textColour, qRgb(0, 0, 0)>(AccKind(kFeatTextColour) | kAccStored, kAccSame),
    Field<&Acc::fillColour, qRgb(255, 255, 255)>(AccKind(kFeatFill) | kAccStored, kAccSame),
    Field<&Acc::noFill, false>(AccKind(kFeatFill) | kAccStored, kAccSame),
    Field<&Acc::fillBrush>(AccKind(kFeatFill), kAccNo, kAccInit, [](Acc &s, int) { s.fillBrush = QBrush(); }),
    Field<&Acc::lineColour, qRgb(0, 0, 0)>(AccKind(kFeatLine) | kAccStored, kAccSame),
    Field<&Acc::lineWidth, 2>(AccKind(kFeatLine) | kAccStored, kAccSame),
    Field<&Acc::lineType, 0>(AccKind(kFeatLine) | kAccStored, kAccSame),
    Field<&Acc::pens>(AccKind(kFeatLine), kAccNo, kAccInit, [](Acc &s, int) { s.pens = {}; }),
    Field<&Acc::boxShape, int(kShapeRounded)>(AccKind(kFeatShape) | kAccStored, kAccSame),
    Field<&Acc::cornerSize, 80>(AccKind(kFeatShape) | kAccStored, kAccEquals),
    Field<&Acc::indentXChoice, 0>(AccKind(kFeatShape) | kAccStored, kAccEquals),
    Field<&Acc::indentYChoice, 0>(AccKind(kFeatShape) | kAccStored, kAccEquals),
    Field<&Acc::cornerRadius, 0>(AccKind(kFeatShape), kAccEquals),
    Field<&Acc::cornerDiameter, 0>(AccKind(kFeatShape), kAccNo),
    Field<&Acc::indentX, 0>(AccKind(kFeatShape), kAccEquals),
    Field<&Acc::indentY, 0>(AccKind(kFeatShape), kAccEquals),
    Field<&Acc::shadowPosition, int(kShadowNone)>(AccKind(kFeatShadow) | kAccStored, kAccSame),
    Field<&Acc::shadowColour, qRgb(82, 82, 82)>(AccKind(kFeatShadow) | kAccStored, kAccSame),
    Field<&Acc::shadowSize, 60>(AccKind(kFeatShadow) | kAccStored, kAccSame),
    Field<&Acc::shadowScaled, 0>(AccKind(kFeatShadow), kAccEquals),
    Field<&Acc::shadowBrush>(AccKind(kFeatShadow), kAccNo, kAccInit, [](Acc &s, int) { s.shadowBrush = QBrush(); }),
    Field<&Acc::iconPath>(AccKind(kFeatIcon) | kAccStored, kAccSame, kAccInit, [](Acc &s, int) { s.iconPath.clear(); }),
    Field<&Acc::iconDpi, 250>(AccKind(kFeatIcon) | kAccStored, kAccSame),
    Field<&Acc::made, false>(0, kAccNo, kAccInit),
};

} // namespace

void CTO_AccentSet::Init()
{
    FieldTableReset(kAccentRows, *this, 0);
}

void CTO_AccentSet::CopyFrom(const CTO_AccentSet *o)
{
    if (!o || o == this)
        return;
    Reset();
    FieldTableCopy(kAccentRows, *this, *o, 7);
}

void CTO_AccentSet::CopyFeature(const CTO_AccentSet &o, int kind)
{
    if (kind < 0 || kind >= kFeatCount)
        return;
    enabled[size_t(kind)] = o.enabled[size_t(kind)];
    FieldTableCopy(kAccentRows, *this, o, kind + 1);
}

void CTO_AccentSet::MergeFrom(const CTO_AccentSet &o)
{
    for (int k = kFeatTextColour; k <= kFeatShadow; ++k)
        if (!enabled[size_t(k)] && o.enabled[size_t(k)])
            CopyFeature(o, k);
}

bool CTO_AccentSet::SameFeature(const CTO_AccentSet &o, int kind) const
{
    return kind >= 0 && kind < kFeatCount && FieldTableSame(kAccentRows, *this, o, kind + 1, kAccSame);
}

bool CTO_AccentSet::SameFeatureState(const CTO_AccentSet &o, int kind) const
{
    if (kind < 0 || kind >= kFeatCount)
        return false;
    if (enabled[size_t(kind)] != o.enabled[size_t(kind)])
        return false;
    if (!enabled[size_t(kind)])
        return true;
    return SameFeature(o, kind);
}

// Every enabled kind but the icon, with its prepared sizes.
bool CTO_AccentSet::Equals(const CTO_AccentSet &o) const
{
    for (int k = kFeatTextColour; k <= kFeatShadow; ++k)
        if (enabled[size_t(k)] != o.enabled[size_t(k)])
            return false;
    for (int k = kFeatTextColour; k <= kFeatShadow; ++k)
        if (enabled[size_t(k)] && !FieldTableSame(kAccentRows, *this, o, k + 1, kAccEquals))
            return false;
    return true;
}

bool CTO_AccentSet::HasAnyFeature() const
{
    for (int k = kFeatTextColour; k <= kFeatShadow; ++k)
        if (enabled[size_t(k)])
            return true;
    return false;
}

void CTO_AccentSet::Prepare(int L, bool *hasIcons)
{
    fillBrush = QBrush();
    shadowBrush = QBrush();
    pens = {};
    made = false;
    if (enabled[kFeatFill]) {
        fillBrush = noFill ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgb(fillColour));
        made = true;
    }
    if (enabled[kFeatLine]) {
        for (int v = 0; v < 2; ++v)
            pens[size_t(v)] = CreateLinePen(v == 0, lineType == 1, lineWidth, QColor::fromRgb(lineColour), L, false);
        made = true;
    }
    if (enabled[kFeatShape]) {
        cornerRadius = RtMulDiv(L, cornerSize, 1000) / 2;
        cornerDiameter = 2 * cornerRadius;
        indentX = indentXChoice == 1 ? cornerRadius : indentXChoice == 2 ? cornerDiameter : 0;
        indentY = indentYChoice == 1 ? cornerRadius : indentYChoice == 2 ? cornerDiameter : 0;
    }
    if (enabled[kFeatShadow] && shadowPosition != kShadowNone) {
        shadowScaled = RtMulDiv(L, shadowSize, 1000);
        shadowBrush = QBrush(QColor::fromRgb(shadowColour));
        made = true;
    }
    if (enabled[kFeatIcon] && hasIcons)
        *hasIcons = true;
}

void CTO_AccentSet::SetIconPath(const QString &path)
{
    const QFileInfo fi(path);
    const QString folder = GetDiagramSettingsSink().IconsFolder();
    if (!folder.isEmpty() && !path.isEmpty()
        && QDir::cleanPath(fi.absolutePath()).compare(QDir::cleanPath(folder), Qt::CaseInsensitive) == 0)
        iconPath = fi.fileName();
    else
        iconPath = path;
}

QString CTO_AccentSet::GetIconPath() const
{
    if (iconPath.isEmpty())
        return QString();
    if (!iconPath.contains(u'/') && !iconPath.contains(u'\\'))
        return GetDiagramSettingsSink().IconsFolder() + u'/' + iconPath;
    return iconPath;
}

QString CTO_AccentSet::GetShapeName(int shape)
{
    switch (shape) {
    case 0: return QStringLiteral("Rectangle");
    case 1: return QStringLiteral("Rounded Corners");
    case 2: return QStringLiteral("Bevelled Corners");
    case 3: return QStringLiteral("One Step Corners");
    case 4: return QStringLiteral("Two Step Corners");
    default: return QStringLiteral("<no box>");
    }
}

QString CTO_AccentSet::GetShadowName(int position)
{
    static const char *const names[] = {"Bottom-left", "Bottom-right", "Top-left", "Top-right",
                                        "Top and bottom", "Left and right", "All around", "<no shadow>"};
    return position >= 0 && position <= 7 ? QString::fromLatin1(names[position]) : QString();
}

// ---------------------------------------------------------------- flag sets

const CTypeNode *CTO_AccentSetFlg::FlagType() const
{
    return flagName.isEmpty() ? nullptr : FindFlagType(flagName, true);
}

bool CTO_AccentSetFlg::RecordHasFlag(const CDataNode *record) const
{
    const CTypeNode *type = record ? FlagType() : nullptr;
    const CDataNode *flags = type ? record->FindChild(RecTypeId::Flags) : nullptr;
    for (const CDataNode *c = flags ? flags->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (c->GetFieldType() == type)
            return true;
    return false;
}

// ---------------------------------------------------------------- condition sets

QString CTO_CondSet::GetTypeName(int type)
{
    switch (type) {
    case kCondDefault: return QStringLiteral("<Default>");
    case kCondBox: return QStringLiteral("Box Type");
    case kCondSex: return QStringLiteral("Sex");
    case kCondGen: return QStringLiteral("Generation");
    case kCondFlag: return QStringLiteral("Record Flag");
    case kCondExpr: return QStringLiteral("Expression");
    default: return QStringLiteral("<Error>");
    }
}

void CTO_CondSetDef::Reset()
{
    features.Reset();
    features.enabled = {false, true, true, true, true, false};
}

std::vector<CTO_FeatureTab> CTO_CondSetDef::FillTabs()
{
    return {{QStringLiteral("Default Features"), &features}};
}

std::unique_ptr<CTO_CondSet> CTO_CondSetDef::Clone() const
{
    auto c = std::make_unique<CTO_CondSetDef>();
    c->CopyFrom(*this);
    return c;
}

QString CTO_CondSetBox::BoxTypeName(int type)
{
    static const char *const names[] = {"Root", "Ancestor", "Descendant", "Spouse", "Remarriage", "Proxy",
                                        "Proxy Spouse"};
    return type >= 0 && type < 7 ? QString::fromLatin1(names[type]) : QString();
}

void CTO_CondSetBox::CopyFrom(const CTO_CondSetBox &o)
{
    typeEnabled = o.typeEnabled;
    for (size_t i = 0; i < features.size(); ++i)
        features[i].CopyFrom(&o.features[i]);
}

CTO_AccentSet *CTO_CondSetBox::GetForBox(int boxType, bool isRoot, bool isProxySpouse)
{
    if (isRoot && typeEnabled[0])
        return &features[0];
    if (isProxySpouse && typeEnabled[6])
        return &features[6];
    if (boxType >= 0 && boxType <= 6 && typeEnabled[size_t(boxType)])
        return &features[size_t(boxType)];
    return nullptr;
}

void CTO_CondSetBox::EnableBoxTypes(bool skipProxySpouse)
{
    typeEnabled.fill(true);
    if (skipProxySpouse)
        typeEnabled[6] = false;
}

void CTO_CondSetBox::ApplyDefaultColours(bool fillOn, bool lineOn, bool proxyStyle, int variant)
{
    for (CTO_AccentSet &s : features) {
        s.enabled[kFeatFill] = fillOn;
        s.enabled[kFeatLine] = lineOn;
    }
    if (variant == 7 || variant == 8) {
        typeEnabled[0] = false;
    } else {
        features[0].noFill = false;
        features[0].fillColour = qRgb(255, 255, 255);
        features[0].lineColour = qRgb(20, 0, 0);
        features[0].lineWidth = 4;
    }
    const int rows[4] = {1, 3, 2, 4};   // ancestor, descendant, spouse, remarriage
    for (int t = 1; t <= 4; ++t) {
        CTO_AccentSet &s = features[size_t(t)];
        s.noFill = false;
        s.fillColour = kBoxFeatureScheme[rows[t - 1] - 1].fill;
        s.lineColour = kBoxFeatureScheme[rows[t - 1] - 1].line;
        s.lineWidth = 4;
    }
    BoxFeatureProxyLook(features[5], proxyStyle);
    BoxFeatureProxyLook(features[6], proxyStyle);
}

void CTO_CondSetBox::ApplyRootAndProxyDefaults()
{
    typeEnabled[0] = true;
    features[0].enabled[kFeatFill] = true;
    features[0].enabled[kFeatLine] = true;
    typeEnabled[5] = true;
    BoxFeatureProxyLook(features[5], true);
    BoxFeatureProxyLook(features[6], true);
}

void CTO_CondSetBox::Prepare(int dpi, bool *hasIcons)
{
    for (size_t i = 0; i < features.size(); ++i)
        if (typeEnabled[i])
            features[i].Prepare(dpi, hasIcons);
}

std::vector<CTO_FeatureTab> CTO_CondSetBox::FillTabs()
{
    std::vector<CTO_FeatureTab> tabs;
    for (int i = 0; i < 7; ++i)
        if (typeEnabled[size_t(i)])
            tabs.push_back({BoxTypeName(i), &features[size_t(i)]});
    return tabs;
}

int CTO_CondSetBox::CountFeatureSets() const
{
    int n = 0;
    for (bool e : typeEnabled)
        n += e ? 1 : 0;
    return n;
}

std::unique_ptr<CTO_CondSet> CTO_CondSetBox::Clone() const
{
    auto c = std::make_unique<CTO_CondSetBox>();
    c->CopyFrom(*this);
    return c;
}

void CTO_CondSetSex::CopyFrom(const CTO_CondSetSex &o)
{
    for (size_t i = 0; i < features.size(); ++i)
        features[i].CopyFrom(&o.features[i]);
}

void CTO_CondSetSex::ApplyTextDefaults()
{
    const QRgb colours[3] = {qRgb(128, 0, 64), qRgb(240, 0, 0), qRgb(0, 0, 0)};
    for (size_t i = 0; i < 3; ++i) {
        features[i].enabled[kFeatTextColour] = true;
        features[i].textColour = colours[i];
    }
}

void CTO_CondSetSex::ApplyFillDefaults()
{
    ApplyTextDefaults();
    features[0].enabled[kFeatFill] = true;
    features[0].noFill = false;
    features[0].fillColour = qRgb(185, 233, 255);
    features[0].enabled[kFeatShape] = true;
    features[0].boxShape = kShapeRectangle;
    features[1].enabled[kFeatFill] = true;
    features[1].noFill = false;
    features[1].fillColour = qRgb(255, 221, 221);
    features[1].enabled[kFeatShape] = true;
    features[1].boxShape = kShapeRounded;
}

void CTO_CondSetSex::Prepare(int dpi, bool *hasIcons)
{
    for (CTO_AccentSet &s : features)
        s.Prepare(dpi, hasIcons);
}

std::vector<CTO_FeatureTab> CTO_CondSetSex::FillTabs()
{
    return {{QStringLiteral("Male"), &features[0]},
            {QStringLiteral("Female"), &features[1]},
            {QStringLiteral("Unknown Sex"), &features[2]}};
}

std::unique_ptr<CTO_CondSet> CTO_CondSetSex::Clone() const
{
    auto c = std::make_unique<CTO_CondSetSex>();
    c->CopyFrom(*this);
    return c;
}

void CTO_CondSetGen::CopyFrom(const CTO_CondSetGen &o)
{
    m_count = o.m_count;
    for (size_t i = 0; i < features.size(); ++i)
        features[i].CopyFrom(&o.features[i]);
}

void CTO_CondSetGen::SetCount(int count)
{
    if (count >= 2 && count <= 10)
        m_count = count;
}

CTO_AccentSet *CTO_CondSetGen::GetForGeneration(int g)
{
    const int n = GetCount();
    if (n < 1)
        return nullptr;
    const int i = g > 0 ? n - 1 - ((g - 1) % n) : (-g) % n;
    return &features[size_t(i)];
}

void CTO_CondSetGen::ApplyDefaultColours(bool fillOn, bool lineOn)
{
    for (int i = 0; i < 10; ++i)
        BoxFeatureSetColours(features[size_t(i)], i + 1, fillOn, lineOn);
}

void CTO_CondSetGen::Prepare(int dpi, bool *hasIcons)
{
    for (int i = 0; i < GetCount(); ++i)
        features[size_t(i)].Prepare(dpi, hasIcons);
}

std::vector<CTO_FeatureTab> CTO_CondSetGen::FillTabs()
{
    std::vector<CTO_FeatureTab> tabs;
    for (int i = 0; i < GetCount(); ++i)
        tabs.push_back({QStringLiteral("Gen. %1").arg(i + 1), &features[size_t(i)]});
    return tabs;
}

std::unique_ptr<CTO_CondSet> CTO_CondSetGen::Clone() const
{
    auto c = std::make_unique<CTO_CondSetGen>();
    c->CopyFrom(*this);
    return c;
}

void CTO_CondSetFlg::CopyFrom(const CTO_CondSetFlg &o)
{
    flags.clear();
    for (const auto &f : o.flags) {
        auto copy = std::make_unique<CTO_AccentSetFlg>();
        copy->CopyFrom(f.get());
        copy->flagName = f->flagName;
        flags.push_back(std::move(copy));
    }
    conflict.CopyFrom(&o.conflict);
    hasConflict = o.hasConflict;
}

CTO_AccentSetFlg *CTO_CondSetFlg::AddFlag(const QString &name)
{
    if (FindFlag(name))
        return nullptr;
    auto f = std::make_unique<CTO_AccentSetFlg>();
    f->flagName = name;
    flags.push_back(std::move(f));
    return flags.back().get();
}

CTO_AccentSetFlg *CTO_CondSetFlg::FindFlag(const QString &name) const
{
    for (const auto &f : flags)
        if (f->flagName.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

void CTO_CondSetFlg::RemoveFlag(CTO_AccentSetFlg *set)
{
    for (auto it = flags.begin(); it != flags.end(); ++it)
        if (it->get() == set) {
            flags.erase(it);
            return;
        }
}

void CTO_CondSetFlg::MoveFlagUp(CTO_AccentSetFlg *set)
{
    for (size_t i = 1; i < flags.size(); ++i)
        if (flags[i].get() == set) {
            std::swap(flags[i], flags[i - 1]);
            return;
        }
}

void CTO_CondSetFlg::MoveFlagDown(CTO_AccentSetFlg *set)
{
    for (size_t i = 0; i + 1 < flags.size(); ++i)
        if (flags[i].get() == set) {
            std::swap(flags[i], flags[i + 1]);
            return;
        }
}

bool CTO_CondSetFlg::ComputeConflicts()
{
    hasConflict = false;
    conflict.DisableAll();
    std::array<bool, kFeatCount> inConflict{};
    CTO_AccentSet seen;
    for (const auto &f : flags)
        for (int k = kFeatTextColour; k <= kFeatShadow; ++k) {
            if (!f->enabled[size_t(k)] || inConflict[size_t(k)])
                continue;
            if (!seen.enabled[size_t(k)])
                seen.CopyFeature(*f, k);
            else if (!seen.SameFeature(*f, k))
                inConflict[size_t(k)] = true;
        }
    for (int k = kFeatTextColour; k <= kFeatShadow; ++k) {
        conflict.enabled[size_t(k)] = inConflict[size_t(k)];
        hasConflict = hasConflict || inConflict[size_t(k)];
    }
    return hasConflict;
}

CTO_AccentSetFlg *CTO_CondSetFlg::NextMatch(const CDataNode *record, const CTO_AccentSetFlg *previous) const
{
    if (!record)
        return nullptr;
    size_t i = 0;
    if (previous) {
        while (i < flags.size() && flags[i].get() != previous)
            ++i;
        ++i;
    }
    for (; i < flags.size(); ++i)
        if (flags[i]->RecordHasFlag(record))
            return flags[i].get();
    return nullptr;
}

CTO_AccentSet CTO_CondSetFlg::Resolve(const CDataNode *record) const
{
    CTO_AccentSet out;
    std::array<bool, kFeatCount> filled{};
    for (const CTO_AccentSetFlg *f = NextMatch(record, nullptr); f; f = NextMatch(record, f))
        for (int k = kFeatTextColour; k <= kFeatShadow; ++k) {
            if (!f->enabled[size_t(k)])
                continue;
            if (!filled[size_t(k)])
                out.CopyFeature(*f, k);
            else
                out.CopyFeature(conflict, k);
            filled[size_t(k)] = true;
        }
    return out;
}

void CTO_CondSetFlg::Prepare(int dpi, bool *hasIcons)
{
    for (auto &f : flags)
        f->Prepare(dpi, hasIcons);
    if (ComputeConflicts())
        conflict.Prepare(dpi, hasIcons);
}

std::vector<CTO_FeatureTab> CTO_CondSetFlg::FillTabs()
{
    ComputeConflicts();
    std::vector<CTO_FeatureTab> tabs;
    for (auto &f : flags)
        tabs.push_back({QStringLiteral("Flag: ") + f->flagName, f.get()});
    if (hasConflict)
        tabs.push_back({QStringLiteral("<flag conflicts>"), &conflict});
    return tabs;
}

std::unique_ptr<CTO_CondSet> CTO_CondSetFlg::Clone() const
{
    auto c = std::make_unique<CTO_CondSetFlg>();
    c->CopyFrom(*this);
    return c;
}

CTO_CondSetExpr::CTO_CondSetExpr() : CTO_CondSet(kCondExpr), m_expr(std::make_unique<CQkDataExpr>()) {}
CTO_CondSetExpr::~CTO_CondSetExpr() = default;

void CTO_CondSetExpr::CopyFrom(const CTO_CondSetExpr &o)
{
    SetExpression(o.ExpressionText());
    features.CopyFrom(&o.features);
}

bool CTO_CondSetExpr::SetExpression(const QString &text)
{
    m_expr->Clear();
    m_text = text.trimmed();
    if (m_text.isEmpty())
        return true;
    if (!m_expr->Parse(m_text)) {
        m_expr->Clear();   // kept as text, matches nothing
        return false;
    }
    return true;
}

QString CTO_CondSetExpr::ExpressionText() const
{
    return m_expr->Kind() == CQkDataExpr::Empty ? m_text : m_expr->GetStoredText();
}

CTO_AccentSet *CTO_CondSetExpr::Match(CDataNode *record)
{
    if (!record)
        return nullptr;
    if (CQkExpr *e = m_expr->Expr()) {
        if (e->ResultType() != kQkResBool)
            return nullptr;
        CQkEvalContext ctx;
        ctx.record = record;
        bool result = false;
        return e->TryEvaluateBool(ctx, result) && result ? &features : nullptr;
    }
    if (const CDataRefPath *path = m_expr->Path()) {
        const CDataNode *found = path->Evaluate(record);
        return found && !found->IsEmpty() ? &features : nullptr;
    }
    return nullptr;
}

std::vector<CTO_FeatureTab> CTO_CondSetExpr::FillTabs()
{
    return {{QStringLiteral("Expression"), &features}};
}

std::unique_ptr<CTO_CondSet> CTO_CondSetExpr::Clone() const
{
    auto c = std::make_unique<CTO_CondSetExpr>();
    c->CopyFrom(*this);
    return c;
}

// ---------------------------------------------------------------- the list

CTO_CondSetList::CTO_CondSetList()
{
    sets.push_back(std::make_unique<CTO_CondSetDef>());
}

CTO_CondSetList &CTO_CondSetList::operator=(const CTO_CondSetList &o)
{
    if (this == &o)
        return *this;
    sets.clear();
    for (const auto &s : o.sets)
        sets.push_back(s->Clone());
    if (sets.empty() || sets.back()->Type() != kCondDefault)
        sets.push_back(std::make_unique<CTO_CondSetDef>());
    return *this;
}

CTO_CondSet *CTO_CondSetList::AddFront(std::unique_ptr<CTO_CondSet> set)
{
    if (!set || set->Type() == kCondDefault)
        return nullptr;
    sets.insert(sets.begin(), std::move(set));
    return sets.front().get();
}

CTO_CondSet *CTO_CondSetList::AddBeforeDefault(std::unique_ptr<CTO_CondSet> set)
{
    if (!set || set->Type() == kCondDefault)
        return nullptr;
    auto it = sets.insert(sets.end() - 1, std::move(set));
    return it->get();
}

CTO_CondSetDef &CTO_CondSetList::Default()
{
    return static_cast<CTO_CondSetDef &>(*sets.back());
}

void CTO_CondSetList::ClearToDefault()
{
    sets.erase(sets.begin(), sets.end() - 1);
}

void CTO_CondSetList::ApplyFeaturePreset(int preset, int variant)
{
    ClearToDefault();
    Default().Reset();
    CTO_AccentSet &def = Default().features;
    auto boxSetA = [this](int v) {
        auto b = std::make_unique<CTO_CondSetBox>();
        b->EnableBoxTypes(true);
        b->ApplyDefaultColours(true, false, true, v);
        return static_cast<CTO_CondSetBox *>(AddFront(std::move(b)));
    };
    auto boxSetB = [this] {
        auto b = std::make_unique<CTO_CondSetBox>();
        b->ApplyRootAndProxyDefaults();
        return static_cast<CTO_CondSetBox *>(AddFront(std::move(b)));
    };
    auto sexSet = [this](bool fills) {
        auto s = std::make_unique<CTO_CondSetSex>();
        if (fills)
            s->ApplyFillDefaults();
        else
            s->ApplyTextDefaults();
        return AddFront(std::move(s));
    };
    auto genSet = [this] {
        auto g = std::make_unique<CTO_CondSetGen>();
        g->SetCount(10);
        g->ApplyDefaultColours(true, true);
        return AddFront(std::move(g));
    };
    auto shapeAndShadow = [&def] {
        def.boxShape = kShapeRounded;
        def.shadowPosition = 1;
    };
    switch (preset) {
    case 0:
        boxSetA(-1);
        sexSet(false);
        def.indentXChoice = def.indentYChoice = 0;
        def.lineWidth = 0;
        break;
    case 1:
        boxSetA(-1);
        sexSet(false);
        shapeAndShadow();
        break;
    case 2: {
        sexSet(false);
        CTO_CondSetBox *b = boxSetA(-1);
        b->features[1].enabled[kFeatShape] = true;
        b->features[1].boxShape = kShapeTwoStep;
        CTO_AccentSet &sp = b->features[3];
        sp.enabled[kFeatTextColour] = sp.enabled[kFeatFill] = true;
        sp.textColour = qRgb(0, 0, 0);
        sp.noFill = true;
        sp.enabled[kFeatShape] = sp.enabled[kFeatShadow] = true;
        sp.boxShape = kShapeRounded;
        sp.shadowPosition = kShadowNone;
        shapeAndShadow();
        break;
    }
    case 3:
    case 4:
        genSet();
        sexSet(false);
        boxSetB();
        if (preset == 4)
            shapeAndShadow();
        break;
    case 5:
        sexSet(true);
        boxSetB();
        def.shadowPosition = 1;
        break;
    case 6:
        sexSet(false);
        def.boxShape = kShapeNone;
        def.shadowPosition = kShadowNone;
        def.noFill = true;
        break;
    case 8: {
        boxSetA(variant);
        sexSet(false);
        const QString dna = GetDiagramSettingsSink().IconsFolder() + QStringLiteral("/DNA/");
        auto exprSet = [&](const char *fn, const char *icon) {
            auto e = std::make_unique<CTO_CondSetExpr>();
            e->SetExpression(QStringLiteral("=%1(%CUR_DGM_ROOT%,%INDI%)").arg(QLatin1String(fn)));
            e->features.enabled[kFeatIcon] = true;
            e->features.iconPath = dna + QLatin1String(icon);
            AddFront(std::move(e));
        };
        exprSet("DnaBloodRelation", "Blood.svg");
        if (variant != 7) {
            exprSet("DnaHalfBlood", "HalfBlood.svg");
            exprSet("DnaShareMtDna", "MtDNA.svg");
            exprSet("DnaOverlapXChrom", "X-DNA.svg");
        }
        exprSet("DnaShareYChrom", "Y-DNA.svg");
        shapeAndShadow();
        break;
    }
    default: break;   // 7: the default set alone
    }
}

bool CTO_CondSetList::Prepare(int L)
{
    bool hasIcons = false;
    for (auto &s : sets)
        s->Prepare(L, &hasIcons);
    return hasIcons;
}
