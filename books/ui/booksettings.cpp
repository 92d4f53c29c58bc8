#include "books/ui/booksettings.h"

#include "report/ui/rptoptspages.h"

#include "books/bookmodel.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/ui/rptpagedlgs.h"
#include "model/tree/recordids.h"
#include "ui/colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The heading formats in the order the Format list offers them, each with
// the value the item stores.
const struct
{
    int format;
    const char *text;
} kFormats[] = {{BookHeading::Chapter, "Chapter"},
                {BookHeading::Level1, "Heading Level 1"},
                {BookHeading::Level2, "Heading Level 2"},
                {BookHeading::Level3, "Heading Level 3"},
                {BookHeading::Title, "Title"},
                {BookHeading::Contents, "Table of Contents"},
                {BookHeading::Bibliography, "Bibliography"},
                {BookHeading::Index, "Index"},
                {BookHeading::None, "No heading"}};
const char *const kStarts[] = {"New Page", "Odd Page", "Same Page"};

QString ItemFilePath(const CQkBookItem &item)
{
    return item.Book() && !item.fileName.isEmpty() ? item.Book()->Folder() + u'/' + item.fileName : QString();
}

}   // namespace

CRptPageItem::CRptPageItem(QWidget *parent, CQkBookItem *item) : CRptPage(parent, -1, QStringLiteral("Item")), m_item(item)
{
    // Only a report item's texts name records (its first subject; How
    // Related's first person).
    m_recordKind = item->RecordKind();
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_kindName = new QLabel(item->KindName(), this);
    m_kindName->setObjectName(QStringLiteral("2048"));
    m_heading = new QLineEdit(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_short = new QLineEdit(this);
    m_short->setObjectName(QStringLiteral("shortheading"));
    m_insertHeading = new QPushButton(QStringLiteral("<< Insert Data Ref"), this);
    m_insertHeading->setObjectName(QStringLiteral("1702"));
    m_insertShort = new QPushButton(QStringLiteral("<< Insert Data Ref"), this);
    m_insertShort->setObjectName(QStringLiteral("1703"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("format"));
    m_start = new QComboBox(this);
    m_start->setObjectName(QStringLiteral("starton"));
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Type:"), nullptr), 0, 0);
    grid->addWidget(m_kindName, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("&Heading:"), m_heading), 1, 0);
    grid->addWidget(m_heading, 1, 1);
    grid->addWidget(m_insertHeading, 1, 2);
    grid->addWidget(label(QStringLiteral("&Short Heading:"), m_short), 2, 0);
    grid->addWidget(m_short, 2, 1);
    grid->addWidget(m_insertShort, 2, 2);
    grid->addWidget(label(QStringLiteral("&Format:"), m_format), 3, 0);
    grid->addWidget(m_format, 3, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("S&tart on:"), m_start), 4, 0);
    grid->addWidget(m_start, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    m_showExpressions = new QCheckBox(QStringLiteral("Show E&xpressions"), this);
    m_showExpressions->setObjectName(QStringLiteral("1734"));
    m_showExpressions->setEnabled(m_recordKind >= 0);
    layout->addWidget(m_showExpressions);
    m_insertHeading->hide();
    m_insertShort->hide();

    // Only the formats the kind allows (title, contents, index and
    // bibliography items have one each, their own).
    const int allowed = item->AllowedHeadingFormats();
    for (const auto &f : kFormats)
        if (allowed & (1 << f.format))
            m_format->addItem(QString::fromLatin1(f.text), f.format);
    m_format->setEnabled(m_format->count() > 1);
    for (int s = 0; s < 3; ++s)
        m_start->addItem(QString::fromLatin1(kStarts[s]), s);

    connect(m_heading, &QLineEdit::textEdited, this, [this] {
        m_headingEdited = true;
        UpdateColours();
    });
    connect(m_short, &QLineEdit::textEdited, this, [this] {
        m_shortEdited = true;
        UpdateColours();
    });
    connect(m_showExpressions, &QCheckBox::toggled, this, [this](bool on) { SetShowExpressions(on); });
    connect(m_insertHeading, &QPushButton::clicked, this, [this] { InsertDataRef(m_heading); });
    connect(m_insertShort, &QPushButton::clicked, this, [this] { InsertDataRef(m_short); });
}

CDataNode *CRptPageItem::SubjectRecord() const
{
    if (m_recordKind < 0 || m_item->subjectIds.isEmpty())
        return nullptr;
    return FindRecordById(m_item->recordKind, m_item->subjectIds.first());
}

QString CRptPageItem::ExpandText(const CTemplateString &text) const
{
    // A How Related item expands for its two persons, as the book does.
    if (m_item->reportType == CQkBookItem::kHowRelatedReportType)
        return m_item->ExpandText(text.Text());
    if (m_recordKind < 0)
        return text.Text();
    CDataNode *record = SubjectRecord();
    return record ? text.Expand(record) : text.Text();
}

void CRptPageItem::ShowTexts()
{
    m_heading->setText(m_showExpressions->isChecked() ? m_headingTpl.Text() : ExpandText(m_headingTpl));
    m_short->setText(m_showExpressions->isChecked() ? m_shortTpl.Text() : ExpandText(m_shortTpl));
    m_shownHeading = m_heading->text();
    m_shownShort = m_short->text();
    m_headingEdited = m_shortEdited = false;
    UpdateColours();
}

void CRptPageItem::TakeEditedTexts()
{
    // A field counts as edited once typed in, or when its text is no longer
    // the one shown.
    if (m_headingEdited || m_heading->text() != m_shownHeading)
        m_headingTpl.SetText(m_heading->text().trimmed());
    if (m_shortEdited || m_short->text() != m_shownShort)
        m_shortTpl.SetText(m_short->text().trimmed());
}

void CRptPageItem::SetShowExpressions(bool on)
{
    TakeEditedTexts();
    m_insertHeading->setVisible(on && m_recordKind >= 0);
    m_insertShort->setVisible(on && m_recordKind >= 0);
    ShowTexts();
}

bool CRptPageItem::ShowsGenerated(const QLineEdit *field) const
{
    const bool edited = field == m_heading ? m_headingEdited : m_shortEdited;
    const CTemplateString &tpl = field == m_heading ? m_headingTpl : m_shortTpl;
    return !m_showExpressions->isChecked() && !edited && tpl.HasTemplate();
}

void CRptPageItem::UpdateColours()
{
    for (QLineEdit *field : {m_heading, m_short}) {
        QPalette palette = this->palette();
        if (ShowsGenerated(field)) {
            // Expanded text in the program's colour for generated values.
            palette.setColor(QPalette::Base, Col_QColor(76));
        }
        field->setPalette(palette);
    }
}

void CRptPageItem::InsertDataRef(QLineEdit *field)
{
    if (!m_showExpressions->isChecked() || m_recordKind < 0)
        return;
    // A How Related item's texts may name the second person.
    const int context = m_item->reportType == 12 ? 4 : 0;
    const QString text = RptChooseDataRef(this, RptRecordKindMask(m_recordKind), context);
    if (text.isEmpty())
        return;
    field->insert(text);
    if (field == m_heading)
        m_headingEdited = true;
    else
        m_shortEdited = true;
    field->setFocus();
    UpdateColours();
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
    m_headingTpl.SetText(m_item->heading);
    m_shortTpl.SetText(m_item->shortHeading);
    ShowTexts();
    const int f = m_format->findData(m_item->headingFormat);
    if (f >= 0)
        m_format->setCurrentIndex(f);
    else if (m_format->count() > 0 && !m_format->isEnabled())
        m_format->setCurrentIndex(0);
    m_start->setCurrentIndex(std::clamp(m_item->startOn, 0, 2));
    // The heading field takes the focus with the caret at its start.
    m_heading->setFocus();
    m_heading->setCursorPosition(0);
}

bool CRptPageItem::ShowDefaults()
{
    m_headingTpl.SetText(DefaultHeading(*m_item));
    m_shortTpl.SetText(QString());
    {
        const QSignalBlocker block(m_showExpressions);
        m_showExpressions->setChecked(false);
    }
    m_insertHeading->hide();
    m_insertShort->hide();
    ShowTexts();
    // The heading format and the start stay as chosen.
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
    TakeEditedTexts();
    const QString heading = m_headingTpl.Text().trimmed();
    if (!heading.isEmpty())
        m_item->heading = heading;
    m_item->shortHeading = m_shortTpl.Text().trimmed();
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

std::unique_ptr<CNewReport> OpenItemReportForSettings(CQkBookItem &item)
{
    if (item.Kind() != BookItemKind::Report || item.reportType != 14)
        return nullptr;
    // Opened as generation opens it (the item's subject text and its book),
    // without asking for subjects.
    QString error;
    std::unique_ptr<CNewReport> report(OpenReport(item.reportName, item.location, error, 0, item.parameter, &item));
    if (!report || !report->GetPlugin())
        return nullptr;
    const QString path = ItemFilePath(item);
    if (!path.isEmpty() && QFile::exists(path))
        report->options.Load(path);
    return report;
}

CRptOptsDlg *NewItemSettingsSheet(CQkBookItem &item, QWidget *parent, CNewReport *report)
{
    CRptOptsDlg *sheet = nullptr;
    if (item.Kind() == BookItemKind::Report) {
        CRptSettings options;
        const QString path = ItemFilePath(item);
        options.Load(path.isEmpty() || !QFile::exists(path) ? QString() : path);
        // A plugin report's pages come from its script.
        CRptPluginLink *plugin = report ? report->GetPlugin() : nullptr;
        sheet = new CRptOptsDlg(parent, options, item.reportName, item.reportType, item.recordKind, plugin);
        if (plugin)
            sheet->SetReport(report);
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
    sheet->InsertPage(0, page);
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
