#pragma once

// Two small modal dialogs of the individual's parents.
//
// CPedigreeDlg ("Select Relationship Type"): a child's relationship to the
// parents of one family, either one code for both parents or one for the
// father and one for the mother. Codes: 'a' adopted, 'b' birth, 'd' de
// facto, 'f' foster, 'i' illegitimate, 'l' LDS sealing, 's' step, '-'
// unspecified (only in the two-code form), a null character for none. The
// caller passes the codes in and reads them after OK.
//
// CPdAddParentDlg ("Add Parent"): how to add a parent to an individual who
// has none: a new father, a new mother or an existing person.
//
// Callers run both through RunRecordDialog, so a test answers them through
// its hook. UI thread only.

#include <QChar>
#include <QDialog>
#include <QString>

class CFamRec;
class CIndRec;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CPedigreeDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 602 };

    // first: the code for both parents or for the father; second: the
    // mother's code (null when one code applies to both).
    CPedigreeDlg(QWidget *parent, QChar first, QChar second);

    QChar FirstCode() const { return m_first; }
    QChar SecondCode() const { return m_second; }
    // The codes as the model stores them: none, one or two letters.
    QString Letters() const;

    // The codes the selections give now (as OK would store them).
    void ReadSelections(QChar *first, QChar *second) const;
    // "(none = birth)", "a=adopted", "bs = birth & step".
    static QString CodeText(QChar first, QChar second);
    // The word of a code ("birth" for any code it does not know).
    static QString CodeWord(QChar code);

    QCheckBox *SeparateCheck() const { return m_separate; }
    QComboBox *BothCombo() const { return m_both; }
    QComboBox *FatherCombo() const { return m_father; }
    QComboBox *MotherCombo() const { return m_mother; }
    QLabel *CodeLabel() const { return m_code; }
    // "Clear": one code, unspecified.
    void Clear();
    void accept() override;

private:
    void OnCheck();
    void UpdateCodeText();

    QChar m_first;
    QChar m_second;
    QCheckBox *m_separate = nullptr;   // child widgets from here on
    QLabel *m_bothLabel = nullptr;
    QLabel *m_fatherLabel = nullptr;
    QLabel *m_motherLabel = nullptr;
    QComboBox *m_both = nullptr;
    QComboBox *m_father = nullptr;
    QComboBox *m_mother = nullptr;
    QLabel *m_code = nullptr;
};

class CPdAddParentDlg : public QDialog
{
    Q_OBJECT
public:
    enum Choice : int { ChoiceNone = -1, ChoiceFather = 0, ChoiceMother = 1, ChoiceLinkExisting = 2 };
    enum : int { kTemplateId = 622, kFatherId = 2388, kMotherId = 2389, kLinkId = 2390 };

    CPdAddParentDlg(QWidget *parent, const QString &text);

    int Choice() const { return m_choice; }
    // Closes with OK and the choice (a button's work).
    void Choose(int choice);
    QPushButton *Button(int id) const;

private:
    int m_choice = ChoiceNone;
    QPushButton *m_father = nullptr;   // child widgets
    QPushButton *m_mother = nullptr;
    QPushButton *m_link = nullptr;
};

// The child's relationship to the family's parents through CPedigreeDlg
// (run with RunRecordDialog); a changed code is written in one undo step and
// committed. False when cancelled or unchanged ("b" alone and no code both
// read as birth).
bool EditChildRelationship(QWidget *parent, CIndRec *child, const CFamRec *family);
