#pragma once

// The Media Window journeys' start: the Smith sample project with an unlinked
// picture added from the Media Window and shown in the viewer, File > Save,
// and records dropped on the viewer as a drag from the Records Window does.

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/qkview.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "media/ui/meviewer.h"
#include "model/records/objrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordrefs.h"
#include "ui/clipformats.h"
#include "testing/modalscript.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>

#include <memory>

// The lines of one record ("0 @I1@ INDI") up to the next record.
inline QByteArray MediaJourneyRecordLines(const QByteArray &file, const QByteArray &head)
{
    const qsizetype at = file.indexOf("\n" + head + "\n");
    if (at < 0)
        return QByteArray();
    QByteArray out = head + '\n';
    for (const QByteArray &line : file.mid(at + 1).split('\n').mid(1)) {
        if (line.startsWith("0 "))
            break;
        out += line + '\n';
    }
    return out;
}

inline QString MediaJourneyWritePicture(const QString &path, int w, int h)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(120, 90, 60));
    image.save(path);
    return path;
}

class MediaJourneyTest : public PropBoxJourneyTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        m_dialogs.reset();
        AppTest::TearDown();
    }

    // The program on the Smith project with an unlinked picture, added from
    // the Media Window (linked where it lies), shown in the viewer.
    void StartWithPicture()
    {
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        Settle();
        m_john = FindRecordById(0, 1);
        ASSERT_NE(m_john, nullptr);
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewMediaWindow));
        m_dialogs->Push(MediaJourneyWritePicture(Home() + QStringLiteral("/outside/Outing.png"), 400, 300));
        m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPictures));
        Settle();
        auto *sub = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
        ASSERT_NE(sub, nullptr);
        m_wnd = sub->Window();
        ASSERT_NE(m_wnd, nullptr);
        m_wnd->resize(1000, 700);
        if (!m_wnd->IsViewerShown())
            m_wnd->ToggleViewPicture();
        Settle();
        m_viewer = m_wnd->Viewer();
        ASSERT_NE(m_viewer, nullptr);
        m_media = dynamic_cast<CObjRec *>(m_viewer->GetMediaObject());
        ASSERT_NE(m_media, nullptr);
        ASSERT_EQ(m_media->GetBackLinks().size(), 0) << "unlinked";
        m_before = Save();
    }

    QByteArray Save()
    {
        EXPECT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
        return AppTestWithoutSaveTime(AppTestReadGedcom(m_app->GetDocPathName()));
    }

    // Drops the records on the viewer as a drag from the Records Window does,
    // picking the menu item that begins with pick (empty: the menu is closed).
    QStringList DropOnViewer(const QList<CRecordNode *> &records, const QString &pick)
    {
        QStringList items;
        TestModal().OnMenu([&](QMenu *menu) -> QAction * {
            QAction *chosen = nullptr;
            for (QAction *a : menu->actions()) {
                items << a->text();
                if (!pick.isEmpty() && a->text().startsWith(pick))
                    chosen = a;
            }
            return chosen;
        });
        QMimeData data;
        data.setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList(records));
        QWidget *port = m_viewer->viewport();
        QDragEnterEvent enter(QPoint(50, 50), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &drop);
        Settle();
        TestModal().OnMenu(nullptr);
        return items;
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
    CRecordNode *m_john = nullptr;
    CMediaWnd *m_wnd = nullptr;
    CMeViewer *m_viewer = nullptr;
    CObjRec *m_media = nullptr;
    QByteArray m_before;
};

