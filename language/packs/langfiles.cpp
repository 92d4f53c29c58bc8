#include "language/packs/langfiles.h"

#include "core/profile.h"
#include "core/utfile.h"
#include "core/utstring.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/values/enumnode.h"
#include "prefs/prefvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

CLangHostSink g_defaultLangHostSink;
CLangHostSink *g_langHostSink = nullptr;

QList<CQkLangHeader> g_languageTable;
bool g_languageTableRead = false;

const QString kLangSection = QStringLiteral("lang");

} // namespace

void SetLangHostSink(CLangHostSink *sink) { g_langHostSink = sink; }
CLangHostSink &GetLangHostSink() { return g_langHostSink ? *g_langHostSink : g_defaultLangHostSink; }

void LangReadLanguageTable()
{
    g_languageTable = QList<CQkLangHeader>(kLangTableSize);
    g_languageTableRead = true;
    const QString folder = GetLangHostSink().ProgramLanguageFolder();
    if (folder.isEmpty())
        return;
    QFile file(folder + QStringLiteral("/languages.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString all = QString::fromUtf8(file.readAll());
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    const QStringList lines = all.split(QLatin1Char('\n'));
    // The first line is the header; data line i + 1 fills record i.
    for (int i = 0; i < kLangTableSize && i + 1 < lines.size(); ++i) {
        const QString &line = lines[i + 1];
        QString fields[3];
        int pos = 0;
        for (QString &field : fields) {
            const int quote = line.indexOf(QLatin1Char('"'), pos);
            if (quote < 0)
                break;
            pos = quote;
            if (!UtParseQuotedString(line, pos, field))
                break;
        }
        if (fields[0].isEmpty() || fields[2].isEmpty())
            continue;   // the record stays empty: positions never shift
        CQkLangHeader &record = g_languageTable[i];
        record.englishName = fields[0];
        record.ownName = fields[1];
        record.code = fields[2].toUpper();
    }
}

const QList<CQkLangHeader> &LangGetLanguageTable()
{
    if (!g_languageTableRead)
        LangReadLanguageTable();
    return g_languageTable;
}

const CQkLangHeader *LangFindLanguage(const QString &code)
{
    for (const CQkLangHeader &record : LangGetLanguageTable()) {
        if (!record.code.isEmpty() && record.code == code)
            return &record;
    }
    return nullptr;
}

QString LangHeaderDisplayName(const CQkLangHeader &record, bool ownName)
{
    return (ownName ? record.ownName : record.englishName) + QStringLiteral(" (") + record.code.toUpper() +
           QLatin1Char(')');
}

QString LangTableEntryText(int position)
{
    const QList<CQkLangHeader> &table = LangGetLanguageTable();
    if (position < 0 || position >= table.size() || table[position].IsEmpty())
        return QString();
    const CQkLangHeader &r = table[position];
    return r.englishName + QLatin1Char('/') + r.ownName + QStringLiteral(" (") + r.code + QLatin1Char(')');
}

QString LangPackFolder(const QString &packId)
{
    const QString root = GetLangHostSink().LanguagePacksFolder();
    if (root.isEmpty() || packId.isEmpty())
        return QString();
    return UtChildPathOf(root, packId);
}

QString LangPackFile(const QString &packId, const QString &fileName)
{
    const QString folder = LangPackFolder(packId);
    return folder.isEmpty() ? QString() : folder + u'/' + fileName;
}

QString LangInstalledPackFolder(const QString &packId, QString *why)
{
    const QString folder = LangPackFolder(packId);
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && QFileInfo::exists(folder + QStringLiteral("/lang_main.qka")))
        return folder;
    if (why)
        *why = QStringLiteral("Language Id \"%1\" is not the name of an installed language pack").arg(packId.left(200));
    return QString();
}

QString LangGetPackDisplayName(const QString &packId)
{
    if (packId.size() <= 2)
        return QString();
    const QString main = LangPackFile(packId, QStringLiteral("lang_main.qka"));
    const QString key = Prefs::useLanguageEndonyms ? QStringLiteral("endonym") : QStringLiteral("name");
    return UtGetProfileString(nullptr, main, kLangSection, key, QString()) + QStringLiteral(" (") +
           packId.toUpper() + QLatin1Char(')');
}

CQkLangHeader LangReadPackHeader(const QString &folderName, const QString &langMainPath, bool withText)
{
    CQkLangHeader record;
    record.code = folderName.toUpper();
    record.ownName = UtGetProfileString(nullptr, langMainPath, kLangSection, QStringLiteral("endonym"), QString());
    record.englishName = UtGetProfileString(nullptr, langMainPath, kLangSection, QStringLiteral("name"), QString());
    if (withText) {
        QFile readMe(QFileInfo(langMainPath).absolutePath() + QStringLiteral("/ReadMe.txt"));
        if (readMe.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(readMe.readAll());
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            text.remove(QLatin1Char('\r'));
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            record.text = text.split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
        }
    }
    return record;
}

void LangListPacks(QList<CQkLangHeader> &list, bool withText)
{
    list.clear();
    const QString root = GetLangHostSink().LanguagePacksFolder();
    if (root.isEmpty())
        return;
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return n.startsWith(u'.'); }),
                names.end());
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &name : names) {
        if (name.size() <= 2)
            continue;
        const QString main = root + QLatin1Char('/') + name + QStringLiteral("/lang_main.qka");
        if (QFileInfo::exists(main))
            list.append(LangReadPackHeader(name, main, withText));
    }
}

QString LangCodeOfLanguageName(const QString &name)
{
    QString word = name.trimmed();
    if (word.isEmpty())
        return QString();
    const QList<CQkLangHeader> &table = LangGetLanguageTable();
    // The whole text first (own names may hold a hyphen), then without a variant.
    for (int pass = 0; pass < 2 && !word.isEmpty(); ++pass) {
        for (const CQkLangHeader &record : table) {
            if (record.code.isEmpty())
                continue;
            if (record.code.compare(word, Qt::CaseInsensitive) == 0 ||
                record.englishName.compare(word, Qt::CaseInsensitive) == 0 ||
                (!record.ownName.isEmpty() && record.ownName.compare(word, Qt::CaseInsensitive) == 0))
                return record.code.toUpper();
        }
        const qsizetype hyphen = word.indexOf(u'-');
        if (hyphen < 0)
            break;
        word = word.left(hyphen).trimmed();
    }
    return QString();
}

QString LangHeaderLanguageCode()
{
    constexpr int kLangFieldType = 3070;
    const CRecordNode *header = GetHeaderRecord(false);
    const CDataNode *field = header ? header->FindChild(kLangFieldType) : nullptr;
    if (!field || field->IsEmpty())
        return QString();
    // The stored word ("English", "English-US"); a text field's own text.
    QString word;
    if (const auto *choice = dynamic_cast<const CEnumNode *>(field))
        word = choice->GetStoredWord();
    else
        field->GetText(word);
    return LangCodeOfLanguageName(word);
}

QString LangProjectLanguageDisplayName(QString *code)
{
    QString c = GetLangHostSink().ProjectLanguageCode();
    if (code)
        *code = c;
    if (c.isEmpty())
        return QStringLiteral("Default");
    const CQkLangHeader *record = LangFindLanguage(c.toUpper());
    if (!record)
        return c;
    c = c.toUpper();
    if (code)
        *code = c;
    return (Prefs::useLanguageEndonyms ? record->ownName : record->englishName) + QStringLiteral(" (") + c +
           QLatin1Char(')');
}

// ---- translation tables ----

namespace {

QString QuoteTransText(QString text)
{
    if (!text.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char('"')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString LangFormatTransLine(const QString &tableName, const CLangTransItem &item)
{
    QString key = item.from;
    if (!item.special.isEmpty())
        key = QLatin1Char('~') + item.special + QLatin1Char(':') + item.from;
    return tableName + QLatin1Char('[') + QuoteTransText(key) + QStringLiteral("] = ") + QuoteTransText(item.to) +
           QLatin1Char('\n');
}

bool LangParseTransLine(const QString &tableName, const QString &rawLine, CLangTransItem &item)
{
    const QString line = rawLine.trimmed();
    if (!line.startsWith(tableName))
        return false;
    int pos = int(tableName.size());
    auto skipBlanks = [&] {
        while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
            ++pos;
    };
    auto expect = [&](QChar c) {
        skipBlanks();
        if (pos >= line.size() || line[pos] != c)
            return false;
        ++pos;
        return true;
    };
    auto quoted = [&](QString &out) {
        skipBlanks();
        if (pos >= line.size() || (line[pos] != u'\'' && line[pos] != u'"'))
            return false;
        const QChar q = line[pos++];
        const int end = line.indexOf(q, pos);
        if (end < 0)
            return false;
        out = line.mid(pos, end - pos);
        pos = end + 1;
        return true;
    };
    QString key, to;
    if (!expect(u'[') || !quoted(key) || !expect(u']') || !expect(u'=') || !quoted(to))
        return false;
    item = CLangTransItem();
    static const QRegularExpression special(QStringLiteral("^~([A-Z0-9_]+):"));
    const QRegularExpressionMatch m = special.match(key);
    if (m.hasMatch()) {
        item.special = m.captured(1);
        key = key.mid(m.capturedLength(0));
    }
    item.from = key;
    item.to = to;
    return true;
}

bool LangReadTransTable(const QString &path, const QString &tableName, QList<CLangTransItem> &items)
{
    items.clear();
    QFile file(path);
    // A table is a few thousand lines; a file far beyond that is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLangTransTableMaxBytes)
        return false;
    QString all = QString::fromUtf8(file.readAll());
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    for (const QString &line : all.split(QLatin1Char('\n'))) {
        CLangTransItem item;
        if (LangParseTransLine(tableName, line, item))
            items.append(item);
    }
    return true;
}

bool LangWriteTransTable(const QString &path, const QString &tableName, const QList<CLangTransItem> &items)
{
    QString text;
    for (const CLangTransItem &item : items)
        text += LangFormatTransLine(tableName, item);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}
