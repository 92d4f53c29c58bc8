#include "ui/pointsizedlg.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CUPointSizeDlg::CUPointSizeDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Choose Point Size"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kEditId));
    form->addRow(QStringLiteral("Size (pts):"), m_edit);
    layout->addLayout(form);
    auto *hint = new QLabel(QStringLiteral("Enter point size as a decimal value, to the nearest quarter point.  e.g. 7.25"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    QMetaObject::invokeMethod(this, [this] { m_edit->setText(text); }, Qt::QueuedConnection);
}

int CUPointSizeDlg::ParsePointSize(const QString &input)
{
    const QString t = input.trimmed();
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return -1;
    int i = 0;
    int whole = 0;
    while (i < t.size() && t[i].isDigit() && whole < 100000)
        whole = whole * 10 + t[i++].digitValue();
    int quarters = 0;
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        auto digitAt = [&](int k) { return (k < t.size() && t[k].isDigit()) ? t[k].digitValue() : 0; };
        const int hundredths = digitAt(dot + 1) * 10 + digitAt(dot + 2);
        if (hundredths >= 88)
            ++whole;
        else if (hundredths >= 63)
            quarters = 3;
        else if (hundredths >= 38)
            quarters = 2;
        else if (hundredths >= 13)
            quarters = 1;
    }
    return whole * 4 + quarters;
}

void CUPointSizeDlg::accept()
{
    text = m_edit->text().trimmed();
    const int q = ParsePointSize(text);
    if (q < 0) {
        UtMessageBox(this, QStringLiteral("Only digits (1-9) and the decimal point may be entered"), QString(), kMbOk);
        m_edit->setFocus();
        return;
    }
    quarterPoints = q;
    QDialog::accept();
}

bool CUPointSizeDlg::Ask(QWidget *parent, int *quarterPointsOut)
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QStringLiteral("Choose Point Size"), &answer))
            return false;
        const int q = ParsePointSize(answer);
        if (q < 0)
            return false;
        *quarterPointsOut = q;
        return true;
    }
    if (!UtCanShowModalBoxes())
        return false;
    CUPointSizeDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *quarterPointsOut = dlg.quarterPoints;
    return true;
}
