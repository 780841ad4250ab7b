#pragma once
// Byte streams: the abstract TStream, files, memory blocks and byte arrays. Positions and sizes are 64-bit.
#include <QByteArray>
#include <QString>
#include <cstdint>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// The older origin names; same values.
constexpr TSeekOrigin soFromBeginning = soBeginning;
constexpr TSeekOrigin soFromCurrent = soCurrent;
constexpr TSeekOrigin soFromEnd = soEnd;

// Open modes of TFileStream: one access mode or'ed with one share mode, or fmCreate.
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
// With fmCreate: only a new file is made. A name that exists, also as a symbolic link (dangling or
// not), raises EFCreateError and nothing is touched. Temporary files are opened this way, so a file
// or link planted at their name is never written through.
constexpr uint16_t fmExclusive = 0x0004;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TStream
{
public:
    TStream() = default;
    TStream(const TStream &) = delete;
    TStream &operator=(const TStream &) = delete;
    virtual ~TStream() = default;

    // Reads or writes up to count bytes at the position and moves it; returns the bytes moved.
    virtual int64_t Read(void *buffer, int64_t count) = 0;
    virtual int64_t Write(const void *buffer, int64_t count) = 0;
    // Moves the position; returns the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    // As Read/Write, but raise EReadError / EWriteError when fewer than count bytes move.
    void ReadBuffer(void *buffer, int64_t count);
    void WriteBuffer(const void *buffer, int64_t count);

    int64_t Position();
    void SetPosition(int64_t pos);
    virtual int64_t Size();
    // Grows (zero-filled) or truncates; the position is kept unless it lies past the new end.
    virtual void SetSize(int64_t newSize) = 0;

    // Copies count bytes from source's position; count 0 copies the whole source from its start.
    // Returns the bytes copied; raises EReadError when the source ends early.
    int64_t CopyFrom(TStream *source, int64_t count);

protected:
    // The message of ReadBuffer's and WriteBuffer's error.
    virtual QString FailureText(bool writing) const;
};

class TFileStream : public TStream
{
public:
    // Raises EFCreateError (fmCreate) or EFOpenError with the system's reason.
    // Share modes map to advisory flock locks, honoured between TFileStream objects (also in one process):
    // fmShareExclusive, and fmCreate or fmShareCompat when writing, take an exclusive lock;
    // fmShareDenyWrite/fmShareDenyRead, and fmShareCompat when only reading, take a shared lock;
    // fmShareDenyNone takes none. Other programs that ignore flock are not kept out.
    TFileStream(const QString &fileName, uint16_t mode);
    ~TFileStream() override;

    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;

    const QString &FileName() const { return FFileName; }
    int Handle() const { return FHandle; }

protected:
    // Names the file and, for a write, the system's reason of the last one that fell short.
    QString FailureText(bool writing) const override;

private:
    QString FFileName;
    int FHandle = -1;
    int FWriteError = 0;
};

class TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;

    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return FData.size(); }
    void SetSize(int64_t newSize) override;

    // The bytes of the stream; valid until the size changes.
    char *Memory() { return FData.data(); }
    const char *Memory() const { return FData.constData(); }
    void Clear();
    // Exchanges content and position with Other, without copying the bytes.
    void Swap(TMemoryStream &Other) noexcept;

    // Replace the content with the whole of the file or stream (position 0 afterwards).
    void LoadFromFile(const QString &fileName);
    void LoadFromStream(TStream *stream);
    // Write the whole content regardless of the position.
    void SaveToFile(const QString &fileName);
    void SaveToStream(TStream *stream);

protected:
    QByteArray FData;
    int64_t FPosition = 0;

private:
    // Sets the size; new bytes before zeroEnd are zeroed, the rest are left for the caller to fill.
    void Resize(int64_t newSize, int64_t zeroEnd);
};

class TBytesStream : public TMemoryStream
{
public:
    TBytesStream() = default;
    explicit TBytesStream(const QByteArray &bytes);

    // The content, exactly Size bytes.
    QByteArray Bytes() const { return FData; }
};
