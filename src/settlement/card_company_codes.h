#pragma once
// Card-company codes the cashier types on the manual card slip: the help list shown as the question's
// prompt and the name stored with the approval, both chosen by the terminal's card network.
#include <QString>

// The help list of the network, lines joined by CR LF; empty for a network without one.
QString gsCardCompHelp(qint16 van);
// The card company's name for a code of the network's table, compared exactly as typed; empty when the
// network has no table or the code is not in it.
QString CardNameRtn(qint16 van, const QString &code);
