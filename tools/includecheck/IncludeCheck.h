#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tulvane::tools {

// Holds every area of the build to the include directions of the library graph: the
// platform layer includes no framework or game code, the framework no game code, the
// stand-in servers no game code, and no area includes a header of an area whose
// library it does not declare.
class IncludeCheck {
public:
    struct Area {
        std::string folder;  // below the project's root, "/"-separated
        std::string target;
        std::vector<std::string> declared;
    };

    // Lines of "folder<TAB>target<TAB>declared targets separated by spaces"; blank
    // lines are skipped. Throws std::runtime_error on a line without a target.
    static std::vector<Area> ParseAreas(const std::string& text);

    IncludeCheck(std::filesystem::path root, std::vector<Area> areas);

    // Every broken rule, one line each, as "file:line: what"; empty when all hold.
    std::vector<std::string> run() const;

private:
    enum class Layer { Platform, Framework, Tool, Game, TestSupport };

    const Area* ownerOf(const std::string& relativePath) const;
    const Area* areaByTarget(const std::string& target) const;
    static Layer LayerOf(const std::string& folder);
    static bool MayInclude(Layer from, Layer to);
    static const char* NameOf(Layer layer);
    std::string resolve(const std::filesystem::path& includer, const std::string& include) const;
    void checkFile(const Area& area, const std::filesystem::path& file,
                   std::vector<std::string>& problems) const;
    void checkDeclarations(const Area& area, std::vector<std::string>& problems) const;

    std::filesystem::path root_;
    std::vector<Area> areas_;
};

}  // namespace tulvane::tools
