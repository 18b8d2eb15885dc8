// What the renderer's native-init entry does: the first call starts the game, later calls (a new
// rendering context after the old one was lost) only restore the engine's drawing state.
#pragma once

void nativeInit(int width, int height);

// The engine's drawing state after a new rendering context; nothing of the shell is touched.
void restoreRenderingContext();
