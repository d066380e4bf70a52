/*
 * Builds the text that what() returns, and keeps its parts as separate fields so that callers need
 * not parse it.
 */
#include "ContentError.h"

namespace tulvane::content {

namespace {

std::string Compose(const std::string& file, int line, const std::string& symbol,
                    const std::string& message) {
    std::string text = file + ":" + std::to_string(line) + ": ";
    // Without a symbol this part is left out: "a.txt", 3, "" and "bad" give "a.txt:3: bad".
    if (!symbol.empty()) text += "symbol " + symbol + ": ";
    return text + message;
}

}  // namespace

ContentError::ContentError(const std::string& file, int line, const std::string& symbol,
                           const std::string& message)
    : std::runtime_error(Compose(file, line, symbol, message)),
      file_(file),
      line_(line),
      symbol_(symbol),
      message_(message) {}

}  // namespace tulvane::content
