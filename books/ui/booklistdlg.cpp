#include "books/ui/booklistdlg.h"
#include "language/packs/langfiles.h"

#include "books/bookmodel.h"
#include "books/ui/bookchart.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booksettings.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/utfile.h"
#include "diagram/ui/chartlistdlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordkind.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/ui/newbookdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "prefs/prefvalues.h"
#include "prefs/prefs.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/uiimages.h"
#include "workspace/workspacehost.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The beginners' help message (and its text in the program's string table)
// that tells the user a shown book waits for Refresh Book.
constexpr int kRefreshBookHelpMessage = 23;
constexpr int kRefreshBookHelpText = 550;

QPushButton *AddButton(QWidget *owner, QLayout *layout, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, owner);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}

// The mark of a sub-item in the Edit Book list: a hooked arrow.
QIcon SubItemIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(64, 64, 64));
        pen.setWidthF(1.5);
        painter.setPen(pen);
        painter.drawLine(QPointF(4, 2), QPointF(4, 10));
        painter.drawLine(QPointF(4, 10), QPointF(13, 10));
        painter.drawLine(QPointF(10, 7), QPointF(13, 10));
        painter.drawLine(QPointF(10, 13), QPointF(13, 10));
        return QIcon(pixmap);
    }();
    return icon;
}

}   // namespace

bool IsSubItem(const CQkBookItem &item)
{
    const int kind = item.Kind();
    return (kind == BookItemKind::FreeText || kind == BookItemKind::Report || kind == BookItemKind::Chart) &&
           item.headingFormat != BookHeading::Chapter;
}

namespace {

CEditBookDlg *&editor()
{
    static CEditBookDlg *window = nullptr;
    return window;
}

// Opens the book for a window; a book that cannot be read says so.
CQkBook *OpenForWindow(QWidget *parent, const QString &name)
{
    QString error;
    CQkBook *book = CQkBook::OpenBook(name, &error);
    // A damaged or newer book file says why; a missing one the general words.
    if (!book)
        UtMessageBox(parent, error.isEmpty() ? QStringLiteral("Unable to open book.") : error);
    return book;
}

// The Books window's picture ("book.svg" in the program's picture folder):
// drawn centred at its own 64 pixels, or scaled down to fit a smaller place.
// Hidden when the picture cannot be read.
class CBookPicture : public QLabel
{
public:
    static constexpr int kSize = 64;

    explicit CBookPicture(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("1230"));
        setAlignment(Qt::AlignCenter);
        setMinimumSize(16, 16);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        Draw(kSize);
        setVisible(!pixmap().isNull());
    }
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        Draw(std::min({kSize, width(), height()}));
    }

private:
    void Draw(int side)
    {
        if (side < 1 || side == m_side)
            return;
        m_side = side;
        // Drawn afresh at the size, so that a smaller picture stays sharp.
        setPixmap(UiLoadStripCell(QStringLiteral("book.svg"), 0, QSize(side, side), devicePixelRatioF()));
    }

    int m_side = 0;
};

}   // namespace

// ---- the list of books ----

CBookListDlg::CBookListDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Books & Booklets"));
    setObjectName(QStringLiteral("714"));
    setModal(false);
    resize(560, 380);
    // Where the window was last left while the program runs.
    if (!BookListRect().isNull())
        setGeometry(BookListRect());
    auto *layout = new QHBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({QStringLiteral("Book"), QStringLiteral("Items")});
    m_list->setRootIsDecorated(false);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    connect(AddButton(this, buttons, QStringLiteral("&New..."), "new"), &QPushButton::clicked, this, [this] { NewBook(); });
    connect(AddButton(this, buttons, QStringLiteral("&Edit Book..."), "edit"), &QPushButton::clicked, this, [this] {
        if (EditBook())
            CloseAfterEditOrView();
    });
    connect(AddButton(this, buttons, QStringLiteral("&View Book..."), "view"), &QPushButton::clicked, this, [this] {
        if (ViewBook())
            CloseAfterEditOrView();
    });
    connect(AddButton(this, buttons, QStringLiteral("&Rename..."), "rename"), &QPushButton::clicked, this,
            [this] { RenameBook(); });
    connect(AddButton(this, buttons, QStringLiteral("&Copy..."), "copy"), &QPushButton::clicked, this,
            [this] { CopyBook(); });
    connect(AddButton(this, buttons, QStringLiteral("&Delete"), "delete"), &QPushButton::clicked, this,
            [this] { DeleteBook(); });
    buttons->addStretch(1);
    // The book picture, centred in the space below the buttons.
    buttons->addWidget(new CBookPicture(this), 0, Qt::AlignHCenter);
    buttons->addStretch(1);
    m_closeOnEdit = new QCheckBox(QStringLiteral("Close on Edit or View"), this);
    m_closeOnEdit->setObjectName(QStringLiteral("closeoneditview"));
    m_closeOnEdit->setChecked(Prefs::bookListClose);
    connect(m_closeOnEdit, &QCheckBox::toggled, this, [](bool on) {
        if (Prefs::bookListClose != on) {
            Prefs::bookListClose = on;
            CPrefs::Save();
        }
    });
    buttons->addWidget(m_closeOnEdit);
    connect(AddButton(this, buttons, QStringLiteral("Close"), "close"), &QPushButton::clicked, this, &QDialog::close);
    layout->addLayout(buttons);
    // The buttons and the list's menu close the window after Edit and View
    // when the box says so; New keeps it open.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (EditBook())
            CloseAfterEditOrView();
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QTreeWidgetItem *row = m_list->itemAt(at);
        if (!row)
            return;
        m_list->setCurrentItem(row);
        QMenu menu(this);
        menu.addAction(QStringLiteral("Edit"))->setData(2001);
        menu.addAction(QStringLiteral("View"))->setData(2002);
        menu.addAction(QStringLiteral("Delete"))->setData(2003);
        switch (RunRecordMenu(&menu, m_list->viewport()->mapToGlobal(at))) {
        case 2001:
            if (EditBook())
                CloseAfterEditOrView();
            break;
        case 2002:
            if (ViewBook())
                CloseAfterEditOrView();
            break;
        case 2003: DeleteBook(); break;
        default: break;
        }
    });
    FillList();
}

void CBookListDlg::CloseAfterEditOrView()
{
    if (m_closeOnEdit->isChecked())
        close();
}

QPushButton *CBookListDlg::Button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void CBookListDlg::FillList()
{
    const QString keep = SelectedBook();
    m_list->clear();
    for (const QString &name : ListBooks()) {
        auto *row = new QTreeWidgetItem(m_list, {name, QString()});
        if (CQkBook *book = CQkBook::OpenBook(name)) {
            row->setText(1, QString::number(book->CountItems(true)));
            book->Release();
        }
    }
    if (!SelectBook(keep) && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    UpdateButtons();
}

QString CBookListDlg::SelectedBook() const
{
    QTreeWidgetItem *row = m_list->currentItem();
    return row ? row->text(0) : QString();
}

bool CBookListDlg::SelectBook(const QString &name)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            return true;
        }
    }
    return false;
}

void CBookListDlg::UpdateButtons()
{
    const bool any = !SelectedBook().isEmpty();
    for (const char *name : {"edit", "view", "rename", "copy", "delete"})
        Button(QString::fromLatin1(name))->setEnabled(any);
    Button(QStringLiteral("new"))->setEnabled(!CQkBook::BooksFolder().isEmpty());
}

bool CBookListDlg::NewBook()
{
    const QString folder = CQkBook::BooksFolder();
    if (folder.isEmpty())
        return false;
    UtCreateFolderPath(folder);
    CNewBookDlg dlg(CNewBookDlg::kCreate, CNewBookDlg::kBook, QString(), folder, this);
    if (BookExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // A book that cannot be made adds no row and says nothing more.
    CQkBook *book = CQkBook::CreateBook(dlg.Name());
    if (!book)
        return false;
    book->Release();
    FillList();
    SelectBook(dlg.Name());
    return EditBook();
}

bool CBookListDlg::EditBook()
{
    const QString name = SelectedBook();
    if (name.isEmpty())
        return false;
    CQkBook *book = OpenForWindow(this, name);
    if (!book)
        return false;
    CEditBookDlg *dlg = OpenBookEditor(book, parentWidget());   // takes the use
    connect(dlg, &QDialog::finished, this, [this] { FillList(); });
    return true;
}

CEditBookDlg *FindBookEditor()
{
    return editor();
}

CEditBookDlg *OpenBookEditor(CQkBook *book, QWidget *parent)
{
    if (editor() && editor()->Book() == book) {
        book->Release();   // the window has its own use
        editor()->show();
        editor()->raise();
        editor()->activateWindow();
        return editor();
    }
    if (editor()) {
        editor()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget *owner = BooksRegistry() ? BooksRegistry()->MainWindow() : parent;
    auto *dlg = new CEditBookDlg(book, owner);   // takes the use
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    editor() = dlg;
    QObject::connect(dlg, &QObject::destroyed, [dlg] {
        if (editor() == dlg)
            editor() = nullptr;
    });
    dlg->show();
    dlg->raise();
    return dlg;
}

bool CBookListDlg::ViewBook()
{
    const QString name = SelectedBook();
    if (name.isEmpty())
        return false;
    CQkBook *book = OpenForWindow(this, name);
    if (!book)
        return false;
    CBookWindow *window = FindBookWindow(book);
    bool ok = false;
    if (window) {
        ActivateBookWindow(window);
        ok = true;
    } else {
        CBookBuildDlg build(false, this);
        if (BookExecDialog(&build) == QDialog::Accepted)
            ok = OpenBookWindow(book, build.FullRebuild()) != nullptr;
    }
    book->Release();
    return ok;
}

bool CBookListDlg::RenameBook()
{
    const QString old = SelectedBook();
    if (old.isEmpty())
        return false;
    if (CQkBook::FindOpenBook(old)) {
        UtMessageBox(this, QStringLiteral("Please close the windows that show this book before renaming it."));
        return false;
    }
    CNewBookDlg dlg(CNewBookDlg::kRename, CNewBookDlg::kBook, old, CQkBook::BooksFolder(), this);
    if (BookExecDialog(&dlg) != QDialog::Accepted)
        return false;
    FillList();
    SelectBook(dlg.Name());
    return true;
}

bool CBookListDlg::CopyBook()
{
    const QString old = SelectedBook();
    if (old.isEmpty())
        return false;
    const QString folder = CQkBook::BooksFolder();
    CNewBookDlg dlg(CNewBookDlg::kCopy, CNewBookDlg::kBook, old, folder, this);
    if (BookExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // An open book is saved first, so the copy has what the windows show.
    if (CQkBook *open = CQkBook::FindOpenBook(old))
        open->WriteBookData(true);
    const QString target = folder + u'/' + dlg.Name();
    if (!UtCopyFolderWritable(folder + u'/' + old, target, true)) {
        UtShowProblem(this);
        return false;
    }
    QDir(target + QStringLiteral("/_t")).removeRecursively();
    FillList();
    SelectBook(dlg.Name());
    return true;
}

bool CBookListDlg::DeleteBook()
{
    const QString name = SelectedBook();
    if (name.isEmpty())
        return false;
    if (UtMessageBox(this, QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name), QString(),
                     kMbOkCancel) != kIdOk)
        return false;
    // The windows that show it let it go first.
    if (CQkBook *open = CQkBook::FindOpenBook(name)) {
        open->AddUse();
        open->Broadcast(18);
        if (editor() && editor()->Book() == open)
            editor()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open->Release();
    }
    const QString folder = CQkBook::BooksFolder() + u'/' + name;
    QDir(folder).removeRecursively();
    if (QFileInfo::exists(folder))
        UtShowProblem(this);
    FillList();
    return true;
}

// ---- the book editor ----

namespace {

struct AvailableRow
{
    const char *text;
    int kind;             // BookItemKind, 0 for a report
    const char *report;   // the standard report's name
    int diagram = -1;     // a chart: diagram kind 0-3, 4 a saved chart, 5 a fan chart, 6 a chosen type
};

const AvailableRow kAvailable[CEditBookDlg::kRowCount] = {
    {"Title Page", BookItemKind::Title, nullptr},
    {"Table of Contents", BookItemKind::Contents, nullptr},
    {"Free Text", BookItemKind::FreeText, nullptr},
    {"Individual Summary Report", 0, "Individual Summary"},
    {"Family Group Sheet", 0, "Family Group Sheet"},
    {"Media Report", 0, "Multimedia Report"},
    {"Ancestors by Generation Narrative", 0, "Ancestors By Generation"},
    {"Descendants by Generation Narrative", 0, "Descendants By Generation"},
    {"Individual Narrative", 0, "Individual Narrative"},
    {"Ancestor Outline", 0, "Ancestor Outline"},
    {"Descendant Outline", 0, "Descendant Outline"},
    {"Other Report...", 0, nullptr},
    {"Ancestor Diagram", BookItemKind::Chart, nullptr, 0},
    {"Descendant Diagram", BookItemKind::Chart, nullptr, 1},
    {"Ancestor & Descendant Diagram", BookItemKind::Chart, nullptr, 2},
    {"All Relatives Diagram", BookItemKind::Chart, nullptr, 3},
    {"Fan Chart", BookItemKind::Chart, nullptr, 5},
    {"Other Diagram Type...", BookItemKind::Chart, nullptr, 6},
    {"Saved Chart...", BookItemKind::Chart, nullptr, 4},
    {"Blank Pages (placeholder)", BookItemKind::BlankPages, nullptr},
    {"Bibliography", BookItemKind::Bibliography, nullptr},
    {"Index", BookItemKind::Index, nullptr},
};

}   // namespace

CEditBookDlg::CEditBookDlg(CQkBook *book, QWidget *parent) : QDialog(parent), m_book(book)
{
    setWindowTitle(QStringLiteral("Edit Book: %1").arg(book->Name()));
    setObjectName(QStringLiteral("716"));
    setModal(false);
    // Room for the long headings of report items beside their types, within
    // the screen.
    QSize size(1060, 480);
    if (QScreen *where = screen())
        size = size.boundedTo(where->availableGeometry().size() - QSize(40, 40));
    resize(size);
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Current Book Items:"), this));
    m_items = new QTreeWidget(this);
    m_items->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Type")});
    m_items->setRootIsDecorated(false);
    m_items->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The type takes what its texts need, the heading the rest.
    m_items->header()->setStretchLastSection(false);
    m_items->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_items->header()->setSectionResizeMode(1, QHeaderView::Interactive);
    m_items->viewport()->installEventFilter(this);
    // Never squeezed below a usual heading and a short type.
    m_items->setMinimumWidth(m_items->fontMetrics().averageCharWidth() * 60);
    left->addWidget(m_items, 1);
    layout->addLayout(left, 2);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    connect(AddButton(this, middle, QStringLiteral("<< &Add"), "add"), &QPushButton::clicked, this,
            [this] { AddRow(m_available->currentRow()); });
    connect(AddButton(this, middle, QStringLiteral("&Edit..."), "edititem"), &QPushButton::clicked, this,
            [this] { EditSelected(); });
    connect(AddButton(this, middle, QStringLiteral("&Delete"), "deleteitem"), &QPushButton::clicked, this,
            [this] { DeleteSelected(); });
    connect(AddButton(this, middle, QStringLiteral("&Settings..."), "itemsettings"), &QPushButton::clicked, this,
            [this] { ItemSettings(); });
    connect(AddButton(this, middle, QStringLiteral("Move &Up"), "up"), &QPushButton::clicked, this,
            [this] { MoveSelected(true); });
    connect(AddButton(this, middle, QStringLiteral("Move Do&wn"), "down"), &QPushButton::clicked, this,
            [this] { MoveSelected(false); });
    middle->addSpacing(12);
    connect(AddButton(this, middle, QStringLiteral("&View Book..."), "viewbook"), &QPushButton::clicked, this,
            [this] { ViewBook(); });
    connect(AddButton(this, middle, QStringLiteral("&Refresh Book..."), "refreshbook"), &QPushButton::clicked, this,
            [this] { RefreshBook(); });
    connect(AddButton(this, middle, QStringLiteral("Book Se&ttings..."), "booksettings"), &QPushButton::clicked, this,
            [this] { BookSettings(); });
    connect(AddButton(this, middle, QStringLiteral("&Go To Page"), "gotopage"), &QPushButton::clicked, this, [this] {
        const QList<CQkBookItem *> items = SelectedItems();
        if (items.size() == 1 && OpenBookWindow(m_book, false, items.first()))
            return;
    });
    m_autoRefresh = new QCheckBox(QStringLiteral("Auto-Refresh Book"), this);
    m_autoRefresh->setObjectName(QStringLiteral("3184"));
    m_autoRefresh->setChecked(Prefs::bookAutorefresh);
    connect(m_autoRefresh, &QCheckBox::toggled, this, [this](bool on) { SetAutoRefresh(on); });
    middle->addWidget(m_autoRefresh);
    // The language the book is written in (its settings' language pack).
    m_language = new QLabel(this);
    m_language->setObjectName(QStringLiteral("3039"));
    m_language->setWordWrap(true);
    middle->addWidget(m_language);
    UpdateLanguageLabel();
    middle->addStretch(1);
    connect(AddButton(this, middle, QStringLiteral("Close"), "closeedit"), &QPushButton::clicked, this, &QDialog::close);
    // Its page by the template id (the application's help buttons).
    AddButton(this, middle, QStringLiteral("Help"), "57670");
    setProperty("templateId", 716);
    layout->addLayout(middle);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Available Items:"), this));
    m_available = new QListWidget(this);
    for (const AvailableRow &row : kAvailable)
        m_available->addItem(QString::fromLatin1(row.text));
    m_available->setCurrentRow(0);
    // The available items take what their longest name needs; the book's
    // items the rest.
    int widest = 0;
    for (const AvailableRow &row : kAvailable)
        widest = std::max(widest, m_available->fontMetrics().horizontalAdvance(QString::fromLatin1(row.text)));
    m_available->setMinimumWidth(widest + 2 * m_available->frameWidth() + 16);
    m_available->setMaximumWidth(m_available->minimumWidth() +
                                 m_available->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_available));
    right->addWidget(m_available, 1);
    layout->addLayout(right, 0);

    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { AddRow(m_available->currentRow()); });
    connect(m_items, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(m_items, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    m_items->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_items, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QTreeWidgetItem *row = m_items->itemAt(at);
        if (!row)
            return;
        if (!row->isSelected()) {
            m_items->clearSelection();
            m_items->setCurrentItem(row);
            row->setSelected(true);
        }
        const bool one = SelectedItems().size() == 1;
        QMenu menu(this);
        QAction *edit = menu.addAction(QStringLiteral("Edit"));
        edit->setData(1518);
        edit->setEnabled(one);
        menu.addAction(QStringLiteral("Settings"))->setData(1517);
        QAction *page = menu.addAction(QStringLiteral("Go To Page"));
        page->setData(1516);
        page->setEnabled(one);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete"))->setData(1515);
        switch (RunRecordMenu(&menu, m_items->viewport()->mapToGlobal(at))) {
        case 1518: EditSelected(); break;
        case 1517: ItemSettings(); break;
        case 1516: Button(QStringLiteral("gotopage"))->click(); break;
        case 1515: DeleteSelected(); break;
        default: break;
        }
    });
    FillItems();
    // The window keeps its place while the program runs (centred the first time).
    if (!EditBookRect().isNull())
        setGeometry(EditBookRect());
    // Whether a Book Window shows the book: Refresh Book... and the View
    // button follow it.
    auto *idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] { UpdateBookShown(); });
    idle->start(400);
    UpdateBookShown();
}

void CEditBookDlg::UpdateBookShown()
{
    const bool shown = FindBookWindow(m_book) != nullptr;
    Button(QStringLiteral("refreshbook"))->setEnabled(shown);
    Button(QStringLiteral("viewbook"))->setText(shown ? QStringLiteral("&View Book") : QStringLiteral("&View Book..."));
}

void CEditBookDlg::SetAutoRefresh(bool on)
{
    if (Prefs::bookAutorefresh != on) {
        Prefs::bookAutorefresh = on;
        CPrefs::Save();
    }
    // A book changed while it was off is shown again at once.
    if (on && m_book->needsRegeneration)
        m_book->Broadcast(17);
}

QRect &CBookListDlg::BookListRect()
{
    static QRect rect;
    return rect;
}

void CBookListDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (isVisible() && !isMaximized() && !isMinimized())
        BookListRect() = geometry();
}

void CBookListDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible() && !isMaximized() && !isMinimized())
        BookListRect() = geometry();
}

QRect &CEditBookDlg::EditBookRect()
{
    static QRect rect;
    return rect;
}

void CEditBookDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (isVisible())
        EditBookRect() = geometry();
}

bool CEditBookDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_items->viewport() && event->type() == QEvent::Resize)
        FitTypeColumn();
    return QDialog::eventFilter(watched, event);
}

void CEditBookDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        EditBookRect() = geometry();
}

CEditBookDlg::~CEditBookDlg()
{
    m_book->Release();
}

QPushButton *CEditBookDlg::Button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void CEditBookDlg::FillItems(CQkBookItem *select)
{
    m_items->clear();
    for (CQkBookItem *item : m_book->LiveItems()) {
        const QString heading = item->DisplayHeading();
        auto *row = new QTreeWidgetItem(m_items, {heading.isEmpty() ? QStringLiteral("(no name)") : heading,
                                                  item->KindName()});
        // Free text, reports and charts that are no chapter of their own
        // are marked as parts of the chapter before them.
        if (IsSubItem(*item))
            row->setIcon(0, SubItemIcon());
        // A heading cut short by a narrow window is whole in its tip.
        row->setToolTip(0, row->text(0));
        row->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(item)));
        if (item == select) {
            m_items->setCurrentItem(row);
            row->setSelected(true);
        }
    }
    FitTypeColumn();
    UpdateButtons();
}

void CEditBookDlg::FitTypeColumn()
{
    const QFontMetrics metrics = m_items->fontMetrics();
    const int margin = 2 * m_items->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_items) + 8;
    int heading = metrics.horizontalAdvance(m_items->headerItem()->text(0));
    int type = metrics.horizontalAdvance(m_items->headerItem()->text(1));
    for (int i = 0; i < m_items->topLevelItemCount(); ++i) {
        heading = std::max(heading, metrics.horizontalAdvance(m_items->topLevelItem(i)->text(0)));
        type = std::max(type, metrics.horizontalAdvance(m_items->topLevelItem(i)->text(1)));
    }
    heading += margin;
    type += margin;
    const int room = m_items->viewport()->width();
    if (heading + type > room && room > 0)
        type = std::max(room * type / (heading + type), metrics.averageCharWidth() * 8);
    m_items->header()->resizeSection(1, type);
}

QList<CQkBookItem *> CEditBookDlg::SelectedItems() const
{
    QList<CQkBookItem *> out;
    for (int i = 0; i < m_items->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_items->topLevelItem(i);
        if (row->isSelected())
            out.append(reinterpret_cast<CQkBookItem *>(row->data(0, Qt::UserRole).value<quintptr>()));
    }
    return out;
}

void CEditBookDlg::SelectItem(int index)
{
    m_items->clearSelection();
    if (QTreeWidgetItem *row = m_items->topLevelItem(index)) {
        m_items->setCurrentItem(row);
        row->setSelected(true);
    }
    UpdateButtons();
}

void CEditBookDlg::UpdateButtons()
{
    const QList<CQkBookItem *> items = SelectedItems();
    const int n = m_items->topLevelItemCount();
    int first = -1;
    int last = -1;
    for (int i = 0; i < n; ++i) {
        if (m_items->topLevelItem(i)->isSelected()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    Button(QStringLiteral("edititem"))->setEnabled(items.size() == 1);
    Button(QStringLiteral("deleteitem"))->setEnabled(!items.isEmpty());
    Button(QStringLiteral("itemsettings"))->setEnabled(!items.isEmpty());
    Button(QStringLiteral("up"))->setEnabled(items.size() > 1 || first > 0);
    Button(QStringLiteral("down"))->setEnabled(items.size() > 1 || (last >= 0 && last < n - 1));
    Button(QStringLiteral("gotopage"))->setEnabled(items.size() == 1);
}

void CEditBookDlg::Changed(bool alsoOptions)
{
    m_book->WriteBookData(alsoOptions);
    m_book->needsRegeneration = true;
    m_book->Broadcast(17);
}

QList<CQkBookItem *> CEditBookDlg::AddReport(const QString &name, int location)
{
    // The report's subject dialog asks for the records (preset with the
    // records selected in the active window, else the record the main
    // window shows); a plugin report may ask in its own way or need none.
    QString error;
    std::unique_ptr<CNewReport> report(OpenReport(name, location, error, 1));
    if (!report) {
        // Cancel in the subject dialog adds nothing and says nothing.
        if (!error.isEmpty())
            UtMessageBox(this, error);
        return {};
    }
    // One item per subject; a plugin report keeps all its subjects in one item.
    QList<QList<int>> groups;
    const bool plugin = report->TypeIndex() == 14;
    for (int i = 0; i < report->EntryCount(); ++i) {
        const CNewRptEntry *entry = report->Entry(i);
        if (!entry || entry->kind != CNewRptEntry::kSubject || !entry->record)
            continue;
        const int id = entry->record->GetRecordId();
        if (plugin && !groups.isEmpty())
            groups.first().append(id);
        else
            groups.append(QList<int>{id});
    }
    // A report whose subjects are a text of its own (How Related's two
    // persons) is one item about them.
    const QString subjectText = report->GetSubjectText();
    if (groups.isEmpty()) {
        if (!plugin && subjectText.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Please select a subject for this report"));
            return {};
        }
        groups.append(QList<int>());   // a plugin report about no records: the whole report
    }
    QString path;
    GetReportFilePath(name, location, path);
    QList<CQkBookItem *> added;
    for (const QList<int> &ids : groups) {
        CQkBookItem *item = m_book->NewItem(BookItemKind::Report);
        item->reportName = name;
        item->location = location;
        item->reportType = report->TypeIndex();
        item->recordKind = report->recordKind;
        item->parameter = subjectText;
        // The heading is the report's display name as written (for the
        // summary a template about the subject); the book expands it for the
        // item's first subject wherever it shows it.
        if (!ids.isEmpty()) {
            item->subjectIds = ids;
            report->SetSubjectsFromIds(ids, report->recordKind);
        }
        // (How Related's "How %INDI% is related to %CUR_OTHER_INDI%" is
        // expanded for its first person with the second as the other
        // individual, CQkBookItem::ExpandText.)
        item->heading = report->DisplayName();
        // The item's own copy of the definition holds its report options.
        item->fileName = QStringLiteral("R%1-%2.qkb").arg(item->Number(), 2, 10, QLatin1Char('0')).arg(name);
        const QString copy = m_book->Folder() + u'/' + item->fileName;
        QFile::remove(copy);
        if (path.isEmpty() || !QFile::copy(path, copy))
            item->fileName.clear();
        else
            QFile(copy).setPermissions(QFile(copy).permissions() | QFileDevice::WriteOwner);
        added.append(item);
    }
    return added;
}

bool CEditBookDlg::AddRow(int row)
{
    if (row < 0 || row >= kRowCount)
        return false;
    const AvailableRow &available = kAvailable[row];
    CQkBookItem *added = nullptr;
    if (available.diagram >= 0 && available.diagram != 4) {
        // A diagram of the person (or couple) the main window shows, set up
        // by the diagram's own dialog first.
        CIndRec *person = nullptr;
        CFamRec *family = nullptr;
        if (BooksRegistry())
            if (CWorkspaceHost *host = WorkspaceHost())
                host->CurrentIndividualOrFamily(&person, &family);
        if (available.diagram == 5)
            added = AddFanChartItem(*m_book, person, this);
        else if (available.diagram == 6)
            added = AddOtherDiagramItem(*m_book, person, family, this);
        else
            added = AddDiagramChartItem(*m_book, person, family, available.diagram, this);
    } else if (available.diagram == 4) {
        CRtChartListDlg list(this, BookChartsFolder(), true);
        if (BookExecDialog(&list) != QDialog::Accepted || list.ChosenPath().isEmpty())
            return false;
        added = AddSavedChartItem(*m_book, list.ChosenPath(), this);
    } else if (available.kind != 0) {
        if (CQkBookItem::IsSingleKind(available.kind) && m_book->FindItemOfKind(available.kind)) {
            UtMessageBox(this, QStringLiteral("No more than one item of this type can be added to any book."));
            return false;
        }
        if (available.kind == BookItemKind::Bibliography && !m_book->options.includeSources) {
            // Cancel adds no bibliography.
            if (UtMessageBox(this, QStringLiteral("Sources will be enabled in Book Settings"), QString(),
                             kMbOkCancel) != kIdOk)
                return false;
            m_book->options.includeSources = true;
        }
        if (available.kind == BookItemKind::BlankPages) {
            CGetNumberDlg dlg(QStringLiteral("Blank Pages"), QStringLiteral("Blank Pages:"), 1, 1, 9999, this);
            if (BookExecDialog(&dlg) != QDialog::Accepted)
                return false;
            added = m_book->NewItem(available.kind);
            added->pageCount = dlg.Value();
        } else if (available.kind == BookItemKind::Title || available.kind == BookItemKind::FreeText) {
            // A new title page (its main title the book's name) or free text
            // is filled in first; Cancel there adds nothing.
            auto item = std::make_unique<CQkBookItem>(m_book, available.kind, m_book->itemCounter + 1);
            if (available.kind == BookItemKind::Title)
                item->titleLines[0] = m_book->Name();
            if (!EditItem(*item))
                return false;
            ++m_book->itemCounter;
            added = item.get();
            m_book->InsertItem(std::move(item), false);
        } else {
            added = m_book->NewItem(available.kind);
        }
        if (available.kind == BookItemKind::Bibliography)
            m_book->options.includeBibliography = true;
    } else if (available.report) {
        added = AddReport(QString::fromLatin1(available.report), kRptStandard).value(0);
    } else {
        CReportListDlg dlg(this);
        if (BookExecDialog(&dlg) != QDialog::Accepted || dlg.Chosen().isEmpty())
            return false;
        added = AddReport(dlg.Chosen(), dlg.ChosenLocation()).value(0);
    }
    if (!added)
        return false;
    Changed(true);
    FillItems(added);
    // A new free text's settings (its heading, its start) come at once.
    if (added->Kind() == BookItemKind::FreeText)
        ItemSettings();
    return true;
}

bool CEditBookDlg::EditItem(CQkBookItem &item)
{
    if (item.Kind() == BookItemKind::Title) {
        CBkItemTitleDlg dlg(this);
        dlg.SetLines(item.titleLines);
        if (BookExecDialog(&dlg) != QDialog::Accepted)
            return false;
        dlg.GetLines(item.titleLines);
        return true;
    }
    if (item.Kind() == BookItemKind::FreeText)
        // The rich-text editor: formatting and record links; its heading
        // is edited in the item's settings.
        return EditFreeText(item, this);
    return false;
}

bool CEditBookDlg::EditSelected()
{
    const QList<CQkBookItem *> items = SelectedItems();
    if (items.size() != 1)
        return false;
    CQkBookItem *item = items.first();
    bool changed = false;
    switch (item->Kind()) {
    case BookItemKind::Title:
    case BookItemKind::FreeText:
        changed = EditItem(*item);
        break;
    case BookItemKind::Chart:
        changed = EditChartItem(*item, this);
        break;
    case BookItemKind::BlankPages: {
        CGetNumberDlg dlg(QStringLiteral("Blank Pages"), QStringLiteral("Blank Pages:"), item->pageCount, 1,
                          9999, this);
        if (BookExecDialog(&dlg) == QDialog::Accepted) {
            item->pageCount = dlg.Value();
            changed = true;
        }
        break;
    }
    default: {
        // The heading is what the other kinds let the user change here.
        CBookTextDlg dlg(this);
        dlg.setWindowTitle(QStringLiteral("Item Heading"));
        dlg.HeadingEdit()->setText(item->heading);
        dlg.TextEdit()->hide();
        if (BookExecDialog(&dlg) == QDialog::Accepted && !dlg.HeadingEdit()->text().trimmed().isEmpty()) {
            item->heading = dlg.HeadingEdit()->text().trimmed();
            changed = true;
        }
        break;
    }
    }
    if (!changed)
        return false;
    Changed(true);
    FillItems(item);
    return true;
}

bool CEditBookDlg::ItemSettings()
{
    const QList<CQkBookItem *> items = SelectedItems();
    if (items.isEmpty())
        return false;
    // Several items at once only when they are reports of one definition.
    if (items.size() > 1) {
        for (const CQkBookItem *other : items) {
            if (other->Kind() != BookItemKind::Report || items.first()->Kind() != BookItemKind::Report ||
                other->reportName.compare(items.first()->reportName, Qt::CaseInsensitive) != 0) {
                UtMessageBox(this, QStringLiteral("You can change settings for multiple items at the same time, but "
                                                  "only if they are all of the same type (e.g. all Individual Summary "
                                                  "Reports).  The current selection includes multiple item types."));
                return false;
            }
        }
    }
    CQkBookItem *item = items.first();
    // A plugin report, opened for the moment, may show its options its own
    // way (its script's options prompt); then the sheet is not shown.
    std::unique_ptr<CNewReport> report = OpenItemReportForSettings(*item);
    if (report) {
        bool cancelled = false;
        if (report->PromptForOptions(cancelled)) {
            if (cancelled)
                return false;
            m_book->needsRegeneration = true;
            m_book->Broadcast(17);
            return true;
        }
    }
    std::unique_ptr<CRptOptsDlg> sheet(NewItemSettingsSheet(*item, this, report.get()));
    if (BookExecDialog(sheet.get()) != QDialog::Accepted)
        return false;
    TakeItemSettings(*item, *sheet);
    // The other selected reports take the same options.
    for (CQkBookItem *other : items)
        if (other != item)
            CopyItemSettings(*other, *item);
    if (items.size() > 1) {
        m_book->WriteBookData(false);
        m_book->OnOptionsChanged();
    }
    FillItems(item);
    for (int i = 0; i < m_items->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_items->topLevelItem(i);
        row->setSelected(items.contains(reinterpret_cast<CQkBookItem *>(row->data(0, Qt::UserRole).value<quintptr>())));
    }
    // A shown book is not rebuilt by itself while Auto-Refresh Book is off.
    if (!Prefs::bookAutorefresh && FindBookWindow(m_book))
        CPrefs::ShowBeginnersHelp(kRefreshBookHelpMessage, kRefreshBookHelpText);
    return true;
}

bool CEditBookDlg::BookSettings()
{
    std::unique_ptr<CRptOptsDlg> sheet(NewBookSettingsSheet(*m_book, this));
    if (BookExecDialog(sheet.get()) != QDialog::Accepted)
        return false;
    TakeBookSettings(*m_book, *sheet);
    UpdateLanguageLabel();
    FillItems(SelectedItems().value(0));
    return true;
}

void CEditBookDlg::UpdateLanguageLabel()
{
    // The display name of the pack of the book's language code; nothing
    // without a code.
    const QString code = m_book ? m_book->options.languageId.trimmed() : QString();
    m_language->setText(code.isEmpty() ? QString() : LangGetPackDisplayName(code));
}

bool CEditBookDlg::DeleteSelected(bool confirm)
{
    const QList<CQkBookItem *> items = SelectedItems();
    if (items.isEmpty())
        return false;
    if (confirm &&
        UtMessageBox(this, QStringLiteral("Delete Selected Item") + (items.size() == 1 ? QStringLiteral("?") : QStringLiteral("s?")),
                     QString(), kMbOkCancel) != kIdOk)
        return false;
    for (CQkBookItem *item : items) {
        if (item->Kind() == BookItemKind::Bibliography)
            m_book->options.includeBibliography = false;
        item->deleted = true;
    }
    m_book->needsRegeneration = true;
    m_book->PurgeDeletedItems();
    Changed(true);
    FillItems();
    return true;
}

bool CEditBookDlg::MoveSelected(bool up)
{
    const QList<CQkBookItem *> selected = SelectedItems();
    if (selected.isEmpty())
        return false;
    QList<CQkBookItem *> order = m_book->LiveItems();
    bool moved = false;
    if (up) {
        for (int i = 1; i < order.size(); ++i)
            if (selected.contains(order[i]) && !selected.contains(order[i - 1])) {
                order.swapItemsAt(i, i - 1);
                moved = true;
            }
    } else {
        for (int i = order.size() - 2; i >= 0; --i)
            if (selected.contains(order[i]) && !selected.contains(order[i + 1])) {
                order.swapItemsAt(i, i + 1);
                moved = true;
            }
    }
    if (!moved)
        return false;
    CQkBookItem *previous = nullptr;
    for (CQkBookItem *item : order) {
        m_book->MoveItemAfter(item, previous);
        previous = item;
    }
    Changed(false);
    FillItems();
    for (int i = 0; i < m_items->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_items->topLevelItem(i);
        row->setSelected(selected.contains(reinterpret_cast<CQkBookItem *>(row->data(0, Qt::UserRole).value<quintptr>())));
    }
    UpdateButtons();
    return true;
}

void CEditBookDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7) {
        MoveSelected(true);
        return;
    }
    if (event->key() == Qt::Key_F8) {
        MoveSelected(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CEditBookDlg::ViewBook()
{
    if (CBookWindow *window = FindBookWindow(m_book)) {
        ActivateBookWindow(window);
        return true;
    }
    CBookBuildDlg build(false, this);
    if (BookExecDialog(&build) != QDialog::Accepted)
        return false;
    return OpenBookWindow(m_book, build.FullRebuild()) != nullptr;
}

bool CEditBookDlg::RefreshBook()
{
    CBookWindow *window = FindBookWindow(m_book);
    if (!window) {
        UtMessageBox(this, QStringLiteral("Book is not currently being displayed."));
        return false;
    }
    ActivateBookWindow(window);
    return window->RefreshBook();
}
