// The program's scripted taps (`--tap`) on a headless first start in local mode: a tap
// given as alternatives takes whichever shows first, and of the entries marked for a
// branch right after it, only those of the alternative that came go on; a repeated entry
// is taken as often as it comes, until the entry after it is.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "program/ProgramAndServer.h"

namespace tulvane::testing {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first line at or after `from` that starts with `start`; lines.size() when none.
std::size_t LineStarting(const std::vector<std::string>& lines, const std::string& start,
                         std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return i;
    return lines.size();
}

TEST(ScriptedTapsProgram, AlternativesTakeTheOneThatShowsAndOnlyItsBranch) {
    // The location popup's skip comes as the first, second or third alternative; each
    // branch pictures another part of the tip page that follows, so the printed looks
    // tell which branch went on.
    struct Case {
        const char* alternatives;
        std::size_t branch;
    };
    const Case cases[] = {
        {"mcAnimationWrapper/btnSkip|NoSuchPart/btnNever", 1},
        {"NoSuchPart/btnNever|mcAnimationWrapper/btnSkip", 2},
        {"NoSuchPart/btnNever|AlsoMissing|mcAnimationWrapper/btnSkip", 3},
    };
    const std::string looks[] = {"mcStorySoFarContent/btnContinue", "mcStorySoFarContent",
                                 "mcStorySoFarContent/txtTitle"};
    TempFolder temp;
    // The cases run side by side: each is a start of its own installation.
    std::vector<std::unique_ptr<Process>> runs;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        std::string taps = " --tap " + Quoted(cases[c].alternatives);
        for (std::size_t b = 0; b < std::size(looks); ++b)
            taps += " --tap " + Quoted(std::to_string(b + 1) + ":?" + looks[b]);
        taps += " --tap mcStorySoFarContent/btnContinue --tap mcFameAndRewardsContent/btnContinue";
        const fs::path storage = temp / ("storage" + std::to_string(c));
        runs.push_back(std::make_unique<Process>(
            Quoted(TULVANE_PROGRAM) + " --headless --storage " + Quoted(storage.string()) + taps,
            temp / ("run" + std::to_string(c) + ".log")));
    }
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].alternatives);
        Process& run = *runs[c];
        ASSERT_TRUE(run.waitFor("Tapped mcFameAndRewardsContent/btnContinue", 180s))
            << run.output();
        run.stop(SIGKILL);
        const std::vector<std::string> lines = LinesOf(run.output());
        // The alternative that came is named alone.
        const std::size_t came = LineStarting(lines, "Tapped mcAnimationWrapper/btnSkip at ", 0);
        ASSERT_LT(came, lines.size()) << run.output();
        const std::string looked = "Looked at " + looks[cases[c].branch - 1];
        std::size_t looksSeen = 0;
        for (const std::string& line : lines) {
            if (line.rfind("Looked at ", 0) != 0) continue;
            ++looksSeen;
            EXPECT_EQ(line, looked);
        }
        EXPECT_EQ(looksSeen, 1u) << run.output();
        // The entries after the branch go on in turn.
        const std::size_t look = LineStarting(lines, looked, came);
        const std::size_t page1 =
            LineStarting(lines, "Tapped mcStorySoFarContent/btnContinue at ", look);
        const std::size_t page2 =
            LineStarting(lines, "Tapped mcFameAndRewardsContent/btnContinue at ", page1);
        EXPECT_LT(page2, lines.size()) << run.output();
    }
}

// A repeated entry is taken each time its object comes: the getting-started tip's three
// pages each have their own continue button, and one entry goes through all of them. The
// run is left once the entry after it is taken: the story map's first step.
TEST(ScriptedTapsProgram, ARepeatedEntryIsTakenEachTimeItComesUntilTheNextOneIs) {
    TempFolder temp;
    Process run(Quoted(TULVANE_PROGRAM) + " --headless --storage " +
                    Quoted((temp / "storage").string()) +
                    " --tap mcAnimationWrapper/btnSkip --tap " + Quoted("*btnContinue") +
                    " --tap GameMapTopCenterGroup/mcContent/mcStage1",
                temp / "run.log");
    ASSERT_TRUE(run.waitFor("Tapped GameMapTopCenterGroup/mcContent/mcStage1", 180s))
        << run.output();
    run.stop(SIGKILL);
    const std::vector<std::string> lines = LinesOf(run.output());
    const std::size_t skip = LineStarting(lines, "Tapped mcAnimationWrapper/btnSkip at ", 0);
    const std::size_t stage =
        LineStarting(lines, "Tapped GameMapTopCenterGroup/mcContent/mcStage1 at ", skip);
    ASSERT_LT(stage, lines.size()) << run.output();
    std::size_t pages = 0;
    for (std::size_t i = skip; i < stage; ++i)
        pages += lines[i].rfind("Tapped btnContinue at ", 0) == 0;
    EXPECT_EQ(pages, 3u) << run.output();
    // Nothing of the run after it was left.
    EXPECT_EQ(LineStarting(lines, "Tapped btnContinue at ", stage), lines.size()) << run.output();
}

}  // namespace
}  // namespace tulvane::testing
