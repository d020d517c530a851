#include "communication/modbus_master.h"

#include "communication/modbus_crc.h"
#include "communication/serial_manager.h"

#include <QDebug>
#include <QEventLoop>
#include <QThread>

namespace {

constexpr int kResponseTimeoutMs = 2000;
constexpr int kMaxWriteBytes = 250;
constexpr int kBatchBytes = 246;
constexpr int kMaxReplySize = 256;   // the longest Modbus RTU frame

QByteArray readFrame(uint8_t slave, uint8_t function, uint16_t start, uint16_t count)
{
    QByteArray frame;
    frame.append(static_cast<char>(slave));
    frame.append(static_cast<char>(function));
    appendModbusWord(frame, start);
    appendModbusWord(frame, count);
    ModbusMaster::appendCRC(frame);
    return frame;
}

std::array<uint8_t, 256> tableHalf(bool lowByte)
{
    std::array<uint8_t, 256> half{};
    for (size_t i = 0; i < half.size(); ++i)
        half[i] = static_cast<uint8_t>(lowByte ? crc16Modbus_table[i] & 0xFF : crc16Modbus_table[i] >> 8);
    return half;
}

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
}

} // namespace

const std::array<uint8_t, 256> ModbusMaster::auchCRCHi = tableHalf(true);
const std::array<uint8_t, 256> ModbusMaster::auchCRCLo = tableHalf(false);

ModbusMaster::ModbusMaster(QObject* parent) : QObject(parent)
{
    m_responseTimer = new QTimer(this);
    m_responseTimer->setSingleShot(true);
    m_responseTimer->setTimerType(Qt::PreciseTimer);   // never shorter than asked
    connect(m_responseTimer, &QTimer::timeout, this, &ModbusMaster::onResponseTimeout);
}

ModbusMaster::~ModbusMaster()
{
    unbindSerialManager();
}

void ModbusMaster::bindSerialManager(SerialManager* manager)
{
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    m_manager = manager;
    if (m_manager)
        connect(m_manager, &SerialManager::dataReceived, this, &ModbusMaster::onDataReceived);
}

void ModbusMaster::unbindSerialManager()
{
    if (!m_manager)
        return;
    disconnect(m_manager, nullptr, this, nullptr);
    m_manager = nullptr;
}

uint16_t ModbusMaster::calculateCRC(const uint8_t* bytes, int length)
{
    return crc16Modbus(reinterpret_cast<const char*>(bytes), length);
}

void ModbusMaster::appendCRC(QByteArray& frame)
{
    appendCrc16Modbus(frame);
}

QByteArray ModbusMaster::buildReadHoldingRegistersFrame(uint8_t slave, uint16_t start, uint16_t count)
{
    return readFrame(slave, 0x03, start, count);
}

QByteArray ModbusMaster::buildReadInputRegistersFrame(uint8_t slave, uint16_t start, uint16_t count)
{
    return readFrame(slave, 0x04, start, count);
}

QByteArray ModbusMaster::buildWriteMultipleRegistersFrame(uint8_t slave, uint16_t start, const QByteArray& data)
{
    QByteArray padded = data;
    if (padded.size() % 2)
        padded.append('\0');
    const uint16_t count = static_cast<uint16_t>(padded.size() / 2);
    QByteArray frame;
    frame.append(static_cast<char>(slave));
    frame.append(static_cast<char>(0x10));
    appendModbusWord(frame, start);
    appendModbusWord(frame, count);
    frame.append(static_cast<char>(padded.size() & 0xFF));
    frame.append(padded);
    appendCRC(frame);
    return frame;
}

bool ModbusMaster::portReady() const
{
    return m_manager && m_manager->serialPort && m_manager->serialPort->isOpen();
}

bool ModbusMaster::readAllowed(uint16_t count)
{
    if (!portReady()) {
        emit errorOccurred(QStringLiteral("串口未打开"));
        return false;
    }
    if (count < 1 || count > 125) {
        emit errorOccurred(QStringLiteral("寄存器数量无效(1-125)"));
        return false;
    }
    return true;
}

bool ModbusMaster::writeAllowed(const QByteArray& data)
{
    if (!portReady()) {
        emit errorOccurred(QStringLiteral("串口未打开"));
        return false;
    }
    if (data.isEmpty()) {
        emit errorOccurred(QStringLiteral("数据为空"));
        return false;
    }
    return true;
}

bool ModbusMaster::sendRequest(const QByteArray& frame, uint8_t function, bool startTimer, const QString& writeFailure)
{
    if (frame.isEmpty()) {
        emit errorOccurred(QStringLiteral("构建帧失败"));
        return false;
    }
    m_lastRequest = frame;
    m_receiveBuffer.clear();
    m_waiting = true;
    m_pendingFunction = function;
    QSerialPort* port = m_manager ? m_manager->serialPort : nullptr;
    const qint64 written = port ? port->write(frame) : -1;
    if (written < 0) {
        m_waiting = false;
        emit errorOccurred(writeFailure);
        return false;
    }
    if (written > 0)
        port->flush();
    if (startTimer)
        m_responseTimer->start(kResponseTimeoutMs);
    return true;
}

bool ModbusMaster::writeMultipleRegisters(uint8_t slave, uint16_t start, const QByteArray& data)
{
    if (!writeAllowed(data))
        return false;
    if (data.size() > kMaxWriteBytes) {
        emit errorOccurred(QStringLiteral("数据长度超过限制(最大250字节)"));
        return false;
    }
    return sendRequest(buildWriteMultipleRegistersFrame(slave, start, data), 0x10, true);
}

bool ModbusMaster::readHoldingRegisters(uint8_t slave, uint16_t start, uint16_t count)
{
    return readAllowed(count) && sendRequest(buildReadHoldingRegistersFrame(slave, start, count), 0x03, true);
}

bool ModbusMaster::readInputRegisters(uint8_t slave, uint16_t start, uint16_t count)
{
    return readAllowed(count) && sendRequest(buildReadInputRegistersFrame(slave, start, count), 0x04, true);
}

bool ModbusMaster::writeMultipleRegistersBatch(uint8_t slave, uint16_t start, const QByteArray& data)
{
    if (!writeAllowed(data))
        return false;
    const int batchCount = ((data.size() + 1) / 2 + 122) / 123;
    int batchNumber = 0;
    for (int offset = 0; offset < data.size(); offset += kBatchBytes) {
        ++batchNumber;
        const QByteArray batch = data.mid(offset, kBatchBytes);
        const QByteArray frame = buildWriteMultipleRegistersFrame(
            slave, static_cast<uint16_t>(start + offset / 2), batch);
        if (!sendRequest(frame, 0x10, false,
                         QStringLiteral("写入失败 (批次 %1/%2)").arg(batchNumber).arg(batchCount)))
            return false;

        bool accepted = false;
        QEventLoop loop;
        auto onWrite = connect(this, &ModbusMaster::writeCompleted, &loop, [&](bool success, int) {
            accepted = success;
            loop.quit();
        });
        auto onError = connect(this, &ModbusMaster::errorOccurred, &loop, &QEventLoop::quit);
        m_responseTimer->start(kResponseTimeoutMs);
        loop.exec();
        disconnect(onWrite);
        disconnect(onError);
        if (!accepted)
            return false;
        if (offset + kBatchBytes < data.size())
            QThread::msleep(50);
    }
    emit writeCompleted(true, data.size());
    return true;
}

QByteArray ModbusMaster::readSync(uint8_t function, uint8_t slave, uint16_t start, uint16_t count, int timeoutMs)
{
    if (!readAllowed(count))
        return {};
    const QByteArray frame = readFrame(slave, function, start, count);
    if (function == 0x04)
        qDebug().noquote() << "Modbus发送帧(04功能码):" << toHexText(frame);

    QByteArray result;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &ModbusMaster::errorOccurred, &loop, &QEventLoop::quit);
    connect(this, &ModbusMaster::readCompleted, &loop, [&](bool success, const QByteArray& data) {
        if (success)
            result = data;
        loop.quit();
    });
    if (!sendRequest(frame, function, false))
        return {};
    timer.start(timeoutMs);
    loop.exec();
    if (timer.isActive()) {
        timer.stop();
        qDebug() << "Modbus读取成功，数据长度:" << result.size();
    } else {
        m_waiting = false;
        m_receiveBuffer.clear();
        qDebug() << "Modbus读取超时，无响应";
        emit errorOccurred(QStringLiteral("读取超时"));
    }
    return result;
}

QByteArray ModbusMaster::readHoldingRegistersSync(uint8_t slave, uint16_t start, uint16_t count, int timeoutMs)
{
    return readSync(0x03, slave, start, count, timeoutMs);
}

QByteArray ModbusMaster::readInputRegistersSync(uint8_t slave, uint16_t start, uint16_t count, int timeoutMs)
{
    return readSync(0x04, slave, start, count, timeoutMs);
}

void ModbusMaster::onDataReceived(const QByteArray& data)
{
    qDebug().noquote() << "Modbus接收数据:" << toHexText(data);
    if (!m_waiting)
        return;
    m_receiveBuffer.append(data.left(kMaxReplySize - m_receiveBuffer.size()));
    if (m_receiveBuffer.size() < 3)
        return;
    const uint8_t function = static_cast<uint8_t>(m_receiveBuffer[1]);
    const int lengthField = static_cast<uint8_t>(m_receiveBuffer[2]);
    int expected = 8;
    if (function & 0x80)
        expected = 5;
    else if (m_pendingFunction == 0x03 || m_pendingFunction == 0x04)
        expected = lengthField + 5;
    qDebug().noquote() << QStringLiteral("缓冲区大小: %1, 数据长度字段: %2, 期望总长度: %3")
                              .arg(m_receiveBuffer.size()).arg(lengthField).arg(expected);
    if (expected > kMaxReplySize) {
        m_responseTimer->stop();
        failRequest(QStringLiteral("响应长度超过限制(最大256字节)"));
        return;
    }
    if (m_receiveBuffer.size() < expected)
        return;
    m_responseTimer->stop();
    const QByteArray frame = m_receiveBuffer.left(expected);
    qDebug().noquote() << "Modbus接收帧:" << toHexText(frame);
    if (m_pendingFunction == 0x03 || m_pendingFunction == 0x04) {
        const QByteArray values = processReadResponse(frame, m_pendingFunction);
        m_waiting = false;
        emit readCompleted(!values.isEmpty(), values);
    } else {
        const bool ok = processResponse(frame, 0x10);
        m_waiting = false;
        emit writeCompleted(ok, m_lastRequest.size());
    }
}

void ModbusMaster::failRequest(const QString& error)
{
    m_receiveBuffer.clear();
    m_waiting = false;
    emit errorOccurred(error);
    if (m_pendingFunction == 0x03 || m_pendingFunction == 0x04)
        emit readCompleted(false, {});
    else
        emit writeCompleted(false, 0);
}

bool ModbusMaster::processResponse(const QByteArray& frame, uint8_t expectedFunction)
{
    if (frame.size() < 5) {
        emit errorOccurred(QStringLiteral("响应长度不足"));
        return false;
    }
    if (!hasValidCrc16Modbus(frame)) {
        emit errorOccurred(QStringLiteral("CRC校验失败"));
        return false;
    }
    // Judged against the request just sent, as a master on a shared line
    // must: the slave asked answers, with the function asked.
    if (!m_lastRequest.isEmpty() && frame[0] != m_lastRequest[0]) {
        emit errorOccurred(QStringLiteral("从站地址不匹配: 期望%1, 实际%2")
                               .arg(static_cast<uint8_t>(m_lastRequest[0]))
                               .arg(static_cast<uint8_t>(frame[0])));
        return false;
    }
    const uint8_t function = static_cast<uint8_t>(frame[1]);
    if (function & 0x80) {
        emit errorOccurred(QStringLiteral("异常响应: 功能码=0x%1, 异常码=%2")
                               .arg(hex2(function & 0x7F))
                               .arg(static_cast<uint8_t>(frame[2])));
        return false;
    }
    if (function != expectedFunction) {
        emit errorOccurred(QStringLiteral("功能码不匹配: 期望0x%1, 实际0x%2").arg(hex2(expectedFunction), hex2(function)));
        return false;
    }
    // A write is answered by the echo of its start register and count.
    if (expectedFunction == 0x10 && m_lastRequest.size() >= 6
        && (frame.size() != 8 || frame.mid(2, 4) != m_lastRequest.mid(2, 4))) {
        emit errorOccurred(QStringLiteral("写入应答不匹配: 期望%1, 实际%2")
                               .arg(toHexText(m_lastRequest.mid(2, 4)), toHexText(frame.mid(2, 4))));
        return false;
    }
    return true;
}

QByteArray ModbusMaster::processReadResponse(const QByteArray& frame, uint8_t expectedFunction)
{
    if (!processResponse(frame, expectedFunction))
        return {};
    const int count = static_cast<uint8_t>(frame[2]);
    if (frame.size() < count + 5) {
        emit errorOccurred(QStringLiteral("响应数据长度不足"));
        return {};
    }
    // Two bytes for every register asked for, no more and no fewer.
    if (m_lastRequest.size() >= 6) {
        const int asked = 2 * ((static_cast<uint8_t>(m_lastRequest[4]) << 8) | static_cast<uint8_t>(m_lastRequest[5]));
        if (count != asked) {
            emit errorOccurred(QStringLiteral("字节数不匹配: 期望%1, 实际%2").arg(asked).arg(count));
            return {};
        }
    }
    return frame.mid(3, count);
}

void ModbusMaster::onResponseTimeout()
{
    if (!m_waiting)
        return;
    failRequest(QStringLiteral("响应超时"));
}
