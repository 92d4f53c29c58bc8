#include "recordlists/ui/recdlgbase.h"
#include "core/ui/utdialog.h"

#include "core/ui/appmodal.h"
#include "core/ui/modalservice.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QMenu>
#include <QMoveEvent>
#include <QToolButton>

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
    return GetModalService().RunDialog(*dialog, [dialog] {
        if (auto *base = dynamic_cast<CRecDlgBase *>(dialog))
            return base->DoModal();
        return AppExecDialog(dialog);
    });
}

int RunRecordMenu(QMenu *menu, const QPoint &screenPos)
{
    return UtRunMenuForId(*menu, screenPos);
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
