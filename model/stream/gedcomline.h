#pragma once

// One GEDCOM line as views into the reading stream's buffer:
//   level [@xref@] tag [value]
// The views stay valid until the next GedcomStream::readLine call (or until the
// stream is closed); copy what must live longer. No heap allocation per line.

#include <QByteArrayView>
#include <QStringView>

struct GedcomLine
{
    enum Flag : quint32 {
        NoLevel = 0x001,    // the line does not start with a level number (raw holds the text)
        NoTag = 0x002,      // level without a tag
        BadXref = 0x004,    // "@" without its closing "@": xref holds what followed the "@"
        TooLong = 0x008,    // longer than the stream's maximum line length (255 by default)
        NulRemoved = 0x010, // NUL characters were dropped from the line
        BadBytes = 0x020,   // bytes that are not valid in the file's charset (read as code page 1252)
        NoLineEnd = 0x040,  // the last line of the file, without a line end
        Cut = 0x080,        // longer than the hard limit: the rest of the line was skipped
                            // (or, with GedcomStream::setKeepLineRest, follows in Rest parts)
        Composed = 0x100,   // combining marks were composed (ANSEL)
        Rest = 0x200,       // the next part of a line flagged Cut: raw holds its text (level -1,
                            // the line number of the line it continues); Cut again when more follows
        Undecoded = 0x400,  // an ASCII line handed out as bytes (GedcomStream::setByteLines): raw8,
                            // xref8, tag8 and value8 hold it, the UTF-16 views stay empty until
                            // GedcomStream::decodeLine fills them
    };

    QStringView raw;   // the whole line, without its line end
    QStringView xref;  // the record's id without the "@" signs; empty when none
    QStringView tag;
    QStringView value; // everything after the one blank that follows the tag; "@@" not collapsed
    // The same parts as bytes, for lines flagged Undecoded (ASCII, so a byte is a character).
    QByteArrayView raw8;
    QByteArrayView xref8;
    QByteArrayView tag8;
    QByteArrayView value8;
    qint64 number = 0; // line number in the file, from 1
    int level = -1;    // -1 when the line has none
    quint32 flags = 0;

    bool isValid() const { return level >= 0 && !tag.isEmpty(); }
    bool has(Flag f) const { return (flags & f) != 0; }
};

// Cuts a line's text into level, xref, tag and value (raw, number and the flags that
// are not about the syntax are left to the caller). Leading blanks and tabs are
// skipped; blanks between level, xref and tag may be repeated; the value keeps its
// own leading and trailing blanks.
void parseGedcomLine(QStringView text, GedcomLine &line);
// The same for an ASCII line's bytes: fills raw8, xref8, tag8 and value8 (and level and
// the syntax flags) exactly as parseGedcomLine fills the UTF-16 views of its text.
void parseGedcomLineBytes(QByteArrayView text, GedcomLine &line);
