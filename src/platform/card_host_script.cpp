/*
 * Hands out the lines of a person's script for the simulated card host one at a time and appends
 * what became of them to a tab-separated record. parseCardHostLine turns text into a CardHostLine;
 * takeCardHostLine searches from the top for the first line its asker may have, logs and drops
 * unreadable lines on the way, and writes the file back without them. No state is kept between
 * calls: the file itself is the queue, so an edit made between two requests counts at the next
 * one.
 */
#include "platform/card_host_script.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace {

// One to four digits. Anything else in the place of the code makes the whole line unreadable.
bool isCode(const QString &word)
{
    if (word.isEmpty() || word.size() > 4) return false;
    for (QChar c : word)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

bool parseCardHostLine(const QString &text, CardHostLine &line)
{
    using Answer = CardLibSimulator::Answer;
    const QString simple = text.simplified();
    const QStringList w = simple.split(u' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) return false;
    const QString key = w[0].toLower();
    // Cleared only once there is a first word. After a later false return it may hold half-read
    // values, so callers use it on true alone.
    line = CardHostLine();
    CardLibSimulator::HostAnswer &a = line.answer;
    // These words take nothing after them: "approve now" sets the kind but still returns false.
    const auto alone = [&w](Answer kind, CardLibSimulator::HostAnswer &to) {
        to.kind = kind;
        return w.size() == 1;
    };
    if (key == u"approve") return alone(Answer::Approve, a);
    if (key == u"blank") return alone(Answer::Blank, a);
    if (key == u"short") return alone(Answer::Short, a);
    if (key == u"broken") return alone(Answer::Broken, a);
    if (key == u"timeout") return alone(Answer::TimeOut, a);
    if (key == u"no-approval-number") return alone(Answer::NoApprovalNo, a);
    if (key == u"fail") {
        a.kind = Answer::LibraryFailure;
        if (w.size() == 1) return true;
        bool ok = false;
        const qint32 code = w[1].toInt(&ok);
        if (!ok || w.size() != 2) return false;
        a.libraryCode = code;
        return true;
    }
    if (key == u"pad") {
        const QString mode = w.value(1).toLower();
        if (mode == u"none" && w.size() == 2) {
            line.pad = CardLibSimulator::PadTurn{CardLibSimulator::Pad::AwaitsForever, 0};
            return true;
        }
        bool ok = false;
        const int seconds = w.value(2).toInt(&ok);
        // Longer than any signature wait of the program: the slow customer would be a never-signing one.
        if (mode != u"slow" || w.size() != 3 || !ok || seconds < 1 || seconds > 600) return false;
        line.pad = CardLibSimulator::PadTurn{CardLibSimulator::Pad::Signs, seconds * 1000};
        return true;
    }
    if (key == u"late" || key == u"hold" || key == u"confirm") {
        bool ok = false;
        const int seconds = w.value(1).toInt(&ok);
        if (w.size() != 2 || !ok || seconds < 1 || seconds > 600) return false;
        if (key == u"confirm") line.confirmMs = seconds * 1000;
        else (key == u"late" ? a.lateMs : a.holdMs) = seconds * 1000;
        return true;
    }
    // decline [CODE [TEXT]] and slot N [CODE [TEXT]]: the refusal's code and text follow the first words.
    qsizetype at = 1;
    if (key == u"slot") {
        bool ok = false;
        line.slot = w.value(1).toInt(&ok);
        if (!ok || line.slot < 0 || line.slot > 4) return false;
        at = 2;
    } else if (key != u"decline") {
        return false;
    }
    a.kind = Answer::Decline;
    if (w.size() > at) {
        if (!isCode(w[at])) return false;
        a.code = w[at];
        // simple has single blanks, so section counts the same words as w. For "slot 2 7001 Not
        // accepted" at is 2, the code is 7001 and the text begins at word 3, "Not accepted".
        a.text = simple.section(u' ', int(at) + 1);
    }
    return true;
}

bool takeCardHostLine(const QString &script, const QString &record, CardHostAsker asker, CardHostLine &line, QString &text)
{
    QFile f(script);
    if (script.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    bool found = false, changed = false;
    for (qsizetype i = 0; i < lines.size() && !found; ++i) {
        const QString t = QString::fromUtf8(lines[i]).trimmed();
        if (t.isEmpty() || t.startsWith(u'#')) continue;
        CardHostLine l;
        if (!parseCardHostLine(t, l)) {
            appendCardHostRecord(record, t, QStringLiteral("-"), QStringLiteral("not understood, skipped"));
            // The next line slides into the freed place, so i steps back before the loop raises
            // it.
            lines.removeAt(i--);
            changed = true;
            continue;
        }
        // Pad lines are the pad's, confirm lines the confirmation's, the others the host's: each stays for its
        // own asker.
        if (l.pad.has_value() != (asker == CardHostAsker::Pad) || l.confirmMs.has_value() != (asker == CardHostAsker::Confirm)) continue;
        // Breaking off, not returning, still lets the removal of unreadable lines above be written
        // below.
        if (l.slot >= 0 && asker == CardHostAsker::Inquiry) break;
        line = l;
        text = t;
        lines.removeAt(i);
        found = changed = true;
    }
    if (changed) {
        // The rest stays for the requests to come, in the file's own mode.
        const QFileDevice::Permissions mode = QFile::permissions(script);
        // The new text replaces the script only at commit, so a failed write leaves the old file
        // whole.
        QSaveFile out(script);
        if (out.open(QIODevice::WriteOnly)) {
            out.setPermissions(mode);
            out.write(lines.join('\n'));
            out.commit();
        }
    }
    return found;
}

bool cardHostLineWaiting(const QString &script)
{
    QFile f(script);
    if (script.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString t = QString::fromUtf8(raw).trimmed();
        CardHostLine l;
        // Only readable pad and confirm lines are passed over, so a line that cannot be parsed
        // counts as waiting too.
        if (!t.isEmpty() && !t.startsWith(u'#') && !(parseCardHostLine(t, l) && (l.pad || l.confirmMs))) return true;
    }
    return false;
}

void appendCardHostRecord(const QString &record, const QString &line, const QString &request, const QString &answer)
{
    // An empty path switches recording off.
    if (record.isEmpty()) return;
    QFile f(record);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // The counter's user alone reads it, whoever made the file and with what rights.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QStringList fields{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), line, request, answer};
    f.write(fields.join(u'\t').toUtf8() + '\n');
}
