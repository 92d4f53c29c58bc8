#pragma once

// CImportDlg: the "Import GEDCOM file" dialog of the Import menu. A GEDCOM
// file is not imported: the dialog points the user to the file merge or to
// opening the file. exec() answers kMergeCompare (6), kOpenGedcom (7) or
// QDialog::Rejected (Cancel); the caller then runs the chosen command.

#include <QDialog>

class CImportDlg : public QDialog
{
    Q_OBJECT
public:
    enum Result : int { kMergeCompare = 6, kOpenGedcom = 7 };

    explicit CImportDlg(QWidget *parent = nullptr);

    // The File Merge/Compare button follows the file merge command: without
    // it the button is disabled, the reason as its tip.
    void SetMergeAvailable(bool available, const QString &reason);
    bool IsMergeAvailable() const;

    void OnFileMergeCompare() { done(kMergeCompare); }
    void OnOpenGedcomFile() { done(kOpenGedcom); }

private:
    class QPushButton *m_merge = nullptr;   // child
};
