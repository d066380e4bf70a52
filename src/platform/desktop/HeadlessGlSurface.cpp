/*
 * Builds an OpenGL ES 2 context with no window and gives it a framebuffer to draw into. Creation
 * goes from the shared display to a configuration, a context, and last the framebuffer, since the
 * GL calls need a current context. A failed step returns null, and the destructor of the
 * half-built object releases what was made so far. Resizing keeps the context and replaces only
 * the framebuffer with its attachments.
 */
#include "platform/desktop/HeadlessGlSurface.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

namespace tulvane::platform {

namespace {

// Matches whole words in a space-separated list, because strstr alone would also find a name that
// is the start of a longer one: "GL_foo" must not match in "GL_foo_bar". A null list counts as
// having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

EGLDisplay SurfacelessDisplay() {
    // An extension function, so it is looked up at run time instead of being linked.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Every surface is on the one surfaceless display EGL hands out, made ready once and
// kept while the program runs: terminating it at the end of one surface would take the
// contexts of all the others with it (and unload the driver, only to load it again for
// the next surface).
EGLDisplay SharedDisplay() {
    // The static runs its initialiser once, so a failure is kept too: later calls get
    // EGL_NO_DISPLAY without another try.
    static const EGLDisplay display = [] {
        const EGLDisplay d = SurfacelessDisplay();
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

}  // namespace

std::unique_ptr<HeadlessGlSurface> HeadlessGlSurface::Create(int width, int height,
                                                             std::string& error) {
    std::unique_ptr<HeadlessGlSurface> s(new HeadlessGlSurface());
    s->display_ = SharedDisplay();
    if (s->display_ == EGL_NO_DISPLAY) {
        error = "EGL: no surfaceless display";
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // Frames go to a framebuffer object of our own, so the configuration only has to
    // give an ES2 context; the surfaceless platform offers no window configurations.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is checked as well as the
    // result.
    if (!eglChooseConfig(s->display_, attributes, &config, 1, &count) || count == 0) {
        error = "EGL: no ES2 configuration";
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    s->context_ = eglCreateContext(s->display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (s->context_ == EGL_NO_CONTEXT) {
        error = "EGL: cannot create an ES2 context";
        return nullptr;
    }
    if (!s->makeCurrent()) {
        error = "EGL: cannot make the context current without a surface";
        return nullptr;
    }
    s->width_ = width;
    s->height_ = height;
    // Needs the context made current above and the size set just before.
    if (!s->makeFramebuffer(error)) return nullptr;
    return s;
}

// GL deletes act on the current context, so this one is made current first. It is then released
// before being destroyed, because EGL puts off destroying a context that is still current. The
// display stays, being shared.
HeadlessGlSurface::~HeadlessGlSurface() {
    if (display_ == EGL_NO_DISPLAY) return;
    if (context_ != EGL_NO_CONTEXT) {
        makeCurrent();
        dropFramebuffer();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
}

bool HeadlessGlSurface::makeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

// The same size returns early and keeps the pixels. A new size loses them, and the framebuffer
// name may change, so callers should ask framebuffer() again.
void HeadlessGlSurface::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    std::string error;
    makeCurrent();
    dropFramebuffer();
    makeFramebuffer(error);
}

bool HeadlessGlSurface::makeFramebuffer(std::string& error) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    // The default minifying filter reads mipmaps, and this texture has only its base level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // With the extension, one packed renderbuffer serves as both depth and stencil; without it
    // there is an 8-bit stencil and no depth buffer.
    if (HasExtension(extensions, "GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width_, height_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "GL: the headless framebuffer is incomplete";
        return false;
    }
    glViewport(0, 0, width_, height_);
    return true;
}

void HeadlessGlSurface::dropFramebuffer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    // Zeroed names make a second drop do nothing.
    fbo_ = colour_ = stencil_ = 0;
}

}  // namespace tulvane::platform
