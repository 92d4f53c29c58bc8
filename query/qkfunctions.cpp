// The built-in function table (154 rows in the order the parser walks them)
// and the bodies of the general functions and operators. Rows whose body is
// null belong to function families that are not built yet: they compile, and
// evaluating them abandons the evaluation (CQkAbandon).

#include "query/qkexpr.h"
#include "query/qkfn_p.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "core/utformat.h"

#include <QStringList>
#include <climits>
#include <cmath>

namespace {

using Body = CQkFunctionBody;

// ---- helpers ---------------------------------------------------------------

const CQkExprArg &Arg(const CQkExpr &node, int i) { return *node.GetArgument(i); }

bool ArityOk(const CQkExpr &node) { return node.Row() && node.ArgumentCount() == [&] {
    int n = 0;
    while (n < 4 && node.Row()->args[n].type)
        ++n;
    return n;
}(); }

void SetInt(CQkResult &out, qint64 v, bool isNull = false)
{
    out.integer = qint32(quint32(quint64(v)));   // 32-bit two's complement
    out.isNull = isNull;
}

// ---- general functions ------------------------------------------------------

void FnNot(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { if (ArityOk(n)) o.boolean = !Arg(n, 0).GetBool(c); }
void FnBool(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { if (ArityOk(n)) o.boolean = Arg(n, 0).GetBool(c); }
void FnTextIf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.text = Arg(n, Arg(n, 0).GetBool(c) ? 1 : 2).GetTextValue(c, o.textSize);
}
void FnItemIf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.item = Arg(n, Arg(n, 0).GetBool(c) ? 1 : 2).GetItem(c);
}
void FnNumberIf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n)) {
        bool isNull = true;
        const int v = Arg(n, Arg(n, 0).GetBool(c) ? 1 : 2).GetInteger(c, isNull);
        SetInt(o, v, isNull);
    }
}
void FnDateIf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.date = Arg(n, Arg(n, 0).GetBool(c) ? 1 : 2).GetDate(c);
}
void FnText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { if (ArityOk(n)) o.text = Arg(n, 0).GetTextValue(c, o.textSize); }
void FnForceText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { if (ArityOk(n)) o.text = Arg(n, 0).GetTextValue(c, 512); }
void FnNumber(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n)) {
        bool isNull = true;
        const int v = Arg(n, 0).GetInteger(c, isNull);
        SetInt(o, v, isNull);
    }
}
void FnDiff(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    bool n1 = true, n2 = true;
    const qint64 a = Arg(n, 0).GetInteger(c, n1);
    const qint64 b = Arg(n, 1).GetInteger(c, n2);
    if (!n1 && !n2)
        SetInt(o, a > b ? a - b : b - a);
}
void FnFloat(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n)) {
        bool isNull = true;
        o.number = Arg(n, 0).GetFloat(c, isNull);
        o.isNull = isNull;
    }
}
void FnTextToNumber(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString t = Arg(n, 0).GetTextValue(c, 512);
    if (t.isEmpty())
        return;
    int i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    qint64 v = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
        v = v * 10 + (t[i++].unicode() - '0');
        if (v > qint64(INT_MAX) + 1)
            v = qint64(INT_MAX) + 1;
    }
    SetInt(o, negative ? -v : v);
}
void FnFormatFloat(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    bool isNull = true;
    double v = Arg(n, 0).GetFloat(c, isNull);
    if (isNull)
        v = 0.0;
    // The decimals must be number literals; anything else abandons the evaluation.
    const int from = Arg(n, 1).value.GetNumber();
    const int to = Arg(n, 2).value.GetNumber();
    QString text = UtFormatDouble(v, from);
    if (to > from)
        for (int d = from + 1; d <= to && text == QLatin1String("0"); ++d)
            text = UtFormatDouble(v, d);
    o.text = text;
}
void FnDateOf(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { if (ArityOk(n)) o.date = Arg(n, 0).GetDate(c); }
void FnItem(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { if (ArityOk(n)) o.item = Arg(n, 0).GetItem(c); }
void FnExists(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { if (ArityOk(n)) o.boolean = Arg(n, 0).GetItem(c) != nullptr; }
void FnIsEmpty(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n)) {
        const CDataNode *node = Arg(n, 0).GetItem(c);
        o.boolean = !node || node->IsEmpty();
    }
}
void FnIsSet(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n)) {
        const CDataNode *node = Arg(n, 0).GetItem(c);
        o.boolean = node && !node->IsEmpty();
    }
}
void FnIsSameItem(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n)) {
        const CDataNode *a = Arg(n, 0).GetItem(c);
        const CDataNode *b = Arg(n, 1).GetItem(c);
        o.boolean = a && b && a == b;
    }
}
void FnFileRoot(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    CDataRefSink *sink = c.sink;
    o.item = nullptr;
    // The file's root individual: the stored root (FILE_ROOT of data references).
    CRecordNode *root = CDataNode::GetRootIndividual();
    if (sink)
        if (CDataNode *fromSink = sink->GetContextObject(kRefRootFileRoot))
            root = static_cast<CRecordNode *>(fromSink);
    o.item = root;
}
void FnContextInfo(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n) || !c.sink)
        return;
    bool isNull = true;
    const int option = Arg(n, 0).GetOption(c, isNull);
    if (!isNull)
        o.text = c.sink->GetContextInfo(option + 1).left(o.textSize - 1);
}
void FnContextItem(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n) || !c.sink)
        return;
    bool isNull = true;
    const int option = Arg(n, 0).GetOption(c, isNull);
    if (!isNull)
        o.item = c.sink->GetContextItem(option + 1);
}

// ---- operators ---------------------------------------------------------------

void OpAnd(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { o.boolean = Arg(n, 0).GetBool(c) && Arg(n, 1).GetBool(c); }
void OpOr(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { o.boolean = Arg(n, 0).GetBool(c) || Arg(n, 1).GetBool(c); }

template <int Op>
void OpInt(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    bool n1 = true, n2 = true;
    const qint64 a = Arg(n, 0).GetInteger(c, n1);
    const qint64 b = Arg(n, 1).GetInteger(c, n2);
    o.isNull = true;
    if (n1 || n2)
        return;
    switch (Op) {
    case '+': SetInt(o, a + b); break;
    case '-': SetInt(o, a - b); break;
    case '*': SetInt(o, a * b); break;
    case '/':
    case '%':
        // A zero divisor, and INT_MIN by -1 (whose quotient does not fit), give null.
        if (b == 0 || (a == INT_MIN && b == -1))
            return;
        SetInt(o, Op == '/' ? a / b : a % b);
        break;
    }
}

// The comparison operators' order: =, <, >, <=, >= on a three-way result.
template <int Op>
bool ComparisonHolds(int cmp)
{
    switch (Op) {
    case 0: return cmp == 0;
    case 1: return cmp < 0;
    case 2: return cmp > 0;
    case 3: return cmp <= 0;
    case 4: return cmp >= 0;
    }
    return false;
}

template <class T>
int ThreeWay(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

template <int Op>
void OpIntCompare(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    bool n1 = true, n2 = true;
    const int a = Arg(n, 0).GetInteger(c, n1);
    const int b = Arg(n, 1).GetInteger(c, n2);
    if (n1 || n2)
        return;
    o.boolean = ComparisonHolds<Op>(ThreeWay(a, b));
}

template <int Op>
void OpFloat(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    bool n1 = true, n2 = true;
    const double a = Arg(n, 0).GetFloat(c, n1);
    const double b = Arg(n, 1).GetFloat(c, n2);
    o.isNull = true;
    if (n1 || n2)
        return;
    switch (Op) {
    case '+': o.number = a + b; break;
    case '-': o.number = a - b; break;
    case '*': o.number = a * b; break;
    case '/':
        if (b == 0.0)
            return;
        o.number = a / b;
        break;
    }
    o.isNull = false;
}

template <int Op>
void OpFloatCompare(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    bool n1 = true, n2 = true;
    const double a = Arg(n, 0).GetFloat(c, n1);
    const double b = Arg(n, 1).GetFloat(c, n2);
    if (n1 || n2)
        return;
    o.boolean = Op == 0 ? a == b : ComparisonHolds<Op>(ThreeWay(a, b));
}

template <int Op>
void OpDateCompare(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    const DTDate a = Arg(n, 0).GetDate(c);
    const DTDate b = Arg(n, 1).GetDate(c);
    if (a.IsEmpty() || b.IsEmpty())
        return;
    if (Op == 0) {
        o.boolean = a.bc == b.bc && a.dual == b.dual && a.calendar == b.calendar && a.year == b.year
                    && a.month == b.month && a.day == b.day;
        return;
    }
    o.boolean = ComparisonHolds<Op>(a.Compare(b));
}

void OpTextEquals(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    o.boolean = Arg(n, 0).GetTextValue(c, 1024).compare(Arg(n, 1).GetTextValue(c, 1024), Qt::CaseInsensitive) == 0;
}
void OpConcat(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    o.text = (Arg(n, 0).GetTextValue(c, 1024) + Arg(n, 1).GetTextValue(c, 1024)).left(qMax(0, o.textSize - 1));
}

// ---- the table ------------------------------------------------------------------

enum : int {
    I = kQkArgItem, IND = kQkArgIndividual, MR = kQkArgMediaRecord, SRC = kQkArgSource, REC = kQkArgRecord,
    MED = kQkArgMedia, D = kQkArgDate, N = kQkArgInteger, T = kQkArgText, NL = kQkArgNamedList,
    FL = kQkArgFlag, B = kQkArgBool, FP = kQkArgFieldPath, F = kQkArgFloat,
    rT = kQkResText, rD = kQkResDate, rTm = kQkResTime, rN = kQkResInteger, rI = kQkResItem, rF = kQkResFloat,
    rB = kQkResBool,
};
constexpr CQkFunctionArg a0 = {0, nullptr};
constexpr CQkFunctionArg A(int type, const char16_t *def = nullptr) { return {type, def}; }

const CQkFunctionRow kTable[] = {
    {1, u"Relationship", rT, {A(IND), A(IND), A(9, u"TEXT"), A(N, u"1")}, QkFn::Relationship},
    {2, u"RelationCode", rN, {A(IND), A(IND), A(10), A(N)}, QkFn::RelationCode},
    {3, u"RelationPool", rN, {A(IND), a0, a0, a0}, QkFn::RelationPool},
    {4, u"AhnentafelNumber", rN, {A(IND), A(IND), A(N), a0}, QkFn::AhnentafelNumber},
    {5, u"LifeDates", rT, {A(IND), A(11, u"STD"), a0, a0}, QkFn::LifeDates},
    {6, u"LifeDates2", rT, {A(IND), A(11, u"STD"), a0, a0}, QkFn::LifeDates2},
    {7, u"AgeAt", rN, {A(IND), A(D), a0, a0}, QkFn::AgeAt},
    {9, u"MediaType", rT, {A(MED), a0, a0, a0}, QkFn::MediaType},
    {10, u"LinksTo", rN, {A(REC), a0, a0, a0}, QkFn::LinksTo},
    {11, u"LinksFrom", rN, {A(REC), A(REC), A(11, u"STD"), a0}, QkFn::LinksFrom},
    {12, u"SourceLinks", rN, {A(SRC), A(REC), a0, a0}, QkFn::SourceLinks},
    {13, u"LastUpdated", rTm, {A(REC), a0, a0, a0}, QkFn::LastUpdated},
    {14, u"Name", rT, {A(IND), a0, a0, a0}, QkFn::Name},
    {15, u"RecordId", rN, {A(REC), a0, a0, a0}, QkFn::RecordId},
    {16, u"ChildCount", rN, {A(REC), a0, a0, a0}, QkFn::ChildCount},
    {17, u"IsEmbedded", rB, {A(MED), a0, a0, a0}, QkFn::IsEmbedded},
    {18, u"IsInList", rB, {A(REC), A(NL), a0, a0}, QkFn::IsInList},
    {19, u"HasNoteInList", rB, {A(REC), A(NL), a0, a0}, QkFn::HasNoteInList},
    {20, u"RecordName", rT, {A(REC), a0, a0, a0}, QkFn::RecordName},
    {21, u"ContainsText", rB, {A(I), A(T), A(11, u"STD"), a0}, QkFn::ContainsText},
    {22, u"GetParagraph", rT, {A(I), A(N), a0, a0}, QkFn::GetParagraph},
    {23, u"GetLabelledText", rT, {A(I), A(T), a0, a0}, QkFn::GetLabelledText},
    {24, u"CombineText", rT, {A(T), A(T), A(T), A(T)}, QkFn::CombineText},
    {25, u"ExistsText", rT, {A(I), A(T), a0, a0}, QkFn::ExistsText},
    {26, u"NotExistsText", rT, {A(I), A(T), a0, a0}, QkFn::NotExistsText},
    {27, u"ForceText", rT, {A(T), a0, a0, a0}, FnForceText},
    {28, u"MediaCount", rN, {A(REC), a0, a0, a0}, QkFn::MediaCount},
    {29, u"FileRoot", rI, {a0, a0, a0, a0}, FnFileRoot},
    {30, u"IsAncestorOf", rB, {A(IND), A(IND), a0, a0}, QkFn::IsAncestorOf},
    {31, u"IsDescendantOf", rB, {A(IND), A(IND), a0, a0}, QkFn::IsDescendantOf},
    {32, u"IsRelativeOf", rB, {A(IND), A(IND), a0, a0}, QkFn::IsRelativeOf},
    {33, u"IsSpouseOf", rB, {A(IND), A(IND), a0, a0}, QkFn::IsSpouseOf},
    {34, u"Today", rD, {a0, a0, a0, a0}, QkFn::Today},
    {35, u"EstimatedBirthDate", rD, {A(IND), A(12), A(N, u"2"), a0}, QkFn::EstimatedBirthDate},
    {36, u"EstimatedDeathDate", rD, {A(IND), A(12), A(N, u"2"), a0}, QkFn::EstimatedDeathDate},
    {37, u"EstimatedAgeAt", rN, {A(IND), A(D), A(14, u"AVG"), A(N, u"2")}, QkFn::EstimatedAgeAt},
    {38, u"HasFlag", rB, {A(IND), A(FL), a0, a0}, QkFn::HasFlag},
    {39, u"Date", rD, {A(N), A(N, u"0"), A(N, u"0"), a0}, QkFn::DateYmd},
    {40, u"NextSib", rI, {A(IND), A(N, u"1"), a0, a0}, QkFn::NextSib},
    {41, u"PrevSib", rI, {A(IND), A(N, u"1"), a0, a0}, QkFn::PrevSib},
    {42, u"RecordType", rT, {A(REC), a0, a0, a0}, QkFn::RecordType},
    {43, u"Record", rI, {A(N), A(T, u"\"I\""), a0, a0}, QkFn::Record},
    {44, u"Field", rI, {A(I), A(FP), a0, a0}, QkFn::Field},
    {45, u"GetField", rI, {A(I), A(T), a0, a0}, QkFn::GetField},
    {89, u"Individual", rI, {A(IND), a0, a0, a0}, QkFn::Individual},
    {46, u"CalcDate", rD, {A(D), A(N, u"0"), A(N, u"0"), A(N, u"0")}, QkFn::CalcDate},
    {47, u"NullDate", rB, {A(D), a0, a0, a0}, QkFn::NullDate},
    {48, u"DateAt", rD, {A(N), A(N, u"0"), A(N, u"0"), a0}, QkFn::DateYmd},
    {49, u"Year", rN, {A(D), a0, a0, a0}, QkFn::Year},
    {50, u"Month", rN, {A(D), a0, a0, a0}, QkFn::Month},
    {51, u"Day", rN, {A(D), a0, a0, a0}, QkFn::Day},
    {52, u"Timespan", rN, {A(D), A(D), A(15), a0}, QkFn::Timespan},
    {53, u"DayNumber", rN, {A(D), a0, a0, a0}, QkFn::DayNumber},
    {54, u"DayOfWeek", rT, {A(D), a0, a0, a0}, QkFn::DayOfWeek},
    {55, u"Exists", rB, {A(I), a0, a0, a0}, FnExists},
    {61, u"IsEmpty", rB, {A(I), a0, a0, a0}, FnIsEmpty},
    {62, u"IsSet", rB, {A(I), a0, a0, a0}, FnIsSet},
    {56, u"TextIf", rT, {A(B), A(T), A(T), a0}, FnTextIf},
    {57, u"ItemIf", rI, {A(B), A(I), A(I), a0}, FnItemIf},
    {58, u"NumberIf", rN, {A(B), A(N), A(N), a0}, FnNumberIf},
    {59, u"DateIf", rD, {A(B), A(D), A(D), a0}, FnDateIf},
    {60, u"IsTrue", rB, {A(B), a0, a0, a0}, FnBool},
    {92, u"Not", rB, {A(B), a0, a0, a0}, FnNot},
    {63, u"Calc", rN, {A(N), a0, a0, a0}, FnNumber},
    {64, u"Diff", rN, {A(N), A(N), a0, a0}, FnDiff},
    {65, u"TextToNumber", rN, {A(T), a0, a0, a0}, FnTextToNumber},
    {66, u"ToLower", rT, {A(T), a0, a0, a0}, QkFn::ToLower},
    {67, u"ToUpper", rT, {A(T), a0, a0, a0}, QkFn::ToUpper},
    {68, u"GetRecord", rI, {A(I), a0, a0, a0}, QkFn::GetRecord},
    {69, u"FactOwner", rI, {A(I), A(N), A(13, u"MALES_FIRST"), a0}, QkFn::FactOwner},
    {70, u"FactName", rT, {A(I), a0, a0, a0}, QkFn::FactName},
    {71, u"FactLabel", rT, {A(I), a0, a0, a0}, QkFn::FactLabel},
    {72, u"FactAbbrev", rT, {A(I), a0, a0, a0}, QkFn::FactAbbrev},
    {73, u"FactValue", rT, {A(I), a0, a0, a0}, QkFn::FactValue},
    {74, u"FactSet", rT, {A(I), a0, a0, a0}, QkFn::FactSet},
    {75, u"IsSameItem", rB, {A(I), A(I), a0, a0}, FnIsSameItem},
    {76, u"IsFact", rB, {A(I), a0, a0, a0}, QkFn::IsFact},
    {77, u"IsEvent", rB, {A(I), a0, a0, a0}, QkFn::IsEvent},
    {78, u"IsAttribute", rB, {A(I), a0, a0, a0}, QkFn::IsAttribute},
    {79, u"IsIndividualFact", rB, {A(I), a0, a0, a0}, QkFn::IsIndividualFact},
    {80, u"IsFamilyFact", rB, {A(I), a0, a0, a0}, QkFn::IsFamilyFact},
    {81, u"KeywordCount", rN, {A(MR), a0, a0, a0}, QkFn::KeywordCount},
    {82, u"HasKeyword", rB, {A(MR), A(T), a0, a0}, QkFn::HasKeyword},
    {83, u"GetKeyword", rT, {A(MR), A(N), a0, a0}, QkFn::GetKeyword},
    {84, u"Text", rT, {A(T), a0, a0, a0}, FnText},
    {85, u"Date", rD, {A(D), a0, a0, a0}, FnDateOf},
    {86, u"Number", rN, {A(N), a0, a0, a0}, FnNumber},
    {87, u"Bool", rB, {A(B), a0, a0, a0}, FnBool},
    {88, u"Item", rI, {A(I), a0, a0, a0}, FnItem},
    {90, nullptr, rB, {A(B), A(B), a0, a0}, OpAnd},
    {91, nullptr, rB, {A(B), A(B), a0, a0}, OpOr},
    {93, nullptr, rN, {A(N), A(N), a0, a0}, OpInt<'+'>},
    {94, nullptr, rN, {A(N), A(N), a0, a0}, OpInt<'-'>},
    {95, nullptr, rN, {A(N), A(N), a0, a0}, OpInt<'*'>},
    {96, nullptr, rN, {A(N), A(N), a0, a0}, OpInt<'/'>},
    {97, nullptr, rN, {A(N), A(N), a0, a0}, OpInt<'%'>},
    {98, nullptr, rB, {A(N), A(N), a0, a0}, OpIntCompare<0>},
    {99, nullptr, rB, {A(N), A(N), a0, a0}, OpIntCompare<1>},
    {100, nullptr, rB, {A(N), A(N), a0, a0}, OpIntCompare<2>},
    {101, nullptr, rB, {A(N), A(N), a0, a0}, OpIntCompare<3>},
    {102, nullptr, rB, {A(N), A(N), a0, a0}, OpIntCompare<4>},
    {103, nullptr, rB, {A(D), A(D), a0, a0}, OpDateCompare<0>},
    {104, nullptr, rB, {A(D), A(D), a0, a0}, OpDateCompare<1>},
    {105, nullptr, rB, {A(D), A(D), a0, a0}, OpDateCompare<2>},
    {106, nullptr, rB, {A(D), A(D), a0, a0}, OpDateCompare<3>},
    {107, nullptr, rB, {A(D), A(D), a0, a0}, OpDateCompare<4>},
    {108, nullptr, rB, {A(T), A(T), a0, a0}, OpTextEquals},
    {109, nullptr, rT, {A(T), A(T), a0, a0}, OpConcat},
    {110, u"FieldText", rT, {A(I), A(FP), a0, a0}, QkFn::FieldText},
    {111, u"GetFieldText", rT, {A(I), A(T), a0, a0}, QkFn::GetFieldText},
    {112, u"GetDataWarning", rT, {A(I), A(N), a0, a0}, QkFn::GetDataWarning},
    {113, u"FactSentence", rT, {A(I), A(IND), A(21, u"PRINCIPAL"), a0}, QkFn::FactSentence},
    {114, u"TextPart", rT, {A(T), A(N), A(N, u"1"), A(20, u"STD")}, QkFn::TextPart},
    {115, u"GetContextInfo", rT, {A(16), a0, a0, a0}, FnContextInfo},
    {116, u"GetContextItem", rI, {A(17), a0, a0, a0}, FnContextItem},
    {117, u"GetDisplayText", rT, {A(I), A(18, u"STD"), a0, a0}, QkFn::GetDisplayText},
    {118, u"TimelineFactOrder", rN, {A(I), A(IND), a0, a0}, QkFn::TimelineFactOrder},
    {119, u"TimelineFactText", rT, {A(I), A(IND), a0, a0}, QkFn::TimelineFactText},
    {120, u"TimelineFactAge", rT, {A(I), A(IND), a0, a0}, QkFn::TimelineFactAge},
    {121, u"DistanceBetween", rN, {A(I), A(I), A(19), a0}, QkFn::DistanceBetween},
    {122, u"Sex", rT, {A(IND), A(T, u"\"male\""), A(T, u"\"female\""), A(T, u"\"\"")}, QkFn::Sex},
    {123, u"GetFact", rI, {A(IND), A(T), a0, a0}, QkFn::GetFact},
    {124, u"GetRole", rI, {A(IND), A(T), a0, a0}, QkFn::GetRole},
    {125, u"GetParentItem", rI, {A(I), a0, a0, a0}, QkFn::GetParentItem},
    {126, u"GetLinkedItem", rI, {A(I), a0, a0, a0}, QkFn::GetLinkedItem},
    {127, u"LeftText", rT, {A(T), A(N), A(T, u"\"\""), a0}, QkFn::LeftText},
    {128, u"RightText", rT, {A(T), A(N), a0, a0}, QkFn::RightText},
    {129, u"MidText", rT, {A(T), A(N), A(N, u"0"), a0}, QkFn::MidText},
    {130, u"TextLen", rN, {A(T), a0, a0, a0}, QkFn::TextLen},
    {131, u"FindText", rN, {A(T), A(T), A(N, u"1"), a0}, QkFn::FindText},
    {132, u"FamilyAsSpouseCount", rN, {A(IND), a0, a0, a0}, QkFn::FamilyAsSpouseCount},
    {133, u"FamilyAsChildCount", rN, {A(IND), a0, a0, a0}, QkFn::FamilyAsChildCount},
    {134, u"CombineText_AB", rT, {A(T), A(T), A(T), a0}, QkFn::CombineTextAB},
    {135, u"FactText", rT, {A(I), A(T), A(T), a0}, QkFn::FactText},
    {136, u"Witness", rI, {A(I), A(T), A(N, u"1"), a0}, QkFn::Witness},
    {137, u"Parentage", rT, {A(IND), A(N, u"1"), a0, a0}, QkFn::Parentage},
    {138, u"Section", rT, {A(T), A(N, u"1"), A(T, u"\",\""), a0}, QkFn::Section},
    {139, u"DnaBloodRelation", rB, {A(IND), A(IND), a0, a0}, QkFn::DnaBloodRelation},
    {140, u"DnaHalfBlood", rB, {A(IND), A(IND), a0, a0}, QkFn::DnaHalfBlood},
    {141, u"DnaShareYChrom", rB, {A(IND), A(IND), a0, a0}, QkFn::DnaShareYChrom},
    {142, u"DnaShareMtDna", rB, {A(IND), A(IND), a0, a0}, QkFn::DnaShareMtDna},
    {143, u"DnaOverlapXChrom", rB, {A(IND), A(IND), a0, a0}, QkFn::DnaOverlapXChrom},
    {144, u"DnaRelatedness", rF, {A(IND), A(IND), a0, a0}, QkFn::DnaRelatedness},
    {145, u"FormatFloat", rT, {A(F), A(N, u"2"), A(N, u"2"), a0}, FnFormatFloat},
    {146, nullptr, rF, {A(F), A(F), a0, a0}, OpFloat<'+'>},
    {147, nullptr, rF, {A(F), A(F), a0, a0}, OpFloat<'-'>},
    {148, nullptr, rF, {A(F), A(F), a0, a0}, OpFloat<'*'>},
    {149, nullptr, rF, {A(F), A(F), a0, a0}, OpFloat<'/'>},
    {150, nullptr, rB, {A(F), A(F), a0, a0}, OpFloatCompare<0>},
    {151, nullptr, rB, {A(F), A(F), a0, a0}, OpFloatCompare<1>},
    {152, nullptr, rB, {A(F), A(F), a0, a0}, OpFloatCompare<2>},
    {153, nullptr, rB, {A(F), A(F), a0, a0}, OpFloatCompare<3>},
    {154, nullptr, rB, {A(F), A(F), a0, a0}, OpFloatCompare<4>},
    {155, u"Float", rF, {A(F), a0, a0, a0}, FnFloat},
};
constexpr int kTableSize = int(sizeof(kTable) / sizeof(kTable[0]));
static_assert(kTableSize == 154, "the function table has 154 rows");

const QStringList kOptionWords[13] = {
    {u"TEXT"_qs, u"CODE"_qs},
    {u"GENERATION"_qs, u"GENS_UP"_qs, u"GENS_DOWN"_qs, u"HALF"_qs, u"SPOUSE_START"_qs, u"SPOUSE_END"_qs},
    {u"STD"_qs, u"EXT"_qs},
    {u"EARLIEST"_qs, u"MID"_qs, u"LATEST"_qs},
    {u"MALES_FIRST"_qs, u"FEMALES_FIRST"_qs, u"MALES_ONLY"_qs, u"FEMALES_ONLY"_qs},
    {u"MIN"_qs, u"AVG"_qs, u"MAX"_qs},
    {u"YEARS"_qs, u"MONTHS"_qs, u"DAYS"_qs},
    {u"DGM_MARR_INSTANCE"_qs},
    {u"WITNESS"_qs, u"WITNESS_LINK"_qs},
    {u"STD"_qs, u"MIN"_qs},
    {u"MILES"_qs, u"KMS"_qs, u"MAP_UNITS"_qs},
    {u"STD"_qs, u"TIDY"_qs, u"REV"_qs, u"TIDY_REV"_qs},
    {u"PRINCIPAL"_qs, u"WITNESS"_qs},
};

} // namespace

const CQkFunctionRow *GetExprFunctionTable(int *count)
{
    if (count)
        *count = kTableSize;
    return kTable;
}

const CQkFunctionRow *FindExprFunctionById(int id)
{
    for (const CQkFunctionRow &row : kTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool IsExprFunctionBuilt(int id)
{
    const CQkFunctionRow *row = FindExprFunctionById(id);
    return row && row->body;
}

const QStringList *GetExprOptionWords(int argType)
{
    if (argType < kQkArgOptionFirst || argType > kQkArgOptionLast)
        return nullptr;
    return &kOptionWords[argType - kQkArgOptionFirst];
}

int FindExprOptionIndex(int argType, QStringView word)
{
    const QStringList *words = GetExprOptionWords(argType);
    if (!words)
        return -1;
    for (int i = 0; i < words->size(); ++i)
        if (word.compare(words->at(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const char16_t *GetExprDefaultArgText(int rowIndex, int argIndex)
{
    if (rowIndex < 0 || rowIndex >= kTableSize || argIndex < 0 || argIndex > 3)
        return nullptr;
    return kTable[rowIndex].args[argIndex].def;
}
