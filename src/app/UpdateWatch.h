// Notes when the first update pass of the run ends, for the desktop launcher's report of how long
// the update took (docs/launcher.md, --update-report). A listener of the checker like the update
// scene; it changes nothing of the pass.
#pragma once

#include <chrono>
#include <optional>

#include "engine/base/Object.h"
#include "update/FileCheckDelegate.h"

class UpdateWatch : public tern::Object, public FileCheckDelegate {
  public:
    // The one watch, listening to the checker from the first call on; a listener dropped by the
    // checker's re-initialisation is not registered again, so only the first pass is watched.
    static UpdateWatch* shared();

    // When the listeners were first told that the pass was done.
    std::optional<std::chrono::steady_clock::time_point> finishedAt() const { return finishedAt_; }

    void checkFinish() override;
    void checkOneFinish() override {}
    void cancelBecauseOf() override {}
    void failWithError() override {}

  private:
    UpdateWatch() = default;

    std::optional<std::chrono::steady_clock::time_point> finishedAt_;
};
