// The program folder holds the cashiers' passwords, the customers and the sales: after the program prepared
// the sample shop itself (saying so in Korean) and a sale was stored and printed by the cashier's keys, the
// folder and everything in it belong to the program's user alone.
#include <QtTest>

#include <QDirIterator>
#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

#include <sys/stat.h>

namespace {

// The mode bits of a path (not following a link).
mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : mode_t(07777);
}

} // namespace

class TstPrivateFiles : public QObject {
    Q_OBJECT
    QTemporaryDir outside;

private slots:
    void folderAndFilesAreTheUsersAlone()
    {
        // A folder the program makes itself, with the process's usual umask.
        ::umask(022);
        const QString folder = outside.filePath(QStringLiteral("VokKemra"));
        QProcess prepare;
        prepare.start(QStringLiteral(VK_PROGRAM), {"--home", folder, "--prepare-sample"});
        QVERIFY(prepare.waitForFinished(120000));
        const QString said = QString::fromUtf8(prepare.readAllStandardError());
        QVERIFY2(prepare.exitStatus() == QProcess::NormalExit && prepare.exitCode() == 0, qPrintable(said));
        // The preparation tells in the cashier's language where the shop now is.
        QCOMPARE(said.trimmed().split(u'\n').value(0), QStringLiteral("샘플 매장을 준비했습니다: ") + folder);

        ProgramFolder::set(folder);
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("sale stored"), [&] {
            if (!salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        // The sample shop's receipt printer writes into LPT1.prn in the folder.
        QVERIFY2(QFileInfo(ProgramFolder::file(QStringLiteral("LPT1.prn"))).size() > 0, "the receipt was not printed");

        // Walked while the databases are still open, so their journals are there too.
        QStringList found, open;
        QCOMPARE(modeOf(folder) & 0777, mode_t(0700));
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(folder).relativeFilePath(path);
            found << name;
            if (modeOf(path) & 077) open << QStringLiteral("%1 %2").arg(name).arg(modeOf(path) & 0777, 0, 8);
        }
        gAdoMain.reset();
        gAdoPos.reset();
        QVERIFY2(open.isEmpty(), qPrintable(open.join(u'\n')));
        // What the walk must have seen: both databases with their journals, the settings, the keypad's table, the
        // printed receipt and its text copy.
        for (const char *must : {"VokShop.db", "VokShop.db-wal", "VokPos.db", "VokPos.db-wal", "VokKemra.ini", "Data/HanGeul.txt", "LPT1.prn"})
            QVERIFY2(found.contains(QLatin1String(must)), qPrintable(found.join(u' ')));
        QVERIFY2(found.filter(QStringLiteral("VokBackup/Print/")).size() >= 1, qPrintable(found.join(u' ')));
    }
};

QTEST_MAIN(TstPrivateFiles)
#include "tst_private_files_e2e.moc"
