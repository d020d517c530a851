// A 64 KiB program image downloaded through the download dialog, as the
// user runs it, to the pymodbus controller of the communication tests: on
// a loopback TCP port and behind a socat pty pair. The pauses of the
// download protocol stay in (500 ms after the start request, 50 ms after
// each fragment); the rest of the time is the exchange itself.
//
// Counters: frames sent, the image bytes, the bytes on the wire in both
// directions (requests with their CRC or MBAP header, the controller's
// acknowledgements), the wire efficiency (image bytes / wire bytes), the
// protocol's pauses in ms, and fragments the controller got more than once
// (retries; 0 in a clean run, which the wire count assumes).
#include "app/communication_dialog.h"
#include "communication/plc_download_protocol.h"
#include "communication/serial_config.h"
#include "encoding/program_image.h"
#include "support/scripted_user_dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <spdlog/spdlog.h>

namespace {

constexpr int kImageSize = 64 * 1024;

QByteArray image64k()
{
    encoding::image::ImageParts parts;
    parts.modules[5] = QByteArray(60, '\0');
    parts.modules[6] = QByteArray::fromHex("FFFF");
    // The program part grows by a little more than its records; the second
    // pass takes off what the first one overshot.
    int programBytes = kImageSize - encoding::image::assembleImage(parts).size();
    parts.programRecords = {QByteArray(programBytes, '\x5A')};
    programBytes -= encoding::image::assembleImage(parts).size() - kImageSize;
    parts.programRecords = {QByteArray(programBytes, '\x5A')};
    return encoding::image::assembleImage(parts);
}

QString peerScript()
{
    return QStringLiteral(ORVANTA_SOURCE_DIR "/tests/communication/peers/controller_peer.py");
}

// A started process that printed "READY" or "PORT <n>".
struct Peer {
    QProcess process;
    quint16 port = 0;
    bool start(const QStringList& arguments)
    {
        process.start(QStringLiteral("/usr/bin/python3"), arguments);
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
            if (out.contains("READY"))
                return true;
            if (const int at = out.indexOf("PORT "); at >= 0 && out.indexOf('\n', at) > at) {
                port = quint16(out.mid(at + 5, out.indexOf('\n', at) - at - 5).trimmed().toUInt());
                return port != 0;
            }
        }
        return false;
    }
    ~Peer()
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(2000);
    }
};

struct WireCount {
    int frames = 0;
    qint64 bytes = 0;
};

// Bytes of every request and its acknowledgement: 0x70 and 0x71 replies
// are slave, function, 02 and two echo bytes, 0x10 replies the echo of
// slave, function, register and count.
WireCount wireCount(const QList<QByteArray>& frames, int requestOverhead)
{
    WireCount count;
    for (const QByteArray& frame : frames) {
        const int reply = uint8_t(frame[1]) == PlcDownloadProtocol::kFunctionWriteRegisters ? 6 : 5;
        count.bytes += frame.size() + requestOverhead + reply + requestOverhead;
        ++count.frames;
    }
    return count;
}

void report(benchmark::State& state, const QByteArray& image, const QList<QByteArray>& frames, int overhead,
            const QString& dumpPath)
{
    const WireCount wire = wireCount(frames, overhead);
    const int fragments = int(PlcDownloadProtocol::kFragmentSize);
    const int fragmentCount = (image.size() + fragments - 1) / fragments;
    QFile dump(dumpPath);
    dump.open(QIODevice::ReadOnly);
    const QJsonObject held = QJsonDocument::fromJson(dump.readAll()).object();
    if (QByteArray::fromHex(held.value("image").toString().toLatin1()) != image)
        state.SkipWithError("the controller does not hold the image");
    state.counters["frames"] = wire.frames;
    state.counters["image_bytes"] = image.size();
    state.counters["wire_bytes"] = double(wire.bytes);
    state.counters["wire_efficiency"] = double(image.size()) / double(wire.bytes);
    state.counters["protocol_pauses_ms"] = 500 + 50 * fragmentCount;
    state.counters["retried_fragments"] = held.value("fragmentOrder").toArray().size() - fragmentCount;
}

QList<QByteArray> recordedFrames(const QByteArray& image)
{
    CommunicationDialog recorder;
    recorder.setGlobalData(image);
    recorder.download().variableSource = [] { return QList<DownloadVariable>(); };
    recorder.buildFrames();
    return recorder.getRecordedFrames();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_DownloadOverLoopbackTcp(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    const QByteArray image = image64k();
    QTemporaryDir dir;
    const QString dumpPath = dir.filePath("dump.json");
    for (auto _ : state) {
        state.PauseTiming();
        auto peer = std::make_unique<Peer>();
        if (!peer->start({peerScript(), "--tcp", "--dump", dumpPath})) {
            state.SkipWithError("controller peer did not start");
            return;
        }
        CommunicationDialog dialog;
        dialog.setUserDialogs(std::make_shared<ScriptedUserDialogs>());   // the success box answers itself
        dialog.download().variableSource = [] { return QList<DownloadVariable>(); };
        dialog.setGlobalData(image);
        dialog.setTransportTcp("127.0.0.1", peer->port, 1);
        state.ResumeTiming();
        if (!dialog.startTcpDownload())
            state.SkipWithError("download failed");
        state.PauseTiming();
        peer.reset();
        state.ResumeTiming();
    }
    report(state, image, recordedFrames(image), 6, dumpPath);
    qInstallMessageHandler(nullptr);
}
BENCHMARK(BM_DownloadOverLoopbackTcp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadOverPtyPair(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    const QByteArray image = image64k();
    QTemporaryDir dir;
    const QString dumpPath = dir.filePath("dump.json");
    const QString toolSide = dir.filePath("tool");
    const QString peerSide = dir.filePath("peer");
    QProcess socat;
    socat.start("/usr/bin/socat", {"pty,raw,echo=0,link=" + toolSide, "pty,raw,echo=0,link=" + peerSide});
    for (int i = 0; i < 500 && !(QFileInfo::exists(toolSide) && QFileInfo::exists(peerSide)); ++i)
        QThread::msleep(10);
    SerialPortCatalog::setSource([toolSide] { return QStringList{toolSide}; });
    for (auto _ : state) {
        state.PauseTiming();
        auto peer = std::make_unique<Peer>();
        if (!peer->start({peerScript(), "--serial", peerSide, "--dump", dumpPath})) {
            state.SkipWithError("controller peer did not start");
            break;
        }
        CommunicationDialog dialog;
        dialog.setUserDialogs(std::make_shared<ScriptedUserDialogs>());   // the success box answers itself
        dialog.download().variableSource = [] { return QList<DownloadVariable>(); };
        dialog.setGlobalData(image);
        dialog.parityBox()->setCurrentIndex(dialog.parityBox()->findData("None"));
        dialog.baudBox()->setCurrentIndex(dialog.baudBox()->findData(115200));
        state.ResumeTiming();
        dialog.onOkClicked();
        if (dialog.result() != QDialog::Accepted)
            state.SkipWithError("download failed");
        state.PauseTiming();
        peer.reset();
        state.ResumeTiming();
    }
    report(state, image, recordedFrames(image), 2, dumpPath);
    SerialPortCatalog::setSource({});
    socat.terminate();
    socat.waitForFinished(2000);
    qInstallMessageHandler(nullptr);
}
BENCHMARK(BM_DownloadOverPtyPair)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);   // the frame log would cost more than the frames
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
