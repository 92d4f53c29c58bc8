#pragma once

// CRtfReader: RTF to markup. Reads the dialect that KwtToRtf writes and the RTF
// that word processors put on the clipboard: text, bold, italic, underline,
// strike, fonts, sizes relative to the editor's font, text and highlight
// colours, left indents, bullets, alignment, tables and the HYPERLINK fields of
// record, citation and web links. Everything else is dropped.
//
// A table-driven reader: a keyword table, a stack of group states, a current
// destination, and character and paragraph properties that become markup tags
// as they change. Paragraphs and table rows are gathered as items and written
// out as markup at the end. A reader may be reused: every Convert starts
// afresh. UI thread only; not shared.

#include <QByteArrayView>
#include <QString>

#include <memory>

class CRichLinkTable;
class CRichText;
struct RtfReaderState;

enum RtfReadError : int {
    kRtfOk = 0,
    kRtfUnbalancedClose = 1,   // a "}" without its "{"
    kRtfUnclosedGroup = 3,     // a "{" without its "}" at the end
    kRtfBadHex = 4,            // a bad hex digit after \'
    kRtfTooDeep = 7,           // groups nested beyond what the reader keeps
    kRtfEndInKeyword = 8,      // the input ends inside a control word
    kRtfKeywordTooLong = 9,    // more than 29 letters or 19 digits
    kRtfNoLinkTable = 10,
};

class CRtfReader
{
public:
    CRtfReader();
    ~CRtfReader();
    CRtfReader(const CRtfReader &) = delete;
    CRtfReader &operator=(const CRtfReader &) = delete;

    void Reset();
    // Reads rtf (up to its end or a zero byte). 0 on success, else an
    // RtfReadError. The markup read so far is in Text() either way; on success
    // the table's is-markup flag is the markup-written flag, and every link
    // that the text names has its reference mark raised.
    int Convert(const QString &defaultFace, int baseSize, CRichLinkTable *links, QByteArrayView rtf);

    const QString &Text() const;
    // Replaces the text read (the rich edit control unescapes a text read
    // back without any markup).
    void SetText(const QString &text);
    // A tag or a paragraph prefix was written.
    bool MarkupWritten() const;
    // A markup character of the text was escaped.
    bool Escaped() const;

private:
    std::unique_ptr<RtfReaderState> d;
};

// Converts with a temporary reader into out's text and link table; false,
// with out untouched, when the RTF could not be read.
bool RtfToRichText(const QString &defaultFace, int baseSize, CRichText *out, QByteArrayView rtf);
