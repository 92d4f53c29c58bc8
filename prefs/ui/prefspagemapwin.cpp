// The "Map Window" page: geocoding, animation, map type, units, time slider,
// country code, fonts and balloon colours.

#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

class CPrefsPageMapWin final : public CPrefsPage
{
public:
    CPrefsPageMapWin() : CPrefsPage(896, QStringLiteral("Map Window")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Geocoding"));
        m_auto = AddCheck(2850, QStringLiteral("Enable Auto-Geocoding (determine latitude/longitude of places)"),
                          &Prefs::mapAutoGeocoding, true);
        AddBoolCombo(2764, QStringLiteral("Mark Auto-geocodes as Tentative If:"),
                     {QStringLiteral("Partial/uncertain matches"), QStringLiteral("Always")},
                     &Prefs::mapAutoFlagAllTentative, 1, 0);
        AddCheck(2852, QStringLiteral("Block Refresh for Non-tentative Geocodes"), &Prefs::mapLimitRefresh, false);
        m_service = AddNote(QString(), 2965);
        AddEnableRule({2764}, [this] { return m_auto->isChecked(); });

        BeginGroup(QStringLiteral("Map"));
        AddCheck(2851, QStringLiteral("Enable Zoom Animation"), &Prefs::mapZoomAnimation, true);
        AddCombo(1890, QStringLiteral("Preferred Map Type:"),
                 {QStringLiteral("OpenStreetMap"), QStringLiteral("NLS Historical Maps for Great Britain (20s-40s)")},
                 &Prefs::mapPrefType, {0, 1}, 0, 0);
        AddCombo(1889, QStringLiteral("Units:"), {QStringLiteral("Miles"), QStringLiteral("Kilometres")},
                 &Prefs::mapUnits, {0, 1}, 1, 0);
        // Any stored unit but miles shows (and stores) kilometres.
        m_bindings.back().load = [] { return QVariant(Prefs::mapUnits == 0 ? 0 : 1); };
        BeginGroup(QStringLiteral("Country"));
        m_country = AddTextEdit(2857, QStringLiteral("Override Default Country Code (see Help):"),
                                &Prefs::mapCountryCode, QString());
        m_country->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 5);
        if (auto *grid = qobject_cast<QGridLayout *>(m_country->parentWidget()->layout()))
            grid->setAlignment(m_country, Qt::AlignLeft);
        m_bindings.back().store = [](const QVariant &v) { Prefs::mapCountryCode = v.toString().trimmed().toUpper(); };

        BeginGroup(QStringLiteral("Time Slider"));
        AddCheck(2864, QStringLiteral("Hide no-date markers when time slider is active"), &Prefs::mapSliderHideUndated, true);
        EndGroup();
        AddNote(QStringLiteral("Lists use the default font, set in the Display tab."));

        AddBottomButton(2395, QStringLiteral("Fonts..."), [this] {
            GetPrefsUiSink().RunTool(CPrefsTool::MapWindowFonts, this, 17, nullptr, QStringLiteral("Map Window Fonts"));
        });
        AddBottomButton(2281, QStringLiteral("Colours..."), [this] {
            PrefsChooseSlotColours(this, {105, 106}, {QStringLiteral("Balloon Text"), QStringLiteral("Balloon Fill")},
                                   [] { GetPrefsUiSink().RedrawAllWindows(); });
        });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        const int service = Prefs::mapLastUsedGeoService;
        m_service->setVisible(service == 1 || service == 2);
        if (service == 1 || service == 2)
            m_service->setText(QStringLiteral("Geocoding: ") + (service == 1 ? QStringLiteral("Edina") : QStringLiteral("Mapzen")));
        ApplyAmericanSpelling(2281);
    }

    bool ValidatePage() override
    {
        const QString code = m_country->text().trimmed();
        m_country->setText(code);
        if (!code.isEmpty() && code.size() != 2)
            return Fail(m_country, QStringLiteral("Override country code must be 2 characters only (or blank)."));
        return true;
    }

    void OnOK() override
    {
        const bool animation = Prefs::mapZoomAnimation;
        const bool hide = Prefs::mapSliderHideUndated;
        const int units = Prefs::mapUnits;
        if (m_country->text().trimmed().compare(Prefs::mapCountryCode, Qt::CaseInsensitive) != 0)
            UtMessageBox(this, QStringLiteral("Changes to the country code will take effect the next time you start Lindorel"));
        StoreBindings();
        SaveAll();
        if (animation != Prefs::mapZoomAnimation || hide != Prefs::mapSliderHideUndated || units != Prefs::mapUnits)
            GetPrefsUiSink().Broadcast(BroadcastHint::MapOptionsChanged);
    }

private:
    QCheckBox *m_auto = nullptr;     // page's child
    QLineEdit *m_country = nullptr;  // page's child
    QLabel *m_service = nullptr;     // page's child
};

} // namespace

CPrefsPage *NewPrefsPageMapWin()
{
    return new CPrefsPageMapWin;
}
