#include "core/ui/utshell.h"

#include "core/ui/messageservice.h"
#include "core/utpath.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QValidator>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {

const char kProgramRefusalEnd[] = ", and programs are never started from here.";

// The address as a URL the desktop may open, or an invalid URL when it must not.
QUrl safeUrl(const QString &address, QString *localFile)
{
    localFile->clear();
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    const bool windowsDrive = a.size() > 2 && a.at(1) == QLatin1Char(':') && a.at(0).isLetter();
    QUrl url = windowsDrive || a.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(UtToSlashes(a))
                                                             : QUrl::fromUserInput(a);
    if (!url.isValid())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        *localFile = url.toLocalFile();
        return url;
    }
    for (const char *ok : {"http", "https", "ftp", "mailto"})
        if (scheme == QLatin1String(ok))
            return url;
    return QUrl();
}

UtDesktopOpener &desktopOpener()
{
    static UtDesktopOpener opener;
    return opener;
}

// Whether the platform has a desktop whose handlers xdg-open can reach.
bool platformHasDesktop()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The last line xdg-open wrote to its error output, else its exit code.
QString handlerFailure(QProcess &process)
{
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("xdg-open stopped unexpectedly");
    return QStringLiteral("xdg-open ended with error %1").arg(process.exitCode());
}

bool openUrlNoMessage(const QString &address, QString *reason = nullptr)
{
    QString local;
    const QUrl url = safeUrl(address, &local);
    if (!url.isValid())
        return false;
    if (!local.isEmpty() && !QFileInfo::exists(local))
        return false;
    QString why;
    const bool ok = UtDesktopOpen(url, &why);
    if (reason)
        *reason = why;
    return ok;
}

bool choose(const QString &start, QString *answer)
{
    if (CUtDialogScript *script = CUtDialogScript::Active())
        return script->Answer(start, answer);
    if (!UtCanShowModalBoxes()) {
        answer->clear();
        return false;
    }
    return true; // the caller shows the real chooser
}

} // namespace

QString UtProgramFileReason(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return QString();
    const QString suffix = fi.suffix().toLower();
    if (suffix == QLatin1String("desktop"))
        return QStringLiteral("a desktop launcher");
    if (suffix == QLatin1String("appimage"))
        return QStringLiteral("an AppImage");
    // Windows programs, which a compatibility layer registered as their
    // handler would start.
    for (const char *windows : {"exe", "msi", "com", "bat", "cmd"})
        if (suffix == QLatin1String(windows))
            return QStringLiteral("a Windows program");
    QByteArray head;
    QFile file(fi.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly))
        head = file.read(16);
    if (head.startsWith("\x7f" "ELF"))
        return head.mid(8, 2) == QByteArrayLiteral("AI") ? QStringLiteral("an AppImage")
                                                           : QStringLiteral("an executable program");
    if (head.startsWith("#!"))
        return QStringLiteral("a script");
    if (fi.isExecutable()) {
        // Drives that mark every file executable (exFAT, NTFS) still open
        // their pictures, sound, video and PDF documents: the desktop hands
        // those to a viewer whatever the mark.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(fi, QMimeDatabase::MatchContent);
        for (const char *media : {"image/", "audio/", "video/"})
            if (mime.name().startsWith(QLatin1String(media)))
                return QString();
        if (mime.inherits(QStringLiteral("application/pdf")))
            return QString();
        return QStringLiteral("marked as executable");
    }
    return QString();
}

QString UtProgramRefusalText(const QString &path, const QString &reason)
{
    return QStringLiteral("\"%1\" was not opened: it is %2").arg(QDir::toNativeSeparators(path), reason) +
           QLatin1String(kProgramRefusalEnd);
}

bool UtRunDesktopHandler(const QUrl &url, QString *reason, int waitMs)
{
    QString why;
    bool ok = false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        why = QStringLiteral("this desktop has no program to open it with: xdg-open is not installed");
    } else {
        // Not parented and not deleted while it runs: a viewer that xdg-open
        // waits for must outlive this program.
        auto *process = new QProcess;
        process->setProgram(program);
        process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted(5000)) {
            why = QStringLiteral("xdg-open could not be started");
            delete process;
        } else if (process->waitForFinished(waitMs)) {
            ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
            if (!ok)
                why = handlerFailure(*process);
            delete process;
        } else {
            // Still running: the handler has the address.
            ok = true;
            QObject::connect(process, &QProcess::readyReadStandardError, process,
                             [process] { process->readAllStandardError(); });
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        }
    }
    if (reason)
        *reason = why;
    return ok;
}

bool UtDesktopOpen(const QUrl &url, QString *reason)
{
    QString why;
    bool ok = false;
    const QString program = url.isLocalFile() ? UtProgramFileReason(url.toLocalFile()) : QString();
    if (!program.isEmpty()) {
        // Programs are never handed on: some handlers would start them.
        why = UtProgramRefusalText(url.toLocalFile(), program);
    } else if (desktopOpener()) {
        ok = desktopOpener()(url, &why);
    } else if (platformHasDesktop()) {
        ok = UtRunDesktopHandler(url, &why);
    } else {
        ok = QDesktopServices::openUrl(url);
        if (!ok)
            why = QStringLiteral("there is no desktop to open it on");
    }
    if (ok)
        why.clear();
    else if (why.isEmpty())
        why = QStringLiteral("the desktop did not say why");
    if (reason)
        *reason = why;
    return ok;
}

void UtSetDesktopOpener(UtDesktopOpener opener)
{
    desktopOpener() = std::move(opener);
}

QString UtDesktopFailureText(const QString &what, const QString &reason)
{
    // A program refused before any handler was asked says so itself.
    if (reason.endsWith(QLatin1String(kProgramRefusalEnd)))
        return reason;
    return QStringLiteral("No program on this desktop could open \"%1\" (%2).").arg(what, reason);
}

QString UtShellErrorText(int code)
{
    switch (code) {
    case kUtShellOutOfMemory: return QStringLiteral("Error - out of memory");
    case kUtShellFileNotFound: return QStringLiteral("The specified file was not found");
    case kUtShellPathNotFound: return QStringLiteral("The specified path was not found");
    case kUtShellAccessDenied: return QStringLiteral("Access denied");
    case kUtShellNoAssociation:
        return QStringLiteral("There is no application associated with the given file name extension");
    default: return QStringLiteral("Unknown error");
    }
}

bool UtOpenUrl(QWidget *owner, const QString &address)
{
    bool ok = false;
    try {
        QString reason;
        ok = openUrlNoMessage(address, &reason);
        if (!ok) {
            QString text = QStringLiteral("Unable to access web page.");
            if (!reason.isEmpty())
                text += QStringLiteral("\n\n") + UtDesktopFailureText(address.trimmed(), reason);
            UtMessageBox(owner, text, QString(), kMbOk | kMbIconError);
        }
    } catch (...) {
        ok = false;
    }
    return ok;
}

int UtShellExecute(QWidget *window, const QString &verb, const QString &file,
                   const QString &parameters, const QString &folder, int showCommand,
                   QString *error)
{
    // Every verb is "open" and a file is only ever handed to the desktop's
    // program for its type: there is nothing to pass parameters or a working
    // folder to.
    Q_UNUSED(verb);
    Q_UNUSED(parameters);
    Q_UNUSED(folder);
    Q_UNUSED(showCommand);
    int code = kUtShellOk;
    QString local;
    QString reason;
    QString refusal;
    const QUrl url = safeUrl(file, &local);
    if (!url.isValid()) {
        code = kUtShellFileNotFound;
    } else if (!local.isEmpty()) {
        const QFileInfo fi(local);
        const QString program = fi.exists() ? UtProgramFileReason(local) : QString();
        if (!fi.exists()) {
            code = QFileInfo(fi.absolutePath()).isDir() ? kUtShellFileNotFound : kUtShellPathNotFound;
        } else if (!program.isEmpty()) {
            code = kUtShellAccessDenied;
            refusal = UtProgramRefusalText(local, program);
        } else if (!UtDesktopOpen(url, &reason)) {
            code = kUtShellNoAssociation;
        }
    } else if (!UtDesktopOpen(url, &reason)) {
        code = kUtShellNoAssociation;
    }
    if (code != kUtShellOk) {
        QString text = UtShellErrorText(code);
        if (!refusal.isEmpty())
            text += QStringLiteral(".\n\n") + refusal;
        else if (!reason.isEmpty())
            text += QStringLiteral(".\n\n") + UtDesktopFailureText(local.isEmpty() ? file : local, reason);
        if (error)
            *error = text;
        else
            UtMessageBox(window, text, QString(), kMbOk | kMbIconError);
    } else if (error) {
        error->clear();
    }
    return code;
}

bool UtBrowseForFolder(QWidget *owner, const QString &title, QString *out,
                       const QString &initialFolder, const QString &startHint)
{
    out->clear();
    if (initialFolder.size() > 259)
        return false;
    QString start = UtToSlashes(startHint.isEmpty() ? initialFolder : startHint);
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        QString parent;
        if (!UtGetParentFolder(start, &parent)) {
            start.clear();
            break;
        }
        start = parent;
    }
    if (start.isEmpty())
        start = UtToSlashes(initialFolder);
    QString answer;
    if (!choose(start, &answer))
        return false;
    if (answer.isEmpty())
        answer = QFileDialog::getExistingDirectory(owner, title, start);
    if (answer.isEmpty())
        return false;
    *out = answer;
    return true;
}

void UtLocateFile(QWidget *owner, const QString &path)
{
    const QString p = UtToSlashes(path);
    const QFileInfo fi(p);
    QString reason;
    if (fi.exists()) {
        if (!openUrlNoMessage(fi.absolutePath(), &reason))
            UtMessageBox(owner, UtDesktopFailureText(fi.absolutePath(), reason), QString(), kMbOk | kMbIconError);
        return;
    }
    QString folder = p;
    QString parent;
    while (UtGetParentFolder(folder, &parent)) {
        if (QFileInfo(parent).isDir()) {
            const int answer = UtMessageBox(
                owner,
                QStringLiteral("File not found.  Nearest folder is \"%1\".  Do you wish to view that folder?")
                    .arg(parent),
                QString(), kMbYesNo | kMbIconQuestion);
            if (answer == kIdYes && !openUrlNoMessage(parent, &reason))
                UtMessageBox(owner, UtDesktopFailureText(parent, reason), QString(), kMbOk | kMbIconError);
            return;
        }
        folder = parent;
    }
    UtMessageBox(owner, QStringLiteral("File not found."), QString(), kMbOk | kMbIconError);
}

void UtCopyTextToClipboard(QWidget *window, const QString &text)
{
    Q_UNUSED(window);
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString UtQtFileFilter(const QString &windowsFilter)
{
    if (!windowsFilter.contains(QLatin1Char('|')))
        return windowsFilter;
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        if (desc.isEmpty())
            break;
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "Text files (*.txt)" already names its patterns; Qt's dialog reads
        // the last bracket of a description as its patterns, separated by
        // blanks only, so "Images (*.bmp;*.jpg)" gets blanks, and a bracket
        // that names no pattern ("Genbox (Access)") gets the patterns after it.
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        const bool namesPatterns = open >= 0 && desc.endsWith(QLatin1Char(')'))
                                   && (desc.indexOf(QLatin1Char('*'), open) >= 0 || desc.indexOf(QLatin1Char('.'), open) >= 0);
        if (namesPatterns) {
            QString own = desc;
            for (qsizetype k = open; k < own.size(); ++k)
                if (own.at(k) == QLatin1Char(';'))
                    own[k] = QLatin1Char(' ');
            filters.append(own);
        } else {
            filters.append(desc + QStringLiteral(" (") + patterns + QLatin1Char(')'));
        }
    }
    return filters.join(QStringLiteral(";;"));
}

std::unique_ptr<QFileDialog> UtMakeSaveFileDialog(QWidget *parent, const QString &title,
                                                  const QString &defaultExtension, const QString &filter,
                                                  const QString &proposal, const QString &initialFolder)
{
    const QString start = UtToSlashes(initialFolder);
    auto dialog = std::make_unique<QFileDialog>(parent, title, start, UtQtFileFilter(filter));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setOption(QFileDialog::ReadOnly, false);
    QString ext = defaultExtension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    dialog->setDefaultSuffix(ext);
    // The proposed name (a bare name goes in the starting folder).
    const QString name = UtToSlashes(proposal);
    if (!name.isEmpty())
        dialog->selectFile(QDir::isAbsolutePath(name) || start.isEmpty() || QFileInfo(start).isFile()
                               ? name
                               : QDir(start).filePath(name));
    return dialog;
}

bool UtPromptSaveFileName(QWidget *parent, const QString &title, const QString &defaultExtension,
                          const QString &filter, QString *outPath, const QString &initialFolder)
{
    const QString start = UtToSlashes(initialFolder);
    QString answer;
    if (!choose(start, &answer))
        return false;
    if (answer.isEmpty()) {
        const std::unique_ptr<QFileDialog> dialog =
            UtMakeSaveFileDialog(parent, title, defaultExtension, filter, *outPath, start);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return false;
        answer = dialog->selectedFiles().constFirst();
    } else if (!defaultExtension.isEmpty() && UtGetFileExtension(answer).isEmpty()) {
        QString ext = defaultExtension;
        if (!ext.startsWith(QLatin1Char('.')))
            ext.prepend(QLatin1Char('.'));
        answer += ext;
    }
    *outPath = answer;
    return true;
}

namespace {

// Tenths of a point from the box's text; 0 when it holds no size.
int tenthsFromText(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double points = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && points > 0 ? qRound(points * 10.0) : 0;
}

// The dialog's size box: the line edit that holds a whole number of points.
QLineEdit *fontDialogSizeEdit(const QFontDialog &dialog)
{
    if (QLineEdit *edit = dialog.findChild<QLineEdit *>(QStringLiteral("LindorelFontSize")))
        return edit;
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        if (qobject_cast<const QIntValidator *>(edit->validator())) {
            // One decimal, with a point or (as some locales write it) a comma.
            static const QRegularExpression form(QStringLiteral("^\\d{0,3}([.,]\\d?)?$"));
            edit->setValidator(new QRegularExpressionValidator(form, edit));
            edit->setObjectName(QStringLiteral("LindorelFontSize"));
            // The dialog reads its box as whole points; after it has, the
            // sample (which is the dialog's current font) takes the size
            // typed, halves included.
            QLineEdit *sample = dialog.findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
            if (sample)
                QObject::connect(edit, &QLineEdit::textChanged, sample, [sample](const QString &text) {
                    if (const int tenths = tenthsFromText(text)) {
                        QFont font = sample->font();
                        font.setPointSizeF(tenths / 10.0);
                        sample->setFont(font);
                    }
                });
            return edit;
        }
    return nullptr;
}

} // namespace

void UtSetFontDialogPointSize(QFontDialog &dialog, int tenths)
{
    if (tenths <= 0)
        return;
    if (QLineEdit *edit = fontDialogSizeEdit(dialog)) {
        edit->setText(QLocale::c().toString(tenths / 10.0, 'g', 4));
        edit->selectAll();
    }
}

int UtFontDialogPointSize(const QFontDialog &dialog)
{
    if (QLineEdit *edit = fontDialogSizeEdit(dialog))
        if (const int tenths = tenthsFromText(edit->text()))
            return tenths;
    const QFont font = dialog.result() == QDialog::Accepted ? dialog.selectedFont() : dialog.currentFont();
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF() * 10.0);
    return font.pixelSize() > 0 ? qRound(font.pixelSize() * 720.0 / 96.0) : 0;
}

bool UtChooseFont(QWidget *parent, LogFont *font, ColorRef *colour, bool effects, int *pointSize,
                  bool fixedPitchOnly)
{
    constexpr int kPitchMask = 3, kFixedPitch = 1;
    Q_UNUSED(colour);
    const int startSize = pointSize && *pointSize > 0 ? *pointSize : 0;
    QString start = UtFormatLogFont(*font);
    if (startSize > 0)
        start = QString::number(startSize) + QLatin1Char(';') + start;
    QString answer;
    if (!choose(start, &answer))
        return false;
    if (!answer.isEmpty()) {
        int tenths = 0;
        const qsizetype semicolon = answer.indexOf(QLatin1Char(';'));
        const qsizetype comma = answer.indexOf(QLatin1Char(','));
        if (semicolon > 0 && (comma < 0 || semicolon < comma)) {
            tenths = answer.left(semicolon).trimmed().toInt();
            answer = answer.mid(semicolon + 1);
        }
        LogFont chosen = *font;
        if (!UtParseLogFont(answer, chosen))
            return false;
        if (fixedPitchOnly && (chosen.lfPitchAndFamily & kPitchMask) != kFixedPitch)
            return false;
        if (tenths <= 0)
            tenths = qRound(qAbs(chosen.lfHeight) * 720.0 / 96.0);
        *font = chosen;
        if (pointSize)
            *pointSize = tenths;
        return true;
    }
    QFont initial = UtLogFontToQFont(*font, 96);
    if (startSize > 0)
        initial.setPointSizeF(startSize / 10.0);
    // Qt's own dialog, whose size box is made to take halves (a system
    // dialog would leave the box unread).
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    dialog.setOption(QFontDialog::MonospacedFonts, fixedPitchOnly);
    dialog.setCurrentFont(initial);
    UtSetFontDialogPointSize(dialog, startSize > 0 ? startSize : qRound(initial.pointSizeF() * 10.0));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int tenths = UtFontDialogPointSize(dialog);
    QFont chosen = dialog.selectedFont();
    if (tenths > 0)
        chosen.setPointSizeF(tenths / 10.0);
    LogFont result = UtLogFontFromQFont(chosen, 96);
    if (tenths > 0)
        result.lfHeight = UtTenthPointsToFontHeight(96, tenths);
    if (!effects) {
        result.lfUnderline = font->lfUnderline;
        result.lfStrikeOut = font->lfStrikeOut;
    }
    *font = result;
    if (pointSize)
        *pointSize = tenths > 0 ? tenths : qRound(qAbs(result.lfHeight) * 720.0 / 96.0);
    return true;
}

QString UtShowErrorMessage(QWidget *owner, const QString &caption, const QString &text,
                           int errorCode)
{
    const int code = errorCode != 0 ? errorCode : errno;
    QString shown;
    QString title = caption;
    if (code == 0) {
        shown = !text.isEmpty() ? text
                : !caption.isEmpty() ? caption
                                     : QStringLiteral("An unknown error has occurred");
    } else {
        QString system = QString::fromLocal8Bit(std::strerror(code));
        if (system.isEmpty())
            system = QStringLiteral("An unknown error has occurred");
        shown = text.isEmpty() ? system : text + QLatin1Char(' ') + system;
        if (title.isEmpty())
            title = QStringLiteral("Error");
    }
    UtMessageBox(owner, shown, title, kMbOk | kMbIconWarning);
    return shown;
}
