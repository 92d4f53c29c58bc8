#include "app/notificationsdlg.h"

#include "app/apptexts.h"
#include "core/ui/utshell.h"
#include "hints/wdclient.h"
#include "app/qkapp.h"
#include "ui/commands/commandregistry.h"

#include <QLabel>
#include <QMainWindow>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char *linkIdOf(int kind)
{
    switch (kind) {
    case 1: return "geocoding-disabled";
    case 2: return "geocoding-stopped";
    case 3: return "myheritage-stopped";
    case 4: return "findmypast-stopped";
    default: return nullptr;
    }
}

} // namespace

CNotificationsDlg::CNotificationsDlg(QWidget *mainFrame) : QDialog(mainFrame, Qt::Tool)
{
    setObjectName(QStringLiteral("981"));
    setWindowTitle(QStringLiteral("Notifications"));
    auto *layout = new QVBoxLayout(this);
    m_link = new QLabel(this);
    m_link->setObjectName(QStringLiteral("2899"));
    m_link->setWordWrap(true);
    m_link->setTextFormat(Qt::RichText);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_link, &QLabel::linkActivated, this, [this](const QString &) { OnLinkClicked(); });
    layout->addWidget(m_link);
    resize(320, 70);
}

QString CNotificationsDlg::PageBase()
{
    return QString::fromLatin1(AppText::kMakerWebSite) + QStringLiteral("notification?id=");
}

QString CNotificationsDlg::BuildText(int kind, const QString &id, int subCode, const QString &serviceStatus)
{
    if (!id.isEmpty())
        return QStringLiteral("Geocoding service has been stopped - see <a>Geocoding News Update</a> to learn more.");
    auto reason = [&](bool allowTooMany) -> QString {
        switch (subCode) {
        case 1: return QStringLiteral("Error accessing cache.");
        case 2: return QStringLiteral("Server error.");
        case 3: return serviceStatus;
        case 4:
            if (allowTooMany)
                return QStringLiteral("Too many errors.");
            return QStringLiteral("Unknown error.");
        default: return QStringLiteral("Unknown error.");
        }
    };
    switch (kind) {
    case 1: return QStringLiteral("Geocoding has been disabled.  Too many failed geocodes.  <a>Learn more...</a>");
    case 2: return QStringLiteral("Geocoding service has been stopped.  Server busy.  <a>Learn more...</a>");
    case 3:
        return QStringLiteral("MyHeritage service has been stopped.  ") + reason(true) +
               QStringLiteral("  <a>Learn more...</a>");
    case 4:
        return QStringLiteral("FindMyPast service has been stopped.  ") + reason(false) +
               QStringLiteral("  <a>Learn more...</a>");
    case 5: return QStringLiteral("An error occurred processing one or more images");
    case 6:
        return QStringLiteral("Disabling unsupported PDF/print optimizations.  Please close Report Window and retry");
    default: return QString();
    }
}

void CNotificationsDlg::SetNotification(int kind, const QString &id, int subCode)
{
    // A stopped record-hint service may have said why; the text is shown once.
    QString serviceStatus;
    if ((kind == 3 || kind == 4) && subCode == 3)
        WdTakeStatusText(kind == 3 ? 1 : 0, &serviceStatus, true);
    const QString text = BuildText(kind, id, subCode, serviceStatus);
    if (text.isEmpty())
        return;
    m_kind = kind;
    m_id = id;
    m_subCode = subCode;
    m_text = text;
    // "<a>" marks the link; the label needs an address to make it one.
    QString markup = text.toHtmlEscaped();
    markup.replace(QStringLiteral("&lt;a&gt;"), QStringLiteral("<a href=\"#\">"));
    markup.replace(QStringLiteral("&lt;/a&gt;"), QStringLiteral("</a>"));
    m_link->setText(markup);
    adjustSize();
    // Bottom-right corner on the bottom-right corner of the main window's client area.
    if (auto *frame = qobject_cast<QMainWindow *>(parentWidget())) {
        QWidget *client = frame->centralWidget() ? frame->centralWidget() : frame;
        const QPoint corner = client->mapToGlobal(QPoint(client->width(), client->height()));
        move(corner - QPoint(frameGeometry().width(), frameGeometry().height()));
    }
}

QString CNotificationsDlg::LinkAddress() const
{
    // A service's notice may name a whole address (http or https only) or
    // an id of the maker's notification pages.
    if (m_id.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
        m_id.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return m_id;
    if (!m_id.isEmpty())
        return PageBase() + QString::fromLatin1(QUrl::toPercentEncoding(m_id));
    const char *link = linkIdOf(m_kind);
    return link ? PageBase() + QLatin1String(link) : QString();
}

void CNotificationsDlg::OnLinkClicked()
{
    const QString address = LinkAddress();
    if (address.isEmpty())
        return;
    UtOpenUrl(parentWidget(), address);
    close();
    deleteLater();
}

QWidget *CreateNotificationsWindow(QWidget *mainFrame)
{
    return new CNotificationsDlg(mainFrame);
}

void SetNotification(QWidget *window, int kind, const QString &id, int subCode)
{
    if (auto *dialog = qobject_cast<CNotificationsDlg *>(window))
        dialog->SetNotification(kind, id, subCode);
}

void ShowNotifications(CQkApp *app, int kind, const QString &id, int subCode)
{
    if (!app)
        return;
    QWidget *window = app->GetToolWindow(ToolWindow::Notifications);
    if (!window) {
        window = app->OpenToolWindow(ToolWindow::Notifications, false);
        if (!window)
            return;
        window->hide();
    }
    if (kind != 0 || !id.isEmpty()) {
        SetNotification(window, kind, id, subCode);
        window->show();
        window->raise();
    }
}
