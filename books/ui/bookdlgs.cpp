#include "books/ui/bookdlgs.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "report/engine/reportfactory.h"
#include "richtext/kwtwriters.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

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
    setWindowTitle(QStringLiteral("Build Book"));
    auto *layout = new QVBoxLayout(this);
    m_standard = new QRadioButton(QStringLiteral("Standard Build"), this);
    m_full = new QRadioButton(QStringLiteral("Full Rebuild"), this);
    (fullPreset ? m_full : m_standard)->setChecked(true);
    layout->addWidget(m_standard);
    layout->addWidget(m_full);
    layout->addWidget(new QLabel(QStringLiteral("A full rebuild generates every item again; a standard build keeps\n"
                                                "what has not changed since the last build."),
                                 this));
    layout->addWidget(OkCancel(this));
}

bool CBookBuildDlg::FullRebuild() const
{
    return m_full->isChecked();
}

// ---- report chooser ----

CReportListDlg::CReportListDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Choose Report"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    QStringList names;
    ListReportFiles(names, kRptStandard);
    QStringList custom;
    ListReportFiles(custom, kRptCustom);
    QStringList plugins;
    ListReportFiles(plugins, kRptPlugin);
    names.sort(Qt::CaseInsensitive);
    plugins.sort(Qt::CaseInsensitive);
    for (const QString &n : names) {
        auto *row = new QListWidgetItem(n, m_list);
        row->setData(Qt::UserRole, int(kRptStandard));
        row->setData(Qt::UserRole + 1, n);
    }
    for (const QString &n : custom) {
        auto *row = new QListWidgetItem(n + QStringLiteral(" (custom)"), m_list);
        row->setData(Qt::UserRole, int(kRptCustom));
        row->setData(Qt::UserRole + 1, n);
    }
    // Report plugins of the plugins folder: a book item sees its book
    // through the plugin's context queries.
    for (const QString &n : plugins) {
        auto *row = new QListWidgetItem(n + QStringLiteral(" (plugin)"), m_list);
        row->setData(Qt::UserRole, int(kRptPlugin));
        row->setData(Qt::UserRole + 1, n);
    }
    m_list->setMinimumSize(320, 360);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    layout->addWidget(OkCancel(this));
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
    if (!row)
        return;
    m_chosen = row->data(Qt::UserRole + 1).toString();
    m_location = row->data(Qt::UserRole).toInt();
    QDialog::accept();
}
