#pragma once

// CPedigreeChartDlg: "Pedigree Chart". The root person, the chart shape,
// generations per chart and continuation levels, what each box says, the
// chart's measures, margins and fonts, and a set of diagram options. The
// settings are kept between runs in "PedigreeChart.qkdata" in the shared
// General folder. After OK the caller hands Settings() and Options() to the
// Diagram Window, which builds the charts.

#include "diagram/engine/rtpedigree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/chartdlgbase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPedigreeChartDlg : public CChartDlgBase
{
    Q_OBJECT
public:
    explicit CPedigreeChartDlg(QWidget *parent = nullptr);

    // ---- the values (defaults as constructed; the root person is the base's) ----
    QString boxTemplate;        // built on OK
    int chartShape = 1;         // 0 Narrow, 1 Wide
    int generations = 5;
    int continuationLevels = 3;
    bool ahnentafelNumbers = true;
    bool recordIds = false;
    bool continuationArrows = true;
    bool chartTitles = true;
    bool alwaysLabel = false;
    int contents = 5;
    quint32 boxWidth = 4000;
    quint32 firstLineIndent = 500;
    quint32 normalLineIndent = 500;
    quint32 horizontalLine = 200;
    quint32 verticalGap = 120;
    quint32 margins[4] = {500, 500, 500, 500};   // left, top, right, bottom
    QString customContents;
    LogFont fonts[3];           // title, first line, detail: taken on OK
    bool fitOnPage = true;
    CTreeOpts options;

    static constexpr quint32 kMagic = 0x00553312;
    static constexpr int kVersion = 1;
    static QString SettingsFileName() { return QStringLiteral("PedigreeChart.qkdata"); }

    // The settings file: read into the values (false and the defaults kept
    // for a missing, foreign, newer or damaged file; a file cut short keeps
    // the fields before the cut), written from them.
    bool ReadSettings(const QByteArray &data);
    QByteArray SettingsData() const override;
    void SetDefaults() override;
    // The box template of the contents and flags.
    QString BuildBoxTemplate() const;
    static QString ContentsTemplate(int contents, bool recordIds, bool alwaysLabel, const QString &custom);
    // What the builder reads.
    CRtPedigreeSettings Settings() const;

    // Reads the controls into the values; false (message shown) when OK
    // must refuse them.
    bool Validate() override;
    void UpdateControls() override;
    QString MaxGenerationsText() const;

    // ---- the controls (tests drive them) ----
    QComboBox *ShapeCombo() const { return m_shape; }
    QComboBox *ContinuationCombo() const { return m_continuation; }
    QLabel *MaxGenerationsLabel() const { return m_maxGenerations; }
    QCheckBox *Check(int id) const;

private:
    void BuildControls();
    void LoadControls() override;
    void SaveChecks();
    void ExchangeMeasures(bool save);
    void OnContentsChanged();
    void EditCustomContents() override;
    void ChooseFonts();
    void MoreOptions();
    void PrepareOptions();

    QComboBox *m_shape = nullptr, *m_continuation = nullptr;   // children
    QCheckBox *m_ahnentafel = nullptr, *m_recordIds = nullptr, *m_arrows = nullptr, *m_titles = nullptr,
              *m_alwaysLabel = nullptr, *m_fit = nullptr;
    QLabel *m_maxGenerations = nullptr;
};
