#include "map/ui/mapstatusbar.h"

#include "map/geocoder.h"
#include "map/tilecache.h"
#include "map/tileprovider.h"

#include "core/utnetwait.h"
#include "model/tree/datanode.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QStatusBar>
#include <QUrl>
#include <QWidget>

namespace {

constexpr int kPaneIds[3] = {227, 229, 230};
constexpr int kPictureDeadlineMs = 20000;
constexpr qint64 kPictureMaxBytes = 256 * 1024;

} // namespace

QSize MapStatus::FitPicture(const QSize &picture, int innerHeight, int *paneWidth)
{
    if (picture.isEmpty() || innerHeight <= 0 || picture.height() == innerHeight)
        return picture;
    const int width = int((qint64(picture.width()) * innerHeight + picture.height() / 2) / picture.height());
    if (width <= 0)
        return picture;
    if (width > 20 && paneWidth)
        *paneWidth = width;
    return QSize(width, innerHeight);
}

QString MapProjectLanguageName()
{
    CDataNode *headers = CDataNode::GetRecordRoot(11);
    CDataNode *header = headers ? headers->GetFirstChild() : nullptr;
    CDataNode *lang = header ? header->FindChild(3070) : nullptr;
    QString text;
    if (lang)
        lang->GetDisplayText(text, 0);
    return text.isEmpty() && header ? QStringLiteral("English") : text;
}

MapStatusPictures &MapStatusPictures::Instance()
{
    static MapStatusPictures *pictures = new MapStatusPictures;   // lives until exit
    return *pictures;
}

MapStatusPictures::MapStatusPictures()
{
    m_network = new QNetworkAccessManager(this);
    connect(&CGeoClient::Instance(), &CGeoClient::creditNoted, this,
            [this](int slot, QChar code) { ShowPanePicture(slot, int(code.unicode())); });
}

QString MapStatusPictures::ServerAddress() const
{
    return m_serverSet ? m_server : MapReadSetting(QStringLiteral("Map-Status Picture Server"));
}

void MapStatusPictures::Attach(QWidget *mainWindow)
{
    m_main = mainWindow;
    for (int slot = 0; slot < 3; ++slot)
        Show(slot);
}

QLabel *MapStatusPictures::Pane(int slot) const
{
    if (!m_main || slot < 0 || slot > 2)
        return nullptr;
    auto *bar = m_main->findChild<QStatusBar *>(QStringLiteral("223"));
    return bar ? bar->findChild<QLabel *>(QString::number(kPaneIds[slot])) : nullptr;
}

void MapStatusPictures::ShowPanePicture(int slot, int number)
{
    if (slot < 0 || slot > 2)
        return;
    const QString server = ServerAddress();
    const QUrl url(server + QStringLiteral("/srv/images/%1.png").arg(number));
    if (server.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || !MapHostAllowed(url)) {
        emit pictureDone(slot, false);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, MapUserAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kPictureDeadlineMs);
    QNetworkReply *reply = m_network->get(request);
    UtLimitReply(reply, {kPictureDeadlineMs, kPictureMaxBytes});
    connect(reply, &QNetworkReply::finished, this, [this, reply, slot]() {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QImage image;
        if (reply->error() == QNetworkReply::NoError && status == 200) {
            // The size is checked before the picture is decoded.
            QBuffer buffer;
            buffer.setData(reply->readAll());
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "PNG");
            image = MapReadBoundedImage(reader, 4000);
        }
        if (image.isNull()) {
            emit pictureDone(slot, false);
            return;
        }
        m_pictures[slot] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        Show(slot);
        emit pictureDone(slot, true);
    });
}

void MapStatusPictures::Show(int slot)
{
    QLabel *pane = Pane(slot);
    if (!pane || m_pictures[slot].isNull())
        return;
    const int inner = qMax(8, pane->height() - 2);
    int width = pane->width();
    const QSize size = MapStatus::FitPicture(m_pictures[slot].size(), inner, &width);
    QImage fitted = size == m_pictures[slot].size()
                        ? m_pictures[slot]
                        : m_pictures[slot].scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (fitted.isNull())
        fitted = m_pictures[slot];
    pane->setText(QString());
    pane->setPixmap(QPixmap::fromImage(fitted));   // drawn with its alpha channel
    pane->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (width != pane->width())
        pane->setFixedWidth(width + 2);
}
