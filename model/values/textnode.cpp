#include "model/values/textnode.h"

#include "core/json.h"
#include "core/utstring.h"
#include "model/values/valueeditor.h"
#include "model/stream/gedcomstream.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

namespace {

const QString kOpen = QStringLiteral("[[");
const QString kClose = QStringLiteral("]]");
constexpr int kDisplayLimit = 500;

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool IsWordSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

// ---------------------------------------------------------------------------
// Free functions

QString &SplitBracketedText(const QString &text, QString &out, bool includePrivate, bool stripMarkers,
                            bool fullStop)
{
    qsizetype open = text.indexOf(kOpen);
    if ((includePrivate && !stripMarkers) || open < 0) {
        out = text;
    } else {
        QString result = text.left(open);
        qsizetype pos = open;
        while (pos < text.size()) {
            // pos stands on a "[[".
            const qsizetype close = text.indexOf(kClose, pos + 2);
            if (close < 0) {
                if (includePrivate)
                    result += QStringView(text).mid(pos + 2);
                pos = text.size();
                break;
            }
            qsizetype after = close + 2;
            if (includePrivate) {
                result += QStringView(text).mid(pos + 2, close - pos - 2);
            } else {
                while (after < text.size() && text.at(after) == u' ')
                    ++after;
            }
            open = text.indexOf(kOpen, after);
            if (open < 0) {
                result += QStringView(text).mid(after);
                pos = text.size();
            } else {
                result += QStringView(text).mid(after, open - after);
                pos = open;
            }
        }
        out = result;
    }
    if (fullStop && !out.isEmpty()) {
        const QChar last = out.back();
        if (QStringView(u"!,.:;?").indexOf(last) < 0)
            UtAppendUnlessPunctuated(out, true, QLatin1Char('.'));
    }
    return out;
}

bool SplitLongTextForGedcom(GedcomStream &stream, const QString &text, int level, const QString &prefix,
                            int continuationAllowed, bool keepPrivate)
{
    GedcomLineSplit split;
    split.first = qint16(continuationAllowed);
    if ((CEditMultiNode::exportExcludesPrivate || CEditMultiNode::exportUnwrapsPrivate) && !keepPrivate &&
        text.contains(kOpen)) {
        QString filtered;
        const bool unwrap = !CEditMultiNode::exportExcludesPrivate;
        SplitBracketedText(text, filtered, unwrap, unwrap, false);
        return stream.writeLongText(prefix, level, filtered, split);
    }
    return stream.writeLongText(prefix, level, text, split);
}

// ---------------------------------------------------------------------------
// CEditMultiNode

QString CEditMultiNode::ReadOutText() const
{
    return ReadOutText(GetValue());
}

QString CEditMultiNode::ReadOutText(const QString &text)
{
    if ((!includePrivate || stripMarkers) && text.contains(kOpen)) {
        QString out;
        SplitBracketedText(text, out, includePrivate, stripMarkers, false);
        return out;
    }
    return text;
}

void CEditMultiNode::AppendDisplayText(QString text, QString &out)
{
    const bool longer = text.size() > kDisplayLimit;
    if (longer)
        text.truncate(kDisplayLimit);
    for (QChar &c : text) {
        if (IsLineBreak(c))
            c = u' ';
    }
    out += text;
    if (longer)
        out += QStringLiteral("...");
}

CDataCtl *CEditMultiNode::CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                                       CDataCtlSink *sink)
{
    return ValueNode::CreateLoadedEditor(this, rect, parent, controlId, font, sink,
                                         [](CValueEditor *editor) { editor->CaretToStart(); });
}

bool CEditMultiNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    CValueEditor *editor = GetValueEditor(control);
    if (!editor)
        return false;
    if (editor->IsBusy())
        return true;
    const bool oneLine = editor->IsOneLineMode();
    if (!toNode) {
        QString text = GetValue();
        if (oneLine)
            UtLfToPilcrow(text);
        else
            UtLfToCrLf(text);
        editor->SetText(text);
        editor->ClearModified();
        return true;
    }
    bool ok = true;
    try {
        QString text = editor->GetText();
        UtNormaliseToLf(text);
        if (oneLine)
            UtPilcrowToLf(text);
        if (text != GetValue()) {
            CValueEdit bracket;
            CUndoLog::RecordTextEdit(this, text);
            if (ValueNode::AutoCitationOn())
                GetAutoCitationSink().ApplyAutoCitation(this);
            MarkChanged();
            m_value.Set(text);
            if (commit)
                CValueEdit::CommitFromEditor(editor);
        }
    } catch (...) {
        ok = false;
    }
    editor->ClearModified();
    return ok;
}

int CEditMultiNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    AppendDisplayText(ReadOutText(), out);
    return int(out.size());
}

bool CEditMultiNode::GetLastWord(QString &out) const
{
    const QString text = GetValue();
    qsizetype end = text.size();
    while (end > 0 && IsWordSeparator(text.at(end - 1)))
        --end;
    if (end == 0)
        return false;
    qsizetype start = end;
    while (start > 0 && !IsWordSeparator(text.at(start - 1)))
        --start;
    // Another word before this one?
    qsizetype before = start;
    while (before > 0 && IsWordSeparator(text.at(before - 1)))
        --before;
    if (before == 0)
        return false;
    out = text.mid(start);
    return true;
}

bool CEditMultiNode::SetFromGedcomValue(const QString &value)
{
    m_value.Set(ValueNode::CollapseAts(value));
    return true;
}

bool CEditMultiNode::AppendContinuation(const QString &value, int kind)
{
    QString *text = CLoadBuffer::Find(this);
    if (!text)
        text = &CLoadBuffer::Open(this, GetValue(), [](CDataNode *node, QString &t) {
            static_cast<CEditMultiNode *>(node)->m_value.Set(t);
        });
    if (kind == 2)
        *text += u'\n';
    *text += ValueNode::CollapseAts(value);
    CLoadBuffer::Appended();
    return true;
}

bool CEditMultiNode::CopyValueFrom(const CDataNode *other)
{
    if (!other || other == this)
        return false;
    if (auto *m = dynamic_cast<const CEditMultiNode *>(other)) {
        m_value = m->m_value;
        return true;
    }
    QString text;
    other->GetText(text);
    m_value.Set(text);
    return true;
}

bool CEditMultiNode::ValueEquals(const CDataNode *other, const CMergeMaps *maps) const
{
    auto *m = dynamic_cast<const CEditMultiNode *>(other);
    if (!m)
        return CDataNode::ValueEquals(other, maps);
    return GetValue().compare(m->GetValue(), Qt::CaseInsensitive) == 0;
}

bool CEditMultiNode::MatchText(int qualifier, int op, bool caseSensitive, const QString &text) const
{
    if (qualifier != 0 || op < 6 || op > 8)
        return CDataNode::MatchText(qualifier, op, caseSensitive, text);
    const QString value = GetValue();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (op) {
    case 6: return value.startsWith(text, cs);
    case 7: return value.endsWith(text, cs);
    default:
        if (caseSensitive)
            return value.contains(text);
        return value.toLower().contains(text.toLower());
    }
}

bool CEditMultiNode::MatchesTextQuery(const QStringList &words, int mode, bool matchCase,
                                      bool searchChildren) const
{
    return ValueNode::TextMatchesQuery(this, GetValue(), words, mode, matchCase, searchChildren);
}

bool CEditMultiNode::GetValueElement(CJsonObject &out) const
{
    out.AddString(QStringLiteral("ml_text"), GetValue());
    return true;
}

bool CEditMultiNode::SetValueElement(const CJsonObject &in)
{
    QString text;
    if (!in.GetString(u"ml_text", &text) || text.isEmpty())
        return false;
    SetText(text);
    return true;
}

bool CEditMultiNode::ClearValue()
{
    if (!m_value.IsEmpty())
        CEditMultiNode::SetText(QString());
    return true;
}

bool CEditMultiNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return false;
    if (m_value.IsEmpty() && !GetFirstChild())
        return true;
    QString prefix = QString::number(level) + u' ';
    prefix += ValueNode::GedcomTagView(type);
    prefix += u' ';
    if (!SplitLongTextForGedcom(stream, GetValue(), level, prefix, type->LineSplit1(), false))
        return false;
    return ValueNode::WriteChildren(this, stream, level + 1);
}

QString CEditMultiNode::GetFirstLine(int size) const
{
    const QString value = GetValue();
    qsizetype end = 0;
    while (end < value.size() && !IsLineBreak(value.at(end)))
        ++end;
    return ValueNode::CutToBuffer(value.left(end), size);
}

void CEditMultiNode::SetText(const QString &text)
{
    if (text == GetValue())
        return;
    CValueEdit bracket;
    CUndoLog::RecordTextEdit(this, text);
    MarkChanged();
    m_value.Set(text);
}

std::optional<QString> CEditMultiNode::GetLabelledLine(const QString &label, bool removePrivate) const
{
    if (label.isEmpty() || m_value.IsEmpty())
        return std::nullopt;
    return UtGetLabelledLine(GetValue(), label, removePrivate);
}

bool CEditMultiNode::SetLabelledLine(const QString &label, const QString *value)
{
    auto hasBreak = [](const QString &t) { return t.contains(u'\r') || t.contains(u'\n'); };
    if (label.isEmpty() || hasBreak(label) || (value && hasBreak(*value)))
        return false;
    const QString text = GetValue();
    // Find the first line that begins with the label.
    qsizetype lineStart = 0;
    qsizetype found = -1;
    while (lineStart <= text.size()) {
        if (QStringView(text).mid(lineStart).startsWith(label, Qt::CaseInsensitive)) {
            found = lineStart;
            break;
        }
        qsizetype next = lineStart;
        while (next < text.size() && !IsLineBreak(text.at(next)))
            ++next;
        if (next >= text.size())
            break;
        // Skip the break (CR LF or LF CR count as one).
        const QChar b = text.at(next);
        ++next;
        if (next < text.size() && IsLineBreak(text.at(next)) && text.at(next) != b)
            ++next;
        lineStart = next;
    }
    QString result;
    if (found >= 0) {
        qsizetype lineEnd = found;
        while (lineEnd < text.size() && !IsLineBreak(text.at(lineEnd)))
            ++lineEnd;
        result = text.left(found);
        if (value)
            result += label + u' ' + *value;
        result += QStringView(text).mid(lineEnd);
    } else {
        if (!value)
            return false;
        result = text;
        if (!result.isEmpty() && !result.endsWith(u'\n'))
            result += u'\n';
        result += label + u' ' + *value + u'\n';
    }
    if (result == text)
        return false;
    SetText(result);
    return true;
}

void CEditMultiNode::RemovePrivateText()
{
    const QString value = GetValue();
    if (!value.contains(kOpen))
        return;
    QString out;
    SplitBracketedText(value, out, false, false, false);
    SetText(out);
}

QString &CEditMultiNode::GetOneLineText(QString &out, bool append) const
{
    if (!append)
        out.clear();
    const QString text = ReadOutText();
    bool first = out.isEmpty();
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && !IsLineBreak(text.at(end)))
            ++end;
        if (end > pos) {
            if (!first)
                out += u' ';
            out += QStringView(text).mid(pos, end - pos);
            first = false;
        }
        pos = end + 1;
    }
    return out;
}

QString &CEditMultiNode::GetListText(QString &out, bool append) const
{
    if (!append)
        out.clear();
    QString text = ReadOutText();
    for (QChar &c : text) {
        if (IsLineBreak(c))
            c = u',';
    }
    // Items end at a comma, a tab or a run of two or more blanks; an item that
    // only blanks separated from the one before follows it after one blank.
    const qsizetype n = text.size();
    auto isSeparator = [](QChar c) { return c == u',' || c == u'	' || c == u' '; };
    qsizetype p = 0;
    while (p < n && isSeparator(text.at(p)))
        ++p;
    bool blanksOnly = false;
    while (p < n) {
        QString item;
        while (p < n) {
            const QChar c = text.at(p);
            if (c == u',' || c == u'\t' || (c == u' ' && p + 1 < n && text.at(p + 1) == u' '))
                break;
            item += c;
            ++p;
        }
        item = item.trimmed();
        if (!item.isEmpty()) {
            if (!out.isEmpty())
                out += blanksOnly ? QStringLiteral(" ") : QStringLiteral(", ");
            out += item;
        }
        blanksOnly = true;
        while (p < n && isSeparator(text.at(p))) {
            if (text.at(p) != u' ')
                blanksOnly = false;
            ++p;
        }
    }
    return out;
}

QString &CEditMultiNode::GetFilteredText(QString &out, bool includePrivateParts, bool stripPrivateMarkers,
                                         bool fullStop) const
{
    return SplitBracketedText(GetValue(), out, includePrivateParts, stripPrivateMarkers, fullStop);
}

std::optional<QString> CEditMultiNode::GetDisplayLine(int line) const
{
    return UtGetDisplayLine(GetValue(), line);
}

int CEditMultiNode::ReadTextPiece(QString &out, int length, bool includePrivateParts, bool stripPrivateMarkers,
                                  int &pos, bool &insidePrivate) const
{
    out.clear();
    const QString text = GetValue();
    if (pos < 0 || length <= 1)
        return 0;
    if (pos >= text.size()) {
        pos = -1;
        insidePrivate = false;
        return 0;
    }
    const bool filter = !includePrivateParts || stripPrivateMarkers;
    const int limit = length - 1;

    // A break point: where the piece may end (source position, output length,
    // private state there).
    struct Break {
        qsizetype src = -1;
        int outLen = 0;
        bool inside = false;
    } lastBreak;
    auto noBreakInside = [&text](qsizetype p) {
        // p lies between text[p-1] and text[p]; "( -" and "- )" stay together.
        auto at = [&text](qsizetype i) { return i >= 0 && i < text.size() ? text.at(i) : QChar(); };
        const QStringView a = u"( -";
        const QStringView b = u"- )";
        for (QStringView seq : {a, b}) {
            for (int k = 1; k <= 2; ++k) {
                const qsizetype s = p - k;
                if (s >= 0 && at(s) == seq[0] && at(s + 1) == seq[1] && at(s + 2) == seq[2])
                    return true;
            }
        }
        return false;
    };

    qsizetype p = pos;
    bool inside = insidePrivate;
    while (p < text.size()) {
        if (filter) {
            if (QStringView(text).mid(p).startsWith(kOpen) && !inside) {
                lastBreak = {p, int(out.size()), inside};
                if (includePrivateParts) {
                    p += 2;
                    inside = true;
                } else {
                    const qsizetype close = text.indexOf(kClose, p + 2);
                    if (close < 0) {
                        p = text.size();
                        break;
                    }
                    p = close + 2;
                    while (p < text.size() && text.at(p) == u' ')
                        ++p;
                }
                lastBreak = {p, int(out.size()), inside};
                continue;
            }
            if (inside && QStringView(text).mid(p).startsWith(kClose)) {
                lastBreak = {p, int(out.size()), inside};
                p += 2;
                inside = false;
                lastBreak = {p, int(out.size()), inside};
                continue;
            }
        }
        if (out.size() >= limit)
            break;
        const QStringView rest = QStringView(text).mid(p);
        if (rest.startsWith(kOpen) || rest.startsWith(kClose))
            lastBreak = {p, int(out.size()), inside};
        out += text.at(p);
        ++p;
        const QChar c = text.at(p - 1);
        const bool afterMarker = p >= 2 && (QStringView(text).mid(p - 2, 2) == kOpen
                                            || QStringView(text).mid(p - 2, 2) == kClose);
        if (((c == u' ' || c == u'-') && !noBreakInside(p)) || afterMarker)
            lastBreak = {p, int(out.size()), inside};
    }
    if (p >= text.size()) {
        pos = -1;
        insidePrivate = false;
        return int(out.size());
    }
    if (lastBreak.src > pos && lastBreak.outLen > 0) {
        out.truncate(lastBreak.outLen);
        p = lastBreak.src;
        inside = lastBreak.inside;
    }
    pos = int(p);
    insidePrivate = inside;
    return int(out.size());
}

// ---------------------------------------------------------------------------
// CEditRichNode

namespace {

// The sub-fields that carry a rich text's markup: its link table (record
// links and the format marker) and the citations placed in the text (those
// with a link id).
bool IsMarkupField(const CDataNode *node)
{
    const int id = node->GetTypeId();
    if ((id >= TypeId::LinkIndi && id <= TypeId::LinkPlac) || id == TypeId::RichFormat || id == TypeId::LinkResNote ||
        id == TypeId::LinkSrcTemplate)
        return true;
    if (id == TypeId::SOUR)
        for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == TypeId::LinkId)
                return true;
    return false;
}

} // namespace

bool CEditRichNode::WriteGedcom(GedcomStream &stream, int level) const
{
    if (!exportPlainText)
        return CEditMultiNode::WriteGedcom(stream, level);
    const CTypeNode *type = GetFieldType();
    if (!type)
        return false;
    if (m_value.IsEmpty() && !GetFirstChild())
        return true;
    QString prefix = QString::number(level) + u' ';
    prefix += ValueNode::GedcomTagView(type);
    prefix += u' ';
    const QString plain = GetNoteMarkupSink().MarkupToPlainText(GetValue(), !exportExcludesPrivate);
    if (!SplitLongTextForGedcom(stream, plain, level, prefix, type->LineSplit1(), false))
        return false;
    for (const CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->IsDeleted() && !IsMarkupField(c) && !c->WriteGedcom(stream, level + 1))
            return false;
    return true;
}

namespace {

class CPlainNoteMarkup final : public CNoteMarkupSink
{
public:
    QString MarkupToPlainText(const QString &markup, bool keepPrivate) override
    {
        if (keepPrivate)
            return markup;
        QString plain;
        SplitBracketedText(markup, plain, false, false, false);
        return plain;
    }
};
CPlainNoteMarkup g_plainNoteMarkup;
CNoteMarkupSink *g_noteMarkupSink = &g_plainNoteMarkup;   // not owned

} // namespace

void SetNoteMarkupSink(CNoteMarkupSink *sink)
{
    g_noteMarkupSink = sink ? sink : &g_plainNoteMarkup;
}

CNoteMarkupSink &GetNoteMarkupSink()
{
    return *g_noteMarkupSink;
}

int CEditRichNode::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    AppendDisplayText(ReadOutText(GetNoteMarkupSink().FieldPlainText(*this)), out);
    return int(out.size());
}

QString &CEditRichNode::GetText(QString &out) const
{
    out.clear();
    CEditMultiNode::GetDisplayText(out, 0);
    return out;
}

// ---------------------------------------------------------------------------
// CNoteTextNode

bool CNoteTextNode::WriteGedcom(GedcomStream &stream, int level) const
{
    if (!GetFirstChild())
        return true;
    if (!stream.writeLine(level, {}, u"_TEXT"))
        return false;
    // An export that rewrites notes keeps only the citations it writes:
    // with the text made plain nothing else (no markup is left for links and
    // in-text citations to point from); with private parts dropped, the link
    // table and then those citations.
    if (exportPlainText)
        return ValueNode::WriteFilteredCitations(this, stream, level);
    if (exportExcludesPrivate)
        return ValueNode::WriteFilteredCitations(this, stream, level, true);
    return ValueNode::WriteChildren(this, stream, level + 1);
}
