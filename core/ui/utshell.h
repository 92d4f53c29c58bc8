#pragma once

// Shell and chooser helpers: opening addresses and files with the desktop's
// handlers, running the folder, save-file and font choosers, the clipboard
// and system error messages.
//
// The choosers answer from CUtDialogScript in tests (core/ui/messageservice.h)
// and never open a modal dialog on a platform without a screen.

#include "core/geometry.h"

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QFontDialog;
class QUrl;
class QWidget;

// Success result of UtShellExecute (the Windows shell's "greater than 32").
inline constexpr int kUtShellOk = 33;
// Failure codes of UtShellExecute.
inline constexpr int kUtShellOutOfMemory = 0;
inline constexpr int kUtShellFileNotFound = 2;
inline constexpr int kUtShellPathNotFound = 3;
inline constexpr int kUtShellAccessDenied = 5;
inline constexpr int kUtShellNoAssociation = 31;

// The text of a UtShellExecute failure code ("The specified file was not found").
QString UtShellErrorText(int code);

// Why the local file is a program that must not be handed to the desktop
// ("a script", "a desktop launcher", "an AppImage", "an executable program",
// "a Windows program", "marked as executable"); empty for a document, a
// folder or a missing file. The one rule every opening path here keeps:
// some desktop handlers would start a program they are given.
QString UtProgramFileReason(const QString &path);
// ""<path>" was not opened: it is <reason>, and programs are never started
// from here."
QString UtProgramRefusalText(const QString &path, const QString &reason);

// The desktop's handler: hands the address to the program the desktop opens
// it with and answers whether that program took it; on failure *reason says
// why ("xdg-open: x-terminal-emulator: not found"). On a desktop this runs
// xdg-open and waits up to two seconds for its answer (a handler still
// running then has the address: xdg-open waits for some viewers to close);
// xdg-open missing, failing or ending with an error is a failure. Without a
// desktop (the offscreen and minimal platforms) only the address handlers
// registered with QDesktopServices can take it. Never runs the address
// itself, and refuses a local program file (UtProgramFileReason) before any
// handler or replacement handler is asked: *reason is then the refusal text.
// UI thread.
bool UtDesktopOpen(const QUrl &url, QString *reason);
// The xdg-open run of UtDesktopOpen, whatever the platform (xdg-open looked
// for on PATH).
bool UtRunDesktopHandler(const QUrl &url, QString *reason, int waitMs = 2000);
// Replaces the desktop's handler (tests, and hosts without a desktop); an
// empty function restores the default.
using UtDesktopOpener = std::function<bool(const QUrl &url, QString *reason)>;
void UtSetDesktopOpener(UtDesktopOpener opener);
// "No program on this desktop could open "<what>" (<reason>)." for messages;
// a refusal of a program file is given as it stands.
QString UtDesktopFailureText(const QString &what, const QString &reason);

// Opens a web address (http, https, ftp, mailto) or a file with its desktop
// handler. On failure shows "Unable to access web page." (error icon), with
// the desktop's reason when its handler failed or the refusal of a program
// file; never throws.
// Returns whether it was handed over.
bool UtOpenUrl(QWidget *owner, const QString &address);

// Opens the file or address with the desktop ("open" or an empty verb; other
// verbs are treated as "open") through the desktop's handler for its type;
// the parameters and folder are not used. A local program file
// (UtProgramFileReason) is never started: it gives kUtShellAccessDenied with
// "Access denied." and the refusal text. Returns kUtShellOk, or a failure
// code whose text goes to *error, or, when error is null, into an error box.
// A desktop handler that fails gives kUtShellNoAssociation; its text then
// names the file and the reason.
int UtShellExecute(QWidget *window, const QString &verb, const QString &file,
                   const QString &parameters, const QString &folder, int showCommand,
                   QString *error);

// The folder chooser, starting at the first existing folder up the start
// hint (else the initial folder). False, out empty, when cancelled or when
// the initial folder is longer than 259 characters.
bool UtBrowseForFolder(QWidget *owner, const QString &title, QString *out,
                       const QString &initialFolder, const QString &startHint);

// Shows an existing file's folder; for a missing file asks "File not found.
// Nearest folder is "<folder>".  Do you wish to view that folder?" when a
// parent folder exists, else says "File not found.".
void UtLocateFile(QWidget *owner, const QString &path);

// Puts the text on the clipboard as plain text.
void UtCopyTextToClipboard(QWidget *window, const QString &text);

// The save-file chooser (overwrite prompt on) starting in the initial folder
// when given (a folder, or a proposed path). A name already in *outPath is
// proposed (a bare name in the initial folder). The filter is the Windows form
// "Text files (*.txt)|*.txt||" or Qt's; the default extension is added to a
// name without one. True with the path on OK.
bool UtPromptSaveFileName(QWidget *parent, const QString &title, const QString &defaultExtension,
                          const QString &filter, QString *outPath,
                          const QString &initialFolder = QString());
// The chooser UtPromptSaveFileName shows, with the proposed name selected.
std::unique_ptr<QFileDialog> UtMakeSaveFileDialog(QWidget *parent, const QString &title,
                                                  const QString &defaultExtension, const QString &filter,
                                                  const QString &proposal, const QString &initialFolder);
// Converts a Windows filter ("Desc|*.a;*.b|Other|*.c||") to Qt's ("Desc (*.a *.b);;Other (*.c)").
QString UtQtFileFilter(const QString &windowsFilter);

// The font chooser on a copy of the font; on OK stores the font back (the
// colour, when given, is kept: the chooser has no colour). True on OK.
// The font's height is in pixels of a 96 dpi screen, which cannot hold a
// size such as 11.5 point (15.33 pixels): pointSize, when given, is the size
// in tenths of a point as the chooser's size box holds it. Positive on entry,
// the chooser opens at that size rather than at the pixel height's; on OK it
// receives the size chosen, halves included (the pixel height is that size
// rounded at 96 dpi). Scripted answers may put the size in front of the font
// text: "115;-15,0,0,0,400,...,Tahoma"; without it the size is the pixel
// height's, to the nearest tenth. With fixedPitchOnly the dialog offers only
// fixed-pitch fonts, and a scripted answer that is not one is refused.
bool UtChooseFont(QWidget *parent, LogFont *font, ColorRef *colour, bool effects, int *pointSize = nullptr,
                  bool fixedPitchOnly = false);
// The chooser's size box takes sizes with one decimal ("11.5" or "11,5"):
// opens the dialog at the size in tenths of a point, and reads the size the
// user chose back in tenths (the dialog's own font size, whole points only,
// when its box holds no number).
void UtSetFontDialogPointSize(QFontDialog &dialog, int tenths);
int UtFontDialogPointSize(const QFontDialog &dialog);

// With code 0 takes errno; without a code shows the text (or the caption
// alone, or "An unknown error has occurred") in a warning box titled by the
// caption; otherwise the text, a blank and the system's message for the code
// ("An unknown error has occurred" when it has none), titled by the caption
// or "Error". Returns the text shown.
QString UtShowErrorMessage(QWidget *owner, const QString &caption, const QString &text,
                           int errorCode);
