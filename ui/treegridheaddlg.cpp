#include "ui/treegridheaddlg.h"

#include "ui/treegrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

class CNoFilterOptionsDialog final : public CTreeGridFilterOptionsSink
{
public:
    bool RunFilterOptions(QWidget *) override { return false; }
};
CNoFilterOptionsDialog g_noFilterOptionsDialog;
CTreeGridFilterOptionsSink *g_filterOptionsSink = &g_noFilterOptionsDialog;   // not owned

struct HeadTemplate
{
    unsigned id;
    bool compact;
    const char *fields[4];   // label (wide) or cue banner (compact); null unused
    bool years;              // fields 3 and 4 take years
    bool options;
};

// Compact forms show the first fields' names as cue banners; their year
// fields keep the short labels "From" and "To".
const HeadTemplate kTemplates[] = {
    {345, false, {"Last Name", "First Name", "From Year", "To Year"}, true, true},
    {346, false, {"Last Name", "First Name", "From Year", "To Year"}, true, true},
    {347, false, {"Note Starting", nullptr, nullptr, nullptr}, false, false},
    {348, false, {"Title/Short Title", "Template", "Type", nullptr}, false, true},
    {349, false, {"Place Name", nullptr, nullptr, nullptr}, false, false},
    {350, false, {"Title", "Keyword", "From Year", "To Year"}, true, false},
    {770, true, {"Title/Short Title", "Template", "Type", nullptr}, false, true},
    {771, true, {"Title", "Keyword", "From", "To"}, true, false},
    {772, false, {"Name", "Address", nullptr, nullptr}, false, false},
    {777, true, {"Last Name", "First Name", "From", "To"}, true, true},
    {778, true, {"Last Name", "First Name", "From", "To"}, true, true},
    {779, true, {"Place Name", nullptr, nullptr, nullptr}, false, false},
    {1089, false, {"Title", "Type", "Status", nullptr}, false, false},
    {1090, true, {"Title", "Type", "Status", nullptr}, false, false},
    {1091, false, {"Name", "Collection", "Category", "Subcategory"}, false, false},
    {1092, true, {"Name", "Collection", "Category", "Subcategory"}, false, false},
};

const HeadTemplate *findTemplate(unsigned id)
{
    for (const HeadTemplate &t : kTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

const int kFieldIds[5] = {CTreeGridHeadDlg::kField1, CTreeGridHeadDlg::kField2, CTreeGridHeadDlg::kField3,
                          CTreeGridHeadDlg::kField4, CTreeGridHeadDlg::kGoTo};
const int kLabelIds[5] = {1181, 1182, 1184, 1185, 1177};

} // namespace

void SetTreeGridFilterOptionsSink(CTreeGridFilterOptionsSink *sink)
{
    g_filterOptionsSink = sink ? sink : &g_noFilterOptionsDialog;
}

CTreeGridFilterOptionsSink &GetTreeGridFilterOptionsSink()
{
    return *g_filterOptionsSink;
}

CTreeGridHeadDlg::CTreeGridHeadDlg(unsigned templateId, CTreeGrid *grid) : m_grid(grid), m_templateId(templateId)
{
}

CTreeGridHeadDlg::~CTreeGridHeadDlg() = default;

bool CTreeGridHeadDlg::IsCompact() const
{
    const HeadTemplate *t = findTemplate(m_templateId);
    return t && t->compact;
}

bool CTreeGridHeadDlg::IsYearField(int index) const
{
    const HeadTemplate *t = findTemplate(m_templateId);
    return t && t->years && (index == 2 || index == 3);
}

bool CTreeGridHeadDlg::HasOptions() const
{
    const HeadTemplate *t = findTemplate(m_templateId);
    return t && t->options;
}

bool CTreeGridHeadDlg::Create(QWidget *parent)
{
    const HeadTemplate *t = findTemplate(m_templateId);
    if (!t || !parent)
        return false;
    setParent(parent);
    setObjectName(QString::number(m_templateId));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    m_caption = new QLabel(tr("Filter:"), this);
    m_caption->setObjectName(QStringLiteral("1176"));
    // Wide forms put the caption left of the fields; compact forms above the first.
    if (t->compact)
        grid->addWidget(m_caption, 0, 0);
    else
        grid->addWidget(m_caption, 1, 0);
    int column = t->compact ? 0 : 1;
    for (int i = 0; i < 5; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kFieldIds[i]));
        edit->installEventFilter(this);
        auto *label = new QLabel(this);
        label->setObjectName(QString::number(kLabelIds[i]));
        m_fields[i] = edit;
        m_labels[i] = label;
        if (i == 4) {
            connect(edit, &QLineEdit::textChanged, this, [this] {
                if (!m_quiet && m_grid)
                    m_grid->OnGoToChanged(m_templateId, kGoTo);
            });
            continue;
        }
        connect(edit, &QLineEdit::textChanged, this, [this, i] { OnFieldChanged(i); });
        const char *name = t->fields[i];
        if (!name) {
            edit->hide();
            label->hide();
            continue;
        }
        const bool year = t->years && (i == 2 || i == 3);
        m_year[i] = year;
        m_used[i] = true;
        if (year) {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            edit->setPlaceholderText(QStringLiteral("yyyy"));
            edit->setMaxLength(4);
            // Four digits (or the "yyyy" cue) stay whole however narrow the pane.
            const QFontMetrics metrics = edit->fontMetrics();
            edit->setMinimumWidth(qMax(metrics.horizontalAdvance(QStringLiteral("yyyy")),
                                       metrics.horizontalAdvance(QStringLiteral("0000"))) + 14);
        }
        if (t->compact && !year) {
            edit->setPlaceholderText(tr(name));
            label->hide();
            // On one line a name field keeps room for its cue ("Last Name"),
            // a long cue for about ten characters of it.
            const QFontMetrics metrics = edit->fontMetrics();
            m_nameLeast[i] = qMin(metrics.horizontalAdvance(edit->placeholderText()),
                                  10 * metrics.averageCharWidth())
                             + 16;
            edit->setMinimumWidth(m_nameLeast[i]);
        } else {
            label->setText(tr(name));
            grid->addWidget(label, 0, column);
            // A year field is at least as wide as its label above it, so
            // that "From Year" and "To Year" never run into each other.
            if (year)
                edit->setMinimumWidth(qMax(edit->minimumWidth(),
                                           label->fontMetrics().horizontalAdvance(label->text()) + 6));
        }
        grid->addWidget(edit, 1, column, 1, 1);
        grid->setColumnStretch(column, year ? 1 : 3);
        ++column;
    }
    m_clear = new QPushButton(this);
    m_clear->setObjectName(QString::number(kClear));
    m_options = new QPushButton(this);
    m_options->setObjectName(QString::number(kOptions));
    m_clear->setAutoDefault(false);
    m_options->setAutoDefault(false);
    if (t->compact) {
        m_clear->setText(QStringLiteral("x"));
        m_clear->setToolTip(tr("Clear"));
        m_options->setText(QStringLiteral("..."));
        m_clear->setFixedWidth(22);
        m_options->setFixedWidth(22);
    } else {
        m_clear->setText(tr("Clear"));
        m_options->setText(tr("Options..."));
    }
    grid->addWidget(m_clear, 1, column++);
    grid->addWidget(m_options, 1, column++);
    m_options->setVisible(t->options);
    connect(m_clear, &QPushButton::clicked, this, &CTreeGridHeadDlg::ClearFilter);
    connect(m_options, &QPushButton::clicked, this, &CTreeGridHeadDlg::RunOptions);
    m_goToCaption = new QLabel(tr("Go To:"), this);
    m_goToCaption->setObjectName(QStringLiteral("1178"));
    if (!t->compact)
        grid->addWidget(m_goToCaption, 1, column++);
    else
        m_goToCaption->hide();
    m_labels[4]->setText(t->compact ? tr("Record Id:") : tr("Record Id"));
    grid->addWidget(m_labels[4], 0, column);
    grid->addWidget(m_fields[4], 1, column);
    m_fields[4]->setMaximumWidth(80);
    if (!m_grid) {
        hide();
        return false;
    }
    m_wideForm = !t->compact;
    if (m_wideForm)
        m_wideLeast = minimumSizeHint().width();
    if (t->compact) {
        m_compactForm = true;
        PlaceCompact(true);
        m_stackedHeight = layout()->sizeHint().height();
        PlaceCompact(false);
        m_lineHeight = layout()->sizeHint().height();
        m_lineLeast = layout()->minimumSize().width();
    }
    show();
    return true;
}

void CTreeGridHeadDlg::PlaceCompact(bool stacked)
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (!grid || !m_compactForm)
        return;
    m_stacked = stacked;
    // Take every control out (a nested line's items too), then place them.
    while (QLayoutItem *item = grid->takeAt(0)) {
        if (QLayout *line = item->layout())
            while (QLayoutItem *inner = line->takeAt(0))
                delete inner;
        delete item;
    }
    for (int c = 0; c < 8; ++c)
        grid->setColumnStretch(c, 0);
    const int top = stacked ? 1 : 0;   // the row of the labels
    int column = 0;
    if (stacked) {
        auto *line = new QHBoxLayout;
        line->setSpacing(grid->horizontalSpacing());
        line->addWidget(m_caption);
        for (int i = 0; i < 4; ++i)
            if (m_used[i] && !m_year[i]) {
                m_fields[i]->setMinimumWidth(0);
                line->addWidget(m_fields[i], 1);
            }
        grid->addLayout(line, 0, 0, 1, -1);
    } else {
        grid->addWidget(m_caption, 0, 0);
    }
    for (int i = 0; i < 4; ++i) {
        if (!m_used[i] || (stacked && !m_year[i]))
            continue;
        if (m_year[i])
            grid->addWidget(m_labels[i], top, column);
        else
            m_fields[i]->setMinimumWidth(m_nameLeast[i]);
        grid->addWidget(m_fields[i], top + 1, column);
        if (!stacked)
            grid->setColumnStretch(column, m_year[i] ? 1 : 3);
        ++column;
    }
    grid->addWidget(m_clear, top + 1, column++);
    grid->addWidget(m_options, top + 1, column++);
    grid->addWidget(m_labels[4], top, column);
    grid->addWidget(m_fields[4], top + 1, column++);
    if (stacked)   // the short controls keep their widths; the rest is spare
        grid->setColumnStretch(column, 1);
    grid->invalidate();
}

int CTreeGridHeadDlg::HeightFor(int width) const
{
    if (m_compactForm)
        return width < m_lineLeast ? m_stackedHeight : m_lineHeight;
    return sizeHint().height();
}

void CTreeGridHeadDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_wideForm && m_wideLeast > 0)
        SetNarrow(width() < m_wideLeast);
    if (m_compactForm && m_lineLeast > 0 && (width() < m_lineLeast) != m_stacked)
        PlaceCompact(width() < m_lineLeast);
}

void CTreeGridHeadDlg::SetNarrow(bool narrow)
{
    if (narrow == m_narrow || !m_wideForm)
        return;
    m_narrow = narrow;
    for (int i = 0; i < 4; ++i) {
        if (!m_fields[i] || !m_labels[i] || m_year[i] || m_labels[i]->text().isEmpty())
            continue;
        m_labels[i]->setVisible(!narrow);
        m_fields[i]->setPlaceholderText(narrow ? m_labels[i]->text() : QString());
    }
    if (m_clear) {
        m_clear->setText(narrow ? QStringLiteral("x") : tr("Clear"));
        m_clear->setToolTip(narrow ? tr("Clear") : QString());
        m_clear->setMinimumWidth(narrow ? 22 : 0);
        m_clear->setMaximumWidth(narrow ? 22 : QWIDGETSIZE_MAX);
    }
    if (m_options) {
        m_options->setText(narrow ? QStringLiteral("...") : tr("Options..."));
        m_options->setToolTip(narrow ? tr("Options...") : QString());
        m_options->setMinimumWidth(narrow ? 22 : 0);
        m_options->setMaximumWidth(narrow ? 22 : QWIDGETSIZE_MAX);
    }
    if (m_goToCaption)
        m_goToCaption->setVisible(!narrow);
}

QSize CTreeGridHeadDlg::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    return QSize(qMax(s.width(), 300), s.height());
}

QLineEdit *CTreeGridHeadDlg::Field(int index) const
{
    return index >= 0 && index < 5 ? m_fields[index] : nullptr;
}

QString CTreeGridHeadDlg::FieldText(int index) const
{
    QLineEdit *e = Field(index);
    return e ? e->text() : QString();
}

void CTreeGridHeadDlg::SetFieldText(int index, const QString &text)
{
    if (QLineEdit *e = Field(index))
        e->setText(text);
}

void CTreeGridHeadDlg::OnFieldChanged(int index)
{
    if (m_quiet)
        return;
    // The grid hears first, while the stored text still holds the old value.
    if (m_grid)
        m_grid->OnFilterChanged(m_templateId, unsigned(kFieldIds[index]));
    m_stored[index] = m_fields[index]->text();
}

void CTreeGridHeadDlg::ClearFilter()
{
    m_quiet = true;
    struct Unquiet
    {
        bool &flag;
        ~Unquiet() { flag = false; }
    } unquiet{m_quiet};
    for (int i = 0; i < 4; ++i)
        if (m_fields[i])
            m_fields[i]->clear();
    m_quiet = false;
    if (m_grid) {
        ResetStoredTexts();
        m_grid->OnFilterChanged(m_templateId, kField1);
    }
}

bool CTreeGridHeadDlg::IsFilterEmpty() const
{
    for (int i = 0; i < 4; ++i)
        if (m_fields[i] && !m_fields[i]->text().isEmpty())
            return false;
    return true;
}

void CTreeGridHeadDlg::ResetStoredTexts()
{
    for (QString &s : m_stored)
        s.clear();
}

void CTreeGridHeadDlg::FocusFirstField()
{
    if (m_fields[0]) {
        m_fields[0]->setFocus(Qt::ShortcutFocusReason);
        m_fields[0]->selectAll();
    }
}

void CTreeGridHeadDlg::RunOptions()
{
    if (!HasOptions())
        return;
    if (GetTreeGridFilterOptionsSink().RunFilterOptions(this) && m_grid) {
        ResetStoredTexts();
        m_grid->OnFilterChanged(m_templateId, kField1);
    }
}

bool CTreeGridHeadDlg::HandleKey(QKeyEvent *event)
{
    if (!m_grid)
        return false;
    if (event->key() == Qt::Key_D && (event->modifiers() & Qt::ControlModifier)) {
        m_grid->FocusFilterBar((event->modifiers() & Qt::ShiftModifier) != 0);
        return true;
    }
    if (event->key() == Qt::Key_F6) {
        if (event->modifiers() & Qt::ShiftModifier)
            m_grid->FocusGrid();
        else if (m_grid->Box())
            m_grid->Box()->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    // Enter and Escape never close the bar.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return true;
    return false;
}

bool CTreeGridHeadDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CTreeGridHeadDlg::keyPressEvent(QKeyEvent *event)
{
    if (!HandleKey(event))
        QWidget::keyPressEvent(event);
}

void CTreeGridHeadDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ColorRef c;
    if (m_grid && m_grid->GetBackgroundColour(&c))
        p.fillRect(rect(), ColorRefToQColor(c));
    else
        p.fillRect(rect(), palette().color(QPalette::Window));
}
