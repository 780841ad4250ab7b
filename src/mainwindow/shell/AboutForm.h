#pragma once
// The about box: the program's name, version and maker, with links to its web site and support page.
#include "platform/vcl/Forms.h"

#include <QString>
#include <functional>

class TButton;
class TLabel;

class TAboutForm : public TForm
{
public:
    explicit TAboutForm(TComponent *AOwner);
    ~TAboutForm() override;

    TLabel *TextLabel1 = nullptr;
    TLabel *TextLabel3 = nullptr;
    TLabel *TextLabel5 = nullptr;
    TLabel *TextLabelDesc = nullptr;
    TLabel *SiteLabel1 = nullptr;
    TLabel *SiteLabel2 = nullptr;
    TButton *CloseButton = nullptr;

    // Opens a web address; the default hands it to the desktop's browser.
    std::function<void(const QString &Address)> OpenAddress;

    void SiteLabel1Click(TObject *Sender);
    void SiteLabel2Click(TObject *Sender);

private:
    void FormCreate();
};
