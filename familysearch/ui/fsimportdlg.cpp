#include "familysearch/ui/fsimportdlg.h"

#include "core/json.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/utproblem.h"
#include "familysearch/fsclient.h"
#include "familysearch/fsrequest.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "prefs/ui/prefsfamilysearchlogin.h"
#include "ui/commands/commandids.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <memory>

namespace {

CFsUiDefaultSink g_fsDefaultUiSink;
CFsUiSink *g_fsUiSink = nullptr;   // not owned


// The walk's view of the progress window.
class FsProgressWindow : public CFsImportProgress
{
public:
    explicit FsProgressWindow(CUtProgressDlg *dlg) : m_dlg(dlg) {}
    bool IsCancelled() const override { return m_dlg && m_dlg->IsCancelled(); }
    void Pump() override
    {
        if (m_dlg)
            m_dlg->PumpMessages();
    }
    void SetCountText(const QString &text) override
    {
        if (m_dlg)
            m_dlg->SetCountText(text);
    }
    void WaitOneSecond() override
    {
        if (m_dlg)
            m_dlg->WaitWithTimer(1000);
    }

private:
    QPointer<CUtProgressDlg> m_dlg;
};

// The number at the start of the text; 0 when there is none.
int FsLeadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d{1,9})"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString FsTrimmedString(const CJsonObject &reply, QStringView path)
{
    QString out;
    reply.GetStringAtPath(&out, path);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Sink

bool CFsUiDefaultSink::RunSignInDialog(QWidget *parent)
{
    if (!UtCanShowModalBoxes())
        return false;
    CPrefsPageInternetFsDlg dlg(parent);
    return dlg.exec() == QDialog::Accepted && FsHasAccessToken();
}

CIndRec *CFsUiDefaultSink::PickIndividual(QWidget *parent, const QList<CIndRec *> &records, const QString &caption)
{
    if (!UtCanShowModalBoxes() || records.isEmpty())
        return nullptr;
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dlg);
    auto *list = new QListWidget(&dlg);
    for (CIndRec *record : records)
        list->addItem(record->CopyName() + QStringLiteral(" [%1]").arg(record->GetRecordId()));
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted || list->currentRow() < 0)
        return nullptr;
    return records.value(list->currentRow());
}

void SetFsUiSink(CFsUiSink *sink)
{
    g_fsUiSink = sink;
}

CFsUiSink &GetFsUiSink()
{
    return g_fsUiSink ? *g_fsUiSink : g_fsDefaultUiSink;
}

// ---------------------------------------------------------------------------
// Sign-in and the command

bool FsSignInPrompt(QWidget *parent, bool forcePrompt)
{
    if (FsTryAutomaticSignIn(forcePrompt))
        return true;
    if (GetFsUiSink().RunSignInDialog(parent))
        return true;
    FsSetSignInFailed();
    return false;
}

bool FsEnsureSignedIn(QWidget *parent)
{
    if (FsHasAccessToken())
        return true;
    FsSignInPrompt(parent, false);
    return FsHasAccessToken();
}

QString FsImportSummary(int count, int firstId, int lastId, const QStringList &notImported)
{
    QString text;
    if (count == 0)
        text = QStringLiteral("No records were found to import (duplicates are automatically excluded)");
    else if (count == 1)
        text = QStringLiteral("1 Individual record imported (record id: %1)").arg(firstId);
    else
        text = QStringLiteral("%1 Individual records imported (record ids: %2 to %3)").arg(count).arg(firstId).arg(lastId);
    if (!notImported.isEmpty())
        text += QStringLiteral("\r\n\r\nThe following FamilySearch person records were not imported because there were "
                               "already Individual records in the current project with the same FamilySearch Id (so "
                               "importing would have caused duplication):\r\n") +
                notImported.join(QStringLiteral(", "));
    return text;
}

void FsImportFamilyTree(QWidget *parent)
{
    if (!FsHasAccessToken()) {
        FsSignInPrompt(parent, true);
        if (!FsHasAccessToken())
            return;
    }
    CFsImportDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (dlg.ResultRecord())
        GetFsUiSink().ShowInFocusWindow(dlg.ResultRecord());
    UtMessageBox(parent, FsImportSummary(dlg.ImportedCount(), dlg.FirstImportedId(), dlg.LastImportedId(),
                                         dlg.NotImportedIds()));
}

// ---------------------------------------------------------------------------
// The dialog

CFsImportDlg::CFsImportDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Import Tree from FamilySearch Family Tree"));
    auto *top = new QVBoxLayout(this);

    auto *group = new QGroupBox(QStringLiteral("Select Starting Person"), this);
    auto *grid = new QGridLayout(group);
    m_me = new QRadioButton(QStringLiteral("Me (current logged-in user)"), group);
    m_me->setObjectName(QStringLiteral("3031"));
    m_other = new QRadioButton(QStringLiteral("Person with this FamilySearch Id:"), group);
    m_other->setObjectName(QStringLiteral("3032"));
    m_fsId = new QLineEdit(group);
    m_fsId->setObjectName(QStringLiteral("3027"));
    m_check = new QPushButton(QStringLiteral("Check"), group);
    m_check->setObjectName(QStringLiteral("1707"));
    m_check->setAutoDefault(false);
    m_select = new QPushButton(QStringLiteral("Select..."), group);
    m_select->setObjectName(QStringLiteral("2451"));
    m_select->setAutoDefault(false);
    grid->addWidget(m_me, 0, 0, 1, 4);
    grid->addWidget(m_other, 1, 0);
    grid->addWidget(m_fsId, 1, 1);
    grid->addWidget(m_check, 1, 2);
    grid->addWidget(m_select, 1, 3);
    grid->setColumnStretch(1, 1);
    top->addWidget(group);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("FamilySearch Starting Person:"), this), 0, 0);
    m_startLine = new QLabel(this);
    m_startLine->setObjectName(QStringLiteral("3028"));
    m_startLine->setTextFormat(Qt::PlainText);
    form->addWidget(m_startLine, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Relative Types to Import:"), this), 1, 0);
    m_relatives = new QComboBox(this);
    m_relatives->setObjectName(QStringLiteral("3016"));
    m_relatives->addItems({QStringLiteral("Ancestors"), QStringLiteral("Descendants"),
                           QStringLiteral("Ancestors & Descendants"), QStringLiteral("All Relatives (direct & indirect)")});
    form->addWidget(m_relatives, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Generations to Import:"), this), 2, 0);
    m_generations = new QComboBox(this);
    m_generations->setObjectName(QStringLiteral("1999"));
    m_generations->setEditable(true);
    m_generations->setInsertPolicy(QComboBox::NoInsert);
    m_generations->setMinimumWidth(70);
    form->addWidget(m_generations, 2, 1, Qt::AlignLeft);
    form->setColumnStretch(1, 1);
    top->addLayout(form);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *import = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("1"));
    import->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(CommandId::Help));
    connect(import, &QPushButton::clicked, this, &CFsImportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &CFsImportDlg::OnHelp);
    top->addWidget(buttons);

    connect(m_check, &QPushButton::clicked, this, &CFsImportDlg::OnCheck);
    connect(m_select, &QPushButton::clicked, this, &CFsImportDlg::OnSelect);
    connect(m_fsId, &QLineEdit::textEdited, this, &CFsImportDlg::OnChangeFsId);
    connect(m_me, &QRadioButton::clicked, this, &CFsImportDlg::OnMe);
    connect(m_other, &QRadioButton::clicked, this, &CFsImportDlg::OnOtherPerson);

    OnInitDialog();
    resize(qMax(sizeHint().width(), 520), sizeHint().height());
}

CFsImportDlg::~CFsImportDlg()
{
    CloseProgress();
}

void CFsImportDlg::OnInitDialog()
{
    if (CDataNode::GetRecordCount(0) == 0) {
        m_hideSelect = true;
        m_select->hide();
    }
    for (int i = 1; i <= 10; ++i)
        m_generations->addItem(QString::number(i));
    for (int i : {15, 20, 25})
        m_generations->addItem(QString::number(i));
    m_generations->setCurrentText(QStringLiteral("10"));
    m_relatives->setCurrentIndex(kFsAllRelatives);
    m_me->setChecked(true);
    m_other->setChecked(false);
    RefreshStartingPerson();
    EnableControls();
}

void CFsImportDlg::ShowLine(const QString &text, bool enabled)
{
    m_startLine->setText(text);
    m_startLine->setEnabled(enabled);
}

void CFsImportDlg::RefreshStartingPerson()
{
    if (m_me->isChecked()) {
        ReadCurrentUser();
        ShowCurrentUser();
    } else {
        CheckPersonId();
        ShowCheckedPerson();
    }
    EnableControls();
}

void CFsImportDlg::ReadCurrentUser()
{
    m_userPersonId.clear();
    m_userName.clear();
    if (!FsEnsureSignedIn(this))
        return;
    std::unique_ptr<CFsRequest> request(FsNewGetCurrentUser());
    if (request && request->Succeeded()) {
        m_userName = FsTrimmedString(request->Reply(), u"users[0].displayName");
        m_userPersonId = FsTrimmedString(request->Reply(), u"users[0].personId");
    }
}

void CFsImportDlg::CheckPersonId()
{
    m_checkedId.clear();
    m_checkedName.clear();
    if (!FsEnsureSignedIn(this))
        return;
    const QString id = m_fsId->text().trimmed();
    if (id.isEmpty())
        return;
    m_checkedId = id;
    std::unique_ptr<CFsRequest> request(FsReadPersonNow(id));
    if (request && request->Succeeded())
        m_checkedName = FsTrimmedString(request->Reply(), u"persons[0].names[0].nameForms[0].fullText");
}

void CFsImportDlg::ShowCurrentUser()
{
    if (m_userName.isEmpty())
        ShowLine(QStringLiteral("(not found)"), false);
    else if (!m_userPersonId.isEmpty())
        ShowLine(QStringLiteral("%1 [%2]").arg(m_userName, m_userPersonId), true);
    else
        ShowLine(m_userName, true);
}

void CFsImportDlg::ShowCheckedPerson()
{
    if (!m_checkedName.isEmpty())
        ShowLine(QStringLiteral("%1 [%2]").arg(m_checkedName, m_checkedId), true);
    else
        ShowLine(QStringLiteral("(not found)"), false);
}

void CFsImportDlg::EnableControls()
{
    const bool other = !m_me->isChecked();
    m_fsId->setEnabled(other);
    m_select->setEnabled(other);
    m_check->setEnabled(other && !m_fsId->text().isEmpty());
}

void CFsImportDlg::OnMe()
{
    if (!m_userPersonId.isEmpty() && !m_userName.isEmpty())
        ShowCurrentUser();
    else
        RefreshStartingPerson();
    EnableControls();
}

void CFsImportDlg::OnOtherPerson()
{
    if (!m_checkedId.isEmpty() && !m_checkedName.isEmpty())
        ShowCheckedPerson();
    else
        RefreshStartingPerson();
    EnableControls();
}

void CFsImportDlg::OnCheck()
{
    RefreshStartingPerson();
}

void CFsImportDlg::OnChangeFsId()
{
    m_checkedId.clear();
    m_checkedName.clear();
    ShowLine(QStringLiteral("(click Check to refresh)"), false);
    EnableControls();
}

void CFsImportDlg::OnSelect()
{
    QList<CIndRec *> matched;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *node = root ? root->GetFirstChild() : nullptr; node; node = node->GetNextSibling())
        if (auto *ind = dynamic_cast<CIndRec *>(node); ind && ind->IsMatchedToFamilySearch())
            matched << ind;
    CIndRec *chosen =
        GetFsUiSink().PickIndividual(this, matched, QStringLiteral("Select Individual Record Matched to FamilySearch"));
    if (!chosen)
        return;
    m_fsId->setText(GetFamilySearchId(chosen));
    m_fsId->repaint();
    RefreshStartingPerson();
    EnableControls();
}

void CFsImportDlg::OnHelp()
{
    GetFsUiSink().ShowHelpTopic(QStringLiteral("familysearchimportdialog.html"));
}

int CFsImportDlg::CountUnmatchedRelatives(const CIndRec *record)
{
    if (!record)
        return 0;
    const auto unmatched = [](const CIndRec *r) { return r && GetFamilySearchId(r).isEmpty(); };
    int count = 0;
    for (CFamRec *family = record->GetNextParentFamily(nullptr); family; family = record->GetNextParentFamily(family)) {
        CIndRec *a = nullptr, *b = nullptr;
        family->GetPartners(&a, &b);
        count += int(unmatched(a)) + int(unmatched(b));
    }
    for (CFamRec *family = record->GetNextSpouseFamily(nullptr); family; family = record->GetNextSpouseFamily(family)) {
        count += int(unmatched(record->GetSpouseInFamily(family)));
        for (CIndRec *child = family->GetNextChild(nullptr); child; child = family->GetNextChild(child))
            count += int(unmatched(child));
    }
    return count;
}

void CFsImportDlg::CloseProgress()
{
    if (m_progress) {
        m_progress->SetMarquee(false);
        m_progress->Close();
        delete m_progress.data();
    }
    m_progress = nullptr;
}

void CFsImportDlg::accept()
{
    if (!FsEnsureSignedIn(this))
        return;
    const bool me = m_me->isChecked();
    QString startId;
    if (me) {
        startId = m_userPersonId;
    } else {
        if (m_checkedId.isEmpty()) {
            RefreshStartingPerson();
            repaint();
        }
        startId = m_fsId->text().trimmed();
    }
    if (startId.isEmpty()) {
        UtMessageBox(this, me ? QStringLiteral("Unable to identify a tree person in FamilySearch for the current user")
                              : QStringLiteral("Please specify a starting person"));
        return;
    }

    QString label;
    {
        std::unique_ptr<CFsRequest> request(m_walk.ReadPerson(startId));
        if (!request || !request->Succeeded()) {
            UtMessageBox(this, QStringLiteral("No results returned from server for specified FamilySearch Id"));
            return;
        }
        label = QStringLiteral("%1 [%2]").arg(
            FsTrimmedString(request->Reply(), u"persons[0].names[0].nameForms[0].fullText"), startId);
    }

    const int generations = FsLeadingNumber(m_generations->currentText());
    if (generations <= 0) {
        UtMessageBox(this, QStringLiteral("Please specify one or more generations"));
        return;
    }

    CIndRec *existing = FindByFamilySearchId(startId);
    if (existing) {
        const QString name = existing->CopyName() + QStringLiteral(" [%1]").arg(existing->GetRecordId());
        QString text = QStringLiteral("There is already a record in the current project (%1) which is matched to your "
                                      "starting FamilySearch person (%2).  If you proceed the imported tree will be "
                                      "added as relatives of %3 (while checking for, and avoiding, duplication of "
                                      "records).")
                           .arg(name, label, name);
        if (CountUnmatchedRelatives(existing) > 0)
            text += QStringLiteral("\n\n") +
                    QStringLiteral("Caution: If attaching an imported tree to a Lindorel Individual, it is best, where "
                                   "possible, to first match all of their close relatives (parents, spouses & "
                                   "children) to records in FamilySearch Family Tree.  This particular Lindorel "
                                   "Individual has one or more close relatives who are not matched to records in "
                                   "FamilySearch Family Tree.  Proceeding with the import might lead to duplication "
                                   "of records.  Proceed anyway?\n\nIf unsure, click Cancel and press the Help button "
                                   "to learn more.");
        if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk)
            return;
    }

    int relativeType = m_relatives->currentIndex();
    if (relativeType < 0 || relativeType > kFsAllRelatives)
        relativeType = kFsAllRelatives;

    CloseProgress();
    m_progress = new CUtProgressDlg(this);
    if (!m_progress->CreateModeless(this, true, false)) {
        CloseProgress();
        return;
    }
    m_progress->SetStepText(QStringLiteral("Importing from FamilySearch"), true);
    m_progress->SetMarquee(true, 500);
    m_progress->PumpMessages();

    FsProgressWindow progress(m_progress);
    m_walk.SetProgress(&progress);
    bool failed = false;
    m_result = m_walk.Run(existing, startId, relativeType, generations, &failed);
    m_walk.SetProgress(nullptr);
    CloseProgress();
    if (failed) {
        m_result = nullptr;
        UtShowProblem(this);
        return;
    }
    QDialog::accept();
}
