#pragma once

// Function expressions: "=Name(args)" texts compiled into a tree of call nodes
// (CQkExpr) whose arguments are CQkExprArg nodes, checked against the built-in
// function table (qkfunctions.cpp), written back as text and evaluated for a
// record in one of seven result types.
//
// A node owns its arguments; an argument owns its value (and so nested calls
// and data-reference paths). Compilation never shows a message: it returns
// false, and the optional CQkCompileError says where and why it stopped.
//
// Evaluation never fails loudly: missing records, fields or arguments give
// empty texts, empty dates, null numbers, null items or false. A body that
// cannot go on throws CQkAbandon; the public Evaluate* entry points below let
// it through to the caller that started the evaluation (a query run catches it
// and sets its error flag); the Try* forms and CQkDataExpr catch it.
//
// Threads: compile on the user-interface thread; evaluate there or on the
// query worker while the user-interface thread waits.

#include "core/broadcasthint.h"
#include "query/qkvalue.h"

#include "model/tree/datarefpath.h"

#include <QString>
#include <memory>
#include <vector>

class CDataNode;
class CQkLanguage;
class CTypeNode;
class CQkExpr;
class CRecordNode;
class CRTypeListCache;

// Result types of functions.
enum QkResultType : int {
    kQkResText = 1, kQkResDate = 2, kQkResTime = 3, kQkResInteger = 4, kQkResItem = 5,
    kQkResFloat = 12, kQkResBool = 13,
};

// Argument types of the function table (9-21 are option lists).
enum QkArgType : int {
    kQkArgItem = 1, kQkArgIndividual = 2, kQkArgMediaRecord = 3, kQkArgSource = 4, kQkArgRecord = 5,
    kQkArgMedia = 6, kQkArgDate = 7, kQkArgInteger = 8, kQkArgOptionFirst = 9, kQkArgOptionLast = 21,
    kQkArgText = 22, kQkArgNamedList = 23, kQkArgFlag = 24, kQkArgBool = 25, kQkArgFieldPath = 26,
    kQkArgFloat = 27,
};

// Who supplies the records behind special roots and the diagram and report
// context texts. Every operation has a do-nothing default.
class CQkExprSink : public CDataRefSink
{
public:
    CDataNode *GetContextObject(int rootKind) override { return nullptr; }
    // Kind 1: the marriage instance of a diagram box.
    virtual QString GetContextInfo(int kind) { return QString(); }
    // Kind 1 the witness, 2 the witness link.
    virtual CDataNode *GetContextItem(int kind) { return nullptr; }
};

// Settings that function bodies read; the application copies the
// preferences of the same names in (this library does not link the
// preferences library).
struct CQkFunctionSettings
{
    static inline bool mapUnitsKilometres = false;   // "Map-Units" is 1
    static inline bool showTimelineFacts = false;    // "PD Show Timeline Facts"
    static inline int timelineCutoff = -1;           // "EF Timeline Cutoff": -1 none, 0 death, 1-9 years after
};

struct CQkEvalContext
{
    CDataNode *record = nullptr;      // not owned
    int witnessOffset = 0;
    CQkLanguage *language = nullptr;  // not owned; may be null
    CQkExprSink *sink = nullptr;      // not owned; may be null
};

// Outputs of one evaluation of a call node (the member of its result type is used).
struct CQkResult
{
    QString text;
    int textSize = 500;           // the caller's buffer size in characters
    DTDate date;
    CQkTime time;
    qint32 integer = 0;
    double number = 0.0;
    bool isNull = true;
    CDataNode *item = nullptr;
    bool boolean = false;
};

using CQkFunctionBody = void (*)(const CQkExpr &node, const CQkEvalContext &context, CQkResult &out);

struct CQkFunctionArg
{
    int type;              // 0 ends the list
    const char16_t *def;   // default text parsed for an omitted argument, or null
};

// One row of the built-in function table.
struct CQkFunctionRow
{
    int id;
    const char16_t *name;   // null for operators
    int result;
    CQkFunctionArg args[4];
    CQkFunctionBody body;   // null while the row's family of functions is not built
};

// The table in its order (154 rows) and its size.
const CQkFunctionRow *GetExprFunctionTable(int *count = nullptr);
const CQkFunctionRow *FindExprFunctionById(int id);
// True when the row's body exists (the text, date, record, relationship and fact
// families come later; their rows compile but abandon an evaluation).
bool IsExprFunctionBuilt(int id);
int FindExprOptionIndex(int argType, QStringView word);   // -1 when not in the list
const QStringList *GetExprOptionWords(int argType);       // null for a type without a list
const char16_t *GetExprDefaultArgText(int rowIndex, int argIndex);

// Why and where a compilation stopped.
struct CQkCompileError
{
    int position = -1;   // offset into the text
    QString message;     // "Expression is invalid" and a reason
};

class CQkExprArg
{
public:
    CQkExprArg() = default;
    CQkExprArg(const CQkExprArg &other);
    CQkExprArg &operator=(const CQkExprArg &) = delete;
    ~CQkExprArg() { Reset(); }

    void Reset();
    bool ConvertTo(int argType);
    void GetOperandText(QString &out) const;

    int type = 0;
    bool isParameter = false;
    const CTypeNode *parameterRecordType = nullptr;   // not owned
    bool fromRecord = false;
    QString prompt;
    CQkValue value;

    // Values for a body.
    CDataNode *GetItem(const CQkEvalContext &context) const;
    CDataNode *GetIndividual(const CQkEvalContext &context) const;
    CDataNode *GetRecord(const CQkEvalContext &context) const;
    CDataNode *GetSource(const CQkEvalContext &context) const;
    CDataNode *GetMediaRecord(const CQkEvalContext &context) const;
    // Text (at most size - 1 characters); null QString with nullWhenEmpty and no value.
    QString GetTextValue(const CQkEvalContext &context, int size, bool nullWhenEmpty = false) const;
    int GetInteger(const CQkEvalContext &context, bool &isNull) const;
    double GetFloat(const CQkEvalContext &context, bool &isNull) const;
    bool GetBool(const CQkEvalContext &context) const;
    DTDate GetDate(const CQkEvalContext &context) const;
    int GetOption(const CQkEvalContext &context, bool &isNull) const;
    const CDataRefPath *GetFieldPath() const;
    bool DependsOnRecord() const;

private:
    CDataNode *EvaluatePath(const CQkEvalContext &context) const;
};

class CQkExpr
{
public:
    CQkExpr() = default;
    CQkExpr(const CQkExpr &other) { Assign(other); }
    CQkExpr &operator=(const CQkExpr &other) { if (this != &other) Assign(other); return *this; }
    ~CQkExpr() { Clear(); }

    void Clear();
    void Assign(const CQkExpr &other);

    // Compiles a text that starts with "=". Without rest nothing may follow;
    // with rest it receives the offset after the expression (and its blanks),
    // -1 on failure.
    bool Compile(const QString &text, int *rest = nullptr, CQkCompileError *error = nullptr);
    // Fills the node from the row with that id, argument slots empty (operator terms).
    static CQkExpr *CreateCallNode(int id);

    QString &GetText(QString &out, bool append, bool equalsSign) const;
    QString GetText(bool equalsSign = true) const { QString s; return GetText(s, false, equalsSign); }
    void GetOperatorText(QString &out, int enclosingId) const;

    int FunctionId() const { return m_id; }
    int ResultType() const { return m_result; }
    int ArgumentCount() const { return int(m_args.size()); }
    const CQkFunctionRow *Row() const { return m_row; }
    CQkExprArg *GetArgument(int index) const;
    void SetArgumentRecord(int index, CDataNode *record);
    bool IsOperator() const;
    bool IsEmpty() const { return m_row == nullptr; }

    // Evaluations (see the file comment on CQkAbandon).
    QString EvaluateText(const CQkEvalContext &context, int size, bool recordTypeCheck = false) const;
    CDataNode *EvaluateItem(const CQkEvalContext &context) const;
    DTDate EvaluateDate(const CQkEvalContext &context) const;
    CQkTime EvaluateTime(const CQkEvalContext &context) const;
    bool EvaluateBool(const CQkEvalContext &context) const;
    int EvaluateInteger(const CQkEvalContext &context, bool &isNull) const;
    double EvaluateFloat(const CQkEvalContext &context, bool &isNull) const;
    // For the script interface: false without evaluating when the result type
    // differs, or when the evaluation was abandoned.
    bool TryEvaluateText(const CQkEvalContext &context, QString &out, int size) const;
    bool TryEvaluateInteger(const CQkEvalContext &context, int &out, bool &isNull) const;
    bool TryEvaluateFloat(const CQkEvalContext &context, double &out, bool &isNull) const;
    bool TryEvaluateBool(const CQkEvalContext &context, bool &out) const;
    bool TryEvaluateDate(const CQkEvalContext &context, DTDate &out) const;
    bool TryEvaluateTime(const CQkEvalContext &context, CQkTime &out) const;
    bool TryEvaluateItem(const CQkEvalContext &context, CDataNode *&out) const;

    // Conditions of query filters (operator codes 1 null ... 10 true).
    bool TestTextCondition(const CQkEvalContext &context, int op, bool matchCase, const CQkValue &value) const;
    bool TestDateCondition(const CQkEvalContext &context, int op, const CQkValue &value) const;
    bool TestIntegerCondition(const CQkEvalContext &context, int op, const CQkValue &value) const;
    bool TestFloatCondition(const CQkEvalContext &context, int op, const CQkValue &value) const;
    bool TestItemCondition(const CQkEvalContext &context, int op, const CQkValue &value) const;
    bool TestBoolCondition(const CQkEvalContext &context, int op, const CQkValue &value) const;
    // Order of two records by this expression: -1, 0, 1; empty values first.
    int CompareRecords(const CQkEvalContext &a, const CQkEvalContext &b, int bufferSize = 1024) const;
    // The value CompareRecords compares, taken once per record: a sort of n
    // records evaluates the expression n times instead of at every
    // comparison. CompareSortKeys gives CompareRecords' answer for the two
    // records. Expressions whose order needs both records at once (the life
    // dates) keep the record and compare it as CompareRecords does.
    struct SortKey
    {
        QString text;
        DTDate date;
        CQkTime time;
        double number = 0;
        bool isNull = true;
        const CDataNode *node = nullptr;
        CQkEvalContext context{nullptr, 0, nullptr, nullptr};
    };
    SortKey MakeSortKey(const CQkEvalContext &context, int bufferSize = 1024) const;
    int CompareSortKeys(const SortKey &a, const SortKey &b) const;
    // CompareSortKeys compares the keys' texts alone, code unit by code
    // unit, an empty text first (RankTexts ranks them the same).
    bool SortKeysAreTexts() const;
    // True when working the expression out only makes texts of fields: a
    // call of Text, ForceText, CombineText, ToLower or ToUpper whose
    // arguments are texts, field references that only read fields (added to
    // paths) and such calls, with no parameter. Such an expression may be
    // worked out for several records at once on several threads, so long as
    // each reference's field is one whose text only reads itself
    // (FieldTextReadsOnly).
    bool ReadsFieldTextsOnly(std::vector<const CDataRefPath *> &paths) const;
    static bool FieldTextReadsOnly(const CDataNode *field);

    // Parameter prompts.
    int CountParameters() const;
    CQkExprArg *FindParameter(int &index) const;
    bool GetParameter(int index, int &valueKind, const CTypeNode *&recordType, CQkValue &value, QString &prompt) const;
    bool SetParameterValue(int index, const CQkValue &value);
    bool HasEmptyParameter() const;
    void DropRecordValues(BroadcastHint hint);

    bool DependsOnRecord() const;
    bool StartsAtRecordType(const CTypeNode *recordType) const;
    bool UsesWitnessStep() const;
    // The name, date and place formats the tree uses (qualifier codes; a slot
    // that meets two different codes becomes -1). For the text-scheme editor.
    void GetFormatCodes(int &nameCode, int &dateCode, int &placeCode) const;
    // Gives every data reference ending on a field of that kind (12 date,
    // 3 or 9 place, 13 name) the code, and rewrites FactText format letters.
    void SetFormatCodes(int fieldKind, int code);
    const CTypeNode *GetResultRecordType() const;

    // The relationship cache of a root individual, held by this node between
    // evaluations so that a query run builds it once: one reference in the
    // program-wide cache map, given back when the node is cleared or asked for
    // another root or a deeper cache. Null when none can be had.
    CRTypeListCache *AcquireRelCache(const CRecordNode *root, int pathLimit) const;
    void ReleaseRelCache() const;
    // For Relationship and RelationCode with four arguments and
    // AhnentafelNumber with three: the fixed individual among the first two
    // arguments (evaluated without a record), with limit set to the generation
    // limit; unless noBuild, the node also takes its reference to the root's
    // cache (for the limit plus one) when it holds none. Null for other calls
    // or when no argument is fixed. Throws CQkAbandon when the generation
    // count is no number literal.
    const CRecordNode *GetRelationDepth(int &limit, bool noBuild) const;
    bool IsRelationPool() const { return m_id == 3; }
    // Takes one reference to the shared relation pools on the first call (they
    // are built then); the node gives it back when it is cleared.
    void HoldRelationPools() const;

    // Internal to the compiler.
    bool ParseArguments(const CQkFunctionRow *row, const QString &text, int &pos, CQkCompileError *error);
    void FillFromRow(const CQkFunctionRow *row, bool withArguments);
    std::vector<CQkExprArg *> &Arguments() { return m_args; }

private:
    void Evaluate(const CQkEvalContext &context, CQkResult &out) const;

    std::vector<CQkExprArg *> m_args;   // owned
    const CQkFunctionRow *m_row = nullptr;
    int m_id = 0;
    int m_result = 0;
    // The held relationship cache (see AcquireRelCache); evaluation state, not
    // part of the expression.
    mutable const CRecordNode *m_relRoot = nullptr;   // not owned
    mutable int m_relCacheId = 0;
    // The cache itself, held while this node evaluates: the user-interface
    // thread may clear or replace the map's cache meanwhile.
    mutable std::shared_ptr<CRTypeListCache> m_relCache;
    mutable int m_relLimit = 0;
    mutable bool m_holdsPools = false;
};

// Fills node from the first row named name (any case), one untyped-value
// argument per declared argument; the row's index, or -1.
int CallBuiltInFunctionByName(CQkExpr &node, const QString &name);
