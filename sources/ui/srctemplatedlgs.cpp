#include "sources/ui/srctemplatedlgs.h"

#include "core/startup.h"
#include "core/utpath.h"
#include "sources/srctemplates.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton *SdButton(QDialogButtonBox *box, QDialogButtonBox::StandardButton which, int id)
{
    QPushButton *b = box->button(which);
    b->setObjectName(QString::number(id));
    return b;
}

} // namespace

// ---------------------------------------------------------------------------
// Clone

CSrcTemplateCloneDlg::CSrcTemplateCloneDlg(QWidget *parent, CSrcTempCollDlg *browser, const QString &name,
                                           const QString &collection)
    : QDialog(parent), m_browser(browser)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Clone Source Template Definition"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please choose a name and collection for the cloned template"), this));
    auto *form = new QFormLayout;
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QString::number(kName));
    m_collection = new QComboBox(this);
    m_collection->setEditable(true);
    m_collection->setObjectName(QString::number(kCollection));
    if (browser) {
        QStringList names;
        for (const QString &n : browser->CollectionNames())
            if (!names.contains(n, Qt::CaseInsensitive))
                names << n;
        m_collection->addItems(names);
    }
    m_collection->setCurrentText(collection);
    form->addRow(QStringLiteral("Template Name:"), m_name);
    form->addRow(QStringLiteral("Collection:"), m_collection);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SdButton(buttons, QDialogButtonBox::Ok, 1);
    SdButton(buttons, QDialogButtonBox::Cancel, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_name->setFocus();
    if (!browser)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void CSrcTemplateCloneDlg::accept()
{
    const QString name = m_name->text().trimmed();
    const QString collection = m_collection->currentText().trimmed();
    auto refuse = [this](const QString &text) { UtCoreMessageBox(text, windowTitle(), kMbOk | kMbIconWarning, this); };
    if (name.isEmpty() || collection.isEmpty()) {
        refuse(QStringLiteral("Please supply both a template name and collection name"));
        return;
    }
    // The collection's name becomes a file name.
    QString error;
    if (!UtValidateFileName(collection, &error, false)) {
        refuse(error);
        return;
    }
    if (const CSrcTemplateCollection *existing = m_browser ? m_browser->FindCollection(collection) : nullptr) {
        if (!existing->custom) {
            refuse(QStringLiteral("You cannot modify a standard collection.  Please choose another collection name."));
            return;
        }
        if (existing->FindDefByName(name)) {
            refuse(QStringLiteral("There is already a template with this name in the specified collection.  "
                                  "Please modify either the template name or the collection."));
            return;
        }
    }
    m_chosenName = name;
    m_chosenCollection = collection;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Start

CSrcTemplateStartDlg::CSrcTemplateStartDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Getting Started with Source Templates"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("This project has no source templates yet.  Source templates describe the "
                                            "fields of a kind of source and build its title, footnotes and "
                                            "bibliography entry from them."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_yes = new QRadioButton(QStringLiteral("Yes please.  Add source templates from the \"Essentials\" collection."), this);
    m_yes->setObjectName(QString::number(kYes));
    m_yes->setChecked(true);
    auto *no = new QRadioButton(QStringLiteral("No thank you.  I will add source templates myself, as needed."), this);
    no->setObjectName(QString::number(kNo));
    layout->addWidget(m_yes);
    layout->addWidget(no);
    auto *link = new QLabel(QStringLiteral("<a href=\"help\">More about source templates</a>"), this);
    link->setObjectName(QString::number(kLink));
    connect(link, &QLabel::linkActivated, this, [] {
        if (GetSrcTemplateUiHost().showHelp)
            GetSrcTemplateUiHost().showHelp(QStringLiteral("gettingstartedwithsourcetemplates.html"));
    });
    layout->addWidget(link);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SdButton(buttons, QDialogButtonBox::Ok, 1);
    SdButton(buttons, QDialogButtonBox::Cancel, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CSrcTemplateStartDlg::AddEssentials() const
{
    return m_yes->isChecked();
}
