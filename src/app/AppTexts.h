// Fixed texts of the application: its log lines.
#pragma once

namespace apptext {

inline constexpr char kLaunchFinished[] =
    "GameApplication------------------------------launch finished on a %gx%g frame";
inline constexpr char kEnteredBackground[] =
    "GameApplication------------------------------entered background";
inline constexpr char kEnteringForeground[] =
    "GameApplication------------------------------will enter foreground, music %s";

}  // namespace apptext
