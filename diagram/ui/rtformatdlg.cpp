#include "diagram/ui/rtformatdlg.h"

#include "diagram/engine/rtlayer.h"
#include "diagram/ui/rtfmtpagetext.h"
#include "core/ui/messageservice.h"
#include "ui/comboptsize.h"
#include "ui/pensample.h"
#include "ui/sglcolourdlg.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sample line of the Line page.
class RtFmtLineSample : public QWidget
{
public:
    RtFmtLineSample(CRtFmtLineValues &v, QWidget *parent) : QWidget(parent), m_v(v) { setMinimumSize(120, 24); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        if (!m_v.mixedColour && !m_v.mixedWidth && !m_v.mixedStyle && m_v.lineStyle != 2)
            DrawPenWidthSample(p, rect().adjusted(6, 0, -6, 0), m_v.lineColour, m_v.lineWidth, m_v.lineStyle, false);
    }

private:
    CRtFmtLineValues &m_v;
};

class RtFmtWidthSink : public CUComboPtSizeSink
{
public:
    explicit RtFmtWidthSink(CRtFmtPageLine *page) : m_page(page) {}
    void OnPtSizeChanged(CUComboPtSize *combo) override { m_page->ChooseWidth(combo->GetSelectedSize()); }

private:
    CRtFmtPageLine *m_page;
};

} // namespace

// ---------------------------------------------------------------------------
// The sheet

CRtFormatDlg::CRtFormatDlg(std::vector<CRtLayer *> items, QWidget *parent, int startPage)
    : QDialog(parent), m_items(std::move(items))
{
    setWindowTitle(QStringLiteral("Format"));
    setObjectName(QStringLiteral("CRtFormatDlg"));
    m_tabs = new QTabWidget(this);
    bool image = false, line = false, text = false, shape = false, data = false;
    for (CRtLayer *item : m_items) {
        if (item->HasFormatPage(kFmtPageText)) {
            item->ExchangeTextPage(m_textValues, false);
            text = true;
        }
        if (item->HasFormatPage(kFmtPageImage)) {
            item->ExchangeImagePage(m_imageValues, false);
            image = true;
        }
        if (item->HasFormatPage(kFmtPageLine)) {
            item->ExchangeLinePage(m_lineValues, false);
            line = true;
        }
        if (item->HasFormatPage(kFmtPageShape)) {
            m_shapeValues.Gather(*item);
            shape = true;
        }
        if (item->HasFormatPage(kFmtPageData) && CRtFmtDataValues::HasData(*item)) {
            m_dataValues.Gather(*item);
            data = true;
        }
    }
    if (text) {
        m_text = new CRtFmtPageText(m_textValues, m_tabs);
        m_tabs->addTab(m_text, QStringLiteral("Text"));
    }
    if (image) {
        m_image = new CRtFmtPageImage(m_imageValues, m_tabs);
        m_tabs->addTab(m_image, QStringLiteral("Image"));
    }
    if (line) {
        m_line = new CRtFmtPageLine(m_lineValues, m_tabs);
        m_tabs->addTab(m_line, QStringLiteral("Line and Fill"));
    }
    if (shape) {
        m_shape = new CRtFmtPageShape(m_shapeValues, m_tabs);
        m_tabs->addTab(m_shape, QStringLiteral("Shape"));
    }
    if (data) {
        m_data = new CRtFmtPageData(m_dataValues, m_tabs);
        m_tabs->addTab(m_data, QStringLiteral("Data"));
    }
    if (startPage == kFmtPageText && m_text)
        m_tabs->setCurrentWidget(m_text);
    else if (startPage == kFmtPageImage && m_image)
        m_tabs->setCurrentWidget(m_image);
    else if (startPage == kFmtPageLine && m_line)
        m_tabs->setCurrentWidget(m_line);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { Apply(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

bool CRtFormatDlg::HasPage(int page) const
{
    return (page == kFmtPageText && m_text) || (page == kFmtPageImage && m_image) || (page == kFmtPageLine && m_line)
           || (page == kFmtPageShape && m_shape) || (page == kFmtPageData && m_data);
}

bool CRtFormatDlg::Apply()
{
    QString message;
    if (m_text && !m_text->ReadValues(&message)) {
        m_tabs->setCurrentWidget(m_text);
        UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
        return false;
    }
    if (m_image && !m_image->ReadValues(&message)) {
        m_tabs->setCurrentWidget(m_image);
        UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
        m_image->fadeEdit->setFocus();
        return false;
    }
    if (m_shape && !m_shape->ReadValues(&message)) {
        m_tabs->setCurrentWidget(m_shape);
        UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
        m_shape->rotationEdit->setFocus();
        return false;
    }
    if (m_data && !m_data->ReadValues(&message)) {
        m_tabs->setCurrentWidget(m_data);
        UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
        m_data->relationEdit->setFocus();
        return false;
    }
    for (CRtLayer *item : m_items) {
        if (m_data && item->HasFormatPage(kFmtPageData))
            m_dataValues.ApplyTo(*item);
        if (m_shape && item->HasFormatPage(kFmtPageShape))
            m_shapeValues.ApplyTo(*item);
        if (m_text && item->HasFormatPage(kFmtPageText))
            item->ExchangeTextPage(m_textValues, true);
        if (m_image && item->HasFormatPage(kFmtPageImage))
            item->ExchangeImagePage(m_imageValues, true);
        if (m_line && item->HasFormatPage(kFmtPageLine))
            item->ExchangeLinePage(m_lineValues, true);
    }
    if (onApplied)
        onApplied();
    return true;
}

void CRtFormatDlg::accept()
{
    if (Apply())
        QDialog::accept();
}

// ---------------------------------------------------------------------------
// Line and Fill

CRtFmtPageLine::CRtFmtPageLine(CRtFmtLineValues &values, QWidget *parent) : QWidget(parent), m_v(values)
{
    setObjectName(QStringLiteral("CRtFmtPageLine"));
    auto *lineBox = new QGroupBox(QStringLiteral("Line"), this);
    auto *lineForm = new QFormLayout(lineBox);
    widthCombo = new CUComboPtSize(lineBox);
    auto *sink = new RtFmtWidthSink(this);
    widthCombo->Fill(sink, m_v.lineWidth);
    connect(widthCombo, &QObject::destroyed, widthCombo, [sink] { delete sink; });
    lineColourButton = new QPushButton(lineBox);
    lineColourButton->setObjectName(QStringLiteral("lineColour"));
    styleCombo = new QComboBox(lineBox);
    styleCombo->addItems({QStringLiteral("Solid"), QStringLiteral("Dotted"), QStringLiteral("None")});
    sample = new RtFmtLineSample(m_v, lineBox);
    lineForm->addRow(QStringLiteral("&Width:"), widthCombo);
    lineForm->addRow(QStringLiteral("&Colour:"), lineColourButton);
    lineForm->addRow(QStringLiteral("&Style:"), styleCombo);
    lineForm->addRow(QString(), sample);

    auto *fillBox = new QGroupBox(QStringLiteral("Fill"), this);
    fillGroup = fillBox;
    auto *fillForm = new QFormLayout(fillBox);
    fillColourButton = new QPushButton(fillBox);
    fillColourButton->setObjectName(QStringLiteral("fillColour"));
    fillCombo = new QComboBox(fillBox);
    fillCombo->addItem(QStringLiteral("Solid"), 1);
    fillCombo->addItem(QStringLiteral("None"), 0);
    fillForm->addRow(QStringLiteral("C&olour:"), fillColourButton);
    fillForm->addRow(QStringLiteral("&Fill:"), fillCombo);
    fillBox->setVisible(m_v.hasFill);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lineBox);
    layout->addWidget(fillBox);
    layout->addStretch(1);

    connect(styleCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_showing && i >= 0)
            ChooseStyle(i);
    });
    connect(fillCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_showing && i >= 0)
            ChooseFill(fillCombo->itemData(i).toInt());
    });
    connect(lineColourButton, &QPushButton::clicked, this, [this] {
        ColorRef c = m_v.lineColour;
        if (CQkSglColourDlg::DoModal(this, &c))
            ChooseLineColour(c);
    });
    connect(fillColourButton, &QPushButton::clicked, this, [this] {
        ColorRef c = m_v.fillColour;
        if (CQkSglColourDlg::DoModal(this, &c))
            ChooseFillColour(c);
    });
    ShowValues();
}

void CRtFmtPageLine::PaintSwatch(QPushButton *button, quint32 colour, bool hollow)
{
    QPixmap swatch(40, 14);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour))));
    p.drawRect(0, 0, 39, 13);
    p.end();
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
    button->setProperty("hollow", hollow);
}

void CRtFmtPageLine::ShowValues()
{
    m_showing = true;
    const bool noLine = !m_v.mixedStyle && m_v.lineStyle == 2;
    if (m_v.mixedWidth || noLine)
        widthCombo->setCurrentIndex(-1);
    else
        widthCombo->SetSelectedSize(m_v.lineWidth);
    styleCombo->setCurrentIndex(m_v.mixedStyle ? -1 : std::clamp(m_v.lineStyle, 0, 2));
    PaintSwatch(lineColourButton, m_v.lineColour, noLine || m_v.mixedColour);
    PaintSwatch(fillColourButton, m_v.fillColour, m_v.mixedFillColour || (!m_v.mixedFill && !m_v.filled));
    fillCombo->setCurrentIndex(m_v.mixedFill ? -1 : fillCombo->findData(m_v.filled ? 1 : 0));
    m_showing = false;
    sample->update();
}

void CRtFmtPageLine::ChooseWidth(int quarterPoints)
{
    m_v.lineWidth = quarterPoints;
    m_v.mixedWidth = false;
    if (!m_v.mixedStyle && m_v.lineStyle == 2)
        ChooseStyle(0);
    ShowValues();
}

void CRtFmtPageLine::ChooseStyle(int style)
{
    m_v.lineStyle = style;
    m_v.mixedStyle = false;
    ShowValues();
}

void CRtFmtPageLine::ChooseLineColour(quint32 colour)
{
    m_v.lineColour = colour;
    m_v.mixedColour = false;
    if (!m_v.mixedStyle && m_v.lineStyle == 2)
        ChooseStyle(0);
    ShowValues();
}

void CRtFmtPageLine::ChooseFillColour(quint32 colour)
{
    m_v.fillColour = colour;
    m_v.mixedFillColour = false;
    if (m_v.mixedFill || !m_v.filled)
        ChooseFill(1);
    ShowValues();
}

void CRtFmtPageLine::ChooseFill(int filled)
{
    m_v.filled = filled ? 1 : 0;
    m_v.mixedFill = false;
    ShowValues();
}

// ---------------------------------------------------------------------------
// Image

CRtFmtPageImage::CRtFmtPageImage(CRtFmtImageValues &values, QWidget *parent) : QWidget(parent), m_v(values)
{
    setObjectName(QStringLiteral("CRtFmtPageImage"));
    auto *form = new QFormLayout(this);
    fadeEdit = new QLineEdit(this);
    fadeEdit->setObjectName(QStringLiteral("2332"));
    fadeEdit->setText(m_v.mixed ? QString() : QString::number(m_v.fade));
    fadeEdit->installEventFilter(this);
    // The up-down arrows beside the field (0 to 100).
    auto *spin = new QWidget(this);
    spin->setObjectName(QStringLiteral("2331"));
    auto *arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    fadeUp = new QToolButton(spin);
    fadeUp->setArrowType(Qt::UpArrow);
    fadeDown = new QToolButton(spin);
    fadeDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {fadeUp, fadeDown}) {
        b->setAutoRepeat(true);
        b->setFixedSize(18, 11);
        b->setFocusPolicy(Qt::NoFocus);
        arrows->addWidget(b);
    }
    connect(fadeUp, &QToolButton::clicked, this, [this] { StepFade(1); });
    connect(fadeDown, &QToolButton::clicked, this, [this] { StepFade(-1); });
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(fadeEdit);
    row->addWidget(spin);
    row->addStretch(1);
    // A label with its buddy, so that its mnemonic works beside a row.
    auto *label = new QLabel(QStringLiteral("&Fade Image (%):"), this);
    label->setBuddy(fadeEdit);
    form->addRow(label, row);
    connect(fadeEdit, &QLineEdit::textEdited, this, [this] { m_v.mixed = false; });
}

void CRtFmtPageImage::StepFade(int delta)
{
    bool ok = false;
    const int shown = fadeEdit->text().trimmed().toInt(&ok);
    const int fade = ok ? std::clamp(shown, 0, 100) : 0;
    fadeEdit->setText(QString::number(std::clamp(fade + delta, 0, 100)));
    m_v.mixed = false;
}

bool CRtFmtPageImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fadeEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepFade(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CRtFmtPageImage::ReadValues(QString *message)
{
    if (m_v.mixed)
        return true;   // left blank: each picture keeps its own
    bool ok = false;
    const int fade = fadeEdit->text().trimmed().toInt(&ok);
    if (!ok || fade < 0 || fade > 100) {
        *message = QStringLiteral("Please enter a fade between 0 and 100 percent.");
        return false;
    }
    m_v.fade = fade;
    return true;
}
