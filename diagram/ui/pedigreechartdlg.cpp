#include "diagram/ui/pedigreechartdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/chartsettingsfile.h"
#include "diagram/ui/options/reltreeoptssink.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "prefs/measure.h"
#include "prefs/prefs.h"
#include "records/ui/multidlg.h"
#include "ui/fontsettings.h"
#include "ui/qkfontdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kPedSignature[] = "Lindorel Pedigree Chart";
constexpr int kPedFontSettings[3] = {24, 25, 26};
constexpr int kMeasureIds[9] = {3044, 2578, 2580, 2582, 2584, 1250, 2240, 1253, 1252};

} // namespace

CPedigreeChartDlg::CPedigreeChartDlg(QWidget *parent)
    : CChartDlgBase(QStringLiteral("Pedigree Chart"), 1021, SettingsFileName(), parent)
{
    for (int i = 0; i < 3; ++i)
        GetPrefLogFont(kPedFontSettings[i], &fonts[i]);
    BuildControls();
    SetDefaults();
    ReadSettings(ReadChartSettingsFile(ChartSettingsPath(SettingsFileName())));
    PrepareOptions();
    LoadControls();
    UpdateControls();
}

void CPedigreeChartDlg::SetDefaults()
{
    chartShape = 1;
    generations = 5;
    continuationLevels = 3;
    ahnentafelNumbers = true;
    recordIds = false;
    continuationArrows = true;
    chartTitles = true;
    alwaysLabel = false;
    contents = 5;
    boxWidth = 4000;
    firstLineIndent = normalLineIndent = 500;
    horizontalLine = 200;
    verticalGap = 120;
    for (quint32 &m : margins)
        m = 500;
    customContents.clear();
    fitOnPage = true;
}

bool CPedigreeChartDlg::ReadSettings(const QByteArray &data)
{
    CChartSettingsReader in(data);
    int version = 0;
    if (data.isEmpty() || !in.Header(kMagic, kPedSignature, kVersion, &version))
        return false;
    // Fields are taken as they come; a file cut short keeps what was read.
    auto lengthRead = [&in](quint32 *field) {
        qint32 v = 0;
        if (!in.Int32(&v))
            return false;
        *field = quint32(std::clamp<qint32>(v, 0, 1000000));
        return true;
    };
    [&] {
        if (!in.ClampedInt32(&chartShape, 0, 1) || !in.ClampedInt32(&generations, 3, 12)
            || !in.ClampedInt32(&continuationLevels, 0, 9))
            return;
        for (bool *flag : {&ahnentafelNumbers, &recordIds, &continuationArrows, &chartTitles, &alwaysLabel})
            if (!in.Byte(flag))
                return;
        if (!in.ClampedInt32(&contents, 0, 7))
            return;
        for (quint32 *length : {&boxWidth, &firstLineIndent, &normalLineIndent, &horizontalLine, &verticalGap,
                                &margins[0], &margins[1], &margins[2], &margins[3]})
            if (!lengthRead(length))
                return;
        if (!in.String(&customContents, true))
            return;
        in.Byte(&fitOnPage);
    }();
    boxWidth = std::clamp<quint32>(boxWidth, 10, 12000);
    return true;
}

QByteArray CPedigreeChartDlg::SettingsData() const
{
    CChartSettingsWriter out(kMagic, kPedSignature, kVersion);
    out.Int32(chartShape);
    out.Int32(generations);
    out.Int32(continuationLevels);
    for (bool flag : {ahnentafelNumbers, recordIds, continuationArrows, chartTitles, alwaysLabel})
        out.Byte(flag);
    out.Int32(contents);
    for (quint32 length : {boxWidth, firstLineIndent, normalLineIndent, horizontalLine, verticalGap, margins[0],
                           margins[1], margins[2], margins[3]})
        out.Int32(qint32(length));
    out.String(customContents);
    out.Byte(fitOnPage);
    return out.Data();
}

void CPedigreeChartDlg::PrepareOptions()
{
    options = CRelTreeView::DefaultOptions();
    options.scaling = 10000;
    options.fixedLayout = false;
    options.printLandscape = 0;
    options.background = 3;
    options.colours[11].colour = 0xffffff;   // the "One colour" background
}

QString CPedigreeChartDlg::ContentsTemplate(int contents, bool recordIds, bool alwaysLabel, const QString &custom)
{
    const QString name = QStringLiteral("%INDI.NAME%");
    const QString id = recordIds ? QStringLiteral(" =CombineText(\"[\",RecordId(%INDI%),\"]\",\"\")") : QString();
    const QString birth2 = alwaysLabel ? QStringLiteral("    b. %INDI.BIRT.DATE:COMPACT%\n")
                                       : QStringLiteral("=CombineText(\"    b. \", %INDI.BIRT.DATE:COMPACT%, \"\", \" \")\n");
    const QString death2 = alwaysLabel ? QStringLiteral("    d. %INDI.DEAT.DATE:COMPACT%")
                                       : QStringLiteral("=CombineText(\"    d. \", %INDI.DEAT.DATE:COMPACT%, \"\", \" \")");
    const QString birth3 =
        alwaysLabel
            ? QStringLiteral("    b. =CombineText_AB(%INDI.BIRT.DATE:COMPACT%, %INDI.BIRT.PLAC:TIDY%, \"1##, ## \")\n")
            : QStringLiteral("=CombineText_AB(%INDI.BIRT.DATE:COMPACT%, %INDI.BIRT.PLAC:TIDY%, \"1#    b. #, ## \")\n");
    const QString death3 =
        alwaysLabel
            ? QStringLiteral("    d. =CombineText_AB(%INDI.DEAT.DATE:COMPACT%, %INDI.DEAT.PLAC:TIDY%, \"1##, ## \")")
            : QStringLiteral("=CombineText_AB(%INDI.DEAT.DATE:COMPACT%, %INDI.DEAT.PLAC:TIDY%, \"1#    d. #, ## \")");
    const QString marr4 =
        alwaysLabel ? QStringLiteral("    m. =ExistsText(%INDI%,%<<<MARR>>>.DATE:COMPACT%)\n")
                    : QStringLiteral("=ExistsText(%INDI%,CombineText(\"    m. \", %<<<MARR>>>.DATE:COMPACT%, \"\", \" \"))\n");
    const QString marr5 =
        alwaysLabel ? QStringLiteral("    m. =ExistsText(%INDI%,CombineText_AB(%<<<MARR>>>.DATE:COMPACT%, "
                                     "%<<<MARR>>>.PLAC:TIDY%, \"1##, ## \"))\n")
                    : QStringLiteral("=ExistsText(%INDI%,CombineText_AB(%<<<MARR>>>.DATE:COMPACT%, "
                                     "%<<<MARR>>>.PLAC:TIDY%, \"1#    m. #, ## \"))\n");
    switch (contents) {
    case 0: return name + id;
    case 1: return name + QStringLiteral(" =ExistsText(%INDI%, \"(\" . LifeDates2(%INDI%,STD) . \")\")") + id;
    case 2: return name + id + QLatin1Char('\n') + birth2 + death2;
    case 3: return name + id + QLatin1Char('\n') + birth3 + death3;
    case 4: return name + id + QLatin1Char('\n') + birth2 + marr4 + death2;
    case 5: return name + id + QLatin1Char('\n') + birth3 + marr5 + death3;
    case 6: return alwaysLabel ? QStringLiteral("\n    b.\n    m.\n    d.") : QStringLiteral("\n\n\n");
    default: {
        QString t = custom;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t;
    }
    }
}

QString CPedigreeChartDlg::BuildBoxTemplate() const
{
    const bool label = alwaysLabel && contents >= 2 && contents <= 6;
    return ContentsTemplate(contents, recordIds, label, customContents);
}

CRtPedigreeSettings CPedigreeChartDlg::Settings() const
{
    CRtPedigreeSettings s;
    s.rootPerson = rootPerson;
    s.boxTemplate = boxTemplate.isNull() ? BuildBoxTemplate() : boxTemplate;
    s.chartShape = chartShape;
    s.generations = generations;
    s.continuationLevels = continuationLevels;
    s.ahnentafelNumbers = ahnentafelNumbers;
    s.recordIds = recordIds;
    s.continuationArrows = continuationArrows;
    s.chartTitles = chartTitles;
    s.contents = contents;
    s.boxWidth = int(boxWidth);
    s.firstLineIndent = int(firstLineIndent);
    s.normalLineIndent = int(normalLineIndent);
    s.horizontalLine = int(horizontalLine);
    s.verticalGap = int(verticalGap);
    for (int i = 0; i < 4; ++i)
        s.margins[i] = int(margins[i]);
    for (int i = 0; i < 3; ++i)
        s.fonts[i] = fonts[i];
    s.fitOnPage = fitOnPage;
    return s;
}

// ---------------------------------------------------------------------------
// Controls

void CPedigreeChartDlg::BuildControls()
{
    QFormLayout *form = AddRootForm();
    m_shape = AddChoiceRow(form, QStringLiteral("Chart Shape:"), 3043, {"Narrow", "Wide"});
    AddGenerationsRow(form, QStringLiteral("Generations per Chart:"), 3, 10);
    m_continuation = new QComboBox(this);
    Named(m_continuation, 2001);
    m_continuation->addItem(QStringLiteral("None"));
    m_continuation->addItem(QStringLiteral("1 level max"));
    for (int l = 2; l <= 9; ++l)
        m_continuation->addItem(QStringLiteral("%1 levels max").arg(l));
    form->addRow(QStringLiteral("Continuation Charts:"), m_continuation);
    m_maxGenerations = new QLabel(this);
    Named(m_maxGenerations, 3024);
    form->addRow(QString(), m_maxGenerations);
    AddContentsRow(form, {"Name Only", "Name & Dates", "Birth & Death Dates", "Birth & Death Dates/Places",
                          "Birth, Marr. & Death Dates", "Birth, Marr. & Death Dates/Places", "Blank", "Custom"});

    auto check = [this](const char *text, int id) {
        auto *box = new QCheckBox(QString::fromLatin1(text), this);
        Named(box, id);
        return box;
    };
    m_ahnentafel = check("Ahnentafel Numbers", 1762);
    m_recordIds = check("Record Ids", 2497);
    m_arrows = check("Continuation Arrows", 1765);
    m_titles = check("Chart Titles", 1766);
    m_alwaysLabel = check("Always Label", 1767);
    m_fit = check("Fit Chart on page", 1763);
    auto *checks = new QGridLayout;
    checks->addWidget(m_ahnentafel, 0, 0);
    checks->addWidget(m_recordIds, 0, 1);
    checks->addWidget(m_arrows, 1, 0);
    checks->addWidget(m_titles, 1, 1);
    checks->addWidget(m_alwaysLabel, 2, 0);
    checks->addWidget(m_fit, 2, 1);

    auto *dims = new QGroupBox(QStringLiteral("Chart Dimensions"), this);
    auto *dimForm = new QFormLayout(dims);
    const char *labels[5] = {"Box Width:", "First Line Indent:", "Normal Line Indent:", "Horizontal Line Length:",
                             "Vertical Gap:"};
    for (int i = 0; i < 5; ++i) {
        auto *edit = new QLineEdit(dims);
        Named(edit, kMeasureIds[i]);
        dimForm->addRow(QString::fromLatin1(labels[i]), edit);
    }
    auto *marginBox = new QGroupBox(QStringLiteral("Chart Margins"), this);
    auto *marginForm = new QFormLayout(marginBox);
    const char *marginLabels[4] = {"Left:", "Top:", "Right:", "Bottom:"};
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(marginBox);
        Named(edit, kMeasureIds[5 + i]);
        marginForm->addRow(QString::fromLatin1(marginLabels[i]), edit);
    }
    for (int id : kMeasureIds)
        if (auto *edit = findChild<QLineEdit *>(QString::number(id)))
            connect(edit, &QLineEdit::editingFinished, this, [this, id] {
                // Leaving a measure shows it again in normal form.
                quint32 *target[9] = {&boxWidth, &firstLineIndent, &normalLineIndent, &horizontalLine,
                                      &verticalGap, &margins[0], &margins[1], &margins[2], &margins[3]};
                for (int i = 0; i < 9; ++i)
                    if (kMeasureIds[i] == id) {
                        PrefsDdxMeasure(this, true, id, *target[i]);
                        PrefsDdxMeasure(this, false, id, *target[i]);
                    }
            });
    auto *measures = new QHBoxLayout;
    measures->addWidget(dims);
    measures->addWidget(marginBox);

    auto *fontsButton = new QPushButton(QStringLiteral("Fonts..."), this);
    Named(fontsButton, 2395);
    auto *moreButton = new QPushButton(QStringLiteral("More options..."), this);
    Named(moreButton, 3036);
    QDialogButtonBox *buttons = AddButtons(QDialogButtonBox::Help);
    // Help opens the dialog's page through the program's dialog help.
    Named(buttons->button(QDialogButtonBox::Help), 57670);
    auto *extra = new QHBoxLayout;
    extra->addWidget(fontsButton);
    extra->addWidget(moreButton);
    extra->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(measures);
    layout->addLayout(extra);
    layout->addWidget(buttons);

    connect(fontsButton, &QPushButton::clicked, this, &CPedigreeChartDlg::ChooseFonts);
    connect(moreButton, &QPushButton::clicked, this, &CPedigreeChartDlg::MoreOptions);
    connect(m_contents, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            OnContentsChanged();
    });
    connect(m_continuation, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            UpdateControls();
    });
    connect(m_generations, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            QTimer::singleShot(0, this, &CPedigreeChartDlg::UpdateControls);
    });
    connect(m_alwaysLabel, &QCheckBox::clicked, this, [this](bool on) {
        const int c = m_contents->currentIndex();
        if (c >= 2 && c <= 6)
            alwaysLabel = on;
    });
}

QCheckBox *CPedigreeChartDlg::Check(int id) const
{
    return findChild<QCheckBox *>(QString::number(id));
}

void CPedigreeChartDlg::ExchangeMeasures(bool save)
{
    quint32 *target[9] = {&boxWidth, &firstLineIndent, &normalLineIndent, &horizontalLine, &verticalGap,
                          &margins[0], &margins[1], &margins[2], &margins[3]};
    for (int i = 0; i < 9; ++i)
        PrefsDdxMeasure(this, save, kMeasureIds[i], *target[i]);
}

void CPedigreeChartDlg::LoadControls()
{
    m_loading = true;
    m_ahnentafel->setChecked(ahnentafelNumbers);
    m_recordIds->setChecked(recordIds);
    m_arrows->setChecked(continuationArrows);
    m_titles->setChecked(chartTitles);
    m_fit->setChecked(fitOnPage);
    ExchangeMeasures(false);
    LoadRoot();
    m_shape->setCurrentIndex(std::clamp(chartShape, 0, 1));
    m_continuation->setCurrentIndex(std::clamp(continuationLevels, 0, 9));
    m_contents->setCurrentIndex(std::clamp(contents, 0, 7));
    m_generations->setCurrentText(QString::number(generations));
    m_loading = false;
}

void CPedigreeChartDlg::SaveChecks()
{
    ahnentafelNumbers = m_ahnentafel->isChecked();
    recordIds = m_recordIds->isChecked();
    continuationArrows = m_arrows->isChecked();
    chartTitles = m_titles->isChecked();
    fitOnPage = m_fit->isChecked();
    ExchangeMeasures(true);
}

QString CPedigreeChartDlg::MaxGenerationsText() const
{
    const int perChart = LeadingNumber(m_generations->currentText());
    if (perChart <= 2)
        return QString();
    const int levels = std::max(0, m_continuation->currentIndex());
    return QStringLiteral("Max Generations: %1").arg((levels + 1) * (perChart - 1) + 1);
}

void CPedigreeChartDlg::UpdateControls()
{
    const int c = m_contents->currentIndex();
    const bool blank = c == CRtPedigreeSettings::kContentsBlank;
    m_ok->setEnabled(m_root->GetSelectedRecord() != nullptr || blank);
    m_recordIds->setEnabled(!blank);
    m_edit->setEnabled(c == 7);
    m_arrows->setEnabled(m_continuation->currentIndex() > 0);
    const bool labelled = c >= 2 && c <= 6;
    m_alwaysLabel->setEnabled(labelled);
    m_alwaysLabel->setChecked(labelled && alwaysLabel);
    const QString max = MaxGenerationsText();
    m_maxGenerations->setText(max);
    m_maxGenerations->setVisible(!max.isEmpty());
}

void CPedigreeChartDlg::OnContentsChanged()
{
    contents = m_contents->currentIndex();
    UpdateControls();
    if (contents == 7 && customContents.isEmpty())
        EditCustomContents();
}

void CPedigreeChartDlg::EditCustomContents()
{
    QString start = customContents;
    if (start.isEmpty()) {
        SaveChecks();
        start = ContentsTemplate(5, recordIds, alwaysLabel, QString());
        start.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    CMultiDlg dlg(this);
    dlg.caption = QStringLiteral("Custom Pedigree Chart Contents");
    dlg.text = start;
    if (AppExecDialog(&dlg) == QDialog::Accepted)
        customContents = dlg.text;
}

void CPedigreeChartDlg::ChooseFonts()
{
    CQkFontDlg dlg(QStringLiteral("Pedigree Chart Fonts"), this);
    dlg.Page()->SetFontSlots({kPedFontSettings[0], kPedFontSettings[1], kPedFontSettings[2]});
    AppExecDialog(&dlg);
}

void CPedigreeChartDlg::MoreOptions()
{
    SaveChecks();
    CSubViewRelTreeDefSink sink;
    CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &options, &sink, this, 0, false, nullptr, false, true,
                       false, true);
    if (AppExecDialog(&sheet) == QDialog::Accepted)
        options.LoadGenerations();
    LoadControls();
    UpdateControls();
}

bool CPedigreeChartDlg::Validate()
{
    SaveChecks();
    for (int i = 0; i < 3; ++i)
        GetPrefLogFont(kPedFontSettings[i], &fonts[i]);
    ReadRoot();
    chartShape = m_shape->currentIndex() >= 0 ? m_shape->currentData().toInt() : -1;
    const int g = LeadingNumber(m_generations->currentText());
    if (g <= 2) {
        UtMessageBox(this, QStringLiteral("The number of generations must be at least 3"));
        return false;
    }
    if (g >= 13) {
        UtMessageBox(this, QStringLiteral("The number of generations exceeds the maximum allowed (12)"));
        return false;
    }
    generations = g;
    continuationLevels = std::clamp(LeadingNumber(m_continuation->currentText()), 0, 9);
    contents = m_contents->currentIndex();
    if (contents < 0 || chartShape < 0 || (!rootPerson && contents != CRtPedigreeSettings::kContentsBlank)) {
        UtMessageBox(this, QStringLiteral("Missing mandatory field"));
        return false;
    }
    boxWidth = std::clamp<quint32>(boxWidth, 10, 12000);
    boxTemplate = BuildBoxTemplate();
    return true;
}
