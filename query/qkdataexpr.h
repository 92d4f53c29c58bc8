#pragma once

// CQkDataExpr: one stored data expression, either a data reference (a field
// path, written between percent signs in texts) or a compiled function
// expression (a text that begins with "="). Query columns and filters, column
// sets, diagram and report texts keep their expressions in it. The holder owns
// a deep copy of its path or expression.
//
// Also: the check of a typed text against the context of the dialog that asks
// for it, and the rewrite of obsolete tokens of older stored texts.

#include <QString>

class CDataNode;
class CDataRefPath;
class CQkExpr;
class CQkExprSink;
class CQkLanguage;
class CTypeNode;
struct CQkCompileError;

class CQkDataExpr
{
public:
    enum Kind : int { Empty = 0, DataRef = 1, Expression = 2 };

    CQkDataExpr() = default;
    CQkDataExpr(const CQkDataExpr &other) { *this = other; }
    CQkDataExpr &operator=(const CQkDataExpr &other);
    ~CQkDataExpr() { Clear(); }

    void Clear();
    int Kind() const { return m_kind; }
    const CDataRefPath *Path() const { return m_kind == DataRef ? m_path : nullptr; }
    CQkExpr *Expr() const { return m_kind == Expression ? m_expr : nullptr; }

    // The whole text, or (with rest) one data expression from the front of a
    // longer text: rest receives the offset after it (-1 on failure).
    bool Parse(const QString &text, int *rest = nullptr, CQkCompileError *error = nullptr);
    bool ParseExpression(const QString &text, int *rest = nullptr, CQkCompileError *error = nullptr);
    bool ParseDataRef(const QString &text);
    bool SetDataRef(const CDataRefPath &path);

    // The display text for the record, at most size - 1 characters; empty when
    // nothing is found (never fails loudly).
    QString EvaluateToBuffer(int size, CDataNode *record, CQkExprSink *sink = nullptr,
                             CQkLanguage *language = nullptr) const;
    // The same through a buffer of 500 characters.
    QString GetText(CDataNode *record, CQkExprSink *sink = nullptr, CQkLanguage *language = nullptr) const
    {
        return EvaluateToBuffer(500, record, sink, language);
    }
    bool StartsAtRecordType(const CTypeNode *recordType) const;
    // The stored form: the path's code text, or the expression's text with "=".
    QString GetStoredText() const;

private:
    int m_kind = Empty;
    union {
        CDataRefPath *m_path = nullptr;   // owned (DataRef)
        CQkExpr *m_expr;                  // owned (Expression)
    };
};

// Whether a typed text is acceptable in a context (0 queries, filters, column
// sets, report texts; 1 text templates; 2 diagram texts; 3 an item joining two
// individuals; 4 report items about a second individual; 7 property-box
// custom items); message receives the reason on false.
bool CheckDataExprText(const QString &text, QString &message, bool allowParameters, int context,
                       quint32 recordKindMask);
// Rewrites the obsolete tokens of the context (1, 2 or 4) in place; true when
// anything was replaced.
bool UpgradeLegacyExprText(QString &text, int context);
bool ReplaceLegacyExprToken(const QString &text, QString &out, int context);
