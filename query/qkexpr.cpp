#include "query/qkexpr.h"
#include "query/querytext_p.h"
#include "query/qkfn_p.h"

#include "model/dates/datedisplay.h"
#include "model/records/filenode.h"
#include "model/relations/relcache.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/values/datenode.h"
#include "model/values/namenode.h"
#include "model/values/valuenode.h"
#include "model/values/recordflags.h"
#include "core/utformat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

using QueryDetail::IsBlank;
using QueryDetail::SkipBlanks;

const QString kInvalid = QStringLiteral("Expression is invalid");


bool Fail(CQkCompileError *error, int position, const QString &reason)
{
    // Keep the first (innermost) reason: it names the real spot.
    if (error && error->position < 0) {
        error->position = position;
        error->message = kInvalid + QStringLiteral(": ") + reason;
    }
    return false;
}

// Record types a parameter prompt may name, by their singular names.
struct PromptType { const char *name; const char *tag; };
const PromptType kPromptTypes[] = {
    {"Individual", "INDI"}, {"Family", "FAM"}, {"Media", "OBJE"}, {"Note", "NOTE"}, {"Repository", "REPO"},
    {"Source", "SOUR"}, {"Submitter", "SUBM"}, {"Submission", "SUBN"}, {"Place", "_PLAC"}, {"Header", "HEAD"},
};

QString PromptTypeName(const CTypeNode *type)
{
    if (!type)
        return QString();
    for (const PromptType &p : kPromptTypes)
        if (type->Tag() == QLatin1String(p.tag))
            return QLatin1String(p.name);
    return type->Label();
}

// Operators: symbol, precedence, the row id for each operand type.
struct OperatorDef
{
    const char *symbol;
    int precedence;
    bool word;
    int idText, idDate, idInteger, idFloat, idBool;
};
const OperatorDef kOperators[] = {
    {"and", 1, true, 0, 0, 0, 0, 90},
    {"or", 1, true, 0, 0, 0, 0, 91},
    {"mod", 4, true, 0, 0, 97, 0, 0},
    {"<=", 2, false, 0, 106, 101, 153, 0},
    {">=", 2, false, 0, 107, 102, 154, 0},
    {"=", 2, false, 108, 103, 98, 150, 0},
    {"<", 2, false, 0, 104, 99, 151, 0},
    {">", 2, false, 0, 105, 100, 152, 0},
    {".", 1, false, 109, 0, 0, 0, 0},
    {"+", 3, false, 0, 0, 93, 146, 0},
    {"-", 3, false, 0, 0, 94, 147, 0},
    {"*", 4, false, 0, 0, 95, 148, 0},
    {"/", 4, false, 0, 0, 96, 149, 0},
};

int OperatorIdFor(const OperatorDef &op, int valueType)
{
    switch (valueType) {
    case kQkArgText: return op.idText;
    case kQkArgDate: return op.idDate;
    case kQkArgInteger: return op.idInteger;
    case kQkArgFloat: return op.idFloat;
    case kQkArgBool: return op.idBool;
    default: return 0;
    }
}

const OperatorDef *ReadOperator(const QString &t, int pos)
{
    for (const OperatorDef &op : kOperators) {
        const QLatin1String sym(op.symbol);
        if (QStringView(t).mid(pos).startsWith(sym, Qt::CaseInsensitive)) {
            if (op.word) {
                const int after = pos + int(sym.size());
                if (after < t.size() && (t[after].isLetterOrNumber() || t[after] == u'_'))
                    continue;
            }
            return &op;
        }
    }
    return nullptr;
}

const OperatorDef *OperatorById(int id)
{
    for (const OperatorDef &op : kOperators)
        if (op.idText == id || op.idDate == id || op.idInteger == id || op.idFloat == id || op.idBool == id)
            return &op;
    return nullptr;
}

int ResultToArgType(int result)
{
    switch (result) {
    case kQkResText: return kQkArgText;
    case kQkResDate:
    case kQkResTime: return kQkArgDate;
    case kQkResInteger: return kQkArgInteger;
    case kQkResFloat: return kQkArgFloat;
    case kQkResBool: return kQkArgBool;
    default: return 0;
    }
}

int OperatorResultArgType(int id)
{
    const CQkFunctionRow *row = FindExprFunctionById(id);
    return row ? ResultToArgType(row->result) : 0;
}

bool IsComparisonId(int id) { return (id >= 98 && id <= 108) || (id >= 150 && id <= 154); }

// The value type an operand offers to operators.
int OperandValueType(const CQkExprArg &arg)
{
    switch (arg.value.Kind()) {
    case CQkValue::TEXT: return kQkArgText;
    case CQkValue::NUMBER: return kQkArgInteger;
    case CQkValue::DATE:
    case CQkValue::TIME: return kQkArgDate;
    case CQkValue::FLOAT: return kQkArgFloat;
    case CQkValue::BOOL: return kQkArgBool;
    case CQkValue::DATANODE: {
        const CTypeNode *type = arg.value.GetDataNode()->GetFieldType();
        const int kind = type ? type->ValueType() : 0;
        return kind == kVtDate ? kQkArgDate : kind == kVtNumber ? kQkArgInteger : kind == kVtFlag ? kQkArgBool : kQkArgText;
    }
    case CQkValue::TAGADDR:
        switch (arg.value.GetPath()->GetValueKind()) {
        case 2: return kQkArgDate;
        case 4: return kQkArgInteger;
        case 13: return kQkArgBool;
        default: return kQkArgText;
        }
    case CQkValue::FUNCTION: return ResultToArgType(arg.value.GetFunction()->ResultType());
    default: return 0;
    }
}

const CQkFunctionRow *FindRowByName(QStringView name, bool digitFollows)
{
    int count = 0;
    const CQkFunctionRow *table = GetExprFunctionTable(&count);
    for (int i = 0; i < count; ++i) {
        const CQkFunctionRow &row = table[i];
        if (!row.name)
            continue;
        const QString rowName = QString::fromUtf16(row.name);
        if (rowName.size() != name.size() || name.compare(rowName, Qt::CaseInsensitive) != 0)
            continue;
        if (row.id == 39 && !digitFollows)
            continue;   // the three-integer Date only before a digit
        return &row;
    }
    return nullptr;
}

CQkExprArg *ParseOperand(const QString &t, int &pos, int type, const char16_t *def, bool omission, int minPrec,
                         CQkCompileError *error);

// Reads "Name(" at pos. recognised tells that a row was found, so that a failure
// after it is an error. On success pos is past the call and its blanks.
CQkExpr *LookupFunction(const QString &t, int &pos, bool &recognised, CQkCompileError *error)
{
    recognised = false;
    int p = pos;
    const int nameStart = p;
    while (p < t.size() && !IsBlank(t[p]) && t[p] != u'(' && t[p] != u')' && t[p] != u',')
        ++p;
    if (p >= t.size() || p == nameStart)
        return nullptr;
    const QStringView name = QStringView(t).mid(nameStart, p - nameStart);
    SkipBlanks(t, p);
    if (p >= t.size() || t[p] != u'(')
        return nullptr;
    ++p;
    SkipBlanks(t, p);
    const CQkFunctionRow *row = FindRowByName(name, p < t.size() && t[p].isDigit());
    if (!row)
        return nullptr;
    recognised = true;
    auto *node = new CQkExpr;
    if (!node->ParseArguments(row, t, p, error)) {
        delete node;
        return nullptr;
    }
    pos = p;
    return node;
}

bool ParsePrompt(const QString &t, int &pos, CQkExprArg *arg, CQkCompileError *error)
{
    ++pos;   // "["
    arg->isParameter = true;
    SkipBlanks(t, pos);
    if (pos < t.size() && t[pos] != u'"') {
        const int colon = t.indexOf(u':', pos);
        if (colon < 0)
            return Fail(error, pos, QStringLiteral("a prompt needs a record type and \":\" or a quoted text"));
        const QString name = t.mid(pos, colon - pos);
        if (name.contains(u' ') || name.contains(u'\t') || name.size() > 33)
            return Fail(error, pos, QStringLiteral("bad record type name in a prompt"));
        const CTypeNode *type = nullptr;
        for (const PromptType &p : kPromptTypes)
            if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
                type = CTypeNode::FindRecordType(QLatin1String(p.tag));
        if (!type)
            return Fail(error, pos, QStringLiteral("unknown record type \"%1\" in a prompt").arg(name));
        arg->parameterRecordType = type;
        pos = colon + 1;
        SkipBlanks(t, pos);
        if (pos >= t.size() || t[pos] != u'"')
            return Fail(error, pos, QStringLiteral("a prompt text in double quotes expected"));
    }
    if (pos >= t.size() || t[pos] != u'"')
        return Fail(error, pos, QStringLiteral("a prompt text in double quotes expected"));
    // Quoted text, a doubled double quote standing for one.
    QString prompt;
    int i = pos + 1;
    bool closed = false;
    while (i < t.size()) {
        if (t[i] == u'"') {
            if (i + 1 < t.size() && t[i + 1] == u'"') {
                prompt += u'"';
                i += 2;
                continue;
            }
            closed = true;
            ++i;
            break;
        }
        prompt += t[i++];
    }
    if (!closed)
        return Fail(error, pos, QStringLiteral("unclosed prompt text"));
    arg->prompt = prompt;
    pos = i;
    SkipBlanks(t, pos);
    if (pos >= t.size() || t[pos] != u']')
        return Fail(error, pos, QStringLiteral("\"]\" expected"));
    ++pos;
    return true;
}

// How deep an expression's tree may grow (parentheses, calls inside calls, a
// chain of operators each taking the last result as its left operand): an
// expression from a file nested deeper is refused before the parser, and
// later the freeing and evaluation of its tree, can exhaust the stack. Per
// thread: queries compile on their own threads.
constexpr int kQkMaxNesting = 500;
thread_local int t_qkNesting = 0;

struct NestingScope
{
    NestingScope() { ++t_qkNesting; }
    ~NestingScope() { --t_qkNesting; }
    NestingScope(const NestingScope &) = delete;
    NestingScope &operator=(const NestingScope &) = delete;
};

QString NestingReason()
{
    return QStringLiteral("nested more than %1 levels deep").arg(kQkMaxNesting);
}

// Operator terms after an operand (precedence climbing).
CQkExprArg *ParseOperatorTerms(const QString &t, int &pos, CQkExprArg *operand, int minPrec, CQkCompileError *error)
{
    // Each term makes the tree one deeper on its left.
    struct ChainScope
    {
        int terms = 0;
        ~ChainScope() { t_qkNesting -= terms; }
    } chain;
    for (;;) {
        if (pos < t.size() && (t[pos] == u')' || t[pos] == u','))
            return operand;
        const int valueType = OperandValueType(*operand);
        SkipBlanks(t, pos);
        if (pos >= t.size()) {
            Fail(error, pos, QStringLiteral("unclosed parenthesis"));
            delete operand;
            return nullptr;
        }
        const OperatorDef *op = ReadOperator(t, pos);
        const int id = op ? OperatorIdFor(*op, valueType) : 0;
        if (!id)
            return operand;
        if (minPrec > 0 && op->precedence <= minPrec)
            return operand;
        const int opPos = pos;
        pos += int(qstrlen(op->symbol));
        SkipBlanks(t, pos);
        if (pos >= t.size() || t[pos] == u')' || t[pos] == u',') {
            Fail(error, pos, QStringLiteral("operand expected after \"%1\"").arg(QLatin1String(op->symbol)));
            delete operand;
            return nullptr;
        }
        ++chain.terms;
        if (++t_qkNesting > kQkMaxNesting) {
            Fail(error, opPos, NestingReason());
            delete operand;
            return nullptr;
        }
        CQkExpr *term = CQkExpr::CreateCallNode(id);
        operand->type = valueType;
        delete term->Arguments()[0];
        term->Arguments()[0] = operand;
        const int rightPos = pos;
        CQkExprArg *right = ParseOperand(t, pos, valueType, nullptr, false, op->precedence, error);
        if (!right || right->type != valueType) {
            if (right)
                Fail(error, rightPos, QStringLiteral("operands of \"%1\" must be of one kind").arg(QLatin1String(op->symbol)));
            delete right;
            delete term;
            return nullptr;
        }
        delete term->Arguments()[1];
        term->Arguments()[1] = right;
        operand = new CQkExprArg;
        operand->type = OperatorResultArgType(id);
        operand->value.SetFunction(term);
    }
}

CQkExprArg *ParseOperand(const QString &t, int &pos, int type, const char16_t *def, bool omission, int minPrec,
                         CQkCompileError *error)
{
    const NestingScope nesting;
    if (t_qkNesting > kQkMaxNesting) {
        Fail(error, pos, NestingReason());
        return nullptr;
    }
    if (pos >= t.size()) {
        Fail(error, pos, QStringLiteral("unclosed parenthesis"));
        return nullptr;
    }
    const QChar c = t[pos];
    if (c == u'(') {
        ++pos;
        SkipBlanks(t, pos);
        CQkExprArg *inner = ParseOperand(t, pos, type, nullptr, false, 0, error);
        if (!inner)
            return nullptr;
        if (pos >= t.size() || t[pos] != u')') {
            Fail(error, pos, QStringLiteral("unclosed parenthesis"));
            delete inner;
            return nullptr;
        }
        ++pos;
        return ParseOperatorTerms(t, pos, inner, minPrec, error);
    }
    auto *arg = new CQkExprArg;
    arg->type = type;
    auto fail = [&](const QString &reason) -> CQkExprArg * {
        Fail(error, pos, reason);
        delete arg;
        return nullptr;
    };
    if (c == u')' || c == u',') {
        if (!omission)
            return fail(QStringLiteral("argument missing"));
        if (def) {
            // Parsed in place, without operator terms: the closing parenthesis
            // ends the operand.
            const QString text = QString::fromUtf16(def) + u')';
            int p = 0;
            delete arg;
            // The default is an operand text of its own, parsed in place.
            CQkExprArg *d = ParseOperand(text, p, type, nullptr, false, 0, nullptr);
            if (!d)
                Fail(error, pos, QStringLiteral("bad default"));
            return d;
        }
        if ((type >= kQkArgItem && type <= kQkArgMedia) || (type >= kQkArgText && type <= kQkArgFlag)) {
            arg->fromRecord = true;
            return arg;
        }
        return fail(QStringLiteral("argument missing"));
    }
    if (c == u'[') {
        if (!ParsePrompt(t, pos, arg, error)) {
            delete arg;
            return nullptr;
        }
        return ParseOperatorTerms(t, pos, arg, minPrec, error);
    }
    if (c == u'%' || (c == u'\'' && type == kQkArgFieldPath)) {
        const int close = t.indexOf(c, pos + 1);
        if (close < 0)
            return fail(QStringLiteral("unclosed data reference"));
        if (close == pos + 1)
            return fail(QStringLiteral("empty data reference"));
        CDataRefPath path;
        if (!path.Parse(t.mid(pos + 1, close - pos - 1)))
            return fail(QStringLiteral("unknown data reference \"%1\"").arg(t.mid(pos + 1, close - pos - 1)));
        arg->value.SetPath(path);
        arg->fromRecord = c == u'%';
        pos = close + 1;
        return ParseOperatorTerms(t, pos, arg, minPrec, error);
    }
    bool recognised = false;
    const int callPos = pos;
    if (CQkExpr *call = LookupFunction(t, pos, recognised, error)) {
        arg->value.SetFunction(call);
        return ParseOperatorTerms(t, pos, arg, minPrec, error);
    }
    if (recognised) {
        delete arg;
        return nullptr;
    }
    pos = callPos;
    if (GetExprOptionWords(type)) {
        int end = pos;
        while (end < t.size() && !IsBlank(t[end]) && t[end] != u')' && t[end] != u',')
            ++end;
        const int index = FindExprOptionIndex(type, QStringView(t).mid(pos, end - pos));
        if (end == pos || index < 0)
            return fail(QStringLiteral("unknown option \"%1\"").arg(t.mid(pos, end - pos)));
        arg->value.SetEnum(index);
        pos = end;
        return ParseOperatorTerms(t, pos, arg, minPrec, error);
    }
    if (c == u'-' || c.isDigit()) {
        int p = pos;
        const bool negative = t[p] == u'-';
        if (negative)
            ++p;
        qint64 v = 0;
        while (p < t.size() && t[p].isDigit()) {
            v = v * 10 + (t[p++].unicode() - '0');
            if (v > 0xFFFFFFFFLL)
                v = 0xFFFFFFFFLL;
        }
        arg->value.SetNumber(int(qint32(quint32(negative ? -v : v))));
        arg->type = kQkArgInteger;
        pos = p;
        return ParseOperatorTerms(t, pos, arg, minPrec, error);
    }
    if (c == u'"') {
        const int close = t.indexOf(u'"', pos + 1);
        if (close < 0)
            return fail(QStringLiteral("unclosed text"));
        arg->value.SetText(t.mid(pos + 1, close - pos - 1));
        arg->type = kQkArgText;
        pos = close + 1;
        return ParseOperatorTerms(t, pos, arg, minPrec, error);
    }
    for (const char *word : {"True", "False"}) {
        const QLatin1String w(word);
        if (QStringView(t).mid(pos).startsWith(w, Qt::CaseInsensitive)) {
            const int after = pos + int(w.size());
            if (after < t.size() && t[after].isLetterOrNumber())
                continue;
            arg->value.SetBool(word[0] == 'T');
            arg->type = kQkArgBool;
            pos = after;
            return ParseOperatorTerms(t, pos, arg, minPrec, error);
        }
    }
    // Something that looks like a name followed by "(" names no function.
    int p = pos;
    while (p < t.size() && (t[p].isLetterOrNumber() || t[p] == u'_'))
        ++p;
    int q = p;
    SkipBlanks(t, q);
    if (p > pos && q < t.size() && t[q] == u'(')
        return fail(QStringLiteral("unknown function \"%1\"").arg(t.mid(pos, p - pos)));
    return fail(QStringLiteral("unexpected \"%1\"").arg(c));
}

// Whether a data reference fits the declared argument type.
bool PathFitsType(const CDataRefPath &path, int type)
{
    switch (type) {
    case kQkArgItem:
    case kQkArgInteger:
    case kQkArgText: return true;
    case kQkArgIndividual: return path.GetTargetType() && path.GetTargetType()->Tag() == QLatin1String("INDI");
    case kQkArgMediaRecord: return path.GetTargetType() && path.GetTargetType()->Tag() == QLatin1String("OBJE");
    case kQkArgRecord: return path.GetTargetType() != nullptr;
    case kQkArgDate: {
        const CTypeNode *last = path.GetLastFieldType();
        if (!last)
            return false;
        if (last->ValueType() == kVtDate)
            return true;
        const CDataRefStep *step = path.GetLastStep();
        return last->ValueType() == kVtSdField && step && step->customName.startsWith(QLatin1String("DT"));
    }
    default: return false;
    }
}

bool IsRecordOfTag(const CDataNode *node, const char *tag)
{
    return node && node->IsRecord() && node->GetFieldType() && node->GetFieldType()->Tag() == QLatin1String(tag);
}

const CDateNode *AsDateNode(const CDataNode *node)
{
    return dynamic_cast<const CDateNode *>(node);
}

} // namespace

// ---- CQkExprArg ----------------------------------------------------------------

CQkExprArg::CQkExprArg(const CQkExprArg &other)
    : type(other.type), isParameter(other.isParameter), parameterRecordType(other.parameterRecordType),
      fromRecord(other.fromRecord), prompt(other.prompt), value(other.value)
{
}

void CQkExprArg::Reset()
{
    type = 0;
    isParameter = false;
    prompt.clear();
    value.Clear();
}

bool CQkExprArg::ConvertTo(int argType)
{
    bool ok = false;
    switch (value.Kind()) {
    case CQkValue::TEXT: ok = argType == kQkArgText || argType == kQkArgNamedList || argType == kQkArgFlag; break;
    case CQkValue::NUMBER: ok = argType == kQkArgInteger || argType == kQkArgFloat; break;
    case CQkValue::BOOL:
    case CQkValue::FLAG: ok = argType == kQkArgFlag || argType == kQkArgBool; break;
    case CQkValue::FUNCTION: {
        const int r = value.GetFunction()->ResultType();
        if (argType >= kQkArgItem && argType <= kQkArgMedia)
            ok = r == kQkResItem;
        else if (argType == kQkArgDate)
            ok = r == kQkResDate || r == kQkResTime || r == kQkResItem;
        else if (argType == kQkArgInteger)
            ok = r == kQkResInteger;
        else if (argType == kQkArgText)
            ok = true;
        else if (argType == kQkArgBool)
            ok = r == kQkResBool;
        break;
    }
    default: break;
    }
    if (ok)
        type = argType;
    return ok;
}

void CQkExprArg::GetOperandText(QString &out) const
{
    if (isParameter) {
        out += u'[';
        if (!prompt.isEmpty()) {
            if (parameterRecordType)
                out += PromptTypeName(parameterRecordType) + QStringLiteral(": ");
            QString p = prompt;
            p.replace(QLatin1String("\""), QLatin1String("\"\""));
            out += u'"' + p + u'"';
        }
        out += u']';
        return;
    }
    switch (value.Kind()) {
    case CQkValue::TEXT: out += u'"' + value.GetTextPtr() + u'"'; break;
    case CQkValue::NUMBER: out += QString::number(value.GetNumber()); break;
    case CQkValue::ENUM: {
        const QStringList *words = GetExprOptionWords(type);
        if (words && value.GetEnum() >= 0 && value.GetEnum() < words->size())
            out += words->at(value.GetEnum());
        break;
    }
    case CQkValue::TAGADDR: {
        const QChar q = fromRecord ? u'%' : u'\'';
        out += q + value.GetPath()->GetCodeText() + q;
        break;
    }
    case CQkValue::FUNCTION: value.GetFunction()->GetText(out, true, false); break;
    case CQkValue::FLOAT: out += QString::asprintf("%f", value.GetFloat()); break;
    case CQkValue::BOOL: out += value.GetBool() ? QLatin1String("True") : QLatin1String("False"); break;
    default: break;
    }
}

CDataNode *CQkExprArg::EvaluatePath(const CQkEvalContext &c) const
{
    const CDataRefPath *path = value.PathOrNull();
    if (!path || !c.record)
        return nullptr;
    return path->Evaluate(c.record, true, c.witnessOffset, c.sink, false);
}

CDataNode *CQkExprArg::GetItem(const CQkEvalContext &c) const
{
    switch (value.Kind()) {
    case CQkValue::NONE: return c.record;
    case CQkValue::DATANODE:
    case CQkValue::RECORD: return value.NodeOrNull();
    case CQkValue::TAGADDR: return EvaluatePath(c);
    case CQkValue::FUNCTION: return value.GetFunction()->EvaluateItem(c);
    default: return nullptr;
    }
}

CDataNode *CQkExprArg::GetIndividual(const CQkEvalContext &c) const
{
    CDataNode *n = GetItem(c);
    return IsRecordOfTag(n, "INDI") ? n : nullptr;
}
CDataNode *CQkExprArg::GetRecord(const CQkEvalContext &c) const
{
    CDataNode *n = GetItem(c);
    return n && n->IsRecord() ? n : nullptr;
}
CDataNode *CQkExprArg::GetSource(const CQkEvalContext &c) const
{
    CDataNode *n = GetItem(c);
    return IsRecordOfTag(n, "SOUR") ? n : nullptr;
}
CDataNode *CQkExprArg::GetMediaRecord(const CQkEvalContext &c) const
{
    CDataNode *n = GetItem(c);
    return IsRecordOfTag(n, "OBJE") ? n : nullptr;
}

QString CQkExprArg::GetTextValue(const CQkEvalContext &c, int size, bool nullWhenEmpty) const
{
    QString out;
    const int limit = qMax(0, size - 1);
    switch (value.Kind()) {
    case CQkValue::TEXT: out = value.GetTextPtr().left(limit); break;
    case CQkValue::DATANODE:
        value.GetDataNode()->GetDisplayText(out, 0);
        out.truncate(limit);
        break;
    case CQkValue::TAGADDR:
        if (CDataNode *node = EvaluatePath(c))
            node->GetFieldText(out, size, value.GetPath()->GetFormatCode());
        out.truncate(limit);
        break;
    case CQkValue::FUNCTION: out = value.GetFunction()->EvaluateText(c, size); break;
    default: break;
    }
    if (out.isEmpty())
        return nullWhenEmpty ? QString() : QString(QLatin1String(""));
    return out;
}

int CQkExprArg::GetInteger(const CQkEvalContext &c, bool &isNull) const
{
    isNull = true;
    switch (value.Kind()) {
    case CQkValue::NUMBER: isNull = false; return value.GetNumber();
    case CQkValue::TAGADDR: {
        CDataNode *node = EvaluatePath(c);
        if (!node)
            return 0;
        if (value.GetPath()->GetFormatCode()) {
            QString t;
            node->GetFieldText(t, 100, value.GetPath()->GetFormatCode());
            t = t.trimmed();
            if (t.isEmpty())
                return 0;
            isNull = false;
            return t.toInt();
        }
        if (auto *number = dynamic_cast<const CNumberNode *>(node); number && number->HasValue()) {
            isNull = false;
            return number->GetNumber();
        }
        return 0;
    }
    case CQkValue::FUNCTION: return value.GetFunction()->EvaluateInteger(c, isNull);
    default: return 0;
    }
}

double CQkExprArg::GetFloat(const CQkEvalContext &c, bool &isNull) const
{
    isNull = true;
    switch (value.Kind()) {
    case CQkValue::FLOAT: isNull = false; return value.GetFloat();
    case CQkValue::FUNCTION: return value.GetFunction()->EvaluateFloat(c, isNull);
    case CQkValue::NUMBER:
    case CQkValue::TAGADDR: return double(GetInteger(c, isNull));
    default: return 0.0;
    }
}

bool CQkExprArg::GetBool(const CQkEvalContext &c) const
{
    switch (value.Kind()) {
    case CQkValue::BOOL: return value.GetBool();
    case CQkValue::FUNCTION: return value.GetFunction()->EvaluateBool(c);
    case CQkValue::TAGADDR: {
        // A flag field exists only while the flag is set.
        const CDataNode *node = EvaluatePath(c);
        return node && !node->IsEmpty();
    }
    default: return false;
    }
}

DTDate CQkExprArg::GetDate(const CQkEvalContext &c) const
{
    switch (value.Kind()) {
    case CQkValue::DATE: return value.GetDate();
    case CQkValue::DATANODE:
        if (const CDateNode *d = AsDateNode(value.GetDataNode()))
            return d->GetFirstDate();
        return DTDate();
    case CQkValue::TAGADDR: {
        const CDataNode *node = EvaluatePath(c);
        if (node && !AsDateNode(node) && node->GetFieldType() && node->GetFieldType()->ValueType() == kVtSdField)
            node = node->GetFirstChild();
        if (const CDateNode *d = AsDateNode(node)) {
            // XDATE2 (code 14): the second date of a range or period.
            if (value.GetPath()->GetFormatCode() == 14)
                return d->GetSecondDate() ? *d->GetSecondDate() : DTDate();
            return d->GetFirstDate();
        }
        return DTDate();
    }
    case CQkValue::FUNCTION: return value.GetFunction()->EvaluateDate(c);
    default: return DTDate();
    }
}

int CQkExprArg::GetOption(const CQkEvalContext &, bool &isNull) const
{
    isNull = value.Kind() != CQkValue::ENUM;
    return isNull ? 0 : value.GetEnum();
}

const CDataRefPath *CQkExprArg::GetFieldPath() const
{
    return type == kQkArgFieldPath ? value.PathOrNull() : nullptr;
}

bool CQkExprArg::DependsOnRecord() const
{
    if (fromRecord)
        return true;
    const CQkExpr *call = value.FunctionOrNull();
    return call && call->DependsOnRecord();
}

// ---- CQkExpr: structure -------------------------------------------------------------

void CQkExpr::Clear()
{
    ReleaseRelCache();
    for (CQkExprArg *a : m_args)
        delete a;
    m_args.clear();
    m_row = nullptr;
    m_id = 0;
    m_result = 0;
}

CRTypeListCache *CQkExpr::AcquireRelCache(const CRecordNode *root, int pathLimit) const
{
    if (!root)
        return nullptr;
    pathLimit = qMax(1, pathLimit);
    if (m_relCacheId && root == m_relRoot && pathLimit <= m_relLimit) {
        // Still ours (the map drops a deleted root's cache whatever its
        // references); a commit that cleared the caches left a fresh one in
        // its place, computed now. The one held is read until then.
        if (std::shared_ptr<CRTypeListCache> held = ShareRelCache(root); held && held->GetSerial() == m_relCacheId) {
            m_relCache = std::move(held);
            return m_relCache.get();
        }
    }
    ReleaseRelCache();
    if (!::AcquireRelCache(root, pathLimit, true, false))
        return nullptr;
    std::shared_ptr<CRTypeListCache> cache = ShareRelCache(root);
    if (!cache) {
        ::ReleaseRelCache(root);
        return nullptr;
    }
    m_relRoot = root;
    m_relLimit = pathLimit;
    m_relCacheId = cache->GetSerial();
    m_relCache = std::move(cache);
    return m_relCache.get();
}

void CQkExpr::ReleaseRelCache() const
{
    if (m_relCacheId)
        ReleaseRelCacheById(m_relCacheId);
    m_relCacheId = 0;
    m_relCache.reset();
    m_relRoot = nullptr;
    m_relLimit = 0;
    if (m_holdsPools) {
        m_holdsPools = false;
        ReleasePools();
    }
}

const CRecordNode *CQkExpr::GetRelationDepth(int &limit, bool noBuild) const
{
    const bool wording = (m_id == 1 || m_id == 2) && m_args.size() == 4;
    const bool ancestor = m_id == 4 && m_args.size() == 3;
    if (!wording && !ancestor)
        return nullptr;
    const int generations = m_args[wording ? 3 : 2]->value.GetNumber();
    limit = generations < 1 ? 1 : generations - 1;
    const CQkEvalContext fixed;
    CDataNode *root = m_args[0]->GetIndividual(fixed);
    if (!root && wording)
        root = m_args[1]->GetIndividual(fixed);
    auto *record = static_cast<const CRecordNode *>(root);
    if (record && !noBuild && !m_relCacheId)
        AcquireRelCache(record, limit + 1);
    return record;
}

void CQkExpr::HoldRelationPools() const
{
    if (!m_holdsPools)
        m_holdsPools = AcquirePools();
}

void CQkExpr::Assign(const CQkExpr &other)
{
    Clear();
    m_row = other.m_row;
    m_id = other.m_id;
    m_result = other.m_result;
    for (const CQkExprArg *a : other.m_args)
        m_args.push_back(new CQkExprArg(*a));
}

void CQkExpr::FillFromRow(const CQkFunctionRow *row, bool withArguments)
{
    Clear();
    m_row = row;
    m_id = row->id;
    m_result = row->result;
    if (withArguments)
        for (int i = 0; i < 4 && row->args[i].type; ++i) {
            auto *a = new CQkExprArg;
            a->type = row->args[i].type;
            m_args.push_back(a);
        }
}

CQkExpr *CQkExpr::CreateCallNode(int id)
{
    const CQkFunctionRow *row = FindExprFunctionById(id);
    if (!row)
        return nullptr;
    auto *node = new CQkExpr;
    node->FillFromRow(row, true);
    return node;
}

CQkExprArg *CQkExpr::GetArgument(int index) const
{
    return index >= 0 && index < int(m_args.size()) ? m_args[std::size_t(index)] : nullptr;
}

void CQkExpr::SetArgumentRecord(int index, CDataNode *record)
{
    if (CQkExprArg *a = GetArgument(index)) {
        a->Reset();
        a->value.SetRecord(record);
        a->type = kQkArgRecord;
    }
}

bool CQkExpr::IsOperator() const
{
    return m_id == 90 || m_id == 91 || (m_id >= 93 && m_id <= 109) || (m_id >= 146 && m_id <= 154);
}

int CallBuiltInFunctionByName(CQkExpr &node, const QString &name)
{
    int count = 0;
    const CQkFunctionRow *table = GetExprFunctionTable(&count);
    for (int i = 0; i < count; ++i)
        if (table[i].name && name.compare(QString::fromUtf16(table[i].name), Qt::CaseInsensitive) == 0) {
            node.FillFromRow(&table[i], true);
            return i;
        }
    return -1;
}

// ---- compiling --------------------------------------------------------------------

bool CQkExpr::Compile(const QString &text, int *rest, CQkCompileError *error)
{
    if (rest)
        *rest = -1;
    Clear();
    try {
        if (!text.startsWith(u'='))
            return Fail(error, 0, QStringLiteral("\"=\" expected"));
        int p = 1;
        const int nameStart = p;
        while (p < text.size() && !IsBlank(text[p]) && text[p] != u'(')
            ++p;
        if (p >= text.size())
            return Fail(error, p, QStringLiteral("\"(\" expected"));
        const QString name = text.mid(nameStart, p - nameStart);
        SkipBlanks(text, p);
        if (p >= text.size() || text[p] != u'(')
            return Fail(error, p, QStringLiteral("\"(\" expected"));
        ++p;
        SkipBlanks(text, p);
        const CQkFunctionRow *row = FindRowByName(name, p < text.size() && text[p].isDigit());
        if (!row)
            return Fail(error, nameStart, QStringLiteral("unknown function \"%1\"").arg(name));
        if (!ParseArguments(row, text, p, error)) {
            Clear();
            return false;
        }
        if (!rest && p < text.size()) {
            Clear();
            return Fail(error, p, QStringLiteral("unexpected text after the expression"));
        }
        if (rest)
            *rest = p;
        return true;
    } catch (...) {
        Clear();
        return Fail(error, 0, QStringLiteral("internal error"));
    }
}

bool CQkExpr::ParseArguments(const CQkFunctionRow *row, const QString &t, int &pos, CQkCompileError *error)
{
    FillFromRow(row, false);
    int count = 0;
    while (count < 4 && row->args[count].type)
        ++count;
    for (int i = 0; i < count; ++i) {
        const int declared = row->args[i].type;
        const int argPos = pos;
        CQkExprArg *arg = ParseOperand(t, pos, declared, row->args[i].def, true, 0, error);
        if (!arg) {
            Clear();
            return false;
        }
        m_args.push_back(arg);
        if (arg->type != declared && !arg->ConvertTo(declared)) {
            Clear();
            return Fail(error, argPos, QStringLiteral("argument %1 of %2 is of the wrong kind").arg(i + 1)
                                            .arg(QString::fromUtf16(row->name ? row->name : u"operator")));
        }
        if (arg->fromRecord && arg->value.PathOrNull() && !PathFitsType(*arg->value.PathOrNull(), declared)) {
            Clear();
            return Fail(error, argPos, QStringLiteral("argument %1 of %2 is of the wrong kind").arg(i + 1)
                                            .arg(QString::fromUtf16(row->name)));
        }
        if (i + 1 < count) {
            if (pos < t.size() && t[pos] == u',')
                ++pos;
            SkipBlanks(t, pos);
        }
    }
    if (pos >= t.size() || t[pos] != u')') {
        Clear();
        return Fail(error, pos, pos >= t.size() ? QStringLiteral("unclosed parenthesis") : QStringLiteral("\")\" expected"));
    }
    ++pos;
    SkipBlanks(t, pos);
    return true;
}

// ---- writing text ---------------------------------------------------------------------

QString &CQkExpr::GetText(QString &out, bool append, bool equalsSign) const
{
    if (!append)
        out.clear();
    if (equalsSign)
        out += u'=';
    if (IsOperator()) {
        GetOperatorText(out, 0);
        return out;
    }
    if (m_row && m_row->name)
        out += QString::fromUtf16(m_row->name);
    out += u'(';
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        if (i)
            out += u',';
        m_args[i]->GetOperandText(out);
    }
    out += u')';
    return out;
}

void CQkExpr::GetOperatorText(QString &out, int enclosingId) const
{
    bool parens = false;
    if (enclosingId != 0 && !IsComparisonId(enclosingId)) {
        static const int kAssociative[] = {90, 91, 93, 95, 109, 146, 148};
        bool associative = false;
        for (int id : kAssociative)
            associative |= id == enclosingId;
        parens = associative ? m_id != enclosingId : true;
    }
    if (parens)
        out += u'(';
    auto operand = [&](const CQkExprArg *a) {
        const CQkExpr *call = a->value.FunctionOrNull();
        if (call && call->IsOperator() && !a->isParameter)
            call->GetOperatorText(out, m_id);
        else
            a->GetOperandText(out);
    };
    const OperatorDef *op = OperatorById(m_id);
    if (m_args.size() == 2 && op) {
        operand(m_args[0]);
        out += u' ';
        out += QLatin1String(op->symbol);
        out += u' ';
        operand(m_args[1]);
    }
    if (parens)
        out += u')';
}

// ---- evaluating -----------------------------------------------------------------------

void CQkExpr::Evaluate(const CQkEvalContext &context, CQkResult &out) const
{
    if (!m_row || !m_row->body)
        throw CQkAbandon();   // not built (yet): abandon the evaluation
    m_row->body(*this, context, out);
}

QString CQkExpr::EvaluateText(const CQkEvalContext &context, int size, bool recordTypeCheck) const
{
    if (size <= 1 || !m_row)
        return QString(QLatin1String(""));
    if (recordTypeCheck) {
        const CDataNode *rec = context.record;
        for (const CQkExprArg *a : m_args) {
            const CDataRefPath *path = a->fromRecord ? a->value.PathOrNull() : nullptr;
            if (!path)
                continue;
            if (!rec || path->IsEmpty())
                return QString(QLatin1String(""));
            const CTypeNode *first = path->GetStepType(0);
            const CTypeNode *own = rec->GetFieldType();
            const bool factStart = first && first->TypeId() == 1006 && own && own->IsFact();
            if (first != own && !factStart)
                return QString(QLatin1String(""));
        }
    }
    CQkResult r;
    r.textSize = size;
    switch (m_result) {
    case kQkResText:
        Evaluate(context, r);
        return r.text.left(size - 1);
    case kQkResDate: {
        Evaluate(context, r);
        if (r.date.IsEmpty())
            return QString(QLatin1String(""));
        const QString t = r.date.Format(1);
        return t.size() <= size - 1 ? t : QString(QLatin1String(""));
    }
    case kQkResTime:
        Evaluate(context, r);
        if (r.time.status != 0)
            return QString(QLatin1String(""));
        return FormatDateTimeShort(r.time.value, true, size - 1);
    case kQkResInteger:
        Evaluate(context, r);
        if (r.isNull || size < 20)
            return QString(QLatin1String(""));
        return QString::number(r.integer);
    case kQkResItem: {
        Evaluate(context, r);
        QString t(QLatin1String(""));
        if (r.item)
            r.item->GetFieldText(t, size, 0);
        return t.left(size - 1);
    }
    case kQkResFloat: {
        Evaluate(context, r);
        if (r.isNull)
            return QString(QLatin1String(""));
        const QString t = UtFormatDoubleString(r.number);
        return t.size() <= size - 1 ? t : QString(QLatin1String(""));
    }
    case kQkResBool:
        Evaluate(context, r);
        return r.boolean ? QStringLiteral("Y") : QString(QLatin1String(""));
    default: return QString(QLatin1String(""));
    }
}

CDataNode *CQkExpr::EvaluateItem(const CQkEvalContext &context) const
{
    if (m_result != kQkResItem)
        return nullptr;
    CQkResult r;
    Evaluate(context, r);
    return r.item;
}

DTDate CQkExpr::EvaluateDate(const CQkEvalContext &context) const
{
    CQkResult r;
    switch (m_result) {
    case kQkResDate: Evaluate(context, r); return r.date;
    case kQkResTime: {
        Evaluate(context, r);
        DTDate d;
        if (r.time.status == 0)
            d.SetFromDateTime(std::floor(r.time.value), true);
        return d;
    }
    case kQkResItem: {
        Evaluate(context, r);
        if (const CDateNode *d = AsDateNode(r.item); d && !d->GetFirstDate().IsEmpty())
            return d->GetFirstDate();
        return DTDate();
    }
    default: return DTDate();
    }
}

CQkTime CQkExpr::EvaluateTime(const CQkEvalContext &context) const
{
    if (m_result != kQkResTime)
        return CQkTime();
    CQkResult r;
    Evaluate(context, r);
    return r.time;
}

bool CQkExpr::EvaluateBool(const CQkEvalContext &context) const
{
    CQkResult r;
    if (m_result == kQkResBool) {
        Evaluate(context, r);
        return r.boolean;
    }
    if (m_result == kQkResItem) {
        Evaluate(context, r);
        return dynamic_cast<const CFlagNode *>(r.item) != nullptr;
    }
    return false;
}

int CQkExpr::EvaluateInteger(const CQkEvalContext &context, bool &isNull) const
{
    isNull = true;
    CQkResult r;
    switch (m_result) {
    case kQkResInteger:
        Evaluate(context, r);
        isNull = r.isNull;
        return isNull ? 0 : r.integer;
    case kQkResItem:
        Evaluate(context, r);
        if (auto *n = dynamic_cast<const CNumberNode *>(r.item); n && n->HasValue()) {
            isNull = false;
            return n->GetNumber();
        }
        return 0;
    case kQkResFloat:
        Evaluate(context, r);
        if (r.isNull || !std::isfinite(r.number))
            return 0;
        isNull = false;
        return int(qBound(-2147483648.0, std::trunc(r.number), 2147483647.0));
    default: return 0;
    }
}

double CQkExpr::EvaluateFloat(const CQkEvalContext &context, bool &isNull) const
{
    isNull = true;
    if (m_result == kQkResFloat) {
        CQkResult r;
        Evaluate(context, r);
        isNull = r.isNull;
        return isNull ? 0.0 : r.number;
    }
    if (m_result == kQkResInteger || m_result == kQkResItem)
        return double(EvaluateInteger(context, isNull));
    return 0.0;
}

template <typename F>
static bool Guarded(F f)
{
    try {
        f();
        return true;
    } catch (const CQkAbandon &) {
        return false;
    }
}

bool CQkExpr::TryEvaluateText(const CQkEvalContext &c, QString &out, int size) const
{
    return m_result == kQkResText && Guarded([&] { out = EvaluateText(c, size); });
}
bool CQkExpr::TryEvaluateInteger(const CQkEvalContext &c, int &out, bool &isNull) const
{
    return m_result == kQkResInteger && Guarded([&] { out = EvaluateInteger(c, isNull); });
}
bool CQkExpr::TryEvaluateFloat(const CQkEvalContext &c, double &out, bool &isNull) const
{
    return m_result == kQkResFloat && Guarded([&] { out = EvaluateFloat(c, isNull); });
}
bool CQkExpr::TryEvaluateBool(const CQkEvalContext &c, bool &out) const
{
    return m_result == kQkResBool && Guarded([&] { out = EvaluateBool(c); });
}
bool CQkExpr::TryEvaluateDate(const CQkEvalContext &c, DTDate &out) const
{
    return m_result == kQkResDate && Guarded([&] { out = EvaluateDate(c); });
}
bool CQkExpr::TryEvaluateTime(const CQkEvalContext &c, CQkTime &out) const
{
    return m_result == kQkResTime && Guarded([&] { out = EvaluateTime(c); });
}
bool CQkExpr::TryEvaluateItem(const CQkEvalContext &c, CDataNode *&out) const
{
    return m_result == kQkResItem && Guarded([&] { out = EvaluateItem(c); });
}

// ---- conditions and sorting ---------------------------------------------------------------

bool CQkExpr::TestTextCondition(const CQkEvalContext &c, int op, bool matchCase, const CQkValue &value) const
{
    const QString text = EvaluateText(c, 500);
    if (op == 1)
        return text.isEmpty();
    if (op == 9)
        return !text.isEmpty();
    if (value.Kind() != CQkValue::TEXT)
        return false;
    const QString &v = value.GetTextPtr();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    auto collate = [&](const QString &a, const QString &b) {
        return matchCase ? QString::localeAwareCompare(a, b) : QString::localeAwareCompare(a.toLower(), b.toLower());
    };
    switch (op) {
    case 3: return text.compare(v, cs) == 0;
    case 4: return collate(text, v) > 0;
    case 5: return collate(text, v) < 0;
    case 6: return collate(text.left(v.size()), v) == 0;
    case 7: return text.size() >= v.size() && text.endsWith(v, cs);
    case 8: return matchCase ? text.contains(v) : text.toLower().contains(v.toLower());
    default: return false;
    }
}

bool CQkExpr::TestDateCondition(const CQkEvalContext &c, int op, const CQkValue &value) const
{
    const DTDate date = EvaluateDate(c);
    if (op == 1)
        return date.IsEmpty();
    if (op == 9)
        return !date.IsEmpty();
    if (value.Kind() != CQkValue::DATE || date.IsEmpty())
        return false;
    const int cmp = date.Compare(value.GetDate());
    return op == 3 ? cmp == 0 : op == 4 ? cmp > 0 : op == 5 ? cmp < 0 : false;
}

bool CQkExpr::TestIntegerCondition(const CQkEvalContext &c, int op, const CQkValue &value) const
{
    bool isNull = true;
    const int v = EvaluateInteger(c, isNull);
    if (op == 1)
        return isNull;
    if (op == 9)
        return !isNull;
    if (isNull || value.Kind() != CQkValue::NUMBER)
        return false;
    const int w = value.GetNumber();
    return op == 3 ? v == w : op == 4 ? v > w : op == 5 ? v < w : false;
}

bool CQkExpr::TestFloatCondition(const CQkEvalContext &c, int op, const CQkValue &value) const
{
    bool isNull = true;
    const double v = EvaluateFloat(c, isNull);
    if (op == 1)
        return isNull;
    if (op == 9)
        return !isNull;
    if (isNull || value.Kind() != CQkValue::FLOAT)
        return false;
    const double w = value.GetFloat();
    return op == 3 ? v == w : op == 4 ? v > w : op == 5 ? v < w : false;
}

bool CQkExpr::TestItemCondition(const CQkEvalContext &c, int op, const CQkValue &value) const
{
    const CDataNode *item = EvaluateItem(c);
    switch (op) {
    case 1: return item == nullptr;
    case 9: return item != nullptr;
    case 3: return item && item == value.NodeOrNull();
    default: return false;
    }
}

bool CQkExpr::TestBoolCondition(const CQkEvalContext &c, int op, const CQkValue &) const
{
    return op == 10 && EvaluateBool(c);
}

int CQkExpr::CompareRecords(const CQkEvalContext &a, const CQkEvalContext &b, int bufferSize) const
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (m_result) {
    case kQkResText: {
        if (m_id == 5 || m_id == 6) {   // LifeDates(), LifeDates2(): by the dates they show
            if (const int r = QkFn::QkCompareLifeDates(*this, a, b))
                return r;
        }
        const QString ta = EvaluateText(a, bufferSize), tb = EvaluateText(b, bufferSize);
        if (ta.isEmpty() || tb.isEmpty())
            return sign(!ta.isEmpty(), !tb.isEmpty());
        return qBound(-1, ta.compare(tb, Qt::CaseInsensitive), 1);
    }
    case kQkResDate: {
        const DTDate da = EvaluateDate(a), db = EvaluateDate(b);
        if (da.IsEmpty() || db.IsEmpty())
            return sign(!da.IsEmpty(), !db.IsEmpty());
        return qBound(-1, da.Compare(db), 1);
    }
    case kQkResTime: {
        const CQkTime ta = EvaluateTime(a), tb = EvaluateTime(b);
        if (ta.status == 2 || tb.status == 2)
            return sign(ta.status != 2, tb.status != 2);
        if (ta.status != 0 || tb.status != 0)
            return 0;
        // Negative automation dates carry a positive time of day.
        auto line = [](double v) { return v <= -5.787037037037037e-6 ? 2 * std::ceil(v) - v : v; };
        return sign(line(ta.value), line(tb.value));
    }
    case kQkResInteger:
    case kQkResFloat: {
        bool na = true, nb = true;
        const double va = EvaluateFloat(a, na), vb = EvaluateFloat(b, nb);
        if (na || nb)
            return sign(!na, !nb);
        return sign(va, vb);
    }
    case kQkResItem: {
        const CDataNode *ia = EvaluateItem(a), *ib = EvaluateItem(b);
        if (!ia || !ib)
            return sign(ia != nullptr, ib != nullptr);
        if (m_id == 44 || m_id == 89)
            return qBound(-1, ia->CompareText(ib, 0), 1);
        QString ta, tb;
        ia->GetDisplayText(ta, 0);
        ib->GetDisplayText(tb, 0);
        return qBound(-1, ta.compare(tb, Qt::CaseInsensitive), 1);
    }
    case kQkResBool: {
        const bool ba = EvaluateBool(a), bb = EvaluateBool(b);
        return sign(!ba, !bb);   // true first
    }
    default: return 0;
    }
}

CQkExpr::SortKey CQkExpr::MakeSortKey(const CQkEvalContext &c, int bufferSize) const
{
    SortKey key;
    switch (m_result) {
    case kQkResText:
        if (m_id == 5 || m_id == 6)   // LifeDates(), LifeDates2(): compared with both records first
            key.context = c;
        // Folded once: comparing folded texts exactly orders them as a
        // comparison that ignores case does.
        key.text = EvaluateText(c, bufferSize).toCaseFolded();
        break;
    case kQkResDate: key.date = EvaluateDate(c); break;
    case kQkResTime: key.time = EvaluateTime(c); break;
    case kQkResInteger:
    case kQkResFloat: key.number = EvaluateFloat(c, key.isNull); break;
    case kQkResItem:
        key.node = EvaluateItem(c);
        if (key.node && m_id != 44 && m_id != 89) {
            key.node->GetDisplayText(key.text, 0);
            key.text = key.text.toCaseFolded();
        }
        break;
    case kQkResBool: key.isNull = !EvaluateBool(c); break;
    default: break;
    }
    return key;
}

bool CQkExpr::SortKeysAreTexts() const
{
    return m_result == kQkResText && m_id != 5 && m_id != 6;
}

bool CQkExpr::ReadsFieldTextsOnly(std::vector<const CDataRefPath *> &paths) const
{
    // Text, CombineText, ForceText, ToLower, ToUpper: texts of their
    // arguments put together, nothing looked up or kept.
    static constexpr int kTextFunctions[] = {84, 24, 27, 66, 67};
    if (!m_row || m_result != kQkResText
        || std::find(std::begin(kTextFunctions), std::end(kTextFunctions), m_id) == std::end(kTextFunctions))
        return false;
    for (const CQkExprArg *a : m_args) {
        if (!a || a->isParameter)
            return false;
        switch (a->value.Kind()) {
        case CQkValue::NONE:
        case CQkValue::TEXT: break;
        case CQkValue::TAGADDR: {
            const CDataRefPath *path = a->value.PathOrNull();
            if (!path || !path->ReadsFieldsOnly())
                return false;
            paths.push_back(path);
            break;
        }
        case CQkValue::FUNCTION:
            if (!a->value.GetFunction()->ReadsFieldTextsOnly(paths))
                return false;
            break;
        default: return false;
        }
    }
    return true;
}

bool CQkExpr::FieldTextReadsOnly(const CDataNode *field)
{
    // Names, dates and plain texts make their texts of their own values
    // (and the settings of how names and dates show, which a sort does not
    // change); other fields may look things up (places, links, choices).
    if (!field)
        return true;
    const std::type_info &type = typeid(*field);
    return type == typeid(CNameNode) || type == typeid(CDateNode) || type == typeid(CEditNode)
        || type == typeid(CPlainTextNode);
}

int CQkExpr::CompareSortKeys(const SortKey &a, const SortKey &b) const
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (m_result) {
    case kQkResText: {
        if ((m_id == 5 || m_id == 6) && a.context.record && b.context.record) {
            if (const int r = QkFn::QkCompareLifeDates(*this, a.context, b.context))
                return r;
        }
        if (a.text.isEmpty() || b.text.isEmpty())
            return sign(!a.text.isEmpty(), !b.text.isEmpty());
        return qBound(-1, a.text.compare(b.text), 1);
    }
    case kQkResDate:
        if (a.date.IsEmpty() || b.date.IsEmpty())
            return sign(!a.date.IsEmpty(), !b.date.IsEmpty());
        return qBound(-1, a.date.Compare(b.date), 1);
    case kQkResTime: {
        if (a.time.status == 2 || b.time.status == 2)
            return sign(a.time.status != 2, b.time.status != 2);
        if (a.time.status != 0 || b.time.status != 0)
            return 0;
        auto line = [](double v) { return v <= -5.787037037037037e-6 ? 2 * std::ceil(v) - v : v; };
        return sign(line(a.time.value), line(b.time.value));
    }
    case kQkResInteger:
    case kQkResFloat:
        if (a.isNull || b.isNull)
            return sign(!a.isNull, !b.isNull);
        return sign(a.number, b.number);
    case kQkResItem:
        if (!a.node || !b.node)
            return sign(a.node != nullptr, b.node != nullptr);
        if (m_id == 44 || m_id == 89)
            return qBound(-1, a.node->CompareText(b.node, 0), 1);
        return qBound(-1, a.text.compare(b.text), 1);
    case kQkResBool: return sign(a.isNull, b.isNull);   // true first
    default: return 0;
    }
}

// ---- parameters -------------------------------------------------------------------------

int CQkExpr::CountParameters() const
{
    int n = 0;
    for (const CQkExprArg *a : m_args) {
        if (a->isParameter)
            ++n;
        else if (const CQkExpr *call = a->value.FunctionOrNull())
            n += call->CountParameters();
    }
    return n;
}

CQkExprArg *CQkExpr::FindParameter(int &index) const
{
    for (CQkExprArg *a : m_args) {
        if (a->isParameter) {
            if (index == 0)
                return a;
            --index;
        } else if (const CQkExpr *call = a->value.FunctionOrNull()) {
            if (CQkExprArg *found = call->FindParameter(index))
                return found;
        }
    }
    return nullptr;
}

bool CQkExpr::GetParameter(int index, int &valueKind, const CTypeNode *&recordType, CQkValue &value,
                           QString &prompt) const
{
    int i = index;
    const CQkExprArg *a = FindParameter(i);
    if (!a)
        return false;
    prompt = a->prompt;
    value = a->value;
    recordType = nullptr;
    switch (a->type) {
    case kQkArgItem: valueKind = CQkValue::DATANODE; recordType = a->parameterRecordType; return true;
    case kQkArgIndividual: valueKind = CQkValue::RECORD; recordType = CTypeNode::FindRecordType(QStringLiteral("INDI")); return true;
    case kQkArgMediaRecord: valueKind = CQkValue::RECORD; recordType = CTypeNode::FindRecordType(QStringLiteral("OBJE")); return true;
    case kQkArgSource: valueKind = CQkValue::RECORD; recordType = CTypeNode::FindRecordType(QStringLiteral("SOUR")); return true;
    case kQkArgRecord: valueKind = CQkValue::RECORD; recordType = a->parameterRecordType; return true;
    case kQkArgDate: valueKind = CQkValue::DATE; return true;
    case kQkArgInteger: valueKind = CQkValue::NUMBER; return true;
    case kQkArgText: valueKind = CQkValue::TEXT; return true;
    case kQkArgNamedList: valueKind = CQkValue::LIST; return true;
    case kQkArgFlag: valueKind = CQkValue::FLAG; return true;
    case kQkArgBool: valueKind = CQkValue::BOOL; return true;
    default: return false;
    }
}

bool CQkExpr::SetParameterValue(int index, const CQkValue &value)
{
    int i = index;
    CQkExprArg *a = FindParameter(i);
    if (!a)
        return false;
    a->value = value;
    return true;
}

bool CQkExpr::HasEmptyParameter() const
{
    if (CountParameters() == 0)
        return false;
    for (const CQkExprArg *a : m_args)
        if (a->isParameter && a->value.IsNone())
            return true;
    return false;
}

void CQkExpr::DropRecordValues(BroadcastHint hint)
{
    const bool all = hint == BroadcastHint::ClearContents;
    if (!all && CDataNode::NoPendingDeletes())
        return;
    for (CQkExprArg *a : m_args) {
        if (a->value.Kind() == CQkValue::RECORD && (all || a->value.GetRecord()->IsDeleted()))
            a->value.Clear();
        else if (CQkExpr *call = a->value.FunctionOrNull())
            call->DropRecordValues(hint);
    }
}

bool CQkExpr::DependsOnRecord() const
{
    for (const CQkExprArg *a : m_args)
        if (a->DependsOnRecord())
            return true;
    return false;
}

bool CQkExpr::StartsAtRecordType(const CTypeNode *recordType) const
{
    for (const CQkExprArg *a : m_args) {
        if (const CDataRefPath *path = a->fromRecord ? a->value.PathOrNull() : nullptr) {
            if (path->IsEmpty() || path->GetStepType(0) != recordType)
                return false;
        } else if (const CQkExpr *call = a->value.FunctionOrNull()) {
            if (!call->StartsAtRecordType(recordType))
                return false;
        }
    }
    return true;
}

bool CQkExpr::UsesWitnessStep() const
{
    for (const CQkExprArg *a : m_args) {
        if (const CDataRefPath *path = a->value.PathOrNull()) {
            CDataRefPath copy(*path);
            if (copy.ResetIterator())
                return true;
        } else if (const CQkExpr *call = a->value.FunctionOrNull()) {
            if (call->UsesWitnessStep())
                return true;
        }
    }
    return false;
}

const CTypeNode *CQkExpr::GetResultRecordType() const
{
    if (m_result != kQkResItem)
        return nullptr;
    switch (m_id) {
    case 29: case 40: case 41: case 69: case 89: return CTypeNode::FindRecordType(QStringLiteral("INDI"));
    default: return nullptr;
    }
}

// ---- format codes ------------------------------------------------------------------------

namespace {

// FactText's format text: date letter, place letter, optional "A".
const struct { QChar letter; int code; } kDateLetters[] = {
    {u'Y', 6}, {u'L', 7}, {u'C', 8}, {u'1', 9}, {u'2', 10}, {u'3', 11}, {u'4', 12}};
const struct { QChar letter; int code; } kPlaceLetters[] = {{u'S', 36}, {u'M', 37}, {u'T', 38}, {u'F', 39}};

template <typename Table>
int LetterCode(const Table &table, QChar letter)
{
    for (const auto &row : table)
        if (row.letter == letter)
            return row.code;
    return 0;
}

template <typename Table>
QChar CodeLetter(const Table &table, int code)
{
    for (const auto &row : table)
        if (row.code == code)
            return row.letter;
    return QChar();
}

void TakeSlot(int &slot, int code)
{
    if (!code)
        return;
    if (slot == 0 || slot == code)
        slot = code;
    else
        slot = -1;
}

} // namespace

void CQkExpr::GetFormatCodes(int &nameCode, int &dateCode, int &placeCode) const
{
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        const CQkExprArg *a = m_args[i];
        if (const CDataRefPath *path = a->value.PathOrNull())
            path->CollectFormats(nameCode, dateCode, placeCode);
        else if (const CQkExpr *call = a->value.FunctionOrNull())
            call->GetFormatCodes(nameCode, dateCode, placeCode);
        if (m_id == 135 && i == 1 && a->value.Kind() == CQkValue::TEXT) {
            const QString &f = a->value.GetTextPtr();
            if (!f.isEmpty())
                TakeSlot(dateCode, LetterCode(kDateLetters, f[0]));
            if (f.size() > 1)
                TakeSlot(placeCode, LetterCode(kPlaceLetters, f[1]));
        }
    }
}

void CQkExpr::SetFormatCodes(int fieldKind, int code)
{
    const int group = fieldKind == kVtDate ? 1 : fieldKind == kVtName ? 2
                      : (fieldKind == kVtPlace || fieldKind == kVtAtomPlaceR) ? 6 : 0;
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        CQkExprArg *a = m_args[i];
        if (const CDataRefPath *path = a->value.PathOrNull()) {
            const CTypeNode *last = path->GetLastFieldType();
            if (group && last && last->ValueType() == fieldKind)
                const_cast<CDataRefPath *>(path)->ApplyFormat(group, code);   // the value owns the path
        } else if (CQkExpr *call = a->value.FunctionOrNull()) {
            call->SetFormatCodes(fieldKind, code);
        }
        if (m_id == 135 && i == 1 && a->value.Kind() == CQkValue::TEXT) {
            QString f = a->value.GetTextPtr();
            QChar date = f.size() > 0 ? f[0] : u'0';
            QChar place = f.size() > 1 ? f[1] : u'0';
            const bool flag = f.size() > 2 && f[2] == u'A';
            if (group == 1 && LetterCode(kDateLetters, date) && !CodeLetter(kDateLetters, code).isNull())
                date = CodeLetter(kDateLetters, code);
            if (group == 6 && LetterCode(kPlaceLetters, place) && !CodeLetter(kPlaceLetters, code).isNull())
                place = CodeLetter(kPlaceLetters, code);
            f = QString(date) + place + (flag ? QStringLiteral("A") : QString());
            a->value.SetText(f);
        }
    }
}
