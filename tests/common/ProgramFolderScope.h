#pragma once
// Points ProgramFolder, as the program's start does, at the folder of the test executables, beside
// which the shipped data is copied (or at another folder); the previous value comes back at the end.
#include "src/foundation/ProgramConsts.h"
#include "tests/common/TestSupport.h"

#include <QString>

namespace testsupport
{

class ProgramFolderScope
{
public:
    explicit ProgramFolderScope(const QString &Folder = BinDir() + QLatin1Char('/')) : FSaved(ProgramFolder)
    {
        ProgramFolder = Folder;
    }
    ~ProgramFolderScope() { ProgramFolder = FSaved; }
    ProgramFolderScope(const ProgramFolderScope &) = delete;
    ProgramFolderScope &operator=(const ProgramFolderScope &) = delete;

private:
    QString FSaved;
};

} // namespace testsupport
