#pragma once
// Which card library the terminal talks to. The terminal setting "gsSetCardLib" reading "simulator" puts the
// simulated card host in place of the networks' libraries (the sample shop uses it to try card sales);
// anything else, and a real shop by default, keeps the libraries of the platform.
class CardLibSimulator;

void UseCardLibOfSetting();
// The simulated host in use, or null.
CardLibSimulator *gpCardLibSimulator();
