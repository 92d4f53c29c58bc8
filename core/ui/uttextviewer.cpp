#include "core/ui/uttextviewer.h"

#include "core/ui/messageservice.h"
#include "core/ui/scrollframe.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QPointer>
#include <QStringDecoder>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void raiseAndActivate(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

void UtBringToFront(QWidget *window)
{
    if (!window)
        return;
    raiseAndActivate(window);
    // What the caller does next (a question's box closing, the main window
    // activated at the end of a load) must not leave it behind.
    QTimer::singleShot(0, window, [guard = QPointer<QWidget>(window)] {
        if (guard && guard->isVisible())
            raiseAndActivate(guard);
    });
}

QDialog *UtShowTextFileViewer(QWidget *parent, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        UtMessageBox(parent, QStringLiteral("Unable to open file %1.").arg(path));
        return nullptr;
    }
    // Reports are UTF-8 (with or without a byte-order mark); anything else is
    // shown as Latin-1 rather than not at all.
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // A window of its owner (transient for it, not a free top-level window):
    // the boxes of questions asked after it (a new project's import asks
    // several) give the activation back to the main window as they close,
    // which would otherwise raise it over the report the user asked to see.
    // Not modal: the user works on beside it.
    auto *dialog = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    dialog->setObjectName(QStringLiteral("textFileViewer"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QFileInfo(path).fileName());
    dialog->setProperty("path", QFileInfo(path).absoluteFilePath());
    auto *layout = new QVBoxLayout(dialog);
    auto *view = new QTextEdit(dialog);
    view->setObjectName(QStringLiteral("text"));
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setUndoRedoEnabled(false);
    // Long report lines wrap at the window's width (at a space, or anywhere
    // within a word too long for a line, such as a path) rather than needing
    // a sideways scroll; a copy still gives the file's own lines.
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(text);
    // Each line of the file is one entry: the continuation of a wrapped line
    // is indented under its first line, so that entries read apart.
    QTextBlockFormat hanging;
    const qreal indent = QFontMetricsF(view->font()).horizontalAdvance(QStringLiteral("    "));
    hanging.setLeftMargin(indent);
    hanging.setTextIndent(-indent);
    QTextCursor all(view->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(hanging);
    view->moveCursor(QTextCursor::Start);
    UiKeepScrollAreaFrame(view);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->resize(760, 520);
    // Made small, a few lines and the Close button still show.
    dialog->setMinimumSize(360, 240);
    dialog->show();
    // Now only: a later activation could land while a question's box is up.
    raiseAndActivate(dialog);
    return dialog;
}
