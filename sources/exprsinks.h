#pragma once

// Expression sinks of the citation and narrative code: the evaluation
// contexts that answer the special roots of expressions and data references
// (the principals and the witness of a fact, the citation being formatted).
//
// Root kinds (those of the data-reference special roots): 16 PRIN, 17 PRIN2,
// 18 WITN, 19 CITN. GetContextObject answers the node itself (linked false);
// GetContextObjectLinked answers either form. Made on the stack around one
// evaluation; nothing is owned.

#include "query/qkexpr.h"

class CDataNode;

namespace ExprRoot {
enum : int { Prin = 16, Prin2 = 17, Witn = 18, Citn = 19 };
}

// A fact's principals: the record that owns the fact; an individual is the
// only principal, a family gives its two partners (either may be null).
void GetFactPrincipals(const CDataNode *fact, CDataNode **first, CDataNode **second);

// The context of a narrative sentence written for a witness.
class CQkExprSinkWitness : public CQkExprSink
{
public:
    CQkExprSinkWitness(CDataNode *witnessLink, CDataNode *fact, CDataNode *currentIndividual)
        : m_witness(witnessLink), m_fact(fact), m_current(currentIndividual) {}
    CDataNode *GetContextObject(int rootKind) override { return GetContextObjectLinked(rootKind, false); }
    CDataNode *GetContextObjectLinked(int rootKind, bool linked);
    // 1 the record the witness field links to, 2 the witness link field.
    CDataNode *GetContextItem(int number) override;

private:
    CDataNode *m_witness = nullptr;   // not owned; may be null
    CDataNode *m_fact = nullptr;      // not owned
    CDataNode *m_current = nullptr;   // not owned; may be null
};

// The context of a source format: the citation being formatted (CITN).
class CQkExprSinkSourceFormat : public CQkExprSink
{
public:
    CQkExprSinkSourceFormat(CDataNode *citation, CDataNode *source) : m_citation(citation), m_source(source) {}
    CDataNode *GetContextObject(int rootKind) override { return GetContextObjectLinked(rootKind, false); }
    CDataNode *GetContextObjectLinked(int rootKind, bool linked);

private:
    CDataNode *m_citation = nullptr;   // not owned; may be null
    CDataNode *m_source = nullptr;     // not owned; may be null
};

// The evaluator of the expression and data-reference codes of narrative
// sentence templates ({=...}, {%...%}), with the witness context above.
void RegisterSentenceExpressions();
void UnregisterSentenceExpressions();
