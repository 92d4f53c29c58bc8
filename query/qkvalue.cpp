#include "query/qkvalue.h"
#include "query/querytext_p.h"

#include "query/qkexpr.h"

#include "model/dates/datedisplay.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "core/utformat.h"

namespace {

using QueryDetail::SkipBlanks;

const char *const kKindNames[] = {"NONE", "TEXT", "DATE", "TIME", "NUMBER", "DATANODE", "RECORD", "ENUM",
                                  "TAGADDR", "FUNCTION", "MMDD", "SPAN", "FLOAT", "BOOL", "LIST", "FLAG"};

const char *CalendarEscape(const DTDate &date)
{
    switch (date.Calendar()) {
    case DTCalendar::Julian: return "@#DJULIAN@ ";
    case DTCalendar::Hebrew: return "@#DHEBREW@ ";
    case DTCalendar::French: return "@#DFRENCH@ ";
    default: return "";
    }
}

QString DateGedcomText(const DTDate &date)
{
    QString text;
    date.ToGedcom(text);
    // The query language keeps its own French escape (files use "@#DFRENCH R@").
    if (date.Calendar() == DTCalendar::French && text.startsWith(QLatin1String("@#DFRENCH R@")))
        text.replace(0, 12, QLatin1String("@#DFRENCH@"));
    if (!text.startsWith(u'@'))
        text.prepend(QLatin1String(CalendarEscape(date)));
    return text;
}

bool ParseDateText(const QString &text, DTDate &out)
{
    QStringView view(text);
    DTCalendar calendar = DTCalendar::Gregorian;
    static const struct { const char *escape; DTCalendar calendar; } escapes[] = {
        {"@#DJULIAN@", DTCalendar::Julian}, {"@#DHEBREW@", DTCalendar::Hebrew},
        {"@#DFRENCH@", DTCalendar::French}, {"@#DGREGORIAN@", DTCalendar::Gregorian}};
    for (const auto &e : escapes) {
        const QLatin1String esc(e.escape);
        if (view.startsWith(esc, Qt::CaseInsensitive)) {
            calendar = e.calendar;
            view = view.mid(esc.size()).trimmed();
            break;
        }
    }
    if (text.startsWith(u'@') && out.ParseGedcom(QStringView(text)) && !out.IsEmpty())
        return true;
    if (!out.ParseGedcom(view) || out.IsEmpty())
        return false;
    if (calendar != DTCalendar::Gregorian)
        out.calendar = unsigned(calendar);
    return true;
}

} // namespace

bool QkReadQuotedAt(const QString &text, int &pos, QString &out)
{
    out.clear();
    if (pos >= text.size() || text[pos] != u'"')
        return false;
    int i = pos + 1;
    while (i < text.size()) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                out += u'"';
                i += 2;
                continue;
            }
            pos = i + 1;
            return true;
        }
        out += text[i++];
    }
    return false;
}

namespace {

int ReadInt(const QString &text, int &pos)
{
    SkipBlanks(text, pos);
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        negative = text[pos++] == u'-';
    qint64 v = 0;
    while (pos < text.size() && text[pos].isDigit() && v < 100000000000LL)
        v = v * 10 + (text[pos++].unicode() - '0');
    while (pos < text.size() && text[pos].isDigit())
        ++pos;
    return int(negative ? -v : v);
}

QString Quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + q + u'"';
}

} // namespace

CQkValue &CQkValue::operator=(const CQkValue &other)
{
    if (this == &other)
        return *this;
    Clear();
    switch (other.m_kind) {
    case TEXT: SetText(*other.m_text); break;
    case DATE: SetDate(*other.m_date); break;
    case TIME: SetTime(*other.m_time); break;
    case NUMBER: SetNumber(other.m_number); break;
    case DATANODE: m_kind = DATANODE; m_node = other.m_node; break;
    case RECORD: m_kind = RECORD; m_node = other.m_node; break;
    case ENUM: SetEnum(other.m_enum); break;
    case TAGADDR: SetPath(*other.m_path); break;
    case FUNCTION: SetFunctionCopy(*other.m_expr); break;
    case MMDD: SetMonthDay(other.m_triple[0], other.m_triple[1]); break;
    case SPAN: SetSpan(other.m_triple[0], other.m_triple[1], other.m_triple[2]); break;
    case FLOAT: SetFloat(other.m_float); break;
    case BOOL: SetBool(other.m_bool); break;
    case -1: m_kind = -1; m_raw = other.m_raw; break;
    default: break;   // LIST, FLAG and unknown kinds give NONE
    }
    return *this;
}

void CQkValue::Clear()
{
    switch (m_kind) {
    case TEXT: delete m_text; break;
    case DATE: delete m_date; break;
    case TIME: delete m_time; break;
    case TAGADDR: delete m_path; break;
    case FUNCTION: delete m_expr; break;
    case MMDD:
    case SPAN: delete[] m_triple; break;
    default: break;
    }
    m_kind = NONE;
    m_raw = 0;
}

void CQkValue::SetText(const QString &text) { Clear(); m_text = new QString(text); m_kind = TEXT; }
void CQkValue::SetTextChars(const QChar *chars, int length)
{
    SetText(length > 0 ? QString(chars, length) : QString(QLatin1String("")));
}
void CQkValue::SetDate(const DTDate &date) { Clear(); m_date = new DTDate(date); m_kind = DATE; }
void CQkValue::SetTime(const CQkTime &time) { Clear(); m_time = new CQkTime(time); m_kind = TIME; }
void CQkValue::SetNumber(int number) { Clear(); m_number = number; m_kind = NUMBER; }
void CQkValue::SetDataNode(CDataNode *node) { Clear(); if (node) { m_node = node; m_kind = DATANODE; } }
void CQkValue::SetRecord(CDataNode *record) { Clear(); if (record) { m_node = record; m_kind = RECORD; } }
void CQkValue::SetEnum(int index) { Clear(); m_enum = index; m_kind = ENUM; }
void CQkValue::SetPath(const CDataRefPath &path) { Clear(); m_path = new CDataRefPath(path); m_kind = TAGADDR; }
void CQkValue::SetFunctionCopy(const CQkExpr &expr) { Clear(); m_expr = new CQkExpr(expr); m_kind = FUNCTION; }
void CQkValue::SetFunction(CQkExpr *expr) { Clear(); if (expr) { m_expr = expr; m_kind = FUNCTION; } }
void CQkValue::SetMonthDay(int month, int day)
{
    Clear();
    m_triple = new int[3]{month, day, 0};
    m_kind = MMDD;
}
void CQkValue::SetSpan(int years, int months, int days)
{
    Clear();
    m_triple = new int[3]{years, months, days};
    m_kind = SPAN;
}
void CQkValue::SetFloat(double value) { Clear(); m_float = value; m_kind = FLOAT; }
void CQkValue::SetBool(bool value) { Clear(); m_bool = value; m_kind = BOOL; }
void CQkValue::SetKindOnly(int kind) { Clear(); if (kind == LIST || kind == FLAG) m_kind = kind; }

#define QK_CHECK(k) do { if (m_kind != (k)) throw CQkAbandon(); } while (0)
const QString &CQkValue::GetTextPtr() const { QK_CHECK(TEXT); return *m_text; }
int CQkValue::GetNumber() const { QK_CHECK(NUMBER); return m_number; }
CDataNode *CQkValue::GetDataNode() const { QK_CHECK(DATANODE); return m_node; }
CDataNode *CQkValue::GetRecord() const { QK_CHECK(RECORD); return m_node; }
int CQkValue::GetEnum() const { QK_CHECK(ENUM); return m_enum; }
const CDataRefPath *CQkValue::GetPath() const { QK_CHECK(TAGADDR); return m_path; }
CQkExpr *CQkValue::GetFunction() const { QK_CHECK(FUNCTION); return m_expr; }
bool CQkValue::GetBool() const { QK_CHECK(BOOL); return m_bool; }
double CQkValue::GetFloat() const { QK_CHECK(FLOAT); return m_float; }
const DTDate &CQkValue::GetDate() const { QK_CHECK(DATE); return *m_date; }
const CQkTime &CQkValue::GetTime() const { QK_CHECK(TIME); return *m_time; }
void CQkValue::GetMonthDay(int &month, int &day) const { QK_CHECK(MMDD); month = m_triple[0]; day = m_triple[1]; }
void CQkValue::GetSpan(int &years, int &months, int &days) const
{
    QK_CHECK(SPAN);
    years = m_triple[0];
    months = m_triple[1];
    days = m_triple[2];
}
#undef QK_CHECK

const char *CQkValue::GetKindName(int kind)
{
    return (kind >= 0 && kind <= 13) ? kKindNames[kind] : nullptr;
}

int CQkValue::FindKindByName(QStringView name)
{
    for (int k = 0; k < 16; ++k)
        if (name.compare(QLatin1String(kKindNames[k]), Qt::CaseInsensitive) == 0)
            return k;
    return 0;
}

QString CQkValue::GetDisplayText(const CTypeNode *fieldType) const
{
    switch (m_kind) {
    case TEXT: return *m_text;
    case DATE: return DateGedcomText(*m_date);
    case TIME: return FormatDateTimeShort(m_time->value, m_time->status == 0);
    case NUMBER: return QString::number(m_number);
    case DATANODE:
    case RECORD: {
        QString t;
        m_node->GetDisplayText(t, 0);
        return t;
    }
    case ENUM:
        if (fieldType && fieldType->ValueType() == kVtEnum) {
            const QString t = fieldType->GetEnumValueText(m_enum, true);
            if (!t.isNull())
                return t;
        }
        return QStringLiteral("<error>");
    case TAGADDR: return m_path->GetCodeText();
    case FUNCTION: {
        QString t;
        m_expr->GetText(t, false, true);
        return t;
    }
    case MMDD: return QStringLiteral("%1/%2").arg(m_triple[0]).arg(m_triple[1]);
    case SPAN:
        if (m_triple[0] > 0)
            return QStringLiteral("%1 years %2 months %3 days").arg(m_triple[0]).arg(m_triple[1]).arg(m_triple[2]);
        if (m_triple[1] > 0)
            return QStringLiteral("%1 months %2 days").arg(m_triple[1]).arg(m_triple[2]);
        return QStringLiteral("%1 days").arg(m_triple[2]);
    case FLOAT: return UtFormatDoubleString(m_float);
    case BOOL: return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    default: return QStringLiteral("<error>");
    }
}

void CQkValue::AppendToText(QString &out, const CTypeNode *fieldType) const
{
    const char *name = GetKindName(m_kind);
    if (!name)
        return;
    out += u',';
    out += QLatin1String(name);
    out += u',';
    switch (m_kind) {
    case TEXT: out += Quoted(*m_text); break;
    case DATE: out += Quoted(DateGedcomText(*m_date)); break;
    case NUMBER: out += QString::number(m_number); break;
    case ENUM:
        if (fieldType) {
            const QString t = fieldType->GetEnumValueText(m_enum, false);
            if (!t.isNull())
                out += Quoted(t);
        }
        break;
    case TAGADDR: out += m_path->GetCodeText(); break;
    case MMDD: out += QStringLiteral("%1/%2").arg(m_triple[0]).arg(m_triple[1]); break;
    case SPAN: out += QStringLiteral("%1:%2:%3").arg(m_triple[0]).arg(m_triple[1]).arg(m_triple[2]); break;
    case FLOAT: out += QString::asprintf("%f", m_float); break;
    case BOOL: out += m_bool ? QLatin1String("True") : QLatin1String("False"); break;
    default: break;
    }
}

void CQkValue::ReadFromText(const QString &text, int &pos, const CTypeNode *fieldType)
{
    Clear();
    int start = pos;
    while (pos < text.size() && text[pos] != u' ' && text[pos] != u'\t' && text[pos] != u',')
        ++pos;
    const int kind = FindKindByName(QStringView(text).mid(start, pos - start));
    if (kind == NONE || kind == FUNCTION)   // a call cannot be stored as text
        return;
    if (pos >= text.size())
        return;
    SkipBlanks(text, pos);
    if (pos >= text.size() || text[pos] != u',')
        return;
    ++pos;
    SkipBlanks(text, pos);
    QString quoted;
    switch (kind) {
    case TEXT:
        if (QkReadQuotedAt(text, pos, quoted))
            SetText(quoted);
        break;
    case DATE: {
        DTDate date;
        if (QkReadQuotedAt(text, pos, quoted) && ParseDateText(quoted, date))
            SetDate(date);
        break;
    }
    case NUMBER: SetNumber(ReadInt(text, pos)); break;
    case FLOAT: {
        int end = pos;
        while (end < text.size() && (text[end].isDigit() || QStringLiteral("+-.eE").contains(text[end])))
            ++end;
        SetFloat(text.mid(pos, end - pos).toDouble());
        pos = end;
        break;
    }
    case ENUM:
        if (!fieldType || !QkReadQuotedAt(text, pos, quoted))
            break;
        if (fieldType->ValueType() == kVtEnum) {
            const int index = fieldType->FindEnumIndex(quoted, false);
            if (index >= 0)
                SetEnum(index);
        } else if (!fieldType->Values().isEmpty()) {
            const int index = fieldType->FindEnumIndex(quoted, false);
            SetText(index >= 0 ? fieldType->GetEnumValueText(index, true) : QString(QLatin1String("")));
        }
        break;
    case TAGADDR: {
        CDataRefPath path;
        if (path.Parse(text.mid(pos).trimmed()))
            SetPath(path);
        pos = int(text.size());
        break;
    }
    case MMDD: {
        const int month = ReadInt(text, pos);
        while (pos < text.size() && text[pos] != u'/')
            ++pos;
        if (pos >= text.size())
            break;
        ++pos;
        SetMonthDay(month, ReadInt(text, pos));
        break;
    }
    case SPAN: {
        int v[3] = {0, 0, 0};
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            if (i > 0) {
                while (pos < text.size() && text[pos] != u':')
                    ++pos;
                if (pos >= text.size()) {
                    ok = false;
                    break;
                }
                ++pos;
            }
            v[i] = ReadInt(text, pos);
        }
        if (ok)
            SetSpan(v[0], v[1], v[2]);
        break;
    }
    case BOOL:
        if (pos < text.size() && text[pos].toUpper() == u'T')
            SetBool(true);
        else if (pos < text.size() && text[pos].toUpper() == u'F')
            SetBool(false);
        while (pos < text.size() && text[pos].isLetter())
            ++pos;
        break;
    case LIST:
    case FLAG: SetKindOnly(kind); break;
    default: break;   // TIME, DATANODE, RECORD cannot be stored
    }
}
