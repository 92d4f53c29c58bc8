#pragma once

// CQkComboRec: a drop-down list from which the user picks one record: the
// records at hand (recently used individuals, the root person, the current
// record), an optional default entry and a last entry "Browse..." that opens
// the full record picker. Whatever is picked moves to the top and becomes the
// selection, and the owner hears of it through CQkComboRecSink.
//
// The pickers (record-type chooser, record picker) and the application's
// current record live above this library; the combo reaches them through
// CQkComboRecUiSink, which the application registers. Without it "Browse..."
// finds nothing and restores the earlier selection.
//
// Owners attach the combo where their dialog has its record list (it is
// never sorted) and call Fill once. UI thread only.

#include <QComboBox>
#include <QList>

#include <array>

class CDataNode;
class CQkComboRec;

class CQkComboRecSink
{
public:
    virtual ~CQkComboRecSink() = default;
    virtual void OnComboRecSelChanged(CQkComboRec *combo) = 0;
};

// What the combo asks of the windows above it.
class CQkComboRecUiSink
{
public:
    virtual ~CQkComboRecUiSink() = default;
    // The application's current record; null when none.
    virtual CDataNode *CurrentRecord() { return nullptr; }
    // The record-type chooser over the kinds offered; -1 when cancelled.
    virtual int ChooseRecordKind(QWidget *parent, const QList<int> &kinds) { return -1; }
    // The record picker over the records of one kind (individuals: sex
    // filter 0 male, 1 female, 2 unknown, 3 any); null when cancelled.
    virtual CDataNode *PickRecord(QWidget *parent, int kind, int sexFilter) { return nullptr; }
};

void SetComboRecUiSink(CQkComboRecUiSink *sink);   // not owned; null puts the default back
CQkComboRecUiSink &GetComboRecUiSink();            // never null

class CQkComboRec : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kKinds = 12;

    explicit CQkComboRec(QWidget *parent = nullptr);

    // Empties the list, sets the kind (-1 any allowed), adds the recent
    // records, the default entry and "Browse..." when asked, and with
    // selectCurrent the application's current record of that kind at the top,
    // selected. Stores the sink (not owned).
    void Fill(int kind, CQkComboRecSink *sink, bool withBrowse, bool selectCurrent, bool withDefault);
    // append: a listed record stays where it is, else it goes before the
    // extra entries; without append any entry of it goes and it is put at the
    // top. A null record with select clears the selection.
    void AddRecord(CDataNode *record, bool append, bool select);
    CDataNode *GetSelectedRecord() const;
    int FindRecord(const CDataNode *record) const;
    void RemoveRecord(const CDataNode *record);
    void RemoveAllRecords();
    // Drops entries of deleted records while the tree has deletions pending.
    void RemoveDeletedRecords();
    // A record of an allowed kind moves to the top, selected; any other
    // clears the selection.
    void SelectRecord(CDataNode *record);
    void AddRecordIfKind(CDataNode *record, bool append, bool select);
    void SelectDefault();
    void AllowAllKinds(bool withHeader);
    void ResetKinds();
    void AllowKind(int kind, bool resetFirst);
    bool IsKindAllowed(int kind, bool exclusive) const;
    bool IsBrowseIndex(int index) const;

    int RecordKind() const { return m_kind; }
    void SetDefaultCaption(const QString &caption) { m_defaultCaption = caption; }
    // Individuals only: 0 male, 1 female, 2 unknown, 3 any (before Fill).
    void SetSexFilter(int sex) { m_sexFilter = sex; }

    // The user's choice of the entry at the current index (what a selection
    // change does; the combo's activated signal calls it).
    void OnSelChange();

    // The text an entry of the record shows.
    static QString EntryText(const CDataNode *record);

private:
    void AddRecentRecords(int kind);
    bool PassesSexFilter(const CDataNode *record) const;
    int ExtraEntries() const { return (m_hasBrowse ? 1 : 0) + (m_hasDefault ? 1 : 0); }
    int RecordEntries() const { return count() - ExtraEntries(); }
    void MoveToTop(CDataNode *record);
    void RestoreLastSelection();

    int m_kind = -1;
    bool m_filled = false;
    bool m_hasBrowse = false;
    bool m_hasDefault = false;
    QString m_defaultCaption;
    int m_lastSel = -1;
    CQkComboRecSink *m_sink = nullptr;   // not owned
    std::array<bool, kKinds> m_allowed{};
    int m_sexFilter = 3;
};
