#pragma once
// The conversation between the editor and the disc recorder program over a local socket. Every
// frame is a little-endian 32-bit length of what follows, a kind byte and the kind's fields:
//   command   (editor -> recorder): uint16 message number, int64 wParam, int64 lParam
//   reply     (recorder -> editor): int64 result, the answer of the last command or record sent
//   record    (both ways): uint32 dwData, uint32 cbData, cbData bytes of UTF-16LE text ending in a zero
//   writedone (recorder -> editor): int64 wParam (device id), int64 lParam (1 when the write failed)
//   close     (editor -> recorder): nothing
// A command or a record sent to the recorder is answered by exactly one reply; records the recorder
// sends while it handles a command come before that reply.
#include <QByteArray>
#include <QString>
#include <cstdint>

// The disc kinds DiscIs answers, numbered from 0.
enum TMedium : uint8_t {
    mtUNKNOWN,
    mtCDROM,
    mtCDR,
    mtCDRW,
    mtDVDROM,
    mtDVDR,
    mtDVDRAM,
    mtDVDRW,
    mtDVDRWRO,
    mtDVDRWSR,
    mtDVDPLUSRW,
    mtDVDPLUSR,
    mtDVDPLUSRDL,
    mtBDROM,
    mtBDRSR,
    mtBDRRR,
    mtBDRE,
    mtHDDVDROM,
    mtHDDVDR,
    mtHDDVDRAM,
    mtDDCDCDROM,
    mtDDCDR,
    mtDDCDRW
};

namespace recorder
{

// Command numbers (the window-message numbers less WM_USER).
enum TCommand : uint16_t {
    cmInitializeASPI = 1100,
    cmGetUDFBridge = 1101,
    cmSetUDFBridge = 1102,
    cmGetReplaceFile = 1103,
    cmSetReplaceFile = 1104,
    cmGetVolumeID = 1105,
    cmSelectDevice = 1106,
    cmDiscIs = 1107,
    cmMaxWriteSpeed = 1108,
    cmUnlockDrive = 1109,
    cmDeviceIsBurner = 1110,
    cmWritable = 1111,
    cmClearAll = 1112,
    cmAbortOperation = 1113,
    cmPrepare = 1114,
    cmEraseDisc = 1115,
    cmBurn = 1116,
    cmDeviceCount = 1120,
    cmDeviceList = 1121,
    cmWriteSpeed = 1122,
    cmDirsCount = 1123,
    cmFilesCount = 1124,
    cmSetDeviceSpeed = 1125,
    cmBlocksWritten = 1126,
    cmImageSize = 1127,
    cmComponentStatus = 1128,
    cmErasable = 1129,
    cmGetFinalizeDisc = 1130,
    cmSetFinalizeDisc = 1131,
    cmErrorString = 1132,
    cmGetISO9660v1999FS = 1140,
    cmSetISO9660v1999FS = 1141,
    cmGetJolietFileSystem = 1142,
    cmSetJolietFileSystem = 1143,
    cmDeviceCan = 1150
};

// Record kinds (dwData).
enum TRecordKind : uint32_t {
    rkHello = 1,
    rkDevices = 16,
    rkVolumeID = 17,
    rkBuildISOImage = 18,
    rkBuildISOImageW = 19,
    rkInsertDir = 21,
    rkErrorText = 240,
    rkReannounce = 255
};

// DeviceCan numbers: what a drive writes.
enum TCapability : uint8_t {
    dcWriteDVDR = 23,
    dcWriteDVDRW = 24,
    dcWriteDVDPlusR = 25,
    dcWriteDVDPlusRW = 26,
    dcWriteDVDRAM = 27,
    dcWriteDVDPlusRDL = 28
};

// ComponentStatus values.
enum TStatus : uint16_t { stIdle = 0, stBurning = 1, stDone = 2, stFailed = 3, stBuildingImage = 4 };

enum TFrameKind : uint8_t { fkCommand = 1, fkReply = 2, fkRecord = 3, fkWriteDone = 4, fkClose = 5 };

// Largest record payload; a longer record is dropped unread.
constexpr uint32_t MaxRecordBytes = 64 * 1024;
// Largest frame body: a record at its limit with its fields.
constexpr uint32_t MaxFrameBytes = MaxRecordBytes + 16;

struct TFrame {
    TFrameKind Kind = fkClose;
    uint16_t Message = 0; // command
    int64_t WParam = 0;   // command, writedone
    int64_t LParam = 0;   // command, writedone; the result of a reply
    uint32_t DwData = 0;  // record
    QByteArray Data;      // record payload as sent (cbData bytes)
};

QByteArray CommandFrame(uint16_t Message, int64_t WParam, int64_t LParam);
QByteArray ReplyFrame(int64_t Result);
QByteArray WriteDoneFrame(int64_t WParam, int64_t LParam);
QByteArray CloseFrame();
// An empty text is sent with cbData 0.
QByteArray RecordFrame(uint32_t DwData, const QString &Text);
// A record with the payload as given (tests send malformed ones).
QByteArray RawRecordFrame(uint32_t DwData, uint32_t CbData, const QByteArray &Payload);

// The text of a record payload: the first cbData / 2 characters, without the closing zero.
QString RecordText(const QByteArray &Data);

// Takes whole frames from the front of a byte stream. Frames that are too long, of unknown kind, too
// short for their kind, or records whose cbData is above the limit or beyond the frame are skipped.
class TFrameReader
{
public:
    void Append(const QByteArray &Bytes) { FBuffer += Bytes; }
    // The next well-formed frame; false when no whole frame is buffered.
    bool Next(TFrame &Frame);
    // Frames skipped so far.
    int32_t Dropped() const { return FDropped; }

private:
    QByteArray FBuffer;
    int64_t FSkip = 0; // bytes of an oversized frame still to be thrown away
    int32_t FDropped = 0;
};

} // namespace recorder
