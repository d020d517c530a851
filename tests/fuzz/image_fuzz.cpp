// A program image through the image reader and the building of the download
// frames (the record-only run of the controller download).
#include "fuzz_support.h"

#include "communication/controller_download.h"
#include "communication/download_frame_exchange.h"
#include "communication/program_image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 256 * 1024)
        return 0;
    const QByteArray image = fuzzsupport::bytes(data, size);

    ProgramImageLayout layout;
    QString error;
    ProgramImageReader::read(image, &layout, &error);

    DownloadFrameExchange exchange;
    ControllerDownload download(&exchange);
    download.variableSource = [] { return QList<DownloadVariable>(); };
    download.messageHook = [](const ControllerDownload::Message&) {};
    download.setGlobalData(image);
    download.buildFrames();
    return 0;
}
