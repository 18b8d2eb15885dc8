// Fixed texts of the game-server client: log lines and the script callbacks it calls.
#pragma once

namespace texts::net {

inline constexpr char kQueueCreated[] = "_sendBuf==NULL";
inline constexpr char kAttempt[] =
    "void MyClient::startSendData-----------------------------------------%s";
inline constexpr char kNoBaseUrl[] =
    "void MyClient::startSendData-----------------------------------------no base URL set, "
    "cannot send ?%s";
inline constexpr char kAttemptFailed[] =
    "void MyClient::MyHTTPRequestDelegate::requestFailed-----------------------------%s";

// Script callbacks.
inline constexpr char kSuccessCallback[] = "callHttpSuccessResponse";
inline constexpr char kFailCallback[] = "callHttpFailResponse";

}  // namespace texts::net
