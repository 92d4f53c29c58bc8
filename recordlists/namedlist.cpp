#include "recordlists/namedlist.h"

#include "core/startup.h"
#include "core/utstring.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/schema/schema.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"
#include "prefs/prefs.h"
#include "query/qkfilter.h"
#include "prefs/prefvalues.h"

namespace {

constexpr int kNamedListHeaderTypeId = 3065;
constexpr int kNamedListFieldTypeId = 3141;   // _LIST
constexpr int kNamedListNoteTypeId = 3136;    // _NOTE
constexpr int kNamedListFlagTypeId = 3142;    // _FLAG
constexpr int kNamedListIdsTypeId = 3143;     // _IDS
// An "_IDS" line ends once its text, counted from "2 _IDS ", reaches this.
constexpr int kNamedListIdsLineLimit = 228;

CNamedList *g_namedListHead = nullptr;

class DefaultNamedListsSink : public CNamedListsSink
{
public:
    void OnNamedListsChanged() override {}
};
DefaultNamedListsSink g_defaultNamedListsSink;
CNamedListsSink *g_namedListsSink = &g_defaultNamedListsSink;

class DefaultNamedListUiSink : public CNamedListUiSink
{
public:
    void BeginWait() override {}
    void EndWait() override {}
};
DefaultNamedListUiSink g_defaultNamedListUiSink;
CNamedListUiSink *g_namedListUiSink = &g_defaultNamedListUiSink;

class NamedListHeaderWriter : public CGedcomHeaderWriteSink
{
public:
    bool WriteNamedLists(GedcomStream &stream) override { return WriteNamedListsToGedcom(stream); }
};
NamedListHeaderWriter g_namedListHeaderWriter;

// What queries see of the lists: read on the query worker while the
// user-interface thread waits for the run.
class NamedListQuerySource : public CQkNamedListSource
{
public:
    bool ListExists(const QString &name) const override { return FindNamedList(name) != nullptr; }
    bool ListContains(const QString &name, const CDataNode *record) const override
    {
        CNamedList *list = FindNamedList(name);
        return list && record && record->IsRecord() && list->FindItem(static_cast<const CRecordNode *>(record));
    }
};
NamedListQuerySource g_namedListQuerySource;
int g_namedListResetHook = -1;

bool NamedListRecordIsGone(const CRecordNode *record)
{
    return !record || record->IsDeleted();
}

// The field's value as read, continuation lines joined with LF.
QString NamedListFieldText(const CDataNode *node)
{
    if (const auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        return multi->GetValue();
    if (const auto *edit = dynamic_cast<const CEditNode *>(node))
        return edit->GetValue();
    if (const auto *plain = dynamic_cast<const CPlainTextNode *>(node))
        return plain->GetValue();
    QString text;
    node->GetText(text);
    return text;
}

// The "_NOTE" under an "_IDS" line is not in the schema: the reader keeps it
// as a field of its own kind, found by its tag.
bool NamedListIsNote(const CDataNode *node)
{
    return node->GetTypeId() == kNamedListNoteTypeId || node->GetTypeTagText() == QLatin1String("_NOTE");
}

QString NamedListCollapsed(const QString &name)
{
    QString text = name;
    UtCollapseWhitespace(text);
    return text;
}

// The kind whose id letter is c, compared case-sensitively; -1 for none and
// for the header, which has no records to list.
int NamedListKindOfLetter(QChar c)
{
    const int kind = GetRecordKindFromLetter(c);
    if (kind < 0 || kind > int(RecordKind::SourceTemplate) || c.toUpper() != c)
        return -1;
    return kind;
}

// A decimal number as the runtime's integer reader takes it: leading blanks
// and a sign, digits up to the first other character, 0 without digits.
int NamedListParseId(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > INT_MAX)
            return 0;   // out of range: no record has such an id
    }
    return int(negative ? -value : value);
}

} // namespace

// ---------------------------------------------------------------------------
// The sink

void SetNamedListsSink(CNamedListsSink *sink)
{
    g_namedListsSink = sink ? sink : &g_defaultNamedListsSink;
}

CNamedListsSink &GetNamedListsSink()
{
    return *g_namedListsSink;
}

void SetNamedListUiSink(CNamedListUiSink *sink)
{
    g_namedListUiSink = sink ? sink : &g_defaultNamedListUiSink;
}

CNamedListUiSink &GetNamedListUiSink()
{
    return *g_namedListUiSink;
}

// ---------------------------------------------------------------------------
// CNamedList

CNamedList::CNamedList(const QString &name) : m_name(name)
{
    m_next = g_namedListHead;
    g_namedListHead = this;
}

CNamedList::~CNamedList()
{
    CNamedList **link = &g_namedListHead;
    while (*link && *link != this)
        link = &(*link)->m_next;
    if (*link)
        *link = m_next;
}

void CNamedList::AddRecord(CRecordNode *record, bool announce, bool skipIfPresent)
{
    if (!record || record->GetTypeId() == kNamedListHeaderTypeId)
        return;
    if (skipIfPresent && FindItem(record))
        return;
    m_items.push_back(CNamedListItem{record, QString()});
    if (announce)
        NamedListsChanged();
}

CNamedListItem *CNamedList::FindItem(const CRecordNode *record)
{
    for (CNamedListItem &item : m_items)
        if (item.record == record)
            return &item;
    return nullptr;
}

void CNamedList::RemoveRecord(const CRecordNode *record)
{
    if (!record)
        return;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->record == record) {
            m_items.erase(it);
            return;
        }
    }
}

void CNamedList::RemoveItem(CNamedListItem *item)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (&*it == item) {
            m_items.erase(it);
            return;
        }
    }
}

void CNamedList::RemoveAll()
{
    m_items.clear();
}

const CTypeNode *CNamedList::GetCommonRecordType() const
{
    const CTypeNode *type = nullptr;
    for (const CNamedListItem &item : m_items) {
        const CTypeNode *t = item.record ? item.record->GetFieldType() : nullptr;
        if (!t)
            return nullptr;
        if (type && t != type)
            return nullptr;
        type = t;
    }
    return type;
}

void CNamedList::DeleteListedRecords()
{
    CNamedListUiSink &ui = GetNamedListUiSink();
    ui.BeginWait();
    try {
        // Copy first: the deletes may change other lists' items, never this one's
        // before the commit.
        QList<CRecordNode *> records;
        for (const CNamedListItem &item : m_items)
            if (!NamedListRecordIsGone(item.record))
                records.append(item.record);
        for (CRecordNode *record : records)
            if (!record->IsDeleted() && record->GetParent())
                record->GetParent()->DeleteChild(record);
    } catch (...) {
        CDataNode::BroadcastAndCommit();
        ui.EndWait();
        throw;
    }
    CDataNode::BroadcastAndCommit();
    ui.EndWait();
}

CPrefsColumnSet &CNamedList::GetColumnSet()
{
    if (!m_columnsLoaded) {
        if (!ReadNamedListColumnSet(&m_columns, m_name))
            SetDefaultNamedListColumns(&m_columns);
        m_columnsLoaded = true;
    }
    return m_columns;
}

void CNamedList::SaveColumnSet()
{
    WriteNamedListColumnSet(GetColumnSet(), m_name);
}

void CNamedList::SaveColumnSetIfLoaded()
{
    if (m_columnsLoaded)
        SaveColumnSet();
}

void CNamedList::ReadFromGedcom(const CDataNode *listField)
{
    m_editable = false;
    for (const CDataNode *child = listField->GetFirstChild(); child; child = child->GetNextSibling()) {
        switch (child->GetTypeId()) {
        case kNamedListNoteTypeId:
            m_text = NamedListFieldText(child);
            break;
        case kNamedListFlagTypeId:
            if (NamedListFieldText(child).contains(u'E'))
                m_editable = true;
            break;
        case kNamedListIdsTypeId: {
            QString note;
            bool hasNote = false;
            for (const CDataNode *n = child->GetFirstChild(); n; n = n->GetNextSibling()) {
                if (NamedListIsNote(n)) {
                    note = NamedListFieldText(n);
                    hasNote = true;
                    break;
                }
            }
            const QString value = NamedListFieldText(child);
            qsizetype pos = 0;
            while (pos < value.size() && (value[pos] == u' ' || value[pos] == u'\t'))
                ++pos;
            while (pos < value.size()) {
                qsizetype comma = value.indexOf(u',', pos);
                const bool last = comma < 0;
                if (last)
                    comma = value.size();
                const int kind = NamedListKindOfLetter(value[pos]);
                if (kind >= 0) {
                    const int id = NamedListParseId(QStringView(value).mid(pos + 1, comma - pos - 1));
                    CRecordNode *record = nullptr;
                    if (id > 0 && LookupRecordIdMap(kind, id, &record) && record)
                        m_items.push_back(CNamedListItem{record, last && hasNote ? note : QString()});
                }
                pos = comma + 1;
            }
            break;
        }
        default:
            break;
        }
    }
}

bool CNamedList::WriteToGedcom(GedcomStream &stream) const
{
    if (!stream.writeLine(1, {}, u"_LIST", m_name))
        return false;
    if (m_editable && !stream.writeLine(2, {}, u"_FLAG", u"E"))
        return false;
    if (!m_text.isEmpty() && !stream.writeValueLines(2, u"_NOTE", m_text))
        return false;
    const QString prefix = QStringLiteral("2 _IDS ");
    QString line;
    auto flush = [&](const QString *note) {
        if (line.isEmpty())
            return true;
        const bool ok = stream.writeLine(2, {}, u"_IDS", line) &&
                        (!note || stream.writeValueLines(3, u"_NOTE", *note));
        line.clear();
        return ok;
    };
    for (const CNamedListItem &item : m_items) {
        if (NamedListRecordIsGone(item.record))
            continue;
        const QString ref = GedcomXrefOf(item.record);
        if (ref.isEmpty())
            continue;
        if (!line.isEmpty())
            line += u',';
        line += ref;
        if (!item.text.isEmpty()) {
            if (!flush(&item.text))
                return false;
        } else if (prefix.size() + line.size() >= kNamedListIdsLineLimit) {
            if (!flush(nullptr))
                return false;
        }
    }
    return flush(nullptr);
}

// ---------------------------------------------------------------------------
// The chain

CNamedList *GetFirstNamedList()
{
    return g_namedListHead;
}

CNamedList *FindNamedList(const QString &name)
{
    for (CNamedList *list = g_namedListHead; list; list = list->GetNext())
        if (list->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return list;
    return nullptr;
}

CNamedList *FindOrCreateNamedList(const QString &name, bool announce)
{
    const QString collapsed = NamedListCollapsed(name);
    if (CNamedList *list = FindNamedList(collapsed))
        return list;
    auto *list = new CNamedList(collapsed);   // owned by the chain
    if (announce)
        NamedListsChanged();
    return list;
}

CNamedList *CreateNamedListIfAbsent(const QString &name, bool announce)
{
    const QString collapsed = NamedListCollapsed(name);
    if (FindNamedList(collapsed))
        return nullptr;
    auto *list = new CNamedList(collapsed);   // owned by the chain
    if (announce)
        NamedListsChanged();
    return list;
}

void NamedListsChanged()
{
    GetNamedListsSink().OnNamedListsChanged();
}

void NamedListsDropDeleted()
{
    for (CNamedList *list = g_namedListHead; list; list = list->GetNext())
        list->GetItems().remove_if([](const CNamedListItem &item) { return NamedListRecordIsGone(item.record); });
}

void ResetNamedLists(bool deleteAll)
{
    CNamedList *list = g_namedListHead;
    while (list) {
        CNamedList *next = list->m_next;
        if (!deleteAll && IsAutoCreateNamedListName(list->GetName())) {
            list->m_items.clear();
            list->m_text.clear();
        } else {
            delete list;   // unlinks itself
        }
        list = next;
    }
    if (!deleteAll)
        CreateMissingAutoNamedLists();
}

void CreateMissingAutoNamedLists()
{
    for (const QString &name : Prefs::autoNamedList)
        if (!name.isEmpty() && !FindNamedList(name))
            new CNamedList(name);   // owned by the chain
}

bool IsAutoCreateNamedListName(const QString &name)
{
    for (const QString &autoName : Prefs::autoNamedList)
        if (!autoName.isEmpty() && autoName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CheckNamedListNameLength(const QString &name, bool showMessage)
{
    if (name.size() <= kMaxNamedListNameLength)
        return true;
    if (showMessage)
        UtCoreMessageBox(QStringLiteral("Name is too long.  The maximum allowed length is %1 characters, including spaces.")
                             .arg(kMaxNamedListNameLength));
    return false;
}

void GetNamedListNames(QStringList &out, bool doubleAmpersands)
{
    for (CNamedList *list = g_namedListHead; list; list = list->GetNext()) {
        QString name = list->GetName();
        if (doubleAmpersands)
            name.replace(u'&', QStringLiteral("&&"));
        out.append(name);
    }
}

void SaveNamedListColumnSets()
{
    for (CNamedList *list = g_namedListHead; list; list = list->GetNext())
        list->SaveColumnSetIfLoaded();
}

void SetDefaultNamedListColumns(CPrefsColumnSet *set)
{
    if (!set)
        return;
    set->clear();
    CPrefsColData record;
    record.width = 30;
    set->append(record);
    CPrefsColData id(QStringLiteral("Record Id"), QStringLiteral("=RecordId()"), 11, true);
    set->append(id);
}

// ---------------------------------------------------------------------------
// GEDCOM

void ReadNamedListsFromHeader()
{
    CRecordNode *header = GetHeaderRecord(false);
    if (!header)
        return;
    CDataNode *field = header->GetFirstChild();
    while (field) {
        CDataNode *next = field->GetNextSibling();
        if (field->GetTypeId() == kNamedListFieldTypeId) {
            const QString name = NamedListFieldText(field);
            CNamedList *list = FindNamedList(name);
            if (!list)
                list = new CNamedList(name);   // owned by the chain
            list->ReadFromGedcom(field);
            // The chain is the only copy while the project is open.
            field->Unlink();
            delete field;
        }
        field = next;
    }
}

bool WriteNamedListsToGedcom(GedcomStream &stream)
{
    for (CNamedList *list = g_namedListHead; list; list = list->GetNext())
        if (!list->WriteToGedcom(stream))
            return false;
    return true;
}

void RegisterNamedListServices()
{
    SetGedcomHeaderWriteSink(&g_namedListHeaderWriter);
    SetQkNamedListSource(&g_namedListQuerySource);
    if (g_namedListResetHook < 0)
        g_namedListResetHook = AddDataResetHook([] { ResetNamedLists(false); });
}

void UnregisterNamedListServices()
{
    if (&GetGedcomHeaderWriteSink() == &g_namedListHeaderWriter)
        SetGedcomHeaderWriteSink(nullptr);
    if (GetQkNamedListSource() == &g_namedListQuerySource)
        SetQkNamedListSource(nullptr);
    if (g_namedListResetHook >= 0) {
        RemoveDataResetHook(g_namedListResetHook);
        g_namedListResetHook = -1;
    }
    ResetNamedLists(true);
}
