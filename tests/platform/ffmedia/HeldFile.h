#pragma once
// A media file whose bytes every demuxer of the process reads through a gate: while the gate is shut
// its reads wait, so a player's seek in it stays under way until the test opens the gate again.
#include "platform/ffmedia/FFTypes.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace mediafixtures
{

class THeldFile
{
public:
    // Path is a file of its own: every open of it, and only of it, goes through the gate.
    explicit THeldFile(const QString &Path) : FPath(Path)
    {
        RegisterFFSourceOpener(FPath,
                               [Gate = FGate](const QString &Name, QString &,
                                              QString &Error) -> std::unique_ptr<TFFInputSource> {
                                   auto source = std::make_unique<TSource>(Name, Gate);
                                   if (!source->File.open(QIODevice::ReadOnly)) {
                                       Error = source->File.errorString();
                                       return nullptr;
                                   }
                                   return source;
                               });
    }
    ~THeldFile()
    {
        RegisterFFSourceOpener(FPath, {});
        Open();
    }
    THeldFile(const THeldFile &) = delete;
    THeldFile &operator=(const THeldFile &) = delete;

    void Shut()
    {
        std::lock_guard lock(FGate->M);
        FGate->Shut = true;
    }
    void Open()
    {
        {
            std::lock_guard lock(FGate->M);
            FGate->Shut = false;
        }
        FGate->CV.notify_all();
    }
    // True once a read waits at the shut gate, within Ms.
    bool ReadWaits(int Ms)
    {
        std::unique_lock lock(FGate->M);
        return FGate->CV.wait_for(lock, std::chrono::milliseconds(Ms), [this] { return FGate->Waiting > 0; });
    }

private:
    struct TGate {
        std::mutex M;
        std::condition_variable CV;
        bool Shut = false;
        int Waiting = 0;
    };
    struct TSource final : TFFInputSource {
        TSource(const QString &Name, std::shared_ptr<TGate> G) : File(Name), Gate(std::move(G)) {}
        int32_t Read(uint8_t *Buffer, int32_t Size) override
        {
            {
                // Bounded: a test that forgets to open the gate fails instead of hanging.
                std::unique_lock lock(Gate->M);
                if (Gate->Shut) {
                    ++Gate->Waiting;
                    Gate->CV.notify_all();
                    Gate->CV.wait_for(lock, std::chrono::seconds(20), [this] { return !Gate->Shut; });
                    --Gate->Waiting;
                }
            }
            return int32_t(File.read(reinterpret_cast<char *>(Buffer), Size));
        }
        bool SeekTo(int64_t Position) override { return File.seek(Position); }
        int64_t Position() const override { return File.pos(); }
        int64_t Size() const override { return File.size(); }
        QFile File;
        std::shared_ptr<TGate> Gate;
    };

    std::shared_ptr<TGate> FGate = std::make_shared<TGate>();
    QString FPath;
};

} // namespace mediafixtures
