#pragma once
// The recorder's side of the conversation: one connection to the editor, a command at a time, the
// settings and handed-over folders it keeps, and the one image or burn job that may run.
#include "platform/dvd/OpticalDrives.h"
#include "platform/dvd/RecorderProtocol.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLocalSocket;

class TRecorder
{
public:
    TRecorder();
    ~TRecorder();
    TRecorder(const TRecorder &) = delete;
    TRecorder &operator=(const TRecorder &) = delete;

    // Connects to the editor's socket and says hello; false when it cannot.
    bool Connect(const QString &ServerName);

private:
    void ReadFrames();
    void Handle(const recorder::TFrame &Frame);
    int64_t Command(uint16_t Message, int64_t WParam, int64_t LParam);
    int64_t Record(uint32_t DwData, const QString &Text);
    void Send(const QByteArray &Frame);
    void Quit();

    // The selected drive's device path; empty when none is selected.
    QString Device() const;
    const std::vector<uint16_t> &Profiles();
    TDriveMedium Medium();
    bool Busy() const;
    void Fail(const QString &Text);
    bool StartImage(const QString &Image, bool ThenBurn);
    void StartBurn(const QString &Image);
    void JobDone(bool Ok);
    void RemovePad();
    void OnProgress(const QString &Line, double From, double Share);

    std::unique_ptr<QLocalSocket> FSocket;
    recorder::TFrameReader FReader;
    bool FHandling = false;
    std::atomic<bool> FStop = false;

    QStringList FDevices;
    int32_t FSelected = -1;
    std::optional<std::vector<uint16_t>> FProfiles;
    TDriveMedium FLastMedium;

    bool FUDFBridge = false;
    bool FReplaceFile = false;
    bool FFinalizeDisc = true;
    bool FIso1999 = false;
    bool FJoliet = false;
    QString FVolumeID;
    uint16_t FWriteSpeed = 0;
    QString FError;

    std::vector<TDiscFolder> FFolders;
    uint32_t FDirs = 0;
    uint32_t FFiles = 0;
    uint32_t FImageSize = 0;
    uint32_t FBlocksWritten = 0;
    uint16_t FStatus = recorder::stIdle;

    std::unique_ptr<TChildJob> FJob;
    QString FTempImage; // the image a burn writes, removed after it
    QString FPad;       // the pad file of the image being built
    QStringList FGaps;  // and its gap files
};
