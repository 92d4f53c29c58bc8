// Function bodies that cut, search, combine and test text. Positions and
// counts are in characters from 1; text arguments are read into buffers of
// fixed sizes (the sizes below include the terminating zero of the stored form).

#include "query/qkfn_p.h"

#include "core/utstring.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/noterec.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QRegularExpression>
#include <QStringList>

namespace QkFn {

namespace {

QString QkTextArg(const CQkExpr &n, int i, const CQkEvalContext &c, int size)
{
    return Arg(n, i).GetTextValue(c, size);
}

// The parts of a format text ("1|born | in |.|none"): its first character is
// the mode, its second the separator (no digit); false for any other text.
bool QkSplitFormat(const QString &format, QChar &mode, QStringList &parts)
{
    if (format.size() < 2 || format[1].isDigit())
        return false;
    mode = format[0];
    parts = format.mid(1).split(format[1]);
    while (parts.size() < 5)
        parts.append(QString());
    return true;
}

// Text fields whose paragraphs and labelled lines can be read.
bool QkIsTextField(const CDataNode *node)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type)
        return false;
    switch (type->ValueType()) {
    case kVtText:
    case kVtAddress:
    case kVtMultiLine:
    case kVtRichText: return true;
    default: return false;
    }
}

// The field's text with its line breaks (rich text as plain text).
QString QkFieldLines(const CDataNode *node)
{
    if (const auto *rich = dynamic_cast<const CEditRichNode *>(node))
        return GetNoteMarkupSink().MarkupToPlainText(rich->GetValue(), true);
    if (const auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        return multi->GetValue();
    if (const auto *edit = dynamic_cast<const CEditNode *>(node))
        return edit->GetValue();
    QString text;
    node->GetDisplayText(text, 0);
    return text;
}

bool QkMatchesWithNotes(const CDataNode *node, const QStringList &words)
{
    if (node->MatchesTextQuery(words, 2))
        return true;
    for (const CDataNode *ch = node->GetFirstChild(); ch; ch = ch->GetNextSibling())
        if (ch->GetTypeId() == TypeId::NOTE)
            if (const CDataNode *note = ch->GetLinkedRecord())
                if (note->MatchesTextQuery(words, 2))
                    return true;
    return false;
}

} // namespace

void ToLower(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.text = Cut(QkTextArg(n, 0, c, 1024).toLower(), o);
}

void ToUpper(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.text = Cut(QkTextArg(n, 0, c, 1024).toUpper(), o);
}

void LeftText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 0, c, 2048);
    bool isNull = true;
    int count = Arg(n, 1).GetInteger(c, isNull);
    const QString mode = QkTextArg(n, 2, c, 128);
    if (text.isEmpty() || isNull || count <= 0)
        return;
    count = qMin(count, o.textSize - 1);
    if (mode.compare(QLatin1String("ELLIPSIS"), Qt::CaseInsensitive) == 0 && count > 3 && text.size() > count)
        o.text = UtTruncateText(text, count, true);
    else
        o.text = text.left(count);
}

void RightText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 0, c, 2048);
    bool isNull = true;
    const int count = Arg(n, 1).GetInteger(c, isNull);
    if (isNull || count <= 0)
        return;
    o.text = Cut(text.right(count), o);
}

void MidText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 0, c, 2048);
    bool startNull = true, countNull = true;
    const int start = Arg(n, 1).GetInteger(c, startNull);
    const int count = Arg(n, 2).GetInteger(c, countNull);
    if (startNull || start < 1 || (!countNull && count < 0) || start > text.size())
        return;
    o.text = Cut(countNull || count == 0 ? text.mid(start - 1) : text.mid(start - 1, count), o);
}

void TextLen(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 0, c, 2048);
    if (!text.isEmpty())
        SetInt(o, text.size());
}

void FindText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 0, c, 2048);
    const QString sought = QkTextArg(n, 1, c, 2048);
    bool isNull = true;
    const int start = Arg(n, 2).GetInteger(c, isNull);
    if (isNull)
        return;
    if (start <= 0 || sought.isEmpty() || start > text.size()) {
        SetInt(o, 0);
        return;
    }
    SetInt(o, text.indexOf(sought, start - 1) + 1);
}

void TextPart(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 0, c, 1024);
    bool nNull = true, countNull = true, optionNull = true;
    int part = Arg(n, 1).GetInteger(c, nNull);
    int count = Arg(n, 2).GetInteger(c, countNull);
    const int option = Arg(n, 3).GetOption(c, optionNull);
    if (nNull || countNull || part == 0 || count < 0 || text.isEmpty())
        return;
    if (part < 0) {
        // Counted from the end: d is the last part wanted.
        const int parts = int(text.count(u',')) + 1;
        const int last = parts + part + 1;
        if (count == 0 || last - count + 1 <= 0) {
            part = 1;
            count = last;
        } else {
            part = last - count + 1;
        }
        if (count <= 0)
            return;
    }
    int pos = 0;
    for (int skipped = 0; skipped < part - 1; ++skipped) {
        pos = int(text.indexOf(u',', pos));
        if (pos < 0)
            return;
        ++pos;
    }
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    int end = int(text.size());
    if (count > 0) {
        int from = pos;
        for (int found = 0; found < count; ++found) {
            const int comma = int(text.indexOf(u',', from));
            if (comma < 0) {
                end = int(text.size());
                break;
            }
            end = comma;
            from = comma + 1;
        }
    }
    while (end > pos && text[end - 1] == u' ')
        --end;
    QString result = Cut(text.mid(pos, end - pos), o);
    if (count != 1 && !optionNull) {
        if (option == 1 || option == 3)
            UtTidyPlaceText(result);
        if (option == 2 || option == 3)
            UtReversePlaceText(result);
        result = Cut(result, o);
    }
    o.text = result;
}

void Section(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 0, c, 2048);
    bool isNull = true;
    int index = Arg(n, 1).GetInteger(c, isNull);
    const QString separator = QkTextArg(n, 2, c, 128);
    if (isNull || index < 1)
        index = 1;
    if (text.isEmpty() || separator.isEmpty())
        return;
    int pos = 0;
    for (int skipped = 0; skipped < index - 1; ++skipped) {
        pos = int(text.indexOf(separator, pos));
        if (pos < 0)
            return;
        pos += int(separator.size());
    }
    const int end = int(text.indexOf(separator, pos));
    o.text = Cut(end < 0 ? text.mid(pos) : text.mid(pos, end - pos), o);
}

void CombineText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString text = QkTextArg(n, 1, c, 512);
    if (!text.isEmpty())
        o.text = Cut(QkTextArg(n, 0, c, 128) + text + QkTextArg(n, 2, c, 128), o);
    else
        o.text = Cut(QkTextArg(n, 3, c, 512), o);
}

void CombineTextAB(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QString a = QkTextArg(n, 0, c, 128);
    const QString b = QkTextArg(n, 1, c, 512);
    QChar mode;
    QStringList parts;
    if (!QkSplitFormat(QkTextArg(n, 2, c, 128), mode, parts))
        return;
    if (mode == u'1') {
        if (a.isEmpty() && b.isEmpty()) {
            o.text = Cut(parts[4], o);
            return;
        }
        QString out = parts[1] + a;
        if (!a.isEmpty() && !b.isEmpty())
            out += parts[2];
        out += b + parts[3];
        o.text = Cut(out, o);
    } else if (mode == u'2') {
        QString out = !a.isEmpty() && b.isEmpty()   ? parts[1]
                      : !a.isEmpty() && !b.isEmpty() ? parts[2]
                      : !b.isEmpty()                 ? parts[3]
                                                     : parts[4];
        UtReplaceFirst(out, a, QStringLiteral("#A"));
        UtReplaceFirst(out, b, QStringLiteral("#B"));
        // Copied only when it fits whole.
        if (out.size() <= o.textSize - 1)
            o.text = out;
    }
}

void ExistsText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n) && Arg(n, 0).GetItem(c))
        o.text = Cut(QkTextArg(n, 1, c, 512), o);
}

void NotExistsText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n) && !Arg(n, 0).GetItem(c))
        o.text = Cut(QkTextArg(n, 1, c, 512), o);
}

void ContainsText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *item = Arg(n, 0).GetItem(c);
    const QString search = QkTextArg(n, 1, c, 1024);
    bool optionNull = true;
    const int option = Arg(n, 2).GetOption(c, optionNull);
    if (!item || search.isEmpty() || optionNull)
        return;
    QStringList words;
    static const QRegularExpression kQkBlanks(QStringLiteral("[ \t]+"));
    for (const QString &w : search.split(kQkBlanks, Qt::SkipEmptyParts))
        words.append(w);
    if (words.isEmpty())
        return;
    if (option != 1 || !item->IsRecord()) {
        o.boolean = item->MatchesTextQuery(words, 2);
        return;
    }
    // EXT: the record's linked notes, and for an individual its spouse
    // families and their linked notes too.
    if (QkMatchesWithNotes(item, words)) {
        o.boolean = true;
        return;
    }
    if (const CIndRec *ind = AsIndRec(const_cast<CDataNode *>(item)))
        for (const CFamRec *family : ind->GetSpouseFamilies())
            if (QkMatchesWithNotes(family, words)) {
                o.boolean = true;
                return;
            }
}

void GetParagraph(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *item = Arg(n, 0).GetItem(c);
    bool isNull = true;
    const int index = Arg(n, 1).GetInteger(c, isNull);
    if (!QkIsTextField(item) || isNull || index < 1)
        return;
    QString line;
    if (!item->GetParagraph(index - 1, line)) {
        line = UtGetParagraph(QkFieldLines(item), index - 1).value_or(QString());
    }
    o.text = Cut(line, o);
}

void GetLabelledText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *item = Arg(n, 0).GetItem(c);
    const QString label = QkTextArg(n, 1, c, 1024);
    if (!QkIsTextField(item) || label.isEmpty())
        return;
    QString line;
    if (!item->GetLabelledText(label, line)) {
        line = UtFindLabelledText(QkFieldLines(item), label).value_or(QString());
    }
    o.text = Cut(line, o);
}

} // namespace QkFn
