#pragma once

// Source titles through the citation formatter, as the program formats them:
// the citation sink the source template tests install.

#include "sources/citationtext.h"

#include "model/records/srcrec.h"

class TitleFormatter final : public CSourceCitationSink
{
public:
    QString GenericSourceFormat(int) override { return QString(); }
    QString FormatCitationText(const CSrcRec *source, const QString &format, int kind, void *) override
    {
        QString out;
        ::FormatCitationText(nullptr, const_cast<CSrcRec *>(source), source->GetTemplate(), format, out, kind != 0);
        return out;
    }
    QString TranslateMiscText(void *, const QString &text) override { return text; }
    QString EscapeMarkup(const QString &text) override { return text; }
    const CRecordNode *AutoCitationSource() override { return nullptr; }
};
