#include "diagram/ui/rtfmtpagetext.h"

#include "core/ui/utshell.h"
#include "model/ui/datarefdlg.h"
#include "prefs/measure.h"
#include "ui/comboptsize.h"
#include "ui/fontcombo.h"
#include "ui/sglcolourdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

class RtFmtTextSizeSink : public CUComboPtSizeSink
{
public:
    explicit RtFmtTextSizeSink(CRtFmtPageText *page) : m_page(page) {}
    void OnPtSizeChanged(CUComboPtSize *combo) override { m_page->ChooseSize(combo->GetSelectedSize()); }

private:
    CRtFmtPageText *m_page;
};

// A margin as typed: digits first (a point may lead), nothing negative.
bool RtFmtTextIsLength(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && (t[0].isDigit() || (t[0] == u'.' && t.size() > 1 && t[1].isDigit()));
}

} // namespace

CRtFmtPageText::CRtFmtPageText(CRtFmtTextValues &values, QWidget *parent) : QWidget(parent), m_v(values)
{
    setObjectName(QStringLiteral("CRtFmtPageText"));
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("text"));
    fontButton = new QPushButton(QStringLiteral("&Font..."), this);
    colourButton = new QPushButton(QStringLiteral("Colour"), this);
    insertButton = new QPushButton(QStringLiteral("<< Insert Data Ref"), this);
    faceCombo = new CUFontCombo(this);
    faceCombo->Fill(nullptr);
    sizeCombo = new CUComboPtSize(this);
    auto *sizeSink = new RtFmtTextSizeSink(this);
    sizeCombo->Fill(sizeSink, std::max(1, std::abs(m_v.font.lfHeight) / 5));
    connect(sizeCombo, &QObject::destroyed, sizeCombo, [sizeSink] { delete sizeSink; });
    alignCombo = new QComboBox(this);
    alignCombo->addItems({QStringLiteral("Left"), QStringLiteral("Centred"), QStringLiteral("Right"),
                          QStringLiteral("Justified")});
    wordWrapBox = new QCheckBox(QStringLiteral("&Word Wrap"), this);
    wordWrapBox->setTristate(true);

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(faceCombo, 1);
    fontRow->addWidget(sizeCombo);
    fontRow->addWidget(fontButton);
    fontRow->addWidget(colourButton);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Font:"), fontRow);
    form->addRow(QStringLiteral("&Alignment:"), alignCombo);
    form->addRow(QString(), wordWrapBox);

    auto *margins = new QGroupBox(QStringLiteral("Inner Margins"), this);
    auto *mform = new QFormLayout(margins);
    static const char *const kMarginNames[4] = {"&Top:", "&Left:", "&Bottom:", "&Right:"};
    for (int k = 0; k < 4; ++k) {
        marginEdits[k] = new QLineEdit(margins);
        mform->addRow(QString::fromLatin1(kMarginNames[k]), marginEdits[k]);
        connect(marginEdits[k], &QLineEdit::textEdited, this, [this, k] {
            m_marginEdited[k] = true;
            m_v.mixedMargin[k] = false;
        });
        connect(marginEdits[k], &QLineEdit::editingFinished, this, [this, k] {
            // Rewritten in the measure format once the field is left.
            if (m_marginEdited[k] && RtFmtTextIsLength(marginEdits[k]->text()))
                marginEdits[k]->setText(FormatMeasure(ParseMeasure(marginEdits[k]->text())));
        });
    }

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(textEdit, 1);
    auto *textButtons = new QVBoxLayout;
    textButtons->addWidget(insertButton);
    textButtons->addStretch(1);
    textRow->addLayout(textButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(textRow, 1);
    layout->addLayout(form);
    layout->addWidget(margins);

    connect(faceCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_showing && i >= 0)
            ChooseFace(faceCombo->itemText(i));
    });
    connect(alignCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_showing && i >= 0)
            ChooseAlignment(i);
    });
    connect(wordWrapBox, &QCheckBox::clicked, this, [this] {
        // From indeterminate a click gives unchecked; then it alternates.
        m_showing = true;
        if (m_v.mixedWordWrap)
            wordWrapBox->setCheckState(Qt::Unchecked);
        else if (wordWrapBox->checkState() == Qt::PartiallyChecked)
            wordWrapBox->setCheckState(Qt::Checked);
        m_showing = false;
        m_v.mixedWordWrap = false;
        m_v.wordWrap = wordWrapBox->checkState() == Qt::Checked;
    });
    connect(fontButton, &QPushButton::clicked, this, [this] {
        LogFont f = m_v.font;
        ColorRef c = m_v.colour;
        // The items keep their font height in twips; the chooser works in
        // tenths of a point.
        int tenths = std::max(1, std::abs(f.lfHeight) / 2);
        if (UtChooseFont(this, &f, &c, true, &tenths)) {
            f.lfHeight = std::max(1, tenths) * 2;
            m_v.font = f;
            m_v.mixedFont = false;
            if (c != m_v.colour || !m_v.mixedColour)
                ChooseColour(c);
            ShowValues();
        }
    });
    connect(insertButton, &QPushButton::clicked, this, [this] { InsertDataReference(); });
    connect(colourButton, &QPushButton::clicked, this, [this] {
        ColorRef c = m_v.colour;
        if (CQkSglColourDlg::DoModal(this, &c))
            ChooseColour(c);
    });
    ShowValues();
}

void CRtFmtPageText::PaintColour()
{
    QPixmap swatch(28, 14);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(m_v.mixedColour ? QBrush(Qt::NoBrush)
                               : QBrush(QColor(GetRValue(m_v.colour), GetGValue(m_v.colour), GetBValue(m_v.colour))));
    p.drawRect(0, 0, 27, 13);
    p.end();
    colourButton->setIcon(QIcon(swatch));
    colourButton->setIconSize(swatch.size());
    colourButton->setProperty("hollow", m_v.mixedColour);
}

void CRtFmtPageText::ShowValues()
{
    m_showing = true;
    if (m_v.scalableOnly) {
        // Only outline fonts ("Automatic" stays: the default face is one).
        const QSignalBlocker block(faceCombo);
        for (int i = faceCombo->count() - 1; i >= 1; --i)
            if (!(faceCombo->itemData(i).toInt() & CUFontCombo::kScalableBit))
                faceCombo->removeItem(i);
    }
    if (m_v.mixedText) {
        // Different texts are not shown; each item keeps its own.
        textEdit->setPlainText(QString());
        textEdit->setReadOnly(true);
        textEdit->hide();
    } else {
        textEdit->setPlainText(m_v.text);
    }
    insertButton->setEnabled(!m_v.mixedText);
    if (m_v.mixedFont) {
        faceCombo->setCurrentIndex(-1);
        sizeCombo->setCurrentIndex(-1);
    } else {
        faceCombo->SelectFace(m_v.font.lfFaceName);
        sizeCombo->SetSelectedSize(std::max(1, std::abs(m_v.font.lfHeight) / 5));
    }
    alignCombo->setCurrentIndex(m_v.mixedAlignment ? -1 : std::clamp(m_v.alignment, 0, 3));
    wordWrapBox->setCheckState(m_v.mixedWordWrap ? Qt::PartiallyChecked : m_v.wordWrap ? Qt::Checked : Qt::Unchecked);
    wordWrapBox->setVisible(!m_v.hideWordWrap);
    for (int k = 0; k < 4; ++k)
        marginEdits[k]->setText(m_v.mixedMargin[k] ? QString() : FormatMeasure(quint32(std::max(0, m_v.margins[k]))));
    PaintColour();
    m_showing = false;
}

bool CRtFmtPageText::ReadValues(QString *message)
{
    int margins[4];
    for (int k = 0; k < 4; ++k) {
        margins[k] = m_v.margins[k];
        if (m_v.mixedMargin[k])
            continue;
        if (!RtFmtTextIsLength(marginEdits[k]->text())) {
            if (message)
                *message = QStringLiteral("Please enter a length for each inner margin, such as %1.")
                               .arg(FormatMeasure(100));
            marginEdits[k]->setFocus();
            return false;
        }
        margins[k] = int(std::min<quint32>(ParseMeasure(marginEdits[k]->text()), 100000));
    }
    std::copy(margins, margins + 4, m_v.margins);
    if (!m_v.mixedText)
        m_v.text = textEdit->toPlainText();
    if (!m_v.mixedWordWrap)
        m_v.wordWrap = wordWrapBox->checkState() == Qt::Checked;
    m_v.alignment = alignCombo->currentIndex();
    return true;
}

void CRtFmtPageText::ChooseFace(const QString &face)
{
    if (m_v.mixedFont) {
        // A face alone for items of different fonts: the size shown (if any) goes with it.
        const int size = sizeCombo->GetSelectedSize();
        if (size > 0)
            m_v.font.lfHeight = size * 5;
    }
    m_v.font.lfFaceName = face.left(kLogFontFaceMax);
    m_v.mixedFont = false;
    ShowValues();
}

void CRtFmtPageText::ChooseSize(int quarterPoints)
{
    if (quarterPoints <= 0)
        return;
    m_v.font.lfHeight = quarterPoints * 5;   // twentieths of a point
    m_v.mixedFont = false;
    ShowValues();
}

void CRtFmtPageText::ChooseColour(quint32 colour)
{
    m_v.colour = colour;
    m_v.mixedColour = false;
    PaintColour();
}

void CRtFmtPageText::ChooseAlignment(int index)
{
    m_v.alignment = index;
    m_v.mixedAlignment = false;
    m_showing = true;
    alignCombo->setCurrentIndex(index);
    m_showing = false;
}

void CRtFmtPageText::InsertDataReference()
{
    if (m_v.mixedText)
        return;
    QString reference;
    if (pickReference) {
        reference = pickReference(this);
    } else {
        // Text items refer to any record kind (their base person's, the
        // diagram root's and their families).
        CDataRefDlg dlg(this, 0xFFFFFFFFu, CDataRefDlg::kModePick, nullptr, 2);
        if (dlg.exec() == QDialog::Accepted)
            reference = dlg.referenceText;
    }
    if (reference.isEmpty())
        return;
    textEdit->insertPlainText(reference);
    textEdit->setFocus();
}

void CRtFmtPageText::FocusText()
{
    if (m_v.mixedText || !textEdit->isVisible())
        return;
    textEdit->setFocus();
    QTextCursor cursor = textEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    textEdit->setTextCursor(cursor);
}

void CRtFmtPageText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the sheet has placed its own focus.
    QTimer::singleShot(0, this, [this] { FocusText(); });
}
