#include "query/qkfilter.h"
#include "query/querytext_p.h"

#include "query/qkexpr.h"
#include "query/qkoperators.h"

#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"

namespace {

using QueryDetail::SkipBlanks;
using QueryDetail::IndividualType;

CQkNamedListSource *g_namedLists = nullptr;

// A token up to a blank, tab or comma.
QString ReadToken(const QString &t, int &pos)
{
    SkipBlanks(t, pos);
    const int start = pos;
    while (pos < t.size() && t[pos] != u' ' && t[pos] != u'\t' && t[pos] != u',')
        ++pos;
    return t.mid(start, pos - start);
}

bool ReadComma(const QString &t, int &pos)
{
    SkipBlanks(t, pos);
    if (pos >= t.size() || t[pos] != u',')
        return false;
    ++pos;
    SkipBlanks(t, pos);
    return true;
}

bool AtEnd(const QString &t, int pos)
{
    SkipBlanks(t, pos);
    return pos >= t.size();
}


bool IsIndividual(const CDataNode *node)
{
    return node && node->IsRecord() && node->GetFieldType() && node->GetFieldType()->Tag() == QLatin1String("INDI");
}

} // namespace

void SetQkNamedListSource(CQkNamedListSource *source) { g_namedLists = source; }
CQkNamedListSource *GetQkNamedListSource() { return g_namedLists; }

QString QkQuote(const QString &text)
{
    QString q = text;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + q + u'"';
}

bool QkReadQuoted(const QString &text, int &pos, QString &out)
{
    SkipBlanks(text, pos);
    return QkReadQuotedAt(text, pos, out);
}

// ---- common part ----------------------------------------------------------------

void CQkFilter::GetSentenceStart()
{
    description = QLatin1String(exclude ? "Exclude " : "Add ");
    description += QLatin1String(unless ? "unless " : "if ");
}

const char *CQkFilter::Prefix() const
{
    switch (FilterKind()) {
    case General: return "GEN";
    case List: return "LST";
    default: return "REL";
    }
}

template <typename Test>
bool CQkFilter::MovePassing(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel, Test test)
{
    CQkRecordSet &source = exclude ? result : candidates;
    CQkRecordSet &destination = exclude ? candidates : result;
    for (auto it = source.begin(); it != source.end();) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        CDataNode *record = *it;
        const int outcome = test(record);   // 1 true, 0 false, -1 stop the pass
        if (outcome < 0)
            return false;
        if ((outcome == 1) != bool(unless)) {
            destination.InsertNew(record);
            it = source.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool CQkFilter::Read(const QString &line, int &pos)
{
    const QString action = ReadToken(line, pos);
    if (action.compare(QLatin1String("ADD"), Qt::CaseInsensitive) == 0)
        exclude = 0;
    else if (action.compare(QLatin1String("EXC"), Qt::CaseInsensitive) == 0)
        exclude = 1;
    else
        return false;
    if (!ReadComma(line, pos))
        return false;
    const QString sense = ReadToken(line, pos);
    if (sense.compare(QLatin1String("IF"), Qt::CaseInsensitive) == 0)
        unless = 0;
    else if (sense.compare(QLatin1String("UNLESS"), Qt::CaseInsensitive) == 0)
        unless = 1;
    else
        return false;
    if (!ReadComma(line, pos))
        return false;
    const QString letter = ReadToken(line, pos);
    if (letter.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        prompting = 1;
    else if (letter.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        prompting = 0;
    else
        return false;
    if (!ReadComma(line, pos) || !QkReadQuoted(line, pos, prompt))
        return false;
    if (!prompting)
        prompt.clear();
    return ReadComma(line, pos);
}

bool CQkFilter::Write(QString &out) const
{
    out = QStringLiteral("FILTER=") + QLatin1String(Prefix()) + u',';
    out += QLatin1String(exclude ? "EXC" : "ADD");
    out += u',';
    out += QLatin1String(unless ? "UNLESS" : "IF");
    out += u',';
    out += QLatin1String(prompting ? "Y" : "N");
    out += u',';
    out += QkQuote(prompting ? prompt : QString());
    out += u',';
    return true;
}

// ---- condition filter ----------------------------------------------------------------

bool CQkFilterGen::SetConditionText(const QString &text)
{
    rawCondition = text;
    if (condition.Parse(text))
        return true;
    enabled = false;
    return false;
}

const CTypeNode *CQkFilterGen::ConditionFieldType() const
{
    if (const CDataRefPath *path = condition.Path())
        return path->GetLastFieldType();
    if (const CQkExpr *expr = condition.Expr())
        return expr->GetResultRecordType();
    return nullptr;
}

int CQkFilterGen::ConditionFieldKind() const
{
    const CDataRefPath *path = condition.Path();
    return path ? path->GetFieldKind(true) : 0;
}

QString CQkFilterGen::GetDescription()
{
    GetSentenceStart();
    int b = 0;
    if (!enabled) {
        description += rawCondition;
    } else if (const CDataRefPath *path = condition.Path()) {
        QString label;
        OperatorText(op, ConditionFieldKind(), label);
        description += u'%' + path->GetCodeText() + QStringLiteral("% ") + label;
        b = value.Kind();
    } else if (const CQkExpr *expr = condition.Expr()) {
        QString label;
        ExprOperatorText(op, expr->ResultType() == kQkResTime ? kQkResDate : expr->ResultType(), label);
        description += expr->GetText(true) + u' ' + label;
        b = expr->ResultType() == kQkResTime ? kQkResDate : expr->ResultType();
    }
    if (op == 1 || op == 9 || op == 10)
        return description;
    const bool textual = b == CQkValue::TEXT || b == CQkValue::LIST || b == CQkValue::FLAG;
    if (prompting) {
        description += QStringLiteral(" [\"") + prompt + QStringLiteral("\"].");
    } else if (textual) {
        description += QStringLiteral(" '") + value.GetDisplayText(ConditionFieldType()) + QStringLiteral("'.");
    } else if (b != 0) {
        description += u' ' + value.GetDisplayText(ConditionFieldType());
    } else {
        description += QStringLiteral(" [value to be supplied]");
    }
    if (caseSensitive && textual)
        description += QStringLiteral("  Case-sensitive.");
    return description;
}

namespace {

// Whether a field counts as there for "is null" and "exists". A value field
// whose value was cleared (a birth date emptied in the Property Box) stays in
// the tree until the file is read again, but with nothing below it the file
// does not hold it: the test answers now as it will after reopening.
// Events and records are never empty.
bool HoldsSomething(const CDataNode *node)
{
    return node && !(node->IsEmpty() && !node->GetFirstChild());
}

} // namespace

void CQkFilterGen::Apply(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel)
{
    if (const CDataRefPath *path = condition.Path()) {
        const int qualifier = path->GetFormatCode();
        MovePassing(candidates, result, cancel, [&](CDataNode *r) -> int {
            const CDataNode *node = path->Evaluate(r, false, 0, nullptr, false);
            if (op == 1)
                return !HoldsSomething(node);
            if (op == 9)
                return HoldsSomething(node);
            if (!node)
                return 0;
            switch (value.Kind()) {
            case CQkValue::TEXT: return node->MatchText(qualifier, op, caseSensitive, value.GetTextPtr());
            case CQkValue::DATE: return node->CompareDate(qualifier, op, value.GetDate());
            case CQkValue::NUMBER: return node->CompareNumber(qualifier, op, value.GetNumber());
            case CQkValue::RECORD:
                return node->CompareRecord(qualifier, op, static_cast<const CRecordNode *>(value.GetRecord()));
            case CQkValue::ENUM: return node->CompareEnum(qualifier, op, value.GetEnum());
            case CQkValue::MMDD: {
                int m = 0, d = 0;
                value.GetMonthDay(m, d);
                return node->CompareMonthDay(qualifier, op, m * 100 + d);
            }
            case CQkValue::SPAN: {
                int y = 0, m = 0, d = 0;
                value.GetSpan(y, m, d);
                return node->CompareSpan(qualifier, op, y * 10000 + m * 100 + d);
            }
            default: return -1;   // nothing to compare with: the pass ends here
            }
        });
        return;
    }
    const CQkExpr *expr = condition.Expr();
    if (!expr)
        return;
    MovePassing(candidates, result, cancel, [&](CDataNode *r) -> int {
        const CQkEvalContext context{r, 0, nullptr, nullptr};
        switch (expr->ResultType()) {
        case kQkResText: return expr->TestTextCondition(context, op, caseSensitive, value);
        case kQkResDate:
        case kQkResTime: return expr->TestDateCondition(context, op, value);
        case kQkResInteger: return expr->TestIntegerCondition(context, op, value);
        case kQkResFloat: return expr->TestFloatCondition(context, op, value);
        case kQkResItem: return expr->TestItemCondition(context, op, value);
        case kQkResBool: return expr->TestBoolCondition(context, op, value);
        default: return -1;
        }
    });
}

void CQkFilterGen::OnDataChanged(void *, BroadcastHint hint, void *)
{
    if (CDataNode *node = value.NodeOrNull())
        if (hint == BroadcastHint::ClearContents || node->IsDeleted())
            value.Clear();
    if (CQkExpr *expr = condition.Expr())
        expr->DropRecordValues(hint);
}

bool CQkFilterGen::RefersToChangedRecord(void *, BroadcastHint hint, void *) const
{
    if (value.Kind() != CQkValue::RECORD)
        return false;
    const CDataNode *record = value.NodeOrNull();
    return record && (hint == BroadcastHint::ClearContents || record->IsDeleted() || record->IsChanged());
}

bool CQkFilterGen::Read(const QString &line, int &pos)
{
    value.Clear();
    if (!CQkFilter::Read(line, pos))
        return false;
    QString text;
    if (!QkReadQuoted(line, pos, text))
        return false;
    SetConditionText(text);
    if (!ReadComma(line, pos))
        return false;
    const QString mc = ReadToken(line, pos);
    if (mc.isEmpty())
        caseSensitive = 0;
    else if (mc.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
        caseSensitive = 1;
    else
        return false;
    if (!ReadComma(line, pos))
        return false;
    QString keyword;
    if (!QkReadQuoted(line, pos, keyword))
        return false;
    op = OperatorFromKeyword(keyword);
    if (op == 0)
        return false;
    if (AtEnd(line, pos))
        return true;
    if (!ReadComma(line, pos))
        return false;
    if (AtEnd(line, pos))
        return true;
    value.ReadFromText(line, pos, ConditionFieldType());
    return true;
}

bool CQkFilterGen::Write(QString &out) const
{
    const QString keyword = OperatorKeyword(op);
    if (keyword.isEmpty())
        return false;
    if (value.Kind() == CQkValue::ENUM && !ConditionFieldType())
        return false;
    CQkFilter::Write(out);
    out += QkQuote(enabled && condition.Kind() != CQkDataExpr::Empty ? condition.GetStoredText() : rawCondition);
    out += u',';
    if (caseSensitive)
        out += QLatin1String("MC");
    out += u',';
    out += QkQuote(keyword);
    if (value.Kind() != CQkValue::NONE && value.Kind() != CQkValue::RECORD)
        value.AppendToText(out, ConditionFieldType());
    return true;
}

bool CQkFilterGen::IsValueMissing() const
{
    if (op == 1 || op == 9 || op == 10)
        return false;
    return value.IsNone();
}

bool CQkFilterGen::GetParameter(int &valueKind, const CTypeNode *&recordType, CQkValue &outValue, QString &outPrompt) const
{
    if (!prompting)
        return false;
    recordType = nullptr;
    if (const CDataRefPath *path = condition.Path())
        valueKind = GetOperatorValueKind(path->GetFieldKind(true), op);
    else if (const CQkExpr *expr = condition.Expr())
        valueKind = expr->ResultType() == kQkResTime ? kQkResDate : expr->ResultType();
    else
        valueKind = CQkValue::NONE;
    if (valueKind == CQkValue::DATANODE || valueKind == CQkValue::ENUM)
        recordType = ConditionFieldType();
    else if (valueKind == CQkValue::RECORD)
        recordType = condition.Path() ? condition.Path()->GetTargetType()
                                      : (condition.Expr() ? condition.Expr()->GetResultRecordType() : nullptr);
    outValue = value;
    outPrompt = prompt;
    if (outPrompt.isEmpty()) {
        const CTypeNode *type = ConditionFieldType();
        outPrompt = type ? type->Label() : QStringLiteral("<No label>:");
    }
    return true;
}

bool CQkFilterGen::SetParameterValue(const CQkValue &newValue)
{
    if (!prompting)
        return false;
    int kind = 0;
    const CTypeNode *type = nullptr;
    CQkValue current;
    QString p;
    GetParameter(kind, type, current, p);
    if (newValue.Kind() == kind || (kind == CQkValue::DATANODE && newValue.Kind() == CQkValue::RECORD)) {
        value = newValue;
        return true;
    }
    return false;
}

// ---- named-list filter ------------------------------------------------------------------

QString CQkFilterList::GetDescription()
{
    GetSentenceStart();
    description += QStringLiteral("in list \"") + listName + u'"';
    return description;
}

void CQkFilterList::Apply(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *)
{
    const CQkNamedListSource *lists = GetQkNamedListSource();
    const bool exists = lists && !listName.isEmpty() && lists->ListExists(listName);
    try {
        CQkRecordSet &source = exclude ? result : candidates;
        CQkRecordSet &destination = exclude ? candidates : result;
        for (auto it = source.begin(); it != source.end();) {
            CDataNode *node = *it;
            if (!node->IsRecord()) {   // facts of a fact query are never moved
                ++it;
                continue;
            }
            const bool test = exists && lists->ListContains(listName, node);
            if (test != bool(unless)) {
                destination.InsertNew(node);
                it = source.erase(it);
            } else {
                ++it;
            }
        }
    } catch (...) {
        // The pass ends silently.
    }
}

bool CQkFilterList::Read(const QString &line, int &pos)
{
    if (!CQkFilter::Read(line, pos))
        return false;
    if (!QkReadQuoted(line, pos, listName))
        return false;
    prompting = 0;
    prompt.clear();
    return true;
}

bool CQkFilterList::Write(QString &out) const
{
    CQkFilter::Write(out);
    out += QkQuote(listName);
    return true;
}

// ---- relationship filter ----------------------------------------------------------------

QString CQkFilterRels::GetDescription()
{
    GetSentenceStart();
    switch (relation) {
    case Ancestors:
        description += generations > 0 ? QStringLiteral("an ancestor (max. %1 generations) of ").arg(generations)
                                       : QStringLiteral("an ancestor of ");
        break;
    case Descendants:
        description += generations > 0 ? QStringLiteral("a descendant (max. %1 generations) of ").arg(generations)
                                       : QStringLiteral("a descendant of ");
        break;
    case Spouses: description += QStringLiteral("a spouse of "); break;
    default: description += QStringLiteral("<error> "); break;
    }
    if (prompting)
        description += QStringLiteral("[\"") + prompt + QStringLiteral("\"]");
    else
        description += QStringLiteral("anyone in the current result set");
    description += u'.';
    if (includeOriginal)
        description += QStringLiteral("  Include original individual.");
    if (includeSpouses)
        description += QStringLiteral("  Include relatives spouses.");
    return description;
}

void CQkFilterRels::Apply(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel)
{
    if (prompting && !individual)
        return;
    if (relation < Ancestors || relation > Spouses)
        return;
    IndMarkMap seed;
    if (prompting) {
        if (auto *ind = dynamic_cast<const CIndRec *>(individual))
            seed.insert(ind, 0);
    } else {
        for (CDataNode *node : std::as_const(result))
            if (auto *ind = dynamic_cast<const CIndRec *>(node))
                seed.insert(ind, 0);
    }
    IndMarkMap relatives;
    if (prompting && includeOriginal)
        if (auto *ind = dynamic_cast<const CIndRec *>(individual))
            relatives.insert(ind, 0);
    ClearRelativesMarks();
    switch (relation) {
    case Ancestors: MarkAncestors(seed, relatives, cancel, generations, true); break;
    case Descendants: MarkDescendants(seed, relatives, cancel, generations); break;
    case Spouses: MarkSpouses(seed, relatives, cancel); break;
    }
    if (cancel && cancel->load())
        return;
    if (includeSpouses) {
        IndMarkMap spouses;
        ClearRelativesMarks();
        MarkSpouses(relatives, spouses, cancel);
        for (auto it = spouses.cbegin(); it != spouses.cend(); ++it)
            relatives.insert(it.key(), 0);
    }
    auto inR = [&](CDataNode *node) {
        auto *ind = dynamic_cast<const CIndRec *>(node);
        return ind && relatives.contains(ind);
    };
    CQkRecordSet &source = exclude ? result : candidates;
    CQkRecordSet &destination = exclude ? candidates : result;
    if (unless) {
        for (auto it = source.begin(); it != source.end();) {
            if (cancel && cancel->load())
                return;
            if (!inR(*it)) {
                destination.InsertNew(*it);
                it = source.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    if (qsizetype(relatives.size()) < source.size()) {
        for (auto it = relatives.cbegin(); it != relatives.cend(); ++it) {
            if (cancel && cancel->load())
                return;
            auto *node = const_cast<CIndRec *>(it.key());
            auto found = source.find(node);
            if (found != source.end()) {
                destination.InsertNew(node);
                source.erase(found);
            }
        }
    } else {
        for (auto it = source.begin(); it != source.end();) {
            if (cancel && cancel->load())
                return;
            if (inR(*it)) {
                destination.InsertNew(*it);
                it = source.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void CQkFilterRels::OnDataChanged(void *, BroadcastHint hint, void *)
{
    if (individual && (hint == BroadcastHint::ClearContents || individual->IsDeleted()))
        individual = nullptr;
}

bool CQkFilterRels::RefersToChangedRecord(void *, BroadcastHint hint, void *) const
{
    return individual && (hint == BroadcastHint::ClearContents || individual->IsDeleted() || individual->IsChanged());
}

bool CQkFilterRels::Read(const QString &line, int &pos)
{
    generations = 0;
    includeSpouses = 0;
    individual = nullptr;
    if (!CQkFilter::Read(line, pos))
        return false;
    const QString rel = ReadToken(line, pos);
    if (rel.compare(QLatin1String("ANC"), Qt::CaseInsensitive) == 0)
        relation = Ancestors;
    else if (rel.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
        relation = Descendants;
    else if (rel.compare(QLatin1String("SPOUSE"), Qt::CaseInsensitive) == 0)
        relation = Spouses;
    else
        return false;
    if (!ReadComma(line, pos))
        return false;
    includeOriginal = ReadToken(line, pos).compare(QLatin1String("ORG"), Qt::CaseInsensitive) == 0;
    if (!ReadComma(line, pos))
        return false;
    includeSpouses = ReadToken(line, pos).compare(QLatin1String("SP"), Qt::CaseInsensitive) == 0;
    if (AtEnd(line, pos))
        return true;
    if (!ReadComma(line, pos))
        return false;
    const int n = ReadToken(line, pos).toInt();
    generations = n > 0 ? n : 0;
    return true;
}

bool CQkFilterRels::Write(QString &out) const
{
    static const char *const kNames[] = {"ANC", "DESC", "SPOUSE"};
    if (relation < Ancestors || relation > Spouses)
        return false;
    CQkFilter::Write(out);
    out += QLatin1String(kNames[relation]);
    out += u',';
    if (includeOriginal)
        out += QLatin1String("ORG");
    out += u',';
    if (includeSpouses)
        out += QLatin1String("SP");
    if (generations > 0)
        out += u',' + QString::number(generations);
    return true;
}

bool CQkFilterRels::GetParameter(int &valueKind, const CTypeNode *&recordType, CQkValue &outValue, QString &outPrompt) const
{
    if (!prompting)
        return false;
    valueKind = CQkValue::RECORD;
    recordType = IndividualType();
    outValue.Clear();
    if (individual)
        outValue.SetRecord(individual);
    outPrompt = prompt;
    if (outPrompt.isEmpty() && recordType)
        outPrompt = recordType->Label();
    return true;
}

bool CQkFilterRels::SetParameterValue(const CQkValue &newValue)
{
    if (!prompting || newValue.Kind() != CQkValue::RECORD || !IsIndividual(newValue.NodeOrNull()))
        return false;
    individual = newValue.NodeOrNull();
    return true;
}
