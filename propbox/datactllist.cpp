#include "propbox/datactllist.h"

#include "core/utstring.h"
#include "model/schema/typenode.h"
#include "propbox/controls/listchooserdlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {
CDataCtlList::ChooseHook g_listChooseHook = nullptr;
} // namespace

void CDataCtlList::SetChooseHook(ChooseHook hook)
{
    g_listChooseHook = hook;
}

bool CDataCtlList::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlButtonEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlList"));
    // The value is chosen, never typed; the edit keeps its caret and focus
    // look so the field reads as the others do.
    LineEdit()->setReadOnly(true);
    if (Button())
        Button()->setToolTip(QStringLiteral("Choose items"));
    return true;
}

void CDataCtlList::SetReadOnly(bool readOnly)
{
    CDataCtlButtonEdit::SetReadOnly(readOnly);
    LineEdit()->setReadOnly(true);
}

QStringList CDataCtlList::SplitValue(const QString &value)
{
    QStringList items;
    int pos = 0;
    QString field;
    while (UtNextCommaField(value, pos, field, 50))
        if (!field.isEmpty())
            items.append(field);
    return items;
}

void CDataCtlList::ChooseItems()
{
    if (IsReadOnly() || m_dialogOpen)
        return;
    const CTypeNode *type = GetFieldType();
    const int n = type ? type->GetEnumValueCount() : 0;
    if (n <= 0)
        return;
    // The items as the field shows them (the node stores their stored form).
    QStringList all;
    for (int i = 0; i < n; ++i) {
        const QString text = type->GetEnumValueText(i, true);
        if (!text.isEmpty())
            all.append(text);
    }
    QStringList checked = SplitValue(LineEdit()->text());
    m_dialogOpen = true;
    bool ok = false;
    if (g_listChooseHook) {
        ok = g_listChooseHook(all, checked);
    } else {
        CDataCtlListDlg dialog(window());
        dialog.allItems = all;
        dialog.checkedItems = checked;
        ok = dialog.DoModal() == QDialog::Accepted;
        checked = dialog.checkedItems;
    }
    m_dialogOpen = false;
    if (ok) {
        checked.removeAll(QString());
        const QString value = checked.join(QStringLiteral(", "));
        if (value != LineEdit()->text()) {
            SetTextQuiet(value);
            SetModified(true);
        }
    }
    LineEdit()->setFocus();
    update();
}

bool CDataCtlList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LineEdit() && !IsEnding() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) || key->key() == Qt::Key_F4) {
            if (!IsReadOnly())
                ChooseItems();
            return true;
        }
    }
    return CDataCtlButtonEdit::eventFilter(watched, event);
}

void CDataCtlList::HandleFocusOut()
{
    // The chooser taking the focus is not the field being left.
    if (m_dialogOpen)
        return;
    CDataCtlButtonEdit::HandleFocusOut();
}
