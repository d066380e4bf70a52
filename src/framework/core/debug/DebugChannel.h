#pragma once

#include <string>
#include <typeinfo>

#include "framework/core/datatypes/Instance.h"

namespace tulvane {

// Where a trace goes: a severity number, "always" (true), a named channel, or the
// channel named after an object's class.
class DebugChannel {
public:
    enum class Kind { Severity, Always, Named, Object };

    DebugChannel(int severity) : kind_(Kind::Severity), severity_(severity) {}
    DebugChannel(bool always)
        : kind_(always ? Kind::Always : Kind::Named), name_(always ? "" : "false") {}
    DebugChannel(const char* name) : kind_(Kind::Named), name_(name) {}
    DebugChannel(std::string name) : kind_(Kind::Named), name_(std::move(name)) {}
    template <class T>
    DebugChannel(const T* object)
        : kind_(Kind::Object), name_(Instance::ClassNameOf(typeid(*object))) {}

    Kind kind() const { return kind_; }
    int severity() const { return severity_; }
    // The channel's text, or for an object channel its class name.
    const std::string& name() const { return name_; }

private:
    Kind kind_;
    int severity_ = 0;
    std::string name_;
};

}  // namespace tulvane
