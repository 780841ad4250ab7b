// Packs the empty layers template, the document a new project's preview starts from: one blank
// page of 800 x 450 pixels, no layers.
//
// Usage: make-layer-data OUTPUT_FILE
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPacked.h"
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
    view->Format()->SetSize({800, 450});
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
