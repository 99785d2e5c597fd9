#include <QApplication>
#include <QTextStream>
#include <cstring>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/program_folder.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"

namespace {

void describe()
{
    QCoreApplication::setApplicationName(QStringLiteral("VokKemra"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

// Preparing the sample needs no screen, so it runs without one (run.sh calls it before it looks for a display).
int prepareSample(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    describe();
    ProgramFolder::init(app.arguments());
    const QString why = gsPrepareSampleShop();
    QTextStream err(stderr);
    if (!why.isEmpty()) {
        err << "The sample shop could not be prepared: " << why << Qt::endl;
        return 1;
    }
    err << "Sample shop ready in " << ProgramFolder::path() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--prepare-sample") == 0) return prepareSample(argc, argv);
    PosApplication app(argc, argv);
    describe();
    ProgramFolder::init(app.arguments());
    WireProgram();
    return Main();
}
