#include <QApplication>
#include <QMainWindow>

#include "foundation/program_folder.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramFolder::init(app.arguments());
    if (app.arguments().contains(QStringLiteral("--prepare-sample")))
        return 0;
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("VokKemra POS"));
    w.show();
    return app.exec();
}
