/*
 * Draws with OpenGL ES and no window, reads the pixels back, and runs the headless host for a set
 * number of turns. The surface tests clear a framebuffer to known colours and check single bytes
 * of the result. The run tests count frame signals to see where a run stops, either at its limit
 * or after a process signal. A last test writes a small PNG and checks that bad sizes and paths
 * are refused.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane::platform;

TEST(HeadlessHost, DrawsIntoItsOwnFramebufferAndFollowsTheStage) {
    HostOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 32;
    DesktopHost host(options);
    ASSERT_FALSE(host.windowed());
    GlSurface* gl = host.graphics();
    ASSERT_NE(gl, nullptr);
    EXPECT_TRUE(gl->headless());
    EXPECT_EQ(gl->width(), 64);

    glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Bottom half green: the read-back must come out top row first.
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom, so y 0 to 15 is the lower half of the 32 rows.
    glScissor(0, 0, 64, 16);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    auto pixels = gl->readPixels();
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    EXPECT_EQ(pixels[0], 255);                  // top-left red
    // Row 31 is the last one read back. Its first pixel starts at byte 31 * 64 * 4 = 7936, and one
    // more is the green channel.
    EXPECT_EQ(pixels[(31 * 64) * 4 + 1], 255);  // bottom-left green

    // The cast to a reference throws if the headless host has some other kind of stage. After the
    // resize the surface must report the new size without a loop turn.
    auto& stage = dynamic_cast<MemoryStage&>(host.stage());
    stage.resize(80, 40);
    EXPECT_EQ(gl->width(), 80);
    EXPECT_EQ(gl->readPixels().size(), 80u * 40u * 4u);
}

// Surfaces share the one surfaceless display: the end of one (a test's, a gallery
// stage's) must leave the others drawing.
TEST(HeadlessSurface, OneEndingLeavesTheOthersDrawing) {
    std::string error;
    auto first = HeadlessGlSurface::Create(8, 8, error);
    // Failure of the first surface means the machine cannot run the test. Once one exists, failure
    // of a later one is a real failure.
    if (!first) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    auto second = HeadlessGlSurface::Create(8, 8, error);
    ASSERT_NE(second, nullptr) << error;
    // Ended between the two creations, so the check covers a surface that was already there and
    // one made afterwards.
    first.reset();
    auto third = HeadlessGlSurface::Create(8, 8, error);
    ASSERT_NE(third, nullptr) << error;
    for (HeadlessGlSurface* s : {second.get(), third.get()}) {
        // OpenGL calls go to the context that is current on the thread, so each surface must be
        // made current before it is drawn on.
        ASSERT_TRUE(s->makeCurrent());
        glBindFramebuffer(GL_FRAMEBUFFER, s->framebuffer());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const auto pixels = s->readPixels();
        ASSERT_EQ(pixels.size(), 8u * 8u * 4u);
        EXPECT_EQ(pixels[2], 255);  // blue
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(HeadlessHost, RunsTheRequestedNumberOfTurns) {
    HostOptions options;
    options.headless = true;
    options.paced = false;
    DesktopHost host(options);
    int frames = 0;
    host.loop().frame.connect([&] { ++frames; });
    host.run(3);
    EXPECT_EQ(frames, 3);
}

TEST(HeadlessHost, AnInterruptOrATerminateEndsTheRunAsAClosedWindowDoes) {
    for (const int signal : {SIGINT, SIGTERM}) {
        // As a program started in the background by a script finds them.
        struct sigaction ignored {};
        struct sigaction before {};
        ignored.sa_handler = SIG_IGN;
        sigaction(signal, &ignored, &before);
        {
            // The inner block destroys the host before the signal's action is read again below.
            HostOptions options;
            options.headless = true;
            options.paced = false;
            DesktopHost host(options);
            int frames = 0;
            host.loop().frame.connect([&] {
                if (++frames == 2) ::raise(signal);
            });
            host.run(1000);
            // The next turn finds it and is the last, as with the quit event of a window.
            EXPECT_EQ(frames, 3) << strsignal(signal);
        }
        struct sigaction after {};
        sigaction(signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_IGN) << "the action before the host is back";
        // Gives the process back the action it had before the test, so later tests are not left
        // ignoring the signal.
        sigaction(signal, &before, nullptr);
    }
}

TEST(PngCodec, WritesAndRefusesBadInput) {
    const auto path = std::filesystem::temp_directory_path() / "tulvane-png-test.png";
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    std::string error;
    ASSERT_TRUE(PngCodec::WriteFile(path.string(), 4, 4, rgba, error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    std::filesystem::remove(path);
    // The buffer holds 4 * 4 * 4 = 64 bytes, while 5 by 5 pixels need 100.
    EXPECT_FALSE(PngCodec::WriteFile(path.string(), 5, 5, rgba, error));
    EXPECT_FALSE(PngCodec::WriteFile("/nonexistent-dir/x.png", 4, 4, rgba, error));
}
