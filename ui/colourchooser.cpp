#include "ui/colourchooser.h"

#include "core/utstring.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/syscolour.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

bool g_chooserOpen = false;

// The sample of the selected item's colour (button face when transparent).
class CColourSample : public QWidget
{
public:
    explicit CColourSample(QWidget *parent) : QWidget(parent) {}
    QColor colour;
    bool transparent = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), transparent ? UtGetSysQColor(SysBtnFace) : colour);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QIcon swatchIcon(const ColourChooserItem &item, int rowHeight)
{
    const int w = 2 * rowHeight;
    QPixmap pixmap(w, rowHeight);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::black);
    p.setBrush(item.transparent ? QBrush(Qt::NoBrush) : QBrush(ColorRefToQColor(item.colour)));
    const QRectF r(1.5, 1.5, w - 3, rowHeight - 4);
    const qreal radius = r.height() / 4.0;
    p.drawRoundedRect(r, radius, radius);
    return QIcon(pixmap);
}

} // namespace

CColourChooserDlg::CColourChooserDlg(QWidget *parent, ColourChooserItem *items, int count, CColSink *sink,
                                     bool showSaveOptions, bool saveOptions)
    : QDialog(parent), m_items(items), m_count(count), m_sink(sink), m_us(Prefs::language == 1)
{
    setObjectName(m_us ? QStringLiteral("556") : QStringLiteral("115"));
    setWindowTitle(m_us ? QStringLiteral("Colors") : QStringLiteral("Colours"));
    auto fix = [this](const QString &text) {
        QString t = text;
        if (m_us)
            UtToAmericanSpelling(t);
        return t;
    };

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("729"));
    const int rowHeight = std::max(13, fontMetrics().height());
    m_list->setIconSize(QSize(2 * rowHeight, rowHeight));
    for (int i = 0; i < m_count; ++i)
        m_list->addItem(new QListWidgetItem(swatchIcon(m_items[i], rowHeight), fix(m_items[i].name)));
    // Wide enough for the longest name beside its swatch, with the scroll
    // bar shown, at any text size.
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i)
        widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(m_list->item(i)->text()));
    m_list->setMinimumWidth(widest + m_list->iconSize().width() + 16 + 2 * m_list->frameWidth() +
                            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list));

    m_colourLabel = new QLabel(fix(QStringLiteral("Colour:")), this);
    m_colourLabel->setObjectName(QStringLiteral("1351"));
    auto *sample = new CColourSample(this);
    sample->setObjectName(QStringLiteral("1349"));
    sample->setMinimumSize(60, 24);
    m_sample = sample;
    auto *select = new QPushButton(QStringLiteral("<< &Select"), this);
    select->setObjectName(QStringLiteral("1"));
    m_transparent = new QCheckBox(QStringLiteral("Transparent"), this);
    m_transparent->setObjectName(QStringLiteral("1350"));
    m_saveCustom = new QCheckBox(fix(QStringLiteral("&Save Custom Colours")), this);
    m_saveCustom->setObjectName(QStringLiteral("731"));
    m_saveCustom->setChecked(true);
    auto *restore = new QPushButton(QStringLiteral("&Restore Defaults"), this);
    restore->setObjectName(QStringLiteral("732"));
    restore->setVisible(m_sink != nullptr);
    m_saveOptions = new QCheckBox(QStringLiteral("Save Options"), this);
    m_saveOptions->setObjectName(QStringLiteral("1389"));
    m_saveOptions->setVisible(showSaveOptions);
    m_saveOptions->setChecked(showSaveOptions && saveOptions);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("730"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto *customPane = new QPushButton(fix(QStringLiteral("&Custom Colours >>")), this);
    customPane->setObjectName(QStringLiteral("719"));
    auto *addCustom = new QPushButton(fix(QStringLiteral("&Add to Custom Colours")), this);
    addCustom->setObjectName(QStringLiteral("712"));

    m_picker = new QColorDialog(this);
    m_picker->setObjectName(QStringLiteral("picker"));
    m_picker->setWindowFlags(Qt::Widget);
    m_picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);

    auto *left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    auto *sampleRow = new QHBoxLayout;
    sampleRow->addWidget(m_colourLabel);
    sampleRow->addWidget(m_sample, 1);
    left->addLayout(sampleRow);
    left->addWidget(m_transparent);
    left->addWidget(select);
    left->addWidget(m_saveCustom);
    left->addWidget(restore);
    left->addWidget(m_saveOptions);
    auto *right = new QVBoxLayout;
    right->addWidget(m_picker, 1);
    auto *customRow = new QHBoxLayout;
    customRow->addWidget(customPane);
    customRow->addWidget(addCustom);
    customRow->addStretch(1);
    right->addLayout(customRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 0);
    top->addLayout(right, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { refreshItemState(); });
    connect(select, &QPushButton::clicked, this, [this] { onSelect(); });
    connect(m_transparent, &QCheckBox::toggled, this, [this](bool on) { onTransparent(on); });
    connect(restore, &QPushButton::clicked, this, [this] { onRestoreDefaults(); });
    connect(customPane, &QPushButton::clicked, this, [this] { refreshItemState(); });
    connect(addCustom, &QPushButton::clicked, this, [this] {
        QColorDialog::setCustomColor(m_nextCustom, m_picker->currentColor());
        m_nextCustom = (m_nextCustom + 1) % kCustomColourCount;
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (m_count > 0)
        m_list->setCurrentRow(0);
    refreshItemState();
}

bool CColourChooserDlg::SaveCustomColours() const { return m_saveCustom->isChecked(); }
bool CColourChooserDlg::SaveOptions() const { return m_saveOptions->isChecked(); }
int CColourChooserDlg::CurrentItem() const { return m_list->currentRow(); }

ColorRef CColourChooserDlg::PickerColour() const
{
    return ColorRefFromQColor(m_picker->currentColor());
}

void CColourChooserDlg::SetPickerColour(ColorRef colour)
{
    m_picker->setCurrentColor(ColorRefToQColor(colour));
}

void CColourChooserDlg::refreshItemState()
{
    const int row = m_list->currentRow();
    auto *sample = static_cast<CColourSample *>(m_sample);
    if (row < 0 || row >= m_count) {
        m_transparent->setEnabled(false);
        return;
    }
    const ColourChooserItem &item = m_items[row];
    m_picker->setCurrentColor(ColorRefToQColor(item.colour));
    sample->colour = ColorRefToQColor(item.colour);
    sample->transparent = item.transparent;
    sample->update();
    {
        const QSignalBlocker block(m_transparent);
        m_transparent->setChecked(item.transparent);
    }
    m_transparent->setEnabled(item.mayBeTransparent);
    m_transparent->setText(item.mayBeTransparent && item.systemWording
                               ? (m_us ? QStringLiteral("Use System Color") : QStringLiteral("Use System Colour"))
                               : QStringLiteral("Transparent"));
    m_colourLabel->setEnabled(!item.transparent);
}

void CColourChooserDlg::redrawItem(int row)
{
    if (row < 0 || row >= m_count)
        return;
    const int rowHeight = m_list->iconSize().height();
    m_list->item(row)->setIcon(swatchIcon(m_items[row], rowHeight));
}

void CColourChooserDlg::tellSink()
{
    if (m_sink)
        m_sink->OnColoursChanged(m_items, m_count);
}

void CColourChooserDlg::onSelect()
{
    const int row = m_list->currentRow();
    if (row >= 0 && row < m_count) {
        m_items[row].colour = PickerColour();
        m_items[row].transparent = false;
    }
    refreshItemState();
    redrawItem(row);
    tellSink();
}

void CColourChooserDlg::onTransparent(bool on)
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_count)
        return;
    m_items[row].transparent = on;
    refreshItemState();
    redrawItem(row);
    tellSink();
}

void CColourChooserDlg::onRestoreDefaults()
{
    if (m_sink)
        m_sink->OnRestoreDefaults(m_items, m_count);
    for (int i = 0; i < m_count; ++i)
        redrawItem(i);
    refreshItemState();
    tellSink();
}

bool DoChooseColour(QWidget *owner, ColourChooserItem *items, int count, CColSink *sink, bool showSaveOptions,
                    bool *saveOptions)
{
    if (count <= 0 || !items || g_chooserOpen)
        return false;
    const std::vector<ColourChooserItem> copy(items, items + count);
    ColorRef *custom = Col_CustomColours();
    const std::vector<ColorRef> savedCustom(custom, custom + kCustomColourCount);
    for (int i = 0; i < kCustomColourCount; ++i)
        QColorDialog::setCustomColor(i, ColorRefToQColor(custom[i]));

    g_chooserOpen = true;
    CColourChooserDlg dialog(owner, items, count, sink, showSaveOptions, saveOptions && *saveOptions);
    const bool ok = dialog.exec() == QDialog::Accepted;
    g_chooserOpen = false;

    if (ok) {
        if (dialog.SaveCustomColours()) {
            for (int i = 0; i < kCustomColourCount; ++i)
                custom[i] = ColorRefFromQColor(QColorDialog::customColor(i));
            Col_SaveCustomColours();
        } else {
            std::copy(savedCustom.begin(), savedCustom.end(), custom);
        }
        MarkSchemeBrushesStale();
        if (saveOptions)
            *saveOptions = dialog.SaveOptions();
        return true;
    }
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        if (items[i].colour != copy[i].colour || items[i].transparent != copy[i].transparent)
            changed = true;
        items[i] = copy[i];
    }
    std::copy(savedCustom.begin(), savedCustom.end(), custom);
    for (int i = 0; i < kCustomColourCount; ++i)
        QColorDialog::setCustomColor(i, ColorRefToQColor(custom[i]));
    if (changed && sink)
        sink->OnColoursChanged(items, count);
    return false;
}
