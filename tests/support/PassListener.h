// A listener of the update check that counts what it is told, for the tests, the crash test's
// child and the benchmarks.
#pragma once

#include "engine/base/Object.h"
#include "update/FileCheckDelegate.h"

namespace testing_support {

class PassListener : public tern::Object, public FileCheckDelegate {
  public:
    void checkFinish() override { ++finished; }
    void checkOneFinish() override { ++oneFinished; }
    void cancelBecauseOf() override {}
    void failWithError() override { ++failed; }
    int finished = 0;
    int oneFinished = 0;
    int failed = 0;
};

}  // namespace testing_support
