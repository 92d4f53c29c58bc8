#pragma once

// CImportTmg_DatasetSelDlg: "Select Dataset" (913), asked when a TMG project
// holds more than one data set. The list is sorted by name; OK is enabled
// only while a data set is selected and then answers its id.
//
// RunTmgDatasetDialog runs it; an active CUtDialogScript answers instead
// (start "913"): the name of the data set to choose, anything else or no
// answer is Cancel.

#include "import/tmg/importtmg.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class CImportTmg_DatasetSelDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 913;
    CImportTmg_DatasetSelDlg(const QList<TmgDataset> &datasets, QWidget *parent = nullptr);
    // The chosen data set's id (after OK).
    int ChosenId() const { return m_chosen; }
    QListWidget *List() const { return m_list; }
    QPushButton *OkButton() const { return m_ok; }
    void OnOK();

private:
    QListWidget *m_list = nullptr;   // child
    QPushButton *m_ok = nullptr;     // child
    int m_chosen = 0;
};

// True with *id when the user chose a data set.
bool RunTmgDatasetDialog(const QList<TmgDataset> &datasets, int *id, QWidget *parent);

// Registers what the TMG importer asks of the application: the data set
// dialog, the kind of an embedded picture and the code replacement file.
void RegisterTmgImportHooks();
