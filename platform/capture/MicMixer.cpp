#include "platform/capture/MicMixer.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int KWaitMs = 1000;

struct TSourceInfo {
    bool Done = false;
    bool Found = false;
    bool Muted = false;
    pa_cvolume Volume{};
};

void SourceInfoCallback(pa_context *, const pa_source_info *Info, int Eol, void *User)
{
    auto *R = static_cast<TSourceInfo *>(User);
    if (Eol != 0) {
        R->Done = true;
        return;
    }
    if (Info && !R->Found) {
        R->Found = true;
        R->Muted = Info->mute != 0;
        R->Volume = Info->volume;
    }
}

struct TSuccess {
    bool Done = false;
    bool Ok = false;
};

void SuccessCallback(pa_context *, int Success, void *User)
{
    auto *R = static_cast<TSuccess *>(User);
    R->Ok = Success != 0;
    R->Done = true;
}

} // namespace

struct TMicMixer::TState {
    pa_mainloop *Loop = nullptr;
    pa_context *Context = nullptr;
    QByteArray Source;
    bool Changed = false;

    ~TState() { Release(); }

    void Release()
    {
        if (Context) {
            pa_context_set_subscribe_callback(Context, nullptr, nullptr);
            pa_context_disconnect(Context);
            pa_context_unref(Context);
            Context = nullptr;
        }
        if (Loop) {
            pa_mainloop_free(Loop);
            Loop = nullptr;
        }
    }

    // Runs the loop until Done says so, the context fails or the wait is over.
    template <class F> bool RunUntil(F Done)
    {
        QElapsedTimer T;
        T.start();
        while (!Done()) {
            if (!Context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(Context)))
                return false;
            const qint64 Left = KWaitMs - T.elapsed();
            if (Left <= 0)
                return false;
            if (pa_mainloop_prepare(Loop, int(Left) * 1000) < 0 || pa_mainloop_poll(Loop) < 0 ||
                pa_mainloop_dispatch(Loop) < 0)
                return false;
        }
        return true;
    }

    // Waits for an operation; false (and the operation cancelled) when it did not end in time.
    template <class F> bool Finish(pa_operation *Op, F Done)
    {
        if (!Op)
            return false;
        const bool Ended = RunUntil(Done);
        if (!Ended)
            pa_operation_cancel(Op);
        pa_operation_unref(Op);
        return Ended;
    }

    bool Info(TSourceInfo &R)
    {
        if (!Context)
            return false;
        pa_operation *Op =
            pa_context_get_source_info_by_name(Context, Source.constData(), SourceInfoCallback, &R);
        return Finish(Op, [&] { return R.Done; }) && R.Found;
    }
};

TMicMixer::TMicMixer() : FState(std::make_unique<TState>()) {}

TMicMixer::~TMicMixer() = default;

bool TMicMixer::Open(const QString &Source)
{
    Close();
    TState &S = *FState;
    S.Source = Source.isEmpty() ? QByteArrayLiteral("@DEFAULT_SOURCE@") : Source.toUtf8();
    S.Loop = pa_mainloop_new();
    if (!S.Loop)
        return false;
    S.Context = pa_context_new(pa_mainloop_get_api(S.Loop), "Quorvel");
    // A computer without a running server has no mixer: no server is started for us.
    if (!S.Context || pa_context_connect(S.Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        S.Release();
        return false;
    }
    if (!S.RunUntil([&] { return pa_context_get_state(S.Context) == PA_CONTEXT_READY; })) {
        S.Release();
        return false;
    }
    pa_context_set_subscribe_callback(
        S.Context,
        [](pa_context *, pa_subscription_event_type_t Type, uint32_t, void *User) {
            if ((Type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SOURCE)
                static_cast<TState *>(User)->Changed = true;
        },
        &S);
    TSuccess R;
    pa_operation *Op = pa_context_subscribe(S.Context, PA_SUBSCRIPTION_MASK_SOURCE, SuccessCallback, &R);
    S.Finish(Op, [&] { return R.Done; });
    S.Changed = false;
    return true;
}

void TMicMixer::Close()
{
    FState->Release();
    FState->Changed = false;
}

bool TMicMixer::IsOpen() const
{
    return FState->Context != nullptr;
}

bool TMicMixer::GetMute(bool &Muted)
{
    TSourceInfo R;
    if (!FState->Info(R))
        return false;
    Muted = R.Muted;
    return true;
}

bool TMicMixer::GetVolume(uint16_t &Volume)
{
    TSourceInfo R;
    if (!FState->Info(R))
        return false;
    const pa_volume_t V = std::min<pa_volume_t>(pa_cvolume_avg(&R.Volume), PA_VOLUME_NORM);
    Volume = uint16_t(std::lround(double(V) * 65535.0 / double(PA_VOLUME_NORM)));
    return true;
}

bool TMicMixer::SetMute(bool Muted)
{
    TState &S = *FState;
    if (!S.Context)
        return false;
    TSuccess R;
    pa_operation *Op = pa_context_set_source_mute_by_name(S.Context, S.Source.constData(), Muted ? 1 : 0,
                                                          SuccessCallback, &R);
    return S.Finish(Op, [&] { return R.Done; }) && R.Ok;
}

bool TMicMixer::SetVolume(uint16_t Volume)
{
    TState &S = *FState;
    TSourceInfo Info;
    if (!S.Info(Info))
        return false;
    pa_cvolume V = Info.Volume;
    const auto PaVolume = pa_volume_t(std::lround(double(Volume) * double(PA_VOLUME_NORM) / 65535.0));
    pa_cvolume_set(&V, std::max<unsigned>(1, V.channels), PaVolume);
    TSuccess R;
    pa_operation *Op =
        pa_context_set_source_volume_by_name(S.Context, S.Source.constData(), &V, SuccessCallback, &R);
    return S.Finish(Op, [&] { return R.Done; }) && R.Ok;
}

bool TMicMixer::PollChanges()
{
    TState &S = *FState;
    if (!S.Context)
        return false;
    while (pa_mainloop_iterate(S.Loop, 0, nullptr) > 0) {
    }
    const bool Changed = S.Changed;
    S.Changed = false;
    return Changed;
}
