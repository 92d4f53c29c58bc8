#include "diagram/ui/boxfeaturesdlg.h"

#include "core/geometry.h"
#include "core/ui/messageservice.h"
#include "prefs/measure.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/comboptsize.h"
#include "ui/sglcolourdlg.h"
#include "ui/thumbnailviewerdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

const char *const kShapes[] = {"Rectangle", "Rounded Corners", "Bevelled Corners", "One Step Corners",
                               "Two Step Corners", "<no box>"};
const char *const kShadows[] = {"Bottom-Left", "Bottom-Right", "Top-Left", "Top-Right", "Top and Bottom",
                                "Left and Right", "All around", "<no shadow>"};
const char *const kIndents[] = {"None", "Half Corner", "Full Corner"};
const char *const kPreferences[] = {"None", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};
const char *const kGroupTitles[] = {"Text Colour", "Box Fill", "Box Line", "Box Shape", "Box Shadow", "Icon"};
constexpr int kMinIconDpi = 50;

ColorRef ToColorRef(QRgb c)
{
    return Rgb(qRed(c), qGreen(c), qBlue(c));
}

QRgb FromColorRef(ColorRef c)
{
    return qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// The leading number of a text (white space skipped, a sign allowed); 0 without one.
int LeadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    qint64 value = 0;
    for (; i < t.size() && t[i].isDigit() && value < 100000000; ++i)
        value = value * 10 + t[i].digitValue();
    return int(negative ? -value : value);
}

void FillList(QComboBox *combo, const char *const *texts, int count)
{
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::fromLatin1(texts[i]));
}

void Show(QWidget *w, bool on)
{
    w->setVisible(on);
    w->setEnabled(on);
}

// A picture that is not a drawing shows at its size for the icon's dots per
// inch (at least 50), made transparent on the colour of its first pixel.
QImage ScaledIconImage(QImage image, int iconDpi, int screenDpi)
{
    const int dpi = std::max(kMinIconDpi, iconDpi);
    const QSize size(std::max(1, image.width() * screenDpi / dpi), std::max(1, image.height() * screenDpi / dpi));
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect FittedRect(QSize size, const QRect &frame)
{
    if (size.width() > frame.width() || size.height() > frame.height())
        size.scale(frame.size(), Qt::KeepAspectRatio);
    return QRect(frame.left() + (frame.width() - size.width()) / 2, frame.top() + (frame.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

// The icon preview of the Icon group: the icon as it will look, or why not.
class CBoxFeaturesDlg::IconPreview : public QFrame
{
public:
    explicit IconPreview(CBoxFeaturesDlg *dlg, QWidget *parent) : QFrame(parent), m_dlg(dlg)
    {
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(64, 48);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        if (!m_dlg->GroupCheck(kFeatIcon)->isChecked())
            return;
        QPainter p(this);
        const QRect frame = contentsRect().adjusted(2, 2, -2, -2);
        const QString path = m_dlg->m_features.GetIconPath();
        const QString text = CBoxFeaturesDlg::IconPreviewText(path);
        if (!text.isEmpty()) {
            p.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       fontMetrics().elidedText(text, Qt::ElideRight, frame.width()));
            return;
        }
        // A drawing or a PNG fits the frame; another picture shows at its
        // size for the icon's resolution. Anything unreadable draws nothing.
        if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive)) {
            QSvgRenderer svg(path);
            if (!svg.isValid())
                return;
            QSize size = svg.defaultSize().isEmpty() ? frame.size() : svg.defaultSize();
            size.scale(frame.size(), Qt::KeepAspectRatio);
            svg.render(&p, FittedRect(size, frame));
            return;
        }
        QImageReader reader(path);
        const bool png = reader.format() == "png";
        QImage image = reader.read();
        if (image.isNull())
            return;
        if (png) {
            QSize size = image.size();
            size.scale(frame.size(), Qt::KeepAspectRatio);
            p.drawImage(FittedRect(size, frame), image);
            return;
        }
        image = ScaledIconImage(image, m_dlg->m_features.iconDpi, logicalDpiY());
        p.drawImage(FittedRect(image.size(), frame), image);
    }

private:
    CBoxFeaturesDlg *m_dlg;
};

QWidget *CBoxFeaturesDlg::IconPreviewWidget() const
{
    return m_iconPreview;
}

QString CBoxFeaturesDlg::IconPreviewText(const QString &fullPath)
{
    if (fullPath.isEmpty())
        return QStringLiteral("No Icon");
    if (!QFileInfo::exists(fullPath))
        return QStringLiteral("File Not Found");
    return QString();
}

class CBoxFeaturesDlg::SizeSink : public CUComboPtSizeSink
{
public:
    explicit SizeSink(CBoxFeaturesDlg *dlg) : m_dlg(dlg) {}
    void OnPtSizeChanged(CUComboPtSize *combo) override
    {
        m_dlg->m_features.lineWidth = combo->GetSelectedSize();
        m_dlg->update();
    }

private:
    CBoxFeaturesDlg *m_dlg;
};

CBoxFeaturesDlg::CBoxFeaturesDlg(QWidget *parent) : QDialog(parent), m_sizeSink(std::make_unique<SizeSink>(this))
{
    setObjectName(QStringLiteral("476"));
    setProperty("templateId", 476);   // its help page
    setWindowTitle(QStringLiteral("Box Features"));
    Build();
}

CBoxFeaturesDlg::~CBoxFeaturesDlg() = default;

void CBoxFeaturesDlg::Build()
{
    auto *grid = new QGridLayout;
    auto makeGroup = [this](int feature) {
        auto *box = new QGroupBox(this);
        m_groups[size_t(feature)] = box;
        m_checks[size_t(feature)] = new QCheckBox(QString::fromLatin1(kGroupTitles[feature]), box);
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(m_checks[size_t(feature)]);
        connect(m_checks[size_t(feature)], &QCheckBox::clicked, this, [this, feature] { OnGroupClicked(feature); });
        return layout;
    };
    auto colourButton = [this](int which, QWidget *parent) {
        auto *b = new QPushButton(parent);
        b->setFixedWidth(48);
        m_colourButtons[size_t(which)] = b;
        connect(b, &QPushButton::clicked, this, [this, which] { ChooseColour(which); });
        return b;
    };

    QVBoxLayout *text = makeGroup(kFeatTextColour);
    text->addWidget(colourButton(0, m_groups[kFeatTextColour]));
    auto *note = new QLabel(QStringLiteral("You can only set the text colour for text items that allow this.  "
                                           "See Help for more details."),
                            m_groups[kFeatTextColour]);
    note->setWordWrap(true);
    text->addWidget(note);

    QVBoxLayout *fill = makeGroup(kFeatFill);
    auto *fillRow = new QHBoxLayout;
    fillRow->addWidget(colourButton(1, m_groups[kFeatFill]));
    m_orLabel = new QLabel(QStringLiteral("or..."), m_groups[kFeatFill]);
    m_noFill = new QCheckBox(QStringLiteral("No Fill"), m_groups[kFeatFill]);
    fillRow->addWidget(m_orLabel);
    fillRow->addWidget(m_noFill);
    fill->addLayout(fillRow);
    connect(m_noFill, &QCheckBox::clicked, this, [this](bool on) {
        m_features.noFill = on;
        ShowColours();
    });

    QVBoxLayout *line = makeGroup(kFeatLine);
    auto *lineRow = new QHBoxLayout;
    m_lineSize = new CUComboPtSize(m_groups[kFeatLine]);
    m_lineSize->setObjectName(QStringLiteral("1703"));
    lineRow->addWidget(m_lineSize);
    lineRow->addWidget(colourButton(2, m_groups[kFeatLine]));
    m_lineType = new QComboBox(m_groups[kFeatLine]);
    m_lineType->addItems({QStringLiteral("Solid"), QStringLiteral("Dotted")});
    lineRow->addWidget(m_lineType);
    line->addLayout(lineRow);
    m_lineSample = new QWidget(m_groups[kFeatLine]);
    m_lineSample->setFixedHeight(16);
    line->addWidget(m_lineSample);
    connect(m_lineType, &QComboBox::activated, this, [this](int i) {
        m_features.lineType = i;
        update();
    });

    QVBoxLayout *shape = makeGroup(kFeatShape);
    auto *shapeGrid = new QGridLayout;
    m_shape = new QComboBox(m_groups[kFeatShape]);
    FillList(m_shape, kShapes, 6);
    m_cornerLabel = new QLabel(QStringLiteral("Corner Size:"), m_groups[kFeatShape]);
    m_cornerSize = new QLineEdit(m_groups[kFeatShape]);
    m_indentXLabel = new QLabel(QStringLiteral("Text Area Indent (side):"), m_groups[kFeatShape]);
    m_indentX = new QComboBox(m_groups[kFeatShape]);
    FillList(m_indentX, kIndents, 3);
    m_indentYLabel = new QLabel(QStringLiteral("Text Area Indent (top):"), m_groups[kFeatShape]);
    m_indentY = new QComboBox(m_groups[kFeatShape]);
    FillList(m_indentY, kIndents, 3);
    shapeGrid->addWidget(m_shape, 0, 0, 1, 2);
    shapeGrid->addWidget(m_cornerLabel, 1, 0);
    shapeGrid->addWidget(m_cornerSize, 1, 1);
    shapeGrid->addWidget(m_indentXLabel, 2, 0);
    shapeGrid->addWidget(m_indentX, 2, 1);
    shapeGrid->addWidget(m_indentYLabel, 3, 0);
    shapeGrid->addWidget(m_indentY, 3, 1);
    shape->addLayout(shapeGrid);
    connect(m_shape, &QComboBox::activated, this, [this] { UpdateControls(); });

    QVBoxLayout *shadow = makeGroup(kFeatShadow);
    m_shadow = new QComboBox(m_groups[kFeatShadow]);
    FillList(m_shadow, kShadows, 8);
    shadow->addWidget(m_shadow);
    auto *shadowRow = new QHBoxLayout;
    m_shadowSizeLabel = new QLabel(QStringLiteral("Size:"), m_groups[kFeatShadow]);
    m_shadowSize = new QLineEdit(m_groups[kFeatShadow]);
    shadowRow->addWidget(m_shadowSizeLabel);
    shadowRow->addWidget(m_shadowSize);
    shadowRow->addWidget(colourButton(3, m_groups[kFeatShadow]));
    shadow->addLayout(shadowRow);
    m_shadowSample = new QWidget(m_groups[kFeatShadow]);
    m_shadowSample->setFixedHeight(16);
    shadow->addWidget(m_shadowSample);
    connect(m_shadow, &QComboBox::activated, this, [this] { UpdateControls(); });
    // Leaving a length field shows its value again as read.
    for (QLineEdit *edit : {m_cornerSize, m_shadowSize})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (Save())
                Prepare();
            update();
        });

    QVBoxLayout *icon = makeGroup(kFeatIcon);
    m_iconGroup = m_groups[kFeatIcon];
    m_iconPreview = new IconPreview(this, m_iconGroup);
    m_iconPreview->setObjectName(QStringLiteral("2102"));
    m_iconSelect = new QPushButton(QStringLiteral("<< Select"), m_iconGroup);
    m_iconSizeLabel = new QLabel(QStringLiteral("Size:"), m_iconGroup);
    m_iconSize = new QComboBox(m_iconGroup);
    m_iconSize->setEditable(true);
    m_iconSize->addItems({QStringLiteral("Default"), QStringLiteral("100 dpi"), QStringLiteral("150 dpi"),
                          QStringLiteral("200 dpi"), QStringLiteral("250 dpi"), QStringLiteral("300 dpi")});
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(m_iconPreview, 1);
    iconRow->addWidget(m_iconSelect);
    icon->addLayout(iconRow);
    auto *iconSizeRow = new QHBoxLayout;
    iconSizeRow->addWidget(m_iconSizeLabel);
    iconSizeRow->addWidget(m_iconSize);
    icon->addLayout(iconSizeRow);
    // A size chosen from the list takes effect at once; one typed when the
    // field is left.
    connect(m_iconSize, &QComboBox::activated, this, [this] {
        const QString dpi = m_iconSize->currentText().trimmed();
        m_features.iconDpi = dpi == QLatin1String("Default") ? 250 : LeadingNumber(dpi);
        m_iconPreview->update();
    });
    connect(m_iconSize->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (Save())
            Prepare();
        m_iconPreview->update();
    });
    connect(m_iconSelect, &QPushButton::clicked, this, [this] {
        // The picture chooser on the shared icons folder, at the current icon.
        CUThumbnailViewerDlg chooser(GetDiagramSettingsSink().IconsFolder(), m_features.GetIconPath(), this);
        if (RunRecordDialog(&chooser) == QDialog::Accepted && !chooser.SelectedPath().isEmpty())
            SetIconPath(chooser.SelectedPath());
    });

    // Override mode's Picture group, where the Icon group stands.
    m_pictureGroup = new QGroupBox(this);
    auto *picture = new QVBoxLayout(m_pictureGroup);
    m_pictureCheck = new QCheckBox(QStringLiteral("Picture"), m_pictureGroup);
    picture->addWidget(m_pictureCheck);
    auto *prefRow = new QHBoxLayout;
    m_preferenceLabel = new QLabel(QStringLiteral("Preference:"), m_pictureGroup);
    m_preference = new QComboBox(m_pictureGroup);
    m_preference->setEditable(true);
    FillList(m_preference, kPreferences, 11);
    prefRow->addWidget(m_preferenceLabel);
    prefRow->addWidget(m_preference);
    picture->addLayout(prefRow);
    m_silhouetteCheck = new QCheckBox(QStringLiteral("Show silhouette if none (m/f only)"), m_pictureGroup);
    picture->addWidget(m_silhouetteCheck);
    m_preventCheck = new QCheckBox(QStringLiteral("Prevent Linking as Duplicate"), m_pictureGroup);
    picture->addWidget(m_preventCheck);
    connect(m_pictureCheck, &QCheckBox::clicked, this, [this] { OnGroupClicked(-1); });
    connect(m_preventCheck, &QCheckBox::clicked, this, [this] { OnGroupClicked(-2); });
    connect(m_preference, &QComboBox::currentTextChanged, this, [this] { UpdateControls(); });

    grid->addWidget(m_groups[kFeatTextColour], 0, 0);
    grid->addWidget(m_groups[kFeatFill], 0, 1);
    grid->addWidget(m_groups[kFeatLine], 1, 0);
    grid->addWidget(m_groups[kFeatShape], 1, 1);
    grid->addWidget(m_groups[kFeatShadow], 2, 0);
    grid->addWidget(m_iconGroup, 2, 1);
    grid->addWidget(m_pictureGroup, 2, 1);
    m_pictureGroup->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBoxFeaturesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBoxFeaturesDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CBoxFeaturesDlg::showEvent(QShowEvent *event)
{
    if (!m_prepared)
        Prepare();
    QDialog::showEvent(event);
}

void CBoxFeaturesDlg::Prepare()
{
    m_prepared = true;
    const bool override = IsOverrideMode();
    // Override mode has a help page of its own; rule mode keeps the dialog's
    // help topic.
    setProperty("helpTopic", override ? QString::fromLatin1(kOverrideHelpTopic) : QString());
    if (override) {
        setWindowTitle(QStringLiteral("Override Box Features"));
        m_iconGroup->hide();
        m_pictureGroup->show();
    } else {
        m_iconGroup->show();
        m_pictureGroup->hide();
    }
    // In rule mode a default set (or one whose groups are all fixed) keeps
    // its groups on: the checks give way to group titles.
    const bool fixedGroups = !override && (m_condSet->Type() == kCondDefault || m_allFixed);
    for (int f = 0; f < kFeatCount; ++f) {
        const bool fixed = fixedGroups && ((f >= kFeatFill && f <= kFeatShadow) || m_allFixed);
        m_checks[size_t(f)]->setVisible(!fixed);
        m_groups[size_t(f)]->setTitle(fixed ? QString::fromLatin1(kGroupTitles[f]) : QString());
        m_checks[size_t(f)]->setTristate(false);
        m_checks[size_t(f)]->setChecked(m_features.enabled[size_t(f)]);
    }
    auto showMixed = [this, override](QCheckBox *check, int mixed, bool value) {
        check->setTristate(false);
        check->setChecked(value);
        if (override && m_mixed[size_t(mixed)]) {
            check->setTristate(true);
            check->setCheckState(Qt::PartiallyChecked);
        }
    };
    if (override) {
        for (int f = kFeatTextColour; f <= kFeatShadow; ++f)
            showMixed(m_checks[size_t(f)], f, m_features.enabled[size_t(f)]);
        showMixed(m_pictureCheck, kMixPicture, m_picture);
        showMixed(m_preventCheck, kMixPrevent, m_preventLinking);
        m_preference->setEditText(m_picturePreference > 0 && m_picturePreference <= 10
                                      ? QString::fromLatin1(kPreferences[m_picturePreference])
                                  : m_picturePreference > 10 ? QString::number(m_picturePreference)
                                                             : QStringLiteral("None"));
        m_silhouetteCheck->setChecked(m_silhouette);
    }
    m_noFill->setChecked(m_features.noFill);
    m_lineSize->Fill(m_sizeSink.get(), m_features.lineWidth);
    m_lineType->setCurrentIndex(std::clamp(m_features.lineType, 0, 1));
    m_shape->setCurrentIndex(std::clamp(m_features.boxShape, 0, 5));
    m_cornerSize->setText(FormatMeasure(quint32(std::max(0, m_features.cornerSize))));
    m_indentX->setCurrentIndex(std::clamp(m_features.indentXChoice, 0, 2));
    m_indentY->setCurrentIndex(std::clamp(m_features.indentYChoice, 0, 2));
    m_shadow->setCurrentIndex(std::clamp(m_features.shadowPosition, 0, 7));
    m_shadowSize->setText(FormatMeasure(quint32(std::max(0, m_features.shadowSize))));
    if (m_features.iconDpi != 250 || m_iconSize->currentText() != QLatin1String("Default"))
        m_iconSize->setEditText(QStringLiteral("%1 dpi").arg(m_features.iconDpi));
    m_iconPreview->setToolTip(m_features.iconPath.isEmpty() ? QString() : QFileInfo(m_features.iconPath).fileName());
    m_iconPreview->update();
    ShowColours();
    UpdateControls();
}

void CBoxFeaturesDlg::ShowColours()
{
    const QRgb colours[] = {m_features.textColour, m_features.fillColour, m_features.lineColour,
                            m_features.shadowColour};
    for (size_t i = 0; i < m_colourButtons.size(); ++i) {
        QPixmap swatch(32, 12);
        if (i == 1 && m_features.noFill)
            swatch.fill(Qt::transparent);
        else
            swatch.fill(QColor::fromRgb(colours[i]));
        m_colourButtons[i]->setIcon(QIcon(swatch));
        m_colourButtons[i]->setIconSize(swatch.size());
    }
}

void CBoxFeaturesDlg::UpdateControls()
{
    auto on = [](QCheckBox *c) { return c->checkState() == Qt::Checked; };
    Show(m_colourButtons[0], on(m_checks[kFeatTextColour]));
    for (QWidget *w : std::initializer_list<QWidget *>{m_colourButtons[1], m_orLabel, m_noFill})
        Show(w, on(m_checks[kFeatFill]));
    for (QWidget *w : std::initializer_list<QWidget *>{m_lineSize, m_colourButtons[2], m_lineType, m_lineSample})
        Show(w, on(m_checks[kFeatLine]));
    for (QWidget *w : std::initializer_list<QWidget *>{m_shape, m_cornerLabel, m_cornerSize, m_indentXLabel,
                                                       m_indentX, m_indentYLabel, m_indentY})
        Show(w, on(m_checks[kFeatShape]));
    const bool shadowOn = on(m_checks[kFeatShadow]);
    Show(m_shadow, shadowOn);
    const bool shadowChosen = shadowOn && m_shadow->currentIndex() != kShadowNone;
    for (QWidget *w : std::initializer_list<QWidget *>{m_shadowSizeLabel, m_shadowSize, m_colourButtons[3],
                                                       m_shadowSample})
        Show(w, shadowChosen);
    if (IsOverrideMode()) {
        const bool picture = on(m_pictureCheck);
        for (QWidget *w : std::initializer_list<QWidget *>{m_preferenceLabel, m_preference, m_silhouetteCheck})
            Show(w, picture);
        const bool none = m_preference->currentText().trimmed() == QLatin1String("None");
        m_silhouetteCheck->setText(none ? QStringLiteral("Show silhouette (male/female only)")
                                        : QStringLiteral("Show silhouette if none (m/f only)"));
    } else {
        const bool icon = m_checks[kFeatIcon]->isChecked();
        Show(m_iconSelect, icon);
        m_iconPreview->update();
        const bool bmp = QFileInfo(m_features.iconPath).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
        Show(m_iconSizeLabel, icon && bmp);
        Show(m_iconSize, icon && bmp);
    }
}

int CBoxFeaturesDlg::MixedIndexOf(QCheckBox *check) const
{
    for (int f = kFeatTextColour; f <= kFeatShadow; ++f)
        if (m_checks[size_t(f)] == check)
            return f;
    if (check == m_pictureCheck)
        return kMixPicture;
    if (check == m_preventCheck)
        return kMixPrevent;
    return -1;
}

void CBoxFeaturesDlg::OnGroupClicked(int index)
{
    QCheckBox *check = index == -1 ? m_pictureCheck : index == -2 ? m_preventCheck : m_checks[size_t(index)];
    const int mixed = MixedIndexOf(check);
    if (check->isTristate()) {
        // A click never leaves a mixed check indeterminate: it becomes
        // unchecked, and the value is no longer mixed.
        check->setTristate(false);
        check->setCheckState(Qt::Unchecked);
        if (mixed >= 0)
            m_mixed[size_t(mixed)] = false;
    }
    UpdateControls();
    update();
}

void CBoxFeaturesDlg::ChooseColour(int which)
{
    QRgb *colours[] = {&m_features.textColour, &m_features.fillColour, &m_features.lineColour,
                       &m_features.shadowColour};
    ColorRef c = ToColorRef(*colours[which]);
    if (!CQkSglColourDlg::DoModal(this, &c))
        return;
    *colours[which] = FromColorRef(c);
    if (which == 1) {
        m_features.noFill = false;
        m_noFill->setChecked(false);
    }
    ShowColours();
    update();
}

void CBoxFeaturesDlg::SetIconPath(const QString &path)
{
    m_features.SetIconPath(path);
    m_iconPreview->setToolTip(QFileInfo(path).fileName());
    UpdateControls();
    update();
}

bool CBoxFeaturesDlg::Save()
{
    // Indeterminate counts as off; override mode leaves the icon alone.
    for (int f = 0; f < kFeatCount; ++f)
        if (!(IsOverrideMode() && f == kFeatIcon))
            m_features.enabled[size_t(f)] = m_checks[size_t(f)]->checkState() == Qt::Checked;
    m_features.noFill = m_noFill->isChecked();
    m_features.lineWidth = m_lineSize->GetSelectedSize() >= 0 ? m_lineSize->GetSelectedSize() : m_features.lineWidth;
    m_features.lineType = m_lineType->currentIndex();
    m_features.boxShape = m_shape->currentIndex() >= 0 && m_shape->currentIndex() <= 5 ? m_shape->currentIndex() : 5;
    m_features.cornerSize = int(ParseMeasure(m_cornerSize->text()));
    m_features.indentXChoice = std::max(0, m_indentX->currentIndex());
    m_features.indentYChoice = std::max(0, m_indentY->currentIndex());
    m_features.shadowPosition =
        m_shadow->currentIndex() >= 0 && m_shadow->currentIndex() <= 7 ? m_shadow->currentIndex() : kShadowNone;
    m_features.shadowSize = int(ParseMeasure(m_shadowSize->text()));
    const QString dpi = m_iconSize->currentText().trimmed();
    m_features.iconDpi = dpi == QLatin1String("Default") ? 250 : LeadingNumber(dpi);
    if (IsOverrideMode()) {
        m_picture = m_pictureCheck->checkState() == Qt::Checked;
        m_preventLinking = m_preventCheck->checkState() == Qt::Checked;
        m_silhouette = m_silhouetteCheck->isChecked();
        const QString pref = m_preference->currentText().trimmed();
        m_picturePreference = pref == QLatin1String("None") ? 0 : std::max(0, LeadingNumber(pref));
    }
    return true;
}

void CBoxFeaturesDlg::accept()
{
    Save();
    if (!IsOverrideMode() && m_features.enabled[kFeatIcon]) {
        if (m_features.iconPath.isEmpty()) {
            UtMessageBox(this, QStringLiteral("No icon selected.  If you do not wish to display an icon, please "
                                              "uncheck the Icon option."));
            m_checks[kFeatIcon]->setFocus();
            return;
        }
        if (m_features.iconDpi < kMinIconDpi) {
            UtMessageBox(this, QStringLiteral("Icon size dots-per-inch value is too small.  The smallest allowed "
                                              "value is %1")
                                   .arg(kMinIconDpi));
            m_iconSize->setFocus();
            return;
        }
    }
    QDialog::accept();
}

void CBoxFeaturesDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    if (m_checks[kFeatLine]->checkState() == Qt::Checked && m_lineSample->isVisible()) {
        const QRect r(m_lineSample->mapTo(this, QPoint(0, 0)), m_lineSample->size());
        QPen pen(QColor::fromRgb(m_features.lineColour), std::max(1, m_features.lineWidth * logicalDpiY() / 288),
                 m_features.lineType == 1 ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
    }
    if (m_checks[kFeatShadow]->checkState() == Qt::Checked && m_shadowSample->isVisible() && m_features.shadowSize > 0) {
        const QRect r(m_shadowSample->mapTo(this, QPoint(0, 0)), m_shadowSample->size());
        const int h = std::min(r.height(), logicalDpiY() * m_features.shadowSize / 1000);
        p.fillRect(QRect(r.left(), r.top() + (r.height() - h) / 2, r.width(), std::max(1, h)),
                   QColor::fromRgb(m_features.shadowColour));
    }
}
