#pragma once
// The project's sound for the film's encoder while it is still being mixed: the encoder's task takes
// it as a late wave input, which answers "try again" until the mixed file is there and then reads
// it from its start. The pictures are encoded meanwhile.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class TFFDecoder;
class TWaveInputAdapter;
struct TInputWaveInfo;

class TLateSound
{
public:
    TLateSound(int32_t Channels, int32_t SampleRate);
    ~TLateSound();
    TLateSound(const TLateSound &) = delete;
    TLateSound &operator=(const TLateSound &) = delete;

    // The wave input's name and options for the encoder's task.
    QString InputName() const;
    QByteArray InputOptions() const;
    // The mixed file, once it is written (main thread); false, with why, when it cannot be read.
    bool Open(const QString &FileName, QString &Error);
    // The sound from its start again, for another pass; only while no encoder reads it.
    bool Rewind(QString &Error);
    // The sound will not come: an encoder waiting for it hears its end.
    void Abandon();

private:
    int32_t Read(uint8_t *Data, const TInputWaveInfo &Info);
    bool Load(QString &Error);

    enum TState : int { Waiting, Ready, Gone };
    const int32_t FChannels;
    const int32_t FSampleRate;
    QString FFile;
    std::unique_ptr<TFFDecoder> FDecoder;
    std::unique_ptr<TWaveInputAdapter> FInput;
    std::atomic<int> FState{Waiting};
};
