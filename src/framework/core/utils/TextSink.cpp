#include "framework/core/utils/TextSink.h"

#include <algorithm>

namespace tulvane {

TextSink::TextSink(std::string& out) : out_(out) {
    start_ = out_.data();
    at_ = start_ + out_.size();
    end_ = at_;
}

void TextSink::grow(std::size_t n) {
    const std::size_t used = size();
    // At least twice the room, as the text itself would grow.
    out_.resize(std::max(used + n, std::max<std::size_t>(2 * out_.size(), 64)));
    start_ = out_.data();
    at_ = start_ + used;
    end_ = start_ + out_.size();
}

void TextSink::finish() {
    const std::size_t used = size();
    if (out_.size() != used) out_.resize(used);
    start_ = out_.data();
    at_ = start_ + used;
    end_ = at_;
}

}  // namespace tulvane
