/*
 * Maps class names to record factories in one table shared by the whole program.
 */
#include "framework/data/RecordClassRegistry.h"

#include <utility>

namespace tulvane {

std::map<std::string, RecordFactory>& RecordClassRegistry::Classes() {
    // Built on first use, so registrations made during static initialization find it ready.
    static std::map<std::string, RecordFactory> classes;
    return classes;
}

void RecordClassRegistry::Register(const std::string& name, RecordFactory factory) {
    // A repeated name replaces the earlier factory.
    Classes()[name] = std::move(factory);
}

RecordFactory RecordClassRegistry::Find(const std::string& name) {
    const auto& classes = Classes();
    const auto it = classes.find(name);
    return it == classes.end() ? RecordFactory() : it->second;
}

void RecordClassRegistry::ResetForTests() {
    Classes().clear();
}

}  // namespace tulvane
