#pragma once

// A paginator on an A4 page with the default options, and a helper that lays
// one section's body markup out at a flow position.

#include "report/document/newrptformatter.h"
#include "document/printsettings.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "document/fddocitem.h"
#include "document/fdlayout.h"
#include "report/options/rptsettings.h"

#include <memory>

struct LayoutBench
{
    CRptSettings options;
    CPrintSettings print;
    CNewRptFormatter paginator;
    CNewRptEntry entry{CNewRptEntry::kSpecial};

    LayoutBench() { Reset(); }

    void Reset()
    {
        options.Load(QString());
        print.SetPaper(2970, 2100, 1);
        paginator.Prepare(options, print);
        paginator.MeasureHeaderFooter(options);
    }

    // A new top-level section of the given level with heading and body markup, parsed.
    CRptSection *Section(const QString &heading, const QString &body, int level = 0)
    {
        CRptSection *s = entry.AppendSection(heading, nullptr);
        s->SetLevels(&entry, level);
        s->body.text = body;
        s->ParseText(nullptr);
        return s;
    }

    // Lays the section out from (page, y); returns the flow after it.
    CFdFlowPos Lay(CRptSection *s, int page = 0, float y = 0)
    {
        CFdStyleContext style;
        CFdFlowPos flow;
        flow.page = page;
        flow.y = y;
        s->Layout(paginator, style, flow);
        return flow;
    }

    float TextHeight() const { return paginator.TextHeight(); }
    float TextWidth() const { return paginator.TextWidth(); }
};

inline QString Words(int count, const QString &prefix = QStringLiteral("w"))
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += prefix + QString::number(i) + u' ';
    return text.trimmed();
}

template <class T>
T *ItemAt(CRptSection *s, int index)
{
    CFdDocItem *item = s->BodyItems();
    for (int i = 0; item && i < index; ++i)
        item = item->next;
    return dynamic_cast<T *>(item);
}

inline int BlockCount(const CFdPara *p)
{
    int n = 0;
    for (const CFdTextBlock *b = p->Blocks(); b; b = b->next)
        ++n;
    return n;
}
