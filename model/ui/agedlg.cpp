#include "model/ui/agedlg.h"

#include "core/ui/messageservice.h"
#include "model/ui/modeldlgsink.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

struct AgeKindButton {
    int id;
    const char *text;
};
// In kind order 1-6.
constexpr AgeKindButton kAgeKindButtons[6] = {
    {1417, "Stillborn"},
    {1416, "Infant"},
    {1415, "Child"},
    {1418, "Age given below"},
    {1419, "Younger than age given below"},
    {1420, "Older than age given below"},
};

// The edit's number, or -1 when empty.
int AgeEditNumber(const QLineEdit *edit)
{
    QString t = edit->text();
    while (!t.isEmpty() && t.at(0).isSpace())
        t.remove(0, 1);
    t = t.trimmed();
    return t.isEmpty() ? -1 : t.toInt();
}

} // namespace

CAgeDlg::CAgeDlg(QWidget *parent) : CQkDialogEx(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Age Entry Assistant"));
    setObjectName(QStringLiteral("CAgeDlg"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Specifier"), this);
    auto *g = new QGridLayout(group);
    auto *buttons = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        m_kinds[i] = new QRadioButton(QString::fromLatin1(kAgeKindButtons[i].text), group);
        m_kinds[i]->setObjectName(QString::number(kAgeKindButtons[i].id));
        buttons->addButton(m_kinds[i], i + 1);
        g->addWidget(m_kinds[i], i, 0, 1, 2);
        connect(m_kinds[i], &QRadioButton::clicked, this, [this] { ReadControls(); });
    }
    const char *labels[3] = {"Years:", "Months:", "Days:"};
    const int labelIds[3] = {1426, 1425, 1424};
    const int editIds[3] = {1421, 1422, 1423};
    QLineEdit **edits[3] = {&m_years, &m_months, &m_days};
    const int maxLen[3] = {3, 2, 3};
    auto *numbers = new QGridLayout;
    numbers->setContentsMargins(20, 4, 0, 0);
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(QString::fromLatin1(labels[i]), group);
        m_labels[i]->setObjectName(QString::number(labelIds[i]));
        auto *e = new QLineEdit(group);
        e->setObjectName(QString::number(editIds[i]));
        e->setMaxLength(maxLen[i]);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *[0-9]*")), e));
        e->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) * 6 + 12);
        m_labels[i]->setBuddy(e);
        *edits[i] = e;
        numbers->addWidget(m_labels[i], i, 0);
        numbers->addWidget(e, i, 1);
    }
    numbers->setColumnStretch(2, 1);
    g->addLayout(numbers, 6, 0, 1, 2);
    v->addWidget(group);

    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton *help = box->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kHelpCommandId));
    connect(ok, &QPushButton::clicked, this, &CAgeDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAgeDlg::reject);
    connect(help, &QPushButton::clicked, this,
            [] { GetModelDialogsSink().ShowHelpContext(0x20000 + kTemplateId); });
    v->addWidget(box);
}

void CAgeDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    const int kind = age.kind;
    if (kind >= CAgeValue::KindStillborn && kind <= CAgeValue::KindOlder) {
        m_kinds[kind - 1]->setChecked(true);
        if (age.HasNumbers()) {
            m_years->setText(age.YearsSet() ? QString::number(age.years) : QString());
            m_months->setText(age.MonthsSet() ? QString::number(age.months) : QString());
            m_days->setText(age.DaysSet() ? QString::number(age.days) : QString());
        }
    } else {
        m_kinds[CAgeValue::KindAge - 1]->setChecked(true);
    }
    ReadControls();
}

int CAgeDlg::DoModal()
{
    Initialise();
    return CQkDialogEx::DoModal();
}

void CAgeDlg::showEvent(QShowEvent *event)
{
    Initialise();
    CQkDialogEx::showEvent(event);
}

void CAgeDlg::ReadControls()
{
    age.Reset();
    int kind = CAgeValue::KindAge;
    for (int i = 0; i < 6; ++i) {
        if (m_kinds[i]->isChecked())
            kind = i + 1;
    }
    age.kind = kind;
    const bool numbers = age.HasNumbers();
    if (numbers) {
        const int y = AgeEditNumber(m_years), m = AgeEditNumber(m_months), d = AgeEditNumber(m_days);
        age.years = y < 0 ? CAgeValue::kUnsetYears : y;
        age.months = m < 0 ? CAgeValue::kUnsetMonths : std::min(m, 254);
        age.days = d < 0 ? CAgeValue::kUnsetDays : d;
    }
    for (int i = 0; i < 3; ++i)
        m_labels[i]->setEnabled(numbers);
    m_years->setEnabled(numbers);
    m_months->setEnabled(numbers);
    m_days->setEnabled(numbers);
}

void CAgeDlg::accept()
{
    Initialise();
    ReadControls();
    if (age.HasNumbers() && !age.YearsSet() && !age.MonthsSet() && !age.DaysSet()) {
        UtMessageBox(this, QStringLiteral("You must specify a value for at least one of 'Years', 'Months' and 'Days'."),
                     QString(), kMbOk | kMbIconWarning);
        m_years->setFocus();
        return;
    }
    QDialog::accept();
}
