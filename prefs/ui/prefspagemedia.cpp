// The "Media" page: adding media files, the Media Window's thumbnails and colours.

#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

namespace {

class CPrefsPageMedia final : public CPrefsPage
{
public:
    CPrefsPageMedia() : CPrefsPage(765, QStringLiteral("Media")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("When Adding Media Files to Project..."));
        AddCheck(2754, QStringLiteral("Autogenerate Keywords"), &Prefs::autogenKeywords, true);
        AddCheck(2753, QStringLiteral("Copy Image Tag Values to the Media Record"), &Prefs::importImageProperties, false);
        BeginGroup(QStringLiteral("Media Window Thumbnail Size"));
        AddThumbSizeSlider(&Prefs::mwThumbsize, 4);
        AddBottomButton(2281, QStringLiteral("Colours..."), [this] { onColours(); });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        ApplyAmericanSpelling(2281);
        m_oldSize = Prefs::mwThumbsize;
    }

    void OnOK() override
    {
        StoreBindings();
        SaveAll();
        if (Prefs::mwThumbsize != m_oldSize)
            GetPrefsUiSink().Broadcast(BroadcastHint::MediaThumbnailSizeChanged);
        m_oldSize = Prefs::mwThumbsize;
    }

private:
    void onColours()
    {
        QList<int> slotIds;
        for (int i = 77; i <= 100; ++i)
            slotIds.append(i);
        const QStringList names = {
            QStringLiteral("Thumbnail Selected Edge"), QStringLiteral("Thumbnail Selected Fill"),
            QStringLiteral("Thumbnail Current Edge"), QStringLiteral("Thumbnail Current Fill"),
            QStringLiteral("Thumbnail Fill"), QStringLiteral("Thumbnail Edge"), QStringLiteral("Thumbnail Text"),
            QStringLiteral("Thumbnail Viewer Fill"), QStringLiteral("Thumbnail Viewer Text"),
            QStringLiteral("Form Active Border"), QStringLiteral("Form Active Fill"),
            QStringLiteral("Form Inactive Border"), QStringLiteral("Form Inactive Fill"),
            QStringLiteral("Pane Active Border"), QStringLiteral("Pane Inactive Border"),
            QStringLiteral("Pane List Active Fill"), QStringLiteral("Pane List Inactive Fill"),
            QStringLiteral("Pane Tool Active Fill"), QStringLiteral("Pane Tool Inactive Fill"),
            QStringLiteral("Pane Tool Label Shade"), QStringLiteral("Not Found"),
            QStringLiteral("Media Window Background"), QStringLiteral("Picture Frame"),
            QStringLiteral("Picture Shadow")};
        PrefsChooseSlotColours(this, slotIds, names, [] {
            GetPrefsUiSink().Broadcast(BroadcastHint::ColoursChanged);
            GetPrefsUiSink().RedrawAllWindows();
        });
    }

    int m_oldSize = 0;
};

} // namespace

CPrefsPage *NewPrefsPageMedia()
{
    return new CPrefsPageMedia;
}
