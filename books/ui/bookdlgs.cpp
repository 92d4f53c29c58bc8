#include "books/ui/bookdlgs.h"

#include "books/bookmodel.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"

#include "books/ui/booksui.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "report/engine/reportfactory.h"
#include "projects/projecthost.h"
#include "richtext/kwtwriters.h"

#include <QDialogButtonBox>
#include <QMoveEvent>
#include <QPushButton>
#include <QRect>
#include <QResizeEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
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
    // The three groups' fields line up: every label as wide as the widest.
    QLabel *rowLabels[6] = {};
    int labelWidth = 0;
    for (int i = 0; i < 6; ++i) {
        rowLabels[i] = new QLabel(QString::fromLatin1(labels[i]), this);
        labelWidth = std::max(labelWidth, rowLabels[i]->sizeHint().width());
    }
    for (int g = 0; g < 3; ++g) {
        auto *box = new QGroupBox(QString::fromLatin1(groups[g]), this);
        auto *form = new QFormLayout(box);
        for (int k = 0; k < 2; ++k) {
            const int i = g * 2 + k;
            m_edits[i] = new QLineEdit(box);
            m_edits[i]->setMinimumWidth(360);
            rowLabels[i]->setMinimumWidth(labelWidth);
            form->addRow(rowLabels[i], m_edits[i]);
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
    // Wide enough for a heading (or its expression) also when the text is
    // hidden (Item Heading).
    m_heading->setMinimumWidth(m_heading->fontMetrics().averageCharWidth() * 50);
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

bool EditFreeText(CQkBookItem &item, QWidget *parent)
{
    CQkRichEditDlg dialog(parent);
    dialog.SetCaption(QStringLiteral("Enter Text"));
    CRichLinkTable links = item.links;
    links.SetMarkup(true);
    dialog.SetInitialText(item.text, &links);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    CRichText value;
    if (!dialog.GetResultText(value.text, value.links))
        return false;
    value.MakeRich();
    item.text = value.text;
    item.links = value.links;
    return true;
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

// What follows a custom or plugin report's name in the report chooser.
const char kCustomSuffix[] = " (custom)";

// Where the report chooser was last left, while the program runs.
QRect &ReportListRect()
{
    static QRect rect;
    return rect;
}

}   // namespace

CReportListDlg::CReportListDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Report"));
    setObjectName(QStringLiteral("725"));
    setProperty("templateId", 725);
    auto *layout = new QVBoxLayout(this);
    // One column headed "Report"; rows go in by their text, ignoring case,
    // so standard, custom and plugin reports stand in one alphabetical order.
    m_list = new CColBox;
    m_list->Create(CTreeBox::kStyleFullRowSelect | CTreeBox::kStyleTextSortOnly, true, Rect(0, 0, 320, 360), this,
                   1021, this);
    const int edges[] = {-1};
    m_list->SetColumns(QStringLiteral("Report"), 0, 1, edges);
    m_list->SetFont(font(), false);
    m_list->Tree()->emptyText = QStringLiteral("No Reports Found");
    // Wide enough for the longest report name beside the scroll bar.
    int widest = 0;
    for (int location : {kRptStandard, kRptCustom, kRptPlugin}) {
        QStringList names;
        ListReportFiles(names, location);
        for (const QString &n : names) {
            const QString text = location == kRptStandard ? n : n + QString::fromLatin1(kCustomSuffix);
            widest = qMax(widest, fontMetrics().horizontalAdvance(text));
            m_list->Tree()->InsertItem(nullptr, 2, 0, false, text, 0, 0, quintptr(location), 0, true);
        }
    }
    m_list->Tree()->Refresh();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_list->setMinimumSize(qBound(320, widest + scrollBar + 32, 640), 360);
    layout->addWidget(m_list, 1);
    auto *buttons = OkCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    // Where it was last left (centred over its parent the first time).
    if (!ReportListRect().isNull())
        setGeometry(ReportListRect());
}

CReportListDlg::~CReportListDlg()
{
    // The list reports to this object while it is destroyed: it goes first.
    delete m_list;
    m_list = nullptr;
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

void CReportListDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The rows' scroll range once the window has its first real size; the
    // range is set with the bar's signals held, so the bar is laid out again
    // here to appear when the rows do not fit.
    QMetaObject::invokeMethod(
        this, [this] {
            if (!m_list)
                return;
            CTreeBox *tree = m_list->Tree();
            tree->Refresh();
            tree->setVerticalScrollBarPolicy(tree->verticalScrollBarPolicy());
        },
        Qt::QueuedConnection);
}

QStringList CReportListDlg::RowTexts() const
{
    QStringList out;
    CTreeBox *tree = m_list->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (CTreeBoxItem *row = tree->GetItemAtRow(i))
            out.append(row->text);
    return out;
}

bool CReportListDlg::SelectReport(const QString &name)
{
    CTreeBox *tree = m_list->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i) {
        CTreeBoxItem *row = tree->GetItemAtRow(i);
        if (row && row->text.compare(name, Qt::CaseInsensitive) == 0) {
            tree->SelectItem(row, true, true);
            SelChanged(m_list);
            return true;
        }
    }
    return false;
}

CTreeBoxItem *CReportListDlg::ChosenRow() const
{
    return m_list ? m_list->Tree()->GetNextSelectedItem(nullptr) : nullptr;
}

void CReportListDlg::SelChanged(CColBox *)
{
    if (m_ok)
        m_ok->setEnabled(ChosenRow() != nullptr);
}

bool CReportListDlg::LButtonDblClk(CColBox *, CTreeBoxItem *row, int)
{
    if (row)
        accept();
    return true;
}

void CReportListDlg::accept()
{
    CTreeBoxItem *row = ChosenRow();
    if (!row)
        return;
    m_location = int(row->data);
    m_chosen = row->text;
    const QString suffix = QString::fromLatin1(kCustomSuffix);
    if (m_location != kRptStandard && m_chosen.endsWith(suffix))
        m_chosen.chop(suffix.size());
    QDialog::accept();
}
