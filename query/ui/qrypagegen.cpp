#include "query/ui/qrypagegen.h"

#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/querywnd.h"
#include "recordlists/ui/recdlgbase.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <iterator>

namespace {

struct PgTypeEntry
{
    const char *text;
    int kind;   // record kind; kRecordKindFact for fact queries
};
const PgTypeEntry kPgTypes[] = {
    {"Individual", 0}, {"Family", 1},     {"Note", 2},          {"Source", 3},
    {"Repository", 4}, {"Submitter", 5},  {"Submission", 6},    {"Media", 7},
    {"Fact", kRecordKindFact}, {"Place", 8}, {"Research Note", 9}, {"Source Template", 10},
};

// The stored subtitles of the first five subtitle entries.
const char *const kPgSubtitles[] = {"%#x", "%x", "%#c", "%c", ""};

const QString kPgAddNew = QStringLiteral("<Add New...>");
const QString kPgClear = QStringLiteral("<Clear>");

} // namespace

void CQryGroupCombo::showPopup()
{
    emit aboutToDrop();
    QComboBox::showPopup();
}

CQryPageGen::CQryPageGen(CQueryWnd *owner) : QWidget(nullptr), m_owner(owner)
{
    setObjectName(QString::number(kPageId));
    auto *layout = new QGridLayout(this);
    int row = 0;
    m_type = new QComboBox(this);
    m_type->setObjectName(QString::number(kTypeId));
    for (const PgTypeEntry &e : kPgTypes)
        m_type->addItem(QString::fromLatin1(e.text), e.kind);
    m_readOnly = new QCheckBox(QStringLiteral("Read Only"), this);
    m_readOnly->setObjectName(QString::number(kReadOnlyId));
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_type);
    typeRow->addSpacing(16);
    typeRow->addWidget(m_readOnly);
    typeRow->addStretch(1);
    layout->addWidget(new QLabel(QStringLiteral("Query Type:"), this), row, 0);
    layout->addLayout(typeRow, row++, 1);

    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QString::number(kDescriptionId));
    m_description->setTabChangesFocus(true);
    m_description->setMaximumHeight(90);
    layout->addWidget(new QLabel(QStringLiteral("Description:"), this), row, 0, Qt::AlignTop);
    layout->addWidget(m_description, row++, 1);

    m_print = new QGroupBox(QStringLiteral("Print details"), this);
    m_print->setObjectName(QString::number(kPrintGroupId));
    auto *print = new QGridLayout(m_print);
    m_title = new QLineEdit(m_print);
    m_title->setObjectName(QString::number(kTitleId));
    m_subtitle = new QComboBox(m_print);
    m_subtitle->setObjectName(QString::number(kSubtitleId));
    m_subtitle->addItems({QStringLiteral("Date"), QStringLiteral("Date (short format)"), QStringLiteral("Date and Time"),
                          QStringLiteral("Date and Time (short format)"), QStringLiteral("No Subtitle"),
                          QStringLiteral("Custom")});
    m_customSubtitle = new QLineEdit(m_print);
    m_customSubtitle->setObjectName(QString::number(kCustomSubtitleId));
    m_orientation = new QComboBox(m_print);
    m_orientation->setObjectName(QString::number(kOrientationId));
    m_orientation->addItems({QStringLiteral("Landscape"), QStringLiteral("Portrait")});
    m_multiPage = new QComboBox(m_print);
    m_multiPage->setObjectName(QString::number(kMultiPageId));
    m_multiPage->addItems({QStringLiteral("Down then across"), QStringLiteral("Across then down"),
                           QStringLiteral("Max. one page across")});
    print->addWidget(new QLabel(QStringLiteral("Title:"), m_print), 0, 0);
    print->addWidget(m_title, 0, 1, 1, 2);
    print->addWidget(new QLabel(QStringLiteral("Subtitle:"), m_print), 1, 0);
    print->addWidget(m_subtitle, 1, 1);
    print->addWidget(m_customSubtitle, 1, 2);
    print->addWidget(new QLabel(QStringLiteral("Orientation:"), m_print), 2, 0);
    print->addWidget(m_orientation, 2, 1);
    print->addWidget(new QLabel(QStringLiteral("Multi-page handling:"), m_print), 3, 0);
    print->addWidget(m_multiPage, 3, 1);
    print->setColumnStretch(2, 1);
    layout->addWidget(m_print, row++, 0, 1, 2);

    for (int g = 0; g < 3; ++g) {
        auto *box = new CQryGroupCombo(this);
        box->setObjectName(QString::number(kGroup1Id + g));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(18);
        box->setMinimumWidth(260);
        m_groups[g] = box;
        layout->addWidget(new QLabel(QStringLiteral("Group %1:").arg(g + 1), this), row, 0);
        layout->addWidget(box, row++, 1, Qt::AlignLeft);
        connect(box, &CQryGroupCombo::aboutToDrop, this, [this, g] { FillGroupList(g); });
        connect(box, &QComboBox::activated, this, [this, g](int index) { OnGroupChosen(g, index); });
        // A typed group is stored when the box loses the focus.
        box->lineEdit()->installEventFilter(this);
    }
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(row, 1);

    connect(m_type, &QComboBox::activated, this, &CQryPageGen::OnTypeChosen);
    connect(m_readOnly, &QCheckBox::clicked, this, &CQryPageGen::OnReadOnlyClicked);
    connect(m_subtitle, &QComboBox::activated, this, &CQryPageGen::OnSubtitleChosen);
    connect(m_orientation, &QComboBox::activated, this, &CQryPageGen::OnOrientationChosen);
    connect(m_multiPage, &QComboBox::activated, this, &CQryPageGen::OnMultiPageChosen);
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_descriptionModified = true;
        OnTextEdited();
    });
    connect(m_title, &QLineEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_titleModified = true;
        OnTextEdited();
    });
    connect(m_customSubtitle, &QLineEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_customModified = true;
        OnTextEdited();
    });
    for (QWidget *w : {static_cast<QWidget *>(m_description), static_cast<QWidget *>(m_title),
                       static_cast<QWidget *>(m_customSubtitle)})
        w->installEventFilter(this);
    Refresh();
}

const CTypeNode *CQryPageGen::TypeOfEntry(int index)
{
    if (index < 0 || index >= int(std::size(kPgTypes)))
        return nullptr;
    const int kind = kPgTypes[index].kind;
    return kind == kRecordKindFact ? CSchema::Global().FactGroup() : GetRecordTypeNode(kind);
}

int CQryPageGen::SubtitleEntryOf(const QString &stored)
{
    if (stored.isEmpty())
        return kSubNone;
    for (int i = 0; i < 4; ++i)
        if (stored == QLatin1String(kPgSubtitles[i]))
            return i;
    return kSubCustom;
}

void CQryPageGen::SelectQueryType(const CTypeNode *type)
{
    int at = -1;
    for (int i = 0; type && i < m_type->count(); ++i)
        if (TypeOfEntry(i) == type)
            at = i;
    m_type->setCurrentIndex(at);
    m_lastType = type;
    m_owner->ChangeRecordType(type);   // nothing happens for the query's own type
}

void CQryPageGen::Refresh()
{
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    CQkQuery *query = m_owner->GetQuery();
    CQkResultSet *set = query ? nullptr : m_owner->ResultGrid()->ResultSet();
    SelectQueryType(query ? query->recordType : nullptr);
    if (query) {
        if (query->custom) {
            m_readOnly->setChecked(query->readOnly);
            m_readOnly->show();
            m_owner->SetKindLabel(query->readOnly ? QStringLiteral("Custom Query - read only")
                                                  : QStringLiteral("Custom Query"));
        } else {
            m_owner->SetKindLabel(QStringLiteral("Standard Query (read only)"));
            m_readOnly->hide();
        }
        for (int g = 0; g < 3; ++g)
            m_groups[g]->setEditText(query->group[g]);
        // The query keeps its line breaks as CR LF, the box as LF.
        m_description->setPlainText(QString(query->descriptionText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_title->setText(query->title.Text());
        m_customSubtitle->setText(query->subtitle.Text());
        m_subtitle->setCurrentIndex(SubtitleEntryOf(query->subtitle.Text()));
        m_orientation->setCurrentIndex(query->orientation == 0 || query->orientation == 1 ? query->orientation : -1);
        m_multiPage->setCurrentIndex(query->multiPageHandling >= 0 && query->multiPageHandling <= 2
                                         ? query->multiPageHandling
                                         : -1);
    } else {
        m_readOnly->hide();
        m_owner->SetKindLabel(QString());
        for (CQryGroupCombo *box : m_groups)
            box->setEditText(QString());
        m_description->clear();
        if (set) {
            m_title->setText(set->title);
            m_customSubtitle->setText(set->subtitle);
            m_subtitle->setCurrentIndex(SubtitleEntryOf(set->subtitle));
            m_orientation->setCurrentIndex(set->orientation == 0 || set->orientation == 1 ? set->orientation : -1);
            m_multiPage->setCurrentIndex(set->multiPageHandling >= 0 && set->multiPageHandling <= 2
                                             ? set->multiPageHandling
                                             : -1);
        } else {
            m_title->clear();
            m_customSubtitle->clear();
            m_subtitle->setCurrentIndex(kSubNone);
            m_orientation->setCurrentIndex(-1);
            m_multiPage->setCurrentIndex(-1);
        }
    }
    m_descriptionModified = m_titleModified = m_customModified = false;
    UpdateControlStates();
    m_refreshing = wasRefreshing;
}

void CQryPageGen::UpdateControlStates()
{
    CQkQuery *query = m_owner->GetQuery();
    const bool editable = query && query->custom && !query->readOnly;
    const bool printable = query || m_owner->ResultGrid()->ResultSet();
    m_type->setEnabled(editable);
    m_description->setReadOnly(!editable);
    m_title->setReadOnly(!printable);
    m_customSubtitle->setReadOnly(!printable);
    m_subtitle->setEnabled(printable);
    m_orientation->setEnabled(printable);
    m_multiPage->setEnabled(printable);
    for (CQryGroupCombo *box : m_groups)
        box->setEnabled(query != nullptr);
    m_customSubtitle->setVisible(m_subtitle->currentIndex() == kSubCustom);
}

void CQryPageGen::OnShow()
{
    m_typeConfirmed = false;
    CQkQuery *query = m_owner->GetQuery();
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    SelectQueryType(query ? query->recordType : nullptr);
    m_refreshing = wasRefreshing;
}

void CQryPageGen::CommitEdits()
{
    StoreDescription();
    StoreTitle();
}

bool CQryPageGen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_refreshing) {
        if (watched == m_description)
            StoreDescription();
        else if (watched == m_title)
            StoreTitle();
        else if (watched == m_customSubtitle)
            StoreCustomSubtitle();
        else
            for (int g = 0; g < 3; ++g)
                if (watched == m_groups[g]->lineEdit() && m_owner->GetQuery() &&
                    m_groups[g]->currentText() != m_owner->GetQuery()->group[g])
                    StoreGroup(g, m_groups[g]->currentText().trimmed());
    }
    return QWidget::eventFilter(watched, event);
}

void CQryPageGen::OnTextEdited()
{
    // The texts are stored when their boxes lose the focus; the query counts
    // as changed at once and its prepared title templates go.
    if (m_refreshing)
        return;
    if (CQkQuery *query = m_owner->GetQuery())
        query->modifiedDefinition = 1;
}

void CQryPageGen::OnTypeChosen(int index)
{
    if (m_refreshing)
        return;
    CQkQuery *query = m_owner->GetQuery();
    const CTypeNode *chosen = TypeOfEntry(index);
    if (!query || !chosen)
        return;
    if (!m_typeConfirmed && !query->columns.empty() && chosen != query->recordType &&
        UtMessageBox(this, QStringLiteral("If you change query type, existing row and column selections will be cleared."),
                     QString(), kMbOkCancel) != kIdOk) {
        m_refreshing = true;
        SelectQueryType(m_lastType);
        m_refreshing = false;
        return;
    }
    m_typeConfirmed = true;
    SelectQueryType(chosen);
}

void CQryPageGen::OnReadOnlyClicked(bool checked)
{
    CQkQuery *query = m_owner->GetQuery();
    if (m_refreshing || !query)
        return;
    if (query->readOnly != checked) {
        query->readOnly = checked;
        m_owner->StoreQueryChanges();
    }
    // Every page reads its editability again.
    m_owner->RefreshPages();
}

void CQryPageGen::StoreDescription()
{
    CQkQuery *query = m_owner->GetQuery();
    if (!m_descriptionModified)
        return;
    m_descriptionModified = false;
    if (!query || !query->custom || query->readOnly)
        return;
    query->descriptionText = m_description->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    m_owner->StoreQueryChanges();
}

void CQryPageGen::StoreTitle()
{
    if (!m_titleModified)
        return;
    m_titleModified = false;
    m_owner->SetTitleText(m_title->text(), false);
}

void CQryPageGen::StoreCustomSubtitle()
{
    if (m_subtitle->currentIndex() != kSubCustom || !m_customModified)
        return;
    m_customModified = false;
    m_owner->SetTitleText(m_customSubtitle->text(), true);
}

void CQryPageGen::OnSubtitleChosen(int index)
{
    if (m_refreshing)
        return;
    CQkQuery *query = m_owner->GetQuery();
    CQkResultSet *set = query ? nullptr : m_owner->ResultGrid()->ResultSet();
    if (!query && !set)
        return;
    if (index >= 0 && index < kSubCustom) {
        m_owner->SetTitleText(QString::fromLatin1(kPgSubtitles[index]), true);
    } else if (index == kSubCustom) {
        // Nothing is stored until the custom box loses the focus.
        m_refreshing = true;
        m_customSubtitle->setText(query ? query->subtitle.Text() : set->subtitle);
        m_refreshing = false;
        m_customModified = false;
    }
    UpdateControlStates();
}

void CQryPageGen::OnOrientationChosen(int index)
{
    if (m_refreshing || index < 0)
        return;
    if (CQkQuery *query = m_owner->GetQuery()) {
        if (query->orientation != index) {
            query->orientation = index;
            m_owner->StoreQueryChanges();
        }
    } else if (CQkResultSet *set = m_owner->ResultGrid()->ResultSet()) {
        set->orientation = index;
    }
}

void CQryPageGen::OnMultiPageChosen(int index)
{
    if (m_refreshing || index < 0)
        return;
    if (CQkQuery *query = m_owner->GetQuery()) {
        if (query->multiPageHandling != index) {
            query->multiPageHandling = index;
            m_owner->StoreQueryChanges();
        }
    } else if (CQkResultSet *set = m_owner->ResultGrid()->ResultSet()) {
        set->multiPageHandling = index;
    }
}

void CQryPageGen::FillGroupList(int group)
{
    CQryGroupCombo *box = m_groups[group];
    const QString text = box->currentText();
    QStringList groups;
    CollectQueryGroups(groups);
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    box->clear();
    box->addItems(groups);
    box->addItem(kPgAddNew);
    box->addItem(kPgClear);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    m_refreshing = wasRefreshing;
}

void CQryPageGen::OnGroupChosen(int group, int index)
{
    CQryGroupCombo *box = m_groups[group];
    CQkQuery *query = m_owner->GetQuery();
    const QString previous = query ? query->group[group] : QString();
    const QString chosen = index >= 0 ? box->itemText(index) : QString();
    QString text;
    if (chosen == kPgAddNew) {
        CQryAddGroupDlg dialog(this);
        dialog.text = previous;
        dialog.Edit()->setText(previous);
        text = RunRecordDialog(&dialog) == QDialog::Accepted ? dialog.text.trimmed() : previous;
    } else if (chosen != kPgClear) {
        text = chosen;
    }
    // The list is emptied after every choice; the box shows the text alone.
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    box->clear();
    box->setEditText(text);
    m_refreshing = wasRefreshing;
    StoreGroup(group, text);
}

void CQryPageGen::StoreGroup(int group, const QString &text)
{
    // The change is recorded even when the group is unchanged (Cancel in Add Group).
    CQkQuery *query = m_owner->GetQuery();
    if (!query)
        return;
    query->group[group] = text;
    m_owner->StoreQueryChanges();
}
