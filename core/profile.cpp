#include "core/profile.h"

#include "core/codepage.h"
#include "core/filestamp.h"
#include "core/geometry.h"
#include "core/registry.h"
#include "core/uttime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Encodings

enum class IniEncoding {
    Ansi,    // 8-bit, code page 1252 (what Windows writes into a file without a mark)
    Utf16Le, // FF FE, then UTF-16LE
    Utf8Bom, // EF BB BF, then UTF-8 (files made on other systems)
    Utf8,    // well-formed UTF-8 with non-ASCII characters and no mark
};

bool isWellFormedUtf8WithNonAscii(const QByteArray &bytes)
{
    bool nonAscii = false;
    const int n = bytes.size();
    for (int i = 0; i < n;) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        int extra = 0;
        if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((uchar(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return nonAscii;
}

QString decodeFile(const QByteArray &bytes, IniEncoding *encoding)
{
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        *encoding = IniEncoding::Utf16Le;
        // An odd trailing byte cannot form a character: it is dropped.
        const qsizetype units = (bytes.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        return text;
    }
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB
        && uchar(bytes[2]) == 0xBF) {
        *encoding = IniEncoding::Utf8Bom;
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (isWellFormedUtf8WithNonAscii(bytes)) {
        *encoding = IniEncoding::Utf8;
        return QString::fromUtf8(bytes);
    }
    *encoding = IniEncoding::Ansi;
    return UtAnsiToUnicode(bytes);
}

QByteArray encodeFile(const QString &text, IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf16Le: {
        QByteArray out;
        out.reserve(2 + text.size() * 2);
        out.append(char(0xFF)).append(char(0xFE));
        for (QChar c : text) {
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
        return out;
    }
    case IniEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case IniEncoding::Utf8:
        return text.toUtf8();
    case IniEncoding::Ansi:
        break;
    }
    return UtUnicodeToAnsi(text);
}

// ---------------------------------------------------------------------------
// The document: the file's lines as they are, so that a write changes only the
// lines it touches.

bool isIniBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v');
}

QString trimIni(const QString &s)
{
    int b = 0, e = s.size();
    while (b < e && isIniBlank(s.at(b)))
        ++b;
    while (e > b && isIniBlank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// Section and key arguments lose surrounding blanks (spaces only, as Windows does).
QString trimSpaces(const QString &s)
{
    int b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct IniLine
{
    QString text;
    QString eol; // "\r\n", "\n", "\r" or "" (last line without end)
};

enum class LineKind { Blank, Comment, Section, Key, Other };

struct LineInfo
{
    LineKind kind = LineKind::Other;
    QString name;  // section or key name
    QString value; // key value, blanks trimmed, quotes kept
};

LineInfo classify(const QString &text)
{
    LineInfo info;
    int i = 0;
    while (i < text.size() && isIniBlank(text.at(i)))
        ++i;
    if (i == text.size()) {
        info.kind = LineKind::Blank;
        return info;
    }
    const QChar first = text.at(i);
    if (first == QLatin1Char('[')) {
        info.kind = LineKind::Section;
        int end = text.indexOf(QLatin1Char(']'), i + 1);
        if (end < 0)
            end = text.size();
        info.name = trimIni(text.mid(i + 1, end - i - 1));
        return info;
    }
    if (first == QLatin1Char(';')) {
        info.kind = LineKind::Comment;
        return info;
    }
    const int eq = text.indexOf(QLatin1Char('='), i);
    if (eq < 0)
        return info; // Other
    info.kind = LineKind::Key;
    info.name = trimIni(text.mid(i, eq - i));
    info.value = trimIni(text.mid(eq + 1));
    return info;
}

QString stripQuotes(const QString &v)
{
    if (v.size() >= 2) {
        const QChar q = v.at(0);
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.at(v.size() - 1) == q)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

class IniDoc
{
public:
    bool exists = false;
    IniEncoding encoding = IniEncoding::Ansi;
    std::vector<IniLine> lines;
    FileStamp stamp;

    void parse(const QString &text)
    {
        lines.clear();
        int start = 0;
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                IniLine line;
                line.text = text.mid(start, i - start);
                if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
                    line.eol = QStringLiteral("\r\n");
                    ++i;
                } else {
                    line.eol = QString(c);
                }
                lines.push_back(std::move(line));
                start = i + 1;
            }
        }
        if (start < n)
            lines.push_back({text.mid(start), QString()});
        m_indexValid = false;
    }

    QString text() const
    {
        QString out;
        for (const IniLine &l : lines)
            out += l.text + l.eol;
        return out;
    }

    // Line range [header, end) of every section, in file order.
    struct Section
    {
        QString name;
        int header;
        int end;
    };

    const std::vector<Section> &sections()
    {
        if (!m_indexValid) {
            m_sections.clear();
            for (int i = 0; i < int(lines.size()); ++i) {
                const QString &t = lines[i].text;
                // Cheap test first: a section line starts with "[" after blanks.
                int k = 0;
                while (k < t.size() && isIniBlank(t.at(k)))
                    ++k;
                if (k < t.size() && t.at(k) == QLatin1Char('[')) {
                    if (!m_sections.empty())
                        m_sections.back().end = i;
                    m_sections.push_back({classify(t).name, i, int(lines.size())});
                }
            }
            if (!m_sections.empty())
                m_sections.back().end = int(lines.size());
            m_indexValid = true;
        }
        return m_sections;
    }

    const Section *findSection(const QString &name)
    {
        for (const Section &s : sections())
            if (sameName(s.name, name))
                return &s;
        return nullptr;
    }

    // Index of the first line of the key in the first such section, or -1.
    int findKey(const Section &s, const QString &key, LineInfo *info = nullptr) const
    {
        for (int i = s.header + 1; i < s.end; ++i) {
            LineInfo li = classify(lines[i].text);
            if (li.kind == LineKind::Key && sameName(li.name, key)) {
                if (info)
                    *info = std::move(li);
                return i;
            }
        }
        return -1;
    }

    std::optional<QString> value(const QString &section, const QString &key)
    {
        const Section *s = findSection(section);
        if (!s)
            return std::nullopt;
        LineInfo li;
        if (findKey(*s, key, &li) < 0)
            return std::nullopt;
        return stripQuotes(li.value);
    }

    void setValue(const QString &section, const QString &key, const QString &value)
    {
        const Section *s = findSection(section);
        if (!s) {
            if (!lines.empty() && lines.back().eol.isEmpty())
                lines.back().eol = QStringLiteral("\r\n");
            lines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), QStringLiteral("\r\n")});
            lines.push_back({key + QLatin1Char('=') + value, QStringLiteral("\r\n")});
            m_indexValid = false;
            return;
        }
        LineInfo li;
        const int at = findKey(*s, key, &li);
        if (at >= 0) {
            // The existing spelling of the key is kept.
            lines[at].text = li.name + QLatin1Char('=') + value;
            return;
        }
        // A new key goes after the section's last entry (comments and blank
        // lines after it stay where they are).
        int insertAt = s->header + 1;
        for (int i = s->header + 1; i < s->end; ++i) {
            const LineKind k = classify(lines[i].text).kind;
            if (k == LineKind::Key || k == LineKind::Other)
                insertAt = i + 1;
        }
        if (lines[insertAt - 1].eol.isEmpty())
            lines[insertAt - 1].eol = QStringLiteral("\r\n");
        lines.insert(lines.begin() + insertAt, {key + QLatin1Char('=') + value, QStringLiteral("\r\n")});
        m_indexValid = false;
    }

    bool deleteKey(const QString &section, const QString &key)
    {
        const Section *s = findSection(section);
        if (!s)
            return false;
        const int at = findKey(*s, key);
        if (at < 0)
            return false;
        lines.erase(lines.begin() + at);
        m_indexValid = false;
        return true;
    }

    bool deleteSection(const QString &section)
    {
        bool any = false;
        for (;;) {
            const Section *s = findSection(section);
            if (!s)
                break;
            const int header = s->header, end = s->end;
            std::vector<IniLine> kept;
            // Comments inside the section survive its deletion.
            for (int i = header + 1; i < end; ++i)
                if (classify(lines[i].text).kind == LineKind::Comment)
                    kept.push_back(lines[i]);
            lines.erase(lines.begin() + header, lines.begin() + end);
            lines.insert(lines.begin() + header, kept.begin(), kept.end());
            m_indexValid = false;
            any = true;
        }
        return any;
    }

    // The (key, value) pairs of the first such section in file order, read in
    // one pass (duplicate keys included; readers take the first).
    std::vector<std::pair<QString, QString>> entries(const QString &section)
    {
        std::vector<std::pair<QString, QString>> out;
        const Section *s = findSection(section);
        if (!s)
            return out;
        for (int i = s->header + 1; i < s->end; ++i) {
            LineInfo li = classify(lines[i].text);
            if (li.kind == LineKind::Key)
                out.emplace_back(std::move(li.name), stripQuotes(li.value));
        }
        return out;
    }

    QStringList keyNames(const QString &section)
    {
        QStringList names;
        const Section *s = findSection(section);
        if (!s)
            return names;
        for (int i = s->header + 1; i < s->end; ++i) {
            const LineInfo li = classify(lines[i].text);
            if (li.kind == LineKind::Key)
                names.append(li.name);
        }
        return names;
    }

    void invalidateIndex() { m_indexValid = false; }

private:
    std::vector<Section> m_sections;
    bool m_indexValid = false;
};

// ---------------------------------------------------------------------------
// Cache of parsed files

struct IniCache
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<IniDoc>> docs;
    QHash<QString, int> batchDepth;   // files whose writes are deferred
    QHash<QString, bool> batchDirty;  // deferred files with unwritten changes
};

IniCache &cache()
{
    static IniCache c;
    return c;
}

QString cacheKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The current document of a file; the caller holds the cache mutex.
std::shared_ptr<IniDoc> docFor(const QString &path)
{
    IniCache &c = cache();
    const QString key = cacheKey(path);
    const FileStamp now = UtFileStamp(key, true);
    auto it = c.docs.find(key);
    if (it != c.docs.end() && ((*it)->stamp == now || c.batchDirty.value(key)))
        return *it;
    auto doc = std::make_shared<IniDoc>();
    doc->stamp = now;
    if (now.exists) {
        QFile f(key);
        if (f.open(QIODevice::ReadOnly)) {
            doc->exists = true;
            doc->parse(decodeFile(f.readAll(), &doc->encoding));
        }
    }
    // Keep the cache small: a session may read hundreds of definition files once.
    constexpr int kMaxCachedFiles = 64;
    if (c.docs.size() >= kMaxCachedFiles) {
        for (auto d = c.docs.begin(); d != c.docs.end();) {
            if (!c.batchDirty.value(d.key()) && !c.batchDepth.contains(d.key()))
                d = c.docs.erase(d);
            else
                ++d;
        }
    }
    c.docs.insert(key, doc);
    return doc;
}

// Writes the document through a temporary file in the same folder; the
// caller holds the cache mutex.
bool saveDoc(const QString &path, IniDoc &doc)
{
    const QString target = cacheKey(path);
    const QFileInfo fi(target);
    if (!QFileInfo(fi.absolutePath()).isDir())
        return false; // like Windows, no folders are made
    struct stat st;
    const bool exists = ::stat(QFile::encodeName(target).constData(), &st) == 0;
    // A read-only file stays untouched (for root too, as Windows keeps it for
    // administrators).
    if (exists && (!fi.isWritable() || !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))))
        return false;

    QString text = doc.text();
    QByteArray bytes;
    if (doc.encoding == IniEncoding::Ansi) {
        bool lossy = false;
        bytes = UtUnicodeToAnsi(text, &lossy);
        if (lossy) {
            // A character the 8-bit file cannot hold would become "?": store
            // the file as UTF-16 instead, which the Windows functions read too.
            doc.encoding = IniEncoding::Utf16Le;
            bytes = encodeFile(text, doc.encoding);
        }
    } else {
        bytes = encodeFile(text, doc.encoding);
    }

    // As the tree is saved: a temporary file beside the target, synced to
    // disk, then renamed over it, so a crash leaves the old file or the new
    // one whole. The file keeps its mode.
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (exists && ::fchmod(out.handle(), st.st_mode & 07777) != 0) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit())
        return false;
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    doc.exists = true;
    doc.stamp = UtFileStamp(target, true);
    return true;
}

// A value as it must be written to a file.
QString fileValue(const QString &value)
{
    QString v = value;
    for (QChar &c : v)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    if (!v.isEmpty() && (v.at(0) == QLatin1Char('"') || v.at(0) == QLatin1Char('\'')))
        v = QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

bool commitLocked(const QString &file);

// True while a CUtProfileBatch defers the file's writes; the caller holds the mutex.
bool deferred(const QString &file)
{
    return cache().batchDepth.value(cacheKey(file)) > 0;
}

std::optional<QString> fileGet(const QString &file, const QString &section, const QString &key)
{
    if (file.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&cache().mutex);
    auto doc = docFor(file);
    if (!doc->exists && !cache().batchDirty.value(cacheKey(file)))
        return std::nullopt;
    return doc->value(trimSpaces(section), trimSpaces(key));
}

bool fileSet(const QString &file, const QString &section, const QString &key, const QString &value)
{
    if (file.isEmpty())
        return false;
    QMutexLocker lock(&cache().mutex);
    auto doc = docFor(file);
    if (deferred(file)) {
        doc->setValue(trimSpaces(section), trimSpaces(key), fileValue(value));
        cache().batchDirty[cacheKey(file)] = true;
        return true;
    }
    // Work on a copy so that a failed write leaves the cache as the file is.
    IniDoc copy = *doc;
    copy.setValue(trimSpaces(section), trimSpaces(key), fileValue(value));
    if (!saveDoc(file, copy))
        return false;
    *doc = std::move(copy);
    return true;
}

template<typename F>
bool fileEdit(const QString &file, F edit)
{
    if (file.isEmpty())
        return false;
    QMutexLocker lock(&cache().mutex);
    auto doc = docFor(file);
    if (!doc->exists && !cache().batchDirty.value(cacheKey(file)))
        return true; // nothing to delete
    if (deferred(file)) {
        if (edit(*doc))
            cache().batchDirty[cacheKey(file)] = true;
        return true;
    }
    IniDoc copy = *doc;
    if (!edit(copy))
        return true; // nothing changed
    if (!saveDoc(file, copy))
        return false;
    *doc = std::move(copy);
    return true;
}

// ---------------------------------------------------------------------------
// The application profile

QString appKeyPath(const UtAppProfile *app, const QString &section)
{
    return app->registryKey + QLatin1Char('\\') + section;
}

std::optional<QString> appGetString(const UtAppProfile *app, const QString &section,
                                    const QString &key)
{
    CRegKey k;
    if (!k.Open(RegHive::CurrentUser, appKeyPath(app, section), RegAccess::Read))
        return std::nullopt;
    QString v;
    if (!k.QueryStringValue(key, &v))
        return std::nullopt;
    return v;
}

std::optional<quint32> appGetDword(const UtAppProfile *app, const QString &section,
                                   const QString &key)
{
    CRegKey k;
    if (!k.Open(RegHive::CurrentUser, appKeyPath(app, section), RegAccess::Read))
        return std::nullopt;
    quint32 v = 0;
    if (!k.QueryDwordValue(key, &v))
        return std::nullopt;
    return v;
}

bool appSetString(const UtAppProfile *app, const QString &section, const QString &key,
                  const QString &value)
{
    CRegKey k;
    return k.Create(RegHive::CurrentUser, appKeyPath(app, section)) && k.SetStringValue(key, value);
}

bool appSetDword(const UtAppProfile *app, const QString &section, const QString &key,
                 quint32 value)
{
    CRegKey k;
    return k.Create(RegHive::CurrentUser, appKeyPath(app, section)) && k.SetDwordValue(key, value);
}

// ---------------------------------------------------------------------------

// RtlUnicodeStringToInteger with base 0, as GetPrivateProfileInt uses it on at
// most 29 characters of the value.
quint32 parseProfileInt(const QString &text)
{
    const QString s = text.left(29);
    int i = 0;
    while (i < s.size() && s.at(i).unicode() <= ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i + 1 < s.size() && s.at(i) == QLatin1Char('0')) {
        const QChar p = s.at(i + 1).toLower();
        if (p == QLatin1Char('x')) { base = 16; i += 2; }
        else if (p == QLatin1Char('o')) { base = 8; i += 2; }
        else if (p == QLatin1Char('b')) { base = 2; i += 2; }
    }
    quint32 result = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (digit >= base)
            break;
        result = result * quint32(base) + quint32(digit);
    }
    return negative ? quint32(0u - result) : result;
}

QString stripTrailingBlanks(const QString &s)
{
    int e = s.size();
    while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.left(e);
}

std::optional<QString> getRaw(const UtAppProfile *app, const QString &file,
                              const QString &section, const QString &key)
{
    return app ? appGetString(app, section, key) : fileGet(file, section, key);
}

QString textSectionName(const QString &section, const QString &key)
{
    return QStringLiteral("Text-%1-%2").arg(section, key);
}

} // namespace

const UtAppProfile *UtTheAppProfile()
{
    static const UtAppProfile profile{QString::fromLatin1(kRegProductKey)};
    return &profile;
}

int UtGetProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                    const QString &key, int defaultValue)
{
    if (app) {
        const auto v = appGetDword(app, section, key);
        return v ? int(*v) : defaultValue;
    }
    const auto v = fileGet(iniFile, section, key);
    if (!v || v->isEmpty())
        return defaultValue;
    return int(parseProfileInt(*v));
}

int UtGetProfileCount(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, int defaultValue)
{
    const int count = UtGetProfileInt(app, iniFile, section, key, defaultValue);
    if (count <= 0)
        return count == defaultValue ? count : 0;
    // Each counted item takes at least an entry of its own: a key, or a
    // section of a file.
    qint64 room = 0;
    if (app) {
        CRegKey k;
        if (k.Open(RegHive::CurrentUser, appKeyPath(app, section), RegAccess::Read))
            room = k.EnumValueNames().size() + k.EnumSubKeyNames().size();
        CRegKey parent;
        if (parent.Open(RegHive::CurrentUser, app->registryKey, RegAccess::Read))
            room += parent.EnumSubKeyNames().size();
    } else {
        QMutexLocker lock(&cache().mutex);
        room = qint64(docFor(iniFile)->lines.size());
    }
    return int(std::min<qint64>(count, room));
}

uint UtGetProfileUInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, uint defaultValue)
{
    return uint(UtGetProfileInt(app, iniFile, section, key, int(defaultValue)));
}

bool UtGetProfileBool(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, bool defaultValue)
{
    return UtGetProfileInt(app, iniFile, section, key, defaultValue ? 1 : 0) == 1;
}

bool UtGetProfileBoolIfSet(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key, bool *out)
{
    const int v = UtGetProfileInt(app, iniFile, section, key, 2);
    if (v == 0 || v == 1) {
        *out = v == 1;
        return true;
    }
    *out = false;
    return false;
}

QString UtGetProfileString(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key,
                           const QString &defaultText)
{
    if (const auto v = getRaw(app, iniFile, section, key))
        return *v;
    return app ? defaultText : stripTrailingBlanks(defaultText);
}

QString UtGetProfileStringBuf(const UtAppProfile *app, const QString &iniFile,
                              const QString &section, const QString &key,
                              const QString &defaultText, int size)
{
    if (size <= 0)
        return QString();
    if (app) {
        const auto v = appGetString(app, section, key);
        const QString text = v ? *v : defaultText;
        if (text.size() < size)
            return text;
        return defaultText.size() < size ? defaultText : QString();
    }
    return UtGetProfileString(nullptr, iniFile, section, key, defaultText).left(size - 1);
}

void UtGetProfileText(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, QString *out, bool lfOnly)
{
    out->clear();
    const QString textSection = textSectionName(section, key);
    const int count = UtGetProfileCount(app, iniFile, textSection, QStringLiteral("Count"), 0);
    // The lines by number, read from the file's section in one pass (a key
    // looked up per line would scan the section once per line).
    QHash<int, QString> fileLines;
    if (!app && count > 0) {
        QMutexLocker lock(&cache().mutex);
        for (const auto &[name, value] : docFor(iniFile)->entries(textSection)) {
            if (!name.startsWith(QLatin1String("Line"), Qt::CaseInsensitive))
                continue;
            // "Line7" as the writer spells it (a key is found by its whole name).
            bool ok = false;
            const QStringView digits = QStringView(name).mid(4);
            const int n = digits.toInt(&ok);
            if (ok && n >= 1 && n <= count && digits == QString::number(n) && !fileLines.contains(n))
                fileLines.insert(n, value.left(149));
        }
    }
    for (int i = 1; i <= count; ++i) {
        if (!app && fileLines.isEmpty())
            break;
        const QString v = app ? UtGetProfileStringBuf(app, iniFile, textSection, QStringLiteral("Line%1").arg(i),
                                                      QString(), 150)
                              : fileLines.take(i);
        if (v.size() < 2 || v.at(1) != QLatin1Char(';'))
            continue;
        // The piece runs to the closing ";" (blanks after that are not part of it).
        int end = v.size();
        while (end > 2 && (v.at(end - 1) == QLatin1Char(' ') || v.at(end - 1) == QLatin1Char('\t')))
            --end;
        if (end > 2 && v.at(end - 1) == QLatin1Char(';'))
            --end;
        *out += v.mid(2, end - 2);
        if (v.at(0) == QLatin1Char('n'))
            *out += lfOnly ? QStringLiteral("\n") : QStringLiteral("\r\n");
    }
}

void UtGetProfileTextLines(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key,
                           const QString &ignoredDefault, QString *out, bool lfOnly)
{
    Q_UNUSED(ignoredDefault);
    UtGetProfileText(app, iniFile, section, key, out, lfOnly);
}

bool UtGetProfileLogFont(const UtAppProfile *app, const QString &iniFile,
                         const QString &section, const QString &key,
                         const QString &defaultText, LogFont *out)
{
    const auto v = getRaw(app, iniFile, section, key);
    if (v && UtParseLogFont(v->left(149), *out))
        return true;
    UtParseLogFont(defaultText, *out);
    return false;
}

bool UtGetProfileTime(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, int defaultYear, QDateTime *out)
{
    const QString text = UtGetProfileString(app, iniFile, section, key, QString());
    return UtParseProfileTime(text, defaultYear, *out);
}

int UtGetProfileLegacyLength(const UtAppProfile *app, const QString &iniFile,
                             const QString &section, const QString &key, int defaultValue)
{
    const int v = UtGetProfileInt(app, iniFile, section, key, INT_MAX);
    if (v != INT_MAX)
        return v;
    // Scaled in 64 bits: an old value beyond a tenth of the int range (a damaged
    // or hand-edited file) saturates instead of wrapping round.
    const qint64 old = UtGetProfileInt(app, iniFile, section, key.mid(1), int((qint64(defaultValue) + 5) / 10));
    return int(qBound(qint64(INT_MIN), old * 10, qint64(INT_MAX)));
}

QStringList UtGetProfileSectionNames(const QString &iniFile)
{
    QStringList names;
    QMutexLocker lock(&cache().mutex);
    auto doc = docFor(iniFile);
    for (const IniDoc::Section &s : doc->sections())
        names.append(s.name);
    return names;
}

QStringList UtGetProfileKeyNames(const QString &iniFile, const QString &section)
{
    QMutexLocker lock(&cache().mutex);
    auto doc = docFor(iniFile);
    return doc->keyNames(trimSpaces(section));
}

bool UtWriteProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                       const QString &key, int value)
{
    if (app)
        return appSetDword(app, section, key, quint32(value));
    return fileSet(iniFile, section, key, QString::number(value));
}

bool UtWriteProfileUInt(const UtAppProfile *app, const QString &iniFile,
                        const QString &section, const QString &key, uint value)
{
    if (app)
        return appSetDword(app, section, key, quint32(value));
    return fileSet(iniFile, section, key, QString::number(value));
}

bool UtWriteProfileBool(const UtAppProfile *app, const QString &iniFile,
                        const QString &section, const QString &key, bool value)
{
    return UtWriteProfileInt(app, iniFile, section, key, value ? 1 : 0);
}

bool UtWriteProfileString(const UtAppProfile *app, const QString &iniFile,
                          const QString &section, const QString &key, const QString &value)
{
    if (app)
        return appSetString(app, section, key, value);
    return fileSet(iniFile, section, key, value);
}

bool UtDeleteProfileKey(const UtAppProfile *app, const QString &iniFile, const QString &section,
                        const QString &key)
{
    if (app) {
        CRegKey k;
        if (!k.Open(RegHive::CurrentUser, appKeyPath(app, section)))
            return true;
        k.DeleteValue(key);
        return true;
    }
    const QString s = trimSpaces(section), k = trimSpaces(key);
    return fileEdit(iniFile, [&](IniDoc &doc) { return doc.deleteKey(s, k); });
}

bool UtWriteProfileText(const UtAppProfile *app, const QString &iniFile, const QString &section,
                        const QString &key, const QString &text)
{
    const QString textSection = textSectionName(section, key);
    // The lines to delete past the new text: a count from the file, bounded.
    const int oldCount = UtGetProfileCount(app, iniFile, textSection, QStringLiteral("Count"), 0);
    constexpr int kPiece = 80;
    int count = 0;
    bool ok = true;
    const int n = text.size();
    int pos = 0;
    while (pos < n) {
        int end = pos;
        while (end < n && end - pos < kPiece && text.at(end) != QLatin1Char('\r')
               && text.at(end) != QLatin1Char('\n'))
            ++end;
        const QString piece = text.mid(pos, end - pos);
        bool atBreak = false;
        if (end < n && (text.at(end) == QLatin1Char('\r') || text.at(end) == QLatin1Char('\n'))) {
            atBreak = true;
            const QChar first = text.at(end);
            ++end;
            // CR LF and LF CR are one break.
            if (end < n && text.at(end) != first
                && (text.at(end) == QLatin1Char('\r') || text.at(end) == QLatin1Char('\n')))
                ++end;
        }
        ++count;
        const QString value = (atBreak ? QStringLiteral("n;") : QStringLiteral("0;")) + piece
                              + QLatin1Char(';');
        ok = UtWriteProfileString(app, iniFile, textSection, QStringLiteral("Line%1").arg(count),
                                  value)
             && ok;
        pos = end;
    }
    for (int i = count + 1; i <= oldCount; ++i)
        UtDeleteProfileKey(app, iniFile, textSection, QStringLiteral("Line%1").arg(i));
    ok = UtWriteProfileInt(app, iniFile, textSection, QStringLiteral("Count"), count) && ok;
    return ok;
}

bool UtWriteProfileLogFont(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key, const LogFont &font)
{
    return UtWriteProfileString(app, iniFile, section, key, UtFormatLogFont(font));
}

bool UtWriteProfileTime(const UtAppProfile *app, const QString &iniFile,
                        const QString &section, const QString &key, const QDateTime &time)
{
    return UtWriteProfileString(app, iniFile, section, key, UtFormatProfileTime(time));
}

bool UtDeleteProfileSection(const UtAppProfile *app, const QString &iniFile,
                            const QString &section)
{
    if (app) {
        CRegKey k;
        if (!k.Open(RegHive::CurrentUser, app->registryKey))
            return true;
        k.RecurseDeleteKey(section);
        return true;
    }
    const QString s = trimSpaces(section);
    return fileEdit(iniFile, [&](IniDoc &doc) { return doc.deleteSection(s); });
}

bool UtDeleteProfileText(const UtAppProfile *app, const QString &iniFile,
                         const QString &section, const QString &key)
{
    return UtDeleteProfileSection(app, iniFile, textSectionName(section, key));
}

bool UtFlushProfile(const UtAppProfile *app, const QString &iniFile)
{
    if (app)
        return UtRegFlushAll();
    QMutexLocker lock(&cache().mutex);
    const bool ok = commitLocked(iniFile);
    cache().docs.remove(cacheKey(iniFile));
    return ok;
}

bool UtCreateUnicodeIniFile(const QString &path, int ver1, int ver2)
{
    {
        QMutexLocker lock(&cache().mutex);
        const QFileInfo fi(path);
        if (fi.exists() && fi.size() > 0)
            return false;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write("\xFF\xFE", 2);
        f.close();
        cache().docs.remove(cacheKey(path));
    }
    if (ver1 > 0) {
        UtWriteProfileInt(nullptr, path, QStringLiteral(".index"), QStringLiteral("Ver1"), ver1);
        UtWriteProfileInt(nullptr, path, QStringLiteral(".index"), QStringLiteral("Ver2"), ver2);
    }
    return true;
}

bool UtEnsureUnicodeIniFile(const QString &path)
{
    QMutexLocker lock(&cache().mutex);
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isFile())
        return false;
    if (!fi.exists() || fi.size() == 0) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const bool ok = f.write("\xFF\xFE", 2) == 2;
        f.close();
        cache().docs.remove(cacheKey(path));
        return ok;
    }
    auto doc = docFor(path);
    if (!doc->exists)
        return false;
    if (doc->encoding == IniEncoding::Utf16Le)
        return true;
    IniDoc copy = *doc;
    copy.encoding = IniEncoding::Utf16Le;
    if (!saveDoc(path, copy))
        return false;
    *doc = std::move(copy);
    return true;
}

namespace {

// Writes a batched file's pending changes; the caller holds the mutex.
bool commitLocked(const QString &file)
{
    IniCache &c = cache();
    const QString key = cacheKey(file);
    if (!c.batchDirty.value(key))
        return true;
    c.batchDirty.remove(key);
    auto it = c.docs.find(key);
    if (it == c.docs.end())
        return false;
    if (!saveDoc(file, **it)) {
        // The file stays as it was; forget the changes so later reads match it.
        c.docs.erase(it);
        return false;
    }
    return true;
}

} // namespace

CUtProfileBatch::CUtProfileBatch(const QString &iniFile) : m_file(iniFile)
{
    QMutexLocker lock(&cache().mutex);
    ++cache().batchDepth[cacheKey(m_file)];
}

CUtProfileBatch::~CUtProfileBatch()
{
    QMutexLocker lock(&cache().mutex);
    const QString key = cacheKey(m_file);
    if (--cache().batchDepth[key] <= 0) {
        cache().batchDepth.remove(key);
        commitLocked(m_file);
    }
}

bool CUtProfileBatch::Commit()
{
    QMutexLocker lock(&cache().mutex);
    return commitLocked(m_file);
}
