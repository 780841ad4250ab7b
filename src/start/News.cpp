/*
 * Fetches a news description and its picture on a background thread and shows them in a modal
 * popup on the main thread. StartNewsCheck decides from registry values whether a check is due and
 * hands over to the single TNewsRun, whose Execute downloads and then posts Wait to the main
 * thread. Wait polls until the main window is active, after which ShowNews builds the form and
 * FillNews decides whether this news is to be seen. FStop is shared by both threads, and
 * StopNewsCheck sets it, cuts the running request and joins the thread.
 */
#include "src/start/News.h"

#include "platform/net/IdHTTP.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

// Points at a local object of ShowNews while the popup is open and is null afterwards, so it must
// be tested before use and not kept.
TFormNews2 *FormNews2 = nullptr;

namespace
{

const QString ValueCheck = QStringLiteral("QorvNews2Check");
const QString ValueRuns = QStringLiteral("QorvNews2Runs");
const QString ValueLast = QStringLiteral("QorvNews2Last");
const QString ValueLastId = QStringLiteral("QorvNews2LastId");

// Bodies taken at most: a description is a few lines, a picture a few hundred kilobytes.
constexpr int64_t MaxListBytes = 1 << 20;
constexpr int64_t MaxPictureBytes = 16 << 20;
constexpr int32_t ReadTimeoutMs = 10000;

void LogNews(const QString &Where, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QStringLiteral("News ") + Where + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

// The run's one fetch: its thread, the request to cut on stop, and the wait for the main window.
class TNewsRun
{
public:
    // A std::thread that is still joinable when destroyed ends the program, so the thread is
    // joined first.
    ~TNewsRun() { Stop(); }

    void Start(const TNewsGate &Gate, const TNewsAddresses &Addresses)
    {
        // Joins the thread of an earlier run, because assigning to a joinable std::thread ends the
        // program. FStop is cleared after this call, since Stop sets it.
        Stop();
        FStop = false;
        // Set before the thread exists, so that Running is true from here on without a gap.
        FFetching = true;
        FGate = Gate;
        if (QCoreApplication *app = QCoreApplication::instance(); app && !FQuitHooked) {
            FQuitHooked = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { StopNewsCheck(); });
        }
        // The addresses are copied into the thread function, as the caller's object may be gone
        // while the thread runs.
        FThread = std::thread([this, Addresses] { Execute(Addresses); });
    }

    // The order matters: the flag goes up first, then the running request is cut, then the thread
    // is joined. Blocks until the thread has ended, so it must not be called from that thread.
    void Stop()
    {
        FStop = true;
        {
            // Released before the join, because the thread takes the same lock when it unregisters
            // its request and the two would otherwise wait for each other.
            std::lock_guard lock(FLock);
            if (FHttp)
                FHttp->Disconnect();
        }
        if (FThread.joinable())
            FThread.join();
        FWait.reset();
        FFetching = false;
    }

    // True from Start until the waiting timer is dropped, just before the popup is shown.
    bool Running() const { return FFetching || FWait; }

private:
    // Returns an empty array for an empty address, a stop or a failed request, so the caller needs
    // to look at nothing but the size.
    QByteArray Download(const QString &Url, int64_t Limit)
    {
        if (Url.isEmpty() || FStop)
            return {};
        try {
            TIdHTTP http;
            http.SetReadTimeout(ReadTimeoutMs);
            http.SetHandleRedirects(true);
            http.SetMaxContentLength(Limit);
            {
                std::lock_guard lock(FLock);
                FHttp = &http;
            }
            // Declared after http and therefore destroyed before it: the pointer is cleared under
            // the lock while the object still exists, and Stop can never disconnect a destroyed
            // request.
            struct TForget {
                TNewsRun &Run;
                ~TForget()
                {
                    std::lock_guard lock(Run.FLock);
                    Run.FHttp = nullptr;
                }
            } forget{*this};
            // Tested again after registering. A Stop that came between the first test and the
            // registration found no request to cut, and this is where it is noticed.
            if (FStop)
                return {};
            TBytesStream stream;
            http.Get(Url, &stream);
            return stream.Bytes();
        } catch (const std::exception &E) {
            LogNews(QStringLiteral("download"), E);
            return {};
        }
    }

    // The thread's function. An exception that left it would end the program, so whatever derives
    // from std::exception is logged here.
    void Execute(const TNewsAddresses &Addresses)
    {
        // Still running while the popup is on its way to the main thread.
        struct TDone {
            std::atomic<bool> &Fetching;
            bool Posted = false;
            ~TDone()
            {
                if (!Posted)
                    Fetching = false;
            }
        } done{FFetching};
        try {
            QByteArray text = Download(Addresses.List, MaxListBytes);
            QByteArray picture;
            bool isB = false;
            // A single byte cannot hold a UTF-16 character, so a text that short counts as no
            // description.
            if (text.size() > 1) {
                const TNewsParams params = TNewsParams::FromUtf16(text);
                // The B variant needs AB=1 in the description and an odd minute: at 14:07 it is
                // chosen, at 14:08 it is not. The choice travels with the data so that picture and
                // buttons come from the same variant.
                isB = params.Value(QStringLiteral("AB")) == QStringLiteral("1") && MinuteOf(Now()) % 2 == 1;
                picture = Download(isB ? Addresses.PictureB : Addresses.PictureA, MaxPictureBytes);
            }
            if (text.size() <= 1 || FStop)
                return;
            // A failed picture does not stop the posting; FillNews later refuses the news because
            // the image is null.
            if (picture.size() <= 1)
                picture.clear();
            // The popup waits on the main thread until the main window is active.
            if (QCoreApplication *app = QCoreApplication::instance()) {
                // From here on Wait clears FFetching. Without an application object nothing is
                // posted, and TDone clears it as the function ends.
                done.Posted = true;
                QMetaObject::invokeMethod(
                    app, [this, text, picture, isB] { Wait(text, picture, isB); }, Qt::QueuedConnection);
            }
        } catch (const std::exception &E) {
            LogNews(QStringLiteral("thread"), E);
        }
    }

    // Runs on the main thread, so clearing FFetching and creating FWait happen without Running
    // being asked in between.
    void Wait(const QByteArray &Text, const QByteArray &Picture, bool IsB)
    {
        FFetching = false;
        if (FStop)
            return;
        FWait = std::make_unique<QTimer>();
        FWait->setInterval(100);
        QObject::connect(FWait.get(), &QTimer::timeout, [this, Text, Picture, IsB] {
            // A gate without this callback is taken as active, and the popup then comes at the
            // first tick.
            if (FGate.MainActive && !FGate.MainActive())
                return;
            FWait->stop();
            // Shown outside the timer's own signal, which may then go.
            QTimer::singleShot(0, [this, Text, Picture, IsB] {
                // Dropped before ShowNews, which blocks for as long as the modal popup is open.
                FWait.reset();
                if (!FStop)
                    ShowNews(Text, Picture, IsB);
            });
        });
        FWait->start();
    }

    void ShowNews(const QByteArray &Text, const QByteArray &Picture, bool IsB)
    {
        try {
            const TNewsParams params = TNewsParams::FromUtf16(Text);
            const QImage image = QImage::fromData(Picture);
            delete FormNews2;
            FormNews2 = nullptr;
            if (FGate.OverlayShown && FGate.OverlayShown()) {
                // Postponed: the next run fetches again.
                TRegistry reg;
                // Setting the last check two days back makes the next StartNewsCheck count at
                // least 2 days, which passes its limit.
                if (OpenSettingsKey(&reg))
                    reg.WriteDateTime(ValueLast, Now() - 2);
                return;
            }
            // The form lives on the stack, so its destructor saves the popup's settings as soon as
            // this function is left, whether it was shown or not.
            TFormNews2 form(FGate.Owner ? FGate.Owner() : nullptr);
            FormNews2 = &form;
            // Declared after the form, so the global pointer is cleared before the form is
            // destroyed.
            struct TClear {
                ~TClear() { FormNews2 = nullptr; }
            } clear;
            if (form.FillNews(&params, image, IsB))
                form.ShowModal();
        } catch (const std::exception &E) {
            LogNews(QStringLiteral("show"), E);
        }
    }

    std::thread FThread;
    // Atomic, as the main thread and the fetching thread both use this flag and the next one.
    std::atomic<bool> FStop{false};
    std::atomic<bool> FFetching{false};
    // Guards FHttp, which points at a local object of Download and is null when no request is
    // registered.
    std::mutex FLock;
    TIdHTTP *FHttp = nullptr;
    TNewsGate FGate;
    // Created, stopped and dropped on the main thread, as a QTimer has to be handled in the thread
    // it lives in.
    std::unique_ptr<QTimer> FWait;
    bool FQuitHooked = false;
};

// Built at the first call and destroyed at program exit, where the destructor joins a thread that
// may be left.
TNewsRun &Run()
{
    static TNewsRun run;
    return run;
}

// A Boolean value, read only when stored as one.
bool ReadFlag(TRegistry &Reg, const QString &Name, bool Default)
{
    if (!Reg.ValueExists(Name) || Reg.GetDataType(Name) != rdInteger)
        return Default;
    return Reg.ReadBool(Name);
}

} // namespace

// Splits "key=value" lines at the first equals sign, so "Title=a=b" gives the key Title and the
// value "a=b". Lines without a key or without the sign are skipped. An odd last byte is dropped by
// the division.
TNewsParams TNewsParams::FromUtf16(const QByteArray &Bytes)
{
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()), Bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    TNewsParams params;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        params.Add(line.left(eq), line.mid(eq + 1));
    }
    return params;
}

// Ignores case and returns the first match when a key occurs twice. A missing key and an empty
// value both give an empty text; Has tells them apart.
QString TNewsParams::Value(const QString &Key) const
{
    for (const auto &[k, v] : FLines)
        if (k.compare(Key, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool TNewsParams::Has(const QString &Key) const
{
    for (const auto &[k, v] : FLines)
        if (k.compare(Key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "(10, 20, 110, 60)" gives left 10, top 20, right 110, bottom 60. Missing brackets, fewer than
// four parts or a part that is not a number give Default; parts after the fourth are ignored.
TRect ParseRectText(const QString &Text, const TRect &Default)
{
    if (!Text.startsWith(QLatin1Char('(')) || !Text.endsWith(QLatin1Char(')')) || Text.size() < 2)
        return Default;
    const QStringList parts = Text.mid(1, Text.size() - 2).split(QLatin1Char(','));
    if (parts.size() < 4)
        return Default;
    int32_t v[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return Default;
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

// An entry reads "name,full", compared without regard to case. Blanks are not trimmed, so a space
// after the comma prevents a match.
bool IgnoreAppMatches(const QString &Entry)
{
    const qsizetype comma = Entry.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    return Entry.left(comma).toLower() == ProductName.toLower() &&
           Entry.mid(comma + 1).toLower() == QStringLiteral("full");
}

// Turns everything but ASCII letters and digits into underscores, "My App 2" into "My_App_2", so
// the result can stand in a link without further encoding.
QString GetProgramCode()
{
    QString code = ProductName;
    for (QChar &c : code)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            c = QLatin1Char('_');
    return code;
}

// Accepts http and https addresses with a host and returns an empty text for others. The result
// goes to ShellExecute by default, which would also open files and other schemes.
QString BuildButtonLink(const QString &Url, const QString &ActiveABTest)
{
    const QUrl url(Url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty())
        return {};
    QString link = Url + (Url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
                   QStringLiteral("utm_source=soft2news&utm_medium=full&utm_campaign=") + GetProgramCode();
    if (!ActiveABTest.isEmpty())
        link += QStringLiteral("&utm_term=") + QString::fromUtf8(QUrl::toPercentEncoding(ActiveABTest));
    return link;
}

TNewsAddresses TNewsAddresses::FromSettings()
{
    return {NewsListUrl, NewsPictureAUrl, NewsPictureBUrl};
}

// True means that a fetch was started, not that a popup will appear. The start counter goes up
// even when no check is due, but not while news is switched off.
bool StartNewsCheck(const TNewsGate &Gate, const TNewsAddresses &Addresses)
{
    if (Addresses.List.isEmpty())
        return false;
    try {
        TRegistry reg;
        if (!OpenSettingsKey(&reg))
            return false;
        if (!ReadFlag(reg, ValueCheck, true))
            return false;
        int32_t days = 0;
        // On the first start no counter is stored: runs is 1, 2 is written and days stays 0, so
        // there is no check. The second start reads 2 and may check at once.
        int32_t runs = 1;
        if (reg.ValueExists(ValueRuns) && reg.GetDataType(ValueRuns) == rdInteger)
            runs = reg.ReadInteger(ValueRuns);
        // Stops counting at the largest value instead of overflowing.
        reg.WriteInteger(ValueRuns, runs < INT32_MAX ? runs + 1 : runs);
        if (runs >= 2)
            days = 2;
        // Once a date is stored it replaces the rule by number of starts. A check 1.9 days ago
        // counts as 1 and is too recent; one 2.1 days ago counts as 2 and is due.
        if (reg.ValueExists(ValueLast) && reg.GetDataType(ValueLast) == rdBinary) {
            const double last = reg.ReadDateTime(ValueLast);
            if (std::isfinite(last))
                days = int32_t(std::min(1e9, std::abs(std::trunc(Now() - last))));
        }
        if (days < 2 || Run().Running())
            return false;
        // Written before the result is known, so a fetch that fails also waits two days for the
        // next try.
        reg.WriteDateTime(ValueLast, Now());
        Run().Start(Gate, Addresses);
        return true;
    } catch (const std::exception &E) {
        LogNews(QStringLiteral("StartNewsCheck"), E);
        return false;
    }
}

// Returns after the fetching thread has ended; harmless when nothing is running.
void StopNewsCheck()
{
    Run().Stop();
}

bool NewsCheckRunning()
{
    return Run().Running();
}

// ---- The popup ----

namespace
{

// The owner frees the panel and the parent shows it; here the form owns them all, while the parent
// may be another panel.
TPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const char *Name, TAlign Align, int32_t Height,
                  TColor Color)
{
    auto *p = new TPanel(Owner);
    p->SetName(QString::fromLatin1(Name));
    p->SetParent(Parent);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetHeight(Height);
    p->SetAlign(Align);
    p->SetColor(Color);
    return p;
}

} // namespace

// Builds the controls in code, wires their events, then reads the number of the last news shown,
// which FillNews compares against. The image takes what the title and bottom strips leave of the
// client area: 647 by 422 - 32 - 50 = 340.
TFormNews2::TFormNews2(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormNews2"));
    SetBorderStyle(bsNone);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(647);
    SetClientHeight(422);
    SetKeyPreview(true);

    PanelBg = MakePanel(this, this, "PanelBg", alClient, 422, RGB(24, 24, 24));
    PanelTitle = MakePanel(this, PanelBg, "PanelTitle", alTop, 32, RGB(38, 50, 56));
    LabelTitle = new TLabel(this);
    LabelTitle->SetName(QStringLiteral("LabelTitle"));
    LabelTitle->SetParent(PanelTitle);
    LabelTitle->SetBounds(8, 8, 500, 16);
    TFont titleFont = LabelTitle->Font();
    titleFont.Height = 13;
    titleFont.Color = RGB(170, 186, 194);
    LabelTitle->SetFont(titleFont);
    ButtonCloseSmall = new TButton(this);
    ButtonCloseSmall->SetName(QStringLiteral("ButtonCloseSmall"));
    ButtonCloseSmall->SetParent(PanelTitle);
    ButtonCloseSmall->SetCaption(QStringLiteral("\u00D7"));
    ButtonCloseSmall->SetWidth(32);
    ButtonCloseSmall->SetAlign(alRight);
    ButtonCloseSmall->SetCursor(crHandPoint);
    PanelBottom = MakePanel(this, PanelBg, "PanelBottom", alBottom, 50, RGB(38, 50, 56));
    CheckBoxShowNews = new TCheckBox(this);
    CheckBoxShowNews->SetName(QStringLiteral("CheckBoxShowNews"));
    CheckBoxShowNews->SetParent(PanelBottom);
    CheckBoxShowNews->SetBounds(12, 16, 18, 18);
    CheckBoxShowNews->SetChecked(true);
    LabelShowNews = new TLabel(this);
    LabelShowNews->SetName(QStringLiteral("LabelShowNews"));
    LabelShowNews->SetParent(PanelBottom);
    LabelShowNews->SetBounds(34, 17, 400, 16);
    LabelShowNews->SetCursor(crHandPoint);
    LabelShowNews->SetFont(titleFont);
    ButtonClose = new TButton(this);
    ButtonClose->SetName(QStringLiteral("ButtonClose"));
    ButtonClose->SetParent(PanelBottom);
    // Left comes to 530, so the button ends 10 pixels before the right edge; the right anchor
    // keeps that distance when the window is fitted to the picture.
    ButtonClose->SetBounds(647 - 2 - 107 - 8, 3, 107, 44);
    ButtonClose->SetAnchors({akTop, akRight});
    Image32 = new TImage(this);
    Image32->SetName(QStringLiteral("Image32"));
    Image32->SetParent(PanelBg);
    Image32->SetAlign(alClient);
    Image32->SetCenter(true);

    // Kept as a replaceable function, so that the opening of links can be redirected without
    // touching the click handling.
    OpenLink = [](const QString &Link) {
        ShellExecute(nullptr, QStringLiteral("open"), Link, QString(), QString(), SW_SHOWNORMAL);
    };
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    ButtonCloseSmall->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };
    LabelShowNews->OnClick = [this](TObject *Sender) { LabelShowNewsClick(Sender); };
    // A fast second click arrives as a double click; without this handler it would not toggle the
    // box.
    LabelShowNews->OnDblClick = [this](TObject *Sender) { LabelShowNewsClick(Sender); };
    Image32->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        Image32MouseDown(X, Y);
    };
    Image32->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        Image32->SetCursor(ButtonIndexAt(X, Y) >= 0 ? crHandPoint : crDefault);
    };
    OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
        if (Key == VK_ESCAPE) {
            // Clearing the key keeps it from being handled further. The form sees it ahead of the
            // focused control because KeyPreview is on.
            Key = 0;
            Close();
        }
    };
    // Dragged by the title strip, its label and the bottom panel.
    for (TControl *c : std::initializer_list<TControl *>{PanelTitle, LabelTitle, PanelBottom}) {
        c->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t X, int32_t Y) {
            if (WindowState() != wsNormal)
                return;
            const TPoint screen = static_cast<TControl *>(Sender)->ClientToScreen({X, Y});
            const TPoint origin = ClientToScreen({0, 0});
            // The grabbed point relative to the form. Grabbed at (100, 10) and moved to (500, 300)
            // on the screen, the form goes to (400, 290).
            FTitleDxDy = {screen.X - origin.X, screen.Y - origin.Y};
            FTitleMoving = true;
        };
        c->OnMouseMove = [this](TObject *Sender, TShiftState, int32_t X, int32_t Y) {
            if (!FTitleMoving)
                return;
            TPoint p = static_cast<TControl *>(Sender)->ClientToScreen({X, Y});
            if (const QScreen *s = QGuiApplication::primaryScreen()) {
                // Limits the pointer position and not the form, so the grabbed strip cannot be
                // dragged past the right or lower edge of the primary screen's work area.
                const QRect work = s->availableGeometry();
                p.X = std::min(p.X, int32_t(work.right()));
                p.Y = std::min(p.Y, int32_t(work.bottom()));
            }
            SetBounds(p.X - FTitleDxDy.X, p.Y - FTitleDxDy.Y, Width(), Height());
        };
        c->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            FTitleMoving = false;
        };
    }

    SetCaption(CAPTION_NEWS2_CAPTION);
    LabelTitle->SetCaption(CAPTION_NEWS2_CAPTION);
    LabelShowNews->SetCaption(CAPTION_NEWS2_CHECKBOX);
    ButtonClose->SetCaption(CAPTION_NEWS2_CLOSE);
    ButtonCloseSmall->SetHint(CAPTION_NEWS2_CLOSE);
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg) && reg.ValueExists(ValueLastId) &&
            reg.GetDataType(ValueLastId) == rdInteger)
            FLastShowNewsId = reg.ReadInteger(ValueLastId);
    } catch (const std::exception &E) {
        LogNews(QStringLiteral("popup"), E);
    }
    DoCreate();
}

// Saves the last news number and the state of the check box, which the next StartNewsCheck reads.
// Errors are caught because an exception leaving a destructor ends the program.
TFormNews2::~TFormNews2()
{
    DoDestroy();
    try {
        TRegistry reg;
        if (OpenSettingsKey(&reg)) {
            reg.WriteInteger(ValueLastId, FLastShowNewsId);
            reg.WriteBool(ValueCheck, CheckBoxShowNews->Checked());
        }
    } catch (const std::exception &E) {
        LogNews(QStringLiteral("popup"), E);
    }
    OnKeyDown = nullptr;
}

// Returns true when the popup should be shown. It needs a picture, Active=1, a number above the
// last one shown, at least one button and no matching IgnoreApp entry. The controls are already
// filled when the last two tests are made, so after false the form must not be shown.
bool TFormNews2::FillNews(const TNewsParams *Params, const QImage &Picture, bool IsBTest)
{
    if (Params == nullptr || Picture.isNull() || Picture.width() == 0 || Picture.height() == 0)
        return false;
    if (Params->Value(QStringLiteral("Active")) != QStringLiteral("1"))
        return false;
    bool ok = false;
    int32_t id = Params->Value(QStringLiteral("NewsID")).trimmed().toInt(&ok);
    // An unreadable number is set equal to the last one, which the next test refuses.
    if (!ok)
        id = FLastShowNewsId;
    // With 7 as the last number, news 7 is refused and news 8 goes on.
    if (id <= FLastShowNewsId)
        return false;
    LabelTitle->SetCaption(Params->Value(QStringLiteral("Title")));
    Image32->SetPicture(Picture);
    FPicture = Picture.size();
    FitWindowToPicture();
    LoadButtons(*Params, IsBTest);
    if (ButtonRects.empty())
        return false;
    // Entries are numbered without gaps: the first missing number ends the list and accepts the
    // news, so with IgnoreApp1 and IgnoreApp3 the third is never read. Count() lines cannot fill
    // Count() + 1 numbers, which bounds the loop.
    for (int32_t n = 1; n <= Params->Count() + 1; ++n) {
        const QString key = QStringLiteral("IgnoreApp") + QString::number(n);
        if (!Params->Has(key)) {
            // Remembered just when the news is accepted, so one that was refused is judged again
            // after the next fetch.
            FLastShowNewsId = id;
            return true;
        }
        if (IgnoreAppMatches(Params->Value(key)))
            return false;
    }
    return false;
}

// Adds the difference between picture and image control to the client area. From the initial 647
// by 340 image, a picture of 800 by 450 gives a client width of 800 and a height of 422 + 450 -
// 340 = 532.
void TFormNews2::FitWindowToPicture()
{
    if (FPicture.isEmpty())
        return;
    SetClientWidth(ClientWidth() + FPicture.width() - Image32->Width());
    SetClientHeight(ClientHeight() + FPicture.height() - Image32->Height());
}

// Reads the keys of one variant, such as ButtonsCountA, ButtonA1_URL and ButtonA1_Rect. FPicture
// must be set before, as a region without a usable rectangle covers the whole picture.
void TFormNews2::LoadButtons(const TNewsParams &Params, bool IsBTest)
{
    ButtonRects.clear();
    ButtonURLs.clear();
    const QString x = IsBTest && Params.Value(QStringLiteral("AB")) == QStringLiteral("1")
                          ? QStringLiteral("B")
                          : QStringLiteral("A");
    ActiveABTest = Params.Value(QStringLiteral("TestName") + x);
    bool ok = false;
    int32_t count = Params.Value(QStringLiteral("ButtonsCount") + x).trimmed().toInt(&ok);
    // Each region needs lines of its own: a count beyond the description's lines finds nothing more.
    count = ok ? std::min(count, Params.Count()) : 0;
    const TRect whole = Rect(0, 0, FPicture.width(), FPicture.height());
    for (int32_t n = 1; n <= count; ++n) {
        const QString prefix = QStringLiteral("Button") + x + QString::number(n);
        const QString url = Params.Value(prefix + QStringLiteral("_URL"));
        // A button without an address is skipped in both lists, which keeps them parallel. An
        // index in them may therefore be lower than the button's number suggests.
        if (url.isEmpty())
            continue;
        const TRect r =
            count == 1 ? whole : ParseRectText(Params.Value(prefix + QStringLiteral("_Rect")), whole);
        ButtonRects.push_back(r);
        ButtonURLs << url;
    }
}

// Left and top belong to a region, right and bottom do not: one from 0 to 100 contains 99 but not
// 100. Where regions overlap, the first one wins.
int32_t TFormNews2::ButtonIndexAt(int32_t X, int32_t Y) const
{
    for (size_t i = 0; i < ButtonRects.size(); ++i) {
        const TRect &r = ButtonRects[i];
        if (r.Left <= X && X < r.Right && r.Top <= Y && Y < r.Bottom)
            return int32_t(i);
    }
    return -1;
}

void TFormNews2::Image32MouseDown(int32_t X, int32_t Y)
{
    // The picture lies centred in the image control.
    const int32_t px = X - std::max(0, (Image32->Width() - FPicture.width()) / 2);
    // A control 400 high with a picture 340 high shifts the point by 30. A picture larger than the
    // control gives no shift.
    const int32_t py = Y - std::max(0, (Image32->Height() - FPicture.height()) / 2);
    const int32_t i = ButtonIndexAt(px, py);
    if (i < 0 || ButtonURLs[i].isEmpty())
        return;
    const QString link = BuildButtonLink(ButtonURLs[i], ActiveABTest);
    if (!link.isEmpty() && OpenLink)
        OpenLink(link);
    // With a single region the click has done its work and the popup closes, even if the link was
    // refused; with several it stays open for the others.
    if (ButtonRects.size() == 1)
        Close();
}

// The label is a control of its own beside the box, so it toggles the state itself; the destructor
// saves it.
void TFormNews2::LabelShowNewsClick(TObject *)
{
    CheckBoxShowNews->SetChecked(!CheckBoxShowNews->Checked());
}

void TFormNews2::ButtonCloseClick(TObject *)
{
    Close();
}
