#pragma once

// CPickTreeDlg: "Fan Chart". The root person, the chart type, the number of
// generations, what each segment says, the colouring and the depth of each
// ring. The settings are kept between runs in "FanChart.qkdata" in the
// shared General folder. After OK the caller hands Settings() to the Diagram
// Window, which builds the chart.

#include "diagram/engine/rtfanchart.h"
#include "model/ui/comborec.h"
#include "ui/colourchooser.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class CPickTreeDlg : public QDialog, public CQkComboRecSink, public CColSink
{
    Q_OBJECT
public:
    explicit CPickTreeDlg(QWidget *parent = nullptr);

    CIndRec *rootPerson = nullptr;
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
    QByteArray SettingsData() const;
    void SetDefaults();
    static QString ContentsTemplate(int contents, const QString &custom);
    CRtFanSettings Settings() const;

    bool Validate();
    void accept() override;
    void RestoreDefaults();
    void UpdateControls();
    // Picks a root person (put at the top of the root list and selected);
    // null leaves the choice as it is.
    void SetRootPerson(CIndRec *person);

    CQkComboRec *RootCombo() const { return m_root; }
    QComboBox *TypeCombo() const { return m_type; }
    QComboBox *GenerationsCombo() const { return m_generations; }
    QComboBox *ColourCombo() const { return m_colour; }
    QComboBox *ContentsCombo() const { return m_contents; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *EditButton() const { return m_edit; }
    QPushButton *ColoursButton() const { return m_colours; }

    void OnComboRecSelChanged(CQkComboRec *combo) override;
    void OnRestoreDefaults(ColourChooserItem *items, int count) override;

private:
    void BuildControls();
    void LoadControls();
    void EditCustomContents();
    void ChooseColours();

    CQkComboRec *m_root = nullptr;
    QComboBox *m_type = nullptr, *m_generations = nullptr, *m_colour = nullptr, *m_contents = nullptr;
    QPushButton *m_ok = nullptr, *m_edit = nullptr, *m_colours = nullptr;
    bool m_loading = false;
};
