/*
 * Builds the shader program for textured and plain quads and feeds it from two vertex buffers, one
 * of positions and one of looks. Create() compiles, links and looks up the locations once; use()
 * then makes the program current and points its attributes at the buffers. setTexel() and
 * setCutoff() write to whichever program is current, so they come after use().
 */
#include "platform/gpu/GpuQuadProgram.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

namespace {

// Positions pass through with no matrix, so the buffer must already hold clip coordinates, -1 to 1
// across the viewport.
const char* const kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aTex;
attribute vec4 aRegion;
attribute vec4 aColor;
attribute float aMode;
varying vec2 vTex;
varying vec4 vRegion;
varying vec4 vColor;
varying float vMode;
void main() {
    vTex = aTex;
    vRegion = aRegion;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
uniform vec2 uTexel;
uniform float uCutoff;
varying vec2 vTex;
varying vec4 vRegion;
varying vec4 vColor;
varying float vMode;
void main() {
    vec4 color = vColor;
    if (vMode > 0.5) {
        vec2 t = vMode > 1.5 ? fract(vTex) : clamp(vTex, 0.0, 1.0);
        vec2 low = vRegion.xy + 0.5 * uTexel;
        vec2 high = vRegion.xy + vRegion.zw - 0.5 * uTexel;
        color *= texture2D(uTexture, clamp(vRegion.xy + t * vRegion.zw, low, high));
    }
    if (color.a < uCutoff) discard;
    gl_FragColor = color;
}
)";

// Answers 0 on failure, which is never the name of a shader, with the driver's log in `error`.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so that an empty log still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("GL: shader does not compile: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

// An attribute of one of the streams, read from the bound array buffer.
void Attribute(int location, int size, GLenum type, bool normalised, std::size_t stride,
               std::size_t offset) {
    // GL answers -1 for an attribute that is not active in the linked program; cast to unsigned it
    // would be an invalid index.
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // Records the buffer bound at this moment, so the right one must be bound before each call;
    // the "pointer" is a byte offset into it.
    glVertexAttribPointer(static_cast<GLuint>(location), size, type,
                          normalised ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

std::unique_ptr<GpuQuadProgram> GpuQuadProgram::Create(std::string& error) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return nullptr;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    // Owned from here on, so a failed link deletes the program through the destructor.
    std::unique_ptr<GpuQuadProgram> p(new GpuQuadProgram());
    p->program_ = glCreateProgram();
    glAttachShader(p->program_, vs);
    glAttachShader(p->program_, fs);
    glLinkProgram(p->program_);
    // Attached shaders are only marked for deletion and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p->program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "GL: the quad program does not link";
        return nullptr;
    }
    p->pos_ = glGetAttribLocation(p->program_, "aPos");
    p->tex_ = glGetAttribLocation(p->program_, "aTex");
    p->region_ = glGetAttribLocation(p->program_, "aRegion");
    p->color_ = glGetAttribLocation(p->program_, "aColor");
    p->mode_ = glGetAttribLocation(p->program_, "aMode");
    p->texel_ = glGetUniformLocation(p->program_, "uTexel");
    p->cutoff_ = glGetUniformLocation(p->program_, "uCutoff");
    p->sampler_ = glGetUniformLocation(p->program_, "uTexture");
    return p;
}

GpuQuadProgram::~GpuQuadProgram() {
    if (program_) glDeleteProgram(program_);
}

void GpuQuadProgram::use(unsigned positions, unsigned looks) const {
    glUseProgram(program_);
    glUniform1i(sampler_, 0);
    pointAt(positions, looks, 0);
}

// The start is put into the offsets, as indexed draws in OpenGL ES 2 take no base vertex. Vertex
// 4, the first of the second quad, starts at byte 32 of the positions (8 each) and byte 128 of the
// looks (32 each).
void GpuQuadProgram::pointAt(unsigned positions, unsigned looks, std::size_t vertex) const {
    using Position = GpuVertex::Position;
    using Look = GpuVertex::Look;
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    const std::size_t at = vertex * sizeof(Position);
    Attribute(pos_, 2, GL_FLOAT, false, sizeof(Position), at + offsetof(Position, x));
    glBindBuffer(GL_ARRAY_BUFFER, looks);
    const std::size_t from = vertex * sizeof(Look);
    Attribute(tex_, 2, GL_FLOAT, false, sizeof(Look), from + offsetof(Look, u));
    Attribute(region_, 4, GL_FLOAT, false, sizeof(Look), from + offsetof(Look, rx));
    // Normalised: a byte of 255 reaches the shader as 1.0.
    Attribute(color_, 4, GL_UNSIGNED_BYTE, true, sizeof(Look), from + offsetof(Look, r));
    Attribute(mode_, 1, GL_FLOAT, false, sizeof(Look), from + offsetof(Look, mode));
}

// Depends on the texture, so it changes with the one bound: 256 x 128 takes 1/256 and 1/128.
void GpuQuadProgram::setTexel(float w, float h) const {
    glUniform2f(texel_, w, h);
}

// The test is strict: with a cut-off of 0.5, an alpha of exactly 0.5 is drawn.
void GpuQuadProgram::setCutoff(float alpha) const {
    glUniform1f(cutoff_, alpha);
}

}  // namespace tulvane::platform::gpu
