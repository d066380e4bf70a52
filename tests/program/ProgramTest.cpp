/*
 * Starts the built program as a child process through the shell and judges it by its exit code,
 * its printed text and the screenshot it writes. RunProgram gathers both output streams into one
 * string, and the fixture gives each test its own storage folder. Tests of boot and loading search
 * that string step by step, each search starting where the last one matched, so the order of the
 * printed lines matters as well as their presence.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/runtime/PngCodec.h"
#include "support/TempFolder.h"

// The built program itself, run headless the way `make run` runs it without a display.
namespace {

struct RunResult {
    // Stays -1 when the pipe can't be opened, and is -1 too when the process ends without a normal
    // exit, as by a signal.
    int exitCode = -1;
    std::string output;
};

// `environment`: assignments put before the program on the shell's command line.
RunResult RunProgram(const std::string& arguments, const std::string& environment = "") {
    RunResult run;
    // The arguments go to the shell as they are, so callers quote their own paths. Error output
    // joins standard output, which is all that popen reads.
    const std::string command = environment + " '" + TULVANE_PROGRAM + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    // Reads to the end before closing: a program with much to print would otherwise block on a
    // full pipe or fail writing to a closed one.
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and
    // has to be unpacked.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ProgramTest : public ::testing::Test {
protected:
    // Three unpaced frames suit tests that don't wait for work on other threads; the boot and
    // loading tests build their own arguments.
    std::string headless(const std::string& more) const {
        return "--headless --unpaced --frames 3 --storage '" + (temp / "storage").string() + "' " +
               more;
    }
    tulvane::testing::TempFolder temp;
};

TEST_F(ProgramTest, ProfileFlagChoosesWhatThePlatformFactsSay) {
    struct Case {
        const char* flag;
        int exitCode;
        const char* printed;
    };
    // The first row shows that device is the default. An unknown profile must end with 2 and name
    // the accepted values.
    const Case cases[] = {
        {"", 0, "Simulator: false"},
        {"--profile device", 0, "Simulator: false"},
        {"--profile simulator", 0, "Simulator: true"},
        {"--profile bogus", 2, "--profile takes device or simulator"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunProgram(headless(c.flag));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.flag << "\n" << run.output;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << c.flag << "\n" << run.output;
    }
}

TEST_F(ProgramTest, HeadlessRunReachesTheBootHandOverWithItsStepsInOrder) {
    // The boot waits for work done on other threads (the images of its built-in package,
    // the device cache's manifests): paced frames leave them real time, however busy the
    // machine is.
    const RunResult run =
        RunProgram("--headless --frames 120 --storage '" + (temp / "storage").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::size_t at = 0;
    for (const char* step : {"Device id: ", "Start-up done", "GPU stage ready",
                             "Boot: local session", "Arbiter: start", "Ran 120 frames"}) {
        // Searching from the last match makes a step printed too early count as missing.
        const std::size_t found = run.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n"
                                            << run.output;
        at = found;
    }
}

TEST_F(ProgramTest, HeadlessRunLoadsTheStaticDataOfItsBundle) {
    // Paced too, and 30 frames longer than the hand-over test, since the load that begins after
    // "Arbiter: start" has to finish within the run.
    const RunResult run =
        RunProgram("--headless --frames 150 --storage '" + (temp / "storage").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::size_t at = 0;
    for (const char* step : {"Arbiter: start", "Loading xml... ", "(100%)", "Loading xml... done",
                             "Arbiter: start-up load done"}) {
        const std::size_t found = run.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n"
                                            << run.output;
        at = found;
    }
    std::size_t files = 0;
    for (std::size_t i = run.output.find("Loading xml... "); i != std::string::npos;
         i = run.output.find("Loading xml... ", i + 1))
        ++files;
    // The closing "Loading xml... done" holds the counted text as well, hence the one added to the
    // 17 files.
    EXPECT_EQ(files, 17u + 1u) << "every file of local mode, then done\n" << run.output;
}

TEST_F(ProgramTest, HeadlessRunWritesTheWhiteStageAndSaysWhere) {
    const std::string shot = (temp / "shot.png").string();
    const RunResult run = RunProgram(headless("--screenshot '" + shot + "'"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Screenshot: " + shot + " (640x960)"), std::string::npos)
        << run.output;

    std::ifstream in(shot, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tulvane::platform::PngCodec::Image image;
    std::string error;
    ASSERT_TRUE(tulvane::platform::PngCodec::Decode(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error))
        << error;
    // The size must be right before the pixel index below is used, as that index assumes rows of
    // 640.
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 960);
    // Row 480, column 320, at four bytes a pixel: (480 * 640 + 320) * 4 = 1230080. All four
    // channels at 255 mean opaque white.
    const std::size_t centre = (static_cast<std::size_t>(480) * 640 + 320) * 4;
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(image.rgba[centre + channel], 255) << "channel " << channel;
}

TEST_F(ProgramTest, AScreenshotWithoutGraphicsIsAFailure) {
    // No EGL driver can be found: the run goes on without a surface.
    const std::string noGraphics =
        "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json LIBGL_DRIVERS_PATH=/nonexistent";
    const std::string shot = (temp / "shot.png").string();
    // The assignments stand before the command, so they hold for this run alone and not for the
    // test process.
    const RunResult run = RunProgram(headless("--screenshot '" + shot + "'"), noGraphics);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("tulvane: screenshot not written: no graphics ("), std::string::npos)
        << run.output;
    EXPECT_FALSE(std::ifstream(shot).good());

    // The same surroundings without a screenshot end with 0, which shows that the 1 above comes
    // from the unwritten picture and not from the lack of graphics.
    const RunResult plain = RunProgram(headless(""), noGraphics);
    EXPECT_EQ(plain.exitCode, 0) << "no screenshot asked for\n" << plain.output;
}

}  // namespace
