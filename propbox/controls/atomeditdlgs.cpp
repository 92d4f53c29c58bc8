#include "propbox/controls/atomeditdlgs.h"

#include "model/tree/datanode.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// CAtomListMultiEditDlg

CAtomListMultiEditDlg::CAtomListMultiEditDlg(const QString &title, const QString &text, QWidget *parent)
    : CQkDialogEx(parent)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("text"));
    m_edit->setPlainText(text);
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_edit, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAtomListMultiEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAtomListMultiEditDlg::reject);
    resize(360, 200);
}

void CAtomListMultiEditDlg::accept()
{
    QStringList lines = m_edit->toPlainText().split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    m_text = lines.join(QLatin1Char('\n'));
    CQkDialogEx::accept();
}

// ---------------------------------------------------------------------------
// CPlaceNameEditDlg

CPlaceNameEditDlg::CPlaceNameEditDlg(CDataNode *record, const QString &name, QWidget *parent)
    : CQkDialogEx(parent), m_record(record)
{
    setWindowTitle(QStringLiteral("Place Name"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Parts of the name, one a line (town, county, country ...):"), this);
    m_parts = new QPlainTextEdit(this);
    m_parts->setObjectName(QStringLiteral("parts"));
    m_parts->setTabChangesFocus(true);
    label->setBuddy(m_parts);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("name"));
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(label);
    layout->addWidget(m_parts, 1);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPlaceNameEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPlaceNameEditDlg::reject);
    connect(m_parts, &QPlainTextEdit::textChanged, this, [this] { UpdatePreview(); });
    m_parts->setPlainText(SplitName(name).join(QLatin1Char('\n')));
    UpdatePreview();
    resize(380, 240);
}

QStringList CPlaceNameEditDlg::SplitName(const QString &name)
{
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        if (!p.isEmpty())
            parts.append(p);
    }
    return parts;
}

QString CPlaceNameEditDlg::JoinParts(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        const QString p = part.trimmed();
        if (!p.isEmpty())
            kept.append(p);
    }
    return kept.join(QStringLiteral(", "));
}

QString CPlaceNameEditDlg::Name() const
{
    return JoinParts(m_parts->toPlainText().split(QLatin1Char('\n')));
}

void CPlaceNameEditDlg::UpdatePreview()
{
    const QString name = Name();
    m_preview->setText(QStringLiteral("Name: ") + name);
    m_ok->setEnabled(!name.isEmpty());
}

void CPlaceNameEditDlg::accept()
{
    if (Name().isEmpty())
        return;
    CQkDialogEx::accept();
}
