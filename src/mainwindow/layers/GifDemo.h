#pragma once
// A GIF played in a loop over a picture control of a browser, frame by frame on the main thread:
// the moving previews that rest over a thumbnail or an animation's icon.
#include "platform/gr32/GR32.h"

#include <QString>
#include <memory>
#include <optional>

class TGifReader;
class TImage32;

class TGifDemo
{
public:
    TGifDemo();
    ~TGifDemo();
    TGifDemo(const TGifDemo &) = delete;
    TGifDemo &operator=(const TGifDemo &) = delete;

    // Plays File into Image from its first frame, looping, with Background where the frames leave
    // the picture uncovered (transparent without it). The picture played into before is hidden.
    // False, with nothing shown, when the file cannot be read.
    bool Play(TImage32 &Image, const QString &File, std::optional<TColor32> Background = std::nullopt);
    // Stops the animation and hides the picture it played into.
    void Stop();
    // The animation playing or last played, none before the first.
    const TGifReader *Reader() const { return FReader.get(); }

private:
    void Paint();

    std::unique_ptr<TGifReader> FReader;
    TImage32 *FImage = nullptr;
};
