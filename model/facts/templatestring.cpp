#include "model/facts/templatestring.h"

#include <new>

namespace {

class CNoTemplateEvaluators final : public CTemplateEvaluatorSink
{
public:
    std::unique_ptr<CTemplateEvaluator> CreateEvaluator() override { return nullptr; }
};
CNoTemplateEvaluators g_noTemplateEvaluators;
CTemplateEvaluatorSink *g_templateEvaluatorSink = &g_noTemplateEvaluators;   // not owned

} // namespace

void SetTemplateEvaluatorSink(CTemplateEvaluatorSink *sink)
{
    g_templateEvaluatorSink = sink ? sink : &g_noTemplateEvaluators;
}

CTemplateEvaluatorSink &GetTemplateEvaluatorSink()
{
    return *g_templateEvaluatorSink;
}

CTemplateString::CTemplateString() = default;

CTemplateString::CTemplateString(const QString &text)
{
    SetText(text);
}

CTemplateString::CTemplateString(const CTemplateString &other)
{
    SetText(other.m_text);
}

CTemplateString &CTemplateString::operator=(const CTemplateString &other)
{
    // Templates are never shared: the copy parses the text itself.
    if (this != &other)
        SetText(other.m_text);
    return *this;
}

CTemplateString::~CTemplateString() = default;

void CTemplateString::SetText(const QString &text)
{
    AssignText(text);
    Parse();
}

void CTemplateString::AssignText(const QString &text)
{
    m_template.reset();
    m_text = text.isNull() ? QString(QLatin1String("")) : text;
}

void CTemplateString::Parse()
{
    m_template.reset();
    if (m_text.isEmpty())
        return;
    std::unique_ptr<CTemplateEvaluator> parsed;
    try {
        parsed = GetTemplateEvaluatorSink().CreateEvaluator();
    } catch (const std::bad_alloc &) {
        return;
    }
    if (!parsed)
        return;
    QString error; // a text that does not parse is kept as plain text
    if (parsed->Parse(m_text, &error) && parsed->HasExpression())
        m_template = std::move(parsed);
}

void CTemplateString::Expand(QString *out, CDataNode *record, int flag, qintptr context,
                             int language) const
{
    if (!m_template) {
        *out = m_text;
        return;
    }
    CTemplateExpandContext ctx;
    ctx.record = record;
    ctx.context = context;
    ctx.language = language;
    ctx.hasLanguage = true;
    *out = m_template->Expand(ctx, kExpandBufferSize, flag).left(kExpandBufferSize - 1);
}

QString CTemplateString::Expand(CDataNode *record, int flag, qintptr context, int language) const
{
    QString out;
    Expand(&out, record, flag, context, language);
    return out;
}

QString CTemplateString::ExpandWithSink(CDataNode *record, CDataRefSink *sink) const
{
    if (!m_template)
        return m_text;
    CTemplateExpandContext ctx;
    ctx.record = record;
    ctx.sink = sink;
    return m_template->Expand(ctx, kExpandBufferSize, 1).left(kExpandBufferSize - 1);
}

void CTemplateString::ExpandTo(QString *destination, int size, CDataNode *record, int flag,
                               qintptr context) const
{
    if (size < 1)
        return;
    QString work;
    if (m_template) {
        CTemplateExpandContext ctx;
        ctx.record = record;
        ctx.context = context;
        work = m_template->Expand(ctx, size, flag);
    } else {
        work = m_text;
    }
    *destination = work.left(size - 1);
}
