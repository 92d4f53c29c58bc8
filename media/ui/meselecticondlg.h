#pragma once

// CMeSelectIconDlg, the "Select Icon" dialog: the pictures of an icon folder
// (emf, png and bmp files, in category sub-folders) in the thumbnail grid,
// sorted by title, in three sizes; OK returns the chosen file's path.
//
// Parent-owned widgets; user-interface thread only.

#include <QDialog>
#include <QStringList>

class CMeThumbnailViewer;
class QComboBox;
class QPushButton;

class CMeSelectIconDlg : public QDialog
{
    Q_OBJECT
public:
    CMeSelectIconDlg(const QString &folder, const QString &current, QWidget *parent = nullptr);
    ~CMeSelectIconDlg() override;

    QString SelectedPath() const { return m_result; }
    // The pictures listed for the chosen category, in grid order.
    const QStringList &Pictures() const { return m_pictures; }
    // The picture selected in the grid; empty without a selection.
    QString CurrentPicture() const;
    CMeThumbnailViewer *Viewer() const { return m_viewer; }
    QComboBox *Categories() const { return m_categories; }
    QComboBox *Sizes() const { return m_sizes; }
    QPushButton *OkButton() const { return m_ok; }
    void accept() override;

private:
    class Sink;
    void ListPictures();
    void SelectPicture(const QString &path);

    QString m_folder;
    QString m_result;
    QStringList m_pictures;
    CMeThumbnailViewer *m_viewer = nullptr;  // child, 769
    QComboBox *m_categories = nullptr;       // child, 2974
    QComboBox *m_sizes = nullptr;            // child, 1703
    QPushButton *m_ok = nullptr;             // child
    Sink *m_sinkImpl = nullptr;              // owned
};
