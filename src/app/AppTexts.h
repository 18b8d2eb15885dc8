// Fixed texts of the application: its log lines.
#pragma once

namespace texts::app {

inline constexpr char kLaunchFinished[] =
    "GameApplication------------------------------launch finished on a %gx%g frame";
inline constexpr char kChannelSdkReady[] =
    "GameApplication------------------------------channel %d account SDK set up";
inline constexpr char kEnteredBackground[] =
    "GameApplication------------------------------entered background";
inline constexpr char kEnteringForeground[] =
    "GameApplication------------------------------will enter foreground, music %s";

// The update screen's line while no update server answers, when the string table has no
// "text_retry".
inline constexpr char kRetryingFallback[] = "No update server answers yet, trying again";

}  // namespace texts::app
