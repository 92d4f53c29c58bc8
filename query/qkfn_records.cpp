// Function bodies that reach records and fields: names, ids and types of
// records, fields by path, link and media counts, keywords, named lists, flags,
// the sex texts and the date warnings.

#include "query/qkfn_p.h"
#include "query/qkfilter.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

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
    if (auto *rec = static_cast<CRecordNode *>(Arg(n, 0).GetRecord(c)))
        SetInt(o, rec->GetLinkCount());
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
    // The time-frame warnings of the fact's owners are not kept by the model
    // yet: beyond the date's own warning there is none.
}

void Sex(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    const int sex = ind ? ind->GetSex() : kSexUnknown;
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
