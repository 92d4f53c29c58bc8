#include "report/ui/rptoptspages.h"

#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "report/ui/rptpagedlgs.h"
#include "ui/colourchooser.h"
#include "ui/colours.h"
#include "ui/ttfontdialog.h"
#include "workspace/workspacehost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

const char *const kRopStyleNames[16] = {"Heading Level 1", "Heading Level 2", "Section Label", "Section Data",
                                        "Heading Level 3", "Subsection Label", "Subsection Data", "Caption",
                                        "Index Heading", "Index Line", "Title", "Subtitle", "Author",
                                        "Publication", "Table of Contents Heading", "Table of Contents Line"};
// The rows' order: the three heading levels first.
const int kRopStyleOrder[10] = {0, 1, 4, 2, 3, 5, 6, 7, 8, 9};

const char *const kRopDateFormats[6] = {"Long", "Compact", "Abbreviated", "Abbreviated(2)", "Abbreviated(3)",
                                        "Abbreviated(4)"};
constexpr int kRopFirstDateFormat = 7;
constexpr int kRopCompact = 8;

} // namespace

// ---------------------------------------------------------------------------
// Format

namespace {

// The height of a list showing rows rows under its header, with room for a
// horizontal scroll bar.
int RopListHeight(QTreeWidget *list, int rows)
{
    const int row = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 4);
    return list->header()->sizeHint().height() + rows * row + 2 * list->frameWidth() +
           list->horizontalScrollBar()->sizeHint().height();
}

}   // namespace

CRptPageFormat::CRptPageFormat(QWidget *parent)
    : CRptPage(parent, CRptSettings::kGroupFormat, QStringLiteral("Format"))
{
    auto *layout = new QVBoxLayout(this);
    m_bookNote = new QLabel(QStringLiteral("Fonts and heading styles are configured in Book Settings"), this);
    m_bookNote->setFrameShape(QFrame::StyledPanel);
    m_bookNote->setMargin(6);
    m_bookNote->hide();
    layout->addWidget(m_bookNote);
    m_fontList = new QTreeWidget(this);
    m_fontList->setObjectName(QStringLiteral("FontList"));
    m_fontList->setRootIsDecorated(false);
    m_fontList->setAllColumnsShowFocus(true);
    QStringList fontHeadings = {QStringLiteral("Font"), QStringLiteral("Font Name"), QStringLiteral("Size"),
                                QStringLiteral("Style"), QStringLiteral("Colour")};
    if (Prefs::language == 1)   // American spelling
        for (QString &heading : fontHeadings)
            UtToAmericanSpelling(heading);
    m_fontList->setHeaderLabels(fontHeadings);
    for (int style : kRopStyleOrder) {
        auto *row = new QTreeWidgetItem(m_fontList);
        row->setData(0, Qt::UserRole, style);
    }
    m_fontList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_fontList->header()->setStretchLastSection(false);
    m_fontList->setIconSize(QSize(28, 12));
    layout->addWidget(m_fontList, 1);

    m_styleList = new QTreeWidget(this);
    m_styleList->setObjectName(QStringLiteral("StyleList"));
    m_styleList->setRootIsDecorated(false);
    m_styleList->setAllColumnsShowFocus(true);
    m_styleList->setHeaderLabels({QStringLiteral("Hdg Style"), QStringLiteral("Above Hdg"),
                                  QStringLiteral("Below Hdg"), QStringLiteral("Line Thickness"),
                                  QStringLiteral("Keep With Next")});
    m_styleList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_styleList);
    FillStyleRows();
    // The three heading styles always show whole; the other lists keep a
    // few rows when the sheet is small (the page scrolls instead).
    const int styleHeight = RopListHeight(m_styleList, 3);
    m_styleList->setMinimumHeight(styleHeight);
    m_styleList->setMaximumHeight(styleHeight);
    m_fontList->setMinimumHeight(RopListHeight(m_fontList, 5));

    m_headingList = new QTreeWidget(this);
    m_headingList->setObjectName(QStringLiteral("HeadingList"));
    m_headingList->setRootIsDecorated(false);
    m_headingList->setAllColumnsShowFocus(true);
    m_headingList->setHeaderLabels({QStringLiteral("Heading"), QStringLiteral("Level"), QStringLiteral("Show/Hide"),
                                    QStringLiteral("Text")});
    m_headingList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_headingList, 1);
    FillHeadingRows();
    m_headingList->setMinimumHeight(RopListHeight(m_headingList, 4));

    auto *buttons = new QHBoxLayout;
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    m_edit->setToolTip(QStringLiteral("Changes the selected text style or section heading."));
    m_edit->setEnabled(false);
    buttons->addWidget(m_edit);
    m_coloursButton = new QPushButton(QStringLiteral("&Colours..."), this);
    m_coloursButton->setObjectName(QStringLiteral("1702"));
    m_coloursButton->setToolTip(QStringLiteral("Changes the report's colours."));
    m_coloursButton->setVisible(false);
    connect(m_coloursButton, &QPushButton::clicked, this, [this] { EditColours(); });
    buttons->addWidget(m_coloursButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *form = new QFormLayout;
    m_form = form;
    m_dateFormat = new QComboBox(this);
    for (const char *name : kRopDateFormats)
        m_dateFormat->addItem(QString::fromLatin1(name));
    form->addRow(QStringLiteral("Format for &Dates:"), m_dateFormat);
    m_emptyText = new QLineEdit(this);
    form->addRow(QStringLiteral("Empty Section &Text:"), m_emptyText);
    layout->addLayout(form);
    m_highlight = new QCheckBox(QStringLiteral("&Highlight Mentioned Records"), this);
    layout->addWidget(m_highlight);

    // One list's row at a time: choosing in one, or going into it, clears
    // the others.
    for (QTreeWidget *list : {m_fontList, m_styleList, m_headingList}) {
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
            KeepSelectionOf(list->selectedItems().isEmpty() ? nullptr : list);
        });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
        list->installEventFilter(this);
    }
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
}

void CRptPageFormat::KeepSelectionOf(QTreeWidget *keep)
{
    bool any = false;
    for (QTreeWidget *list : {m_fontList, m_styleList, m_headingList}) {
        if (keep && list != keep && !list->selectedItems().isEmpty()) {
            const QSignalBlocker block(list);
            list->clearSelection();
        }
        any = any || !list->selectedItems().isEmpty();
    }
    m_edit->setEnabled(any);
}

bool CRptPageFormat::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *list = qobject_cast<QTreeWidget *>(watched))
            KeepSelectionOf(list);
    return CRptPage::eventFilter(watched, event);
}

int CRptPageFormat::DateFormatOfItem(int item)
{
    return item >= 0 && item < 6 ? kRopFirstDateFormat + item : kRopCompact;
}

int CRptPageFormat::ItemOfDateFormat(int value)
{
    if (value < kRopFirstDateFormat || value >= kRopFirstDateFormat + 6)
        value = kRopCompact;
    return value - kRopFirstDateFormat;
}

QStringList CRptPageFormat::RowTexts(int style) const
{
    const LogFont &f = m_fonts[style];
    QStringList words;
    if (f.lfWeight >= kFwBold)
        words << QStringLiteral("Bold");
    if (f.lfItalic)
        words << QStringLiteral("Italic");
    if (f.lfUnderline)
        words << QStringLiteral("Underline");
    if (f.lfStrikeOut)
        words << QStringLiteral("Strikeout");
    return {QString::fromLatin1(kRopStyleNames[style]), f.lfFaceName, QString::number(std::abs(f.lfHeight)),
            words.join(QLatin1Char(' '))};
}

void CRptPageFormat::FillRow(int style)
{
    for (int i = 0; i < m_fontList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_fontList->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toInt() != style)
            continue;
        const QStringList texts = RowTexts(style);
        for (int c = 0; c < texts.size(); ++c)
            row->setText(c, texts[c]);
        // The colour as a small swatch.
        const ColorRef colour = m_colours[style];
        QPixmap swatch(28, 12);
        swatch.fill(Qt::transparent);
        QPainter painter(&swatch);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(Qt::gray));
        painter.setBrush(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 27, 11), 2, 2);
        painter.end();
        row->setIcon(4, QIcon(swatch));
    }
}

void CRptPageFormat::SetStyleFont(int style, const LogFont &font, ColorRef colour)
{
    if (style < 0 || style >= (m_bookStyles ? 16 : 10))
        return;
    m_fonts[style] = font;
    m_colours[style] = colour;
    FillRow(style);
}

QList<int> CRptPageFormat::HeadingsOfType(int reportType)
{
    static const struct
    {
        QList<int> types;
        QList<const char *> codes;
    } kByType[] = {
        {{0, 14}, {"RecInd", "SrcAll", "FamMemb", "IndEvn", "LdsOrd", "Marr", "IndNote", "MarrNote", "SrcRec", "Add"}},
        {{1}, {"RecFam", "SrcAll", "FamMemb", "LdsOrd", "IndNote", "MarrNote", "SrcRec", "Add"}},
        {{2}, {"RecSrc", "Repo"}},
        {{3, 4}, {"RecInd"}},
        {{5, 7}, {"ListNam"}},
        {{6}, {"Rec"}},
        {{8, 9, 10}, {"RecInd", "SrcAll", "SrcRec"}},
        {{11}, {"RecObj", "SrcAll", "SrcRec", "People", "Details"}},
        {{12}, {"Details", "Summary"}},
    };
    QList<int> out;
    for (const auto &row : kByType) {
        if (!row.types.contains(reportType))
            continue;
        // In the table's order.
        for (int i = 0; i < kRptHeadingCount; ++i)
            for (const char *code : row.codes)
                if (RptHeadingCode(i) == QLatin1String(code))
                    out.append(i);
        return out;
    }
    for (int i = 0; i < kRptHeadingCount; ++i)
        out.append(i);
    return out;
}

QList<int> CRptPageFormat::StylesOfType(int reportType, int subType)
{
    QList<int> wanted;
    switch (reportType) {
    case 0: case 1: case 2: case 11: wanted = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; break;
    case 3: case 4: wanted = {0, 1, 3, 6, 7, 8, 9}; break;
    case 5: wanted = {0, 2, 3, 5, 6, 8, 9}; break;
    case 6: wanted = {0, 3, 7, 8, 9}; break;
    case 7: wanted = {0, 2, 3, 8, 9}; break;
    case 8: case 9: case 10: case 12: wanted = {0, 1, 3, 7, 8, 9}; break;
    case 13: case 14: break;
    default: wanted = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; break;
    }
    // Only the record lists whose records have pictures caption them.
    if (reportType == 6 && subType != 0 && subType != 1 && subType != 3 && subType != 7)
        wanted.removeAll(7);
    QList<int> out;
    for (int style : kRopStyleOrder)
        if (wanted.contains(style))
            out.append(style);
    return out;
}

QList<int> CRptPageFormat::ShownStyles() const
{
    QList<int> out;
    for (int i = 0; i < m_fontList->topLevelItemCount(); ++i)
        if (!m_fontList->topLevelItem(i)->isHidden())
            out.append(m_fontList->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return out;
}

void CRptPageFormat::UpdateFontRows()
{
    QList<int> wanted;
    if (m_use == 3 || m_use == 11)
        wanted = {8, 9};
    else if (m_use == 1)
        wanted = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    else if (ReportType() == 14 && m_pluginFontsSet) {
        for (int style = 0; style < 10; ++style)
            if (m_pluginFonts[style])
                wanted.append(style);
    } else
        wanted = StylesOfType(ReportType(), m_subType);
    for (int i = 0; i < m_fontList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_fontList->topLevelItem(i);
        const int style = row->data(0, Qt::UserRole).toInt();
        // A book's own styles (10-15) are there only when a book is edited.
        row->setHidden(style < 10 && !wanted.contains(style));
    }
}

void CRptPageFormat::SetReportType(int type)
{
    CRptPage::SetReportType(type);
    UpdateFontRows();
    FillStyleRows();
    FillHeadingRows();
    // A plugin report in its own window has no standard section headings to
    // set; as a book's report item it has them (SetUse shows them again).
    m_headingList->setVisible(type != 14 || m_use == 2);
    // The colours only where the report draws them (outlines and record
    // lists); no empty-section text where no section stays empty.
    m_coloursButton->setVisible(type == 3 || type == 4 || type == 6);
    const bool emptyText = !(type == 3 || type == 4 || type == 6 || type == 8 || type == 9 || type == 10 ||
                             type == 11 || type == 14);
    m_form->setRowVisible(m_emptyText, emptyText);
    m_form->setRowVisible(m_dateFormat, type != 14);
}

void CRptPageFormat::SetUse(int use)
{
    m_use = use;
    UpdateFontRows();
    FillStyleRows();
    switch (use) {
    case 1:
        m_headingList->hide();
        m_coloursButton->hide();
        m_form->setRowVisible(m_emptyText, false);
        m_form->setRowVisible(m_dateFormat, false);
        break;
    case 2:
        m_fontList->hide();
        m_styleList->hide();
        m_headingList->show();
        m_bookNote->show();
        m_highlight->hide();
        break;
    case 3:
    case 11:
        m_styleList->hide();
        m_headingList->hide();
        m_coloursButton->hide();
        m_highlight->hide();
        m_form->setRowVisible(m_emptyText, false);
        m_form->setRowVisible(m_dateFormat, false);
        break;
    case 9:
        break;
    default:
        m_highlight->hide();
        break;
    }
}

bool CRptPageFormat::EditColours()
{
    static const char *const names[3] = {"Type 1 Nodes", "Type 2 Nodes", "Lines"};
    ColourChooserItem items[3];
    for (int i = 0; i < 3; ++i) {
        items[i].name = QString::fromLatin1(names[i]);
        items[i].colour = m_reportColours[i].colour;
        items[i].mayBeTransparent = m_reportColours[i].transparencyAllowed;
        items[i].transparent = m_reportColours[i].transparent;
    }
    if (!DoChooseColour(this, items, 3, nullptr))
        return false;
    for (int i = 0; i < 3; ++i) {
        m_reportColours[i].colour = items[i].colour;
        m_reportColours[i].transparent = items[i].transparent;
    }
    return true;
}

void CRptPageFormat::FillHeadingRows()
{
    m_headingList->clear();
    for (int heading : HeadingsOfType(ReportType())) {
        const RptHeadingInfo &info = RptHeadingDetails(heading);
        const RptHeadingOpt &opt = m_headings[heading];
        QString show;
        if (opt.show == 0 || (opt.show == 1 && !info.evenIfEmpty))
            show = QStringLiteral("Show");
        else if (opt.show == 1)
            show = QStringLiteral("Show Even if Empty");
        else if (opt.show == 2)
            show = QStringLiteral("Hide");
        const QString text = RptHeadingDefaultText(heading).isEmpty() ? QStringLiteral("<not editable>") : opt.text;
        auto *row = new QTreeWidgetItem(m_headingList, {QString::fromLatin1(info.label), QString::number(info.level),
                                                        show, text});
        row->setData(0, Qt::UserRole, heading);
    }
}

bool CRptPageFormat::EditHeading(int heading)
{
    if (heading < 0 || heading >= kRptHeadingCount)
        return false;
    // The dialog edits the headings of a copy; OK brings them back.
    CRptSettings edited;
    for (int i = 0; i < kRptHeadingCount; ++i)
        edited.headings[i] = m_headings[i];
    CRptHdgDlg dialog(this, &edited, heading);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    m_headings[heading] = edited.headings[heading];
    // The row stays selected across the refill.
    FillHeadingRows();
    for (int i = 0; i < m_headingList->topLevelItemCount(); ++i)
        if (m_headingList->topLevelItem(i)->data(0, Qt::UserRole).toInt() == heading)
            m_headingList->setCurrentItem(m_headingList->topLevelItem(i));
    return true;
}

QList<int> CRptPageFormat::StyleLevelsOfType(int reportType)
{
    switch (reportType) {
    case 0: case 1: case 11: return {0, 1, 2};
    case 2: case 3: case 4: case 8: case 9: case 10: case 12: return {0, 1};
    case 5: case 6: case 7: return {0};
    case 13: case 14: return {};
    default: return {0, 1, 2};
    }
}

QString CRptPageFormat::StyleRowText(int level, const RptHdgStyle &st, int column)
{
    switch (column) {
    case 0: return QStringLiteral("Hdg Level %1").arg(level + 1);
    case 1: return QStringLiteral("%1pt gap%2").arg(st.gapAbove).arg(st.lineAbove ? QStringLiteral(" + line") : QString());
    case 2: return QStringLiteral("%1%2pt gap").arg(st.lineBelow ? QStringLiteral("line + ") : QString()).arg(st.gapBelow);
    case 3: return QStringLiteral("%1pt").arg(st.lineDepth / 100.0, 0, 'f', 2);
    case 4: return QStringLiteral("%1 lines").arg(st.keepWith);
    default: return QString();
    }
}

void CRptPageFormat::SetPluginStyles(const bool shown[10], int headingLevels)
{
    std::copy(shown, shown + 10, m_pluginFonts);
    m_pluginFontsSet = true;
    // The count n offers the levels up to index n: one level has its own
    // and the next level's spacing, two or more all three.
    const int n = headingLevels >= 1 && headingLevels <= 3 ? headingLevels : 1;
    m_pluginLevels.clear();
    for (int level = 0; level <= std::min(n, 2); ++level)
        m_pluginLevels.append(level);
    m_pluginLevelsSet = true;
    UpdateFontRows();
    FillStyleRows();
}

void CRptPageFormat::FillStyleRows()
{
    m_styleList->clear();
    QList<int> levels = m_pluginLevelsSet ? m_pluginLevels : StyleLevelsOfType(ReportType());
    if (m_use == 1)
        levels = {0, 1, 2};
    else if (m_use == 3)
        levels.clear();
    for (int level : levels) {
        auto *row = new QTreeWidgetItem(m_styleList);
        row->setData(0, Qt::UserRole, level);
        for (int c = 0; c < 5; ++c)
            row->setText(c, StyleRowText(level, m_styles[level], c));
    }
    // A book's report item takes the book's spacing; index and bibliography
    // items have none.
    m_styleList->setVisible(m_styleList->topLevelItemCount() > 0 && m_use != 2 && m_use != 3 && m_use != 11);
}

bool CRptPageFormat::EditStyle(int level)
{
    if (level < 0 || level > 2)
        return false;
    RptHdgStyle edited = m_styles[level];
    CRptStyleDlg dialog(&edited, level + 1, this);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    m_styles[level] = edited;
    FillStyleRows();
    return true;
}

void CRptPageFormat::OnEdit()
{
    if (const QList<QTreeWidgetItem *> styles = m_styleList->selectedItems(); !styles.isEmpty()) {
        EditStyle(styles.constFirst()->data(0, Qt::UserRole).toInt());
        return;
    }
    if (m_fontList->selectedItems().isEmpty()) {
        const QList<QTreeWidgetItem *> headings = m_headingList->selectedItems();
        if (!headings.isEmpty())
            EditHeading(headings.constFirst()->data(0, Qt::UserRole).toInt());
        return;
    }
    const QList<QTreeWidgetItem *> selected = m_fontList->selectedItems();
    if (selected.isEmpty())
        return;
    const int style = selected.constFirst()->data(0, Qt::UserRole).toInt();
    LogFont chosen = m_fonts[style];
    ColorRef colour = m_colours[style];
    if (ChooseReportFont(this, chosen, &colour))
        SetStyleFont(style, chosen, colour);
}

bool ChooseReportFont(QWidget *parent, LogFont &font, ColorRef *colour)
{
    // Sizes are kept in points: the chooser works at 72 dots per inch.
    CTTFontDialog dialog(UtLogFontToQFont(font, 72), parent);
    if (colour)
        dialog.colour = *colour;
    dialog.hideOverride = true;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.SelectedFont();
    font.lfFaceName = chosen.family();
    font.lfHeight = chosen.pointSize() > 0 ? chosen.pointSize() : std::abs(font.lfHeight);
    font.lfWeight = chosen.bold() ? kFwBold : kFwNormal;
    font.lfItalic = chosen.italic() ? 1 : 0;
    font.lfUnderline = chosen.underline() ? 1 : 0;
    font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    if (colour)
        *colour = dialog.colour;
    return true;
}

void CRptPageFormat::SetBookStyles(const LogFont fonts[6], const ColorRef colours[6], const LogFont defaults[6],
                                   const ColorRef defaultColours[6])
{
    if (!m_bookStyles) {
        m_bookStyles = true;
        for (int style = 10; style < 16; ++style) {
            auto *row = new QTreeWidgetItem(m_fontList);
            row->setData(0, Qt::UserRole, style);
        }
    }
    for (int i = 0; i < 6; ++i) {
        m_bookDefaults[i] = defaults[i];
        m_bookDefaultColours[i] = defaultColours[i];
        SetStyleFont(10 + i, fonts[i], colours[i]);
    }
}

void CRptPageFormat::KeepOnRestore(const CRptSettings &, CRptSettings &) const
{
    m_restoring = true;
}

void CRptPageFormat::Show(const CRptSettings &options)
{
    for (int style = 0; style < 10; ++style)
        SetStyleFont(style, options.fonts[style], options.fontColours[style]);
    if (m_restoring && m_bookStyles)
        for (int i = 0; i < 6; ++i)
            SetStyleFont(10 + i, m_bookDefaults[i], m_bookDefaultColours[i]);
    m_restoring = false;
    for (int i = 0; i < kRptHeadingCount; ++i)
        m_headings[i] = options.headings[i];
    for (int i = 0; i < 3; ++i)
        m_styles[i] = options.hdgStyles[i];
    FillStyleRows();
    FillHeadingRows();
    m_dateFormat->setCurrentIndex(ItemOfDateFormat(options.dateFormat));
    m_emptyText->setText(options.emptySectionText);
    m_highlight->setChecked(options.highlightRecLinks);
    for (int i = 0; i < 3; ++i)
        m_reportColours[i] = options.colours[i];
}

void CRptPageFormat::Take(CRptSettings &options) const
{
    for (int style = 0; style < 10; ++style) {
        options.fonts[style] = m_fonts[style];
        options.fontColours[style] = m_colours[style];
    }
    for (int i = 0; i < kRptHeadingCount; ++i)
        options.headings[i] = m_headings[i];
    for (int i = 0; i < 3; ++i)
        options.hdgStyles[i] = m_styles[i];
    options.dateFormat = DateFormatOfItem(m_dateFormat->currentIndex());
    options.emptySectionText = m_emptyText->text();
    options.highlightRecLinks = m_highlight->isChecked();
    for (int i = 0; i < 3; ++i)
        options.colours[i] = m_reportColours[i];
}

// ---------------------------------------------------------------------------
// Sources

CRptPageSources::CRptPageSources(QWidget *parent)
    : CRptPage(parent, CRptSettings::kGroupSources, QStringLiteral("Sources"))
{
    static const char *const texts[kCheckCount] = {
        "Show Source &Citations",
        "List 'Whole Record' Source Citations against Individual's Name",
        "Combine Identical Citations for Same Source",
        "Use Short Footnotes for Citations to Already-Cited Sources",
        "Use \"Ibid.\" for Run of Repeated Citations to a Source",
        "Show Source Pictures",
        "Show Citation Pictures",
        "Enlarge Small Pictures To Max. Width",
        "Show Captions with Pictures",
        "Inc. Source Title/Citation Number",
        "Inc. Picture Title in Caption",
        "Text from Source",
        "Notes",
        "Text from Source",
        "Notes",
        "Show &Bibliography",
    };
    for (int i = 0; i < kCheckCount; ++i)
        m_checks[i] = new QCheckBox(QString::fromLatin1(texts[i]), this);

    // The citation choices with their location beside them, and the
    // caption choices in two columns: the whole page fits a sheet on a
    // laptop's screen without scrolling.
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *citations = new QVBoxLayout;
    for (Check c : {kInclude, kWholeRecord, kCombine, kShortFootnotes, kIbid})
        citations->addWidget(m_checks[c]);
    citations->addStretch(1);
    top->addLayout(citations);

    auto *where = new QGroupBox(QStringLiteral("Location of Source Citations"), this);
    auto *whereLayout = new QVBoxLayout(where);
    const char *places[3] = {"At end of record on same page", "At end of record on a new page",
                             "At the end of the report"};
    for (int i = 0; i < 3; ++i) {
        m_location[i] = new QRadioButton(QString::fromLatin1(places[i]), where);
        whereLayout->addWidget(m_location[i]);
    }
    top->addWidget(where, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto *pictures = new QGroupBox(QStringLiteral("Pictures"), this);
    auto *grid = new QGridLayout(pictures);
    m_sourceCount = new QSpinBox(pictures);
    m_citationCount = new QSpinBox(pictures);
    auto *sourceCountLabel = new QLabel(QStringLiteral("Max Pics Per Source:"), pictures);
    auto *citationCountLabel = new QLabel(QStringLiteral("Max Pics Per Citation:"), pictures);
    for (QSpinBox *count : {m_sourceCount, m_citationCount})
        count->setRange(0, 100);
    grid->addWidget(m_checks[kSourcePics], 0, 0);
    grid->addWidget(sourceCountLabel, 0, 1);
    grid->addWidget(m_sourceCount, 0, 2);
    grid->addWidget(m_checks[kCitationPics], 1, 0);
    grid->addWidget(citationCountLabel, 1, 1);
    grid->addWidget(m_citationCount, 1, 2);
    m_picLocation = new QComboBox(pictures);
    for (const char *item : {"Right of All Citations", "Above All Citations", "Below All Citations",
                             "Below Each Citation", "Right of Each Citation"})
        m_picLocation->addItem(QString::fromLatin1(item));
    auto *locationLabel = new QLabel(QStringLiteral("Location:"), pictures);
    grid->addWidget(locationLabel, 2, 0);
    grid->addWidget(m_picLocation, 2, 1, 1, 2);
    m_height = RptLengthField(pictures);
    m_width = RptLengthField(pictures);
    auto *heightLabel = new QLabel(QStringLiteral("Max. Picture Height:"), pictures);
    auto *widthLabel = new QLabel(QStringLiteral("Max. Picture Width:"), pictures);
    grid->addWidget(heightLabel, 3, 0);
    grid->addWidget(m_height, 3, 1);
    grid->addWidget(widthLabel, 4, 0);
    grid->addWidget(m_width, 4, 1);
    m_gapsButton = new QPushButton(QStringLiteral("Gaps..."), pictures);
    m_gapsButton->setObjectName(QStringLiteral("1733"));
    m_gapsButton->setAutoDefault(false);
    grid->addWidget(m_gapsButton, 3, 2);
    // Enlarging beside the width it enlarges to; what a caption includes
    // beside the caption's box.
    grid->addWidget(m_checks[kEnlarge], 4, 2);
    grid->addWidget(m_checks[kCaptions], 5, 0);
    grid->addWidget(m_checks[kCaptionSrcTitle], 5, 1, 1, 2);
    grid->addWidget(m_checks[kCaptionPicTitle], 6, 1, 1, 2);
    layout->addWidget(pictures);

    auto *appends = new QHBoxLayout;
    auto *fromSource = new QGroupBox(QStringLiteral("Append from Source Record"), this);
    auto *fromSourceLayout = new QVBoxLayout(fromSource);
    fromSourceLayout->addWidget(m_checks[kAppendSrcText]);
    fromSourceLayout->addWidget(m_checks[kAppendSrcNotes]);
    auto *fromCitation = new QGroupBox(QStringLiteral("Append from Citation"), this);
    auto *fromCitationLayout = new QVBoxLayout(fromCitation);
    fromCitationLayout->addWidget(m_checks[kAppendCitText]);
    fromCitationLayout->addWidget(m_checks[kAppendCitNotes]);
    appends->addWidget(fromSource);
    appends->addWidget(fromCitation);
    layout->addLayout(appends);
    layout->addWidget(m_checks[kBibliography]);
    layout->addStretch(1);

    m_citationControls = {m_checks[kWholeRecord], m_checks[kCombine], m_checks[kShortFootnotes], m_checks[kIbid],
                          where, m_checks[kSourcePics], m_checks[kCitationPics], m_sourceCount, m_citationCount,
                          sourceCountLabel, citationCountLabel, fromSource, fromCitation, m_checks[kBibliography]};
    m_pictureControls = {m_picLocation, locationLabel, m_height, heightLabel, m_width, widthLabel,
                         m_checks[kEnlarge], m_checks[kCaptions], m_gapsButton};
    connect(m_gapsButton, &QPushButton::clicked, this, [this] { EditGaps(); });

    // Ticking a picture box shows one picture, unticking none; a count above
    // 0 ticks its box.
    const std::pair<QCheckBox *, QSpinBox *> pairs[2] = {{m_checks[kSourcePics], m_sourceCount},
                                                         {m_checks[kCitationPics], m_citationCount}};
    for (const auto &[box, count] : pairs) {
        connect(box, &QCheckBox::clicked, this, [this, count](bool on) {
            count->setValue(on ? 1 : 0);
            UpdateEnabled();
        });
        connect(count, &QSpinBox::valueChanged, this, [this, box](int value) {
            box->setChecked(value > 0);
            UpdateEnabled();
        });
    }
    for (Check c : {kInclude, kCaptions})
        connect(m_checks[c], &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
}

int CRptPageSources::ItemOfPicLocation(int position, bool perCitation)
{
    switch (position) {
    case 1:
        return 1;
    case 4:
        return perCitation ? 4 : 0;
    case 5:
        return perCitation ? 3 : 2;
    default:
        return 0;
    }
}

void CRptPageSources::PicLocationOfItem(int item, int &position, bool &perCitation)
{
    static const int positions[5] = {4, 1, 5, 5, 4};
    static const bool each[5] = {false, false, false, true, true};
    if (item < 0 || item >= 5)
        item = 0;
    position = positions[item];
    perCitation = each[item];
}

void CRptPageSources::UpdateEnabled()
{
    const bool citations = m_checks[kInclude]->isChecked();
    for (QWidget *w : std::as_const(m_citationControls))
        w->setEnabled(citations);
    for (int i = 0; i < 3; ++i)
        m_location[i]->setEnabled(citations);
    const bool pictures = citations && (m_sourceCount->value() > 0 || m_citationCount->value() > 0);
    for (QWidget *w : std::as_const(m_pictureControls))
        w->setEnabled(pictures);
    const bool captions = pictures && m_checks[kCaptions]->isChecked();
    m_checks[kCaptionSrcTitle]->setEnabled(captions);
    m_checks[kCaptionPicTitle]->setEnabled(captions);
}

void CRptPageSources::Show(const CRptSettings &o)
{
    const bool values[kCheckCount] = {o.includeSources, o.wholeRecordSources, o.combineCitations, o.shortFootnotes,
                                      o.useIbid, o.sourcePictures > 0, o.citationPictures > 0, o.sourcePicEnlarge,
                                      o.sourceCaptions, o.captionSrcTitle, o.captionPicTitle, o.append[0],
                                      o.append[1], o.append[2], o.append[3], o.includeBibliography};
    // The counts first: their change ticks the picture boxes.
    m_sourceCount->setValue(o.sourcePictures);
    m_citationCount->setValue(o.citationPictures);
    for (int i = 0; i < kCheckCount; ++i)
        m_checks[i]->setChecked(values[i]);
    m_location[!o.sourcesEndEntry ? 2 : o.sourcesNewPage ? 1 : 0]->setChecked(true);
    m_picLocation->setCurrentIndex(ItemOfPicLocation(o.sourcePicOpts.position, o.matchEachCitation));
    RptSetLength(m_height, o.sourcePicOpts.height);
    RptSetLength(m_width, o.sourcePicOpts.width);
    m_gaps = o.sourcePicGaps;
    UpdateEnabled();
}

bool CRptPageSources::EditGaps()
{
    RptPicGaps edited = m_gaps;
    CRptPicGapDlg dialog(&edited, this);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    m_gaps = edited;
    return true;
}

void CRptPageSources::Take(CRptSettings &o) const
{
    bool *targets[kCheckCount] = {&o.includeSources, &o.wholeRecordSources, &o.combineCitations, &o.shortFootnotes,
                                  &o.useIbid, nullptr, nullptr, &o.sourcePicEnlarge,
                                  &o.sourceCaptions, &o.captionSrcTitle, &o.captionPicTitle, &o.append[0],
                                  &o.append[1], &o.append[2], &o.append[3], &o.includeBibliography};
    for (int i = 0; i < kCheckCount; ++i)
        if (targets[i])
            *targets[i] = m_checks[i]->isChecked();
    o.sourcePictures = m_sourceCount->value();
    o.citationPictures = m_citationCount->value();
    o.sourcesEndEntry = !m_location[2]->isChecked();
    o.sourcesNewPage = !m_location[0]->isChecked();
    PicLocationOfItem(m_picLocation->currentIndex(), o.sourcePicOpts.position, o.matchEachCitation);
    o.sourcePicOpts.height = RptLength(m_height);
    o.sourcePicOpts.width = RptLength(m_width);
    o.sourcePicGaps = m_gaps;
}

// ---------------------------------------------------------------------------
// Heading Style

CRptStyleDlg::CRptStyleDlg(RptHdgStyle *style, int level, QWidget *parent) : QDialog(parent), m_style(style)
{
    setObjectName(QStringLiteral("Heading Style"));
    setWindowTitle(QStringLiteral("Heading Style"));
    const RptHdgStyle start = m_style ? *m_style : RptHdgStyle();
    auto *layout = new QVBoxLayout(this);
    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("Heading Level:"), this));
    auto *levelLabel = new QLabel(QString::number(level), this);
    levelLabel->setObjectName(QStringLiteral("1679"));
    levelRow->addWidget(levelLabel);
    levelRow->addStretch(1);
    layout->addLayout(levelRow);
    auto makeGap = [this](int value) {
        auto *gap = new QSpinBox(this);
        gap->setRange(0, 999);
        gap->setSuffix(QStringLiteral(" pt"));
        gap->setValue(value);
        return gap;
    };
    auto *groups = new QHBoxLayout;
    auto *above = new QGroupBox(QStringLiteral("Above Heading"), this);
    auto *aboveLayout = new QFormLayout(above);
    m_lineAbove = new QCheckBox(QStringLiteral("Horizontal Line"), above);
    m_lineAbove->setChecked(start.lineAbove);
    m_gapAbove = makeGap(start.gapAbove);
    aboveLayout->addRow(m_lineAbove);
    aboveLayout->addRow(QStringLiteral("Gap:"), m_gapAbove);
    auto *below = new QGroupBox(QStringLiteral("Below Heading"), this);
    auto *belowLayout = new QFormLayout(below);
    m_lineBelow = new QCheckBox(QStringLiteral("Horizontal Line"), below);
    m_lineBelow->setChecked(start.lineBelow);
    m_gapBelow = makeGap(start.gapBelow);
    belowLayout->addRow(m_lineBelow);
    belowLayout->addRow(QStringLiteral("Gap:"), m_gapBelow);
    groups->addWidget(above);
    groups->addWidget(below);
    layout->addLayout(groups);
    auto *form = new QFormLayout;
    m_thickness = new QDoubleSpinBox(this);
    m_thickness->setDecimals(2);
    m_thickness->setRange(0.0, 99.99);
    m_thickness->setSingleStep(0.25);
    m_thickness->setSuffix(QStringLiteral(" pt"));
    m_thickness->setValue(start.lineDepth / 100.0);
    m_thicknessLabel = new QLabel(QStringLiteral("Line Thickness:"), this);
    form->addRow(m_thicknessLabel, m_thickness);
    m_keepWith = new QSpinBox(this);
    m_keepWith->setRange(0, 99);
    m_keepWith->setValue(start.keepWith);
    // "1 line", "4 lines".
    auto suffix = [this](int n) { m_keepWith->setSuffix(n == 1 ? QStringLiteral(" line") : QStringLiteral(" lines")); };
    suffix(start.keepWith);
    connect(m_keepWith, &QSpinBox::valueChanged, this, suffix);
    form->addRow(QStringLiteral("Keep with Next:"), m_keepWith);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (QCheckBox *box : {m_lineAbove, m_lineBelow})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    UpdateEnabled();
}

void CRptStyleDlg::UpdateEnabled()
{
    // The thickness keeps its value while no line is drawn.
    const bool line = m_lineAbove->isChecked() || m_lineBelow->isChecked();
    m_thickness->setEnabled(line);
    m_thicknessLabel->setEnabled(line);
}

void CRptStyleDlg::accept()
{
    if (m_style) {
        m_style->lineAbove = m_lineAbove->isChecked() ? 1 : 0;
        m_style->lineBelow = m_lineBelow->isChecked() ? 1 : 0;
        m_style->gapAbove = m_gapAbove->value();
        m_style->gapBelow = m_gapBelow->value();
        m_style->lineDepth = int(std::lround(m_thickness->value() * 100.0));
        m_style->keepWith = m_keepWith->value();
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Gaps Around Pictures

CRptPicGapDlg::CRptPicGapDlg(RptPicGaps *gaps, QWidget *parent) : QDialog(parent), m_gaps(gaps)
{
    setObjectName(QStringLiteral("Gaps Around Pictures"));
    setWindowTitle(QStringLiteral("Gaps Around Pictures"));
    static const char *const labels[5] = {"Gap to Left of Picture:", "Gap Above Picture:", "Gap to Right of Picture:",
                                          "Gap Below Picture (and Caption if any):",
                                          "Gap between Picture and Caption:"};
    static const int ids[5] = {1802, 1803, 1804, 1805, 1806};
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        // A negative gap can be typed, so that OK can say why it is refused.
        m_fields[i] = RptLengthField(this);
        m_fields[i]->setMinimum(-20.0);
        m_fields[i]->setObjectName(QString::number(ids[i]));
        RptSetLength(m_fields[i], m_gaps ? m_gaps->gaps[i] : 0);
        form->addRow(QString::fromLatin1(labels[i]), m_fields[i]);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CRptPicGapDlg::accept()
{
    int values[5];
    for (int i = 0; i < 5; ++i) {
        values[i] = RptLength(m_fields[i]);
        if (values[i] < 0) {
            UtMessageBox(this, QStringLiteral("Negative values are not allowed"));
            m_fields[i]->setFocus();
            m_fields[i]->selectAll();
            return;
        }
    }
    if (m_gaps)
        for (int i = 0; i < 5; ++i)
            m_gaps->gaps[i] = values[i];
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Index

CRptPageIndex::CRptPageIndex(QWidget *parent, bool bookIndexItem)
    : CRptPage(parent, CRptSettings::kGroupIndex, QStringLiteral("Index")), m_bookItem(bookIndexItem)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_enable = new QCheckBox(QStringLiteral("&Enable Index"), this);
    top->addWidget(m_enable);
    top->addStretch(1);
    m_headingLabel = new QLabel(QStringLiteral("&Heading Text:"), this);
    m_heading = new QLineEdit(this);
    m_headingLabel->setBuddy(m_heading);
    top->addWidget(m_headingLabel);
    top->addWidget(m_heading, 1);
    layout->addLayout(top);

    auto *items = new QGroupBox(QStringLiteral("Items to Index"), this);
    auto *itemsLayout = new QGridLayout(items);
    m_names = new QCheckBox(QStringLiteral("&People"), items);
    m_nameDates = new QCheckBox(QStringLiteral("Include &Dates with Names"), items);
    m_nameRecIds = new QCheckBox(QStringLiteral("Include &Record Ids with Names"), items);
    m_places = new QCheckBox(QStringLiteral("P&laces"), items);
    m_attrs = new QCheckBox(QStringLiteral("&Attributes"), items);
    itemsLayout->addWidget(m_names, 0, 0, 1, 2);
    itemsLayout->setColumnMinimumWidth(0, 20);
    itemsLayout->addWidget(m_nameDates, 1, 1);
    itemsLayout->addWidget(m_nameRecIds, 2, 1);
    itemsLayout->addWidget(m_places, 3, 0, 1, 2);
    itemsLayout->addWidget(m_attrs, 4, 0, 1, 2);
    layout->addWidget(items);

    auto *columns = new QGroupBox(QStringLiteral("Index Column Layout"), this);
    auto *form = new QFormLayout(columns);
    m_gapBelow = RptLengthField(columns);
    m_gapCols = RptLengthField(columns);
    m_minWidth = RptLengthField(columns);
    form->addRow(QStringLiteral("Vertical Gap Below Heading:"), m_gapBelow);
    form->addRow(QStringLiteral("Horizontal Gap Between Columns:"), m_gapCols);
    form->addRow(QStringLiteral("Minimum Column Width:"), m_minWidth);
    layout->addWidget(columns);
    layout->addStretch(1);

    if (m_bookItem) {
        // The book's index item is always on and brings its own heading.
        m_enable->setChecked(true);
        m_enable->hide();
        m_headingLabel->hide();
        m_heading->hide();
    }
    for (QCheckBox *box : {m_enable, m_names})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
}

void CRptPageIndex::UpdateEnabled()
{
    const bool on = m_bookItem || m_enable->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(m_names), static_cast<QWidget *>(m_places),
                       static_cast<QWidget *>(m_attrs), static_cast<QWidget *>(m_headingLabel),
                       static_cast<QWidget *>(m_heading), static_cast<QWidget *>(m_gapBelow),
                       static_cast<QWidget *>(m_gapCols), static_cast<QWidget *>(m_minWidth)})
        w->setEnabled(on);
    // Greyed, not cleared: the stored choices stay as they are.
    m_nameDates->setEnabled(on && m_names->isChecked());
    m_nameRecIds->setEnabled(on && m_names->isChecked());
}

void CRptPageIndex::Show(const CRptSettings &o)
{
    if (!m_bookItem)
        m_enable->setChecked(o.idxEnabled);
    m_names->setChecked(o.idxNames);
    m_nameDates->setChecked(o.idxNameDates);
    m_nameRecIds->setChecked(o.idxNameRecIds);
    m_places->setChecked(o.idxPlaces);
    m_attrs->setChecked(o.idxAttrs);
    m_heading->setText(o.idxHdg);
    RptSetLength(m_gapBelow, o.idxVGapHdg);
    RptSetLength(m_gapCols, o.idxHGapCols);
    RptSetLength(m_minWidth, o.idxMinColWidth);
    UpdateEnabled();
}

void CRptPageIndex::Take(CRptSettings &o) const
{
    if (!m_bookItem)
        o.idxEnabled = m_enable->isChecked();
    o.idxNames = m_names->isChecked();
    o.idxNameDates = m_nameDates->isChecked();
    o.idxNameRecIds = m_nameRecIds->isChecked();
    o.idxPlaces = m_places->isChecked();
    o.idxAttrs = m_attrs->isChecked();
    o.idxHdg = m_heading->text();
    o.idxVGapHdg = RptLength(m_gapBelow);
    o.idxHGapCols = RptLength(m_gapCols);
    o.idxMinColWidth = std::max(RptLength(m_minWidth), kLeastColumnWidth);
}

void CRptPageIndex::KeepOnRestore(const CRptSettings &current, CRptSettings &defaults) const
{
    if (!m_bookItem)
        defaults.idxEnabled = current.idxEnabled;
}

// ---------------------------------------------------------------------------
// Language

CRptPageLanguage::CRptPageLanguage(QWidget *parent, bool bookSettings)
    : CRptPage(parent, CRptSettings::kGroupLanguage, QStringLiteral("Language"))
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_project = new QLineEdit(this);
    m_project->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Project Language:"), this), 0, 0);
    grid->addWidget(m_project, 0, 1);
    // The notes wrap on a narrow sheet rather than push the fields off it.
    auto note = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        return label;
    };
    grid->addWidget(note(QStringLiteral("(set in Header record)")), 0, 2);
    m_language = new QComboBox(this);
    auto *languageLabel =
        new QLabel(bookSettings ? QStringLiteral("&Book Language:") : QStringLiteral("&Report Language:"), this);
    languageLabel->setBuddy(m_language);
    grid->addWidget(languageLabel, 1, 0);
    grid->addWidget(m_language, 1, 1);
    grid->addWidget(note(QStringLiteral("(default set in Preferences, International tab)")), 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addSpacing(8);

    static const char *const texts[6] = {
        "Mark text where Fact Definition Language Variant is missing:",
        "Mark text where 'miscellaneous' translation is missing:",
        "Mark text where automated translation is missing or fails:",
        "Mark text where 'attribute value' translation is missing:",
        "Mark untranslated notes:",
        "Mark sentence overrides:",
    };
    auto *marks = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        m_markers[i] = new QCheckBox(QString::fromLatin1(texts[i]), this);
        m_samples[i] = new QLabel(QStringLiteral("highlighted text"), this);
        marks->addWidget(m_markers[i], i, 0);
        marks->addWidget(m_samples[i], i, 1, Qt::AlignLeft);
        connect(m_markers[i], &QCheckBox::toggled, this, [this] { UpdateMarkers(); });
    }
    // The program-wide highlight colours of untranslated text, in box order.
    PaintSamples(nullptr);
    marks->setColumnStretch(1, 1);
    layout->addLayout(marks);
    layout->addStretch(1);
    auto *bottom = new QHBoxLayout;
    m_helpLink = new QLabel(QStringLiteral("<a href=\"help\">Learn more about language translation and text marking</a>"),
                            this);
    m_helpLink->setObjectName(QStringLiteral("2923"));
    connect(m_helpLink, &QLabel::linkActivated, this, [] {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->ShowHelpTopic(QStringLiteral("howto_producereportsindifferentlangauges.html"));
    });
    bottom->addWidget(m_helpLink);
    bottom->addStretch(1);
    m_coloursButton = new QPushButton(Prefs::language == 1 ? QStringLiteral("Text Marking Colors...")
                                                           : QStringLiteral("Text Marking Colours..."),
                                      this);
    m_coloursButton->setObjectName(QStringLiteral("3004"));
    connect(m_coloursButton, &QPushButton::clicked, this, [this] { EditMarkingColours(); });
    bottom->addWidget(m_coloursButton);
    layout->addLayout(bottom);
    connect(m_language, &QComboBox::currentIndexChanged, this, [this] { UpdateMarkers(); });

    QList<CQkLangHeader> packs;
    LangListPacks(packs, false);
    QString code;
    LangProjectLanguageDisplayName(&code);
    SetLanguages(packs, code);
}

void CRptPageLanguage::SetLanguages(const QList<CQkLangHeader> &packs, const QString &projectCode)
{
    m_packs = packs;
    m_projectCode = projectCode.isEmpty() ? QStringLiteral("ENG") : projectCode;
    if (projectCode.isEmpty())
        m_project->setText(QStringLiteral("Default"));
    else if (const CQkLangHeader *language = LangFindLanguage(projectCode.toUpper()))
        m_project->setText(QStringLiteral("%1 (%2)").arg(
            Prefs::useLanguageEndonyms && !language->ownName.isEmpty() ? language->ownName : language->englishName,
            projectCode.toUpper()));
    else
        m_project->setText(projectCode);

    const int kept = m_language->currentIndex();
    m_language->clear();
    m_language->addItem(Prefs::outputLanguageId.isEmpty()
                            ? QStringLiteral("Default (untranslated)")
                            : QStringLiteral("Default (%1)").arg(Prefs::outputLanguageId));
    m_language->addItem(QStringLiteral("Untranslated"));
    for (const CQkLangHeader &pack : std::as_const(m_packs))
        m_language->addItem(LangHeaderDisplayName(pack, Prefs::useLanguageEndonyms));
    m_language->setCurrentIndex(kept < m_language->count() ? kept : -1);
    UpdateMarkers();
}

QString CRptPageLanguage::EffectiveLanguage() const
{
    const int item = m_language->currentIndex();
    QString code;
    if (item == 0)
        code = Prefs::outputLanguageId;
    else if (item == 1)
        code = QStringLiteral("0");
    else if (item >= 2 && item - 2 < m_packs.size())
        code = m_packs[item - 2].code;
    return code.left(3);
}

void CRptPageLanguage::UpdateMarkers()
{
    const QString language = EffectiveLanguage();
    int shown = 6;
    if (language.isEmpty() || language == QLatin1String("0"))
        shown = 0;
    else if (language == m_projectCode)   // with case, as the codes are kept
        shown = 3;
    for (int i = 0; i < 6; ++i) {
        m_markers[i]->setVisible(i < shown);
        m_samples[i]->setVisible(i < shown && m_markers[i]->isChecked());
    }
}

namespace {

// The six highlight colours of untranslated text (slots 63-68) in the
// chooser: each change is shown on the page at once; Restore Defaults gives
// the colour scheme's.
class CMarkingColourSink : public CColSink
{
public:
    explicit CMarkingColourSink(std::function<void(ColourChooserItem *)> preview) : m_preview(std::move(preview)) {}
    void OnColoursChanged(ColourChooserItem *items, int) override { m_preview(items); }
    void OnRestoreDefaults(ColourChooserItem *items, int count) override
    {
        std::vector<ColorRef> values(static_cast<size_t>(kColourSlotCount));
        LoadColourScheme(values.data(), kColourSlotCount);
        for (int i = 0; i < count && i < 6; ++i)
            items[i].colour = values[size_t(63 + i)];
    }

private:
    std::function<void(ColourChooserItem *)> m_preview;
};

}   // namespace

void CRptPageLanguage::PaintSamples(const ColorRef *colours)
{
    for (int i = 0; i < 6; ++i) {
        const QColor colour = colours ? ColorRefToQColor(colours[i]) : Col_QColor(63 + i);
        m_samples[i]->setStyleSheet(QStringLiteral("QLabel { background-color: %1; }").arg(colour.name()));
    }
}

bool CRptPageLanguage::EditMarkingColours()
{
    static const char *const names[6] = {"Untranslated (Language Variant)", "Untranslated (Miscellaneous)",
                                         "Untranslated (Automated)", "Untranslated (Attribute Value)",
                                         "Untranslated (Notes etc)", "Sentence Overrides"};
    ColourChooserItem items[6];
    for (int i = 0; i < 6; ++i) {
        items[i].name = QString::fromLatin1(names[i]);
        items[i].colour = Col_Get(63 + i);
    }
    CMarkingColourSink sink([this](ColourChooserItem *changed) {
        ColorRef colours[6];
        for (int i = 0; i < 6; ++i)
            colours[i] = changed[i].colour;
        PaintSamples(colours);
    });
    const bool ok = DoChooseColour(this, items, 6, &sink);
    if (ok) {
        // Program-wide colours, not report options: kept with the user's colours.
        for (int i = 0; i < 6; ++i)
            Col_Set(63 + i, items[i].colour);
        DeriveCurrentColours();
        SaveUserColours();
    }
    PaintSamples(nullptr);
    return ok;
}

void CRptPageLanguage::Show(const CRptSettings &o)
{
    int item = -1;
    if (o.languageId.isEmpty())
        item = 0;
    else if (o.languageId == QLatin1String("0"))
        item = 1;
    else
        for (int i = 0; i < m_packs.size(); ++i)
            if (m_packs[i].code.compare(o.languageId, Qt::CaseInsensitive) == 0) {
                item = i + 2;
                break;
            }
    m_language->setCurrentIndex(item);   // an uninstalled pack: no selection
    for (int i = 0; i < 6; ++i)
        m_markers[i]->setChecked(o.untranslatedMarkers[i]);
    UpdateMarkers();
}

void CRptPageLanguage::Take(CRptSettings &o) const
{
    const int item = m_language->currentIndex();
    if (item == 1)
        o.languageId = QStringLiteral("0");
    else if (item >= 2 && item - 2 < m_packs.size())
        o.languageId = m_packs[item - 2].code;
    else
        o.languageId.clear();   // the default language
    for (int i = 0; i < 6; ++i)
        o.untranslatedMarkers[i] = m_markers[i]->isChecked();
}

// ---------------------------------------------------------------------------
// Pictures

namespace {

const char *const kRopPicPositions[5] = {"In Rows Above Text, Left-Aligned", "Above Text Left-Aligned",
                                         "Above Text Centred", "Above Text Right-Aligned",
                                         "To the Right of the Text"};
const char *const kRopPicSizes[4] = {"Small", "Medium", "Large", "Custom"};
constexpr int kRopCustomSize = 3;
// Shown for a height or width that no size fixes.
constexpr double kRopNotFixed = -0.001;

enum : int { kRopIndividuals = 0, kRopFamilies = 1, kRopChildren = 2, kRopSpouses = 3, kRopOther = 4 };

} // namespace

void CRptPagePics::SetCategoryLabels(const QStringList &labels)
{
    // A row without a category hides itself and every row after it.
    bool missing = false;
    for (int k = 0; k < 5; ++k) {
        if (!m_label[k])
            continue;
        const QString label = k < labels.size() ? labels[k].trimmed() : QString();
        missing = missing || label.isEmpty();
        const bool shown = !missing;
        m_hidden[k] = !shown;
        m_label[k]->setText(label.endsWith(u':') || !shown ? label : label + u':');
        for (QWidget *w : {static_cast<QWidget *>(m_label[k]), static_cast<QWidget *>(m_max[k]),
                           static_cast<QWidget *>(m_position[k]), static_cast<QWidget *>(m_size[k]),
                           static_cast<QWidget *>(m_height[k]), static_cast<QWidget *>(m_width[k])})
            if (w)
                w->setVisible(shown);
    }
}

QList<CRptPagePics::Row> CRptPagePics::PicturesOfType(int reportType, int subType)
{
    switch (reportType) {
    case 0:
    case 13:
        return {{kRopIndividuals, "Individual:"}, {kRopFamilies, "Spouse Family:"}, {kRopSpouses, "Spouse:"},
                {kRopChildren, "Children:"}, {kRopOther, "Other:"}};
    case 1:
        return {{kRopFamilies, "Family:"}, {kRopIndividuals, "Parents:"}, {kRopChildren, "Children:"},
                {kRopSpouses, "Children's Spouses:"}, {kRopOther, "Other:"}};
    case 2:
        return {{kRopIndividuals, "Source:"}};
    case 3:
        return {{kRopIndividuals, "Root Individual:"}, {kRopSpouses, "Root's Spouse(s):"}, {kRopOther, "Other:"}};
    case 4:
        return {{kRopIndividuals, "Root Individual:"}, {kRopFamilies, "Root's Parents:"}, {kRopOther, "Other:"}};
    case 6:
        // Record lists by the kind of record listed.
        if (subType == 0)
            return {{kRopIndividuals, "Individual:"}, {kRopOther, "Other:"}};
        if (subType == 1 || subType == 3 || subType == 7 || subType == 8)
            return {{kRopIndividuals, "Record:"}};
        return {};
    case 8:
    case 9:
    case 10:
        return {{kRopIndividuals, "Root/Relative:"}, {kRopSpouses, "Spouse(s):"}, {kRopOther, "Other:"}};
    case 11:
        return {{kRopIndividuals, "Main Picture:"}, {kRopSpouses, "Details:"}};
    case 12:
        return {{kRopIndividuals, "Main (in Summary):"}, {kRopChildren, "Relatives (in Detail):"}};
    case 14:
        // A plugin report's five categories; the script names them (SetCategoryLabels).
        return {{kRopIndividuals, "Category 1:"}, {kRopFamilies, "Category 2:"}, {kRopChildren, "Category 3:"},
                {kRopSpouses, "Category 4:"}, {kRopOther, "Category 5:"}};
    default:
        return {};
    }
}

CRptPagePics::CRptPagePics(QWidget *parent, int reportType, int subType)
    : CRptPage(parent, CRptSettings::kGroupPictures, QStringLiteral("Pictures")), m_multimedia(reportType == 11)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const char *const headings[] = {"", "Max. Pictures", "Position", "Size", "Height", "Width"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headings[c]), this), 0, c);
    int line = 1;
    for (const Row &row : PicturesOfType(reportType, subType)) {
        const int k = row.kind;
        m_label[k] = new QLabel(QString::fromLatin1(row.label), this);
        m_max[k] = new QSpinBox(this);
        m_max[k]->setRange(0, 100);
        m_max[k]->setObjectName(QStringLiteral("MaxPics%1").arg(k));
        m_position[k] = new QComboBox(this);
        for (int i = 0; i < 5; ++i) {
            // A multimedia report's pictures are never set in rows.
            if (m_multimedia && i == 0)
                continue;
            m_position[k]->addItem(QString::fromLatin1(kRopPicPositions[i]), i);
        }
        m_size[k] = new QComboBox(this);
        for (const char *size : kRopPicSizes)
            m_size[k]->addItem(QString::fromLatin1(size));
        m_height[k] = RptLengthField(this);
        m_width[k] = RptLengthField(this);
        for (QDoubleSpinBox *field : {m_height[k], m_width[k]}) {
            field->setMinimum(kRopNotFixed);
            field->setSpecialValueText(QStringLiteral("n/a"));
        }
        grid->addWidget(m_label[k], line, 0);
        grid->addWidget(m_max[k], line, 1);
        grid->addWidget(m_position[k], line, 2);
        grid->addWidget(m_size[k], line, 3);
        grid->addWidget(m_height[k], line, 4);
        grid->addWidget(m_width[k], line, 5);
        // The multimedia report always shows its two pictures.
        m_max[k]->setVisible(!m_multimedia);
        ++line;
        connect(m_max[k], &QSpinBox::valueChanged, this, [this] { UpdateEnabled(); });
        for (QComboBox *combo : {m_position[k], m_size[k]})
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { ReloadRows(); });
    }
    layout->addLayout(grid);

    auto *other = new QGroupBox(QStringLiteral("'Other' Picture Types"), this);
    auto *otherLayout = new QHBoxLayout(other);
    m_facts = new QCheckBox(QStringLiteral("Facts (Events/Attributes)"), other);
    m_places = new QCheckBox(QStringLiteral("Places"), other);
    otherLayout->addWidget(m_facts);
    otherLayout->addWidget(m_places);
    otherLayout->addStretch(1);
    // Reports about a root person word the 'other' pictures for it; the
    // relationship report's box takes in the two main people's pictures.
    if (reportType == 3 || reportType == 4) {
        m_facts->setText(QStringLiteral("Root Facts (Events/Attributes)"));
        m_places->setText(QStringLiteral("Places Linked to Root Facts"));
    } else if (reportType == 12) {
        m_facts->setText(QStringLiteral("Include Pictures of Main Individuals with Relatives in Details Section"));
        m_places->setVisible(false);
    }
    other->setVisible(m_max[kRopOther] != nullptr || reportType == 12);
    layout->addWidget(other);

    auto *faces = new QGroupBox(QStringLiteral("Family Faces"), this);
    auto *facesLayout = new QVBoxLayout(faces);
    const char *const faceTexts[3] = {"Use faces from displayed family pictures only",
                                      "Use faces from displayed family pictures for preference",
                                      "Use normal order of preference"};
    for (int i = 0; i < 3; ++i) {
        m_faces[i] = new QRadioButton(QString::fromLatin1(faceTexts[i]), faces);
        facesLayout->addWidget(m_faces[i]);
    }
    layout->addWidget(faces);

    const char *const captionTexts[kCaptionCount] = {
        "Show Captions with Pictures", "Inc. Year of Picture", "Inc. Individual's Age at Picture Date",
        "Inc. Picture Title...", "...If Showing Whole Picture Only", "Inc. [[private]] Notes (if note caption)",
        "Remove [[ and ]]"};
    auto *captions = new QGridLayout;
    for (int i = 0; i < kCaptionCount; ++i) {
        m_captions[i] = new QCheckBox(QString::fromLatin1(captionTexts[i]), this);
        captions->addWidget(m_captions[i], i == 0 ? 0 : 1 + (i - 1) / 2, i == 0 ? 0 : (i - 1) % 2);
        connect(m_captions[i], &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    }
    layout->addLayout(captions);
    auto *buttons = new QHBoxLayout;
    m_gapsButton = new QPushButton(QStringLiteral("Picture Gaps..."), this);
    m_gapsButton->setObjectName(QStringLiteral("1733"));
    m_gapsButton->setAutoDefault(false);
    buttons->addWidget(m_gapsButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(m_gapsButton, &QPushButton::clicked, this, [this] { EditGaps(); });
    m_anyRowControls = {faces, m_gapsButton, m_captions[kCaptions]};
}

void CRptPagePics::ShowRows(const CRptSettings &o)
{
    m_loading = true;
    for (int k = 0; k < 5; ++k) {
        m_opts[k] = o.picOpts[k];
        m_maxValues[k] = o.maxPics[k];
        if (!m_max[k])
            continue;
        m_max[k]->setValue(o.maxPics[k]);
        const RptPicOpts &p = o.picOpts[k];
        const int item = m_position[k]->findData(p.position);
        m_position[k]->setCurrentIndex(item);
        m_size[k]->setCurrentIndex(p.size >= 0 && p.size < 4 ? p.size : -1);
        const int height = p.GetHeight(), width = p.GetWidth();
        if (height < 0)
            m_height[k]->setValue(kRopNotFixed);
        else
            RptSetLength(m_height[k], height);
        if (width < 0)
            m_width[k]->setValue(kRopNotFixed);
        else
            RptSetLength(m_width[k], width);
    }
    m_loading = false;
}

void CRptPagePics::TakeRows(CRptSettings &o) const
{
    for (int k = 0; k < 5; ++k) {
        o.maxPics[k] = m_maxValues[k];
        o.picOpts[k] = m_opts[k];
        if (!m_max[k])
            continue;
        o.maxPics[k] = m_max[k]->value();
        RptPicOpts &p = o.picOpts[k];
        p.position = m_position[k]->currentIndex() < 0 ? -1 : m_position[k]->currentData().toInt();
        p.size = m_size[k]->currentIndex();
        if (p.size == kRopCustomSize) {
            p.height = std::max(0, RptLength(m_height[k]));
            p.width = std::max(0, RptLength(m_width[k]));
        }
    }
}

void CRptPagePics::ReloadRows()
{
    if (m_loading)
        return;
    // Saved without checks and shown again: the sizes in force for the choice.
    CRptSettings current;
    TakeRows(current);
    for (int k = 0; k < 5; ++k)
        m_maxValues[k] = current.maxPics[k];
    ShowRows(current);
    UpdateEnabled();
}

void CRptPagePics::UpdateEnabled()
{
    bool any = false;
    for (int k = 0; k < 5; ++k) {
        if (!m_max[k])
            continue;
        const bool active = !m_hidden[k] && (m_multimedia || m_max[k]->value() > 0);
        any = any || active;
        const bool custom = m_size[k]->currentIndex() == kRopCustomSize;
        for (QWidget *w : std::initializer_list<QWidget *>{m_position[k], m_size[k], m_height[k], m_width[k]})
            w->setEnabled(active);
        m_height[k]->setReadOnly(!custom);
        m_width[k]->setReadOnly(!custom);
    }
    for (QWidget *w : std::as_const(m_anyRowControls))
        w->setEnabled(any);
    const bool captions = any && m_captions[kCaptions]->isChecked();
    for (Caption c : {kYear, kAge, kTitle, kPrivateNotes})
        m_captions[c]->setEnabled(captions);
    m_captions[kTitleIfAll]->setEnabled(captions && m_captions[kTitle]->isChecked());
    m_captions[kRemoveBrackets]->setEnabled(captions && m_captions[kPrivateNotes]->isChecked());
}

void CRptPagePics::Show(const CRptSettings &o)
{
    ShowRows(o);
    for (int i = 0; i < kCaptionCount; ++i)
        m_captions[i]->setChecked(o.captions[i]);
    m_faces[std::clamp(o.picturePrefs, 0, 2)]->setChecked(true);
    m_facts->setChecked(o.picFacts);
    m_places->setChecked(o.picPlaces);
    m_gaps = o.picGaps;
    UpdateEnabled();
}

QString CRptPagePics::Validate(const CRptSettings &) const
{
    // Only rows that show pictures in a size of their own are checked.
    for (int k = 0; k < 5; ++k) {
        if (!m_max[k] || m_hidden[k] || (!m_multimedia && m_max[k]->value() <= 0) ||
            m_size[k]->currentIndex() != kRopCustomSize)
            continue;
        const int height = std::max(0, RptLength(m_height[k]));
        const int width = std::max(0, RptLength(m_width[k]));
        const int position = m_position[k]->currentIndex() < 0 ? -1 : m_position[k]->currentData().toInt();
        if (height == 0 && width == 0) {
            m_height[k]->setFocus();
            return QStringLiteral("You must specify height, width or both for custom picture sizes");
        }
        if (height == 0 && position >= 0 && position <= 3) {
            m_height[k]->setFocus();
            return QStringLiteral("You must specify the picture height when giving a custom picture size for "
                                  "pictures that will be located above the text");
        }
        if (width == 0 && (position == 0 || position == 4)) {
            m_width[k]->setFocus();
            return QStringLiteral("You must specify the picture width when giving a custom picture size for "
                                  "pictures that will be located either to the right of the text, or in rows "
                                  "above it");
        }
    }
    return QString();
}

void CRptPagePics::Take(CRptSettings &o) const
{
    TakeRows(o);
    for (int i = 0; i < kCaptionCount; ++i)
        o.captions[i] = m_captions[i]->isChecked();
    o.picturePrefs = m_faces[0]->isChecked() ? 0 : m_faces[1]->isChecked() ? 1 : 2;
    o.picFacts = m_facts->isChecked();
    o.picPlaces = m_places->isChecked();
    o.picGaps = m_gaps;
}

bool CRptPagePics::EditGaps()
{
    RptPicGaps edited = m_gaps;
    CRptPicGapDlg dialog(&edited, this);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    m_gaps = edited;
    return true;
}
