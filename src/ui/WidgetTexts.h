// Fixed texts of the scroll layer and the text field.
#pragma once

namespace texts::ui {

inline constexpr char kParentUpMove[] = "void KeyboardNotificationLayer::parentLayerUpMove() %d";
inline constexpr char kTextFieldFont[] = "HelveticaNeue";

// Timer keys of the scroll layer.
inline constexpr char kMovingToPageKey[] = "movingToPage";
inline constexpr char kMoveToNextPageKey[] = "moveToNextPage";

}  // namespace texts::ui
