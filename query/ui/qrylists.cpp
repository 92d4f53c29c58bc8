#include "query/ui/qrylists.h"

#include "query/qkquery.h"

#include <QDir>

namespace {

const QString kQlCustomSuffix = QStringLiteral(" (custom)");
constexpr int kQlKindRole = Qt::UserRole;

// The two controls seen alike: entries with a text and a kind.
struct QlCombo
{
    QComboBox *box;
    int Count() const { return box->count(); }
    QString Text(int i) const { return box->itemText(i); }
    bool Custom(int i) const { return box->itemData(i, kQlKindRole).toInt() != 0; }
    void Insert(int i, const QString &text, bool custom) { box->insertItem(i, text, custom ? 1 : 0); }
    void Clear() { box->clear(); }
    int Current() const { return box->currentIndex(); }
};

struct QlList
{
    QListWidget *box;
    int Count() const { return box->count(); }
    QString Text(int i) const { return box->item(i)->text(); }
    bool Custom(int i) const { return box->item(i)->data(kQlKindRole).toInt() != 0; }
    void Insert(int i, const QString &text, bool custom)
    {
        auto *item = new QListWidgetItem(text);
        item->setData(kQlKindRole, custom ? 1 : 0);
        box->insertItem(i, item);
    }
    void Clear() { box->clear(); }
    int Current() const
    {
        const QList<QListWidgetItem *> selected = box->selectedItems();
        return selected.isEmpty() ? -1 : box->row(selected.front());
    }
};

template <class L>
int QlFind(const L &list, const QString &name, bool custom)
{
    const QString text = QueryListEntryText(name, custom);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Custom(i) == custom && list.Text(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

template <class L>
int QlFindOrAdd(L &list, const QString &name, bool custom)
{
    const int at = QlFind(list, name, custom);
    if (at >= 0)
        return at;
    // In its place, after the entries that sort the same.
    const QString text = QueryListEntryText(name, custom);
    int place = 0;
    while (place < list.Count() && list.Text(place).compare(text, Qt::CaseInsensitive) <= 0)
        ++place;
    list.Insert(place, text, custom);
    return place;
}

template <class L>
bool QlFill(L &list, bool emptyFirst, const CTypeNode *recordType)
{
    try {
        if (emptyFirst)
            list.Clear();
        for (bool custom : {false, true}) {
            // A folder that is not set lists nothing (not the working folder).
            if (GetQueryFolder(custom).isEmpty())
                continue;
            QStringList names;
            ListQueryFiles(names, custom, false, true);
            for (const QString &name : std::as_const(names)) {
                if (QlFind(list, name, custom) >= 0)
                    continue;
                if (recordType) {
                    CQkQuery work;
                    QString error;
                    if (work.Load(name, custom, error) && work.recordType != recordType)
                        continue;
                }
                QlFindOrAdd(list, name, custom);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

template <class L>
int QlSelected(const L &list, QString *name, bool *custom)
{
    const int at = list.Current();
    if (at < 0)
        return -1;
    const bool isCustom = list.Custom(at);
    QString text = list.Text(at);
    if (isCustom && text.endsWith(kQlCustomSuffix))
        text.chop(kQlCustomSuffix.size());
    if (name)
        *name = text;
    if (custom)
        *custom = isCustom;
    return at;
}

} // namespace

QString QueryListEntryText(const QString &name, bool custom)
{
    return custom ? name + kQlCustomSuffix : name;
}

// ---------------------------------------------------------------------------

CQryCombo::CQryCombo(QWidget *parent) : QComboBox(parent) {}

bool CQryCombo::FillQueryList(bool emptyFirst, const CTypeNode *recordType)
{
    QlCombo list{this};
    const QSignalBlocker quiet(this);
    return QlFill(list, emptyFirst, recordType);
}

int CQryCombo::GetSelectedQuery(QString *name, bool *custom) const
{
    return QlSelected(QlCombo{const_cast<CQryCombo *>(this)}, name, custom);
}

int CQryCombo::FindQuery(const QString &name, bool custom) const
{
    return QlFind(QlCombo{const_cast<CQryCombo *>(this)}, name, custom);
}

int CQryCombo::FindOrAddQuery(const QString &name, bool custom)
{
    QlCombo list{this};
    const QSignalBlocker quiet(this);
    return QlFindOrAdd(list, name, custom);
}

void CQryCombo::SelectQuery(const QString &name, bool custom)
{
    const int at = FindOrAddQuery(name, custom);
    const QSignalBlocker quiet(this);
    setCurrentIndex(at);
}

void CQryCombo::showPopup()
{
    // The chosen entry stays chosen (the box tracks it) while new files join.
    FillQueryList(false);
    QComboBox::showPopup();
}

// ---------------------------------------------------------------------------

CQryListBox::CQryListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CQryListBox::FillQueryList(bool emptyFirst, const CTypeNode *recordType)
{
    QlList list{this};
    return QlFill(list, emptyFirst, recordType);
}

int CQryListBox::GetSelectedQuery(QString *name, bool *custom) const
{
    return QlSelected(QlList{const_cast<CQryListBox *>(this)}, name, custom);
}

int CQryListBox::FindQuery(const QString &name, bool custom) const
{
    return QlFind(QlList{const_cast<CQryListBox *>(this)}, name, custom);
}

int CQryListBox::FindOrAddQuery(const QString &name, bool custom)
{
    QlList list{this};
    return QlFindOrAdd(list, name, custom);
}

void CQryListBox::SelectQuery(const QString &name, bool custom)
{
    const int at = FindOrAddQuery(name, custom);
    setCurrentRow(at);
}
