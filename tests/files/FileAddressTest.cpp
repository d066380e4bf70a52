/*
 * Checks that a folder and a path survive the trip into address text and back, and that other
 * texts give no address.
 */
#include <gtest/gtest.h>

#include "platform/files/FileAddress.h"

using tulvane::platform::FileAddress;
using tulvane::platform::Folder;

TEST(FileAddress, RoundTripsBothFolders) {
    for (Folder folder : {Folder::Storage, Folder::Bundle}) {
        const std::string text = FileAddress::Of(folder, "xml/a.xml");
        const auto parsed = FileAddress::Parse(text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->folder(), folder);
        EXPECT_EQ(parsed->path(), "xml/a.xml");
        EXPECT_EQ(parsed->text(), text);
    }
    EXPECT_EQ(FileAddress::Of(Folder::Storage, "a.png"), "storage:a.png");
    EXPECT_EQ(FileAddress::Of(Folder::Bundle, "asset/a.png"), "bundle:asset/a.png");
}

TEST(FileAddress, OtherTextsAreNoAddress) {
    // The folder name must open the text and match in case: "storage:" inside a URL does not
    // count, nor does "Storage:".
    for (const char* text :
         {"http://host/storage:a", "file:///etc/passwd", "xml/a.xml", "Storage:a", ""})
        EXPECT_FALSE(FileAddress::Parse(text)) << text;
}
