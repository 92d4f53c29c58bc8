// A source template collection nested absurdly deep (100,000 elements inside
// each other) is refused with a message instead of exhausting the stack while
// it is read or freed; a collection at the depth real files have still reads.

#include "sources/srctemplates.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A collection with one template whose field's name is wrapped in depth
// further elements.
QString Nested(int depth)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Collection>\n"
                                  "<Template><Name>Deep</Name><Field><Name>Page</Name>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<x>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</x>");
    text += QStringLiteral("</Field></Template>\n</Collection>\n");
    return text;
}

// Catches the reader recursing once per element (a crash at 100,000) and a
// refused file that still hands back some of its templates.
TEST(SrcTemplateDepth, DeepCollectionsAreRefusedWithAReason)
{
    const struct
    {
        int depth;
        bool ok;
    } cases[] = {{0, true}, {29, true}, {30, false}, {100000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        CSrcTemplateCollection collection(QStringLiteral("Deep"), true);
        EXPECT_EQ(collection.ReadText(Nested(c.depth)), c.ok);
        EXPECT_EQ(collection.DefCount(), c.ok ? 1 : 0);
        EXPECT_EQ(collection.readError,
                  c.ok ? QString() : QStringLiteral("its elements are nested more than 32 levels deep"));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Deep.qkst"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Nested(100000).toUtf8());
    file.close();
    QString why;
    EXPECT_FALSE(CheckSrcTemplateFile(path, &why));
    EXPECT_EQ(why, QStringLiteral("The source template collection \"%1\" was not read: its elements are nested more "
                                  "than 32 levels deep.")
                       .arg(path));
}

} // namespace
