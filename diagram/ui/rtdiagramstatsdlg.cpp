#include "diagram/ui/rtdiagramstatsdlg.h"

#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

CRtDiagramStatsDlg::CRtDiagramStatsDlg(QWidget *parent, const QString &text) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Diagram Statistics"));
    setWindowIcon(UiCommandIcon(CommandId::DiagramStatistics, devicePixelRatioF()));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(text);
    layout->addWidget(m_edit, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(m_close);
    m_grip = new QSizeGrip(this);
    row->addWidget(m_grip, 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(row);
    resize(420, 460);
}

void CRtDiagramStatsDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first size is the smallest.
    if (minimumWidth() == 0)
        setMinimumSize(size());
    m_close->setFocus();
}

void CRtDiagramStatsDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_grip->setVisible(!isMaximized());
}
