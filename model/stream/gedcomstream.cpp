#include "model/stream/gedcomstream.h"

#include "model/stream/ansel.h"

#include <QChar>
#include <QFile>
#include <QSaveFile>

#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Bytes decoded per block: large enough that the per-block work vanishes, small enough
// that the decoded block stays in the cache while its lines are handed out.
constexpr qsizetype kBlockBytes = 256 * 1024;
constexpr qsizetype kOutFlush = 256 * 1024;
// The pages of a mapped file that were decoded are given back in steps of this
// size: a large file then holds only about one step of itself in memory (the
// system's file cache keeps it, outside the program's own memory). A file read
// in parts holds a step per reading thread: 2 MB each keeps that small beside
// the tree being built (one call per 2 MB costs nothing worth counting).
constexpr qsizetype kReleaseStep = 2 * 1024 * 1024;

// True when a byte of the word may be below 0x0E (a line end, NUL or another
// control character): exact for words of bytes below 0x80, and a word with a
// byte of 0x80 or more may answer true without one (the byte loop then decides).
inline bool mayHoldControl(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    return ((word - ones * 0x0E) & ~word & (ones * 0x80)) != 0;
}

inline bool isBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

inline bool isMark(char16_t c)
{
    return c >= 0x0300 && (isAnselCombiningMark(c) || QChar::category(char32_t(c)) == QChar::Mark_NonSpacing);
}

} // namespace

QString GedcomProblem::message() const
{
    const char *text = "";
    switch (kind) {
    case Kind::NoLevel: text = "the line does not start with a level number"; break;
    case Kind::NoTag: text = "the line has no tag"; break;
    case Kind::BadXref: text = "the record id has no closing @"; break;
    case Kind::NulRemoved: text = "NUL characters were removed"; break;
    case Kind::BadBytes: text = "bytes not valid in the file's character set were read as ANSI"; break;
    case Kind::NoFinalLineEnd: text = "the file ends without a line end; it may be cut off"; break;
    case Kind::LineCut: text = "the line is too long and was cut"; break;
    case Kind::UnknownCharset: text = "the CHAR line names an unknown character set"; break;
    case Kind::BadUnits: text = "an invalid character (a lone UTF-16 surrogate) was replaced by U+FFFD"; break;
    }
    return line > 0 ? QStringLiteral("Line %1: %2").arg(line).arg(QLatin1String(text)) : QLatin1String(text);
}

GedcomStream::GedcomStream() = default;

GedcomStream::~GedcomStream()
{
    close();
}

// ---------------------------------------------------------------- reading

bool GedcomStream::openRead(const QString &path, QString *error)
{
    close();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    m_size = file->size();
    m_data = nullptr;
    m_mapped = false;
    m_released = 0;
    if (m_size > 0)
        m_data = file->map(0, m_size);
    if (m_data) {
        m_mapped = true;
#if defined(__linux__)
        ::madvise(const_cast<uchar *>(m_data), size_t(m_size), MADV_SEQUENTIAL);
#endif
    }
    if (!m_data) {
        // Not mappable (a pipe, a special file system): read it whole.
        m_bytes = file->readAll();
        if (file->error() != QFileDevice::NoError) {
            if (error)
                *error = file->errorString();
            m_bytes.clear();
            return false;
        }
        m_size = m_bytes.size();
        m_data = reinterpret_cast<const uchar *>(m_bytes.constData());
    }
    m_file = std::move(file);
    startReading();
    return true;
}

bool GedcomStream::openReadBytes(const QByteArray &bytes)
{
    close();
    m_bytes = bytes;
    m_mapped = false;
    m_released = 0;
    m_size = m_bytes.size();
    m_data = reinterpret_cast<const uchar *>(m_bytes.constData());
    startReading();
    return true;
}

void GedcomStream::startReading()
{
    m_detection = detectGedcomCharset(QByteArrayView(reinterpret_cast<const char *>(m_data), m_size));
    m_charset = m_detection.charset;
    m_pos = m_detection.bomLength;
    if (m_forced != GedcomCharset::Unknown) {
        if (m_detection.charset != m_forced)
            m_pos = 0;
        m_charset = m_forced;
        m_detection.charset = m_forced;
        m_detection.source = GedcomCharsetDetection::Source::Forced;
    }
    if (m_charset == GedcomCharset::Unknown)
        m_charset = GedcomCharset::Utf8; // empty input
    resetReadState();
    m_byteMode = m_byteLinesWanted && (m_charset == GedcomCharset::Utf8 || m_charset == GedcomCharset::Ascii);
    if (m_detection.charValueUnknown)
        addProblem(m_detection.charLineNumber, GedcomProblem::Kind::UnknownCharset);
}

bool GedcomStream::openReadPart(const GedcomStream &whole, qint64 from, qint64 to)
{
    close();
    if (!whole.m_reading || !whole.m_byteMode || from < 0 || to > whole.m_size || from > to)
        return false;
    m_data = whole.m_data + from;
    m_size = to - from;
    m_mapped = whole.m_mapped;
    m_released = 0;
    m_detection = whole.m_detection;
    m_charset = whole.m_charset;
    m_maxLineLength = whole.m_maxLineLength;
    m_hardLimit = whole.m_hardLimit;
    m_keepRest = whole.m_keepRest;
    m_byteLinesWanted = true;
    m_pos = 0;
    resetReadState();
    m_byteMode = true;
    return true;
}

// Reading from m_pos on, with nothing decoded, handed out or found yet.
void GedcomStream::resetReadState()
{
    m_reading = true;
    dropDecoded();
    m_needsCompose = false;
    m_lineHasNul = false;
    m_skipRest = false;
    m_inRest = false;
    m_hasPending = false;
    m_lineNo = 0;
    m_lineStart = m_pos;
    m_problems.clear();
    m_problemCount = 0;
}

void GedcomStream::seekByteLine(qint64 pos, qint64 lineNo)
{
    m_pos = std::clamp<qint64>(pos, 0, m_size);
    m_lineNo = lineNo;
    m_lineStart = m_pos;
    m_hasPending = false;
    m_inRest = false;
    m_skipRest = false;
    dropDecoded();
    releaseReadPages(m_pos);
}

void GedcomStream::takeProblems(const GedcomStream &part, size_t count, qint64 lineBase)
{
    count = std::min(count, part.m_problems.size());
    for (size_t i = 0; i < count; ++i) {
        const GedcomProblem &p = part.m_problems[i];
        addProblem(p.line > 0 ? p.line + lineBase : p.line, p.kind);
    }
}

void GedcomStream::closeRead()
{
    m_reading = false;
    m_byteMode = false;
    m_eof = true;
    m_hasPending = false;
    if (m_file) {
        m_file->close(); // also unmaps
        m_file.reset();
    }
    m_bytes.clear();
    m_data = nullptr;
    m_mapped = false;
    m_released = 0;
    m_len = m_cur = m_scan = 0;
    m_bad.clear();
    m_badIdx = 0;
}

void GedcomStream::addProblem(qint64 line, GedcomProblem::Kind kind)
{
    ++m_problemCount;
    if (m_problems.size() < maxStoredProblems)
        m_problems.push_back({line, kind});
}

// Drops the lines already handed out from the buffer and decodes the next block
// behind what is left. False at the end of the input.
namespace {
// A part of a cut line that the rest will follow does not end inside a run of
// "@": a doubled "@" split between two parts would no longer read as one.
qsizetype keptPartEnd(const char16_t *b, qsizetype start, qsizetype end)
{
    qsizetype e = end;
    while (e > start && b[e - 1] == u'@')
        --e;
    return e > start ? e : end;
}
} // namespace

bool GedcomStream::refill()
{
    const qsizetype shift = m_cur;
    if (shift > 0) {
        std::memmove(m_buf.data(), m_buf.data() + shift, size_t(m_len - shift) * sizeof(char16_t));
        m_len -= shift;
        m_cur = 0;
        m_scan = std::max<qsizetype>(0, m_scan - shift);
        m_bad.erase(m_bad.begin(), m_bad.begin() + qsizetype(m_badIdx));
        m_badIdx = 0;
        size_t keep = 0;
        for (qsizetype off : m_bad) {
            if (off >= shift)
                m_bad[keep++] = off - shift;
        }
        m_bad.resize(keep);
    }
    if (m_pos >= m_size) {
        m_eof = true;
        return false;
    }
    qsizetype take = std::min<qsizetype>(kBlockBytes, m_size - m_pos);
    for (;;) {
        const bool final = m_pos + take >= m_size;
        if (qsizetype(m_buf.size()) < m_len + take + 16)
            m_buf.resize(size_t(std::max<qsizetype>(m_len + take + 16, qsizetype(m_buf.size()) * 3 / 2)));
        CharsetDecodeReport report;
        qsizetype consumed = 0;
        const qsizetype written = decodeBytes(m_charset, m_data + m_pos, take, m_buf.data() + m_len, final,
                                              &consumed, report, m_len);
        m_len += written;
        m_pos += consumed;
        if (report.badBytes > 0)
            m_bad.insert(m_bad.end(), report.badOffsets.begin(), report.badOffsets.end());
        if (report.combiningLeft)
            m_needsCompose = true;
        if (consumed > 0 || final)
            break;
        take = std::min<qsizetype>(take * 2, m_size - m_pos); // only an unfinished sequence: take more
    }
    m_eof = m_pos >= m_size;
    releaseReadPages(m_pos);
    return true;
}

// Gives back the mapped pages before upTo (the decoding position, or in the byte
// mode the start of the line handed out): they are never read again.
void GedcomStream::releaseReadPages(qsizetype upTo)
{
#if defined(__linux__)
    if (!m_mapped || (upTo - m_released < kReleaseStep && upTo < m_size))
        return;
    static const qsizetype page = qsizetype(::sysconf(_SC_PAGESIZE));
    const quintptr base = reinterpret_cast<quintptr>(m_data);
    const quintptr from = (base + quintptr(m_released) + quintptr(page) - 1) & ~quintptr(page - 1);
    const quintptr to = (base + quintptr(upTo)) & ~quintptr(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), size_t(to - from), MADV_DONTNEED);
    m_released = qsizetype(to - base);
#endif
}

bool GedcomStream::readLine(GedcomLine &line)
{
    if (!m_reading)
        return false;
    if (m_hasPending) {
        m_hasPending = false;
        line = m_pending;
        return true;
    }
    if (m_byteMode)
        return readByteLine(line);
    for (;;) {
        char16_t *b = m_buf.data();
        if (m_skipRest) {
            // The tail of a line that was cut: skip it up to its line end.
            qsizetype i = m_cur;
            while (i < m_len && b[i] != u'\n' && b[i] != u'\r')
                ++i;
            if (i == m_len || (i + 1 == m_len && !m_eof)) {
                m_cur = i;
                m_scan = i;
                if (!refill()) {
                    m_skipRest = false;
                    return false;
                }
                continue;
            }
            const char16_t other = b[i] == u'\n' ? u'\r' : u'\n';
            m_cur = (i + 1 < m_len && b[i + 1] == other) ? i + 2 : i + 1;
            m_scan = m_cur;
            m_skipRest = false;
            continue;
        }

        const qsizetype start = m_cur;
        const bool rest = m_inRest;
        qsizetype i = std::max(m_scan, start);
        bool found = false;
        for (;;) {
            while (i < m_len && b[i] > 0x0D)
                ++i;
            if (i >= m_len)
                break;
            if (b[i] == u'\n' || b[i] == u'\r') {
                found = true;
                break;
            }
            if (b[i] == 0)
                m_lineHasNul = true;
            ++i;
        }

        qsizetype end;
        qsizetype eolLen = 0;
        quint32 flags = 0;
        if (!found) {
            if (i - start >= m_hardLimit) {
                end = start + m_hardLimit;
                if (end > start && b[end - 1] >= 0xD800 && b[end - 1] <= 0xDBFF)
                    --end;
                flags |= GedcomLine::Cut;
                if (m_keepRest) {
                    end = keptPartEnd(b, start, end);
                    m_inRest = true;
                } else {
                    m_skipRest = true;
                }
            } else if (!m_eof) {
                m_scan = i;
                refill();
                continue;
            } else if (start >= m_len) {
                return false;
            } else {
                end = m_len;
                flags |= GedcomLine::NoLineEnd;
            }
        } else {
            end = i;
            eolLen = 1;
            if (i + 1 < m_len) {
                const char16_t other = b[i] == u'\n' ? u'\r' : u'\n';
                if (b[i + 1] == other)
                    eolLen = 2;
            } else if (!m_eof) {
                m_scan = i; // the break may go on in the next block
                refill();
                continue;
            }
            if (end - start > m_hardLimit) {
                // Cut like a line whose end was not in sight: same result however the
                // blocks fell.
                if (m_keepRest) {
                    eolLen = 0;
                    end = start + m_hardLimit;
                    if (b[end - 1] >= 0xD800 && b[end - 1] <= 0xDBFF)
                        --end;
                    end = keptPartEnd(b, start, end);
                    m_inRest = true;
                } else {
                    eolLen += end - (start + m_hardLimit);
                    end = start + m_hardLimit;
                    if (b[end - 1] >= 0xD800 && b[end - 1] <= 0xDBFF) {
                        --end;
                        ++eolLen;
                    }
                }
                flags |= GedcomLine::Cut;
            }
        }
        m_cur = end + eolLen;
        m_scan = m_cur;
        if (rest) {
            // Only the part that reaches the line end ends the rest.
            if (!(flags & GedcomLine::Cut))
                m_inRest = false;
        } else {
            ++m_lineNo;
        }

        qsizetype len = end - start;
        if (m_lineHasNul) {
            m_lineHasNul = false;
            qsizetype w = start;
            for (qsizetype r = start; r < end; ++r) {
                if (b[r] != 0)
                    b[w++] = b[r];
            }
            len = w - start;
            flags |= GedcomLine::NulRemoved;
        }
        while (m_badIdx < m_bad.size() && m_bad[m_badIdx] < end) {
            if (m_bad[m_badIdx] >= start)
                flags |= GedcomLine::BadBytes;
            ++m_badIdx;
        }

        // Blank lines carry nothing.
        qsizetype k = 0;
        while (k < len && (b[start + k] == u' ' || b[start + k] == u'\t'))
            ++k;
        if (k == len && !rest && !(flags & (GedcomLine::Cut | GedcomLine::BadBytes)))
            continue;

        QStringView text(b + start, len);
        if (m_needsCompose) {
            for (qsizetype c = 0; c < len; ++c) {
                if (isAnselCombiningMark(text[c].unicode())) {
                    m_lineScratch = text.toString().normalized(QString::NormalizationForm_C);
                    text = m_lineScratch;
                    flags |= GedcomLine::Composed;
                    break;
                }
            }
        }

        if (rest) {
            // The rest of a cut line is text, not a line of its own: no syntax.
            line = GedcomLine();
            line.flags = flags | GedcomLine::Rest;
            line.raw = text;
            line.number = m_lineNo;
            if (flags & GedcomLine::BadBytes) {
                const bool utf16 = m_charset == GedcomCharset::Utf16Le || m_charset == GedcomCharset::Utf16Be;
                addProblem(m_lineNo, utf16 ? GedcomProblem::Kind::BadUnits : GedcomProblem::Kind::BadBytes);
            }
            if (flags & GedcomLine::NulRemoved)
                addProblem(m_lineNo, GedcomProblem::Kind::NulRemoved);
            if (flags & GedcomLine::NoLineEnd)
                addProblem(m_lineNo, GedcomProblem::Kind::NoFinalLineEnd);
            return true;
        }
        line.flags = flags;
        parseGedcomLine(text, line);
        line.raw = text;
        line.number = m_lineNo;
        if (text.size() > m_maxLineLength)
            line.flags |= GedcomLine::TooLong;

        noteLineProblems(line.flags);
        return true;
    }
}

void GedcomStream::noteLineProblems(quint32 f)
{
    if (!(f & (GedcomLine::NoLevel | GedcomLine::NoTag | GedcomLine::BadXref | GedcomLine::NulRemoved
               | GedcomLine::BadBytes | GedcomLine::NoLineEnd | GedcomLine::Cut)))
        return;
    if (f & GedcomLine::NoLevel)
        addProblem(m_lineNo, GedcomProblem::Kind::NoLevel);
    if (f & GedcomLine::NoTag)
        addProblem(m_lineNo, GedcomProblem::Kind::NoTag);
    if (f & GedcomLine::BadXref)
        addProblem(m_lineNo, GedcomProblem::Kind::BadXref);
    if (f & GedcomLine::NulRemoved)
        addProblem(m_lineNo, GedcomProblem::Kind::NulRemoved);
    if (f & GedcomLine::BadBytes) {
        const bool utf16 = m_charset == GedcomCharset::Utf16Le || m_charset == GedcomCharset::Utf16Be;
        addProblem(m_lineNo, utf16 ? GedcomProblem::Kind::BadUnits : GedcomProblem::Kind::BadBytes);
    }
    if (f & GedcomLine::NoLineEnd)
        addProblem(m_lineNo, GedcomProblem::Kind::NoFinalLineEnd);
    if (f & GedcomLine::Cut)
        addProblem(m_lineNo, GedcomProblem::Kind::LineCut);
}

// The byte mode: lines are found in the file's bytes. An ASCII line is handed
// out as byte views; a line with other bytes is decoded alone (a UTF-8
// sequence never holds a line end, so it decodes as it does within a block).
qint64 GedcomStream::continuationBytesAhead(int level, qint64 cap) const
{
    if (!m_reading || !m_byteMode || m_hasPending || !m_data || level < 0 || level > 99)
        return -1;
    char prefix[4];
    int prefixLen = 0;
    if (level >= 10)
        prefix[prefixLen++] = char('0' + level / 10);
    prefix[prefixLen++] = char('0' + level % 10);
    prefix[prefixLen++] = ' ';
    const uchar *b = m_data;
    qint64 total = 0;
    qsizetype pos = m_pos;
    while (pos < m_size && total < cap) {
        qsizetype lineEnd = pos;
        while (lineEnd < m_size && b[lineEnd] != '\n' && b[lineEnd] != '\r')
            ++lineEnd;
        qsizetype p = pos;
        while (p < lineEnd && (b[p] == ' ' || b[p] == '\t'))
            ++p;
        if (p == lineEnd) {
            // A blank line (or the second half of a CR LF) carries nothing.
            pos = lineEnd + 1;
            continue;
        }
        if (lineEnd - p < prefixLen + 4 || std::memcmp(b + p, prefix, size_t(prefixLen)) != 0)
            break;
        p += prefixLen;
        if (std::memcmp(b + p, "CONT", 4) != 0 && std::memcmp(b + p, "CONC", 4) != 0)
            break;
        p += 4;
        if (p < lineEnd && b[p] != ' ')
            break;
        total += (p < lineEnd ? lineEnd - p - 1 : 0) + 1;
        pos = lineEnd + 1;
    }
    return total;
}

bool GedcomStream::readByteLine(GedcomLine &line)
{
    const uchar *b = m_data;
    for (;;) {
        const qsizetype start = m_pos;
        if (start >= m_size) {
            m_eof = true;
            releaseReadPages(m_size);
            return false;
        }
        const qsizetype limit = start + m_hardLimit < m_size ? start + m_hardLimit + 1 : m_size;
        qsizetype i = start;
        quint64 high = 0;
        for (;;) {
            // Eight bytes at a time while none of them can end the line.
            while (i + 8 <= limit) {
                quint64 word;
                std::memcpy(&word, b + i, 8);
                if (mayHoldControl(word))
                    break;
                high |= word;
                i += 8;
            }
            while (i < limit && b[i] > 0x0D) {
                high |= b[i];
                ++i;
            }
            if (i >= limit || b[i] == '\n' || b[i] == '\r')
                break;
            if (b[i] == 0) {
                // NUL characters are dropped by the decoding path.
                switchToDecoding(start);
                return readLine(line);
            }
            ++i;
        }
        if (i - start > m_hardLimit) {
            // Cut where the decoded text is cut, in characters.
            switchToDecoding(start);
            return readLine(line);
        }
        quint32 flags = 0;
        qsizetype next;
        if (i >= m_size) {
            next = m_size;
            flags |= GedcomLine::NoLineEnd;
        } else {
            const uchar other = b[i] == '\n' ? '\r' : '\n';
            next = (i + 1 < m_size && b[i + 1] == other) ? i + 2 : i + 1;
        }
        m_pos = next;
        ++m_lineNo;
        m_lineStart = start;
        const qsizetype len = i - start;
        const char *text = reinterpret_cast<const char *>(b + start);
        releaseReadPages(start);

        line = GedcomLine();
        if (!(high & 0x8080808080808080ull)) {
            qsizetype k = 0;
            while (k < len && (text[k] == ' ' || text[k] == '\t'))
                ++k;
            if (k == len)
                continue; // blank lines carry nothing
            line.flags = flags | GedcomLine::Undecoded;
            parseGedcomLineBytes(QByteArrayView(text, len), line);
            if (len > m_maxLineLength)
                line.flags |= GedcomLine::TooLong;
        } else {
            if (qsizetype(m_lineText.size()) < len + 16)
                m_lineText.resize(size_t(len + 16));
            CharsetDecodeReport report;
            qsizetype consumed = 0;
            const qsizetype units = decodeBytes(m_charset, b + start, len, m_lineText.data(), true, &consumed, report);
            if (report.badBytes > 0)
                flags |= GedcomLine::BadBytes;
            const QStringView decoded(m_lineText.data(), units);
            line.flags = flags;
            parseGedcomLine(decoded, line);
            line.raw = decoded;
            if (units > m_maxLineLength)
                line.flags |= GedcomLine::TooLong;
        }
        line.number = m_lineNo;
        noteLineProblems(line.flags);
        return true;
    }
}

// Leaves the byte mode: the decoding path goes on from the line at byte from.
void GedcomStream::switchToDecoding(qsizetype from)
{
    m_byteMode = false;
    m_lineStart = from;
    m_pos = from;
    dropDecoded();
}

// Nothing decoded is held: reading goes on at m_pos.
void GedcomStream::dropDecoded()
{
    m_len = m_cur = m_scan = 0;
    m_bad.clear();
    m_badIdx = 0;
    m_eof = m_pos >= m_size;
}

void GedcomStream::decodeLine(GedcomLine &line)
{
    if (!(line.flags & GedcomLine::Undecoded))
        return;
    const qsizetype n = line.raw8.size();
    if (qsizetype(m_wide.size()) < n + 1)
        m_wide.resize(size_t(std::max<qsizetype>(n + 1, 256)));
    char16_t *w = m_wide.data();
    const char *p = line.raw8.data();
    for (qsizetype i = 0; i < n; ++i)
        w[i] = char16_t(uchar(p[i]));
    // A byte is a character: every view keeps its offset.
    const auto widen = [p, w](QByteArrayView part) {
        return part.data() ? QStringView(w + (part.data() - p), part.size()) : QStringView();
    };
    line.raw = QStringView(w, n);
    line.xref = widen(line.xref8);
    line.tag = widen(line.tag8);
    line.value = widen(line.value8);
    line.flags &= ~quint32(GedcomLine::Undecoded);
}

// ---------------------------------------------------------------- writing

bool GedcomStream::openWrite(const QString &path, GedcomCharset charset, bool withBom, QString *error)
{
    close();
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    m_saveFile = std::move(file);
    return openWrite(m_saveFile.get(), charset, withBom);
}

bool GedcomStream::openWrite(QIODevice *device, GedcomCharset charset, bool withBom)
{
    if (device != m_saveFile.get())
        close();
    if (!device || !device->isWritable())
        return false;
    m_device = device;
    m_outCharset = charset == GedcomCharset::Unknown ? GedcomCharset::Utf8 : charset;
    m_writing = true;
    m_writeFailed = false;
    m_writeError.clear();
    m_unmappable = 0;
    m_out.resize(kOutFlush + 64 * 1024);
    m_outLen = 0;
    m_eol = encodeGedcomText(m_outCharset, u"\r\n");
    if (withBom) {
        const QByteArray bom = gedcomByteOrderMark(m_outCharset);
        appendOut(bom.constData(), bom.size());
    }
    return true;
}

bool GedcomStream::flushOut()
{
    if (m_outLen == 0)
        return true;
    if (m_device->write(m_out.constData(), m_outLen) != m_outLen) {
        m_writeFailed = true;
        m_writeError = m_device->errorString();
        m_writing = false;
        m_outLen = 0;
        return false;
    }
    m_outLen = 0;
    return true;
}

bool GedcomStream::appendOut(const char *bytes, qsizetype size)
{
    if (m_outLen + size > m_out.size()) {
        if (!flushOut())
            return false;
        if (size > m_out.size()) {
            if (m_device->write(bytes, size) != size) {
                m_writeFailed = true;
                m_writeError = m_device->errorString();
                m_writing = false;
                return false;
            }
            return true;
        }
    }
    std::memcpy(m_out.data() + m_outLen, bytes, size_t(size));
    m_outLen += size;
    return true;
}

bool GedcomStream::emitLine(QStringView text)
{
    if (!m_writing)
        return false;
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    if (m_outCharset == GedcomCharset::Utf8 && m_outLen + n + 2 <= m_out.size()) {
        // Nearly every line is ASCII: copied byte for byte into the buffer (two
        // plain loops, which the compiler vectorises).
        char16_t any = 0;
        for (qsizetype k = 0; k < n; ++k)
            any |= p[k];
        if (any < 0x80) {
            char *o = m_out.data() + m_outLen;
            for (qsizetype k = 0; k < n; ++k)
                o[k] = char(p[k]);
            o[n] = '\r';
            o[n + 1] = '\n';
            m_outLen += n + 2;
            return m_outLen >= kOutFlush ? flushOut() : true;
        }
    }
    m_encoded.resize(0); // keeps the capacity
    encodeGedcomText(m_outCharset, text, m_encoded, &m_unmappable);
    m_encoded.append(m_eol);
    if (!appendOut(m_encoded.constData(), m_encoded.size()))
        return false;
    return m_outLen >= kOutFlush ? flushOut() : true;
}

bool GedcomStream::writeEncoded(QByteArrayView bytes, qint64 unmappable)
{
    if (!m_writing)
        return false;
    m_unmappable += unmappable;
    if (!appendOut(bytes.data(), bytes.size()))
        return false;
    return m_outLen >= kOutFlush ? flushOut() : true;
}

namespace {

// The line builders: characters appended to a buffer whose capacity is kept from
// line to line (no allocation per written line).
using LineBuf = std::vector<char16_t>;

inline void put(LineBuf &out, char16_t c)
{
    out.push_back(c);
}

inline void put(LineBuf &out, QStringView text)
{
    out.insert(out.end(), text.utf16(), text.utf16() + text.size());
}

inline QStringView viewOf(const LineBuf &line)
{
    return QStringView(line.data(), qsizetype(line.size()));
}

void putDoubled(LineBuf &out, QStringView value)
{
    const char16_t *p = value.utf16();
    const qsizetype n = value.size();
    qsizetype from = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (p[k] == u'@') {
            out.insert(out.end(), p + from, p + k + 1);
            out.push_back(u'@');
            from = k + 1;
        }
    }
    out.insert(out.end(), p + from, p + n);
}

// Decimal digits without a temporary string (a save writes millions of numbers).
void putNumber(LineBuf &out, qint64 number)
{
    char16_t buf[24];
    int k = 24;
    const bool negative = number < 0;
    quint64 n = negative ? quint64(0) - quint64(number) : quint64(number);
    do {
        buf[--k] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    if (negative)
        buf[--k] = u'-';
    out.insert(out.end(), buf + k, buf + 24);
}

void putLevel(LineBuf &out, int level)
{
    if (level >= 0 && level < 10)
        out.push_back(char16_t(u'0' + level));
    else
        putNumber(out, level);
}

// A new line up to the opening of its pointer: level, tag and " @".
void startPointerLine(LineBuf &out, int level, QStringView tag)
{
    out.clear();
    putLevel(out, level);
    put(out, u' ');
    put(out, tag);
    put(out, u" @");
}

bool hasBreak(QStringView text)
{
    const char16_t *p = text.utf16();
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (p[k] == u'\n' || p[k] == u'\r')
            return true;
    }
    return false;
}

int leadingLevel(QStringView line)
{
    int level = 0;
    qsizetype k = 0;
    while (k < line.size() && line[k] == u' ')
        ++k;
    const qsizetype s = k;
    while (k < line.size() && line[k] >= u'0' && line[k] <= u'9' && k - s < 9)
        level = level * 10 + (line[k++].unicode() - u'0');
    return level;
}

} // namespace

bool GedcomStream::WriteLine(const QString &line, const QString *value)
{
    if (!m_writing)
        return false;
    if (!value) {
        if (hasBreak(line)) {
            // A break inside one line would cut the file's structure.
            QString flat = line;
            flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            return emitLine(flat);
        }
        return emitLine(line);
    }
    return writeLongText(line, leadingLevel(line), *value);
}

bool GedcomStream::writeLine(int level, QStringView xref, QStringView tag, QStringView value)
{
    if (!m_writing)
        return false;
    if (hasBreak(value))
        return writeText(level, xref, tag, value); // continued on CONT lines
    m_line.clear(); // keeps the capacity
    putLevel(m_line, level);
    put(m_line, u' ');
    if (!xref.isEmpty()) {
        put(m_line, u'@');
        put(m_line, xref);
        put(m_line, u"@ ");
    }
    put(m_line, tag);
    if (!value.isEmpty()) {
        put(m_line, u' ');
        putDoubled(m_line, value);
    }
    return emitLine(viewOf(m_line));
}

bool GedcomStream::writePointerLine(int level, QStringView tag, QStringView target)
{
    if (!m_writing)
        return false;
    startPointerLine(m_line, level, tag);
    put(m_line, target);
    put(m_line, u'@');
    return emitLine(viewOf(m_line));
}

bool GedcomStream::writePointerLine(int level, QStringView tag, QChar letter, int id)
{
    if (!m_writing)
        return false;
    startPointerLine(m_line, level, tag);
    put(m_line, letter.unicode());
    putNumber(m_line, id);
    put(m_line, u'@');
    return emitLine(viewOf(m_line));
}

bool GedcomStream::writeRecordLine(int level, QChar letter, int id, QStringView tag)
{
    if (!m_writing)
        return false;
    m_line.clear();
    putLevel(m_line, level);
    put(m_line, u' ');
    if (id > 0) {
        put(m_line, u'@');
        put(m_line, letter.unicode());
        putNumber(m_line, id);
        put(m_line, u"@ ");
    }
    put(m_line, tag);
    return emitLine(viewOf(m_line));
}

bool GedcomStream::writeValueLines(int level, QStringView tag, QStringView value, GedcomLineSplit split)
{
    m_prefix.clear();
    putLevel(m_prefix, level);
    put(m_prefix, u' ');
    put(m_prefix, tag);
    put(m_prefix, u' ');
    return writeLongText(viewOf(m_prefix), level, value, split);
}

bool GedcomStream::writeText(int level, QStringView xref, QStringView tag, QStringView text, GedcomLineSplit split)
{
    QString prefix = QString::number(level) + u' ';
    if (!xref.isEmpty())
        prefix += u'@' + xref.toString() + QStringLiteral("@ ");
    prefix += tag;
    prefix += u' ';
    return writeLongText(prefix, level, text, split);
}

bool GedcomStream::writeLongText(QStringView prefix, int level, QStringView text, GedcomLineSplit split)
{
    if (!m_writing)
        return false;
    // An empty value leaves no blank at the end of the line.
    auto writePiece = [this](QStringView start, QStringView piece) {
        m_line.clear(); // keeps the capacity
        if (piece.isEmpty() && start.endsWith(u' '))
            put(m_line, start.chopped(1));
        else
            put(m_line, start);
        putDoubled(m_line, piece);
        return emitLine(viewOf(m_line));
    };
    // Most values fit on their line: no break, and short enough counting each "@"
    // twice (what gedcomSplitNextPiece would hand out whole).
    {
        const int limit = std::max(253 - int(prefix.size()) - 1, 1);
        const char16_t *p = text.utf16();
        const qsizetype n = text.size();
        qsizetype counted = n;
        bool simple = n <= limit;
        for (qsizetype k = 0; simple && k < n; ++k) {
            const char16_t c = p[k];
            if (c == u'@')
                simple = ++counted <= limit;
            else if (c == u'\r' || c == u'\n')
                simple = false;
        }
        if (simple)
            return writePiece(prefix, text);
    }
    qsizetype pos = 0;
    bool atBreak = false;
    QStringView piece = gedcomSplitNextPiece(text, &pos, 253 - int(prefix.size()), &atBreak);
    if (!writePiece(prefix, piece))
        return false;
    const QString cont = QString::number(level + 1) + u' ';
    const int budget = 248 - int(cont.size());
    const QString contLine = cont + QStringLiteral("CONT ");
    const QString concLine = cont + QStringLiteral("CONC ");
    while (pos < text.size()) {
        const bool useCont = atBreak || split.first == 0;
        piece = gedcomSplitNextPiece(text, &pos, budget, &atBreak);
        if (!writePiece(useCont ? contLine : concLine, piece))
            return false;
    }
    if (atBreak && !writePiece(contLine, QStringView()))
        return false;
    return true;
}

bool GedcomStream::close(QString *error)
{
    closeRead();
    if (!m_device)
        return true;
    bool ok = m_writing && flushOut();
    if (m_saveFile) {
        if (!ok) {
            m_saveFile->cancelWriting();
            m_saveFile->commit();
        } else if (!m_saveFile->commit()) {
            ok = false;
            m_writeError = m_saveFile->errorString();
        }
    }
    if (!ok && error)
        *error = m_writeError.isEmpty() ? QStringLiteral("writing failed") : m_writeError;
    m_saveFile.reset();
    m_device = nullptr;
    m_writing = false;
    m_out.clear();
    m_outLen = 0;
    return ok;
}

void GedcomStream::abort()
{
    m_writing = false;
    m_out.clear();
    m_outLen = 0;
    if (m_saveFile) {
        m_saveFile->cancelWriting();
        m_saveFile->commit();
    }
    m_saveFile.reset();
    m_device = nullptr;
    closeRead();
}

QStringView gedcomSplitNextPiece(QStringView text, qsizetype *pos, int budget, bool *atBreak)
{
    const qsizetype n = text.size();
    const qsizetype from = *pos;
    const int limit = std::max(budget - 1, 1);
    int counted = 0;
    qsizetype i = from;
    *atBreak = false;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            const QStringView piece = text.mid(from, i - from);
            const char16_t other = c == u'\n' ? u'\r' : u'\n';
            *pos = (i + 1 < n && text[i + 1] == other) ? i + 2 : i + 1;
            *atBreak = true;
            return piece;
        }
        const int w = c == u'@' ? 2 : 1;
        if (counted + w > limit)
            break;
        counted += w;
        ++i;
    }
    if (i >= n) {
        *pos = n;
        return text.mid(from);
    }
    // Cut for length: the last place where neither neighbour is a blank or tab.
    auto goodCut = [&](qsizetype k) {
        const char16_t before = text[k - 1].unicode();
        const char16_t after = text[k].unicode();
        if (isBlankOrTab(before) || isBlankOrTab(after))
            return false;
        if (after >= 0xDC00 && after <= 0xDFFF)
            return false; // inside a surrogate pair
        return !isMark(after);
    };
    for (qsizetype k = i; k > from; --k) {
        if (goodCut(k)) {
            *pos = k;
            return text.mid(from, k - from);
        }
    }
    // No such place: cut hard, but never inside a surrogate pair.
    qsizetype k = i;
    if (k > from + 1 && text[k].unicode() >= 0xDC00 && text[k].unicode() <= 0xDFFF)
        --k;
    *pos = k;
    return text.mid(from, k - from);
}
