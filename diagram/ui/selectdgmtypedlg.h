#pragma once

// "Select Required Diagram Type": a diagram type (a saved diagram type file,
// standard or custom, or one of the built-in kinds) together with its root
// person or couple, for callers that build a diagram of the user's choice
// (a book's diagram entries). The caller sets the folders and the roots,
// runs the dialog and reads the type, the path and the roots after OK.

#include <QDialog>
#include <QString>

#include <functional>

class CFamRec;
class CIndRec;
class CRecordNode;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSelectDgmTypeDlg : public QDialog
{
    Q_OBJECT
public:
    // Types: 1 a standard diagram type file, 2 a custom one, 3 ancestors,
    // 4 descendants, 5 ancestors and descendants, 6 all relatives,
    // 7 everyone (no root).
    enum Type : int {
        kStandardFile = 1, kCustomFile = 2, kAncestors = 3, kDescendants = 4, kBoth = 5, kAllRelatives = 6,
        kEveryone = 7
    };

    explicit CSelectDgmTypeDlg(QWidget *parent = nullptr);

    // In: where the standard and custom diagram type files are (an empty
    // custom folder: not available). In and out: the roots.
    QString standardFolder;
    QString customFolder;
    CIndRec *rootIndividual = nullptr;
    CFamRec *rootFamily = nullptr;
    // Out.
    int type = 0;
    QString path;

    // (kind 0 individuals / 1 families, current choice) -> the choice, or
    // null when the user cancelled.
    std::function<CRecordNode *(int, CRecordNode *)> pickRecord;
    // (person) -> the parent family, or null when the user cancelled.
    std::function<CFamRec *(CIndRec *)> chooseParentFamily;

    int exec() override;
    void accept() override;
    // Fills the controls from the members (exec does it first).
    void Prepare();

    // For the program's tests.
    QComboBox *RootTypeCombo() const { return m_rootType; }
    QComboBox *TypeCombo() const { return m_types; }
    QLabel *RootLabel() const { return m_rootLabel; }
    CRecordNode *Chosen() const { return m_chosen; }
    void SetChosen(CRecordNode *record);

private:
    void OnRootTypeChanged();
    void OnChoose();
    void FillTypes();

    QComboBox *m_rootType = nullptr;
    QLabel *m_rootLabel = nullptr;
    QLineEdit *m_rootEdit = nullptr;
    QPushButton *m_choose = nullptr;
    QComboBox *m_types = nullptr;
    CRecordNode *m_chosen = nullptr;
    bool m_prepared = false;
};
