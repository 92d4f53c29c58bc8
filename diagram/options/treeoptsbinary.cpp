// The diagram options block of diagram and chart files. The writer always
// writes the newest layout; the reader takes any version from 1 and gives the
// fields an older version lacks their values of that time. Every count read
// from the file is checked against the bytes left before anything is made,
// so a damaged block is refused instead of growing without end.

#include "diagram/options/treeopts.h"
#include "diagram/options/treeoptsfields_p.h"

#include "core/geometry.h"
#include "core/stdiofile.h"
#include "core/uterror.h"

using namespace TreeOptsStore;

namespace {

// The smallest body of a condition set after its type code.
constexpr qint64 kMinCondSetBody = 4;   // a generation set of count 0; the others are longer

bool WriteColour(CUtStdioFile &f, QRgb c)
{
    return f.WriteUInt32(ToColorRef(c));
}

QRgb ReadColour(CUtStdioFile &f)
{
    return FromColorRef(f.ReadUInt32());
}

} // namespace

// ---------------------------------------------------------------- feature sets

bool CTO_AccentSet::WriteBinary(CUtStdioFile &f) const
{
    for (bool e : enabled)
        f.WriteByte(e ? 1 : 0);
    WriteColour(f, textColour);
    WriteColour(f, fillColour);
    f.WriteByte(noFill ? 1 : 0);
    WriteColour(f, lineColour);
    f.WriteInt32(lineWidth);
    f.WriteInt32(lineType);
    f.WriteInt32(boxShape);
    f.WriteInt32(cornerSize);
    f.WriteInt32(indentXChoice);
    f.WriteInt32(indentYChoice);
    f.WriteInt32(shadowPosition);
    WriteColour(f, shadowColour);
    f.WriteInt32(shadowSize);
    f.WriteInt32(iconDpi);
    f.WriteCountedString(iconPath);
    return f.WriteOk();
}

void CTO_AccentSet::ReadBinary(CUtStdioFile &f)
{
    Init();
    for (bool &e : enabled)
        e = f.ReadByte() != 0;
    textColour = ReadColour(f);
    fillColour = ReadColour(f);
    noFill = f.ReadByte() != 0;
    lineColour = ReadColour(f);
    lineWidth = f.ReadInt32();
    lineType = f.ReadInt32();
    boxShape = f.ReadInt32();
    cornerSize = f.ReadInt32();
    indentXChoice = f.ReadInt32();
    indentYChoice = f.ReadInt32();
    shadowPosition = f.ReadInt32();
    shadowColour = ReadColour(f);
    shadowSize = f.ReadInt32();
    iconDpi = f.ReadInt32();
    f.ReadCountedString(&iconPath);
}

bool CTO_CondSet::WriteBinary(CUtStdioFile &f) const
{
    f.WriteInt32(m_type);
    switch (m_type) {
    case kCondDefault: static_cast<const CTO_CondSetDef *>(this)->features.WriteBinary(f); break;
    case kCondBox: {
        auto *b = static_cast<const CTO_CondSetBox *>(this);
        for (bool e : b->typeEnabled)
            f.WriteByte(e ? 1 : 0);
        for (size_t t = 0; t < b->typeEnabled.size(); ++t)
            if (b->typeEnabled[t])
                b->features[t].WriteBinary(f);
        break;
    }
    case kCondSex:
        for (const CTO_AccentSet &set : static_cast<const CTO_CondSetSex *>(this)->features)
            set.WriteBinary(f);
        break;
    case kCondGen: {
        auto *g = static_cast<const CTO_CondSetGen *>(this);
        f.WriteInt32(g->GetCount());
        for (int i = 0; i < g->GetCount(); ++i)
            g->features[size_t(i)].WriteBinary(f);
        break;
    }
    case kCondFlag: {
        auto *fl = static_cast<const CTO_CondSetFlg *>(this);
        f.WriteInt32(qint32(fl->flags.size()));
        f.WriteByte(fl->hasConflict ? 1 : 0);
        for (const auto &flag : fl->flags) {
            flag->WriteBinary(f);
            f.WriteCountedString(flag->flagName);
        }
        if (fl->hasConflict)
            fl->conflict.WriteBinary(f);
        break;
    }
    case kCondExpr: {
        auto *e = static_cast<const CTO_CondSetExpr *>(this);
        f.WriteCountedString(e->ExpressionText());
        e->features.WriteBinary(f);
        break;
    }
    default: break;
    }
    return f.WriteOk();
}

void CTO_CondSet::ReadBinary(CUtStdioFile &f, int)
{
    switch (m_type) {
    case kCondDefault: static_cast<CTO_CondSetDef *>(this)->features.ReadBinary(f); break;
    case kCondBox: {
        auto *b = static_cast<CTO_CondSetBox *>(this);
        for (bool &e : b->typeEnabled)
            e = f.ReadByte() != 0;
        for (size_t t = 0; t < b->typeEnabled.size(); ++t)
            if (b->typeEnabled[t])
                b->features[t].ReadBinary(f);
        break;
    }
    case kCondSex:
        for (CTO_AccentSet &set : static_cast<CTO_CondSetSex *>(this)->features)
            set.ReadBinary(f);
        break;
    case kCondGen: {
        auto *g = static_cast<CTO_CondSetGen *>(this);
        const qint32 n = f.ReadInt32();
        if (n < 0 || n > 10)
            UtThrowError();
        for (int i = 0; i < n; ++i)
            g->features[size_t(i)].ReadBinary(f);
        g->SetCount(n);
        break;
    }
    case kCondFlag: {
        auto *fl = static_cast<CTO_CondSetFlg *>(this);
        fl->flags.clear();
        const qint32 n = f.ReadInt32();
        fl->hasConflict = f.ReadByte() != 0;
        // Each flag set takes a feature-set record and a counted name.
        if (n < 0 || n > f.BytesLeft() / (CTO_AccentSet::kMinBinarySize + 4))
            UtThrowError();
        for (qint32 i = 0; i < n; ++i) {
            auto flag = std::make_unique<CTO_AccentSetFlg>();
            flag->ReadBinary(f);
            f.ReadCountedString(&flag->flagName);
            fl->flags.push_back(std::move(flag));
        }
        if (fl->hasConflict)
            fl->conflict.ReadBinary(f);
        break;
    }
    case kCondExpr: {
        auto *e = static_cast<CTO_CondSetExpr *>(this);
        QString text;
        f.ReadCountedString(&text);
        e->SetExpression(text);
        e->features.ReadBinary(f);
        break;
    }
    default: UtThrowError();
    }
}

// ---------------------------------------------------------------- the options

bool CTreeOpts::WriteBinaryFeatures(CUtStdioFile &f) const
{
    const auto &sets = featureRules.sets;
    f.WriteInt32(qint32(sets.size()));
    for (const auto &s : sets)
        s->WriteBinary(f);
    return f.WriteOk();
}

void CTreeOpts::ReadBinaryFeatures(CUtStdioFile &f, int version)
{
    ClearConditionSets();
    try {
        const qint32 count = f.ReadInt32();
        // Every set is at least its type code and the smallest body.
        if (count < 1 || count > f.BytesLeft() / (4 + kMinCondSetBody))
            UtThrowError();
        for (qint32 i = 0; i + 1 < count; ++i) {
            std::unique_ptr<CTO_CondSet> set = CreateConditionSet(f.ReadInt32());
            if (!set)
                UtThrowError();
            set->ReadBinary(f, version);
            featureRules.AddBeforeDefault(std::move(set));
        }
        if (f.ReadInt32() != kCondDefault)
            UtThrowError();
        featureRules.Default().ReadBinary(f, version);
    } catch (...) {
        ClearConditionSets();
        featureRules.Default().Reset();
        throw;
    }
}

bool CTreeOpts::WriteBinary(CUtStdioFile &f) const
{
    const_cast<CTreeOpts *>(this)->StoreGenerations();
    for (const Row &r : kRows) {
        switch (r.special) {
        case Special::None:
            switch (r.bin) {
            case Bin::None: break;
            case Bin::Int32:
                if (r.c)
                    WriteColour(f, this->*r.c);
                else
                    f.WriteInt32(this->*r.i);
                break;
            case Bin::Byte: f.WriteByte((r.b ? (this->*r.b) : (this->*r.i) != 0) ? 1 : 0); break;
            case Bin::String: f.WriteCountedString(this->*r.s); break;
            case Bin::Font: f.WriteLogFont(ParseFont(this->*r.s)); break;
            }
            break;
        case Special::Reserved: f.WriteByte(0); break;
        case Special::DupColours:
            for (int col = 0; col < 4; ++col)
                for (QRgb c : DupColumn(*this, col))
                    WriteColour(f, c);
            break;
        case Special::Slots:
            for (const auto &slot : generationSlots) {
                f.WriteInt32(slot[0]);
                f.WriteInt32(slot[1]);
            }
            break;
        case Special::CondSets: WriteBinaryFeatures(f); break;
        case Special::MarrLine: f.WriteInt32(marrStatusLine[size_t(r.index)]); break;
        case Special::ColourTable:
            for (const CTreeColour &c : colours) {
                WriteColour(f, c.colour);
                f.WriteByte(c.transparent ? 1 : 0);
            }
            break;
        case Special::Dim: f.WriteInt32(dims[size_t(r.index)]); break;
        case Special::Titles: break;   // not in the block
        }
    }
    return f.WriteOk();
}

void CTreeOpts::ReadBinary(CUtStdioFile &f, int version)
{
    if (version < 1 || version > kTreeOptsBinaryVersion)
        UtThrowError();
    for (const Row &r : kRows) {
        if (r.bin == Bin::None && r.special != Special::Reserved && r.special != Special::DupColours
            && r.special != Special::Slots && r.special != Special::CondSets && r.special != Special::MarrLine
            && r.special != Special::ColourTable && r.special != Special::Dim)
            continue;
        if (version < r.since) {
            if (r.older == kKeep)
                continue;
            if (r.special == Special::MarrLine)
                marrStatusLine[size_t(r.index)] = r.older;
            else if (r.special == Special::Dim)
                dims[size_t(r.index)] = r.older;
            else if (r.b)
                this->*r.b = r.older != 0;
            else if (r.i)
                this->*r.i = r.older;
            else if (r.s)
                (this->*r.s).clear();
            continue;
        }
        switch (r.special) {
        case Special::None:
            switch (r.bin) {
            case Bin::None: break;
            case Bin::Int32:
                if (r.c)
                    this->*r.c = ReadColour(f);
                else
                    this->*r.i = f.ReadInt32();
                break;
            case Bin::Byte:
                if (r.b)
                    this->*r.b = f.ReadByte() != 0;
                else
                    this->*r.i = f.ReadByte() != 0 ? 1 : 0;
                break;
            case Bin::String: f.ReadCountedString(&(this->*r.s)); break;
            case Bin::Font: {
                LogFont font;
                f.ReadLogFont(&font);
                this->*r.s = UtFormatLogFont(font);
                break;
            }
            }
            break;
        case Special::Reserved: f.ReadByte(); break;
        case Special::DupColours:
            for (int col = 0; col < 4; ++col)
                for (QRgb &c : DupColumn(*this, col))
                    c = ReadColour(f);
            break;
        case Special::Slots:
            for (auto &slot : generationSlots) {
                slot[0] = f.ReadInt32();
                slot[1] = f.ReadInt32();
            }
            LoadGenerations();
            break;
        case Special::CondSets: ReadBinaryFeatures(f, version); break;
        case Special::MarrLine: marrStatusLine[size_t(r.index)] = f.ReadInt32(); break;
        case Special::ColourTable: {
            // Version 1 knew the first 11 entries; the last keeps its value.
            const size_t n = version == 1 ? colours.size() - 1 : colours.size();
            for (size_t i = 0; i < n; ++i) {
                colours[i].colour = ReadColour(f);
                colours[i].transparent = f.ReadByte() != 0;
            }
            break;
        }
        case Special::Dim: dims[size_t(r.index)] = f.ReadInt32(); break;
        case Special::Titles: break;
        }
    }
    if (scaling <= 0)
        scaling = 10000;
    fixedOption1 = 1;
    fixedOption2 = true;
}
