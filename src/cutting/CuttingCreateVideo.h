#pragma once
// The cutting tool as the older create-video dialog's source: the dialog's preset and quality pages
// take the source's size and the fragments' length, its run writes one file per fragment.
#include "src/export/CreateVideoSource.h"

#include <functional>
#include <vector>

class TExportSource;
class TFormCreateVideo;
class TVideoItemFile;
struct TCutRec;

class TCuttingCreateVideo : public TCreateVideoSource
{
public:
    // Source and Cuts are read while the dialog runs; the tool keeps them unchanged meanwhile.
    TCuttingCreateVideo(TExportSource &Export, const TVideoItemFile &Source, const std::vector<TCutRec> &Cuts,
                        bool InSourceFormat);

    // The dialog the pages are filled in; set before the first page call.
    void SetDialog(TFormCreateVideo *Dialog) { FDialog = Dialog; }
    // Asked before a re-encoding run writes the fragments of OutputFile; false stops the run.
    std::function<bool(const QString &OutputFile)> ConfirmOutput;
    // The folder the proposed name lies in; none when empty.
    QString Folder;
    // The run ended well.
    bool Saved() const { return FSaved; }

    TExportSource &ExportSource() override { return FExport; }
    void ShowPagePresets(int32_t CategoryIndex, bool OnlyCreate) override;
    void ShowPageQuality(int32_t Mode) override;
    QString ProposedName(const QString &Extension) override;
    bool IsCuttingTool() override { return true; }
    bool InSourceFormat() override { return FInSourceFormat; }
    bool FillToolRun(TExportJob &Job, const QString &OutputFile) override;
    void PlayVideoFile(const QString &FileName, TComponent *Owner) override;
    bool PrepareRun(const TOldOutputOptions &, QStringList &, QString &) override { return true; }
    TPoint WorkingSize() override { return FWorking; }
    void SetWorkingSize(TPoint Size) override { FWorking = Size; }
    void SetBackupTimer(bool) override {}
    void RememberWindowState() override {}
    void RestoreWindowState() override {}
    QString &ConvBtn() override { return FConvBtn; }
    QString &InternetExportSource() override { return FInternetSource; }
    int64_t FinalDuration() override;
    void ExportSaved() override { FSaved = true; }

private:
    TExportSource &FExport;
    const TVideoItemFile &FSource;
    const std::vector<TCutRec> &FCuts;
    bool FInSourceFormat = false;
    TFormCreateVideo *FDialog = nullptr;
    TPoint FWorking;
    QString FConvBtn, FInternetSource;
    bool FSaved = false;
    bool FLoadDataBase = false;
};
