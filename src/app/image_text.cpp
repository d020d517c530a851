#include "app/image_text.h"

#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"

ProgramImageResult buildProgramImage(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes)
{
    ProgramImageResult result;
    GlobalDataEncoder encoder(nullptr);
    encoder.setScene(scene);
    encoder.commInterfaceEncodings = commInterfaceBytes;
    result.ok = encoder.generateGlobalEncoding();
    result.errors = encoder.validationErrors;
    if (result.ok) {
        result.bytes = encoder.getStructuredArrayData();
        result.text = encoder.getStructuredArrayRaw();
    }
    return result;
}

QStringList programImageProblems(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes)
{
    GlobalDataEncoder encoder(nullptr);
    encoder.setScene(scene);
    encoder.setCommitFpgaVariables(false);
    encoder.commInterfaceEncodings = commInterfaceBytes;
    if (encoder.generateGlobalEncoding())
        return {};
    return encoder.validationErrors.isEmpty() ? QStringList{QStringLiteral("程序镜像无法生成")} : encoder.validationErrors;
}

qint64 programImageSize(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes)
{
    GlobalDataEncoder encoder(nullptr);
    encoder.setScene(scene);
    encoder.setCommitFpgaVariables(false);
    encoder.commInterfaceEncodings = commInterfaceBytes;
    if (!encoder.generateGlobalEncoding())
        return 0;
    return encoder.getStructuredArrayData().size();
}

QString emptyNodeEncodingListing(int nodeId)
{
    GlobalDataEncoder encoder(nullptr);
    return encoder.getNodeEncodingData(nodeId, true);
}
