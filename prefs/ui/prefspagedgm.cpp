// The "Diagrams" page: rebuild and close warnings, rebuild colouring of the
// Diagram Options dialog, the root row text and one-click display.

#include "prefs/prefs.h"
#include "prefs/ui/prefsdialogs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"
#include "ui/sglcolourdlg.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

class CPrefsPageDgm final : public CPrefsPage
{
public:
    CPrefsPageDgm() : CPrefsPage(501, QStringLiteral("Diagrams")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Unsaved Diagrams"));
        AddCombo(1998, QStringLiteral("Rebuild Warning:"),
                 {QStringLiteral("Always warn"), QStringLiteral("If diagram has been changed"),
                  QStringLiteral("If any change other than just branch open/close")},
                 &Prefs::instDgmRebuildWarning, {}, 0, 2);
        AddCombo(1999, QStringLiteral("Close Warning:"),
                 {QStringLiteral("If diagram has been changed"), QStringLiteral("If any change other than just branch open/close"),
                  QStringLiteral("Never warn")},
                 &Prefs::instDgmCloseWarning, {}, 0, 1);
        BeginGroup(QStringLiteral("Diagram Options Dialog"));
        m_colourItems = AddCheck(2168, QStringLiteral("Colour Items in the Diagram Options dialog that cannot be changed\n"
                                                      "without requiring a tree rebuild:"),
                                 &Prefs::dgmRebuildColourItems, true);
        m_colourItems->setStyleSheet(QString());
        m_colourButton = AddButtonRow(2167, QString(), [this] { onColour(); });
        m_colourButton->setMinimumWidth(60);
        AddEnableRule({2167}, [this] { return m_colourItems->isChecked(); });
        BeginGroup(QStringLiteral("Diagram Display"));
        AddTextEdit(1530, QStringLiteral("Relationship text for diagram root row: "), &Prefs::rootRowText,
                    QStringLiteral("root & siblings"));
        AddCheck(3035, QStringLiteral("Enable One-Click Diagram Display from Toolbar"), &Prefs::dgmOneClickDisplay, false);
        AddBottomButton(1704, QStringLiteral("Silhouettes..."), [this] {
            CPrefsSilhouetteDlg dlg(this);
            dlg.exec();
        });
        AddBottomButton(1702, QStringLiteral("Saved Options..."), [this] {
            GetPrefsUiSink().RunTool(CPrefsTool::DiagramDefaults, this, 0, nullptr, QStringLiteral("Diagram Defaults"));
        });
        AddRestoreButton(1705);
    }

    void OnInitPage() override
    {
        m_colour = Prefs::dgmRebuildColour;
        showColour();
    }

    void RestorePageDefaults() override
    {
        m_colour = Rgb(255, 0, 0);
        showColour();
    }

    void OnOK() override
    {
        StoreBindings();
        Prefs::dgmRebuildColour = m_colour;
        SaveAll();
    }

private:
    void showColour()
    {
        QPixmap swatch(40, 12);
        swatch.fill(QColor(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)));
        m_colourButton->setIcon(QIcon(swatch));
        m_colourButton->setIconSize(swatch.size());
    }

    void onColour()
    {
        ColorRef colour = m_colour;
        if (CQkSglColourDlg::DoModal(this, &colour)) {
            m_colour = colour;
            showColour();
            SetModified(true);
        }
    }

    QCheckBox *m_colourItems = nullptr;     // page's child
    QPushButton *m_colourButton = nullptr;  // page's child
    ColorRef m_colour = 0;
};

} // namespace

CPrefsPage *NewPrefsPageDgm()
{
    return new CPrefsPageDgm;
}
