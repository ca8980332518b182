#pragma once
// What the benchmarks that compare whole processes share: timing one process, and the
// median of the rounds.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// Milliseconds the program took, or -1 when it failed; its output goes to `output`, or
// to ours when there is none.
inline double runTimed(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(output ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    const double ms = clock.nsecsElapsed() / 1e6;
    if (output) *output = process.readAllStandardOutput();
    return ms;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A run of each side that is not kept, to bring files and programs into the cache, then
// `rounds` rounds that alternate which side goes first; each side is called with whether
// its figures are kept. False, with a word on stderr, as soon as a run fails.
inline bool alternateRounds(int rounds, const std::function<bool(bool keep)>& mine,
                            const std::function<bool(bool keep)>& anchor) {
    bool ok = mine(false) && anchor(false);
    for (int round = 0; ok && round < rounds; ++round)
        ok = round % 2 ? (anchor(true) && mine(true)) : (mine(true) && anchor(true));
    if (!ok) std::fprintf(stderr, "a run failed\n");
    return ok;
}

// The load averages of the machine over 1, 5 and 15 minutes, for the figures' context.
inline QString machineLoad() {
    double averages[3] = {0, 0, 0};
    if (getloadavg(averages, 3) != 3) return "unknown";
    return QString("%1 %2 %3")
        .arg(averages[0], 0, 'f', 2)
        .arg(averages[1], 0, 'f', 2)
        .arg(averages[2], 0, 'f', 2);
}
