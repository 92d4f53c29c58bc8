#include "sources/ui/citationassessdlg.h"

#include "sources/ui/srctemplateui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct AssessGroup {
    const char *label;
    int firstId;
    const char *firstText;
    unsigned firstBit;
    int secondId;
    const char *secondText;
    unsigned secondBit;
};

const AssessGroup kAssessGroups[4] = {
    {"Source:", CCitationAssessDlg::kOriginal, "Original", 128, CCitationAssessDlg::kDerivative, "Derivative", 64},
    {"Information:", CCitationAssessDlg::kPrimary, "Primary", 32, CCitationAssessDlg::kSecondary, "Secondary", 16},
    {"Evidence:", CCitationAssessDlg::kDirect, "Direct", 8, CCitationAssessDlg::kIndirect, "Indirect", 4},
    {"Warning:", CCitationAssessDlg::kQuestionable, "Questionable", 2, CCitationAssessDlg::kUnreliable, "Unreliable",
     1},
};

} // namespace

CCitationAssessDlg::CCitationAssessDlg(QWidget *parent, unsigned mask) : CQkDialogEx(kTemplateId, parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Citation Assessment"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Top to bottom: the warning first, as on the form; the second choice stands left.
    const int order[4] = {3, 2, 1, 0};
    for (int row = 0; row < 4; ++row) {
        const int g = order[row];
        const AssessGroup &group = kAssessGroups[g];
        Pair &pair = m_pairs[std::size_t(g)];
        grid->addWidget(new QLabel(QString::fromLatin1(group.label), this), row, 0);
        pair.second = new QCheckBox(QString::fromLatin1(group.secondText), this);
        pair.second->setObjectName(QString::number(group.secondId));
        pair.first = new QCheckBox(QString::fromLatin1(group.firstText), this);
        pair.first->setObjectName(QString::number(group.firstId));
        pair.firstBit = group.firstBit;
        pair.secondBit = group.secondBit;
        grid->addWidget(pair.second, row, 1);
        grid->addWidget(pair.first, row, 2);
        // Ticking one of a pair clears the other; unticking leaves both clear.
        QCheckBox *first = pair.first, *second = pair.second;
        connect(first, &QCheckBox::toggled, this, [second](bool on) {
            if (on)
                second->setChecked(false);
        });
        connect(second, &QCheckBox::toggled, this, [first](bool on) {
            if (on)
                first->setChecked(false);
        });
    }
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QString::number(kOk));
    auto *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QString::number(kCancel));
    auto *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kHelp));
    outer->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &CCitationAssessDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        if (GetSrcTemplateUiHost().showHelp)
            GetSrcTemplateUiHost().showHelp(QStringLiteral("citationassessmentdialog.html"));
    });
    SetMask(mask);
}

void CCitationAssessDlg::SetMask(unsigned mask)
{
    m_mask = mask;
    for (Pair &pair : m_pairs) {
        const bool second = (mask & pair.secondBit) != 0;
        pair.second->setChecked(second);
        pair.first->setChecked(!second && (mask & pair.firstBit) != 0);
    }
}

void CCitationAssessDlg::accept()
{
    unsigned mask = 0;
    for (const Pair &pair : m_pairs) {
        if (pair.second->isChecked())
            mask |= pair.secondBit;
        else if (pair.first->isChecked())
            mask |= pair.firstBit;
    }
    m_mask = mask;
    QDialog::accept();
}
