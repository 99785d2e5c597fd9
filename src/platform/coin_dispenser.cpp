#include "platform/coin_dispenser.h"

namespace {
SimulatedCoinDispenser g_simulated;
CoinDispenser *g_device = &g_simulated;
} // namespace

CoinDispenser &coinDispenser() { return *g_device; }
void setCoinDispenser(CoinDispenser *device) { g_device = device ? device : &g_simulated; }
