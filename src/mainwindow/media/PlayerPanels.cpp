// The project player among the preview panels: showing it, the full-screen player and the limit of
// the splitter between the work area and the player.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/media/PreviewParts.h"

void TMainForm::PlayerShow()
{
    try {
        if (BassPlayer && BassPlayer->Mode() == bsmPlay)
            BassPlayer->Pause();
        if (PanelPlayer->Visible())
            return;
        PanelPlayer->SetVisible(true);
        VyqProjectViewRealign();
        PanelVYQResize(PanelVYQ);
        PanelMain->Invalidate();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PlayrShow exception: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::ButtonPlayFullScreenClick(TObject *)
{
    if (!ButtonPlayFullScreen->Enabled())
        return;
    SetFullScreenPlayer(!FIsFullScreen);
    TimerVyqProjectViewRealign->SetEnabled(false);
    TimerVyqProjectViewRealign->SetEnabled(true);
}

void TMainForm::SplitterPlayerCanResize(TObject *, int32_t &NewSize, bool &Accept)
{
    Accept = !(NewSize < PanelWork->Constraints().MinWidth() ||
               FPanelPlayerMinWidth + 5 >= PanelMain->Width() - SplitterPlayer->Width() - NewSize);
}
