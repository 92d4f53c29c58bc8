#include "app/aboutdlg.h"

#include "app/apptexts.h"
#include "core/ui/utshell.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


// ---------------------------------------------------------------------------

CAboutDlg::CAboutDlg(QWidget *parent, bool shiftDown) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About Lindorel"));
    auto *layout = new QVBoxLayout(this);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("1869"));
    m_version->setText(shiftDown ? QStringLiteral("Lindorel Version %1.%2.%3.%4").arg(7).arg(0).arg(7).arg(0)
                                 : QStringLiteral("Lindorel Version %1.%2.%3").arg(7).arg(0).arg(7));
    QFont big = m_version->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_version->setFont(big);
    layout->addWidget(m_version);
    m_maker = new QLabel(this);
    m_maker->setObjectName(QStringLiteral("3084"));
    const int year = QDate::currentDate().isValid() ? QDate::currentDate().year() : -1;
    m_maker->setText(QStringLiteral("Copyright Brindlemoth Limited 2004-") + QString::number(year));
    layout->addWidget(m_maker);
    auto *thanks = new QLabel(this);
    thanks->setWordWrap(true);
    thanks->setText(QStringLiteral(
        "Built with Qt, zlib, minizip, Lua and Hunspell.  Map data \u00a9 OpenStreetMap contributors."));
    layout->addWidget(thanks);
    auto *links = new QLabel(this);
    links->setTextFormat(Qt::RichText);
    links->setText(QStringLiteral("<a href=\"%1\">Website</a> &nbsp; "
                                  "<a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap licence</a>")
                       .arg(QLatin1String(AppText::kMakerWebSite)));
    connect(links, &QLabel::linkActivated, this, [this](const QString &url) { UtOpenUrl(parentWidget(), url); });
    layout->addWidget(links);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

QString CAboutDlg::VersionLine() const { return m_version->text(); }
QString CAboutDlg::MakerLine() const { return m_maker->text(); }

void RunAboutBox(QWidget *parent)
{
    CAboutDlg dialog(parent, QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    AppExecDialog(&dialog);
}
