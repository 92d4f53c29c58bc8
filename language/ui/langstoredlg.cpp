#include "language/ui/langstoredlg.h"

#include "language/ui/langpacksdlg.h"
#include "language/ui/languagepacksui.h"

#include "core/ui/appwaitcursor.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPageSize = 100;
constexpr int kMaxPages = 100;
constexpr qint64 kMaxPageBytes = 16LL * 1024 * 1024;
constexpr qint64 kMaxPackBytes = 64LL * 1024 * 1024;
constexpr int kTimeoutMs = 30000;

QString Entities(QString text)
{
    text.replace(QStringLiteral("&#8220;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#8221;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#8211;"), QStringLiteral("-"));
    return text;
}

} // namespace

int LangParseStorePage(const QByteArray &json, QList<CLangStorePack> &packs)
{
    const QByteArray trimmed = json.trimmed();
    if (!trimmed.startsWith('['))
        return -1;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return -1;
    const QJsonArray array = doc.array();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("status")).toString().compare(QLatin1String("publish"), Qt::CaseInsensitive) != 0)
            continue;
        CLangStorePack pack;
        pack.languageName = Entities(object.value(QStringLiteral("language_name")).toString());
        pack.languageId = Entities(object.value(QStringLiteral("language_id")).toString());
        pack.submitter = Entities(object.value(QStringLiteral("submitter")).toString());
        pack.version = Entities(object.value(QStringLiteral("version")).toString());
        pack.internalName = Entities(object.value(QStringLiteral("internal_name")).toString());
        pack.packFile = object.value(QStringLiteral("pack_file")).toObject().value(QStringLiteral("guid")).toString();
        packs.append(pack);
    }
    return int(array.size());
}

CQkLangPluginStorePacksDlg::CQkLangPluginStorePacksDlg(CQkLangPacksDlg *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("1140"));
    setWindowTitle(QStringLiteral("Lindorel Plugin Store"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("Language Pack"), QStringLiteral("Author"), QStringLiteral("Version"),
                             QStringLiteral("Internal Name")});
    m_list->setRootIsDecorated(false);
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *import = buttons->button(QDialogButtonBox::Ok);
    import->setText(QStringLiteral("&Import"));
    import->setEnabled(false);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this, import] { import->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (ImportSelected())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_emptyText = QStringLiteral("Searching...");
    resize(640, 380);
}

void CQkLangPluginStorePacksDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_listed) {
        m_listed = true;
        QTimer::singleShot(0, this, [this] { ListPacks(); });
    }
}

bool CQkLangPluginStorePacksDlg::fetch(const QString &address, QByteArray *out, qint64 limit)
{
    out->clear();
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    bool tooLarge = false;
    QEventLoop loop;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        out->append(reply->readAll());
        if (out->size() > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (!tooLarge)
        out->append(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !tooLarge && reply->error() == QNetworkReply::NoError && status > 0 && status < 400 &&
                    out->size() <= limit;
    reply->deleteLater();
    if (!ok)
        out->clear();
    return ok;
}

bool CQkLangPluginStorePacksDlg::ListPacks()
{
    CAppWaitCursor wait;
    m_packs.clear();
    m_list->clear();
    const QString base = GetLanguageUiHost().PluginStoreAddress();
    bool firstFailed = false;
    for (int page = 1; page <= kMaxPages; ++page) {
        QByteArray answer;
        int count = -1;
        if (!base.isEmpty() &&
            fetch(base + QStringLiteral("/wp-json/wp/v2/language-pack?page=%1&per_page=%2").arg(page).arg(kPageSize),
                  &answer, kMaxPageBytes))
            count = LangParseStorePage(answer, m_packs);
        if (count < 0) {
            firstFailed = page == 1;
            break;
        }
        if (count != kPageSize)
            break;
    }
    for (int i = 0; i < m_packs.size(); ++i) {
        const CLangStorePack &p = m_packs[i];
        auto *row = new QTreeWidgetItem(m_list, {QStringLiteral("%1 (%2)").arg(p.languageName, p.languageId),
                                                 p.submitter, p.version, p.internalName});
        row->setData(0, Qt::UserRole, i);
    }
    m_emptyText = firstFailed ? QStringLiteral("Unable to access Plugin Store")
                  : m_packs.isEmpty() ? QStringLiteral("No Language Packs Found")
                                      : QString();
    if (!m_emptyText.isEmpty() && m_list->topLevelItemCount() == 0)
        new QTreeWidgetItem(m_list, {m_emptyText});
    if (m_list->topLevelItemCount() > 0 && m_packs.isEmpty())
        m_list->topLevelItem(0)->setFlags(Qt::NoItemFlags);
    return !firstFailed;
}

bool CQkLangPluginStorePacksDlg::ImportSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return false;
    const int index = selected.first()->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= m_packs.size() || m_packs[index].packFile.isEmpty())
        return false;
    QTemporaryFile file;
    file.setFileTemplate(QDir::tempPath() + QStringLiteral("/lindorel-langpack-XXXXXX.qklang"));
    if (!file.open())
        return false;
    QByteArray bytes;
    {
        CAppWaitCursor wait;
        if (!fetch(m_packs[index].packFile, &bytes, kMaxPackBytes))
            return false;
    }
    file.write(bytes);
    file.close();
    return m_owner && m_owner->ImportPack(file.fileName());
}
