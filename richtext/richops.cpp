// The value operations of CRichText and the clipboard document.

#include "richtext/richtext.h"

#include "richtext/kwtparser.h"
#include "richtext/kwtrewriter.h"
#include "richtext/kwtsyntax.h"
#include "richtext/kwtwriters.h"

#include "core/json.h"
#include "core/textfile.h"
#include "core/utstring.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/values/textnode.h"

#include <QCoreApplication>

namespace {

bool IsTrailingBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Inserts the tag before the run of blanks and line breaks that ends text.
void InsertBeforeTrailingBlanks(QString &text, const QString &tag)
{
    qsizetype at = text.size();
    while (at > 0 && IsTrailingBlank(text.at(at - 1)))
        --at;
    text.insert(at, tag);
}

} // namespace

// ---- value operations ----

QString CRichText::GetPlainText(bool keepPrivate, bool unwrapPrivate) const
{
    QString plain = GetPlainText();
    if ((keepPrivate && !unwrapPrivate) || !plain.contains(QStringLiteral("[[")))
        return plain;
    QString out;
    SplitBracketedText(plain, out, keepPrivate, unwrapPrivate, false);
    return out;
}

void CRichText::MakeRich()
{
    if (IsMarkup())
        return;
    KwtEncode(text);
    links.SetMarkup(true);
}

void CRichText::AddText(const QString &more, bool isMarkup)
{
    if (more.isEmpty())
        return;
    if (isMarkup) {
        MakeRich();
        text += more;
        return;
    }
    if (!IsMarkup()) {
        text += more;
        return;
    }
    QString encoded = more;
    text += KwtEncode(encoded);
}

void CRichText::AddRichText(const CRichText &other)
{
    AddRichTextWithOptions(other, true, false, true, true);
}

void CRichText::AddRichTextWithOptions(const CRichText &other, bool keepPrivate, bool unwrapPrivate,
                                       bool keepCitations, bool append)
{
    if (&other == this) {
        // The copy receives the value, then replaces it.
        CRichText copy(*this);
        copy.AddRichTextWithOptions(*this, keepPrivate, unwrapPrivate, keepCitations, append);
        *this = copy;
        return;
    }
    CKwtLinkRewriter rewriter(&links);
    rewriter.Rewrite(text, other.text, &other.links, other.IsMarkup(), keepPrivate, unwrapPrivate, keepCitations,
                     append);
}

bool AddCitationTag(CDataNode *citation, QString &text, CRichLinkTable &links)
{
    if (!citation || !citation->GetLinkedRecord())
        return false;
    if (!links.IsMarkup()) {
        KwtEncode(text);
        links.SetMarkup(true);
    }
    CRichCitLink *link = links.GetCitLinkFor(citation);
    if (!link)
        return false;
    InsertBeforeTrailingBlanks(text, QStringLiteral("<cit=%1>").arg(link->linkId));
    return true;
}

bool CRichText::AddCitation(CDataNode *citation)
{
    if (!citation || !citation->GetLinkedRecord())
        return false;
    MakeRich();
    return AddCitationTag(citation, text, links);
}

void CRichText::SetMarkupWithLinks(const QString &markup)
{
    text.clear();
    links.Clear();
    links.SetMarkup(true);
    CKwtLinkRewriter rewriter(&links);
    rewriter.SetRecordCodeInput(true);
    rewriter.Rewrite(text, markup, nullptr, true, true, false, true, true);
}

void KwtToRecordCodeMarkup(const CRichText &value, QString &out)
{
    out.clear();
    if (!value.IsMarkup()) {
        out = value.text;
        KwtEncode(out);
        return;
    }
    CKwtLinkRewriter rewriter(nullptr);
    rewriter.Rewrite(out, value.text, &value.links, true, true, false, true, false);
}

void CRichText::Flatten(bool makeRich)
{
    const QString plain = GetPlainText(true, false);
    SetPlain(plain);
    if (makeRich)
        MakeRich();
}

bool CRichText::CheckSyntax(QString &errors) const
{
    return KwtCheckSyntax(*this, errors);
}

bool CRichText::LoadKwtFile(const QString &path)
{
    text.clear();
    links.Clear();
    QString loaded;
    if (UtLoadTextFile(path, &loaded, 1))
        text = loaded;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    links.SetMarkup(true);
    return true;
}

bool CRichText::SaveKwtFile(const QString &path) const
{
    return UtSaveTextFile(path, text, 1);
}

void CRichText::StripTableTags()
{
    StripKwtTableTags(text);
}

void StripKwtTags(QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            out += text.at(i + 1);
            i += 2;
        } else if (c == u'<') {
            const qsizetype end = KwtTagEnd(text, i, false);
            if (end < 0) {
                out += c;
                ++i;
            } else {
                i = end;
            }
        } else {
            out += c;
            ++i;
        }
    }
    text = out;
}

void StripKwtTableTags(QString &text)
{
    QString out;
    out.reserve(text.size());
    auto startsTag = [&text](qsizetype i, QStringView name) {
        return QStringView(text).mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0;
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            out += QStringView(text).mid(i, 2);
            i += 2;
            continue;
        }
        if (c == u'<'
            && (startsTag(i, u"<table=") || startsTag(i, u"<table>") || startsTag(i, u"</table>")
                || startsTag(i, u"<row>") || startsTag(i, u"</row>"))) {
            const qsizetype end = KwtTagEnd(text, i, false);
            if (end > 0) {
                i = end;
                continue;
            }
        }
        out += c;
        ++i;
    }
    text = out;
}

bool GetNodeRichText(QString &out, CRichLinkTable &outLinks, const CDataNode *node, bool keepPrivate,
                     bool unwrapPrivate, bool keepCitations, bool append)
{
    if (!node)
        return false;
    CKwtLinkRewriter rewriter(&outLinks);
    rewriter.RewriteFromNode(out, node, keepPrivate, unwrapPrivate, keepCitations, append);
    return true;
}

bool GetNodeRichTextInto(CRichText &out, const CDataNode *node, bool keepPrivate, bool unwrapPrivate,
                         bool keepCitations, bool append)
{
    return GetNodeRichText(out.text, out.links, node, keepPrivate, unwrapPrivate, keepCitations, append);
}

// ---- the clipboard document ----

void CRichText::WriteClipboardJson(QString &out) const
{
    QString escaped = text;
    JsonEscape(escaped);
    out = QStringLiteral("{\"process\":%1,\"project-session\":%2,\"text\":\"%3\"")
              .arg(QCoreApplication::applicationPid())
              .arg(GetProjectSessionId())
              .arg(escaped);
    if (IsMarkup() && links.RecLinks()) {
        out += QStringLiteral(",\"reclinks\":[");
        bool first = true;
        for (const CRichLink *l = links.RecLinks(); l; l = l->next) {
            QString one;
            static_cast<const CRichRecLink *>(l)->WriteJson(one);
            out += (first ? QString() : QStringLiteral(",")) + one;
            first = false;
        }
        out += u']';
    }
    if (IsMarkup() && links.CitLinks()) {
        out += QStringLiteral(",\"citlinks\":[");
        bool first = true;
        for (const CRichLink *l = links.CitLinks(); l; l = l->next) {
            QString one;
            static_cast<const CRichCitLink *>(l)->WriteJson(one);
            out += (first ? QString() : QStringLiteral(",")) + one;
            first = false;
        }
        out += u']';
    }
    out += u'}';
}

void CRichText::ReadClipboardJson(const QString &json)
{
    text.clear();
    links.Clear();
    links.SetMarkup(true);
    CJsonObject doc;
    if (!doc.Parse(json))
        return;
    qint64 process = 0;
    quint64 session = 0;
    auto sameSession = [&] {
        return process != 0 && session != 0 && process == QCoreApplication::applicationPid()
               && session == GetProjectSessionId();
    };
    for (const CJsonMember &m : doc) {
        const QString &name = m.GetName();
        const CJsonValue &v = m.GetValue();
        if (name == u"process") {
            process = v.GetKind() == CJsonValue::Number ? v.GetText().toLongLong() : 0;
        } else if (name == u"project-session") {
            session = v.GetKind() == CJsonValue::Number ? v.GetText().toULongLong() : 0;
        } else if (name == u"text") {
            if (v.GetKind() == CJsonValue::String)
                text = v.GetString();
        } else if ((name == u"reclinks" || name == u"citlinks") && sameSession() && v.GetKind() == CJsonValue::Array) {
            const bool rec = name == u"reclinks";
            for (int k = 0; k < v.GetElementCount(); ++k) {
                const CJsonValue &e = *v.GetElement(k);
                if (e.GetKind() != CJsonValue::Object || !e.GetObject())
                    continue;
                CRecordNode *record = nullptr;
                int id = 0;
                bool haveRecord = false;
                bool haveId = false;
                for (const CJsonMember &em : *e.GetObject()) {
                    const CJsonValue &ev = em.GetValue();
                    if (!haveRecord && em.GetName() == (rec ? u"record" : u"source")) {
                        haveRecord = true;
                        if (rec && ev.GetKind() == CJsonValue::String)
                            record = FindRecordByIdCode(ev.GetString());
                        else if (!rec && ev.GetKind() == CJsonValue::Number)
                            record = FindRecordById(3, ev.GetInt());
                    } else if (!haveId && em.GetName() == u"linkid") {
                        haveId = true;
                        id = ev.GetKind() == CJsonValue::Number ? ev.GetInt() : 0;
                    }
                }
                if (!record || id <= 0 || links.FindLinkById(rec ? kRichRecLinks : kRichCitLinks, id))
                    continue;
                if (rec)
                    links.AddRecLink(id, record, LinkFieldTypeForRecordType(record->GetTypeId()));
                else
                    links.AddCitLink(id, record, nullptr);
            }
        }
    }
}
