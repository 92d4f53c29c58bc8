// The Note Window's Add Hashtag menu: the control's hashtag menu, the
// Manage Hashtags dialog and the insertion of a coloured hashtag (with a
// link to a research note when the hashtag asks for one).

#include "richtext/edit/qkricheditdlg.h"
#include "core/appids.h"

#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/tree/recordnode.h"
#include "richtext/edit/hashtagdlgs.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/hashtags.h"
#include "ui/uiappsink.h"

#include <QMenu>
#include <QTextCursor>

namespace {

constexpr int kResearchNoteKind = 9;

} // namespace

QMenu *CQkRichEditCtrl::CreateHashtagMenu(const QString &path, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const QStringList labels = HashtagMenuLabels(path);
    for (int i = 0; i < labels.size(); ++i) {
        QAction *a = menu->addAction(QStringLiteral("Add ") + labels[i]);
        a->setData(kHashtagFirst + i);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Manage Hashtags..."))->setData(kHashtagManage);
    return menu;
}

void CQkRichEditDlg::RunHashtagMenu(const QPoint &at)
{
    QString path;
    if (!EnsureHashtagsFile(path, GetUiAppSink().AppFolder(AppFolder::General), GetUiAppSink().AppFolder(AppFolder::ProgramGeneral))) {
        UtShowProblem(this);
        return;
    }
    std::unique_ptr<QMenu> menu(m_rich->CreateHashtagMenu(path, nullptr));
    const int chosen = RunRichEditMenu(menu.get(), at);
    menu.reset();
    if (chosen == CQkRichEditCtrl::kHashtagManage) {
        CHashTagDlg dlg(this);
        RunRichEditDialog(&dlg);
    } else if (chosen >= CQkRichEditCtrl::kHashtagFirst && chosen <= CQkRichEditCtrl::kHashtagLast) {
        InsertHashtag(path, chosen - CQkRichEditCtrl::kHashtagManage);
    }
}

bool CQkRichEditDlg::InsertHashtag(const QString &path, int n)
{
    if (m_rich->isReadOnly())
        return false;
    const HashtagItem item = ReadHashtag(path, n);
    CRecordNode *note = nullptr;
    if (item.researchLink) {
        CDataNode *picked = GetRichEditAppSink().PickRecordOfKind(this, QStringLiteral("Select Research Note"),
                                                                   kResearchNoteKind);
        note = dynamic_cast<CRecordNode *>(picked);
        if (!note)
            return false;
    }
    int start = -1, end = -1;
    const QByteArray rtf = HashtagRtf(item, &start, &end);
    m_rich->setFocus(Qt::OtherFocusReason);
    QTextCursor block = m_rich->textCursor();
    block.beginEditBlock();
    // The caret stays inside "[[ ]]" of a private tag, where the link goes.
    m_rich->InsertRtfWithSpacing(rtf, start, end, item.isPrivate ? 2 : 0);
    if (note) {
        m_rich->InsertRecordLink(note, true, QString(), false);
        if (item.isPrivate) {
            QTextCursor c = m_rich->textCursor();
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
            m_rich->setTextCursor(c);
        }
    }
    block.endEditBlock();
    return true;
}
