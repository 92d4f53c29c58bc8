#pragma once

// A built report's text as the tests read it: every section's heading and
// body, depth first, each heading on its own line after "#<level> ".

#include "report/engine/rptsection.h"

#include <QString>

inline void RptCollectSectionText(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += QStringLiteral("\n#%1 %2\n").arg(s->level).arg(s->heading.text);
        out += s->body.text;
        RptCollectSectionText(s->FirstChild(), out);
    }
}
