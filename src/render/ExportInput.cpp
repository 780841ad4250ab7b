/*
 * Sets the default rate of 30 and turns a frame's duration in milliseconds into frames a second:
 * 40 gives 25.
 */
#include "src/render/ExportInput.h"

#include "src/render/Video.h"

TExportInput::TExportInput() : Rate(render::FrameRateOf(QStringLiteral("30"))) {}

TExportInput::~TExportInput() = default;

double TExportInput::FramesPerSecond(double Default) const
{
    return Rate.Valid && Rate.FrameDuration > 0 ? 1000.0 / Rate.FrameDuration : Default;
}
