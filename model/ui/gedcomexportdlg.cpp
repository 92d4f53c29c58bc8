#include "model/ui/gedcomexportdlg.h"

#include "core/ui/appmodal.h"
#include "model/records/indrec.h"
#include "ui/dialogsize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

CGedcomExportDlgDriver *g_driver = nullptr;

// The formats the list offers at once; the others through "Other Format...".
constexpr int kListedFormats[] = {5, 7, 1};
constexpr int kOtherFormat = -1;

} // namespace

QString CGedcomExportDlg::FormatName(int format)
{
    static const char *const names[] = {"ANSI",
                                        "Unicode",
                                        "Unicode (without BOM)",
                                        "Unicode (Big Endian)",
                                        "Unicode (Big Endian without BOM)",
                                        "UTF-8",
                                        "UTF-8 (without BOM)",
                                        "ANSEL",
                                        "ASCII"};
    return format >= 0 && format < 9 ? QString::fromLatin1(names[format]) : QString();
}

CGedcomExportDlg::CGedcomExportDlg(QWidget *parent, const GedcomExportSettings &settings)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("GedcomExportOptions"));
    setWindowTitle(QStringLiteral("Export GEDCOM File"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_destination = new QComboBox(this);
    m_destination->addItem(QStringLiteral("Other programs (GEDCOM 5.5.1)"),
                           int(GedcomExportDestination::OtherPrograms));
    m_destination->addItem(QStringLiteral("Lindorel 7 or later"), int(GedcomExportDestination::ThisProgram));
    m_destination->addItem(QStringLiteral("Lindorel 6 or earlier"), int(GedcomExportDestination::ThisProgramV6));
    m_destination->setCurrentIndex(m_destination->findData(int(settings.destination)));
    form->addRow(QStringLiteral("Destination:"), m_destination);

    m_format = new QComboBox(this);
    for (const int f : kListedFormats)
        m_format->addItem(FormatName(f), f);
    m_format->addItem(QStringLiteral("Other Format..."), kOtherFormat);
    selectFormat(settings.formatIndex);
    form->addRow(QStringLiteral("Format:"), m_format);

    m_private = new QCheckBox(QStringLiteral("Exclude [[private]] notes"), this);
    m_private->setChecked(settings.excludePrivateNotes);
    form->addRow(QString(), m_private);
    m_plain = new QCheckBox(QStringLiteral("Convert notes to plain text"), this);
    m_plain->setChecked(settings.notesToPlainText);
    form->addRow(QString(), m_plain);

    m_media = new QComboBox(this);
    m_media->addItem(QStringLiteral("Link to Multimedia Files"), 0);
    m_media->addItem(QStringLiteral("Copy Multimedia Files beside Export File"), 1);
    m_media->addItem(QStringLiteral("Embed Multimedia in Export File"), 2);
    m_media->setCurrentIndex(std::max(0, m_media->findData(settings.mediaRecordsOption)));
    form->addRow(QStringLiteral("Media Records:"), m_media);

    m_sources = new QComboBox(this);
    m_sources->addItem(QStringLiteral("Include"), 0);
    m_sources->addItem(QStringLiteral("Include and Copy Template Fields to First Note"), 1);
    m_sources->addItem(QStringLiteral("Include and Copy Template Fields to New Note"), 2);
    m_sources->setCurrentIndex(std::max(0, m_sources->findData(settings.sourceRecordsOption)));
    form->addRow(QStringLiteral("Source Records:"), m_sources);

    m_living = new QComboBox(this);
    m_living->addItem(QStringLiteral("Full details"), int(GedcomExportLiving::FullDetails));
    m_living->addItem(QStringLiteral("Name only (basic details)"), int(GedcomExportLiving::BasicDetails));
    m_living->addItem(QStringLiteral("Leave out"), int(GedcomExportLiving::LeaveOut));
    m_living->setCurrentIndex(std::max(0, m_living->findData(int(settings.living))));
    form->addRow(QStringLiteral("Living people:"), m_living);
    const int living = GedcomExportLivingCount(settings);
    m_livingCount = new QLabel(
        QStringLiteral("%1 %2 probably living (no death recorded; born, or married, within the last %3 years).")
            .arg(living)
            .arg(living == 1 ? QStringLiteral("individual is") : QStringLiteral("individuals are"))
            .arg(kIndLivingYears),
        this);
    m_livingCount->setObjectName(QStringLiteral("LivingCount"));
    m_livingCount->setWordWrap(true);
    form->addRow(QString(), m_livingCount);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_destination, &QComboBox::currentIndexChanged, this, [this] { destinationChanged(); });
    connect(m_format, &QComboBox::activated, this, [this] { formatChosen(); });
}

void CGedcomExportDlg::selectFormat(int format)
{
    int row = m_format->findData(format);
    if (row < 0 && !FormatName(format).isEmpty()) {
        // A format chosen through "Other Format..." stands in the list, before that item.
        row = m_format->count() - 1;
        m_format->insertItem(row, FormatName(format), format);
    }
    if (row < 0)
        row = 0;
    m_format->setCurrentIndex(row);
    m_lastFormatRow = row;
}

void CGedcomExportDlg::formatChosen()
{
    if (m_format->currentData().toInt() != kOtherFormat) {
        m_lastFormatRow = m_format->currentIndex();
        return;
    }
    const int current = m_format->itemData(m_lastFormatRow).toInt();
    CExportFmtDlg other(this, current);
    const int chosen = AppExecDialog(&other) == QDialog::Accepted ? other.Format() : -1;
    selectFormat(chosen >= 0 ? chosen : current);
}

void CGedcomExportDlg::destinationChanged()
{
    GedcomExportSettings suited = m_settings;
    suited.mediaRecordsOption = m_media->currentData().toInt();
    suited.SetDestination(GedcomExportDestination(m_destination->currentData().toInt()));
    m_plain->setChecked(suited.notesToPlainText);
    m_media->setCurrentIndex(std::max(0, m_media->findData(suited.mediaRecordsOption)));
}

void CGedcomExportDlg::accept()
{
    m_settings.destination = GedcomExportDestination(m_destination->currentData().toInt());
    const int format = m_format->currentData().toInt();
    if (format >= 0)
        m_settings.formatIndex = format;
    m_settings.excludePrivateNotes = m_private->isChecked();
    m_settings.notesToPlainText = m_plain->isChecked();
    m_settings.mediaRecordsOption = m_media->currentData().toInt();
    m_settings.sourceRecordsOption = m_sources->currentData().toInt();
    m_settings.living = GedcomExportLiving(m_living->currentData().toInt());
    QDialog::accept();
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
    for (int i = 0; i < 9; ++i) {
        auto *radio = new QRadioButton(CGedcomExportDlg::FormatName(i), box);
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
    UiFixDialogSize(this);
}

int CExportFmtDlg::Format() const { return m_group->checkedId(); }

// ---------------------------------------------------------------------------

CGedcomExportDlgDriver::CGedcomExportDlgDriver(Function function) : m_function(std::move(function))
{
    m_previous = g_driver;
    g_driver = this;
}

CGedcomExportDlgDriver::~CGedcomExportDlgDriver()
{
    g_driver = m_previous;
}

CGedcomExportDlgDriver *CGedcomExportDlgDriver::Active()
{
    return g_driver;
}

int RunGedcomExportDlg(CGedcomExportDlg &dialog)
{
    if (CGedcomExportDlgDriver *driver = CGedcomExportDlgDriver::Active())
        return driver->Run(dialog);
    return AppExecDialog(&dialog);
}
