#pragma once
// The update window: a progress panel while the version list downloads, then either the outcome
// text or the new version with up to five lines about what is new. Borderless, dragged by its
// title bar. The automatic check creates it hidden and shows it only for a newer version.
#include "platform/vcl/Forms.h"

#include <QString>
#include <array>
#include <memory>

class TButton;
class TLabel;
class TPanel;
class TUpdateCheck;
struct TUpdateListInfo;

class TFormUpdateFree : public TForm
{
public:
    // URL: the version list; PageURL: the new version's page.
    TFormUpdateFree(TComponent *AOwner, const QString &URL, const QString &PageURL);
    ~TFormUpdateFree() override;

    TPanel *ImageFormCaption = nullptr;
    TButton *ButtonFormClose = nullptr;
    TLabel *LabelCaptionVersion = nullptr;
    TLabel *LabelCaptionIsAvailable = nullptr;
    TPanel *PanelCheck = nullptr;
    TLabel *LabelCheck = nullptr;
    TButton *ButtonCancel = nullptr;
    TPanel *PanelClient = nullptr;
    TLabel *LabelTitle1 = nullptr;
    TLabel *LabelVersion = nullptr;
    TLabel *LabelTitle2 = nullptr;
    TLabel *LabelText = nullptr;
    std::array<TLabel *, 5> Labels{};
    std::array<TPanel *, 5> ImageIconItems{};
    TButton *ButtonDownload = nullptr;
    TButton *ButtonClose = nullptr;

    // True until the first activation, which starts the check.
    bool FirstActive = true;
    // Set when the user closed the window while the check ran: its result goes unseen.
    bool UpdateCheckCancelled() const;
    // The outcome shown: 1 check failed, 2 no newer version, 3 newer version.
    int32_t Outcome() const { return FOutcome; }

    void FormActivate(TObject *Sender);
    void ButtonCancelClick(TObject *Sender);
    void ButtonFormCloseClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);
    void ButtonDownloadClick(TObject *Sender);
    void FormResize(TObject *Sender);

private:
    void FormCreate();
    void ShowResult(const TUpdateListInfo &Info);
    void ShowCheckText(const QString &Text, int32_t Outcome);

    QString FPageURL;
    std::unique_ptr<TUpdateCheck> FCheck;
    int32_t FOutcome = 0;
};

// The automatic check: when due, a hidden window owned by Owner (the caller's without one) starts
// the check; it shows itself only for a newer version. Null when the check is not due.
TFormUpdateFree *CheckUpdatesIfDue(TComponent *Owner, const QString &URL, const QString &PageURL);
