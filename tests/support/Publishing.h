// The publishing tool run on a resource tree, as the tests that serve an update tree use it.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct Published {
    int status = -1;   // -1 when the tool did not end in time
    std::string said;  // its output and its errors
};

// publishupdate --resources RESOURCES --out OUT --base-url BASE_URL --root-path ROOT_PATH, then
// `extra`, within a bounded time.
Published publishTree(const std::string& resources, const std::string& out,
                      const std::string& baseUrl, const std::string& rootPath,
                      const std::vector<std::string>& extra = {});

}  // namespace testing_support
