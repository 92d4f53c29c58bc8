#pragma once

// The editors of a query's row filters, shown by the Rows page under its
// filter tabs: CFilterWndGen (a condition on a data reference or an
// expression), CFilterWndRels (a relationship to an individual or to the
// current result) and CFilterWndList (membership of a named list).
//
// A window shows the Rows page's current filter when it is of its kind (its
// defaults otherwise), tells the page of every change, says whether it holds
// enough for a filter and writes its controls into a filter on Add or Update.
// It never adds filters to the query itself. Each control's objectName is its
// id. UI thread only.

#include "model/ui/comborec.h"

#include <QWidget>

class CQkFilter;
class CQkQuery;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// What a filter window needs of the page that hosts it.
class CFilterWndOwner
{
public:
    virtual ~CFilterWndOwner() = default;
    virtual CQkQuery *FilterQuery() const = 0;
    // The filter of the selected row; null when none.
    virtual CQkFilter *CurrentFilter() const = 0;
    // A window changed what it holds: Add and Update follow.
    virtual void UpdateButtons() {}
};

// Whether the query's definition may be changed: a custom query whose
// read-only flag is clear.
bool IsQueryEditable(const CQkQuery *query);

class CFilterWnd : public QWidget
{
    Q_OBJECT
public:
    enum : int { kConditionId = 1142, kParameterGroupId = 1168, kParameterId = 1144, kLabelTextId = 1169,
                 kLabelId = 1150 };

    CFilterWnd(CFilterWndOwner *owner, QWidget *parent);

    // The Condition entry as the filter's flags (entry 3 for anything but 0-2).
    void GetCondition(int &exclude, int &unless) const;
    void SetCondition(int exclude, int unless);
    virtual void RefreshExpressionList() {}
    virtual void ShowFilter() = 0;
    virtual bool IsComplete() const = 0;
    // Writes the controls into given (when of this window's kind) or into a
    // new filter; out receives it. False (nothing created left behind) on failure.
    virtual bool BuildFilter(CQkFilter *given, CQkFilter *&out) = 0;
    // After a commit; wholeTree: every record goes (the tree is emptied or replaced).
    virtual void OnDocumentUpdate(bool wholeTree) {}

    // Enables or disables every control but the labels.
    void EnableControls(bool enable);
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    QComboBox *ConditionBox() const { return m_condition; }

protected:
    bool Editable() const;
    void Changed(bool refreshButtons = true);
    QComboBox *MakeConditionBox();

    CFilterWndOwner *m_owner;        // not owned
    QComboBox *m_condition = nullptr;
    bool m_modified = false;
};

class CFilterWndGen : public CFilterWnd, private CQkComboRecSink
{
    Q_OBJECT
public:
    enum : int { kExpressionId = 1104, kExprButtonId = 1149, kOperatorId = 1105, kMatchCaseId = 1141,
                 kValueId = 1106, kDateButtonId = 1145, kEnumId = 1107, kRecordId = 1998 };

    CFilterWndGen(CFilterWndOwner *owner, QWidget *parent);

    void RefreshExpressionList() override;
    void ShowFilter() override;
    bool IsComplete() const override;
    bool BuildFilter(CQkFilter *given, CQkFilter *&out) override;
    void OnDocumentUpdate(bool wholeTree) override;

    // The suggestions: the enabled columns' expressions, then the query's own record.
    void FillExpressionList();
    // Refills the operators for an expression text; select: the first, with its value controls.
    void RefreshOperators(const QString &text, bool select);
    // The kind of value the expression and operator compare with.
    int GetValueKind() const;
    void ShowValueEditor(int valueKind);

    // The two "..." buttons (with a CUtDialogScript active the answer is the text chosen).
    void ChooseDataRef();
    void ChooseDate();

    QComboBox *ExpressionBox() const { return m_expression; }
    QComboBox *OperatorBox() const { return m_operator; }
    QLineEdit *ValueBox() const { return m_value; }
    QComboBox *EnumBox() const { return m_enum; }
    CQkComboRec *RecordBox() const { return m_record; }
    QCheckBox *MatchCaseBox() const { return m_matchCase; }
    QCheckBox *ParameterBox() const { return m_parameter; }
    QLineEdit *LabelBox() const { return m_label; }
    QToolButton *DateButton() const { return m_dateButton; }
    QToolButton *ExprButton() const { return m_exprButton; }

private:
    void OnComboRecSelChanged(CQkComboRec *combo) override;
    void OnExpressionEdited(const QString &text);
    void OnOperatorChosen();
    void OnParameterClicked();
    void SelectEnumByTypedText();
    void ClearValueControls();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QComboBox *m_expression = nullptr;   // children
    QToolButton *m_exprButton = nullptr;
    QComboBox *m_operator = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QLineEdit *m_value = nullptr;
    QToolButton *m_dateButton = nullptr;
    QComboBox *m_enum = nullptr;
    CQkComboRec *m_record = nullptr;
    QGroupBox *m_paramGroup = nullptr;
    QCheckBox *m_parameter = nullptr;
    QLabel *m_labelText = nullptr;
    QLineEdit *m_label = nullptr;
    bool m_shownOnce = false;
    bool m_filling = false;
};

class CFilterWndRels : public CFilterWnd, private CQkComboRecSink
{
    Q_OBJECT
public:
    enum : int { kRelationId = 1107, kGenerationsTextId = 1154, kGenerationsId = 1155, kOfGroupId = 1156,
                 kAnyoneId = 1152, kIndividualId = 1151, kRecordId = 1998, kIncOriginalId = 1148,
                 kIncSpousesId = 1147 };

    CFilterWndRels(CFilterWndOwner *owner, QWidget *parent);

    void ShowFilter() override;
    bool IsComplete() const override { return true; }
    bool BuildFilter(CQkFilter *given, CQkFilter *&out) override;
    void OnDocumentUpdate(bool wholeTree) override;
    void UpdateRecordControls();

    QComboBox *RelationBox() const { return m_relation; }
    QLineEdit *GenerationsBox() const { return m_generations; }
    QRadioButton *AnyoneButton() const { return m_anyone; }
    QRadioButton *IndividualButton() const { return m_individual; }
    CQkComboRec *RecordBox() const { return m_record; }
    QCheckBox *ParameterBox() const { return m_parameter; }
    QLineEdit *LabelBox() const { return m_label; }
    QCheckBox *IncOriginalBox() const { return m_incOriginal; }
    QCheckBox *IncSpousesBox() const { return m_incSpouses; }

private:
    void OnComboRecSelChanged(CQkComboRec *combo) override;
    void ShowGenerations();
    void OnParameterClicked();

    QComboBox *m_relation = nullptr;   // children
    QLabel *m_generationsText = nullptr;
    QLineEdit *m_generations = nullptr;
    QRadioButton *m_anyone = nullptr;
    QRadioButton *m_individual = nullptr;
    CQkComboRec *m_record = nullptr;
    QGroupBox *m_paramGroup = nullptr;
    QCheckBox *m_parameter = nullptr;
    QLabel *m_labelText = nullptr;
    QLineEdit *m_label = nullptr;
    QCheckBox *m_incOriginal = nullptr;
    QCheckBox *m_incSpouses = nullptr;
};

class CFilterWndList : public CFilterWnd
{
    Q_OBJECT
public:
    enum : int { kListId = 1867 };

    CFilterWndList(CFilterWndOwner *owner, QWidget *parent);

    void ShowFilter() override;
    bool IsComplete() const override;
    bool BuildFilter(CQkFilter *given, CQkFilter *&out) override;

    QComboBox *ListBox() const { return m_list; }

private:
    QComboBox *m_list = nullptr;   // child
};
