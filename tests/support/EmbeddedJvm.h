// One JVM per test process, created with the test classpath and handed to the engine's JNI
// support, and access to what the test build of the activity class recorded.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace testing_support {

// Which activity class the classpath puts first: the test build that records its calls, the one
// the launcher ships, or a sparse build that lacks most methods.
enum class ActivityBuild { Recording, Shipped, Sparse };

// Creates the process's JVM on the first call and hands it to tern::jni; returns the calling
// thread's environment. Every later call must ask for the same activity build.
JNIEnv* startJvm(ActivityBuild build = ActivityBuild::Recording);

// The recording activity (com.zarv.game.ZarvGame of the test jar).
namespace activity {

// The calls it received, oldest first, as "name(arguments)" with strings in double quotes:
// "openWebView(\"http://x\", 1, 2, 3, 4)".
std::vector<std::string> calls();
// Forgets calls, answers and failing methods; getInstance returns the activity again.
void reset();
// What "getPhonePath", "getDeviceID" or "getEditText" answer (default "").
void setAnswer(const std::string& method, const std::string& value);
// Whether "getInstance" returns the activity or null.
void setInstanceAvailable(bool available);
// Makes the method throw a Java exception after recording the call.
void setFailing(const std::string& method);
// Makes "getDeviceID" or "getEditText" answer null.
void setNullAnswer(const std::string& method);

}  // namespace activity

}  // namespace testing_support
