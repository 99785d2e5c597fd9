#pragma once
// The service login and the access codes of the login window. They are terminal settings, read at the point
// of use; a missing or empty setting gives the maker's default. Never shown, printed or logged.
#include <QString>

// Service user ID that, with the maintenance access code, opens the database settings (gsSetServiceID).
QString gsServiceLoginID();
// Maintenance access code: setup, service login, single-database mode (gsSetServiceCode).
QString gsMaintenanceCode();
// Second password of the settings summary print (gsSetPrintCode).
QString gsSummaryPrintCode();
