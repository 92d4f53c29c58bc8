#pragma once

// CUThumbnailViewerDlg, the "Select Icon" picture chooser: the pictures of an
// icon folder (svg, emf, png and bmp files, the folder's own and those of its
// category sub-folders) in a CUThumbnailViewer, sorted by title, in three
// sizes; OK returns the chosen file's path. The diagram box-features dialog
// opens it.
//
// Parent-owned widgets; user-interface thread only.

#include "ui/thumbnailviewer.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

class CUThumbnailViewerDlg : public QDialog, private CUThumbnailViewerSink
{
    Q_OBJECT
public:
    // folder: the icon folder; current: the path of the icon chosen now.
    CUThumbnailViewerDlg(const QString &folder, const QString &current, QWidget *parent = nullptr);
    ~CUThumbnailViewerDlg() override;

    // The chosen path (after OK).
    QString SelectedPath() const { return m_result; }
    // The pictures listed for the chosen category, in grid order.
    const QStringList &Pictures() const { return m_viewer->Items(); }
    CUThumbnailViewer *Viewer() const { return m_viewer; }
    QComboBox *Categories() const { return m_categories; }
    QComboBox *Sizes() const { return m_sizes; }
    QPushButton *OkButton() const { return m_ok; }
    void accept() override;

    // The rectangle the dialog had when last moved or resized, kept while
    // the program runs (empty until then).
    static QRect RememberedGeometry();
    static void ForgetGeometry();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void DoubleClicked(CUThumbnailViewer *viewer) override;
    void SelChanged(CUThumbnailViewer *viewer) override;
    void ListPictures();
    void Remember();

    QString m_folder;
    QString m_result;
    CUThumbnailViewer *m_viewer = nullptr;   // child, 769
    QComboBox *m_categories = nullptr;       // child, 2974
    QComboBox *m_sizes = nullptr;            // child, 1703
    QPushButton *m_ok = nullptr;             // child
    bool m_opening = true;
};
