#include "language/packs/langpackops.h"
#include "model/schema/schematypeids.h"

#include "language/packs/langfiles.h"

#include "core/profile.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utzip.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace {

QString PacksFolder() { return GetLangHostSink().LanguagePacksFolder(); }

bool FolderExists(const QString &packsFolder, const QString &id)
{
    return QFileInfo(packsFolder + u'/' + id).isDir();
}

QString LangMainOf(const QString &folder) { return folder + QStringLiteral("/lang_main.qka"); }

bool WriteUtf8Lf(const QString &path, const QString &text)
{
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lf.replace(u'\r', u'\n');
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lf.toUtf8());
    return file.commit();
}

bool RemoveTree(const QString &folder)
{
    QDir dir(folder);
    return !dir.exists() || dir.removeRecursively();
}

// Files of folder and its sub-folders: in name order, each sub-folder's
// files where the sub-folder is met.
void ListFilesInOrder(const QString &folder, const QString &relative, QStringList &out, int depth)
{
    if (depth > 8)
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                   QDir::Name | QDir::IgnoreCase | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        const QString name = relative.isEmpty() ? entry.fileName() : relative + u'\\' + entry.fileName();
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            ListFilesInOrder(entry.filePath(), name, out, depth + 1);
        else
            out.append(name);
    }
}

} // namespace

QString LangCloneId(const QString &packsFolder, const QString &id)
{
    QString stem;
    int first = 0;
    if (id.size() <= 3) {
        stem = id + u' ';
        first = 2;
    } else if (id.size() == 4) {
        stem = id.left(3) + u' ';
        first = 2;
    } else {
        int run = int(id.size());
        while (run > 0 && id[run - 1].isDigit())
            --run;
        if (run < id.size() && run >= 4) {
            stem = id.left(run);
            first = id.mid(run, 6).toInt();
        } else {
            stem = id;
            first = 0;
        }
    }
    for (int n = first; n < 500; ++n) {
        const QString candidate = stem + QString::number(n);
        if (!FolderExists(packsFolder, candidate))
            return candidate;
    }
    return QString();
}

bool LangClonePack(const QString &id, QString *newId)
{
    newId->clear();
    const QString packs = PacksFolder();
    if (packs.isEmpty() || id.isEmpty() || !FolderExists(packs, id))
        return false;
    const QString target = LangCloneId(packs, id);
    if (target.isEmpty())
        return false;
    if (!UtCopyFolder(packs + u'/' + id, packs + u'/' + target, true))
        return false;
    *newId = target;
    return true;
}

int LangCountPackFiles(const QString &id)
{
    const QString folder = LangPackFolder(id);
    if (id.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return -1;
    return UtCountFilesInFolder(folder, true);
}

bool LangDeletePack(const QString &id)
{
    const QString folder = LangPackFolder(id);
    if (id.isEmpty() || folder.isEmpty() || id.contains(u'/') || id.contains(u'\\') || id == QLatin1String("..") ||
        id == QLatin1String("."))
        return false;
    UtDeleteFolderTree(folder, QString(), 3, true);
    QDir().rmdir(folder);
    return !QFileInfo::exists(folder);
}

QString LangImportTargetId(const QString &packsFolder, const QString &id)
{
    if (id.size() <= 2)
        return QString();
    if (!FolderExists(packsFolder, id))
        return id;
    QString stem;
    int from = 2, to = 200;
    if (id.size() == 3) {
        stem = id + u' ';
    } else {
        int run = int(id.size());
        while (run > 0 && id[run - 1].isDigit())
            --run;
        stem = id.left(run);
        const int value = run < id.size() ? id.mid(run, 6).toInt() : 0;
        if (value >= 1 && value <= 99) {
            from = value + 1;
            to = value + 199;
        } else if (value >= 100) {
            from = 100;
            to = 298;
        }
    }
    for (int n = from; n <= to; ++n) {
        const QString candidate = stem + QString::number(n);
        if (!FolderExists(packsFolder, candidate))
            return candidate;
    }
    return QString();
}

bool LangImportPack(const QString &archivePath, QString *packId, QString *error)
{
    packId->clear();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString packs = PacksFolder();
    if (packs.isEmpty())
        return fail(QStringLiteral("no language packs folder"));
    QDir().mkpath(packs);
    const QString temp = packs + QStringLiteral("/~TEMP");
    if (!RemoveTree(temp) || !QDir().mkpath(temp))
        return fail(QStringLiteral("the scratch folder cannot be made"));
    auto failAndTidy = [&](const QString &why) {
        // An empty scratch folder goes; extracted files stay until the next import.
        QDir().rmdir(temp);
        return fail(why);
    };

    CUtZipReader reader;
    if (!reader.Open(archivePath))
        return failAndTidy(QStringLiteral("not a readable archive"));
    const QList<CUtZipEntry> &entries = reader.Entries();
    if (entries.size() > kLangArchiveMaxEntries)
        return failAndTidy(QStringLiteral("too many entries"));
    qint64 total = 0;
    QList<int> files;
    for (int i = 0; i < entries.size(); ++i) {
        const CUtZipEntry &entry = entries[i];
        if (entry.name.size() > 1000 || UtZipSafeRelativePath(entry.name).isEmpty())
            return failAndTidy(QStringLiteral("an entry names a place outside the pack: ") + entry.name.left(200));
        if (entry.isFolder)
            continue;
        if (entry.size < 0 || entry.size > kLangArchiveMaxEntryBytes)
            return failAndTidy(QStringLiteral("an entry is too large: ") + entry.name.left(200));
        total += entry.size;
        if (total > kLangArchiveMaxTotalBytes)
            return failAndTidy(QStringLiteral("the archive is too large"));
        files.append(i);
    }
    if (!reader.CheckExtraction(files, temp))
        return failAndTidy(reader.ErrorString());
    if (!reader.ExtractAll(temp))
        return failAndTidy(reader.ErrorString());
    reader.Close();

    const QString langMain = LangMainOf(temp);
    if (!QFileInfo::exists(langMain))
        return failAndTidy(QStringLiteral("the archive holds no lang_main.qka"));
    const QString id = UtGetProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("langid"),
                                          QString())
                           .trimmed();
    UtDeleteProfileKey(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("langid"));
    QString why;
    if (id.size() <= 2 || !UtValidateFileName(id, &why, true) || id.startsWith(u'~'))
        return failAndTidy(QStringLiteral("the archive names no valid language id"));
    const QString target = LangImportTargetId(packs, id);
    if (target.isEmpty())
        return failAndTidy(QStringLiteral("no free language id"));
    if (!QDir().rename(temp, packs + u'/' + target))
        return failAndTidy(QStringLiteral("the pack folder cannot be made"));
    *packId = target;
    return true;
}

QStringList LangArchiveScripts(const QString &archivePath)
{
    CUtZipReader reader;
    if (!reader.Open(archivePath))
        return {};
    QStringList scripts;
    for (const CUtZipEntry &entry : reader.Entries()) {
        if (entry.isFolder || scripts.size() >= 50)
            continue;
        if (entry.name.endsWith(QLatin1String(".qk_lua"), Qt::CaseInsensitive) ||
            entry.name.endsWith(QLatin1String(".lua"), Qt::CaseInsensitive))
            scripts.append(entry.name.left(200));
    }
    return scripts;
}

LangExportResult LangExportPack(const QString &id, const QString &archivePath, int (*askUnreadable)(const QString &))
{
    const QString folder = LangPackFolder(id);
    if (id.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return LangExportResult::Failed;
    const QString langMain = LangMainOf(folder);
    UtWriteProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("langid"), id);
    struct KeyRemover
    {
        QString path;
        ~KeyRemover() { UtDeleteProfileKey(nullptr, path, QStringLiteral("lang"), QStringLiteral("langid")); }
    } remover{langMain};

    QStringList names;
    ListFilesInOrder(folder, QString(), names, 0);
    CUtZipWriter writer;
    if (!writer.Open(archivePath))
        return LangExportResult::Failed;
    int added = 0;
    bool cancelled = false;
    for (const QString &name : names) {
        QString local = name;
        local.replace(u'\\', u'/');
        for (;;) {
            QFile file(folder + u'/' + local);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                if (!writer.AddBytes(name, bytes, -1, QFileInfo(file).lastModified())) {
                    writer.Close();
                    QFile::remove(archivePath);
                    return LangExportResult::Failed;
                }
                ++added;
                break;
            }
            const int answer = askUnreadable ? askUnreadable(name) : 0;
            if (answer == 1)
                continue;
            if (answer == 2)
                cancelled = true;
            break;
        }
        if (cancelled)
            break;
    }
    const bool closed = writer.Close();
    if (cancelled || added == 0) {
        QFile::remove(archivePath);
        return cancelled ? LangExportResult::Cancelled : LangExportResult::NoFiles;
    }
    return closed ? LangExportResult::Done : LangExportResult::Failed;
}

QString LangValidatePackHeader(const CLangPackHeaderInput &input, bool newMode, const QString &initialId,
                               QString *id)
{
    const QString code = input.code.trimmed();
    if (code.isEmpty())
        return QStringLiteral("Please select a language");
    if (input.name.trimmed().isEmpty() || input.internalName.trimmed().isEmpty())
        return QStringLiteral("Please supply a name and internal name");
    const QString variant = input.variant.trimmed();
    if (variant.size() > kLangVariantMaxLength)
        return QStringLiteral("The Variant value is too long.  The maximum number of characters in the Variant "
                              "field is %1")
            .arg(kLangVariantMaxLength);
    *id = variant.isEmpty() ? code : code + u' ' + variant;
    QString why;
    if (!UtValidateFileName(*id, &why, true))
        return QStringLiteral("Variant value, if supplied, ") + why;
    const QString packs = PacksFolder();
    if ((newMode || id->compare(initialId, Qt::CaseInsensitive) != 0) && !packs.isEmpty() &&
        FolderExists(packs, *id))
        return QStringLiteral("A language pack with the specified 3-Letter Code and Variant value (if any) already "
                              "exists.  If you wish to create another language pack for this language, please "
                              "change the Variant value.");
    return QString();
}

bool LangSavePackHeader(const QString &initialId, const QString &id, const CLangPackHeaderInput &input,
                        bool *moveFailed)
{
    *moveFailed = false;
    const QString packs = PacksFolder();
    if (packs.isEmpty() || id.isEmpty())
        return false;
    if (id != initialId) {
        if (!FolderExists(packs, initialId))
            return false;
        const QString from = packs + u'/' + initialId;
        const QString to = packs + u'/' + id;
        bool moved = false;
        if (id.compare(initialId, Qt::CaseInsensitive) == 0) {
            // A change of letter case only: through a scratch name.
            const QString middle = packs + QStringLiteral("/~RENAME");
            moved = !QFileInfo::exists(middle) && QDir().rename(from, middle) && QDir().rename(middle, to);
        } else {
            moved = QDir().rename(from, to);
        }
        if (!moved) {
            *moveFailed = true;
            return false;
        }
    }
    const QString folder = packs + u'/' + id;
    if (!QFileInfo(folder).isDir()) {
        *moveFailed = true;
        return false;
    }
    const QString langMain = LangMainOf(folder);
    bool ok = UtWriteProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("name"),
                                   input.name.trimmed());
    ok = UtWriteProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("endonym"),
                              input.internalName.trimmed()) && ok;
    UtDeleteProfileKey(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("author"));
    ok = WriteUtf8Lf(folder + QStringLiteral("/ReadMe.txt"), input.description) && ok;
    return ok;
}

QStringList LangSchemeWords()
{
    static const QString words = QStringLiteral(
        "Born;Baptised;Married;Died;Buried;Divorced;Cremated;Occupation;Education;Residence;Census;a.k.a.;Note;"
        "Note (shared);Note (family);Age;His Age;Her Age;Spouse;Cause;Ancestor;Descendant;Remarriage;Proxy");
    QStringList out;
    for (const QString &piece : words.split(u';')) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            out.append(word);
    }
    return out;
}

bool LangPlaceholderTextValid(const QString &text)
{
    return !text.contains(QLatin1String("<<~SUB-")) && !text.contains(QLatin1String("~>>"));
}

QString LangFillSchemePlaceholders(const QString &text, const QString &preposition, const QStringList &words,
                                   const QStringList &translations)
{
    QString out = text;
    const QString prep = preposition.trimmed();
    out.replace(QStringLiteral("<<~SUB-PLACE_PREPOSITION~>>"),
                prep.isEmpty() ? QStringLiteral(", ") : u' ' + prep + u' ');
    for (int i = 0; i < words.size(); ++i) {
        const QString translated = translations.value(i).trimmed();
        out.replace(QStringLiteral("<<~SUB-") + words[i].toUpper() + QStringLiteral("~>>"),
                    translated.isEmpty() ? words[i] : translated);
    }
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

namespace {

// A text scheme file, read as UTF-16LE with its byte-order mark (the
// program's form) or UTF-8 (the template's readable sources), written back
// in the program's form.
bool FillSchemeFile(const QString &path, const QString &preposition, const QStringList &words,
                    const QStringList &translations)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    const bool utf16 = bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
    const QString text = utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                   (bytes.size() - 2) / 2)
                               : QString::fromUtf8(bytes);
    const QString filled = LangFillSchemePlaceholders(text, preposition, words, translations);
    QByteArray outBytes;
    outBytes.append(char(0xFF)).append(char(0xFE));
    outBytes.append(reinterpret_cast<const char *>(filled.utf16()), filled.size() * 2);
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly))
        return false;
    save.write(outBytes);
    return save.commit();
}

} // namespace

bool LangCreatePack(const QString &id, const CLangPackHeaderInput &header, const QString &preposition,
                    const QStringList &translations)
{
    const QString packs = PacksFolder();
    const QString templ = GetLangHostSink().ProgramLanguageFolder() + QStringLiteral("/new");
    if (packs.isEmpty() || id.isEmpty())
        return false;
    const QString folder = packs + u'/' + id;
    if (!QDir().mkpath(folder))
        return false;
    for (const char *name : {"lang.qk_lua", "lang_facts.qkf", "lang_trans_attr.qk_lua", "lang_trans_place.qk_lua",
                             "lang_trans_misc.qk_lua", "ReadMe.txt", "lang_main.qka"}) {
        const QString target = folder + u'/' + QLatin1String(name);
        QFile::remove(target);
        if (!QFile::copy(templ + u'/' + QLatin1String(name), target))
            return false;
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    const QString langMain = LangMainOf(folder);
    if (!UtWriteProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("name"), header.name.trimmed()) ||
        !UtWriteProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("endonym"),
                              header.internalName.trimmed()))
        return false;
    if (!WriteUtf8Lf(folder + QStringLiteral("/ReadMe.txt"), header.description))
        return false;
    const QString schemesFrom = templ + QStringLiteral("/Text Schemes");
    const QString schemesTo = folder + QStringLiteral("/Text Schemes");
    if (QFileInfo(schemesFrom).isDir()) {
        if (!UtCopyFolder(schemesFrom, schemesTo, false))
            return false;
        const QStringList words = LangSchemeWords();
        const QFileInfoList schemes = QDir(schemesTo).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &scheme : schemes) {
            QFile::setPermissions(scheme.filePath(), QFile::permissions(scheme.filePath()) | QFile::WriteOwner);
            if (!FillSchemeFile(scheme.filePath(), preposition, words, translations))
                return false;
        }
    }
    return true;
}

int LangAddMissingAttributeValues(QList<CLangTransItem> &items)
{
    // Items known by from + special case (exact), so each value is looked up once.
    QSet<QString> known;
    auto key = [](const QString &from, const QString &special) { return special + QChar(0x1F) + from; };
    for (const CLangTransItem &item : items)
        known.insert(key(item.from, item.special));
    int added = 0;
    for (int kind : {0, 1}) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record; record = record->GetNextSibling()) {
            const auto *person = kind == 0 ? dynamic_cast<const CIndRec *>(record) : nullptr;
            const bool female = person && person->GetSex() == 1;
            for (CDataNode *field = record->GetFirstChild(); field; field = field->GetNextSibling()) {
                const CTypeNode *type = field->GetFieldType();
                if (!type || !type->IsAttribute() || field->GetTypeId() == TypeId::RESI)
                    continue;
                QString from;
                field->GetDisplayText(from);
                if (from.isEmpty())
                    continue;
                const QString special = female && field->GetTypeId() == TypeId::OCCU ? QStringLiteral("FEMALE") : QString();
                const QString k = key(from, special);
                if (known.contains(k))
                    continue;
                known.insert(k);
                items.append({from, QString(), special});
                ++added;
            }
        }
    }
    return added;
}
