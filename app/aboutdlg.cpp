#include "app/aboutdlg.h"

#include "app/apptexts.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

#include <QButtonGroup>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

// ---------------------------------------------------------------------------

CExportFmtDlg::CExportFmtDlg(QWidget *parent, int format) : QDialog(parent)
{
    setObjectName(QStringLiteral("713"));
    setWindowTitle(QStringLiteral("Export Format"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Export Format Options"), this);
    auto *column = new QVBoxLayout(box);
    m_group = new QButtonGroup(this);
    const char *names[] = {"ANSI", "Unicode", "Unicode (without BOM)", "Unicode (Big Endian)",
                           "Unicode (Big Endian without BOM)", "UTF-8", "UTF-8 (without BOM)", "ANSEL", "ASCII"};
    for (int i = 0; i < 9; ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(names[i]), box);
        m_group->addButton(radio, i);
        column->addWidget(radio);
    }
    if (QAbstractButton *current = m_group->button(format))
        current->setChecked(true);
    layout->addWidget(box);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CExportFmtDlg::Format() const { return m_group->checkedId(); }

// ---------------------------------------------------------------------------

CPrintChooseDlg::CPrintChooseDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("740"));
    setWindowTitle(QStringLiteral("Choose the Item You Wish to Print"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(this);
    text->setWordWrap(true);
    text->setText(QStringLiteral(
        "This window does not print itself.  You can print:\n\n"
        "  \u2022 reports, books and booklets (from the Report Window)\n"
        "  \u2022 charts and diagrams (from the Diagram Window)\n"
        "  \u2022 query output (from the Query Window)\n"
        "  \u2022 maps (from the Map Window)\n\n"
        "The Publishing Tools Finder lists them all."));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *finder = buttons->addButton(QStringLiteral("Publishing Tools Finder"), QDialogButtonBox::AcceptRole);
    finder->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
