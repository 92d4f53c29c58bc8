#include "core/utpath.h"

#include <gtest/gtest.h>

namespace {

// Names, folders and extensions must split the same for "/" and "\" paths.
TEST(UtPath, SplitTable_BothSeparators)
{
    struct Case
    {
        const char *path;
        const char *name;
        const char *nameNoExt;
        const char *ext;
        const char *folder;
        const char *folderSep;
    };
    const Case cases[] = {
        {"C:\\a\\b.ged", "b.ged", "b", "ged", "C:\\a", "C:\\a\\"},
        {"/home/x/b.ged", "b.ged", "b", "ged", "/home/x", "/home/x/"},
        {"Media\\photo.tar.gz", "photo.tar.gz", "photo.tar", "gz", "Media", "Media\\"},
        {"/a.b/noext", "noext", "noext", "", "/a.b", "/a.b/"},
        {"C:\\a.b\\noext", "noext", "noext", "", "C:\\a.b", "C:\\a.b\\"},
        {"C:b.ged", "b.ged", "b", "ged", "C:", "C:"},
        {"plain.txt", "plain.txt", "plain", "txt", "", ""},
        {"/home/x/time 10:30.txt", "time 10:30.txt", "time 10:30", "txt", "/home/x", "/home/x/"},
        {"mixed/sep\\last.kwt", "last.kwt", "last", "kwt", "mixed/sep", "mixed/sep\\"},
        {"/", "", "", "", "", "/"},
        {"", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        QString out;
        UtGetFileNameOfPath(c.path, &out, false);
        EXPECT_EQ(out, QString(c.name));
        UtGetFileNameOfPath(c.path, &out, true);
        EXPECT_EQ(out, QString(c.nameNoExt));
        EXPECT_EQ(UtFileNamePart(c.path), QString(c.name));
        UtGetFileExtension(c.path, &out);
        EXPECT_EQ(out, QString(c.ext));
        UtGetFolderOfPath(c.path, &out, false);
        EXPECT_EQ(out, QString(c.folder));
        UtGetFolderOfPath(c.path, &out, true);
        EXPECT_EQ(out, QString(c.folderSep));
    }
}

// Parent folders stop at the first character, as the callers walk up with it.
TEST(UtPath, GetParentFolder_Table)
{
    struct Case { const char *path; bool ok; const char *parent; };
    const Case cases[] = {
        {"C:\\a\\b", true, "C:\\a"}, {"/home/x/y", true, "/home/x"}, {"/home", false, ""},
        {"noslash", false, ""},      {"a/b\\c", true, "a/b"},        {"\\x", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        QString out = "junk";
        EXPECT_EQ(UtGetParentFolder(c.path, &out), c.ok);
        EXPECT_EQ(out, QString(c.parent));
    }
}

// Catches a doubled separator after a folder that ends in one, or a leading
// "/" making a bare name absolute.
TEST(UtPath, JoinPath_Table)
{
    struct Case { const char *folder; const char *name; const char *joined; };
    const Case cases[] = {
        {"/home/x", "a.ged", "/home/x/a.ged"}, {"/home/x/", "a.ged", "/home/x/a.ged"},
        {"C:\\a\\", "b", "C:\\a\\b"},     {"", "a.ged", "a.ged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(UtJoinPath(c.folder, c.name), QString(c.joined));
    }
}

// Drive roots: Windows drives as stored, "/" for absolute Linux paths.
TEST(UtPath, DriveRoot_Table)
{
    struct Case { const char *path; const char *root; };
    const Case cases[] = {{"C:\\x\\y", "C:\\"}, {"d:/x", "d:/"}, {"/home/x", "/"},
                          {"C:", ""},           {"rel/x", ""},   {"//server/share", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        QString out = "junk";
        UtGetDriveRoot(c.path, &out);
        EXPECT_EQ(out, QString(c.root));
        UtGetDriveRootOfPath(c.path, &out);
        EXPECT_EQ(out, QString(c.root));
    }
}

// Relative paths are resolved against the project folder; absolute ones must not be.
TEST(UtPath, IsRelativePath_Table)
{
    struct Case { const char *path; bool relative; };
    const Case cases[] = {
        {"", true},         {".\\Media\\a.jpg", true}, {"Media\\a.jpg", true}, {"Media/a.jpg", true},
        {"C:\\x", false},   {"c:/x", false},           {"\\\\server\\x", false}, {"/home/x", false},
        {"HTTP://x", false}, {"https://x", false},     {"ftp:x", false},       {"..\\up", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UtIsRelativePath(c.path), c.relative);
    }
}

// A path is within a folder when the folder is the path or one of its parents.
TEST(UtPath, IsPathWithin_Table)
{
    struct Case { const char *path; const char *folder; bool within; };
    const Case cases[] = {
        {"/p/data/Media/a.jpg", "/p/data", true},   {"/p/data", "/p/data", true},
        {"/p/database/a", "/p/data", false},        {"C:\\P\\Data\\x.jpg", "c:\\p\\data", true},
        {"C:\\P\\Data\\x.jpg", "C:/P/Data/", true}, {"/p/data/x", "", false},
        {"", "/p", false},                          {"/p/x", "/", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
        EXPECT_EQ(UtIsPathWithin(c.path, c.folder), c.within);
    }
}

TEST(UtPath, TrimFileName_Table)
{
    struct Case { const char *in; bool slashes; const char *out; };
    const Case cases[] = {
        {"  name.  ", false, "name"}, {"name. . ", false, "name"}, {"dir\\ ", false, "dir\\"},
        {"dir\\ . /", true, "dir"},   {"...", false, ""},          {"a.b", false, "a.b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        QString s = c.in;
        UtTrimFileName(s, c.slashes);
        EXPECT_EQ(s, QString(c.out));
    }
}

// The error texts are shown to users word for word.
TEST(UtPath, ValidateFileName_Table)
{
    struct Case { const char *name; bool noSubject; const char *extra; bool ok; const char *error; };
    const Case cases[] = {
        {"Smith family", false, "", true, ""},
        {"a/b", false, "", false, "Name may not contain any of the characters \\/:*?\"<>|"},
        {"a:b", true, "", false, " may not contain any of the characters \\/:*?\"<>|"},
        {"a,b", false, ",;", false, "Name may not contain any of the characters \\/:*?\"<>|,;"},
        {".hidden", false, "", false, "Name may not begin with a ."},
        {".hidden", true, "", false, " may not begin with a ."},
        {"", false, "", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error = "junk";
        EXPECT_EQ(UtValidateFileName(c.name, &error, c.noSubject, c.extra), c.ok);
        EXPECT_EQ(error, QString(c.error));
    }
}

TEST(UtPath, ValidatePathName_Table)
{
    struct Case { const char *path; bool ok; const char *error; };
    const Case cases[] = {
        {"/home/x/Projects", true, ""},
        {"C:\\Projects", true, ""},
        {"/home/x?", false, "Path may not contain any of the characters *?\"<>|"},
        {"./rel", false, "Path may not begin with a ."},
        {"/home/a:b", false,
         "Path may not contain the colon character : except immediately after the driver letter"},
        {"C:\\a:b", false,
         "Path may not contain the colon character : except immediately after the driver letter"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        QString error = "junk";
        EXPECT_EQ(UtValidatePathName(c.path, &error, false), c.ok);
        EXPECT_EQ(error, QString(c.error));
    }
}

TEST(UtPath, MakeValidFileName_ReplacesEveryForbiddenCharacter)
{
    QString name = "a\"b*c/d:e<f>g?h\\i|j.k";
    UtMakeValidFileName(name);
    EXPECT_EQ(name, QString("a_b_c_d_e_f_g_h_i_j.k"));
}

TEST(UtPath, ProgramFolder_EndsWithSeparator)
{
    const QString folder = UtGetProgramFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.endsWith('/'));
}

TEST(UtPath, SlashConversions_RoundTrip)
{
    EXPECT_EQ(UtToSlashes("Media\\sub\\a.jpg"), QString("Media/sub/a.jpg"));
    EXPECT_EQ(UtToBackslashes("Media/sub/a.jpg"), QString("Media\\sub\\a.jpg"));
}

} // namespace
