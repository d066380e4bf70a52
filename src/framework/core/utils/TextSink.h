#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tulvane {

// Appends to a text through a cursor. Writers that append a few bytes at a time (JSON,
// AMF) ask for room once per step and then write in place, instead of each append
// checking and growing the text on its own. The text is longer than what was written
// while the sink writes: it gets its true length back from finish(), at the latest when
// the sink goes.
class TextSink {
public:
    explicit TextSink(std::string& out);
    ~TextSink() { finish(); }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    // Room for n more bytes at the cursor; write them and then advance().
    char* room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n) grow(n);
        return at_;
    }
    void advance(std::size_t n) noexcept { at_ += n; }
    void advanceTo(char* at) noexcept { at_ = at; }

    void put(char c) {
        *room(1) = c;
        ++at_;
    }
    void append(std::string_view bytes) {
        if (bytes.empty()) return;
        std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
        at_ += bytes.size();
    }
    // The bytes written so far, the text's own before the sink included.
    std::size_t size() const noexcept { return static_cast<std::size_t>(at_ - start_); }

    // Cuts the text to what was written.
    void finish();

private:
    void grow(std::size_t n);

    std::string& out_;
    char* start_;
    char* at_;
    char* end_;
};

}  // namespace tulvane
