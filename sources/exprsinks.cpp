#include "sources/exprsinks.h"

#include "model/facts/factsentence.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "query/qkdataexpr.h"

void GetFactPrincipals(const CDataNode *fact, CDataNode **first, CDataNode **second)
{
    *first = *second = nullptr;
    const CDataNode *record = fact;
    while (record && !record->IsRecord())
        record = record->GetParent();
    if (auto *ind = dynamic_cast<const CIndRec *>(record)) {
        *first = const_cast<CIndRec *>(ind);
    } else if (auto *fam = dynamic_cast<const CFamRec *>(record)) {
        *first = fam->GetPartner1();
        *second = fam->GetPartner2();
    }
}

CDataNode *CQkExprSinkWitness::GetContextObjectLinked(int rootKind, bool linked)
{
    CDataNode *first = nullptr, *second = nullptr;
    GetFactPrincipals(m_fact, &first, &second);
    const bool isFirst = m_current && m_current == first;
    const bool isSecond = m_current && m_current == second;
    switch (rootKind) {
    case ExprRoot::Witn:
        if (!m_witness)
            return nullptr;
        return linked ? m_witness->GetLinkedRecord() : m_witness;
    case ExprRoot::Prin:
        if (linked)
            return nullptr;
        if (m_witness)
            return (isFirst || isSecond) ? m_current : first;
        return m_current ? m_current : first;
    case ExprRoot::Prin2:
        if (linked)
            return nullptr;
        if (m_witness)
            return (isSecond && !isFirst) ? first : second;
        if (!m_current || isFirst)
            return second;
        if (isSecond)
            return first;
        return nullptr;
    default:
        return nullptr;
    }
}

CDataNode *CQkExprSinkWitness::GetContextItem(int number)
{
    if (number == 1)
        return m_witness ? m_witness->GetLinkedRecord() : nullptr;
    if (number == 2)
        return m_witness;
    return nullptr;
}

CDataNode *CQkExprSinkSourceFormat::GetContextObjectLinked(int rootKind, bool linked)
{
    if (rootKind != ExprRoot::Citn || !m_citation)
        return nullptr;
    return linked ? m_citation->GetLinkedRecord() : m_citation;
}

namespace {

// The expression and data-reference codes of narrative sentences, evaluated
// for the fact's record with the witness context.
class CWitnessSentenceExprSink final : public CSentenceExprSink
{
public:
    bool Evaluate(const QString &code, const CDataNode *fact, const CDataNode *witnessLink, const CIndRec *person,
                  QString *out) override
    {
        out->clear();
        if (!fact)
            return false;
        CQkDataExpr expr;
        int rest = -1;
        // An expression is parsed with its "=", as the citation formats do.
        const bool parsed = code.startsWith(u'=') ? expr.ParseExpression(code, &rest) && (rest < 0 || rest >= code.size())
                                                  : expr.ParseDataRef(code);
        if (!parsed)
            return false;
        CDataNode *record = fact->GetOwnerRecord();
        CQkExprSinkWitness sink(const_cast<CDataNode *>(witnessLink), const_cast<CDataNode *>(fact),
                                const_cast<CIndRec *>(person));
        *out = expr.GetText(record, &sink);
        return true;
    }
};

CWitnessSentenceExprSink g_witnessSentenceExprSink;

} // namespace

void RegisterSentenceExpressions() { SetSentenceExprSink(&g_witnessSentenceExprSink); }

void UnregisterSentenceExpressions()
{
    if (&GetSentenceExprSink() == &g_witnessSentenceExprSink)
        SetSentenceExprSink(nullptr);
}
