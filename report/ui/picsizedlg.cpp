#include "report/ui/picsizedlg.h"

#include "core/ui/messageservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int picMulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 p = qint64(a) * qint64(b);
    // Rounded to the nearest, as the system's MulDiv does.
    const qint64 q = (p >= 0) == (c > 0) ? (p + (c > 0 ? c : -c) / 2) / c : (p - (c > 0 ? c : -c) / 2) / c;
    return int(q);
}
} // namespace

CPicSizeDlg::CPicSizeDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Choose Picture Size"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_originalLabel = new QLabel(QStringLiteral("Original size:"), this);
    m_originalLabel->setObjectName(QStringLiteral("1500"));
    m_sourceText = new QLabel(this);
    m_sourceText->setObjectName(QString::number(kSourceTextId));
    m_width = new QLineEdit(this);
    m_width->setObjectName(QString::number(kWidthId));
    m_height = new QLineEdit(this);
    m_height->setObjectName(QString::number(kHeightId));
    grid->addWidget(m_originalLabel, 0, 0);
    grid->addWidget(m_sourceText, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Width (pixels):"), this), 1, 0);
    grid->addWidget(m_width, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height (pixels):"), this), 2, 0);
    grid->addWidget(m_height, 2, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CPicSizeDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPicSizeDlg::reject);
    connect(m_width, &QLineEdit::textEdited, this, &CPicSizeDlg::OnWidthChanged);
    connect(m_height, &QLineEdit::textEdited, this, &CPicSizeDlg::OnHeightChanged);
}

void CPicSizeDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    m_guard = true;
    m_width->setText(QString::number(width));
    m_height->setText(QString::number(height));
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        setWindowTitle(QStringLiteral("Choose Maximum Size"));
        m_originalLabel->hide();
        m_sourceText->hide();
        m_guard = false;
        m_free = true;
        return;
    }
    m_sourceText->setText(QStringLiteral("%1 x %2 pixels").arg(sourceWidth).arg(sourceHeight));
    m_guard = false;
    if (width > 0 && height > 0 && double(sourceHeight) / sourceWidth > double(height) / width)
        OnHeightChanged();
    else
        OnWidthChanged();
}

void CPicSizeDlg::showEvent(QShowEvent *event)
{
    Prepare();
    QDialog::showEvent(event);
}

void CPicSizeDlg::OnWidthChanged()
{
    if (m_guard || m_free)
        return;
    m_guard = true;
    width = m_width->text().toInt();
    height = picMulDiv(width, sourceHeight, sourceWidth);
    m_height->setText(QString::number(height));
    m_guard = false;
}

void CPicSizeDlg::OnHeightChanged()
{
    if (m_guard || m_free)
        return;
    m_guard = true;
    height = m_height->text().toInt();
    width = picMulDiv(height, sourceWidth, sourceHeight);
    m_width->setText(QString::number(width));
    m_guard = false;
}

void CPicSizeDlg::accept()
{
    Prepare();
    width = m_width->text().trimmed().toInt();
    height = m_height->text().trimmed().toInt();
    if (width > 0 && height > 0) {
        QDialog::accept();
        return;
    }
    UtMessageBox(this, QStringLiteral("Both width and height must be greater than zero"));
}
