#pragma once
// The news check: at most once per run and at most every second day a small description and a
// picture are fetched from the news server in the background; a news item new for this user and
// not excluded for this program is shown in a borderless popup whose picture regions open links.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TCheckBox;
class TImage;
class TLabel;
class TPanel;
class TButton;

// The description's key and value lines; lookups ignore letter case and take the first match.
class TNewsParams
{
public:
    // UTF-16 little-endian lines (a byte-order mark is skipped); lines without "=" are dropped.
    static TNewsParams FromUtf16(const QByteArray &Bytes);
    QString Value(const QString &Key) const;
    bool Has(const QString &Key) const;
    int32_t Count() const { return int32_t(FLines.size()); }
    void Add(const QString &Key, const QString &Value) { FLines.emplace_back(Key, Value); }

private:
    std::vector<std::pair<QString, QString>> FLines;
};

// "(left,top,right,bottom)" in picture pixels; Default for anything else.
TRect ParseRectText(const QString &Text, const TRect &Default);
// An ignore entry "<program>,<word>" names this program in its full edition.
bool IgnoreAppMatches(const QString &Entry);
// The product name with every character but ASCII letters and digits made "_".
QString GetProgramCode();
// The link a region opens with the tracking values; empty for anything but an http or https
// address.
QString BuildButtonLink(const QString &Url, const QString &ActiveABTest);

// The addresses of the description and the two pictures; all empty when no news server is set.
struct TNewsAddresses {
    QString List, PictureA, PictureB;
    static TNewsAddresses FromSettings();
};

// What the main window tells the news check: whether it is active and not minimised, and whether a
// first-use hint overlay is up. Main thread only.
struct TNewsGate {
    std::function<bool()> MainActive;
    std::function<bool()> OverlayShown;
    std::function<TComponent *()> Owner;
};

// Counts the call and, when due, starts the one fetch of this run; true when it started. The first
// call never fetches; without a news server nothing is fetched and nothing is written.
bool StartNewsCheck(const TNewsGate &Gate, const TNewsAddresses &Addresses = TNewsAddresses::FromSettings());
// Stops the fetch and joins its thread (also done when the application quits).
void StopNewsCheck();
// True while a fetch runs or its popup waits for the main window.
bool NewsCheckRunning();

class TFormNews2 : public TForm
{
public:
    explicit TFormNews2(TComponent *AOwner);
    ~TFormNews2() override;

    TPanel *PanelBg = nullptr;
    TPanel *PanelTitle = nullptr;
    TLabel *LabelTitle = nullptr;
    TButton *ButtonCloseSmall = nullptr;
    TImage *Image32 = nullptr;
    TPanel *PanelBottom = nullptr;
    TCheckBox *CheckBoxShowNews = nullptr;
    TLabel *LabelShowNews = nullptr;
    TButton *ButtonClose = nullptr;

    int32_t FLastShowNewsId = -1;
    std::vector<TRect> ButtonRects;
    QStringList ButtonURLs;
    QString ActiveABTest;
    // Opens a link (the desktop's browser by default).
    std::function<void(const QString &Link)> OpenLink;

    // True when the popup is to be shown.
    bool FillNews(const TNewsParams *Params, const QImage &Picture, bool IsBTest);
    void LoadButtons(const TNewsParams &Params, bool IsBTest);
    int32_t ButtonIndexAt(int32_t X, int32_t Y) const;
    void Image32MouseDown(int32_t X, int32_t Y);
    void LabelShowNewsClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);

private:
    void FitWindowToPicture();
    QSize FPicture;
    bool FTitleMoving = false;
    TPoint FTitleDxDy;
};

extern TFormNews2 *FormNews2;
