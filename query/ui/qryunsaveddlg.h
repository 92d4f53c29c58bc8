#pragma once

// "Unsaved Changes to Query": what to do with a column or filter edited on a
// definition page but not yet added or updated, before the user leaves it.
// With a CUtDialogScript active the answer ("update", "add", "discard"; empty
// is Cancel) is taken instead of opening. UI thread only.

#include <QDialog>

class QRadioButton;

class CQryIncompleteChangesDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 263, kTextId = 1295, kUpdate = 1302, kAdd = 1303, kDiscard = 1304, kCancel = 2 };

    // filters: the filter wording (else the column wording).
    CQryIncompleteChangesDlg(QWidget *parent, bool filters, bool canUpdate, bool canAdd);

    // The choice: kUpdate, kAdd, kDiscard or kCancel.
    int Choice() const;
    // Runs the dialog (or its script) and returns the choice.
    static int Ask(QWidget *parent, bool filters, bool canUpdate, bool canAdd);

private:
    QRadioButton *m_update = nullptr;   // children
    QRadioButton *m_add = nullptr;
    QRadioButton *m_discard = nullptr;
};
