#include "records/ui/wordsplitdlg.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CWordSplitDlg::CWordSplitDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Validating Gedcom File"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Some long texts in this file continue from one line to the next in the middle of a word. "
                       "In these samples a hyphen marks the place where a line ended:"),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kListId));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMinimumHeight(120);
    layout->addWidget(m_list, 1);

    m_twoWords = new QRadioButton(
        QStringLiteral("Each line contains 2 words separated by a hyphen (e.g. \"the-animal\")"), this);
    m_oneWord = new QRadioButton(
        QStringLiteral("Each line contains 1 word with a hyphen in the middle of it (e.g. \"the-atrical\")"), this);
    m_dontKnow = new QRadioButton(QStringLiteral("Don't know"), this);
    auto *group = new QButtonGroup(this);
    const std::pair<QRadioButton *, int> radios[] = {
        {m_twoWords, kTwoWordsId}, {m_oneWord, kOneWordId}, {m_dontKnow, kDontKnowId}};
    for (const auto &[radio, id] : radios) {
        radio->setObjectName(QString::number(id));
        group->addButton(radio, id);
        layout->addWidget(radio);
    }
    connect(group, &QButtonGroup::idClicked, this, &CWordSplitDlg::Choose);

    m_explanation = new QLabel(this);
    m_explanation->setObjectName(QString::number(kExplanationId));
    m_explanation->setWordWrap(true);
    m_explanation->setMinimumHeight(m_explanation->fontMetrics().height() * 2);
    layout->addWidget(m_explanation);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    row->addWidget(m_ok);
    // Cancel (and Escape) stops the open or the import that asks.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(m_ok, &QPushButton::clicked, this, &CWordSplitDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CWordSplitDlg::reject);
    resize(520, 360);
}

QStringList CWordSplitDlg::OrderSamples(const QStringList &samples)
{
    QStringList letters, others;
    for (const QString &s : samples) {
        const qsizetype hyphen = s.indexOf(QLatin1Char('-'));
        if (hyphen < 0 || hyphen + 1 >= s.size())
            continue;
        (s.at(hyphen + 1).isLetter() ? letters : others) << s;
    }
    return letters + others;
}

bool CWordSplitDlg::OnInitDialog()
{
    m_list->clear();
    m_list->addItems(OrderSamples(samples));
    repair = false;
    cancelled = false;
    // No choice is made for the user: OK waits for one.
    for (QRadioButton *radio : {m_twoWords, m_oneWord, m_dontKnow}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    m_explanation->clear();
    m_ok->setEnabled(false);
    return true;
}

QStringList CWordSplitDlg::ShownSamples() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void CWordSplitDlg::Choose(int id)
{
    switch (id) {
    case kOneWordId:
        repair = false;
        m_explanation->setText(QStringLiteral("Word-wrapping has been handled correctly"));
        break;
    case kTwoWordsId:
        repair = true;
        m_explanation->setText(QStringLiteral(
            "Word-wrapping has not been handled correctly, but Lindorel can now correct the problem."));
        break;
    default:
        repair = false;
        m_explanation->setText(QStringLiteral("Lindorel will assume that word-wrapping has been handled correctly."));
        break;
    }
    m_ok->setEnabled(true);
}

void CWordSplitDlg::reject()
{
    cancelled = true;
    CRecDlgBase::reject();
}

void CWordSplitDlg::accept()
{
    // OK is only possible once a choice is made.
    if (!m_twoWords->isChecked() && !m_oneWord->isChecked() && !m_dontKnow->isChecked())
        return;
    CRecDlgBase::accept();
}
