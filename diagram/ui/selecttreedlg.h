#pragma once

// "Choose Tree": the root, kind, orientation, alignment and generations of a
// tree added to a diagram (Insert into Diagram > Ancestor Tree... and the
// other tree kinds). The caller sets the members and reads them back after
// OK. "Spouse Display Options": whether remarriage boxes show beside spouse
// boxes and how remarriage boxes are joined, opened from the General page of
// the Diagram Options.

#include "model/ui/comborec.h"

#include <QDialog>

#include <functional>

class CFamRec;
class CIndRec;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CSelectTreeDlg : public QDialog, public CQkComboRecSink
{
    Q_OBJECT
public:
    explicit CSelectTreeDlg(QWidget *parent = nullptr);

    // In and out.
    int treeType = 3;           // 0 ancestors, 1 descendants, 2 both, 3 all relatives
    int orientation = 0;        // 0 top-down, 1 left-right, 2 right-left, 3 bottom-up
    int alignment = 0;          // index into the alignment list (the first entry on opening)
    int generationsUp = 1000;   // 1-999, 1000 all
    int generationsDown = 1000;
    bool countDownFromEach = false;
    CIndRec *rootIndividual = nullptr;
    CFamRec *rootFamily = nullptr;
    // (person) -> the parent family, or null when the user cancelled.
    std::function<CFamRec *(CIndRec *)> chooseParentFamily;

    // Fills the controls from the members (done once, before showing or OK).
    void Prepare();
    void accept() override;
    void OnComboRecSelChanged(CQkComboRec *combo) override;

    // The alignment entries for an orientation and tree type.
    static QStringList AlignmentEntries(int orientation, int treeType);

    // For the program's tests.
    QComboBox *RootTypeCombo() const { return m_rootType; }
    CQkComboRec *RootCombo() const { return m_root; }
    QComboBox *TypeCombo() const { return m_type; }
    QComboBox *OrientationCombo() const { return m_orientation; }
    QComboBox *AlignmentCombo() const { return m_alignment; }
    QComboBox *UpCombo() const { return m_up; }
    QComboBox *DownCombo() const { return m_down; }
    QComboBox *CountCombo() const { return m_count; }
    QPushButton *OkButton() const { return m_ok; }
    bool UpRowShown() const;
    bool DownRowShown() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateRows();
    void FillAlignment();
    void FillChooser();
    void OnRootTypeChanged();

    QComboBox *m_rootType = nullptr;
    QLabel *m_rootLabel = nullptr;
    CQkComboRec *m_root = nullptr;
    QComboBox *m_type = nullptr, *m_orientation = nullptr, *m_alignment = nullptr;
    QLabel *m_upLabel = nullptr, *m_downLabel = nullptr, *m_countLabel = nullptr;
    QComboBox *m_up = nullptr, *m_down = nullptr, *m_count = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_prepared = false;
};

class CSpozDisplayOptsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSpozDisplayOptsDlg(QWidget *parent = nullptr);

    // In and out: the options "Use duplicates with spouses" and
    // "Duplicate Line" (0 solid, 1 stretchy, 2 dotted, 3 two dotted, 4 none).
    int showRemarriageBoxes = 0;
    int remarriageLine = 1;
    // A diagram window stands behind the sheet: the check box's text takes
    // the rebuild colour when the preferences ask for it.
    bool forWindow = false;

    void Prepare();
    void accept() override;

    QCheckBox *RemarriageCheck() const { return m_check; }
    QComboBox *LineCombo() const { return m_line; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *m_check = nullptr;
    QComboBox *m_line = nullptr;
    bool m_prepared = false;
};
