/*
 * Turns the program's arguments into one CommandLine and holds the texts for --help and --version.
 * A single pass checks each argument, stores its value and notes which options were given; the
 * action is chosen after the pass, so the order of the options does not matter. The first argument
 * that cannot be accepted ends the reading through refused(). Qt's options are recognised just so
 * that they are not refused, and nothing of them is kept.
 */
#include "app/command_line.h"

#include <QSet>

namespace {

// Qt's own options of a windowed program, with and without a value (Qt also takes them with "--").
const QSet<QString> kQtValueOptions = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
                                       "-qwindowicon", "-qwindowtitle", "-session", "-style", "-stylesheet", "-display",
                                       "-geometry", "-name", "-title"};
const QSet<QString> kQtFlagOptions = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// Starts from a new CommandLine, so values read before the refusal, such as a shop database, do
// not leave with it.
CommandLine refused(const QString &why)
{
    CommandLine c;
    c.action = CommandLine::Action::Refused;
    c.error = why;
    return c;
}

} // namespace

// An empty list gives the defaults: action Run, terminal 1. A repeated option overwrites its
// earlier value: "--terminal 2 --terminal 5" ends as 5.
CommandLine gtReadCommandLine(const QStringList &args)
{
    CommandLine c;
    bool help = false, version = false, sample = false, shop = false, shopDbGiven = false, terminalGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Moves i onto the value, so the loop does not read it again as an option. The next
        // argument is taken whatever it looks like: "--home --help" makes "--help" the folder.
        auto value = [&](QString &out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help")) {
            help = true;
        } else if (a == QLatin1String("--version")) {
            version = true;
        } else if (a == QLatin1String("--home")) {
            // The folder is checked for presence and then dropped; main.cpp hands the full
            // arguments to ProgramFolder::init.
            if (!value(v)) return refused(QStringLiteral("--home needs a folder"));
        } else if (a == QLatin1String("--prepare-sample")) {
            sample = true;
            // The kind is optional, so the next argument is looked at before it is taken: in
            // "--prepare-sample --terminal 3" the dash leaves --terminal to the next turn of the
            // loop.
            if (i + 1 < args.size() && !args[i + 1].startsWith(u'-')) {
                if (args[i + 1] != QLatin1String("multi-merchant"))
                    return refused(QStringLiteral("unknown sample kind: %1 (the one kind is multi-merchant)").arg(args[i + 1]));
                c.multiMerchant = true;
                ++i;
            }
        } else if (a == QLatin1String("--prepare-shop")) {
            shop = true;
        } else if (a == QLatin1String("--shop-db")) {
            if (!value(c.shopDb) || c.shopDb.trimmed().isEmpty()) return refused(QStringLiteral("--shop-db needs a connection"));
            shopDbGiven = true;
        } else if (a == QLatin1String("--wall-shop-db")) {
            // Refusing a blank value lets the choice of action below take a non-empty wallDb as
            // proof that the option was given.
            if (!value(c.wallDb) || c.wallDb.trimmed().isEmpty()) return refused(QStringLiteral("--wall-shop-db needs a connection"));
        } else if (a == QLatin1String("--terminal")) {
            bool ok = false;
            // A missing value leaves ok false, so it gets the same refusal as "abc" or 100.
            const int n = value(v) ? v.toInt(&ok) : 0;
            if (!ok || n < 1 || n > 99) return refused(QStringLiteral("--terminal needs a number from 1 to 99"));
            c.terminal = qint16(n);
            // The number alone could not tell "--terminal 1" from the default 1.
            terminalGiven = true;
        } else {
            // "--style=fusion" becomes "-style=fusion", and its name "-style" is looked up. A flag
            // with a value, such as "-sync=1", matches neither set and is refused.
            const QString qt = a.startsWith(QLatin1String("--")) ? a.mid(1) : a;
            const QString name = qt.section(u'=', 0, 0);
            if (kQtFlagOptions.contains(qt) || (kQtValueOptions.contains(name) && qt.contains(u'='))) continue;
            if (kQtValueOptions.contains(qt)) {
                if (!value(v)) return refused(QStringLiteral("%1 needs a value").arg(a));
                continue;
            }
            return refused(a.startsWith(u'-') ? QStringLiteral("unknown option: %1").arg(a) : QStringLiteral("unexpected argument: %1").arg(a));
        }
    }
    // Help wins over version, and both win over the combination checks: "--help --terminal 5"
    // prints the help, though "--terminal 5" alone is refused.
    if (help) {
        c.action = CommandLine::Action::Help;
    } else if (version) {
        c.action = CommandLine::Action::Version;
    } else if (!c.wallDb.isEmpty()) {
        // --home sets no flag, so it may still accompany --wall-shop-db.
        if (sample || shop || shopDbGiven || terminalGiven) return refused(QStringLiteral("--wall-shop-db goes alone"));
        c.action = CommandLine::Action::WallShop;
    } else if (sample && shop) {
        return refused(QStringLiteral("--prepare-sample and --prepare-shop exclude each other"));
    } else if (sample || shop) {
        c.action = sample ? CommandLine::Action::PrepareSample : CommandLine::Action::PrepareShop;
    } else if (shopDbGiven || terminalGiven) {
        return refused(QStringLiteral("--shop-db and --terminal go with --prepare-sample or --prepare-shop"));
    }
    return c;
}

// describe() in main.cpp carries the same number for Qt; change both together.
QString gsVersionText() { return QStringLiteral("VokKemra 1.0.0"); }

QString gsCommandLineHelp()
{
    // The range 1 to 99 repeats the check in gtReadCommandLine, and the default 1 the initial
    // value in CommandLine.
    return QStringLiteral(
        "Usage: vokkemra [options]\n"
        "The point-of-sale program VokKemra: without options it opens the login window of the counter set up in\n"
        "the program folder.\n"
        "\n"
        "Options:\n"
        "  --home DIR                  the program folder (settings VokKemra.ini, databases, receipts, logs)\n"
        "  --prepare-sample [multi-merchant]\n"
        "                              prepare the sample shop in the program folder and end; multi-merchant:\n"
        "                              three merchants besides the shop, each with its goods, and the sign pad\n"
        "  --prepare-shop              prepare a shop of your own: every table, no cashier, goods or card\n"
        "                              network; then end\n"
        "  --shop-db CONNECTION        with a preparation: the shop database, e.g.\n"
        "                              \"server=127.0.0.1,5432;driver=QPSQL;uid=pos;pwd=;database=vokshop\"\n"
        "                              (default: the file VokShop.db in the program folder)\n"
        "  --terminal N                with a preparation: this counter's number, 1 to 99 (default 1)\n"
        "  --wall-shop-db CONNECTION   as the PostgreSQL server's superuser, e.g.\n"
        "                              \"server=127.0.0.1,5432;driver=QPSQL;uid=postgres;pwd=;database=vokshop\":\n"
        "                              make the shop database's tables and hand them, with the database, to a\n"
        "                              role no one logs in as; its owner (the shop's login) keeps reading and\n"
        "                              writing rows; then end\n"
        "  --version                   print the version and end\n"
        "  --help                      print this text and end\n"
        "\n"
        "The program folder is --home DIR, else $VOKKEMRA_HOME, else $XDG_DATA_HOME/VokKemra\n"
        "(~/.local/share/VokKemra when XDG_DATA_HOME is not set). A preparation leaves a folder that already\n"
        "holds settings as it is and says so (the multi-merchant sample is then refused).\n");
}
