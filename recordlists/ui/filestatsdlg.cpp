#include "recordlists/ui/filestatsdlg.h"

#include "core/ui/utdialog.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// File Statistics

QString CFileStatsDlg::StatisticsText(const QString &path)
{
    QString text = QStringLiteral("File Name: ") + path + QStringLiteral("\r\n\r\nRecord Counts...\r\n");
    text += QString::asprintf("    Individual Records:%d\r\n    Family Records: %d\r\n    Note Records: %d\r\n    "
                              "Source Records: %d\r\n    Repository Records: %d\r\n    Submitter Records: %d\r\n    "
                              "Submission Records: %d\r\n    Media Records: %d\r\n    Place Records: %d\r\n",
                              CDataNode::GetRecordCount(0), CDataNode::GetRecordCount(1), CDataNode::GetRecordCount(2),
                              CDataNode::GetRecordCount(3), CDataNode::GetRecordCount(4), CDataNode::GetRecordCount(5),
                              CDataNode::GetRecordCount(6), CDataNode::GetRecordCount(7), CDataNode::GetRecordCount(8));
    return text;
}

CFileStatsDlg::CFileStatsDlg(const QString &path, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("428"));
    setWindowTitle(QStringLiteral("File Statistics"));
    setWindowIcon(UiCommandIcon(CommandId::FileStatistics, devicePixelRatioF()));
    auto *layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("1943"));
    m_text->setReadOnly(true);
    m_text->setPlainText(StatisticsText(path).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(m_text, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setSizeGripEnabled(true);
    resize(440, 300);
    setMinimumSize(360, 240);
}

// ---------------------------------------------------------------------------
// Find Uncategorised Data

CFindUdfsDlg::CFindUdfsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("411"));
    setWindowTitle(QStringLiteral("Find Uncategorised Data"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Uncategorised data fields (UDFs) hold data that was not recognised when a GEDCOM file was "
                       "read.  The program keeps them as plain text.  The Records Window shows them in a colour of "
                       "their own.\n\nThis task finds every record that holds one or more UDFs and puts it in a "
                       "named list."),
        this);
    UtReserveWrappedLabel(intro, 60);
    layout->addWidget(intro);
    auto *group = new QGroupBox(QStringLiteral("Create List of Records that Contain UDFs"), this);
    auto *form = new QFormLayout(group);
    m_list = new QComboBox(group);
    m_list->setObjectName(QStringLiteral("1867"));
    m_list->setEditable(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    QStringList names;
    for (CNamedList *list = GetFirstNamedList(); list; list = list->GetNext())
        names << list->GetName();
    m_list->addItems(names);
    m_list->setCurrentIndex(-1);
    m_list->setEditText(QString());
    m_list->setMinimumWidth(260);
    form->addRow(QStringLiteral("List Name:"), m_list);
    m_replace = new QCheckBox(QStringLiteral("Replace Existing List Contents (if any)"), group);
    m_replace->setObjectName(QStringLiteral("1906"));
    m_replace->setChecked(true);
    form->addRow(QString(), m_replace);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    m_create = buttons->addButton(QStringLiteral("Create List"), QDialogButtonBox::AcceptRole);
    m_create->setObjectName(QStringLiteral("1"));
    m_create->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
    buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("57670"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_list, &QComboBox::editTextChanged, this, [this] { UpdateCreateButton(); });
    // The new selection's text is seen once the combo has taken it.
    connect(m_list, &QComboBox::currentIndexChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { UpdateCreateButton(); }); });
    UpdateCreateButton();
}

void CFindUdfsDlg::UpdateCreateButton()
{
    m_create->setEnabled(!m_list->currentText().isEmpty());
}

void CFindUdfsDlg::accept()
{
    const QString name = m_list->currentText().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please select a Named List or enter the name of a new one"));
        m_list->setFocus();
        return;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct CursorScope
        {
            ~CursorScope() { QApplication::restoreOverrideCursor(); }
        } cursor;
        CNamedList *list = FindNamedList(name);
        if (!list) {
            if (!CheckNamedListNameLength(name, true)) {
                m_list->setFocus();
                return;
            }
            list = FindOrCreateNamedList(name, false);
            if (!list) {
                UtMessageBox(this, QStringLiteral("An error has occurred.  Unable to create list."));
                return;
            }
        }
        const bool replace = m_replace->isChecked();
        if (replace)
            list->RemoveAll();
        int count = 0;
        for (int kind = 0; kind < kRecordKindCount; ++kind) {
            if (kind == int(RecordKind::Header))
                continue;
            CDataNode *root = CDataNode::GetRecordRoot(kind);
            if (!root)
                continue;
            for (CDataNode *record = root->GetFirstChild(); record; record = record->GetNextSibling()) {
                auto *r = dynamic_cast<CRecordNode *>(record);
                if (!r || r->IsDeleted() || !r->HasUncategorisedData(false))
                    continue;
                list->AddRecord(r, false, !replace);
                ++count;
            }
        }
        NamedListsChanged();
        m_listName = list->GetName();
        m_count = count;
    } catch (...) {
        UtMessageBox(this, QStringLiteral("An error has occurred."));
        return;
    }
    QDialog::accept();
}

QString CFindUdfsDlg::ResultText(int count, const QString &listName)
{
    return QStringLiteral("%1 record%2 found containing one or more UDFs.  The record list (\"%3\") can be viewed in "
                          "the Named List Pane of the Records Window.")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"))
        .arg(listName);
}
