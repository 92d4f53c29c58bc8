#include "diagram/ui/picktreedlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdialog.h"
#include "core/utstring.h"
#include "diagram/ui/chartsettingsfile.h"
#include "model/records/indrec.h"
#include "prefs/measure.h"
#include "prefs/prefs.h"
#include "records/ui/multidlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kFanSignature[] = "Lindorel Fan Chart";
constexpr int kFanDepthId = 2576;
const char *const kFanColourNames[7] = {"Root Person",     "Father",          "Mother",         "Father's Father",
                                        "Father's Mother", "Mother's Father", "Mother's Mother"};

} // namespace

CPickTreeDlg::CPickTreeDlg(QWidget *parent)
    : CChartDlgBase(QStringLiteral("Fan Chart"), 702, SettingsFileName(), parent)
{
    BuildControls();
    SetDefaults();
    ReadSettings(ReadChartSettingsFile(ChartSettingsPath(SettingsFileName())));
    LoadControls();
    UpdateControls();
}

void CPickTreeDlg::SetDefaults()
{
    chartType = 0;
    generations = 5;
    colourScheme = 3;
    contents = 3;
    generationDepth = 1000;
    customContents.clear();
    colours = CRtFanSettings::DefaultColours();
}

bool CPickTreeDlg::ReadSettings(const QByteArray &data)
{
    CChartSettingsReader in(data);
    int version = 0;
    if (data.isEmpty() || !in.Header(kMagic, kFanSignature, kVersion, &version))
        return false;
    [&] {
        qint32 depth = 0;
        if (!in.ClampedInt32(&chartType, 0, 2) || !in.ClampedInt32(&generations, 2, 10)
            || !in.ClampedInt32(&colourScheme, 0, 3) || !in.ClampedInt32(&contents, 0, 5) || !in.Int32(&depth))
            return;
        generationDepth = quint32(std::max<qint32>(depth, 0));
        if (!in.String(&customContents, version >= 2))
            return;
        for (quint32 &c : colours) {
            qint32 v = 0;
            if (!in.Int32(&v))
                return;
            c = quint32(v) & 0xffffff;
        }
    }();
    generationDepth = std::clamp<quint32>(generationDepth, 10, 12000);
    return true;
}

QByteArray CPickTreeDlg::SettingsData() const
{
    CChartSettingsWriter out(kMagic, kFanSignature, kVersion);
    out.Int32(chartType);
    out.Int32(generations);
    out.Int32(colourScheme);
    out.Int32(contents);
    out.Int32(qint32(generationDepth));
    out.String(customContents);
    for (quint32 c : colours)
        out.Int32(qint32(c));
    return out.Data();
}

QString CPickTreeDlg::ContentsTemplate(int contents, const QString &custom)
{
    const QString dates = QStringLiteral("=ExistsText(%INDI%, \"(\" . LifeDates2(%INDI%,STD) . \")\")");
    const QString numbered =
        QStringLiteral("=ExistsText(%INDI%, Text(AhnentafelNumber(%CUR_BASE%,%INDI%,1)) . \". \" . %INDI.NAME%)");
    const QString crlf = QStringLiteral("\r\n");
    switch (contents) {
    case 0: return QStringLiteral("%INDI.NAME%");
    case 1: return QStringLiteral("%INDI.NAME%") + crlf + dates;
    case 2: return numbered;
    case 3: return numbered + crlf + dates;
    case 4: return QString();
    default: return custom;
    }
}

CRtFanSettings CPickTreeDlg::Settings() const
{
    CRtFanSettings s;
    s.rootPerson = rootPerson;
    s.segmentTemplate = segmentTemplate.isNull() ? ContentsTemplate(contents, customContents) : segmentTemplate;
    s.chartType = chartType;
    s.generations = generations;
    s.colourScheme = colourScheme;
    s.generationDepth = int(generationDepth);
    s.colours = colours;
    return s;
}

void CPickTreeDlg::BuildControls()
{
    QFormLayout *form = AddRootForm();
    m_type = AddChoiceRow(form, QStringLiteral("Chart Type:"), 1998, {"Half", "Quarter", "Full"});
    AddGenerationsRow(form, QStringLiteral("Generations:"), 2, 10);
    m_colour = new QComboBox(this);
    Named(m_colour, 2001);
    // The colour texts follow the user's spelling.
    for (const char *c : {"White", "1 Colour", "3 Colours", "7 Colours"}) {
        QString text = QString::fromLatin1(c);
        if (Prefs::language == 1)
            UtToAmericanSpelling(text);
        m_colour->addItem(text);
    }
    m_colours = new QPushButton(QStringLiteral("Colours..."), this);
    Named(m_colours, 1703);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colour, 1);
    colourRow->addWidget(m_colours);
    auto *colourLabel = new QLabel(QStringLiteral("Colour:"), this);
    Named(colourLabel, 2573);
    form->addRow(colourLabel, colourRow);
    if (Prefs::language == 1) {
        UtDlgItemToAmericanSpelling(this, 2573);
        UtDlgItemToAmericanSpelling(this, 1703);
    }
    AddContentsRow(form, {"Name Only", "Dates", "Ahnentafel Numbers", "Ahnentafel & Dates", "Blank", "Custom"});
    auto *depth = new QLineEdit(this);
    Named(depth, kFanDepthId);
    form->addRow(QStringLiteral("Gen Depth:"), depth);
    connect(depth, &QLineEdit::editingFinished, this, [this] {
        PrefsDdxMeasure(this, true, kFanDepthId, generationDepth);
        PrefsDdxMeasure(this, false, kFanDepthId, generationDepth);
    });
    auto *note = new QLabel(QStringLiteral("The Format command can be used to configure the font and other aspects "
                                           "of a Fan Chart, once it has been created."),
                            this);
    note->setWordWrap(true);

    QDialogButtonBox *buttons = AddButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);

    connect(m_colours, &QPushButton::clicked, this, &CPickTreeDlg::ChooseColours);
    connect(m_contents, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        contents = m_contents->currentIndex();
        UpdateControls();
        if (contents == 5)
            EditCustomContents();
    });
    connect(m_colour, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            UpdateControls();
    });
}

void CPickTreeDlg::LoadControls()
{
    m_loading = true;
    PrefsDdxMeasure(this, false, kFanDepthId, generationDepth);
    LoadRoot();
    m_type->setCurrentIndex(std::clamp(chartType, 0, 2));
    m_colour->setCurrentIndex(std::clamp(colourScheme, 0, 3));
    m_contents->setCurrentIndex(std::clamp(contents, 0, 5));
    m_generations->setCurrentText(QString::number(generations));
    m_loading = false;
}

void CPickTreeDlg::UpdateControls()
{
    m_ok->setEnabled(m_root->GetSelectedRecord() != nullptr || m_contents->currentIndex() == kContentsBlank);
    m_edit->setEnabled(m_contents->currentIndex() == 5);
    m_colours->setEnabled(m_colour->currentIndex() != 0);
}

void CPickTreeDlg::OnRestoreDefaults(ColourChooserItem *items, int count)
{
    const std::array<quint32, 7> defaults = CRtFanSettings::DefaultColours();
    for (int i = 0; i < count && i < 7; ++i)
        items[i].colour = defaults[size_t(i)];
}

void CPickTreeDlg::EditCustomContents()
{
    CMultiDlg dlg(this);
    dlg.caption = QStringLiteral("Custom Fan Chart Contents");
    dlg.text = customContents;
    if (AppExecDialog(&dlg) == QDialog::Accepted)
        customContents = dlg.text;
}

void CPickTreeDlg::ChooseColours()
{
    ColourChooserItem items[7];
    for (int i = 0; i < 7; ++i) {
        items[i].colour = colours[size_t(i)];
        items[i].name = QString::fromLatin1(kFanColourNames[i]);
    }
    if (DoChooseColour(this, items, 7, this))
        for (int i = 0; i < 7; ++i)
            colours[size_t(i)] = items[i].colour & 0xffffff;
}

bool CPickTreeDlg::Validate()
{
    PrefsDdxMeasure(this, true, kFanDepthId, generationDepth);
    generationDepth = std::clamp<quint32>(generationDepth, 10, 12000);
    ReadRoot();
    chartType = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : -1;
    const int g = LeadingNumber(m_generations->currentText());
    if (g <= 1) {
        UtMessageBox(this, QStringLiteral("The number of generations must be at least 2"));
        return false;
    }
    if (g > 10) {
        UtMessageBox(this, QStringLiteral("The number of generations exceeds the maximum allowed (10)"));
        return false;
    }
    generations = g;
    contents = m_contents->currentIndex();
    colourScheme = m_colour->currentIndex();
    if (contents < 0 || colourScheme < 0 || chartType < 0 || (!rootPerson && contents != kContentsBlank)) {
        UtMessageBox(this, QStringLiteral("Missing mandatory field"));
        return false;
    }
    segmentTemplate = ContentsTemplate(contents, customContents);
    return true;
}
