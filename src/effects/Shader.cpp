#include "src/effects/Shader.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "src/effects/GLExtensions.h"
#include "src/effects/ImageFilters.h"

namespace
{
constexpr uint32_t kVertexShader = 0x8B31;
constexpr uint32_t kFragmentShader = 0x8B30;
constexpr uint32_t kCompileStatus = 0x8B81;
constexpr uint32_t kLinkStatus = 0x8B82;
constexpr uint32_t kInfoLogLength = 0x8B84;

bool GLErrorPending()
{
    return glGetError() != GL_NO_ERROR;
}

QByteArray FileText(const QString &FileName)
{
    TStringList lines;
    lines.LoadFromFile(FileName);
    return lines.Text().toLocal8Bit();
}
} // namespace

bool TShader::CreateProgram(const QString &VertexFile, const QString &FragmentFile)
{
    if (GLExt::glCreateProgramObjectARB == nullptr)
        return false;
    try {
        m_shader_program = GLExt::glCreateProgramObjectARB();
        if (!VertexFile.isEmpty() && !AttachVertexFile(VertexFile)) {
            Discard();
            return false;
        }
        if (!FragmentFile.isEmpty() && !AttachFragmentFile(FragmentFile)) {
            Discard();
            return false;
        }
        if (!LinkAndCheck()) {
            Discard();
            return false;
        }
        return true;
    } catch (...) {
        LogSwallowedException("TShader.CreateProgram", FragmentFile.isEmpty() ? VertexFile : FragmentFile);
        Discard();
        return false;
    }
}

bool TShader::CreateProgramFromStrings(const QString &VertexSource, const QString &FragmentSource)
{
    if (GLExt::glCreateProgramObjectARB == nullptr)
        return false;
    m_shader_program = GLExt::glCreateProgramObjectARB();
    if (!VertexSource.isEmpty() && !AttachVertexText(VertexSource)) {
        Discard();
        return false;
    }
    if (!FragmentSource.isEmpty() && !AttachFragmentText(FragmentSource)) {
        Discard();
        return false;
    }
    if (!LinkAndCheck()) {
        Discard();
        return false;
    }
    return true;
}

bool TShader::AttachVertexFile(const QString &FileName)
{
    return AddVertexShader(FileText(FileName));
}

bool TShader::AttachFragmentFile(const QString &FileName)
{
    return AddFragmentShader(FileText(FileName));
}

bool TShader::AttachVertexText(const QString &Text)
{
    return AddVertexShader(Text.toLocal8Bit());
}

bool TShader::AttachFragmentText(const QString &Text)
{
    return AddFragmentShader(Text.toLocal8Bit());
}

bool TShader::AddVertexShader(const QByteArray &Source)
{
    return AddShader(kVertexShader, Source);
}

bool TShader::AddFragmentShader(const QByteArray &Source)
{
    return AddShader(kFragmentShader, Source);
}

bool TShader::AddShader(uint32_t Type, const QByteArray &Source)
{
    if (GLErrorPending() || GLExt::glCreateShaderObjectARB == nullptr || GLExt::glShaderSourceARB == nullptr)
        return false;
    const GLhandleARB shader = GLExt::glCreateShaderObjectARB(Type);
    if (GLErrorPending())
        return false;
    const GLcharARB *text = Source.constData();
    const GLint length = GLint(Source.size());
    GLExt::glShaderSourceARB(shader, 1, &text, &length);
    if (GLErrorPending())
        return false;
    return CompileAndAttach(shader);
}

QByteArray TShader::InfoLogToText(const AChar &Log)
{
    if (Log.empty())
        return {};
    // The log is zero-terminated within its length.
    return QByteArray(Log.data(), qsizetype(qstrnlen(Log.data(), Log.size())));
}

bool TShader::CompileAndAttach(uint32_t Shader)
{
    GLExt::glCompileShaderARB(Shader);
    if (GLErrorPending())
        return false;
    GLint status = 0, logLength = 0;
    GLExt::glGetObjectParameterivARB(Shader, kCompileStatus, &status);
    if (GLErrorPending())
        return false;
    GLExt::glGetObjectParameterivARB(Shader, kInfoLogLength, &logLength);
    if (logLength > 1 && status != 1) {
        AChar log(size_t(logLength), '\0');
        GLExt::glGetInfoLogARB(Shader, logLength, &logLength, log.data());
        GLExt::glDeleteObjectARB(Shader);
        Discard();
        throw EAssertionFailed(QString::fromLocal8Bit(InfoLogToText(log)));
    }
    if (GLErrorPending())
        return false;
    GLExt::glAttachObjectARB(m_shader_program, Shader);
    if (GLErrorPending())
        return false;
    // Stays alive while attached.
    GLExt::glDeleteObjectARB(Shader);
    return !GLErrorPending();
}

bool TShader::LinkAndCheck()
{
    GLExt::glLinkProgramARB(m_shader_program);
    if (GLErrorPending())
        return false;
    GLint status = 0, logLength = 0;
    GLExt::glGetObjectParameterivARB(m_shader_program, kLinkStatus, &status);
    if (GLErrorPending())
        return false;
    GLExt::glGetObjectParameterivARB(m_shader_program, kInfoLogLength, &logLength);
    if (GLErrorPending())
        return false;
    if (logLength > 1 && status != 1) {
        AChar log(size_t(logLength), '\0');
        GLExt::glGetInfoLogARB(m_shader_program, logLength, &logLength, log.data());
        Discard();
        throw EAssertionFailed(QString::fromLocal8Bit(InfoLogToText(log)));
    }
    return status == 1;
}

void TShader::Bind()
{
    if (m_shader_program != 0)
        GLExt::glUseProgramObjectARB(m_shader_program);
}

void TShader::Unbind()
{
    if (m_shader_program != 0)
        GLExt::glUseProgramObjectARB(0);
}

int32_t TShader::Location(const QString &Name) const
{
    if (m_shader_program == 0)
        return -1;
    return GLExt::glGetUniformLocationARB(m_shader_program, Name.toLocal8Bit().constData());
}

void TShader::setUniformf(const QString &Name, float V0)
{
    if (const int32_t at = Location(Name); at != -1)
        GLExt::glUniform1fARB(at, V0);
}

void TShader::setUniformf(const QString &Name, float V0, float V1)
{
    if (const int32_t at = Location(Name); at != -1)
        GLExt::glUniform2fARB(at, V0, V1);
}

void TShader::setUniformf(const QString &Name, float V0, float V1, float V2)
{
    if (const int32_t at = Location(Name); at != -1)
        GLExt::glUniform3fARB(at, V0, V1, V2);
}

void TShader::setUniformi(const QString &Name, int32_t V0)
{
    if (const int32_t at = Location(Name); at != -1)
        GLExt::glUniform1iARB(at, V0);
}

void TShader::setUniformfv(const QString &Name, int32_t Count, const float *Values)
{
    if (const int32_t at = Location(Name); at != -1)
        GLExt::glUniform1fvARB(at, Count, Values);
}

void TShader::Release()
{
    Discard();
}

void TShader::Discard()
{
    if (m_shader_program == 0)
        return;
    GLExt::glDeleteObjectARB(m_shader_program);
    m_shader_program = 0;
}
