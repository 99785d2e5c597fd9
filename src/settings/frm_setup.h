#pragma once
// The POS setup window: the terminal settings the login and the devices use, saved as a whole set.
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(QWidget *parent = nullptr);

    // One text box per setting, named after the setting ("txt" + key).
    QLineEdit *field(const QString &key) const;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

public slots:
    void cmdSave_Click();

private:
    struct Row {
        QString key;
        QLineEdit *edit;
    };
    QList<Row> m_rows;
};
