#include "src/effects/GLExtensions.h"

#include "platform/gl/WGL.h"

#include <mutex>

namespace GLExt
{
#define QV_GL_DEFINE(Name, Type) Type Name = nullptr;
QV_GL_EXTENSIONS(QV_GL_DEFINE)
#undef QV_GL_DEFINE
} // namespace GLExt

// Every context of the program is made on the one EGL display, so the entry points are the same for
// all of them: fetched once, which also keeps threads that make contexts at the same time apart.
void LoadGLExtensions()
{
    static std::once_flag once;
    std::call_once(once, [] {
#define QV_GL_LOAD(Name, Type) GLExt::Name = reinterpret_cast<Type>(wglGetProcAddress(#Name));
        QV_GL_EXTENSIONS(QV_GL_LOAD)
#undef QV_GL_LOAD
    });
}
