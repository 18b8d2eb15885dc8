// What the readers of resource files make of a name that holds something other than a plain file
// of a sane size: nothing, at once, with the file utilities' line naming the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "support/CapturedLog.h"
#include "support/OddFiles.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using testing_support::CapturedLog;

TEST(ReaderInput, PropertyListsAndLayoutsRefuseOddFilesWithoutWaitingOrReading) {
    testing_support::ScratchDirectory resources;
    FileUtils::shared()->setResourceRoot(resources.path());
    struct Reader {
        const char* name;
        std::function<bool()> read;  // true when it gave something
    } readers[] = {
        {"odd.plist", [] { return PropertyList::readDictionary("odd.plist") != nullptr; }},
        {"odd.ccbi",
         [] {
             return LayoutReader::create(NodeLoaderLibrary::shared())
                        ->readNodeGraphFromFile("odd.ccbi") != nullptr;
         }},
    };
    for (const Reader& reader : readers) {
        for (const testing_support::OddFile& odd : testing_support::oddFiles()) {
            std::string path = resources.path(reader.name);
            std::filesystem::remove_all(path);
            std::filesystem::remove(path + ".other");
            odd.make(path);
            CapturedLog log;
            bool gave = true;
            EXPECT_TRUE(testing_support::finishesWithin(
                std::chrono::seconds(10), [&] { gave = reader.read(); }, path))
                << reader.name << ", " << odd.what << ": the read waited";
            EXPECT_FALSE(gave) << reader.name << ", " << odd.what;
            ASSERT_FALSE(log.lines().empty()) << reader.name << ", " << odd.what;
            EXPECT_EQ(log.lines()[0].rfind("FileUtils: " + path, 0), 0u) << log.lines()[0];
        }
    }
}

}  // namespace
}  // namespace tern
