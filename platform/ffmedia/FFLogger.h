#pragma once
// TFFLogger: the libraries' log lines while Active. One logger receives them at a time (the last
// one made active); OnLog runs on whichever thread logged, so it must be quick and thread-safe, and
// must not switch a logger on or off.
#include <QString>
#include <cstdint>
#include <functional>

class TFFLogger
{
public:
    TFFLogger() = default;
    ~TFFLogger();
    TFFLogger(const TFFLogger &) = delete;
    TFFLogger &operator=(const TFFLogger &) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // Level is the libav level (16 error, 24 warning, 32 info ...).
    std::function<void(TFFLogger *Sender, int32_t Level, const QString &Text)> OnLog;

private:
    bool FActive = false;
};
