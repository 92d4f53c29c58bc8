#pragma once

// CTemplateString: a piece of user text that may hold text-template
// expressions (report headings, diagram box texts, custom report items), kept
// with its parsed template so that it can be expanded for many records without
// parsing it again. Plain text without expressions keeps no template.
//
// The template language itself belongs to the text-template engine of the
// layers above; it reaches this class through CTemplateEvaluator, made by the
// sink that engine registers (SetTemplateEvaluatorSink). Without a registered
// sink every text is plain text.
//
// Not thread-safe; expand on the thread that owns the record tree.

#include <QString>
#include <QtGlobal>

#include <memory>

class CDataNode;
class CDataRefSink;

// What an expansion is for: the record, the caller's context value and,
// when hasLanguage is set, the output language.
struct CTemplateExpandContext {
    CDataNode *record = nullptr;   // not owned
    qintptr context = 0;
    int language = 0;
    bool hasLanguage = false;
    // Who answers the context roots of the expressions ("%CUR_OTHER_INDI%",
    // the base person, ...); null: none answers. Not owned.
    CDataRefSink *sink = nullptr;
};

// One parsed text template, implemented by the template engine.
class CTemplateEvaluator
{
public:
    virtual ~CTemplateEvaluator() = default;
    // Parses the text; false with an error text on a syntax error.
    virtual bool Parse(const QString &text, QString *error) = 0;
    // True when the parsed template holds at least one expression.
    virtual bool HasExpression() const = 0;
    // The expansion for the context, at most bufferSize - 1 characters; flag
    // is passed through from the caller.
    virtual QString Expand(const CTemplateExpandContext &context, int bufferSize, int flag) const = 0;
};

// Makes the evaluators of template strings; the text-template engine
// registers it. The default makes none, so texts stay plain.
class CTemplateEvaluatorSink
{
public:
    virtual ~CTemplateEvaluatorSink() = default;
    // A new evaluator; null when there is no template engine.
    virtual std::unique_ptr<CTemplateEvaluator> CreateEvaluator() = 0;
};
void SetTemplateEvaluatorSink(CTemplateEvaluatorSink *sink);   // not owned; null resets to the default
CTemplateEvaluatorSink &GetTemplateEvaluatorSink();             // never null

class CTemplateString
{
public:
    // Expansions go through a buffer of this many characters.
    static constexpr int kExpandBufferSize = 2048;

    CTemplateString();
    explicit CTemplateString(const QString &text);
    CTemplateString(const CTemplateString &other);
    CTemplateString &operator=(const CTemplateString &other);
    ~CTemplateString();

    const QString &Text() const { return m_text; }
    bool HasTemplate() const { return m_template != nullptr; }
    const CTemplateEvaluator *Template() const { return m_template.get(); }

    // AssignText, then Parse.
    void SetText(const QString &text);
    // Sets the text (a null text empties it) and drops the template without parsing.
    void AssignText(const QString &text);
    // Parses the text anew; keeps the template only when it parsed and holds
    // an expression.
    void Parse();

    // The text expanded for a record (at most 2047 characters), or the plain
    // text when there is no template.
    void Expand(QString *out, CDataNode *record, int flag, qintptr context, int language) const;
    QString Expand(CDataNode *record, int flag = 1, qintptr context = 0, int language = 0) const;
    // Expand for the record with a sink that gives the context objects of
    // the expressions (a book item gives its report's second person).
    QString ExpandWithSink(CDataNode *record, CDataRefSink *sink) const;
    // The same into a caller buffer of size characters (no language): the
    // result is cut to size - 1 characters; nothing happens when size < 1.
    void ExpandTo(QString *destination, int size, CDataNode *record, int flag, qintptr context) const;
    void ExpandToBuffer(QString *destination, int size, CDataNode *record, int flag,
                        qintptr context) const
    {
        ExpandTo(destination, size, record, flag, context);
    }

private:
    QString m_text;
    std::unique_ptr<CTemplateEvaluator> m_template;   // owned; null for plain text
};
