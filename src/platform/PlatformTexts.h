// Fixed texts of the platform services: their log lines.
#pragma once

namespace texts::platform {

inline constexpr char kSdkLogin[] = "SDKBase------------------------------------------login";
inline constexpr char kSdkLogout[] = "SDKBase------------------------------------------logout";
inline constexpr char kSdkFound[] =
    "SDKBase-----------------------------------------------------IF";

}  // namespace texts::platform
