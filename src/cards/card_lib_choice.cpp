#include "cards/card_lib_choice.h"

#include <memory>

#include "foundation/pos_settings.h"
#include "platform/card_libs.h"

namespace {
std::unique_ptr<CardLibSimulator> g_sim;
}

void UseCardLibOfSetting()
{
    const bool wanted = GetPosSetting(QStringLiteral("gsSetCardLib")).trimmed().compare(QStringLiteral("simulator"), Qt::CaseInsensitive) == 0;
    if (wanted && !g_sim) {
        g_sim = std::make_unique<CardLibSimulator>();
        g_sim->install();
    } else if (!wanted && g_sim) {
        CardLibSimulator::uninstall();
        g_sim.reset();
    }
}

CardLibSimulator *gpCardLibSimulator() { return g_sim.get(); }
