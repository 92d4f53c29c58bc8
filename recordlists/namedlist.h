#pragma once

// Named lists: user-named, ordered collections of records of any kind, each
// item with a note of its own. All lists of the open project form one chain,
// newest first; they are kept in the header record of the GEDCOM file as
// "_LIST" fields, which the load takes out of the tree (the chain is then the
// only copy) and the writer puts back.
//
// Threads: user-interface thread; a query run reads the lists without locks
// while the user-interface thread waits for it.

#include "prefs/prefscoldata.h"

#include <QString>
#include <QStringList>

#include <list>

class CDataNode;
class CRecordNode;
class CTypeNode;
class GedcomStream;

struct CNamedListItem
{
    CRecordNode *record = nullptr;   // not owned
    QString text;                     // line ends as single LF
};

class CNamedList
{
public:
    using Items = std::list<CNamedListItem>;

    // A new empty list linked at the head of the chain (the name as given).
    explicit CNamedList(const QString &name);
    // Unlinks the list from the chain.
    ~CNamedList();
    CNamedList(const CNamedList &) = delete;
    CNamedList &operator=(const CNamedList &) = delete;

    const QString &GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    const QString &GetText() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool on) { m_editable = on; }
    CNamedList *GetNext() const { return m_next; }

    Items &GetItems() { return m_items; }
    const Items &GetItems() const { return m_items; }
    int GetCount() const { return int(m_items.size()); }

    // Appends the record (empty text); nothing for null or the header record,
    // nor, with skipIfPresent, for a record already listed. announce:
    // NamedListsChanged after an append.
    void AddRecord(CRecordNode *record, bool announce, bool skipIfPresent);
    CNamedListItem *FindItem(const CRecordNode *record);
    void RemoveRecord(const CRecordNode *record);
    // item must belong to this list.
    void RemoveItem(CNamedListItem *item);
    void RemoveAll();
    // The record type shared by every item; null when empty or mixed.
    const CTypeNode *GetCommonRecordType() const;
    // Deletes every listed live record from the tree in one commit; the items go
    // at the commit's DataChanged (NamedListsDropDeleted).
    void DeleteListedRecords();

    // The list's columns, read from the preferences (or defaulted) on first use.
    CPrefsColumnSet &GetColumnSet();
    void SaveColumnSet();
    void SaveColumnSetIfLoaded();

    // Fills the list from a "_LIST" field of the header (appends items).
    void ReadFromGedcom(const CDataNode *listField);
    // Writes the list's "_LIST" block; false when the stream refused a line.
    bool WriteToGedcom(GedcomStream &stream) const;

private:
    friend void ResetNamedLists(bool deleteAll);
    Items m_items;
    QString m_name;
    QString m_text;
    CNamedList *m_next = nullptr;
    CPrefsColumnSet m_columns;
    bool m_columnsLoaded = false;
    bool m_editable = false;
};

// What the lists ask of the application when they changed: broadcast NamedListsChanged
// and mark the open document modified. The default does nothing.
class CNamedListsSink
{
public:
    virtual ~CNamedListsSink() = default;
    virtual void OnNamedListsChanged() = 0;
    // An item's note was edited: the document is modified, no window needs
    // to refresh (no hint).
    virtual void OnNamedListsEdited() {}
};
void SetNamedListsSink(CNamedListsSink *sink);   // not owned; null resets to the default
CNamedListsSink &GetNamedListsSink();             // never null

// What the lists ask of the user interface: a wait cursor around the delete of
// every listed record. The default shows nothing. (Messages go through the
// core's message box, UtCoreMessageBox, which reaches the same boxes.)
class CNamedListUiSink
{
public:
    virtual ~CNamedListUiSink() = default;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};
void SetNamedListUiSink(CNamedListUiSink *sink);   // not owned; null resets to the default
CNamedListUiSink &GetNamedListUiSink();             // never null

inline constexpr int kMaxNamedListNameLength = 200;

// The head of the chain (newest list); null when there are none.
CNamedList *GetFirstNamedList();
// Case-insensitive lookup in chain order.
CNamedList *FindNamedList(const QString &name);
// The list of that name (blanks collapsed), created when absent.
CNamedList *FindOrCreateNamedList(const QString &name, bool announce);
// The new list, or null when one of that name (blanks collapsed) exists.
CNamedList *CreateNamedListIfAbsent(const QString &name, bool announce);
void NamedListsChanged();
// Removes the items whose record is gone or deleted (at DataChanged, before it is passed on).
void NamedListsDropDeleted();
// Without deleteAll: keeps the auto-create lists emptied and deletes the rest,
// then creates the missing auto-create lists. With it: deletes every list.
void ResetNamedLists(bool deleteAll);
void CreateMissingAutoNamedLists();
bool IsAutoCreateNamedListName(const QString &name);
// True when the name has at most 200 characters; otherwise, when asked, says so.
bool CheckNamedListNameLength(const QString &name, bool showMessage);
void GetNamedListNames(QStringList &out, bool doubleAmpersands);
void SaveNamedListColumnSets();
// Two columns: the record itself and its record id.
void SetDefaultNamedListColumns(CPrefsColumnSet *set);

// GEDCOM: reads every "_LIST" field of the header into the chain and takes the
// fields out of the header; writes the chain (the header writer's hook).
void ReadNamedListsFromHeader();
bool WriteNamedListsToGedcom(GedcomStream &stream);
// Registers the header writer's hook and the reset of the lists with every
// clearing of the record tree. Called once at start-up (and by tests).
void RegisterNamedListServices();
void UnregisterNamedListServices();
