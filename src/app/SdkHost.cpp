/*
 * Gives SDKBase three callbacks that ask the client and MyLua at call time, not at installation.
 */
#include "app/SdkHost.h"

#include "net/MyClient.h"
#include "platform/SDKBase.h"
#include "scripting/MyLua.h"

void installSdkHost() {
    SDKBase::setHost({
        [] { return MyClient::client()->getBaseUrl(); },
        [] { return MyLua::appVersion(); },
        [](tern::Object* object) { return MyLua::setDelegateObject(object); },
    });
}
