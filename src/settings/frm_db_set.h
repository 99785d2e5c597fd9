#pragma once
// The database settings window: the shop and the terminal connection, each as driver, server, user,
// password and database; saved scrambled as the two connection settings.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmDBSet : public QDialog {
    Q_OBJECT
public:
    explicit frmDBSet(QWidget *parent = nullptr);

    struct ConnFields {
        QComboBox *cboDriver = nullptr;
        QLineEdit *txtServer = nullptr;
        QLineEdit *txtUser = nullptr;
        QLineEdit *txtPwd = nullptr;
        QLineEdit *txtDatabase = nullptr;
    };
    ConnFields mainDb, posDb;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    // "server=...;driver=...;uid=...;pwd=...;database=..." of one group of fields.
    static QString gsConnText(const ConnFields &f);
    // Fills the fields from a stored connection string.
    static void fillFields(const ConnFields &f, const QString &connStr);

public slots:
    void cmdSave_Click();
};
