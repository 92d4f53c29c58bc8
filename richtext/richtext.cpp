#include "richtext/richtext.h"

#include "richtext/kwttotext.h"

QString CRichText::GetPlainText() const
{
    if (!IsMarkup())
        return text;
    CKwtToText scanner;
    scanner.ConvertRichText(*this);
    return scanner.Output();
}
