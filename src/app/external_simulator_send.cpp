#include "app/external_simulator_send.h"

#include "app/simulation_client.h"
#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"

#include <spdlog/spdlog.h>

bool sendProgramToSimulator(SimulationClient* client, const std::shared_ptr<Scene>& scene,
                            const std::optional<QByteArray>& commInterfaceEncodings)
{
    if (!client || !client->isConnected()) {
        spdlog::warn("未连接到仿真器，无法发送数据");
        return false;
    }
    if (!scene) {
        spdlog::warn("场景为空，无法发送数据");
        return false;
    }
    scene->commitPendingEdits();
    GlobalDataEncoder encoder;
    encoder.setScene(scene);
    encoder.commInterfaceEncodings = commInterfaceEncodings.value_or(QByteArray());
    if (!commInterfaceEncodings || !encoder.generateGlobalEncoding()) {
        spdlog::warn("生成全局编码失败");
        return false;
    }
    const QByteArray data = encoder.getBinaryEncodedData();
    if (data.isEmpty()) {
        spdlog::warn("编码数据为空");
        return false;
    }
    client->sendProgramData(data);
    spdlog::info("已发送程序数据到仿真器，数据大小: {} 字节", data.size());
    return true;
}
