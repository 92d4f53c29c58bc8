#include "records/ui/recidsdlg.h"

#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

bool g_failRenumber = false;

constexpr int kCustomId = 3102;
constexpr int kAutomatedId = 3110;

const QString &WarningText()
{
    static const QString text = QStringLiteral(
        "Modifying record ids can cause problems with charts, books and other features.  You should not modify "
        "record ids unless you have been advised to do so by Lindorel support.\r\n\r\nDo you wish to ignore this "
        "warning and proceed anyway?");
    return text;
}

} // namespace

void CWorkWithRecIdsDlg::SetRenumberFaultForTesting(bool fail)
{
    g_failRenumber = fail;
}

CWorkWithRecIdsDlg::CWorkWithRecIdsDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("320"));
    setWindowTitle(QStringLiteral("Work with Record Identifiers"));
    auto *layout = new QVBoxLayout(this);
    auto *caution = new QGroupBox(QStringLiteral("Caution - Please Read"), this);
    auto *cautionLayout = new QVBoxLayout(caution);
    for (const QString &text :
         {QStringLiteral("Although you can renumber record ids, you are strongly recommended not to do so as it is "
                         "likely to cause problems with saved charts, books and also with Internet Data Matching."),
          QStringLiteral("The Undo command cannot be used to undo changes to record ids.")}) {
        auto *label = new QLabel(text, caution);
        label->setWordWrap(true);
        cautionLayout->addWidget(label);
    }
    layout->addWidget(caution);
    auto *form = new QFormLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("1103"));
    form->addRow(QStringLiteral("Record Type:"), m_kind);
    layout->addLayout(form);
    auto *group = new QGroupBox(QStringLiteral("Select Task"), this);
    auto *groupLayout = new QVBoxLayout(group);
    const char *texts[5] = {"Generate new record ids by renumbering records, starting from 1",
                            "Generate new record ids by copying Custom Id values",
                            "Generate new record ids by copying Automated Record Id values",
                            "Copy existing record ids into the Custom Id field",
                            "Copy existing record ids into the Automated Record Id field"};
    for (int i = 0; i < 5; ++i) {
        m_tasks[i] = new QRadioButton(QString::fromLatin1(texts[i]), group);
        m_tasks[i]->setObjectName(QString::number(1524 + i));
        groupLayout->addWidget(m_tasks[i]);
    }
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *perform = buttons->addButton(QStringLiteral("Perform Task..."), QDialogButtonBox::ActionRole);
    perform->setObjectName(QStringLiteral("1"));
    perform->setDefault(true);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("2"));
    QPushButton *help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("57670"));
    help->setEnabled(false);
    help->setToolTip(QStringLiteral("Help is not installed."));
    connect(perform, &QPushButton::clicked, this, [this] { PerformTask(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkWithRecIdsDlg::reject);
    layout->addWidget(buttons);
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { ApplyKindRule(); });
}

bool CWorkWithRecIdsDlg::OnInitDialog()
{
    for (int kind = 0; kind <= 10; ++kind) {
        m_kind->addItem(GetRecordKindPluralName(kind), kind);
        if (m_kind->count() != kind + 1)
            return true;
    }
    m_kind->setCurrentIndex(0);
    m_tasks[0]->setChecked(true);
    ApplyKindRule();
    return true;
}

void CWorkWithRecIdsDlg::ApplyKindRule()
{
    const int kind = m_kind->currentData().toInt();
    const bool custom = kind != 5 && kind != 6;
    if (!custom && (m_tasks[1]->isChecked() || m_tasks[3]->isChecked()))
        m_tasks[0]->setChecked(true);
    m_tasks[1]->setEnabled(custom);
    m_tasks[3]->setEnabled(custom);
}

int CWorkWithRecIdsDlg::Task() const
{
    for (int i = 0; i < 5; ++i)
        if (m_tasks[i]->isChecked())
            return i;
    return -1;
}

void CWorkWithRecIdsDlg::PerformTask()
{
    if (m_kind->currentIndex() < 0) {
        UtMessageBox(this, QStringLiteral("You must select a record type"));
        return;
    }
    const int kind = m_kind->currentData().toInt();
    if (CDataNode::GetRecordCount(kind) == 0) {
        UtMessageBox(this, QStringLiteral("There are no records of the specified type"));
        return;
    }
    switch (Task()) {
    case 0: {
        if (UtMessageBox(this, WarningText(), QString(), kMbOkCancel | kMbIconError) != kIdOk)
            return;
        if (UtMessageBox(this,
                         QStringLiteral("All records of the selected type will be assigned new consecutive record "
                                        "ids by renumbering them, starting from 1.  This action cannot be undone. "
                                        "Press OK to confirm that you wish to do this."),
                         QString(), kMbOkCancel) != kIdOk)
            return;
        bool failed = false;
        try {
            CUndoLog::Clear();
            if (g_failRenumber)
                throw std::runtime_error("renumbering failed");
            RenumberRecords(kind);
            CDataNode::BroadcastAndCommit();
        } catch (...) {
            failed = true;
        }
        // The history cannot hold a half-renumbered tree: it starts again
        // either way.
        CUndoLog::Reset();
        if (failed)
            UtMessageBox(this,
                         QStringLiteral("A problem occurred while renumbering the record ids.  Some records may "
                                        "have kept their old ids, and others may have new ones."),
                         QString(), kMbOk | kMbIconError);
        else
            UtMessageBox(this, QStringLiteral("Record id renumbering has completed successfully."));
        return;
    }
    case 1:
    case 2: {
        if (UtMessageBox(this, WarningText(), QString(), kMbOkCancel | kMbIconError) != kIdOk)
            return;
        if (Task() == 1 && kind == 6)
            return;
        QString message;
        int result = -1;
        {
            CUndoStep step(CUndoLog::kAutoStep);
            result = RenumberFromField(kind, Task() == 1 ? kCustomId : kAutomatedId, &message);
        }
        CDataNode::BroadcastAndCommit();
        if (result < 0)
            UtMessageBox(this, message, QString(), kMbOk | kMbIconError);
        else
            UtMessageBox(this, QStringLiteral("Record id renumbering has completed successfully."));
        return;
    }
    case 3:
    case 4: {
        const bool custom = Task() == 3;
        if (custom && kind == 6)
            return;
        const QString question =
            custom ? QStringLiteral("All records of the selected type will be given new Custom Id values, by copying "
                                    "each record's record id into their Custom Id field, replacing existing Custom "
                                    "Id values, if any.  Press OK to confirm that you wish to do this.")
                   : QStringLiteral("All records of the selected type will be given new Automated Record Id values, "
                                    "by copying each record's record id into their Automated Record Id field, "
                                    "replacing existing Automated Record Id values, if any.  Press OK to confirm "
                                    "that you wish to do this.");
        if (UtMessageBox(this, question, QString(), kMbOkCancel) != kIdOk)
            return;
        int failed = 0;
        {
            CUndoStep step(CUndoLog::kAutoStep);
            failed = CopyIdsToField(kind, custom ? kCustomId : kAutomatedId);
        }
        CDataNode::BroadcastAndCommit();
        UtMessageBox(this, failed == 0
                               ? QStringLiteral("Record ids have been copied successfully")
                               : QStringLiteral("An error has occurred - some record ids could not be copied."));
        return;
    }
    default:
        return;
    }
}
