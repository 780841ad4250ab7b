#pragma once
// A program folder of the test's own for the title wizards: its standard title folder, a documents
// folder the template saves use, and title templates with their preview pictures.
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/templateeditor/TemplateFile.h"
#include "tests/common/ProgramFolderScope.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace starttest
{

class TTitleTemplateFolder
{
public:
    // ProgramFolder points here until the folder goes.
    void Make()
    {
        FProgram.emplace(FDir.path() + QLatin1Char('/'));
        ASSERT_TRUE(QDir().mkpath(Standard()));
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("doc"))));
    }
    QString Standard() const { return FDir.path() + QStringLiteral("/Templates/TITLES/STANDART/"); }
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    // An empty title template of Width × Height and its blue preview in the standard folder.
    void AddTemplate(const QString &Name, float Width, float Height) const
    {
        TVyqProjectView view(nullptr);
        view.View()->Format()->SetSize({Width, Height});
        view.View()->Empty();
        ASSERT_TRUE(SaveTemplateFile(view.View(), Standard() + Name + QStringLiteral(".brtz"),
                                     Path(QStringLiteral("doc")), false, {})
                        .isEmpty());
        QImage preview(160, 90, QImage::Format_RGB32);
        preview.fill(Qt::blue);
        ASSERT_TRUE(preview.save(Standard() + Name + QStringLiteral(".jpg")));
    }

private:
    QTemporaryDir FDir;
    std::optional<testsupport::ProgramFolderScope> FProgram;
};

} // namespace starttest
