// The Media Window showing a picture with its record page (the data-entry
// controls) and its Links tab, the menu of a person dropped on the picture, and the picture
// file dialog with its preview.

#include "devtools/shots/shots.h"

#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/melistpane.h"
#include "media/ui/mepicfiledlg.h"
#include "media/ui/meviewer.h"
#include "model/tree/recordids.h"
#include "model/tree/recordrefs.h"
#include "ui/clipformats.h"
#include "testing/modalscript.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QMimeData>

bool MediaViewerScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewMediaWindow);
    if (!frame)
        return false;
    Spin();
    auto *sub = dynamic_cast<CSubViewMedia *>(s.App()->GetActiveSubView());
    CMediaWnd *wnd = sub ? sub->Window() : nullptr;
    if (!wnd)
        return false;
    if (!wnd->IsViewerShown())
        wnd->ToggleViewPicture();
    Spin();
    Wait(500);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/media-window-viewer.png"));

    // The first picture selected: its record page above it, then the Links
    // tab with the picture's links.
    if (CRecordNode *picture = FindRecordById(7, 1); picture && wnd->ListPane()->SelectMedia(picture)) {
        wnd->ShowSelectedInViewer();
        Spin();
        Wait(300);
        Spin();
        frame->grab().save(g_out + QStringLiteral("/media-window-record.png"));
        wnd->DisplayPane()->Form()->SelectTab(1);
        Spin();
        frame->grab().save(g_out + QStringLiteral("/media-window-links.png"));
        wnd->DisplayPane()->Form()->SelectTab(0);
        Spin();
    }

    // A person dropped on the picture: the menu at the drop point.
    CMeViewer *viewer = wnd->Viewer();
    CRecordNode *person = FindRecordById(0, 1);
    if (viewer && person) {
        QPixmap withMenu;
        TestModal().OnMenu([&](QMenu *menu) -> QAction * {
            menu->popup(viewer->viewport()->mapToGlobal(QPoint(120, 120)));
            Spin(10);
            withMenu = frame->grab();
            QPainter p(&withMenu);
            p.drawPixmap(frame->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
            p.end();
            menu->close();
            return nullptr;
        });
        QMimeData data;
        data.setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList({person}));
        QDragEnterEvent enter(QPoint(120, 120), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer->viewport(), &enter);
        QDropEvent drop(QPointF(120, 120), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer->viewport(), &drop);
        Spin();
        TestModal().OnMenu(nullptr);
        if (!withMenu.isNull())
            withMenu.save(g_out + QStringLiteral("/media-viewer-drop-menu.png"));
    }

    // The picture file dialog on the sample project's Media folder.
    const QString media = QFileInfo(s.App()->GetDocPathName()).absolutePath() + QStringLiteral("/Media");
    CMePicFileDlg dialog(frame, QStringLiteral("Insert Pictures"),
                         QStringLiteral("Pictures|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.pcx;*.psd||"), media);
    dialog.show();
    Spin();
    const QStringList files = QDir(media).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files);
    if (!files.isEmpty())
        dialog.selectFile(files.first());
    Spin();
    Wait(300);
    Spin();
    dialog.grab().save(g_out + QStringLiteral("/picture-file-dialog.png"));
    dialog.close();
    return true;
}
