#pragma once

// CComboSrcRec: an editable drop-down for choosing a source record by typing
// part of its title. Each source is listed by its entry text, the title
// ("[untitled]" when empty) followed by " [id]". Typing searches the sources
// in list order, case ignored: first those whose entry text begins with the
// typed text, then (for more than two characters) those that contain it
// elsewhere, each group sorted by entry text; at most 15 entries, and
// "<More matches...>" when a 16th match is met. Opening the list with an empty
// box or a chosen record lists every source.
//
// The owner hears through CComboSrcRecSink: the current record changed (a
// choice, a typed key that forgets the record, SetRecord, a deleted record
// forgotten at a commit), and "<More matches...>" chosen (posted, so that the
// list has closed first).
//
// Threads: user-interface thread only.

#include "core/broadcasthint.h"
#include "propbox/datactlenumedit.h"

#include <QList>
#include <QStringList>

class CComboSrcRec;
class CRecordNode;

class CComboSrcRecSink
{
public:
    virtual ~CComboSrcRecSink() = default;
    // The current record changed; the owner reads it from the combo.
    virtual void OnSrcRecChanged(CComboSrcRec *combo) {}
    // "<More matches...>" was chosen.
    virtual void OnSrcRecMoreMatches(CComboSrcRec *combo) {}
};

class CComboSrcRec : public CDataCtlEnumEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 15;

    // The list's entries: texts and records side by side; a null record is
    // the "<More matches...>" entry at moreIndex (-1 without one).
    struct Entries
    {
        QStringList texts;
        QList<CRecordNode *> records;
        int moreIndex = -1;
        bool operator==(const Entries &other) const = default;
    };

    // Made in place of the owner's placeholder: editable, with the owner's
    // sink (not owned) and font, cue text "Enter Source Title".
    bool CreateSrc(QWidget *parent, const QRect &rect, int id, const QFont *font, CComboSrcRecSink *sink);

    // Shows the record (or nothing) without counting as typing, empties the
    // list and tells the sink.
    void SetRecord(CRecordNode *record);
    CRecordNode *GetRecord() const { return m_record; }
    // No record and an empty edit.
    bool IsEmpty() const override;
    // DataChanged: a deleted current record is forgotten, a changed one shown
    // again, the list closed and emptied; ClearContents forgets the record.
    void OnBroadcast(BroadcastHint hint, void *object);

    const Entries &GetEntries() const { return m_entries; }

    static QString EntryText(const CRecordNode *source);
    // The search for typed text (above).
    static Entries Search(const QString &typed);
    // Every source, sorted by entry text.
    static Entries AllSources();

    // Typing as the user does (tests and the key handler): the edit's text
    // becomes text.
    void TypeText(const QString &text);
    // Chooses the entry at index as a click in the list does.
    void ChooseEntry(int index);
    // Opens the list as the drop-down button does.
    void OpenList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnTextEdited(const QString &text);
    void ForgetRecord();
    void FillList(bool open);
    void CloseList();
    void UpdateIcon();

    CComboSrcRecSink *m_srcSink = nullptr;   // not owned
    CRecordNode *m_record = nullptr;         // not owned
    Entries m_entries;
    bool m_updating = false;
    bool m_listFromTyping = false;
};
