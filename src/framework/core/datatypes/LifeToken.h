#pragma once

#include <memory>

namespace tulvane {

// The life of an object as the callbacks made on it see it. A callback keeps only a
// weak watch on the token, so it never keeps the object alive and never reaches it
// once it is destroyed. The token is made when the first callback asks for it: an
// object that nobody calls back costs one empty pointer.
class LifeToken {
public:
    // Expires when the object is destroyed.
    std::weak_ptr<const void> lifeWatch() const {
        if (!token_) token_ = std::make_shared<const char>('\0');
        return token_;
    }

protected:
    LifeToken() = default;
    // A copy is another object with a life of its own: callbacks made on the original
    // never reach it, and the original's callbacks die with the original alone.
    LifeToken(const LifeToken&) noexcept {}
    LifeToken& operator=(const LifeToken&) noexcept { return *this; }
    ~LifeToken() = default;

private:
    mutable std::shared_ptr<const void> token_;
};

}  // namespace tulvane
