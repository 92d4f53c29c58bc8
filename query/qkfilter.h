#pragma once

// Row filters of a query. Each reads as one sentence: an action (Add or
// Exclude), a sense (if or unless) and a test: a condition on a data reference
// or expression (CQkFilterGen), membership of a named list (CQkFilterList), or
// a relationship to an individual or to the current result (CQkFilterRels).
//
// A run keeps two record sets, the candidates and the result: an Add filter
// moves candidates that pass its test into the result, an Exclude filter moves
// result records that pass back to the candidates.
//
// Threads: Apply runs on the query's worker thread and only reads the record
// tree and the named lists; the cancel flag is the one value another thread writes.

#include "core/broadcasthint.h"
#include "query/qkdataexpr.h"
#include "query/qkrecordset.h"
#include "query/qkvalue.h"

#include <QSet>
#include <QString>
#include <atomic>

class CDataNode;
class CQkQuery;
class CTypeNode;

constexpr int kQkRecordSetBuckets = 19997;
inline void PrepareRecordSet(CQkRecordSet &set) { set.reserve(kQkRecordSetBuckets); }

// Where named lists come from (the named-list chain lives above this library).
class CQkNamedListSource
{
public:
    virtual ~CQkNamedListSource() = default;
    virtual bool ListExists(const QString &name) const = 0;
    virtual bool ListContains(const QString &name, const CDataNode *record) const = 0;
    // The note text of the record's entry in the list; empty when there is none.
    virtual QString ListItemNote(const QString &name, const CDataNode *record) const { return QString(); }
};
void SetQkNamedListSource(CQkNamedListSource *source);   // not owned; null: no lists exist
CQkNamedListSource *GetQkNamedListSource();

class CQkFilter
{
public:
    enum Kind : int { General = 0, List = 1, Relations = 2 };

    virtual ~CQkFilter() = default;
    virtual int FilterKind() const = 0;
    virtual CQkFilter *Clone() const = 0;

    virtual QString GetDescription() = 0;
    virtual void Apply(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel) = 0;
    virtual void OnDataChanged(void *sender, BroadcastHint hint, void *object) {}
    virtual bool RefersToChangedRecord(void *sender, BroadcastHint hint, void *object) const = 0;
    // Reads the fields after the kind prefix and its comma; false on bad text.
    virtual bool Read(const QString &line, int &pos);
    // The whole line, "FILTER=" and the prefix included; false when it cannot be written.
    virtual bool Write(QString &out) const;
    virtual bool IsValueMissing() const = 0;
    virtual bool GetParameter(int &valueKind, const CTypeNode *&recordType, CQkValue &value, QString &prompt) const = 0;
    virtual bool SetParameterValue(const CQkValue &value) = 0;
    virtual const CQkDataExpr *GetCondition() const { return nullptr; }

    CQkQuery *owner = nullptr;   // not owned
    QString prompt;
    int prompting = 0;
    int exclude = 0;
    int unless = 0;
    QString description;
    bool enabled = true;

protected:
    void GetSentenceStart();
    // Moves every record of the source that passes (test != unless) to the destination.
    template <typename Test>
    bool MovePassing(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel, Test test);
    const char *Prefix() const;
};

class CQkFilterGen : public CQkFilter
{
public:
    int FilterKind() const override { return General; }
    CQkFilter *Clone() const override { return new CQkFilterGen(*this); }
    QString GetDescription() override;
    void Apply(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel) override;
    void OnDataChanged(void *sender, BroadcastHint hint, void *object) override;
    bool RefersToChangedRecord(void *sender, BroadcastHint hint, void *object) const override;
    bool Read(const QString &line, int &pos) override;
    bool Write(QString &out) const override;
    bool IsValueMissing() const override;
    bool GetParameter(int &valueKind, const CTypeNode *&recordType, CQkValue &value, QString &prompt) const override;
    bool SetParameterValue(const CQkValue &value) override;
    const CQkDataExpr *GetCondition() const override { return &condition; }

    // Sets the condition from text (raw text kept); false (filter disabled) when it does not parse.
    bool SetConditionText(const QString &text);
    // The field type that names ENUM values and prompts.
    const CTypeNode *ConditionFieldType() const;
    int ConditionFieldKind() const;

    int op = 0;
    int caseSensitive = 0;
    CQkDataExpr condition;
    CQkValue value;
    QString rawCondition;
};

class CQkFilterList : public CQkFilter
{
public:
    int FilterKind() const override { return List; }
    CQkFilter *Clone() const override { return new CQkFilterList(*this); }
    QString GetDescription() override;
    void Apply(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel) override;
    bool RefersToChangedRecord(void *, BroadcastHint, void *) const override { return false; }
    bool Read(const QString &line, int &pos) override;
    bool Write(QString &out) const override;
    bool IsValueMissing() const override { return false; }
    bool GetParameter(int &, const CTypeNode *&, CQkValue &, QString &) const override { return false; }
    bool SetParameterValue(const CQkValue &) override { return false; }

    QString listName;
};

class CQkFilterRels : public CQkFilter
{
public:
    enum Relation : int { Ancestors = 0, Descendants = 1, Spouses = 2 };
    int FilterKind() const override { return Relations; }
    CQkFilter *Clone() const override { return new CQkFilterRels(*this); }
    QString GetDescription() override;
    void Apply(CQkRecordSet &candidates, CQkRecordSet &result, const std::atomic<bool> *cancel) override;
    void OnDataChanged(void *sender, BroadcastHint hint, void *object) override;
    bool RefersToChangedRecord(void *sender, BroadcastHint hint, void *object) const override;
    bool Read(const QString &line, int &pos) override;
    bool Write(QString &out) const override;
    bool IsValueMissing() const override { return prompting && !individual; }
    bool GetParameter(int &valueKind, const CTypeNode *&recordType, CQkValue &value, QString &prompt) const override;
    bool SetParameterValue(const CQkValue &value) override;

    int relation = Ancestors;
    int generations = 0;
    int includeOriginal = 0;
    int includeSpouses = 0;
    CDataNode *individual = nullptr;   // not owned; an individual record
};

// Quoting of FILTER and TAG fields: in double quotes, inner ones doubled.
QString QkQuote(const QString &text);
// Reads a quoted field at pos (skipping blanks first); false without quotes.
bool QkReadQuoted(const QString &text, int &pos, QString &out);
