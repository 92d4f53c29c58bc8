#pragma once

// The expression side of template strings (model/facts/templatestring.h): a
// template is plain text in which data references between percent signs
// ("%INDI.NAME%") and function expressions ("=Name()") stand; expanding it
// replaces each by its value for the record. A "%" or "=" that does not start
// a valid reference or expression stays as text.
//
// RegisterQueryTemplateEvaluator installs the factory through the model's
// SetTemplateEvaluatorFactory; the program calls it once at start-up.

#include "model/facts/templatestring.h"

void RegisterQueryTemplateEvaluator();
// A new evaluator (what the registered factory makes).
std::unique_ptr<CTemplateEvaluator> CreateQueryTemplateEvaluator();
