#pragma once

// CQkValue: the small tagged value of the expression machinery: the value of an
// argument of a compiled expression (literal, option, data-reference path,
// nested call, parameter answer), the comparison value of a query condition,
// and what parameter editors hand to expressions.
//
// Owned payloads (text, dates, times, month-day, span, path, call) belong to the
// value; DATANODE and RECORD only point into the record tree, so their holders
// drop them when the record is deleted (CQkExpr::DropRecordValues).
//
// The text form (used in FILTER lines of query files) is ",KIND," followed by
// the value, e.g. ",TEXT,\"Smith\"" or ",NUMBER,42".

#include "model/dates/dtdate.h"

#include <QString>

class CDataNode;
class CDataRefPath;
class CQkExpr;
class CTypeNode;

// Date and time: days since 30 December 1899 and a status (0 valid, 1 invalid, 2 null).
struct CQkTime
{
    double value = 0.0;
    int status = 2;
};

class CQkValue
{
public:
    enum Kind : int {
        NONE = 0, TEXT = 1, DATE = 2, TIME = 3, NUMBER = 4, DATANODE = 5, RECORD = 6, ENUM = 7,
        TAGADDR = 8, FUNCTION = 9, MMDD = 10, SPAN = 11, FLOAT = 12, BOOL = 13, LIST = 14, FLAG = 15,
    };

    CQkValue() = default;
    CQkValue(const CQkValue &other) { *this = other; }
    CQkValue &operator=(const CQkValue &other);
    ~CQkValue() { Clear(); }

    void Clear();
    int Kind() const { return m_kind; }
    bool IsNone() const { return m_kind == NONE; }

    void SetText(const QString &text);
    void SetTextChars(const QChar *chars, int length);
    void SetDate(const DTDate &date);
    void SetTime(const CQkTime &time);
    void SetNumber(int number);
    void SetDataNode(CDataNode *node);
    void SetRecord(CDataNode *record);
    void SetEnum(int index);
    void SetPath(const CDataRefPath &path);
    void SetFunctionCopy(const CQkExpr &expr);
    void SetFunction(CQkExpr *expr);   // takes ownership
    void SetMonthDay(int month, int day);
    void SetSpan(int years, int months, int days);
    void SetFloat(double value);
    void SetBool(bool value);
    // LIST and FLAG: the kind alone.
    void SetKindOnly(int kind);

    // Typed accessors: throw CQkAbandon when the value is of another kind.
    const QString &GetTextPtr() const;
    int GetNumber() const;
    CDataNode *GetDataNode() const;
    CDataNode *GetRecord() const;
    int GetEnum() const;
    const CDataRefPath *GetPath() const;
    CQkExpr *GetFunction() const;
    bool GetBool() const;
    double GetFloat() const;
    const DTDate &GetDate() const;
    const CQkTime &GetTime() const;
    void GetMonthDay(int &month, int &day) const;
    void GetSpan(int &years, int &months, int &days) const;

    // Unchecked peeks (null / 0 when of another kind).
    CDataNode *NodeOrNull() const { return (m_kind == DATANODE || m_kind == RECORD) ? m_node : nullptr; }
    CQkExpr *FunctionOrNull() const { return m_kind == FUNCTION ? m_expr : nullptr; }
    const CDataRefPath *PathOrNull() const { return m_kind == TAGADDR ? m_path : nullptr; }

    static const char *GetKindName(int kind);   // kinds 0-13, else null
    static int FindKindByName(QStringView name); // all 16 names; 0 when none

    QString GetDisplayText(const CTypeNode *fieldType = nullptr) const;
    void GetDisplayText(QString &out, const CTypeNode *fieldType) const { out = GetDisplayText(fieldType); }
    void AppendToText(QString &out, const CTypeNode *fieldType = nullptr) const;
    // Reads the text form at pos (standing at the kind name); pos moves past
    // what was read. Whatever cannot be read leaves NONE.
    void ReadFromText(const QString &text, int &pos, const CTypeNode *fieldType = nullptr);

private:
    int m_kind = NONE;
    union {
        QString *m_text;
        DTDate *m_date;
        CQkTime *m_time;
        int m_number;
        CDataNode *m_node;
        int m_enum;
        CDataRefPath *m_path;
        CQkExpr *m_expr;
        int *m_triple;   // MMDD (2) and SPAN (3)
        double m_float;
        bool m_bool;
        quint64 m_raw = 0;
    };
};

// Thrown by a body or accessor to abandon a whole evaluation; caught where the
// evaluation started (the abandon code 1).
struct CQkAbandon
{
};

// The quoted text exactly at pos ("" doubled inside), pos moved past it; false
// when no quote opens there or none closes it.
bool QkReadQuotedAt(const QString &text, int &pos, QString &out);
