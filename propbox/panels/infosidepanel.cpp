#include "propbox/panels/infosidepanel.h"

#include "core/broadcasthint.h"
#include "model/records/srcrec.h"
#include "model/tree/datanode.h"
#include "propbox/propertydlg.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/kwtwriters.h"
#include "sources/citationforms.h"

#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A format shown literally under its heading, in grey.
void AppendInfoFormat(QString &text, const QString &heading, QString format)
{
    text += QStringLiteral("\n<clr=\"828282\">") + heading + QStringLiteral(":\n");
    text += KwtEncode(format);
}

} // namespace

CInfoSidePanel::CInfoSidePanel(QWidget *parent) : CPropBoxSidePanel(parent)
{
    setObjectName(QStringLiteral("infoSidePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new CQkRichEditCtrl(this);
    m_edit->setObjectName(QStringLiteral("1081"));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->SetReadOnly(true);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->document()->setDocumentMargin(10);
    layout->addWidget(m_edit);
}

CInfoSidePanel::~CInfoSidePanel() = default;

QString CInfoSidePanel::BuildText(CDataNode *citation, bool showFormats)
{
    CSrcRec *source = CitedSource(citation);
    if (!source)
        return QString();
    QString text;
    QString part;
    text += QStringLiteral("\n<b>Footnote</b>\n");
    if (GetCitationFootnoteText(citation, false, part))
        text += part;
    text += u'\n';
    if (showFormats) {
        AppendInfoFormat(text, QStringLiteral("FOOTNOTE FORMAT"), GetCitationFootnoteFormat(citation, false));
        text += QStringLiteral("</clr>\n");
    }
    text += QStringLiteral("\n<b>Short Footnote</b>\n");
    if (GetCitationFootnoteText(citation, true, part))
        text += part;
    text += u'\n';
    if (showFormats) {
        AppendInfoFormat(text, QStringLiteral("SHORT FOOTNOTE FORMAT"), GetCitationFootnoteFormat(citation, true));
        text += QStringLiteral("</clr>\n");
    }
    text += QStringLiteral("\n<b>Bibliography</b>\n");
    part.clear();
    if (source->GetBibliographyText(part, nullptr))
        text += part;
    text += u'\n';
    if (showFormats) {
        AppendInfoFormat(text, QStringLiteral("BIBLIOGRAPHY FORMAT"), source->GetBibliographyFormat());
        QString title;
        if (!source->GetTemplate() || !source->GetTemplateTitleFormat(title, false))
            title = QStringLiteral("(not applicable)");
        QString escaped = title;
        text += QStringLiteral("\n\n\nTITLE FORMAT:\n") + (source->GetTemplate() ? KwtEncode(escaped) : title);
        text += QStringLiteral("</clr>\n");
    }
    return text;
}

void CInfoSidePanel::Refresh()
{
    CPropertyDlg *owner = Owner();
    m_text = owner ? BuildText(owner->GetCitation(), owner->ShowsFormats()) : QString();
    if (m_text.isEmpty())
        m_edit->ClearText();
    else
        m_edit->SetRichText(&m_text, nullptr, false);
}

void CInfoSidePanel::OnUpdate(void *sender, int hint, void *object)
{
    Q_UNUSED(sender);
    Q_UNUSED(object);
    CPropertyDlg *owner = Owner();
    if (!owner)
        return;
    if (hint == int(BroadcastHint::DataChanged)) {
        CDataNode *citation = owner->GetCitation();
        auto *source = dynamic_cast<CSrcRec *>(owner->GetRecord());
        if (!citation || !source)
            return;
        CRecordNode *templateRecord = source->GetTemplate();
        if (citation->IsChanged() || source->IsChanged() || (templateRecord && templateRecord->IsChanged()))
            Refresh();
    } else if (hint == int(BroadcastHint::OutputLanguageChanged) ||
               hint == int(BroadcastHint::CitationStylesChanged)) {
        Refresh();
    }
}

void CInfoSidePanel::SetRecord(CDataNode *record)
{
    if (!record) {
        m_text.clear();
        m_edit->ClearText();
    }
}
