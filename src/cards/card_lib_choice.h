#pragma once
// Which card library the terminal talks to. The terminal setting "gsSetCardLib" reading "simulator" puts the
// simulated card host in place of the networks' libraries (the sample shop uses it to try card sales);
// anything else, and a real shop by default, keeps the libraries of the platform.
#include <QString>

class CardLibSimulator;

void UseCardLibOfSetting();
// Empty when the library the terminal's card network (giSetVan, with its sign pad or card terminal setting)
// talks through is installed; otherwise the Korean sentence the card key shows: which library is missing
// and which terminal setting chooses it.
QString gsCardLibMissingText();
// The simulated host in use, or null.
CardLibSimulator *gpCardLibSimulator();
