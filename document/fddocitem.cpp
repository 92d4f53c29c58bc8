#include "document/fddocitem.h"
#include "document/fdlayout.h"

#include <QTextLayout>

#include <QStringList>

void CFdDocItem::AppendTextItem(CFdLineItem **&tail, const QString &text)
{
    if (text.isEmpty())
        return;
    auto *item = new CFdLineText(text);
    *tail = item;
    tail = &item->next;
}

void FdDeleteDocChain(CFdDocItem *head)
{
    while (head) {
        CFdDocItem *next = head->next;
        delete head;
        head = next;
    }
}

CFdPara::CFdPara(int indentLevel, int alignment, int bulletKind, int firstLineIndent)
    : CFdDocItem(indentLevel, alignment), firstLineIndent(firstLineIndent)
{
    if (bulletKind == 1 || bulletKind == 2) {
        hasBullet = 1;
        bulletContinues = bulletKind == 2 ? 1 : 0;
        this->firstLineIndent = 0;
    }
}

CFdPara::~CFdPara()
{
    // The laid-out blocks own the line items they took from the paragraph.
    while (blocks) {
        CFdTextBlock *block = blocks;
        blocks = block->next;
        delete block;
    }
    FdDeleteLineChain(lineItems);
    delete bulletLayout;
}

void CFdPara::BuildText()
{
    text.clear();
    for (CFdLineItem *item = lineItems; item; item = item->next) {
        item->offset = int(text.size());
        switch (item->kind) {
        case kFdLineText:
            text += static_cast<CFdLineText *>(item)->text;
            break;
        case kFdLineRecLink:
            text += static_cast<CFdLineRecLink *>(item)->text;
            break;
        case kFdLineCitLink:
            text += static_cast<CFdLineCitLink *>(item)->numbers;
            break;
        case kFdLineTab:
            text += u'\t';
            break;
        case kFdLineWebLink:
            text += static_cast<CFdLineWebLink *>(item)->text;
            break;
        case kFdLineAnchor:
            text += static_cast<CFdLineAnchor *>(item)->text;
            break;
        default:
            break;
        }
    }
}

CFdTableRow::~CFdTableRow()
{
    while (cells) {
        CFdTableCell *next = cells->next;
        delete cells;
        cells = next;
    }
}

int CFdTableRow::CellCount() const
{
    int count = 0;
    for (const CFdTableCell *cell = cells; cell; cell = cell->next)
        count += 1 + cell->spanned;
    return count;
}

CFdTable::CFdTable(int indentLevel, int alignment, int style, const QString &flagsText, bool *badFlag,
                   bool nested)
    : CFdDocItem(indentLevel, alignment), nested(nested ? 1 : 0)
{
    if (style == -2) {
        autostyle = 1;
        this->style = -1;
    } else {
        this->style = style < 0 ? -1 : style;
    }
    const QStringList words = flagsText.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QString w = word.toLower();
        if (w == u"noborder")
            border = 0;
        else if (w == u"dontsplitrows")
            splitRows = 0;
        else if (w == u"configcolindents")
            configColIndents = 1;
        else if (w == u"configcolgap")
            configColGap = 1;
        else if (w == u"responsive")
            responsive = 1;
        else if (w == u"deflist")
            deflist = 1;
        else if (badFlag)
            *badFlag = true;
    }
}

CFdTable::~CFdTable()
{
    while (rows) {
        CFdTableRow *next = rows->next;
        delete rows;
        rows = next;
    }
}
