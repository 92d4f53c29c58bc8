#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomstepmarks.h"
#include "model/gedcom/gedcomreader_p.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace GedcomReading {

namespace {

// A field type as the load report names it: by the tag the file has (a
// type's own tag may carry a twin's mark, as "NOTE2" for a note kept in the
// record); empty for no type.
QString ReportTag(const CTypeNode *type)
{
    if (!type)
        return QString();
    const QString tag = type->GetGedcomTag();
    return tag.isEmpty() ? type->Tag() : tag;
}

// An ISO calendar date ("2000-05-20", nothing else in the text) as GEDCOM
// writes it ("20 MAY 2000"); empty for any other text or a day no month has.
QString IsoDateAsGedcom(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return QString();
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text[i].isDigit() || text[i].unicode() > 0x7f)
            return QString();
    const int year = text.left(4).toInt();
    const int month = text.mid(5, 2).toInt();
    const int day = text.mid(8, 2).toInt();
    if (year < 1 || !QDate::isValid(year, month, day))
        return QString();
    static const char *const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return QStringLiteral("%1 %2 %3").arg(day).arg(QLatin1String(months[month - 1])).arg(year);
}

QStringList &UnknownRecordStore()
{
    static QStringList store;
    return store;
}

std::vector<int> &KindOrderStore()
{
    static std::vector<int> store;
    return store;
}

GedcomHeaderInfo &HeaderInfo()
{
    static GedcomHeaderInfo info;
    return info;
}

QStringList &WordSplitStore()
{
    static QStringList store;
    return store;
}

void EnsureResetHook()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDataResetHook([] {
        UnknownRecordStore().clear();
        KindOrderStore().clear();
        HeaderInfo() = GedcomHeaderInfo();
        CGedcomReaderLink::ResetTargetCounts();
    });
}

bool IsPointer(QStringView value)
{
    if (value.size() < 3 || value.front() != u'@' || value.back() != u'@' || value[1] == u'#')
        return false;
    for (qsizetype i = 1; i + 1 < value.size(); ++i)
        if (value[i] == u'@')
            return false;
    return true;
}

QString CollapseAts(QStringView value)
{
    QString out = value.toString();
    if (ValueNode::HasDoubledAt(value))
        out.replace(QStringLiteral("@@"), QStringLiteral("@"));
    return out;
}

// Number of a cross-reference: its digits (I12 -> 12); 0 when it has none or
// they do not fit.
int XrefNumber(QStringView xref)
{
    qint64 n = 0;
    bool any = false;
    for (QChar c : xref) {
        if (c >= u'0' && c <= u'9') {
            n = n * 10 + (c.unicode() - u'0');
            any = true;
            if (n > 2000000000)
                return 0;
        }
    }
    return any ? int(n) : 0;
}

int MonthNumber(QStringView m)
{
    static const char *const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (m.size() != 3)
        return 0;
    // ASCII letters only (a change stamp's month), upper-cased by hand: a
    // compare that folds case per call costs more than the rest of the line.
    char up[3];
    for (int k = 0; k < 3; ++k) {
        const char16_t c = m[k].unicode();
        if (c >= u'a' && c <= u'z')
            up[k] = char(c - u'a' + 'A');
        else if (c >= u'A' && c <= u'Z')
            up[k] = char(c);
        else
            return 0;
    }
    for (int i = 0; i < 12; ++i)
        if (up[0] == names[i][0] && up[1] == names[i][1] && up[2] == names[i][2])
            return i + 1;
    return 0;
}

// The value of a run of one to max ASCII digits at text[at], advancing at;
// -1 when there is none.
int DigitRun(QStringView text, qsizetype &at, int max)
{
    int value = 0;
    const qsizetype start = at;
    while (at < text.size() && at - start < max && text[at] >= u'0' && text[at] <= u'9')
        value = value * 10 + (text[at++].unicode() - u'0');
    return at > start ? value : -1;
}

// "10 OCT 2022" -> date; invalid for anything else.
QDate ParseChangeDate(QStringView text)
{
    // The form every program writes ("1 JAN 2024"), read without splitting
    // (one per record); any other spelling goes the general way below.
    qsizetype at = 0;
    const int d = DigitRun(text, at, 2);
    if (d >= 0 && at + 5 < text.size() && text[at] == u' ' && text[at + 4] == u' ') {
        const int month = MonthNumber(text.sliced(at + 1, 3));
        at += 5;
        const int year = DigitRun(text, at, 4);
        if (month && year >= 0 && at == text.size())
            return QDate(year, month, d);
    }
    const QStringView t = text.trimmed();
    const auto parts = t.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return QDate();
    bool ok1 = false, ok2 = false;
    const int day = parts[0].toInt(&ok1);
    const int month = MonthNumber(parts[1]);
    const int year = parts[2].toInt(&ok2);
    if (!ok1 || !ok2 || month == 0)
        return QDate();
    return QDate(year, month, day);
}

// "19:24:24" or "19:24" (fractions of seconds ignored) -> time; invalid otherwise.
QTime ParseChangeTime(QStringView text)
{
    // "hh:mm:ss", as nearly every file writes it, without splitting.
    if (text.size() == 8 && text[2] == u':' && text[5] == u':') {
        qsizetype at = 0;
        const int h = DigitRun(text, at, 2);
        const bool hours = at == 2;
        at = 3;
        const int m = DigitRun(text, at, 2);
        const bool minutes = at == 5;
        at = 6;
        const int sec = DigitRun(text, at, 2);
        if (hours && minutes && at == 8)
            return QTime(h, m, sec);
    }
    const QStringView t = text.trimmed();
    const auto parts = t.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return QTime();
    bool ok = false;
    const int h = parts[0].toInt(&ok);
    if (!ok)
        return QTime();
    const int m = parts[1].toInt(&ok);
    if (!ok)
        return QTime();
    int s = 0;
    if (parts.size() == 3) {
        QStringView sec = parts[2];
        const qsizetype dot = sec.indexOf(u'.');
        if (dot >= 0)
            sec = sec.left(dot);
        s = sec.toInt(&ok);
        if (!ok)
            return QTime();
    }
    return QTime(h, m, s);
}

template <size_t N>
bool IsTag(QStringView tag, const char16_t (&text)[N])
{
    return tag.size() == qsizetype(N - 1) && std::memcmp(tag.data(), text, (N - 1) * sizeof(char16_t)) == 0;
}

bool SameTag(const QString &a, QStringView b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.data(), size_t(b.size()) * sizeof(QChar)) == 0;
}

// A tag of one to eight bytes packed in one word (zero-padded), so that
// finding it among a type's tags compares words. 0 for any other tag, and for
// one holding a zero byte (tags of different lengths would meet).
Q_ALWAYS_INLINE quint64 TagKey(QByteArrayView tag)
{
    // The bytes in the word's low bytes, the rest zero, read in at most two
    // loads that may overlap (never beyond the tag: it may end its buffer).
    const qsizetype n = tag.size();
    if (n < 1 || n > 8)
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(tag.data());
    quint64 key;
    if (n >= 4) {
        quint32 lo;
        quint32 hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        key = quint64(lo) | (quint64(hi) << (8 * (n - 4)));
    } else {
        key = quint64(p[0]) | (quint64(p[n / 2]) << (8 * (n / 2))) | (quint64(p[n - 1]) << (8 * (n - 1)));
    }
    // A zero byte among the tag's own: no key (the padding bytes set first).
    const quint64 padded = n == 8 ? key : key | (~quint64(0) << (8 * n));
    if (((padded - 0x0101010101010101ull) & ~padded & 0x8080808080808080ull) != 0)
        return 0;
    return key;
}

const quint64 kTagKeyConc = TagKey("CONC");
const quint64 kTagKeyCont = TagKey("CONT");
const quint64 kTagKeyPedi = TagKey("_PEDI");
const quint64 kTagKeyType = TagKey("TYPE");

bool IsPointerBytes(QByteArrayView value)
{
    const qsizetype n = value.size();
    if (n < 3 || value[0] != '@' || value[n - 1] != '@' || value[1] == '#')
        return false;
    return std::memchr(value.data() + 1, '@', size_t(n - 2)) == nullptr;
}

inline bool IsAsciiWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

CDataNode *NewRecordNode() { return new CRecordNode; }
CDataNode *NewComplexNode() { return new CComplexNode; }
CDataNode *NewPlainTextNode() { return new CPlainTextNode; }
} // namespace

thread_local bool t_sharedListsFilled = false;

QString Reader::Shorten(QStringView text) const
{
    if (text.size() <= 120)
        return text.toString();
    return text.left(117).toString() + QStringLiteral("...");
}

bool Reader::SetUpRoots()
{
    if (m_target) {
        CSchema *schema = GetDataTreeSchema();
        if (!schema)
            return false;
        for (int k = 0; k < kKinds; ++k) {
            if (!m_target->roots[k]) {
                CTypeNode *type = schema->RecordType(k);
                if (!type)
                    continue;
                auto *root = new CDataNode(type);
                root->SetFlag(kNodeListRoot);
                m_target->roots[k] = root;
            }
            m_roots[k] = m_target->roots[k];
        }
    } else {
        for (int k = 0; k < kKinds; ++k)
            m_roots[k] = CDataNode::GetRecordRoot(k);
    }
    bool any = false;
    for (int k = 0; k < kKinds; ++k) {
        if (!m_roots[k] || !m_roots[k]->GetFieldType())
            continue;
        any = true;
        m_kindByTag.emplace_back(m_roots[k]->GetFieldType()->Tag(), k);
        m_tails[k] = m_roots[k]->GetLastChild();
        for (CDataNode *r = m_roots[k]->GetFirstChild(); r; r = r->GetNextSibling()) {
            const int id = static_cast<CRecordNode *>(r)->GetRecordId();
            if (id > 0)
                m_usedIds[k].Insert(id);
        }
    }
    return any;
}

void Reader::CheckCancel()
{
    if (m_part) {
        const qint64 at = m_stream->bytePosition();
        m_part->bytesDone.fetch_add(at - m_bytesReported, std::memory_order_relaxed);
        m_bytesReported = at;
        if (m_part->cancel.load(std::memory_order_relaxed) || m_part->abandon.load(std::memory_order_relaxed))
            throw CancelLoad();
        return;
    }
    if (!m_progress)
        return;
    m_progress->SetProgress(m_stream->bytePosition(), m_stream->byteSize());
    if (m_progress->IsCancelled())
        throw CancelLoad();
}

TypeCache *Reader::CacheFor(const CTypeNode *type)
{
    auto it = m_caches.find(type);
    if (it != m_caches.end())
        return it->second;
    m_cacheStore.emplace_back();
    TypeCache *cache = &m_cacheStore.back();
    m_caches.emplace(type, cache);
    return cache;
}

TagEntry *Reader::Lookup(TypeCache *cache, const CTypeNode *parentType, QStringView tag)
{
    for (TagEntry &e : cache->entries)
        if (SameTag(e.tag, tag))
            return &e;
    TagEntry e;
    e.tag = tag.toString();
    bool ascii = true;
    for (QChar c : tag)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        e.tag8 = e.tag.toLatin1();
        e.key8 = TagKey(e.tag8);
    }
    if (parentType) {
        e.type = parentType->FindChildByTag(e.tag);
        // Pedigree words outside GEDCOM's own four are written under the
        // extension tag "_PEDI"; both tags are the one pedigree field.
        if (!e.type && e.tag == QLatin1String("_PEDI"))
            e.type = parentType->FindChildByTag(QStringLiteral("PEDI"));
        // A custom attribute is written "_ATTR" with its TYPE line under an
        // individual too, whose general attribute is "FACT".
        if (!e.type && e.tag == QLatin1String("_ATTR") && parentType->TypeId() == TypeId::INDI) {
            e.type = parentType->FindChildById(TypeId::FACT);
            e.attrTag = e.type != nullptr;
        }
        // An inline twin carries one extra character in the schema ("NOTE2"):
        // the file's tag finds the pointer form, whose twin is the inline form.
        if (e.type && e.type->TwinForm() == 1)
            e.inlineTwin = e.type->InlineTwin();
    }
    cache->entries.push_back(std::move(e));
    TagEntry *added = &cache->entries.back();
    if (added->key8) {
        cache->keys.push_back(added->key8);
        KeyedTag &keyed = cache->keyed.emplace_back();
        keyed.entry = added;
        keyed.twin = added->inlineTwin != nullptr;
        keyed.attrTag = added->attrTag;
    }
    return added;
}

TagEntry *Reader::Lookup(TypeCache *cache, const CTypeNode *parentType, QByteArrayView tag, quint64 key)
{
    if (key) {
        if (KeyedTag *keyed = FindKeyed(cache, key))
            return keyed->entry;
        return Lookup(cache, parentType, QStringView(QString::fromLatin1(tag)));
    }
    for (TagEntry &e : cache->entries)
        if (e.tag8.size() == tag.size() && std::memcmp(e.tag8.constData(), tag.data(), size_t(tag.size())) == 0)
            return &e;
    return Lookup(cache, parentType, QStringView(QString::fromLatin1(tag)));
}

// The class of a field type, found once: the registered data class, else the
// general node of its value kind (as NodeFactory::CreateForType chooses).
void Reader::KnowClass(TypeCache *cache, const CTypeNode *type)
{
    MakeInfo &mi = cache->make;
    if (mi.known)
        return;
    mi.known = true;
    mi.slot = type->NodeSlot();
    mi.typeId = quint16(type->TypeId());
    mi.position = type->Position();
    mi.fn = NodeFactory::Lookup(type->DataClassName());
    if (!mi.fn) {
        switch (type->ValueType()) {
        case kVtRecord:
            mi.fn = &NewRecordNode;
            break;
        case kVtComplex:
        case kVtNone:
            mi.fn = &NewComplexNode;
            break;
        default:
            mi.fn = &NewPlainTextNode;
            break;
        }
    }
    std::unique_ptr<CDataNode> probe(mi.fn());
    if (!probe) {
        mi.fn = nullptr;
        return;
    }
    mi.plainText = dynamic_cast<CPlainTextNode *>(probe.get()) != nullptr;
    mi.readerLink = dynamic_cast<CGedcomReaderLink *>(probe.get()) != nullptr;
    mi.linkClass = probe->IsLinkType();
    const std::type_info &made = typeid(*probe);
    // The shared-value and age nodes keep the text as the plain text node does.
    const bool plainKept = made == typeid(CPlainTextNode) || made == typeid(CAtomNode) || made == typeid(CPlaceNode)
                           || made == typeid(CAtomPlaceRNode) || made == typeid(CAddressNode)
                           || made == typeid(CAgeNode);
    mi.directText = plainKept ? 1 : made == typeid(CEditNode) ? 2 : 0;
    mi.checked = made == typeid(CDateNode) ? 1 : made == typeid(CNameNode) ? 2 : 0;
}

// QChar::isLetterOrNumber, with ASCII answered without the Unicode tables
// (it is asked for the end of every value of another program's file).
inline bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    return c.isLetterOrNumber();
}

// The record kind a type's pointers go to, found once per type.
int LinkKindOf(MakeInfo &mi, const CTypeNode *type)
{
    if (!mi.linkKindKnown) {
        mi.linkKindKnown = true;
        const CTypeNode *target = type->LinkTarget();
        mi.linkKind = target ? target->GetRecordKind() : -1;
    }
    return mi.linkKind;
}

CDataNode *Reader::MakeNode(const CTypeNode *type, TypeCache *cache, const GedcomLine &line, bool pointer)
{
    KnowClass(cache, type);
    const MakeInfo &mi = cache->make;
    const bool bytes = line.has(GedcomLine::Undecoded);
    CDataNode *node = nullptr;
    if (pointer) {
        bool own = true;
        if (mi.fn && mi.linkClass) {
            node = mi.fn();
            node->SetFieldTypeSlot(mi.slot, mi.typeId);
            own = mi.readerLink;
        } else {
            node = new CGedcomReaderLink(type);
        }
        // Resolved once every record is read.
        const int kind = LinkKindOf(cache->make, type);
        if (bytes) {
            const QByteArrayView xref = line.value8.sliced(1, line.value8.size() - 2);
            quintptr text = PackXref(xref);
            if (!text)
                text = quintptr(m_xrefTexts.Add(QLatin1StringView(xref)));
            m_links.push_back(PendingLink{node, text, line.number, int(xref.size()), qint8(kind), own});
            return node;
        }
        const QStringView xref = line.value.mid(1, line.value.size() - 2);
        quintptr text = PackXref(xref);
        if (!text)
            text = quintptr(m_xrefTexts.Add(xref));
        m_links.push_back(PendingLink{node, text, line.number, int(xref.size()), qint8(kind), own});
        return node;
    }
    const bool noValue = bytes ? line.value8.isEmpty() : line.value.isEmpty();
    bool plain = mi.plainText;
    if (!mi.fn || mi.readerLink) {
        node = noValue && mi.fn ? mi.fn() : new CPlainTextNode;
        plain = dynamic_cast<CPlainTextNode *>(node) != nullptr;
    } else {
        node = mi.fn();
    }
    node->SetFieldTypeSlot(mi.slot, mi.typeId);
    if (noValue)
        return node;
    if (mi.directText && mi.fn && !mi.readerLink) {
        // The common case, in this program's files and in others': a text
        // field takes the value as it is, straight from the line (from its
        // bytes when it was read as bytes: stored one byte a character).
        if (bytes) {
            if (mi.directText == 1)
                static_cast<CPlainTextNode *>(node)->AssignGedcomBytes(line.value8);
            else
                static_cast<CEditNode *>(node)->AssignGedcomBytes(line.value8);
            if (m_options.foreignFile)
                NoteLastWord(line.value8, node);
            return node;
        }
        if (mi.directText == 1)
            static_cast<CPlainTextNode *>(node)->AssignGedcomView(line.value);
        else
            static_cast<CEditNode *>(node)->AssignGedcomView(line.value);
        if (m_options.foreignFile)
            NoteLastWord(line.value, node);
        return node;
    }
    // A value read from the bytes (a plain date, a tidy name, below) is
    // checked as its text would be.
    const auto checkReadBytes = [&](int checkKind) {
        if (m_options.foreignFile)
            NoteLastWord(line.value8, node);
        CheckValue();
        m_checkNode = node;
        m_checkKind = checkKind;
        m_checkLine = line.number;
        m_checkLenient = false;
        m_checkIso = false;
    };
    // A date in the plain form nearly every date has ("12 MAR 1850", "ABT
    // 1850", "FROM 1840 TO 1850"): read from the bytes without the grammar,
    // with the value the grammar gives it (not lenient, not a phrase, no
    // impossible day of another calendar).
    if (bytes && mi.checked == 1 && !plain && static_cast<CDateNode *>(node)->ReadPlainGedcomDate(line.value8)) {
        checkReadBytes(1);
        if (m_options.foreignFile && static_cast<const CDateNode *>(node)->RunsBackwards())
            m_checkText = QString::fromLatin1(line.value8);
        return node;
    }
    // A name already tidy ("John /Smith/"): taken from the bytes as they
    // stand, as the name class takes it from the text.
    if (bytes && mi.checked == 2 && !plain && static_cast<CNameNode *>(node)->ReadTidyGedcomBytes(line.value8)) {
        checkReadBytes(2);
        return node;
    }
    // A line read as bytes: its value (only it) is widened for the value
    // class, in a buffer that keeps its room.
    QStringView lineValue = line.value;
    if (bytes) {
        m_wideValue.resize(line.value8.size());
        char16_t *w = reinterpret_cast<char16_t *>(m_wideValue.data());
        for (qsizetype i = 0; i < line.value8.size(); ++i)
            w[i] = char16_t(uchar(line.value8[i]));
        lineValue = m_wideValue;
    }
    // A plain text collapses its "@@"; any other class reads the line as it
    // is, from the view where it can (a date makes no string of it).
    QString collapsed = plain ? CollapseAts(lineValue) : QString();
    QStringView value = plain ? QStringView(collapsed) : lineValue;
    bool keptAsText = false;
    if (!(plain ? node->SetFromGedcomValue(collapsed) : node->SetFromGedcomView(value))) {
        keptAsText = true;
        // The field's class holds no such value (a fact written "1 BIRT Y", a
        // text on a link field): keep the text in a plain text node of the type.
        delete node;
        auto *text = new CPlainTextNode(type);
        collapsed = CollapseAts(lineValue);
        value = collapsed;
        text->SetFromGedcomValue(collapsed);
        node = text;
        m_report.Note(line.number, QStringLiteral("The value of %1 is kept as text: %2")
                                       .arg(ReportTag(type), Shorten(lineValue)));
    }
    if (m_options.foreignFile) {
        // A line read as bytes (ASCII) has the same trailing word in its
        // bytes, "@@" collapsed or not: cut only when a CONC line asks.
        if (bytes)
            NoteLastWord(line.value8, node);
        else
            NoteLastWord(value, node);
    }
    // A date or name class's node, unless the value was kept as text (the
    // class of a checked type is never the plain text node).
    if (mi.checked && !keptAsText && node->GetFieldType() == type && !plain) {
        CheckValue();
        m_checkNode = node;
        m_checkKind = mi.checked;
        m_checkLine = line.number;
        // Another program's period or range that runs backwards is kept in
        // its own words (its continuation lines, if any, are read later).
        // A date read leniently ("1322?") is named in the report with its text.
        m_checkLenient = false;
        // An ISO date (2000-05-20) the grammar keeps as a phrase, not one
        // written as a phrase "(2000-05-20)": read as the day it names.
        m_checkIso = mi.checked == 1 && static_cast<const CDateNode *>(node)->GetKind() == CDateValue::KindPhrase &&
                     !IsoDateAsGedcom(value).isEmpty();
        if (m_options.foreignFile && mi.checked == 1) {
            const auto *date = static_cast<const CDateNode *>(node);
            if (date->RunsBackwards()) {
                m_checkText = value.toString();
            } else if (CDateValue::LastGedcomReadWasLenient()) {
                m_checkText = value.toString();
                m_checkLenient = true;
            } else if (date->GetKind() == CDateValue::KindPhrase && !m_checkIso) {
                m_checkText = value.toString();   // ended as a phrase
            }
        }
    }
    return node;
}

void Reader::NoteLastWord(QStringView text, CDataNode *node)
{
    // Only the letters and digits at its end can make a word with the next
    // line; "@@" collapsed or not, the same ones (an "@" ends the run). The
    // buffer keeps its room, so no allocation per value.
    qsizetype s = text.size();
    while (s > 0 && IsWordChar(text[s - 1]))
        --s;
    m_lastWord.truncate(0);
    if (s < text.size())
        m_lastWord.append(text.mid(s));
    m_lastBytes = {};
    m_lastWordNode = node;
}

void Reader::NoteLastWord(QByteArrayView text, CDataNode *node)
{
    // A line read as bytes is a view into the stream's bytes, which stay
    // where they are while the file is read: its word is cut only when a
    // continuation line asks for it (one value in many), not for every value.
    m_lastBytes = text;
    m_lastWord.truncate(0);
    m_lastWordNode = node;
}

void Reader::TakeLastWordBytes()
{
    const QByteArrayView text = std::exchange(m_lastBytes, QByteArrayView());
    qsizetype s = text.size();
    while (s > 0 && IsAsciiWordChar(text[s - 1]))
        --s;
    m_lastWord.truncate(0);
    if (s < text.size())
        m_lastWord.append(QLatin1StringView(text.sliced(s)));
}

void Reader::NotePedigreeWord(const GedcomLine &line, const CDataNode *node)
{
    const auto *pedigree = dynamic_cast<const CEnumNode *>(node);
    if (!pedigree || pedigree->GetIndex() < 0)
        return;
    const QString word = pedigree->GetStoredWord();
    // GEDCOM's own words, and the link statuses its STAT has.
    static const char *const kept[] = {"adopted", "birth", "foster", "sealing", "challenged", "disproven", "proven"};
    for (const char *k : kept)
        if (word == QLatin1String(k))
            return;
    m_report.Note(line.number, m_report.KeepsText()
                                   ? QStringLiteral("PEDI %1 under FAMC is not one of GEDCOM's words (adopted, birth, "
                                                    "foster, sealing): the relationship is written as _FREL/_MREL under "
                                                    "the family's CHIL link, which other programs read in its place")
                                         .arg(Shorten(line.value))
                                   : QString());
}

void Reader::CheckValue()
{
    CDataNode *node = m_checkNode;
    if (!node)
        return;
    m_checkNode = nullptr;
    // The tag only for a message: copying the type's text on every date and
    // name would make the threads reading parts of a file share its count.
    const auto tagOf = [node] { return ReportTag(node->GetFieldType()); };
    // Past the report's room the entries are only counted: no text is made.
    const bool text = m_report.KeepsText();
    if (m_checkKind == 1) {
        const auto *date = static_cast<const CDateNode *>(node);
        if (date->GetKind() == CDateValue::KindPhrase) {
            // This program's own file holds the phrase it was given.
            const QString *phrase = m_options.foreignFile ? date->GetPhrase() : nullptr;
            const QString why = phrase ? CDateValue::ImpossibleDayOfGedcomText(*phrase) : QString();
            const QString iso = m_checkIso && date->GetPhrase() ? IsoDateAsGedcom(*date->GetPhrase()) : QString();
            if (!iso.isEmpty()) {
                // An ISO date (2000-05-20) names one day: read as that date.
                const QString written = *date->GetPhrase();
                static_cast<CDateNode *>(node)->SetFromGedcomValue(iso);
                m_report.Note(m_checkLine, text ? QStringLiteral("%1 %2 is an ISO date: read as %3")
                                                      .arg(tagOf(), Shorten(written), iso)
                                               : QString());
            } else if (!why.isEmpty())
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 names a day its calendar does not have (%3): "
                                                                 "kept as written, as a date phrase")
                                                      .arg(tagOf(), Shorten(*phrase), why)
                                               : QString());
            // Another program's date that no date rule reads (not written as
            // a phrase in parentheses): kept in its words, which sort, count
            // no age and show in no date column, so the report lists it.
            else if (phrase && !m_checkText.trimmed().startsWith(u'('))
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 is not a date Lindorel can read: kept as "
                                                                 "written, as a date phrase")
                                                      .arg(tagOf(), Shorten(*phrase))
                                               : QString());
        } else if (date->RunsBackwards()) {
            // Written as a date, other programs would read another span (FROM
            // 18 TO 26 B.C. is A.D. 18 to 26 B.C.): another program's file
            // keeps its words, as a date phrase; this program's own file
            // keeps the date the user let stand.
            if (m_options.foreignFile) {
                const QString written = m_checkText.isEmpty() ? date->ToGedcom() : m_checkText;
                QString phrase = written;
                phrase.replace(QLatin1String("@@"), QLatin1String("@"));
                phrase.replace(QLatin1Char('@'), QLatin1String("@@"));
                static_cast<CDateNode *>(node)->SetFromGedcomValue(u'(' + phrase + u')');
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 runs backwards (its second date is earlier "
                                                                 "than its first): kept as written, as a date phrase")
                                                      .arg(tagOf(), Shorten(written))
                                               : QString());
            }
        } else if (m_options.foreignFile) {
            // A Gregorian day no month has stays the date read (Validate
            // lists it); the report says so.
            QString why;
            for (const DTDate *d : {&date->GetFirstDate(), date->GetSecondDate()}) {
                // A day of 28 or less is in every Gregorian month (asked of
                // nearly every date: the full rule makes a month name first).
                if (date->IsDated() && d && !d->empty && d->calendar == 0 && d->month <= 12 && d->day <= 28)
                    continue;
                if (date->IsDated() && d && !d->empty && d->calendar == 0 && !d->IsPossibleDay(&why))
                    break;
                why.clear();
            }
            if (!why.isEmpty())
                m_report.Warn(m_checkLine, text ? QStringLiteral("%1 %2 names a day its calendar does not have (%3): "
                                                                 "kept as read, as a date the Validate command lists")
                                                      .arg(tagOf(), Shorten(date->ToGedcom()), why)
                                               : QString());
            else if (m_checkLenient)
                m_report.Note(m_checkLine, text ? QStringLiteral("%1 %2 is not written as GEDCOM writes dates: read "
                                                                 "as %3")
                                                      .arg(tagOf(), Shorten(m_checkText), date->ToGedcom())
                                               : QString());
        }
        m_checkLenient = false;
        m_checkIso = false;
        m_checkText.clear();
    } else if (m_checkKind == 2) {
        // Only a name of more than two slashes can have slashes unsplit:
        // counted in the stored text, without a copy of it.
        const auto *name = static_cast<const CNameNode *>(node);
        const qsizetype slashes = name->ValueView().visit([](auto view) -> qsizetype {
            if constexpr (std::is_same_v<decltype(view), QStringView>)
                return std::count(view.utf16(), view.utf16() + view.size(), u'/');
            else
                return std::count(view.data(), view.data() + view.size(), '/');
        });
        if (slashes <= 2)
            return;
        const QString value = name->GetValue();
        if (CNameNode::HasUnsplitSlashes(value))
            m_report.Note(m_checkLine, text ? QStringLiteral("%1 %2 has more slashes than a surname needs: kept as "
                                                             "written")
                                                  .arg(tagOf(), Shorten(value))
                                           : QString());
    }
}

void Reader::Append(OpenNode &parent, CDataNode *node, qint64 line, int rank)
{
    CDataNode *last = parent.lastChild;
    if (rank < 0)
        rank = node->GetSortRank();
    // The last field's rank (CDataNode::GetSortRank) without reading its
    // type again while it has the type noted.
    const auto lastRank = [&parent, last] {
        if (const int own = last->GetOwnRank())
            return own;
        return last->GetFieldType() == parent.lastType ? parent.lastTypeRank : last->GetSortRank();
    };
    // Fields go in file order while the file keeps the schema's order (the
    // usual case, constant time); otherwise at their place by rank.
    if (last && last->GetParent() == parent.node && lastRank() <= rank)
        parent.node->LinkChildAfter(node, last);
    else if (!last && !parent.node->GetFirstChild())
        parent.node->LinkChildAfter(node, nullptr);
    else
        parent.node->InsertChild(node, nullptr, true);
    // A place whose name stands on a line of its own ("0 @P1@ _PLAC" then
    // "1 TEXT ..."): the writer keeps that form.
    if (parent.node == m_record && m_recordKind == kPlaceKind && !m_recordLineValue &&
        node->GetTypeId() == TypeId::TEXT)
        m_record->SetFlag(kNodeTextOnOwnLine);
    if (!node->GetNextSibling()) {
        parent.lastChild = node;
        if (!node->GetOwnRank()) {
            // Its rank is its type's.
            parent.lastType = node->GetFieldType();
            parent.lastTypeRank = rank;
        }
    } else if (!m_recordReordered && m_record && m_recordKind != kHeaderKind) {
        // A record's CHAN is the change stamp, written last wherever it
        // stands among the fields: it going before others, or a field going
        // before it (other programs, and this program's own writer, put
        // custom tags such as _UID before it), changes nothing a save writes.
        const auto isStamp = [&](const CDataNode *n) {
            return parent.node == m_record && n->GetTypeId() == TypeId::CHAN;
        };
        const CDataNode *before = node->GetNextSibling();
        while (before && isStamp(before))
            before = before->GetNextSibling();
        if (!before || isStamp(node))
            return;
        // A save writes the fields in the order they now have: the report
        // says so, once per record.
        m_recordReordered = true;
        const CTypeNode *moved = node->GetFieldType();
        const CTypeNode *after = before->GetFieldType();
        // Past the report's room only counted: no text made (a file can
        // hold hundreds of thousands of these).
        m_report.Note(line, m_report.KeepsText()
                                ? QStringLiteral("%1: %2 is put before %3, in the order this program keeps the fields")
                                      .arg(RecordName(), ReportTag(moved), ReportTag(after))
                                : QString());
    }
}

// A field with very many continuation lines: once its text is long, its load
// buffer gets room for the rest in one step (counted from the bytes ahead),
// instead of growing again and again, each time copying what it holds. Short
// texts, the usual case, never count.
void Reader::SizeLoadBuffer(CDataNode *target, const GedcomLine &line, qsizetype valueSize)
{
    constexpr qsizetype kSizeFrom = 32 * 1024;
    if (target == m_sizedNode)
        return;
    QString *text = CLoadBuffer::Find(target);
    if (!text || text->size() < kSizeFrom)
        return;
    m_sizedNode = target;
    const qint64 ahead = m_stream->continuationBytesAhead(line.level, qint64(1) << 29);
    if (ahead > 0)
        text->reserve(text->size() + valueSize + 1 + qsizetype(ahead));
}

void Reader::Continue(CDataNode *target, const GedcomLine &line, int kind)
{
    QString value = line.value.toString();
    if (dynamic_cast<CPlainTextNode *>(target))
        value = CollapseAts(value);
    if (m_options.foreignFile && kind == 1 && target == m_lastWordNode && !m_lastBytes.isEmpty())
        TakeLastWordBytes();
    if (m_options.foreignFile && kind == 1 && target == m_lastWordNode && !m_lastWord.isEmpty() &&
        !value.isEmpty() && !m_readingRest && value.front().isLetterOrNumber()) {
        // A CONC between two letters or digits may have cut a word, or lost
        // the blank between two words: the sample shows the cut as a hyphen
        // ("sente-nce", "the-animal").
        if (m_wordSplits.size() < 1000) {
            qsizetype e = 0;
            while (e < value.size() && value[e].isLetterOrNumber())
                ++e;
            const QString split = m_lastWord + u'-' + value.left(e);
            if (!m_part)
                m_wordSplits.insert(split);
            else if (!m_wordSplits.contains(split)) {
                m_wordSplits.insert(split);
                m_wordOrder.push_back(split);
            }
        }
        // The user said the writer cut at blanks and dropped them: put the blank back.
        if (m_options.repairWordWrap)
            value.prepend(u' ');
    }
    SizeLoadBuffer(target, line, value.size());
    if (target->AppendContinuation(value, kind)) {
        if (m_options.foreignFile)
            NoteLastWord(value, target);
        return;
    }
    // The field takes no continuation: keep the line as a field of its own.
    if (StopPart())
        return;
    const CTypeNode *type = target->GetFieldType();
    CTypeNode *custom = type ? type->AddCustomTagType(line.tag.toString()) : nullptr;
    if (!custom) {
        m_report.Error(line.number, QStringLiteral("A continuation line could not be kept: %1").arg(Shorten(line.raw)));
        return;
    }
    auto *node = new CPlainTextNode(custom);
    node->SetFromGedcomValue(CollapseAts(line.value));
    target->InsertChild(node, nullptr, true);
    m_report.Warn(line.number, QStringLiteral("%1 under %2 is kept as a field of its own")
                                   .arg(line.tag.toString(), ReportTag(type)));
}

void Reader::HandleUnleveledLine(const GedcomLine &line)
{
    const QStringView text = line.raw.trimmed();
    if (text.isEmpty())
        return;
    // Control characters mean binary junk, not a wrapped line of text: such a
    // line is not merged into a value (the report keeps its text).
    bool junk = false;
    for (QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0xFFFD)
            junk = true;
    if (junk && !m_inUnknown) {
        m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(line.raw)));
        return;
    }
    CDataNode *target = nullptr;
    if (!m_inUnknown && m_record && !m_stack.empty() && m_skipBelow < 0) {
        target = m_stack.back().node;
        if (target == m_record && m_recordText)
            target = m_recordText;
    }
    if (m_inUnknown) {
        m_unknownText += line.raw.toString() + u'\n';
        m_report.Warn(line.number, QStringLiteral("A line without a level is kept in an unknown record"));
        return;
    }
    if (target && target != m_record) {
        GedcomLine copy = line;
        copy.value = text;
        copy.tag = m_options.repairWordWrap ? QStringView(u"CONC") : QStringView(u"CONT");
        if (m_options.repairWordWrap) {
            // A line that an editor wrapped: the break stood for a blank.
            QString joined = QStringLiteral(" ") + text.toString();
            if (dynamic_cast<CPlainTextNode *>(target))
                joined = CollapseAts(joined);
            if (target->AppendContinuation(joined, 1)) {
                m_report.Note(line.number, QStringLiteral("Word-wrapped line joined to the line before"));
                return;
            }
        } else if (target->AppendContinuation(dynamic_cast<CPlainTextNode *>(target) ? CollapseAts(text)
                                                                                   : text.toString(),
                                              2)) {
            m_report.Warn(line.number,
                          QStringLiteral("A line without a level is kept as a new line of the field before it"));
            return;
        }
    }
    m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(line.raw)));
}

// Where the value of the line just handled went, when it went anywhere: the
// open field (a continuation's field), a record's own text, an unknown record.
CDataNode *Reader::CutLineTarget() const
{
    if (m_inUnknown || !m_record || m_skipBelow >= 0 || m_stack.empty())
        return nullptr;
    const OpenNode &top = m_stack.back();
    if (top.kind != OpenKind::Normal && top.kind != OpenKind::Continuation)
        return nullptr;
    if (top.node == m_record && m_recordText)
        return m_recordText;
    return top.node;
}

// The rest of a line longer than the stream's part length: joined to the
// value its first part went to, as a CONC line would be (no separator).
void Reader::HandleLineRest(const GedcomLine &line)
{
    if (!m_cutKept)
        return;   // the line's first part was not read; reported with it
    if (m_inUnknown) {
        m_unknownText.chop(1);   // the line end written after the first part
        m_unknownText += line.raw.toString() + u'\n';
        return;
    }
    CDataNode *target = m_cutTarget;
    if (!target)
        return;
    GedcomLine part = line;
    part.tag = u"CONC";
    part.value = line.raw;
    m_readingRest = true;
    if (target == m_record) {
        CommitValues();
        if (!m_record->AppendContinuation(line.raw.toString(), 1)) {
            m_report.Error(line.number,
                           QStringLiteral("The rest of a long record line is not read: %1").arg(Shorten(line.raw)));
            m_cutKept = false;
        }
    } else {
        Continue(target, part, 1);
    }
    m_readingRest = false;
}

void Reader::FinishRecord()
{
    if (m_inUnknown) {
        m_unknownRecords.append(m_unknownText);
        m_inUnknown = false;
        m_unknownText.clear();
    }
    if (m_record) {
        if (m_changeDate.isValid()) {
            m_record->SetChangeSecs(ChangeSecs(m_changeDate, m_changeTime.isValid() ? m_changeTime : QTime(0, 0)));
            // A change date without a time is written back without one.
            if (!m_changeTime.isValid())
                m_record->SetFlag(kNodeStampWithoutTime);
        }
        if (m_changeField && !m_changeField->GetFirstChild() && m_record->HasChangeTime()) {
            // The change time stands for the CHAN block. Its field goes with
            // the sibling before it noted when it was placed, while that
            // still stands before it (no walk over the record's fields).
            CDataNode *prev = m_changeFieldPrev;
            if (prev && prev->GetParent() == m_record && prev->GetNextSibling() == m_changeField)
                CDataTree::UnlinkAfter(m_changeField, prev);
            else
                m_changeField->Unlink();
            delete m_changeField;
        }
        if (m_recordKind == kHeaderKind && !m_headerDone)
            m_headerDone = true;
        // A note's text goes into its field as soon as the record ends, on
        // the thread that read it (the passes after the read find it there).
        if (m_recordKind == kNoteKind)
            GetGedcomRecordLoadSink().CommitLoadedText(m_record);
    }
    m_record = nullptr;
    m_recordKind = -1;
    m_recordText = nullptr;
    m_changeField = nullptr;
    m_changeFieldPrev = nullptr;
    m_changeDateNode = nullptr;
    m_changeDate = QDate();
    m_changeTime = QTime();
    m_stack.clear();
    m_skipBelow = -1;
}

// Local time through a zone object kept for the program (a local QDateTime
// asks the C library, which re-reads the zone file on every conversion), the
// zone asked once per local day.
qint64 Reader::ChangeSecs(QDate date, QTime time)
{
    // A zone object of this reader's own: the readers of a file's parts each
    // convert on their own thread; the days they met are shared.
    if (!m_stampClock)
        m_stampClock = std::make_unique<CLocalStampClock>(QTimeZone::systemTimeZone(), m_days);
    return m_stampClock->SecsOf(date, time);
}

void Reader::HandleRecordLine(const GedcomLine &line)
{
    CommitValues();
    FinishRecord();
    if (m_stop)
        return;
    const QStringView tag = line.tag;
    if (IsTag(tag, u"TRLR")) {
        m_sawTrailer = true;
        return;
    }
    if (m_sawTrailer)
        m_report.Warn(line.number, QStringLiteral("A record after the trailer record is read"));
    int kind = -1;
    for (const auto &[t, k] : m_kindByTag)
        if (SameTag(t, tag))
            kind = k;
    if (kind < 0) {
        // Record tags are matched without regard to case.
        for (const auto &[t, k] : m_kindByTag)
            if (tag.compare(t, Qt::CaseInsensitive) == 0)
                kind = k;
    }
    CDataNode *root = kind >= 0 ? m_roots[kind] : nullptr;
    if ((!root || kind == kHeaderKind) && StopPart())
        return;
    if (!root || (kind == kHeaderKind && root->GetFirstChild())) {
        // A record this program does not know, or a second header: kept as read.
        m_inUnknown = true;
        m_unknownText = line.raw.toString() + u'\n';
        ++m_result.unknownRecords;
        const QString key = tag.toString();
        if (kind == kHeaderKind)
            m_report.Warn(line.number, QStringLiteral("A second header record is kept as it is"));
        else if (!m_reportedUnknownRecords.contains(key)) {
            m_reportedUnknownRecords.insert(key);
            m_report.Warn(line.number, QStringLiteral("Records of the unknown kind %1 are kept as they are").arg(key));
        }
        return;
    }
    const CTypeNode *type = root->GetFieldType();
    CDataNode *made = NodeFactory::CreateForType(type);
    // A node made new is a record exactly when its class is a CRecordNode
    // (whose constructors alone set the flag): no dynamic_cast per record.
    auto *record = made && made->IsRecord() ? static_cast<CRecordNode *>(made) : nullptr;
    if (!record) {
        delete made;
        record = new CRecordNode(type);
    }
    if (m_part) {
        const QStringView xref = line.xref;
        const QStringView recordTag = tag.left(0xffff);
        m_partRecords.push_back(PartRecord{record, m_recordTexts.AddJoined(xref, recordTag), line.number,
                                           quint32(m_report.Entries().size()), qint32(xref.size()), qint16(kind),
                                           quint16(recordTag.size())});
    } else {
        RegisterRecord(record, kind, line.xref, tag, line.number);
    }
    root->LinkChildAfter(record, m_tails[kind]);
    m_tails[kind] = record;
    if (!m_part && !m_target)
        m_listed[kind].push_back(record);
    m_record = record;
    m_recordKind = kind;
    m_recordLineValue = !line.value.isEmpty();
    m_recordReordered = false;
    // The record's name for the report: a part reader has the record's id
    // and tag in its texts already (made into a name only for a message).
    m_recordName.resize(0);
    m_recordNameInPart = m_part && tag.size() < 0xffff;   // the part keeps the whole tag
    if (!m_recordNameInPart) {
        if (!line.xref.isEmpty())
            m_recordName.append(u'@').append(line.xref).append(QLatin1String("@ "));
        m_recordName.append(tag);
    }

    if (!line.value.isEmpty()) {
        if (!record->SetFromGedcomValue(line.value.toString())) {
            // A note's text stands on its record line.
            const CTypeNode *textType = type->FindChildById(TypeId::TEXT);
            CDataNode *text = textType ? NodeFactory::CreateForType(textType) : nullptr;
            if (text && text->SetFromGedcomValue(line.value.toString())) {
                record->LinkChildAfter(text, nullptr);
                m_recordText = text;
                if (m_options.foreignFile)
                    NoteLastWord(line.value, text);
            } else {
                delete text;
                // With "Move invalid data into note fields", a note of the record keeps it.
                if (GedcomBadDataToNotes() && AddLoadNote(record, nullptr, tag.toString(), line.value.toString()))
                    m_report.Note(line.number, QStringLiteral("The value of a %1 record is moved into a note: %2")
                                                   .arg(tag.toString(), Shorten(line.value)));
                else
                    m_report.Error(line.number, QStringLiteral("The value of a %1 record is not read: %2")
                                                    .arg(tag.toString(), Shorten(line.value)));
            }
        }
    } else {
        // An empty note still has its text field (continuation lines go there).
        // The class first: an individual's or a family's type has hundreds of
        // fields to look through for a text field it never has.
        const bool textRecord = qstrcmp(record->GetClassName(), "CRecordNode") == 0 ||
                                qstrcmp(record->GetClassName(), "CResNoteRec") == 0;
        const CTypeNode *textType = textRecord ? type->FindChildById(TypeId::TEXT) : nullptr;
        if (textType && textType->MinCount() >= 1) {
            if (CDataNode *text = NodeFactory::CreateForType(textType)) {
                record->LinkChildAfter(text, nullptr);
                m_recordText = text;
            }
        }
    }
    OpenNode open;
    open.node = record;
    open.type = type;
    open.cache = CacheFor(type);
    open.lastChild = record->GetLastChild();
    m_stack.push_back(open);
}

void Reader::RegisterRecord(CRecordNode *record, int kind, QStringView xref, QStringView tag, qint64 line)
{
    if (kind != kHeaderKind) {
        const int id = XrefNumber(xref);
        if (!xref.isEmpty() && !m_byXref[kind].Insert(xref, record)) {
            m_result.duplicateIds = true;
            m_report.Warn(line, QStringLiteral("Duplicate record id @%1@: the record is given a new id").arg(xref));
            m_needIds.push_back(record);
        } else {
            if (id > 0 && !m_options.duplicateIdMode && m_usedIds[kind].Insert(id)) {
                record->SetRecordId(id);
            } else {
                m_needIds.push_back(record);
                if (xref.isEmpty())
                    m_report.Note(line, QStringLiteral("A %1 record without id is given one").arg(tag.toString()));
            }
        }
        if (!(m_kindsMet & (1u << kind))) {
            m_kindsMet |= 1u << kind;
            m_kindOrder.push_back(kind);
        }
    } else {
        m_sawHeader = true;
    }
    ++m_result.recordCounts[kind];
}

void Reader::HandleFieldLine(const GedcomLine &line)
{
    int level = line.level;
    if (m_inUnknown) {
        m_unknownText += line.raw.toString() + u'\n';
        return;
    }
    if (!m_record) {
        if (!m_sawTrailer || !IsTag(line.tag, u"TRLR"))
            m_report.Error(line.number, QStringLiteral("Line outside any record not read: %1").arg(Shorten(line.raw)));
        return;
    }
    if (m_skipBelow >= 0) {
        if (level > m_skipBelow)
            return;
        m_skipBelow = -1;
    }
    // GEDCOM levels go up to 99; deeper nesting (damage or hostile input) is
    // kept at that depth so that no walk over the tree recurses without bound.
    if (level > kMaxLevel) {
        m_report.Warn(line.number, QStringLiteral("Level %1 is read as level %2").arg(level).arg(kMaxLevel));
        level = kMaxLevel;
    }
    if (level > int(m_stack.size())) {
        m_report.Warn(line.number, QStringLiteral("Level %1 follows level %2: read as level %3")
                                       .arg(level)
                                       .arg(m_stack.size() - 1)
                                       .arg(m_stack.size()));
        level = int(m_stack.size());
    }
    const QStringView tag = line.tag;
    const bool conc = IsTag(tag, u"CONC");
    if (conc || IsTag(tag, u"CONT")) {
        HandleContinuation(line, level, conc);
        return;
    }
    CommitValues();
    m_stack.resize(size_t(level));
    OpenNode &parent = m_stack.back();

    if (parent.kind == OpenKind::ChangeDate && IsTag(tag, u"TIME")) {
        const QTime t = ParseChangeTime(line.value);
        if (t.isValid())
            m_changeTime = t;
        else
            m_report.Warn(line.number, QStringLiteral("Change time not read: %1").arg(Shorten(line.value)));
        OpenNode open = parent;
        open.kind = OpenKind::ChangeTime;
        m_stack.push_back(open);
        return;
    }
    if (parent.kind == OpenKind::ChangeDate || parent.kind == OpenKind::ChangeTime) {
        // Lines the change time cannot hold (a time zone, a custom tag): the
        // stamp's DATE (and TIME) become fields so that they are kept below them.
        const size_t index = m_stack.size() - 1;
        if (!MakeChangeStampField(index, line)) {
            m_report.Error(line.number, QStringLiteral("Line under a change date not read: %1").arg(Shorten(line.raw)));
            m_skipBelow = level;
            return;
        }
        m_report.Warn(line.number, QStringLiteral("%1 under the change date is kept").arg(tag.toString()));
    } else if (parent.kind == OpenKind::Continuation) {
        m_report.Warn(line.number, QStringLiteral("%1 below a continuation line is kept as a field of %2")
                                       .arg(tag.toString(), ReportTag(parent.type)));
        parent.kind = OpenKind::Normal;
    } else if (parent.node == m_changeDateNode && m_changeDateNode && IsTag(tag, u"TIME") &&
               !m_changeTime.isValid()) {
        const QTime t = ParseChangeTime(line.value);
        if (t.isValid())
            m_changeTime = t;
    }
    OpenField(line, level);
}

// The CHAN field's DATE (and, below a TIME, the TIME) as fields: m_stack[index]
// is the change date's or time's entry; it becomes a normal entry.
bool Reader::MakeChangeStampField(size_t index, const GedcomLine &line)
{
    const bool time = m_stack[index].kind == OpenKind::ChangeTime;
    const size_t dateIndex = time ? index - 1 : index;
    GedcomLine made = line;
    made.value = QStringView();
    made.raw = QStringView();
    if (m_stack[dateIndex].kind == OpenKind::ChangeDate) {
        made.tag = u"DATE";
        m_stack.resize(dateIndex);
        OpenField(made, int(dateIndex));
        if (m_stack.size() != dateIndex + 1 || m_stack.back().kind != OpenKind::Normal)
            return false;
        m_changeDateNode = m_stack.back().node;
        if (!time)
            return true;
        OpenNode open;
        open.kind = OpenKind::ChangeTime;
        m_stack.push_back(open);
    }
    if (!time)
        return true;
    m_stack.resize(index);
    made.tag = u"TIME";
    const QString stamp = m_changeTime.isValid() ? m_changeTime.toString(QStringLiteral("HH:mm:ss")) : QString();
    made.value = stamp;
    OpenField(made, int(index));
    return m_stack.size() == index + 1 && m_stack.back().kind == OpenKind::Normal;
}

void Reader::HandleContinuation(const GedcomLine &line, int level, bool conc)
{
    const int kind = conc ? 1 : 2;
    // "1 NOTE text" followed by "1 CONT more": a continuation at the level of
    // its line, where the record itself takes none. Joined to the line above.
    if (level >= 1 && size_t(level) < m_stack.size() && m_stack[size_t(level)].kind == OpenKind::Normal &&
        m_record && m_stack[size_t(level) - 1].node == m_record && !m_recordText &&
        m_stack[size_t(level)].node != m_record) {
        CommitValues();
        if (!m_record->AppendContinuation(line.value.toString(), kind)) {
            m_stack.resize(size_t(level) + 1);
            OpenNode &field = m_stack.back();
            if (!m_sameLevelReported.contains(field.node)) {
                m_sameLevelReported.insert(field.node);
                m_report.Warn(line.number, QStringLiteral("%1 at the level of its line is joined to %2")
                                               .arg(line.tag.toString(),
                                                    ReportTag(field.type)));
            }
            Continue(field.node, line, kind);
            return;
        }
        m_stack.resize(size_t(level));
        OpenNode open = m_stack.back();
        open.kind = OpenKind::Continuation;
        m_stack.push_back(open);
        return;
    }
    m_stack.resize(size_t(level));
    OpenNode &parent = m_stack.back();
    if (parent.kind == OpenKind::ChangeDate || parent.kind == OpenKind::ChangeTime) {
        m_report.Error(line.number, QStringLiteral("Line under a change date not read: %1").arg(Shorten(line.raw)));
        m_skipBelow = level;
        return;
    }
    CDataNode *target = parent.node;
    if (target == m_record && m_recordText)
        target = m_recordText;
    if (target == m_record) {
        // A record class that holds its own text takes the continuation.
        CommitValues();
        if (!m_record->AppendContinuation(line.value.toString(), kind)) {
            m_report.Error(line.number,
                           QStringLiteral("A continuation of a record line is not read: %1").arg(Shorten(line.raw)));
            m_skipBelow = level;
            return;
        }
    } else {
        Continue(target, line, kind);
    }
    // Lines below a continuation belong to the field it continues.
    OpenNode open = parent;
    open.kind = OpenKind::Continuation;
    if (target != parent.node) {
        open.node = target;
        open.type = target->GetFieldType();
        open.cache = open.type ? CacheFor(open.type) : nullptr;
        open.lastChild = target->GetLastChild();
    }
    m_stack.push_back(open);
}

namespace {

// Whether a record's text field made for its record line holds no text yet.
bool RecordTextIsEmpty(const CDataNode *text)
{
    QString value;
    text->GetText(value);
    return value.isEmpty();
}

} // namespace

void Reader::OpenField(const GedcomLine &line, int level)
{
    OpenNode &parent = m_stack.back();
    const QStringView tag = line.tag;
    // The record's change stamp becomes its change time.
    if (parent.node == m_changeField && IsTag(tag, u"DATE") && !m_changeDate.isValid()) {
        const QDate d = ParseChangeDate(line.value);
        if (d.isValid()) {
            m_changeDate = d;
            OpenNode open;
            open.kind = OpenKind::ChangeDate;
            open.node = parent.node;
            m_stack.push_back(open);
            return;
        }
    }
    // A note record's text written as its own sub-field (rich-text links),
    // or a record's text field on its own line ("1 TEXT ..." of a research
    // note) while the field made for the record line is still empty: the
    // line fills that field instead of adding a second one that the writer
    // would never write.
    // A note record's text waits in the record's load buffer; its own
    // sub-fields (the rich-text marker and links) follow under "_TEXT", so
    // the text goes into its field now and they go there with it.
    if (parent.node == m_record && !m_recordText && m_recordKind == kNoteKind && IsTag(tag, u"_TEXT")) {
        GetGedcomRecordLoadSink().CommitLoadedText(m_record);
        m_recordText = m_record->FindChild(TypeId::TEXT);
    }
    const bool ownTextLine = parent.node == m_record && m_recordText && m_recordText->GetFieldType() &&
                             m_recordText->GetFieldType()->Tag() == tag && !m_recordText->GetFirstChild() &&
                             RecordTextIsEmpty(m_recordText);
    if (ownTextLine && !line.value.isEmpty()) {
        if (!m_recordText->SetFromGedcomValue(line.value.toString())) {
            m_report.Error(line.number, QStringLiteral("The value of a %1 record is not read: %2")
                                            .arg(tag.toString(), Shorten(line.value)));
            m_skipBelow = level;
            return;
        }
        if (m_options.foreignFile)
            NoteLastWord(line.value, m_recordText);
    }
    if (parent.node == m_record && m_recordText && (IsTag(tag, u"_TEXT") || ownTextLine)) {
        OpenNode open;
        open.node = m_recordText;
        open.type = m_recordText->GetFieldType();
        open.cache = CacheFor(open.type);
        open.lastChild = m_recordText->GetLastChild();
        m_stack.push_back(open);
        return;
    }

    const bool pointer = IsPointer(line.value);
    if (!pointer && TakeCustomFactType(parent, line, level))
        return;
    TagEntry *entry = Lookup(parent.cache, parent.type, tag);
    CTypeNode *type = entry->type;
    int form = 0;
    if (type && !pointer && entry->inlineTwin) {
        type = entry->inlineTwin;
        form = 1;
    }
    if ((!type || entry->customMade || type->IsCustomTag() || IsTag(tag, u"_PEDI")) && StopPart())
        return;
    if (type && type->IsCustomTag()) {
        entry->customMade = true;   // made by an earlier load: still uncategorised data
        // Every reset of the record tree hides the custom types no fact type
        // binds, custom tags among them; this file holds the tag again, and
        // the windows (the Records Window, the All tab) leave out the fields
        // of hidden types: its fields would be there, written back, but out
        // of sight. Only the whole file's reader comes here (a part stops).
        if (type->IsHidden())
            type->SetHidden(false);
    }
    if (!type || entry->customMade) {
        if (m_options.foreignFile && m_options.excludeCustomTags) {
            m_report.Note(line.number, QStringLiteral("Tag %1 left out").arg(tag.toString()));
            m_skipBelow = level;
            return;
        }
        if (!type)
            type = parent.type ? parent.type->AddCustomTagType(entry->tag) : nullptr;
        if (!type) {
            m_report.Error(line.number, QStringLiteral("Tag %1 could not be kept: %2").arg(entry->tag, Shorten(line.raw)));
            m_skipBelow = level;
            return;
        }
        if (entry->type != type) {
            entry->type = type;
            entry->childCache[0] = nullptr;
        }
        entry->customMade = true;
    }
    TypeCache *&typeCache = entry->childCache[form];
    if (!typeCache)
        typeCache = CacheFor(type);
    // The writer's own "1 _ROOT" header line is taken up after the read
    // (TakeHeaderExtensions), not kept as uncategorised data, and an old
    // header's "1 TIME" gives way to the writer's time as its DATE does; its own
    // "_FREL"/"_MREL" lines under CHIL become the children's pedigree.
    if (entry->customMade && !entry->reported &&
        !(parent.type && parent.type->Tag() == QLatin1String("HEAD") &&
          (entry->tag == QLatin1String("_ROOT") || entry->tag == QLatin1String("TIME"))) &&
        !(!m_options.foreignFile && parent.type && parent.type->TypeId() == TypeId::CHIL &&
          (entry->tag == QLatin1String("_FREL") || entry->tag == QLatin1String("_MREL")))) {
        entry->reported = true;
        m_report.Note(line.number, QStringLiteral("Tag %1 under %2 is kept as uncategorised data")
                                       .arg(entry->tag, ReportTag(parent.type)));
    }
    if (type->TypeId() == TypeId::OBJEInline)
        m_result.embeddedMedia = true;
    else if (type->TypeId() == TypeId::BLOB)
        m_result.blobs = true;

    CDataNode *node = MakeNode(type, typeCache, line, pointer);
    TypeCache *nodeCache = typeCache;
    if (!node) {
        m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(line.raw)));
        m_skipBelow = level;
        return;
    }
    if (entry->attrTag)
        node->SetFlag(kNodeAttrTag);
    // A pedigree word the list does not hold, read under the extension tag,
    // stays under that tag: "PEDI" allows only GEDCOM's own words.
    if (IsTag(tag, u"_PEDI") && !IsTag(GedcomTagView(type), u"_PEDI") && dynamic_cast<CPlainTextNode *>(node) &&
        parent.type) {
        if (CTypeNode *custom = parent.type->AddCustomTagType(QStringLiteral("_PEDI"))) {
            node->SetFieldType(custom);
            type = custom;
            nodeCache = CacheFor(custom);
        }
    }
    CDataNode *before = parent.lastChild;
    Append(parent, node, line.number);
    if (m_options.foreignFile && type->TypeId() == TypeId::PEDI && parent.type &&
        parent.type->TypeId() == TypeId::FAMC)
        NotePedigreeWord(line, node);
    if (type->TypeId() == TypeId::CHAN && parent.node == m_record && !m_changeField)
        NoteChangeField(node, before);
    else if (type->TypeId() == TypeId::MAP)
        m_result.placeMaps = true;
    OpenNode open;
    open.node = node;
    open.type = type;
    open.cache = nodeCache;
    m_stack.push_back(open);
}

namespace {

bool IsGeneralFactId(int id)
{
    return id == TypeId::EVEN || id == TypeId::FACT || id == TypeId::FamGenericAttr;
}

// The custom fact type a general fact's TYPE text names, when it is one whose
// facts show (a custom type left without its definition is hidden: its facts
// stay general facts); null otherwise.
CTypeNode *NamedCustomFactType(CSchema *schema, bool individual, int generalId, const QString &text)
{
    const QString name = text.trimmed();
    if (!schema || name.isEmpty())
        return nullptr;
    CTypeNode *custom = CTypeNode::FindFactType(individual, generalId == TypeId::EVEN, name, false, schema);
    return custom && custom->IsCustomFact() && !custom->IsHidden() ? custom : nullptr;
}

} // namespace

bool Reader::TakeCustomFactType(OpenNode &parent, const GedcomLine &line, int level)
{
    if (level != 2 || !m_record || parent.node == m_record || !parent.node || !parent.type ||
        !IsTag(line.tag, u"TYPE"))
        return false;
    const int id = parent.type->TypeId();
    if (!IsGeneralFactId(id))
        return false;
    const int recordId = m_record->GetTypeId();
    if (recordId != TypeId::INDI && recordId != TypeId::FAM)
        return false;
    CTypeNode *custom =
        NamedCustomFactType(GetDataTreeSchema(), recordId == TypeId::INDI, id, line.value.toString());
    if (!custom)
        return false;
    parent.node->SetFieldType(custom);
    parent.type = custom;
    parent.cache = CacheFor(custom);
    m_skipBelow = level;   // continuation lines of the name go with it
    return true;
}

void Reader::ReadLines()
{
    GedcomLine line;
    if (m_replay) {
        for (const SavedLine &saved : *m_replay) {
            if (m_stop)
                break;
            saved.ToLine(line);
            HandleLine(line);
            NoteCutLine(line);
        }
    }
    while (!m_stop && m_stream->readLine(line)) {
        if (line.has(GedcomLine::Undecoded)) {
            if (line.level == 0 && !m_splitTried && !m_recording && m_headerDone &&
                (m_headerAsked || !m_options.onHeader) && !m_options.versionProbe && ReadRestInParts(line))
                continue;
            if (!m_recording && ReadByteLine(line))
                continue;
            m_stream->decodeLine(line);
        }
        if (m_recording)
            m_saved.emplace_back(line);
        HandleLine(line);
        NoteCutLine(line);
    }
    CommitValues();
    FinishRecord();
    // A file with nothing after its header: asked at its end. A file with
    // no record at all is not asked (it does not load).
    if (!m_stop && m_options.onHeader && !m_headerAsked &&
        (m_result.recordCount() > 0 || m_result.unknownRecords > 0)) {
        ReadHeaderInfo();
        AskHeader();
    }
    m_result.lineCount = m_stream->lineNumber();
}

// The common field line of a file read as bytes (ASCII, below a record's
// ordinary field, a tag the schema knows there, no continuation), read
// straight from its bytes as HandleFieldLine and OpenField would read it.
// False, with nothing done, for any other line: it is decoded and read by
// HandleLine.
bool Reader::ReadByteLine(const GedcomLine &line)
{
    if (line.flags != GedcomLine::Undecoded || m_linesSinceProgress + 1 >= 8192)
        return false;
    const int level = line.level;
    if (level < 1 || level > kMaxLevel || level > int(m_stack.size()) || m_inUnknown || !m_record ||
        m_skipBelow >= 0)
        return false;
    const QByteArrayView tag = line.tag8;
    const quint64 key = TagKey(tag);
    if (key == kTagKeyConc || key == kTagKeyCont || key == kTagKeyPedi)
        return false;
    OpenNode &parent = m_stack[size_t(level) - 1];
    if (parent.kind != OpenKind::Normal || !parent.cache || parent.node == m_changeField ||
        (m_changeDateNode && parent.node == m_changeDateNode) || (parent.node == m_record && m_recordText))
        return false;
    if (level == 2 && parent.type && key == kTagKeyType &&
        (parent.type->TypeId() == TypeId::EVEN || parent.type->TypeId() == TypeId::FACT ||
         parent.type->TypeId() == TypeId::FamGenericAttr))
        return false;   // may name a custom fact type (TakeCustomFactType)
    const bool pointer = IsPointerBytes(line.value8);
    // A tag met before on a byte line of this form: what the line needs is
    // noted beside its key (no look at the entry or its type).
    KeyedTag *keyed = key ? FindKeyed(parent.cache, key) : nullptr;
    int form = keyed && !pointer && keyed->twin ? 1 : 0;
    CTypeNode *type;
    TypeCache *typeCache;
    bool attrTag;
    int mark;
    if (keyed && keyed->form[form].fit) {
        const ByteForm &known = keyed->form[form];
        type = known.type;
        typeCache = known.cache;
        attrTag = keyed->attrTag;
        mark = known.mark;
    } else {
        TagEntry *entry = Lookup(parent.cache, parent.type, tag, key);
        type = entry->type;
        if (!type || entry->customMade || type->IsCustomTag())
            return false;
        form = 0;
        if (!pointer && entry->inlineTwin) {
            type = entry->inlineTwin;
            form = 1;
        }
        if (type->TypeId() == TypeId::OBJEInline || type->TypeId() == TypeId::BLOB ||
            (m_options.foreignFile && type->TypeId() == TypeId::PEDI))
            return false;
        TypeCache *&entryCache = entry->childCache[form];
        if (!entryCache)
            entryCache = CacheFor(type);
        typeCache = entryCache;
        attrTag = entry->attrTag;
        mark = type->TypeId() == TypeId::CHAN ? 1 : type->TypeId() == TypeId::MAP ? 2 : 0;
        // Such an entry stays fit: its type and form do not change (only an
        // entry without a type, or of a custom tag, is ever given another).
        if (key && (keyed = FindKeyed(parent.cache, key)) != nullptr && keyed->entry == entry) {
            ByteForm &noted = keyed->form[form];
            noted.type = type;
            noted.cache = typeCache;
            noted.mark = quint8(mark);
            noted.fit = true;
        }
    }

    ++m_linesSinceProgress;
    m_cutKept = false;
    m_cutTarget = nullptr;
    CommitValues();
    m_stack.resize(size_t(level));
    CDataNode *node = MakeNode(type, typeCache, line, pointer);
    if (!node) {
        m_report.Error(line.number, QStringLiteral("Line not read: %1").arg(Shorten(QString::fromLatin1(line.raw8))));
        m_skipBelow = level;
        return true;
    }
    if (attrTag)
        node->SetFlag(kNodeAttrTag);
    OpenNode &at = m_stack.back();
    const int own = node->GetOwnRank();
    CDataNode *before = at.lastChild;
    Append(at, node, line.number, own ? own : typeCache->make.position);
    if (mark == 1 && at.node == m_record && !m_changeField)
        NoteChangeField(node, before);
    else if (mark == 2)
        m_result.placeMaps = true;
    OpenNode open;
    open.node = node;
    open.type = type;
    open.cache = typeCache;
    m_stack.push_back(open);
    return true;
}

void Reader::HandleLine(const GedcomLine &line)
{
    if (++m_linesSinceProgress >= 8192) {
        m_linesSinceProgress = 0;
        CheckCancel();
    }
    if ((line.has(GedcomLine::Rest) || line.has(GedcomLine::Cut) || line.level < 0) && StopPart())
        return;
    if (line.has(GedcomLine::Rest)) {
        HandleLineRest(line);
        return;
    }
    m_cutKept = false;
    m_cutTarget = nullptr;
    if (line.has(GedcomLine::Cut)) {
        if (line.level < 0) {
            // Junk without a level (binary data): only its start is reported.
            m_report.Error(line.number, QStringLiteral("Line too long: cut after %1 characters").arg(line.raw.size()));
            HandleUnleveledLine(line);
            return;
        }
        m_report.Warn(line.number,
                      QStringLiteral("Line longer than %1 characters: read in parts").arg(line.raw.size()));
    }
    if (line.level < 0) {
        HandleUnleveledLine(line);
        return;
    }
    if (line.tag.isEmpty()) {
        m_report.Error(line.number, QStringLiteral("Line without tag not read: %1").arg(Shorten(line.raw)));
        return;
    }
    if (line.level != 0) {
        HandleFieldLine(line);
        return;
    }
    const bool headerWasOpen = m_recordKind == kHeaderKind;
    HandleRecordLine(line);
    // The header is read once the record after it begins (or the file's
    // first record, when it has no header).
    const bool asking = m_options.onHeader && !m_headerAsked;
    if ((m_options.versionProbe || asking) && (headerWasOpen || !m_sawHeader)) {
        ReadHeaderInfo();
        if (asking)
            AskHeader();
        if (!m_stop && m_options.versionProbe && m_result.versionClass != 1) {
            m_result.probeStopped = true;
            m_stop = true;
        }
    }
}

void Reader::AskHeader()
{
    m_headerAsked = true;
    m_recording = false;
    GedcomReadOptions chosen = m_options;
    if (!m_options.onHeader(m_result, chosen)) {
        m_result.probeStopped = true;
        m_result.headerRefused = true;
        m_stop = true;
        std::vector<SavedLine>().swap(m_saved);
        return;
    }
    chosen.onHeader = nullptr;
    const GedcomReadOptions &o = m_options;
    const bool alike = chosen.forImport == o.forImport && chosen.versionProbe == o.versionProbe &&
                       chosen.repairWordWrap == o.repairWordWrap && chosen.foreignFile == o.foreignFile &&
                       chosen.duplicateIdMode == o.duplicateIdMode && chosen.excludeCustomTags == o.excludeCustomTags;
    if (alike) {
        // The lines read so far read the same way: go on.
        m_options.reportFolder = chosen.reportFolder;
        m_options.writeReport = chosen.writeReport;
        std::vector<SavedLine>().swap(m_saved);
        return;
    }
    // The lines so far are read again with the new options (ReadFromStream),
    // then the rest of the stream.
    m_restart = true;
    m_restartOptions = std::move(chosen);
    m_result.probeStopped = true;
    m_stop = true;
}

void Reader::ReadHeaderInfo()
{
    CDataNode *root = m_roots[kHeaderKind];
    CDataNode *header = root ? root->GetFirstChild() : nullptr;
    if (!header) {
        m_result.versionClass = 4;
        return;
    }
    QString text;
    if (CDataNode *sour = header->FindChildByTag(QStringLiteral("SOUR"))) {
        sour->GetDisplayText(text, 0);
        m_result.headerSource = text.trimmed();
        if (CDataNode *vers = sour->FindChildByTag(QStringLiteral("VERS"))) {
            vers->GetDisplayText(text, 0);
            m_result.headerVersion = text.trimmed();
        }
    }
    if (CDataNode *file = header->FindChild(TypeId::FILE)) {
        file->GetDisplayText(text, 0);
        m_result.headerFile = text;
    }
    m_result.versionClass = GedcomVersionClass(m_result.headerSource, m_result.headerVersion);
}

// The header lines the writer makes from tree-wide state: "1 _ROOT" (the root
// individual) and "2 _VAR VUL" under the source (the header variant flag).
void Reader::TakeHeaderExtensions()
{
    CDataNode *root = m_roots[kHeaderKind];
    CDataNode *header = root ? root->GetFirstChild() : nullptr;
    if (!header)
        return;
    if (CDataNode *node = header->FindChildByTag(QStringLiteral("_ROOT"))) {
        CRecordNode *target = node->GetLinkedRecord();
        if (target && target->GetRecordKind() == 0 && !node->GetFirstChild()) {
            CDataTree::SetRootIndividualRaw(target);
            node->Unlink();
            delete node;
        }
    }
    if (CDataNode *sour = header->FindChild(TypeId::SOUR)) {
        if (CDataNode *var = sour->FindChildByTag(QStringLiteral("_VAR"))) {
            QString text;
            var->GetDisplayText(text, 0);
            if (text == QLatin1String("VUL") && !var->GetFirstChild()) {
                GetDataTreeFlags().headerVariant = true;
                var->Unlink();
                delete var;
            }
        }
    }
}

void Reader::EmptyData()
{
    if (m_target) {
        for (int k = 0; k < kKinds; ++k)
            if (m_target->roots[k])
                m_target->roots[k]->DeleteAllChildren();
        m_target->unknownRecords.clear();
    } else if (m_result.cancelled) {
        // The user waits on Cancel: what was read is let go of now and
        // freed from the event loop afterwards.
        DropRecordTree();
    } else {
        ClearRecordTree();
    }
    m_unknownRecords.clear();
    for (int &c : m_result.recordCounts)
        c = 0;
}

int Reader::Run(GedcomStream &stream, const QString &path)
{
    m_stream = &stream;
    DataTreeFlags &flags = GetDataTreeFlags();
    const bool oldTracking = flags.changeTracking;
    const bool oldSuspended = RecordIdCounters::IsSuspended();
    flags.changeTracking = false;
    flags.inRecordMedia = false;
    RecordIdCounters::SetSuspended(true);
    WordSplitStore().clear();
    RegisterGedcomReaderClasses();
    if (!m_target) {
        EnsureResetHook();
        ClearRecordTree();
        flags.headerVariant = false;
    }
    // What the load and its repairs set (a partner's sex, a role, a merged
    // link) is part of the file as loaded, listed in the load report: no
    // undo step, nothing for the document to call modified.
    const CUndoPause noUndo;
    m_result.charsetName = gedcomCharsetName(stream.charset());
    if (stream.charset() == GedcomCharset::Cp437 || stream.charset() == GedcomCharset::MacRoman)
        m_report.Note(0, QStringLiteral("Characters read in the file's character set %1 (%2)")
                             .arg(m_result.charsetName,
                                  stream.charset() == GedcomCharset::Cp437 ? QStringLiteral("code page 437")
                                                                           : QStringLiteral("Mac OS Roman")));
    bool fatal = false;
    if (!SetUpRoots()) {
        m_result.errorText = QStringLiteral("The record tree is not ready.");
        fatal = true;
    }
    if (m_progress)
        m_progress->SetProgressText(QStringLiteral("Reading file..."));
    try {
        if (!fatal) {
            {
                // Continuation lines gather in a buffer per field, put into
                // the field once its lines end.
                CLoadBuffer::Batch batch;
                // About one node per line and a short text for most: the pools
                // take room for the whole file at once (what stays untouched
                // costs nothing).
                ReserveNodePool(quint64(stream.byteSize()) * 3, quint64(stream.byteSize()) * 2);
                ReadLines();
            }
            if (!m_result.probeStopped) {
                if (m_progress)
                    m_progress->SetProgressText(QStringLiteral("Linking records..."));
                GedcomStepMark("lines read");
                AssignIds();
                ResolveLinks();
                GedcomStepMark("links resolved");
                RewriteKeptPointers();
                if (!m_target)
                    TakeHeaderExtensions();
                if (!m_target)
                    for (int k = 0; k < kKinds; ++k)
                        RecordIdCounters::SetHighest(k, m_usedIds[k].Highest());
                FreeLinkState();
                GedcomStepMark("link state freed");
            }
            ReadHeaderInfo();
            if (!m_target)
                HeaderInfo() = GedcomHeaderInfo{m_result.headerSource, m_result.headerVersion};
            if (!m_result.probeStopped) {
                if (m_progress)
                    m_progress->SetProgressText(QStringLiteral("Checking records..."));
                RunRepairsAndPasses();
            }
        }
    } catch (const CancelLoad &) {
        m_result.cancelled = true;
        fatal = true;
        m_result.errorText = QStringLiteral("Loading was cancelled.");
    } catch (const std::bad_alloc &) {
        fatal = true;
        m_result.errorText = QStringLiteral("Not enough memory to load the file.");
    }

    // Problems the stream found on its own (bytes, NULs, a missing final line end).
    for (const GedcomProblem &p : stream.problems()) {
        if (p.kind == GedcomProblem::Kind::NoLevel || p.kind == GedcomProblem::Kind::LineCut ||
            p.kind == GedcomProblem::Kind::NoTag)
            continue;   // reported by the reader with what it did about them
        m_report.Warn(p.line, p.message());
    }

    if (fatal) {
        EmptyData();
        t_sharedListsFilled = false;
        m_result.status = 4;
    } else if (m_result.probeStopped) {
        EmptyData();
        t_sharedListsFilled = false;
        m_result.status = 0;
    } else {
        int records = m_result.recordCount();
        if (records == 0 && m_result.unknownRecords == 0) {
            m_result.status = 1;
            if (m_result.lineCount > 0)
                m_report.Error(0, QStringLiteral("No GEDCOM records were found."));
        } else if (m_report.CountOf(CLoadReport::Severity::Error) > 0) {
            m_result.status = 3;
        } else if (!m_sawTrailer) {
            m_result.status = 2;
        } else {
            m_result.status = 0;
        }
        if (!m_sawTrailer && m_result.status != 1)
            m_report.Warn(0, QStringLiteral("The file has no trailer record (it may have been cut off)."));
        if (m_result.duplicateIds && !m_options.duplicateIdMode)
            m_result.reReadRequest = true;
    }

    if (m_target) {
        m_target->unknownRecords = m_unknownRecords;
    } else {
        UnknownRecordStore() = m_unknownRecords;
        KindOrderStore() = fatal ? std::vector<int>() : m_kindOrder;
    }
    if (m_options.foreignFile)
        WordSplitStore() = QStringList(m_wordSplits.begin(), m_wordSplits.end());

    m_result.problemCount = m_report.Count();
    // A cancelled load leaves nothing behind, no report either.
    GedcomStepMark("passes");
    if (!m_report.IsEmpty() && !m_result.probeStopped && !m_result.cancelled && m_options.writeReport) {
        m_result.reportPath = m_report.WriteFile(path, m_options.reportFolder);
    }
    GedcomStepMark("report written");
    if (!m_result.probeStopped && !m_result.headerFile.isEmpty() && !m_target) {
        if (m_result.versionClass <= 2 && GetGedcomFileLoadSink().CheckFileMoved(path))
            m_result.oldMediaLinks = m_result.versionClass == 2;
    }

    RecordIdCounters::SetSuspended(oldSuspended);
    flags.changeTracking = oldTracking;
    return 0;
}

int ReadFromStream(GedcomStream &stream, const QString &path, const GedcomReadOptions &options,
                   GedcomReadResult *result, IGedcomProgress *progress, GedcomRootSet *target)
{
    // A value longer than the stream's buffer limit is read in parts, all kept.
    stream.setKeepLineRest(true);
    if (options.linePartLength > 0)
        stream.setHardLineLimit(options.linePartLength);
    GedcomReadResult local;
    GedcomReadResult &r = result ? *result : local;
    r = GedcomReadResult();
    GedcomReadOptions again;
    std::vector<SavedLine> lines;
    {
        Reader reader(options, r, progress, target);
        const int cause = reader.Run(stream, path);
        if (!reader.TakeRestart(&again, &lines))
            return cause;
    }
    // The header changed the options: what was read so far (the header and
    // the line after it) is read again with them, then the rest of the file.
    r = GedcomReadResult();
    Reader reader(again, r, progress, target, &lines);
    return reader.Run(stream, path);
}

} // namespace

namespace {

// Whether a general fact's TYPE text can name a custom fact type that shows
// (NamedCustomFactType finds one only in these maps).
bool HasShownCustomFactType(CSchema *schema, bool individual)
{
    if (!schema)
        return false;
    for (const bool event : {true, false}) {
        for (const CTypeNode *type : std::as_const(schema->FactMap(individual, event)))
            if (type && type->IsCustomFact() && !type->IsHidden())
                return true;
    }
    return false;
}

} // namespace

int AdoptCustomFactTypes()
{
    CSchema *schema = GetDataTreeSchema();
    int adopted = 0;
    for (const RecordKind kind : {RecordKind::Individual, RecordKind::Family}) {
        // Without such a type no fact can take one: the walk over every
        // record's facts (a million nodes in a large file) is spared.
        if (!HasShownCustomFactType(schema, kind == RecordKind::Individual))
            continue;
        CDataNode *root = CDataNode::GetRecordRoot(int(kind));
        for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record; record = record->GetNextSibling()) {
            for (CDataNode *fact = record->GetFirstChild(); fact; fact = fact->GetNextSibling()) {
                if (!GedcomReading::IsGeneralFactId(fact->GetTypeId()))
                    continue;
                CDataNode *named = fact->FindChild(TypeId::TYPE);
                if (!named || named->GetFirstChild())
                    continue;
                QString text;
                named->GetText(text);
                CTypeNode *custom =
                    GedcomReading::NamedCustomFactType(schema, kind == RecordKind::Individual, fact->GetTypeId(), text);
                if (!custom)
                    continue;
                fact->SetFieldType(custom);
                named->Unlink();
                delete named;
                ++adopted;
            }
        }
    }
    return adopted;
}

int GedcomReadResult::recordCount() const
{
    int n = 0;
    for (int c : recordCounts)
        n += c;
    return n;
}

GedcomRootSet::~GedcomRootSet()
{
    FreeSecondTree(*this, true);
}

void FreeSecondTree(GedcomRootSet &set, bool keep)
{
    Q_UNUSED(keep);
    DataTreeFlags &flags = GetDataTreeFlags();
    const bool old = flags.changeTracking;
    flags.changeTracking = false;
    for (CDataNode *&root : set.roots) {
        delete root;
        root = nullptr;
    }
    set.unknownRecords.clear();
    flags.changeTracking = old;
}

namespace {
std::atomic<GedcomStepHook> g_stepHook{nullptr};
} // namespace

void SetGedcomStepHook(GedcomStepHook hook)
{
    g_stepHook.store(hook);
}

bool GedcomStepHooked()
{
    return g_stepHook.load(std::memory_order_relaxed) != nullptr;
}

void GedcomStepMark(const char *step)
{
    if (GedcomStepHook hook = g_stepHook.load(std::memory_order_relaxed))
        hook(step);
}

int ReadGedcomFile(const QString &path, const GedcomReadOptions &options, GedcomReadResult *result,
                   IGedcomProgress *progress, GedcomRootSet *target)
{
    GedcomStream stream;
    stream.setByteLines(true);
    QString error;
    if (!stream.openRead(path, &error)) {
        const QFileInfo info(path);
        const UtFileErrorCause cause = !info.exists()    ? UtFileErrorCause::FileNotFound
                                       : info.isDir()    ? UtFileErrorCause::AccessDenied
                                       : info.isReadable() ? UtFileErrorCause::Generic
                                                           : UtFileErrorCause::AccessDenied;
        if (result) {
            *result = GedcomReadResult();
            result->cause = int(cause);
            result->status = 4;
            result->errorText = error;
        }
        return int(cause);
    }
    GedcomReading::t_sharedListsFilled = false;
    // A large file is read in parts on the walks' kept threads: they are
    // made while the header is read; the readers' blocks come from their
    // shared room.
    struct ScratchOpen
    {
        bool open = false;
        ~ScratchOpen()
        {
            if (open)
                GedcomReading::ReaderScratch::Get().Close();
        }
    } scratch;
    if (stream.byteSize() >= GedcomReading::kLargeFileBytes) {
        RecordChunks::WarmRunPoolAhead();
        GedcomReading::ReaderScratch::Get().Open();
        scratch.open = true;
    }
    const int cause = GedcomReading::ReadFromStream(stream, path, options, result, progress, target);
    if (!target && !GedcomReading::t_sharedListsFilled)
        FillAtomLists();
    EndNodePoolReserve();
    if (!options.keepRecordLists)
        RecordChunks::ForgetRecordLists();
    stream.close();
#if defined(__GLIBC__)
    // The threads that read parts of a large file and ran the load passes made
    // and freed their lists in heaps of their own, which keep freed pages
    // until told to give them back. That takes a second or more after a
    // large load: a thread of its own does it, so that the load goes on (and
    // hears Cancel) meanwhile; without a thread to be had it is done here.
    // The thread waits a moment first: while it gives a heap back it holds
    // that heap, and the program's own heap is the one the rest of the open
    // (the places from the facts' coordinates, the windows filled with what
    // was read) takes its memory from.
    if (stream.byteSize() >= GedcomReading::kLargeFileBytes) {
        try {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(GedcomReading::kTrimDelayMs));
                malloc_trim(0);
            }).detach();
        } catch (const std::system_error &) {
            malloc_trim(0);
        }
    }
#endif
    return cause;
}

void DropCancelledLoad(GedcomReadResult *result)
{
    DropRecordTree();
    GetDataTreeFlags().headerVariant = false;
    GedcomReading::WordSplitStore().clear();
    GedcomReading::t_sharedListsFilled = false;
    FillAtomLists();
    if (!result)
        return;
    if (!result->reportPath.isEmpty())
        QFile::remove(result->reportPath);
    result->reportPath.clear();
    result->status = 4;
    result->cancelled = true;
    result->errorText = QStringLiteral("Loading was cancelled.");
}

int ReadGedcomBytes(const QByteArray &bytes, const QString &path, const GedcomReadOptions &options,
                    GedcomReadResult *result, IGedcomProgress *progress, GedcomRootSet *target)
{
    GedcomStream stream;
    stream.setByteLines(true);
    stream.openReadBytes(bytes);
    GedcomReading::t_sharedListsFilled = false;
    const int cause = GedcomReading::ReadFromStream(stream, path, options, result, progress, target);
    if (!target && !GedcomReading::t_sharedListsFilled)
        FillAtomLists();
    EndNodePoolReserve();
    if (!options.keepRecordLists)
        RecordChunks::ForgetRecordLists();
    stream.close();
    return cause;
}

int ReadGedcomFile(const QString &path, const quint8 options[5], int *status, bool *duplicateIds,
                   bool *embeddedMedia, bool *blobs, QString *reportPath, IGedcomProgress *progress,
                   int *versionClass, QStringList *wordSplitCandidates)
{
    GedcomReadOptions o;
    if (options) {
        o.forImport = options[0] != 0;
        o.versionProbe = options[1] != 0;
        o.repairWordWrap = options[2] != 0;
        o.foreignFile = options[3] != 0;
        o.duplicateIdMode = options[4] != 0;
    }
    GedcomReadResult r;
    const int cause = ReadGedcomFile(path, o, &r, progress, nullptr);
    if (status)
        *status = r.status;
    if (duplicateIds)
        *duplicateIds = r.duplicateIds;
    if (embeddedMedia)
        *embeddedMedia = r.embeddedMedia;
    if (blobs)
        *blobs = r.blobs;
    if (reportPath)
        *reportPath = r.reportPath;
    if (versionClass)
        *versionClass = r.versionClass;
    if (wordSplitCandidates && o.foreignFile)
        *wordSplitCandidates = GedcomReading::WordSplitStore();
    return cause;
}

const GedcomHeaderInfo &GetLoadedGedcomHeader()
{
    return GedcomReading::HeaderInfo();
}

const QStringList &GedcomWordSplitCandidates()
{
    return GedcomReading::WordSplitStore();
}

QStringList &GedcomUnknownRecords()
{
    return GedcomReading::UnknownRecordStore();
}

const std::vector<int> &GedcomRecordKindOrder()
{
    return GedcomReading::KindOrderStore();
}

int GedcomVersionClass(const QString &source, const QString &version)
{
    if (source.trimmed().compare(QLatin1String(kGedcomProgramSource), Qt::CaseInsensitive) != 0)
        return 4;
    const QString v = version.trimmed();
    if (v.isEmpty())
        return 2;
    const QStringList parts = v.split(u'.');
    bool ok = false;
    const int major = parts.value(0).toInt(&ok);
    if (!ok)
        return 2;
    int minor = 0;
    if (parts.size() > 1) {
        // "7.0.12": only the first two numbers count.
        QString m = parts[1];
        qsizetype n = 0;
        while (n < m.size() && m[n].isDigit())
            ++n;
        minor = m.left(n).toInt();
    }
    if (major > kGedcomProgramMajor || (major == kGedcomProgramMajor && minor > kGedcomProgramMinor))
        return 3;
    if (major == kGedcomProgramMajor && minor == kGedcomProgramMinor)
        return 1;
    return 2;
}
