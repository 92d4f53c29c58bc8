#pragma once

// CCreateFactDlg ("Create Fact Definition"): creates a new fact type in a
// chosen fact set (creating the set when it does not exist yet) through the
// fact-set list's CreateCustomFactType, so that the set file, its index and
// the group index are written in one place.
//
// CEventAddCustom2Dlg ("Add Custom Event/Attribute For ..."): asks for the
// name and kind of a custom event or attribute (the event list editor).

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CFactType;

class CCreateFactDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 449;

    // rebind: after creating, bind the fact types to the schema again and broadcast.
    CCreateFactDlg(QWidget *parent, bool rebind);

    // Set before the dialog runs, read after it.
    QString name;
    QString setName;
    bool nameFixed = false;
    bool kindsFixed = false;
    bool family = false;
    bool attribute = false;
    bool projectOnly = false;
    // Output.
    CFactType *created = nullptr;   // not owned (its set owns it)
    bool newSet = false;

    // Fills the controls; false when the dialog must not open (message shown).
    bool Initialise();
    int exec() override;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_rebind;
    bool m_initialised = false;
    bool m_ok = false;
    QLineEdit *m_name = nullptr;       // 1395
    QComboBox *m_kind = nullptr;       // 1973
    QComboBox *m_record = nullptr;     // 1103
    QComboBox *m_set = nullptr;        // 1948
    QCheckBox *m_project = nullptr;    // 3128
    QPushButton *m_create = nullptr;   // 1
};

class CEventAddCustom2Dlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 373;

    CEventAddCustom2Dlg(QWidget *parent, bool family);

    QString name;          // out
    bool isEvent = true;   // out

public slots:
    void accept() override;

private:
    void UpdateLabel();

    QRadioButton *m_event = nullptr;       // 1497
    QRadioButton *m_attribute = nullptr;   // 1498
    QLabel *m_label = nullptr;             // 1500
    QLineEdit *m_name = nullptr;           // 1395
    QPushButton *m_ok = nullptr;
};
