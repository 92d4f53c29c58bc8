#include "books/ui/bookdlgs.h"

#include "books/ui/booksui.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "report/engine/reportfactory.h"
#include "projects/projecthost.h"
#include "richtext/kwtwriters.h"

#include <QDialogButtonBox>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QRect>
#include <QResizeEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QDialogButtonBox *OkCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}   // namespace

// ---- title page ----

CBkItemTitleDlg::CBkItemTitleDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Title Page"));
    setObjectName(QStringLiteral("188"));
    auto *layout = new QVBoxLayout(this);
    const char *groups[3] = {"Title", "Author", "Publication Details"};
    const char *labels[6] = {"Main:", "Subtitle:", "Line 1:", "Line 2:", "Line 1:", "Line 2:"};
    for (int g = 0; g < 3; ++g) {
        auto *box = new QGroupBox(QString::fromLatin1(groups[g]), this);
        auto *form = new QFormLayout(box);
        for (int k = 0; k < 2; ++k) {
            const int i = g * 2 + k;
            m_edits[i] = new QLineEdit(box);
            m_edits[i]->setMinimumWidth(360);
            form->addRow(QString::fromLatin1(labels[i]), m_edits[i]);
        }
        layout->addWidget(box);
    }
    layout->addWidget(OkCancel(this));
}

void CBkItemTitleDlg::SetLines(const QString lines[6])
{
    for (int i = 0; i < 6; ++i)
        m_edits[i]->setText(lines[i]);
}

void CBkItemTitleDlg::GetLines(QString lines[6]) const
{
    for (int i = 0; i < 6; ++i)
        lines[i] = m_edits[i]->text().trimmed();
}

void CBkItemTitleDlg::accept()
{
    bool empty = true;
    for (QLineEdit *e : m_edits) {
        e->setText(e->text().trimmed());
        empty = empty && e->text().isEmpty();
    }
    if (empty && UtMessageBox(this, QStringLiteral("All fields are empty so the title page will be blank.  Is that what "
                                                   "you want?"),
                              QString(), kMbYesNo) != kIdYes)
        return;
    QDialog::accept();
}

// ---- free text ----

CBookTextDlg::CBookTextDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Free Text"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_heading = new QLineEdit(this);
    form->addRow(QStringLiteral("Heading:"), m_heading);
    layout->addLayout(form);
    m_text = new QPlainTextEdit(this);
    m_text->setMinimumSize(480, 260);
    layout->addWidget(m_text);
    layout->addWidget(OkCancel(this));
}

QString CBookTextDlg::Markup() const
{
    QString text = m_text->toPlainText();
    return KwtEncode(text);
}

void CBookTextDlg::SetMarkup(const QString &markup)
{
    // Backslash escapes of the markup undone (a text typed here has no tags).
    QString text;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        if (markup[i] == u'\\' && i + 1 < markup.size())
            ++i;
        text += markup[i];
    }
    m_text->setPlainText(text);
}

// ---- a number ----

CGetNumberDlg::CGetNumberDlg(const QString &title, const QString &prompt, int value, int minimum, int maximum,
                             QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    m_spin = new QSpinBox(this);
    m_spin->setRange(minimum, maximum);
    m_spin->setValue(value);
    layout->addWidget(m_spin);
    layout->addWidget(OkCancel(this));
}

int CGetNumberDlg::Value() const
{
    return m_spin->value();
}

// ---- build type ----

CBookBuildDlg::CBookBuildDlg(bool fullPreset, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Build Type"));
    setProperty("templateId", 1179);
    auto *layout = new QVBoxLayout(this);
    m_standard = new QRadioButton(QStringLiteral("Standard Build"), this);
    m_full = new QRadioButton(QStringLiteral("Full Rebuild"), this);
    (fullPreset ? m_full : m_standard)->setChecked(true);
    layout->addWidget(m_standard);
    layout->addWidget(m_full);
    layout->addWidget(new QLabel(QStringLiteral("A full rebuild generates every item again; a standard build keeps\n"
                                                "what has not changed since the last build."),
                                 this));
    QDialogButtonBox *buttons = OkCancel(this);
    // Help: the page on the two build types.
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("57670"));
    connect(help, &QPushButton::clicked, this, [] {
        if (CProjectHost *host = BooksProjectHost())
            host->ShowHelpTopic(QStringLiteral("bookbuildtypes.html"));
    });
    layout->addWidget(buttons);
}

bool CBookBuildDlg::FullRebuild() const
{
    return m_full->isChecked();
}

// ---- report chooser ----

namespace {

// Where the report chooser was last left, while the program runs.
QRect &ReportListRect()
{
    static QRect rect;
    return rect;
}

// The list with its text for no rows drawn over it.
class CReportListWidget final : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QListWidget::paintEvent(event);
        if (count() > 0)
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("No Reports Found"));
    }
};

}   // namespace

CReportListDlg::CReportListDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Report"));
    setObjectName(QStringLiteral("725"));
    setProperty("templateId", 725);
    auto *layout = new QVBoxLayout(this);
    m_list = new CReportListWidget(this);
    m_list->setObjectName(QStringLiteral("1021"));
    // Standard, custom and plugin reports in one alphabetical order; the
    // custom and plugin ones carry " (custom)".
    struct Row
    {
        QString text;
        QString name;
        int location;
    };
    QList<Row> rows;
    for (int location : {kRptStandard, kRptCustom, kRptPlugin}) {
        QStringList names;
        ListReportFiles(names, location);
        for (const QString &n : names)
            rows.append({location == kRptStandard ? n : n + QStringLiteral(" (custom)"), n, location});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
    for (const Row &r : rows) {
        auto *row = new QListWidgetItem(r.text, m_list);
        row->setData(Qt::UserRole, r.location);
        row->setData(Qt::UserRole + 1, r.name);
    }
    m_list->setMinimumSize(320, 360);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto *buttons = OkCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    layout->addWidget(buttons);
    // Where it was last left (centred over its parent the first time).
    if (!ReportListRect().isNull())
        setGeometry(ReportListRect());
}

void CReportListDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (isVisible() && !isMaximized())
        ReportListRect() = geometry();
}

void CReportListDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible() && !isMaximized())
        ReportListRect() = geometry();
}

bool CReportListDlg::SelectReport(const QString &name)
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void CReportListDlg::accept()
{
    QListWidgetItem *row = m_list->currentItem();
    if (!row || !row->isSelected())
        return;
    m_chosen = row->data(Qt::UserRole + 1).toString();
    m_location = row->data(Qt::UserRole).toInt();
    QDialog::accept();
}
