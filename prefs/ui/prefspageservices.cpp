// The "Online Services" page: the addresses of the services the program talks
// to, kept as string values of the user's "Preferences\Sundry" key (where the
// map, the geocoder and the record-hint workers read them): the geocoding
// service and its key, with a button that tries the address; the tile server
// of each map style the Map Window offers; the two record-hint services and
// the keys they know the program by. No key is built in; a key shows in the
// clear only while it is edited.

#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>

namespace {

const char kServicesKey[] = "Software\\Brindlemoth\\Lindorel\\2.0\\Preferences\\Sundry";

QString ReadServiceValue(const QString &name, const QString &fallback)
{
    CRegKey key;
    QString value;
    if (!key.Open(RegHive::CurrentUser, QString::fromLatin1(kServicesKey), RegAccess::Read)
        || !key.QueryStringValue(name, &value))
        return fallback;
    return value;
}

bool WriteServiceValue(const QString &name, const QString &value)
{
    CRegKey key;
    return key.Create(RegHive::CurrentUser, QString::fromLatin1(kServicesKey)) && key.SetStringValue(name, value);
}

// Empty, or http/https with a host.
bool IsServiceAddress(const QString &text)
{
    if (text.isEmpty())
        return true;
    const QUrl url(text);
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

class CPrefsPageServices final : public CPrefsPage
{
public:
    CPrefsPageServices() : CPrefsPage(1196, QStringLiteral("Online Services")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Geocoding"));
        AddNote(QStringLiteral("Gives places their latitude and longitude in the background and finds places for "
                               "the Map Window's location search. No public service is built in: enter the address "
                               "of the service you use."));
        m_geoServer = AddValue(3951, QStringLiteral("Geocoding Service Address:"),
                               QStringLiteral("Map-Geocoding Server"), QString());
        m_geoKey = AddValue(3952, QStringLiteral("Geocoding Key:"), QStringLiteral("Map-Geocoding Key"), QString());
        m_geoKey->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        AddButtonRow(3953, QStringLiteral("Test"), [this] { TestGeocoding(); });

        BeginGroup(QStringLiteral("Map Tiles"));
        AddNote(QStringLiteral("A map style without a tile server cannot be chosen in the Map Window."));
        m_tileServers.append(AddValue(3954, QStringLiteral("OpenStreetMap Tile Server:"),
                                      QStringLiteral("Map-Tile Server Mapnik"),
                                      QStringLiteral("https://tile.openstreetmap.org")));
        m_tileServers.append(AddValue(3955, QStringLiteral("NLS Historical Maps Tile Server:"),
                                      QStringLiteral("Map-Tile Server NLS"), QString()));

        BeginGroup(QStringLiteral("Record Hints"));
        AddNote(QStringLiteral("Without its address and its key a service is not asked. The keys come from the "
                                       "services: none is built in."));
        m_hintServers.append(AddValue(3956, QStringLiteral("Findmypast Service Address:"),
                                      QStringLiteral("WD-FMP Server Address"), QString()));
        m_hintKeys.append(AddValue(3958, QStringLiteral("Findmypast API Key:"), QStringLiteral("WD-FMP API Key"),
                                   QString()));
        m_hintServers.append(AddValue(3957, QStringLiteral("MyHeritage Service Address:"),
                                      QStringLiteral("WD-MH Server Address"), QString()));
        m_hintKeys.append(AddValue(3959, QStringLiteral("MyHeritage Client Key:"), QStringLiteral("WD-MH Client Key"),
                                   QString()));
        for (QLineEdit *key : m_hintKeys)
            key->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        EndGroup();
        AddRestoreButton();
    }

    bool ValidatePage() override
    {
        QList<QLineEdit *> addresses = {m_geoServer};
        addresses += m_tileServers;
        addresses += m_hintServers;
        for (QLineEdit *edit : addresses) {
            edit->setText(edit->text().trimmed());
            if (!IsServiceAddress(edit->text()))
                return Fail(edit, QStringLiteral("A service address starts with http:// or https:// and names a "
                                                 "host (or is left blank)."));
        }
        // What the hint services take as a key (anything else is not sent).
        static const QRegularExpression keyPattern(QStringLiteral("^[A-Za-z0-9._-]{0,200}$"));
        for (QLineEdit *edit : m_hintKeys) {
            edit->setText(edit->text().trimmed());
            if (!keyPattern.match(edit->text()).hasMatch())
                return Fail(edit, QStringLiteral("A service key is letters, digits, dots, dashes and underscores "
                                                 "(or is left blank)."));
        }
        return true;
    }

    void OnOK() override
    {
        m_failedWrites.clear();
        StoreBindings();
        SaveAll();
        if (!m_failedWrites.isEmpty())
            UtMessageBox(this, QStringLiteral("The service settings could not be saved: %1.")
                                   .arg(m_failedWrites.join(QStringLiteral(", "))),
                         QString(), kMbOk | kMbIconWarning);
        // The map re-checks its styles; the hint workers take the addresses.
        GetPrefsUiSink().Broadcast(BroadcastHint::MapOptionsChanged);
        GetPrefsUiSink().ApplyWebServiceSettings();
    }

private:
    // A text row bound to one value of the services key (not a preference of
    // the store); restore puts the built-in default back.
    QLineEdit *AddValue(int id, const QString &label, const QString &name, const QString &fallback)
    {
        QLineEdit *edit = AddTextEdit(id, label, &m_unused, fallback, 2000);
        CPrefsBinding &row = m_bindings.back();
        row.load = [name, fallback] { return QVariant(ReadServiceValue(name, fallback)); };
        row.store = [this, name](const QVariant &v) {
            if (!WriteServiceValue(name, v.toString().trimmed()))
                m_failedWrites.append(name);
        };
        edit->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
        return edit;
    }

    void TestGeocoding()
    {
        const QString address = m_geoServer->text().trimmed();
        if (address.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Enter the address of the geocoding service first."));
            return;
        }
        QString message;
        const bool ok = GetPrefsUiSink().TestGeocodingService(address, &message);
        UtMessageBox(this, message, QString(), ok ? kMbOk | kMbIconInformation : kMbOk | kMbIconWarning);
    }

    QString m_unused;                  // the rows' preference slot (never read)
    QStringList m_failedWrites;
    QLineEdit *m_geoServer = nullptr;  // page's child
    QLineEdit *m_geoKey = nullptr;     // page's child
    QList<QLineEdit *> m_tileServers;  // page's children
    QList<QLineEdit *> m_hintServers;  // page's children
    QList<QLineEdit *> m_hintKeys;     // page's children
};

} // namespace

CPrefsPage *NewPrefsPageServices()
{
    return new CPrefsPageServices;
}
