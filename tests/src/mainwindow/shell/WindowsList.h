// The dialogs and windows of the program, each made on demand, for tests that walk every window's
// texts; the hosts some of them need live as long as the list.
#pragma once

#include "src/audiotools/FormAudioRecord.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/cutting/DlgCrop.h"
#include "src/cutting/DlgCutPhoto.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FormatSettings.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardSideForms.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgressForm.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"
#include "src/mainwindow/layers/AfterAddTextLayerForm.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
#include "src/mainwindow/media/CreateVideoDialog.h"
#include "src/mainwindow/media/MainFormRenderHost.h"
#include "src/mainwindow/shell/AboutForm.h"
#include "src/mainwindow/shell/ExceptionLog.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/PostcardWizard.h"
#include "src/mainwindow/shell/ProgramOptionsForm.h"
#include "src/mainwindow/shell/ProjectExportForm.h"
#include "src/mainwindow/shell/ReviewForm.h"
#include "src/mainwindow/shell/UpdateFreeForm.h"
#include "src/mediapanels/MediaInfoForm.h"
#include "src/mediapanels/WebcamForm.h"
#include "src/mediapanels/WebcamSettings.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/project/DlgFileNotFound.h"
#include "src/render/FrmMain.h"
#include "src/sharedforms/EditForm.h"
#include "src/sharedforms/FormDrag.h"
#include "src/sharedforms/FormGallery.h"
#include "src/start/FormCustomRatio.h"
#include "src/start/FormCutTitles.h"
#include "src/start/FormFirstSave.h"
#include "src/start/FormProgressEvent.h"
#include "src/start/FormTitleWizard.h"
#include "src/start/News.h"
#include "src/start/ProjectWizard.h"
#include "src/templateeditor/FormTemplateWizard.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/common/TestSupport.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport
{

// Each entry pairs a label with a factory, and the window comes into being only when that factory
// is called; the caller then owns it through the returned pointer. Several factories keep a
// pointer to this object or a reference to the main form. The main form must therefore outlive the
// list, and the list must outlive the windows made from it.
class TProgramWindows
{
public:
    using TMake = std::function<std::unique_ptr<TForm>()>;

    // The initializers run in the order in which the members are declared, not in the order
    // written here. FUserData is missing from the list because it is default-constructed, yet it
    // already exists when its path is handed to FPostcardHost. FList is filled in the body, when
    // every host is ready to be pointed to.
    explicit TProgramWindows(TMainForm &Main)
        : FRenderHost(Main), FCreateVideoSource(Main), FWizardHost(Main),
          FPostcardHost(Main, FUserData.path()), FPausesHost(Main)
    {
        // A factory captures only what its window needs: nothing for a standalone form, Main for
        // the text layer note, and this where a host member is passed on. Nothing is built while
        // the list is filled, so a window that fails to construct shows up at its own call and not
        // here. The captures are plain pointers and references, which keeps the lambdas copyable,
        // as std::function and the initializer list require.
        FList = {
            {"about", [] { return std::make_unique<TAboutForm>(nullptr); }},
            {"program settings",
             [] {
                 // The three flags are fixed at true, so what this form is given does not depend
                 // on the graphics hardware of the machine that runs the tests.
                 return std::make_unique<TFormProgramOptions>(nullptr, TGpuVendorsFound{true, true, true});
             }},
            {"review",
             [] {
                 // Both addresses name the local machine, so a request to either of them would not
                 // leave it.
                 return std::make_unique<TFormNewReview>(nullptr, QStringLiteral("http://localhost/f"),
                                                         QStringLiteral("http://localhost/r"));
             }},
            {"update",
             [] {
                 return std::make_unique<TFormUpdateFree>(nullptr, QStringLiteral("http://localhost/u"),
                                                          QStringLiteral("http://localhost/p"));
             }},
            {"error report", [] { return std::make_unique<TExceptionForm>(nullptr); }},
            {"project export", [] { return std::make_unique<TFormPrjExport>(nullptr); }},
            {"after titles", [] { return std::make_unique<TFormAfterTitles>(nullptr); }},
            {"after text layer", [&Main] { return std::make_unique<TFormAfterAddTextLayer>(Main); }},
            {"save video", [] { return std::make_unique<TFormVideoWizard>(nullptr); }},
            {"format settings", [] { return std::make_unique<TFormFormatSettings>(nullptr); }},
            {"codecs", [] { return std::make_unique<TFormVideoWizardCodecs>(nullptr); }},
            {"shadow", [] { return std::make_unique<TFormShadow>(nullptr); }},
            {"gallery", [] { return std::make_unique<TFormGallery>(nullptr); }},
            {"drag", [] { return std::make_unique<TFormDrag>(nullptr); }},
            {"text input", [] { return std::make_unique<TEditForm>(nullptr); }},
            {"template editor", [] { return std::make_unique<TFormTEMPLATEWizard>(nullptr, nullptr); }},
            {"timeline moving", [] { return std::make_unique<TFormTimeLineMoving>(nullptr); }},
            {"volume point", [] { return std::make_unique<TFormHintPointVolume>(nullptr); }},
            {"file not found", [] { return std::make_unique<TFormFileNotFound>(nullptr); }},
            {"message", [] { return std::make_unique<TMessageForm>(nullptr); }},
            {"progress", [] { return std::make_unique<TProgressForm>(nullptr); }},
            {"project wizard", [this] { return std::make_unique<TFormWizardProject>(nullptr, FWizardHost); }},
            {"export job", [this] { return std::make_unique<TfrmMain>(nullptr, &FRenderHost); }},
            {"create video",
             [this] { return std::make_unique<TFormCreateVideo>(nullptr, FCreateVideoSource); }},
            {"crop", [] { return std::make_unique<TFormCrop>(nullptr); }},
            {"trim", [] { return std::make_unique<TFormCutVideo>(nullptr); }},
            {"photo duration", [] { return std::make_unique<TFormCutPhoto>(nullptr); }},
            {"clip panel", [] { return std::make_unique<TFormOptions>(nullptr, nullptr); }},
            {"media information", [] { return std::make_unique<TInfoForm>(nullptr); }},
            {"microphone recording",
             [] { return std::make_unique<TFormAudioRecord>(nullptr, TCaptureDeviceTable()); }},
            {"custom ratio", [] { return std::make_unique<TFormCustomRatio>(nullptr); }},
            {"title duration", [] { return std::make_unique<TFormCutTitles>(nullptr); }},
            {"progress event", [] { return std::make_unique<TFormProgressEvent>(nullptr); }},
            {"title slide wizard", [] { return std::make_unique<TFormTitleWizard>(nullptr, nullptr); }},
            {"postcard wizard",
             [this] {
                 // ProgramFolder is read when the factory is called, not when the list is built,
                 // so it has to be set by then. The relative path is appended directly, which
                 // means that ProgramFolder must already end with a separator.
                 return std::make_unique<TFormWizardPostcard>(
                     nullptr, FPostcardHost, ProgramFolder + QStringLiteral("Templates/POSTCARD/STANDART/"));
             }},
            {"first save note", [] { return std::make_unique<TFormFirstSave>(nullptr); }},
            {"news", [] { return std::make_unique<TFormNews2>(nullptr); }},
            {"webcam connection", [] { return std::make_unique<TFormWebConnect>(nullptr); }},
            {"webcam settings", [] { return std::make_unique<TFormWebCamSettings>(nullptr); }},
            {"remove pauses", [this] { return TFormRemovingPauses::Create(nullptr, FPausesHost); }},
        };
    }
    // A copied FList would hold lambdas that still point to the hosts of the source object, and
    // they would dangle once that object is gone.
    TProgramWindows(const TProgramWindows &) = delete;
    // Declaring the copy operations also suppresses the implicit moves, so the address captured as
    // this stays right for the whole life of the object.
    TProgramWindows &operator=(const TProgramWindows &) = delete;

    // The reference is valid as long as this object. Constness does not get in the way of making
    // windows, since a std::function can be called through a const reference, and the same factory
    // can be called again for another window.
    const std::vector<std::pair<const char *, TMake>> &List() const { return FList; }

private:
    // Members are destroyed in reverse order, so the factories in FList go first and the hosts
    // they point to go after them.
    TMainFormRenderHost FRenderHost;
    TMainFormCreateVideo FCreateVideoSource;
    TMainFormProjectWizardHost FWizardHost;
    // Must stay declared before FPostcardHost, whose constructor receives this folder's path. The
    // same order keeps the folder object alive until that host has been destroyed.
    TempDir FUserData;
    TMainFormPostcardHost FPostcardHost;
    TMainFormRemovePausesHost FPausesHost;
    // Kept last so that no factory outlives a host. The labels are string literals, so storing
    // bare pointers to them is enough.
    std::vector<std::pair<const char *, TMake>> FList;
};

} // namespace testsupport
