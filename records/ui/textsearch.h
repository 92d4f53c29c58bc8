#pragma once

// The text search of the Find and Find and Replace tools: which fields of a
// record each tool looks at (by the field's value kind, type id and type
// flags), the text it tests, and the match of a search text in it with the
// "Match case" and "Match whole word" options.
//
// The replacement loop (CTextReplaceRun) changes the matched text of one field
// at a time: plain text, a name's working copy, or rich-text markup whose
// formatting tags inside the replaced span are kept after the new text.
//
// User-interface thread only (the record tree).

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class CDataNode;
class CQkResultSet;
class CQkResultSetColumn;

namespace TextSearch {

// The "look in" boxes; Always marks fields that are tested whatever is on.
enum LookIn : unsigned {
    Names = 1u << 0,
    Addresses = 1u << 1,
    Places = 1u << 2,
    FactValues = 1u << 3,
    Notes = 1u << 4,
    OtherFields = 1u << 5,
    AllBoxes = 0x3Fu,
    Always = 1u << 6,
};

// How the text of a field is read.
enum class TextMode {
    Value,             // the stored value
    Display,           // the shown text (dates, flags)
    DisplayThenValue,  // names: the shown text, then the stored value
};

struct Options
{
    QString searchText;          // as typed
    unsigned lookIn = AllBoxes;
    bool matchCase = false;
    bool wholeWord = false;
    bool extended = false;       // Find only: source templates too

    // The text actually looked for: trimmed for whole words, upper-cased
    // without match case.
    QString MatchingText() const;
};

// What one field offers to a tool: the node whose text is tested (a
// source-data field is tested through its first sub-field), the box that must
// be on, and how its text is read. node null: the field is never tested.
struct Target
{
    CDataNode *textNode = nullptr;
    unsigned box = 0;
    TextMode mode = TextMode::Value;
    bool nameMode = false;   // replacement works on a working copy
};

Target FindTarget(CDataNode *node);
Target ReplaceTarget(CDataNode *node);
bool IsWanted(const Target &target, unsigned lookIn);

// The field's stored value as text, and setting it as an edit (automatic undo
// entry inside the open step); false when the field refuses the text.
QString ValueText(const CDataNode *node);
QString DisplayText(const CDataNode *node);
bool SetValueText(CDataNode *node, const QString &text);

// Position of matching (see Options::MatchingText) in text at or after from,
// or -1. text is compared as given unless matchCase is off, when it is
// upper-cased first.
int FindMatch(const QString &text, const QString &matching, int from, bool matchCase, bool wholeWord);
// Whether the field gives a match for the tool.
bool FieldMatches(const Target &target, const QString &matching, const Options &options);

// The Find walk: every node of every record of kinds 0 to LastKindSearched
// in tree order (hidden sub-fields skipped); found gets each matching field
// (a source-data field for its sub-field), afterRecord the visited count after
// each record and stops the walk by returning false. False when stopped.
bool FindWalk(const Options &options, const std::function<void(CDataNode *)> &found,
              const std::function<bool(int visited)> &afterRecord);

// Paces the message pumping of a long walk on the user-interface thread: Due
// is true on the first call and then at most once per interval, so a walk
// pumps often enough to answer Stop and repaint at once to the eye without
// paying for a pump after every record.
class PumpPacer
{
public:
    explicit PumpPacer(int intervalMs = 25);
    bool Due();

private:
    QElapsedTimer m_clock;
    qint64 m_next = 0;
    int m_interval;
};

// Whether a field holds rich-text markup.
bool IsRichTextField(const CDataNode *node);

// The record kinds a walk visits: 0-9, and 10 with extended.
int LastKindSearched(bool extended);
// Records to visit (for the progress range).
int CountRecords(bool extended);
// The record a field lies in (walking up to the first record node), or null.
CDataNode *RecordOf(const CDataNode *node);

// Adds a column of the given type and width to a Result Set handed to the
// Query Window; the set owns it.
CQkResultSetColumn *AddResultColumn(CQkResultSet &set, const char *heading, int type, int width);
// Whether the node or one above it is deleted (waiting for the commit).
bool IsGone(const CDataNode *node);
// The data-reference text of a field ("Birth Date").
QString FieldTypeText(const CDataNode *node);

} // namespace TextSearch

// One run of Find and Replace over the whole file. The caller opens the undo
// step; Run walks record kinds 0-9 and asks confirm for each match while
// confirmations are on, then lets the Place records follow the renamed places
// (FollowPlaceRenames) in the same step. Owns the two result columns (changed fields, their
// text before the first replacement) until TakeColumns.
class CTextReplaceRun
{
public:
    enum class Answer { Replace, ReplaceAll, Skip, Cancel };
    // The match shown to the user: the field (source-data field when it stands
    // for its sub-field), its text in its own case, the match position and
    // length in that text.
    using ConfirmFn = std::function<Answer(CDataNode *field, const QString &text, int pos, int length)>;
    // After each record (the visited count): progress and message pumping.
    using RecordFn = std::function<void(int visited)>;

    CTextReplaceRun(const TextSearch::Options &options, const QString &replaceText);
    ~CTextReplaceRun();
    CTextReplaceRun(const CTextReplaceRun &) = delete;
    CTextReplaceRun &operator=(const CTextReplaceRun &) = delete;

    void SetConfirm(ConfirmFn confirm) { m_confirm = std::move(confirm); }
    void SetAfterRecord(RecordFn fn) { m_afterRecord = std::move(fn); }
    void SetConfirmations(bool on) { m_confirmOn = on; }
    // Stops the walk at the next field (the Cancel button while no match is shown).
    void Cancel() { m_cancelled = true; }

    // Walks everything; false when cancelled.
    bool Run();
    // Replacements in one field (the walk's step; tests call it directly).
    void ReplaceInField(CDataNode *field, const TextSearch::Target &target);

    int Replacements() const { return m_replacements; }
    // Place records renamed or made to follow the renamed places (Run).
    int PlacesFollowed() const { return m_placesFollowed; }
    int ChangedFields() const;
    bool Cancelled() const { return m_cancelled; }
    int Visited() const { return m_visited; }
    // The caller takes both columns (owned by it afterwards).
    void TakeColumns(std::unique_ptr<CQkResultSetColumn> *items, std::unique_ptr<CQkResultSetColumn> *texts);

private:
    bool ConfirmMatch(CDataNode *shown, const QString &text, int pos, bool *replace);
    void NoteChanged(CDataNode *shown, const QString &before);
    void ReplacePlain(CDataNode *shown, const TextSearch::Target &target);
    void ReplaceRich(CDataNode *shown, CDataNode *field);

    TextSearch::Options m_options;
    QString m_matching;
    QString m_replace;
    ConfirmFn m_confirm;
    RecordFn m_afterRecord;
    bool m_confirmOn = true;
    bool m_cancelled = false;
    int m_replacements = 0;
    int m_visited = 0;
    int m_placesFollowed = 0;
    QList<QPair<QString, QString>> m_placeRenames;   // place fields: text before, after
    std::unique_ptr<CQkResultSetColumn> m_items;
    std::unique_ptr<CQkResultSetColumn> m_texts;
};

// The closing message of a run: "%d replacement%s ha%s been made", with the
// field count and the Results Window question when count > 0.
QString ReplaceSummaryText(int replacements, int fields);
