#include "sources/citationforms.h"

#include "model/records/srcrec.h"
#include "model/tree/datanode.h"
#include "sources/citationtext.h"

namespace {

constexpr int kCitationFormsSourceCitation = 3115;

} // namespace

CSrcRec *CitedSource(const CDataNode *citation)
{
    if (!citation || citation->GetTypeId() != kCitationFormsSourceCitation)
        return nullptr;
    return dynamic_cast<CSrcRec *>(citation->GetLinkedRecord());
}

QString GetCitationFootnoteFormat(const CDataNode *citation, bool shortForm)
{
    const CSrcRec *source = CitedSource(citation);
    if (!source)
        return QString();
    return shortForm ? source->GetShortFootnoteFormat() : source->GetFootnoteFormat();
}

bool GetCitationFootnoteText(const CDataNode *citation, bool shortForm, QString &out, CQkLanguage *language)
{
    out.clear();
    CSrcRec *source = CitedSource(citation);
    if (!source)
        return false;
    const QString format = shortForm ? source->GetShortFootnoteFormat() : source->GetFootnoteFormat();
    if (format.isEmpty())
        return false;
    FormatCitationText(const_cast<CDataNode *>(citation), source, source->GetTemplate(), format, out, true,
                       language);
    return true;
}
