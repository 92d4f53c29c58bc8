#include "propbox/datactlsrctitle.h"

#include "model/records/srcrec.h"
#include "model/tree/datactlsink.h"
#include "ui/colours.h"
#include "ui/subeditmulti.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QToolButton>

namespace {
CDataCtlSrcTitle::MenuHook g_titleMenuHook = nullptr;
constexpr int kAutoTitleColour = 13;   // colour scheme row of automatic titles
constexpr QChar kTitlePilcrow(0x00B6);
} // namespace

void CDataCtlSrcTitle::SetMenuHook(MenuHook hook)
{
    g_titleMenuHook = hook;
}

CDataCtlSrcTitle::CDataCtlSrcTitle()
{
    m_altButton = true;
}

bool CDataCtlSrcTitle::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                              const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlEditMulti::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlSrcTitle"));
    connect(Edit(), &QPlainTextEdit::textChanged, this, [this] {
        if (m_auto && !m_busy && !IsEnding() && !Edit()->IsSettingText())
            EndAutoTitle();
    });
    return true;
}

void CDataCtlSrcTitle::Clear()
{
    if (m_busy)
        return;
    CDataCtlEditMulti::Clear();
    UpdateAutoState();
}

void CDataCtlSrcTitle::SetText(const QString &text)
{
    if (m_busy)
        return;
    CDataCtlEditMulti::SetText(text);
    UpdateAutoState();
}

CSrcRec *CDataCtlSrcTitle::TemplatedSource() const
{
    CDataCtlSink *sink = GetSink();
    if (!sink)
        return nullptr;
    CDataNode *record = nullptr;
    const CTypeNode *factType = nullptr;
    sink->GetRecordContext(const_cast<CDataCtlSrcTitle *>(this), &record, &factType);
    auto *source = dynamic_cast<CSrcRec *>(record);
    if (!source || !source->GetTemplate())
        return nullptr;
    QString format;
    if (!source->GetTemplateTitleFormat(format, false) || format.isEmpty())
        return nullptr;
    return source;
}

void CDataCtlSrcTitle::UpdateAutoState()
{
    const bool was = m_auto;
    CSrcRec *source = TemplatedSource();
    m_auto = source && source->HasAutoTitle();
    if (m_auto != was || Edit()->placeholderText() != (m_auto ? QStringLiteral("auto") : QString()))
        ShowAutoState();
}

void CDataCtlSrcTitle::ShowAutoState()
{
    Edit()->setPlaceholderText(m_auto ? QStringLiteral("auto") : QString());
    QPalette palette = Edit()->palette();
    if (m_auto)
        palette.setBrush(QPalette::Base, GetSchemeBrush(kAutoTitleColour));
    else
        palette.setBrush(QPalette::Base, QApplication::palette(Edit()).brush(QPalette::Base));
    Edit()->setPalette(palette);
    Edit()->setProperty("autoTitle", m_auto);
    update();
    Edit()->viewport()->update();
}

void CDataCtlSrcTitle::EndAutoTitle()
{
    if (CSrcRec *source = TemplatedSource()) {
        m_busy = true;
        try {
            source->SetTitle(false, false);
        } catch (...) {
        }
        m_busy = false;
    }
    m_auto = false;
    ShowAutoState();
}

bool CDataCtlSrcTitle::OnAltButtonClicked()
{
    CSrcRec *source = TemplatedSource();
    const bool enabled = source != nullptr;
    const bool checked = enabled && source->HasAutoTitle();
    int command = 0;
    if (g_titleMenuHook) {
        command = g_titleMenuHook(enabled, checked);
    } else {
        QMenu menu(this);
        QAction *autoTitle = menu.addAction(QStringLiteral("Autogenerate Record Title"));
        autoTitle->setEnabled(enabled);
        autoTitle->setCheckable(true);
        autoTitle->setChecked(checked);
        autoTitle->setData(int(CmdAutoTitle));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Edit in Popup Window..."))->setData(int(CmdEditInPopup));
        const QPoint at = Button() ? Button()->mapToGlobal(QPoint(0, Button()->height())) : mapToGlobal(QPoint());
        if (QAction *chosen = menu.exec(at))
            command = chosen->data().toInt();
    }
    if (command == CmdAutoTitle && !enabled)
        command = 0;
    RunMenuCommand(command);
    return true;
}

void CDataCtlSrcTitle::RunMenuCommand(int command)
{
    try {
        if (command == CmdAutoTitle) {
            CSrcRec *source = TemplatedSource();
            if (!source)
                return;
            // The new text arrives through the record's broadcast.
            source->SetTitle(!source->HasAutoTitle(), true);
            m_auto = source->HasAutoTitle();
            ShowAutoState();
        } else if (command == CmdEditInPopup) {
            EditInPopup();
        }
    } catch (...) {
    }
}

void CDataCtlSrcTitle::EditInPopup()
{
    const QString before = Edit()->toPlainText();
    QString text = before;
    if (IsOneLineMode())
        text.replace(kTitlePilcrow, QChar(u'\n'));
    const bool wasBusy = IsBusyFlag();
    SetBusyFlag(true);
    const bool ok = RunTextDialog(this, DialogTitle(), text, IsReadOnly());
    SetBusyFlag(wasBusy);
    bool changed = false;
    if (ok && !IsReadOnly()) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QChar(u'\r'), QChar(u'\n'));
        if (IsOneLineMode())
            text.replace(QChar(u'\n'), kTitlePilcrow);
        if (text != before) {
            changed = true;
            const bool wasAuto = m_auto;
            m_busy = true;
            Edit()->SetTextQuiet(text);
            m_busy = false;
            Edit()->document()->setModified(true);
            if (wasAuto)
                EndAutoTitle();
        }
    }
    Edit()->setFocus(Qt::OtherFocusReason);
    if (changed && GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
}
