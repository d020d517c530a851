#include "communication/download_frame_exchange.h"

#include "communication/modbus_crc.h"
#include "communication/modbus_tcp_client.h"
#include "communication/plc_download_protocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSerialPort>
#include <QThread>
#include <spdlog/spdlog.h>

DownloadFrameExchange::DownloadFrameExchange(QObject* parent) : QObject(parent)
{
    m_responseTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a time-out is never shorter
    // than asked.
    m_responseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_responseTimer, &QTimer::timeout, this, &DownloadFrameExchange::onResponseTimeout);
}

void DownloadFrameExchange::setSerialPort(QSerialPort* port)
{
    if (m_readyRead)
        disconnect(m_readyRead);
    m_serialPort = port;
    if (m_serialPort)
        m_readyRead = connect(m_serialPort, &QSerialPort::readyRead, this, &DownloadFrameExchange::onSerialDataReceived);
}

void DownloadFrameExchange::updateDownloadStatus(const QString& text)
{
    qDebug().noquote() << "下载状态:" << text;
    if (statusHook)
        statusHook(text);
}

void DownloadFrameExchange::setRecordOnly(bool on)
{
    m_recordOnly = on;
    if (on)
        m_recordedFrames.clear();
}

bool DownloadFrameExchange::sendCommandAndWait(const QByteArray& frame, int timeoutMs, const QString& stepName)
{
    if (m_recordOnly) {
        m_stepName = stepName;
        m_recordedFrames << frame;
        qDebug().noquote() << "[Record] 帧" << m_recordedFrames.size() << stepName << toHexText(frame);
        return true;
    }
    if (m_transport == TcpTransport)
        return sendCommandAndWaitTcp(frame, timeoutMs, stepName);
    m_stepName = stepName;
    return sendCommandAndWaitSerial(frame, timeoutMs);
}

void DownloadFrameExchange::sendFrame(QByteArray frame)
{
    appendCrc16Modbus(frame);
    qDebug().noquote() << "发送数据:" << toHexText(frame);
    if (m_serialPort && m_serialPort->isOpen()) {
        m_serialPort->write(frame);
        m_serialPort->waitForBytesWritten(1000);
    }
}

bool DownloadFrameExchange::sendCommandAndWaitSerial(const QByteArray& frame, int timeoutMs)
{
    m_lastAttempts = 0;
    for (int attempt = 1; attempt <= m_timing.serialAttempts; ++attempt) {
        m_lastAttempts = attempt;
        // Bytes still pending from an earlier frame or attempt answer
        // nothing that is asked now.
        if (m_serialPort && m_serialPort->isOpen() && m_serialPort->bytesAvailable() > 0)
            m_serialPort->readAll();
        m_lastReply.clear();
        m_pendingFunction = static_cast<uint8_t>(frame.size() > 1 ? frame[1] : 0);
        m_replyComplete = false;
        m_replyTooLong = false;
        m_waiting = true;
        m_replyDone = false;

        sendFrame(frame);
        qDebug().noquote() << "发送指令：" << toHexText(frame);

        m_responseTimer.start(timeoutMs);
        // Sleeps until something happens (bytes of the reply, the time-out,
        // a click on Cancel): a reply is judged the moment it is whole,
        // with no polling delay between frames.
        while (!m_replyDone) {
            if (!m_responseTimer.isActive() || m_cancelled)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        m_responseTimer.stop();
        m_waiting = false;

        if (m_cancelled)
            return false;

        const QString problem = judgeSerialReply(frame);
        if (problem.isEmpty()) {
            const bool fragment = static_cast<uint8_t>(frame[1]) == PlcDownloadProtocol::kFunctionFragment;
            qDebug() << (fragment ? "分片响应匹配，发送成功" : "响应匹配，发送成功");
            return true;
        }
        if (!m_replyComplete && !m_replyTooLong) {
            qDebug() << "响应数据太短，第" << attempt << "次重试";
        } else {
            qDebug() << "响应不匹配，第" << attempt << "次重试" << problem;
            qDebug().noquote() << "发送的指令：" << toHexText(frame);
            qDebug().noquote() << "收到的响应：" << toHexText(m_lastReply);
        }
        QThread::msleep(static_cast<unsigned long>(m_timing.serialRetryPauseMs));
    }
    qDebug() << "重试次数达到上限，发送失败";
    qDebug() << "超时步骤：" << m_stepName;
    return false;
}

QString DownloadFrameExchange::judgeSerialReply(const QByteArray& frame) const
{
    if (m_replyTooLong)
        return QStringLiteral("响应超过%1字节").arg(PlcDownloadProtocol::kMaxSerialReplySize);
    if (!m_replyComplete)
        return QStringLiteral("响应不完整");
    if (!hasValidCrc16Modbus(m_lastReply))
        return QStringLiteral("CRC校验失败");
    const QByteArray reply = m_lastReply.left(m_lastReply.size() - 2);
    if (static_cast<uint8_t>(reply[1]) & 0x80)
        return QStringLiteral("异常响应");
    if (!PlcDownloadProtocol::isAcknowledgement(frame, reply))
        return QStringLiteral("应答内容不符");
    return {};
}

void DownloadFrameExchange::onSerialDataReceived()
{
    if (!m_waiting || !m_serialPort || m_replyComplete || m_replyTooLong)
        return;
    // Never more than one reply's worth: what a flooding peer sends beyond
    // it stays in the port and is cleared before the next attempt.
    const QByteArray data = m_serialPort->read(PlcDownloadProtocol::kMaxSerialReplySize - m_lastReply.size());
    qDebug().noquote() << "收到响应数据:" << toHexText(data);
    m_lastReply.append(data);
    for (;;) {
        const int expected = PlcDownloadProtocol::completeSerialReplyLength(m_lastReply);
        if (expected < 0) {
            if (m_lastReply.size() >= PlcDownloadProtocol::kMaxSerialReplySize) {
                m_replyTooLong = true;
                m_replyDone = true;
                m_responseTimer.stop();
            }
            return;   // else wait for the rest of the reply
        }
        // A whole, intact reply of another function is a late answer to an
        // earlier frame: it answers nothing asked now, so it is dropped and
        // the wait goes on.
        const QByteArray frame = m_lastReply.left(expected);
        const uint8_t function = static_cast<uint8_t>(frame[1]) & 0x7F;
        if (hasValidCrc16Modbus(frame) && function != m_pendingFunction) {
            qDebug().noquote() << "丢弃过期响应:" << toHexText(frame);
            m_lastReply.remove(0, expected);
            continue;
        }
        m_lastReply = frame;
        m_replyComplete = true;
        m_replyDone = true;
        m_responseTimer.stop();
        return;
    }
}

void DownloadFrameExchange::onResponseTimeout()
{
    m_replyDone = true;
    if (m_stepName.isEmpty())
        updateDownloadStatus(QStringLiteral("响应超时，继续下一步..."));
    else
        updateDownloadStatus(QStringLiteral("响应超时（%1），继续下一步...").arg(m_stepName));
}

bool DownloadFrameExchange::sendCommandAndWaitTcp(const QByteArray& frame, int timeoutMs, const QString& stepName)
{
    if (!m_tcpClient)
        return false;
    m_stepName = stepName;
    const std::string step = stepName.toStdString();
    spdlog::info("[TCP Download] 步骤=\"{}\" 长度={} 帧={}", step, frame.size(), toHexText(frame).toStdString());
    qDebug().noquote() << QStringLiteral("[TCP Download] 步骤=\"%1\" 长度=%2 帧=%3")
                              .arg(stepName).arg(frame.size()).arg(toHexText(frame));
    int connectionErrors = 0;
    m_lastAttempts = 0;
    for (int attempt = 1; attempt <= m_timing.tcpAttempts; ++attempt) {
        if (m_cancelled)
            return false;
        m_lastAttempts = attempt;
        QByteArray reply;
        int result = m_tcpClient->sendCustomPdu(frame, reply, timeoutMs);
        if (result == 1 && !PlcDownloadProtocol::isAcknowledgement(frame, reply,
                                                                   PlcDownloadProtocol::SlaveCheck::Ignore)) {
            spdlog::warn("[TCP Download] 步骤=\"{}\" 应答内容不符 应答={}", step, toHexText(reply).toStdString());
            result = -1;
        }
        if (result == 1) {
            spdlog::info("[TCP Download] 步骤=\"{}\" 应答长度={} 应答={}", step, reply.size(),
                         toHexText(reply).toStdString());
            return true;
        }
        if (result <= -11 && result >= -14) {
            spdlog::warn("[TCP Download] 步骤=\"{}\" 异常响应 异常码=0x{:02X} 应答={}", step, -10 - result,
                         toHexText(reply).toStdString());
            return false;
        }
        spdlog::warn("[TCP Download] 步骤=\"{}\" 失败 ret={} 应答={}", step, result, toHexText(reply).toStdString());
        connectionErrors = result == -2 ? connectionErrors + 1 : 0;
        if (connectionErrors >= m_timing.tcpConnectionErrorLimit) {
            spdlog::warn("TCP 连续连接错误 >=3，判定断开，步骤={}", step);
            return false;
        }
        if (attempt < m_timing.tcpAttempts)
            QThread::msleep(static_cast<unsigned long>(m_timing.tcpRetryPauseMs));
    }
    spdlog::warn("TCP 重试 {} 次仍失败，步骤={}", 10, step);
    return false;
}
