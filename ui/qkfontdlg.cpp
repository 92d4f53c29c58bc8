#include "ui/qkfontdlg.h"

#include "core/geometry.h"
#include "core/ui/utshell.h"
#include "ui/uiappsink.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// The font chooser works at the screen resolution the stored sizes assume.
constexpr int kChooserDpi = 96;
} // namespace

CQkFontPage::CQkFontPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("651"));
    setWindowTitle(QStringLiteral("Format"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1449"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Font"), QStringLiteral("Font Name"), QStringLiteral("Size"),
                             QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline")});
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    m_edit->setObjectName(QStringLiteral("1713"));
    auto *restore = new QPushButton(QStringLiteral("Restore Defaults"), this);
    restore->setObjectName(QStringLiteral("1617"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addStretch(1);
    buttons->addWidget(restore);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    updateButtons();
}

void CQkFontPage::SetFontSlots(const QList<int> &indexes)
{
    if (m_slotsSet)
        return;
    m_slotsSet = true;
    for (int index : indexes) {
        if (index < 0 || index >= kFontSettingCount || FontSettingValueName(index).isEmpty())
            continue;
        m_slots.append(index);
        m_working.append(FontSettingsTable()[index]);
    }
    fill();
}

void CQkFontPage::fill()
{
    const int selected = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    m_list->clear();
    for (int row = 0; row < m_working.size(); ++row) {
        const QStringList columns = FormatFontSetting(m_working[row]).split(QLatin1Char('\t'));
        auto *item = new QTreeWidgetItem(columns.mid(0, 6));
        item->setData(0, Qt::UserRole, row);
        m_list->addTopLevelItem(item);
    }
    const int w = std::max(m_list->viewport()->width(), 400);
    const int bounds[] = {w / 4, w / 2, w / 2 + w / 10, w / 2 + 2 * w / 10, w / 2 + 3 * w / 10};
    int previous = 0;
    for (int c = 0; c < 5; ++c) {
        m_list->setColumnWidth(c, bounds[c] - previous);
        previous = bounds[c];
    }
    if (selected >= 0 && selected < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(selected));
    updateButtons();
}

void CQkFontPage::updateButtons()
{
    m_edit->setEnabled(m_list->currentItem() != nullptr && !m_list->selectedItems().isEmpty());
}

bool CQkFontPage::EditSelected()
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return false;
    const int row = item->data(0, Qt::UserRole).toInt();
    FontSetting &record = m_working[row];
    LogFont lf;
    lf.lfHeight = UtTenthPointsToFontHeight(kChooserDpi, record.size / 2);
    lf.lfWeight = record.weight;
    lf.lfItalic = record.italic;
    lf.lfUnderline = record.underline;
    lf.lfCharSet = record.charSet;
    lf.lfPitchAndFamily = record.pitchAndFamily;
    lf.lfFaceName = record.face;
    // The chooser's size box in tenths of a point (halves kept), stored in twentieths.
    int tenths = record.size / 2;
    // The plugin editor's text pane lines up code: fixed-pitch fonts only.
    if (!UtChooseFont(this, &lf, nullptr, true, &tenths, m_slots[row] == FontTextPane))
        return false;
    record.size = tenths * 2;
    record.face = lf.lfFaceName.left(kLogFontFaceMax);
    record.weight = lf.lfWeight;
    record.italic = lf.lfItalic;
    record.underline = lf.lfUnderline;
    record.strikeOut = 0;
    record.charSet = lf.lfCharSet;
    record.pitchAndFamily = lf.lfPitchAndFamily;
    const QStringList columns = FormatFontSetting(record).split(QLatin1Char('\t'));
    for (int c = 0; c < 6 && c < columns.size(); ++c)
        item->setText(c, columns[c]);
    m_changed = true;
    return true;
}

void CQkFontPage::RestoreDefaults()
{
    for (int row = 0; row < m_working.size(); ++row)
        m_working[row] = DefaultFontSetting(m_slots[row]);
    m_changed = true;
    fill();
}

void CQkFontPage::SetWorkingSize(int setting, int size)
{
    const qsizetype row = m_slots.indexOf(setting);
    if (row < 0 || row >= m_working.size())
        return;
    m_working[row].size = size;
    fill();
}

bool CQkFontPage::Apply()
{
    if (m_changed && m_sink && !m_sink->OnFontsApplying(this, m_working.constData(), int(m_working.size())))
        return false;
    if (!m_changed)
        return true;
    fill();
    FontSetting *table = FontSettingsTable();
    std::vector<std::unique_ptr<QFont>> old;
    for (int row = 0; row < m_working.size(); ++row) {
        const int index = m_slots[row];
        table[index] = m_working[row];
        old.push_back(TakeCachedPrefFont(index));
    }
    // The underlined link font has no row of its own but follows "Link".
    old.push_back(TakeCachedPrefFont(FontLinkUnderlined));
    if (!(m_sink && m_sink->OnFontsApplied(this)))
        GetUiAppSink().Broadcast(BroadcastHint::FontsChanged, true);
    old.clear();   // windows have asked for their fonts again
    m_changed = false;
    return true;
}

CQkFontDlg::CQkFontDlg(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    auto *tabs = new QTabWidget(this);
    m_page = new CQkFontPage;
    tabs->addTab(m_page, m_page->windowTitle());
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CQkFontDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(box);
    resize(560, 360);
}

void CQkFontDlg::accept()
{
    if (m_page->Apply())
        QDialog::accept();
}
