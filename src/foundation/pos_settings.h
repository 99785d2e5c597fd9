#pragma once
// Per-terminal settings: connections, terminal number, devices and ports, card network, switches.
// Each lives during the run in the variable named like its key in application "VokKemra", section "VokPosSet".
// LoadPosSet/SavePosSet move the whole set; a few keys are read or written singly where they are used
// (GetPosSetting/SavePosSetting). Shop-wide settings live in the database key/value tables instead.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <variant>

#include "foundation/currency.h"

inline const QString gsRegApp = QStringLiteral("VokKemra");
inline const QString gsRegSection = QStringLiteral("VokPosSet");
// Written with every save of the whole set.
inline const QString gsPosSetVersion = QStringLiteral("Ver 2021.01.10");

// Run state chosen at login: 1 online (connection 1 on the shop database), 2 offline (on the terminal database).
inline qint16 giOnLine = 1;

// The set, in loading order.
inline QString gsSetMainDB;      // shop database connection string (stored scrambled)
inline QString gsSetPosDB;       // terminal database connection string (stored scrambled)
inline qint16 giSetPosNo = 0;    // terminal number
inline QString gsSetID;          // stored login ID
inline QString gsSetPWD;         // stored login password
inline qint16 giSetCcBcp = 0;    // daily code copy: 1 receive window, 0 bulk copy
inline qint16 giSetCcNot = 0;    // 1 = no automatic daily code copy
inline qint16 giSetCstAll = 0;   // 1 = customers of all shops
inline qint16 giSetKeyCheck = 0; // sale grid keyboard workaround
inline qint16 giSetHandScaner = 0;
inline qint16 giSetinterval = 0; // scanner polling in ms, 0 means 50
inline QString gsSetScan;        // scanner serial settings
inline qint16 giSetScanPort = 0;
inline qint16 giSetScanSets = 0; // 0 by timer, 1 by port events
inline qint16 giSetScanXonOff = 0;
inline QString gsSaupNo;         // business registration number
inline qint16 giSetPos = 0;      // POS hardware type
inline qint16 giSetKey = 0;      // keyboard type
inline qint16 giSetPrint = 0;    // receipt printer type
inline QString gsSetPrnPort;     // "LPT1" or "COM" + number
inline qint16 giSetPrnWait = 0;
inline qint16 giSetDisp = 0;     // customer display type
inline qint16 giSetDisPortNo = 0;
inline qint16 giSetCoin = 0;     // coin dispenser type
inline qint16 giSetCoinPortNo = 0;
inline qint16 giSetDraw = 0;     // cash drawer: 0 none, 1 direct, 2 through the printer
inline qint16 giSetVan = 0;      // card network, 3 = none
inline qint16 giSetVanDan = 0;   // 1 = stand-alone card terminal
inline Currency gcSetCdCount;    // card message counter
inline QString gsSetDanId;       // card terminal ID
inline QString gsSetServerIp;
inline QString gsSetServerPort;
inline QString gsSetSerialNo;
inline QString gsDeSet;          // KFTC initial settings
inline QString gsGMDown;         // KFTC merchant download, fields separated by character 28
inline qint16 giSetSignPad = 0;
inline qint16 giSetSignPortNo = 0;
inline qint16 giSetSign0 = 0;
inline QString gsCodeDate;       // "yyyymmdd" of the last daily code copy
inline QString gsCstTsDate;      // date of the last integrated-customer receive
inline qint16 giSetAutoUpdate = 0;
inline qint16 giSetJunPrnNone = 0;
inline qint16 giSetNoDate = 0;
inline qint16 giSetLog = 0;      // 1 = daily text log
inline qint16 giSetSound = 0;
inline qint16 giSetPrnCom = 0;
inline qint16 giSetOiPrnSu = 0;  // copies of a credit-sale receipt
inline qint16 giSetDangaStop = 0;
inline qint16 giSetMisuNotPrn = 0;
inline qint16 giSetSignNotUse = 0;
inline qint16 giSetJulsa = 0;    // units-digit rounding of the payable total
inline qint16 giSetSale20 = 0;
inline qint16 giSetDrawAuto = 0;
inline Currency giKemraAllDc;    // whole-sale discount rate

// Loads the whole set from the store, reading its file anew (single keys read later come from this read
// and the saves since): texts trimmed, connection strings unscrambled,
// numbers through gcVal (missing or empty gives 0). A number setting that cannot be read (no number in it, or
// one beyond its variable's range) takes its first-start value and is noted.
void LoadPosSet();
// Writes the set in one save, with "Update" = today ("yyyymmdd") and "gsSetPosVersion". A noted setting that
// could not be read keeps its stored text while the set still holds the value taken instead.
// The switches that their own screens write (giSetDangaStop, giSetMisuNotPrn, giSetSignNotUse,
// giSetSale20, giKemraAllDc) are not written. False when the store could not be written.
bool SavePosSet();
// A settings window's save that did not reach the settings file (a folder that cannot be written, or a damaged
// file that could not be kept aside first), told in Korean.
void TellSettingsNotSaved();
// Puts the first-start defaults into every variable of the set.
void SetPosSetDefaults();
// The settings step of the login window's load: a whole settings file loads the set and fills in an empty
// printer port ("LPT1") and a scanner port of 0 (1) in memory only; only a missing file is a first start and
// gets the defaults written. A settings file that cannot be read whole (PosSetFileNotWhole, its last line
// without an end then taken for cut) is first copied aside untouched and the cashier told
// which file, where the copy is and which settings could not be read; the set is then what was read with
// the defaults of the rest, saved whole. Number settings that cannot be read are named to the cashier, in that
// box or, for a file otherwise whole, in one of their own. Returns true when a stored set (or part of one) was
// loaded.
bool LoadOrCreatePosSet();

// The whole set as it stands in memory, taken when a settings window opens and put back when it is cancelled:
// the window changes nothing the running program uses unless it is saved. The card message counter is not put
// back: messages sent meanwhile keep their numbers (and the file has them already).
class PosSetKept {
public:
    PosSetKept();
    void restore() const;

private:
    QList<std::variant<QString, qint16, Currency>> m_values;
};

// A single key of the section: its stored text (empty when missing).
QString GetPosSetting(const QString &key);
// A single key read as a number through gcVal; missing, not a number or beyond the range reads as 0.
Currency gcGetPosSetting(const QString &key);
// Saves a single key at once. False when the store could not be written.
bool SavePosSetting(const QString &key, const QString &value);
