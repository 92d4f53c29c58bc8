#include "prefs/ui/prefspage.h"

#include "core/geometry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdialog.h"
#include "core/ui/utshell.h"
#include "prefs/measure.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefsuisink.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

QString PrefsRangeMessage(int min, int max)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

QString PrefsLiteralText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&&"));
    return out;
}

QDialogButtonBox *PrefsDialogButtons(QDialog *dlg, const QString &resetText, int resetId,
                                     std::function<void()> onReset, QPushButton **help)
{
    auto *buttons = new QDialogButtonBox(dlg);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *reset = buttons->addButton(resetText, QDialogButtonBox::ResetRole);
    reset->setObjectName(QString::number(resetId));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    if (help) {
        *help = buttons->addButton(QDialogButtonBox::Help);
        (*help)->setObjectName(QString::number(CommandId::Help));
    }
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    QObject::connect(reset, &QPushButton::clicked, dlg, [onReset = std::move(onReset)] { onReset(); });
    return buttons;
}

void PrefsFitCombo(QComboBox *combo)
{
    // Wide enough for its longest item up to 26 characters; the popup shows
    // longer items whole.
    int longest = 0;
    for (int i = 0; i < combo->count(); ++i)
        longest = qMax(longest, int(combo->itemText(i).size()));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(longest);
}

QString PrefsIntegerMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString PrefsFontDescription(const LogFont &font, int heightUnit)
{
    QString text = font.lfFaceName.isEmpty() ? QStringLiteral("Default") : font.lfFaceName;
    text += QStringLiteral(", %1 pt").arg(heightUnit > 0 ? font.lfHeight / heightUnit : font.lfHeight);
    if (font.lfWeight >= 700)
        text += QStringLiteral(", bold");
    if (font.lfItalic)
        text += QStringLiteral(", italics");
    if (font.lfUnderline)
        text += QStringLiteral(", underlined");
    if (font.lfStrikeOut)
        text += QStringLiteral(", struckout");
    return text;
}

bool PrefsChooseFont(QWidget *parent, LogFont *font, int unitsPerPoint)
{
    // The chooser's font is in logical units of a 96 dpi screen; its size
    // box holds tenths of a point (11.5 point stays 11.5, not 15 pixels).
    LogFont logical = *font;
    int tenths = qRound(qAbs(double(font->lfHeight)) * 10.0 / unitsPerPoint);
    logical.lfHeight = UtTenthPointsToFontHeight(96, tenths);
    if (!UtChooseFont(parent, &logical, nullptr, true, &tenths))
        return false;
    logical.lfHeight = tenths * unitsPerPoint / 10;
    *font = logical;
    return true;
}

CPrefsPage::CPrefsPage(int templateId, const QString &caption)
    : m_templateId(templateId), m_caption(caption)
{
    setObjectName(QString::number(templateId));
}

CPrefsPage::~CPrefsPage() = default;

bool CPrefsPage::IsAdvanced() const
{
    return m_owner && m_owner->IsAdvanced();
}

void CPrefsPage::Create()
{
    if (m_created)
        return;
    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_loading = true;
    BuildControls();
    EndGroup();
    m_pageLayout->addStretch(1);
    if (m_bottomRow)
        m_pageLayout->addLayout(m_bottomRow);
    for (const CPrefsBinding &row : m_bindings) {
        if (row.advancedOnly && !IsAdvanced()) {
            row.widget->hide();
            if (QLabel *label = LabelFor(row.id.toInt()))
                label->hide();
        }
    }
    m_created = true;
    LoadBindings();
    OnInitPage();
    m_loading = false;
    RefreshEnabled();
}

void CPrefsPage::LoadBindings()
{
    const bool was = m_loading;
    m_loading = true;
    for (const CPrefsBinding &row : m_bindings) {
        if (row.load)
            SetControlValue(row, row.load());
    }
    m_loading = was;
}

QVariant CPrefsPage::ControlValue(const CPrefsBinding &row) const
{
    QWidget *w = row.widget;
    switch (row.kind) {
    case PrefCtl::Check:
        return static_cast<QCheckBox *>(w)->isChecked();
    case PrefCtl::Combo:
        return static_cast<QComboBox *>(w)->currentIndex();
    case PrefCtl::EditCombo:
        return static_cast<QComboBox *>(w)->currentText();
    case PrefCtl::IntEdit: {
        bool ok = false;
        const int v = static_cast<QLineEdit *>(w)->text().trimmed().toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case PrefCtl::Text:
        return static_cast<QLineEdit *>(w)->text();
    case PrefCtl::Slider:
        return static_cast<QSlider *>(w)->value();
    case PrefCtl::Measure:
        return QVariant::fromValue<quint32>(ParseMeasure(static_cast<QLineEdit *>(w)->text()));
    }
    return QVariant();
}

void CPrefsPage::SetControlValue(const CPrefsBinding &row, const QVariant &value)
{
    QWidget *w = row.widget;
    switch (row.kind) {
    case PrefCtl::Check:
        static_cast<QCheckBox *>(w)->setChecked(value.toBool());
        break;
    case PrefCtl::Combo:
        static_cast<QComboBox *>(w)->setCurrentIndex(value.toInt());
        break;
    case PrefCtl::EditCombo:
        static_cast<QComboBox *>(w)->setCurrentText(value.toString());
        break;
    case PrefCtl::IntEdit:
        static_cast<QLineEdit *>(w)->setText(QString::number(value.toInt()));
        break;
    case PrefCtl::Text:
        static_cast<QLineEdit *>(w)->setText(value.toString());
        break;
    case PrefCtl::Slider:
        static_cast<QSlider *>(w)->setValue(value.toInt());
        break;
    case PrefCtl::Measure:
        static_cast<QLineEdit *>(w)->setText(FormatMeasure(value.value<quint32>()));
        break;
    }
}

bool CPrefsPage::Fail(QWidget *control, const QString &message)
{
    UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->selectAll();
    }
    return false;
}

bool CPrefsPage::Validate()
{
    if (!m_created)
        return true;
    std::vector<const CPrefsBinding *> order;
    const QStringList ids = ValidationOrder();
    if (ids.isEmpty()) {
        for (const CPrefsBinding &row : m_bindings)
            order.push_back(&row);
    } else {
        for (const QString &id : ids) {
            for (const CPrefsBinding &row : m_bindings) {
                if (row.id == id)
                    order.push_back(&row);
            }
        }
    }
    for (const CPrefsBinding *row : order) {
        if (row->advancedOnly && !IsAdvanced())
            continue;
        if (row->kind == PrefCtl::IntEdit) {
            const QVariant v = ControlValue(*row);
            if (!v.isValid())
                return Fail(row->widget, PrefsIntegerMessage());
            if (row->ranged && (v.toInt() < row->min || v.toInt() > row->max))
                return Fail(row->widget, row->rangeMessage.isEmpty() ? PrefsRangeMessage(row->min, row->max)
                                                                     : row->rangeMessage);
        } else if (row->kind == PrefCtl::Text && row->maxLength > 0) {
            if (ControlValue(*row).toString().size() > row->maxLength)
                return Fail(row->widget, row->tooLongMessage);
        }
    }
    return ValidatePage();
}

void CPrefsPage::StoreBindings()
{
    for (const CPrefsBinding &row : m_bindings) {
        if (!row.store || (row.advancedOnly && !IsAdvanced()))
            continue;
        row.store(ControlValue(row));
    }
}

void CPrefsPage::SaveAll()
{
    CPrefs::Save();
    GetPrefsUiSink().PreferencesChanged();
}

void CPrefsPage::OnOK()
{
    StoreBindings();
    SaveAll();
}

void CPrefsPage::RestoreDefaults()
{
    if (!CanRestoreDefaults())
        return;
    m_loading = true;
    for (const CPrefsBinding &row : m_bindings) {
        if (row.restore.isValid())
            SetControlValue(row, row.restore);
    }
    RestorePageDefaults();
    m_loading = false;
    SetModified(true);
}

void CPrefsPage::SetModified(bool modified)
{
    if (m_loading)
        return;
    RefreshEnabled();
    if (modified && m_owner)
        m_owner->OnPageModified(true);
}

QList<QWidget *> CPrefsPage::tabStops() const
{
    // The page's visible, enabled tab stops in the order Tab visits them.
    QList<QWidget *> ordered;
    QWidget *w = nextInFocusChain();
    for (int guard = 0; w && w != this && guard < 5000; ++guard, w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !ordered.contains(w))
            ordered.append(w);
    }
    return ordered;
}

void CPrefsPage::FocusEdgeControl(bool first)
{
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return;
    (first ? stops.first() : stops.last())->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool CPrefsPage::focusNextPrevChild(bool next)
{
    // Tab past the last control goes to the dialog's OK button, Shift+Tab
    // before the first to its tree of pages.
    if (m_owner) {
        const QList<QWidget *> stops = tabStops();
        QWidget *focus = QApplication::focusWidget();
        if (!stops.isEmpty() && focus) {
            if (next && (focus == stops.last() || stops.last()->isAncestorOf(focus))) {
                m_owner->FocusFrameControl(true);
                return true;
            }
            if (!next && (focus == stops.first() || stops.first()->isAncestorOf(focus))) {
                m_owner->FocusFrameControl(false);
                return true;
            }
        }
    }
    return QWidget::focusNextPrevChild(next);
}

QWidget *CPrefsPage::Control(int id) const
{
    return Control(QString::number(id));
}

QWidget *CPrefsPage::Control(const QString &id) const
{
    return findChild<QWidget *>(id);
}

QLabel *CPrefsPage::LabelFor(int id) const
{
    QWidget *control = Control(id);
    if (!control)
        return nullptr;
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() == control)
            return label;
    }
    return nullptr;
}

void CPrefsPage::AddEnableRule(const QList<int> &ids, std::function<bool()> when)
{
    m_enableRules.push_back({ids, std::move(when)});
}

void CPrefsPage::RefreshEnabled()
{
    if (!m_created)
        return;
    for (const EnableRule &rule : m_enableRules) {
        const bool on = rule.when();
        for (int id : rule.ids) {
            if (QWidget *w = Control(id))
                w->setEnabled(on);
            if (QLabel *label = LabelFor(id))
                label->setEnabled(on);
        }
    }
}

void CPrefsPage::ApplyAmericanSpelling(int id)
{
    if (Prefs::language == 1)
        UtDlgItemToAmericanSpelling(this, id);
}

void CPrefsPage::connectChange(QWidget *widget)
{
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        connect(check, &QCheckBox::toggled, this, [this] { SetModified(true); });
    else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SetModified(true); });
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, [this] { SetModified(true); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        connect(edit, &QLineEdit::textChanged, this, [this] { SetModified(true); });
    else if (auto *slider = qobject_cast<QSlider *>(widget))
        connect(slider, &QSlider::valueChanged, this, [this] { SetModified(true); });
}

QGridLayout *CPrefsPage::currentGrid()
{
    if (!m_grid) {
        auto *holder = new QWidget(this);
        m_grid = new QGridLayout(holder);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setColumnStretch(1, 1);
        m_pageLayout->addWidget(holder);
    }
    return m_grid;
}

QGroupBox *CPrefsPage::BeginGroup(const QString &title)
{
    EndGroup();
    m_group = new QGroupBox(title, this);
    m_grid = new QGridLayout(m_group);
    m_grid->setColumnStretch(1, 1);
    m_pageLayout->addWidget(m_group);
    return m_group;
}

void CPrefsPage::EndGroup()
{
    m_group = nullptr;
    m_grid = nullptr;
}

void CPrefsPage::AddWidgetRow(QWidget *widget, const QString &label, int labelId)
{
    QGridLayout *grid = currentGrid();
    const int row = grid->rowCount();
    if (label.isEmpty()) {
        grid->addWidget(widget, row, 0, 1, 2);
    } else {
        auto *l = new QLabel(PrefsLiteralText(label), grid->parentWidget());
        if (labelId >= 0)
            l->setObjectName(QString::number(labelId));
        l->setBuddy(widget);
        grid->addWidget(l, row, 0);
        grid->addWidget(widget, row, 1);
    }
}

void CPrefsPage::SelectOwnerPage(int pageNumber)
{
    if (m_owner)
        m_owner->SelectPage(m_owner->PageForNumber(pageNumber));
}

QSlider *CPrefsPage::AddThumbSizeSlider(int *pref, int restore)
{
    auto *slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(1, 4);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    auto *holder = new QWidget(this);
    auto *box = new QHBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new QLabel(QStringLiteral("Small"), holder));
    box->addWidget(slider, 1);
    box->addWidget(new QLabel(QStringLiteral("Large"), holder));
    CPrefsBinding row;
    row.id = QStringLiteral("2424");
    row.kind = PrefCtl::Slider;
    row.load = [pref] { return QVariant(qBound(1, *pref / 10, 4)); };
    row.store = [pref](const QVariant &v) { *pref = v.toInt() * 10; };
    row.restore = restore;
    row.widget = slider;
    slider->setObjectName(row.id);
    connect(slider, &QSlider::valueChanged, this, [this] { SetModified(true); });
    m_bindings.push_back(row);
    AddWidgetRow(holder);
    return slider;
}

CPrefsBinding &CPrefsPage::AddBinding(CPrefsBinding row, QWidget *widget, const QString &label,
                                      QWidget *trailing)
{
    row.widget = widget;
    if (row.id.isEmpty())
        row.id = widget->objectName();
    widget->setObjectName(row.id);
    QGridLayout *grid = currentGrid();
    const int r = grid->rowCount();
    widget->setParent(grid->parentWidget());
    if (row.kind == PrefCtl::Check && label.isEmpty()) {
        grid->addWidget(widget, r, 0, 1, 2);
    } else {
        auto *l = new QLabel(PrefsLiteralText(label), grid->parentWidget());
        l->setBuddy(widget);
        grid->addWidget(l, r, 0);
        if (trailing) {
            auto *box = new QHBoxLayout;
            box->addWidget(widget);
            box->addWidget(trailing);
            box->addStretch(1);
            grid->addLayout(box, r, 1);
        } else if (row.kind == PrefCtl::IntEdit || row.kind == PrefCtl::Measure || row.kind == PrefCtl::Combo ||
                   row.kind == PrefCtl::EditCombo) {
            auto *box = new QHBoxLayout;
            box->addWidget(widget);
            box->addStretch(1);
            grid->addLayout(box, r, 1);
        } else {
            grid->addWidget(widget, r, 1);
        }
    }
    connectChange(widget);
    m_bindings.push_back(std::move(row));
    return m_bindings.back();
}

QCheckBox *CPrefsPage::AddCheck(int id, const QString &text, bool *pref, std::optional<bool> restore)
{
    auto *box = new QCheckBox(PrefsLiteralText(text), this);
    CPrefsBinding row;
    row.id = QString::number(id);
    row.kind = PrefCtl::Check;
    row.load = [pref] { return QVariant(*pref); };
    row.store = [pref](const QVariant &v) { *pref = v.toBool(); };
    if (restore)
        row.restore = *restore;
    AddBinding(std::move(row), box);
    return box;
}

QComboBox *CPrefsPage::AddCombo(int id, const QString &label, const QStringList &items, int *pref,
                                const QList<int> &values, int fallbackIndex, std::optional<int> restoreIndex)
{
    auto *combo = new QComboBox(this);
    combo->addItems(items);
    PrefsFitCombo(combo);
    CPrefsBinding row;
    row.id = QString::number(id);
    row.kind = PrefCtl::Combo;
    const int count = int(items.size());
    row.load = [pref, values, fallbackIndex, count] {
        if (values.isEmpty())
            return QVariant(*pref >= 0 && *pref < count ? *pref : fallbackIndex);
        const int at = int(values.indexOf(*pref));
        return QVariant(at >= 0 ? at : fallbackIndex);
    };
    row.store = [pref, values](const QVariant &v) {
        const int index = v.toInt();
        if (values.isEmpty())
            *pref = index;
        else if (index >= 0 && index < values.size())
            *pref = values[index];
    };
    if (restoreIndex)
        row.restore = *restoreIndex;
    AddBinding(std::move(row), combo, label);
    return combo;
}

QComboBox *CPrefsPage::AddBoolCombo(int id, const QString &label, const QStringList &items, bool *pref,
                                    int trueIndex, std::optional<int> restoreIndex)
{
    auto *combo = new QComboBox(this);
    combo->addItems(items);
    PrefsFitCombo(combo);
    CPrefsBinding row;
    row.id = QString::number(id);
    row.kind = PrefCtl::Combo;
    row.load = [pref, trueIndex] { return QVariant(*pref ? trueIndex : (trueIndex == 0 ? 1 : 0)); };
    row.store = [pref, trueIndex](const QVariant &v) { *pref = v.toInt() == trueIndex; };
    if (restoreIndex)
        row.restore = *restoreIndex;
    AddBinding(std::move(row), combo, label);
    return combo;
}

QLineEdit *CPrefsPage::AddIntEdit(int id, const QString &label, int *pref, int min, int max,
                                  std::optional<int> restore, const QString &message, const QString &suffix)
{
    auto *edit = new QLineEdit(this);
    edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 16);
    CPrefsBinding row;
    row.id = QString::number(id);
    row.kind = PrefCtl::IntEdit;
    row.ranged = true;
    row.min = min;
    row.max = max;
    row.rangeMessage = message;
    row.load = [pref] { return QVariant(*pref); };
    row.store = [pref](const QVariant &v) {
        if (v.isValid())
            *pref = v.toInt();
    };
    if (restore)
        row.restore = *restore;
    QLabel *trailing = suffix.isEmpty() ? nullptr : new QLabel(suffix, this);
    AddBinding(std::move(row), edit, label, trailing);
    return edit;
}

QLineEdit *CPrefsPage::AddTextEdit(int id, const QString &label, QString *pref, std::optional<QString> restore,
                                   int maxLength, const QString &tooLongMessage)
{
    auto *edit = new QLineEdit(this);
    CPrefsBinding row;
    row.id = QString::number(id);
    row.kind = PrefCtl::Text;
    row.maxLength = maxLength;
    row.tooLongMessage = tooLongMessage;
    row.load = [pref] { return QVariant(*pref); };
    row.store = [pref](const QVariant &v) { *pref = v.toString(); };
    if (restore)
        row.restore = *restore;
    AddBinding(std::move(row), edit, label);
    return edit;
}

QLineEdit *CPrefsPage::AddMeasureEdit(int id, const QString &label, int *pref, std::optional<int> restore)
{
    auto *edit = new QLineEdit(this);
    edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10 + 16);
    CPrefsBinding row;
    row.id = QString::number(id);
    row.kind = PrefCtl::Measure;
    row.load = [pref] { return QVariant::fromValue<quint32>(quint32(qMax(0, *pref))); };
    row.store = [pref](const QVariant &v) { *pref = int(v.value<quint32>()); };
    if (restore)
        row.restore = QVariant::fromValue<quint32>(quint32(*restore));
    AddBinding(std::move(row), edit, label);
    connect(edit, &QLineEdit::editingFinished, this, [edit] { PrefsDdxOnKillFocus(edit); });
    return edit;
}

QPushButton *CPrefsPage::AddButton(int id, const QString &text, std::function<void()> onClick)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    return button;
}

QPushButton *CPrefsPage::AddButtonRow(int id, const QString &text, std::function<void()> onClick)
{
    QPushButton *button = AddButton(id, text, std::move(onClick));
    QGridLayout *grid = currentGrid();
    auto *box = new QHBoxLayout;
    box->addStretch(1);
    box->addWidget(button);
    grid->addLayout(box, grid->rowCount(), 0, 1, 2);
    return button;
}

QLabel *CPrefsPage::AddNote(const QString &text, int id)
{
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    if (id >= 0)
        label->setObjectName(QString::number(id));
    AddWidgetRow(label);
    return label;
}

QLabel *CPrefsPage::AddLinkNote(int id, const QString &html, std::function<void(const QString &)> onLink)
{
    auto *label = new QLabel(html, this);
    label->setObjectName(QString::number(id));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label, &QLabel::linkActivated, this, [onLink = std::move(onLink)](const QString &link) { onLink(link); });
    AddWidgetRow(label);
    return label;
}

QPushButton *CPrefsPage::AddBottomButton(int id, const QString &text, std::function<void()> onClick)
{
    QPushButton *button = AddButton(id, text, std::move(onClick));
    if (!m_bottomRow)
        m_bottomRow = new QHBoxLayout;
    m_bottomRow->addWidget(button);
    return button;
}

QPushButton *CPrefsPage::AddRestoreButton(int id)
{
    QPushButton *button = AddButton(id, QStringLiteral("Restore Defaults"), [this] { RestoreDefaults(); });
    if (!m_bottomRow)
        m_bottomRow = new QHBoxLayout;
    m_bottomRow->addStretch(1);
    m_bottomRow->addWidget(button);
    return button;
}

void CPrefsPage::AddStretch()
{
    EndGroup();
    m_pageLayout->addStretch(1);
}
