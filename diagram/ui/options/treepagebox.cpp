// The Boxes page (the condition sets that give boxes their features) and the
// Lines page (widths, colours and styles of the lines between relatives).

#include "diagram/ui/options/treepages.h"

#include "diagram/options/boxfeatures.h"
#include "diagram/ui/options/treeoptsmoredlgs.h"
#include "diagram/ui/boxfeaturesdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/utformat.h"
#include "prefs/measure.h"
#include "query/ui/exprdlg.h"
#include "ui/pensample.h"
#include "ui/sglcolourdlg.h"
#include "ui/uiimages.h"

#include <QComboBox>
#include <algorithm>
#include <QFileInfo>
#include <QImageReader>
#include <QSvgRenderer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

enum : int {
    kAddCondition = 2078, kEditCondition = 1708, kDeleteCondition = 2079, kUp = 1022, kDown = 1023,
    kFeatureTabs = 1312, kEditFeatures = 2111, kPresets = 2118,
};

QString colourText(QRgb c)
{
    return QStringLiteral("RGB(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

QString indentName(int choice)
{
    return choice == 1 ? QStringLiteral("Half corner size") : choice == 2 ? QStringLiteral("Corner size")
                                                                          : QStringLiteral("None");
}

} // namespace

CTreePageBox::CTreePageBox(CTreeOptsDlg *sheet)
    : CTreeOptsPage(sheet, CTreeOptsDlg::kPageBox),
      runDialog([](QDialog *dlg) { return AppExecDialog(dlg) == QDialog::Accepted; })
{
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Box features can be associated with a variety of conditions.  Click "
                                            "'Apply' to try them out with the current diagram.  The default "
                                            "settings are used if not overridden. "),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *upper = new QHBoxLayout;
    m_conditions = new CColBox;
    m_conditions->Create(CTreeBox::kStyleFullRowSelect, true, Rect(0, 0, 400, 130), this, 1890, this);
    m_conditions->setObjectName(QStringLiteral("1890"));
    m_conditions->setMinimumSize(360, 130);
    const int conditionEdges[] = {300, -1};
    m_conditions->SetColumns(QStringLiteral("Condition\tPriority"), 0, 2, conditionEdges);
    m_conditions->SetFont(font(), false);
    upper->addWidget(m_conditions, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(MakeButton(kAddCondition, QStringLiteral("<< Add Condition")));
    side->addWidget(MakeButton(kEditCondition, QStringLiteral("Edit Condition...")));
    side->addWidget(MakeButton(kDeleteCondition, QStringLiteral("Delete Condition >>")));
    auto *arrows = new QHBoxLayout;
    m_up = new CUButton(this);
    m_up->Create(QRect(0, 0, 22, 20), this, kUp, this, 16, 16, ImgKitUp, 1, 0);
    m_up->setFixedSize(22, 20);
    m_down = new CUButton(this);
    m_down->Create(QRect(0, 0, 22, 20), this, kDown, this, 16, 16, ImgKitDown, 1, 0);
    m_down->setFixedSize(22, 20);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    arrows->addStretch(1);
    side->addLayout(arrows);
    side->addStretch(1);
    upper->addLayout(side);
    layout->addLayout(upper, 1);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QString::number(kFeatureTabs));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    // The bar is filled after the page is laid out: keep room for its tabs.
    m_tabs->setMinimumHeight(m_tabs->fontMetrics().height() + 12);
    layout->addWidget(m_tabs);
    auto *lower = new QHBoxLayout;
    m_features = new CColBox;
    m_features->Create(CTreeBox::kStyleFullRowSelect | CTreeBox::kStyleSinkDrawsText, true, Rect(0, 0, 400, 150),
                       this, 1891, this);
    m_features->setObjectName(QStringLiteral("1891"));
    m_features->setMinimumSize(360, 150);
    const int featureEdges[] = {200, -1};
    m_features->SetColumns(QStringLiteral("Feature\tSetting"), 0, 2, featureEdges);
    m_features->SetFont(font(), false);
    m_features->Tree()->emptyText = QStringLiteral("No features found");
    lower->addWidget(m_features, 1);
    auto *side2 = new QVBoxLayout;
    side2->addWidget(MakeButton(kEditFeatures, QStringLiteral("Edit Features...")));
    side2->addWidget(MakeButton(kPresets, QStringLiteral("Presets")));
    side2->addStretch(1);
    lower->addLayout(side2);
    layout->addLayout(lower, 1);

    connect(Ctl<QPushButton>(kEditFeatures), &QPushButton::clicked, this, [this] { OnEditFeatures(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        FillFeatures();
        UpdateButtons();
    });
    connect(Ctl<QPushButton>(kAddCondition), &QPushButton::clicked, this, [this] { OnAddMenu(); });
    connect(Ctl<QPushButton>(kEditCondition), &QPushButton::clicked, this, [this] { OnEditCondition(); });
    connect(Ctl<QPushButton>(kDeleteCondition), &QPushButton::clicked, this, [this] { DeleteCondition(); });
    connect(Ctl<QPushButton>(kPresets), &QPushButton::clicked, this, [this] { OnPresetsMenu(); });
}

bool CTreePageBox::runBoxDialog(CCondBoxEditDlg &dlg)
{
    dlg.Show();
    return runDialog(&dlg);
}

bool CTreePageBox::runGenDialog(CCondGenEditDlg &dlg)
{
    dlg.Show();
    return runDialog(&dlg);
}

bool CTreePageBox::runFlagDialog(CTO_CondSetFlg *condition)
{
    CCondFlgEditDlg dlg(condition, this);
    runDialog(&dlg);
    return dlg.changed;
}

CTreePageBox::~CTreePageBox()
{
    // The lists report to this page: they go first.
    delete m_conditions;
    m_conditions = nullptr;
    delete m_features;
    m_features = nullptr;
}

QString CTreePageBox::ConditionText(const CTO_CondSet &set)
{
    QString text = CTO_CondSet::GetTypeName(set.Type());
    if (set.Type() == kCondExpr)
        text += QStringLiteral(": ") + static_cast<const CTO_CondSetExpr &>(set).ExpressionText();
    return text;
}

QString CTreePageBox::PriorityText(int row, int rows)
{
    if (row == rows - 1)
        return QStringLiteral("Lowest");
    if (row == 0)
        return QStringLiteral("Highest");
    return QString::number(row + 1) + UtOrdinalSuffix(row + 1, true);
}

void CTreePageBox::InitPage()
{
    m_initialising = true;
    FillConditions();
    SelectRow(0);
    m_initialising = false;
    FillTabs();
    SetModified(false);
}

void CTreePageBox::FillConditions()
{
    CTreeBox *tree = m_conditions->Tree();
    const auto &sets = Work().featureRules.sets;
    const int rows = int(sets.size());
    // Rows are rewritten only where their text changed.
    while (int(tree->RowCount()) > rows)
        tree->DeleteItem(tree->GetItemAtRow(int(tree->RowCount()) - 1));
    for (int i = 0; i < rows; ++i) {
        const QString text = ConditionText(*sets[size_t(i)]) + QLatin1Char('\t') + PriorityText(i, rows);
        if (CTreeBoxItem *row = tree->GetItemAtRow(i)) {
            if (row->text != text)
                tree->SetItem(row, &text, false, 0, false, 0, false, 0, false, 0, 0);
        } else {
            tree->InsertItem(nullptr, 1, 0, false, text, 0, 0, 0, 0, true);
        }
    }
    tree->Refresh();
}

int CTreePageBox::SelectedRow() const
{
    CTreeBoxItem *row = m_conditions->Tree()->GetNextSelectedItem(nullptr);
    return row ? row->displayIndex : -1;
}

void CTreePageBox::SelectRow(int row)
{
    CTreeBox *tree = m_conditions->Tree();
    if (CTreeBoxItem *item = tree->GetItemAtRow(row)) {
        tree->DeselectAll(item, true, false);
        tree->SetCaretItem(item, true);
    }
}

CTO_CondSet *CTreePageBox::SelectedSet() const
{
    const int row = SelectedRow();
    const auto &sets = Work().featureRules.sets;
    return row >= 0 && row < int(sets.size()) ? sets[size_t(row)].get() : nullptr;
}

void CTreePageBox::SelChanged(CColBox *box)
{
    if (box == m_conditions && !m_initialising)
        FillTabs();
}

bool CTreePageBox::LButtonDblClk(CColBox *box, CTreeBoxItem *, int)
{
    if (box == m_conditions)
        OnEditCondition();
    else
        OnEditFeatures();
    return true;
}

void CTreePageBox::FillTabs()
{
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count())
        m_tabs->removeTab(0);
    CTO_CondSet *set = SelectedSet();
    m_tabs->setEnabled(set != nullptr);
    if (set)
        for (const CTO_FeatureTab &tab : set->FillTabs()) {
            const int i = m_tabs->addTab(tab.name);
            m_tabs->setTabData(i, QVariant::fromValue(quintptr(tab.set)));
        }
    if (m_tabs->count())
        m_tabs->setCurrentIndex(0);
    FillFeatures();
    UpdateButtons();
}

void CTreePageBox::FillFeatures()
{
    CTreeBox *tree = m_features->Tree();
    tree->DeleteAllItems();
    m_featureRows.clear();
    m_looks.clear();
    const int tab = m_tabs->currentIndex();
    const auto *set = tab >= 0 ? reinterpret_cast<const CTO_AccentSet *>(m_tabs->tabData(tab).value<quintptr>())
                               : nullptr;
    if (set) {
        const auto &on = set->enabled;
        auto add = [&](const QString &feature, const QString &setting, FeatureLook look = {}) {
            m_featureRows.append(feature + QLatin1Char('\t') + setting);
            m_looks.push_back(look);
        };
        if (on[kFeatTextColour])
            add(QStringLiteral("Text Colour"),
                colourText(set->textColour) + QStringLiteral("   (text scheme permitting)"),
                {1, set->textColour, 0, 0});
        if (on[kFeatFill])
            add(QStringLiteral("Box Fill"), set->noFill ? QStringLiteral("No Fill") : colourText(set->fillColour),
                {set->noFill ? 0 : 2, set->fillColour, 0, 0});
        if (on[kFeatLine]) {
            add(QStringLiteral("Box Line"),
                PenWidthSampleText(set->lineWidth) + QStringLiteral(", ") + colourText(set->lineColour),
                {3, set->lineColour, set->lineWidth, set->lineType == 1 ? 1 : 0});
            add(QStringLiteral("Box Line Style"),
                set->lineType == 1 ? QStringLiteral("Dotted") : QStringLiteral("Solid"));
        }
        if (on[kFeatShape]) {
            add(QStringLiteral("Box Shape"), CTO_AccentSet::GetShapeName(set->boxShape));
            const bool indents = set->indentXChoice || set->indentYChoice;
            if ((set->boxShape != kShapeRectangle && set->boxShape != kShapeNone) || indents)
                add(QStringLiteral("Corner Size"), FormatMeasure(quint32(std::max(set->cornerSize, 0))));
            if (indents) {
                add(QStringLiteral("Text Area Indent (left/right)"), indentName(set->indentXChoice));
                add(QStringLiteral("Text Area Indent (top/bottom)"), indentName(set->indentYChoice));
            }
        }
        if (on[kFeatShadow]) {
            if (set->shadowPosition == kShadowNone) {
                add(QStringLiteral("Box Shadow"), QStringLiteral("No Shadow"));
            } else {
                add(QStringLiteral("Box Shadow"),
                    FormatMeasure(quint32(std::max(set->shadowSize, 0))) + QStringLiteral(", ") +
                        colourText(set->shadowColour),
                    {4, set->shadowColour, set->shadowSize, 0});
                add(QStringLiteral("Shadow Position"), CTO_AccentSet::GetShadowName(set->shadowPosition));
            }
        }
        if (on[kFeatIcon])
            add(QStringLiteral("Icon"), set->GetIconPath(), {5, 0, 0, 0});
    }
    for (const QString &row : std::as_const(m_featureRows))
        tree->InsertItem(nullptr, 1, 0, false, row, 0, 0, 0, 0, true);
    tree->Refresh();
}

void CTreePageBox::DrawCell(CColBox *box, CTreeBoxItem *row, int column, int, QPainter *painter, int textLeft,
                            const Rect &cell, const QString &text)
{
    const QRect area(textLeft, cell.top, std::max(cell.right - 1 - textLeft, 0), cell.Height());
    const int index = row ? row->displayIndex : -1;
    const FeatureLook look =
        box == m_features && column == 1 && index >= 0 && index < int(m_looks.size()) ? m_looks[size_t(index)]
                                                                                      : FeatureLook{};
    const int h = area.height();
    QRect swatch(area.left(), area.top() + 2, 3 * h, std::max(h - 4, 2));
    switch (look.kind) {
    case 1:
    case 2: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, look.kind == 1);
        painter->setBrush(QColor(look.colour));
        painter->setPen(QColor(64, 64, 64));
        if (look.kind == 1)
            painter->drawRoundedRect(swatch, 3, 3);
        else
            painter->drawRect(swatch);
        painter->restore();
        if (look.kind == 1)
            painter->drawText(area.adjusted(swatch.width(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("   (text scheme permitting)"));
        return;
    }
    case 3: {
        const ColorRef c = TreeOptsToColorRef(look.colour);
        DrawPenWidthSample(*painter, area.adjusted(0, 0, -4, 0), c, look.width, look.style, true);
        return;
    }
    case 4: {
        const QString size = FormatMeasure(quint32(std::max(look.width, 0)));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, size);
        const int left = area.left() + painter->fontMetrics().horizontalAdvance(size + QStringLiteral("  "));
        const int bar = std::max(1, int(qint64(painter->device()->logicalDpiY()) * look.width / 1000));
        const int width = std::min(3 * h, std::max(area.right() - left, 0));
        painter->fillRect(QRect(left, area.center().y() - bar / 2, width, bar), QColor(look.colour));
        return;
    }
    case 5: {
        QImage picture;
        const QString problem = IconCellPicture(text, h, &picture);
        if (!problem.isEmpty()) {
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, problem);
            return;
        }
        QSize size = picture.size();
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        painter->drawImage(QRect(QPoint(area.left(), area.top() + (h - size.height()) / 2), size), picture);
        return;
    }
    default:
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

QString CTreePageBox::IconCellPicture(const QString &path, int height, QImage *picture)
{
    *picture = QImage();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QStringLiteral("<file not found>");
    const int side = std::max(height, 1);
    const QByteArray format = QImageReader::imageFormat(path);
    const bool vector = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
                        path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive) || format == "svg" ||
                        format == "svgz";
    if (vector) {
        // A drawing fills a square of the cell's height.
        QSvgRenderer svg(path);
        if (!svg.isValid())
            return QStringLiteral("<error - cannot display icon>");
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p, QRectF(0, 0, side, side));
        p.end();
        *picture = image;
        return QString();
    }
    if (format.isEmpty())
        return QStringLiteral("<unrecognised file type>");
    QImageReader reader(path, format);
    QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("<error - cannot display icon>");
    // Another picture keeps its size unless the cell is too small for it.
    if (image.height() > side)
        image = image.scaled(image.width(), side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    *picture = image;
    return QString();
}

QStringList CTreePageBox::FeatureRows() const
{
    return m_featureRows;
}

void CTreePageBox::UpdateButtons()
{
    const int row = SelectedRow();
    const int rows = int(Work().featureRules.sets.size());
    const CTO_CondSet *set = SelectedSet();
    const int kind = set ? set->Type() : -1;
    Ctl<QWidget>(kEditCondition)->setEnabled(kind == kCondBox || kind == kCondGen || kind == kCondFlag ||
                                             kind == kCondExpr);
    Ctl<QWidget>(kDeleteCondition)->setEnabled(kind >= kCondBox && kind <= kCondExpr);
    Ctl<QWidget>(kEditFeatures)->setEnabled(m_tabs && m_tabs->currentIndex() >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < rows - 1);
}

bool CTreePageBox::MoveSelected(bool up)
{
    auto &sets = Work().featureRules.sets;
    const int rows = int(sets.size());
    const int row = SelectedRow();
    if (row < 0)
        return false;
    if ((up && row == rows - 1) || (!up && row == rows - 2)) {
        UtMessageBox(this, QStringLiteral("The default condition cannot be moved.  It must always come last."),
                     QString(), kMbOk | kMbIconWarning);
        return false;
    }
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= rows)
        return false;
    std::swap(sets[size_t(row)], sets[size_t(other)]);
    m_initialising = true;
    FillConditions();
    SelectRow(other);
    m_initialising = false;
    UpdateButtons();
    SetModified();
    return true;
}

void CTreePageBox::OnButtonPressed(CUButton *button)
{
    if (!MoveSelected(button == m_up))
        button->CancelPress();
}

void CTreePageBox::OnAddMenu()
{
    QMenu menu(this);
    const auto &sets = Work().featureRules.sets;
    auto has = [&](int kind) {
        return std::any_of(sets.begin(), sets.end(), [kind](const auto &s) { return s->Type() == kind; });
    };
    const struct { int kind; const char *text; bool available; } kinds[] = {
        {kCondBox, "Box Type", true}, {kCondSex, "Sex", true}, {kCondGen, "Generation", true},
        {kCondFlag, "Record Flag", true}, {kCondExpr, "Expression", true}};
    for (const auto &k : kinds) {
        QAction *a = menu.addAction(QString::fromLatin1(k.text));
        a->setData(k.kind);
        a->setEnabled(k.available && !(k.kind <= kCondGen && has(k.kind)));
        if (!k.available)
            a->setStatusTip(TreeOptsUnavailableTip(QStringLiteral("the record flag chooser")));
    }
    QWidget *button = Ctl<QWidget>(kAddCondition);
    if (QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height()))))
        AddCondition(chosen->data().toInt());
    UpdateButtons();
}

void CTreePageBox::AddCondition(int kind)
{
    auto &rules = Work().featureRules;
    if (kind >= kCondBox && kind <= kCondGen &&
        std::any_of(rules.sets.begin(), rules.sets.end(), [kind](const auto &s) { return s->Type() == kind; })) {
        UtMessageBox(this, QStringLiteral("You already have a condition of the specified kind."));
        return;
    }
    std::unique_ptr<CTO_CondSet> set;
    if (kind == kCondBox) {
        CCondBoxEditDlg dlg(this);
        if (!runBoxDialog(dlg))
            return;
        auto box = std::make_unique<CTO_CondSetBox>();
        box->typeEnabled = dlg.types;
        if (dlg.fillColours || dlg.lineColours || dlg.proxyDefaults)
            box->ApplyDefaultColours(dlg.fillColours, dlg.lineColours, dlg.proxyDefaults, -1);
        set = std::move(box);
    } else if (kind == kCondGen) {
        CCondGenEditDlg dlg(this);
        if (!runGenDialog(dlg))
            return;
        auto gen = std::make_unique<CTO_CondSetGen>();
        gen->SetCount(dlg.generations);
        if (dlg.fillColours || dlg.lineColours)
            gen->ApplyDefaultColours(dlg.fillColours, dlg.lineColours);
        set = std::move(gen);
    } else if (kind == kCondFlag) {
        CFlagSelectDlg dlg(this);
        dlg.ruleOwner = &Work();
        dlg.Show();
        if (!runDialog(&dlg) || dlg.name.isEmpty())
            return;
        // The flag joins the record-flag condition, made when there is none.
        auto *flags = static_cast<CTO_CondSetFlg *>(Work().FindConditionSet(kCondFlag));
        if (!flags)
            flags = static_cast<CTO_CondSetFlg *>(Work().AddConditionSet(kCondFlag));
        if (!flags)
            return;
        CTO_AccentSetFlg *added = flags->AddFlag(dlg.name);
        m_initialising = true;
        FillConditions();
        SelectRow(Work().IndexOfConditionSet(flags));
        m_initialising = false;
        FillTabs();
        for (int i = 0; i < m_tabs->count(); ++i)
            if (added && reinterpret_cast<CTO_AccentSet *>(m_tabs->tabData(i).value<quintptr>()) == added)
                m_tabs->setCurrentIndex(i);
        SetModified();
        if (added)
            OnEditFeatures();
        return;
    } else if (kind == kCondSex) {
        const int answer = UtMessageBox(this,
                                        QStringLiteral("Would you like text colours to be set for the 3 possible sex "
                                                       "options (male, female and unknown)?"),
                                        QString(), kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return;
        auto sex = std::make_unique<CTO_CondSetSex>();
        if (answer == kIdYes)
            sex->ApplyTextDefaults();
        set = std::move(sex);
    } else if (kind == kCondExpr) {
        CExprDlg dlg(this);
        dlg.recordKindMask = 1;   // the boxes' records are individuals
        if (!runDialog(&dlg) || dlg.expression.trimmed().isEmpty())
            return;
        auto expr = std::make_unique<CTO_CondSetExpr>();
        expr->SetExpression(dlg.expression.trimmed());
        set = std::move(expr);
    } else {
        return;   // the other kinds need their editors
    }
    rules.AddFront(std::move(set));
    m_initialising = true;
    FillConditions();
    SelectRow(0);
    m_initialising = false;
    FillTabs();
    SetModified();
}

void CTreePageBox::OnEditCondition()
{
    CTO_CondSet *set = SelectedSet();
    if (!set)
        return;
    const int row = SelectedRow();
    switch (set->Type()) {
    case kCondBox: {
        auto *box = static_cast<CTO_CondSetBox *>(set);
        CCondBoxEditDlg dlg(this);
        dlg.types = box->typeEnabled;
        dlg.editing = true;
        if (!runBoxDialog(dlg))
            return;
        box->typeEnabled = dlg.types;
        break;
    }
    case kCondGen: {
        auto *gen = static_cast<CTO_CondSetGen *>(set);
        CCondGenEditDlg dlg(this);
        dlg.generations = gen->GetCount();
        dlg.editing = true;
        if (!runGenDialog(dlg))
            return;
        gen->SetCount(dlg.generations);
        break;
    }
    case kCondFlag: {
        auto *flags = static_cast<CTO_CondSetFlg *>(set);
        const bool changed = runFlagDialog(flags);
        if (flags->flags.empty()) {
            // The set went with its last flag.
            Work().RemoveConditionSet(set);
            m_initialising = true;
            FillConditions();
            SelectRow(std::min(row, int(Work().featureRules.sets.size()) - 1));
            m_initialising = false;
            FillTabs();
            SetModified();
            return;
        }
        if (!changed)
            return;
        flags->ComputeConflicts();
        break;
    }
    case kCondExpr: {
        auto *expr = static_cast<CTO_CondSetExpr *>(set);
        CExprDlg dlg(this);
        dlg.recordKindMask = 1;   // the boxes' records are individuals
        dlg.expression = expr->ExpressionText();
        if (!runDialog(&dlg) || dlg.expression.trimmed().isEmpty())
            return;
        expr->SetExpression(dlg.expression.trimmed());
        break;
    }
    default:
        return;
    }
    m_initialising = true;
    FillConditions();
    SelectRow(row);
    m_initialising = false;
    FillTabs();
    SetModified();
}

void CTreePageBox::OnEditFeatures()
{
    CTO_CondSet *set = SelectedSet();
    const int tab = m_tabs->currentIndex();
    auto *features = tab >= 0 ? reinterpret_cast<CTO_AccentSet *>(m_tabs->tabData(tab).value<quintptr>()) : nullptr;
    if (!set || !features)
        return;
    auto *flags = set->Type() == kCondFlag ? static_cast<CTO_CondSetFlg *>(set) : nullptr;
    const bool conflictsBefore = flags && flags->ComputeConflicts();
    CBoxFeaturesDlg dlg(this);
    dlg.m_condSet = set;
    dlg.m_features.CopyFrom(features);
    // The flag set's own conflict set keeps every group.
    dlg.m_allFixed = flags && features == &flags->conflict;
    if (!runDialog(&dlg))
        return;
    features->CopyFrom(&dlg.m_features);
    SetModified();
    if (!flags) {
        FillFeatures();
        return;
    }
    const bool conflictsAfter = flags->ComputeConflicts();
    if (conflictsAfter == conflictsBefore) {
        FillFeatures();
        return;
    }
    FillTabs();
    for (int i = 0; i < m_tabs->count(); ++i)
        if (reinterpret_cast<CTO_AccentSet *>(m_tabs->tabData(i).value<quintptr>()) == features)
            m_tabs->setCurrentIndex(i);
    UtMessageBox(this, conflictsAfter
                           ? QStringLiteral("Two or more flags are associated with conflicting feature sets.  A new "
                                            "feature set labelled '<flag conflicts>' has been added to cover these "
                                            "cases.  Use the horizontal tab arrow keys to scroll sideways to view the "
                                            "tab for this feature set if it is not currently visible.")
                           : QStringLiteral("The special '<flag conflicts>' feature set is no longer needed and has "
                                            "been removed."));
}

void CTreePageBox::DeleteCondition()
{
    CTO_CondSet *set = SelectedSet();
    if (!set || set->Type() == kCondDefault)
        return;
    if (set->Type() == kCondFlag) {
        // The flag dialog deletes flags; the set goes with its last one.
        OnEditCondition();
        return;
    }
    if (UtMessageBox(this, QStringLiteral("Condition will be deleted"), QString(), kMbOkCancel | kMbIconQuestion) !=
        kIdOk)
        return;
    auto &sets = Work().featureRules.sets;
    const int row = SelectedRow();
    sets.erase(sets.begin() + row);
    m_initialising = true;
    FillConditions();
    SelectRow(std::min(row, int(sets.size()) - 1));
    m_initialising = false;
    FillTabs();
    SetModified();
}

void CTreePageBox::OnPresetsMenu()
{
    QMenu menu(this);
    const char *names[] = {"Classic (Box Types)", "Box Types - Ornate", "Box Types - Ornate 2", "Generations - Basic",
                           "Generations - Ornate", "Gender - Ornate", "No Box", "Minimalist", "DNA Flags"};
    for (int i = 0; i < 9; ++i)
        menu.addAction(QString::fromLatin1(names[i]))->setData(i);
    QWidget *button = Ctl<QWidget>(kPresets);
    if (QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height()))))
        ApplyPreset(chosen->data().toInt());
    UpdateButtons();
}

void CTreePageBox::ApplyPreset(int preset)
{
    if (UtMessageBox(this, QStringLiteral("Replace existing box conditions and features?"), QString(),
                     kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    Work().ApplyFeaturePreset(preset, -1);
    m_initialising = true;
    FillConditions();
    SelectRow(0);
    m_initialising = false;
    FillTabs();
    SetModified();
}

void CTreePageBox::UpdateState()
{
    UpdateButtons();
}

bool CTreePageBox::ApplyPage()
{
    CTreeOptsDlg *sheet = Sheet();
    sheet->Target()->CopySection(Work(), 7);
    sheet->Applied().CopySection(Work(), 7);
    sheet->SaveRememberedDefaults(false);
    if (sheet->Sink())
        sheet->Sink()->RefreshDiagram(true, false);
    SetModified(false);
    return true;
}

// ---------------------------------------------------------------------------
// Lines

namespace {

enum : int {
    kNormalWidth = 1703, kNormalColour = 1708, kNormalSample = 2093, kCrossingWidth = 1704, kCrossingColour = 1709,
    kXingType = 2587, kCrossingSample = 2094, kLineRestore = 1010,
};
constexpr int kColourNormalLines = 2;
constexpr int kColourDottedLines = 3;

class LineSample : public QWidget
{
public:
    LineSample(QWidget *parent, int id, std::function<void(QPainter &, const QRect &)> paint)
        : QWidget(parent), m_paint(std::move(paint))
    {
        setObjectName(QString::number(id));
        setMinimumSize(120, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        m_paint(p, rect().adjusted(6, 0, -6, 0));
    }

private:
    std::function<void(QPainter &, const QRect &)> m_paint;
};

} // namespace

CTreePageLine::CTreePageLine(CTreeOptsDlg *sheet) : CTreeOptsPage(sheet, CTreeOptsDlg::kPageLine)
{
    auto *layout = new QVBoxLayout(this);
    auto group = [this](const QString &title, int widthId, CUComboPtSize **width, int colourId, CUButton **colour) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("Thickness:"), box), 0, 0);
        *width = new CUComboPtSize(box);
        (*width)->setObjectName(QString::number(widthId));
        grid->addWidget(*width, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Colour:"), box), 1, 0);
        *colour = new CUButton(box);
        (*colour)->Create(QRect(0, 0, 40, 20), box, colourId, this, 0, 0, 0, 1, CUButton::OptSwatch);
        (*colour)->setMinimumSize(40, 20);
        grid->addWidget(*colour, 1, 1);
        return std::make_pair(box, grid);
    };
    auto [normal, ng] = group(QStringLiteral("Normal Lines Connecting Relatives"), kNormalWidth, &m_normalWidth,
                              kNormalColour, &m_normalColour);
    m_normalSample = new LineSample(normal, kNormalSample, [this](QPainter &p, const QRect &r) {
        const CTreeOpts &o = Work();
        DrawPenWidthSample(p, r, TreeOptsToColorRef(o.colours[kColourNormalLines].colour), o.lineThickness, 0, false);
    });
    ng->addWidget(m_normalSample, 0, 2, 2, 1);
    layout->addWidget(normal);
    auto [crossing, cg] = group(QStringLiteral("Crossing Lines"), kCrossingWidth, &m_crossingWidth, kCrossingColour,
                                &m_crossingColour);
    cg->addWidget(new QLabel(QStringLiteral("Type:"), crossing), 2, 0);
    auto *type = new QComboBox(crossing);
    type->setObjectName(QString::number(kXingType));
    cg->addWidget(type, 2, 1);
    m_crossingSample = new LineSample(crossing, kCrossingSample, [this](QPainter &p, const QRect &r) {
        const CTreeOpts &o = Work();
        const int style = Ctl<QComboBox>(kXingType)->currentIndex() == 1 ? 1 : 0;
        DrawPenWidthSample(p, r, TreeOptsToColorRef(o.colours[kColourDottedLines].colour), o.dottedLineThickness,
                           style, false);
    });
    cg->addWidget(m_crossingSample, 0, 2, 3, 1);
    layout->addWidget(crossing);

    auto *status = new QGroupBox(QStringLiteral("Marriage Status Line Options"), this);
    auto *sg = new QGridLayout(status);
    const char *labels[] = {"Divorced:", "Separated:", "Unmarried Couple:", "Never Married:", "Unknown:"};
    for (int i = 0; i < 5; ++i) {
        sg->addWidget(new QLabel(QString::fromLatin1(labels[i]), status), i, 0);
        auto *combo = new QComboBox(status);
        combo->setObjectName(QString::number(2305 + i));
        sg->addWidget(combo, i, 1);
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    }
    layout->addWidget(status);
    layout->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(kLineRestore, QStringLiteral("&Restore Defaults")));
    layout->addLayout(bottom);

    connect(type, &QComboBox::activated, this, [this] {
        Changed();
        m_crossingSample->update();
    });
    connect(Ctl<QPushButton>(kLineRestore), &QPushButton::clicked, this, [this] {
        Work().SetDefaults(8);
        Load();
        SetModified();
        update();
        m_normalSample->update();
        m_crossingSample->update();
    });
}

void CTreePageLine::InitPage()
{
    Ctl<QComboBox>(kXingType)->addItems({QStringLiteral("Solid"), QStringLiteral("Dotted")});
    for (int i = 0; i < 5; ++i)
        Ctl<QComboBox>(2305 + i)->addItems(
            {QStringLiteral("normal"), QStringLiteral("crossed-out"), QStringLiteral("dotted")});
    Load();
    m_normalWidth->Fill(this, Work().lineThickness);
    m_crossingWidth->Fill(this, Work().dottedLineThickness);
    SetModified(false);
}

bool CTreePageLine::Exchange(bool save)
{
    CTreeOpts &o = Work();
    for (int i = 0; i < 5; ++i) {
        QComboBox *combo = Ctl<QComboBox>(2305 + i);
        int &value = o.marrStatusLine[size_t(i)];
        if (save) {
            if (combo->currentIndex() >= 0)
                value = combo->currentIndex();
        } else {
            combo->setCurrentIndex(value >= 0 && value <= 2 ? value : 0);
        }
    }
    QComboBox *type = Ctl<QComboBox>(kXingType);
    if (save) {
        if (type->currentIndex() >= 0)
            o.xingLineType = type->currentIndex();
    } else {
        type->setCurrentIndex(o.xingLineType == 1 ? 1 : 0);
        m_normalWidth->SetSelectedSize(o.lineThickness);
        m_crossingWidth->SetSelectedSize(o.dottedLineThickness);
        m_normalColour->SetColor(TreeOptsToColorRef(o.colours[kColourNormalLines].colour));
        m_crossingColour->SetColor(TreeOptsToColorRef(o.colours[kColourDottedLines].colour));
    }
    return true;
}

void CTreePageLine::OnButtonClicked(CUButton *button)
{
    const int entry = button == m_normalColour ? kColourNormalLines : kColourDottedLines;
    QRgb &colour = Work().colours[size_t(entry)].colour;
    ColorRef c = TreeOptsToColorRef(colour);
    if (!CQkSglColourDlg::DoModal(this, &c))
        return;
    colour = TreeOptsFromColorRef(c);
    button->SetColor(c);
    m_normalSample->update();
    m_crossingSample->update();
    SetModified();
}

void CTreePageLine::OnPtSizeChanged(CUComboPtSize *combo)
{
    const int size = combo->GetSelectedSize();
    if (size < 0)
        return;
    if (combo == m_normalWidth)
        Work().lineThickness = size;
    else
        Work().dottedLineThickness = size;
    SetModified();
    m_normalSample->update();
    m_crossingSample->update();
}

bool CTreePageLine::ApplyPage()
{
    if (!Exchange(true))
        return false;
    CTreeOptsDlg *sheet = Sheet();
    sheet->Target()->CopySection(Work(), 8);
    sheet->Applied().CopySection(Work(), 8);
    sheet->SaveRememberedDefaults(false);
    if (sheet->Sink())
        sheet->Sink()->RefreshDiagram(true, false);
    SetModified(false);
    return true;
}
