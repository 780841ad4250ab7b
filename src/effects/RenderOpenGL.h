#pragma once
// Draws one video frame through a pan-zoom rectangle in an OpenGL context that belongs to one
// thread, and reads the picture back. Every operation that touches the context does nothing when
// called off the thread that made it.
#include "platform/gl/WGL.h"
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Object.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;
class TBitmap32;

enum TMipmapMode : uint8_t { tmmOffMipmap, tmmOnMipmap, tmmGluMipmap };

// The read-back buffer: rows of mWidth pixels, bottom row first as OpenGL gives them.
class TImageOut : public TObject
{
public:
    TImageOut();
    ~TImageOut() override;

    TBitmap *GetBitmap();
    TBitmap32 *GetBitmap32();
    TBitmap *Bitmap() { return GetBitmap(); }
    TBitmap32 *Bitmap32() { return GetBitmap32(); }

    void Copy(const TImageOut &Source);
    void saveAsBMP(const QString &FileName, int32_t W, int32_t H);
    void saveAsBMP(const QString &FileName, int32_t X, int32_t Y, int32_t W, int32_t H);
    void allocateMemory();
    int64_t fastCalcLods(int32_t aWidth, int32_t aHeight);
    int32_t fastVideoCalcLods(int32_t aWidth, int32_t aHeight);

    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t bmpWidth = 0;
    uint32_t bmpHeight = 0;
    uint32_t mColorNum = 0;
    std::vector<uint8_t> mBytes;
    std::vector<int32_t> mLodValues;

private:
    // Rows Y .. Y+H-1 (columns X .. X+W-1) of the buffer, upside down, into a bitmap of W x H.
    void FillBitmap(TBitmap &Target, int32_t X, int32_t Y, int32_t W, int32_t H) const;

    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TBitmap32> FBitmap32;
};

class TRenderOpenGL : public TObject
{
public:
    TRenderOpenGL();
    ~TRenderOpenGL() override;

    void CreateRenderContext(HWND Wnd, bool Antialiasing);
    void Init();
    bool SetSrcFrameTexture(const TBitmap32 &Frame, TMipmapMode Mode);
    bool SetSrcFrameTexture(const TBitmap &Frame, TMipmapMode Mode);
    void ResizeGL(const TRect &R);
    void DrawFrame(const TFloatRect &R);
    void DrawCurrentBitmap(TBitmap32 &Target);
    TBitmap *GetCurrentBitmap();
    TBitmap32 *GetCurrentBitmap32();
    TBitmap *CurrentBitmap() { return GetCurrentBitmap(); }
    TBitmap32 *CurrentBitmap32() { return GetCurrentBitmap32(); }
    void DelFrameTexture();
    void ReleaseRenderContext(bool Forced);
    QString GPUInfo();

    uint32_t ThreadID() const { return fThreadID; }
    void SetThreadID(uint32_t Value);
    bool HasContext() const { return fHrc != nullptr; }

    static int32_t NextPowerOfTwo(int32_t A);

    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool DoubleBuffered = false;
    uint32_t MinFilter = 0x2703; // GL_LINEAR_MIPMAP_LINEAR
    TColor fBackColor = 0;

private:
    bool OnOwnerThread() const;
    // Shared by both uploads: Rows(k) gives bitmap row k (top first), Bpp bytes per pixel.
    template <class TRowOf> bool Upload(int32_t W, int32_t H, int32_t Bpp, TMipmapMode Mode, TRowOf RowOf);
    // A mipmapped texture the picture fills, its level 0 sent from the rows without a whole copy.
    template <class TRowOf>
    void UploadMipmappedRows(int32_t W, int32_t H, int32_t Bpp, uint32_t Format, TRowOf RowOf);
    uint32_t CreateTexture(int32_t W, int32_t H, uint32_t Format, uint32_t MinF, uint32_t MagF,
                           TMipmapMode Mode, const void *Data);
    void BuildMipmapChain(int32_t W, int32_t H, int32_t Bpp);
    bool UploadMipmapLevels(uint32_t Format, int32_t Bpp);
    void SetProjection();
    // Reads the viewport into fOutImage (steps shared by the three read-backs).
    void ReadBack();
    // Sizes the drawable and sets the viewport for reading the frame's area; false when it has none.
    bool PrepareReadBack();
    bool HasExtension(const char *Name) const;

    uint32_t fThreadID = 0;
    HDC fHdc = nullptr;
    HWND fHwnd = nullptr;
    PIXELFORMATDESCRIPTOR fPfd;
    HGLRC fHrc = nullptr;
    bool fIsAntialiasing = false;
    std::unique_ptr<TImageOut> fOutImage;
    int32_t fSrcFrameWidth = 0;
    int32_t FSrcFrameHeight = 0;
    int32_t fTexWidth = 0;
    int32_t FTexHeight = 0;
    uint32_t fSrcFrameTex = 0;
    std::vector<uint8_t> fTexBuf;
};
