/*
 * Builds the length-prefixed frames exchanged with the recorder and takes them apart again. The
 * frame functions collect a kind byte and fields into a body, and Framed puts its length in front.
 * TFrameReader gathers incoming bytes in whatever pieces they arrive, and Next cuts frames from
 * the front, keeping buffer and skip count between calls. The field order written here and the
 * offsets in Next must change together.
 */
#include "platform/dvd/RecorderProtocol.h"

#include <QtEndian>

namespace recorder
{

namespace
{

void PutU8(QByteArray &B, uint8_t V)
{
    B.append(char(V));
}

void PutU16(QByteArray &B, uint16_t V)
{
    char Bytes[2];
    qToLittleEndian(V, Bytes);
    B.append(Bytes, 2);
}

void PutU32(QByteArray &B, uint32_t V)
{
    char Bytes[4];
    qToLittleEndian(V, Bytes);
    B.append(Bytes, 4);
}

void PutI64(QByteArray &B, int64_t V)
{
    char Bytes[8];
    qToLittleEndian(V, Bytes);
    B.append(Bytes, 8);
}

// The length field before the body.
QByteArray Framed(const QByteArray &Body)
{
    QByteArray Out;
    Out.reserve(Body.size() + 4);
    // The length counts the kind byte but not itself: a reply has a body of 1 + 8 = 9 bytes and
    // takes 13 in the stream.
    PutU32(Out, uint32_t(Body.size()));
    Out += Body;
    return Out;
}

uint32_t GetU32(const char *P)
{
    return qFromLittleEndian<uint32_t>(P);
}

} // namespace

QByteArray CommandFrame(uint16_t Message, int64_t WParam, int64_t LParam)
{
    QByteArray Body;
    PutU8(Body, fkCommand);
    PutU16(Body, Message);
    PutI64(Body, WParam);
    PutI64(Body, LParam);
    return Framed(Body);
}

QByteArray ReplyFrame(int64_t Result)
{
    QByteArray Body;
    PutU8(Body, fkReply);
    PutI64(Body, Result);
    return Framed(Body);
}

QByteArray WriteDoneFrame(int64_t WParam, int64_t LParam)
{
    QByteArray Body;
    PutU8(Body, fkWriteDone);
    PutI64(Body, WParam);
    PutI64(Body, LParam);
    return Framed(Body);
}

QByteArray CloseFrame()
{
    QByteArray Body;
    PutU8(Body, fkClose);
    return Framed(Body);
}

QByteArray RawRecordFrame(uint32_t DwData, uint32_t CbData, const QByteArray &Payload)
{
    QByteArray Body;
    PutU8(Body, fkRecord);
    PutU32(Body, DwData);
    PutU32(Body, CbData);
    Body += Payload;
    return Framed(Body);
}

QByteArray RecordFrame(uint32_t DwData, const QString &Text)
{
    if (Text.isEmpty())
        return RawRecordFrame(DwData, 0, {});
    QByteArray Payload;
    // The closing zero is counted too: "AB" gives a payload of 6 bytes and a body of 1 + 4 + 4 + 6
    // = 15.
    Payload.reserve((Text.size() + 1) * 2);
    for (QChar C : Text)
        PutU16(Payload, C.unicode());
    PutU16(Payload, 0);
    return RawRecordFrame(DwData, uint32_t(Payload.size()), Payload);
}

QString RecordText(const QByteArray &Data)
{
    QString Text;
    // An odd last byte is ignored, and a payload without a closing zero is read to its end.
    const qsizetype Count = Data.size() / 2;
    Text.reserve(Count);
    for (qsizetype I = 0; I < Count; ++I) {
        const char16_t C = qFromLittleEndian<uint16_t>(Data.constData() + I * 2);
        if (C == 0)
            break;
        Text.append(QChar(C));
    }
    return Text;
}

bool TFrameReader::Next(TFrame &Frame)
{
    for (;;) {
        // An oversized frame is discarded as it arrives. With 100000 bytes to skip and 5000
        // buffered, 95000 remain for later calls.
        if (FSkip > 0) {
            const qsizetype N = qsizetype(std::min<int64_t>(FSkip, FBuffer.size()));
            FBuffer.remove(0, N);
            FSkip -= N;
            if (FSkip > 0)
                return false;
        }
        if (FBuffer.size() < 4)
            return false;
        const uint32_t Length = GetU32(FBuffer.constData());
        // A length of 0 lacks even the kind byte that P[0] below relies on; it leaves nothing to
        // skip.
        if (Length > MaxFrameBytes || Length == 0) {
            FBuffer.remove(0, 4);
            FSkip = Length;
            ++FDropped;
            continue;
        }
        // Nothing is consumed until the whole body is there, so a later call reads the same length
        // again.
        if (FBuffer.size() < qsizetype(4 + Length))
            return false;
        const QByteArray Body = FBuffer.mid(4, Length);
        // The frame leaves the buffer before its fields are checked, so a malformed one is passed
        // over and the loop goes on behind it.
        FBuffer.remove(0, 4 + qsizetype(Length));
        const char *P = Body.constData();
        TFrame F;
        F.Kind = TFrameKind(uint8_t(P[0]));
        bool Ok = false;
        switch (F.Kind) {
        case fkCommand:
            if (Length == 1 + 2 + 8 + 8) {
                F.Message = qFromLittleEndian<uint16_t>(P + 1);
                F.WParam = qFromLittleEndian<int64_t>(P + 3);
                F.LParam = qFromLittleEndian<int64_t>(P + 11);
                Ok = true;
            }
            break;
        case fkReply:
            if (Length == 1 + 8) {
                F.LParam = qFromLittleEndian<int64_t>(P + 1);
                Ok = true;
            }
            break;
        case fkWriteDone:
            if (Length == 1 + 8 + 8) {
                F.WParam = qFromLittleEndian<int64_t>(P + 1);
                F.LParam = qFromLittleEndian<int64_t>(P + 9);
                Ok = true;
            }
            break;
        case fkRecord:
            // This check comes first because Length - 9 is unsigned and would wrap for a shorter
            // body.
            if (Length >= 1 + 4 + 4) {
                F.DwData = GetU32(P + 1);
                const uint32_t CbData = GetU32(P + 5);
                // A record claiming more than its frame holds, or more than the limit, is dropped.
                if (CbData <= MaxRecordBytes && CbData <= Length - 9) {
                    F.Data = Body.mid(9, CbData);
                    Ok = true;
                }
            }
            break;
        case fkClose:
            Ok = Length == 1;
            break;
        }
        if (!Ok) {
            ++FDropped;
            continue;
        }
        Frame = std::move(F);
        return true;
    }
}

} // namespace recorder
