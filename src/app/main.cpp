#include <QApplication>
#include <QTextStream>

#include "foundation/program_folder.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VokKemra"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    ProgramFolder::init(app.arguments());
    if (app.arguments().contains(QStringLiteral("--prepare-sample"))) {
        const QString why = gsPrepareSampleShop();
        QTextStream err(stderr);
        if (!why.isEmpty()) {
            err << "The sample shop could not be prepared: " << why << Qt::endl;
            return 1;
        }
        err << "Sample shop ready in " << ProgramFolder::path() << Qt::endl;
        return 0;
    }
    return Main();
}
