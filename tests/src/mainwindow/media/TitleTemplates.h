#pragma once
// Packed title templates for window tests, and the program folder the title browsers read them from.
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport
{

// A packed title template: a page of Size with one text layer per text, in bands down the page, and
// the user data given.
inline void WriteTitle(const QString &FileName, const QStringList &Texts, TFloatPoint Size = {1280, 720},
                       const QString &UserData = QString())
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(FileName).absolutePath()));
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    view->Empty();
    view->Format()->SetUnits(u_Px);
    view->Format()->SetDpi(96);
    view->Format()->SetSize(Size);
    view->SetUserData(UserData);
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    ASSERT_NE(page, nullptr);
    // Each text a band lower down the page: off the page's corner, a page of another shape moves it.
    float top = Size.Y / 3;
    for (const QString &text : Texts) {
        auto *layer = VyqCreate<TVyqLayerText>(page->Layers());
        layer->Text()->SetText(text);
        layer->SetLocation(TFloatRect{Size.X / 10, top, Size.X * 0.9f, top + Size.Y / 7});
        top += Size.Y / 6;
    }
    TempDir work;
    const TVyqPtr<TVyqPacked> pack = VyqMake<TVyqPacked>();
    ASSERT_TRUE(SaveToNewFile(view.get(), work.file(QStringLiteral("Project.xml")), pack.get(),
                              QStringLiteral("Project.xml")));
    ASSERT_TRUE(pack->Pack(FileName));
}

// The program folder points at Folder while it lives.
struct TProgramFolderAt {
    explicit TProgramFolderAt(const QString &Folder) : Saved(ProgramFolder) { ProgramFolder = Folder; }
    ~TProgramFolderAt() { ProgramFolder = Saved; }
    TProgramFolderAt(const TProgramFolderAt &) = delete;
    TProgramFolderAt &operator=(const TProgramFolderAt &) = delete;
    QString Saved;
};

} // namespace testsupport
