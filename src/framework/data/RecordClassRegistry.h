#pragma once

#include <map>
#include <string>

#include "framework/data/DataObject.h"

namespace tulvane {

// The record classes that an exported record may name, each under its class name.
// Only code registers a class: a name read from outside picks one of these or none,
// never anything else.
class RecordClassRegistry {
public:
    static void Register(const std::string& name, RecordFactory factory);
    // The factory of the class, or none for a name that no class registered.
    static RecordFactory Find(const std::string& name);
    static void ResetForTests();

private:
    static std::map<std::string, RecordFactory>& Classes();
};

}  // namespace tulvane
