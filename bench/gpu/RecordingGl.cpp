/*
 * Takes the place of an OpenGL ES 2.0 driver: it defines the gl functions a renderer calls,
 * rasterises nothing, and keeps only what is needed to count and describe draw calls. The entry
 * points forward the relevant state to one shared RecordingGl, while the rest do nothing or answer
 * queries with fixed values. Buffer uploads and attribute offsets have to arrive before
 * glDrawElements, which counts the call and, while capturing, copies out its quads with the state
 * of that moment. takeCaptured then hands the copies over.
 */
#include "RecordingGl.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

// The GL functions carry no context argument, so they all reach this one instance, built on first
// use.
RecordingGl& RecordingGl::Get() {
    static RecordingGl gl;
    return gl;
}

// Leaves the list empty, so a second call with no draw between returns nothing.
std::vector<RecordingGl::Draw> RecordingGl::takeCaptured() {
    return std::exchange(captured_, {});
}

// The store only grows, and length marks the part that counts: after uploads of 1000 and then 200
// bytes it still holds 1000, but length is 200. Null data sets the length alone, leaving the bytes
// for updateVertices to fill.
void RecordingGl::uploadVertices(const void* data, std::size_t bytes) {
    // Room is kept from earlier uploads, as a driver keeps its buffer.
    Buffer& b = buffers_[arrayBuffer_];
    if (bytes > b.bytes.size()) b.bytes.resize(bytes);
    if (data) std::memcpy(b.bytes.data(), data, bytes);
    b.length = bytes;
}

void RecordingGl::updateVertices(std::size_t offset, const void* data, std::size_t bytes) {
    Buffer& b = buffers_[arrayBuffer_];
    // Checked against length, not the room kept: with a length of 200, writing 64 bytes at 160
    // would end at 224 and is dropped whole.
    if (offset + bytes > b.length) return;  // GL_INVALID_VALUE
    std::memcpy(b.bytes.data() + offset, data, bytes);
}

// There is one index store whatever element buffer is bound, because glBindBuffer forwards array
// buffers only; draw reads the latest upload.
void RecordingGl::uploadIndices(const void* data, std::size_t bytes) {
    if (bytes > indexBytes_.size()) indexBytes_.resize(bytes);
    if (data) std::memcpy(indexBytes_.data(), data, bytes);
    indexLength_ = bytes;
}

// Copies four vertices for every six indices, using only the first index of each six. This relies
// on a quad's vertices being consecutive and starting at that index: 4 there copies vertices 4 to
// 7. Vertices must also be tightly packed, since no stride is kept. Leftover indices are ignored,
// so 8 give one quad. On false, out may be partly filled and must be discarded.
template <class Vertex>
bool RecordingGl::gather(const Source& source, const std::uint16_t* index, std::size_t indices,
                         std::vector<Vertex>& out) const {
    const auto found = buffers_.find(source.buffer);
    // The offset test also keeps the subtraction below from wrapping round, as both values are
    // unsigned.
    if (found == buffers_.end() || source.offset > found->second.length) return false;
    const auto* vertex =
        reinterpret_cast<const Vertex*>(found->second.bytes.data() + source.offset);
    const std::size_t available = (found->second.length - source.offset) / sizeof(Vertex);
    for (std::size_t q = 0; q + 6 <= indices; q += 6) {
        const std::size_t first = index[q];
        if (first + 4 > available) return false;
        out.insert(out.end(), vertex + first, vertex + first + 4);
    }
    return true;
}

void RecordingGl::draw(std::size_t indices, std::size_t indexOffset) {
    // Counted before any check, so the total includes draws made while not capturing and those
    // whose data cannot be read.
    ++draws_;
    if (!capturing_) return;
    // Indices are 16-bit, two bytes each: 12 of them at offset 24 need 48 bytes uploaded.
    if (indexOffset + indices * 2 > indexLength_) return;
    const auto* index = reinterpret_cast<const std::uint16_t*>(indexBytes_.data() + indexOffset);
    Draw d;
    if (!gather(positions_, index, indices, d.positions) ||
        !gather(looks_, index, indices, d.looks))
        return;
    d.state = state_;
    // The filter is kept by texture rather than in the running state, so it is looked up at the
    // draw and stored with the copy. 0 means none was set.
    const auto filter = filters_.find(d.state.texture);
    d.state.filter = filter == filters_.end() ? 0 : filter->second;
    captured_.push_back(std::move(d));
}

namespace {

RecordingGl& Gl() {
    return RecordingGl::Get();
}

// Buffers, framebuffers, renderbuffers and textures draw their names from the same source as
// shaders and programs.
void Names(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = Gl().newName();
}

// Attribute and uniform locations by name, the same for every program.
GLint Location(const GLchar* name) {
    // The place in this list is the location, so "uTexel" gives 5 and an unknown name -1, as in
    // GL. glVertexAttribPointer depends on "aPos" staying 0 and "aTex" staying 1.
    static const std::string_view kNames[] = {"aPos",  "aTex",   "aRegion", "aColor",
                                              "aMode", "uTexel", "uCutoff", "uTexture"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<GLint>(i);
    return -1;
}

}  // namespace

// The entry points: the least each must do for the renderer to run.

GL_APICALL void GL_APIENTRY glActiveTexture(GLenum) {}

GL_APICALL void GL_APIENTRY glAttachShader(GLuint, GLuint) {}

GL_APICALL void GL_APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
    if (target == GL_ARRAY_BUFFER) Gl().bindArrayBuffer(buffer);
}

GL_APICALL void GL_APIENTRY glBindFramebuffer(GLenum, GLuint framebuffer) {
    Gl().bindFramebuffer(framebuffer);
}

GL_APICALL void GL_APIENTRY glBindRenderbuffer(GLenum, GLuint) {}

// Texture units are not told apart: glActiveTexture does nothing, so the latest bind counts
// whatever the unit.
GL_APICALL void GL_APIENTRY glBindTexture(GLenum, GLuint texture) {
    Gl().bindTexture(texture);
}

GL_APICALL void GL_APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    Gl().blend(sfactor, dfactor);
}

GL_APICALL void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum) {
    if (target == GL_ARRAY_BUFFER)
        Gl().uploadVertices(data, static_cast<std::size_t>(size));
    else
        Gl().uploadIndices(data, static_cast<std::size_t>(size));
}

GL_APICALL void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                            const void* data) {
    if (target == GL_ARRAY_BUFFER)
        Gl().updateVertices(static_cast<std::size_t>(offset), data, static_cast<std::size_t>(size));
}

GL_APICALL GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum) {
    return GL_FRAMEBUFFER_COMPLETE;
}

GL_APICALL void GL_APIENTRY glClear(GLbitfield) {}

GL_APICALL void GL_APIENTRY glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) {}

GL_APICALL void GL_APIENTRY glClearStencil(GLint) {}

// Red speaks for all four channels, so a mask that differs between channels is recorded by its red
// value alone.
GL_APICALL void GL_APIENTRY glColorMask(GLboolean red, GLboolean, GLboolean, GLboolean) {
    Gl().colourWrites(red == GL_TRUE);
}

GL_APICALL void GL_APIENTRY glCompileShader(GLuint) {}

GL_APICALL GLuint GL_APIENTRY glCreateProgram(void) {
    return Gl().newName();
}

GL_APICALL GLuint GL_APIENTRY glCreateShader(GLenum) {
    return Gl().newName();
}

// Deleting does nothing here, so the bytes of a deleted buffer stay in the recorder.
GL_APICALL void GL_APIENTRY glDeleteBuffers(GLsizei, const GLuint*) {}

GL_APICALL void GL_APIENTRY glDeleteFramebuffers(GLsizei, const GLuint*) {}

GL_APICALL void GL_APIENTRY glDeleteProgram(GLuint) {}

GL_APICALL void GL_APIENTRY glDeleteRenderbuffers(GLsizei, const GLuint*) {}

GL_APICALL void GL_APIENTRY glDeleteShader(GLuint) {}

GL_APICALL void GL_APIENTRY glDeleteTextures(GLsizei, const GLuint*) {}

GL_APICALL void GL_APIENTRY glDisable(GLenum cap) {
    if (cap == GL_STENCIL_TEST) Gl().stencilTest(false);
}

// With an element buffer bound, GL takes the last argument as a byte offset into it, not an
// address. Mode and index type are dropped; draw assumes 16-bit quad indices.
GL_APICALL void GL_APIENTRY glDrawElements(GLenum, GLsizei count, GLenum, const void* indices) {
    Gl().draw(static_cast<std::size_t>(count), reinterpret_cast<std::uintptr_t>(indices));
}

GL_APICALL void GL_APIENTRY glEnable(GLenum cap) {
    if (cap == GL_STENCIL_TEST) Gl().stencilTest(true);
}

GL_APICALL void GL_APIENTRY glEnableVertexAttribArray(GLuint) {}

GL_APICALL void GL_APIENTRY glFramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) {}

GL_APICALL void GL_APIENTRY glFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) {}

GL_APICALL void GL_APIENTRY glGenBuffers(GLsizei n, GLuint* buffers) {
    Names(n, buffers);
}

GL_APICALL void GL_APIENTRY glGenFramebuffers(GLsizei n, GLuint* framebuffers) {
    Names(n, framebuffers);
}

GL_APICALL void GL_APIENTRY glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    Names(n, renderbuffers);
}

GL_APICALL void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    Names(n, textures);
}

GL_APICALL GLint GL_APIENTRY glGetAttribLocation(GLuint, const GLchar* name) {
    return Location(name);
}

// The framebuffer answer is the latest one bound, so a caller can save it and bind it again later.
// Other queries leave *data untouched, so callers must not read it after them.
GL_APICALL void GL_APIENTRY glGetIntegerv(GLenum pname, GLint* data) {
    if (pname == GL_MAX_TEXTURE_SIZE) *data = 4096;
    if (pname == GL_FRAMEBUFFER_BINDING) *data = static_cast<GLint>(Gl().framebuffer());
}

GL_APICALL void GL_APIENTRY glGetProgramiv(GLuint, GLenum pname, GLint* params) {
    *params = pname == GL_LINK_STATUS ? GL_TRUE : 0;
}

// The length leaves out the terminator, as GL defines it, and with a bufSize of 0 nothing is
// written to infoLog.
GL_APICALL void GL_APIENTRY glGetShaderInfoLog(GLuint, GLsizei bufSize, GLsizei* length,
                                               GLchar* infoLog) {
    if (length) *length = 0;
    if (bufSize > 0) *infoLog = 0;
}

// Compilation is reported as successful, and every other query gives 1.
GL_APICALL void GL_APIENTRY glGetShaderiv(GLuint, GLenum pname, GLint* params) {
    *params = pname == GL_COMPILE_STATUS ? GL_TRUE : 1;
}

// The strings are static because GL callers keep the pointer without freeing it.
GL_APICALL const GLubyte* GL_APIENTRY glGetString(GLenum name) {
    static const GLubyte kVersion[] = "OpenGL ES 2.0 (recording)";
    static const GLubyte kNone[] = "";
    return name == GL_VERSION ? kVersion : kNone;
}

GL_APICALL GLint GL_APIENTRY glGetUniformLocation(GLuint, const GLchar* name) {
    return Location(name);
}

GL_APICALL void GL_APIENTRY glLinkProgram(GLuint) {}

GL_APICALL void GL_APIENTRY glPixelStorei(GLenum, GLint) {}

// The caller's buffer is left as it was, so its contents say nothing about the picture.
GL_APICALL void GL_APIENTRY glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {}

GL_APICALL void GL_APIENTRY glRenderbufferStorage(GLenum, GLenum, GLsizei, GLsizei) {}

GL_APICALL void GL_APIENTRY glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}

// Only the reference value is kept; the comparison and its mask are not recorded.
GL_APICALL void GL_APIENTRY glStencilFunc(GLenum, GLint ref, GLuint) {
    Gl().stencilFunc(ref);
}

GL_APICALL void GL_APIENTRY glStencilMask(GLuint) {}

// Only the operation for a passing test is kept, so two calls that differ just in their failure
// operations record the same state.
GL_APICALL void GL_APIENTRY glStencilOp(GLenum, GLenum, GLenum zpass) {
    Gl().stencilOp(zpass);
}

GL_APICALL void GL_APIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum,
                                         GLenum, const void*) {}

// Only the minifying filter is recorded; magnifying and wrap settings are dropped.
GL_APICALL void GL_APIENTRY glTexParameteri(GLenum, GLenum pname, GLint param) {
    if (pname == GL_TEXTURE_MIN_FILTER) Gl().setFilter(param);
}

GL_APICALL void GL_APIENTRY glUniform1f(GLint, GLfloat) {}

GL_APICALL void GL_APIENTRY glUniform1i(GLint, GLint) {}

GL_APICALL void GL_APIENTRY glUniform2f(GLint, GLfloat, GLfloat) {}

GL_APICALL void GL_APIENTRY glUseProgram(GLuint) {}

// With an array buffer bound, the pointer is a byte offset into it. Attributes after 1 are
// ignored, because gather copies whole look vertices from the offset of attribute 1, which must
// therefore be the start of the look.
GL_APICALL void GL_APIENTRY glVertexAttribPointer(GLuint index, GLint, GLenum, GLboolean, GLsizei,
                                                  const void* pointer) {
    // Locations as Location() gives them: the position, then the look's first.
    const auto offset = reinterpret_cast<std::uintptr_t>(pointer);
    if (index == 0) Gl().pointPositionsAt(offset);
    if (index == 1) Gl().pointLooksAt(offset);
}

GL_APICALL void GL_APIENTRY glViewport(GLint, GLint, GLsizei, GLsizei) {}
