#pragma once

// CValidateDlg ("Validate"): the options of Tools > Validate, whether to
// correct general data errors and media issues found. Without a project the
// media box is hidden and the note says that Undo cannot take the changes
// back. User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

class QCheckBox;
class QLabel;

class CValidateDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CValidateDlg(QWidget *parent = nullptr);

    bool projectOpen = true;   // in
    bool correctGeneral = true;
    bool correctMedia = true;

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QCheckBox *m_general = nullptr;   // 1734
    QCheckBox *m_media = nullptr;     // 1735
    QLabel *m_note = nullptr;         // 1295
};
