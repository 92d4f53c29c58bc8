#include "records/ui/multidlg.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/ui/datarefdlg.h"
#include "recordlists/ui/recordwindowoptions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QRect &MultiDlgMemory()
{
    static QRect rect;
    return rect;
}

} // namespace

CMultiDlg::CMultiDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("153"));
    auto *layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("1038"));
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setTabStopDistance(m_edit->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    layout->addWidget(m_edit, 1);
    auto *row = new QHBoxLayout;
    m_richText = new QCheckBox(QStringLiteral("Rich Text"), this);
    m_richText->setObjectName(QStringLiteral("3013"));
    m_richText->hide();
    row->addWidget(m_richText);
    row->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_dataRef = new QPushButton(QStringLiteral("Insert Data Reference..."), this);
    m_dataRef->setObjectName(QStringLiteral("1702"));
    m_dataRef->hide();
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(m_ok);
    row->addWidget(m_dataRef);
    row->addWidget(m_cancel);
    row->addStretch(1);
    layout->addLayout(row);
    connect(m_ok, &QPushButton::clicked, this, &CMultiDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_dataRef, &QPushButton::clicked, this, &CMultiDlg::OnInsertDataReference);
    // The edit box takes no more than the limit: a longer paste is cut.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (IsInitialising())
            return;
        m_edited = true;
        if (m_edit->document()->characterCount() - 1 > kMaxLength) {
            QTextCursor cursor(m_edit->document());
            cursor.setPosition(kMaxLength);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    });
    resize(480, 360);
}

void CMultiDlg::ResetMemory()
{
    MultiDlgMemory() = QRect();
}

bool CMultiDlg::OnInitDialog()
{
    m_richText->setVisible(showRichText);
    m_richText->setChecked(richText);
    m_dataRef->setVisible(dataRefButton != -1);
    // The text in the user's list font (its size is kept in tenths of a point).
    LogFont font = RecordWindowOptions().font;
    if (font.lfHeight > 0 && !font.lfFaceName.isEmpty()) {
        font.lfHeight = UtTenthPointsToFontHeight(logicalDpiY(), font.lfHeight);
        m_edit->setFont(UtLogFontToQFont(font, logicalDpiY()));
        m_edit->setTabStopDistance(m_edit->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    }
    m_edit->setPlainText(text.left(kMaxLength));
    if (closeOnly) {
        m_ok->setText(QStringLiteral("&Close"));
        m_cancel->hide();
    }
    setWindowTitle(caption);
    setMinimumSize(QSize(240, 160));
    RememberGeometryIn(&MultiDlgMemory());
    m_edit->moveCursor(QTextCursor::Start);
    m_edit->ensureCursorVisible();
    m_edit->setFocus();
    m_edit->setReadOnly(readOnly);
    m_edited = false;
    return true;
}

void CMultiDlg::TakeText()
{
    text = m_edit->toPlainText();
    if (!plainOk)
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
}

bool CMultiDlg::AskSaveChanges()
{
    const int answer = UtMessageBox(this, QStringLiteral("Save changes?"), QString(), kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdYes) {
        modified = true;
        TakeText();
        done(QDialog::Accepted);
    } else {
        modified = false;
        done(QDialog::Rejected);
    }
    return true;
}

void CMultiDlg::accept()
{
    if (!Initialise())
        return;
    richText = m_richText->isChecked();
    modified = m_edited;
    if (modified && confirmOnOk) {
        AskSaveChanges();
        return;
    }
    TakeText();
    QDialog::accept();
}

void CMultiDlg::closeEvent(QCloseEvent *event)
{
    richText = m_richText->isChecked();
    if (m_edited) {
        event->ignore();
        AskSaveChanges();
        return;
    }
    modified = false;
    QDialog::closeEvent(event);
}

void CMultiDlg::OnInsertDataReference()
{
    CDataRefDlg dialog(this, quint32(dataRefButton), CDataRefDlg::kModePick, nullptr, 0);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.referenceText.isEmpty())
        return;
    m_edit->insertPlainText(dialog.referenceText);
    m_edit->setFocus();
}
