// Waits for what another process writes to a file. A process that answers a request may write
// its record of it only after the answer went out, so the file is read again at each change the
// kernel reports in its directory until it says what the test waits for, within a bounded time.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

// True once `done` holds for the contents of the file at `path` (empty while there is no file);
// false when `limit` passes first. `done` is tried at once and after every change.
bool waitForFileContents(const std::string& path,
                         const std::function<bool(const std::string& contents)>& done,
                         std::chrono::milliseconds limit);

}  // namespace testing_support
