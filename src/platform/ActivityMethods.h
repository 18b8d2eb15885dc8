// Every method of the Java activity that the shell calls, with its kind and JNI signature.
#pragma once

#include "platform/JavaActivity.h"

namespace activitymethod {

using javaactivity::Kind;
using javaactivity::Method;

// Constant descriptions of activity methods, from which `javaactivity::find` does its lookup. Name
// and signature must match the Java declaration exactly, or the method is not found and the call
// is skipped. The kind selects static or instance lookup.
inline constexpr Method kGetPhonePath{"getPhonePath", "()Ljava/lang/String;", Kind::Static};
inline constexpr Method kGetDeviceID{"getDeviceID", "()Ljava/lang/String;", Kind::Static};
// Must stay static: `find` looks this entry up to get the activity for instance methods, and would
// call itself without end if it were one.
inline constexpr Method kGetInstance{"getInstance", "()Lcom/zarv/game/ZarvGame;", Kind::Static};
inline constexpr Method kOpenURL{"openURL", "(Ljava/lang/String;)V", Kind::Static};
inline constexpr Method kAccountLogin{"accountLogin", "()V", Kind::Static};
inline constexpr Method kAccountLogout{"accountLogout", "()V", Kind::Static};
inline constexpr Method kSetDomain{"setDomain", "(Ljava/lang/String;)V", Kind::Static};
inline constexpr Method kSetAppVersion{"setAppVersion", "(Ljava/lang/String;)V", Kind::Static};
// Takes one string, then four ints, and returns nothing; callers must pass arguments in just this
// order, since JNI does not check them against the signature.
inline constexpr Method kOpenWebView{"openWebView", "(Ljava/lang/String;IIII)V", Kind::Instance};
inline constexpr Method kRemoveWebView{"removeWebView", "()V", Kind::Instance};
inline constexpr Method kShowTextView{"showTextView", "(II)V", Kind::Instance};
inline constexpr Method kRemoveEditView{"removeEditView", "()V", Kind::Instance};
inline constexpr Method kGetEditText{"getEditText", "()Ljava/lang/String;", Kind::Instance};
inline constexpr Method kSetEditText{"setEditText", "(Ljava/lang/String;)V", Kind::Instance};
inline constexpr Method kSetEditHint{"setEditHint", "(Ljava/lang/String;)V", Kind::Instance};

}  // namespace activitymethod
