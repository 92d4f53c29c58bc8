// The Manage Hashtags and Edit Hashtag dialogs (see hashtagdlgs.h).

#include "richtext/edit/hashtagdlgs.h"

#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdialog.h"
#include "core/ui/utproblem.h"
#include "prefs/prefvalues.h"
#include "richtext/edit/richeditapp.h"
#include "ui/sglcolourdlg.h"
#include "ui/uiappsink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int kGeneralFolder = 36;
constexpr int kInstalledGeneralFolder = 37;

QString WithoutHash(const QString &text)
{
    return text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
}

QPushButton *MakeButton(QWidget *parent, const char *text, int id, const QRect &rect)
{
    auto *b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    b->setGeometry(rect);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- CHashTagEditDlg ----

CHashTagEditDlg::CHashTagEditDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Edit Hashtag"));
    setFixedSize(300, 250);
    auto label = [this](const char *text, const QRect &r) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(r);
        return l;
    };
    label("Label:", QRect(12, 14, 50, 22));
    label("#", QRect(64, 14, 12, 22));
    m_label = new QLineEdit(this);
    m_label->setObjectName(QString::number(kIdLabel));
    m_label->setGeometry(78, 12, 208, 24);
    label("Text:", QRect(12, 46, 50, 22));
    label("#", QRect(64, 46, 12, 22));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(kIdText));
    m_text->setGeometry(78, 44, 208, 24);

    auto *textGroup = new QGroupBox(QStringLiteral("Text Colour"), this);
    textGroup->setObjectName(QString::number(kIdTextColourGroup));
    textGroup->setGeometry(12, 80, 132, 62);
    auto *fillGroup = new QGroupBox(QStringLiteral("Fill Colour"), this);
    fillGroup->setObjectName(QString::number(kIdFillColourGroup));
    fillGroup->setGeometry(156, 80, 132, 62);
    m_textColour = new CUButton(this);
    m_textColour->Create(QRect(32, 104, 92, 26), this, kIdTextColour, this, 0, 0, 0, 1, CUButton::OptSwatch);
    m_fillColour = new CUButton(this);
    m_fillColour->Create(QRect(176, 104, 92, 26), this, kIdFillColour, this, 0, 0, 0, 1, CUButton::OptSwatch);

    m_private = new QCheckBox(QStringLiteral("Private"), this);
    m_private->setObjectName(QString::number(kIdPrivate));
    m_private->setGeometry(14, 152, 270, 22);
    m_researchLink = new QCheckBox(QStringLiteral("Research Note Link"), this);
    m_researchLink->setObjectName(QString::number(kIdResearchLink));
    m_researchLink->setGeometry(14, 176, 270, 22);

    m_ok = MakeButton(this, "OK", 1, QRect(116, 212, 82, 28));
    m_ok->setDefault(true);
    QPushButton *cancel = MakeButton(this, "Cancel", 2, QRect(206, 212, 82, 28));
    connect(m_ok, &QPushButton::clicked, this, &CHashTagEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_label, &QLineEdit::textChanged, this, &CHashTagEditDlg::UpdateOk);
    connect(m_text, &QLineEdit::textChanged, this, &CHashTagEditDlg::UpdateOk);
}

void CHashTagEditDlg::showEvent(QShowEvent *event)
{
    if (!m_initialised)
        InitControls();
    QDialog::showEvent(event);
}

void CHashTagEditDlg::InitControls()
{
    m_initialised = true;
    m_textColour->SetColor(textColour, false);
    m_fillColour->SetColor(fillColour, false);
    if (Prefs::language == 1) {
        UtDlgItemToAmericanSpelling(this, kIdTextColourGroup);
        UtDlgItemToAmericanSpelling(this, kIdFillColourGroup);
    }
    m_label->setText(label);
    m_text->setText(text);
    m_private->setChecked(isPrivate);
    m_researchLink->setChecked(researchLink);
    if (addMode) {
        setWindowTitle(QStringLiteral("Add Hashtag"));
        m_ok->setText(QStringLiteral("Add"));
    }
    UpdateOk();
}

void CHashTagEditDlg::UpdateOk()
{
    m_ok->setEnabled(!m_label->text().isEmpty() && !m_text->text().isEmpty());
}

void CHashTagEditDlg::OnButtonClicked(CUButton *button)
{
    ColorRef *colour = button == m_textColour ? &textColour : button == m_fillColour ? &fillColour : nullptr;
    if (!colour)
        return;
    ColorRef chosen = button->Color();
    if (!CQkSglColourDlg::DoModal(this, &chosen))
        return;
    *colour = chosen;
    button->SetColor(chosen, true);
    update();
}

void CHashTagEditDlg::accept()
{
    if (!m_initialised)
        InitControls();
    const QString newLabel = m_label->text().trimmed();
    const QString newText = m_text->text();
    if (newLabel.isEmpty() || newText.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply missing fields"));
        return;
    }
    label = newLabel;
    text = newText;
    textColour = m_textColour->Color();
    fillColour = m_fillColour->Color();
    isPrivate = m_private->isChecked();
    researchLink = m_researchLink->isChecked();
    QDialog::accept();
}

// ---- CHashTagDlg ----

CHashTagDlg::CHashTagDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Manage Hashtags"));
    userFolder = GetUiAppSink().AppFolder(kGeneralFolder);
    installFolder = GetUiAppSink().AppFolder(kInstalledGeneralFolder);
    resize(570, 310);

    m_note = new QLabel(QStringLiteral("Any changes made to hashtags will affect future inserts of hashtags only.  "
                                       "Use Search/Replace to update existing hashtags."),
                        this);
    m_note->setWordWrap(true);
    m_note->setGeometry(12, 8, 420, 38);
    m_list = new CColBox;
    const Rect listRect(12, 52, 432, 296);
    m_list->Create(0, true, listRect, this, kIdList, this);
    m_list->setObjectName(QString::number(kIdList));
    const int edges[] = {listRect.Width() / 2, -1};
    m_list->SetColumns(QStringLiteral("Label\tText\t"), 0, 2, edges);
    m_list->SetFont(font(), false);
    m_list->Tree()->emptyText = QStringLiteral("No Hashtag Definitions Found");

    struct ButtonDef
    {
        const char *text;
        int id;
        int top;
    };
    const ButtonDef defs[7] = {{"Add...", kIdAdd, 52},         {"Edit...", kIdEdit, 84},
                               {"Move Up", kIdMoveUp, 116},    {"Move Down", kIdMoveDown, 148},
                               {"Delete", kIdDelete, 180},     {"Restore Defaults", kIdRestore, 228},
                               {"Close", kIdClose, 264}};
    for (int i = 0; i < 7; ++i)
        m_buttons[i] = MakeButton(this, defs[i].text, defs[i].id, QRect(444, defs[i].top, 116, 28));
    connect(m_buttons[0], &QPushButton::clicked, this, &CHashTagDlg::OnAdd);
    connect(m_buttons[1], &QPushButton::clicked, this, &CHashTagDlg::OnEdit);
    connect(m_buttons[2], &QPushButton::clicked, this, &CHashTagDlg::OnMoveUp);
    connect(m_buttons[3], &QPushButton::clicked, this, &CHashTagDlg::OnMoveDown);
    connect(m_buttons[4], &QPushButton::clicked, this, &CHashTagDlg::OnDelete);
    connect(m_buttons[5], &QPushButton::clicked, this, &CHashTagDlg::OnRestoreDefaults);
    connect(m_buttons[6], &QPushButton::clicked, this, &QDialog::accept);

    const Rect client(0, 0, width(), height());
    m_anchors.AddControl(this, m_note, client, AnchorNone, nullptr, AnchorLeft, nullptr, AnchorNone, nullptr,
                         AnchorRight, nullptr);
    m_anchors.AddControl(this, m_list, client, AnchorNone, nullptr, AnchorLeft, nullptr, AnchorBottom, nullptr,
                         AnchorRight, nullptr);
    for (int i = 0; i < 6; ++i)
        m_anchors.AddControl(this, m_buttons[i], client, AnchorNone, nullptr, AnchorRight, nullptr, AnchorNone,
                             nullptr, AnchorRight, nullptr);
    m_anchors.AddControl(this, m_buttons[6], client, AnchorBottom, nullptr, AnchorRight, nullptr, AnchorBottom,
                         nullptr, AnchorRight, nullptr);
    m_anchors.InstallResizing(this);
    m_minimum = size();
}

CHashTagDlg::~CHashTagDlg()
{
    FreeItems();
    // The list reports to this object while it is destroyed: it goes first.
    delete m_list;
    m_list = nullptr;
}

void CHashTagDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_initialised && !InitDialog())
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

void CHashTagDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_minimum.isValid() && (width() < m_minimum.width() || height() < m_minimum.height()))
        resize(qMax(width(), m_minimum.width()), qMax(height(), m_minimum.height()));
}

void CHashTagDlg::closeEvent(QCloseEvent *event)
{
    FreeItems();
    QDialog::closeEvent(event);
}

bool CHashTagDlg::InitDialog()
{
    if (m_initialised)
        return !m_failed;
    m_initialised = true;
    if (!EnsureHashtagsFile(m_path, userFolder, installFolder)) {
        UtShowProblem(this);
        m_failed = true;
        return false;
    }
    if (!LoadHashtags()) {
        m_failed = true;
        return false;
    }
    UpdateButtons();
    return true;
}

void CHashTagDlg::FreeItems()
{
    if (!m_list)
        return;
    CTreeBox *tree = m_list->Tree();
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling) {
        delete reinterpret_cast<HashtagItem *>(row->data);
        row->data = 0;
    }
    tree->DeleteAllItems();
}

CTreeBoxItem *CHashTagDlg::AppendRow(HashtagItem *item, CTreeBoxItem *after, bool atTop)
{
    CTreeBox *tree = m_list->Tree();
    const QString text = item->label + QLatin1Char('\t') + item->text;
    if (atTop)
        return tree->InsertItem(nullptr, 0, 0, true, text, 0, 0, quintptr(item));
    if (after)
        return tree->InsertItemAfter(nullptr, after, 0, true, text, 0, 0, quintptr(item));
    return tree->InsertItem(nullptr, 1, 0, true, text, 0, 0, quintptr(item));
}

bool CHashTagDlg::LoadHashtags()
{
    FreeItems();
    m_writtenCount = ReadHashtagCount(m_path);
    for (int i = 1; i <= m_writtenCount; ++i) {
        auto *item = new HashtagItem(ReadHashtag(m_path, i));
        if (!AppendRow(item, nullptr, false)) {
            delete item;
            return false;
        }
    }
    m_list->Tree()->Refresh();
    return true;
}

int CHashTagDlg::RowCount() const
{
    return m_list ? m_list->Tree()->ShownRowCount() : 0;
}

HashtagItem *CHashTagDlg::ItemAt(int row) const
{
    CTreeBoxItem *item = m_list ? m_list->Tree()->GetItemAtRow(row) : nullptr;
    return item ? reinterpret_cast<HashtagItem *>(item->data) : nullptr;
}

CTreeBoxItem *CHashTagDlg::SelectedItemRow() const
{
    return m_list ? m_list->Tree()->GetNextSelectedItem(nullptr) : nullptr;
}

int CHashTagDlg::SelectedRow() const
{
    CTreeBoxItem *row = SelectedItemRow();
    return row ? row->displayIndex : -1;
}

void CHashTagDlg::SelectRow(int row)
{
    if (CTreeBoxItem *item = m_list->Tree()->GetItemAtRow(row))
        m_list->Tree()->SetCaretItem(item, true);
    UpdateButtons();
}

QString CHashTagDlg::GetCellText(CColBox *, CTreeBoxItem *row, QString &out, quintptr userValue, int column, int,
                                 QPainter *, Size *)
{
    const auto *item = reinterpret_cast<const HashtagItem *>(userValue ? userValue : (row ? row->data : 0));
    out = !item ? QString() : column == 0 ? item->label : item->text;
    return out;
}

void CHashTagDlg::SelChanged(CColBox *)
{
    UpdateButtons();
}

bool CHashTagDlg::LButtonDblClk(CColBox *, CTreeBoxItem *row, int)
{
    if (row)
        OnEdit();
    return false;
}

void CHashTagDlg::UpdateButtons()
{
    const bool selected = SelectedItemRow() != nullptr;
    for (int i = 1; i <= 4; ++i)
        m_buttons[i]->setEnabled(selected);
}

bool CHashTagDlg::SaveHashtag(const HashtagItem &item, int n)
{
    return WriteHashtag(m_path, item, n);
}

void CHashTagDlg::SaveAll()
{
    for (int i = 0; i < RowCount(); ++i)
        if (HashtagItem *item = ItemAt(i))
            SaveHashtag(*item, i + 1);
}

void CHashTagDlg::SetCount(int n)
{
    UtWriteProfileInt(nullptr, m_path, QStringLiteral("Hashtags"), QStringLiteral("count"), n);
    for (int i = n + 1; i <= m_writtenCount; ++i)
        UtDeleteProfileSection(nullptr, m_path, QStringLiteral("Hashtag%1").arg(i));
    m_writtenCount = n;
}

void CHashTagDlg::OnAdd()
{
    CHashTagEditDlg dlg(this);
    dlg.addMode = true;
    if (RunRichEditDialog(&dlg) != QDialog::Accepted)
        return;
    auto *item = new HashtagItem;
    item->label = QLatin1Char('#') + dlg.label;
    item->text = QLatin1Char('#') + dlg.text;
    item->textColour = dlg.textColour;
    item->fillColour = dlg.fillColour;
    item->isPrivate = dlg.isPrivate;
    item->researchLink = dlg.researchLink;
    if (!AppendRow(item, nullptr, false)) {
        delete item;
        return;
    }
    m_list->Tree()->Refresh();
    SetCount(m_writtenCount + 1);
    SaveAll();
}

void CHashTagDlg::OnEdit()
{
    CTreeBoxItem *row = SelectedItemRow();
    auto *item = row ? reinterpret_cast<HashtagItem *>(row->data) : nullptr;
    if (!item)
        return;
    CHashTagEditDlg dlg(this);
    dlg.label = WithoutHash(item->label);
    dlg.text = WithoutHash(item->text);
    dlg.textColour = item->textColour;
    dlg.fillColour = item->fillColour;
    dlg.isPrivate = item->isPrivate;
    dlg.researchLink = item->researchLink;
    if (RunRichEditDialog(&dlg) != QDialog::Accepted)
        return;
    item->label = QLatin1Char('#') + dlg.label;
    item->text = QLatin1Char('#') + dlg.text;
    item->textColour = dlg.textColour;
    item->fillColour = dlg.fillColour;
    item->isPrivate = dlg.isPrivate;
    item->researchLink = dlg.researchLink;
    const QString text = item->label + QLatin1Char('\t') + item->text;
    m_list->Tree()->SetItem(row, &text, false, 0, false, 0, false, 0, false, 0, 0);
    m_list->Tree()->RedrawItem(row);
    SaveHashtag(*item, row->displayIndex + 1);
}

void CHashTagDlg::OnMoveUp()
{
    const int row = SelectedRow();
    if (row <= 0)
        return;
    m_list->MoveRowUp(row);
    SaveAll();
    UpdateButtons();
}

void CHashTagDlg::OnMoveDown()
{
    const int row = SelectedRow();
    if (row < 0 || row >= RowCount() - 1)
        return;
    m_list->MoveRowDown(row);
    SaveAll();
    UpdateButtons();
}

void CHashTagDlg::OnDelete()
{
    CTreeBoxItem *row = SelectedItemRow();
    if (!row)
        return;
    if (UtMessageBox(this, QStringLiteral("Delete Hashtag?"), QString(), kMbOkCancel) != kIdOk)
        return;
    delete reinterpret_cast<HashtagItem *>(row->data);
    row->data = 0;
    m_list->Tree()->DeleteItem(row);
    m_list->Tree()->Refresh();
    SetCount(m_writtenCount - 1);
    SaveAll();
    UpdateButtons();
}

void CHashTagDlg::OnRestoreDefaults()
{
    if (UtMessageBox(this,
                     QStringLiteral("This will reset standard (installation) hashtags to their installation default "
                                    "settings.  Other hashtags are unaffected.  Proceed?"),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    const QString installed = installFolder + QLatin1Char('/') + QLatin1String(kHashtagsFileName);
    const int count = installFolder.isEmpty() ? 0 : ReadHashtagCount(installed);
    CTreeBox *tree = m_list->Tree();
    CTreeBoxItem *previous = nullptr;
    int added = 0;
    for (int i = 1; i <= count; ++i) {
        auto *item = new HashtagItem(ReadHashtag(installed, i));
        CTreeBoxItem *row = AppendRow(item, previous, previous == nullptr);
        if (!row) {
            delete item;
            return;   // stops without writing, as a failed insert must
        }
        previous = row;
        bool replaced = false;
        for (CTreeBoxItem *after = row->nextSibling; after; after = after->nextSibling) {
            const auto *other = reinterpret_cast<const HashtagItem *>(after->data);
            if (other && other->label.compare(item->label, Qt::CaseInsensitive) == 0) {
                delete other;
                after->data = 0;
                tree->DeleteItem(after);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            ++added;
    }
    tree->Refresh();
    if (added > 0)
        SetCount(m_writtenCount + added);
    SaveAll();
    UpdateButtons();
    UtMessageBox(this, QStringLiteral("Standard hashtags have been reset"));
}
