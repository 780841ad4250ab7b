#pragma once
// One GLSL program object built from a vertex and a fragment shader, with uniforms set by name.
// Works on the thread whose OpenGL context holds the program; has no lock of its own.
#include "platform/vcl/Object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

using AChar = std::vector<char>;

class TShader : public TObject
{
public:
    TShader() = default;
    // Frees the holder only: the program lives until Release or until its context is deleted.
    ~TShader() override = default;

    // Builds from two files; an empty name leaves that stage to the fixed-function pipeline.
    // Never raises.
    bool CreateProgram(const QString &VertexFile, const QString &FragmentFile);
    // Builds from two texts; a compile or link error with a log raises EAssertionFailed carrying it.
    bool CreateProgramFromStrings(const QString &VertexSource, const QString &FragmentSource);

    void Bind();
    void Unbind();
    // The setters act on the current program (Bind first); names that are not active are ignored.
    void setUniformf(const QString &Name, float V0);
    void setUniformf(const QString &Name, float V0, float V1);
    void setUniformf(const QString &Name, float V0, float V1, float V2);
    void setUniformi(const QString &Name, int32_t V0);
    void setUniformfv(const QString &Name, int32_t Count, const float *Values);
    void Release();

    uint32_t m_shader_program = 0;

private:
    bool AttachVertexFile(const QString &FileName);
    bool AttachFragmentFile(const QString &FileName);
    bool AttachVertexText(const QString &Text);
    bool AttachFragmentText(const QString &Text);
    bool AddVertexShader(const QByteArray &Source);
    bool AddFragmentShader(const QByteArray &Source);
    bool AddShader(uint32_t Type, const QByteArray &Source);
    bool CompileAndAttach(uint32_t Shader);
    bool LinkAndCheck();
    static QByteArray InfoLogToText(const AChar &Log);
    // Deletes a program that failed to build, so that no half-built object outlives the build.
    void Discard();
    // Location of an active uniform of the program, or -1.
    int32_t Location(const QString &Name) const;
};
