// The diagram options as INI sections: the application profile (the defaults
// for new diagrams) or an INI file.

#include "diagram/options/treeoptsprofile.h"
#include "diagram/options/treeopts.h"
#include "diagram/options/treeoptsfields_p.h"

#include "core/geometry.h"
#include "core/profile.h"
#include "core/registry.h"
#include "core/startup.h"

#include <algorithm>
#include <optional>

using namespace TreeOptsStore;

int TreeOptsGetProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                          const QString &key, int defaultValue)
{
    return UtGetProfileInt(app, iniFile, section, key, defaultValue);
}

QString TreeOptsGetProfileString(const UtAppProfile *app, const QString &iniFile,
                                 const QString &section, const QString &key,
                                 const QString &defaultText, int size)
{
    return UtGetProfileStringBuf(app, iniFile, section, key, defaultText, size);
}

bool TreeOptsWriteProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                             const QString &key, int value)
{
    return UtWriteProfileInt(app, iniFile, section, key, value);
}

bool TreeOptsWriteProfileString(const UtAppProfile *app, const QString &iniFile,
                                const QString &section, const QString &key, const QString &value)
{
    return UtWriteProfileString(app, iniFile, section, key, value);
}

namespace TreeOptsStore {

LogFont ParseFont(const QString &text)
{
    LogFont f;
    UtParseLogFont(QString::fromLatin1(CTreeOpts::DefaultFontText()), f);
    UtParseLogFont(text, f);
    return f;
}

QString NormaliseFont(const QString &text)
{
    return UtFormatLogFont(ParseFont(text));
}

} // namespace TreeOptsStore

namespace {

const QString kOptsSection = QStringLiteral("Diagram Options");
const QString kColourSection = QStringLiteral("Diagram Colours");
const char *const kKindSections[4] = {"Diagram Options - Ancestors", "Diagram Options - Descendants",
                                      "Diagram Options - Ancestors and Descendants",
                                      "Diagram Options - All Relatives"};
const char *const kDupColourKeys[4] = {"Dup Ind Line", "Dup Ind Fill", "Dup Fam Line", "Dup Fam Fill"};

QString L1(const char *text)
{
    return QString::fromLatin1(text);
}

QString CondSection(int n)
{
    return QStringLiteral("Condition Set %1").arg(n);
}

QString FeatureSection(int n)
{
    return QStringLiteral("Feature Set %1").arg(n);
}

QString TitleSection(int n)
{
    return QStringLiteral("Title Options %1").arg(n);
}

// One place to read from or write to.
struct Place
{
    const UtAppProfile *app;
    const QString &file;

    int Int(const QString &section, const QString &key, int def) const
    {
        return UtGetProfileInt(app, file, section, key, def);
    }
    int Count(const QString &section, const QString &key) const
    {
        return UtGetProfileCount(app, file, section, key, 0);
    }
    bool Bool(const QString &section, const QString &key, bool def) const
    {
        return UtGetProfileBool(app, file, section, key, def);
    }
    QRgb Colour(const QString &section, const QString &key, QRgb def) const
    {
        return FromColorRef(UtGetProfileUInt(app, file, section, key, ToColorRef(def)));
    }
    QString String(const QString &section, const QString &key, const QString &def, int size = 0) const
    {
        return size > 0 ? UtGetProfileStringBuf(app, file, section, key, def, size)
                        : UtGetProfileString(app, file, section, key, def);
    }
    bool Has(const QString &section, const QString &key) const
    {
        // A key is present when reading it with two different defaults agrees.
        return UtGetProfileString(app, file, section, key, QStringLiteral("\x01")) != QStringLiteral("\x01");
    }

    void WriteInt(const QString &section, const QString &key, int v) const
    {
        UtWriteProfileInt(app, file, section, key, v);
    }
    void WriteBool(const QString &section, const QString &key, bool v) const
    {
        UtWriteProfileBool(app, file, section, key, v);
    }
    void WriteColour(const QString &section, const QString &key, QRgb v) const
    {
        UtWriteProfileUInt(app, file, section, key, ToColorRef(v));
    }
    void WriteString(const QString &section, const QString &key, const QString &v) const
    {
        UtWriteProfileString(app, file, section, key, v);
    }
};

// ---------------------------------------------------------------- rows

void WriteRow(const Row &r, CTreeOpts &o, const Place &p)
{
    const QString key = L1(r.key);
    switch (r.ini) {
    case Ini::None: return;
    case Ini::Int: p.WriteInt(kOptsSection, key, o.*r.i); return;
    case Ini::Bool: p.WriteBool(kOptsSection, key, o.*r.b); return;
    case Ini::BoolInt: p.WriteInt(kOptsSection, key, (o.*r.b) ? 1 : 0); return;
    case Ini::Colour: p.WriteColour(kOptsSection, key, o.*r.c); return;
    case Ini::Font: p.WriteString(kOptsSection, key, NormaliseFont(o.*r.s)); return;
    case Ini::String: p.WriteString(kOptsSection, key, o.*r.s); return;
    }
}

void ReadRow(const Row &r, CTreeOpts &o, const Place &p)
{
    const QString key = L1(r.key);
    switch (r.ini) {
    case Ini::None: return;
    case Ini::Int: o.*r.i = p.Int(kOptsSection, key, r.absent); return;
    case Ini::Bool: o.*r.b = p.Bool(kOptsSection, key, r.absent != 0); return;
    case Ini::BoolInt: o.*r.b = p.Int(kOptsSection, key, r.absent) != 0; return;
    case Ini::Colour: o.*r.c = p.Colour(kOptsSection, key, FromColorRef(quint32(r.absent))); return;
    case Ini::Font: o.*r.s = NormaliseFont(p.String(kOptsSection, key, L1(CTreeOpts::DefaultFontText()))); return;
    case Ini::String: o.*r.s = p.String(kOptsSection, key, QString(), r.bufSize); return;
    }
}

// ---------------------------------------------------------------- titles

void WriteTitles(const CTreeOpts &o, const Place &p)
{
    for (int n = 1; n <= 4; ++n) {
        const CTreeTitleOpts &t = o.titles[size_t(n - 1)];
        const QString sec = TitleSection(n);
        p.WriteString(sec, QStringLiteral("Frame"), UtFormatRect(t.frame));
        UtDeleteProfileKey(p.app, p.file, sec, QStringLiteral("Text Template"));
        UtWriteProfileTextLines(p.app, p.file, sec, QStringLiteral("Text Template"), t.text.Text());
        p.WriteString(sec, QStringLiteral("_Font"), NormaliseFont(t.font));
        p.WriteColour(sec, QStringLiteral("Text Colour"), t.textColour);
        p.WriteInt(sec, QStringLiteral("Align"), t.alignment);
        p.WriteBool(sec, QStringLiteral("Word Wrap"), t.wordWrap);
        p.WriteInt(sec, QStringLiteral("MarginT"), t.marginT);
        p.WriteInt(sec, QStringLiteral("MarginL"), t.marginL);
        p.WriteInt(sec, QStringLiteral("MarginB"), t.marginB);
        p.WriteInt(sec, QStringLiteral("MarginR"), t.marginR);
        p.WriteColour(sec, QStringLiteral("Line Colour"), t.lineColour);
        p.WriteInt(sec, QStringLiteral("Size"), t.lineWidth);
        p.WriteBool(sec, QStringLiteral("Line None"), t.lineStyle == 2);
        p.WriteColour(sec, QStringLiteral("Fill Colour"), t.fillColour);
        p.WriteBool(sec, QStringLiteral("Fill None"), t.fillStyle == 0);
    }
}

void ReadTitles(CTreeOpts &o, const Place &p)
{
    for (int n = 1; n <= 4; ++n) {
        CTreeTitleOpts &t = o.titles[size_t(n - 1)];
        const QString sec = TitleSection(n);
        Rect frame;
        const QString frameText = p.String(sec, QStringLiteral("Frame"), QString());
        if (!frameText.isEmpty())
            UtParseRect(frameText, frame);
        if (p.Has(sec, QStringLiteral("Visible")) && p.Int(sec, QStringLiteral("Visible"), 1) == 0) {
            frame = Rect();
            UtDeleteProfileKey(p.app, p.file, sec, QStringLiteral("Visible"));
        }
        t.frame = frame;
        QString text = p.String(sec, QStringLiteral("Text Template"), QString());
        if (text.isEmpty())
            UtGetProfileTextLines(p.app, p.file, sec, QStringLiteral("Text Template"), QString(), &text, false);
        t.text.SetText(text);
        t.font = NormaliseFont(p.String(sec, QStringLiteral("_Font"), L1(CTreeOpts::DefaultFontText())));
        t.textColour = p.Colour(sec, QStringLiteral("Text Colour"), qRgb(0, 0, 0));
        t.alignment = p.Int(sec, QStringLiteral("Align"), 1);
        t.wordWrap = p.Bool(sec, QStringLiteral("Word Wrap"), true);
        t.marginT = p.Int(sec, QStringLiteral("MarginT"), 0);
        t.marginL = p.Int(sec, QStringLiteral("MarginL"), 0);
        t.marginB = p.Int(sec, QStringLiteral("MarginB"), 0);
        t.marginR = p.Int(sec, QStringLiteral("MarginR"), 0);
        t.lineColour = p.Colour(sec, QStringLiteral("Line Colour"), qRgb(0, 0, 0));
        t.lineWidth = p.Int(sec, QStringLiteral("Size"), 0);
        t.lineStyle = p.Bool(sec, QStringLiteral("Line None"), false) ? 2 : 0;
        t.fillColour = p.Colour(sec, QStringLiteral("Fill Colour"), qRgb(255, 255, 255));
        t.fillStyle = p.Bool(sec, QStringLiteral("Fill None"), false) ? 0 : 1;
    }
}

// ---------------------------------------------------------------- colours

void WriteColourTable(const CTreeOpts &o, const Place &p)
{
    for (const CTreeColour &c : o.colours) {
        const QString name = L1(c.name);
        p.WriteString(kColourSection, name,
                      QStringLiteral("%1,%2,%3").arg(qRed(c.colour)).arg(qGreen(c.colour)).arg(qBlue(c.colour)));
        p.WriteInt(kColourSection, name + QStringLiteral("-transparent"), c.transparent ? 1 : 0);
    }
}

void ReadColourTable(CTreeOpts &o, const Place &p)
{
    const CTreeOpts builtIn;   // the built-in table
    for (size_t i = 0; i < o.colours.size(); ++i) {
        CTreeColour &c = o.colours[i];
        c = builtIn.colours[i];
        const QString name = L1(c.name);
        const QString text = p.String(kColourSection, name, QString(), 50);
        if (!text.isEmpty())
            c.colour = FromColorRef(ParseRgbString(text, ToColorRef(c.colour)));
        c.transparent = c.mayBeTransparent
                        && p.Int(kColourSection, name + QStringLiteral("-transparent"), c.transparent ? 1 : 0) != 0;
    }
}

} // namespace

// ---------------------------------------------------------------- feature sets

void CTO_AccentSet::WriteIni(const UtAppProfile *app, const QString &iniFile, const QString &sec) const
{
    const Place p{app, iniFile};
    for (int k = 0; k < kFeatCount; ++k)
        p.WriteBool(sec, QStringLiteral("Enabled %1").arg(k + 1), enabled[size_t(k)]);
    p.WriteColour(sec, QStringLiteral("Text Colour"), textColour);
    p.WriteColour(sec, QStringLiteral("Box Fill"), fillColour);
    p.WriteBool(sec, QStringLiteral("Has Fill"), !noFill);
    p.WriteColour(sec, QStringLiteral("Line Colour"), lineColour);
    p.WriteInt(sec, QStringLiteral("Line Size"), lineWidth);
    p.WriteInt(sec, QStringLiteral("Line Type"), lineType);
    p.WriteInt(sec, QStringLiteral("Box Shape"), boxShape);
    p.WriteInt(sec, QStringLiteral("Corner Size"), cornerSize);
    p.WriteInt(sec, QStringLiteral("Text Indent X"), indentXChoice);
    p.WriteInt(sec, QStringLiteral("Text Indent Y"), indentYChoice);
    p.WriteInt(sec, QStringLiteral("Shadow"), shadowPosition);
    p.WriteColour(sec, QStringLiteral("Shadow Colour"), shadowColour);
    p.WriteInt(sec, QStringLiteral("Shadow Size"), shadowSize);
    p.WriteInt(sec, QStringLiteral("Icon DPI"), iconDpi);
    p.WriteString(sec, QStringLiteral("Icon"), iconPath);
}

void CTO_AccentSet::ReadIni(const UtAppProfile *app, const QString &iniFile, const QString &sec)
{
    const Place p{app, iniFile};
    Init();
    for (int k = 0; k < kFeatCount; ++k)
        enabled[size_t(k)] = p.Bool(sec, QStringLiteral("Enabled %1").arg(k + 1), false);
    textColour = p.Colour(sec, QStringLiteral("Text Colour"), textColour);
    fillColour = p.Colour(sec, QStringLiteral("Box Fill"), fillColour);
    noFill = !p.Bool(sec, QStringLiteral("Has Fill"), false);
    lineColour = p.Colour(sec, QStringLiteral("Line Colour"), lineColour);
    lineWidth = p.Int(sec, QStringLiteral("Line Size"), lineWidth);
    lineType = p.Int(sec, QStringLiteral("Line Type"), lineType);
    boxShape = p.Int(sec, QStringLiteral("Box Shape"), boxShape);
    cornerSize = p.Int(sec, QStringLiteral("Corner Size"), cornerSize);
    indentXChoice = p.Int(sec, QStringLiteral("Text Indent X"), indentXChoice);
    indentYChoice = p.Int(sec, QStringLiteral("Text Indent Y"), indentYChoice);
    shadowPosition = p.Int(sec, QStringLiteral("Shadow"), shadowPosition);
    shadowColour = p.Colour(sec, QStringLiteral("Shadow Colour"), shadowColour);
    shadowSize = p.Int(sec, QStringLiteral("Shadow Size"), shadowSize);
    iconDpi = p.Int(sec, QStringLiteral("Icon DPI"), iconDpi);
    iconPath = p.String(sec, QStringLiteral("Icon"), iconPath, 2048);
}

void CTO_CondSet::WriteIni(const UtAppProfile *app, const QString &iniFile, const QString &sec,
                           int *featureSet) const
{
    const Place p{app, iniFile};
    p.WriteInt(sec, QStringLiteral("Set Type"), m_type);
    auto next = [&](const CTO_AccentSet &set) { set.WriteIni(app, iniFile, FeatureSection(++*featureSet)); };
    switch (m_type) {
    case kCondDefault: next(static_cast<const CTO_CondSetDef *>(this)->features); break;
    case kCondBox: {
        auto *b = static_cast<const CTO_CondSetBox *>(this);
        for (size_t t = 0; t < b->typeEnabled.size(); ++t)
            p.WriteBool(sec, QStringLiteral("Box Type %1").arg(t + 1), b->typeEnabled[t]);
        for (size_t t = 0; t < b->typeEnabled.size(); ++t)
            if (b->typeEnabled[t])
                next(b->features[t]);
        break;
    }
    case kCondSex:
        for (const CTO_AccentSet &set : static_cast<const CTO_CondSetSex *>(this)->features)
            next(set);
        break;
    case kCondGen: {
        auto *g = static_cast<const CTO_CondSetGen *>(this);
        p.WriteInt(sec, QStringLiteral("Max Gens"), g->GetCount());
        for (int i = 0; i < g->GetCount(); ++i)
            next(g->features[size_t(i)]);
        break;
    }
    case kCondFlag: {
        auto *f = static_cast<const CTO_CondSetFlg *>(this);
        p.WriteInt(sec, QStringLiteral("Flag Count"), int(f->flags.size()));
        p.WriteInt(sec, QStringLiteral("Flag Conflict"), f->hasConflict ? 1 : 0);
        for (const auto &flag : f->flags) {
            const QString fs = FeatureSection(++*featureSet);
            p.WriteString(fs, QStringLiteral("Flag"), flag->flagName);
            flag->WriteIni(app, iniFile, fs);
        }
        if (f->hasConflict)
            next(f->conflict);
        break;
    }
    case kCondExpr: {
        auto *e = static_cast<const CTO_CondSetExpr *>(this);
        p.WriteString(sec, QStringLiteral("Expression"), e->ExpressionText());
        next(e->features);
        break;
    }
    default: break;
    }
}

void CTO_CondSet::ReadIni(const UtAppProfile *app, const QString &iniFile, const QString &sec,
                          int *featureSet)
{
    const Place p{app, iniFile};
    auto next = [&](CTO_AccentSet &set) { set.ReadIni(app, iniFile, FeatureSection(++*featureSet)); };
    switch (m_type) {
    case kCondDefault: next(static_cast<CTO_CondSetDef *>(this)->features); break;
    case kCondBox: {
        auto *b = static_cast<CTO_CondSetBox *>(this);
        for (size_t t = 0; t < b->typeEnabled.size(); ++t)
            b->typeEnabled[t] = p.Bool(sec, QStringLiteral("Box Type %1").arg(t + 1), false);
        for (size_t t = 0; t < b->typeEnabled.size(); ++t)
            if (b->typeEnabled[t])
                next(b->features[t]);
        break;
    }
    case kCondSex:
        for (CTO_AccentSet &set : static_cast<CTO_CondSetSex *>(this)->features)
            next(set);
        break;
    case kCondGen: {
        auto *g = static_cast<CTO_CondSetGen *>(this);
        const int n = std::clamp(p.Int(sec, QStringLiteral("Max Gens"), 0), 0, 10);
        g->SetCount(n);
        for (int i = 0; i < n; ++i)
            next(g->features[size_t(i)]);
        break;
    }
    case kCondFlag: {
        auto *f = static_cast<CTO_CondSetFlg *>(this);
        f->flags.clear();
        // The count is bounded by what the place can hold.
        const int n = p.Count(sec, QStringLiteral("Flag Count"));
        f->hasConflict = p.Bool(sec, QStringLiteral("Flag Conflict"), false);
        for (int i = 0; i < n; ++i) {
            const QString fs = FeatureSection(++*featureSet);
            auto flag = std::make_unique<CTO_AccentSetFlg>();
            flag->ReadIni(app, iniFile, fs);
            flag->flagName = p.String(fs, QStringLiteral("Flag"), QString(), 2048);
            f->flags.push_back(std::move(flag));
        }
        if (f->hasConflict)
            next(f->conflict);
        break;
    }
    case kCondExpr: {
        auto *e = static_cast<CTO_CondSetExpr *>(this);
        e->SetExpression(p.String(sec, QStringLiteral("Expression"), QString()));
        next(e->features);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- the options

void CTreeOpts::WriteIniFeatures(const UtAppProfile *app, const QString &iniFile)
{
    const Place p{app, iniFile};
    for (int n = 1; n <= iniCondSetCount; ++n)
        UtDeleteProfileSection(app, iniFile, CondSection(n));
    for (int n = 1; n <= iniFeatureSetCount; ++n)
        UtDeleteProfileSection(app, iniFile, FeatureSection(n));
    const auto &sets = featureRules.sets;
    int features = 0;
    for (const auto &s : sets)
        features += s->CountFeatureSets();
    iniCondSetCount = int(sets.size());
    iniFeatureSetCount = features;
    p.WriteInt(kOptsSection, QStringLiteral("Condition Sets"), iniCondSetCount);
    p.WriteInt(kOptsSection, QStringLiteral("Feature Sets"), iniFeatureSetCount);
    int counter = 0;
    sets.back()->WriteIni(app, iniFile, CondSection(1), &counter);
    for (size_t i = 0; i + 1 < sets.size(); ++i)
        sets[i]->WriteIni(app, iniFile, CondSection(int(i) + 2), &counter);
}

void CTreeOpts::ReadIniFeatures(const UtAppProfile *app, const QString &iniFile)
{
    const Place p{app, iniFile};
    ClearConditionSets();
    featureRules.Default().Reset();
    iniCondSetCount = p.Count(kOptsSection, QStringLiteral("Condition Sets"));
    iniFeatureSetCount = p.Count(kOptsSection, QStringLiteral("Feature Sets"));
    if (iniCondSetCount <= 0) {
        ApplyFeaturePreset(1, -1);
        return;
    }
    int counter = 0;
    try {
        featureRules.Default().ReadIni(app, iniFile, CondSection(1), &counter);
        for (int n = 2; n <= iniCondSetCount; ++n) {
            const QString sec = CondSection(n);
            std::unique_ptr<CTO_CondSet> set = CreateConditionSet(p.Int(sec, QStringLiteral("Set Type"), -1));
            if (!set)
                continue;   // unknown kinds are skipped with their feature sets
            set->ReadIni(app, iniFile, sec, &counter);
            featureRules.AddBeforeDefault(std::move(set));
        }
    } catch (...) {
        return;   // the sets read so far stay
    }
    iniFeatureSetCount = counter;
}

bool CTreeOpts::WriteIni(const UtAppProfile *app, const QString &iniFile, int s)
{
    const Place p{app, iniFile};
    // The probe reaches the place before anything else is written.
    if (!UtWriteProfileInt(app, iniFile, kOptsSection, QStringLiteral("Test"), 1)) {
        QString text = QStringLiteral("Unable to save settings");
        if (!app && !iniFile.isEmpty())
            text += QStringLiteral(" in file ") + iniFile + QStringLiteral(".  Is this file Read Only?");
        UtCoreMessageBox(text, QString(), kMbOk | kMbIconWarning);
        return false;
    }
    // The rest is written once: the file, or the registry's file.
    std::optional<CUtProfileBatch> batch;
    std::optional<CRegFlushBatch> regBatch;
    if (app)
        regBatch.emplace();
    else
        batch.emplace(iniFile);
    try {
        if (s == 0 || s == 1)
            StoreGenerations();
        for (const Row &r : kRows) {
            if (r.section == 0 || (s != 0 && s != r.section))
                continue;
            switch (r.special) {
            case Special::None: WriteRow(r, *this, p); break;
            case Special::Reserved: break;
            case Special::DupColours:
                for (int col = 0; col < 4; ++col)
                    for (int n = 1; n <= 8; ++n)
                        p.WriteColour(kOptsSection, QStringLiteral("%1 %2").arg(L1(kDupColourKeys[col])).arg(n),
                                      DupColumn(*this, col)[size_t(n - 1)]);
                break;
            case Special::Slots:
                for (int k = 0; k < 4; ++k) {
                    p.WriteInt(L1(kKindSections[k]), QStringLiteral("Ancestor Generations"), generationSlots[size_t(k)][0]);
                    p.WriteInt(L1(kKindSections[k]), QStringLiteral("Descendant Generations"), generationSlots[size_t(k)][1]);
                }
                break;
            case Special::CondSets: WriteIniFeatures(app, iniFile); break;
            case Special::MarrLine:
                p.WriteInt(kOptsSection, QStringLiteral("Marr Status Line %1").arg(r.index), marrStatusLine[size_t(r.index)]);
                break;
            case Special::ColourTable: WriteColourTable(*this, p); break;
            case Special::Dim: p.WriteInt(kOptsSection, L1(DimKey(r.index)), dims[size_t(r.index)]); break;
            case Special::Titles: WriteTitles(*this, p); break;
            }
        }
    } catch (...) {
        // What was written stays.
    }
    if (regBatch)
        return regBatch->Commit();
    return !batch || batch->Commit();
}

void CTreeOpts::ReadIni(const UtAppProfile *app, const QString &iniFile)
{
    const Place p{app, iniFile};
    for (const Row &r : kRows) {
        switch (r.special) {
        case Special::None: ReadRow(r, *this, p); break;
        case Special::Reserved: break;
        case Special::DupColours: {
            const CTreeOpts builtIn;
            for (int col = 0; col < 4; ++col)
                for (int n = 1; n <= 8; ++n) {
                    QRgb &v = DupColumn(*this, col)[size_t(n - 1)];
                    v = p.Colour(kOptsSection, QStringLiteral("%1 %2").arg(L1(kDupColourKeys[col])).arg(n),
                                 DupColumn(builtIn, col)[size_t(n - 1)]);
                }
            break;
        }
        case Special::Slots:
            for (int k = 0; k < 4; ++k) {
                generationSlots[size_t(k)][0] = p.Int(L1(kKindSections[k]), QStringLiteral("Ancestor Generations"), kAllGenerations);
                generationSlots[size_t(k)][1] = p.Int(L1(kKindSections[k]), QStringLiteral("Descendant Generations"), kAllGenerations);
            }
            LoadGenerations();
            break;
        case Special::CondSets: ReadIniFeatures(app, iniFile); break;
        case Special::MarrLine:
            marrStatusLine[size_t(r.index)] = p.Int(kOptsSection, QStringLiteral("Marr Status Line %1").arg(r.index), r.absent);
            break;
        case Special::ColourTable: ReadColourTable(*this, p); break;
        case Special::Dim: dims[size_t(r.index)] = p.Int(kOptsSection, L1(DimKey(r.index)), DimDefault(r.index)); break;
        case Special::Titles: ReadTitles(*this, p); break;
        }
    }
    fixedOption1 = 1;
    fixedOption2 = true;
    scaledNoChildOffset = 0;
    scaledDupLineWidth = 0;
    scaledDupIndLinkWidth = scaledDupFamLinkWidth = scaledDupHookWidth = 0;
    scaledDupOvalDepth = scaledDupOvalWidth = 0;
    languageId = languageId.trimmed();
    pageXOrigin = std::max(pageXOrigin, 0);
    pageYOrigin = std::max(pageYOrigin, 0);
}

void CTreeOpts::ReadProfile()
{
    ReadIni(UtTheAppProfile(), QString());
}

void CTreeOpts::ReadIniFile(const QString &iniFile)
{
    ReadIni(nullptr, iniFile);
}

bool CTreeOpts::SaveProfileSection(int section)
{
    return WriteIni(UtTheAppProfile(), QString(), section);
}

bool CTreeOpts::WriteIniFile(const QString &iniFile)
{
    return WriteIni(nullptr, iniFile, 0);
}

CTreeOpts &GetDefaultTreeOptions()
{
    // Built-in defaults until the application reads the profile at start.
    static CTreeOpts defaults = [] {
        CTreeOpts o;
        o.SetDefaults(0);
        o.scaling = 10000;
        return o;
    }();
    return defaults;
}

bool LoadDefaultTreeOptions()
{
    if (UtGetProfileInt(UtTheAppProfile(), QString(), kOptsSection, QStringLiteral("Test"), 0) != 1)
        return false;
    GetDefaultTreeOptions().ReadProfile();
    return true;
}
