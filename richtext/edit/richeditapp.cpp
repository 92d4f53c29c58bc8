#include "richtext/edit/richeditapp.h"

#include "core/ui/appmodal.h"
#include "core/ui/modalservice.h"
#include "core/ui/utshell.h"

#include <QCursor>
#include <QDialog>
#include <QMenu>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

namespace {

// Without an application: links go nowhere, messages show as a tip at the
// mouse.
class CNoRichEditAppSink final : public CQkRichEditAppSink
{
public:
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *parent, const QString &text) override { QToolTip::showText(QCursor::pos(), text, parent); }
};
CNoRichEditAppSink g_noRichEditAppSink;
CQkRichEditAppSink *g_richEditAppSink = &g_noRichEditAppSink;   // not owned

} // namespace

int RunRichEditMenu(QMenu *menu, const QPoint &globalPos)
{
    return UtRunMenuForId(*menu, globalPos);
}

int RunRichEditDialog(QDialog *dialog)
{
    return AppExecDialog(dialog);
}

void SetRichEditAppSink(CQkRichEditAppSink *sink)
{
    g_richEditAppSink = sink ? sink : &g_noRichEditAppSink;
}

CQkRichEditAppSink &GetRichEditAppSink()
{
    return *g_richEditAppSink;
}

bool IsOpenableWebAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool OpenWebAddress(QWidget *parent, const QString &address)
{
    if (!IsOpenableWebAddress(address)) {
        // A link in an imported text may name any scheme (file, javascript,
        // a program's own): the user sees where it points, nothing starts.
        ShowRichEditMessage(parent, QStringLiteral("This link is not opened; it points to:\n%1").arg(address));
        return false;
    }
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    QString reason;
    if (UtDesktopOpen(url, &reason))
        return true;
    ShowRichEditMessage(parent, UtDesktopFailureText(address.trimmed(), reason));
    return false;
}

void ShowRichEditMessage(QWidget *parent, const QString &text)
{
    g_richEditAppSink->ShowMessage(parent, text);
}
