#include "propbox/pages/proppagefacts.h"

#include "model/values/agevalue.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/panels/witnessesdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdraw.h"
#include "language/engine/qklanguage.h"
#include "model/facts/factsentence.h"
#include "model/facts/facttype.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/records/ordercheck.h"
#include "model/tree/datarefpath.h"
#include "propbox/datactldate.h"
#include "recordlists/ui/newfamdlg.h"
#include "recordlists/ui/recseldlg.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/nodeclipboard.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/datenode.h"
#include "prefs/prefvalues.h"
#include "prefs/ui/prefsdialogs.h"
#include "propbox/datactlfactory.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "propbox/prophistory.h"
#include "propbox/scrollablepanel.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QStyle>

#include <algorithm>
#include <set>

namespace {

constexpr int kFamilyRecordKind = 1;

enum : int {
    kFtAddr = 3002,
    kFtAdop = 3005,
    kFtFamc = 3056,
    kFtAge = 3007,
    kFtBirt = 3019,
    kFtCaus = 3025,
    kFtDate = 3042,
    kFtDeat = 3043,
    kFtDiv = 3047,
    kFtEmig = 3051,
    kFtEven = 3054,
    kFtImmi = 3068,
    kFtNote = 3085,
    kFtObje = 3088,
    kFtPlac = 3096,
    kFtResi = 3106,
    kFtReti = 3108,
    kFtSour = 3115,
    kFtType = 3128,
    kFtFamAttr = 3137,
    kFtPlace2 = 3148,
    kFtFlags = 3149,
    kFtSortDate = 3190,
    kFtFlagFirst = 3191,
    kFtFact = 3203,
    kFtWitness = 3157,
    kFtWitnessName = 3158,
};

// Images of the marks strip (data/ui/marks-865.svg).
enum : int { kMarkWitness = 4, kMarkMedia = 5, kMarkNote = 6, kMarkPrivate = 13, kMarkCount = 17 };
constexpr int kMarkSize = 16;

bool IsFactNode(const CDataNode *n)
{
    return n && n->GetFieldType() && n->GetFieldType()->IsFact();
}

bool IsTimelineKind(int kind)
{
    return kind >= kExtChildren && kind <= kExtGrandchildren;
}

QString FactChildText(const CDataNode *fact, int typeId)
{
    const CDataNode *n = fact ? fact->FindChild(typeId) : nullptr;
    QString out;
    if (n)
        n->GetDisplayText(out);
    return out;
}

int FactRowImage(const CExtFactRec &e)
{
    switch (e.relationCode) {
    case kExtOwn:
    case kExtFamily:
        return GetNodeImageIndex(e.fact);
    case kExtWitnessed:
        return kNodeImageLink;
    default:
        return kNodeImageIndividualEvent;
    }
}

const CTypeNode *SchemaChildType(int recordKind, int factTypeId, int childTypeId)
{
    const CTypeNode *record = GetRecordTypeNode(recordKind);
    const CTypeNode *fact = record ? record->FindChildById(factTypeId) : nullptr;
    return fact ? fact->FindChildById(childTypeId) : nullptr;
}

} // namespace

CQkPropPageFacts::CQkPropPageFacts(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropPage(owner, tabNumber, kPropPageFacts, parent)
{
    setObjectName(QStringLiteral("pageFacts"));
}

CQkPropPageFacts::~CQkPropPageFacts()
{
    for (CDataCtl *&ctl : m_details) {
        if (ctl)
            ctl->SetSink(nullptr);
        ctl = nullptr;
    }
    // The list reports to the page: it goes first.
    delete m_splitter;
    m_splitter = nullptr;
    m_list = nullptr;
}

// ---------------------------------------------------------------- set-up

void CQkPropPageFacts::CreateContent(int *nextControlId, const CQkPropItemDef *first)
{
    Q_UNUSED(first);
    if (m_list)
        return;
    CQkPropPage::CreateContent(nextControlId, nullptr);
    CDataNode *record = GetRecord();
    m_isIndividual = record && record->GetTypeId() == TypeId::INDI;
    m_ageColumn = m_isIndividual ? 2 : -1;
    m_extrasColumn = m_isIndividual ? 3 : 2;
    for (int i = 0; i < kMarkCount; ++i)
        m_marks.append(UiLoadStripCell(QStringLiteral("marks-865.svg"), i, QSize(kMarkSize, kMarkSize),
                                       devicePixelRatioF()));

    layout()->removeWidget(Panel());
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("factsSplit"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(6);
    m_list = new CColBox(m_splitter);
    const quint32 style = CTreeBox::kStyleFullRowSelect | CTreeBox::kStyleMultiSelect | CTreeBox::kStyleSinkText
                          | CTreeBox::kStyleSinkDrawsText | CTreeBox::kStyleTopLevelOnly;
    m_list->Create(style, false, Rect(0, 0, std::max(width(), 200), 100), m_splitter, 102, this, kMarkSize,
                   kMarkSize);
    m_list->setObjectName(QStringLiteral("factList"));
    m_list->Tree()->emptyText = tr("No Facts");
    m_list->Tree()->imageLists[0] = &RecordImageList();
    m_list->Tree()->imageLists[1] = &FieldImageList();
    m_list->SetFont(font(), false);
    static const int kToolIds[] = {CmdAddFact, 0, CmdCopyFact, CmdPasteFact, CmdDeleteFact, 0, CmdWitnesses,
                                   CmdShowMedia, 0, CmdMoveUp, CmdMoveDown, 0, CmdShowTimeline, CmdMenu, 0,
                                   CmdGoTo};
    const int iconSize = Prefs::toolbarSize >= 2 ? 32 : (Prefs::toolbarSize == 1 ? 24 : 16);
    m_list->CreateToolBar(int(std::size(kToolIds)), kToolIds, QString(), QString(), this, tr("Add Fact"), QString(),
                          iconSize, iconSize);
    if (CDlgToolBar *bar = m_list->ToolBar()) {
        static const struct { int id; const char *tip; } kTips[] = {
            {CmdAddFact, "Add Fact"}, {CmdCopyFact, "Copy Fact"}, {CmdPasteFact, "Paste Fact"},
            {CmdDeleteFact, "Delete Fact"}, {CmdWitnesses, "Witnesses"},
            {CmdShowMedia, "Show Media"}, {CmdMoveUp, "Move Up"}, {CmdMoveDown, "Move Down"},
            {CmdShowTimeline, "Show Timeline Facts"}, {CmdMenu, "Menu"}, {CmdGoTo, "Go To"},
        };
        int cell = 0;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            QAction *a = bar->ButtonAt(i);
            if (!a || a->isSeparator())
                continue;
            a->setIcon(UiStripIcon(QStringLiteral("toolbar-866.svg"), cell++, {16, 24, 32}, devicePixelRatioF()));
            for (const auto &t : kTips)
                if (a->data().toInt() == t.id)
                    a->setToolTip(tr(t.tip));
            if (a->data().toInt() == CmdShowTimeline)
                a->setCheckable(true);
        }
    }
    m_list->installEventFilter(this);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(Panel());
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (!m_fittingSplit)
            m_splitDragged = true;
    });
    layout()->addWidget(m_splitter);
    CreateDetails();

    SetColumnWidths();
}

void CQkPropPageFacts::CreateDetails()
{
    QWidget *content = Panel()->Content();
    const QFont f = font();
    auto label = [&](const QString &text) {
        auto *l = new QLabel(text, content);
        l->setFont(f);
        return l;
    };
    m_factLabel = label(tr("Fact"));
    m_factLabel->setObjectName(QStringLiteral("factLabel"));
    m_typeLine = label(QString());
    m_typeLine->setObjectName(QStringLiteral("factTypeLine"));
    m_typeLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The controls by the schema's control class of the usual field.
    const struct { int detail; int fact; int child; const char *label; } kRows[] = {
        {DetValue, 3090, 0, nullptr},          {DetDate, kFtBirt, kFtDate, "Date:"},
        {DetAge, kFtBirt, kFtAge, "Age:"},     {DetPlace, kFtBirt, kFtPlac, "Place:"},
        {DetAddress, kFtBirt, kFtAddr, "Address:"}, {DetCause, kFtDeat, kFtCaus, "Cause:"},
        {DetPlace2, kFtEmig, kFtPlace2, "To:"}, {DetNote, kFtBirt, kFtNote, "Note:"},
    };
    int id = 103;
    for (const auto &r : kRows) {
        CDataCtl *ctl = nullptr;
        if (r.detail == DetValue) {
            ctl = CreateDataCtlByClass(QStringLiteral("CDataCtlEdit"));
        } else if (const CTypeNode *type = SchemaChildType(0, r.fact, r.child)) {
            ctl = CreateDataCtlByClass(type->ControlClassName());
        }
        if (!ctl)
            ctl = CreateDataCtlByClass(QStringLiteral("CDataCtlEdit"));
        if (!ctl || !ctl->Create(true, Rect(0, 0, 100, GetRowHeight()), content, nullptr, id++, &f, this, nullptr,
                                 CDataCtl::StyleNormal)) {
            delete ctl;
            continue;
        }
        ctl->setObjectName(QStringLiteral("factDetail%1").arg(r.detail));
        ctl->SetReadOnly(true);
        m_details[r.detail] = ctl;
        if (r.label)
            m_labels[r.detail] = label(tr(r.label));
    }
    m_place2Label = m_labels[DetPlace2];
    // The adoption's family line: the linked family (read-only), "<<" to
    // choose or clear it, and who adopted ("by:", under the family link).
    m_familyLabel = label(tr("Family:"));
    m_familyLine = new QLineEdit(content);
    m_familyLine->setObjectName(QStringLiteral("adoptionFamily"));
    m_familyLine->setReadOnly(true);
    m_familyLine->setFont(f);
    m_familyButton = new QPushButton(tr("<<"), content);
    m_familyButton->setObjectName(QStringLiteral("chooseFamily"));
    m_familyButton->setToolTip(tr("Choose the adoptive family, or clear it"));
    m_familyButton->setAutoDefault(false);
    Panel()->SetSink(this);
    connect(m_familyButton, &QPushButton::clicked, this,
            [this] { Panel()->PanelCommand(CQkScrollablePanel::kCommandChooseFamily); });
    m_byLabel = label(tr("by:"));
    {
        const CTypeNode *famc = SchemaChildType(0, kFtAdop, kFtFamc);
        const CTypeNode *by = famc ? famc->FindChildById(kFtAdop) : nullptr;
        m_byCtl = CreateDataCtlByClass(by ? by->ControlClassName() : QStringLiteral("CDataCtlEnum"));
        auto *path = new CDataRefPath;
        path->Parse(QStringLiteral("INDI.ADOP.FAMC.ADOP"));
        if (m_byCtl
            && !m_byCtl->Create(true, Rect(0, 0, 100, GetRowHeight()), content, nullptr, 114, &f, this, path,
                                CDataCtl::StyleNormal)) {
            delete m_byCtl;
            m_byCtl = nullptr;
        }
        if (m_byCtl) {
            m_byCtl->setObjectName(QStringLiteral("adoptedBy"));
            m_byCtl->SetReadOnly(true);
        } else {
            delete path;
        }
    }
    for (QWidget *w : {static_cast<QWidget *>(m_familyLabel), static_cast<QWidget *>(m_familyLine),
                       static_cast<QWidget *>(m_familyButton), static_cast<QWidget *>(m_byLabel),
                       static_cast<QWidget *>(m_byCtl)})
        if (w)
            w->hide();
    // The separate sort date beside the date.
    m_sortDate = new QLabel(content);
    m_sortDate->setObjectName(QStringLiteral("sortDateLink"));
    m_sortDate->setFont(f);
    m_sortDate->setTextFormat(Qt::RichText);
    m_sortDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sortDate->setToolTip(tr("The date this fact sorts by; click to change it"));
    m_sortDate->hide();
    connect(m_sortDate, &QLabel::linkActivated, this, [this] {
        if (auto *date = dynamic_cast<CDataCtlDate *>(m_details[DetDate]); date && !date->IsReadOnly())
            date->ShowAssistant();
    });
    m_sentenceLabel = label(tr("Sentence:"));
    m_sentence = new CQkEditSentence(content);
    m_sentence->setObjectName(QStringLiteral("factSentence"));
    m_sentence->Edit()->setFont(f);
    m_sentence->sink = this;
    for (int d = 0; d < DetCount; ++d)
        m_shown[d] = d != DetValue && d != DetCause && d != DetPlace2;
    for (int d = 1; d < DetCount; ++d)
        if (m_details[d - 1] && m_details[d])
            QWidget::setTabOrder(m_details[d - 1], m_details[d]);
    if (m_details[DetNote])
        QWidget::setTabOrder(m_details[DetNote], m_sentence);
}

void CQkPropPageFacts::SetColumnWidths()
{
    if (!m_list)
        return;
    const QFontMetrics fm(font());
    const int client = std::max(120, m_list->Tree()->viewport()->width() - 2);
    // The Date column fits its widest text (the heading when the rows are
    // narrower); in a narrow list (the docked box) it takes what the Age and
    // More columns and a short fact name leave, half the list at least, so
    // that "4 February 1872" stays whole beside "Birth".
    // The rows' dates are drawn in the list's font after the row's picture
    // (the dot): both count, or "8 September 1872" was cut.
    // The cell's own margins and the ellipsis' room need a character or two more.
    const int pad = 12 + m_list->Tree()->ImageWidth() + 2 * fm.averageCharWidth();
    const int age = m_isIndividual ? fm.horizontalAdvance(QStringLiteral("(88-88)!")) + 12 : 0;
    const int more = style()->pixelMetric(QStyle::PM_ScrollBarExtent) / 2 + 52;
    const int shortFact = fm.horizontalAdvance(QStringLiteral("Marriage")) + 12;
    const int dateRoom = std::max({40, client / 2, client - age - more - shortFact});
    const int date = std::min(std::max(m_dateTextWidth, fm.horizontalAdvance(tr("Date"))) + pad, dateRoom);
    m_dateColumnWidth = date;
    const int fact = std::max(std::min(date, shortFact), client - date - age - more);
    if (m_isIndividual) {
        const int edges[] = {date, date + fact, date + fact + age, -1};
        m_list->SetColumns(tr("Date\tFact\tAge\tMore\t"), 0, 4, edges);
    } else {
        const int edges[] = {date, date + fact, -1};
        m_list->SetColumns(tr("Date\tFact\tMore\t"), 0, 3, edges);
    }
}

void CQkPropPageFacts::LayoutBlocks()
{
    if (!m_list)
        return;
    SetColumnWidths();
    QWidget *content = Panel()->Content();
    const int margin = DluToPixelsX(4);
    const int gap = DluToPixelsY(2);
    const int row = GetRowHeight();
    const QFontMetrics fm(font());
    const int labelColumn =
        margin + std::max(fm.horizontalAdvance(tr("Address:")), fm.horizontalAdvance(tr("Sentence:"))) + DluToPixelsX(4);
    const int minWidth = GetMinPaneWidth() > 0 ? GetMinPaneWidth() : 120;
    const int width = std::max(labelColumn + minWidth, Panel()->viewport()->width());
    const int right = width - margin;
    int y = margin;
    auto place = [&](QWidget *w, int x, int top, int w2, int h) {
        if (w)
            w->setGeometry(x, top, std::max(1, w2), h);
    };
    // The fact line: an attribute's label and value, or the event's type.
    const int labelOffset = GetLabelOffset();
    if (m_factLabel->isVisibleTo(this) || !m_factLabel->text().isEmpty()) {
        const int lw = std::min(fm.horizontalAdvance(m_factLabel->text()) + 8, std::max(40, right - labelColumn));
        const bool value = m_shown[DetValue];
        // An event's heading ("Marriage to Jane Smith") may be wider than the
        // label column: its type follows it on the line instead of being
        // written over it, and an overlong heading leaves the type out.
        const int headingWidth = value || m_typeLine->text().isEmpty()
                                     ? lw
                                     : std::min(fm.horizontalAdvance(m_factLabel->text()) + 8, std::max(40, right - margin));
        place(m_factLabel, margin, y + labelOffset, std::max(labelColumn - margin, headingWidth), fm.height());
        const int valueLeft = std::max(labelColumn, margin + lw);
        place(m_details[DetValue], valueLeft, y, right - valueLeft, row);
        const int typeLeft = std::max(labelColumn, margin + headingWidth + gap);
        const bool typeFits = right - typeLeft >= fm.horizontalAdvance(m_typeLine->text());
        m_typeLine->setVisible(!value && typeFits && !m_typeLine->text().isEmpty());
        place(m_typeLine, typeLeft, y + labelOffset, right - typeLeft, fm.height());
    }
    y += row + gap;
    // Date with the age beside it.
    const int ageLabel = fm.horizontalAdvance(tr("Age:")) + DluToPixelsX(3);
    const int ageWidth = DluToPixelsX(40) + (m_details[DetAge] ? m_details[DetAge]->GetSideButtonsWidth() : 0);
    place(m_labels[DetDate], margin, y + labelOffset, labelColumn - margin, fm.height());
    const int dateWidth = std::max(DluToPixelsX(67) + (m_details[DetDate] ? m_details[DetDate]->GetSideButtonsWidth() : 0),
                                   right - labelColumn - ageLabel - ageWidth - 2 * gap);
    int dateCtlWidth = dateWidth;
    if (m_sortDate && !m_sortDate->isHidden()) {
        const int linkWidth = fm.horizontalAdvance(m_sortDate->text().remove(QRegularExpression(QStringLiteral("<[^>]*>"))))
                              + DluToPixelsX(4);
        const int minDate = GetMinPaneWidth() > 0 ? std::min(GetMinPaneWidth(), dateWidth) : DluToPixelsX(67);
        dateCtlWidth = std::max(minDate, dateWidth - linkWidth - gap);
        place(m_sortDate, labelColumn + dateCtlWidth + gap, y + labelOffset, dateWidth - dateCtlWidth - gap, fm.height());
    }
    place(m_details[DetDate], labelColumn, y, dateCtlWidth, row);
    place(m_labels[DetAge], labelColumn + dateWidth + gap, y + labelOffset, ageLabel, fm.height());
    place(m_details[DetAge], labelColumn + dateWidth + gap + ageLabel, y, ageWidth, row);
    y += row + gap;
    for (int d : {int(DetPlace), int(DetAddress), int(DetCause), int(DetPlace2)}) {
        if (!m_shown[d])
            continue;
        place(m_labels[d], margin, y + labelOffset, labelColumn - margin, fm.height());
        place(m_details[d], labelColumn, y, right - labelColumn, row);
        y += row + gap;
    }
    if (m_familyShown) {
        // Family line, "<<", "by:" and its list on one row.
        const int buttonWidth = std::max(row, DluToPixelsX(13));
        const int byLabel = fm.horizontalAdvance(tr("by:")) + DluToPixelsX(3);
        const int byWidth = DluToPixelsX(49) + (m_byCtl ? m_byCtl->GetSideButtonsWidth() : 0);
        const int lineWidth = std::max(DluToPixelsX(40), right - labelColumn - buttonWidth - byLabel - byWidth - 3 * gap);
        place(m_familyLabel, margin, y + labelOffset, labelColumn - margin, fm.height());
        place(m_familyLine, labelColumn, y, lineWidth, row);
        int x = labelColumn + lineWidth + gap;
        place(m_familyButton, x, y, buttonWidth, row);
        x += buttonWidth + gap;
        place(m_byLabel, x, y + labelOffset, byLabel, fm.height());
        x += byLabel + gap;
        place(m_byCtl, x, y, std::max(1, right - x), row);
        y += row + gap;
    }
    // The note takes what the sentence line leaves, at least three rows; the
    // sentence shows two whole lines (a birth's sentence with its place
    // takes two in a docked box).
    const int sentenceHeight =
        std::max({row, DluToPixelsY(20), m_sentence ? m_sentence->HeightForLines(2) : 0});
    const int noteHeight = std::max(3 * row, Panel()->viewport()->height() - y - gap - sentenceHeight - margin);
    place(m_labels[DetNote], margin, y + labelOffset, labelColumn - margin, fm.height());
    place(m_details[DetNote], labelColumn, y, right - labelColumn, noteHeight);
    y += noteHeight + gap;
    place(m_sentenceLabel, margin, y + labelOffset, labelColumn - margin, fm.height());
    place(m_sentence, labelColumn, y, right - labelColumn, sentenceHeight);
    y += sentenceHeight + margin;
    content->setMinimumSize(width, y);
    content->resize(width, std::max(y, Panel()->viewport()->height()));
    const int least = y - noteHeight + 3 * row;
    if (least != m_detailsLeast) {
        m_detailsLeast = least;
        QTimer::singleShot(0, this, [this] { FitSplit(); });
    }
}

void CQkPropPageFacts::resizeEvent(QResizeEvent *event)
{
    CQkPropPage::resizeEvent(event);
    FitSplit();
}

void CQkPropPageFacts::FitSplit()
{
    if (!m_splitter || !m_list || m_splitDragged || m_fittingSplit || m_detailsLeast <= 0
        || m_splitter->count() < 2)
        return;
    const int total = m_splitter->height() - m_splitter->handleWidth();
    if (total <= 0)
        return;
    CTreeBox *tree = m_list->Tree();
    const int rowHeight = tree ? std::max(1, tree->RowHeight()) : QFontMetrics(font()).height() + 4;
    const int chrome = tree ? std::max(0, m_list->height() - tree->viewport()->height()) : 4 * rowHeight;
    // Four rows show whole with a row's worth for the frame and header lines.
    const int listLeast = chrome + 5 * rowHeight;
    const int listWant = chrome + (std::max(4, int(m_entries.size())) + 1) * rowHeight;
    const int frame = Panel()->height() - Panel()->viewport()->height();
    const int detailsWant = m_detailsLeast + std::max(0, frame);
    SetNeededHeight(listLeast + m_splitter->handleWidth() + detailsWant);
    const int list = std::max(listLeast, std::min(listWant, total - detailsWant));
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() == 2 && sizes[0] == std::min(list, total))
        return;
    m_fittingSplit = true;
    m_splitter->setSizes({std::min(list, total), std::max(0, total - list)});
    m_fittingSplit = false;
}

bool CQkPropPageFacts::eventFilter(QObject *watched, QEvent *event)
{
    // The columns follow the list's width.
    if (watched == m_list && event->type() == QEvent::Resize)
        SetColumnWidths();
    return CQkPropPage::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the list

const CExtFactRec *CQkPropPageFacts::EntryOf(const CTreeBoxItem *row) const
{
    if (!row || row->data == 0 || row->data > m_entries.size())
        return nullptr;
    return &m_entries[row->data - 1];
}

std::vector<const CExtFactRec *> CQkPropPageFacts::RowEntries() const
{
    std::vector<const CExtFactRec *> out;
    if (!m_list)
        return out;
    for (int i = 0; i < m_list->Tree()->ShownRowCount(); ++i)
        if (const CExtFactRec *e = EntryOf(m_list->Tree()->GetItemAtRow(i)))
            out.push_back(e);
    return out;
}

int CQkPropPageFacts::SelectedCount() const
{
    int n = 0;
    if (!m_list)
        return 0;
    for (CTreeBoxItem *r = m_list->Tree()->GetNextSelectedItem(); r; r = m_list->Tree()->GetNextSelectedItem(r))
        ++n;
    return n;
}

QList<CDataNode *> CQkPropPageFacts::SelectedFacts() const
{
    QList<CDataNode *> out;
    if (!m_list)
        return out;
    // In display order.
    for (int i = 0; i < m_list->Tree()->ShownRowCount(); ++i) {
        CTreeBoxItem *r = m_list->Tree()->GetItemAtRow(i);
        if (r && r->selected)
            if (const CExtFactRec *e = EntryOf(r); e && e->fact)
                out.append(e->fact);
    }
    return out;
}

const CExtFactRec *CQkPropPageFacts::GetSelectedEntry() const
{
    if (!m_list || SelectedCount() != 1)
        return nullptr;
    return EntryOf(m_list->Tree()->GetNextSelectedItem());
}

CDataNode *CQkPropPageFacts::GetRoleLink(const CExtFactRec &entry) const
{
    if (entry.relationCode == kExtWitnessed)
        return entry.link;
    if ((entry.relationCode == kExtOwn || entry.relationCode == kExtFamily) && !entry.link && m_isIndividual
        && entry.fact)
        return entry.fact->FindChildLinkTo(static_cast<CRecordNode *>(const_cast<CQkPropPageFacts *>(this)->GetRecord()),
                                           kFtWitness);
    return entry.link;
}

CDataNode *CQkPropPageFacts::GetSelectedFact(int *kind, CDataNode **roleLink) const
{
    const CExtFactRec *e = GetSelectedEntry();
    if (kind)
        *kind = e && e->fact ? e->relationCode : 0;
    if (roleLink)
        *roleLink = e && e->fact ? GetRoleLink(*e) : nullptr;
    return e ? e->fact : nullptr;
}

CTreeBoxItem *CQkPropPageFacts::FindRow(const CDataNode *fact) const
{
    if (!m_list || !fact)
        return nullptr;
    for (int i = 0; i < m_list->Tree()->ShownRowCount(); ++i) {
        CTreeBoxItem *r = m_list->Tree()->GetItemAtRow(i);
        if (const CExtFactRec *e = EntryOf(r); e && e->fact == fact)
            return r;
    }
    return nullptr;
}

void CQkPropPageFacts::SelectFacts(const QList<CDataNode *> &facts)
{
    if (!m_list)
        return;
    CTreeBox *tree = m_list->Tree();
    tree->DeselectAll(nullptr, true, false);
    CTreeBoxItem *first = nullptr;
    for (CDataNode *f : facts)
        if (CTreeBoxItem *r = FindRow(f)) {
            tree->SelectItem(r, true, false);
            if (!first)
                first = r;
        }
    if (first) {
        tree->SetCaretItem(first, true);
        tree->EnsureVisible(first, int(facts.size()));
    }
    tree->viewport()->update();
    LoadDetails();
}

bool CQkPropPageFacts::RowListed(const CExtFactRec &e) const
{
    if (!IsTimelineKind(e.relationCode))
        return true;
    if (!Prefs::pdShowTimelineFacts)
        return false;
    auto *ind = dynamic_cast<CIndRec *>(const_cast<CQkPropPageFacts *>(this)->GetRecord());
    if (!ind || Prefs::efTimelineCutoff < 0)
        return true;
    // Only dated facts up to the cut-off after the individual's death.
    auto *date = dynamic_cast<const CDateNode *>(e.fact ? e.fact->FindChild(kFtDate) : nullptr);
    if (!date || !date->IsDated() || date->GetFirstDate().IsEmpty())
        return false;
    DTDate death;
    if (!ind->GetEffectiveDeathDate(&death, false, 2, false) || death.IsEmpty())
        return true;
    death.AddYMD(Prefs::efTimelineCutoff, 0, 0);
    return date->GetFirstDate().SortCompare(death) <= 0;
}

void CQkPropPageFacts::CollectEntries(CExtFactList &list) const
{
    CDataNode *record = const_cast<CQkPropPageFacts *>(this)->GetRecord();
    if (!record)
        return;
    if (auto *ind = dynamic_cast<CIndRec *>(record)) {
        // Relatives' facts are looked for only while they are shown.
        const TimelineChoices choices = GetTimelineSettingsSink().Choices();
        GetExtFacts(ind, list, false, false, true, Prefs::pdShowTimelineFacts, &choices);
        return;
    }
    int running = 0;
    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!IsFactNode(c) || c->IsDeleted())
            continue;
        CExtFactRec rec;
        rec.fact = c;
        rec.relationCode = kExtOwn;
        rec.runningNumber = running++;
        rec.orderRank = c->GetFieldType()->GetTimeframeRank();
        GetFactSortDate(c, &rec.sortDate);
        list.AddExtFact(rec);
    }
}

CTreeBoxItem *CQkPropPageFacts::AppendRow(const CExtFactRec &entry)
{
    m_entries.push_back(entry);
    m_dateTextWidth = std::max(m_dateTextWidth, QFontMetrics(m_list->Tree()->font()).horizontalAdvance(CellText(entry, 0)));
    const quint32 image = quint32(FactRowImage(entry));
    return m_list->Tree()->InsertItem(nullptr, 1, 0, false, QString(), image, image, quintptr(m_entries.size()));
}

void CQkPropPageFacts::RebuildList()
{
    if (!m_list || m_selfCommit)
        return;
    m_list->Tree()->DeleteAllItems(true);
    m_entries.clear();
    m_ownCount = 0;
    m_dateTextWidth = 0;
    CDataNode *record = GetRecord();
    if (record && !record->IsDeleted()) {
        CExtFactList list;
        CollectEntries(list);
        m_entries.reserve(size_t(list.Count()));
        for (const CExtFactRec &src : list.Items()) {
            CExtFactRec e = src;
            if (e.relationCode == kExtOwn || e.relationCode == kExtFamily) {
                ++m_ownCount;
                int pos = 0;
                e.runningNumber = std::numeric_limits<int>::max();
                for (CDataNode *c = e.fact->GetParent() ? e.fact->GetParent()->GetFirstChild() : nullptr; c;
                     c = c->GetNextSibling(), ++pos)
                    if (c == e.fact) {
                        e.runningNumber = pos;
                        break;
                    }
            } else {
                e.runningNumber = -1;
            }
            if (RowListed(e))
                AppendRow(e);
        }
    }
    SetColumnWidths();
    if (CTreeBoxItem *first = m_list->Tree()->FirstShownItem())
        m_list->Tree()->SetCaretItem(first, true);
    m_list->Tree()->viewport()->update();
    LoadDetails();
}

void CQkPropPageFacts::RebuildKeepSelection(bool keep, int sortMode)
{
    if (!m_list)
        return;
    m_sortMode = sortMode;
    const CExtFactRec *caretEntry = EntryOf(m_list->Tree()->Caret());
    CDataNode *caret = caretEntry ? caretEntry->fact : nullptr;
    const QList<CDataNode *> selected = SelectedFacts();
    RebuildList();
    CTreeBox *tree = m_list->Tree();
    tree->DeselectAll(nullptr, true, false);
    if (keep && !selected.isEmpty() && tree->ShownRowCount() > 0) {
        CTreeBoxItem *firstSelected = nullptr;
        for (CDataNode *f : selected)
            if (CTreeBoxItem *r = FindRow(f)) {
                tree->SelectItem(r, true, false);
                if (!firstSelected)
                    firstSelected = r;
            }
        CTreeBoxItem *caretRow = FindRow(caret);
        if (!caretRow)
            caretRow = firstSelected ? firstSelected : tree->FirstShownItem();
        tree->SetCaretItem(caretRow, caretRow != firstSelected || !firstSelected ? !firstSelected : true);
        if (caretRow)
            tree->EnsureVisible(caretRow);
    }
    if (m_sortMode != SortChronological)
        tree->SortItems();
    tree->viewport()->update();
    LoadDetails();
}

bool CQkPropPageFacts::IsListCurrent() const
{
    CExtFactList list;
    CollectEntries(list);
    std::vector<const CDataNode *> fresh;
    for (const CExtFactRec &e : list.Items())
        if (RowListed(e))
            fresh.push_back(e.fact);
    if (m_sortMode != SortChronological) {
        // Compared as sets: the rows are in another order.
        std::vector<const CDataNode *> shown;
        for (const CExtFactRec *e : RowEntries())
            shown.push_back(e->fact);
        std::sort(fresh.begin(), fresh.end());
        std::sort(shown.begin(), shown.end());
        return fresh == shown;
    }
    const std::vector<const CExtFactRec *> rows = RowEntries();
    if (rows.size() != fresh.size())
        return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->fact != fresh[i])
            return false;
    return true;
}

QString CQkPropPageFacts::CellText(const CExtFactRec &e, int column) const
{
    CDataNode *record = const_cast<CQkPropPageFacts *>(this)->GetRecord();
    if (!record || !e.fact)
        return QString();
    QString text;
    if (column == 0) {
        if (auto *date = dynamic_cast<const CDateNode *>(e.fact->FindChild(kFtDate))) {
            text = date->GetDisplayText(7);
            if (date->IsValidSortDate())
                text += QStringLiteral(" (s)");
        } else if (auto *sortDate = dynamic_cast<const CDateNode *>(e.fact->FindChild(kFtSortDate));
                   sortDate && !sortDate->IsEmpty()) {
            text = QStringLiteral(" (s)");
        }
    } else if (column == 1) {
        text = e.GetSummaryText(record);
    } else if (column == m_extrasColumn) {
        const int media = e.fact->CountMediaLinks();
        if (media > 0)
            text = QString::number(media);
    } else if (column == m_ageColumn) {
        if (auto *ind = dynamic_cast<CIndRec *>(record)) {
            const int role = e.relationCode == kExtOwn ? 0 : e.relationCode == kExtFamily ? 1 : 2;
            ind->GetAgeText(text, e.fact, role, e.relationCode > kExtFamily, false, false, true);
        }
    }
    while (!text.isEmpty() && text.front().isSpace())
        text.remove(0, 1);
    return text;
}

void CQkPropPageFacts::GetFactFlags(const CDataNode *fact, bool flags[4])
{
    const CDataNode *f = fact ? fact->FindChild(kFtFlags) : nullptr;
    for (int i = 0; i < 4; ++i)
        flags[i] = f && f->FindChild(kFtFlagFirst + i);
}

bool CQkPropPageFacts::HasMedia(const CDataNode *fact)
{
    if (!fact)
        return false;
    if (fact->FindChild(kFtObje, nullptr, true))
        return true;
    for (CDataNode *c = fact->FindChild(kFtSour); c; c = fact->FindChild(kFtSour, c)) {
        if (Prefs::pdfmIncCitations && c->FindChild(kFtObje, nullptr, true))
            return true;
        if (Prefs::pdfmIncSources)
            if (CRecordNode *src = c->GetLinkedRecord(); src && src->FindChild(kFtObje, nullptr, true))
                return true;
    }
    return false;
}

QString CQkPropPageFacts::GetCellText(CColBox *box, CTreeBoxItem *row, QString &out, quintptr userValue,
                                      int column, int second, QPainter *painter, Size *size)
{
    Q_UNUSED(box);
    Q_UNUSED(userValue);
    Q_UNUSED(second);
    const CExtFactRec *e = EntryOf(row);
    out = e && column >= 0 ? CellText(*e, column) : QString();
    if (size && painter) {
        int w = painter->fontMetrics().horizontalAdvance(out);
        if (column == 1 && e) {
            bool flags[4];
            GetFactFlags(e->fact, flags);
            const int n = int(flags[0]) + int(flags[1]) + int(flags[2]) + int(flags[3]);
            if (n)
                w += n * kMarkSize + 8;
        }
        size->cx = w;
        size->cy = painter->fontMetrics().height();
    }
    return out;
}

void CQkPropPageFacts::DrawCell(CColBox *box, CTreeBoxItem *row, int column, int rowState, QPainter *painter,
                                int textLeft, const Rect &cell, const QString &text)
{
    Q_UNUSED(box);
    Q_UNUSED(rowState);
    const CExtFactRec *e = EntryOf(row);
    if (!e || !painter)
        return;
    const int rowHeight = m_list->Tree()->RowHeight();
    const int markTop = cell.top + (painter->fontMetrics().height() - kMarkSize) / 2;
    Q_UNUSED(rowHeight);
    auto mark = [&](int image, int x) {
        if (image < m_marks.size())
            painter->drawPixmap(QRect(x, markTop, kMarkSize, kMarkSize), m_marks[image]);
    };
    int x = textLeft;
    if (column == m_extrasColumn) {
        if (e->fact->FindNextSourceField())
            mark(kMarkWitness, x);
        if (HasMedia(e->fact))
            mark(kMarkMedia, x + 18);
        if (e->fact->HasNonEmptyChild(kFtNote))
            mark(kMarkNote, x + 36);
        return;
    }
    if (column == 1) {
        bool flags[4];
        GetFactFlags(e->fact, flags);
        bool any = false;
        for (int i = 3; i >= 0; --i)
            if (flags[i]) {
                mark(kMarkPrivate + i, x);
                x += kMarkSize;
                any = true;
            }
        if (any)
            x += 8;
    }
    const int right = cell.right - 1;
    if (right <= x)
        return;
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, right - x);
    painter->drawText(QRect(x, cell.top, right - x, cell.Height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      shown);
}

void CQkPropPageFacts::EraseBackground(CColBox *box, QPainter *painter)
{
    if (!Prefs::pdShowTimelineFacts || !painter)
        return;
    CTreeBox *tree = box->Tree();
    const int h = tree->RowHeight();
    const QColor band(243, 242, 235);
    const int rows = tree->viewport()->height() / std::max(1, h) + 1;
    for (int i = 0; i < rows; ++i) {
        const CExtFactRec *e = EntryOf(tree->GetItemAtRow(tree->TopIndex() + i));
        if (!e)
            break;
        if (IsTimelineKind(e->relationCode))
            painter->fillRect(QRect(0, i * h, tree->viewport()->width(), h), band);
    }
}

bool CQkPropPageFacts::HeaderClick(CColBox *box, int column)
{
    if (!GetRecord())
        return false;
    box->Tree()->setFocus(Qt::OtherFocusReason);
    if (column == 0) {
        RebuildKeepSelection(true, SortChronological);
        return false;
    }
    m_sortMode = column == m_extrasColumn ? SortMedia : column == m_ageColumn ? SortAge : SortSummary;
    box->Tree()->sortTopRowsByRowComparison = true;
    box->Tree()->SortItems();
    box->Tree()->viewport()->update();
    return false;
}

int CQkPropPageFacts::CompareRows(CColBox *box, CTreeBoxItem *rowA, CTreeBoxItem *rowB)
{
    Q_UNUSED(box);
    const CExtFactRec *a = EntryOf(rowA);
    const CExtFactRec *b = EntryOf(rowB);
    if (!a || !b)
        return 0;
    switch (m_sortMode) {
    case SortMedia: {
        const int ma = a->fact->CountMediaLinks(), mb = b->fact->CountMediaLinks();
        return ma > mb ? -1 : ma < mb ? 1 : 0;
    }
    case SortAge: {
        auto *ind = dynamic_cast<CIndRec *>(GetRecord());
        if (!ind)
            return 0;
        // Stated ages first, else ages from the dates; the birth leads, facts
        // without an age come last.
        CFactAgeInfo ia, ib;
        ind->GetAgeInfo(ia, a->fact, 0, false);
        ind->GetAgeInfo(ib, b->fact, 0, false);
        return CompareAgeInfo(ia, ib);
    }
    case SortSummary: {
        CDataNode *record = GetRecord();
        return QString::localeAwareCompare(a->GetSummaryText(record).toCaseFolded(),
                                           b->GetSummaryText(record).toCaseFolded());
    }
    default:
        return 0;
    }
}

bool CQkPropPageFacts::KeyDown(CColBox *box, int key, int repeat, int keyFlags)
{
    Q_UNUSED(box);
    Q_UNUSED(repeat);
    Q_UNUSED(keyFlags);
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    const bool plainCtrl = (mods & Qt::ControlModifier) && !(mods & (Qt::ShiftModifier | Qt::AltModifier));
    if (key == Qt::Key_Delete) {
        DeleteFacts();
        return false;
    }
    if (plainCtrl && key == Qt::Key_C) {
        CopyFacts();
        return false;
    }
    if (plainCtrl && key == Qt::Key_V) {
        PasteFacts();
        return false;
    }
    return true;
}

void CQkPropPageFacts::SelChanged(CColBox *box)
{
    Q_UNUSED(box);
    LoadDetails();
    if (Owner()) {
        // The citations panel lists the sources of the fact now selected.
        Owner()->ScheduleSidePanelUpdate();
        // An open witnesses window follows the selected fact.
        if (CWitnessesDlg *witnesses = Owner()->WitnessesWindow())
            witnesses->SetFact(GetSelectedFact(), false);
        // So does an open media window.
        if (CPdMediaViewDlg *media = Owner()->MediaViewer())
            media->SetContextFromNode(GetSelectedFact(), false);
    }
}

void CQkPropPageFacts::ShowMediaCommand()
{
    if (!GetRecord() || !Owner())
        return;
    CommitEdits(true);
    CDataNode *fact = GetSelectedFact();
    if (!fact)
        return;
    m_list->Tree()->setFocus(Qt::OtherFocusReason);
    Owner()->ShowMediaViewer(fact);
}

void CQkPropPageFacts::ShowWitnessesCommand()
{
    CDataNode *fact = GetSelectedFact();
    if (fact && Owner())
        Owner()->ShowWitnesses(fact);
}

bool CQkPropPageFacts::RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part)
{
    Q_UNUSED(keyFlags);
    Q_UNUSED(part);
    Q_UNUSED(row);
    ShowFactMenu(MenuContext, box->Tree()->viewport()->mapToGlobal(QPoint(x, y)));
    return false;
}

void CQkPropPageFacts::SetFocus(CColBox *box)
{
    Q_UNUSED(box);
    if (Owner()) {
        Owner()->SetActiveEditor(this, true, true, true);
        Owner()->RememberFocusPath();
    }
}

// ---------------------------------------------------------------- page operations

void CQkPropPageFacts::Reload()
{
    m_sortMode = SortChronological;
    RebuildList();
}

int CQkPropPageFacts::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    Q_UNUSED(sender);
    Q_UNUSED(object);
    if (!m_list || m_loading)
        return 1;
    if (hint == BroadcastHint::FontsChanged) {
        update();
        LoadDetails();
        return 1;
    }
    if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::RecordDisplayChanged)
        return 1;
    CDataNode *record = GetRecord();
    if (!record || record->IsDeleted()) {
        if (m_list->Tree()->RowCount() > 0) {
            m_list->Tree()->DeleteAllItems(true);
            m_entries.clear();
            LoadDetails();
        }
        return 1;
    }
    if (m_selfCommit)
        return 1;
    if (!IsListCurrent() || !GetSelectedEntry()) {
        RebuildKeepSelection(true, m_sortMode == SortChronological ? SortChronological : m_sortMode);
        return 1;
    }
    // A date edited in place may have changed the widest text.
    m_dateTextWidth = 0;
    const QFontMetrics fm(m_list->Tree()->font());
    for (const CExtFactRec &e : m_entries)
        m_dateTextWidth = std::max(m_dateTextWidth, fm.horizontalAdvance(CellText(e, 0)));
    SetColumnWidths();
    m_list->Tree()->viewport()->update();
    LoadDetails();
    return 1;
}

void CQkPropPageFacts::Activate()
{
    CQkPropPage::Activate();
    if (m_list)
        m_list->UpdateToolBarUI();
}

void CQkPropPageFacts::SetInitialFocus()
{
    if (m_list)
        m_list->Tree()->setFocus(Qt::OtherFocusReason);
}

void CQkPropPageFacts::FocusField(CDataNode *node)
{
    if (!node || !m_list)
        return;
    CDataNode *fact = node->GetAncestorAtLevel(1);
    if (!IsFactNode(fact) && node->GetOwnerRecord() && node->GetOwnerRecord() != GetRecord())
        fact = node->GetAncestorAtLevel(1);
    CTreeBoxItem *row = FindRow(fact);
    if (!row)
        return;
    SelectFacts({fact});
    CDataNode *child = node->GetAncestorAtLevel(2);
    int detail = -1;
    switch (child ? child->GetTypeId() : 0) {
    case kFtAddr: detail = DetAddress; break;
    case kFtAge: detail = DetAge; break;
    case kFtCaus: detail = DetCause; break;
    case kFtDate: detail = DetDate; break;
    case kFtNote: detail = DetNote; break;
    case kFtPlac: detail = DetPlace; break;
    case kFtPlace2: detail = DetPlace2; break;
    case kFtFamc:
        if (m_familyShown && m_familyLine) {
            m_familyLine->setCursorPosition(0);
            m_familyLine->setFocus(Qt::OtherFocusReason);
            Panel()->ScrollIntoView(m_familyLine);
            return;
        }
        break;
    default:
        if (!child && fact->GetFieldType()->IsAttribute())
            detail = DetValue;
        break;
    }
    if (detail >= 0 && m_details[detail] && m_details[detail]->isVisible()) {
        QWidget *edit = m_details[detail]->GetEditWnd();
        (edit ? edit : m_details[detail])->setFocus(Qt::OtherFocusReason);
        Panel()->ScrollIntoView(m_details[detail]);
    } else {
        m_list->Tree()->setFocus(Qt::OtherFocusReason);
    }
}

CPropGoBackRec *CQkPropPageFacts::CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex)
{
    auto *entry = new CPropGoBackFactRec(record, citation, tabIndex);
    UpdateGoBackRec(entry);
    return entry;
}

void CQkPropPageFacts::UpdateGoBackRec(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_list)
        return;
    CTreeBox *tree = m_list->Tree();
    const CExtFactRec *top = tree->TopIndex() > 0 ? EntryOf(tree->GetTopRow()) : nullptr;
    rec->m_topNode = top ? top->fact : nullptr;
    const CExtFactRec *caret = EntryOf(tree->Caret());
    rec->m_currentNode = caret ? caret->fact : nullptr;
    rec->m_viewValue = m_sortMode;
    rec->m_viewValue2 = Prefs::pdShowTimelineFacts ? 1 : 0;
    rec->m_nodes.RemoveAll();
    for (CDataNode *f : SelectedFacts())
        rec->m_nodes.Add(f);
    rec->m_hasNodeRefs = 1;
}

void CQkPropPageFacts::RestoreGoBackRec(CPropGoBackRec *entry)
{
    auto *rec = dynamic_cast<CPropGoBackFactRec *>(entry);
    if (!rec || !m_list)
        return;
    if ((rec->m_viewValue2 != 0) != Prefs::pdShowTimelineFacts) {
        Prefs::pdShowTimelineFacts = rec->m_viewValue2 != 0;
        RebuildKeepSelection(false, SortChronological);
    }
    if (rec->m_viewValue != SortChronological && rec->m_viewValue != m_sortMode) {
        m_sortMode = rec->m_viewValue;
        m_list->Tree()->sortTopRowsByRowComparison = true;
        m_list->Tree()->SortItems();
    }
    QList<CDataNode *> facts;
    for (int i = 0; i < rec->m_nodes.GetCount(); ++i)
        facts.append(rec->m_nodes[i]);
    if (rec->m_currentNode && facts.contains(rec->m_currentNode)) {
        facts.removeAll(rec->m_currentNode);
        facts.prepend(rec->m_currentNode);
    }
    SelectFacts(facts);
    if (CTreeBoxItem *top = FindRow(rec->m_topNode))
        m_list->Tree()->EnsureVisible(top);
}

// ---------------------------------------------------------------- commands

bool CQkPropPageFacts::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    CDataNode *record = GetRecord();
    const int selected = SelectedCount();
    const CExtFactRec *one = GetSelectedEntry();
    *checked = false;
    switch (commandId) {
    case CmdAddFact:
    case CmdMenu:
        *enabled = record != nullptr;
        return true;
    case CmdCopyFact:
    case CmdDeleteFact:
        *enabled = record && selected > 0;
        return true;
    case CmdPasteFact:
        *enabled = record && CDataNode::CanPasteFromClipboard(true);
        return true;
    case CmdWitnesses:
        *enabled = record && GetSelectedFact() != nullptr;
        return true;
    case CmdShowMedia:
        *enabled = record && selected > 0;
        return true;
    case CmdShowTimeline:
        *enabled = m_isIndividual;
        *checked = m_isIndividual && Prefs::pdShowTimelineFacts;
        return true;
    case CmdMoveUp:
    case CmdMoveDown: {
        *enabled = false;
        if (one) {
            CTreeBox *tree = m_list->Tree();
            CTreeBoxItem *row = tree->GetNextSelectedItem();
            CTreeBoxItem *other = commandId == CmdMoveUp ? tree->GetItemAtRow(row->displayIndex - 1)
                                                         : tree->GetItemAtRow(row->displayIndex + 1);
            if (other)
                *enabled = commandId == CmdMoveUp ? CanSwap(other, row, true) : CanSwap(row, other, true);
        }
        return true;
    }
    case CmdGoTo:
        *enabled = record && one && one->relationCode != kExtOwn;
        return true;
    default:
        return false;
    }
}

bool CQkPropPageFacts::OnCmdMsg(int commandId)
{
    switch (commandId) {
    case CmdAddFact:
        // The button's arrow and its face both offer the menu; Alt or a
        // person of many families goes to the dialog at once.
        if (m_isIndividual && !(QApplication::keyboardModifiers() & Qt::AltModifier)
            && static_cast<CIndRec *>(GetRecord())->CountSpouseFamilyLinks(true) <= 10) {
            QPoint at = m_list->mapToGlobal(QPoint(0, 0));
            if (CDlgToolBar *bar = m_list->ToolBar())
                if (QWidget *w = bar->widgetForAction(bar->ButtonAt(0)))
                    at = w->mapToGlobal(QPoint(0, w->height()));
            ShowFactMenu(MenuAdd, at);
        } else {
            AddFactCommand();
        }
        return true;
    case CmdCopyFact: CopyFacts(); return true;
    case CmdPasteFact: PasteFacts(); return true;
    case CmdDeleteFact: DeleteFacts(); return true;
    case CmdMoveUp: MoveSelected(true); return true;
    case CmdMoveDown: MoveSelected(false); return true;
    case CmdShowTimeline: ToggleTimeline(); return true;
    case CmdGoTo: GoToFact(); return true;
    case CmdWitnesses: ShowWitnessesCommand(); return true;
    case CmdShowMedia: ShowMediaCommand(); return true;
    case CmdMenu: {
        QPoint at = m_list->mapToGlobal(QPoint(0, 0));
        if (CDlgToolBar *bar = m_list->ToolBar())
            for (int i = 0; i < bar->ButtonCount(); ++i)
                if (QAction *a = bar->ButtonAt(i); a && a->data().toInt() == CmdMenu)
                    if (QWidget *w = bar->widgetForAction(a))
                        at = w->mapToGlobal(QPoint(0, w->height()));
        ShowFactMenu(MenuMenu, at);
        return true;
    }
    default:
        return false;
    }
}

void CQkPropPageFacts::AddFactCommand()
{
    CDataNode *record = GetRecord();
    if (!record)
        return;
    CommitEdits(true);
    CAddFactDlg dlg(this, m_isIndividual, m_isIndividual ? static_cast<CRecordNode *>(record) : nullptr, this);
    dlg.setObjectName(QStringLiteral("addFactDlg"));
    dlg.exec();
}

void CQkPropPageFacts::AddEntryFor(CDataNode *fact, bool familyFact)
{
    CExtFactRec e;
    e.fact = fact;
    e.relationCode = familyFact ? kExtFamily : kExtOwn;
    e.orderRank = fact->GetFieldType() ? fact->GetFieldType()->GetTimeframeRank() : 0;
    ++m_ownCount;
    AppendRow(e);
    SetColumnWidths();
}

void CQkPropPageFacts::FinishAdd(const QList<CDataNode *> &added)
{
    {
        QScopedValueRollback<bool> self(m_selfCommit, true);
        CDataNode::BroadcastAndCommit();
    }
    SelectFacts(added);
    if (m_list)
        m_list->Tree()->setFocus(Qt::OtherFocusReason);
}

CDataNode *CQkPropPageFacts::AddFactOfType(const CTypeNode *type, CFamRec *family)
{
    CDataNode *record = GetRecord();
    bool individualType = false, event = false;
    if (!record || !type || !type->GetFactClass(&individualType, &event))
        return nullptr;
    CDataNode *target = record;
    if (individualType) {
        if (!m_isIndividual)
            return nullptr;
    } else if (m_isIndividual) {
        if (!family)
            return nullptr;
        target = family;
    }
    CDataNode *fact = nullptr;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        fact = target->AddChild(type);
        if (fact && Prefs::enableAutoReorderEvents && target->IsRecord())
            PlaceNewFact(static_cast<CRecordNode *>(target), fact);
    }
    if (fact)
        AddEntryFor(fact, m_isIndividual && !individualType);
    FinishAdd(fact ? QList<CDataNode *>{fact} : QList<CDataNode *>{});
    return fact;
}

CDataNode *CQkPropPageFacts::AddFactWithOtherSpouse(const CTypeNode *type)
{
    auto *ind = dynamic_cast<CIndRec *>(GetRecord());
    if (!ind || !type)
        return nullptr;
    CNewFamDlg dialog(this);
    dialog.individual = ind;
    if (RunRecordDialog(&dialog) != QDialog::Accepted || !dialog.family || dialog.family->IsDeleted())
        return nullptr;
    return AddFactOfType(type, dialog.family);
}

void CQkPropPageFacts::AddFacts(CAddFactDlg *dlg, CRecordNode *family)
{
    CDataNode *record = GetRecord();
    if (!record || !dlg)
        return;
    QList<CDataNode *> added;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        for (CTypeNode *type : dlg->SelectedTypeNodes()) {
            bool individualType = false, event = false;
            if (!type || !type->GetFactClass(&individualType, &event))
                continue;
            CDataNode *target = record;
            if (individualType && !m_isIndividual)
                continue;
            if (!individualType && m_isIndividual)
                target = family;
            if (!target)
                continue;
            CDataNode *fact = target->AddChild(type);
            if (!fact)
                continue;
            if (Prefs::enableAutoReorderEvents && target->IsRecord())
                PlaceNewFact(static_cast<CRecordNode *>(target), fact);
            AddEntryFor(fact, m_isIndividual && !individualType);
            added.append(fact);
        }
    }
    FinishAdd(added);
}

void CQkPropPageFacts::CopyFacts()
{
    CDataNode *record = GetRecord();
    const QList<CDataNode *> facts = SelectedFacts();
    if (!record || facts.isEmpty())
        return;
    for (CTreeBoxItem *r = m_list->Tree()->GetNextSelectedItem(); r; r = m_list->Tree()->GetNextSelectedItem(r)) {
        const CExtFactRec *e = EntryOf(r);
        if (e && e->relationCode == kExtOwn)
            continue;
        if (record->GetTypeId() == TypeId::INDI)
            UtMessageBox(this, tr("Only individual facts marked with a blue dot may be copied in this context."));
        else if (record->GetTypeId() == TypeId::FAM)
            UtMessageBox(this, tr("Only family facts marked with a red dot may be copied in this context."));
        return;
    }
    if (!CDataNode::BeginClipboardCopy())
        return;
    for (CDataNode *f : facts)
        CDataNode::AddToClipboard(f);
    const bool text = CDataNode::PutClipboardText(facts);
    CDataNode::EndClipboardCopy();
    if (!text)
        UtMessageBox(this, tr("An error occurred while copying the data in text format."));
}

void CQkPropPageFacts::PasteFacts()
{
    CDataNode *record = GetRecord();
    if (!record || !CDataNode::CanPasteFromClipboard(true))
        return;
    CommitEdits(true);
    const int kind = record->GetTypeId() == TypeId::INDI ? 1 : record->GetTypeId() == TypeId::FAM ? 2 : 0;
    if (!kind)
        return;
    QString message;
    if (!CDataNode::CheckPasteTarget(record, &message, kind)) {
        UtMessageBox(this, tr("Cannot paste.  ") + message);
        return;
    }
    QList<CDataNode *> added;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode::PasteFromClipboard(record, &added, false);
        if (Prefs::enableAutoReorderEvents)
            static_cast<CRecordNode *>(record)->ReorderFacts();
    }
    for (CDataNode *f : added)
        if (!FindRow(f))
            AddEntryFor(f, false);
    FinishAdd(added);
}

void CQkPropPageFacts::DeleteFacts()
{
    const QList<CDataNode *> facts = SelectedFacts();
    if (facts.isEmpty() || !GetRecord()) {
        if (m_list)
            m_list->Tree()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString question = facts.size() == 1 ? tr("Delete selected event/attribute?")
                                               : tr("Delete selected events/attributes?");
    if (UtMessageBox(this, question, QString(), kMbOkCancel) != kIdOk) {
        m_list->Tree()->setFocus(Qt::OtherFocusReason);
        return;
    }
    {
        CUndoStep step(CUndoLog::kAutoStep);
        for (CDataNode *f : facts)
            if (CDataNode *parent = f->GetParent())
                parent->DeleteChild(f);
    }
    {
        QScopedValueRollback<bool> self(m_selfCommit, true);
        CDataNode::BroadcastAndCommit();
    }
    RebuildKeepSelection(true, SortChronological);
    m_list->Tree()->setFocus(Qt::OtherFocusReason);
}

bool CQkPropPageFacts::CanSwap(CTreeBoxItem *upper, CTreeBoxItem *lower, bool testOnly)
{
    const CExtFactRec *a = EntryOf(upper);
    const CExtFactRec *b = EntryOf(lower);
    if (!a || !b || !a->fact || !b->fact || a->relationCode != b->relationCode
        || (a->relationCode != kExtOwn && a->relationCode != kExtFamily)
        || a->fact->GetNextSibling() != b->fact)
        return false;
    // Only where Re-order would leave either order: one time frame, and both
    // undated or dated alike by the facts' one date comparison.
    const OrderCheck::DateOrderKey ka = OrderCheck::OrderKeyOf(a->fact);
    const OrderCheck::DateOrderKey kb = OrderCheck::OrderKeyOf(b->fact);
    if (ka.rank != kb.rank || !ka.date != !kb.date
        || (ka.date && OrderCheck::CompareDates(*ka.date, *kb.date) != 0))
        return false;
    if (testOnly)
        return true;
    CUndoStep step(CUndoLog::kAutoStep);
    return a->fact->MoveDown() == 1;
}

void CQkPropPageFacts::MoveSelected(bool up)
{
    CommitEdits(true);
    if (!GetSelectedEntry())
        return;
    CTreeBox *tree = m_list->Tree();
    CTreeBoxItem *row = tree->GetNextSelectedItem();
    CTreeBoxItem *other = tree->GetItemAtRow(row->displayIndex + (up ? -1 : 1));
    if (!other)
        return;
    CTreeBoxItem *upper = up ? other : row;
    CTreeBoxItem *lower = up ? row : other;
    const int lowerIndex = lower->displayIndex;
    if (!CanSwap(upper, lower, false))
        return;
    m_list->MoveRowUp(lowerIndex);
    {
        QScopedValueRollback<bool> self(m_selfCommit, true);
        CDataNode::BroadcastAndCommit();
    }
    tree->viewport()->update();
    m_list->UpdateToolBarUI();
}

void CQkPropPageFacts::ToggleTimeline()
{
    CommitEdits(true);
    Prefs::pdShowTimelineFacts = !Prefs::pdShowTimelineFacts;
    RebuildKeepSelection(true, m_sortMode);
    m_list->UpdateToolBarUI();
}

bool CQkPropPageFacts::TimelineFactsCommand()
{
    CDataNode *record = GetRecord();
    if (!record)
        return false;
    CommitEdits(true);
    CTimelineFactsDlg dialog(this);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    if (!dynamic_cast<CIndRec *>(record)) {
        if (!Prefs::pdShowTimelineFacts)
            return false;
    } else if (!Prefs::pdShowTimelineFacts) {
        if (UtMessageBox(this, tr("Display Timeline Facts?"), QString(), kMbOkCancel) != kIdOk)
            return false;
        Prefs::pdShowTimelineFacts = true;
    }
    RebuildKeepSelection(true, SortChronological);
    m_list->UpdateToolBarUI();
    return true;
}

void CQkPropPageFacts::ToggleFactFlag(int flag)
{
    CommitEdits(true);
    const CExtFactRec *e = GetSelectedEntry();
    if (!e || !IsFactNode(e->fact) || flag < 0 || flag > 3)
        return;
    CDataNode *fact = e->fact;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *flags = fact->FindChild(kFtFlags);
        if (!flags)
            flags = fact->AddChildOfType(kFtFlags);
        if (flags) {
            if (CDataNode *existing = flags->FindChild(kFtFlagFirst + flag)) {
                flags->DeleteChild(existing);
                bool empty = true;
                for (CDataNode *c = flags->GetFirstChild(); c; c = c->GetNextSibling())
                    if (!c->IsDeleted())
                        empty = false;
                if (empty)
                    fact->DeleteChild(flags);
            } else {
                flags->AddChildOfType(kFtFlagFirst + flag);
            }
        }
    }
    CDataNode::BroadcastAndCommit();
    m_list->Tree()->viewport()->update();
}

void CQkPropPageFacts::GoToFact()
{
    const CExtFactRec *e = GetSelectedEntry();
    if (!e || !e->fact || e->relationCode == kExtOwn || !Owner())
        return;
    CommitEdits(true);
    bool secondFirst = e->secondValue != 0;
    if (e->relationCode == kExtFamily) {
        auto *fam = dynamic_cast<CFamRec *>(e->fact->GetOwnerRecord());
        if (!fam)
            return;
        CIndRec *h = nullptr, *w = nullptr;
        fam->GetPartners(&h, &w);
        if (h == GetRecord()) {
            if (!w)
                return;
            secondFirst = true;
        } else if (w == GetRecord()) {
            if (!h)
                return;
            secondFirst = false;
        }
    }
    CDataNode *fact = e->fact;
    Owner()->ShowField(fact, false, secondFirst);
}

std::vector<const CTypeNode *> CQkPropPageFacts::CollectMenuFactTypes() const
{
    std::vector<const CTypeNode *> out;
    std::vector<int> kinds;
    if (m_isIndividual)
        kinds.push_back(0);
    kinds.push_back(1);
    for (int kind : kinds) {
        const CTypeNode *recordType = GetRecordTypeNode(kind);
        for (const CTypeNode *t = recordType ? recordType->FirstChildType() : nullptr; t; t = t->NextSibling()) {
            if (!t->IsFact() || t->TypeId() == kFtEven || t->TypeId() == kFtFamAttr || t->TypeId() == kFtFact)
                continue;
            const CFactType *ft = t->FactType();
            if (!ft || !ft->BoundTypeNode() || ft->IsHidden() || !ft->IsFastAdd())
                continue;
            out.push_back(t);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const CTypeNode *a, const CTypeNode *b) {
        return a->FactType()->TimeFrame() < b->FactType()->TimeFrame();
    });
    return out;
}

bool CQkPropPageFacts::BuildFactMenu(QMenu *menu, int variant, std::vector<std::pair<int, const CTypeNode *>> *addItems,
                                     std::vector<CFamRec *> *addFamilies)
{
    CDataNode *record = GetRecord();
    if (!record || !menu)
        return false;
    auto add = [menu](QMenu *to, int id, const QString &text, bool enabled) {
        QAction *a = to->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        return a;
    };
    const int selected = SelectedCount();
    const CExtFactRec *one = GetSelectedEntry();
    if (one && one->fact && variant != MenuAdd) {
        QMenu *flagsMenu = menu->addMenu(tr("Fact Flags"));
        bool flags[4];
        GetFactFlags(one->fact, flags);
        const char *names[] = {"Private", "Preferred", "Tentative", "Rejected"};
        for (int i = 0; i < 4; ++i) {
            QAction *a = add(flagsMenu, ItemPrivate + i, tr(names[i]), true);
            a->setCheckable(true);
            a->setChecked(flags[i]);
        }
        menu->addSeparator();
    }
    if (variant == MenuAdd) {
        const std::vector<const CTypeNode *> types = CollectMenuFactTypes();
        if (types.empty())
            return false;
        auto *ind = dynamic_cast<CIndRec *>(record);
        if (ind && ind->CountSpouseFamilyLinks(true) > 10)
            return false;
        int id = ItemFirstAdd;
        for (const CTypeNode *t : types) {
            bool individualType = false, event = false;
            t->GetFactClass(&individualType, &event);
            const QString label = tr("Add %1").arg(t->GetDisplayName());
            if (!ind || individualType) {
                if (addItems)
                    addItems->push_back({id, t});
                if (addFamilies)
                    addFamilies->push_back(nullptr);
                add(menu, id++, label, true);
                continue;
            }
            QMenu *sub = menu->addMenu(label);
            const QList<CFamRec *> families = ind->GetSpouseFamilies();
            for (CFamRec *fam : families) {
                CIndRec *spouse = ind->GetSpouseInFamily(fam);
                const QString name = spouse ? spouse->GetDisplayName(DisplayNameOptions()) : tr("Unknown Spouse");
                if (addItems)
                    addItems->push_back({id, t});
                if (addFamilies)
                    addFamilies->push_back(fam);
                add(sub, id++, tr("with %1").arg(name), true);
            }
            if (!families.isEmpty())
                sub->addSeparator();
            // A new family for the fact: the new-family dialog makes it.
            QAction *other = add(sub, id++, tr("Other spouse..."), true);
            other->setObjectName(QStringLiteral("otherSpouse"));
            if (addItems)
                addItems->push_back({other->data().toInt(), t});
            if (addFamilies)
                addFamilies->push_back(nullptr);
        }
        menu->addSeparator();
        add(menu, id, tr("More Fact Types..."), true)->setObjectName(QStringLiteral("moreFactTypes"));
        if (addItems)
            addItems->push_back({id, nullptr});
        if (addFamilies)
            addFamilies->push_back(nullptr);
        return true;
    }
    // The items show the pictures of the buttons that do the same: the
    // list's tool bar, and the box's Show Sources.
    auto iconOf = [this](int commandId) {
        if (CDlgToolBar *bar = m_list ? m_list->ToolBar() : nullptr)
            for (int i = 0; i < bar->ButtonCount(); ++i)
                if (QAction *a = bar->ButtonAt(i); a && !a->isSeparator() && a->data().toInt() == commandId)
                    return a->icon();
        if (CPropertyDlg *owner = Owner(); owner && owner->ToolBar())
            for (QAction *a : owner->ToolBar()->actions())
                if (a->data().toInt() == commandId || a->objectName() == QString::number(commandId))
                    return a->icon();
        return QIcon();
    };
    const bool single = selected == 1;
    add(menu, ItemShowWitnesses, tr("Show Witnesses..."), single && GetSelectedFact() != nullptr)
        ->setIcon(iconOf(CmdWitnesses));
    add(menu, ItemShowMedia, tr("Show Media"), single && GetSelectedFact() != nullptr)->setIcon(iconOf(CmdShowMedia));
    add(menu, ItemShowSources, tr("Show Sources"), single && GetSelectedFact() != nullptr)
        ->setIcon(iconOf(CPropertyDlg::CmdShowSources));
    menu->addSeparator();
    add(menu, ItemCopy, tr("Copy"), selected > 0)->setIcon(iconOf(CmdCopyFact));
    add(menu, ItemGoTo, tr("Go To"), single && one && one->relationCode != kExtOwn)->setIcon(iconOf(CmdGoTo));
    menu->addSeparator();
    add(menu, ItemDelete, tr("Delete Fact"), selected > 0)->setIcon(iconOf(CmdDeleteFact));
    if (variant == MenuMenu) {
        menu->addSeparator();
        add(menu, ItemTimelineFacts, tr("Timeline Facts..."), dynamic_cast<CIndRec *>(GetRecord()) != nullptr);
    }
    return true;
}

void CQkPropPageFacts::ShowFactMenu(int variant, const QPoint &globalPos)
{
    if (!GetRecord())
        return;
    CommitEdits(true);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("factsMenu"));
    std::vector<std::pair<int, const CTypeNode *>> addItems;
    std::vector<CFamRec *> addFamilies;
    if (!BuildFactMenu(&menu, variant, &addItems, &addFamilies)) {
        if (variant == MenuAdd)
            AddFactCommand();
        return;
    }
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, globalPos);
    if (chosen < 1)
        return;
    if (chosen >= ItemFirstAdd) {
        for (size_t i = 0; i < addItems.size(); ++i) {
            if (addItems[i].first != chosen)
                continue;
            if (!addItems[i].second) {
                if (i + 1 == addItems.size())
                    AddFactCommand();   // More Fact Types...
                return;
            }
            bool individualType = false, event = false;
            addItems[i].second->GetFactClass(&individualType, &event);
            if (m_isIndividual && !individualType && !addFamilies[i])
                AddFactWithOtherSpouse(addItems[i].second);   // Other spouse...
            else
                AddFactOfType(addItems[i].second, addFamilies[i]);
            return;
        }
        return;
    }
    switch (chosen) {
    case ItemCopy: CopyFacts(); break;
    case ItemGoTo: GoToFact(); break;
    case ItemShowWitnesses: ShowWitnessesCommand(); break;
    case ItemShowMedia: ShowMediaCommand(); break;
    case ItemShowSources:
        // The box's citations panel, on the fact.
        if (CDataNode *fact = GetSelectedFact(); fact && Owner()) {
            if (!Owner()->SidePanel())
                Owner()->ToggleSidePanel();
            if (CPropBoxSidePanel *panel = Owner()->SidePanel())
                panel->SetCurrentField(Owner()->GetRecord(), fact, nullptr, true, false);
        }
        break;
    case ItemDelete: DeleteFacts(); break;
    case ItemTimelineFacts: TimelineFactsCommand(); break;
    case ItemPrivate:
    case ItemPreferred:
    case ItemTentative:
    case ItemRejected: ToggleFactFlag(chosen - ItemPrivate); break;
    default: break;
    }
}

// ---------------------------------------------------------------- details

bool CQkPropPageFacts::IsDetailShown(int detail) const
{
    return detail >= 0 && detail < DetCount && m_details[detail] && m_details[detail]->isVisibleTo(this);
}

void CQkPropPageFacts::ShowDetail(int detail, bool show)
{
    m_shown[detail] = show;
    if (m_details[detail])
        m_details[detail]->setVisible(show);
    if (m_labels[detail])
        m_labels[detail]->setVisible(show);
}

CDataNode *CQkPropPageFacts::DetailTarget(int detail, CDataNode *fact, int kind, bool create)
{
    if (!fact)
        return nullptr;
    const int t = fact->GetTypeId();
    int childType = 0;
    CDataNode *parent = fact;
    switch (detail) {
    case DetValue:
        if (t == kFtResi)
            childType = kFtPlac;
        else
            return fact;
        break;
    case DetDate: childType = kFtDate; break;
    case DetPlace: childType = kFtPlac; break;
    case DetAddress: childType = kFtAddr; break;
    case DetCause: childType = kFtCaus; break;
    case DetPlace2: childType = kFtPlace2; break;
    case DetNote: childType = kFtNote; break;
    case DetAge: {
        childType = kFtAge;
        if (kind == kExtFamily) {
            auto *ind = dynamic_cast<CIndRec *>(GetRecord());
            const int role = ind ? ind->GetRoleInOwnerFamily(fact) : 0;
            if (!role)
                return nullptr;
            parent = fact->FindChild(role);
            if (!parent && create)
                parent = fact->AddChildOfType(role);
            if (!parent)
                return nullptr;
        } else if (kind != kExtOwn) {
            return nullptr;
        }
        break;
    }
    default:
        return nullptr;
    }
    CDataNode *node = parent->FindChild(childType);
    if (!node && create)
        node = parent->AddChildOfType(childType);
    return node;
}

void CQkPropPageFacts::LoadDetail(int detail, CDataNode *fact, int kind)
{
    CDataCtl *ctl = m_details[detail];
    if (!ctl)
        return;
    CDataNode *node = fact ? DetailTarget(detail, fact, kind, false) : nullptr;
    ctl->SetNode(node);
    if (node)
        node->LoadEditor(ctl, false, false);
    else
        ctl->Clear();
    ctl->ClearModified();
    ctl->SetReadOnly(fact == nullptr);
}

void CQkPropPageFacts::LoadDetails()
{
    if (!m_list || !m_factLabel)
        return;
    QScopedValueRollback<bool> loading(m_loading, true);
    int kind = 0;
    CDataNode *roleLink = nullptr;
    CDataNode *fact = GetSelectedFact(&kind, &roleLink);
    const CExtFactRec *entry = GetSelectedEntry();
    m_sentenceModified = false;
    if (m_sentence)
        m_sentence->SetOwnLook(fact && (roleLink ? roleLink : fact)->FindChild(TypeId::Sentence));
    if (!fact) {
        m_factLabel->clear();
        m_typeLine->clear();
        ShowDetail(DetValue, false);
        ShowDetail(DetCause, false);
        ShowDetail(DetPlace2, false);
        for (int d : {int(DetDate), int(DetAge), int(DetPlace), int(DetAddress), int(DetNote)}) {
            ShowDetail(d, true);
            LoadDetail(d, nullptr, 0);
        }
        LoadFamilyLine(nullptr, false);
        ShowSortDate(nullptr);
        LayoutBlocks();
        UpdateSentence();
        if (m_list)
            m_list->UpdateToolBarUI();
        return;
    }
    const int t = fact->GetTypeId();
    const CTypeNode *type = fact->GetFieldType();
    const CFactType *ft = type ? type->FactType() : nullptr;
    const bool hasCause = t == kFtDeat || t == kFtDiv || t == kFtEven || t == kFtReti;
    const bool toPlace = t == kFtEmig;
    const bool fromPlace = t == kFtImmi;
    ShowDetail(DetCause, hasCause);
    ShowDetail(DetPlace2, toPlace || fromPlace);
    if (m_place2Label)
        m_place2Label->setText(toPlace ? tr("To:") : tr("From:"));

    // The fact line.
    if (type && type->IsAttribute()) {
        m_factLabel->setText(fact->GetFieldLabel() + u':');
        m_typeLine->clear();
        ShowDetail(DetValue, kind == kExtOwn || kind == kExtFamily);
        LoadDetail(DetValue, fact, kind);
    } else {
        QString text = kind == kExtOwn ? fact->GetFieldLabel() : (entry ? entry->GetSummaryText(GetRecord()) : QString());
        text.replace(u'\n', u' ');
        m_factLabel->setText(text);
        QString typeText;
        if (t == kFtEven)
            typeText = FactChildText(fact, kFtType);
        else
            typeText = type ? type->GetDisplayName() : QString();
        m_typeLine->setText(typeText == text ? QString() : typeText);
        ShowDetail(DetValue, false);
    }
    for (int d : {int(DetDate), int(DetPlace), int(DetAddress), int(DetCause), int(DetPlace2), int(DetNote)})
        LoadDetail(d, fact, kind);
    // Rows the fact type leaves out, unless the fact has that field.
    auto wanted = [&](quint32 flag, int child) {
        return !ft || ft->IsFieldRequired(flag) || fact->HasNonEmptyChild(child);
    };
    ShowDetail(DetDate, wanted(kFactFieldDate, kFtDate));
    ShowDetail(DetPlace, wanted(kFactFieldPlace, kFtPlac));
    ShowDetail(DetAddress, wanted(kFactFieldAddress, kFtAddr));
    ShowDetail(DetNote, wanted(kFactFieldNote, kFtNote));
    const bool ageRow = m_isIndividual && (kind == kExtOwn || kind == kExtFamily)
                        && (!ft || ft->IsFieldRequired(kFactFieldAge) || DetailTarget(DetAge, fact, kind, false));
    ShowDetail(DetAge, ageRow);
    if (m_labels[DetAge])
        m_labels[DetAge]->setEnabled(t != kFtBirt);
    LoadDetail(DetAge, ageRow ? fact : nullptr, kind);
    // Relatives' facts are shown, not edited here.
    const bool editable = kind == kExtOwn || kind == kExtFamily;
    for (CDataCtl *ctl : m_details)
        if (ctl)
            ctl->SetReadOnly(!editable);
    LoadFamilyLine(t == kFtAdop ? fact : nullptr, editable);
    ShowSortDate(fact);
    LayoutBlocks();
    if (!m_sentence || !m_sentence->Edit()->hasFocus())
        UpdateSentence();
    m_list->UpdateToolBarUI();
}

void CQkPropPageFacts::LoadFamilyLine(CDataNode *fact, bool editable)
{
    const bool show = fact != nullptr;
    if (show != m_familyShown) {
        m_familyShown = show;
        for (QWidget *w : {static_cast<QWidget *>(m_familyLabel), static_cast<QWidget *>(m_familyLine),
                           static_cast<QWidget *>(m_familyButton), static_cast<QWidget *>(m_byLabel),
                           static_cast<QWidget *>(m_byCtl)})
            if (w)
                w->setVisible(show);
    }
    auto *link = fact ? dynamic_cast<CAssocNode *>(fact->FindChild(kFtFamc)) : nullptr;
    CRecordNode *family = link ? link->GetLinkedRecord() : nullptr;
    QString text;
    if (family)
        family->GetDisplayText(text);
    if (m_familyLine) {
        m_familyLine->setText(text);
        m_familyLine->setCursorPosition(0);
    }
    // "<<" replaces or clears a linked family; the first link is made in the
    // All tab (the adoption's "Link to Existing Family Record"). "by:" lives
    // under the link too.
    if (m_familyButton)
        m_familyButton->setEnabled(show && editable && family);
    if (m_byCtl) {
        CDataNode *by = family ? link->FindChild(kFtAdop) : nullptr;
        m_byCtl->SetNode(by);
        if (by)
            by->LoadEditor(m_byCtl, false, false);
        else
            m_byCtl->Clear();
        m_byCtl->ClearModified();
        m_byCtl->SetReadOnly(!(show && editable && family));
        m_byCtl->setEnabled(show && family);
    }
    if (m_byLabel)
        m_byLabel->setEnabled(show && family);
}

void CQkPropPageFacts::ShowSortDate(CDataNode *fact)
{
    if (!m_sortDate)
        return;
    QString text;
    if (const auto *sort = fact ? dynamic_cast<const CDateNode *>(fact->FindChild(kFtSortDate)) : nullptr;
        sort && !sort->IsEmpty())
        sort->GetDisplayText(text);
    m_sortDate->setText(text.isEmpty() ? QString()
                                       : QStringLiteral("<a href=\"#sort\">%1</a>")
                                             .arg(tr("(sort: %1)").arg(text).toHtmlEscaped()));
    m_sortDate->setVisible(!text.isEmpty());
}

void CQkPropPageFacts::OnPanelCommand(int commandId)
{
    if (commandId == CQkScrollablePanel::kCommandChooseFamily)
        ChooseFamily();
}

void CQkPropPageFacts::ChooseFamily()
{
    int kind = 0;
    CDataNode *fact = GetSelectedFact(&kind);
    if (!GetRecord() || !fact || fact->GetTypeId() != kFtAdop || (kind != kExtOwn && kind != kExtFamily))
        return;
    auto *link = dynamic_cast<CAssocNode *>(fact->FindChild(kFtFamc));
    CRecordNode *current = link ? link->GetLinkedRecord() : nullptr;
    if (current) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("chooseFamilyMenu"));
        menu.addAction(tr("Replace current selection..."))->setData(int(FamilyReplace));
        menu.addAction(tr("Clear current selection"))->setData(int(FamilyClear));
        const int chosen = GetPropBoxHost().TrackPopupMenuWithData(
            &menu, m_familyButton->mapToGlobal(m_familyButton->rect().bottomLeft()));
        if (chosen == FamilyClear) {
            SetAdoptionFamily(nullptr);
            return;
        }
        if (chosen != FamilyReplace)
            return;
    }
    CDataNode *root = CDataNode::GetRecordRoot(kFamilyRecordKind);
    if (!root)
        return;
    CRecSelDlg dialog(this);
    dialog.m_pListRoot = root;
    dialog.m_nRecordKind = kFamilyRecordKind;
    dialog.SetInitialRecord(current);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    auto *family = dynamic_cast<CFamRec *>(dialog.m_pResult);
    if (family && !family->IsDeleted() && family != current)
        SetAdoptionFamily(family);
}

bool CQkPropPageFacts::SetAdoptionFamily(CFamRec *family)
{
    CDataNode *fact = GetSelectedFact();
    if (!GetRecord() || !fact || fact->GetTypeId() != kFtAdop)
        return false;
    bool done = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *link = fact->FindChild(kFtFamc);
        if (!family) {
            done = link && fact->DeleteChild(link);
        } else {
            if (!link)
                link = fact->AddChildOfType(kFtFamc);
            auto *assoc = dynamic_cast<CAssocNode *>(link);
            done = assoc && assoc->LinkToRecord(family) == 1;
        }
    }
    CDataNode::BroadcastAndCommit();
    LoadDetails();
    return done;
}

void CQkPropPageFacts::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    Q_UNUSED(newFocus);
    Q_UNUSED(applyNow);
    if (m_loading || !ctl || ctl->IsReadOnly())
        return;
    int kind = 0;
    CDataNode *fact = GetSelectedFact(&kind);
    if (!GetRecord() || !fact)
        return;
    if (ctl == m_byCtl) {
        // Who adopted: under the family link, only while a family is linked.
        auto *link = dynamic_cast<CAssocNode *>(fact->FindChild(kFtFamc));
        if (!link || link->IsEmpty())
            return;
        {
            CUndoStep step(CUndoLog::kAutoStep);
            CDataNode *by = link->FindChild(kFtAdop);
            if (by) {
                by->LoadEditor(ctl, !nodeChanged, false);
            } else if (nodeChanged) {
                ctl->Clear();
            } else if (!ctl->IsEmpty() && (by = link->AddChildOfType(kFtAdop))) {
                ctl->SetNode(by);
                by->LoadEditor(ctl, true, false);
            }
        }
        CDataNode::BroadcastAndCommit();
        return;
    }
    int detail = -1;
    for (int d = 0; d < DetCount; ++d)
        if (m_details[d] == ctl)
            detail = d;
    if (detail < 0)
        return;
    bool dateChanged = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *node = DetailTarget(detail, fact, kind, false);
        if (node) {
            if (nodeChanged) {
                node->LoadEditor(ctl, false, false);
            } else {
                QString before;
                node->GetText(before);
                node->LoadEditor(ctl, true, false);
                QString after;
                node->GetText(after);
                dateChanged = detail == DetDate && before != after;
            }
        } else if (nodeChanged) {
            ctl->Clear();
        } else if (!ctl->IsEmpty()) {
            node = DetailTarget(detail, fact, kind, true);
            if (node) {
                ctl->SetNode(node);
                node->LoadEditor(ctl, true, false);
                dateChanged = detail == DetDate;
            }
        }
        if (dateChanged && Prefs::enableAutoReorderEvents) {
            if (kind != kExtOwn && kind != kExtFamily)
                if (CRecordNode *owner = fact->GetOwnerRecord())
                    owner->ReorderFacts();
            static_cast<CRecordNode *>(GetRecord())->ReorderFacts();
        }
    }
    CDataNode::BroadcastAndCommit();
}

bool CQkPropPageFacts::OnCtlKey(CDataCtl *ctl, int key)
{
    if (key == KeyEscape) {
        int kind = 0;
        CDataNode *fact = GetSelectedFact(&kind);
        for (int d = 0; d < DetCount; ++d)
            if (m_details[d] == ctl)
                LoadDetail(d, fact, kind);
        return true;
    }
    return CQkPropPage::OnCtlKey(ctl, key);
}

void CQkPropPageFacts::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    Q_UNUSED(ctl);
    *record = nullptr;
    *factType = nullptr;
    const CExtFactRec *e = GetSelectedEntry();
    if (!e || !e->fact)
        return;
    *record = e->relationCode == kExtOwn || e->relationCode == kExtFamily ? GetRecord() : e->fact->GetOwnerRecord();
    *factType = e->fact->GetFieldType();
}

void CQkPropPageFacts::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = nullptr;
    *typeId = 0;
    *subTypeId = 0;
    CDataNode *fact = GetSelectedFact();
    if (!fact)
        return;
    if (ctl == m_details[DetDate]) {
        *node = fact;
        *typeId = kFtDate;
    } else if (ctl == m_details[DetNote]) {
        *node = fact;
        *typeId = kFtNote;
    } else if (ctl && ctl->GetNode()) {
        *node = ctl->GetNode();
    }
}

void CQkPropPageFacts::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = nullptr;
    *path = nullptr;
    const CExtFactRec *caret = m_list ? EntryOf(m_list->Tree()->Caret()) : nullptr;
    *node = caret && m_list->Tree()->Caret()->selected ? caret->fact : nullptr;
}

void CQkPropPageFacts::EndEdit()
{
    CDataCtl *active = GetActiveControl();
    for (CDataCtl *ctl : m_details)
        if (ctl && ctl == active && ctl->isVisible() && !ctl->IsReadOnly())
            OnCtlCommit(ctl, nullptr, true, false);
}

// ---------------------------------------------------------------- the sentence line

CDataNode *CQkPropPageFacts::SentenceOwner() const
{
    CDataNode *roleLink = nullptr;
    CDataNode *fact = GetSelectedFact(nullptr, &roleLink);
    return roleLink ? roleLink : fact;
}

void CQkPropPageFacts::UpdateSentence()
{
    if (!m_sentence)
        return;
    const CExtFactRec *e = GetSelectedEntry();
    CDataNode *record = GetRecord();
    if (!record || !e || !e->fact) {
        m_sentence->SetText(QString());
        m_sentence->EnableAll(false);
        if (m_sentenceLabel)
            m_sentenceLabel->setEnabled(false);
        return;
    }
    CDataNode *fact = e->fact;
    CDataNode *roleLink = GetRoleLink(*e);
    // Whom the sentence tells about: the person for own, family and
    // witnessed facts; a family's first partner for its own facts; the
    // relative for a timeline fact.
    const CIndRec *subject = nullptr;
    const int kind = e->relationCode;
    if (auto *person = dynamic_cast<const CIndRec *>(record)) {
        if (kind == kExtOwn || kind == kExtFamily || kind == kExtWitnessed)
            subject = person;
    } else if (auto *family = dynamic_cast<const CFamRec *>(record)) {
        if (kind == kExtOwn || kind == kExtFamily)
            subject = family->GetPartner1() ? family->GetPartner1() : family->GetPartner2();
    }
    if (!subject && kind != kExtOwn && kind != kExtFamily && kind != kExtWitnessed) {
        CIndRec *first = nullptr, *second = nullptr;
        e->GetRelatedPair(&first, &second);
        subject = first;
    }
    bool enable = true;
    QString text;
    if (subject && roleLink && IsSentenceExcluded(roleLink)) {
        text = tr("Sentence Excluded from Narrative Reports");
        enable = false;
    } else if (subject && roleLink && [&] {
                   int links = 0;
                   for (CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling())
                       if (!c->IsDeleted() && c->GetTypeId() == kFtWitness && c->GetLinkedRecord() == subject)
                           ++links;
                   return links > 1;
               }()) {
        text = tr("Multiple roles & sentences - see Witnesses Window");
        enable = false;
    } else if (subject && !roleLink && IsSentenceExcluded(fact)) {
        text = tr("Sentence Excluded from Narrative Reports");
        enable = false;
    } else if (subject) {
        // In the program's display language; a pack whose script does not
        // load cannot word it.
        if (!LangCurrentFactSentence(roleLink ? roleLink : fact, subject, &text)) {
            text = tr("(language pack error)");
            m_sentence->EnableAll(false);
            m_sentence->SetText(text);
            if (m_sentenceLabel)
                m_sentenceLabel->setEnabled(true);
            return;
        }
    } else {
        text = FactSentenceTemplate(roleLink ? roleLink : fact, true);
    }
    // Line breaks show as pilcrows on the one-paragraph line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QChar(0x00B6));
    m_sentence->EnableAll(true);
    m_sentence->SetText(text);
    m_sentence->Edit()->setEnabled(enable);
    if (m_sentenceLabel)
        m_sentenceLabel->setEnabled(true);
}

void CQkPropPageFacts::OnSentenceBeginEdit(CQkEditSentence *ctl)
{
    CDataNode *owner = SentenceOwner();
    if (!owner)
        return;
    Panel()->ensureWidgetVisible(ctl);
    // The user edits the template, not the sentence made from it.
    ctl->SetText(FactSentenceTemplate(owner, true));
    m_sentenceModified = false;
}

void CQkPropPageFacts::OnSentenceChanged(CQkEditSentence *ctl)
{
    ctl->SetOwnLook(true);
    m_sentenceModified = true;
}

void CQkPropPageFacts::OnSentenceCommit(CQkEditSentence *)
{
    CommitSentence();
}

void CQkPropPageFacts::CommitSentence()
{
    if (!m_sentenceModified || !m_sentence)
        return;
    m_sentenceModified = false;
    CDataNode *owner = SentenceOwner();
    if (!owner || !GetRecord())
        return;
    QString text = m_sentence->Text();
    text.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0x00B6), u' ');
    text = text.trimmed();
    const bool own = !text.isEmpty() && text != FactSentenceTemplate(owner, false);
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *field = owner->FindChild(TypeId::Sentence);
        if (own) {
            if (!field)
                field = owner->AddChildOfType(TypeId::Sentence);
            if (field) {
                QString old;
                field->GetText(old);
                if (old != text)
                    field->SetTextValue(text);
            }
        } else if (field) {
            owner->DeleteChild(field);
        }
    }
    {
        QScopedValueRollback<bool> self(m_selfCommit, true);
        CDataNode::BroadcastAndCommit();
    }
    m_sentence->SetOwnLook(own);
    UpdateSentence();
}

void CQkPropPageFacts::OnSentenceCommand(int item)
{
    if (!m_sentence)
        return;
    if (item == SentenceEdit) {
        m_sentence->Edit()->setEnabled(true);
        m_sentence->Edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    CDataNode *owner = SentenceOwner();
    if (!owner || (item != SentenceExclude && item != SentenceReset))
        return;
    m_sentenceModified = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *field = owner->FindChild(TypeId::Sentence);
        if (item == SentenceExclude) {
            if (!field)
                field = owner->AddChildOfType(TypeId::Sentence);
            if (field)
                field->SetTextValue(QString::fromUtf16(kExcludedSentence));
        } else {
            m_sentence->SetText(QString());
            if (field)
                owner->DeleteChild(field);
        }
    }
    {
        QScopedValueRollback<bool> self(m_selfCommit, true);
        CDataNode::BroadcastAndCommit();
    }
    m_sentence->SetOwnLook(item == SentenceExclude);
    UpdateSentence();
    if (m_details[DetNote] && m_details[DetNote]->isVisible())
        m_details[DetNote]->setFocus(Qt::OtherFocusReason);
    else
        m_list->Tree()->setFocus(Qt::OtherFocusReason);
}

void CQkPropPageFacts::OnSentenceButton(CQkEditSentence *)
{
    ShowSentenceMenu();
}

void CQkPropPageFacts::ShowSentenceMenu()
{
    if (!m_sentence || QDateTime::currentMSecsSinceEpoch() - m_sentence->lastMenuTime < 500)
        return;
    CDataNode *owner = SentenceOwner();
    if (!owner)
        return;
    // A half-typed sentence is stored before the menu acts on it.
    CommitSentence();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("sentenceMenu"));
    const struct { int item; const char *text; } kItems[] = {
        {SentenceEdit, QT_TR_NOOP("Edit Sentence")},
        {SentenceExclude, QT_TR_NOOP("Exclude Sentence")},
        {SentenceReset, QT_TR_NOOP("Reset Sentence")},
    };
    for (const auto &i : kItems) {
        QAction *a = menu.addAction(tr(i.text));
        a->setData(i.item);
        if (i.item == SentenceReset)
            a->setEnabled(owner->FindChild(TypeId::Sentence) != nullptr);
    }
    const QPoint at = m_sentence->mapToGlobal(QPoint(m_sentence->width(), m_sentence->height()))
                      - QPoint(menu.sizeHint().width(), 0);
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    m_sentence->lastMenuTime = QDateTime::currentMSecsSinceEpoch();
    if (chosen > 0)
        OnSentenceCommand(chosen);
}
