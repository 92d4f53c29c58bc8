#include "diagram/ui/reusewindowdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CResuseWindowDlg::CResuseWindowDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("520"));
    setWindowTitle(QStringLiteral("Open Another Diagram Window?"));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(QStringLiteral("You have made changes to the diagram currently showing.  Open the new "
                                               "diagram in a new window or reuse this one?"),
                                this);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto *buttons = new QHBoxLayout;
    auto *newWindow = new QPushButton(QStringLiteral("Open in New Window"), this);
    newWindow->setDefault(true);
    m_reuse = new QPushButton(QStringLiteral("Reuse This Window"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_more = new QPushButton(QStringLiteral("More >>"), this);
    m_more->setAutoDefault(false);
    for (QPushButton *b : {newWindow, m_reuse, cancel, m_more})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    m_explanation = new QFrame(this);
    m_explanation->setObjectName(QStringLiteral("1230"));
    m_explanation->setFrameShape(QFrame::StyledPanel);
    auto *text = new QVBoxLayout(m_explanation);
    for (const QString &line :
         {QStringLiteral("When you open a new 'working diagram' (any diagram that has not yet been saved to disk) "
                         "Lindorel will normally reuse any open Diagram Window to display it.  The diagram that was "
                         "previously showing in that"),
          QStringLiteral("window is replaced.  You can prevent a window from being reused by using the 'Lock Window "
                         "(prevent reuse)' command on the Window menu.  Also, Diagram Windows that contain 'charts' "
                         "(diagrams that have been saved to"),
          QStringLiteral("disk in Lindorel chart format) are never reused.")}) {
        auto *label = new QLabel(line, m_explanation);
        label->setWordWrap(true);
        text->addWidget(label);
    }
    layout->addWidget(m_explanation);
    m_explanation->hide();
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK (and a script's "ok") is the default button: a new window.
    connect(newWindow, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_reuse, &QPushButton::clicked, this, [this] { done(kReuse); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_more, &QPushButton::clicked, this, [this] { ToggleMore(); });
}

void CResuseWindowDlg::ToggleMore()
{
    m_collapsed = !m_collapsed;
    m_explanation->setVisible(!m_collapsed);
    m_more->setText(m_collapsed ? QStringLiteral("More >>") : QStringLiteral("<< Less"));
}

int CResuseWindowDlg::Ask(QWidget *parent)
{
    CUtDialogScript *script = CUtDialogScript::Active();
    if (!script && !UtCanShowModalBoxes())
        return kReuse;
    if (script) {
        QString answer;
        if (!script->Answer(QStringLiteral("520"), &answer) || answer.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0)
            return kCancel;
        return answer.compare(QLatin1String("reuse"), Qt::CaseInsensitive) == 0 ? kReuse : kNewWindow;
    }
    CResuseWindowDlg dlg(parent);
    const int result = AppExecDialog(&dlg);
    if (result == QDialog::Accepted)
        return kNewWindow;
    return result == kReuse ? kReuse : kCancel;
}
