#pragma once

// CMeSearchDlg: the small modal "Find Media" dialog that asks for a search
// text and its options. It only collects and remembers the input: the last
// text, "Title only" (on at start; off means all text fields) and "Match Case"
// (off at start) outlive the dialog until the program ends (not saved).
// The media filter searches the media records with them after OK.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CMeSearchDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMeSearchDlg(QWidget *parent = nullptr);

    // The program-wide remembered values.
    static QString &LastText();
    static bool &TitleOnly();
    static bool &MatchCase();

    void accept() override;

private:
    QLineEdit *m_text = nullptr;          // 1362
    QRadioButton *m_titleOnly = nullptr;  // 1359
    QRadioButton *m_allFields = nullptr;  // 1361
    QCheckBox *m_matchCase = nullptr;     // 1358
};
