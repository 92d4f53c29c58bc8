#include "diagram/ui/rtfmtpageshape.h"

#include "diagram/engine/rtlayer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

void CRtFmtShapeValues::Gather(const CRtLayer &item)
{
    if (!filled) {
        rotation = item.rotation;
        lockAspect = item.lockAspect;
        lockPosition = item.lockPosition;
        filled = true;
        return;
    }
    mixedRotation = mixedRotation || rotation != item.rotation;
    mixedAspect = mixedAspect || lockAspect != item.lockAspect;
    mixedPosition = mixedPosition || lockPosition != item.lockPosition;
}

void CRtFmtShapeValues::ApplyTo(CRtLayer &item) const
{
    if (!mixedRotation)
        item.rotation = rotation;
    if (!mixedAspect)
        item.lockAspect = lockAspect;
    if (!mixedPosition)
        item.lockPosition = lockPosition;
}

CRtFmtPageShape::CRtFmtPageShape(CRtFmtShapeValues &values, QWidget *parent) : QWidget(parent), m_v(values)
{
    setObjectName(QStringLiteral("CRtFmtPageShape"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    rotationEdit = new QLineEdit(this);
    rotationEdit->setObjectName(QStringLiteral("2572"));
    rotationEdit->installEventFilter(this);
    // The up-down arrows beside the field (0 to 360).
    auto *spin = new QWidget(this);
    spin->setObjectName(QStringLiteral("1739"));
    auto *arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    rotationUp = new QToolButton(spin);
    rotationUp->setArrowType(Qt::UpArrow);
    rotationDown = new QToolButton(spin);
    rotationDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {rotationUp, rotationDown}) {
        b->setAutoRepeat(true);
        b->setFixedSize(18, 11);
        b->setFocusPolicy(Qt::NoFocus);
        arrows->addWidget(b);
    }
    connect(rotationUp, &QToolButton::clicked, this, [this] { StepRotation(1); });
    connect(rotationDown, &QToolButton::clicked, this, [this] { StepRotation(-1); });
    auto *rotationRow = new QHBoxLayout;
    rotationRow->setSpacing(0);
    rotationRow->addWidget(rotationEdit);
    rotationRow->addWidget(spin);
    form->addRow(QStringLiteral("Rotation (0-360\u00b0):"), rotationRow);
    layout->addLayout(form);
    aspectCheck = new QCheckBox(QStringLiteral("Lock &aspect ratio"), this);
    positionCheck = new QCheckBox(QStringLiteral("Lock position (prevents moving and resizing)"), this);
    for (QCheckBox *c : {aspectCheck, positionCheck})
        layout->addWidget(c);
    layout->addStretch();
    ShowValues();
    connect(rotationEdit, &QLineEdit::textEdited, this, [this] {
        if (m_initialised)
            m_v.mixedRotation = false;
    });
    for (QCheckBox *c : {aspectCheck, positionCheck})
        connect(c, &QCheckBox::clicked, this, [this, c] {
            if (!m_initialised)
                return;
            // An indeterminate box turns unchecked at the first click.
            bool &mixed = c == aspectCheck ? m_v.mixedAspect : m_v.mixedPosition;
            if (mixed) {
                c->setTristate(false);
                c->setCheckState(Qt::Unchecked);
                mixed = false;
            }
        });
    m_initialised = true;
}

void CRtFmtPageShape::StepRotation(int delta)
{
    bool ok = false;
    const double shown = rotationEdit->text().trimmed().toDouble(&ok);
    const int degrees = ok && std::isfinite(shown) ? int(std::clamp(shown, 0.0, 360.0)) : 0;
    rotationEdit->setText(QString::number(std::clamp(degrees + delta, 0, 360)));
    if (m_initialised)
        m_v.mixedRotation = false;
}

bool CRtFmtPageShape::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rotationEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepRotation(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CRtFmtPageShape::ShowValues()
{
    rotationEdit->setText(m_v.mixedRotation ? QString() : QString::number(m_v.rotation / 10.0));
    aspectCheck->setTristate(m_v.mixedAspect);
    positionCheck->setTristate(m_v.mixedPosition);
    aspectCheck->setCheckState(m_v.mixedAspect ? Qt::PartiallyChecked : m_v.lockAspect ? Qt::Checked : Qt::Unchecked);
    positionCheck->setCheckState(m_v.mixedPosition   ? Qt::PartiallyChecked
                                 : m_v.lockPosition ? Qt::Checked
                                                    : Qt::Unchecked);
}

int CRtFmtPageShape::ParseRotation(const QString &text)
{
    bool ok = false;
    const double degrees = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(degrees) || degrees < 0 || degrees > 360)
        return -1;
    // Tenths, truncated (a hair added against binary fractions such as 45.56).
    return int(degrees * 10 + 1e-6) % 3600;
}

bool CRtFmtPageShape::ReadValues(QString *message)
{
    if (!m_v.mixedRotation) {
        const int tenths = ParseRotation(rotationEdit->text());
        if (tenths < 0) {
            if (message)
                *message = QStringLiteral("Please enter a number between 0 and 360.");
            return false;
        }
        m_v.rotation = tenths;
    }
    if (!m_v.mixedAspect)
        m_v.lockAspect = aspectCheck->checkState() == Qt::Checked;
    if (!m_v.mixedPosition)
        m_v.lockPosition = positionCheck->checkState() == Qt::Checked;
    return true;
}
