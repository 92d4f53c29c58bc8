#include "merge/ui/mergedialogs.h"

#include "core/ui/messageservice.h"
#include "ui/dialogsize.h"
#include "core/ui/scrollframe.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace MergeKinds;

namespace {

QDialogButtonBox *OkCancel(QDialog *dialog, bool cancel = true)
{
    auto *box = new QDialogButtonBox(cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok,
                                     dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// The kinds a source can be linked to, in the dialog's order; an asterisk
// marks those that cite through a note.
struct LinkKind
{
    int kind;
    const char *text;
};
constexpr LinkKind kLinkKinds[] = {
    {kFamily, "Family Records"},         {kIndividual, "Individual Records"}, {kNote, "Note Records"},
    {kMedia, "Media Records*"},          {kRepository, "Repository Records*"}, {kSubmission, "Submission Records*"},
    {kSubmitter, "Submitter Records*"},  {kSource, "Source Records*"},
};

// A check box whose long text wraps beside it (a check box's own text never
// wraps): a click on the text toggles the box, and the text is greyed with it.
class CWrappedCheckText final : public QLabel
{
public:
    CWrappedCheckText(QCheckBox *box, const QString &text, QWidget *parent) : QLabel(text, parent), m_box(box)
    {
        setWordWrap(true);
        setBuddy(box);
        box->setAccessibleName(text);
        box->installEventFilter(this);
        setEnabled(box->isEnabled());
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_box->isEnabled() && rect().contains(event->position().toPoint()))
            m_box->toggle();
        QLabel::mouseReleaseEvent(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::EnabledChange)
            setEnabled(m_box->isEnabled());
        return QLabel::eventFilter(watched, event);
    }

private:
    QCheckBox *m_box;
};

// The box and its wrapped text in one row of the layout.
void AddWrappedCheck(QVBoxLayout *layout, QCheckBox *box, const QString &text)
{
    auto *row = new QHBoxLayout;
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(new CWrappedCheckText(box, text, box->parentWidget()), 1);
    layout->addLayout(row);
}

} // namespace

CMatchDlg::CMatchDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("558"));
    setWindowTitle(QStringLiteral("Record Matching Options"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Record Matching Options"), this);
    auto *inner = new QVBoxLayout(group);
    m_suggest = new QRadioButton(QStringLiteral("Suggest candidate matches for merging"), group);
    m_none = new QRadioButton(QStringLiteral("Do not match any records"), group);
    m_suggest->setChecked(true);
    inner->addWidget(m_suggest);
    inner->addWidget(m_none);
    layout->addWidget(group);
    layout->addWidget(OkCancel(this));
    UiFixDialogSize(this);
}

bool CMatchDlg::SuggestMatches() const
{
    return m_suggest->isChecked();
}

CMergeOpts2Dlg::CMergeOpts2Dlg(bool projectOpen, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("650"));
    setWindowTitle(QStringLiteral("Merge Options"));
    auto *layout = new QVBoxLayout(this);
    m_media = new QCheckBox(this);
    m_media->setChecked(projectOpen);
    m_media->setEnabled(projectOpen);
    m_source = new QCheckBox(this);
    m_source->setChecked(true);
    // The long texts wrap: the dialog stays narrow enough for a small
    // screen at a large scale.
    AddWrappedCheck(layout, m_media,
                    QStringLiteral("Copy any linked multimedia files into the current project folder (recommended)"));
    AddWrappedCheck(layout, m_source,
                    QStringLiteral("Create a new Source record to represent the file being merged, and link record "
                                   "and/or field changes to the new source record"));
    layout->addWidget(OkCancel(this));
    UiFixDialogSize(this, fontMetrics().averageCharWidth() * 64);
}

bool CMergeOpts2Dlg::CreateSource() const
{
    return m_source->isChecked();
}

bool CMergeOpts2Dlg::CopyMedia() const
{
    return m_media->isChecked() && m_media->isEnabled();
}

CMrgDialogOpts::CMrgDialogOpts(const QString &mergedPath, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("277"));
    setWindowTitle(QStringLiteral("Source details for merge"));
    auto *layout = new QVBoxLayout(this);

    auto *details = new QGroupBox(QStringLiteral("New Source record details"), this);
    auto *form = new QFormLayout(details);
    m_shortTitle = new QLineEdit(details);
    // The file by its name: the title goes into the project (and its exports
    // and reports), where this computer's folders do not belong.
    m_title = new QLineEdit(QStringLiteral("File (merged): %1").arg(QFileInfo(mergedPath).fileName()), details);
    m_note = new QPlainTextEdit(details);
    m_note->setPlainText(QStringLiteral("Merged ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    m_note->setMaximumHeight(60);
    UiKeepScrollAreaFrame(m_note);
    form->addRow(QStringLiteral("Short Title:"), m_shortTitle);
    form->addRow(QStringLiteral("Title:"), m_title);
    form->addRow(QStringLiteral("Note:"), m_note);
    layout->addWidget(details);

    auto *kinds = new QGroupBox(QStringLiteral("Record types to link to new source record"), this);
    auto *grid = new QGridLayout(kinds);
    int i = 0;
    for (const LinkKind &k : kLinkKinds) {
        auto *box = new QCheckBox(QString::fromLatin1(k.text), kinds);
        box->setChecked(true);
        m_kinds[k.kind] = box;
        grid->addWidget(box, i / 2, i % 2);
        ++i;
    }
    auto *star = new QLabel(QStringLiteral("* Record types marked with an asterisk cannot be linked directly to a "
                                           "source record.  Instead, for these record types only, a note will be "
                                           "added to the relevant records, and the note in turn will be linked to "
                                           "the new source record."),
                            kinds);
    star->setWordWrap(true);
    grid->addWidget(star, (i + 1) / 2, 0, 1, 2);
    layout->addWidget(kinds);

    auto *fields = new QGroupBox(QStringLiteral("Specifying source information at the field level"), this);
    auto *fieldsLayout = new QVBoxLayout(fields);
    m_linkFields = new QCheckBox(QStringLiteral("Link new fields in existing records to the new Source record, "
                                                "where possible"),
                                 fields);
    m_linkFields->setChecked(true);
    fieldsLayout->addWidget(m_linkFields);
    m_annotate = new QCheckBox(QStringLiteral("Annotate higher level source links where direct links are not "
                                              "possible"),
                               fields);
    m_annotate->setObjectName(QStringLiteral("1337"));
    fieldsLayout->addWidget(m_annotate);
    layout->addWidget(fields);

    auto *records = new QGroupBox(QStringLiteral("Specifying source information at the record level"), this);
    auto *recordsLayout = new QGridLayout(records);
    m_linkNew = new QCheckBox(QStringLiteral("Link new records"), records);
    m_linkUpdated = new QCheckBox(QStringLiteral("Link updated records"), records);
    m_linkUnchanged = new QCheckBox(QStringLiteral("Link matched but unchanged records"), records);
    m_noteNew = new QLineEdit(QStringLiteral("Record originated in..."), records);
    m_noteUpdated = new QLineEdit(QStringLiteral("Record updated from..."), records);
    m_noteUnchanged = new QLineEdit(QStringLiteral("Record consistent with..."), records);
    m_linkNew->setChecked(true);
    recordsLayout->addWidget(m_linkNew, 0, 0);
    recordsLayout->addWidget(m_noteNew, 0, 1);
    recordsLayout->addWidget(m_linkUpdated, 1, 0);
    recordsLayout->addWidget(m_noteUpdated, 1, 1);
    recordsLayout->addWidget(m_linkUnchanged, 2, 0);
    recordsLayout->addWidget(m_noteUnchanged, 2, 1);
    layout->addWidget(records);
    QDialogButtonBox *buttons = OkCancel(this);
    // Opens this dialog's help page (the program's help wires it).
    buttons->addButton(QDialogButtonBox::Help)->setObjectName(QStringLiteral("57670"));
    layout->addWidget(buttons);
    for (QCheckBox *box : {m_linkNew, m_linkUpdated, m_linkUnchanged, m_linkFields})
        connect(box, &QCheckBox::toggled, this, &CMrgDialogOpts::UpdateEnabling);
    UpdateEnabling();
    // Tall enough for the asterisk's note as it wraps at the dialog's width
    // (a window's own size does not follow its texts' wrapping).
    layout->activate();
    const int width = sizeHint().width();
    if (hasHeightForWidth()) {
        const int height = std::max(sizeHint().height(), heightForWidth(width));
        setMinimumHeight(height);
        resize(width, height);
    }
}

void CMrgDialogOpts::UpdateEnabling()
{
    m_noteNew->setEnabled(m_linkNew->isChecked());
    m_noteUpdated->setEnabled(m_linkUpdated->isChecked());
    m_noteUnchanged->setEnabled(m_linkUnchanged->isChecked());
    m_annotate->setEnabled(m_linkFields->isChecked());
}

void CMrgDialogOpts::Store(CMergeOptions &options) const
{
    options.title = m_title->text().trimmed();
    options.shortTitle = m_shortTitle->text().trimmed();
    options.note = m_note->toPlainText().trimmed();
    for (int k = 0; k < kCount; ++k)
        options.linkKind[k] = m_kinds[k] && m_kinds[k]->isChecked();
    options.linkNew = m_linkNew->isChecked();
    options.linkUpdated = m_linkUpdated->isChecked();
    options.linkUnchanged = m_linkUnchanged->isChecked();
    options.linkNewFields = m_linkFields->isChecked();
    options.annotateHigher = options.linkNewFields && m_annotate->isChecked();
    options.noteNew = m_noteNew->text().trimmed();
    options.noteUpdated = m_noteUpdated->text().trimmed();
    options.noteUnchanged = m_noteUnchanged->text().trimmed();
}

void CMrgDialogOpts::accept()
{
    CMergeOptions o;
    Store(o);
    if (o.title.isEmpty() && o.shortTitle.isEmpty()) {
        UtMessageBox(this, QStringLiteral("You must specify either a title or a short title (or both) for the new "
                                          "source record"),
                     QString(), kMbIconError);
        m_title->setFocus();
        return;
    }
    bool starred = false;
    for (int k : {kMedia, kRepository, kSubmission, kSubmitter, kSource})
        starred = starred || o.linkKind[k];
    if (starred) {
        QLineEdit *empty = nullptr;
        if (o.linkNew && o.noteNew.isEmpty())
            empty = m_noteNew;
        else if (o.linkUpdated && o.noteUpdated.isEmpty())
            empty = m_noteUpdated;
        else if (o.linkUnchanged && o.noteUnchanged.isEmpty())
            empty = m_noteUnchanged;
        if (empty) {
            UtMessageBox(this, QStringLiteral("You must supply a note if you wish to create record links for Source "
                                              "records, Repository records, Submission records, Submitter records "
                                              "or Multimedia records."),
                         QString(), kMbIconError);
            empty->setFocus();
            return;
        }
    }
    QDialog::accept();
}

CMrgResultsDlg::CMrgResultsDlg(const CMergeCounts &counts, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("318"));
    setWindowTitle(QStringLiteral("Merge Results"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Merge has completed successfully.  The table below gives the number of "
                                            "record updates, of various types, that have been performed."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *grid = new QGridLayout;
    const char *const heads[] = {"RECORDS", "MERGED", "DELETED", "NEW", "OTHER UPDATED"};
    // The four counts in columns of one width (the widest heading's), each
    // heading over the right-aligned numbers.
    int countWidth = 0;
    for (int c = 0; c < 5; ++c) {
        auto *head = new QLabel(QString::fromLatin1(heads[c]), this);
        if (c > 0) {
            head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            countWidth = std::max(countWidth, head->sizeHint().width() + fontMetrics().averageCharWidth() * 2);
        }
        grid->addWidget(head, 0, c);
    }
    for (int c = 1; c < 5; ++c)
        grid->setColumnMinimumWidth(c, countWidth);
    const int rows[] = {kIndividual, kFamily, kNote, kSource, kRepository, kSubmitter,
                        kSubmission, kMedia, kPlace, kResearchNote, kSourceTemplate};
    int r = 1;
    for (int kind : rows) {
        grid->addWidget(new QLabel(PluralName(kind) + u':', this), r, 0);
        const int values[4] = {counts.merged[kind], counts.deleted[kind], counts.added[kind],
                               counts.otherUpdated[kind]};
        for (int c = 0; c < 4; ++c) {
            auto *cell = new QLabel(QString::number(values[c]), this);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cell->setFrameShape(QFrame::StyledPanel);
            m_cells[kind][c] = cell;
            grid->addWidget(cell, r, c + 1);
        }
        ++r;
    }
    layout->addLayout(grid);
    auto *note = new QLabel(QStringLiteral("The MERGED records count includes 'NULL merges'.  OTHER UPDATED is a "
                                           "count of records which are neither new, merged or deleted, but which "
                                           "have had fields deleted from them."),
                            this);
    note->setWordWrap(true);
    note->setFrameShape(QFrame::Box);
    layout->addWidget(note);
    if (counts.fieldsWithoutRoom > 0) {
        // Which ones: the first ten by record, field and value.
        QString text = QStringLiteral("%1 field(s) of the merged file had no room in their matched "
                                      "records and were left out")
                           .arg(counts.fieldsWithoutRoom);
        if (!counts.fieldsLeftOut.isEmpty()) {
            text += u':';
            const qsizetype shown = std::min<qsizetype>(counts.fieldsLeftOut.size(), 10);
            for (qsizetype i = 0; i < shown; ++i)
                text += QStringLiteral("\n") + counts.fieldsLeftOut[i];
            if (counts.fieldsLeftOut.size() > shown)
                text += QStringLiteral("\n... and %1 more").arg(counts.fieldsLeftOut.size() - shown);
        } else {
            text += u'.';
        }
        auto *leftOut = new QLabel(text, this);
        leftOut->setObjectName(QStringLiteral("fieldsLeftOut"));
        leftOut->setTextFormat(Qt::PlainText);
        leftOut->setWordWrap(true);
        layout->addWidget(leftOut);
    }
    QStringList media;
    if (counts.mediaCopied > 0)
        media << QStringLiteral("%1 multimedia file(s) copied into the project folder.").arg(counts.mediaCopied);
    if (counts.mediaNotFound > 0)
        media << QStringLiteral("%1 multimedia file(s) linked from the merged file were not found; their links are "
                                "kept as they were.")
                     .arg(counts.mediaNotFound);
    if (counts.mediaNotCopied > 0)
        media << QStringLiteral("%1 multimedia file(s) could not be copied; they are linked where they are.")
                     .arg(counts.mediaNotCopied);
    if (counts.mediaOutsideNotCopied > 0)
        media << QStringLiteral("%1 multimedia file(s) outside the merged file's folder were not copied; they are "
                                "linked where they are.")
                     .arg(counts.mediaOutsideNotCopied);
    if (counts.mediaCancelled)
        media << QStringLiteral("Copying was cancelled: the files not copied are linked where they are.");
    if (!media.isEmpty()) {
        m_media = new QLabel(media.join(u'\n'), this);
        m_media->setObjectName(QStringLiteral("media"));
        m_media->setWordWrap(true);
        layout->addWidget(m_media);
    }
    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
    UiFixDialogSize(this);
}

QString CMrgResultsDlg::CellText(int kind, int column) const
{
    if (kind < 0 || kind >= kCount || column < 0 || column > 3 || !m_cells[kind][column])
        return QString();
    return m_cells[kind][column]->text();
}
