#include "update/Localization.h"

#include "engine/base/String.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "update/FileCheck.h"

namespace {

constexpr char kInterfaceTexts[] = "plist/LocalizationStr.plist";
constexpr char kDatabaseTexts[] = "plist/dbStr.plist";

// A missing or broken table reads as an empty one, so every key of it gives "".
tern::Dictionary* readTable(const char* name) {
    tern::Dictionary* table =
        tern::PropertyList::readDictionary(tern::FileUtils::shared()->fullPathForFilename(name));
    return table ? table : tern::Dictionary::create();
}

}  // namespace

Localization* Localization::_handle = nullptr;

Localization* Localization::instance() {
    if (!_handle) {
        _handle = new Localization();
        _handle->init();
    }
    return _handle;
}

void Localization::init() {
    dbStrings_ = tern::Dictionary::create();
    updatedStrings_ = tern::Dictionary::create();
    baseStrings_ = readTable(kInterfaceTexts);
    FileCheck::instance()->addDelegate(this);
    reloaded_ = false;
}

const char* Localization::stringByKey(const char* key) const {
    if (!key) return "";
    for (tern::Dictionary* table : {dbStrings_.get(), updatedStrings_.get(), baseStrings_.get()}) {
        if (tern::String* text = table->stringForKey(key)) return text->text().c_str();
    }
    return "";
}

void Localization::checkFinish() {
    if (reloaded_) return;
    // Resolved at launch, before the server's list was known: looked up again now, so that an
    // updated copy is used.
    for (const char* name : {kInterfaceTexts, kDatabaseTexts}) {
        tern::FileUtils::shared()->forgetCachedPath(name);
    }
    updatedStrings_ = readTable(kInterfaceTexts);
    reloaded_ = true;
    dbStrings_ = readTable(kDatabaseTexts);
}
