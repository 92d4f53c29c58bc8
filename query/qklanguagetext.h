#pragma once

// How the expression functions reach the language engine, a library above
// this one, for texts in an evaluation context's language: the language
// library registers this sink at start-up. Without a registration, or when
// the sink answers false, the functions use the project's own texts. UI
// thread only.

#include <QString>

class CDataNode;
class CQkLanguage;

class CQkLanguageTextSink
{
public:
    virtual ~CQkLanguageTextSink() = default;
    // A field's text in the language (a date, a place) in the format
    // (a qualifier id, 0 the default), at most size - 1 characters.
    virtual bool FieldText(CQkLanguage *language, const CDataNode &field, int size, int format, QString *out)
    {
        return false;
    }
    // An attribute's value text in the language; text holds the project's
    // value and is replaced when the language has a translation.
    virtual bool AttributeValue(CQkLanguage *language, const CDataNode &attribute, QString *text) { return false; }
};
void SetQkLanguageTextSink(CQkLanguageTextSink *sink);   // not owned; null resets
CQkLanguageTextSink &GetQkLanguageTextSink();             // never null
