/*
 * Puts the simulated card host in or takes it out as the terminal setting says, and words the
 * message for a card library that is not installed. UseCardLibOfSetting may run again after a
 * settings change: it creates, reconfigures or drops the one simulator kept here.
 * gpCardLibSimulator lends that object without giving it away, so its pointer holds until the
 * setting leaves the simulator.
 */
#include "cards/card_lib_choice.h"

#include <memory>

#include <QDir>
#include <QFile>

#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/card_libs.h"

namespace {
std::unique_ptr<CardLibSimulator> g_sim;
}

void UseCardLibOfSetting()
{
    // Spaces and letter case do not matter: " Simulator " counts, while an empty setting keeps the
    // platform's libraries.
    const bool wanted = GetPosSetting(QStringLiteral("gsSetCardLib")).trimmed().compare(QStringLiteral("simulator"), Qt::CaseInsensitive) == 0;
    if (wanted && !g_sim) {
        g_sim = std::make_unique<CardLibSimulator>();
        g_sim->install();
    }
    if (wanted) {
        // The simulated host's ledger lives in the program folder, as a host's would outlive the program.
        const QString dir = ProgramFolder::file(QStringLiteral("CardHost"));
        // The folder has to exist before its permissions can be narrowed to the owner and files
        // placed in it.
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        g_sim->keepLedgerIn(dir + QStringLiteral("/ledger.txt"));
        g_sim->numberApprovalsOfCounter(giSetPosNo);
        // A person scripts the host's coming answers there and reads back what it answered.
        g_sim->readScriptFrom(dir + QStringLiteral("/script.txt"), dir + QStringLiteral("/script-used.txt"));
        // Every request the host receives, with its answer, for checking the bytes from outside.
        g_sim->keepRequestsIn(dir + QStringLiteral("/requests.txt"));
    } else if (!wanted && g_sim) {
        // Uninstalled while the object still lives, then destroyed.
        CardLibSimulator::uninstall();
        g_sim.reset();
    }
}

CardLibSimulator *gpCardLibSimulator() { return g_sim.get(); }

QString gsCardLibMissingText()
{
    struct Need {
        CardLibName lib;
        const char *network, *file;
    };
    // The sign pad decides the library for networks 1 and 5, the card terminal for 9 and 10; the
    // others ignore both.
    const bool pad = giSetSignPad == 1, terminal = giSetVanDan != 0;
    Need n{};
    switch (giSetVan) {
    case 1: n = pad ? Need{CardLibName::KiccDscx, "KICC", "KiccDSC.KiccDSCX"} : Need{CardLibName::Kicc, "KICC", "kicc.DLL"}; break;
    case 2: n = {CardLibName::Kftc, "금융결제원", "kftcpos.dll"}; break;
    case 5: n = pad ? Need{CardLibName::SmartroSign, "스마트로", "SmartroSign.dll"} : Need{CardLibName::SmartroVan, "스마트로", "SmartroVAN.Dll"}; break;
    case 7: n = {CardLibName::Star, "스타", "StarPos.dll"}; break;
    case 8: n = {CardLibName::KocesAuth, "KOCES", "KocesAuthComm.dll"}; break;
    case 9: n = terminal ? Need{CardLibName::PosToCat, "NICE", "PosToCatReq.dll"} : Need{CardLibName::NicePos, "NICE", "NicePosV205.dll"}; break;
    case 10: n = terminal ? Need{CardLibName::KisPosOcx, "KIS", "KisPosOcx"} : Need{CardLibName::Kisvan32, "KIS", "Kisvan32.dll"}; break;
    // A network without a row here counts as having nothing missing.
    default: return QString();
    }
    if (cardLibInstalled(n.lib)) return QString();
    return QStringLiteral("%1 카드 라이브러리(%2)가 설치되어 있지 않아 카드를 승인할 수 없습니다.\r\n"
                          "카드사 라이브러리를 설치하거나 단말기 설정 gsSetCardLib(카드 라이브러리)를 확인하십시오.")
        .arg(QString::fromUtf8(n.network), QString::fromLatin1(n.file));
}
