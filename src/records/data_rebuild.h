#pragma once
// Re-sending the sales of a day from the terminal's own copies (PanChitT, PanGodsT, PanListT + yymm) to
// the main connection through the sale writer, one transaction pair per chit. A chit the shop already
// holds (same date, terminal and number, or sent or re-sent before by its SendLog row) is skipped, so a
// second run adds nothing.
#include <QDate>
#include <QString>
#include <functional>

// Returns "" or the error text of the chit that failed (the chits before it stay stored).
// withCustomers: each re-sent sale is added to its customer's counters. percent: progress 0 to 100.
QString DataSend(const QDate &day, bool withCustomers, const std::function<void(int)> &percent = {});

// The sales screen's "데이타재전송" button after its probe: the second password, then the window.
void AskDataRebuild();
// The window frmDataRebuild, modal.
void ShowDataRebuild();
