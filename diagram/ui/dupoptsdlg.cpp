#include "diagram/ui/dupoptsdlg.h"

#include "core/hslcolour.h"
#include "core/ui/appmodal.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "prefs/measure.h"
#include "ui/sglcolourdlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kPaleYellow = 0xffffffea;   // (255, 255, 234)

QRgb WithLightness(QRgb c, double (*adjust)(double))
{
    CHslColour hsl(TreeOptsToColorRef(c));
    hsl.lightness = std::clamp(adjust(hsl.lightness), 0.0, 1.0);
    return TreeOptsFromColorRef(hsl.ToRgb());
}

QRgb Lighten(QRgb c)
{
    return WithLightness(c, [](double l) { return l < 0.5 ? 0.5 : l; });
}

QRgb Darken(QRgb c)
{
    if ((c | 0xff000000u) == kPaleYellow)
        return qRgb(217, 217, 0);
    return WithLightness(c, [](double l) { return l * 0.75; });
}

QRgb Cap(QRgb c)
{
    if ((c | 0xff000000u) == kPaleYellow)
        return qRgb(217, 217, 0);
    return WithLightness(c, [](double l) { return l > 0.75 ? 0.75 : l; });
}

QIcon Swatch(QRgb colour)
{
    QPixmap pixmap(36, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor::fromRgb(colour));
    p.drawRoundedRect(QRectF(0.5, 0.5, 35, 11), 3, 3);
    return QIcon(pixmap);
}

} // namespace

CDupOptsDlg::CDupOptsDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Duplicate Options"));
    auto check = [this](int id, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::number(id));
        return c;
    };
    auto measure = [this](int id) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setMaximumWidth(90);
        connect(e, &QLineEdit::editingFinished, this, [e] { PrefsDdxOnKillFocus(e); });
        return e;
    };
    auto spin = [this](int id, int low, int high) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::number(id));
        s->setRange(low, high);
        return s;
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(check(kAutoClose, QStringLiteral("Hide duplicated family branches (when diagram is first built)")));
    layout->addWidget(check(kShowLinks, QStringLiteral("Link duplicates in the diagram")));
    layout->addWidget(check(kFamLinks, QStringLiteral("Use Family links instead of Individual links where possible")));
    layout->addWidget(check(kHooks, QStringLiteral("Hook boxes to Family link lines")));
    layout->addWidget(check(kIncRems, QStringLiteral("Treat Remarriage boxes as duplicates")));
    layout->addWidget(check(kIncProxies, QStringLiteral("Treat Proxy boxes as duplicates")));
    QCheckBox *flared = check(kFlared, QStringLiteral("NOT-USED: Flared curves"));
    flared->hide();
    layout->addWidget(check(kRibbons, QStringLiteral("Display links as ribbons")));

    auto *columns = new QHBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Line Thickness:"), measure(kLineWidth));
    form->addRow(QStringLiteral("Individual Link Ribbon Width:"), measure(kIndWidth));
    form->addRow(QStringLiteral("Family Link Ribbon Width:"), measure(kFamWidth));
    form->addRow(QStringLiteral("Hook Ribbon Width:"), measure(kHookWidth));
    form->addRow(QStringLiteral("Family Link Oval Depth:"), measure(kOvalDepth));
    form->addRow(QStringLiteral("Family Link Oval Width:"), measure(kOvalWidth));
    form->addRow(QStringLiteral("Individual Link Curve (%):"), spin(kIndCurve, 0, 100));
    form->addRow(QStringLiteral("Family Link Curve (%):"), spin(kFamCurve, 0, 100));
    form->addRow(QStringLiteral("Hook Line Curve (%):"), spin(kHookCurve, 0, 100));
    form->addRow(QStringLiteral("Individual Link Colours:"), spin(kIndCols, 1, 8));
    form->addRow(QStringLiteral("Family Link Colours:"), spin(kFamCols, 1, 8));
    columns->addLayout(form);

    auto *colourSide = new QVBoxLayout;
    m_colours = new QTableWidget(16, 3, this);
    m_colours->setObjectName(QString::number(kColours));
    m_colours->setHorizontalHeaderLabels({QStringLiteral("Link"), QStringLiteral("Line"), QStringLiteral("Fill")});
    m_colours->horizontalHeader()->setSectionsClickable(false);
    m_colours->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_colours->verticalHeader()->hide();
    m_colours->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_colours->setSelectionMode(QAbstractItemView::SingleSelection);
    m_colours->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_colours->setIconSize(QSize(36, 12));
    colourSide->addWidget(m_colours, 1);
    auto *colourButtons = new QHBoxLayout;
    for (const auto &[id, text] : {std::pair{int(kEditLine), QStringLiteral("Edit Line")},
                                   std::pair{int(kEditFill), QStringLiteral("Edit Fill")},
                                   std::pair{int(kSetAll), QStringLiteral("Set All...")}}) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        colourButtons->addWidget(b);
    }
    colourSide->addLayout(colourButtons);
    columns->addLayout(colourSide, 1);
    layout->addLayout(columns);

    auto *buttons = new QHBoxLayout;
    auto *restore = new QPushButton(QStringLiteral("Restore Defaults"), this);
    restore->setObjectName(QString::number(kRestore));
    restore->setAutoDefault(false);
    buttons->addWidget(restore);
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    for (int id : {int(kShowLinks), int(kFamLinks), int(kHooks)})
        connect(Ctl<QCheckBox>(id), &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_colours, &QTableWidget::currentCellChanged, this, [this] { UpdateEnabling(); });
    connect(m_colours, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column > 0)
            EditColour(column == 2);
    });
    connect(Ctl<QPushButton>(kEditLine), &QPushButton::clicked, this, [this] { EditColour(false); });
    connect(Ctl<QPushButton>(kEditFill), &QPushButton::clicked, this, [this] { EditColour(true); });
    connect(Ctl<QPushButton>(kSetAll), &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        for (const auto &[id, text] : {std::pair{int(kDark), QStringLiteral("Dark")},
                                       std::pair{int(kMedium), QStringLiteral("Medium")},
                                       std::pair{int(kLight), QStringLiteral("Light")},
                                       std::pair{int(kDefault), QStringLiteral("Default")}})
            menu.addAction(text)->setData(id);
        QPushButton *button = Ctl<QPushButton>(kSetAll);
        if (QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height()))))
            ApplyScheme(chosen->data().toInt());
    });
}

bool CDupOptsDlg::Run()
{
    Exchange(false);
    m_colours->selectRow(0);
    UpdateEnabling();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CDupOptsDlg::accept()
{
    Exchange(true);
    QDialog::accept();
}

void CDupOptsDlg::Exchange(bool save)
{
    CTreeOpts &o = options;
    const std::pair<int, bool *> checks[] = {
        {kAutoClose, &o.dupsAutoClose}, {kShowLinks, &o.dupsShowLinks}, {kFamLinks, &o.dupsFamLinks},
        {kHooks, &o.dupsHooks}, {kIncRems, &o.dupsIncRems}, {kIncProxies, &o.dupsIncProxies},
        {kFlared, &o.dupsFlaredCurves}, {kRibbons, &o.dupsRibbons}};
    for (const auto &[id, value] : checks) {
        if (save)
            *value = Ctl<QCheckBox>(id)->isChecked();
        else
            Ctl<QCheckBox>(id)->setChecked(*value);
    }
    const std::pair<int, int *> measures[] = {{kLineWidth, &o.dupLineWidth}, {kIndWidth, &o.dupIndLinkWidth},
                                              {kFamWidth, &o.dupFamLinkWidth}, {kHookWidth, &o.dupHookWidth},
                                              {kOvalDepth, &o.dupOvalDepth}, {kOvalWidth, &o.dupOvalWidth}};
    for (const auto &[id, value] : measures) {
        quint32 v = *value < 0 ? 0u : quint32(*value);
        PrefsDdxMeasure(this, save, id, v);
        if (save)
            *value = int(std::min<quint32>(v, quint32(INT_MAX)));
    }
    const std::pair<int, int *> numbers[] = {{kIndCurve, &o.dupIndCurve}, {kFamCurve, &o.dupFamCurve},
                                             {kHookCurve, &o.dupHookCurve}, {kIndCols, &o.dupIndCols},
                                             {kFamCols, &o.dupFamCols}};
    for (const auto &[id, value] : numbers) {
        QSpinBox *s = Ctl<QSpinBox>(id);
        if (save) {
            // A typed value beyond the range is bounded, not dropped.
            bool ok = false;
            const int typed = s->cleanText().trimmed().toInt(&ok);
            *value = ok ? typed : s->value();
        } else {
            s->setValue(*value);
        }
    }
    if (!save)
        FillColours();
    if (save) {
        for (const auto &[id, value] : measures)
            *value = std::max(*value, 0);
        o.dupIndCurve = std::clamp(o.dupIndCurve, 0, 100);
        o.dupFamCurve = std::clamp(o.dupFamCurve, 0, 100);
        o.dupHookCurve = std::clamp(o.dupHookCurve, 0, 100);
        o.dupIndCols = std::clamp(o.dupIndCols, 1, 8);
        o.dupFamCols = std::clamp(o.dupFamCols, 1, 8);
    }
}

void CDupOptsDlg::UpdateEnabling()
{
    const bool L = Ctl<QCheckBox>(kShowLinks)->isChecked();
    const bool F = L && Ctl<QCheckBox>(kFamLinks)->isChecked();
    const bool H = F && Ctl<QCheckBox>(kHooks)->isChecked();
    for (int id : {int(kFamLinks), int(kIncRems), int(kIncProxies), int(kFlared), int(kRibbons), int(kLineWidth),
                   int(kIndWidth), int(kIndCurve), int(kIndCols)})
        findChild<QWidget *>(QString::number(id))->setEnabled(L);
    m_colours->setEnabled(L);
    const bool row = L && m_colours->currentRow() >= 0;
    Ctl<QPushButton>(kEditLine)->setEnabled(row);
    Ctl<QPushButton>(kEditFill)->setEnabled(row);
    for (int id : {int(kHooks), int(kFamWidth), int(kFamCurve), int(kFamCols), int(kOvalDepth), int(kOvalWidth)})
        findChild<QWidget *>(QString::number(id))->setEnabled(F);
    for (int id : {int(kHookWidth), int(kHookCurve)})
        findChild<QWidget *>(QString::number(id))->setEnabled(H);
}

QRgb &CDupOptsDlg::ColourAt(int row, bool fill)
{
    const size_t i = size_t(row % 8);
    if (row < 8)
        return fill ? options.dupIndFill[i] : options.dupIndLine[i];
    return fill ? options.dupFamFill[i] : options.dupFamLine[i];
}

void CDupOptsDlg::FillColours()
{
    for (int row = 0; row < 16; ++row) {
        const QString name = (row < 8 ? QStringLiteral("Ind. %1") : QStringLiteral("Fam. %1")).arg(row % 8 + 1);
        auto *link = new QTableWidgetItem(name);
        m_colours->setItem(row, 0, link);
        for (int column : {1, 2}) {
            auto *item = new QTableWidgetItem;
            item->setIcon(Swatch(ColourAt(row, column == 2)));
            m_colours->setItem(row, column, item);
        }
    }
}

void CDupOptsDlg::EditColour(bool fill)
{
    const int row = m_colours->currentRow();
    if (row < 0 || row >= 16 || !Ctl<QPushButton>(fill ? kEditFill : kEditLine)->isEnabled())
        return;
    ColorRef c = TreeOptsToColorRef(ColourAt(row, fill));
    if (!CQkSglColourDlg::DoModal(this, &c))
        return;
    ColourAt(row, fill) = TreeOptsFromColorRef(c);
    m_colours->item(row, fill ? 2 : 1)->setIcon(Swatch(ColourAt(row, fill)));
}

void CDupOptsDlg::RestoreDefaults()
{
    Exchange(true);
    options.SetDefaults(17);
    Exchange(false);
    UpdateEnabling();
}

void CDupOptsDlg::ApplyScheme(int scheme)
{
    CTreeOpts d;
    d.SetDefaults(0);
    for (size_t i = 0; i < 8; ++i) {
        switch (scheme) {
        case kDark:
            options.dupIndLine[i] = d.dupIndLine[i];
            options.dupIndFill[i] = Lighten(d.dupIndLine[i]);
            options.dupFamLine[i] = d.dupFamLine[i];
            options.dupFamFill[i] = Lighten(d.dupFamLine[i]);
            break;
        case kMedium:
            options.dupIndLine[i] = Darken(d.dupIndFill[i]);
            options.dupIndFill[i] = d.dupIndFill[i];
            options.dupFamLine[i] = Darken(d.dupFamFill[i]);
            options.dupFamFill[i] = d.dupFamFill[i];
            break;
        case kLight:
            options.dupIndLine[i] = Cap(d.dupIndFill[i]);
            options.dupIndFill[i] = d.dupIndFill[i];
            options.dupFamLine[i] = Cap(d.dupFamFill[i]);
            options.dupFamFill[i] = d.dupFamFill[i];
            break;
        case kDefault:
            options.dupIndLine[i] = d.dupIndLine[i];
            options.dupIndFill[i] = d.dupIndFill[i];
            options.dupFamLine[i] = d.dupFamLine[i];
            options.dupFamFill[i] = d.dupFamFill[i];
            break;
        default: return;
        }
    }
    FillColours();
}
