#include "src/project/TemplateText.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/TemplateHelpers.h"

namespace
{
void LogI(const QString &Text)
{
    if (AppLog != nullptr)
        AppLog->LogI(Text);
}

void LogE(const QString &Text)
{
    if (AppLog != nullptr)
        AppLog->LogE(Text);
}

TVyqPage *PageAt(TVyqView *View, int32_t Index)
{
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(Index));
}
} // namespace

bool LoadTemplateFromString(TVyqProjectView *View, const QString &Text, const QString &Folder,
                            const QString &Folder2, const QString &Folder3)
{
    if (View == nullptr)
        return false;
    bool result = false;
    try {
        TVyqView *view = View->View();
        LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString bgn"));
        LogI(QStringLiteral("VyqView.View.Pages.Count = ") + QString::number(view->Pages()->Count()));
        view->UnSelectLayer(true);
        for (int32_t p = 0; p < view->Pages()->Count(); ++p)
            if (TVyqPage *page = PageAt(view, p))
                page->Layers()->Clear(true);

        bool loaded = true;
        if (!Text.isEmpty()) {
            QString text = Text;
            qsizetype n = text.indexOf(QLatin1String("<?xml encoding"));
            if (n < 0)
                n = text.indexOf(QLatin1String("<?xml version"));
            LogE(QStringLiteral("N = ") + QString::number(n + 1));
            if (n > 0)
                text.remove(0, n);
            loaded = view->LoadFromString(text);
        }
        if (loaded) {
            LogI(QStringLiteral("VyqView.View.LoadFromString result = true"));
            if (!Folder2.isEmpty()) {
                CorrectVyqPathLayers(View, Folder2, false);
                if (!Folder3.isEmpty())
                    CorrectVyqPathLayers(View, Folder3, false);
            } else {
                CorrectVyqPathLayers(View, Folder, false);
            }
        } else {
            LogI(QStringLiteral("VyqView.View.LoadFromString result = false"));
            try {
                if (view->Pages()->Count() == 0) {
                    view->UnSelectLayer(true);
                    view->UnSelectPage(true);
                } else {
                    for (int32_t p = 0; p < view->Pages()->Count(); ++p) {
                        TVyqPage *page = PageAt(view, p);
                        if (page == nullptr)
                            continue;
                        page->Fill()->SetMode(fm_Solid);
                        page->Fill()->SetSolid(0);
                        page->Fill()->Picture()->SetFileName(QString());
                        page->Layers()->Clear(true);
                    }
                }
            } catch (...) {
                LogSwallowedException("LoadTemplateFromString");
            }
            view->Format()->SetUnits(u_Px);
            view->Format()->SetDpi(96);
            if (auto *active = dynamic_cast<TVyqPage *>(view->GetActivePage()))
                active->SetBorder({0, 0, 0, 0});
        }
        LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString point 3"));
        result = true;
    } catch (...) {
        LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString except"));
    }
    LogI(QStringLiteral("VE_Lib -> LoadTemplateFromString end"));
    return result;
}
