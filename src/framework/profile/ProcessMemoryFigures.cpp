/*
 * Reads the kernel's statm line afresh for each figure asked for and converts its page counts to
 * bytes, so two figures read in turn may come from different moments.
 */
#include "framework/profile/ProcessMemoryFigures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tulvane {

double ProcessMemoryFigures::privateBytes() const {
    return Read().privateBytes;
}

double ProcessMemoryFigures::inUseBytes() const {
    return Read().inUseBytes;
}

ProcessMemoryFigures::Figures ProcessMemoryFigures::Parse(std::string_view statm, long pageSize) {
    std::istringstream in{std::string(statm)};
    double size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    // With 4096-byte pages, "1000 400 100 50 0 200 0" gives (400 - 100) * 4096 = 1228800 private
    // bytes and 200 * 4096 = 819200 in use.
    if (!(in >> size >> resident >> shared >> text >> lib >> data) || pageSize <= 0) return {};
    const double page = static_cast<double>(pageSize);
    const double unshared = resident > shared ? resident - shared : 0;
    return Figures{unshared * page, data * page};
}

ProcessMemoryFigures::Figures ProcessMemoryFigures::Read() {
    std::ifstream file("/proc/self/statm");
    std::string line;
    if (!std::getline(file, line)) return {};
    return Parse(line, sysconf(_SC_PAGESIZE));
}

}  // namespace tulvane
