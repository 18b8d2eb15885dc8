// Collects the engine's log lines for the life of the object.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace tern {

class CapturedLog {
  public:
    CapturedLog() {
        setLogCapture([this](const std::string& line) { lines_.push_back(line); });
    }
    ~CapturedLog() { setLogCapture({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

}  // namespace tern
