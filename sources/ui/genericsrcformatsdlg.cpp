#include "sources/ui/genericsrcformatsdlg.h"

#include "prefs/prefs.h"
#include "sources/ui/srctemplateui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using GsfField = CPrefsSrcFormat::Field;

struct GsfItem {
    GsfField field;
    int id;
    const char *text;
};

const GsfItem kGsfSourceItems[] = {
    {GsfField::Author, 1735, "Author"},
    {GsfField::Title, 1734, "Title"},
    {GsfField::ShortTitle, 1838, "Short Title"},
    {GsfField::ShortTitleAsFallback, 1837, "Short Title if No Title"},
    {GsfField::Publication, 1736, "Publication Information"},
    {GsfField::CustomId, 1599, "Custom Id"},
    {GsfField::TextFromSource, 1970, "Text from Source"},
    {GsfField::SourceNote, 1971, "Notes"},
};
const GsfItem kGsfCitationItems[] = {
    {GsfField::CitationPage, 1656, "Where within Source"},
    {GsfField::CitationDate, 1657, "Entry Date"},
    {GsfField::Assessment, 1658, "Assessment"},
    {GsfField::CitationText, 1659, "Text from Source"},
    {GsfField::CitationNote, 1660, "Notes"},
};
const GsfItem kGsfRepositoryItems[] = {
    {GsfField::Repository, 1666, "Include Repository Information"},
    {GsfField::RepositoryAddress, 1663, "Address"},
    {GsfField::Telephone, 1667, "Telephone Number"},
    {GsfField::Email, 1661, "Email Address"},
    {GsfField::Web, 1668, "Web Address"},
    {GsfField::CallNumber, 1662, "Repository Id for Source"},
    {GsfField::CallNumberMedium, 1665, "Media Type (book, fiche, etc)"},
    {GsfField::RepositoryNote, 1664, "Notes"},
};
const GsfItem kGsfCustomItem = {GsfField::Custom, 1733, "Customize"};

bool GsfIsCitation(GsfField field)
{
    for (const GsfItem &item : kGsfCitationItems)
        if (item.field == field)
            return true;
    return false;
}

} // namespace

int CGenericSrcFormatsDlg::CheckBoxId(CPrefsSrcFormat::Field field)
{
    for (const GsfItem &item : kGsfSourceItems)
        if (item.field == field)
            return item.id;
    for (const GsfItem &item : kGsfCitationItems)
        if (item.field == field)
            return item.id;
    for (const GsfItem &item : kGsfRepositoryItems)
        if (item.field == field)
            return item.id;
    return field == GsfField::Custom ? kGsfCustomItem.id : 0;
}

CGenericSrcFormatsDlg::CGenericSrcFormatsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Generic Source Formats"));
    auto *outer = new QVBoxLayout(this);
    // The layout follows what is shown: hiding the format box shortens the window.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("Format:"), this));
    m_format = new QComboBox(this);
    m_format->setObjectName(QString::number(kFormat));
    m_format->addItems({QStringLiteral("Footnote"), QStringLiteral("Short Footnote"), QStringLiteral("Bibliography")});
    formatRow->addWidget(m_format);
    formatRow->addStretch(1);
    outer->addLayout(formatRow);

    auto addBox = [this](QWidget *owner, const GsfItem &item) {
        auto *box = new QCheckBox(QString::fromUtf8(item.text), owner);
        box->setObjectName(QString::number(item.id));
        m_boxes[std::size_t(item.field)] = box;
        const GsfField field = item.field;
        connect(box, &QCheckBox::clicked, this, [this, field](bool checked) { OnBoxClicked(field, checked); });
        return box;
    };
    auto *groups = new QHBoxLayout;
    auto *source = new QGroupBox(QStringLiteral("Source Details"), this);
    auto *sourceLayout = new QVBoxLayout(source);
    for (const GsfItem &item : kGsfSourceItems)
        sourceLayout->addWidget(addBox(source, item));
    sourceLayout->addStretch(1);
    groups->addWidget(source);
    m_citation = new QGroupBox(QStringLiteral("Citation Details"), this);
    m_citation->setObjectName(QString::number(kCitationGroup));
    auto *citationLayout = new QVBoxLayout(m_citation);
    for (const GsfItem &item : kGsfCitationItems)
        citationLayout->addWidget(addBox(m_citation, item));
    citationLayout->addStretch(1);
    groups->addWidget(m_citation);
    auto *repository = new QGroupBox(QStringLiteral("Repository Details"), this);
    auto *repositoryLayout = new QVBoxLayout(repository);
    for (const GsfItem &item : kGsfRepositoryItems) {
        QCheckBox *box = addBox(repository, item);
        // The details indent under "Include Repository Information".
        if (item.field != GsfField::Repository) {
            auto *row = new QHBoxLayout;
            row->addSpacing(16);
            row->addWidget(box);
            repositoryLayout->addLayout(row);
        } else {
            repositoryLayout->addWidget(box);
        }
    }
    repositoryLayout->addStretch(1);
    groups->addWidget(repository);
    outer->addLayout(groups);

    auto *customRow = new QHBoxLayout;
    customRow->addWidget(addBox(this, kGsfCustomItem));
    customRow->addStretch(1);
    m_viewFormat = new QCheckBox(QStringLiteral("View Format"), this);
    m_viewFormat->setObjectName(QStringLiteral("ViewFormat"));
    customRow->addWidget(m_viewFormat);
    outer->addLayout(customRow);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QString::number(kText));
    m_text->setMinimumHeight(96);
    m_text->setTabChangesFocus(true);
    outer->addWidget(m_text);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(kOk));
    ok->setDefault(true);
    auto *restore = buttons->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
    restore->setObjectName(QString::number(kRestoreDefaults));
    auto *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(kCancel));
    auto *help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QString::number(kHelp));
    outer->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &CGenericSrcFormatsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(restore, &QPushButton::clicked, this, &CGenericSrcFormatsDlg::OnRestoreDefaults);
    connect(help, &QPushButton::clicked, this, [] {
        if (GetSrcTemplateUiHost().showHelp)
            GetSrcTemplateUiHost().showHelp(QStringLiteral("genericsourceformatsdialog.html"));
    });

    // Working copies of the three preference records, the footnote first.
    bool anyCustom = false;
    for (int i = 0; i < 3; ++i) {
        if (const CPrefsSrcFormat *stored = CPrefs::GetGenericSourceFormatRecord(i))
            m_formats[std::size_t(i)] = *stored;
        anyCustom = anyCustom || m_formats[std::size_t(i)].Flag(GsfField::Custom);
    }
    m_current = 0;
    LoadControls();
    ShowFormat();
    m_viewFormat->setChecked(anyCustom);
    SetFullLayout(anyCustom);
    UpdateStates();

    connect(m_format, &QComboBox::currentIndexChanged, this, &CGenericSrcFormatsDlg::OnFormatChanged);
    connect(m_viewFormat, &QCheckBox::toggled, this, [this](bool on) { SetFullLayout(on); });
}

QCheckBox *CGenericSrcFormatsDlg::Box(CPrefsSrcFormat::Field field) const
{
    return m_boxes[std::size_t(field)];
}

bool CGenericSrcFormatsDlg::FullLayout() const
{
    return !m_text->isHidden();
}

void CGenericSrcFormatsDlg::LoadControls()
{
    m_loading = true;
    const CPrefsSrcFormat &format = m_formats[std::size_t(m_current)];
    const bool bibliography = m_current == CPrefsSrcFormat::Bibliography;
    for (int f = CPrefsSrcFormat::Author; f <= CPrefsSrcFormat::Custom; ++f) {
        const auto field = GsfField(f);
        Box(field)->setChecked(format.Flag(field) && !(bibliography && GsfIsCitation(field)));
    }
    m_text->setPlainText(format.formatText);
    m_loading = false;
}

void CGenericSrcFormatsDlg::SaveControls()
{
    CPrefsSrcFormat &format = m_formats[std::size_t(m_current)];
    const bool bibliography = m_current == CPrefsSrcFormat::Bibliography;
    for (int f = CPrefsSrcFormat::Author; f <= CPrefsSrcFormat::Custom; ++f) {
        const auto field = GsfField(f);
        format.SetFlag(field, Box(field)->isChecked() && !(bibliography && GsfIsCitation(field)));
    }
    format.formatText = m_text->toPlainText();
}

void CGenericSrcFormatsDlg::ShowFormat()
{
    SaveControls();
    CPrefsSrcFormat &format = m_formats[std::size_t(m_current)];
    if (format.Flag(GsfField::Custom))
        return;   // the box's text is the custom format
    format.formatText = format.BuildFormat(m_current == CPrefsSrcFormat::Bibliography);
    m_text->setPlainText(format.formatText);
}

void CGenericSrcFormatsDlg::UpdateStates()
{
    const bool custom = Box(GsfField::Custom)->isChecked();
    for (const GsfItem &item : kGsfSourceItems)
        Box(item.field)->setEnabled(!custom);
    const bool citation = !custom && m_current != CPrefsSrcFormat::Bibliography;
    m_citation->setEnabled(citation);
    for (const GsfItem &item : kGsfCitationItems)
        Box(item.field)->setEnabled(citation);
    Box(GsfField::Repository)->setEnabled(!custom);
    const bool repository = !custom && Box(GsfField::Repository)->isChecked();
    for (const GsfItem &item : kGsfRepositoryItems)
        if (item.field != GsfField::Repository)
            Box(item.field)->setEnabled(repository);
    Box(GsfField::Custom)->setEnabled(true);
    m_text->setReadOnly(!custom);
}

void CGenericSrcFormatsDlg::SetFullLayout(bool full)
{
    m_text->setVisible(full);
}

void CGenericSrcFormatsDlg::OnBoxClicked(CPrefsSrcFormat::Field field, bool checked)
{
    if (m_loading)
        return;
    switch (field) {
    case GsfField::Title:
        if (!checked)
            Box(GsfField::ShortTitleAsFallback)->setChecked(false);
        break;
    case GsfField::ShortTitle:
        if (checked)
            Box(GsfField::ShortTitleAsFallback)->setChecked(false);
        break;
    case GsfField::ShortTitleAsFallback:
        if (checked) {
            Box(GsfField::Title)->setChecked(true);
            Box(GsfField::ShortTitle)->setChecked(false);
        }
        break;
    case GsfField::Custom:
        // The last built text stays as the start of the custom one; without
        // Customize the flags build the format again over it.
        ShowFormat();
        UpdateStates();
        if (checked && !m_viewFormat->isChecked())
            m_viewFormat->setChecked(true);
        return;
    default:
        break;
    }
    UpdateStates();
    ShowFormat();
}

void CGenericSrcFormatsDlg::OnFormatChanged(int index)
{
    if (index < 0 || index > 2 || index == m_current)
        return;
    SaveControls();
    m_current = index;
    LoadControls();
    ShowFormat();
    UpdateStates();
}

void CGenericSrcFormatsDlg::OnRestoreDefaults()
{
    m_formats[std::size_t(m_current)].SetDefaults(m_current);
    LoadControls();
    ShowFormat();
    UpdateStates();
}

void CGenericSrcFormatsDlg::accept()
{
    SaveControls();
    for (int i = 0; i < 3; ++i) {
        CPrefsSrcFormat &format = m_formats[std::size_t(i)];
        // A built format keeps its text as the cache the citations read.
        if (!format.Flag(GsfField::Custom))
            format.formatText = format.BuildFormat(i == CPrefsSrcFormat::Bibliography);
        if (CPrefsSrcFormat *stored = CPrefs::GetGenericSourceFormatRecord(i))
            *stored = format;
    }
    CPrefs::Save();
    QDialog::accept();
}
