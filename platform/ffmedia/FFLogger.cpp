/*
 * Routes libav's process-wide log callback to the logger in GActive. GLogLock is held while OnLog
 * runs, so switching off or destroying a logger waits for a running call.
 */
#include "platform/ffmedia/FFLogger.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <mutex>

namespace
{

std::mutex GLogLock;
TFFLogger *GActive = nullptr;

void LogCallback(void *Avcl, int Level, const char *Fmt, va_list Args)
{
    // libav leaves level filtering to the callback.
    if (Level > av_log_get_level())
        return;
    char Line[1024];
    int Prefix = 1;
    va_list Copy;
    va_copy(Copy, Args);
    av_log_format_line(Avcl, Level, Fmt, Copy, Line, sizeof Line, &Prefix);
    va_end(Copy);
    std::lock_guard<std::mutex> L(GLogLock);
    if (GActive && GActive->OnLog)
        GActive->OnLog(GActive, Level, QString::fromUtf8(Line).trimmed());
}

} // namespace

TFFLogger::~TFFLogger()
{
    SetActive(false);
}

void TFFLogger::SetActive(bool Value)
{
    std::lock_guard<std::mutex> L(GLogLock);
    FActive = Value;
    if (Value) {
        GActive = this;
        av_log_set_callback(LogCallback);
    } else if (GActive == this) {
        // Only the current receiver restores the default: after A then B are switched on,
        // switching A off leaves B receiving.
        GActive = nullptr;
        av_log_set_callback(av_log_default_callback);
    }
}
