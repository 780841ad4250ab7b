#pragma once
// A captioned frame around its children, as the progress windows draw it: a grey outline with the
// caption on a gap of the top line. The caption row and the frame lie outside its client area.
#include "platform/vcl/SkinControls.h"

class TCaptionFrame : public TsPanel
{
public:
    explicit TCaptionFrame(TComponent *AOwner);

protected:
    int32_t CaptionHeight() const;
    void AlignControls(TRect &Rect) override;
    void Paint() override;
};
