#pragma once
// The rating prompt at closing. Per program version it shows at most twice: at a closing five or
// more days after the first closing of that version, then (without "Remind me later") fifteen or
// more days after it; a rating or the second dismissal ends it for that version.
#include "platform/vcl/Forms.h"

#include <QString>
#include <array>
#include <functional>

class TButton;
class TLabel;
class TPanel;
class TRegistry;

// The version text without its point, with a "0" appended when fewer than two digits follow the
// point: "26.0" gives "2600", "26.15" gives "2615".
QString ReviewVersionSuffix(const QString &Version);

struct TReviewDecision {
    bool Show = false;
    bool HideRemindLater = false;
};

// Reads the stored state of the version (Suffix) and decides; the first call of a version stores
// Now as its first closing and shows nothing. A stored date of another type shows nothing.
TReviewDecision DecideReviewPrompt(TRegistry &Reg, const QString &Suffix, double Now);
// After a showing: Rated is a rating, otherwise the prompt was dismissed.
void StoreReviewResult(TRegistry &Reg, const QString &Suffix, bool Rated, double Now);

class TFormNewReview : public TForm
{
public:
    // FeedbackURL: opened by the low ratings; ReviewURL: by the high ones.
    TFormNewReview(TComponent *AOwner, const QString &FeedbackURL, const QString &ReviewURL);
    ~TFormNewReview() override;

    TPanel *PanelMain = nullptr;
    TLabel *LabelText = nullptr;
    TButton *ButtonVeryPoor = nullptr;
    TButton *ButtonPoor = nullptr;
    TButton *ButtonAverage = nullptr;
    TButton *ButtonGood = nullptr;
    TButton *ButtonExcellent = nullptr;
    TButton *ButtonClose = nullptr;
    TLabel *LabelRemindLater = nullptr;

    // Opens a web address; the default hands it to the desktop's browser.
    std::function<void(const QString &Address)> OpenAddress;

    void ButtonProblemsClick(TObject *Sender);
    void ButtonExcellentClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);
    void LabelRemindLaterMouseEnter(TObject *Sender);
    void LabelRemindLaterMouseLeave(TObject *Sender);
    void PanelMainResize(TObject *Sender);

private:
    void FormCreate();

    QString FFeedbackURL;
    QString FReviewURL;
};
