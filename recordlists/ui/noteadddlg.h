#pragma once

// CNoteAddDlg ("Add Note"): what kind of note to add to a record: a local
// note, a family note (on one of an individual's spouse families), or a link
// to a Note record or a Research Note. The opener does what was chosen.

#include "recordlists/ui/recdlgbase.h"

class CDataNode;
class CFamRec;
class QComboBox;
class QRadioButton;

class CNoteAddDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    enum : int { kLocalNote = 0, kFamilyNote = 1, kNoteLink = 2, kResearchNoteLink = 3 };

    explicit CNoteAddDlg(QWidget *parent = nullptr);

    CDataNode *record = nullptr;   // in (not owned)
    int choice = kLocalNote;       // out
    CFamRec *family = nullptr;     // out, for a family note (not owned)

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateFamily();

    QRadioButton *m_local = nullptr;    // 1407
    QRadioButton *m_family = nullptr;   // 1408
    QRadioButton *m_note = nullptr;     // 1409
    QRadioButton *m_research = nullptr; // 1411
    QComboBox *m_families = nullptr;    // 1103
    class QLabel *m_familyLabel = nullptr; // 1410
};
