#include "sources/ui/pluginstoredealistdlg.h"

#include "core/appids.h"
#include "core/json.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/utfile.h"
#include "core/utnetwait.h"
#include "core/utstring.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>
#include <QStringDecoder>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kStorePageSize = 100;
constexpr int kStoreCategory = 156;
constexpr int kStoreVersionMember = 7;
const char kStoreValueName[] = "Plugin Store";

// The window's place for the program's run (not stored).
QRect &StoreDlgRect()
{
    static QRect rect;
    return rect;
}

class StoreWaitCursor
{
public:
    StoreWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~StoreWaitCursor() { QApplication::restoreOverrideCursor(); }
    StoreWaitCursor(const StoreWaitCursor &) = delete;
    StoreWaitCursor &operator=(const StoreWaitCursor &) = delete;
};

QString StoreText(const CJsonObject &object, const QString &path)
{
    const CJsonValue *value = object.FindPath(path, -1, u'\\');
    return value ? value->GetText() : QString();
}

} // namespace

QString PluginStoreAddress()
{
    QString address = QString::fromLatin1(kMakerWebSite);
    CRegKey key;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        QString stored;
        if (key.QueryStringValue(QString::fromLatin1(kStoreValueName), &stored) && !stored.trimmed().isEmpty())
            address = stored.trimmed();
        key.Close();
    }
    if (!address.endsWith(u'/'))
        address += u'/';
    return address;
}

void SetPluginStoreAddress(const QString &address)
{
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey))) {
        key.SetStringValue(QString::fromLatin1(kStoreValueName), address);
        key.Close();
    }
}

CQkPluginStoreDeaListDlg::CQkPluginStoreDeaListDlg(const PluginStoreDeaServices &services, QWidget *parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("pluginStoreDeaList"));
    setWindowTitle(tr("Data Entry Assistants"));
    setSizeGripEnabled(true);
    auto *column = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("Filter:"), this));
    m_filterBox = new QComboBox(this);
    m_filterBox->setObjectName(QStringLiteral("1953"));
    m_filterBox->addItems({tr("Plugin Store & Installed"), tr("Installed Only"), tr("Plugin Store Only")});
    filterRow->addWidget(m_filterBox);
    filterRow->addStretch(1);
    column->addLayout(filterRow);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1021"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Data Entry Assistant"), tr("Plugin Store Version"), tr("Installed Version")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_list, 1);
    m_emptyText = tr("Searching...");

    auto *sourcesRow = new QHBoxLayout;
    sourcesRow->addWidget(new QLabel(tr("Supported Sources:"), this));
    m_sources = new QLineEdit(this);
    m_sources->setObjectName(QStringLiteral("3154"));
    m_sources->setReadOnly(true);
    sourcesRow->addWidget(m_sources, 1);
    column->addLayout(sourcesRow);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("3102"));
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(fontMetrics().height() * 7);
    column->addWidget(m_description);
    m_link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(tr("Can't find the Data Entry Assistant you're looking for?")),
                        this);
    m_link->setObjectName(QStringLiteral("2826"));
    column->addWidget(m_link, 0, Qt::AlignRight);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_install = new QPushButton(tr("Install from Plugin Store"), this);
    m_install->setObjectName(QStringLiteral("1"));
    m_install->setEnabled(false);
    auto *close = new QPushButton(tr("Close"), this);
    auto *help = new QPushButton(tr("Help"), this);
    for (QPushButton *b : {m_install, close, help})
        buttons->addWidget(b);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_filterBox, &QComboBox::currentIndexChanged, this, [this](int index) { SetFilter(index); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_install, &QPushButton::clicked, this, [this] { InstallSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_services.help)
            m_services.help(QStringLiteral("browsedataentryassistants.html"));
    });
    connect(m_link, &QLabel::linkActivated, this, [this] {
        if (m_services.openUrl)
            m_services.openUrl(QString::fromLatin1(kMakerWebSite) + QStringLiteral("dea-help"));
    });
    resize(560, 440);
    if (StoreDlgRect().isValid())
        setGeometry(StoreDlgRect());
}

CQkPluginStoreDeaListDlg::~CQkPluginStoreDeaListDlg()
{
    if (!isMaximized() && isVisible())
        StoreDlgRect() = geometry();
}

void CQkPluginStoreDeaListDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitColumns();
    if (!isMaximized() && isVisible())
        StoreDlgRect() = geometry();
}

void CQkPluginStoreDeaListDlg::FitColumns()
{
    // The version columns fit their headings; the name takes the rest.
    const QFontMetrics metrics(m_list->font());
    const int margins = 2 * m_list->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    const int store = std::max(20, margins + metrics.horizontalAdvance(tr(" Plugin Store Version  ")));
    const int mine = std::max(20, margins + metrics.horizontalAdvance(tr(" Installed Version  ")));
    const int width = m_list->viewport()->width();
    m_list->setColumnWidth(0, std::max(store, width - store - mine));
    m_list->setColumnWidth(1, store);
    m_list->setColumnWidth(2, mine);
}

void CQkPluginStoreDeaListDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FitColumns();
    if (m_loadPosted)
        return;
    m_loadPosted = true;
    // Shown first, then loaded: the user sees "Searching..." meanwhile.
    QTimer::singleShot(0, this, [this] { LoadLists(); });
}

bool CQkPluginStoreDeaListDlg::Download(const QString &address, QByteArray *body) const
{
    body->clear();
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = network.get(request);
    const UtNetWait waited = UtWaitForReply(reply, {30000, 64LL * 1024 * 1024}, body);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool good = waited == UtNetWait::Finished && reply->error() == QNetworkReply::NoError && status < 400;
    reply->deleteLater();
    if (!good)
        body->clear();
    return good;
}

bool CQkPluginStoreDeaListDlg::FetchPage(int page, QByteArray *body) const
{
    ++const_cast<CQkPluginStoreDeaListDlg *>(this)->m_pagesRequested;
    const QString address = PluginStoreAddress() + QStringLiteral("wp-json/wp/v2/plugin")
                          + QStringLiteral("?page=%1&per_page=%2&categories=%3").arg(page).arg(kStorePageSize).arg(kStoreCategory);
    return Download(address, body);
}

QString CQkPluginStoreDeaListDlg::PrepareDescription(QString html)
{
    for (const char *paragraph : {"\n</p>\n", "\n</p>", "</p>\n", "</p>"})
        html.replace(QLatin1String(paragraph), QStringLiteral("\n\n"));
    UtStripHtml(html);
    html.replace(QStringLiteral("&#8211;"), QStringLiteral("-"));
    UtLfToCrLf(html);
    return html;
}

bool CQkPluginStoreDeaListDlg::IsSafePluginName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.startsWith(u'.'))
        return false;
    for (QChar c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            return false;
    return true;
}

void CQkPluginStoreDeaListDlg::ReadStoreElements(const QByteArray &body, int *elementCount, bool *readable)
{
    *elementCount = 0;
    *readable = false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(body);
    if (body.isEmpty() || decoder.hasError() || text.isEmpty())
        return;
    *readable = true;
    m_emptyText = tr("No Data Entry Assistants Found");
    if (text.trimmed().startsWith(u'['))
        text = QStringLiteral("{\"root\":") + text + u'}';
    CJsonObject document;
    if (!document.Parse(text))
        return;
    const CJsonValue *root = document.FindPath(u"root", -1, u'\\');
    if (!root || !root->IsArray())
        return;
    *elementCount = root->GetElementCount();
    for (int i = 0; i < *elementCount; ++i) {
        const CJsonObject *element = root->GetElement(i) ? root->GetElement(i)->GetObject() : nullptr;
        if (!element)
            continue;
        Entry entry;
        entry.name = StoreText(*element, QStringLiteral("title\\rendered"));
        entry.storeVersion = StoreText(*element, QStringLiteral("version"));
        entry.storeDescription = PrepareDescription(StoreText(*element, QStringLiteral("content\\rendered")));
        entry.downloadAddress = StoreText(*element, QStringLiteral("plugin_file\\guid"));
        const QString status = StoreText(*element, QStringLiteral("plugin_status"));
        const QString type = StoreText(*element, QStringLiteral("plugin_type"));
        const QString marked = StoreText(*element, QStringLiteral("version_%1").arg(kStoreVersionMember));
        const bool assistant = m_services.isAssistant ? m_services.isAssistant(type) : false;
        if (assistant && status.compare(QLatin1String("Approved"), Qt::CaseInsensitive) == 0
            && marked == QLatin1String("1") && !entry.name.isEmpty())
            m_entries.push_back(std::move(entry));
    }
}

void CQkPluginStoreDeaListDlg::ExamineInstalled(Entry &entry) const
{
    PluginStoreDeaServices::Header header;
    const QString path = m_services.pluginsFolder + entry.name + QStringLiteral(".qk_lua");
    if (IsSafePluginName(entry.name) && !m_services.pluginsFolder.isEmpty() && m_services.readHeader
        && m_services.readHeader(path, &header) && m_services.isAssistant && m_services.isAssistant(header.type)) {
        entry.installed = true;
        entry.installedVersion = header.version;
        entry.supportedSources = header.subtype;
        entry.installedDescription = header.description;
    } else {
        entry.installed = false;
        entry.installedVersion.clear();
    }
}

void CQkPluginStoreDeaListDlg::LoadLists()
{
    if (m_loaded)
        return;
    m_loaded = true;
    StoreWaitCursor wait;
    UtRunOrShowProblem(this, [&] {
        m_entries.clear();
        m_pagesRequested = 0;
        for (int page = 1;; ++page) {
            QByteArray body;
            int elements = 0;
            bool readable = false;
            if (FetchPage(page, &body))
                ReadStoreElements(body, &elements, &readable);
            if (!readable) {
                m_emptyText = tr("Unable to access Plugin Store");
                break;
            }
            if (elements != kStorePageSize)
                break;
        }
        QStringList installed = m_services.listInstalled ? m_services.listInstalled() : QStringList();
        for (Entry &entry : m_entries) {
            ExamineInstalled(entry);
            installed.removeIf([&entry](const QString &name) { return name.compare(entry.name, Qt::CaseInsensitive) == 0; });
        }
        for (const QString &name : installed) {
            Entry entry;
            entry.name = name;
            ExamineInstalled(entry);
            if (entry.installed)
                m_entries.push_back(std::move(entry));
        }
        Fill();
    });
}

QString CQkPluginStoreDeaListDlg::RowText(const Entry &entry) const
{
    const QString none = tr("(no version information)");
    const QString store = entry.downloadAddress.isEmpty() ? QStringLiteral("-")
                          : entry.storeVersion.isEmpty()  ? none
                                                          : entry.storeVersion;
    const QString mine = !entry.installed ? QStringLiteral("-") : entry.installedVersion.isEmpty() ? none : entry.installedVersion;
    return entry.name + u'\t' + store + u'\t' + mine;
}

void CQkPluginStoreDeaListDlg::Fill()
{
    m_list->clear();
    m_rows.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        const bool passes = m_filter == FilterAll || (m_filter == FilterInstalled && entry.installed)
                         || (m_filter == FilterStore && !entry.downloadAddress.isEmpty());
        if (!passes)
            continue;
        m_list->addTopLevelItem(new QTreeWidgetItem(RowText(entry).split(u'\t')));
        m_rows.push_back(int(i));
    }
    m_list->setToolTip(m_rows.empty() ? m_emptyText : QString());
    m_list->viewport()->update();
}

void CQkPluginStoreDeaListDlg::SetFilter(int filter)
{
    m_filter = std::clamp(filter, 0, 2);
    if (m_filterBox->currentIndex() != m_filter)
        m_filterBox->setCurrentIndex(m_filter);
    Fill();
    OnSelectionChanged();
}

QStringList CQkPluginStoreDeaListDlg::RowTexts() const
{
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        out << item->text(0) + u'\t' + item->text(1) + u'\t' + item->text(2);
    }
    return out;
}

void CQkPluginStoreDeaListDlg::SelectRow(int row)
{
    if (QTreeWidgetItem *item = m_list->topLevelItem(row)) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
    }
    OnSelectionChanged();
}

const CQkPluginStoreDeaListDlg::Entry *CQkPluginStoreDeaListDlg::SelectedEntry() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    const int row = m_list->indexOfTopLevelItem(item);
    return row >= 0 && row < int(m_rows.size()) ? &m_entries[size_t(m_rows[size_t(row)])] : nullptr;
}

CQkPluginStoreDeaListDlg::Entry *CQkPluginStoreDeaListDlg::SelectedEntry()
{
    return const_cast<Entry *>(std::as_const(*this).SelectedEntry());
}

void CQkPluginStoreDeaListDlg::OnSelectionChanged()
{
    const Entry *entry = SelectedEntry();
    if (!entry) {
        m_description->clear();
        m_sources->clear();
    } else {
        const bool store = m_filter != FilterInstalled && !entry->downloadAddress.isEmpty();
        m_description->setPlainText(store ? entry->storeDescription : entry->installedDescription);
        m_sources->setText(entry->installed ? (entry->supportedSources.isEmpty() ? tr("(not specified)")
                                                                                 : entry->supportedSources)
                                            : tr("(information only available after installation)"));
    }
    m_install->setEnabled(entry && !entry->downloadAddress.isEmpty());
}

QString CQkPluginStoreDeaListDlg::DescriptionText() const
{
    return m_description->toPlainText();
}

QString CQkPluginStoreDeaListDlg::SupportedSourcesText() const
{
    return m_sources->text();
}

bool CQkPluginStoreDeaListDlg::InstallSelected()
{
    Entry *entry = SelectedEntry();
    if (!entry || entry->downloadAddress.isEmpty())
        return false;
    // The title names the file: one that would leave the plugins folder (or
    // make no file name at all) is refused before anything is fetched.
    if (!IsSafePluginName(entry->name)) {
        UtMessageBox(this, tr("\"%1\" cannot be installed: its name is not a valid file name.").arg(entry->name));
        return false;
    }
    const QString warning = tr(
        "Please exercise caution when installing and running plugins.  It is your responsibility to ensure that you "
        "know and trust the source of the plugin, and that you understand what it does.  Do not assume that the "
        "details provided by a plugin itself about what it does and who authored it, are necessarily accurate.");
    if (UtMessageBox(window(), warning, tr("Install Lindorel Plugin"), kMbOkCancel | kMbIconWarning) != kIdOk)
        return false;
    if (entry->installed) {
        const QString version = entry->installedVersion.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(entry->installedVersion);
        if (UtMessageBox(this, tr("The installation will replace your current version of \"%1\"%2.").arg(entry->name, version),
                         QString(), kMbOkCancel)
            != kIdOk)
            return false;
    }
    bool copied = false;
    try {
        StoreWaitCursor wait;
        QByteArray body;
        if (!m_services.pluginsFolder.isEmpty() && Download(entry->downloadAddress, &body)) {
            const QString temp = UtGetTempFileName(QStringLiteral("QK"));
            QFile file(temp);
            if (!temp.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(body) == body.size()) {
                file.close();
                copied = QFile::exists(temp)
                      && UtCopyFile(temp, m_services.pluginsFolder + entry->name + QStringLiteral(".qk_lua"), false);
            }
            file.close();
            if (!temp.isEmpty() && QFile::exists(temp))
                QFile::remove(temp);
        }
        if (copied && m_services.pluginsChanged)
            m_services.pluginsChanged();
    } catch (...) {
        copied = false;
    }
    if (copied) {
        ExamineInstalled(*entry);
        if (entry->installed) {
            if (QTreeWidgetItem *item = m_list->currentItem()) {
                const QStringList texts = RowText(*entry).split(u'\t');
                for (int c = 0; c < 3 && c < texts.size(); ++c)
                    item->setText(c, texts.at(c));
            }
            OnSelectionChanged();
            UtMessageBox(this, tr("Data Entry Assistant has been successfully installed"));
            return true;
        }
    }
    UtShowProblem(this);
    return false;
}
