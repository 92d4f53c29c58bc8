// Markup writers that every report kind shares: rows, empty-section texts,
// index marks and notes sections.

#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

void CNewReport::WriteEmptySectionText(QString &out) const
{
    QString text = options.emptySectionText;
    out += QStringLiteral("\n\t") + KwtEncode(text);
}

void CNewReport::WriteRow(QString &out, int columns, bool raw, const QString &label, const QString *value2,
                          const QString *value3, const QString *value4, bool withRowTags) const
{
    const int last = value4 ? 4 : value3 ? 3 : value2 ? 2 : 1;
    const QString *values[5] = {nullptr, nullptr, value2, value3, value4};
    if (withRowTags)
        out += QStringLiteral("\n<row>");
    QString scratch;
    out += raw ? label : KwtEncodeIfNeeded(label, scratch);
    for (int c = 2; c <= columns && c <= 4; ++c) {
        if (c > last) {
            out += QStringLiteral("<|>");
            continue;
        }
        out += u'|';
        if (values[c])
            out += raw ? *values[c] : KwtEncodeIfNeeded(*values[c], scratch);
    }
    if (withRowTags)
        out += QStringLiteral("</row>");
}

void CNewReport::AppendIndexMark(QString &out, const QString &text)
{
    if (text.isEmpty())
        return;
    QString param = text;
    out += QStringLiteral("<index=\"") + KwtParamEncode(param) + QStringLiteral("\">");
}

void CNewReport::IndexMarkForPlaceText(QString &out, const QString &placeText) const
{
    if (!options.idxEnabled || !options.idxPlaces)
        return;
    for (const QString &part : placeText.split(u',')) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        bool digitsOnly = true;
        for (QChar c : t)
            digitsOnly = digitsOnly && c.isDigit();
        if (!digitsOnly)
            AppendIndexMark(out, t);
    }
}

CRptSection *CNewReport::AddNotesSection(CRptSection &section, const QString &notesMarkup,
                                         const QString &heading) const
{
    if (notesMarkup.trimmed().isEmpty())
        return nullptr;
    CRptSection *sub = section.AddSubsection(heading, true);
    sub->body.text = notesMarkup;
    return sub;
}
