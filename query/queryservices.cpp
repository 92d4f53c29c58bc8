#include "query/queryservices.h"

#include "query/qktemplate.h"

namespace {

class CQueryTemplateEvaluators final : public CTemplateEvaluatorSink
{
public:
    std::unique_ptr<CTemplateEvaluator> CreateEvaluator() override { return CreateQueryTemplateEvaluator(); }
};
CQueryTemplateEvaluators g_queryTemplateEvaluators;

} // namespace

void RegisterQueryServices()
{
    SetTemplateEvaluatorSink(&g_queryTemplateEvaluators);
}

void UnregisterQueryServices()
{
    if (&GetTemplateEvaluatorSink() == &g_queryTemplateEvaluators)
        SetTemplateEvaluatorSink(nullptr);
}

std::vector<bool> QueryServicesInPlace()
{
    return {&GetTemplateEvaluatorSink() == &g_queryTemplateEvaluators};
}
