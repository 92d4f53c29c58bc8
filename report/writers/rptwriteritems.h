#pragma once

// What the export writers share: the line items of a paragraph in reading
// order whether or not the paragraph was laid out (layout moves its items
// into the blocks of each page and splits texts and links between them), and
// the text a record link shows. UI thread only.

#include "document/fddocitem.h"

#include <QString>

#include <vector>

class CFdLineRecLink;

// One line item of a paragraph with the text it shows (for text, record
// link, web link and anchor items: a piece split over pages is joined to
// the item it continues).
struct RptParaItem
{
    const CFdLineItem *item = nullptr;
    QString text;
};

std::vector<RptParaItem> RptCollectParaItems(const CFdPara &para);

// The text a record link shows: the record's display text when the link's
// text was taken from the record and the record exists, else the link's
// text; an empty result becomes "(unnamed individual)" for a person and
// "(untitled record)" for any other record or none.
QString RptRecLinkText(const CFdLineRecLink &link, const QString &text);

// The plain text of a paragraph's line items: text runs, web links and
// anchors as they are, record links as RptRecLinkText, a citation with
// numbers as "(*numbers)"; formatting items write nothing.
QString RptParaPlainText(const CFdPara &para);

// The plain text of a heading paragraph, as RptParaPlainText: a heading such
// as "Husband: " followed by a link keeps the linked person's name.
QString RptHeadingText(const CFdPara *para);
