#pragma once

// CMediaObject: the media-item part shared by the media record (CObjRec) and
// the media link node that holds its own file inside another record (CObjNode).
//
// It decides what kind of item a file is, resolves the stored path against the
// project, loads a picture into a QImage (kept alive by a holder count), reports
// size and resolution, keeps cut-out and scaled copies per (rectangle, height),
// lists the frames for the thumbnail loader, fits and draws the picture with a
// QPainter and writes scaled JPEG copies. The owner node says, through the
// virtual operations, where its path and its embedded data are stored.
//
// Stored paths keep the form the files share with other systems ("Media\a.jpg",
// "C:\Pictures\a.jpg"); they are turned into file-system paths only here, at
// the boundary (backslashes become slashes). OLE objects cannot be opened on
// this platform: an item of kind 2 keeps its kind and its data (so files round
// trip) and is loaded, measured and drawn as an other file.
//
// Owned as a base part of its owner node. User-interface thread; the thumbnail
// loader reads frames under its lock (CMediaDisplaySink).

#include "core/geometry.h"

#include <QList>
#include <QString>

#include <memory>

class CDataNode;
class QImage;
class QPainter;

// The open project as the media items see it; the application registers it.
// The default has no project: no project mode, no data folder, no new names.
class CMediaProjectSink
{
public:
    virtual ~CMediaProjectSink() = default;
    // Project mode (a project is open) and its data folder (file-system form).
    virtual bool ProjectMode() = 0;
    virtual QString ProjectDataFolder() = 0;
    // A new unique file path in the project's media folder made from a base
    // word, an extension (with its dot) and a title; empty when none can be made.
    virtual QString MakeNewMediaFileName(const QString &base, const QString &ext, const QString &title) = 0;
    // The folder of the open stand-alone GEDCOM file (file-system form);
    // empty in project mode and while the file has no path yet.
    virtual QString StandaloneFileFolder() { return QString(); }
};
void SetMediaProjectSink(CMediaProjectSink *sink);   // not owned; null resets to the default
CMediaProjectSink &GetMediaProjectSink();             // never null

// The display side of media items: the thumbnail loader and the colour table;
// the windows register it. The default has no lock, frees a thumbnail at once
// and draws picture frames black.
class CMediaDisplaySink
{
public:
    virtual ~CMediaDisplaySink() = default;
    // The thumbnail loader's lock.
    virtual void LockThumbnails() = 0;
    virtual void UnlockThumbnails() = 0;
    // Releases a frame's thumbnail (the loader may queue it and free it later).
    virtual void ReleaseThumbnail(struct CMediaFrame *frame) = 0;
    // Colour of the picture frame border (colour-table entry 99), 0x00BBGGRR.
    virtual quint32 PictureFrameColour() = 0;
    // The media item is being destroyed: the loader forgets its frames
    // (queued or in progress) before they are freed. Called from the owner's
    // destructor while the item is still whole (the loader's worker reads it
    // through virtual calls under the lock).
    virtual void ReleaseMedia(class CMediaObject *item) = 0;
    // The turn, in degrees clockwise (0, 90, 180 or 270), that a picture file
    // gets when it is loaded: its EXIF orientation while "Auto-rotate Images"
    // is on, so the viewer and the thumbnails show it the same way up.
    virtual int PictureTurn(const QString &path) { return 0; }
    // Decodes a picture file for the viewer, turned clockwise by turn (0,
    // 90, 180 or 270), with its resolution in the picture's dots per metre.
    // False with the decoder's reason in *error (may be empty). The default
    // reads what Qt's image plugins read; the media library decodes every
    // picture kind the program knows.
    virtual bool DecodePicture(const QString &path, int turn, QImage *out, QString *error);
};
void SetMediaDisplaySink(CMediaDisplaySink *sink);   // not owned; null resets to the default
CMediaDisplaySink &GetMediaDisplaySink();             // never null

// The dialogs of the missing-file flow; the UI library registers one
// (SetMediaUiSink). The default answers Cancel, so FixMissingFile does nothing.
class CMediaUiSink
{
public:
    enum Choice : int { Cancel = 0, OpenLinksTool = 1, LetProgramSearch = 2, SearchManually = 3 };
    virtual ~CMediaUiSink() = default;
    // The "File Not Found" dialog for the full path.
    virtual int AskFileNotFound(const QString &fullPath) = 0;
    // The search dialog for the file name: the path found, empty when none;
    // *browse set when its "Browse..." button was pressed, *cancelled on cancel.
    virtual QString SearchForFile(const QString &fileName, bool *browse, bool *cancelled) = 0;
    // An open-file dialog ("All Files (*.*)|*.*||", must exist); empty on cancel.
    virtual QString BrowseForFile(const QString &initialPath, const QString &title) = 0;
    // A message box ("File not found").
    virtual void ShowMessage(const QString &text) = 0;
    // The application's command that opens the external file links tool
    // (the model cannot see the command ids; app/ checks that they agree).
    static constexpr int kFileLinksCommand = 33023;
    // Runs an application command.
    virtual void RunCommand(int command) = 0;
};
void SetMediaUiSink(CMediaUiSink *sink);   // not owned; null resets to the default
CMediaUiSink &GetMediaUiSink();             // never null

// One frame of a media item for the thumbnail loader: the first entry of the
// list is always the whole picture (empty rectangle).
struct CMediaFrame
{
    bool thumbnailMade = false;
    int loaderState = 0;
    class CMediaObject *owner = nullptr;   // not owned
    Rect rect;                             // empty for the whole picture
    CMediaFrame *next = nullptr;           // owned by the media object's list
    CMediaFrame *nextQueued = nullptr;     // not owned: the loader's queue
    std::unique_ptr<QImage> thumbnail;
    bool loaderFlag = false;
    int refCount = 0;                      // holders of the frame's thumbnail (the loader's entries)

    CMediaFrame();
    ~CMediaFrame();

    // Drawing of the thumbnail (mediaframedraw.cpp); nothing without one.
    // Drops the thumbnail.
    void FreePicture();
    // As high as the rectangle: at its own size, vertically centred, at the
    // left edge (0), centred (1) or at the right edge but never left of the
    // rectangle (2). Otherwise stretched to the rectangle.
    void DrawAligned(QPainter &painter, const Rect &rect, int alignment) const;
    // Shrunk to fit (aspect kept, never enlarged), centred, on a soft shadow.
    void DrawFitted(QPainter &painter, const Rect &rect) const;
};

class CMediaObject
{
public:
    enum Kind : int { KindUnknown = 0, KindPicture = 1, KindOle = 2, KindOther = 3 };

    explicit CMediaObject(CDataNode *owner);
    virtual ~CMediaObject();
    CMediaObject(const CMediaObject &) = delete;
    CMediaObject &operator=(const CMediaObject &) = delete;

    // ---- what the owner supplies ----
    // Path of the temporary file with the decoded embedded data; empty when none.
    virtual QString GetEmbeddedDataPath() const { return QString(); }
    // The file field or the owner is marked changed.
    virtual bool IsFileChanged() const = 0;
    // The stored path as the file holds it; empty when none.
    virtual QString GetStoredPath() const = 0;
    // Rectangles of the frames that links to the item define, in chain order
    // (media records only).
    virtual QList<Rect> GetLinkFrameRects() const { return {}; }

    // The file or format of the item changed: cached size and resolution are
    // forgotten; with reload the item is marked for reloading.
    virtual void OnFileChanged(bool reload);

    CDataNode *GetOwner() const { return m_owner; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // True when the owner's first child is embedded data (type 3021).
    bool HasEmbeddedData() const;

    // ---- life of the loaded picture ----
    void AddLoadRef();
    void ReleaseLoad();
    int GetLoadCount() const { return m_loadCount; }
    bool IsLoaded() const { return m_image != nullptr; }
    const QImage *GetImage() const { return m_image.get(); }
    // Hands over a picture read elsewhere (owned from now on); null records a
    // failed load.
    void AttachImage(QImage *image);
    void Load();
    void Unload();
    void Reload();
    void Measure();
    bool NeedsReload() const { return m_needsReload; }
    void SetNeedsReload() { m_needsReload = true; }
    // Forgets size and resolution (they are measured again when asked).
    void ClearMeasured() { m_measured = false; }
    bool LoadFailed() const { return m_loadFailed; }
    const QString &GetErrorText() const { return m_error; }

    // ---- paths and kind ----
    // The full file-system path of the item ("" when it has none).
    QString GetFilePath() const;
    // A stored path resolved as GetFilePath resolves the item's own.
    static QString ResolveStoredPath(const QString &stored);
    // The thumbnail loader's form: the path and the owner's record number (0
    // for embedded data or an owner that is no record).
    QString GetThumbnailSource(int *recordNumber) const;
    bool IsInMediaFolder() const;
    QString GetOwnStoredPath() const;
    void SetKindFromFormat(const QString &format);
    QString GetFormatText() const;

    // ---- texts ----
    QString &GetDisplayText(QString &out, bool withLabel) const;
    QString GetTitle() const;
    QString GetKindNoun(bool lowerCase) const;
    QString GetKindDescription() const;
    // The caption of a picture as a link shows it: the linked node's display
    // text after the prefix, then ", " and the item's date, ", " and the
    // individual's age at that date ("age %d"; capitalised when first), and
    // ", " and the title, each when asked.
    QString GetCaptionText(const QString &prefix, const CDataNode *linked, const class CIndRec *individual,
                    bool withDate, bool withAge, bool withTitle) const;

    // ---- size ----
    Size GetSize();
    Size GetResolution();

    // ---- cut-out and scaled copies ----
    const QImage *GetScaledCopy(const Rect &rect, int height);
    void ReleaseScaledCopy(const Rect &rect, int height);
    const QImage *FindScaledCopy(const Rect &rect, int height) const;

    // ---- frames ----
    // See the source: entries made by this call, chained by nextQueued.
    CMediaFrame *GetFrameList(bool wholePictureOnly);
    CMediaFrame *FindFrame(const Rect *rect);
    CMediaFrame *GetFirstFrame() const { return m_frames.get(); }
    bool DropFrameThumbnails();

    // ---- drawing and export ----
    bool FitIntoRect(Rect &rect, const Rect *frame, bool exactFit, int align, int fitMode) const;
    bool Draw(QPainter &painter, const Rect &rect, const Rect *frame, bool exactFit, int align,
              int fitMode, bool border, bool shadow);
    // The same with the rectangle in the painter's logical units, drawn in
    // device pixels (no transformation while drawing).
    bool DrawInDeviceUnits(QPainter &painter, const Rect &rect, const Rect *frame, bool exactFit, int align,
                           int fitMode, bool border, bool shadow);
    bool DrawStretched(QPainter &painter, const Rect &rect);
    bool DrawUnscaled(QPainter &painter, const Rect &rect);
    // Writes a scaled JPEG copy; see the source. name is the file name asked
    // for and receives the name used; it is appended to folder as given.
    bool ExportScaledJpeg(const QString &folder, const Rect *frame, int maxWidth, int maxHeight,
                          int *outWidth, int *outHeight, QString &name, bool sizeSuffix,
                          int resolution, bool force, bool fitBoth);
    // Output sizes: a first (width, height) that scales the picture down at
    // the source resolution and a second used as plain maximums.
    struct OutputSizes
    {
        int width1 = 0, height1 = 0;
        int width2 = 0, height2 = 0;
    };
    bool ExportScaledJpegForOutput(const QString &folder, const Rect *frame, int *outWidth, int *outHeight,
                                   QString &name, bool sizeSuffix, int sourceResolution, int outputResolution,
                                   const OutputSizes &sizes);

    // The "File Not Found" flow: the user finds the file (or opens the external
    // file links tool); the new path is stored ("Media\..." inside the
    // project's media folder) and committed. True when a new path was stored.
    bool FixMissingFile();

    // A frame rectangle clamped into a picture of the given size (empty when
    // nothing is left).
    static Rect ClampRect(const Rect &rect, int width, int height);
    // Kind of a picture by the first bytes of its file, else by extension: the
    // lower-case format word ("jpg", "png", ...), empty when not a picture.
    static QString PictureKindOfFile(const QString &path, bool byContents);
    // The file-system form of a stored path: backslashes become slashes.
    static QString ToFileSystemPath(const QString &stored);

protected:
    CDataNode *m_owner = nullptr;   // not owned: the node this object is part of

private:
    struct ScaledCopy;
    void ClearScaledCopies();

    int m_kind = KindUnknown;
    std::unique_ptr<QImage> m_image;
    int m_loadCount = 0;
    bool m_loadFailed = false;
    QString m_error;
    bool m_measured = false;
    int m_width = 0;
    int m_height = 0;
    int m_xres = 96;
    int m_yres = 96;
    std::unique_ptr<CMediaFrame> m_frames;
    ScaledCopy *m_copies = nullptr;   // owned chain
    bool m_needsReload = false;
};
