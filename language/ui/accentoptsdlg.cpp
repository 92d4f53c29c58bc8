#include "language/ui/accentoptsdlg.h"
#include "core/appids.h"

#include "language/ui/accentdlg.h"
#include "language/ui/languagepacksui.h"

#include "core/codepage.h"
#include "core/profile.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int {
    kIdList = 1406,
    kIdEdit = 1713,
    kIdAddSet = 1702,
    kIdSaveSet = 1552,
    kIdClearAll = 1703,
    kIdDefaults = 1704,
    kIdHideUnused = 2820,
    kIdCharMap = 2821,
    kIdHelp = 57670,
};

const char *const kPunctuation[][2] = {{"$", "dollar"}, {"\u00a3", "pound"}, {"!", "xmark"}, {"?", "qmark"},
                                       {"\"", "dquote"}, {"'", "squote"}, {".", "fstop"}, {"-", "hyphen"},
                                       {" ", "space"},   {",", "comma"},  {"/", "slash"}};

QFont AccentListFont(const QFont &base)
{
    QFont f = base;
    f.setPointSizeF(f.pointSizeF() * 1.25);
    return f;
}

QPushButton *makeButton(QWidget *parent, int id, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace

QChar AccentHoldKey(int index, QString *keyName)
{
    if (keyName)
        keyName->clear();
    if (index < 0 || index >= kAccentHoldKeys)
        return QChar();
    if (index < 52) {
        const char16_t small = char16_t(u'a' + index / 2);
        const bool capital = index % 2 == 1;
        const QChar c = capital ? QChar(char16_t(small - 32)) : QChar(small);
        if (keyName)
            *keyName = (capital ? QStringLiteral("U") : QStringLiteral("l")) + c;
        return c;
    }
    const auto &p = kPunctuation[index - 52];
    if (keyName)
        *keyName = QString::fromLatin1(p[1]);
    return QString::fromUtf8(p[0]).at(0);
}

void AccentMergeList(QString &list, const QString &text)
{
    for (QChar c : text)
        if (!list.contains(c))
            list += c;
}

QString AccentCharacterMapProgram()
{
    for (const char *name : {"gucharmap", "kcharselect"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool RunAccentOptions(QWidget *parent)
{
    CUtAccentOptsDlg dialog(parent);
    return LangExecDialog(&dialog) == QDialog::Accepted;
}

// --------------------------------------------------------------- edit one list

CAccentEditDlg::CAccentEditDlg(QWidget *parent, QChar held, const QString &list) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("880"));
    setWindowTitle(QStringLiteral("Edit Popup Accent List"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Hold Key:"), this), 0, 0);
    auto *key = new QLineEdit(held == QLatin1Char(' ') ? QStringLiteral("(space)") : QString(held), this);
    key->setObjectName(QStringLiteral("2823"));
    key->setReadOnly(true);
    key->setFocusPolicy(Qt::NoFocus);
    key->setMaximumWidth(80);
    grid->addWidget(key, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Popup Accent List:"), this), 1, 0);
    m_edit = new QLineEdit(list, this);
    m_edit->setObjectName(QStringLiteral("1536"));
    m_edit->setFont(AccentListFont(font()));
    m_edit->setMinimumWidth(260);
    grid->addWidget(m_edit, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = makeButton(this, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    m_paste = makeButton(this, 2822, QStringLiteral("Paste"));
    auto *cancel = makeButton(this, 2, QStringLiteral("Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(m_paste);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CAccentEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAccentEditDlg::reject);
    connect(m_paste, &QPushButton::clicked, this, [this]() {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        if (data && data->hasText())
            m_edit->insert(data->text());   // in place of the selection, undoable
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CAccentEditDlg::UpdatePaste);
    UpdatePaste();
    m_edit->selectAll();
    m_edit->setFocus();
}

void CAccentEditDlg::UpdatePaste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    m_paste->setEnabled(data && data->hasText() && !data->text().isEmpty());
}

void CAccentEditDlg::accept()
{
    const QString text = m_edit->text().trimmed();
    for (QChar c : text)
        if (c.unicode() < 32) {
            UtMessageBox(this, QStringLiteral("Accent list contains invalid characters."));
            return;
        }
    if (text.size() > kAccentListMaxLength) {
        UtMessageBox(this, QStringLiteral("List exceeds the maximum length (%1).").arg(kAccentListMaxLength));
        return;
    }
    m_list = text;
    QDialog::accept();
}

// --------------------------------------------------------------- set name

CAccentSetNameDlg::CAccentSetNameDlg(QWidget *parent, const QString &folder) : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("881"));
    setWindowTitle(QStringLiteral("Save Accent Set"));
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Accent Set Name:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1395"));
    m_edit->setMinimumWidth(220);
    row->addWidget(m_edit, 1);
    column->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save = makeButton(this, 1, QStringLiteral("Save"));
    m_save->setDefault(true);
    auto *cancel = makeButton(this, 2, QStringLiteral("Cancel"));
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &CAccentSetNameDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAccentSetNameDlg::reject);
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_save->setEnabled(!text.trimmed().isEmpty()); });
    m_save->setEnabled(false);
    m_edit->setFocus();
}

void CAccentSetNameDlg::accept()
{
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply missing value"));
        m_edit->setFocus();
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false)) {
        UtMessageBox(this, error);
        m_edit->setFocus();
        return;
    }
    if (QFileInfo::exists(m_folder + name + QStringLiteral(".qkacc")) &&
        UtMessageBox(this, QStringLiteral("Replace existing file?"), QString(), kMbOkCancel) != kIdOk)
        return;
    m_name = name;
    QDialog::accept();
}

// --------------------------------------------------------------- options

CUtAccentOptsDlg::CUtAccentOptsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("875"));
    setWindowTitle(QStringLiteral("Configure Language & Accent Characters"));
    setWindowIcon(UiCommandIcon(CommandId::ConfigureAccents, devicePixelRatioF()));
    setSizeGripEnabled(true);
    for (int i = 0; i < kAccentHoldKeys; ++i)
        m_lists.append(QString());

    auto *grid = new QGridLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Hold Key"), QStringLiteral("Popup Accent List")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setFont(AccentListFont(font()));
    m_list->header()->setFont(font());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMinimumSize(320, 300);
    grid->addWidget(m_list, 0, 0, 9, 1);

    auto *edit = makeButton(this, kIdEdit, QStringLiteral("&Edit..."));
    auto *addSet = makeButton(this, kIdAddSet, QStringLiteral("&Add Accent Set..."));
    auto *saveSet = makeButton(this, kIdSaveSet, QStringLiteral("&Save Accent Set..."));
    auto *clear = makeButton(this, kIdClearAll, QStringLiteral("&Clear All"));
    auto *defaults = makeButton(this, kIdDefaults, QStringLiteral("&Restore Defaults"));
    m_hide = new QCheckBox(QStringLiteral("&Hide Unused Keys"), this);
    m_hide->setObjectName(QString::number(kIdHideUnused));
    auto *charMap = makeButton(this, kIdCharMap, QStringLiteral("Open\nCharacter Map"));
    charMap->setMinimumHeight(charMap->sizeHint().height());
    int row = 0;
    for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(addSet),
                       static_cast<QWidget *>(saveSet), static_cast<QWidget *>(clear),
                       static_cast<QWidget *>(defaults), static_cast<QWidget *>(m_hide)})
        grid->addWidget(w, row++, 1);
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(charMap, row++, 1);
    grid->setRowStretch(row, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *ok = makeButton(this, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = makeButton(this, 2, QStringLiteral("Cancel"));
    auto *help = makeButton(this, kIdHelp, QStringLiteral("Help"));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    bottom->addWidget(help);
    grid->addLayout(bottom, 9, 0, 1, 2);

    connect(edit, &QPushButton::clicked, this, &CUtAccentOptsDlg::OnEdit);
    connect(addSet, &QPushButton::clicked, this, [this]() { OnAddSet(); });
    connect(saveSet, &QPushButton::clicked, this, &CUtAccentOptsDlg::OnSaveSet);
    connect(clear, &QPushButton::clicked, this, &CUtAccentOptsDlg::OnClearAll);
    connect(defaults, &QPushButton::clicked, this, &CUtAccentOptsDlg::OnRestoreDefaults);
    connect(m_hide, &QCheckBox::clicked, this, &CUtAccentOptsDlg::OnHideUnused);
    connect(charMap, &QPushButton::clicked, this, &CUtAccentOptsDlg::OnCharacterMap);
    connect(ok, &QPushButton::clicked, this, &CUtAccentOptsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CUtAccentOptsDlg::reject);
    connect(help, &QPushButton::clicked, this, []() {
        GetLanguageUiHost().ShowHelpTopic(QStringLiteral("configurelanguageandaccentcharactersdialog.html"));
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CUtAccentOptsDlg::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this]() { OnEdit(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QTreeWidgetItem *item = m_list->itemAt(at);
        if (!item)
            return;
        m_list->setCurrentItem(item);
        QMenu menu(this);
        menu.addAction(QStringLiteral("Edit"), this, &CUtAccentOptsDlg::OnEdit);
        const QRect r = m_list->visualItemRect(item);
        menu.exec(m_list->viewport()->mapToGlobal(QPoint(at.x(), r.bottom())));
    });
    const bool charMapThere = !AccentCharacterMapProgram().isEmpty();
    charMap->setEnabled(charMapThere);
    if (!charMapThere)
        charMap->setToolTip(QStringLiteral("No character map program (gucharmap or kcharselect) is installed"));

    m_hide->setChecked(m_hideUnused);
    LoadLists(false);
    FillList();
    resize(sizeHint().expandedTo(QSize(560, 460)));
    m_list->setColumnWidth(0, 120);
    setMinimumSize(sizeHint());
    UpdateButtons();
}

QPushButton *CUtAccentOptsDlg::Button(int id) const
{
    return findChild<QPushButton *>(QString::number(id));
}

void CUtAccentOptsDlg::SetList(int index, const QString &list)
{
    if (index >= 0 && index < kAccentHoldKeys)
        m_lists[index] = list;
}

bool CUtAccentOptsDlg::AllListsEmpty() const
{
    return std::all_of(m_lists.begin(), m_lists.end(), [](const QString &l) { return l.isEmpty(); });
}

QString CUtAccentOptsDlg::UserListFile()
{
    const QString folder = GetLanguageUiHost().AppFolder(AppFolder::UserPreferences);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/accent.dat");
}

QString CUtAccentOptsDlg::SetsFolder()
{
    return GetLanguageUiHost().AppFolder(AppFolder::International);
}

QStringList CUtAccentOptsDlg::SetNames()
{
    QStringList names;
    const QString folder = SetsFolder();
    if (!folder.isEmpty())
        UtListFiles(&names, folder + QStringLiteral("/*.qkacc"), QStringLiteral(".qkacc"), true);
    return names;
}

void CUtAccentOptsDlg::LoadLists(bool defaults)
{
    for (QString &l : m_lists)
        l.clear();
    QString file;
    if (defaults) {
        const QString program = GetLanguageUiHost().AppFolder(AppFolder::Program);
        file = program.isEmpty() ? QString() : program + QStringLiteral("/accent.dat");
    } else {
        file = AccentListFile();
    }
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    for (int i = 0; i < kAccentHoldKeys; ++i) {
        QString key;
        AccentHoldKey(i, &key);
        m_lists[i] = UtGetProfileString(nullptr, file, QStringLiteral("main"), key, QString());
    }
}

bool CUtAccentOptsDlg::WriteLists(const QString &file, const QString &section) const
{
    CUtProfileBatch batch(file);
    bool ok = true;
    for (int i = 0; i < kAccentHoldKeys; ++i) {
        QString key;
        AccentHoldKey(i, &key);
        if (key.isEmpty())
            continue;
        if (m_lists[i].isEmpty())
            UtDeleteProfileKey(nullptr, file, section, key);
        else
            ok = UtWriteProfileString(nullptr, file, section, key, m_lists[i]) && ok;
    }
    return batch.Commit() && ok;
}

QString CUtAccentOptsDlg::RowText(int index) const
{
    const QChar c = AccentHoldKey(index);
    if (c.isNull())
        return QString();
    return (c == QLatin1Char(' ') ? QStringLiteral("(space)") : QString(c)) + QLatin1Char('\t') + m_lists[index];
}

void CUtAccentOptsDlg::FillList()
{
    m_list->clear();
    for (int i = 0; i < kAccentHoldKeys; ++i) {
        if (m_hideUnused && m_lists[i].isEmpty())
            continue;
        auto *row = new QTreeWidgetItem(m_list, RowText(i).split(QLatin1Char('\t')));
        row->setData(0, Qt::UserRole, i);
    }
    UpdateButtons();
}

void CUtAccentOptsDlg::UpdateButtons()
{
    if (QPushButton *edit = Button(kIdEdit))
        edit->setEnabled(!m_list->selectedItems().isEmpty());
}

void CUtAccentOptsDlg::OnEdit()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *row = selected.first();
    const int index = row->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= kAccentHoldKeys)
        return;
    CAccentEditDlg dialog(this, AccentHoldKey(index), m_lists[index]);
    if (LangExecDialog(&dialog) != QDialog::Accepted)
        return;
    m_lists[index] = dialog.List();
    const QStringList texts = RowText(index).split(QLatin1Char('\t'));
    row->setText(0, texts.value(0));
    row->setText(1, texts.value(1));
}

void CUtAccentOptsDlg::OnAddSet(const QString &chosen)
{
    if (SetsFolder().isEmpty())
        return;
    const QStringList names = SetNames();
    if (names.isEmpty()) {
        UtMessageBox(this, QStringLiteral("No accent sets found"));
        return;
    }
    QString name = chosen;
    if (name.isEmpty()) {
        QMenu menu(this);
        for (int i = 0; i < names.size(); ++i)
            menu.addAction(names[i])->setData(100 + i);
        QPushButton *button = Button(kIdAddSet);
        QAction *picked = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
        if (!picked)
            return;
        name = names.value(picked->data().toInt() - 100);
    }
    const QString file = SetsFolder() + QLatin1Char('/') + name + QStringLiteral(".qkacc");
    if (name.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!AllListsEmpty()) {
        const int answer = UtMessageBox(this,
                                        QStringLiteral("Merge selected set with existing values?  If you choose "
                                                       "'No' the current values will be replaced."),
                                        QString(), kMbYesNoCancel);
        if (answer == kIdCancel)
            return;
        if (answer == kIdNo)
            for (QString &l : m_lists)
                l.clear();
    }
    for (int i = 0; i < kAccentHoldKeys; ++i) {
        QString key;
        AccentHoldKey(i, &key);
        AccentMergeList(m_lists[i], UtGetProfileString(nullptr, file, QStringLiteral("main"), key, QString()));
    }
    FillList();
}

void CUtAccentOptsDlg::OnSaveSet()
{
    const QString folder = SetsFolder();
    if (folder.isEmpty())
        return;
    CAccentSetNameDlg dialog(this, folder + QLatin1Char('/'));
    if (LangExecDialog(&dialog) != QDialog::Accepted || dialog.Name().isEmpty())
        return;
    const QString name = dialog.Name();
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".qkacc");
    if (AllListsEmpty()) {
        if (QFileInfo::exists(file)) {
            if (UtMessageBox(this, QStringLiteral("Current set is empty. Do you wish to delete set \"%1\"?").arg(name),
                             QString(), kMbYesNo) == kIdYes)
                QFile::remove(file);
        } else {
            UtMessageBox(this, QStringLiteral("Current set is empty.  No data to save."));
        }
        return;
    }
    QDir().mkpath(folder);
    if (!QFileInfo::exists(file) || ConvertFileCharset(file, 0) != kUtCharsetUtf16) {
        QFile::remove(file);
        UtCreateUnicodeIniFile(file, 0, 0);
    }
    if (!WriteLists(file, QStringLiteral("main")))
        UtMessageBox(this, QStringLiteral("Unable to write the accent set \"%1\".").arg(name));
}

void CUtAccentOptsDlg::OnClearAll()
{
    for (QString &l : m_lists)
        l.clear();
    m_hideUnused = false;
    m_hide->setChecked(false);
    FillList();
}

void CUtAccentOptsDlg::OnRestoreDefaults()
{
    LoadLists(true);
    FillList();
}

void CUtAccentOptsDlg::OnHideUnused()
{
    m_hideUnused = !m_hideUnused;
    m_hide->setChecked(m_hideUnused);
    FillList();
}

void CUtAccentOptsDlg::OnCharacterMap()
{
    const QString program = AccentCharacterMapProgram();
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        UtMessageBox(this, QStringLiteral("The character map could not be started."));
}

void CUtAccentOptsDlg::accept()
{
    const QString user = UserListFile();
    if (user.isEmpty())
        return;
    if (!QFileInfo::exists(user)) {
        const QString program = GetLanguageUiHost().AppFolder(AppFolder::Program);
        QDir().mkpath(QFileInfo(user).absolutePath());
        if (program.isEmpty() || !UtCopyFile(program + QStringLiteral("/accent.dat"), user, false) ||
            !QFileInfo::exists(user))
            return;
    }
    if (!WriteLists(user, QStringLiteral("main")))
        return;
    QDialog::accept();
}
