/*
 * Runs the include check on an areas file and a project root and turns the result into an exit
 * code: 0 when the rules hold, 1 when some are broken, 2 when the check could not be done.
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "includecheck/IncludeCheck.h"

// tulvane-include-check <areas file> <project root>
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <areas file> <project root>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        using tulvane::tools::IncludeCheck;
        // Bad area lines and file system errors both arrive as exceptions at the catch below,
        // apart from broken rules.
        const auto problems = IncludeCheck(argv[2], IncludeCheck::ParseAreas(text.str())).run();
        for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
        if (!problems.empty()) {
            std::printf("%zu include rule(s) broken\n", problems.size());
            return 1;
        }
        std::printf("Include directions hold\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
