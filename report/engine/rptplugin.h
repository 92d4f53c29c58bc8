#pragma once

// What the report engine and the Report Options sheet ask of a plugin
// report's script (CRptPluginLink, implemented by the plugin host above this
// library), and the grammar of the plugin's option controls.
//
// An options text holds control definitions, each "~key|label|type|default|layout"
// ("static" types have no default field). A field ends at "|", a line feed,
// the end of the text or, for the last field, the next "~"; a backslash makes
// the next character part of the field. Every field but the label is
// trimmed. A line feed before or between definitions starts a new row.
// UI thread only.

#include <QString>
#include <QStringList>

#include <vector>

class CRptPluginLink
{
public:
    virtual ~CRptPluginLink() = default;

    // ---- requirements ----
    virtual bool TakesRecordCollection() const = 0;
    virtual bool HasGenerations() const = 0;
    virtual QString GenerationsDefault() const = 0;
    // How many records the report takes ("records_min", "records_max"):
    // 0 or less no least count, below 1 no most count.
    virtual int RecordsMin() const { return 0; }
    virtual int RecordsMax() const { return -1; }
    virtual QString OptionsText() const = 0;
    // Seven answers: main page, pictures, sources, index, format, privacy, language.
    virtual void GetOptionTabs(bool tabs[7]) const = 0;
    // Heading levels 1-3; the ten text styles the format page offers.
    virtual int HeadingLevels() const = 0;
    virtual void GetFontFlags(bool shown[10]) const = 0;
    // The page layout it uses: how many column indents (0-4), whether the
    // paragraph indent and the column gap.
    virtual int ColumnIndents() const { return 0; }
    virtual bool UsesParagraphIndent() const { return false; }
    virtual bool UsesColumnGap() const { return false; }
    // Labels of the five picture-category rows (empty: the row is hidden).
    virtual QStringList PictureCategories() const = 0;
    virtual QString DefinitionPath() const = 0;

    // Start-up: 1 "options", 2 "plugin", 3 "none", 0 the subject dialog.
    virtual int StartupMode() const = 0;

    // ---- calls into the script ----
    // "QK_Startup": called says whether the script has it; false on a script
    // failure (error set), cancelled when the script answered false.
    virtual bool Startup(QString &error, bool &called, bool &cancelled) = 0;
    // True when the value may be taken; otherwise message says why.
    virtual bool ValidateUserOption(const QString &key, const QString &value, QString &message) = 0;
    // "QK_Reset" with the tab name (empty: the whole definition); its answer.
    virtual bool Reset(const QString &tabName) = 0;
    // The number of miscellaneous sections the script writes.
    virtual int MiscSectionsRequired() = 0;
};

// One control definition of an options text.
struct CRptPluginOptionDef
{
    QString key;
    QString label;   // untrimmed: leading blanks indent the control
    QString type;
    QString defaultValue;
    QString layout;
};

// Reads the definition starting at position (which must be at "~"); the
// position is left at the terminating "~" or line feed (or the end).
bool ParsePluginOptionDefinition(const QString &text, int &position, CRptPluginOptionDef &out);

// A control of the plugin options page, placed in dialog units.
struct CRptPluginControl
{
    enum Kind { kUnknown = 0, kEdit = 1, kInteger = 2, kDropList = 3, kDropEdit = 4, kCheckBox = 5, kStatic = 6 };
    int id = 0;            // from 8001, one per definition
    Kind kind = kUnknown;
    QString key;
    QString label;         // trimmed
    QString defaultValue;
    QStringList items;     // drop-down items
    int row = 0;
    // Dialog units from the row's left edge: the label (none for check
    // boxes, which carry their label) and the control.
    int labelX = 0, labelWidth = 0;
    int controlX = 0, controlWidth = 0;
    bool hasLabel = false;
};

// The controls of an options text, in definition order; definitions with an
// empty type or layout are skipped (without using up an id).
std::vector<CRptPluginControl> ParsePluginOptions(const QString &text);

// A check box's stored value: checked unless "false" (any case) or "0".
bool PluginValueChecked(const QString &value);
