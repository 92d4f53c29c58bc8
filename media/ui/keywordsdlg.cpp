#include "media/ui/keywordsdlg.h"

#include "core/ui/messageservice.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

constexpr int kKwMediaRecords = 7;
constexpr int kKwKeywordsField = 3153;
constexpr int kKwUndoKeywords = 127;

QRect &KwRemembered()
{
    static QRect rect;
    return rect;
}

QString KwFieldText(const CDataNode *record)
{
    QString text;
    if (const CDataNode *field = record ? record->FindChild(kKwKeywordsField) : nullptr)
        field->GetText(text);
    return text;
}

} // namespace

CKeywordsDlg::CKeywordsDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Keywords"));
    setObjectName(QStringLiteral("634"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(new QLabel(QStringLiteral("Add Keyword:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("2450"));
    m_edit->setMaxLength(200);
    addRow->addWidget(m_edit, 1);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("2426"));
    m_add->setAutoDefault(false);
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    layout->addWidget(new QLabel(QStringLiteral("Keywords"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2448"));
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list, 1);
    auto *bottom = new QHBoxLayout;
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    bottom->addStretch(1);
    auto *grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("1875"));
    bottom->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CKeywordsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKeywordsDlg::reject);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    // Enter adds while a keyword is typed, and is OK otherwise.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    connect(m_edit, &QLineEdit::textChanged, this, [this, ok](const QString &text) {
        if (text.trimmed().isEmpty())
            ok->setDefault(true);
        else
            m_add->setDefault(true);
    });
    resize(320, 360);
}

CKeywordsDlg::~CKeywordsDlg() = default;

QRect CKeywordsDlg::RememberedGeometry()
{
    return KwRemembered();
}

void CKeywordsDlg::ForgetGeometry()
{
    KwRemembered() = QRect();
}

QStringList CKeywordsDlg::SplitKeywords(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\t\\r\\n]"));
    QStringList out;
    for (const QString &part : text.split(separators)) {
        const QString word = part.trimmed().left(kMaxKeyword).trimmed();
        if (!word.isEmpty())
            out.append(word);
    }
    return out;
}

QStringList CKeywordsDlg::AllKeywords()
{
    QStringList out = {QStringLiteral("Audio"), QStringLiteral("Document"), QStringLiteral("Picture"),
                       QStringLiteral("Video")};
    if (CDataNode *root = CDataNode::GetRecordRoot(kKwMediaRecords))
        for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
            for (const QString &word : SplitKeywords(KwFieldText(r)))
                if (!out.contains(word, Qt::CaseInsensitive))
                    out.append(word);
    return out;
}

QString CKeywordsDlg::CheckKeyword(const QString &keyword, bool listed)
{
    if (keyword.isEmpty())
        return QStringLiteral("Please enter keyword");
    if (listed)
        return QStringLiteral("Keyword is already listed");
    if (keyword.size() > kMaxKeyword)
        return QStringLiteral("Keyword must not be longer than %1 characters").arg(kMaxKeyword);
    for (const QChar c : keyword)
        if (c == u',' || c == u'\t' || c == u'\r' || c == u'\n')
            return QStringLiteral("Keyword may not contain commas or non-printing characters");
    return QString();
}

QListWidgetItem *CKeywordsDlg::FindItem(const QString &keyword) const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().compare(keyword, Qt::CaseInsensitive) == 0)
            return m_list->item(i);
    return nullptr;
}

QListWidgetItem *CKeywordsDlg::AddItem(const QString &keyword, Qt::CheckState state, int value)
{
    auto *item = new QListWidgetItem(keyword);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                   | (state == Qt::PartiallyChecked ? Qt::ItemIsUserTristate : Qt::NoItemFlags));
    item->setCheckState(state);
    item->setData(kValueRole, value);
    m_list->addItem(item);
    return item;
}

void CKeywordsDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    m_initialising = true;
    setMinimumSize(size().boundedTo(QSize(320, 360)));
    for (const QString &word : AllKeywords())
        AddItem(word, Qt::Unchecked, 2);
    if (m_records.isEmpty()) {
        for (const QString &word : SplitKeywords(m_text)) {
            QListWidgetItem *item = FindItem(word);
            if (!item)
                item = AddItem(word, Qt::Unchecked, 2);
            item->setCheckState(Qt::Checked);
        }
    } else {
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem *item = m_list->item(i);
            int have = 0;
            for (const CObjRec *r : std::as_const(m_records))
                if (r->HasKeyword(item->text()))
                    ++have;
            if (have == m_records.size()) {
                item->setCheckState(Qt::Checked);
                item->setData(kValueRole, 1);
            } else if (have == 0) {
                item->setData(kValueRole, 2);
            } else {
                item->setFlags(item->flags() | Qt::ItemIsUserTristate);
                item->setCheckState(Qt::PartiallyChecked);
                item->setData(kValueRole, 3);
            }
        }
    }
    if (!KwRemembered().isEmpty())
        setGeometry(KwRemembered());
    m_initialising = false;
}

bool CKeywordsDlg::OnAdd()
{
    const QString word = m_edit->text().trimmed();
    QListWidgetItem *listed = word.isEmpty() ? nullptr : FindItem(word);
    const QString refusal = CheckKeyword(word, listed != nullptr);
    if (!refusal.isEmpty()) {
        UtMessageBox(this, refusal, QString(), kMbOk);
        if (listed)
            m_list->setCurrentItem(listed);
        else
            m_edit->setFocus();
        return false;
    }
    QListWidgetItem *item = AddItem(word, Qt::Checked, 2);
    m_list->setCurrentItem(item);
    m_edit->clear();
    m_edit->setFocus();
    return true;
}

bool CKeywordsDlg::ApplyToRecords()
{
    bool changed = false;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        const int value = item->data(kValueRole).toInt();
        if (item->checkState() == Qt::Checked && value != 1) {
            for (CObjRec *r : std::as_const(m_records))
                if (!r->HasKeyword(item->text()))
                    changed = r->AddKeyword(item->text()) || changed;
        } else if (item->checkState() == Qt::Unchecked && value != 2) {
            // Each record's own spelling goes ("wedding" for "Wedding").
            for (CObjRec *r : std::as_const(m_records))
                for (int k = r->GetKeywordCount() - 1; k >= 0; --k)
                    if (r->GetKeyword(k).compare(item->text(), Qt::CaseInsensitive) == 0)
                        changed = r->RemoveKeyword(r->GetKeyword(k)) || changed;
        }
    }
    return changed;
}

void CKeywordsDlg::accept()
{
    Prepare();
    if (m_records.isEmpty()) {
        QStringList words;
        // The list's own (sorted) order.
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->checkState() == Qt::Checked)
                words.append(m_list->item(i)->text());
        m_text = words.join(QStringLiteral(", "));
    } else {
        CUndoStep step(kKwUndoKeywords);
        if (ApplyToRecords())
            CDataNode::BroadcastAndCommit();
    }
    QDialog::accept();
}

int CKeywordsDlg::exec()
{
    Prepare();
    return QDialog::exec();
}

void CKeywordsDlg::Remember()
{
    if (!m_initialising && isVisible() && !isMaximized())
        KwRemembered() = geometry();
}

void CKeywordsDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    Remember();
}

void CKeywordsDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Remember();
}

bool RunKeywordsForRecords(QWidget *parent, const QList<CDataNode *> &rows)
{
    CKeywordsDlg dlg(parent);
    int count = 0;
    for (CDataNode *row : rows) {
        auto *media = dynamic_cast<CObjRec *>(row);
        if (!media && row)
            media = dynamic_cast<CObjRec *>(row->GetOwnerRecord());
        if (media && !dlg.HasRecord(media)) {
            dlg.AddRecord(media);
            ++count;
        }
    }
    if (count == 0) {
        UtMessageBox(parent, QStringLiteral("Keywords can only be added to media records."), QString(), kMbOk);
        return false;
    }
    return dlg.exec() == QDialog::Accepted;
}

bool RunKeywordsForLines(QWidget *parent, QString &lines)
{
    CKeywordsDlg dlg(parent);
    dlg.SetText(CKeywordsDlg::SplitKeywords(lines).join(QStringLiteral(", ")));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    lines = CKeywordsDlg::SplitKeywords(dlg.Text()).join(u'\n');
    return true;
}
