#pragma once

// Shared pieces of the media window tests: a media record whose file the test
// sets directly, pictures written into a temporary folder, a thumbnail sink
// over a list of media items, and running the event loop until the thumbnail
// loader is done.

#include "media/thumbloader.h"
#include "media/ui/methumbnailviewer.h"
#include "model/records/objrec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class MediaUiFakeRecord : public CObjRec
{
public:
    explicit MediaUiFakeRecord(const QString &file, const QString &title = QString())
        : m_file(file), m_title(title)
    {
        SetKind(KindPicture);
    }
    QString GetStoredPath() const override { return m_file; }

private:
    QString m_file;
    QString m_title;
};

inline QString MediaUiWritePicture(const QTemporaryDir &dir, const QString &name, int w, int h, QColor colour = Qt::darkCyan)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(colour);
    const QString p = dir.filePath(name);
    QImageWriter(p, "png").write(img);
    return p;
}

inline void MediaUiDrainLoader(int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while ((CThumbLoader::IsRunning() || CThumbLoader::QueueLength() > 0) && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A thumbnail sink over a list of media items (single selection).
class MediaUiListSink : public CMeThumbnailViewerSink
{
public:
    std::vector<CMediaObject *> media;   // not owned
    int activated = 0;
    int changed = 0;
    int GetItemCount(CMeThumbnailViewer *) override { return int(media.size()); }
    int GetItems(CMeThumbnailViewer *, std::vector<CMeThumbItem> &items, int first, bool *needLoad) override
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const size_t index = size_t(first) + i;
            if (index < media.size())
                items[i].Set(media[index], Rect(), nullptr, needLoad);
            else
                items[i].Clear();
        }
        return int(items.size());
    }
    void OnCurrentChanged(CMeThumbnailViewer *, int) override { ++changed; }
    void OnItemActivated(CMeThumbnailViewer *) override { ++activated; }
    void OnMouseDown(CMeThumbnailViewer *) override {}
};
