// The device services that only the Java activity provides; two answers are fixed here.
#include <cstring>

#include "engine/base/Log.h"
#include "platform/ActivityMethods.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"

namespace method = activitymethod;

std::string MyLua::uniqueInstallationIdentifier() {
    return javaactivity::callForString(method::kGetDeviceID);
}

const char* MyLua::wkaddr() {
    return "androidnoaddr";
}

const char* MyLua::deviceToken() {
    return "Brellianto";
}

// A nil text from a script (the string check lets it through) asks for nothing.
void MyLua::callWebView(const char* url, int x, int y, int width, int height) {
    if (!url) return;
    javaactivity::call(method::kOpenWebView, {url, x, y, width, height});
}

void MyLua::removeWebView() {
    javaactivity::call(method::kRemoveWebView);
}

void MyLua::openURL(const char* url) {
    if (!url) return;
    tern::log("%s", texts::scripting::kOpenUrl);
    auto found = javaactivity::find(method::kOpenURL);
    if (!found) return;
    // The line shows the link and its length in bytes.
    tern::log(texts::scripting::kOpenUrlCalled, static_cast<int>(std::strlen(url)), url);
    found->call({url});
}

void MyLua::callEditView(int x, int y) {
    javaactivity::call(method::kShowTextView, {x, y});
}

void MyLua::removeEditView() {
    javaactivity::call(method::kRemoveEditView);
}

std::string MyLua::getEditText() {
    return javaactivity::callForString(method::kGetEditText);
}

void MyLua::setEditText(const char* text) {
    javaactivity::call(method::kSetEditText, {text});
}

void MyLua::setEditHint(const char* hint) {
    javaactivity::call(method::kSetEditHint, {hint});
}
