#include "propbox/controls/latlongdlg.h"

#include "core/ui/messageservice.h"
#include "model/values/linknodes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

bool ParseLatLong(const QString &text, double *latitude, double *longitude)
{
    return CLatLongNode::Parse(text, latitude, longitude);
}

QString FormatLatLong(double latitude, double longitude)
{
    return CLatLongNode::Format(latitude, longitude);
}

CLatLongDlg::CLatLongDlg(QWidget *parent) : CQkDialogEx(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Latitude/Longitude"));
    auto *form = new QFormLayout(this);
    m_lat = new QLineEdit(this);
    m_lat->setObjectName(QStringLiteral("latitude"));
    m_long = new QLineEdit(this);
    m_long->setObjectName(QStringLiteral("longitude"));
    form->addRow(QStringLiteral("&Latitude (N+ S-):"), m_lat);
    form->addRow(QStringLiteral("L&ongitude (E+ W-):"), m_long);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *clear = buttons->addButton(QStringLiteral("&Clear"), QDialogButtonBox::ResetRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLatLongDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLatLongDlg::reject);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_lat->clear();
        m_long->clear();
    });
}

void CLatLongDlg::Initialise()
{
    if (empty) {
        m_lat->clear();
        m_long->clear();
    } else {
        m_lat->setText(QString::number(latitude, 'f', 6));
        m_long->setText(QString::number(longitude, 'f', 6));
    }
}

int CLatLongDlg::DoModal()
{
    Initialise();
    return CQkDialogEx::DoModal();
}

void CLatLongDlg::accept()
{
    const QString lat = m_lat->text().trimmed();
    const QString lon = m_long->text().trimmed();
    if (lat.isEmpty() && lon.isEmpty()) {
        empty = true;
        CQkDialogEx::accept();
        return;
    }
    double a = 0;
    double b = 0;
    if (!ParseLatLong(lat + u' ' + lon, &a, &b)) {
        UtMessageBox(this, QStringLiteral("Please enter a latitude from -90 to 90 and a longitude from -180 to 180."));
        return;
    }
    empty = false;
    latitude = a;
    longitude = b;
    CQkDialogEx::accept();
}
