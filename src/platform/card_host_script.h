#pragma once
// The simulated card host's script: a plain text file a person writes, one line per coming request, read in
// order. Each line used is taken out of the file and appended to a record beside it with the request and the
// host's answer, so the file holds what is still to come and the record what the host did.
//
//   approve                      approved (a cancellation: done when the host holds the approval)
//   decline [CODE [TEXT]]        refused with the code and text
//   blank | short | broken       a reply of blanks; one cut off before its code; one whose code is no number
//   no-approval-number           the success code without the approval number
//   fail [CODE]                  the library fails, returning CODE instead of its usual failure code
//   timeout                      no answer: the library gives up with its time-out code
//   slot N [CODE [TEXT]]         a multi-merchant run: of the requests the run sends (approvals, or the
//                                cancellations of a card cancellation), counted from 0, those before N
//                                done, number N refused, then the program's roll-back of the done ones
//                                answered (cancellations from the ledger, re-approvals given)
//   late N                       the request reaches the host N seconds late, then the rule answers it
//   hold N                       the rule answers at once (an approval is in the ledger) and the answer
//                                reaches the counter N seconds later
//   confirm N                    the KICC library's confirmation after the next reply takes N seconds
//   pad slow N                   the next signature asked on a sign pad: the customer signs after N seconds
//   pad none                     the next signature asked on a sign pad: the customer never signs
//
// The lines answer the card, cash-receipt and cheque requests, and besides them the NICE network
// cancellation, the KFTC base settings and merchant download and the Star start-up (there approve is the
// usual answer; the KFTC library fails on a refusal or a reply it cannot read).
// The sign pad takes the first pad line, the KICC library's confirmation the first confirm line, the host's
// requests the first of the other lines; each leaves the other kinds in the file. Empty lines and lines starting with "#" are skipped; a line that is none of these
// is recorded as such and skipped.
#include <QString>

#include "platform/card_libs.h"

struct CardHostLine {
    CardLibSimulator::HostAnswer answer;
    qint32 slot = -1; // slot lines: the refused request of the run, counted from 0
    std::optional<CardLibSimulator::PadTurn> pad; // pad lines: what the customer does
    std::optional<int> confirmMs;                  // confirm lines: how long the confirmation takes
};

// False when the text is none of the forms.
bool parseCardHostLine(const QString &text, CardHostLine &line);

// Who asks for the next line: a request that may open a multi-merchant run (a card or cash-receipt request),
// one that never does (a cheque inquiry: a slot line waiting before it stops the search), the sign pad, or
// the KICC library's confirmation.
enum class CardHostAsker { Request, Inquiry, Pad, Confirm };

// The next line for `asker`, taken out of the file; false when none waits. Lines that are none of the forms
// go to the record.
bool takeCardHostLine(const QString &script, const QString &record, CardHostAsker asker, CardHostLine &line, QString &text);
// Whether a line for the host's requests (not a pad or confirm line) waits in the script.
bool cardHostLineWaiting(const QString &script);
// One line appended to the record: the time, the script line, the request, the answer.
void appendCardHostRecord(const QString &record, const QString &line, const QString &request, const QString &answer);
