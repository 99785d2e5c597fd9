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
//   slot N [CODE [TEXT]]         a multi-merchant run: of the approvals the run sends, counted from 0, those
//                                before N given, number N refused, then the program's cancellations of the
//                                given ones answered from the ledger
//
// Empty lines and lines starting with "#" are skipped; a line that is none of these is recorded as such
// and skipped.
#include <QString>

#include "platform/card_libs.h"

struct CardHostLine {
    CardLibSimulator::HostAnswer answer;
    qint32 slot = -1; // slot lines: the refused approval of the run, counted from 0
};

// False when the text is none of the forms.
bool parseCardHostLine(const QString &text, CardHostLine &line);

// The next line of the script, taken out of the file; false when none waits. A slot line opens a run only at
// an approval: `approval` false leaves it in the file. Lines that are none of the forms go to the record.
bool takeCardHostLine(const QString &script, const QString &record, bool approval, CardHostLine &line, QString &text);
// Whether a line waits in the script.
bool cardHostLineWaiting(const QString &script);
// One line appended to the record: the time, the script line, the request, the answer.
void appendCardHostRecord(const QString &record, const QString &line, const QString &request, const QString &answer);
