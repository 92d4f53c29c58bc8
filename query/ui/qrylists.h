#pragma once

// The list of queries wherever the user picks one by name (the Query
// Window's query box, Select Query): every standard query file by its name,
// every custom one by its name followed by " (custom)". Each entry carries
// its kind (0 standard, 1 custom), so a standard query and a custom query of
// one name are two entries and a custom query whose own name ends in
// " (custom)" is read back whole. Entries are kept in case-insensitive order;
// names that differ only in letter case are one entry. UI thread only.

#include <QComboBox>
#include <QListWidget>

class CTypeNode;

class CQryCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CQryCombo(QWidget *parent = nullptr);

    // Lists the query files; emptyFirst: the box is emptied before (else only
    // new files join). With a record type only queries of that type are added
    // (a file that does not load is listed all the same).
    bool FillQueryList(bool emptyFirst, const CTypeNode *recordType = nullptr);
    // The selected entry's index (-1 for none) with its name and kind.
    int GetSelectedQuery(QString *name, bool *custom) const;
    int FindQuery(const QString &name, bool custom) const;
    // The entry of that name and kind, added in its place when missing.
    int FindOrAddQuery(const QString &name, bool custom);
    // Selects the entry of the name and kind (added when missing).
    void SelectQuery(const QString &name, bool custom);

    // A drop-down first lists the files that appeared since the last fill.
    void showPopup() override;
};

class CQryListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CQryListBox(QWidget *parent = nullptr);

    bool FillQueryList(bool emptyFirst, const CTypeNode *recordType = nullptr);
    int GetSelectedQuery(QString *name, bool *custom) const;
    int FindQuery(const QString &name, bool custom) const;
    int FindOrAddQuery(const QString &name, bool custom);
    void SelectQuery(const QString &name, bool custom);
};

// The display text of a query entry.
QString QueryListEntryText(const QString &name, bool custom);
