#include "src/render/ExportQueries.h"

#include "src/foundation/AppLog.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/render/FrmMain.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"

bool IsProjectMusicMixing(TRenderHost &Host)
{
    if (Host.IsFormCuttingVideoOpen())
        return false;
    TProjectVideoEditor *editor = Host.Editor();
    if (editor == nullptr || !editor->AudioList || editor->AudioList->AudioFiles.empty())
        return false;
    return editor->MixMusic();
}

bool GetAudioReplaceMixing(const TfrmMain &Form)
{
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("GetAudioReplaceMixing bgn"));
    bool result = false;
    for (const auto &video : Form.VideoList) {
        bool hasEndFile = false;
        for (const render::TAudioFile &file : video->Audio->AudioFiles)
            if (!file.EndFile.isEmpty()) {
                if (AppLog != nullptr)
                    AppLog->LogI(QStringLiteral("break, EndFile= ") + file.EndFile);
                hasEndFile = true;
                break;
            }
        if (video->Audio->Mode == render::tmReplaceMixing && !hasEndFile) {
            if (AppLog != nullptr)
                AppLog->LogI(QStringLiteral("result = true"));
            result = true;
            break;
        }
    }
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("GetAudioReplaceMixing end"));
    return result;
}

int32_t GetCreateVideoMusicVolume()
{
    return 128;
}
