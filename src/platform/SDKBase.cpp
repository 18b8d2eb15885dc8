/*
 * Passes account login and logout on to static methods of the Java activity. The handler is
 * created once, on first use, as the class that GAME_SDK_CHANNEL names. Server domain, app version
 * and delegate registration come from callbacks in one shared host, so `setHost` has to run before
 * they are needed.
 */
#include "platform/SDKBase.h"

#include "engine/base/Log.h"
#include "platform/ActivityMethods.h"
#include "platform/PlatformTexts.h"
#include "platform/SDKChannels.h"

namespace {

SDKBase::Host& theHost() {
    static SDKBase::Host host;
    return host;
}

// Calls the static account method when it exists, after the found line.
void callAccountMethod(const javaactivity::Method& method) {
    if (auto found = javaactivity::find(method)) {
        tern::log("%s", texts::platform::kSdkFound);
        found->call();
    }
}

const char* orEmpty(const std::function<const char*()>& source) {
    // Calling an empty std::function would throw, so an unset callback counts as a null text.
    const char* text = source ? source() : nullptr;
    return text ? text : "";
}

}  // namespace

SDKBase* SDKBase::_handler = nullptr;

void SDKBase::setHost(Host host) {
    theHost() = std::move(host);
}

const SDKBase::Host& SDKBase::host() {
    return theHost();
}

SDKBase* SDKBase::instace() {
    if (!_handler) _handler = new GAME_SDK_CHANNEL();
    return _handler;
}

void SDKBase::setDelegate(tern::Object* object) {
    delegateObject_ = object;
    // Without a registration callback the id is 0, and a host set later does not change it.
    delegateId_ = host().registerDelegate ? host().registerDelegate(object) : 0;
}

namespace sdkform {

void accountLogin(SDKBase*) {
    tern::log("%s", texts::platform::kSdkLogin);
    callAccountMethod(activitymethod::kAccountLogin);
}

void accountLoginWithDomainAndVersion(SDKBase*) {
    tern::log("%s", texts::platform::kSdkLogin);
    // Domain and version go to Java before the login starts. The results are ignored, so the login
    // is still tried when a setter is missing or throws.
    javaactivity::call(activitymethod::kSetDomain, {orEmpty(SDKBase::host().serverDomain)});
    javaactivity::call(activitymethod::kSetAppVersion, {orEmpty(SDKBase::host().appVersion)});
    javaactivity::call(activitymethod::kAccountLogin);
}

void accountLogout(SDKBase*) {
    tern::log("%s", texts::platform::kSdkLogout);
    callAccountMethod(activitymethod::kAccountLogout);
}

}  // namespace sdkform
