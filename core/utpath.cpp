#include "core/utpath.h"

#include <QCoreApplication>

namespace {

bool isDriveStart(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
           && path.at(0).unicode() < 128;
}

const QString kForbiddenNameChars = QStringLiteral("\\/:*?\"<>|");
const QString kForbiddenPathChars = QStringLiteral("*?\"<>|");

} // namespace

int UtLastPathSeparator(const QString &path)
{
    for (int i = path.size() - 1; i >= 0; --i)
        if (UtIsPathSeparator(path.at(i)))
            return i;
    return isDriveStart(path) ? 1 : -1;
}

QString UtToSlashes(const QString &path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString UtToBackslashes(const QString &path)
{
    QString out = path;
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return out;
}

QString UtJoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (UtIsPathSeparator(folder.back()))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool UtGetFolderOfPath(const QString &path, QString *out, bool withSeparator)
{
    const int sep = UtLastPathSeparator(path);
    if (sep < 0) {
        out->clear();
        return false;
    }
    if (path.at(sep) == QLatin1Char(':'))
        *out = path.left(sep + 1);
    else
        *out = path.left(withSeparator ? sep + 1 : sep);
    return out->size() < path.size();
}

QString UtGetFolderOfPath(const QString &path, bool withSeparator)
{
    QString out;
    UtGetFolderOfPath(path, &out, withSeparator);
    return out;
}

QString UtFileNamePart(const QString &path)
{
    return path.mid(UtLastPathSeparator(path) + 1);
}

void UtGetFileNameOfPath(const QString &path, QString *out, bool dropExtension)
{
    *out = UtFileNamePart(path);
    if (dropExtension) {
        const int dot = out->lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            out->truncate(dot);
    }
}

QString UtGetFileNameOfPath(const QString &path, bool dropExtension)
{
    QString out;
    UtGetFileNameOfPath(path, &out, dropExtension);
    return out;
}

void UtGetFileExtension(const QString &path, QString *out)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < UtLastPathSeparator(path))
        out->clear();
    else
        *out = path.mid(dot + 1);
}

QString UtGetFileExtension(const QString &path)
{
    QString out;
    UtGetFileExtension(path, &out);
    return out;
}

bool UtGetParentFolder(const QString &path, QString *out)
{
    int sep = -1;
    for (int i = path.size() - 1; i >= 0; --i)
        if (UtIsPathSeparator(path.at(i))) {
            sep = i;
            break;
        }
    if (sep <= 0) {
        out->clear();
        return false;
    }
    *out = path.left(sep);
    return true;
}

void UtGetDriveRoot(const QString &path, QString *out)
{
    if (path.size() > 2 && path.at(1) == QLatin1Char(':') && UtIsPathSeparator(path.at(2)))
        *out = path.left(3);
    else if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//")))
        *out = QStringLiteral("/");
    else
        out->clear();
}

void UtGetDriveRootOfPath(const QString &path, QString *out)
{
    if (path.size() > 2 && isDriveStart(path) && UtIsPathSeparator(path.at(2)))
        *out = path.left(3);
    else if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//")))
        *out = QStringLiteral("/");
    else
        out->clear();
}

bool UtIsRelativePath(const QString &path)
{
    if (path.startsWith(QLatin1Char('.')))
        return true;
    if (path.size() >= 3 && isDriveStart(path) && UtIsPathSeparator(path.at(2)))
        return false;
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("\\\\")))
        return false;
    for (const char *scheme : {"http:", "ftp:", "https:"})
        if (path.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return false;
    return true;
}

bool UtIsPathWithin(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    QString want = UtToSlashes(folder);
    while (want.size() > 1 && want.endsWith(QLatin1Char('/')))
        want.chop(1);
    QString p = UtToSlashes(path);
    for (;;) {
        if (p.compare(want, Qt::CaseInsensitive) == 0)
            return true;
        const int sep = p.lastIndexOf(QLatin1Char('/'));
        if (sep < 0)
            return false;
        if (sep == 0) // the root itself
            return want == QLatin1String("/") && p.size() > 1;
        p.truncate(sep);
    }
}

void UtTrimFileName(QString &name, bool slashesToo)
{
    for (;;) {
        const QString before = name;
        name = name.trimmed();
        while (name.endsWith(QLatin1Char('.'))
               || (slashesToo && !name.isEmpty() && UtIsPathSeparator(name.back())))
            name.chop(1);
        name = name.trimmed();
        if (name == before)
            return;
    }
}

namespace {

// The checks names and paths share: none of the forbidden or extra
// characters, and no leading ".". The error names the subject.
bool validateCharsAndDot(const QString &text, const QString &subject, const QString &forbidden,
                         const QString &extraChars, QString *error)
{
    for (QChar c : text) {
        if (forbidden.contains(c) || extraChars.contains(c)) {
            if (error)
                *error = subject + QStringLiteral(" may not contain any of the characters ") + forbidden
                         + extraChars;
            return false;
        }
    }
    if (text.startsWith(QLatin1Char('.'))) {
        if (error)
            *error = subject + QStringLiteral(" may not begin with a .");
        return false;
    }
    return true;
}

} // namespace

bool UtValidateFileName(const QString &name, QString *error, bool noSubject,
                        const QString &extraChars)
{
    const QString subject = noSubject ? QString() : QStringLiteral("Name");
    if (!validateCharsAndDot(name, subject, kForbiddenNameChars, extraChars, error))
        return false;
    if (error)
        error->clear();
    return true;
}

bool UtValidatePathName(const QString &path, QString *error, bool noSubject,
                        const QString &extraChars)
{
    const QString subject = noSubject ? QString() : QStringLiteral("Path");
    if (!validateCharsAndDot(path, subject, kForbiddenPathChars, extraChars, error))
        return false;
    const int colon = path.indexOf(QLatin1Char(':'));
    if (colon >= 0 && (colon != 1 || path.indexOf(QLatin1Char(':'), 2) >= 0)) {
        if (error)
            *error = (subject.isEmpty() ? QString() : subject + QLatin1Char(' '))
                     + QStringLiteral("may not contain the colon character : except immediately "
                                      "after the driver letter");
        return false;
    }
    if (error)
        error->clear();
    return true;
}

void UtMakeValidFileName(QString &name)
{
    for (QChar &c : name)
        if (kForbiddenNameChars.contains(c))
            c = QLatin1Char('_');
}

void UtGetProgramFolder(QString *out)
{
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (dir.isEmpty())
        dir = QStringLiteral(".");
    *out = dir + QLatin1Char('/');
}

QString UtGetProgramFolder()
{
    QString out;
    UtGetProgramFolder(&out);
    return out;
}
