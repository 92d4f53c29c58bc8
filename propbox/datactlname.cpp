#include "propbox/datactlname.h"

#include "core/utstring.h"
#include "model/values/namenode.h"
#include "propbox/propertydlg.h"

#include <QLineEdit>

bool CDataCtlName::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlEdit::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    connect(LineEdit(), &QLineEdit::textChanged, this, [this] {
        if (CPropertyDlg *box = CPropertyDlg::BoxOf(this))
            box->SetHighlight(false);
    });
    return true;
}

bool CDataCtlName::ShowsSlashes() const
{
    return m_keepSlashes || CNameNode::surnameSlashes == 0;
}

void CDataCtlName::SetName(const CNameNode *node)
{
    QString text;
    if (node)
        text = ShowsSlashes() ? node->GetValue() : node->GetTextNoSlashes();
    m_loadedShown = text;
    m_loadedStored = node ? node->GetValue() : QString();
    m_tidyShown.clear();
    m_tidyStored.clear();
    SetWindowTextIfChanged(LineEdit(), text);
    ClearModified();
}

void CDataCtlName::LoadFromNode(const CDataNode *node)
{
    if (auto *name = dynamic_cast<const CNameNode *>(node))
        SetName(name);
    else
        CDataCtlEdit::LoadFromNode(node);
}

QString CDataCtlName::GetText() const
{
    const QString text = CDataCtlEdit::GetText();
    const QString trimmed = text.trimmed();
    if (!m_loadedShown.isEmpty() && trimmed == m_loadedShown)
        return m_loadedStored;
    if (!m_tidyShown.isEmpty() && trimmed == m_tidyShown)
        return m_tidyStored;
    return text;
}

bool CDataCtlName::TakeRedisplayRequest()
{
    const bool was = m_singleWord;
    m_singleWord = false;
    return was;
}

void CDataCtlName::PrepareCommit()
{
    if (IsReadOnly() || IsBusy() || !LineEdit())
        return;
    try {
        const QString raw = LineEdit()->text();
        const QString text = raw.trimmed();
        if (LineEdit()->isModified() && !text.isEmpty() && CNameNode::surnameSlashes != 0
            && !text.contains(u'/') && !text.contains(u' '))
            m_singleWord = true;
        // Tidied as the name node tidies a typed name.
        QString stored = text;
        if (!stored.isEmpty() && UtIsNameUntidy(stored))
            UtNormaliseNameSlashes(stored, 1);
        CNameNode scratch;
        scratch.AssignValue(stored);
        const QString tidy = ShowsSlashes() ? scratch.GetValue() : scratch.GetTextNoSlashes();
        if (text != m_loadedShown) {
            m_tidyShown = tidy;
            m_tidyStored = scratch.GetValue();
        }
        if (tidy != raw) {
            const bool modified = LineEdit()->isModified();
            LineEdit()->setText(tidy);
            LineEdit()->setModified(modified);
        }
    } catch (...) {
    }
}

void CDataCtlName::OnFocusPlaced()
{
    QLineEdit *edit = LineEdit();
    if (!edit)
        return;
    if (edit->text().startsWith(u'/')) {
        const bool modified = edit->isModified();
        edit->setText(QLatin1Char(' ') + edit->text());
        edit->setModified(modified);
    }
    edit->setCursorPosition(0);
}
