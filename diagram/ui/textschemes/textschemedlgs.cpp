#include "diagram/ui/textschemes/textschemedlgs.h"

#include "core/broadcasthint.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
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
    LogFont lf = font.logFont;
    lf.lfHeight = -std::abs(lf.lfHeight) / 20;   // twips to points for the chooser
    CTTFontDialog dlg(UtLogFontToQFont(font.logFont, 0), parent);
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
    grid->addWidget(okCancel(this), r, 0, 1, 2);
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
    grid->addWidget(okCancel(this), 4, 0, 1, 2);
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
const char *const kBoxRowNames[] = {"", "Ancestor", "Descendant", "Spouse", "Remarriage", "Proxy"};
constexpr int kBoxRowBase = 2100;   // enabled check 2100 + k*10, sex +1, spouses +2, duplicates +3
} // namespace

CEditTempLineDlg::CEditTempLineDlg(const CTextTemplateLine &source, QWidget *parent) : QDialog(parent), line(source)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Edit Text Scheme Item"));
    auto *layout = new QVBoxLayout(this);
    auto *tmpl = named(new QGroupBox(QStringLiteral("Template"), this), 2060);
    auto *tgrid = new QGridLayout(tmpl);
    tgrid->addWidget(named(new QLineEdit(tmpl), 1538), 0, 0, 1, 2);
    tgrid->addWidget(named(new QLabel(QStringLiteral("Description:"), tmpl), 2058), 1, 0);
    tgrid->addWidget(named(new QLineEdit(tmpl), 2045), 1, 1);
    tgrid->addWidget(named(new QCheckBox(QStringLiteral("'No Data' Text:"), tmpl), 2042), 2, 0);
    tgrid->addWidget(named(new QLineEdit(tmpl), 1537), 2, 1);
    tgrid->addWidget(named(new QLabel(QStringLiteral("Text:"), tmpl), 2233), 3, 0);
    tgrid->addWidget(named(new QLabel(tmpl), 2066), 4, 1);
    auto *selectFont = named(new QPushButton(QStringLiteral("<< Select"), tmpl), 1705);
    tgrid->addWidget(selectFont, 4, 0);
    tgrid->addWidget(named(new QLabel(QStringLiteral("Vertical Gap:"), tmpl), 2033), 5, 0);
    tgrid->addWidget(measureEdit(tmpl, 2057), 5, 1);
    auto *explain = named(new QLabel(tmpl), 2035);
    explain->setWordWrap(true);
    tgrid->addWidget(explain, 6, 0, 1, 2);
    const struct { int id; const char *text; } factChecks[] = {
        {3144, "Include Private Facts"}, {3143, "Include Fact Notes"}, {1734, "Include Additional Details"},
        {1733, "Include Fact Addresses"}};
    int r = 7;
    for (const auto &c : factChecks)
        tgrid->addWidget(named(new QCheckBox(QString::fromLatin1(c.text), tmpl), c.id), r++, 0, 1, 2);
    layout->addWidget(tmpl);

    auto *lay = new QGridLayout;
    lay->addWidget(named(new QCheckBox(QStringLiteral("Start on New Line"), this), 2040), 0, 0);
    lay->addWidget(named(new QCheckBox(QStringLiteral("Group with previous line"), this), 2043), 0, 1);
    lay->addWidget(named(new QCheckBox(QStringLiteral("Only output if previous item blank (use same Box Types && "
                                                      "Conditions)"),
                                       this),
                         2041),
                   1, 0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Alignment:"), this), 2, 0);
    auto *align = named(new QComboBox(this), 2044);
    align->addItems(kAlignments);
    lay->addWidget(align, 2, 1);
    const struct { int id; const char *text; } indents[] = {
        {2065, "Initial Indent:"}, {2068, "Paragraph Indent:"}, {2070, "Wrapped Line Indent:"}};
    r = 3;
    for (const auto &i : indents) {
        lay->addWidget(new QLabel(QString::fromLatin1(i.text), this), r, 0);
        lay->addWidget(measureEdit(this, i.id), r++, 1);
    }
    layout->addLayout(lay);

    auto *conds = named(new QGroupBox(QStringLiteral("Box Types and Conditions"), this), 2002);
    auto *cgrid = new QGridLayout(conds);
    const char *heads[] = {"Box Type", "Sex", "Display option for Spouse Boxes", "Display option for Remarriage Boxes"};
    for (int c = 0; c < 4; ++c)
        cgrid->addWidget(new QLabel(QString::fromLatin1(heads[c]), conds), 0, c);
    for (int k = 1; k <= 5; ++k) {
        const int base = kBoxRowBase + k * 10;
        cgrid->addWidget(named(new QCheckBox(QString::fromLatin1(kBoxRowNames[k]), conds), base), k, 0);
        auto *sex = named(new QComboBox(conds), base + 1);
        sex->addItems({QStringLiteral("Any"), QStringLiteral("Males only"), QStringLiteral("Females only")});
        auto *sp = named(new QComboBox(conds), base + 2);
        sp->addItems({QStringLiteral("Any"), QStringLiteral("Displayed"), QStringLiteral("Not displayed")});
        auto *dup = named(new QComboBox(conds), base + 3);
        dup->addItems({QStringLiteral("Any"), QStringLiteral("Displayed"), QStringLiteral("Not displayed")});
        cgrid->addWidget(sex, k, 1);
        cgrid->addWidget(sp, k, 2);
        cgrid->addWidget(dup, k, 3);
    }
    cgrid->addWidget(named(new QCheckBox(QStringLiteral("Flag Condition"), conds), 2055), 6, 0);
    auto *flag = named(new QComboBox(conds), 1842);
    flag->setEditable(true);
    cgrid->addWidget(flag, 6, 1);
    cgrid->addWidget(new QLabel(QStringLiteral("...must be"), conds), 6, 2);
    auto *state = named(new QComboBox(conds), 1703);
    state->addItems({QStringLiteral("set"), QStringLiteral("not set")});
    cgrid->addWidget(state, 6, 3);
    layout->addWidget(conds);
    layout->addWidget(okCancel(this));

    connect(ctl<QCheckBox>(this, 2042), &QCheckBox::toggled, this, [this] { UpdateState(); });
    connect(ctl<QCheckBox>(this, 2055), &QCheckBox::toggled, this, [this] { UpdateState(); });
    for (int k = 1; k <= 5; ++k)
        connect(ctl<QCheckBox>(this, kBoxRowBase + k * 10), &QCheckBox::toggled, this, [this] { UpdateState(); });
    connect(selectFont, &QPushButton::clicked, this, [this] {
        if (!line.font)
            line.font = std::make_unique<CTextFont>();
        if (chooseTextSchemeFont(this, *line.font, DefaultTextSchemeDialogRunner()))
            ctl<QLabel>(this, 2066)->setText(line.font->GetDescription());
    });
}

void CEditTempLineDlg::Load()
{
    QString text;
    line.GetTemplateText(text, true);
    ctl<QLineEdit>(this, 1538)->setText(text);
    ctl<QLineEdit>(this, 2045)->setText(line.label);
    ctl<QCheckBox>(this, 2042)->setChecked(line.forceLine);
    ctl<QLineEdit>(this, 1537)->setText(line.noDataText);
    ctl<QCheckBox>(this, 2040)->setChecked(line.newLine);
    ctl<QCheckBox>(this, 2043)->setChecked(!line.group);
    ctl<QCheckBox>(this, 2041)->setChecked(line.alternative);
    ctl<QComboBox>(this, 2044)->setCurrentIndex(multiple && !applyAlign ? -1 : line.align);
    ddxMeasure(this, false, 2065, line.indentInitial);
    ddxMeasure(this, false, 2068, line.indentPara);
    ddxMeasure(this, false, 2070, line.indentOther);
    ddxMeasure(this, false, 2057, line.gapSize);
    ctl<QLabel>(this, 2066)->setText(line.font ? line.font->GetDescription() : QString());
    ctl<QCheckBox>(this, 3144)->setChecked(line.factPrivate);
    ctl<QCheckBox>(this, 3143)->setChecked(line.factNotes);
    ctl<QCheckBox>(this, 1734)->setChecked(line.factSpecials);
    ctl<QCheckBox>(this, 1733)->setChecked(line.factAddrs);
    for (int k = 1; k <= 5; ++k) {
        const int base = kBoxRowBase + k * 10;
        const CTextBoxCondition &c = line.boxKinds[size_t(k)];
        ctl<QCheckBox>(this, base)->setChecked(c.enabled);
        ctl<QComboBox>(this, base + 1)->setCurrentIndex(c.sex);
        ctl<QComboBox>(this, base + 2)->setCurrentIndex(c.spouses);
        ctl<QComboBox>(this, base + 3)->setCurrentIndex(c.duplicates);
    }
    ctl<QCheckBox>(this, 2055)->setChecked(!line.flagName.isEmpty());
    ctl<QComboBox>(this, 1842)->setEditText(line.flagName);
    ctl<QComboBox>(this, 1703)->setCurrentIndex(line.flagState ? 0 : 1);
    ctl<QLabel>(this, 2035)->setText(
        line.type == kLinePicture
            ? QStringLiteral("This item is a picture marker.  If you are displaying pictures within the text, it marks "
                             "where the picture will go.  It is ignored if you are not displaying pictures within the "
                             "text.")
        : line.type == kLineEvAtt
            ? QStringLiteral("This is a special item which marks where a complete list of an Individual's events and "
                             "attributes will appear, listed in chronological order.")
            : QString());
    UpdateState();
}

void CEditTempLineDlg::UpdateState()
{
    const int t = line.type;
    ctl<QLineEdit>(this, 1538)->setVisible(t == kLineText);
    ctl<QCheckBox>(this, 2042)->setVisible(t == kLineText);
    ctl<QLineEdit>(this, 1537)->setVisible(t == kLineText || t == kLineNoRec);
    ctl<QLineEdit>(this, 1537)->setEnabled(t == kLineNoRec || ctl<QCheckBox>(this, 2042)->isChecked());
    ctl<QLabel>(this, 2233)->setVisible(t == kLineNoRec);
    ctl<QLabel>(this, 2066)->setVisible(t == kLineFont);
    ctl<QPushButton>(this, 1705)->setVisible(t == kLineFont);
    ctl<QLabel>(this, 2033)->setVisible(t == kLineGap);
    ctl<QLineEdit>(this, 2057)->setVisible(t == kLineGap);
    ctl<QLabel>(this, 2035)->setVisible(t == kLinePicture || t == kLineEvAtt);
    for (int id : {3144, 3143, 1734, 1733})
        ctl<QCheckBox>(this, id)->setVisible(t == kLineEvAtt);
    for (int k = 1; k <= 5; ++k) {
        const int base = kBoxRowBase + k * 10;
        const bool on = ctl<QCheckBox>(this, base)->isChecked();
        for (int c = 1; c <= 3; ++c)
            ctl<QComboBox>(this, base + c)->setEnabled(on);
    }
    const bool flagOn = ctl<QCheckBox>(this, 2055)->isChecked();
    ctl<QComboBox>(this, 1842)->setEnabled(flagOn);
    ctl<QComboBox>(this, 1703)->setEnabled(flagOn);
}

bool CEditTempLineDlg::Run(const TextSchemeDialogRunner &runner)
{
    Load();
    return runner(this);
}

void CEditTempLineDlg::accept()
{
    if (line.type == kLineText && !multiple) {
        QString error;
        int pos = -1, end = -1;
        CTextTemplateLine checked;
        const QString text = ctl<QLineEdit>(this, 1538)->text();
        if (!checked.CheckText(text, error, &pos, false, false, &end, false)) {
            UtMessageBox(this, error);
            auto *edit = ctl<QLineEdit>(this, 1538);
            edit->setFocus();
            if (pos >= 0)
                edit->setSelection(pos, end > pos ? end - pos : int(text.size()) - pos);
            return;
        }
        line.items = checked.items;
        line.witnessScanned = false;
    }
    CTextTemplateLine before(line);
    line.label = ctl<QLineEdit>(this, 2045)->text().trimmed();
    line.forceLine = ctl<QCheckBox>(this, 2042)->isChecked();
    line.noDataText = ctl<QLineEdit>(this, 1537)->text();
    line.newLine = ctl<QCheckBox>(this, 2040)->isChecked();
    line.group = !ctl<QCheckBox>(this, 2043)->isChecked();
    line.alternative = ctl<QCheckBox>(this, 2041)->isChecked();
    const int align = ctl<QComboBox>(this, 2044)->currentIndex();
    if (align >= 0)
        line.align = align;
    ddxMeasure(this, true, 2065, line.indentInitial);
    ddxMeasure(this, true, 2068, line.indentPara);
    ddxMeasure(this, true, 2070, line.indentOther);
    ddxMeasure(this, true, 2057, line.gapSize);
    line.gapSize = std::max(0, line.gapSize);
    line.factPrivate = ctl<QCheckBox>(this, 3144)->isChecked();
    line.factNotes = ctl<QCheckBox>(this, 3143)->isChecked();
    line.factSpecials = ctl<QCheckBox>(this, 1734)->isChecked();
    line.factAddrs = ctl<QCheckBox>(this, 1733)->isChecked();
    for (int k = 1; k <= 5; ++k) {
        const int base = kBoxRowBase + k * 10;
        CTextBoxCondition &c = line.boxKinds[size_t(k)];
        c.enabled = ctl<QCheckBox>(this, base)->isChecked();
        c.sex = ctl<QComboBox>(this, base + 1)->currentIndex();
        c.spouses = ctl<QComboBox>(this, base + 2)->currentIndex();
        c.duplicates = ctl<QComboBox>(this, base + 3)->currentIndex();
        if (!c.enabled)
            c = CTextBoxCondition();
    }
    line.flagName = ctl<QCheckBox>(this, 2055)->isChecked() ? ctl<QComboBox>(this, 1842)->currentText().trimmed()
                                                              : QString();
    line.flagState = ctl<QComboBox>(this, 1703)->currentIndex() == 0;
    if (multiple) {
        // What the user changed applies to every selected line.
        applyGroup = applyGroup || line.group != before.group;
        applyNewLine = applyNewLine || line.newLine != before.newLine;
        applyAlign = align >= 0;
        applyIndents = applyIndents || line.indentInitial != before.indentInitial ||
                       line.indentPara != before.indentPara || line.indentOther != before.indentOther;
        for (int k = 1; k <= 5; ++k)
            applyBoxKind[k] = applyBoxKind[k] || !(line.boxKinds[size_t(k)] == before.boxKinds[size_t(k)]);
        applyFlag = applyFlag || line.flagName != before.flagName || line.flagState != before.flagState;
    }
    QDialog::accept();
}

void CEditTempLineDlg::ApplyTo(CTextTemplateLine &target) const
{
    if (applyGroup)
        target.group = line.group;
    if (applyNewLine)
        target.newLine = line.newLine;
    if (applyAlign)
        target.align = line.align;
    if (applyIndents) {
        target.indentInitial = line.indentInitial;
        target.indentPara = line.indentPara;
        target.indentOther = line.indentOther;
    }
    for (int k = 1; k <= 5; ++k)
        if (applyBoxKind[k])
            target.boxKinds[size_t(k)] = line.boxKinds[size_t(k)];
    if (applyFlag) {
        target.flagName = line.flagName;
        target.flagState = line.flagState;
    }
}
