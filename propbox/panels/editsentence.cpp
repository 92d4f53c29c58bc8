#include "propbox/panels/editsentence.h"

#include "propbox/datactl.h"
#include "ui/colours.h"

#include <QFocusEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QtMath>

#include <algorithm>

namespace {

// Brush rows of the colour scheme: row 5 tints a generated sentence, row 0
// is the disabled background.
constexpr int kGeneratedBrushRow = 5;
constexpr int kDisabledBrushRow = 0;

}   // namespace

CQkEditSentence::CQkEditSentence(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QK_SentenceCtl"));
    setFocusPolicy(Qt::TabFocus);
    m_edit = new CQkEditMulti(this);
    m_edit->setObjectName(QStringLiteral("sentenceEdit"));
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->SetMargins(2, 0, 2, 0);
    m_edit->owner = this;
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("sentenceMenuButton"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setToolTip(tr("Sentence options"));
    setFocusProxy(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText && sink)
            sink->OnSentenceChanged(this);
    });
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (sink)
            sink->OnSentenceButton(this);
    });
    ApplyColours();
    LayoutChildren();
}

QString CQkEditSentence::Text() const
{
    return m_edit->toPlainText();
}

void CQkEditSentence::SetText(const QString &text)
{
    if (m_edit->toPlainText() == text)
        return;
    m_settingText = true;
    m_edit->setPlainText(text);
    m_edit->document()->setModified(false);
    m_settingText = false;
}

void CQkEditSentence::SetOwnLook(bool own)
{
    if (own == m_ownLook)
        return;
    m_ownLook = own;
    ApplyColours();
}

void CQkEditSentence::EnableAll(bool enable)
{
    setEnabled(enable);
    m_edit->setEnabled(enable);
    m_button->setEnabled(enable);
    ApplyColours();
}

QColor CQkEditSentence::EditBackground(bool enabled) const
{
    if (!enabled)
        return GetSchemeBrush(kDisabledBrushRow).color();
    return m_ownLook ? palette().color(QPalette::Base) : GetSchemeBrush(kGeneratedBrushRow).color();
}

int CQkEditSentence::HeightForLines(int lines) const
{
    // One line as the edit lays it out: leading included, in whole pixels
    // (the font's rounded line spacing can be a pixel short of it).
    QTextLayout probe(QStringLiteral("Xg"), m_edit->document()->defaultFont());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1000);
    probe.endLayout();
    const qreal lineHeight = std::max<qreal>(line.height(), QFontMetrics(m_edit->font()).lineSpacing());
    // The edit drops its scroll range only when its viewport has the
    // document margin on each side of the lines and one pixel more.
    const qreal margin = m_edit->document()->documentMargin();
    return 2 + m_edit->marginTop + m_edit->marginBottom + qCeil(2 * margin + lines * lineHeight) + 1;
}

void CQkEditSentence::ApplyColours()
{
    m_edit->enabledColour = ColorRefFromQColor(EditBackground(true));
    m_edit->disabledColour = ColorRefFromQColor(EditBackground(false));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Active, QPalette::Base, EditBackground(true));
    pal.setColor(QPalette::Inactive, QPalette::Base, EditBackground(true));
    pal.setColor(QPalette::Disabled, QPalette::Base, EditBackground(false));
    m_edit->setPalette(pal);
    m_edit->update();
    m_edit->viewport()->update();
}

void CQkEditSentence::LayoutChildren()
{
    // One pixel of frame on each side; the button takes a narrow strip at
    // the right and the edit keeps at least its smallest width, so a very
    // narrow control pushes the button past its right edge.
    const QRect client = rect().adjusted(1, 1, -1, -1);
    const int buttonWidth = GetDataCtlButtonSize(true);
    const int editRight = std::max(client.right() + 1 - buttonWidth, client.left() + GetDataCtlMinEditWidth());
    m_edit->setGeometry(client.left(), client.top(), editRight - client.left(), client.height());
    m_button->setGeometry(editRight, client.top(), buttonWidth, client.height());
}

void CQkEditSentence::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

void CQkEditSentence::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_edit->setFocus(event->reason());
}

void CQkEditSentence::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CQkEditSentence::OnEditFocusGained(CQkEditMulti *)
{
    if (sink)
        sink->OnSentenceBeginEdit(this);
}

void CQkEditSentence::OnEditFocusLost(CQkEditMulti *)
{
    if (sink)
        sink->OnSentenceCommit(this);
}
