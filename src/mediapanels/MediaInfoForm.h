#pragma once
// TInfoForm: what is known of one media file or picture, as tab-aligned text the user can select and
// copy but not edit. The caller fills a TEncodingSettings from a decoder, loads it and shows the
// window modally.
#include "platform/vcl/Forms.h"
#include "src/media/InputInfo.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TImage;
class TsLabel;
class TMemo;
class TsBitBtn;

// What the information window is handed: the file's streams as the decoder read them.
class TEncodingSettings
{
public:
    TInputInfo InputInfo;
};

// A proportion's name ("16:9") when Ratio lies near a known one, else Ratio with two decimals. A
// Ratio whose whole part is not above 0 (none given: -1) is taken as Width / Height.
QString AspectRatioText(float Ratio, int32_t Width, int32_t Height);

class TInfoForm : public TForm
{
public:
    explicit TInfoForm(TComponent *AOwner);

    TImage *Image1 = nullptr;
    TsLabel *sLabel1 = nullptr;
    TMemo *InfoMemo = nullptr;
    TsBitBtn *CancelButton = nullptr;

    // Appends a media file's text; IsVideo false leaves only the name, format, size and frame size.
    // Nothing without settings.
    void LoadInfo(const TEncodingSettings *EncodingSettings, bool IsVideo);
    // Appends a picture file's type, size, proportion and resolution, read from its header.
    void LoadImageFileInfo(const QString &FileName);

private:
    void Add(const QString &Line);
    // Puts the gathered lines after the memo's text in one change.
    void Flush();
    void HideCaret();
    QStringList FPending;
};
