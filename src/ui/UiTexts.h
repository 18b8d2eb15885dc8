// Fixed texts of the shell's layouts and widgets: log lines, the names that script errors carry,
// layout properties, fonts and timer keys.
#pragma once

namespace texts::ui {

// Written to standard output when a file binds a member without a name or without a node.
inline constexpr char kMemberNotSaved[] = "LayoutProxy assigned node (%s:%p) not saved\n";
// Logged by LayerLoader::getLayerMap.
inline constexpr char kGetLayerMap[] = "static tern::Dictionary* LayerLoader::getLayerMap() {";

// The outlined label's custom properties in layout files.
inline constexpr char kStrokeSize[] = "strokeSize";
inline constexpr char kStrokeCorRgb[] = "strokeCorRgb";
inline constexpr char kStrokeCorAlpha[] = "strokeCorAlpha";

// The type name getNodeTypeName gives for a node of none of the kinds it knows.
inline constexpr char kNoSupport[] = "No Support";

// Names under which the layout proxy's script functions report failed checks and a missing proxy.
inline constexpr char kProxyReleaseMembers[] = "LayoutProxy.releaseMembers";
inline constexpr char kProxyGetMemberName[] = "LayoutProxy.getMemberName";
inline constexpr char kProxyGetMemberVariables[] = "LayoutProxy.getMemberVariables";
inline constexpr char kProxyGetNode[] = "LayoutProxy.getNode";
inline constexpr char kProxyGetNodeWithType[] = "LayoutProxy.getNodeWithType";
inline constexpr char kProxyNodeToType[] = "LayoutProxy.nodeToType";
inline constexpr char kProxyHandleEditEvent[] = "LayoutProxy.handleEditEvent";
inline constexpr char kProxyHandleButtonEvent[] = "LayoutProxy.handleButtonEvent";
inline constexpr char kProxyHandleKeypad[] = "LayoutProxy.handleKeypad";
inline constexpr char kProxyHandleMenuEvent[] = "LayoutProxy.handleMenuEvent";
inline constexpr char kProxyHandleAnimationComplate[] = "LayoutProxy.handleAnimationComplate";
inline constexpr char kProxyHandleSelector[] = "LayoutProxy.handleSelector";
inline constexpr char kProxyRemoveHandler[] = "LayoutProxy.removeHandler";
inline constexpr char kProxyRemoveFunction[] = "LayoutProxy.removeFunction";
inline constexpr char kProxyRemoveKeypadHandler[] = "LayoutProxy.removeKeypadHandler";
inline constexpr char kProxyGetSelectorHandler[] = "LayoutProxy.getSelectorHandler";
inline constexpr char kProxySetSelectorHandler[] = "LayoutProxy.setSelectorHandler";
inline constexpr char kProxyDeliverChildren[] = "LayoutProxy.deliverChildren";
inline constexpr char kProxyCreateReader[] = "createReader";
inline constexpr char kProxyReadFromFile[] = "readFromFile";
inline constexpr char kProxyGetNodeTypeName[] = "getNodeTypeName";
inline constexpr char kProxySetCallback[] = "setCallback";

// The scroll layer and the text field.
inline constexpr char kParentUpMove[] = "void KeyboardNotificationLayer::parentLayerUpMove() %d";
inline constexpr char kTextFieldFont[] = "HelveticaNeue";

// Timer keys of the scroll layer.
inline constexpr char kMovingToPageKey[] = "movingToPage";
inline constexpr char kMoveToNextPageKey[] = "moveToNextPage";

}  // namespace texts::ui
