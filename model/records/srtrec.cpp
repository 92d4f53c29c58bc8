#include "model/records/srtrec.h"

#include "core/utstring.h"
#include "model/records/citationnode.h"
#include "model/records/recordhelpers_p.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "model/values/enumnode.h"

#include <QRegularExpression>

using RecordDetail::TextOf;

namespace {

const char *const kSrtKindPrefixes[SrtFieldKind::Count] = {"TX", "NM", "DT", "PL", "AD", "RP", "EN", "UL"};
const char *const kSrtTypeNames[SrtFieldKind::Count] = {"Text",    "Name",       "Date", "Place",
                                                        "Address", "Repository", "Enum", "URL"};

// Offers nothing: no start dialog, no collection.
class CNoSrtStartSink final : public CSrtStartSink
{
public:
    bool AskAddEssentials() override { return false; }
    bool AddEssentials() override { return false; }
};
CNoSrtStartSink g_noSrtStartSink;
CSrtStartSink *g_srtStartSink = &g_noSrtStartSink;   // not owned

bool SrtSameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Every source-data field under a source or citation.
template <typename Fn>
void SrtForEachDataField(const CDataNode *owner, Fn fn)
{
    if (!owner)
        return;
    for (CDataNode *c = owner->FindChild(TypeId::SourceData); c; c = owner->FindChild(TypeId::SourceData, c))
        if (auto *field = dynamic_cast<CSdFieldNode *>(c))
            if (fn(field))
                return;
}

// Calls fn for every citation (3115) below node.
template <typename Fn>
void SrtForEachCitation(const CDataNode *node, Fn &fn)
{
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() == TypeId::SOUR && !c->IsRecord())
            fn(c);
        SrtForEachCitation(c, fn);
    }
}

// "John /Smith/ Jr": given names, surname, suffix.
void SrtSplitName(const QString &value, QString *given, QString *surname, QString *suffix)
{
    const qsizetype a = value.indexOf(u'/');
    const qsizetype b = a >= 0 ? value.indexOf(u'/', a + 1) : -1;
    if (a < 0 || b < 0) {
        // No slashes: the last word is the surname.
        const QString t = value.simplified();
        const qsizetype blank = t.lastIndexOf(u' ');
        *given = blank > 0 ? t.left(blank) : QString();
        *surname = blank > 0 ? t.mid(blank + 1) : t;
        suffix->clear();
        return;
    }
    *given = value.left(a).simplified();
    *surname = value.mid(a + 1, b - a - 1).simplified();
    *suffix = value.mid(b + 1).simplified();
}

QString SrtJoin(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept.append(p);
    return kept.join(separator);
}

} // namespace

// ---------------------------------------------------------------------------
// Field codes

QString MakeFieldCode(const QString &name)
{
    QString folded = name;
    UtFoldToAscii(folded);
    QString code;
    bool brk = false;
    for (const QChar c : std::as_const(folded)) {
        const ushort u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (keep) {
            if (brk && !code.isEmpty())
                code.append(u'_');
            code.append(c);
            brk = false;
        } else if (u != '\'') {
            brk = true;
        }
    }
    return code;
}

void SetSrtStartSink(CSrtStartSink *sink)
{
    g_srtStartSink = sink ? sink : &g_noSrtStartSink;
}

CSrtStartSink &GetSrtStartSink()
{
    return *g_srtStartSink;
}

// ---------------------------------------------------------------------------
// CFieldDefNode

QString CFieldDefNode::GetName() const { return TextOf(FindChild(TypeId::NAME)).trimmed(); }
QString CFieldDefNode::GetFieldCode() const { return TextOf(FindChild(TypeId::FieldCode)).trimmed(); }
QString CFieldDefNode::GetPrompt() const { return TextOf(FindChild(TypeId::FieldPrompt)); }
QString CFieldDefNode::GetDescription() const { return TextOf(FindChild(TypeId::DESC)); }

int CFieldDefNode::GetFieldType() const
{
    const auto *type = dynamic_cast<const CEnumNode *>(FindChild(TypeId::TYPE));
    if (!type)
        return -1;
    const int index = type->GetIndex();
    return index >= 0 && index < SrtFieldKind::Count ? index : -1;
}

void CFieldDefNode::SetFieldType(int type)
{
    if (type < 0 || type >= SrtFieldKind::Count)
        type = SrtFieldKind::Text;
    SetChildText(TypeId::TYPE, QString::number(type));
}

bool CFieldDefNode::IsFlagSet() const
{
    const auto *flag = dynamic_cast<const CEnumNode *>(FindChild(TypeId::FieldCite));
    return flag && flag->GetIndex() == 0;
}

void CFieldDefNode::SetCitationField(bool citation)
{
    if (citation)
        SetChildText(TypeId::FieldCite, QStringLiteral("Y"));
    else
        DeleteFieldsOfType(TypeId::FieldCite);
}

bool CFieldDefNode::MatchesDefinitionField(const SrtFieldDefinition &field) const
{
    return SrtSameText(GetName(), field.name) && SrtSameText(GetFieldCode(), field.code)
        && SrtSameText(GetPrompt(), field.prompt) && SrtSameText(GetDescription(), field.description)
        && GetFieldType() == (field.type < 0 ? 0 : field.type) && IsFlagSet() == field.citation;
}

int CFieldDefNode::CountUses() const
{
    const CRecordNode *tpl = GetOwnerRecord();
    const QString code = GetFieldCode();
    const int kind = GetFieldType();
    if (!tpl || code.isEmpty() || kind < 0)
        return 0;
    int count = 0;
    const CDataNode *sources = CDataNode::GetRecordRoot(int(RecordKind::Source));
    if (!IsFlagSet()) {
        for (CDataNode *s = sources ? sources->GetFirstChild() : nullptr; s; s = s->GetNextSibling()) {
            auto *src = dynamic_cast<CSrcRec *>(s);
            if (src && src->GetTemplate() == tpl && CSdFieldNode::FindIn(src, code, kind))
                ++count;
        }
        return count;
    }
    auto visit = [&](const CDataNode *citation) {
        const auto *src = dynamic_cast<const CSrcRec *>(citation->GetLinkedRecord());
        if (src && src->GetTemplate() == tpl && CSdFieldNode::FindIn(citation, code, kind))
            ++count;
    };
    for (int k = 0; k < kRecordKindCount; ++k)
        if (const CDataNode *root = CDataNode::GetRecordRoot(k))
            SrtForEachCitation(root, visit);
    return count;
}

QString CFieldDefNode::GetTypeName(int type)
{
    return type >= 0 && type < SrtFieldKind::Count ? QString::fromLatin1(kSrtTypeNames[type]) : QString();
}

// ---------------------------------------------------------------------------
// CSdFieldNode

QString CSdFieldNode::MakeKey(int kind, const QString &code)
{
    if (kind < 0 || kind >= SrtFieldKind::Count)
        return QString();
    return QLatin1String(kSrtKindPrefixes[kind]) + u'-' + code.trimmed().toUpper();
}

bool CSdFieldNode::SplitKey(const QString &key, int *kind, QString *code)
{
    if (key.size() < 4 || key.at(2) != u'-')
        return false;
    for (int i = 0; i < SrtFieldKind::Count; ++i) {
        if (key.left(2).compare(QLatin1String(kSrtKindPrefixes[i]), Qt::CaseInsensitive) == 0) {
            *kind = i;
            *code = key.mid(3);
            return true;
        }
    }
    return false;
}

int CSdFieldNode::GetFieldKind() const
{
    const QString value = GetValue();
    int kind = -1;
    QString code;
    return SplitKey(value.left(value.indexOf(u' ')), &kind, &code) ? kind : -1;
}

QString CSdFieldNode::GetFieldCode() const
{
    const QString value = GetValue();
    int kind = -1;
    QString code;
    return SplitKey(value.left(value.indexOf(u' ')), &kind, &code) ? code : QString();
}

QString CSdFieldNode::GetValueText() const
{
    const QString value = GetValue();
    const qsizetype blank = value.indexOf(u' ');
    int kind = -1;
    QString code;
    if (!SplitKey(value.left(blank), &kind, &code))
        return value;   // no key: the whole text is the value
    return blank < 0 ? QString() : value.mid(blank + 1);
}

void CSdFieldNode::AssignField(int kind, const QString &code, const QString &value)
{
    const QString key = MakeKey(kind, code);
    AssignValue(value.isEmpty() ? key : key + u' ' + value);
}

bool CSdFieldNode::SetValueText(const QString &value)
{
    const QString key = MakeKey(GetFieldKind(), GetFieldCode());
    return SetText(value.isEmpty() ? key : key + u' ' + value);
}

int CSdFieldNode::GetDisplayText(QString &out, int mode) const
{
    out.clear();
    if (mode != 0)
        out = GetFieldCode() + QStringLiteral(": ");
    out += GetValueText();
    return int(out.size());
}

QString &CSdFieldNode::GetText(QString &out, int qualifier, void *language) const
{
    out.clear();
    const QString value = GetValueText().trimmed();
    if (value.isEmpty())
        return out;
    switch (GetFieldKind()) {
    case SrtFieldKind::Name: {
        QString given, surname, suffix;
        SrtSplitName(value, &given, &surname, &suffix);
        if (qualifier == 3)
            out = SrtJoin({surname, SrtJoin({given, suffix}, QStringLiteral(" "))}, QStringLiteral(", "));
        else if (qualifier == 5)
            out = surname;
        else if (qualifier == 6)
            out = given;
        else
            out = SrtJoin({given, surname, suffix}, QStringLiteral(" "));
        break;
    }
    case SrtFieldKind::Date:
        if (qualifier == 4) {
            // The last three- or four-digit number is the year ("3 MAR 1901", "ABT 1850").
            static const QRegularExpression year(QStringLiteral("\\b(\\d{3,4})\\b(?!.*\\b\\d{3,4}\\b)"));
            const QRegularExpressionMatch m = year.match(value);
            out = m.hasMatch() ? m.captured(1) : value;
        } else {
            out = value;
        }
        break;
    case SrtFieldKind::Repository:
        if (qualifier == 7) {
            // The address of the repository record of that name.
            const CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Repository));
            for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
                if (SrtSameText(TextOf(r->FindChild(TypeId::NAME)).trimmed(), value)) {
                    if (const CDataNode *addr = r->FindChild(TypeId::ADDR))
                        out = TextOf(addr).simplified();
                    break;
                }
            }
        } else {
            out = value;
        }
        break;
    case SrtFieldKind::Text:
    case SrtFieldKind::Enum:
    case -1:
        out = language ? GetSourceCitationSink().TranslateMiscText(language, value) : value;
        break;
    default:
        out = value;
        break;
    }
    return out;
}

CDataNode *CSdFieldNode::RepositoryNamed(const QString &name)
{
    const QString wanted = name.trimmed();
    const CDataNode *root = wanted.isEmpty() ? nullptr : CDataNode::GetRecordRoot(int(RecordKind::Repository));
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        if (!r->IsDeleted() && TextOf(r->FindChild(TypeId::NAME)).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return r;
    }
    return nullptr;
}

CSdFieldNode *CSdFieldNode::FindIn(const CDataNode *owner, const QString &code, int kind)
{
    CSdFieldNode *found = nullptr;
    SrtForEachDataField(owner, [&](CSdFieldNode *f) {
        if (f->GetFieldKind() == kind && SrtSameText(f->GetFieldCode(), code)) {
            found = f;
            return true;
        }
        return false;
    });
    return found;
}

CSdFieldNode *CSdFieldNode::AddTo(CDataNode *owner, int kind, const QString &code, const QString &value)
{
    if (!owner || MakeKey(kind, code).isEmpty())
        return nullptr;
    auto *field = dynamic_cast<CSdFieldNode *>(owner->AddChildOfType(TypeId::SourceData));
    if (!field)
        return nullptr;
    const QString key = MakeKey(kind, code);
    field->SetText(value.isEmpty() ? key : key + u' ' + value);
    return field;
}

CSdFieldNode *CSdFieldNode::ChangeFieldKind(CDataNode *owner, CSdFieldNode *field, int newKind,
                                            const QString &newCode)
{
    if (!owner || !field || field->GetParent() != owner)
        return nullptr;
    auto *added = dynamic_cast<CSdFieldNode *>(owner->AddChildOfType(TypeId::SourceData, false, field));
    if (!added)
        return nullptr;
    // Either way the stored text moves over: a value kept as text reads the
    // same under every kind.
    const QString key = MakeKey(newKind, newCode);
    const QString value = field->GetValueText();
    added->SetText(value.isEmpty() ? key : key + u' ' + value);
    owner->DeleteChild(field);
    return added;
}

CDataNode *CSrcRec::FindSourceDataField(const QString &code, int kind) const
{
    return CSdFieldNode::FindIn(this, code, kind);
}

CDataNode *CCitationNode::FindSourceDataField(const QString &code, int kind) const
{
    return CSdFieldNode::FindIn(this, code, kind);
}

// ---------------------------------------------------------------------------
// CSrtRec

QString CSrtRec::FieldText(int typeId) const
{
    QString text;
    if (const CDataNode *field = FindChild(typeId))
        field->GetText(text);
    return text.trimmed();
}

bool CSrtRec::MatchesFilter(const QString &name, const QString &collection, const QString &category,
                            const QString &subcategory) const
{
    const struct
    {
        const QString &want;
        int typeId;
    } parts[] = {{name, TypeId::NAME}, {collection, TypeId::COLL}, {category, TypeId::CATG}, {subcategory, TypeId::SUBC}};
    for (const auto &part : parts)
        if (!part.want.isEmpty() && !UtContainsWordNoCase(part.want, FieldText(part.typeId)))
            return false;
    return true;
}

QList<CSrtRec *> CSrtRec::AllTemplates()
{
    QList<CSrtRec *> out;
    const CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::SourceTemplate));
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (auto *t = dynamic_cast<CSrtRec *>(r))
            out.append(t);
    return out;
}

QList<CFieldDefNode *> CSrtRec::GetFieldDefs() const
{
    QList<CFieldDefNode *> out;
    for (CDataNode *c = FindChild(TypeId::FieldDef); c; c = FindChild(TypeId::FieldDef, c))
        if (auto *f = dynamic_cast<CFieldDefNode *>(c))
            out.append(f);
    return out;
}

CFieldDefNode *CSrtRec::FindFieldDef(const QString &name) const
{
    for (CFieldDefNode *f : GetFieldDefs())
        if (SrtSameText(f->GetName(), name.trimmed()))
            return f;
    return nullptr;
}

CFieldDefNode *CSrtRec::FindFieldDefByCodeName(const QString &code) const
{
    if (code.isEmpty())
        return nullptr;
    for (CFieldDefNode *f : GetFieldDefs())
        if (SrtSameText(f->GetFieldCode(), code))
            return f;
    return nullptr;
}

CFieldDefNode *CSrtRec::FindFieldDefByCode(const QString &code, int kind) const
{
    CFieldDefNode *f = FindFieldDefByCodeName(code);
    return f && f->GetFieldType() == kind ? f : nullptr;
}

int CSrtRec::GetFieldDefIndex(const CFieldDefNode *field) const
{
    return int(GetFieldDefs().indexOf(const_cast<CFieldDefNode *>(field)));
}

bool CSrtRec::FieldDefsMatch(const SrtDefinition &definition) const
{
    const QList<CFieldDefNode *> mine = GetFieldDefs();
    if (mine.size() != definition.fields.size())
        return false;
    for (qsizetype i = 0; i < mine.size(); ++i)
        if (!mine[i]->MatchesDefinitionField(definition.fields[i]))
            return false;
    return true;
}

bool CSrtRec::MatchesDefinition(const SrtDefinition &d, bool *exact) const
{
    if (exact)
        *exact = false;
    if (!SrtSameText(FieldText(TypeId::NAME), d.name.trimmed())
        || !SrtSameText(FieldText(TypeId::CATG), d.category.trimmed())
        || !SrtSameText(FieldText(TypeId::SUBC), d.subcategory.trimmed()))
        return false;
    if (exact) {
        *exact = SrtSameText(TextOf(FindChild(TypeId::DESC)), d.description)
            && TextOf(FindChild(TypeId::TITL)) == d.title && TextOf(FindChild(TypeId::Bibliography)) == d.bibliography
            && TextOf(FindChild(TypeId::Footnote)) == d.footnote
            && TextOf(FindChild(TypeId::ShortFootnote)) == d.shortFootnote && FieldDefsMatch(d);
    }
    return true;
}

int CSrtRec::GetDefinitionState(const SrtDefinition &definition)
{
    for (CSrtRec *t : AllTemplates()) {
        bool exact = false;
        if (t->MatchesDefinition(definition, &exact))
            return exact ? 1 : 2;
    }
    return 3;
}

int CSrtRec::AddFromDefinition(const SrtDefinition *definition)
{
    if (!definition)
        return 1;
    for (CSrtRec *t : AllTemplates()) {
        bool exact = false;
        if (t->MatchesDefinition(*definition, &exact))
            return exact ? 2 : 3;
    }
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::SourceTemplate));
    auto *record = root ? dynamic_cast<CSrtRec *>(root->AddChild()) : nullptr;
    if (!record)
        return 1;
    if (!record->FillFromDefinition(definition)) {
        root->DeleteChild(record);
        return 1;
    }
    return 0;
}

bool CSrtRec::FillFromDefinition(const SrtDefinition *d)
{
    if (!d)
        return false;
    auto set = [this](int typeId, const QString &text) {
        if (!text.isEmpty())
            SetChildText(typeId, text);
    };
    set(TypeId::COLL, d->collection);
    set(TypeId::NAME, d->name);
    set(TypeId::CATG, d->category);
    set(TypeId::SUBC, d->subcategory);
    set(TypeId::DESC, d->description);
    set(TypeId::TITL, d->title);
    set(TypeId::Bibliography, d->bibliography);
    set(TypeId::Footnote, d->footnote);
    set(TypeId::ShortFootnote, d->shortFootnote);
    for (const SrtFieldDefinition &f : d->fields)
        AddFieldDefFromDefinition(f);
    return true;
}

CFieldDefNode *CSrtRec::AddFieldDefFromDefinition(const SrtFieldDefinition &f)
{
    auto *field = dynamic_cast<CFieldDefNode *>(AddChildOfType(TypeId::FieldDef));
    if (!field)
        return nullptr;
    auto set = [field](int typeId, const QString &text) {
        if (!text.isEmpty())
            field->SetChildText(typeId, text);
    };
    set(TypeId::NAME, f.name);
    set(TypeId::FieldCode, f.code);
    set(TypeId::FieldPrompt, f.prompt);
    set(TypeId::DESC, f.description);
    field->SetFieldType(f.type);
    if (f.citation)
        field->SetCitationField(true);
    return field;
}

SrtDefinition CSrtRec::ToDefinition() const
{
    SrtDefinition d;
    d.collection = FieldText(TypeId::COLL);
    d.name = FieldText(TypeId::NAME);
    d.category = FieldText(TypeId::CATG);
    d.subcategory = FieldText(TypeId::SUBC);
    d.description = TextOf(FindChild(TypeId::DESC));
    d.title = TextOf(FindChild(TypeId::TITL));
    d.bibliography = TextOf(FindChild(TypeId::Bibliography));
    d.footnote = TextOf(FindChild(TypeId::Footnote));
    d.shortFootnote = TextOf(FindChild(TypeId::ShortFootnote));
    for (const CFieldDefNode *f : GetFieldDefs())
        d.fields.append({f->GetName(), f->GetFieldCode(), f->GetPrompt(), f->GetDescription(), f->GetFieldType(),
                         f->IsFlagSet()});
    return d;
}

bool CSrtRec::OfferEssentialsCollection()
{
    if (!AllTemplates().isEmpty())
        return false;
    CSrtStartSink &start = GetSrtStartSink();
    return start.AskAddEssentials() && start.AddEssentials();
}
