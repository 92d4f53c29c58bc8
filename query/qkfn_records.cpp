// Function bodies that reach records and fields: names, ids and types of
// records, fields by path, link and media counts, keywords, named lists, flags,
// the sex texts and the date warnings.

#include "query/qkfn_p.h"
#include "query/qkfilter.h"

#include "model/facts/facttype.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "model/records/plarec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

#include <cmath>

namespace QkFn {

namespace {

// Record-type letters by record kind 0-11.
constexpr char16_t kQkRecordKindLetters[] = u"IFNSRUBOPETH";

// Links below node (node included) that point at target.
int QkCountLinksBelow(const CDataNode *node, const CDataNode *target)
{
    int count = 0;
    if (node->GetLinkedRecord() == target && target)
        ++count;
    for (const CDataNode *ch = node->GetFirstChild(); ch; ch = ch->GetNextSibling())
        count += QkCountLinksBelow(ch, target);
    return count;
}

// The node a path text reaches from item (GetField, GetFieldText); null when the
// text is empty or does not parse, or the item is not where the path starts.
CDataNode *QkEvaluatePathText(CDataNode *item, const QString &text, int *format)
{
    if (!item || text.isEmpty())
        return nullptr;
    CDataRefPath path;
    bool ok = false;
    if (text.size() >= 2 && text[0] == u'%' && text[1] == u'~')
        ok = CDataRefPath::ParseWithShortcuts(path, text, item->GetFieldType());
    else
        ok = path.Parse(text);
    if (!ok || path.IsEmpty())
        return nullptr;
    if (format)
        *format = path.GetFormatCode();
    return path.Evaluate(item, true, 0, nullptr, false);
}

CDataNode *QkEvaluateFieldPath(const CQkExpr &n, const CQkEvalContext &c, int *format)
{
    CDataNode *item = Arg(n, 0).GetItem(c);
    const CDataRefPath *path = Arg(n, 1).GetFieldPath();
    if (!item || !path || path->IsEmpty())
        return nullptr;
    if (format)
        *format = path->GetFormatCode();
    return path->Evaluate(item, true, 0, nullptr, false);
}

CObjRec *QkMediaRecordArg(const CQkExpr &n, int i, const CQkEvalContext &c)
{
    return dynamic_cast<CObjRec *>(Arg(n, i).GetMediaRecord(c));
}

CMediaObject *QkMediaArg(const CQkExpr &n, int i, const CQkEvalContext &c)
{
    return dynamic_cast<CMediaObject *>(Arg(n, i).GetItem(c));
}

} // namespace

CIndRec *IndArg(const CQkExpr &node, int i, const CQkEvalContext &c)
{
    return AsIndRec(Arg(node, i).GetIndividual(c));
}

void Name(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (CDataNode *ind = Arg(n, 0).GetIndividual(c))
        ind->GetFieldText(o.text, o.textSize, 0);
}

void RecordName(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (CDataNode *rec = Arg(n, 0).GetRecord(c))
        rec->GetFieldText(o.text, o.textSize, 0);
}

void RecordType(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    auto *rec = static_cast<CRecordNode *>(Arg(n, 0).GetRecord(c));
    const int kind = rec ? rec->GetRecordKind() : -1;
    if (kind >= 0 && kind < 12 && o.textSize > 1)
        o.text = QString(QChar(kQkRecordKindLetters[kind]));
}

void RecordId(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (auto *rec = static_cast<CRecordNode *>(Arg(n, 0).GetRecord(c)))
        SetInt(o, rec->GetRecordId());
}

void Record(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    bool isNull = true;
    const int id = Arg(n, 0).GetInteger(c, isNull);
    const QString letter = Arg(n, 1).GetTextValue(c, 512);
    if (isNull || letter.size() != 1)
        return;
    for (int kind = 0; kind < 12; ++kind)
        if (letter[0].toUpper() == QChar(kQkRecordKindLetters[kind])) {
            o.item = FindRecordById(kind, id);
            return;
        }
}

void Individual(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.item = Arg(n, 0).GetIndividual(c);
}

void GetRecord(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    CDataNode *item = Arg(n, 0).GetItem(c);
    o.item = !item ? nullptr : item->IsRecord() ? item : item->GetOwnerRecord();
}

void Field(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.item = QkEvaluateFieldPath(n, c, nullptr);
}

void GetField(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.item = QkEvaluatePathText(Arg(n, 0).GetItem(c), Arg(n, 1).GetTextValue(c, 1024), nullptr);
}

void FieldText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n) || o.textSize <= 1)
        return;
    int format = 0;
    if (CDataNode *node = QkEvaluateFieldPath(n, c, &format))
        node->GetFieldText(o.text, o.textSize, format);
}

void GetFieldText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n) || o.textSize <= 1)
        return;
    int format = 0;
    if (CDataNode *node = QkEvaluatePathText(Arg(n, 0).GetItem(c), Arg(n, 1).GetTextValue(c, 1024), &format))
        node->GetFieldText(o.text, o.textSize, format);
}

void GetParentItem(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    CDataNode *item = Arg(n, 0).GetItem(c);
    CDataNode *parent = item ? item->GetParent() : nullptr;
    // A record's parent is the list root of its kind, which is no item of the data.
    o.item = parent && !parent->IsListRoot() ? parent : nullptr;
}

void GetLinkedItem(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    CDataNode *item = Arg(n, 0).GetItem(c);
    o.item = item ? item->GetLinkedRecord() : nullptr;
}

void LinksTo(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    auto *rec = static_cast<CRecordNode *>(Arg(n, 0).GetRecord(c));
    if (!rec)
        return;
    // The record's own count covers the link classes; links the reader made
    // (a note's "1 NOTE @N1@" pointers, a source's citations) count apart.
    int count = rec->GetLinkCount() + CGedcomReaderLink::CountLinksTo(rec->GetRecordKind(), rec->GetRecordId());
    // A place is named by text in the facts' place fields.
    if (const auto *place = dynamic_cast<const CPlaRec *>(rec))
        count += place->CountPlaceUses();
    // The header's automatic source citation is no use of the source.
    if (count > 0 && rec->GetRecordKind() == int(RecordKind::Source))
        if (const CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Header)))
            if (const CDataNode *header = root->GetFirstChild())
                if (const CDataNode *automatic = header->FindChild(TypeId::AutoCitation))
                    if (const CDataNode *citation = automatic->FindChild(TypeId::SOUR))
                        if (citation->GetLinkedRecord() == rec)
                            --count;
    SetInt(o, count);
}

void LinksFrom(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    CDataNode *from = Arg(n, 0).GetRecord(c);
    CDataNode *to = Arg(n, 1).GetRecord(c);
    bool optionNull = true;
    const int option = Arg(n, 2).GetOption(c, optionNull);
    if (!from || !to)
        return;
    int count = QkCountLinksBelow(from, to);
    if (!optionNull && option == 1)
        if (const CIndRec *ind = AsIndRec(from))
            for (const CFamRec *family : ind->GetSpouseFamilies())
                count += QkCountLinksBelow(family, to);
    SetInt(o, count);
}

void SourceLinks(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    CDataNode *source = Arg(n, 0).GetSource(c);
    CDataNode *rec = Arg(n, 1).GetRecord(c);
    if (source && rec)
        SetInt(o, QkCountLinksBelow(rec, source));
}

void MediaCount(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (CDataNode *rec = Arg(n, 0).GetRecord(c))
        SetInt(o, rec->CountMediaLinks());
}

void ChildCount(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    CDataNode *rec = Arg(n, 0).GetRecord(c);
    bool notApplicable = true;
    int count = 0;
    if (const CIndRec *ind = AsIndRec(rec))
        count = ind->CountChildren(&notApplicable);
    else if (const CFamRec *fam = AsFamRec(rec))
        count = fam->CountChildren(&notApplicable);
    // Other record kinds have no children to count: null.
    SetInt(o, count, notApplicable);
}

void MediaType(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (const CMediaObject *media = QkMediaArg(n, 0, c))
        o.text = Cut(media->GetKindDescription(), o);
}

void IsEmbedded(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CMediaObject *media = QkMediaArg(n, 0, c);
    if (!media)
        return;
    // Files kept in the project's media folder count as embedded; stored paths
    // are written with a backslash, paths made here may use a slash.
    if (GetMediaProjectSink().ProjectMode()) {
        const QString stored = media->GetStoredPath();
        if (stored.startsWith(QLatin1String("Media\\"), Qt::CaseInsensitive)
            || stored.startsWith(QLatin1String("Media/"), Qt::CaseInsensitive)) {
            o.boolean = true;
            return;
        }
    }
    o.boolean = media->HasEmbeddedData();
}

void KeywordCount(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (const CObjRec *media = QkMediaRecordArg(n, 0, c))
        SetInt(o, media->GetKeywordCount());
}

void HasKeyword(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CObjRec *media = QkMediaRecordArg(n, 0, c);
    const QString word = Arg(n, 1).GetTextValue(c, 1024);
    if (!media || word.isEmpty())
        return;
    for (int i = 0; i < media->GetKeywordCount(); ++i)
        if (media->GetKeyword(i).compare(word, Qt::CaseInsensitive) == 0) {
            o.boolean = true;
            return;
        }
}

void GetKeyword(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CObjRec *media = QkMediaRecordArg(n, 0, c);
    bool isNull = true;
    const int index = Arg(n, 1).GetInteger(c, isNull);
    if (media && !isNull && index >= 1 && index <= media->GetKeywordCount())
        o.text = Cut(media->GetKeyword(index - 1), o);
}

void IsInList(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *rec = Arg(n, 0).GetRecord(c);
    const QString list = Arg(n, 1).GetTextValue(c, 1024);
    const CQkNamedListSource *source = GetQkNamedListSource();
    o.boolean = rec && source && !list.isEmpty() && source->ListContains(list, rec);
}

void HasNoteInList(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *rec = Arg(n, 0).GetRecord(c);
    const QString list = Arg(n, 1).GetTextValue(c, 1024);
    const CQkNamedListSource *source = GetQkNamedListSource();
    o.boolean = rec && source && !list.isEmpty() && source->ListContains(list, rec)
                && !source->ListItemNote(list, rec).isEmpty();
}

void HasFlag(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *ind = Arg(n, 0).GetIndividual(c);
    const QString name = Arg(n, 1).GetTextValue(c, 1024);
    if (!ind || name.isEmpty())
        return;
    // The record carries a flag while its flags field holds a node of that type.
    for (const CDataNode *flags = ind->FindChild(TypeId::Flags); flags;
         flags = ind->FindChild(TypeId::Flags, flags))
        for (const CDataNode *flag = flags->GetFirstChild(); flag; flag = flag->GetNextSibling()) {
            const CTypeNode *type = flag->GetFieldType();
            if (!type)
                continue;
            if (flag->GetTypeLabel().compare(name, Qt::CaseInsensitive) == 0
                || type->Tag().compare(name, Qt::CaseInsensitive) == 0) {
                o.boolean = true;
                return;
            }
        }
}

void GetDataWarning(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const auto *date = dynamic_cast<const CDateNode *>(Arg(n, 0).GetItem(c));
    bool isNull = true;
    int index = Arg(n, 1).GetInteger(c, isNull);
    if (!date)
        return;
    if (isNull)
        index = 0;
    QString warning;
    if (!date->GetWarningText(warning)) {
        if (--index <= 0) {
            o.text = Cut(warning, o);
            return;
        }
    }
    // Then the time-frame warnings about the fact, for its owner; for a family
    // fact first the husband-slot partner's, then the wife-slot partner's, one
    // count running on.
    const CDataNode *fact = date->GetParent();
    const CTypeNode *factType = fact ? fact->GetFieldType() : nullptr;
    const CFactType *timeFrame = factType && factType->IsFact() ? factType->FactType() : nullptr;
    if (!timeFrame)
        return;
    QList<const CIndRec *> owners;
    CRecordNode *owner = fact->GetOwnerRecord();
    if (const CIndRec *ind = AsIndRec(owner)) {
        owners.append(ind);
    } else if (const CFamRec *family = AsFamRec(owner)) {
        CIndRec *husband = nullptr;
        CIndRec *wife = nullptr;
        family->GetPartners(&husband, &wife);
        for (const CIndRec *p : {husband, wife})
            if (p)
                owners.append(p);
    }
    int counter = qMax(0, index);
    for (const CIndRec *ind : owners)
        if (ind->CheckDatePlausibility(timeFrame, fact->GetTypeId(), *date, &warning, &counter)) {
            o.text = Cut(warning, o);
            return;
        }
}

void GetDisplayText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *item = Arg(n, 0).GetItem(c);
    bool optionNull = true;
    const int option = Arg(n, 1).GetOption(c, optionNull);
    if (!item || optionNull)
        return;
    if (item->IsRecord()) {
        item->GetFieldText(o.text, o.textSize, 0);
        return;
    }
    // The title as lists show it: the label and the date, then (not with MIN)
    // the owner record's text for a fact, or the field's own text.
    QString title = item->GetTypeLabel();
    QString date;
    if (const CDataNode *dateField = item->FindDate())
        dateField->GetFieldText(date, 128, 0);
    if (!date.isEmpty())
        title += (title.isEmpty() ? QString() : QStringLiteral(" ")) + date;
    if (option != 1) {
        QString owner;
        const CTypeNode *type = item->GetFieldType();
        if (type && type->IsFact()) {
            if (const CRecordNode *record = item->GetOwnerRecord())
                record->GetFieldText(owner, 512, 0);
        } else {
            item->GetFieldText(owner, 512, 0);
        }
        if (!owner.isEmpty())
            title += (title.isEmpty() ? QString() : QStringLiteral(", ")) + owner;
    }
    o.text = Cut(title, o);
}

void Sex(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    if (!ind)
        return;   // no individual, no text (an individual without a sex is unknown)
    const int sex = ind->GetSex();
    QString text;
    if (sex == kSexMale)
        text = Arg(n, 1).GetTextValue(c, 128);
    else if (sex == kSexFemale)
        text = Arg(n, 2).GetTextValue(c, 128);
    else {
        text = Arg(n, 3).GetTextValue(c, 128);
        if (text.isEmpty())
            text = Arg(n, 1).GetTextValue(c, 128);
    }
    // Copied only when it fits whole.
    if (text.size() <= o.textSize - 1)
        o.text = text;
}

} // namespace QkFn

// ---- distances between places ---------------------------------------------------------

namespace QkFn {

namespace {

// A position read from a latitude-and-longitude field: two numbers in degrees,
// each with an optional sign or compass letter (N/S, E/W) before or after it.
bool QkParseLatLong(const QString &text, double &latitude, double &longitude)
{
    double values[2] = {0.0, 0.0};
    int found = 0;
    int i = 0;
    const int n = int(text.size());
    while (found < 2 && i < n) {
        while (i < n && !text[i].isDigit() && text[i] != u'-' && text[i] != u'+' && text[i] != u'.'
               && QStringLiteral("NSEWnsew").indexOf(text[i]) < 0)
            ++i;
        if (i >= n)
            break;
        double sign = 1.0;
        if (QStringLiteral("SWsw").indexOf(text[i]) >= 0) {
            sign = -1.0;
            ++i;
        } else if (QStringLiteral("NEne").indexOf(text[i]) >= 0) {
            ++i;
        }
        const int start = i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        while (i < n && (text[i].isDigit() || text[i] == u'.'))
            ++i;
        bool ok = false;
        double v = text.mid(start, i - start).toDouble(&ok);
        if (!ok)
            return false;
        while (i < n && text[i] == u' ')
            ++i;
        if (i < n && QStringLiteral("SWsw").indexOf(text[i]) >= 0) {
            sign = -1.0;
            ++i;
        } else if (i < n && QStringLiteral("NEne").indexOf(text[i]) >= 0) {
            ++i;
        }
        values[found++] = sign * v;
    }
    if (found != 2)
        return false;
    latitude = values[0];
    longitude = values[1];
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

// The latitude-and-longitude field an item stands for: a place record's, the
// field itself, or the one of the place record a place field links to.
const CDataNode *QkLatLongField(const CDataNode *item)
{
    constexpr int kQkPlaceRecord = 3148, kQkLatLong = 3155, kQkPlace = 3096;
    if (!item)
        return nullptr;
    if (item->GetTypeId() == kQkLatLong)
        return item;
    if (item->GetTypeId() == kQkPlaceRecord)
        return item->FindChild(kQkLatLong);
    const CDataNode *place = item->GetTypeId() == kQkPlace ? item : item->FindChild(kQkPlace);
    const CDataNode *record = place ? place->GetLinkedRecord() : nullptr;
    return record && record->GetTypeId() == kQkPlaceRecord ? record->FindChild(kQkLatLong) : nullptr;
}

// Distance in metres on the WGS-84 ellipsoid (Vincenty's inverse method);
// negative when the iteration does not settle (nearly antipodal points).
double QkGeodesicMetres(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double a = 6378137.0, f = 1.0 / 298.257223563, b = (1.0 - f) * a;
    constexpr double rad = 3.14159265358979323846 / 180.0;
    const double L = (lon2 - lon1) * rad;
    const double U1 = std::atan((1.0 - f) * std::tan(lat1 * rad));
    const double U2 = std::atan((1.0 - f) * std::tan(lat2 * rad));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L, sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    for (int iter = 0; iter < 200; ++iter) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt((cosU2 * sinLambda) * (cosU2 * sinLambda)
                             + (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda) * (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
        if (sinSigma == 0.0)
            return 0.0;   // the same point
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cos2Alpha = 1.0 - sinAlpha * sinAlpha;
        cos2SigmaM = cos2Alpha != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 / cos2Alpha : 0.0;
        const double C = f / 16.0 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
        const double previous = lambda;
        lambda = L + (1.0 - C) * f * sinAlpha
                         * (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
        if (std::fabs(lambda - previous) < 1e-12) {
            const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
            const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
            const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
            const double deltaSigma =
                B * sinSigma
                * (cos2SigmaM + B / 4.0
                                    * (cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)
                                       - B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinSigma * sinSigma)
                                             * (-3.0 + 4.0 * cos2SigmaM * cos2SigmaM)));
            return b * A * (sigma - deltaSigma);
        }
    }
    return -1.0;
}

} // namespace

void DistanceBetween(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fa = QkLatLongField(Arg(n, 0).GetItem(c));
    const CDataNode *fb = QkLatLongField(Arg(n, 1).GetItem(c));
    bool optionNull = true;
    const int option = Arg(n, 2).GetOption(c, optionNull);
    if (!fa || !fb || optionNull)
        return;
    QString ta, tb;
    fa->GetDisplayText(ta, 0);
    fb->GetDisplayText(tb, 0);
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    if (!QkParseLatLong(ta, lat1, lon1) || !QkParseLatLong(tb, lat2, lon2))
        return;
    const double metres = QkGeodesicMetres(lat1, lon1, lat2, lon2);
    if (metres < 0)
        return;
    double distance = metres / 1000.0;
    // KMS keeps kilometres; MAP_UNITS follows the map's unit; MILES converts.
    const bool kilometres = option == 1 || (option == 2 && CQkFunctionSettings::mapUnitsKilometres);
    if (!kilometres)
        distance *= 0.621371192;
    SetInt(o, qint64(distance + 0.5));
}

} // namespace QkFn
