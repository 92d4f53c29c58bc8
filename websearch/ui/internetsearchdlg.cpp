#include "websearch/ui/internetsearchdlg.h"

#include "core/ui/messageservice.h"
#include "model/values/datenode.h"
#include "model/records/indrec.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "websearch/ui/bookmarkdlgs.h"
#include "websearch/ui/searchsites.h"
#include "websearch/ui/websearchuisink.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include "core/profile.h"
#include "core/utdownload.h"
#include "core/textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

QPointer<CInternetSearchDlg> g_internetSearchDlg;
const int kIsdMajorVersion = 7;   // the program version the update service is asked for

QPushButton *isdButton(QWidget *parent, const QString &text, int id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QString isdYearOf(CDateNode *date)
{
    if (!date)
        return QString();
    const int year = date->GetYear();
    return year > 0 ? QString::number(year) : QString();
}

} // namespace

CInternetSearchDlg::CInternetSearchDlg(QWidget *parent, CIndRec *person) : QDialog(parent)
{
    g_internetSearchDlg = this;
    setObjectName(QStringLiteral("544"));
    setWindowTitle(QStringLiteral("Search the Internet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(UiCommandIcon(CommandId::InternetSearch, devicePixelRatioF()));
    m_floatIcon = new CCloudIconFollower(this);
    m_versionCaption = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    BuildControls();
    m_external->setChecked(Prefs::isdUseExtBrowser);

    RefreshWebSearchSites();
    if (person)
        SetSearchPerson(person);

    // Starts collapsed; the saved rectangle is that of the expanded window.
    adjustSize();
    m_panelWidth = m_panel->sizeHint().width() + layout()->spacing();
    const QSize expanded = size();
    if (CPrefsWndLayout *record = CPrefs::GetWndLayout(7, 0)) {
        if (record->rect.Width() > 0 && record->rect.Height() > 0) {
            setGeometry(record->rect.left, record->rect.top, std::max(record->rect.Width(), expanded.width()),
                        std::max(record->rect.Height(), expanded.height()));
        }
    }
    m_panel->hide();
    resize(std::max(width() - m_panelWidth, minimumSizeHint().width()), height());
    m_moreLess->setText(QStringLiteral("More >>"));
    ShowEditButtons();

    m_show->setCurrentIndex(0);
    m_initialising = false;
    FillSiteList();
    m_list->Tree()->setFocus();
}

CInternetSearchDlg::~CInternetSearchDlg()
{
    if (g_internetSearchDlg == this)
        g_internetSearchDlg = nullptr;
}

CCloudIconWnd *CInternetSearchDlg::FloatIcon() const
{
    return m_floatIcon->Icon();
}

CInternetSearchDlg *CInternetSearchDlg::Instance()
{
    return g_internetSearchDlg;
}

void CInternetSearchDlg::BuildControls()
{
    auto *left = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Show:"), this));
    m_show = new QComboBox(this);
    m_show->setObjectName(QStringLiteral("2764"));
    m_show->addItems({QStringLiteral("All"), QStringLiteral("Standard Sites Only"), QStringLiteral("Bookmarks Only"),
                      QStringLiteral("'Search Now' Sites Only")});
    top->addWidget(m_show);
    top->addStretch();
    m_external = new QCheckBox(QStringLiteral("Use External Browser"), this);
    m_external->setObjectName(QStringLiteral("2302"));
    top->addWidget(m_external);
    left->addLayout(top);

    m_list = new CColBox(this);
    m_list->Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleFullRowSelect, false, Rect(0, 0, 400, 200), this,
                   2247, this);
    m_list->setObjectName(QStringLiteral("2247"));
    m_list->setMinimumSize(360, 220);
    m_list->Tree()->emptyText = QStringLiteral("No websites found");
    left->addWidget(m_list, 1);

    m_desc = new QPlainTextEdit(this);
    m_desc->setObjectName(QStringLiteral("2299"));
    m_desc->setReadOnly(true);
    m_desc->setFixedHeight(m_desc->fontMetrics().lineSpacing() * 3 + 10);
    left->addWidget(m_desc);

    m_details = new QGroupBox(QStringLiteral("Search Details"), this);
    m_details->setObjectName(QStringLiteral("2301"));
    auto *grid = new QGridLayout(m_details);
    auto field = [this, grid](int row, int column, const QString &label, int labelId, int id, QLabel **outLabel) {
        auto *l = new QLabel(label, m_details);
        l->setObjectName(QString::number(labelId));
        auto *edit = new QLineEdit(m_details);
        edit->setObjectName(QString::number(id));
        l->setBuddy(edit);
        grid->addWidget(l, row, column);
        grid->addWidget(edit, row, column + 1);
        *outLabel = l;
        return edit;
    };
    m_given = field(0, 0, QStringLiteral("&Given Name(s):"), 2293, 2291, &m_givenLabel);
    m_surname = field(1, 0, QStringLiteral("S&urname:"), 2294, 1536, &m_surnameLabel);
    m_yearStart = field(0, 2, QStringLiteral("Year &Start:"), 2295, 1537, &m_yearStartLabel);
    m_yearEnd = field(1, 2, QStringLiteral("Year &End:"), 2296, 2292, &m_yearEndLabel);
    m_yearStart->setMaximumWidth(70);
    m_yearEnd->setMaximumWidth(70);
    grid->setColumnStretch(1, 1);
    left->addWidget(m_details);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_searchNow = isdButton(this, QStringLiteral("Search &Now"), 2297);
    m_searchNow->setDefault(true);
    m_goToSite = isdButton(this, QStringLiteral("&Go To Site"), 3);
    m_close = isdButton(this, QStringLiteral("Close"), 2);
    m_moreLess = isdButton(this, QStringLiteral("More >>"), 4);
    for (QPushButton *b : {m_searchNow, m_goToSite, m_close, m_moreLess})
        bottom->addWidget(b);
    bottom->addStretch();
    left->addLayout(bottom);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("1911"));
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    m_new = isdButton(m_panel, QStringLiteral("Ne&w..."), 1702);
    m_edit = isdButton(m_panel, QStringLiteral("&Edit..."), 1713);
    m_delete = isdButton(m_panel, QStringLiteral("&Delete"), 1704);
    m_showButton = isdButton(m_panel, QStringLiteral("S&how"), 1705);
    m_hide = isdButton(m_panel, QStringLiteral("H&ide"), 1706);
    m_check = isdButton(m_panel, QStringLiteral("Check for Search\nTool Updates"), 1707);
    m_showHidden = new QCheckBox(QStringLiteral("Show Hidden"), m_panel);
    m_showHidden->setObjectName(QStringLiteral("2813"));
    for (QPushButton *b : {m_new, m_edit, m_delete, m_showButton, m_hide})
        panel->addWidget(b);
    panel->addSpacing(12);
    panel->addWidget(m_check);
    panel->addSpacing(12);
    panel->addWidget(m_showHidden);
    panel->addStretch();

    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(m_panel);
    main->setSizeConstraint(QLayout::SetDefaultConstraint);
    setSizeGripEnabled(true);

    connect(m_searchNow, &QPushButton::clicked, this, &CInternetSearchDlg::OnSearchNow);
    connect(m_goToSite, &QPushButton::clicked, this, &CInternetSearchDlg::OnGoToSite);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_moreLess, &QPushButton::clicked, this, &CInternetSearchDlg::OnMoreLess);
    connect(m_new, &QPushButton::clicked, this, &CInternetSearchDlg::OnNew);
    connect(m_edit, &QPushButton::clicked, this, &CInternetSearchDlg::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CInternetSearchDlg::OnDelete);
    connect(m_showButton, &QPushButton::clicked, this, [this] { SetSelectedHidden(false); });
    connect(m_hide, &QPushButton::clicked, this, [this] { SetSelectedHidden(true); });
    connect(m_check, &QPushButton::clicked, this, &CInternetSearchDlg::OnCheckForUpdates);
    connect(m_external, &QCheckBox::toggled, this, [](bool on) {
        Prefs::isdUseExtBrowser = on;
        CPrefs::Save();
    });
    connect(m_showHidden, &QCheckBox::toggled, this, [this] { FillSiteList(); });
    connect(m_show, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_initialising)
            FillSiteList();
    });
}

bool CInternetSearchDlg::ShowHidden() const
{
    return m_expanded && m_showHidden->isChecked();
}

void CInternetSearchDlg::FillSiteList()
{
    const int filter = m_show->currentIndex();
    const bool showHidden = ShowHidden();
    const QString file = WebSearchUserSiteFile();
    CTreeBox *tree = m_list->Tree();
    bool rewritten = false;
    for (;;) {
        tree->DeleteAllItems();
        const int count = UtGetProfileCount(nullptr, file, QStringLiteral("main"), QStringLiteral("Count"), 0);
        bool restart = false;
        for (int i = 1; i <= count && !restart; ++i) {
            const QString section = QStringLiteral("Item%1").arg(i);
            if (UtGetProfileInt(nullptr, file, section, QStringLiteral("Ver"), 1) >= 2)
                continue;
            int kind = 0;
            QString name, address, searchTemplate;
            const bool hidden = ReadWebSearchSite(i, &kind, &name, &address, &searchTemplate, nullptr, nullptr);
            if (hidden && !showHidden)
                continue;
            if ((filter == 1 && kind != kWsKindStandard) || (filter == 2 && kind != kWsKindBookmark) ||
                (filter == 3 && searchTemplate.isEmpty()))
                continue;
            if (name.isEmpty()) {
                // A deleted item: tidy the file once and start again.
                if (!rewritten) {
                    rewritten = true;
                    RewriteWebSearchSites();
                    restart = true;
                }
                continue;
            }
            tree->InsertItem(nullptr, 2, 0, false, WebSearchSiteDisplayText(kind, name, hidden), 0, 0, quintptr(i),
                             quint32(WebSearchRowKind(kind, hidden)), true);
        }
        if (!restart)
            break;
    }
    tree->Refresh();
    if (CTreeBoxItem *first = tree->FirstShownItem())
        tree->SelectItem(first, true, true);
    OnSelChanged();
    if (m_versionCaption) {
        const QString standard = WebSearchStandardSiteFile();
        setWindowTitle(QStringLiteral("Search the Internet (%1.%2)")
                           .arg(UtGetProfileInt(nullptr, standard, QStringLiteral("main"), QStringLiteral("Ver1"), 1))
                           .arg(UtGetProfileInt(nullptr, standard, QStringLiteral("main"), QStringLiteral("Ver2"), 1)));
    }
}

QList<int> CInternetSearchDlg::SelectedNumbers() const
{
    QList<int> numbers;
    CTreeBox *tree = m_list->Tree();
    for (CTreeBoxItem *row = tree->GetNextSelectedItem(); row; row = tree->GetNextSelectedItem(row))
        numbers.append(int(row->data));
    return numbers;
}

bool CInternetSearchDlg::SelectNumber(int number)
{
    CTreeBox *tree = m_list->Tree();
    CTreeBoxItem *row = tree->FindItemByData(quintptr(number));
    if (!row)
        return false;
    tree->SelectItem(row, true, true);
    tree->EnsureVisible(row);
    OnSelChanged();
    return true;
}

int CInternetSearchDlg::SelectedCount() const
{
    return int(SelectedNumbers().size());
}

CTreeBoxItem *CInternetSearchDlg::SingleSelected() const
{
    CTreeBox *tree = m_list->Tree();
    CTreeBoxItem *row = tree->GetNextSelectedItem();
    return row && !tree->GetNextSelectedItem(row) ? row : nullptr;
}

void CInternetSearchDlg::OnSelChanged()
{
    CTreeBoxItem *row = SingleSelected();
    QString text;
    if (row) {
        QString name, description;
        ReadWebSearchSite(int(row->data), nullptr, &name, nullptr, nullptr, &description, nullptr);
        text = description.isEmpty() ? name : description;
    }
    m_desc->setPlainText(text);
    UpdateControls(0);
}

void CInternetSearchDlg::UpdateControls(int number)
{
    CTreeBoxItem *single = SingleSelected();
    if (number == 0 && single)
        number = int(single->data);
    QString address, searchTemplate;
    if (number > 0)
        ReadWebSearchSite(number, nullptr, nullptr, &address, &searchTemplate, nullptr, nullptr);
    auto has = [&searchTemplate](const char *placeholder) {
        return searchTemplate.contains(QString::fromLatin1(placeholder));
    };
    const bool names = has(kWsJoinedNames) || has(kWsSpacedNames);
    const bool given = has(kWsGiven) || names;
    const bool surname = has(kWsSurname) || names;
    const bool y1 = has(kWsYearStart);
    const bool y2 = has(kWsYearEnd);
    m_given->setEnabled(given);
    m_givenLabel->setEnabled(given);
    m_surname->setEnabled(surname);
    m_surnameLabel->setEnabled(surname);
    m_yearStart->setEnabled(y1);
    m_yearStartLabel->setEnabled(y1);
    m_yearEnd->setEnabled(y2);
    m_yearEndLabel->setEnabled(y2);
    m_details->setEnabled(given || surname || y1 || y2);
    m_searchNow->setEnabled(given || surname);
    m_goToSite->setEnabled(!address.isEmpty());
    const int selected = SelectedCount();
    m_edit->setEnabled(single && (single->key & 2));
    m_delete->setEnabled(selected > 0);
    m_hide->setEnabled(selected > 0);
    m_showButton->setEnabled(selected > 0 && ShowHidden());
}

void CInternetSearchDlg::SetSearchPerson(CIndRec *person)
{
    if (!person)
        return;
    m_given->setText(person->GetName(19));
    m_surname->setText(person->GetName(16));
    m_yearStart->setText(isdYearOf(person->GetBirthDate()));
    m_yearEnd->setText(isdYearOf(person->GetDeathDate()));
}

void CInternetSearchDlg::AddBookmarkRow(int number, const QString &name)
{
    m_list->Tree()->InsertItem(nullptr, 1, 0, false, name + QStringLiteral("\tBookmark"), 0, 0, quintptr(number),
                               quint32(WebSearchRowKind(kWsKindBookmark, false)));
}

void CInternetSearchDlg::OpenAddress(const QString &address)
{
    if (m_external->isChecked())
        WebSearchOpenExternal(GetWebSearchUiSink().MainWindow(), address);
    else
        GetWebSearchUiSink().ShowInWebSearch(address);
}

void CInternetSearchDlg::OnSearchNow()
{
    CTreeBoxItem *row = SingleSelected();
    if (!row || int(row->data) <= 0)
        return;
    QString searchTemplate;
    ReadWebSearchSite(int(row->data), nullptr, nullptr, nullptr, &searchTemplate, nullptr, nullptr);
    if (searchTemplate.isEmpty())
        return;
    const QString given = m_given->text().trimmed();
    const QString surname = m_surname->text().trimmed();
    if (given.isEmpty() && surname.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply given and/or last names"));
        m_given->setFocus();
        return;
    }
    OpenAddress(FillWebSearchTemplate(searchTemplate, given, surname, m_yearStart->text().trimmed(),
                                      m_yearEnd->text().trimmed()));
}

void CInternetSearchDlg::OnGoToSite()
{
    CTreeBoxItem *row = SingleSelected();
    if (!row || int(row->data) <= 0)
        return;
    QString address;
    ReadWebSearchSite(int(row->data), nullptr, nullptr, &address, nullptr, nullptr, nullptr);
    if (!address.isEmpty())
        OpenAddress(address);
}

void CInternetSearchDlg::ShowEditButtons()
{
    m_panel->setVisible(m_expanded);
}

void CInternetSearchDlg::OnMoreLess()
{
    m_expanded = !m_expanded;
    const int w = width();
    ShowEditButtons();
    resize(m_expanded ? w + m_panelWidth : std::max(w - m_panelWidth, minimumSizeHint().width()), height());
    m_moreLess->setText(m_expanded ? QStringLiteral("<< Less") : QStringLiteral("More >>"));
    if (m_showHidden->isChecked())
        FillSiteList();   // hidden items show only while expanded
    else
        UpdateControls(0);
}

void CInternetSearchDlg::OnNew()
{
    CEditBookmarkDlg dlg(this);
    dlg.SetAddMode(true);
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    const int number = AddWebSearchBookmark(dlg.Address(), dlg.Name(), dlg.Template(), dlg.Description(), false, this);
    SelectNumber(number);
}

void CInternetSearchDlg::RefreshRowText(CTreeBoxItem *row)
{
    int kind = 0;
    QString name;
    const bool hidden = ReadWebSearchSite(int(row->data), &kind, &name, nullptr, nullptr, nullptr, nullptr);
    const QString text = WebSearchSiteDisplayText(kind, name, hidden);
    m_list->Tree()->SetItem(row, &text, false, 0, false, 0, true, quint32(WebSearchRowKind(kind, hidden)), false, 0, 0);
    m_list->Tree()->viewport()->update();
}

void CInternetSearchDlg::OnEdit()
{
    CTreeBoxItem *row = SingleSelected();
    if (!row || int(row->data) <= 0 || !(row->key & 2))
        return;
    const int number = int(row->data);
    QString name, address, searchTemplate, description;
    ReadWebSearchSite(number, nullptr, &name, &address, &searchTemplate, &description, nullptr);
    CEditBookmarkDlg dlg(this);
    dlg.SetValues(name, address, description, searchTemplate);
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    const QString newName = dlg.Name(), newAddress = dlg.Address(), newTemplate = dlg.Template(),
                  newDescription = dlg.Description();
    UpdateWebSearchSite(number, &newName, &newAddress, &newTemplate, &newDescription, nullptr);
    RefreshRowText(row);
    OnSelChanged();
}

void CInternetSearchDlg::OnDelete()
{
    CTreeBox *tree = m_list->Tree();
    QList<CTreeBoxItem *> rows;
    bool standard = false;
    for (CTreeBoxItem *row = tree->GetNextSelectedItem(); row; row = tree->GetNextSelectedItem(row)) {
        rows.append(row);
        standard = standard || !(row->key & 2);
    }
    if (rows.isEmpty())
        return;
    if (standard &&
        UtMessageBox(this,
                     QStringLiteral("Only bookmarks can be deleted.  Selection includes standard websites which are "
                                    "not bookmarks.  These will be hidden."),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    const bool showHidden = ShowHidden();
    const bool yes = true;
    const QString empty;
    for (CTreeBoxItem *row : rows) {
        const int number = int(row->data);
        if (row->key & 2) {
            UpdateWebSearchSite(number, &empty, nullptr, nullptr, nullptr, &yes);
            tree->DeleteItem(row);
        } else {
            UpdateWebSearchSite(number, nullptr, nullptr, nullptr, nullptr, &yes);
            if (showHidden)
                RefreshRowText(row);
            else
                tree->DeleteItem(row);
        }
    }
    tree->Refresh();
    OnSelChanged();
}

void CInternetSearchDlg::SetSelectedHidden(bool hide)
{
    const bool showHidden = ShowHidden();
    if (!hide && !showHidden)
        return;
    CTreeBox *tree = m_list->Tree();
    QList<CTreeBoxItem *> rows;
    for (CTreeBoxItem *row = tree->GetNextSelectedItem(); row; row = tree->GetNextSelectedItem(row))
        rows.append(row);
    for (CTreeBoxItem *row : rows) {
        UpdateWebSearchSite(int(row->data), nullptr, nullptr, nullptr, nullptr, &hide);
        if (showHidden)
            RefreshRowText(row);
        else if (hide)
            tree->DeleteItem(row);
    }
    tree->Refresh();
    OnSelChanged();
}

void CInternetSearchDlg::OnCheckForUpdates()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString address = WebSearchStandardListAddress(kIsdMajorVersion);
    const QString standard = WebSearchStandardSiteFile();
    QString text;
    UtNetWait waited = UtNetWait::Finished;
    const bool downloaded = !standard.isEmpty() && WebSearchAddressAllowed(address) &&
                            UtDownloadText(address, &text, 30000, &waited,
                                           QStringLiteral("Checking for search tool updates..."));
    QApplication::restoreOverrideCursor();
    if (waited == UtNetWait::Cancelled)
        return;   // the user ended the wait: nothing more to say
    if (!downloaded || !IsValidStandardSiteList(text)) {
        UtMessageBox(this, QStringLiteral("Check failed.  Please try again later."));
        return;
    }
    const int newMajor = WebSearchListVersionValue(text, QStringLiteral("VER1"));
    const int newMinor = WebSearchListVersionValue(text, QStringLiteral("VER2"));
    if (newMajor != 0 && newMajor != 1) {
        UtMessageBox(this, QStringLiteral("The latest search tool update is not compatible with this version of Lindorel"));
        return;
    }
    const int major = UtGetProfileInt(nullptr, standard, QStringLiteral("main"), QStringLiteral("Ver1"), 1);
    const int minor = UtGetProfileInt(nullptr, standard, QStringLiteral("main"), QStringLiteral("Ver2"), 1);
    if (major > newMajor || (major == newMajor && minor >= newMinor)) {
        UtMessageBox(this, QStringLiteral("No search tool update found.  You already have the latest version (%1.%2).")
                               .arg(major)
                               .arg(minor));
        return;
    }
    if (UtMessageBox(this, QStringLiteral("Search tool update found.  Do you wish to install the latest version?"),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    UtFlushProfile(nullptr, standard);
    if (!UtSaveStringAsUtf16(standard, text, true)) {
        UtMessageBox(this,
                     QStringLiteral("Install failed.  Re-start your PC and try again.  If the install still fails, "
                                    "there may be a permissions issue, or the read-only attribute may be set, on your "
                                    "current search file."),
                     QString(), kMbOkCancel);
        return;
    }
    UtFlushProfile(nullptr, standard);
    RefreshWebSearchSites();
    FillSiteList();
}

bool CInternetSearchDlg::RButtonUp(CColBox *, CTreeBoxItem *, int, int x, int y, int)
{
    CTreeBoxItem *single = SingleSelected();
    QMenu menu(this);
    QAction *edit = menu.addAction(QStringLiteral("Edit"));
    edit->setData(2001);
    edit->setEnabled(single && (single->key & 2));
    try {
        if (menu.exec(m_list->Tree()->viewport()->mapToGlobal(QPoint(x, y))) == edit)
            OnEdit();
    } catch (...) {
    }
    return true;
}

bool CInternetSearchDlg::LButtonDblClk(CColBox *, CTreeBoxItem *, int)
{
    OnGoToSite();
    return true;
}

void CInternetSearchDlg::SelChanged(CColBox *)
{
    OnSelChanged();
}

void CInternetSearchDlg::StoreLayout()
{
    if (m_initialising || isMaximized() || !isVisible())
        return;
    if (CPrefsWndLayout *record = CPrefs::GetWndLayout(7, 0)) {
        const QRect g = geometry();
        const int w = g.width() + (m_expanded ? 0 : m_panelWidth);
        record->rect = Rect(g.left(), g.top(), g.left() + w, g.top() + g.height());
    }
}

void CInternetSearchDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    StoreLayout();
    if (m_list && m_list->Tree()) {
        // "Website" takes four fifths of the list, "Type" the rest.
        const int total = std::max(100, m_list->width() - 4);
        const int edges[2] = {total * 4 / 5, -1};
        m_list->SetColumns(QStringLiteral("Website\tType"), 0, 2, edges);
    }
}

void CInternetSearchDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    StoreLayout();
}

void CInternetSearchDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter runs the default button only when one has the focus; Esc closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            button->click();
            return;
        }
        if (focusWidget() == m_given || focusWidget() == m_surname || focusWidget() == m_yearStart ||
            focusWidget() == m_yearEnd) {
            if (m_searchNow->isEnabled())
                OnSearchNow();
            return;
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CInternetSearchDlg::closeEvent(QCloseEvent *event)
{
    StoreLayout();
    QDialog::closeEvent(event);
    // Close ends the dialog: the next opening makes a new one.
    if (event->isAccepted())
        deleteLater();
}
