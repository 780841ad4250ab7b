#pragma once
// Both sides of an export in one object, as the main window and the headless host serve them.
#include "src/render/ExportSink.h"

class TRenderHost : public TExportSource, public TExportSink
{
};
