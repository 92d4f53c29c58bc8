#include "recordlists/ui/recdlgbase.h"
#include "core/ui/utdialog.h"

#include "core/ui/appmodal.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QMenu>
#include <QMoveEvent>
#include <QToolButton>

namespace {

std::function<int(QDialog *)> g_dialogHook;
std::function<int(QMenu *)> g_menuHook;

} // namespace

CRecDlgBase::CRecDlgBase(QWidget *parent) : QDialog(parent)
{
    setSizeGripEnabled(true);
}

bool CRecDlgBase::Initialise()
{
    if (m_initialised)
        return !m_ended;
    m_initialised = true;
    m_initialising = true;
    if (!OnInitDialog()) {
        m_ended = true;
        setResult(QDialog::Rejected);
        return false;
    }
    m_initialising = false;
    return true;
}

int CRecDlgBase::DoModal()
{
    if (!Initialise())
        return QDialog::Rejected;
    return AppExecDialog(this);
}

void CRecDlgBase::RememberGeometryIn(QRect *memory)
{
    m_geometryMemory = memory;
    if (memory && !memory->isEmpty())
        UtRestoreWindowGeometry(this, *memory);
}

void CRecDlgBase::StoreGeometry()
{
    if (m_geometryMemory && !m_initialising && !isMaximized() && isVisible())
        *m_geometryMemory = geometry();
}

void CRecDlgBase::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    StoreGeometry();
}

void CRecDlgBase::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    StoreGeometry();
}

void CRecDlgBase::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

int RunRecordDialog(QDialog *dialog)
{
    if (g_dialogHook)
        return g_dialogHook(dialog);
    if (auto *base = dynamic_cast<CRecDlgBase *>(dialog))
        return base->DoModal();
    return AppExecDialog(dialog);
}

int RunRecordMenu(QMenu *menu, const QPoint &screenPos)
{
    if (g_menuHook)
        return g_menuHook(menu);
    QAction *chosen = menu->exec(screenPos);
    return chosen ? chosen->data().toInt() : 0;
}

bool HasRecordDialogHook()
{
    return static_cast<bool>(g_dialogHook);
}

void SetRecordDialogHook(std::function<int(QDialog *)> hook)
{
    g_dialogHook = std::move(hook);
}

void SetRecordMenuHook(std::function<int(QMenu *)> hook)
{
    g_menuHook = std::move(hook);
}

QToolButton *MakeListMenuButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("1843"));
    button->setAutoRaise(true);
    const QPixmap picture = UiLoadStripCell(QStringLiteral("picker-menu.svg"), 0, QSize(16, 15),
                                            parent ? parent->devicePixelRatioF() : 1.0);
    if (picture.isNull())
        button->setText(QStringLiteral("M"));
    else
        button->setIcon(QIcon(picture));
    button->setIconSize(QSize(16, 15));
    button->setFixedHeight(22);
    button->setToolTip(QStringLiteral("Named list commands"));
    return button;
}
