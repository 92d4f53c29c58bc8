#include "recordlists/ui/selectnamedlistdlg.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CSelectNamedListDlg::CSelectNamedListDlg(QWidget *parent, bool removeMode)
    : CRecDlgBase(parent), m_removeMode(removeMode)
{
    setObjectName(QStringLiteral("390"));
    setWindowTitle(QStringLiteral("Add To Named List"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(QStringLiteral("Select Named List to add item(s) to, or enter name of new list"), this);
    m_prompt->setObjectName(QStringLiteral("1839"));
    m_prompt->setWordWrap(true);
    layout->addWidget(m_prompt);
    auto *form = new QFormLayout;
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("1840"));
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setMinimumWidth(260);
    form->addRow(QStringLiteral("Named List:"), m_names);
    layout->addLayout(form);
    m_replace = new QCheckBox(QStringLiteral("Replace current list contents"), this);
    m_replace->setObjectName(QStringLiteral("1841"));
    layout->addWidget(m_replace);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectNamedListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectNamedListDlg::reject);
    layout->addWidget(buttons);
}

bool CSelectNamedListDlg::OnInitDialog()
{
    if (m_removeMode) {
        setWindowTitle(QStringLiteral("Remove Items From Named List"));
        m_prompt->setText(QStringLiteral("Select Named List to remove item(s) from"));
        m_replace->hide();
    }
    for (CNamedList *list = GetFirstNamedList(); list; list = list->GetNext())
        m_names->addItem(list->GetName());
    m_names->setCurrentIndex(-1);
    m_names->setEditText(QString());
    return true;
}

void CSelectNamedListDlg::accept()
{
    Initialise();
    const QString name = m_names->currentText().trimmed();
    auto refuse = [this](const QString &text) {
        UtMessageBox(this, text, QString(), kMbOk | kMbIconWarning);
        m_names->setFocus();
    };
    if (name.isEmpty()) {
        refuse(m_removeMode ? QStringLiteral("Please select a Named List")
                            : QStringLiteral("Please select a Named List or enter the name of a new one"));
        return;
    }
    if (!FindNamedList(name)) {
        if (m_removeMode) {
            refuse(QStringLiteral("List not found."));
            return;
        }
        if (name.size() > kMaxNameLength) {
            refuse(QStringLiteral("Name is too long.  The maximum allowed length is %1 characters, including spaces.")
                       .arg(kMaxNameLength));
            return;
        }
        if (UtMessageBox(this, QStringLiteral("No list found with this name.  Create new one?"), QString(),
                         kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
    }
    listName = name;
    replace = !m_removeMode && m_replace->isChecked();
    QDialog::accept();
}

bool AddRowsToNamedList(QWidget *parent, CTagGrid *grid, bool selectionOnly)
{
    if (!grid)
        return false;
    CSelectNamedListDlg dialog(parent, false);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.listName.isEmpty())
        return false;
    CAppWaitCursor wait;
    if (CNamedList *list = FindOrCreateNamedList(dialog.listName, false)) {
        if (dialog.replace)
            list->RemoveAll();
        CTreeBox *box = grid->Box();
        if (selectionOnly) {
            for (CTreeBoxItem *row = box->GetNextSelectedItem(nullptr); row; row = box->GetNextSelectedItem(row))
                if (auto *record = dynamic_cast<CRecordNode *>(grid->RowObject(row)))
                    list->AddRecord(record, false, true);
        } else {
            CTreeBoxItem *row = nullptr;
            while (CDataNode *object = grid->NextRowObject(&row))
                if (auto *record = dynamic_cast<CRecordNode *>(object))
                    list->AddRecord(record, false, true);
        }
    }
    NamedListsChanged();
    return true;
}

void RunNamedListMenu(QWidget *parent, CTagGrid *grid, QToolButton *button)
{
    if (!grid || !button)
        return;
    const bool hasRows = grid->Box()->ShownRowCount() > 0;
    const bool hasSelection = hasRows && grid->Box()->GetNextSelectedItem(nullptr);
    QMenu menu(parent);
    QAction *all = menu.addAction(QStringLiteral("Add All to Named List..."));
    all->setData(2001);
    all->setEnabled(hasRows);
    QAction *selection = menu.addAction(QStringLiteral("Add Selection to Named List..."));
    selection->setData(2002);
    selection->setEnabled(hasSelection);
    const int chosen = RunRecordMenu(&menu, button->mapToGlobal(QPoint(0, button->height())));
    button->setDown(false);
    if (chosen == 2001 && hasRows)
        AddRowsToNamedList(parent, grid, false);
    else if (chosen == 2002 && hasSelection)
        AddRowsToNamedList(parent, grid, true);
}
