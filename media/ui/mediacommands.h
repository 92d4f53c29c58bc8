#pragma once

// The program's media commands: outside files chosen in the picture file
// dialog or a picture pasted from the clipboard become media records (Add >
// Document..., Pictures..., Other Media..., Paste Copied Picture), existing
// media records are linked to a record (the Property Box's "Link to Existing
// Media Record..."), and the media of the selection are shown in the Media
// Window (View Media).
//
// Each change is one undo step with the command's label; a failure shows
// why and leaves the file as it was. UI thread only.

#include <QString>

#include <functional>
#include <vector>

class CCommandRegistry;
class CDataNode;
class CMediaWnd;
class CRecordNode;
class QWidget;

// Undo step labels of the media commands.
enum MeCommandUndoKind : int {
    kMeUndoInsertDocuments = 511,
    kMeUndoInsertPictures = 512,
    kMeUndoInsertMedia = 513,
    kMeUndoLinkMedia = 528,
};

// Opens (or brings forward) the Media Window and returns its contents; null
// when none could be opened.
using MeMediaWindowOpener = std::function<CMediaWnd *()>;

// The file dialog with several files allowed, then the insertion of every
// chosen file as a media record linked from the record (when the record can
// hold media links), all in one undo step labelled undoKind. With a Media
// Window opener the Media Window lists all media with the first new record
// selected. The number of media records created; *first and *list (when
// given) receive them.
int BrowseMediaFiles(int undoKind, const QString &filter, const QString &title, bool picturePreview,
                     const MeMediaWindowOpener &showIn, QWidget *window, CDataNode *record, CDataNode **first,
                     std::vector<CDataNode *> *list);

// The picture on the clipboard saved as a JPEG file and inserted as one media
// record (project mode only). The new record, or null.
CDataNode *PasteMediaFromClipboard(QWidget *window, CDataNode *record, const MeMediaWindowOpener &showIn);
// Whether the clipboard holds a picture.
bool ClipboardHasPicture();

// The record selector over media records, then a link from the record to
// every chosen media record (asking about media the record already links
// to). The number of links made; *first the first chosen media record linked.
int LinkMediaRecords(QWidget *window, CDataNode *record, CDataNode **first);

// The media of a record, or of the active window's selection, in the Media
// Window: their own media (list kind 19), or with linked the media linked to
// the individuals (16) or families (17) after the link-types dialog.
void ShowMediaOfSelection(CCommandRegistry &registry, bool linked, CRecordNode *record, CDataNode *select);

// Registers Add > Document..., Pictures..., Other Media..., Paste Copied
// Picture and View Media.
void RegisterMediaCommands(CCommandRegistry &registry);
