#pragma once

// CDateNode is the record-tree node of every date field: a CDataNode carrying a
// CDateValue (dates/datevalue.h). Setters named "...WithUndo" (and the node's own
// setters that the user reaches) run inside the edit bracket; the value's setters do not.

#include "model/dates/datevalue.h"
#include "model/tree/datanode.h"


class CQkLanguage;

// Birth dates for the age formats of date nodes (codes 32-34); the record
// classes register it (InitDataModel). The default knows no birth date, so the
// age formats give nothing.
class CBirthDateSink
{
public:
    virtual ~CBirthDateSink() = default;
    // For a node and code 32 (the individual owning it), 33 or 34 (the first
    // or second partner of the family owning it): that person's birth date,
    // null when there is none.
    virtual const CDateValue *BirthDate(const CDataNode *node, int code) = 0;
};
void SetBirthDateSink(CBirthDateSink *sink);   // not owned; null resets to the default
CBirthDateSink &GetBirthDateSink();             // never null

// The record-tree node of a date field. Value setters reached by the user run as
// edits (automatic undo step, old value recorded, change mark); the CDateValue
// setters it inherits do not and serve loading, copying and temporary nodes.
class CDateNode final : public CDataNode, public CDateValue
{
public:
    CDateNode() = default;
    explicit CDateNode(const CTypeNode *type) : CDataNode(type) {}
    ~CDateNode() override;

    const char *GetClassName() const override { return "CDateNode"; }
    const CDateValue &Value() const { return *this; }
    CDateValue &Value() { return *this; }

    // ---- CDataNode value operations ----
    bool IsEmpty() const override { return CDateValue::IsEmpty(); }
    // The display text for a format code (mode 0 = LONG), without label.
    int GetDisplayText(QString &out, int mode = 0) const override;
    int GetFieldText(QString &out, int size, int format = 0) const override;
    bool SetFromGedcomValue(const QString &value) override;
    bool SetFromGedcomView(QStringView value) override;
    // A DATE line's value as the file reader has it (its ASCII bytes), read
    // without the grammar when it is in the plain form nearly every date of a
    // file has: "[D ]MON YYYY" or "YYYY" (day 1-31 and a year of 1-9999
    // without leading zeros, months in GEDCOM's capitals), alone, after ABT,
    // CAL, EST, BEF, AFT, FROM or TO, or as "FROM a TO b" and "BET a AND b",
    // words one blank apart. Leaves the value as SetFromGedcomView leaves it
    // (not lenient, no impossible day: Gregorian); false, with nothing done,
    // for any other text.
    bool ReadPlainGedcomDate(QByteArrayView value);
    // A CONC (1) or CONT (2) line continuing a long phrase written to a file.
    bool AppendContinuation(const QString &value, int kind) override;
    // Forgets the raw value of the date line this thread read last (kept for
    // its continuation lines). A file reader on a pooled thread calls it when
    // its stretch of records ends: the node may then be freed on another
    // thread, and a node made later at the same address must not find it.
    static void ForgetReadLine();
    bool CopyValueFrom(const CDataNode *other) override;
    int CompareText(const CDataNode *other, int flags = 0) const override;
    bool SupportsFormat(int code) const override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool ClearValue() override;
    // Structured (clipboard) value: {"date": COMPACT display text}.
    bool GetValueElement(CJsonObject &out) const override;
    // Sets the value from the "date" member's text as an edit.
    bool SetValueElement(const CJsonObject &in) override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    // Query test: qualifier is the format code (13, 14 or any), op the relation
    // (3 matches, 4 later than, 5 earlier than).
    bool CompareDate(int qualifier, int op, const DTDate &date) const override;

    // ---- texts with the node's context ----
    // With a label: the bound fact type's or field type's label and ": " first.
    // A language context is not used here (the language engine has its own path).
    QString &GetDisplayText(QString &out, bool withLabel, int code,
                            const CQkLanguage *context = nullptr) const;
    QString GetDisplayText(int code = 7) const { return CDateValue::GetDisplayText(code); }
    // Field text by code, including the ages of codes 32-34.
    QString &GetFieldTextByCode(QString &out, int code) const;
    int Compare2(const CDateNode &other, int code) const;

    // ---- edits (inside the edit bracket) ----
    bool SetTextWithUndo(const QString &text);
    bool SetSimpleWithUndo(int day, int month, int year);
    // As an edit when the node belongs to a field (has a field type).
    bool SetQuarter(int quarter, int year);
    bool SetFromFormalText(QStringView &text);
    // Assigns the source's value as an edit.
    using CDataNode::SetTextValue;
    bool SetTextValue(const CDataNode *source);
    // The save direction of the date entry control: the control's text (line
    // breaks removed) parsed leniently; nothing changes when it equals the current
    // value; otherwise the new value is set as an edit, the automatic citation
    // applied when it is on (the auto-citation sink), and with commit the changes are committed. False on failure (the
    // node is then empty).
    bool SaveEditorText(const QString &text, bool commit);

    // ---- record context ----
    // For a DATE field (3042): the sibling sort-date field (3190) holds a date.
    bool IsValidSortDate() const;
    // The age in whole years at `date` for code 32 (the individual), 33 or 34
    // (the family's first or second partner); false without a usable birth date.
    bool GetAgeAt(const DTDate &date, int code, int &years) const;

private:
    template<typename Fn>
    bool Edit(Fn &&set);
};

// Registers CDateNode with the node factory under "CDateNode".
void RegisterDateNodeClasses();
