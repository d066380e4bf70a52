#pragma once

#include <string>

#include "platform/runtime/Stage.h"

namespace tulvane {

// The drawing quality level of the stage.
class QualityManager {
  public:
    static void init(platform::Stage& stage) { sStage = &stage; }
    static void setQuality(const std::string& quality) { sQuality = quality; }
    static const std::string& quality() { return sQuality; }

  private:
    static inline platform::Stage* sStage = nullptr;
    static inline std::string sQuality = "high";
};

}  // namespace tulvane
