#pragma once
// The small window that follows a saved picture: the message, and buttons that open the file or
// the folder holding it. Several windows that save a frame show it.
#include "platform/vcl/Forms.h"

#include <QString>

class TButton;
class TImage;
class TLabel;

class TFormFinalSave : public TForm
{
public:
    explicit TFormFinalSave(TComponent *AOwner);
    ~TFormFinalSave() override;

    // Shows Text under the window caption Caption for the file FileName, modally; the modal result.
    int32_t Execute(const QString &Text, const QString &Caption, const QString &FileName);

    void FormCreate(TObject *Sender);
    void ButtonOpen1Click(TObject *Sender);
    void ButtonOpen2Click(TObject *Sender);

    TLabel *LabelMsg = nullptr;
    TImage *ImageIcon = nullptr;
    TButton *ButtonOpen1 = nullptr;
    TButton *ButtonOpen2 = nullptr;
    QString FileName;
};

// The window while it is open (its caller owns and frees it).
extern TFormFinalSave *FormFinalSave;
