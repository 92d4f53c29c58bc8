#include "richtext/edit/qkricheditcallback.h"

#include "richtext/edit/qkricheditctrl.h"

#include "model/tree/recordrefs.h"
#include "ui/clipformats.h"

#include <QMimeData>

namespace {

bool OffersRtf(const QMimeData *data)
{
    return data->hasFormat(UtClipboardFormatName(kClipRtf)) || data->hasFormat(QStringLiteral("text/rtf"))
           || data->hasFormat(QStringLiteral("application/rtf"));
}

} // namespace

bool CQkRichEditOleCallback::OffersRecords(const QMimeData *data)
{
    return data && data->hasFormat(UtClipboardFormatName(kClipDataNodeList));
}

bool CQkRichEditOleCallback::OffersObjects(const QMimeData *data)
{
    if (!data)
        return false;
    return data->hasImage() || data->hasUrls() || data->hasFormat(kClipFileList)
           || data->hasFormat(kClipFileContents) || data->hasFormat(kClipFileNameW)
           || data->hasFormat(kClipFileName) || data->hasFormat(kClipFileGroupDescriptorW)
           || data->hasFormat(kClipUrlW);
}

CQkRichEditOleCallback::Accept CQkRichEditOleCallback::QueryAcceptData(const QMimeData *data, bool really)
{
    if (!data || !m_ctrl)
        return Accept::Refuse;
    const bool records = OffersRecords(data);
    if (!really) {
        if (records) {
            m_recordsDragged = true;
            return Accept::Handled;
        }
    } else if (records || m_recordsDragged) {
        m_recordsDragged = false;
        if (records) {
            // Data from another process, another project session or naming
            // no live record inserts nothing.
            const QList<CRecordNode *> list =
                DecodeRecordRefList(data->data(UtClipboardFormatName(kClipDataNodeList)));
            if (!list.isEmpty())
                m_ctrl->InsertDroppedRecordLinks(list);
            return Accept::Handled;
        }
    }
    if (m_ctrl->isReadOnly())
        return Accept::Refuse;
    if (data->hasFormat(UtClipboardFormatName(kClipKwt))) {
        if (!really)
            return Accept::Handled;
        if (m_ctrl->PasteMimeProgramFormats(data, false))
            return Accept::Handled;
    }
    // Pictures, files and addresses never come in, not even as their names.
    if (OffersObjects(data))
        return Accept::Refuse;
    if (OffersRtf(data))
        return Accept::InsertRtf;
    if (data->hasText())
        return Accept::InsertText;
    return Accept::Refuse;
}

void CQkRichEditOleCallback::GetDragDropEffect(const QPoint &viewportPos)
{
    if (!m_recordsDragged || !m_ctrl || !m_ctrl->viewport()->rect().contains(viewportPos))
        return;
    QTextCursor c = m_ctrl->cursorForPosition(viewportPos);
    m_ctrl->setTextCursor(c);
    m_ctrl->setFocus(Qt::MouseFocusReason);
}

void CQkRichEditOleCallback::GetContextMenu(const QPoint &globalPos)
{
    if (m_ctrl)
        m_ctrl->ShowContextMenu(globalPos);
}
