#pragma once
// TClipVideoSurface: a panel the clip player's back end draws into. Pictures arrive on the player's
// video thread; the panel keeps the newest one and paints it fitted and centred on its colour. Stop
// the player before the panel goes.
#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/ExtCtrls.h"

#include <QImage>
#include <memory>
#include <mutex>

class TClipVideoSurface : public TPanel, public TFFVideoSurface
{
public:
    explicit TClipVideoSurface(TComponent *AOwner);
    ~TClipVideoSurface() override;

    void ShowFrame(const TBitmap32 &Frame, int64_t PTS) override;
    void ClearFrame(TColor BackColor) override;
    // A copy of the picture on show; null when none.
    QImage Picture() const;
    int64_t PicturePTS() const;

protected:
    void PaintWindow(QPainter &Painter) override;

private:
    void ScheduleRepaint();

    mutable std::mutex FLock;
    QImage FPicture;
    int64_t FPTS = -1;
    TColor FBackColor = clBlack;
    bool FUseBackColor = false;
};
