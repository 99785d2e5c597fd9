#pragma once
// The hot-key pack choice: the goods of a pack on 60 buttons in six groups of ten. A group key (F1..F6 or
// Insert, Delete, Home, End, Page Up, Page Down) and a digit reach any button; the chosen goods key is
// handed back in gcGdsSelKey.
#include <QDialog>
#include <QList>
#include <QPushButton>

#include "foundation/currency.h"
#include "foundation/sql_statement.h"

class QLabel;

// Set by the sales screen before it shows the window: the pack query (run on gAdoMain) and 0.
// Also spelled gsKey2PackSql and gcKey2PackKey.
inline SqlStatement gsGdsSelSql;
inline Currency gcGdsSelKey;

// A pad button: its caption wraps over the button's lines, its tag is the goods key as text.
class GdsPadButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString tag;
    qint32 backColor = 0x00E0E0E0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class frmGdsSelect : public QDialog {
    Q_OBJECT
public:
    // Fills the pad from gsGdsSelSql; a failing query throws DbError to the opener.
    explicit frmGdsSelect(QWidget *parent = nullptr);
    // GdsNameCmd[1] .. GdsNameCmd[60]; index 0 is unused.
    QList<GdsPadButton *> GdsNameCmd;
    QList<QLabel *> GroupLbl; // GroupLbl[1] .. GroupLbl[6]
    int currentGroup() const { return m_group; }

    // The caption of a pad button for one row of the pack query.
    static QString gsPadCaption(const QString &name, const QString &kyg, Currency mech, Currency mech2);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void GdsNameCmd_GotFocus(int index);
    void GdsNameCmd_Click(int index);
    int m_group = 1;
};

// The hot-key list: an empty list window, closed by Esc.
class frmKeylist : public QDialog {
    Q_OBJECT
public:
    explicit frmKeylist(QWidget *parent = nullptr);
    class SpreadGrid *vaSpread1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Both shown modally over the active window.
void ShowGdsSelect();
void ShowKeylist();
