#include "platform/card_libs.h"

namespace {

// What a terminal without the network's library gets: every call fails as the library's callers expect.
class MissingCardLibs : public KftcPosLib, public SmartroSignLib, public KocesSignPadLib, public KocesAuthCommLib,
                        public StarPosLib {
public:
    qint16 StarTran(const QByteArray &, QByteArray &, qint32, const QByteArray &, const QByteArray &) override { return -1; }
    qint32 KFTC_POS_TRANS(qint32, const QByteArray &, QByteArray &) override { return -1; }
    qint32 SMT_S_ConnSndRcv(const QByteArray &, quint16, const QByteArray &, qint32, QByteArray &) override { return -1; }
    qint32 SMT_Dongle_Initial(qint32, QByteArray &) override { return -1; }
    qint32 SMT_Dongle_Start(qint32, qint32) override { return -1; }
    qint32 set_signpadA(const QByteArray &) override { return -1; }
    qint32 SetServerA(QByteArray &, qint32) override { return -1; }
    qint32 SetCompCodeA(const QByteArray &) override { return -1; }
    qint32 DownLoadRequestA(QByteArray &, const QByteArray &, QByteArray &, const QByteArray &, const QByteArray &,
                            const QByteArray &, QByteArray &) override
    {
        return -1;
    }
};

MissingCardLibs g_missing;
KftcPosLib *g_kftc = &g_missing;
SmartroSignLib *g_smartro = &g_missing;
KocesSignPadLib *g_kocesPad = &g_missing;
KocesAuthCommLib *g_kocesAuth = &g_missing;
StarPosLib *g_star = &g_missing;

} // namespace

KftcPosLib &kftcPosLib() { return *g_kftc; }
SmartroSignLib &smartroSignLib() { return *g_smartro; }
KocesSignPadLib &kocesSignPadLib() { return *g_kocesPad; }
KocesAuthCommLib &kocesAuthCommLib() { return *g_kocesAuth; }
void setKftcPosLib(KftcPosLib *lib) { g_kftc = lib ? lib : &g_missing; }
void setSmartroSignLib(SmartroSignLib *lib) { g_smartro = lib ? lib : &g_missing; }
void setKocesSignPadLib(KocesSignPadLib *lib) { g_kocesPad = lib ? lib : &g_missing; }
void setKocesAuthCommLib(KocesAuthCommLib *lib) { g_kocesAuth = lib ? lib : &g_missing; }
StarPosLib &starPosLib() { return *g_star; }
void setStarPosLib(StarPosLib *lib) { g_star = lib ? lib : &g_missing; }

void CardLibSimulator::script(const QString &callName, qint32 result, const QByteArray &reply)
{
    m_script[callName].append({result, reply});
}

QStringList CardLibSimulator::callNames() const
{
    QStringList names;
    for (const Call &c : calls) names << c.name;
    return names;
}

void CardLibSimulator::reset()
{
    m_script.clear();
    rewrites.clear();
    calls.clear();
}

void CardLibSimulator::install()
{
    setKftcPosLib(this);
    setSmartroSignLib(this);
    setKocesSignPadLib(this);
    setKocesAuthCommLib(this);
    setStarPosLib(this);
}

void CardLibSimulator::uninstall()
{
    setKftcPosLib(nullptr);
    setSmartroSignLib(nullptr);
    setKocesSignPadLib(nullptr);
    setKocesAuthCommLib(nullptr);
    setStarPosLib(nullptr);
}

CardLibSimulator::Scripted CardLibSimulator::next(const QString &name)
{
    auto it = m_script.find(name);
    if (it == m_script.end() || it->isEmpty()) return {};
    return it->size() > 1 ? it->takeFirst() : it->first();
}

void CardLibSimulator::writeInto(QByteArray &buffer, const QByteArray &reply)
{
    // A library writes no further than the buffer it was given.
    const qsizetype n = qMin(buffer.size(), reply.size());
    for (qsizetype i = 0; i < n; ++i) buffer[i] = reply[i];
}

qint32 CardLibSimulator::KFTC_POS_TRANS(qint32 code, const QByteArray &request, QByteArray &replyArea)
{
    calls.append({QStringLiteral("KFTC_POS_TRANS"), {request}, {code}});
    const Scripted s = next(QStringLiteral("KFTC_POS_TRANS"));
    writeInto(replyArea, s.reply);
    return s.result;
}

qint32 CardLibSimulator::SMT_S_ConnSndRcv(const QByteArray &serverIp, quint16 port, const QByteArray &request,
                                          qint32 requestLength, QByteArray &reply)
{
    calls.append({QStringLiteral("SMT_S_ConnSndRcv"), {serverIp, request}, {port, requestLength}});
    const Scripted s = next(QStringLiteral("SMT_S_ConnSndRcv"));
    writeInto(reply, s.reply);
    return s.result;
}

qint32 CardLibSimulator::SMT_Dongle_Initial(qint32 mode, QByteArray &buffer)
{
    calls.append({QStringLiteral("SMT_Dongle_Initial"), {}, {mode, buffer.size()}});
    const Scripted s = next(QStringLiteral("SMT_Dongle_Initial"));
    writeInto(buffer, s.reply);
    return s.result;
}

qint32 CardLibSimulator::SMT_Dongle_Start(qint32 portNo, qint32 speed)
{
    calls.append({QStringLiteral("SMT_Dongle_Start"), {}, {portNo, speed}});
    return next(QStringLiteral("SMT_Dongle_Start")).result;
}

qint32 CardLibSimulator::set_signpadA(const QByteArray &model)
{
    calls.append({QStringLiteral("set_signpadA"), {model}, {}});
    return next(QStringLiteral("set_signpadA")).result;
}

qint32 CardLibSimulator::SetServerA(QByteArray &serverIp, qint32 port)
{
    calls.append({QStringLiteral("SetServerA"), {serverIp}, {port}});
    if (rewrites.contains(QStringLiteral("serverIp"))) serverIp = rewrites.value(QStringLiteral("serverIp"));
    return next(QStringLiteral("SetServerA")).result;
}

qint32 CardLibSimulator::SetCompCodeA(const QByteArray &code)
{
    calls.append({QStringLiteral("SetCompCodeA"), {code}, {}});
    return next(QStringLiteral("SetCompCodeA")).result;
}

qint32 CardLibSimulator::DownLoadRequestA(QByteArray &reply, const QByteArray &kind, QByteArray &terminalId,
                                          const QByteArray &programName, const QByteArray &programCode,
                                          const QByteArray &registrationNo, QByteArray &businessNo)
{
    calls.append({QStringLiteral("DownLoadRequestA"),
                  {kind, terminalId, programName, programCode, registrationNo, businessNo},
                  {reply.size()}});
    if (rewrites.contains(QStringLiteral("terminalId"))) terminalId = rewrites.value(QStringLiteral("terminalId"));
    if (rewrites.contains(QStringLiteral("businessNo"))) businessNo = rewrites.value(QStringLiteral("businessNo"));
    const Scripted s = next(QStringLiteral("DownLoadRequestA"));
    writeInto(reply, s.reply);
    return s.result;
}

qint16 CardLibSimulator::StarTran(const QByteArray &request, QByteArray &reply, qint32 flag, const QByteArray &sign,
                                  const QByteArray &mode)
{
    calls.append({QStringLiteral("StarTran"), {request, sign, mode}, {flag, reply.size()}});
    const Scripted s = next(QStringLiteral("StarTran"));
    writeInto(reply, s.reply);
    return qint16(s.result);
}
