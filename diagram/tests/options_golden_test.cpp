// Diagram options field by field: for every option, which sections copy it,
// which sections reset it (and to what), and how much work a change of it
// needs, kept as text in tests/data/options so that a dropped or misfiled
// field shows as a diff. The same for the six features of a feature set.
// Set LINDOREL_UPDATE_GOLDEN=1 to write the files anew after a deliberate
// change.

#include "diagram/options/treeopts.h"

#include "core/stdiofile.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include "testing/golden.h"

#include <gtest/gtest.h>

namespace {

// Changes a value to one that no default uses; Text shows it.
void Bump(int &v) { v = v * 3 + 7; }
void Bump(unsigned &v) { v ^= 0x00A5A5A5u; }
void Bump(bool &v) { v = !v; }
void Bump(float &v) { v = v * 2 + 1.5f; }
void Bump(QString &v) { v += QStringLiteral("~x"); }
void Bump(CTreeColour &c)
{
    Bump(c.colour);
    Bump(c.transparent);
}
void Bump(CTO_CondSetList &l) { l.ApplyFeaturePreset(5, -1); }
void Bump(CTreeTitleOpts &t)
{
    t.frame = Rect(t.frame.left + 10, t.frame.top + 300, t.frame.right + 200, t.frame.bottom + 20);
    t.text.SetText(t.text.Text() + QStringLiteral("~x"));
    t.marginT = t.marginT * 3 + 7;
    t.fillStyle = 1 - t.fillStyle;
    t.font += QStringLiteral("~x");
}
template <class T, size_t N>
void Bump(std::array<T, N> &a)
{
    for (T &v : a)
        Bump(v);
}

QString Text(int v) { return QString::number(v); }
QString Text(unsigned v) { return QString::number(v, 16); }
QString Text(bool v) { return v ? QStringLiteral("T") : QStringLiteral("F"); }
QString Text(float v) { return QString::number(double(v)); }
QString Text(const QString &v) { return u'"' + v + u'"'; }
QString Text(const CTreeColour &c)
{
    return QStringLiteral("{%1 %2 %3 %4 %5 %6}")
        .arg(c.kind).arg(c.colour, 0, 16).arg(QLatin1String(c.name)).arg(Text(c.mayBeTransparent))
        .arg(Text(c.transparent)).arg(Text(c.thirdFlag));
}
QString Text(const CTreeTitleOpts &t)
{
    return QStringLiteral("{%1,%2,%3,%4 \"%5\" %6 %7 \"%8\"}")
        .arg(t.frame.left).arg(t.frame.top).arg(t.frame.right).arg(t.frame.bottom)
        .arg(t.text.Text()).arg(t.marginT).arg(t.fillStyle).arg(t.font);
}
QString Text(const CTO_CondSetList &l)
{
    QStringList types;
    for (const auto &s : l.sets)
        types << QString::number(s->Type());
    return u'[' + types.join(u',') + u']';
}
template <class T, size_t N>
QString Text(const std::array<T, N> &a)
{
    QStringList parts;
    for (const T &v : a)
        parts << Text(v);
    return u'(' + parts.join(u' ') + u')';
}

struct OptRow
{
    QString name;
    std::function<void(CTreeOpts &)> bump;
    std::function<QString(const CTreeOpts &)> text;
};

#define OPT_ROW(member) \
    OptRow{QStringLiteral(#member), [](CTreeOpts &o) { Bump(o.member); }, [](const CTreeOpts &o) { return Text(o.member); }}

std::vector<OptRow> OptionRows()
{
    std::vector<OptRow> rows = {
        OPT_ROW(scaling), OPT_ROW(contents), OPT_ROW(dnaMode), OPT_ROW(customKind), OPT_ROW(fixedLayout),
        OPT_ROW(spouseOption), OPT_ROW(special), OPT_ROW(orientation), OPT_ROW(alignment), OPT_ROW(styleRels),
        OPT_ROW(forkAncs), OPT_ROW(forkAncsExc), OPT_ROW(centreDescsAndSpouses), OPT_ROW(background),
        OPT_ROW(bkgPicLayout), OPT_ROW(bkgPicPath), OPT_ROW(bkgPicTransparency), OPT_ROW(boundaries),
        OPT_ROW(relationshipDescriptions), OPT_ROW(relTextFont), OPT_ROW(relTextCol), OPT_ROW(duplicateLine),
        OPT_ROW(spouseLayout), OPT_ROW(expandSiblingBranches), OPT_ROW(ancGens), OPT_ROW(descGens),
        OPT_ROW(showExpansionButtons), OPT_ROW(useDuplicatesWithSpouses), OPT_ROW(centreDiagramRoot),
        OPT_ROW(centreSubTreeRoots), OPT_ROW(fixedOption1), OPT_ROW(fixedOption2), OPT_ROW(soleAncsNearParents),
        OPT_ROW(incPrivateNotes), OPT_ROW(removeBrackets), OPT_ROW(noChildMark), OPT_ROW(noChildBachelor),
        OPT_ROW(noChildColour), OPT_ROW(noChildThickness), OPT_ROW(noChildOffset), OPT_ROW(scaledNoChildOffset),
        OPT_ROW(numSpouses), OPT_ROW(numSpousesFont), OPT_ROW(numSpousesCol), OPT_ROW(numSibs),
        OPT_ROW(numSibsFont), OPT_ROW(numSibsCol),
        OPT_ROW(dupsCheckFor), OPT_ROW(dupsAutoClose), OPT_ROW(dupsShowLinks), OPT_ROW(dupsFamLinks),
        OPT_ROW(dupsHooks), OPT_ROW(dupsIncRems), OPT_ROW(dupsIncProxies), OPT_ROW(dupsFlaredCurves),
        OPT_ROW(dupsRibbons), OPT_ROW(dupLineWidth), OPT_ROW(scaledDupLineWidth), OPT_ROW(dupIndLinkWidth),
        OPT_ROW(scaledDupIndLinkWidth), OPT_ROW(dupFamLinkWidth), OPT_ROW(scaledDupFamLinkWidth),
        OPT_ROW(dupHookWidth), OPT_ROW(scaledDupHookWidth), OPT_ROW(dupIndCurve), OPT_ROW(dupFamCurve),
        OPT_ROW(dupHookCurve), OPT_ROW(dupIndCols), OPT_ROW(dupFamCols), OPT_ROW(dupIndLine), OPT_ROW(dupIndFill),
        OPT_ROW(dupFamLine), OPT_ROW(dupFamFill), OPT_ROW(dupOvalDepth), OPT_ROW(scaledDupOvalDepth),
        OPT_ROW(dupOvalWidth), OPT_ROW(scaledDupOvalWidth),
        OPT_ROW(limitOverhang), OPT_ROW(overhangGens), OPT_ROW(keepFirstChildNear), OPT_ROW(generationSlots),
        OPT_ROW(relsCountDownFromTop),
        OPT_ROW(printLandscape), OPT_ROW(printBlackWhite), OPT_ROW(printBackground), OPT_ROW(useAltPrintStripes),
        OPT_ROW(neverPrintExpansionButtons), OPT_ROW(printerDefaultLineThickness), OPT_ROW(showPageLines),
        OPT_ROW(showPageNos), OPT_ROW(pageXOrigin), OPT_ROW(pageYOrigin), OPT_ROW(marginBottom),
        OPT_ROW(marginLeft), OPT_ROW(marginRight), OPT_ROW(marginTop), OPT_ROW(dottedLine),
        OPT_ROW(checkPrinterPageBoundaries),
        OPT_ROW(boxFont), OPT_ROW(textScheme), OPT_ROW(textSchemeType),
        OPT_ROW(pictureIndex), OPT_ROW(pictureLayout), OPT_ROW(useBoxHeight), OPT_ROW(picFrame), OPT_ROW(picWrap),
        OPT_ROW(pictureStretchToFit), OPT_ROW(pictureAncestors), OPT_ROW(pictureDescendants),
        OPT_ROW(pictureSpouses), OPT_ROW(pictureDuplicates), OPT_ROW(pictureProxies), OPT_ROW(pictureSilhouette),
        OPT_ROW(pictureIncludeOle), OPT_ROW(pictureMarginsMidOnly),
        OPT_ROW(featureRules),
        OPT_ROW(lineThickness), OPT_ROW(dottedLineThickness), OPT_ROW(xingLineType), OPT_ROW(marrStatusLine),
        OPT_ROW(proxyBoxes), OPT_ROW(proxySpouseBoxes), OPT_ROW(proxyIfExpBranch), OPT_ROW(proxyIfOffset),
        OPT_ROW(proxyIfOffsetAmt), OPT_ROW(proxyIfSib), OPT_ROW(proxyIfSibAndOffset),
        OPT_ROW(proxyIfSibAndOffsetAmt), OPT_ROW(proxyIfWrongSibOrder),
        OPT_ROW(scaledDims), OPT_ROW(logicalDpi), OPT_ROW(dimsExcPics),
        OPT_ROW(languageId), OPT_ROW(markUntransNotesEtc),
    };
    for (int i = 0; i < 12; ++i)
        rows.push_back({QStringLiteral("colours[%1]").arg(i), [i](CTreeOpts &o) { Bump(o.colours[size_t(i)]); },
                        [i](const CTreeOpts &o) { return Text(o.colours[size_t(i)]); }});
    for (int i = 0; i < kDimCount; ++i)
        rows.push_back({QStringLiteral("dims[%1]").arg(i), [i](CTreeOpts &o) { Bump(o.dims[size_t(i)]); },
                        [i](const CTreeOpts &o) { return Text(o.dims[size_t(i)]); }});
    for (int i = 0; i < 4; ++i)
        rows.push_back({QStringLiteral("titles[%1]").arg(i), [i](CTreeOpts &o) { Bump(o.titles[size_t(i)]); },
                        [i](const CTreeOpts &o) { return Text(o.titles[size_t(i)]); }});
    return rows;
}

#undef OPT_ROW

const int kSections[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17};

QString FieldReport()
{
    QString out;
    const std::vector<OptRow> rows = OptionRows();
    for (const OptRow &row : rows) {
        QStringList copied, reset;
        for (int s : kSections) {
            CTreeOpts src, dst;
            row.bump(src);
            dst.CopySection(src, s);
            if (row.text(dst) == row.text(src))
                copied << QString::number(s);
            CTreeOpts o;
            row.bump(o);
            const QString bumped = row.text(o);
            o.SetDefaults(s);
            if (row.text(o) != bumped)
                reset << QStringLiteral("%1:%2").arg(s).arg(row.text(o));
        }
        QStringList levels;
        for (const bool customKind : {false, true}) {
            CTreeOpts a, b;
            a.customKind = b.customKind = customKind;
            row.bump(b);
            levels << QString::number(b.CompareForRebuild(a));
        }
        CTreeOpts fresh;
        out += row.name + QStringLiteral(" new=") + row.text(fresh) + QStringLiteral(" copy=") + copied.join(u',')
            + QStringLiteral(" reset=") + reset.join(u',') + QStringLiteral(" level=") + levels.join(u'/') + u'\n';
    }
    // Every option changed at once, then one section reset.
    for (int s : kSections) {
        CTreeOpts o;
        for (const OptRow &row : rows)
            row.bump(o);
        o.SetDefaults(s);
        QStringList values;
        for (const OptRow &row : rows)
            values << row.text(o);
        out += QStringLiteral("all bumped, reset %1: ").arg(s) + values.join(u' ') + u'\n';
    }
    return out;
}

// Which options the two stored forms keep: each option changed alone,
// written to an INI file and to the options block, read back into fresh
// options. An option left out of the stored forms shows as F.
QString StoredReport()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("options.ini"));
    QString out;
    for (const OptRow &row : OptionRows()) {
        CTreeOpts src;
        src.SetDefaults(0);
        row.bump(src);
        QFile::remove(file);
        src.WriteIniFile(file);
        CTreeOpts fromIni;
        fromIni.ReadIniFile(file);

        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            CUtStdioFile f(&buffer);
            src.WriteBinary(f);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile f(&buffer);
        CTreeOpts fromBlock;
        fromBlock.ReadBinary(f, kTreeOptsBinaryVersion);
        out += row.name + QStringLiteral(" ini=") + Text(row.text(fromIni) == row.text(src))
            + QStringLiteral(" block=") + Text(row.text(fromBlock) == row.text(src)) + u'\n';
    }
    return out;
}

// The feature set: which kinds copy, compare and merge each member.
struct FeatRow
{
    QString name;
    std::function<void(CTO_AccentSet &)> bump;
    std::function<QString(const CTO_AccentSet &)> text;
};

#define FEAT_ROW(member) \
    FeatRow{QStringLiteral(#member), [](CTO_AccentSet &s) { Bump(s.member); }, \
            [](const CTO_AccentSet &s) { return Text(s.member); }}

QString FeatureReport()
{
    const std::vector<FeatRow> rows = {
        FEAT_ROW(enabled), FEAT_ROW(textColour), FEAT_ROW(fillColour), FEAT_ROW(noFill), FEAT_ROW(lineColour),
        FEAT_ROW(lineWidth), FEAT_ROW(lineType), FEAT_ROW(boxShape), FEAT_ROW(cornerSize), FEAT_ROW(indentXChoice),
        FEAT_ROW(indentYChoice), FEAT_ROW(shadowPosition), FEAT_ROW(shadowColour), FEAT_ROW(shadowSize),
        FEAT_ROW(iconPath), FEAT_ROW(iconDpi), FEAT_ROW(cornerRadius), FEAT_ROW(cornerDiameter), FEAT_ROW(indentX),
        FEAT_ROW(indentY), FEAT_ROW(shadowScaled), FEAT_ROW(made),
    };
    QString out;
    for (const FeatRow &row : rows) {
        CTO_AccentSet base;
        base.enabled.fill(true);
        QStringList copyKinds, sameKinds, stateKinds;
        for (int k = 0; k < kFeatCount; ++k) {
            CTO_AccentSet src = base, dst = base;
            row.bump(src);
            dst.CopyFeature(src, k);
            if (row.text(dst) == row.text(src))
                copyKinds << QString::number(k);
            if (!src.SameFeature(base, k))
                sameKinds << QString::number(k);
            if (!src.SameFeatureState(base, k))
                stateKinds << QString::number(k);
        }
        CTO_AccentSet src = base, dst;
        row.bump(src);
        dst.CopyFrom(&src);
        const bool copied = row.text(dst) == row.text(src);
        CTO_AccentSet bumped;
        row.bump(bumped);
        const QString before = row.text(bumped);
        bumped.Init();
        CTO_AccentSet plain;
        out += row.name + QStringLiteral(" new=") + row.text(plain) + QStringLiteral(" copyFrom=") + Text(copied)
            + QStringLiteral(" copyFeature=") + copyKinds.join(u',') + QStringLiteral(" differs=")
            + sameKinds.join(u',') + QStringLiteral(" stateDiffers=") + stateKinds.join(u',')
            + QStringLiteral(" equals=") + Text(src.Equals(base)) + QStringLiteral(" init=")
            + Text(row.text(bumped) != before) + u'\n';
    }
    return out;
}

#undef FEAT_ROW

void CompareWithGolden(const QString &actual, const QString &name)
{
    LindorelTest::CompareWithGoldenFile(actual, QStringLiteral(LINDOREL_TEST_DATA_DIR "/options/") + name, name);
}

} // namespace

TEST(TreeOptsFields, CopyResetAndCompare_PerField)
{
    CompareWithGolden(FieldReport(), QStringLiteral("treeopts-fields.txt"));
}

TEST(TreeOptsFields, FeatureSet_PerField)
{
    CompareWithGolden(FeatureReport(), QStringLiteral("accentset-fields.txt"));
}

// A new option that neither stored form keeps (or one form only) shows here.
TEST(TreeOptsFields, StoredForms_PerField)
{
    CompareWithGolden(StoredReport(), QStringLiteral("treeopts-stored.txt"));
}
