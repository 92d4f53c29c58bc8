#pragma once

// A compact text form of a formatted document, so that parser tests compare
// whole documents in one line:
//   P<level,align,bullet,first>[items]   paragraph (L for a contents line)
//   BI<n>                               body indent
//   TABLE<level,align,cols,widths>{row|row}  rows of cells "a;b", spans as +n
// Items: "text", B1/B0 I U S, F(face,family,charset), Z<n>, C<RRGGBB>/C-,
// H<RRGGBB>/H-, Y<n>, TAB, X(index), R(text,auto), K(numbers), W(url,text),
// DOT, A(name,text), STOP.

#include "document/fddocitem.h"

#include <QString>
#include <QStringList>

inline QString DumpColour(ColorRef c)
{
    return QStringLiteral("%1%2%3")
        .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

inline QString DumpItems(const CFdDocItem *item);

inline QString DumpLine(const CFdLineItem *item)
{
    QStringList parts;
    for (; item; item = item->next) {
        switch (item->kind) {
        case kFdLineText: parts << u'"' + static_cast<const CFdLineText *>(item)->text + u'"'; break;
        case kFdLineBold: case kFdLineItalic: case kFdLineUnderline: case kFdLineStrike:
            parts << QString(QChar(u"BIUS"[item->kind - 2])) + QString::number(static_cast<const CFdLineFontStyle *>(item)->on);
            break;
        case kFdLineFont: {
            auto *f = static_cast<const CFdLineFont *>(item);
            parts << QStringLiteral("F(%1,%2,%3)").arg(f->face).arg(f->family).arg(f->charSet);
            break;
        }
        case kFdLineFontSize: parts << QStringLiteral("Z%1").arg(static_cast<const CFdLineFontSize *>(item)->change); break;
        case kFdLineTextColour: case kFdLineHighlight: {
            auto *c = static_cast<const CFdLineCol *>(item);
            parts << QString(item->kind == kFdLineTextColour ? u'C' : u'H') + (c->on ? DumpColour(c->colour) : QStringLiteral("-"));
            break;
        }
        case kFdLineParaStyle: parts << QStringLiteral("Y%1").arg(static_cast<const CFdLineParaStyle *>(item)->style); break;
        case kFdLineTab: parts << QStringLiteral("TAB"); break;
        case kFdLineIndex: parts << QStringLiteral("X(%1)").arg(static_cast<const CFdLineIndex *>(item)->text); break;
        case kFdLineRecLink: {
            auto *r = static_cast<const CFdLineRecLink *>(item);
            parts << QStringLiteral("R(%1,%2)").arg(r->text).arg(r->autoText);
            break;
        }
        case kFdLineCitLink: parts << QStringLiteral("K(%1)").arg(static_cast<const CFdLineCitLink *>(item)->numbers); break;
        case kFdLineWebLink: {
            auto *w = static_cast<const CFdLineWebLink *>(item);
            parts << QStringLiteral("W(%1,%2)").arg(w->url, w->text);
            break;
        }
        case kFdLineDotFill: parts << QStringLiteral("DOT"); break;
        case kFdLineAnchor: {
            auto *a = static_cast<const CFdLineAnchor *>(item);
            parts << QStringLiteral("A(%1,%2)").arg(a->name, a->text);
            break;
        }
        case kFdLineMultiParaStop: parts << QStringLiteral("STOP"); break;
        default: parts << QStringLiteral("?"); break;
        }
    }
    return parts.join(u' ');
}

inline QString DumpTable(const CFdTable *t)
{
    QStringList widths;
    for (const CFdColWidth &w : t->widths)
        widths << QStringLiteral("%1:%2").arg(w.kind).arg(w.value);
    QString out = QStringLiteral("TABLE<%1,%2,%3,%4>{").arg(t->indentLevel).arg(t->alignment).arg(t->columnCount).arg(widths.join(u'/'));
    QStringList rows;
    for (const CFdTableRow *row = t->rows; row; row = row->next) {
        QStringList cells;
        for (const CFdTableCell *cell = row->cells; cell; cell = cell->next)
            cells << DumpItems(cell->items) + (cell->spanned ? QStringLiteral("+%1").arg(cell->spanned) : QString());
        rows << cells.join(u';');
    }
    return out + rows.join(u'|') + u'}';
}

inline QString DumpItems(const CFdDocItem *item)
{
    QStringList parts;
    for (; item; item = item->next) {
        switch (item->Kind()) {
        case kFdDocPara: case kFdDocTocLine: {
            auto *p = static_cast<const CFdPara *>(item);
            const int bullet = p->hasBullet ? (p->bulletContinues ? 2 : 1) : 0;
            parts << QStringLiteral("%1<%2,%3,%4,%5>[%6]")
                         .arg(QString(QChar(item->Kind() == kFdDocPara ? u'P' : u'L')))
                         .arg(p->indentLevel).arg(p->alignment).arg(bullet).arg(p->firstLineIndent)
                         .arg(DumpLine(p->lineItems));
            break;
        }
        case kFdDocBodyIndent: parts << QStringLiteral("BI%1").arg(static_cast<const CFdBodyIndent *>(item)->bodyIndent); break;
        case kFdDocTable: parts << DumpTable(static_cast<const CFdTable *>(item)); break;
        }
    }
    return parts.join(u' ');
}
