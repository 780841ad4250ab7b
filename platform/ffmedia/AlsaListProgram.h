#pragma once
// ALSA's device listing reads the user's own sound configuration and can crash on it (a PCM named
// with 124 characters or more aborts it), so the program lists ALSA's devices only in a child
// process: the listing program "quorvel-alsa-list" beside the executable, given 3 s.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

enum class TAlsaListEnd : int32_t { Listed, NotStarted, Failed, Crashed, TimedOut, TooLong, Stopped };

// Runs the listing program and answers how it ended, what it wrote in Text; anything but Listed
// with the reason in Why. A program that runs too long or writes too much is killed, and so is one
// still running once Stop is set.
TAlsaListEnd RunAlsaListProgram(QByteArray &Text, QString &Why, const std::atomic<bool> *Stop = nullptr);
// Tests only: runs Path in place of the listing program; empty puts the real one back.
void SetAlsaListProgram(const QString &Path);

// To call before SDL's sound starts. SDL's ALSA driver lists ALSA's devices inside this process:
// unless the user chose SDL's driver (SDL_AUDIODRIVER), the listing program is run first, once a
// process, and when ALSA's listing crashes or hangs there SDL is left to its other drivers (silence
// where no sound server runs, but no crash). Logs when it does.
void KeepSdlAudioOffACrashingAlsa();
