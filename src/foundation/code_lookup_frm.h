#pragma once
// The frame of the code look-up windows (partners, other codes, customers): a start box with find-next, a
// list that is loaded whole and then only moved through (18-row pages), choose and cancel, the jump box,
// column widths kept per user, and the guard that closes a window activated while another is opening.
// Each window adds its query, its columns, its options and keys, and what choosing hands back.
#include <QDialog>
#include <QList>
#include <QSize>
#include <QVector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

class CodeLookupFrm : public QDialog {
    Q_OBJECT
public:
    // name: the window's name (also its ColSize row); prefix names the start box, find, choose and the
    // picture buttons (TrsStartTxt, TrsSeekCmd, ...), movePrefix the move buttons (TrsHomeCmd, ...).
    // sizeTwips: the window's fixed size.
    CodeLookupFrm(const QString &name, const QString &caption, const QString &prefix, const QString &movePrefix,
                  QSize sizeTwips, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *StartTxt = nullptr;
    QPushButton *SeekCmd = nullptr, *EnterCmd = nullptr;
    QPushButton *HomeCmd = nullptr, *PgupCmd = nullptr, *UpCmd = nullptr, *DnCmd = nullptr, *PgdnCmd = nullptr, *EndCmd = nullptr;
    QPushButton *InitColsRtn = nullptr, *InputCmd = nullptr, *CancelCmd = nullptr;
    SpreadGrid *vaSpread1 = nullptr;
    // Rows for the window's own option controls (above the grid) and buttons (below it).
    QHBoxLayout *optionBar = nullptr, *buttonBar = nullptr;

    // The current row (1-based), 0 on an empty list.
    int CurrentRow() const;
    // Makes (row, col) the current cell; nothing for a row outside the list.
    void SetCurrent(int row, int col);

    void MoveFirst();
    void MoveLast();
    void MoveUp();
    void MoveDown();
    void PageUp();
    void PageDown();
    // Looks for the start box's text in the rows below the current one; never wraps.
    void FindNext();
    // Reads the current row into the hand-back values and closes with giFormOk 1; with no row to read,
    // ClearChoice() and the window stays.
    void Choose();
    void Cancel();
    // Asks, then puts every column back to its design width.
    void InitCols();
    // The jump box over the window (only while no look-up is being opened); true when it was shown.
    bool ShowJumpBox();
    // Jump: the box, then the first row at or after the typed value in the current order.
    void Jump();

    // Widths the grid had before the user's were applied (positions 1..100, 0 beyond the last column).
    QVector<double> designWidths() const { return m_designWidths; }

    // The jump's tests, shared by the windows: a number column at or above a value; a text column not
    // before the typed text (cut to its byte length, compared by CP949 bytes, "-" ignored).
    static bool numberAtLeast(const QString &cell, const QVariant &value);
    static bool textNotBefore(const QString &cell, const QString &typed);

protected:
    // Ends the frame's load: design widths, the user's widths, then the grid keeps its look. Call once the
    // grid has its columns.
    void FinishFrameLoad();
    // Filling the list: hourglass, no painting; EndFill puts both back.
    void BeginFill();
    void EndFill();

    // What the window adds.
    virtual QList<int> SearchColumns() const = 0;
    virtual int FoundColumn() const = 0;
    virtual bool ReadChoice(int row) = 0;
    virtual void ClearChoice();
    virtual bool JumpQualifies(int row) const = 0;
    virtual void SwitchOrder() {}                  // F2 in the grid
    virtual bool GridKey(QKeyEvent *) { return false; }
    virtual void Activated() {}                    // each activation the guard lets through
    virtual void Unloading() {}                    // before the widths are stored

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int r) override;

    qint16 miChosen = 0;

private:
    void activate();
    void step(int delta, int times);
    QVector<double> m_designWidths;
    QSize m_designSize;
    bool m_activatePending = false;
};
