// The built program ends on an interrupt as on a terminate: through the end of its
// run and exit code 0. It is started the way a script's background job starts, with
// both signals inherited ignored.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <string>

#include "program/ProgramAndServer.h"

namespace tulvane::testing {
namespace {

TEST(SignalProgram, AnInterruptEndsTheProgramAsATerminateDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder temp;
        const std::string program = "\"" + std::string(TULVANE_PROGRAM) +
                                    "\" --headless --storage \"" + (temp / "storage").string() +
                                    "\"";
        Process game("sh -c " + Quoted("trap \"\" INT TERM; exec " + program), temp / "game.log");
        ASSERT_TRUE(game.waitFor("GPU stage ready", 120s)) << game.output();
        game.send(signal);
        ASSERT_EQ(game.wait(60s), 0) << game.output();
        EXPECT_NE(game.output().find("Ran "), std::string::npos) << game.output();
    }
}

}  // namespace
}  // namespace tulvane::testing
