#include "model/ui/datarefdlg.h"

#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "query/qkdataexpr.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

const CSchema *DataRefDlgSchema()
{
    if (const CSchema *s = GetDataTreeSchema())
        return s;
    return &CSchema::Global();
}

// The start of the paths a citation-only picker checks.
const CTypeNode *CitationStartType()
{
    const CTypeNode *group = DataRefDlgSchema()->CitationGroup();
    return group ? group->FindChildById(TypeId::SOUR) : nullptr;
}

QString StripPercents(const QString &text)
{
    if (text.size() > 1 && text.startsWith(u'%') && text.endsWith(u'%'))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

CDataRefDlg::CDataRefDlg(QWidget *parent, quint32 kindMask, int mode, CDataRefDlgSink *sink, int contextKind,
                         bool plainTree)
    : QDialog(parent), m_kindMask(kindMask), m_mode(mode), m_contextKind(contextKind), m_sink(sink)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(tr("Data Reference Assistant"));
    const QPixmap icon = UiLoadStripCell(QStringLiteral("data-reference.svg"), 0, QSize(16, 16),
                                         devicePixelRatioF());
    if (!icon.isNull())
        setWindowIcon(QIcon(icon));
    m_layout = CPrefs::GetWndLayout(5, 0);
    const bool pick = m_mode == kModePick;

    auto *top = new QVBoxLayout(this);
    auto *refRow = new QHBoxLayout;
    auto *label = new QLabel(tr("Data &Reference:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1024"));
    label->setBuddy(m_edit);
    refRow->addWidget(label);
    refRow->addWidget(m_edit, 1);
    top->addLayout(refRow);

    // The tree: qualifier rows only where the context takes format codes;
    // a picker opens with its record types expanded one level.
    const bool noQualifiers = m_contextKind == 3;
    quint32 options = CTypeTree::kFollowLinks | CTypeTree::kCaptureOnClick;
    if (!noQualifiers)
        options |= CTypeTree::kShowQualifiers;
    if (pick && !plainTree)
        options |= CTypeTree::kExpandAll;
    auto *tree = new CTypeTree;
    tree->contextKind = m_contextKind;
    if (tree->Create(Rect(0, 0, 340, 300), this, 4, options, m_kindMask, this)) {
        m_tree = tree;
        m_tree->setMinimumSize(240, 160);
        top->addWidget(m_tree, 1);
    } else {
        delete tree;
    }

    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("1132"));
    m_description->setReadOnly(true);
    m_description->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    top->addWidget(m_description);

    m_linked = new QCheckBox(tr("Show &Linked Records"), this);
    m_linked->setObjectName(QStringLiteral("1023"));
    m_qualifiers = new QCheckBox(tr("Show &Qualifiers"), this);
    m_qualifiers->setObjectName(QStringLiteral("1022"));
    m_closeAfter = new QCheckBox(tr("Close &Dialog after Inserting"), this);
    m_closeAfter->setObjectName(QStringLiteral("1025"));
    m_insert = new QPushButton(pick ? tr("OK") : tr("&Insert"), this);
    m_insert->setObjectName(QStringLiteral("1013"));
    m_insert->setDefault(true);
    m_close = new QPushButton(pick ? tr("Cancel") : tr("Close"), this);
    m_close->setObjectName(QStringLiteral("2"));

    auto *bottom = new QGridLayout;
    bottom->addWidget(m_linked, 0, 0);
    bottom->addWidget(m_qualifiers, 1, 0);
    bottom->addWidget(m_closeAfter, 2, 0);
    bottom->setColumnStretch(1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_insert);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    bottom->addLayout(buttons, 0, 2, 3, 1);
    top->addLayout(bottom);

    if (pick)
        m_closeAfter->hide();
    else
        m_closeAfter->setChecked(true);
    m_linked->setChecked(true);
    m_qualifiers->setChecked(!noQualifiers);
    m_qualifiers->setEnabled(!noQualifiers);
    if (!m_tree) {
        m_linked->setEnabled(false);
        m_qualifiers->setEnabled(false);
    }

    connect(m_insert, &QPushButton::clicked, this, &CDataRefDlg::Insert);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { UpdateInsertButton(); });
    connect(m_linked, &QCheckBox::toggled, this, [this](bool on) {
        if (m_tree)
            m_tree->SetFollowLinks(on);
    });
    connect(m_qualifiers, &QCheckBox::toggled, this, [this](bool on) {
        if (m_tree)
            m_tree->SetShowQualifiers(on);
    });

    setSizeGripEnabled(true);
    if (auto *grip = findChild<QSizeGrip *>())
        grip->setObjectName(QStringLiteral("1875"));
    UpdateInsertButton();
    setMinimumSize(sizeHint());
    resize(sizeHint().expandedTo(QSize(420, 520)));
    if (m_tree)
        m_tree->setFocus();
}

CDataRefDlg::~CDataRefDlg() = default;

bool CDataRefDlg::CheckText(const QString &text, quint32 kindMask, int contextKind, QString &message)
{
    message.clear();
    if (kindMask == CTypeTree::kMaskCitationRoot) {
        // The tree writes citation paths from the citation's own tag
        // ("SOUR.PAGE"); the path after it is read from the citation, so that
        // a sub-field named like a record ("SOUR.NOTE") is not taken for one.
        const CTypeNode *start = CitationStartType();
        const QString body = StripPercents(text).trimmed();
        const QString tag = start ? start->GetTagText() : QString();
        CDataRefPath path;
        bool ok = false;
        if (start && body == tag)
            ok = true;
        else if (start && body.startsWith(tag + QLatin1Char('.')))
            ok = path.Parse(QStringLiteral("~.") + body.mid(tag.size() + 1), start);
        else if (start && !body.isEmpty() && !body.startsWith(u'~'))
            ok = path.Parse(QStringLiteral("~.") + body, start);
        if (ok)
            return true;
        message = tr("Expression is not valid for this context");
        return false;
    }
    if (CheckDataExprText(text, message, contextKind == 0, contextKind, kindMask))
        return true;
    if (message.isEmpty())
        message = tr("Expression is not valid for this context");
    return false;
}

void CDataRefDlg::Insert()
{
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        QApplication::beep();
        return;
    }
    try {
        QString message;
        if (!CheckText(text, m_kindMask, m_contextKind, message)) {
            UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
            return;
        }
        if (m_sink)
            m_sink->OnDataRefInserted(this, text);
        if (m_mode == kModePick) {
            referenceText = text;
            accept();
        } else if (m_closeAfter->isChecked()) {
            accept();
        }
    } catch (...) {
        // A failing check leaves the dialog open with the text as it was.
    }
}

void CDataRefDlg::OnSelChanged(CTypeTree *tree)
{
    CTreeBoxItem *caret = tree ? tree->Caret() : nullptr;
    const bool selected = caret && caret->selected;
    QString code;
    if (selected && caret->data)
        tree->BuildDataRef(caret, code, true, true);
    m_edit->setText(code.isEmpty() ? QString() : QLatin1Char('%') + code + QLatin1Char('%'));
    UpdateInsertButton();
    QString description;
    if (selected)
        tree->GetItemDescription(caret, description);
    m_description->setPlainText(description);
}

void CDataRefDlg::OnChosen(CTypeTree *)
{
    Insert();
}

void CDataRefDlg::UpdateInsertButton()
{
    m_insert->setEnabled(!m_edit->text().isEmpty());
}

void CDataRefDlg::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        if (m_layout)
            m_layout->ApplyTo(this);
        m_initialising = false;
    }
    QDialog::showEvent(event);
}

void CDataRefDlg::StoreGeometry()
{
    if (m_initialising || !m_layout || isMaximized() || !isVisible())
        return;
    m_layout->rect = Rect::FromQRect(geometry());
}

void CDataRefDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    StoreGeometry();
}

void CDataRefDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    StoreGeometry();
}
