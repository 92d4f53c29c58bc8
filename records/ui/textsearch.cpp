#include "records/ui/textsearch.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/records/plarec.h"
#include "model/values/atomnode.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"
#include "query/qkresultset.h"
#include "richtext/kwttotext.h"
#include "richtext/kwtwriters.h"
#include "richtext/richlink.h"

#include <array>
#include <optional>
#include <type_traits>

namespace TextSearch {

namespace {

// Type ids grouped as the look-in boxes see them.
bool IsAddressType(int id)
{
    switch (id) {
    case 3002: case 3003: case 3004: case 3032: case 3040: case 3097: case 3119: return true;
    default: return false;
    }
}
bool IsNoteType(int id)
{
    return id == 3084 || id == 3085 || id == 3125 || id == 3171;
}
// Fields that Find always tests and Replace never changes.
bool IsFixedType(int id)
{
    return id == 3060 || id == 3132;
}
bool IsPlaceField(const CDataNode *node)
{
    const CDataNode *record = RecordOf(node);
    return !record || record->GetFieldType()->GetRecordKind() != 8;
}
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

QString Options::MatchingText() const
{
    QString text = wholeWord ? searchText.trimmed() : searchText;
    return matchCase ? text : text.toUpper();
}

Target FindTarget(CDataNode *node)
{
    Target t;
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type)
        return t;
    const int kind = type->GetValueKind();
    const int id = node->GetTypeId();
    t.textNode = node;
    if (type->IsAttribute()) {
        if (kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 17)
            t.box = FactValues;
        else
            t.textNode = nullptr;
        return t;
    }
    switch (kind) {
    case 1: case 2: case 3: case 6:
        if (IsAddressType(id))
            t.box = Addresses;
        else if (IsFixedType(id))
            t.box = Always;
        else if (id == 3078)
            t.box = Names;
        else if (IsNoteType(id))
            t.box = Notes;
        else
            t.box = OtherFields;
        return t;
    case 4:
        if (!IsPlaceField(node))
            break;
        t.box = Places;
        return t;
    case 5: case 7: case 8: case 9: case 10: case 11: case 19:
        t.box = OtherFields;
        return t;
    case 15: case 20:
        t.box = OtherFields;
        t.mode = TextMode::Display;
        return t;
    case 16:
        t.box = Names;
        t.mode = TextMode::DisplayThenValue;
        return t;
    case 22: {
        CDataNode *sub = node->GetFirstChild();
        const CTypeNode *subType = sub ? sub->GetFieldType() : nullptr;
        if (!subType)
            break;
        const int subKind = subType->GetValueKind();
        t.textNode = sub;
        if (subKind == 1 || subKind == 6 || subKind == 15) {
            t.box = OtherFields;
            t.mode = TextMode::Display;
        } else if (subKind == 4) {
            t.box = Places;
        } else if (subKind == 16) {
            t.box = Names;
            t.mode = TextMode::DisplayThenValue;
        } else {
            break;
        }
        return t;
    }
    default:
        break;
    }
    return Target();
}

Target ReplaceTarget(CDataNode *node)
{
    Target t;
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type)
        return t;
    const int kind = type->GetValueKind();
    const int id = node->GetTypeId();
    t.textNode = node;
    if (type->IsAttribute()) {
        if (kind == 1 || kind == 2 || kind == 3)
            t.box = FactValues;
        else
            t.textNode = nullptr;
        return t;
    }
    switch (kind) {
    case 1: case 2: case 3:
        if (IsFixedType(id))
            break;
        if (IsAddressType(id))
            t.box = Addresses;
        else if (id == 3078)
            t.box = Names;
        else if (IsNoteType(id))
            t.box = Notes;
        else
            t.box = OtherFields;
        return t;
    case 4:
        if (!IsPlaceField(node))
            break;
        t.box = Places;
        return t;
    case 16:
        t.box = Names;
        t.nameMode = true;
        return t;
    case 22: {
        CDataNode *sub = node->GetFirstChild();
        const CTypeNode *subType = sub ? sub->GetFieldType() : nullptr;
        if (!subType)
            break;
        const int subKind = subType->GetValueKind();
        t.textNode = sub;
        if (subKind == 1)
            t.box = OtherFields;
        else if (subKind == 4)
            t.box = Places;
        else if (subKind == 16) {
            t.box = Names;
            t.nameMode = true;
        } else
            break;
        return t;
    }
    default:
        break;
    }
    return Target();
}

bool IsWanted(const Target &target, unsigned lookIn)
{
    if (!target.textNode)
        return false;
    return target.box == Always || (target.box & lookIn) != 0;
}

QString ValueText(const CDataNode *node)
{
    if (!node)
        return QString();
    if (auto *edit = dynamic_cast<const CEditNode *>(node))
        return edit->GetValue();
    if (auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        return multi->GetValue();
    if (auto *plain = dynamic_cast<const CPlainTextNode *>(node))
        return plain->GetValue();
    return DisplayText(node);
}

QString DisplayText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out, 0);
    return out;
}

bool SetValueText(CDataNode *node, const QString &text)
{
    if (!node)
        return false;
    if (auto *edit = dynamic_cast<CEditNode *>(node))
        return edit->SetText(text) && edit->GetValue() == text;
    if (auto *multi = dynamic_cast<CEditMultiNode *>(node)) {
        multi->SetText(text);
        return multi->GetValue() == text;
    }
    // A place (a shared value) moves its use in the shared list.
    if (auto *atom = dynamic_cast<CAtomNode *>(node))
        return atom->SetAtomText(text);
    if (auto *plain = dynamic_cast<CPlainTextNode *>(node))
        return plain->SetText(text);
    return node->SetTextValue(text);
}

namespace {

bool IsAsciiText(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

inline char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// Position of the upper-case ASCII needle in the ASCII hay, letters compared
// upper-cased, at or after from; -1 when absent. (Qt's case-blind search folds
// every character through the full Unicode tables, which costs more than the
// rest of a Find together.)
int IndexOfAsciiUpper(QStringView hay, QStringView needle, int from)
{
    const qsizetype n = hay.size();
    const qsizetype m = needle.size();
    if (m == 0 || from < 0 || m > n - from)
        return -1;
    const char16_t *h = reinterpret_cast<const char16_t *>(hay.data());
    const char16_t *w = reinterpret_cast<const char16_t *>(needle.data());
    const char16_t first = w[0];
    for (qsizetype i = from; i + m <= n; ++i) {
        if (AsciiUpper(h[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < m && AsciiUpper(h[i + k]) == w[k])
            ++k;
        if (k == m)
            return int(i);
    }
    return -1;
}

// The search in hay (already in the case it is compared in, or ASCII with
// asciiBlind) with the word test of "Match whole word".
int FindIn(QStringView hay, const QString &matching, int from, bool asciiBlind, bool wholeWord)
{
    int pos = from;
    while (pos >= 0 && pos <= hay.size()) {
        const int at = asciiBlind ? IndexOfAsciiUpper(hay, matching, pos) : int(hay.indexOf(matching, pos));
        if (at < 0)
            return -1;
        if (!wholeWord)
            return at;
        const int end = at + int(matching.size());
        const bool before = at == 0 || !IsWordChar(hay.at(at - 1));
        const bool after = end >= hay.size() || !IsWordChar(hay.at(end));
        if (before && after)
            return at;
        // On to the next place that could start a word.
        pos = -1;
        for (int i = at + 1; i < hay.size(); ++i)
            if (!IsWordChar(hay.at(i))) {
                pos = i;
                break;
            }
    }
    return -1;
}

} // namespace

int FindMatch(const QString &text, const QString &matching, int from, bool matchCase, bool wholeWord)
{
    if (matching.isEmpty())
        return -1;
    if (matchCase)
        return FindIn(text, matching, from, false, wholeWord);
    // Plain ASCII upper-cases letter for letter, so a case-blind search in
    // the text itself finds what a search in its upper-cased copy would, at
    // the same places and without the copy (most fields of most files).
    if (IsAsciiText(matching) && IsAsciiText(text))
        return FindIn(text, matching, from, true, wholeWord);
    const QString upper = text.toUpper();
    return FindIn(upper, matching, from, false, wholeWord);
}

namespace {

// Whether the upper case of a character outside ASCII holds an ASCII one
// ("\u00DF" is "SS", a dotless i "I", the "fi" ligature "FI"); surrogates
// count as such. Worked out from the tables QString::toUpper uses, once per
// character met (user-interface thread only, as the whole search).
bool UpperHasAscii(char16_t c)
{
    static std::array<quint8, 0x10000> known{};   // 0 not yet, 1 no, 2 yes
    quint8 &state = known[c];
    if (!state) {
        bool ascii = QChar::isSurrogate(c);
        if (!ascii) {
            const QString upper = QString(QChar(c)).toUpper();
            for (const QChar u : upper)
                ascii = ascii || u.unicode() < 0x80;
        }
        state = ascii ? 2 : 1;
    }
    return state == 2;
}

bool IsAsciiWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A case-blind search for the upper-case ASCII matching in a text kept as
// Latin-1 or UTF-16, without the text's upper-cased copy: 1 found, 0 not,
// -1 when the answer needs that copy after all. Outside ASCII only a
// character whose upper case holds an ASCII one could take part in a match;
// a text without one compares its ASCII letters upper-cased and its other
// characters as never equal, which finds a match exactly when the search in
// the upper-cased copy does. "Match whole word" looks at the neighbours in
// the copy, so it is answered here for ASCII texts only.
template <typename Char>
int AsciiBlindContains(const Char *hay, qsizetype n, QStringView matching, bool wholeWord)
{
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = char16_t(hay[i]);
        if (c >= 0x80) {
            if (UpperHasAscii(c))
                return -1;
            ascii = false;
        }
    }
    if (wholeWord && !ascii)
        return -1;
    const qsizetype m = matching.size();
    const char16_t *w = matching.utf16();
    qsizetype pos = 0;
    while (pos >= 0 && pos + m <= n) {
        qsizetype at = -1;
        for (qsizetype i = pos; i + m <= n; ++i) {
            qsizetype k = 0;
            while (k < m && AsciiUpper(char16_t(hay[i + k])) == w[k])
                ++k;
            if (k == m) {
                at = i;
                break;
            }
        }
        if (at < 0)
            return 0;
        if (!wholeWord)
            return 1;
        const qsizetype end = at + m;
        const bool before = at == 0 || !IsAsciiWordChar(char16_t(hay[at - 1]));
        const bool after = end >= n || !IsAsciiWordChar(char16_t(hay[end]));
        if (before && after)
            return 1;
        // On to the next place that could start a word (as FindIn).
        pos = -1;
        for (qsizetype i = at + 1; i < n; ++i)
            if (!IsAsciiWordChar(char16_t(hay[i]))) {
                pos = i;
                break;
            }
    }
    return 0;
}

// The test of a stored text where it is kept: 1 match, 0 none, -1 when the
// text must be made into a string and tested as FindMatch does.
int TestStoredText(QAnyStringView text, const QString &matching, const Options &options)
{
    if (matching.isEmpty())
        return 0;
    const bool asciiNeedle = IsAsciiText(matching);
    return text.visit([&](auto view) -> int {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            if (options.matchCase)
                return FindIn(view, matching, 0, false, options.wholeWord) >= 0 ? 1 : 0;
            if (!asciiNeedle)
                return -1;
            return AsciiBlindContains(view.utf16(), view.size(), matching, options.wholeWord);
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            if (options.matchCase || !asciiNeedle)
                return -1;
            return AsciiBlindContains(reinterpret_cast<const uchar *>(view.data()), view.size(), matching,
                                      options.wholeWord);
        } else {
            return -1;
        }
    });
}

// The stored value of the classes ValueText reads without a copy, in its order.
std::optional<QAnyStringView> StoredValue(const CDataNode *node)
{
    if (auto *edit = dynamic_cast<const CEditNode *>(node))
        return edit->ValueView();
    if (auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        return multi->ValueView();
    if (auto *plain = dynamic_cast<const CPlainTextNode *>(node))
        return plain->ValueView();
    return std::nullopt;
}

bool ValueMatches(const CDataNode *node, const QString &matching, const Options &options)
{
    if (const std::optional<QAnyStringView> stored = StoredValue(node)) {
        const int r = TestStoredText(*stored, matching, options);
        if (r >= 0)
            return r == 1;
    }
    return FindMatch(ValueText(node), matching, 0, options.matchCase, options.wholeWord) >= 0;
}

} // namespace

bool FieldMatches(const Target &target, const QString &matching, const Options &options)
{
    if (!target.textNode)
        return false;
    auto test = [&](const QString &text) {
        return FindMatch(text, matching, 0, options.matchCase, options.wholeWord) >= 0;
    };
    switch (target.mode) {
    case TextMode::Value:
        return ValueMatches(target.textNode, matching, options);
    case TextMode::Display:
        return test(DisplayText(target.textNode));
    case TextMode::DisplayThenValue:
        return test(DisplayText(target.textNode)) || ValueMatches(target.textNode, matching, options);
    }
    return false;
}


bool FindWalk(const Options &options, const std::function<void(CDataNode *)> &found,
              const std::function<bool(int)> &afterRecord)
{
    const QString matching = options.MatchingText();
    const int last = LastKindSearched(options.extended);
    int visited = 0;
    for (int kind = 0; kind <= last; ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        if (!root)
            continue;
        for (CDataNode *record = root->GetFirstChild(); record; record = record->GetNextSibling()) {
            for (CDataNode *node = record; node;) {
                const Target target = FindTarget(node);
                if (IsWanted(target, options.lookIn) && FieldMatches(target, matching, options))
                    found(node);
                CDataNode *next = node->NextInTree(true);
                node = (next && next != record && next->IsDescendantOf(record)) ? next : nullptr;
            }
            ++visited;
            if (afterRecord && !afterRecord(visited))
                return false;
        }
    }
    return true;
}

PumpPacer::PumpPacer(int intervalMs) : m_interval(intervalMs)
{
    m_clock.start();
}

bool PumpPacer::Due()
{
    const qint64 now = m_clock.elapsed();
    if (now < m_next)
        return false;
    m_next = now + m_interval;
    return true;
}

bool IsRichTextField(const CDataNode *node)
{
    if (!dynamic_cast<const CEditMultiNode *>(node))
        return false;
    const CDataNode *marker = node->FindChild(kRichMarkerType);
    QString text;
    return marker && IsRichMarkerText(marker->GetText(text));
}

int LastKindSearched(bool extended)
{
    return extended ? 10 : 9;
}

int CountRecords(bool extended)
{
    int count = 0;
    for (int kind = 0; kind <= LastKindSearched(extended); ++kind)
        count += CDataNode::GetRecordCount(kind);
    return count;
}

CQkResultSetColumn *AddResultColumn(CQkResultSet &set, const char *heading, int type, int width)
{
    auto *column = new CQkResultSetColumn;
    column->heading = QString::fromLatin1(heading);
    column->SetType(type, 0, 100);
    column->width = width;
    set.AddColumn(column);
    return column;
}

CDataNode *RecordOf(const CDataNode *node)
{
    for (const CDataNode *n = node; n; n = n->GetParent())
        if (n->IsRecord())
            return const_cast<CDataNode *>(n);
    return nullptr;
}

bool IsGone(const CDataNode *node)
{
    for (const CDataNode *n = node; n; n = n->GetParent())
        if (n->IsDeleted())
            return true;
    return false;
}

QString FieldTypeText(const CDataNode *node)
{
    CDataRefPath path;
    path.SetFromNode(node);
    QString text;
    path.GetText(text);
    if (text.isEmpty())
        path.GetCodeText(text);
    return text;
}

} // namespace TextSearch

using namespace TextSearch;

CTextReplaceRun::CTextReplaceRun(const Options &options, const QString &replaceText)
    : m_options(options), m_matching(options.MatchingText()), m_replace(replaceText),
      m_items(std::make_unique<CQkResultSetColumn>()), m_texts(std::make_unique<CQkResultSetColumn>())
{
    m_items->SetType(CQkResultSetColumn::Items, 0, 100);
    m_texts->SetType(CQkResultSetColumn::Texts, 0, 100);
}

CTextReplaceRun::~CTextReplaceRun() = default;

int CTextReplaceRun::ChangedFields() const
{
    return m_items ? m_items->ValueCount() : 0;
}

void CTextReplaceRun::TakeColumns(std::unique_ptr<CQkResultSetColumn> *items,
                                  std::unique_ptr<CQkResultSetColumn> *texts)
{
    *items = std::move(m_items);
    *texts = std::move(m_texts);
}

bool CTextReplaceRun::Run()
{
    for (int kind = 0; kind <= LastKindSearched(false) && !m_cancelled; ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        if (!root)
            continue;
        for (CDataNode *record = root->GetFirstChild(); record && !m_cancelled;) {
            CDataNode *next = record->GetNextSibling();
            for (CDataNode *node = record; node && !m_cancelled;) {
                const Target target = ReplaceTarget(node);
                if (IsWanted(target, m_options.lookIn))
                    ReplaceInField(node, target);
                CDataNode *after = node->NextInTree(true);
                node = (after && after->IsDescendantOf(record) && after != record) ? after : nullptr;
            }
            ++m_visited;
            if (m_afterRecord)
                m_afterRecord(m_visited);
            record = next;
        }
    }
    // The Place records follow the places renamed so far (a cancelled run
    // keeps what it replaced).
    m_placesFollowed = FollowPlaceRenames(m_placeRenames);
    return !m_cancelled;
}

bool CTextReplaceRun::ConfirmMatch(CDataNode *shown, const QString &text, int pos, bool *replace)
{
    *replace = true;
    if (!m_confirmOn || !m_confirm)
        return true;
    switch (m_confirm(shown, text, pos, int(m_matching.size()))) {
    case Answer::Replace: return true;
    case Answer::ReplaceAll: m_confirmOn = false; return true;
    case Answer::Skip: *replace = false; return true;
    case Answer::Cancel: m_cancelled = true; *replace = false; return false;
    }
    return true;
}

void CTextReplaceRun::NoteChanged(CDataNode *shown, const QString &before)
{
    m_items->AddItem(shown);
    m_texts->AddText(before);
}

void CTextReplaceRun::ReplaceInField(CDataNode *field, const Target &target)
{
    if (!target.textNode)
        return;
    if (IsRichTextField(target.textNode))
        ReplaceRich(field, target.textNode);
    else
        ReplacePlain(field, target);
}

void CTextReplaceRun::ReplacePlain(CDataNode *shown, const Target &target)
{
    CDataNode *node = target.textNode;
    QString working = ValueText(node);
    const QString original = working;
    bool changed = false;
    int pos = 0;
    while (!m_cancelled) {
        const QString text = target.nameMode ? working : ValueText(node);
        const int at = FindMatch(text, m_matching, pos, m_options.matchCase, m_options.wholeWord);
        if (at < 0)
            break;
        bool replace = true;
        if (!ConfirmMatch(shown, text, at, &replace))
            break;
        if (!replace) {
            pos = at + int(m_matching.size());
            continue;
        }
        QString next = text;
        next.replace(at, m_matching.size(), m_replace);
        if (target.nameMode) {
            working = next;
        } else if (!SetValueText(node, next)) {
            break;   // the field keeps its value; nothing counted
        }
        ++m_replacements;
        if (!changed)
            NoteChanged(shown, original);
        changed = true;
        pos = at + int(m_replace.size());
    }
    if (target.nameMode && changed)
        SetValueText(node, working);
    if (changed && target.box == Places)
        m_placeRenames.append({original, ValueText(node)});
}

void CTextReplaceRun::ReplaceRich(CDataNode *shown, CDataNode *field)
{
    auto *multi = dynamic_cast<CEditMultiNode *>(field);
    if (!multi)
        return;
    QString encoded = m_replace;
    KwtEncodeString(encoded);
    bool changed = false;
    int from = 0;
    while (!m_cancelled) {
        const QString markup = multi->GetValue();
        CKwtToText search;
        search.SetSearch(m_options.wholeWord ? m_options.searchText.trimmed() : m_options.searchText,
                         m_options.matchCase, m_options.wholeWord);
        search.searchFrom = from;
        search.Convert(markup, field);
        if (!search.found)
            break;
        CKwtToText plain;
        plain.Convert(markup, field);
        const QString plainText = plain.Output();
        bool replace = true;
        if (!ConfirmMatch(shown, plainText, search.matchPlainStart, &replace))
            break;
        if (!replace) {
            from = search.matchEnd;
            continue;
        }
        QString tags;
        ExtractKwtTags(markup, search.matchStart, search.matchEnd, tags);
        const QString next = markup.left(search.matchStart) + encoded + tags + markup.mid(search.matchEnd);
        multi->SetText(next);
        if (multi->GetValue() != next)
            break;
        ++m_replacements;
        if (!changed)
            NoteChanged(shown, plainText);
        changed = true;
        from = search.matchStart + int(encoded.size());
    }
}

QString ReplaceSummaryText(int replacements, int fields)
{
    QString text = QStringLiteral("%1 replacement%2 ha%3 been made")
                       .arg(replacements)
                       .arg(replacements == 1 ? QString() : QStringLiteral("s"))
                       .arg(replacements == 1 ? QStringLiteral("s") : QStringLiteral("ve"));
    if (replacements == 0)
        return text;
    if (replacements >= 2)
        text += QStringLiteral(" in %1 field%2").arg(fields).arg(fields == 1 ? QString() : QStringLiteral("s"));
    text += QStringLiteral(".  Do you wish to view the replacement%1 in the Results Window?")
                .arg(replacements == 1 ? QString() : QStringLiteral("s"));
    return text;
}
