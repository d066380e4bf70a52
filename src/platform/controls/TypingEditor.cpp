/*
 * Edits a single line of UTF-8 text and draws its caret as a thin quad beside the label. The caret
 * is a byte offset into text_, moved by whole code points through previous() and next(). apply()
 * changes text and caret, hands changed text to the label and ends in placeCaret(), which finds
 * the caret's x by adding up glyph advances.
 */
#include "platform/controls/TypingEditor.h"

#include <cmath>
#include <cstdint>

namespace tulvane::platform::controls {

namespace {

bool IsContinuation(char c) {
    // In UTF-8, the bytes after the first of a character have 10 as their top two bits.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The code point that starts at `at` (a malformed byte stands for itself).
std::uint32_t CodePointAt(const std::string& s, std::size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    // The lead byte tells how many bytes follow; 9 marks one that cannot start a character.
    const std::size_t extra = c < 0x80           ? 0
                              : (c >> 5) == 0x6  ? 1
                              : (c >> 4) == 0xE  ? 2
                              : (c >> 3) == 0x1E ? 3
                                                 : 9;
    if (extra == 0 || extra > 3 || at + extra >= s.size()) return c;
    // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 further
    // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = c & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        if (!IsContinuation(s[at + k])) return c;
        cp = (cp << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
    }
    return cp;
}

}  // namespace

TypingEditor::TypingEditor() {
    // caretX() measures along one line, so the label must not wrap.
    label_->setWrap(false);
    label_->setTouchable(false);
    addChild(label_);
}

void TypingEditor::setText(std::string text) {
    text_ = std::move(text);
    // Must precede placeCaret(), as the old offset may lie beyond the new text.
    caret_ = text_.size();
    label_->setText(text_);
    placeCaret();
}

void TypingEditor::setTextFormat(const TextFormat& format) {
    format.applyTo(*label_);
    // Overrides the format's alignment, because caretX() measures from the label's left edge.
    label_->setHAlign(gpu::GpuTextLabel::HAlign::Left);
    dropCaret();
}

void TypingEditor::setBoxSize(double width, double height) {
    label_->setSize(width, height);
    dropCaret();
}

void TypingEditor::setCaretShown(bool on) {
    caret_shown_ = on;
    placeCaret();
}

// Steps back over continuation bytes to a lead byte: in "a€", bytes 61 E2 82 AC, offset 4 goes to
// 1, and next() takes 1 to 4.
std::size_t TypingEditor::previous(std::size_t at) const {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(text_[at])) --at;
    return at;
}

std::size_t TypingEditor::next(std::size_t at) const {
    if (at >= text_.size()) return text_.size();
    ++at;
    while (at < text_.size() && IsContinuation(text_[at])) ++at;
    return at;
}

// Returns true only when the text changed; caret moves, Enter and text made up of line breaks
// alone give false.
bool TypingEditor::apply(const TextInputEvent& event) {
    using Kind = TextInputEvent::Kind;
    bool changed = false;
    switch (event.kind) {
        case Kind::Text:
            // Line breaks have no place in one line.
            for (const char c : event.text)
                if (c != '\n' && c != '\r') {
                    // Goes in byte by byte, so the caret may stand inside a character during the
                    // loop; it is measured only after the last byte.
                    text_.insert(caret_++, 1, c);
                    changed = true;
                }
            break;
        case Kind::Backspace:
            if (caret_ > 0) {
                const std::size_t from = previous(caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
                changed = true;
            }
            break;
        case Kind::Delete:
            if (caret_ < text_.size()) {
                text_.erase(caret_, next(caret_) - caret_);
                changed = true;
            }
            break;
        case Kind::Left:
            caret_ = previous(caret_);
            break;
        case Kind::Right:
            caret_ = next(caret_);
            break;
        case Kind::Home:
            caret_ = 0;
            break;
        case Kind::End:
            caret_ = text_.size();
            break;
        case Kind::Enter:
            break;
    }
    if (changed) label_->setText(text_);
    placeCaret();
    return changed;
}

double TypingEditor::caretX() const {
    const auto font = label_->font();
    if (!font) return 0;
    // Bitmap font sizes can be negative, hence the abs, and 0 falls back to a scale of 1. A size
    // 32 font in a size 16 label halves its advances.
    const double scale = font->size() == 0 ? 1 : label_->fontSize() / std::abs(font->size());
    double x = 0;
    std::uint32_t before = 0;
    for (std::size_t at = 0; at < caret_; at = next(at)) {
        const std::uint32_t cp = CodePointAt(text_, at);
        // Kerning belongs to a pair, so the first character has none.
        if (label_->kerning() && at > 0) x += font->kerning(before, cp) * scale;
        if (const auto* g = font->glyph(cp)) x += g->xAdvance * scale;
        before = cp;
    }
    return x;
}

// The quad gets its height and colour when made, so a changed format needs a new one, which
// placeCaret() builds.
void TypingEditor::dropCaret() {
    if (caretQuad_ && caretQuad_->parent() == this) removeChild(caretQuad_.get());
    caretQuad_.reset();
    placeCaret();
}

void TypingEditor::placeCaret() {
    if (!caretQuad_) {
        const auto font = label_->font();
        const double scale =
            font && font->size() != 0 ? label_->fontSize() / std::abs(font->size()) : 1;
        const double height = font ? font->lineHeight() * scale : label_->fontSize();
        caretQuad_ = std::make_shared<gpu::GpuQuad>(1, height, label_->color());
        caretQuad_->setTouchable(false);
    }
    if (!caret_shown_) {
        // The quad itself is kept while hidden, to be added again when the caret is shown.
        if (caretQuad_->parent() == this) removeChild(caretQuad_.get());
        return;
    }
    if (caretQuad_->parent() != this) addChild(caretQuad_);
    // Rounded so that the quad, 1 wide, starts at a whole coordinate even when scaled advances add
    // up to a fraction.
    caretQuad_->setPosition(std::round(label_->x() + caretX()), label_->y());
}

}  // namespace tulvane::platform::controls
