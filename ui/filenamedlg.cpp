#include "ui/filenamedlg.h"

#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utpath.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

QDialogButtonBox *okCancel(QDialog *dlg)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

// The read-only box of the missing file's path: as tall as the path wrapped
// to the box's width (a long path breaks anywhere when it has no spaces), up
// to kMostLines lines; a longer one scrolls.
class FileNotFoundPathBox : public QPlainTextEdit
{
public:
    static constexpr int kMostLines = 8;

    explicit FileNotFoundPathBox(QWidget *parent) : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            UpdateScrollBar();
            updateGeometry();
        });
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        qreal textHeight = 0;
        WrappedLines(width, &textHeight);
        // The edit wants a pixel beyond the last line besides its margins
        // before it drops the scroll range.
        return qCeil(textHeight + 2 * document()->documentMargin()) + 1 + 2 * frameWidth();
    }

    QSize sizeHint() const override
    {
        const int width = QPlainTextEdit::sizeHint().width();
        return {width, heightForWidth(width)};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        UpdateScrollBar();
        QPlainTextEdit::resizeEvent(event);
    }

private:
    // The lines of the path wrapped to a box width as the edit wraps its
    // one block (the viewport less the document margin on each side,
    // leading included), and the height of the first kMostLines of them.
    int WrappedLines(int width, qreal *height) const
    {
        const qreal lineWidth = std::max<qreal>(1, width - 2 * frameWidth() - 2 * document()->documentMargin());
        QString text = toPlainText();
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        if (text.isEmpty())
            text = QStringLiteral(" ");
        QTextLayout layout(text, document()->defaultFont());
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        int lines = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            if (lines++ < kMostLines)
                *height += line.height();
        }
        layout.endLayout();
        return lines;
    }

    // No scroll bar while the box shows every line (a scroll bar would
    // narrow the text and wrap it once more); a path longer than the box
    // scrolls.
    void UpdateScrollBar()
    {
        qreal unused = 0;
        setVerticalScrollBarPolicy(WrappedLines(width(), &unused) > kMostLines ? Qt::ScrollBarAsNeeded
                                                                              : Qt::ScrollBarAlwaysOff);
    }
};

} // namespace

// ---------------------------------------------------------------- new name

CUtFileNameDlg::CUtFileNameDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("New Folder Name"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("New Folder Name:"), this);
    label->setObjectName(QString::number(kLabelId));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kEditId));
    m_edit->setMinimumWidth(280);
    label->setBuddy(m_edit);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    auto *buttons = okCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_ok->setEnabled(!t.isEmpty()); });
}

void CUtFileNameDlg::InitControls()
{
    m_initialised = true;
    const QString title = folderMode ? QStringLiteral("New Folder Name") : QStringLiteral("New File Name");
    setWindowTitle(title);
    findChild<QLabel *>(QString::number(kLabelId))->setText(title + QLatin1Char(':'));
    m_edit->setText(initialName);
    m_ok->setEnabled(!m_edit->text().isEmpty());
    m_edit->setFocus();
}

void CUtFileNameDlg::showEvent(QShowEvent *event)
{
    if (!m_initialised)
        InitControls();
    QDialog::showEvent(event);
}

void CUtFileNameDlg::accept()
{
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please enter a name"), QString(), kMbOk);
        m_edit->setFocus();
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false)) {
        UtMessageBox(this, error, QString(), kMbOk);
        m_edit->setFocus();
        return;
    }
    const QString path = QDir(folder).filePath(name + extension);
    if (UtFileExists(path) || UtFolderExists(path)) {
        UtMessageBox(this, QStringLiteral("Name is in use.  Please choose another one."), QString(), kMbOk);
        m_edit->setFocus();
        return;
    }
    enteredName = name;
    resultPath = path;
    QDialog::accept();
}

// ---------------------------------------------------------------- not found

CUtFileNotFoundDlg::CUtFileNotFoundDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("File Not Found"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lindorel could not find this file:"), this));
    auto *pathText = new FileNotFoundPathBox(this);
    pathText->setObjectName(QString::number(kPathId));
    layout->addWidget(pathText);
    m_manual = new QRadioButton(QStringLiteral("Manually search for file"), this);
    m_manual->setObjectName(QString::number(kManualId));
    m_search = new QRadioButton(QStringLiteral("Let Lindorel search for the file"), this);
    m_search->setObjectName(QString::number(kSearchId));
    m_linkTool = new QRadioButton(QStringLiteral("Open 'Work with External File Links' tool..."), this);
    m_linkTool->setObjectName(QString::number(kLinkToolId));
    layout->addWidget(m_manual);
    layout->addWidget(m_search);
    layout->addWidget(m_linkTool);
    layout->addWidget(okCancel(this));
}

void CUtFileNotFoundDlg::InitControls()
{
    m_initialised = true;
    findChild<QPlainTextEdit *>(QString::number(kPathId))->setPlainText(path);
    m_manual->setChecked(true);
    m_manual->setFocus();
    // Without the link tool the dialog is shorter by the hidden button.
    m_linkTool->setVisible(linkToolOption);
    adjustSize();
}

void CUtFileNotFoundDlg::showEvent(QShowEvent *event)
{
    if (!m_initialised)
        InitControls();
    QDialog::showEvent(event);
}

void CUtFileNotFoundDlg::accept()
{
    if (m_search->isChecked())
        choice = kChoiceSearch;
    else if (linkToolOption && m_linkTool->isChecked())
        choice = kChoiceLinkTool;
    else
        choice = kChoiceManual;
    QDialog::accept();
}

// ---------------------------------------------------------------- search

CUtSearchingDlg::CUtSearchingDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Searching for File"));
    auto *layout = new QVBoxLayout(this);
    auto *message = new QLabel(this);
    message->setObjectName(QString::number(kMessageId));
    message->setWordWrap(true);
    layout->addWidget(message);
    // A busy bar stands in for the search animation.
    auto *animation = new QProgressBar(this);
    animation->setObjectName(QString::number(kAnimationId));
    animation->setRange(0, 0);
    animation->setTextVisible(false);
    layout->addWidget(animation);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QStringLiteral("1"));
    m_browse->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(m_browse);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    connect(m_browse, &QPushButton::clicked, this, [this] { Stop(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { Stop(false); });
}

void CUtSearchingDlg::Stop(bool browse)
{
    m_searching = false;
    if (browse)
        m_browseChosen = true;
    else
        m_cancelled = true;
    m_browse->setEnabled(false);
    m_cancel->setEnabled(false);
}

void CUtSearchingDlg::SearchFolder(const QString &folder, const QString &skipPath)
{
    if (!m_searching)
        return;
    // Keep the dialog (and the rest of the program) responsive.
    QApplication::processEvents();
    if (!m_searching)
        return;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QFileInfo &e : entries) {
        if (!m_searching)
            return;
        const QString name = e.fileName();
        if (name.isEmpty() || e.isHidden())
            continue;
        if (e.isDir()) {
            // Links to folders are not followed: they can lead back up the tree.
            if (name.startsWith(QLatin1Char('.')) || e.isSymLink()
                || QDir::cleanPath(e.absoluteFilePath()) == skipPath)
                continue;
            SearchFolder(e.absoluteFilePath(), skipPath);
            continue;
        }
        if (name.compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        const QString text = QStringLiteral("Found file \"%1\" in folder \"%2\".  Link to this file?\n\n"
                                            "Click 'No' to skip this file and continue the search.")
                                 .arg(name, QDir::toNativeSeparators(folder));
        const int answer = UtMessageBox(this, text, QString(), kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdYes) {
            foundPath = QDir(folder).filePath(name);
            m_searching = false;
            return;
        }
        if (answer == kIdCancel) {
            m_cancelled = true;
            m_searching = false;
            return;
        }
    }
}

int CUtSearchingDlg::DoModal()
{
    std::vector<QWidget *> disabled;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isEnabled() && !isAncestorOf(w)) {
            w->setEnabled(false);
            disabled.push_back(w);
        }
    foundPath.clear();
    m_cancelled = m_browseChosen = false;
    m_browse->setEnabled(true);
    m_cancel->setEnabled(true);
    findChild<QLabel *>(QString::number(kMessageId))
        ->setText(QStringLiteral("Lindorel is searching for \"%1\".  To locate the file yourself, click Browse.")
                      .arg(fileName));
    show();
    m_browse->setFocus();
    m_searching = true;

    QString start = startFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                          : startFolder;
    start = QDir::cleanPath(QDir(start).absolutePath());
    const QString top = topFolder.isEmpty() ? QStorageInfo(start).rootPath() : QDir::cleanPath(topFolder);
    SearchFolder(start, QString());
    // Then each enclosing folder up to the top, skipping the branch just searched.
    QString branch = start;
    while (m_searching && branch != top && !QDir(branch).isRoot()) {
        const QString parent = QDir::cleanPath(QFileInfo(branch).absolutePath());
        SearchFolder(parent, branch);
        branch = parent;
    }
    // Then the other local disks.
    QStringList disks = drives;
    if (useDefaultDrives && drives.isEmpty()) {
        const QString startRoot = QStorageInfo(start).rootPath();
        for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
            if (v.isValid() && v.isReady() && !v.isReadOnly() && v.device().startsWith("/dev/")
                && v.rootPath() != startRoot)
                disks.append(v.rootPath());
    }
    for (const QString &d : disks) {
        if (!m_searching)
            break;
        SearchFolder(QDir::cleanPath(d), QString());
    }
    m_searching = false;
    for (QWidget *w : disabled)
        w->setEnabled(true);
    hide();
    if (m_browseChosen)
        return kResultBrowse;
    if (m_cancelled)
        return kResultCancel;
    return kResultEnded;
}
