#include "model/ui/roledlgs.h"

#include "core/ui/messageservice.h"
#include "model/ui/advancedtemplatedlg.h"
#include "model/ui/modeldlgsink.h"
#include "model/ui/templatecodemenu.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

QLineEdit *RoleEdit(QWidget *parent, int id, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    if (id)
        e->setObjectName(QString::number(id));
    e->setReadOnly(readOnly);
    e->setMinimumWidth(360);
    return e;
}

// A template field shows the start of its text and is made wide enough for
// all of it (never past two thirds of the screen): a template such as
// "{individual} was the midwife at the birth of {principal} {date} {place}"
// otherwise showed only its end.
void FitTemplateEdits(std::initializer_list<QLineEdit *> edits)
{
    for (QLineEdit *e : edits) {
        e->setCursorPosition(0);
        const QFontMetrics fm = e->fontMetrics();
        // What the field adds around its text (frame, margins, caret).
        const int around = e->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        int wanted = fm.horizontalAdvance(e->text()) + std::max(around, 8) + 2;
        if (const QScreen *screen = e->screen() ? e->screen() : QGuiApplication::primaryScreen())
            wanted = std::min(wanted, screen->availableGeometry().width() * 2 / 3);
        if (wanted > e->minimumWidth())
            e->setMinimumWidth(wanted);
    }
}

QPushButton *RoleHelpButton(QDialogButtonBox *box, const QString &topic)
{
    QPushButton *help = box->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kHelpCommandId));
    QObject::connect(help, &QPushButton::clicked, box, [topic] { GetModelDialogsSink().ShowHelpTopic(topic); });
    return help;
}

// The Witness Roles list's cells wrap their texts at their column's width
// and the rows grow to hold them: a sentence template longer than its third
// of the list shows whole on two or three lines. The view asks a cell's size
// without its width, so the delegate gives it. A quarter of a line between
// the rows keeps one role's wrapped sentence apart from the next one's.
class CRoleCellDelegate : public QStyledItemDelegate
{
public:
    explicit CRoleCellDelegate(QTreeWidget *list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem sized(option);
        sized.rect = QRect(0, 0, m_list->header()->sectionSize(index.column()), QWIDGETSIZE_MAX);
        return QStyledItemDelegate::sizeHint(sized, index) + QSize(0, m_list->fontMetrics().height() / 4);
    }

private:
    QTreeWidget *m_list;
};

} // namespace

// ---------------------------------------------------------------- Edit Role

CRoleEditDlg::CRoleEditDlg(const CFactType *factType, QWidget *parent) : QDialog(parent), m_factType(factType)
{
    setWindowTitle(QStringLiteral("Edit Role"));
    setObjectName(QStringLiteral("CRoleEditDlg"));
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_name = RoleEdit(this, 2869);
    m_past = RoleEdit(this, 1536);
    m_sentence = RoleEdit(this, 1537);
    grid->addWidget(new QLabel(QStringLiteral("Role Name:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Past Tense:"), this), 1, 0);
    grid->addWidget(m_past, 1, 1, 1, 2);
    auto *pastNote = new QLabel(QStringLiteral("Used in Fact tab of Property Box"), this);
    pastNote->setEnabled(false);
    grid->addWidget(pastNote, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Sentence Template:"), this), 3, 0);
    grid->addWidget(m_sentence, 3, 1);
    auto *code = new QPushButton(QStringLiteral("<< Insert Code"), this);
    code->setObjectName(QStringLiteral("1702"));
    grid->addWidget(code, 3, 2);
    v->addLayout(grid);
    auto *box = new QDialogButtonBox(this);
    auto *advanced = box->addButton(QStringLiteral("Advanced..."), QDialogButtonBox::ActionRole);
    advanced->setObjectName(QStringLiteral("1012"));
    m_ok = box->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    RoleHelpButton(box, QStringLiteral("editroledialog.html"));
    v->addWidget(box);
    connect(m_ok, &QPushButton::clicked, this, &CRoleEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CRoleEditDlg::reject);
    connect(code, &QPushButton::clicked, this, [this, code] { PopupTemplateCodeMenu(code, m_factType, true, true, m_sentence); });
    connect(advanced, &QPushButton::clicked, this, [this] {
        CRoleAdvancedEditDlg dlg(m_factType, this);
        dlg.summaryTemplate = m_summary;
        if (dlg.exec() == QDialog::Accepted)
            m_summary = dlg.summaryTemplate;
    });
}

void CRoleEditDlg::SetRole(const CFactRole *existing)
{
    m_new = existing == nullptr;
    if (existing)
        role = CFactRole(existing->name, existing->pastTense, existing->sentence, existing->summary);
}

void CRoleEditDlg::SetUniquenessList(const std::vector<CFactRole> *roles, int editing)
{
    m_list = roles;
    m_editing = editing;
}

void CRoleEditDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_new) {
        setWindowTitle(QStringLiteral("New Role"));
        m_ok->setText(QStringLiteral("Create"));
        m_sentence->setText(GetFactTemplateDefaultsSink().DefaultWitnessTemplate());
        m_summary.clear();
    } else {
        m_name->setText(role.name);
        m_past->setText(role.pastTense);
        m_sentence->setText(role.sentence);
        m_summary = role.summary;
    }
    FitTemplateEdits({m_name, m_past, m_sentence});
}

void CRoleEditDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CRoleEditDlg::accept()
{
    Initialise();
    const QString name = m_name->text().trimmed();
    const QString past = m_past->text().trimmed();
    const QString sentence = m_sentence->text().trimmed();
    const QString summary = m_summary.trimmed();
    if (name.isEmpty() || past.isEmpty() || sentence.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply missing values.  All values are required."), QString(),
                     kMbOk | kMbIconWarning);
        (name.isEmpty() ? m_name : past.isEmpty() ? m_past : m_sentence)->setFocus();
        return;
    }
    if (name.compare(QStringLiteral("Principal"), Qt::CaseInsensitive) == 0
        || name.compare(QStringLiteral("Principals"), Qt::CaseInsensitive) == 0) {
        UtMessageBox(this,
                     QStringLiteral("The words 'Principal' and 'Principals' are reserved and may not be used as role names."),
                     QString(), kMbOk | kMbIconWarning);
        m_name->setFocus();
        return;
    }
    if (m_list) {
        for (int i = 0; i < int(m_list->size()); ++i) {
            if (i != m_editing && (*m_list)[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
                UtMessageBox(this, QStringLiteral("Role name is not unique fo this fact type."), QString(),
                             kMbOk | kMbIconWarning);
                m_name->setFocus();
                return;
            }
        }
    }
    role = CFactRole(name, past, sentence, summary);
    QDialog::accept();
}

// ---------------------------------------------------------------- Witness Roles

CRolesDlg::CRolesDlg(const CFactType *factType, QWidget *parent) : QDialog(parent), m_factType(factType)
{
    setObjectName(QStringLiteral("CRolesDlg"));
    setWindowTitle(QStringLiteral("Witness Roles"));
    setSizeGripEnabled(true);
    auto *h = new QHBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Roles List"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Role"), QStringLiteral("Past Tense"), QStringLiteral("Sentence Template")});
    m_list->setMinimumSize(540, 220);
    m_list->setWordWrap(true);
    m_list->setItemDelegate(new CRoleCellDelegate(m_list));
    // A column sized anew lays the rows out again at their new heights.
    connect(m_list->header(), &QHeaderView::sectionResized, m_list, [list = m_list] {
        QMetaObject::invokeMethod(list, [list] { list->doItemsLayout(); }, Qt::QueuedConnection);
    });
    h->addWidget(m_list, 1);
    auto *col = new QVBoxLayout;
    const auto button = [this, col](const char *text, int id) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        col->addWidget(b);
        return b;
    };
    QPushButton *add = button("Add...", 2426);
    m_edit = button("Edit...", 3);
    m_delete = button("Delete", 1513);
    m_up = button("Move Up", 1514);
    m_down = button("Move Down", 1515);
    col->addStretch(1);
    QPushButton *close = button("Close", 1);
    close->setDefault(true);
    QPushButton *help = button("Help", kHelpCommandId);
    h->addLayout(col);
    connect(add, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(close, &QPushButton::clicked, this, &CRolesDlg::accept);
    connect(help, &QPushButton::clicked, this,
            [] { GetModelDialogsSink().ShowHelpTopic(QStringLiteral("witnessrolesdialog.html")); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    m_list->viewport()->installEventFilter(this);
}

void CRolesDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_factType)
        setWindowTitle(QStringLiteral("Witness Roles for %1").arg(m_factType->Label()));
    if (m_roles)
        m_rows = *m_roles;
    Fill();
    FitWidth();
}

namespace {

// The room a cell's text takes in the list: the text and the margins the
// item drawing leaves either side of it.
int CellTextWidth(const QTreeWidget *list, const QString &text)
{
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

// Whether a cell of the list, as far as it shows, holds its whole text
// wrapped at its width.
bool CellShowsWholeText(const QTreeWidget *list, const QString &text, const QRect &cell)
{
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int width = cell.width() - 2 * margin;
    if (width <= 0)
        return text.isEmpty();
    const QRect needs =
        list->fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::TextWordWrap, text);
    return needs.width() <= width && needs.height() <= cell.height();
}

} // namespace

void CRolesDlg::FitWidth()
{
    // Each column takes a third of the list. The list opens wide enough for
    // the widest text of any column where the screen has the room (never
    // narrower than its least width); a longer text wraps in its cell, and
    // a cell still cut (a text taller than the list) shows it in a tip.
    int widest = 15;
    for (int c = 0; c < 3; ++c)
        widest = std::max(widest, CellTextWidth(m_list, m_list->headerItem()->text(c)));
    for (const CFactRole &r : m_rows)
        for (const QString &text : {r.name, r.pastTense, r.sentence})
            widest = std::max(widest, CellTextWidth(m_list, text));
    const int chrome = 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    int listWidth = std::max(m_list->minimumWidth(), 3 * widest + chrome);
    const int others = layout() ? layout()->minimumSize().width() - m_list->minimumWidth() : 0;
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const int room = screen->availableGeometry().width() * 9 / 10 - others;
        listWidth = std::max(m_list->minimumWidth(), std::min(listWidth, room));
    }
    if (listWidth > m_list->minimumWidth())
        resize(others + listWidth, std::max(height(), sizeHint().height()));
    // The window is not laid out yet: a third of the list's width each.
    const int third = std::max(15, (listWidth - 4) / 3);
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, third);
}

bool CRolesDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::ToolTip) {
        // A cell cut short by its column shows its whole text in a tip.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_list->indexAt(help->pos());
        const QString text = index.data().toString();
        const QRect cell = m_list->visualRect(index).intersected(m_list->viewport()->rect());
        if (index.isValid() && !text.isEmpty() && !CellShowsWholeText(m_list, text, cell))
            QToolTip::showText(help->globalPos(), text, m_list->viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int CRolesDlg::exec()
{
    if (!m_roles)
        return QDialog::Rejected;
    Initialise();
    return QDialog::exec();
}

void CRolesDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CRolesDlg::Fill()
{
    const int keep = SelectedRow();
    m_list->clear();
    for (const CFactRole &r : m_rows)
        new QTreeWidgetItem(m_list, {r.name, r.pastTense, r.sentence});
    if (keep >= 0 && keep < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(keep));
    UpdateButtons();
}

int CRolesDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem *> sel = m_list->selectedItems();
    return sel.isEmpty() ? -1 : m_list->indexOfTopLevelItem(sel.first());
}

void CRolesDlg::UpdateButtons()
{
    const bool any = SelectedRow() >= 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
    m_up->setEnabled(any);
    m_down->setEnabled(any);
}

void CRolesDlg::AddRole(const CFactRole &role)
{
    m_rows.push_back(role);
    m_changed = true;
    Fill();
    m_list->setCurrentItem(m_list->topLevelItem(int(m_rows.size()) - 1));
}

void CRolesDlg::ReplaceRole(int row, const CFactRole &role)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[size_t(row)] = role;
    m_changed = true;
    Fill();
}

void CRolesDlg::AddNew()
{
    CRoleEditDlg dlg(m_factType, this);
    dlg.SetRole(nullptr);
    dlg.SetUniquenessList(&m_rows, -1);
    if (dlg.exec() == QDialog::Accepted)
        AddRole(dlg.role);
}

void CRolesDlg::EditSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    CRoleEditDlg dlg(m_factType, this);
    dlg.SetRole(&m_rows[size_t(row)]);
    dlg.SetUniquenessList(&m_rows, row);
    if (dlg.exec() == QDialog::Accepted)
        ReplaceRole(row, dlg.role);
}

void CRolesDlg::DeleteSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_rows.erase(m_rows.begin() + row);
    m_changed = true;
    Fill();
}

void CRolesDlg::MoveSelected(int delta)
{
    const int row = SelectedRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= int(m_rows.size()))
        return;
    std::swap(m_rows[size_t(row)], m_rows[size_t(to)]);
    m_changed = true;
    m_list->clearSelection();
    Fill();
    m_list->setCurrentItem(m_list->topLevelItem(to));
}

void CRolesDlg::accept()
{
    if (m_roles)
        *m_roles = m_rows;
    QDialog::accept();
}

void CRolesDlg::reject()
{
    // Closing the window keeps the order shown, as Close does; only the result differs.
    if (m_roles)
        *m_roles = m_rows;
    QDialog::reject();
}

// ---------------------------------------------------------------- role language variant

CRoleEditLangVarDlg::CRoleEditLangVarDlg(const CFactType *factType, QWidget *parent)
    : QDialog(parent), m_factType(factType)
{
    setWindowTitle(QStringLiteral("Edit Role - Language Variant"));
    setObjectName(QStringLiteral("CRoleEditLangVarDlg"));
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_name = RoleEdit(this, 2869, true);
    m_translation = RoleEdit(this, 1536);
    m_stdSentence = RoleEdit(this, 3089, true);
    m_sentence = RoleEdit(this, 1537);
    m_stdSummary = RoleEdit(this, 3090, true);
    m_summary = RoleEdit(this, 1538);
    auto *code1 = new QPushButton(QStringLiteral("<< Insert Code"), this);
    code1->setObjectName(QStringLiteral("1702"));
    auto *code2 = new QPushButton(QStringLiteral("<< Insert Code"), this);
    code2->setObjectName(QStringLiteral("1703"));
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("Role:"), this), r, 0);
    grid->addWidget(m_name, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Translation:"), this), r, 0);
    grid->addWidget(m_translation, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sentence Template"), this), r++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Standard:"), this), r, 0);
    grid->addWidget(m_stdSentence, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Variant:"), this), r, 0);
    grid->addWidget(m_sentence, r, 1);
    grid->addWidget(code1, r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Summary Template"), this), r++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Standard:"), this), r, 0);
    grid->addWidget(m_stdSummary, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Variant:"), this), r, 0);
    grid->addWidget(m_summary, r, 1);
    grid->addWidget(code2, r++, 2);
    v->addLayout(grid);
    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    RoleHelpButton(box, QStringLiteral("editrolelanguagevariantdialog.html"));
    v->addWidget(box);
    connect(ok, &QPushButton::clicked, this, &CRoleEditLangVarDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CRoleEditLangVarDlg::reject);
    connect(code1, &QPushButton::clicked, this, [this, code1] { PopupTemplateCodeMenu(code1, m_factType, true, true, m_sentence); });
    connect(code2, &QPushButton::clicked, this, [this, code2] { PopupTemplateCodeMenu(code2, m_factType, true, true, m_summary); });
}

void CRoleEditLangVarDlg::Initialise()
{
    if (m_initialised || !m_row)
        return;
    m_initialised = true;
    const auto orNone = [](const QString &s) { return s.isEmpty() ? QStringLiteral("(none)") : s; };
    m_stdSentence->setText(orNone(m_row->standardSentence));
    m_stdSummary->setText(orNone(m_row->standardSummary));
    m_name->setText(m_row->name);
    m_translation->setText(m_row->translation);
    m_sentence->setText(m_row->variantSentence);
    m_summary->setText(m_row->variantSummary);
    FitTemplateEdits({m_stdSentence, m_stdSummary, m_sentence, m_summary});
}

int CRoleEditLangVarDlg::exec()
{
    if (!m_row)
        return QDialog::Rejected;
    Initialise();
    return QDialog::exec();
}

void CRoleEditLangVarDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CRoleEditLangVarDlg::accept()
{
    if (!m_row) {
        QDialog::reject();
        return;
    }
    Initialise();
    m_row->translation = m_translation->text().trimmed();
    m_row->variantSentence = m_sentence->text().trimmed();
    m_row->variantSummary = m_summary->text().trimmed();
    QDialog::accept();
}
