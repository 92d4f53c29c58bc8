// The colour pop-up of the Note Window's format bar.

#include "richtext/edit/richselcolourdlg.h"

#include "richtext/edit/qkricheditdlg.h"
#include "ui/sglcolourdlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon SwatchIcon(ColorRef colour, bool framed)
{
    QPixmap pm(16, 16);
    pm.fill(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    QPainter p(&pm);
    p.setPen(framed ? QColor(Qt::black) : QColor(128, 128, 128));
    p.drawRect(0, 0, 15, 15);
    if (framed)
        p.drawRect(1, 1, 13, 13);
    return QIcon(pm);
}

} // namespace

const QList<ColorRef> &CRichSelColourDlg::Palette()
{
    static const QList<ColorRef> palette = {
        Rgb(0, 0, 0),       Rgb(128, 128, 128), Rgb(192, 192, 192), Rgb(255, 255, 255), Rgb(128, 0, 0),
        Rgb(255, 0, 0),     Rgb(255, 128, 0),   Rgb(255, 255, 0),   Rgb(128, 128, 0),   Rgb(0, 128, 0),
        Rgb(0, 255, 0),     Rgb(0, 128, 128),   Rgb(0, 255, 255),   Rgb(0, 0, 128),     Rgb(0, 0, 255),
        Rgb(128, 0, 128),   Rgb(255, 0, 255),   Rgb(255, 192, 203), Rgb(255, 228, 181), Rgb(204, 255, 204),
    };
    return palette;
}

CRichSelColourDlg::CRichSelColourDlg(CQkRichEditDlg *owner, ColorRef current, const QString &title)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint), m_owner(owner), m_current(current)
{
    setObjectName(QStringLiteral("971"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    auto *caption = new QLabel(title, this);
    layout->addWidget(caption);
    auto *automatic = new QToolButton(this);
    automatic->setObjectName(QString::number(kIdAutomatic));
    automatic->setText(QStringLiteral("Automatic"));
    automatic->setToolButtonStyle(Qt::ToolButtonTextOnly);
    automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(automatic, &QToolButton::clicked, this, [this] { Choose(0); });
    layout->addWidget(automatic);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    const QList<ColorRef> &palette = Palette();
    for (int i = 0; i < palette.size(); ++i) {
        const ColorRef colour = palette.at(i);
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("swatch%1").arg(i));
        b->setIcon(SwatchIcon(colour, colour == current));
        b->setAutoRaise(true);
        b->setToolTip(QStringLiteral("RGB(%1, %2, %3)")
                          .arg(GetRValue(colour))
                          .arg(GetGValue(colour))
                          .arg(GetBValue(colour)));
        connect(b, &QToolButton::clicked, this, [this, colour] { Choose(colour); });
        grid->addWidget(b, i / kColumns, i % kColumns);
    }
    layout->addLayout(grid);
    auto *other = new QToolButton(this);
    other->setObjectName(QString::number(kIdOther));
    other->setText(QStringLiteral("Other..."));
    other->setToolButtonStyle(Qt::ToolButtonTextOnly);
    other->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(other, &QToolButton::clicked, this, &CRichSelColourDlg::ChooseOther);
    layout->addWidget(other);
    adjustSize();
}

CRichSelColourDlg::~CRichSelColourDlg() = default;

void CRichSelColourDlg::Choose(ColorRef colour)
{
    if (m_done)
        return;
    m_done = true;
    const QPointer<CRichSelColourDlg> self(this);
    m_owner->ApplyColour(this, colour);
    if (self)
        Dismiss();
}

void CRichSelColourDlg::ChooseOther()
{
    ColorRef colour = m_current ? m_current : Rgb(0, 0, 0);
    const QPointer<CRichSelColourDlg> self(this);
    if (!CQkSglColourDlg::DoModal(m_owner, &colour)) {
        if (self)
            Dismiss();
        return;
    }
    if (self)
        Choose(colour);
}

void CRichSelColourDlg::Dismiss()
{
    m_done = true;
    close();
}

void CRichSelColourDlg::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_owner->OnPopupClosed(this);
}
