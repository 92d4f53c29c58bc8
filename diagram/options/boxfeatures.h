#pragma once

// Box features: what a person box looks like beyond its text. A feature set
// (CTO_AccentSet) holds six features (text colour, fill, border line, shape,
// shadow, icon), each with its own enable flag. Condition sets decide which
// feature sets apply to a box (by box type, sex, generation, record flag, an
// expression, and a default set that applies to every box). The diagram
// options keep the condition sets in one ordered list that always ends with
// the default set; the person box walks that list from the front and takes
// each feature from the first matching set that enables it. Icons are not
// merged: every matching set with an icon shows it.
//
// Plain value objects on the user-interface thread. Sizes are thousandths of
// an inch until Prepare turns them into diagram units; pens and brushes are
// Qt value types, so a merged set shares nothing it must free.

#include <QBrush>
#include <QPen>
#include <QRgb>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CDataNode;
class CQkDataExpr;
class CTypeNode;
class CUtStdioFile;
struct UtAppProfile;

// Feature kinds.
enum BoxFeatureKind : int {
    kFeatTextColour = 0, kFeatFill = 1, kFeatLine = 2, kFeatShape = 3, kFeatShadow = 4, kFeatIcon = 5,
    kFeatCount = 6
};
// Box shapes (any other value: no box).
enum BoxShape : int {
    kShapeRectangle = 0, kShapeRounded = 1, kShapeBevelled = 2, kShapeOneStep = 3, kShapeTwoStep = 4,
    kShapeNone = 5
};
inline constexpr int kShadowNone = 7;

class CTO_AccentSet
{
public:
    CTO_AccentSet() { Init(); }

    void Init();
    // Drops the prepared pens, brushes and scaled sizes, then Init.
    void Reset() { Init(); }
    void CopyFrom(const CTO_AccentSet *other);
    // One kind with its enable flag, prepared values included.
    void CopyFeature(const CTO_AccentSet &other, int kind);
    // Kinds 0-4 that this set lacks and other enables (icons never merge).
    void MergeFrom(const CTO_AccentSet &other);
    bool SameFeature(const CTO_AccentSet &other, int kind) const;
    bool SameFeatureState(const CTO_AccentSet &other, int kind) const;
    bool Equals(const CTO_AccentSet &other) const;
    bool HasAnyFeature() const;
    void DisableAll() { enabled.fill(false); }

    // Pens, brushes and scaled sizes for `logicalDpi` diagram units per inch.
    // The icon itself is loaded by whoever draws it (see the person box's
    // icon cache); `hasIcons` is set when the icon kind is enabled.
    void Prepare(int logicalDpi, bool *hasIcons = nullptr);

    // A path in the icons folder is stored as its bare file name, so it is
    // found again after the program moves.
    void SetIconPath(const QString &path);
    QString GetIconPath() const;

    static QString GetShapeName(int shape);
    static QString GetShadowName(int position);

    // Stored forms: a "Feature Set n" INI section (keys absent from it keep
    // the values of a new set, except that a set without "Has Fill" has no
    // fill) and the feature-set record of the diagram files.
    void WriteIni(const UtAppProfile *app, const QString &iniFile, const QString &section) const;
    void ReadIni(const UtAppProfile *app, const QString &iniFile, const QString &section);
    bool WriteBinary(CUtStdioFile &file) const;
    void ReadBinary(CUtStdioFile &file);
    // Bytes of the smallest feature-set record (empty icon path).
    static constexpr int kMinBinarySize = 63;

    std::array<bool, kFeatCount> enabled{};
    QRgb textColour = qRgb(0, 0, 0);
    QRgb fillColour = qRgb(255, 255, 255);
    bool noFill = false;
    QRgb lineColour = qRgb(0, 0, 0);
    int lineWidth = 2;       // quarter points
    int lineType = 0;        // 1 dotted
    int boxShape = kShapeRounded;
    int cornerSize = 80;     // thousandths of an inch
    int indentXChoice = 0, indentYChoice = 0;   // 0 none, 1 half the corner, 2 the corner
    int shadowPosition = kShadowNone;
    QRgb shadowColour = qRgb(82, 82, 82);
    int shadowSize = 60;     // thousandths of an inch
    QString iconPath;        // bare name (icons folder) or a full path
    int iconDpi = 250;

    // Prepared (diagram units).
    int cornerRadius = 0, cornerDiameter = 0;
    int indentX = 0, indentY = 0;
    int shadowScaled = 0;
    QBrush fillBrush;        // Qt::NoBrush without a fill
    QBrush shadowBrush;      // Qt::NoBrush without a shadow
    std::array<QPen, 2> pens{};   // 0 screen, 1 device
    bool made = false;
};

// What the diagrams ask of the application's settings; the application
// registers it. The default knows no icons folder (icons given by bare file
// name are then looked for at the root).
class CDiagramSettingsSink
{
public:
    virtual ~CDiagramSettingsSink() = default;
    // Where icons given by bare file name live (the program's Icons folder);
    // empty when unknown.
    virtual QString IconsFolder() = 0;
};
void SetDiagramSettingsSink(CDiagramSettingsSink *sink);   // not owned; null resets to the default
CDiagramSettingsSink &GetDiagramSettingsSink();             // never null

// A feature set that applies when the record carries one record flag.
class CTO_AccentSetFlg : public CTO_AccentSet
{
public:
    QString flagName;
    // Looked up by name (hidden flag types skipped); null never matches.
    const CTypeNode *FlagType() const;
    bool RecordHasFlag(const CDataNode *record) const;
};

enum CondSetType : int { kCondDefault = 0, kCondBox = 1, kCondSex = 2, kCondGen = 3, kCondFlag = 4, kCondExpr = 5 };

// One named feature set of a condition set (a tab of the Box page).
struct CTO_FeatureTab
{
    QString name;
    CTO_AccentSet *set = nullptr;   // not owned
};

class CTO_CondSet
{
public:
    explicit CTO_CondSet(int type) : m_type(type) {}
    virtual ~CTO_CondSet() = default;
    CTO_CondSet(const CTO_CondSet &) = delete;
    CTO_CondSet &operator=(const CTO_CondSet &) = delete;

    int Type() const { return m_type; }
    static QString GetTypeName(int type);

    // The INI form: "Set Type" and the set's own keys in its condition-set
    // section, then its feature sets, each in the feature-set section that
    // *featureSet counts on to.
    void WriteIni(const UtAppProfile *app, const QString &iniFile, const QString &section,
                  int *featureSet) const;
    void ReadIni(const UtAppProfile *app, const QString &iniFile, const QString &section,
                 int *featureSet);
    // The binary form: the type code, then the body. ReadBinary reads the
    // body (the caller has read the type code); counts are checked against
    // the bytes left before anything is made; a damaged body throws.
    bool WriteBinary(CUtStdioFile &file) const;
    void ReadBinary(CUtStdioFile &file, int version);

    // Prepares every feature set in use; `hasIcons` is set when one has an icon.
    virtual void Prepare(int logicalDpi, bool *hasIcons) = 0;
    virtual std::vector<CTO_FeatureTab> FillTabs() = 0;
    virtual int CountFeatureSets() const = 0;
    // A deep copy.
    virtual std::unique_ptr<CTO_CondSet> Clone() const = 0;

private:
    int m_type;
};

class CTO_CondSetDef : public CTO_CondSet
{
public:
    CTO_CondSetDef() : CTO_CondSet(kCondDefault) { Reset(); }
    // Fill, line, shape and shadow on; text colour and icon off.
    void Reset();
    void CopyFrom(const CTO_CondSetDef &other) { features.CopyFrom(&other.features); }
    void Prepare(int dpi, bool *hasIcons) override { features.Prepare(dpi, hasIcons); }
    std::vector<CTO_FeatureTab> FillTabs() override;
    int CountFeatureSets() const override { return 1; }
    std::unique_ptr<CTO_CondSet> Clone() const override;

    CTO_AccentSet features;
};

// Box types: 0 Root, 1 Ancestor, 2 Descendant, 3 Spouse, 4 Remarriage,
// 5 Proxy, 6 Proxy Spouse (1-5 are the person box's categories).
class CTO_CondSetBox : public CTO_CondSet
{
public:
    CTO_CondSetBox() : CTO_CondSet(kCondBox) {}
    void CopyFrom(const CTO_CondSetBox &other);
    CTO_AccentSet *GetForBox(int boxType, bool isRoot, bool isProxySpouse);
    void EnableBoxTypes(bool skipProxySpouse);
    void ApplyDefaultColours(bool fillOn, bool lineOn, bool proxyStyle, int variant);
    void ApplyRootAndProxyDefaults();
    void Prepare(int dpi, bool *hasIcons) override;
    std::vector<CTO_FeatureTab> FillTabs() override;
    int CountFeatureSets() const override;
    std::unique_ptr<CTO_CondSet> Clone() const override;
    static QString BoxTypeName(int type);

    std::array<bool, 7> typeEnabled{};
    std::array<CTO_AccentSet, 7> features;
};

class CTO_CondSetSex : public CTO_CondSet
{
public:
    CTO_CondSetSex() : CTO_CondSet(kCondSex) {}
    void CopyFrom(const CTO_CondSetSex &other);
    // Sex 0 male, 1 female, anything else unknown.
    CTO_AccentSet *GetForSex(int sex) { return &features[size_t(sex == 0 ? 0 : sex == 1 ? 1 : 2)]; }
    void ApplyTextDefaults();
    void ApplyFillDefaults();
    void Prepare(int dpi, bool *hasIcons) override;
    std::vector<CTO_FeatureTab> FillTabs() override;
    int CountFeatureSets() const override { return 3; }
    std::unique_ptr<CTO_CondSet> Clone() const override;

    std::array<CTO_AccentSet, 3> features;   // male, female, unknown
};

class CTO_CondSetGen : public CTO_CondSet
{
public:
    CTO_CondSetGen() : CTO_CondSet(kCondGen) {}
    void CopyFrom(const CTO_CondSetGen &other);
    int GetCount() const { return m_count >= 0 && m_count <= 10 ? m_count : 0; }
    // Only 2-10 are taken.
    void SetCount(int count);
    // The sets repeat every count generations, running backwards for
    // ancestors (g > 0); null without sets.
    CTO_AccentSet *GetForGeneration(int generation);
    void ApplyDefaultColours(bool fillOn, bool lineOn);
    void Prepare(int dpi, bool *hasIcons) override;
    std::vector<CTO_FeatureTab> FillTabs() override;
    int CountFeatureSets() const override { return GetCount(); }
    std::unique_ptr<CTO_CondSet> Clone() const override;

    std::array<CTO_AccentSet, 10> features;

private:
    int m_count = 0;
};

class CTO_CondSetFlg : public CTO_CondSet
{
public:
    CTO_CondSetFlg() : CTO_CondSet(kCondFlag) {}
    void CopyFrom(const CTO_CondSetFlg &other);
    // Null when a flag set of that name exists (names without regard to case).
    CTO_AccentSetFlg *AddFlag(const QString &name);
    CTO_AccentSetFlg *FindFlag(const QString &name) const;
    void RemoveFlag(CTO_AccentSetFlg *set);
    void ClearFlags() { flags.clear(); }
    void MoveFlagUp(CTO_AccentSetFlg *set);
    void MoveFlagDown(CTO_AccentSetFlg *set);
    // Marks in the conflict set the kinds that two flag sets give
    // differently; true when any.
    bool ComputeConflicts();
    // The first flag set after `previous` (from the start when null) whose
    // flag the record carries.
    CTO_AccentSetFlg *NextMatch(const CDataNode *record, const CTO_AccentSetFlg *previous) const;
    // The features of every flag the record carries, kinds two of them give
    // taken from the conflict set (which may leave them unset).
    CTO_AccentSet Resolve(const CDataNode *record) const;
    void Prepare(int dpi, bool *hasIcons) override;
    std::vector<CTO_FeatureTab> FillTabs() override;
    int CountFeatureSets() const override { return int(flags.size()) + (hasConflict ? 1 : 0); }
    std::unique_ptr<CTO_CondSet> Clone() const override;

    std::vector<std::unique_ptr<CTO_AccentSetFlg>> flags;   // owned, in order
    CTO_AccentSet conflict;
    bool hasConflict = false;
};

class CTO_CondSetExpr : public CTO_CondSet
{
public:
    CTO_CondSetExpr();
    ~CTO_CondSetExpr() override;
    void CopyFrom(const CTO_CondSetExpr &other);
    // "=..." is an expression, other text a data reference. A text that does
    // not compile is kept (and shown) but matches nothing; false then.
    bool SetExpression(const QString &text);
    QString ExpressionText() const;
    // The feature set when the expression holds for the record (a data
    // reference: when it finds a non-empty field); null without a record.
    CTO_AccentSet *Match(CDataNode *record);
    void Prepare(int dpi, bool *hasIcons) override { features.Prepare(dpi, hasIcons); }
    std::vector<CTO_FeatureTab> FillTabs() override;
    int CountFeatureSets() const override { return 1; }
    std::unique_ptr<CTO_CondSet> Clone() const override;

    CTO_AccentSet features;

private:
    std::unique_ptr<CQkDataExpr> m_expr;
    QString m_text;   // as set
};

// The ordered condition sets of a diagram; always ends with the default set.
class CTO_CondSetList
{
public:
    CTO_CondSetList();
    CTO_CondSetList(const CTO_CondSetList &other) { *this = other; }
    CTO_CondSetList &operator=(const CTO_CondSetList &other);

    // Puts a set at the front (before the default set at the latest).
    CTO_CondSet *AddFront(std::unique_ptr<CTO_CondSet> set);
    // Puts a set just before the default set.
    CTO_CondSet *AddBeforeDefault(std::unique_ptr<CTO_CondSet> set);
    CTO_CondSetDef &Default();
    // Deletes every set but the default one.
    void ClearToDefault();
    // Fills the list from a built-in preset (0-8); see the Box page.
    void ApplyFeaturePreset(int preset, int variant);
    // Prepares every set; returns whether some feature set has an icon.
    bool Prepare(int logicalDpi);

    std::vector<std::unique_ptr<CTO_CondSet>> sets;   // owned, in order
};
