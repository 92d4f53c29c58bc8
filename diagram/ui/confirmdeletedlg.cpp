#include "diagram/ui/confirmdeletedlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CConfirmDeleteTypeDlg::CConfirmDeleteTypeDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Confirm Delete"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Type of deletion required"), this);
    auto *g = new QVBoxLayout(group);
    itemsButton = new QRadioButton(QStringLiteral("Delete selected diagram item(s) only"), group);
    recordsButton = new QRadioButton(
        QStringLiteral("Delete data record(s) for selected box(es).  You will be required to confirm."), group);
    itemsButton->setChecked(true);
    g->addWidget(itemsButton);
    g->addWidget(recordsButton);
    layout->addWidget(group);
    for (const char *text :
         {"Deleting diagram items (the first choice) only affects this diagram.  It does not in any way affect any "
          "of the data stored in your records.",
          "Deleting data records (the second option) is a much more significant action.  Please be sure you are "
          "clear about what you are doing before you choose this option.  You will be asked to confirm that you "
          "really wish to do this."}) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CConfirmDeleteTypeDlg::accept()
{
    m_result = itemsButton->isChecked() ? 0 : 1;
    QDialog::accept();
}

CConfirmDelDlg::CConfirmDelDlg(int count, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Confirm Delete Records"));
    const bool one = count == 1;
    const QString s = one ? QString() : QStringLiteral("s");
    const QString these = one ? QStringLiteral("this record") : QStringLiteral("these records");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("CAUTION!  Please read carefully..."), this));
    countText = new QLabel(QStringLiteral("The current selection includes %1 Individual record%2.  If you proceed %3 "
                                          "will be deleted from your file.  Are you quite sure you want to do that?")
                               .arg(count)
                               .arg(s, these),
                           this);
    doubtText = new QLabel(QStringLiteral("If in doubt you should click 'Cancel' now.  If you are quite sure that you "
                                          "want %1 to be deleted, put a check in the box below to confirm that you "
                                          "understand what will happen.")
                               .arg(these),
                           this);
    for (QLabel *label : {countText, doubtText}) {
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    for (const char *tip :
         {"Tip: If you only wish to unlink a record (e.g. unlink a child from his or her parents' family), this is "
          "not the right way to do it.   You should click 'Cancel', then select the record you wish to unlink and "
          "click on 'Unlink From' on the Edit menu.",
          "If you just want to hide boxes in the diagram, click 'Cancel' and then use the branch expansion buttons "
          "to hide the unwanted boxes, or use the 'Hide Selected Boxes' command on the Diagram menu."}) {
        auto *label = new QLabel(QString::fromLatin1(tip), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    understood = new QCheckBox(QStringLiteral("I understand that %1 record%2 will be deleted").arg(count).arg(s), this);
    layout->addWidget(understood);
    auto *buttons = new QDialogButtonBox(this);
    deleteButton = buttons->addButton(one ? QStringLiteral("Delete Record") : QStringLiteral("Delete Records"),
                                      QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    deleteButton->setEnabled(false);
    connect(understood, &QCheckBox::toggled, deleteButton, &QPushButton::setEnabled);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
