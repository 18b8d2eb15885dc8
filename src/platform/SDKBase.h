// The channel operator's account service as the scripts see it: do-nothing defaults here, the
// channels' login and logout in SDKChannels.h, and one process-wide instance whose class is a
// build setting (GAME_SDK_CHANNEL).
#pragma once

#include <functional>

#include "engine/base/Object.h"

class SDKBase : public tern::Object {
  public:
    // What the account service needs from the layers above it, handed in by the application
    // before the first login: the game server's base URL (null while none is set), the app
    // version, and the registry that gives a script object its id.
    struct Host {
        std::function<const char*()> serverDomain;
        std::function<const char*()> appVersion;
        std::function<int(tern::Object*)> registerDelegate;
    };
    static void setHost(Host host);
    static const Host& host();

    // The one instance, created on first use; it lives until the process ends.
    static SDKBase* instace();

    // Keeps the object (not retained: the registry holds it) and its registry id.
    void setDelegate(tern::Object* object);
    tern::Object* delegateObject() const { return delegateObject_; }
    int delegateId() const { return delegateId_; }

    virtual void initSdk() {}
    virtual int channelId() { return 0; }
    virtual void login() {}
    virtual void logout() {}
    virtual bool handleOpenURL(const char* url) { return true; }
    virtual void showCenter() {}

  private:
    tern::Object* delegateObject_ = nullptr;
    int delegateId_ = 0;

    static SDKBase* _handler;
};
