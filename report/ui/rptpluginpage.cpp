#include "report/ui/rptpluginpage.h"

#include "core/profile.h"
#include "core/ui/utdraw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <algorithm>

namespace {

// The template's places, in dialog units: the generations row's label left
// edge and edit top, the heights of a label, an edit field, a combo box and a
// check box, and the row pitch (between two edit fields' tops).
constexpr int kLeft = 15, kTop = 10, kLabelHeight = 8, kEditHeight = 14, kComboHeight = 14, kCheckHeight = 10;
constexpr int kPitch = 17;

QString PluginSection() { return QStringLiteral("Plugin"); }

} // namespace

CRptPagePluginMain::CRptPagePluginMain(QWidget *parent, CRptPluginLink *plugin)
    : CRptPage(parent, CRptSettings::kGroupPlugin, QStringLiteral("Main")), m_plugin(plugin)
{
    setObjectName(QStringLiteral("PluginMain"));
    int firstRowTop = kTop;
    const bool generations = m_plugin && m_plugin->HasGenerations();
    if (generations) {
        m_generationsLabel = new QLabel(QStringLiteral("Generations:"), this);
        // The template's places, moved right when this font's label is wider than its room.
        const int labelWidth = std::max(DluX(41), m_generationsLabel->sizeHint().width());
        const int shift = std::max(0, DluX(kLeft) + labelWidth + DluX(2) - DluX(62));
        m_generationsLabel->setGeometry(DluX(kLeft), DluY(kTop + (kEditHeight - kLabelHeight) / 2), labelWidth,
                                        DluY(kLabelHeight));
        m_generations = new QLineEdit(this);
        m_generations->setObjectName(QStringLiteral("Generations"));
        m_generations->setGeometry(DluX(62) + shift, DluY(kTop), DluX(27), DluY(kEditHeight));
        m_generationsSpin = new QSpinBox(this);
        m_generationsSpin->setRange(0, 1000);
        m_generationsSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // The arrows sit against the field's right edge, as one control.
        m_generationsSpin->setGeometry(m_generations->geometry().right() + 1, DluY(kTop), DluX(10), DluY(kEditHeight));
        connect(m_generationsSpin, &QSpinBox::valueChanged, this, [this](int v) {
            if (!m_loading)
                m_generations->setText(QString::number(v));
        });
        firstRowTop = kTop + kPitch - (kPitch - kEditHeight) / 2;
    }
    if (!m_plugin)
        return;
    for (const CRptPluginControl &def : ParsePluginOptions(m_plugin->OptionsText())) {
        Control control;
        control.def = def;
        const int rowTop = firstRowTop + def.row * kPitch;
        auto centred = [rowTop](int height) { return rowTop + (kPitch - height) / 2; };
        if (def.hasLabel) {
            control.label = new QLabel(def.label, this);
            control.label->setObjectName(QStringLiteral("99999"));
            control.label->setGeometry(DluX(kLeft + def.labelX), DluY(centred(kLabelHeight)), DluX(def.labelWidth),
                                       DluY(kLabelHeight));
        }
        QWidget *input = nullptr;
        int height = kEditHeight;
        switch (def.kind) {
        case CRptPluginControl::kEdit:
        case CRptPluginControl::kInteger: {
            auto *edit = new QLineEdit(this);
            if (def.kind == CRptPluginControl::kInteger)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            connect(edit, &QLineEdit::textChanged, this, [this] {
                if (!m_loading)
                    m_modified = true;
            });
            input = edit;
            break;
        }
        case CRptPluginControl::kDropList:
        case CRptPluginControl::kDropEdit: {
            auto *combo = new QComboBox(this);
            combo->setEditable(def.kind == CRptPluginControl::kDropEdit);
            combo->addItems(def.items);
            combo->setMaxVisibleItems(10);
            connect(combo, &QComboBox::currentTextChanged, this, [this] {
                if (!m_loading)
                    m_modified = true;
            });
            input = combo;
            height = kComboHeight;
            break;
        }
        case CRptPluginControl::kCheckBox: {
            auto *box = new QCheckBox(def.label, this);
            connect(box, &QCheckBox::toggled, this, [this] {
                if (!m_loading)
                    m_modified = true;
            });
            input = box;
            height = kCheckHeight;
            break;
        }
        default:
            break;
        }
        if (input) {
            input->setObjectName(QString::number(def.id));
            input->setGeometry(DluX(kLeft + def.controlX), DluY(centred(height)), DluX(def.controlWidth),
                               DluY(height));
        }
        control.input = input;
        m_controls.push_back(control);
    }
}

int CRptPagePluginMain::DluX(int x) const
{
    int width = 0, height = 0;
    if (!UtGetFontBaseUnits(this, &width, &height) || width <= 0)
        width = 6;
    return x * width / 4;
}

int CRptPagePluginMain::DluY(int y) const
{
    int width = 0, height = 0;
    if (!UtGetFontBaseUnits(this, &width, &height) || height <= 0)
        height = 13;
    return y * height / 8;
}

QString CRptPagePluginMain::ValueOf(const Control &control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control.input))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control.input))
        return combo->currentText();
    if (auto *box = qobject_cast<QCheckBox *>(control.input))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

void CRptPagePluginMain::SetValue(Control &control, const QString &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control.input)) {
        edit->setText(value);
    } else if (auto *combo = qobject_cast<QComboBox *>(control.input)) {
        if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            int found = -1;
            for (int i = 0; i < combo->count() && found < 0; ++i)
                if (combo->itemText(i).compare(value, Qt::CaseInsensitive) == 0)
                    found = i;
            combo->setCurrentIndex(found);
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(control.input)) {
        box->setChecked(PluginValueChecked(value));
    }
}

void CRptPagePluginMain::Show(const CRptSettings &)
{
    m_loading = true;
    const QString path = m_plugin ? m_plugin->DefinitionPath() : QString();
    for (Control &control : m_controls) {
        if (!control.input)
            continue;
        // Without a definition the controls stay empty.
        const QString value = path.isEmpty() ? QString()
                                             : UtGetProfileString(nullptr, path, PluginSection(), control.def.key,
                                                                  control.def.defaultValue);
        SetValue(control, value);
    }
    if (m_generations && m_generations->text().isEmpty())
        m_generations->setText(m_plugin->GenerationsDefault());
    m_pending.clear();
    m_modified = false;
    m_loading = false;
}

bool CRptPagePluginMain::ShowDefaults()
{
    m_loading = true;
    if (m_generations)
        m_generations->setText(m_plugin->GenerationsDefault());
    for (Control &control : m_controls)
        if (control.input)
            SetValue(control, control.def.defaultValue);
    m_loading = false;
    m_modified = true;
    return true;
}

QString CRptPagePluginMain::Validate(const CRptSettings &) const
{
    m_refused = nullptr;
    if (!m_plugin)
        return QString();
    for (const Control &control : m_controls) {
        if (!control.input)
            continue;
        QString message;
        if (!m_plugin->ValidateUserOption(control.def.key, ValueOf(control), message)) {
            m_refused = control.input;
            control.input->setFocus();
            return message;
        }
    }
    return QString();
}

void CRptPagePluginMain::Take(CRptSettings &) const
{
    m_pending.clear();
    for (const Control &control : m_controls)
        if (control.input)
            m_pending.insert(control.def.key, ValueOf(control));
}

void CRptPagePluginMain::Commit()
{
    const QString path = m_plugin ? m_plugin->DefinitionPath() : QString();
    // Without a definition nothing is written and the page stays modified.
    if (path.isEmpty())
        return;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        UtWriteProfileString(nullptr, path, PluginSection(), it.key(), it.value());
    m_modified = false;
}
