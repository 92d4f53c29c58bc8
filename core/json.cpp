#include "core/json.h"

#include <QLocale>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Deeper nesting than this is refused: the parser recurses per level, and a
// hostile reply must not be able to exhaust the stack.
constexpr int kMaxDepth = 512;

inline bool IsJsonSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

inline int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads four hexadecimal digits at p (p + 4 <= end checked by the caller); -1 when not hex.
inline int ReadHex4(const QChar *p)
{
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = HexValue(p[i].unicode());
        if (h < 0)
            return -1;
        v = (v << 4) | h;
    }
    return v;
}

// The character that a one-letter escape stands for, or 0 for an unknown escape.
inline char16_t SimpleEscape(char16_t c)
{
    switch (c) {
    case u'"': return u'"';
    case u'\\': return u'\\';
    case u'/': return u'/';
    case u'b': return u'\b';
    case u'f': return u'\f';
    case u'n': return u'\n';
    case u'r': return u'\r';
    case u't': return u'\t';
    default: return 0;
    }
}

const char kHexUpper[] = "0123456789ABCDEF";

// Appends the escaped form of [p, end) to out, copying unescaped runs in one piece.
void AppendEscaped(QString &out, const QChar *p, const QChar *end)
{
    const QChar *run = p;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\' && c != u'/')
            continue;
        if (p > run)
            out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case u'"': out.append(QLatin1String("\\\"")); break;
        case u'\\': out.append(QLatin1String("\\\\")); break;
        case u'/': out.append(QLatin1String("\\/")); break;
        case u'\b': out.append(QLatin1String("\\b")); break;
        case u'\f': out.append(QLatin1String("\\f")); break;
        case u'\n': out.append(QLatin1String("\\n")); break;
        case u'\r': out.append(QLatin1String("\\r")); break;
        case u'\t': out.append(QLatin1String("\\t")); break;
        default: {
            const char buf[6] = {'\\', 'u', '0', '0', kHexUpper[(c >> 4) & 0xF], kHexUpper[c & 0xF]};
            out.append(QLatin1String(buf, 6));
            break;
        }
        }
    }
    if (p > run)
        out.append(run, p - run);
}

// Length of the longest prefix of [p, end) that reads as a decimal number in the
// way _wtof reads one (after leading blanks): sign, digits, point, digits, exponent.
qsizetype NumberPrefix(QStringView s, qsizetype *startOut)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'))
        ++i;
    *startOut = i;
    qsizetype j = i;
    if (j < n && (s[j] == u'+' || s[j] == u'-'))
        ++j;
    qsizetype digits = 0;
    while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
        ++j;
        ++digits;
    }
    if (j < n && s[j] == u'.') {
        ++j;
        while (j < n && s[j].unicode() >= u'0' && s[j].unicode() <= u'9') {
            ++j;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (j < n && (s[j] == u'e' || s[j] == u'E')) {
        qsizetype k = j + 1;
        if (k < n && (s[k] == u'+' || s[k] == u'-'))
            ++k;
        if (k < n && s[k].unicode() >= u'0' && s[k].unicode() <= u'9') {
            while (k < n && s[k].unicode() >= u'0' && s[k].unicode() <= u'9')
                ++k;
            j = k;
        }
    }
    return j - i;
}

double TextToDouble(const QString &text)
{
    qsizetype start = 0;
    const qsizetype len = NumberPrefix(text, &start);
    if (len == 0)
        return 0.0;
    bool ok = false;
    const double d = QStringView(text).mid(start, len).toDouble(&ok);
    return ok ? d : 0.0;
}

int TextToInt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 v = 0;
    for (; i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > qint64(INT_MAX) + 1)
            v = qint64(INT_MAX) + 1; // keep saturating; clamped below
    }
    if (negative)
        return v > qint64(INT_MAX) ? INT_MIN : int(-v);
    return v > INT_MAX ? INT_MAX : int(v);
}

void AppendIndent(QString &out, int depth)
{
    out.append(QLatin1Char('\n'));
    out.append(QString(depth * 2, QLatin1Char(' ')));
}

} // namespace

// ---------------------------------------------------------------------------
// Escaping

void JsonEscape(QString &text)
{
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    const QChar *q = p;
    while (q < end) {
        const char16_t c = q->unicode();
        if (c < 0x20 || c == u'"' || c == u'\\' || c == u'/')
            break;
        ++q;
    }
    if (q == end)
        return; // nothing to escape: no copy
    QString out;
    out.reserve(text.size() + 16);
    AppendEscaped(out, p, end);
    text = std::move(out);
}

QString JsonEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    AppendEscaped(out, text.data(), text.data() + text.size());
    return out;
}

void JsonUnescape(QString &text)
{
    const qsizetype first = text.indexOf(QLatin1Char('\\'));
    if (first < 0)
        return;
    const QChar *src = text.constData();
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    QChar *dst = out.data();
    std::memcpy(static_cast<void *>(dst), src, size_t(first) * sizeof(QChar));
    qsizetype o = first;
    qsizetype i = first;
    while (i < n) {
        const char16_t c = src[i].unicode();
        if (c != u'\\' || i + 1 >= n) {
            dst[o++] = src[i++];
            continue;
        }
        const char16_t e = src[i + 1].unicode();
        if (e == u'u') {
            const int v = (i + 6 <= n) ? ReadHex4(src + i + 2) : -1;
            if (v < 0) {
                dst[o++] = src[i++]; // malformed: kept as written
                continue;
            }
            dst[o++] = QChar(char16_t(v));
            i += 6;
            continue;
        }
        const char16_t r = SimpleEscape(e);
        if (r == 0) {
            dst[o++] = src[i++];
            continue;
        }
        dst[o++] = QChar(r);
        i += 2;
    }
    out.resize(o);
    text = std::move(out);
}

// ---------------------------------------------------------------------------
// Parser

class CJsonParser
{
public:
    CJsonParser(const QChar *p, const QChar *end) : m_p(p), m_end(end) {}

    const QChar *m_p;
    const QChar *m_end;
    int m_depth = 0;

    void SkipSpace()
    {
        while (m_p < m_end && IsJsonSpace(m_p->unicode()))
            ++m_p;
    }

    bool ParseString(QString &out)
    {
        // at the opening quote
        ++m_p;
        const QChar *start = m_p;
        bool escaped = false;
        while (m_p < m_end) {
            const char16_t c = m_p->unicode();
            if (c == u'"')
                break;
            if (c == u'\\') {
                escaped = true;
                m_p += 2;
                continue;
            }
            if (c < 0x20)
                return false; // raw control characters are not allowed inside strings
            ++m_p;
        }
        if (m_p >= m_end)
            return false;
        const QChar *stop = m_p;
        ++m_p; // closing quote
        if (!escaped) {
            out = QString(start, stop - start);
            return true;
        }
        out = QString(stop - start, Qt::Uninitialized);
        QChar *dst = out.data();
        qsizetype o = 0;
        for (const QChar *q = start; q < stop;) {
            const char16_t c = q->unicode();
            if (c != u'\\') {
                dst[o++] = *q++;
                continue;
            }
            const char16_t e = q[1].unicode();
            if (e == u'u') {
                if (stop - q < 6)
                    return false;
                const int v = ReadHex4(q + 2);
                if (v < 0)
                    return false;
                dst[o++] = QChar(char16_t(v));
                q += 6;
                continue;
            }
            const char16_t r = SimpleEscape(e);
            if (r == 0)
                return false;
            dst[o++] = QChar(r);
            q += 2;
        }
        out.resize(o);
        return true;
    }

    // Skips a run of decimal digits; false when there was none.
    bool SkipDigits()
    {
        const QChar *digits = m_p;
        while (m_p < m_end && m_p->unicode() >= u'0' && m_p->unicode() <= u'9')
            ++m_p;
        return m_p != digits;
    }

    bool ParseNumber(QString &out)
    {
        const QChar *start = m_p;
        if (m_p < m_end && *m_p == u'-')
            ++m_p;
        if (m_p >= m_end)
            return false;
        if (*m_p == u'0') {
            ++m_p;
        } else if (m_p->unicode() >= u'1' && m_p->unicode() <= u'9') {
            SkipDigits();
        } else {
            return false;
        }
        if (m_p < m_end && *m_p == u'.') {
            ++m_p;
            if (!SkipDigits())
                return false;
        }
        if (m_p < m_end && (*m_p == u'e' || *m_p == u'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == u'+' || *m_p == u'-'))
                ++m_p;
            if (!SkipDigits())
                return false;
        }
        out = QString(start, m_p - start);
        return true;
    }

    bool Literal(const char *word, qsizetype len)
    {
        if (m_end - m_p < len)
            return false;
        for (qsizetype i = 0; i < len; ++i)
            if (m_p[i].unicode() != char16_t(word[i]))
                return false;
        m_p += len;
        return true;
    }

    bool ParseValue(CJsonValue &v)
    {
        SkipSpace();
        if (m_p >= m_end)
            return false;
        switch (m_p->unicode()) {
        case u'"':
            v.m_kind = CJsonValue::String;
            return ParseString(v.m_text);
        case u'{': {
            v.m_kind = CJsonValue::Object;
            v.m_object = std::make_unique<CJsonObject>();
            return ParseObjectBody(*v.m_object);
        }
        case u'[':
            v.m_kind = CJsonValue::Array;
            v.m_array = std::make_unique<std::vector<CJsonValue>>();
            return ParseArrayBody(*v.m_array);
        case u't':
            v.m_kind = CJsonValue::True;
            return Literal("true", 4);
        case u'f':
            v.m_kind = CJsonValue::False;
            return Literal("false", 5);
        case u'n':
            v.m_kind = CJsonValue::Null;
            return Literal("null", 4);
        default:
            v.m_kind = CJsonValue::Number;
            return ParseNumber(v.m_text);
        }
    }

    // At an opening bracket: reads the comma-separated items with readItem up
    // to and including the closing bracket.
    template<typename F>
    bool ParseListBody(char16_t close, F readItem)
    {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p;
        SkipSpace();
        if (m_p < m_end && *m_p == close) {
            ++m_p;
            --m_depth;
            return true;
        }
        for (;;) {
            if (!readItem())
                return false;
            SkipSpace();
            if (m_p >= m_end)
                return false;
            if (*m_p == u',') {
                ++m_p;
                continue;
            }
            if (*m_p == close) {
                ++m_p;
                --m_depth;
                return true;
            }
            return false;
        }
    }

    // At "{": reads members up to and including "}".
    bool ParseObjectBody(CJsonObject &obj)
    {
        return ParseListBody(u'}', [&] {
            SkipSpace();
            if (m_p >= m_end || *m_p != u'"')
                return false;
            obj.m_members.emplace_back();
            CJsonMember &m = obj.m_members.back();
            if (!ParseString(m.m_name))
                return false;
            SkipSpace();
            if (m_p >= m_end || *m_p != u':')
                return false;
            ++m_p;
            return ParseValue(m.m_value);
        });
    }

    bool ParseArrayBody(std::vector<CJsonValue> &elements)
    {
        return ParseListBody(u']', [&] {
            elements.emplace_back();
            return ParseValue(elements.back());
        });
    }

    // Skips white space and a byte-order mark that a file or reply may start with.
    void SkipLeading()
    {
        SkipSpace();
        if (m_p < m_end && m_p->unicode() == 0xFEFF) {
            ++m_p;
            SkipSpace();
        }
    }
};

// ---------------------------------------------------------------------------
// CJsonValue

CJsonValue::CJsonValue(const CJsonValue &other)
    : m_kind(other.m_kind), m_text(other.m_text)
{
    if (other.m_object)
        m_object = std::make_unique<CJsonObject>(*other.m_object);
    if (other.m_array)
        m_array = std::make_unique<std::vector<CJsonValue>>(*other.m_array);
}

CJsonValue &CJsonValue::operator=(const CJsonValue &other)
{
    if (this != &other) {
        CJsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CJsonValue::~CJsonValue() = default;

CJsonValue CJsonValue::MakeString(const QString &text)
{
    CJsonValue v;
    v.m_kind = String;
    v.m_text = text;
    return v;
}

CJsonValue CJsonValue::MakeNumber(const QString &text)
{
    CJsonValue v;
    v.m_kind = Number;
    v.m_text = text;
    return v;
}

CJsonValue CJsonValue::MakeNumber(double number)
{
    if (!std::isfinite(number))
        return CJsonValue(); // JSON has no infinities: null
    return MakeNumber(QString::number(number, 'g', QLocale::FloatingPointShortest));
}

CJsonValue CJsonValue::MakeNumber(qint64 number)
{
    return MakeNumber(QString::number(number));
}

CJsonValue CJsonValue::MakeBool(bool value)
{
    CJsonValue v;
    v.m_kind = value ? True : False;
    return v;
}

CJsonValue CJsonValue::MakeObject()
{
    CJsonValue v;
    v.m_kind = Object;
    v.m_object = std::make_unique<CJsonObject>();
    return v;
}

CJsonValue CJsonValue::MakeArray()
{
    CJsonValue v;
    v.m_kind = Array;
    v.m_array = std::make_unique<std::vector<CJsonValue>>();
    return v;
}

QString CJsonValue::GetString() const
{
    return m_kind == String ? m_text : QString();
}

bool CJsonValue::GetString(QString *out) const
{
    if (m_kind == String) {
        *out = m_text;
        return true;
    }
    out->clear();
    return false;
}

double CJsonValue::GetDouble() const
{
    return m_kind == Number ? TextToDouble(m_text) : 0.0;
}

int CJsonValue::GetInt() const
{
    return m_kind == Number ? TextToInt(m_text) : 0;
}

int CJsonValue::GetElementCount() const
{
    return (m_kind == Array && m_array) ? int(m_array->size()) : 0;
}

CJsonValue *CJsonValue::GetElement(int index)
{
    if (index < 0 || index >= GetElementCount())
        return nullptr;
    return &(*m_array)[size_t(index)];
}

const CJsonValue *CJsonValue::GetElement(int index) const
{
    if (index < 0 || index >= GetElementCount())
        return nullptr;
    return &(*m_array)[size_t(index)];
}

bool CJsonValue::HasSingleElement() const
{
    return GetElementCount() == 1;
}

CJsonValue *CJsonValue::AppendElement(CJsonValue value)
{
    if (m_kind == Null) {
        m_kind = Array;
        m_text.clear();
    }
    if (m_kind != Array)
        return nullptr;
    if (!m_array)
        m_array = std::make_unique<std::vector<CJsonValue>>();
    m_array->push_back(std::move(value));
    return &m_array->back();
}

namespace {

// Walks a path from either an object (the start of CJsonObject::FindPath) or a value.
const CJsonValue *WalkPath(const CJsonObject *rootObject, const CJsonValue *rootValue,
                           QStringView path, QChar sepA, QChar sepB)
{
    if (path.isEmpty())
        return rootValue;
    const CJsonObject *curObject = rootObject;
    const CJsonValue *cur = rootValue;
    qsizetype pos = 0;
    const qsizetype n = path.size();
    for (;;) {
        qsizetype stop = pos;
        while (stop < n && path[stop] != sepA && path[stop] != sepB)
            ++stop;
        const QStringView segment = path.mid(pos, stop - pos);
        qsizetype bracket = segment.indexOf(QLatin1Char('['));
        if (bracket < 0)
            bracket = segment.size();
        const QStringView name = segment.left(bracket);
        if (!name.isEmpty()) {
            const CJsonObject *obj = cur ? cur->GetObject() : curObject;
            if (!obj)
                return nullptr;
            const CJsonMember *m = obj->FindMember(name);
            if (!m)
                return nullptr;
            cur = &m->GetValue();
        } else if (!cur) {
            return nullptr;
        }
        curObject = nullptr;
        qsizetype i = bracket;
        while (i < segment.size()) {
            if (segment[i] != u'[')
                return nullptr;
            const qsizetype close = segment.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return nullptr;
            bool ok = false;
            const int index = segment.mid(i + 1, close - i - 1).toInt(&ok);
            if (!ok)
                return nullptr;
            cur = cur->GetElement(index);
            if (!cur)
                return nullptr;
            i = close + 1;
        }
        if (stop >= n)
            return cur;
        pos = stop + 1;
    }
}

} // namespace

const CJsonValue *CJsonValue::FindPath(QStringView path, QChar separator) const
{
    return WalkPath(nullptr, this, path, separator, separator);
}

bool CJsonValue::Parse(QStringView text)
{
    *this = CJsonValue();
    CJsonParser parser(text.data(), text.data() + text.size());
    parser.SkipLeading();
    CJsonValue v;
    if (!parser.ParseValue(v))
        return false;
    parser.SkipSpace();
    if (parser.m_p != parser.m_end)
        return false;
    *this = std::move(v);
    return true;
}

void CJsonValue::AppendText(QString &out, bool indented, int depth) const
{
    switch (m_kind) {
    case String:
        out.append(QLatin1Char('"'));
        AppendEscaped(out, m_text.constData(), m_text.constData() + m_text.size());
        out.append(QLatin1Char('"'));
        break;
    case Number:
        out.append(m_text.isEmpty() ? QStringLiteral("0") : m_text);
        break;
    case Object:
        if (m_object)
            m_object->AppendText(out, indented, depth);
        else
            out.append(QLatin1String("{}"));
        break;
    case Array: {
        const int count = GetElementCount();
        out.append(QLatin1Char('['));
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                out.append(QLatin1Char(','));
            if (indented)
                AppendIndent(out, depth + 1);
            (*m_array)[size_t(i)].AppendText(out, indented, depth + 1);
        }
        if (indented && count > 0)
            AppendIndent(out, depth);
        out.append(QLatin1Char(']'));
        break;
    }
    case True: out.append(QLatin1String("true")); break;
    case False: out.append(QLatin1String("false")); break;
    case Null: out.append(QLatin1String("null")); break;
    }
}

QString CJsonValue::ToText(bool indented) const
{
    QString out;
    AppendText(out, indented, 0);
    return out;
}

// ---------------------------------------------------------------------------
// CJsonObject

CJsonMember *CJsonObject::GetMember(int index)
{
    return (index >= 0 && index < GetMemberCount()) ? &m_members[size_t(index)] : nullptr;
}

const CJsonMember *CJsonObject::GetMember(int index) const
{
    return (index >= 0 && index < GetMemberCount()) ? &m_members[size_t(index)] : nullptr;
}

bool CJsonObject::Parse(QStringView text)
{
    Clear();
    CJsonParser parser(text.data(), text.data() + text.size());
    parser.SkipLeading();
    if (parser.m_p >= parser.m_end || *parser.m_p != u'{' || !parser.ParseObjectBody(*this)) {
        Clear();
        return false;
    }
    parser.SkipSpace();
    if (parser.m_p != parser.m_end) {
        Clear();
        return false;
    }
    return true;
}

bool CJsonObject::ParseObject(const QChar **cursor, const QChar *end)
{
    Clear();
    if (!cursor || !*cursor)
        return false;
    CJsonParser parser(*cursor, end);
    parser.SkipLeading();
    if (parser.m_p >= parser.m_end || *parser.m_p != u'{' || !parser.ParseObjectBody(*this)) {
        Clear();
        return false;
    }
    *cursor = parser.m_p;
    return true;
}

bool CJsonObject::ParseObject(const QChar **cursor)
{
    if (!cursor || !*cursor)
        return false;
    const QChar *end = *cursor;
    while (end->unicode() != 0)
        ++end;
    return ParseObject(cursor, end);
}

CJsonMember *CJsonObject::FindMember(QStringView name)
{
    for (CJsonMember &m : m_members)
        if (m.m_name.size() == name.size() && QStringView(m.m_name).compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

const CJsonMember *CJsonObject::FindMember(QStringView name) const
{
    return const_cast<CJsonObject *>(this)->FindMember(name);
}

const CJsonValue *CJsonObject::FindValue(QStringView name) const
{
    const CJsonMember *m = FindMember(name);
    return m ? &m->GetValue() : nullptr;
}

const CJsonValue *CJsonObject::FindPath(QStringView path, int index, QChar separator) const
{
    const QChar sepA = separator.isNull() ? QLatin1Char('.') : separator;
    const QChar sepB = separator.isNull() ? QLatin1Char('\\') : separator;
    const CJsonValue *v = WalkPath(this, nullptr, path, sepA, sepB);
    if (v && index >= 0 && v->IsArray())
        return v->GetElement(index);
    return v;
}

bool CJsonObject::GetStringAtPath(QString *out, QStringView path, int index) const
{
    const CJsonValue *v = FindPath(path, index);
    if (v && v->IsString()) {
        *out = v->GetText();
        return true;
    }
    out->clear();
    return false;
}

bool CJsonObject::GetString(QStringView name, QString *out) const
{
    const CJsonValue *v = FindValue(name);
    if (v && v->IsString()) {
        *out = v->GetText();
        return true;
    }
    out->clear();
    return false;
}

bool CJsonObject::GetDouble(QStringView name, double *out) const
{
    const CJsonValue *v = FindValue(name);
    if (v && v->IsNumber()) {
        *out = v->GetDouble();
        return true;
    }
    *out = 0.0;
    return false;
}

bool CJsonObject::GetInt(QStringView name, int *out) const
{
    const CJsonValue *v = FindValue(name);
    if (v && v->IsNumber()) {
        *out = v->GetInt();
        return true;
    }
    *out = 0;
    return false;
}

int CJsonObject::GetIntDefault(QStringView name, int defaultValue) const
{
    int v = 0;
    return GetInt(name, &v) ? v : defaultValue;
}

CJsonMember *CJsonObject::AddValue(const QString &name, CJsonValue value)
{
    m_members.emplace_back(name, std::move(value));
    return &m_members.back();
}

CJsonMember *CJsonObject::AddString(const QString &name, const QString &value, bool escape)
{
    if (escape)
        return AddValue(name, CJsonValue::MakeString(value));
    QString plain = value;
    JsonUnescape(plain);
    return AddValue(name, CJsonValue::MakeString(plain));
}

CJsonMember *CJsonObject::AddNumber(const QString &name, const QString &numberText)
{
    return AddValue(name, CJsonValue::MakeNumber(numberText));
}

CJsonMember *CJsonObject::AddNumber(const QString &name, double number)
{
    return AddValue(name, CJsonValue::MakeNumber(number));
}

CJsonMember *CJsonObject::AddInt(const QString &name, qint64 number)
{
    return AddValue(name, CJsonValue::MakeNumber(number));
}

CJsonMember *CJsonObject::AddBool(const QString &name, bool value)
{
    return AddValue(name, CJsonValue::MakeBool(value));
}

CJsonMember *CJsonObject::AddNull(const QString &name)
{
    return AddValue(name, CJsonValue());
}

CJsonObject *CJsonObject::AddObject(const QString &name)
{
    return AddValue(name, CJsonValue::MakeObject())->GetValue().GetObject();
}

CJsonValue *CJsonObject::AddArray(const QString &name)
{
    return &AddValue(name, CJsonValue::MakeArray())->GetValue();
}

CJsonObject *CJsonObject::AddObjectFromText(const QString &name, QStringView text)
{
    auto parsed = std::make_unique<CJsonObject>();
    if (!parsed->Parse(text))
        return nullptr;
    CJsonValue v;
    v.m_kind = CJsonValue::Object;
    v.m_object = std::move(parsed);
    return AddValue(name, std::move(v))->GetValue().GetObject();
}

void CJsonObject::AppendText(QString &out, bool indented, int depth) const
{
    out.append(QLatin1Char('{'));
    bool first = true;
    for (const CJsonMember &m : m_members) {
        if (!first)
            out.append(QLatin1Char(','));
        first = false;
        if (indented)
            AppendIndent(out, depth + 1);
        out.append(QLatin1Char('"'));
        AppendEscaped(out, m.m_name.constData(), m.m_name.constData() + m.m_name.size());
        out.append(indented ? QLatin1String("\": ") : QLatin1String("\":"));
        m.m_value.AppendText(out, indented, depth + 1);
    }
    if (indented && !m_members.empty())
        AppendIndent(out, depth);
    out.append(QLatin1Char('}'));
}

QString CJsonObject::ToText(bool indented) const
{
    QString out;
    AppendText(out, indented, 0);
    return out;
}
