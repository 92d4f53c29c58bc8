// The report engine's citation texts: footnotes, short footnotes and the
// "Ibid" form made by the citation formatter from the source's formats (its
// template's, or the generic formats of the preferences).

#include "report/ui/reportservices.h"

#include "model/records/srcrec.h"
#include "model/tree/datanode.h"
#include "report/engine/rptsrcarr.h"
#include "sources/citationtext.h"

namespace {

class CUiRptCitationTexts final : public CRptCitationTextSink
{
public:
    QString FootnoteText(CDataNode *citation, bool shortForm, CQkLanguage *language) override
    {
        auto *source = dynamic_cast<CSrcRec *>(citation ? citation->GetLinkedRecord() : nullptr);
        if (!source)
            return CRptCitationTextSink::FootnoteText(citation, shortForm, language);
        const QString format = shortForm ? source->GetShortFootnoteFormat() : source->GetFootnoteFormat();
        QString out;
        if (!format.isEmpty())
            FormatCitationText(citation, source, source->GetTemplate(), format, out, true, language);
        // A source without formats is named by its title.
        return out.trimmed().isEmpty() ? CRptCitationTextSink::FootnoteText(citation, shortForm, language) : out;
    }
    bool IbidText(CDataNode *previous, CDataNode *current, CQkLanguage *language, QString &out) override
    {
        out.clear();
        auto *source = dynamic_cast<CSrcRec *>(current ? current->GetLinkedRecord() : nullptr);
        if (!source || !previous)
            return false;
        int matched = 0;
        return FormatReportCitation(previous, current, source, source->GetTemplate(), source->GetFootnoteFormat(), out,
                                    matched, true, language) &&
               !out.isEmpty();
    }
};

CUiRptCitationTexts g_uiRptCitationTexts;

}   // namespace

void RegisterReportCitationServices()
{
    SetRptCitationTextSink(&g_uiRptCitationTexts);
}

void UnregisterReportCitationServices()
{
    if (&GetRptCitationTextSink() == &g_uiRptCitationTexts)
        SetRptCitationTextSink(nullptr);
}
