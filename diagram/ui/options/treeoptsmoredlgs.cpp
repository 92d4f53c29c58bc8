#include "diagram/ui/options/treeoptsmoredlgs.h"

#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"

#include "core/hslcolour.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "media/isimage.h"
#include "media/picturepreview.h"
#include "prefs/measure.h"
#include "prefs/prefvalues.h"
#include "ui/sglcolourdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#include <algorithm>

namespace {

QCheckBox *mdCheck(QWidget *parent, int id, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    return box;
}

QLabel *mdLabel(QWidget *parent, int id, const QString &text)
{
    auto *label = new QLabel(text, parent);
    if (id)
        label->setObjectName(QString::number(id));
    return label;
}

QPushButton *mdButton(QWidget *parent, int id, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QLineEdit *mdMeasure(QWidget *parent, int id)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaximumWidth(100);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { PrefsDdxOnKillFocus(edit); });
    return edit;
}

QSpinBox *mdSpin(QWidget *parent, int id, int low, int high)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::number(id));
    spin->setRange(low, high);
    return spin;
}

QDialogButtonBox *mdOkCancel(QDialog *dlg)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

// OK, Cancel and Help: the program's dialog help opens the dialog's page
// (its template number).
QDialogButtonBox *mdOkCancelHelp(QDialog *dlg, int templateId)
{
    QDialogButtonBox *buttons = mdOkCancel(dlg);
    dlg->setProperty("templateId", templateId);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    return buttons;
}

template <class T> T *mdCtl(const QWidget *dlg, int id)
{
    return dlg->findChild<T *>(QString::number(id));
}

bool mdChecked(const QWidget *dlg, int id)
{
    auto *box = mdCtl<QAbstractButton>(dlg, id);
    return box && box->isChecked();
}

// A measure edit into a length (thousandths of an inch); a negative entry
// becomes 0.
void mdLength(QWidget *dlg, bool save, int id, int &value)
{
    if (save) {
        auto *edit = mdCtl<QLineEdit>(dlg, id);
        if (edit && edit->text().trimmed().startsWith(QLatin1Char('-'))) {
            value = 0;
            edit->setText(FormatMeasure(0));
            return;
        }
    }
    quint32 v = value < 0 ? 0u : quint32(value);
    PrefsDdxMeasure(dlg, save, id, v);
    if (save)
        value = v > quint32(INT_MAX) ? INT_MAX : int(v);
}

// A number field: the spin box keeps its range, the value is clamped too.
void mdNumber(QWidget *dlg, bool save, int id, int &value, int low, int high)
{
    auto *spin = mdCtl<QSpinBox>(dlg, id);
    if (save)
        value = spin->value();
    value = std::clamp(value, low, high);
    if (!save)
        spin->setValue(value);
}

// The rebuild colour of labels whose change rebuilds the diagram.
void mdRebuildLabel(QLabel *label)
{
    const ColorRef c = Prefs::dgmRebuildColour;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    label->setPalette(p);
}

QIcon mdSwatch(QRgb colour)
{
    QPixmap pixmap(36, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(colour));
    p.drawRoundedRect(QRectF(0.5, 0.5, 35, 13), 3, 3);
    return QIcon(pixmap);
}

// Whether a point of the colour box's viewport is on the swatch of a "Line"
// or "Fill" cell: the swatch sits at the cell's left edge, with the item
// view's small margin before it.
bool mdOverSwatch(const QTreeWidget *tree, QPoint pos)
{
    const QModelIndex index = tree->indexAt(pos);
    if (!index.isValid() || (index.column() != 1 && index.column() != 2))
        return false;
    const QRect cell = tree->visualRect(index);
    return pos.x() < cell.left() + tree->iconSize().width() + 8;
}

// The hand over the swatches of the colour box, the arrow elsewhere. Pressing
// the left button on a swatch selects its row; releasing it over a swatch of
// the selected row edits that colour.
class SwatchCursor : public QObject
{
public:
    SwatchCursor(QTreeWidget *tree, std::function<void(bool fill)> edit)
        : QObject(tree), m_tree(tree), m_edit(std::move(edit))
    {
        tree->viewport()->setMouseTracking(true);
        tree->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWidget *viewport = m_tree->viewport();
        if (watched == viewport) {
            const bool press = event->type() == QEvent::MouseButtonPress;
            if ((press || event->type() == QEvent::MouseButtonRelease)
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
                const QModelIndex index = m_tree->indexAt(pos);
                if (mdOverSwatch(m_tree, pos)) {
                    if (press) {
                        m_tree->setCurrentItem(m_tree->topLevelItem(index.row()));
                    } else if (m_tree->currentItem() == m_tree->topLevelItem(index.row()) && m_edit) {
                        m_edit(index.column() == 2);
                        return true;
                    }
                }
            }
            if (event->type() == QEvent::MouseMove) {
                if (mdOverSwatch(m_tree, static_cast<QMouseEvent *>(event)->position().toPoint()))
                    viewport->setCursor(Qt::PointingHandCursor);
                else
                    viewport->unsetCursor();
            } else if (event->type() == QEvent::Leave) {
                viewport->unsetCursor();
            }
        }
        return false;
    }

private:
    QTreeWidget *m_tree;
    std::function<void(bool fill)> m_edit;
};

constexpr QRgb kDupPaleYellow = qRgb(255, 255, 234);
constexpr QRgb kDupDarkYellow = qRgb(217, 217, 0);

} // namespace

// ===========================================================================
// Duplicate Options

CDupOptsDlg::CDupOptsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Duplicate Options"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mdCheck(this, kAutoClose,
                                QStringLiteral("Hide duplicated family branches (when diagram is first built)")));
    layout->addWidget(mdCheck(this, kShowLinks, QStringLiteral("Link duplicates in the diagram")));

    auto *body = new QHBoxLayout;
    auto *left = new QGridLayout;
    int r = 0;
    auto indented = [&](QWidget *w, int indent) {
        auto *row = new QHBoxLayout;
        row->addSpacing(indent);
        row->addWidget(w);
        row->addStretch(1);
        left->addLayout(row, r++, 0, 1, 2);
    };
    indented(mdCheck(this, kFamLinks, QStringLiteral("Use Family links instead of Individual links where possible")),
             20);
    indented(mdCheck(this, kHooks, QStringLiteral("Hook boxes to Family link lines")), 40);
    indented(mdCheck(this, kIncRems, QStringLiteral("Treat Remarriage boxes as duplicates")), 20);
    indented(mdCheck(this, kIncProxies, QStringLiteral("Treat Proxy boxes as duplicates")), 20);
    QCheckBox *flared = mdCheck(this, kFlared, QStringLiteral("NOT-USED: Flared curves"));
    flared->hide();
    indented(mdCheck(this, kRibbons, QStringLiteral("Display links as ribbons")), 20);
    const struct { int labelId, id; const char *text; bool measure; int low, high; } fields[] = {
        {2219, kLineWidth, "Line Thickness:", true, 0, 0},
        {2220, kIndLinkWidth, "Individual Link Ribbon Width:", true, 0, 0},
        {2221, kIndCurve, "Individual Link Curve (%):", false, 0, 100},
        {2227, kIndCols, "Individual Link Colours:", false, 1, 8},
        {2222, kFamLinkWidth, "Family Link Ribbon Width:", true, 0, 0},
        {2223, kFamCurve, "Family Link Curve (%):", false, 0, 100},
        {2224, kFamCols, "Family Link Colours:", false, 1, 8},
        {2225, kOvalDepth, "Family Link Oval Depth:", true, 0, 0},
        {2226, kOvalWidth, "Family Link Oval Width:", true, 0, 0},
        {2228, kHookWidth, "Hook Ribbon Width:", true, 0, 0},
        {2229, kHookCurve, "Hook Line Curve (%):", false, 0, 100},
    };
    for (const auto &f : fields) {
        left->addWidget(mdLabel(this, f.labelId, QString::fromLatin1(f.text)), r, 0);
        left->addWidget(f.measure ? static_cast<QWidget *>(mdMeasure(this, f.id))
                                  : static_cast<QWidget *>(mdSpin(this, f.id, f.low, f.high)),
                        r++, 1);
    }
    body->addLayout(left);

    auto *right = new QVBoxLayout;
    m_colours = new QTreeWidget(this);
    m_colours->setObjectName(QString::number(kColours));
    m_colours->setRootIsDecorated(false);
    m_colours->setColumnCount(3);
    m_colours->setHeaderLabels({QStringLiteral("Link"), QStringLiteral("Line"), QStringLiteral("Fill")});
    m_colours->header()->setSectionsClickable(false);
    // Three equal columns across the box.
    m_colours->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_colours->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_colours->setIconSize(QSize(36, 14));
    m_colours->setMinimumWidth(220);
    for (int i = 0; i < 16; ++i)
        m_colours->addTopLevelItem(new QTreeWidgetItem(
            {i < 8 ? QStringLiteral("Ind. %1").arg(i + 1) : QStringLiteral("Fam. %1").arg(i - 7)}));
    m_colours->setCurrentItem(m_colours->topLevelItem(0));
    new SwatchCursor(m_colours, [this](bool fill) { EditColour(fill); });
    right->addWidget(m_colours, 1);
    auto *edits = new QHBoxLayout;
    edits->addWidget(mdButton(this, kEditLine, QStringLiteral("Edit Line")));
    edits->addWidget(mdButton(this, kEditFill, QStringLiteral("Edit Fill")));
    edits->addWidget(mdButton(this, kSetAll, QStringLiteral("Set All...")));
    right->addLayout(edits);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto *buttons = mdOkCancelHelp(this, kTemplateId);
    QPushButton *restore = buttons->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
    restore->setObjectName(QString::number(kRestore));
    restore->setAutoDefault(false);
    layout->addWidget(buttons);

    for (int id : {int(kShowLinks), int(kFamLinks), int(kHooks)})
        connect(mdCtl<QCheckBox>(this, id), &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    connect(m_colours, &QTreeWidget::currentItemChanged, this, [this] { UpdateEnabling(); });
    connect(mdCtl<QPushButton>(this, kEditLine), &QPushButton::clicked, this, [this] { EditColour(false); });
    connect(mdCtl<QPushButton>(this, kEditFill), &QPushButton::clicked, this, [this] { EditColour(true); });
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(mdCtl<QPushButton>(this, kSetAll), &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        const struct { int id; const char *text; } items[] = {
            {kDark, "Dark"}, {kMedium, "Medium"}, {kLight, "Light"}, {kDefault, "Default"}};
        for (const auto &item : items)
            menu.addAction(QString::fromLatin1(item.text))->setData(item.id);
        QWidget *button = mdCtl<QWidget>(this, kSetAll);
        if (QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height()))))
            SetAll(chosen->data().toInt());
    });
}

bool CDupOptsDlg::Run()
{
    Exchange(false);
    m_colours->setCurrentItem(m_colours->topLevelItem(0));
    UpdateEnabling();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CDupOptsDlg::Exchange(bool save)
{
    auto check = [&](int id, bool &value) {
        if (save)
            value = mdChecked(this, id);
        else
            mdCtl<QCheckBox>(this, id)->setChecked(value);
    };
    check(kAutoClose, opts.dupsAutoClose);
    check(kShowLinks, opts.dupsShowLinks);
    check(kFamLinks, opts.dupsFamLinks);
    check(kHooks, opts.dupsHooks);
    check(kIncRems, opts.dupsIncRems);
    check(kIncProxies, opts.dupsIncProxies);
    check(kFlared, opts.dupsFlaredCurves);
    check(kRibbons, opts.dupsRibbons);
    mdLength(this, save, kLineWidth, opts.dupLineWidth);
    mdLength(this, save, kIndLinkWidth, opts.dupIndLinkWidth);
    mdLength(this, save, kFamLinkWidth, opts.dupFamLinkWidth);
    mdLength(this, save, kHookWidth, opts.dupHookWidth);
    mdLength(this, save, kOvalDepth, opts.dupOvalDepth);
    mdLength(this, save, kOvalWidth, opts.dupOvalWidth);
    mdNumber(this, save, kIndCurve, opts.dupIndCurve, 0, 100);
    mdNumber(this, save, kFamCurve, opts.dupFamCurve, 0, 100);
    mdNumber(this, save, kHookCurve, opts.dupHookCurve, 0, 100);
    mdNumber(this, save, kIndCols, opts.dupIndCols, 1, 8);
    mdNumber(this, save, kFamCols, opts.dupFamCols, 1, 8);
    if (!save)
        RefreshSwatches();
}

void CDupOptsDlg::UpdateEnabling()
{
    const bool links = mdChecked(this, kShowLinks);
    const bool fam = links && mdChecked(this, kFamLinks);
    const bool hooks = fam && mdChecked(this, kHooks);
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (QWidget *w = mdCtl<QWidget>(this, id))
                w->setEnabled(on);
    };
    enable({kFamLinks, kIncRems, kIncProxies, kFlared, kRibbons, 2219, 2220, 2221, 2227, kColours, kLineWidth,
            kIndLinkWidth, kIndCurve, kIndCols},
           links);
    enable({kHooks, kFamLinkWidth, kFamCurve, kFamCols, 2222, 2223, 2224, 2225, 2226, kOvalDepth, kOvalWidth}, fam);
    enable({2228, 2229, kHookWidth, kHookCurve}, hooks);
    const bool row = m_colours->currentItem() != nullptr;
    enable({kEditLine, kEditFill}, links && row);
}

QRgb &CDupOptsDlg::RowColour(int row, bool fill)
{
    row = std::clamp(row, 0, 15);
    if (row < 8)
        return fill ? opts.dupIndFill[size_t(row)] : opts.dupIndLine[size_t(row)];
    return fill ? opts.dupFamFill[size_t(row - 8)] : opts.dupFamLine[size_t(row - 8)];
}

void CDupOptsDlg::RefreshSwatches()
{
    for (int i = 0; i < 16; ++i) {
        QTreeWidgetItem *item = m_colours->topLevelItem(i);
        item->setIcon(1, mdSwatch(RowColour(i, false)));
        item->setIcon(2, mdSwatch(RowColour(i, true)));
    }
}

void CDupOptsDlg::EditColour(bool fill)
{
    QTreeWidgetItem *item = m_colours->currentItem();
    if (!item || !mdChecked(this, kShowLinks))
        return;
    QRgb &colour = RowColour(m_colours->indexOfTopLevelItem(item), fill);
    ColorRef ref = TreeOptsToColorRef(colour);
    if (CQkSglColourDlg::DoModal(this, &ref)) {
        colour = TreeOptsFromColorRef(ref);
        RefreshSwatches();
    }
}

void CDupOptsDlg::RestoreDefaults()
{
    Exchange(true);
    opts.SetDefaults(17);
    Exchange(false);
    UpdateEnabling();
}

QRgb CDupOptsDlg::Lighten(QRgb colour)
{
    CHslColour hsl(TreeOptsToColorRef(colour));
    if (hsl.lightness >= 0.5)
        return colour;
    hsl.lightness = 0.5;
    return TreeOptsFromColorRef(hsl.ToRgb());
}

QRgb CDupOptsDlg::Darken(QRgb colour)
{
    if ((colour & 0xFFFFFF) == (kDupPaleYellow & 0xFFFFFF))
        return kDupDarkYellow;
    CHslColour hsl(TreeOptsToColorRef(colour));
    hsl.lightness *= 0.75;
    return TreeOptsFromColorRef(hsl.ToRgb());
}

QRgb CDupOptsDlg::Cap(QRgb colour)
{
    if ((colour & 0xFFFFFF) == (kDupPaleYellow & 0xFFFFFF))
        return kDupDarkYellow;
    CHslColour hsl(TreeOptsToColorRef(colour));
    if (hsl.lightness <= 0.75)
        return colour;
    hsl.lightness = 0.75;
    return TreeOptsFromColorRef(hsl.ToRgb());
}

void CDupOptsDlg::SetAll(int scheme)
{
    CTreeOpts fresh;
    fresh.SetDefaults(0);
    for (size_t i = 0; i < 8; ++i) {
        const QRgb dil = fresh.dupIndLine[i], dif = fresh.dupIndFill[i];
        const QRgb dfl = fresh.dupFamLine[i], dff = fresh.dupFamFill[i];
        switch (scheme) {
        case kDark:
            opts.dupIndLine[i] = dil;
            opts.dupIndFill[i] = Lighten(dil);
            opts.dupFamLine[i] = dfl;
            opts.dupFamFill[i] = Lighten(dfl);
            break;
        case kMedium:
            opts.dupIndLine[i] = Darken(dif);
            opts.dupIndFill[i] = dif;
            opts.dupFamLine[i] = Darken(dff);
            opts.dupFamFill[i] = dff;
            break;
        case kLight:
            opts.dupIndLine[i] = Cap(dif);
            opts.dupIndFill[i] = dif;
            opts.dupFamLine[i] = Cap(dff);
            opts.dupFamFill[i] = dff;
            break;
        case kDefault:
            opts.dupIndLine[i] = dil;
            opts.dupIndFill[i] = dif;
            opts.dupFamLine[i] = dfl;
            opts.dupFamFill[i] = dff;
            break;
        default:
            return;
        }
    }
    RefreshSwatches();
}

void CDupOptsDlg::accept()
{
    Exchange(true);
    Exchange(false);   // the clamped values are what the fields show
    QDialog::accept();
}

// ===========================================================================
// Background Picture

CBackgroundPicDlg::CBackgroundPicDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Background Picture"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Picture"), this);
    auto *gl = new QVBoxLayout(group);
    // The preview: the picture fitted into the frame, or an empty sunken frame.
    class Preview : public QWidget
    {
    public:
        explicit Preview(CBackgroundPicDlg *dlg) : QWidget(dlg), m_dlg(dlg)
        {
            setObjectName(QString::number(kPreview));
            setMinimumSize(260, 180);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            const QImage &picture = m_dlg->Picture();
            QRect area = rect();
            if (picture.isNull()) {
                p.fillRect(area, palette().button());
                p.setPen(palette().color(QPalette::Dark));
                p.drawLine(area.topLeft(), area.topRight());
                p.drawLine(area.topLeft(), area.bottomLeft());
                p.setPen(palette().color(QPalette::Light));
                p.drawLine(area.bottomLeft(), area.bottomRight());
                p.drawLine(area.topRight(), area.bottomRight());
                return;
            }
            area.adjust(2, 2, -2, -2);
            // Metafiles from their drawing, other kinds shrunk to fit.
            const Rect inner(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
            if (m_shownPath != m_dlg->path || m_shownArea != inner) {
                m_shownPath = m_dlg->path;
                m_shownArea = inner;
                m_preview.Prepare(m_shownPath, inner, false);
            }
            m_preview.Paint(p);
        }

    private:
        CPicturePreview m_preview;
        QString m_shownPath;
        Rect m_shownArea;
        CBackgroundPicDlg *m_dlg;
    };
    gl->addWidget(new Preview(this), 1);
    auto *browse = mdButton(group, kBrowse, QStringLiteral("Browse..."));
    gl->addWidget(browse, 0, Qt::AlignRight);
    layout->addWidget(group, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Layout on Page:"), this), 0, 0);
    auto *layoutCombo = new QComboBox(this);
    layoutCombo->setObjectName(QString::number(kLayout));
    layoutCombo->addItems({Prefs::language == 1 ? QStringLiteral("Center") : QStringLiteral("Centre"),
                           QStringLiteral("Stretch"), QStringLiteral("Tile"), QStringLiteral("Zoom")});
    grid->addWidget(layoutCombo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fade Image:"), this), 1, 0);
    auto *fadeCombo = new QComboBox(this);
    fadeCombo->setObjectName(QString::number(kFade));
    fadeCombo->setEditable(true);
    for (int i = 0; i <= 100; i += 10)
        fadeCombo->addItem(QStringLiteral("%1%").arg(i));
    grid->addWidget(fadeCombo, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addWidget(mdOkCancel(this));

    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(fadeCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] { NormaliseFade(); });
}

namespace {

// A picture file of any kind the program reads; null when it cannot be read.
QImage BackgroundPicRead(const QString &file)
{
    CISImageEx picture;
    if (file.isEmpty() || !QFileInfo(file).isFile() || picture.LoadFile(file) != CISImageEx::kOk)
        return QImage();
    return picture.ToQImage();
}

} // namespace

bool CBackgroundPicDlg::TakePicture(const QString &file)
{
    const QImage image = BackgroundPicRead(file);
    if (image.isNull()) {
        UtMessageBox(this, QStringLiteral("Image failed to load"));
        return false;
    }
    m_picture = image;
    path = file;
    update();
    return true;
}

void CBackgroundPicDlg::Show()
{
    m_picture = BackgroundPicRead(path);   // a picture that fails leaves the frame empty
    mdCtl<QComboBox>(this, kLayout)->setCurrentIndex(layout >= 0 && layout <= 3 ? layout : 0);
    mdCtl<QComboBox>(this, kFade)->setEditText(QStringLiteral("%1%").arg(std::clamp(fade, 0, 100)));
    update();
}

bool CBackgroundPicDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CBackgroundPicDlg::Browse()
{
    QString start;
    if (!path.isEmpty()) {
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isDir())
            start = folder;
    }
    const QString filter = QStringLiteral(
        "Image Files (*.BMP, *.GIF, *.JPG, *.JPEG, *.PCX, *.WMF, *.PNG, *.TGA, *.TIF, *.TIFF)|"
        "*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf;*.png;*.tga;*.tif;*.tiff|"
        "Bitmap (*.BMP)|*.bmp|GIF (*.GIF)|*.gif|JPEG (*.JPG, *.JPEG)|*.jpg;*.jpeg|PCX (*.PCX)|*.pcx|"
        "Placeable Metafile (*.WMF)|*.wmf|PNG (*.PNG)|*.png|Targa TGA (*.TGA)|*.tga|TIFF (*.TIF, *.TIFF)|*.tif;*.tiff|"
        "All files (*.*)|*.*||");
    QString file;
    if (!AppPromptOpenFile(this, QStringLiteral("Select Image"), filter, start, &file))
        return;
    TakePicture(file);
}

void CBackgroundPicDlg::NormaliseFade()
{
    auto *combo = mdCtl<QComboBox>(this, kFade);
    // The leading number of the text ("35%", "12.5%", "-4"); none reads as 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const QRegularExpressionMatch m = leading.match(combo->currentText());
    fade = std::clamp(m.hasMatch() ? m.captured(1).toInt() : 0, 0, 100);
    combo->setEditText(QStringLiteral("%1%").arg(fade));
}

void CBackgroundPicDlg::accept()
{
    if (path.isEmpty() || m_picture.isNull()) {
        UtMessageBox(this, QStringLiteral("Please choose a picture"));
        return;
    }
    const int chosen = mdCtl<QComboBox>(this, kLayout)->currentIndex();
    if (chosen < 0 || chosen > 3) {
        UtMessageBox(this, QStringLiteral("Please select picture layout"));
        return;
    }
    layout = chosen;
    NormaliseFade();
    QDialog::accept();
}

// ===========================================================================
// Advanced Diagram Features

namespace {
const struct { const char *text; int dpi; } kGranularityPresets[] = {
    {"Very High Detail", 600}, {"High Detail", 300}, {"Medium Detail", 96}, {"Low Detail", 48},
    {"Very Low Detail", 24},   {"Custom", 0}};
constexpr int kGranCustomEntry = 5;
constexpr int kGranHighEntry = 1;
} // namespace

CAdvancedFeaturesDlg::CAdvancedFeaturesDlg(CRelTreeView *window, QWidget *parent)
    : QDialog(parent), m_window(window)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Advanced Diagram Features"));
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    auto *caution = new QLabel(QStringLiteral("Caution: Please press the Help button, and read the Help before making "
                                              "any changes to the setting below."),
                               this);
    caution->setWordWrap(true);
    layout->addWidget(caution);
    auto *grid = new QGridLayout;
    QLabel *presetLabel = mdLabel(this, kPresetLabel, QStringLiteral("Diagram Granularity:"));
    grid->addWidget(presetLabel, 0, 0);
    auto *preset = new QComboBox(this);
    preset->setObjectName(QString::number(kPreset));
    for (const auto &p : kGranularityPresets)
        preset->addItem(QString::fromLatin1(p.text));
    grid->addWidget(preset, 0, 1);
    QLabel *customLabel = mdLabel(this, kCustomLabel, QStringLiteral("Custom Setting:"));
    grid->addWidget(customLabel, 1, 0);
    auto *custom = new QLineEdit(this);
    custom->setObjectName(QString::number(kCustom));
    custom->setMaximumWidth(100);
    grid->addWidget(custom, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto *warnBox = mdCheck(this, kWarn,
                              QStringLiteral("Always show a warning when displaying a diagram with non-default "
                                             "granularity (recommended)"));
    layout->addWidget(warnBox);
    auto *row = new QHBoxLayout;
    row->addWidget(mdButton(this, kRestore, QStringLiteral("Restore Defaults")));
    row->addWidget(mdButton(this, kLimitTest, QStringLiteral("16-bit Limit Test")));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(mdOkCancelHelp(this, kTemplateId));

    if (m_window && Prefs::dgmRebuildColourItems) {
        mdRebuildLabel(presetLabel);
        mdRebuildLabel(customLabel);
    }
    connect(preset, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(mdCtl<QPushButton>(this, kRestore), &QPushButton::clicked, this, [this] {
        mdCtl<QComboBox>(this, kPreset)->setCurrentIndex(kGranHighEntry);
        UpdateControls();
    });
    connect(mdCtl<QPushButton>(this, kLimitTest), &QPushButton::clicked, this, [this] { LimitTest(); });
}

void CAdvancedFeaturesDlg::Show()
{
    mdCtl<QWidget>(this, kLimitTest)->setVisible(m_window != nullptr);
    int entry = kGranCustomEntry;
    for (int i = 0; i < kGranCustomEntry; ++i)
        if (kGranularityPresets[i].dpi == granularity)
            entry = i;
    mdCtl<QComboBox>(this, kPreset)->setCurrentIndex(entry);
    mdCtl<QLineEdit>(this, kCustom)->setText(QString::number(granularity));
    mdCtl<QCheckBox>(this, kWarn)->setChecked(warn);
    UpdateControls();
}

void CAdvancedFeaturesDlg::UpdateControls()
{
    const int entry = mdCtl<QComboBox>(this, kPreset)->currentIndex();
    mdCtl<QWidget>(this, kCustom)->setVisible(entry == kGranCustomEntry);
    mdCtl<QWidget>(this, kCustomLabel)->setVisible(entry == kGranCustomEntry);
    mdCtl<QWidget>(this, kWarn)->setVisible(entry != kGranHighEntry);
}

bool CAdvancedFeaturesDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

QString CAdvancedFeaturesDlg::LimitTestMessage(int left, int top, int right, int bottom)
{
    if (top > 32767 || bottom < -32768 || left < -32768 || right > 32767) {
        if (qint64(right) - left > 65534 || qint64(top) - bottom > 65534)
            return QStringLiteral(
                "The current diagram exceeds the limits of a 16-bit coordinate space.  If you need to make the "
                "diagram fit into a 16-bit coordinate space you should either make the diagram smaller by reducing "
                "the amount of information displayed (e.g. fewer generations) or you should reduce Diagram "
                "Granularity.  See Help for more details.");
        return QStringLiteral(
            "The current diagram exceeds the limits of a 16-bit coordinate space, but could be made to fit into a "
            "16-bit coordinate space (if you need to do that) by repositioning the whole diagram, without any need "
            "for changes to Diagram Granularity.  See Help for more details.");
    }
    return QStringLiteral("The current diagram does not exceed the limits of a 16-bit coordinate space.");
}

void CAdvancedFeaturesDlg::LimitTest()
{
    if (!m_window)
        return;
    const RtRect extent = m_window->Geometry().GetDiagramExtent(true);
    UtMessageBox(this, LimitTestMessage(extent.left, extent.top, extent.right, extent.bottom));
}

void CAdvancedFeaturesDlg::accept()
{
    const int entry = mdCtl<QComboBox>(this, kPreset)->currentIndex();
    if (entry < 0) {
        UtMessageBox(this, QStringLiteral("Selection required"));
        return;
    }
    int value = 0;
    if (entry == kGranCustomEntry) {
        QLineEdit *edit = mdCtl<QLineEdit>(this, kCustom);
        bool ok = false;
        const qint64 number = edit->text().trimmed().toLongLong(&ok);
        value = ok ? int(std::clamp<qint64>(number, INT_MIN, INT_MAX)) : 0;
        QString message;
        if (value < 0)
            message = QStringLiteral("Please enter a value.");
        else if (value < 10 || value > 3000)
            message = QStringLiteral("Invalid value.  Please enter a number less than or equal to 3000.");
        if (!message.isEmpty()) {
            UtMessageBox(this, message);
            edit->setFocus();
            return;
        }
    } else {
        value = kGranularityPresets[entry].dpi;
    }
    bool warnOn = mdChecked(this, kWarn);
    if (value == 300) {
        warnOn = true;
    } else if (!warnOn &&
               UtMessageBox(this,
                            QStringLiteral("You have opted not to be warned when you display a diagram with "
                                           "non-default granularity.  This is not recommended.  Non-default "
                                           "granularity settings can severely effect the quality of output on both "
                                           "screen and printer.  Are you sure you don't wished to be warned?"),
                            QString(), kMbYesNo | kMbIconWarning) != kIdYes) {
        return;
    }
    granularity = value;
    warn = warnOn;
    QDialog::accept();
}

// ===========================================================================
// Condition editors

const std::array<int, 7> &CCondBoxEditDlg::TypeIds()
{
    // Root, Ancestor, Descendant, Spouse, Remarriage, Proxy, Proxy Spouse.
    static const std::array<int, 7> ids = {{2109, 2046, 1169, 1171, 1170, 1172, 2110}};
    return ids;
}

CCondBoxEditDlg::CCondBoxEditDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select Required Box Types"));
    auto *layout = new QVBoxLayout(this);
    auto *standard = new QGroupBox(QStringLiteral("Standard Box Types"), this);
    auto *sl = new QVBoxLayout(standard);
    const auto &ids = TypeIds();
    sl->addWidget(mdCheck(this, ids[1], QStringLiteral("Ancestor")));
    sl->addWidget(mdCheck(this, ids[2], QStringLiteral("Descendant")));
    sl->addWidget(mdCheck(this, ids[3], QStringLiteral("Spouse")));
    sl->addWidget(mdCheck(this, ids[4], QStringLiteral("Remarriage")));
    sl->addWidget(mdCheck(this, ids[5], QStringLiteral("Proxy")));
    auto *special = new QGroupBox(QStringLiteral("Special Box Types"), this);
    auto *pl = new QVBoxLayout(special);
    pl->addWidget(mdCheck(this, ids[0], QStringLiteral("Root")));
    pl->addWidget(mdCheck(this, ids[6], QStringLiteral("Proxy-spouse")));
    pl->addStretch(1);
    auto *groups = new QHBoxLayout;
    groups->addWidget(standard);
    groups->addWidget(special);
    layout->addLayout(groups);
    layout->addWidget(mdCheck(this, kFillColours, QStringLiteral("Set a different fill colour for each box type")));
    layout->addWidget(mdCheck(this, kLineColours, QStringLiteral("Set a different line colour for each box type")));
    layout->addWidget(
        mdCheck(this, kProxyDefaults, QStringLiteral("Set defaults for Proxy boxes (no fill && dotted box line)")));
    layout->addWidget(mdOkCancel(this));
}

bool CCondBoxEditDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CCondBoxEditDlg::Show()
{
    const auto &ids = TypeIds();
    for (size_t i = 0; i < ids.size(); ++i)
        mdCtl<QCheckBox>(this, ids[i])->setChecked(types[i]);
    mdCtl<QCheckBox>(this, kFillColours)->setChecked(fillColours);
    mdCtl<QCheckBox>(this, kLineColours)->setChecked(lineColours);
    mdCtl<QCheckBox>(this, kProxyDefaults)->setChecked(proxyDefaults);
    for (int id : {int(kFillColours), int(kLineColours), int(kProxyDefaults)})
        mdCtl<QWidget>(this, id)->setVisible(!editing);
}

void CCondBoxEditDlg::accept()
{
    const auto &ids = TypeIds();
    for (size_t i = 0; i < ids.size(); ++i)
        types[i] = mdChecked(this, ids[i]);
    fillColours = mdChecked(this, kFillColours);
    lineColours = mdChecked(this, kLineColours);
    proxyDefaults = mdChecked(this, kProxyDefaults);
    if (std::none_of(types.begin(), types.end(), [](bool on) { return on; })) {
        UtMessageBox(this, QStringLiteral("No box types are selected."));
        return;
    }
    QDialog::accept();
}

CCondGenEditDlg::CCondGenEditDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Number of Generations"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("If a diagram has more generations than the number specified below, the "
                                           "generational features will repeat"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Generations:"), this));
    auto *count = new QComboBox(this);
    count->setObjectName(QString::number(kCount));
    for (int i = 2; i <= 10; ++i)
        count->addItem(QString::number(i));
    row->addWidget(count);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(mdCheck(this, kFillColours, QStringLiteral("Set a different fill colour for each generation")));
    layout->addWidget(mdCheck(this, kLineColours, QStringLiteral("Set a different line colour for each generation")));
    layout->addWidget(mdOkCancel(this));
}

bool CCondGenEditDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CCondGenEditDlg::Show()
{
    mdCtl<QComboBox>(this, kCount)->setCurrentIndex(std::clamp(generations, 2, 10) - 2);
    for (int id : {int(kFillColours), int(kLineColours)}) {
        mdCtl<QWidget>(this, id)->setVisible(!editing);
        mdCtl<QCheckBox>(this, id)->setChecked(true);
    }
}

void CCondGenEditDlg::accept()
{
    generations = mdCtl<QComboBox>(this, kCount)->currentIndex() + 2;
    fillColours = mdChecked(this, kFillColours);
    lineColours = mdChecked(this, kLineColours);
    QDialog::accept();
}

CCondFlgEditDlg::CCondFlgEditDlg(CTO_CondSetFlg *condition, QWidget *parent) : QDialog(parent), m_condition(condition)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Record Flag Conditions"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Record Flag"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kList));
    left->addWidget(m_list, 1);
    auto *arrows = new QHBoxLayout;
    m_up = new QToolButton(this);
    m_up->setObjectName(QString::number(kUp));
    m_up->setArrowType(Qt::UpArrow);
    m_up->setToolTip(QStringLiteral("Move Up"));
    m_up->setCursor(Qt::PointingHandCursor);
    m_down = new QToolButton(this);
    m_down->setObjectName(QString::number(kDown));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setToolTip(QStringLiteral("Move Down"));
    m_down->setCursor(Qt::PointingHandCursor);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    arrows->addStretch(1);
    left->addLayout(arrows);
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    m_delete = mdButton(this, kDelete, QStringLiteral("Delete"));
    auto *close = mdButton(this, 2, QStringLiteral("Close"));
    right->addWidget(m_delete);
    right->addWidget(close);
    right->addStretch(1);
    layout->addLayout(right);

    // The arrows act as soon as they are pressed.
    connect(m_up, &QToolButton::pressed, this, [this] { Move(true); });
    connect(m_down, &QToolButton::pressed, this, [this] { Move(false); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    Fill();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    UpdateButtons();
}

bool CCondFlgEditDlg::Run()
{
    AppExecDialog(this);
    return changed;
}

void CCondFlgEditDlg::Fill()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    if (!m_condition)
        return;
    for (const auto &flag : m_condition->flags)
        m_list->addItem(flag->flagName);
}

void CCondFlgEditDlg::UpdateButtons()
{
    const int row = m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow() : -1;
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_list->count() - 1);
    m_delete->setEnabled(row >= 0);
}

void CCondFlgEditDlg::Move(bool up)
{
    const int row = m_list->currentRow();
    if (!m_condition || row < 0 || row >= int(m_condition->flags.size()))
        return;
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= int(m_condition->flags.size()))
        return;
    CTO_AccentSetFlg *set = m_condition->flags[size_t(row)].get();
    if (up)
        m_condition->MoveFlagUp(set);
    else
        m_condition->MoveFlagDown(set);
    changed = true;
    Fill();
    m_list->setCurrentRow(other);
    UpdateButtons();
}

void CCondFlgEditDlg::DeleteSelected()
{
    const int row = m_list->currentRow();
    if (!m_condition || row < 0 || row >= int(m_condition->flags.size()))
        return;
    UtMessageBox(this, QStringLiteral("Condition will be deleted"));
    m_condition->RemoveFlag(m_condition->flags[size_t(row)].get());
    changed = true;
    Fill();
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    UpdateButtons();
}

// ===========================================================================
// Select Record Flag

CFlagSelectDlg::CFlagSelectDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select Record Flag"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Record Flag:"), this));
    auto *flag = new QComboBox(this);
    flag->setObjectName(QString::number(kFlag));
    flag->setEditable(true);
    flag->setMinimumWidth(220);
    row->addWidget(flag, 1);
    layout->addLayout(row);
    layout->addWidget(mdOkCancel(this));
    connect(flag, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    connect(flag, &QComboBox::editTextChanged, this, [this] { UpdateOk(); });
}

void CFlagSelectDlg::Show()
{
    auto *flag = mdCtl<QComboBox>(this, kFlag);
    flag->clear();
    // The record flags in schema order, hidden ones left out.
    for (const CTypeNode *t = GetFirstFlagType(); t; t = t->NextSibling())
        if (t->IsRecordFlag() && !t->IsHidden())
            flag->addItem(t->GetDisplayName());
    if (flag->count() > 0)
        flag->setCurrentIndex(0);
    UpdateOk();
}

bool CFlagSelectDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CFlagSelectDlg::UpdateOk()
{
    if (auto *buttons = findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setEnabled(!mdCtl<QComboBox>(this, kFlag)->currentText().isEmpty());
}

void CFlagSelectDlg::accept()
{
    const QString chosen = mdCtl<QComboBox>(this, kFlag)->currentText().trimmed();
    if (chosen.isEmpty()) {
        UtMessageBox(this, QStringLiteral("You must supply a flag name"));
        return;
    }
    if (ruleOwner)
        if (auto *flags = static_cast<const CTO_CondSetFlg *>(ruleOwner->FindConditionSet(kCondFlag)))
            if (flags->FindFlag(chosen)) {
                UtMessageBox(this, QStringLiteral("You already have a condition for this flag.  Please choose "
                                                  "another flag."));
                return;
            }
    name = chosen;
    QDialog::accept();
}
