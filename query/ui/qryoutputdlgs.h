#pragma once

// Two small questions asked before working with query results: how a result
// set is written to a text file (Text File Options) and, when records are
// chosen for a family report by a query, whether the query is an individual
// query (its individuals' spouse families are used) or a family query.
//
// Ask shows the dialog modally; under CUtDialogScript the answer is taken
// from the script instead (Text File Options: "headings" or "noheadings",
// then "tab" or "comma", e.g. "headings,comma"; Select Query Type:
// "individual" or "family"); an empty answer is Cancel. UI thread only.

#include <QDialog>

class QCheckBox;
class QRadioButton;

class CQryOutputFileOptsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 264;

    explicit CQryOutputFileOptsDlg(QWidget *parent);
    // True on OK (the fields then hold the choice); Cancel leaves them.
    bool Ask();

    bool includeHeadings = true;
    bool comma = false;   // false: a tab character between columns

    QCheckBox *HeadingsBox() const { return m_headings; }
    QRadioButton *TabButton() const { return m_tab; }
    QRadioButton *CommaButton() const { return m_comma; }
    // Sets the controls from the fields (done by Ask before showing).
    void LoadControls();
    // Reads the controls into the fields (OK).
    void accept() override;

private:
    QCheckBox *m_headings = nullptr;   // children
    QRadioButton *m_tab = nullptr;
    QRadioButton *m_comma = nullptr;
};

class CFamQryTypeDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 447;

    explicit CFamQryTypeDlg(QWidget *parent);
    bool Ask();

    bool individualQuery = true;

    QRadioButton *IndividualButton() const { return m_individual; }
    void accept() override;

private:
    QRadioButton *m_individual = nullptr;   // children
    QRadioButton *m_family = nullptr;
};
