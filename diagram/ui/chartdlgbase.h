#pragma once

// CChartDlgBase: what the chart dialogs (Pedigree Chart, Fan Chart) have in
// common. It builds their shared controls (the root person list, the
// generations list, the contents list with its "Edit..." button, the choice
// lists and the OK, Cancel and "Restore Defaults" buttons) and keeps the root
// person in step with its list. Each dialog lays out the rest and keeps its
// own values.
//
// Ownership: the controls are child widgets of the dialog; the root person
// is not owned. UI thread only.

#include "model/ui/comborec.h"

#include <QDialog>
#include <QDialogButtonBox>

#include <initializer_list>

class CIndRec;
class QComboBox;
class QFormLayout;
class QPushButton;

class CChartDlgBase : public QDialog, public CQkComboRecSink
{
    Q_OBJECT
public:
    CIndRec *rootPerson = nullptr;

    // The defaults of everything the settings file holds.
    virtual void SetDefaults() = 0;
    // Enables and shows the controls for the current choices.
    virtual void UpdateControls() = 0;
    // Reads the controls into the values; false (message shown) when OK
    // must refuse them.
    virtual bool Validate() = 0;
    // The settings file's bytes from the values.
    virtual QByteArray SettingsData() const = 0;
    // OK: the values taken from the controls and kept in the settings file.
    void accept() override;
    // The defaults again, keeping the root person.
    void RestoreDefaults();
    // Picks a root person (put at the top of the root list and selected);
    // null leaves the choice as it is.
    void SetRootPerson(CIndRec *person);

    // ---- the controls (tests drive them) ----
    CQkComboRec *RootCombo() const { return m_root; }
    QComboBox *GenerationsCombo() const { return m_generations; }
    QComboBox *ContentsCombo() const { return m_contents; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *EditButton() const { return m_edit; }

    void OnComboRecSelChanged(CQkComboRec *combo) override;

    // The leading number of a text ("5", "2 levels max"); 0 without one.
    static int LeadingNumber(const QString &text);
    // Names a control by its id (the object name is the id's number).
    static QWidget *Named(QWidget *widget, int id);

protected:
    // settingsFile: the name of the file in the shared General folder that
    // keeps the settings between runs.
    CChartDlgBase(const QString &title, int templateId, const QString &settingsFile, QWidget *parent);

    // Shows the values in the controls.
    virtual void LoadControls() = 0;
    // "Edit..." beside the contents.
    virtual void EditCustomContents() = 0;

    // A form whose first row is "Root Person:".
    QFormLayout *AddRootForm();
    // A row of a list whose entries carry their index.
    QComboBox *AddChoiceRow(QFormLayout *form, const QString &label, int id, std::initializer_list<const char *> items);
    // The editable generations list, first to last.
    void AddGenerationsRow(QFormLayout *form, const QString &label, int first, int last);
    // "Contents:" with the list and "Edit..." (which calls EditCustomContents).
    void AddContentsRow(QFormLayout *form, std::initializer_list<const char *> items);
    // OK, Cancel, the given extra buttons and "Restore Defaults", wired to
    // accept, reject and RestoreDefaults.
    QDialogButtonBox *AddButtons(QDialogButtonBox::StandardButtons extra = QDialogButtonBox::NoButton);

    // Fills the root list (once), selects the root person in it and takes
    // back what it selected.
    void LoadRoot();
    // The root person as the list selects it.
    void ReadRoot();

    CQkComboRec *m_root = nullptr;   // children
    QComboBox *m_generations = nullptr, *m_contents = nullptr;
    QPushButton *m_ok = nullptr, *m_edit = nullptr;
    bool m_loading = false;

private:
    QString m_settingsFile;
};
