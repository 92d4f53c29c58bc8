#include "prefs/ui/prefsdialogs.h"
#include "core/appids.h"

#include "core/ui/messageservice.h"
#include "core/ui/utdialog.h"
#include "core/ui/utshell.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefsuisink.h"
#include "ui/checklistbox.h"
#include "core/ui/scrollframe.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The maker's page about automatic internet data matching.
const char kDataMatchingPage[] = "https://www.lindorel.example/aidm";

// Colour scheme names of the Themes folder, "Default" first.
QStringList PrefsColourSchemeNames(bool sorted)
{
    QStringList names;
    const QString folder = GetPrefsUiSink().AppFolder(AppFolder::Themes);
    if (!folder.isEmpty()) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.qkcol")}, QDir::Files,
                                                               sorted ? QDir::Name | QDir::IgnoreCase : QDir::NoSort);
        for (const QFileInfo &file : files) {
            if (file.completeBaseName().compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
                names.append(file.completeBaseName());
        }
    }
    names.prepend(QStringLiteral("Default"));
    return names;
}

} // namespace

QStringList PrefsColourSchemes(bool sorted)
{
    return PrefsColourSchemeNames(sorted);
}

CPrefsInitialDlg::CPrefsInitialDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Initial Preferences"));
    auto *top = new QVBoxLayout(this);

    auto *matching = new QGroupBox(QStringLiteral("Automatic Internet Data Matching"), this);
    auto *mbox = new QVBoxLayout(matching);
    mbox->addWidget(new QLabel(QStringLiteral("Choose your preferred data providers:"), matching));
    auto *providerRow = new QHBoxLayout;
    m_providers = new CUCheckListBox(matching);
    m_providers->setObjectName(QStringLiteral("2149"));
    m_providers->SetCheckStyle(CUACheckListBox::kAuto2);
    m_providers->setSortingEnabled(false);
    m_providers->AddString(QStringLiteral("Findmypast"), 0);
    m_providers->AddString(QStringLiteral("MyHeritage"), 1);
    m_providers->SetCheck(0, Prefs::wdFmpMatching ? 1 : 0);
    m_providers->SetCheck(1, Prefs::wdMhMatching ? 1 : 0);
    m_providers->setMaximumHeight(m_providers->sizeHintForRow(0) * 2 + 8);
    // Its bottom and right frame lines stay drawn at a 150% scale.
    UiKeepScrollAreaFrame(m_providers);
    providerRow->addWidget(m_providers, 1);
    auto *buttons = new QVBoxLayout;
    auto *enable = new QPushButton(QStringLiteral("Enable All"), matching);
    enable->setObjectName(QStringLiteral("1702"));
    auto *disable = new QPushButton(QStringLiteral("Disable All"), matching);
    disable->setObjectName(QStringLiteral("1704"));
    for (QPushButton *b : {enable, disable})
        b->setAutoDefault(false);
    connect(enable, &QPushButton::clicked, this, [this] {
        m_providers->SetCheck(0, 1);
        m_providers->SetCheck(1, 1);
    });
    connect(disable, &QPushButton::clicked, this, [this] {
        m_providers->SetCheck(0, 0);
        m_providers->SetCheck(1, 0);
    });
    buttons->addWidget(enable);
    buttons->addWidget(disable);
    buttons->addStretch(1);
    providerRow->addLayout(buttons);
    mbox->addLayout(providerRow);
    auto *about = new QLabel(
        QStringLiteral("Lindorel will automatically look for historical records or family tree profiles, that match "
                       "individuals in your projects, using Internet services provided by your chosen data providers.   "
                       "'Hints' are displayed when matches are found.  Automatic Internet Data Matching can also be "
                       "enabled or disabled at any time within Preferences.  To learn more see <a href=\"aidm\">"
                       "Automatic Internet Data Matching</a>."),
        matching);
    about->setObjectName(QStringLiteral("2923"));
    about->setWordWrap(true);
    about->setTextFormat(Qt::RichText);
    about->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(about, &QLabel::linkActivated, this,
            [this](const QString &) { UtOpenUrl(this, QString::fromLatin1(kDataMatchingPage)); });
    mbox->addWidget(about);
    top->addWidget(matching);

    auto *display = new QGroupBox(QStringLiteral("Display"), this);
    auto *dbox = new QVBoxLayout(display);
    auto *schemeRow = new QHBoxLayout;
    auto *schemeLabel = new QLabel(QStringLiteral("Colour Scheme:"), display);
    schemeLabel->setObjectName(QStringLiteral("2925"));
    m_schemes = new QComboBox(display);
    m_schemes->setObjectName(QStringLiteral("1891"));
    schemeLabel->setBuddy(m_schemes);
    schemeRow->addWidget(schemeLabel);
    schemeRow->addWidget(m_schemes, 1);
    dbox->addLayout(schemeRow);
    auto *note = new QLabel(QStringLiteral("Choose between normal and 'high contrast' colour schemes.  Settings can be "
                                           "changed at any time in Preferences."), display);
    note->setWordWrap(true);
    dbox->addWidget(note);
    top->addWidget(display);
    if (Prefs::language == 1)
        UtDlgItemToAmericanSpelling(this, 2925);

    m_schemes->addItems(PrefsColourSchemeNames(false));
    const QString current = Prefs::colourScheme;
    if (current.isEmpty()) {
        m_schemes->setCurrentIndex(0);
    } else {
        m_schemes->setCurrentIndex(-1);
        for (int i = 0; i < m_schemes->count(); ++i) {
            if (m_schemes->itemText(i).compare(current, Qt::CaseInsensitive) == 0)
                m_schemes->setCurrentIndex(i);
        }
    }

    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(box);
    // One fixed size: the width the texts are written for (or the layout's
    // smallest, when wider) and the height they wrap to at it. A larger
    // window only spreads gaps through the boxes, a shorter one cuts the
    // wrapped texts, and a resizable window gets the window manager's resize
    // strip under the buttons.
    top->activate();
    const int width = std::max(440, top->totalMinimumSize().width());
    setFixedSize(width, hasHeightForWidth() ? heightForWidth(width) : sizeHint().height());
}

void CPrefsInitialDlg::accept()
{
    const bool fmp = m_providers->GetCheck(0) != 0;
    const bool mh = m_providers->GetCheck(1) != 0;
    if (!fmp && !mh &&
        UtMessageBox(this,
                     QStringLiteral("No data providers selected.  Automatic Internet Data Matching will be disabled.  "
                                    "You can re-enable it at any time in the 'Internet Data Matching' tab of "
                                    "Preferences."),
                     QString(), kMbOkCancel | kMbIconInformation) != kIdOk)
        return;
    Prefs::wdFmpMatching = fmp;
    Prefs::wdMhMatching = mh;
    if (m_schemes->currentIndex() >= 0) {
        const QString name = m_schemes->currentIndex() == 0 ? QString() : m_schemes->currentText();
        if (name.compare(Prefs::colourScheme, Qt::CaseInsensitive) != 0 &&
            name.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
            CPrefs::SetColourScheme(name);
    }
    CPrefs::Save();
    Prefs::firstRunChoicesMade = true;
    QDialog::accept();
}

void CPrefsInitialDlg::reject()
{
    if (UtMessageBox(this, QStringLiteral("Close Lindorel?"), QString(), kMbOkCancel | kMbIconQuestion) == kIdOk)
        QDialog::reject();
}

namespace {
int g_firstRunAnswer = 0;   // test hook: 0 none, 1 OK, 2 Cancel
int g_firstRunShown = 0;
} // namespace

void PrefsScriptFirstRun(int answer)
{
    g_firstRunAnswer = answer;
}

int PrefsFirstRunShownCount()
{
    return g_firstRunShown;
}

bool PrefsRunFirstRunDialog(QWidget *parent)
{
    if (Prefs::firstRunChoicesMade)
        return true;
    ++g_firstRunShown;
    CPrefsInitialDlg dlg(parent);
    // Scripted, or without a screen: the default button (OK, the choices as
    // shown) answers unless the script says Cancel, as for message boxes.
    if (g_firstRunAnswer != 0 || !UtCanShowModalBoxes()) {
        if (g_firstRunAnswer == 2)
            return false;
        dlg.accept();
        return dlg.result() == QDialog::Accepted;
    }
    return dlg.exec() == QDialog::Accepted;
}
