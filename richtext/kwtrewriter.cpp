#include "richtext/kwtrewriter.h"

#include "richtext/kwtsyntax.h"
#include "richtext/kwtwriters.h"

#include "core/utstring.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/values/textnode.h"

#include <vector>

namespace {

// "<rec=" or "<cit=" (any case) at pos.
bool IsLinkTagAt(const QString &s, qsizetype pos, const char16_t *name)
{
    return pos + 5 <= s.size() && s.at(pos) == u'<' && QStringView(s).mid(pos + 1, 3).compare(name, Qt::CaseInsensitive) == 0
           && s.at(pos + 4) == u'=';
}

QString QuotedParam(const QString &text)
{
    return UtQuoteString(text, UtQuoteStyle::Backslash);
}

bool IsAutoMode(const std::vector<KwtParam> &p)
{
    return !(p.size() > 2 && p[2].value.left(4).compare(u"text", Qt::CaseInsensitive) == 0);
}

QString RecordDisplayText(const CRecordNode *record)
{
    QString text;
    if (record)
        record->GetDisplayText(text, 0);
    return text.isEmpty() ? QStringLiteral("(unnamed record)") : text;
}

} // namespace

void CKwtLinkRewriter::Rewrite(QString &targetText, const QString &source, const CRichLinkTable *sourceLinks,
                               bool sourceIsMarkup, bool keepPrivate, bool unwrapPrivate, bool keepCitations,
                               bool append)
{
    m_keepPrivate = keepPrivate;
    m_unwrapPrivate = unwrapPrivate;
    m_keepCitations = keepCitations;
    m_inPrivate = false;
    m_severalParagraphs = false;
    const bool targetIsMarkup = !m_target || m_target->IsMarkup();
    if (!append) {
        targetText.clear();
        if (m_target) {
            const bool markup = m_target->IsMarkup();
            m_target->Clear();
            m_target->SetMarkup(markup);
        }
    }
    if (sourceLinks)
        m_source.Copy(*sourceLinks);
    else
        m_source.Clear();

    if (!sourceIsMarkup) {
        QString plain = source;
        if (!keepPrivate || unwrapPrivate) {
            QString filtered;
            SplitBracketedText(plain, filtered, keepPrivate, unwrapPrivate, false);
            plain = filtered;
        }
        if (targetIsMarkup)
            KwtEncode(plain);
        targetText += plain;
        m_source.Clear();
        return;
    }
    if (source.isEmpty()) {
        m_source.Clear();
        return;
    }
    if (!targetIsMarkup) {
        KwtEncode(targetText);
        m_target->SetMarkup(true);
    }
    m_out.clear();
    m_out.reserve(source.size() + 1000);
    Scan(source);
    targetText += m_out;
    m_out.clear();
    m_source.Clear();
}

void CKwtLinkRewriter::RewriteFromNode(QString &targetText, const CDataNode *node, bool keepPrivate,
                                       bool unwrapPrivate, bool keepCitations, bool append)
{
    QString text;
    if (const auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        text = multi->GetValue();
    else if (node)
        node->GetText(text);
    CRichLinkTable links;
    if (node)
        links.LoadFromNode(node);
    Rewrite(targetText, text, &links, links.IsMarkup(), keepPrivate, unwrapPrivate, keepCitations, append);
}

void CKwtLinkRewriter::Scan(const QString &s)
{
    const qsizetype n = s.size();
    bool paragraphWritten = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == u'\\') {
            if (Writing()) {
                m_out += c;
                if (i + 1 < n && s.at(i + 1) != u'\r' && s.at(i + 1) != u'\n')
                    m_out += s.at(i + 1);
            }
            i += (i + 1 < n && s.at(i + 1) != u'\r' && s.at(i + 1) != u'\n') ? 2 : 1;
            continue;
        }
        if (c == u'[' && !m_inPrivate && i + 1 < n && s.at(i + 1) == u'[') {
            m_inPrivate = true;
            if (m_keepPrivate && !m_unwrapPrivate)
                m_out += QStringLiteral("[[");
            i += 2;
            continue;
        }
        if (c == u']' && m_inPrivate && i + 1 < n && s.at(i + 1) == u']') {
            m_inPrivate = false;
            i += 2;
            if (m_keepPrivate && !m_unwrapPrivate) {
                m_out += QStringLiteral("]]");
            } else {
                while (i < n && (s.at(i) == u' ' || s.at(i) == u'\t'))
                    ++i;
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            const qsizetype next = i + 1;
            i = next < n && (s.at(next) == u'\r' || s.at(next) == u'\n') && s.at(next) != c ? next + 1 : next;
            if (Writing()) {
                m_out += u'\n';
                if (paragraphWritten && i < n && (!m_inPrivate || m_keepPrivate))
                    m_severalParagraphs = true;
            }
            continue;
        }
        if (c == u'<') {
            qsizetype end = -1;
            if (IsLinkTagAt(s, i, u"rec")) {
                if (RewriteRecTag(s, i, &end)) {
                    i = end;
                    paragraphWritten = paragraphWritten || Writing();
                    continue;
                }
            } else if (IsLinkTagAt(s, i, u"cit")) {
                if (RewriteCitTag(s, i, &end)) {
                    i = end;
                    continue;
                }
            }
            end = KwtTagEnd(s, i, true);
            if (end < 0) {
                if (Writing())
                    m_out += c;
                ++i;
                continue;
            }
            if (Writing())
                m_out += QStringView(s).mid(i, end - i);
            i = end;
            continue;
        }
        // A plain stretch up to the next character that needs a look.
        qsizetype j = i + 1;
        while (j < n) {
            const QChar d = s.at(j);
            if (d == u'\\' || d == u'[' || d == u']' || d == u'\r' || d == u'\n' || d == u'<')
                break;
            ++j;
        }
        if (Writing()) {
            m_out += QStringView(s).mid(i, j - i);
            paragraphWritten = true;
        }
        i = j;
    }
}

bool CKwtLinkRewriter::RewriteRecTag(const QString &s, qsizetype pos, qsizetype *end)
{
    std::vector<KwtParam> p;
    if (!SplitKwtParams(s, pos + 5, 3, p, end) || p.empty())
        return false;
    const QString shown = p.size() > 1 ? p[1].value : QString();
    const bool autoMode = IsAutoMode(p);
    if (!Writing())
        return true;
    CRecordNode *record = nullptr;
    if (m_recordCodeInput) {
        record = FindRecordByIdCode(p[0].value.trimmed());
        if (!record) {
            QString text = shown;
            m_out += KwtEncode(text);
            return true;
        }
    } else {
        const int id = KwtParamNumber(p[0]);
        if (id <= 0 || shown.isEmpty())
            return false;
        if (const CRichLink *link = m_source.FindLinkById(kRichRecLinks, id))
            record = link->target;
    }
    const QString mode = autoMode ? QStringLiteral("auto>") : QStringLiteral("text>");
    const QString text = autoMode && record ? RecordDisplayText(record) : shown;
    if (!m_target) {
        // Record-code output: the record's code, or its text alone.
        const QString code = record ? RecordIdCode(record) : QString();
        if (code.isEmpty()) {
            QString plain = shown;
            m_out += KwtEncode(plain);
            return true;
        }
        m_out += QStringLiteral("<rec=\"%1\",%2,").arg(code, QuotedParam(text)) + mode;
        return true;
    }
    CRichRecLink *link = record ? m_target->GetRecLinkFor(record) : nullptr;
    if (!link)
        link = m_target->AddEmptyRecLink();
    if (!link)
        return false;
    m_out += QStringLiteral("<rec=%1,%2,").arg(link->linkId).arg(QuotedParam(text)) + mode;
    return true;
}

bool CKwtLinkRewriter::RewriteCitTag(const QString &s, qsizetype pos, qsizetype *end)
{
    std::vector<KwtParam> p;
    if (!SplitKwtParams(s, pos + 5, 2, p, end) || p.empty())
        return false;
    if (!m_keepCitations || !Writing())
        return true;
    if (!m_target || m_recordCodeInput)
        return false;   // copied as it is
    const CRichLink *link = m_source.FindLinkById(kRichCitLinks, KwtParamNumber(p[0]));
    if (!link || !link->target)
        return true;   // no source: the tag goes
    CRichCitLink *added = m_target->AddCitLinkForSource(link->target);
    if (!added)
        return true;
    if (const auto *from = dynamic_cast<const CRichCitLink *>(link)) {
        added->citation = from->citation;
        added->text = from->text;
    }
    m_out += QStringLiteral("<cit=%1>").arg(added->linkId);
    return true;
}
