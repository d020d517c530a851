/*
 * Receives Modbus RTU requests on a serial port and answers them in two stages. Incoming bytes
 * gather in m_accumulator, and each burst restarts the frame timer; when it expires, the bytes
 * move to m_request and m_waiting is set. A later processReceivedFrames() call takes that request,
 * has it executed against the attached banks and writes the reply to the port. Starting and
 * stopping both discard whatever either stage holds.
 */
#include "simulator/modbus_slave.h"

#include "communication/modbus_crc.h"
#include "simulator/modbus_slave_map.h"

#include <QMutexLocker>

namespace Tessary {

// The lock keeps two threads from both creating a slave. The object belongs to the thread that
// asks first, whose event loop must run for the port and timer signals to arrive.
ModbusSlave* ModbusSlave::instance(int n)
{
    static QMutex creation;
    static ModbusSlave* first = nullptr;
    static ModbusSlave* second = nullptr;
    QMutexLocker lock(&creation);
    ModbusSlave*& slot = n == 1 ? first : second;
    if (!slot)
        slot = new ModbusSlave(n, nullptr);
    return slot;
}

ModbusSlave::ModbusSlave(int slaveNumber, QObject* parent)
    : QObject(parent), m_slaveNumber(slaveNumber), m_port(new QSerialPort(this)), m_frameTimer(new QTimer(this))
{
    m_frameTimer->setSingleShot(true);
    connect(m_port, &QSerialPort::readyRead, this, &ModbusSlave::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &ModbusSlave::onErrorOccurred);
    connect(m_frameTimer, &QTimer::timeout, this, &ModbusSlave::onFrameTimeout);
}

ModbusSlave::~ModbusSlave()
{
    stop();
}

// stop() takes no lock because it is called here with m_mutex held, and locking a QMutex twice in
// one thread deadlocks. The same holds for onErrorOccurred(), which can run from inside a failing
// open().
bool ModbusSlave::startWithConfig(const SerialConfig& config, int slaveAddress)
{
    QMutexLocker lock(&m_mutex);
    stop();
    applySerialConfig(*m_port, config);
    m_port->setReadBufferSize(1024);
    if (!m_port->open(QIODevice::ReadWrite)) {
        emit logMessage(QStringLiteral("[Modbus从机%1] 打开串口%2失败: %3")
                            .arg(m_slaveNumber)
                            .arg(config.portName, m_port->errorString()));
        return false;
    }
    m_config = config;
    m_slaveAddress = slaveAddress;
    initFrameTimeout(config.baudRate);
    m_accumulator.clear();
    m_waiting = false;
    emit logMessage(QStringLiteral("[Modbus从机%1] 串口%2@%3已启动，帧超时=%4ms")
                        .arg(QString::number(m_slaveNumber), config.portName, QString::number(config.baudRate),
                             QString::number(m_frameTimeout)));
    return true;
}

// May be called on a closed port: it then only clears the buffers and logs nothing. The frame
// timer is left alone, since onFrameTimeout() ignores an empty accumulator.
void ModbusSlave::stop()
{
    if (m_port->isOpen()) {
        m_port->close();
        emit logMessage(QStringLiteral("[Modbus从机%1] 串口已关闭").arg(m_slaveNumber));
    }
    m_accumulator.clear();
    m_waiting = false;
    m_request.clear();
}

void ModbusSlave::processReceivedFrames()
{
    QMutexLocker lock(&m_mutex);
    // Without banks the flag stays set, so the request is kept and can still be served once banks
    // are attached, unless a newer one replaces it.
    if (!m_waiting || !m_banks)
        return;
    m_waiting = false;
    analyzeAndExecute();
}

// Does not look at m_waiting, and m_request is kept afterwards, so a direct call executes the last
// request again. A write reaches the banks even when the port is closed; just the reply is
// dropped.
void ModbusSlave::analyzeAndExecute()
{
    if (!m_banks)
        return;
    const QByteArray reply = answerRtuRequest(m_request, uint8_t(m_slaveAddress), *m_banks);
    if (!reply.isEmpty() && m_port->isOpen())
        m_port->write(reply);
}

int ModbusSlave::initFrameTimeout(int baud)
{
    m_frameTimeout = rtuFrameTimeoutMs(baud);
    return m_frameTimeout;
}

uint16_t ModbusSlave::crc16(const unsigned char* data, unsigned char length)
{
    return crc16Modbus(reinterpret_cast<const char*>(data), length);
}

void ModbusSlave::copyToRxBuf(const QByteArray& frame)
{
    m_request = frame.left(kMaxFrame);
}

void ModbusSlave::onReadyRead()
{
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    // An overlong frame loses its older part: with 250 bytes held and 10 arriving, the 250 go and
    // the 10 are judged as the start of a new request.
    if (m_accumulator.size() + bytes.size() > kMaxFrame)
        m_accumulator.clear();
    m_accumulator.append(bytes.left(kMaxFrame));
    // Bursts for other addresses are dropped at once.
    if (uint8_t(m_accumulator.at(0)) != uint8_t(m_slaveAddress)) {
        m_accumulator.clear();
        return;
    }
    if (m_frameTimeout > 0)
        m_frameTimer->start(m_frameTimeout);
}

void ModbusSlave::onFrameTimeout()
{
    if (m_accumulator.isEmpty())
        return;
    // A request still waiting for the scan tick is overwritten here.
    copyToRxBuf(m_accumulator);
    m_waiting = true;
    m_accumulator.clear();
}

void ModbusSlave::onErrorOccurred(QSerialPort::SerialPortError err)
{
    // QSerialPort also emits this signal when its error is cleared.
    if (err == QSerialPort::NoError)
        return;
    emit logMessage(QStringLiteral("[Modbus从机%1] 串口错误: %2").arg(m_slaveNumber).arg(m_port->errorString()));
    // The device is gone (an adapter pulled: a resource error; the other
    // end of a pseudo-terminal closed: reads that fail). While the port
    // stays open the port reports it again on every turn of the event loop,
    // so the slave closes it; starting the slave again opens it anew.
    if (err == QSerialPort::ResourceError || err == QSerialPort::ReadError)
        stop();
}

} // namespace Tessary
