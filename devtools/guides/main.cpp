// guides: gathers help pages into one PDF guide.
//   guides <help folder> <list file> <output.pdf>
// The list file holds the guide's title, its subtitle and then the pages in
// order (blank lines and lines starting with '#' are skipped). Each page
// becomes a chapter starting on a new page, after a title page and a
// contents page; links between pages are kept as plain text, the help's
// navigation bar and footer are left out. Pages are read as the program
// ships them; nothing else is read.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <cstdio>

namespace {

QString ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The page's body without the navigation bar, the footer, scripts and links.
QString ChapterBody(const QString &html, QString *title)
{
    const QRegularExpression::PatternOption dot = QRegularExpression::DotMatchesEverythingOption;
    QString body = html;
    const QRegularExpressionMatch inBody =
        QRegularExpression(QStringLiteral("<body[^>]*>(.*)</body>"), dot | QRegularExpression::CaseInsensitiveOption)
            .match(body);
    if (inBody.hasMatch())
        body = inBody.captured(1);
    body.remove(QRegularExpression(QStringLiteral("<script.*?</script>"), dot));
    body.remove(QRegularExpression(QStringLiteral("<div class=\"bar\">.*?</div>"), dot));
    body.remove(QRegularExpression(QStringLiteral("<p class=\"foot\">.*?</p>"), dot));
    body.remove(QRegularExpression(QStringLiteral("<a\\b[^>]*>")));
    body.remove(QStringLiteral("</a>"));
    const QRegularExpressionMatch h1 = QRegularExpression(QStringLiteral("<h1[^>]*>(.*?)</h1>"), dot).match(body);
    if (h1.hasMatch()) {
        *title = QTextDocumentFragment::fromHtml(h1.captured(1)).toPlainText().trimmed();
        body.remove(h1.capturedStart(), h1.capturedLength());
    }
    return body;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: guides <help folder> <list file> <output.pdf>\n");
        return 2;
    }
    const QString helpDir = QString::fromLocal8Bit(argv[1]);
    const QString listPath = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);

    QStringList lines;
    for (const QString &line : ReadText(listPath).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            lines << trimmed;
    }
    if (lines.size() < 3) {
        std::fprintf(stderr, "guides: %s names no page\n", qPrintable(listPath));
        return 1;
    }
    const QString title = lines.takeFirst();
    const QString subtitle = lines.takeFirst();

    QStringList titles;
    QString chapters;
    for (const QString &page : lines) {
        const QString html = ReadText(helpDir + QLatin1Char('/') + page);
        if (html.isEmpty()) {
            std::fprintf(stderr, "guides: cannot read %s\n", qPrintable(page));
            return 1;
        }
        QString chapterTitle = QFileInfo(page).completeBaseName();
        const QString body = ChapterBody(html, &chapterTitle);
        titles << chapterTitle;
        chapters += QStringLiteral("<h1 style=\"page-break-before: always\">%1. %2</h1>\n%3\n")
                        .arg(titles.size())
                        .arg(Escaped(chapterTitle), body);
    }

    QString contents = QStringLiteral("<h1 style=\"page-break-before: always\">Contents</h1>\n<table cellpadding=\"2\">");
    for (int i = 0; i < titles.size(); ++i)
        contents += QStringLiteral("<tr><td align=\"right\">%1.</td><td>%2</td></tr>").arg(i + 1).arg(Escaped(titles[i]));
    contents += QStringLiteral("</table>\n");

    const QString document =
        QStringLiteral("<html><body>"
                       "<p style=\"margin-top: 180px\" align=\"center\"><span style=\"font-size: 28pt; font-weight: bold\">%1</span></p>"
                       "<p align=\"center\"><span style=\"font-size: 14pt\">%2</span></p>"
                       "<p align=\"center\" style=\"margin-top: 60px\">Lindorel</p>\n%3%4</body></html>")
            .arg(Escaped(title), Escaped(subtitle), contents, chapters);

    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(helpDir + QLatin1Char('/')));
    doc.setDefaultStyleSheet(QStringLiteral(
        "body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; }"
        "h1 { font-size: 18pt; margin-bottom: 12px; }"
        "h2 { font-size: 13pt; margin-top: 14px; }"
        "h3 { font-size: 11pt; }"
        "table { border-collapse: collapse; }"
        "th { background-color: #e8e8e8; }"
        "code, kbd { font-family: 'DejaVu Sans Mono', monospace; }"));
    doc.setHtml(document);

    QPdfWriter writer(output);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Lindorel"));
    writer.setResolution(300);
    // Printing keeps 2 cm around the text and numbers the pages itself.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    doc.print(&writer);
    if (!QFileInfo(output).isFile() || QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "guides: %s was not written\n", qPrintable(output));
        return 1;
    }
    return 0;
}
