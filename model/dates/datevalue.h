#pragma once

// CDateValue is the value of a date field: a GEDCOM 5.5.1 compound date (simple,
// period, range, approximate, interpreted or phrase) with its grammar, texts,
// comparisons and age arithmetic. It is a plain value (copyable, no tree), so
// importers, queries and tests use it on the stack.
//
// Storage: first date, kind, qualifier and one 8-byte slot that is the second
// date (FROM-TO, BET-AND) or an owned phrase text (INT, phrase).

#include "model/dates/dtdate.h"

#include <QString>
#include <QStringView>

class CDateValue
{
public:
    enum Kind : quint8 {
        KindEmpty = 0,
        KindSimple = 1,
        KindPeriod = 2,
        KindRange = 3,
        KindApprox = 4,
        KindInterpreted = 5,
        KindPhrase = 6,
    };
    enum Qualifier : quint8 {
        QualNone = 0,
        QualFrom = 1,
        QualTo = 2,
        QualFromTo = 3,
        QualAft = 4,
        QualBef = 5,
        QualBetAnd = 6,
        QualAbt = 7,
        QualCal = 8,
        QualEst = 9,
    };
    // Option bit of ParseText: fail instead of keeping the text as a phrase.
    static constexpr int kParseNoPhrase = 1;

    CDateValue() { m_x.phrase = nullptr; }
    CDateValue(const CDateValue &other);
    CDateValue &operator=(const CDateValue &other);
    ~CDateValue() { FreeExtra(); }

    // ---- state ----
    void Clear();
    // No value: kind 0, or a dated kind whose first date is empty. A phrase is a
    // value (it is written to files and must never be reused as a blank field).
    bool IsEmpty() const { return m_kind == KindEmpty || (m_kind != KindPhrase && m_first.empty); }
    int GetKind() const { return m_kind; }
    int GetQualifier() const { return m_qual; }
    const DTDate &GetFirstDate() const { return m_first; }
    DTDate &FirstDate() { return m_first; }
    // Second date of FROM-TO and BET-AND, else null.
    const DTDate *GetSecondDate() const { return m_hasSecond ? &m_x.second : nullptr; }
    const DTDate *GetSecondDateOrFirst() const;
    const DTDate *GetSingleDate() const;
    const DTDate *GetStartDate() const;
    const DTDate *GetEndDate() const;
    const DTDate *GetXDate1() const { return GetStartDate(); }
    const DTDate *GetXDate2() const { return GetEndDate(); }
    // Phrase of kinds 5 and 6, else null.
    const QString *GetPhrase() const { return (m_kind == KindInterpreted || m_kind == KindPhrase) ? m_x.phrase : nullptr; }
    bool IsSameYearSpan() const;
    bool IsQuarterDate() const;
    bool IsDated() const { return m_kind != KindEmpty && m_kind != KindPhrase; }

    // ---- setters (no undo) ----
    bool SetDates(const DTDate *first, const DTDate *second, int kind, int qualifier);
    void SetSimple(const DTDate *date);
    void SetSimpleDate(int day, int month, int year, bool bc = false);
    bool SetInterpreted(const QString &phrase, const DTDate *date);
    bool SetPhrase(const QString &phrase, const DTDate *date) { return SetInterpreted(phrase, date); }
    void SetFromDateTime(double automationDate, bool valid = true);
    bool SetQuarter(int quarter, int year);
    void CopyFrom(const CDateValue &other) { *this = other; }

    // ---- texts ----
    void ToGedcom(QString &out) const;
    QString ToGedcom() const
    {
        QString s;
        ToGedcom(s);
        return s;
    }
    void GetGedcomText(QString &out) const
    {
        out.clear();
        ToGedcom(out);
    }
    bool ToFormalText(QString &out) const;
    bool SetFromFormalText(QStringView &text);

    // ---- comparisons ----
    bool IsEqual(const CDateValue &other) const;
    int Compare(const CDateValue &other) const;
    // Sort order for a data-reference format code (codes 32-34 need a record:
    // see CDateNode).
    int Compare2(const CDateValue &other, int code) const;
    bool Validate(QString &message) const;
    bool CheckValidity(QString &message) const { return Validate(message); }
    bool GetWarningText(QString &message) const { return Validate(message); }
    int GetYear() const;
    bool IsInYear(int year) const;
    bool OverlapsYears(int first, int last) const;
    bool IsInYearRange(int first, int last) const { return OverlapsYears(first, last); }
    // The date nearest the asked edge; bounded tells whether the edge is closed.
    DTDate GetRangeDate(bool startEdge, bool &bounded) const;
    // The edge date moved back by an age (negative parts count as 0).
    DTDate SubtractAge(int years, int months, int days, bool startEdge) const;
    bool GetAgeRange(const CDateValue &earlier, int &minimum, int &maximum, int &years) const;
    bool GetAgeSpan(const CDateValue &birth, int &lower, int &upper) const
    {
        int best;
        return GetAgeRange(birth, lower, upper, best);
    }
    // Query test: relation 3 matches, 4 later than, 5 earlier than the value.
    bool MatchDate(int code, int relation, const DTDate &value) const;
    // Format codes 1-15 (32-34 need a record: see CDateNode).
    bool SupportsFormat(int code) const;

    // ---- grammar (dateparse.cpp) ----
    // Table-driven parse; the value is not cleared first. False when no rule reads it.
    bool Parse(QStringView text, bool strict);
    // Lenient parse with fall-backs ending in a phrase; never refuses text.
    bool SetFromText(QStringView text);
    bool ParseText(QStringView text, bool strict, int flags = 0);
    // A DATE line value of a GEDCOM file ("@@" read as "@"); always succeeds.
    // A date whose day its calendar's month never has (30 ELL, 31 VEND) is
    // kept as a phrase of the whole text, never as another date.
    bool SetFromGedcomValue(QStringView text);
    // Why SetFromGedcomValue keeps a DATE text as a phrase although it reads
    // as a date ("Elul has 29 days"); empty when it does not.
    static QString ImpossibleDayOfGedcomText(QStringView text);
    // Whether the last SetFromGedcomValue of this thread read its text as a
    // date only leniently (not in GEDCOM's own form: "1322?", "782 - 783"),
    // a reading the load report names.
    static bool LastGedcomReadWasLenient();
    // True for a period or range whose second date is earlier than its first
    // (FROM 18 TO 26 B.C.).
    bool RunsBackwards() const;
    bool ParseCrossMonthRange(QStringView text);

    // ---- display (datedisplay.cpp) ----
    // Display text for a format code (0 = 7 LONG), without label.
    QString &GetDisplayText(QString &out, int code = 7) const;
    QString GetDisplayText(int code = 7) const
    {
        QString s;
        return GetDisplayText(s, code);
    }
    // Field text for a format code (codes 32-34 need the record: see CDateNode).
    QString &GetFieldText(QString &out, int code) const;
    // The date as a sentence tells it ("on 12 March 1842", "in 1842",
    // "between 1840 and 1845"), its text in the display code's style.
    QString &GetSentenceText(QString &out, bool midSentence, int code = 7) const;
    QString &GetYearMarkText(QString &out, const DTDate &date, bool startEdge) const;
    QString &GetYmdKey(QString &out) const;
    QString GetCompactDate() const
    {
        QString s;
        return GetYmdKey(s);
    }
    static QString GetBlankText() { return QStringLiteral("____"); }

protected:
    // SetFromGedcomValue without the check of impossible days.
    void ReadGedcomText(QStringView text);
    // The first impossible day of a Julian, Hebrew or French date of the value
    // (Gregorian dates are checked by Validate); false when there is none.
    bool FindImpossibleDay(QString *why) const;
    void FreeExtra();
    void SetPhraseText(const QString &text);
    void SetSecond(const DTDate &date)
    {
        FreeExtra();
        m_x.second = date;
        m_hasSecond = true;
    }
    void SetKind(int kind, int qualifier)
    {
        m_kind = quint8(kind);
        m_qual = quint8(qualifier);
    }
    // Takes the other's value over, leaving the other empty.
    void TakeFrom(CDateValue &other);

    DTDate m_first;
    union Extra {
        DTDate second;    // kinds 2 and 3 with m_hasSecond
        QString *phrase;  // kinds 5 and 6: owned, may be null
        Extra() : phrase(nullptr) {}
    } m_x;
    quint8 m_kind = KindEmpty;
    quint8 m_qual = QualNone;
    bool m_hasSecond = false;
};
