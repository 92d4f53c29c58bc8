#include "report/ui/printchoosedlg.h"

#include "core/ui/appmodal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPrintChooseDlg::CPrintChooseDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("740"));
    setWindowTitle(QStringLiteral("Choose the Item You Wish to Print"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(this);
    text->setWordWrap(true);
    text->setText(QStringLiteral(
        "This window does not print itself.  You can print:\n\n"
        "  \u2022 reports, books and booklets (from the Report Window)\n"
        "  \u2022 charts and diagrams (from the Diagram Window)\n"
        "  \u2022 query output (from the Query Window)\n"
        "  \u2022 maps (from the Map Window)\n\n"
        "The Publishing Tools Finder lists them all."));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *finder = buttons->addButton(QStringLiteral("Publishing Tools Finder"), QDialogButtonBox::AcceptRole);
    finder->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool RunPrintChoice(QWidget *parent)
{
    CPrintChooseDlg dialog(parent);
    return AppExecDialog(&dialog) == QDialog::Accepted;
}
