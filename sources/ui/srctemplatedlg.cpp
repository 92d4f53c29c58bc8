#include "sources/ui/srctemplatedlg.h"

#include "core/startup.h"
#include "prefs/prefswndlayoutkeeper.h"
#include "sources/templatecheck.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"
#include "sources/ui/srctreerows.h"
#include "ui/clipformats.h"
#include "ui/colbox.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

// The editor's window-layout record.
constexpr int kEditorLayoutKind = 14;

const char *const kEdTypeNames[] = {"Text", "Name", "Date", "Place", "Address", "Repository", "Enum", "URL"};

// The style tags of the "<< Add" menus.
const struct
{
    const char *label, *tag;
} kEdStyles[] = {{"Italics on", "<i>"},   {"Italics off", "</i>"},   {"Bold on", "<b>"},  {"Bold off", "</b>"},
                 {"Underline on", "<u>"}, {"Underline off", "</u>"}, {"Caps on", "<caps>"}, {"Caps off", "</caps>"}};

void EdAppendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        char pair[2];
        qToLittleEndian<quint16>(c.unicode(), pair);
        out.append(pair, 2);
    }
    out.append(2, '\0');
}

bool EdReadText(const QByteArray &in, qsizetype &pos, QString *text)
{
    text->clear();
    for (;;) {
        if (pos + 2 > in.size())
            return false;
        const quint16 c = qFromLittleEndian<quint16>(in.constData() + pos);
        pos += 2;
        if (c == 0)
            return true;
        text->append(QChar(c));
    }
}

QPushButton *EdButton(QWidget *parent, int id, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    return b;
}

} // namespace

// ---------------------------------------------------------------------------
// Clipboard form

QByteArray EncodeTemplateFields(const std::vector<const CSrcTemplateDefField *> &fields)
{
    QByteArray out;
    char number[4];
    qToLittleEndian<quint32>(quint32(fields.size()), number);
    out.append(number, 4);
    for (const CSrcTemplateDefField *f : fields) {
        EdAppendText(out, f->name);
        EdAppendText(out, f->code);
        EdAppendText(out, f->prompt);
        EdAppendText(out, f->description);
        qToLittleEndian<qint32>(qint32(f->type), number);
        out.append(number, 4);
        out.append(char(f->citation ? 1 : 0));
    }
    return out;
}

std::vector<std::unique_ptr<CSrcTemplateDefField>> DecodeTemplateFields(const QByteArray &bytes)
{
    std::vector<std::unique_ptr<CSrcTemplateDefField>> out;
    if (bytes.size() < 4)
        return out;
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData());
    qsizetype pos = 4;
    for (quint32 i = 0; i < count; ++i) {
        auto f = std::make_unique<CSrcTemplateDefField>();
        if (!EdReadText(bytes, pos, &f->name) || !EdReadText(bytes, pos, &f->code) || !EdReadText(bytes, pos, &f->prompt)
            || !EdReadText(bytes, pos, &f->description) || pos + 5 > bytes.size())
            return {};
        f->type = qFromLittleEndian<qint32>(bytes.constData() + pos);
        f->citation = bytes.at(pos + 4) != 0;
        pos += 5;
        out.push_back(std::move(f));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Field dialog

CSrcTemplateFieldDlg::CSrcTemplateFieldDlg(QWidget *parent, CSrcTemplateDef *def, bool editable,
                                           CSrcTemplateDefField *field)
    : QDialog(parent), m_def(def), m_field(field), m_editable(editable)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(field ? QStringLiteral("Source Template Field Definition")
                         : QStringLiteral("Create Source Template Field Definition"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(kName));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QString::number(kCode));
    m_code->setReadOnly(true);
    m_type = new QComboBox(this);
    m_type->setObjectName(QString::number(kType));
    for (const char *t : kEdTypeNames)
        m_type->addItem(QLatin1String(t));
    m_prompt = new QLineEdit(this);
    m_prompt->setObjectName(QString::number(kPrompt));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QString::number(kDescription));
    // A prompt or description is a short sentence: the fields have room for
    // one at any text size, whichever field the dialog opens on.
    m_description->setMinimumWidth(m_description->fontMetrics().averageCharWidth() * 40);
    m_citation = new QCheckBox(QStringLiteral("Citation-specific"), this);
    m_citation->setObjectName(QString::number(kCitation));
    form->addRow(QStringLiteral("Field Name:"), m_name);
    form->addRow(QStringLiteral("Code:"), m_code);
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Prompt:"), m_prompt);
    form->addRow(QStringLiteral("Description:"), m_description);
    form->addRow(QString(), m_citation);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = EdButton(this, 1, field ? QStringLiteral("OK") : QStringLiteral("Create"));
    QPushButton *cancel = EdButton(this, 2, QStringLiteral("Cancel"));
    QPushButton *help = EdButton(this, 57670, QStringLiteral("Help"));
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        if (GetSrcTemplateUiHost().showHelp)
            GetSrcTemplateUiHost().showHelp(QStringLiteral("sourcetemplatefielddefinitiondialog.html"));
    });
    layout->addWidget(buttons);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString code = MakeFieldCode(text.trimmed());
        m_code->setText(code.isEmpty() ? QString() : u'{' + code + u'}');
    });
    if (field) {
        m_name->setText(field->name);
        m_type->setCurrentIndex(field->type >= 1 && field->type <= 7 ? field->type : 0);
        m_prompt->setText(field->prompt);
        m_description->setText(field->description);
        m_citation->setChecked(field->citation);
    }
    if (!editable) {
        for (QLineEdit *e : {m_name, m_prompt, m_description})
            e->setReadOnly(true);
        m_type->setEnabled(false);
        m_citation->setEnabled(false);
        ok->setText(QStringLiteral("Close"));
        cancel->hide();
    }
    m_name->setFocus();
}

void CSrcTemplateFieldDlg::accept()
{
    if (!m_editable) {
        QDialog::reject();
        return;
    }
    const QString name = m_name->text().trimmed();
    const QString prompt = m_prompt->text().trimmed();
    const QString description = m_description->text().trimmed();
    const QString code = MakeFieldCode(name);
    const int type = m_type->currentIndex();
    auto refuse = [this](const QString &text) {
        UtCoreMessageBox(text, windowTitle(), kMbOk | kMbIconWarning, this);
        m_name->setFocus();
    };
    const CSrcTemplateDefField *sameName = m_def ? m_def->FindFieldByName(name) : nullptr;
    const CSrcTemplateDefField *sameCode = m_def ? m_def->FindFieldByCode(code) : nullptr;
    if (name.isEmpty())
        return refuse(QStringLiteral("Missing field name"));
    if (sameName && sameName != m_field)
        return refuse(QStringLiteral("Field names must be unique within their source template."));
    if (code.isEmpty())
        return refuse(QStringLiteral("The specified name is not a valid field name.  It should consist mainly of "
                                     "letters (and optionally numbers)."));
    if (sameCode && sameCode != m_field)
        return refuse(QStringLiteral("The generated code is already in use within this source template.  Please "
                                     "change the field name so that the associated code is unique within this "
                                     "source template."));
    if (type == SrtFieldKind::Enum && prompt.isEmpty())
        return refuse(QStringLiteral("You must supply a prompt value if the field type is 'enum'.  The values in the "
                                     "prompt list, separated by a vertical bar, will be used as the values in the "
                                     "dropdown list for fields of this type.  See Help for more details."));
    CSrcTemplateDefField *target = m_field;
    if (!target) {
        m_newField = std::make_unique<CSrcTemplateDefField>();
        target = m_newField.get();
    }
    target->name = name;
    target->code = code;
    target->prompt = prompt;
    target->description = description;
    target->citation = m_citation->isChecked();
    target->type = type;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Editor

CSrcTemplateDlg::CSrcTemplateDlg(QWidget *parent, CSrcTemplateDef *def, CSrcTempCollDlg *browser, bool editable)
    : QDialog(parent), m_browser(browser), m_def(def), m_editable(editable || !def)
{
    setObjectName(QString::number(kTemplateId));
    setSizeGripEnabled(true);
    auto *outer = new QHBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid, 1);
    int row = 0;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(kName));
    grid->addWidget(new QLabel(QStringLiteral("Template Name:"), this), row, 0);
    grid->addWidget(m_name, row++, 1, 1, 2);
    auto combo = [this](int id) {
        auto *c = new QComboBox(this);
        c->setEditable(true);
        c->setObjectName(QString::number(id));
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    m_collection = combo(kCollection);
    m_category = combo(kCategory);
    m_subcategory = combo(kSubcategory);
    grid->addWidget(new QLabel(QStringLiteral("Collection:"), this), row, 0);
    grid->addWidget(m_collection, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Category:"), this), row, 0);
    grid->addWidget(m_category, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Subcategory:"), this), row, 0);
    grid->addWidget(m_subcategory, row++, 1, 1, 2);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QString::number(kDescription));
    m_description->setFixedHeight(48);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), this), row, 0);
    grid->addWidget(m_description, row++, 1, 1, 2);
    const struct
    {
        const char *label;
        int box, add;
    } formats[] = {{"Record Title Format:", kTitle, kAddTitle},
                   {"Bibliography Format:", kBibliography, kAddBibliography},
                   {"Footnote Format:", kFootnote, kAddFootnote},
                   {"Short Footnote Format:", kShortFootnote, kAddShortFootnote}};
    for (int i = 0; i < 4; ++i) {
        m_formats[i] = new QPlainTextEdit(this);
        m_formats[i]->setObjectName(QString::number(formats[i].box));
        m_formats[i]->setFixedHeight(44);
        m_addButtons[i] = EdButton(this, formats[i].add, QStringLiteral("<< Add"));
        grid->addWidget(new QLabel(QLatin1String(formats[i].label), this), row, 0);
        grid->addWidget(m_formats[i], row, 1);
        grid->addWidget(m_addButtons[i], row++, 2, Qt::AlignTop);
        const int formatId = formats[i].box;
        connect(m_addButtons[i], &QPushButton::clicked, this, [this, formatId, i] {
            QMenu menu(this);
            QMenu *fields = menu.addMenu(QStringLiteral("Add Field Code"));
            QMenu *styles = formatId == kTitle ? nullptr : menu.addMenu(QStringLiteral("Add Style"));
            const QList<QPair<QString, bool>> entries = AddMenuEntries(formatId);
            const int fieldEntries = qMax(1, m_work.FieldCount());
            for (int e = 0; e < entries.size(); ++e) {
                QMenu *into = e < fieldEntries ? fields : styles;
                QAction *a = into->addAction(entries[e].first);
                a->setEnabled(entries[e].second);
                a->setData(e);
            }
            if (QAction *chosen = menu.exec(m_addButtons[i]->mapToGlobal(QPoint(0, m_addButtons[i]->height()))))
                InsertFromAddMenu(formatId, chosen->data().toInt());
        });
        connect(m_formats[i], &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading)
                MarkModified();
        });
    }
    m_fields = new CColBox;
    m_fields->Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleFullRowSelect, true, Rect(0, 0, 520, 150), this,
                     kFieldList, this);
    m_fields->setObjectName(QString::number(kFieldList));
    m_fields->SetFont(font(), false);
    m_fields->Tree()->emptyText = QStringLiteral("No Fields");
    // Prompts and descriptions are short sentences: they get the room a
    // "Yes" in Citation does not need.
    const int edges[] = {95, 195, 275, 435, 585, -1};
    m_fields->SetColumns(QStringLiteral("Field\tCode\tType\tPrompt\tDescription\tCitation"), 0, 6, edges);
    m_fields->Tree()->viewport()->installEventFilter(this);
    auto *toolRow = new QHBoxLayout;
    const struct
    {
        int id;
        const char *text;
        std::function<void()> run;
    } tools[] = {{kAddField, "Add Field", [this] { OnAddField(); }},
                 {kEditField, "Edit", [this] { OnEditField(); }},
                 {kCopy, "Copy", [this] { OnCopyFields(); }},
                 {kPaste, "Paste", [this] { OnPasteFields(); }},
                 {kDeleteField, "Delete", [this] { OnDeleteFields(); }},
                 {kMoveUp, "Move Up", [this] { OnMoveFields(true); }},
                 {kMoveDown, "Move Down", [this] { OnMoveFields(false); }}};
    for (const auto &t : tools) {
        QPushButton *b = EdButton(this, t.id, QLatin1String(t.text));
        connect(b, &QPushButton::clicked, this, t.run);
        toolRow->addWidget(b);
    }
    toolRow->addStretch(1);
    grid->addLayout(toolRow, row++, 0, 1, 3);
    grid->addWidget(m_fields, row++, 0, 1, 3);
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(1, 1);

    auto *side = new QVBoxLayout;
    m_save = EdButton(this, kSave, QStringLiteral("Save"));
    m_previous = EdButton(this, kPrevious, QStringLiteral("Previous"));
    m_next = EdButton(this, kNext, QStringLiteral("Next"));
    m_close = EdButton(this, kClose, QStringLiteral("Close"));
    QPushButton *help = EdButton(this, kHelp, QStringLiteral("Help"));
    for (QPushButton *b : {m_save, m_previous, m_next, m_close, help})
        side->addWidget(b);
    side->addStretch(1);
    outer->addLayout(side);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_editable) {
            QDialog::reject();
            return;
        }
        if (Save(false) && !m_def)
            QDialog::accept();
    });
    connect(m_close, &QPushButton::clicked, this, &CSrcTemplateDlg::reject);
    connect(m_next, &QPushButton::clicked, this, [this] { OnNextPrevious(true); });
    connect(m_previous, &QPushButton::clicked, this, [this] { OnNextPrevious(false); });
    connect(help, &QPushButton::clicked, this, [] {
        if (GetSrcTemplateUiHost().showHelp)
            GetSrcTemplateUiHost().showHelp(QStringLiteral("sourcetemplatedefinitiondialog.html"));
    });
    for (QLineEdit *e : {m_name})
        connect(e, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            MarkModified();
    });
    connect(m_collection, &QComboBox::currentTextChanged, this, [this] {
        if (m_loading)
            return;
        MarkModified();
        if (m_collection->currentText().trimmed().compare(m_lastCollection, Qt::CaseInsensitive) != 0)
            FillCategoryLists();
    });
    connect(m_category, &QComboBox::editTextChanged, this, [this] {
        if (!m_loading)
            MarkModified();
    });
    connect(m_subcategory, &QComboBox::editTextChanged, this, [this] {
        if (!m_loading)
            MarkModified();
    });

    if (browser)
        m_collection->addItems(browser->CollectionNames());
    if (def) {
        m_work.CopyFrom(*def);
        m_collection->setCurrentText(def->GetCollectionName());
    } else {
        setWindowTitle(QStringLiteral("Create Source Template Definition"));
        m_save->setText(QStringLiteral("Create"));
        m_close->setText(QStringLiteral("Cancel"));
        m_collection->setCurrentText(QString());
    }
    LoadControls();
    ApplyEditable();
    resize(760, 640);
    // Its place and size are remembered with the preferences.
    new CPrefsWndLayoutKeeper(this, kEditorLayoutKind, 0);
    m_name->setFocus();
    m_name->setCursorPosition(0);
    if (!browser)
        QTimer::singleShot(0, this, &QDialog::reject);
}

CSrcTemplateDlg::~CSrcTemplateDlg()
{
    delete m_fields;
    m_fields = nullptr;
}

QPlainTextEdit *CSrcTemplateDlg::FormatBox(int formatId) const
{
    switch (formatId) {
    case kTitle: return m_formats[0];
    case kBibliography: return m_formats[1];
    case kFootnote: return m_formats[2];
    case kShortFootnote: return m_formats[3];
    default: return nullptr;
    }
}

void CSrcTemplateDlg::LoadControls()
{
    m_loading = true;
    m_name->setText(m_work.name);
    m_description->setPlainText(m_work.description);
    m_formats[0]->setPlainText(m_work.title);
    m_formats[1]->setPlainText(m_work.bibliography);
    m_formats[2]->setPlainText(m_work.footnote);
    m_formats[3]->setPlainText(m_work.shortFootnote);
    FillCategoryLists();
    m_category->setCurrentText(m_work.category);
    m_subcategory->setCurrentText(m_work.subcategory);
    FillFieldList();
    m_loadedName = m_work.name;
    m_modified = false;
    m_loading = false;
    UpdateButtons();
}

void CSrcTemplateDlg::ReadControls()
{
    m_work.name = m_name->text().trimmed();
    m_work.category = m_category->currentText().trimmed();
    m_work.subcategory = m_subcategory->currentText().trimmed();
    m_work.description = m_description->toPlainText().trimmed();
    m_work.title = m_formats[0]->toPlainText().trimmed();
    m_work.bibliography = m_formats[1]->toPlainText().trimmed();
    m_work.footnote = m_formats[2]->toPlainText().trimmed();
    m_work.shortFootnote = m_formats[3]->toPlainText().trimmed();
}

void CSrcTemplateDlg::FillCategoryLists()
{
    const bool loading = m_loading;
    m_loading = true;
    const QString category = m_category->currentText();
    const QString subcategory = m_subcategory->currentText();
    m_lastCollection = m_collection->currentText().trimmed();
    QStringList categories, subcategories;
    if (const CSrcTemplateCollection *c = m_browser ? m_browser->FindCollection(m_lastCollection) : nullptr) {
        for (int i = 0; i < c->DefCount(); ++i) {
            if (!c->Def(i)->category.isEmpty() && !categories.contains(c->Def(i)->category, Qt::CaseInsensitive))
                categories << c->Def(i)->category;
            if (!c->Def(i)->subcategory.isEmpty() && !subcategories.contains(c->Def(i)->subcategory, Qt::CaseInsensitive))
                subcategories << c->Def(i)->subcategory;
        }
    }
    categories.sort(Qt::CaseInsensitive);
    subcategories.sort(Qt::CaseInsensitive);
    m_category->clear();
    m_category->addItems(categories);
    m_category->setCurrentText(category);
    m_subcategory->clear();
    m_subcategory->addItems(subcategories);
    m_subcategory->setCurrentText(subcategory);
    m_loading = loading;
}

void CSrcTemplateDlg::ApplyEditable()
{
    for (QPlainTextEdit *e : m_formats)
        e->setReadOnly(!m_editable);
    m_description->setReadOnly(!m_editable);
    m_name->setReadOnly(!m_editable);
    for (QComboBox *c : {m_collection, m_category, m_subcategory})
        c->setEnabled(m_editable);
    for (QPushButton *b : m_addButtons)
        b->setEnabled(m_editable);
    if (m_def)
        setWindowTitle(QStringLiteral("Source Template Definition Editor")
                       + (m_editable ? QStringLiteral(" (Custom/Editable)") : QStringLiteral(" (Standard/Read Only)")));
    m_save->setEnabled(m_editable);
    UpdateButtons();
}

QString CSrcTemplateDlg::FieldRowText(const CSrcTemplateDefField *f) const
{
    const QString type = f->type >= 0 && f->type < 8 ? QLatin1String(kEdTypeNames[f->type]) : QStringLiteral("(unknown)");
    return QStringList{f->name, u'{' + f->code + u'}', type, f->prompt, QString(f->description).replace(u'\t', u' '),
                       f->citation ? QStringLiteral("Yes") : QString()}
        .join(u'\t');
}

void CSrcTemplateDlg::FillFieldList()
{
    CTreeBox *tree = m_fields->Tree();
    tree->DeleteAllItems();
    for (int i = 0; i < m_work.FieldCount(); ++i)
        tree->InsertItem(nullptr, 1, 0, false, FieldRowText(m_work.Field(i)), 0, 0, quintptr(m_work.Field(i)), 0, true);
    tree->Refresh();
    FitFieldColumns();
}

void CSrcTemplateDlg::FitFieldColumns()
{
    CColumnHeader *header = m_fields ? m_fields->Header() : nullptr;
    if (!header || header->GetColumnCount() != 6)
        return;
    enum { kPromptColumn = 3, kDescriptionColumn = 4 };
    CTreeBox *tree = m_fields->Tree();
    const QFontMetrics fm(tree->font());
    const QFontMetrics hm(header->font());
    const int pad = 2 * header->AverageCharWidth();
    int wanted[6] = {};
    int heading[6] = {};
    for (int i = 0; i < 6; ++i) {
        heading[i] = hm.horizontalAdvance(header->GetColumn(i)->text) + pad;
        wanted[i] = heading[i];
    }
    for (int r = 0; r < tree->ShownRowCount(); ++r) {
        const QStringList cells = tree->GetItemAtRow(r)->text.split(u'\t');
        for (int i = 0; i < 6 && i < cells.size(); ++i)
            wanted[i] = qMax(wanted[i], fm.horizontalAdvance(cells[i]) + pad);
    }
    // The names, codes, types and "Yes" are short and shown whole; the
    // prompt and the description, short sentences, share what is left in
    // proportion to their texts, the description taking any room to spare.
    const int room = tree->viewport()->width() - 1;
    int fixed = 0;
    for (int i = 0; i < 6; ++i)
        if (i != kPromptColumn && i != kDescriptionColumn)
            fixed += wanted[i];
    const int rest = room - fixed;
    const int sentences = wanted[kPromptColumn] + wanted[kDescriptionColumn];
    int prompt = wanted[kPromptColumn];
    int description = rest - prompt;
    if (sentences > rest) {
        prompt = qMax(heading[kPromptColumn], int(qint64(rest) * wanted[kPromptColumn] / qMax(1, sentences)));
        description = rest - prompt;
    }
    description = qMax(description, heading[kDescriptionColumn]);
    const int widths[6] = {wanted[0], wanted[1], wanted[2], prompt, description, wanted[5]};
    for (int i = 0; i < 6; ++i)
        header->SetColumnWidth(i, widths[i], false);
    tree->RecalcTextWidth();
    header->update();
    tree->viewport()->update();
}

bool CSrcTemplateDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The list's own width decides: the dialog's layout gives it later than
    // the dialog is resized, and at showing.
    if (m_fields && watched == m_fields->Tree()->viewport() && event->type() == QEvent::Resize)
        FitFieldColumns();
    return QDialog::eventFilter(watched, event);
}

QStringList CSrcTemplateDlg::FieldRows() const
{
    QStringList out;
    CTreeBox *tree = m_fields->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        out << tree->GetItemAtRow(i)->text;
    return out;
}

QList<int> CSrcTemplateDlg::SelectedFields() const
{
    return SrcTreeSelectedRows(m_fields->Tree());
}

void CSrcTemplateDlg::SelectFields(const QList<int> &rows)
{
    SrcTreeSelectRows(m_fields->Tree(), rows);
    UpdateButtons();
}

void CSrcTemplateDlg::UpdateButtons()
{
    const int selected = int(SelectedFields().size());
    auto button = [this](int id) { return findChild<QPushButton *>(QString::number(id)); };
    button(kAddField)->setEnabled(m_editable);
    button(kEditField)->setEnabled(selected == 1);
    button(kCopy)->setEnabled(selected > 0);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    button(kPaste)->setEnabled(m_editable && clip && clip->hasFormat(UtClipboardFormatName(kClipSourceTemplateFields)));
    button(kDeleteField)->setEnabled(m_editable && selected > 0);
    button(kMoveUp)->setEnabled(m_editable && selected > 0);
    button(kMoveDown)->setEnabled(m_editable && selected > 0);
    // Next and Previous follow the browser's one selected row.
    bool next = false, previous = false;
    if (m_def && m_browser) {
        const QList<int> rows = m_browser->SelectedRows();
        if (rows.size() == 1) {
            next = rows.front() + 1 < m_browser->RowCount();
            previous = rows.front() > 0;
        }
    }
    m_next->setEnabled(next);
    m_previous->setEnabled(previous);
}

void CSrcTemplateDlg::OnAddField()
{
    if (!m_editable)
        return;
    CSrcTemplateFieldDlg dialog(this, &m_work, true, nullptr);
    if (RunSrcTemplateDialog(&dialog) != QDialog::Accepted)
        return;
    std::unique_ptr<CSrcTemplateDefField> field = dialog.TakeNewField();
    CSrcTemplateDefField *raw = field.get();
    if (!m_work.AddField(field, false))
        return;
    FillFieldList();
    SelectFields({m_work.GetFieldIndex(raw)});
    MarkModified();
}

void CSrcTemplateDlg::OnEditField()
{
    const QList<int> rows = SelectedFields();
    if (rows.size() != 1)
        return;
    CSrcTemplateFieldDlg dialog(this, &m_work, m_editable, m_work.Field(rows.front()));
    if (RunSrcTemplateDialog(&dialog) != QDialog::Accepted || !m_editable)
        return;
    FillFieldList();
    SelectFields(rows);
    MarkModified();
}

void CSrcTemplateDlg::OnDeleteFields()
{
    if (!m_editable)
        return;
    std::vector<CSrcTemplateDefField *> gone;
    for (int row : SelectedFields())
        gone.push_back(m_work.Field(row));
    for (CSrcTemplateDefField *f : gone)
        m_work.DeleteField(f);
    FillFieldList();
    MarkModified();
    UpdateButtons();
}

void CSrcTemplateDlg::OnMoveFields(bool up)
{
    if (!m_editable)
        return;
    const QList<int> rows = SelectedFields();
    if (rows.isEmpty())
        return;
    std::vector<CSrcTemplateDefField *> order;
    for (int i = 0; i < m_work.FieldCount(); ++i)
        order.push_back(m_work.Field(i));
    QList<int> moved;
    if (up) {
        for (int row : rows) {
            const int to = row > 0 && !moved.contains(row - 1) ? row - 1 : row;
            std::swap(order[std::size_t(row)], order[std::size_t(to)]);
            moved << to;
        }
    } else {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            const int row = *it;
            const int to = row + 1 < int(order.size()) && !moved.contains(row + 1) ? row + 1 : row;
            std::swap(order[std::size_t(row)], order[std::size_t(to)]);
            moved << to;
        }
    }
    m_work.ReorderFields(order);
    FillFieldList();
    SelectFields(moved);
    MarkModified();
}

void CSrcTemplateDlg::OnCopyFields()
{
    std::vector<const CSrcTemplateDefField *> fields;
    for (int row : SelectedFields())
        fields.push_back(m_work.Field(row));
    if (fields.empty())
        return;
    auto *data = new QMimeData;
    data->setData(UtClipboardFormatName(kClipSourceTemplateFields), EncodeTemplateFields(fields));
    QApplication::clipboard()->setMimeData(data);
    UpdateButtons();
}

void CSrcTemplateDlg::OnPasteFields()
{
    if (!m_editable)
        return;
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    if (!clip)
        return;
    auto fields = DecodeTemplateFields(clip->data(UtClipboardFormatName(kClipSourceTemplateFields)));
    QList<int> added;
    for (auto &f : fields) {
        CSrcTemplateDefField *raw = f.get();
        if (m_work.AddField(f, true))
            added << m_work.GetFieldIndex(raw);
    }
    if (added.isEmpty())
        return;
    FillFieldList();
    SelectFields(added);
    MarkModified();
}

void CSrcTemplateDlg::SetCitation(bool citation)
{
    if (!m_editable)
        return;
    const QList<int> rows = SelectedFields();
    for (int row : rows)
        m_work.Field(row)->citation = citation;
    FillFieldList();
    SelectFields(rows);
    MarkModified();
}

QString CSrcTemplateDlg::DragText() const
{
    const QList<int> rows = SelectedFields();
    return rows.size() == 1 ? u'{' + m_work.Field(rows.front())->code + u'}' : QString();
}

QList<QPair<QString, bool>> CSrcTemplateDlg::AddMenuEntries(int formatId) const
{
    QList<QPair<QString, bool>> out;
    const bool sourceOnly = formatId == kTitle || formatId == kBibliography;
    if (m_work.FieldCount() == 0)
        out.append({QStringLiteral("<none>"), false});
    for (int i = 0; i < m_work.FieldCount(); ++i)
        out.append({m_work.Field(i)->name, !(sourceOnly && m_work.Field(i)->citation)});
    if (formatId != kTitle)
        for (const auto &s : kEdStyles)
            out.append({QLatin1String(s.label), true});
    return out;
}

void CSrcTemplateDlg::InsertFromAddMenu(int formatId, int entry)
{
    QPlainTextEdit *box = FormatBox(formatId);
    const QList<QPair<QString, bool>> entries = AddMenuEntries(formatId);
    if (!box || !m_editable || entry < 0 || entry >= entries.size() || !entries[entry].second)
        return;
    QString text;
    const int fieldEntries = m_work.FieldCount() == 0 ? 1 : m_work.FieldCount();
    if (entry < fieldEntries)
        text = u'{' + m_work.Field(entry)->code + u'}';
    else
        text = QLatin1String(kEdStyles[entry - fieldEntries].tag);
    box->insertPlainText(text);
    box->setFocus();
    MarkModified();
}

bool CSrcTemplateDlg::CheckFormats(bool moving)
{
    ReadControls();
    QString errors;
    if (CheckTemplateFormats(m_work, errors))
        return true;
    const QString text = QStringLiteral("Errors found in templates\r\n\r\n") + errors
        + (moving ? QStringLiteral("\r\n\r\nContinue anyway?") : QStringLiteral("\r\n\r\nSave anyway?"));
    return UtCoreMessageBox(text, windowTitle(), kMbYesNo | kMbIconWarning, this) == kIdYes;
}

bool CSrcTemplateDlg::Save(bool ask, bool moving)
{
    if (!m_editable)
        return false;
    if (ask) {
        const int answer = UtCoreMessageBox(QStringLiteral("Save changes?"), windowTitle(), kMbYesNoCancel | kMbIconQuestion, this);
        if (answer == kIdCancel)
            return false;
        if (answer == kIdNo)
            return true;
    }
    if (!CheckFormats(moving))
        return false;
    const QString caption = windowTitle();
    auto refuse = [this, &caption](const QString &text, QWidget *focus) {
        UtCoreMessageBox(text, caption, kMbOk | kMbIconWarning, this);
        focus->setFocus();
        return false;
    };
    const QString collectionName = m_collection->currentText().trimmed();
    if (m_work.name.isEmpty())
        return refuse(QStringLiteral("Please specify the template name"), m_name);
    if (collectionName.isEmpty())
        return refuse(QStringLiteral("Please specify the collection name"), m_collection);
    CSrcTemplateCollection *collection = m_browser->FindCollection(collectionName);
    if (collection && !collection->custom)
        return refuse(QStringLiteral("You cannot save this template to a standard collection.  Please choose another "
                                     "collection name."),
                      m_collection);
    if (collection && m_work.name.compare(m_loadedName, Qt::CaseInsensitive) != 0) {
        const CSrcTemplateDef *other = collection->FindDefByName(m_work.name);
        if (other && other != m_def
            && UtCoreMessageBox(QStringLiteral("Template name is already in use within the specified collection.  "
                                               "Save anyway?"),
                                caption, kMbOkCancel | kMbIconQuestion, this)
                != kIdOk) {
            m_name->setFocus();
            return false;
        }
    }
    if (!collection) {
        auto &list = m_browser->Collections();
        list.insert(list.begin(), std::make_unique<CSrcTemplateCollection>(collectionName, true));
        collection = list.front().get();
    }
    CSrcTemplateCollection *oldCollection = m_def ? m_def->GetOwner() : nullptr;
    CSrcTemplateDef *saved = m_def;
    if (m_def) {
        m_def->CopyFrom(m_work);
        if (oldCollection != collection) {
            std::unique_ptr<CSrcTemplateDef> moved = oldCollection->RemoveDef(m_def);
            saved = collection->AppendDef(std::move(moved));
        }
    } else {
        auto fresh = std::make_unique<CSrcTemplateDef>();
        fresh->CopyFrom(m_work);
        saved = collection->AppendDef(std::move(fresh));
        m_result = saved;
    }
    bool written = collection->Write();
    if (oldCollection && oldCollection != collection)
        written = oldCollection->Write() && written;
    m_loadedName = m_work.name;
    const int row = m_browser->FindRow(saved);
    if (row >= 0)
        m_browser->RefreshRowState(row);
    if (!written) {
        m_result = nullptr;
        return false;
    }
    m_modified = false;
    return true;
}

void CSrcTemplateDlg::OnNextPrevious(bool next)
{
    if (!m_def || !m_browser)
        return;
    const QList<int> rows = m_browser->SelectedRows();
    if (rows.size() != 1 || m_browser->RowDef(rows.front()) != m_def)
        return;
    if (m_editable) {
        if (m_modified) {
            if (!Save(true, true))
                return;
        } else if (!CheckFormats(true)) {
            return;
        }
    }
    const int target = rows.front() + (next ? 1 : -1);
    CSrcTemplateDef *other = m_browser->RowDef(target);
    if (!other)
        return;
    m_def = other;
    m_editable = other->GetOwner() && other->GetOwner()->custom;
    m_work.CopyFrom(*other);
    m_loading = true;
    m_collection->setCurrentText(other->GetCollectionName());
    m_loading = false;
    m_browser->SelectRows({target});
    LoadControls();
    ApplyEditable();
}

void CSrcTemplateDlg::reject()
{
    if (m_def && m_editable && m_modified) {
        const int answer = UtCoreMessageBox(QStringLiteral("Save changes?"), windowTitle(), kMbYesNoCancel | kMbIconQuestion, this);
        if (answer == kIdCancel)
            return;
        if (answer == kIdYes && !Save(false))
            return;
    }
    QDialog::reject();
}

bool CSrcTemplateDlg::LButtonDblClk(CColBox *, CTreeBoxItem *, int)
{
    OnEditField();
    return true;
}

void CSrcTemplateDlg::SelChanged(CColBox *)
{
    UpdateButtons();
}

bool CSrcTemplateDlg::RButtonUp(CColBox *, CTreeBoxItem *, int, int x, int y, int)
{
    const QList<int> rows = SelectedFields();
    if (rows.isEmpty() || !m_editable)
        return true;
    bool anyPlain = false;
    for (int row : rows)
        anyPlain = anyPlain || !m_work.Field(row)->citation;
    QMenu menu(this);
    QAction *action = menu.addAction(anyPlain ? QStringLiteral("Set Citation") : QStringLiteral("Clear Citation"));
    if (menu.exec(m_fields->mapToGlobal(QPoint(x, y))) == action)
        SetCitation(anyPlain);
    return true;
}
