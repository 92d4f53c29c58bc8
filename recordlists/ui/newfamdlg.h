#pragma once

// CNewFamDlg ("Create Family Record"): makes a family record for an
// individual with a partner who is a new individual (a typed name), an
// existing one (Select...) or nobody. Before creating it, it warns of an
// existing family of the same couple and offers an existing family of the
// partner that lacks the individual's place. After OK, family holds the
// family made or chosen.

#include "recordlists/ui/recdlgbase.h"

#include <QElapsedTimer>

class CFamRec;
class CIndRec;
class QLabel;
class QLineEdit;
class QPushButton;

class CNewFamDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    enum : int { kPartnerNew = 2051, kPartnerSelect = 2052, kPartnerClear = 2053 };

    explicit CNewFamDlg(QWidget *parent = nullptr);

    CIndRec *individual = nullptr;   // in (not owned)
    CFamRec *family = nullptr;       // out (not owned)
    CIndRec *partner = nullptr;      // the chosen partner record; null for a new one or none
    bool husbandPlace = true;        // the individual takes the husband's place

    void OnPartnerButton();
    void OnPartnerCommand(int command);
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QLabel *m_label1 = nullptr;        // 1954
    QLabel *m_label2 = nullptr;        // 1177
    QLineEdit *m_individual = nullptr; // 1953
    QLineEdit *m_partner = nullptr;    // 1536
    QPushButton *m_partnerButton = nullptr; // 1702
    QElapsedTimer m_menuClosed;
};
