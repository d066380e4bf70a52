#pragma once

#include <string>

#include "framework/core/BaseMain.h"

namespace tulvane {

// The game's start-up: registers the managers, wires the frame loop and the splash,
// and starts the boot once the GPU stage is ready.
class Main : public BaseMain {
public:
    using BaseMain::BaseMain;

    // The signing key is a deployment setting: the file named by
    // TULVANE_SIGNING_KEY_FILE, else the bundle's "config/signing-key.txt". Empty
    // (and said so) when neither can be read.
    // The hooks of the data rows into play, and what a visit reads of the catalogue.
    static void connectPlay();
    static std::string ReadSigningKey(const std::string& bundleDir);

protected:
    void initSingletons() override;
    void initFullScreen() override;
    void initDisplay();
    // Rendering and the analytics session follow the application's life cycle.
    void connectLifeCycle();
    static void WriteCacheManifest();
};

}  // namespace tulvane
