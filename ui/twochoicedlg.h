#pragma once

// CUt2ChoiceDlg: asks the user to choose between two actions ("Do you want
// to" with two radio buttons). The caller sets the title, both texts and the
// initial choice, runs it and reads `firstChoice` after OK.

#include <QDialog>

class QRadioButton;

class CUt2ChoiceDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 239, kFirstId = 1241, kSecondId = 1242 };

    explicit CUt2ChoiceDlg(QWidget *parent = nullptr);

    QString title;           // replaces "Lindorel" when not empty
    QString firstText;
    QString secondText;
    bool firstChoice = true;

    // Fills the controls from the fields (done when the dialog is shown).
    void InitControls();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QRadioButton *m_first = nullptr;  // child
    QRadioButton *m_second = nullptr; // child
    bool m_initialised = false;
};
