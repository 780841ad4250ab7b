/*
 * Builds small shader programs from strings and from files, draws with them and reads a pixel back
 * to see that the uniforms arrived. The fixture makes a context for each test, and its DrawWith
 * does the drawing for a program whose uniforms are already set. Other tests check how broken
 * sources are reported and that a holder without a program ignores calls.
 */
#include "src/effects/Shader.h"
#include "common/TestSupport.h"
#include "platform/gl/WGL.h"
#include "src/effects/GLExtensions.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/RenderOpenGL.h"

#include <gtest/gtest.h>

#include <QFile>
#include <array>

using namespace testsupport;

namespace
{
const QString kVertex =
    QStringLiteral("#version 130\n"
                   "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n");
// Uniforms start at 0 after linking, so a test must set both to see an opaque colour.
const QString kColour = QStringLiteral("#version 130\n"
                                       "uniform vec3 uColour;\n"
                                       "uniform float uAlpha;\n"
                                       "void main() { gl_FragColor = vec4(uColour, uAlpha); }\n");

class ShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can
        // count on a current context.
        if (!GLAvailable())
            GTEST_SKIP() << "no OpenGL context can be made on this machine";
        FRender.CreateRenderContext(nullptr, false);
        ASSERT_TRUE(FRender.HasContext());
    }

    // Fills an 8 x 8 viewport with the program and answers the bottom-left pixel (R, G, B, A).
    std::array<int, 4> DrawWith(TShader &S)
    {
        FRender.ResizeGL(Rect(0, 0, 8, 8));
        // Clearing to zeros makes a draw that did nothing read back as 0, 0, 0, 0.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        S.Bind();
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        // No program is bound after this, so a caller that wants to set more uniforms must bind
        // again.
        S.Unbind();
        uint8_t px[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2], px[3]};
    }

    TRenderOpenGL FRender;
};

void WriteFile(const QString &Path, const QString &Text)
{
    // The file is closed when the helper returns, so the text is complete before a shader is built
    // from it.
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text.toLatin1());
}
} // namespace

TEST_F(ShaderTest, ProgramFromStringsTakesItsUniforms)
{
    TShader s;
    ASSERT_TRUE(s.CreateProgramFromStrings(kVertex, kColour));
    ASSERT_NE(s.m_shader_program, 0u);
    // Uniforms go to the bound program, so Bind comes first. The values stay with the program and
    // outlast the binding done again in DrawWith.
    s.Bind();
    s.setUniformf(QStringLiteral("uColour"), 1.0f, 0.5f, 0.0f);
    s.setUniformf(QStringLiteral("uAlpha"), 1.0f);
    // Names the program does not use are ignored.
    s.setUniformf(QStringLiteral("uMissing"), 3.0f);
    s.setUniformi(QStringLiteral("uMissing"), 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const auto px = DrawWith(s);
    EXPECT_EQ(px[0], 255);
    // 0.5 falls at 127.5 between two 8-bit steps, and either neighbour is accepted.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    s.Release();
    EXPECT_EQ(s.m_shader_program, 0u);
}

TEST_F(ShaderTest, ProgramFromFilesAndFragmentOnly)
{
    TempDir dir;
    WriteFile(dir.file(QStringLiteral("v.txt")), kVertex);
    WriteFile(dir.file(QStringLiteral("f.txt")), kColour);
    TShader both;
    ASSERT_TRUE(both.CreateProgram(dir.file(QStringLiteral("v.txt")), dir.file(QStringLiteral("f.txt"))));
    both.Bind();
    both.setUniformf(QStringLiteral("uColour"), 0.0f, 1.0f, 0.0f);
    both.setUniformf(QStringLiteral("uAlpha"), 1.0f);
    EXPECT_EQ(DrawWith(both)[1], 255);

    // No vertex file: the fixed-function pipeline transforms the vertices.
    TShader fragmentOnly;
    // An empty vertex path is allowed and means a fragment shader alone. Blue is used here, so the
    // green of the program before cannot pass for it.
    ASSERT_TRUE(fragmentOnly.CreateProgram(QString(), dir.file(QStringLiteral("f.txt"))));
    fragmentOnly.Bind();
    fragmentOnly.setUniformf(QStringLiteral("uColour"), 0.0f, 0.0f, 1.0f);
    fragmentOnly.setUniformf(QStringLiteral("uAlpha"), 1.0f);
    const auto px = DrawWith(fragmentOnly);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[0], 0);
}

TEST_F(ShaderTest, BrokenSourcesFail)
{
    // The semicolon after vec4(1.0) is left out on purpose.
    const QString broken = QStringLiteral("#version 130\nvoid main() { gl_FragColor = vec4(1.0) }\n");
    TShader fromStrings;
    // Building from strings reports the error by raising, while building from files, below,
    // answers false for the same source. In both cases no program may remain.
    try {
        fromStrings.CreateProgramFromStrings(kVertex, broken);
        ADD_FAILURE() << "a syntax error must raise";
    } catch (const EAssertionFailed &E) {
        EXPECT_FALSE(E.Message().isEmpty()); // the compiler's log
    }
    EXPECT_EQ(fromStrings.m_shader_program, 0u);

    TempDir dir;
    WriteFile(dir.file(QStringLiteral("f.txt")), broken);
    TShader fromFile;
    EXPECT_FALSE(fromFile.CreateProgram(QString(), dir.file(QStringLiteral("f.txt"))));
    EXPECT_EQ(fromFile.m_shader_program, 0u);

    TShader missing;
    EXPECT_FALSE(
        missing.CreateProgram(dir.file(QStringLiteral("none.txt")), dir.file(QStringLiteral("f.txt"))));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShaderTest, EmptyHolderDoesNothing)
{
    // No program is ever created here. The context is current, so glGetError would report a call
    // that reached OpenGL wrongly.
    TShader s;
    s.Bind();
    s.setUniformf(QStringLiteral("a"), 1.0f);
    s.setUniformf(QStringLiteral("a"), 1.0f, 2.0f);
    s.setUniformf(QStringLiteral("a"), 1.0f, 2.0f, 3.0f);
    s.setUniformi(QStringLiteral("a"), 1);
    const float v[2] = {1, 2};
    s.setUniformfv(QStringLiteral("a"), 2, v);
    s.Unbind();
    s.Release();
    EXPECT_EQ(s.m_shader_program, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
