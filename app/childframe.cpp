#include "app/childframe.h"

#include "app/apptexts.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QTimer>

CChildFrame::CChildFrame(QWidget *parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Lindorel Child 2"));
}

CChildFrame::~CChildFrame()
{
    // A maximised child gave the main window its title; once it is gone the
    // main frame sets its own again.
    if (CQkApp *app = QkApp())
        if (CMainFrame *frame = app->GetMainFrame())
            QTimer::singleShot(0, frame, [frame] { frame->OnUpdateFrameTitle(); });
}

void CChildFrame::SetView(CQkView *view)
{
    m_view = view;
    setWidget(view);
}

void CChildFrame::SetTrackLimits(int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    QSize minimum = minimumSize();
    QSize maximum = maximumSize();
    if (minWidth != -1)
        minimum.setWidth(minWidth);
    if (minHeight != -1)
        minimum.setHeight(minHeight);
    if (maxWidth != -1)
        maximum.setWidth(maxWidth);
    if (maxHeight != -1)
        maximum.setHeight(maxHeight);
    setMinimumSize(minimum);
    setMaximumSize(maximum);
}

void CChildFrame::OnUpdateFrameTitle()
{
    QString title;
    if (m_view && m_view->GetSubView())
        m_view->GetSubView()->GetShortTitle(title);
    if (windowTitle() != title)
        setWindowTitle(title);
}

bool CChildFrame::IsMainDataWindow() const
{
    const int kind = m_view ? m_view->GetViewKind() : -1;
    return Prefs::recWinStartup ? kind == SubViewKind::Records : kind == SubViewKind::Focus;
}

void CChildFrame::ForceClose()
{
    m_forced = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    CQkApp *app = QkApp();
    if (!m_forced && app && !app->IsClosing() && IsMainDataWindow()) {
        // Closing the main window closes the project (or file) instead.
        const bool projectOpen = app->IsProjectMode() && app->IsDataOpen();
        const QString text = QString::fromLatin1(AppText::kCloseMainWindow)
                                 .arg(projectOpen ? QStringLiteral("project") : QStringLiteral("file"));
        event->ignore();
        // The project closes once this close has ended (closing it closes
        // this frame too).
        if (UtMessageBox(this, text, QString(), kMbOkCancel) == kIdOk)
            QTimer::singleShot(0, mdiArea() ? static_cast<QObject *>(mdiArea()) : qApp, [] {
                if (CQkApp *a = QkApp())
                    a->CloseProject(false, false);
            });
        return;
    }
    CSubView *subView = m_view ? m_view->GetSubView() : nullptr;
    if (subView && !m_forced && !subView->QueryClose(false)) {
        event->ignore();
        return;
    }
    if (subView) {
        const int index = subView->GetPlacementIndex();
        if (index >= 0 && index < Prefs::kWindowRectCount && !isMaximized() && !isMinimized()) {
            const QRect g = geometry();
            Prefs::windowRect[index] = Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
        }
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && m_view)
        m_view->DetachFromDocument();
}
