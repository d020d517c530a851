#pragma once

#include "simulator/plc_axis_motion.h"
#include "simulator/plc_executor.h"
#include "simulator/plc_wk_parser.h"
#include "simulator/register_banks.h"

#include <QString>
#include <QStringList>

// The simulated controller as one object: the image reader, the banks, the
// axes and the executor wired together, as the simulator window and the
// probe program drive them (load an image, run, one scan per 10 ms tick).
namespace Tessary {

class ControllerSimulator {
public:
    ControllerSimulator();

    // Reads the image text; false with errorText() when it does not parse.
    bool load(const QString& imageText);
    // init, create threads and start; false when the image has no threads.
    bool start();
    // One 10 ms tick: the tick counter advances and one scan runs.
    void scan();

    QString errorText() const { return m_error; }
    // The newest trace lines, at most kMaxLogLines of them.
    static constexpr qsizetype kMaxLogLines = 200000;
    const QStringList& log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    RegisterBanks& banks() { return m_banks; }
    AxisMotion& axes() { return m_axes; }
    PlcExecutor& executor() { return m_executor; }
    PlcWkParser& parser() { return m_parser; }

    // "NAME INDEX VALUE" for every bank word or bit that is not zero.
    QStringList nonZeroRegisters() const;

private:
    PlcWkParser m_parser;
    RegisterBanks m_banks;
    AxisMotion m_axes;
    PlcExecutor m_executor;
    QString m_error;
    QStringList m_log;
};

} // namespace Tessary
