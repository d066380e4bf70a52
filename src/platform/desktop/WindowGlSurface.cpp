/*
 * Draws straight into an SDL window through a double-buffered ES 2 context. RequestAttributes
 * comes first, then the window, then Create. The surface owns the context but not the window,
 * which must outlive it. The size is asked of SDL on each call, so nothing needs updating on a
 * resize.
 */
#include "platform/desktop/WindowGlSurface.h"

namespace tulvane::platform {

void WindowGlSurface::RequestAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<WindowGlSurface> WindowGlSurface::Create(SDL_Window* window, std::string& error) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("SDL: no OpenGL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    // Works on the current context, which SDL_GL_CreateContext has just set; 1 ties swaps to the
    // display's refresh.
    SDL_GL_SetSwapInterval(1);
    return std::unique_ptr<WindowGlSurface>(new WindowGlSurface(window, context));
}

WindowGlSurface::~WindowGlSurface() {
    SDL_GL_DeleteContext(context_);
}

bool WindowGlSurface::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void WindowGlSurface::present() {
    SDL_GL_SwapWindow(window_);
}

int WindowGlSurface::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int WindowGlSurface::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace tulvane::platform
