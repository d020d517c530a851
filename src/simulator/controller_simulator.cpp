/*
 * Ties the image reader, the banks, the axes and the executor together and drives them in a fixed
 * order. load() fills the parser, start() builds the threads from the parsed data, and scan() then
 * runs one pass over that same data. Trace lines come back through a callback into m_log, and a
 * failed load() or start() leaves its reason in m_error.
 */
#include "simulator/controller_simulator.h"

namespace Tessary {

// Members are built in the order the class declares them, so the banks exist before the axes, and
// all three before the executor that is given them. The callback holds this, so the object must
// stay at its address.
ControllerSimulator::ControllerSimulator() : m_axes(&m_banks), m_executor(m_banks, m_axes, m_parser.config())
{
    // A running controller traces every combinational record each scan: the
    // log keeps the newest lines only, dropping the oldest in batches.
    m_executor.plc_executor_set_log_callback([this](const char* line) {
        m_log.append(QString::fromUtf8(line));
        if (m_log.size() > kMaxLogLines)
            m_log.erase(m_log.begin(), m_log.begin() + kMaxLogLines / 10);
    });
}

bool ControllerSimulator::load(const QString& imageText)
{
    m_error.clear();
    if (!m_parser.parseHexString(imageText, true)) {
        m_error = m_parser.errorText();
        return false;
    }
    const plc_wk_data_t& d = m_parser.data();
    // The text is already parsed at this point and start() does not test these flags again, so
    // start only after load() returned true.
    if (!d.header_crc_ok || !d.resource_crc_ok || !d.thread_crc_ok || !d.action_crc_ok || !d.program_crc_ok) {
        m_error = QStringLiteral("CRC mismatch");
        return false;
    }
    return true;
}

bool ControllerSimulator::start()
{
    m_executor.plc_executor_init();
    if (!m_executor.plc_executor_create_threads(&m_parser.data())) {
        m_error = QStringLiteral("no threads");
        return false;
    }
    m_executor.plc_executor_start();
    return true;
}

void ControllerSimulator::scan()
{
    m_executor.plc_executor_tick_isr();
    m_executor.plc_executor_schedule(&m_parser.data());
}

QStringList ControllerSimulator::nonZeroRegisters() const
{
    QStringList lines;
    using WB = RegisterBanks::WordBank;
    for (int b = 0; b < int(WB::Count); ++b) {
        const WB bank = WB(b);
        for (int i = 0; i < RegisterBanks::wordCount(bank); ++i)
            if (const uint16_t v = m_banks.word(bank, uint32_t(i)))
                lines << QStringLiteral("%1 %2 %3").arg(QLatin1String(RegisterBanks::wordBankName(bank))).arg(i).arg(v);
    }
    const std::pair<const char*, RegisterBanks::BitBank> bits[] = {{"M", RegisterBanks::BitBank::M},
                                                                   {"Y", RegisterBanks::BitBank::Y}};
    for (const auto& [name, bank] : bits)
        for (int n = 0; n < RegisterBanks::kBits; ++n)
            if (m_banks.bit(bank, uint32_t(n)))
                lines << QStringLiteral("%1 %2 1").arg(QLatin1String(name)).arg(n);
    // Axes count from 0 here but from 1 in the text: axis 0 at -50 gives "Pa 1 -50".
    for (int a = 0; a < AxisMotion::kAxes; ++a)
        if (const int32_t p = m_axes.plc_axis_get_position(a))
            lines << QStringLiteral("Pa %1 %2").arg(a + 1).arg(p);
    return lines;
}

} // namespace Tessary
