#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/controls/TextFormat.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/runtime/TextInputEvent.h"

namespace tulvane::platform::controls {

// One line of text being edited: the text, drawn in a box from the left, and a caret
// between two characters that shows while the text has the focus. The caret moves by
// whole characters of the UTF-8 text.
class TypingEditor : public gpu::GpuGroup {
public:
    TypingEditor();

    const std::string& text() const { return text_; }
    // The caret goes to the end.
    void setText(std::string text);
    // The caret as a byte offset into the text (always between characters).
    std::size_t caret() const { return caret_; }
    void setTextFormat(const TextFormat& format);
    void setBoxSize(double width, double height);
    void setCaretShown(bool on);
    bool caretShown() const { return caret_shown_; }
    // Where the caret stands, in the editor's coordinates.
    double caretX() const;

    // Typed text goes in at the caret; the editing keys act around it. Whether the
    // text changed.
    bool apply(const TextInputEvent& event);

    const std::shared_ptr<gpu::GpuTextLabel>& label() const { return label_; }

private:
    std::size_t previous(std::size_t at) const;
    std::size_t next(std::size_t at) const;
    void placeCaret();
    // The caret is made again for a new size or colour.
    void dropCaret();

    std::string text_;
    std::size_t caret_ = 0;
    bool caret_shown_ = false;
    std::shared_ptr<gpu::GpuTextLabel> label_ = std::make_shared<gpu::GpuTextLabel>(0, 0);
    std::shared_ptr<gpu::GpuQuad> caretQuad_;
};

}  // namespace tulvane::platform::controls
