#pragma once
// The settings summary slip for service work: connection strings (passwords masked), terminal number, devices,
// ports and card network, one captioned line each, printed on the receipt printer after a second password.
#include <QByteArray>
#include <QString>

// The connection string with the value of its pwd (or password) field replaced by "****".
QString gsMaskConnPwd(const QString &connStr);
// How the printer port is opened: "COM3:9600,N,8,1" for a serial port, else the name and ":".
QString gsSummaryPortSpec(const QString &portName);
// The slip's bytes (CP949) for the current settings, feed and cut included.
QByteArray gbSettingsSummary();
// The click of the print button: asks for the second password and prints. A wrong or empty answer stops
// without a word; a port that cannot be written is reported in a message box.
void PrintSettingsSummary();
