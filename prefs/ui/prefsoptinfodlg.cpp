#include "prefs/ui/prefsdialogs.h"

#include "core/ui/messageservice.h"
#include "prefs/ui/prefsuisink.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Messages longer than this make the dialog grow by two thirds of its height.
constexpr int kOptInfoLongText = 475;
constexpr int kOptInfoHelpMessage = 14;
} // namespace

CPrefsOptInfoDlg::CPrefsOptInfoDlg(int messageId, const QString &text, const QString &caption, QWidget *parent)
    : QDialog(parent), m_messageId(messageId)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Lindorel") : caption);
    auto *top = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("2899"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label, &QLabel::linkActivated, this, [this](const QString &) {
        if (m_messageId == kOptInfoHelpMessage)
            GetPrefsUiSink().ShowHelpTopic(QStringLiteral("howto_enterapersonsname.html"));
    });
    top->addWidget(label);
    auto *row = new QHBoxLayout;
    m_check = new QCheckBox(QStringLiteral("Show this again next time"), this);
    m_check->setObjectName(QStringLiteral("1258"));
    m_check->setChecked(true);
    row->addWidget(m_check);
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    top->addLayout(row);

    // As tall as the message needs at the box's width, no empty band above
    // the tick box; long messages get a wider box (two thirds more) rather
    // than a tall narrow column.
    int width = 460;
    if (text.size() > kOptInfoLongText) {
        width += (width * 2 + 1) / 3;
        m_grown = true;
    }
    const QMargins margins = top->contentsMargins();
    const int labelWidth = width - margins.left() - margins.right();
    label->setMinimumHeight(label->heightForWidth(labelWidth));
    // One size, as a message box has: the window manager then draws no
    // resize handle along its bottom edge.
    setFixedSize(qMax(width, minimumSizeHint().width()), top->totalHeightForWidth(width));
}

void CPrefsOptInfoDlg::accept()
{
    m_showAgain = m_check->isChecked();
    QDialog::accept();
}

bool PrefsShowOptionalInfo(QWidget *parent, int messageNumber, const QString &text, const QString &caption)
{
    // Without a screen the message goes through the message service (scripts
    // see it) and is shown again next time.
    if (!UtCanShowModalBoxes()) {
        UtMessageBox(parent, text, caption, kMbOk | kMbIconInformation);
        return true;
    }
    CPrefsOptInfoDlg dlg(messageNumber, text, caption, parent);
    dlg.exec();
    return dlg.ShowAgain();
}
