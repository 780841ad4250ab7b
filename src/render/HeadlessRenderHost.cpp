#include "src/render/HeadlessRenderHost.h"

#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/AppLog.h"

#include <cstdio>

THeadlessRenderHost::THeadlessRenderHost(TProjectVideoEditor *AEditor, TTimeLineModel *ATimeLine)
    : FProgramTemp(GetTempPath() + QStringLiteral("project.tmp")), FEditor(AEditor), FTimeLine(ATimeLine),
      FActionsMusic(std::make_unique<TActionsMusic>())
{
    FActionsMusic->FTimeLine = ATimeLine;
}

THeadlessRenderHost::~THeadlessRenderHost() = default;

void THeadlessRenderHost::SetVideoWizardPreview(const TBitmap32 &)
{
    ++PreviewCount;
}

void THeadlessRenderHost::NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode)
{
    Finished = true;
    FinishedSuccess = Success;
    FinishedFile = FileName;
    FinishedPageMode = PageMode;
    if (OnFinished)
        OnFinished();
}

void THeadlessRenderHost::ExportFinished(const QString &FileName, bool Success)
{
    // An open wizard hears of the end through its own notice, with its page (and of no end when it
    // stopped the job itself).
    if (FWizardOpen || Finished)
        return;
    Finished = true;
    FinishedSuccess = Success;
    FinishedFile = FileName;
    if (OnFinished)
        OnFinished();
}

int32_t THeadlessRenderHost::MessageBox(const QString &Text, uint32_t Flags, const QString &)
{
    Messages.append(Text);
    if (AppLog != nullptr)
        AppLog->LogI(Text);
    // Nobody is there to answer: a question is only logged, with the answer it gets.
    const uint32_t buttons = Flags & 0x0F;
    if (buttons != 3 && buttons != 4 && buttons != 5) {
        QString text = Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    switch (buttons) {
    case 3: // Yes, No, Cancel
    case 4: // Yes, No
        return 6;
    case 5: // Retry, Cancel
        return 4;
    default:
        return 1;
    }
}
