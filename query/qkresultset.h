#pragma once

// CQkResultSet: a self-contained table of typed columns (items, texts,
// integers, dates) that record tools, plugins and queries hand to the result
// grid. The set owns its columns; each column owns its values. Items are plain
// pointers into the record tree (RefreshItems drops deleted ones).

#include "model/dates/dtdate.h"

#include <QString>
#include <QStringList>
#include <vector>

class CDataNode;

class CQkResultSetColumn
{
public:
    enum Type : int { None = 0, Items = 1, Texts = 2, Integers = 3, Dates = 4 };

    // Frees the old values and sets the type; false for a type other than 1-4
    // (the type is then set but holds no values).
    bool SetType(int newType, int size = 0, int growBy = 0);
    void Clear();
    int Type() const { return m_type; }
    int ValueCount() const;

    int AddText(const QString &text);
    int AddItem(CDataNode *node);
    int AddInteger(qint64 value, bool isNull);
    int AddDate(const DTDate &date);

    QString GetCellText(int row) const;
    CDataNode *GetItem(int row) const;
    int CompareRows(int a, int b) const;

    QString heading;
    int width = 0;
    int alignment = 0;     // 0 left, 1 right, 2 centre
    int sortPriority = 0;  // 0 not sorted
    bool ascending = true;
    int compareMode = 0;   // items: 0 text, 1 date, 2 integer value of the text
    bool hidden = false;
    CQkResultSetColumn *buddy = nullptr;      // not owned: a hidden item column of the same set
    CQkResultSetColumn *nextSort = nullptr;   // sort chain

private:
    friend class CQkResultSet;
    struct IntEntry { qint64 value; bool isNull; };
    int m_type = None;
    bool m_hasArray = false;
    std::vector<CDataNode *> m_items;
    QStringList m_texts;
    std::vector<IntEntry> m_integers;
    std::vector<DTDate> m_dates;
};

class CQkResultSet
{
public:
    CQkResultSet() = default;
    ~CQkResultSet();
    CQkResultSet(const CQkResultSet &) = delete;
    CQkResultSet &operator=(const CQkResultSet &) = delete;

    void AddColumn(CQkResultSetColumn *column);   // takes ownership
    CQkResultSetColumn *GetColumn(int index) const;
    CQkResultSetColumn *GetLastColumn() const;
    int ColumnCount() const { return int(m_columns.size()); }
    int GetRowCount() const;
    CDataNode *GetItem(int row, int column) const;
    CQkResultSetColumn *GetSortChain();
    void MoveHiddenColumnsLast();
    bool RefreshItems();
    // Row order by the sort chain (stable).
    std::vector<int> SortedRowOrder();
    // What the Query Window calls the set: its name, else its title (the
    // sets the program builds are titled, not named); empty when neither.
    QString ShownName() const { return name.trimmed().isEmpty() ? title.trimmed() : name; }

    QString title;
    QString subtitle;
    int multiPageHandling = 1;
    int orientation = 0;
    QString name;
    int destination = 0;   // 0 the Query Window, 1 the Media Window

private:
    std::vector<CQkResultSetColumn *> m_columns;   // owned
    CQkResultSetColumn *m_sortChain = nullptr;
    bool m_chainBuilt = false;
};
