#pragma once

// CAgeDlg: the age entry assistant ("Age Entry Assistant"). Edits an age by
// form: stillborn, infant, child, or years, months and days with an optional
// "younger than" or "older than". The opener copies the age in, runs the
// dialog and, after OK, copies the working age out. Nothing is written to the
// record tree here.

#include "model/values/agevalue.h"
#include "ui/qkdialogex.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class CAgeDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 299;

    explicit CAgeDlg(QWidget *parent = nullptr);

    // The working age: set by the opener, read back after OK.
    CAgeValue age;

    // Fills the controls from the working age (done once, when first shown).
    void Initialise();
    int DoModal() override;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Reads the controls into the working age and enables the number fields.
    void ReadControls();

    bool m_initialised = false;
    QRadioButton *m_kinds[6] = {};   // 1417, 1416, 1415, 1418, 1419, 1420 (kinds 1-6)
    QLineEdit *m_years = nullptr;    // 1421
    QLineEdit *m_months = nullptr;   // 1422
    QLineEdit *m_days = nullptr;     // 1423
    QLabel *m_labels[3] = {};        // 1426, 1425, 1424
};
