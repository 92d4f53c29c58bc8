#include "core/textfile.h"

#include "core/codepage.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 kReadBlock = 64 * 1024;

} // namespace

CUtTextFile::~CUtTextFile()
{
    Close();
}

bool CUtTextFile::Open(const QString &path, int mode)
{
    if (m_file.isOpen()) {
        m_error = QStringLiteral("The file is already open.");
        return false;
    }
    m_error.clear();
    m_writeFailed = false;
    m_pendingCr = false;
    m_decoder.reset();
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_lastLineEnded = false;
    m_mode = mode;
    m_file.setFileName(path);

    QIODevice::OpenMode flags;
    switch (mode) {
    case Read: flags = QIODevice::ReadOnly; break;
    case Write: flags = QIODevice::WriteOnly | QIODevice::Truncate; break;
    case Append: flags = QIODevice::WriteOnly | QIODevice::Append; break;
    default:
        m_error = QStringLiteral("Unknown file mode.");
        return false;
    }
    if (!m_file.open(flags)) {
        m_error = m_file.errorString();
        return false;
    }

    if (mode == Read) {
        const QByteArray head = m_file.peek(3);
        if (head.startsWith("\xFF\xFE")) {
            m_file.skip(2);
            m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf16LE);
        } else if (head.startsWith("\xFE\xFF")) {
            m_file.skip(2);
            m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf16BE);
        } else if (head.startsWith("\xEF\xBB\xBF")) {
            m_file.skip(3);
            m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf8);
        } else if (m_encoding == Utf16Le) {
            m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf16LE);
        } else if (m_encoding == Utf8) {
            m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf8);
        }
        return true;
    }

    if (m_file.size() == 0) {
        if (m_encoding == Utf16Le)
            m_writeFailed = m_file.write("\xFF\xFE", 2) != 2;
        else if (m_encoding == Utf8)
            m_writeFailed = m_file.write("\xEF\xBB\xBF", 3) != 3;
    }
    if (m_writeFailed) {
        m_error = m_file.errorString();
        m_file.close();
        return false;
    }
    return true;
}

QByteArray CUtTextFile::Encode(QStringView text)
{
    // Line feeds become CR LF unless a CR already precedes them.
    QString withCr;
    QStringView src = text;
    if (text.contains(QLatin1Char('\n'))) {
        withCr.reserve(text.size() + text.size() / 16 + 2);
        bool prevCr = m_pendingCr;
        for (QChar c : text) {
            if (c == u'\n' && !prevCr)
                withCr.append(QLatin1Char('\r'));
            withCr.append(c);
            prevCr = c == u'\r';
        }
        src = withCr;
    }
    if (!text.isEmpty())
        m_pendingCr = text.back() == u'\r';

    switch (m_encoding) {
    case Utf16Le: {
        QStringEncoder enc(QStringConverter::Utf16LE);
        return enc.encode(src);
    }
    case Utf8:
        return src.toUtf8();
    case AnsiUnicodeEscapes: {
        QByteArray out;
        out.reserve(src.size());
        for (QChar c : src) {
            const char16_t u = c.unicode();
            if (u > 255) {
                out.append("\\u");
                out.append(QByteArray::number(uint(u)));
                out.append('?');
                continue;
            }
            const int b = UtUnicodeToAnsiChar(u);
            out.append(b >= 0 ? char(b) : '?');
        }
        return out;
    }
    default:
        return UtUnicodeToAnsi(src);
    }
}

bool CUtTextFile::WriteString(QStringView text)
{
    if (!m_file.isOpen() || m_mode == Read)
        return false;
    if (text.isEmpty())
        return true;
    const QByteArray bytes = Encode(text);
    if (m_file.write(bytes) != bytes.size()) {
        m_writeFailed = true;
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool CUtTextFile::FillBuffer()
{
    if (m_eof)
        return false;
    const QByteArray block = m_file.read(kReadBlock);
    if (block.isEmpty()) {
        m_eof = true;
        if (m_decoder) {
            // flush a character cut off by the end of the file
            const QString rest = m_decoder->decode(QByteArrayView());
            m_buffer.append(rest);
            return !rest.isEmpty();
        }
        return false;
    }
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(m_decoder ? m_decoder->decode(block) : UtAnsiToUnicode(block));
    return true;
}

bool CUtTextFile::ReadString(QString *line)
{
    if (!m_file.isOpen() || m_mode != Read)
        return false;
    qsizetype searchFrom = m_pos;
    for (;;) {
        const qsizetype lf = m_buffer.indexOf(QLatin1Char('\n'), searchFrom);
        if (lf >= 0) {
            qsizetype stop = lf;
            if (stop > m_pos && m_buffer[stop - 1] == u'\r')
                --stop;
            *line = m_buffer.mid(m_pos, stop - m_pos);
            m_pos = lf + 1;
            m_lastLineEnded = true;
            return true;
        }
        const qsizetype scanned = m_buffer.size() - m_pos;
        if (!FillBuffer())
            break;
        searchFrom = m_pos + scanned;
    }
    if (m_pos >= m_buffer.size()) {
        line->clear(); // LastLineEnded keeps telling about the last line returned
        return false;
    }
    *line = m_buffer.mid(m_pos);
    m_pos = m_buffer.size();
    m_lastLineEnded = false;
    return true;
}

bool CUtTextFile::Close()
{
    if (!m_file.isOpen())
        return true;
    bool ok = !m_writeFailed;
    if (m_mode != Read)
        ok = m_file.flush() && ok;
    m_file.close();
    m_decoder.reset();
    m_buffer.clear();
    m_pos = 0;
    return ok;
}

// ---------------------------------------------------------------------------

bool UtLoadTextFile(const QString &path, QString *text, int encoding)
{
    CUtTextFile file(encoding);
    if (!file.Open(path, CUtTextFile::Read))
        return false;
    QString result;
    QString line;
    bool first = true;
    while (file.ReadString(&line)) {
        if (!first)
            result.append(QLatin1String("\r\n"));
        result.append(line);
        first = false;
    }
    // ReadString reports whether the last line it returned had a break.
    if (!first && file.LastLineEnded())
        result.append(QLatin1String("\r\n"));
    *text = std::move(result);
    return true;
}

bool UtLoadTextFile(const QString &path, QByteArray *text)
{
    text->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = file.readAll();
    return true;
}

bool UtSaveTextFile(const QString &path, const QString &text, int encoding)
{
    CUtTextFile file(encoding);
    if (!file.Open(path, CUtTextFile::Write))
        return false;
    const bool written = file.WriteString(text);
    return file.Close() && written;
}

bool UtReadTextFile(const QString &path, QString *text, int encoding)
{
    text->clear();
    CUtTextFile file(encoding);
    if (!file.Open(path, CUtTextFile::Read))
        return false;
    QString line;
    while (file.ReadString(&line)) {
        text->append(line);
        text->append(QLatin1String("\r\n"));
    }
    return true;
}

bool UtReadTextFileUtf8(const QString &path, QString *text, int sizeHint)
{
    Q_UNUSED(sizeHint);
    return UtReadTextFile(path, text, CUtTextFile::Utf8);
}

bool UtWriteTextFile(const QString &path, const QString &text, int encoding)
{
    return UtSaveTextFile(path, text, encoding);
}

bool UtWriteTextFileUtf8(const QString &path, const QString &text)
{
    return UtSaveTextFile(path, text, CUtTextFile::Utf8);
}

bool UtReplaceInFile(const QString &path, const QString &find, const QString &replace)
{
    // Which encoding the file is in: its byte-order mark, else 8-bit ANSI.
    int encoding = CUtTextFile::Ansi;
    {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return false;
        const QByteArray head = probe.peek(3);
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
            encoding = CUtTextFile::Utf16Le;
        else if (head.startsWith("\xEF\xBB\xBF"))
            encoding = CUtTextFile::Utf8;
    }
    CUtTextFile in(encoding);
    if (!in.Open(path, CUtTextFile::Read))
        return false;
    QString text;
    QString line;
    while (in.ReadString(&line)) {
        if (!find.isEmpty())
            line.replace(find, replace);
        text.append(line);
        text.append(QLatin1Char('\n'));
    }
    in.Close();

    QByteArray bytes;
    if (encoding == CUtTextFile::Utf16Le) {
        QStringEncoder enc(QStringConverter::Utf16LE);
        bytes = QByteArray("\xFF\xFE", 2) + enc.encode(QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    } else if (encoding == CUtTextFile::Utf8) {
        bytes = QByteArray("\xEF\xBB\xBF") + QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
    } else {
        bytes = UtUnicodeToAnsi(QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool UtSaveStringAsUtf16(const QString &path, const QString &text, bool byteOrderMark)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes;
    if (byteOrderMark)
        bytes = QByteArray("\xFF\xFE", 2);
    QStringEncoder enc(QStringConverter::Utf16LE);
    bytes += enc.encode(text);
    const bool ok = file.write(bytes) == bytes.size();
    return file.flush() && ok;
}

bool UtConvertFileToUtf8(const QString &path, bool flag, QString *error)
{
    Q_UNUSED(flag);
    if (error)
        error->clear();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QByteArray data = in.readAll();
    in.close();
    QStringConverter::Encoding from;
    qsizetype skip = 2;
    if (data.startsWith("\xFF\xFE")) {
        from = QStringConverter::Utf16LE;
    } else if (data.startsWith("\xFE\xFF")) {
        from = QStringConverter::Utf16BE;
    } else if (data.size() >= 2 && data[0] != 0 && data[1] == 0) {
        from = QStringConverter::Utf16LE; // UTF-16LE without a mark
        skip = 0;
    } else {
        return false;
    }
    QStringDecoder dec(from);
    const QString text = dec.decode(QByteArrayView(data.constData() + skip, data.size() - skip));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Unable to create a temporary file in the folder of \"%1\".").arg(path);
        return false;
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
