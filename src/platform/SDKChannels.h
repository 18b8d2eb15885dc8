// The channel classes, one row each: class, channel id, login form, logout form. Every class
// derives directly from SDKBase; a "base" form keeps SDKBase's do-nothing operation.
#pragma once

#include "platform/SDKBase.h"

#define GAME_SDK_CHANNELS(X)                                         \
    X(MMAlipaySDK, 5, baseLogin, baseLogout)                         \
    X(IAppPaySDK, 6, baseLogin, baseLogout)                          \
    X(DkPaySDK, 7, accountLogin, baseLogout)                         \
    X(TszPaySDK, 9, accountLoginWithDomainAndVersion, accountLogout) \
    X(NdPaySDK, 10, accountLogin, accountLogout)                     \
    X(WdjPaySDK, 11, accountLogin, accountLogout)                    \
    X(DjPaySDK, 12, accountLogin, accountLogout)                     \
    X(MiPaySDK, 13, accountLogin, accountLogout)                     \
    X(UcPaySDK, 14, accountLogin, accountLogout)

// The login and logout forms, through the activity's static account methods.
namespace sdkform {

inline void baseLogin(SDKBase* sdk) {
    sdk->SDKBase::login();
}
inline void baseLogout(SDKBase* sdk) {
    sdk->SDKBase::logout();
}
// Logs the login line, then calls "accountLogin" when it exists (with the found line).
void accountLogin(SDKBase* sdk);
// Logs the login line, then calls "setDomain" with the game server's base URL, "setAppVersion"
// and "accountLogin", each when it exists.
void accountLoginWithDomainAndVersion(SDKBase* sdk);
// Logs the logout line, then calls "accountLogout" when it exists (with the found line).
void accountLogout(SDKBase* sdk);

}  // namespace sdkform

#define GAME_SDK_DECLARE_CHANNEL(Class, id, loginForm, logoutForm) \
    class Class : public SDKBase {                                 \
      public:                                                      \
        int channelId() override { return id; }                    \
        void login() override { sdkform::loginForm(this); }        \
        void logout() override { sdkform::logoutForm(this); }      \
    };
GAME_SDK_CHANNELS(GAME_SDK_DECLARE_CHANNEL)
#undef GAME_SDK_DECLARE_CHANNEL
