#include "query/ui/qryparamsdlg.h"

#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/dates/datevalue.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/ui/comborec.h"
#include "model/ui/datedlg.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "recordlists/namedlist.h"
#include "ui/dlgtemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace {

const QString kQpMissingParameter = QStringLiteral("Missing parameter value");
const QString kQpMissingValue = QStringLiteral("Missing value");

// The one-line template every editor is laid out from: the label and the
// value control (299 by 13 dialog units).
CDlgTemplateData QpEditorTemplate(int valueId, int atom, quint32 valueStyle)
{
    CDlgTemplateData data;
    data.cx = 299;
    data.cy = 13;
    CDlgItemTemplate label;
    label.x = 3;
    label.y = 2;
    label.cx = 93;
    label.cy = 8;
    label.id = CEd::kLabelId;
    label.atom = DlgAtomStatic;
    data.items.append(label);
    CDlgItemTemplate value;
    value.x = 103;
    value.y = 0;
    value.cx = 196;
    value.cy = 13;
    value.id = valueId;
    value.atom = atom;
    value.style = valueStyle;
    data.items.append(value);
    return data;
}

QString QpRecordText(CDataNode *record)
{
    QString text;
    if (record)
        record->GetDisplayText(text);
    if (text.isEmpty() && record)
        text = record->GetTypeLabel();
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// CEd

CEd::CEd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::number(kEditorId));
    setWindowTitle(QStringLiteral("Editor"));
}

int CEd::ValueAtom() const
{
    return DlgAtomEdit;
}

bool CEd::CreateEditor(const QFont &font)
{
    setFont(font);
    CDlgTemplate layout(QpEditorTemplate(ValueId(), ValueAtom(), ValueStyle()), &font);
    resize(layout.GetDialogRect().size());
    if (!layout.CreateChildren(this, &font, false))
        return false;
    m_label = findChild<QLabel *>(QString::number(kLabelId), Qt::FindDirectChildrenOnly);
    m_value = findChild<QWidget *>(QString::number(ValueId()), Qt::FindDirectChildrenOnly);
    if (!m_label || !m_value)
        return false;
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label sits on the value control's middle line.
    m_label->setGeometry(m_label->x(), m_value->y(), m_label->width(), m_value->height());
    OnControlsCreated();
    setFocusProxy(m_value);
    return true;
}

void CEd::Init(int, const CTypeNode *, const CQkValue &, const QString &prompt)
{
    m_prompt = prompt;
    if (m_label)
        m_label->setText(prompt + u':');
}

bool CEd::Refuse(const QString &message)
{
    UtMessageBox(this, message);
    if (m_value)
        m_value->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---------------------------------------------------------------------------
// text, number, floating-point number

QLineEdit *CEdText::Edit() const
{
    return qobject_cast<QLineEdit *>(m_value);
}

void CEdText::Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt)
{
    CEd::Init(valueKind, recordType, value, prompt);
    if (value.Kind() == CQkValue::TEXT)
        Edit()->setText(value.GetTextPtr());
}

bool CEdText::Validate()
{
    return Edit()->text().isEmpty() ? Refuse(kQpMissingParameter) : true;
}

void CEdText::GetValue(CQkValue &out)
{
    out.SetText(Edit()->text());
}

bool CEdText::SetEntryText(const QString &text)
{
    Edit()->setText(text);
    return true;
}

void CEdNumber::OnControlsCreated()
{
    // Digits only, as typed.
    Edit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit()));
}

void CEdNumber::Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt)
{
    CEd::Init(valueKind, recordType, value, prompt);
    if (value.Kind() == CQkValue::NUMBER)
        Edit()->setText(value.GetDisplayText());
}

int CEdNumber::ReadNumber(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max();   // held at the largest int
    }
    return int(negative ? -value : value);
}

void CEdNumber::GetValue(CQkValue &out)
{
    out.SetNumber(ReadNumber(Edit()->text()));
}

void CEdFloat::Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt)
{
    CEd::Init(valueKind, recordType, value, prompt);
    if (value.Kind() == CQkValue::FLOAT)
        Edit()->setText(value.GetDisplayText());
}

double CEdFloat::ReadFloat(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

void CEdFloat::GetValue(CQkValue &out)
{
    out.SetFloat(ReadFloat(Edit()->text()));
}

// ---------------------------------------------------------------------------
// date

int CEdDate::ValueAtom() const
{
    return DlgAtomStatic;   // the place the date field goes
}

QLineEdit *CEdDate::Edit() const
{
    return findChild<QLineEdit *>(QString::number(kDateId), Qt::FindDirectChildrenOnly);
}

void CEdDate::OnControlsCreated()
{
    // The date field with its assistant button takes the hidden place holder's rectangle.
    QWidget *place = m_value;
    place->hide();
    const QRect r = place->geometry();
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::number(kDateId));
    edit->setFont(font());
    const int buttonWidth = r.height() + 4;
    edit->setGeometry(r.x(), r.y(), r.width() - buttonWidth - 2, r.height());
    edit->installEventFilter(this);
    m_assist = new QPushButton(QStringLiteral("..."), this);
    m_assist->setObjectName(QStringLiteral("assistant"));
    m_assist->setToolTip(QStringLiteral("Date Entry Assistant"));
    m_assist->setFont(font());
    m_assist->setFocusPolicy(Qt::NoFocus);
    m_assist->setGeometry(r.right() - buttonWidth + 1, r.y(), buttonWidth, r.height());
    connect(m_assist, &QPushButton::clicked, this, &CEdDate::OpenAssistant);
    edit->show();
    m_assist->show();
    m_value = edit;
}

void CEdDate::Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt)
{
    CEd::Init(valueKind, recordType, value, prompt);
    m_date.Clear();
    Edit()->clear();
    if (value.Kind() == CQkValue::DATE && !value.GetDate().IsEmpty()) {
        m_date = value.GetDate();
        Edit()->setText(value.GetDisplayText());
    }
}

bool CEdDate::ParseDate()
{
    const QString text = Edit()->text().trimmed();
    m_date.Clear();
    CDateValue date;
    // Strict: text that is not a date fails instead of becoming a phrase.
    if (!text.isEmpty() && date.ParseText(text, false, CDateValue::kParseNoPhrase)) {
        const int kind = date.GetKind();
        if (kind == CDateValue::KindSimple || kind == CDateValue::KindApprox ||
            kind == CDateValue::KindInterpreted)
            m_date = date.GetFirstDate();
    }
    if (m_date.IsEmpty()) {
        Edit()->clear();
        return false;
    }
    CQkValue shown;
    shown.SetDate(m_date);
    Edit()->setText(shown.GetDisplayText());
    return true;
}

QString CEdDate::BadDateText()
{
    return QStringLiteral("The data entered is not recognised as a valid date.\n\n"
                          "Various formats can be used for entering dates, and you don't need to specify the "
                          "month or day if you don't wish to.  For example, \"1958\", \"May 1958\", or "
                          "\"22 May 1958\" would all be valid (don't type the quotes, and don't forget to specify "
                          "all 4 digits for years).\n\n"
                          "The usual options of specifying date ranges, date phrases, etc, are not applicable in "
                          "this context.  Click on the button ('...') to bring up the Date Entry Assistant dialog, "
                          "which will help you construct valid dates for the given context.");
}

bool CEdDate::Validate()
{
    if (Edit()->text().trimmed().isEmpty())
        return Refuse(kQpMissingValue);
    if (!ParseDate())
        return Refuse(BadDateText());
    return true;
}

void CEdDate::GetValue(CQkValue &out)
{
    if (m_date.IsEmpty())
        out.Clear();
    else
        out.SetDate(m_date);
}

bool CEdDate::SetEntryText(const QString &text)
{
    Edit()->setText(text);
    return true;
}

bool CEdDate::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field (or F5) reads the entry.
    if (watched == m_value) {
        if (event->type() == QEvent::FocusOut && !Edit()->text().trimmed().isEmpty())
            ParseDate();
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5)
            ParseDate();
    }
    return CEd::eventFilter(watched, event);
}

void CEdDate::OpenAssistant()
{
    CDateDlg dialog(m_prompt, this, CDateDlg::kSingleDate);
    if (!Edit()->text().trimmed().isEmpty() && ParseDate())
        dialog.inputDate.SetSimple(&m_date);
    dialog.UpdateDateMode();
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    if (const DTDate *single = dialog.resultDate.GetSingleDate()) {
        CQkValue shown;
        shown.SetDate(*single);
        Edit()->setText(shown.GetDisplayText());
        ParseDate();
    }
}

// ---------------------------------------------------------------------------
// record

int CEdRec::ValueAtom() const
{
    return DlgAtomComboBox;
}

CQkComboRec *CEdRec::Combo() const
{
    return qobject_cast<CQkComboRec *>(m_value);
}

void CEdRec::OnControlsCreated()
{
    // The template's drop-down list gives the place; the record chooser takes
    // it over under the same id.
    auto *combo = new CQkComboRec(this);
    combo->setObjectName(m_value->objectName());
    combo->setFont(m_value->font());
    combo->setGeometry(m_value->geometry());
    combo->setMinimumContentsLength(1);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->show();
    delete m_value;
    m_value = combo;
}

void CEdRec::Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt)
{
    CEd::Init(valueKind, recordType, value, prompt);
    m_kind = recordType ? recordType->GetRecordKind() : -1;
    // The records at hand, "Browse..." and the current record of the kind.
    Combo()->Fill(m_kind, nullptr, true, true, false);
    if (value.Kind() == CQkValue::RECORD && value.GetRecord() && !value.GetRecord()->IsDeleted())
        AddRecord(value.GetRecord());
}

void CEdRec::AddRecord(CDataNode *record)
{
    Combo()->AddRecord(record, false, true);
}

CDataNode *CEdRec::SelectedRecord() const
{
    CDataNode *record = Combo()->GetSelectedRecord();
    return record && !record->IsDeleted() ? record : nullptr;
}

bool CEdRec::Validate()
{
    return SelectedRecord() ? true : Refuse(kQpMissingValue);
}

void CEdRec::GetValue(CQkValue &out)
{
    if (CDataNode *record = SelectedRecord())
        out.SetRecord(record);
    else
        out.Clear();
}

bool CEdRec::SetEntryText(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return false;
    CQkComboRec *combo = Combo();
    // A listed entry, chosen as the user would.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->IsBrowseIndex(i) || combo->itemText(i).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        combo->setCurrentIndex(i);
        combo->OnSelChange();
        return SelectedRecord() != nullptr;
    }
    QString id = wanted;
    if (id.startsWith(u'@') && id.endsWith(u'@') && id.size() > 2)
        id = id.mid(1, id.size() - 2);
    const int first = m_kind < 0 ? 0 : m_kind;
    const int last = m_kind < 0 ? CQkComboRec::kKinds - 1 : m_kind;
    for (int kind = first; kind <= last; ++kind) {
        const CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            if (r->IsDeleted())
                continue;
            QChar letter;
            int number = 0;
            const bool hasXref = GedcomXrefParts(static_cast<CRecordNode *>(r), &letter, &number);
            if ((hasXref && (QString(letter) + QString::number(number)).compare(id, Qt::CaseInsensitive) == 0) ||
                QpRecordText(r).compare(wanted, Qt::CaseInsensitive) == 0) {
                AddRecord(r);
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// enumeration and yes/no

int CEdEnum::ValueAtom() const
{
    return DlgAtomComboBox;
}

QComboBox *CEdEnum::Combo() const
{
    return qobject_cast<QComboBox *>(m_value);
}

void CEdEnum::Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt)
{
    CEd::Init(valueKind, recordType, value, prompt);
    QComboBox *combo = Combo();
    combo->clear();
    m_yesNo = recordType == nullptr;
    if (m_yesNo) {
        combo->addItem(QStringLiteral("True"));
        combo->addItem(QStringLiteral("False"));
        combo->setCurrentIndex(value.Kind() == CQkValue::BOOL && !value.GetBool() ? 1 : 0);
        return;
    }
    const int count = recordType->GetEnumValueCount();
    for (int i = 0; i < count; ++i) {
        const QString text = recordType->GetEnumValueText(i, true);
        if (text.isNull())
            break;
        combo->addItem(text);
    }
    combo->setCurrentIndex(value.Kind() == CQkValue::ENUM && value.GetEnum() < combo->count() ? value.GetEnum() : -1);
}

bool CEdEnum::Validate()
{
    return Combo()->currentIndex() < 0 ? Refuse(kQpMissingParameter) : true;
}

void CEdEnum::GetValue(CQkValue &out)
{
    if (m_yesNo)
        out.SetBool(Combo()->currentText() == QLatin1String("True"));
    else
        out.SetEnum(Combo()->currentIndex());
}

bool CEdEnum::SetEntryText(const QString &text)
{
    const int at = Combo()->findText(text.trimmed(), Qt::MatchFixedString);
    Combo()->setCurrentIndex(at);
    return at >= 0;
}

// ---------------------------------------------------------------------------
// named list and record flag

int CEdList::ValueAtom() const
{
    return DlgAtomComboBox;
}

QComboBox *CEdList::Combo() const
{
    return qobject_cast<QComboBox *>(m_value);
}

QStringList CEdList::Names() const
{
    QStringList names;
    GetNamedListNames(names, false);
    return names;
}

QStringList CEdFlag::Names() const
{
    QStringList names;
    for (const CTypeNode *type = GetFirstFlagType(); type; type = type->NextSibling())
        if (type->IsRecordFlag() && !type->IsHidden())
            names.append(type->Label());
    return names;
}

void CEdList::Init(int valueKind, const CTypeNode *recordType, const CQkValue &value, const QString &prompt)
{
    CEd::Init(valueKind, recordType, value, prompt);
    QComboBox *combo = Combo();
    combo->clear();
    QStringList names = Names();
    names.sort(Qt::CaseInsensitive);
    combo->addItems(names);
    combo->setCurrentIndex(-1);
    combo->setEditText(value.Kind() == CQkValue::TEXT ? value.GetTextPtr() : QString());
}

bool CEdList::Validate()
{
    return Combo()->currentText().isEmpty() ? Refuse(kQpMissingParameter) : true;
}

void CEdList::GetValue(CQkValue &out)
{
    out.SetText(Combo()->currentText());
}

bool CEdList::SetEntryText(const QString &text)
{
    Combo()->setEditText(text);
    return true;
}

// ---------------------------------------------------------------------------

CEd *CreateParamEditor(QWidget *dialog, int valueKind, const CTypeNode *recordType, const CQkValue &value,
                       const QString &prompt)
{
    CEd *editor = nullptr;
    switch (valueKind) {
    case CQkValue::TEXT: editor = new CEdText(dialog); break;
    case CQkValue::NUMBER: editor = new CEdNumber(dialog); break;
    case CQkValue::FLOAT: editor = new CEdFloat(dialog); break;
    case CQkValue::DATE: editor = new CEdDate(dialog); break;
    case CQkValue::DATANODE:
    case CQkValue::RECORD:
        // A field type is no record type: the editor then offers every kind.
        if (recordType && recordType->GetRecordKind() < 0)
            recordType = nullptr;
        editor = new CEdRec(dialog);
        break;
    case CQkValue::ENUM:
    case CQkValue::BOOL: editor = new CEdEnum(dialog); break;
    case CQkValue::LIST: editor = new CEdList(dialog); break;
    case CQkValue::FLAG: editor = new CEdFlag(dialog); break;
    default: return nullptr;
    }
    editor->hide();
    if (!editor->CreateEditor(dialog->font())) {
        delete editor;
        return nullptr;
    }
    editor->Init(valueKind, recordType, value, prompt);
    return editor;
}

// ---------------------------------------------------------------------------
// CQryParamsDlg

CQryParamsDlg::CQryParamsDlg(QWidget *parent, CQkQuery &query) : QDialog(parent), m_query(query)
{
    setObjectName(QString::number(kTemplateId));
    // The template's measures (dialog units of the dialog's font): the first
    // editor at 7,8, 4 between editors, 8 below the last one; the buttons 50 by 14.
    CDlgTemplateData data;
    data.cx = 313;
    data.cy = 81;
    const CDlgTemplate units(data, &font());
    const auto px = [&](int x) { return x * units.BaseUnitX() / 4; };
    const auto py = [&](int y) { return y * units.BaseUnitY() / 8; };
    resize(units.GetDialogRect().size());
    m_firstPos = QPoint(px(7), py(8));
    m_editorGap = py(4);
    m_bottomGap = py(8);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_ok->setGeometry(px(98), py(60), px(50), py(14));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setGeometry(px(164), py(60), px(50), py(14));
    connect(m_ok, &QPushButton::clicked, this, &CQryParamsDlg::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

CQryParamsDlg::~CQryParamsDlg() = default;

void CQryParamsDlg::AddExpressionTargets(const CQkDataExpr *holder)
{
    CQkExpr *expr = holder ? holder->Expr() : nullptr;
    if (!expr)
        return;
    const int count = expr->CountParameters();
    for (int i = 0; i < count; ++i) {
        int kind = 0;
        const CTypeNode *type = nullptr;
        CQkValue value;
        QString prompt;
        CEd *editor = expr->GetParameter(i, kind, type, value, prompt)
                          ? GetOrCreateEditor(kind, type, value, prompt)
                          : nullptr;
        if (editor)
            m_targets.push_back({editor, 2, nullptr, const_cast<CQkDataExpr *>(holder), i});
        else
            ++m_errors;
    }
}

void CQryParamsDlg::OnInitDialog()
{
    setWindowTitle(m_query.GetName());
    bool threw = false;
    try {
        // Columns (enabled or not), then row filters with their own value and
        // their condition's prompts.
        for (const auto &column : m_query.columns)
            AddExpressionTargets(&column->condition);
        for (const auto &filter : m_query.filters) {
            int kind = 0;
            const CTypeNode *type = nullptr;
            CQkValue value;
            QString prompt;
            if (filter->prompting && filter->GetParameter(kind, type, value, prompt)) {
                if (CEd *editor = GetOrCreateEditor(kind, type, value, prompt))
                    m_targets.push_back({editor, 1, filter.get(), nullptr, 0});
                else
                    ++m_errors;
            }
            AddExpressionTargets(filter->GetCondition());
        }
        LayOutEditors();
    } catch (...) {
        threw = true;
    }
    if (m_errors > 0 || threw)
        UtMessageBox(this, QStringLiteral("An error has occurred.  Some filters may not work correctly."));
    if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
}

CEd *CQryParamsDlg::GetOrCreateEditor(int valueKind, const CTypeNode *recordType, const CQkValue &value,
                                      const QString &prompt)
{
    for (const EdRec &rec : m_editors)
        if (rec.valueKind == valueKind && rec.recordType == recordType && rec.prompt == prompt)
            return rec.editor;
    CEd *editor = CreateParamEditor(this, valueKind, recordType, value, prompt);
    if (!editor)
        return nullptr;
    m_editors.push_back({editor, valueKind, recordType, value, prompt});
    return editor;
}

void CQryParamsDlg::LayOutEditors()
{
    int y = m_firstPos.y();
    CEd *first = nullptr;
    for (const EdRec &rec : m_editors) {
        rec.editor->move(m_firstPos.x(), y);
        rec.editor->show();
        y = rec.editor->geometry().bottom() + 1 + m_editorGap;
        if (!first)
            first = rec.editor;
    }
    // With no editor the buttons go the bottom gap below the first editor's place.
    const int buttonsTop = (first ? y - m_editorGap : m_firstPos.y()) + m_bottomGap;
    m_ok->move(m_ok->x(), buttonsTop);
    m_cancel->move(m_cancel->x(), buttonsTop);
    resize(width(), m_cancel->geometry().bottom() + 1 + m_bottomGap);
    setFixedSize(size());
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void CQryParamsDlg::OnOK()
{
    try {
        for (const EdRec &rec : m_editors)
            if (!rec.editor->Validate())
                return;
        for (const EdXRef &target : m_targets) {
            CQkValue value;
            target.editor->GetValue(value);
            if (target.targetKind == 1)
                target.filter->SetParameterValue(value);
            else if (CQkExpr *expr = target.holder->Expr())
                expr->SetParameterValue(target.index, value);
        }
    } catch (...) {
        UtShowProblem(this);
        return;
    }
    accept();
}

bool CQryParamsDlg::RunScripted(const QStringList &answers)
{
    for (int i = 0; i < EditorCount(); ++i) {
        if (i >= answers.size() || answers[i].isEmpty() || !Editor(i)->SetEntryText(answers[i]))
            return false;
    }
    OnOK();
    return result() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------

bool CQryParamPrompter::AskParameters(CQkQuery &query)
{
    QWidget *owner = QApplication::activeWindow();
    CQryParamsDlg dialog(owner, query);
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        // One answer: the entries, one a line, in the editors' order.
        QString answer;
        if (!script->Answer(QStringLiteral("Enter Query Parameters: ") + query.GetName(), &answer))
            return false;
        return dialog.RunScripted(answer.split(u'\n'));
    }
    if (!UtCanShowModalBoxes())
        return false;
    return dialog.exec() == QDialog::Accepted;
}

void InstallQueryParameterPrompter()
{
    static CQryParamPrompter prompter;
    SetQkParameterPrompter(&prompter);
}
