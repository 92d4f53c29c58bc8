#pragma once

// CMePicFileDlg: the program's file-open dialog for pictures, with a preview
// of the selected file beside the file list. The "Preview" check box is one
// program-wide setting, on at start and kept while the program runs.
//
// Qt's own (non-native) file dialog: the preview needs a widget inside the
// dialog, which the desktop's dialogs do not take. DisablePreview gives a plain
// dialog.
//
// User-interface thread only.

#include "core/geometry.h"
#include "media/picturepreview.h"

#include <QFileDialog>
#include <QFrame>
#include <QImage>

class QCheckBox;

// The preview area: a sunken frame and the picture inside it, shrunk to fit
// with its proportions kept (never enlarged), centred; metafiles fitted from
// their drawing (CPicturePreview).
class CMePicPreview : public QFrame
{
    Q_OBJECT
public:
    explicit CMePicPreview(QWidget *parent = nullptr);
    // Shows the file (empty or unreadable: nothing).
    void SetPath(const QString &path);
    const QString &Path() const { return m_path; }
    // The raster picture as it is drawn: null when nothing or a metafile is shown.
    const QImage &Shown() const { return m_preview.Picture().Image(); }
    // Leaves the first pixel's colour out (callers showing icons).
    void SetTransparentDrawing(bool on);
    // Where the picture is drawn inside the widget.
    QRect PictureRect() const;
    // The size a picture of the given size is drawn at in an area: shrunk
    // to fit with its proportions kept when larger in either direction,
    // else as it is.
    static Size FittedSize(Size picture, Size area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Reload();

    QString m_path;
    CPicturePreview m_preview;
    bool m_transparent = false;
};

class CMePicFileDlg : public QFileDialog
{
    Q_OBJECT
public:
    // An open dialog for one or several existing files; filter in the
    // "Name|*.ext||" form.
    CMePicFileDlg(QWidget *parent, const QString &title, const QString &filter, const QString &start);
    void DisablePreview();
    // Set before the dialog is shown: the preview leaves the first pixel's
    // colour out.
    void SetTransparentDrawing(bool on);
    CMePicPreview *Preview() const { return m_preview; }
    QCheckBox *PreviewCheck() const { return m_check; }
    // The program-wide "Preview" setting.
    static bool PreviewOn();
    static void SetPreviewOn(bool on);

private:
    void OnCurrentChanged(const QString &path);

    CMePicPreview *m_preview = nullptr;   // child
    QCheckBox *m_check = nullptr;         // child
    QWidget *m_side = nullptr;            // child: the preview and its check box
};

// Asks for picture files in the picture dialog (with preview when asked). In
// tests the active CUtDialogScript answers as for AppPromptOpenFiles; without
// a script and without modal boxes the answer is "cancelled".
bool MePromptOpenPictures(QWidget *parent, const QString &title, const QString &filter, bool preview,
                          QStringList *out);
