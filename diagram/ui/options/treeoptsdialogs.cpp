#include "diagram/ui/options/treeoptsdialogs.h"

#include "diagram/ui/options/treeoptsdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdialog.h"
#include "core/utformat.h"
#include "prefs/measure.h"
#include "prefs/prefvalues.h"
#include "ui/pensample.h"
#include "ui/sglcolourdlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QCheckBox *makeCheck(QWidget *parent, int id, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    return box;
}

QLineEdit *makeMeasure(QWidget *parent, int id)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // Wide enough for a measure in any unit ("12.25 cm"), so that a grid
    // short of room squeezes the labels' column, never the values.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00 cm")) + 16);
    edit->setMaximumWidth(qMax(100, edit->minimumWidth()));
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { PrefsDdxOnKillFocus(edit); });
    return edit;
}

// One of More Dimensions' two explanatory pictures (top-down): a box with
// the connecting line to an expansion button and the lettered dimensions of
// the labels beside them. Up-expanding: line (a), button (b), line (c), box;
// down-expanding: box, line (d), button (b), line (e).
class MoreDimsPicture : public QWidget
{
public:
    MoreDimsPicture(bool up, QWidget *parent) : QWidget(parent), m_up(up)
    {
        setObjectName(up ? QStringLiteral("UpButtonsPicture") : QStringLiteral("DownButtonsPicture"));
        setFixedSize(92, 150);
        setToolTip(up ? QStringLiteral("Up-expanding buttons: (a) line above, (b) button diameter, (c) line below")
                      : QStringLiteral("Down-expanding buttons: (d) line above, (b) button diameter, (e) line below"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        const int cx = 30, boxW = 50, boxH = 26, line = 30, diam = 20, top = 10;
        // The parts from the top: {kind, height, letter}; kind 0 line, 1 button, 2 box.
        struct Part { int kind, height; char letter; };
        const Part up[] = {{0, line, 'a'}, {1, diam, 'b'}, {0, line, 'c'}, {2, boxH, 0}};
        const Part down[] = {{2, boxH, 0}, {0, line, 'd'}, {1, diam, 'b'}, {0, line, 'e'}};
        const Part *parts = m_up ? up : down;
        int y = top;
        QFont small = font();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        p.setFont(small);
        for (int i = 0; i < 4; ++i) {
            const Part &part = parts[i];
            p.setPen(QPen(ink, 1));
            p.setBrush(Qt::NoBrush);
            if (part.kind == 0) {
                p.drawLine(cx, y, cx, y + part.height);
            } else if (part.kind == 1) {
                p.setBrush(palette().color(QPalette::Base));
                p.drawEllipse(QRectF(cx - diam / 2.0, y, diam, diam));
                p.drawLine(QPointF(cx - 5, y + diam / 2.0), QPointF(cx + 5, y + diam / 2.0));
                p.drawLine(QPointF(cx, y + diam / 2.0 - 5), QPointF(cx, y + diam / 2.0 + 5));
            } else {
                p.setBrush(palette().color(QPalette::Base));
                p.drawRect(QRectF(cx - boxW / 2.0, y, boxW, part.height));
            }
            if (part.letter) {
                // The dimension: ticks at both ends, a line between, the letter.
                const int x = 66;
                p.setPen(QPen(ink, 1, Qt::DotLine));
                p.drawLine(cx + 4, y, x + 4, y);
                p.drawLine(cx + 4, y + part.height, x + 4, y + part.height);
                p.setPen(QPen(ink, 1));
                p.drawLine(x, y + 1, x, y + part.height - 1);
                p.drawLine(x - 2, y + 3, x, y + 1);
                p.drawLine(x + 2, y + 3, x, y + 1);
                p.drawLine(x - 2, y + part.height - 3, x, y + part.height - 1);
                p.drawLine(x + 2, y + part.height - 3, x, y + part.height - 1);
                p.drawText(QRect(x + 5, y, 20, part.height), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("(%1)").arg(QLatin1Char(part.letter)));
            }
            y += part.height;
        }
    }

private:
    bool m_up;
};

// OK, Cancel, the restore button when restoreId is set, and Help (which
// opens the dialog's page) when asked for.
QDialogButtonBox *makeButtons(QDialog *dlg, int restoreId, const QString &restoreText, bool help = false)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    if (restoreId) {
        QPushButton *restore = buttons->addButton(restoreText, QDialogButtonBox::ResetRole);
        restore->setObjectName(QString::number(restoreId));
        restore->setAutoDefault(false);
    }
    if (help) {
        QPushButton *button = buttons->addButton(QDialogButtonBox::Help);
        button->setObjectName(QStringLiteral("57670"));
        button->setAutoDefault(false);
    }
    return buttons;
}

void exchangeMeasure(QWidget *dlg, bool save, int id, int &value)
{
    quint32 v = value < 0 ? 0u : quint32(value);
    PrefsDdxMeasure(dlg, save, id, v);
    if (save)
        value = v > quint32(INT_MAX) ? INT_MAX : int(v);
}

// The sample line of the no-offspring marker.
class NoKidSample : public QWidget
{
public:
    explicit NoKidSample(CNoKidMarkerOptsDlg *dlg) : QWidget(dlg), m_dlg(dlg)
    {
        setObjectName(QStringLiteral("2093"));
        setMinimumSize(120, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        DrawPenWidthSample(p, rect(), m_dlg->colour, m_dlg->thickness, 0, false);
    }

private:
    CNoKidMarkerOptsDlg *m_dlg;
};

} // namespace

// ---------------------------------------------------------------------------
// More Layout Options

CTreeLayoutDlg::CTreeLayoutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("More Layout Options"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeCheck(this, kLimitOverhang, QStringLiteral("Limit overhang (see note below)")));
    auto *gens = new QHBoxLayout;
    auto *before = new QLabel(QStringLiteral("Prevent overhang by non-ancestors for "), this);
    before->setObjectName(QStringLiteral("2159"));
    auto *spin = new QSpinBox(this);
    spin->setObjectName(QString::number(kOverhangGens));
    spin->setRange(1, 25);
    auto *after = new QLabel(QStringLiteral("generation(s)"), this);
    after->setObjectName(QStringLiteral("2160"));
    gens->addSpacing(20);
    gens->addWidget(before);
    gens->addWidget(spin);
    gens->addWidget(after);
    gens->addStretch(1);
    layout->addLayout(gens);
    layout->addWidget(makeCheck(this, 1734, QStringLiteral("Place solitary ancestors close to their parents")));
    layout->addWidget(makeCheck(this, 119, QStringLiteral("Centre diagram root between root's parents")));
    layout->addWidget(
        makeCheck(this, 120, QStringLiteral("Centre ancestor-to-parent connecting line between the parents")));
    layout->addWidget(makeCheck(this, 121, QStringLiteral("Straighten descendant branch lines where possible")));
    layout->addWidget(makeCheck(this, 122, QStringLiteral("Disable Box Autosizing")));
    layout->addWidget(makeCheck(this, 123, QStringLiteral("Keep First Child Near Parent")));
    auto *warning = new QLabel(QStringLiteral("Warning: Limiting overhang will tend to make diagrams larger, and the "
                                              "more generations you specify, the larger the diagrams will get"),
                               this);
    warning->setWordWrap(true);
    layout->addWidget(warning);
    QDialogButtonBox *buttons = makeButtons(this, kRestore, QStringLiteral("Restore Defaults"), true);
    layout->addWidget(buttons);
    connect(findChild<QPushButton *>(QString::number(kRestore)), &QPushButton::clicked, this,
            [this] { RestoreDefaults(); });
    connect(findChild<QCheckBox *>(QString::number(kLimitOverhang)), &QCheckBox::toggled, this,
            [this] { UpdateOverhang(); });
}

void CTreeLayoutDlg::Show()
{
    overhangGens = std::clamp(overhangGens, 1, 25);
    auto check = [this](int id, bool on) { findChild<QCheckBox *>(QString::number(id))->setChecked(on); };
    check(kLimitOverhang, limitOverhang);
    findChild<QSpinBox *>(QString::number(kOverhangGens))->setValue(overhangGens);
    check(1734, soleAncsNearParents);
    check(119, centreDiagramRoot);
    check(120, centreSubTreeRoots);
    check(121, centreDescsAndSpouses);
    check(122, fixedLayout);
    check(123, keepFirstChildNear);
    UpdateOverhang();
}

void CTreeLayoutDlg::UpdateOverhang()
{
    const bool on = findChild<QCheckBox *>(QString::number(kLimitOverhang))->isChecked();
    for (const char *name : {"2159", "2161", "2160"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(on);
}

bool CTreeLayoutDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CTreeLayoutDlg::RestoreDefaults()
{
    CTreeOpts o;
    o.SetDefaults(16);
    limitOverhang = o.limitOverhang;
    overhangGens = o.overhangGens;
    soleAncsNearParents = o.soleAncsNearParents;
    centreDiagramRoot = o.centreDiagramRoot != 0;
    centreSubTreeRoots = o.centreSubTreeRoots != 0;
    centreDescsAndSpouses = o.centreDescsAndSpouses;
    fixedLayout = o.fixedLayout;
    keepFirstChildNear = o.keepFirstChildNear;
    Show();
}

void CTreeLayoutDlg::accept()
{
    auto check = [this](int id) { return findChild<QCheckBox *>(QString::number(id))->isChecked(); };
    limitOverhang = check(kLimitOverhang);
    // The spin box keeps the count within 1-25 while the limit is on.
    overhangGens = findChild<QSpinBox *>(QString::number(kOverhangGens))->value();
    soleAncsNearParents = check(1734);
    centreDiagramRoot = check(119);
    centreSubTreeRoots = check(120);
    centreDescsAndSpouses = check(121);
    fixedLayout = check(122);
    keepFirstChildNear = check(123);
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// More Dimensions

const std::array<std::pair<int, int>, 18> &CMoreDimsDlg::Fields()
{
    static const std::array<std::pair<int, int>, 18> fields = {{
        {2036, kDimAlignGapAbove}, {119, kDimButtonDiam},       {2037, kDimAlignGapBelow},
        {2038, kDimUnalignGapAbove}, {2039, kDimUnalignGapBelow}, {125, kDimMinBoxGap},
        {127, kDimFlatRelsAncOffset}, {2198, kDimRelTextGap},  {108, kDimZagWidth},
        {107, kDimZagHeight},        {126, kDimEdgeGapX},       {109, kDimEdgeGapY},
        {2235, kDimTreeGapX},        {111, kDimTreeGapY},       {2237, kDimIconWidth},
        {113, kDimIconHeight},       {2236, kDimIconGapX},      {112, kDimIconGapY},
    }};
    return fields;
}

CMoreDimsDlg::CMoreDimsDlg(CTreeOptsDlg *sheet, QWidget *parent) : QDialog(parent), m_sheet(sheet)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("More Dimensions"));
    if (m_sheet)
        dims = m_sheet->Working().dims;
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(
        QStringLiteral("Labels and images below presuppose top-down orientation; but the values apply to all "
                       "orientations. Text, title and picture margins, tab widths, text indents, text area indents "
                       "and font sizes are all set elsewhere.  Click 'Help' for more details."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *vertical = new QGroupBox(QStringLiteral("Vertical Dimensions"), this);
    auto *vgrid = new QGridLayout(vertical);
    const struct { int labelId, id; const char *text; } verticals[] = {
        {2184, 2036, "Line above up-expanding buttons (a)"},   {2185, 119, "Button diameter (b)"},
        {2186, 2037, "Line below up-expanding buttons (c)"},   {2187, 2038, "Line above down-expanding buttons (d)"},
        {2188, 2039, "Line below down-expanding buttons (e)"}, {2189, 125, "Min proximity gap below boxes"},
        {0, 127, "Ancestor connector offset (Flat All Relatives only)"}};
    int r = 0;
    const bool colourItems = m_sheet && m_sheet->Window() && Prefs::dgmRebuildColourItems;
    for (const auto &v : verticals) {
        auto *label = new QLabel(QString::fromUtf8(v.text), vertical);
        if (v.labelId)
            label->setObjectName(QString::number(v.labelId));
        if (colourItems && v.labelId) {
            const ColorRef c = Prefs::dgmRebuildColour;
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
            label->setPalette(p);
        }
        vgrid->addWidget(label, r, 0);
        vgrid->addWidget(makeMeasure(vertical, v.id), r++, 1);
    }
    // The two pictures beside the fields: up- and down-expanding buttons.
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(new MoreDimsPicture(true, vertical));
    pictures->addWidget(new MoreDimsPicture(false, vertical));
    vgrid->addLayout(pictures, 0, 2, r, 1, Qt::AlignTop);
    layout->addWidget(vertical);

    auto *other = new QGroupBox(QStringLiteral("Other Dimensions"), this);
    auto *ogrid = new QGridLayout(other);
    ogrid->addWidget(new QLabel(QStringLiteral("Relationship description gap"), other), 0, 0);
    ogrid->addWidget(makeMeasure(other, 2198), 0, 1);
    ogrid->addWidget(new QLabel(QStringLiteral("Stretchy line zigzag width"), other), 1, 0);
    ogrid->addWidget(makeMeasure(other, 108), 1, 1);
    ogrid->addWidget(new QLabel(QStringLiteral("Stretchy line zigzag height"), other), 2, 0);
    ogrid->addWidget(makeMeasure(other, 107), 2, 1);
    const struct { const char *text; int h, v; } pairs[] = {{"Avoid boundaries gap", 126, 109},
                                                            {"Gap between trees", 2235, 111},
                                                            {"Icon size", 2237, 113},
                                                            {"Gap between icons", 2236, 112}};
    r = 3;
    ogrid->addWidget(new QLabel(QStringLiteral("horizontal"), other), r, 1);
    ogrid->addWidget(new QLabel(QStringLiteral("vertical"), other), r++, 2);
    for (const auto &p : pairs) {
        ogrid->addWidget(new QLabel(QString::fromUtf8(p.text), other), r, 0);
        ogrid->addWidget(makeMeasure(other, p.h), r, 1);
        ogrid->addWidget(makeMeasure(other, p.v), r++, 2);
    }
    layout->addWidget(other);
    layout->addWidget(makeButtons(this, kRestore, QStringLiteral("Restore Defaults"), true));
    connect(findChild<QPushButton *>(QString::number(kRestore)), &QPushButton::clicked, this,
            [this] { RestoreDefaults(); });
    Show();
}

void CMoreDimsDlg::Show()
{
    for (const auto &[id, position] : Fields())
        exchangeMeasure(this, false, id, dims[size_t(position)]);
}

bool CMoreDimsDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CMoreDimsDlg::RestoreDefaults()
{
    // Only the dialog's own positions go back to the defaults.
    CTreeOpts o;
    o.dims = dims;
    o.SetDefaults(15);
    for (const auto &field : Fields())
        dims[size_t(field.second)] = o.dims[size_t(field.second)];
    Show();
}

void CMoreDimsDlg::accept()
{
    std::array<int, kDimCount> read = dims;
    for (const auto &[id, position] : Fields())
        exchangeMeasure(this, true, id, read[size_t(position)]);
    if (read[kDimAlignGapAbove] < read[kDimFlatRelsAncOffset]) {
        UtMessageBox(this,
                     QStringLiteral("The value of \"Ancestor connector offset\" may not be larger than \"Line above "
                                    "up-expanding buttons\"."),
                     QString(), kMbOk | kMbIconWarning);
        if (QWidget *w = findChild<QWidget *>(QStringLiteral("127")))
            w->setFocus();
        return;
    }
    dims = read;
    if (m_sheet)
        m_sheet->Working().dims = dims;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// No-Offspring Marker Options

CNoKidMarkerOptsDlg::CNoKidMarkerOptsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("No-Offspring Marker Options"));
    auto *layout = new QVBoxLayout(this);
    auto *text1 = new QLabel(
        QStringLiteral("The 'No-Offspring' Marker is a line that is displayed below a spouse if the 'Count of "
                       "Children' field in either the couple's Family record or the spouse's Individual record, is "
                       "set to zero."),
        this);
    text1->setWordWrap(true);
    layout->addWidget(text1);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Line width:"), this), 0, 0);
    m_width = new CUComboPtSize(this);
    m_width->setObjectName(QString::number(kWidth));
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Line colour:"), this), 1, 0);
    m_colourButton = new CUButton(this);
    m_colourButton->Create(QRect(0, 0, 40, 20), this, kColour, this, 0, 0, 0, 1, CUButton::OptSwatch);
    m_colourButton->setMinimumSize(40, 20);
    grid->addWidget(m_colourButton, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Offset :"), this), 2, 0);
    grid->addWidget(makeMeasure(this, kOffset), 2, 1);
    m_sample = new NoKidSample(this);
    grid->addWidget(m_sample, 0, 2, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(makeCheck(this, kBachelor,
                                QStringLiteral("Also put marker below individuals with no spouses && no children")));
    auto *text2 = new QLabel(
        QStringLiteral("'No-offspring' markers are only enabled when spouses are displayed in their own boxes and "
                       "when descendant boxes are top-aligned (or the equivalent of top-aligned, if the orientation "
                       "is not top-down)."),
        this);
    text2->setWordWrap(true);
    layout->addWidget(text2);
    layout->addWidget(makeButtons(this, 0, QString()));
    connect(findChild<QLineEdit *>(QString::number(kOffset)), &QLineEdit::editingFinished, this, [this] {
        exchangeMeasure(this, true, kOffset, offset);
        m_sample->update();
    });
}

bool CNoKidMarkerOptsDlg::Run()
{
    m_width->Fill(this, thickness);
    m_width->SetSelectedSize(thickness);
    m_colourButton->SetColor(colour);
    exchangeMeasure(this, false, kOffset, offset);
    findChild<QCheckBox *>(QString::number(kBachelor))->setChecked(bachelor);
    return AppExecDialog(this) == QDialog::Accepted;
}

void CNoKidMarkerOptsDlg::OnButtonClicked(CUButton *)
{
    ColorRef c = colour;
    if (!CQkSglColourDlg::DoModal(this, &c))
        return;
    colour = c;
    m_colourButton->SetColor(colour);
    m_sample->update();
}

void CNoKidMarkerOptsDlg::OnPtSizeChanged(CUComboPtSize *combo)
{
    thickness = combo->GetSelectedSize();
    m_sample->update();
}

void CNoKidMarkerOptsDlg::accept()
{
    exchangeMeasure(this, true, kOffset, offset);
    bachelor = findChild<QCheckBox *>(QString::number(kBachelor))->isChecked();
    if (m_width->GetSelectedSize() >= 0)
        thickness = m_width->GetSelectedSize();
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Text Box Dimensions

namespace {
const struct { int id, position; } kTextDims[] = {
    {2035, kDimTextMarginT}, {2036, kDimTextMarginL}, {2037, kDimTextMarginB}, {2038, kDimTextMarginR},
    {2039, kDimSectionIndent}, {2040, kDimParaIndent}, {2041, kDimNormalIndent}, {2042, kDimTabWidth}};
} // namespace

CTextDimsDlg::CTextDimsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Text Box Dimensions"));
    auto *layout = new QVBoxLayout(this);
    auto *margins = new QGroupBox(QStringLiteral("Text Margins"), this);
    auto *mgrid = new QGridLayout(margins);
    const char *names[] = {"Top", "Left", "Bottom", "Right"};
    for (int i = 0; i < 4; ++i) {
        mgrid->addWidget(new QLabel(QString::fromLatin1(names[i]), margins), i, 0);
        mgrid->addWidget(makeMeasure(margins, kTextDims[i].id), i, 1);
    }
    layout->addWidget(margins);
    auto *indents = new QGroupBox(QStringLiteral("Text Indents"), this);
    auto *igrid = new QGridLayout(indents);
    const char *indentNames[] = {"Item", "Paragraph", "Other line"};
    for (int i = 0; i < 3; ++i) {
        igrid->addWidget(new QLabel(QString::fromLatin1(indentNames[i]), indents), i, 0);
        igrid->addWidget(makeMeasure(indents, kTextDims[4 + i].id), i, 1);
    }
    indents->hide();
    layout->addWidget(indents);
    auto *tab = new QHBoxLayout;
    tab->addWidget(new QLabel(QStringLiteral("Tab width"), this));
    tab->addWidget(makeMeasure(this, 2042));
    tab->addStretch(1);
    layout->addLayout(tab);
    layout->addWidget(makeButtons(this, kRestore, QStringLiteral("Restore Defaults"), true));
    connect(findChild<QPushButton *>(QString::number(kRestore)), &QPushButton::clicked, this,
            [this] { RestoreDefaults(); });
}

void CTextDimsDlg::Exchange(bool save)
{
    for (const auto &d : kTextDims)
        exchangeMeasure(this, save, d.id, dims[size_t(d.position)]);
}

bool CTextDimsDlg::Run()
{
    Exchange(false);
    return AppExecDialog(this) == QDialog::Accepted;
}

void CTextDimsDlg::RestoreDefaults()
{
    CTreeOpts o;
    o.dims = dims;
    o.SetDefaults(14);
    dims = o.dims;
    Exchange(false);
}

void CTextDimsDlg::accept()
{
    Exchange(true);
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Diagram Scale

CTreeScaleDlg::CTreeScaleDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Diagram Scale"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Scaling:"), this));
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::number(kScaling));
    combo->setEditable(true);
    combo->addItems({QStringLiteral("500%"), QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                     QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%")});
    row->addWidget(combo, 1);
    auto *reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setObjectName(QString::number(kReset));
    reset->setAutoDefault(false);
    row->addWidget(reset);
    layout->addLayout(row);
    layout->addWidget(makeButtons(this, 0, QString()));
    connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
    connect(combo, &QComboBox::activated, this, [this] {
        if (ReadValue())
            Show();
    });
}

void CTreeScaleDlg::Show()
{
    auto *combo = findChild<QComboBox *>(QString::number(kScaling));
    const QSignalBlocker block(combo);
    combo->setEditText(UtFormatFixedPoint(scale, 2, QStringLiteral("%")));
}

bool CTreeScaleDlg::ReadValue()
{
    const QString text = findChild<QComboBox *>(QString::number(kScaling))->currentText().trimmed();
    if (text.isEmpty() || !text.front().isDigit()) {
        if (!(text.size() > 1 && text.front() == QLatin1Char('.') && text.at(1).isDigit()))
            return false;
    }
    const int v = UtParseFixedPoint(text, 2);
    if (v <= 0)
        return false;
    // The range the diagrams take (as the General page's "Scaling:").
    scale = std::clamp(v, 50, 999900);
    return true;
}

void CTreeScaleDlg::Reset()
{
    scale = 10000;
    Show();
}

bool CTreeScaleDlg::Run()
{
    Show();
    return AppExecDialog(this) == QDialog::Accepted;
}

void CTreeScaleDlg::accept()
{
    if (!ReadValue()) {
        UtMessageBox(this, QStringLiteral("Please enter a number."), QString(), kMbOk | kMbIconWarning);
        return;
    }
    QDialog::accept();
}
