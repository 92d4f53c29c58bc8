#include "media/ui/selectorthumbs.h"

#include "media/ui/melistpane.h"
#include "media/ui/methumbnailviewer.h"
#include "media/ui/meviewer.h"
#include "model/tree/datanode.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QPointer>

namespace {

class CSelectorThumbsPage final : public CSelectorThumbs, private CMeThumbnailViewerSink
{
public:
    CSelectorThumbsPage(QWidget *parent, CTagGrid *grid, std::function<void()> activated)
        : m_grid(grid), m_activated(std::move(activated))
    {
        m_viewer = new CMeThumbnailViewer(parent);
        m_viewer->setObjectName(QStringLiteral("Thumbnails"));
        m_viewer->SetSink(this);
        m_viewer->emptyText1 = QStringLiteral("No media records");
        m_viewer->centreEmptyText = true;
        Refresh();
    }
    ~CSelectorThumbsPage() override
    {
        if (m_viewer) {
            m_viewer->SetSink(nullptr);
            m_viewer->ReleaseItems();
        }
    }

    QWidget *Widget() override { return m_viewer; }

    CDataNode *CurrentRecord() const override
    {
        const int index = m_viewer ? m_viewer->GetCurSel() : -1;
        return index >= 0 && index < int(m_rows.size()) ? m_rows[std::size_t(index)] : nullptr;
    }

    void Refresh() override
    {
        // The top-level rows the grid shows, in display order.
        m_rows.clear();
        if (m_grid) {
            CTreeBoxItem *row = nullptr;
            while (CDataNode *object = m_grid->NextRowObject(&row))
                if (!row->parent)
                    m_rows.push_back(object);
        }
        if (m_viewer)
            m_viewer->Refresh(true);
    }

private:
    int GetItemCount(CMeThumbnailViewer *) override { return int(m_rows.size()); }
    int GetItems(CMeThumbnailViewer *, std::vector<CMeThumbItem> &items, int first, bool *needLoad) override
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::size_t index = std::size_t(first) + i;
            if (first >= 0 && index < m_rows.size())
                items[i].Set(CMeListPane::MediaOf(m_rows[index]), Rect(), nullptr, needLoad);
            else
                items[i].Clear();
        }
        return int(items.size());
    }
    void OnCurrentChanged(CMeThumbnailViewer *, int) override {}
    void OnItemActivated(CMeThumbnailViewer *) override
    {
        if (m_activated)
            m_activated();
    }
    void OnMouseDown(CMeThumbnailViewer *) override {}

    QPointer<CTagGrid> m_grid;
    QPointer<CMeThumbnailViewer> m_viewer;   // owned by its parent
    std::function<void()> m_activated;
    std::vector<CDataNode *> m_rows;
};

// The viewer beside a media selection: the picture of one media record,
// fitted to the window.
class CSelectorViewerPane final : public CSelectorViewer
{
public:
    explicit CSelectorViewerPane(QWidget *parent)
    {
        m_viewer = new CMeViewer(parent);
        m_viewer->setObjectName(QStringLiteral("Qk Viewer"));
        m_viewer->offerViewMediaRecord = false;
        m_viewer->SetFitToWindow(true);
    }
    QWidget *Widget() override { return m_viewer; }
    void Show(CDataNode *record) override
    {
        CMediaObject *media = record ? CMeListPane::MediaOf(record) : nullptr;
        m_shown = media ? record : nullptr;
        if (m_viewer && m_viewer->GetMediaObject() != media)
            m_viewer->SetMediaObject(media);
    }
    CDataNode *Shown() const override { return m_shown; }

private:
    QPointer<CMeViewer> m_viewer;   // owned by its parent
    CDataNode *m_shown = nullptr;
};

} // namespace

void InstallSelectorThumbnails()
{
    SetSelectorViewerMaker([](QWidget *parent) -> CSelectorViewer * { return new CSelectorViewerPane(parent); });
    SetSelectorThumbsMaker([](QWidget *parent, CTagGrid *grid, std::function<void()> activated) -> CSelectorThumbs * {
        return new CSelectorThumbsPage(parent, grid, std::move(activated));
    });
}
