#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace tulvane {

// Room for a run of rows of one class, made one at a time as a file's rows come in: a
// catalogue brings thousands of rows at once, and one block holds many of them. Every
// row of a block is handed out sharing the block's life, so the block and all its rows
// live until the last of them is let go.
template <class T>
class StaticRowBlock {
public:
    static constexpr std::size_t ROWS = 64;

    // Makes rows into blocks of its own. A copy starts with no block, so rows that
    // different copies make (one copy for each file or reply taken in) never share one:
    // rows of a load that has been replaced do not keep those of another alive.
    class Maker {
    public:
        Maker() = default;
        Maker(const Maker&) {}
        Maker& operator=(const Maker&) {
            mBlock.reset();
            return *this;
        }

        std::shared_ptr<T> operator()() {
            if (!mBlock || mBlock->full()) mBlock = std::make_shared<StaticRowBlock>();
            return std::shared_ptr<T>(mBlock, mBlock->make());
        }

    private:
        std::shared_ptr<StaticRowBlock> mBlock;
    };

    // The room is left as it is until a row is made in it.
    StaticRowBlock() {}
    StaticRowBlock(const StaticRowBlock&) = delete;
    StaticRowBlock& operator=(const StaticRowBlock&) = delete;
    ~StaticRowBlock() {
        for (std::size_t i = mMade; i > 0; --i) at(i - 1)->~T();
    }

    bool full() const { return mMade == ROWS; }
    // A new row in the next free place; only when not full.
    T* make() {
        T* row = new (mStorage + mMade * sizeof(T)) T();
        ++mMade;
        return row;
    }

private:
    T* at(std::size_t i) { return std::launder(reinterpret_cast<T*>(mStorage + i * sizeof(T))); }

    alignas(T) unsigned char mStorage[ROWS * sizeof(T)];
    std::size_t mMade = 0;
};

}  // namespace tulvane
