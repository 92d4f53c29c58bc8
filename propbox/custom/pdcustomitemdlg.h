#pragma once

// The custom item dialog of the Customize Property Box dialog: makes a new
// custom item, or shows and edits an item of a tab: its name and, for each
// of its two parts, the label, the data reference, the alignment groups, the
// widths, the height and where the label goes.
//
// The caller copies the item into `item` before DoModal and takes it back
// after OK. Groups are shown one higher than they are stored; part 1's
// initial indent is shown as stored. OK checks the ranges of the checked
// parts, the name, the labels and each data reference (for the record kind,
// or the citation context for kind -3), and turns the item into a custom item
// (a name item stays a name item). Every refusal is a message, after which the
// focus goes to the field concerned and the dialog stays open.
//
// Controls carry their dialog ids as object names ("1395" the name, "2361" /
// "2364" the part boxes, ...). Tests answer it through a CModalScript.
//
// Threads: user-interface thread only.

#include "propbox/custom/propitemdef.h"
#include "ui/qkdialogex.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPdCustomItemDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 608;
    // The citation context of a source's citation area.
    static constexpr int kCitationContext = -3;

    // recordKind 0-11 or kCitationContext; name: the name shown when the item
    // has none (a view of a standard item shows its display text).
    CPdCustomItemDlg(QWidget *parent, int recordKind, bool newItem, bool readOnly, int area,
                     const QString &name = QString());

    CQkPropItemDef item;   // in and out

    // Loads the item, then runs the dialog through the modal service (a
    // test script gets the loaded dialog and returns its result).
    int DoModal() override;

    // Checks a data reference for the record kind (or the citation context):
    // 0 when usable, else the refusing message's number (103, 157, 158) or -1
    // for an empty text. readOnly tells whether the field would be read-only.
    static int CheckDataRef(const QString &text, int recordKind, bool *readOnly = nullptr);
    static QString DataRefMessage(int code);

    // OK's checks and the transfer into `item`; false (after the message)
    // when something is refused.
    bool CheckAndStore();

public slots:
    void accept() override;

private:
    struct PartControls
    {
        QCheckBox *present = nullptr;
        QLineEdit *label = nullptr;
        QLineEdit *dataRef = nullptr;
        QPushButton *select = nullptr;
        QLineEdit *groupA = nullptr;   // part 1: initial indent; part 2: group 2
        QLineEdit *groupB = nullptr;   // part 1: group 1; part 2: group 3
        QCheckBox *fixedWidth = nullptr;
        QLineEdit *minWidth = nullptr;
        QLineEdit *percent = nullptr;
        QComboBox *height = nullptr;
        QLabel *weightLabel = nullptr;
        QLineEdit *weight = nullptr;
        QCheckBox *labelAbove = nullptr;
        QList<QWidget *> all;          // every control of the part but its box
    };

    void BuildPart(PartControls &p, int part, const int ids[], class QGridLayout *grid);
    void Load();
    void LoadPart(PartControls &p, const CQkPropPartDef &def, bool part1);
    void OnPartToggled(PartControls &p, bool part1);
    void OnHeightChanged(PartControls &p);
    void UpdateEnabling();
    void SelectDataRef(PartControls &p);
    // A number in [low, high] from the edit; false after the range message.
    bool ReadNumber(QLineEdit *edit, int low, int high, int *value);
    bool StorePart(PartControls &p, CQkPropPartDef &def, bool part1, bool *readOnly);

    int m_kind = 0;
    bool m_new = false;
    bool m_readOnly = false;
    int m_area = 0;
    QString m_givenName;
    bool m_loaded = false;
    QLineEdit *m_name = nullptr;
    PartControls m_parts[2];
    QCheckBox *m_bigGap = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
