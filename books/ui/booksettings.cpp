#include "books/ui/booksettings.h"

#include "report/ui/rptoptspages.h"

#include "books/bookmodel.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const char *const kFormats[] = {"No heading", "Chapter", "Heading Level 1", "Heading Level 2", "Heading Level 3"};
const char *const kStarts[] = {"New Page", "Odd Page", "Same Page"};

QString ItemFilePath(const CQkBookItem &item)
{
    return item.Book() && !item.fileName.isEmpty() ? item.Book()->Folder() + u'/' + item.fileName : QString();
}

}   // namespace

CRptPageItem::CRptPageItem(QWidget *parent, CQkBookItem *item) : CRptPage(parent, -1, QStringLiteral("Item")), m_item(item)
{
    auto *form = new QFormLayout(this);
    m_heading = new QLineEdit(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_short = new QLineEdit(this);
    m_short->setObjectName(QStringLiteral("shortheading"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("format"));
    m_start = new QComboBox(this);
    m_start->setObjectName(QStringLiteral("starton"));
    form->addRow(QStringLiteral("&Heading:"), m_heading);
    form->addRow(QStringLiteral("&Short heading:"), m_short);
    form->addRow(QStringLiteral("Heading &format:"), m_format);
    form->addRow(QStringLiteral("S&tart on:"), m_start);
    const int allowed = item->AllowedHeadingFormats();
    for (int f = 0; f < 5; ++f)
        if (allowed & (1 << f))
            m_format->addItem(QString::fromLatin1(kFormats[f]), f);
    // Title, contents, index and bibliography keep the format of their kind.
    m_format->setEnabled(m_format->count() > 1);
    for (int s = 0; s < 3; ++s)
        m_start->addItem(QString::fromLatin1(kStarts[s]), s);
}

QString CRptPageItem::DefaultHeading(const CQkBookItem &item)
{
    if (item.Kind() == BookItemKind::Report) {
        QString error;
        std::unique_ptr<CNewReport> report(OpenReport(item.reportName, item.location, error));
        return report ? report->DisplayName() : item.heading;
    }
    if (item.Kind() == BookItemKind::Chart)
        return item.chartName.isEmpty() ? item.heading : item.chartName;
    CQkBookItem fresh(nullptr, item.Kind(), 0);
    return fresh.heading;
}

void CRptPageItem::Show(const CRptSettings &)
{
    m_heading->setText(m_item->heading);
    m_short->setText(m_item->shortHeading);
    const int f = m_format->findData(m_item->headingFormat);
    if (f >= 0)
        m_format->setCurrentIndex(f);
    else if (m_format->count() > 0 && !m_format->isEnabled())
        m_format->setCurrentIndex(0);
    m_start->setCurrentIndex(std::clamp(m_item->startOn, 0, 2));
}

bool CRptPageItem::ShowDefaults()
{
    m_heading->setText(DefaultHeading(*m_item));
    m_short->clear();
    const CQkBookItem fresh(nullptr, m_item->Kind(), 0);
    const int f = m_format->findData(fresh.headingFormat);
    if (f >= 0)
        m_format->setCurrentIndex(f);
    m_start->setCurrentIndex(0);
    return true;
}

QString CRptPageItem::Validate(const CRptSettings &) const
{
    const int start = m_start->currentIndex();
    if (start == 2 && !m_item->StartOnAllowed(2))
        return QStringLiteral("Same page start not allowed for this item");
    if (start == 1 && !m_item->StartOnAllowed(1))
        return QStringLiteral("Odd page start not allowed for this item");
    return QString();
}

QWidget *CRptPageItem::RefusedControl() const
{
    return m_start;
}

void CRptPageItem::Commit()
{
    const QString heading = m_heading->text().trimmed();
    if (!heading.isEmpty())
        m_item->heading = heading;
    m_item->shortHeading = m_short->text().trimmed();
    if (m_format->isEnabled() && m_format->currentIndex() >= 0)
        m_item->headingFormat = m_format->currentData().toInt();
    const int start = m_start->currentIndex();
    m_item->startOn = m_item->StartOnAllowed(start) ? start : 0;
}

namespace {

CRptPageFormat *BookFormatPage(const CRptOptsDlg &sheet)
{
    for (int i = 0; i < sheet.PageCount(); ++i)
        if (auto *format = qobject_cast<CRptPageFormat *>(sheet.Page(i)))
            return format;
    return nullptr;
}

}   // namespace

CRptOptsDlg *NewItemSettingsSheet(CQkBookItem &item, QWidget *parent)
{
    CRptOptsDlg *sheet = nullptr;
    if (item.Kind() == BookItemKind::Report) {
        CRptSettings options;
        const QString path = ItemFilePath(item);
        options.Load(path.isEmpty() || !QFile::exists(path) ? QString() : path);
        sheet = new CRptOptsDlg(parent, options, item.reportName, item.reportType, item.recordKind);
        // Fonts, heading styles, sources, layout, index and privacy are the
        // book's (every item's report takes them from Book Settings).
        sheet->KeepPagesOfUse(2);
    } else {
        // The book's own parts edit the book's options: the index item its
        // index and the index fonts, the bibliography its fonts; the others
        // only their item page.
        sheet = new CRptOptsDlg(parent, item.Book() ? item.Book()->options : CRptSettings(), item.heading);
        sheet->KeepPagesOfUse(item.Kind() == BookItemKind::Index          ? 3
                              : item.Kind() == BookItemKind::Bibliography ? 11
                                                                          : 4);
    }
    sheet->setWindowTitle(QStringLiteral("Item Settings"));
    auto *page = new CRptPageItem(sheet, &item);
    page->Show(sheet->Options());
    sheet->Tabs()->insertTab(0, page, page->Title());
    sheet->Tabs()->setCurrentIndex(0);
    sheet->setMinimumWidth(440);
    return sheet;
}

void TakeItemSettings(CQkBookItem &item, const CRptOptsDlg &sheet)
{
    if (item.Kind() == BookItemKind::Report) {
        const QString path = ItemFilePath(item);
        CRptSettings options = sheet.Options();
        if (!path.isEmpty())
            options.Save(path);
    } else if (CQkBook *book = item.Book();
               book && (item.Kind() == BookItemKind::Index || item.Kind() == BookItemKind::Bibliography)) {
        const CRptSettings &edited = sheet.Options();
        if (item.Kind() == BookItemKind::Index)
            book->options.CopyGroups(edited, CRptSettings::kGroupIndex, true);
        // The index heading and line styles.
        for (int style : {8, 9}) {
            book->options.fonts[style] = edited.fonts[style];
            book->options.fontColours[style] = edited.fontColours[style];
        }
    }
    if (CQkBook *book = item.Book()) {
        // The index and bibliography items changed the book's options.
        book->WriteBookData(item.Kind() == BookItemKind::Index || item.Kind() == BookItemKind::Bibliography);
        book->OnOptionsChanged();
    }
}

void CopyItemSettings(CQkBookItem &item, const CQkBookItem &from)
{
    const QString source = ItemFilePath(from);
    const QString target = ItemFilePath(item);
    if (source.isEmpty() || target.isEmpty() || source == target || !QFileInfo::exists(source))
        return;
    QFile::remove(target);
    QFile::copy(source, target);
    QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
}

CRptOptsDlg *NewBookSettingsSheet(CQkBook &book, QWidget *parent)
{
    auto *sheet = new CRptOptsDlg(parent, book.options, book.Name());
    sheet->KeepPagesOfUse(1);
    sheet->setWindowTitle(QStringLiteral("Book Settings"));
    // The book's own text styles (title page and contents) follow the
    // report's on the Format page.
    if (CRptPageFormat *format = BookFormatPage(*sheet)) {
        ColorRef colours[CQkBook::kStyleCount], defaultColours[CQkBook::kStyleCount] = {};
        LogFont defaults[CQkBook::kStyleCount];
        for (int i = 0; i < CQkBook::kStyleCount; ++i) {
            colours[i] = ColorRef(book.styleColours[i]);
            defaults[i] = CQkBook::DefaultStyleFont(i);
        }
        format->SetBookStyles(book.styleFonts, colours, defaults, defaultColours);
    }
    return sheet;
}

void TakeBookSettings(CQkBook &book, const CRptOptsDlg &sheet)
{
    book.options = sheet.Options();
    if (const CRptPageFormat *format = BookFormatPage(sheet); format && format->HasBookStyles()) {
        for (int i = 0; i < CQkBook::kStyleCount; ++i) {
            book.styleFonts[i] = format->BookStyleFont(i);
            book.styleColours[i] = quint32(format->BookStyleColour(i));
        }
    }
    // The bibliography item follows the options: shown sources with a
    // bibliography add one, either switched off removes it.
    const bool wanted = book.options.includeSources && book.options.includeBibliography;
    CQkBookItem *bibliography = book.FindItemOfKind(BookItemKind::Bibliography);
    if (wanted && !bibliography) {
        book.NewItem(BookItemKind::Bibliography);
        book.needsRegeneration = true;
    } else if (!wanted && bibliography) {
        bibliography->deleted = true;
        book.PurgeDeletedItems();
        book.needsRegeneration = true;
    }
    book.WriteBookData(true);
    book.OnOptionsChanged();
}
