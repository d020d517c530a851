/*
 * Downloads the program image to the controller as one fixed sequence of frames, each sent through
 * the exchange and waited for before the next: the variable type map, the axis parameters, the
 * variables, then a start command, the numbered fragments and the end command. The first frame
 * that fails ends the run, and cancelling is checked along the way. buildFrames goes through the
 * same sequence with the exchange in record-only mode, so recorded frames follow the code path of
 * a real download. Progress and messages leave through optional hooks, and messages are also kept
 * in a list that a new run clears.
 */
#include "communication/controller_download.h"

#include "communication/axis_parameter_download.h"
#include "communication/modbus_crc.h"
#include "communication/plc_download_protocol.h"
#include "communication/program_image_reader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <exception>
#include <spdlog/spdlog.h>

namespace {

// toUpper also raises the "x", which the last replace turns back: byte 10 becomes "0x0A".
QString withPrefix(const QByteArray& bytes)
{
    QStringList tokens;
    for (char byte : bytes)
        tokens << QStringLiteral("0x%1").arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
    return tokens.join(QLatin1Char(' '));
}

const QString kCheckConnection = QStringLiteral("请检查设备连接。");

} // namespace

ControllerDownload::ControllerDownload(DownloadFrameExchange* exchange, QObject* parent)
    : QObject(parent), m_exchange(exchange)
{
}

// The message is stored before the hook runs, so a hook that looks at the list finds it there; the
// hook may be unset.
void ControllerDownload::showMessage(MessageKind kind, const QString& title, const QString& text)
{
    m_messages << Message{kind, title, text};
    if (kind == MessageKind::Critical)
        spdlog::error("[ControllerDownload] {}: {}", title.toStdString(), text.toStdString());
    else
        spdlog::info("[ControllerDownload] {}: {}", title.toStdString(), text.toStdString());
    if (messageHook)
        messageHook(m_messages.last());
}

void ControllerDownload::setProgress(int value)
{
    if (progressHook)
        progressHook(value);
    // Lets the window repaint and react during the blocking run. Handlers run inside this call, so
    // a cancel or a changed setting can take effect between two steps.
    QCoreApplication::processEvents();
}

void ControllerDownload::setProgressVisible(bool visible)
{
    if (progressVisibleHook)
        progressVisibleHook(visible);
}

void ControllerDownload::pause(int ms) const
{
    // Recording has no device to wait for. The sleep blocks the thread and handles no events.
    if (!m_exchange->isRecordOnly() && ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

bool ControllerDownload::buildFrames()
{
    if (m_image.isEmpty())
        return false;
    // Frames recorded earlier and a cancel left from another run are cleared first. Exceptions of
    // the run are caught in downloadPlcProtocol and come back as false, so the switch back to
    // sending is reached after them too.
    m_exchange->setRecordOnly(true);
    m_exchange->clearRecordedFrames();
    m_exchange->setCancelled(false);
    const bool result = downloadPlcProtocol();
    m_exchange->setRecordOnly(false);
    return result;
}

bool ControllerDownload::downloadPlcProtocol()
{
    m_messages.clear();
    if (m_image.isEmpty()) {
        critical(QStringLiteral("全局数据为空！"));
        return false;
    }
    // An exception ends in the common failure report below. A plain false from runSequence is
    // passed on as it is, because the failing step has already given its own message or the run
    // was cancelled.
    try {
        return runSequence();
    } catch (const std::exception& error) {
        spdlog::error("[ControllerDownload] {}", error.what());
    } catch (...) {
    }
    m_exchange->updateDownloadStatus(QStringLiteral("下载失败！"));
    setProgressVisible(false);
    critical(QStringLiteral("下载过程中发生错误！"));
    return false;
}

// Sends one frame of a step whose failure ends the download with a message;
// false when it was not acknowledged or the run was cancelled.
bool ControllerDownload::sendStep(const QByteArray& frame, const QString& stepName, const QString& statusText,
                                  const QString& messageText)
{
    const bool sent = m_exchange->sendCommandAndWait(frame, m_timing.frameTimeoutMs, stepName);
    // Cancelling is tested before the result, so that a cancelled wait is not reported as a
    // connection failure; even an acknowledged frame ends the run once it is cancelled.
    if (m_exchange->isCancelled())
        return false;
    if (!sent) {
        m_exchange->updateDownloadStatus(statusText);
        setProgressVisible(false);
        critical(messageText);
        return false;
    }
    return true;
}

bool ControllerDownload::runSequence()
{
    // A copy for the whole run: setProgress processes events, and a change of m_image in one of
    // them must not mix two images in the fragments.
    const QByteArray image = m_image;
    qDebug() << "获取到全局编码的纯数据数组，总大小:" << image.size();
    qDebug().noquote() << "数据前16字节 (带0x):" << withPrefix(image.left(16));
    if (image.size() > 16)
        qDebug().noquote() << "数据后16字节 (带0x):" << withPrefix(image.right(16));

    m_exchange->updateDownloadStatus(QStringLiteral("开始下载..."));
    setProgress(0);
    if (!m_exchange->isRecordOnly())
        setProgressVisible(true);

    // The image is read by its own layout; one that does not parse is not
    // downloaded at all.
    m_exchange->updateDownloadStatus(QStringLiteral("步骤0：发送资源编码数据的变量类型Modbus地址..."));
    ProgramImageLayout layout;
    QString parseError;
    if (!ProgramImageReader::read(image, &layout, &parseError)) {
        const QString text = QStringLiteral("程序镜像无法解析：%1").arg(parseError);
        m_exchange->updateDownloadStatus(text);
        setProgressVisible(false);
        critical(text + QStringLiteral("，未下载任何数据。"));
        return false;
    }
    qDebug() << "找到资源编码部分，起始偏移量:" << layout.resourcePartOffset + 2;
    qDebug() << "通过索引头部未找到，尝试搜索变量类型特征";
    // The signature search serves as a cross-check: its block, or the fallback, is compared with
    // the indexed one below, and the content of the indexed one is sent in either case.
    const int mapPosition = PlcDownloadProtocol::findMapBlockBySignature(image);
    QByteArray mapBlock;
    if (mapPosition >= 0) {
        qDebug() << "通过特征搜索找到变量类型Modbus地址映射数据，起始偏移量:" << mapPosition;
        mapBlock = image.mid(mapPosition, PlcDownloadProtocol::kMapSearchSize);
        qDebug() << "从全局编码获取资源编码数据，大小:" << mapBlock.size() << "字节";
    } else {
        qDebug() << "未找到变量类型Modbus地址映射数据，使用默认值";
        mapBlock = PlcDownloadProtocol::fallbackMapBlock();
    }
    mapBlock = mapBlock.left(PlcDownloadProtocol::kMapBlockSize);
    // After the cut the block is at most kMapBlockSize long, so the padding count is not negative
    // and the result has exactly that size. The indexed block is brought to the same length, so
    // that the comparison is about content alone.
    mapBlock.append(QByteArray(PlcDownloadProtocol::kMapBlockSize - mapBlock.size(), '\0'));
    // The image's own index names the module the controller needs; bytes
    // that merely look like the map before it (or a map the signature does
    // not know) would send the controller wrong register places.
    qDebug() << "模块数量:" << layout.moduleCount;
    qDebug() << "变量类型Modbus地址映射模块偏移量:" << layout.mapModuleOffset;
    QByteArray indexedBlock = layout.variableTypeMap;
    if (indexedBlock.size() > PlcDownloadProtocol::kMapBlockSize)
        spdlog::warn("[ControllerDownload] 变量类型Modbus地址映射有 {} 字节，只发送前 {} 字节", indexedBlock.size(),
                     PlcDownloadProtocol::kMapBlockSize);
    indexedBlock = indexedBlock.left(PlcDownloadProtocol::kMapBlockSize);
    indexedBlock.append(QByteArray(PlcDownloadProtocol::kMapBlockSize - indexedBlock.size(), '\0'));
    if (mapBlock != indexedBlock) {
        spdlog::warn("[ControllerDownload] 特征搜索的变量类型Modbus地址映射（偏移量 {}）与模块索引（偏移量 {}）不一致，"
                     "按模块索引发送",
                     mapPosition, layout.mapModuleOffset);
        mapBlock = indexedBlock;
    }
    qDebug() << "最终的资源编码变量类型Modbus地址数据，大小:" << mapBlock.size();
    qDebug().noquote() << "资源编码变量类型Modbus地址数据 (带0x):" << withPrefix(mapBlock);

    if (!sendStep(PlcDownloadProtocol::mapFrame(slave(), mapBlock), QStringLiteral("发送资源编码数据的变量类型Modbus地址"),
                  QStringLiteral("发送资源编码数据的变量类型Modbus地址失败！"),
                  QStringLiteral("发送资源编码数据的变量类型Modbus地址失败！请检查设备连接。")))
        return false;

    setProgress(12);
    m_exchange->updateDownloadStatus(QStringLiteral("步骤0.5：发送电机控制执行器轴号数据..."));
    const QList<AxisParameterFrame> axisFrames = AxisParameterDownload::frames(slave(), layout.motorRecords);
    for (const AxisParameterFrame& axisFrame : axisFrames) {
        // The frames were made together; each goes to the address of its moment.
        QByteArray frame = axisFrame.frame;
        frame[0] = static_cast<char>(slave());
        if (!m_exchange->sendCommandAndWait(frame, m_timing.frameTimeoutMs, axisFrame.stepName)) {
            // The bar stays visible here, as for every axis parameter failure.
            m_exchange->updateDownloadStatus(axisFrame.failureText);
            critical(axisFrame.failureText + kCheckConnection);
            return false;
        }
        qDebug() << axisFrame.valueLabel << axisFrame.value;
    }
    if (!axisFrames.isEmpty())
        m_exchange->updateDownloadStatus(QStringLiteral("电机控制执行器参数数据发送成功！"));

    setProgress(25);
    // The status already names the failing variable at this point; the message and the hiding of
    // the bar are left to this place.
    if (!sendVariables()) {
        setProgressVisible(false);
        critical(QStringLiteral("发送变量信息失败！请检查设备连接。"));
        return false;
    }

    setProgress(37);
    m_exchange->updateDownloadStatus(QStringLiteral("步骤1：开始传输..."));
    if (!sendStep(PlcDownloadProtocol::startFrame(slave(), static_cast<uint32_t>(image.size())),
                  QStringLiteral("发送开始传输命令"), QStringLiteral("开始传输命令失败！"),
                  QStringLiteral("开始传输命令失败！请检查设备连接。")))
        return false;

    setProgress(50);
    m_exchange->updateDownloadStatus(QStringLiteral("等待设备准备就绪..."));
    pause(m_timing.startPauseMs);

    const int size = PlcDownloadProtocol::kFragmentSize;
    // Rounds up so that a partial last fragment counts: with a size of 200, 450 bytes would give
    // (450 + 199) / 200 = 3 fragments, the last of 50 bytes.
    m_fragmentCount = (image.size() + size - 1) / size;
    for (int k = 0; k < m_fragmentCount; ++k) {
        if (m_exchange->isCancelled())
            return false;
        m_exchange->updateDownloadStatus(QStringLiteral("步骤2：发送分片 %1/%2...").arg(k + 1).arg(m_fragmentCount));
        // The bar starts again from 0 for the fragments: with four of them it shows 0, 25, 50 and
        // 75, and it reaches 100 only after the end command. The count is at least 1, as an empty
        // image was refused earlier.
        setProgress(100 * k / m_fragmentCount);
        const QByteArray bytes = image.mid(size * k, size);
        qDebug() << "发送分片 " << k << ": 大小=" << bytes.size();
        qDebug().noquote() << "分片数据 (带0x):" << withPrefix(bytes);
        // Frames number the fragments from 0, the status text from 1.
        if (!sendStep(PlcDownloadProtocol::fragmentFrame(slave(), static_cast<uint16_t>(k), bytes),
                      QStringLiteral("发送分片数据 %1").arg(k), QStringLiteral("发送分片数据 %1 失败！").arg(k),
                      QStringLiteral("发送分片数据 %1 失败！请检查设备连接。").arg(k)))
            return false;
        pause(m_timing.fragmentPauseMs);
    }

    // A cancel noticed after the last fragment still holds back the end command.
    if (m_exchange->isCancelled())
        return false;
    m_exchange->updateDownloadStatus(QStringLiteral("步骤3：结束传输..."));
    if (!sendStep(PlcDownloadProtocol::endFrame(slave()), QStringLiteral("发送结束传输命令"),
                  QStringLiteral("结束传输命令失败！"), QStringLiteral("结束传输命令失败！请检查设备连接。")))
        return false;

    setProgress(100);
    m_exchange->updateDownloadStatus(QStringLiteral("下载完成！"));
    setProgressVisible(false);
    // A recording run has sent nothing, so it reports no success; failures are reported in both
    // modes.
    if (!m_exchange->isRecordOnly())
        showMessage(MessageKind::Information, QStringLiteral("成功"),
                    QStringLiteral("PLC协议下载完成！\n文件大小：%1 字节\n分片数量：%2").arg(image.size()).arg(m_fragmentCount));
    return true;
}

// Variables go out one by one, and the first frame that is not acknowledged ends the transfer,
// with the earlier ones already sent. The status names the variable, while the message is up to
// the caller.
bool ControllerDownload::sendVariables()
{
    m_exchange->updateDownloadStatus(QStringLiteral("发送变量信息..."));
    const QList<DownloadVariable> variables = variableSource ? variableSource() : VariableDownload::collectStoreVariables();
    QStringList reportedUnknown;
    for (const DownloadVariable& variable : variables) {
        // An unknown type is not a failure: its variables are skipped, and the type is traced once
        // per call however many variables have it.
        if (VariableDownload::startRegister(variable.typeCode) < 0) {
            if (!reportedUnknown.contains(variable.typeCode)) {
                qDebug() << "未知变量类型:" << variable.typeCode << "，跳过发送";
                reportedUnknown << variable.typeCode;
            }
            continue;
        }
        // A variable of type K is sent as one frame per coordinate, each with its own register, so
        // a failure can leave only some of its components sent.
        if (variable.typeCode == QLatin1String("K")) {
            for (const CoordinateInfo& coordinate : VariableDownload::coordinates(variable, coordinateLookup)) {
                const QByteArray frame = VariableDownload::coordinateFrame(slave(), coordinate);
                VariableDownload::traceCoordinate(coordinate);
                qDebug().noquote() << "发送命令:" << toHexText(frame);
                if (!m_exchange->sendCommandAndWait(frame, m_timing.frameTimeoutMs, QString())) {
                    qDebug() << "发送变量" << variable.name << "的" << coordinate.axisName << "分量失败";
                    m_exchange->updateDownloadStatus(
                        QStringLiteral("发送变量 %1 的 %2 分量失败！").arg(variable.name, coordinate.axisName));
                    return false;
                }
                qDebug().noquote() << "发送变量" << variable.name << "的" << coordinate.axisName
                                   << "分量成功，Modbus地址: 0x" + QString::number(coordinate.reg, 16).toUpper();
                pause(m_timing.variablePauseMs);
            }
            continue;
        }
        const QByteArray frame = VariableDownload::variableFrame(slave(), variable);
        if (!m_exchange->sendCommandAndWait(frame, m_timing.frameTimeoutMs, QString())) {
            qDebug() << "发送变量" << variable.name << "失败";
            m_exchange->updateDownloadStatus(QStringLiteral("发送变量 %1 失败！").arg(variable.name));
            return false;
        }
        // Reads the register back from bytes 2 and 3 of the frame, high byte first: 0x17 and 0x70
        // give 0x1770. The casts matter because a plain char from 0x80 up may be negative and
        // would spoil the combined value.
        const int reg = (static_cast<uint8_t>(frame[2]) << 8) | static_cast<uint8_t>(frame[3]);
        qDebug().noquote() << "发送变量" << variable.name << "成功，Modbus地址: 0x" + QString::number(reg, 16).toUpper();
        pause(m_timing.variablePauseMs);
    }
    m_exchange->updateDownloadStatus(QStringLiteral("变量信息发送完成"));
    return true;
}
