// What the rich edit controls ask of the application: a clicked record link
// shows its record in the Property Box (at the next idle turn, so the field
// that was clicked is not rebuilt under its own click), messages go through
// the message service.

#include "app/appservices.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "richtext/edit/richeditapp.h"

namespace {

class CAppRichEditSink : public CQkRichEditAppSink
{
public:
    void ShowRecordInPropertyBox(CRecordNode *record) override
    {
        if (app && record)
            app->SetPendingPropertyBoxRecord(record);
    }
    void ShowMessage(QWidget *parent, const QString &text) override { UtMessageBox(parent, text); }

    CQkApp *app = nullptr;
};

CAppRichEditSink g_appRichEditSink;

} // namespace

void RegisterAppRichEditServices(CQkApp *app)
{
    g_appRichEditSink.app = app;
    SetRichEditAppSink(&g_appRichEditSink);
}

void UnregisterAppRichEditServices()
{
    if (RichEditAppSink() == &g_appRichEditSink)
        SetRichEditAppSink(nullptr);
    g_appRichEditSink.app = nullptr;
}
