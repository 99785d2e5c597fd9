#pragma once
// What the held and delivery sequences need of the sales screen. The sales window implements it; the
// sequences reach the grid, the totals and the screen's switches only through it.
#include <QString>
#include <optional>

#include "foundation/currency.h"

class QWidget;
class SpreadGrid;

// The status labels a park or a recall colours.
enum class HeldLabel { Wait, Bdl, Card, Oiip };

class HeldSaleScreen {
public:
    virtual ~HeldSaleScreen() = default;

    virtual QWidget *heldWindow() = 0;
    virtual SpreadGrid *saleGrid() = 0;
    // Runs the grid's key-down handling for the key at the active cell (shift 0).
    virtual void runGridKey(int keyCode) = 0;
    // Makes the cell the active cell (SetGridAction with action 0).
    virtual void setActiveSaleCell(int row, int col) = 0;

    // Captions of the totals: lblHabGum, lblBugaSum, lblKongSum, lblNtxSum.
    virtual QString habText() const = 0;
    virtual QString bugaText() const = 0;
    virtual QString kongText() const = 0;
    virtual QString ntxText() const = 0;
    virtual QString posNoText() const = 0;

    virtual qint32 priceLevel() const = 0;
    // Selects the entry of Combo1 and runs its selection handler as the cashier's choice does.
    virtual void choosePriceLevel(qint32 entry) = 0;
    virtual qint32 discountMode() const = 0;
    virtual void setDiscountMode(qint32 flag) = 0;
    virtual void cmdHalin_Click() = 0;
    virtual QString trsNoText() const = 0;
    virtual void setTrsNoText(const QString &text) = 0;
    virtual void txtTrsNo_LostFocus() = 0;

    virtual void CalcHabGum(qint16 mode) = 0;
    virtual void SetEditMode(qint16 mode) = 0;
    virtual void ClearSaleScreen() = 0;
    virtual void ClearCustomer(qint16 flag) = 0;
    virtual void setStatusLabel(HeldLabel which, qint32 vbColor) = 0;
    // The sale on the screen has left it (stored, parked, cleared or recalled over): the recalled held and
    // delivery chits, the kept credit-chit number and the loaded card approval are forgotten with their
    // marks, so that no later sale deletes a parked chit, takes a kept number or cancels an approval of
    // this one. `keep` names the one a recall has just loaded.
    virtual void ForgetRecalledChits(std::optional<HeldLabel> keep = std::nullopt) = 0;
    // A recall is about to put a parked chit's customer and partner on the screen: those the screen has are kept,
    // to come back if the chit leaves the screen unstored.
    virtual void KeepFoundParties() = 0;

    virtual void SetOffLine() = 0;
    virtual void SetCstOffLine() = 0;
    virtual void StopScanTimer() = 0;
    virtual void StartScanTimer() = 0;
    virtual void CloseScanPort() = 0;
    virtual void OpenScanPort() = 0;

    // The return mode (new lines start with quantity -1 while it is 1).
    virtual qint16 returnMode() const = 0;
    virtual void setReturnMode(qint16 mode) = 0;
    // giChitRecalling (kept as giChitReplay): the grid writes no per-line log rows while it is 1.
    virtual void setChitRecalling(qint16 on) = 0;

    // Prints the goods on the screen as a slip and stores it (the screen print of code 2701).
    virtual void PrintScreenGds() = 0;
};
