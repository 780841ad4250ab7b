// Texts the project writer stores (clip paths, captions, the project's name) read back exactly.
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/LayerSections.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

using docfixtures::TDoc;

// A layer document with one text layer holding Text.
QString CaptionDocument(const QString &Text)
{
    TVyqProjectView doc(nullptr);
    EXPECT_TRUE(LoadVyqTemplateFromString(&doc, QString()));
    auto *page = dynamic_cast<TVyqPage *>(doc.View()->Pages()->Items(0));
    // The text is set as it is, without escaping; turning it into template text is left to the
    // save below.
    VyqCreate<TVyqLayerText>(page->Layers())->Text()->SetText(Text);
    QString out;
    EXPECT_TRUE(SaveVyqTemplateToString(&doc, out));
    return out;
}

// Returns the text of the first text layer, skipping other kinds. The two bracketed results differ
// from every caption tested, so a failed comparison also tells whether the document or the layer
// was missing.
QString CaptionOf(const QString &LayersData)
{
    TVyqProjectView doc(nullptr);
    if (!LoadVyqTemplateFromString(&doc, LayersData))
        return QStringLiteral("<no document>");
    auto *page = dynamic_cast<TVyqPage *>(doc.View()->Pages()->Items(0));
    for (int32_t i = 0; page && i < page->Layers()->Count(); ++i)
        if (auto *text = dynamic_cast<TVyqLayerText *>(page->Layers()->Items(i)))
            return text->Text()->Text();
    return QStringLiteral("<no text layer>");
}

} // namespace

// Each name is used as clip file name, project file name, item caption, layer title and, with a
// suffix, layer caption. One save and load thus covers all these places.
TEST(ProjectTexts, NamesPathsAndCaptionsRoundTrip)
{
    TempManagerInitialization();
    InstallVideoItemServices();
    // Names that already look escaped must come back as typed: unescaping once too often would
    // turn "clip &lt;1&gt;" into "clip <1>". The names also become file names, so none may contain
    // a slash.
    const QStringList names = {
        QStringLiteral("Tom & Jerry"),         QStringLiteral("a<b>c"),
        QStringLiteral("clip &lt;1&gt;"),      QStringLiteral("&amp; and &amp;lt; and &amp;amp;gt;"),
        QStringLiteral("\"quoted\" 'single'"), QStringLiteral("&quot;&#60;&nbsp;"),
        QStringLiteral("tab\there"),           QStringLiteral("two\nlines\r\nthree"),
        QStringLiteral("Привет 世界 ünï"),
    };
    testsupport::TempDir dir;
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        SCOPED_TRACE(name.toStdString());
        // The picture is first written under a plain numbered name and then copied to the
        // difficult one.
        const QString picture = docfixtures::SavePicture(dir, QStringLiteral("pic%1.png").arg(i), 8, 6);
        const QString clip = dir.file(name + QStringLiteral(".png"));
        ASSERT_TRUE(QFile::copy(picture, clip));
        const QString project = dir.file(name + QStringLiteral(".zerazo"));
        {
            TDoc a;
            auto *photo = new TVideoItemPhoto;
            photo->PhotoFile = clip;
            photo->Duration = 2000;
            photo->LayersData = CaptionDocument(name);
            a.Doc.AddItem(photo, true);
            auto *layer = new TLayerTrack(a.TimeLine.LayersList());
            layer->Title = name;
            layer->CutEnd = 1000;
            a.TimeLine.LayersList()->AddLayer(layer, true);
            // The document's own layer data is handed over already escaped, unlike the item's
            // LayersData above, and is unescaped again after loading. The suffix keeps the two
            // captions apart, so a mix-up between them would fail.
            a.Doc.SetLayersData(EscapeTemplateText(CaptionDocument(name + QStringLiteral(" (layer)"))));
            a.Doc.SaveProject(project, false, false);
        }
        // A second document, made after the first is gone, so the values checked must come from
        // the saved project.
        TDoc b;
        ASSERT_TRUE(b.Doc.LoadProject(project));
        // The test never sets Name itself; it must match the project's file name without the
        // extension.
        EXPECT_EQ(b.Doc.Name, name);
        ASSERT_EQ(b.Doc.Count(), 1);
        auto *photo = dynamic_cast<TVideoItemPhoto *>(b.Doc.Item(0));
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->PhotoFile, clip);
        EXPECT_EQ(CaptionOf(photo->LayersData), name);
        ASSERT_EQ(b.TimeLine.LayersList()->GetCount(), 1);
        EXPECT_EQ(b.TimeLine.LayersList()->GetLayer(0)->Title, name);
        EXPECT_EQ(CaptionOf(UnescapeTemplateText(b.Doc.LayersData())), name + QStringLiteral(" (layer)"));
    }
}
