#include "test_support.h"

#include <QDir>
#include <memory>

#include "foundation/program_folder.h"

namespace vktest {

QString backend()
{
    const QString b = qEnvironmentVariable("VK_TEST_BACKEND");
    return b.isEmpty() ? QStringLiteral("sqlite") : b;
}

bool isPg() { return backend() == QLatin1String("pg"); }

QString freshHome()
{
    static std::unique_ptr<QTemporaryDir> dir;
    dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::set(dir->path());
    return dir->path();
}

QString dataFile(const QString &relative) { return QStringLiteral(VK_TEST_DATA) + u'/' + relative; }

} // namespace vktest
