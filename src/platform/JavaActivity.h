// Calls of the app's Java activity class, the one place where the shell reaches Java. Every call
// looks its method up anew. A call is skipped when the class, the method or (for an instance
// method) the running activity is missing, and when the method throws: the exception is cleared,
// since JNI allows no further call while one is pending. A skipped string answer, and a null one,
// is "".
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "engine/jni/Jni.h"

namespace javaactivity {

// The activity class, dotted for static lookups and slashed for instance lookups.
inline constexpr char kClassDotted[] = "com.zarv.game.ZarvGame";
inline constexpr char kClassSlashed[] = "com/zarv/game/ZarvGame";

enum class Kind { Static, Instance };

struct Method {
    const char* name;
    const char* signature;
    Kind kind;
};

// One argument as Java sees it: an int, or a Java string made from UTF-8 text.
class Argument {
  public:
    Argument(int number) : number_(number) {}  // NOLINT: reads as the value it passes
    Argument(const char* text) : isText_(true), text_(text ? text : "") {}  // NOLINT
    Argument(const std::string& text) : isText_(true), text_(text) {}       // NOLINT

    bool isText() const { return isText_; }
    int number() const { return number_; }
    const std::string& text() const { return text_; }

  private:
    bool isText_ = false;
    int number_ = 0;
    std::string text_;
};

// A method that was found, ready to be called (on the running activity for an instance method).
class FoundMethod {
  public:
    // True when the method ran without throwing.
    bool call(std::initializer_list<Argument> arguments = {}) const;
    // The returned text; "" when the method threw or returned null.
    std::string callForString(std::initializer_list<Argument> arguments = {}) const;

  private:
    friend std::optional<FoundMethod> find(const Method& method);
    FoundMethod(tern::jni::MethodInfo info, tern::jni::LocalRef<jobject> activity, Kind kind)
        : info_(std::move(info)), activity_(std::move(activity)), kind_(kind) {}

    // Calls the method; the object it returned, or an empty reference (also when it threw).
    tern::jni::LocalRef<jobject> invoke(std::initializer_list<Argument> arguments,
                                        bool returnsObject, bool* threw) const;

    tern::jni::MethodInfo info_;
    tern::jni::LocalRef<jobject> activity_;
    Kind kind_;
};

// Looks the method up (for an instance method: the running activity first, through
// "getInstance"); empty when the call would be skipped.
std::optional<FoundMethod> find(const Method& method);

// Looks up and calls in one step; false when skipped.
bool call(const Method& method, std::initializer_list<Argument> arguments = {});
std::string callForString(const Method& method, std::initializer_list<Argument> arguments = {});

}  // namespace javaactivity
