// Hands the channel account SDK what it needs from the layers above it: the game-server client's
// base URL, the app version and the script object registry.
#pragma once

void installSdkHost();
