#include "model/values/namenode.h"

#include "core/utstring.h"
#include "model/values/valueeditor.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <QRegularExpression>

namespace {

constexpr int kFormLimit = 513;      // 512 characters and the terminator
constexpr int kCompareBuffer = 121;  // forms compared in sorting

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString TrimRightBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && IsBlank(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString TrimLeftBlanks(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && IsBlank(text.at(start)))
        ++start;
    return text.mid(start);
}

QString TrimBlanks(const QString &text)
{
    return TrimLeftBlanks(TrimRightBlanks(text));
}

// True when the name ends with a well-formed surname ("... /Oakes/"): the last
// two slashes enclose a surname with no blank inside its ends, the opening one
// starts the text or follows a blank. Slashes before it are then part of the
// given names ("Hugh (4th/5th Baron) /Oakes/"), not a surname of their own.
bool EndsWithWellFormedSurname(const QString &name)
{
    const QString t = name.trimmed();
    if (t.size() < 3 || t.back() != u'/')
        return false;
    const qsizetype open = t.lastIndexOf(u'/', t.size() - 2);
    if (open < 0 || open + 1 >= t.size() - 1)
        return false;
    if (open > 0 && t[open - 1] != u' ')
        return false;
    return !t[open + 1].isSpace() && !t[t.size() - 2].isSpace() && t.indexOf(u'/') < open;
}

// The stored name cut at its slashes.
struct NameSplit
{
    explicit NameSplit(const QString &name) : text(name)
    {
        open = text.indexOf(u'/');
        if (open >= 0)
            close = text.indexOf(u'/', open + 1);
        // "Hugh (4th/5th Baron) /Oakes/": the surname is the well-formed one at
        // the end; slashes before it are part of the given names.
        if (close >= 0 && text.indexOf(u'/', close + 1) >= 0) {
            if (EndsWithWellFormedSurname(text)) {
                const qsizetype end = TrimRightBlanks(text).size();
                close = text.lastIndexOf(u'/', end - 1);
                open = text.lastIndexOf(u'/', close - 1);
            } else {
                // "Chalpaidis /(Alpaide / Alpais)/ de Bruyeres", kept as read:
                // the slashes between the first and the last are the surname's.
                close = text.lastIndexOf(u'/');
            }
        }
        if (open < 0) {
            // The last word stands for the surname.
            const QString t = TrimRightBlanks(text);
            lastWordStart = t.size();
            while (lastWordStart > 0 && !IsBlank(t.at(lastWordStart - 1)))
                --lastWordStart;
            lastWordEnd = t.size();
        }
    }

    bool HasSlashes() const { return open >= 0; }
    bool HasCompleteSurname() const { return open >= 0 && close >= 0; }

    QString Surname() const
    {
        if (open >= 0) {
            const qsizetype end = close >= 0 ? close : text.size();
            return text.mid(open + 1, end - open - 1);
        }
        return text.mid(lastWordStart, lastWordEnd - lastWordStart);
    }
    // The text before the surname (with its blank).
    QString Before() const { return open >= 0 ? text.left(open) : text.left(lastWordStart); }
    // The text after the closing slash, as it stands.
    QString After() const { return close >= 0 ? text.mid(close + 1) : QString(); }

    QString text;
    qsizetype open = -1;
    qsizetype close = -1;
    qsizetype lastWordStart = 0;
    qsizetype lastWordEnd = 0;
};

// The name-part sub-fields that repeat a span of the name's value.
constexpr int kGivenPartTypeId = 3063;           // GIVN
constexpr int kSurnamePartTypeId = 3123;         // SURN
constexpr int kSurnamePrefixPartTypeId = 3117;   // SPFX

// A name part's words for comparing (parts may list their pieces with commas).
QString NamePartWords(const QString &text)
{
    QString t = text;
    t.replace(u',', u' ');
    return t.simplified();
}

// Whether the words of lead open the words of text.
bool NamePartLeads(const QString &text, const QString &lead)
{
    if (lead.isEmpty() || !text.startsWith(lead, Qt::CaseInsensitive))
        return false;
    return text.size() == lead.size() || text.at(lead.size()) == u' ';
}

// Whether every word of part is a word of span.
bool NamePartWithin(const QString &part, const QString &span)
{
    if (part.isEmpty())
        return false;
    const QStringList words = span.split(u' ', Qt::SkipEmptyParts);
    for (const QString &w : part.split(u' ', Qt::SkipEmptyParts)) {
        if (!words.contains(w, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// The spans of a name value that the part sub-fields repeat: the given names
// (before the surname, less a leading name prefix), the surname (less a
// leading surname prefix) and the suffix (after the surname).
struct NamePartSpans
{
    QString given, surname, suffix;
};

NamePartSpans NamePartSpansOf(const QString &value, const QString &prefix, const QString &surnamePrefix)
{
    const NameSplit n(value);
    NamePartSpans s{NamePartWords(n.Before()), NamePartWords(n.Surname()), NamePartWords(n.After())};
    if (NamePartLeads(s.given, prefix))
        s.given = s.given.mid(prefix.size()).trimmed();
    if (NamePartLeads(s.surname, surnamePrefix))
        s.surname = s.surname.mid(surnamePrefix.size()).trimmed();
    return s;
}

QString NamePartText(const CDataNode *part)
{
    QString text;
    if (part)
        part->GetDisplayText(text, 0);
    return NamePartWords(text);
}

int SoundexDigit(QChar c)
{
    static const char kDigits[] = "01230120022455012623010202";
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? kDigits[u - u'A'] - '0' : -1;
}

} // namespace

QString NameSoundex(const QString &surname)
{
    QString folded;
    folded.reserve(surname.size());
    for (QChar c : surname)
        folded += UtFoldAccent(c).toUpper();
    qsizetype i = 0;
    while (i < folded.size() && SoundexDigit(folded.at(i)) < 0)
        ++i;
    if (i >= folded.size())
        return QString();
    QString code(folded.at(i));
    int previous = -1;   // the first letter's own digit does not count
    for (++i; i < folded.size() && code.size() < 4; ++i) {
        const int digit = SoundexDigit(folded.at(i));
        if (digit < 0)
            continue;
        if (digit != previous && digit != 0)
            code += QChar(u'0' + digit);
        previous = digit;
    }
    while (code.size() < 4)
        code += u'0';
    return code;
}

// ---------------------------------------------------------------------------
// CNameNode

const QString &CNameNode::UnnamedText()
{
    static const QString text = QStringLiteral("[unnamed person]");
    return text;
}

void CNameNode::ResolveUsedType(const CTypeNode *individualType)
{
    s_usedType = individualType ? individualType->FindByPath(QStringLiteral("NAME._USED")) : nullptr;
}

bool CNameNode::SetText(const QString &text)
{
    CValueEdit bracket;
    const QString old = GetValue();
    CUndoLog::RecordNodeEdit(this);
    MarkChanged();
    QString t = text.trimmed();
    if (UtIsNameUntidy(t))
        UtNormaliseNameSlashes(t, 1);
    m_value.Set(t);
    FollowNameParts(old);
    return true;
}

void CNameNode::FollowNameParts(const QString &oldValue)
{
    const QString value = GetValue();
    if (value == oldValue)
        return;
    CDataNode *prefixPart = FindChild(kPrefixTypeId);
    CDataNode *surnamePrefixPart = FindChild(kSurnamePrefixPartTypeId);
    QString prefix = NamePartText(prefixPart);
    QString surnamePrefix = NamePartText(surnamePrefixPart);
    const NamePartSpans before = NamePartSpansOf(oldValue, prefix, surnamePrefix);

    // A prefix that led its span in the old name and leads it no more goes; a
    // prefix kept only in its sub-field is left alone.
    const NameSplit newSplit(value);
    const NameSplit oldSplit(oldValue);
    if (prefixPart && NamePartLeads(NamePartWords(oldSplit.Before()), prefix)
        && !NamePartLeads(NamePartWords(newSplit.Before()), prefix)) {
        DeleteChild(prefixPart);
        prefix.clear();
    }
    if (surnamePrefixPart && NamePartLeads(NamePartWords(oldSplit.Surname()), surnamePrefix)
        && !NamePartLeads(NamePartWords(newSplit.Surname()), surnamePrefix)) {
        DeleteChild(surnamePrefixPart);
        surnamePrefix.clear();
    }
    const NamePartSpans after = NamePartSpansOf(value, prefix, surnamePrefix);

    // A part that repeated its span follows it (and goes when the span is now
    // empty); one that agreed with the old span in part goes when it no longer
    // agrees; one that never agreed is data of its own and stays.
    const auto follow = [this](int typeId, const QString &oldSpan, const QString &newSpan) {
        QList<CDataNode *> parts;
        for (CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == typeId && !c->IsDeleted())
                parts.append(c);
        for (CDataNode *part : parts) {
            const QString words = NamePartText(part);
            if (words.isEmpty() || words.compare(newSpan, Qt::CaseInsensitive) == 0)
                continue;
            if (words.compare(oldSpan, Qt::CaseInsensitive) == 0) {
                if (newSpan.isEmpty())
                    DeleteChild(part);
                else
                    part->SetTextValue(newSpan);
            } else if (NamePartWithin(words, oldSpan) && !NamePartWithin(words, newSpan)) {
                DeleteChild(part);
            }
        }
    };
    follow(kGivenPartTypeId, before.given, after.given);
    follow(kSurnamePartTypeId, before.surname, after.surname);
    follow(kSuffixTypeId, before.suffix, after.suffix);
}


namespace {

// The last name read on this thread as the file spells it: its continuation
// lines follow it directly (readers run on several threads).
struct ReadName
{
    const CNameNode *node = nullptr;
    QString text;
};
thread_local ReadName t_readName;

QString TidyReadName(QString t)
{
    // A name with more than two slashes is kept as read: tidying would turn
    // slashes of its text into blanks, and the file would not come back.
    if (UtIsNameUntidy(t) && t.count(u'/') <= 2)
        UtNormaliseNameSlashes(t, 0);
    return t;
}

} // namespace

bool CNameNode::SetFromGedcomValue(const QString &value)
{
    t_readName.node = this;
    t_readName.text = value;
    return CEditNode::SetFromGedcomValue(TidyReadName(value));
}

bool CNameNode::ReadTidyGedcomBytes(QByteArrayView value)
{
    // UtIsNameUntidy's rules, on the bytes: a name it calls tidy is kept
    // as read by TidyReadName.
    const qsizetype n = value.size();
    if (n == 0)
        return false;
    const char *c = value.data();
    const auto blankOrTab = [](char ch) { return ch == ' ' || ch == '\t'; };
    if (blankOrTab(c[0]) || c[n - 1] == ' ')
        return false;
    qsizetype s1 = -1;
    qsizetype s2 = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = c[i];
        if (ch == '\t' || (ch == ' ' && i + 1 < n && c[i + 1] == ' '))
            return false;
        if (ch == '/') {
            if (s1 < 0)
                s1 = i;
            else if (s2 < 0)
                s2 = i;
            else
                return false;   // a third slash
        }
    }
    if (s2 < 0 || (s1 > 0 && c[s1 - 1] != ' ') || (s1 + 1 < n && blankOrTab(c[s1 + 1])) || blankOrTab(c[s2 - 1]) ||
        (s2 + 1 < n && !blankOrTab(c[s2 + 1])))
        return false;
    t_readName.node = this;
    t_readName.text.resize(n);
    char16_t *w = reinterpret_cast<char16_t *>(t_readName.text.data());
    for (qsizetype i = 0; i < n; ++i)
        w[i] = char16_t(uchar(c[i]));
    AssignGedcomBytes(value);
    return true;
}

bool CNameNode::AppendContinuation(const QString &value, int kind)
{
    // Only the name whose line was just read (the node as it holds it).
    if (t_readName.node != this || GetValue() != TidyReadName(t_readName.text))
        return CEditNode::AppendContinuation(value, kind);
    // A single-line field holds no line break: CONT joins with a blank.
    t_readName.text += kind == 2 ? u' ' + value : value;
    return CEditNode::SetFromGedcomValue(TidyReadName(t_readName.text));
}

bool CNameNode::HasUnsplitSlashes(const QString &name)
{
    return name.count(u'/') > 2 && !EndsWithWellFormedSurname(name);
}

CDataCtl *CNameNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                  CDataCtlSink *sink)
{
    // The control takes the font when it is made (the factory gets it).
    return ValueNode::CreateLoadedEditor(this, rect, parent, controlId, font, sink,
                                         [](CValueEditor *editor) { editor->SelectAll(); });
}

bool CNameNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (!editor)
        return false;
    if (editor->IsBusy())
        return true;
    if (!toNode) {
        editor->LoadFromNode(this);
        return true;
    }
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        text = text.trimmed();
        if (!text.isEmpty() && UtIsNameUntidy(text))
            UtNormaliseNameSlashes(text, 1);
        if (text != GetValue()) {
            // The name and the parts that follow it are one undo step.
            CValueEdit bracket;
            const QString old = GetValue();
            CUndoLog::RecordNodeEdit(this);
            m_value.Set(text);
            FollowNameParts(old);
            CValueEdit::FinishEditorSave(this, editor, commit, true);
        }
        if (editor->TakeRedisplayRequest() && surnameSlashes != 0)
            GetIdleCommandSink().SetPendingIdleCommand(14);
        editor->ClearModified();
        return true;
    } catch (...) {
        return false;
    }
}

QString &CNameNode::GetText(QString &out) const
{
    out = GetValue();
    return out;
}

int CNameNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    out += GetFullText(kFormLimit, false, true);
    return int(out.size());
}

bool CNameNode::SupportsFormat(int code) const
{
    return (code >= kNameSurname && code <= kNameSoundex) || CEditNode::SupportsFormat(code);
}

int CNameNode::GetFieldText(QString &out, int size, int format) const
{
    out = GetForm(format, size, false);
    return int(out.size());
}

QString CNameNode::SubFieldText(int typeId) const
{
    const CDataNode *child = FindChild(typeId);
    QString text;
    if (child)
        child->GetDisplayText(text, 0);
    return text;
}

QString CNameNode::UsedNameText() const
{
    for (const CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling()) {
        const CTypeNode *t = c->GetFieldType();
        if (!t)
            continue;
        if (s_usedType ? (t == s_usedType || t->Target() == s_usedType->Target())
                       : t->Tag() == QLatin1String("_USED")) {
            QString text;
            c->GetDisplayText(text, 0);
            if (!text.isEmpty())
                return text;
        }
    }
    return QString();
}

QString CNameNode::GetSurname() const
{
    return NameSplit(GetValue()).Surname();
}

QString CNameNode::GetSurnameBuf(int size) const
{
    return ValueNode::CutToBuffer(GetSurname(), size);
}

QString CNameNode::GetGivenName(int size, bool ignoreUsed) const
{
    if (!ignoreUsed) {
        const QString used = UsedNameText();
        if (!used.isEmpty())
            return ValueNode::CutToBuffer(used, size);
    }
    const NameSplit n(GetValue());
    if (!n.HasSlashes()) {
        // One word without slashes is the surname.
        if (TrimLeftBlanks(n.Before()).isEmpty())
            return QString();
    }
    return ValueNode::CutToBuffer(GetForm(kNameFirst, size), size);
}

QString CNameNode::GetGivenPart(int size, bool dropFirst) const
{
    return GetForm(dropFirst ? kNameMiddle : kNameGivenAll, size);
}

QString CNameNode::GetFullText(int size, bool keepCase, bool unnamed) const
{
    const QString value = GetValue();
    if (value.isEmpty()) {
        if (unnamed && UnnamedText().size() <= size - 1)
            return UnnamedText();
        return QString();
    }
    const NameSplit n(value);
    QString out;
    if (n.HasSlashes()) {
        // Before + surname + After (NameSplit's parts) in one string.
        const QStringView v(value);
        const qsizetype end = n.close >= 0 ? n.close : v.size();
        const QStringView surname = v.mid(n.open + 1, end - n.open - 1);
        out.reserve(v.size());
        out += v.left(n.open);
        if (UpperCaseSurname(keepCase))
            out += surname.toString().toUpper();
        else
            out += surname;
        if (n.close >= 0)
            out += v.mid(n.close + 1);
    } else {
        out = value;
    }
    return ValueNode::CutToBuffer(TrimRightBlanks(out), size);
}

QString CNameNode::GetForm(int code, int size, bool keepCase) const
{
    if (size <= 1)
        return QString();
    if (code < 1 || code == kNameFull)
        return GetFullText(size, keepCase, true);
    const QString value = GetValue();
    const NameSplit n(value);
    switch (code) {
    case kNameSurname: {
        const QString s = n.Surname();
        return ValueNode::CutToBuffer(UpperCaseSurname(keepCase) ? s.toUpper() : s, size);
    }
    case kNameFirst: {
        // The first word of the name, or, when the name starts with its
        // surname ("/Smith/ John Paul"), the first word after the surname.
        const qsizetype lead = value.size() - TrimLeftBlanks(value).size();
        QString t;
        if (n.HasSlashes() && n.open == lead)
            t = n.close >= 0 ? TrimLeftBlanks(n.After()) : QString();
        else
            t = TrimLeftBlanks(value);
        qsizetype end = 0;
        while (end < t.size() && !IsBlank(t.at(end)) && t.at(end) != u'/')
            ++end;
        return ValueNode::CutToBuffer(t.left(end), size);
    }
    case kNameGiven:
        return GetGivenName(size, false);
    case kNameGivenAll:
    case kNameMiddle: {
        // Everything but the surname: the text before it and the text after
        // it, joined by one blank.
        const QString before = TrimBlanks(n.Before());
        const QString after = TrimBlanks(n.After());
        QString all = before.isEmpty() || after.isEmpty() ? before + after : before + u' ' + after;
        if (code == kNameMiddle) {
            qsizetype i = 0;
            while (i < all.size() && !IsBlank(all.at(i)))
                ++i;
            all = TrimLeftBlanks(all.mid(i));
        }
        return ValueNode::CutToBuffer(all, size);
    }
    case kNameSurnameFirst: {
        // "SMITH, John  Jr": the texts before and after the surname as they
        // stand ("SMITH, John Paul" for a name written surname first).
        const QString s = n.Surname();
        QString out = UpperCaseSurname(keepCase) ? s.toUpper() : s;
        const QString before = n.Before();
        const QString rest = TrimBlanks(before).isEmpty() ? TrimLeftBlanks(n.After()) : before + n.After();
        if (!TrimBlanks(rest).isEmpty()) {
            // A given name alone takes no comma before it.
            if (!out.isEmpty() && size - 1 - out.size() > 2)
                out += QStringLiteral(", ");
            out += rest;
        }
        return ValueNode::CutToBuffer(TrimRightBlanks(out), size);
    }
    case kNamePreferred: {
        const QString given = GetGivenName(size, false);
        if (size - 1 - given.size() <= 2)
            return QString();
        return ValueNode::CutToBuffer(given + u' ' + GetForm(kNameSurname, size, keepCase), size);
    }
    case kNameAdorned:
    case kNamePrefixed:
    case kNameSuffixed:
    case kNameAdornedFull:
    case kNamePrefixedFull:
    case kNameSuffixedFull:
        return Adorn(code, size, keepCase);
    case kNameStored:
        return ValueNode::CutToBuffer(value, size);
    case kNameSoundex:
        if (size < 5)
            return QString();
        return NameSoundex(n.Surname());
    default:
        return QString();
    }
}

QString CNameNode::Adorn(int code, int size, bool keepCase) const
{
    QString out;
    const bool preferred = code == kNameAdorned || code == kNamePrefixed || code == kNameSuffixed;
    // The full forms show the name's own text: a prefix or suffix that the
    // value already holds (GEDCOM's "Lt. Joseph /Allen/ jr." with NPFX "Lt."
    // and NSFX "jr.") is not added a second time.
    const QString full = preferred ? QString() : NamePartWords(GetFullText(kFormLimit, true, false));
    QString prefix = SubFieldText(kPrefixTypeId);
    if (!preferred && NamePartLeads(full, NamePartWords(prefix)))
        prefix.clear();
    if (code != kNameSuffixed && code != kNameSuffixedFull && !prefix.isEmpty()
        && prefix.size() + 1 <= size - 1)
        out = prefix + u' ';
    const int room = size - int(out.size());
    QString middle = preferred ? GetForm(kNamePreferred, room, keepCase) : GetFullText(room, keepCase, true);
    if (middle.isEmpty())
        middle = UnnamedText();
    out += middle;
    if (code == kNameAdorned || code == kNameSuffixed || code == kNameAdornedFull
        || code == kNameSuffixedFull) {
        const QString suffix = SubFieldText(kSuffixTypeId);
        const QString words = NamePartWords(suffix);
        const bool held = !preferred && !words.isEmpty() && full.size() > words.size()
            && full.endsWith(words, Qt::CaseInsensitive) && full.at(full.size() - words.size() - 1) == u' ';
        if (!held && !suffix.isEmpty() && out.size() + 1 + suffix.size() <= size - 1)
            out += u' ' + suffix;
    }
    return ValueNode::CutToBuffer(out, size);
}

int CNameNode::CompareText(const CDataNode *other, int flags) const
{
    auto *o = dynamic_cast<const CNameNode *>(other);
    if (!o)
        return CEditNode::CompareText(other, flags);
    const int code = flags;
    if (code == 0 || code == kNameFull || (code >= kNamePreferred && code <= kNameStored)) {
        const NameSplit a(GetValue());
        const NameSplit b(o->GetValue());
        if (a.HasCompleteSurname() && b.HasCompleteSurname()) {
            const QString sa = a.Surname();
            const QString sb = b.Surname();
            int r = ValueNode::CollateNoCase(sa, sb);
            if (r == 0 && sa.size() != sb.size())
                r = sa.size() < sb.size() ? -1 : 1;
            if (r != 0)
                return r;
            // Then the given names, then the suffix part ("II" sorts after
            // the given names, never among them).
            const QString ga = a.Before();
            const QString gb = b.Before();
            r = ValueNode::CollateNoCase(ga, gb);
            if (r == 0 && ga.size() != gb.size())
                r = ga.size() < gb.size() ? -1 : 1;
            if (r != 0)
                return r;
            return ValueNode::CollateNoCase(TrimBlanks(a.After()), TrimBlanks(b.After()));
        }
        const int r = ValueNode::CollateNoCase(GetForm(kNameSurname, kCompareBuffer),
                                               o->GetForm(kNameSurname, kCompareBuffer));
        if (r != 0)
            return r;
        return ValueNode::CollateNoCase(GetForm(kNameGivenAll, kCompareBuffer),
                                        o->GetForm(kNameGivenAll, kCompareBuffer));
    }
    return ValueNode::CollateNoCase(GetForm(code, kCompareBuffer), o->GetForm(code, kCompareBuffer));
}

void CNameNode::GetSortParts(SortParts &out, ValueNode::CollationKeyCache &cache) const
{
    // The same texts as CompareText above, each made a key.
    const NameSplit n(GetValue());
    out = SortParts();
    out.complete = n.HasCompleteSurname();
    if (out.complete) {
        const QString surname = n.Surname();
        const QString given = n.Before();
        out.surnameSize = surname.size();
        out.givenSize = given.size();
        out.surname = &cache.KeyOf(surname);
        out.given = &cache.KeyOf(given);
        out.suffix = &cache.KeyOf(TrimBlanks(n.After()));
    } else {
        AddSortForms(out, cache);
    }
}

bool CNameNode::SplitForSortKey(const QString &text, QStringView &surname, QStringView &given, QStringView &suffix)
{
    const NameSplit n(text);
    if (!n.HasCompleteSurname())
        return false;
    const QStringView view(text);
    suffix = view.mid(n.close + 1);
    while (!suffix.isEmpty() && IsBlank(suffix.front()))
        suffix = suffix.mid(1);
    while (!suffix.isEmpty() && IsBlank(suffix.back()))
        suffix.chop(1);
    surname = view.mid(n.open + 1, n.close - n.open - 1);
    given = view.left(n.open);
    return true;
}

bool CNameNode::GetPackedSortKey(QByteArray &out) const
{
    out.clear();
    const QString text = GetValue();
    QStringView surname, given, suffix;
    if (!SplitForSortKey(text, surname, given, suffix))
        return false;
    auto appendSize = [&out](qsizetype size) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((quint32(size) >> shift) & 0xFF));
    };
    out.reserve((text.size() + 8) * 3);
    if (!ValueNode::AppendCollationKey(out, surname))
        return false;
    appendSize(surname.size());
    ValueNode::AppendCollationKey(out, given);
    appendSize(given.size());
    ValueNode::AppendCollationKey(out, suffix);
    return true;
}

void CNameNode::AddSortForms(SortParts &out, ValueNode::CollationKeyCache &cache) const
{
    if (out.forms)
        return;
    out.formSurname = &cache.KeyOf(GetForm(kNameSurname, kCompareBuffer));
    out.formGiven = &cache.KeyOf(GetForm(kNameGivenAll, kCompareBuffer));
    out.forms = true;
}

namespace {

// Keys from one cache: the same key is the same text.
int compareCachedKeys(const ValueNode::CollationKey *a, const ValueNode::CollationKey *b)
{
    return a == b ? 0 : ValueNode::CompareCollationKeys(*a, *b);
}

} // namespace

int CNameNode::CompareSortParts(const SortParts &a, const SortParts &b)
{
    if (a.complete && b.complete) {
        int r = compareCachedKeys(a.surname, b.surname);
        if (r == 0 && a.surnameSize != b.surnameSize)
            r = a.surnameSize < b.surnameSize ? -1 : 1;
        if (r != 0)
            return r;
        r = compareCachedKeys(a.given, b.given);
        if (r == 0 && a.givenSize != b.givenSize)
            r = a.givenSize < b.givenSize ? -1 : 1;
        if (r != 0)
            return r;
        return compareCachedKeys(a.suffix, b.suffix);
    }
    Q_ASSERT(a.forms && b.forms);
    const int r = compareCachedKeys(a.formSurname, b.formSurname);
    if (r != 0)
        return r;
    return compareCachedKeys(a.formGiven, b.formGiven);
}

QString CNameNode::GetTextNoSlashes() const
{
    static const QRegularExpression simple(QStringLiteral("^[^/ \\t]+( [^/ \\t]+)* /[^/ \\t]+/$"));
    const QString value = GetValue();
    if (!simple.match(value).hasMatch())
        return value;
    QString out = value;
    out.remove(u'/');
    return out;
}

QString CNameNode::FormatName(int code, bool keepCase, const QString &fallback) const
{
    const QString form = GetForm(code, kFormLimit, keepCase);
    return form.isEmpty() ? fallback : form;
}

QList<CNameNode::Part> CNameNode::GetParts(bool keepCase) const
{
    QList<Part> parts;
    const NameSplit n(GetValue());
    auto addWords = [&parts](const QString &text) {
        for (const QString &w : text.split(u' ', Qt::SkipEmptyParts)) {
            Part p;
            p.text = w;
            parts.append(p);
        }
    };
    addWords(n.Before());
    Part surname;
    surname.kind = Part::Surname;
    surname.text = n.Surname();
    if (UpperCaseSurname(keepCase))
        surname.text = surname.text.toUpper();
    if (!surname.text.isEmpty())
        parts.append(surname);
    // The suffix part is shown whole after the surname, never as initials.
    for (const QString &w : n.After().split(u' ', Qt::SkipEmptyParts)) {
        Part p;
        p.kind = Part::Suffix;
        p.text = w;
        parts.append(p);
    }

    const QString used = UsedNameText();
    int usedAt = -1;
    for (int i = 0; i < parts.size() && !used.isEmpty(); ++i) {
        if (parts[i].kind == Part::Given && parts[i].text.compare(used, Qt::CaseInsensitive) == 0) {
            usedAt = i;
            parts[i].text = used;
            break;
        }
    }
    if (usedAt < 0) {
        for (int i = 0; i < parts.size(); ++i) {
            if (parts[i].kind == Part::Given) {
                usedAt = i;
                break;
            }
        }
    }
    if (usedAt >= 0)
        parts[usedAt].kind = Part::Used;
    return parts;
}

QString CNameNode::JoinParts(const QList<Part> &parts, bool dots)
{
    QString out;
    bool previousInitial = false;
    for (int i = 0; i < parts.size(); ++i) {
        const Part &p = parts[i];
        if (i > 0) {
            const bool joined = (previousInitial && p.initial) || (dots && previousInitial && p.kind == Part::Surname);
            if (!joined)
                out += u' ';
        }
        if (p.initial) {
            out += p.text.left(1);
            if (dots)
                out += u'.';
        } else {
            out += p.text;
        }
        previousInitial = p.initial;
    }
    return out;
}

int CNameNode::GetFittedName(QString &out, int size, const std::function<int(const QString &)> &measure,
                             int width, const QString &fallback) const
{
    const QString value = GetValue();
    if (value.isEmpty()) {
        out = ValueNode::CutToBuffer(fallback, size);
        return measure ? measure(out) : 0;
    }
    out = GetFullText(size, false, true);
    int w = measure ? measure(out) : 0;
    if (!measure || w <= width || value.size() > 512)
        return w;
    QList<Part> parts = GetParts(false);
    for (;;) {
        int pick = -1;
        for (int i = int(parts.size()) - 1; i >= 0; --i) {
            if (parts[i].kind == Part::Given && !parts[i].initial) {
                pick = i;
                break;
            }
        }
        bool last = false;
        if (pick < 0) {
            for (int i = 0; i < parts.size(); ++i) {
                if (parts[i].kind == Part::Used && !parts[i].initial) {
                    pick = i;
                    break;
                }
            }
            last = true;
        }
        if (pick < 0)
            break;
        parts[pick].initial = true;
        out = ValueNode::CutToBuffer(JoinParts(parts, false), size);
        w = measure(out);
        if (w <= width || last)
            break;
    }
    return w;
}

QString CNameNode::GetInitialsName(int size, const QString &fallback, bool dots, bool keepCase) const
{
    const QString value = GetValue();
    if (value.isEmpty())
        return ValueNode::CutToBuffer(fallback, size);
    if (value.size() > 512)
        return GetFullText(size, keepCase, true);
    QList<Part> parts = GetParts(keepCase);
    for (Part &p : parts) {
        if (p.kind == Part::Given || p.kind == Part::Used)
            p.initial = true;
    }
    return ValueNode::CutToBuffer(JoinParts(parts, dots), size);
}

QString CNameNode::GetSoundex(int size) const
{
    return GetForm(kNameSoundex, size);
}

int CNameNode::GetChecksum() const
{
    int sum = 0;
    const QString value = GetValue();
    for (QChar c : value)
        sum += c.unicode();
    return sum;
}
