#pragma once

// The Map Window's status bar (id 223, made by the main frame): the project
// language pane and three picture panes (227, 229, 230) that show the credit
// pictures of the geocoding data. A credit code that the geocoder keeps
// (GeoNoteCreditCode) shows the picture numbered by the code's character
// value in the pane of its slot.
//
// The pictures come from a server that is a setting ("Map-Status Picture
// Server" under Preferences\Sundry, a base address; the path
// "/srv/images/<number>.png" follows); empty means no pictures. Downloads are
// asynchronous (at most 256 KB, cut off after 20 s): a slow server never
// holds the window. A failed download changes nothing.
//
// UI thread only.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

class QLabel;
class QNetworkAccessManager;
class QWidget;

namespace MapStatus {
// The size a picture takes in a pane of that inner height: resampled to the
// height, the width in proportion (rounded); a picture already of that height
// keeps its size. *paneWidth is set to the new width when that is above 20
// pixels, else left alone.
QSize FitPicture(const QSize &picture, int innerHeight, int *paneWidth);
// The language name the project's header gives (empty without a project).
} // namespace MapStatus

QString MapProjectLanguageName();

class MapStatusPictures : public QObject
{
    Q_OBJECT
public:
    static MapStatusPictures &Instance();
    // Finds the map status bar among the main window's children (again when
    // the window changes) and shows the pictures already downloaded.
    void Attach(QWidget *mainWindow);
    // Downloads picture number into slot 0-2 (others are ignored).
    void ShowPanePicture(int slot, int number);
    QImage Picture(int slot) const { return slot >= 0 && slot < 3 ? m_pictures[slot] : QImage(); }
    // Overrides the server setting for this run (tests); empty: the setting.
    void SetServerAddress(const QString &address) { m_server = address; m_serverSet = true; }
    QLabel *Pane(int slot) const;

signals:
    // A download ended (ok false: the slot stayed as it was).
    void pictureDone(int slot, bool ok);

private:
    MapStatusPictures();
    void Show(int slot);
    QString ServerAddress() const;

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QWidget> m_main;
    QImage m_pictures[3];
    QString m_server;
    bool m_serverSet = false;
};
