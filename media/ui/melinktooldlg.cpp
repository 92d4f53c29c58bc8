#include "media/ui/melinktooldlg.h"
#include "model/schema/schematypeids.h"

#include "core/ui/messageservice.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/melistpane.h"
#include "media/ui/mediawnd.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "recordlists/ui/closerelsdlg.h"
#include "recordlists/ui/taggrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Record kinds of the selector entries.
constexpr int kLinkToolKinds[4] = {0, 1, 3, 8};

} // namespace

CMeLinkToolDlg::CMeLinkToolDlg(CMediaWnd *wnd, QWidget *parent) : QWidget(parent), m_wnd(wnd)
{
    setObjectName(QStringLiteral("773"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    m_selectorLabel = new QLabel(QStringLiteral("Selector:"), this);
    m_selectorLabel->setObjectName(QStringLiteral("2766"));
    m_selector = new QComboBox(this);
    m_selector->setObjectName(QStringLiteral("2764"));
    m_selector->addItems({QStringLiteral("Individuals"), QStringLiteral("Families"), QStringLiteral("Source Records"),
                          QStringLiteral("Places"), QStringLiteral("Named Lists")});
    row->addWidget(m_selectorLabel);
    row->addWidget(m_selector, 1);
    layout->addLayout(row);
    m_lists = new QStackedWidget(this);
    m_lists->setObjectName(QStringLiteral("1021"));
    layout->addWidget(m_lists, 1);
    m_frameButton = new QPushButton(QStringLiteral("Add Frame Link >>"), this);
    m_frameButton->setObjectName(QStringLiteral("2762"));
    m_frameButton->setCheckable(true);
    m_simpleButton = new QPushButton(QStringLiteral("Add Simple Link >>"), this);
    m_simpleButton->setObjectName(QStringLiteral("2763"));
    layout->addWidget(m_frameButton);
    layout->addWidget(m_simpleButton);
    m_unavailable = new QLabel(QStringLiteral("The Media Link Tool is only available when you are viewing a picture or "
                                              "other media item in the Display Pane."),
                               this);
    m_unavailable->setObjectName(QStringLiteral("2765"));
    m_unavailable->setWordWrap(true);
    m_unavailable->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_unavailable, 1);
    connect(m_selector, &QComboBox::currentIndexChanged, this, [this](int index) { ShowSelector(index); });
    connect(m_frameButton, &QPushButton::clicked, this, [this] { OnFrameButton(); });
    connect(m_simpleButton, &QPushButton::clicked, this, [this] { OnSimpleButton(); });
    ShowSelector(0);
    UpdateButtons();
    UpdateAvailability();
}

CMeLinkToolDlg::~CMeLinkToolDlg()
{
    // The individuals' grid owns its close-relatives pane.
    m_closeRels = nullptr;
    for (CTagGrid *&grid : m_grids) {
        delete grid;
        grid = nullptr;
    }
}

int CMeLinkToolDlg::Selector() const
{
    return m_selector->currentIndex();
}

void CMeLinkToolDlg::ShowSelector(int entry)
{
    if (entry < 0 || entry > kNamedListsEntry)
        return;
    if (entry == kNamedListsEntry) {
        // The named lists as the Records Window shows them, for picking only:
        // a list, then a record of it.
        if (!m_namedLists) {
            auto *pane = new CNamedListsWnd(m_lists);
            pane->setObjectName(QStringLiteral("88"));
            if (!pane->Create(this)) {
                delete pane;
                return;
            }
            pane->SetReadOnly(true);
            m_namedLists = pane;
            m_lists->addWidget(pane);
        }
        m_namedLists->FillListsBox();
        m_lists->setCurrentWidget(m_namedLists);
        if (m_selector->currentIndex() != entry)
            m_selector->setCurrentIndex(entry);
        UpdateButtons();
        return;
    }
    if (!m_grids[size_t(entry)]) {
        const int kind = kLinkToolKinds[entry];
        auto *grid = new CTagGrid(m_lists);
        const unsigned filter = unsigned(std::max(0, GetRecordFilterBarTemplate(kind, true)));
        // Individuals: the close relatives of the selected one below the
        // rows, which keep 70 per cent of the height.
        const quint32 options = kind == 0 ? quint32(CTagGrid::kOptionClosePane) : 0u;
        grid->Create(true, 0, Rect(0, 0, 200, 200), m_lists, 87, false, 0, 0, this, false, false, filter, false,
                     options);
        grid->setObjectName(QStringLiteral("87"));
        grid->mayDelete = false;
        grid->SetRecordType(GetRecordTypeNode(kind));
        grid->SetRecord(CDataNode::GetRecordRoot(kind));
        m_grids[size_t(entry)] = grid;
        if (kind == 0)
            m_closeRels = grid->ClosePane();
        m_lists->addWidget(grid);
    }
    m_lists->setCurrentWidget(m_grids[size_t(entry)]);
    if (m_selector->currentIndex() != entry)
        m_selector->setCurrentIndex(entry);
    UpdateButtons();
}

CTagGrid *CMeLinkToolDlg::GetActiveList() const
{
    const int entry = m_selector->currentIndex();
    if (entry == kNamedListsEntry)
        return m_namedLists ? m_namedLists->Grid() : nullptr;
    if (entry < 0 || entry >= 4)
        return nullptr;
    // The close relatives' list when it was used after the grid.
    if (kLinkToolKinds[entry] == 0 && m_closeRels && m_closeRels->UsedLast())
        return m_closeRels->List();
    return m_grids[size_t(entry)];
}

CCloseRelsDlg *CMeLinkToolDlg::CloseRelatives() const
{
    return m_closeRels;
}

CDataNode *CMeLinkToolDlg::GetSelectedObject() const
{
    CTagGrid *grid = GetActiveList();
    return grid ? grid->GetSelectedObject(nullptr, true) : nullptr;
}

void CMeLinkToolDlg::CanLink(CDataNode *object, bool *simple, bool *frame) const
{
    *simple = *frame = false;
    if (!object)
        return;
    const CTypeNode *type = object->GetFieldType();
    if (!object->IsRecord() && !(type && (type->IsEvent() || type->IsAttribute())))
        return;
    // The window's list pane may still be being made (the tool opens with it).
    CMeListPane *list = m_wnd ? m_wnd->ListPane() : nullptr;
    int index = -1;
    CMediaObject *media = list ? list->GetSelectedMedia(&index, true) : nullptr;
    CDataNode *mediaNode = list ? list->GetSelectedMediaNode() : nullptr;
    const bool single = media && mediaNode && mediaNode->IsRecord();
    if (!single || object->GetTypeId() == TypeId::OBJE || !CMediaWnd::CanHoldMediaLinks(object))
        return;
    *simple = true;
    *frame = object->IsRecord();
}

QString CMeLinkToolDlg::TargetName(const CDataNode *object)
{
    if (!object)
        return QString();
    QString text;
    if (auto *ind = dynamic_cast<const CIndRec *>(object)) {
        text = ind->GetDisplayName(DisplayNameOptions());
        return text.isEmpty() ? QStringLiteral("Selected Individual") : text;
    }
    if (auto *fam = dynamic_cast<const CFamRec *>(object)) {
        fam->GetDisplayText(text);
        return text.isEmpty() ? QStringLiteral("Selected Family Record") : text;
    }
    object->GetDisplayText(text);
    const CTypeNode *type = object->GetFieldType();
    if (!object->IsRecord() && type && type->IsEvent())
        return QStringLiteral("the Selected Event (") + text + QLatin1Char(')');
    if (!object->IsRecord() && type && type->IsAttribute())
        return QStringLiteral("the Selected Fact (") + text + QLatin1Char(')');
    return text;
}

void CMeLinkToolDlg::UpdateButtons()
{
    CDataNode *object = GetSelectedObject();
    bool simple = false, frame = false;
    CanLink(object, &simple, &frame);
    const QString name = TargetName(object);
    m_frameButton->setText(frame ? QStringLiteral("Add Frame Link to ") + name + QStringLiteral(" >>")
                                 : QStringLiteral("Add Frame Link >>"));
    m_frameButton->setEnabled(frame);
    m_frameButton->setChecked(m_frameMode);
    m_simpleButton->setText(simple ? QStringLiteral("Add Simple Link to ") + name + QStringLiteral(" >>")
                                   : QStringLiteral("Add Simple Link >>"));
    m_simpleButton->setEnabled(simple);
}

void CMeLinkToolDlg::UpdateAvailability()
{
    const bool available = m_wnd && m_wnd->IsViewerShown() && m_wnd->Viewer()->GetMediaObject();
    if (available == m_available && !m_firstUpdate)
        return;
    m_firstUpdate = false;
    m_available = available;
    m_unavailable->setVisible(!available);
    m_selectorLabel->setVisible(available);
    m_selector->setVisible(available);
    m_lists->setVisible(available);
    m_frameButton->setVisible(available);
    m_simpleButton->setVisible(available);
    if (available)
        UpdateButtons();
}

void CMeLinkToolDlg::EndFrameMode()
{
    m_frameMode = false;
    UpdateButtons();
}

void CMeLinkToolDlg::OnFrameButton()
{
    if (!m_wnd)
        return;
    if (!m_frameMode)
        CPrefs::ShowBeginnersHelp(11, 96);   // how to draw the box round a face
    m_frameMode = !m_frameMode;
    CMeViewer *viewer = m_wnd->Viewer();
    if (m_frameMode)
        viewer->SetFrameDisplay(CMeViewer::kModeRecordFrame, GetSelectedObject());
    else
        viewer->SetFrameDisplay(CMeViewer::kModeNormal);
    UpdateButtons();
}

void CMeLinkToolDlg::OnSimpleButton()
{
    if (!m_wnd || !m_wnd->IsViewerShown())
        return;
    CDataNode *object = GetSelectedObject();
    bool simple = false, frame = false;
    CanLink(object, &simple, &frame);
    if (!simple)
        return;
    if (UtMessageBox(this, QStringLiteral("Add Simple Link?"), QString(), kMbOkCancel) != kIdOk)
        return;
    m_wnd->AddFrameLink(object, m_wnd->Viewer()->GetMediaObject(), Rect());
}

void CMeLinkToolDlg::OnSelChanged(CTagGrid *grid)
{
    m_frameMode = false;
    // The individuals' grid has shown the new selection's close relatives.
    UpdateButtons();
    // The Property Box follows a selected record row.
    bool selected = false;
    CDataNode *caret = grid && !m_refreshing ? grid->GetCaretRecord(&selected) : nullptr;
    if (caret && selected && caret->IsRecord() && m_wnd)
        emit m_wnd->RecordSelected(static_cast<CRecordNode *>(caret));
}

void CMeLinkToolDlg::OnSetFocus(CTagGrid *)
{
    if (m_wnd)
        m_wnd->SetFocusedPane(2);
    UpdateButtons();
}

void CMeLinkToolDlg::DoGridCommand(void *sender, BroadcastHint hint, void *object)
{
    // Lists brought up to date by a broadcast do not move the Property Box.
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    struct Restore
    {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_refreshing, wasRefreshing};
    for (CTagGrid *grid : m_grids)
        if (grid)
            grid->DoCommand(sender, hint, object);
    if (m_namedLists)
        m_namedLists->OnUpdate(sender, hint, object);
    UpdateButtons();
}

void CMeLinkToolDlg::OnNamedListsFocus(CNamedListsWnd *pane)
{
    OnSetFocus(pane->Grid());
}

void CMeLinkToolDlg::OnNamedListsSelChanged(CNamedListsWnd *pane)
{
    OnSelChanged(pane->Grid());
}

void CMeLinkToolDlg::OnNamedListsOpenProperties(CRecordNode *record)
{
    if (record && m_wnd)
        emit m_wnd->PropertiesRequested(record);
}

bool CMeLinkToolDlg::OnDblClick(CTagGrid *grid, CTreeBoxItem *, int)
{
    CDataNode *object = grid->GetCaretObject();
    if (object && object->IsRecord() && m_wnd) {
        emit m_wnd->PropertiesRequested(object);
        return false;
    }
    return true;
}
