#pragma once

// CSelRelsDlg ("Add Ancestors" / "Add Descendants"): how many generations of
// an individual's relatives the multi-record selector adds, and whether
// their spouses (for family selections, the spouses' families) come too.
// The caller sets the subject and the two flags; after OK it reads the
// results. Without a subject the dialog ends with Cancel. UI thread only.

#include "recordlists/ui/recdlgbase.h"

class CIndRec;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CSelRelsDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 448, kLabelId = 1176, kAllId = 1966, kMaxId = 1967, kSpousesId = 1968,
                 kCountId = 1969 };

    explicit CSelRelsDlg(QWidget *parent = nullptr);

    // In.
    const CIndRec *subject = nullptr;
    bool ancestors = true;     // false: descendants
    bool families = false;     // the selector chooses families

    // Out (after OK).
    bool includeSpouses = false;
    bool allGenerations = true;
    int generations = 0;

    QRadioButton *AllButton() const { return m_all; }
    QRadioButton *MaxButton() const { return m_max; }
    QLineEdit *CountEdit() const { return m_count; }
    QCheckBox *SpousesBox() const { return m_spouses; }
    QLabel *Label() const { return m_label; }
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QLabel *m_label = nullptr;        // children
    QRadioButton *m_all = nullptr;
    QRadioButton *m_max = nullptr;
    QLineEdit *m_count = nullptr;
    QCheckBox *m_spouses = nullptr;
    bool m_guard = false;             // the count is being emptied by "All"
};
