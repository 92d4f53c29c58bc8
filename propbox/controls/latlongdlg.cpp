#include "propbox/controls/latlongdlg.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace {

// One signed degree value with an optional hemisphere letter before or after.
bool ParseDegrees(QString part, const char *positive, const char *negative, double *out)
{
    part = part.trimmed().toUpper();
    if (part.isEmpty())
        return false;
    double sign = 1;
    const QChar pos = QLatin1Char(*positive);
    const QChar neg = QLatin1Char(*negative);
    if (part.startsWith(pos) || part.endsWith(pos)) {
        part.remove(pos);
    } else if (part.startsWith(neg) || part.endsWith(neg)) {
        part.remove(neg);
        sign = -1;
    }
    bool ok = false;
    const double v = part.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    *out = sign * v;
    return true;
}

} // namespace

bool ParseLatLong(const QString &text, double *latitude, double *longitude)
{
    static const QRegularExpression split(QStringLiteral("\\s*,\\s*|\\s+"));
    QString t = text.trimmed();
    // "N 53.9" keeps its letter with its number.
    static const QRegularExpression letterApart(QStringLiteral("(^|[\\s,])([NSEWnsew])\\s+"));
    t.replace(letterApart, QStringLiteral("\\1\\2"));
    const QStringList parts = t.split(split, Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return false;
    double lat = 0;
    double lon = 0;
    if (!ParseDegrees(parts[0], "N", "S", &lat) || !ParseDegrees(parts[1], "E", "W", &lon))
        return false;
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return false;
    *latitude = lat;
    *longitude = lon;
    return true;
}

QString FormatLatLong(double latitude, double longitude)
{
    return QStringLiteral("%1%2 %3%4")
        .arg(QChar(latitude < 0 ? u'S' : u'N'))
        .arg(std::fabs(latitude), 0, 'f', 6)
        .arg(QChar(longitude < 0 ? u'W' : u'E'))
        .arg(std::fabs(longitude), 0, 'f', 6);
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
