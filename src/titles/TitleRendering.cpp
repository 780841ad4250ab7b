#include "src/titles/TitleRendering.h"

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/TemplateText.h"

#include <QFileInfo>
#include <cmath>
#include <memory>

namespace
{

TVyqPage *FirstPage(TVyqProjectView &View)
{
    TVyqView *view = View.View();
    if (view == nullptr || view->Pages() == nullptr || view->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
}

std::unique_ptr<TVyqProjectView> LoadTemporary(const QString &LayersData, const QString &TempDir,
                                               const char *Routine)
{
    auto view = std::make_unique<TVyqProjectView>(nullptr);
    const QString routine = QString::fromLatin1(Routine);
    if (AppLog)
        AppLog->LogI(routine + QStringLiteral(" <LoadImageFromTemplate> bgn"));
    LoadTemplateFromString(view.get(), LayersData, TempDir);
    if (AppLog)
        AppLog->LogI(routine + QStringLiteral(" <LoadImageFromTemplate> end"));
    return view;
}

} // namespace

TFloatPoint FitTitlePageToRatio(TFloatPoint Page, TPoint Ratio)
{
    if (Ratio.X <= 0 || Ratio.Y <= 0)
        return Page;
    const double w = Page.X < 960 ? 960.0 : double(Page.X);
    return TFloatPoint{float(w), float(w / Ratio.X * Ratio.Y)};
}

bool DrawSlideOrTitle(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir, TPoint Ratio,
                      QString &PathImage)
{
    std::unique_ptr<TVyqProjectView> view = LoadTemporary(LayersData, TempDir, "TMainForm.GetSlideOrTitle");
    if (Ratio.X > 0 && Ratio.Y > 0 && view->View() != nullptr && view->View()->Format() != nullptr) {
        const TFloatPoint page = FitTitlePageToRatio(view->View()->Format()->Size(), Ratio);
        SetProjectViewFormatSize(view.get(), page.X, page.Y, false, false);
    }
    TVyqPage *page = FirstPage(*view);
    if (page == nullptr)
        return false;
    if (page->Fill() != nullptr && page->Fill()->Picture() != nullptr)
        PathImage = page->Fill()->Picture()->FileName();
    // The page's size is its format's: its location also holds the frame line around it.
    if (Bitmap.Empty() && view->View()->Format() != nullptr) {
        const TFloatPoint size = view->View()->Format()->Size();
        Bitmap.SetSize(int32_t(std::nearbyint(size.X)), int32_t(std::nearbyint(size.Y)));
    }
    page->Print(&Bitmap);
    return true;
}

bool DrawTemplateOver(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir)
{
    std::unique_ptr<TVyqProjectView> view = LoadTemporary(LayersData, TempDir, "TMainForm.GetVYQImage");
    Bitmap.SetDrawMode(dmBlend);
    Bitmap.Clear(0);
    TVyqPage *page = FirstPage(*view);
    if (page == nullptr)
        return false;
    if (page->Fill() != nullptr && page->Fill()->Mode() != fm_Solid)
        page->Fill()->SetSolid(0);
    if (page->Bitmap() != nullptr)
        page->Bitmap()->Assign(Bitmap);
    page->Print(&Bitmap);
    return true;
}

int32_t TitleCategoryIndex(const std::vector<QStringList> &Categories, const QString &Name)
{
    const QString key = Name.toLower() + QStringLiteral(".jpg");
    for (size_t i = 0; i < Categories.size(); ++i)
        for (const QString &file : Categories[i])
            if (file.toLower() == key)
                return int32_t(i);
    return -1;
}

QString MatchTitleFile(const QStringList &Files, const QString &Name)
{
    for (const QString &file : Files) {
        const QString suffix = QFileInfo(file).suffix();
        QString title = file;
        if (!suffix.isEmpty())
            title.remove(QLatin1Char('.') + suffix);
        if (title == Name)
            return file;
    }
    return QString();
}

void SplitTitleName(QString &Base, QString &Name)
{
    const qsizetype slash = Name.indexOf(QLatin1Char('\\'));
    if (slash < 0)
        return;
    if (!Base.isEmpty() && !Base.endsWith(QLatin1Char('/')))
        Base += QLatin1Char('/');
    Base += Name.left(slash) + QLatin1Char('/');
    Name = Name.mid(slash + 1);
}

QString TitleCategoryDisplayName(const QStringList &Names, const QString &CategoryName)
{
    const QString prefix = CategoryName + QLatin1Char('=');
    for (const QString &line : Names)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            const QString value = line.mid(prefix.size());
            return value.isEmpty() ? CategoryName : value;
        }
    return CategoryName;
}
