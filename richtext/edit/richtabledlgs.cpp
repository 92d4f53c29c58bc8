// The Insert Table pop-up and the two table size dialogs.

#include "richtext/edit/richtabledlgs.h"

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

void NameTableControl(QWidget *control, int id)
{
    control->setObjectName(QString::number(id));
}

} // namespace

// ---- CRichAddTableDlg ----

CRichAddTableDlg::CRichAddTableDlg(CQkRichEditDlg *owner, const QPoint &position)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint), m_owner(owner)
{
    setObjectName(QStringLiteral("968"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Insert Table"));
    // The grid follows the screen's resolution: at 96 dots per inch, 16-pixel
    // cells 4 pixels apart.
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    m_marginX = dpiX / 20;
    m_marginY = dpiY / 20;
    m_cellWidth = dpiX / 6;
    m_cellHeight = dpiY / 6;
    m_gridHeight = (kGridRows + 1) * m_marginY + kGridRows * m_cellHeight;

    // Frameless, so the title is shown in the pop-up itself.
    m_caption = new QLabel(windowTitle(), this);
    m_more = new QLabel(QStringLiteral("<a href=\"more\">More sizes...</a>"), this);
    NameTableControl(m_more, kIdMoreSizes);
    m_more->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_more, &QLabel::linkActivated, this, [this] { OnMoreSizes(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addSpacing(m_gridHeight);
    layout->addWidget(m_more);
    const int width = (kGridColumns + 1) * m_marginX + kGridColumns * m_cellWidth + 4;
    setFixedWidth(qMax(width, layout->sizeHint().width()));
    move(position);
}

CRichAddTableDlg::~CRichAddTableDlg() = default;

QString CRichAddTableDlg::Title() const
{
    if (!m_rows && !m_columns)
        return QStringLiteral("Insert Table");
    return QStringLiteral("%1x%2 Table").arg(m_columns).arg(m_rows);
}

QRect CRichAddTableDlg::CellRect(int row, int column) const
{
    const int top = m_caption->geometry().bottom() + 1;
    return QRect(m_marginX + column * (m_cellWidth + m_marginX), top + m_marginY + row * (m_cellHeight + m_marginY),
                 m_cellWidth, m_cellHeight);
}

void CRichAddTableDlg::PickAt(const QPoint &point)
{
    const int top = m_caption->geometry().bottom() + 1;
    const int x = point.x();
    const int y = point.y() - top;
    int rows = 0, columns = 0;
    if (m_cellWidth > 0 && m_cellHeight > 0 && rect().contains(point) && y < m_gridHeight && x >= m_marginX
        && y >= m_marginY) {
        columns = qMin(int(kGridColumns), (x - m_marginX) / (m_cellWidth + m_marginX) + 1);
        rows = qMin(int(kGridRows), (y - m_marginY) / (m_cellHeight + m_marginY) + 1);
    }
    SetPicked(rows, columns);
}

void CRichAddTableDlg::SetPicked(int rows, int columns)
{
    if (rows == m_rows && columns == m_columns)
        return;
    m_rows = rows;
    m_columns = columns;
    setWindowTitle(Title());
    m_caption->setText(Title());
    update();
}

bool CRichAddTableDlg::InsertPicked()
{
    if (m_rows <= 0 || m_columns <= 0)
        return false;
    const QPointer<CQkRichEditDlg> owner(m_owner);
    const int rows = m_rows, columns = m_columns;
    Dismiss();
    if (owner) {
        owner->InsertTable(rows, columns);
        owner->activateWindow();
    }
    return true;
}

void CRichAddTableDlg::OnMoreSizes()
{
    m_closeWhenDeactivated = false;
    CRichAddTableSizeDlg size(m_owner);
    const QPointer<CRichAddTableDlg> self(this);
    const int answer = size.DoModal();
    if (!self)
        return;
    m_closeWhenDeactivated = true;
    const QPointer<CQkRichEditDlg> owner(m_owner);
    Dismiss();
    if (answer == QDialog::Accepted && owner) {
        owner->InsertTable(size.m_rows, size.m_columns);
        owner->activateWindow();
    }
}

void CRichAddTableDlg::Dismiss()
{
    close();
}

void CRichAddTableDlg::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(contentsRect(), Qt::white);
    const QColor shadow = palette().color(QPalette::Shadow);
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            const bool picked = row < m_rows && column < m_columns;
            const QRect r = CellRect(row, column);
            p.setBrush(Qt::NoBrush);
            p.setPen(picked ? QColor(255, 255, 0) : shadow);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(picked ? QColor(255, 0, 0) : QColor(Qt::white));
            p.drawRect(r.adjusted(-1, -1, 0, 0));
        }
    }
}

void CRichAddTableDlg::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    PickAt(event->position().toPoint());
}

void CRichAddTableDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        PickAt(event->position().toPoint());
        if (InsertPicked())
            return;
    }
    QFrame::mousePressEvent(event);
}

void CRichAddTableDlg::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    SetPicked(0, 0);
}

void CRichAddTableDlg::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive && m_closeWhenDeactivated)
        Dismiss();
}

void CRichAddTableDlg::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (m_owner)
        m_owner->OnTablePopupClosed(this);
}

// ---- the count dialogs ----

CRichCountDlgBase::CRichCountDlgBase(QWidget *parent) : QDialog(parent) {}

QLineEdit *CRichCountDlgBase::AddCount(QGridLayout *grid, int row, QLabel *label, int editId, int spinId, int limit)
{
    auto *edit = new QLineEdit(this);
    NameTableControl(edit, editId);
    edit->setText(QStringLiteral("1"));
    edit->setMaximumWidth(80);
    // Up raises the number, as on a spin control.
    auto *spin = new QScrollBar(Qt::Vertical, this);
    NameTableControl(spin, spinId);
    spin->setRange(1, limit);
    spin->setValue(1);
    spin->setInvertedAppearance(true);
    spin->setInvertedControls(true);
    spin->setFixedHeight(edit->sizeHint().height());
    connect(spin, &QScrollBar::valueChanged, edit, [edit](int value) { edit->setText(QString::number(value)); });
    connect(edit, &QLineEdit::textEdited, spin, [spin](const QString &text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= spin->minimum() && value <= spin->maximum()) {
            const QSignalBlocker block(spin);
            spin->setValue(value);
        }
    });
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(spin, row, 2);
    return edit;
}

bool CRichCountDlgBase::ReadNumber(const QLineEdit *edit, int *value)
{
    bool ok = false;
    *value = edit->text().trimmed().toInt(&ok);
    return ok;
}

static QDialogButtonBox *MakeCountButtons(QDialog *dialog, QPushButton **ok)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    *ok = buttons->button(QDialogButtonBox::Ok);
    NameTableControl(*ok, 1);
    NameTableControl(buttons->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

CRichAddTableSizeDlg::CRichAddTableSizeDlg(QWidget *parent) : CRichCountDlgBase(parent)
{
    setObjectName(QStringLiteral("1017"));
    setWindowTitle(QStringLiteral("Insert Table"));
    auto *grid = new QGridLayout;
    m_columnsEdit = AddCount(grid, 0, new QLabel(QStringLiteral("Number of &columns:"), this), kIdColumns,
                             kIdColumnsSpin, kMaxColumns);
    m_rowsEdit =
        AddCount(grid, 1, new QLabel(QStringLiteral("Number of &rows:"), this), kIdRows, kIdRowsSpin, kMaxRows);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeCountButtons(this, &m_ok));
}

int CRichAddTableSizeDlg::DoModal()
{
    return RunRichEditDialog(this);
}

void CRichAddTableSizeDlg::accept()
{
    int columns = 0, rows = 0;
    const bool ok = ReadNumber(m_columnsEdit, &columns) && ReadNumber(m_rowsEdit, &rows);
    if (!ok || columns < 1 || columns > kMaxColumns || rows < 1 || rows > kMaxRows) {
        UtMessageBox(this, QStringLiteral("The number of columns must be between 1 and %1.  "
                                          "The number of rows must be between 1 and %2")
                               .arg(int(kMaxColumns))
                               .arg(int(kMaxRows)));
        return;
    }
    m_columns = columns;
    m_rows = rows;
    QDialog::accept();
}

CRichNumRowColsDlg::CRichNumRowColsDlg(QWidget *parent) : CRichCountDlgBase(parent)
{
    setObjectName(QStringLiteral("1110"));
    setWindowTitle(QStringLiteral("Insert Columns"));
    auto *grid = new QGridLayout;
    m_label = new QLabel(QStringLiteral("Number of &columns:"), this);
    NameTableControl(m_label, kIdLabel);
    m_edit = AddCount(grid, 0, m_label, kIdCount, kIdCountSpin, kMaxRows);
    m_spin = findChild<QScrollBar *>(QString::number(kIdCountSpin));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeCountButtons(this, &m_ok));
}

void CRichNumRowColsDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (!m_columnsMode) {
        setWindowTitle(QStringLiteral("Insert Rows"));
        m_label->setText(QStringLiteral("Number of &rows:"));
    }
    m_spin->setRange(1, Limit());
    m_spin->setValue(1);
    m_edit->setText(QStringLiteral("1"));
}

int CRichNumRowColsDlg::DoModal()
{
    Initialise();
    return RunRichEditDialog(this);
}

void CRichNumRowColsDlg::accept()
{
    int count = 0;
    if (!ReadNumber(m_edit, &count) || count < 1 || count > Limit()) {
        UtMessageBox(this, m_columnsMode ? QStringLiteral("The number of columns must be between 1 and %1.").arg(Limit())
                                         : QStringLiteral("The number of rows must be between 1 and %1").arg(Limit()));
        return;
    }
    m_count = count;
    QDialog::accept();
}
