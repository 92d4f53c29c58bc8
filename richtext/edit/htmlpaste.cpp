#include "richtext/edit/htmlpaste.h"

#include "richtext/kwtwriters.h"
#include "richtext/richtext.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace {

// The open inline tags of the markup being written.
struct HtmlRunState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

void SwitchTo(QString &out, HtmlRunState &state, const HtmlRunState &want)
{
    // Closing first, in the reverse order of opening, so the markup nests.
    if (state.underline && !want.underline)
        out += QLatin1String("</u>");
    if (state.italic && !want.italic)
        out += QLatin1String("</i>");
    if (state.bold && !want.bold)
        out += QLatin1String("</b>");
    if (!state.bold && want.bold)
        out += QLatin1String("<b>");
    if (!state.italic && want.italic)
        out += QLatin1String("<i>");
    if (!state.underline && want.underline)
        out += QLatin1String("<u>");
    state = want;
}

// Text of the document as it goes into markup: pictures and other objects
// dropped, escaped for markup.
QString EncodedText(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    text.remove(QChar(u'\r'));
    return KwtEncode(text);
}

bool IsUsableLinkAddress(const QString &href)
{
    const QUrl url(href, QUrl::StrictMode);
    return url.isValid() && !url.isRelative() && !url.scheme().isEmpty();
}

QString WebTag(const QString &href, const QString &text)
{
    QString address = href, shown = text.simplified();
    KwtParamEncode(address);
    KwtParamEncode(shown);
    return QLatin1String("<web=\"") + address + QLatin1String("\",\"") + shown + QLatin1String("\">");
}

// One paragraph's runs; a line break inside it (<br>) ends the paragraph in
// markup, where a break always starts a new one.
void WriteBlock(const QTextBlock &block, QString &out)
{
    HtmlRunState state;
    QString pendingHref, pendingText;
    auto flushLink = [&]() {
        if (pendingHref.isEmpty())
            return;
        if (!pendingText.trimmed().isEmpty())
            out += WebTag(pendingHref, pendingText);
        pendingHref.clear();
        pendingText.clear();
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        const QTextCharFormat cf = f.charFormat();
        const QString href = cf.isAnchor() ? cf.anchorHref() : QString();
        if (!href.isEmpty() && IsUsableLinkAddress(href)) {
            if (href != pendingHref) {
                flushLink();
                SwitchTo(out, state, HtmlRunState());
                pendingHref = href;
            }
            QString t = f.text();
            t.remove(QChar::ObjectReplacementCharacter);
            t.replace(QChar::LineSeparator, u' ');
            pendingText += t;
            continue;
        }
        flushLink();
        HtmlRunState want;
        want.bold = cf.fontWeight() >= QFont::DemiBold;
        want.italic = cf.fontItalic();
        // A link's own underline is its style, not the text's.
        want.underline = cf.fontUnderline() && !cf.isAnchor();
        const QStringList lines = f.text().split(QChar::LineSeparator);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                SwitchTo(out, state, HtmlRunState());
                out += u'\n';
            }
            const QString text = EncodedText(lines[i]);
            if (text.isEmpty())
                continue;
            SwitchTo(out, state, want);
            out += text;
        }
    }
    flushLink();
    SwitchTo(out, state, HtmlRunState());
}

} // namespace

void HtmlToRichText(const QString &html, CRichText &out)
{
    out.text.clear();
    out.links.Clear();
    out.links.SetMarkup(true);
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    doc.setHtml(html);
    QString markup;
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString para;
        if (const QTextList *list = b.textList()) {
            const int level = qMax(1, list->format().indent());
            para += QString(level - 1, u'>');
            para += QLatin1String("* ");
        }
        const qsizetype prefix = para.size();
        WriteBlock(b, para);
        if (para.size() == prefix && prefix > 0)
            para.clear();   // an empty list item
        if (!first)
            markup += u'\n';
        markup += para;
        first = false;
    }
    // Blank paragraphs at the ends are layout, not text.
    while (markup.endsWith(u'\n'))
        markup.chop(1);
    while (markup.startsWith(u'\n'))
        markup.remove(0, 1);
    out.text = markup;
}

QString ClipboardHtmlSourceUrl(const QMimeData *mime)
{
    if (!mime)
        return QString();
    QStringList candidates;
    // Firefox: UTF-16 address; Chromium: UTF-8 address.
    const QByteArray moz = mime->data(QStringLiteral("text/x-moz-url-priv"));
    if (!moz.isEmpty())
        candidates << QString::fromUtf16(reinterpret_cast<const char16_t *>(moz.constData()), moz.size() / 2)
                          .section(u'\n', 0, 0);
    const QByteArray chromium = mime->data(QStringLiteral("chromium/x-source-url"));
    if (!chromium.isEmpty())
        candidates << QString::fromUtf8(chromium).section(u'\n', 0, 0);
    // The Windows clipboard form has a header with the page's address.
    static const QRegularExpression kSourceLine(QStringLiteral("^SourceURL:(\\S+)"),
                                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = kSourceLine.match(mime->html().left(2048));
    if (m.hasMatch())
        candidates << m.captured(1);
    for (QString c : candidates) {
        c = c.trimmed();
        c.remove(QChar(u'\0'));
        const QUrl url(c, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            return c;
    }
    return QString();
}

bool GetClipboardHtmlAsRichText(const QMimeData *mime, CRichText &out, bool withLink)
{
    out.text.clear();
    out.links.Clear();
    if (!mime || !mime->hasHtml())
        return false;
    QString html = mime->html();
    // The Windows clipboard form: the fragment follows its header.
    const qsizetype start = html.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    if (html.startsWith(QLatin1String("Version:")) && start > 0)
        html.remove(0, start);
    HtmlToRichText(html, out);
    if (out.text.isEmpty())
        return false;
    if (withLink) {
        const QString address = ClipboardHtmlSourceUrl(mime);
        if (!address.isEmpty())
            out.text += u'\n' + WebTag(address, address);
    }
    return true;
}
