// The exports of the video cutting tool and the remove-pauses tool.
#include "src/render/FrmMain.h"

void TfrmMain::StartCuttingVideo()
{
    StageNotBuilt(QStringLiteral("TfrmMain.StartCuttingVideo"));
}

void TfrmMain::StartRemovePauses()
{
    StageNotBuilt(QStringLiteral("TfrmMain.StartRemovePauses"));
}
