#pragma once

// CRichText: the rich-text value of notes, citation texts, report sections and
// autotext: one text plus its link table. When the table's is-markup flag is
// set the text is markup (docs/richtext.md) and the "<rec=" and "<cit=" tags
// point into the table; otherwise it is plain text and the table is empty.
// A plain value type: copies are deep. UI thread only.

#include "richtext/richlink.h"

#include <QString>

class CRichText
{
public:
    CRichText() = default;
    explicit CRichText(const QString &plain) : text(plain) {}
    CRichText(const QString &markup, bool isMarkup) : text(markup) { links.SetMarkup(isMarkup); }

    bool IsMarkup() const { return links.IsMarkup(); }
    // Plain text with no links.
    void SetPlain(const QString &plain)
    {
        links.Clear();
        text = plain;
    }
    // The plain rendering of the value (markup converted, plain text as it is).
    QString GetPlainText() const;

    QString text;
    CRichLinkTable links;
};

// Plain text of note markup for exports (the signature of the note export's
// markup-to-plain-text hook): record links show their tag's text; private
// passages are dropped unless keepPrivate.
QString RichMarkupToPlainText(const QString &markup, bool keepPrivate);
