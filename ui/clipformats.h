#pragma once

// The program's clipboard and drag-and-drop formats as MIME type names.
// Qt takes any name as a MIME type inside one process and between our own
// windows, so the names are the ones files and other instances know; the
// plain text and file-list formats use the standard MIME types.

#include <QCoreApplication>
#include <QString>

// Kinds of the application's own formats (numbered as callers store them).
enum : int {
    kClipDataNodeList = 1,   // record-tree node lists, this process only
    kClipKwt = 2,            // rich-text markup
    kClipStdText = 3,        // the program's plain text form
    kClipRtf = 4,
    kClipRichEditObjects = 5,
    kClipHtml = 6,
    kClipSourceTemplateFields = 7,
};

// The format name of a kind 1..7; empty for any other kind. Kind 1 carries
// the process id so node lists are only pasted into the process that copied
// them.
inline QString UtClipboardFormatName(int kind)
{
    switch (kind) {
    case kClipDataNodeList:
        return QStringLiteral("Lindorel - DataNodeList - %1").arg(QCoreApplication::applicationPid());
    case kClipKwt: return QStringLiteral("Lindorel KWT");
    case kClipStdText: return QStringLiteral("Lindorel Std Text");
    case kClipRtf: return QStringLiteral("Rich Text Format");
    case kClipRichEditObjects: return QStringLiteral("RichEdit Text and Objects");
    case kClipHtml: return QStringLiteral("text/html");   // "HTML Format" elsewhere
    case kClipSourceTemplateFields: return QStringLiteral("Lindorel Source Template Fields");
    default: return QString();
    }
}

// Formats that shells and browsers offer with dragged files and addresses.
inline const QString kClipFileContents = QStringLiteral("FileContents");
inline const QString kClipUrlW = QStringLiteral("UniformResourceLocatorW");
inline const QString kClipFileNameW = QStringLiteral("FileNameW");
inline const QString kClipFileName = QStringLiteral("FileName");
inline const QString kClipFileGroupDescriptorW = QStringLiteral("FileGroupDescriptorW");
// The standard formats: a file list (the shell's file drop) and Unicode text.
inline const QString kClipFileList = QStringLiteral("text/uri-list");
inline const QString kClipUnicodeText = QStringLiteral("text/plain");
