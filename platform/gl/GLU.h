#pragma once
// The few utility-library calls the renderer makes, as our own small routines on OpenGL 1.x.
#include <cstdint>

constexpr int32_t GLU_INVALID_ENUM = 100900;
constexpr int32_t GLU_INVALID_VALUE = 100901;

void gluOrtho2D(double Left, double Right, double Bottom, double Top);
void gluLookAt(double EyeX, double EyeY, double EyeZ, double CenterX, double CenterY, double CenterZ,
               double UpX, double UpY, double UpZ);
// Uploads Data (8-bit channels of Format: GL_RGB, GL_RGBA, GL_BGR, GL_BGRA, GL_LUMINANCE or
// GL_ALPHA) with every level down to 1 x 1, each the 2x2 box average of the one before. A size
// that is not a power of two is first resampled to the nearest power of two not above the
// driver's maximum. Answers 0, or a GLU error code.
int32_t gluBuild2DMipmaps(uint32_t Target, int32_t Components, int32_t Width, int32_t Height, uint32_t Format,
                          uint32_t Type, const void *Data);
