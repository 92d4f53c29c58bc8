#include "richtext/richtext.h"

#include "richtext/kwttotext.h"

#include "model/values/textnode.h"

QString CRichText::GetPlainText() const
{
    if (!IsMarkup())
        return text;
    CKwtToText scanner;
    scanner.ConvertRichText(*this);
    return scanner.Output();
}

QString RichMarkupToPlainText(const QString &markup, bool keepPrivate)
{
    const QString plain = CRichText(markup, true).GetPlainText();
    if (keepPrivate)
        return plain;
    QString out;
    SplitBracketedText(plain, out, false, true, false);
    return out;
}

QString RichFieldPlainText(const CEditRichNode &field)
{
    CRichLinkTable links;
    links.LoadFromNode(&field);
    if (!links.IsMarkup())
        return field.GetValue();
    CKwtToText scanner;
    scanner.SetLinks(&links);
    scanner.Convert(field.GetValue(), &field);
    return scanner.Output();
}
