#pragma once

#include "platform/runtime/Stage.h"

namespace tulvane {

// The full-screen switch. On the device it changes nothing but the scale mode.
class FullScreen {
  public:
    static void init(platform::Stage& stage);
    static platform::Stage* stage() { return sStage; }

  private:
    static inline platform::Stage* sStage = nullptr;
};

}  // namespace tulvane
