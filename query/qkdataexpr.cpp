#include "query/qkdataexpr.h"

#include "query/qkexpr.h"

#include "core/utstring.h"

#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"

CQkDataExpr &CQkDataExpr::operator=(const CQkDataExpr &other)
{
    if (this == &other)
        return *this;
    Clear();
    if (other.m_kind == DataRef) {
        m_path = new CDataRefPath(*other.m_path);
        m_kind = DataRef;
    } else if (other.m_kind == Expression) {
        m_expr = new CQkExpr(*other.m_expr);
        m_kind = Expression;
    }
    return *this;
}

void CQkDataExpr::Clear()
{
    if (m_kind == DataRef)
        delete m_path;
    else if (m_kind == Expression)
        delete m_expr;
    m_path = nullptr;
    m_kind = Empty;
}

bool CQkDataExpr::Parse(const QString &text, int *rest, CQkCompileError *error)
{
    if (rest)
        *rest = -1;
    if (text.isEmpty()) {
        Clear();
        return false;
    }
    if (text.startsWith(u'='))
        return ParseExpression(text, rest, error);
    if (!rest)
        return ParseDataRef(text);
    // One reference between percent signs at the front of a longer text.
    const int second = text.startsWith(u'%') ? text.indexOf(u'%', 1) : -1;
    if (second < 0 || !ParseDataRef(text.left(second + 1))) {
        Clear();
        return false;
    }
    *rest = second + 1;
    return true;
}

bool CQkDataExpr::ParseExpression(const QString &text, int *rest, CQkCompileError *error)
{
    Clear();
    auto *expr = new CQkExpr;
    if (!expr->Compile(text, rest, error)) {
        delete expr;
        return false;
    }
    m_expr = expr;
    m_kind = Expression;
    return true;
}

bool CQkDataExpr::ParseDataRef(const QString &text)
{
    Clear();
    QString body = text;
    if (body.startsWith(u'%') && body.endsWith(u'%') && body.size() > 1)
        body = body.mid(1, body.size() - 2);
    auto *path = new CDataRefPath;
    if (!path->Parse(body)) {
        delete path;
        return false;
    }
    m_path = path;
    m_kind = DataRef;
    return true;
}

bool CQkDataExpr::SetDataRef(const CDataRefPath &path)
{
    Clear();
    m_path = new CDataRefPath(path);
    m_kind = DataRef;
    return true;
}

QString CQkDataExpr::EvaluateToBuffer(int size, CDataNode *record, CQkExprSink *sink, CQkLanguage *language) const
{
    QString out(QLatin1String(""));
    if (!record || size <= 1)
        return out;
    try {
        if (m_kind == DataRef) {
            if (CDataNode *node = m_path->Evaluate(record, false, 0, sink, false))
                node->GetFieldText(out, size, m_path->GetFormatCode());
        } else if (m_kind == Expression) {
            CQkEvalContext context{record, 0, language, sink};
            out = m_expr->EvaluateText(context, size);
        }
    } catch (const CQkAbandon &) {
        out = QString(QLatin1String(""));
    }
    return out.left(size - 1);
}

bool CQkDataExpr::StartsAtRecordType(const CTypeNode *recordType) const
{
    if (m_kind == DataRef)
        return m_path->IsEmpty() ? recordType == nullptr : m_path->GetStepType(0) == recordType;
    if (m_kind == Expression)
        return m_expr->StartsAtRecordType(recordType);
    return false;
}

QString CQkDataExpr::GetStoredText() const
{
    if (m_kind == DataRef)
        return m_path->GetCodeText();
    if (m_kind == Expression)
        return m_expr->GetText(true);
    return QString();
}

// ---- checking a text for its context ---------------------------------------------

namespace {

struct RootContext { int root; int context; };   // context -1: every context but 3 and 7
const RootContext kRootContexts[] = {
    {kRefRootSpouse, 1}, {kRefRootFams, 1}, {kRefRootFamc, 1}, {kRefRootSpouseFams, 1}, {kRefRootSpouseFamc, 1},
    {kRefRootTreeRoot, 1}, {kRefRootTreeRootFam, 1}, {kRefRootDiagramRoot, 1}, {kRefRootDiagramRootFam, 1},
    {kRefRootDiagramCoupleFam, 1},
    {kRefRootBase, 2}, {kRefRootDiagramRoot, 2}, {kRefRootDiagramRootFam, 2}, {kRefRootDiagramCoupleFam, 2},
    {kRefRootOtherIndividual, 4},
    {kRefRootPrincipal, 5}, {kRefRootPrincipal2, 5},
    {kRefRootPrincipal, 6}, {kRefRootPrincipal2, 6}, {kRefRootWitness, 6},
    {kRefRootFileRoot, -1}, {kRefRootFileOwner, -1}, {kRefRootFileHeader, -1},
};

bool RootAccepted(int root, int context)
{
    for (const RootContext &r : kRootContexts) {
        if (r.root != root)
            continue;
        if (r.context == context || (r.context == -1 && context != 3 && context != 7))
            return true;
    }
    return false;
}

} // namespace

bool CheckDataExprText(const QString &text, QString &message, bool allowParameters, int context,
                       quint32 recordKindMask)
{
    const QString invalid = QStringLiteral("Expression is invalid");
    const QString notValid = QStringLiteral("Expression is not valid for this context");
    CQkDataExpr holder;
    if (!holder.Parse(text)) {
        message = invalid;
        return false;
    }
    if (holder.Kind() == CQkDataExpr::Expression) {
        if (!allowParameters && holder.Expr()->CountParameters() >= 1) {
            message = notValid;
            return false;
        }
    } else if (!allowParameters || holder.Kind() == CQkDataExpr::DataRef) {
        const CDataRefPath *path = holder.Path();
        if (path->GetRootKind() != kRefRootNone && !RootAccepted(path->GetRootKind(), context)) {
            message = notValid;
            return false;
        }
        const CTypeNode *first = path->GetStepType(0);
        if (!first || (path->GetRootKind() == kRefRootNone && !(recordKindMask & first->GetRecordKindMask()))) {
            message = notValid;
            return false;
        }
    }
    if (context == 3) {
        const CDataRefPath *path = holder.Path();
        const CTypeNode *first = path ? path->GetStepType(0) : nullptr;
        const CTypeNode *target = path ? path->GetTargetType() : nullptr;
        const bool ok = path && first && first->Tag() == QLatin1String("INDI") && target
                        && target->Tag() == QLatin1String("INDI") && path->GetFormatCode() == 0;
        if (!ok) {
            message = QStringLiteral("Only expressions which link one individual to another, are valid in this context.");
            return false;
        }
    }
    return true;
}

// ---- legacy tokens ----------------------------------------------------------------------

namespace {

struct LegacyRow { const char *pattern; const char *replacement; int context; };
const LegacyRow kLegacy[] = {
    {"%INDI.~CURSPOU", "%CUR~SPOU", 1},
    {"%FAM%", "%CUR~FAMS>%", 1},
    {"%FAM.", "%CUR~FAMS>", 1},
    {"%_INSTANCE_%", "=GetContextInfo(DGM_MARR_INSTANCE)", 1},
    {"[\"<ROOT>\"]", "%CUR_DGM_ROOT%", 1},
    {"%HEAD", "%CUR_FILE_HEADER", 2},
    {"%FAM", "%CUR_DGM_ROOT_COUPLE_FAM", 2},
    {"[\"<ROOT>\"]", "%CUR_DGM_ROOT%", 2},
    {"[\"<BASE>\"]", "%CUR_BASE%", 2},
    {"%INDI[1]", "%INDI", 4},
    {"%INDI[2]", "%CUR_OTHER_INDI", 4},
};

} // namespace

bool ReplaceLegacyExprToken(const QString &text, QString &out, int context)
{
    // Found in the text itself: an upper-cased copy need not keep the
    // positions ("ß" becomes "SS").
    for (const LegacyRow &row : kLegacy) {
        if (row.context != context)
            continue;
        const QString pattern = QLatin1String(row.pattern);
        const int p = UtStrStrNoCase(text, pattern);
        if (p < 0)
            continue;
        out = text.left(p) + QLatin1String(row.replacement) + text.mid(p + pattern.size());
        return true;
    }
    return false;
}

bool UpgradeLegacyExprText(QString &text, int context)
{
    if (text.isEmpty())
        return false;
    bool any = false;
    QString out;
    // Every replacement removes its own pattern, so the loop ends; the bound
    // only guards against a table change that would break that.
    for (int guard = 0; guard < 10000 && ReplaceLegacyExprToken(text, out, context); ++guard) {
        text = out;
        any = true;
    }
    return any;
}
