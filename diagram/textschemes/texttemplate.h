#pragma once

#include <functional>

// Text templates: a list of lines, each holding up to 15 items (literal text,
// data references between percent signs, function expressions beginning with
// "=", line breaks). Plain templates expand every line for a record; text
// schemes are templates whose lines also carry a line type, per-box-kind
// conditions, layout settings and fonts, and which the person box walks line
// by line.
//
// Ownership: a template owns its lines and its initial font; a line owns its
// items, its font and each item's compiled expression. Copies are deep.

#include "core/geometry.h"

#include <QFont>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CDataNode;
class CQkDataExpr;
class CQkExprSink;

// Line types.
enum TextLineType : int { kLineNone = 0, kLineText = 1, kLineFont = 2, kLinePicture = 3, kLineGap = 4,
                          kLineEvAtt = 5, kLineNoRec = 6 };
// Item kinds.
enum TextItemKind : int { kItemNothing = 0, kItemExpr = 1, kItemLiteral = 2, kItemBreak = 3 };

inline constexpr int kTextTemplateMaxItems = 15;
inline constexpr int kTextTemplateTokenMax = 500;

// The font and colour a FONT line switches to (or a scheme's text starts in).
class CTextFont
{
public:
    CTextFont();
    // Makes the drawing font for `unitsPerInch` diagram units per inch and
    // reads its metrics (10 and 7 when there are none).
    void Prepare(int unitsPerInch);
    void Release();
    QString GetDescription(bool american = false) const;

    LogFont logFont;            // height in twips
    ColorRef colour = 0;
    bool allowOverride = false;
    bool prepared = false;
    QFont font;                 // valid while prepared
    int lineHeight = 0, ascent = 0;
};

// A font's colour and whether the box-feature rules may replace it; in files
// "{colour,Y}" or "{colour,N}".
struct CTextColour
{
    bool allowOverride = false;
    ColorRef colour = 0;
    QString ToText() const;
    void FromText(const QString &text);
    bool ReadIni(const QString &file, const QString &section, const QString &key);
    bool WriteIni(const QString &file, const QString &section, const QString &key) const;
};

struct CTextBoxCondition
{
    void Clear() { *this = CTextBoxCondition(); }
    // "{sex,spouses,duplicates}" for an enabled entry; anything else disables it.
    void FromText(const QString &text);
    QString ToText() const;
    bool ReadIni(const QString &file, const QString &section, const QString &key);
    bool WriteIni(const QString &file, const QString &section, const QString &key) const;

    bool enabled = false;
    int sex = 0;          // 0 any, 1 male, 2 female
    int spouses = 0;      // 0 any, 1 spouses, 2 no spouses
    int duplicates = 0;   // 0 any, 1 duplicates, 2 no duplicates
    friend bool operator==(const CTextBoxCondition &, const CTextBoxCondition &) = default;
};

struct CTextTemplateItem
{
    CTextTemplateItem();
    CTextTemplateItem(const CTextTemplateItem &other);
    CTextTemplateItem &operator=(const CTextTemplateItem &other);
    ~CTextTemplateItem();

    int kind = kItemNothing;
    std::unique_ptr<CQkDataExpr> expr;   // kind 1, owned
    QString text;                        // kind 2
};

class CTextTemplate;
class CQkLanguage;

// What a person box's line is expanded for.
struct CTextExpandContext
{
    CDataNode *record = nullptr;
    // Tried when a reference finds nothing in the record (a box's family).
    CDataNode *second = nullptr;
    // Added to the index of witness steps: the pass of a repeated group.
    int repeatIndex = 0;
    CQkExprSink *sink = nullptr;
    // The text of a referenced field in the diagram's language (a diagram
    // with a language pack); false, or none set: the field's own text.
    std::function<bool(const CDataNode &field, int size, int format, QString *out)> fieldText = nullptr;
};

// The resumable state of one line's expansion for a person box.
struct CTextExpandState
{
    int itemIndex = 0;        // -1 once the line is done
    int partPos = 0;          // inside a long text field being written in parts
    bool partState = false;   // inside a private passage at partPos
};

class CTextTemplateLine
{
public:
    CTextTemplateLine();
    CTextTemplateLine(const CTextTemplateLine &other) { Assign(other); }
    CTextTemplateLine &operator=(const CTextTemplateLine &other)
    {
        Assign(other);
        return *this;
    }

    void Reset();
    void Assign(const CTextTemplateLine &other);
    void EnableAllBoxKinds();
    void SetNoRecordText(const QString &text);

    // Replaces the items (and with conditions the entry-0 conditions and the
    // type) from a text; false with a message and the position of the fault.
    bool CheckText(const QString &text, QString &error, int *errorPos = nullptr, bool lenient = false,
                   bool allowConditions = false, int *errorEnd = nullptr, bool allowPrompts = true);
    // The line's text form (the reverse of CheckText), appended to text.
    void GetTemplateText(QString &text, bool withoutConditions = false) const;
    // Generic expansion for a record.
    QString Expand(CDataNode *record, bool keepLiteralText, CQkExprSink *sink = nullptr) const;
    // The person box's expansion: at most size - 1 characters; a literal
    // that does not fit ends in "..." and ends the line.
    // A reference that finds nothing in the record is tried on the second
    // record (a box's family) when one is given.
    QString ExpandForBox(CDataNode *record, int size, CQkExprSink *sink = nullptr, CDataNode *second = nullptr) const;
    // The person box's expansion in pieces: the next piece of the line into
    // buffer (at most size - 1 characters), resumable through state. Long text
    // fields (notes, descriptions) are written in parts of their own, private
    // passages left out unless includePrivate and their brackets dropped with
    // removeBrackets. With detectRepeats, repeatFound tells whether a witness
    // reference found something for the context's repeat index. False when
    // the line has nothing to expand (state.itemIndex becomes -1).
    bool ExpandPart(const CTextExpandContext &context, QString &buffer, int size, CTextExpandState &state,
                    bool includePrivate, bool removeBrackets, bool detectRepeats = false,
                    bool *repeatFound = nullptr, bool *languageOption = nullptr,
                    CQkLanguage *language = nullptr) const;
    // Every piece of the line joined as the box writes them (a blank between
    // pieces where neither side has one).
    QString ExpandAllParts(const CTextExpandContext &context, int size, bool includePrivate, bool removeBrackets,
                           bool detectRepeats = false, bool *repeatFound = nullptr) const;

    // One line's section of a scheme file; false when the line's type cannot
    // be written.
    void ReadIni(const QString &file, const QString &section, int version);
    bool WriteIni(const QString &file, const QString &section) const;
    // The texts of the scheme editor's columns: 0 the item, 1 the box kinds,
    // 2 the conditions.
    QString Describe(int column, bool showTemplates, bool american = false) const;
    // Whether some data reference of the line (also inside a function's
    // arguments) has a witness step; worked out once.
    bool ScanWitnessRefs();
    // Record constants of the function items are dropped (all of them for
    // mode 2, else those of deleted records).
    void OnRecordsChanged(int mode);

    QString label;
    int type = kLineNone;
    bool group = true;
    bool forceLine = false;
    QString noDataText;
    bool newLine = true;
    bool alternative = false;
    int align = 0;   // 0 left, 1 centred, 2 right, 3 justified
    int indentInitial = 0, indentInitialScaled = 0;
    int indentPara = 0, indentParaScaled = 0;
    int indentOther = 0, indentOtherScaled = 0;
    std::vector<CTextTemplateItem> items;
    std::unique_ptr<CTextFont> font;
    int gapSize = 0, gapScaled = 0;
    bool factPrivate = true, factNotes = true, factSpecials = true, factAddrs = true;
    std::array<CTextBoxCondition, 6> boxKinds{};
    QString flagName;
    bool flagState = true;
    bool witnessScanned = false;
    bool hasWitnessRefs = false;

private:
    QString ExpandItems(CDataNode *record, bool keepLiteralText, int size, CQkExprSink *sink,
                        CDataNode *second = nullptr) const;
};

class CTextTemplate
{
public:
    CTextTemplate() = default;
    CTextTemplate(const CTextTemplate &other) { Assign(other); }
    CTextTemplate &operator=(const CTextTemplate &other)
    {
        Assign(other);
        return *this;
    }

    // One template line per text line; false leaves the template empty, with
    // the message and the 0-based line and position of the fault.
    bool Parse(const QString &text, QString &error, int *errorLine = nullptr, int *errorPos = nullptr,
               bool lenient = false, bool allowConditions = false);
    // Every line expanded for the record, joined by line feeds.
    QString Expand(CDataNode *record, bool keepLiteralText = false, CQkExprSink *sink = nullptr) const;
    // The expression of the next expression item after `expr` (the first one
    // for null), across all lines.
    const CQkDataExpr *GetNextExpr(const CQkDataExpr *expr) const;
    void PrepareFonts(int unitsPerInch);
    void ReleaseFonts();
    void Clear();
    void Assign(const CTextTemplate &other);
    int GetLineCount() const { return int(lines.size()); }
    CTextTemplateLine *AddLine(const CTextTemplateLine &line);
    CTextTemplateLine *AddFontLine(const CTextFont &font);
    CTextTemplateLine *AddGapLine(int size);
    void EnsureInitialFont();
    CTextTemplateLine *AddPictureLine();
    // A deep copy right after `line`; null when the line is not in the template.
    CTextTemplateLine *InsertCopyAfter(const CTextTemplateLine *line);
    void RemoveLine(const CTextTemplateLine *line);
    // Re-inserts `line` after `after` (first when null); nothing when not found.
    void MoveLine(const CTextTemplateLine *line, const CTextTemplateLine *after);
    int IndexOf(const CTextTemplateLine *line) const;
    void OnRecordsChanged(int mode);

    // ---- scheme files ----
    // Reads a scheme file of any version (the name stays); false when the
    // file is not a scheme.
    bool ReadIni(const QString &path);
    bool ReadVersion1(const QString &path);
    bool ReadLines(const QString &path, int version);
    // The lines of a version-1 scheme from its six box-kind templates (null
    // for a kind without one); false unless six are given.
    bool BuildFromBoxTemplates(const std::vector<const CTextTemplate *> &templates);
    // Writes the scheme through a temporary file in the target's folder that
    // replaces the target only when complete; failures are told to the user
    // and leave the old file as it was.
    bool Save(const QString &path);
    // A standard scheme reads its installed copy again and is marked modified.
    bool ReloadStandard();

    // The default text scheme, "Birth, Marr, Death": the name in bold, then
    // one line each for birth, marriage (spouse boxes) and death.
    static CTextTemplate DefaultScheme();

    QString name;
    std::vector<std::unique_ptr<CTextTemplateLine>> lines;   // owned, in display order
    bool fontsPrepared = false;
    int preparedUnitsPerInch = 0;
    std::unique_ptr<CTextFont> initialFont;
    bool standard = false;
    bool deleted = false;
    bool modified = false;
    qint64 fileTime = 0;   // ms since the epoch of the file when last read or saved
};
