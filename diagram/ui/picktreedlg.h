#pragma once

// CPickTreeDlg: "Fan Chart". The root person, the chart type, the number of
// generations, what each segment says, the colouring and the depth of each
// ring. The settings are kept between runs in "FanChart.qkdata" in the
// shared General folder. After OK the caller hands Settings() to the Diagram
// Window, which builds the chart.

#include "diagram/engine/rtfanchart.h"
#include "diagram/ui/chartdlgbase.h"
#include "ui/colourchooser.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class CPickTreeDlg : public CChartDlgBase, public CColSink
{
    Q_OBJECT
public:
    explicit CPickTreeDlg(QWidget *parent = nullptr);

    QString segmentTemplate;   // built on OK
    int chartType = 0;         // 0 Half, 1 Quarter, 2 Full
    int generations = 5;
    int colourScheme = 3;      // 0 White, 1 "1 Colour", 2 "3 Colours", 3 "7 Colours"
    int contents = 3;          // 4 is "Blank", 5 "Custom"
    quint32 generationDepth = 1000;
    QString customContents;
    std::array<quint32, 7> colours = CRtFanSettings::DefaultColours();

    static constexpr quint32 kMagic = 0x005B4B37;
    static constexpr int kVersion = 2;
    static constexpr int kContentsBlank = 4;
    static QString SettingsFileName() { return QStringLiteral("FanChart.qkdata"); }

    bool ReadSettings(const QByteArray &data);
    QByteArray SettingsData() const override;
    void SetDefaults() override;
    static QString ContentsTemplate(int contents, const QString &custom);
    CRtFanSettings Settings() const;

    bool Validate() override;
    void UpdateControls() override;

    QComboBox *TypeCombo() const { return m_type; }
    QComboBox *ColourCombo() const { return m_colour; }
    QPushButton *ColoursButton() const { return m_colours; }

    void OnRestoreDefaults(ColourChooserItem *items, int count) override;

private:
    void BuildControls();
    void LoadControls() override;
    void EditCustomContents() override;
    void ChooseColours();

    QComboBox *m_type = nullptr, *m_colour = nullptr;   // children
    QPushButton *m_colours = nullptr;
};
