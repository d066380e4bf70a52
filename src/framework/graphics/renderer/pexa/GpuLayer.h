#pragma once

namespace tulvane {

// One of the GPU manager's layers. Holds what the start-up sets on it.
class GpuLayer {
  public:
    explicit GpuLayer(int index) : index_(index) {}
    int index() const { return index_; }
    unsigned stageColor() const { return stageColor_; }
    void setStageColor(unsigned color) { stageColor_ = color; }

  private:
    int index_;
    unsigned stageColor_ = 0x000000;
};

}  // namespace tulvane
