#pragma once
// The customer pole display: the goods line just entered, the sale's total, and the received money with the
// change, written as each display model wants them. Model 5 (the second monitor) and models without output
// (0 none, 4 USB-COM3) write nothing. Widths count characters; the port gets CP949 bytes.
#include <QByteArray>
#include <QList>
#include <QString>

#include "foundation/currency.h"

class PolePort;
class SpreadGrid;

// The writes of each operation, one entry per Output write, as bytes. Pure: no port, no settings.
QList<QByteArray> gPoleGdsLineWrites(qint16 model, Currency qty, Currency price, Currency amount,
                                     const QString &name);
QList<QByteArray> gPoleHabGumWrites(qint16 model, const QString &total);
QList<QByteArray> gPoleChangeWrites(qint16 model, const QString &received, const QString &change,
                                    const QString &total);

// The goods line of the grid row (columns 2 name, 3 quantity, 4 price, 5 amount) for giSetDisp.
// Stops at the first write that fails and says so; the caller sells on without the display.
bool DisplayGdsLine(PolePort &port, SpreadGrid *grid, qint32 row);
// The total as given (a zero total arrives empty). A failing write is skipped and the next one tried.
void DisplayHabGum(PolePort &port, const QString &total);
// Received money, change and total as given. A failing write is skipped and the next one tried.
void DisplayChange(PolePort &port, const QString &received, const QString &change, const QString &total);
