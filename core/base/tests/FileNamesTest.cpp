#include "core/base/FileNames.h"

#include <gtest/gtest.h>

TEST(FileNames, PiecesOfPaths) {
    struct Case {
        const char* path;
        const char* extension;
        const char* folder;
        const char* name;
        const char* withoutExtension;
    };
    const Case cases[] = {
        {"/home/u/a.wav", "wav", "/home/u", "a.wav", "/home/u/a"},
        {"name.wav", "wav", "", "name.wav", "name"},
        {"a.b/c", "b/c", "a.b", "c", "a"},
        {"noextension", "", "", "noextension", "noextension"},
        {"/folder/", "", "/folder", "", "/folder/"},
        {"archive.tar.gz", "gz", "", "archive.tar.gz", "archive.tar"},
        {"", "", "", "", ""},
        {"/x/.hidden", "hidden", "/x", ".hidden", "/x/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(getFileExtension(c.path), c.extension);
        EXPECT_EQ(getFolderPart(c.path), c.folder);
        EXPECT_EQ(getFileNamePart(c.path), c.name);
        EXPECT_EQ(removeFileExtension(c.path), c.withoutExtension);
    }
}

TEST(FileNames, ExportNameFromClock) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 1;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    struct Case {
        const char* label;
        const char* name;
        int format;
        const char* expected;
    };
    const Case cases[] = {
        {"export", "Session.orv", 1, "Session - export 2024-03-01 09-05-07.mp3"},
        {"export", "Session.orv", 2, "Session - export 2024-03-01 09-05-07.ogg"},
        {"export", "Session.orv", 0, "Session - export 2024-03-01 09-05-07.wav"},
        {"recording", "Untitled", 7, "Untitled - recording 2024-03-01 09-05-07.wav"},
        {"export", "my.deep.session.orv", 1, "my.deep.session - export 2024-03-01 09-05-07.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeExportFileName(c.label, c.name, c.format, when), c.expected);
}

TEST(FileNames, ExportNameWithTheCurrentClockHasTheSameShape) {
    const std::string name = makeExportFileName("export", "S.orv", 2);
    ASSERT_EQ(name.size(), std::string("S - export 2024-03-01 09-05-07.ogg").size());
    EXPECT_EQ(name.substr(0, 11), "S - export ");
    EXPECT_EQ(getFileExtension(name), "ogg");
}

TEST(FileNames, FileUrisEncodeWhatAUriCannotCarry) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/share/orven-studio/Help/help_files/index.html",
         "file:///usr/share/orven-studio/Help/help_files/index.html"},
        {"/home/a b/50%#?.html", "file:///home/a%20b/50%25%23%3F.html"},
        {"/tmp/M\xc3\xbcsik_~x", "file:///tmp/M%C3%BCsik_~x"},
    };
    for (const auto& [path, uri] : cases)
        EXPECT_EQ(makeFileUri(path), uri) << path;
}
