/*
 * Lays a frame of pixels over a framebuffer by drawing one textured rectangle that fills it. The
 * first draw with a usable frame builds the program, the corner buffer and the texture, and a
 * failure there is remembered, so later draws return false without trying again. The texture is
 * then kept between draws and filled anew only when the frame's version or size differs. Each draw
 * sets the blending, viewport and bindings it needs and leaves them set.
 */
#include "platform/gpu/GpuOverlayPass.h"

#include <GLES2/gl2.h>

namespace tulvane::platform::gpu {

namespace {

// Positions run from -1 to 1 with y upwards, while the pixel rows come top first, so y is flipped:
// the top edge, y = 1, reads texture row 0.
const char* const kVertex = R"(
attribute vec2 aPos;
varying vec2 vTex;
void main() {
    vTex = vec2((aPos.x + 1.0) * 0.5, (1.0 - aPos.y) * 0.5);
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// The overlay's bytes are blue, green, red, alpha: read back in that order.
const char* const kFragment = R"(
precision mediump float;
varying vec2 vTex;
uniform sampler2D uTexture;
void main() {
    gl_FragColor = texture2D(uTexture, vTex).bgra;
}
)";

// Returns 0, which is never a valid shader name, when compiling fails; otherwise the caller owns
// the shader.
unsigned Compile(unsigned kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// The context that made these objects must be current here, as GL deletes names in the current
// one.
GpuOverlayPass::~GpuOverlayPass() {
    if (program_) glDeleteProgram(program_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool GpuOverlayPass::init() {
    tried_ = true;
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertex);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The linked program keeps what it needs; a shader still attached is only marked and goes away
    // with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    position_ = glGetAttribLocation(program_, "aPos");
    sampler_ = glGetUniformLocation(program_, "uTexture");
    // In strip order: top left, top right, bottom left, bottom right, giving two triangles that
    // share a diagonal.
    const GLfloat corners[] = {-1, 1, 1, 1, -1, -1, 1, -1};
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter wants mipmaps, and none are made. OpenGL ES 2 also needs edge
    // clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

bool GpuOverlayPass::draw(const GpuOverlayFrame& frame, unsigned framebuffer, int width,
                          int height) {
    // OpenGL ES 2 has no row length setting for uploads, so rows must follow each other without
    // padding: a frame 100 wide needs a stride of exactly 400.
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.stride != frame.width * 4)
        return false;
    if (!tried_ && !init()) return false;
    if (!program_) return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The sizes start at 0, so the first frame is uploaded even if its version equals the initial
    // 0.
    if (frame.version != uploaded_ || frame.width != textureWidth_ ||
        frame.height != textureHeight_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width, frame.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, frame.pixels);
        uploaded_ = frame.version;
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // A stencil or scissor test left on by earlier drawing would cut the overlay.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The colours are already multiplied by alpha, so the source counts in full: half opaque
    // white, 128, over 100 gives about 128 + 50 = 178.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform1i(sampler_, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(static_cast<GLuint>(position_));
    glVertexAttribPointer(static_cast<GLuint>(position_), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return true;
}

}  // namespace tulvane::platform::gpu
