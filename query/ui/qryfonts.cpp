#include "query/ui/qryfonts.h"

#include "core/profile.h"
#include "core/ui/utshell.h"
#include "ui/uiappsink.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kQfSection = QStringLiteral("Query Window Options");

struct QfFont
{
    const char *key;
    const char *label;
    const char *defaultText;
};
const QfFont kQfFonts[CQryFonts::kCount] = {
    {"Results Font", "Query Window Results", "100,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma"},
    {"Main Title Font", "Report Main Title", "130,0,0,0,700,0,0,0,0,1,2,5,32,Tahoma"},
    {"Subtitle Font", "Report Subtitle", "100,0,0,0,700,0,0,0,0,1,2,5,32,Tahoma"},
    {"Heading Font", "Report Column Heading", "80,0,0,0,700,0,0,0,0,1,2,5,32,Tahoma"},
    {"Row Font", "Report Row", "80,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma"},
    {"Small Font", "Report Other", "70,0,0,0,400,1,0,0,0,1,2,5,32,Tahoma"},
};

} // namespace

QString CQryFonts::KeyOf(int index)
{
    return QString::fromLatin1(kQfFonts[index].key);
}

QString CQryFonts::LabelOf(int index)
{
    return QString::fromLatin1(kQfFonts[index].label);
}

QString CQryFonts::DefaultTextOf(int index)
{
    return QString::fromLatin1(kQfFonts[index].defaultText);
}

void CQryFonts::RestoreDefaults()
{
    for (int i = 0; i < kCount; ++i)
        UtParseLogFont(DefaultTextOf(i), fonts[i]);
}

void CQryFonts::Load()
{
    for (int i = 0; i < kCount; ++i)
        UtGetProfileLogFont(UtTheAppProfile(), QString(), kQfSection, KeyOf(i), DefaultTextOf(i), &fonts[i]);
    loaded = true;
}

bool CQryFonts::Save() const
{
    bool ok = true;
    for (int i = 0; i < kCount; ++i)
        ok = UtWriteProfileLogFont(UtTheAppProfile(), QString(), kQfSection, KeyOf(i), fonts[i]) && ok;
    return ok;
}

CQryFonts &CQryFonts::Global()
{
    static CQryFonts fonts;
    return fonts;
}

const CQryFonts &CQryFonts::Loaded()
{
    CQryFonts &fonts = Global();
    if (!fonts.loaded)
        fonts.Load();
    return fonts;
}

// ---------------------------------------------------------------------------

CQryOptsDlg::CQryOptsDlg(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    working = CQryFonts::Loaded();
    working.loaded = false;   // the next Query Window made reads the saved fonts again
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    page->setObjectName(QString::number(kPageTemplateId));
    auto *pageLayout = new QHBoxLayout(page);
    m_list = new QTreeWidget(page);
    m_list->setObjectName(QString::number(kListId));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Font"), QStringLiteral("Font Name"), QStringLiteral("Size"),
                             QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline"),
                             QStringLiteral("Strikeout")});
    m_list->header()->setSectionsClickable(false);
    m_list->setMinimumSize(640, 150);
    // The columns' boundaries at a quarter, a half, then tenths of the width.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int w = 640;
    const int widths[] = {w / 4, w / 4, w / 10, w / 10, w / 10, w / 10};
    for (int c = 0; c < 6; ++c)
        m_list->setColumnWidth(c, widths[c]);
    pageLayout->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    m_edit = new QPushButton(QStringLiteral("Edit..."), page);
    m_edit->setObjectName(QString::number(kEditId));
    auto *restore = new QPushButton(QStringLiteral("Restore Defaults"), page);
    restore->setObjectName(QString::number(kRestoreId));
    side->addWidget(m_edit);
    side->addWidget(restore);
    side->addStretch(1);
    pageLayout->addLayout(side);
    tabs->addTab(page, QStringLiteral("Format"));
    layout->addWidget(tabs, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    m_apply = buttons->button(QDialogButtonBox::Apply);
    m_apply->setObjectName(QString::number(kApplyId));
    m_apply->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &CQryOptsDlg::Apply);
    connect(m_edit, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(restore, &QPushButton::clicked, this, &CQryOptsDlg::RestoreDefaults);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CQryOptsDlg::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    FillList();
}

void CQryOptsDlg::FillList()
{
    const int selected = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    m_list->clear();
    for (int i = 0; i < CQryFonts::kCount; ++i) {
        const LogFont &f = working.fonts[i];
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, CQryFonts::LabelOf(i));
        item->setText(1, f.lfFaceName);
        item->setText(2, QString::number(f.lfHeight / 10));
        item->setText(3, f.lfWeight >= 700 ? QStringLiteral("Bold") : QString());
        item->setText(4, f.lfItalic ? QStringLiteral("Italic") : QString());
        item->setText(5, f.lfUnderline ? QStringLiteral("Underline") : QString());
        item->setText(6, f.lfStrikeOut ? QStringLiteral("Strikeout") : QString());
        item->setData(0, Qt::UserRole, i);
    }
    if (selected >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(selected));
    UpdateButtons();
}

void CQryOptsDlg::UpdateButtons()
{
    m_edit->setEnabled(!m_list->selectedItems().isEmpty());
}

bool CQryOptsDlg::EditSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return false;
    const int index = selected.front()->data(0, Qt::UserRole).toInt();
    // The chooser's font is in pixels of a 96 dpi screen; the record keeps
    // the size in tenths of a point that the chooser's size box holds, so
    // 11.5 point stays 115 (its 15 pixels would read back as 113).
    LogFont font = working.fonts[index];
    int tenths = font.lfHeight;
    font.lfHeight = UtTenthPointsToFontHeight(96, tenths);
    if (!UtChooseFont(this, &font, nullptr, true, &tenths))
        return false;
    font.lfHeight = tenths;
    working.fonts[index] = font;
    FillList();
    m_apply->setEnabled(true);
    return true;
}

void CQryOptsDlg::RestoreDefaults()
{
    working.RestoreDefaults();
    FillList();
    m_apply->setEnabled(true);
}

void CQryOptsDlg::Apply()
{
    m_apply->setEnabled(false);
    CQryFonts::Global() = working;
    CQryFonts::Global().Save();
    GetUiAppSink().Broadcast(BroadcastHint::FontsChanged, false);
}

void CQryOptsDlg::accept()
{
    Apply();
    QDialog::accept();
}
