// The numbered citation list and the default citation texts.

#include "report/engine/rptsrcarr.h"

#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "report/engine/newreport.h"
#include "richtext/kwtwriters.h"

#include <QRegularExpression>

namespace {

constexpr int kSrcArrTypeIdOwnNote = 3085;

QString SrcArrNodeText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out, 0);
    return out;
}

// The citation's texts from the source, in order.
QStringList SrcArrCitationTexts(const CDataNode *citation)
{
    QStringList out;
    const CDataNode *data = citation ? citation->FindChild(TypeId::DATA) : nullptr;
    for (const CDataNode *c = data ? data->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (c->GetTypeId() == TypeId::TEXT)
            out.append(c->GetTextShared());
    return out;
}

// The citation's own notes and, marked apart, the records its note links lead to.
void SrcArrCitationNotes(const CDataNode *citation, QStringList &texts, QList<const CRecordNode *> &linked)
{
    for (const CDataNode *c = citation ? citation->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        if (c->GetTypeId() == kSrcArrTypeIdOwnNote)
            texts.append(c->GetTextShared());
        else if (c->GetTypeId() == RecTypeId::Note)
            linked.append(c->GetLinkedRecord());
    }
}

CRptCitationTextSink g_defaultCitationTextSink;
CRptCitationTextSink *g_citationTextSink = nullptr;

}   // namespace

QString CRptCitationTextSink::FootnoteText(CDataNode *citation, bool, CQkLanguage *)
{
    QString out;
    if (auto *source = dynamic_cast<const CSrcRec *>(citation ? citation->GetLinkedRecord() : nullptr))
        out = source->GetTitleOrUntitled();
    return KwtEncode(out);
}

bool CRptCitationTextSink::IbidText(CDataNode *, CDataNode *, CQkLanguage *, QString &out)
{
    out.clear();
    return false;
}

void SetRptCitationTextSink(CRptCitationTextSink *sink) { g_citationTextSink = sink; }
CRptCitationTextSink &GetRptCitationTextSink()
{
    return g_citationTextSink ? *g_citationTextSink : g_defaultCitationTextSink;
}

void CRptSrcArr::Reset(bool combine, bool compareShortFootnotes, bool compareCitationTexts, bool compareCitationNotes)
{
    m_items.clear();
    m_combine = combine;
    m_compareShort = compareShortFootnotes;
    m_compareTexts = compareCitationTexts;
    m_compareNotes = compareCitationNotes;
}

bool CRptSrcArr::SameCitation(const CRptSrcArrItem &item, CDataNode *citation, const QString &footnote,
                              const QString &shortFootnote, int pictureCount, const CNewReport *report) const
{
    if (item.source != citation->GetLinkedRecord() || item.footnote != footnote)
        return false;
    if (m_compareShort && item.shortFootnote != shortFootnote)
        return false;
    if (item.citation) {
        if (m_compareTexts && SrcArrCitationTexts(item.citation) != SrcArrCitationTexts(citation))
            return false;
        if (m_compareNotes) {
            QStringList a, b;
            QList<const CRecordNode *> la, lb;
            SrcArrCitationNotes(item.citation, a, la);
            SrcArrCitationNotes(citation, b, lb);
            if (a != b || la != lb)
                return false;
        }
    }
    if (pictureCount == 0)
        return item.pictureCount == 0;
    return report && item.citation && report->SamePictures(item.citation, citation);
}

int CRptSrcArr::AddCitation(CDataNode *citation, const CNewReport *report)
{
    CQkLanguage *language = report ? report->Language() : nullptr;
    CRptCitationTextSink &texts = GetRptCitationTextSink();
    if (!m_combine) {
        CRptSrcArrItem item;
        item.source = citation ? citation->GetLinkedRecord() : nullptr;
        item.citation = citation;
        if (citation) {
            item.footnote = texts.FootnoteText(citation, false, language);
            item.shortFootnote = texts.FootnoteText(citation, true, language);
        }
        m_items.append(item);
        return int(m_items.size());
    }
    if (!citation || !citation->GetLinkedRecord())
        return 0;
    const int pictures = report ? report->CountSourcePictures(citation) : 0;
    const QString footnote = texts.FootnoteText(citation, false, language);
    const QString shortFootnote = texts.FootnoteText(citation, true, language);
    for (int i = 0; i < m_items.size(); ++i)
        if (SameCitation(m_items[i], citation, footnote, shortFootnote, pictures, report))
            return i + 1;
    m_items.append({citation->GetLinkedRecord(), citation, footnote, shortFootnote, pictures});
    return int(m_items.size());
}

QString CRptSrcArr::GetSourceTitle(int number) const
{
    if (number < 1 || number > m_items.size())
        return QString();
    const CRptSrcArrItem &item = m_items[number - 1];
    if (auto *source = dynamic_cast<const CSrcRec *>(item.source))
        return source->GetTitleText(true);
    if (item.source)
        return SrcArrNodeText(item.source);
    QString text = item.footnote;
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return end < 0 ? text : text.left(end);
}

namespace {

// Deleted itself or inside a deleted field or record (only the detached top
// node of a deletion carries the flag).
bool SrcArrNodeGone(const CDataNode *node)
{
    for (; node; node = node->GetParent())
        if (node->IsDeleted())
            return true;
    return false;
}

} // namespace

void CRptSrcArr::RemoveDeleted()
{
    m_items.removeIf([](const CRptSrcArrItem &item) {
        return SrcArrNodeGone(item.citation) || SrcArrNodeGone(item.source);
    });
}
