#include "website/webpackagesettings.h"

#include "website/webbinary.h"
#include "website/webtocitem.h"

#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/engine/newreport.h"

#include <QFile>
#include <QSaveFile>

namespace {

struct WebDefaultColour
{
    const char *label;
    quint32 rgb;   // 0xRRGGBB
    bool flag;
};

const WebDefaultColour kWebDefaultColours[CWebPackageSettings::kColourCount] = {
    {"Text (default)", 0x000000, true},
    {"Background", 0xFFFFFF, false},
    {"Menu Text", 0xECE7E3, true},
    {"Menu Text (cursor over)", 0xECE7E3, true},
    {"Menu Bar", 0x808080, false},
    {"Link", 0x808080, true},
    {"Link (cursor over)", 0x515151, true},
    {"Unused Index Letter", 0xE9E9E9, true},
    {"Footer Link", 0xB1B1B1, true},
    {"Footer Link (cursor over)", 0x808080, true},
    {"Header Text", 0x808080, true},
};

quint32 webRgbToColorRef(quint32 rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

} // namespace

CWebPackageSettings::CWebPackageSettings()
{
    Reset();
}

CWebPackageSettings::~CWebPackageSettings()
{
    ClearTocItems();
}

QString CWebPackageSettings::DefaultColourLabel(int index)
{
    return index >= 0 && index < kColourCount ? QString::fromLatin1(kWebDefaultColours[index].label) : QString();
}

QString CWebPackageSettings::ColourHex(int index) const
{
    const quint32 c = index >= 0 && index < kColourCount ? colours[index].colour : 0;
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

void CWebPackageSettings::ClearTocItems()
{
    qDeleteAll(tocItems);
    tocItems.clear();
}

void CWebPackageSettings::Reset()
{
    version = kVersion;
    omitPrivate = true;
    basicDetailsOnly = true;
    basicDetailsFlag = QStringLiteral("Living");
    basicDetailsLiving = true;
    hidePictures = true;
    hidePrivateFacts = true;
    featureAll = false;
    featuredIds.clear();
    primaryReport = QStringLiteral("Family Group Sheet (for Web, CD or DVD)");
    secondaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    ClearTocItems();
    homeTitle.clear();
    homePicture.clear();
    pictureCaption.clear();
    pictureSizeMode = 0;
    pictureWidth = 640;
    pictureHeight = 480;
    welcomeText.clear();
    welcomeCentred = 0;
    contactPage = 1;
    contactEmail.clear();
    contactAddress.clear();
    statisticsPage = 1;
    headerText.clear();
    logoFile.clear();
    logoMode = 0;
    clickAction = 1;
    maxSizeMode = 0;
    maxWidth = 1000;
    maxHeight = 800;
    animatePopups = true;
    for (int i = 0; i < kColourCount; ++i) {
        colours[i].flag = kWebDefaultColours[i].flag;
        colours[i].colour = webRgbToColorRef(kWebDefaultColours[i].rgb);
        colours[i].label = QString::fromLatin1(kWebDefaultColours[i].label);
    }
    homePageName.clear();
    htmlHeadEnd.clear();
    htmlBodyStart.clear();
    htmlBelowMenu.clear();
    htmlBodyEnd.clear();
}

bool CWebPackageSettings::Load(const QString &path, QString &error)
{
    error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    CWebBinReader in(file, kVersion);
    if (quint32(in.Int()) != kMagic || in.Failed())
        return false;
    const int v = in.Int();
    if (in.Failed())
        return false;
    if (v <= 0 || v > kVersion) {
        error = QStringLiteral("This file was created by a more recent version of Lindorel.  It cannot be opened with this version.");
        return false;
    }
    version = v;
    in.SetVersion(v);

    omitPrivate = in.Bool();
    basicDetailsOnly = in.Bool();
    basicDetailsFlag = in.String();
    hidePictures = v >= 2 ? in.Bool() : false;
    hidePrivateFacts = v >= 8 ? in.Bool() : false;

    featureAll = in.Bool();
    if (!featureAll) {
        in.Int();
        in.Int();
        const qint32 n = in.Int();
        if (n < 0 || n > 10'000'000)
            return false;
        for (qint32 i = 0; i < n && !in.Failed(); ++i)
            featuredIds.append(in.Int());
    } else {
        featuredIds.clear();
    }

    primaryReport = in.String();
    secondaryReport = in.String();

    const qint32 items = in.Int();
    if (items < 0 || items > 1'000'000)
        return false;
    for (qint32 i = 0; i < items && !in.Failed(); ++i) {
        const int kind = in.Int();
        CWebTocItem *item = CWebTocItem::Create(kind);
        // A kind outside 1-8 is damage: the fields after the list could not
        // be found again, so the file is refused instead of misread.
        if (!item)
            return false;
        item->Read(in, v);
        tocItems.append(item);
    }

    homeTitle = in.String();
    homePicture = in.String();
    pictureCaption = in.String();
    if (v >= 3) {
        pictureSizeMode = in.Int();
        pictureWidth = in.Int();
        pictureHeight = in.Int();
    } else {
        pictureSizeMode = 1;
        pictureWidth = 0;
        pictureHeight = 0;
    }

    welcomeText = in.String();
    welcomeCentred = in.Bool() ? 1 : 0;
    contactPage = in.Bool() ? 1 : 0;
    contactEmail = in.String();
    contactAddress = in.String();
    statisticsPage = in.Bool() ? 1 : 0;

    headerText = in.String();
    logoFile = in.String();
    logoMode = in.Int();

    if (v >= 3) {
        clickAction = in.Int();
        maxSizeMode = in.Int();
        maxWidth = in.Int();
        maxHeight = in.Int();
        animatePopups = in.Bool();
    } else {
        clickAction = 1;
        maxSizeMode = 0;
        maxWidth = 1000;
        maxHeight = 800;
        animatePopups = true;
    }

    const int stored = v >= 3 ? kColourCount : kColourCount - 1;
    for (int i = 0; i < stored; ++i)
        colours[i].colour = quint32(in.Int());
    if (stored < kColourCount)
        colours[10].colour = colours[4].colour;

    homePageName = in.String();
    if (v < 7)
        in.String();
    htmlHeadEnd = in.String();
    htmlBodyStart = in.String();
    htmlBelowMenu = in.String();
    htmlBodyEnd = in.String();
    basicDetailsLiving = v >= 10 ? in.Bool() : true;
    if (v >= 11) {
        primaryOptionsText = in.String();
        secondaryOptionsText = in.String();
    } else {
        primaryOptionsText.clear();
        secondaryOptionsText.clear();
    }
    return !in.Failed();
}

bool CWebPackageSettings::Save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    CWebBinWriter out(file);
    out.Int(qint32(kMagic));
    out.Int(kVersion);
    out.Bool(omitPrivate);
    out.Bool(basicDetailsOnly);
    out.String(basicDetailsFlag);
    out.Bool(hidePictures);
    out.Bool(hidePrivateFacts);
    out.Bool(featureAll);
    if (!featureAll) {
        out.Int(0);
        out.Int(0);
        out.Int(qint32(featuredIds.size()));
        for (int id : featuredIds)
            out.Int(id);
    }
    out.String(primaryReport);
    out.String(secondaryReport);
    // An item of an unknown kind ends the list, so the count covers only those before it.
    qint32 n = 0;
    while (n < tocItems.size() && tocItems.at(n) && tocItems.at(n)->kind >= 1 && tocItems.at(n)->kind <= 8)
        ++n;
    out.Int(n);
    for (qint32 i = 0; i < n; ++i) {
        out.Int(tocItems.at(i)->kind);
        tocItems.at(i)->Write(out);
    }
    out.String(homeTitle);
    out.String(homePicture);
    out.String(pictureCaption);
    out.Int(pictureSizeMode);
    out.Int(pictureWidth);
    out.Int(pictureHeight);
    out.String(welcomeText);
    out.Byte(welcomeCentred ? 1 : 0);
    out.Byte(contactPage ? 1 : 0);
    out.String(contactEmail);
    out.String(contactAddress);
    out.Byte(statisticsPage ? 1 : 0);
    out.String(headerText);
    out.String(logoFile);
    out.Int(logoMode);
    out.Int(clickAction);
    out.Int(maxSizeMode);
    out.Int(maxWidth);
    out.Int(maxHeight);
    out.Bool(animatePopups);
    for (const CWebColourEntry &c : colours)
        out.Int(qint32(c.colour));
    out.String(homePageName);
    out.String(htmlHeadEnd);
    out.String(htmlBodyStart);
    out.String(htmlBelowMenu);
    out.String(htmlBodyEnd);
    out.Bool(basicDetailsLiving);
    out.String(primaryOptionsText);
    out.String(secondaryOptionsText);
    if (out.Failed())
        return false;
    return file.commit();
}

// True when the record carries the flag of that flag type.
bool WebRecordHasFlag(const CDataNode *record, const CTypeNode *flagType)
{
    if (!record || !flagType)
        return false;
    const CDataNode *flags = record->FindChild(TypeId::Flags);
    for (const CDataNode *c = flags ? flags->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        if (c->GetFieldType() == flagType)
            return true;
    }
    return false;
}

int CWebPackageSettings::CountTreatedAsLiving(int thisYear) const
{
    if (!basicDetailsLiving)
        return 0;
    const CTypeNode *privateFlag = FindFlagType(QStringLiteral("Private"), true);
    const CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    int count = 0;
    for (const CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        const auto *ind = dynamic_cast<const CIndRec *>(r);
        if (ind && !ind->IsDeleted() && !(omitPrivate && WebRecordHasFlag(ind, privateFlag)) &&
            RptIsProbablyLiving(ind, thisYear))
            ++count;
    }
    return count;
}

void CWebPackageSettings::BuildFeaturedList(QList<CIndRec *> &out) const
{
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        r->ClearFlag(kFeaturedMark);
    const CTypeNode *privateFlag = FindFlagType(QStringLiteral("Private"), true);
    auto excluded = [&](const CDataNode *r) { return omitPrivate && WebRecordHasFlag(r, privateFlag); };
    if (featureAll) {
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            auto *ind = dynamic_cast<CIndRec *>(r);
            if (!ind || ind->IsDeleted() || excluded(ind))
                continue;
            ind->SetFlag(kFeaturedMark);
            out.append(ind);
        }
        return;
    }
    for (int id : featuredIds) {
        auto *ind = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
        if (!ind || ind->IsDeleted() || excluded(ind) || out.contains(ind))
            continue;
        ind->SetFlag(kFeaturedMark);
        out.append(ind);
    }
}
