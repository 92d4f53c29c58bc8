#pragma once

// The expression side of template strings (model/facts/templatestring.h): a
// template is plain text in which data references between percent signs
// ("%INDI.NAME%") and function expressions ("=Name()") stand; expanding it
// replaces each by its value for the record. A "%" or "=" that does not start
// a valid reference or expression stays as text.
//
// RegisterQueryServices (query/queryservices.h) installs these evaluators
// through the model's SetTemplateEvaluatorSink.

#include "model/facts/templatestring.h"

// A new evaluator (what the registered sink makes).
std::unique_ptr<CTemplateEvaluator> CreateQueryTemplateEvaluator();
