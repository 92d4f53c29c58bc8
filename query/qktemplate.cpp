#include "query/qktemplate.h"

#include "query/qkdataexpr.h"
#include "query/qkexpr.h"

#include <memory>
#include <vector>

namespace {

// A context sink that is no expression sink itself: its context objects only.
class CDataRefExprSink : public CQkExprSink
{
public:
    explicit CDataRefExprSink(CDataRefSink *sink) : m_sink(sink) {}
    CDataNode *GetContextObject(int rootKind) override { return m_sink->GetContextObject(rootKind); }

private:
    CDataRefSink *m_sink;
};

class QueryTemplateEvaluator : public CTemplateEvaluator
{
public:
    bool Parse(const QString &text, QString *error) override
    {
        m_items.clear();
        QString literal;
        int i = 0;
        while (i < text.size()) {
            const QChar c = text[i];
            if (c == u'%' || c == u'=') {
                CQkDataExpr expr;
                int rest = -1;
                const QString tail = text.mid(i);
                if (expr.Parse(tail, &rest) && rest > 0) {
                    if (!literal.isEmpty())
                        m_items.push_back({literal, CQkDataExpr()});
                    literal.clear();
                    m_items.push_back({QString(), expr});
                    i += rest;
                    continue;
                }
            }
            literal += c;
            ++i;
        }
        if (!literal.isEmpty())
            m_items.push_back({literal, CQkDataExpr()});
        if (error)
            error->clear();
        return true;
    }

    bool HasExpression() const override
    {
        for (const Item &item : m_items)
            if (item.expr.Kind() != CQkDataExpr::Empty)
                return true;
        return false;
    }

    QString Expand(const CTemplateExpandContext &context, int bufferSize, int) const override
    {
        // The caller's context objects reach every expression.
        CQkExprSink *sink = dynamic_cast<CQkExprSink *>(context.sink);
        std::unique_ptr<CDataRefExprSink> adapter;
        if (!sink && context.sink) {
            adapter = std::make_unique<CDataRefExprSink>(context.sink);
            sink = adapter.get();
        }
        QString out;
        for (const Item &item : m_items) {
            if (item.expr.Kind() == CQkDataExpr::Empty)
                out += item.literal;
            else
                out += item.expr.EvaluateToBuffer(bufferSize, context.record, sink);
            if (out.size() >= bufferSize)
                break;
        }
        return out.left(qMax(0, bufferSize - 1));
    }

private:
    struct Item
    {
        QString literal;
        CQkDataExpr expr;
    };
    std::vector<Item> m_items;
};

} // namespace

std::unique_ptr<CTemplateEvaluator> CreateQueryTemplateEvaluator()
{
    return std::make_unique<QueryTemplateEvaluator>();
}
