#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "app/command_line.h"
#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"

namespace {

void describe()
{
    QCoreApplication::setApplicationName(QStringLiteral("VokKemra"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

// A preparation needs no screen, so it runs without one (run.sh calls it before it looks for a display).
// What the program would show in a window goes to the terminal instead.
int prepare(int argc, char **argv, const CommandLine &line)
{
    QCoreApplication app(argc, argv);
    describe();
    ProgramFolder::init(app.arguments());
    QTextStream err(stderr);
    const QString kind = line.action == CommandLine::Action::PrepareShop ? QStringLiteral("매장")
                         : line.multiMerchant                            ? QStringLiteral("다중 가맹점 샘플 매장")
                                                                         : QStringLiteral("샘플 매장");
    // A folder that holds settings is a counter already: it is left as it is, and the preparer told so. Only the
    // multi-merchant sample is refused outright: what is there is not what was asked for.
    if (const QString settings = RegistryFilePath(gsRegApp); QFile::exists(settings)) {
        const QString number = GetPosSetting(QStringLiteral("giSetPosNo")).trimmed();
        err << kind << QStringLiteral("을 새로 준비하지 않았습니다. 이 폴더에는 이미 계산대 ") << (number.isEmpty() ? QStringLiteral("?") : number)
            << QStringLiteral("번의 설정이 있어 그대로 두었습니다: ") << settings << Qt::endl;
        if (!line.multiMerchant) return 0;
        err << QStringLiteral("다중 가맹점 샘플은 설정이 없는 새 폴더에 준비하십시오 (--home 새 폴더).") << Qt::endl;
        return 1;
    }
    setMsgBoxHook([&err](const QString &text, int, const QString &title) {
        err << title << ": " << text << Qt::endl;
        return vbOK;
    });
    ShopPreparation p;
    p.shopConn = line.shopDb;
    p.terminal = line.terminal;
    p.sampleRows = line.action == CommandLine::Action::PrepareSample;
    p.multiMerchant = line.multiMerchant;
    const QString why = gsPrepareShop(p);
    setMsgBoxHook(nullptr);
    if (!why.isEmpty()) {
        // The folder this run made goes with the rest of what it made.
        if (!ProgramFolder::made().isEmpty()) QDir(ProgramFolder::made()).removeRecursively();
        err << kind << QStringLiteral("을 준비하지 못했습니다. ") << why << Qt::endl;
        return 1;
    }
    err << kind << QStringLiteral("을 준비했습니다: ") << ProgramFolder::path() << Qt::endl;
    if (!p.sampleRows)
        err << QStringLiteral("계산원, 상품, 카드 밴은 넣지 않았습니다. 직원은 PsnCode와 LogOn에, 상품은 GdsCode와 BarCode에 넣고, "
                              "카드 밴은 로그인 창의 설정 단추 \"S\"에서 고르십시오.")
            << Qt::endl;
    err << gsPreparedScannerNote() << Qt::endl;
    return 0;
}

// The wall of a server's shop database, made by its superuser (no program folder, no screen).
int wallShop(int argc, char **argv, const CommandLine &line)
{
    QCoreApplication app(argc, argv);
    describe();
    ProgramFolder::init(app.arguments());
    QTextStream err(stderr);
    const QString why = gsWallShop(line.wallDb);
    if (!why.isEmpty()) {
        err << QStringLiteral("매장 DB의 장부 보호를 만들지 못했습니다. ") << why << Qt::endl;
        return 1;
    }
    err << QStringLiteral("매장 DB의 장부 보호를 만들었습니다.") << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = gtReadCommandLine(args);
    switch (line.action) {
    case CommandLine::Action::Help: QTextStream(stdout) << gsCommandLineHelp(); return 0;
    case CommandLine::Action::Version: QTextStream(stdout) << gsVersionText() << Qt::endl; return 0;
    case CommandLine::Action::Refused:
        QTextStream(stderr) << "vokkemra: " << line.error << "\nvokkemra --help lists the options." << Qt::endl;
        return 2;
    case CommandLine::Action::PrepareSample:
    case CommandLine::Action::PrepareShop: return prepare(argc, argv, line);
    case CommandLine::Action::WallShop: return wallShop(argc, argv, line);
    case CommandLine::Action::Run: break;
    }
    PosApplication app(argc, argv);
    describe();
    ProgramFolder::init(app.arguments());
    WireProgram();
    return Main();
}
