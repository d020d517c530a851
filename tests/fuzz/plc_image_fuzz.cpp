// A program image as the simulator reads it: the bytes with the part CRCs
// checked and without, and the same bytes as the "0XAA, 0X55, ..." text the
// simulator imports, which must read alike; the input is also read as such
// a text itself. A refused image must say why, an accepted one must hand
// the executor records that lie inside the image.
#include "fuzz_support.h"

#include "encoding/program_image.h"
#include "simulator/plc_wk_parser.h"

namespace {

void checkRecords(const Tessary::PlcWkParser& parser, const uint8_t* begin, size_t size)
{
    const Tessary::plc_wk_data_t& data = parser.data();
    const uint8_t* end = begin + size;
    auto inside = [&](const uint8_t* p, size_t n) { return p >= begin && p + n <= end; };
    for (uint32_t t = 0; t < data.thread_count; ++t) {
        if (!inside(data.threads[t].row, 8))
            fuzzsupport::fail(QStringLiteral("thread row %1 outside the image").arg(t));
    }
    for (uint32_t a = 0; a < data.action_count; ++a) {
        if (!inside(data.actions[a], 2))
            fuzzsupport::fail(QStringLiteral("action record %1 outside the image").arg(a));
    }
    if (data.instructions.size() != data.instruction_count)
        fuzzsupport::fail(QStringLiteral("instruction count and records differ"));
    for (uint32_t i = 0; i < data.instruction_count; ++i) {
        const Tessary::plc_wk_instruction_t* record = data.instruction(i);
        // A record has its header fields, or none when no reading fits it.
        if (!record || !inside(record->ptr, record->size) || (record->readable() && record->fieldCount() < 4))
            fuzzsupport::fail(QStringLiteral("instruction %1 is not a record of the image").arg(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size == 0 || size > 64 * 1024)
        return 0;
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const QString text = encoding::image::rawText(bytes);

    for (const bool checkCrc : {true, false}) {
        Tessary::PlcWkParser parser;
        const bool read = parser.parse(data, uint32_t(size), checkCrc);
        if (read)
            checkRecords(parser, data, size);
        else if (parser.errorText().isEmpty())
            fuzzsupport::fail(QStringLiteral("an image was refused without a reason"));

        Tessary::PlcWkParser fromText;
        if (fromText.parseHexString(text, checkCrc) != read || fromText.errorText() != parser.errorText())
            fuzzsupport::fail(QStringLiteral("the text form reads otherwise than the bytes: %1 / %2")
                                  .arg(parser.errorText(), fromText.errorText()));
    }

    Tessary::PlcWkParser asText;
    if (asText.parseHexString(QString::fromUtf8(bytes), true))
        checkRecords(asText, reinterpret_cast<const uint8_t*>(asText.data().data), asText.data().size);
    return 0;
}
