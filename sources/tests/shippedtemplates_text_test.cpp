// Every shipped source template read with each of its fields left empty in
// turn: the citation texts keep no stray bracket, space or full stop where
// the empty part was ("St. Jacobi ( Lutheran )", "Hamburg-Mitte .").

#include "sources/citationtext.h"

#include "model/datamodel.h"
#include "testing/smallfamily.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every field the format names has a value but the one left empty.
class FieldsButOne : public CCitationFieldSink
{
public:
    QString empty;
    bool FieldValue(CDataNode *, CDataNode *, CDataNode *, const QString &name, int qualifier, CQkLanguage *,
                    QString *value) override
    {
        if (name.compare(empty, Qt::CaseInsensitive) == 0)
            value->clear();
        else
            *value = qualifier == CitationQualifier::Year ? QStringLiteral("1901") : QStringLiteral("Val");
        return true;
    }
};

QString XmlText(QString text)
{
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

class ShippedTemplateTexts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override { SetCitationFieldSink(&m_fields); }
    void TearDown() override { SetCitationFieldSink(nullptr); }
    FieldsButOne m_fields;
};

} // namespace

TEST_F(ShippedTemplateTexts, AnEmptyFieldLeavesNoStrayPunctuation)
{
    const QDir folder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/sourcetemplates"));
    const QStringList files = folder.entryList({QStringLiteral("*.qkst")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    static const QRegularExpression formatLine(
        QStringLiteral("<(Record_Title|Footnote|Short_Footnote|Bibliography)>(.*)</\\1>"));
    static const QRegularExpression fieldCode(QStringLiteral("\\{([A-Za-z0-9_]+)"));
    // A blank before closing punctuation, a blank inside brackets, empty brackets.
    static const QRegularExpression stray(QStringLiteral(" [.,;:)\\]]|[(\\[] |\\(\\)|\\[\\]|,,|\\.\\.(?!\\.)"));
    int formats = 0;
    for (const QString &file : files) {
        QFile f(folder.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QString templateName;
        for (const QString &line : text.split(u'\n')) {
            if (line.startsWith(QStringLiteral("<Name>")) && templateName.isEmpty())
                templateName = line.mid(6).chopped(7);
            if (line.startsWith(QStringLiteral("<Template>")))
                templateName.clear();
            const auto m = formatLine.match(line.trimmed());
            if (!m.hasMatch())
                continue;
            const QString format = XmlText(m.captured(2));
            ++formats;
            QStringList fields{QString()};
            for (auto it = fieldCode.globalMatch(format); it.hasNext();)
                fields << it.next().captured(1);
            for (const QString &empty : fields) {
                m_fields.empty = empty;
                QString out;
                FormatCitationText(nullptr, nullptr, nullptr, format, out, false);
                EXPECT_FALSE(stray.match(out).hasMatch())
                    << file.toStdString() << ", " << templateName.toStdString() << ", "
                    << m.captured(1).toStdString() << " with " << (empty.isEmpty() ? "no field" : qPrintable(empty))
                    << " empty: \"" << out.toStdString() << "\" from " << format.toStdString();
            }
        }
    }
    EXPECT_GT(formats, 0);
}
