#include "report/writers/rptwriteritems.h"

#include "document/fdlayout.h"
#include "model/records/indrec.h"

namespace {

const QString *ItemText(const CFdLineItem *item)
{
    switch (item->kind) {
    case kFdLineText: return &static_cast<const CFdLineText *>(item)->text;
    case kFdLineRecLink: return &static_cast<const CFdLineRecLink *>(item)->text;
    case kFdLineWebLink: return &static_cast<const CFdLineWebLink *>(item)->text;
    case kFdLineAnchor: return &static_cast<const CFdLineAnchor *>(item)->text;
    case kFdLineCitLink: return &static_cast<const CFdLineCitLink *>(item)->numbers;
    default: return nullptr;
    }
}

// A piece at the start of a block that continues the last item of the block before.
bool Continues(const CFdLineItem *prev, const CFdLineItem *item)
{
    if (!prev || prev->kind != item->kind)
        return false;
    switch (item->kind) {
    case kFdLineRecLink:
        return static_cast<const CFdLineRecLink *>(prev)->record ==
               static_cast<const CFdLineRecLink *>(item)->record;
    case kFdLineWebLink:
        return static_cast<const CFdLineWebLink *>(prev)->url == static_cast<const CFdLineWebLink *>(item)->url;
    case kFdLineAnchor:
        return static_cast<const CFdLineAnchor *>(prev)->name == static_cast<const CFdLineAnchor *>(item)->name;
    case kFdLineCitLink:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<RptParaItem> RptCollectParaItems(const CFdPara &para)
{
    std::vector<RptParaItem> out;
    auto addChain = [&out](const CFdLineItem *head, bool blockStart) {
        for (const CFdLineItem *p = head; p; p = p->next) {
            const QString *text = ItemText(p);
            if (p == head && blockStart && !out.empty() && Continues(out.back().item, p)) {
                if (text)
                    out.back().text += *text;
                continue;
            }
            out.push_back({p, text ? *text : QString()});
        }
    };
    for (const CFdTextBlock *b = para.Blocks(); b; b = b->next)
        addChain(b->items, true);
    addChain(para.lineItems, true);
    return out;
}

QString RptRecLinkText(const CFdLineRecLink &link, const QString &text)
{
    QString shown = text;
    if (link.autoText && link.record)
        link.record->GetText(shown);
    if (shown.isEmpty())
        shown = dynamic_cast<const CIndRec *>(link.record) ? QStringLiteral("(unnamed individual)")
                                                            : QStringLiteral("(untitled record)");
    return shown;
}

QString RptParaPlainText(const CFdPara &para)
{
    QString text;
    for (const RptParaItem &p : RptCollectParaItems(para)) {
        switch (p.item->kind) {
        case kFdLineText:
        case kFdLineWebLink:
        case kFdLineAnchor:
            text += p.text;
            break;
        case kFdLineRecLink:
            text += RptRecLinkText(*static_cast<const CFdLineRecLink *>(p.item), p.text);
            break;
        case kFdLineCitLink:
            if (!p.text.isEmpty())
                text += QStringLiteral("(*%1)").arg(p.text);
            break;
        default:
            break;
        }
    }
    return text;
}

QString RptHeadingText(const CFdPara *para)
{
    return para ? RptParaPlainText(*para) : QString();
}
