#include "propbox/datactlenumedit.h"

#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

bool CDataCtlEnumEdit::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                              const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlEnumEdit"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("combo"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr);
    m_combo->setFrame(style != StyleInCell && style != StyleBorderless);
    m_combo->lineEdit()->setMaxLength(5000);
    if (font)
        m_combo->setFont(*font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    setFocusProxy(m_combo->lineEdit());
    WatchWindow(m_combo->lineEdit());
    // The field type's suggested values, in their stored form.
    if (const CTypeNode *type = GetFieldType()) {
        const int count = type->GetEnumValueCount();
        for (int i = 0; i < count; ++i)
            AddItem(type->GetEnumValueText(i, false));
    }
    m_combo->setCurrentIndex(-1);
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (IsEnding())
            return;
        // A typed text is no item.
        m_setting = true;
        const QString text = m_combo->lineEdit()->text();
        const int pos = m_combo->lineEdit()->cursorPosition();
        m_combo->setCurrentIndex(-1);
        m_combo->lineEdit()->setText(text);
        m_combo->lineEdit()->setCursorPosition(pos);
        m_combo->lineEdit()->setModified(true);
        m_setting = false;
        if (GetSink())
            GetSink()->OnCtlEditChange(this);
    });
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_setting || IsEnding() || index < 0)
            return;
        m_combo->lineEdit()->setText(m_combo->itemText(index));
        m_combo->lineEdit()->selectAll();
        m_combo->lineEdit()->setModified(true);
        if (!GetSink())
            return;
        if (!ValidateWithHost()) {
            if (CDataNode *n = GetNode())
                n->LoadEditor(this, false, true);
            return;
        }
        if (GetSink()->OnEnumSelChanged(this))
            return;
        const bool was = IsBusyFlag();
        SetBusyFlag(true);
        GetSink()->OnCtlCommit(this, nullptr, true, false);
        SetBusyFlag(was);
    });
    return true;
}

QLineEdit *CDataCtlEnumEdit::LineEdit() const
{
    return m_combo ? m_combo->lineEdit() : nullptr;
}

int CDataCtlEnumEdit::AddItem(const QString &text)
{
    m_setting = true;
    const QString shown = LineEdit()->text();
    m_combo->addItem(text);
    LineEdit()->setText(shown);
    m_setting = false;
    return m_combo->count() - 1;
}

void CDataCtlEnumEdit::Clear()
{
    SetText(QString());
}

void CDataCtlEnumEdit::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    LineEdit()->setReadOnly(readOnly);
    m_combo->setEnabled(!readOnly);
}

bool CDataCtlEnumEdit::IsEmpty() const
{
    return LineEdit()->text().trimmed().isEmpty();
}

bool CDataCtlEnumEdit::IsModified() const
{
    return LineEdit()->isModified();
}

QWidget *CDataCtlEnumEdit::GetEditWnd() const
{
    return LineEdit();
}

void CDataCtlEnumEdit::Cut()
{
    LineEdit()->cut();
}

void CDataCtlEnumEdit::Copy()
{
    LineEdit()->copy();
}

void CDataCtlEnumEdit::Paste()
{
    LineEdit()->paste();
    LineEdit()->setModified(true);
    if (GetSink())
        GetSink()->OnCtlEditChange(this);
}

QString CDataCtlEnumEdit::GetText() const
{
    return LineEdit()->text();
}

void CDataCtlEnumEdit::SetText(const QString &text)
{
    m_setting = true;
    m_combo->setCurrentIndex(m_combo->findText(text, Qt::MatchFixedString));
    LineEdit()->setText(text);
    LineEdit()->setModified(false);
    // Selected for typing over while the field has the focus; shown from
    // its start otherwise.
    if (LineEdit()->hasFocus())
        LineEdit()->selectAll();
    else
        LineEdit()->setCursorPosition(0);
    m_setting = false;
}

void CDataCtlEnumEdit::ClearModified()
{
    LineEdit()->setModified(false);
}

void CDataCtlEnumEdit::SelectAll()
{
    // A field without the focus shows no selection (the value reads from its
    // start); the focus coming by Tab selects it anyway.
    if (!LineEdit()->hasFocus()) {
        LineEdit()->setCursorPosition(0);
        return;
    }
    LineEdit()->selectAll();
}

void CDataCtlEnumEdit::CaretToStart()
{
    LineEdit()->deselect();
    LineEdit()->setCursorPosition(0);
}

int CDataCtlEnumEdit::GetCurSel() const
{
    return m_combo->currentIndex();
}

void CDataCtlEnumEdit::SetCurSel(int index)
{
    m_setting = true;
    m_combo->setCurrentIndex(index);
    LineEdit()->setText(index >= 0 ? m_combo->itemText(index) : QString());
    LineEdit()->selectAll();
    m_setting = false;
}
