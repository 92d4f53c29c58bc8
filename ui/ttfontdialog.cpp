#include "ui/ttfontdialog.h"

#include "core/ui/utdialog.h"
#include "prefs/prefs.h"
#include "ui/sglcolourdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QFontDatabase>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

CTTFontDialog::CTTFontDialog(const QFont &font, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Font"));
    auto *layout = new QVBoxLayout(this);
    m_fonts = new QFontDialog(font, this);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fonts->setWindowFlags(Qt::Widget);
    // Set in this dialog, the chooser has no size grip of its own (the grip
    // would sit in the middle of the dialog), and its lists show several
    // entries at once rather than three or four.
    m_fonts->setSizeGripEnabled(false);
    const QList<QListView *> lists = m_fonts->findChildren<QListView *>();
    for (QListView *list : lists)
        list->setMinimumHeight(list->fontMetrics().height() * 8);
    // The family list is wide enough for the usual family names (the widest
    // installed, up to a long name's width), so they show without a
    // horizontal scroll bar at any screen scale.
    if (QListView *families = FamilyList()) {
        const QFontMetrics fm = families->fontMetrics();
        const int longName = fm.horizontalAdvance(QStringLiteral("Bitstream Vera Sans Mono Oblique"));
        int widest = fm.horizontalAdvance(QStringLiteral("Liberation Sans Narrow"));
        for (const QString &family : QFontDatabase::families())
            widest = std::max(widest, std::min(longName, fm.horizontalAdvance(family)));
        const int margin = families->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, families) + 1;
        const int chrome = 2 * families->frameWidth() + 2 * margin + families->spacing() * 2
                           + families->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, families);
        families->setMinimumWidth(widest + chrome);
    }
    layout->addWidget(m_fonts);
    auto *grid = new QGridLayout;
    auto *label = new QLabel(QStringLiteral("Colour:"), this);
    label->setObjectName(QString::number(kColourLabelId));
    m_swatch = new QPushButton(this);
    m_swatch->setObjectName(QString::number(kSwatchId));
    m_swatch->setFixedSize(60, 22);
    label->setBuddy(m_swatch);
    m_override = new QCheckBox(QStringLiteral("Allow Colour Override"), this);
    m_override->setObjectName(QString::number(kOverrideId));
    auto *note = new QLabel(QStringLiteral("(see Diagram Options, Boxes)"), this);
    note->setObjectName(QString::number(kNoteId));
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_swatch, 0, 1);
    grid->addWidget(m_override, 1, 0, 1, 2);
    grid->addWidget(note, 2, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_swatch, &QPushButton::clicked, this, [this] { OnSwatch(); });
}

void CTTFontDialog::InitControls()
{
    m_initialised = true;
    m_override->setChecked(allowColourOverride);
    if (hideOverride) {
        m_override->hide();
        findChild<QLabel *>(QString::number(kNoteId))->hide();
        findChild<QLabel *>(QString::number(kColourLabelId))->setText(QStringLiteral("Colour"));
    }
    if (CPrefs::GetColourWord(true) != QLatin1String("Colour")) {
        UtDlgItemToAmericanSpelling(this, kOverrideId);
        UtDlgItemToAmericanSpelling(this, kColourLabelId);
    }
    UpdateSwatch();
}

void CTTFontDialog::showEvent(QShowEvent *event)
{
    if (!m_initialised)
        InitControls();
    QDialog::showEvent(event);
}

void CTTFontDialog::UpdateSwatch()
{
    const QColor c = ColorRefToQColor(colour);
    m_swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    m_swatch->setAccessibleName(c.name());
}

void CTTFontDialog::OnSwatch()
{
    ColorRef c = colour;
    if (CQkSglColourDlg::DoModal(this, &c)) {
        colour = c;
        UpdateSwatch();
        update();
    }
}

QListView *CTTFontDialog::FamilyList() const
{
    // The chooser's lists are unnamed: the family list is the one that holds
    // the chosen font's family.
    const QString family = m_fonts->currentFont().family();
    for (QListView *list : m_fonts->findChildren<QListView *>()) {
        const QAbstractItemModel *model = list->model();
        if (!model)
            continue;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString().compare(family, Qt::CaseInsensitive) == 0)
                return list;
    }
    const QList<QListView *> lists = m_fonts->findChildren<QListView *>();
    return lists.isEmpty() ? nullptr : lists.first();
}

QFont CTTFontDialog::SelectedFont() const
{
    return m_fonts->currentFont();
}

void CTTFontDialog::accept()
{
    allowColourOverride = m_override->isChecked();
    QDialog::accept();
}
