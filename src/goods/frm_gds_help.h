#pragma once
// The goods picker of the sales screen (frmGdsHelp): one box whose typed text lists goods of an initial
// consonant group or a barcode fragment, or hands the text to the goods, partner or customer look-up.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

class frmGdsHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmGdsHelp(QWidget *parent = nullptr);

    QLineEdit *gdsTxt = nullptr;
    QPushButton *KeyBoarCmd = nullptr;
    QCheckBox *ChtTgdsChk = nullptr;
    QLabel *lblSelect = nullptr;
    SpreadGrid *vaSpread1 = nullptr;

    void gdsTxt_Enter();
    void ShowGdsList(const QString &numberText);
    // The look-up the text was routed to, run by ShowGdsHelp after the picker has closed.
    qint16 pendingKind() const { return m_pending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setDesignated(bool on);
    qint16 m_designated = 0;
    qint16 m_loading = 0;
    qint16 m_pending = 0;
};

// The sales screen's F1: shows the picker, then the look-up it routed the text to.
void ShowGdsHelp();
// The three routes (each under the opening guard).
void ShowGdsHelpFrmFor(const QString &text, bool wrap, qint16 designated);
void ShowTrsHelpFrmFor(const QString &text);
void ShowCstHelpFrmFor(const QString &text);
