#include "diagram/ui/zoomleveldlg.h"

#include "core/ui/messageservice.h"
#include "core/utformat.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kPercent = QStringLiteral("%");
}

CZoomLevelDlg::CZoomLevelDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Zoom Level"));
    setObjectName(QStringLiteral("564"));
    setProperty("templateId", 564);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Zoom Level:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("2325"));
    m_edit->installEventFilter(this);
    row->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CZoomLevelDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CZoomLevelDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CZoomLevelDlg::showEvent(QShowEvent *event)
{
    m_edit->setText(UtFormatFixedPoint(m_zoom, 2, kPercent));
    m_edit->selectAll();
    QDialog::showEvent(event);
}

bool CZoomLevelDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        m_edit->setText(UtFormatFixedPoint(UtParseFixedPoint(m_edit->text(), 2), 2, kPercent));
    return QDialog::eventFilter(watched, event);
}

bool CZoomLevelDlg::Validate()
{
    const int value = UtParseFixedPoint(m_edit->text(), 2);
    if (value <= 0) {
        UtMessageBox(this, QStringLiteral("Zoom level must be greater than zero."));
        m_edit->setFocus();
        return false;
    }
    m_zoom = value;
    return true;
}

void CZoomLevelDlg::accept()
{
    if (Validate())
        QDialog::accept();
}
