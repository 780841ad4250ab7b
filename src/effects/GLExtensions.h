/*
 * Keeps one list of OpenGL function names with their pointer types and turns it into one global
 * function pointer per name inside GLExt. The list takes a macro as its argument, so the same rows
 * produce the extern declarations here, the null definitions in the source file and the lookups in
 * LoadGLExtensions. The pointers are shared by the whole program and start as null, so
 * LoadGLExtensions has to run with a context current before a call goes through one of them. The
 * lookup runs once per process: a later call, even from another thread or context, changes
 * nothing.
 */
#pragma once
// OpenGL entry points beyond 1.1, fetched once a context is current. They live in a namespace of
// their own because the system's GL header already declares a few of these names as functions.
#include <GL/gl.h>
#include <GL/glext.h>

// A row's name serves as the variable and, through #Name, as the string looked up, so a misspelt
// name can still compile and shows up only when the lookup fails. The type is applied with
// reinterpret_cast, so a type that does not fit the function is not caught either. Rows with
// decltype(&::name) copy the type from the GL header's own global declaration and need that
// declaration to exist. Adding a row is enough to declare, define and load a new entry. Rows
// before the last end in a backslash, so a line comment cannot be placed between them.
#define QV_GL_EXTENSIONS(X)                                                                                  \
    X(glActiveTextureARB, PFNGLACTIVETEXTUREARBPROC)                                                         \
    X(glBindBufferARB, PFNGLBINDBUFFERARBPROC)                                                               \
    X(glDeleteBuffersARB, PFNGLDELETEBUFFERSARBPROC)                                                         \
    X(glGenBuffersARB, PFNGLGENBUFFERSARBPROC)                                                               \
    X(glIsBufferARB, PFNGLISBUFFERARBPROC)                                                                   \
    X(glBufferDataARB, PFNGLBUFFERDATAARBPROC)                                                               \
    X(glBufferSubDataARB, PFNGLBUFFERSUBDATAARBPROC)                                                         \
    X(glGetBufferSubDataARB, PFNGLGETBUFFERSUBDATAARBPROC)                                                   \
    X(glMapBufferARB, PFNGLMAPBUFFERARBPROC)                                                                 \
    X(glUnmapBufferARB, PFNGLUNMAPBUFFERARBPROC)                                                             \
    X(glGetBufferParameterivARB, PFNGLGETBUFFERPARAMETERIVARBPROC)                                           \
    X(glGetBufferPointervARB, PFNGLGETBUFFERPOINTERVARBPROC)                                                 \
    X(glDrawRangeElements, PFNGLDRAWRANGEELEMENTSPROC)                                                       \
    X(glClientActiveTexture, decltype(&::glClientActiveTexture))                                             \
    X(glSecondaryColor3f, PFNGLSECONDARYCOLOR3FPROC)                                                         \
    X(glIsRenderbufferEXT, PFNGLISRENDERBUFFEREXTPROC)                                                       \
    X(glBindRenderbufferEXT, PFNGLBINDRENDERBUFFEREXTPROC)                                                   \
    X(glDeleteRenderbuffersEXT, PFNGLDELETERENDERBUFFERSEXTPROC)                                             \
    X(glGenRenderbuffersEXT, PFNGLGENRENDERBUFFERSEXTPROC)                                                   \
    X(glRenderbufferStorageEXT, PFNGLRENDERBUFFERSTORAGEEXTPROC)                                             \
    X(glGetRenderbufferParameterivEXT, PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC)                               \
    X(glIsFramebufferEXT, PFNGLISFRAMEBUFFEREXTPROC)                                                         \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                           \
    X(glBindFramebufferEXT, PFNGLBINDFRAMEBUFFEREXTPROC)                                                     \
    X(glDeleteFramebuffersEXT, PFNGLDELETEFRAMEBUFFERSEXTPROC)                                               \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                           \
    X(glGenFramebuffersEXT, PFNGLGENFRAMEBUFFERSEXTPROC)                                                     \
    X(glCheckFramebufferStatusEXT, PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC)                                       \
    X(glFramebufferTexture1DEXT, PFNGLFRAMEBUFFERTEXTURE1DEXTPROC)                                           \
    X(glFramebufferTexture2DEXT, PFNGLFRAMEBUFFERTEXTURE2DEXTPROC)                                           \
    X(glFramebufferTexture3DEXT, PFNGLFRAMEBUFFERTEXTURE3DEXTPROC)                                           \
    X(glFramebufferRenderbufferEXT, PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC)                                     \
    X(glGetFramebufferAttachmentParameterivEXT, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC)             \
    X(glGenerateMipmapEXT, PFNGLGENERATEMIPMAPEXTPROC)                                                       \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                             \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC)                                                                   \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC)                                                               \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                       \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC)                                               \
    X(glShaderSourceARB, PFNGLSHADERSOURCEARBPROC)                                                           \
    X(glCreateShaderObjectARB, PFNGLCREATESHADEROBJECTARBPROC)                                               \
    X(glCompileShaderARB, PFNGLCOMPILESHADERARBPROC)                                                         \
    X(glGetObjectParameterivARB, PFNGLGETOBJECTPARAMETERIVARBPROC)                                           \
    X(glAttachObjectARB, PFNGLATTACHOBJECTARBPROC)                                                           \
    X(glDeleteObjectARB, PFNGLDELETEOBJECTARBPROC)                                                           \
    X(glCreateProgramObjectARB, PFNGLCREATEPROGRAMOBJECTARBPROC)                                             \
    X(glLinkProgramARB, PFNGLLINKPROGRAMARBPROC)                                                             \
    X(glUseProgramObjectARB, PFNGLUSEPROGRAMOBJECTARBPROC)                                                   \
    X(glGetInfoLogARB, PFNGLGETINFOLOGARBPROC)                                                               \
    X(glGetUniformLocationARB, PFNGLGETUNIFORMLOCATIONARBPROC)                                               \
    X(glUniform1fARB, PFNGLUNIFORM1FARBPROC)                                                                 \
    X(glUniform2fARB, PFNGLUNIFORM2FARBPROC)                                                                 \
    X(glUniform3fARB, PFNGLUNIFORM3FARBPROC)                                                                 \
    X(glUniform1iARB, PFNGLUNIFORM1IARBPROC)                                                                 \
    X(glUniform1fvARB, PFNGLUNIFORM1FVARBPROC)                                                               \
    X(glBlendColor, PFNGLBLENDCOLORPROC)                                                                     \
    X(glMultiTexCoord2f, decltype(&::glMultiTexCoord2f))                                                     \
    X(glVertexAttribPointerARB, PFNGLVERTEXATTRIBPOINTERARBPROC)                                             \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                               \
    X(glFramebufferTexture1D, PFNGLFRAMEBUFFERTEXTURE1DPROC)                                                 \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                 \
    X(glFramebufferTexture3D, PFNGLFRAMEBUFFERTEXTURE3DPROC)                                                 \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                             \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                     \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)

namespace GLExt
{
// With extern a row only declares its pointer, so many source files can include this header while
// QV_GL_DEFINE supplies the single definition. For example, X(glUseProgram, PFNGLUSEPROGRAMPROC)
// becomes "extern PFNGLUSEPROGRAMPROC glUseProgram;". The semicolon belongs to this helper because
// the rows have no separator between them. The helper is undefined right after use, but
// QV_GL_EXTENSIONS has to stay defined, since the source file expands it twice more: once for the
// definitions and once for the lookups.
#define QV_GL_DECLARE(Name, Type) extern Type Name;
// Callers write the GLExt:: prefix. A using directive for the namespace would make a plain call
// ambiguous wherever the GL header declares the same name as a global function, as it does for
// glClientActiveTexture. Core and suffixed names are separate pointers with separate lookups:
// glBindFramebuffer and glBindFramebufferEXT can differ, and one being set says nothing about the
// other, so test the very pointer that will be called. The test also works before loading, because
// the definitions start as nullptr.
QV_GL_EXTENSIONS(QV_GL_DECLARE)
#undef QV_GL_DECLARE
} // namespace GLExt

// Fills every entry point from the current context; a name the driver does not offer stays null.
void LoadGLExtensions();
