#pragma once

// The program's JSON document: an object is an ordered list of members, each a
// name and a value; a value is a string, a number (kept as its text), an object,
// an array, true, false or null.
//
// Strings are held decoded (the plain text); writing escapes them again with
// JsonEscape. Member names are compared without regard to case by the finders.
// Members and elements live in vectors: a pointer handed out by FindMember,
// AddString, AddObject... stays valid until that object or array is changed again.
// Not thread-safe; a document belongs to one thread at a time.

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class CJsonObject;
class CJsonMember;

// Escapes, in place, the quotation mark, backslash and solidus with a backslash,
// writes backspace, form feed, line feed, carriage return and tab as \b \f \n \r \t,
// and every other character below 32 as \u and four upper-case hexadecimal digits.
void JsonEscape(QString &text);
// The escaped form of the text (JsonEscape on a copy).
QString JsonEscaped(QStringView text);
// Replaces, in place, the escapes \" \\ \/ \b \f \n \r \t and \uXXXX by their
// characters (a \u pair of surrogates gives the one character they encode). An
// unknown escape or a \u without four hexadecimal digits is left as it is.
void JsonUnescape(QString &text);

class CJsonValue
{
public:
    // Stored values: never renumbered.
    enum Kind : int { String = 0, Number = 1, Object = 2, Array = 3, True = 4, False = 5, Null = 6 };

    CJsonValue() = default; // null
    CJsonValue(const CJsonValue &other);
    CJsonValue(CJsonValue &&other) noexcept = default;
    CJsonValue &operator=(const CJsonValue &other);
    CJsonValue &operator=(CJsonValue &&other) noexcept = default;
    ~CJsonValue();

    static CJsonValue MakeString(const QString &text);
    // The number's text is kept as given; it is not checked here.
    static CJsonValue MakeNumber(const QString &text);
    static CJsonValue MakeNumber(double number);
    static CJsonValue MakeNumber(qint64 number);
    static CJsonValue MakeBool(bool value);
    static CJsonValue MakeObject();
    static CJsonValue MakeArray();

    Kind GetKind() const { return m_kind; }
    bool IsString() const { return m_kind == String; }
    bool IsNumber() const { return m_kind == Number; }
    bool IsObject() const { return m_kind == Object; }
    bool IsArray() const { return m_kind == Array; }
    bool IsBool() const { return m_kind == True || m_kind == False; }
    bool IsNull() const { return m_kind == Null; }

    // The text of a string value; empty for every other kind.
    QString GetString() const;
    // Same, through an out parameter; true when the value is a string.
    bool GetString(QString *out) const;
    // The text of a string or number value (a number's text as read); empty otherwise.
    const QString &GetText() const { return m_text; }
    // A number read as _wtof / _wtoi would read its text (0 for other kinds).
    double GetDouble() const;
    int GetInt() const;

    // The object of an object value, else null.
    CJsonObject *GetObject() { return m_object.get(); }
    const CJsonObject *GetObject() const { return m_object.get(); }

    // Elements of an array value in order (none for other kinds).
    int GetElementCount() const;
    CJsonValue *GetElement(int index);
    const CJsonValue *GetElement(int index) const;
    // True when the value is an array with exactly one element.
    bool HasSingleElement() const;
    // Appends to an array value (a null value becomes an empty array first);
    // returns the new element, or null when the value is of another kind.
    CJsonValue *AppendElement(CJsonValue value);

    // Walks nested objects by member names separated by the separator (names
    // compared without regard to case; "name[n]" steps into element n of an
    // array). The value reached, or null when a step is missing.
    const CJsonValue *FindPath(QStringView path, QChar separator = QLatin1Char('.')) const;

    // Parses one JSON value of any kind, with nothing but white space around it.
    // False, and the value left null, on a syntax error.
    bool Parse(QStringView text);
    // The value as JSON text; indented with two blanks per level when asked.
    QString ToText(bool indented = false) const;
    void AppendText(QString &out, bool indented, int depth = 0) const;

private:
    friend class CJsonParser;
    friend class CJsonObject;

    Kind m_kind = Null;
    QString m_text;                                     // string or number
    std::unique_ptr<CJsonObject> m_object;              // object; owned
    std::unique_ptr<std::vector<CJsonValue>> m_array;   // array elements; owned
};

class CJsonMember
{
public:
    CJsonMember() = default;
    CJsonMember(QString name, CJsonValue value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString &GetName() const { return m_name; }
    CJsonValue &GetValue() { return m_value; }
    const CJsonValue &GetValue() const { return m_value; }

private:
    friend class CJsonParser;
    friend class CJsonObject;

    QString m_name;
    CJsonValue m_value;
};

class CJsonObject
{
public:
    CJsonObject() = default; // no members
    CJsonObject(const CJsonObject &) = default;
    CJsonObject(CJsonObject &&) noexcept = default;
    CJsonObject &operator=(const CJsonObject &) = default;
    CJsonObject &operator=(CJsonObject &&) noexcept = default;
    ~CJsonObject() = default;

    // Deletes every member.
    void Clear() { m_members.clear(); }
    bool IsEmpty() const { return m_members.empty(); }
    int GetMemberCount() const { return int(m_members.size()); }
    CJsonMember *GetMember(int index);
    const CJsonMember *GetMember(int index) const;
    std::vector<CJsonMember>::iterator begin() { return m_members.begin(); }
    std::vector<CJsonMember>::iterator end() { return m_members.end(); }
    std::vector<CJsonMember>::const_iterator begin() const { return m_members.begin(); }
    std::vector<CJsonMember>::const_iterator end() const { return m_members.end(); }

    // Parses the text as one JSON object; true only when nothing but white space
    // follows it. On a syntax error the object is left empty and false returned.
    bool Parse(QStringView text);
    // Clears the object, then reads one object at the cursor (white space before it
    // skipped) and moves the cursor past its closing brace; whatever follows is not
    // looked at. False, with the object cleared and the cursor unmoved, on a syntax error.
    bool ParseObject(const QChar **cursor, const QChar *end);
    // Same on a NUL-terminated text.
    bool ParseObject(const QChar **cursor);

    // The first member whose name equals the name without regard to case, or null.
    CJsonMember *FindMember(QStringView name);
    const CJsonMember *FindMember(QStringView name) const;
    // The value of that member, or null.
    const CJsonValue *FindValue(QStringView name) const;

    // The value at a path of member names separated by "." or "\" (or by the given
    // separator only), each name optionally followed by array subscripts such as
    // "persons[0]"; names compared without regard to case. When index is 0 or more
    // and the value reached is an array, its element at that index is returned.
    // Null when any step is missing.
    const CJsonValue *FindPath(QStringView path, int index = -1, QChar separator = QChar()) const;
    // True with the text when the path leads to a string; false with out emptied.
    bool GetStringAtPath(QString *out, QStringView path, int index = -1) const;

    // True with the text when the direct member is a string; false with out emptied.
    bool GetString(QStringView name, QString *out) const;
    // The direct member's number read as _wtof / _wtoi would; false (out 0) when the
    // member is missing or not a number.
    bool GetDouble(QStringView name, double *out) const;
    bool GetInt(QStringView name, int *out) const;
    int GetIntDefault(QStringView name, int defaultValue) const;

    // Appends a string member. With escape the value is plain text (it is escaped
    // when the document is written); without, the value is text already in JSON
    // escaped form, taken back to plain text here. Returns the new member.
    CJsonMember *AddString(const QString &name, const QString &value, bool escape = true);
    CJsonMember *AddNumber(const QString &name, const QString &numberText);
    CJsonMember *AddNumber(const QString &name, double number);
    CJsonMember *AddInt(const QString &name, qint64 number);
    CJsonMember *AddBool(const QString &name, bool value);
    CJsonMember *AddNull(const QString &name);
    // Appends a member holding the value; returns the new member.
    CJsonMember *AddValue(const QString &name, CJsonValue value);
    // Appends an empty object (array) member and returns the new object (array value).
    CJsonObject *AddObject(const QString &name);
    CJsonValue *AddArray(const QString &name);
    // Parses the text as one JSON object and appends it as a new last member with
    // the name; returns the new object, or null (nothing appended) when the text
    // does not parse.
    CJsonObject *AddObjectFromText(const QString &name, QStringView text);

    // The object as JSON text: compact (no white space between tokens), or indented
    // with two blanks per level and LF line ends when asked.
    QString ToText(bool indented = false) const;
    void AppendText(QString &out, bool indented, int depth = 0) const;

private:
    friend class CJsonParser;

    std::vector<CJsonMember> m_members; // in document order
};
