// The file-lookup hook that FileUtils consults on every name it resolves, so that updated copies in
// the writable directory can take the place of packaged files.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace tern {

class AbsFileCheck : public Object {
  public:
    // Resolution suffix inserted into image and font names ("-hd"), or "".
    virtual std::string getSuffix() = 0;
    // Whether the (suffixed) name must be taken from the writable directory.
    virtual bool remoteIsNew(const std::string& name) = 0;
    // The writable directory, used as a plain prefix (ends with a slash).
    virtual std::string getPhonePath() = 0;
};

}  // namespace tern
