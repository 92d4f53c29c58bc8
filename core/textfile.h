#pragma once

// CUtTextFile: a text file read line by line or written piece by piece in one
// of the program's encodings, and whole-file helpers built on it.
//
// Encodings (set before Open): 0 UTF-16LE with byte-order mark, 1 UTF-8 with
// byte-order mark, 2 the ANSI code page (1252), 3 like 2 with every character above
// 255 written as "\u", its unsigned decimal value and "?" (the RTF form). Writing
// works like a Windows text-mode file: a line feed goes out as CR LF (a CR LF
// already in the text is written once, not as CR CR LF). Reading detects a
// byte-order mark (UTF-16LE, UTF-16BE, UTF-8), which wins over the encoding set;
// without one the set encoding is used.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <memory>

class CUtTextFile
{
public:
    // Stored in files and passed by callers as numbers: never renumbered.
    enum Encoding : int { Utf16Le = 0, Utf8 = 1, Ansi = 2, AnsiUnicodeEscapes = 3 };
    enum Mode : int { Read = 0, Write = 1, Append = 2 };

    CUtTextFile() = default; // no file
    explicit CUtTextFile(int encoding) : m_encoding(encoding) {}
    ~CUtTextFile(); // closes
    CUtTextFile(const CUtTextFile &) = delete;
    CUtTextFile &operator=(const CUtTextFile &) = delete;

    // The encoding for the next Open (an unknown value counts as 2).
    void SetEncoding(int encoding) { m_encoding = encoding; }
    int GetEncoding() const { return m_encoding; }

    // Opens for reading (0), writing (1: create or truncate) or appending (2).
    // False, with the object left closed, when the file cannot be opened or the
    // object is already open. Writing and appending to an empty file start with the
    // encoding's byte-order mark (encodings 0 and 1).
    bool Open(const QString &path, int mode);
    bool IsOpen() const { return m_file.isOpen(); }

    // Writes the text (no line end added). False when the file is closed or the
    // write failed.
    bool WriteString(QStringView text);
    // The next line without its line end (LF or CR LF); false at the end.
    bool ReadString(QString *line);
    // Whether the last line that ReadString returned ended with a line break.
    bool LastLineEnded() const { return m_lastLineEnded; }

    // Closes; false when buffered text could not be written.
    bool Close();
    QString ErrorString() const { return m_error; }

private:
    bool FillBuffer();
    QByteArray Encode(QStringView text);

    int m_encoding = Utf16Le;
    int m_mode = Read;
    QFile m_file;
    QString m_error;
    bool m_writeFailed = false;
    bool m_pendingCr = false;     // the last character written was a CR
    // reading
    std::unique_ptr<QStringDecoder> m_decoder; // null for 1252
    QString m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_lastLineEnded = false;
};

// Reads the whole file (encoding as for CUtTextFile, a byte-order mark winning)
// with every line end as CR LF; a final line end is kept only when the file has
// one. False, with the text left as it was, when the file cannot be opened.
bool UtLoadTextFile(const QString &path, QString *text, int encoding);
// The file's bytes as they are (8-bit form, e.g. a licence text); empty when unreadable.
bool UtLoadTextFile(const QString &path, QByteArray *text);
// Creates or replaces the file with the text in the encoding; false when the file
// cannot be opened or written.
bool UtSaveTextFile(const QString &path, const QString &text, int encoding);

// Reads the whole file line by line, each line followed by CR LF (the text is
// emptied first); false when the file cannot be opened.
bool UtReadTextFile(const QString &path, QString *text, int encoding);
bool UtReadTextFileUtf8(const QString &path, QString *text, int sizeHint = 0);
// Same as UtSaveTextFile.
bool UtWriteTextFile(const QString &path, const QString &text, int encoding);
bool UtWriteTextFileUtf8(const QString &path, const QString &text);

// Replaces every occurrence of find by replace in each line of the text file,
// keeping its encoding; lines are written back with CR LF. The new text goes to a
// temporary file in the same folder that then takes the file's place in one step,
// so a failure leaves the original untouched. False when either file cannot be
// opened or the replacement fails.
bool UtReplaceInFile(const QString &path, const QString &find, const QString &replace);

// Creates or replaces the file with the text as UTF-16LE, preceded by FF FE when
// asked (line ends written as they are); false on failure.
bool UtSaveStringAsUtf16(const QString &path, const QString &text, bool byteOrderMark);

// Rewrites the UTF-16 text file at the path as UTF-8 with a byte-order mark (line
// ends kept) through a temporary file in the same folder that then takes its place.
// False for an empty path, a missing file or a file that is not UTF-16 (nothing
// changed), or when the new file cannot be written (the error text says why).
// The flag is accepted for callers that pass one; it changes nothing.
bool UtConvertFileToUtf8(const QString &path, bool flag, QString *error);
