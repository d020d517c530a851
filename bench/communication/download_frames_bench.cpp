// How long the download takes to prepare its frames from a large image:
// reading the image's layout and the whole record-only sequence.
#include "communication/controller_download.h"
#include "communication/plc_download_protocol.h"
#include "communication/program_image_reader.h"
#include "encoding/program_image.h"

#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace {

// An image with 16 stepper records, a 60-byte map and programBytes of
// program data.
QByteArray largeImage(int programBytes)
{
    QByteArray actuators;
    for (int axis = 1; axis <= 16; ++axis) {
        QByteArray rest(50, '\0');
        rest[0] = static_cast<char>(axis);
        actuators += QByteArray(1, char(axis)) + QByteArray(1, char(3)) + QByteArray(1, char(50)) + rest;
    }
    QByteArray map;
    for (int i = 0; i < 10; ++i)
        map += QByteArray::fromHex("470000107530");
    encoding::image::ImageParts parts;
    parts.modules[3] = actuators;
    parts.modules[5] = map;
    parts.modules[6] = QByteArray::fromHex("FFFF");
    parts.programRecords = {QByteArray(programBytes, '\x5A')};
    return encoding::image::assembleImage(parts);
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_ReadImageLayout(benchmark::State& state)
{
    const QByteArray image = largeImage(int(state.range(0)));
    for (auto _ : state) {
        ProgramImageLayout layout;
        benchmark::DoNotOptimize(ProgramImageReader::read(image, &layout, nullptr));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.size());
}
BENCHMARK(BM_ReadImageLayout)->Arg(4096)->Arg(65536);

void BM_RecordOnlyDownload(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    const QByteArray image = largeImage(int(state.range(0)));
    DownloadFrameExchange exchange;
    ControllerDownload sequence(&exchange);
    sequence.setGlobalData(image);
    sequence.variableSource = [] { return QList<DownloadVariable>(); };
    for (auto _ : state)
        benchmark::DoNotOptimize(sequence.buildFrames());
    qInstallMessageHandler(nullptr);
}
BENCHMARK(BM_RecordOnlyDownload)->Arg(4096)->Arg(65536);

// A peer flooding the line after a control request: the reply scan looks
// at no more than one reply's worth of bytes, however many have come.
void BM_ControlReplyScanOfAFlood(benchmark::State& state)
{
    const QByteArray flood = QByteArray::fromHex("0170") + QByteArray(int(state.range(0)), '\x55');
    for (auto _ : state)
        benchmark::DoNotOptimize(PlcDownloadProtocol::completeSerialReplyLength(flood));
}
BENCHMARK(BM_ControlReplyScanOfAFlood)->Arg(1024)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
