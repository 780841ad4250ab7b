// Packs the empty layers template, the document a new project's preview and every new item start
// from: one blank page of 720 x 408 pixels without border or layers, the same document an item
// makes when the file is missing.
//
// Usage: make-layer-data OUTPUT_FILE
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

namespace
{
QString Run(const QString &Output)
{
    if (!QDir().mkpath(QFileInfo(Output).absolutePath()))
        return QStringLiteral("cannot make the folder of %1").arg(Output);
    const QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("no temporary folder");
    RegisterVyqLibraryClasses();
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    view->Empty();
    view->Format()->SetUnits(u_Px);
    view->Format()->SetDpi(96);
    view->Format()->SetSize({720, 408});
    if (auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0)))
        page->SetBorder({0, 0, 0, 0});
    const TVyqPtr<TVyqPacked> pack = VyqMake<TVyqPacked>();
    if (!SaveToNewFile(view.get(), work.filePath(QStringLiteral("Project.xml")), pack.get(),
                       QStringLiteral("Project.xml")))
        return QStringLiteral("the document was not written");
    QFile::remove(Output);
    if (!pack->Pack(Output))
        return QStringLiteral("cannot write %1").arg(Output);
    return QString();
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-layer-data OUTPUT_FILE\n");
        return 2;
    }
    QString error;
    try {
        error = Run(QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])));
    } catch (const std::exception &E) {
        error = QString::fromLocal8Bit(E.what());
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make-layer-data: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
