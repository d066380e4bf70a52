#pragma once

#include <memory>
#include <string>

#include "platform/gpu/GpuTextLabel.h"

namespace tulvane {

// A text field whose text shrinks until it fits its box: names of the catalogue are as
// long as their vendors make them. Every new text starts again from the authored size.
class TextFit {
public:
    static constexpr double MIN_SIZE = 8;

    TextFit() = default;
    explicit TextFit(std::shared_ptr<platform::gpu::GpuTextLabel> label);

    void setText(const std::string& text);
    const std::shared_ptr<platform::gpu::GpuTextLabel>& label() const { return label_; }

private:
    bool fits() const;

    std::shared_ptr<platform::gpu::GpuTextLabel> label_;
    double size_ = 0;
};

}  // namespace tulvane
