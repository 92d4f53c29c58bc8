#include "diagram/ui/copydiagramdlg.h"

#include "core/ui/messageservice.h"
#include "prefs/measure.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kCopyMaxMargin = 10000;   // ten inches
constexpr int kCopyMarginFieldId = 2336;
} // namespace

CCopyDiagramDlg::CCopyDiagramDlg(int mode, int pageCount, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_pageCount(std::max(1, pageCount))
{
    setWindowTitle(mode == 0 ? QStringLiteral("Copy Options") : QStringLiteral("Save Options"));
    auto *layout = new QVBoxLayout(this);

    auto *area = new QGroupBox(QStringLiteral("Area"), this);
    auto *areaLayout = new QGridLayout(area);
    m_whole = new QRadioButton(QStringLiteral("Whole Diagram"), area);
    m_allPages = new QRadioButton(area);
    m_onePage = new QRadioButton(QStringLiteral("One Page:"), area);
    m_pageField = new QLineEdit(area);
    // Digits only.
    m_pageField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pageField));
    m_pageField->setObjectName(QStringLiteral("1880"));
    m_pageField->setMaximumWidth(60);
    areaLayout->addWidget(m_whole, 0, 0, 1, 2);
    areaLayout->addWidget(m_allPages, 1, 0, 1, 2);
    areaLayout->addWidget(m_onePage, 2, 0);
    areaLayout->addWidget(m_pageField, 2, 1);
    layout->addWidget(area);

    m_formatGroup = new QGroupBox(QStringLiteral("Format"), this);
    auto *formatLayout = new QVBoxLayout(m_formatGroup);
    m_metafile = new QRadioButton(QStringLiteral("Enhanced Metafile"), m_formatGroup);
    m_bitmap = new QRadioButton(QStringLiteral("Bitmap"), m_formatGroup);
    m_metafile->setToolTip(QStringLiteral("The diagram as lines and text (Enhanced Metafile and SVG), with the bitmap"));
    formatLayout->addWidget(m_metafile);
    formatLayout->addWidget(m_bitmap);
    layout->addWidget(m_formatGroup);

    auto *size = new QGroupBox(QStringLiteral("Size"), this);
    auto *sizeLayout = new QVBoxLayout(size);
    m_displayed = new QRadioButton(QStringLiteral("Currently Displayed Size"), size);
    m_actual = new QRadioButton(QStringLiteral("Actual Size (100% zoom)"), size);
    sizeLayout->addWidget(m_displayed);
    sizeLayout->addWidget(m_actual);
    layout->addWidget(size);

    m_background = new QCheckBox(QStringLiteral("Include Background"), this);
    m_bw = new QCheckBox(QStringLiteral("Text and Lines in Black-and-White"), this);
    layout->addWidget(m_background);
    layout->addWidget(m_bw);
    auto *marginRow = new QHBoxLayout;
    m_marginLabel = new QLabel(QStringLiteral("Margin (Whole Diagram only):"), this);
    m_marginField = new QLineEdit(this);
    m_marginField->setObjectName(QString::number(kCopyMarginFieldId));
    marginRow->addWidget(m_marginLabel);
    marginRow->addWidget(m_marginField);
    layout->addLayout(marginRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCopyDiagramDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    auto *areaGroup = new QButtonGroup(this);
    areaGroup->addButton(m_whole);
    areaGroup->addButton(m_allPages);
    areaGroup->addButton(m_onePage);
    auto *sizeGroup = new QButtonGroup(this);
    sizeGroup->addButton(m_displayed);
    sizeGroup->addButton(m_actual);

    // Opening.
    m_pageField->clear();
    m_whole->setChecked(true);
    if (m_pageCount == 1) {
        m_allPages->setText(QStringLiteral("All Pages (1 only)"));
        m_onePage->setEnabled(false);
        m_pageField->setEnabled(false);
    } else {
        m_allPages->setText(QStringLiteral("All Pages (1-%1)").arg(m_pageCount));
    }
    // Copying and metafile saving start on the metafile; the bitmap saves on the bitmap.
    (mode == 0 || mode == 1 ? m_metafile : m_bitmap)->setChecked(true);
    if (mode != 0)
        m_formatGroup->hide();
    m_background->setChecked(true);
    m_displayed->setChecked(true);
    m_bw->setChecked(false);
    m_margin = std::clamp(Prefs::saveDiagramMargin, 0, kCopyMaxMargin);
    quint32 margin = quint32(m_margin);
    PrefsDdxMeasure(this, false, kCopyMarginFieldId, margin);
    UpdateMargin();

    const auto areaChosen = [this](bool whole) {
        m_updating = true;
        m_pageField->clear();
        m_updating = false;
        if (whole)
            m_marginField->setEnabled(true);
        UpdateMargin();
    };
    connect(m_whole, &QRadioButton::clicked, this, [areaChosen] { areaChosen(true); });
    connect(m_allPages, &QRadioButton::clicked, this, [areaChosen] { areaChosen(false); });
    connect(m_onePage, &QRadioButton::clicked, this, [this] { UpdateMargin(); });
    connect(m_pageField, &QLineEdit::textChanged, this, [this] {
        if (m_updating || m_pageField->text().isEmpty())
            return;
        m_onePage->setChecked(true);
        UpdateMargin();
    });
    connect(m_marginField, &QLineEdit::editingFinished, this, [this] { PrefsDdxOnKillFocus(m_marginField); });
}

void CCopyDiagramDlg::UpdateMargin()
{
    const bool whole = m_whole->isChecked();
    m_marginField->setEnabled(whole);
    m_marginLabel->setEnabled(whole);
}

void CCopyDiagramDlg::accept()
{
    m_includeBackground = m_background->isChecked();
    m_blackWhite = m_bw->isChecked();
    quint32 margin = 0;
    PrefsDdxMeasure(this, true, kCopyMarginFieldId, margin);
    if (m_onePage->isChecked()) {
        const QString text = m_pageField->text().trimmed();
        if (text.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Missing page number"));
            m_pageField->setFocus();
            return;
        }
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok || number < 1 || number > m_pageCount) {
            UtMessageBox(this, QStringLiteral("Invalid page number.  Please enter a page number between 1 and %1")
                                   .arg(m_pageCount));
            m_pageField->selectAll();
            m_pageField->setFocus();
            return;
        }
        m_page = number - 1;
        m_wholeDiagram = false;
    } else {
        m_page = -1;
        m_wholeDiagram = !m_allPages->isChecked();
    }
    // Modes other than copying keep the format of their command.
    m_format = m_mode == 0 ? (m_metafile->isChecked() ? 1 : 2) : (m_mode == 1 ? 1 : 2);
    m_actualSize = m_actual->isChecked();
    if (m_wholeDiagram && margin > quint32(kCopyMaxMargin)) {
        UtMessageBox(this, QStringLiteral("Maximum margin is 10\""));
        return;
    }
    m_margin = int(std::min(margin, quint32(kCopyMaxMargin)));
    if (m_margin != Prefs::saveDiagramMargin) {
        Prefs::saveDiagramMargin = m_margin;
        CPrefs::Save();
    }
    QDialog::accept();
}
