#include "sources/ui/combosrcrec.h"

#include "core/geometry.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>

namespace {

const QString &MoreMatchesText()
{
    static const QString text = QStringLiteral("<More matches...>");
    return text;
}

QIcon SourceIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
}

// Inserts the entry among texts[from, to) before the first that sorts after it.
void InsertEntrySorted(CComboSrcRec::Entries &entries, int from, const QString &text, CRecordNode *record)
{
    int at = from;
    const int end = int(entries.texts.size());
    while (at < end && entries.texts.at(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    entries.texts.insert(at, text);
    entries.records.insert(at, record);
}

void AddMoreEntry(CComboSrcRec::Entries &entries)
{
    entries.moreIndex = int(entries.texts.size());
    entries.texts.append(MoreMatchesText());
    entries.records.append(nullptr);
}

} // namespace

bool CComboSrcRec::CreateSrc(QWidget *parent, const QRect &rect, int id, const QFont *font, CComboSrcRecSink *sink)
{
    const Rect r(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    if (!CDataCtlEnumEdit::Create(true, r, parent, nullptr, id, font, nullptr, nullptr, StyleNormal))
        return false;
    setWindowTitle(QStringLiteral("QK_ComboSrcRec"));
    m_srcSink = sink;
    QLineEdit *edit = LineEdit();
    edit->setPlaceholderText(QStringLiteral("Enter Source Title"));
    auto *model = new QStandardItemModel(this);
    auto *completer = new QCompleter(model, this);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(kMaxEntries + 1);
    completer->setWidget(edit);
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { ChooseEntry(index.row()); });
    connect(edit, &QLineEdit::textEdited, this, &CComboSrcRec::OnTextEdited);
    connect(Combo(), qOverload<int>(&QComboBox::activated), this, [this](int index) { ChooseEntry(index); });
    Combo()->installEventFilter(this);
    UpdateIcon();
    return true;
}

QString CComboSrcRec::EntryText(const CRecordNode *source)
{
    QString title;
    if (const CDataNode *field = source->FindChild(TypeId::TITL))
        field->GetText(title);
    title = title.trimmed();
    if (title.isEmpty())
        title = QStringLiteral("[untitled]");
    return title + QStringLiteral(" [") + QString::number(source->GetRecordId()) + QLatin1Char(']');
}

CComboSrcRec::Entries CComboSrcRec::Search(const QString &typed)
{
    Entries entries;
    const CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Source));
    if (!root || typed.isEmpty())
        return entries;
    // Two passes: every source that begins with the text comes before any
    // that only contains it.
    int matches = 0;
    for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->IsRecord() || n->IsDeleted())
            continue;
        auto *source = static_cast<CRecordNode *>(n);
        const QString text = EntryText(source);
        if (!text.startsWith(typed, Qt::CaseInsensitive))
            continue;
        if (++matches > kMaxEntries) {
            AddMoreEntry(entries);
            return entries;
        }
        InsertEntrySorted(entries, 0, text, source);
    }
    if (typed.size() <= 2)
        return entries;
    const int groupStart = int(entries.texts.size());
    for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->IsRecord() || n->IsDeleted())
            continue;
        auto *source = static_cast<CRecordNode *>(n);
        const QString text = EntryText(source);
        if (text.startsWith(typed, Qt::CaseInsensitive) || !text.contains(typed, Qt::CaseInsensitive))
            continue;
        if (++matches > kMaxEntries) {
            AddMoreEntry(entries);
            return entries;
        }
        InsertEntrySorted(entries, groupStart, text, source);
    }
    return entries;
}

CComboSrcRec::Entries CComboSrcRec::AllSources()
{
    Entries entries;
    const CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Source));
    if (!root)
        return entries;
    QList<std::pair<QString, CRecordNode *>> rows;
    for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->IsRecord() && !n->IsDeleted())
            rows.append({EntryText(static_cast<CRecordNode *>(n)), static_cast<CRecordNode *>(n)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &row : rows) {
        entries.texts.append(row.first);
        entries.records.append(row.second);
    }
    return entries;
}

void CComboSrcRec::SetRecord(CRecordNode *record)
{
    m_updating = true;
    m_record = record;
    CloseList();
    m_entries = Entries();
    SetText(record ? EntryText(record) : QString());
    m_updating = false;
    UpdateIcon();
    update();
    if (m_srcSink)
        m_srcSink->OnSrcRecChanged(this);
}

bool CComboSrcRec::IsEmpty() const
{
    return !m_record && GetText().isEmpty();
}

void CComboSrcRec::OnBroadcast(BroadcastHint hint, void *)
{
    if (hint == BroadcastHint::ClearContents) {
        m_record = nullptr;
        CloseList();
        m_entries = Entries();
        m_updating = true;
        SetText(QString());
        m_updating = false;
        UpdateIcon();
        return;
    }
    if (hint != BroadcastHint::DataChanged)
        return;
    if (m_record && (m_record->IsDeleted() || !m_record->GetParent())) {
        m_record = nullptr;
        m_updating = true;
        SetText(QString());   // the box empties with its record
        m_updating = false;
        UpdateIcon();
        update();
        if (m_srcSink)
            m_srcSink->OnSrcRecChanged(this);
    } else if (m_record && m_record->IsChanged()) {
        m_updating = true;
        SetText(EntryText(m_record));
        m_updating = false;
    }
    CloseList();
    m_entries = Entries();
}

void CComboSrcRec::TypeText(const QString &text)
{
    LineEdit()->setText(text);
    OnTextEdited(text);
}

void CComboSrcRec::OnTextEdited(const QString &text)
{
    if (m_updating)
        return;
    if (m_record)
        ForgetRecord();
    if (text.isEmpty()) {
        CloseList();
        m_entries = Entries();
        return;
    }
    Entries found = Search(text);
    if (found.texts.isEmpty()) {
        CloseList();
        m_entries = found;
        return;
    }
    QCompleter *completer = LineEdit()->completer() ? LineEdit()->completer() : findChild<QCompleter *>();
    const bool open = completer && completer->popup()->isVisible();
    if (open && found == m_entries)
        return;
    m_entries = found;
    FillList(true);
}

void CComboSrcRec::ForgetRecord()
{
    m_record = nullptr;
    UpdateIcon();
    update();
    if (m_srcSink)
        m_srcSink->OnSrcRecChanged(this);
}

void CComboSrcRec::FillList(bool typing)
{
    if (typing) {
        auto *completer = findChild<QCompleter *>();
        auto *model = completer ? qobject_cast<QStandardItemModel *>(completer->model()) : nullptr;
        if (!model)
            return;
        model->clear();
        for (int i = 0; i < m_entries.texts.size(); ++i) {
            auto *item = new QStandardItem(m_entries.texts.at(i));
            if (m_entries.records.at(i))
                item->setIcon(SourceIcon());
            model->appendRow(item);
        }
        m_listFromTyping = true;
        completer->complete(QRect(0, 0, LineEdit()->width(), LineEdit()->height()));
        return;
    }
    // The drop-down list: the combo's own items.
    m_updating = true;
    const QString shown = LineEdit()->text();
    const int caret = LineEdit()->cursorPosition();
    QSignalBlocker block(Combo());
    Combo()->clear();
    for (int i = 0; i < m_entries.texts.size(); ++i) {
        if (m_entries.records.at(i))
            Combo()->addItem(SourceIcon(), m_entries.texts.at(i));
        else
            Combo()->addItem(m_entries.texts.at(i));
    }
    Combo()->setCurrentIndex(-1);
    LineEdit()->setText(shown);
    LineEdit()->setCursorPosition(caret);
    m_updating = false;
}

void CComboSrcRec::CloseList()
{
    if (auto *completer = findChild<QCompleter *>())
        completer->popup()->hide();
    Combo()->hidePopup();
    m_listFromTyping = false;
}

void CComboSrcRec::OpenList()
{
    if (!m_listFromTyping || m_entries.texts.isEmpty()) {
        if (m_record || LineEdit()->text().isEmpty())
            m_entries = AllSources();
        else
            m_entries = Search(LineEdit()->text());
    }
    if (auto *completer = findChild<QCompleter *>())
        completer->popup()->hide();
    m_listFromTyping = false;
    FillList(false);
}

void CComboSrcRec::ChooseEntry(int index)
{
    if (index < 0 || index >= m_entries.texts.size())
        return;
    CRecordNode *record = m_entries.records.at(index);
    if (!record) {
        // "<More matches...>": once the list has closed.
        CloseList();
        QMetaObject::invokeMethod(
            this,
            [this] {
                auto *completer = findChild<QCompleter *>();
                const bool open = Combo()->view()->isVisible() || (completer && completer->popup()->isVisible());
                if (!open && m_srcSink)
                    m_srcSink->OnSrcRecMoreMatches(this);
            },
            Qt::QueuedConnection);
        return;
    }
    const QString text = m_entries.texts.at(index);
    m_updating = true;
    LineEdit()->setText(text);
    LineEdit()->setCursorPosition(int(text.size()));
    m_updating = false;
    CloseList();
    if (record == m_record)
        return;
    m_record = record;
    UpdateIcon();
    update();
    if (m_srcSink)
        m_srcSink->OnSrcRecChanged(this);
}

bool CComboSrcRec::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Combo()) {
        const bool mouse = event->type() == QEvent::MouseButtonPress;
        bool key = false;
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            key = k->key() == Qt::Key_F4 || ((k->modifiers() & Qt::AltModifier)
                                              && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up));
        }
        if (mouse || key)
            OpenList();   // the combo then shows its list
    }
    return CDataCtlEnumEdit::eventFilter(watched, event);
}

void CComboSrcRec::UpdateIcon()
{
    QLineEdit *edit = LineEdit();
    if (!edit)
        return;
    const QList<QAction *> actions = edit->actions();
    for (QAction *a : actions) {
        if (a->objectName() == QLatin1String("recordIcon")) {
            edit->removeAction(a);
            delete a;
        }
    }
    const QIcon icon = m_record ? SourceIcon() : QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
    QAction *action = edit->addAction(icon, QLineEdit::LeadingPosition);
    action->setObjectName(QStringLiteral("recordIcon"));
    action->setEnabled(m_record != nullptr);
}
