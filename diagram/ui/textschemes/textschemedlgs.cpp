#include "diagram/ui/textschemes/textschemedlgs.h"

#include "core/broadcasthint.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "prefs/measure.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "ui/ttfontdialog.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

template <class T> T *ctl(const QWidget *w, int id)
{
    return w->findChild<T *>(QString::number(id));
}
template <class T> T *named(T *w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

const QStringList kAlignments = {QStringLiteral("Left"), QStringLiteral("Centred"), QStringLiteral("Right"),
                                 QStringLiteral("Justified")};

QDialogButtonBox *okCancel(QDialog *dlg)
{
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    QObject::connect(b, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return b;
}

// The Add Item dialogs' buttons: OK, Cancel and Help (the scheme editor's page).
QDialogButtonBox *okCancelHelp(QDialog *dlg)
{
    QDialogButtonBox *b = okCancel(dlg);
    QPushButton *help = b->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    return b;
}

QLineEdit *measureEdit(QWidget *parent, int id)
{
    auto *edit = named(new QLineEdit(parent), id);
    edit->setMaximumWidth(100);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { PrefsDdxOnKillFocus(edit); });
    return edit;
}

void ddxMeasure(QWidget *dlg, bool save, int id, int &value)
{
    quint32 v = value < 0 ? 0u : quint32(value);
    PrefsDdxMeasure(dlg, save, id, v);
    if (save)
        value = v > quint32(INT_MAX) ? INT_MAX : int(v);
}

// Chooses a font with its colour and the override choice.
} // namespace

bool chooseTextSchemeFont(QWidget *parent, CTextFont &font, const TextSchemeDialogRunner &runner)
{
    // The chooser starts at the scheme font's size in points (kept in twips).
    QFont initial = UtLogFontToQFont(font.logFont, 0);
    const int twips = std::abs(font.logFont.lfHeight);
    if (twips > 0)
        initial.setPointSizeF(twips / 20.0);
    CTTFontDialog dlg(initial, parent);
    dlg.colour = font.colour;
    dlg.allowColourOverride = font.allowOverride;
    if (!runner(&dlg))
        return false;
    const QFont chosen = dlg.SelectedFont();
    LogFont out = font.logFont;
    out.lfFaceName = chosen.family();
    out.lfWeight = chosen.bold() ? 700 : 400;
    out.lfItalic = chosen.italic();
    out.lfUnderline = chosen.underline();
    out.lfStrikeOut = chosen.strikeOut();
    // Twips: twice the size in tenths of a point.
    const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 8.0;
    out.lfHeight = int(std::lround(points * 10)) * 2;
    font.logFont = out;
    font.colour = dlg.colour;
    font.allowOverride = dlg.allowColourOverride;
    return true;
}

namespace {

} // namespace

TextSchemeDialogRunner DefaultTextSchemeDialogRunner()
{
    return [](QDialog *dlg) { return AppExecDialog(dlg) == QDialog::Accepted; };
}

QString TextSchemeClipboardFormat()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"Lindorel Text Scheme Data\"");
}

bool IsNameFormatCode(int code)
{
    return code >= 21 && code <= 30;
}
bool IsDateFormatCode(int code)
{
    return code >= 6 && code <= 12;
}
bool IsPlaceFormatCode(int code)
{
    return code >= 36 && code <= 39;
}

// ---------------------------------------------------------------- Clone Text Scheme

CNewSchemeDlg::CNewSchemeDlg(CTextSchemeList *list, CTextSchemeEntry *src, QWidget *parent)
    : QDialog(parent), source(src), m_list(list)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Clone Text Scheme"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Text Scheme To Copy:"), this), 0, 0);
    auto *combo = named(new QComboBox(this), kSchemeCombo);
    grid->addWidget(combo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("New Scheme Name:"), this), 1, 0);
    auto *name = named(new QLineEdit(this), kNameEdit);
    name->setMaxLength(100);
    grid->addWidget(name, 1, 1);
    auto *buttons = okCancel(this);
    grid->addWidget(buttons, 2, 0, 1, 2);
    if (list)
        for (const auto &e : list->Entries())
            combo->addItem(GetTextSchemeDisplayName(*e));
    connect(name, &QLineEdit::textChanged, this, [this, buttons](const QString &text) {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
        edited = true;
    });
    if (source)
        combo->setCurrentIndex(combo->findText(GetTextSchemeDisplayName(*source)));
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnSelection(); });
    OnSelection();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!name->text().isEmpty());
    edited = false;
    name->setFocus();
}

void CNewSchemeDlg::OnSelection()
{
    source = nullptr;
    auto *combo = ctl<QComboBox>(this, kSchemeCombo);
    if (combo->currentIndex() < 0)
        return;
    QString name;
    int kind = 0;
    ParseTextSchemeName(combo->currentText(), name, kind);
    ctl<QLineEdit>(this, kNameEdit)->setText(name);
}

void CNewSchemeDlg::accept()
{
    auto *combo = ctl<QComboBox>(this, kSchemeCombo);
    auto *nameEdit = ctl<QLineEdit>(this, kNameEdit);
    QString name;
    int kind = 0;
    source = nullptr;
    if (combo->currentIndex() >= 0 && m_list) {
        ParseTextSchemeName(combo->currentText(), name, kind);
        source = m_list->Find(name, kind);
    }
    if (!source) {
        UtMessageBox(this, QStringLiteral("Please select a scheme to copy"));
        return;
    }
    newName = nameEdit->text().trimmed();
    if (newName.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Scheme name must be supplied"));
        nameEdit->setFocus();
        return;
    }
    if (m_list)
        for (const auto &e : m_list->Entries())
            if (!e->standard && !e->deleted && e->name.compare(newName, Qt::CaseInsensitive) == 0) {
                UtMessageBox(this, QStringLiteral("Please modify the name for the new scheme to make it unique - "
                                                  "another custom text scheme already has the name currently "
                                                  "specified."));
                nameEdit->setFocus();
                return;
            }
    QString error;
    if (!UtValidateFileName(newName, &error, false)) {
        UtMessageBox(this, error);
        nameEdit->setFocus();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- Add Item dialogs

CTextTempAddDlg::CTextTempAddDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Add Item To Text Scheme"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Item:"), this), 0, 0);
    grid->addWidget(named(new QLabel(this), 1500), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Label:"), this), 1, 0);
    grid->addWidget(named(new QLineEdit(this), 1764), 1, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Instance:"), this), 2232), 2, 0);
    auto *inst = named(new QComboBox(this), 1998);
    inst->addItems({QStringLiteral("All"), QStringLiteral("Preferred"), QStringLiteral("First"), QStringLiteral("Last")});
    grid->addWidget(inst, 2, 1);
    const struct { int id; const char *text; } checks[] = {
        {1657, "Date"}, {1733, "Place"}, {1735, "Cause"}, {1736, "Age"}, {1734, "Notes"}};
    int r = 3;
    for (const auto &c : checks)
        grid->addWidget(named(new QCheckBox(QString::fromLatin1(c.text), this), c.id), r++, 1);
    auto *noData = named(new QCheckBox(QStringLiteral("'No Data' Text:"), this), 2042);
    grid->addWidget(noData, r, 0);
    auto *noDataEdit = named(new QLineEdit(this), 2229);
    grid->addWidget(noDataEdit, r++, 1);
    connect(noData, &QCheckBox::toggled, noDataEdit, &QWidget::setEnabled);
    grid->addWidget(new QLabel(QStringLiteral("Text Alignment:"), this), r, 0);
    auto *align = named(new QComboBox(this), 2044);
    align->addItems(kAlignments);
    grid->addWidget(align, r++, 1);
    grid->addWidget(okCancelHelp(this), r, 0, 1, 2);
}

void CTextTempAddDlg::Load()
{
    ctl<QLabel>(this, 1500)->setText(item);
    ctl<QLineEdit>(this, 1764)->setText(label);
    ctl<QComboBox>(this, 1998)->setCurrentIndex(instance);
    ctl<QCheckBox>(this, 1657)->setChecked(date);
    ctl<QCheckBox>(this, 1733)->setChecked(place);
    ctl<QCheckBox>(this, 1735)->setChecked(cause && !disableCause);
    ctl<QCheckBox>(this, 1735)->setEnabled(!disableCause);
    ctl<QCheckBox>(this, 1736)->setChecked(age && !disableAge);
    ctl<QCheckBox>(this, 1736)->setEnabled(!disableAge);
    ctl<QCheckBox>(this, 1734)->setChecked(notes);
    ctl<QCheckBox>(this, 2042)->setChecked(noDataOn);
    ctl<QLineEdit>(this, 2229)->setText(noDataText);
    ctl<QLineEdit>(this, 2229)->setEnabled(noDataOn);
    ctl<QComboBox>(this, 2044)->setCurrentIndex(alignment);
    ctl<QLabel>(this, 2232)->setVisible(!hideInstance);
    ctl<QComboBox>(this, 1998)->setVisible(!hideInstance);
}

bool CTextTempAddDlg::Run(const TextSchemeDialogRunner &runner)
{
    Load();
    return runner(this);
}

void CTextTempAddDlg::accept()
{
    const bool d = ctl<QCheckBox>(this, 1657)->isChecked(), p = ctl<QCheckBox>(this, 1733)->isChecked();
    const bool c = ctl<QCheckBox>(this, 1735)->isChecked(), a = ctl<QCheckBox>(this, 1736)->isChecked();
    const bool n = ctl<QCheckBox>(this, 1734)->isChecked(), nd = ctl<QCheckBox>(this, 2042)->isChecked();
    if (!d && !p) {
        if (!c && !a && !n) {
            UtMessageBox(this, QStringLiteral("Please select at least one item of information to include."));
            return;
        }
        if (nd) {
            UtMessageBox(this, QStringLiteral("If you check the 'No Data' Text option you must also check Date "
                                              "and/or Place."));
            return;
        }
    }
    date = d, place = p, cause = c, age = a, notes = n, noDataOn = nd;
    label = ctl<QLineEdit>(this, 1764)->text().trimmed();
    noDataText = ctl<QLineEdit>(this, 2229)->text().trimmed();
    instance = ctl<QComboBox>(this, 1998)->currentIndex();
    alignment = ctl<QComboBox>(this, 2044)->currentIndex();
    QDialog::accept();
}

CTextTempAddSmlDlg::CTextTempAddSmlDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Add Item To Text Scheme"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(named(new QLabel(this), 2231), 0, 0);
    grid->addWidget(named(new QLabel(this), 1500), 0, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Label:"), this), 1501), 1, 0);
    grid->addWidget(named(new QLineEdit(this), 1764), 1, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Instance:"), this), 2232), 2, 0);
    auto *inst = named(new QComboBox(this), 1998);
    inst->addItems({QStringLiteral("All"), QStringLiteral("First"), QStringLiteral("Last")});
    grid->addWidget(inst, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text Alignment:"), this), 3, 0);
    auto *align = named(new QComboBox(this), 2044);
    align->addItems(kAlignments);
    grid->addWidget(align, 3, 1);
    grid->addWidget(okCancelHelp(this), 4, 0, 1, 2);
}

void CTextTempAddSmlDlg::Load()
{
    ctl<QLabel>(this, 2231)->setText(itemCaption);
    ctl<QLabel>(this, 1500)->setText(itemName);
    if (!labelCaption.isEmpty())
        ctl<QLabel>(this, 1501)->setText(labelCaption);
    ctl<QLineEdit>(this, 1764)->setText(label);
    ctl<QLineEdit>(this, 1764)->setEnabled(!disableLabel);
    ctl<QLabel>(this, 1501)->setEnabled(!disableLabel);
    ctl<QComboBox>(this, 1998)->setCurrentIndex(instance == 2 ? 1 : instance == 3 ? 2 : 0);
    ctl<QComboBox>(this, 2044)->setCurrentIndex(alignment);
    ctl<QLabel>(this, 2232)->setVisible(!hideInstance);
    ctl<QComboBox>(this, 1998)->setVisible(!hideInstance);
}

bool CTextTempAddSmlDlg::Run(const TextSchemeDialogRunner &runner)
{
    Load();
    return runner(this);
}

void CTextTempAddSmlDlg::accept()
{
    label = ctl<QLineEdit>(this, 1764)->text().trimmed();
    const int pos = ctl<QComboBox>(this, 1998)->currentIndex();
    instance = pos == 1 ? 2 : pos == 2 ? 3 : 0;
    alignment = ctl<QComboBox>(this, 2044)->currentIndex();
    QDialog::accept();
}

// ---------------------------------------------------------------- item editor

namespace {
const char *const kBoxRowNames[] = {"", "Ancestor:", "Descendant:", "Spouse:", "Remarriage:", "Proxy:"};
// Per row 1-5: the check, then the sex, spouse-box and remarriage-box buttons (0: none).
constexpr int kRowIds[6][4] = {{0, 0, 0, 0},          {2046, 1704, 0, 0},      {1169, 1707, 1708, 1709},
                               {1171, 1713, 0, 1722}, {1170, 1710, 1719, 0},   {1172, 1716, 1723, 1724}};

int &conditionValue(CTextBoxCondition &c, int column)
{
    return column == 1 ? c.sex : column == 2 ? c.spouses : c.duplicates;
}
} // namespace

int CEditTempLineDlg::RowCheckId(int row)
{
    return row >= 1 && row <= 5 ? kRowIds[row][0] : 0;
}

int CEditTempLineDlg::ButtonId(int column, int row)
{
    return row >= 1 && row <= 5 && column >= 1 && column <= 3 ? kRowIds[row][column] : 0;
}

QString CEditTempLineDlg::ButtonText(int column, int value)
{
    if (column == 1)
        return value == 1 ? QStringLiteral("males only") : value == 2 ? QStringLiteral("females only")
                                                                      : QStringLiteral("any");
    return value == 1 ? QStringLiteral("displayed") : value == 2 ? QStringLiteral("not displayed")
                                                                 : QStringLiteral("any");
}

CEditTempLineDlg::CEditTempLineDlg(const CTextTemplateLine &source, QWidget *parent, const CTextTemplate *owner)
    : QDialog(parent), line(source), runDialog(DefaultTextSchemeDialogRunner()), m_owner(owner)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Edit Text Scheme Item"));
    auto *layout = new QVBoxLayout(this);
    auto *tmpl = named(new QGroupBox(QStringLiteral("Template"), this), 2060);
    auto *tgrid = new QGridLayout(tmpl);
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(named(new QLineEdit(tmpl), kTemplate), 1);
    auto *insert = named(new QPushButton(QStringLiteral("<< Insert"), tmpl), kInsert);
    insert->setAutoDefault(false);
    templateRow->addWidget(insert);
    tgrid->addLayout(templateRow, 0, 0, 1, 3);
    tgrid->addWidget(named(new QLabel(QStringLiteral("Description:"), tmpl), 2058), 1, 0);
    tgrid->addWidget(named(new QLineEdit(tmpl), kLabel), 1, 1, 1, 2);
    // Fonts and gaps take the description's row height.
    tgrid->addWidget(named(new QLabel(QStringLiteral("Font:"), tmpl), 2031), 2, 0);
    tgrid->addWidget(named(new QLabel(QStringLiteral("Arial"), tmpl), kFontText), 2, 1);
    auto *selectFont = named(new QPushButton(QStringLiteral("<< Select"), tmpl), kSelectFont);
    selectFont->setAutoDefault(false);
    tgrid->addWidget(selectFont, 2, 2);
    tgrid->addWidget(named(new QLabel(QStringLiteral("Vertical Gap:"), tmpl), 2033), 3, 0);
    tgrid->addWidget(measureEdit(tmpl, kGap), 3, 1);
    auto *frame = named(new QFrame(tmpl), 2064);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *frameLayout = new QVBoxLayout(frame);
    for (int id : {2035, 2036}) {
        auto *explain = named(new QLabel(frame), id);
        explain->setWordWrap(true);
        frameLayout->addWidget(explain);
    }
    named(frame->findChild<QLabel *>(QStringLiteral("2035")), 2035)
        ->setText(QStringLiteral("This item is a picture marker.  If you are displaying pictures within the text, it "
                                 "marks where the picture will go.  It is ignored if you are not displaying pictures "
                                 "within the text."));
    frame->findChild<QLabel *>(QStringLiteral("2036"))
        ->setText(QStringLiteral("This is a special item which marks where a complete list of an Individual's events "
                                 "and attributes will appear, listed in chronological order."));
    tgrid->addWidget(frame, 4, 0, 1, 3);
    const struct { int id; const char *text; } factChecks[] = {
        {3144, "Include Private Facts"}, {3143, "Include Fact Notes"}, {1734, "Include Additional Details"},
        {1733, "Include Fact Addresses"}};
    int r = 5;
    for (const auto &c : factChecks)
        tgrid->addWidget(named(new QCheckBox(QString::fromLatin1(c.text), tmpl), c.id), r++, 0, 1, 3);
    tgrid->addWidget(named(new QCheckBox(QStringLiteral("'No Data' Text:"), tmpl), kForce), r, 0);
    tgrid->addWidget(named(new QLabel(QStringLiteral("Text:"), tmpl), kTextLabel), r, 0);
    tgrid->addWidget(named(new QLineEdit(tmpl), kNoData), r, 1, 1, 2);
    tgrid->setColumnStretch(1, 1);
    layout->addWidget(tmpl);

    auto *lay = new QGridLayout;
    lay->addWidget(named(new QCheckBox(QStringLiteral("Start on New Line"), this), kNewLine), 0, 0, 1, 2);
    lay->addWidget(named(new QCheckBox(QStringLiteral("Group with previous line"), this), kGroupWith), 0, 2, 1, 2);
    lay->addWidget(named(new QCheckBox(QStringLiteral("Only output if previous item blank (use same Box Types && "
                                                      "Conditions)"),
                                       this),
                         kAlternative),
                   1, 0, 1, 4);
    // Alignment and the three indents in two columns.
    lay->addWidget(named(new QLabel(QStringLiteral("Alignment:"), this), 2062), 2, 0);
    auto *align = named(new QComboBox(this), kAlign);
    align->addItems(kAlignments);
    lay->addWidget(align, 2, 1);
    const struct { int labelId, id; const char *text; int row, column; } indents[] = {
        {2071, kIndentInitial, "Initial Indent:", 2, 2}, {2067, kIndentPara, "Paragraph Indent:", 3, 0},
        {2069, kIndentOther, "Wrapped Line Indent:", 3, 2}};
    for (const auto &i : indents) {
        lay->addWidget(named(new QLabel(QString::fromLatin1(i.text), this), i.labelId), i.row, i.column);
        lay->addWidget(measureEdit(this, i.id), i.row, i.column + 1);
    }
    lay->setColumnStretch(1, 1);
    lay->setColumnStretch(3, 1);
    layout->addLayout(lay);

    auto *conds = named(new QGroupBox(QStringLiteral("Box Types and Conditions"), this), kConditions);
    auto *cgrid = new QGridLayout(conds);
    const char *heads[] = {"Box Type", "Sex", "Display option for Spouse Boxes", "Display option for Remarriage Boxes"};
    for (int c = 0; c < 4; ++c) {
        auto *head = named(new QLabel(QString::fromLatin1(heads[c]), conds), 2048 + c);
        head->setWordWrap(true);
        cgrid->addWidget(head, 0, c);
        // The separator line under each heading.
        auto *rule = new QFrame(conds);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        rule->setObjectName(QString::number(2444 + c));
        cgrid->addWidget(rule, 1, c);
    }
    for (int k = 1; k <= 5; ++k) {
        auto *check = named(new QCheckBox(QString::fromLatin1(kBoxRowNames[k]), conds), RowCheckId(k));
        cgrid->addWidget(check, k + 1, 0);
        connect(check, &QCheckBox::clicked, this, [this, k] { OnConditionButton(0, k); });
        for (int c = 1; c <= 3; ++c) {
            if (!ButtonId(c, k))
                continue;
            auto *button = named(new QPushButton(conds), ButtonId(c, k));
            button->setAutoDefault(false);
            cgrid->addWidget(button, k + 1, c);
            connect(button, &QPushButton::clicked, this, [this, c, k] { OnConditionButton(c, k); });
        }
    }
    auto *flagFrame = named(new QGroupBox(conds), kFlagFrame);
    auto *fgrid = new QHBoxLayout(flagFrame);
    fgrid->addWidget(named(new QCheckBox(QStringLiteral("Flag Condition"), flagFrame), kFlagCheck));
    fgrid->addWidget(named(new QLabel(QStringLiteral("Record Flag:"), flagFrame), 2072));
    auto *flag = named(new QComboBox(flagFrame), kFlagName);
    flag->setEditable(true);
    flag->setMinimumWidth(140);
    fgrid->addWidget(flag, 1);
    fgrid->addWidget(named(new QLabel(QStringLiteral("...must be"), flagFrame), 2053));
    auto *state = named(new QComboBox(flagFrame), kFlagState);
    fgrid->addWidget(state);
    cgrid->addWidget(flagFrame, 7, 0, 1, 4);
    layout->addWidget(conds);

    auto *buttons = okCancel(this);
    auto *test = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    test->setObjectName(QString::number(kTest));
    test->setAutoDefault(false);
    // Help: the program's dialog help opens the editor's page.
    setProperty("templateId", int(kTemplateId));
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(test, &QPushButton::clicked, this, [this] { OnTest(); });
    connect(ctl<QCheckBox>(this, kForce), &QCheckBox::clicked, this, [this] { UpdateState(); });
    connect(ctl<QCheckBox>(this, kAlternative), &QCheckBox::clicked, this, [this] { UpdateState(); });
    connect(ctl<QCheckBox>(this, kFlagCheck), &QCheckBox::clicked, this, [this] {
        FirstTouch(kFlagCheck, &applyFlag);
        UpdateState();
    });
    connect(ctl<QCheckBox>(this, kNewLine), &QCheckBox::clicked, this, [this] { FirstTouch(kNewLine, &applyNewLine); });
    connect(ctl<QCheckBox>(this, kGroupWith), &QCheckBox::clicked, this,
            [this] { FirstTouch(kGroupWith, &applyGroup); });
    for (int id : {int(kIndentInitial), int(kIndentPara), int(kIndentOther)})
        connect(ctl<QLineEdit>(this, id), &QLineEdit::textEdited, this, [this] {
            if (multiple)
                applyIndents = true;
        });
    connect(insert, &QPushButton::clicked, this, [this] {
        CDataRefDlg dlg(this, 0xFFFFFFFFu, CDataRefDlg::kModeInsert, this, 0);
        runDialog(&dlg);
        ctl<QLineEdit>(this, kTemplate)->setFocus();
    });
    connect(selectFont, &QPushButton::clicked, this, [this] {
        if (!line.font)
            line.font = std::make_unique<CTextFont>();
        if (chooseTextSchemeFont(this, *line.font, runDialog))
            ctl<QLabel>(this, kFontText)->setText(line.font->GetDescription());
    });
}

void CEditTempLineDlg::FirstTouch(int id, bool *apply)
{
    if (!multiple || *apply)
        return;
    // The first click on a mixed box makes it a plain unchecked box that applies.
    *apply = true;
    auto *box = ctl<QCheckBox>(this, id);
    box->setTristate(false);
    box->setChecked(false);
    if (id == kFlagCheck)
        ctl<QComboBox>(this, kFlagState)->setCurrentIndex(0);
}

void CEditTempLineDlg::ShowMixedFields()
{
    auto mixed = [this](int id) {
        auto *box = ctl<QCheckBox>(this, id);
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    };
    if (!applyNewLine)
        mixed(kNewLine);
    if (!applyGroup)
        mixed(kGroupWith);
    if (!applyAlign) {
        line.align = -1;
        ctl<QComboBox>(this, kAlign)->setCurrentIndex(-1);
    }
    if (!applyIndents) {
        line.indentInitial = line.indentPara = line.indentOther = -1;
        for (int id : {int(kIndentInitial), int(kIndentPara), int(kIndentOther)})
            ctl<QLineEdit>(this, id)->clear();
    }
    for (int k = 1; k <= 5; ++k)
        if (!applyBoxKind[k]) {
            mixed(RowCheckId(k));
            line.boxKinds[size_t(k)].enabled = false;
        }
    if (!applyFlag) {
        mixed(kFlagCheck);
        ctl<QComboBox>(this, kFlagName)->setEditText(QString());
        ctl<QComboBox>(this, kFlagState)->setCurrentIndex(-1);
    }
}

void CEditTempLineDlg::Load()
{
    m_loading = true;
    const int kind = line.type;
    // Fill the lists.
    auto *state = ctl<QComboBox>(this, kFlagState);
    state->clear();
    state->addItems({QStringLiteral("set"), QStringLiteral("not set")});
    auto *flags = ctl<QComboBox>(this, kFlagName);
    flags->clear();
    QStringList names;
    for (const CTypeNode *t = GetFirstFlagType(); t; t = t->NextSibling())
        if (t->IsRecordFlag() && !t->IsHidden())
            names << t->GetDisplayName();
    names.sort(Qt::CaseInsensitive);
    flags->addItems(names);
    QString text;
    line.GetTemplateText(text, true);
    ctl<QLineEdit>(this, kTemplate)->setText(text);
    Exchange(false);
    if (multiple)
        ShowMixedFields();

    // Visibility by kind; several lines show only the layout and conditions.
    const bool single = !multiple;
    static const char *const kCaptions[] = {"Edit Text Scheme Item",
                                            "Edit Text Scheme Item",
                                            "Edit Text Scheme Item - Font",
                                            "Edit Text Scheme Item - Picture Marker",
                                            "Edit Text Scheme Item - Vertical Gap",
                                            "Edit Text Scheme Item",
                                            "Edit Text Scheme Item"};
    setWindowTitle(QString::fromLatin1(kCaptions[kind >= 1 && kind <= 6 ? kind : 0]));
    const bool text1 = single && kind == kLineText;
    for (int id : {kTemplate, kInsert})
        ctl<QWidget>(this, id)->setVisible(text1);
    ctl<QWidget>(this, 2060)->setVisible(single);
    for (int id : {2058, int(kLabel)})
        ctl<QWidget>(this, id)->setVisible(single && (kind == kLineText || kind == kLineNoRec));
    ctl<QWidget>(this, kForce)->setVisible(text1);
    ctl<QWidget>(this, kNoData)->setVisible(text1 || (single && kind == kLineNoRec));
    ctl<QWidget>(this, kTextLabel)->setVisible(single && kind == kLineNoRec);
    ctl<QWidget>(this, kAlternative)->setVisible(text1);
    ctl<QWidget>(this, kNewLine)->setVisible(text1 || (multiple && kind == kLineText));
    for (int id : {2031, int(kFontText), int(kSelectFont)})
        ctl<QWidget>(this, id)->setVisible(single && kind == kLineFont);
    for (int id : {2033, int(kGap)})
        ctl<QWidget>(this, id)->setVisible(single && kind == kLineGap);
    ctl<QWidget>(this, 2064)->setVisible(single && (kind == kLinePicture || kind == kLineEvAtt));
    ctl<QWidget>(this, 2035)->setVisible(kind == kLinePicture);
    ctl<QWidget>(this, 2036)->setVisible(kind == kLineEvAtt);
    for (int id : {3144, 3143, 1734, 1733})
        ctl<QWidget>(this, id)->setVisible(single && kind == kLineEvAtt);
    const bool layoutShown = kind == kLineText || kind == kLineEvAtt || kind == kLineNoRec;
    for (int id : {2062, int(kAlign), 2071, int(kIndentInitial), 2067, int(kIndentPara), 2069, int(kIndentOther)})
        ctl<QWidget>(this, id)->setVisible(layoutShown);
    ctl<QWidget>(this, kFlagFrame)->setVisible(!(single && kind == kLineNoRec));
    ctl<QWidget>(this, kTest)->setEnabled(text1);
    ctl<QLabel>(this, kFontText)->setText(multiple ? QStringLiteral("Multiple Items Selected")
                                          : line.font ? line.font->GetDescription()
                                                      : QStringLiteral("Arial"));
    m_loading = false;
    RefreshButtons();
    UpdateState();
    // The shown controls decide the size (adjustSize would cap it at two
    // thirds of the screen).
    layout()->activate();
    resize(sizeHint());
}

void CEditTempLineDlg::Exchange(bool save)
{
    auto check = [&](int id, bool &value) {
        if (save)
            value = ctl<QCheckBox>(this, id)->isChecked();
        else
            ctl<QCheckBox>(this, id)->setChecked(value);
    };
    auto text = [&](int id, QString &value) {
        if (save)
            value = ctl<QLineEdit>(this, id)->text();
        else
            ctl<QLineEdit>(this, id)->setText(value);
    };
    if (save && multiple) {
        // A mixed box the user set to a state of its own applies.
        auto decided = [this](int id) { return ctl<QCheckBox>(this, id)->checkState() != Qt::PartiallyChecked; };
        applyNewLine = applyNewLine || decided(kNewLine);
        applyGroup = applyGroup || decided(kGroupWith);
        applyFlag = applyFlag || decided(kFlagCheck);
        for (int k = 1; k <= 5; ++k)
            applyBoxKind[k] = applyBoxKind[k] || decided(RowCheckId(k));
    }
    if (save)
        for (int k = 1; k <= 5; ++k)
            if (!multiple || applyBoxKind[k])
                line.boxKinds[size_t(k)].enabled = ctl<QCheckBox>(this, RowCheckId(k))->checkState() == Qt::Checked;
    text(kLabel, line.label);
    text(kNoData, line.noDataText);
    if (save)
        line.label = line.label.trimmed();
    check(kForce, line.forceLine);
    check(kAlternative, line.alternative);
    if (!multiple || applyNewLine)
        check(kNewLine, line.newLine);
    auto indent = [&](int id, int &value) {
        auto *edit = ctl<QLineEdit>(this, id);
        if (multiple && !applyIndents && save)
            return;   // unchanged in every line
        if (save && multiple && edit->text().trimmed().isEmpty()) {
            value = -1;
            return;
        }
        ddxMeasure(this, save, id, value);
    };
    indent(kIndentInitial, line.indentInitial);
    indent(kIndentPara, line.indentPara);
    indent(kIndentOther, line.indentOther);
    if (line.type == kLineGap) {
        if (save && ctl<QLineEdit>(this, kGap)->text().trimmed().startsWith(QLatin1Char('-')))
            line.gapSize = 0;
        else
            ddxMeasure(this, save, kGap, line.gapSize);
    }
    auto *align = ctl<QComboBox>(this, kAlign);
    auto *flagName = ctl<QComboBox>(this, kFlagName);
    auto *flagState = ctl<QComboBox>(this, kFlagState);
    auto *group = ctl<QCheckBox>(this, kGroupWith);
    if (save) {
        line.align = align->currentIndex();
        line.flagName = flagName->currentText();
        line.flagState = flagState->currentIndex() != 1;
        if (!multiple || applyGroup)
            line.group = !group->isChecked();
        return;
    }
    align->setCurrentIndex(line.align >= 0 && line.align < align->count() ? line.align : -1);
    if (!multiple || applyFlag) {
        flagName->setEditText(line.flagName);
        if (flagState->count() == 2)
            flagState->setCurrentIndex(line.flagState ? 0 : 1);
    }
    if (!multiple || applyGroup)
        group->setChecked(!line.group);
    ctl<QCheckBox>(this, kFlagCheck)->setChecked(!line.flagName.isEmpty());
    for (int k = 1; k <= 5; ++k)
        ctl<QCheckBox>(this, RowCheckId(k))->setChecked(line.boxKinds[size_t(k)].enabled);
    for (int id : {3144, 3143, 1734, 1733})
        ctl<QCheckBox>(this, id)->setChecked(id == 3144   ? line.factPrivate
                                             : id == 3143 ? line.factNotes
                                             : id == 1734 ? line.factSpecials
                                                          : line.factAddrs);
}

void CEditTempLineDlg::RefreshButtons()
{
    for (int k = 1; k <= 5; ++k) {
        if (multiple && !applyBoxKind[k]) {
            for (int c = 1; c <= 3; ++c)
                if (QPushButton *b = ctl<QPushButton>(this, ButtonId(c, k)))
                    b->setText(QString());
            continue;
        }
        CTextBoxCondition &cond = line.boxKinds[size_t(k)];
        for (int c = 1; c <= 3; ++c)
            if (QPushButton *b = ctl<QPushButton>(this, ButtonId(c, k)))
                b->setText(ButtonText(c, conditionValue(cond, c)));
    }
}

void CEditTempLineDlg::OnConditionButton(int column, int row)
{
    if (row < 1 || row > 5)
        return;
    CTextBoxCondition &cond = line.boxKinds[size_t(row)];
    auto *check = ctl<QCheckBox>(this, RowCheckId(row));
    if (column == 0) {
        if (multiple && !applyBoxKind[row]) {
            // The first click on a mixed row: it applies, unchecked and
            // disabled; its sex and display settings stay those of the first
            // line (its buttons show them from now on).
            applyBoxKind[row] = true;
            check->setTristate(false);
            check->setChecked(false);
            cond.enabled = false;
        } else {
            cond.enabled = check->isChecked();
        }
    } else if (ButtonId(column, row)) {
        int &value = conditionValue(cond, column);
        value = (value + 1) % 3;
    }
    RefreshButtons();
    UpdateState();
}

void CEditTempLineDlg::UpdateState()
{
    if (m_loading)
        return;
    const int kind = line.type;
    const bool available = multiple || !ctl<QCheckBox>(this, kAlternative)->isChecked();
    ctl<QWidget>(this, kNoData)->setEnabled(kind == kLineNoRec || ctl<QCheckBox>(this, kForce)->isChecked());
    for (int k = 1; k <= 5; ++k) {
        auto *check = ctl<QCheckBox>(this, RowCheckId(k));
        check->setEnabled(available);
        const bool rowOn = available && check->checkState() == Qt::Checked;
        for (int c = 1; c <= 3; ++c)
            if (QWidget *b = ctl<QWidget>(this, ButtonId(c, k)))
                b->setEnabled(rowOn);
    }
    for (int id : {2048, 2049, 2050, 2051, int(kFlagFrame), int(kFlagCheck)})
        ctl<QWidget>(this, id)->setEnabled(available);
    const bool flagOn = available && ctl<QCheckBox>(this, kFlagCheck)->checkState() == Qt::Checked;
    for (int id : {2072, int(kFlagName), 2053, int(kFlagState)})
        ctl<QWidget>(this, id)->setEnabled(flagOn);
}

bool CEditTempLineDlg::Run(const TextSchemeDialogRunner &runner)
{
    runDialog = runner;
    Load();
    return runner(this);
}

void CEditTempLineDlg::OnDataRefInserted(CDataRefDlg *, const QString &text)
{
    ctl<QLineEdit>(this, kTemplate)->insert(text);
}

bool CEditTempLineDlg::ValidateTemplate()
{
    if (line.type != kLineText)
        return true;
    auto *edit = ctl<QLineEdit>(this, kTemplate);
    const QString text = edit->text();
    if (text.trimmed().isEmpty()) {
        UtMessageBox(this, QStringLiteral("Template is empty"));
        edit->setFocus();
        return false;
    }
    QString error;
    int pos = -1, end = -1;
    CTextTemplateLine checked(line);
    if (!checked.CheckText(text, error, &pos, false, false, &end, false)) {
        // The reported span, kept inside the text.
        const int size = int(text.size());
        const int start = pos >= 0 && pos <= size ? pos : 0;
        const int stop = end > start && end <= size ? end : size;
        edit->setFocus();
        edit->setSelection(start, stop - start);
        UtMessageBox(this, error);
        return false;
    }
    line.items = checked.items;
    line.witnessScanned = false;
    return true;
}

void CEditTempLineDlg::OnTest()
{
    if (line.type == kLineText && ValidateTemplate())
        UtMessageBox(this, QStringLiteral("Template is valid"));
}

void CEditTempLineDlg::accept()
{
    Exchange(true);
    line.flagName = line.flagName.trimmed();
    if (!multiple && line.type == kLineText && !ValidateTemplate())
        return;
    auto *flagCheck = ctl<QCheckBox>(this, kFlagCheck);
    if (flagCheck->checkState() != Qt::Checked) {
        line.flagName.clear();
    } else if (line.flagName.isEmpty() &&
               UtMessageBox(this,
                            QStringLiteral("You have not specified a record flag. No flag condition will be set"),
                            QString(), kMbOkCancel) != kIdOk) {
        return;
    }
    if (!multiple) {
        if (line.type == kLineGap)
            line.gapSize = std::max(0, line.gapSize);
        if (line.type == kLineEvAtt) {
            line.factPrivate = ctl<QCheckBox>(this, 3144)->isChecked();
            line.factNotes = ctl<QCheckBox>(this, 3143)->isChecked();
            line.factSpecials = ctl<QCheckBox>(this, 1734)->isChecked();
            line.factAddrs = ctl<QCheckBox>(this, 1733)->isChecked();
        }
    }
    // An unticked row keeps its sex and display settings: ticking it again
    // later brings them back.
    QDialog::accept();
}

void CEditTempLineDlg::ApplyTo(CTextTemplateLine &target) const
{
    if (applyGroup)
        target.group = line.group;
    if (applyNewLine)
        target.newLine = line.newLine;
    if (line.align >= 0)
        target.align = line.align;
    if (line.indentInitial >= 0)
        target.indentInitial = line.indentInitial;
    if (line.indentPara >= 0)
        target.indentPara = line.indentPara;
    if (line.indentOther >= 0)
        target.indentOther = line.indentOther;
    for (int k = 1; k <= 5; ++k)
        if (applyBoxKind[k])
            target.boxKinds[size_t(k)] = line.boxKinds[size_t(k)];
    if (applyFlag) {
        target.flagName = line.flagName;
        target.flagState = line.flagState;
    }
}
