#include "records/ui/chooselangdlg.h"

#include "core/ui/messageservice.h"
#include "core/ui/modalservice.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

CChooseLangDlg::CChooseLangDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("554"));
    setWindowTitle(QStringLiteral("Choose Language"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2247"));
    m_list->addItems({QStringLiteral("English - United Kingdom"), QStringLiteral("English - United States")});
    m_list->setMaximumHeight(m_list->sizeHintForRow(0) * 2 + 2 * m_list->frameWidth() + 4);
    layout->addWidget(m_list);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    row->addWidget(ok);
    row->addStretch(1);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &CChooseLangDlg::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CChooseLangDlg::accept);
    // One size (the window manager draws no resize handle along its bottom).
    setFixedSize(300, sizeHint().height());
}

bool CChooseLangDlg::OnInitDialog()
{
    m_list->setCurrentRow(ukEnglish ? 0 : 1);
    return true;
}

void CChooseLangDlg::accept()
{
    if (!Initialise())
        return;
    ukEnglish = m_list->currentRow() == 0;
    QDialog::accept();
}

bool ChooseEnglishVariant(QWidget *parent, int languagePreference, const QLocale &system)
{
    const bool british = system.language() == QLocale::English && system.territory() == QLocale::UnitedKingdom;
    if (british && languagePreference != -2)
        return true;
    // Where no one can answer, only an American system takes US English.
    if (!GetModalService().AnswersDialogs() && !UtCanShowModalBoxes())
        return !(system.language() == QLocale::English && system.territory() == QLocale::UnitedStates);
    CChooseLangDlg dialog(parent);
    dialog.ukEnglish = british;
    RunRecordDialog(&dialog);
    return dialog.ukEnglish;
}
