#pragma once
// The program's application object. Besides QApplication's own work it is the last guard of the event loop:
// a failure that no handler caught is written to the text log and told to the cashier, and the program
// goes on with the sale on screen instead of ending.
#include <QApplication>

class PosApplication : public QApplication {
public:
    PosApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
    // Failures caught by the guard since the program started, and the last one as the text log has it.
    static int caughtCount();
    static QString lastCaught();
};
