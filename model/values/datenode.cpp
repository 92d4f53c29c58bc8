#include "model/values/datenode.h"
#include "model/records/recordlanguage.h"

#include <algorithm>
#include <cstring>

#include "core/json.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/nodefactory.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/dates/dateparse.h"
#include "model/tree/undolog.h"
#include "model/values/valuenode.h"


// ================================================================ CDateNode

namespace {
class CNoBirthDates final : public CBirthDateSink
{
public:
    const CDateValue *BirthDate(const CDataNode *, int) override { return nullptr; }
};
CNoBirthDates g_noBirthDates;
CBirthDateSink *g_birthDateSink = &g_noBirthDates;   // not owned

// The raw value of the date line just read, so that continuation lines of a long
// phrase are joined to the text as it stood in the file before it is parsed again.
thread_local const CDateNode *t_readNode = nullptr;   // not owned
thread_local QString t_readValue;

QString removeLineBreaks(const QString &text)
{
    QString r = text;
    r.remove(QLatin1Char('\r'));
    r.remove(QLatin1Char('\n'));
    return r;
}
} // namespace

void SetBirthDateSink(CBirthDateSink *sink)
{
    g_birthDateSink = sink ? sink : &g_noBirthDates;
}

CBirthDateSink &GetBirthDateSink()
{
    return *g_birthDateSink;
}

void RegisterDateNodeClasses()
{
    RegisterNodeClass<CDateNode>(QStringLiteral("CDateNode"));
}

template<typename Fn>
bool CDateNode::Edit(Fn &&set)
{
    CUndoStep step(CUndoLog::kAutoStep);
    CUndoLog::RecordNodeEdit(this);
    MarkChanged();
    return set();
}

int CDateNode::GetDisplayText(QString &out, int mode) const
{
    CDateValue::GetDisplayText(out, mode);
    return int(out.size());
}

QString &CDateNode::GetDisplayText(QString &out, bool withLabel, int code,
                                   const CQkLanguage *context) const
{
    // In a language the engine words the date, and that is all.
    if (context) {
        out.clear();
        if (GetRecordLanguageSink().DateText(context, *this, code, &out))
            return out;
        out.clear();
    }
    QString text;
    CDateValue::GetDisplayText(text, code);
    out.clear();
    if (withLabel && GetFieldType()) {
        out = GetFieldType()->Label();
        out += QLatin1String(": ");
    }
    out += text;
    return out;
}

QString &CDateNode::GetFieldTextByCode(QString &out, int code) const
{
    out.clear();
    if (code >= 32 && code <= 34) {
        const DTDate *d = GetSingleDate();
        if (!d && IsSameYearSpan())
            d = &GetFirstDate();
        int years = 0;
        if (d && !d->empty && GetAgeAt(*d, code, years))
            out = QString::number(years);
        return out;
    }
    return CDateValue::GetFieldText(out, code);
}

int CDateNode::GetFieldText(QString &out, int size, int format) const
{
    GetFieldTextByCode(out, format);
    if (size <= 0) {
        out.clear();
    } else if (out.size() > size - 1) {
        // Field values that do not fit are left out; display texts are cut.
        if ((format >= 1 && format <= 6) || (format >= 32 && format <= 34))
            out.clear();
        else
            out.truncate(size - 1);
    }
    return int(out.size());
}

CDateNode::~CDateNode()
{
    if (t_readNode == this)
        t_readNode = nullptr;
}

void CDateNode::ForgetReadLine()
{
    t_readNode = nullptr;
    t_readValue = QString();
}

bool CDateNode::SetFromGedcomValue(const QString &value)
{
    t_readNode = this;
    t_readValue = value;
    const DatePhraseSource shared(value);
    return CDateValue::SetFromGedcomValue(QStringView(value));
}

bool CDateNode::SetFromGedcomView(QStringView value)
{
    t_readNode = this;
    // Kept for continuation lines, in the thread's string (its room is kept:
    // no string is made per date).
    t_readValue.resize(value.size());
    std::copy(value.begin(), value.end(), t_readValue.begin());
    return CDateValue::SetFromGedcomValue(value);
}

namespace {

// One date of the plain form (see ReadPlainGedcomDate) from p: "D MON YYYY",
// "MON YYYY" or "YYYY"; p is left after it. False when the text there is not
// of that form (it is then read by the grammar).
bool ReadPlainDate(const char *&p, const char *end, DTDate *out)
{
    // Up to three words of digits or capitals, each ending at a blank or the end.
    auto number = [&](const char *&q, int maxDigits, int *value) {
        if (q == end || *q < '1' || *q > '9')
            return false;
        int v = 0;
        int digits = 0;
        while (q != end && *q >= '0' && *q <= '9') {
            if (++digits > maxDigits)
                return false;
            v = v * 10 + (*q - '0');
            ++q;
        }
        *value = v;
        return true;
    };
    auto endsWord = [&](const char *q) { return q == end || *q == ' '; };
    static const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    auto month = [&](const char *q) {
        if (end - q < 3 || !endsWord(q + 3))
            return 0;
        for (int m = 0; m < 12; ++m)
            if (q[0] == kMonths[3 * m] && q[1] == kMonths[3 * m + 1] && q[2] == kMonths[3 * m + 2])
                return m + 1;
        return 0;
    };
    int day = 0;
    int mon = 0;
    int year = 0;
    const char *q = p;
    if (q != end && *q >= '0' && *q <= '9') {
        int first = 0;
        if (!number(q, 4, &first) || !endsWord(q))
            return false;
        // "D MON YYYY" when a month follows, else a year alone.
        if (q != end && end - q > 1 && (mon = month(q + 1)) != 0) {
            if (first > 31)
                return false;
            day = first;
            q += 4;
        } else {
            year = first;
        }
    } else if ((mon = month(q)) != 0) {
        q += 3;
    } else {
        return false;
    }
    if (mon) {
        if (q == end || *q != ' ')
            return false;
        ++q;
        if (!number(q, 4, &year) || !endsWord(q))
            return false;
    }
    *out = DTDate::make(day, mon, year);
    p = q;
    return true;
}

} // namespace

bool CDateNode::ReadPlainGedcomDate(QByteArrayView value)
{
    const char *p = value.data();
    const char *const end = p + value.size();
    auto word = [&](const char *w, qsizetype n) {
        if (end - p <= n || std::memcmp(p, w, size_t(n)) != 0 || p[n] != ' ')
            return false;
        p += n + 1;
        return true;
    };
    int kind = KindSimple;
    int qual = QualNone;
    int joinKind = 0;   // the second date's word: 1 TO, 2 AND
    struct Word
    {
        const char *text;
        qsizetype size;
        int kind, qual, join;
    };
    static const Word kWords[] = {
        {"ABT", 3, KindApprox, QualAbt, 0},    {"CAL", 3, KindApprox, QualCal, 0},
        {"EST", 3, KindApprox, QualEst, 0},    {"BEF", 3, KindRange, QualBef, 0},
        {"AFT", 3, KindRange, QualAft, 0},     {"BET", 3, KindRange, QualBetAnd, 2},
        {"FROM", 4, KindPeriod, QualFrom, 1},  {"TO", 2, KindPeriod, QualTo, 0},
    };
    if (p != end && *p >= 'A' && *p <= 'Z') {
        for (const Word &w : kWords)
            if (word(w.text, w.size)) {
                kind = w.kind;
                qual = w.qual;
                joinKind = w.join;
                break;
            }
    }
    DTDate first;
    DTDate second;
    if (!ReadPlainDate(p, end, &first))
        return false;
    if (joinKind) {
        if (p == end) {
            // "FROM a" stands alone; "BET a" needs its "AND b".
            if (joinKind == 2)
                return false;
        } else {
            ++p;   // the blank after the first date
            if (!(joinKind == 1 ? word("TO", 2) : word("AND", 3)) || !ReadPlainDate(p, end, &second))
                return false;
            if (joinKind == 1)
                qual = QualFromTo;
        }
    }
    if (p != end)
        return false;
    SetDates(&first, second.empty ? nullptr : &second, kind, qual);
    // As SetFromGedcomView keeps it, for continuation lines.
    t_readNode = this;
    t_readValue.resize(value.size());
    char16_t *w = reinterpret_cast<char16_t *>(t_readValue.data());
    for (qsizetype i = 0; i < value.size(); ++i)
        w[i] = char16_t(uchar(value[i]));
    return true;
}

bool CDateNode::AppendContinuation(const QString &value, int kind)
{
    QString *raw = CLoadBuffer::Find(this);
    if (!raw) {
        QString initial;
        if (t_readNode == this) {
            initial = t_readValue;
        } else {
            // Not right after this node's own line: continue its current text.
            ToGedcom(initial);
            initial.replace(QLatin1Char('@'), QLatin1String("@@"));
            if (GetPhrase() && initial.endsWith(QLatin1Char(')')))
                initial.chop(1);
        }
        // The date is read once, from the whole text, when the lines end.
        raw = &CLoadBuffer::Open(this, std::move(initial), [](CDataNode *node, QString &text) {
            auto *date = static_cast<CDateNode *>(node);
            // A long text kept as the date's phrase shares the buffer: no spare room in it.
            text.squeeze();
            t_readNode = date;
            t_readValue = text;
            const DatePhraseSource shared(text);
            date->CDateValue::SetFromGedcomValue(QStringView(text));
        });
    }
    // A date is one line: a CONT break becomes a blank.
    if (kind == 2)
        *raw += QLatin1Char(' ');
    *raw += value;
    CLoadBuffer::Appended();
    return true;
}

bool CDateNode::CopyValueFrom(const CDataNode *other)
{
    if (!other || other == this)
        return false;
    const auto *src = dynamic_cast<const CDateNode *>(other);
    if (!src) {
        QString text;
        other->GetDisplayText(text, 0);
        return CDateValue::SetFromText(text);
    }
    Value() = src->Value();
    return true;
}

int CDateNode::CompareText(const CDataNode *other, int flags) const
{
    const auto *o = dynamic_cast<const CDateNode *>(other);
    if (!o || (GetFieldType() && other->GetFieldType()
               && GetFieldType()->ValueType() != other->GetFieldType()->ValueType()))
        return CDataNode::CompareText(other, flags);
    return Compare2(*o, flags);
}

int CDateNode::Compare2(const CDateNode &other, int code) const
{
    if (code >= 32 && code <= 34) {
        auto age = [code](const CDateNode &n, int &years) {
            const DTDate *d = n.GetSingleDate();
            if (!d && n.IsSameYearSpan())
                d = &n.GetFirstDate();
            return d && !d->empty && n.GetAgeAt(*d, code, years);
        };
        int a = 0, b = 0;
        const bool ha = age(*this, a);
        const bool hb = age(other, b);
        if (!ha || !hb)
            return (ha ? 1 : 0) - (hb ? 1 : 0);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (!IsDated() && !other.IsDated() && !(code >= 1 && code <= 6) && code < 13) {
        // Texts in the base field order (user's collation).
        return CDataNode::CompareText(&other, code);
    }
    return CDateValue::Compare2(other, code);
}

bool CDateNode::SupportsFormat(int code) const
{
    if (code >= 32 && code <= 34) {
        const DTDate *d = GetSingleDate();
        if (!d && IsSameYearSpan())
            d = &GetFirstDate();
        int years = 0;
        return d && !d->empty && GetAgeAt(*d, code, years);
    }
    return CDateValue::SupportsFormat(code);
}

bool CDateNode::ValueEquals(const CDataNode *other, const CMergeMaps *maps) const
{
    const auto *o = dynamic_cast<const CDateNode *>(other);
    if (!o)
        return CDataNode::ValueEquals(other, maps);
    return IsEqual(*o);
}

bool CDateNode::ClearValue()
{
    if (GetKind() == KindEmpty)
        return true;
    return Edit([this] {
        Clear();
        return true;
    });
}

bool CDateNode::GetValueElement(CJsonObject &out) const
{
    out.Clear();
    out.AddString(QStringLiteral("date"), CDateValue::GetDisplayText(8));
    return true;
}

bool CDateNode::SetValueElement(const CJsonObject &in)
{
    // Strings are held decoded by the JSON document, so no unescaping here.
    QString text;
    if (!in.GetString(u"date", &text) || text.isEmpty())
        return false;
    return SetTextWithUndo(removeLineBreaks(text));
}

bool CDateNode::WriteGedcom(GedcomStream &stream, int level) const
{
    if (GetKind() == KindEmpty && !GetFirstChild())
        return true;
    // One buffer for the line, long enough for nearly every date.
    QString line;
    line.reserve(64);
    if (level >= 0 && level < 10)
        line += QChar(u'0' + level);
    else
        line += QString::number(level);
    line += QLatin1Char(' ');
    if (const CTypeNode *type = GetFieldType())
        line += type->Tag();
    else
        line += QLatin1String("DATE");
    line += QLatin1Char(' ');
    bool ok;
    if (GetKind() == KindInterpreted || GetKind() == KindPhrase) {
        // The phrase is a long text of its own: its at-signs are doubled and it is
        // continued on further lines when needed; the calendar escapes are not.
        if (GetKind() == KindInterpreted) {
            line += QLatin1String("INT ");
            GetFirstDate().ToGedcom(line);
            line += QLatin1Char(' ');
        }
        const QString *phrase = GetPhrase();
        const QString text = QLatin1Char('(') + (phrase ? *phrase : QString()) + QLatin1Char(')');
        ok = stream.WriteLine(line, &text);
    } else {
        ToGedcom(line);
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        ok = stream.WriteLine(line);
    }
    if (!ok)
        return false;
    for (const CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->WriteGedcom(stream, level + 1))
            return false;
    return true;
}

bool CDateNode::CompareDate(int qualifier, int op, const DTDate &date) const
{
    return MatchDate(qualifier, op, date);
}

bool CDateNode::SetTextWithUndo(const QString &text)
{
    return Edit([this, &text] { return CDateValue::SetFromText(text); });
}

bool CDateNode::SetSimpleWithUndo(int day, int month, int year)
{
    return Edit([=, this] {
        SetSimpleDate(day, month, year, false);
        return true;
    });
}

bool CDateNode::SetQuarter(int quarter, int year)
{
    if (!GetFieldType())
        return CDateValue::SetQuarter(quarter, year);
    return Edit([=, this] { return CDateValue::SetQuarter(quarter, year); });
}

bool CDateNode::SetFromFormalText(QStringView &text)
{
    return Edit([this, &text] { return CDateValue::SetFromFormalText(text); });
}

bool CDateNode::SetTextValue(const CDataNode *source)
{
    if (!source || source == this)
        return false;
    return Edit([this, source] { return CopyValueFrom(source); });
}

bool CDateNode::SaveEditorText(const QString &text, bool commit)
{
    try {
        CDateValue parsed;
        parsed.ParseText(removeLineBreaks(text), false);
        if (parsed.IsEqual(Value()))
            return true;
        Edit([this, &parsed] {
            TakeFrom(parsed);
            return true;
        });
        if (ValueNode::AutoCitationOn())
            GetAutoCitationSink().ApplyAutoCitation(this);
        if (commit)
            CDataNode::BroadcastAndCommit();
        return true;
    } catch (...) {
        Clear();
        return false;
    }
}

const CDateNode *CDataNode::GetSortingDate() const
{
    const auto usable = [](const CDataNode *n) {
        const auto *date = dynamic_cast<const CDateNode *>(n);
        return date && date->IsDated() && !date->GetFirstDate().empty ? date : nullptr;
    };
    if (const CDateNode *sort = usable(FindChild(TypeId::SortDate)))
        return sort;
    return usable(FindChild(TypeId::DATE));
}

bool CDateNode::IsValidSortDate() const
{
    if (GetTypeId() != TypeId::DATE || !GetParent())
        return false;
    const auto *sort = dynamic_cast<const CDateNode *>(GetParent()->FindChild(TypeId::SortDate));
    return sort && sort->IsDated() && !sort->GetFirstDate().empty;
}

bool CDateNode::GetAgeAt(const DTDate &date, int code, int &years) const
{
    years = 0;
    if (code < 32 || code > 34 || date.empty)
        return false;
    const CDateValue *birth = GetBirthDateSink().BirthDate(this, code);
    if (!birth || !(birth->GetSingleDate() || birth->IsSameYearSpan()) || birth->GetFirstDate().empty)
        return false;
    years = date.DiffYears(birth->GetFirstDate());
    return true;
}
