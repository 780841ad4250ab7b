// The project's layer document in the render form's own view.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/render/FrmMain.h"
#include "src/render/RenderHost.h"

int32_t CountAnimatedGifLayers(TVyqProjectView *View)
{
    if (View == nullptr || View->View() == nullptr || View->View()->Pages() == nullptr)
        return 0;
    int32_t count = 0;
    TVyqPageCollection *pages = View->View()->Pages();
    for (int32_t p = 0; p < pages->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(pages->Items(p));
        if (page == nullptr || page->Layers() == nullptr)
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
            auto *picture = dynamic_cast<TVyqLayerPicture *>(page->Layers()->Items(l));
            if (picture != nullptr && picture->Image() != nullptr && picture->Image()->AnimatedGIF())
                ++count;
        }
    }
    return count;
}

void TfrmMain::LoadVyqTemplateFromString()
{
    TProjectVideoEditor *editor = FHost->Editor();
    if (editor == nullptr || !VyqConv)
        return;
    QString text = editor->LayersData();
    text.replace(QStringLiteral("&п;"), QStringLiteral("п"));
    text.replace(QStringLiteral("&»;"), QStringLiteral("»"));
    text.replace(QStringLiteral("&ї;"), QStringLiteral("ї"));
    text.replace(QStringLiteral("&#60;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&#62;"), QStringLiteral(">"));
    if (!LoadTemplateFromString(VyqConv.get(), text, QString()))
        ArrDynLayer.clear();
}
