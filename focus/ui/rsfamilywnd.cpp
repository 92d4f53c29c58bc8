#include "focus/ui/rsfamilywnd.h"

#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagefamily.h"
#include "focus/ui/rspagewnd.h"
#include "hints/wdclient.h"
#include "hints/wdlookupsink.h"
#include "media/thumbloader.h"

#include "core/ui/utdraw.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/tree/undolog.h"
#include "model/tree/datanode.h"
#include "model/dates/dtdate.h"
#include "model/values/agevalue.h"
#include "model/values/datenode.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QDate>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QCursor>
#include <QToolTip>

namespace {

// Focus Window font settings the panel uses.
enum : int { kFamFontGrandparent = 3, kFamFontParent = 4, kFamFontSmall = 5, kFamFontChild = 6,
             kFamFontLink = 9, kFamFontLinkHot = 10, kFamFontHint = 11 };

// Colour slots of the Focus Window group.
enum : int { kFamColTabFill = 26, kFamColBoxText = 27, kFamColBoxFill = 28, kFamColButtonFill = 32,
             kFamColButtonLine = 33, kFamColSelection = 34, kFamColSelectionInactive = 35,
             kFamColChildHeading = 36, kFamColLink = 43 };

// Fact and field type ids.
enum : int { kFamTypeBirth = 3019, kFamTypeBaptism = 3016, kFamTypeChristening = 3030, kFamTypeDeath = 3043,
             kFamTypeBurial = 3022, kFamTypeCremation = 3039, kFamTypeNote = 3085, kFamTypeDate = 3042,
             kFamTypePlace = 3096, kFamTypeAge = 3007, kFamTypeMarriage = 3075, kFamTypeDivorce = 3047 };

constexpr int kFamNameForm = 21;   // the full name
constexpr int kFamArrowSize = 15;
const char *const kFamSampleName = "Mary Elizabeth Anne Johnson";   // four words, 27 characters
// A day, month and year followed by the ellipsis of a cut-off age, so that
// "22 Aug 1940 (aged 73)" keeps its whole date; measured with every month.
const char *const kFamSampleDate = "28 %1 1888 \u2026";
const char *const kFamMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QColor FamColour(int slot, QColor fallback)
{
    return Col_HasValues() ? Col_QColor(slot) : fallback;
}

QFont FamFont(int setting, const QFont &fallback)
{
    const QFont *f = GetPrefFont(setting);
    return f ? *f : fallback;
}

QRect FamRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QString FamPersonName(const CIndRec *person)
{
    QString name = person->GetName(kFamNameForm).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("[unnamed person]");
    if (Prefs::fwRecIds) {
        if (person->GetRecordId() > 0)
            name += QStringLiteral(" [%1]").arg(person->GetRecordId());
    }
    return name;
}

void FamDrawText(QPainter &p, const QRect &r, const QString &text, int flags = Qt::AlignLeft)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, flags | Qt::AlignTop | Qt::TextSingleLine, shown);
}

} // namespace

CRsFamilyWnd::CRsFamilyWnd(CRsPageFamily *page, CFamRec *family, QWidget *parent)
    : QWidget(parent), m_page(page), m_family(family)
{
    setObjectName(QStringLiteral("QkRsFamWnd"));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_metrics = &UtInitLayoutMetrics();
}

CRsFamilyWnd::~CRsFamilyWnd()
{
    // The popup must not call a panel that is gone.
    if (CWdRecordHintPopup *popup = WdGetRecordHintPopup(); popup && popup->OpenSink() == this)
        popup->Close();
    ClearAll();
    if (m_page)
        m_page->UnlinkPanel(this);
}

// ---------------------------------------------------------------------------
// What the panel shows

bool CRsFamilyWnd::IsSpouseMode() const
{
    return !m_page || m_page->IsSpouseMode();
}

CIndRec *CRsFamilyWnd::FocusPerson() const
{
    return m_page ? m_page->FocusPerson() : nullptr;
}

void CRsFamilyWnd::Partners(CIndRec **first, CIndRec **second) const
{
    *first = *second = nullptr;
    if (m_family) {
        m_family->GetPartners(first, second);
        return;
    }
    CIndRec *focus = FocusPerson();
    if (focus && IsSpouseMode()) {
        if (focus->GetSex() == kSexFemale)
            *second = focus;
        else
            *first = focus;
    }
}

void CRsFamilyWnd::SetNav(int side, CIndRec *partner)
{
    ParentNav &nav = m_nav[size_t(side)];
    if (!partner) {
        nav = ParentNav();
        return;
    }
    // Keep the family the user stepped to while the partner still has it.
    const QList<CFamRec *> families = partner->GetParentFamilies();
    const int at = nav.family ? int(families.indexOf(nav.family)) : -1;
    if (at < 0) {
        nav.family = families.isEmpty() ? nullptr : families.first();
        nav.earlier = false;
        nav.later = families.size() > 1;
    } else {
        nav.earlier = at > 0;
        nav.later = at + 1 < families.size();
    }
}

void CRsFamilyWnd::FillGrandparents(int side)
{
    CIndRec *father = nullptr;
    CIndRec *mother = nullptr;
    if (CFamRec *f = m_nav[size_t(side)].family)
        f->GetPartners(&father, &mother);
    SetBoxRecord(m_boxes[size_t(2 * side)], father, Prefs::fwPicsGPar);
    SetBoxRecord(m_boxes[size_t(2 * side + 1)], mother, Prefs::fwPicsGPar);
}

bool CRsFamilyWnd::CanStepParents(int side, bool later) const
{
    const ParentNav &nav = m_nav[size_t(side & 1)];
    return later ? nav.later : nav.earlier;
}

void CRsFamilyWnd::ClearAll()
{
    for (CRsBox &box : m_boxes)
        ReleaseBox(box);
    for (CRsBox &row : m_rows)
        ReleaseBox(row);
    m_boxes.fill(CRsBox());
    m_rows.clear();
}

void CRsFamilyWnd::FillBoxes()
{
    ClearAll();
    m_nav.fill(ParentNav());
    m_rootSlot = -1;
    CIndRec *focus = FocusPerson();
    CIndRec *first = nullptr;
    CIndRec *second = nullptr;
    Partners(&first, &second);
    SetNav(0, first);
    SetNav(1, second);
    FillGrandparents(0);
    FillGrandparents(1);
    SetBoxRecord(m_boxes[kSlotPartner1], first, Prefs::fwPicsPar);
    SetBoxRecord(m_boxes[kSlotPartner2], second, Prefs::fwPicsPar);
    if (IsSpouseMode() && focus)
        m_rootSlot = focus == first ? kSlotPartner1 : focus == second ? kSlotPartner2 : -1;
    if (m_family) {
        for (CIndRec *child : m_family->GetChildren()) {
            m_rows.emplace_back();
            SetBoxRecord(m_rows.back(), child, Prefs::fwPicsChild);
        }
    } else if (!IsSpouseMode() && focus) {
        m_rows.emplace_back();
        SetBoxRecord(m_rows.back(), focus, Prefs::fwPicsChild);
    }
    if (!IsSpouseMode()) {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].record == focus) {
                m_rootSlot = kSlotFirstChild + int(i);
                break;
            }
    }
    MarkRelatedToRoot();
    m_changed = true;
}

void CRsFamilyWnd::MarkRelatedToRoot()
{
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    for (CRsBox &row : m_rows)
        row.relatedToRoot = root && row.record && (row.record == root || row.record->IsAncestorOf(root, true));
    update();
}

bool CRsFamilyWnd::SetFamily(CFamRec *family)
{
    if (family == m_family)
        return false;
    m_family = family;
    m_changed = m_familyChanged = true;
    return true;
}

void CRsFamilyWnd::OnUpdate(BroadcastHint hint, void *object)
{
    Q_UNUSED(object);
    if (hint == BroadcastHint::Refresh)
        hint = BroadcastHint::DataChanged;
    if (hint == BroadcastHint::RootIndividualChanged) {
        MarkRelatedToRoot();
        return;
    }
    if (hint == BroadcastHint::RecordHintsStopping || hint == BroadcastHint::RecordHintsRestarted
        || hint == BroadcastHint::RecordHintItemChanged) {
        OnHintUpdate(hint, object);
        return;
    }
    if (hint != BroadcastHint::DataChanged)
        return;
    CIndRec *focus = FocusPerson();
    if (!focus)
        return;
    bool changed = m_changed || focus->IsChanged() || (m_family && m_family->IsChanged());
    m_changed = false;

    CIndRec *first = nullptr;
    CIndRec *second = nullptr;
    Partners(&first, &second);
    const auto oldNav = m_nav;
    SetNav(0, first);
    SetNav(1, second);
    for (int side = 0; side < 2; ++side)
        if (oldNav[size_t(side)].family != m_nav[size_t(side)].family
            || oldNav[size_t(side)].earlier != m_nav[size_t(side)].earlier
            || oldNav[size_t(side)].later != m_nav[size_t(side)].later)
            changed = true;

    const auto oldBoxes = m_boxes;
    FillGrandparents(0);
    FillGrandparents(1);
    SetBoxRecord(m_boxes[kSlotPartner1], first, Prefs::fwPicsPar);
    SetBoxRecord(m_boxes[kSlotPartner2], second, Prefs::fwPicsPar);
    for (int slot = 0; slot < 6; ++slot) {
        CIndRec *r = m_boxes[size_t(slot)].record;
        if (r != oldBoxes[size_t(slot)].record || (r && r->IsChanged()))
            changed = true;
    }

    int root = -1;
    if (IsSpouseMode())
        root = focus == first ? kSlotPartner1 : focus == second ? kSlotPartner2 : -1;

    std::vector<CIndRec *> children;
    if (m_family) {
        for (CIndRec *child : m_family->GetChildren())
            children.push_back(child);
    } else if (!IsSpouseMode()) {
        children.push_back(focus);
    }
    if (children.size() != m_rows.size())
        changed = true;
    bool marksStale = false;
    for (size_t i = children.size(); i < m_rows.size(); ++i)
        ReleaseBox(m_rows[i]);
    m_rows.resize(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        if (m_rows[i].record != children[i]) {
            SetBoxRecord(m_rows[i], children[i], Prefs::fwPicsChild);
            marksStale = changed = true;
        } else if (children[i] && children[i]->IsChanged()) {
            changed = true;
        }
        if (!IsSpouseMode() && children[i] == focus)
            root = kSlotFirstChild + int(i);
    }
    if (marksStale)
        MarkRelatedToRoot();
    if (root != m_rootSlot) {
        m_rootSlot = root;
        changed = true;
    }
    // A selection whose slot holds nothing any more goes.
    if (m_selected >= kSlotFirstChild + int(m_rows.size()) || (m_selected >= 0 && !GetSelectedRecord(nullptr)))
        m_selected = -1;
    if (changed) {
        m_changed = true;
        update();
    }
}

CRecordNode *CRsFamilyWnd::GetSlotRecord(int slot, bool skipFamily) const
{
    if (slot >= 0 && slot < 6)
        return m_boxes[size_t(slot)].record;
    if (slot == kSlotStatus)
        return skipFamily ? nullptr : m_family;
    if (slot >= kSlotFirstChild && slot - kSlotFirstChild < int(m_rows.size()))
        return m_rows[size_t(slot - kSlotFirstChild)].record;
    return nullptr;
}

CIndRec *CRsFamilyWnd::GetSlotPerson(int slot) const
{
    return dynamic_cast<CIndRec *>(GetSlotRecord(slot, true));
}

bool CRsFamilyWnd::IsRelatedToRoot(int row) const
{
    return row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].relatedToRoot;
}

bool CRsFamilyWnd::GetAddText(int slot, QString *text) const
{
    text->clear();
    if (GetSlotRecord(slot, false))
        return false;
    CIndRec *focus = FocusPerson();
    const auto parentText = [text](const CIndRec *partner, bool mother) {
        QString name = partner->CopyName(200);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (name.isEmpty())
            name = QStringLiteral("Person");
        *text = QStringLiteral("Add ") + name + QStringLiteral("'s ")
                + (mother ? QStringLiteral("Mother") : QStringLiteral("Father"));
    };
    switch (slot) {
    case kSlotFather1:
    case kSlotMother1:
        if (CIndRec *p = m_boxes[kSlotPartner1].record)
            parentText(p, slot == kSlotMother1);
        break;
    case kSlotFather2:
    case kSlotMother2:
        if (CIndRec *p = m_boxes[kSlotPartner2].record)
            parentText(p, slot == kSlotMother2);
        break;
    case kSlotPartner1:
        if (focus)
            *text = IsSpouseMode() ? QStringLiteral("Add Husband/Partner") : QStringLiteral("Add Father");
        break;
    case kSlotPartner2:
        if (focus)
            *text = IsSpouseMode() ? QStringLiteral("Add Wife/Partner") : QStringLiteral("Add Mother");
        break;
    case kSlotAddRow:
        if (focus) {
            QString name = focus->CopyName(200);
            *text = IsSpouseMode() ? QStringLiteral("Add Child") : QStringLiteral("Add Sibling for %1").arg(name);
        }
        break;
    default:
        break;
    }
    return !text->isEmpty();
}

// ---------------------------------------------------------------------------
// Layout

bool CRsFamilyWnd::RecalcLayout()
{
    const UtLayoutMetrics &m = *m_metrics;
    const int gap = m.gap;
    const int w = width() - gap;
    m_halfWidth = w / 2;
    m_couplePicWidth = w / 8;
    m_leftGpWidth = (w / 2 - gap) / 2;
    m_rightGpWidth = (w - w / 2 - gap) / 2;

    const QFont *childFont = GetPrefFont(kFamFontChild);
    if (!childFont)
        return false;
    const QFontMetrics cm(*childFont);
    m_childFontHeight = cm.height();
    m_statusBand = m_rowHeight = m_childFontHeight + 2 * gap;
    m_childPicWidth = m_rowHeight * 3 / 4;
    m_sexColumn = cm.horizontalAdvance(QStringLiteral("Sex")) + 2 * gap;
    m_buttonColumn = m.buttonWidth + 2 * m.buttonMargin;
    m_extraColumn = 2 * m_buttonColumn;
    m_minNameColumn = cm.horizontalAdvance(QString::fromLatin1(kFamSampleName)) + 2 * gap;
    int dateWidth = 0;
    for (const char *month : kFamMonths)
        dateWidth = qMax(dateWidth, cm.horizontalAdvance(QString::fromUtf8(kFamSampleDate).arg(QLatin1String(month))));
    m_minDateColumn = dateWidth + 2 * gap;

    if (const QFont *f = GetPrefFont(kFamFontGrandparent))
        m_gpTitleHeight = QFontMetrics(*f).height();
    if (const QFont *f = GetPrefFont(kFamFontParent))
        m_coupleTitleHeight = QFontMetrics(*f).height();
    const QFont *small = GetPrefFont(kFamFontSmall);
    if (small)
        m_detailHeight = QFontMetrics(*small).height();
    if (const QFont *f = GetPrefFont(kFamFontHint)) {
        m_iconSize = QFontMetrics(*f).height();
        if (m_iconSize % 2 == 0)
            --m_iconSize;
        m_iconMargin = qMax(m_iconSize / 4, 4);
    } else {
        m_iconSize = 13;
        m_iconMargin = 4;
    }
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    m_topPad = dpiY * 40 / 1000;
    m_detailPad = dpiY * 60 / 1000;
    m_labelWidth = small ? QFontMetrics(*small).horizontalAdvance(QStringLiteral("Buried: ")) : 0;

    m_gpBand = m_gpTitleHeight + 2 * gap + m_detailHeight;
    m_coupleBand = m_coupleTitleHeight + 3 * m_detailHeight + 2 * (m_topPad + gap) + m_detailPad;
    return true;
}

int CRsFamilyWnd::GetTotalHeight() const
{
    const int gap = m_metrics->gap;
    return m_gpBand + m_coupleBand + m_statusBand + 3 * gap + (int(m_rows.size()) + 2) * (m_rowHeight + 1) - 1;
}

bool CRsFamilyWnd::GetSlotRect(int slot, QRect *out) const
{
    *out = QRect();
    const int gap = m_metrics->gap;
    const int L = 0;
    const int T = 0;
    const int R = width();
    const int gpBottom = T + m_gpBand;
    const int coupleTop = gpBottom + gap;
    const int coupleBottom = coupleTop + m_coupleBand;
    const int statusTop = coupleBottom + gap;
    const int statusBottom = statusTop + m_statusBand;
    const int headingTop = statusBottom + gap;
    const int headingBottom = headingTop + m_rowHeight;
    const bool arrows1 = m_nav[0].earlier || m_nav[0].later;
    const bool arrows2 = m_nav[1].earlier || m_nav[1].later;
    const int slot2Left = L + m_halfWidth + gap;
    const int slot2Right = slot2Left + m_rightGpWidth;
    switch (slot) {
    case kSlotFather1:
        *out = FamRect(L + (arrows1 ? 19 : 0), T, L + m_leftGpWidth + (arrows1 ? 9 : 0), gpBottom);
        break;
    case kSlotMother1:
        *out = FamRect(L + m_leftGpWidth + gap + (arrows1 ? 9 : 0), T, L + m_halfWidth, gpBottom);
        break;
    case kSlotFather2:
        *out = FamRect(slot2Left, T, slot2Right - (arrows2 ? 9 : 0), gpBottom);
        break;
    case kSlotMother2:
        *out = FamRect(slot2Right + gap - (arrows2 ? 9 : 0), T, R - (arrows2 ? 19 : 0), gpBottom);
        break;
    case kSlotPartner1:
        *out = FamRect(L, coupleTop, L + m_halfWidth, coupleBottom);
        break;
    case kSlotPartner2:
        *out = FamRect(L + m_halfWidth + gap, coupleTop, R, coupleBottom);
        break;
    case kSlotStatus:
        *out = FamRect(L, statusTop, R, statusBottom);
        break;
    case kSlotAddRow:
    default: {
        int row = -1;
        if (slot == kSlotAddRow)
            row = int(m_rows.size());
        else if (slot >= kSlotFirstChild && slot - kSlotFirstChild < int(m_rows.size()))
            row = slot - kSlotFirstChild;
        else if (slot == -2)   // the child heading
            return (*out = FamRect(L, headingTop, R, headingBottom)), true;
        if (row < 0)
            return false;
        const int top = headingBottom + 1 + row * (m_rowHeight + 1);
        *out = FamRect(L, top, R, top + m_rowHeight);
        break;
    }
    }
    return true;
}

QRect CRsFamilyWnd::FocusButtonRect(int slot) const
{
    QRect box;
    if (!GetSlotRect(slot, &box) || slot == kSlotStatus || slot == kSlotAddRow)
        return QRect();
    const UtLayoutMetrics &m = *m_metrics;
    const int left = box.left() + m.buttonMargin;
    if (slot < 6)
        return FamRect(left, box.bottom() + 1 - m.buttonMargin - m.buttonHeight, left + m.buttonWidth,
                       box.bottom() + 1 - m.buttonMargin);
    const int top = box.top() + (box.height() - m.buttonHeight) / 2;
    return FamRect(left, top, left + m.buttonWidth, top + m.buttonHeight);
}

QRect CRsFamilyWnd::AddTextRect(int slot) const
{
    QString text;
    QRect box;
    if (!GetAddText(slot, &text) || !GetSlotRect(slot, &box))
        return QRect();
    const QFontMetrics fm(FamFont(kFamFontLink, font()));
    const int gap = m_metrics->gap;
    const int avail = box.width() - 2 * gap;
    // Two pixels spare: the advance is rounded and eliding must not cut the text.
    const int tw = qMin(fm.horizontalAdvance(text) + 2, qMax(avail, 0));
    const int left = qMax(box.left() + gap, box.left() + gap + (avail - tw) / 2);
    const int top = box.top() + (box.height() - fm.height()) / 2;
    return QRect(left, top, tw, fm.height());
}

QRect CRsFamilyWnd::ArrowRect(int side, bool upper) const
{
    QRect slot0;
    GetSlotRect(kSlotFather1, &slot0);
    const int a = slot0.top() + (slot0.height() - 32) / 2;
    const int x = side == 0 ? 0 : width() - kFamArrowSize;
    const int top = upper ? a : a + 17;
    return QRect(x, top, kFamArrowSize, kFamArrowSize);
}

void CRsFamilyWnd::ChildColumns(int rowWidth, int *nameWidth, int *birthWidth, int *deathWidth, bool *extra) const
{
    const int small = m_metrics->smallGap;
    *extra = Prefs::fwChildRelType || Prefs::fwPicsChild;
    int w = rowWidth - m_buttonColumn - m_extraColumn - m_sexColumn - 5 * small;
    if (!*extra)
        w += small + m_extraColumn;
    *nameWidth = qMax(m_minNameColumn, w / 3);
    // In a narrow panel (large fonts, a scaled screen) the name's minimum
    // would squeeze the dates to slivers: the name gives way first, down to a
    // quarter of the row, so that both dates keep a readable width.
    if ((w - *nameWidth) / 2 < m_minDateColumn)
        *nameWidth = qMax(w / 4, qMin(*nameWidth, w - 2 * m_minDateColumn));
    *deathWidth = (w - *nameWidth) / 2;
    *birthWidth = w - *nameWidth - *deathWidth;
}

void CRsFamilyWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
    update();
}

// ---------------------------------------------------------------------------
// Texts

QString CRsFamilyWnd::FactText(const CIndRec *person, int factTypeId, bool withAge) const
{
    const CDataNode *fact = person ? person->FindPreferredChild(factTypeId) : nullptr;
    if (!fact)
        return QString();
    QString text;
    if (auto *date = dynamic_cast<const CDateNode *>(fact->FindChild(kFamTypeDate))) {
        date->GetDisplayText(text, false, 8);
        if (withAge && !text.isEmpty()) {
            QString age;
            person->GetAgeText(age, fact, 0, false, false, false, false);
            if (!age.isEmpty())
                text += QStringLiteral(" (aged ") + age + QLatin1Char(')');
        }
    }
    if (const CDataNode *place = fact->FindChild(kFamTypePlace)) {
        QString where;
        place->GetDisplayText(where);
        if (!where.isEmpty())
            text = text.isEmpty() ? where : text + QStringLiteral(" in ") + where;
    }
    return text;
}

QString CRsFamilyWnd::StatusText(int *statusCell) const
{
    *statusCell = -1;
    if (!m_family)
        return QString();
    if (Prefs::fwMarrStatus)
        *statusCell = m_family->GetStatus();
    const CDataNode *marriage = m_family->FindPreferredChild(kFamTypeMarriage);
    const CDataNode *divorce = m_family->FindPreferredChild(kFamTypeDivorce);
    CIndRec *first = nullptr;
    CIndRec *second = nullptr;
    m_family->GetPartners(&first, &second);
    const auto ages = [&](const CDataNode *fact) {
        if (!Prefs::fwAgeInfo)
            return QString();
        QString a1, a2;
        if (first)
            first->GetAgeText(a1, fact, 0, false, false, false, false);
        if (second)
            second->GetAgeText(a2, fact, 0, false, false, false, false);
        if (a1.isEmpty() && a2.isEmpty())
            return QString();
        return QStringLiteral(" (ages: %1 & %2)").arg(a1.isEmpty() ? QStringLiteral("?") : a1,
                                                     a2.isEmpty() ? QStringLiteral("?") : a2);
    };
    const auto dateOf = [](const CDataNode *fact) {
        QString t;
        if (auto *date = dynamic_cast<const CDateNode *>(fact->FindChild(kFamTypeDate)))
            date->GetDisplayText(t, false, 8);
        return t;
    };
    QString text;
    if (marriage || divorce || *statusCell == 0 || *statusCell == 1)
        text = QStringLiteral("Married");
    if (marriage) {
        const QString date = dateOf(marriage);
        if (!date.isEmpty())
            text += QStringLiteral(": ") + date + ages(marriage);
        if (const CDataNode *place = marriage->FindChild(kFamTypePlace)) {
            QString where;
            place->GetDisplayText(where);
            if (!where.isEmpty())
                text = text.isEmpty() ? where : text + QStringLiteral(" in ") + where;
        }
    }
    if (divorce) {
        text += QStringLiteral("; Divorced");
        const QString date = dateOf(divorce);
        if (!date.isEmpty())
            text += QStringLiteral(": ") + date + ages(divorce);
    }
    return text;
}

namespace {

QString FamAgeToday(const CIndRec *person)
{
    const QDate today = QDate::currentDate();
    return person->GetAgeAtDate(DTDate::make(today.day(), today.month(), today.year()));
}

QString FamDateText(const CDateNode *date)
{
    QString t;
    if (date)
        date->GetDisplayText(t, false, 8);
    return t;
}

} // namespace

QString CRsFamilyWnd::GrandparentDetail(const CIndRec *person) const
{
    QString text = person->GetLifeDatesText();
    if (!Prefs::fwAgeInfo)
        return text;
    QString age;
    if (person->IsLiving(false, true) != 0) {
        age = FamAgeToday(person);
        if (!age.isEmpty())
            age = QStringLiteral(" (age: %1)").arg(age);
    } else if (const CDataNode *death = person->FindChild(kFamTypeDeath)) {
        if (death->FindChild(kFamTypeDate)) {
            person->GetAgeText(age, death, 0, false, false, false, false);
            if (!age.isEmpty())
                age = QStringLiteral(" (aged %1)").arg(age);
        }
    }
    if (text.size() + age.size() < 512)
        text += age;
    return text;
}

std::vector<std::pair<QString, QString>> CRsFamilyWnd::CoupleLines(const CIndRec *person) const
{
    std::vector<std::pair<QString, QString>> lines;
    static const struct { int type; const char *label; } births[] = {
        {kFamTypeBirth, "Born:"}, {kFamTypeBaptism, "Bapt'd:"}, {kFamTypeChristening, "Chr'd:"}};
    for (const auto &b : births) {
        const QString t = FactText(person, b.type, false);
        if (!t.isEmpty()) {
            lines.emplace_back(QString::fromLatin1(b.label), t);
            break;
        }
    }
    static const struct { int type; const char *label; } deaths[] = {
        {kFamTypeDeath, "Died:"}, {kFamTypeBurial, "Buried:"}, {kFamTypeCremation, "Crem'd:"}};
    for (const auto &d : deaths) {
        const QString t = FactText(person, d.type, d.type == kFamTypeDeath && Prefs::fwAgeInfo);
        if (!t.isEmpty()) {
            lines.emplace_back(QString::fromLatin1(d.label), t);
            return lines;
        }
    }
    if (person->FindPreferredChild(kFamTypeDeath)) {
        lines.emplace_back(QStringLiteral("Died:"), QString());
    } else if (Prefs::fwAgeInfo && person->IsLiving(false, true) != 0) {
        const QString age = FamAgeToday(person);
        if (!age.isEmpty())
            lines.emplace_back(QStringLiteral("Age:"), age);
    }
    return lines;
}

std::array<QString, 6> CRsFamilyWnd::ChildCells(int row) const
{
    std::array<QString, 6> texts;
    const CIndRec *child = row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].record : nullptr;
    if (!child)
        return texts;
    texts[1] = FamPersonName(child);
    const int sex = child->GetSex();
    texts[2] = sex == kSexMale ? QStringLiteral("M") : sex == kSexFemale ? QStringLiteral("F") : QStringLiteral("U");

    QString birth = FamDateText(child->GetBirthDate());
    bool stillborn = false;
    if (const CDataNode *fact = child->FindPreferredChild(kFamTypeBirth))
        if (const CDataNode *ageField = fact->FindChild(kFamTypeAge)) {
            CAgeValue age;
            stillborn = GetFieldAgeValue(*ageField, &age) && age.kind == CAgeValue::KindStillborn;
        }
    if (stillborn) {
        birth = birth.isEmpty() ? QStringLiteral("(stillborn)") : birth + QStringLiteral(" (stillborn)");
    } else if (!birth.isEmpty() && Prefs::fwAgeInfo && child->IsLiving(false, true) != 0) {
        const QString age = FamAgeToday(child);
        if (!age.isEmpty())
            birth += QStringLiteral(" (age: %1)").arg(age);
    }
    if (birth.isEmpty()) {
        if (const QString t = FamDateText(child->GetBaptismDate()); !t.isEmpty())
            birth = QStringLiteral("(bap. ") + t + QLatin1Char(')');
        else if (const QString c = FamDateText(child->GetChristeningDate()); !c.isEmpty())
            birth = QStringLiteral("(chr. ") + c + QLatin1Char(')');
    }
    texts[3] = birth;

    QString death = FamDateText(child->GetDeathDate());
    if (!death.isEmpty() && Prefs::fwAgeInfo) {
        if (const CDataNode *fact = child->FindPreferredChild(kFamTypeDeath)) {
            QString age;
            child->GetAgeText(age, fact, 0, false, false, false, false);
            if (!age.isEmpty())
                death += QStringLiteral(" (aged ") + age + QLatin1Char(')');
        }
    }
    if (death.isEmpty()) {
        if (const QString t = FamDateText(child->GetBurialDate()); !t.isEmpty())
            death = QStringLiteral("(bur. ") + t + QLatin1Char(')');
        else if (const QString c = FamDateText(child->GetCremationDate()); !c.isEmpty())
            death = QStringLiteral("(crem. ") + c + QLatin1Char(')');
    }
    texts[4] = death;
    if (Prefs::fwChildRelType && m_family) {
        QString letters;
        if (child->GetChildRelationship(m_family, &letters))
            texts[5] = letters;
    }
    return texts;
}

// ---------------------------------------------------------------------------
// Painting

void CRsFamilyWnd::paintEvent(QPaintEvent *)
{
    // The loader's thread fills the thumbnails drawn here.
    CThumbLoader::Lock();
    const auto unlock = qScopeGuard([] { CThumbLoader::Unlock(); });
    QPainter p(this);
    try {
        PaintContent(p);
    } catch (...) {
        // A record that cannot be read ends this paint; the next one retries.
    }
}

void CRsFamilyWnd::PaintContent(QPainter &p)
{
    p.fillRect(rect(), FamColour(kFamColTabFill, Qt::white));
    p.setFont(FamFont(kFamFontChild, font()));
    p.setPen(FamColour(kFamColBoxText, QColor(68, 68, 104)));
    PaintArrows(p);
    for (int slot = 0; slot < 6; ++slot)
        PaintBox(p, slot);
    PaintStatusBand(p);
    PaintChildArea(p);
}

void CRsFamilyWnd::PaintFocusButton(QPainter &p, const QRect &button, bool hot, bool related) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (hot) {
        p.setPen(FamColour(kFamColButtonLine, Qt::black));
        p.setBrush(FamColour(kFamColButtonFill, Qt::white));
        p.drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    }
    // The focus glyph: a target of two rings, filled when the person is
    // related to the file's root.
    const int s = qMin(m_metrics->iconSize, qMin(button.width(), button.height()) - 2);
    const QRectF icon(button.center().x() - s / 2.0 + 0.5, button.center().y() - s / 2.0 + 0.5, s, s);
    const QColor ink = FamColour(kFamColLink, QColor(112, 145, 177));
    p.setPen(QPen(ink, 1.4));
    p.setBrush(related ? QBrush(ink.lighter(140)) : QBrush(Qt::white));
    p.drawEllipse(icon.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setBrush(ink);
    const double c = s / 5.0;
    p.drawEllipse(icon.center(), c, c);
    p.restore();
}

void CRsFamilyWnd::PaintAddText(QPainter &p, int slot, const QRect &slotRect)
{
    QString text;
    if (!GetAddText(slot, &text))
        return;
    const QRect r = AddTextRect(slot);
    const bool hot = m_hot.kind == 2 && m_hot.slot == slot;
    p.save();
    p.setFont(FamFont(hot ? kFamFontLinkHot : kFamFontLink, font()));
    p.setPen(FamColour(kFamColLink, QColor(112, 145, 177)));
    FamDrawText(p, r.intersected(slotRect), text);
    if (m_selected == slot && m_hasFocus) {
        QPen dotted(Qt::black, 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-4, -2, 3, 1));
    }
    p.restore();
}

void CRsFamilyWnd::PaintBox(QPainter &p, int slot)
{
    QRect box;
    if (!GetSlotRect(slot, &box) || box.width() <= 0)
        return;
    const UtLayoutMetrics &m = *m_metrics;
    const int gap = m.gap;
    CIndRec *person = m_boxes[size_t(slot)].record;
    const QColor selFill = m_hasFocus ? FamColour(kFamColSelection, QColor(163, 185, 205))
                                      : FamColour(kFamColSelectionInactive, QColor(190, 206, 220));
    const QColor boxFill = FamColour(kFamColBoxFill, QColor(217, 225, 234));
    p.fillRect(box, person && m_selected == slot ? selFill : boxFill);
    if (!person) {
        if (m_selected == slot && !m_hasFocus)
            p.fillRect(box, boxFill);
        PaintAddText(p, slot, box);
        return;
    }
    const bool couple = slot >= kSlotPartner1;
    QRect area = box.adjusted(gap, gap + (couple ? m_topPad : 0), -gap, -gap);
    if (const QRect pic = PictureRect(slot); !pic.isEmpty()) {
        DrawBoxPicture(p, m_boxes[size_t(slot)], pic);
        area.setRight(qMin(area.right(), pic.left() - 1));
    }
    const QRect button = FocusButtonRect(slot);

    // Name line.
    const QFont titleFont = FamFont(couple ? kFamFontParent : kFamFontGrandparent, font());
    p.setFont(titleFont);
    const QFontMetrics tm(titleFont);
    QString name;
    person->FitNameToWidth(name, 200, [&tm](const QString &s) { return tm.horizontalAdvance(s); }, area.width(),
                           QStringLiteral("[unnamed person]"), Prefs::fwRecIds);
    const int nameWidth = tm.horizontalAdvance(name);
    const int titleHeight = couple ? m_coupleTitleHeight : m_gpTitleHeight;
    QRect nameRect(area.left(), area.top(), area.width(), titleHeight);
    if (nameWidth < area.width())
        nameRect = QRect(area.left() + (area.width() - nameWidth) / 2, area.top(), nameWidth + 1, titleHeight);
    FamDrawText(p, nameRect, name);
    int y = area.top() + titleHeight;

    const QFont small = FamFont(kFamFontSmall, font());
    p.setFont(small);
    if (!couple) {
        // One detail line: life dates, centred right of the focus button.
        const QString dates = GrandparentDetail(person);
        const QFontMetrics sm(small);
        const int left = qMax(area.left(), button.right() + 1);
        const int tw = sm.horizontalAdvance(dates);
        const int x = qMax(left, area.left() + (area.width() - tw) / 2);
        FamDrawText(p, QRect(x, y, area.right() + 1 - x, m_detailHeight), dates);
    } else {
        y += m_detailPad;
        const int labelLeft = button.right() + 2;
        const int valueLeft = labelLeft + m_labelWidth;
        const auto line = [&](const QString &label, const QString &value) {
            p.save();
            p.setClipRect(QRect(labelLeft, y, m_labelWidth, m_detailHeight));
            p.drawText(QRect(labelLeft, y, m_labelWidth, m_detailHeight), Qt::AlignLeft | Qt::AlignTop, label);
            p.restore();
            FamDrawText(p, QRect(valueLeft, y, area.right() + 1 - valueLeft, m_detailHeight), value);
            y += m_detailHeight;
        };
        for (const auto &l : CoupleLines(person))
            line(l.first, l.second);
        if (Prefs::fwNotes) {
            const QString text = NoteLine(person);
            // The note ends left of the icons when the box shows some.
            int right = area.right() + 1;
            if (CountBoxIcons(slot) > 0)
                right = qMin(right, GetIconsRect(slot, false).left() - 1);
            const QRect r(labelLeft, y, right - labelLeft, area.bottom() + 1 - y);
            if (!text.isEmpty() && r.height() > 0)
                p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, r.width() * qMax(1, r.height() / qMax(1, m_detailHeight))));
        }
    }

    if (slot == m_rootSlot) {
        p.save();
        p.setPen(QPen(FamColour(kFamColBoxText, QColor(68, 68, 104)), kFocusFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5));
        p.restore();
    } else {
        PaintFocusButton(p, button, m_hot.kind == 1 && m_hot.slot == slot, false);
    }
    DrawIcons(p, slot, box);
}

QString CRsFamilyWnd::NoteLine(const CIndRec *person) const
{
    const CDataNode *note = person ? person->FindChild(kFamTypeNote) : nullptr;
    if (!note)
        return QString();
    QString text;
    note->GetDisplayText(text);
    return text.left(512).simplified();
}

void CRsFamilyWnd::PaintStatusBand(QPainter &p)
{
    QRect band;
    GetSlotRect(kSlotStatus, &band);
    const QColor selFill = m_hasFocus ? FamColour(kFamColSelection, QColor(163, 185, 205))
                                      : FamColour(kFamColSelectionInactive, QColor(190, 206, 220));
    const QColor fill = m_family && m_selected == kSlotStatus ? selFill : FamColour(kFamColBoxFill, QColor(217, 225, 234));
    if (!m_family) {
        p.fillRect(band, FamColour(kFamColBoxFill, QColor(217, 225, 234)));
        return;
    }
    static const char *const statusTexts[] = {"Divorced", "Separated", "Unmarried Couple", "Never Married",
                                              "Unknown Status"};
    int status = -1;
    const QString text = StatusText(&status);
    const int gap = m_metrics->gap;
    p.setFont(FamFont(kFamFontChild, font()));
    QRect main = band;
    if (status >= 0 && status <= 4) {
        const QString cellText = QString::fromLatin1(statusTexts[status]);
        const int cw = qMin(band.width() / 2, p.fontMetrics().horizontalAdvance(cellText) + 2 * gap + 1);
        const QRect cell(band.right() + 1 - cw, band.top(), cw, band.height());
        main.setRight(cell.left() - 2);
        p.fillRect(cell, fill);
        FamDrawText(p, QRect(cell.left() + gap, cell.top() + gap, cell.width() - 2 * gap, m_childFontHeight), cellText);
    }
    p.fillRect(main, fill);
    FamDrawText(p, QRect(main.left() + gap, main.top() + gap, main.width() - 2 * gap, m_childFontHeight), text);
}

void CRsFamilyWnd::PaintChildArea(QPainter &p)
{
    const int gap = m_metrics->gap;
    const int small = m_metrics->smallGap;
    QRect heading;
    GetSlotRect(-2, &heading);
    int nameW = 0, birthW = 0, deathW = 0;
    bool extra = false;
    ChildColumns(heading.width(), &nameW, &birthW, &deathW, &extra);
    const int widths[6] = {m_buttonColumn, nameW, m_sexColumn, birthW, deathW, extra ? m_extraColumn : 0};
    const int cellCount = extra ? 6 : 5;
    p.setFont(FamFont(kFamFontChild, font()));

    // Paints one row's cells; each cell starts a small gap right of the last.
    const auto cells = [&](const QRect &row, const QColor &fill, const QString *texts) {
        int x = row.left();
        for (int i = 0; i < cellCount; ++i) {
            if (x > row.right())
                break;
            QRect cell(x, row.top(), widths[i], row.height());
            const bool clipped = cell.right() > row.right();
            if (clipped)
                cell.setRight(row.right());
            p.fillRect(cell, fill);
            FamDrawText(p, QRect(cell.left() + gap, cell.top() + gap, cell.width() - 2 * gap, m_childFontHeight),
                        texts[i], i == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
            if (clipped)
                break;
            x = cell.right() + 1 + small;
        }
    };

    const QString head[6] = {QString(), QStringLiteral("Children: %1").arg(m_rows.size()), QStringLiteral("Sex"),
                             QStringLiteral("Birth"), QStringLiteral("Death"),
                             Prefs::fwChildRelType ? QStringLiteral("Rel.") : QString()};
    cells(heading, FamColour(kFamColChildHeading, QColor(207, 207, 207)), head);

    const QColor selFill = m_hasFocus ? FamColour(kFamColSelection, QColor(163, 185, 205))
                                      : FamColour(kFamColSelectionInactive, QColor(190, 206, 220));
    const QColor boxFill = FamColour(kFamColBoxFill, QColor(217, 225, 234));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const int slot = kSlotFirstChild + i;
        QRect row;
        GetSlotRect(slot, &row);
        const CIndRec *child = m_rows[size_t(i)].record;
        const std::array<QString, 6> cellTexts = ChildCells(i);
        const QString *texts = cellTexts.data();
        cells(row, m_selected == slot ? selFill : boxFill, texts);
        if (slot == m_rootSlot) {
            p.save();
            p.setPen(QPen(FamColour(kFamColBoxText, QColor(68, 68, 104)), kFocusFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(row).adjusted(1.5, 1.5, -1.5, -1.5));
            p.restore();
        } else if (child) {
            PaintFocusButton(p, FocusButtonRect(slot), m_hot.kind == 1 && m_hot.slot == slot,
                             m_rows[size_t(i)].relatedToRoot);
        }
        if (const QRect pic = PictureRect(slot); !pic.isEmpty())
            DrawBoxPicture(p, m_rows[size_t(i)], pic);
        DrawIcons(p, slot, row);
    }
    QRect addRow;
    GetSlotRect(kSlotAddRow, &addRow);
    p.fillRect(addRow, boxFill);
    PaintAddText(p, kSlotAddRow, addRow);
}

void CRsFamilyWnd::PaintArrows(QPainter &p)
{
    for (int side = 0; side < 2; ++side) {
        if (!m_nav[size_t(side)].earlier && !m_nav[size_t(side)].later)
            continue;
        for (int upper = 0; upper < 2; ++upper) {
            const QRect r = ArrowRect(side, upper != 0);
            const bool enabled = CanStepParents(side, upper != 0);
            p.save();
            if (enabled && m_hot.kind == 3 && m_hot.slot == side && m_hot.upper == (upper != 0)) {
                p.setPen(FamColour(kFamColButtonLine, Qt::black));
                p.setBrush(FamColour(kFamColButtonFill, Qt::white));
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
            // A 9 x 6 triangle centred in the button, grey when disabled.
            const QPointF c = QRectF(r).center();
            QPolygonF tri;
            if (upper)
                tri << QPointF(c.x() - 4.5, c.y() + 3) << QPointF(c.x() + 4.5, c.y() + 3) << QPointF(c.x(), c.y() - 3);
            else
                tri << QPointF(c.x() - 4.5, c.y() - 3) << QPointF(c.x() + 4.5, c.y() - 3) << QPointF(c.x(), c.y() + 3);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(enabled ? QColor(40, 40, 40) : QColor(170, 170, 170));
            p.drawPolygon(tri);
            p.restore();
        }
    }
}

// ---------------------------------------------------------------------------
// Hit testing and selection

int CRsFamilyWnd::HitTestSlot(const QPoint &point, QRect *rect) const
{
    QRect r4, r5;
    GetSlotRect(kSlotPartner1, &r4);
    GetSlotRect(kSlotPartner2, &r5);
    const int x = point.x();
    const int y = point.y();
    int hit = -1;
    QRect hitRect;
    if (x >= r4.left() && x <= r5.right() + 1) {
        QRect r0;
        GetSlotRect(kSlotFather1, &r0);
        if (y >= r0.top() && y <= r0.bottom() + 1) {
            for (int slot = 0; slot < 4 && hit < 0; ++slot) {
                QRect r;
                GetSlotRect(slot, &r);
                if (x >= r.left() && x <= r.right() + 1)
                    hit = slot, hitRect = r;
            }
        } else if (y >= r4.top() && y <= r4.bottom() + 1) {
            if (x <= r4.right() + 1)
                hit = kSlotPartner1, hitRect = r4;
            else if (x >= r5.left())
                hit = kSlotPartner2, hitRect = r5;
        } else {
            QRect status, first, add;
            GetSlotRect(kSlotStatus, &status);
            GetSlotRect(kSlotAddRow, &add);
            GetSlotRect(-2, &first);
            const int firstRowTop = first.bottom() + 2;
            if (y >= status.top() && y <= status.bottom() + 1) {
                hit = kSlotStatus, hitRect = status;
            } else if (y >= firstRowTop && y < add.top()) {
                const int row = (y - firstRowTop) / (m_rowHeight + 1);
                if (row < int(m_rows.size())) {
                    hit = kSlotFirstChild + row;
                    GetSlotRect(hit, &hitRect);
                }
            } else if (y >= add.top() && y <= add.bottom() + 1) {
                hit = kSlotAddRow, hitRect = add;
            }
        }
    }
    if (rect)
        *rect = hitRect;
    return hit;
}

CRecordNode *CRsFamilyWnd::GetSelectedRecord(const char *className) const
{
    CRecordNode *r = GetSlotRecord(m_selected, false);
    if (!r || !className || !*className)
        return r;
    const bool wantsInd = qstrcmp(className, "CIndRec") == 0;
    const bool wantsFam = qstrcmp(className, "CFamRec") == 0;
    if (wantsInd)
        return dynamic_cast<CIndRec *>(r);
    if (wantsFam)
        return dynamic_cast<CFamRec *>(r);
    return r;
}

void CRsFamilyWnd::SelectSlot(int slot)
{
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    if (owner)
        emit owner->currentRecordChanged();
    if (slot == m_selected)
        return;
    if (m_selected < 0) {
        if (m_page)
            m_page->ClearSelection(true);
    } else {
        ClearSelection();
    }
    m_selected = slot;
    update();
    if (slot < 0)
        return;
    QRect r;
    if (!GetSlotRect(slot, &r))
        r = rect();
    if (m_page)
        m_page->ScrollIntoView(QRect(mapToGlobal(r.topLeft()), r.size()));
}

void CRsFamilyWnd::ClearSelection()
{
    if (m_selected < 0)
        return;
    m_selected = -1;
    update();
}

void CRsFamilyWnd::SelectFirstPerson(bool focus)
{
    int slot = m_rootSlot;
    if (slot < 0) {
        for (int s : {int(kSlotPartner1), int(kSlotPartner2)})
            if (!IsSlotEmpty(s)) {
                slot = s;
                break;
            }
    }
    SelectSlot(slot < 0 ? int(kSlotPartner1) : slot);
    if (focus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

bool CRsFamilyWnd::SelectRecord(CRecordNode *record)
{
    if (!record)
        return false;
    for (int slot = 0; slot < kSlotFirstChild + int(m_rows.size()); ++slot)
        if (slot != kSlotAddRow && GetSlotRecord(slot, false) == record) {
            SelectSlot(slot);
            return true;
        }
    return false;
}

void CRsFamilyWnd::SelectAddRow(bool focus)
{
    SelectSlot(kSlotAddRow);
    if (focus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void CRsFamilyWnd::SelectRootSlot(bool focus)
{
    if (m_rootSlot >= 0)
        SelectSlot(m_rootSlot);
    if (focus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void CRsFamilyWnd::StepParentFamily(int side, bool later)
{
    side &= 1;
    CIndRec *partner = m_boxes[size_t(kSlotPartner1 + side)].record;
    if (!partner || !CanStepParents(side, later))
        return;
    const QList<CFamRec *> families = partner->GetParentFamilies();
    ParentNav &nav = m_nav[size_t(side)];
    const int at = int(families.indexOf(nav.family)) + (later ? 1 : -1);
    if (at < 0 || at >= families.size())
        return;
    nav.family = families[at];
    nav.earlier = at > 0;
    nav.later = at + 1 < families.size();
    FillGrandparents(side);
    if (m_selected >= 0 && m_selected < 4 && m_selected / 2 == side && IsSlotEmpty(m_selected))
        m_selected = -1;
    update();
}

// ---------------------------------------------------------------------------
// Mouse

CRsFamilyWnd::HotItem CRsFamilyWnd::HotItemAt(const QPoint &point) const
{
    HotItem item;
    const int slot = HitTestSlot(point);
    if (slot < 0) {
        for (int side = 0; side < 2; ++side)
            for (bool upper : {true, false})
                if ((m_nav[size_t(side)].earlier || m_nav[size_t(side)].later) && CanStepParents(side, upper)
                    && ArrowRect(side, upper).contains(point))
                    return HotItem{3, side, upper};
        return item;
    }
    const bool person = GetSlotPerson(slot) != nullptr;
    int iconSlot = -1;
    if (const int icon = HitTestIcon(point, &iconSlot))
        return HotItem{icon, iconSlot, false};
    if ((slot == m_rootSlot || !GetSlotRecord(slot, false)) && AddTextRect(slot).contains(point))
        return HotItem{2, slot, false};
    if (person && slot != m_rootSlot && FocusButtonRect(slot).contains(point))
        return HotItem{1, slot, false};
    return item;
}

void CRsFamilyWnd::SetHotItem(const HotItem &item)
{
    if (item == m_hot)
        return;
    m_hot = item;
    update();
}

void CRsFamilyWnd::mouseMoveEvent(QMouseEvent *event)
{
    // Leaving the popup and its badge closes the popup.
    if (m_popupSlot >= 0 && !m_popupArea.contains(event->position().toPoint()))
        if (CWdRecordHintPopup *popup = WdGetRecordHintPopup(); popup && popup->OpenSink() == this)
            popup->Close();
    SetHotItem(HotItemAt(event->position().toPoint()));
    const HotItem &h = m_hot;
    const bool hand = h.kind != 0
                      || (HitTestSlot(event->position().toPoint()) >= 0
                          && GetSlotRecord(HitTestSlot(event->position().toPoint()), false));
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CRsFamilyWnd::leaveEvent(QEvent *event)
{
    SetHotItem(HotItem());
    QToolTip::hideText();
    // Leaving the window anywhere but into the matches popup closes it (a
    // pointer that jumps away sends no move inside the window first).
    if (m_popupSlot >= 0 && !m_popupArea.contains(mapFromGlobal(QCursor::pos())))
        if (CWdRecordHintPopup *popup = WdGetRecordHintPopup(); popup && popup->OpenSink() == this)
            popup->Close();
    QWidget::leaveEvent(event);
}

void CRsFamilyWnd::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_buttonDown = true;
    else if (event->button() != Qt::RightButton)
        return;
    int slot = HitTestSlot(point);
    bool onButton = false;
    if (slot >= 0) {
        if (!GetSlotRecord(slot, false) && AddTextRect(slot).contains(point))
            slot = -1;
        else if (AreRecordHintsEnabled() && IsOverHintIcon(point))
            slot = -1;
        else if (GetSlotPerson(slot) && slot != m_rootSlot && FocusButtonRect(slot).contains(point))
            onButton = true;
    }
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    if (owner)
        emit owner->currentRecordChanged();
    if (!onButton && slot != m_selected)
        SelectSlot(slot);
    else if (m_selected < 0 && m_page)
        m_page->ClearSelection(true);
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void CRsFamilyWnd::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        ShowRecordMenuAt(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_buttonDown)
        return;
    m_buttonDown = false;
    const QPoint point = event->position().toPoint();
    const int slot = HitTestSlot(point);
    if (slot < 0) {
        for (int side = 0; side < 2; ++side)
            for (bool upper : {true, false})
                if ((m_nav[size_t(side)].earlier || m_nav[size_t(side)].later) && ArrowRect(side, upper).contains(point))
                    StepParentFamily(side, upper);
        return;
    }
    CIndRec *person = GetSlotPerson(slot);
    if (const int badge = HitTestHintIcon(point); badge >= 0) {
        if (!OpenHintMatchesDirectly(badge))
            OpenHintPopup(badge);
    }
    else if (person && slot != m_rootSlot && FocusButtonRect(slot).contains(point))
        MakeFocusPerson(person);
    else if (!GetSlotRecord(slot, false) && AddTextRect(slot).contains(point))
        AddRelativeForSlot(slot);
}

void CRsFamilyWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_selected < 0)
        return;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool focusAction = Prefs::fwFocusOnDblClick != alt;
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    if (focusAction) {
        if (CIndRec *person = GetSlotPerson(m_selected))
            MakeFocusPerson(person);
    } else if (owner) {
        emit owner->propertyBoxRequested();
    }
}

void CRsFamilyWnd::ShowRecordMenuAt(const QPoint &point)
{
    // The press selected the slot under the mouse; a focus button of an
    // unselected box selects nothing and opens no menu.
    const int slot = HitTestSlot(point);
    CFocusWnd *owner = m_page ? m_page->Owner() : nullptr;
    if (!owner || slot < 0 || slot != m_selected)
        return;
    const QPoint global = mapToGlobal(point);
    if (CIndRec *person = GetSlotPerson(slot)) {
        CFamRec *family = m_family;
        if (slot == kSlotFather1 || slot == kSlotMother1)
            family = m_nav[0].family;
        else if (slot == kSlotFather2 || slot == kSlotMother2)
            family = m_nav[1].family;
        const CRsBox *box = Box(slot);
        owner->ShowRecordMenu(global, person, family, false, slot >= kSlotFirstChild, box ? box->hintEntry : nullptr);
    } else if (slot == kSlotStatus && m_family) {
        owner->ShowRecordMenu(global, nullptr, m_family, false, false);
    }
}

CIndRec *CRsFamilyWnd::AddRelativeForSlot(int slot)
{
    QString text;
    if (!GetAddText(slot, &text) || (slot > kSlotPartner2 && slot != kSlotAddRow))
        return nullptr;
    CIndRec *focus = FocusPerson();
    const QRect textRect = AddTextRect(slot);
    if (textRect.isEmpty())
        return nullptr;
    const int choice = RsAskCreateOrLink(this, mapToGlobal(QPoint(textRect.left(), textRect.bottom())));
    if (choice != kRsAddCreate && choice != kRsAddLink)
        return nullptr;
    // Linking asks for the person through the record picker; a linked
    // person keeps his own surname.
    const bool link = choice == kRsAddLink;
    const bool spouseMode = IsSpouseMode();
    CIndRec *added = nullptr;
    CFamRec *family = nullptr;
    int select = slot;
    try {
        bool newFamily = false;
        bool cancelled = false;
        if (slot <= kSlotPartner2) {
            // Grandparent slots add a parent to the partner below them, in
            // the parent family that side shows; the couple slots add to the
            // focus person in this panel's family.
            const bool grandparent = slot < kSlotPartner1;
            const int side = (slot == kSlotFather1 || slot == kSlotMother1) ? 0 : 1;
            CIndRec *person = grandparent ? m_boxes[size_t(kSlotPartner1 + side)].record : focus;
            family = grandparent ? m_nav[size_t(side)].family : m_family;
            const bool spouse = !grandparent && spouseMode;
            const int sex = slot % 2 == 0 ? kSexMale : kSexFemale;
            if (!person)
                return nullptr;
            // The surname inherited below belongs to the same undo step.
            CUndoStep step(spouse ? 501 : 499, 1);
            if (spouse) {
                added = person->AddSpouse(&family, link, &newFamily, &cancelled);
                if (added && !link && added->GetSex() == kSexMale && LifeDateSettings::autoAddSurnames && family)
                    if (CIndRec *first = family->GetNextChild(nullptr))
                        added->InheritSurname(first);
            } else {
                added = person->AddParent(&family, sex, link, &newFamily, &cancelled);
                if (added && !link && sex == kSexMale && LifeDateSettings::autoAddSurnames)
                    added->InheritSurname(person);
            }
            if (added)
                CDataNode::BroadcastAndCommit();
        } else if (focus) {
            family = m_family;
            if (spouseMode) {
                added = focus->AddChild(&family, kSexUnknown, link, &newFamily, &cancelled);
            } else {
                // One step of its own: "Create Sibling" or "Link ... as Sibling".
                CUndoStep step(link ? 506 : 520, link ? 5 : 1);
                const QString name = focus->CopyName(200);
                const QString title = QStringLiteral("Select Individual to Link as ")
                                      + (name.trimmed().isEmpty() ? QStringLiteral("Sibling")
                                                                  : name + QStringLiteral("'s Sibling"));
                if (family)
                    added = family->AddChildNewOrExisting(kSexUnknown, link, title, &cancelled);
                else
                    added = focus->AddSibling(&family, kSexUnknown, link, &cancelled);
                if (added)
                    CDataNode::BroadcastAndCommit();
            }
        }
    } catch (...) {
    }
    if (!added)
        return nullptr;
    if (slot >= kSlotPartner1 && !m_family && family)
        SetFamily(family);
    OnUpdate(BroadcastHint::DataChanged, nullptr);
    if (slot == kSlotAddRow)
        select = kSlotFirstChild + ChildRowCount() - 1;
    if (select != m_selected)
        SelectSlot(select);
    if (CFocusWnd *owner = m_page ? m_page->Owner() : nullptr)
        emit owner->relativeAdded(added, !link);
    return added;
}

// ---------------------------------------------------------------------------
// Re-ordering families and children

namespace {

// The neighbouring family of the focus person's kind (spouse or parent
// families) before or after the family; null at either end.
CFamRec *RsNeighbourFamily(const CIndRec *focus, const CFamRec *family, bool spouseMode, bool later)
{
    if (!focus || !family)
        return nullptr;
    if (spouseMode)
        return later ? focus->GetNextSpouseFamily(family) : focus->GetPrevSpouseFamily(family);
    return later ? focus->GetNextParentFamily(family) : focus->GetPrevParentFamily(family);
}

} // namespace

bool CRsFamilyWnd::CanMoveSelected(bool later) const
{
    if (!m_family || m_selected < 0)
        return false;
    if (m_selected >= kSlotPartner1 && m_selected <= kSlotStatus)
        return RsNeighbourFamily(FocusPerson(), m_family, IsSpouseMode(), later) != nullptr;
    if (m_selected < kSlotFirstChild)
        return false;
    const int row = m_selected - kSlotFirstChild;
    if (row >= ChildRowCount())
        return false;
    return later ? row + 1 < ChildRowCount() : row > 0;
}

bool CRsFamilyWnd::CanMoveSelectedEarlier() const
{
    return CanMoveSelected(false);
}

bool CRsFamilyWnd::CanMoveSelectedLater() const
{
    return CanMoveSelected(true);
}

void CRsFamilyWnd::MoveSelected(bool later)
{
    if (!CanMoveSelected(later))
        return;
    if (m_selected <= kSlotStatus) {
        CIndRec *focus = FocusPerson();
        CFamRec *neighbour = RsNeighbourFamily(focus, m_family, IsSpouseMode(), later);
        // The page's refresh puts its panels into the new family order.
        if (focus->MoveFamilyLink(m_family, neighbour, IsSpouseMode(), !later))
            CDataNode::BroadcastAndCommit();
        return;
    }
    const int slot = m_selected;
    CIndRec *child = GetSlotPerson(slot);
    if (!child)
        return;
    const bool moved = later ? m_family->MoveChildDown(child, false) : m_family->MoveChildUp(child, false);
    if (!moved)
        return;
    // The selection follows the child.
    m_selected = later ? slot + 1 : slot - 1;
    update();
    CDataNode::BroadcastAndCommit();
}

void CRsFamilyWnd::MoveSelectedEarlier()
{
    MoveSelected(false);
}

void CRsFamilyWnd::MoveSelectedLater()
{
    MoveSelected(true);
}

void CRsFamilyWnd::MakeFocusPerson(CIndRec *person)
{
    // The page rebuilds its panels (this one included, removed later) and
    // selects the new focus person.
    if (CFocusWnd *owner = m_page ? m_page->Owner() : nullptr)
        owner->SetRoot(person, -1, 2, true);
}

// ---------------------------------------------------------------------------
// Keyboard and focus

bool CRsFamilyWnd::event(QEvent *event)
{
    // The keys that move and act inside the panel come here before any
    // shortcut of the main window; others (F1, menu keys) stay shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space: case Qt::Key_Home:
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Resting on a badge opens the popup as a click does (the counts as
        // a tip while the program has no popup).
        const int badge = HitTestHintIcon(help->pos());
        if (badge >= 0 && WdGetRecordHintPopup()) {
            if (m_popupSlot != badge)
                OpenHintPopup(badge);
        } else if (badge >= 0)
            QToolTip::showText(help->globalPos(), HintTip(badge), this, GetIconRect(badge));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

int CRsFamilyWnd::ArrowKeyTarget(int key) const
{
    const int s = m_selected;
    const auto filled = [this](int slot) { return !IsSlotEmpty(slot); };
    const int rows = int(m_rows.size());
    const int lastRow = rows > 0 ? kSlotFirstChild + rows - 1 : -1;
    switch (key) {
    case Qt::Key_Left:
        switch (s) {
        case 1: return 0;
        case 2: return filled(4) ? 1 : -1;
        case 3: return 2;
        case 5: return 4;
        default: return -1;
        }
    case Qt::Key_Right:
        switch (s) {
        case 0: return 1;
        case 1: return filled(5) ? 2 : -1;
        case 2: return 3;
        case 4: return 5;
        default: return -1;
        }
    case Qt::Key_Up:
        switch (s) {
        case 0: case 1: case 2: case 3: return s;
        case 4:
            for (int t : {0, 1, 4, 2, 3, 5})
                if (filled(t))
                    return t == 4 ? 0 : t == 5 ? 2 : t;
            return s;
        case 5:
            for (int t : {2, 3, 5, 1, 0, 4})
                if (filled(t))
                    return t == 5 ? 2 : t == 4 ? 1 : t;
            return s;
        case 6:
            if (m_rootSlot == 4 || m_rootSlot == 5)
                return m_rootSlot;
            return !filled(4) && filled(5) ? 5 : 4;
        case 7: return rows > 0 ? lastRow : 6;
        default: return s == kSlotFirstChild ? 6 : s - 1;
        }
    case Qt::Key_Down:
        switch (s) {
        case 0: case 1: return 4;
        case 2: case 3: return 5;
        case 4: case 5: return 6;
        case 6: return rows > 0 ? int(kSlotFirstChild) : int(kSlotAddRow);
        case 7: return -2;   // to the page
        default: return s >= lastRow ? int(kSlotAddRow) : s + 1;
        }
    default:
        return -1;
    }
}

void CRsFamilyWnd::keyPressEvent(QKeyEvent *event)
{
    if (!m_hasFocus && !hasFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        CIndRec *person = GetSlotPerson(m_selected);
        if (person && person != FocusPerson() && m_selected != kSlotStatus)
            MakeFocusPerson(person);
        else if (m_selected >= 0 && !GetSlotRecord(m_selected, false))
            AddRelativeForSlot(m_selected);
        event->accept();
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        event->accept();
        if (m_selected < 0) {
            if (m_rootSlot >= 0)
                SelectSlot(m_rootSlot);
            return;
        }
        const int target = ArrowKeyTarget(key);
        if (target == -2) {
            if (m_page)
                m_page->OnPanelKey(this, key);
        } else if (target >= 0) {
            SelectSlot(target);
        }
        return;
    }
    if (m_page) {
        m_page->OnPanelKey(this, key);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CRsFamilyWnd::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_hasFocus = true;
    update();
}

void CRsFamilyWnd::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_hasFocus = false;
    update();
}
