#include "propbox/pages/proppagesrcmain.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordkind.h"
#include "model/values/namenode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/custom/propitemdef.h"
#include "propbox/custom/proplayoutfile.h"
#include "propbox/datactlassoc.h"
#include "propbox/datactlatom.h"
#include "propbox/datactldate.h"
#include "propbox/datactledit.h"
#include "propbox/datactlenumsd.h"
#include "propbox/datactlmisc.h"
#include "propbox/datactlname.h"
#include "propbox/pages/dataentryassistants.h"
#include "propbox/propboxhost.h"
#include "propbox/citationwindow.h"
#include "propbox/propertydlg.h"
#include "propbox/scrollablepanel.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int kSrcMainSourceKind = 3;
constexpr int kSrcMainCitation = 3115;
constexpr int kSrcMainSourceData = 3173;
constexpr int kSrcMainTemplateName = 3078;
// A template field's list of values ("a | b").
constexpr int kSrcMainFieldValues = 3183;
const char kSrcMainFieldRefPrefix[] = "SOUR.~";
const char kSrcMainReferenceLabel[] = "  \u2022 Current/Last Known Owner:";

qint64 SrcMainNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// A template field gets a row only when it is whole: a name, a known type,
// and the code its name gives (a renamed field whose code was kept is left
// out: its values would be filed under the old name).
bool SrcMainFieldValid(const CFieldDefNode *field)
{
    const QString name = field->GetName().trimmed();
    return !name.isEmpty() && field->GetFieldType() >= 0
        && field->GetFieldCode().compare(MakeFieldCode(name), Qt::CaseInsensitive) == 0;
}

CQkPropItemDef *SrcMainFieldItem(const QFontMetrics &metrics, int referenceWidth, const CFieldDefNode *field)
{
    auto *item = new CQkPropItemDef;
    item->kind = CQkPropItemDef::KindCustom;
    item->name = field->GetName().trimmed();
    CQkPropPartDef &part = item->part1;
    part.label = QStringLiteral("  \u2022 ") + item->name + u':';
    part.dataRef = QLatin1String(kSrcMainFieldRefPrefix) + CSdFieldNode::MakeKey(field->GetFieldType(), field->GetFieldCode());
    part.indentOrLabelGroup = 0;
    const int width = metrics.horizontalAdvance(part.label);
    part.valueGroup = width < referenceWidth ? 0 : width < referenceWidth * 3 / 2 ? 1 : 2;
    part.minWidth = 22;
    part.fixedWidth = false;
    part.percent = 100;
    part.height = CQkPropPartDef::SingleLine;
    part.weight = 0;
    part.labelAbove = false;
    part.absent = false;
    item->part2.absent = true;
    return item;
}

class SrcMainFlag
{
public:
    explicit SrcMainFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~SrcMainFlag() { m_flag = false; }
    SrcMainFlag(const SrcMainFlag &) = delete;
    SrcMainFlag &operator=(const SrcMainFlag &) = delete;

private:
    bool &m_flag;
};

int SrcMainCitationCount(CDataNode *source)
{
    auto *src = dynamic_cast<CSrcRec *>(source);
    if (!src)
        return 0;
    // The count leaves out the file's prepared citation.
    return src->GetCitationCount();
}

// The field of a citation-area control under the citation: the reference
// starts at the citation context ("~SOUR.PAGE": the citation group, the
// citation, then its fields), and the citation stands for the steps up to
// its own type. With create, missing fields are added.
CDataNode *SrcMainResolve(const CDataCtl *ctl, CDataNode *citation, bool create)
{
    const CDataRefPath *path = ctl ? ctl->GetRefPath() : nullptr;
    if (!citation || !path)
        return nullptr;
    const int steps = path->GetStepCount();
    int first = 0;
    for (int i = 0; i < steps - 1 && i < 2; ++i) {
        const CTypeNode *type = path->GetStepType(i);
        if (type && type->TypeId() == kSrcMainCitation) {
            first = i + 1;
            break;
        }
    }
    CDataNode *node = citation;
    for (int i = first; i < steps && node; ++i) {
        const CTypeNode *type = path->GetStepType(i);
        if (!type)
            return nullptr;
        CDataNode *child = node->FindChild(type->TypeId());
        if (!child && create)
            child = node->AddChildOfType(type->TypeId());
        node = child;
    }
    return node == citation ? nullptr : node;
}

// The control a template field's kind asks for: a date with its checks and
// assistant, a place with completion, a name, an address, a URL, a
// repository picked from the records, a list of values, else plain text.
CDataCtl *SrcMainTemplateControl(int kind)
{
    switch (kind) {
    case SrtFieldKind::Enum: return new CDataCtlEnumSd;
    case SrtFieldKind::Name: return new CDataCtlName;
    case SrtFieldKind::Date: return new CDataCtlDate;
    case SrtFieldKind::Place: return new CDataCtlPlace;
    case SrtFieldKind::Address: return new CDataCtlAddress;
    case SrtFieldKind::Url: return new CDataCtlUrl;
    case SrtFieldKind::Repository: {
        auto *link = new CDataCtlAssoc;
        link->SetOneButtonForm(true);
        return link;
    }
    default: return new CDataCtlEdit;
    }
}

// The cue an empty template field shows: the field's prompt, else its kind
// ("Year" for a date field named so); a list's prompt holds its values and
// plain text has no cue.
QString SrcMainFieldCue(const CFieldDefNode *def, int kind)
{
    if (kind == SrtFieldKind::Enum || kind == SrtFieldKind::Repository)
        return QString();
    const QString prompt = def->GetPrompt().trimmed();
    if (!prompt.isEmpty())
        return prompt;
    switch (kind) {
    case SrtFieldKind::Name: return QStringLiteral("Name");
    case SrtFieldKind::Date:
        return def->GetName().trimmed().compare(QLatin1String("Year"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("Year")
                   : QStringLiteral("Date");
    case SrtFieldKind::Place: return QStringLiteral("Place");
    case SrtFieldKind::Address: return QStringLiteral("Address");
    case SrtFieldKind::Url: return QStringLiteral("URL");
    default: return QString();
    }
}

void SrcMainSetCue(QWidget *edit, const QString &cue)
{
    if (cue.isEmpty())
        return;
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->setPlaceholderText(cue);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(edit))
        plain->setPlaceholderText(cue);
}

// The repository record whose name is the text (any case); null when none.
CDataNode *SrcMainRepositoryNamed(const QString &name) { return CSdFieldNode::RepositoryNamed(name); }

} // namespace

CQkPropPageSrcMain::CQkPropPageSrcMain(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropPage(owner, tabNumber, kPropPageSrcMain, parent), m_citationMode(owner && owner->IsCitationWindow())
{
    setObjectName(QStringLiteral("srcMainPage"));
}

CQkPropPageSrcMain::~CQkPropPageSrcMain()
{
    FreePropPageBlocks(&m_citBlocks);
}

QString CQkPropPageSrcMain::SourceCaption(CDataNode *source, int citations)
{
    auto *record = dynamic_cast<CRecordNode *>(source);
    if (!record)
        return QStringLiteral("Source Record");
    return QStringLiteral("Source Record [%1] - %2 citation%3")
        .arg(record->GetRecordId())
        .arg(citations)
        .arg(citations == 1 ? QString() : QStringLiteral("s"));
}

QString CQkPropPageSrcMain::SourceFrameText() const
{
    return m_sourceFrame ? m_sourceFrame->title() : QString();
}

QString CQkPropPageSrcMain::CitationFrameText() const
{
    return m_citationFrame ? m_citationFrame->title() : QString();
}

bool CQkPropPageSrcMain::IsCitationControl(const CDataCtl *ctl) const
{
    return std::find(m_citControls.begin(), m_citControls.end(), ctl) != m_citControls.end();
}

CRecordNode *CQkPropPageSrcMain::BuildTemplateItems(const QFont &font, CRecordNode *templ, const CQkPropItemDef *first,
                                                    bool citationFields, CQkPropItemList *out)
{
    if (!out)
        return nullptr;
    const QFontMetrics metrics(font);
    const int referenceWidth = metrics.horizontalAdvance(QString::fromUtf8(kSrcMainReferenceLabel));
    auto appendFields = [&] {
        auto *tpl = dynamic_cast<CSrtRec *>(templ);
        if (!tpl)
            return;
        for (const CFieldDefNode *field : tpl->GetFieldDefs())
            if (field->IsFlagSet() == citationFields && SrcMainFieldValid(field))
                out->Append(SrcMainFieldItem(metrics, referenceWidth, field));
    };
    bool placed = false;
    for (const CQkPropItemDef *item = first; item; item = item->next) {
        if (item->kind == CQkPropItemDef::KindTemplateFields) {
            if (!placed)
                appendFields();
            placed = true;
            continue;
        }
        if (item->kind == CQkPropItemDef::KindUnset)
            continue;
        out->Append(item->Clone());
    }
    if (!templ || placed)
        return templ;
    appendFields();
    return nullptr;
}

bool CQkPropPageSrcMain::TemplateFieldOfItem(const CQkPropItemDef *item, int *kind, QString *code)
{
    if (!item || item->kind != CQkPropItemDef::KindCustom || !item->part2.absent)
        return false;
    const QString &ref = item->part1.dataRef;
    const QLatin1String prefix(kSrcMainFieldRefPrefix);
    if (!ref.startsWith(prefix))
        return false;
    int k = -1;
    QString c;
    if (!CSdFieldNode::SplitKey(ref.mid(prefix.size()), &k, &c))
        return false;
    if (kind)
        *kind = k;
    if (code)
        *code = c;
    return true;
}

std::vector<CDataCtl *> CQkPropPageSrcMain::TemplateControls() const
{
    std::vector<CDataCtl *> out;
    for (CDataCtl *ctl : Controls())
        if (FindTemplateField(ctl))
            out.push_back(ctl);
    for (CDataCtl *ctl : m_citControls)
        if (FindTemplateField(ctl))
            out.push_back(ctl);
    return out;
}

void CQkPropPageSrcMain::CreateContent(int *nextControlId, const CQkPropItemDef *)
{
    if (IsInitialised())
        return;
    // The rows depend on the source's template: they are built below.
    CQkPropPage::CreateContent(nextControlId, nullptr);
    m_nextId = nextControlId ? *nextControlId : 100;
    if (m_citationMode && Owner()) {
        // Two frames, one above the other: the source and the citation.
        QSplitter *split = NewSplitterForPanel(QStringLiteral("srcMainSplit"));
        m_sourceFrame = new QGroupBox(split);
        m_sourceFrame->setObjectName(QStringLiteral("sourceFrame"));
        auto *sourceLayout = new QVBoxLayout(m_sourceFrame);
        sourceLayout->setContentsMargins(2, 2, 2, 2);
        sourceLayout->addWidget(Panel());
        Panel()->show();
        m_citationFrame = new QGroupBox(split);
        m_citationFrame->setObjectName(QStringLiteral("citationFrame"));
        auto *citLayout = new QVBoxLayout(m_citationFrame);
        citLayout->setContentsMargins(2, 2, 2, 2);
        m_citPanel = new CQkScrollablePanel(m_citationFrame);
        m_citPanel->setObjectName(QStringLiteral("citationPanel"));
        citLayout->addWidget(m_citPanel);
        split->addWidget(m_sourceFrame);
        split->addWidget(m_citationFrame);
        layout()->addWidget(split);
        connect(m_citPanel, &CQkScrollablePanel::Resized, this, [this] { LayoutBlocks(); });

        // The links to the Media tab, then the prepared citation's buttons,
        // centred in one row.
        auto *links = new QHBoxLayout;
        for (CUTextLink **link : {&m_sourceMediaLink, &m_citationMediaLink}) {
            *link = new CUTextLink(this);
            (*link)->Create(this, false, QRect(0, 0, 10, GetRowHeight()), this);
            (*link)->SetFonts(font(), GetLinkFont());
            links->addWidget(*link);
        }
        m_sourceMediaLink->setObjectName(QStringLiteral("sourceMediaLink"));
        m_citationMediaLink->setObjectName(QStringLiteral("citationMediaLink"));
        links->addStretch(1);
        if (auto *box = qobject_cast<QBoxLayout *>(layout()))
            box->addLayout(links);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        m_autoButton = new QPushButton(tr("Enable Automatic"), this);
        m_autoButton->setObjectName(QStringLiteral("autoCitationButton"));
        m_copyButton = new QPushButton(tr("Copy Citation"), this);
        m_copyButton->setObjectName(QStringLiteral("copyCitationButton"));
        m_assistantButton = new QPushButton(tr("Data Entry Assistant") + QStringLiteral(" \u25be"), this);
        m_assistantButton->setObjectName(QStringLiteral("assistantButton"));
        for (QPushButton *b : {m_autoButton, m_copyButton, m_assistantButton}) {
            b->setFont(font());
            b->hide();
            row->addWidget(b);
        }
        row->addStretch(1);
        if (auto *box = qobject_cast<QBoxLayout *>(layout()))
            box->addLayout(row);
        connect(m_autoButton, &QPushButton::clicked, this, [this] { ToggleAutoCitation(); });
        connect(m_copyButton, &QPushButton::clicked, this, [this] {
            if (Owner())
                Owner()->CopyCitationToClipboard();
        });
        connect(m_assistantButton, &QPushButton::clicked, this, [this] { RunAssistantMenu(); });
    }
    BuildItemsAndBlocks();
    if (nextControlId)
        *nextControlId = m_nextId;
    UpdateFrames();
    UpdateButtons();
}

QString CQkPropPageSrcMain::TemplateSignature() const
{
    auto *source = dynamic_cast<CSrcRec *>(Owner() ? Owner()->GetRecord() : nullptr);
    auto *tpl = dynamic_cast<CSrtRec *>(source ? source->GetTemplate() : nullptr);
    if (!tpl)
        return QStringLiteral("-");
    // The template and each field as the rows show it: a renamed, retyped,
    // added or removed field rebuilds the rows.
    QString out = QString::number(quintptr(tpl), 16);
    for (const CFieldDefNode *field : tpl->GetFieldDefs())
        out += QStringLiteral("|%1/%2/%3/%4").arg(field->GetName(), field->GetFieldCode()).arg(field->GetFieldType())
                   .arg(field->IsFlagSet() ? 1 : 0);
    return out;
}

bool CQkPropPageSrcMain::BuildItemsAndBlocks()
{
    if (!Owner())
        return false;
    const QString signature = TemplateSignature();
    if (m_built && signature == m_builtSignature)
        return false;
    auto *source = dynamic_cast<CSrcRec *>(Owner()->GetRecord());
    CRecordNode *tpl = source ? source->GetTemplate() : nullptr;
    const int tabKey = tpl ? kPropTemplateMainTab : kPropMainTab;
    const QString file = Owner()->LayoutFile(kSrcMainSourceKind);
    std::unique_ptr<CQkPropItemList> layoutItems(
        file.isEmpty() ? nullptr : ReadPropItemList(kSrcMainSourceKind, file, tabKey, 1, false));

    setUpdatesEnabled(false);
    m_templateFields.clear();
    m_sourceItems = std::make_unique<CQkPropItemList>(tabKey, 1);
    BuildTemplateItems(font(), tpl, layoutItems ? layoutItems->First() : nullptr, false, m_sourceItems.get());
    RebuildContent(&m_nextId, m_sourceItems->First(),
                   [this](CQkPropPageBlock *blocks) { AddTemplateControls(blocks, m_sourceItems->First(), false); });

    if (m_citPanel) {
        for (CDataCtl *ctl : m_citControls)
            ctl->SetSink(nullptr);
        m_citControls.clear();
        ReleaseBlocksLater(&m_citBlocks);
        std::unique_ptr<CQkPropItemList> citLayout(
            file.isEmpty() ? nullptr : ReadPropItemList(kSrcMainSourceKind, file, tabKey, 2, false));
        m_citItems = std::make_unique<CQkPropItemList>(tabKey, 2);
        BuildTemplateItems(font(), tpl, citLayout ? citLayout->First() : nullptr, true, m_citItems.get());
        if (m_citItems->First()) {
            BuildPropPageBlocks(this, &m_nextId, m_citItems->First(), &m_citBlocks, m_citPanel->Content(), this,
                                PropBlockContext::CitationArea);
            AddTemplateControls(m_citBlocks, m_citItems->First(), true);
            for (CQkPropPageBlock *b = m_citBlocks; b; b = b->next) {
                if (b->kind == CQkPropPageBlock::Separator)
                    continue;
                auto *s = static_cast<CQkPropPageBlock_Std *>(b);
                for (CQkPropItemField *part : {&s->part1, &s->part2})
                    if (part->control)
                        m_citControls.push_back(part->control);
            }
            for (size_t i = 1; i < m_citControls.size(); ++i)
                QWidget::setTabOrder(m_citControls[i - 1], m_citControls[i]);
        }
    }
    m_built = true;
    m_builtTabKey = tabKey;
    m_builtSignature = signature;
    LayoutBlocks();
    setUpdatesEnabled(true);
    update();
    return true;
}

void CQkPropPageSrcMain::AddTemplateControls(CQkPropPageBlock *blocks, const CQkPropItemDef *items, bool citation)
{
    // Every item made one block, in order.
    const QFont f = font();
    CQkPropPageBlock *b = blocks;
    for (const CQkPropItemDef *item = items; item && b; item = item->next, b = b->next) {
        TemplateField field;
        field.citation = citation;
        if (b->kind == CQkPropPageBlock::Separator || !TemplateFieldOfItem(item, &field.kind, &field.code))
            continue;
        auto *block = static_cast<CQkPropPageBlock_Std *>(b);
        CQkPropItemField &part = block->part1;
        if (part.control || !part.label)
            continue;
        QWidget *parent = part.label->parentWidget();
        CDataCtl *ctl = SrcMainTemplateControl(field.kind);
        const int x = GetValueColumn(part.labelWidth);
        const int top = std::max(0, part.label->y() - GetLabelOffset());
        const Rect rect{x, top, x + std::max(1, part.minWidth), top + GetRowHeight()};
        if (!ctl->Create(true, rect, parent, nullptr, m_nextId++, &f, this, nullptr, CDataCtl::StyleNormal)) {
            delete ctl;
            continue;
        }
        ctl->setObjectName(item->part1.dataRef);
        if (auto *link = dynamic_cast<CDataCtlAssoc *>(ctl))
            link->AllowKind(int(RecordKind::Repository), true);
        m_templateFields[ctl] = field;
        if (CFieldDefNode *def = TemplateFieldDef(field))
            SrcMainSetCue(ctl->GetEditWnd(), SrcMainFieldCue(def, field.kind));
        ctl->Clear();
        ctl->show();
        part.control = ctl;
        part.minWidth += ctl->GetSideButtonsWidth();
        part.label->setBuddy(ctl->GetEditWnd() ? ctl->GetEditWnd() : ctl);
    }
}

CFieldDefNode *CQkPropPageSrcMain::TemplateFieldDef(const TemplateField &field) const
{
    auto *source = dynamic_cast<CSrcRec *>(Owner() ? Owner()->GetRecord() : nullptr);
    auto *tpl = dynamic_cast<CSrtRec *>(source ? source->GetTemplate() : nullptr);
    return tpl ? tpl->FindFieldDefByCode(field.code, field.kind) : nullptr;
}

void CQkPropPageSrcMain::AppendTemplateValue(CFieldDefNode *def, const QString &value)
{
    if (!def || value.isEmpty())
        return;
    QString escaped;
    for (const QChar c : value) {
        if (c == u'\\' || c == u'|')
            escaped += u'\\';
        escaped += c;
    }
    const QString list = def->GetPrompt().trimmed();
    const QString joined = list.isEmpty() ? escaped : list + QStringLiteral(" | ") + escaped;
    CDataNode *node = def->FindChild(kSrcMainFieldValues);
    if (!node)
        node = def->AddChildOfType(kSrcMainFieldValues);
    if (node)
        node->SetTextValue(joined);
}

const CQkPropPageSrcMain::TemplateField *CQkPropPageSrcMain::FindTemplateField(const CDataCtl *ctl) const
{
    const auto it = m_templateFields.find(ctl);
    return it == m_templateFields.end() ? nullptr : &it->second;
}

CDataNode *CQkPropPageSrcMain::TemplateFieldOwner(const TemplateField &field) const
{
    if (!Owner())
        return nullptr;
    if (!field.citation)
        return Owner()->GetRecord();
    CDataNode *citation = Owner()->GetCitation();
    return citation && citation->GetTypeId() == kSrcMainCitation ? citation : nullptr;
}

void CQkPropPageSrcMain::LoadTemplateControl(CDataCtl *ctl)
{
    const TemplateField *field = FindTemplateField(ctl);
    if (!field)
        return;
    CDataNode *owner = TemplateFieldOwner(*field);
    CSdFieldNode *value = owner ? CSdFieldNode::FindIn(owner, field->code, field->kind) : nullptr;
    ctl->SetNode(value);
    const QString stored = value ? value->GetValueText() : QString();
    if (auto *list = dynamic_cast<CDataCtlEnumSd *>(ctl)) {
        // The template's values, the stored one selected (added when the
        // list lacks it).
        CFieldDefNode *def = TemplateFieldDef(*field);
        list->FillValues(def ? def->GetPrompt() : QString());
        list->SetValue(stored.trimmed());
    } else if (auto *link = dynamic_cast<CDataCtlAssoc *>(ctl)) {
        // The repository of that name; a name no record has shows as it is.
        CDataNode *repository = SrcMainRepositoryNamed(stored);
        link->SetLinkedRecord(repository);
        if (!repository && link->Edit())
            link->Edit()->setText(stored.trimmed());
    } else if (auto *name = dynamic_cast<CDataCtlName *>(ctl)) {
        CNameNode shown;
        shown.AssignValue(stored.trimmed());
        name->SetName(&shown);
    } else {
        ctl->SetText(stored);
    }
    ctl->ClearModified();
    ctl->SetReadOnly(owner == nullptr);
}

void CQkPropPageSrcMain::CommitTemplateControl(CDataCtl *ctl)
{
    const TemplateField *found = FindTemplateField(ctl);
    if (!found || m_committingCitation)
        return;
    const TemplateField field = *found;   // the rows may be rebuilt below
    CDataNode *owner = TemplateFieldOwner(field);
    if (!owner || ctl->IsReadOnly())
        return;
    QString text;
    CSdFieldNode *value = CSdFieldNode::FindIn(owner, field.code, field.kind);
    bool remember = false;
    if (auto *list = dynamic_cast<CDataCtlEnumSd *>(ctl)) {
        if (list->IsAddNewSelected()) {
            // A value not in the template's list: asked for, and kept in
            // the list when the user wants it remembered.
            const QString stored = value ? value->GetValueText().trimmed() : QString();
            if (!list->RunAddNew(stored, &text, &remember)) {
                ctl->ClearModified();
                return;
            }
        } else {
            text = list->GetValue();
        }
    } else if (auto *link = dynamic_cast<CDataCtlAssoc *>(ctl)) {
        // A repository field keeps the repository's name.
        if (CDataNode *repository = link->GetLinkedRecord()) {
            if (CDataNode *name = repository->FindChild(TypeId::NAME))
                name->GetText(text);
        } else if (link->IsModified()) {
            text.clear();   // the link was cleared
        } else {
            text = value ? value->GetValueText() : QString();
        }
    } else if (auto *name = dynamic_cast<CDataCtlName *>(ctl)) {
        // A name is kept as it shows (the template's formats take the last
        // word for the surname, or the part between slashes when shown).
        text = name->LineEdit()->text();
    } else {
        ctl->GetEditText(text);
    }
    text = text.trimmed();
    CFieldDefNode *def = remember ? TemplateFieldDef(field) : nullptr;
    if (text == (value ? value->GetValueText().trimmed() : QString()) && !def) {
        ctl->ClearModified();
        return;
    }
    SrcMainFlag committing(m_committingCitation);
    if (field.citation)
        Owner()->SuspendSync();   // typing keeps the window on this citation
    {
        CUndoStep step(CUndoLog::kAutoStep);
        // An emptied value keeps its key: a source made from a template has
        // every field, ready to fill in.
        if (value) {
            value->SetValueText(text);
        } else {
            value = CSdFieldNode::AddTo(owner, field.kind, field.code, text);
        }
        if (def)
            AppendTemplateValue(def, text);
        if (!field.citation)
            if (auto *source = dynamic_cast<CSrcRec *>(owner))
                source->UpdateAutoTitle();
    }
    ctl->SetNode(value);
    ctl->ClearModified();
    CDataNode::BroadcastAndCommit();
}

void CQkPropPageSrcMain::LayoutBlocks()
{
    CQkPropPage::LayoutBlocks();
    if (!m_citPanel || !m_citBlocks)
        return;
    const int margin = DluToPixelsX(4);
    const QSize view = m_citPanel->viewport()->size();
    QRect area(margin, margin, std::max(GetMinPaneWidth(), view.width() - 2 * margin),
               std::max(0, view.height() - 2 * margin));
    int widest = 0;
    int minHeight = 0;
    LayoutPropPageBlocks(this, m_citBlocks, &area, &widest, &minHeight, false);
    m_citPanel->Content()->setMinimumHeight(std::max(area.top(), minHeight + margin) + margin);
    m_citPanel->Content()->setMinimumWidth(std::max(0, widest) + 2 * margin);
}

void CQkPropPageSrcMain::UpdateFrames()
{
    if (!m_sourceFrame || !Owner())
        return;
    CDataNode *source = Owner()->GetRecord();
    m_sourceFrame->setTitle(SourceCaption(source, SrcMainCitationCount(source)));
    m_citationFrame->setTitle(Owner()->IsPreparedCitation() ? tr("Prepared Citation Details")
                                                            : tr("Citation-specific Details"));
}

void CQkPropPageSrcMain::UpdateMediaLinks()
{
    if (!m_sourceMediaLink || !Owner())
        return;
    CDataNode *source = Owner()->GetRecord();
    CDataNode *citation = Owner()->GetCitation();
    const bool shown = source && citation;
    const int sourceCount = source ? source->CountMediaLinks() : 0;
    const int citationCount = citation ? citation->CountMediaLinks() : 0;
    m_sourceMediaLink->SetText(tr("Source media: %1").arg(sourceCount));
    m_citationMediaLink->SetText((Owner()->IsPreparedCitation() ? tr("Prepared citation media: %1")
                                                                : tr("Citation media: %1"))
                                     .arg(citationCount));
    for (CUTextLink *link : {m_sourceMediaLink, m_citationMediaLink}) {
        link->setFixedSize(link->size());
        link->setVisible(shown);
    }
}

void CQkPropPageSrcMain::OnLinkClicked(CUTextLink *link, int, int, int)
{
    CDataNode *citation = Owner() ? Owner()->GetCitation() : nullptr;
    if (!citation || !link)
        return;
    // The Media tab opens on "Source Record Only" or "Citation-specific Only".
    OpenCitationWindow(citation, true, false, false, kPropPageMedia, false, link == m_sourceMediaLink ? 2 : 3);
}

void CQkPropPageSrcMain::UpdateButtons()
{
    if (!m_autoButton || !Owner())
        return;
    const bool prepared = Owner()->IsPreparedCitation() && Owner()->GetCitation();
    m_autoButton->setText(CDataNode::IsAutoCitationOn() ? tr("Disable Automatic") : tr("Enable Automatic"));
    for (QPushButton *b : {m_autoButton, m_copyButton, m_assistantButton})
        b->setVisible(prepared);
}

int CQkPropPageSrcMain::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    const int answer = CQkPropPage::OnUpdate(sender, hint, object);
    if (hint == BroadcastHint::AutoCitationSwitched)
        UpdateButtons();
    return answer;
}

void CQkPropPageSrcMain::ToggleAutoCitation()
{
    if (!CDataNode::GetAutoCitation())
        return;   // the file has no prepared citation
    if (CDataNode::IsAutoCitationOn()) {
        SetAutomaticCitation(false);
    } else {
        // Warns that every new or changed item will get the prepared citation.
        CPrefs::ShowBeginnersHelp(19, 458);
        SetAutomaticCitation(true);
    }
    UpdateButtons();
}

QString CQkPropPageSrcMain::AssistantTemplateName() const
{
    auto *source = dynamic_cast<CSrcRec *>(Owner() ? Owner()->GetRecord() : nullptr);
    auto *tpl = dynamic_cast<CSrtRec *>(source ? source->GetTemplate() : nullptr);
    return tpl ? tpl->FieldText(kSrcMainTemplateName) : QString();
}

void CQkPropPageSrcMain::BuildAssistantMenu(QMenu *menu, const QStringList &assistants) const
{
    int id = kAssistantFirst;
    for (const QString &name : assistants)
        menu->addAction(name)->setData(id++);
    if (assistants.isEmpty()) {
        QAction *none = menu->addAction(tr("<No assistants found for this source type>"));
        none->setData(int(kAssistantFirst));
        none->setEnabled(false);
    }
    menu->addSeparator();
    menu->addAction(tr("Learn about Data Entry Assistants..."))->setData(int(kAssistantLearn));
    menu->addSeparator();
    QAction *browse = menu->addAction(tr("Browse/Install Data Entry Assistants..."));
    browse->setData(int(kAssistantBrowse));
    if (!GetDataEntryAssistantServices().browseStore) {
        browse->setEnabled(false);
        browse->setToolTip(tr("Not available yet"));
    }
}

void CQkPropPageSrcMain::RunAssistantMenu()
{
    // A click that closes the menu must not open it again.
    if (m_menuClosedAt >= 0 && SrcMainNow() - m_menuClosedAt < 500)
        return;
    if (!Owner() || !Owner()->IsCitationWindow() || !Owner()->IsPreparedCitation())
        return;
    if (!dynamic_cast<CSrcRec *>(Owner()->GetRecord()))
        return;
    const DataEntryAssistantServices &services = GetDataEntryAssistantServices();
    const QString templateName = AssistantTemplateName();
    const QStringList assistants = services.list ? services.list(&templateName) : QStringList();
    if (assistants.isEmpty() && services.browseStore && (!services.list || services.list(nullptr).isEmpty())) {
        if (UtMessageBox(this,
                         tr("You currently do not have any Data Entry Assistants installed.  Choose one or more to "
                            "install now?"),
                         QString(), kMbOkCancel | kMbIconQuestion)
            == kIdOk)
            services.browseStore(this);
        return;
    }
    QMenu menu(this);
    BuildAssistantMenu(&menu, assistants);
    const QPoint at = m_assistantButton ? m_assistantButton->mapToGlobal(QPoint(0, m_assistantButton->height()))
                                        : mapToGlobal(QPoint(0, 0));
    const int id = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    m_menuClosedAt = SrcMainNow();
    RunAssistantCommand(id, assistants);
}

void CQkPropPageSrcMain::RunAssistantCommand(int id, const QStringList &assistants)
{
    const DataEntryAssistantServices &services = GetDataEntryAssistantServices();
    if (id == kAssistantBrowse) {
        if (services.browseStore)
            services.browseStore(this);
    } else if (id == kAssistantLearn) {
        QString text = tr("<b><fs=\"+2\">About Data Entry Assistants</fs></b>\n\n"
                          "A Data Entry Assistant is a plugin that helps you enter the details of one kind of "
                          "source: it asks for what the source's template needs and fills in the source and its "
                          "citation for you.");
        for (const QString &name : assistants) {
            QString description = services.description ? services.description(name) : QString();
            description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            description.replace(u'\r', u'\n');
            if (!text.isEmpty())
                text += QStringLiteral("\n\n\n");
            text += QStringLiteral("<b><fs=\"+2\">") + name + QStringLiteral("</fs></b>\n\n") + description;
        }
        DisplayRichTextBox(this, CRichText(text, true), tr("Learn about Data Entry Assistants"));
    } else if (id >= kAssistantFirst && id - kAssistantFirst < assistants.size()) {
        if (services.run)
            services.run(this, assistants.at(id - kAssistantFirst));
    }
}

void CQkPropPageSrcMain::LoadCitationControl(CDataCtl *ctl)
{
    if (FindTemplateField(ctl)) {
        LoadTemplateControl(ctl);
        return;
    }
    CDataNode *citation = Owner() ? Owner()->GetCitation() : nullptr;
    if (citation && citation->GetTypeId() != kSrcMainCitation)
        citation = nullptr;
    CDataNode *node = SrcMainResolve(ctl, citation, false);
    ctl->SetNode(node);
    if (node)
        node->LoadEditor(ctl, false, false);
    else
        ctl->Clear();
    ctl->ClearModified();
    ctl->SetReadOnly(citation == nullptr);
}

void CQkPropPageSrcMain::Reload()
{
    BuildItemsAndBlocks();
    CQkPropPage::Reload();
    for (CDataCtl *ctl : Controls())
        if (FindTemplateField(ctl))
            LoadTemplateControl(ctl);
    for (CDataCtl *ctl : m_citControls)
        LoadCitationControl(ctl);
    UpdateFrames();
    UpdateMediaLinks();
    UpdateButtons();
}

void CQkPropPageSrcMain::OnCtlDestroyed(CDataCtl *ctl)
{
    m_templateFields.erase(ctl);
    m_citControls.erase(std::remove(m_citControls.begin(), m_citControls.end(), ctl), m_citControls.end());
    CQkPropPage::OnCtlDestroyed(ctl);
}

void CQkPropPageSrcMain::SetInitialFocus()
{
    if (Owner() && Owner()->IsFirstFieldShow()) {
        for (CQkPropPageBlock *b = Blocks(); b; b = b->next) {
            if (b->kind == CQkPropPageBlock::Separator)
                continue;
            // A name row, or a template field that holds a name.
            CDataCtl *ctl = static_cast<CQkPropPageBlock_Std *>(b)->part1.control;
            if (b->kind != CQkPropPageBlock::Name && !dynamic_cast<CDataCtlName *>(ctl))
                continue;
            QWidget *edit = ctl ? ctl->GetEditWnd() : nullptr;
            if (!edit)
                continue;
            edit->setFocus(Qt::OtherFocusReason);
            if (auto *line = qobject_cast<QLineEdit *>(edit)) {
                // Not an edit of the name: the control compares its text trimmed.
                if (line->text().startsWith(u'/'))
                    line->setText(u' ' + line->text());
                line->deselect();
                line->setCursorPosition(0);
            }
            if (Panel())
                Panel()->ScrollIntoView(edit);
            return;
        }
    }
    CQkPropPage::SetInitialFocus();
}

void CQkPropPageSrcMain::OnCtlSetFocus(CDataCtl *ctl)
{
    if (m_citPanel && IsCitationControl(ctl))
        m_citPanel->ScrollIntoView(ctl);
    CQkPropPage::OnCtlSetFocus(ctl);
}

bool CQkPropPageSrcMain::OnCtlKey(CDataCtl *ctl, int key)
{
    if (FindTemplateField(ctl) && key == KeyEscape) {
        LoadTemplateControl(ctl);
        return true;
    }
    if (IsCitationControl(ctl) && key == KeyEscape) {
        LoadCitationControl(ctl);
        return true;
    }
    return CQkPropPage::OnCtlKey(ctl, key);
}

void CQkPropPageSrcMain::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    if (FindTemplateField(ctl)) {
        // A control that asks for its node's value back (the fix-date
        // dialog cancelled) shows the stored value again.
        if (nodeChanged)
            LoadTemplateControl(ctl);
        else
            CommitTemplateControl(ctl);
        return;
    }
    if (!IsCitationControl(ctl)) {
        CQkPropPage::OnCtlCommit(ctl, newFocus, applyNow, nodeChanged);
        // A template chosen or taken away changes the rows (the page did not
        // reload during its own commit).
        if (BuildItemsAndBlocks())
            Reload();
        return;
    }
    CDataNode *citation = Owner() ? Owner()->GetCitation() : nullptr;
    if (!citation || m_committingCitation || !ctl || citation->GetTypeId() != kSrcMainCitation)
        return;
    SrcMainFlag committing(m_committingCitation);
    // Typing in the Citation Window keeps it on this citation.
    Owner()->SuspendSync();
    bool changed = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *node = SrcMainResolve(ctl, citation, false);
        const CTypeNode *type = node ? node->GetFieldType()
                                     : ctl->GetRefPath() ? ctl->GetRefPath()->GetLastFieldType() : nullptr;
        if (type && type->ValueType() == kVtFlag) {
            // A field whose presence is its value.
            if (node && ctl->IsEmpty()) {
                node->GetParent()->DeleteChild(node);
                ctl->SetNode(nullptr);
                changed = true;
            } else if (!node && !ctl->IsEmpty()) {
                ctl->SetNode(SrcMainResolve(ctl, citation, true));
                changed = true;
            }
        } else if (node) {
            QString before;
            node->GetText(before);
            ctl->SetNode(node);
            node->LoadEditor(ctl, !nodeChanged, false);
            QString after;
            node->GetText(after);
            changed = !nodeChanged && (node->IsChanged() || before != after);
        } else if (!ctl->IsEmpty() && !nodeChanged) {
            // The field comes into being with its first value.
            node = SrcMainResolve(ctl, citation, true);
            if (node) {
                ctl->SetNode(node);
                node->LoadEditor(ctl, true, false);
                changed = true;
            }
        } else if (nodeChanged) {
            ctl->Clear();
        }
    }
    ctl->ClearModified();
    if (changed)
        CDataNode::BroadcastAndCommit();
}

void CQkPropPageSrcMain::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    CQkPropPage::GetRecordContext(ctl, record, factType);
}

void CQkPropPageSrcMain::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    if (const TemplateField *field = FindTemplateField(ctl)) {
        *node = ctl->GetNode() ? ctl->GetNode() : TemplateFieldOwner(*field);
        *typeId = ctl->GetNode() ? 0 : kSrcMainSourceData;
        *subTypeId = 0;
        return;
    }
    if (!IsCitationControl(ctl)) {
        CQkPropPage::GetTargetNode(ctl, node, typeId, subTypeId);
        return;
    }
    *node = ctl->GetNode();
    *typeId = 0;
    *subTypeId = 0;
    if (*node)
        return;
    *node = Owner() ? Owner()->GetCitation() : nullptr;
    if (CDataRefPath *path = ctl->GetRefPath())
        if (const CTypeNode *type = path->GetLastFieldType())
            *typeId = type->TypeId();
}

void CQkPropPageSrcMain::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    CDataCtl *active = GetActiveControl();
    if (active && FindTemplateField(active)) {
        *record = Owner() ? Owner()->GetRecord() : nullptr;
        *path = nullptr;
        *node = active->GetNode();
        return;
    }
    if (active && IsCitationControl(active)) {
        CDataNode *citation = Owner() ? Owner()->GetCitation() : nullptr;
        *record = Owner() ? Owner()->GetRecord() : nullptr;
        *path = active->GetRefPath();
        *node = SrcMainResolve(active, citation, false);
        return;
    }
    CQkPropPage::GetEditContext(record, node, path);
}
