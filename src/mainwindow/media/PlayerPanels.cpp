// The project player among the preview panels: showing it, the full-screen player and the limit of
// the splitter between the work area and the player.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"

void TPreviewPart::PlayerShow()
{
    try {
        if (FBassPlayer && FBassPlayer->Mode() == bsmPlay)
            FBassPlayer->Pause();
        if (FForm.PlayerPanel()->Visible())
            return;
        FForm.PlayerPanel()->SetVisible(true);
        VyqProjectViewRealign();
        PanelVYQResize(FForm.LayerViewPanel());
        FForm.MainPanel()->Invalidate();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PlayrShow exception: ") + QString::fromUtf8(E.what()));
    }
}

void TPreviewPart::ButtonPlayFullScreenClick(TObject *)
{
    if (!ButtonPlayFullScreen->Enabled())
        return;
    FForm.SetFullScreenPlayer(!FForm.IsFullScreen());
    TimerVyqProjectViewRealign->SetEnabled(false);
    TimerVyqProjectViewRealign->SetEnabled(true);
}

void TPreviewPart::SplitterPlayerCanResize(TObject *, int32_t &NewSize, bool &Accept)
{
    Accept =
        !(NewSize < FForm.WorkPanel()->Constraints().MinWidth() ||
          FPanelPlayerMinWidth + 5 >= FForm.MainPanel()->Width() - FForm.PlayerSplitter()->Width() - NewSize);
}
