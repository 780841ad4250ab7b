#pragma once
// The microphone's volume and mute on the sound server (libpulse). Every call runs on the caller's
// thread and waits at most a second for the server; without a server Open fails and the caller takes
// the no-mixer path.
#include <QString>
#include <cstdint>
#include <memory>

class TMicMixer
{
public:
    TMicMixer();
    ~TMicMixer();
    TMicMixer(const TMicMixer &) = delete;
    TMicMixer &operator=(const TMicMixer &) = delete;

    // Connects to the server for Source (a server source name; empty: the default source).
    bool Open(const QString &Source);
    void Close();
    bool IsOpen() const;

    // Volumes run 0 … 65535 (65535: the source's normal volume).
    bool GetMute(bool &Muted);
    bool GetVolume(uint16_t &Volume);
    bool SetMute(bool Muted);
    bool SetVolume(uint16_t Volume);

    // Handles what the server has sent meanwhile, without waiting; true when a source's volume or
    // mute changed anywhere since the last call.
    bool PollChanges();

    struct TState;

private:
    std::unique_ptr<TState> FState;
};
