#include "records/ui/searchreplacedlg.h"

#include "records/ui/recordtoolsui.h"

#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "recordlists/ui/recdlgbase.h"
#include "query/qkresultset.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

CQkSearchReplaceConfirmDlg::Script &ConfirmScript()
{
    static CQkSearchReplaceConfirmDlg::Script script;
    return script;
}

QString WithoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Options

CQkSearchReplaceDlg::CQkSearchReplaceDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("782"));
    setWindowTitle(QStringLiteral("Find and Replace"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("2786"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("2562"));
    form->addRow(QStringLiteral("Search for:"), m_search);
    form->addRow(QStringLiteral("Replace with:"), m_replace);
    layout->addLayout(form);

    auto *group = new QGroupBox(QStringLiteral("Look in"), this);
    auto *grid = new QGridLayout(group);
    const struct
    {
        const char *id;
        const char *text;
    } boxes[6] = {{"1733", "Names"}, {"1734", "Addresses"}, {"1776", "Places"},
                  {"1743", "Fact Values"}, {"1738", "Notes"}, {"1740", "Other Text Fields"}};
    for (int i = 0; i < 6; ++i) {
        m_boxes[i] = new QCheckBox(QString::fromLatin1(boxes[i].text), group);
        m_boxes[i]->setObjectName(QString::fromLatin1(boxes[i].id));
        m_boxes[i]->setChecked(true);
        grid->addWidget(m_boxes[i], i / 3, i % 3);
        connect(m_boxes[i], &QCheckBox::clicked, this, [this] { UpdateOk(); });
    }
    layout->addWidget(group);
    auto check = [this](const char *id, const QString &text, bool on) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(id));
        c->setChecked(on);
        return c;
    };
    m_matchCase = check("1358", QStringLiteral("Match case"), false);
    m_wholeWord = check("2561", QStringLiteral("Match whole word"), false);
    m_confirm = check("1642", QStringLiteral("Confirm replacements"), true);
    auto *row = new QHBoxLayout;
    row->addWidget(m_matchCase);
    row->addWidget(m_wholeWord);
    row->addWidget(m_confirm);
    layout->addLayout(row);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("57670"));
    buttons->button(QDialogButtonBox::Help)->setEnabled(false);
    buttons->button(QDialogButtonBox::Help)->setToolTip(QStringLiteral("Help is not installed."));
    connect(buttons, &QDialogButtonBox::accepted, this, &CQkSearchReplaceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CQkSearchReplaceDlg::reject);
    layout->addWidget(buttons);
    connect(m_search, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    UpdateOk();
}

unsigned CQkSearchReplaceDlg::LookIn() const
{
    static const unsigned bits[6] = {TextSearch::Names, TextSearch::Addresses, TextSearch::Places,
                                     TextSearch::FactValues, TextSearch::Notes, TextSearch::OtherFields};
    unsigned lookIn = 0;
    for (int i = 0; i < 6; ++i)
        if (m_boxes[i]->isChecked())
            lookIn |= bits[i];
    return lookIn;
}

void CQkSearchReplaceDlg::UpdateOk()
{
    m_ok->setEnabled(LookIn() != 0 && !m_search->text().isEmpty());
}

void CQkSearchReplaceDlg::accept()
{
    TextSearch::Options read;
    read.searchText = m_search->text();
    read.matchCase = m_matchCase->isChecked();
    read.wholeWord = m_wholeWord->isChecked();
    read.lookIn = LookIn();
    if (read.wholeWord) {
        read.searchText = read.searchText.trimmed();
        m_search->setText(read.searchText);
    }
    if (read.searchText.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Missing search text"));
        m_search->setFocus();
        return;
    }
    if (read.lookIn == 0) {
        UtMessageBox(this, QStringLiteral("Please choose one or more field types to look in."));
        return;
    }
    const QString replace = WithoutLineBreaks(m_replace->text());
    m_replace->setText(replace);
    if (replace.isEmpty() &&
        UtMessageBox(this, QStringLiteral("Replace text is empty.  Matched text will be removed."), QString(),
                     kMbOkCancel) != kIdOk)
        return;
    options = read;
    replaceText = replace;
    confirm = m_confirm->isChecked();
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Confirmation and the run

CQkSearchReplaceConfirmDlg::CQkSearchReplaceConfirmDlg(QWidget *owner, const CQkSearchReplaceDlg &options)
    : QDialog(owner), m_run(std::make_unique<CTextReplaceRun>(options.options, options.replaceText))
{
    setObjectName(QStringLiteral("783"));
    setWindowTitle(options.confirm ? QStringLiteral("Confirm Replacement") : QStringLiteral("Searching..."));
    m_run->SetConfirmations(options.confirm);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto readOnly = [this](const char *id) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(id));
        edit->setReadOnly(true);
        return edit;
    };
    m_record = readOnly("2788");
    m_type = readOnly("2787");
    m_id = readOnly("2789");
    form->addRow(QStringLiteral("Record:"), m_record);
    auto *row = new QHBoxLayout;
    row->addWidget(m_type, 2);
    row->addWidget(new QLabel(QStringLiteral("Record Id:"), this));
    row->addWidget(m_id, 1);
    form->addRow(QStringLiteral("Type:"), row);
    layout->addLayout(form);
    m_match = new QLabel(QStringLiteral("Match:"), this);
    m_match->setObjectName(QStringLiteral("2790"));
    layout->addWidget(m_match);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("2791"));
    m_text->setReadOnly(true);
    m_text->setMinimumHeight(90);
    layout->addWidget(m_text, 1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("2793"));
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *id, const QString &text, int code) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(id));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, code] { m_pressed = code; });
        return b;
    };
    buttons->addStretch(1);
    m_replaceBtn = button("1515", QStringLiteral("Replace"), int(CTextReplaceRun::Answer::Replace));
    m_replaceAll = button("1516", QStringLiteral("Replace All"), int(CTextReplaceRun::Answer::ReplaceAll));
    m_skip = button("3", QStringLiteral("Skip"), int(CTextReplaceRun::Answer::Skip));
    m_cancel = button("2", QStringLiteral("Cancel"), int(CTextReplaceRun::Answer::Cancel));
    layout->addLayout(buttons);
    resize(520, 340);

    m_run->SetConfirm([this](CDataNode *field, const QString &text, int pos, int length) {
        return Confirm(field, text, pos, length);
    });
    // Messages run after a record whenever the pacer says so (every 25 ms, as
    // the Find window's walk): Cancel and repaints are answered at once to
    // the eye, without paying for a pump after every record.
    m_run->SetAfterRecord([this](int visited) {
        if (!m_pacer.Due())
            return;
        m_progress->setValue(visited);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_pressed == int(CTextReplaceRun::Answer::Cancel))
            m_run->Cancel();
    });
}

CQkSearchReplaceConfirmDlg::~CQkSearchReplaceConfirmDlg() = default;

void CQkSearchReplaceConfirmDlg::SetScript(Script script)
{
    ConfirmScript() = std::move(script);
}

int CQkSearchReplaceConfirmDlg::Replacements() const
{
    return m_run->Replacements();
}

int CQkSearchReplaceConfirmDlg::ChangedFields() const
{
    return m_run->ChangedFields();
}

QString CQkSearchReplaceConfirmDlg::MatchLabel() const
{
    return m_match->text();
}
QString CQkSearchReplaceConfirmDlg::ShownText() const
{
    return m_text->toPlainText();
}
QString CQkSearchReplaceConfirmDlg::SelectedText() const
{
    return m_text->textCursor().selectedText();
}
QString CQkSearchReplaceConfirmDlg::RecordText() const
{
    return m_record->text();
}

void CQkSearchReplaceConfirmDlg::SetButtons(bool on)
{
    m_replaceBtn->setEnabled(on);
    m_replaceAll->setEnabled(on);
    m_skip->setEnabled(on);
}

int CQkSearchReplaceConfirmDlg::DoModal()
{
    // Only this window takes input while the run goes on.
    setWindowModality(Qt::ApplicationModal);
    show();
    m_progress->setRange(0, qMax(1, TextSearch::CountRecords(false)));
    m_progress->setValue(0);
    SetButtons(false);
    m_cancel->setEnabled(true);
    m_cancel->setFocus();
    m_pressed = -1;
    {
        CUndoStep step(130);
        UtRunOrShowProblem(this, [&] {
            m_run->Run();
        });
        CDataNode::BroadcastAndCommit();
    }
    if (!m_run->Cancelled()) {
        m_progress->setValue(m_progress->maximum());
        if (!ConfirmScript() && UtCanShowModalBoxes()) {
            QElapsedTimer shown;
            shown.start();
            while (shown.elapsed() < 1000 && isVisible())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    hide();
    return 1;
}

CTextReplaceRun::Answer CQkSearchReplaceConfirmDlg::Confirm(CDataNode *field, const QString &text, int pos,
                                                             int length)
{
    if (m_pressed == int(CTextReplaceRun::Answer::Cancel))
        return CTextReplaceRun::Answer::Cancel;
    auto *record = static_cast<CRecordNode *>(TextSearch::RecordOf(field));
    // The bar stands at the record shown: the records done before it and
    // this one, met by the walk (the paced updates may not have run since).
    m_progress->setValue(qMin(m_progress->maximum(), m_run->Visited() + 1));
    m_text->setPlainText(text);
    QTextCursor cursor(m_text->document());
    cursor.setPosition(pos);
    cursor.setPosition(pos + length, QTextCursor::KeepAnchor);
    m_text->setTextCursor(cursor);
    m_text->ensureCursorVisible();
    m_text->setFocus();
    m_record->setText(record ? TextSearch::DisplayText(record) : QString());
    m_id->setText(record ? QString::number(record->GetRecordId()) : QString());
    m_type->setText(record ? GetRecordKindName(record->GetFieldType()->GetRecordKind(), false, true) : QString());
    m_match->setText(QStringLiteral("Match Found (") + TextSearch::FieldTypeText(field) + QStringLiteral("):"));
    SetButtons(true);
    CDataNode::BroadcastAndCommit();
    CTextReplaceRun::Answer answer;
    if (ConfirmScript()) {
        answer = ConfirmScript()(*this);
    } else {
        m_pressed = -1;
        while (m_pressed < 0 && isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        answer = m_pressed < 0 ? CTextReplaceRun::Answer::Cancel : CTextReplaceRun::Answer(m_pressed);
    }
    if (answer != CTextReplaceRun::Answer::Cancel)
        SetButtons(false);
    return answer;
}

void RunFindAndReplace(QWidget *parent)
{
    CQkSearchReplaceDlg options(parent);
    if (RunRecordDialog(&options) != QDialog::Accepted)
        return;
    CQkSearchReplaceConfirmDlg run(parent, options);
    run.DoModal();
    const int count = run.Replacements();
    const int fields = run.ChangedFields();
    const QString text = ReplaceSummaryText(count, fields);
    if (count == 0) {
        UtMessageBox(parent, text);
        return;
    }
    if (UtMessageBox(parent, text, QString(), kMbYesNo) == kIdYes) {
        std::unique_ptr<CQkResultSetColumn> items, before;
        run.Run().TakeColumns(&items, &before);
        auto set = std::make_unique<CQkResultSet>();
        CQkResultSetColumn *kind = TextSearch::AddResultColumn(*set, "Record Type", CQkResultSetColumn::Texts, 60);
        CQkResultSetColumn *id = TextSearch::AddResultColumn(*set, "Record Id", CQkResultSetColumn::Integers, 40);
        CQkResultSetColumn *record = TextSearch::AddResultColumn(*set, "Record", CQkResultSetColumn::Items, 180);
        CQkResultSetColumn *type = TextSearch::AddResultColumn(*set, "Updated Item Type", CQkResultSetColumn::Texts, 75);
        for (int row = 0; row < items->ValueCount(); ++row) {
            CDataNode *field = items->GetItem(row);
            auto *owner = static_cast<CRecordNode *>(TextSearch::RecordOf(field));
            kind->AddText(owner ? GetRecordKindName(owner->GetFieldType()->GetRecordKind(), false, true)
                                : QString());
            id->AddInteger(owner ? owner->GetRecordId() : 0, owner == nullptr);
            record->AddItem(owner);
            type->AddText(TextSearch::FieldTypeText(field));
        }
        items->heading = QStringLiteral("Updated Item");
        items->width = 180;
        before->heading = QStringLiteral("Original Text");
        before->width = 180;
        set->AddColumn(items.release());
        set->AddColumn(before.release());
        set->title = QStringLiteral("Find & Replace Results");
        set->destination = 0;
        GetRecordToolsHost().OpenResultSet(set.release());
    }
    CPrefs::ShowBeginnersHelp(13, 131);
}
