#include "query/qklanguagetext.h"

namespace {

CQkLanguageTextSink g_defaultLanguageTextSink;
CQkLanguageTextSink *g_languageTextSink = &g_defaultLanguageTextSink;

} // namespace

void SetQkLanguageTextSink(CQkLanguageTextSink *sink)
{
    g_languageTextSink = sink ? sink : &g_defaultLanguageTextSink;
}

CQkLanguageTextSink &GetQkLanguageTextSink() { return *g_languageTextSink; }
