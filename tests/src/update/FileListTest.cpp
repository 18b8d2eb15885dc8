// The update check's reading of a file list: which names a pass fetches and where each is written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "engine/base/StringTable.h"
#include "engine/data/PropertyList.h"
#include "update/FileList.h"

namespace {

// Both roots end in a slash because the tests append listed names to them directly.
const std::string kWritable = "/data/writable/";
const std::string kServerRoot = "http://127.0.0.1/res/";

// The directory is worked out from the listed name and the rest from the URL, which carries the
// name unencoded here; the encoded form is checked in the next test.
std::string writtenPath(const std::string& name) {
    return update::downloadPath(update::downloadDirectory(kWritable, name), kServerRoot + name);
}

// A ".." component, a leading slash, a backslash or a colon rules a name out, and so does an
// ending that names a directory ("a/", "Res/."). An inner "." or a doubled slash is accepted,
// since the name still ends in a file below the root.
TEST(FileList, FetchesOnlyNamesOfFilesUnderTheWritableDirectory) {
    const struct {
        const char* name;
        bool fetched;
    } cases[] = {
        {"Res/ui/button.png", true},
        {"version.txt", true},
        {"Res/./a", true},
        {"Res/a?b=/c", true},
        {"Res/#frag", true},
        {"Res//x", true},
        {"../escape.png", false},
        {"/etc/passwd", false},
        {"a\\..\\b", false},
        {"C:x", false},
        {"Res/../x", false},
        {"..", false},
        {"", false},
        {".", false},
        {"Res/.", false},
        {"a/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(update::isFetchableName(c.name), c.fetched) << c.name;
        if (c.fetched) {
            EXPECT_EQ(writtenPath(c.name), kWritable + c.name) << c.name;
        }
    }
}

// The percent sign is itself encoded, so "Res/%41.txt" travels as "Res/%2541.txt" and decoding it
// once gives the listed name back. Slashes stay as separators, even doubled.
TEST(FileList, UrlPathsEncodeWhatAPathCannotCarryAndTheWrittenNameIsTheListedOne) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"Res/ui/plain-name_1.0~x.png", "Res/ui/plain-name_1.0~x.png"},
        {"Res/my file.png", "Res/my%20file.png"},
        {"Res/100%.txt", "Res/100%25.txt"},
        {"Res/%41.txt", "Res/%2541.txt"},
        {"Res/a?b=/c", "Res/a%3Fb=/c"},
        {"Res/#frag", "Res/%23frag"},
        {"Res/caf\xC3\xA9", "Res/caf%C3%A9"},
        {"Res/\"<>[]^`{|}", "Res/%22%3C%3E%5B%5D%5E%60%7B%7C%7D"},
        {"Res/a+b,c;d=e!$&'()*:@", "Res/a+b,c;d=e!$&'()*:@"},
        {"Res//x", "Res//x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(update::urlPath(c.name), c.path) << c.name;
        const std::string name = c.name;
        // The URL's escapes must not reach the disk: "Res/my%20file.png" has to end as
        // "/data/writable/Res/my file.png".
        EXPECT_EQ(update::downloadPath(update::downloadDirectory(kWritable, name),
                                       kServerRoot + update::urlPath(name)),
                  kWritable + name)
            << c.name;
    }
}

// Found by fuzzing: the entry "." was fetched and written onto the writable directory itself.
TEST(FileList, AHostileListFetchesNoDirectoryAndNothingOutside) {
    std::ifstream fixture(TEST_SOURCE_DIR
                          "/src/update/fixtures/list-naming-the-writable-directory.plist",
                          std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(fixture), {}};
    std::optional<tern::StringTable> list = tern::PropertyList::parseStringTable(text, "fixture");
    ASSERT_TRUE(list);
    std::string refused;
    // The list as a whole is accepted; unfetchable names are then dropped entry by entry.
    ASSERT_TRUE(update::acceptsListEntries(*list, &refused)) << refused;
    std::set<std::string> fetched;
    for (const tern::StringTable::Entry& entry : *list) {
        if (update::isFetchableName(std::string(entry.key))) fetched.emplace(entry.key);
    }
    // Comparing the whole set catches an extra name as well as a missing one.
    EXPECT_EQ(fetched, (std::set<std::string>{"Res/./a", "Res/a?b=/c", "Res/#frag", "Res//x"}));
}

// The list parses, so the refusal comes from the entry check: the first value has 32 hex digits,
// the second only 8. One bad value refuses the whole list, and its key is reported.
TEST(FileList, RefusesAListWithAValueThatIsNoMd5Text) {
    std::optional<tern::StringTable> list = tern::PropertyList::parseStringTable(
        "<plist><dict><key>a.png</key><string>9E107D9D372BB6826BD81D3542A419D6</string>"
        "<key>b.png</key><string>9E107D9D</string></dict></plist>",
        "inline");
    ASSERT_TRUE(list);
    std::string refused;
    EXPECT_FALSE(update::acceptsListEntries(*list, &refused));
    EXPECT_EQ(refused, "b.png");
}

}  // namespace
