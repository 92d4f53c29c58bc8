#pragma once

// File > Split Tree Helper: cuts a copy of a project down to a split-off
// tree. An individual query chooses the individuals to delete (those it finds,
// or those it does not find); then notes, media, sources and repositories are
// deleted (all of a kind, or those left with no links, repeated until no more
// lose their last link), submitters and submissions, chosen facts of
// individuals and families, note fields (or their private passages, or their
// markup: notes made plain text), record flags and named lists.
//
// "Perform Tasks" does the work as one undo step and closes the dialog; a
// query that is missing, fails to load or fails to run leaves every record
// untouched. UI thread only.

#include <QDialog>

#include <vector>

class CQryCombo;
class CTypeNode;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CDeleteUnwantedRecsDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 261,
        kQueryId = 1289,
        kQueryLabelId = 1293,
        kKeepIndividualsId = 1286,
        kDeleteFoundId = 1287,
        kDeleteNotFoundId = 1288,
        kSubmittersId = 1284,
        kSubmissionsId = 1285,
        kFlagsId = 2326,
        kNamedListsId = 2327,
        kNotesRecId = 1294,
        kMediaRecId = 1295,
        kSourcesRecId = 1296,
        kRepositoriesRecId = 1297,
        kNoteFieldsId = 1298,
        kFactsId = 1299,
        kFactListId = 1021,
        kEditListId = 2316,
        kPerformId = 1,
    };
    // The record combos' choices.
    enum : int { kKeepRecords, kDeleteUnlinked, kDeleteAll };
    // The facts combo's choices.
    enum : int { kKeepFacts, kDeleteListed, kDeleteUnlisted };
    // The notes combo's choices.
    enum : int { kKeepNotes, kDeleteNoteFields, kDeletePrivateText, kNotesToPlainText };

    explicit CDeleteUnwantedRecsDlg(QWidget *parent);

    // The facts the facts option names (event and attribute types).
    std::vector<CTypeNode *> factList;

    CQryCombo *QueryBox() const { return m_query; }
    QRadioButton *IndividualsButton(int option) const { return m_individuals[option]; }
    QComboBox *RecordBox(int kind) const;   // 2 notes, 7 media, 3 sources, 4 repositories
    QComboBox *FactsBox() const { return m_facts; }
    QComboBox *NoteFieldsBox() const { return m_noteFields; }
    QCheckBox *CheckBox(int id) const;
    QPushButton *PerformButton() const { return m_perform; }
    QTreeWidget *FactListBox() const { return m_factBox; }

    // Edit List...: the fact-type list editor on the fact list.
    void EditFactList();
    // Refills the fact box from the fact list.
    void FillFactBox();
    void UpdateControls();
    // Perform Tasks: false (the dialog stays) when nothing could be done.
    bool PerformTasks();
    void accept() override;

private:
    bool DeleteIndividuals(int option);
    int DeleteRecordsPass();

    CQryCombo *m_query = nullptr;                 // children
    QLabel *m_queryLabel = nullptr;
    QRadioButton *m_individuals[3] = {};
    QComboBox *m_records[4] = {};                 // notes, media, sources, repositories
    QCheckBox *m_checks[4] = {};                  // submitters, submissions, flags, named lists
    QComboBox *m_facts = nullptr;
    QComboBox *m_noteFields = nullptr;
    QTreeWidget *m_factBox = nullptr;
    QPushButton *m_editList = nullptr;
    QPushButton *m_perform = nullptr;
};
