#include "app/external_simulator_send.h"

#include "app/simulation_client.h"
#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"

#include <QStringList>

#include <spdlog/spdlog.h>

ExternalSimulatorSend sendProgramToSimulator(SimulationClient* client, const std::shared_ptr<Scene>& scene,
                                             const std::optional<QByteArray>& commInterfaceEncodings,
                                             const QString& interfaceProblem)
{
    ExternalSimulatorSend send;
    if (!client || !client->isConnected()) {
        spdlog::warn("未连接到仿真器，无法发送数据");
        return send;
    }
    if (!scene) {
        spdlog::warn("场景为空，无法发送数据");
        return send;
    }
    scene->commitPendingEdits();
    GlobalDataEncoder encoder;
    encoder.setScene(scene);
    encoder.commInterfaceEncodings = commInterfaceEncodings.value_or(QByteArray());
    if (!commInterfaceEncodings || !encoder.generateGlobalEncoding()) {
        spdlog::warn("生成全局编码失败");
        const QString reasons = !commInterfaceEncodings
            ? (interfaceProblem.isEmpty() ? QStringLiteral("通信接口无法编码") : interfaceProblem)
            : encoder.validationErrors.join(QLatin1Char('\n'));
        send.problem = reasons.isEmpty() ? QStringLiteral("生成全局编码失败")
                                         : QStringLiteral("生成全局编码失败：\n%1").arg(reasons);
        return send;
    }
    QString formError;
    const QByteArray data = encoder.getBinaryEncodedData(&formError);
    if (data.isEmpty()) {
        spdlog::warn("编码数据为空");
        send.problem = QStringLiteral("无法发送程序数据到仿真器：\n%1")
                           .arg(formError.isEmpty() ? QStringLiteral("编码数据为空") : formError);
        return send;
    }
    client->sendProgramData(data);
    spdlog::info("已发送程序数据到仿真器，数据大小: {} 字节", data.size());
    send.sent = true;
    send.bytes = data.size();
    send.held = scene->heldEdits();
    return send;
}
