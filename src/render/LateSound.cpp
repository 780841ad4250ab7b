/*
 * Hands an encoder the sound of a file that may not be written yet. The callback set in the
 * constructor runs Read, which answers by one atomic state: try again while waiting, the end once
 * abandoned, decoded bytes once ready. Open loads the decoder first and publishes Ready last; its
 * release store pairs with the acquire load in Read, so a reader that sees Ready also sees the
 * decoder.
 */
#include "src/render/LateSound.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"

TLateSound::TLateSound(int32_t Channels, int32_t SampleRate)
    : FChannels(Channels), FSampleRate(SampleRate), FInput(std::make_unique<TWaveInputAdapter>())
{
    FInput->Late = true;
    FInput->OnReadWaveData = [this](TWaveInputAdapter *, uint8_t *Data, const TInputWaveInfo &Info) {
        return Read(Data, Info);
    };
}

TLateSound::~TLateSound() = default;

QString TLateSound::InputName() const
{
    return FInput->Name();
}

QByteArray TLateSound::InputOptions() const
{
    return QStringLiteral("-f waveinput -ar %1 -ac %2 -sample_fmt s16")
        .arg(FSampleRate)
        .arg(FChannels)
        .toLatin1();
}

bool TLateSound::Load(QString &Error)
{
    // Built aside and moved in after the file has opened, so a failed load leaves FDecoder as it
    // was.
    auto decoder = std::make_unique<TFFDecoder>();
    decoder->AudioOnly = true;
    decoder->DesireAudioChannels = FChannels;
    decoder->DesireAudioSampleRate = FSampleRate;
    decoder->DesireAudioSampleFormat = 1;
    if (!decoder->LoadFile(FFile)) {
        Error = QStringLiteral("The sound of the project cannot be read: %1").arg(decoder->LastErrMsg());
        return false;
    }
    FDecoder = std::move(decoder);
    return true;
}

bool TLateSound::Open(const QString &FileName, QString &Error)
{
    FFile = FileName;
    if (!Load(Error)) {
        Abandon();
        return false;
    }
    // The decoder is the reader's from here on.
    FState.store(Ready, std::memory_order_release);
    return true;
}

bool TLateSound::Rewind(QString &Error)
{
    // Before Open or after Abandon there is nothing to rewind, which counts as success.
    if (FState.load(std::memory_order_acquire) != Ready)
        return true;
    if (Load(Error))
        return true;
    Abandon();
    return false;
}

void TLateSound::Abandon()
{
    FState.store(Gone, std::memory_order_release);
}

int32_t TLateSound::Read(uint8_t *Data, const TInputWaveInfo &Info)
{
    switch (FState.load(std::memory_order_acquire)) {
    case Waiting:
        return ReadTryAgain;
    case Gone:
        return ReadEnd;
    default:
        break;
    }
    const int32_t bytes = FDecoder->ReadAudio(Data, Info.FrameSize);
    // Zero bytes means none yet, not the end; a negative count ends the sound.
    return bytes < 0 ? ReadEnd : bytes == 0 ? ReadTryAgain : bytes;
}
