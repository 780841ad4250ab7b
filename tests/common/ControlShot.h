#pragma once
// What a control shows on screen, for the tests that compare pixels.
#include "platform/vcl/Controls.h"

#include <QImage>
#include <QWidget>

namespace testsupport
{

inline QImage GrabView(TControl *C)
{
    return C->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace testsupport
