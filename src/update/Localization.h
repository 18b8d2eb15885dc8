// The game's display texts by key: the packaged table from the start, and after the first finished
// update check the reloaded table and the database texts in front of it.
#pragma once

#include "engine/base/Dictionary.h"
#include "engine/base/Retained.h"
#include "update/FileCheckDelegate.h"

class Localization : public tern::Object, public FileCheckDelegate {
  public:
    static Localization* instance();

    void init();
    // The database text, else the reloaded text, else the packaged one; "" for an unknown key.
    const char* stringByKey(const char* key) const;

    void checkFinish() override;
    void checkOneFinish() override {}
    void cancelBecauseOf() override {}
    void failWithError() override {}

  private:
    Localization() = default;

    tern::Retained<tern::Dictionary> baseStrings_;
    tern::Retained<tern::Dictionary> updatedStrings_;
    tern::Retained<tern::Dictionary> dbStrings_;
    bool reloaded_ = false;

    static Localization* _handle;
};
