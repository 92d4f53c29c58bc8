#pragma once

// GedcomStream: the byte side of GEDCOM files.
//
// Reading: the file is mapped (or read whole), its charset detected (byte-order mark,
// UTF-16 byte layout, the header's CHAR line, else the content), decoded to UTF-16 in
// large blocks and handed out line by line as views (GedcomLine) without a heap
// allocation per line. Line ends CR, LF, CR LF and LF CR are each one break. Damaged
// input never stops the stream: NUL characters are dropped, undecodable bytes are read
// as code page 1252, lines without a level are handed out flagged, an over-long line is
// cut at the hard limit; each such problem is recorded with its line number.
//
// Writing: lines are encoded in the chosen charset and end with CR LF; a file is
// written through a temporary file and replaces the target only when closed without
// error. Values have every "@" doubled; long texts are split onto CONC and CONT lines.
//
// One stream reads or writes one file at a time; it belongs to one thread.

#include "model/stream/charset.h"
#include "model/stream/gedcomline.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

class QFile;
class QIODevice;
class QSaveFile;

// A problem found while reading, with the line it was found on (0: the file as a whole).
struct GedcomProblem
{
    enum class Kind {
        NoLevel,          // a line that does not start with a level number
        NoTag,            // a level without a tag
        BadXref,          // an "@" without its closing "@"
        NulRemoved,       // NUL characters dropped
        BadBytes,         // bytes not valid in the file's charset
        NoFinalLineEnd,   // the file ends without a line end (it may have been cut off)
        LineCut,          // a line longer than the hard limit was cut
        UnknownCharset,   // the CHAR line names a charset this program does not know
        BadUnits,         // UTF-16 units that are no character (a lone surrogate) replaced by U+FFFD
    };
    qint64 line = 0;
    Kind kind = Kind::NoLevel;

    QString message() const; // an English sentence for logs and tests
};

// The two line-split values of a field type, as the schema gives them.
struct GedcomLineSplit
{
    qint16 first = 1;  // continuation allowed: 0 writes every continuation line as CONT
    qint16 second = 0; // carried with the type; the splitter does not use it
};

class GedcomStream
{
public:
    GedcomStream();
    ~GedcomStream(); // a file still being written is committed when no error occurred

    GedcomStream(const GedcomStream &) = delete;
    GedcomStream &operator=(const GedcomStream &) = delete;

    // ---- reading ----

    // Reads the given charset instead of detecting one (Unknown: detect). Applies to the
    // next open.
    void setForcedCharset(GedcomCharset charset) { m_forced = charset; }
    bool openRead(const QString &path, QString *error = nullptr);
    bool openReadBytes(const QByteArray &bytes);

    // The next line; false at the end of the file (or when not reading). Blank lines are
    // skipped (they still count for line numbers).
    bool readLine(GedcomLine &line);
    // Gives the line just read back: the next readLine returns it again (its views stay
    // valid). One line of look-ahead, for readers that must see the next line first.
    void unreadLine(const GedcomLine &line)
    {
        m_pending = line;
        m_hasPending = true;
    }

    GedcomCharset charset() const { return m_charset; }
    const GedcomCharsetDetection &detection() const { return m_detection; }
    qint64 byteSize() const { return m_size; }
    qint64 bytePosition() const { return m_pos; } // decoded so far, for progress
    qint64 lineNumber() const { return m_lineNo; }

    // Lines longer than this are flagged TooLong (GEDCOM allows 255 characters).
    void setMaxLineLength(int length) { m_maxLineLength = length; }
    // Lines longer than this are cut (flag Cut) and the rest is skipped.
    void setHardLineLimit(qsizetype length) { m_hardLimit = std::max<qsizetype>(length, 256); }
    // With this on, the rest of a cut line is not skipped: it follows as lines flagged
    // Rest, each at most the hard limit long, so that a reader can keep the whole value
    // while the stream's buffer stays bounded.
    void setKeepLineRest(bool keep) { m_keepRest = keep; }
    // With this on (before the open), a UTF-8 or ASCII file is not decoded to UTF-16 as a
    // whole: its ASCII lines come as byte views flagged GedcomLine::Undecoded (decodeLine
    // gives their UTF-16 views when asked), every other line decoded as before. A line
    // holding NUL characters or longer than the hard limit in bytes turns the stream to
    // decoding from that line on, so every line reads as it reads without this switch.
    // Other charsets are always decoded.
    void setByteLines(bool on) { m_byteLinesWanted = on; }
    bool readsBytes() const { return m_byteMode; }
    // Fills the UTF-16 views of a line flagged Undecoded (clearing the flag); they stay
    // valid as long as the line's other views. Nothing for a decoded line.
    void decodeLine(GedcomLine &line);

    // The bytes of the values of the CONT and CONC lines at `level` that come
    // next, one more for each line (its break): room enough for a field's
    // whole text before its continuation lines are read. Looks at the bytes
    // only (the byte mode, nothing given back with unreadLine); -1 otherwise.
    // Stops at the first other line, or once `cap` bytes are counted.
    qint64 continuationBytesAhead(int level, qint64 cap) const;

    // The first problems found (at most maxStoredProblems) and the number of all.
    const std::vector<GedcomProblem> &problems() const { return m_problems; }

    // Reading a file in parts on several threads. A part stream reads the
    // bytes [from, to) of whole (an open reading stream in the byte mode;
    // from is a line start) as whole would read them, its lines numbered from
    // 1; it shares whole's bytes, which must outlive it, and gives back the
    // mapped pages that lie wholly within its bytes once it has read them.
    bool openReadPart(const GedcomStream &whole, qint64 from, qint64 to);
    // The bytes being read (valid while reading).
    const uchar *byteData() const { return m_data; }
    // The byte offset where the line last handed out began (the byte mode,
    // and the line at which it switched to decoding).
    qint64 lineStart() const { return m_lineStart; }
    // Goes on reading at byte pos (a line start, in the byte mode) as if
    // lineNo lines had been read; the problems of a part read elsewhere join
    // this stream's list (the first count of them, lines offset by lineBase).
    void seekByteLine(qint64 pos, qint64 lineNo);
    void takeProblems(const GedcomStream &part, size_t count, qint64 lineBase);
    qint64 problemCount() const { return m_problemCount; }
    static constexpr size_t maxStoredProblems = 1000;

    // ---- writing ----

    // Opens a file for writing in the charset, with a byte-order mark when asked (only
    // UTF-8 and UTF-16 have one).
    bool openWrite(const QString &path, GedcomCharset charset, bool withBom, QString *error = nullptr);
    // Writes to a device that is open for writing (not owned).
    bool openWrite(QIODevice *device, GedcomCharset charset, bool withBom);

    // Writes a line followed by CR LF. With a value, the value (every "@" doubled) is
    // written after the line, continued on CONC/CONT lines as needed (see writeLongText).
    // False when the stream is not open for writing or a write failed.
    bool WriteLine(const QString &line, const QString *value = nullptr);

    // level [@xref@ ]tag[ value]: the value with every "@" doubled, on one line.
    bool writeLine(int level, QStringView xref, QStringView tag, QStringView value = {});
    // level tag @target@: a pointer value, not doubled.
    bool writePointerLine(int level, QStringView tag, QStringView target);
    // level tag @<letter><id>@: a record pointer, written without building its text.
    bool writePointerLine(int level, QStringView tag, QChar letter, int id);
    // level @<letter><id>@ tag: the first line of a record (id <= 0: "level tag").
    bool writeRecordLine(int level, QChar letter, int id, QStringView tag);
    // level tag value as writeLongText writes it after the prefix "level tag ": long
    // values continued on CONC/CONT lines, an empty value leaves "level tag".
    bool writeValueLines(int level, QStringView tag, QStringView value,
                         GedcomLineSplit split = GedcomLineSplit());
    // level [@xref@ ]tag text, continued on CONC/CONT lines.
    bool writeText(int level, QStringView xref, QStringView tag, QStringView text,
                   GedcomLineSplit split = GedcomLineSplit());

    // Writes a long text after a line start `prefix` (level, blank, tag, blank) at the
    // level: the first piece on the prefix's line (budget 253 - prefix length), the rest
    // on lines "level+1 CONC " or "level+1 CONT " (budget 248 - length of "level+1 "):
    // CONT after a line break or when split.first is 0, CONC otherwise; after a text
    // that ends with a line break one more empty CONT line. Each "@" counts as two.
    bool writeLongText(QStringView prefix, int level, QStringView text, GedcomLineSplit split = GedcomLineSplit());

    // The charset lines are written in.
    GedcomCharset writeCharset() const { return m_outCharset; }
    // Appends lines another stream wrote in this stream's charset (each with
    // its line end), and the characters that charset could not hold among them.
    bool writeEncoded(QByteArrayView bytes, qint64 unmappable = 0);

    // Characters that the charset could not hold (written by the fallback).
    qint64 unmappableCount() const { return m_unmappable; }

    // Ends reading or writing. A file being written is committed; false (with the
    // reason) when writing failed, in which case the target file is left as it was.
    bool close(QString *error = nullptr);
    // Stops writing and leaves the target file as it was.
    void abort();

    bool isReading() const { return m_reading; }
    bool isWriting() const { return m_writing; }

private:
    void startReading();
    void resetReadState();
    void dropDecoded();
    bool refill();
    void releaseReadPages(qsizetype upTo);
    bool readByteLine(GedcomLine &line);
    void switchToDecoding(qsizetype from);
    void noteLineProblems(quint32 flags);
    void addProblem(qint64 line, GedcomProblem::Kind kind);
    bool emitLine(QStringView text);
    bool appendOut(const char *bytes, qsizetype size);
    bool flushOut();
    void closeRead();

    // reading
    GedcomCharset m_forced = GedcomCharset::Unknown;
    GedcomCharset m_charset = GedcomCharset::Unknown;
    GedcomCharsetDetection m_detection;
    std::unique_ptr<QFile> m_file;
    QByteArray m_bytes;          // the file when it could not be mapped, or given bytes
    const uchar *m_data = nullptr;
    bool m_mapped = false;       // m_data is the file mapped (its read pages are given back)
    qsizetype m_released = 0;    // bytes of the mapping before this were given back
    qint64 m_size = 0;
    qint64 m_pos = 0;
    bool m_reading = false;
    bool m_eof = true;
    std::vector<char16_t> m_buf; // decoded text
    qsizetype m_len = 0;         // decoded units in m_buf
    qsizetype m_cur = 0;         // start of the next line
    qsizetype m_scan = 0;        // where the search for the line end goes on
    std::vector<qsizetype> m_bad; // offsets of undecodable bytes in m_buf
    size_t m_badIdx = 0;
    bool m_needsCompose = false;
    bool m_lineHasNul = false;
    bool m_skipRest = false;
    bool m_keepRest = false;
    bool m_inRest = false;   // the next line is the rest of a cut one
    bool m_byteLinesWanted = false;
    bool m_byteMode = false;          // lines are cut from the bytes (m_pos: the next line's start)
    std::vector<char16_t> m_wide;     // decodeLine's UTF-16 form of an ASCII line
    std::vector<char16_t> m_lineText; // a non-ASCII line decoded in the byte mode
    QString m_lineScratch;
    GedcomLine m_pending;
    bool m_hasPending = false;
    qint64 m_lineNo = 0;
    qint64 m_lineStart = 0;
    int m_maxLineLength = 255;
    qsizetype m_hardLimit = 1 << 20;
    std::vector<GedcomProblem> m_problems;
    qint64 m_problemCount = 0;

    // writing
    GedcomCharset m_outCharset = GedcomCharset::Utf8;
    std::unique_ptr<QSaveFile> m_saveFile; // the file being written, when given by path
    QIODevice *m_device = nullptr;         // not owned unless it is m_saveFile
    bool m_writing = false;
    bool m_writeFailed = false;
    QString m_writeError;
    QByteArray m_out;            // output buffer, sized once; m_outLen bytes used
    qsizetype m_outLen = 0;
    QByteArray m_encoded;        // a line encoded by the charset code (non-ASCII, 8-bit charsets)
    QByteArray m_eol;
    std::vector<char16_t> m_line;   // the line being built (capacity kept)
    std::vector<char16_t> m_prefix; // line start for writeValueLines (capacity kept)
    qint64 m_unmappable = 0;
};

// Takes the next piece of a text for a GEDCOM line from *pos: at most budget - 1
// counted characters ("@" counts two). A CR or LF ends the piece early (the break, one
// of LF, LF CR, CR or CR LF, is skipped and *atBreak set). A piece cut for length ends
// at the last place where neither neighbour is a blank or tab (nor splits a surrogate
// pair or puts a combining mark at the start of the next piece), else hard.
QStringView gedcomSplitNextPiece(QStringView text, qsizetype *pos, int budget, bool *atBreak);
