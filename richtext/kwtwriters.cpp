#include "richtext/kwtwriters.h"

#include "richtext/kwtsyntax.h"
#include "richtext/richlink.h"

#include "model/tree/recordnode.h"

namespace {

constexpr QChar kMarker(u'\u0004');

bool NeedsEscape(QChar c)
{
    return c == u'<' || c == u'>' || c == u'|' || c == u'*' || c == u'\\';
}

bool AnyEscapable(const QString &text)
{
    for (QChar c : text)
        if (NeedsEscape(c))
            return true;
    return false;
}

QString HighlightTag(ColorRef colour)
{
    return QStringLiteral("<dh=\"%1%2%3\">")
        .arg(GetRValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(colour), 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("<DH="), QStringLiteral("<dh="));
}

QString &Encode(QString &text, bool citationTags)
{
    if (!AnyEscapable(text))
        return text;
    static const char16_t *const citation[] = {u"</dh>", u"<u>", u"<b>", u"<i>", u"</u>", u"</b>", u"</i>"};
    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    const QStringView t = text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == kMarker) {
            const QStringView rest = t.mid(i + 1);
            qsizetype length = 0;
            if (IsKwtDefaultHighlightTag(rest)) {
                length = 14;
            } else if (citationTags) {
                for (const char16_t *tag : citation)
                    if (rest.startsWith(QStringView(tag)))
                        length = QStringView(tag).size();
            } else if (rest.startsWith(u"</dh>")) {
                length = 5;
            }
            if (length > 0) {
                out += rest.left(length);
                i += length;
            }
            continue;   // the marker itself is dropped
        }
        if (NeedsEscape(c))
            out += u'\\';
        out += c;
    }
    text = out;
    return text;
}

} // namespace

QString &KwtEncode(QString &text)
{
    return Encode(text, false);
}

const QString &KwtEncodeIfNeeded(const QString &text, QString &scratch)
{
    if (!AnyEscapable(text))
        return text;
    scratch = text;
    return KwtEncode(scratch);
}

QString &KwtEncodeCitationText(QString &text)
{
    return Encode(text, true);
}

QString &KwtParamEncode(QString &text)
{
    if (!text.contains(u'"') && !text.contains(u'>') && !text.contains(u'\\'))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'"' || c == u'>' || c == u'\\')
            out += u'\\';
        out += c;
    }
    text = out;
    return text;
}

bool IsKwtDefaultHighlightTag(QStringView p)
{
    if (p.size() < 13 || !p.startsWith(u"<dh=\"") || p[11] != u'"' || p[12] != u'>')
        return false;
    for (int i = 5; i < 11; ++i) {
        const char16_t c = p[i].unicode();
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

void KwtMarkHighlight(QString &text, ColorRef colour)
{
    if (text.isEmpty())
        return;
    text = kMarker + HighlightTag(colour) + text + kMarker + QStringLiteral("</dh>");
}

void KwtUnmarkHighlight(QString &text)
{
    // Only a text that carries the pair: cutting an unmarked text would lose
    // its first and last characters.
    if (text.size() >= 20 && text[0] == kMarker && IsKwtDefaultHighlightTag(QStringView(text).mid(1))
        && QStringView(text).right(6) == QStringView(u"\u0004</dh>"))
        text = text.mid(14, text.size() - 20);
}

void AppendKwtDefaultHighlight(QString &markup, ColorRef colour)
{
    markup += HighlightTag(colour);
}

void AppendKwtDefaultHighlightEnd(QString &markup)
{
    markup += QStringLiteral("</dh>");
}

bool KwtStartsWithParagraphCommand(const QString &markup)
{
    qsizetype pos = 0;
    const KwtParaPrefix prefix = ClassifyKwtParagraph(markup, &pos);
    return prefix.kind != kKwtPara || prefix.consumedAny;
}

void KwtWrapDefaultHighlight(QString &markup, ColorRef colour)
{
    if (markup.isEmpty())
        return;
    QString out = HighlightTag(colour);
    if (KwtStartsWithParagraphCommand(markup))
        out += u'\n';
    markup = out + markup + QStringLiteral("</dh>");
}

QString &FormatRecLinkTag(CRecordNode *record, QString &out, CRichLinkTable &links, const QString &text)
{
    CRichRecLink *link = links.GetRecLinkFor(record);
    const int id = link ? link->linkId : 0;
    QString display = text;
    bool autoMode = false;
    if (display.isEmpty()) {
        autoMode = true;
        if (record)
            record->GetDisplayText(display, 0);
        if (display.isEmpty())
            display = QStringLiteral("(Unnamed record)");
    }
    KwtParamEncode(display);
    out = QStringLiteral("<rec=%1,\"%2\",%3>").arg(id).arg(display, autoMode ? QStringLiteral("auto") : QStringLiteral("text"));
    return out;
}

void AppendKwtText(QString &markup, QString &text, bool withBlank)
{
    if (text.isEmpty())
        return;
    KwtEncode(text);
    if (withBlank && !markup.isEmpty())
        markup += u' ';
    markup += text;
    text.clear();
}

void AppendKwtBodyIndent(QString &markup, int level)
{
    const QString tag = QStringLiteral("<body-indent=%1>").arg(level);
    if (markup.isEmpty() || markup.endsWith(u'\n'))
        markup += tag + u'\n';
    else
        markup += u'\n' + tag;
}

void AppendKwtTableCommand(QString &markup, int columns, const QString &style, bool configColIndents, bool noBorder,
                           bool responsive, int indentLevel, bool lastColumnAuto)
{
    QString flags;
    if (configColIndents)
        flags += QStringLiteral("configcolindents");
    if (noBorder)
        flags += QStringLiteral(" noborder");
    if (responsive)
        flags += QStringLiteral(" responsive");
    while (flags.startsWith(u' '))
        flags.remove(0, 1);
    QString widths(qMax(0, columns - 1), u'|');
    if (configColIndents && lastColumnAuto)
        widths += QStringLiteral("auto");
    if (!markup.isEmpty())
        markup += u'\n';
    markup += QString(qMax(0, indentLevel), u'>');
    markup += QStringLiteral("<table=\"") + widths + QStringLiteral("\",\"") + style + QStringLiteral("\",\"") + flags
              + QStringLiteral("\">");
}
